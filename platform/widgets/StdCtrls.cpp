#include "platform/widgets/StdCtrls.h"

#include "platform/Forms.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/WidgetsImpl.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuards.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QTextBlock>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace {
void SetBaseColor(QWidget *w, TColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, WidgetsImpl::ToQColor(c));
    w->setPalette(p);
}

// Qt would make its own shortcut of an "&" caption; accelerators are ours.
void SetButtonText(QAbstractButton *b, const std::string &text)
{
    b->setText(QStr(text));
    b->setShortcut(QKeySequence());
}

// How many of the items the window's list shows (Shown, its WindowCount items) still lead
// Items, nothing when any of them changed or went; Shown then takes Items' texts. Only
// the rest needs adding.
std::size_t ShownItemsKept(std::vector<std::string> &Shown, const TStringList &Items, int WindowCount)
{
    const std::size_t count = std::size_t(Items.Count());
    std::size_t kept = 0;
    if (WindowCount >= 0 && std::size_t(WindowCount) == Shown.size() && Shown.size() <= count)
        while (kept < Shown.size() && Shown[kept] == Items.Get(int(kept)))
            ++kept;
    if (kept < Shown.size())
        kept = 0;
    Shown.resize(kept);
    Shown.reserve(count);
    for (std::size_t i = kept; i < count; ++i)
        Shown.push_back(Items.Get(int(i)));
    return kept;
}
} // namespace

// ============================================================ TCustomEdit

#define EDIT static_cast<QLineEdit *>(host_)

TCustomEdit::TCustomEdit(TComponent *AOwner) : TWinControl(AOwner, new QLineEdit)
{
    SetTabStop(true);
    // The window colour reaches the widget with the selection's colours, in one palette: a
    // widget resolves each palette it is given and is told of it.
    baseHeld_ = true;
    SetColor(clWindow);
    SetParentColor(false);
    SetBounds(0, 0, 121, 21);
    QObject::connect(EDIT, &QLineEdit::textChanged, host_, [this] {
        if (casing_)
            return;
        ApplyCharCase();
        Modified = true;
        Change();
    });
    ApplySelectionColors();
    RecordDefaults();
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::SetHideSelection(bool Value)
{
    hideSelection_ = Value;
    ApplySelectionColors();
}

void TCustomEdit::ApplySelectionColors()
{
    // The selection is drawn in the system's highlight colours, not the style's; a hidden
    // selection is drawn in no colour at all, its text as the rest.
    QPalette p = host_->palette();
    baseHeld_ = false;
    if (std::exchange(baseDue_, false))
        p.setColor(QPalette::Base, WidgetsImpl::ToQColor(Color()));
    const bool shown = host_->hasFocus() || !hideSelection_;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, shown ? WidgetsImpl::ToQColor(clHighlight) : QColor(Qt::transparent));
        p.setColor(g, QPalette::HighlightedText,
                   shown ? WidgetsImpl::ToQColor(clHighlightText) : p.color(g, QPalette::Text));
    }
    host_->setPalette(p);
}

void TCustomEdit::SetCharCase(StdCtrls::TEditCharCase Value)
{
    charCase_ = Value;
    ApplyCharCase();
}

void TCustomEdit::ApplyCharCase()
{
    if (charCase_ == StdCtrls::ecNormal)
        return;
    // Letters are cased as the code page cases them: "é" and "É" pair, while "µ" keeps
    // its form (its capital is a Greek letter the text would not come back from).
    const std::string text = StdStr(EDIT->text());
    const std::string cased = charCase_ == StdCtrls::ecUpperCase ? CodePage::Utf8UpperCaseAnsi(text)
                                                                 : CodePage::Utf8LowerCaseAnsi(text);
    if (cased == text)
        return;
    const int caret = EDIT->cursorPosition();
    const int selStart = EDIT->selectionStart(), selLength = static_cast<int>(EDIT->selectedText().size());
    TOnExit done([this] { casing_ = false; });
    casing_ = true;
    EDIT->setText(QStr(cased));
    if (selStart >= 0 && selLength > 0) {
        if (caret == selStart)
            EDIT->setSelection(selStart + selLength, -selLength);
        else
            EDIT->setSelection(selStart, selLength);
    } else
        EDIT->setCursorPosition(caret);
}

bool TCustomEdit::HostEvent(QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::FocusIn:
        ApplySelectionColors();
        return false;
    case QEvent::FocusOut: {
        // The text window would drop its selection with the focus; it stays, as SelStart
        // and SelLength tell, and shows again when the focus comes back. Qt keeps it when the
        // window itself lost the focus, so the edit hears the focus-out as that; putting the
        // selection back afterwards would also bring back a caret that no longer blinks.
        auto *e = static_cast<QFocusEvent *>(Event);
        QFocusEvent keep(QEvent::FocusOut, e->reason() == Qt::PopupFocusReason ? Qt::PopupFocusReason
                                                                              : Qt::ActiveWindowFocusReason);
        static_cast<QObject *>(EDIT)->event(&keep);
        ApplySelectionColors();
        return true;
    }
    default:
        return TWinControl::HostEvent(Event);
    }
}

const char *const StdCtrls::SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";

std::string StdCtrls::TextWindowMask(const std::string &EditMask)
{
    if (EditMask.empty())
        return {};
    // The fields after the mask: whether literals are saved (the text keeps them here
    // in any case) and the blank character.
    std::string mask = EditMask, blank;
    if (const auto semi = EditMask.find(';'); semi != std::string::npos) {
        mask = EditMask.substr(0, semi);
        const std::string rest = EditMask.substr(semi + 1);
        if (const auto second = rest.find(';'); second != std::string::npos && second + 1 < rest.size())
            blank = rest.substr(second + 1, 1);
    }
    std::string out;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        switch (c) {
        case '!': break; // leading blanks: the text window has no such mode
        case '>': out += '>'; break;
        case '<':
            if (i + 1 < mask.size() && mask[i + 1] == '>') {
                out += '!';
                ++i;
            } else
                out += '<';
            break;
        case 'L': out += 'A'; break;
        case 'l': out += 'a'; break;
        case 'A': out += 'N'; break;
        case 'a': out += 'n'; break;
        case 'C': out += 'X'; break;
        case 'c': out += 'x'; break;
        case '0': out += '9'; break;
        case '9': out += '0'; break;
        case '#': out += '#'; break;
        case '_': out += ' '; break;
        case '\\':
            if (++i < mask.size())
                out += std::string("\\") + mask[i];
            break;
        default:
            // Characters the text window reads as mask characters are literals here.
            if (std::string_view("AaNnXx90Dd#HhBb><!\\[]{}").find(c) != std::string_view::npos)
                out += '\\';
            out += c;
            break;
        }
    }
    if (!blank.empty() && blank[0] != ' ')
        out += ";" + blank;
    return out;
}

void TCustomEdit::SetEditMask(const std::string &Value)
{
    if (editMask_ == Value)
        return;
    editMask_ = Value;
    EDIT->setInputMask(QStr(StdCtrls::TextWindowMask(Value)));
}

