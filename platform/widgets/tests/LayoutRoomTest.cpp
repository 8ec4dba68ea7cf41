// The room a layout needs: a control's least size follows from where its children's places,
// anchors and alignment put them, and a window that embeds an editor laid out for a page of its
// own grows until the page holds it, inside the screen's work area.
#include "platform/graphics/QtBridge.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/LayoutScale.h"
#include "platform/widgets/StdCtrls.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QScopeGuard>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A bare container: its client area is its whole rectangle, so the sizes below are the
// children's extents and margins alone.
TWinControl *RoomBox(TWinControl *Parent, int Left, int Top, int Width, int Height)
{
    auto *w = new TWinControl(Parent);
    w->SetParent(Parent);
    w->SetBounds(Left, Top, Width, Height);
    return w;
}

struct TRoomCase {
    const char *name;
    // Lays out children in a 300 x 200 box.
    std::function<void(TWinControl &)> layOut;
    int leastWidth, leastHeight;
};

void PrintTo(const TRoomCase &c, std::ostream *os) { *os << c.name; }

const TRoomCase roomCases[] = {
    {"EmptyNeedsNothing", [](TWinControl &) {}, 0, 0},
    // Placed from the top left: its right and bottom edges.
    {"PlacedControlItsFarEdges", [](TWinControl &b) { RoomBox(&b, 10, 20, 100, 30); }, 110, 50},
    // Kept at its distance from the right edge: the room it was placed in.
    {"RightAnchoredTheRoomItWasPlacedIn",
     [](TWinControl &b) {
         TWinControl *c = RoomBox(&b, 250, 20, 40, 30);
         c->SetAnchors({Controls::akTop, Controls::akRight});
     },
     300, 50},
    // Stretched with the box: its margins and what it holds, however wide it is now.
    {"StretchedControlItsMarginsAndContent",
     [](TWinControl &b) {
         TWinControl *c = RoomBox(&b, 10, 10, 280, 50);
         c->SetAnchors({Controls::akLeft, Controls::akTop, Controls::akRight});
         RoomBox(c, 0, 0, 400, 20);
     },
     420, 60},
    // A strip on top stacks over a client-aligned control; each wants what it holds.
    {"TopStripOverClientArea",
     [](TWinControl &b) {
         TWinControl *top = RoomBox(&b, 0, 0, 300, 30);
         top->SetAlign(Controls::alTop);
         RoomBox(top, 5, 5, 350, 20);
         TWinControl *fill = RoomBox(&b, 0, 0, 10, 10);
         fill->SetAlign(Controls::alClient);
         RoomBox(fill, 0, 0, 120, 240);
     },
     355, 270},
    // A column on the left beside a client-aligned control: their widths add up.
    {"SideColumnBesideClientArea",
     [](TWinControl &b) {
         TWinControl *side = RoomBox(&b, 0, 0, 60, 200);
         side->SetAlign(Controls::alLeft);
         TWinControl *fill = RoomBox(&b, 0, 0, 10, 10);
         fill->SetAlign(Controls::alClient);
         RoomBox(fill, 0, 0, 250, 80);
     },
     310, 80},
    // A hidden control takes no room.
    {"HiddenControlNone",
     [](TWinControl &b) {
         RoomBox(&b, 10, 10, 50, 50);
         RoomBox(&b, 0, 0, 900, 900)->SetVisible(false);
     },
     60, 60},
};

class LeastSizeOf : public ::testing::TestWithParam<TRoomCase> {};

TEST_P(LeastSizeOf, FollowsPlacesAnchorsAndAlignment)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    TWinControl *box = RoomBox(&form, 0, 0, 300, 200);
    GetParam().layOut(*box);
    const TSize least = box->LeastSize();
    EXPECT_EQ(least.cx, GetParam().leastWidth);
    EXPECT_EQ(least.cy, GetParam().leastHeight);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LeastSizeOf, ::testing::ValuesIn(roomCases),
                         [](const ::testing::TestParamInfo<TRoomCase> &room) { return std::string(room.param.name); });

