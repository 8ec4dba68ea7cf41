// The tab control and the page control: tab sizes against measured text, the layout of
// one row, several rows and a scrolled row, hit tests of the tab shapes against an
// independent point-in-polygon test for every style, orientation and running direction,
// the selection by mouse and keyboard, and the page control's rules.
#include "controls/RzClock.h"
#include "controls/RzCommon.h"
#include "controls/RzPanel.h"
#include "controls/RzTabs.h"

#include "controls/tests/ControlTestKit.h"
#include "platform/Classes.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace RzTabs;

namespace {

// Even-odd containment of a point in a polygon, by a ray to the right.
bool InPolygon(const std::vector<TPoint> &P, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) {
        const double xi = P[i].X, yi = P[i].Y, xj = P[j].X, yj = P[j].Y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// Distance from a point to the polygon's outline.
double EdgeDistance(const std::vector<TPoint> &P, double x, double y)
{
    double best = 1e9;
    for (std::size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) {
        const double ax = P[j].X, ay = P[j].Y, bx = P[i].X, by = P[i].Y;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
    }
    return best;
}

struct Pages {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzPageControl *pc = new TRzPageControl(form.get());
    std::vector<TRzTabSheet *> sheets;
    explicit Pages(const std::vector<std::string> &captions, int w = 300, int h = 150)
    {
        form->SetBounds(0, 0, w + 40, h + 40);
        pc->SetParent(form.get());
        pc->SetBounds(10, 10, w, h);
        for (const std::string &cap : captions) {
            auto *s = new TRzTabSheet(form.get());
            s->SetName("ts" + std::to_string(sheets.size()));
            s->SetCaption(cap);
            s->SetPageControl(pc);
            sheets.push_back(s);
        }
    }
    ~Pages() { form->Hide(); }

    // The middle of a tab, where a user points at it.
    QPoint TabCentre(int i) const
    {
        const TRect r = pc->TabClientRect(i);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // The pointer moved over the control with the left button held, as a drag moves it.
    void MoveHeld(QPoint q) const
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(q), pc->Host()->mapToGlobal(QPointF(q)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pc->Host(), &e);
    }
};

std::string Name(TRzTabStyle s)
{
    static const char *n[] = {"SingleSlant", "DoubleSlant", "CutCorner", "RoundCorners", "BackSlant", "SquareCorners"};
    return n[s];
}
std::string Name(TRzTabOrientation o)
{
    static const char *n[] = {"Top", "Left", "Bottom", "Right"};
    return n[o];
}

} // namespace

// ---------------------------------------------------------------- sizes

TEST(RzTabsLayout, NaturalTabSizeFollowsTheMeasuredCaption)
{
    Pages p({"Geometry", "Temperatures"});
    p.pc->UpdateAfterLayout();
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(p.pc->Font());
    for (int i = 0; i < 2; ++i) {
        const TSize text = bmp.Canvas().TextExtent(p.sheets[static_cast<std::size_t>(i)]->Caption());
        const TRect r = p.pc->Tabs().Items(i)->TabRect;
        // Single slant on top: text height + 6 high; text width + 6 plus both slopes wide.
        EXPECT_EQ(r.Height(), text.cy + 6) << i;
        EXPECT_EQ(r.Width(), text.cx + 6 + 2 * ((text.cy + 6) / 2)) << i;
    }
    EXPECT_EQ(p.pc->FixedDimension(), bmp.Canvas().TextExtent("A").cy + 6);
    // Bold measuring for every tab: selecting another tab changes no width.
    p.pc->SetBoldCurrentTab(true);
    p.pc->UpdateAfterLayout();
    const int w1 = p.pc->Tabs().Items(1)->TabRect.Width();
    p.pc->SetActivePageIndex(1);
    p.pc->UpdateAfterLayout();
    EXPECT_EQ(p.pc->Tabs().Items(1)->TabRect.Width(), w1);
}

TEST(RzTabsLayout, OneRowRunsTabsOverlappingBySlope)
{
    Pages p({"One", "Two", "Three", "Four"}, 400);
    p.pc->UpdateAfterLayout();
    EXPECT_FALSE(p.pc->ScrollNeeded());
    EXPECT_EQ(p.pc->RowCount(), 1);
    const int fd = p.pc->FixedDimension();
    const int slope = p.pc->SlopeRun(fd);
    EXPECT_EQ(p.pc->Tabs().Items(0)->TabRect.Left, 0);
    for (int i = 1; i < 4; ++i) {
        const TRect a = p.pc->Tabs().Items(i - 1)->TabRect, b = p.pc->Tabs().Items(i)->TabRect;
        EXPECT_EQ(b.Left, a.Right - slope + 1) << i;
        EXPECT_EQ(b.Top, a.Top) << i;
    }
    // The band is one row thick and the pages start below it, inside the card frame.
    EXPECT_EQ(p.pc->TabBandRect(), TRect(0, 0, 400 - 1 - 2, fd));
    EXPECT_EQ(p.sheets[0]->BoundsRect(), TRect(1, fd + 1, 400 - 3, 150 - 3));
}

TEST(RzTabsLayout, ManyTabsWrapIntoRowsAndTheSelectedRowComesToTheFront)
{
    std::vector<std::string> caps;
    for (int i = 0; i < 12; ++i)
        caps.push_back("Page number " + std::to_string(i));
    Pages p(caps, 320, 240);
    p.pc->SetMultiLine(true);
    p.pc->UpdateAfterLayout();
    const int rows = p.pc->RowCount();
    ASSERT_GT(rows, 2);
    const int fd = p.pc->FixedDimension(), overlap = p.pc->RowOverlap();
    const int L = p.pc->TabBandLength() - (rows - 1) * p.pc->RowIndent();
    int lastRow = 0;
    for (int i = 0; i < 12; ++i) {
        const TRzTabData *t = p.pc->Tabs().Items(i);
        EXPECT_GE(t->Row, lastRow) << i; // rows fill in tab order
        lastRow = t->Row;
        EXPECT_LT(t->TabRect.Right, L) << i;
        // Row k lies k row steps outward from the card.
        EXPECT_EQ(t->TabRect.Top, p.pc->TabBandThickness() - fd - t->Row * (fd - overlap)) << i;
    }
    EXPECT_EQ(lastRow, rows - 1);
    EXPECT_EQ(p.pc->TabBandThickness(), fd + (fd - overlap) * (rows - 1));
    // Selecting a tab of the last row brings that row next to the card.
    p.pc->SetActivePageIndex(11);
    EXPECT_EQ(p.pc->Tabs().Items(11)->Row, 0);
    EXPECT_EQ(p.pc->Tabs().Items(11)->TabRect.Top, p.pc->TabBandThickness() - fd);
    EXPECT_EQ(p.pc->TabAtPoint(p.pc->TabClientRect(11).Left + 20, p.pc->TabClientRect(11).Top + 5), 11);
}

TEST(RzTabsLayout, ASingleRowThatDoesNotFitScrolls)
{
    std::vector<std::string> caps;
    for (int i = 0; i < 10; ++i)
        caps.push_back("Wavelength " + std::to_string(i));
    Pages p(caps, 300);
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.pc->ScrollNeeded());
    ASSERT_NE(p.pc->Scroller(), nullptr);
    EXPECT_TRUE(p.pc->Scroller()->Visible());
    EXPECT_EQ(p.pc->FirstInView(), 0);
    EXPECT_TRUE(p.pc->TabInView(0));
    EXPECT_FALSE(p.pc->TabInView(9));
    const TRect pair = p.pc->ScrollerRect();
    // The pair sits at the band's far end, clear of the tabs in view.
    EXPECT_LE(pair.Right, p.pc->TabBandRect().Right);
    for (int i = 0; i < 10; ++i) {
        if (p.pc->TabInView(i)) {
            EXPECT_LE(p.pc->TabClientRect(i).Right, pair.Left) << i;
        }
    }
    EXPECT_FALSE(p.pc->Scroller()->DownLeftEnabled());
    EXPECT_TRUE(p.pc->Scroller()->UpRightEnabled());

    // A click on the right half scrolls one tab on.
    int scrolled = 0;
    p.pc->OnScrolledTabs = [&](TObject *) { ++scrolled; };
    const TRect right = p.pc->Scroller()->UpRightRect();
    UserInput::Click(*p.pc->Scroller(), right.Left + right.Width() / 2, right.Height() / 2);
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(p.pc->FirstInView(), 1);
    EXPECT_FALSE(p.pc->TabInView(0));
    EXPECT_EQ(p.pc->TabClientRect(1).Left, p.pc->TabBandRect().Left);
    // A tab scrolled out of view is not hit.
    EXPECT_NE(p.pc->TabAtPoint(2, p.pc->TabBandRect().Bottom - 3), 0);
    // Scrolling on to the end stops with the last tab in view.
    for (int i = 0; i < 20; ++i)
        p.pc->ScrollUpRight();
    EXPECT_TRUE(p.pc->TabInView(9));
    const int first = p.pc->FirstInView();
    p.pc->ScrollUpRight();
    EXPECT_EQ(p.pc->FirstInView(), first);
    EXPECT_FALSE(p.pc->Scroller()->UpRightEnabled());
    // Selecting the first tab brings it back into view.
    p.pc->SetActivePageIndex(0);
    EXPECT_EQ(p.pc->FirstInView(), 0);
}

TEST(RzTabsLayout, SquareTabPolygonIsItsRectangleOnTheBand)
{
    Pages p({"One", "Two"});
    p.pc->SetTabStyle(tsSquareCorners);
    p.pc->UpdateAfterLayout();
    p.pc->Tabs().Items(1)->TabRect = TRect(10, 3, 60, 22);
    const TRect b = p.pc->TabBandRect();
    const int a = p.pc->ScrollOffset();
    const std::vector<TPoint> want = {TPoint(10 + b.Left - a, 22 + b.Top), TPoint(10 + b.Left - a, 3 + b.Top),
                                      TPoint(60 + b.Left - a, 3 + b.Top), TPoint(60 + b.Left - a, 22 + b.Top)};
    EXPECT_EQ(p.pc->TabPolygon(1), want);
    // The active rounded tab stands out: two pixels wider each side and two taller.
    p.pc->SetTabStyle(tsRoundCorners);
    p.pc->UpdateAfterLayout();
    const TRect r0 = p.pc->Tabs().Items(0)->TabRect, r1 = p.pc->Tabs().Items(1)->TabRect;
    EXPECT_EQ(p.pc->TabLogicalRect(0), TRect(r0.Left - 2, r0.Top - 2, r0.Right + 2, r0.Bottom));
    EXPECT_EQ(p.pc->TabLogicalRect(1), r1);
}

TEST(RzTabsLayout, RegionCacheKeepsTheLastRegionsUsed)
{
    Pages p({"One", "Two", "Three"});
    p.pc->UpdateAfterLayout();
    for (int i = 0; i < 3; ++i)
        p.pc->TabRegion(i);
    EXPECT_EQ(p.pc->RegionCache().Count(), 1); // only the last one by default
    p.pc->SetRegionCacheCapacity(0);
    p.pc->SetRegionCacheCapacity(-5);
    EXPECT_EQ(p.pc->RegionCacheCapacity(), 1);
    p.pc->SetRegionCacheCapacity(-1);
    for (int i = 0; i < 3; ++i)
        p.pc->TabRegion(i);
    EXPECT_EQ(p.pc->RegionCache().Count(), 3);
    TRzTabRegionCache cache;
    EXPECT_THROW(cache.SetCapacity(0), ERzTabControlError);
    EXPECT_THROW(cache.SetCapacity(-2), ERzTabControlError);
}

// ---------------------------------------------------------------- hit tests

struct ShapeCase {
    TRzTabStyle style;
    TRzTabOrientation orientation;
    TRzTabSequence sequence;
    bool soft;
};

class TabShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TabShapes, HitTestFollowsTheTabPolygonsWithTheActiveTabOnTop)
{
    const ShapeCase c = GetParam();
    Pages p({"Alpha", "Beta", "Gamma"}, 300, 360);
    p.pc->SetTabStyle(c.style);
    p.pc->SetTabOrientation(c.orientation);
    p.pc->SetTabSequence(c.sequence);
    p.pc->SetSoftCorners(c.soft);
    p.pc->SetActivePageIndex(1);
    p.pc->UpdateAfterLayout();
    std::vector<std::vector<TPoint>> polys;
    for (int i = 0; i < 3; ++i)
        polys.push_back(p.pc->TabPolygon(i));

    // The centre of each tab's rectangle hits that tab.
    for (int i = 0; i < 3; ++i) {
        const TRect r = p.pc->TabClientRect(i);
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        EXPECT_TRUE(InPolygon(polys[static_cast<std::size_t>(i)], x + 0.5, y + 0.5)) << i;
        EXPECT_EQ(p.pc->TabAtPoint(x, y), i) << i << " at " << x << "," << y;
    }
    // The running direction: where the first tab lies.
    const TRect first = p.pc->TabClientRect(0), last = p.pc->TabClientRect(2);
    const bool std_ = c.sequence == tsStandard;
    switch (c.orientation) {
    case toTop:
    case toBottom:
        EXPECT_EQ(first.Left < last.Left, std_);
        break;
    case toLeft:
        EXPECT_EQ(first.Top > last.Top, std_); // standard runs upward from the bottom
        break;
    case toRight:
        EXPECT_EQ(first.Top < last.Top, std_);
        break;
    }
    // Every pixel of the band clear of the outlines answers the tab whose polygon holds
    // it, the active tab first; none where no polygon does.
    const TRect band = p.pc->TabBandRect();
    int overlapChecked = 0;
    for (int y = band.Top; y <= band.Bottom; ++y)
        for (int x = band.Left; x <= band.Right; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            bool nearEdge = false;
            for (const auto &poly : polys)
                nearEdge = nearEdge || EdgeDistance(poly, cx, cy) < 1.5;
            if (nearEdge)
                continue;
            int want = -1;
            if (InPolygon(polys[1], cx, cy))
                want = 1;
            else
                for (int i : {0, 2})
                    if (InPolygon(polys[static_cast<std::size_t>(i)], cx, cy)) {
                        const TRect r = p.pc->TabClientRect(i);
                        if (x < r.Right && y < r.Bottom) {
                            want = i;
                            break;
                        }
                    }
            if (want == 1 && (InPolygon(polys[0], cx, cy) || InPolygon(polys[2], cx, cy)))
                ++overlapChecked;
            ASSERT_EQ(p.pc->TabAtPoint(x, y), want) << "at " << x << "," << y;
        }
    // Slanted tabs overlap their neighbours, and there the active tab wins.
    if (c.style == tsSingleSlant || c.style == tsDoubleSlant || c.style == tsBackSlant) {
        EXPECT_GT(overlapChecked, 0);
    }
    // A point on a tab's right or bottom rectangle edge is not in that tab.
    const TRect r0 = p.pc->TabClientRect(0);
    EXPECT_NE(p.pc->TabAtPoint(r0.Right, r0.Bottom), 0);
}

std::vector<ShapeCase> AllShapes()
{
    std::vector<ShapeCase> v;
    for (TRzTabStyle s : {tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners, tsBackSlant, tsSquareCorners})
        for (TRzTabOrientation o : {toTop, toLeft, toBottom, toRight})
            for (TRzTabSequence q : {tsStandard, tsReverse})
                v.push_back({s, o, q, false});
    for (TRzTabStyle s : {tsSingleSlant, tsDoubleSlant, tsBackSlant})
        v.push_back({s, toTop, tsStandard, true});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Styles, TabShapes, ::testing::ValuesIn(AllShapes()), [](const auto &named) {
    const ShapeCase &c = named.param;
    return Name(c.style) + Name(c.orientation) + (c.sequence == tsStandard ? "Standard" : "Reverse") +
           (c.soft ? "Soft" : "");
});

// ---------------------------------------------------------------- selection

TEST(RzTabsSelection, IndexOutOfRangeDeselectsWithoutEvents)
{
    Pages p({"One", "Two", "Three"});
    int changes = 0, changing = 0;
    p.pc->OnChange = [&](TObject *) { ++changes; };
    p.pc->OnChanging = [&](TObject *, int, bool &) { ++changing; };
    p.pc->SetTabIndex(5);
    EXPECT_EQ(p.pc->TabIndex(), -1);
    EXPECT_EQ(changes + changing, 0);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 0); // the page stays shown
}

TEST(RzTabsSelection, ClickSelectsAndReclickOnlyTellsTheClick)
{
    Pages p({"One", "Two", "Three"});
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    int changes = 0, changing = 0, clicks = 0;
    p.pc->OnChange = [&](TObject *) { ++changes; };
    p.pc->OnChanging = [&](TObject *, int, bool &) { ++changing; };
    p.pc->OnTabClick = [&](TObject *) { ++clicks; };
    auto clickTab = [&](int i) {
        const TRect r = p.pc->TabClientRect(i);
        UserInput::Click(*p.pc, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    clickTab(2);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 2);
    EXPECT_TRUE(p.sheets[2]->Visible());
    EXPECT_FALSE(p.sheets[0]->Visible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(clicks, 1);
    clickTab(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(clicks, 2);
    // A disabled tab takes no click.
    p.sheets[1]->SetTabEnabled(false);
    clickTab(1);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 2);
}

struct KeyCase {
    const char *name;
    TRzTabOrientation orientation;
    TRzTabSequence sequence;
    Qt::Key key;
    int start, want;
};

class TabKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TabKeys, KeysStepOverTabsThatCannotBeSelected)
{
    const KeyCase c = GetParam();
    Pages p({"One", "Two", "Three", "Four"});
    p.pc->SetTabOrientation(c.orientation);
    p.pc->SetTabSequence(c.sequence);
    p.sheets[2]->SetTabEnabled(false);
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    p.pc->SetActivePageIndex(c.start);
    p.pc->SetFocus();
    int clicks = 0;
    p.pc->OnTabClick = [&](TObject *) { ++clicks; };
    UserInput::Key(c.key);
    EXPECT_EQ(p.pc->TabIndex(), c.want);
    EXPECT_EQ(p.pc->GetActivePageIndex(), c.want);
    EXPECT_EQ(clicks, c.want != c.start ? 1 : 0);
}

const KeyCase kKeyCases[] = {
    {"RightOnTopSkipsDisabled", toTop, tsStandard, Qt::Key_Right, 1, 3},
    {"RightOnTopWrapsToFirst", toTop, tsStandard, Qt::Key_Right, 3, 0},
    {"LeftOnTopSkipsDisabled", toTop, tsStandard, Qt::Key_Left, 3, 1},
    {"LeftOnReverseGoesOn", toTop, tsReverse, Qt::Key_Left, 0, 1},
    {"UpOnLeftGoesOn", toLeft, tsStandard, Qt::Key_Up, 0, 1},
    {"DownOnLeftGoesBack", toLeft, tsStandard, Qt::Key_Down, 1, 0},
    {"HomeOnTopIsFirst", toTop, tsStandard, Qt::Key_Home, 3, 0},
    {"EndOnTopIsLast", toTop, tsStandard, Qt::Key_End, 0, 3},
    {"HomeOnLeftIsLast", toLeft, tsStandard, Qt::Key_Home, 0, 3},
    {"EndOnLeftIsFirst", toLeft, tsStandard, Qt::Key_End, 3, 0},
};

INSTANTIATE_TEST_SUITE_P(Keys, TabKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto &named) { return std::string(named.param.name); });

TEST(RzTabsSelection, VetoingOnChangingKeepsTabAndPage)
{
    Pages p({"One", "Two", "Three"});
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    p.pc->SetFocus();
    p.pc->OnChanging = [](TObject *, int, bool &allow) { allow = false; };
    UserInput::Key(Qt::Key_Right);
    p.pc->SetActivePageIndex(2);
    EXPECT_EQ(p.pc->TabIndex(), 0);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 0);
    EXPECT_TRUE(p.sheets[0]->Visible());
}

// ---------------------------------------------------------------- page control

TEST(RzPageControl, CtrlTabCyclesThePagesWithVisibleTabs)
{
    Pages p({"One", "Two", "Three", "Four"});
    auto *edit = new TEdit(p.form.get());
    edit->SetParent(p.sheets[0]);
    p.sheets[2]->SetTabVisible(false);
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    edit->SetFocus();
    int pageChanges = 0;
    p.pc->OnPageChange = [&](TObject *) { ++pageChanges; };
    const int expected[] = {1, 3, 0, 1};
    for (int want : expected) {
        UserInput::Key(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(p.pc->GetActivePageIndex(), want);
    }
    UserInput::Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 0);
    EXPECT_EQ(pageChanges, 5);
    // With every tab hidden the keys change nothing.
    p.pc->HideAllTabs();
    p.pc->SetFocus();
    UserInput::Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 0);
}

// Assistive technology (and the layout check on the accessibility bus) finds each tab in view as a
// page tab of its own: its caption without the accelerator mark, the place the hit test answers
// for, and the selection; a click at that place, sent to the window as a person's arrives,
// selects it.
TEST(RzPageControl, TabsAreToldAsPageTabsWhereTheyAreHit)
{
    Pages p({"&Cavity", "Temperatures", "Viewing Conditions"});
    p.sheets[1]->SetTabVisible(false);
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(p.pc->Host());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    std::vector<QAccessibleInterface *> tabs;
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface *child = list->child(i); child && child->role() == QAccessible::PageTab)
            tabs.push_back(child);
    ASSERT_EQ(tabs.size(), 2u);
    const struct {
        QString name;
        int index;
    } expected[] = {{"Cavity", 0}, {"Viewing Conditions", 2}};
    QWidget *window = p.form->Host()->window();
    for (size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i]->text(QAccessible::Name), expected[i].name);
        EXPECT_EQ(tabs[i]->parent(), list);
        EXPECT_EQ(list->indexOfChild(tabs[i]), list->childCount() - 2 + int(i));
        const QPoint middle = p.pc->Host()->mapFromGlobal(tabs[i]->rect().center());
        // The hit test counts the tabs that show; the page index counts every sheet.
        EXPECT_EQ(p.pc->TabAtPoint(middle.x(), middle.y()), int(i)) << expected[i].name.toStdString();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, window->mapFromGlobal(tabs[i]->rect().center()));
        EXPECT_EQ(p.pc->GetActivePageIndex(), expected[i].index) << expected[i].name.toStdString();
        EXPECT_TRUE(tabs[i]->state().selected);
        EXPECT_FALSE(tabs[1 - i]->state().selected);
    }
}

TEST(RzPageControl, HiddenTabsLeaveThePageShownAndSwitchableByCode)
{
    Pages p({"One", "Two", "Three", "Four", "Five"});
    p.pc->SetActivePageIndex(1);
    p.pc->HideAllTabs();
    p.pc->UpdateAfterLayout();
    EXPECT_EQ(p.pc->TabIndex(), -1);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 1);
    EXPECT_TRUE(p.sheets[1]->Visible());
    EXPECT_EQ(p.pc->CardRect(0), TRect(0, 0, 299, 149)); // the card fills the control
    int changing = 0, changes = 0, pageChanges = 0;
    p.pc->OnChanging = [&](TObject *, int, bool &) { ++changing; };
    p.pc->OnChange = [&](TObject *) { ++changes; };
    p.pc->OnPageChange = [&](TObject *) { ++pageChanges; };
    p.pc->SetActivePageIndex(2);
    EXPECT_TRUE(p.sheets[2]->Visible());
    EXPECT_FALSE(p.sheets[1]->Visible());
    EXPECT_EQ(pageChanges, 1);
    EXPECT_EQ(changing + changes, 0);
    p.pc->SetActivePageIndex(7);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 2);
    EXPECT_TRUE(p.sheets[2]->Visible());
    EXPECT_EQ(pageChanges, 1);
}

TEST(RzPageControl, ClosingTheActiveTabSelectsTheOneBefore)
{
    Pages p({"One", "Two", "Three"});
    p.pc->SetActivePageIndex(1);
    p.pc->CloseActiveTabIfAllowed(); // without a handler nothing closes
    EXPECT_EQ(p.pc->PageCount(), 3);
    p.pc->OnClose = [](TObject *, bool &allow) { allow = true; };
    p.pc->CloseActiveTabIfAllowed();
    EXPECT_EQ(p.pc->PageCount(), 2);
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[0]);
    EXPECT_TRUE(p.sheets[0]->Visible());
    p.pc->CloseActiveTabIfAllowed(); // the first closed: the new first is selected
    EXPECT_EQ(p.pc->PageCount(), 1);
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[2]);
    EXPECT_EQ(p.pc->TabIndex(), 0);
    EXPECT_TRUE(p.sheets[2]->Visible());
}

