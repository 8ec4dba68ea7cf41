/*
 * Binds a single-line edit and a memo to one dataset field each, and paints windowless copies of
 * them. Field values arrive through DataChange, which sets showing_ so that Change does not take
 * the new text for typing. Keys ask the link for edit state, and EditingChange then unlocks the
 * window. On exit the link is told to update the record while the typed text is still in place,
 * and UpdateData carries that text into the field. The painted copies read the field directly, not
 * the control's text.
 */
#include "controls/RzDBEdit.h"

#include "controls/RzDBCommon.h"
#include "platform/rtl/ScopeGuards.h"

// Anything other than right or centre, including values added later, comes out as left.
TAlignment ControlAlignmentOf(DB::TAlignment A)
{
    switch (A) {
    case DB::TAlignment::taRightJustify: return Controls::taRightJustify;
    case DB::TAlignment::taCenter: return Controls::taCenter;
    default: return Controls::taLeftJustify;
    }
}

namespace {
// Accepts null and answers false for it, so a FindField result can be passed in unchecked.
bool IsStringField(const DB::TField *f) { return f && f->DataType() == DB::TFieldType::ftString; }
} // namespace

// ============================================================ TRzDBEdit

TRzDBEdit::TRzDBEdit(TComponent *AOwner) : TRzCustomEdit(AOwner), link_(std::make_unique<DB::TFieldDataLink>())
{
    // The edit is writable only while the data link is editing.
    TCustomEdit::SetReadOnly(true);
    // The callbacks capture this and call virtual methods, which is why the destructor has to
    // unbind them.
    RzDBCommon::BindFieldLink(*link_, this, [this] { DataChange(); }, [this] { UpdateData(); },
                              [this] { EditingChange(); }, [this] { ActiveChange(); });
    RecordDefaults();
}

TRzDBEdit::~TRzDBEdit()
{
    RzDBCommon::UnbindFieldLink(*link_);
}

void TRzDBEdit::SetDataSource(DB::TDataSource *Value)
{
    RzDBCommon::SetLinkDataSource(*link_, this, Value);
}

void TRzDBEdit::SetDataField(const std::string &Value)
{
    // Runs while the link still holds the old field name, because the limit is compared with the
    // old field's size.
    ResetMaxLength();
    link_->SetFieldName(Value);
}

void TRzDBEdit::SetReadOnly(bool Value)
{
    if (link_->ReadOnly() == Value)
        return;
    link_->SetReadOnly(Value);
    ReadOnlyChanged();
}

void TRzDBEdit::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzCustomEdit::Notification(AComponent, Operation);
    RzDBCommon::ForgetFreedSource(*link_, AComponent, Operation);
}

void TRzDBEdit::Loaded()
{
    TRzCustomEdit::Loaded();
    ResetMaxLength();
}

// A string field of size 20 gives MaxLength 20, and this sets it back to 0 so that DataChange can
// take the next field's size. A limit of 10 set by hand on the same field differs from 20 and
// stays.
void TRzDBEdit::ResetMaxLength()
{
    // A limit equal to the field's size came from the field; it is taken again from it.
    if (MaxLength() > 0 && link_->DataSource() && link_->DataSource()->DataSet()) {
        DB::TField *f = link_->DataSource()->DataSet()->FindField(link_->FieldName());
        if (IsStringField(f) && f->Size() == MaxLength())
            SetMaxLength(0);
    }
}

void TRzDBEdit::ActiveChange() { ResetMaxLength(); }

void TRzDBEdit::DataChange()
{
    // While this flag is set, Change does not mark the link modified. Without it, merely showing a
    // record would count as an edit.
    showing_ = true;
    {
        // Clears the flag even when a call below throws; otherwise later typing would be ignored
        // as a change.
        TOnExit restored([&] { showing_ = false; });
        if (DB::TField *f = link_->Field()) {
            const TAlignment a = ControlAlignmentOf(f->Alignment);
            if (a != fieldAlignment_) {
                SetText("");
                fieldAlignment_ = a;
                SetAlignment(a);
            }
            SetEditMask(f->EditMask);
            // MaxLength 0 means that no limit was chosen, so the field's size is used. A limit set
            // by hand is kept.
            if (IsStringField(f) && MaxLength() == 0)
                SetMaxLength(f->Size());
            if (focused_ && link_->CanModify())
                SetText(f->Text());
            else {
                SetText(f->DisplayText());
                if (link_->Editing())
                    link_->Modified();
            }
        } else {
            fieldAlignment_ = Controls::taLeftJustify;
            SetAlignment(Controls::taLeftJustify);
            SetEditMask("");
            SetText("");
        }
    }
}

