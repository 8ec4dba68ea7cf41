/*
 * Connects four editor forms to the price series they edit. Each constructor loads its form
 * description and, if that worked, hooks FormShow to OnShow. FormShow takes the series from the
 * form's tag, fills the controls with showing_ off and then turns it on; from then on the change
 * handlers write to the series. Pens and some colours are linked to the series directly and need
 * no handler here. The base form keeps the two symbol pages, which are made on first show and
 * reused later.
 */
#include "chart/series/TeePriceSeriesEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeVolEd.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

// ---- common

TPriceSeriesForm::TPriceSeriesForm(TComponent *AOwner) : TForm(AOwner) { TeePriceSeriesEdit::Register(); }

// Deletes the pages still there; those that went earlier have been set to null by Notification.
// The loop works on a copy of each pointer, so an entry cleared during the delete does no harm.
TPriceSeriesForm::~TPriceSeriesForm()
{
    for (TSeriesPointerEditor *p : pages_)
        delete p;
}

void TPriceSeriesForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // Clearing the entry keeps the destructor from deleting the page a second time, and lets the
    // next show create a new one.
    for (TSeriesPointerEditor *&p : pages_)
        if (AComponent == p)
            p = nullptr;
}

void TPriceSeriesForm::AddSymbolPages(TSeriesPointer *First, const std::string &FirstCaption, TSeriesPointer *Second,
                                      const std::string &SecondCaption)
{
    const std::pair<TSeriesPointer *, std::string> symbols[] = {{First, FirstCaption}, {Second, SecondCaption}};
    // An entry already filled is skipped, so showing the form again adds no second page. Without a
    // parent there is no series editor to add to, and the entry stays null until a later show.
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (!pages_[i] && Parent()) {
            pages_[i] = TeePoEdi::AddPointerEditorPage(this, symbols[i].first, symbols[i].second);
            if (pages_[i])
                pages_[i]->FreeNotification(this);
        }
}

namespace {
// Reads a form description into the form; false for the reader's scratch copy.
bool LoadForm(TForm *Form, const char *Resource, const char *Probe)
{
    // Probe names a control from the description. If it is not found after reading, the callers
    // leave OnShow unset, so FormShow never looks for controls that do not exist.
    Classes::ReadComponentResource(Form, Resource);
    if (!Form->FindComponent(Probe))
        return false;
    Form->SetAlign(Controls::alClient);
    return true;
}
} // namespace

// ---- point and figure