TEST(RzPageControl, PageIndexBeyondTheLastPageIsAnError)
{
    Pages p({"One", "Two", "Three"});
    int oldIndex = -1, newIndex = -1;
    p.pc->OnTabOrderChange = [&](TObject *, int o, int n) { oldIndex = o, newIndex = n; };
    try {
        p.sheets[0]->SetPageIndex(3);
        FAIL() << "no error";
    } catch (const ERzTabControlError &e) {
        EXPECT_STREQ(e.what(), "3 is an invalid PageIndex value. PageIndex must be between 0 and 2");
    }
    p.sheets[0]->SetPageIndex(2);
    EXPECT_EQ(p.pc->GetPage(2), p.sheets[0]);
    EXPECT_EQ(oldIndex, 0);
    EXPECT_EQ(newIndex, 2);
    EXPECT_EQ(p.pc->Tabs().Items(2)->Caption, "One");
}

TEST(RzPageControl, APageOfItsOwnColourColoursTheTabs)
{
    Pages p({"One", "Two"});
    p.sheets[1]->SetColor(clYellow);
    EXPECT_TRUE(p.pc->UseColoredTabs());
    p.pc->SetUseColoredTabs(false);
    EXPECT_EQ(p.sheets[1]->Color(), p.pc->Color());
}

