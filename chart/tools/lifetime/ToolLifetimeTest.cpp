// Tools as users combine them: two tools of every kind on one chart, switched off and on,
// and freed in either order, with the chart drawn after every step; tools that listen to
// the drawing and sizing of a chart, an axis, a legend or a series keep listening while
// others of their kind come and go. A small program of its own, so that the checking build
// (AddressSanitizer) runs it without building every tool test.
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeDataTableTool.h"
#include "chart/tools/TeeFaderTool.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/TeeSeriesBandTool.h"
#include "chart/tools/TeeTools.h"
#include "chart/tools/TeeVideo.h"
#include "chart/tools/TeeVideoPlayer.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 400 × 300 chart with its legend and three line series one above the other.
struct LifetimeChart {
    TChart chart{nullptr};
    std::vector<TLineSeries *> series;
    TBitmap picture{400, 300};

    LifetimeChart()
    {
        chart.SetBounds(0, 0, 400, 300);
        chart.SetView3D(false);
        for (int k = 0; k < 3; ++k) {
            auto *s = new TLineSeries(&chart);
            s->SetName("Series" + std::to_string(k + 1));
            s->SetParentChart(&chart);
            for (int i = 0; i < 12; ++i)
                s->AddPointXY(i, 10 * (3 - k) + (i % 4));
            series.push_back(s);
        }
    }
    void Draw() { ChartSample::Render(chart, picture); }
    // Drawn as on screen, through the chart's off-screen picture (which a recorder records).
    void DrawBuffered()
    {
        chart.SetBufferedDisplay(true);
        chart.DrawToCanvas(&picture.Canvas(), TRect(0, 0, 400, 300));
    }
};

// Every tool kind registered for stored charts, by class name.
std::vector<std::string> ToolKindNames()
{
    TeeSeriesKinds::Register();
    std::vector<std::string> names;
    for (const TTeeClassRef &k : Chart::ToolTypesList().Items())
        names.push_back(k.Name());
    return names;
}

const TTeeClassRef *ToolKind(const std::string &Name)
{
    for (const TTeeClassRef &k : Chart::ToolTypesList().Items())
        if (k.Name() == Name)
            return &k;
    return nullptr;
}

// Tool number Which (0 or 1) of the kind on the chart, hooked as a user would hook it:
// series tools on neighbouring series (a band from the first to the second series, the
// next from the second to the third), axis tools on the left axis.
TTeeCustomTool *MakeTool(const TTeeClassRef &Kind, LifetimeChart &C, int Which)
{
    auto *tool = dynamic_cast<TTeeCustomTool *>(Kind.Create(&C.chart));
    if (!tool)
        return nullptr;
    tool->SetName("Tool" + std::to_string(Which + 1));
    tool->SetParentChart(&C.chart);
    if (auto *t = dynamic_cast<TTeeCustomToolSeries *>(tool))
        t->SetSeries(C.series[std::size_t(Which)]);
    if (auto *t = dynamic_cast<TSeriesBandTool *>(tool))
        t->SetSeries2(C.series[std::size_t(Which) + 1]);
    if (auto *t = dynamic_cast<TTeeCustomToolAxis *>(tool))
        t->SetAxis(C.chart.LeftAxis());
    return tool;
}

struct PairCase {
    std::string kind;
    bool firstGoesFirst;
};

std::vector<PairCase> PairCases()
{
    std::vector<PairCase> cases;
    for (const std::string &k : ToolKindNames()) {
        cases.push_back({k, true});
        cases.push_back({k, false});
    }
    return cases;
}

class ToolPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(ToolPairs, TwoOfAKindComeAndGoInEitherOrderWhileTheChartDraws)
{
    const PairCase &c = GetParam();
    const TTeeClassRef *kind = ToolKind(c.kind);
    ASSERT_NE(kind, nullptr) << c.kind;
    LifetimeChart t;
    t.Draw();
    TTeeCustomTool *first = MakeTool(*kind, t, 0);
    ASSERT_NE(first, nullptr) << c.kind;
    t.Draw();
    TTeeCustomTool *second = MakeTool(*kind, t, 1);
    ASSERT_NE(second, nullptr);
    t.Draw();
    EXPECT_EQ(t.chart.Tools().Count(), 2);
    // Switched off and on again, each in turn.
    first->SetActive(false);
    t.Draw();
    second->SetActive(false);
    t.Draw();
    first->SetActive(true);
    t.Draw();
    second->SetActive(true);
    t.Draw();
    TTeeCustomTool *goesFirst = c.firstGoesFirst ? first : second;
    TTeeCustomTool *stays = c.firstGoesFirst ? second : first;
    delete goesFirst;
    t.Draw();
    EXPECT_EQ(t.chart.Tools().Count(), 1);
    stays->SetActive(false);
    t.Draw();
    stays->SetActive(true);
    t.Draw();
    delete stays;
    t.Draw();
    EXPECT_EQ(t.chart.Tools().Count(), 0);
}

TEST_P(ToolPairs, TheChartFreesTheToolsItListsAndTheSeriesMayGoFirst)
{
    const PairCase &c = GetParam();
    const TTeeClassRef *kind = ToolKind(c.kind);
    ASSERT_NE(kind, nullptr);
    auto t = std::make_unique<LifetimeChart>();
    MakeTool(*kind, *t, 0);
    MakeTool(*kind, *t, 1);
    t->Draw();
    // The series the tools hold are freed under them, then the chart with its tools.
    const std::size_t gone = c.firstGoesFirst ? 0 : 2;
    delete t->series[gone];
    t->series.erase(t->series.begin() + std::ptrdiff_t(gone));
    t->Draw();
    delete t->series[0];
    t->series.erase(t->series.begin());
    t->Draw();
    t.reset();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ToolPairs, ::testing::ValuesIn(PairCases()),
                         [](const ::testing::TestParamInfo<PairCase> &p) {
                             return p.param.kind + (p.param.firstGoesFirst ? "_FirstFreedFirst" : "_SecondFreedFirst");
                         });

// ---------------------------------------------------------------- listeners kept

TEST(ToolListeners, BandsSharingASeriesEachKeepDrawingWhenTheOtherGoes)
{
    for (const bool creationOrder : {true, false}) {
        LifetimeChart t;
        auto *lower = new TSeriesBandTool(&t.chart);
        lower->SetParentChart(&t.chart);
        lower->SetSeries(t.series[0]);
        lower->SetSeries2(t.series[1]);
        auto *upper = new TSeriesBandTool(&t.chart);
        upper->SetParentChart(&t.chart);
        upper->SetSeries(t.series[1]);
        upper->SetSeries2(t.series[2]);
        t.Draw();
        EXPECT_EQ(lower->DrawCount, 1);
        EXPECT_EQ(upper->DrawCount, 1);
        TSeriesBandTool *gone = creationOrder ? lower : upper;
        TSeriesBandTool *stays = creationOrder ? upper : lower;
        delete gone;
        stays->DrawCount = 0;
        t.Draw();
        EXPECT_EQ(stays->DrawCount, 1) << creationOrder;
        delete stays;
        t.Draw();
        for (TLineSeries *s : t.series) {
            EXPECT_TRUE(s->BeforeDrawValuesListeners.Empty());
            EXPECT_TRUE(s->AfterDrawValuesListeners.Empty());
        }
    }
}

TEST(ToolListeners, GridBandsOnOneAxisEachKeepPaintingWhenTheOtherGoesOrRests)
{
    for (const bool creationOrder : {true, false}) {
        LifetimeChart t;
        TGridBandTool *bands[2];
        for (TGridBandTool *&b : bands) {
            b = new TGridBandTool(&t.chart);
            b->SetParentChart(&t.chart);
            b->SetAxis(t.chart.LeftAxis());
        }
        t.Draw();
        EXPECT_FALSE(bands[0]->Stripes.empty());
        EXPECT_FALSE(bands[1]->Stripes.empty());
        TGridBandTool *gone = bands[creationOrder ? 0 : 1];
        TGridBandTool *stays = bands[creationOrder ? 1 : 0];
        delete gone;
        stays->Stripes.clear();
        t.Draw();
        EXPECT_FALSE(stays->Stripes.empty()) << creationOrder;
        stays->SetActive(false);
        stays->Stripes.clear();
        t.Draw();
        EXPECT_TRUE(stays->Stripes.empty());
        EXPECT_TRUE(t.chart.LeftAxis()->GridHook.Empty());
        stays->SetActive(true);
        t.Draw();
        EXPECT_FALSE(stays->Stripes.empty());
    }
}

// The room a tool keeps beside an axis or in the legend belongs to that tool: a second one
// adds its own, and either going gives back only its own.
TEST(ToolListeners, DataTablesEachKeepTheirRoomUnderTheAxis)
{
    for (const bool creationOrder : {true, false}) {
        LifetimeChart t;
        t.Draw();
        const int none = t.chart.ChartRect.Bottom;
        auto *a = new TDataTableTool(&t.chart);
        a->SetParentChart(&t.chart);
        t.Draw();
        const int one = t.chart.ChartRect.Bottom;
        EXPECT_LT(one, none);
        auto *b = new TDataTableTool(&t.chart);
        b->SetParentChart(&t.chart);
        t.Draw();
        const int two = t.chart.ChartRect.Bottom;
        EXPECT_LT(two, one);
        delete (creationOrder ? a : b);
        t.Draw();
        EXPECT_EQ(t.chart.ChartRect.Bottom, one) << creationOrder;
        delete (creationOrder ? b : a);
        t.Draw();
        EXPECT_EQ(t.chart.ChartRect.Bottom, none);
    }
}

TEST(ToolListeners, LegendScrollBarsEachKeepTheirRoomInTheLegend)
{
    for (const bool creationOrder : {true, false}) {
        LifetimeChart t;
        for (int k = 0; k < 30; ++k) {
            auto *s = new TLineSeries(&t.chart);
            s->SetParentChart(&t.chart);
            s->AddPointXY(0, k);
        }
        t.Draw();
        const TRect none = t.chart.Legend()->ShapeBounds;
        auto *a = new TLegendScrollBar(&t.chart);
        a->SetParentChart(&t.chart);
        t.Draw();
        const TRect one = t.chart.Legend()->ShapeBounds;
        EXPECT_GT(one.Width(), none.Width());
        auto *b = new TLegendScrollBar(&t.chart);
        b->SetParentChart(&t.chart);
        t.Draw();
        EXPECT_GT(t.chart.Legend()->ShapeBounds.Width(), one.Width());
        delete (creationOrder ? a : b);
        t.Draw();
        EXPECT_EQ(t.chart.Legend()->ShapeBounds.Width(), one.Width()) << creationOrder;
        delete (creationOrder ? b : a);
        t.Draw();
        EXPECT_EQ(t.chart.Legend()->ShapeBounds.Width(), none.Width());
    }
}

// ---------------------------------------------------------------- editors listening

// Tools whose editors follow an event of theirs while open: the fader's end, each frame a
// recorder writes, each frame a player shows. Two editors of one tool each hear it, the
// user's own handler stays the tool's, and editors and tool go in any order.
struct EditedKind {
    const char *name;
    // The tool on the chart, ready to fire (a player with its clip in Folder).
    std::function<TTeeCustomTool *(LifetimeChart &, const QTemporaryDir &Folder)> make;
    std::function<TNotifyEvent &(TTeeCustomTool *)> userEvent;
    // Fires the event once.
    std::function<void(TTeeCustomTool *, LifetimeChart &)> fire;
    // The editor's sign of the event: cleared before firing, then read.
    std::function<void(TForm *)> clearSign;
    std::function<bool(TForm *)> shownSign;
    std::function<bool(TTeeCustomTool *)> nobodyListens;
    std::function<TTeeCustomTool *(TForm *)> editedTool;
};