TEST(LeastSizeOfPages, IsTheLargestPageWithTheTabsAndFrameAroundIt)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto *pages = new TPageControl(&form);
    pages->SetParent(&form);
    pages->SetBounds(0, 0, 300, 200);
    auto *first = new TTabSheet(&form);
    first->SetPageControl(pages);
    auto *second = new TTabSheet(&form);
    second->SetPageControl(pages);
    pages->SetActivePage(first);
    RoomBox(first, 0, 0, 100, 50);
    // The page not shown counts too: it shows the same area when its tab is chosen.
    RoomBox(second, 10, 10, 350, 260);
    const int frameWidth = pages->Width() - first->Width(), frameHeight = pages->Height() - first->Height();
    EXPECT_EQ(pages->LeastSize().cx, 360 + frameWidth);
    EXPECT_EQ(pages->LeastSize().cy, 270 + frameHeight);
}

// Every shown control inside its parent's client area, as a person sees the window.
void ExpectInsideTheirParents(TWinControl &W)
{
    const TRect client = W.ClientRect();
    for (int i = 0; i < W.ControlCount(); ++i) {
        TControl *c = W.Controls(i);
        if (!c->Visible())
            continue;
        const TRect r = c->BoundsRect();
        EXPECT_TRUE(r.Left >= client.Left && r.Top >= client.Top && r.Right <= client.Right && r.Bottom <= client.Bottom)
            << c->Name() << " lies outside " << W.Name();
        if (auto *inner = dynamic_cast<TWinControl *>(c))
            ExpectInsideTheirParents(*inner);
    }
}

// An editor window with a page control filling it above a bottom strip whose Close button
// keeps to the right edge, and a page that holds another page control, as the chart editor
// holds the pages of a title's format.
class EmbeddingWindow : public ::testing::Test {
protected:
    EmbeddingWindow()
    {
        window.SetName("Window");
        window.SetBorderStyle(Forms::bsDialog);
        window.SetBounds(100, 80, 300, 220);
        auto *bottom = new TPanel(&window);
        bottom->SetName("Bottom");
        bottom->SetParent(&window);
        bottom->SetBounds(0, 180, 300, 40);
        bottom->SetAlign(Controls::alBottom);
        closeButton = new TButton(&window);
        closeButton->SetName("Close");
        closeButton->SetParent(bottom);
        closeButton->SetBounds(215, 8, 75, 25);
        closeButton->SetAnchors({Controls::akTop, Controls::akRight});
        auto *outer = new TPageControl(&window);
        outer->SetName("Outer");
        outer->SetParent(&window);
        outer->SetAlign(Controls::alClient);
        auto *outerSheet = new TTabSheet(&window);
        outerSheet->SetName("OuterSheet");
        outerSheet->SetPageControl(outer);
        inner = new TPageControl(&window);
        inner->SetName("Inner");
        inner->SetParent(outerSheet);
        inner->SetAlign(Controls::alClient);
        sheet = new TTabSheet(&window);
        sheet->SetName("Sheet");
        sheet->SetPageControl(inner);
    }

    // An editor laid out for a page of its own: a button at its far corner.
    std::unique_ptr<TForm> Editor(int Width, int Height)
    {
        auto editor = std::make_unique<TForm>(nullptr);
        editor->SetName("Editor");
        editor->SetBounds(0, 0, Width, Height);
        auto *far = new TButton(editor.get());
        far->SetName("Far");
        far->SetParent(editor.get());
        far->SetBounds(Width - 90, Height - 33, 80, 25);
        return editor;
    }

    // As an editor page embeds it: placed at the top left of the sheet, no frame.
    void Embed(TForm &Editor)
    {
        Editor.SetBorderStyle(Forms::bsNone);
        Editor.SetParent(sheet);
        Editor.SetBounds(4, 4, Editor.Width(), Editor.Height());
        Editor.Show();
    }

    TForm window{nullptr};
    TButton *closeButton = nullptr;
    TPageControl *inner = nullptr;
    TTabSheet *sheet = nullptr;
};

TEST_F(EmbeddingWindow, GrowsUntilTheSheetHoldsAnEditorLargerThanIt)
{
    window.Show();
    const TRect before = window.BoundsRect();
    auto editor = Editor(420, 300);
    Embed(*editor);
    EXPECT_GE(sheet->ClientWidth(), 4 + 420);
    EXPECT_GE(sheet->ClientHeight(), 4 + 300);
    EXPECT_GT(window.Width(), before.Width());
    EXPECT_GT(window.Height(), before.Height());
    // Grown from where it was: the window stays under the pointer that opened the page.
    EXPECT_EQ(window.Left(), before.Left);
    EXPECT_EQ(window.Top(), before.Top);
    ExpectInsideTheirParents(window);
    EXPECT_EQ(closeButton->Parent()->ClientWidth() - closeButton->Left() - closeButton->Width(), 10)
        << "the Close button keeps to the right edge of the grown window";
    // The window system holds a fixed dialog at the size it has now.
    EXPECT_EQ(window.Host()->width(), window.Width());
}

