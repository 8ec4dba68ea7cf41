/*
 * Fills a tabbed form from one chart series and writes most edits straight back to it, while
 * source changes wait for an Apply button or a style choice. A choice in the series list goes
 * through CBSeriesChange, which rebuilds the pages for a new series and then fills only the tab in
 * view; other tabs are filled when the user turns to them. The handlers share TheSeries, and
 * filling runs with updating_ set so that controls changed by code do not write back. The form
 * also listens to the series' chart, to repaint the colour swatch and to let go of a series that
 * is removed. At the end stand a modal dialog for a single series and the helper through which
 * further editor pages are added.
 */
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeKindPictures.h"

#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeFormatting.h"
#include "chart/editor/TeeFuncEdit.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <memory>

namespace {

void RegisterEdiSeriClasses()
{
    // The static's initialiser runs the registration once per process, however many of these forms
    // are created.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFormTeeSeries>();
        return true;
    }();
    (void)done;
}

// Styles of the data source list.
enum { dsManual, dsRandom, dsSeries, dsFunction };

// The sheets every series has; a kind editor's own sheets are the others.
bool IsCommonSheet(const std::string &Name)
{
    return Name == "TheTabSheet" || Name == "TabGeneral" || Name == "TabMarks" || Name == "TabDataSource";
}

// Reads the leading number of a text: "12abc" gives 12. Empty text, text without a leading number
// and numbers beyond the range of int make std::stoi throw, and Default comes back instead.
int ToInt(const std::string &Text, int Default)
{
    try {
        return std::stoi(Text);
    } catch (...) {
        return Default;
    }
}

} // namespace

TFormTeeSeries::TFormTeeSeries(TComponent *AOwner) : TForm(AOwner)
{
    // The classes must be registered before the resource is read, since the reader creates the
    // controls by class name.
    RegisterEdiSeriClasses();
    Classes::ReadComponentResource(this, "TeeEdiSeri.vfm");
    if (!PageSeries())
        return; // the reader's scratch copy
    PageSeries()->SetActivePage(Sheet("TheTabSheet"));
    Control<TPageControl>("PageControlMarks")->SetActivePage(Sheet("TabSheet1"));
    // The tab control asks OnChanging first and calls OnChange after the switch. pageChanging_ is
    // therefore up from the moment a switch is allowed until PageSeriesChange has filled the new
    // page and lowers it. A refused switch leaves it down.
    PageSeries()->OnChange = [this](TObject *Sender) { PageSeriesChange(Sender); };
    PageSeries()->OnChanging = [this](TObject *, bool &Allow) {
        Allow = CanChangePage();
        pageChanging_ = Allow;
    };
    OnShow = [this](TObject *) { updating_ = false; };
    OnCloseQuery = [this](TObject *, bool &CanClose) { CanClose = CanChangePage(); };
    // An edit in the grid is passed on by the series the grid holds at that moment, not by
    // TheSeries, so the handler needs no change when the grid is given another series.
    ChartGrid1()->OnSetEditText = [this](TObject *, int, int, const std::string &) {
        if (TChartSeries *s = ChartGrid1()->Series())
            s->PropagateValueChange();
    };
}

TChartGrid *TFormTeeSeries::ChartGrid1() const { return Control<TChartGrid>("ChartGrid1"); }

TChartGridNavigator *TFormTeeSeries::ChartGridNavigator1() const
{
    return Control<TChartGridNavigator>("ChartGridNavigator1");
}

TFormTeeSeries::~TFormTeeSeries()
{
    // Set first, because it makes TeeEvent ignore whatever the teardown sets off and tells
    // RemoveKindPages to empty the extra sheets without deleting them.
    destroying_ = true;
    if (PageSeries())
        RemoveKindPages();
    Unlisten();
}

// Takes the form off its chart's listener list and forgets the chart; without a chart it does
// nothing. BuildPages calls it before moving to another chart, and the destructor calls it so that
// the chart does not keep a pointer to a dead form.
void TFormTeeSeries::Unlisten()
{
    if (!listenedChart_)
        return;
    auto &l = listenedChart_->Listeners;
    // The list is searched for the form's ITeeEventListener pointer, the same form in which it was
    // added; the cast makes the comparison use that base's address.
    l.erase(std::remove(l.begin(), l.end(), static_cast<ITeeEventListener *>(this)), l.end());
    listenedChart_ = nullptr;
}

// Leaving a page or closing the form is put to the embedded source editor, which can refuse. With
// no such editor the answer is yes.
bool TFormTeeSeries::CanChangePage() { return !sourceEditor_ || sourceEditor_->FormCloseQuery(); }

// Entry point for showing TheSeries as set from outside. A series not yet in the list gets a row
// of its own, so that CBSeriesChange, which reads the series back from the selected row, finds it.
void TFormTeeSeries::ShowCurrentSeries()
{
    if (!TheSeries) {
        PageSeries()->SetVisible(false);
        return;
    }
    TComboBox &combo = *CBSeries();
    int row = combo.Items().IndexOfObject(TheSeries);
    if (row < 0)
        row = combo.Items().AddObject(TheSeries->TitleOrName(), TheSeries);
    combo.SetItemIndex(row);
    CBSeriesChange(&combo);
}

