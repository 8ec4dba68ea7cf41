// The chart's own pages of the editor (walls, 3D, general, paging) as a user drives
// them in the dialog, each checked on the chart and, where it draws, on its pixels.
#include "chart/editor/TeeEdi3D.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiGene.h"
#include "chart/editor/TeeEdiPage.h"
#include "chart/editor/TeeEdiWall.h"
#include "chart/editor/TeeGalleryPanel.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/SettingsHome.h"
#include "chart/engine/Series.h"
#include "platform/tests/CursorFileWriter.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/Cursors.h"
#include "chart/tools/TeePageNumTool.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include <fstream>
#include <iterator>
#include <regex>

#include <QCursor>
#include <QFile>
#include <QTemporaryDir>

using namespace EditorTestKit;
using namespace TeeEdit;

namespace {

// Each test builds one chart with a 40-point line series and drives a page of the real editor
// dialog against it. OnPage picks the tab, queues the test's script and then runs the dialog; the
// script works the controls and compares them with the chart, which the test body can go on
// checking after the dialog has closed. Dialogs opened from a page are answered by expectations
// queued on the dialogs member before the click that opens them. The chart and the series pointer
// are shared state, so a test that replaces the series must also reset the pointer.
class ChartPages : public SettingsHome {
protected:
    void SetUp() override
    {
        // The dialog keeps its settings in the store: each test has a store of its own.
        SettingsHome::SetUp();
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 320, 240);
        series = new TLineSeries(&chart);
        series->SetParentChart(&chart);
        // Forty points make the paging tests come out even: at 10 points per page there are 4 full
        // pages. Because 7 and 11 have no common factor, the values 0, 7, 3, 10, 6 and so on run
        // through the whole range 0 to 10.
        for (int i = 0; i < 40; ++i)
            series->AddPointXY(i, (i * 7) % 11);
        ce.SetChart(&chart);
    }
    // Opens the editor on a tab of the "Chart" page and runs the script on its form.
    template <typename Page>
    void OnPage(TChartEditorTab tab, const std::function<void(TChartEditForm &, Page &)> &Act,
                const std::function<void(TChartEditForm &)> &Before = {})
    {
        // The tab and the OnShow handler have to be in place before Execute, because both concern
        // the opening of the form.
        ce.DefaultTab = tab;
        // Before is captured by copy, since the handler stays in the editor after OnPage has
        // returned. The wall tests use it to set EditWall while the form is being shown, ahead of
        // the script's checks.
        ce.OnShow = [Before](TObject *Sender) {
            if (Before)
                Before(*dynamic_cast<TChartEditForm *>(Sender));
        };
        // The script is queued before Execute, which shows the form it waits for. An ASSERT that
        // fails inside it returns from the lambda only: the rest of the script is dropped, but the
        // statements after OnPage in the test still run.
        WhileShown<TChartEditForm>([Act, tab](TChartEditForm &f) {
            TTabSheet *sheet = f.SheetOf(tab);
            ASSERT_EQ(f.SubPage()->ActivePage(), sheet);
            auto *page = dynamic_cast<Page *>(f.PageForm(sheet));
            // A tab holding a form of another class gives null here, so the script stops before
            // Act can use a wrong reference.
            ASSERT_TRUE(page);
            Act(f, *page);
        });
        ce.Execute();
    }
    // The chart as it paints now.
    QImage Painted()
    {
        // Invalidating first keeps the grab from handing back a picture made before the latest
        // change to the chart.
        chart.Invalidate();
        return chart.Host()->grab().toImage();
    }
    // Members are destroyed in reverse order, so the editor, declared later, goes before the chart
    // it was given in SetUp.
    TChart chart{nullptr};
    TLineSeries *series = nullptr;
    TChartEditor ce{nullptr};
    TScriptedDialogs dialogs;
};

} // namespace

// ---------------------------------------------------------------- walls

TEST_F(ChartPages, WallsOpenOnTheGivenWall)
{
    OnPage<TFormTeeWall>(
        cetWalls,
        [this](TChartEditForm &f, TFormTeeWall &p) {
            // The starting wall comes from EditWall, set in the second lambda below; the test
            // after this one leaves it unset and gets the left wall instead.
            EXPECT_EQ(p.Wall(), &chart.Walls().Back);
            EXPECT_EQ(p.TabSubWalls()->ActivePage()->Caption(), "Back");
            EXPECT_TRUE(p.Control("BShadow")->Visible());
            Shot(f, "chart-page-walls");
        },
        [this](TChartEditForm &f) { f.EditWall = &chart.Walls().Back; });
}

TEST_F(ChartPages, WallsStartOnTheLeftWallWithoutShadowOrAutoHideForTheFloor)
{
    OnPage<TFormTeeWall>(cetWalls, [this](TChartEditForm &, TFormTeeWall &p) {
        EXPECT_EQ(p.Wall(), &chart.Walls().Left);
        EXPECT_FALSE(p.Control("BShadow")->Visible());
        EXPECT_TRUE(p.Control("CBAutoHide")->Visible());
        // Index 2 is the floor. The change handler is called by hand after the index is set, so
        // the check of Wall() does not depend on whether the setter raises the event itself.
        p.TabSubWalls()->SetActivePageIndex(2);
        p.TabSubWallsChange(p.TabSubWalls());
        EXPECT_EQ(p.Wall(), &chart.Walls().Bottom);
        EXPECT_FALSE(p.Control("CBAutoHide")->Visible());
    });
}