TEST_F(EmbeddingWindow, KeepsItsSizeWhereTheSheetHoldsTheEditorAlready)
{
    window.SetBounds(100, 80, 700, 600);
    window.Show();
    auto editor = Editor(200, 120);
    Embed(*editor);
    EXPECT_EQ(window.Width(), 700);
    EXPECT_EQ(window.Height(), 600);
    EXPECT_EQ(editor->Width(), 200);
}

TEST_F(EmbeddingWindow, GrowsNoFurtherThanTheWorkArea)
{
    const TRect laptop = Rect(0, 0, 1366, 768);
    TScreen::SetWorkAreaOverride(laptop);
    window.Show();
    auto editor = Editor(2000, 1500);
    Embed(*editor);
    TScreen::SetWorkAreaOverride(std::nullopt);
    EXPECT_LE(window.Width(), laptop.Width());
    EXPECT_LE(window.Height(), laptop.Height());
    EXPECT_GE(window.Left(), laptop.Left);
    EXPECT_LE(window.Left() + window.Width(), laptop.Right);
    EXPECT_LE(window.Top() + window.Height(), laptop.Bottom);
}

// A strip that lays out what it holds anew when it is resized: the last button of its
// row kept at its right end, as a row of buttons spread over its width. Grown to hold its
// widest control, the strip moves that button; the row it lies in then needs more room than
// it needed before the strip grew, and grows too.
TEST_F(EmbeddingWindow, ARowLaidOutAnewAsItsStripGrowsGrowsToHoldItsButton)
{
    window.SetBounds(100, 80, 700, 600);
    window.Show();
    auto editor = Editor(420, 300);
    TWinControl *strip = RoomBox(editor.get(), 10, 10, 100, 70);
    auto *wide = new TButton(editor.get());
    wide->SetParent(strip);
    wide->SetBounds(0, 0, 200, 25);
    TWinControl *row = RoomBox(strip, 0, 30, 50, 30);
    auto *last = new TButton(editor.get());
    last->SetName("Last");
    last->SetParent(row);
    last->SetBounds(0, 0, 75, 25);
    strip->OnResize = [strip, last](TObject *) { last->SetLeft(strip->Width() - 80); };
    Embed(*editor);
    ASSERT_EQ(strip->Width(), 200) << "the strip grows to hold its widest button";
    ASSERT_EQ(last->Left(), 120);
    EXPECT_GE(row->ClientWidth(), last->Left() + last->Width()) << "the row holds the button the strip moved";
    ExpectInsideTheirParents(*editor);
}

// An editor embedded while its window is being made (before the window shows and is fitted
// to its font) is fitted with the window, once: not on its own first and with the window again.
TEST_F(EmbeddingWindow, AnEditorEmbeddedBeforeTheWindowShowsIsFittedOnce)
{
    LayoutScale::SetFitsWindows(true);
    window.Font().SetName("Courier New");
    const int scale = LayoutScale::FontLayoutScale(window);
    ASSERT_GT(scale, 100) << "a wide face, so that a second fitting would show";
    auto editor = Editor(200, 120);
    editor->Font().SetName("Courier New");
    Embed(*editor);
    window.Show();
    LayoutScale::SetFitsWindows(false);
    EXPECT_TRUE(LayoutScale::LayoutFitted(*editor));
    EXPECT_EQ(editor->Width(), Graphics::MulDiv(200, scale, 100));
    EXPECT_EQ(editor->FindComponent("Far") ? dynamic_cast<TControl *>(editor->FindComponent("Far"))->Width() : 0,
              Graphics::MulDiv(80, scale, 100));
    ExpectInsideTheirParents(window);
}

// An editor whose layout is short of room only deep inside one branch, beside branches that
// hold what they hold: the window's growing reaches the short box whatever lies around it.
struct TShortBranchCase {
    const char *name;
    int depth;          // boxes with room to spare around the short one
    bool fittingBefore; // a branch that needs nothing laid out first
    bool onHiddenPage;  // the branch on a page not shown
    bool downward;      // short of height instead of width
};

void PrintTo(const TShortBranchCase &c, std::ostream *os) { *os << c.name; }