// Makes the selected row's series the current one. No row, or a row without a series, hides the
// pages but leaves TheSeries as it was; TeeEvent clears it itself before it comes here with no row
// selected.
void TFormTeeSeries::CBSeriesChange(TObject *)
{
    updating_ = true;
    TOnExit done([this] { updating_ = false; });
    TTabSheet *active = PageSeries()->ActivePage();
    // Read before BuildPages deletes the previous kind's sheets, because the active tab may be one
    // of them. The caption is copied and not the sheet pointer for the same reason.
    const std::string remembered = active ? active->Caption() : std::string();
    const int row = CBSeries()->ItemIndex();
    TChartSeries *s = row < 0 ? nullptr : dynamic_cast<TChartSeries *>(CBSeries()->Items().GetObject(row));
    if (!s) {
        Control("ImageSeries")->SetVisible(false);
        Control<TLabel>("LabelSeriesClass")->SetCaption("");
        PageSeries()->SetVisible(false);
        return;
    }
    TheSeries = s;
    if (SeriesList) {
        // Keeps the separate series list in step. A row that is already selected is not selected
        // again.
        const int listRow = SeriesList->Items().IndexOfObject(s);
        if (listRow >= 0 && listRow != SeriesList->ItemIndex())
            SeriesList->SelectRow(listRow);
    }
    // Choosing the series already shown keeps its pages and anything half edited on them.
    if (s == lastShown_)
        return;
    BuildPages();
    lastShown_ = s;
    // Back to the tab the previous series showed, when this one has it.
    std::string wanted = remembered;
    // The data source tab can be switched off by AllowDataSource, so a remembered "Data Source"
    // may have no visible tab to return to.
    if (wanted.empty() || (wanted == "Data Source" && !Sheet("TabDataSource")->TabVisible()))
        wanted = "Format";
    TTabSheet *target = nullptr;
    for (int i = 0; i < PageSeries()->PageCount(); ++i)
        if (PageSeries()->Pages(i)->Caption() == wanted && PageSeries()->Pages(i)->TabVisible())
            target = PageSeries()->Pages(i);
    // Reached when no visible tab has the wanted caption, for example after leaving a kind whose
    // extra tab this one lacks. TheTabSheet is hidden when the kind has no editor, and then
    // TabGeneral is taken.
    if (!target)
        target = Sheet("TheTabSheet")->TabVisible() ? Sheet("TheTabSheet") : Sheet("TabGeneral");
    PageSeries()->SetActivePage(target);
    // The page is now filled by a direct call, with no reliance on the tab control reporting a
    // page set from code. The fill methods raise updating_ again for themselves.
    updating_ = false;
    PageSeriesChange(PageSeries());
    PaintSwatch();
}

// Sets the header, the tabs and the kind's own editor for TheSeries, which must not be null. The
// general, marks and source pages are not filled here; that is left to PageSeriesChange.
void TFormTeeSeries::BuildPages()
{
    TChartSeries *s = TheSeries;
    // Only a change of chart moves the listener. A series without a chart leaves the form
    // listening where it was.
    if (auto *chart = s->ParentChart(); chart && chart != listenedChart_) {
        Unlisten();
        listenedChart_ = chart;
        TeeProcs::AddToListOnce(chart->Listeners, this);
    }
    auto *image = Control<TImage>("ImageSeries");
    TBitmap icon;
    TeeKindPictures::Register();
    if (TeeProcs::LoadSeriesBitmap(s, icon)) {
        icon.SetTransparent(true);
        image->Picture().SetGraphic(&icon);
    } else {
        image->Picture().SetGraphic(static_cast<const TGraphic *>(nullptr));
    }
    Control("PaintBox1")->SetVisible(s->UseSeriesColor);
    std::string kind = Chart::GetSeriesDescription(s);
    // The gallery writes some kinds on two lines ("Circular\rGauge"); the header has room
    // for one, and a second line fell below the panel.
    std::replace_if(kind.begin(), kind.end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
    // A label takes a single "&" as the mark of a shortcut letter, so the first one in the kind's
    // name is doubled: "Bar & Line" is written as "Bar && Line" and shows with one.
    if (const auto amp = kind.find('&'); amp != std::string::npos)
        kind.insert(amp, "&");
    Control<TLabel>("LabelSeriesClass")->SetCaption(kind + ": " + s->TitleOrName());
    image->SetVisible(true);
    PageSeries()->SetVisible(true);
    Sheet("TabGeneral")->SetTabVisible(ShowGeneral);
    Sheet("TabMarks")->SetTabVisible(ShowMarks);
    Sheet("TabDataSource")->SetTabVisible(AllowDataSource);
    // The two axis groups make sense only for a series that draws on axes.
    const bool axes = s->DrawsOnAxes();
    Control("GroupBox3")->SetVisible(axes);
    Control("GroupBox4")->SetVisible(axes);

    // The old kind's pages must go before the new editor is created, since creating it may add
    // sheets through AddEditorPage and a later removal would take those too.
    RemoveKindPages();
    const TClassEntry *entry = Classes::GetClass(s->EditorClassName());
    if (entry && entry->Create) {
        // The unique_ptr destroys an object that turns out not to be a form. A form is released to
        // this form, its owner, and kindEditor_ keeps the pointer by which RemoveKindPages deletes
        // it early.
        std::unique_ptr<TPersistent> made(entry->Create(this));
        if (auto *form = dynamic_cast<TCustomForm *>(made.get())) {
            made.release();
            kindEditor_ = form;
            form->SetAlign(Controls::alClient);
            TeeProcs::TranslateForm(form);
            TeePenDlg::EmbedFormWithTag(*form, *Sheet("TheTabSheet"), s);
        }
    }
    // Without a kind editor the sheet would be empty, so it is hidden.
    Sheet("TheTabSheet")->SetTabVisible(kindEditor_ != nullptr);
    // No style has the number -1, so the next SelectSourceStyle sees a difference and rebuilds the
    // panel even when the new series has the same style as the last one.
    sourceStyle_ = -1;
    ListSourceClasses();
}

// Deletes the kind editor and everything else the last kind put on the tabs. Both inner loops
// count on a deleted control leaving its parent, which is what makes ControlCount fall to zero.
void TFormTeeSeries::RemoveKindPages()
{
    delete kindEditor_;
    kindEditor_ = nullptr;
    TTabSheet *format = Sheet("TheTabSheet");
    while (format && format->ControlCount() > 0)
        delete format->Controls(0);
    // Runs from the last page to the first, so that deleting a sheet does not shift the pages
    // still to be visited.
    for (int i = PageSeries()->PageCount() - 1; i >= 0; --i) {
        TTabSheet *sheet = PageSeries()->Pages(i);
        if (IsCommonSheet(sheet->Name()))
            continue;
        while (sheet->ControlCount() > 0)
            delete sheet->Controls(0);
        // The first page is emptied but kept, and during destruction the sheets are left to their
        // owner.
        if (i > 0 && !destroying_)
            delete sheet;
    }
}

// Fills the page that has come into view, so its controls show the series as it is now and not as
// it was when the pages were built. A kind editor's own sheets get nothing here. pageChanging_ is
// lowered last, after the controls have been set.
void TFormTeeSeries::PageSeriesChange(TObject *)
{
    TTabSheet *active = PageSeries()->ActivePage();
    if (active == Sheet("TabGeneral"))
        FillGeneral();
    else if (active == Sheet("TabMarks"))
        FillMarks();
    else if (active == Sheet("TabDataSource"))
        SelectSourceStyle();
    pageChanging_ = false;
}

// Receives the events of the listened chart. A colour change of any series repaints the swatch; a
// removal matters only when it is the series being edited. The event is then handed to
// OnSeriesEvent, after the form has already let go of the series.
void TFormTeeSeries::TeeEvent(TTeeEvent &Event)
{
    if (destroying_)
        return;
    if (auto *e = dynamic_cast<TTeeSeriesEvent *>(&Event)) {
        if (e->Event == TeEngine::seChangeColor)
            PaintSwatch();
        else if (e->Event == TeEngine::seRemove && e->Series && e->Series == TheSeries) {
            // The editors go or are unbound while TheSeries is still set, and only then is the
            // pointer cleared, so that none of them is left holding a part of the removed series.
            RemoveKindPages();
            delete sourceEditor_; // it edits the series that goes
            sourceEditor_ = nullptr;
            // The marks editors are kept for the next series; they let go of these marks.
            if (marksShapeEditor_)
                marksShapeEditor_->BindShape(nullptr);
            if (symbolEditor_)
                symbolEditor_->BindShape(nullptr);
            if (marginsEditor_)
                marginsEditor_->BindMargins(nullptr);
            TheSeries = nullptr;
            // Cleared as well, so that a later series that happens to get the same address is not
            // taken for the one already shown.
            lastShown_ = nullptr;
            const int row = CBSeries()->Items().IndexOfObject(e->Series);
            if (row >= 0)
                CBSeries()->Items().Delete(row);
            // With no row selected, CBSeriesChange takes its empty branch and hides the picture,
            // the caption and the pages.
            CBSeries()->SetItemIndex(-1);
            CBSeriesChange(CBSeries());
        }
    }
    if (OnSeriesEvent)
        OnSeriesEvent(this, Event);
}

// The swatch shows the series as its legend entry does, in the band the legend gives a
// symbol, so that a colour picked shows as the chart will draw it.
void TFormTeeSeries::PaintSwatch()
{
    auto *box = Control<TImage>("PaintBox1");
    // The band leaves out 4 pixels above and below, so a box 8 pixels high or less would have
    // none. A height of 20 gives a band from 4 to 16, 12 pixels high.
    if (!TheSeries || box->Width() <= 0 || box->Height() <= 8)
        return;
    TBitmap swatch(box->Width(), box->Height());
    TCanvas &c = swatch.Canvas();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Control("Panel1")->Color());
    c.FillRect(TRect(0, 0, box->Width(), box->Height()));
    const TRect band(0, 4, box->Width(), box->Height() - 4);
    c.Brush().SetColor(box->Color());
    c.FillRect(band);
    Chart::PaintSeriesLegendSymbol(TheSeries, &c, band, TheSeries->ParentChart());
    box->Picture().SetGraphic(&swatch);
}

