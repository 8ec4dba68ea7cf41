// The chart editor remembers where the user left it and at what size, also on a screen too
// small for it: what it stores is what the user did, not what the screen held it to.
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeProcs.h"
#include "platform/tests/SettingsHome.h"

#include <optional>
#include <ostream>
#include <string>

using namespace EditorTestKit;

namespace {

// A screen smaller than the dialog (414 x 347 laid out): it opens sized down.
constexpr TRect EditorPlaceArea = Rect(0, 0, 400, 300);

class ChartEditorPlace : public SettingsHome {
protected:
    void SetUp() override
    {
        SettingsHome::SetUp();
        TScreen::SetKeepsWindowsInside(true);
        TScreen::SetWorkAreaOverride(EditorPlaceArea);
        chart.SetBounds(0, 0, 300, 200);
        auto *s = new TLineSeries(&chart);
        s->SetParentChart(&chart);
        s->AddPointXY(1, 2);
        ce.SetChart(&chart);
        ce.RememberPosition = true;
        ce.OnShow = [this](TObject *Sender) {
            if (auto *f = dynamic_cast<TChartEditForm *>(Sender))
                own = f->BoundsRect();
        };
    }
    void TearDown() override
    {
        TScreen::SetWorkAreaOverride(std::nullopt);
        TScreen::SetKeepsWindowsInside(false);
        SettingsHome::TearDown();
    }
    TChart chart{nullptr};
    TChartEditor ce{nullptr};
    TRect own; // the dialog's own bounds, as it is about to show
};

struct TEditorPlaceCase {
    const char *name;
    bool moves;  // the user drags the frame to MoveTo
    TPoint moveTo;
    bool sizes;  // and sizes the client area to SizeTo
    TPoint sizeTo;
};

void PrintTo(const TEditorPlaceCase &c, std::ostream *os) { *os << c.name; }

const TEditorPlaceCase editorPlaceCases[] = {
    {"LeftAlone", false, {}, false, {}},
    {"Sized", false, {}, true, TPoint(350, 250)},
    {"MovedAndSized", true, TPoint(20, 30), true, TPoint(350, 250)},
};

class ChartEditorPlaceKept : public ChartEditorPlace, public ::testing::WithParamInterface<TEditorPlaceCase> {};

TEST_P(ChartEditorPlaceKept, StoresWhatTheUserDidAndOpensThereAgain)
{
    const TEditorPlaceCase &c = GetParam();
    bool held = false;
    WhileShown<TChartEditForm>([this, &c, &held](TChartEditForm &f) {
        held = f.Width() < own.Width() && f.Height() < own.Height();
        QWindow *window = f.Host()->windowHandle();
        if (c.sizes)
            window->resize(c.sizeTo.X, c.sizeTo.Y);
        if (c.moves)
            window->setFramePosition(QPoint(c.moveTo.X, c.moveTo.Y));
        QApplication::processEvents();
    });
    ce.Execute();
    ASSERT_TRUE(held) << "the screen did not hold the dialog smaller";

    const TPoint place = c.moves ? c.moveTo : TPoint(own.Left, own.Top);
    EXPECT_EQ(TeeProcs::ReadEditorInteger("Left", -1), place.X);
    EXPECT_EQ(TeeProcs::ReadEditorInteger("Top", -1), place.Y);
    // The size it was laid out in is not written; the user's is.
    EXPECT_EQ(TeeProcs::ReadEditorInteger("Width", -1), c.sizes ? c.sizeTo.X : -1);
    EXPECT_EQ(TeeProcs::ReadEditorInteger("Height", -1), c.sizes ? c.sizeTo.Y : -1);

    if (!c.moves || !c.sizes)
        return;
    // Moved and sized to fit the screen: the next dialog opens just there.
    QRect frame;
    QSize client;
    WhileShown<TChartEditForm>([&frame, &client](TChartEditForm &f) {
        frame = f.Host()->frameGeometry();
        client = f.Host()->size();
    });
    ce.Execute();
    EXPECT_EQ(frame.topLeft(), QPoint(c.moveTo.X, c.moveTo.Y));
    EXPECT_EQ(client, QSize(c.sizeTo.X, c.sizeTo.Y));
}

INSTANTIATE_TEST_SUITE_P(UserActions, ChartEditorPlaceKept, ::testing::ValuesIn(editorPlaceCases),
                         [](const auto &p) { return std::string(p.param.name); });

} // namespace
