// Published properties of axes, series, elements, value lists and functions: read and
// written by name through the property system, stored only against their defaults.
#include "chart/engine/TeEngine.h"
#include "platform/TypInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A property name with the text to write. The text is compared as a plain string after reading
// back, so it has to be spelled exactly as the getter writes it, not merely in a form the setter
// accepts.
struct PropCase {
    const char *Name;
    const char *Text;
};

// Each text goes in by name and must come back the same, and the typed getter must
// see the value the text stands for.
TEST(PublishedAxis, PropertiesRoundTripByName)
{
    TCustomAxisPanel chart(nullptr);
    TChartAxis *axis = chart.LeftAxis();
    const PropCase cases[] = {
        {"Automatic", "False"},      {"LabelStyle", "talText"},   {"LabelsAlign", "alOpposite"},
        {"LabelsAngle", "90"},       {"TickLength", "7"},         {"MinorTickCount", "5"},
        {"AxisValuesFormat", "0.00"}, {"DateTimeFormat", "hh:nn"}, {"PositionUnits", "muPixels"},
        {"LogarithmicBase", "2"},    {"Maximum", "40"},           {"Minimum", "-3.5"},
        {"GridCentered", "True"},    {"TitleSize", "12"},         {"Inverted", "True"},
    };
    // The entries build up on one axis in table order, and each is read back straight after its
    // own write. Maximum goes to 40 before Minimum goes to -3.5, so the range is never reversed by
    // these two writes.
    for (const auto &c : cases) {
        TypInfo::SetPropText(axis, c.Name, c.Text);
        EXPECT_EQ(TypInfo::GetPropText(axis, c.Name), c.Text) << c.Name;
    }
    // These run after the whole table, so they also catch a later entry that disturbs an earlier
    // one.
    EXPECT_EQ(axis->LabelStyle(), TeEngine::talText);
    EXPECT_EQ(axis->LabelsAlign(), TeEngine::alOpposite);
    EXPECT_EQ(axis->PositionUnits(), TeeProcs::muPixels);
    EXPECT_EQ(axis->Minimum(), -3.5);
    EXPECT_EQ(axis->Maximum(), 40);
    // The name belongs to the axis, but its value lives in the Grid sub-object.
    EXPECT_TRUE(axis->Grid.Centered());
    EXPECT_EQ(axis->DateTimeFormat(), "hh:nn");
    // sub-objects are the axis's own attribute objects
    EXPECT_EQ(TypInfo::GetObjectProp(axis, "Axis"), &axis->Axis);
    // Addresses are compared, so handing out a copy with equal settings would fail.
    EXPECT_EQ(TypInfo::GetObjectProp(axis, "Grid"), &axis->Grid);
    EXPECT_EQ(TypInfo::GetObjectProp(axis, "LabelsFont"), &axis->LabelsFont);
    EXPECT_EQ(TypInfo::GetObjectProp(axis, "Title"), &axis->Title);
}

TEST(PublishedAxis, ValidationStillAppliesThroughTheProperty)
{
    TCustomAxisPanel chart(nullptr);
    // Both writes must throw out of the by-name call itself. A logarithm to base 1 does not exist,
    // since log 1 is 0 and would be the divisor.
    EXPECT_THROW(TypInfo::SetPropText(chart.LeftAxis(), "Increment", "-1"), AxisException);
    EXPECT_THROW(TypInfo::SetPropText(chart.LeftAxis(), "LogarithmicBase", "1"), AxisException);
    // A refused value must leave the property untouched, here at its default of 10.
    EXPECT_EQ(chart.LeftAxis()->LogarithmicBase(), 10);
}

// What IsStoredProp should answer for one property of an axis nobody has changed yet.
struct StoredCase {
    int AxisIndex; // in the chart's axes list; 6 is a custom axis
    const char *Name;
    bool StoredFresh;
};

