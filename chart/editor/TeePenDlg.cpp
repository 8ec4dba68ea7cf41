#include "chart/editor/TeePenDlg.h"

#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/Cursors.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

void RegisterPenDlgClasses()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TPenDialog>();
        return true;
    }();
    (void)done;
}

constexpr int StyleItemCount = 5;

} // namespace

void TeePenDlg::RegisterEditorControls()
{
    static const bool done = [] {
        TeCanvas::RegisterEditorControls();
        Classes::RegisterClass<TButtonPen>();
        return true;
    }();
    (void)done;
}

// ============================================================ TPenDialog

TPenDialog::TPenDialog(TComponent *AOwner) : TForm(AOwner)
{
    RegisterPenDlgClasses();
    Classes::ReadComponentResource(this, "PenDialog.vfm");
    Init();
}

TPenDialog::TPenDialog(TComponent *AOwner, std::nullptr_t) : TForm(AOwner) {}

void TPenDialog::Init()
{
    SetBorderStyle(Forms::bsDialog);
    // A bare instance made to learn the form's defaults has no controls.
    if (TComboFlat *styles = CBStyle())
        styles->OnDrawItem = [this, styles](TWinControl *, int Index, const TRect &Rect, TOwnerDrawState State) {
            CBStyleDrawItem(styles->Canvas(), Index, Rect, State.Contains(StdCtrls::odSelected));
        };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TPenDialog::~TPenDialog() = default;

bool TPenDialog::IsSmallDotsItem(int Index) const
{
    return ChartPen() && TeCanvas::IsWindowsNT && Index == StyleItemCount;
}

void TPenDialog::EnableStyleCombo() { CBStyle()->SetEnabled(TeCanvas::IsWindowsNT || pen_->Width() == 1); }

void TPenDialog::EnableWidthControls(bool Width)
{
    SEWidth()->SetEnabled(Width);
    UDWidth()->SetEnabled(Width);
    ESpace()->SetEnabled(!Width);
    UDSpace()->SetEnabled(!Width);
}

void TPenDialog::FormShow(TObject *)
{
    // The controls are set from the pen first; only then do their changes go to it.
    showing_ = false;
    const bool first = !backup_;
    if (first)
        backup_ = std::make_unique<TChartPen>();
    if (pen_) {
        backup_->TPen::Assign(*pen_);
        if (TChartPen *chartPen = ChartPen()) {
            backup_->Assign(chartPen);
            CBVisible()->SetChecked(chartPen->Visible());
            if (TeCanvas::IsWindowsNT && CBStyle()->Items().Count() == StyleItemCount)
                CBStyle()->Items().Add(TeeConst::TeeMsg_SmallDots);
            if (chartPen->SmallDots()) {
                CBStyle()->SetItemIndex(CBStyle()->Items().Count() - 1);
                EnableWidthControls(false);
            } else
                CBStyle()->SetItemIndex(static_cast<int>(chartPen->Style()));
            if (TeCanvas::IsWindowsNT)
                CBEndStyle()->SetItemIndex(static_cast<int>(chartPen->EndStyle()));
            else
                CBEndStyle()->Hide();
            UDSpace()->SetPosition(chartPen->SmallSpace());
        } else {
            CBVisible()->Hide();
            CBStyle()->SetItemIndex(static_cast<int>(pen_->Style()));
        }
        UDWidth()->SetPosition(pen_->Width());
        EnableStyleCombo();
        BColor()->LinkProperty(pen_, "Color");
    }
    if (first)
        TeeProcs::TranslateForm(this);
    modified_ = false;
    showing_ = true;
}

void TPenDialog::SEWidthChange(TObject *)
{
    if (!showing_ || !pen_)
        return;
    pen_->SetWidth(UDWidth()->Position());
    EnableStyleCombo();
    modified_ = true;
}

void TPenDialog::CBEndStyleChange(TObject *)
{
    TChartPen *chartPen = ChartPen();
    if (!showing_ || !chartPen || CBEndStyle()->ItemIndex() < 0)
        return;
    chartPen->SetEndStyle(static_cast<TPenEndStyle>(CBEndStyle()->ItemIndex()));
    modified_ = true;
}

void TPenDialog::CBVisibleClick(TObject *)
{
    TChartPen *chartPen = ChartPen();
    if (!showing_ || !chartPen)
        return;
    chartPen->SetVisible(CBVisible()->Checked());
    modified_ = true;
}

void TPenDialog::CBStyleChange(TObject *)
{
    const int index = CBStyle()->ItemIndex();
    if (!showing_ || !pen_ || index < 0)
        return;
    TChartPen *chartPen = ChartPen();
    if (IsSmallDotsItem(index)) {
        chartPen->SetSmallDots(true);
        EnableWidthControls(false);
    } else {
        pen_->SetStyle(static_cast<TPenStyle>(index));
        if (chartPen)
            chartPen->SetSmallDots(false);
        EnableWidthControls(true);
    }
    modified_ = true;
}

void TPenDialog::ESpaceChange(TObject *)
{
    TChartPen *chartPen = ChartPen();
    if (!showing_ || !chartPen)
        return;
    chartPen->SetSmallSpace(UDSpace()->Position());
    modified_ = true;
}

void TPenDialog::BColorClick(TObject *)
{
    // The colour button has stored the colour; the samples of the style list use it.
    CBStyle()->Repaint();
    modified_ = true;
}

void TPenDialog::BCancelClick(TObject *)
{
    if (modified_ && pen_ && backup_) {
        pen_->Assign(*backup_);
        if (TChartPen *chartPen = ChartPen()) {
            chartPen->Assign(backup_.get());
            chartPen->SetVisible(backup_->Visible());
            if (chartPen->OnChange)
                chartPen->OnChange(this);
        }
    }
    SetModalResult(Dialogs::mrCancel);
}

void TPenDialog::CBStyleDrawItem(TCanvas &Canvas, int Index, const TRect &Rect, bool Selected)
{
    // The combo has given the brush its colour, the highlight for the selected item.
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.FillRect(Rect);
    const bool smallDots = IsSmallDotsItem(Index);
    TColor color = pen_ ? pen_->Color() : clBlack;
    const TColor back = Graphics::ColorToRGB(Selected ? clHighlight : CBStyle()->Color());
    if (Graphics::ColorToRGB(color) == back)
        color = Graphics::ColorToRGB(color) == clWhite ? clBlack : clWhite;
    Canvas.Pen().SetWidth(1);
    if (smallDots)
        TeCanvas::CreateDottedPen(Canvas.Pen(), color, 0);
    else {
        Canvas.Pen().SetStyle(static_cast<TPenStyle>(Index));
        Canvas.Pen().SetColor(color);
    }
    Canvas.MoveTo(Rect.Left + 2, Rect.Top + 8);
    Canvas.LineTo(Rect.Left + 30, Rect.Top + 8);
    Canvas.Brush().SetStyle(Graphics::bsClear);
    if (Index >= 0 && Index < CBStyle()->Items().Count())
        Canvas.TextOut(Rect.Left + 34, Rect.Top + 2, CBStyle()->Items().Get(Index));
}

// ============================================================ TButtonPen

TButtonPen::TButtonPen(TComponent *AOwner) : TTeeButton(AOwner) { RecordDefaults(); }

void TButtonPen::LinkPen(TPen *Pen)
{
    LinkProperty(Pen, "");
}

void TButtonPen::DrawSymbol(TTeeCanvas &Canvas)
{
    TPen *pen = Pen();
    if (!Enabled() || !pen)
        return;
    // A wide pen would cover the button: its sample is drawn at width 6, without
    // telling the pen's owner about the passing change.
    std::optional<TRestore<TNotifyEvent>> keepHandler;
    std::optional<TOnExit<std::function<void()>>> keepWidth;
    if (pen->Width() >= 7) {
        keepHandler.emplace(pen->OnChange, TNotifyEvent());
        const int width = pen->Width();
        keepWidth.emplace([pen, width] { pen->SetWidth(width); });
        pen->SetWidth(6);
    }
    Canvas.Brush().SetStyle(Graphics::bsClear);
    Canvas.AssignPen(*pen);
    Canvas.Line(Width() - 17, Height() / 2, Width() - 6, Height() / 2);
}

void TButtonPen::Click()
{
    TPen *pen = Pen();
    if (!pen) {
        TTeeButton::Click();
        return;
    }
    bool confirmed = false;
    {
        std::unique_ptr<TPenDialog> dialog;
        if (!dialog_) {
            dialog = TeePenDlg::CreatePenDialog(this, pen, HideColor);
            dialog_ = dialog.get();
        }
        TOnExit forget([this] { dialog_ = nullptr; });
        confirmed = dialog_->ShowModal() == Dialogs::mrOk;
    }
    if (confirmed) {
        Repaint();
        TTeeButton::Click();
    }
}

// ============================================================ routines

namespace TeePenDlg {

void CenterDialog(TCustomForm &Form)
{
    Form.SetPosition(Form.Owner() ? Forms::poOwnerFormCenter : Forms::poScreenCenter);
}

TWinControl *OwnerFormOf(TComponent *Control)
{
    if (auto *control = dynamic_cast<TControl *>(Control))
        if (TCustomForm *form = control->ParentForm(); form && form != control)
            return form;
    return dynamic_cast<TWinControl *>(Control);
}

std::unique_ptr<TPenDialog> CreatePenDialog(TComponent *Control, TPen *Pen, bool HideColor)
{
    auto dialog = CreateEditorDialog<TPenDialog>(Control);
    dialog->SetPen(Pen);
    if (HideColor)
        dialog->BColor()->Hide();
    return dialog;
}

namespace {

// Lets the buttons of Owner's components (and theirs) go of what they show: a pen, a
// colour property, a colour asked for.
void UnlinkButtons(TComponent &Owner)
{
    for (int i = 0; i < Owner.ComponentCount(); ++i) {
        TComponent *c = Owner.Components(i);
        if (auto *color = dynamic_cast<TButtonColor *>(c))
            color->OnGetColor = nullptr;
        if (auto *button = dynamic_cast<TTeeButton *>(c))
            button->LinkProperty(nullptr, "");
        UnlinkButtons(*c);
    }
}

// Told when the component an embedded form edits is freed by someone else (a series
// deleted or changed to another kind while its editor shows): the form lets go of it
// before anything can reach it. Its buttons forget the pens and colours of it they show,
// and the form, with nothing left to edit, is hidden and disabled until its holder
// removes it, so that neither a click nor a repaint reaches what was freed.
class TEditedFreedLink final : public TComponent {
public:
    TEditedFreedLink(TCustomForm &Form, TComponent &Edited) : TComponent(&Form), form_(Form), edited_(&Edited)
    {
        edited_->FreeNotification(this);
    }
    ~TEditedFreedLink() override
    {
        if (edited_)
            edited_->RemoveFreeNotification(this);
    }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation != TOperation::opRemove || AComponent != edited_ || !edited_)
            return;
        edited_ = nullptr;
        if (form_.TagObject() == AComponent)
            form_.SetTagObject(nullptr);
        if (form_.IsDestroying())
            return;
        UnlinkButtons(form_);
        form_.SetEnabled(false);
        // A dialog shown for it alone closes; a form on a page hides.
        if (form_.Modal())
            form_.SetModalResult(Dialogs::mrCancel);
        else
            form_.SetVisible(false);
    }

public:
    TComponent *Edited() const { return edited_; }

private:
    TCustomForm &form_;
    TComponent *edited_;
};

} // namespace

