// Series and page events reaching the chart's listeners, and printing the pages of a
// paged chart.
#include "chart/engine/TeEngine.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Drives a TCustomAxisPanel directly and checks what it passes on: events to listeners, jobs to
// the printer, axis settings to another panel and clip calls to a canvas. Doubles such as
// Recorder, FakePrinter and TRecordingCanvas note the calls in order, and the tests compare that
// sequence after acting on the chart. The printer is reached through the global TeeProcs::Printer,
// so a FakePrinter has to exist before PrintPages is called. ClippedChart records a whole drawing
// and cuts out the calls around the point squares.
struct Recorder : ITeeEventListener {
    std::vector<std::pair<int, TChartSeries *>> series; // kind, series
    int pageChanges = 0;
    void TeeEvent(TTeeEvent &e) override
    {
        if (auto *s = dynamic_cast<TTeeSeriesEvent *>(&e))
            series.emplace_back(s->Event, s->Series);
        else if (dynamic_cast<TChartChangePage *>(&e))
            ++pageChanges;
    }
};

TEST(AxisPanelEvents, SeriesEventsReachTheListenersWithKindAndSeries)
{
    TCustomAxisPanel chart(nullptr);
    Recorder rec;
    chart.Listeners.push_back(&rec);
    auto *a = chart.AddSeriesOfClass<TChartSeries>();
    auto *b = chart.AddSeriesOfClass<TChartSeries>();
    a->SetTitle("first");
    b->SetActive(false);
    a->SetSeriesColor(TColor(0x123456));
    chart.ExchangeSeries(a, b);
    chart.RemoveSeries(a);
    // joining the chart gives each series its automatic colour first
    const std::vector<std::pair<int, TChartSeries *>> expected = {
        {3, a}, {0, a}, {3, b}, {0, b}, {2, a}, {5, b}, {3, a}, {4, nullptr}, {1, a},
    };
    // ExchangeSeries arrives as one event of kind 4 with a null Series, so a listener has to
    // accept that pointer being null. Kind 3 comes both from joining the chart and from
    // SetSeriesColor, which is why a has it twice.
    EXPECT_EQ(rec.series, expected);
    // rec is declared after chart and so destroyed before it; emptying the list keeps the chart
    // from holding a pointer to a dead listener while it is itself destroyed.
    chart.Listeners.clear();
    // RemoveSeries takes a out of the chart without freeing it, so the test deletes it; b is still
    // in the chart.
    delete a;
}

TEST(AxisPanelEvents, PageChangesAreBroadcast)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeriesOfClass<TChartSeries>();
    for (int i = 0; i < 5; ++i)
        s->AddPointXY(i, i * i);
    Recorder rec;
    chart.Listeners.push_back(&rec);
    chart.Pages().SetMaxPointsPerPage(2);
    // Five points at two a page make pages of 2, 2 and 1.
    EXPECT_EQ(chart.Pages().PageCount(), 3);
    // Changing the page size counts as a page change by itself, although SetCurrent has not been
    // called yet.
    EXPECT_EQ(rec.pageChanges, 1);
    chart.Pages().SetCurrent(3);
    chart.Pages().SetCurrent(3); // no change, no event
    EXPECT_EQ(rec.pageChanges, 2);
    chart.Pages().SetCurrent(9); // clamped to the last page, already current
    EXPECT_EQ(rec.pageChanges, 2);
    chart.Listeners.clear();
}

// A printer double that records the job and draws onto a recording canvas.
struct FakePrinter {
    TRecordingCanvas canvas;
    std::vector<std::string> calls;
    // True from BeginDoc to EndDoc or Abort; the canvas is handed out in between and is null
    // otherwise.
    bool printing = false;
    FakePrinter()
    {
        // The hooks are global and capture this, so the object must stay where it was built until
        // its destructor has reset them.
        auto &p = TeeProcs::Printer;
        p.PageInfo = [](int &w, int &h, double &a) {
            w = 1000;
            h = 800;
            a = 1;
            return true;
        };
        p.Canvas = [this] { return printing ? &canvas : nullptr; };
        p.BeginDoc = [this](const std::string &t) {
            calls.push_back("begin " + t);
            printing = true;
        };
        p.NewPage = [this] { calls.push_back("page"); };
        p.EndDoc = [this] {
            calls.push_back("end");
            printing = false;
        };
        p.Abort = [this] {
            calls.push_back("abort");
            printing = false;
        };
        p.Printing = [this] { return printing; };
    }
    // Puts default access back; the hooks left behind would otherwise call into a destroyed
    // object, and the test that expects no printer would find one.
    ~FakePrinter() { TeeProcs::Printer = TeeProcs::TPrinterAccess{}; }
};

