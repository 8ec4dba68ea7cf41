// The calendar: the cells of a known month at pixels computed from the axes, the days
// of the neighbouring months, clicks on days, the title menu and the month buttons,
// the change event, its picture, registration and streams.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeCanvas.h"
#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/series/TeeCalendar.h"
#include "chart/series/TeeCalendarEditor.h"
#include "chart/series/tests/SeriesPageChecks.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

using SysUtils::TDateTime;

namespace {

struct CalendarChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    TCalendarSeries *cal = nullptr;
    CalendarChart()
    {
        TeeStore::RegisterChartClasses();
        TeeCalendar::Register();
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetView3D(false);
        chart.Legend()->SetVisible(false);
        chart.SetBounds(0, 0, 420, 320);
        cal = chart.AddSeriesOfClass<TCalendarSeries>();
        cal->FirstDayOfWeek = 0;
        // February 2026 begins on a Sunday
        cal->SetDate(SysUtils::EncodeDate(2026, 2, 15));
    }
    void Record()
    {
        chart.SetBufferedDisplay(false);
        canvas.Clear();
        chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
        chart.Canvas().AttachCanvas(&canvas);
    }
    // Pixel of a column or row boundary, from the axes alone.
    int ColumnX(double c) const
    {
        const TChartAxis *a = chart.BottomAxis();
        return int(std::lrint(a->IAxisSize() * c / 7)) + a->IStartPos();
    }
    int RowY(double r, int rows = 8) const
    {
        const TChartAxis *a = chart.LeftAxis();
        return int(std::lrint(a->IAxisSize() * r / rows)) + a->IStartPos();
    }
    // Texts written, by text, with their position; the last one wins.
    std::multimap<std::string, TPoint> Texts() const
    {
        std::multimap<std::string, TPoint> t;
        for (const auto &r : canvas.Records())
            if (r.Op == "TextOut" && r.Args.size() >= 2)
                t.emplace(r.Text, TPoint(r.Args[0], r.Args[1]));
        return t;
    }
    TPoint CellCentre(int c, int r) const { return TPoint((ColumnX(c - 1) + ColumnX(c)) / 2, (RowY(r - 1) + RowY(r)) / 2); }
};

bool WrittenAt(const std::multimap<std::string, TPoint> &t, const std::string &text, int x)
{
    auto [a, b] = t.equal_range(text);
    for (auto i = a; i != b; ++i)
        if (i->second.X == x)
            return true;
    return false;
}

} // namespace

TEST(Calendar, AKnownMonthPutsItsDaysInTheirCells)
{
    CalendarChart c;
    c.Record();
    EXPECT_EQ(c.cal->Rows(), 8);
    EXPECT_EQ(c.cal->FirstDayColumn(), 7);
    EXPECT_EQ(c.cal->FirstWeekRow(), 3);
    const auto t = c.Texts();
    // the title and the weekday names
    ASSERT_EQ(t.count("February, 2026"), 1u);
    EXPECT_EQ(t.find("February, 2026")->second.X, c.ColumnX(3.5));
    EXPECT_TRUE(WrittenAt(t, "Mon", c.ColumnX(0.5)));
    EXPECT_TRUE(WrittenAt(t, "Sun", c.ColumnX(6.5)));
    // day 1 on the Sunday column, the six days before from January
    EXPECT_TRUE(WrittenAt(t, "1", c.ColumnX(6.5)));
    for (int col = 1; col <= 6; ++col)
        EXPECT_TRUE(WrittenAt(t, std::to_string(25 + col), c.ColumnX(col - 0.5))) << col;
    // the 15th on the Sunday of the third week row, the 28th on the Saturday of row 7
    const auto fifteenth = t.find("15");
    ASSERT_NE(fifteenth, t.end());
    EXPECT_EQ(fifteenth->second.X, c.ColumnX(6.5));
    c.chart.Canvas().AssignFont(*c.cal->Today()->Font());
    EXPECT_EQ(fifteenth->second.Y, c.RowY(4.5) - c.chart.Canvas().TextHeight("W") / 2);
    EXPECT_TRUE(WrittenAt(t, "28", c.ColumnX(5.5)));
    // the cells of a day lie one pixel inside the grid lines
    EXPECT_EQ(c.cal->CellRect(7, 5), TRect(c.ColumnX(6) + 1, c.RowY(4) + 1, c.ColumnX(7) - 1, c.RowY(5) - 1));
    EXPECT_EQ(c.cal->Today()->ShapeBounds.Left, c.ColumnX(6) + 1);
    EXPECT_EQ(c.cal->Today()->ShapeBounds.Top, c.RowY(4) + 1);
}