void TCustomEdit::ValidateEdit()
{
    // Only what the user changed is checked, as the text written by code is the program's.
    if (IsMasked() && Modified && !EDIT->hasAcceptableInput())
        ValidateError();
}

void TCustomEdit::ValidateError() { throw EDBEditError(StdCtrls::SMaskEditErr); }

void TCustomEdit::CMExit()
{
    TWinControl::CMExit();
    if (!IsMasked())
        return;
    // The text stays for the user to mend; the focus comes back to it.
    TOnFailure back([this] {
        if (CanFocus())
            SetFocus();
    });
    ValidateEdit();
}

std::string TCustomEdit::GetText() const { return StdStr(EDIT->text()); }
// Text written by code is not the user's change.
void TCustomEdit::SetTextBuf(const std::string &Value)
{
    EDIT->setText(QStr(Value));
    Modified = false;
}

void TCustomEdit::Change()
{
    if (OnChange && !IsLoading())
        OnChange(this);
}

void TCustomEdit::SetReadOnly(bool Value)
{
    readOnly_ = Value;
    EDIT->setReadOnly(Value);
}

void TCustomEdit::SetMaxLength(int Value)
{
    maxLength_ = std::max(0, Value);
    EDIT->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

std::string TCustomEdit::TextHint() const { return StdStr(EDIT->placeholderText()); }
void TCustomEdit::SetTextHint(const std::string &Value) { EDIT->setPlaceholderText(QStr(Value)); }

void TCustomEdit::SetPasswordChar(char Value)
{
    passwordChar_ = Value;
    EDIT->setEchoMode(Value ? QLineEdit::Password : QLineEdit::Normal);
}

void TCustomEdit::SetAlignment(TAlignment Value)
{
    alignment_ = Value;
    EDIT->setAlignment(Value == Controls::taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                       : Value == Controls::taCenter     ? Qt::AlignHCenter | Qt::AlignVCenter
                                               : Qt::AlignLeft | Qt::AlignVCenter);
}

void TCustomEdit::SetMargins(int Left, int Right)
{
    leftMargin_ = std::max(0, Left);
    rightMargin_ = std::max(0, Right);
    EDIT->setTextMargins(leftMargin_, 0, rightMargin_, 0);
}

int TCustomEdit::SelStart() const
{
    return EDIT->hasSelectedText() ? EDIT->selectionStart() : EDIT->cursorPosition();
}

void TCustomEdit::SetSelStart(int Value)
{
    EDIT->deselect();
    EDIT->setCursorPosition(Value);
}

int TCustomEdit::SelLength() const { return static_cast<int>(EDIT->selectedText().size()); }

void TCustomEdit::SetSelLength(int Value)
{
    int s = SelStart();
    EDIT->setSelection(s, Value);
}

std::string TCustomEdit::SelText() const { return StdStr(EDIT->selectedText()); }
void TCustomEdit::SetSelText(const std::string &Value) { EDIT->insert(QStr(Value)); }
void TCustomEdit::SelectAll() { EDIT->selectAll(); }

void TCustomEdit::ApplyColorToHost()
{
    if (baseHeld_) {
        baseDue_ = true;
        return;
    }
    SetBaseColor(host_, Color());
}

void TCustomEdit::CMEnter()
{
    if (AutoSelect && !readOnly_)
        SelectAll();
    TWinControl::CMEnter();
}

// ============================================================ TMemo

#define MEMO static_cast<QPlainTextEdit *>(host_)

class TMemo::TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TMemo *m) : memo_(m) {}
    int Count() const override
    {
        if (MEMO_TEXT().isEmpty())
            return 0;
        return static_cast<int>(Lines().size());
    }
    std::string Get(int Index) const override
    {
        auto l = Lines();
        if (Index < 0 || Index >= static_cast<int>(l.size()) || Count() == 0)
            Error("List index out of bounds (%d)", Index);
        return StdStr(l[Index]);
    }
    void Put(int Index, const std::string &S) override
    {
        auto l = Lines();
        if (Index < 0 || Index >= Count())
            Error("List index out of bounds (%d)", Index);
        l[Index] = QStr(S);
        Store(l);
    }
    void Insert(int Index, const std::string &S) override
    {
        int n = Count();
        if (Index < 0 || Index > n)
            Error("List index out of bounds (%d)", Index);
        if (Index == n) {
            // Appending is the common case of progress logs: no rewrite of the text.
            if (n == 0)
                memo_->SetText(S);
            else
                MEMO_W()->appendPlainText(QStr(S));
            return;
        }
        auto l = Lines();
        l.insert(Index, QStr(S));
        Store(l);
    }
    void Delete(int Index) override
    {
        auto l = Lines();
        if (Index < 0 || Index >= Count())
            Error("List index out of bounds (%d)", Index);
        l.removeAt(Index);
        Store(l);
    }
    void Clear() override { memo_->SetText(""); }

private:
    QPlainTextEdit *MEMO_W() const { return static_cast<QPlainTextEdit *>(memo_->host_); }
    QString MEMO_TEXT() const { return MEMO_W()->toPlainText(); }
    QStringList Lines() const { return MEMO_TEXT().split(QLatin1Char('\n')); }
    void Store(const QStringList &l)
    {
        if (l.isEmpty())
            memo_->SetText("");
        else
            memo_->SetText(StdStr(l.join(QLatin1Char('\n'))));
    }
    TMemo *memo_;
};

namespace {
// The memo's text area takes the wheel before the memo sees it: it goes to the
// control's wheel handling first, and scrolls as usual only when that left it alone.
class TWheelToControl : public QObject {
public:
    TWheelToControl(QObject *Parent, std::function<bool(QWheelEvent *)> Handler)
        : QObject(Parent), handler_(std::move(Handler))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::Wheel && handler_(static_cast<QWheelEvent *>(event));
    }

private:
    std::function<bool(QWheelEvent *)> handler_;
};
} // namespace

TMemo::TMemo(TComponent *AOwner) : TWinControl(AOwner, new QPlainTextEdit), lines_(std::make_unique<TMemoStrings>(this))
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 185, 89);
    MEMO->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetScrollBars(StdCtrls::ssNone);
    QObject::connect(MEMO, &QPlainTextEdit::textChanged, host_, [this] { Change(); });
    QObject::connect(MEMO, &QPlainTextEdit::cursorPositionChanged, host_, [this] { CaretMoved(); });
    QObject::connect(MEMO, &QPlainTextEdit::selectionChanged, host_, [this] { SelectionChanged(); });
    MEMO->viewport()->installEventFilter(new TWheelToControl(host_, [this](QWheelEvent *e) {
        if (!host_->isEnabled())
            return true;
        const QPoint gp = e->globalPosition().toPoint();
        return DoMouseWheel(WidgetsImpl::ShiftOf(e->modifiers(), e->buttons()), e->angleDelta().y(),
                            Point(gp.x(), gp.y()));
    }));
    RecordDefaults();
}

int TMemo::SelStart() const { return MEMO->textCursor().selectionStart(); }

void TMemo::SetSelStart(int Value) { SetSel(Value, 0); }

