// The palette page and the contour, surface, water fall, iso-surface, colour grid, tower and
// vector series editors embedded as the series page embeds them, driven
// by keys and clicks.
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "chart/engine/Chart.h"
#include "chart/series/TeeColorGridEditor.h"
#include "chart/series/TeeContourEdit.h"
#include "chart/series/TeeGriEd.h"
#include "chart/series/TeeSurfEdit.h"
#include "chart/series/TeeTowerEdit.h"
#include "chart/series/TeeVectorEdit.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Grids.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QMenu>

#include <fstream>

using namespace EditorTestKit;

namespace {

// Host for one editor test: PageHost supplies the form and the page, and this type adds the chart
// whose series the editors work on. A test adds a series, sets it up, and then opens its editor,
// so that the controls have something to show from the start. EditorFor takes the route by class
// name, while Embed makes a given form class directly.
struct Grid3DPage : PageHost {
    Grid3DPage() : PageHost(340, 200)
    {
        // Registration comes before any test body, because EditorFor makes the editor by its class
        // name and that needs registered classes. It runs again for each Grid3DPage, even twice
        // within one test, so both calls have to bear repetition.
        TeeStore::RegisterChartClasses();
        TeeSurfa::Register();
    }
    // The editor the series names, made by its class name and embedded with the series.
    template <typename E>
    E *EditorFor(TChartSeries *s)
    {
        return OpenKindEditor<E>(s, form, *page);
    }
    // A form of the given class embedded with the series, as a kind's editor adds it.
    template <typename E>
    E *Embed(TChartSeries *s)
    {
        // The form becomes the owner of the new editor, so the caller must not delete the pointer,
        // and it is good for as long as the page host lives. The searches through
        // p.form.Components rest on this kind of ownership too.
        auto *e = new E(&form);
        TeePenDlg::EmbedFormWithTag(*e, *page, s);
        return e;
    }
    // As a member of the derived struct, the chart is destroyed before the PageHost base. An
    // editor still living on the form must therefore bear its series going away first.
    TChart chart{nullptr};
};

} // namespace

// Properties set before the editor opens must show in its controls, and opening it must not write
// them back. After that each control is driven by keys or clicks and the series is read directly,
// so a handler that is not connected shows up as an unchanged property.
TEST(Grid3DEditors, TowerEditorEditsShapeSizesAndOrigin)
{
    Grid3DPage p;
    auto *t = p.chart.AddSeriesOfClass<TTowerSeries>();
    t->FillSampleValues(3);
    t->SetPercentWidth(60);
    auto *e = p.EditorFor<TTowerSeriesEditor>(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Tower(), t);
    EXPECT_EQ(e->Control<TEdit>("EWidth")->Text(), "60");
    EXPECT_EQ(e->Control<TComboBox>("CBStyle")->ItemIndex(), 0);
    EXPECT_FALSE(e->Control("EOrigin")->Enabled());
    EXPECT_EQ(t->PercentWidth(), 60); // showing changes nothing

    // PickItem goes by index, so the order of the box's items is part of what is tested: index 5,
    // the sixth item, has to mean tsCone.
    PickItem(e->Control<TComboBox>("CBStyle"), 5);
    EXPECT_EQ(t->TowerStyle(), TeeSurfa::tsCone);
    TypeOver(e->Control("EDepth"), "40");
    EXPECT_EQ(t->PercentDepth(), 40);
    Click(e->Control("CBDark"));
    EXPECT_FALSE(t->Dark3D());
    // The origin box starts disabled and becomes usable through this click. The assertion on it
    // stops the test before keys are sent to a box that could not take them.
    Click(e->Control("CBOrigin"));
    EXPECT_TRUE(t->UseOrigin());
    ASSERT_TRUE(e->Control("EOrigin")->Enabled());
    TypeOver(e->Control("EOrigin"), "2.5");
    EXPECT_EQ(t->Origin(), 2.5);
    // text that is no number keeps the value
    TypeOver(e->Control("EOrigin"), "x");
    EXPECT_EQ(t->Origin(), 2.5);
    TypeOver(e->Control("ETransp"), "35");
    EXPECT_EQ(t->Transparency(), 35);
}