TControl *EditorControl(TForm *Editor, const char *Name) { return dynamic_cast<TControl *>(Editor->FindComponent(Name)); }

std::string LabelOf(TForm *Editor, const char *Name)
{
    auto *label = dynamic_cast<TLabel *>(Editor->FindComponent(Name));
    return label ? label->Caption() : std::string("(none)");
}

void SetLabel(TForm *Editor, const char *Name, const std::string &Text)
{
    if (auto *label = dynamic_cast<TLabel *>(Editor->FindComponent(Name)))
        label->SetCaption(Text);
}

const EditedKind kEditedKinds[] = {
    {"Fader",
     [](LifetimeChart &C, const QTemporaryDir &) -> TTeeCustomTool * {
         TeeFaderTool::Register();
         auto *f = new TFaderTool(&C.chart);
         f->SetParentChart(&C.chart);
         f->SetSpeed(100); // two ticks: a frame, then the end
         return f;
     },
     [](TTeeCustomTool *T) -> TNotifyEvent & { return static_cast<TFaderTool *>(T)->OnStop; },
     [](TTeeCustomTool *T, LifetimeChart &) {
         auto *f = static_cast<TFaderTool *>(T);
         f->Start();
         f->FaderTimer()->SetInterval(1000000);
         f->FaderTimer()->Timer();
         f->FaderTimer()->Timer();
     },
     [](TForm *E) { EditorControl(E, "BStart")->SetEnabled(false); },
     [](TForm *E) { return EditorControl(E, "BStart")->Enabled(); },
     [](TTeeCustomTool *T) { return static_cast<TFaderTool *>(T)->StopListeners.Empty(); },
     [](TForm *E) -> TTeeCustomTool * { return static_cast<TFaderEditor *>(E)->Tool(); }},
    {"VideoRecorder",
     [](LifetimeChart &C, const QTemporaryDir &) -> TTeeCustomTool * {
         TeeVideo::Register();
         auto *v = new TVideoTool(&C.chart);
         v->SetParentChart(&C.chart);
         v->StartRecording(std::make_unique<AviFile::TMemoryTarget>());
         return v;
     },
     // An editor opened on a recording follows it.
     [](TTeeCustomTool *T) -> TNotifyEvent & { return static_cast<TVideoTool *>(T)->OnNewFrame; },
     [](TTeeCustomTool *, LifetimeChart &C) { C.DrawBuffered(); },
     [](TForm *E) { SetLabel(E, "LFrame", "-"); },
     [](TForm *E) { return LabelOf(E, "LFrame") != "-"; },
     [](TTeeCustomTool *T) { return static_cast<TVideoTool *>(T)->NewFrameListeners.Empty(); },
     [](TForm *E) -> TTeeCustomTool * { return static_cast<TVideoToolEditor *>(E)->Tool(); }},
    {"VideoPlayer",
     [](LifetimeChart &C, const QTemporaryDir &Folder) -> TTeeCustomTool * {
         TeeVideoPlayer::Register();
         const std::string clip = Folder.filePath("clip.avi").toStdString();
         if (!QFile::exists(QString::fromStdString(clip))) {
             AviFile::TAviStreamFormat f;
             f.Width = 8;
             f.Height = 6;
             AviFile::TAviWriter w(AviFile::CreateFileTarget(clip), f);
             for (int k = 0; k < 40; ++k)
                 w.AddFrame(TBitmap(8, 6));
         }
         auto *p = new TVideoPlayerTool(&C.chart);
         p->SetParentChart(&C.chart);
         p->SetFileName(clip);
         p->SetLoop(true);
         p->SetDelay(1000000);
         p->Play();
         return p;
     },
     // An editor opened on a clip that plays follows it.
     [](TTeeCustomTool *T) -> TNotifyEvent & { return static_cast<TVideoPlayerTool *>(T)->OnFrame; },
     [](TTeeCustomTool *T, LifetimeChart &) { static_cast<TVideoPlayerTool *>(T)->NextFrame(); },
     [](TForm *E) { SetLabel(E, "LFrame", "-"); },
     [](TForm *E) { return LabelOf(E, "LFrame") != "-"; },
     [](TTeeCustomTool *T) { return static_cast<TVideoPlayerTool *>(T)->FrameListeners.Empty(); },
     [](TForm *E) -> TTeeCustomTool * { return static_cast<TVideoPlayerEditor *>(E)->Tool(); }},
};

