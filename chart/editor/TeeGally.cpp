/*
 * Shows the modal gallery in which a user picks a series or function kind, and turns the pick into
 * a new series, a replacement or just a class. The dialog fills itself when shown: the type tab
 * decides which kinds count, their page names become sheets, and the current sheet's caption fills
 * the one gallery panel, which is moved from sheet to sheet. ChooseSeriesKind runs either this
 * dialog or the list form and copies the result out before the form dies. The functions after it
 * apply that result to a chart, and InstallHooks makes two of them reachable from the series list
 * box.
 */
#include "chart/editor/TeeGally.h"

#include "chart/editor/TeeGalleryAlternate.h"
#include "chart/editor/TeeLisB.h"

#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <algorithm>
#include <memory>

namespace {

void RegisterGallyClasses()
{
    // The static initializer runs its body once, however many dialogs are created. It has to come
    // before the form resource is read, since the reader creates controls from registered classes.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TChartGalleryPanel>();
        Classes::RegisterClass<TTeeGallery>();
        return true;
    }();
    (void)done;
}

void CenterOn(TCustomForm &Form, const TComponent *Owner)
{
    Form.SetPosition(Owner ? Forms::poOwnerFormCenter : Forms::poScreenCenter);
}

// A stored size below 100 is raised, so 40 gives 100. With no stored value Current comes back as
// it is, even when it is under 100.
int ClampedSize(const TRegistry &r, const char *Name, int Current)
{
    return r.ValueExists(Name) ? std::max(100, r.ReadInteger(Name, Current)) : Current;
}

} // namespace

TTeeGallery::TTeeGallery(TComponent *AOwner) : TForm(AOwner)
{
    RegisterGallyClasses();
    Classes::ReadComponentResource(this, "TeeGallery.vfm");
    if (!CBPalette())
        return; // the reader's scratch copy, which gets its controls from the reader
    // Stays false for the scratch copy, so that its destructor does not write a window size to the
    // settings.
    real_ = true;
    TStringList names;
    TColorPalettes::ListPaletteNames(names, false);
    TComboBox &palette = *CBPalette();
    // Each palette's number travels in the object slot of its name, as an integer cast to a
    // pointer that is not to be dereferenced. Sorting the pairs keeps name and number together, so
    // afterwards a combo row is not a palette number and has to be translated through the object
    // slot.
    std::vector<std::pair<std::string, int>> items;
    for (int i = 0; i < names.Count(); ++i)
        items.emplace_back(names.Get(i), int(reinterpret_cast<std::intptr_t>(names.GetObject(i))));
    std::sort(items.begin(), items.end());
    for (const auto &[name, number] : items)
        palette.Items().AddObject(name, reinterpret_cast<TObject *>(std::intptr_t(number)));
    // Setting a modal result ends ShowModal, so choosing a chart in the panel accepts the dialog
    // just as an OK would.
    ChartGalleryPanel1()->OnSelectedChart = [this](TObject *) { SetModalResult(Dialogs::mrOk); };
    // The page controls publish no change event: they are wired here.
    TabTypes()->OnChange = [this](TObject *Sender) { TabTypesChange(Sender); };
    TabPages()->OnChange = [this](TObject *Sender) { TabPagesChange(Sender); };
    OnShow = [this](TObject *) { FormShow(); };
}

TTeeGallery::~TTeeGallery()
{
    // The remembered size (the user's, not the one a small screen holds it to); a settings
    // store that cannot be written is no reason to fail.
    if (real_ && TeeProcs::ReadEditorBool("RememberGallerySize", true)) {
        TRegistry r;
        if (r.OpenKey(TeeProcs::EditorKey, true)) {
            const TRect own = StoredBounds();
            r.WriteInteger("GalleryWidth", own.Width());
            r.WriteInteger("GalleryHeight", own.Height());
        }
    }
}

void TTeeGallery::DeleteFunctionsTab()
{
    if (TComponent *tab = FindComponent("TabFunctions"))
        delete tab;
}

