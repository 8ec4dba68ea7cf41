// A window that keeps its place opens where the user last left it: moved or sized while it
// showed, it shows there again, and a window of the same name made later (the program started
// again) too. A window left where it showed, one whose place is its Position's, and a place
// that is off the screen now open as their Position puts them.
#include "platform/Registry.h"
#include "platform/tests/SettingsHome.h"
#include "platform/widgets/CustomForms.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

// A window of the program sets it as it is made.
class TPlacedForm : public TForm {
public:
    explicit TPlacedForm(bool KeepsPlace) : TForm(nullptr) { SetKeepsPlace(KeepsPlace); }
};

// The work area of a screen of 1366 x 768 below a panel of 24 pixels.
constexpr TRect Area = Rect(0, 24, 1366, 768);

std::string BoundsText(const TRect &r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ") " + std::to_string(r.Width()) + " x "
           + std::to_string(r.Height());
}

struct TPlaceCase {
    const char *name;
    bool keepsPlace;
    TFormBorderStyle border;
    bool moves; // the user drags the frame to (150, 180)
    bool sizes; // the user sizes the client area to 500 x 400
    TRect opensAt; // where it opens next time, in this run and the next
    bool written;  // a place is kept in the settings
};

void PrintTo(const TPlaceCase &c, std::ostream *os) { *os << c.name; }

// 400 x 300 centred in the area: (483, 246).
const TPlaceCase placeCases[] = {
    {"MovedByTheUser", true, Forms::bsSizeable, true, false, Rect(150, 180, 550, 480), true},
    {"MovedAndSizedByTheUser", true, Forms::bsSizeable, true, true, Rect(150, 180, 650, 580), true},
    // A dialog keeps its size: only its place is the user's.
    {"DialogMoved", true, Forms::bsDialog, true, false, Rect(150, 180, 550, 480), true},
    {"LeftWhereItShowed", true, Forms::bsSizeable, false, false, Rect(483, 246, 883, 546), false},
    {"PlacedByItsPosition", false, Forms::bsSizeable, true, false, Rect(483, 246, 883, 546), false},
};

// Settings of the test's own, on the laptop's screen.
class OnALaptopScreen : public SettingsHome {
protected:
    void SetUp() override
    {
        SettingsHome::SetUp();
        TScreen::SetWorkAreaOverride(Area);
    }
    void TearDown() override
    {
        TScreen::SetWorkAreaOverride(std::nullopt);
        SettingsHome::TearDown();
    }
};

class WindowPlace : public OnALaptopScreen, public ::testing::WithParamInterface<TPlaceCase> {
protected:
    static std::unique_ptr<TForm> MakeForm(const TPlaceCase &c)
    {
        std::unique_ptr<TForm> form = std::make_unique<TPlacedForm>(c.keepsPlace);
        form->SetName("FPlaced");
        form->SetBorderStyle(c.border);
        form->SetBounds(0, 0, 400, 300);
        form->SetPosition(Forms::poScreenCenter);
        return form;
    }

    // Where the window shows: the place of its frame, the size of its client area.
    static std::string Shown(TForm &form)
    {
        form.Show();
        QApplication::processEvents();
        const QRect frame = form.Host()->frameGeometry();
        const std::string shown =
            BoundsText(Bounds(frame.left(), frame.top(), form.Host()->width(), form.Host()->height()));
        form.Hide();
        return shown;
    }
};

} // namespace

