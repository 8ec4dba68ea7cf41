// The looks and the edge cases of the painted controls: panels, group boxes, the status
// bar and its panes, the progress bar, the border control and the separator. Pictures
// are rendered from the real controls on a shown form and probed at computed positions.
#include "controls/RzBckgnd.h"
#include "controls/RzBorder.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzStatus.h"

#include "platform/Dialogs.h"
#include "controls/tests/ControlTestKit.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <QImage>
#include <QCursor>
#include <QEnterEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace RzCommon;
using namespace Controls;
using namespace StdCtrls;
using namespace Graphics;

namespace {

using ControlTestKit::Hex;
using ControlTestKit::Q;

// Gives each test its own form, a factory for child controls and a way to render one control. The
// form owns each control made here, also when its parent is a panel or a bar, so owner and parent
// may differ.
struct FormFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    FormFixture() { form->SetBounds(0, 0, 420, 300); }
    // Runs before the form member is destroyed, so a form that was shown is hidden first.
    ~FormFixture() override { form->Hide(); }
    template <typename T>
    T *Make(TWinControl *parent, int l, int t, int w, int h)
    {
        auto *c = new T(form.get());
        c->SetParent(parent);
        c->SetBounds(l, t, w, h);
        return c;
    }
    // The form has to be shown and its events handled before a control has its final layout. The
    // picture is of that control, so probe positions count from the control's own corner.
    QImage Render(TControl *c)
    {
        form->Show();
        QCoreApplication::processEvents();
        return c->RenderImage().convertToFormat(QImage::Format_RGB32);
    }
};

// ---------------------------------------------------------------- panel

using RzPanelLook = FormFixture;

TEST_F(RzPanelLook, ClientAreaShrinksByTheBordersOnTheirSides)
{
    auto *p = Make<TRzPanel>(form.get(), 0, 0, 100, 60);
    // A child that fills its parent's client area makes that area readable: its bounds are the
    // client rectangle.
    auto *child = Make<TPanel>(p, 0, 0, 10, 10);
    child->SetAlign(alClient);
    EXPECT_EQ(child->Left(), 2);
    EXPECT_EQ(child->Top(), 2);
    EXPECT_EQ(child->Width(), 96);
    EXPECT_EQ(child->Height(), 56);
    // The default border takes 2 pixels a side, hence 96 by 56 above. With the top side alone the
    // full width of 100 comes back and only 2 are lost from the height.
    p->SetBorderSides(TSides{sdTop});
    EXPECT_EQ(child->Left(), 0);
    EXPECT_EQ(child->Top(), 2);
    EXPECT_EQ(child->Width(), 100);
    EXPECT_EQ(child->Height(), 58);
}

TEST_F(RzPanelLook, EnablingGivesEachChildItsOwnStateBack)
{
    auto *p = Make<TRzPanel>(form.get(), 0, 0, 200, 60);
    auto *a = Make<TButton>(p, 5, 5, 60, 25);
    auto *b = Make<TButton>(p, 70, 5, 60, 25);
    auto *c = Make<TButton>(p, 140, 5, 50, 25);
    // Disabled on its own before the panel is, so the panel must remember per child what to give
    // back and cannot simply enable them all.
    b->SetEnabled(false);
    p->SetEnabled(false);
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(b->Enabled());
    delete c; // a child freed while remembered must never be touched again
    p->SetEnabled(true);
    EXPECT_TRUE(a->Enabled());
    EXPECT_FALSE(b->Enabled()) << "it was disabled before the panel";
}

TEST_F(RzPanelLook, GridLinesFallOnEveryPitch)
{
    auto *p = Make<TRzPanel>(form.get(), 10, 10, 24, 24);
    // Without a border the grid starts at the panel's own corner, so the line positions need no
    // offset.
    p->SetBorderOuter(fsNone);
    p->SetShowGrid(true);
    p->SetGridStyle(RzPanel::gsSolidLines);
    p->SetGridColor(RGB(255, 0, 0));
    p->SetColor(RGB(255, 255, 255));
    const QImage img = Render(p);
    // Pitch 8 in a 24-pixel area: columns and rows at 7, 15 and 23.
    for (int x : {7, 15, 23})
        EXPECT_EQ(Hex(img.pixel(x, 3)), Hex(qRgb(255, 0, 0))) << "column " << x;
    for (int x : {6, 8, 16})
        EXPECT_EQ(Hex(img.pixel(x, 3)), Hex(qRgb(255, 255, 255))) << "between columns " << x;
    // The rows are probed at column 3 and the columns at row 3, both between lines, so a line in
    // the other direction cannot be taken for the one under test.
    EXPECT_EQ(Hex(img.pixel(3, 15)), Hex(qRgb(255, 0, 0))) << "row 15";
}

TEST_F(RzPanelLook, GradientFaceRunsFromTheStartColourAtTheTop)
{
    auto *p = Make<TRzPanel>(form.get(), 0, 0, 60, 42);
    p->SetBorderOuter(fsNone);
    p->SetVisualStyle(vsGradient);
    p->SetGradientColorStyle(gcsCustom);
    p->SetGradientColorStart(RGB(255, 0, 0));
    p->SetGradientColorStop(RGB(0, 0, 255));
    const QImage img = Render(p);
    // The last row has the stop colour exactly, while the first is already a step away from pure
    // red; this is why the checks at the top allow a margin.
    EXPECT_EQ(Hex(img.pixel(30, 41)), Hex(qRgb(0, 0, 255))) << "the stop colour along the bottom";
    EXPECT_GT(qRed(img.pixel(30, 0)), 240) << "near the start colour at the top";
    EXPECT_LT(qBlue(img.pixel(30, 0)), 15);
}

TEST_F(RzPanelLook, RaisedBorderPixels)
{
    auto *p = Make<TRzPanel>(form.get(), 0, 0, 40, 30);
    const QImage img = Render(p);
    // The raised border is two pixels deep on each side. Light colours fill columns 0 and 1 and
    // dark ones 38 and 39 of the 40, with the darkest outermost.
    EXPECT_EQ(Hex(img.pixel(0, 10)), Hex(Q(cl3DLight)));
    EXPECT_EQ(Hex(img.pixel(1, 10)), Hex(Q(clBtnHighlight)));
    EXPECT_EQ(Hex(img.pixel(39, 10)), Hex(Q(cl3DDkShadow)));
    EXPECT_EQ(Hex(img.pixel(38, 10)), Hex(Q(clBtnShadow)));
    EXPECT_EQ(Hex(img.pixel(20, 15)), Hex(Q(p->Color())));
}

