/*
 * Edits a calendar series that is handed over as the form's TagObject. Showing the form copies the
 * series' settings into the check boxes, and CheckClick later writes the whole set back. The shape
 * pages for a kind of cell are built when its tab is first opened and are then kept under the
 * tab's name. No check box is written back until FormShow has found the series and filled all of
 * them.
 */
#include "chart/series/TeeCalendarEditor.h"

#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

TCalendarSeriesEditor::TCalendarSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Registration comes before the resource is read, because the reader has to know the control
    // classes it is asked to create.
    TeeCalendarEditor::Register();
    Classes::ReadComponentResource(this, "TeeCalendarEditor.vfm");
    if (!Control("PageControl1"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    auto *pages = Control<TPageControl>("PageControl1");
    // The first page is chosen before OnChange is set, so this choice can't call PageChanged while
    // there is no series yet.
    pages->SetActivePage(Control<TTabSheet>("TabOptions"));
    pages->OnChange = [this](TObject *) { PageChanged(); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TCalendarSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TCalendarSeries *>(TagObject());
    if (!series_)
        return;
    // Setting a box may fire its click handler. CheckClick writes every box, so running it half
    // way through would put values not yet loaded into the series.
    showing_ = false;
    Control<TButtonPen>("BLines")->LinkPen(&series_->Pen);
    Control<TCheckBox>("CBWeekDays")->SetChecked(series_->WeekDays()->Visible());
    Control<TCheckBox>("CBWeekUpper")->SetChecked(series_->WeekDays()->UpperCase());
    Control<TCheckBox>("CBTrailing")->SetChecked(series_->Trailing()->Visible());
    Control<TCheckBox>("CBToday")->SetChecked(series_->Today()->Visible());
    Control<TCheckBox>("CBMonths")->SetChecked(series_->Months()->Visible());
    Control<TCheckBox>("CBMonthUpper")->SetChecked(series_->Months()->UpperCase());
    Control<TCheckBox>("CBPrevious")->SetChecked(series_->PreviousButtonVisible());
    Control<TCheckBox>("CBNext")->SetChecked(series_->NextButtonVisible());
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TCalendarSeriesEditor::CheckClick(TObject *)
{
    if (!showing_ || !series_)
        return;
    const auto checked = [this](const char *name) { return Control<TCheckBox>(name)->Checked(); };
    series_->WeekDays()->SetVisible(checked("CBWeekDays"));
    series_->WeekDays()->SetUpperCase(checked("CBWeekUpper"));
    series_->Trailing()->SetVisible(checked("CBTrailing"));
    series_->Today()->SetVisible(checked("CBToday"));
    series_->Months()->SetVisible(checked("CBMonths"));
    series_->Months()->SetUpperCase(checked("CBMonthUpper"));
    series_->SetPreviousButtonVisible(checked("CBPrevious"));
    series_->SetNextButtonVisible(checked("CBNext"));
    series_->RepaintChart();
}

// The names compared here must match the tab names in the form resource. A tab without a cell,
// such as TabOptions, gives nullptr and so gets no shape pages.
TCalendarCell *TCalendarSeriesEditor::CellOfTab(const std::string &Tab) const
{
    if (!series_)
        return nullptr;
    if (Tab == "TabDays")
        return series_->Days();
    if (Tab == "TabWeekDays")
        return series_->WeekDays();
    if (Tab == "TabToday")
        return series_->Today();
    if (Tab == "TabSunday")
        return series_->Sunday();
    if (Tab == "TabTrailing")
        return series_->Trailing();
    if (Tab == "TabMonths")
        return series_->Months();
    return nullptr;
}

void TCalendarSeriesEditor::PageChanged()
{
    TTabSheet *tab = Control<TPageControl>("PageControl1")->ActivePage();
    // A tab already in the map keeps its pages. One refused below for lack of a cell isn't
    // recorded, so it is tried again when next opened.
    if (!tab || cellEditors_.count(tab->Name()))
        return;
    TCalendarCell *cell = CellOfTab(tab->Name());
    if (!cell)
        return;
    // the cell's shape pages live in a page control of the tab's own
    auto *inner = new TPageControl(this);
    inner->SetParent(tab);
    inner->SetAlign(Controls::alClient);
    cellEditors_[tab->Name()] = TeeCustomShapeEditor::EmbedShapeEditorPages(*inner, cell);
}

TFormTeeShape *TCalendarSeriesEditor::CellEditor(const std::string &Tab) const
{
    // Looked up with find, since an entry added for a missing tab would make PageChanged believe
    // its pages exist.
    const auto found = cellEditors_.find(Tab);
    return found == cellEditors_.end() ? nullptr : found->second;
}

namespace TeeCalendarEditor {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TCalendarSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeCalendarEditor
