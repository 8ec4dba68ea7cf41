// The alignment engine: aligned children fill the client area side by side in the
// order of their alignment, unaligned ones follow their anchors when the parent's
// size changes, constraints limit every placement.
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row of the anchor table. The child starts 20 from the left, 10 from the top, 120 from the
// right (200 - 80) and 60 from the bottom (100 - 40) of its parent; these are the distances an
// anchored side has to keep.
struct AnchorCase {
    const char *name;
    TAnchors anchors;
    int newW, newH;   // new client size of a 200 x 100 parent
    TRect expected;   // child placed at (20, 10, 60 x 30)
};

// GoogleTest finds this overload by argument-dependent lookup and prints a row by its name instead
// of dumping its bytes.
void PrintTo(const AnchorCase &c, std::ostream *os) { *os << c.name; }

class AnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorTest, ChildFollowsAnchorsWhenParentResizes)
{
    const AnchorCase &c = GetParam();
    TCustomControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto *child = new TCustomControl(&parent);
    child->SetBounds(20, 10, 60, 30);
    child->SetParent(&parent);
    // The anchors are set while the parent still measures 200 x 100, the size from which the
    // expected rectangles are reckoned.
    child->SetAnchors(c.anchors);
    // With 300 x 150 the parent grows by 100 and 50. An anchor to the right alone moves the left
    // edge from 20 to 120, while anchors on both sides keep it at 20 and widen the child from 60
    // to 160. With 150 x 80 the right and bottom anchors carry the child to 20 - 50 = -30 and 10 -
    // 20 = -10, so a place outside the parent is a valid result.
    parent.SetBounds(0, 0, c.newW, c.newH);
    EXPECT_EQ(child->BoundsRect(), c.expected) << c.name;
    // Back to the old size: back to the old place.
    parent.SetBounds(0, 0, 200, 100);
    // The way back has to be exact even from a negative place or a proportional one, so nothing
    // may be lost to rounding or clipping on the first resize.
    EXPECT_EQ(child->BoundsRect(), Bounds(20, 10, 60, 30)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnchorTest,
    ::testing::Values(
        AnchorCase{"left top", {Controls::akLeft, Controls::akTop}, 300, 150, Bounds(20, 10, 60, 30)},
        AnchorCase{"right", {Controls::akTop, Controls::akRight}, 300, 150, Bounds(120, 10, 60, 30)},
        AnchorCase{"left right stretches", {Controls::akLeft, Controls::akTop, Controls::akRight}, 300, 150, Bounds(20, 10, 160, 30)},
        AnchorCase{"all four stretch", {Controls::akLeft, Controls::akTop, Controls::akRight, Controls::akBottom}, 300, 150, Bounds(20, 10, 160, 80)},
        AnchorCase{"bottom", {Controls::akLeft, Controls::akBottom}, 300, 150, Bounds(20, 60, 60, 30)},
        AnchorCase{"right bottom shrink", {Controls::akRight, Controls::akBottom}, 150, 80, Bounds(-30, -10, 60, 30)},
        // Neither side: the centre keeps its proportional place (50 of 200 -> 75 of 300,
        // 25 of 100 -> 50 of 200).
        AnchorCase{"none keeps centre", TAnchors{}, 300, 200, Bounds(45, 35, 60, 30)}),
    CaseName::ByName());

// One row of the alignment table. The two vectors run in parallel: expected[i] belongs to the
// child made from aligns[i], and it is indexed without a check, so it needs at least as many
// entries as aligns.
struct AlignCase {
    const char *name;
    int parentW, parentH;
    std::vector<TAlign> aligns; // children of 30 x 20 each, in creation order
    std::vector<TRect> expected;
};

void PrintTo(const AlignCase &c, std::ostream *os) { *os << c.name; }

class AlignTableTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignTableTest, AlignedChildrenShareTheClientArea)
{
    const AlignCase &c = GetParam();
    TCustomControl parent(nullptr);
    parent.SetBounds(0, 0, c.parentW, c.parentH);
    std::vector<TControl *> kids;
    int y = 0;
    for (TAlign a : c.aligns) {
        auto *k = new TCustomControl(&parent);
        // Later children start further down and right, so the order by position is the creation order.
        k->SetBounds(y, y, 30, 20);
        y += 1;
        k->SetParent(&parent);
        k->SetAlign(a);
        kids.push_back(k);
    }
    // The places are compared after the last child is in, because a later child can move an
    // earlier one. In the row with a left and then a top child, the top one takes the strip from 0
    // to 20 across the full width, and the left one, though created first, ends up from 20 to 100.
    for (size_t i = 0; i < kids.size(); ++i)
        EXPECT_EQ(kids[i]->BoundsRect(), c.expected[i]) << c.name << " child " << i;
}