TEST(Calendar, TodayIsFilledWithItsPaletteColour)
{
    CalendarChart c;
    TBitmap b(c.chart.Width(), c.chart.Height());
    ChartSample::Render(c.chart, b);
    EXPECT_EQ(c.cal->Today()->Color(), c.chart.PaletteColor(3));
    // a corner of the 15th's cell, away from its number
    EXPECT_EQ(b.Canvas().Pixels(c.ColumnX(6) + 3, c.RowY(4) + 3), c.chart.PaletteColor(3));
    // an ordinary day is transparent: the chart's back shows
    EXPECT_NE(b.Canvas().Pixels(c.ColumnX(1) + 3, c.RowY(4) + 3), c.chart.PaletteColor(3));
}

TEST(Calendar, ClickingADayOfTheNextMonthMovesIntoIt)
{
    CalendarChart c;
    c.Record();
    // row 7 column 7 holds 1 March
    const TPoint p = c.CellCentre(7, 7);
    c.cal->Click(p.X, p.Y);
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(2026, 3, 1));
    c.Record();
    EXPECT_EQ(c.Texts().count("March, 2026"), 1u);
    // a click on a January day goes back two months
    const TPoint q = c.CellCentre(1, 3);
    c.cal->Click(q.X, q.Y);
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(2026, 2, 23));
}

TEST(Calendar, WithoutTrailingDaysTheEmptyCellsKeepTheDate)
{
    CalendarChart c;
    c.cal->Trailing()->SetVisible(false);
    c.Record();
    const TDateTime before = c.cal->Date();
    for (const TPoint p : {c.CellCentre(2, 3), c.CellCentre(7, 7), c.CellCentre(3, 8)})
        c.cal->Click(p.X, p.Y);
    EXPECT_EQ(c.cal->Date(), before);
    const TPoint day = c.CellCentre(2, 4);
    c.cal->Click(day.X, day.Y);
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(2026, 2, 3));
}

TEST(Calendar, ATitleMenuChoiceKeepsTheDayWithinTheMonth)
{
    CalendarChart c;
    c.cal->SetDate(SysUtils::EncodeDate(2024, 3, 31));
    c.Record();
    const TRect title = c.cal->Months()->ShapeBounds;
    c.cal->Click((title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2);
    ASSERT_NE(c.cal->MonthsMenu(), nullptr);
    TMenuItem *items = c.cal->MonthsMenu()->Items();
    ASSERT_EQ(items->Count(), 12);
    EXPECT_EQ(items->Items(1)->Caption, "February");
    items->Items(1)->Click();
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(2024, 2, 29));
}

TEST(Calendar, TheButtonsStepAMonthClampingTheDay)
{
    CalendarChart c;
    c.cal->SetDate(SysUtils::EncodeDate(2025, 12, 31));
    ASSERT_NE(c.cal->NextButton(), nullptr);
    ASSERT_NE(c.cal->PreviousButton(), nullptr);
    EXPECT_EQ(c.cal->PreviousButton()->Left(), 6);
    EXPECT_EQ(c.cal->NextButton()->Left(), 30);
    c.cal->NextButton()->Click();
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(2026, 1, 31));
    c.cal->NextButton()->Click();
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(2026, 2, 28));
    c.cal->PreviousButton()->Click();
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(2026, 1, 28));
    c.cal->SetActive(false);
    EXPECT_FALSE(c.cal->NextButton()->Visible());
    c.cal->SetActive(true);
    c.cal->SetNextButtonVisible(false);
    EXPECT_FALSE(c.cal->NextButton()->Visible());
    EXPECT_TRUE(c.cal->PreviousButton()->Visible());
}

