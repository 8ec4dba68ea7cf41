/*
 * Provides the forms that edit chart tools tied to a series or an axis, and the functions that
 * fill series combos. The two base forms read a resource in Load, take the tool from TagObject
 * when shown, fill their combo and then call FillControls for what a derived form adds. Handlers
 * that test showing_ ignore changes made during that filling and otherwise write straight into the
 * tool. Each filled series combo also gets a listener that removes a series from the list when it
 * is freed.
 */
#include "chart/tools/TeeToolSeriesEdit.h"

#include "chart/editor/TeeDraw3D.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "chart/tools/TeeTools.h"
#include "platform/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <vector>

namespace TeeToolSeriesEdit {

void Register()
{
    // Runs once however many editors are made. Both Load methods call Register before they read a
    // form, as the form's classes must be known by then.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TSeriesToolEditor>();
        Classes::RegisterClass<TAxisToolEditor>();
        Classes::RegisterClass<TAxisScrollEditor>();
        Classes::RegisterClass<TColorLineToolEditor>();
        Classes::RegisterClass<TDragMarksToolEditor>();
        Classes::RegisterClass<TNearestToolEdit>();
        Classes::RegisterClass<TCursorToolEditor>();
        Classes::RegisterClass<TDrawLineEdit>();
        Classes::RegisterClass<TMarksTipToolEdit>();
        Classes::RegisterClass<TSeriesAnimToolEditor>();
        Classes::RegisterClass<TAxisArrowToolEditor>();
        Classes::RegisterClass<TRotateToolEditor>();
        Classes::RegisterClass<TColorBandToolEditor>();
        Classes::RegisterClass<TDraw3D>();
        Classes::RegisterClass<TGridBandToolEdit>();
        Classes::RegisterClass<TChartImageToolEditor>();
        return true;
    }();
    (void)done;
}

namespace {

// Told when a series a chooser lists is freed (deleted, or changed to another kind, by the
// chart editor or a program while the editor shows): its item goes, so that no pick hands
// the tool a freed series. A chosen item that goes leaves the first item ("(none)") chosen,
// as the tool is left without the series too.
class TListedSeriesLink final : public TComponent {
public:
    explicit TListedSeriesLink(TComboBox &Combo) : TComponent(&Combo), combo_(Combo) {}
    // Takes the link off the series' notification lists, so that none of them notifies a link that
    // is gone.
    ~TListedSeriesLink() override { Forget(); }
    // Listens to the series the chooser lists now, and to no others.
    void Listen()
    {
        // Dropping the old set first keeps series that are no longer listed from notifying the
        // link. Items with no object, such as the first entry of FillSeriesList, are passed over.
        Forget();
        const TStringList &items = combo_.Items();
        for (int i = 0; i < items.Count(); ++i)
            if (auto *c = dynamic_cast<TComponent *>(items.GetObject(i))) {
                c->FreeNotification(this);
                held_.push_back(c);
            }
    }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation != TOperation::opRemove)
            return;
        const auto at = std::find(held_.begin(), held_.end(), AComponent);
        if (at == held_.end())
            return;
        // Taken out first, so that a later Forget does not call a component that is gone.
        held_.erase(at);
        if (combo_.IsDestroying())
            return;
        TStringList &items = combo_.Items();
        const int row = items.IndexOfObject(AComponent);
        if (row < 0)
            return;
        // Read before the row goes, as deleting it can change the chosen index.
        const bool chosen = combo_.ItemIndex() == row;
        items.Delete(row);
        // A row 0 without an object is the entry for no series that FillSeriesList puts there, and
        // it becomes the choice. A list from FillSeriesCombo has a series at row 0, so there
        // nothing is chosen.
        if (chosen)
            combo_.SetItemIndex(items.Count() > 0 && !items.GetObject(0) ? 0 : -1);
    }

private:
    void Forget()
    {
        for (TComponent *c : held_)
            c->RemoveFreeNotification(this);
        held_.clear();
    }
    TComboBox &combo_;
    std::vector<TComponent *> held_;
};

void ListenToListedSeries(TComboBox &Combo)
{
    // A combo keeps one link however often it is refilled; the combo owns the link and frees it.
    for (int i = 0; i < Combo.ComponentCount(); ++i)
        if (auto *link = dynamic_cast<TListedSeriesLink *>(Combo.Components(i))) {
            link->Listen();
            return;
        }
    (new TListedSeriesLink(Combo))->Listen();
}

} // namespace