TEST_F(ChartPages, WallSizeEnablesDark3D)
{
    OnPage<TFormTeeWall>(cetWalls, [this](TChartEditForm &, TFormTeeWall &p) {
        // A wall of size 0 is the precondition: the dark 3D box must start disabled, or its being
        // enabled after typing 6 would prove nothing.
        ASSERT_EQ(chart.Walls().Left.Size(), 0);
        EXPECT_FALSE(p.Control("CBDark3D")->Enabled());
        TypeOver(p.Control<TEdit>("SEWallSize"), "6");
        EXPECT_EQ(chart.Walls().Left.Size(), 6);
        EXPECT_TRUE(p.Control("CBDark3D")->Enabled());
    });
}

TEST_F(ChartPages, OneSizeForAllWallsShowsOnEveryTab)
{
    OnPage<TFormTeeWall>(cetWalls, [this](TChartEditForm &, TFormTeeWall &p) {
        TypeOver(p.Control<TEdit>("EAllSize"), "10");
        // Going through all four tabs makes the page reload its size control for each wall. The
        // loop after it then reads the walls themselves, so a control that merely kept its old 10
        // would not be enough to pass.
        for (int tab = 0; tab < 4; ++tab) {
            p.TabSubWalls()->SetActivePageIndex(tab);
            p.TabSubWallsChange(p.TabSubWalls());
            EXPECT_EQ(p.Control<TUpDown>("UDWallSize")->Position(), 10) << tab;
        }
        for (TChartWall *w : std::initializer_list<TChartWall *>{&chart.Walls().Left, &chart.Walls().Right, &chart.Walls().Bottom, &chart.Walls().Back})
            EXPECT_EQ(w->Size(), 10);
    });
}

TEST_F(ChartPages, BackWallColourPaintsThePlotArea)
{
    // The answer to the colour dialog is queued now because the click on BWallColor opens that
    // dialog inside the script.
    dialogs.ExpectColor("", clYellow);
    OnPage<TFormTeeWall>(
        cetWalls,
        [this](TChartEditForm &, TFormTeeWall &p) {
            // A click toggles the box, so it is made only when the wall is transparent; an
            // unconditional click could turn an opaque wall transparent and hide the colour from
            // the pixel check below.
            if (p.Control<TCheckBox>("CBTransp")->Checked())
                Click(p.Control("CBTransp"));
            EXPECT_FALSE(chart.Walls().Back.Transparent());
            Click(p.Control("BWallColor"));
            EXPECT_EQ(chart.Walls().Back.Color(), clYellow);
        },
        [this](TChartEditForm &f) { f.EditWall = &chart.Walls().Back; });
    // In 2D the back wall is not shifted by the chart's depth, so a point inside ChartRect lies on
    // the wall.
    chart.SetView3D(false);
    const QImage img = Painted();
    // The rectangle is read after painting, so that it belongs to the same layout as the picture.
    // The probe is in the middle column, 3 pixels below the top edge: a rectangle from 40 to 300
    // across with its top at 20 would be sampled at (170, 23).
    const TRect r = chart.ChartRect;
    // Between the points, inside the axes: the back wall shows.
    EXPECT_EQ(img.pixel((r.Left + r.Right) / 2, r.Top + 3), qRgb(255, 255, 0));
}

TEST_F(ChartPages, VisibleWallsBoxSwitchesTheChartsWalls)
{
    OnPage<TFormTeeWall>(cetWalls, [this](TChartEditForm &, TFormTeeWall &p) {
        EXPECT_TRUE(chart.View3DWalls());
        Click(p.Control("CBView3dWalls"));
        EXPECT_FALSE(chart.View3DWalls());
    });
}

// ---------------------------------------------------------------- 3D

TEST_F(ChartPages, ThreeDimensionsBoxFlattensTheChartAndDisablesTheViewControls)
{
    chart.SetView3D(true);
    // Taken before the dialog opens, with 3D on, so the comparison at the end sees only what the
    // script changed in the chart.
    const QImage before = Painted();
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &f, TFormTee3D &p) {
        EXPECT_TRUE(p.Control<TCheckBox>("CBView3d")->Checked());
        EXPECT_TRUE(p.Control("CBOrthogonal")->Enabled());
        Shot(f, "chart-page-3d");
        Click(p.Control("CBView3d"));
        EXPECT_FALSE(chart.View3D());
        EXPECT_FALSE(p.Control("CBOrthogonal")->Enabled());
        EXPECT_FALSE(p.Control("SBElevation")->Enabled());
        EXPECT_FALSE(p.Control("SBRotation")->Enabled());
    });
    // The 3D frame (the walls' depth) is gone from the picture.
    EXPECT_NE(Painted(), before);
}

TEST_F(ChartPages, DepthPercentAndOrthogonalAngleAreTyped)
{
    chart.SetView3D(true);
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &, TFormTee3D &p) {
        TypeOver(p.Control<TEdit>("SE3d"), "40");
        EXPECT_EQ(chart.Chart3DPercent(), 40);
        TypeOver(p.Control<TEdit>("EOrthoAngle"), "60");
        EXPECT_EQ(chart.View3DOptions()->OrthoAngle(), 60);
    });
}

TEST_F(ChartPages, RotationFollowsTheBarOnceTheViewIsNotOrthogonal)
{
    chart.SetView3D(true);
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &, TFormTee3D &p) {
        // Rotation has no effect on the controls until the orthogonal box is cleared, so the test
        // first proves the bar is locked and then that the click unlocks it.
        ASSERT_TRUE(chart.View3DOptions()->Orthogonal());
        EXPECT_FALSE(p.Control("SBRotation")->Enabled());
        Click(p.Control("CBOrthogonal"));
        EXPECT_FALSE(chart.View3DOptions()->Orthogonal());
        ASSERT_TRUE(p.Control("SBRotation")->Enabled());
        auto *bar = p.Control<TTrackBar>("SBRotation");
        const int start = bar->Position();
        bar->SetFocus();
        // The key goes to the bar's own widget, as a user's would. Only a change of position is
        // required, not its size or direction, and the chart and the label must then both agree
        // with the bar.
        QTest::keyClick(bar->Host(), Qt::Key_PageDown);
        EXPECT_NE(bar->Position(), start);
        EXPECT_EQ(chart.View3DOptions()->Rotation(), bar->Position());
        EXPECT_EQ(p.Control<TLabel>("LRotation")->Caption(), std::to_string(bar->Position()));
    });
}

