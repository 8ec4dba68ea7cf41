// The fitting run window stacks its two charts in a splitter: the measured and fitted BRDF
// above the residuals, 55 per cent of the height above the bar, each chart with a strip
// below it; a click on the bar's hot spot gives the residuals the whole height, and the
// next gives the upper pane back its place. The clicks go to the window, as a person's do.
#include "materials/tests/FittingFixture.h"

#include "chart/engine/Chart.h"
#include "controls/RzSplit.h"
#include "materials/FittingMonitor.h"
#include "platform/tests/UserInput.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <set>
#include <string>

namespace {

class FittingMonitorSplitter : public FittingTesting::FittingTest {
protected:
    // A click at point P of the splitter, sent to the window.
    void ClickSplitterAt(TRzSplitter &s, TPoint P)
    {
        QWidget *w = s.Host();
        QWindow *window = w->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        const QPoint at = w->mapTo(w->window(), QPoint(P.X, P.Y));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    }
    static std::set<std::string> ChildNames(TWinControl &Pane)
    {
        std::set<std::string> names;
        for (int i = 0; i < Pane.ControlCount(); ++i)
            names.insert(Pane.Controls(i)->Name());
        return names;
    }
};

TEST_F(FittingMonitorSplitter, HotSpotCollapsesTheUpperPaneAndTheNextClickRestoresIt)
{
    OpenEmpty();
    Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
    auto *monitor = new TFFittingMonitor(form);
    ASSERT_TRUE(UserInput::ShowActive(*monitor));
    TRzSplitter &s = *monitor->spCharts;
    // The window as tall as puts 590 pixels below its settings: the bar at 55 per cent of
    // the height less half the bar, 0.55 * 587 = 322.85, rounded.
    monitor->SetClientHeight(monitor->ClientHeight() + 590 - s.Height());
    ASSERT_EQ(s.Height(), 590);
    EXPECT_EQ(s.Orientation(), RzCommon::orVertical);
    EXPECT_EQ(s.SplitterWidth(), 7);
    EXPECT_TRUE(s.UsePercent());
    EXPECT_EQ(s.Percent(), 55);
    EXPECT_TRUE(s.HotSpotVisible());
    EXPECT_EQ(s.HotSpotDirection(), RzSplit::hsdBoth);
    const int position = static_cast<int>(std::nearbyint(0.55 * (590 - 3)));
    EXPECT_EQ(s.Position(), position);
    EXPECT_EQ(s.Position(), 323);
    // A chart and its strip in each pane, the BRDF above the residuals.
    EXPECT_EQ(ChildNames(*s.UpperLeft()), (std::set<std::string>{"chFit", "pnlFitStrip"}));
    EXPECT_EQ(ChildNames(*s.LowerRight()), (std::set<std::string>{"chResiduals", "pnlResidualsStrip"}));
    EXPECT_GT(monitor->chFit->Height(), 250);
    EXPECT_EQ(monitor->chFit->Width(), s.Width());

    // The left half of the hot spot of stacked panes collapses the upper pane.
    const TRect h = s.HotSpotRect();
    ClickSplitterAt(s, TPoint(h.Left + 10, (h.Top + h.Bottom) / 2));
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.UpperLeft()->Height(), 0);
    EXPECT_EQ(s.LowerRight()->Height(), 590 - 7);
    EXPECT_TRUE(s.HotSpotClosedToMin());
    const TRect closed = s.HotSpotRect();
    ClickSplitterAt(s, TPoint(closed.Left + 10, (closed.Top + closed.Bottom) / 2));
    EXPECT_EQ(s.Position(), position);
    EXPECT_FALSE(s.HotSpotClosed());
    EXPECT_EQ(s.UpperLeft()->Height(), position);
    monitor->Close();
}

// The charts give up their height first: the stacked charts ask no more room than the
// strips under them and the bar, so the window fits a laptop's screen of 768 pixels.
TEST_F(FittingMonitorSplitter, WindowsLeastHeightFitsALaptopScreen)
{
    OpenEmpty();
    Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
    auto *monitor = new TFFittingMonitor(form);
    ASSERT_TRUE(UserInput::ShowActive(*monitor));
    EXPECT_GE(monitor->spCharts->LeastSize().cy, 22 + 7 + 22);
    EXPECT_LE(monitor->spCharts->LeastSize().cy, 100);
    EXPECT_LE(monitor->Constraints().MinHeight, 700);
    monitor->Close();
}

} // namespace