TEST(RzPageControl, StreamedActivePageDefaultWinsAfterLoading)
{
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    TForm form(nullptr);
    form.SetName("Window");
    auto *pc = new TRzPageControl(&form);
    pc->SetName("pc");
    pc->SetParent(&form);
    std::vector<TRzTabSheet *> sheets;
    for (const char *cap : {"One", "Two", "Three"}) {
        auto *s = new TRzTabSheet(&form);
        s->SetName(std::string("ts") + cap);
        s->SetCaption(cap);
        s->SetPageControl(pc);
        sheets.push_back(s);
    }
    pc->SetActivePageIndex(1);
    pc->SetActivePageDefault(sheets[2]);
    pc->UpdateAfterLayout();
    const std::string text = Classes::ComponentToText(&form);
    EXPECT_NE(text.find("FixedDimension = " + std::to_string(pc->FixedDimension())), std::string::npos) << text;

    TForm copy(nullptr);
    Classes::ReadComponentText(text, &copy);
    auto *read = dynamic_cast<TRzPageControl *>(copy.FindComponent("pc"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->PageCount(), 3);
    EXPECT_EQ(read->GetActivePageIndex(), 2);
    EXPECT_TRUE(read->GetPage(2)->Visible());
    EXPECT_FALSE(read->GetPage(1)->Visible());
    EXPECT_EQ(read->TabIndex(), 2);
    // The streamed band thickness places the pages before any tab is measured.
    EXPECT_EQ(read->FixedDimension(), pc->FixedDimension());
}

// ---------------------------------------------------------------- screenshots

namespace {

QImage Shoot(TCustomForm &form, const char *name)
{
    form.Show();
    QCoreApplication::processEvents();
    QImage img = form.RenderImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = QString::fromStdString(ScratchFiles::KeptFolder("screenshots"));
    EXPECT_TRUE(img.save(dir + "/" + name + ".png")) << name;
    return img;
}

} // namespace

// Every style in every orientation: the active tab and the card in the active page's
// colour, the painted inactive tabs, the card frame on the side away from the tabs and
// the card's shadow where the frame has one.
TEST(RzTabsGallery, EveryStyleInEveryOrientation)
{
    using ControlTestKit::Hex;
    using ControlTestKit::Q;
    TCustomForm form(nullptr);
    form.SetColor(clBtnFace);
    form.SetBounds(0, 0, 6 * 180 + 10, 4 * 200 + 10);
    const TColor pageColour = 0x00C0FF;
    struct Cell {
        TRzPageControl *pc;
        TRzTabOrientation o;
    };
    std::vector<Cell> cells;
    for (int o = 0; o < 4; ++o)
        for (int s = 0; s < 6; ++s) {
            auto *pc = new TRzPageControl(&form);
            pc->SetParent(&form);
            pc->SetBounds(10 + s * 180, 10 + o * 200, 170, 190);
            pc->SetTabStyle(static_cast<TRzTabStyle>(s));
            pc->SetTabOrientation(static_cast<TRzTabOrientation>(o));
            for (const char *cap : {"One", "", "Three"}) {
                auto *ts = new TRzTabSheet(&form);
                ts->SetCaption(cap);
                ts->SetPageControl(pc);
            }
            pc->GetPage(1)->SetColor(pageColour);
            pc->SetActivePageIndex(1);
            cells.push_back({pc, static_cast<TRzTabOrientation>(o)});
        }
    const QImage img = Shoot(form, "tab-styles");
    for (const Cell &c : cells) {
        TRzPageControl *pc = c.pc;
        const std::string what = Name(pc->TabStyle()) + Name(c.o);
        auto at = [&](int x, int y) { return img.pixel(pc->Left() + x, pc->Top() + y); };
        // The active (empty) tab is filled with its page's colour.
        const TRect a = pc->TabClientRect(1);
        EXPECT_EQ(Hex(at((a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2)), Hex(Q(pageColour))) << what;
        // The card shows the active page.
        const TRect page = pc->PageRect();
        EXPECT_EQ(Hex(at((page.Left + page.Right) / 2, (page.Top + page.Bottom) / 2)), Hex(Q(pageColour))) << what;
        // The inactive first tab is painted near its outer edge (not the background).
        // (Three pixels in from the middle of its outer edge, mapped from the band.)
        const std::vector<TPoint> shape = pc->TabShapePoints(0);
        int top = shape[0].Y, x0 = 1 << 30, x1 = -(1 << 30);
        for (const TPoint &q : shape)
            top = std::min(top, q.Y);
        for (const TPoint &q : shape)
            if (q.Y == top)
                x0 = std::min(x0, q.X), x1 = std::max(x1, q.X);
        const TPoint probe = pc->LogicalToPhysical(TPoint((x0 + x1) / 2, top + 3));
        const int x = probe.X, y = probe.Y;
        ASSERT_TRUE(InPolygon(pc->TabPolygon(0), x + 0.5, y + 0.5)) << what << " " << x << "," << y;
        EXPECT_NE(Hex(at(x, y)), Hex(Q(clBtnFace))) << what;
        EXPECT_NE(Hex(at(x, y)), Hex(Q(pageColour))) << what;
        // The frame on the side of the card away from the band, and the shadow.
        const TRect card = pc->CardRect(0);
        const int mx = (card.Left + card.Right) / 2, my = (card.Top + card.Bottom) / 2;
        switch (c.o) {
        case toTop:
            EXPECT_EQ(Hex(at(mx, card.Bottom - 2)), Hex(Q(clBtnShadow))) << what;
            EXPECT_EQ(Hex(at(mx, card.Bottom)), Hex(Q(RzCommon::MixColors(clBlack, clBtnFace, 15)))) << what;
            EXPECT_EQ(Hex(at(mx, card.Bottom - 1)), Hex(Q(RzCommon::MixColors(clBlack, clBtnFace, 30)))) << what;
            break;
        case toBottom:
            EXPECT_EQ(Hex(at(mx, card.Top)), Hex(Q(clBtnShadow))) << what;
            break;
        case toLeft:
            EXPECT_EQ(Hex(at(card.Right, my)), Hex(Q(clBtnShadow))) << what;
            break;
        case toRight:
            EXPECT_EQ(Hex(at(card.Left, my)), Hex(Q(clBtnShadow))) << what;
            break;
        }
        // Beyond the last tab the band shows the background.
        const TRect t2 = pc->TabClientRect(2), band = pc->TabBandRect();
        const bool across = c.o == toTop || c.o == toBottom;
        const int bx = across ? t2.Right + 6 : (band.Left + band.Right) / 2;
        const int by = across ? (band.Top + band.Bottom) / 2 : (c.o == toLeft ? t2.Top - 6 : t2.Bottom + 6);
        EXPECT_EQ(Hex(at(bx, by)), Hex(Q(clBtnFace))) << what;
    }
}

// The card's shadow darkens what lies behind the control pixel by pixel, and a transparent
// control shows its parent's face where it paints no tab or card.
TEST(RzTabsPaint, TheShadowAndATransparentBackgroundFollowTheParentsFace)
{
    using ControlTestKit::Hex;
    using ControlTestKit::Q;
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 360, 260);
    auto *back = new TRzPanel(&form);
    back->SetParent(&form);
    back->SetBounds(0, 0, 340, 240);
    back->SetBorderOuter(RzCommon::fsNone);
    back->SetVisualStyle(RzCommon::vsGradient);
    back->SetGradientColorStyle(RzCommon::gcsCustom);
    back->SetGradientColorStart(clRed);
    back->SetGradientColorStop(clBlue);
    back->SetGradientDirection(RzCommon::gdDiagonalDown);
    form.Show();
    const QImage face = back->RenderImage().convertToFormat(QImage::Format_RGB32);
    auto *pc = new TRzPageControl(&form);
    pc->SetParent(back);
    pc->SetBounds(20, 20, 300, 200);
    for (const char *cap : {"One", "Two"}) {
        auto *ts = new TRzTabSheet(&form);
        ts->SetCaption(cap);
        ts->SetPageControl(pc);
    }
    pc->SetActivePageIndex(0);
    ASSERT_TRUE(pc->ShowShadow());
    auto behind = [&](int x, int y) {
        const QRgb f = face.pixel(pc->Left() + x, pc->Top() + y);
        return RGB(qRed(f), qGreen(f), qBlue(f));
    };
    const TRect card = pc->CardRect(0);
    {
        const QImage img = back->RenderImage().convertToFormat(QImage::Format_RGB32);
        auto at = [&](int x, int y) { return Hex(img.pixel(pc->Left() + x, pc->Top() + y)); };
        ASSERT_NE(behind(card.Left + 10, card.Bottom), behind(card.Right - 10, card.Bottom));
        for (int x : {card.Left + 10, (card.Left + card.Right) / 2, card.Right - 10}) {
            EXPECT_EQ(at(x, card.Bottom), Hex(Q(RzCommon::MixColors(clBlack, behind(x, card.Bottom), 15)))) << x;
            EXPECT_EQ(at(x, card.Bottom - 1), Hex(Q(RzCommon::MixColors(clBlack, behind(x, card.Bottom - 1), 30))))
                << x;
        }
        for (int y : {card.Top + 10, card.Bottom - 10})
            EXPECT_EQ(at(card.Right, y), Hex(Q(RzCommon::MixColors(clBlack, behind(card.Right, y), 15)))) << y;
        // Opaque: the band beyond the tabs is the background colour.
        const TRect band = pc->TabBandRect(), last = pc->TabClientRect(1);
        EXPECT_EQ(at(last.Right + 20, (band.Top + band.Bottom) / 2), Hex(Q(pc->BackgroundColor())));
    }
    pc->SetTransparent(true);
    const QImage img = back->RenderImage().convertToFormat(QImage::Format_RGB32);
    const TRect band = pc->TabBandRect(), last = pc->TabClientRect(1);
    for (int x : {last.Right + 20, band.Right - 10}) {
        const int y = (band.Top + band.Bottom) / 2;
        EXPECT_EQ(Hex(img.pixel(pc->Left() + x, pc->Top() + y)), Hex(Q(behind(x, y)))) << x;
    }
}

// The page control's other looks: rows of tabs, a scrolled row with its buttons, tabs
// hidden (a frame), and rounded bottom tabs with the selection bar.
TEST(RzTabsGallery, PageControlLooks)
{
    using ControlTestKit::Hex;
    using ControlTestKit::Q;
    TCustomForm form(nullptr);
    form.SetColor(clBtnFace);
    form.SetBounds(0, 0, 4 * 250 + 10, 230);
    auto make = [&](int i, int n) {
        auto *pc = new TRzPageControl(&form);
        pc->SetParent(&form);
        pc->SetBounds(10 + i * 250, 10, 240, 200);
        for (int k = 0; k < n; ++k) {
            auto *ts = new TRzTabSheet(&form);
            ts->SetCaption("Page " + std::to_string(k));
            ts->SetPageControl(pc);
        }
        return pc;
    };
    TRzPageControl *rows = make(0, 9);
    rows->SetMultiLine(true);
    rows->SetActivePageIndex(1);
    TRzPageControl *scrolled = make(1, 9);
    TRzPageControl *frame = make(2, 3);
    frame->HideAllTabs();
    frame->GetPage(0)->SetColor(clWhite);
    TRzPageControl *bar = make(3, 3);
    bar->SetTabOrientation(toBottom);
    bar->SetTabStyle(tsRoundCorners);
    bar->SetHotTrackStyle(htsTabBar);
    bar->SetBoldCurrentTab(true);
    const QImage img = Shoot(form, "page-controls");
    auto at = [&](TControl *c, int x, int y) { return img.pixel(c->Left() + x, c->Top() + y); };

    EXPECT_GT(rows->RowCount(), 1);
    // The frame without tabs: the page fills the card, framed at the control's edge.
    EXPECT_EQ(Hex(at(frame, 0, 100)), Hex(Q(clBtnShadow)));
    EXPECT_EQ(Hex(at(frame, 120, 100)), Hex(Q(clWhite)));
    // The scroll pair: its frame at its edge, its face inside.
    ASSERT_TRUE(scrolled->ScrollNeeded());
    const TRect pair = scrolled->ScrollerRect();
    EXPECT_EQ(Hex(at(scrolled, pair.Left, (pair.Top + pair.Bottom) / 2)),
              Hex(Q(RzCommon::LighterShade(clBtnShadow, 30))));
    EXPECT_NE(Hex(at(scrolled, pair.Left + 2, (pair.Top + pair.Bottom) / 2)), Hex(Q(clBtnFace)));
    // The selection bar along the outer edge of the active bottom tab.
    const TRect t = bar->TabClientRect(0);
    EXPECT_EQ(Hex(at(bar, (t.Left + t.Right) / 2, t.Bottom - 1)), Hex(Q(clHighlight)));
}

// ---------------------------------------------------------------- band buttons

TEST(RzTabsButtons, ScrollPairAppearsOnlyWhenThereIsNoRoom)
{
    Pages p({"Alpha", "Beta", "Gamma"});
    p.pc->UpdateAfterLayout();
    // Room for all tabs: the band (control less the frame's edge and the shadow) reaches
    // the last tab's end exactly.
    const int right = p.pc->Tabs().Items(2)->TabRect.Right;
    p.pc->SetBounds(10, 10, right + 3, 150);
    p.pc->UpdateAfterLayout();
    EXPECT_FALSE(p.pc->ScrollNeeded());
    p.pc->SetBounds(10, 10, right + 2, 150);
    p.pc->UpdateAfterLayout();
    EXPECT_TRUE(p.pc->ScrollNeeded());
}

TEST(RzTabsButtons, CloseButtonAndTheActiveTabsCrossCloseTheActiveTab)
{
    Pages p({"One", "Two", "Three"});
    p.pc->SetShowCloseButton(true);
    p.pc->SetShowCloseButtonOnActiveTab(true);
    p.pc->SetActivePageIndex(2);
    p.pc->OnClose = [](TObject *, bool &allow) { allow = true; };
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    QCoreApplication::processEvents();
    ASSERT_NE(p.pc->CloseButton(), nullptr);
    const TRect cb = p.pc->CloseButton()->BoundsRect();
    // At the band's far end, clear of the tabs.
    EXPECT_LE(cb.Right, p.pc->TabBandRect().Right);
    EXPECT_GE(cb.Left, p.pc->TabClientRect(2).Right);
    UserInput::Click(*p.pc->CloseButton());
    EXPECT_EQ(p.pc->PageCount(), 2);
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[1]);
    QCoreApplication::processEvents();
    // The cross sits at the active tab's far end.
    const TRect x = p.pc->ActiveCloseRect(), t = p.pc->TabClientRect(1);
    EXPECT_EQ(x.Right, t.Right);
    EXPECT_GT(x.Width(), 0);
    ASSERT_NE(p.pc->ActiveCloseButton(), nullptr);
    EXPECT_TRUE(p.pc->ActiveCloseButton()->Visible());
    UserInput::Click(*p.pc, (x.Left + x.Right) / 2, (x.Top + x.Bottom) / 2);
    EXPECT_EQ(p.pc->PageCount(), 1);
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[0]);
    // Vertical text on top tabs has no cross.
    p.pc->SetTextOrientation(RzCommon::orVertical);
    EXPECT_EQ(p.pc->ActiveCloseRect(), TRect(0, 0, 0, 0));
}

TEST(RzTabsButtons, TabMenuListsTheVisibleTabsSortedWithTheActiveOneChecked)
{
    Pages p({"Zeta", "Hidden", "alpha", "Mu"});
    p.sheets[1]->SetTabVisible(false);
    p.pc->SetShowMenuButton(true);
    p.pc->SetActivePageIndex(3);
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    QCoreApplication::processEvents();
    ASSERT_NE(p.pc->MenuButton(), nullptr);
    p.pc->MenuButton()->BuildMenu();
    TMenuItem *root = p.pc->MenuButton()->Menu()->Items();
    ASSERT_EQ(root->Count(), 3);
    EXPECT_EQ(root->Items(0)->Caption, "alpha");
    EXPECT_EQ(root->Items(1)->Caption, "Mu");
    EXPECT_EQ(root->Items(2)->Caption, "Zeta");
    EXPECT_TRUE(root->Items(1)->Checked);
    EXPECT_FALSE(root->Items(0)->Checked);
    root->Items(2)->Click();
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[0]);
}