// The two heads start in opposite states: the start arrow has a colour of its own, so its default
// box is clear, and the end arrow has none, so its box is ticked. One click on each box then tests
// both directions: clearing it gives clBlack, ticking it gives clDefault and drops the green set
// before.
TEST(Grid3DEditors, VectorEditorEditsHeadsAndTheirColours)
{
    Grid3DPage p;
    auto *v = p.chart.AddSeriesOfClass<TVector3DSeries>();
    v->AddVector(0, 0, 0, 1, 1, 1);
    v->StartArrow()->SetColor(0x00FF00);
    auto *e = p.EditorFor<TVectorSeriesEditor>(v);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Vector(), v);
    EXPECT_FALSE(e->Control<TCheckBox>("CBStartDefault")->Checked());
    EXPECT_TRUE(e->Control<TCheckBox>("CBEndDefault")->Checked());

    Click(e->Control("CBEndDefault"));
    EXPECT_EQ(v->EndArrow()->Color(), clBlack);
    Click(e->Control("CBStartDefault"));
    EXPECT_EQ(v->StartArrow()->Color(), clDefault);
    TypeOver(e->Control("EArrowWidth"), "12");
    EXPECT_EQ(v->ArrowWidth(), 12);
    TypeOver(e->Control("EArrowHeight"), "7");
    EXPECT_EQ(v->ArrowHeight(), 7);
}

TEST(Grid3DEditors, SurfaceEditorEditsModeSidesAndTransparency)
{
    Grid3DPage p;
    auto *s = p.chart.AddSeriesOfClass<TSurfaceSeries>();
    s->FillSampleValues(3);
    s->SetHideCells(true);
    auto *e = p.EditorFor<TSurfaceSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Surface(), s);
    EXPECT_EQ(e->Control<TComboBox>("CBMode")->ItemIndex(), 0);
    EXPECT_TRUE(e->Control<TCheckBox>("CBHideCells")->Checked());
    // These two buttons can be found on the surface editor but stay hidden for a plain surface.
    // The water fall and iso-surface editors are the ones that show them.
    EXPECT_FALSE(e->Control("BWaterLines")->Visible());
    EXPECT_FALSE(e->Control("BBandPen")->Visible());

    PickItem(e->Control<TComboBox>("CBMode"), 1);
    EXPECT_TRUE(s->WireFrame());
    // Wire frame and dot frame exclude each other: going from mode 1 to mode 2 must clear
    // WireFrame as well as set DotFrame, and mode 0 must leave both off.
    PickItem(e->Control<TComboBox>("CBMode"), 2);
    EXPECT_TRUE(s->DotFrame());
    EXPECT_FALSE(s->WireFrame());
    PickItem(e->Control<TComboBox>("CBMode"), 0);
    EXPECT_FALSE(s->DotFrame());
    EXPECT_FALSE(s->WireFrame());
    Click(e->Control("CBSmooth"));
    EXPECT_TRUE(s->SmoothPalette());
    Click(e->Control("CBHideCells"));
    EXPECT_FALSE(s->HideCells());
    TypeOver(e->Control("ETransp"), "25");
    EXPECT_EQ(s->Transparency(), 25);
    // This compares pointers, not pen settings: the button has to hold the series' own pen, so
    // that what is changed through it reaches the series without copying back.
    EXPECT_EQ(e->Control<TButtonPen>("BSideLines")->Pen(), s->SideLines());
}

TEST(Grid3DEditors, WaterFallAndIsoSurfaceAddTheirPens)
{
    Grid3DPage p;
    auto *w = p.chart.AddSeriesOfClass<TWaterFallSeries>();
    auto *we = p.EditorFor<TWaterFallEditor>(w);
    ASSERT_NE(we, nullptr);
    EXPECT_TRUE(we->Control("BWaterLines")->Visible());
    EXPECT_EQ(we->Control<TButtonPen>("BWaterLines")->Pen(), w->WaterLines());
    EXPECT_TRUE(we->Control("CBSmooth")->Visible());

    // The second kind gets its own host and chart, so names such as CBSmooth are looked up in an
    // editor of its own while the first one is still open.
    Grid3DPage q;
    auto *iso = q.chart.AddSeriesOfClass<TIsoSurfaceSeries>();
    auto *ie = q.EditorFor<TIsoSurfaceEditor>(iso);
    ASSERT_NE(ie, nullptr);
    EXPECT_FALSE(ie->Control("CBSmooth")->Visible());
    EXPECT_TRUE(ie->Control("BBandPen")->Visible());
    EXPECT_EQ(ie->Control<TButtonPen>("BBandPen")->Pen(), iso->BandPen());
}