// Seven points at two a page give pages of 2, 2, 2 and 1. The chart starts on page 2, neither the
// first nor the last, so a restored page can be told from one where printing merely stopped.
struct PagedChart {
    TCustomAxisPanel chart{nullptr};
    std::vector<int> printedPages;
    PagedChart()
    {
        chart.SetName("Chart7");
        chart.SetBounds(0, 0, 300, 200);
        auto *s = chart.AddSeriesOfClass<TChartSeries>();
        for (int i = 0; i < 7; ++i)
            s->AddPointXY(i, 1);
        chart.Pages().SetMaxPointsPerPage(2); // pages 1..4
        chart.Pages().SetCurrent(2);
        chart.OnBeforePrint = [this](TCustomTeePanel *, TCanvas *, const TRect &) {
            printedPages.push_back(chart.Pages().Current());
        };
    }
};

TEST(AxisPanelPrinting, PrintsEachPageOnItsOwnSheetAndRestoresTheCurrentPage)
{
    struct Case {
        int from, to;
        std::vector<int> pages;
    };
    // A 0 as from stands for the first page and as to for the last: {3, 0} on four pages prints 3
    // and 4.
    const Case cases[] = {
        {0, 0, {1, 2, 3, 4}}, {2, 3, {2, 3}}, {3, 0, {3, 4}}, {4, 4, {4}},
    };
    for (const auto &c : cases) {
        FakePrinter printer;
        PagedChart p;
        p.chart.PrintPages(c.from, c.to);
        EXPECT_EQ(p.printedPages, c.pages) << c.from << ".." << c.to;
        std::vector<std::string> calls{"begin Chart7"};
        // BeginDoc already supplies the first sheet, so n pages need n - 1 NewPage calls: begin,
        // page, page, page, end for four.
        for (std::size_t i = 1; i < c.pages.size(); ++i)
            calls.push_back("page");
        calls.push_back("end");
        EXPECT_EQ(printer.calls, calls);
        EXPECT_EQ(p.chart.Pages().Current(), 2);
    }
}

TEST(AxisPanelPrinting, AFailureAbortsTheJobRestoresThePageAndPassesOn)
{
    FakePrinter printer;
    PagedChart p;
    p.chart.OnBeforePrint = [&](TCustomTeePanel *, TCanvas *, const TRect &) {
        if (p.chart.Pages().Current() == 3)
            throw SysUtils::Exception("paper jam");
    };
    EXPECT_THROW(p.chart.PrintPages(0, 0), SysUtils::Exception);
    // The second NewPage is already made when page 3 throws, so a sheet is started before
    // OnBeforePrint runs. Abort stands in the place of EndDoc.
    EXPECT_EQ(printer.calls, (std::vector<std::string>{"begin Chart7", "page", "page", "abort"}));
    EXPECT_EQ(p.chart.Pages().Current(), 2);
    EXPECT_FALSE(p.chart.Printing);
}

TEST(AxisPanelPrinting, WithoutAPrinterNothingIsPrinted)
{
    PagedChart p;
    EXPECT_THROW(p.chart.PrintPages(), SysUtils::Exception);
    EXPECT_EQ(p.chart.Pages().Current(), 2);
}