TEST_F(ChartPages, ChoosingTheFlatViewMakesTheChart2D)
{
    chart.SetView3D(true);
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &f, TFormTee3D &p) {
        p.PageControl1()->SetActivePage(p.Control<TTabSheet>("TabViews"));
        p.PageControl1Change(p.PageControl1());
        TChartGalleryPanel &views = *p.Views();
        // Skipping here returns from the script only, so the dialog still closes in the normal way
        // while the test is reported as skipped.
        if (views.Charts.Count() == 0)
            GTEST_SKIP() << "no series kind registered for the miniatures";
        // Asserted rather than expected, because the indexes up to 5 are used below and fewer
        // miniatures would send Items past the end.
        ASSERT_EQ(views.Charts.Count(), 6);
        // The chart is orthogonal at 345/345 in 3D: "Ortho Right".
        ASSERT_TRUE(views.Selected);
        EXPECT_EQ((*views.Selected->Title()->Text())[0], "Ortho Right");
        Shot(f, "chart-page-3d-views");
        // The views that turn the chart also set where the vertical axes stand in depth.
        const struct {
            int index;
            double right, left;
        } depths[] = {{2, 0, 0}, {3, 0, 0}, {4, 100, 0}, {5, 0, 100}};
        // Each row gives a miniature's index and the expected depth of its right and left axes:
        // index 4 has them at 100 and 0, index 5 the other way round. A front position kept as
        // 0.01 differs from 0 by just the tolerance, which EXPECT_NEAR accepts.
        for (const auto &d : depths) {
            TGalleryChart *c = views.Charts.Items(d.index);
            // (the axis keeps a front position as 0.01)
            EXPECT_NEAR(c->RightAxis()->ZPosition(), d.right, 0.01) << (*c->Title()->Text())[0];
            EXPECT_NEAR(c->LeftAxis()->ZPosition(), d.left, 0.01) << (*c->Title()->Text())[0];
        }
        // Miniature 0 is the flat view; choosing it must reach the chart itself and not just move
        // the selection.
        Click(views.Charts.Items(0));
        EXPECT_FALSE(chart.View3D());
    });
}

// ---------------------------------------------------------------- general

TEST_F(ChartPages, ZoomSettingsFollowTheAllowBox)
{
    // Zoom is switched off before the page opens, so that the controls load as disabled and the
    // single click on the box turns zoom on.
    chart.Zoom()->SetAllow(false);
    OnPage<TFormTeeGeneral>(cetGeneral, [this](TChartEditForm &f, TFormTeeGeneral &p) {
        for (const char *name : {"CBAnimatedZoom", "SEAniZoomSteps", "EMinPix", "BZoomPen", "BZoomColor", "CBDir",
                                 "CBZoomMouse", "CBUpLeft"})
            EXPECT_FALSE(p.Control(name)->Enabled()) << name;
        Shot(f, "chart-page-general");
        Click(p.Control("CBAllowZoom"));
        EXPECT_TRUE(chart.Zoom()->Allow());
        EXPECT_TRUE(p.Control("CBDir")->Enabled());
        TypeOver(p.Control<TEdit>("EMinPix"), "30");
        EXPECT_EQ(chart.Zoom()->MinimumPixels(), 30);
    });
}

TEST_F(ChartPages, LoadedCursorFilesTakeTheirOwnNumbersAndABadOneChangesNothing)
{
    // The directory and the files in it are removed when this object goes out of scope at the end
    // of the test, after the dialog has closed.
    QTemporaryDir dir;
    const auto picture = [&dir](const char *name, QColor colour) {
        QImage img(20, 20, QImage::Format_ARGB32);
        img.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path, "PNG"));
        return path.toStdString();
    };
    const std::string first = picture("first.png", Qt::red), second = picture("second.png", Qt::blue);
    const std::string bad = dir.filePath("bad.cur").toStdString();
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. What remains is a file of zero bytes, which holds no picture to load.
    QFile(QString::fromStdString(bad)).open(QIODevice::WriteOnly);
    OnPage<TFormTeeGeneral>(cetGeneral, [&](TChartEditForm &, TFormTeeGeneral &p) {
        // Each expected answer is queued just before its click, so the three loads get the first,
        // the second and the bad file in turn.
        dialogs.ExpectOpenFile("", first);
        Click(p.Control("BLoad"));
        const TCursor one = chart.Cursor();
        EXPECT_GE(one, 2021);
        EXPECT_TRUE(Cursors::Loaded(one));
        // The original cursor must be updated together with the current one; if it kept the former
        // value, restoring it later would lose the loaded picture.
        EXPECT_EQ(chart.OriginalCursor, one);
        // the preview shows the loaded picture
        auto *preview = p.Control<TImage>("ImageCursor");
        ASSERT_TRUE(preview->Picture().Graphic());
        dialogs.ExpectOpenFile("", second);
        Click(p.Control("BLoad"));
        const TCursor two = chart.Cursor();
        EXPECT_NE(two, one);
        EXPECT_GE(two, 2021);
        dialogs.ExpectOpenFile("", bad);
        dialogs.ExpectMessage("cannot be loaded", true);
        Click(p.Control("BLoad"));
        // A failed load leaves the second cursor in use: it neither goes back to a default nor to
        // the first one.
        EXPECT_EQ(chart.Cursor(), two);
        EXPECT_TRUE(dialogs.Done());
        // Loaded cursors are held under their numbers by Cursors, not by this chart, so the test
        // gives back both that it loaded.
        Cursors::Unload(one);
        Cursors::Unload(two);
    });
}