TEST(RzTabsHotTrack, TheHotTabAndTheTabHintsFollowTheMouse)
{
    Pages p({"One", "Two", "Three"});
    p.pc->SetHint("The pages");
    p.pc->SetTabHints(true);
    p.sheets[1]->SetHint("Second page");
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    QCoreApplication::processEvents();
    auto move = [&](int x, int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), p.pc->Host()->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p.pc->Host(), &e);
    };
    const TRect t = p.pc->TabClientRect(1);
    move((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    EXPECT_EQ(p.pc->HotTab(), 1);
    EXPECT_EQ(p.pc->Hint(), "Second page");
    // Off the tabs but on the band: no tab is hot and the control shows no hint.
    const TRect band = p.pc->TabBandRect();
    move(band.Right - 5, (band.Top + band.Bottom) / 2);
    EXPECT_EQ(p.pc->HotTab(), -1);
    EXPECT_EQ(p.pc->Hint(), "");
    // Off the band: the control's own hint again.
    move(100, 100);
    EXPECT_EQ(p.pc->Hint(), "The pages");
}

TEST(RzTabsDragging, ADraggedTabMovesItsPageWhereItIsDropped)
{
    Pages p({"One", "Two", "Three", "Four"});
    p.pc->AllowTabDragging = true;
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    QCoreApplication::processEvents();
    int oldIndex = -1, newIndex = -1, asked = 0;
    bool allowDrag = true;
    p.pc->OnTabOrderChange = [&](TObject *, int o, int n) { oldIndex = o, newIndex = n; };
    p.pc->OnTabDragging = [&](TObject *, int, bool &allow) { ++asked, allow = allowDrag; };
    auto centre = [&](int i) { return p.TabCentre(i); };
    auto move = [&](QPoint q) { p.MoveHeld(q); };
    const QPoint from = centre(0), to = centre(2);
    QTest::mousePress(p.pc->Host(), Qt::LeftButton, Qt::NoModifier, from);
    // The first move with the button held offers the drag; the class library's drag
    // starts once the pointer has gone its threshold from there.
    move(from + QPoint(1, 0));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(p.pc->Dragging());
    move(to);
    EXPECT_TRUE(p.pc->Dragging());
    EXPECT_EQ(asked, 1);
    // Dropping after the active tab: the arrow at the target's far end, moved back by half
    // a row for the slanted edge.
    const TRect target = p.pc->TabClientRect(2);
    const int half = p.pc->FixedDimension() / 2;
    EXPECT_EQ(p.pc->DragIndicatorRect(),
              TRect(target.Right - 7 - half, target.Top - 2, target.Right + 8 - half, target.Top + 6));
    // Over the active tab itself the indicator goes away.
    move(from);
    EXPECT_EQ(p.pc->DragIndicatorRect(), TRect());
    move(to);
    QTest::mouseRelease(p.pc->Host(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(p.pc->DragIndicatorRect(), TRect());
    EXPECT_EQ(p.pc->GetPage(2), p.sheets[0]);
    EXPECT_EQ(oldIndex, 0);
    EXPECT_EQ(newIndex, 2);
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[0]);
    EXPECT_EQ(p.pc->TabIndex(), 2);
    // A handler that keeps the tab in place stops the drag.
    allowDrag = false;
    oldIndex = -1;
    QTest::mousePress(p.pc->Host(), Qt::LeftButton, Qt::NoModifier, centre(2));
    move(centre(0));
    QTest::mouseRelease(p.pc->Host(), Qt::LeftButton, Qt::NoModifier, centre(0));
    EXPECT_EQ(oldIndex, -1);
    EXPECT_EQ(p.pc->GetPage(2), p.sheets[0]);
}

// A tab drag is the class library's drag: the control's OnDragOver hears it pass (and
// may refuse it) and OnDragDrop hears the drop after the page has moved.
TEST(RzTabsDragging, TheDragEventsHearATabDrag)
{
    Pages p({"One", "Two", "Three"});
    p.pc->AllowTabDragging = true;
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    QCoreApplication::processEvents();
    std::vector<std::string> heard;
    bool refuse = false;
    p.pc->OnDragOver = [&](TObject *, TObject *Source, int, int, TDragState, bool &Accept) {
        EXPECT_EQ(Source, p.pc);
        heard.push_back("over");
        Accept = !refuse;
    };
    p.pc->OnDragDrop = [&](TObject *, TObject *Source, int, int) {
        EXPECT_EQ(Source, p.pc);
        heard.push_back(p.pc->GetPage(2) == p.sheets[0] ? "drop after the move" : "drop before the move");
    };
    auto centre = [&](int i) { return p.TabCentre(i); };
    auto move = [&](QPoint q) { p.MoveHeld(q); };
    auto drag = [&](int from, int to) {
        QTest::mousePress(p.pc->Host(), Qt::LeftButton, Qt::NoModifier, centre(from));
        move(centre(from) + QPoint(1, 0));
        move(centre(to));
        QTest::mouseRelease(p.pc->Host(), Qt::LeftButton, Qt::NoModifier, centre(to));
    };
    // A handler that refuses: no indicator, no drop, nothing moves.
    refuse = true;
    drag(0, 2);
    EXPECT_FALSE(heard.empty());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "over"), static_cast<long>(heard.size()));
    EXPECT_EQ(p.pc->GetPage(0), p.sheets[0]);
    EXPECT_EQ(p.pc->DragIndicatorRect(), TRect());
    refuse = false;
    heard.clear();
    drag(0, 2);
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.front(), "over");
    EXPECT_EQ(heard.back(), "drop after the move");
    EXPECT_EQ(p.pc->GetPage(2), p.sheets[0]);
}