TEST(AxisPanelPrinting, APdfFileGetsOnePagePerChartPage)
{
    const std::string file = ::testing::TempDir() + "velmora_pages.pdf";
    {
        PagedChart p;
        // Declared after p in an inner block, so the printer is destroyed before the chart and
        // both are gone before the file is read.
        TeeProcs::TChartPrinter printer(file);
        printer.Install();
        p.chart.PrintPages(2, 4);
    }
    std::ifstream in(file, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // [^s] leaves out /Type /Pages, the page tree node of a PDF, which would otherwise be counted
    // with the pages.
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 3);
}

} // namespace

namespace {

TEST(AxisPanelCopy, CustomAxesAreCopiedWithTheirSettingsAndMasters)
{
    TCustomAxisPanel source(nullptr), dest(nullptr);
    TChartAxis *a = source.CustomAxes().AddAxis();
    a->SetHorizontal(false);
    a->SetOtherSide(true);
    a->SetStartPosition(10);
    a->SetEndPosition(60);
    a->SetZPosition(40);
    a->Title.SetCaption("Temperature");
    a->SetAutomatic(false);
    a->SetMaximum(500);
    // One master is a standard axis and the other a custom one; a copy that kept the pointers
    // would tie dest to axes of source.
    a->MasterAxis = source.LeftAxis();
    TChartAxis *b = source.CustomAxes().AddAxis();
    b->SetLabelsAngle(90);
    b->MasterAxis = a;
    dest.CustomAxes().AddAxis(); // replaced by the copies
    dest.CopyFrom(&source);
    ASSERT_EQ(dest.CustomAxes().Count(), 2);
    // The two copies plus the six axes the panel has besides them; the axis added to dest above is
    // gone.
    EXPECT_EQ(dest.Axes().Count(), 8);
    TChartAxis *ca = dest.CustomAxes().AxisAt(0), *cb = dest.CustomAxes().AxisAt(1);
    EXPECT_FALSE(ca->Horizontal());
    EXPECT_TRUE(ca->OtherSide());
    EXPECT_EQ(ca->StartPosition(), 10);
    EXPECT_EQ(ca->EndPosition(), 60);
    EXPECT_EQ(ca->ZPosition(), 40);
    EXPECT_EQ(ca->Title.Caption(), "Temperature");
    EXPECT_EQ(ca->Maximum(), 500);
    EXPECT_EQ(ca->ParentChart(), &dest);
    EXPECT_EQ(ca->MasterAxis, dest.LeftAxis());
    EXPECT_EQ(cb->MasterAxis, ca);
    EXPECT_EQ(cb->LabelsAngle(), 90);
}

} // namespace

namespace {

// Turning the view past a quarter turn shows the chart rectangle from behind.
TEST(AxisPanelView, BackFacingFollowsTheRotation)
{
    struct Case {
        int rotation;
        bool behind;
    };
    for (const Case c : {Case{0, false}, Case{30, false}, Case{150, true}, Case{180, true}, Case{330, false}}) {
        TCustomAxisPanel chart(nullptr);
        TBitmap bitmap(200, 200);
        TView3DOptions &options = *chart.View3DOptions();
        options.SetOrthogonal(false);
        options.SetPerspective(0);
        options.SetElevation(0);
        options.SetRotation(c.rotation);
        // No drawing is done here, so the rectangle and the projection are set by hand before
        // IsBackFacing is asked.
        chart.ChartRect = TRect(40, 40, 160, 160);
        auto &canvas = dynamic_cast<TTeeCanvas3D &>(chart.Canvas());
        canvas.PrepareWindow(&bitmap.Canvas(), &options, clWhite, true, TRect(0, 0, 200, 200));
        canvas.SetProjection(20, {}, TRect(0, 0, 200, 200));
        EXPECT_EQ(chart.IsBackFacing(0), c.behind) << c.rotation;
        EXPECT_EQ(chart.IsBackFacing(20), c.behind) << c.rotation;
    }
    // a flat chart is always seen from the front
    TCustomAxisPanel flat(nullptr);
    flat.ChartRect = TRect(0, 0, 100, 100);
    EXPECT_FALSE(flat.IsBackFacing(0));
}

} // namespace