// Names the base setter on purpose: this class's own SetReadOnly changes the link's flag, not the
// state of the edit window.
void TRzDBEdit::EditingChange() { TCustomEdit::SetReadOnly(!link_->Editing()); }

void TRzDBEdit::UpdateData()
{
    // Validation comes first, so if it throws, the field keeps its old value.
    ValidateEdit();
    if (DB::TField *f = link_->Field())
        f->SetText(Text());
}

void TRzDBEdit::Change()
{
    if (!showing_)
        link_->Modified();
    TRzCustomEdit::Change();
}

void TRzDBEdit::Reset()
{
    link_->Reset();
    SelectAll();
}

void TRzDBEdit::SetFocused(bool Value)
{
    if (focused_ == Value)
        return;
    // The flag has to change before the reset, because DataChange chooses between the editing text
    // and the display text by it.
    focused_ = Value;
    link_->Reset();
}

void TRzDBEdit::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzCustomEdit::KeyDown(Key, Shift);
    // These keys change the text without producing a character, so KeyPress would not start
    // editing for them.
    if (Key == VK::DELETE_ || (Key == VK::INSERT && Shift.Contains(Controls::ssShift)))
        link_->Edit();
}

void TRzDBEdit::KeyPress(char &Key)
{
    TRzCustomEdit::KeyPress(Key);
    // Plain char may be signed: the byte 0xE9 would then be -23 and fail the test for 32 and
    // above, while as unsigned it is 233.
    const unsigned char k = static_cast<unsigned char>(Key);
    if (Key == 0)
        return;
    // A character the field does not accept is dropped before Edit is called, so a wrong key does
    // not put the dataset into edit state.
    if (k >= 32 && link_->Field() && !link_->Field()->IsValidChar(Key)) {
        InvalidKeyBeep();
        Key = 0;
        return;
    }
    // Keys that change the text need edit state first; when the link refuses it, the key is
    // swallowed and the text stays.
    if (Key == '\b' || Key == 22 || Key == 24 || k >= 32) {
        if (!link_->Edit())
            Key = 0;
    } else if (Key == 27) {
        Reset();
        Key = 0;
    }
}

void TRzDBEdit::CMEnter()
{
    SetFocused(true);
    TRzCustomEdit::CMEnter();
}

void TRzDBEdit::CMExit()
{
    if (link_->Editing()) {
        {
            // The text stays for the user to mend; the focus does not leave.
            TOnFailure undo([&] {
                SelectAll();
                if (CanFocus())
                    SetFocus();
            });
            // If this throws, the guard above restores selection and focus, and the rest of the
            // method is skipped, so focused_ stays true.
            link_->UpdateRecord();
        }
    }
    // Has to follow the update: it resets the link, which shows the field's value again and would
    // lose text not yet written.
    SetFocused(false);
    TRzCustomEdit::CMExit();
}

// ============================================================ TRzDBMemo

TRzDBMemo::TRzDBMemo(TComponent *AOwner) : TRzMemo(AOwner), link_(std::make_unique<DB::TFieldDataLink>())
{
    TMemo::SetReadOnly(true);
    RzDBCommon::BindFieldLink(*link_, this, [this] { DataChange(); }, [this] { UpdateData(); },
                              [this] { EditingChange(); });
    RecordDefaults();
}

TRzDBMemo::~TRzDBMemo()
{
    RzDBCommon::UnbindFieldLink(*link_);
}

void TRzDBMemo::SetDataSource(DB::TDataSource *Value)
{
    RzDBCommon::SetLinkDataSource(*link_, this, Value);
}

void TRzDBMemo::SetDataField(const std::string &Value) { link_->SetFieldName(Value); }

void TRzDBMemo::SetReadOnly(bool Value)
{
    if (link_->ReadOnly() == Value)
        return;
    link_->SetReadOnly(Value);
    UpdateColors();
}

void TRzDBMemo::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzMemo::Notification(AComponent, Operation);
    RzDBCommon::ForgetFreedSource(*link_, AComponent, Operation);
}

