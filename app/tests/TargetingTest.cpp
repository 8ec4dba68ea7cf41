// The targeting window: rays of a viewing condition drawn from their start to their
// first bounce (checked on the recording canvas against the cavity's geometry), the
// refused numbers of rays and condition numbers, the warning for rays outside the
// aperture, the condition texts, and a picture of the window.
#include "app/Targeting.h"

#include "app/Main.h"
#include "app/tests/DatasetRecordSupport.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzPanel.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "core/MT19937.h"
#include "materials/tests/WindowCheck.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace {

// A cavity of radius 1 and length 3 with a flat bottom at z = 0 and a diaphragm of
// aperture radius 0.5 at z = 3; normal conditions (XB, YB, RB).
DatasetRecord Cavity(std::vector<std::array<long double, 4>> vcs, int kind = 0)
{
    DatasetRecord d;
    d.DatasetName = "Flat cavity";
    d.Baffled = true;
    d.Length = 3;
    d.R = 1;
    d.Angle = 90;
    d.TanAngle = 1e38L;
    d.RA = 0.5L;
    d.ZNode[1] = 3;
    MainTest::SetViewingConditions(d, kind, vcs);
    return d;
}

struct TSegment {
    int x0, y0, x1, y1; // from the first bounce to the start
};

// The red segments of one drawing of the chart.
std::vector<TSegment> DrawnRays(TChart &chart)
{
    TRecordingCanvas canvas;
    chart.SetBufferedDisplay(false);
    chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
    std::vector<TSegment> r;
    int mx = 0, my = 0;
    for (const auto &rec : canvas.Records()) {
        if (rec.PenColor != clRed)
            continue;
        if (rec.Op == "MoveTo") {
            mx = rec.Args[0];
            my = rec.Args[1];
        } else if (rec.Op == "LineTo") {
            r.push_back({mx, my, rec.Args[0], rec.Args[1]});
        }
    }
    return r;
}

class TargetingTest : public ::testing::Test {
protected:
    void Open(const DatasetRecord &d)
    {
        dataset = d;
        generator.Seed(12345);
        form = std::make_unique<TFTargeting>(nullptr, dataset, generator);
        form->SetBounds(0, 0, 820, 600);
        // The main window's section drawing in short: the cavity outline and the range
        // from just below the bottom to just above the launch height.
        form->DrawSection = [this](TChart &chart, int, Targeting::TSection) {
            ++sections;
            for (int i = 0; i < chart.SeriesCount(); ++i)
                chart.SeriesAt(i)->ClearPoints();
            chart.SeriesAt(0)->AddPointXY(0, 1);
            chart.SeriesAt(0)->AddPointXY(3, 1);
            chart.SeriesAt(0)->AddPointXY(3, 0.5);
            chart.SeriesAt(1)->AddPointXY(0, -1);
            chart.SeriesAt(1)->AddPointXY(3, -1);
            chart.SeriesAt(1)->AddPointXY(3, -0.5);
            chart.BottomAxis()->SetRange(-0.15, 3.15);
            chart.LeftAxis()->SetRange(-1.05, 1.05);
        };
        form->Show();
    }

    void TearDown() override
    {
        form.reset();
        dialogs.reset();
        Targeting::TargetingRayCount = 1000;
    }

    std::unique_ptr<TScriptedDialogs> dialogs = std::make_unique<TScriptedDialogs>();
    DatasetRecord dataset;
    MT19937 generator;
    std::unique_ptr<TFTargeting> form;
    int sections = 0;
};