TEST(Grid3DEditors, ColorGridEditorEditsLookGridAndPosition)
{
    Grid3DPage p;
    auto *g = p.chart.AddSeriesOfClass<TColorGridSeries>();
    g->FillSampleValues(3);
    g->SetZGridEvery(3);
    auto *e = p.EditorFor<TColorGridEditor>(g);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Grid(), g);
    EXPECT_EQ(e->Control<TEdit>("EZEvery")->Text(), "3");
    EXPECT_EQ(e->Control<TComboBox>("CBPlane")->ItemIndex(), 2);
    EXPECT_EQ(g->ZGridEvery(), 3); // showing changes nothing

    Click(e->Control("CBSmooth"));
    EXPECT_TRUE(g->SmoothBitmap());
    TypeOver(e->Control("ETransp"), "50");
    EXPECT_EQ(g->Transparency(), 50);
    EXPECT_EQ(e->Control<TButtonPen>("BFrame")->Pen(), g->Frame());
    // Each inner page is brought forward before its boxes are typed into, as a user would do it.
    e->Control<TPageControl>("PageControl1")->SetActivePageIndex(1);
    TypeOver(e->Control("EXEvery"), "2");
    EXPECT_EQ(g->XGridEvery(), 2);
    e->Control<TPageControl>("PageControl1")->SetActivePageIndex(2);
    TypeOver(e->Control("EPosition"), "-40");
    EXPECT_EQ(g->DrawPosition(), -40);
    PickItem(e->Control<TComboBox>("CBPlane"), 1);
    EXPECT_EQ(g->DrawPlane3D(), TeCanvas::cpY);
    Click(e->Control("CBCentered"));
    EXPECT_TRUE(g->CenteredPoints());
}

// Tries three loads in turn: an unreadable file, a dialog that yields no picture, and a good
// bitmap. The first two must leave the point count as it was, which is compared with the count
// taken before any load. The last must replace the grid, its size and its point colours.
TEST(Grid3DEditors, ColorGridLoadFillsTheGridFromAPictureFile)
{
    Grid3DPage p;
    auto *g = p.chart.AddSeriesOfClass<TColorGridSeries>();
    g->FillSampleValues(3);
    auto *e = p.EditorFor<TColorGridEditor>(g);
    ASSERT_NE(e, nullptr);
    TGrid3DSeriesEditor *page = nullptr;
    // The palette page may be owned by the form or by the kind's editor, so both component lists
    // are searched. The loops stop at the first match, and the second does nothing if the first
    // has found the page.
    for (int i = 0; i < p.form.ComponentCount() && !page; ++i)
        page = dynamic_cast<TGrid3DSeriesEditor *>(p.form.Components(i));
    for (int i = 0; i < e->ComponentCount() && !page; ++i)
        page = dynamic_cast<TGrid3DSeriesEditor *>(e->Components(i));
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < g->PointCount(); ++i)
        g->SetPointColor(i, clDefault);
    // The colours were cleared on the series directly, behind the page's back, so the page is told
    // to look again. There is no such call after the good load below: there the load itself has to
    // bring the button up to date.
    page->ShowRemove();
    EXPECT_FALSE(page->Control("BRemove")->Enabled());
    const int samples = g->PointCount();

    const std::string good = ::testing::TempDir() + "colorgrid_load.bmp";
    const std::string bad = ::testing::TempDir() + "colorgrid_load_bad.bmp";
    TBitmap picture(3, 2);
    // Indexed by row, then column. The six colours all differ and the picture is 3 wide but 2
    // high, so swapped axes or a misplaced pixel cannot pass. 0x123456 has three different bytes,
    // which would also show exchanged red and blue.
    const TColor colors[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x00FFFF, 0xFF00FF, 0x123456}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            picture.Canvas().SetPixel(i, j, colors[j][i]);
    picture.SaveToFile(good);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the dialog hands its path over. The content begins with a bitmap's two signature
    // letters but has no valid header after them.
    std::ofstream(bad, std::ios::binary) << "BM not really a picture";

    {
        // an unreadable file is reported and the grid keeps its points
        TScriptedDialogs dialogs;
        dialogs.ExpectOpenFile("Open picture", bad).ExpectMessage("", true);
        Click(e->Control("BLoad"));
    }
    EXPECT_EQ(g->PointCount(), samples);
    EXPECT_FALSE(g->CenteredPoints());
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectOpenFile("Open picture", "");
        Click(e->Control("BLoad"));
    }
    EXPECT_EQ(g->PointCount(), samples);
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectOpenFile("Open picture", good);
        Click(e->Control("BLoad"));
    }
    ASSERT_EQ(g->PointCount(), 6);
    EXPECT_TRUE(g->CenteredPoints());
    EXPECT_EQ(g->NumXValues(), 3);
    EXPECT_EQ(g->NumZValues(), 2);
    // Grid positions count from 1 and pixels from 0, hence the subtraction. The point at X 3, Z 2
    // gives i = 2, j = 1 and must be 0x123456. Reading the position from the point keeps the check
    // independent of the order in which points were added.
    for (int k = 0; k < 6; ++k) {
        const int i = int(g->XValues()->Value(k)) - 1, j = int(g->ZValues()->Value(k)) - 1;
        EXPECT_EQ(g->StoredPointColor(k), colors[j][i]) << k;
    }
    // the pixels' colours are the points' own: the palette page offers to remove them
    EXPECT_TRUE(page->Control("BRemove")->Enabled());
}