// One resize of a 100 by 60 panel and the area expected to be painted again.
struct ResizeRepaintCase {
    const char *name;
    bool fullRepaint;
    const char *caption;
    int newWidth, newHeight;
    QRect strip; // the part painted again; empty: the whole panel
};

class RzPanelResize : public FormFixture, public ::testing::WithParamInterface<ResizeRepaintCase> {};

TEST_P(RzPanelResize, RepaintsOnlyTheBordersThatMove)
{
    const ResizeRepaintCase &k = GetParam();
    auto *p = Make<TRzPanel>(form.get(), 0, 0, 100, 60);
    p->SetFullRepaint(k.fullRepaint);
    p->SetCaption(k.caption);
    // The first full paint is done before recording starts, so that the region holds only what the
    // resize causes.
    Render(p);
    ControlTestKit::PaintedRegion painted(*p);
    p->SetBounds(0, 0, k.newWidth, k.newHeight);
    QCoreApplication::processEvents();
    // Raised outer border, 2 pixels: the inside ends at 98 x 58 of the old 100 x 60, and
    // the strip starts a pixel inside that.
    const QRect whole(0, 0, k.newWidth, k.newHeight);
    const QRect expected = k.strip.isEmpty() ? whole : k.strip;
    EXPECT_EQ(painted.region.boundingRect(), expected);
    if (!k.strip.isEmpty()) {
        // The bounding rectangle alone would not show this point, which lies in the old face, as a
        // separate check does.
        EXPECT_FALSE(painted.region.contains(QPoint(40, 30))) << "the face keeps its picture";
    }
}