// Runs for every event but loads only once, since DataChange clears stale_ as soon as the memo is
// showing.
bool TRzDBMemo::HostEvent(QEvent *Event)
{
    // The memo, or a page or window holding it, has just been shown.
    if (stale_ && Showing())
        DataChange();
    return TRzMemo::HostEvent(Event);
}

void TRzDBMemo::DataChange()
{
    // A hidden memo only notes that its text is out of date. Until HostEvent sees it shown, it
    // keeps the text of an earlier record.
    stale_ = !Showing();
    if (stale_)
        return;
    TOnExit shown([this] { showing_ = false; });
    showing_ = true;
    std::string text;
    if (DB::TField *f = link_->Field()) {
        // Memo fields keep their lines apart with a carriage return alone.
        const std::string raw = f->AsString();
        // Brings all three kinds of line break to CR LF: "a\rb", "a\nb" and "a\r\nb" each become
        // "a\r\nb". The extra step over a following line feed keeps a CR LF pair from turning into
        // two breaks.
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r') {
                text += "\r\n";
                if (i + 1 < raw.size() && raw[i + 1] == '\n')
                    ++i;
            } else if (raw[i] == '\n')
                text += "\r\n";
            else
                text += raw[i];
        }
    }
    SetText(text);
}

void TRzDBMemo::EditingChange() { TMemo::SetReadOnly(!link_->Editing()); }

void TRzDBMemo::UpdateData()
{
    DB::TField *f = link_->Field();
    if (!f)
        return;
    // The reverse of DataChange: the lines "a" and "b" are stored as "a\rb", with no break after
    // the last line.
    std::string text;
    for (int i = 0; i < Lines().Count(); ++i) {
        if (i > 0)
            text += '\r';
        text += Lines().Get(i);
    }
    f->SetAsString(text);
}

void TRzDBMemo::Change()
{
    if (!showing_)
        link_->Modified();
    TRzMemo::Change();
}

void TRzDBMemo::Reset()
{
    link_->Reset();
    SelectAll();
}

void TRzDBMemo::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzMemo::KeyDown(Key, Shift);
    if (Key == VK::DELETE_ || (Key == VK::INSERT && Shift.Contains(Controls::ssShift)))
        if (!link_->Edit())
            Key = 0;
}

void TRzDBMemo::KeyPress(char &Key)
{
    TRzMemo::KeyPress(Key);
    const unsigned char k = static_cast<unsigned char>(Key);
    if (Key == 0)
        return;
    // Carriage return is in this list, unlike in the edit, because Enter adds a line to a memo and
    // so changes the text.
    if (Key == '\b' || Key == '\r' || Key == 22 || Key == 24 || k >= 32) {
        if (!link_->Edit())
            Key = 0;
    } else if (Key == 27) {
        Reset();
        Key = 0;
    }
}

void TRzDBMemo::CMExit()
{
    if (link_->Editing()) {
        {
            TOnFailure undo([&] {
                if (CanFocus())
                    SetFocus();
            });
            link_->UpdateRecord();
        }
    }
    TRzMemo::CMExit();
}

// ============================================================ painted copies

void TRzPaintEdit::PaintBackgroundAndFrame(TCanvas &Canvas, TControl &Owner, bool FrameVisible, TFrameStyle Style,
                                           TColor FrameColor, TSides Sides)
{
    // Only the size of Bounds is used. Drawing starts at the canvas origin, whatever the control's
    // position.
    const TRect all(0, 0, Bounds.Width(), Bounds.Height());
    Canvas.Font().Assign(Owner.Font());
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.Brush().SetColor(Owner.Color());
    Canvas.FillRect(all);
    if (!FrameVisible)
        return;
    // FrameColor counts only for the flat style. The other styles bring their own colours, tinted
    // from the owner's colour when that is not the window colour.
    if (Style == RzCommon::fsFlat)
        RzCommon::PaintSides(Canvas, all, FrameColor, FrameColor, Sides);
    else if (Owner.Color() == clWindow)
        RzCommon::PaintFrameStyle(Canvas, all, Style, Sides);
    else
        RzCommon::PaintTintedFrameStyle(Canvas, all, Owner.Color(), Style, Sides);
}