TEST(Grid3DEditors, PalettePageSwitchesColouringAndEditsThePalette)
{
    Grid3DPage p;
    auto *s = p.chart.AddSeriesOfClass<TSurfaceSeries>();
    s->FillSampleValues(4);
    s->SetPaletteStyle(TeeSurfa::psGrayScale);
    auto *e = p.Embed<TGrid3DSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    auto *pages = e->Control<TPageControl>("PageControl1");
    // a surface colours by range at first: the page shows it
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_TRUE(e->Control<TCheckBox>("CBNoMid")->Checked());
    EXPECT_FALSE(e->Control("CBNoMid")->Enabled());
    EXPECT_FALSE(e->Control("EX")->Enabled()); // no function to fill itself from

    // The range runs from 0x800000 to white before the swap, so the expected values are those two
    // exchanged.
    Click(e->Control("BSwap"));
    EXPECT_EQ(s->StartColor(), TColor(0xFFFFFF));
    EXPECT_EQ(s->EndColor(), TColor(0x800000));

    // choosing the palette page colours by palette and builds one
    s->ClearPalette();
    // The palette has just been emptied, so the entries counted below must come from this switch.
    // The index is set in code, and the page's OnChange is then called by hand to stand for the
    // user's change of tab.
    pages->SetActivePageIndex(2);
    if (pages->OnChange)
        pages->OnChange(pages);
    EXPECT_TRUE(s->UsePalette());
    EXPECT_FALSE(s->UseColorRange());
    EXPECT_EQ(int(s->Palette().size()), s->PaletteSteps());
    TypeOver(e->Control("ESteps"), "5");
    EXPECT_EQ(s->PaletteSteps(), 5);
    ASSERT_EQ(s->Palette().size(), 5u);
    // The end colours are read after the step count has changed, since that rebuilds the palette.
    // Inverting must exchange them and also move the style to psCustom, because the result is no
    // longer what the grey style produces.
    const TColor first = s->Palette().front().Color, last = s->Palette().back().Color;
    Click(e->Control("BInvert"));
    EXPECT_EQ(s->Palette().front().Color, last);
    EXPECT_EQ(s->Palette().back().Color, first);
    EXPECT_EQ(s->PaletteStyle(), TeeSurfa::psCustom);
    EXPECT_EQ(e->Control<TComboBox>("CBStyle")->ItemIndex(), int(TeeSurfa::psCustom));
    TypeOver(e->Control("ELegend"), "3");
    EXPECT_EQ(s->LegendEvery(), 3);
    Click(e->Control("CBUseMin"));
    EXPECT_TRUE(s->UsePaletteMin());
    TypeOver(e->Control("EMin"), "-2.5");
    EXPECT_EQ(s->PaletteMin(), -2.5);
    TypeOver(e->Control("EMin"), "abc");
    EXPECT_EQ(s->PaletteMin(), -2.5);

    // the single page turns value colours off
    pages->SetActivePageIndex(0);
    if (pages->OnChange)
        pages->OnChange(pages);
    EXPECT_FALSE(s->UsePalette());
    EXPECT_FALSE(s->UseColorRange());
    TypeOver(e->Control("EDepth"), "5");
    EXPECT_EQ(s->TimesZOrder(), 5);
}