int TMemo::SelLength() const
{
    const QTextCursor c = MEMO->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TMemo::SetSelLength(int Value) { SetSel(SelStart(), Value); }

void TMemo::SetSel(int Start, int Length)
{
    const int last = MEMO->document()->characterCount() - 1;
    QTextCursor c = MEMO->textCursor();
    const int start = std::clamp(Start, 0, last);
    c.setPosition(start);
    c.setPosition(std::clamp(start + std::max(Length, 0), 0, last), QTextCursor::KeepAnchor);
    MEMO->setTextCursor(c);
}

void TMemo::SetSelText(const std::string &Value)
{
    QTextCursor c = MEMO->textCursor();
    c.insertText(QStr(Value));
    MEMO->setTextCursor(c);
}

TPoint TMemo::CaretPos() const
{
    const QTextCursor c = MEMO->textCursor();
    return TPoint(c.positionInBlock(), c.blockNumber());
}

void TMemo::SetCaretPos(TPoint Value)
{
    QTextDocument *doc = MEMO->document();
    const int line = std::clamp(Value.Y, 0, std::max(doc->blockCount() - 1, 0));
    const QTextBlock block = doc->findBlockByNumber(line);
    const int column = std::clamp(Value.X, 0, std::max(block.length() - 1, 0));
    QTextCursor c(doc);
    c.setPosition(block.position() + column);
    MEMO->setTextCursor(c);
}

int TMemo::LineCount() const { return MEMO->document()->blockCount(); }

int TMemo::LineFromChar(int Index) const
{
    const QTextDocument *doc = MEMO->document();
    if (Index < 0 || Index >= doc->characterCount())
        return -1;
    return doc->findBlock(Index).blockNumber();
}

int TMemo::LineIndex(int Line) const
{
    const QTextDocument *doc = MEMO->document();
    if (Line < 0 || Line >= doc->blockCount())
        return -1;
    return doc->findBlockByNumber(Line).position();
}

int TMemo::LineLength(int Index) const
{
    const QTextBlock b = MEMO->document()->findBlock(std::max(Index, 0));
    return b.isValid() ? b.length() - 1 : 0;
}

int TMemo::FirstVisibleLine() const
{
    return MEMO->cursorForPosition(QPoint(0, 0)).blockNumber();
}

int TMemo::LineScroll(int Lines)
{
    QScrollBar *bar = MEMO->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + Lines);
    return bar->value() - before;
}

bool TMemo::ScrollStep(bool Down, bool Page)
{
    QScrollBar *bar = MEMO->verticalScrollBar();
    const int before = bar->value();
    bar->triggerAction(Page ? (Down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub)
                            : (Down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub));
    return bar->value() != before;
}

TMemo::~TMemo() = default;

TStrings &TMemo::Lines() { return *lines_; }

namespace {
// Lines end with CR LF in the text of a memo.
std::string MemoText(const QString &Text)
{
    std::string out;
    for (char c : StdStr(Text)) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}
} // namespace

std::string TMemo::GetText() const { return MemoText(MEMO->toPlainText()); }

std::string TMemo::SelText() const
{
    // The selection separates its lines with the paragraph separator.
    QString s = MEMO->textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return MemoText(s);
}

void TMemo::SetTextBuf(const std::string &Value)
{
    std::string s;
    for (size_t i = 0; i < Value.size(); ++i) {
        if (Value[i] == '\r') {
            s += '\n';
            if (i + 1 < Value.size() && Value[i + 1] == '\n')
                ++i;
        } else
            s += Value[i];
    }
    MEMO->setPlainText(QStr(s));
}

void TMemo::Change()
{
    if (OnChange && !IsLoading())
        OnChange(this);
}

void TMemo::SetReadOnly(bool Value)
{
    readOnly_ = Value;
    MEMO->setReadOnly(Value);
}

void TMemo::SetWordWrap(bool Value)
{
    wordWrap_ = Value;
    MEMO->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle Value)
{
    scrollBars_ = Value;
    bool h = Value == StdCtrls::ssHorizontal || Value == StdCtrls::ssBoth, v = Value == StdCtrls::ssVertical || Value == StdCtrls::ssBoth;
    MEMO->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    MEMO->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SelectAll() { MEMO->selectAll(); }

bool TMemo::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    if (Key == VK::RETURN)
        return WantReturns && !Shift.Contains(Controls::ssCtrl);
    if (Key == VK::TAB)
        return WantTabs && !Shift.Contains(Controls::ssCtrl);
    return TWinControl::WantsKey(Key, Shift);
}

void TMemo::ApplyColorToHost() { SetBaseColor(host_, Color()); }

// ============================================================ TComboBox

#define COMBO static_cast<QComboBox *>(host_)

namespace {
// Tells the combo whether the open list's current item moves by key or by mouse.
class TListInputWatch : public QObject {
public:
    // KeyMoved belongs to the combo box that owns the watch.
    TListInputWatch(QObject *Combo, bool &KeyMoved) : QObject(Combo), keyMoved_(KeyMoved) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            keyMoved_ = true;
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            keyMoved_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool &keyMoved_;
};

// The combo box's widget, telling its control when the list opens and closes.
class TComboHost : public QComboBox {
public:
    TComboBox *Combo = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        const bool ownerDraws = Combo && Combo->OwnerDraws();
        if (!WidgetsImpl::PaintsOver(Combo)) {
            if (!ownerDraws) {
                QComboBox::paintEvent(e);
                return;
            }
            QPainter p(this);
            PaintFace(p);
            return;
        }
        WidgetsImpl::PaintFaceAndOver(Combo, this, e->rect(), [this](QPainter &p) { PaintFace(p); });
    }

    // The frame and button as the style draws them; the selected item as the style
    // writes it, or, owner-drawn, as the control draws it.
    void PaintFace(QPainter &p)
    {
        p.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        if (!Combo || !Combo->OwnerDraws()) {
            style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
            style()->drawControl(QStyle::CE_ComboBoxLabel, &opt, &p, this);
            return;
        }
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        TOwnerDrawState state{StdCtrls::odComboBoxEdit};
        if (!isEnabled())
            state.Include(StdCtrls::odDisabled);
        else if (hasFocus() && !Combo->DroppedDown())
            state = state + TOwnerDrawState{StdCtrls::odSelected, StdCtrls::odFocused};
        const int index = currentIndex();
        WidgetsImpl::PaintOnCanvas(p, field, [&](TCanvas &canvas, const TRect &r) {
            Combo->PaintItem(canvas, index, r, state);
        });
    }