TEST(Calendar, OnChangeMayReplaceTheNewDateAndSameDateIsQuiet)
{
    CalendarChart c;
    int calls = 0;
    c.cal->OnChange = [&](TCalendarSeries *, TDateTime &v) {
        ++calls;
        v = SysUtils::EncodeDate(2030, 1, 1);
    };
    c.cal->SetDate(SysUtils::EncodeDate(2026, 5, 5));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(2030, 1, 1));
    c.cal->SetDate(SysUtils::EncodeDate(2030, 1, 1));
    EXPECT_EQ(calls, 1);
}

TEST(Calendar, WithoutHeaderRowsTheWeeksShareTheHeight)
{
    CalendarChart c;
    c.cal->WeekDays()->SetVisible(false);
    c.cal->Months()->SetVisible(false);
    c.Record();
    EXPECT_EQ(c.cal->Rows(), 6);
    EXPECT_EQ(c.cal->FirstWeekRow(), 1);
    const int size = c.chart.LeftAxis()->IAxisSize();
    for (int r = 1; r <= 6; ++r)
        EXPECT_NEAR(c.cal->RowPixel(r) - c.cal->RowPixel(r - 1), size / 6.0, 1) << r;
    const auto t = c.Texts();
    EXPECT_EQ(t.count("February, 2026"), 0u);
    EXPECT_EQ(t.count("Mon"), 0u);
    EXPECT_TRUE(WrittenAt(t, "1", c.ColumnX(6.5)));
}

TEST(Calendar, ASundayFirstWeekMovesTheColumns)
{
    CalendarChart c;
    c.cal->FirstDayOfWeek = 6;
    c.Record();
    EXPECT_EQ(c.cal->FirstDayColumn(), 1);
    const auto t = c.Texts();
    EXPECT_TRUE(WrittenAt(t, "Sun", c.ColumnX(0.5)));
    EXPECT_TRUE(WrittenAt(t, "Sat", c.ColumnX(6.5)));
}

// Dates outside years 1 to 9999 have no month to show: they are refused, and stepping or
// clicking past the last month stays in it instead of failing.
TEST(Calendar, DatesStayWithinTheYearsThatHaveMonths)
{
    CalendarChart c;
    const TDateTime before = c.cal->Date();
    for (double bad : {1e300, -1e9, std::nan("")})
        c.cal->SetDate(bad);
    EXPECT_EQ(c.cal->Date(), before);
    c.cal->SetDate(SysUtils::EncodeDate(9999, 12, 15));
    c.cal->NextMonth();
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(9999, 12, 15));
    c.Record();
    // December 9999 starts on a Wednesday: the next month's days fill rows 7 and 8
    const TPoint p = c.CellCentre(7, 8);
    c.cal->Click(p.X, p.Y);
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(9999, 12, 15));
    c.cal->SetDate(SysUtils::EncodeDate(1, 1, 10));
    c.cal->PreviousMonth();
    EXPECT_EQ(c.cal->Date(), SysUtils::EncodeDate(1, 1, 10));
}

TEST(Calendar, RegisteredAndWrittenBackUnchanged)
{
    TeeStore::RegisterChartClasses();
    TeeCalendar::Register();
    kindchecks::ExpectRegistered({"TCalendarSeries", "Calendar", "Other", "TCalendarSeriesEditor", 1});
    TChart chart(nullptr);
    auto *s = static_cast<TCalendarSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TCalendarSeries>()));
    s->SetDate(SysUtils::EncodeDate(2019, 7, 4));
    s->WeekDays()->SetUpperCase(true);
    s->Months()->SetFormat("mmm yyyy");
    s->Trailing()->SetVisible(false);
    s->Sunday()->Font()->SetSize(13);
    for (bool asText : {false, true}) {
        const std::string written = kindchecks::Written(chart, asText);
        TChart loaded(nullptr);
        kindchecks::Read(written, loaded);
        ASSERT_EQ(loaded.SeriesCount(), 1);
        auto *l = dynamic_cast<TCalendarSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Date(), SysUtils::EncodeDate(2019, 7, 4));
        EXPECT_TRUE(l->WeekDays()->UpperCase());
        EXPECT_EQ(l->Months()->Format(), "mmm yyyy");
        EXPECT_FALSE(l->Trailing()->Visible());
        EXPECT_EQ(l->Sunday()->Font()->Size(), 13);
        EXPECT_EQ(kindchecks::Written(loaded, asText), written) << (asText ? "text" : "binary");
    }
}