// Growing to 120 wide repaints columns 97 to 119 over the full height, and growing to 75 high rows
// 57 to 74 over the full width. Full repaint or a caption makes the whole panel be painted.
INSTANTIATE_TEST_SUITE_P(
    Panels, RzPanelResize,
    ::testing::Values(ResizeRepaintCase{"Wider", false, "", 120, 60, QRect(QPoint(97, 0), QPoint(119, 59))},
                      ResizeRepaintCase{"Taller", false, "", 100, 75, QRect(QPoint(0, 57), QPoint(99, 74))},
                      ResizeRepaintCase{"FullRepaint", true, "", 120, 60, QRect()},
                      ResizeRepaintCase{"WithCaption", false, "Rays", 120, 60, QRect()}),
    [](const ::testing::TestParamInfo<ResizeRepaintCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- group box

// A group box with a banner, holding a panel that fills its client area: the panel's top
// is where the client area starts.
struct TBannerGroup {
    // Both pointers are borrowed; the form owns the controls.
    TRzGroupBox *group;
    TPanel *client;
};

struct RzGroupBoxLook : FormFixture {
    TBannerGroup BannerGroup(int Height)
    {
        auto *g = Make<TRzGroupBox>(form.get(), 0, 0, 200, Height);
        g->SetGroupStyle(RzPanel::gsBanner);
        g->SetCaption("Banner");
        auto *child = Make<TPanel>(g, 0, 0, 10, 10);
        child->SetAlign(alClient);
        return {g, child};
    }
};

// The position is in the control's own coordinates and the click goes directly to its host widget.
void Click(TControl *c, int x, int y)
{
    QTest::mouseClick(c->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

TEST_F(RzGroupBoxLook, CaptionCheckBoxEnablesTheChildren)
{
    auto *g = Make<TRzGroupBox>(form.get(), 10, 10, 200, 100);
    g->SetCaption("Options");
    g->SetShowCheckBox(true);
    auto *a = Make<TButton>(g, 10, 30, 60, 25);
    auto *b = Make<TButton>(g, 80, 30, 60, 25);
    // Disabled before the box is clicked, to tell children that were enabled from one that was
    // not.
    b->SetEnabled(false);
    Render(g); // lays out the caption rectangle
    const TRect cr = g->CaptionRect();
    ASSERT_GT(cr.Width(), TRzGroupBox::CheckSize);
    // Six pixels from the left of the caption rectangle and halfway down is inside the check box,
    // which comes before the text.
    const int x = cr.Left + 6, y = (cr.Top + cr.Bottom) / 2;
    QTest::mouseMove(g->Host(), QPoint(x, y));
    Click(g, x, y);
    // The box starts out checked, so the first click clears it and disables the children, and the
    // second brings them back.
    EXPECT_FALSE(g->Checked());
    EXPECT_FALSE(a->Enabled());
    Click(g, x, y);
    EXPECT_TRUE(g->Checked());
    EXPECT_TRUE(a->Enabled());
    EXPECT_FALSE(b->Enabled()) << "only the children enabled before come back";
}

TEST_F(RzGroupBoxLook, ScalingScalesOnlyACaptionFontOfItsOwn)
{
    auto *follows = Make<TRzGroupBox>(form.get(), 10, 10, 200, 100);
    auto *own = Make<TRzGroupBox>(form.get(), 10, 120, 200, 100);
    follows->Font().SetSize(8);
    own->Font().SetSize(8);
    // Giving the caption font a size and a style of its own ends its following of the group's
    // Font; the other group keeps following.
    own->CaptionFont().SetSize(10);
    own->CaptionFont().SetStyle(TFontStyles(Graphics::fsBold));
    follows->ChangeScale(120, 96);
    own->ChangeScale(120, 96);
    // The size stays at 8 because scaling the group leaves this font alone; if it were scaled here
    // too, it would grow twice.
    EXPECT_EQ(follows->CaptionFont().Size(), 8) << "follows Font, which the form scales";
    EXPECT_EQ(own->CaptionFont().Size(), 13) << "MulDiv(10, 120, 96) = 12.5 rounds away from zero";
    EXPECT_TRUE(own->CaptionFont().Style().testFlag(Graphics::fsBold));
    own->ChangeScale(1, 0); // no divisor: nothing
    EXPECT_EQ(own->CaptionFont().Size(), 13);
}

TEST_F(RzGroupBoxLook, BannerClientAreaStartsBelowTheBanner)
{
    const auto [g, child] = BannerGroup(100);
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(g->Font());
    const int h = bmp.Canvas().TextHeight("Yy");
    // The client area is placed by the height of Font plus 8, while the banner below is measured
    // with CaptionFont plus 6. The two fonts are alike here, but the measures are separate.
    EXPECT_EQ(child->Top(), h + 8);
    const QImage img = Render(g);
    bmp.Canvas().Font().Assign(g->CaptionFont());
    const int banner = bmp.Canvas().TextHeight("Options") + 6;
    // The caption rectangle is read after rendering, because painting is what lays it out.
    EXPECT_EQ(g->CaptionRect().Bottom, banner);
    EXPECT_NE(Hex(img.pixel(100, banner / 2)), Hex(Q(g->Color()))) << "the banner is shaded";
}

// The room the caption takes follows each change of the font, also one the group takes
// from its form and one back to a font it had before: as a canvas measures each font afresh.
TEST_F(RzGroupBoxLook, ClientAreaFollowsEachChangeOfItsFont)
{
    const TBannerGroup banner = BannerGroup(150);
    TRzGroupBox *g = banner.group;
    // The changes build on one another and run in this order: first the group's own height, name
    // and style, then the form's font, which reaches the group once it follows its parent.
    const std::function<void()> changes[] = {
        [g] { g->Font().SetHeight(-20); },
        [g] { g->Font().SetName("Courier New"); },
        [g] { g->Font().SetStyle(TFontStyles(Graphics::fsBold)); },
        [g] { g->Font().SetHeight(-11); },
        [this, g] {
            g->SetParentFont(true);
            form->Font().SetHeight(-30);
        },
        [this] { form->Font().SetHeight(-11); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        // Places the filling child again, so that its top reflects the font now in use.
        g->Realign();
        // A new bitmap for each round keeps a measurement made with an earlier font from entering
        // the comparison.
        TBitmap probe(1, 1);
        probe.Canvas().Font().Assign(g->Font());
        EXPECT_EQ(banner.client->Top(), probe.Canvas().TextHeight("Yy") + 8) << "after change " << i;
    }
}

TEST_F(RzGroupBoxLook, FlatFrameWithoutCaptionRunsFromHalfTheCaptionHeight)
{
    auto *g = Make<TRzGroupBox>(form.get(), 0, 0, 80, 60);
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(g->CaptionFont());
    // The top edge of the frame runs through the middle of the caption's line, at half the text
    // height less one pixel. No caption is set, so the line is not interrupted.
    const int half = bmp.Canvas().TextHeight("Pp") / 2 - 1;
    const QImage img = Render(g);
    const QRgb line = Q(ShiftLuminance(clBtnShadow, 30));
    EXPECT_EQ(Hex(img.pixel(40, half)), Hex(line)) << "the top edge, without a gap";
    EXPECT_EQ(Hex(img.pixel(0, 30)), Hex(line));
    // The corner pixel itself is left out of the line, although the top and the left edges are
    // both drawn.
    EXPECT_NE(Hex(img.pixel(0, half)), Hex(line)) << "the rounded corner";
}

// ---------------------------------------------------------------- status bar and panes

using RzStatusLook = FormFixture;

TEST_F(RzStatusLook, AutoScalePanesSharesTheGrowthByWidth)
{
    auto *bar = Make<TRzStatusBar>(form.get(), 0, 0, 400, 19);
    // An aligned bar would take its width from the form, so the alignment is removed before the
    // widths are set.
    bar->SetAlign(alNone);
    bar->SetWidth(400);
    // Scaling is switched on after the bar has reached 400, so setting up that width is not shared
    // out among the panes.
    bar->SetAutoScalePanes(true);
    auto *a = Make<TRzStatusPane>(bar, 0, 0, 100, 19);
    auto *b = Make<TRzStatusPane>(bar, 100, 0, 300, 19);
    a->SetAlign(alNone);
    b->SetAlign(alNone);
    a->SetWidth(100);
    b->SetBounds(100, 0, 300, 19);
    // The 100 extra pixels are split in proportion to the widths: a quarter, 25, goes to the pane
    // of 100 and three quarters, 75, to the one of 300.
    bar->SetWidth(500);
    EXPECT_EQ(a->Width(), 125);
    EXPECT_EQ(b->Width(), 375);
    bar->SetWidth(40); // too narrow: nothing rescaled, and the last width stays 500
    EXPECT_EQ(a->Width(), 125);
    // Growth is counted from 500, the last width that was shared out: 125 + 100 * 125 / 500 = 150.
    // Counting from 40 would give a far larger pane.
    bar->SetWidth(600);
    EXPECT_EQ(a->Width(), 150) << "measured from 500";
}

TEST_F(RzStatusLook, SimpleStatusHidesAndShowsEveryPane)
{
    auto *bar = Make<TRzStatusBar>(form.get(), 0, 0, 300, 19);
    auto *a = Make<TRzStatusPane>(bar, 0, 0, 100, 19);
    auto *b = Make<TRzStatusPane>(bar, 0, 0, 100, 19);
    // Hidden beforehand to show that leaving simple mode does not give back earlier states: both
    // panes are visible at the end, unlike a panel's children after enabling.
    b->SetVisible(false);
    bar->SetSimpleStatus(true);
    EXPECT_FALSE(a->Visible());
    bar->SetSimpleStatus(false);
    EXPECT_TRUE(a->Visible());
    EXPECT_TRUE(b->Visible());
}

TEST_F(RzStatusLook, ChangingABorderClearsAutoStyle)
{
    auto *bar = Make<TRzStatusBar>(form.get(), 0, 0, 300, 19);
    EXPECT_TRUE(bar->AutoStyle());
    // fsNone is the value the bar already has, so the setter must leave before it clears
    // AutoStyle.
    bar->SetBorderOuter(fsNone);
    EXPECT_TRUE(bar->AutoStyle()) << "the same value changes nothing";
    bar->SetBorderOuter(fsLowered);
    EXPECT_FALSE(bar->AutoStyle());
}

TEST_F(RzStatusLook, TheGripShowsOnlyOnSizeableWindows)
{
    auto *bar = Make<TRzStatusBar>(form.get(), 0, 0, 300, 19);
    EXPECT_TRUE(bar->SizeGripValid());
    const QImage img = Render(bar);
    const int W = bar->Width();
    // The dark square of the lowest grip dot at (W - 6, 19 - 6) after the bottom row.
    EXPECT_EQ(Hex(img.pixel(W - 6, 19 - 1 - 5)), Hex(Q(clBtnShadow)));
    // A dialog border cannot be sized, so the grip loses its meaning as soon as the form's border
    // style changes.
    form->SetBorderStyle(Forms::bsDialog);
    EXPECT_FALSE(bar->SizeGripValid());
}

TEST_F(RzStatusLook, OverTheGripTheCursorIsTheDiagonalSizingOne)
{
    auto *bar = Make<TRzStatusBar>(form.get(), 0, 0, 300, 19);
    bar->SetCursor(crHandPoint);
    Render(bar);
    ASSERT_TRUE(bar->SizeGripValid());
    // Builds the move event by hand and sends it to the bar, so the pointer on the screen plays no
    // part.
    auto moveTo = [&](int x) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 10), bar->Host()->mapToGlobal(QPointF(x, 10)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar->Host(), &e);
    };
    moveTo(bar->Width() - 5);
    EXPECT_EQ(bar->ShownCursor(), crSizeNWSE);
    EXPECT_EQ(bar->Host()->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(bar->Cursor(), crHandPoint) << "the stored cursor stays";
    // The grip covers the last 13 columns: W - 13 is its first and W - 14 lies just outside.
    moveTo(bar->Width() - 14);
    EXPECT_EQ(bar->ShownCursor(), crHandPoint) << "just left of the grip";
    moveTo(bar->Width() - 13);
    EXPECT_EQ(bar->ShownCursor(), crSizeNWSE);
    form->SetBorderStyle(Forms::bsDialog);
    // Another move is needed after the border change, because the shown cursor is worked out when
    // the mouse moves.
    moveTo(bar->Width() - 5);
    EXPECT_EQ(bar->ShownCursor(), crHandPoint) << "no grip on a fixed window";
}

TEST_F(RzStatusLook, InSimpleModeTheClientAreaKeepsOffThreeEdges)
{
    auto *bar = Make<TRzStatusBar>(form.get(), 0, 0, 300, 19);
    // The real width is read from the bar, as its alignment overrides the 300 passed in.
    const int W = bar->Width(); // aligned to the bottom: as wide as the form
    EXPECT_EQ(bar->ClientRect(), TRect(0, 0, W, 19));
    bar->SetSimpleStatus(true);
    // Simple mode takes one pixel from the left, the top and the right; the bottom edge stays at
    // 19.
    EXPECT_EQ(bar->ClientRect(), TRect(1, 1, W - 1, 19));
    bar->SetSimpleStatus(false);
    EXPECT_EQ(bar->ClientRect(), TRect(0, 0, W, 19));
}

TEST_F(RzStatusLook, TheGripWorksThroughTheRightEndOfAProgressBar)
{
    auto *bar = Make<TRzStatusBar>(form.get(), 0, 0, 300, 19);
    auto *progress = Make<TRzProgressBar>(bar, 0, 0, 100, 17);
    // At the right end the progress bar lies over the status bar's grip, so both compete for the
    // same presses.
    progress->SetAlign(alRight);
    std::vector<int> presses;
    // Records the presses that reach the progress bar's own handler; one taken by the grip leaves
    // no entry.
    progress->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int X, int) { presses.push_back(X); };
    Render(bar);
    ASSERT_TRUE(bar->SizeGripValid());
    auto pressAt = [&](int x) { QTest::mouseClick(progress->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 8)); };
    pressAt(50);
    pressAt(progress->Width() - 3);
    EXPECT_EQ(presses, std::vector<int>{50}) << "the grip takes the press at the right end";
    form->SetBorderStyle(Forms::bsDialog);
    // On a fixed window the same spot belongs to the progress bar again, which adds the second
    // entry.
    pressAt(progress->Width() - 3);
    EXPECT_EQ(presses, (std::vector<int>{50, progress->Width() - 3})) << "no grip on a fixed window";
}

// A control lying on the grip (the main window's clock pane does) shows the sizing cursor
// over the bar's last 13 pixels and its own cursor elsewhere; the mouse is moved through the
// window, as a person's arrives at whatever lies under it.
struct GripCoverCase {
    // The factory gets the form as owner and the bar as parent, so a new kind of covering control
    // needs one more case and no new test.
    const char *name;
    std::function<TControl *(TCustomForm *, TRzStatusBar *)> make;
};

class RzGripUnderAControl : public FormFixture, public ::testing::WithParamInterface<GripCoverCase> {};

TEST_P(RzGripUnderAControl, ShowsTheSizingCursorOverTheGrip)
{
    // The border style is set openly because the grip is there only on a sizeable window.
    form->SetBorderStyle(Forms::bsSizeable);
    auto *bar = Make<TRzStatusBar>(form.get(), 0, 0, 420, 19);
    TControl *cover = GetParam().make(form.get(), bar);
    cover->SetAlign(alRight);
    cover->SetCursor(crHandPoint);
    form->Show();
    // The moves go through the native window, which delivers them reliably once it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Host()));
    ASSERT_TRUE(bar->SizeGripValid());
    ASSERT_EQ(cover->Left() + cover->Width(), bar->Width()) << "the control covers the grip";
    QWindow *window = form->Host()->windowHandle();
    // Takes a position along the bar and maps it to the form, since the move is sent to the form's
    // window and Qt then finds the widget under it.
    auto moveTo = [&](int barX) {
        QTest::mouseMove(window, bar->Host()->mapTo(form->Host(), QPoint(barX, 9)));
        QCoreApplication::processEvents();
    };
    const int W = bar->Width();
    moveTo(W - 30);
    EXPECT_EQ(cover->ShownCursor(), crHandPoint);
    moveTo(W - 5);
    EXPECT_EQ(cover->ShownCursor(), crSizeNWSE);
    EXPECT_EQ(cover->Host()->cursor().shape(), Qt::SizeFDiagCursor);
    moveTo(W - 13);
    EXPECT_EQ(cover->ShownCursor(), crSizeNWSE) << "the grip is 13 pixels wide";
    moveTo(W - 14);
    EXPECT_EQ(cover->ShownCursor(), crHandPoint) << "just left of the grip";
    EXPECT_EQ(cover->Cursor(), crHandPoint) << "the stored cursor stays";
    form->SetBorderStyle(Forms::bsDialog);
    moveTo(W - 5);
    EXPECT_EQ(cover->ShownCursor(), crHandPoint) << "no grip on a fixed window";
}

// The pane, the clock pane and the progress bar are all 120 wide, so the probe 30 pixels from the
// end is still over the covering control and not over the bare bar.
INSTANTIATE_TEST_SUITE_P(
    StatusBar, RzGripUnderAControl,
    ::testing::Values(GripCoverCase{"Pane",
                                    [](TCustomForm *f, TRzStatusBar *bar) -> TControl * {
                                        auto *p = new TRzStatusPane(f);
                                        p->SetParent(bar);
                                        p->SetWidth(120);
                                        return p;
                                    }},
                      GripCoverCase{"ClockPane",
                                    [](TCustomForm *f, TRzStatusBar *bar) -> TControl * {
                                        auto *p = new TRzClockStatus(f);
                                        p->SetParent(bar);
                                        p->SetWidth(120);
                                        return p;
                                    }},
                      GripCoverCase{"ProgressBar",
                                    [](TCustomForm *f, TRzStatusBar *bar) -> TControl * {
                                        auto *p = new TRzProgressBar(f);
                                        p->SetParent(bar);
                                        p->SetBounds(0, 0, 120, 17);
                                        return p;
                                    }}),
    [](const ::testing::TestParamInfo<GripCoverCase> &p) { return std::string(p.param.name); });

TEST(RzStatusPanes, AutoHintPaneShowsTheHintAsItsCaption)
{
    TRzStatusPane pane(nullptr);
    pane.SetCaption("Ready");
    // Without AutoHint the pane refuses the text, returns false and keeps its caption; with it,
    // the hint replaces the caption.
    EXPECT_FALSE(pane.ShowHintText("Number of rays"));
    EXPECT_EQ(pane.Caption(), "Ready");
    pane.AutoHint = true;
    pane.SetAutoSize(true);
    // Measured after automatic sizing is on, so the later growth comes from the hint and not from
    // switching it on.
    const int before = pane.Width();
    EXPECT_TRUE(pane.ShowHintText("Number of rays traced per wavelength"));
    EXPECT_EQ(pane.Caption(), "Number of rays traced per wavelength");
    EXPECT_GT(pane.Width(), before) << "an auto-sized pane grows with the hint";
}

TEST_F(RzStatusLook, AutoHintPaneShowsTheLongHintOfTheControlUnderTheMouse)
{
    auto *bar = Make<TRzStatusBar>(form.get(), 0, 0, 400, 19);
    auto *pane = Make<TRzStatusPane>(bar, 0, 0, 300, 19);
    auto *quiet = Make<TRzStatusPane>(bar, 0, 0, 80, 19);
    quiet->SetCaption("Idle");
    pane->AutoHint = true;
    auto *edit = Make<TEdit>(form.get(), 10, 40, 120, 21);
    // The part before the bar is the short hint and the part after it the long one, which is what
    // the pane shows.
    edit->SetHint("Rays|Number of rays traced per wavelength");
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Host()));
    // Entering the edit is enough to send the hint on its way; neither the edit nor the test names
    // the pane.
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(edit->Host(), &e);
    EXPECT_EQ(pane->Caption(), "Number of rays traced per wavelength");
    EXPECT_EQ(quiet->Caption(), "Idle") << "a pane without AutoHint keeps its caption";
}

