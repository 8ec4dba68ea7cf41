/*
 * Shows a list of series kinds beside the styles of the selected kind. The list displays the
 * series of a private chart, one for each kind on the chosen page, so selecting an entry yields a
 * series whose class tells the gallery panel which styles to build. A page change rebuilds that
 * chart and then runs the same path as a click in the list. Choosing a style in the panel closes
 * the form with mrOk. Registration of the control classes has to come before the form's resource
 * is read.
 */
#include "chart/editor/TeeGalleryAlternate.h"

#include "chart/editor/TeeLisB.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"

#include <algorithm>

namespace {

void RegisterGalleryAlternateClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TChartListBox>();
        Classes::RegisterClass<TChartGalleryPanel>();
        Classes::RegisterClass<TTeeGalleryForm>();
        return true;
    }();
    (void)done;
}

// A kind's description on one line.
std::string OneLine(std::string Text)
{
    // Each line break character becomes one space, so a description of two lines fits a list row;
    // a carriage return with a line feed leaves two spaces.
    std::replace_if(Text.begin(), Text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return Text;
}

} // namespace

TTeeGalleryForm::TTeeGalleryForm(TComponent *AOwner) : TForm(AOwner)
{
    RegisterGalleryAlternateClasses();
    Classes::ReadComponentResource(this, "TeeGalleryAlternate.vfm");
    if (!Control("ChartListBox1"))
        return; // the reader's scratch copy
    // The form owns this chart through kinds_, and the list box merely refers to it.
    kinds_ = std::make_unique<TChart>(nullptr);
    ChartListBox1()->SetChart(kinds_.get());
    ChartListBox1()->OnClick = [this](TObject *Sender) { ChartListBox1Click(Sender); };
    ChartListBox1()->OnOtherItemsChange = [this](TObject *Sender) { ChartListBox1Click(Sender); };
    ChartGalleryPanel1()->OnSelectedChart = [this](TObject *) { SetModalResult(Dialogs::mrOk); };
    // Every key the form sees drives the styles.
    OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState Shift) { ChartGalleryPanel1()->KeyDown(Key, Shift); };

    // The pages of the series kinds, each once and by name, after "(all)".
    std::vector<std::string> names;
    const TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        // Function entries and entries without a page are left out of the page names; the search
        // in names keeps a page shared by several kinds from appearing twice.
        if (!t->FunctionClass && t->GalleryPage && std::find(names.begin(), names.end(), *t->GalleryPage) == names.end())
            names.push_back(*t->GalleryPage);
    }
    std::sort(names.begin(), names.end());
    TComboFlat &pages = *CBPage();
    pages.Items().Add(TeeConst::TeeMsg_All);
    for (const std::string &name : names)
        pages.Items().Add(name);
    // Should the standard page be absent, the index is -1, which CBPageChange treats like "(all)".
    pages.SetItemIndex(pages.Items().IndexOf(TeeConst::TeeMsg_GalleryStandard));
    CBSmooth()->SetChecked(TeeProcs::ReadEditorBool("SmoothGallery", CBSmooth()->Checked()));
    // The lists are first filled when the form is shown, not during construction.
    OnShow = [this](TObject *) { CBPageChange(nullptr); };
}

TTeeGalleryForm::~TTeeGalleryForm()
{
    // Members are destroyed before the base form frees its components, so the list box would
    // outlive the chart it points to. The null test covers a form that left its constructor early.
    if (TChartListBox *list = ChartListBox1())
        list->SetChart(nullptr);
}

TComboFlat *TTeeGalleryForm::CBPage() const { return Control<TComboFlat>("CBPage"); }
TChartListBox *TTeeGalleryForm::ChartListBox1() const { return Control<TChartListBox>("ChartListBox1"); }

void TTeeGalleryForm::CBPageChange(TObject *)
{
    // Index 0 is "(all)"; both it and -1 switch the page filter off.
    const int item = CBPage()->ItemIndex();
    const std::string page = item > 0 ? CBPage()->Items()[item] : std::string();
    kinds_->FreeAllSeries();
    struct TKind {
        std::string Title;
        TTeeClassRef Class;
    };
    std::vector<TKind> found;
    const TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        // Entries with a non-zero SubIndex are variants of a kind, and the panel on the right
        // already shows the styles.
        if (t->FunctionClass || t->SubIndex != 0 || !t->GalleryPage || (item > 0 && *t->GalleryPage != page))
            continue;
        const TTeeSeriesType *entry = types.FindSeriesClass(t->SeriesClass);
        // The title comes from the class's own registry entry if that has a description, then from
        // the entry at hand, and last from the class name.
        const std::string *description = entry && entry->Description ? entry->Description : t->Description;
        found.push_back({description ? OneLine(*description) : t->SeriesClass.Name(), t->SeriesClass});
    }
    // The list shows the kinds by name.
    std::stable_sort(found.begin(), found.end(), [](const TKind &a, const TKind &b) { return a.Title < b.Title; });
    for (const TKind &k : found) {
        TChartSeries *s = Chart::CreateNewSeries(kinds_.get(), kinds_.get(), k.Class);
        s->SetTitle(k.Title);
    }
    // Forgetting the class shown makes the click below rebuild the styles even if the selected
    // kind has the same class as before.
    shown_ = nullptr;
    if (kinds_->SeriesCount() > 0 && !ChartListBox1()->SelectedSeries())
        ChartListBox1()->SetItemIndex(0);
    ChartListBox1Click(nullptr);
}

void TTeeGalleryForm::ShowStylesOf(const TTeeClassRef &SeriesClass)
{
    TChartGalleryPanel &panel = *ChartGalleryPanel1();
    panel.SetNumRows(3);
    panel.DisplaySub = false;
    panel.ListStylesOf(SeriesClass);
    // Three rows are the minimum. With 4 columns and 14 styles, 12 cells are too few, so the rows
    // become 14 / 4 + 1 = 4.
    if (panel.NumRows() * panel.NumCols() < panel.Charts.Count())
        panel.SetNumRows(panel.Charts.Count() / panel.NumCols() + 1);
    panel.Relayout();
    panel.ApplySelection();
}

void TTeeGalleryForm::ChartListBox1Click(TObject *)
{
    TChartSeries *s = ChartListBox1()->SelectedSeries();
    // Clicking the kind already shown keeps its charts, and with them the style chosen there.
    if (s && s->ClassType() != shown_) {
        ShowStylesOf(TeeGalleryPanel::ClassRefOf(s));
        shown_ = s->ClassType();
    }
    // Building the styles ends in ApplySelection, which may focus the highlighted chart; the focus
    // is handed back to the list here.
    if (ChartListBox1()->CanFocus())
        ChartListBox1()->SetFocus();
}

void TTeeGalleryForm::CB3DClick(TObject *) { ChartGalleryPanel1()->SetView3D(CB3D()->Checked()); }

void TTeeGalleryForm::CBSmoothClick(TObject *) { ChartGalleryPanel1()->SetSmooth(CBSmooth()->Checked()); }