TEST(Calendar, GalleryPreviewShowsTheMonth)
{
    TeeStore::RegisterChartClasses();
    TeeCalendar::Register();
    kindchecks::ExpectPreviewShowsSeries("TCalendarSeries", "Other");
}

// ---- editor

namespace {
struct CalendarEditor : kindchecks::KindEditorFixture {
    CalendarEditor() : KindEditorFixture(420, 320) { TeeCalendar::Register(); }
};
} // namespace

TEST_F(CalendarEditor, ChecksShowRowsDaysAndButtonsAndTabsEditTheCells)
{
    using namespace EditorTestKit;
    auto *s = chart.AddSeriesOfClass<TCalendarSeries>();
    s->Trailing()->SetVisible(false);
    auto *e = Open<TCalendarSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), s);
    EXPECT_FALSE(e->Control<TCheckBox>("CBTrailing")->Checked());
    EXPECT_TRUE(e->Control<TCheckBox>("CBWeekDays")->Checked());
    EXPECT_EQ(e->Control<TButtonPen>("BLines")->Pen(), &s->Pen);
    EXPECT_FALSE(s->Trailing()->Visible());
    const auto tick = [&](const char *name) {
        TControl *box = e->Control(name);
        ClickAt(box, 6, box->Height() / 2);
    };
    tick("CBTrailing");
    EXPECT_TRUE(s->Trailing()->Visible());
    tick("CBWeekUpper");
    EXPECT_TRUE(s->WeekDays()->UpperCase());
    tick("CBMonths");
    EXPECT_FALSE(s->Months()->Visible());
    tick("CBNext");
    EXPECT_FALSE(s->NextButtonVisible());
    // a cell's tab gets the shape pages bound to that cell when first shown
    auto *pages = e->Control<TPageControl>("PageControl1");
    EXPECT_EQ(e->CellEditor("TabSunday"), nullptr);
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->Pages(i)->Caption() == "Sunday") {
            pages->SetActivePage(pages->Pages(i));
            if (pages->OnChange)
                pages->OnChange(pages);
        }
    ASSERT_NE(e->CellEditor("TabSunday"), nullptr);
    EXPECT_EQ(e->CellEditor("TabSunday")->Shape(), s->Sunday());
}

namespace {

// A calendar carrying many points with their marks shown, each mark naming its point.
struct MarkedCalendar : CalendarChart {
    explicit MarkedCalendar(int Points)
    {
        for (int i = 0; i < Points; ++i)
            cal->AddValue((i * 37) % 101, "p" + std::to_string(i));
        cal->Marks.SetVisible(true);
    }
    TBitmap Picture()
    {
        TBitmap b(chart.Width(), chart.Height());
        ChartSample::Render(chart, b);
        return b;
    }
};

struct CoveredMarksCase {
    const char *name;
    void (*style)(TSeriesMarks &);
    bool somePassedOver; // whether marks in that style hide those beneath
};

class CalendarCoveredMarks : public ::testing::TestWithParam<CoveredMarksCase> {};

} // namespace