TEST(RzStatusPanes, AutoSizedPaneWithoutCaptionTakesTheDefaultWidth)
{
    TRzStatusPane pane(nullptr);
    // The default width applies only while the caption is empty. As soon as there is text, its
    // width decides.
    pane.SetDefaultWidth(55);
    pane.SetAutoSize(true);
    EXPECT_EQ(pane.Width(), 55);
    pane.SetCaption("Reading the cavity data");
    EXPECT_GT(pane.Width(), 55);
}

TEST(RzStatusPanes, PartsAreCutToTheTotal)
{
    TRzProgressStatus ps(nullptr);
    ps.SetPercent(40);
    ps.SetPartsComplete(3); // no total yet: cut to 0, percent unchanged
    EXPECT_EQ(ps.PartsComplete(), 0u);
    EXPECT_EQ(ps.Percent(), 40);
    // A total makes the percentage follow the parts again: 0 of 8 replaces the 40 that was set
    // directly. Later, 12 is cut to 8 and gives 100.
    ps.SetTotalParts(8);
    EXPECT_EQ(ps.Percent(), 0);
    ps.SetPartsComplete(12);
    EXPECT_EQ(ps.PartsComplete(), 8u);
    EXPECT_EQ(ps.Percent(), 100);
    ps.SetPartsComplete(3);
    EXPECT_EQ(ps.Percent(), 38); // 37.5 rounds to even
}