TPointFigureEditor::TPointFigureEditor(TComponent *AOwner) : TPriceSeriesForm(AOwner)
{
    if (LoadForm(this, "TeePointFigureEdit.vfm", "EBoxSize"))
        OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// The names given to Control must match the form description in both name and type, as the results
// are used without a null test. If the tag holds no point and figure series, series_ is null and
// the handlers do nothing.
void TPointFigureEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TPointFigureSeries *>(TagObject());
    if (!series_)
        return;
    // Filling an edit can raise its change event. With showing_ off the handlers ignore it, and
    // the series is not written with its own values.
    showing_ = false;
    Control<TEdit>("EBoxSize")->SetText(SysUtils::FloatToStr(series_->BoxSize()));
    Control<TEdit>("EReversal")->SetText(SysUtils::FloatToStr(series_->ReversalAmount()));
    AddSymbolPages(series_->UpSymbol(), TeeProTexts::Text(120), series_->DownSymbol(), TeeProTexts::Text(121));
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TPointFigureEditor::EBoxSizeChange(TObject *)
{
    // The present box size is the fallback, so text that gives no number, such as a half-typed
    // one, leaves the series as it is.
    if (showing_ && series_)
        series_->SetBoxSize(TeeVolEd::FloatOr(Control<TEdit>("EBoxSize")->Text(), series_->BoxSize()));
}

void TPointFigureEditor::EReversalChange(TObject *)
{
    if (showing_ && series_)
        series_->SetReversalAmount(
            TeeVolEd::FloatOr(Control<TEdit>("EReversal")->Text(), series_->ReversalAmount()));
}

// ---- Renko

TRenkoSeriesEditor::TRenkoSeriesEditor(TComponent *AOwner) : TPriceSeriesForm(AOwner)
{
    if (LoadForm(this, "TeeRenkoEdit.vfm", "EBoxSize"))
        OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// The two colours and the pen are linked to the series here. The check box, the box size and the
// transparency are only copied in, so each has a handler to write it back.
void TRenkoSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TRenkoSeries *>(TagObject());
    if (!series_)
        return;
    showing_ = false;
    Control<TCheckBox>("CBDraw3D")->SetChecked(series_->Draw3D());
    Control<TButtonColor>("BUp")->LinkProperty(series_, "UpSwingColor");
    Control<TButtonColor>("BDown")->LinkProperty(series_, "DownSwingColor");
    Control<TButtonPen>("BPen")->LinkPen(&series_->Pen);
    Control<TEdit>("EBoxSize")->SetText(SysUtils::FloatToStr(series_->BoxSize()));
    Control<TUpDown>("UDTransp")->SetPosition(series_->Transparency());
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TRenkoSeriesEditor::CBDraw3DClick(TObject *)
{
    if (showing_ && series_)
        series_->SetDraw3D(Control<TCheckBox>("CBDraw3D")->Checked());
}

void TRenkoSeriesEditor::BBrushClick(TObject *)
{
    // Asks for the series but not for showing_, as filling the form does not click buttons.
    if (series_)
        TeeBrushDlg::EditBrush(this, &series_->Brush);
}

void TRenkoSeriesEditor::EBoxSizeChange(TObject *)
{
    if (showing_ && series_)
        series_->SetBoxSize(TeeVolEd::FloatOr(Control<TEdit>("EBoxSize")->Text(), series_->BoxSize()));
}

void TRenkoSeriesEditor::ETranspChange(TObject *)
{
    // The value comes from the up-down control, the same one FormShow sets, and not from the text
    // of an edit.
    if (showing_ && series_)
        series_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

// ---- Kagi

TKagiSeriesEditor::TKagiSeriesEditor(TComponent *AOwner) : TPriceSeriesForm(AOwner)
{
    // TabBuy serves as the probe because FormShow later places a symbol editor in it. A form
    // without it returns before the page control is touched.
    if (!LoadForm(this, "TeeKagiEdit.vfm", "TabBuy"))
        return;
    Control<TPageControl>("PageControl1")->SetActivePageIndex(0);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TKagiSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TKagiSeries *>(TagObject());
    if (!series_)
        return;
    showing_ = false;
    Control<TButtonPen>("BUp")->LinkPen(series_->UpSwing());
    Control<TButtonPen>("BDown")->LinkPen(series_->DownSwing());
    // the symbols' editors fill their own tabs of this form
    const std::pair<TSeriesPointer *, const char *> symbols[] = {{series_->BuySymbol(), "TabBuy"},
                                                                 {series_->SellSymbol(), "TabSell"}};
    // The symbol editors sit inside this form, so unlike AddSymbolPages this needs no parent.
    // Entry 0 is the buy symbol and entry 1 the sell symbol; each is created once and kept for
    // later shows.
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (!pages_[i]) {
            auto *tab = Control<TWinControl>(symbols[i].second);
            pages_[i] = new TSeriesPointerEditor(this);
            pages_[i]->SetName("");
            // The form has to hear of a page going away, so that Notification can clear the entry
            // before the destructor reads it.
            pages_[i]->FreeNotification(this);
            TeePenDlg::EmbedFormWithTag(*pages_[i], *tab, symbols[i].first);
            pages_[i]->SetAlign(Controls::alClient);
        }
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

// ---- high-low line

THighLowLineEditor::THighLowLineEditor(TComponent *AOwner) : TPriceSeriesForm(AOwner)
{
    if (LoadForm(this, "TeeHighLowLineEdit.vfm", "CBColorEach"))
        OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void THighLowLineEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<THighLowLineSeries *>(TagObject());
    if (!series_)
        return;
    showing_ = false;
    Control<TButtonPen>("BPen")->LinkPen(&series_->Pen);
    Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
    auto *color = Control<TButtonColor>("BColor");
    TeePenDlg::LinkSeriesColor(*color, series_);
    // One series colour has no use while each point has its own, so the button is enabled only
    // when colour each is off. CBColorEachClick keeps to the same rule.
    color->SetEnabled(!series_->ColorEachPoint());
    AddSymbolPages(series_->HighPointer(), TeeProTexts::Text(51), series_->LowPointer(), TeeProTexts::Text(52));
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void THighLowLineEditor::CBColorEachClick(TObject *)
{
    if (!showing_ || !series_)
        return;
    series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    // The state is read back from the series rather than from the check box, so the button follows
    // what the series actually holds.
    Control("BColor")->SetEnabled(!series_->ColorEachPoint());
}

namespace TeePriceSeriesEdit {

// The base form's constructor calls this, so the classes are registered before a derived
// constructor reads its form description. The static initialiser makes every later call do
// nothing.
void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        TeePoEdi::Register();
        Classes::RegisterClass<TPointFigureEditor>();
        Classes::RegisterClass<TRenkoSeriesEditor>();
        Classes::RegisterClass<TKagiSeriesEditor>();
        Classes::RegisterClass<THighLowLineEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeePriceSeriesEdit
