// What the chart editor lets a user change is kept when the chart is saved and opened
// again, in the binary and in the text form: the zoom and scroll buttons, the zoom's keys,
// the monochrome look, the back wall's shadow, hollow areas and lines. And what older
// files stored under names no longer written (a title's shadow colour and size, a value
// list's multiplier, the chart's paging) is read where it belongs today, without a value
// left out of the load; so are the zoom's buttons and a hollow line's brush as stored
// charts name them.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeZoom.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SaveSettings(TCustomChart &Chart, bool AsText)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(&Chart, s, true, AsText);
    return s.TakeBytes();
}

// Reads the bytes into Chart; every value the chart could not take is returned.
std::vector<std::string> LoadSettings(TCustomChart &Chart, const Bytes &B)
{
    std::vector<std::string> refused;
    TMemoryStream s(B);
    TeeStore::ReadChartStream(&Chart, s, [&](TReader &, const std::string &m) {
        refused.push_back(m);
        return true;
    });
    return refused;
}

struct KeptSetting {
    const char *name;
    std::function<void(TChart &)> set;
    std::function<void(TChart &)> check; // on the chart read back
};

void PrintTo(const KeptSetting &c, std::ostream *os) { *os << c.name; }

TChartSeries *FirstSeriesOf(TChart &c)
{
    EXPECT_EQ(c.SeriesCount(), 1);
    return c.SeriesCount() > 0 ? c.SeriesAt(0) : nullptr;
}

const KeptSetting kKeptSettings[] = {
    {"ZoomWithTheRightButton", [](TChart &c) { c.Zoom()->MouseButton = Controls::mbRight; },
     [](TChart &c) { EXPECT_EQ(c.Zoom()->MouseButton, Controls::mbRight); }},
    {"ZoomWithShiftAndCtrlHeld", [](TChart &c) { c.Zoom()->KeyShift = TShiftState{Controls::ssShift, Controls::ssCtrl}; },
     [](TChart &c) { EXPECT_EQ(c.Zoom()->KeyShift, (TShiftState{Controls::ssShift, Controls::ssCtrl})); }},
    {"ScrollWithTheMiddleButton", [](TChart &c) { c.SetScrollMouseButton(Controls::mbMiddle); },
     [](TChart &c) { EXPECT_EQ(c.ScrollMouseButton(), Controls::mbMiddle); }},
    {"Monochrome", [](TChart &c) { c.SetMonochrome(true); }, [](TChart &c) { EXPECT_TRUE(c.Monochrome()); }},
    {"BackWallShadow",
     [](TChart &c) {
         c.BackWall()->Shadow()->SetVisible(true);
         c.BackWall()->Shadow()->SetColor(clRed);
         c.BackWall()->Shadow()->SetBothSizes(6);
     },
     [](TChart &c) {
         EXPECT_TRUE(c.BackWall()->Shadow()->Visible());
         EXPECT_EQ(c.BackWall()->Shadow()->Color(), clRed);
         EXPECT_EQ(c.BackWall()->Shadow()->HorizSize(), 6);
         EXPECT_EQ(c.BackWall()->Shadow()->VertSize(), 6);
     }},
    {"HollowArea",
     [](TChart &c) {
         auto *s = static_cast<TAreaSeries *>(Chart::CreateNewSeries(&c, &c, TeeClassOf<TAreaSeries>()));
         s->AddPointXY(1, 2);
         s->AddPointXY(2, 3);
         s->SetAreaBrush(Graphics::bsClear);
         s->SetLineBrush(Graphics::bsDiagCross);
     },
     [](TChart &c) {
         auto *s = dynamic_cast<TAreaSeries *>(FirstSeriesOf(c));
         ASSERT_TRUE(s);
         EXPECT_EQ(s->AreaBrush(), Graphics::bsClear);
         EXPECT_EQ(s->LineBrush(), Graphics::bsDiagCross);
     }},
    {"HollowLine",
     [](TChart &c) {
         auto *s = static_cast<TLineSeries *>(Chart::CreateNewSeries(&c, &c, TeeClassOf<TLineSeries>()));
         s->AddPointXY(1, 2);
         s->SetLineBrush(Graphics::bsClear);
     },
     [](TChart &c) {
         auto *s = dynamic_cast<TLineSeries *>(FirstSeriesOf(c));
         ASSERT_TRUE(s);
         EXPECT_EQ(s->LineBrush(), Graphics::bsClear);
     }},
};