TEST_P(WindowPlace, OpensWhereTheUserLeftItInThisRunAndTheNext)
{
    const TPlaceCase &c = GetParam();
    {
        auto form = MakeForm(c);
        form->Show();
        QApplication::processEvents();
        EXPECT_EQ(form->Left(), 483);
        EXPECT_EQ(form->Top(), 246);
        QWindow *window = form->Host()->windowHandle();
        if (c.sizes)
            window->resize(500, 400);
        if (c.moves)
            window->setFramePosition(QPoint(150, 180));
        QApplication::processEvents();
        form->Hide();
        // Shown again in this run, twice.
        EXPECT_EQ(Shown(*form), BoundsText(c.opensAt)) << "opened again";
        EXPECT_EQ(Shown(*form), BoundsText(c.opensAt)) << "and again";
    }
    TRegistry store;
    EXPECT_EQ(store.OpenKeyReadOnly("\\Software\\VELMORA\\Windows") && store.ValueExists("FPlaced"), c.written);
    // The program started again: a new window of the name.
    auto next = MakeForm(c);
    EXPECT_EQ(Shown(*next), BoundsText(c.opensAt)) << "in the next run";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowPlace, ::testing::ValuesIn(placeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A place kept on a larger screen, or a damaged one, is no place on this one: the window opens
// where its Position puts it, and the place is kept anew once the user moves it.
TEST_F(SettingsHome, APlaceOffTheScreenOrUnreadableIsNotTaken)
{
    TScreen::SetWorkAreaOverride(Area);
    for (const char *stored : {"1800 900 400 300", "-900 100 400 300", "100 -400 400 300", "a place", "1 2 3",
                               "100 100 400 300 5", "100 100 0 300"}) {
        SCOPED_TRACE(stored);
        {
            TRegistry store;
            ASSERT_TRUE(store.OpenKey("\\Software\\VELMORA\\Windows", true));
            ASSERT_TRUE(store.WriteString("FPlaced", stored));
        }
        TPlacedForm form(true);
        form.SetName("FPlaced");
        form.SetBounds(0, 0, 400, 300);
        form.SetPosition(Forms::poScreenCenter);
        form.Show();
        QApplication::processEvents();
        EXPECT_EQ(form.Left(), 483);
        EXPECT_EQ(form.Top(), 246);
        form.Hide();
    }
    TScreen::SetWorkAreaOverride(std::nullopt);
}

// A place kept on a larger screen is brought onto this one whole, with the frame the window
// system puts around the window (two pixels all round on the offscreen platform): a sizeable
// window sized down to the room there is, any window moved in as far as it reaches out; a
// window that cannot fit opens where its Position puts it. The place stays the user's.
struct TKeptPlaceCase {
    const char *name;
    TFormBorderStyle border;
    int leastHeight;   // the least height the window's layout needs
    const char *kept;
    TRect opensAt;     // the frame's place, the client area's size
};

void PrintTo(const TKeptPlaceCase &c, std::ostream *os) { *os << c.name; }

// The area is (0, 24)-(1366, 768): room for a client area of 1362 x 740.
const TKeptPlaceCase keptPlaceCases[] = {
    {"LargerThanTheScreen", Forms::bsSizeable, 0, "40 30 1540 960", Bounds(0, 24, 1362, 740)},
    {"ReachingOutOnTheRight", Forms::bsSizeable, 0, "1150 120 600 420", Bounds(762, 120, 600, 420)},
    {"ReachingOutBelow", Forms::bsSizeable, 0, "150 600 600 420", Bounds(150, 344, 600, 420)},
    {"AboveAndLeftOfTheScreen", Forms::bsSizeable, 0, "-180 -90 600 420", Bounds(0, 24, 600, 420)},
    {"AsTheMainWindowWasLeft", Forms::bsSizeable, 0, "1 20 1157 768", Bounds(1, 24, 1157, 740)},
    // A dialog keeps its own size: only its place was the user's.
    {"DialogReachingOutOnTheRight", Forms::bsDialog, 0, "1150 120 600 420", Bounds(962, 120, 400, 300)},
    {"DialogAboveTheScreen", Forms::bsDialog, 0, "-1 -20 1243 791", Bounds(0, 24, 400, 300)},
    // Its layout needs more room than the screen has: centred (483 = (1366 - 400) / 2).
    {"CannotFit", Forms::bsSizeable, 760, "1 20 1157 768", Bounds(483, 16, 400, 760)},
};

class KeptPlaceOnASmallerScreen : public OnALaptopScreen, public ::testing::WithParamInterface<TKeptPlaceCase> {};

TEST_P(KeptPlaceOnASmallerScreen, IsBroughtInsideWithItsFrame)
{
    const TKeptPlaceCase &c = GetParam();
    {
        TRegistry store;
        ASSERT_TRUE(store.OpenKey("\\Software\\VELMORA\\Windows", true));
        ASSERT_TRUE(store.WriteString("FPlaced", c.kept));
    }
    TPlacedForm form(true);
    form.SetName("FPlaced");
    form.SetBorderStyle(c.border);
    form.SetBounds(0, 0, 400, 300);
    form.Constraints().MinHeight = c.leastHeight;
    form.SetConstraints(form.Constraints());
    form.SetPosition(Forms::poScreenCenter);
    form.Show();
    QApplication::processEvents();
    const QRect frame = form.Host()->frameGeometry();
    EXPECT_EQ(BoundsText(Bounds(frame.left(), frame.top(), form.Host()->width(), form.Host()->height())),
              BoundsText(c.opensAt));
    if (!c.leastHeight) {
        EXPECT_TRUE(Area.Left <= frame.left() && Area.Top <= frame.top() && frame.right() < Area.Right
                    && frame.bottom() < Area.Bottom)
            << "frame " << BoundsText(Bounds(frame.left(), frame.top(), frame.width(), frame.height()));
    }
    form.Hide();
    TRegistry store;
    ASSERT_TRUE(store.OpenKeyReadOnly("\\Software\\VELMORA\\Windows"));
    EXPECT_EQ(store.ReadString("FPlaced", std::string()), c.kept) << "the larger screen's place stays";
}

INSTANTIATE_TEST_SUITE_P(Places, KeptPlaceOnASmallerScreen, ::testing::ValuesIn(keptPlaceCases),
                         [](const auto &c) { return std::string(c.param.name); });