TEST(RzStatusPanes, BarStyleClearsShowPercent)
{
    TRzProgressStatus ps(nullptr);
    // The order matters: the percentage is switched on first and choosing the bar style then takes
    // it away.
    ps.SetShowPercent(true);
    ps.SetBarStyle(bsGradient);
    EXPECT_FALSE(ps.ShowPercent());
}

TEST(RzStatusPanes, OneClockStopsEveryClock)
{
    TRzClockStatus a(nullptr), b(nullptr);
    EXPECT_TRUE(b.Active());
    a.SetActive(false);
    EXPECT_FALSE(b.Active());
    // The active state is shared by the clocks, so it is switched on again and does not stay off
    // for later tests.
    a.SetActive(true);
}

TEST(RzStatusPanes, AnInvisibleClockIsNotUpdatedByTheTimer)
{
    TRzClockStatus clock(nullptr);
    SysUtils::TDateTime t = SysUtils::EncodeDate(2024, 1, 1);
    // The handler supplies t by reference, so the test moves the clock by changing t and needs no
    // real time.
    clock.OnGetDateTime = [&](TObject *, SysUtils::TDateTime &dt) { dt = t; };
    // Setting the format brings the shown time up to date, so 2024 is in place before the clock is
    // hidden.
    clock.SetFormat("yyyy");
    clock.SetVisible(false);
    t = SysUtils::EncodeDate(2025, 1, 1);
    // Stands in for one beat of the timer; the hidden clock has to ignore it and keep the old
    // year.
    TRzPollingList::Existing()->Tick();
    EXPECT_EQ(clock.ShownTime(), "2024");
    clock.SetVisible(true);
    TRzPollingList::Existing()->Tick();
    EXPECT_EQ(clock.ShownTime(), "2025");
}