struct KeptSettingForm : testing::TestWithParam<std::tuple<KeptSetting, bool>> {};

TEST_P(KeptSettingForm, IsReadBackAndSavedAgainTheSame)
{
    const auto &[setting, asText] = GetParam();
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    setting.set(chart);
    const Bytes saved = SaveSettings(chart, asText);

    TChart loaded(nullptr);
    EXPECT_EQ(LoadSettings(loaded, saved), std::vector<std::string>{});
    setting.check(loaded);
    EXPECT_EQ(SaveSettings(loaded, asText), saved);

    // what is kept is what was set: a chart left as it was saves other bytes
    TChart plain(nullptr);
    if (std::string(setting.name).find("Hollow") == std::string::npos) {
        EXPECT_NE(SaveSettings(plain, asText), saved);
    }
}

INSTANTIATE_TEST_SUITE_P(EditorSettings, KeptSettingForm,
                         testing::Combine(testing::ValuesIn(kKeptSettings), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<KeptSetting, bool>> &i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "_Text" : "_Binary");
                         });

// ---- names older files stored

struct OldName {
    const char *name;
    const char *chartBody;  // properties of the chart, two spaces in
    const char *seriesBody; // properties of the line series, four spaces in
    std::function<void(TChart &)> check;
};

void PrintTo(const OldName &c, std::ostream *os) { *os << c.name; }

// A chart of a line series with ten points as it is saved today, with the old names put
// in where older files had them.
std::string OldChartText(const OldName &c)
{
    TChart chart(nullptr);
    TChartSeries *s = Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TLineSeries>());
    s->SetName("Series1");
    for (int i = 1; i <= 10; ++i)
        s->AddPointXY(i, i * i);
    const Bytes b = SaveSettings(chart, true);
    std::string t(b.begin(), b.end());
    // each after what today's save holds, so that the old name has the last word
    const std::size_t series = t.find("  object Series1: TLineSeries\n");
    EXPECT_NE(series, std::string::npos) << t;
    const std::size_t seriesEnd = t.find("\n  end\n", series);
    EXPECT_NE(seriesEnd, std::string::npos) << t;
    t.insert(seriesEnd + 1, c.seriesBody);
    t.insert(series, c.chartBody);
    return t;
}

const OldName kOldNames[] = {
    {"TitleShadowColorIdentifier", "  Title.ShadowColor = clRed\n", "",
     [](TChart &c) { EXPECT_EQ(c.Title()->Shadow()->Color(), clRed); }},
    {"TitleShadowColorNumber", "  Title.ShadowColor = 65280\n", "",
     [](TChart &c) { EXPECT_EQ(c.Title()->Shadow()->Color(), clLime); }},
    {"FootShadowSize", "  Foot.ShadowSize = 7\n", "",
     [](TChart &c) {
         EXPECT_EQ(c.Foot()->Shadow()->HorizSize(), 7);
         EXPECT_EQ(c.Foot()->Shadow()->VertSize(), 7);
     }},
    {"LegendShadowColorAndSize", "  Legend.ShadowColor = clNavy\n  Legend.ShadowSize = 2\n", "",
     [](TChart &c) {
         EXPECT_EQ(c.Legend()->Shadow()->Color(), clNavy);
         EXPECT_EQ(c.Legend()->Shadow()->HorizSize(), 2);
         EXPECT_EQ(c.Legend()->Shadow()->VertSize(), 2);
     }},
    {"ChartPaging", "  MaxPointsPerPage = 4\n  Page = 2\n  ScaleLastPage = False\n", "",
     [](TChart &c) {
         EXPECT_EQ(c.Pages().MaxPointsPerPage(), 4);
         EXPECT_EQ(c.Pages().Current(), 2);
         EXPECT_FALSE(c.Pages().ScaleLastPage());
     }},
    {"LineBrushOfAHollowLine", "", "    LineBrush = bsClear\n",
     [](TChart &c) {
         auto *s = dynamic_cast<TLineSeries *>(c.SeriesAt(0));
         ASSERT_TRUE(s);
         EXPECT_EQ(s->LineBrush(), Graphics::bsClear);
     }},
    {"ZoomAndScrollButtons", "  Zoom.MouseButton = mbRight\n  Zoom.KeyShift = [ssCtrl]\n  ScrollMouseButton = mbLeft\n", "",
     [](TChart &c) {
         EXPECT_EQ(c.Zoom()->MouseButton, Controls::mbRight);
         EXPECT_EQ(c.Zoom()->KeyShift, TShiftState{Controls::ssCtrl});
         EXPECT_EQ(c.ScrollMouseButton(), Controls::mbLeft);
     }},
    {"MultiplierOfOne", "", "    XValues.Multiplier = 1\n    YValues.Multiplier = 1.000000000000000000\n",
     [](TChart &c) { EXPECT_EQ(c.SeriesCount(), 1); }},
};