// A window with a page for each editor, as the tools' page of the chart editor shows one.
struct EditorHost {
    TForm form{nullptr};
    TPanel *pages[2];
    EditorHost()
    {
        form.SetBounds(0, 0, 700, 300);
        for (int k = 0; k < 2; ++k) {
            pages[k] = new TPanel(&form);
            pages[k]->SetParent(&form);
            pages[k]->SetBounds(k * 350, 0, 350, 300);
        }
        form.Show();
        QApplication::processEvents();
    }
    TForm *Open(TTeeCustomTool *Tool, int Page)
    {
        const TClassEntry *entry = Classes::GetClass(Tool->EditorClassName());
        if (!entry || !entry->Create)
            return nullptr;
        // Each page owns its editor: two editors of a kind have the same name.
        auto *editor = dynamic_cast<TForm *>(entry->Create(pages[Page]));
        if (editor)
            TeePenDlg::EmbedFormWithTag(*editor, *pages[Page], Tool);
        QApplication::processEvents();
        return editor;
    }
};

struct EditedCase {
    EditedKind kind;
    bool firstEditorGoesFirst;
};

void PrintTo(const EditedCase &c, std::ostream *os) { *os << c.kind.name << (c.firstEditorGoesFirst ? " first" : " second"); }

std::vector<EditedCase> EditedCases()
{
    std::vector<EditedCase> cases;
    for (const EditedKind &k : kEditedKinds)
        for (const bool first : {true, false})
            cases.push_back({k, first});
    return cases;
}

class EditorsListening : public ::testing::TestWithParam<EditedCase> {};

TEST_P(EditorsListening, TwoEditorsOfOneToolEachHearItAndLeaveInEitherOrder)
{
    const EditedKind &k = GetParam().kind;
    QTemporaryDir folder;
    LifetimeChart t;
    TTeeCustomTool *tool = k.make(t, folder);
    int userCalls = 0;
    k.userEvent(tool) = [&userCalls](TObject *) { ++userCalls; };
    EditorHost host;
    TForm *editors[2] = {host.Open(tool, 0), host.Open(tool, 1)};
    ASSERT_NE(editors[0], nullptr);
    ASSERT_NE(editors[1], nullptr);
    for (TForm *e : editors)
        k.clearSign(e);
    k.fire(tool, t);
    EXPECT_TRUE(k.shownSign(editors[0]));
    EXPECT_TRUE(k.shownSign(editors[1]));
    EXPECT_EQ(userCalls, 1);

    const int gone = GetParam().firstEditorGoesFirst ? 0 : 1;
    TForm *stays = editors[1 - gone];
    delete editors[gone];
    k.clearSign(stays);
    k.fire(tool, t);
    EXPECT_TRUE(k.shownSign(stays));
    EXPECT_EQ(userCalls, 2);
    EXPECT_FALSE(k.nobodyListens(tool));

    delete stays;
    EXPECT_TRUE(k.nobodyListens(tool));
    k.fire(tool, t);
    EXPECT_EQ(userCalls, 3); // the user's handler was never replaced
}