void TTeeGallery::DeleteSeriesTab()
{
    // The page tabs live in the "Series" sheet: they move to the functions sheet first.
    auto *functions = Find<TTabSheet>("TabFunctions");
    auto *series = Find<TTabSheet>("TabSeries");
    if (!functions || !series)
        return;
    // Both controls must be out of the series sheet before it is deleted, because a sheet takes
    // the controls inside it along.
    TabPages()->SetParent(functions);
    ChartGalleryPanel1()->SetParent(functions);
    delete series;
}

bool TTeeGallery::FunctionsTabCurrent() const
{
    TTabSheet *active = TabTypes()->ActivePage();
    return active && active->Name() == "TabFunctions";
}

void TTeeGallery::FormShow()
{
    CBSmooth()->SetChecked(ChartGalleryPanel1()->Smooth());
    // The handler is called directly after the index is set, so the pages are built even if tab 0
    // was already current.
    TabTypes()->SetActivePageIndex(0);
    TabTypesChange(TabTypes());
    if (TeeProcs::ReadEditorBool("RememberGallerySize", true)) {
        TRegistry r;
        if (r.OpenKeyReadOnly(TeeProcs::EditorKey)) {
            SetWidth(ClampedSize(r, "GalleryWidth", Width()));
            SetHeight(ClampedSize(r, "GalleryHeight", Height()));
        }
    }
    TeeProcs::TranslateForm(this);
}

void TTeeGallery::TabTypesChange(TObject *)
{
    // FunctionsOnly wins over the tab, so a caller that wants a function gets function kinds
    // whatever sheet is active.
    const bool functions = FunctionsOnly || FunctionsTabCurrent();
    // The page tabs and the gallery follow the current type tab.
    if (TTabSheet *active = TabTypes()->ActivePage(); active && TabPages()->Parent() != active)
        TabPages()->SetParent(active);
    // The gallery lives in a page sheet: it leaves before the sheets go.
    ChartGalleryPanel1()->SetParent(TabPages()->Parent());
    for (TTabSheet *s : pageSheets_)
        delete s;
    pageSheets_.clear();
    std::vector<std::string> pages;
    TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        // Skips kinds with no gallery charts or no page, and those of the other sort: function
        // kinds on the series tab, plain series on the functions tab.
        if (t->NumGallerySeries < 1 || !t->GalleryPage || bool(t->FunctionClass) != functions)
            continue;
        if (std::find(pages.begin(), pages.end(), *t->GalleryPage) == pages.end())
            pages.push_back(*t->GalleryPage);
    }
    // The standard page goes first by swapping places, not by shifting: A, B, Standard becomes
    // Standard, B, A.
    const auto standard = std::find(pages.begin(), pages.end(), TeeConst::TeeMsg_GalleryStandard);
    if (standard != pages.end() && standard != pages.begin())
        std::iter_swap(pages.begin(), standard);
    for (const std::string &page : pages) {
        auto *sheet = new TTabSheet(this);
        sheet->SetCaption(page);
        sheet->SetPageControl(TabPages());
        pageSheets_.push_back(sheet);
    }
    // With no pages the index is -1, there is no active page, and TabPagesChange empties the
    // panel.
    TabPages()->SetActivePageIndex(pageSheets_.empty() ? -1 : 0);
    TabPagesChange(TabPages());
}

void TTeeGallery::TabPagesChange(TObject *)
{
    TChartGalleryPanel &panel = *ChartGalleryPanel1();
    panel.FunctionsMode = FunctionsOnly || FunctionsTabCurrent();
    panel.SetView3D(CB3D()->Checked());
    TTabSheet *page = TabPages()->ActivePage();
    if (!page) {
        // Selected points at one of the charts that Clear frees, so it is reset first.
        panel.Selected = nullptr;
        panel.Charts.Clear();
    } else {
        panel.SetParent(page);
        panel.SetAlign(Controls::alClient);
        panel.CreateGalleryPage(page->Caption());
    }
    // The page's charts have just been rebuilt, so the chosen palette has to be put on them again.
    CBPaletteChange(CBPalette());
}

void TTeeGallery::CBPaletteChange(TObject *)
{
    // No row is selected until a palette is picked or preset; the charts then keep the colours
    // they have.
    const int item = CBPalette()->ItemIndex();
    if (item < 0)
        return;
    const int number = int(reinterpret_cast<std::intptr_t>(CBPalette()->Items().GetObject(item)));
    TChartGalleryPanel &panel = *ChartGalleryPanel1();
    for (int i = 0; i < panel.Charts.Count(); ++i) {
        TGalleryChart &c = *panel.Charts.Items(i);
        c.SetColorPaletteIndex(number);
        TeeGalleryPanel::ApplyView3D(c, CB3D()->Checked());
    }
}