// Marks wholly painted over by later ones are left unpainted: the picture is, pixel for
// pixel, the one painting every mark gives, whatever the marks look like.
TEST_P(CalendarCoveredMarks, LeavingCoveredMarksUnpaintedKeepsEveryPixel)
{
    MarkedCalendar c(3000);
    GetParam().style(c.cal->Marks);
    c.cal->SkipsCoveredMarks = false;
    TBitmap all = c.Picture();
    c.Record();
    std::set<std::string> everyText;
    for (const auto &r : c.canvas.Records())
        if (r.Op == "TextOut")
            everyText.insert(r.Text);
    c.cal->SkipsCoveredMarks = true;
    TBitmap shown = c.Picture();
    int differing = 0;
    for (int y = 0; y < all.Height(); ++y)
        for (int x = 0; x < all.Width(); ++x)
            differing += all.Canvas().Pixels(x, y) != shown.Canvas().Pixels(x, y);
    EXPECT_EQ(differing, 0);
    // drawn again, with the texts measured once in the first drawing kept or not, the same
    TBitmap again = c.Picture();
    differing = 0;
    for (int y = 0; y < all.Height(); ++y)
        for (int x = 0; x < all.Width(); ++x)
            differing += all.Canvas().Pixels(x, y) != again.Canvas().Pixels(x, y);
    EXPECT_EQ(differing, 0);
    // the last mark is painted, and (in an opaque style) some earlier one is not
    c.Record();
    std::set<std::string> painted;
    for (const auto &r : c.canvas.Records())
        if (r.Op == "TextOut")
            painted.insert(r.Text);
    EXPECT_TRUE(painted.count("p2999"));
    EXPECT_TRUE(everyText.count("p0"));
    EXPECT_EQ(painted.size() < everyText.size(), GetParam().somePassedOver);
    // every mark keeps its place, painted or not
    for (int i = 1; i <= 3000; ++i)
        EXPECT_NE(c.cal->Marks.Positions.PositionAt(i), nullptr) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Styles, CalendarCoveredMarks,
    ::testing::Values(
        CoveredMarksCase{"Plain", [](TSeriesMarks &) {}, true},
        CoveredMarksCase{"Shadowed",
                         [](TSeriesMarks &m) {
                             m.Shadow()->SetVisible(true);
                             m.Shadow()->SetHorizSize(4);
                             m.Shadow()->SetVertSize(4);
                         },
                         true},
        CoveredMarksCase{"SharpShadow",
                         [](TSeriesMarks &m) {
                             m.Shadow()->SetSmooth(false);
                             m.Shadow()->SetBothSizes(3);
                         },
                         true},
        CoveredMarksCase{"ShadowUpAndLeft",
                         [](TSeriesMarks &m) {
                             m.Shadow()->SetHorizSize(-3);
                             m.Shadow()->SetVertSize(-2);
                         },
                         true},
        CoveredMarksCase{"WideShadowInRed",
                         [](TSeriesMarks &m) {
                             m.Shadow()->SetHorizSize(6);
                             m.Shadow()->SetVertSize(2);
                             m.Shadow()->SetColor(clRed);
                         },
                         true},
        CoveredMarksCase{"ItalicSerifWithAShadow",
                         [](TSeriesMarks &m) {
                             m.Font()->SetName("DejaVu Serif");
                             m.Font()->SetStyle(Graphics::TFontStyles(Graphics::fsItalic));
                             m.Font()->SetSize(11);
                             m.Font()->Shadow()->SetVisible(true);
                             m.Font()->Shadow()->SetBothSizes(1);
                         },
                         true},
        // the fill of a rounded box this low leaves no pixel surely painted
        CoveredMarksCase{"Rounded", [](TSeriesMarks &m) { m.SetShapeStyle(TeeProcs::fosRoundRectangle); }, false},
        CoveredMarksCase{"LongArrows",
                         [](TSeriesMarks &m) {
                             m.Callout()->Arrow()->SetVisible(true);
                             m.Callout()->SetLength(30);
                         },
                         true},
        CoveredMarksCase{"Transparent", [](TSeriesMarks &m) { m.SetTransparent(true); }, false},
        CoveredMarksCase{"HalfTransparent", [](TSeriesMarks &m) { m.SetTransparency(50); }, false},
        // a rough box from each character's own width: bold text, two lines
        CoveredMarksCase{"LabelAndValueOnTwoLines",
                         [](TSeriesMarks &m) {
                             m.SetStyle(TeEngine::smsLabelValue);
                             m.SetMultiLine(true);
                             m.Font()->SetStyle(Graphics::TFontStyles(Graphics::fsBold));
                         },
                         true},
        // every third mark in its own format: a bigger font with its shadow, a smaller one
        // with a wider shadow and no frame (the margins, a share of the font, differ too)
        CoveredMarksCase{"ItemsInTheirOwnFormats",
                         [](TSeriesMarks &m) {
                             for (int i = 1; i <= 3000; i += 3) {
                                 TMarksItem *item = m.ItemAt(i);
                                 item->Font()->SetSize(item->Font()->Size() + (i % 2 ? 3 : -2));
                                 item->Shadow()->SetVisible(true);
                                 if (i % 2 == 0) {
                                     item->Shadow()->SetHorizSize(5);
                                     item->Pen()->SetVisible(false);
                                 }
                             }
                         },
                         true}),
    [](const ::testing::TestParamInfo<CoveredMarksCase> &p) { return std::string(p.param.name); });