TEST_P(EditorsListening, TheToolFreedUnderItsEditorsLeavesThemNothingToTouch)
{
    const EditedKind &k = GetParam().kind;
    QTemporaryDir folder;
    LifetimeChart t;
    TTeeCustomTool *tool = k.make(t, folder);
    EditorHost host;
    TForm *editors[2] = {host.Open(tool, 0), host.Open(tool, 1)};
    ASSERT_NE(editors[0], nullptr);
    ASSERT_NE(editors[1], nullptr);
    delete tool;
    t.Draw();
    EXPECT_EQ(k.editedTool(editors[0]), nullptr);
    EXPECT_EQ(k.editedTool(editors[1]), nullptr);
    // A second tool of the kind, then the editors go (in the case's order) while it fires.
    TTeeCustomTool *next = k.make(t, folder);
    const int gone = GetParam().firstEditorGoesFirst ? 0 : 1;
    delete editors[gone];
    k.fire(next, t);
    delete editors[1 - gone];
    k.fire(next, t);
    EXPECT_TRUE(k.nobodyListens(next));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditorsListening, ::testing::ValuesIn(EditedCases()),
                         [](const ::testing::TestParamInfo<EditedCase> &p) {
                             return std::string(p.param.kind.name) +
                                    (p.param.firstEditorGoesFirst ? "_FirstEditorFreedFirst" : "_SecondEditorFreedFirst");
                         });

// ---------------------------------------------------------------- stored

std::string ToolStoredText(TChart &Chart)
{
    TMemoryStream out;
    TeeStore::WriteChartStream(&Chart, out, true, true);
    return std::string(reinterpret_cast<const char *>(out.Memory()), out.Size());
}

// Two tools of every kind, hooked as users hook them, are written with the chart, read back
// into another chart that draws them, and written again as they were. The file is left
// beside the test for a look (the benchmark's render test reads a copy kept in the sources).
TEST(ToolKinds, TwoOfEveryKindAreStoredAndReadBackUnchanged)
{
    LifetimeChart t;
    t.chart.SetName("Chart1");
    for (const std::string &name : ToolKindNames()) {
        const TTeeClassRef *kind = ToolKind(name);
        ASSERT_NE(kind, nullptr);
        for (int which : {0, 1}) {
            TTeeCustomTool *tool = MakeTool(*kind, t, which);
            ASSERT_NE(tool, nullptr) << name;
            tool->SetName(name.substr(1) + std::to_string(which + 1));
        }
    }
    t.Draw();
    const std::string text = ToolStoredText(t.chart);
    TChart back(nullptr);
    std::vector<std::string> reported;
    TMemoryStream in(std::vector<std::uint8_t>(text.begin(), text.end()));
    TeeStore::ReadChartStream(&back, in, [&](TReader &, const std::string &message) {
        reported.push_back(message);
        return true;
    });
    EXPECT_EQ(reported, std::vector<std::string>{});
    EXPECT_EQ(back.Tools().Count(), t.chart.Tools().Count());
    back.SetBounds(0, 0, 400, 300);
    TBitmap picture(400, 300);
    ChartSample::Render(back, picture);
    EXPECT_EQ(ToolStoredText(back), text);
    TeeStore::SaveChartToFile(&t.chart, ScratchFiles::Kept("every-tool-kind.txt"), true, true);
}

// ---------------------------------------------------------------- series animation

struct AnimationCase {
    const char *name;
    bool freeTheTool;    // else the series goes
    int atStep;
};