TEST_F(TargetingTest, OpensOnTheFirstCondition)
{
    Open(Cavity({{0, 0, 0.2L, 0}, {0.1L, 0.1L, 0.3L, 0}}));
    EXPECT_EQ(form->Caption(), "VELMORA: Targeting");
    EXPECT_EQ(form->pc->GetActivePageIndex(), 0);
    EXPECT_EQ(form->tsYZ->Caption(), "YZ");
    EXPECT_EQ(form->chXZ->LeftAxis()->Title.Caption(), "X");
    EXPECT_EQ(form->chYZ->SeriesCount(), 5);
    EXPECT_EQ(form->chXZ->SeriesCount(), 7);
    EXPECT_EQ(form->ediVC->Max(), 2);
    EXPECT_EQ(form->CurrentVCIndex(), 1);
    EXPECT_EQ(form->edNR->Text(), "1000");
    EXPECT_EQ(form->edNR->Items().Count(), 4);
    EXPECT_EQ(form->spVC->Caption(), "Normal viewing conditions");
    EXPECT_EQ(form->spnv->Caption(), "2 viewing conditions");
    EXPECT_EQ((*form->chYZ->SubTitle()->Text())[0], "XB = 0.0000, YB = 0.0000, RB = 0.2000");
    EXPECT_EQ(sections, 2);
    EXPECT_FALSE(Global::BulkUpdate);
    EXPECT_FALSE(form->WarningShown());
}

// Normal rays run parallel to the axis from the launch height 3 + 0.05 * 3 down to the
// flat bottom at z = 0, inside the disk of the condition.
TEST_F(TargetingTest, RaysRunFromTheDiskDownToTheBottom)
{
    Open(Cavity({{0, 0, 0.2L, 0}, {0.1L, 0.1L, 0.3L, 0}}));
    form->ediVC->SetValue(2);
    EXPECT_EQ(form->CurrentVCIndex(), 2);
    EXPECT_EQ((*form->chXZ->SubTitle()->Text())[0], "XB = 0.1000, YB = 0.1000, RB = 0.3000");
    struct Case {
        TChart *chart;
        double centre; // YB on the YZ chart, XB on the XZ chart
    };
    for (const Case &c : {Case{form->chYZ, 0.1}, Case{form->chXZ, 0.1}}) {
        const std::vector<TSegment> rays = DrawnRays(*c.chart);
        ASSERT_EQ(rays.size(), 1000u);
        TChartAxis &h = *c.chart->BottomAxis(), &v = *c.chart->LeftAxis();
        const int top = v.CalcYPixel(c.centre + 0.3), bottom = v.CalcYPixel(c.centre - 0.3);
        int spread = 0;
        for (const TSegment &s : rays) {
            EXPECT_EQ(s.x0, h.CalcXPixel(0));
            EXPECT_EQ(s.x1, h.CalcXPixel(3.15));
            EXPECT_EQ(s.y0, s.y1);
            EXPECT_GE(s.y1, top);
            EXPECT_LE(s.y1, bottom);
            spread = std::max(spread, s.y1 - top);
        }
        // the rays fill the disk's width
        EXPECT_GT(spread, (bottom - top) * 9 / 10);
    }
    EXPECT_FALSE(form->WarningShown());
    // Every drawing traces new rays.
    const std::vector<TSegment> a = DrawnRays(*form->chYZ), b = DrawnRays(*form->chYZ);
    EXPECT_NE(a.front().y1 * 10000 + a[1].y1, b.front().y1 * 10000 + b[1].y1);
}