// The space is shared out as top and bottom, then left and right, then client. For bottom, right
// and client in 200 x 100, the bottom takes 80 to 100, the right takes 170 to 200 of the 80 that
// remain, and the client gets 170 x 80. An unaligned child takes no room: in the last row the top
// strip lies over it.
INSTANTIATE_TEST_SUITE_P(
    Table, AlignTableTest,
    ::testing::Values(
        AlignCase{"top then client", 200, 100, {Controls::alTop, Controls::alClient}, {Rect(0, 0, 200, 20), Rect(0, 20, 200, 100)}},
        AlignCase{"two tops stack", 200, 100, {Controls::alTop, Controls::alTop}, {Rect(0, 0, 200, 20), Rect(0, 20, 200, 40)}},
        AlignCase{"bottom and right before client",
                  200,
                  100,
                  {Controls::alBottom, Controls::alRight, Controls::alClient},
                  {Rect(0, 80, 200, 100), Rect(170, 0, 200, 80), Rect(0, 0, 170, 80)}},
        AlignCase{"left of top: tops take the full width first",
                  200,
                  100,
                  {Controls::alLeft, Controls::alTop},
                  {Rect(0, 20, 30, 100), Rect(0, 0, 200, 20)}},
        AlignCase{"client alone fills", 120, 60, {Controls::alClient}, {Rect(0, 0, 120, 60)}},
        AlignCase{"unaligned stays", 120, 60, {Controls::alNone, Controls::alTop}, {Bounds(0, 0, 30, 20), Rect(0, 0, 120, 20)}}),
    CaseName::ByName());

TEST(Align, ParentResizeReflowsAndHiddenChildrenGiveWay)
{
    TCustomControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto *top = new TCustomControl(&parent);
    // The height is the child's own, and top alignment keeps it; the width, never set here, comes
    // from the parent.
    top->SetHeight(25);
    top->SetParent(&parent);
    top->SetAlign(Controls::alTop);
    auto *client = new TCustomControl(&parent);
    client->SetParent(&parent);
    client->SetAlign(Controls::alClient);
    parent.SetBounds(0, 0, 300, 160);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 25));
    EXPECT_EQ(client->BoundsRect(), Rect(0, 25, 300, 160));
    // No realignment is requested by hand: hiding a child, showing it and changing its height must
    // each lead the parent to place the client again.
    top->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 300, 160));
    top->SetVisible(true);
    top->SetHeight(40);
    EXPECT_EQ(client->BoundsRect(), Rect(0, 40, 300, 160));
}

TEST(Align, ConstraintsLimitAlignedSizeAndTheNextControlMovesUp)
{
    TCustomControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto *left = new TCustomControl(&parent);
    // Left alignment would stretch this child to the parent's height of 100; the limit stops it at
    // 50.
    left->Constraints().MaxHeight = 50;
    left->SetBounds(0, 0, 40, 40);
    left->SetParent(&parent);
    left->SetAlign(Controls::alLeft);
    auto *client = new TCustomControl(&parent);
    // Beside the left child 200 - 40 = 160 is free, less than this minimum. The constraint wins
    // over the parent's edge, so the client runs from 40 to 340.
    client->Constraints().MinWidth = 300;
    client->SetParent(&parent);
    client->SetAlign(Controls::alClient);
    EXPECT_EQ(left->BoundsRect(), Rect(0, 0, 40, 50));
    EXPECT_EQ(client->BoundsRect(), Rect(40, 0, 340, 100));
}

TEST(Align, GroupBoxClientRectLeavesRoomForCaption)
{
    TGroupBox box(nullptr);
    box.SetBounds(0, 0, 200, 100);
    auto *inner = new TCustomControl(&box);
    inner->SetParent(&box);
    inner->SetAlign(Controls::alClient);
    // The frame takes 2 on the left, right and bottom, giving 200 - 2 = 198 and 100 - 2 = 98. The
    // top depends on the font's line height, so it has only a lower bound here.
    TRect r = inner->BoundsRect();
    EXPECT_EQ(r.Left, 2);
    EXPECT_EQ(r.Right, 198);
    EXPECT_EQ(r.Bottom, 98);
    EXPECT_GT(r.Top, 8); // below the caption line
}