class ShortBranch : public EmbeddingWindow, public ::testing::WithParamInterface<TShortBranchCase> {};

TEST_P(ShortBranch, GrowsTheShortBoxHoweverDeep)
{
    const TShortBranchCase &c = GetParam();
    window.SetBounds(100, 80, 700, 600);
    window.Show();
    auto editor = Editor(420, 300);
    if (c.fittingBefore)
        RoomBox(RoomBox(editor.get(), 10, 200, 150, 60), 0, 0, 100, 40);
    TWinControl *holder = editor.get();
    if (c.onHiddenPage) {
        auto *pages = new TPageControl(editor.get());
        pages->SetParent(editor.get());
        pages->SetBounds(200, 10, 210, 180);
        auto *shown = new TTabSheet(editor.get());
        shown->SetPageControl(pages);
        auto *hidden = new TTabSheet(editor.get());
        hidden->SetPageControl(pages);
        pages->SetActivePage(shown);
        holder = hidden;
    }
    for (int i = 0; i < c.depth; ++i)
        holder = RoomBox(holder, 0, 0, 180, 100);
    TWinControl *box = RoomBox(holder, 0, 0, 50, 30);
    auto *button = new TButton(editor.get());
    button->SetParent(box);
    button->SetBounds(0, 0, c.downward ? 40 : 120, c.downward ? 60 : 25);
    Embed(*editor);
    EXPECT_EQ(box->Width(), c.downward ? 50 : 120) << "the short box holds its button";
    EXPECT_EQ(box->Height(), c.downward ? 60 : 30);
    ExpectInsideTheirParents(*editor);
}