TEST_F(TargetingTest, RefusedInputsKeepTheDrawing)
{
    Open(Cavity({{0, 0, 0.2L, 0}, {0.1L, 0.1L, 0.3L, 0}}));
    form->edNR->SetText("100");
    form->edNRChange(form->edNR);
    EXPECT_EQ(Targeting::TargetingRayCount, 100);
    EXPECT_EQ(DrawnRays(*form->chYZ).size(), 100u);
    struct Case {
        const char *rays, *condition, *message;
    };
    const Case cases[] = {
        {"1000001", "1", "Number of Rays Traced must be from 1 to 1,000,000"},
        {"0", "1", "Number of Rays Traced must be from 1 to 1,000,000"},
        {"many", "1", "Invalid value for Number of Rays Traced"},
        {"-5", "1", "Invalid value for Number of Rays Traced"},
        {"100", "3", "Viewing Conditions # must be from 1 to 2"},
        {"100", "0", "Viewing Conditions # must be from 1 to 2"},
    };
    for (const Case &c : cases) {
        form->edNR->OnChange = nullptr;
        form->ediVC->OnChange = nullptr;
        form->edNR->SetText(c.rays);
        form->ediVC->SetText(c.condition);
        const int before = sections;
        dialogs->ExpectMessage(c.message);
        form->Redraw();
        EXPECT_TRUE(dialogs->Done()) << c.message;
        EXPECT_EQ(Targeting::TargetingRayCount, 100) << c.rays;
        EXPECT_EQ(form->CurrentVCIndex(), 1);
        EXPECT_EQ(sections, before);
        EXPECT_EQ(DrawnRays(*form->chYZ).size(), 100u);
        EXPECT_FALSE(Global::BulkUpdate);
    }
}