void FillSeriesList(TComboBox &Combo, TCustomAxisPanel *Chart, TChartSeries *Selected, const std::string &FirstItem)
{
    TStringList &items = Combo.Items();
    items.Clear();
    if (Chart)
        Chart->SeriesList().ListInStrings(&items, true);
    // Decided before the first item goes in, so a list with no series shows that item in a
    // disabled combo.
    Combo.SetEnabled(items.Count() > 0);
    items.InsertObject(0, FirstItem, nullptr);
    // With series A and B the rows are the first item, A and B, so B gives 2. A selected series
    // that is not listed falls back to row 0.
    const int at = Selected ? items.IndexOfObject(Selected) : 0;
    Combo.SetItemIndex(at < 0 ? 0 : at);
    ListenToListedSeries(Combo);
}

// Lists just the series, with no entry for none, so row 0 is a real series. A Selected that is
// null or was not accepted leaves no row chosen. Accepts is asked only about series that are shown
// in the editor.
void FillSeriesCombo(TComboBox &Combo, TCustomAxisPanel *Chart, const std::function<bool(TChartSeries *)> &Accepts,
                     TChartSeries *Selected)
{
    TStringList &items = Combo.Items();
    items.Clear();
    if (Chart)
        for (int i = 0; i < Chart->SeriesCount(); ++i)
            if (TChartSeries *s = Chart->SeriesAt(i); s->ShowInEditor && Accepts(s))
                items.AddObject(s->TitleOrName(), s);
    Combo.SetEnabled(items.Count() > 0);
    Combo.SetItemIndex(Selected ? items.IndexOfObject(Selected) : -1);
    ListenToListedSeries(Combo);
}

} // namespace TeeToolSeriesEdit

// ---------------------------------------------------------------- series tools

TSeriesToolEditor::TSeriesToolEditor(TComponent *AOwner) : TForm(AOwner)
{
    Load("TeeToolSeriesEdit.vfm");
}

// For derived editors: it reads no form, so the derived constructor has to call Load with its own
// resource. Until then the form has no controls and no OnShow handler.
TSeriesToolEditor::TSeriesToolEditor(TComponent *AOwner, std::nullptr_t) : TForm(AOwner) {}

// Called by the class that is being made, as the reader checks the stream's class
// against the instance's.
void TSeriesToolEditor::Load(const char *Resource)
{
    TeeToolSeriesEdit::Register();
    Classes::ReadComponentResource(this, Resource);
    if (!Control("CBSeries"))
        return; // the reader's scratch copy
    loaded_ = true;
    // A paged editor opens on its first page.
    if (auto *pages = Control<TPageControl>("PageControl1"); pages && pages->ActivePageIndex() < 0)
        pages->SetActivePageIndex(0);
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *) { FormShow(); };
}

void TSeriesToolEditor::FormShow()
{
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TTeeCustomToolSeries *>(TagObject()));
    if (!tool_)
        return;
    // Filling the combo and the controls can raise their change events; handlers that test
    // showing_ then leave the tool alone.
    showing_ = false;
    TeeToolSeriesEdit::FillSeriesList(*Control<TComboBox>("CBSeries"), tool_->ParentChart(), tool_->Series(),
                                      FirstSeriesItem());
    FillControls();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TSeriesToolEditor::CBSeriesChange(TObject *)
{
    if (!showing_ || !tool_)
        return;
    auto *combo = Control<TComboBox>("CBSeries");
    const int item = combo->ItemIndex();
    // Row 0 is the entry without a series and -1 is no choice; both take the series away from the
    // tool.
    tool_->SetSeries(item > 0 ? dynamic_cast<TChartSeries *>(combo->Items().GetObject(item)) : nullptr);
    SeriesChanged();
}

// ---------------------------------------------------------------- axis tools

TAxisToolEditor::TAxisToolEditor(TComponent *AOwner) : TForm(AOwner)
{
    Load("TeeAxisToolEdit.vfm");
}

TAxisToolEditor::TAxisToolEditor(TComponent *AOwner, std::nullptr_t) : TForm(AOwner) {}

void TAxisToolEditor::Load(const char *Resource)
{
    TeeToolSeriesEdit::Register();
    Classes::ReadComponentResource(this, Resource);
    if (!Control("CBAxis"))
        return; // the reader's scratch copy
    // Stays false in the scratch copy, so a derived constructor can test it before it touches a
    // control, as TAxisScrollEditor does.
    loaded_ = true;
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *) { FormShow(); };
}