TEST(RzTabsSelection, AnAcceleratorSelectsItsTab)
{
    Pages p({"&Geometry", "&Temperatures", "W&avelengths"});
    auto *edit = new TEdit(p.form.get());
    edit->SetParent(p.sheets[0]);
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    edit->SetFocus();
    int clicks = 0;
    p.pc->OnTabClick = [&](TObject *) { ++clicks; };
    UserInput::Key(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(p.pc->Focused());
    // A disabled tab's accelerator does nothing.
    p.sheets[1]->SetTabEnabled(false);
    UserInput::Key(Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(p.pc->GetActivePageIndex(), 2);
}

// Inactive tabs are shaded from the light colour at their outer edge to the dark one at
// their base; with 256 colours or fewer they are filled flat with the light colour.
TEST(RzTabsGallery, InactiveTabsShadedOrFlat)
{
    using ControlTestKit::Hex;
    using ControlTestKit::Q;
    for (const bool full : {true, false}) {
        const TRestore<bool> display(RzCommon::FullColorDisplay, full);
        Pages p({"", "Two"});
        p.pc->SetTabStyle(tsSquareCorners); // the tab fills its rectangle
        p.pc->SetActivePageIndex(1);
        p.pc->TabColors().SetUnselected(clWhite);
        p.pc->TabColors().SetShadow(0x808080);
        const QImage img = Shoot(*p.form, full ? "tab-shaded" : "tab-flat");
        // Tab 0 has no caption: probe its middle column near the outer edge and the base.
        const TRect t = p.pc->TabClientRect(0);
        const int x = p.pc->Left() + (t.Left + t.Right) / 2;
        const QRgb outer = img.pixel(x, p.pc->Top() + t.Top + 2), base = img.pixel(x, p.pc->Top() + t.Bottom - 2);
        if (full) {
            EXPECT_NE(Hex(outer), Hex(base));
            EXPECT_GT(qRed(outer), qRed(base)); // lighter outside
        } else {
            EXPECT_EQ(Hex(outer), Hex(Q(clWhite)));
            EXPECT_EQ(Hex(base), Hex(Q(clWhite)));
        }
    }
}

// ---------------------------------------------------------------------------------
// The timers of hot tracking and of scrolling while a tab is dragged run on the manual
// clock, so the tests step the time instead of waiting.

TEST(RzTabsHotTrack, TheHotTabGoesWhenTheCursorLeftWithoutALeaveMessage)
{
    TRzManualClock clock;
    Pages p({"One", "Two", "Three"});
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    QCoreApplication::processEvents();
    const TRect t = p.pc->TabClientRect(1);
    const TPoint over((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    QMouseEvent e(QEvent::MouseMove, QPointF(over.X, over.Y), p.pc->Host()->mapToGlobal(QPointF(over.X, over.Y)),
                  Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p.pc->Host(), &e);
    ASSERT_EQ(p.pc->HotTab(), 1);
    // While the cursor stays on the tab the ticks keep it hot.
    Screen().SetCursorPos(p.pc->ClientToScreen(over));
    ASSERT_EQ(p.pc->ScreenToClient(Screen().CursorPos()), over);
    clock.Advance(60 * 3);
    EXPECT_EQ(p.pc->HotTab(), 1);
    // The cursor gone off the control with no message: the next tick ends the hot look.
    Screen().SetCursorPos(p.pc->ClientToScreen(TPoint(p.pc->Width() + 30, p.pc->Height() + 30)));
    clock.Advance(59);
    EXPECT_EQ(p.pc->HotTab(), 1);
    clock.Advance(1);
    EXPECT_EQ(p.pc->HotTab(), -1);
}

namespace {

struct DragScrollCase {
    const char *Name;
    TRzTabOrientation Orientation;
    TRzTabSequence Sequence;
    // Where the cursor is held, relative to the control: -1 before its start (left or
    // top), +1 beyond its end (right or bottom).
    int Side;
};

class RzTabsDragScroll : public ::testing::TestWithParam<DragScrollCase> {};

} // namespace

// A tab dragged beyond the band's end scrolls the tabs toward that end: once after
// 400 ms, then every 300 ms, until the tab is dropped.
TEST_P(RzTabsDragScroll, TheTabsScrollTowardTheHeldCursor)
{
    const DragScrollCase &c = GetParam();
    TRzManualClock clock;
    std::vector<std::string> caps;
    for (int i = 0; i < 10; ++i)
        caps.push_back("Wavelength " + std::to_string(i));
    const bool vertical = c.Orientation == toLeft || c.Orientation == toRight;
    Pages p(caps, vertical ? 200 : 300, vertical ? 300 : 150);
    p.pc->SetTabOrientation(c.Orientation);
    p.pc->SetTabSequence(c.Sequence);
    p.pc->AllowTabDragging = true;
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.pc->ScrollNeeded());
    ASSERT_EQ(p.pc->FirstInView(), 0);
    const QPoint from = p.TabCentre(0);
    const QPoint held = vertical ? QPoint(from.x(), c.Side < 0 ? -20 : p.pc->Height() + 20)
                                 : QPoint(c.Side < 0 ? -20 : p.pc->Width() + 20, from.y());
    auto move = [&](QPoint q) { p.MoveHeld(q); };
    QTest::mousePress(p.pc->Host(), Qt::LeftButton, Qt::NoModifier, from);
    // Offered, dragged over the next tab, then out past the band's end.
    move(from + QPoint(1, 1));
    move(p.TabCentre(1));
    ASSERT_TRUE(p.pc->Dragging());
    move(held);
    Screen().SetCursorPos(p.pc->ClientToScreen(TPoint(held.x(), held.y())));
    clock.Advance(399);
    EXPECT_EQ(p.pc->FirstInView(), 0);
    clock.Advance(1);
    EXPECT_EQ(p.pc->FirstInView(), 1);
    clock.Advance(300);
    EXPECT_EQ(p.pc->FirstInView(), 2);
    // Dropped outside the tabs: nothing moves and the scrolling stops.
    QTest::mouseRelease(p.pc->Host(), Qt::LeftButton, Qt::NoModifier, held);
    clock.Advance(3000);
    EXPECT_EQ(p.pc->FirstInView(), 2);
    EXPECT_EQ(p.pc->GetPage(0), p.sheets[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, RzTabsDragScroll,
    ::testing::Values(DragScrollCase{"TopBeyondTheRight", toTop, tsStandard, +1},
                      DragScrollCase{"BottomBeyondTheRight", toBottom, tsStandard, +1},
                      DragScrollCase{"TopReversedBeforeTheLeft", toTop, tsReverse, -1},
                      DragScrollCase{"LeftAboveTheTop", toLeft, tsStandard, -1},
                      DragScrollCase{"RightBelowTheBottom", toRight, tsStandard, +1}),
    [](const auto &named) { return std::string(named.param.Name); });

// Docking: with DockSite each control docked into the page control gets a page of its
// own, its caption and visibility follow to the tab, and a double click on the tab
// undocks it.
TEST(RzTabsDocking, ADockedControlHasItsOwnPageUntilItIsUndocked)
{
    Pages p({"One", "Two"});
    p.pc->SetDockSite(true);
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    auto *client = new TPanel(p.form.get());
    client->SetCaption("Results");
    client->ManualDock(p.pc);
    ASSERT_EQ(p.pc->PageCount(), 3);
    TRzTabSheet *page = p.pc->Pages(2);
    EXPECT_EQ(p.pc->PageOfDockClient(client), page);
    EXPECT_EQ(client->Parent(), page);
    EXPECT_EQ(client->HostDockSite(), p.pc);
    EXPECT_EQ(client->Align(), Controls::alClient);
    EXPECT_EQ(p.pc->ActivePage(), page);
    // The tab shows the first line of the caption; a hidden client hides its tab.
    client->SetCaption("Run 3\nfinished");
    EXPECT_EQ(page->Caption(), "Run 3");
    client->SetVisible(false);
    EXPECT_FALSE(page->TabVisible());
    client->SetVisible(true);
    EXPECT_TRUE(page->TabVisible());
    QCoreApplication::processEvents();
    // A double click on the tab undocks the control; its page goes and the next page
    // with a tab is shown.
    const TRect tab = p.pc->TabClientRect(page->TabIndexOfSheet());
    QTest::mouseDClick(p.pc->Host(), Qt::LeftButton, Qt::NoModifier,
                       QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    EXPECT_EQ(client->HostDockSite(), nullptr);
    // It floats in a window of its own that shows its caption.
    ASSERT_NE(client->FloatHost(), nullptr);
    EXPECT_EQ(client->Parent(), client->FloatHost());
    EXPECT_TRUE(client->FloatHost()->Visible());
    EXPECT_EQ(client->FloatHost()->Caption(), "Run 3");
    ASSERT_EQ(p.pc->PageCount(), 2);
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[0]);
    // With DblClickUndocks off the double click leaves a docked control where it is.
    p.pc->DblClickUndocks = false;
    client->ManualDock(p.pc);
    QCoreApplication::processEvents();
    const TRect again = p.pc->TabClientRect(p.pc->Pages(2)->TabIndexOfSheet());
    QTest::mouseDClick(p.pc->Host(), Qt::LeftButton, Qt::NoModifier,
                       QPoint((again.Left + again.Right) / 2, (again.Top + again.Bottom) / 2));
    EXPECT_EQ(client->HostDockSite(), p.pc);
    delete client; // a docked control that goes leaves its site knowing nothing of it
    EXPECT_TRUE(p.pc->DockClients().empty());
}

// Docking with the mouse: a control dragged onto the page control gets a page; a press
// on that page's tab drags the control out again, and over its own page control it
// finds no site, so it floats.
TEST(RzTabsDocking, AControlDraggedInGetsAPageAndDraggedByItsTabFloats)
{
    Pages p({"One", "Two"});
    p.pc->SetDockSite(true);
    ControlTestKit::DockToolWindow tools(100, 60);
    TPanel *tool = tools.tool;
    ASSERT_TRUE(UserInput::ShowActive(tools.form));
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    auto at = ControlTestKit::PointIn;
    QWidget *h = tool->Host();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(h, at(tool, p.pc, QPoint(100, 60)));
    ASSERT_NE(Controls::DockDragObject(), nullptr);
    EXPECT_EQ(Controls::DockDragObject()->DragTarget(), p.pc);
    // The dock rectangle is the page control's window rectangle.
    const QPoint pcAt = p.pc->Host()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(Controls::DragRectShown(), Bounds(pcAt.x(), pcAt.y(), p.pc->Width(), p.pc->Height()));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, at(tool, p.pc, QPoint(100, 60)));
    ASSERT_EQ(p.pc->PageCount(), 3);
    TRzTabSheet *page = p.pc->Pages(2);
    EXPECT_EQ(tool->HostDockSite(), p.pc);
    EXPECT_EQ(tool->Parent(), page);
    EXPECT_EQ(p.pc->ActivePage(), page);
    QCoreApplication::processEvents();
    p.pc->UpdateAfterLayout();
    // Pressed on its tab and dragged over the page control: no site takes it.
    const TRect tab = p.pc->TabClientRect(page->TabIndexOfSheet());
    const QPoint onTab((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
    QWidget *pch = p.pc->Host();
    QTest::mousePress(pch, Qt::LeftButton, Qt::NoModifier, onTab);
    QTest::mouseMove(pch, QPoint(150, 90));
    ASSERT_NE(Controls::DockDragObject(), nullptr);
    EXPECT_EQ(Controls::DockDragObject()->Control(), tool);
    EXPECT_EQ(Controls::DockDragObject()->DragTarget(), nullptr);
    QTest::mouseMove(pch, QPoint(400, 90));
    QTest::mouseRelease(pch, Qt::LeftButton, Qt::NoModifier, QPoint(400, 90));
    EXPECT_EQ(tool->HostDockSite(), nullptr);
    ASSERT_EQ(p.pc->PageCount(), 2);
    EXPECT_TRUE(tool->Floating());
    ASSERT_NE(tool->FloatHost(), nullptr);
    EXPECT_TRUE(tool->FloatHost()->Visible());
    delete tool;
}

// OnAlignControls fires once the pages were placed in the page area again.
TEST(RzTabsPages, AlignControlsFiresAfterThePagesArePlaced)
{
    Pages p({"One", "Two"});
    std::vector<TRect> placed;
    p.pc->OnAlignControls = [&placed, &p](TObject *Sender) {
        EXPECT_EQ(Sender, p.pc);
        placed.push_back(p.sheets[0]->BoundsRect());
    };
    p.pc->SetBounds(10, 10, 260, 120);
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.back(), p.sheets[0]->BoundsRect());
    EXPECT_LE(placed.back().Right, 260);
}

TEST(RzPageControl, ShowingAControlOnAnInactivePageActivatesThePageThroughNestedPages)
{
    Pages p({"One", "Two", "Three"});
    // A page control on the third page, whose second page holds an edit in a panel.
    auto *inner = new TRzPageControl(p.form.get());
    inner->SetParent(p.sheets[2]);
    inner->SetBounds(0, 0, 200, 100);
    std::vector<TRzTabSheet *> innerSheets;
    for (const char *cap : {"A", "B"}) {
        auto *s = new TRzTabSheet(p.form.get());
        s->SetCaption(cap);
        s->SetPageControl(inner);
        innerSheets.push_back(s);
    }
    auto *panel = new TPanel(p.form.get());
    panel->SetParent(innerSheets[1]);
    auto *edit = new TEdit(p.form.get());
    edit->SetParent(panel);
    edit->SetVisible(false);
    p.pc->SetActivePageIndex(0);
    inner->SetActivePageIndex(0);
    int outerChanges = 0, innerChanges = 0;
    p.pc->OnPageChange = [&](TObject *) { ++outerChanges; };
    inner->OnPageChange = [&](TObject *) { ++innerChanges; };
    p.form->Show();
    edit->Show();
    EXPECT_TRUE(edit->Visible());
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[2]);
    EXPECT_EQ(inner->ActivePage(), innerSheets[1]);
    EXPECT_TRUE(edit->Showing());
    EXPECT_EQ(outerChanges, 1);
    EXPECT_EQ(innerChanges, 1);
    // Shown again where it already shows: nothing changes.
    edit->Show();
    EXPECT_EQ(outerChanges, 1);
    // Hidden tabs: the page still comes forward.
    p.pc->HideAllTabs();
    p.pc->SetActivePageIndex(0);
    outerChanges = 0;
    edit->Show();
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[2]);
    EXPECT_EQ(outerChanges, 1);
    // Setting Visible alone is no request to be brought into view.
    p.pc->SetActivePageIndex(0);
    edit->SetVisible(false);
    edit->SetVisible(true);
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[0]);
}

// The active page hears of its window: shown with the window, hidden with it, and with the
// page control; a page switched before the window shows says nothing until it appears.
TEST(RzPageControl, TheActivePageShowsAndHidesWithItsWindow)
{
    // The log outlives the window: hiding it at the end still tells the pages.
    std::vector<std::string> log;
    Pages p({"One", "Two", "Three"});
    for (TRzTabSheet *s : p.sheets) {
        s->OnShow = [&log, s](TObject *) { log.push_back("show " + s->Caption()); };
        s->OnHide = [&log, s](TObject *) { log.push_back("hide " + s->Caption()); };
    }
    p.pc->SetActivePageIndex(1);
    EXPECT_EQ(log, std::vector<std::string>{});
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    EXPECT_EQ((std::vector<std::string>{"show Two"}), log);
    p.form->Hide();
    EXPECT_EQ((std::vector<std::string>{"show Two", "hide Two"}), log);
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    log.clear();
    p.pc->SetVisible(false);
    p.pc->SetVisible(true);
    EXPECT_EQ((std::vector<std::string>{"hide Two", "show Two"}), log);
    // A click on a tab still switches the pages with their events.
    log.clear();
    const TRect r = p.pc->TabClientRect(2);
    QTest::mouseClick(p.pc->Host(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    EXPECT_EQ((std::vector<std::string>{"show Three", "hide Two"}), log);
}

// Only the page control shows and hides its pages: a page's own Visible refuses, and
// nothing changes.
TEST(RzPageControl, APagesVisibleCannotBeSet)
{
    Pages p({"One", "Two"});
    p.pc->SetActivePageIndex(0);
    for (bool value : {true, false}) {
        for (TRzTabSheet *s : p.sheets) {
            try {
                s->SetVisible(value);
                ADD_FAILURE() << "no error for " << s->Caption();
            } catch (const ERzTabControlError &e) {
                EXPECT_STREQ(e.what(), "You cannot change the Visible property of a page");
            }
            EXPECT_EQ(s->IsVisible(), s == p.sheets[0]);
        }
    }
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[0]);
    // The control's own visibility, as the page control sets it, is what the page reports.
    p.pc->SetActivePageIndex(1);
    EXPECT_TRUE(p.sheets[1]->IsVisible());
    EXPECT_FALSE(p.sheets[0]->IsVisible());
}

TEST(RzPageControl, PagesTellWhenTheyShowAndMayPaintTheirOwnBackground)
{
    // The log outlives the window: hiding it at the end still tells the pages.
    std::vector<std::string> log;
    Pages p({"One", "Two", "Three"});
    for (TRzTabSheet *s : p.sheets) {
        s->OnShow = [&log, s](TObject *) { log.push_back("show " + s->Caption()); };
        s->OnHide = [&log, s](TObject *) { log.push_back("hide " + s->Caption()); };
    }
    p.sheets[1]->OnPaintBackground = [](TObject *, TCanvas &C, const TRect &R, bool &Handled) {
        C.Brush().SetColor(clLime);
        C.FillRect(TRect(R.Left, R.Top, (R.Left + R.Right) / 2, R.Bottom));
        Handled = true;
    };
    p.pc->SetActivePageIndex(0);
    auto *edit = new TEdit(p.form.get());
    edit->SetParent(p.sheets[0]);
    ASSERT_TRUE(UserInput::ShowActive(*p.form));
    edit->SetFocus();
    log.clear();
    QTest::keyClick(edit->Host(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(p.pc->GetActivePageIndex(), 1);
    EXPECT_EQ((std::vector<std::string>{"show Two", "hide One"}), log);
    // The handler painted the left half only; the right half shows no fill of the page's colour.
    const QImage img = p.form->RenderImage().convertToFormat(QImage::Format_RGB32);
    const TRect card = p.pc->CardRect(0);
    const int y = 10 + (card.Top + card.Bottom) / 2;
    const TPoint sheetOrigin = p.sheets[1]->ClientToScreen(TPoint(0, 0)), formOrigin = p.form->ClientToScreen(TPoint(0, 0));
    const TPoint sheetAt(sheetOrigin.X - formOrigin.X, sheetOrigin.Y - formOrigin.Y);
    EXPECT_EQ(ControlTestKit::Hex(img.pixel(sheetAt.X + 5, y)), ControlTestKit::Hex(ControlTestKit::Q(clLime)));
    EXPECT_NE(ControlTestKit::Hex(img.pixel(sheetAt.X + p.sheets[1]->Width() - 5, y)),
              ControlTestKit::Hex(ControlTestKit::Q(clLime)));
}