TEST(RzStatusPanes, BlinkingPaneShowsTheBlinkColourOnTheTicks)
{
    TRzStatusPane pane(nullptr);
    pane.SetBlinkColor(RGB(255, 0, 0));
    pane.SetBlinking(true);
    // The phase is shared by the blinking controls, and the two ticks here bring it back to where
    // it was.
    TRzBlinkingControlsList::Instance().Tick(); // normal colour first
    EXPECT_EQ(pane.CurrentTextColor(), pane.Font().Color());
    TRzBlinkingControlsList::Instance().Tick();
    EXPECT_EQ(pane.CurrentTextColor(), RGB(255, 0, 0));
    pane.SetBlinking(false);
    EXPECT_EQ(pane.CurrentTextColor(), pane.Font().Color());
}

TEST_F(RzStatusLook, ProgressPaneAt150PercentFillsTheWholeBar)
{
    auto *ps = Make<TRzProgressStatus>(form.get(), 0, 0, 120, 20);
    ps->SetBarColor(RGB(0, 0, 200));
    ps->SetShowPercent(true);
    ps->SetPercent(150);
    const QImage img = Render(ps);
    // The 120 by 20 pane loses 2 pixels on each side. Right and Bottom lie just outside the area,
    // so Right - 2 is still well inside the bar.
    const TRect t(2, 2, 118, 18); // border width 1 and the flat frame
    EXPECT_EQ(Hex(img.pixel(t.Right - 2, t.Top + 2)), Hex(qRgb(0, 0, 200)));
    EXPECT_EQ(Hex(img.pixel(t.Left + 1, t.Top + 2)), Hex(qRgb(0, 0, 200)));
}

TEST(RzStatusPanes, AControllerWithoutTheStyleConnectionLeavesThePaneStyle)
{
    TRzFrameController fc(nullptr);
    fc.SetFrameVisible(true);
    fc.SetFrameStyle(fsGroove);
    TRzStatusPane pane(nullptr);
    TRzFrameControllerNotifications n = AllFrameControllerNotifications;
    // Taking the frame style out of the set keeps the pane's own fsPopup when the controller,
    // which has fsGroove, is connected; other properties still come through.
    n.Exclude(fcpFrameStyle);
    pane.SetFrameControllerNotifications(n);
    pane.SetFrameStyle(fsPopup);
    pane.SetFrameController(&fc);
    EXPECT_EQ(pane.FrameStyle(), fsPopup);
    fc.SetFrameColor(RGB(1, 2, 3));
    // The controller's colour reaches the pane unchanged, as the adjustment drops to 0 along with
    // it.
    EXPECT_EQ(pane.FlatColor(), RGB(1, 2, 3));
    EXPECT_EQ(pane.FlatColorAdjustment(), 0);
    pane.SetFrameController(nullptr);
    // Disconnecting has to remove the pane from the controller's list too, or the controller would
    // keep a pointer to a pane that may be gone.
    EXPECT_EQ(fc.ControlCount(), 0);
}

// ---------------------------------------------------------------- progress bar

TEST(RzProgressBars, OrientationFollowsTheShape)
{
    TRzProgressBar bar(nullptr);
    // The orientation is taken from the bounds: a bar higher than it is wide turns vertical, and a
    // wider one horizontal again.
    bar.SetBounds(0, 0, 30, 100);
    EXPECT_EQ(bar.Orientation(), orVertical);
    bar.SetBounds(0, 0, 100, 30);
    EXPECT_EQ(bar.Orientation(), orHorizontal);
}

TEST(RzProgressBars, LedStyleHidesThePercentageAndInsetsTheBar)
{
    TRzProgressBar bar(nullptr);
    bar.SetBarStyle(bsLED);
    EXPECT_FALSE(bar.ShowPercent());
    EXPECT_EQ(bar.InteriorOffset(), 1);
    bar.SetBarStyle(bsGradient);
    // Leaving the LED style brings the percentage back here, unlike the status pane, where the
    // gradient style clears it.
    EXPECT_TRUE(bar.ShowPercent());
    EXPECT_EQ(bar.InteriorOffset(), 0);
}

TEST(RzProgressBars, LedSegmentSizes)
{
    struct Case {
        int length, segments, size, count;
    } cases[] = {{200, 20, 10, 20}, {60, 20, 6, 10}, {205, 20, 10, 20}, {100, 7, 14, 7}};
    // 200 / 20 gives 10, and 205 / 20 also 10 with 5 pixels over. 100 / 7 gives 14 with 2 over.
    // For 60 the plain quotient would be 3, but segments of 6 are expected, and 10 of them fit.
    for (const Case &c : cases) {
        int s, n, m;
        LedSegments(c.length, c.segments, s, n, m);
        EXPECT_EQ(s, c.size) << c.length << " / " << c.segments;
        EXPECT_EQ(n, c.count) << c.length << " / " << c.segments;
        // The near margin is half of what is left over, rounded down: of 5 pixels it takes 2, and
        // 3 remain for the far end.
        EXPECT_EQ(m, (c.length - s * n) / 2);
    }
}

TEST(RzProgressBars, PartsTextAndChangeEvents)
{
    TRzProgressBar bar(nullptr);
    std::vector<int> changes;
    bar.OnChange = [&](TObject *, int p) { changes.push_back(p); };
    bar.SetTotalParts(8);
    // 3 of 8 makes 38 percent and fires the one event; setting 38 directly below changes nothing
    // and stays silent.
    bar.SetPartsComplete(3);
    bar.SetShowParts(true);
    EXPECT_EQ(bar.PercentText(), "3 / 8");
    bar.SetPercent(38);
    EXPECT_EQ(changes, (std::vector<int>{38})) << "an unchanged percent fires nothing";
}

using RzProgressLook = FormFixture;

TEST_F(RzProgressLook, HalfFilledTraditionalBar)
{
    // 104 less a border of 2 on each side leaves 100 pixels, so one percent is one pixel and half
    // the bar ends after column 51.
    auto *bar = Make<TRzProgressBar>(form.get(), 0, 0, 104, 24);
    bar->SetShowPercent(false);
    bar->SetBarColor(RGB(0, 0, 200));
    bar->SetBackColor(RGB(255, 255, 255));
    bar->SetPercent(50);
    const QImage img = Render(bar);
    // Inside the 2-pixel lowered border: 100 pixels, 50 filled.
    EXPECT_EQ(Hex(img.pixel(2, 12)), Hex(qRgb(0, 0, 200)));
    EXPECT_EQ(Hex(img.pixel(51, 12)), Hex(qRgb(0, 0, 200)));
    EXPECT_EQ(Hex(img.pixel(52, 12)), Hex(qRgb(255, 255, 255)));
    EXPECT_EQ(Hex(img.pixel(0, 12)), Hex(Q(clBtnShadow)));
}