// OnGetYValue makes the size boxes usable, as the series can compute a value for any cell.
// Widening X from 3 to 6 with Z still at 3 must refill the grid to 6 * 3 = 18 points. The one
// coloured point is there so that the remove button starts enabled.
TEST(Grid3DEditors, GridSizeRefillsASeriesThatCanFillItself)
{
    Grid3DPage p;
    auto *s = p.chart.AddSeriesOfClass<TSurfaceSeries>();
    s->OnGetYValue = [](TChartSeries *, int x, int z) { return double(x + z); };
    s->CreateValues(3, 3);
    s->SetPointColor(0, 0x00FF00);
    auto *e = p.Embed<TGrid3DSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->Control("EX")->Enabled());
    EXPECT_TRUE(e->Control("BRemove")->Enabled());
    TypeOver(e->Control("EX"), "6");
    EXPECT_EQ(s->NumXValues(), 6);
    EXPECT_EQ(s->PointCount(), 18);
    Click(e->Control("CBIrregular"));
    EXPECT_TRUE(s->IrregularGrid());
}

TEST(Grid3DEditors, KindEditorsAddThePalettePage)
{
    Grid3DPage p;
    auto *t = p.chart.AddSeriesOfClass<TTowerSeries>();
    auto *e = p.EditorFor<TTowerSeriesEditor>(t);
    ASSERT_NE(e, nullptr);
    // Counts matches in both owners' lists, adding 1 for each successful cast. The total must be
    // exactly 1, so a page that is missing fails as surely as one that was added twice.
    int pages = 0;
    for (int i = 0; i < p.form.ComponentCount(); ++i)
        pages += dynamic_cast<TGrid3DSeriesEditor *>(p.form.Components(i)) != nullptr;
    for (int i = 0; i < e->ComponentCount(); ++i)
        pages += dynamic_cast<TGrid3DSeriesEditor *>(e->Components(i)) != nullptr;
    EXPECT_EQ(pages, 1);
}

TEST(Grid3DEditors, ContourEditorEditsLevelsAndFollowsAutomatic)
{
    Grid3DPage p;
    auto *c = p.chart.AddSeriesOfClass<TContourSeries>();
    // The values x + z run from 1 + 1 = 2 to 3 + 3 = 6. The ten automatic levels begin at 2, the
    // lowest value. With five levels spread evenly from end to end they are 2, 3, 4, 5 and 6,
    // which is why level 2 reads "4" further down.
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 3; ++x)
            c->AddXYZ(x, x + z, z);
    auto *e = p.EditorFor<TContourSeriesEditor>(c);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Contour(), c);
    EXPECT_TRUE(e->Control<TCheckBox>("CBAutoLevels")->Checked());
    EXPECT_TRUE(e->Control("ENum")->Enabled());
    EXPECT_TRUE(e->Control("CBColorEach")->Enabled());
    ASSERT_EQ(c->Levels()->Count(), 10);
    EXPECT_EQ(e->Control<TEdit>("EValue")->Text(), "2");

    e->Control<TPageControl>("PageControl1")->SetActivePageIndex(1);
    TypeOver(e->Control("ENum"), "5");
    EXPECT_EQ(c->NumLevels(), 5);
    EXPECT_EQ(c->Levels()->Count(), 5);
    // Level indices count from 0, so five levels give a largest index of 4, for the up-down as
    // well as for the scroll bar.
    EXPECT_EQ(e->Control<TUpDown>("UDLevel")->Max, 4);
    TypeOver(e->Control("ELevel"), "2");
    ASSERT_EQ(e->SelectedLevel(), c->Levels()->Level(2));
    EXPECT_EQ(e->Control<TEdit>("EValue")->Text(), "4");
    // the scroll bar beside the index follows it, and moving the bar picks the level
    auto *bar = e->Control<TScrollBar>("SBLevel");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Max(), 4);
    EXPECT_EQ(bar->Position(), 2);
    bar->SetFocus();
    QTest::keyClick(bar->Host(), Qt::Key_End);
    EXPECT_EQ(bar->Position(), 4);
    EXPECT_EQ(e->Control<TEdit>("ELevel")->Text(), "4");
    EXPECT_EQ(e->SelectedLevel(), c->Levels()->Level(4));
    QTest::keyClick(bar->Host(), Qt::Key_Home);
    EXPECT_EQ(e->SelectedLevel(), c->Levels()->Level(0));
    // The Home key left level 0 selected. Going back to level 2 matters, as the value, colour and
    // pen edits that follow apply to the selected level and are checked on level 2.
    TypeOver(e->Control("ELevel"), "2");
    EXPECT_EQ(bar->Position(), 2);
    // editing a level by hand stops the generation, and the box says so
    TypeOver(e->Control("EValue"), "4.25");
    EXPECT_EQ(c->Levels()->Level(2)->UpToValue(), 4.25);
    EXPECT_FALSE(c->AutomaticLevels());
    EXPECT_FALSE(e->Control<TCheckBox>("CBAutoLevels")->Checked());
    EXPECT_FALSE(e->Control("ENum")->Enabled());
    Click(e->Control("CBEmpty"));
    EXPECT_EQ(c->Levels()->Level(2)->Color(), clNone);
    Click(e->Control("cbDefaultPen"));
    EXPECT_TRUE(c->Levels()->Level(2)->HasPen());
    EXPECT_TRUE(e->Control("BLevelPen")->Enabled());
}