    // Qt makes the drop-down list of a combo box at its first change of font, though most
    // combo boxes of a page are never dropped down. A list made later takes the font as a
    // child of the combo box; what Qt does at the change is done once the list or the
    // size the box asks for is wanted. An editable box places its edit at the change.
    void changeEvent(QEvent *e) override
    {
        if (e->type() != QEvent::FontChange || isEditable() || HasList()) {
            QComboBox::changeEvent(e);
            return;
        }
        QWidget::changeEvent(e);
        fontUnseen_ = true;
    }
    void SeeFont()
    {
        if (!fontUnseen_)
            return;
        fontUnseen_ = false;
        QEvent change(QEvent::FontChange);
        QComboBox::changeEvent(&change);
    }

public:
    // Whether the drop-down list is made (Qt makes it on first use).
    bool HasList() const
    {
        for (const QObject *c : children())
            if (c->inherits("QComboBoxPrivateContainer"))
                return true;
        return false;
    }
    // The drop-down list, made if need be, with the watch on its input.
    QAbstractItemView *List()
    {
        SeeFont();
        QAbstractItemView *list = view();
        if (!watch_) {
            watch_ = new TListInputWatch(this, keyMoved);
            list->installEventFilter(watch_);
            list->viewport()->installEventFilter(watch_);
        }
        return list;
    }
    QSize sizeHint() const override
    {
        const_cast<TComboHost *>(this)->Settle();
        const_cast<TComboHost *>(this)->SeeFont();
        return QComboBox::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        const_cast<TComboHost *>(this)->Settle();
        const_cast<TComboHost *>(this)->SeeFont();
        return QComboBox::minimumSizeHint();
    }
    // Whatever Qt shows or measures has the edit its style gives it.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            Settle();
        return QComboBox::event(e);
    }
    void Settle()
    {
        if (Combo)
            Combo->SettleEdit();
    }
    void showPopup() override
    {
        keyMoved = false;
        if (Combo)
            Combo->DropDown();
        List();
        QComboBox::showPopup();
    }
    // Set while a key goes to the open list, cleared by the mouse over it, so a change
    // of the list's current item is known to come from the keyboard.
    bool keyMoved = false;
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (Combo)
            Combo->CloseUp();
    }

private:
    QObject *watch_ = nullptr;
    bool fontUnseen_ = false;
};

} // namespace

TComboBox::TComboBox(TComponent *AOwner) : TComboBox(AOwner, StdCtrls::csDropDown) {}

TComboBox::TComboBox(TComponent *AOwner, TComboBoxStyle InitialStyle)
    : TWinControl(AOwner, new TComboHost), items_(std::make_unique<TStringList>()),
      values_(std::make_unique<TStringList>())
{
    static_cast<TComboHost *>(host_)->Combo = this;
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
    COMBO->setInsertPolicy(QComboBox::NoInsert);
    COMBO->setMaxVisibleItems(dropDownCount_);
    items_->OnChange = [this](TObject *) { Refill(); };
    // Only a user's choice emits activated: the handlers run inside the application's
    // boundary, as a button press does.
    QObject::connect(COMBO, &QComboBox::activated, host_, [this](int) {
        Application().SafeCall([this] {
            Select();
            Change();
        });
    });
    auto *comboHost = static_cast<TComboHost *>(host_);
    QObject::connect(COMBO, &QComboBox::highlighted, host_, [this, comboHost](int Index) {
        if (!comboHost->keyMoved || !DroppedDown() || filling_)
            return;
        comboHost->keyMoved = false;
        ListSelChange(Index);
    });
    {
        TRestore<bool> making(constructing_, true);
        SetStyle(InitialStyle);
    }
    RecordDefaults();
}

TComboBox::~TComboBox()
{
    items_->OnChange = nullptr;
    // The widget outlives this part of the control: leaving its parent hides it, which
    // closes the list, and that must not call back into a combo box being destroyed.
    static_cast<TComboHost *>(host_)->Combo = nullptr;
}

void TComboBox::SetStyle(TComboBoxStyle Value)
{
    style_ = Value;
    if (OwnerDraws() && !standardDelegate_) {
        standardDelegate_ = COMBO->itemDelegate();
        COMBO->setItemDelegate(WidgetsImpl::OwnerDrawDelegate(
            COMBO, [this] { return OwnerDraws(); },
            [this](TCanvas &c, int i, const TRect &r, TOwnerDrawState s) { PaintItem(c, i, r, s); },
            [this](int i) { return MeasuredItemHeight(i); }));
    } else if (!OwnerDraws() && standardDelegate_) {
        // The standard look of the list comes back with the delegate the combo had.
        QAbstractItemDelegate *own = COMBO->itemDelegate();
        COMBO->setItemDelegate(standardDelegate_);
        standardDelegate_ = nullptr;
        delete own;
    }
    host_->update();
    // A combo box read from a form is made before its style is read: its edit is made
    // or dropped once the style it loads with is known (at load end, or when Qt first
    // needs the widget), not for each style it passes through.
    if (IsLoading() || constructing_) {
        editPending_ = COMBO->isEditable() != Editable();
        if (!Editable())
            pendingText_.reset();
        return;
    }
    editPending_ = true;
    SettleEdit();
}

bool TComboBox::EditWaits() const { return editPending_ && Editable() && !COMBO->isEditable(); }

void TComboBox::SettleEdit()
{
    if (!editPending_)
        return;
    editPending_ = false;
    bool editable = Editable();
    if (COMBO->isEditable() != editable) {
        int idx = COMBO->currentIndex();
        QLineEdit *dropped = editable ? nullptr : COMBO->lineEdit();
        COMBO->setEditable(editable);
        // Qt frees the edit a drop-down list no longer has later, from the event loop; its
        // focus proxy is the combo box, so freed then it takes the focus the combo box was
        // given meanwhile (a window opening with the list focused had no focus at all).
        delete dropped;
        COMBO->setCurrentIndex(idx);
        if (editable && pendingText_)
            COMBO->setEditText(QStr(*pendingText_));
    }
    pendingText_.reset();
    if (editable && COMBO->lineEdit()) {
        COMBO->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
        COMBO->lineEdit()->setPlaceholderText(QStr(textHint_));
        // One connection per line edit: a lambda cannot be a unique connection, so the old
        // one goes first (a change of style may keep the same line edit).
        QObject::disconnect(COMBO->lineEdit(), &QLineEdit::textEdited, host_, nullptr);
        QObject::connect(COMBO->lineEdit(), &QLineEdit::textEdited, host_, [this] { Change(); });
    }
}

void TComboBox::Refill()
{
    filling_ = true;
    const bool editWaits = EditWaits();
    QString text = pendingText_ ? QStr(*pendingText_) : COMBO->currentText();
    int idx = COMBO->currentIndex();
    // A list filled item by item (a page listing every style or font) would otherwise
    // rebuild the window's list at each item. What changes is settled below as after a
    // rebuild: the current item stays only when it still has the text shown.
    const std::size_t kept = ShownItemsKept(shown_, *items_, COMBO->count());
    if (kept == 0)
        COMBO->clear();
    for (int i = int(kept); i < items_->Count(); ++i)
        COMBO->addItem(QStr(items_->Get(i)));
    if (idx >= 0 && idx < COMBO->count() && COMBO->itemText(idx) == text)
        COMBO->setCurrentIndex(idx);
    else {
        COMBO->setCurrentIndex(-1);
        if (COMBO->isEditable())
            COMBO->setEditText(Editable() ? text : QString());
        else if (editWaits)
            pendingText_ = StdStr(text);
    }
    filling_ = false;
}