struct OldStoredName : testing::TestWithParam<OldName> {};

TEST_P(OldStoredName, IsReadWhereItBelongsWithNothingLeftOut)
{
    TeeStore::RegisterChartClasses();
    const std::string text = OldChartText(GetParam());
    TChart chart(nullptr);
    {
        TScriptedDialogs quiet; // no message of any kind
        EXPECT_EQ(LoadSettings(chart, Bytes(text.begin(), text.end())), std::vector<std::string>{}) << text;
    }
    GetParam().check(chart);
    // the old names are never written again
    const Bytes again = SaveSettings(chart, true);
    const std::string saved(again.begin(), again.end());
    // (the paging is written as Pages.MaxPointsPerPage and so on)
    for (const char *old : {"ShadowColor", "ShadowSize", "Multiplier", "\n  MaxPointsPerPage =", "\n  Page =",
                            "\n  ScaleLastPage ="})
        EXPECT_EQ(saved.find(old), std::string::npos) << old << " in\n" << saved;
}

INSTANTIATE_TEST_SUITE_P(OlderFiles, OldStoredName, testing::ValuesIn(kOldNames),
                         [](const testing::TestParamInfo<OldName> &i) { return std::string(i.param.name); });

// An obsolete multiplier is read and the user is told, once, in the engine's error box
// (the checking read into a scratch chart says nothing); the chart loads all the same.
TEST(OldStoredMultiplier, OtherThanOneIsReportedOnceAndTheChartLoads)
{
    TeeStore::RegisterChartClasses();
    const std::string text = "object TChart\n  object Series1: TLineSeries\n    YValues.Multiplier = 2\n"
                             "    Title = 'kept'\n  end\nend\n";
    TChart chart(nullptr);
    std::vector<TScriptedDialogs::Shown> shown;
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage("Error: Multiplier property is obsolete.\rModify TeeDefs.inc (enable Multiplier) and "
                              "recompile.");
        EXPECT_EQ(LoadSettings(chart, Bytes(text.begin(), text.end())), std::vector<std::string>{});
        shown = dialogs.Log();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].type, TMsgDlgType::mtError);
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.SeriesAt(0)->Title(), "kept");
}

// Values an old name cannot hold fail the read like any other refused value, and the
// chart keeps what it had.
struct RefusedOldValue {
    const char *name;
    const char *body;
};

struct RefusedOldName : testing::TestWithParam<RefusedOldValue> {};

TEST_P(RefusedOldName, LeavesTheChartAsItWas)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    chart.Title()->Shadow()->SetColor(clGreen);
    chart.Pages().SetMaxPointsPerPage(3);
    const Bytes before = SaveSettings(chart, true);
    const std::string text = "object TChart\n" + std::string(GetParam().body) + "end\n";
    std::vector<std::string> asked;
    TMemoryStream s(Bytes(text.begin(), text.end()));
    EXPECT_ANY_THROW(TeeStore::ReadChartStream(&chart, s, [&](TReader &, const std::string &m) {
        asked.push_back(m);
        return false;
    }));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(SaveSettings(chart, true), before);
}

const RefusedOldValue kRefusedOldValues[] = {
    {"ShadowColorNamingNoColour", "  Title.ShadowColor = clPlaid\n"},
    {"ShadowSizeBeyondInt", "  Title.ShadowSize = 99999999999\n"},
    {"ShadowSizeAsText", "  Title.ShadowSize = 'big'\n"},
    {"NegativePointsPerPage", "  MaxPointsPerPage = -1\n"},
    {"PageAsText", "  Page = 'two'\n"},
};

INSTANTIATE_TEST_SUITE_P(OlderFiles, RefusedOldName, testing::ValuesIn(kRefusedOldValues),
                         [](const testing::TestParamInfo<RefusedOldValue> &i) { return std::string(i.param.name); });

} // namespace