class AnimationFreed : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(AnimationFreed, FromItsStepHandlerTheRunEndsAndTouchesNothingFreed)
{
    const AnimationCase &c = GetParam();
    LifetimeChart t;
    TLineSeries *s = t.series[0];
    auto *a = new TSeriesAnimationTool(&t.chart);
    a->SetParentChart(&t.chart);
    a->SetSeries(s);
    a->SetSteps(5);
    a->SetLoop(TeeTools::salCircular);
    bool freed = false;
    int steps = 0, stops = 0;
    a->OnStop = [&](TObject *) { ++stops; };
    a->OnStep = [&](TSeriesAnimationTool *, int Step) {
        ++steps;
        t.Draw();
        if (Step == c.atStep && !freed) {
            freed = true;
            if (c.freeTheTool)
                delete a;
            else
                delete s;
        }
    };
    a->Execute();
    EXPECT_TRUE(freed);
    EXPECT_EQ(steps, c.atStep + 1);
    EXPECT_EQ(stops, 1);
    t.Draw();
    if (c.freeTheTool) {
        // The series has its own values back and draws again.
        for (int i = 0; i < s->Count(); ++i)
            EXPECT_EQ(s->YValues()->Value(i), 30 + (i % 4)) << i;
        EXPECT_EQ(t.chart.Tools().Count(), 0);
    } else {
        EXPECT_EQ(t.chart.SeriesCount(), 2);
        EXPECT_FALSE(a->Running());
        EXPECT_EQ(a->Series(), nullptr);
        // The tool runs again on another series.
        a->OnStep = nullptr;
        a->SetSeries(t.series[1]);
        a->SetLoop(TeeTools::salNo);
        a->Execute();
        EXPECT_EQ(t.series[1]->YValues()->Value(1), 20 + 1);
    }
}