int TComboBox::ItemIndex() const
{
    if (editPending_ && COMBO->isEditable())
        const_cast<TComboBox *>(this)->SettleEdit();
    int i = COMBO->currentIndex();
    if (i >= 0 && COMBO->isEditable() && COMBO->currentText() != COMBO->itemText(i))
        return -1;
    if (i >= 0 && pendingText_ && QStr(*pendingText_) != COMBO->itemText(i))
        return -1;
    return i;
}

void TComboBox::SetItemIndex(int Value)
{
    if (Value < -1 || Value >= COMBO->count())
        Value = -1;
    COMBO->setCurrentIndex(Value);
    // the edit still to come shows the item chosen (none: no text)
    pendingText_.reset();
    if (Value < 0 && COMBO->isEditable())
        COMBO->setEditText(QString());
}

std::string TComboBox::GetText() const
{
    // An edit about to go may hold a text the list's choice does not.
    if (editPending_ && COMBO->isEditable())
        const_cast<TComboBox *>(this)->SettleEdit();
    if (pendingText_)
        return *pendingText_;
    return StdStr(COMBO->currentText());
}

void TComboBox::SetTextBuf(const std::string &Value)
{
    if (EditWaits()) {
        // A box read from a form gets its text before its style: the text waits for the
        // edit (made at load end, and never when the box loads as a list to choose
        // from); the item it names is chosen now, as the edit would.
        const int i = COMBO->findText(QStr(Value), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0)
            COMBO->setCurrentIndex(i);
        pendingText_ = Value;
        return;
    }
    SettleEdit();
    if (COMBO->isEditable()) {
        int i = COMBO->findText(QStr(Value), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0)
            COMBO->setCurrentIndex(i);
        COMBO->setEditText(QStr(Value));
    } else {
        // A drop-down list only shows its items: the text selects one or none.
        int i = COMBO->findText(QStr(Value), Qt::MatchFixedString);
        COMBO->setCurrentIndex(i);
    }
}

std::string TComboBox::Value() const
{
    int i = ItemIndex();
    if (i >= 0 && i < values_->Count())
        return values_->Get(i);
    return GetText();
}

void TComboBox::SetValue(const std::string &Value)
{
    for (int i = 0; i < values_->Count() && i < items_->Count(); ++i)
        if (values_->Get(i) == Value) {
            SetItemIndex(i);
            return;
        }
    SetItemIndex(-1);
}

void TComboBox::SetDropDownCount(int Value)
{
    dropDownCount_ = std::max(1, Value);
    COMBO->setMaxVisibleItems(dropDownCount_);
}