TEST_F(ChartPages, AnAnimatedCursorFileMovesOverTheChartAndABadOneSaysWhy)
{
    QTemporaryDir dir;
    const auto write = [&dir](const char *name, const CursorFileWriter::TBytes &bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
        return path.toStdString();
    };
    CursorFileWriter::TAnimated a;
    a.Frames = {CursorFileWriter::Cursor(16, 0xff0000, 0xff0000, 4, 4), CursorFileWriter::Cursor(16, 0x0000ff, 0x0000ff, 4, 4)};
    // Two pictures played in the order 0, 1, 1 make three steps: step 0 is red, steps 1 and 2 are
    // blue. This is why the step count below is 3 although there are only two frames.
    a.Sequence = {0, 1, 1};
    const std::string good = write("turning.ani", CursorFileWriter::Animated(a));
    // Only the declared count is set to 0, while the frames stay in the structure, so the refusal
    // must come from reading the header.
    a.FrameCount = 0;
    const std::string bad = write("empty.ani", CursorFileWriter::Animated(a));
    // Pixel (8, 8) is near the middle of the 16 by 16 picture. Building a QColor from the pixel
    // value drops its alpha, so the result can be compared with the opaque Qt colours.
    const auto middle = [](const QCursor &c) { return QColor(c.pixmap().toImage().pixel(8, 8)); };
    OnPage<TFormTeeGeneral>(cetGeneral, [&](TChartEditForm &, TFormTeeGeneral &p) {
        dialogs.ExpectOpenFile("", good);
        Click(p.Control("BLoad"));
        const TCursor c = chart.Cursor();
        ASSERT_TRUE(Cursors::Loaded(c));
        EXPECT_EQ(Cursors::StepCount(c), 3);
        EXPECT_TRUE(Cursors::Animating(c));
        EXPECT_EQ(middle(chart.Host()->cursor()), QColor(Qt::red));
        // The step is shown by an explicit call, so the test need not wait for the animation to
        // advance. The call gives 1 while the chart has this cursor and 0 further down, once the
        // chart has been given another.
        EXPECT_EQ(Cursors::ShowStep(c, 1), 1);
        EXPECT_EQ(middle(chart.Host()->cursor()), QColor(Qt::blue));
        // the preview shows the first step
        auto *preview = p.Control<TImage>("ImageCursor");
        ASSERT_TRUE(preview->Picture().Graphic());
        dialogs.ExpectOpenFile("", bad);
        dialogs.ExpectMessage("The cursor file " + bad + " cannot be loaded: the header declares no frames.");
        Click(p.Control("BLoad"));
        // The refused file leaves the animated cursor in place, which the next checks rely on when
        // they replace it with the cross.
        EXPECT_EQ(chart.Cursor(), c);
        EXPECT_TRUE(dialogs.Done());
        // another cursor chosen from the list stops the animation
        chart.SetCursor(crCross);
        EXPECT_EQ(Cursors::ShowStep(c, 2), 0);
        EXPECT_FALSE(Cursors::Animating(c));
        Cursors::Unload(c);
    });
}

TEST_F(ChartPages, ScrollNoneDisablesItsMouseButton)
{
    OnPage<TFormTeeGeneral>(cetGeneral, [this](TChartEditForm &, TFormTeeGeneral &p) {
        auto *panning = p.Control<TComboBox>("RGPanning");
        panning->SetItemIndex(0);
        // The handler is called directly after the index is set in code. Index 0 must give no
        // panning and index 2 vertical panning, so the order of the list's items matters to this
        // test.
        panning->OnChange(panning);
        EXPECT_EQ(chart.AllowPanning(), TeeProcs::pmNone);
        EXPECT_FALSE(p.Control("CBScrollMouse")->Enabled());
        panning->SetItemIndex(2);
        panning->OnChange(panning);
        EXPECT_EQ(chart.AllowPanning(), TeeProcs::pmVertical);
        EXPECT_TRUE(p.Control("CBScrollMouse")->Enabled());
    });
}

TEST_F(ChartPages, FontListNamesEveryTextPart)
{
    OnPage<TFormTeeGeneral>(cetGeneral, [this](TChartEditForm &, TFormTeeGeneral &p) {
        const TStrings &items = p.LBFonts()->Items();
        // IndexOf gives a negative number for a missing item, so 0 or more means the name is
        // listed and, for the series title further down, less than 0 means it is not.
        for (const char *name : {"Legend", "Legend title", "Title", "Footer", "SubTitle", "SubFooter", "Left axis",
                                 "Left axis (Axis Title)", "Depth axis"})
            EXPECT_GE(items.IndexOf(name), 0) << name;
        // A series without a font of its own brings only its marks.
        const std::string title = series->TitleOrName();
        EXPECT_LT(items.IndexOf(title), 0);
        EXPECT_GE(items.IndexOf(title + " (marks)"), 0);
        EXPECT_EQ(p.EditedFont(), chart.Title()->Font());
    });
}