void LetGoWhenFreed(TCustomForm &Form, TComponent *Edited)
{
    TEditedFreedLink *kept = nullptr;
    for (int i = Form.ComponentCount() - 1; i >= 0; --i)
        if (auto *old = dynamic_cast<TEditedFreedLink *>(Form.Components(i))) {
            if (Edited && old->Edited() == Edited && !kept)
                kept = old; // heard of first, so told last still
            else
                delete old;
        }
    if (Edited && !kept)
        new TEditedFreedLink(Form, *Edited);
}

void EmbedFormWithTag(TCustomForm &Form, TWinControl &Parent, TObject *Tagged)
{
    // Registered before the form shows and takes its own links to the component, so that
    // it is told last, when the form's own links have let go.
    LetGoWhenFreed(Form, dynamic_cast<TComponent *>(Tagged));
    Form.SetParentColor(true);
    Form.SetPosition(Forms::poDesigned);
    Form.SetBorderStyle(Forms::bsNone);
    Form.SetTagObject(Tagged);
    Form.SetParent(&Parent);
    // The page may be hidden (a tab not shown yet); the form still has to show once so
    // that it reads its object.
    const bool parentVisible = Parent.Visible();
    TOnExit restore([&Parent, parentVisible] { Parent.SetVisible(parentVisible); });
    Parent.SetVisible(true);
    Form.SetBounds(4, std::min(4, std::abs(Parent.ClientHeight() - Form.ClientHeight()) / 2), Form.Width(),
                   Form.Height());
    ScaleToParentForm(Form);
    Form.Show();
}