void TComboBox::SetMaxLength(int Value)
{
    maxLength_ = std::max(0, Value);
    if (COMBO->lineEdit())
        COMBO->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TComboBox::Change()
{
    if (OnChange && !filling_ && !IsLoading())
        OnChange(this);
}

void TComboBox::DropDown()
{
    if (OnDropDown && !IsLoading())
        OnDropDown(this);
}

void TComboBox::CloseUp()
{
    if (OnCloseUp && !IsLoading())
        OnCloseUp(this);
}

void TComboBox::ListSelChange(int Index)
{
    if (!AutoCloseUp || Index < 0 || Index >= COMBO->count())
        return;
    COMBO->setCurrentIndex(Index);
    Select();
    Change();
    // The user may have closed the list from a handler already.
    if (DroppedDown())
        COMBO->hidePopup();
}

bool TComboBox::DroppedDown() const
{
    return static_cast<const TComboHost *>(host_)->HasList() && COMBO->view()->isVisible();
}

void TComboBox::SetTextHint(const std::string &Value)
{
    textHint_ = Value;
    COMBO->setPlaceholderText(QStr(Value));
    if (COMBO->lineEdit())
        COMBO->lineEdit()->setPlaceholderText(QStr(Value));
}

void TComboBox::SetDroppedDown(bool Value)
{
    SettleEdit();
    if (Value == DroppedDown())
        return;
    if (Value)
        COMBO->showPopup();
    else
        COMBO->hidePopup();
}

int TComboBox::SelStart() const
{
    const_cast<TComboBox *>(this)->SettleEdit();
    const QLineEdit *e = COMBO->lineEdit();
    if (!e)
        return 0;
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int TComboBox::SelLength() const
{
    const_cast<TComboBox *>(this)->SettleEdit();
    const QLineEdit *e = COMBO->lineEdit();
    return e ? static_cast<int>(e->selectedText().size()) : 0;
}

void TComboBox::SetSel(int Start, int Length)
{
    SettleEdit();
    if (QLineEdit *e = COMBO->lineEdit()) {
        e->setCursorPosition(Start);
        if (Length > 0)
            e->setSelection(Start, Length);
    }
}

void TComboBox::SetBuiltInCompletion(bool Value)
{
    SettleEdit();
    if (Value) {
        if (COMBO->isEditable() && !COMBO->completer())
            COMBO->setCompleter(new QCompleter(COMBO->model(), COMBO));
    } else if (COMBO->isEditable())
        COMBO->setCompleter(nullptr);
}

void TComboBox::SetDroppedWidth(int Value)
{
    droppedWidth_ = Value;
    static_cast<TComboHost *>(host_)->List()->setMinimumWidth(std::max(0, Value));
}

void TComboBox::Select()
{
    if (OnSelect && !filling_ && !IsLoading())
        OnSelect(this);
}

void TComboBox::ApplyColorToHost() { SetBaseColor(host_, Color()); }

void TComboBox::SetParent(TWinControl *AParent)
{
    TWinControl::SetParent(AParent);
    if (!IsLoading())
        SettleEdit();
}

void TComboBox::Loaded()
{
    SettleEdit();
    TWinControl::Loaded();
}

// ============================================================ TListBox

#define LIST static_cast<QListWidget *>(host_)

TListBox::TListBox(TComponent *AOwner) : TWinControl(AOwner, new QListWidget), items_(std::make_unique<TStringList>())
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    items_->OnChange = [this](TObject *) { Refill(); };
    QObject::connect(LIST, &QListWidget::currentRowChanged, host_, [this](int) {
        if (!filling_)
            Click();
    });
    RecordDefaults();
}

TListBox::~TListBox() { items_->OnChange = nullptr; }

void TListBox::Refill()
{
    filling_ = true;
    int idx = LIST->currentRow();
    // As a combo box's list; a choice of several items is dropped by a rebuild, so that
    // list is rebuilt.
    const std::size_t kept = multiSelect_ ? 0 : ShownItemsKept(shown_, *items_, LIST->count());
    if (kept == 0)
        LIST->clear();
    for (int i = int(kept); i < items_->Count(); ++i)
        LIST->addItem(QStr(items_->Get(i)));
    LIST->setCurrentRow(idx < LIST->count() ? idx : -1);
    filling_ = false;
}

int TListBox::ItemIndex() const { return LIST->currentRow(); }

void TListBox::SetItemIndex(int Value)
{
    filling_ = true;
    if (Value < -1 || Value >= LIST->count())
        Value = -1;
    LIST->setCurrentRow(Value);
    if (Value < 0)
        LIST->clearSelection();
    filling_ = false;
}

void TListBox::SetMultiSelect(bool Value)
{
    multiSelect_ = Value;
    LIST->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int Index) const
{
    QListWidgetItem *i = LIST->item(Index);
    if (!i)
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return i->isSelected();
}

void TListBox::SetSelected(int Index, bool Value)
{
    QListWidgetItem *i = LIST->item(Index);
    if (!i)
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    filling_ = true;
    if (!multiSelect_ && Value)
        LIST->setCurrentRow(Index);
    i->setSelected(Value);
    filling_ = false;
}

int TListBox::SelCount() const { return multiSelect_ ? static_cast<int>(LIST->selectedItems().size()) : -1; }

int TListBox::ItemAtPos(TPoint Pos, bool Existing) const
{
    QListWidgetItem *i = LIST->itemAt(Pos.X, Pos.Y);
    if (i)
        return LIST->row(i);
    return Existing ? -1 : LIST->count();
}

void TListBox::ApplyColorToHost() { SetBaseColor(host_, Color()); }

// ============================================================ TCheckBox

namespace {

// A check box or radio button takes a click anywhere in its rectangle, as users of the
// program's dialogs expect; Qt's own buttons only take it on the box and the text, so a
// short caption in a wide control left most of it dead.
template <class Button>
class TWholeAreaButton : public Button {
protected:
    bool hitButton(const QPoint &Pos) const override { return this->rect().contains(Pos); }
};

} // namespace

#define CHECK static_cast<QCheckBox *>(host_)

TCheckBox::TCheckBox(TComponent *AOwner) : TWinControl(AOwner, new TWholeAreaButton<QCheckBox>)
{
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
    QObject::connect(CHECK, &QCheckBox::stateChanged, host_, [this](int) {
        if (!IsLoading())
            Click();
    });
    RecordDefaults();
}

TCheckBoxState TCheckBox::State() const
{
    switch (CHECK->checkState()) {
    case Qt::Checked: return StdCtrls::cbChecked;
    case Qt::PartiallyChecked: return StdCtrls::cbGrayed;
    default: return StdCtrls::cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState Value)
{
    if (Value == StdCtrls::cbGrayed)
        CHECK->setTristate(true);
    CHECK->setCheckState(Value == StdCtrls::cbChecked ? Qt::Checked : Value == StdCtrls::cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCheckBox::SetAllowGrayed(bool Value)
{
    allowGrayed_ = Value;
    CHECK->setTristate(Value);
}

void TCheckBox::SetTextBuf(const std::string &Value)
{
    text_ = Value;
    SetButtonText(CHECK, Value);
}

bool TCheckBox::CMDialogChar(char Key)
{
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return false;
    SetFocus();
    // The accelerator toggles as a click does.
    if (allowGrayed_)
        SetState(State() == StdCtrls::cbUnchecked ? StdCtrls::cbChecked : State() == StdCtrls::cbChecked ? StdCtrls::cbGrayed : StdCtrls::cbUnchecked);
    else
        SetChecked(!Checked());
    return true;
}

// ============================================================ TRadioButton

#define RADIO static_cast<QRadioButton *>(host_)

TRadioButton::TRadioButton(TComponent *AOwner) : TWinControl(AOwner, new TWholeAreaButton<QRadioButton>)
{
    SetBounds(0, 0, 113, 17);
    QObject::connect(RADIO, &QRadioButton::toggled, host_, [this](bool on) {
        if (on && !IsLoading())
            Click();
    });
    RecordDefaults();
}

bool TRadioButton::Checked() const { return RADIO->isChecked(); }

void TRadioButton::SetChecked(bool Value)
{
    if (Value == Checked())
        return;
    if (!Value) {
        // Qt keeps one button of a group on; unchecking goes around the group.
        RADIO->setAutoExclusive(false);
        RADIO->setChecked(false);
        RADIO->setAutoExclusive(true);
        return;
    }
    RADIO->setChecked(true);
}

void TRadioButton::SetTextBuf(const std::string &Value)
{
    text_ = Value;
    SetButtonText(RADIO, Value);
}

bool TRadioButton::CMDialogChar(char Key)
{
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return false;
    SetFocus();
    SetChecked(true);
    return true;
}

// ============================================================ TButton

#define PUSH static_cast<QPushButton *>(host_)

namespace {
// The push button's widget; a button that paints over its face gets it drawn first.
class TButtonHost : public QPushButton {
public:
    TButton *Button = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // The face is drawn as far as the paint exposes it, never at the size of a button of
        // any size.
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.rect = WidgetsImpl::StyleFace(this, e->rect());
        if (!WidgetsImpl::PaintsOver(Button)) {
            QPainter p(this);
            style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
            return;
        }
        WidgetsImpl::PaintFaceAndOver(Button, this, e->rect(),
                                      [this, &opt](QPainter &p) { style()->drawControl(QStyle::CE_PushButton, &opt, &p, this); });
    }
};
} // namespace

TButton::TButton(TComponent *AOwner) : TButton(AOwner, new TButtonHost) {}

TButton::TButton(TComponent *AOwner, QWidget *AHost) : TWinControl(AOwner, AHost)
{
    Init();
    RecordDefaults();
}

void TButton::Init()
{
    if (auto *h = dynamic_cast<TButtonHost *>(host_))
        h->Button = this;
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    PUSH->setAutoDefault(false);
    // Only a press (mouse, key, shortcut) emits clicked: its handler's exception stays
    // in the application's boundary instead of unwinding through Qt. Click() called
    // directly still throws to its caller.
    QObject::connect(PUSH, &QPushButton::clicked, host_, [this] { Application().SafeCall([this] { Click(); }); });
}

void TButton::SetDefault(bool Value)
{
    default_ = Value;
    PUSH->setDefault(Value);
}

void TButton::SetTextBuf(const std::string &Value)
{
    text_ = Value;
    SetButtonText(PUSH, Value);
}

void TButton::Click()
{
    if (TCustomForm *f = ParentForm())
        f->SetModalResult(modalResult_);
    TWinControl::Click();
}

bool TButton::CMDialogChar(char Key)
{
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return false;
    Click();
    return true;
}

bool TButton::CMDialogKey(std::uint16_t Key, TShiftState Shift)
{
    if (!CanFocus() || Shift.Contains(Controls::ssAlt) || Shift.Contains(Controls::ssCtrl))
        return false;
    bool active = false;
    if (Key == VK::RETURN) {
        // The focused button takes Enter; otherwise the default one, unless another
        // button has the focus.
        auto *top = dynamic_cast<TWinControl *>(TopLevel());
        TWinControl *focused = top ? top->ActiveControl() : nullptr;
        active = Focused() || (default_ && !dynamic_cast<TButton *>(focused));
    } else if (Key == VK::ESCAPE)
        active = cancel_;
    if (!active)
        return false;
    Click();
    return true;
}

bool TButton::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    // Enter on a focused button goes the dialog-key way, which clicks it.
    return TWinControl::WantsKey(Key, Shift);
}

// ============================================================ TLabel

TLabel::TLabel(TComponent *AOwner) : TGraphicControl(AOwner)
{
    controlStyle_.Include(Controls::csReplicatable);
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
    RecordDefaults();
}

void TLabel::SetAlignment(TAlignment Value)
{
    if (alignment_ != Value) {
        alignment_ = Value;
        Invalidate();
    }
}

void TLabel::SetLayout(TTextLayout Value)
{
    if (layout_ != Value) {
        layout_ = Value;
        Invalidate();
    }
}

void TLabel::SetWordWrap(bool Value)
{
    if (wordWrap_ != Value) {
        wordWrap_ = Value;
        AdjustSize();
        Invalidate();
    }
}

void TLabel::SetShowAccelChar(bool Value)
{
    if (showAccelChar_ != Value) {
        showAccelChar_ = Value;
        AdjustSize();
        Invalidate();
    }
}

void TLabel::SetTransparent(bool Value)
{
    if (transparent_ != Value) {
        transparent_ = Value;
        Invalidate();
    }
}

void TLabel::SetFocusControl(TWinControl *Value)
{
    if (focusControl_)
        focusControl_->RemoveFreeNotification(this);
    focusControl_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TLabel::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == focusControl_)
        focusControl_ = nullptr;
}

std::string TLabel::ShownText() const
{
    std::string t = Caption();
    return showAccelChar_ ? StripAccelerator(t) : t;
}

unsigned TLabel::TextFlags() const
{
    // The caption is drawn with its "&": the letter after it is underlined, as on a button,
    // so the user sees the Alt+letter that takes him to the labelled control.
    unsigned f = GDI::DT_EXPANDTABS | (showAccelChar_ ? 0u : GDI::DT_NOPREFIX);
    if (wordWrap_)
        f |= GDI::DT_WORDBREAK;
    if (alignment_ == Controls::taCenter)
        f |= GDI::DT_CENTER;
    else if (alignment_ == Controls::taRightJustify)
        f |= GDI::DT_RIGHT;
    return f;
}

namespace {
// Every attribute of a font a label's text is drawn in but its colour.
struct TLabelFont {
    std::string name;
    int height = 0, ppi = 0, orientation = 0, charset = 0;
    unsigned style = 0;
    int pitch = 0, quality = 0;
    explicit TLabelFont(const TFont &f)
        : name(f.Name()), height(f.Height()), ppi(f.PixelsPerInch()), orientation(f.Orientation()),
          charset(f.Charset()), style(f.Style().toInt()), pitch(int(f.Pitch())), quality(int(f.Quality()))
    {
    }
    auto operator<=>(const TLabelFont &) const = default;
};

// What an auto-sized label's measure depends on: its caption, the flags it is drawn with,
// the width it wraps in, every attribute of its font, and the fonts the program has.
struct TLabelMeasure {
    std::string caption;
    unsigned flags = 0;
    int wrapWidth = 0;
    TLabelFont font;
    unsigned fonts = 0;
    auto operator<=>(const TLabelMeasure &) const = default;
};

// Pages show the same captions in the same fonts again and again, and a label is measured
// again at each change of its parent's font: each measure is taken once. A font the
// program adds or removes may change any text's measure, so that starts afresh; so does a
// new application (another screen).
std::map<TLabelMeasure, std::pair<int, int>> &LabelMeasures()
{
    static std::map<TLabelMeasure, std::pair<int, int>> measures;
    return measures;
}

unsigned FontsGeneration()
{
    static unsigned generation = 0;
    static QPointer<QGuiApplication> watched;
    if (qGuiApp && watched.data() != qGuiApp) {
        watched = qGuiApp;
        ++generation;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { ++generation; });
    }
    return generation;
}
} // namespace