TEST_F(ChartPages, BoldTitleFontIsCopiedToTheOtherSelectedFont)
{
    // A size of 13 marks this font as different from the title's. Copying the whole font instead
    // of the changed style would overwrite it, and the size check at the end would fail.
    chart.LeftAxis()->GetLabelsFont()->SetSize(13);
    OnPage<TFormTeeGeneral>(cetGeneral, [this](TChartEditForm &, TFormTeeGeneral &p) {
        p.Control<TPageControl>("PageControl1")->SetActivePage(p.Control<TTabSheet>("TabFonts"));
        // Lets the newly chosen tab appear before its list and its embedded font editor are used.
        QApplication::processEvents();
        TListBox &list = *p.LBFonts();
        // The title's entry was selected when the page opened and stays so; this adds a second
        // one. A change to the edited title font then goes to the left axis labels as well, while
        // the unselected bottom axis stays as it was.
        list.SetSelected(list.Items().IndexOf("Left axis"), true);
        ASSERT_TRUE(p.FontEditor());
        Click(p.FontEditor()->Control("CBBold"));
        EXPECT_TRUE(chart.Title()->Font()->HasStyle(Graphics::fsBold));
        EXPECT_TRUE(chart.LeftAxis()->GetLabelsFont()->HasStyle(Graphics::fsBold));
        EXPECT_EQ(chart.LeftAxis()->GetLabelsFont()->Size(), 13); // only what changed is copied
        EXPECT_FALSE(chart.BottomAxis()->GetLabelsFont()->HasStyle(Graphics::fsBold));
    });
}

// ---------------------------------------------------------------- paging

TEST_F(ChartPages, NoPagingShowsOnePageAndLocksTheNoPagesBox)
{
    OnPage<TFormTeePage>(cetPaging, [](TChartEditForm &f, TFormTeePage &p) {
        EXPECT_EQ(p.Control<TLabel>("LabelPages")->Caption(), "Page 1 of 1");
        EXPECT_TRUE(p.Control<TCheckBox>("CBNoPages")->Checked());
        // Without paging there is nothing to switch off, so the box is checked and locked. It gets
        // its use only when a page size is set.
        EXPECT_FALSE(p.Control("CBNoPages")->Enabled());
        Shot(f, "chart-page-paging");
    });
}

TEST_F(ChartPages, PointsPerPageSplitTheChartAndTheNavigatorMovesThroughIt)
{
    OnPage<TFormTeePage>(cetPaging, [this](TChartEditForm &, TFormTeePage &p) {
        // Forty points at 10 per page give the 4 pages in the label. Page numbers start at 1, so
        // one step forward leads to page 2.
        TypeOver(p.Control<TEdit>("SEPointsPerPage"), "10");
        EXPECT_EQ(chart.Pages().MaxPointsPerPage(), 10);
        EXPECT_EQ(p.Control<TLabel>("LabelPages")->Caption(), "Page 1 of 4");
        EXPECT_FALSE(p.Control<TCheckBox>("CBNoPages")->Checked());
        TChartPageNavigator &nav = *p.Navigator();
        EXPECT_FALSE(nav.Button(TChartPageNavigator::nbFirst)->Enabled());
        EXPECT_FALSE(nav.Button(TChartPageNavigator::nbPrior)->Enabled());
        Click(nav.Button(TChartPageNavigator::nbNext));
        EXPECT_EQ(chart.Pages().Current(), 2);
        EXPECT_EQ(p.Control<TLabel>("LabelPages")->Caption(), "Page 2 of 4");
        Click(nav.Button(TChartPageNavigator::nbLast));
        EXPECT_EQ(chart.Pages().Current(), 4);
        EXPECT_FALSE(nav.Button(TChartPageNavigator::nbNext)->Enabled());
        Click(p.Control("CBNoPages"));
        // A page size of 0 means no paging, which is how the box removes it; the label then goes
        // back to a single page.
        EXPECT_EQ(chart.Pages().MaxPointsPerPage(), 0);
        EXPECT_EQ(p.Control<TLabel>("LabelPages")->Caption(), "Page 1 of 1");
    });
}

TEST_F(ChartPages, PageBoxesWriteTheChartsPaging)
{
    OnPage<TFormTeePage>(cetPaging, [this](TChartEditForm &, TFormTeePage &p) {
        // The starting value is saved and compared after the click, so the test does not depend on
        // the default. The auto scale check in between does, since it expects true after one
        // click.
        const bool scale = chart.Pages().ScaleLastPage();
        Click(p.Control("CBScaleLast"));
        EXPECT_NE(chart.Pages().ScaleLastPage(), scale);
        Click(p.Control("CBAutoScale"));
        EXPECT_TRUE(chart.Pages().AutoScale());
        const bool legend = chart.Legend()->CurrentPage();
        Click(p.Control("CBPageLegend"));
        EXPECT_NE(chart.Legend()->CurrentPage(), legend);
    });
}

TEST_F(ChartPages, UncheckingThePageNumberKeepsTheToolInactive)
{
    // Registration comes before the page opens, because the script needs the page number box to be
    // visible.
    TeePageNumTool::Register();
    OnPage<TFormTeePage>(cetPaging, [this](TChartEditForm &, TFormTeePage &p) {
        ASSERT_TRUE(p.Control("CBPageNum")->Visible());
        EXPECT_FALSE(p.Control("BEditTool")->Enabled());
        Click(p.Control("CBPageNum"));
        ASSERT_EQ(chart.Tools().Count(), 1);
        auto *tool = dynamic_cast<TPageNumTool *>(chart.Tools().ToolAt(0));
        ASSERT_TRUE(tool);
        EXPECT_TRUE(tool->Active());
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the name begins with this prefix.
        EXPECT_EQ(tool->Name().rfind("ChartTool", 0), 0u) << tool->Name();
        EXPECT_TRUE(p.Control("BEditTool")->Enabled());
        Click(p.Control("CBPageNum"));
        ASSERT_EQ(chart.Tools().Count(), 1);
        // The same pointer and a count of 1 show that unchecking switches the tool off without
        // deleting it or adding another, so its settings survive.
        EXPECT_EQ(chart.Tools().ToolAt(0), tool);
        EXPECT_FALSE(tool->Active());
    });
}