void TFormTeeSeries::PaintBox1Click(TObject *)
{
    if (!TheSeries)
        return;
    TColor c = TheSeries->SeriesColor();
    // The colour is stored only when the dialog reports a change; c goes in as the present colour
    // and comes back as the chosen one.
    if (TeCanvas::EditColorChanged(this, c)) {
        TheSeries->SetSeriesColor(c);
        PaintSwatch();
    }
}

// ---------------------------------------------------------------- General

void TFormTeeSeries::RefreshAxisLists()
{
    TCustomAxisPanel *chart = TheSeries ? TheSeries->ParentChart() : nullptr;
    for (auto *combo : {Control<TComboBox>("CBHorizAxis"), Control<TComboBox>("CBVertAxis")}) {
        while (combo->Items().Count() > 3)
            combo->Items().Delete(3);
    }
    if (!chart)
        return;
    TChartCustomAxes &axes = chart->CustomAxes();
    for (int i = 0; i < axes.Count(); ++i) {
        TChartAxis *a = axes.AxisAt(i);
        auto *combo = Control<TComboBox>(a->Horizontal() ? "CBHorizAxis" : "CBVertAxis");
        // The number is the axis's index among all custom axes, not within one list. With a
        // horizontal, a vertical and another horizontal axis, the horizontal list shows 0 and 2
        // and the vertical list 1.
        combo->Items().AddObject(TeeConst::TeeMsg_CustomPrefix + " " + std::to_string(i), a);
    }
}

void TFormTeeSeries::FillGeneral()
{
    if (!TheSeries)
        return;
    // The earlier state is restored instead of simply cleared, so the fill can run inside another
    // update without ending it. The other places that use "was" do so for the same reason.
    const bool was = updating_;
    updating_ = true;
    TOnExit done([this, was] { updating_ = was; });
    TChartSeries &s = *TheSeries;
    Control<TCheckBox>("CBShowInLegend")->SetChecked(s.ShowInLegend());
    // A depth of -1 stands for the automatic depth: it ticks the box, and the number shows 0.
    Control<TCheckBox>("CBDepth")->SetChecked(s.Depth() == -1);
    Control<TUpDown>("UDDepth")->SetPosition(s.Depth() == -1 ? 0 : s.Depth());

    auto *format = Control<TComboBox>("CBFormat");
    format->Items().Clear();
    TeePenDlg::AddDefaultValueFormats(format->Items());
    const std::string local = TeeProcs::NumberTextToLocal(s.ValueFormat());
    // A format that is not among the defaults is added to the list, so the series' own format can
    // be picked again after trying another.
    if (format->Items().IndexOf(local) < 0)
        format->Items().Add(local);
    format->SetText(local);
    Control<TEdit>("EPercentFormat")->SetText(TeeProcs::NumberTextToLocal(s.PercentFormat()));

    // Must come before the axis rows are selected, because a custom axis is found by its object in
    // the list just rebuilt.
    RefreshAxisLists();
    auto select = [](TComboBox *combo, int ordinal, TChartAxis *custom, bool isCustom) {
        combo->SetItemIndex(isCustom ? combo->Items().IndexOfObject(custom) : ordinal);
    };
    select(Control<TComboBox>("CBHorizAxis"), int(s.HorizAxis()), s.CustomHorizAxis(),
           s.HorizAxis() == TeEngine::aCustomHorizAxis);
    select(Control<TComboBox>("CBVertAxis"), int(s.VertAxis()), s.CustomVertAxis(),
           s.VertAxis() == TeEngine::aCustomVertAxis);
    Control<TCheckBox>("CBXDateTime")->SetChecked(s.XValues()->DateTime());
    Control<TCheckBox>("CBYDateTime")->SetChecked(s.YValues()->DateTime());
    Control("CBZDateTime")->SetVisible(s.ValuesListCount() > 2);
    if (s.ValuesListCount() > 2)
        Control<TCheckBox>("CBZDateTime")->SetChecked(s.ValueListAt(2)->DateTime());
    const auto order = s.MandatoryValueList()->Order();
    // The rows are 0 ascending, 1 descending and 2 none, the same order that CBSortChange reads.
    Control<TComboBox>("CBSort")->SetItemIndex(order == TeEngine::loNone        ? 2
                                               : order == TeEngine::loAscending ? 0
                                                                                : 1);
    // Sorting and depth are offered only for series with fewer than three value lists; a third
    // list brings the Z date box instead.
    const bool few = s.ValuesListCount() < 3;
    for (const char *name : {"CBSort", "LSort", "LDepth", "EDepth", "UDDepth", "CBDepth"})
        Control(name)->SetVisible(few);
    TeePenDlg::FillCursorCombo(*Control<TComboBox>("CBCursor"), s.Cursor);
}