void TTeeGallery::CB3DClick(TObject *) { ChartGalleryPanel1()->SetView3D(CB3D()->Checked()); }

void TTeeGallery::CBSmoothClick(TObject *)
{
    ChartGalleryPanel1()->SetSmooth(CBSmooth()->Checked());
    // Saved on the click itself, so the setting is kept even when the dialog is cancelled.
    TeeProcs::WriteEditorBool("SmoothGallery", CBSmooth()->Checked());
}

// ---------------------------------------------------------------------------------

namespace TeeGally {

namespace {

bool TakeSelection(TChartGalleryPanel &Panel, bool ThreeD, bool &View3D, int &SubIndex,
                   TTeeClassRef &FunctionClass, TTeeClassRef &SeriesClass)
{
    if (!Panel.GetSelection(SeriesClass, FunctionClass, SubIndex))
        return false;
    // 3D needs both the check box and the selected preview: a kind whose preview is flat gives
    // false even with the box ticked.
    View3D = ThreeD && Panel.Selected->View3D();
    return true;
}

} // namespace

// Palette and View3D go in as the current values and come out as the chosen ones. A cancelled
// dialog returns false and leaves both as they were; the list form does not change Palette at all.
bool ChooseSeriesKind(TComponent *Owner, TChartSeries *Series, bool AddingNew, int &Palette, int &SubIndex,
                      bool CheckSeries, TTeeClassRef &FunctionClass, bool &View3D, TTeeClassRef &SeriesClass)
{
    if (TeeProcs::ReadEditorInteger("GalleryMode", 0) != 0) {
        // The kinds in a list and their styles beside it: no palette, no reference series.
        auto form = std::make_unique<TTeeGalleryForm>(Owner);
        CenterOn(*form, Owner);
        form->CB3D()->SetChecked(View3D);
        TeeProcs::TranslateForm(form.get());
        if (form->ShowModal() != Dialogs::mrOk)
            return false;
        return TakeSelection(*form->ChartGalleryPanel1(), form->CB3D()->Checked(), View3D, SubIndex, FunctionClass,
                             SeriesClass);
    }
    auto gallery = std::make_unique<TTeeGallery>(Owner);
    CenterOn(*gallery, Owner);
    gallery->CB3D()->SetChecked(View3D);
    TChartGalleryPanel &panel = *gallery->ChartGalleryPanel1();
    panel.ReferenceSeries = Series;
    // An existing series can only become another series kind, so the functions tab goes before the
    // dialog shows and builds its pages.
    if (!AddingNew) {
        gallery->DeleteFunctionsTab();
        panel.FunctionsMode = false;
    }
    panel.CheckSeries = CheckSeries;
    TComboBox &palette = *gallery->CBPalette();
    // Finds the row by palette number, since the rows are in name order. If no row carries the
    // number, the selection is left alone.
    for (int i = 0; i < palette.Items().Count(); ++i)
        if (int(reinterpret_cast<std::intptr_t>(palette.Items().GetObject(i))) == Palette)
            palette.SetItemIndex(i);
    if (gallery->ShowModal() != Dialogs::mrOk)
        return false;
    if (const int item = palette.ItemIndex(); item >= 0)
        Palette = int(reinterpret_cast<std::intptr_t>(palette.Items().GetObject(item)));
    // The panel belongs to the dialog, so the selection is read here, before the unique_ptr
    // destroys it.
    return TakeSelection(panel, gallery->CB3D()->Checked(), View3D, SubIndex, FunctionClass, SeriesClass);
}

TChartSeries *CreateSeriesFromGallery(TComponent *Owner, TChartSeries *Series, TCustomAxisPanel *Chart,
                                      int &SubIndex, bool CheckSeries, bool AddingNew)
{
    auto *chart = dynamic_cast<TCustomChart *>(Chart);
    bool view3D = Chart ? Chart->View3D() : true;
    // Only a TCustomChart has a palette to offer; for another panel, or none, the dialog starts
    // from 0 and the chosen palette is not applied.
    int palette = chart ? chart->ColorPaletteIndex() : 0;
    TTeeClassRef seriesClass, functionClass;
    if (!ChooseSeriesKind(Owner, Series, AddingNew, palette, SubIndex, CheckSeries, functionClass, view3D,
                          seriesClass))
        return nullptr;
    // The look is applied before the same-kind test below, so a user who keeps the kind can still
    // change 3D and palette.
    if (Chart)
        Chart->SetView3D(view3D);
    if (chart)
        chart->SetColorPaletteIndex(palette);
    // Same class and no particular style (-1) means there is nothing to replace. The caller gets
    // null, the same answer as for a cancelled dialog.
    if (!AddingNew && Series && Series->ClassType() == seriesClass.Meta && SubIndex == -1)
        return nullptr;
    // The new series shares the owner of the series it stands in for, or else that of the chart;
    // with neither it has no owner and the caller must free it.
    TComponent *owner = Series ? Series->Owner() : Chart ? Chart->Owner() : nullptr;
    TChartSeries *made = Chart::CreateNewSeries(owner, Chart, seriesClass, &functionClass);
    if (SubIndex != -1)
        made->ApplyGalleryStyle(SubIndex);
    return made;
}

// Series must not be null, as its chart is read at once. When no new series is made, it is left in
// place.
void ChangeSeriesKind(TComponent *Owner, TChartSeries *&Series)
{
    int subIndex = -1;
    TChartSeries *made = CreateSeriesFromGallery(Owner, Series, Series->ParentChart(), subIndex, true, false);
    if (!made)
        return;
    Chart::ReplaceSeries(Series, made);
    if (subIndex != -1)
        Series->ApplyGalleryStyle(subIndex);
}

TTeeClassRef ChooseFunctionClass(TComponent *Owner)
{
    auto gallery = std::make_unique<TTeeGallery>(Owner);
    CenterOn(*gallery, Owner);
    gallery->DeleteSeriesTab();
    // Must be set before ShowModal, because showing the form builds the pages and reads this flag.
    gallery->FunctionsOnly = true;
    if (gallery->ShowModal() != Dialogs::mrOk)
        return {};
    TTeeClassRef seriesClass, functionClass;
    int subIndex = 0;
    if (!gallery->ChartGalleryPanel1()->GetSelection(seriesClass, functionClass, subIndex))
        return {};
    return functionClass;
}

// Adding skips the same-kind test, so picking the class of Series still creates another series.
// Null means there was no chart or the user cancelled.
TChartSeries *AddSeriesHook(TComponent *Owner, TCustomChart *Chart, TChartSeries *Series)
{
    if (!Chart)
        return nullptr;
    int subIndex = -1;
    return CreateSeriesFromGallery(Owner, Series, Chart, subIndex, false, true);
}

TTeeClassRef ChangeSeriesHook(TComponent *Owner, TChartSeries *Series)
{
    if (!Series)
        return {};
    // The list box swaps the series for one of the class returned, for every series it
    // has selected; here the kind is only chosen, with the chart's 3D and palette.
    TCustomAxisPanel *chart = Series->ParentChart();
    auto *custom = dynamic_cast<TCustomChart *>(chart);
    bool view3D = chart ? chart->View3D() : true;
    int palette = custom ? custom->ColorPaletteIndex() : 0;
    int subIndex = -1;
    TTeeClassRef seriesClass, functionClass;
    if (!ChooseSeriesKind(Owner, Series, false, palette, subIndex, true, functionClass, view3D, seriesClass))
        return {};
    if (chart)
        chart->SetView3D(view3D);
    if (custom)
        custom->SetColorPaletteIndex(palette);
    // An empty result tells the caller there is nothing to swap: the series already has this
    // class, though the chart has taken the new 3D setting and palette.
    if (Series->ClassType() == seriesClass.Meta)
        return {};
    return seriesClass;
}

void InstallHooks()
{
    TeeLisB::AddSeriesHook = &AddSeriesHook;
    TeeLisB::ChangeSeriesTypeHook = &ChangeSeriesHook;
}

} // namespace TeeGally