bool TLabel::CanAutoSize(int &NewWidth, int &NewHeight)
{
    std::string t = Caption();
    if (t.empty())
        t = " ";
    const TFont &f = Font();
    TLabelMeasure key{t, TextFlags(), wordWrap_ ? Width() : 0, TLabelFont(f), FontsGeneration()};
    auto &table = LabelMeasures();
    std::pair<int, int> measured;
    if (const auto known = table.find(key); known != table.end())
        measured = known->second;
    else {
        TCanvas &c = Canvas();
        c.Font().Assign(f);
        TRect r = Rect(0, 0, key.wrapWidth, 0);
        c.DrawText(t, r, key.flags | GDI::DT_CALCRECT);
        measured = {wordWrap_ ? r.Width() : std::max(r.Width(), LaidOutTextWidth(ShownText())), r.Height()};
        // Captions that change without end (a running count) must not fill the memory.
        if (table.size() >= 4096)
            table.clear();
        table.emplace(std::move(key), measured);
    }
    if (!wordWrap_)
        NewWidth = measured.first;
    NewHeight = measured.second;
    return true;
}

int TLabel::LaidOutTextWidth(const std::string &Text) const
{
    const QFontMetricsF metrics(WidgetsImpl::ToQFont(Font()));
    double widest = 0;
    std::size_t start = 0;
    while (start <= Text.size()) {
        std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = Text.size();
        widest = std::max(widest, metrics.horizontalAdvance(QStr(Text.substr(start, end - start))));
        start = end + 1;
    }
    return static_cast<int>(std::ceil(widest - 1e-9));
}

namespace {
// Everything that decides the pixels of a label's face: the buffer it is drawn in (of one
// colour before the caption, the label's own or what shows through), the caption, how it is
// laid out, every attribute of the font it is drawn in, and the fonts the program has.
struct TLabelFace {
    int bufferWidth = 0, bufferHeight = 0;
    QRgb back = 0, textColor = 0;
    std::string caption;
    unsigned flags = 0;
    int layout = 0, width = 0, height = 0;
    TLabelFont font;
    unsigned fonts = 0;
    auto operator<=>(const TLabelFace &) const = default;
};

// A dialog's pages show the same captions in the same places again and again (a page of a
// kind for each of several objects): each face is drawn once and copied after that.
std::map<TLabelFace, QImage> &LabelFaces()
{
    static std::map<TLabelFace, QImage> faces;
    return faces;
}

// The picture a canvas draws on, when it draws on one of 32 bits.
QImage *ImageUnder(QPainter &P)
{
    QPaintDevice *device = P.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    return image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32 ||
                   image->format() == QImage::Format_ARGB32_Premultiplied
               ? image
               : nullptr;
}
} // namespace

void StdCtrls::ForgetLabelFaces() { LabelFaces().clear(); }