TEST_F(RzProgressLook, StatusBorderIsAsWideAsTheBevel)
{
    auto *bar = Make<TRzProgressBar>(form.get(), 0, 0, 104, 24);
    bar->SetShowPercent(false);
    bar->SetBorderOuter(fsStatus);
    bar->SetBorderColor(RGB(255, 0, 255));
    bar->SetBarColor(RGB(0, 0, 200));
    bar->SetPercent(100);
    const QImage thin = Render(bar);
    EXPECT_EQ(Hex(thin.pixel(1, 12)), Hex(qRgb(0, 0, 200))) << "a 1-pixel border by default";
    // The border now takes columns 0 to 2 and 101 to 103 of the 104, so a full bar reaches from 3
    // to 100.
    bar->SetBevelWidth(3);
    const QImage wide = Render(bar);
    EXPECT_NE(Hex(wide.pixel(2, 12)), Hex(qRgb(0, 0, 200)));
    EXPECT_EQ(Hex(wide.pixel(3, 12)), Hex(qRgb(0, 0, 200))) << "the bar starts inside 3 pixels";
    EXPECT_EQ(Hex(wide.pixel(100, 12)), Hex(qRgb(0, 0, 200)));
    EXPECT_NE(Hex(wide.pixel(101, 12)), Hex(qRgb(0, 0, 200)));
}

TEST_F(RzProgressLook, LedBarLightsWholeSegments)
{
    auto *bar = Make<TRzProgressBar>(form.get(), 0, 0, 204, 24);
    bar->SetBarStyle(bsLED);
    bar->SetBarColor(RGB(0, 160, 0));
    bar->SetBackColor(RGB(255, 255, 255));
    bar->SetPercent(50);
    const QImage img = Render(bar);
    // 200 pixels inside the border, one less on each side for the interior offset: 198
    // pixels; 20 segments of 198 div 20 = 9, and two more fit: 22 segments without a
    // margin, 11 of them lit at 50 percent.
    const int left = 3, m = 0, s = 9;
    // Four pixels into a segment of nine is its middle, clear of the outline on its first pixel.
    EXPECT_EQ(Hex(img.pixel(left + m + 4, 12)), Hex(qRgb(0, 160, 0))) << "inside the first segment";
    EXPECT_EQ(Hex(img.pixel(left + m + s * 10 + 4, 12)), Hex(qRgb(0, 160, 0))) << "the eleventh";
    // The twelfth segment starts 99 pixels in, so the probe is at column 106, just past the lit
    // half.
    EXPECT_EQ(Hex(img.pixel(left + m + s * 11 + 4, 12)), Hex(qRgb(255, 255, 255))) << "the twelfth is dark";
    EXPECT_EQ(Hex(img.pixel(left + m, 12)), Hex(qRgb(255, 255, 255))) << "the segment outline";
}

namespace {
// One bar size and percentage; a bar higher than it is wide is tested along its height.
struct LedEdgeCase {
    const char *name;
    int width, height, percent;
};
class RzLedEdges : public FormFixture, public ::testing::WithParamInterface<LedEdgeCase> {};
} // namespace

// Whatever length is left over after the segments, the margins fill the bar to both of its
// ends: along the bar every pixel inside the border is a segment or the background, also
// when the leftover is odd and the far margin a pixel wider than the near one.
TEST_P(RzLedEdges, TheBarIsFilledToTheEdge)
{
    const LedEdgeCase &k = GetParam();
    auto *bar = Make<TRzProgressBar>(form.get(), 0, 0, k.width, k.height);
    bar->SetBarStyle(bsLED);
    bar->SetBarColor(RGB(0, 160, 0));
    bar->SetBackColor(RGB(255, 255, 255));
    bar->SetPercent(k.percent);
    const QImage img = Render(bar);
    const bool vertical = k.height > k.width;
    const int length = (vertical ? k.height : k.width) - 6; // 2-pixel border, 1-pixel interior offset
    int s, n, m;
    LedSegments(length, 20, s, n, m);
    ASSERT_GT(s, 0);
    // Nothing but these two colours may appear, so a strip of border or form colour left at either
    // end fails with its position.
    const std::set<std::string> allowed{Hex(qRgb(0, 160, 0)), Hex(qRgb(255, 255, 255))};
    for (int i = 0; i < length; ++i) {
        // Walks along the middle of the bar from pixel 3, which is past the 2-pixel border and the
        // 1-pixel interior offset.
        const QRgb p = vertical ? img.pixel(k.width / 2, 3 + i) : img.pixel(3 + i, k.height / 2);
        EXPECT_TRUE(allowed.count(Hex(p))) << "pixel " << i << " of " << length << " is " << Hex(p);
    }
}