namespace {

// The pages in a PDF file the chart printer wrote.
int PdfPages(const std::string &File)
{
    std::ifstream in(File, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration. A file that cannot be opened gives an empty string and so a count of
    // 0.
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The character after "/Page" must not be an s, so "/Type /Page" followed by a line break
    // counts while the page tree's "/Type /Pages" does not. Only page entries written as plain
    // text in the file are found.
    const std::regex page("/Type\\s*/Page[^s]");
    return int(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

} // namespace

TEST_F(ChartPages, PageNavigatorPrintsOnePageAtOnceAndARangeAfterAsking)
{
    TChartPageNavigator nav(nullptr);
    nav.SetChart(&chart);
    ASSERT_EQ(nav.Chart(), &chart);
    const std::string one = ::testing::TempDir() + "velmora_navigator_one.pdf";
    {
        // The printer has a block of its own, so that it is destroyed before the PDF is opened and
        // counted.
        TeeProcs::TChartPrinter printer(one);
        printer.Install();
        nav.Print(); // no paging: no question
    }
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(PdfPages(one), 1);

    // With 4 pages the navigator asks for a range first. The answer from 2 to 3 includes both
    // ends, hence the 2 pages expected in the file, and the chart must still be on page 1
    // afterwards.
    chart.Pages().SetMaxPointsPerPage(10);
    ASSERT_EQ(nav.PageCount(), 4);
    TPrinterChoice range;
    range.FromPage = 2;
    range.ToPage = 3;
    dialogs.ExpectPrinterSetup("Print", range);
    const std::string two = ::testing::TempDir() + "velmora_navigator_two.pdf";
    {
        TeeProcs::TChartPrinter printer(two);
        printer.Install();
        nav.Print();
    }
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(PdfPages(two), 2);
    EXPECT_EQ(chart.Pages().Current(), 1);
    // Cancelled: nothing printed.
    dialogs.ExpectPrinterSetup("Print", range, false);
    const std::string none = ::testing::TempDir() + "velmora_navigator_none.pdf";
    // The temporary directory can still hold this file from an earlier run, and its pages would be
    // counted as if the cancelled print had written them.
    std::remove(none.c_str());
    {
        TeeProcs::TChartPrinter printer(none);
        printer.Install();
        nav.Print();
    }
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(PdfPages(none), 0);
}

TEST_F(ChartPages, PageNavigatorTakesOnlyAChartAndFollowsItsPages)
{
    TChartPageNavigator nav(nullptr);
    TCustomTeePanel plain(nullptr);
    // A panel that is not a chart is refused: the navigator keeps no panel and reports one page,
    // as it does without a chart.
    nav.SetPanel(&plain);
    EXPECT_EQ(nav.Panel(), nullptr);
    EXPECT_EQ(nav.PageCount(), 1);
    nav.SetChart(&chart);
    // Only the four moving buttons are shown.
    for (int i = TeeNavigator::nbInsert; i <= TeeNavigator::nbCancel; ++i)
        EXPECT_FALSE(nav.Buttons(i)->Visible()) << i;
    EXPECT_FALSE(nav.Button(TChartPageNavigator::nbNext)->Enabled());
    chart.Pages().SetMaxPointsPerPage(10);
    // Nothing is called on the navigator between the two checks; it has to notice the chart's new
    // page size by itself.
    EXPECT_TRUE(nav.Button(TChartPageNavigator::nbNext)->Enabled());
    // Points removed down to one page in one change: the next buttons follow the chart.
    series->SuspendUpdates();
    // Starting at index 10, 30 of the 40 points are removed, which leaves 10 and so a single page.
    // Suspending updates makes it one notification instead of many.
    series->DeletePointRange(10, 30);
    series->ResumeUpdates();
    EXPECT_EQ(nav.PageCount(), 1);
    EXPECT_FALSE(nav.Button(TChartPageNavigator::nbNext)->Enabled());
    int clicked = -1;
    nav.OnButtonClicked = [&clicked](TCustomTeeNavigator *, int Index) { clicked = Index; };
    series->SuspendUpdates();
    // This eleventh point opens a second page, which enables the last button and makes page 2 its
    // target.
    series->AddPointXY(50, 1);
    series->ResumeUpdates();
    ASSERT_TRUE(nav.Button(TChartPageNavigator::nbLast)->Enabled());
    Click(nav.Button(TChartPageNavigator::nbLast));
    EXPECT_EQ(clicked, int(TChartPageNavigator::nbLast));
    EXPECT_EQ(chart.Pages().Current(), 2);
}

// A stored chart asking for a page its points do not reach when it is read (they are given
// by the program afterwards) shows the last page once they are there, and the paging page
// and its navigator say so; moving back goes to the page before the last.
TEST_F(ChartPages, AStoredPageBeyondThePointsShowsTheLastOnceTheyCome)
{
    // The stored page is the largest 32-bit signed integer, so multiplying it by the page size of
    // 10 does not fit in an int. With no points yet, the chart must report page 1.
    const std::string text = "object TChart\n"
                             "  Pages.Current = 2147483647\n"
                             "  Pages.MaxPointsPerPage = 10\n"
                             "  object Series1: TLineSeries\n"
                             "  end\n"
                             "end\n";
    TMemoryStream in(std::vector<std::uint8_t>(text.begin(), text.end()));
    TeeStore::ReadChartStream(&chart, in);
    // The chart now has the series described in the text, so the fixture's pointer is dropped and
    // the points are added through SeriesAt(0).
    series = nullptr;
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Pages().Current(), 1);
    // Thirty-one points fill three pages of 10 and put one point on a fourth, whose first index is
    // (4 - 1) * 10 = 30.
    for (int i = 0; i < 31; ++i)
        chart.SeriesAt(0)->AddPointXY(i, i % 5);
    EXPECT_EQ(chart.Pages().Current(), 4);
    EXPECT_EQ(chart.Pages().FirstIndexOfPage(), 30);
    OnPage<TFormTeePage>(cetPaging, [this](TChartEditForm &, TFormTeePage &p) {
        EXPECT_EQ(p.Control<TLabel>("LabelPages")->Caption(), "Page 4 of 4");
        TChartPageNavigator &nav = *p.Navigator();
        EXPECT_FALSE(nav.Button(TChartPageNavigator::nbNext)->Enabled());
        EXPECT_TRUE(nav.Button(TChartPageNavigator::nbPrior)->Enabled());
        Click(nav.Button(TChartPageNavigator::nbPrior));
        // The step back counts from the page shown, 4, and not from the huge stored number: one
        // less than that would still be past the end and show page 4 again.
        EXPECT_EQ(chart.Pages().Current(), 3);
        EXPECT_EQ(p.Control<TLabel>("LabelPages")->Caption(), "Page 3 of 4");
    });
}

TEST_F(ChartPages, VisibleGradientMakesATransparentWallOpaque)
{
    chart.Walls().Back.SetTransparent(true);
    chart.Walls().Back.Gradient()->SetVisible(false);
    OnPage<TFormTeeWall>(
        cetWalls,
        [this](TChartEditForm &, TFormTeeWall &p) {
            EXPECT_TRUE(p.Control<TCheckBox>("CBTransp")->Checked());
            // The gradient editor opens inside the click on BGradient, so its script is queued
            // from within the wall page's script, before that click.
            WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &e) {
                e.Find<TPageControl>("PageControl1")->SetActivePage(e.Find<TTabSheet>("TabSheet1"));
                QApplication::processEvents();
                // The box is clicked only if it is not yet checked, since a second toggle would
                // hide the gradient and the wall would have no reason to turn opaque.
                if (!e.Find<TCheckBox>("CBVisible")->Checked())
                    Click(e.Find<TControl>("CBVisible"));
                Click(e.Find<TControl>("BOk"));
            });
            Click(p.Control("BGradient"));
            EXPECT_TRUE(chart.Walls().Back.Gradient()->Visible());
            EXPECT_FALSE(chart.Walls().Back.Transparent());
            EXPECT_FALSE(p.Control<TCheckBox>("CBTransp")->Checked());
        },
        [this](TChartEditForm &f) { f.EditWall = &chart.Walls().Back; });
}