TEST(PublishedAxis, StoredAgainstEachAxisDefaults)
{
    TCustomAxisPanel chart(nullptr);
    // The custom axis has to be added before the table is walked, or index 6 would have no axis
    // behind it.
    chart.CustomAxes().AddAxis();
    const StoredCase cases[] = {
        {0, "Minimum", false},   {0, "Maximum", false},      {0, "Horizontal", false},
        {2, "Horizontal", false}, {1, "OtherSide", false},    {6, "Horizontal", true},
        {6, "OtherSide", true},  {1, "ZPosition", false},     {3, "ZPosition", false},
        {0, "ZPosition", false}, {4, "ZPosition", false},     {4, "Visible", false},
        {0, "Visible", false},   {0, "LogarithmicBase", false}, {0, "AxisValuesFormat", false},
        {0, "LabelsAngle", false}, {0, "GridCentered", false}, {0, "EndPosition", false},
    };
    // This loop must come before the setters below, which change axes of the same chart. The same
    // property can differ by axis: Horizontal is unstored on axes 0 and 2 but stored on the custom
    // axis 6, even when fresh.
    for (const auto &c : cases)
        EXPECT_EQ(TypInfo::IsStoredProp(chart.Axes().AxisAt(c.AxisIndex), c.Name), c.StoredFresh)
            << c.AxisIndex << " " << c.Name;

    TChartAxis *bottom = chart.BottomAxis();
    // Turning off the automatic minimum is enough to make Minimum stored, with no value assigned.
    // Maximum follows its own automatic setting and stays unstored.
    bottom->SetAutomaticMinimum(false);
    EXPECT_TRUE(TypInfo::IsStoredProp(bottom, "Minimum"));
    EXPECT_FALSE(TypInfo::IsStoredProp(bottom, "Maximum"));
    // a zero depth position is kept as 0.01, which still counts as the default
    bottom->SetZPosition(0);
    EXPECT_EQ(bottom->ZPosition(), 0.01);
    EXPECT_FALSE(TypInfo::IsStoredProp(bottom, "ZPosition"));
    bottom->SetZPosition(30);
    EXPECT_TRUE(TypInfo::IsStoredProp(bottom, "ZPosition"));
    chart.TopAxis()->SetZPosition(60);
    EXPECT_TRUE(TypInfo::IsStoredProp(chart.TopAxis(), "ZPosition"));
    chart.DepthAxis()->SetVisible(true);
    EXPECT_TRUE(TypInfo::IsStoredProp(chart.DepthAxis(), "Visible"));
    // Calling the setter does not by itself make the property stored: 50 on the depth axis still
    // counts as its default, unlike the 30 and 60 written above.
    chart.DepthAxis()->SetZPosition(50);
    EXPECT_FALSE(TypInfo::IsStoredProp(chart.DepthAxis(), "ZPosition"));
    bottom->SetLabelsAngle(90);
    EXPECT_TRUE(TypInfo::IsStoredProp(bottom, "LabelsAngle"));
}

TEST(PublishedAxis, AxisLinePenLineMode)
{
    TCustomAxisPanel chart(nullptr);
    TChartAxisPen &pen = chart.LeftAxis()->Axis;
    EXPECT_EQ(TypInfo::GetEnumProp(&pen, "LineMode"), "lmLine");
    EXPECT_FALSE(TypInfo::IsStoredProp(&pen, "LineMode"));
    int changes = 0;
    // Counts notifications from the pen; the handler is set before the first write so that none is
    // missed.
    pen.OnChange = [&](TObject *) { ++changes; };
    TypInfo::SetEnumProp(&pen, "LineMode", "lmCylinder");
    // Writing the mode the pen already has must not notify again, so two writes give one change.
    TypInfo::SetEnumProp(&pen, "LineMode", "lmCylinder");
    EXPECT_EQ(pen.LineMode(), TeEngine::lmCylinder);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(TypInfo::IsStoredProp(&pen, "LineMode"));
    TChartAxisPen copy;
    // Assign has to carry the line mode along with the ordinary pen settings.
    copy.Assign(&pen);
    EXPECT_EQ(copy.LineMode(), TeEngine::lmCylinder);
}

TEST(PublishedSeries, ElementBrushPenAndSeriesSettings)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeriesOfClass<TChartSeries>();
    // the older style and colour fields are views of the element's brush
    EXPECT_EQ(TypInfo::GetObjectProp(s, "Brush"), &s->Brush);
    EXPECT_EQ(TypInfo::GetObjectProp(s, "Pen"), &s->Pen);
    // The link is tried in both directions: a write through the old field reaches the brush, then
    // a write to the brush shows in the old colour field.
    s->BrushStyle = Graphics::bsClear;
    EXPECT_EQ(s->Brush.Style(), Graphics::bsClear);
    s->Brush.SetColor(clRed);
    EXPECT_EQ(TColor(s->BrushColor), clRed);
    const int before = chart.RepaintRequests;
    // Blue differs from the red set above, so this is a real change. The check asks only for more
    // requests than before, not for exactly one.
    s->Brush.SetColor(clBlue);
    EXPECT_GT(chart.RepaintRequests, before);

    const PropCase cases[] = {
        {"Title", "Emissivity"}, {"ShowInLegend", "False"}, {"HorizAxis", "aTopAxis"},
        {"VertAxis", "aRightAxis"}, {"ValueFormat", "0.000"}, {"PercentFormat", "0 %"},
        {"ColorEachPoint", "True"}, {"Depth", "7"}, {"ZOrder", "2"}, {"Active", "False"},
    };
    for (const auto &c : cases) {
        TypInfo::SetPropText(s, c.Name, c.Text);
        EXPECT_EQ(TypInfo::GetPropText(s, c.Name), c.Text) << c.Name;
    }
    EXPECT_EQ(s->Title(), "Emissivity");
    EXPECT_EQ(s->HorizAxis(), TeEngine::aTopAxis);
    // The enum value must also resolve to the chart's own axis object.
    EXPECT_EQ(s->GetHorizAxis(), chart.TopAxis());
    EXPECT_EQ(s->EffectiveZOrder(), 2);
    EXPECT_FALSE(s->Active());
    EXPECT_EQ(TypInfo::GetObjectProp(s, "XValues"), s->XValues());
}