namespace {

// The pixels where two pictures of one size differ.
int DifferingPixels(TBitmap &A, TBitmap &B)
{
    int differing = 0;
    for (int y = 0; y < A.Height(); ++y)
        for (int x = 0; x < A.Width(); ++x)
            differing += A.Canvas().Pixels(x, y) != B.Canvas().Pixels(x, y);
    return differing;
}

} // namespace

// Pairs of marks, the later one lower and to the right by a few pixels each: its box paints
// over the earlier one's shadow below but not always the shadow at its side. A shadow is
// left unpainted only where later marks paint over all of it: every pixel stays the one
// painting every mark gives.
TEST(CoveredMarkShadows, AShadowShowingBesideLaterMarksIsPainted)
{
    TChart chart(nullptr);
    chart.SetView3D(false);
    chart.Legend()->SetVisible(false);
    chart.SetBounds(0, 0, 600, 400);
    auto *points = chart.AddSeriesOfClass<TPointSeries>();
    points->Pointer()->SetVisible(false);
    for (TChartAxis *a : {chart.BottomAxis(), chart.LeftAxis()}) {
        a->SetAutomatic(false);
        a->SetRange(0, 400);
    }
    for (int dx = 0; dx < 8; ++dx)
        for (int dy = 0; dy < 8; ++dy) {
            const double x = 20 + dx * 48, y = 380 - dy * 45;
            points->AddPointXY(x, y, "", clRed);
            points->AddPointXY(x + 1 + dx * 1.5, y - 4 - dy * 1.5, "", clRed);
        }
    points->Marks.SetVisible(true);
    points->Marks.SetStyle(TeEngine::smsXValue);
    const auto picture = [&] {
        TBitmap b(chart.Width(), chart.Height());
        ChartSample::Render(chart, b);
        return b;
    };
    TBitmap all = picture();
    points->SkipsCoveredMarks = true;
    TBitmap shown = picture();
    EXPECT_EQ(DifferingPixels(all, shown), 0);
}

// Marks showing values (a hundred and one texts, each shown again and again, in plain and
// bold): every pixel is the one painting every mark gives, at the first drawing and again.
TEST(CalendarRepeatedMarkTexts, PassingCoveredMarksOverKeepsEveryPixel)
{
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "plain");
        MarkedCalendar c(3000);
        c.cal->Marks.SetStyle(TeEngine::smsValue);
        if (bold)
            c.cal->Marks.Font()->SetStyle(Graphics::TFontStyles(Graphics::fsBold));
        c.cal->SkipsCoveredMarks = false;
        TBitmap all = c.Picture();
        c.cal->SkipsCoveredMarks = true;
        TBitmap shown = c.Picture();
        EXPECT_EQ(DifferingPixels(all, shown), 0);
        TBitmap again = c.Picture();
        EXPECT_EQ(DifferingPixels(all, again), 0);
        // texts of different widths are painted: "0" to "100"
        c.Record();
        std::set<std::string> painted;
        for (const auto &r : c.canvas.Records())
            if (r.Op == "TextOut")
                painted.insert(r.Text);
        EXPECT_TRUE(painted.count("100"));
        EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), [](const std::string &t) { return t.size() == 1; }));
    }
}

// Marks showing values that repeat, some alike in most digits or only in sign, while a
// handler switches the value format between two after every text: each mark shows its
// own value in the format in force when its text was made, text made once per value or not.
TEST(CalendarRepeatedMarkTexts, EachMarkShowsItsValueInTheFormatInForce)
{
    CalendarChart c;
    const double values[] = {1.25, 1.5, -0.0, 0.0, 1234.5, 1e-9, 1.2500000001};
    for (int i = 0; i < 700; ++i)
        c.cal->AddValue(values[i % 7], "");
    c.cal->Marks.SetVisible(true);
    c.cal->Marks.SetStyle(TeEngine::smsValue);
    const std::string formats[] = {"0.00", "#,##0.0###"};
    c.cal->SetValueFormat(formats[0]);
    int made = 0, wrong = 0;
    std::set<std::string> texts;
    c.cal->OnGetMarkText = [&](TChartSeries *s, int Index, std::string &Text) {
        ++made;
        texts.insert(Text);
        if (Text != SysUtils::FormatFloat(s->ValueFormat(), s->MandatoryValue(Index)))
            ++wrong;
        s->SetValueFormat(formats[made % 2]);
    };
    for (const bool skipping : {false, true}) {
        c.cal->SkipsCoveredMarks = skipping;
        c.Record();
    }
    EXPECT_GE(made, 1400);
    EXPECT_EQ(wrong, 0);
    // the values alike in most digits, or only in sign, each show as their own
    EXPECT_TRUE(texts.count("1.25") && texts.count("1.50") && texts.count("1,234.5"))
        << ::testing::PrintToString(texts);
}