TEST(Grid3DEditors, ContourAtBottomMovesThePlaneToTheLowestValue)
{
    Grid3DPage p;
    auto *c = p.chart.AddSeriesOfClass<TContourSeries>();
    // With 2x + z the lowest value is 2 * 1 + 1 = 3. The plane is then put at 7, away from the
    // bottom, so that the box starts enabled and the click has a move to make. Once the plane is
    // at 3 the box is ticked and disabled.
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 3; ++x)
            c->AddXYZ(x, 2.0 * x + z, z);
    c->SetYPosition(7);
    auto *e = p.EditorFor<TContourSeriesEditor>(c);
    ASSERT_NE(e, nullptr);
    e->Control<TPageControl>("PageControl1")->SetActivePageIndex(3);
    EXPECT_TRUE(e->Control("CBBottom")->Enabled());
    Click(e->Control("CBBottom"));
    EXPECT_EQ(c->YPosition(), 3);
    EXPECT_TRUE(e->Control<TCheckBox>("CBBottom")->Checked());
    EXPECT_FALSE(e->Control("CBBottom")->Enabled());
    // When the plane takes its height from the levels, the box for a position of its own has to be
    // disabled.
    Click(e->Control("CBYPosLevel"));
    EXPECT_TRUE(c->YPositionLevel());
    EXPECT_FALSE(e->Control("SEYPos")->Enabled());
}