TEST(PublishedSeries, DefaultsAreNotStored)
{
    TChartSeries s(nullptr);
    for (const char *name : {"SeriesColor", "ValueFormat", "PercentFormat", "HorizAxis", "VertAxis",
                             "Depth", "ZOrder", "ShowInLegend", "Active", "ColorEachPoint"})
        EXPECT_FALSE(TypInfo::IsStoredProp(&s, name)) << name;
    // the X list is ascending by default, the Y list unordered
    EXPECT_FALSE(TypInfo::IsStoredProp(s.XValues(), "Order"));
    EXPECT_FALSE(TypInfo::IsStoredProp(s.YValues(), "Order"));
    // The default belongs to each list: loNone is stored for X, while the unordered Y list is not
    // stored.
    s.XValues()->SetOrder(TeEngine::loNone);
    EXPECT_TRUE(TypInfo::IsStoredProp(s.XValues(), "Order"));
    EXPECT_EQ(TypInfo::GetEnumProp(s.XValues(), "Order"), "loNone");
    // DateTime is stored against the default the series gave the list
    EXPECT_FALSE(TypInfo::IsStoredProp(s.XValues(), "DateTime"));
    // InitDateTime moves the value and its default together, so the property stays unstored.
    // SetDateTime below moves only the value, and false against a default of true is then stored.
    s.XValues()->InitDateTime(true);
    EXPECT_FALSE(TypInfo::IsStoredProp(s.XValues(), "DateTime"));
    s.XValues()->SetDateTime(false);
    EXPECT_TRUE(TypInfo::IsStoredProp(s.XValues(), "DateTime"));
    s.SetSeriesColor(clRed);
    EXPECT_TRUE(TypInfo::IsStoredProp(&s, "SeriesColor"));
}

TEST(PublishedFunction, PeriodSettingsByName)
{
    TTeeFunction f(nullptr);
    EXPECT_FALSE(TypInfo::IsStoredProp(&f, "Period"));
    TypInfo::SetPropText(&f, "Period", "3");
    TypInfo::SetEnumProp(&f, "PeriodAlign", "paLast");
    TypInfo::SetEnumProp(&f, "PeriodStyle", "psRange");
    EXPECT_EQ(f.Period(), 3);
    EXPECT_EQ(f.PeriodAlign(), TeEngine::paLast);
    EXPECT_EQ(f.PeriodStyle(), TeEngine::psRange);
    // A negative period is refused with the exception passing through the by-name write.
    EXPECT_THROW(TypInfo::SetPropText(&f, "Period", "-1"), ChartException);
}

} // namespace

namespace {

TEST(PublishedAxisPanel, SettingsAndStandardAxesByName)
{
    TCustomAxisPanel chart(nullptr);
    // Checked before any write, since the same chart is changed further down.
    for (const char *name : {"Chart3DPercent", "AxisBehind", "AxisVisible", "ClipPoints", "View3DWalls"})
        EXPECT_FALSE(TypInfo::IsStoredProp(&chart, name)) << name;
    TypInfo::SetPropText(&chart, "Chart3DPercent", "40");
    TypInfo::SetPropText(&chart, "AxisBehind", "False");
    EXPECT_EQ(chart.Chart3DPercent(), 40);
    EXPECT_FALSE(chart.AxisBehind());
    EXPECT_TRUE(TypInfo::IsStoredProp(&chart, "Chart3DPercent"));
    // Zero is refused, and the 40 written earlier must survive the failed write.
    EXPECT_THROW(TypInfo::SetPropText(&chart, "Chart3DPercent", "0"), SysUtils::Exception);
    EXPECT_EQ(chart.Chart3DPercent(), 40);
    EXPECT_EQ(TypInfo::GetObjectProp(&chart, "LeftAxis"), chart.LeftAxis());
    EXPECT_EQ(TypInfo::GetObjectProp(&chart, "DepthTopAxis"), chart.DepthTopAxis());
    // writing an axis copies it into the chart's own
    TCustomAxisPanel other(nullptr);
    other.LeftAxis()->SetLabelsAngle(90);
    other.LeftAxis()->Title.SetCaption("Y");
    // The source differs in a plain value and in its Title sub-object, so a copy that skipped
    // sub-objects would be noticed.
    TypInfo::SetObjectProp(&chart, "LeftAxis", other.LeftAxis());
    EXPECT_EQ(chart.LeftAxis()->LabelsAngle(), 90);
    EXPECT_EQ(chart.LeftAxis()->Title.Caption(), "Y");
    // The copy must not bring the source's parent along: the axis still belongs to this chart, not
    // to the one it was copied from.
    EXPECT_EQ(chart.LeftAxis()->ParentChart(), &chart);
}

} // namespace