// A million points with their marks: the month still shows in its cells and the marks
// on top stand at their points, drawn in what the page can show.
TEST(Calendar, AMillionMarkedPointsShowTheMonthAndTheTopMarks)
{
    MarkedCalendar c(1000000);
    c.Record();
    const auto t = c.Texts();
    EXPECT_EQ(t.count("February, 2026"), 1u);
    EXPECT_TRUE(WrittenAt(t, "1", c.ColumnX(6.5)));
    EXPECT_TRUE(WrittenAt(t, "28", c.ColumnX(5.5)));
    // the last point's mark (the calendar's own point comes first) is written centred on
    // its point, standing on it; the first point's mark has its place too
    const int lastPoint = c.cal->PointCount() - 1;
    const auto last = t.find("p999999");
    ASSERT_NE(last, t.end());
    const TSeriesMarkPosition *p = c.cal->Marks.Positions.PositionAt(lastPoint);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(last->second.X, c.cal->PointPixelX(lastPoint), 1);
    EXPECT_LE(p->Top, c.cal->PointPixelY(lastPoint));
    EXPECT_GE(p->Top + p->Height, c.cal->PointPixelY(lastPoint));
    EXPECT_NE(c.cal->Marks.Positions.PositionAt(1), nullptr);
}

// Two calendars on one chart, each with marks of its own texts, the later one's marks
// drawn over the earlier one's, with the chart's legend shown: leaving the covered marks of
// both unpainted keeps every pixel, drawn first that way and again.
TEST(CalendarCoveredMarksOfTwo, TwoMarkedCalendarsOnOneChartKeepEveryPixel)
{
    MarkedCalendar c(1500);
    auto *second = c.chart.AddSeriesOfClass<TCalendarSeries>();
    second->SetDate(SysUtils::EncodeDate(2026, 2, 15));
    for (int i = 0; i < 1500; ++i)
        second->AddValue((i * 53) % 97, "q" + std::to_string(i) + " \xC2\xB5m");
    second->Marks.SetVisible(true);
    second->Marks.Font()->SetStyle(Graphics::TFontStyles(Graphics::fsBold));
    c.chart.Legend()->SetVisible(true);
    for (TChartSeries *s : {static_cast<TChartSeries *>(c.cal), static_cast<TChartSeries *>(second)})
        s->SkipsCoveredMarks = true;
    TBitmap shown = c.Picture();
    TBitmap again = c.Picture();
    for (TChartSeries *s : {static_cast<TChartSeries *>(c.cal), static_cast<TChartSeries *>(second)})
        s->SkipsCoveredMarks = false;
    TBitmap all = c.Picture();
    EXPECT_EQ(DifferingPixels(all, shown), 0);
    EXPECT_EQ(DifferingPixels(all, again), 0);
}

namespace {

struct FramedMarksCase {
    const char *name;
    void (*style)(TSeriesMarks &);
};

class CalendarMarkFrames : public ::testing::TestWithParam<FramedMarksCase> {};

} // namespace