TEST(Align, GroupBoxCaptionRoomIsTheHeightOfItsOwnFont)
{
    // Group boxes of several fonts, one coming back after others: each leaves the height of
    // a line of its own font above what it holds.
    struct TFontCase {
        const char *Name;
        int Height;
        Graphics::TFontStyles Style;
    };
    // The first font returns as the fourth, and the last differs from the second in style alone,
    // so a height carried over from another box shows up wherever the line heights differ.
    const TFontCase cases[] = {{"Tahoma", -11, {}},
                               {"Tahoma", -28, Graphics::TFontStyles(Graphics::fsBold)},
                               {"Courier New", -17, {}},
                               {"Tahoma", -11, {}},
                               {"Tahoma", -28, {}}};
    for (const TFontCase &c : cases) {
        TGroupBox box(nullptr);
        box.Font().SetName(c.Name);
        box.Font().SetHeight(c.Height);
        box.Font().SetStyle(c.Style);
        box.SetBounds(0, 0, 200, 100);
        auto *inner = new TCustomControl(&box);
        inner->SetParent(&box);
        inner->SetAlign(Controls::alClient);
        // A bitmap canvas measures the same font independently of the box. One pixel is enough,
        // since text is measured and not drawn; the 2 added below is the frame.
        TBitmap probe(1, 1);
        probe.Canvas().Font().Assign(box.Font());
        EXPECT_EQ(inner->Top(), probe.Canvas().TextHeight("0") + 2) << c.Name << " " << c.Height;
    }
}

TEST(Align, DisableAlignDefersUntilEnabled)
{
    TCustomControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto *k = new TCustomControl(&parent);
    k->SetParent(&parent);
    parent.DisableAlign();
    k->SetAlign(Controls::alClient);
    // A new control has no width, so 0 shows that the alignment was noted but not carried out;
    // EnableAlign then does it without a further call on the child.
    EXPECT_EQ(k->Width(), 0);
    parent.EnableAlign();
    EXPECT_EQ(k->BoundsRect(), Rect(0, 0, 200, 100));
}

TEST(Align, AutoSizedLabelFitsItsText)
{
    TCustomForm form(nullptr);
    auto *l = new TLabel(&form);
    l->SetParent(&form);
    l->SetCaption("Short");
    int w1 = l->Width();
    l->SetCaption("A much longer caption");
    EXPECT_GT(l->Width(), w1);
    EXPECT_GT(l->Height(), 5);
    // The accelerator mark takes no room.
    l->SetCaption("&Short");
    // Besides ignoring the mark, this shows that the label shrinks again after the longer caption.
    EXPECT_EQ(l->Width(), w1);
}

} // namespace

// A position and size read from a stream may be anything: both are cut to a range whose
// sums stay integers.
TEST(Align, PlacesAndSizesBeyondAnyScreenAreCut)
{
    TCustomControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto *c = new TCustomControl(&parent);
    c->SetParent(&parent);
    // Uncut, this top and height would add up to 2785018096, beyond the largest int of 2147483647.
    // Cut to 1 << 24 each, they give a bottom of 1 << 25.
    c->SetTop(1073741824);
    c->SetHeight(1711276272);
    EXPECT_EQ(c->Top(), 1 << 24);
    EXPECT_EQ(c->Height(), 1 << 24);
    EXPECT_EQ(c->BoundsRect().Bottom, 1 << 25);
    // Places are cut on both sides of zero, sizes to the range from 0 to 1 << 24, so a negative
    // width becomes 0.
    c->SetBounds(std::numeric_limits<int>::min(), 0, -5, std::numeric_limits<int>::max());
    EXPECT_EQ(c->Left(), -(1 << 24));
    EXPECT_EQ(c->Width(), 0);
    EXPECT_EQ(c->Height(), 1 << 24);
    // Least sizes beyond any screen give the bound too; those within it are kept.
    c->Constraints().MinWidth = std::numeric_limits<int>::max();
    // One past the bound, to test the edge itself as well as the extreme value above.
    c->Constraints().MinHeight = (1 << 24) + 1;
    // Bounds are set anew after the limits change, so the checks do not depend on a limit resizing
    // the control by itself.
    c->SetBounds(0, 0, 10, 10);
    EXPECT_EQ(c->Width(), 1 << 24);
    EXPECT_EQ(c->Height(), 1 << 24);
    c->Constraints().MinWidth = 300;
    // A minimum of 0 sets no limit: the height stays 10 as asked, while the width is raised from
    // 10 to 300.
    c->Constraints().MinHeight = 0;
    c->SetBounds(0, 0, 10, 10);
    EXPECT_EQ(c->Width(), 300);
    EXPECT_EQ(c->Height(), 10);
}