void TLabel::Paint()
{
    TCanvas &c = Canvas();
    TRect r = Rect(0, 0, Width(), Height());
    if (!transparent_) {
        c.Brush().SetColor(Color());
        c.FillRect(r);
    }
    c.Brush().SetStyle(Graphics::bsClear);
    c.Font().Assign(Font());
    if (!Enabled())
        c.Font().SetColor(clGrayText);
    const std::string t = Caption();
    // The buffer holds one colour whole: the label's own, or the one the paint filled it with.
    const TSize buffer = c.DeviceSize();
    const TFont &f = c.Font();
    TLabelFace face{buffer.cx,
                    buffer.cy,
                    buffer.cx > 0 && buffer.cy > 0 ? GraphicsImpl::ToQRgb(c.Pixels(0, 0)) : 0,
                    GraphicsImpl::ToQRgb(f.Color()),
                    t,
                    TextFlags(),
                    int(layout_),
                    Width(),
                    Height(),
                    TLabelFont(f),
                    FontsGeneration()};
    auto &faces = LabelFaces();
    if (const auto kept = faces.find(face); kept != faces.end()) {
        GraphicsImpl::PaintOn(c, true, [&](QPainter &P) {
            P.setCompositionMode(QPainter::CompositionMode_Source);
            P.drawImage(0, 0, kept->second);
        });
        c.Brush().SetStyle(Graphics::bsSolid);
        return;
    }
    DrawCaption(c, t);
    QImage drawn;
    GraphicsImpl::PaintOn(c, true, [&](QPainter &P) {
        if (const QImage *image = ImageUnder(P); image && image->size() == QSize(buffer.cx, buffer.cy))
            drawn = image->copy();
    });
    if (drawn.isNull())
        return;
    // Captions that change without end (a running count) must not fill the memory.
    if (faces.size() >= 1024)
        faces.clear();
    faces.emplace(std::move(face), std::move(drawn));
}

void TLabel::DrawCaption(TCanvas &c, const std::string &t)
{
    TRect r = Rect(0, 0, Width(), Height());
    if (layout_ != Controls::tlTop) {
        TRect m = Rect(0, 0, Width(), 0);
        int h = c.DrawText(t.empty() ? " " : t, m, TextFlags() | GDI::DT_CALCRECT);
        r.Top = layout_ == Controls::tlCenter ? (Height() - h) / 2 : Height() - h;
    }
    c.DrawText(t, r, TextFlags());
    c.Brush().SetStyle(Graphics::bsSolid);
}

bool TLabel::CMDialogChar(char Key)
{
    if (!showAccelChar_ || !focusControl_ || !IsAccel(Key, Caption()) || !focusControl_->CanFocus())
        return false;
    focusControl_->SetFocus();
    return true;
}

// ============================================================ TGroupBox

TGroupBox::TGroupBox(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 185, 105);
    RecordDefaults();
}

int StdCtrls::FontTextHeight(const TFont &Font)
{
    // Asked at every layout pass and paint of every group box, of a few fonts in all: a
    // font's height is measured once.
    using TFontKey = std::tuple<std::string, int, int, int, int, int, int>;
    thread_local std::map<TFontKey, int> measured;
    const TFontKey key{Font.Name(), Font.Height(), Font.PixelsPerInch(), int(Font.Style().toInt()), int(Font.Pitch()),
                       Font.Orientation(), int(Font.Quality())};
    const auto known = measured.find(key);
    if (known != measured.end())
        return known->second;
    TBitmap probe(1, 1);
    probe.Canvas().Font().Assign(Font);
    const int h = probe.Canvas().TextHeight("0");
    measured.emplace(key, h);
    return h;
}

int TGroupBox::CaptionHeight() const { return StdCtrls::FontTextHeight(Font()); }

void TGroupBox::AdjustClientRect(TRect &Rect) const
{
    // Room for the caption on top and the etched frame all round.
    Rect.Top += CaptionHeight();
    Rect.Left += 2;
    Rect.Top += 2;
    Rect.Right -= 2;
    Rect.Bottom -= 2;
}

void TGroupBox::Paint()
{
    TCanvas &c = Canvas();
    int h = CaptionHeight();
    TRect r = Rect(0, h / 2 - 1, Width(), Height());
    c.Brush().SetStyle(Graphics::bsClear);
    c.Pen().SetColor(clBtnHighlight);
    c.Rectangle(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
    c.Pen().SetColor(clBtnShadow);
    c.Rectangle(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
    std::string t = StripAccelerator(Caption());
    if (!t.empty()) {
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(Color());
        c.Font().Assign(Font());
        if (!Enabled())
            c.Font().SetColor(clGrayText);
        TRect tr = Rect(8, 0, 8 + c.TextWidth(t) + 2, h);
        c.FillRect(tr);
        c.Brush().SetStyle(Graphics::bsClear);
        c.TextOut(9, 0, t);
    }
    c.Brush().SetStyle(Graphics::bsSolid);
    TCustomControl::Paint();
}

// ============================================================ TScrollBar

#define SCROLL static_cast<QScrollBar *>(host_)

namespace {
// Qt's scroll bar inverts its key controls so that Up and Page Up move towards the top;
// on a horizontal bar that also turns Left and Right round. Left steps towards the
// minimum and Right towards the maximum, as on every other horizontal bar.
class THostScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if (orientation() == Qt::Horizontal && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            const bool towardsMax = (key == Qt::Key_Right) != isRightToLeft();
            triggerAction(towardsMax ? SliderSingleStepAdd : SliderSingleStepSub);
            event->accept();
            return;
        }
        QScrollBar::keyPressEvent(event);
    }
};
} // namespace

TScrollBar::TScrollBar(TComponent *AOwner) : TWinControl(AOwner, new THostScrollBar(Qt::Horizontal))
{
    SetTabStop(true);
    SetBounds(0, 0, 121, 17);
    SCROLL->setRange(0, 100);
    QObject::connect(SCROLL, &QScrollBar::valueChanged, host_, [this](int) { Change(); });
    RecordDefaults();
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
    if (kind_ == Value)
        return;
    kind_ = Value;
    SCROLL->setOrientation(Value == StdCtrls::sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    SetBounds(Left(), Top(), Height(), Width());
}

int TScrollBar::Min() const { return SCROLL->minimum(); }
int TScrollBar::Max() const { return SCROLL->maximum(); }
int TScrollBar::Position() const { return SCROLL->value(); }

void TScrollBar::SetParams(int APosition, int AMin, int AMax)
{
    if (AMax < AMin)
        throw EInvalidOperation("Scroll bar property out of range");
    SCROLL->setRange(AMin, AMax);
    SCROLL->setValue(std::clamp(APosition, AMin, AMax));
}

int TScrollBar::SmallChange() const { return SCROLL->singleStep(); }
void TScrollBar::SetSmallChange(int Value) { SCROLL->setSingleStep(Value); }
int TScrollBar::LargeChange() const { return SCROLL->pageStep(); }
void TScrollBar::SetLargeChange(int Value) { SCROLL->setPageStep(Value); }
int TScrollBar::PageSize() const { return SCROLL->pageStep(); }
void TScrollBar::SetPageSize(int Value) { SCROLL->setPageStep(std::max(1, Value)); }

void TScrollBar::Change()
{
    if (OnChange && !IsLoading())
        OnChange(this);
}

// ============================================================ stream rules

std::optional<bool> TMemo::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "Text"))
        return false;
    return TWinControl::PropStored(name);
}

std::optional<bool> TCheckBox::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "State"))
        return false;
    return TWinControl::PropStored(name);
}