namespace {

// Draws a small square at every point.
class SquareSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    bool fail = false;
    void DrawPoint(int i) override
    {
        if (fail)
            throw std::runtime_error("broken point");
        // Two pixels to each side make a rectangle 4 wide, the width by which AroundPoints tells
        // these squares from other rectangles.
        const int x = PointPixelX(i), y = PointPixelY(i);
        ParentChart()->Canvas().Rectangle(x - 2, y - 2, x + 2, y + 2);
    }
};

struct ClippedChart {
    TRecordingCanvas canvas;
    TCustomAxisPanel chart{nullptr};
    std::vector<SquareSeries *> series;
    explicit ClippedChart(int count, bool view3D)
    {
        chart.SetView3D(view3D);
        chart.SetBufferedDisplay(false);
        chart.Canvas().AttachCanvas(&canvas);
        for (int k = 0; k < count; ++k) {
            auto *s = new SquareSeries(nullptr);
            chart.AddSeries(s);
            s->SetZOrder(0); // one shared depth row
            s->AddPointXY(0, k);
            s->AddPointXY(1, k + 1);
            series.push_back(s);
        }
    }
    void Draw()
    {
        chart.SetBounds(0, 0, 300, 200);
        chart.DrawUnbuffered(&canvas, TRect(0, 0, 300, 200));
    }
    // calls from the first to the last point square
    std::vector<std::string> AroundPoints() const
    {
        const auto calls = canvas.Calls();
        // Chosen so that first > last holds when no square is found among the recorded calls.
        std::size_t first = calls.size(), last = 0;
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (canvas.Records()[i].Op == "Rectangle" && canvas.Records()[i].Args[2] - canvas.Records()[i].Args[0] == 4) {
                first = std::min(first, i);
                last = i;
            }
        if (first > last)
            return {};
        // Takes one call more at each end: squares at 5 to 8 give calls 4 to 9. Both ends are held
        // within the list.
        return {calls.begin() + static_cast<long>(first > 0 ? first - 1 : 0),
                calls.begin() + static_cast<long>(std::min(calls.size(), last + 2))};
    }
};

TEST(SeriesClipping, PointsDrawInsideTheChartRectangleClip)
{
    for (bool shared : {false, true}) {
        // The flat case has one series, the 3D case two in the same depth row; in both the clip
        // must stand right before the first square and be dropped right after the last.
        ClippedChart c(shared ? 2 : 1, shared);
        c.Draw();
        const auto around = c.AroundPoints();
        ASSERT_GE(around.size(), 3u) << shared;
        const TRect &r = c.chart.ChartRect;
        if (shared) {
            EXPECT_EQ(around.front().rfind("ExtSelectClipRgn(", 0), 0u) << around.front();
        } else {
            // the chart rectangle a pixel higher at both ends, of which a flat clip
            // cube keeps the inside of its left, top and bottom edges
            EXPECT_EQ(around.front(), "ExtSelectClipRgn(" + std::to_string(r.Left + 1) + "," + std::to_string(r.Top) +
                                          "," + std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ",1)");
        }
        EXPECT_EQ(around.back(), "SelectClipRgn()") << shared;
        EXPECT_EQ(dynamic_cast<TTeeCanvas3D &>(c.chart.Canvas()).ClipDepth(), 0);
    }
}

TEST(SeriesClipping, NoClipWhenPointsMayLeaveTheRectangle)
{
    ClippedChart c(1, false);
    c.chart.SetClipPoints(false);
    c.Draw();
    for (const auto &call : c.AroundPoints())
        EXPECT_EQ(call.find("Clip"), std::string::npos) << call;
}

TEST(SeriesClipping, AFailingPointLeavesNoClipBehind)
{
    for (bool shared : {false, true}) {
        ClippedChart c(shared ? 2 : 1, shared);
        for (auto *s : c.series)
            s->fail = true;
        std::string error;
        try {
            c.Draw();
        } catch (const std::exception &e) {
            error = e.what();
        }
        // The exception has to pass through the drawing unchanged, and the clip set before the
        // points has to be undone on the way out.
        EXPECT_EQ(error, "broken point") << shared;
        EXPECT_EQ(dynamic_cast<TTeeCanvas3D &>(c.chart.Canvas()).ClipDepth(), 0) << shared;
    }
}

} // namespace