// A disk reaching beyond the aperture: the first ray that lands outside ends the
// drawing with the warning; the rays before it stay.
TEST_F(TargetingTest, RaysOutsideTheApertureShowTheWarning)
{
    Open(Cavity({{0.4L, 0, 0.3L, 0}}));
    const std::vector<TSegment> rays = DrawnRays(*form->chYZ);
    EXPECT_LT(rays.size(), 1000u);
    EXPECT_TRUE(form->WarningShown());
    EXPECT_EQ(form->spnv->Caption(), "1 viewing condition");

    // The warning's red caption blinks: shown in red, then gone while the blink is on.
    EXPECT_EQ(form->spWarning->Caption(), Targeting::WarningText);
    EXPECT_TRUE(form->spWarning->Blinking());
    const QRect bar = WindowCheck::RectInWindow(form->sbWarning);
    const auto redPixels = [&bar](const QImage &image) {
        int n = 0;
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            for (int x = bar.left(); x <= bar.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    form->spWarning->SetBlinkState(false);
    const QImage shown = form->RenderImage();
    EXPECT_TRUE(shown.save(QString::fromStdString(ScratchFiles::Kept("screenshots/targeting-warning.png"))));
    EXPECT_GT(redPixels(shown), 30) << "the caption in red";
    form->spWarning->SetBlinkState(true);
    EXPECT_EQ(redPixels(form->RenderImage()), 0) << "and gone while the blink is on";
}

TEST_F(TargetingTest, ConditionTextsOfTheThreeKinds)
{
    struct Case {
        int kind;
        std::array<long double, 4> p;
        const char *text;
    };
    const Case cases[] = {
        {0, {0.1L, -0.2L, 0.25L, 0}, "XB = 0.1000, YB = -0.2000, RB = 0.2500"},
        {1, {0, 0.5L, 6, 10}, "XF = 0.0000, YF = 0.5000, ZF = 6.0000, Beta = 10.0000\xC2\xB0"},
        {2, {0.1L, 0, 5, 0.123456L}, "XD = 0.1000, YD = 0.0000, HD = 5.0000, RD = 0.1235"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Targeting::ConditionText(Cavity({c.p}, c.kind), 1), c.text);
}

// (The picture of the window, drawn by the main window's own sections, is taken where the
// main window opens it.)
TEST_F(TargetingTest, CopyGraphCopiesTheChartOfTheActivePage)
{
    Open(Cavity({{0.1L, 0.1L, 0.3L, 0}}));
    form->pc->SetActivePageIndex(1);
    form->btnCopyGraph->Click();
    EXPECT_EQ(dialogs->clipboardImage.width(), form->chXZ->Width());
    EXPECT_EQ(dialogs->clipboardImage.height(), form->chXZ->Height());
}

} // namespace

namespace {

// A message box that, while it is up, lets the charts paint, as the event loop of a real one
// does when it uncovers them.
class TPaintingDialogs : public TScriptedDialogs {
public:
    explicit TPaintingDialogs(std::vector<TChart *> Charts) : charts_(std::move(Charts)) {}
    TModalResult MessageBox(const std::string &Text, const std::string &Caption, TMsgButtons Buttons,
                            TMsgDlgType Type) override
    {
        for (TChart *c : charts_)
            c->Host()->repaint();
        ++shown;
        return TScriptedDialogs::MessageBox(Text, Caption, Buttons, Type);
    }
    int shown = 0;

private:
    std::vector<TChart *> charts_;
};

// Counts the paints of a widget after a moment chosen by the test.
class TPaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// The charts painted while the message about a refused entry is up draw no rays (the redraw
// is still running); once the message is gone they are painted again, with their rays.
TEST_F(TargetingTest, ChartsArePaintedAgainAfterTheMessageOfARefusedEntry)
{
    Open(Cavity({{0, 0, 0.2L, 0}, {0.1L, 0.1L, 0.3L, 0}}));
    ASSERT_TRUE(UserInput::ShowActive(*form));
    QApplication::processEvents();
    dialogs.reset();
    auto painting = std::make_unique<TPaintingDialogs>(std::vector<TChart *>{form->chYZ});
    TPaintCounter yz;
    form->chYZ->Host()->installEventFilter(&yz);

    painting->ExpectMessage("Number of Rays Traced must be from 1 to 1,000,000");
    UserInput::Click(*form->edNR);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("0");
    UserInput::Key(Qt::Key_Return); // the number typed is told when Enter ends it
    ASSERT_EQ(painting->shown, 1);
    EXPECT_TRUE(painting->Done());
    const int during = yz.paints;
    EXPECT_GE(during, 1) << "painted while the message was up";
    QApplication::processEvents();
    EXPECT_GT(yz.paints, during) << "painted again after the message";
    EXPECT_EQ(Targeting::TargetingRayCount, 1000) << "with the rays it drew before";
    form->chYZ->Host()->removeEventFilter(&yz);
    painting.reset();
}

// A number of rays is typed in peace: what is not one yet waits while the user types (every
// key reaches the box), and is told once, as Enter ends it or the box is left; the user then
// mends it without another word, and the mended number is drawn.
TEST_F(TargetingTest, ARefusedNumberOfRaysIsToldOnceAndTypedInPeace)
{
    Open(Cavity({{0, 0, 0.2L, 0}, {0.1L, 0.1L, 0.3L, 0}}));
    ASSERT_TRUE(UserInput::ShowActive(*form));
    const struct {
        const char *typed, *message;
        bool byEnter;
    } cases[] = {
        {"abc", "Invalid value for Number of Rays Traced", true},
        {"0", "Number of Rays Traced must be from 1 to 1,000,000", false},
        {"", "Invalid value for Number of Rays Traced", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t before = dialogs->Log().size();
        UserInput::Click(*form->edNR);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        if (*c.typed)
            UserInput::Type(c.typed);
        else
            UserInput::Key(Qt::Key_Delete);
        EXPECT_EQ(dialogs->Log().size(), before) << "nothing told while typing";
        EXPECT_EQ(form->edNR->Text(), c.typed) << "every key reached the box";
        dialogs->ExpectMessage(c.message);
        if (c.byEnter)
            UserInput::Key(Qt::Key_Return);
        else
            UserInput::Click(*form->ediVC);
        EXPECT_TRUE(dialogs->Done());
        EXPECT_EQ(dialogs->Log().size(), before + 1) << "told once";
        EXPECT_EQ(Targeting::TargetingRayCount, 1000) << "the rays drawn before stay";
        // Back into the box to mend it: no word until the mended number is drawn.
        UserInput::Click(*form->edNR);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type("50");
        EXPECT_EQ(dialogs->Log().size(), before + 1);
        EXPECT_EQ(Targeting::TargetingRayCount, 50);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type("1000");
        UserInput::Click(*form->ediVC);
        EXPECT_EQ(dialogs->Log().size(), before + 1);
        EXPECT_EQ(Targeting::TargetingRayCount, 1000);
    }
}