void LinkSeriesColor(TButtonColor &Button, TChartSeries *Series)
{
    Button.OnGetColor = [Series] { return Series->SeriesColor(); };
    Button.LinkProperty(Series, "SeriesColor");
}

int ChosenRadioButton(TComponent &Form, TObject *Sender, std::initializer_list<const char *> Names)
{
    int chosen = -1, i = 0;
    for (const char *name : Names) {
        auto *button = dynamic_cast<TRadioButton *>(Form.FindComponent(name));
        if (button && Sender == button)
            chosen = i;
        else if (button)
            button->SetChecked(false);
        ++i;
    }
    return chosen;
}

void EmbedForm(TCustomForm &Form, TWinControl &Parent) { EmbedFormWithTag(Form, Parent, nullptr); }

TCustomForm *ParentFormOf(TControl *Form)
{
    for (TWinControl *p = Form ? Form->Parent() : nullptr; p; p = p->Parent())
        if (auto *form = dynamic_cast<TCustomForm *>(p))
            return form;
    return nullptr;
}

void ScaleToParentForm(TCustomForm &)
{
    // Every form of the program lays itself out at the one logical resolution of the
    // canvases (Graphics::ScreenPixelsPerInch), so an embedded form never differs from
    // the form it sits in and keeps its size.
}