const TShortBranchCase shortBranchCases[] = {
    {"HeldByTheEditor", 0, false, false, false},
    {"OneBoxDown", 1, false, false, false},
    {"ThreeBoxesDown", 3, false, false, false},
    {"AfterABranchThatFits", 2, true, false, false},
    {"OnAPageNotShown", 1, false, true, false},
    {"TooLowTwoBoxesDown", 2, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Branches, ShortBranch, ::testing::ValuesIn(shortBranchCases),
                         [](const ::testing::TestParamInfo<TShortBranchCase> &branch) { return std::string(branch.param.name); });

// A box made short of room after an editor was embedded is grown when the next editor is:
// what the first embedding measured does not stand for the second.
TEST_F(EmbeddingWindow, ABoxMadeShortAfterAnEmbeddingGrowsWithTheNext)
{
    window.SetBounds(100, 80, 700, 600);
    window.Show();
    auto first = Editor(300, 200);
    TWinControl *box = RoomBox(RoomBox(first.get(), 10, 10, 200, 100), 0, 0, 150, 30);
    auto *button = new TButton(first.get());
    button->SetParent(box);
    button->SetBounds(0, 0, 100, 25);
    Embed(*first);
    ASSERT_EQ(box->Width(), 150);
    button->SetWidth(170);
    auto *second = new TTabSheet(&window);
    second->SetPageControl(inner);
    auto next = Editor(200, 100);
    next->SetBorderStyle(Forms::bsNone);
    next->SetParent(second);
    next->Show();
    EXPECT_EQ(box->Width(), 170) << "the box holds its widened button";
    ExpectInsideTheirParents(*first);
}

// A window that embeds editors one by one, as the chart editor shows its pages, built alike
// twice: once measuring with what the embeddings before kept, once measuring everything
// afresh at each pass and each change, as every embedding did before any was kept. Each step
// must leave both windows alike: their bounds, the bounds they keep as their own, their
// limits, their widgets, every control's bounds and the sizes they were told of.
class TGrowingWindow {
public:
    TGrowingWindow(TFormBorderStyle Style, TRect Bounds)
    {
        window.SetBorderStyle(Style);
        window.SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        window.OnResize = [this](TObject *) { resizes.push_back({window.Width(), window.Height()}); };
        auto *bottom = new TPanel(&window);
        bottom->SetParent(&window);
        bottom->SetBounds(0, Bounds.Height() - 40, Bounds.Width(), 40);
        bottom->SetAlign(Controls::alBottom);
        auto *close = new TButton(&window);
        close->SetParent(bottom);
        close->SetBounds(Bounds.Width() - 85, 8, 75, 25);
        close->SetAnchors({Controls::akTop, Controls::akRight});
        auto *outer = new TPageControl(&window);
        outer->SetParent(&window);
        outer->SetAlign(Controls::alClient);
        auto *outerSheet = new TTabSheet(&window);
        outerSheet->SetPageControl(outer);
        inner = new TPageControl(&window);
        inner->SetParent(outerSheet);
        inner->SetAlign(Controls::alClient);
    }

    // An editor laid out for a page of its own on a new page, shown as the page is chosen.
    // Nested, it holds pages of its own, the one not shown the larger.
    void Embed(int Width, int Height, bool Nested)
    {
        auto *sheet = new TTabSheet(&window);
        sheet->SetPageControl(inner);
        auto editor = std::make_unique<TForm>(nullptr);
        editor->SetBounds(0, 0, Width, Height);
        far.push_back(new TButton(editor.get()));
        far.back()->SetParent(editor.get());
        far.back()->SetBounds(Width - 90, Height - 33, 80, 25);
        if (Nested) {
            auto *pages = new TPageControl(editor.get());
            pages->SetParent(editor.get());
            pages->SetBounds(8, 8, Width / 2, Height / 2);
            auto *shown = new TTabSheet(editor.get());
            shown->SetPageControl(pages);
            auto *hidden = new TTabSheet(editor.get());
            hidden->SetPageControl(pages);
            pages->SetActivePage(shown);
            RoomBox(RoomBox(hidden, 0, 0, Width / 2, 40), 0, 0, Width * 2 / 3, 30);
        }
        editor->SetBorderStyle(Forms::bsNone);
        editor->SetParent(sheet);
        editor->SetBounds(4, 4, editor->Width(), editor->Height());
        inner->SetActivePage(sheet);
        editor->Show();
        editors.push_back(std::move(editor));
    }

    struct TState {
        std::vector<std::array<int, 4>> rects;
        std::vector<std::array<int, 2>> resizes;
        bool operator==(const TState &) const = default;
    };

    TState State()
    {
        TState state;
        const auto add = [&state](const TRect &r) { state.rects.push_back({r.Left, r.Top, r.Right, r.Bottom}); };
        add(window.StoredBounds());
        add(Rect(0, 0, window.Constraints().MinWidth, window.Constraints().MinHeight));
        const QRect host = window.Host()->geometry();
        add(Bounds(host.x(), host.y(), host.width(), host.height()));
        const std::function<void(const TControl &)> walk = [&](const TControl &c) {
            add(c.BoundsRect());
            if (const TWinControl *w = c.AsWinControl())
                for (int i = 0; i < w->ControlCount(); ++i)
                    walk(*w->Controls(i));
        };
        walk(window);
        state.resizes = resizes;
        return state;
    }

    // The sizes the window was told of, kept past the window itself.
    std::vector<std::array<int, 2>> resizes;
    TForm window{nullptr};
    TPageControl *inner = nullptr;
    std::vector<std::unique_ptr<TForm>> editors;
    std::vector<TButton *> far;
    // Controls the steps add to the editors.
    std::vector<TWinControl *> added;
};

void PrintTo(const TGrowingWindow::TState &s, std::ostream *os)
{
    for (const auto &r : s.rects)
        *os << "(" << r[0] << "," << r[1] << "," << r[2] << "," << r[3] << ") ";
    *os << "resized to";
    for (const auto &r : s.resizes)
        *os << " " << r[0] << "x" << r[1];
}

struct TGrowCase {
    const char *name;
    TFormBorderStyle style;
    TRect bounds;
    std::optional<TRect> workArea;
    std::vector<std::pair<const char *, std::function<void(TGrowingWindow &)>>> steps;
};

void PrintTo(const TGrowCase &c, std::ostream *os) { *os << c.name; }

const auto showWindow = std::make_pair("the window shown", [](TGrowingWindow &w) { w.window.Show(); });

std::pair<const char *, std::function<void(TGrowingWindow &)>> Embedding(const char *Name, int Width, int Height,
                                                                         bool Nested = false)
{
    return {Name, [=](TGrowingWindow &w) { w.Embed(Width, Height, Nested); }};
}

const TGrowCase growCases[] = {
    {"LargerThanTheHost", Forms::bsDialog, Bounds(100, 80, 300, 220), std::nullopt,
     {showWindow, Embedding("a larger editor", 420, 300), Embedding("a smaller one", 200, 100),
      Embedding("a wider one", 600, 120)}},
    {"SmallerThanTheHost", Forms::bsSizeable, Bounds(100, 80, 700, 600), std::nullopt,
     {showWindow, Embedding("a smaller editor", 200, 120), Embedding("another", 300, 200)}},
    {"NestedPages", Forms::bsSizeable, Bounds(100, 80, 300, 220), std::nullopt,
     {showWindow, Embedding("an editor with pages", 260, 200, true), Embedding("a plain one", 200, 100),
      Embedding("pages again", 500, 300, true)}},
    {"ScreenHoldsTheWindowSmaller", Forms::bsSizeable, Bounds(10, 10, 900, 700), Bounds(0, 0, 640, 480),
     {showWindow, Embedding("a larger editor", 1000, 800), Embedding("a smaller one", 200, 100)}},
    {"GrowsToTheWorkArea", Forms::bsDialog, Bounds(50, 40, 300, 220), Bounds(0, 0, 800, 600),
     {showWindow, Embedding("a larger editor", 420, 300), Embedding("one larger than the screen", 2000, 1500),
      Embedding("a smaller one", 100, 100)}},
    {"FixedSizeWindow", Forms::bsSingle, Bounds(100, 80, 300, 220), std::nullopt,
     {showWindow, Embedding("a larger editor", 420, 300), Embedding("a taller one", 300, 500)}},
    {"EmbeddedBeforeTheWindowShows", Forms::bsDialog, Bounds(100, 80, 300, 220), std::nullopt,
     {Embedding("a larger editor", 420, 300), Embedding("a smaller one", 200, 100), showWindow,
      Embedding("one after", 520, 360)}},
    {"ShownTwice", Forms::bsSizeable, Bounds(100, 80, 300, 220), std::nullopt,
     {showWindow, Embedding("a larger editor", 420, 300), {"the first hidden", [](TGrowingWindow &w) {
          w.editors[0]->Hide();
      }},
      {"its button widened", [](TGrowingWindow &w) { w.far[0]->SetWidth(300); }},
      {"the first shown again", [](TGrowingWindow &w) { w.editors[0]->Show(); }},
      {"and again as it shows", [](TGrowingWindow &w) { w.editors[0]->Show(); }}}},
    {"ChangedBetweenEmbeddings", Forms::bsSizeable, Bounds(100, 80, 700, 600), std::nullopt,
     {showWindow, Embedding("an editor", 300, 200),
      {"its button moved out of it", [](TGrowingWindow &w) { w.far[0]->SetLeft(500); }},
      Embedding("the next", 200, 100),
      {"the first page shown", [](TGrowingWindow &w) { w.inner->SetActivePage(w.inner->Pages(0)); }},
      {"its button made taller", [](TGrowingWindow &w) { w.far[0]->SetHeight(700); }},
      Embedding("the last", 100, 100)}},
    {"LookAndVisibilityChangedBetweenEmbeddings", Forms::bsSizeable, Bounds(100, 80, 500, 400), std::nullopt,
     {showWindow, Embedding("an editor", 300, 200),
      {"a group holding a button added to it", [](TGrowingWindow &w) {
           auto *group = new TGroupBox(w.editors[0].get());
           group->SetParent(w.editors[0].get());
           group->SetBounds(10, 40, 150, 60);
           auto *button = new TButton(w.editors[0].get());
           button->SetParent(group);
           button->SetBounds(5, 20, 80, 30);
           button->SetAlign(Controls::alTop);
           w.added.push_back(group);
       }},
      Embedding("the next", 200, 100),
      {"the group's caption made larger", [](TGrowingWindow &w) { w.added[0]->Font().SetHeight(-40); }},
      Embedding("another", 200, 100),
      {"a wide box added hidden", [](TGrowingWindow &w) {
           w.added.push_back(RoomBox(w.editors[0].get(), 0, 0, 50, 20));
           RoomBox(w.added[1], 0, 0, 900, 20);
           w.added[1]->SetVisible(false);
       }},
      Embedding("one more", 200, 100),
      {"the box shown", [](TGrowingWindow &w) { w.added[1]->SetVisible(true); }},
      Embedding("the last", 100, 100)}},
};

class GrowingToHoldEditors : public ::testing::TestWithParam<TGrowCase> {};

TEST_P(GrowingToHoldEditors, ComesToWhatMeasuringAfreshGives)
{
    const TGrowCase &c = GetParam();
    TScreen::SetKeepsWindowsInside(c.workArea.has_value());
    TScreen::SetWorkAreaOverride(c.workArea);
    const auto restore = qScopeGuard([] {
        TScreen::SetWorkAreaOverride(std::nullopt);
        TScreen::SetKeepsWindowsInside(false);
        TWinControl::TRoomPass::SetKeepsNothing(false);
    });
    TGrowingWindow kept(c.style, c.bounds), afresh(c.style, c.bounds);
    for (const auto &[name, step] : c.steps) {
        step(kept);
        TWinControl::TRoomPass::SetKeepsNothing(true);
        step(afresh);
        TWinControl::TRoomPass::SetKeepsNothing(false);
        EXPECT_EQ(kept.State(), afresh.State()) << "after " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, GrowingToHoldEditors, ::testing::ValuesIn(growCases),
                         [](const ::testing::TestParamInfo<TGrowCase> &grow) { return std::string(grow.param.name); });

// An auto-sized label holds its text however Qt measures it: with the fractional advances of
// the window's widgets as well as with the canvas's whole-pixel ones.
TEST(AutoSizedLabel, HoldsItsTextAsQtLaysItOut)
{
    TForm form(nullptr);
    form.Font().SetName("Tahoma");
    form.Font().SetHeight(-11);
    form.SetBounds(0, 0, 300, 100);
    for (const char *caption : {"&Width:", "Min. Separation %:", "Wide Wall Width", "iiiiiiii", "WWWW"}) {
        auto *label = new TLabel(&form);
        label->SetParent(&form);
        label->SetCaption(caption);
        QFont font(QtBridge::FontFamilyFor(form.Font().Name()));
        font.setPixelSize(11);
        const double laidOut = QFontMetricsF(font).horizontalAdvance(QString::fromStdString(StripAccelerator(caption)));
        TBitmap scratch(1, 1);
        scratch.Canvas().Font().Assign(form.Font());
        const int drawn = scratch.Canvas().TextWidth(StripAccelerator(caption));
        EXPECT_EQ(label->Width(), std::max(drawn, static_cast<int>(std::ceil(laidOut - 1e-9))))
            << caption << ": the wider of the two measures, no more";
    }
}

// A label measured again after each change a page makes to it or to its parent's font holds
// the text as measured afresh in the font it has then; a second label of the same caption
// in another font holds its own. The expected width is measured here, not by a label.
TEST(AutoSizedLabel, FollowsEachChangeOfItsFontAndCaption)
{
    TForm form(nullptr);
    form.Font().SetName("Tahoma");
    form.Font().SetHeight(-11);
    form.SetBounds(0, 0, 400, 200);
    auto *label = new TLabel(&form);
    label->SetParent(&form);
    auto *other = new TLabel(&form);
    other->SetParent(&form);
    other->Font().SetHeight(-20);
    other->SetCaption("Colour:");
    const auto fits = [](const TLabel &Label) {
        const std::string shown = Label.ShowAccelChar() ? StripAccelerator(Label.Caption()) : Label.Caption();
        QFont font(QtBridge::FontFamilyFor(Label.Font().Name()));
        font.setPixelSize(-Label.Font().Height());
        font.setBold(Label.Font().HasStyle(Graphics::fsBold));
        const double laidOut = QFontMetricsF(font).horizontalAdvance(QString::fromStdString(shown));
        TBitmap scratch(1, 1);
        scratch.Canvas().Font().Assign(Label.Font());
        return std::max(scratch.Canvas().TextWidth(shown), static_cast<int>(std::ceil(laidOut - 1e-9)));
    };
    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"&Width:", [&] { label->SetCaption("&Width:"); }},
        {"a larger parent font", [&] { form.Font().SetHeight(-16); }},
        {"a bold parent font", [&] { form.Font().SetStyle(Graphics::TFontStyles(Graphics::fsBold)); }},
        {"the same caption in another label", [&] { other->SetCaption("&Width:"); }},
        {"the \"&\" shown", [&] { label->SetShowAccelChar(false); }},
        {"µm", [&] { label->SetCaption("Size (µm):"); }},
        {"°", [&] { label->SetCaption("Angle (°):"); }},
        {"the parent font back", [&] {
             form.Font().SetStyle({});
             form.Font().SetHeight(-11);
         }},
    };
    for (const auto &[name, step] : steps) {
        step();
        EXPECT_EQ(label->Width(), fits(*label)) << "after " << name;
        EXPECT_EQ(other->Width(), fits(*other)) << "after " << name;
    }
    EXPECT_GT(other->Width(), label->Width());
}

} // namespace