const AnimationCase kAnimationCases[] = {
    {"ToolAtTheFirstStep", true, 0},
    {"ToolMidway", true, 3},
    {"SeriesAtTheFirstStep", false, 0},
    {"SeriesMidway", false, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, AnimationFreed, ::testing::ValuesIn(kAnimationCases),
                         [](const ::testing::TestParamInfo<AnimationCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- all series freed together

// A chart that stays open clears its series with every tool kind hooked to them (series tools
// on the series, bands from one to the next, axis tools on a custom axis a series uses), a
// series fed by another, series in groups, and the series and tools owned by the chart or by a
// component beside it: the chart tells the same as when the series are freed one by one, the
// tools let go, the groups empty, and the chart is stored and drawn as that one is.
struct ClearCase {
    const char *name;
    bool ownedBeside; // series and tools owned by another component than the chart
};

class AllSeriesFreed : public ::testing::TestWithParam<ClearCase> {};

struct ClearedChart {
    TComponent beside{nullptr};
    // What the chart told, kept until the chart is gone (it tells of the series it frees).
    std::vector<std::string> told;
    LifetimeChart t;
    std::vector<TTeeCustomTool *> tools;

    explicit ClearedChart(bool OwnedBeside)
    {
        TComponent *owner = OwnedBeside ? &beside : static_cast<TComponent *>(&t.chart);
        for (TLineSeries *s : t.series)
            delete s;
        t.series.clear();
        for (int k = 0; k < 8; ++k) {
            auto *s = new TLineSeries(owner);
            s->SetName("Series" + std::to_string(k + 1));
            s->SetParentChart(&t.chart);
            for (int i = 0; i < 12; ++i)
                s->AddPointXY(i, 10 * (8 - k) + (i % 4));
            t.series.push_back(s);
        }
        TChartAxis *custom = t.chart.CustomAxes().AddAxis();
        t.series[2]->SetCustomVertAxis(custom);
        t.series[6]->SetDataSource(t.series[5]);
        TSeriesGroup *some = t.chart.SeriesList().AddGroup("Some");
        for (std::size_t k : {1u, 3u, 5u})
            some->AppendSeries(t.series[k]);
        TSeriesGroup *all = t.chart.SeriesList().AddGroup("All");
        for (TLineSeries *s : t.series)
            all->AppendSeries(s);
        const std::vector<std::string> kinds = ToolKindNames();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            auto *tool = dynamic_cast<TTeeCustomTool *>(ToolKind(kinds[i])->Create(owner));
            EXPECT_NE(tool, nullptr) << kinds[i];
            if (!tool)
                continue;
            tool->SetName("Tool" + std::to_string(i + 1));
            tool->SetParentChart(&t.chart);
            if (auto *h = dynamic_cast<TTeeCustomToolSeries *>(tool))
                h->SetSeries(t.series[i % 7]);
            if (auto *h = dynamic_cast<TSeriesBandTool *>(tool))
                h->SetSeries2(t.series[i % 7 + 1]);
            if (auto *h = dynamic_cast<TTeeCustomToolAxis *>(tool))
                h->SetAxis(custom);
            tools.push_back(tool);
        }
        t.Draw();
        t.chart.OnRemoveSeries = [this](TChartSeries *s) { told.push_back("removed " + s->Name()); };
        t.chart.OnSeriesEvent = [this](TSeriesEventKind k, TChartSeries *s) {
            told.push_back("event " + std::to_string(int(k)) + " " + (s ? s->Name() : std::string("-")));
        };
    }
    std::string Stored()
    {
        TMemoryStream out;
        TeeStore::WriteChartStream(&t.chart, out, true, true);
        return std::string(reinterpret_cast<const char *>(out.Memory()), out.Size());
    }
};

TEST_P(AllSeriesFreed, TheChartToolsAndGroupsEndAsWhenFreedOneByOne)
{
    ClearedChart together(GetParam().ownedBeside), oneByOne(GetParam().ownedBeside);
    const int owned = (GetParam().ownedBeside ? together.beside : together.t.chart).ComponentCount();
    together.t.chart.FreeAllSeries();
    while (oneByOne.t.chart.SeriesCount() > 0) {
        TChartSeries *s = oneByOne.t.chart.SeriesAt(oneByOne.t.chart.SeriesCount() - 1);
        s->SetParentChart(nullptr);
        delete s;
    }
    EXPECT_EQ(together.told, oneByOne.told);
    EXPECT_EQ(std::count_if(together.told.begin(), together.told.end(),
                            [](const std::string &e) { return e.rfind("removed ", 0) == 0; }),
              8);
    EXPECT_EQ(together.told.back(), "removed Series1") << "the last freed first";
    EXPECT_EQ(together.t.chart.SeriesCount(), 0);
    EXPECT_EQ((GetParam().ownedBeside ? together.beside : together.t.chart).ComponentCount(), owned - 8);
    for (TTeeCustomTool *tool : together.tools) {
        if (auto *h = dynamic_cast<TTeeCustomToolSeries *>(tool)) {
            EXPECT_EQ(h->Series(), nullptr) << tool->ClassName();
        }
        if (auto *h = dynamic_cast<TSeriesBandTool *>(tool)) {
            EXPECT_EQ(h->Series2(), nullptr);
        }
    }
    EXPECT_EQ(together.t.chart.Tools().Count(), static_cast<int>(together.tools.size()));
    EXPECT_EQ(together.t.chart.CustomAxes().Count(), 1);
    ASSERT_EQ(together.t.chart.SeriesList().Groups()->Count(), 2);
    EXPECT_TRUE(together.t.chart.SeriesList().Groups()->GetGroup(0)->Series.empty());
    EXPECT_TRUE(together.t.chart.SeriesList().Groups()->GetGroup(1)->Series.empty());
    EXPECT_EQ(together.Stored(), oneByOne.Stored());
    together.t.Draw();
    together.t.DrawBuffered();
    // The chart takes series again, and a tool hooks one.
    auto *again = new TLineSeries(&together.t.chart);
    again->SetName("Again");
    again->SetParentChart(&together.t.chart);
    again->AddPointXY(0, 1);
    again->AddPointXY(1, 2);
    for (TTeeCustomTool *tool : together.tools)
        if (auto *h = dynamic_cast<TTeeCustomToolSeries *>(tool))
            h->SetSeries(again);
    together.t.Draw();
    EXPECT_EQ(together.t.chart.SeriesCount(), 1);
}

const ClearCase kClearCases[] = {
    {"OwnedByTheChart", false},
    {"OwnedBesideTheChart", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, AllSeriesFreed, ::testing::ValuesIn(kClearCases),
                         [](const ::testing::TestParamInfo<ClearCase> &p) { return std::string(p.param.name); });

} // namespace