TEST_F(ChartPages, PieOnTheFlatCanvasLocksTheTurningControls)
{
    // The line series is removed first so that the pie is the chart's only series, and the pointer
    // is cleared because it would otherwise dangle.
    delete series;
    series = nullptr;
    chart.AddSeriesOfClass<TPieSeries>()->FillSampleValues(4);
    chart.SetView3D(true);
    OnPage<TFormTee3D>(cet3D, [](TChartEditForm &, TFormTee3D &p) {
        for (const char *name : {"CBOrthogonal", "SBRotation", "EOrthoAngle", "UDOrthoAngle"})
            EXPECT_FALSE(p.Control(name)->Enabled()) << name;
    });
}

TEST_F(ChartPages, OrthogonalViewLocksElevationAndAWideOffsetWidensItsBar)
{
    chart.SetView3D(true);
    chart.View3DOptions()->SetOrthogonal(true);
    chart.View3DOptions()->SetHorizOffset(2000);
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &, TFormTee3D &p) {
        EXPECT_FALSE(p.Control("SBElevation")->Enabled());
        EXPECT_FALSE(p.Control("SBRotation")->Enabled());
        auto *bar = p.Control<TTrackBar>("SBHOffset");
        // An offset of 2000 gets a bar from -3000 to 3000. A bar too short for it would stop at
        // its end, and writing that position back would change the chart just by opening the page.
        EXPECT_EQ(bar->Min(), -3000);
        EXPECT_EQ(bar->Max(), 3000);
        EXPECT_EQ(bar->Position(), 2000);
        EXPECT_EQ(p.Control<TLabel>("LHOffset")->Caption(), "2000");
        EXPECT_EQ(chart.View3DOptions()->HorizOffset(), 2000); // not cut by the bar
    });
}

TEST_F(ChartPages, TheFlatViewIsSelectedOnReturnAndTheOptionsComeFirst)
{
    chart.SetView3D(true);
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &f, TFormTee3D &p) {
        ClickTab(p.PageControl1(), "Views");
        TChartGalleryPanel &views = *p.Views();
        if (views.Charts.Count() == 0)
            GTEST_SKIP() << "no series kind registered for the miniatures";
        Click(views.Charts.Items(0));
        EXPECT_FALSE(chart.View3D());
        ClickTab(p.PageControl1(), "Options");
        EXPECT_FALSE(p.Control<TCheckBox>("CBView3d")->Checked());
        ClickTab(p.PageControl1(), "Views");
        // The flat view was chosen before the tab was left, so on return its miniature must be
        // selected again; the assertion guards the pointer used on the next line.
        ASSERT_TRUE(views.Selected);
        EXPECT_EQ((*views.Selected->Title()->Text())[0], "2D");
        // Leaving the 3D page on its views and coming back shows its settings.
        ClickTab(f.SubPage(), "Walls");
        ClickTab(f.SubPage(), "3D");
        EXPECT_EQ(p.PageControl1()->ActivePage(), p.Control<TTabSheet>("TabOptions"));
    });
}