namespace {

QPoint CellCentre(TCustomGrid *grid, int col, int row)
{
    const TRect r = grid->CellRect(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// The user's double click on a cell: its first click takes the cell.
void DoubleClickCell(TCustomGrid *grid, int col, int row)
{
    QTest::mouseClick(grid->Host(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, col, row));
    QTest::mouseDClick(grid->Host(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, col, row));
}

// A sampled surface with a palette of the given steps, its palette page open on "Colors".
TGrid3DSeriesEditor *OpenPaletteColors(Grid3DPage &p, TSurfaceSeries *&s, int steps)
{
    // The form is enlarged before the page is embedded, and the step count is set before the page
    // reads the series. The new series is handed back through s. A null editor is returned to the
    // caller, since a fatal assertion cannot be used in a function that returns a value.
    p.form.SetBounds(0, 0, 380, 260);
    s = p.chart.AddSeriesOfClass<TSurfaceSeries>();
    s->FillSampleValues(4);
    s->SetPaletteSteps(steps);
    auto *e = p.Embed<TGrid3DSeriesEditor>(s);
    if (e) {
        // The outer tab comes first, because "Colors" belongs to the page control inside the
        // "Palette" page. Clicking real tabs also runs the change handling, which is how the
        // surface comes to colour by palette without the test setting it.
        ClickTab(e->Control("PageControl1"), "Palette");
        ClickTab(e->Control("PCPalette"), "Colors");
    }
    return e;
}

} // namespace

TEST(Grid3DEditors, PaletteColorsPageListsEntriesAndAppliesNamedPalettes)
{
    Grid3DPage p;
    TSurfaceSeries *s = nullptr;
    auto *e = OpenPaletteColors(p, s, 6);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(s->UsePalette());
    ASSERT_EQ(s->Palette().size(), 6u);
    // the list is the data grid of a helper series: one point per entry, its value the
    // entry's upper value and its colour the entry's
    auto *grid = e->Control<TChartGrid>("GColors");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Series(), e->PaletteColors());
    ASSERT_EQ(e->PaletteColors()->PointCount(), 6);
    // The value column lies directly right of the colour column. Entry i is on row first + i,
    // below the header rows, and the column title is in the last of these, row first - 1.
    const int colour = grid->ColorColumn(), value = colour + 1, first = grid->HeaderRowCount();
    ASSERT_EQ(grid->RowCount(), first + 6);
    EXPECT_EQ(grid->CellText(value, first - 1), "Up to Value");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid->CellText(value, first + i),
                  SysUtils::FormatFloat(s->ValueFormat(), s->Palette()[std::size_t(i)].UpToValue)) << i;
        EXPECT_EQ(e->PaletteColors()->PointColor(i), s->Palette()[std::size_t(i)].Color) << i;
    }
    // the swatch of an entry is painted in its colour
    {
        const TRect r = grid->CellRect(colour, first + 2);
        const QImage shot = grid->Host()->grab().toImage();
        // Qt packs a pixel with red in the higher byte and TColor has red in the lowest, so the
        // channels are taken apart and put together again before comparing. The palette colour
        // goes through ColorToRGB so that both sides are plain RGB values.
        const QRgb px = shot.pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        EXPECT_EQ(TColor(RGB(qRed(px), qGreen(px), qBlue(px))), Graphics::ColorToRGB(s->Palette()[2].Color));
    }
    // a style's own palette is not for editing: no named palettes, no colour changes
    EXPECT_FALSE(e->Control("CBCustom")->Enabled());
    const TColor before = s->Palette()[3].Color;
    {
        TScriptedDialogs dialogs; // no dialog may come
        DoubleClickCell(grid, colour, first + 3);
    }
    EXPECT_EQ(s->Palette()[3].Color, before);

    ClickTab(e->Control("PCPalette"), "Steps");
    PickItem(e->Control<TComboBox>("CBStyle"), int(TeeSurfa::psCustom));
    ASSERT_EQ(s->PaletteStyle(), TeeSurfa::psCustom);
    ClickTab(e->Control("PCPalette"), "Colors");
    ASSERT_TRUE(e->Control("CBCustom")->Enabled());
    auto *names = e->Control<TComboBox>("CBCustom");
    // The list has one item more than there are names: item 0 restores the default palette. Item 5
    // is compared with PaletteColors(5), so the list index is used there without a shift.
    ASSERT_EQ(names->Items().Count(), int(TColorPalettes::Names().size()) + 1);
    PickItem(names, 5);
    const std::vector<TColor> five = TColorPalettes::PaletteColors(5);
    // An empty palette must stop the test here, as its size is the divisor in the loop below. The
    // colours repeat when there are fewer than entries: with four colours, entries 4 and 5 would
    // take colours 0 and 1 again.
    ASSERT_FALSE(five.empty());
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(s->Palette()[i].Color, five[i % five.size()]) << i;
    PickItem(names, 0);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(s->Palette()[i].Color, TeeProcs::TeeDefaultPalette[i % TeeProcs::TeeDefaultPalette.size()]) << i;

    // a custom entry's colour is changed from its swatch
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectColor("", 0x123456);
        DoubleClickCell(grid, colour, first + 1);
    }
    EXPECT_EQ(s->Palette()[1].Color, TColor(0x123456));
    EXPECT_EQ(e->PaletteColors()->PointColor(1), TColor(0x123456));
    // even in a custom palette the values are not for typing over
    DoubleClickCell(grid, value, first + 1);
    QTest::keyClicks(grid->Host(), "99");
    QTest::keyClick(grid->Host(), Qt::Key_Return);
    EXPECT_EQ(grid->CellText(value, first + 1),
              SysUtils::FormatFloat(s->ValueFormat(), s->Palette()[1].UpToValue));
    // Entry 0 still has the default colour, which shows that the swatch edit on entry 1 did not
    // spill over to its neighbour.
    EXPECT_EQ(s->Palette()[0].Color, TeeProcs::TeeDefaultPalette[0]);

    // the list's own menu inverts the palette as the button does
    const TColor top = s->Palette().front().Color, bottom = s->Palette().back().Color;
    QTest::mouseClick(grid->Host(), Qt::RightButton, Qt::NoModifier, CellCentre(grid, colour, first + 2));
    QMenu *shown = nullptr;
    // The right click returns with the menu still open, and the menu is reached as a visible
    // top-level widget. Its action is triggered directly and the menu is then closed explicitly,
    // so that no popup remains in front of later input.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            shown = m;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 1);
    EXPECT_EQ(shown->actions()[0]->text().toStdString(), "&Invert");
    shown->actions()[0]->trigger();
    shown->close();
    EXPECT_EQ(s->Palette().front().Color, bottom);
    EXPECT_EQ(s->Palette().back().Color, top);
    EXPECT_EQ(e->PaletteColors()->PointColor(0), bottom);
}