void SetControlsVisible(bool Visible, std::initializer_list<TControl *> Controls)
{
    for (TControl *c : Controls)
        if (c)
            c->SetVisible(Visible);
}

bool AskYesNo(const std::string &Message, TControl *)
{
    return Application().AskYesNo(Message) == Dialogs::mrYes;
}

bool ConfirmDelete(const std::string &Name, TControl *Control)
{
    std::string message = TeeConst::TeeMsg_DeleteSeries;
    if (const auto at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, Name);
    return AskYesNo(message, Control);
}

void AddDefaultValueFormats(TStrings &Strings)
{
    Strings.Add(TeeConst::TeeMsg_DefValueFormat);
    for (const char *format : {"0", "0.0", "0.#", "#.#", "#,##0.00;(#,##0.00)", "00e-0", "#.0 \"x10\" E+0",
                               "#.# x10E-#"})
        Strings.Add(format);
}

namespace {
// One glyph of a move button: an arrow, black when enabled and grey when disabled,
// on a background of the transparent (bottom-left) colour.
void DrawArrowGlyph(TBitmap &Glyph, bool Up)
{
    constexpr int size = 12;
    Glyph.SetSize(2 * size, size);
    TCanvas &c = Glyph.Canvas();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(clOlive);
    c.FillRect(TRect(0, 0, 2 * size, size));
    for (int image = 0; image < 2; ++image) {
        const TColor color = image == 0 ? clBlack : clGray;
        c.Pen().SetColor(color);
        c.Brush().SetColor(color);
        const int x = image * size;
        const int tip = Up ? 3 : size - 4, base = Up ? size - 5 : 2;
        const TPoint points[] = {TPoint(x + size / 2, tip), TPoint(x + 2, base), TPoint(x + size - 2, base)};
        c.Polygon(points, 3);
    }
}
} // namespace

void LoadArrowBitmaps(TBitmap &UpGlyph, TBitmap &DownGlyph)
{
    DrawArrowGlyph(UpGlyph, true);
    DrawArrowGlyph(DownGlyph, false);
}

void MoveSelectedItems(TListBox &Source, TListBox &Target)
{
    std::vector<int> selected;
    for (int i = 0; i < Source.Items().Count(); ++i)
        if (Source.Selected(i)) {
            selected.push_back(i);
            Target.Items().AddObject(Source.Items().Get(i), Source.Items().GetObject(i));
        }
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        Source.Items().Delete(*it);
}

void MoveAllItems(TStrings &Source, TStrings &Target)
{
    for (int i = 0; i < Source.Count(); ++i)
        Target.AddObject(Source.Get(i), Source.GetObject(i));
    Source.Clear();
}

namespace {
constexpr const char *TeeHandIdent = "crTeeHand";
}

bool CursorFromIdent(const std::string &Ident, TCursor &Cursor)
{
    if (Ident == TeeHandIdent) {
        Cursor = TeeProcs::TeeCursorHand;
        return true;
    }
    return Controls::IdentToCursor(Ident, Cursor);
}

bool CursorToIdent(TCursor Cursor, std::string &Ident)
{
    if (Cursor == TeeProcs::TeeCursorHand) {
        Ident = TeeHandIdent;
        return true;
    }
    return Controls::CursorToIdent(Cursor, Ident);
}

std::string StripCursorPrefix(const std::string &Name)
{
    return Name.compare(0, 2, "cr") == 0 ? Name.substr(2) : Name;
}

TCursor CursorFromShortName(TCursor Default, const std::string &Name)
{
    TCursor cursor = Default;
    return CursorFromIdent("cr" + Name, cursor) ? cursor : Default;
}

void FillCursorCombo(TComboBox &Combo, TCursor Cursor)
{
    {
        Combo.Items().BeginUpdate();
        TOnExit endUpdate([&Combo] { Combo.Items().EndUpdate(); });
        Combo.Items().Clear();
        Controls::GetCursorValues([&Combo](const std::string &Ident) { Combo.Items().Add(StripCursorPrefix(Ident)); });
        Combo.Items().Add(StripCursorPrefix(TeeHandIdent));
    }
    std::string ident;
    Combo.SetItemIndex(CursorToIdent(Cursor, ident) ? Combo.Items().IndexOf(StripCursorPrefix(ident)) : -1);
}

void DrawCursorPicture(TCursor Cursor, TPicture &Picture)
{
    std::string ident;
    TBitmap image;
    if ((CursorToIdent(Cursor, ident) || Cursors::Loaded(Cursor)) && Controls::CursorPicture(Cursor, image))
        Picture.SetGraphic(&image);
    else
        Picture.SetGraphic(std::unique_ptr<TGraphic>());
}

} // namespace TeePenDlg