TEST_F(ChartPages, FontsLetGoOfTheirHandlerWhenThePageIsNotShowing)
{
    OnPage<TFormTeeGeneral>(cetGeneral, [this](TChartEditForm &f, TFormTeeGeneral &p) {
        ClickTab(p.Control("PageControl1"), "Fonts");
        TListBox &list = *p.LBFonts();
        list.SetSelected(list.Items().IndexOf("Left axis"), true);
        // Selecting a second entry does not change which font is being edited: it is still the
        // title's, and the left axis only receives copies.
        ASSERT_EQ(p.EditedFont(), chart.Title()->Font());
        EXPECT_TRUE(p.Control("BLoad")->Visible());
        ClickTab(f.SubPage(), "Walls");
        ASSERT_FALSE(p.Showing());
        // A change made elsewhere while the page is away is not copied, and the title's
        // font is handed back to its own handler.
        chart.Title()->Font()->SetStyle(TFontStyles(Graphics::fsItalic));
        EXPECT_FALSE(chart.LeftAxis()->GetLabelsFont()->HasStyle(Graphics::fsItalic));
        EXPECT_EQ(p.EditedFont(), nullptr);
        // A second change, made after the page has given up the font, shows that the link is
        // really cut and that the first change did not slip through by chance.
        chart.Title()->Font()->SetStyle(TFontStyles(Graphics::fsBold));
        EXPECT_FALSE(chart.LeftAxis()->GetLabelsFont()->HasStyle(Graphics::fsBold));
    });
}

TEST_F(ChartPages, PageNumberToolBelongsToTheChartsOwner)
{
    TeePageNumTool::Register();
    PageHost host{420, 320};
    // Declared after the host, this owner is destroyed before it and takes the chart along.
    TComponent owner(nullptr);
    auto *owned = new TChart(&owner);
    owned->SetName("Chart2");
    auto *page = new TFormTeePage(&host.form);
    page->SetParent(host.page);
    page->BindChart(owned);
    page->Show();
    QApplication::processEvents();
    Click(page->Control("CBPageNum"));
    ASSERT_EQ(owned->Tools().Count(), 1);
    TTeeCustomTool *tool = owned->Tools().ToolAt(0);
    // The tool must belong to the same owner as the chart, not to the chart or to the page that
    // created it, so it is not lost when the page is deleted.
    EXPECT_EQ(tool->Owner(), &owner);
    EXPECT_EQ(tool->Name(), "ChartTool1");
    EXPECT_TRUE(tool->Active());
    // The page is deleted by hand because the owner, and with it the chart, is destroyed before
    // the host; left to the host, the page would outlive the chart it is bound to.
    delete page;
}

TEST_F(ChartPages, ThePageNumberDrawnFollowsTheNavigator)
{
    TeePageNumTool::Register();
    OnPage<TFormTeePage>(cetPaging, [this](TChartEditForm &, TFormTeePage &p) {
        TypeOver(p.Control<TEdit>("SEPointsPerPage"), "10");
        Click(p.Control("CBPageNum"));
        auto *tool = dynamic_cast<TPageNumTool *>(p.PageNumberTool(false));
        ASSERT_TRUE(tool);
        Click(p.Navigator()->Button(TChartPageNavigator::nbNext));
        // The expected text is built from the tool's own format for page 2 of 4, so the test does
        // not depend on the wording of that format.
        const std::string shown = TeePageNumTool::FormatPages(tool->Format(), 2, 4);
        {
            TRecordingCanvas canvas;
            charttest::DrawOn(chart, canvas);
            EXPECT_TRUE(DrawnText(canvas, shown)) << shown;
        }
        // Unchecked, the tool stays but draws nothing.
        Click(p.Control("CBPageNum"));
        // A fresh canvas is needed, since the earlier one still holds the page number from the
        // first drawing.
        TRecordingCanvas canvas;
        charttest::DrawOn(chart, canvas);
        EXPECT_FALSE(DrawnText(canvas, shown));
    });
}

// A form description links its navigator to its chart by name.
TEST_F(ChartPages, PageNavigatorIsLinkedToItsChartByTheFormsText)
{
    // The reader creates the components from class names in the text, so both classes have to be
    // registered before it runs.
    Classes::RegisterClass<TChart>();
    Classes::RegisterClass<TChartPageNavigator>();
    const std::string text = "object Host: TForm\n"
                             "  object Chart7: TChart\n  end\n"
                             "  object Nav: TChartPageNavigator\n    Chart = Chart7\n  end\n"
                             "end\n";
    TForm host(nullptr);
    Classes::ReadComponentText(text, &host);
    auto *nav = dynamic_cast<TChartPageNavigator *>(host.FindComponent("Nav"));
    auto *linked = dynamic_cast<TChart *>(host.FindComponent("Chart7"));
    ASSERT_TRUE(nav);
    ASSERT_TRUE(linked);
    EXPECT_EQ(nav->Chart(), linked);
    // Writing the form out again must give the chart's name, not just a working pointer, or the
    // link would be lost on the next load.
    const std::string back = Classes::ComponentToText(&host);
    EXPECT_NE(back.find("Chart = Chart7"), std::string::npos) << back;
}

// The chart refuses a depth outside 1..100 with an exception: typing one must not
// reach it.
TEST_F(ChartPages, DepthPercentOutsideItsRangeIsHeldToIt)
{
    chart.SetView3D(true);
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &, TFormTee3D &p) {
        // Two values lie below the range and one above it. Only the limits are checked, so the
        // page may settle on any depth from 1 to 100.
        for (const char *typed : {"0", "500", "-3"}) {
            TypeOver(p.Control<TEdit>("SE3d"), typed);
            EXPECT_GE(chart.Chart3DPercent(), 1) << typed;
            EXPECT_LE(chart.Chart3DPercent(), 100) << typed;
        }
    });
}