// A mark's frame and fill painted as fills where those give the pixels its lines did: every
// mark of a crowded calendar, in each look a user gives the marks, shows pixel for pixel
// what painting the frames as lines shows, the marks along the chart's edges (cut off by
// it) included.
TEST_P(CalendarMarkFrames, PaintedByFillsShowEveryPixelAsLines)
{
    MarkedCalendar c(600);
    GetParam().style(c.cal->Marks);
    const bool was = TeCanvas::FillsForLines;
    TeCanvas::FillsForLines = false;
    TBitmap lines = c.Picture();
    TeCanvas::FillsForLines = true;
    TBitmap fills = c.Picture();
    TeCanvas::FillsForLines = was;
    EXPECT_EQ(DifferingPixels(lines, fills), 0);
    // the marks are there at all: without them the picture is another
    c.cal->Marks.SetVisible(false);
    TBitmap bare = c.Picture();
    EXPECT_GT(DifferingPixels(bare, fills), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, CalendarMarkFrames,
    ::testing::Values(
        FramedMarksCase{"AsTheyCome", [](TSeriesMarks &) {}},
        FramedMarksCase{"NoShadow", [](TSeriesMarks &m) { m.Shadow()->SetVisible(false); }},
        FramedMarksCase{"ShadowOfOne", [](TSeriesMarks &m) { m.Shadow()->SetBothSizes(1); }},
        FramedMarksCase{"ShadowUpAndLeft",
                        [](TSeriesMarks &m) {
                            m.Shadow()->SetHorizSize(-3);
                            m.Shadow()->SetVertSize(-2);
                        }},
        FramedMarksCase{"SharpShadow",
                        [](TSeriesMarks &m) {
                            m.Shadow()->SetSmooth(false);
                            m.Shadow()->SetBothSizes(3);
                        }},
        FramedMarksCase{"SeeThroughShadow", [](TSeriesMarks &m) { m.Shadow()->SetTransparency(50); }},
        FramedMarksCase{"NoFrame", [](TSeriesMarks &m) { m.Pen()->SetVisible(false); }},
        FramedMarksCase{"FrameTwoWide", [](TSeriesMarks &m) { m.Pen()->SetWidth(2); }},
        FramedMarksCase{"DottedFrame", [](TSeriesMarks &m) { m.Pen()->SetStyle(Graphics::psDot); }},
        FramedMarksCase{"ColouredFrame", [](TSeriesMarks &m) { m.Pen()->SetColor(clRed); }},
        FramedMarksCase{"Rounded", [](TSeriesMarks &m) { m.SetShapeStyle(TeeProcs::fosRoundRectangle); }},
        FramedMarksCase{"TransparentBack", [](TSeriesMarks &m) { m.SetTransparent(true); }},
        FramedMarksCase{"ClearBrush", [](TSeriesMarks &m) { m.Brush()->SetStyle(Graphics::bsClear); }},
        FramedMarksCase{"HalfTransparent", [](TSeriesMarks &m) { m.SetTransparency(50); }},
        FramedMarksCase{"BoldOnTwoLines",
                        [](TSeriesMarks &m) {
                            m.SetStyle(TeEngine::smsLabelValue);
                            m.SetMultiLine(true);
                            m.Font()->SetStyle(Graphics::TFontStyles(Graphics::fsBold));
                        }}),
    [](const ::testing::TestParamInfo<FramedMarksCase> &p) { return std::string(p.param.name); });

// Two calendars on one chart with the legend, the later one's marks in bold with "µm °" in
// their texts and a frame of their own colour: painted by fills, every pixel as by lines.
TEST(CalendarMarkFramesOfTwo, TwoCalendarsWithTheLegendShowEveryPixelAsLines)
{
    MarkedCalendar c(800);
    auto *second = c.chart.AddSeriesOfClass<TCalendarSeries>();
    second->SetDate(SysUtils::EncodeDate(2026, 2, 15));
    for (int i = 0; i < 800; ++i)
        second->AddValue((i * 53) % 97, "q" + std::to_string(i) + " \xC2\xB5m \xC2\xB0");
    second->Marks.SetVisible(true);
    second->Marks.Font()->SetStyle(Graphics::TFontStyles(Graphics::fsBold));
    second->Marks.Pen()->SetColor(clNavy);
    c.chart.Legend()->SetVisible(true);
    const bool was = TeCanvas::FillsForLines;
    TeCanvas::FillsForLines = false;
    TBitmap lines = c.Picture();
    TeCanvas::FillsForLines = true;
    TBitmap fills = c.Picture();
    TBitmap again = c.Picture();
    TeCanvas::FillsForLines = was;
    EXPECT_EQ(DifferingPixels(lines, fills), 0);
    EXPECT_EQ(DifferingPixels(lines, again), 0);
}
