// The chart editor's "Data" tab.
#include "chart/editor/TeeEditCha.h"

#include "chart/editor/TeeStore.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "platform/Forms.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/Menus.h"

#include <memory>

namespace {

// The static local runs the lambda on the first call only, so each page's constructor can call
// this without registering the classes twice.
void RegisterEditChaDataClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TChartEditDataPage>();
        return true;
    }();
    (void)done;
}

// False as well for a null pointer or a control that is not a speed button, since dynamic_cast
// gives nullptr for both; the click handlers can pass a looked-up control unchecked.
bool IsDown(TControl *Button)
{
    auto *b = dynamic_cast<TSpeedButton *>(Button);
    return b && b->Down();
}

} // namespace

TChartEditDataPage::TChartEditDataPage(TComponent *AOwner) : TForm(AOwner)
{
    // Registration comes before the read, because the reader creates the components in the
    // resource from their class names.
    RegisterEditChaDataClasses();
    Classes::ReadComponentResource(this, "TeeEditChaData.vfm");
    // Without a grid the constructor stops here, with popup_ null and items_ empty; everything
    // below dereferences the grid.
    if (!ChartGrid1())
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    ChartGridNavigator1()->SetGrid(ChartGrid1());
    ChartGrid1()->AllowInsertSeries = true;
    ChartGrid1()->SetShowColors(true);

    popup_ = new TPopupMenu(this);
    popup_->SetName("PopupData");
    // The order here is the order in the menu. MenuItem finds items by these names and
    // PopupDataPopup uses its result unchecked, so a name changed here has to change there too. An
    // entry with an empty act is a separator and gets no handler.
    const struct {
        const char *name, *caption;
        std::function<void()> act;
    } entries[] = {
        {"EditColor1", "&Edit Color...", [this] { ChartGrid1()->ChooseColor(); }},
        {"DefaultColor1", "Default &Color", [this] { ChartGrid1()->SetCurrentColor(clDefault); }},
        {"Makenullpoint1", "Make &null point", [this] { ChartGrid1()->SetCurrentColor(clNone); }},
        {"N1", "-", {}},
        {"Insertrow1", "&Append row", [this] { ChartGrid1()->InsertRow(); }},
        {"Deleterow1", "&Delete row", [this] { ChartGrid1()->DeleteRow(); }},
        {"N2", "-", {}},
        {"extfont1", "&Text font...", [this] { TextFontClick(this); }},
    };
    for (const auto &e : entries) {
        auto *item = new TMenuItem(this);
        item->SetName(e.name);
        item->Caption = e.caption;
        // The handler keeps its own copy of act: entries is local to the constructor, so a
        // reference into it would dangle by the time the item is clicked.
        if (e.act)
            item->OnClick = [act = e.act](TObject *) { act(); };
        popup_->Items()->Add(item);
        items_.push_back(item);
    }
    popup_->OnPopup = [this](TObject *Sender) { PopupDataPopup(Sender); };
    ChartGrid1()->SetPopupMenu(popup_);
    // Alt with the right button flips XYZ mode, under the same condition that enables SBGrid3D in
    // Fill: the first series has Z values.
    ChartGrid1()->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState Shift, int, int) {
        TChartSeries *first = FirstSeries();
        if (Button == Controls::mbRight && Shift.Contains(Controls::ssAlt) && first && first->HasZValues)
            ChartGrid1()->SetXYZMode(!ChartGrid1()->XYZMode());
    };
}

TChartGrid *TChartEditDataPage::ChartGrid1() const { return Control<TChartGrid>("ChartGrid1"); }

TChartGridNavigator *TChartEditDataPage::ChartGridNavigator1() const
{
    return Control<TChartGridNavigator>("ChartGridNavigator1");
}

TMenuItem *TChartEditDataPage::MenuItem(const std::string &Name) const
{
    for (TMenuItem *i : items_)
        if (i->Name() == Name)
            return i;
    return nullptr;
}

TChartSeries *TChartEditDataPage::FirstSeries() const
{
    TCustomChart *chart = ChartGrid1()->Chart();
    return chart && chart->SeriesCount() > 0 ? chart->SeriesAt(0) : nullptr;
}