void TFormTeeSeries::CBShowInLegendClick(TObject *)
{
    if (TheSeries && !updating_)
        TheSeries->SetShowInLegend(Control<TCheckBox>("CBShowInLegend")->Checked());
}

void TFormTeeSeries::CBCursorChange(TObject *)
{
    if (TheSeries && !updating_)
        TheSeries->SetCursor(TeePenDlg::CursorFromShortName(TheSeries->Cursor, Control<TComboBox>("CBCursor")->Text()));
}

void TFormTeeSeries::EDepthChange(TObject *)
{
    if (Quiet())
        return;
    // Giving a depth by number ends the automatic one, so the box is unticked. If that runs
    // CBDepthClick, it stores the same position again.
    TheSeries->SetDepth(Control<TUpDown>("UDDepth")->Position());
    Control<TCheckBox>("CBDepth")->SetChecked(false);
}

void TFormTeeSeries::CBDepthClick(TObject *)
{
    if (Quiet())
        return;
    TheSeries->SetDepth(Control<TCheckBox>("CBDepth")->Checked() ? -1 : Control<TUpDown>("UDDepth")->Position());
}

void TFormTeeSeries::CBFormatChange(TObject *)
{
    // The box shows the format in its local form, as FillGeneral put it there, and the series
    // keeps the neutral form, so the text is converted on the way back.
    if (TheSeries && !updating_)
        TheSeries->SetValueFormat(TeeProcs::NumberTextToNeutral(Control<TComboBox>("CBFormat")->Text()));
}

void TFormTeeSeries::EPercentFormatChange(TObject *)
{
    if (TheSeries && !updating_)
        TheSeries->SetPercentFormat(TeeProcs::NumberTextToNeutral(Control<TEdit>("EPercentFormat")->Text()));
}

void TFormTeeSeries::Button1Click(TObject *)
{
    if (!TheSeries)
        return;
    auto *formats = Control<TComboBox>("CBFormat");
    std::string result;
    // The text changes only when the dialog reports success. The change handler is then called
    // directly, so the new format is stored the same way as a typed one.
    if (TeeFormatting::EditFormat(this, formats->Text(), result, false)) {
        formats->SetText(result);
        CBFormatChange(formats);
    }
}

void TFormTeeSeries::Button2Click(TObject *)
{
    if (!TheSeries)
        return;
    auto *percents = Control<TEdit>("EPercentFormat");
    std::string result;
    if (TeeFormatting::EditFormat(this, percents->Text(), result, false)) {
        percents->SetText(result);
        EPercentFormatChange(percents);
    }
}

void TFormTeeSeries::CBHorizAxisChange(TObject *)
{
    if (!TheSeries || updating_)
        return;
    auto *combo = Control<TComboBox>("CBHorizAxis");
    const int i = combo->ItemIndex();
    if (i < 0)
        return;
    // Rows 0 to 2 are cast straight to the enumeration. Any later row is a custom axis: the series
    // is set to the custom kind and then given the axis kept in that row.
    if (i < 3) {
        TheSeries->SetHorizAxis(TeEngine::THorizAxis(i));
    } else {
        TheSeries->SetHorizAxis(TeEngine::aCustomHorizAxis);
        TheSeries->SetCustomHorizAxis(dynamic_cast<TChartAxis *>(combo->Items().GetObject(i)));
    }
}

void TFormTeeSeries::CBVertAxisChange(TObject *)
{
    if (!TheSeries || updating_)
        return;
    auto *combo = Control<TComboBox>("CBVertAxis");
    const int i = combo->ItemIndex();
    if (i < 0)
        return;
    if (i < 3) {
        TheSeries->SetVertAxis(TeEngine::TVertAxis(i));
    } else {
        TheSeries->SetVertAxis(TeEngine::aCustomVertAxis);
        TheSeries->SetCustomVertAxis(dynamic_cast<TChartAxis *>(combo->Items().GetObject(i)));
    }
}

void TFormTeeSeries::CBXDateTimeClick(TObject *)
{
    if (TheSeries && !updating_)
        TheSeries->XValues()->SetDateTime(Control<TCheckBox>("CBXDateTime")->Checked());
}

void TFormTeeSeries::CBYDateTimeClick(TObject *)
{
    if (TheSeries && !updating_)
        TheSeries->YValues()->SetDateTime(Control<TCheckBox>("CBYDateTime")->Checked());
}

void TFormTeeSeries::CBZDateTimeClick(TObject *)
{
    if (TheSeries && !updating_ && TheSeries->ValuesListCount() > 2)
        TheSeries->ValueListAt(2)->SetDateTime(Control<TCheckBox>("CBZDateTime")->Checked());
}