TEST(Grid3DEditors, NewPaletteTakesTheRangeOfThreeColoursAndGalleryEditsTheRange)
{
    Grid3DPage p;
    TSurfaceSeries *s = nullptr;
    auto *e = OpenPaletteColors(p, s, 5);
    ASSERT_NE(e, nullptr);
    const TColor start = s->StartColor(), middle = s->MidColor(), end = s->EndColor();
    // A copy, not a reference, so it still holds the colours from before the dialogs when the
    // cancelled run is compared with it.
    const TCustom3DPalette built = s->Palette();
    ASSERT_EQ(built.size(), 5u);

    // cancelled: nothing changes
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &g) { Click(g.Find<TControl>("BCancel")); });
    Click(e->Control("BNew"));
    EXPECT_NE(s->PaletteStyle(), TeeSurfa::psCustom);
    EXPECT_EQ(s->Palette()[0].Color, built[0].Color);

    // OK is pressed without touching a colour, so the palette that results shows the three colours
    // the editor was opened with. Of five entries, index 2 lies exactly halfway and gets the
    // middle colour unmixed.
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &g) { Click(g.Find<TControl>("BOk")); });
    Click(e->Control("BNew"));
    EXPECT_EQ(s->PaletteStyle(), TeeSurfa::psCustom);
    EXPECT_TRUE(s->UsePalette());
    EXPECT_FALSE(s->UseColorRange());
    ASSERT_EQ(s->Palette().size(), 5u);
    // lowest entry green, highest red, the middle one yellow; the series' own range stays
    EXPECT_EQ(s->Palette().front().Color, TColor(0x008000));
    EXPECT_EQ(s->Palette().back().Color, TColor(0x0000FF));
    EXPECT_EQ(s->Palette()[2].Color, TColor(0x00FFFF));
    EXPECT_EQ(s->StartColor(), start);
    EXPECT_EQ(s->MidColor(), middle);
    EXPECT_EQ(s->EndColor(), end);
    EXPECT_EQ(e->Control<TComboBox>("CBStyle")->ItemIndex(), int(TeeSurfa::psCustom));

    // the range's gallery edits the three colours
    ClickTab(e->Control("PageControl1"), "Range");
    // The end colour is left alone here and must survive. Setting a middle colour must also clear
    // the no-middle box, which is checked after the dialog closes.
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &g) {
        g.Gradient()->SetStartColor(0x0A0B0C);
        g.Gradient()->SetMidColor(0x112233);
        Click(g.Find<TControl>("BOk"));
    });
    Click(e->Control("BGallery"));
    EXPECT_EQ(s->StartColor(), TColor(0x0A0B0C));
    EXPECT_EQ(s->MidColor(), TColor(0x112233));
    EXPECT_EQ(s->EndColor(), end);
    EXPECT_FALSE(e->Control<TCheckBox>("CBNoMid")->Checked());
    // A colour changed inside the editor and then cancelled must not reach the series: the start
    // colour stays at the 0x0A0B0C accepted in the round before.
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &g) {
        g.Gradient()->SetStartColor(0x445566);
        Click(g.Find<TControl>("BCancel"));
    });
    Click(e->Control("BGallery"));
    EXPECT_EQ(s->StartColor(), TColor(0x0A0B0C));
}