// The toggles are set from the grid's state after the grid has its new chart, so a chart or series
// changed elsewhere shows correctly when the tab becomes active again.
void TChartEditDataPage::Fill(TCustomChart *Chart, bool Focus)
{
    TChartGrid &grid = *ChartGrid1();
    grid.SetChart(Chart);
    // FirstSeries asks the grid for its chart, so this has to follow SetChart; before it, the
    // answer would come from the previous chart. It is nullptr for no chart or an empty one, hence
    // the checks on first below.
    TChartSeries *first = FirstSeries();
    grid.SetShowColors(first && first->HasOwnPointColors());
    grid.RecalcDimensions();
    Control<TSpeedButton>("SBGridCol")->SetDown(grid.ShowColors());
    Control<TSpeedButton>("SBGridText")->SetDown(grid.ShowLabels());
    Control<TSpeedButton>("SBGrid3D")->SetDown(grid.XYZMode());
    Control("SBGrid3D")->SetEnabled(first && first->HasZValues);
    Control<TSpeedButton>("SBGridX")->SetDown(first && first->HasNonSequentialX());
    if (Focus && grid.CanFocus())
        grid.SetFocus();
}

void TChartEditDataPage::SBGridTextClick(TObject *) { ChartGrid1()->SetShowLabels(IsDown(Control("SBGridText"))); }

void TChartEditDataPage::SBGridColClick(TObject *) { ChartGrid1()->SetShowColors(IsDown(Control("SBGridCol"))); }

// Labels and colors are applied again from their buttons after the mode switch, so the grid
// matches the toggles whatever the switch did to its columns.
void TChartEditDataPage::SBGrid3DClick(TObject *)
{
    ChartGrid1()->SetXYZMode(IsDown(Control("SBGrid3D")));
    ChartGrid1()->SetShowLabels(IsDown(Control("SBGridText")));
    ChartGrid1()->SetShowColors(IsDown(Control("SBGridCol")));
}

void TChartEditDataPage::SBGridXClick(TObject *)
{
    ChartGrid1()->SetShowXValues(IsDown(Control("SBGridX")) ? ZezIdadeGrid::cgsYes : ZezIdadeGrid::cgsNo);
}

void TChartEditDataPage::SBCopyDataClick(TObject *)
{
    TCustomChart *chart = ChartGrid1()->Chart();
    if (!chart)
        return;
    // Header and index are always copied; labels and colors follow the toggles, so the text
    // matches what the grid shows of them.
    TSeriesDataText data(chart);
    data.IncludeHeader = true;
    data.IncludeIndex = true;
    data.IncludeLabels = IsDown(Control("SBGridText"));
    data.IncludeColors = IsDown(Control("SBGridCol"));
    Application().Dialogs().SetClipboardText(data.AsString());
}

// The separator goes with the color items, or the menu would open with a line on top when no
// series is current. A point with clDefault hides "Default Color" but offers "Make null point";
// one with clNone does the reverse.
void TChartEditDataPage::PopupDataPopup(TObject *)
{
    TColor color = clNone;
    TChartSeries *s = ChartGrid1()->CurrentColorSeries(color);
    MenuItem("EditColor1")->Visible = s != nullptr;
    MenuItem("N1")->Visible = s != nullptr;
    MenuItem("DefaultColor1")->Visible = s && color != clDefault;
    MenuItem("Makenullpoint1")->Visible = s && color != clNone;
}

void TChartEditDataPage::TextFontClick(TObject *)
{
    TChartGrid &grid = *ChartGrid1();
    TFontDialog dialog(this);
    dialog.Font().Assign(grid.Font());
    if (dialog.Execute())
        grid.Font().Assign(dialog.Font());
    // The height is measured on the canvas, so the canvas needs the new font first. A "W" 15
    // pixels high gives rows of 17. After a cancel the same steps run with the unchanged font.
    TCanvas &canvas = grid.Canvas();
    canvas.Font().Assign(grid.Font());
    grid.SetDefaultRowHeight(canvas.TextHeight("W") + 2);
}