void TFormTeeSeries::CBSortChange(TObject *)
{
    if (!TheSeries || updating_)
        return;
    // Ordering is applied to the mandatory list alone, so any order on the other list is dropped
    // first.
    TheSeries->NotMandatoryValueList()->SetOrder(TeEngine::loNone);
    switch (Control<TComboBox>("CBSort")->ItemIndex()) {
    case 0:
        TheSeries->MandatoryValueList()->SetOrder(TeEngine::loAscending);
        // Setting the order only states the rule; CheckOrder then applies it to the points already
        // there. Choosing no order leaves the points as they stand.
        TheSeries->CheckOrder();
        break;
    case 1:
        TheSeries->MandatoryValueList()->SetOrder(TeEngine::loDescending);
        TheSeries->CheckOrder();
        break;
    default:
        TheSeries->MandatoryValueList()->SetOrder(TeEngine::loNone);
        break;
    }
    if (auto *chart = TheSeries->ParentChart())
        chart->Invalidate();
}

// ---------------------------------------------------------------- Marks

bool TFormTeeSeries::AllMarksVisible() const
{
    TCustomAxisPanel *chart = TheSeries ? TheSeries->ParentChart() : nullptr;
    if (!chart)
        return true;
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (!chart->SeriesAt(i)->Marks.Visible())
            return false;
    return true;
}

// Reads the style from the combo and not from the marks, so it must run after the combo's row is
// set, as FillMarks and RGMarkStyleClick do.
void TFormTeeSeries::EnableMultiLine()
{
    using namespace TeEngine;
    const int style = Control<TComboBox>("RGMarkStyle")->ItemIndex();
    Control("CBMultiLine")->SetEnabled(style == smsLabelPercent || style == smsLabelValue ||
                                       style == smsPercentTotal || style == smsLabelPercentTotal ||
                                       style == smsXY);
}

// The text box, symbol and margins pages cost a form each, so they wait for the first
// look at the "Marks" tab.
void TFormTeeSeries::CreateMarksEditors()
{
    // The shape editor stands for all three editors, which are created together and kept when
    // another series is chosen. TheSeries must be set here; FillMarks checks it.
    if (marksShapeEditor_)
        return;
    auto *pages = Control<TPageControl>("PageControlMarks");
    TTabSheet *active = pages->ActivePage();
    marksShapeEditor_ = TeeCustomShapeEditor::EmbedShapeEditorPages(*pages, &TheSeries->Marks);
    // Embedding activates the first page; the user stays where he was.
    pages->SetActivePage(active ? active : Sheet("TabSheet1"));
    pages->OnChange = [this](TObject *Sender) {
        if (marksShapeEditor_)
            marksShapeEditor_->PC1Change(Sender);
    };

    // The symbol takes the colour of its series' point, so its colour button makes no
    // sense; its place holds the symbol's own visibility instead.
    symbolEditor_ = TeeCustomShapeEditor::CreateShapeEditor(this, TheSeries->Marks.Symbol(), Sheet("TabSymbol"));
    TControl *color = symbolEditor_->Control("BBackColor");
    color->SetVisible(false);
    symbolEditor_->Control<TTabSheet>("TabText")->SetTabVisible(false);
    // The check box belongs to the symbol editor and goes with it. It takes the hidden button's
    // place and width but keeps its own height.
    symbolVisible_ = new TCheckBox(symbolEditor_);
    symbolVisible_->SetName("CBSymbolVisible");
    symbolVisible_->SetParent(color->Parent());
    symbolVisible_->SetBounds(color->Left(), color->Top(), color->Width(), symbolVisible_->Height());
    symbolVisible_->SetCaption("&Visible");
    // Looks up TheSeries at each click, so the one check box serves whichever series is current.
    symbolVisible_->OnClick = [this](TObject *) {
        if (TheSeries && !updating_)
            TheSeries->Marks.Symbol()->SetVisible(symbolVisible_->Checked());
    };

    marginsEditor_ = TeeMargins::EmbedMarginsEditor(Sheet("TabMargins"), TheSeries->Marks.Margins());
}

void TFormTeeSeries::FillMarks()
{
    if (!TheSeries)
        return;
    const bool was = updating_;
    updating_ = true;
    TOnExit done([this, was] { updating_ = was; });
    // Has to come first, since the lines at the end of this method use the editors it creates.
    CreateMarksEditors();
    TSeriesMarks &m = TheSeries->Marks;
    Control<TComboBox>("RGMarkStyle")->SetItemIndex(int(m.Style()));
    Control<TUpDown>("UDArrowsLength")->SetPosition(m.CalloutLength());
    Control<TUpDown>("UDArrowDist")->SetPosition(m.CalloutDistance());
    Control<TUpDown>("UDMarksAngle")->SetPosition(m.Angle());
    Control<TCheckBox>("CBMarkClip")->SetChecked(m.Clip());
    // The spacing is shown as at least 1, so a stored 0 appears as 1.
    Control<TUpDown>("UDEvery")->SetPosition(std::max(1, m.DrawEvery()));
    Control<TCheckBox>("CBMultiLine")->SetChecked(m.MultiLine());
    Control<TCheckBox>("CBMarksVisible")->SetChecked(m.Visible());
    // The rows are 0 left, 1 right and 2 centre, which CBTextAlignChange turns back into
    // alignments.
    const int align = m.TextAlign() == Controls::taLeftJustify ? 0 : m.TextAlign() == Controls::taRightJustify ? 1 : 2;
    Control<TComboBox>("CBTextAlign")->SetItemIndex(align);
    Control<TCheckBox>("CBFontSeriesColor")->SetChecked(m.PointColorText());
    // The marks do not store their point-colour text flag: a choice a save would lose
    // is not offered.
    Control("CBFontSeriesColor")->SetVisible(false);
    Control<TCheckBox>("CBAllVisible")->SetChecked(AllMarksVisible());
    EnableMultiLine();
    TMarksCallout *callout = m.Callout();
    Control<TButtonPen>("BMarkLinCol")->LinkPen(callout->Arrow());
    Control<TComboBox>("CBHead")->SetItemIndex(int(callout->ArrowHead()));
    Control<TUpDown>("UDHeadSize")->SetPosition(callout->ArrowHeadSize());
    // The editors may still hold another series' marks, or none after a removal, so they are bound
    // again at each fill.
    marginsEditor_->BindMargins(m.Margins());
    marksShapeEditor_->BindShape(&m);
    symbolEditor_->BindShape(m.Symbol());
    symbolVisible_->SetChecked(m.Symbol()->Visible());
}