void TAxisToolEditor::FormShow()
{
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TTeeCustomToolAxis *>(TagObject()));
    auto *pen = Control<TButtonPen>("BPen");
    auto *combo = Control<TComboBox>("CBAxis");
    if (!tool_) {
        pen->SetEnabled(false);
        combo->SetEnabled(false);
        return;
    }
    showing_ = false;
    TCustomAxisPanel *chart = tool_->ParentChart();
    combo->Items().Clear();
    if (chart)
        TeeEdiAxis::AddAxisNames(chart, combo->Items(), ShowDepthAxes);
    // The button works on the tool's own pen. For a tool class that does not publish its pen the
    // button is hidden.
    pen->LinkPen(&tool_->Pen);
    pen->SetEnabled(true);
    if (!TypInfo::IsPublishedProp(tool_, "Pen"))
        pen->SetVisible(false);
    combo->SetEnabled(chart != nullptr);
    if (chart) {
        // The depth axes sit between the standard and the custom axes in the chart's
        // list; the combo leaves them out unless asked.
        int item = TeeEdiAxis::AxisListIndex(tool_->Axis());
        // With the depth axes at 4 and 5 left out, list index 6 is combo row 4, and a tool on a
        // depth axis has no row, -1. CBAxisChange turns row 4 back into 6, so the two places must
        // change together.
        if (item >= 4 && !ShowDepthAxes)
            item = item >= 6 ? item - 2 : -1;
        combo->SetItemIndex(item);
        // When no row fits the tool's axis the first one is chosen and CBAxisChange sets it on the
        // tool, so showing the form can change the tool.
        if (combo->ItemIndex() < 0 && combo->Items().Count() > 0) {
            combo->SetItemIndex(0);
            showing_ = true;
            CBAxisChange(combo);
            showing_ = false;
        }
    }
    FillControls();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TAxisToolEditor::CBAxisChange(TObject *)
{
    if (!tool_ || !tool_->ParentChart())
        return;
    TCustomAxisPanel *chart = tool_->ParentChart();
    const int item = Control<TComboBox>("CBAxis")->ItemIndex();
    if (item < 0)
        tool_->SetAxis(nullptr);
    else
        tool_->SetAxis(TeeEdiAxis::AxisOfListIndex(chart, item >= 4 && !ShowDepthAxes ? item + 2 : item));
    chart->Invalidate();
}

// ---------------------------------------------------------------- axis scroll

TAxisScrollEditor::TAxisScrollEditor(TComponent *AOwner) : TAxisToolEditor(AOwner, nullptr)
{
    Load("TeeAxisScrollEdit.vfm");
    if (loaded_)
        Control("BPen")->SetVisible(false);
}

// Null when no tool is held or it is of another class, which is why the callers test the result.
TAxisScrollTool *TAxisScrollEditor::Scroll() const { return dynamic_cast<TAxisScrollTool *>(Tool()); }

void TAxisScrollEditor::FillControls()
{
    Control("BPen")->SetVisible(false);
    if (auto *t = Scroll())
        Control<TCheckBox>("CBInverted")->SetChecked(t->ScrollInverted());
}

void TAxisScrollEditor::CBInvertedClick(TObject *)
{
    if (auto *t = Scroll(); t && showing_)
        t->SetScrollInverted(Control<TCheckBox>("CBInverted")->Checked());
}

// ---------------------------------------------------------------- colour line

namespace {
// The colour line's switches and their properties.
struct LineSwitch {
    const char *box;
    bool (TColorLineTool::*get)() const;
    void (TColorLineTool::*set)(bool);
};
// FillControls reads through this table and CheckClick writes through it, so a new switch needs
// one row here and a check box of that name in the form.
const LineSwitch lineSwitches[] = {
    {"CBAllowDrag", &TColorLineTool::AllowDrag, &TColorLineTool::SetAllowDrag},
    {"CBDragRepaint", &TColorLineTool::DragRepaint, &TColorLineTool::SetDragRepaint},
    {"CBNoLimit", &TColorLineTool::NoLimitDrag, &TColorLineTool::SetNoLimitDrag},
    {"CBDraw3D", &TColorLineTool::Draw3D, &TColorLineTool::SetDraw3D},
    {"CBDrawBehind", &TColorLineTool::DrawBehind, &TColorLineTool::SetDrawBehind},
};
} // namespace

TColorLineToolEditor::TColorLineToolEditor(TComponent *AOwner) : TAxisToolEditor(AOwner, nullptr)
{
    Load("TeeColorLineEdit.vfm");
}

TColorLineTool *TColorLineToolEditor::Line() const { return dynamic_cast<TColorLineTool *>(Tool()); }