// Full, empty and partly filled bars are all here, because the margins may lie next to lit or dark
// segments.
INSTANTIATE_TEST_SUITE_P(RzProgressBars, RzLedEdges,
                         ::testing::Values(LedEdgeCase{"OddLeftover", 107, 24, 100}, LedEdgeCase{"OddLeftoverEmpty", 107, 24, 0},
                                           LedEdgeCase{"EvenLeftover", 108, 24, 100},
                                           LedEdgeCase{"ThreeLeftover", 109, 24, 60},
                                           LedEdgeCase{"VerticalOddLeftover", 24, 107, 100}),
                         [](const ::testing::TestParamInfo<LedEdgeCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- border and separator

using RzBorderLook = FormFixture;

// Controls that show through (a border's inside, a transparent label, group box or status
// pane) show the gradient of the panel they lie on, pixel for pixel.
TEST_F(RzBorderLook, ControlsThatShowThroughShowTheirPanelsGradient)
{
    auto *panel = Make<TRzPanel>(form.get(), 0, 0, 400, 280);
    panel->SetVisualStyle(vsGradient);
    panel->SetGradientColorStyle(gcsCustom);
    panel->SetGradientColorStart(RGB(250, 240, 20));
    panel->SetGradientColorStop(RGB(20, 60, 200));
    // A horizontal gradient changes from column to column, so a control that painted it from its
    // own corner would show the wrong colour.
    panel->SetGradientDirection(gdHorizontalEnd);
    auto *border = Make<TRzBorder>(panel, 10, 10, 60, 60);
    auto *label = Make<TRzLabel>(panel, 100, 10, 80, 30);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    auto *box = Make<TRzGroupBox>(panel, 10, 100, 150, 100);
    box->SetTransparent(true);
    auto *bar = Make<TRzStatusBar>(panel, 0, 0, 300, 19);
    bar->SetAlign(alNone);
    bar->SetBounds(200, 100, 180, 40);
    bar->SetVisualStyle(vsClassic);
    auto *pane = Make<TRzStatusPane>(bar, 0, 0, 100, 40);
    pane->SetAlign(alNone);
    pane->SetTransparent(true);
    bar->SetTransparent(true);
    form->Show();
    QCoreApplication::processEvents();
    struct Probe {
        TControl *control;
        TPoint at; // inside the control, where it draws nothing of its own
    };
    const Probe probes[] = {{border, {30, 30}}, {label, {70, 25}}, {box, {70, 60}}, {pane, {60, 30}}};
    // One picture is taken with the controls and one after hiding them; at each probe the second
    // shows the bare panel gradient.
    const QImage with = form->RenderImage().convertToFormat(QImage::Format_RGB32);
    for (const Probe &p : probes)
        p.control->SetVisible(false);
    // The bar is the parent of the pane and lies over the panel as well, so it has to be hidden
    // too.
    bar->SetVisible(false);
    const QImage without = form->RenderImage().convertToFormat(QImage::Format_RGB32);
    for (const Probe &p : probes) {
        // Goes through screen coordinates because the pane lies in the bar and not directly on the
        // panel; the result is a position in the form's picture.
        const TPoint at = form->ScreenToClient(p.control->ClientToScreen(p.at));
        // Makes sure that a gradient was painted there at all; two plain panel colours would
        // otherwise match and prove nothing.
        EXPECT_NE(Hex(without.pixel(at.X, at.Y)), Hex(Q(panel->Color()))) << p.control->ClassName();
        EXPECT_EQ(Hex(with.pixel(at.X, at.Y)), Hex(without.pixel(at.X, at.Y))) << p.control->ClassName();
    }
}

TEST_F(RzBorderLook, BumpOnTheSidesOnlyDrawsTwoVerticalLines)
{
    auto *b = Make<TRzBorder>(form.get(), 0, 0, 20, 30);
    b->SetBorderOuter(fsBump);
    b->SetBorderSides(TSides{sdLeft, sdRight});
    // A bump is two pixels wide, so the sides leave 2 to 18 of the 20 columns, while without top
    // and bottom lines the full 30 rows remain.
    const TRect cr = b->ClientRect();
    EXPECT_EQ(cr.Left, 2);
    EXPECT_EQ(cr.Top, 0);
    EXPECT_EQ(cr.Right, 18);
    EXPECT_EQ(cr.Bottom, 30);
    form->SetColor(RGB(10, 20, 30));
    // The form is rendered rather than the border, since the inside of the border shows what lies
    // behind it. Both start at the same corner, so the positions agree.
    const QImage img = Render(form.get());
    EXPECT_EQ(Hex(img.pixel(0, 15)), Hex(Q(clBtnHighlight)));
    EXPECT_EQ(Hex(img.pixel(1, 15)), Hex(Q(clBtnShadow)));
    EXPECT_EQ(Hex(img.pixel(19, 15)), Hex(Q(clBtnShadow)));
    EXPECT_EQ(Hex(img.pixel(10, 0)), Hex(qRgb(10, 20, 30))) << "no top line; the form shows through";
    EXPECT_EQ(Hex(img.pixel(10, 15)), Hex(qRgb(10, 20, 30)));
}

TEST(RzBorders, TooSmallForItsBordersIsEmpty)
{
    TRzBorder b(nullptr);
    // Three pixels cannot hold the borders of both sides, and the client rectangle then has to end
    // at zero size and not go negative.
    b.SetBounds(0, 0, 3, 3);
    const TRect cr = b.ClientRect();
    EXPECT_EQ(cr.Width(), 0);
    EXPECT_EQ(cr.Height(), 0);
    const int before = b.Repaints();
    b.SetBorderOuter(fsRaised);
    // A change of the border asks for exactly one repaint, even when there is no room inside.
    EXPECT_EQ(b.Repaints(), before + 1);
}

using RzSeparatorLook = FormFixture;

TEST_F(RzSeparatorLook, TurningVerticalSwapsTheSize)
{
    auto *s = Make<TRzSeparator>(form.get(), 0, 0, 200, 2);
    // The sides are exchanged, 200 by 2 becoming 2 by 200, and the shading turns with them so that
    // it still runs across the line.
    s->SetOrientation(orVertical);
    EXPECT_EQ(s->Width(), 2);
    EXPECT_EQ(s->Height(), 200);
    EXPECT_EQ(s->ShadeDirection(), gdHorizontalCenter);
}

TEST_F(RzSeparatorLook, UpperLeftHighlightShowsAtTheLeftEnd)
{
    auto *s = Make<TRzSeparator>(form.get(), 0, 0, 100, 4);
    // The separator stops following its parent's colour first, so the far end is known to be the
    // white set next.
    s->SetParentColor(false);
    s->SetColor(RGB(255, 255, 255));
    s->SetHighlightColor(RGB(0, 0, 255));
    s->SetHighlightLocation(RzBckgnd::hlUpperLeft);
    QImage img = Render(s);
    EXPECT_EQ(Hex(img.pixel(99, 1)), Hex(qRgb(255, 255, 255)));
    // The highlight fades from the left end to the base colour, so at column 0 red must be almost
    // gone; the small margin allows for the first step.
    EXPECT_LT(qRed(img.pixel(0, 1)), 10);
    EXPECT_EQ(qBlue(img.pixel(0, 1)), 255);
    s->SetColor(RGB(0, 255, 0)); // recolours the gradient
    img = Render(s);
    EXPECT_EQ(Hex(img.pixel(99, 1)), Hex(qRgb(0, 255, 0)));
}

} // namespace