void TRzPaintEdit::DrawSelf(TCanvas &Canvas)
{
    auto *edit = dynamic_cast<TRzDBEdit *>(Owner());
    if (!edit)
        return;
    const bool framed = edit->FrameVisible();
    PaintBackgroundAndFrame(Canvas, *edit, framed, edit->FrameStyle(), edit->FrameColor(), edit->FrameSides());
    // At a width of 100, a framed copy starts left text at 2 and ends right text at 97; without a
    // frame these are 1 and 98. Centred text is placed around 50 in both cases.
    TRect r = framed ? TRect(2, 2, Bounds.Width() - 2, Bounds.Height() - 2) : TRect(0, 0, Bounds.Width(), Bounds.Height());
    int x = framed ? r.Left : r.Left + 1;
    unsigned align = GDI::TA_LEFT;
    if (Alignment == Controls::taRightJustify) {
        align = GDI::TA_RIGHT;
        x = framed ? r.Right - 1 : r.Right - 2;
    } else if (Alignment == Controls::taCenter) {
        align = GDI::TA_CENTER;
        x = (r.Left + r.Right) / 2;
    }
    // Centres one line and lifts it by a pixel: with a top of 2, a height of 17 and text 13 high,
    // y is 2 + 2 - 1 = 3.
    const int y = r.Top + (r.Height() - Canvas.TextHeight("Pp")) / 2 - 1;
    if (RzCommon::ThemesEnabled())
        Canvas.Brush().SetStyle(Graphics::bsClear);
    // The canvas belongs to the caller, so its text alignment is put back after drawing.
    const unsigned saved = Canvas.GetTextAlign();
    Canvas.SetTextAlign(align);
    Canvas.TextRect(r, x, y, Caption);
    Canvas.SetTextAlign(saved);
}

void TRzPaintMemo::DrawSelf(TCanvas &Canvas)
{
    auto *memo = dynamic_cast<TRzDBMemo *>(Owner());
    if (!memo)
        return;
    const bool framed = memo->FrameVisible();
    PaintBackgroundAndFrame(Canvas, *memo, framed, memo->FrameStyle(), memo->FrameColor(), memo->FrameSides());
    const int dy = framed ? 2 : 1;
    // For a framed memo of 100 by 60 the text area runs from 2 to 95 across and from 2 to 58 down.
    TRect r(1 + 1, dy, Bounds.Width() - 1 - 4, Bounds.Height() - dy);
    unsigned format = GDI::DT_WORDBREAK | GDI::DT_EXPANDTABS | GDI::DT_EDITCONTROL;
    format |= Alignment == Controls::taRightJustify ? GDI::DT_RIGHT
              : Alignment == Controls::taCenter     ? GDI::DT_CENTER
                                                    : GDI::DT_LEFT;
    Canvas.DrawText(Caption, r, format);
}

std::string TRzDBEdit::PaintCopyText() const
{
    const DB::TField *f = link_->Field();
    if (!f)
        return {};
    std::string text = f->DisplayText();
    if (PasswordChar() != 0)
        text.assign(text.size(), PasswordChar());
    return text;
}

// Alignment and text are taken from the field at the moment of painting, so the copy follows the
// record the link reads now, even if the edit still shows another one.
void TRzDBEdit::PaintCopy(TCanvas &Canvas)
{
    const DB::TField *f = link_->Field();
    SetAlignment(f ? ControlAlignmentOf(f->Alignment) : Controls::taLeftJustify);
    paint_->Bounds = BoundsRect();
    paint_->Alignment = Alignment();
    paint_->Caption = PaintCopyText();
    paint_->DrawSelf(Canvas);
}

std::string TRzDBMemo::PaintCopyText() const
{
    const DB::TField *f = link_->Field();
    if (!f)
        return {};
    if (f->DataType() != DB::TFieldType::ftMemo)
        return f->DisplayText();
    // A field labelled "Notes" is painted as "(Notes)"; the field name stands in when there is no
    // label.
    if (!AutoDisplay)
        return "(" + (f->DisplayLabel.empty() ? f->FieldName() : f->DisplayLabel) + ")";
    // Line breaks of the stored text become CR LF, as the memo shows them.
    std::string out;
    const std::string s = f->AsString();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            out += "\r\n";
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else
            out += s[i];
    }
    return out;
}

void TRzDBMemo::PaintCopy(TCanvas &Canvas)
{
    const DB::TField *f = link_->Field();
    paint_->Bounds = BoundsRect();
    paint_->Alignment = f ? ControlAlignmentOf(f->Alignment) : Controls::taLeftJustify;
    paint_->Caption = PaintCopyText();
    paint_->DrawSelf(Canvas);
}