void TColorLineToolEditor::FillControls()
{
    TColorLineTool *t = Line();
    if (!t)
        return;
    Control<TEdit>("EValue")->SetText(SysUtils::FloatToStr(t->Value()));
    Control<TEdit>("EValue")->SetEnabled(t->Style() == TeeTools::clCustom);
    // The combo's rows must follow the order of the style enumeration, as the index is cast to a
    // style and back.
    Control<TComboBox>("CBStyle")->SetItemIndex(static_cast<int>(t->Style()));
    for (const LineSwitch &sw : lineSwitches)
        Control<TCheckBox>(sw.box)->SetChecked((t->*sw.get)());
}

void TColorLineToolEditor::EValueChange(TObject *)
{
    TColorLineTool *t = Line();
    long double value = 0;
    // A text that is no number (yet) keeps the line where it is.
    if (t && showing_ && SysUtils::TryStrToFloat(Control<TEdit>("EValue")->Text(), value))
        t->SetValue(static_cast<double>(value));
}

void TColorLineToolEditor::CBStyleChange(TObject *)
{
    TColorLineTool *t = Line();
    const int item = Control<TComboBox>("CBStyle")->ItemIndex();
    // With nothing chosen the index is -1, which must not reach the cast below, as it stands for
    // no row.
    if (!t || !showing_ || item < 0)
        return;
    t->SetStyle(static_cast<TeeTools::TColorLineStyle>(item));
    // The style is read back from the tool, so the value box follows what the tool now holds.
    Control<TEdit>("EValue")->SetEnabled(t->Style() == TeeTools::clCustom);
}

void TColorLineToolEditor::CheckClick(TObject *Sender)
{
    TColorLineTool *t = Line();
    if (!t || !showing_)
        return;
    // One handler serves all the switches: the box that sent the click picks the property to set.
    for (const LineSwitch &sw : lineSwitches)
        if (auto *box = Control<TCheckBox>(sw.box); box == Sender)
            (t->*sw.set)(box->Checked());
}

// ---------------------------------------------------------------- drag marks

TDragMarksToolEditor::TDragMarksToolEditor(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    Load("TeeDragMarksEdit.vfm");
}

void TDragMarksToolEditor::BResetClick(TObject *)
{
    TTeeCustomToolSeries *tool = Tool();
    if (!tool)
        return;
    // A tool with a series resets that one's marks; a tool without one resets the marks of each
    // series in its chart.
    if (TChartSeries *s = tool->Series())
        s->Marks.ResetPositions();
    else if (TCustomAxisPanel *chart = tool->ParentChart())
        for (int i = 0; i < chart->SeriesList().Count(); ++i)
            chart->SeriesList().SeriesAt(i)->Marks.ResetPositions();
}

// ---------------------------------------------------------------- nearest point

TNearestToolEdit::TNearestToolEdit(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    Load("TeeNearestEdit.vfm");
}

TNearestTool *TNearestToolEdit::Nearest() const { return dynamic_cast<TNearestTool *>(Tool()); }

void TNearestToolEdit::FillControls()
{
    TNearestTool *t = Nearest();
    if (!t)
        return;
    // The two pen buttons work on the tool's pens directly; the style, size and repaint controls
    // need the handlers below to pass their values on.
    Control<TButtonPen>("BPen")->LinkPen(&t->Pen);
    Control<TButtonPen>("BLine")->LinkPen(t->LinePen());
    Control<TComboBox>("CBStyle")->SetItemIndex(static_cast<int>(t->Style()));
    Control<TUpDown>("UDSize")->SetPosition(t->Size());
    Control<TCheckBox>("CBFullRepaint")->SetChecked(t->FullRepaint());
}

void TNearestToolEdit::CBStyleChange(TObject *)
{
    TNearestTool *t = Nearest();
    const int item = Control<TComboBox>("CBStyle")->ItemIndex();
    if (t && showing_ && item >= 0)
        t->SetStyle(static_cast<TeeTools::TNearestToolStyle>(item));
}

void TNearestToolEdit::ESizeChange(TObject *)
{
    if (TNearestTool *t = Nearest(); t && showing_)
        t->SetSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDSize")));
}

void TNearestToolEdit::CBFullRepaintClick(TObject *)
{
    if (TNearestTool *t = Nearest(); t && showing_)
        t->SetFullRepaint(Control<TCheckBox>("CBFullRepaint")->Checked());
}

void TNearestToolEdit::BBrushClick(TObject *)
{
    // The test order matters: EditBrush opens the editing, and the chart is repainted only if it
    // returns true and the tool is in a chart.
    if (TNearestTool *t = Nearest(); t && TeeBrushDlg::EditBrush(this, &t->Brush) && t->ParentChart())
        t->ParentChart()->Invalidate();
}