void TFormTeeSeries::RGMarkStyleClick(TObject *)
{
    if (!TheSeries || updating_)
        return;
    const int i = Control<TComboBox>("RGMarkStyle")->ItemIndex();
    if (i >= 0)
        TheSeries->Marks.SetStyle(TeEngine::TSeriesMarksStyle(i));
    EnableMultiLine();
}

void TFormTeeSeries::CBMarksVisibleClick(TObject *)
{
    if (!TheSeries || updating_)
        return;
    TheSeries->Marks.SetVisible(Control<TCheckBox>("CBMarksVisible")->Checked());
    // The "all" box is only reporting here. If its click handler acted on the change, hiding the
    // marks of one series out of three would untick the box and so hide the other two;
    // pageChanging_ is held up meanwhile.
    const bool was = pageChanging_;
    pageChanging_ = true;
    TOnExit done([this, was] { pageChanging_ = was; });
    Control<TCheckBox>("CBAllVisible")->SetChecked(AllMarksVisible());
}

void TFormTeeSeries::CBAllVisibleClick(TObject *)
{
    if (Quiet())
        return;
    const bool on = Control<TCheckBox>("CBAllVisible")->Checked();
    if (TCustomAxisPanel *chart = TheSeries->ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->SeriesAt(i)->Marks.SetVisible(on);
    // The series' own box follows from its marks. updating_ keeps CBMarksVisibleClick from
    // treating this as a click.
    const bool was = updating_;
    updating_ = true;
    TOnExit done([this, was] { updating_ = was; });
    Control<TCheckBox>("CBMarksVisible")->SetChecked(TheSeries->Marks.Visible());
}

void TFormTeeSeries::CBMarkClipClick(TObject *)
{
    if (TheSeries && !updating_)
        TheSeries->Marks.SetClip(Control<TCheckBox>("CBMarkClip")->Checked());
}

void TFormTeeSeries::CBMultiLineClick(TObject *)
{
    if (TheSeries && !updating_)
        TheSeries->Marks.SetMultiLine(Control<TCheckBox>("CBMultiLine")->Checked());
}

void TFormTeeSeries::CBFontSeriesColorClick(TObject *)
{
    if (TheSeries && !updating_) {
        TheSeries->Marks.SetPointColorText(Control<TCheckBox>("CBFontSeriesColor")->Checked());
        if (auto *chart = TheSeries->ParentChart())
            chart->Invalidate();
    }
}

void TFormTeeSeries::SEMarksAngleChange(TObject *)
{
    if (!Quiet())
        TheSeries->Marks.SetAngle(Control<TUpDown>("UDMarksAngle")->Position());
}

void TFormTeeSeries::EMarksEveryChange(TObject *)
{
    if (!Quiet())
        TheSeries->Marks.SetDrawEvery(Control<TUpDown>("UDEvery")->Position());
}

void TFormTeeSeries::CBTextAlignChange(TObject *)
{
    if (Quiet())
        return;
    const int i = Control<TComboBox>("CBTextAlign")->ItemIndex();
    TheSeries->Marks.SetTextAlign(i == 0 ? Controls::taLeftJustify : i == 1 ? Controls::taRightJustify : Controls::taCenter);
}

void TFormTeeSeries::SEArrowLengthChange(TObject *)
{
    if (!Quiet())
        TheSeries->Marks.Callout()->SetLength(Control<TUpDown>("UDArrowsLength")->Position());
}

void TFormTeeSeries::EArrowDistChange(TObject *)
{
    if (!Quiet())
        TheSeries->Marks.Callout()->SetDistance(Control<TUpDown>("UDArrowDist")->Position());
}

void TFormTeeSeries::CBHeadChange(TObject *)
{
    const int i = Control<TComboBox>("CBHead")->ItemIndex();
    // Without a selected row the index is -1, which is no arrow head style, so nothing is stored.
    if (!Quiet() && i >= 0)
        TheSeries->Marks.Callout()->SetArrowHead(Series::TArrowHeadStyle(i));
}

void TFormTeeSeries::Edit1Change(TObject *)
{
    if (!Quiet())
        TheSeries->Marks.Callout()->SetArrowHeadSize(Control<TUpDown>("UDHeadSize")->Position());
}

void TFormTeeSeries::BCalloutPointerClick(TObject *)
{
    if (!TheSeries)
        return;
    TeePoEdi::Register();
    TeePoEdi::EditPointer(this, TheSeries->Marks.Callout());
}

// ---------------------------------------------------------------- Data source

void TFormTeeSeries::ListSourceClasses()
{
    TStrings &items = Control<TComboBox>("CBDataSourcestyle")->Items();
    while (items.Count() > dsFunction + 1)
        items.Delete(items.Count() - 1);
    sourceClasses_.clear();
    TCustomAxisPanel *chart = TheSeries ? TheSeries->ParentChart() : nullptr;
    for (const std::string &name : TeEngine::SeriesSourceClasses()) {
        const TClassEntry *entry = Classes::GetClass(name);
        if (!entry || !entry->Create ||
            std::find(sourceClasses_.begin(), sourceClasses_.end(), name) != sourceClasses_.end())
            continue;
        // Each class is tried out on an ownerless instance, which tells whether it is available
        // for the chart and what it is called. The unique_ptr destroys it at the end of the turn.
        std::unique_ptr<TPersistent> probe(entry->Create(nullptr));
        auto *source = dynamic_cast<TTeeSeriesSource *>(probe.get());
        if (!source || (chart && !source->Available(chart)))
            continue;
        sourceClasses_.push_back(name);
        items.Add(source->Description().empty() ? name : source->Description());
    }
}

// Works out the style from the state of the series and shows it in the combo. The order of the
// tests matters: a function counts before any data source, and a source of no listed class falls
// back to manual.
void TFormTeeSeries::SelectSourceStyle()
{
    if (!TheSeries)
        return;
    const int before = sourceStyle_;
    int style = dsManual;
    TComponent *source = TheSeries->DataSource();
    // Points without a source could be typed or random. Only a series in manual_, put there when
    // the user chose the manual style, is shown as manual; otherwise existing points count as
    // random.
    if (TheSeries->FunctionType())
        style = dsFunction;
    else if (!source)
        style = TheSeries->Count() > 0 && !manual_.count(TheSeries) ? dsRandom : dsManual;
    else if (dynamic_cast<TChartSeries *>(source))
        style = dsSeries;
    else
        for (std::size_t i = 0; i < sourceClasses_.size() && style == dsManual; ++i)
            if (source->ClassName() == sourceClasses_[i])
                style = dsFunction + 1 + int(i);
    sourceStyle_ = style;
    {
        const bool was = updating_;
        updating_ = true;
        TOnExit done([this, was] { updating_ = was; });
        Control<TComboBox>("CBDataSourcestyle")->SetItemIndex(style);
    }
    // With the style unchanged the panel stays, and with it an open source editor and its
    // settings.
    if (style != before)
        RebuildSourcePanel();
}

// Takes the function and any source object off TheSeries, which must not be null. A source owned
// by the series is deleted, one owned elsewhere is only disconnected, and both times the points
// are cleared. When the source is another series, the link and the points stay and only the
// function goes.
void TFormTeeSeries::RemoveOwnSource()
{
    TComponent *source = TheSeries->DataSource();
    if (auto *own = dynamic_cast<TTeeSeriesSource *>(source); own && own->Owner() == TheSeries) {
        own->SetSeries(nullptr);
        delete own;
        TheSeries->SetDataSource(nullptr);
        TheSeries->ClearPoints();
    } else if (source && !dynamic_cast<TChartSeries *>(source)) {
        TheSeries->SetDataSource(nullptr);
        TheSeries->ClearPoints();
    }
    TheSeries->SetFunction(nullptr);
}

void TFormTeeSeries::CBDataSourcestyleChange(TObject *)
{
    if (!TheSeries || updating_)
        return;
    // The old editor's Apply button is disabled before RebuildSourcePanel puts the closing
    // question to that editor.
    if (sourceEditor_)
        sourceEditor_->BApply()->SetEnabled(false);
    sourceStyle_ = Control<TComboBox>("CBDataSourcestyle")->ItemIndex();
    if (sourceStyle_ == dsManual) {
        RemoveOwnSource();
        // Remembered so that SelectSourceStyle still shows this series as manual once it has
        // points.
        manual_.insert(TheSeries);
    } else if (sourceStyle_ == dsRandom) {
        RemoveOwnSource();
    }
    RebuildSourcePanel();
}

// Deletes the source editor unless it refuses to close. False means that it is still there and in
// use, and the caller must leave the panel alone.
bool TFormTeeSeries::FreeSourceEditor()
{
    if (sourceEditor_ && !sourceEditor_->FormCloseQuery())
        return false;
    delete sourceEditor_;
    sourceEditor_ = nullptr;
    return true;
}

// Hides all the source controls and then shows those of sourceStyle_. A style of -1, from a combo
// without a selection, matches no branch and leaves the panel empty.
void TFormTeeSeries::RebuildSourcePanel()
{
    if (!FreeSourceEditor())
        return;
    for (const char *name : {"NewDataButton", "EditDataButton", "DeleteDataButton", "PanelRandomSource",
                             "PanelSeriesSource", "ChartGrid1", "ChartGridNavigator1", "Panel2"})
        Control(name)->SetVisible(false);
    const bool was = updating_;
    // Without this, setting the sample count below could run ESamplesChange as if the user had
    // typed it, storing the number and enabling Apply.
    updating_ = true;
    TOnExit done([this, was] { updating_ = was; });
    if (sourceStyle_ == dsManual) {
        ChartGrid1()->SetChart(dynamic_cast<TCustomChart *>(TheSeries->ParentChart()));
        ChartGrid1()->SetSeries(TheSeries);
        ChartGridNavigator1()->SetGrid(ChartGrid1());
        Control("Panel2")->SetVisible(true);
        ChartGrid1()->SetVisible(true);
        ChartGridNavigator1()->SetVisible(true);
    } else if (sourceStyle_ == dsRandom) {
        Control("PanelRandomSource")->SetVisible(true);
        // samples_ is 0 until the user gives a number, and 0 means the series' own default count.
        const int count = samples_ ? samples_ : TheSeries->DefaultSampleCount();
        UpdateSamplesDefault();
        Control<TEdit>("ESamples")->SetText(std::to_string(count));
        Control("BApplyRandom")->SetEnabled(false);
        Control("PanelRandomSource")->BringToFront();
    } else if (sourceStyle_ == dsSeries) {
        Control("PanelSeriesSource")->SetVisible(true);
        auto *combo = Control<TComboBox>("CBSeriesSource");
        combo->Items().Clear();
        TeeFuncEdit::ListSourceCandidates(nullptr, &combo->Items(), TheSeries);
        combo->SetItemIndex(combo->Items().IndexOfObject(TheSeries->DataSource()));
        Control("PanelSeriesSource")->BringToFront();
        Control("BClearSource")->SetEnabled(combo->ItemIndex() >= 0);
        Control("BApplySource")->SetEnabled(false);
    } else if (sourceStyle_ >= dsFunction) {
        std::unique_ptr<TPersistent> made;
        if (sourceStyle_ == dsFunction) {
            made = std::make_unique<TTeeFuncEditor>(this);
        } else if (std::size_t(sourceStyle_ - dsFunction - 1) < sourceClasses_.size()) {
            const TClassEntry *entry = Classes::GetClass(sourceClasses_[std::size_t(sourceStyle_ - dsFunction - 1)]);
            // The source class names its editor, so an instance is made just to ask for it. If
            // either class is unknown, made stays empty and no editor appears.
            std::unique_ptr<TPersistent> probe(entry && entry->Create ? entry->Create(nullptr) : nullptr);
            auto *source = dynamic_cast<TTeeSeriesSource *>(probe.get());
            const TClassEntry *editor = source ? Classes::GetClass(source->EditorClass()) : nullptr;
            if (editor && editor->Create)
                made.reset(editor->Create(this));
        }
        if (auto *form = dynamic_cast<TBaseSourceEditor *>(made.get())) {
            // Ownership passes to this form, and sourceEditor_ is the pointer by which
            // FreeSourceEditor deletes the editor before another takes its place.
            made.release();
            sourceEditor_ = form;
            form->SetAlign(Controls::alClient);
            Control("Panel2")->SetVisible(true);
            TeePenDlg::EmbedFormWithTag(*form, *Control<TPanel>("Panel2"), TheSeries);
            TeeProcs::TranslateForm(form);
        }
    }
}

// The box can be ticked to return to the default but not unticked, so it is enabled only while
// another count is set. It unticks when a different number is typed. Both callers hold updating_
// up, so the change made here is not taken for a click.
void TFormTeeSeries::UpdateSamplesDefault()
{
    const bool isDefault = samples_ == 0 || samples_ == TheSeries->DefaultSampleCount();
    auto *box = Control<TCheckBox>("CBSamplesDefault");
    box->SetChecked(isDefault);
    box->SetEnabled(!isDefault);
}

void TFormTeeSeries::ESamplesChange(TObject *)
{
    if (!TheSeries || updating_)
        return;
    // Empty text, text that is no number and negative numbers all become 0, which stands for the
    // default count.
    samples_ = std::max(0, ToInt(Control<TEdit>("ESamples")->Text(), 0));
    const bool was = updating_;
    updating_ = true;
    TOnExit done([this, was] { updating_ = was; });
    UpdateSamplesDefault();
    Control("BApplyRandom")->SetEnabled(true);
}

void TFormTeeSeries::CBSamplesDefaultClick(TObject *)
{
    if (!TheSeries || updating_ || !Control<TCheckBox>("CBSamplesDefault")->Checked())
        return;
    // updating_ is left down on purpose: the new text goes through ESamplesChange, which stores
    // the count and enables Apply.
    Control<TEdit>("ESamples")->SetText(std::to_string(TheSeries->DefaultSampleCount()));
    Control("CBSamplesDefault")->SetEnabled(false);
}

void TFormTeeSeries::BApplyRandomClick(TObject *)
{
    if (!TheSeries)
        return;
    // Any data source is taken off first, so that the sample values are the series' own points.
    TheSeries->SetDataSource(nullptr);
    TheSeries->FillSampleValues(samples_ ? samples_ : TheSeries->DefaultSampleCount());
    Control("BApplyRandom")->SetEnabled(false);
}

void TFormTeeSeries::Button3Click(TObject *)
{
    if (!TheSeries)
        return;
    TheSeries->ClearPoints();
    // Setting the row and calling the handler directly takes the same path as a choice by the
    // user, so the series is also noted in manual_ and the grid appears.
    Control<TComboBox>("CBDataSourcestyle")->SetItemIndex(dsManual);
    CBDataSourcestyleChange(nullptr);
}

void TFormTeeSeries::CBSeriesSourceChange(TObject *)
{
    if (!updating_)
        Control("BApplySource")->SetEnabled(true);
}

void TFormTeeSeries::BApplySourceClick(TObject *)
{
    if (!TheSeries)
        return;
    auto *combo = Control<TComboBox>("CBSeriesSource");
    const int i = combo->ItemIndex();
    // No selected row means no source. BClearSourceClick relies on this: it clears the selection
    // and applies it.
    TheSeries->SetDataSource(i < 0 ? nullptr : dynamic_cast<TChartSeries *>(combo->Items().GetObject(i)));
    Control("BApplySource")->SetEnabled(false);
    Control("BClearSource")->SetEnabled(i >= 0);
}

void TFormTeeSeries::BClearSourceClick(TObject *)
{
    Control<TComboBox>("CBSeriesSource")->SetItemIndex(-1);
    BApplySourceClick(nullptr);
}

// ---------------------------------------------------------------- alone in a window

void TeeEdiSeri::EditSeriesModal(TComponent *Owner, TChartSeries *Series)
{
    if (!Series)
        return;
    std::unique_ptr<TFormTeeSeries> page = TeePenDlg::CreateEditorDialog<TFormTeeSeries>(Owner);
    TeeProcs::TranslateForm(page.get());
    page->SetBorderStyle(Forms::bsSizeable);
    page->SetScaled(false);
    const std::string &editing = TeeConst::TeeMsg_Editing;
    // The name replaces the two characters "%s": with the text "Edit %s!" and a series called
    // Series1 the caption is "Edit Series1!". A text without the mark gets the name at its end.
    const auto at = editing.find("%s");
    page->SetCaption(at == std::string::npos ? editing + Series->Name()
                                             : editing.substr(0, at) + Series->Name() + editing.substr(at + 2));
    page->SetTagObject(Series);
    page->Control("Panel1")->SetVisible(false);
    // Must be set before CBSeriesChange, since BuildPages reads it to decide whether the data
    // source tab is shown.
    page->AllowDataSource = false;
    page->TheSeries = Series;
    // CBSeriesChange takes the series from the selected row, so the list needs this one row even
    // though nothing else is on offer.
    page->CBSeries()->Items().AddObject(Series->Name(), Series);
    page->CBSeries()->SetItemIndex(0);
    page->CBSeriesChange(page->CBSeries());
    page->ShowModal();
}

// ---------------------------------------------------------------- kind editor pages

TCustomForm *TeeEdiSeri::AddEditorPage(TControl *Parent, const TTeeClassRef &FormClass, int PageIndex,
                                       const std::string &Caption, TObject *Edited)
{
    if (!Parent || !FormClass.Create)
        return nullptr;
    if (auto *page = dynamic_cast<TFormTeeSeries *>(Parent->Owner())) {
        // The sheet gets no name, so IsCommonSheet does not count it among the fixed ones and
        // RemoveKindPages deletes it when another series is shown.
        auto *sheet = new TTabSheet(page);
        // The sheet has to be in the page control before its index means anything.
        sheet->SetPageControl(page->PageSeries());
        sheet->SetPageIndex(PageIndex);
        sheet->SetCaption(Caption);
        std::unique_ptr<TPersistent> made(FormClass.Create(page));
        auto *form = dynamic_cast<TCustomForm *>(made.get());
        if (!form)
            return nullptr;
        // From here the form belongs to the owner it was created with, and the caller gets a plain
        // pointer that it need not delete.
        made.release();
        form->SetAlign(Controls::alClient);
        TeeProcs::TranslateForm(form);
        TeePenDlg::EmbedFormWithTag(*form, *sheet, Edited);
        return form;
    }
    std::unique_ptr<TPersistent> made(FormClass.Create(Parent->Owner()));
    auto *form = dynamic_cast<TCustomForm *>(made.get());
    if (!form)
        return nullptr;
    made.release();
    form->SetCaption(Caption);
    form->SetTagObject(Edited);
    return form;
}
