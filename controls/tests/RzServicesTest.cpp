// The shared services of the control library: the frame controller pushing its settings
// to attached controls, the blinking list with its one timer, and the custom colours.
#include "controls/RzCommon.h"

#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace RzCommon;
using namespace Controls;
using namespace Graphics;

// A control that takes the settings as published properties, as the framed edits do.
class TFramedProbe : public TGraphicControl {
    // Gives the class the Qt meta-object through which properties can be found by name. The names
    // declared below, not those of the C++ methods, are what a setting is matched with, so
    // renaming one cuts the probe off from it.
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(RzSides::TSides FrameSides READ FrameSides WRITE SetFrameSides)
    Q_PROPERTY(int FrameControllerNotifications READ Notifications WRITE SetNotifications)
public:
    explicit TFramedProbe(TComponent *AOwner) : TGraphicControl(AOwner) {}
    TFrameStyleEx FrameStyle() const { return style; }
    void SetFrameStyle(TFrameStyleEx v)
    {
        style = v;
        // Only the style and the colour setters count, and they count even when the value is the
        // same. The count thus shows a needless push that comparing values would miss.
        ++writes;
    }
    TColor FrameColor() const { return frameColor; }
    void SetFrameColor(TColor v)
    {
        frameColor = v;
        ++writes;
    }
    bool FrameVisible() const { return visible; }
    void SetFrameVisible(bool v) { visible = v; }
    RzSides::TSides FrameSides() const { return sides; }
    void SetFrameSides(RzSides::TSides v) { sides = v; }
    int Notifications() const { return notifications; }
    void SetNotifications(int v) { notifications = v; }

    // The starting values differ from the controller's own, fsFlat and clBtnShadow, so a push on
    // attaching is visible.
    TFrameStyleEx style = fsNone;
    TColor frameColor = clBlack;
    bool visible = false;
    RzSides::TSides sides;
    // A bit mask with one bit for each setting the control accepts. The low sixteen bits start
    // set; a test clears one to refuse that setting.
    int notifications = 0xFFFF;
    int writes = 0;
};

namespace {

// A control that reads the controller itself.
class ClientProbe : public TGraphicControl, public IRzFrameClient {
public:
    explicit ClientProbe(TComponent *AOwner) : TGraphicControl(AOwner) {}
    void ApplyFrameController() override { ++applied; }
    // Goes up once for attaching and once for each later push, so most tests below expect 2 after
    // one change.
    int applied = 0;
};

// The owner holds the controller and both probes, and the raw pointers are just for reach. A test
// may delete a probe early, as the one on destroyed controls does.
struct FrameControllerFixture : ::testing::Test {
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    TRzFrameController *fc = new TRzFrameController(owner.get());
    TFramedProbe *probe = new TFramedProbe(owner.get());
    ClientProbe *client = new ClientProbe(owner.get());
};

TEST_F(FrameControllerFixture, AttachingPushesEverySettingByName)
{
    fc->AddControl(probe);
    EXPECT_EQ(probe->style, fsFlat);
    EXPECT_EQ(probe->frameColor, clBtnShadow);
    EXPECT_EQ(probe->Color(), clWindow);
    // 15 is 1 + 2 + 4 + 8, all four sides set.
    EXPECT_EQ(probe->sides.toInt(), 15);
    fc->SetFrameStyle(fsGroove);
    EXPECT_EQ(probe->style, fsGroove);
}

// The second AddControl neither lengthens the list nor applies the settings again. The colour
// change then raises the count from 1 to 2; a control listed twice would reach 3.
TEST_F(FrameControllerFixture, AttachingTwiceAddsOnce)
{
    fc->AddControl(client);
    fc->AddControl(client);
    EXPECT_EQ(fc->ControlCount(), 1);
    EXPECT_EQ(client->applied, 1);
    fc->SetFrameColor(clRed);
    EXPECT_EQ(client->applied, 2);
}

TEST_F(FrameControllerFixture, NothingChangesBetweenBeginAndEndUpdate)
{
    fc->AddControl(probe);
    fc->AddControl(client);
    // Taken after attaching, which itself writes to the probe, so only writes made during the
    // update would show as a difference.
    const int writes = probe->writes;
    fc->BeginUpdate();
    // Nested on purpose: the first EndUpdate leaves one level open and must push nothing. The
    // second closes the last level and sends style and colour together, so the client goes from 1
    // to 2 and not to 3.
    fc->BeginUpdate();
    fc->SetFrameStyle(fsBump);
    fc->SetFrameColor(clRed);
    fc->EndUpdate();
    EXPECT_EQ(probe->writes, writes);
    EXPECT_EQ(probe->style, fsFlat);
    EXPECT_EQ(client->applied, 1);
    fc->EndUpdate();
    EXPECT_EQ(probe->style, fsBump);
    EXPECT_EQ(probe->frameColor, clRed);
    EXPECT_EQ(client->applied, 2) << "one push of everything";
}

TEST_F(FrameControllerFixture, AControlWithoutTheStyleConnectionKeepsItsStyle)
{
    // Takes the full mask and clears the bit of the frame style alone. It has to be set before
    // AddControl, because attaching already pushes the settings.
    probe->notifications = static_cast<int>(AllFrameControllerNotifications.Bits() & ~(1u << fcpFrameStyle));
    probe->style = fsPopup;
    fc->AddControl(probe);
    EXPECT_EQ(probe->style, fsPopup);
    fc->SetFrameStyle(fsRaised);
    EXPECT_EQ(probe->style, fsPopup);
    fc->SetFrameColor(clRed);
    EXPECT_EQ(probe->frameColor, clRed) << "other connections still arrive";
}

// Writing back the colour it already has is no change and keeps ParentColor. A different colour
// ends it, and the focus colour moves along because it was equal to the old colour until then.
TEST_F(FrameControllerFixture, SettingTheSameColourKeepsParentColor)
{
    fc->SetParentColor(true);
    fc->SetColor(fc->Color());
    EXPECT_TRUE(fc->ParentColor());
    fc->SetColor(clYellow);
    EXPECT_FALSE(fc->ParentColor());
    EXPECT_EQ(fc->FocusColor(), clYellow) << "the focus colour followed the colour it equalled";
}

TEST_F(FrameControllerFixture, HotTrackingShowsTheFrameOnAllSides)
{
    // Narrowed to the top first, so that the change to all sides made by hot tracking can be seen.
    fc->SetFrameSides(TSides{sdTop});
    fc->SetFrameHotTrack(true);
    EXPECT_TRUE(fc->FrameVisible());
    EXPECT_EQ(fc->FrameSides(), SidesAll);
}

// One old flag sets three of today's properties. The old focus style is read after it and replaces
// the fsLowered the flag had put into the hot style, so the order of the two reads counts.
TEST_F(FrameControllerFixture, OldFrameFlatPropertyLoadsAsHotTrackingStatusFrame)
{
    fc->ReadOldFrameFlat(true);
    EXPECT_TRUE(fc->FrameHotTrack());
    EXPECT_EQ(fc->FrameStyle(), fsStatus);
    EXPECT_EQ(fc->FrameHotStyle(), fsLowered);
    fc->ReadOldFrameFocusStyle("fsGroove");
    EXPECT_EQ(fc->FrameHotStyle(), fsGroove);
}

// Two settings differ from the defaults, yet the client hears one push: 1 for attaching and 1 for
// the whole Assign.
TEST_F(FrameControllerFixture, AssignCopiesTheSettingsAndPushesOnce)
{
    TRzFrameController other(nullptr);
    other.SetFrameStyle(fsLowered);
    other.SetColor(clAqua);
    fc->AddControl(client);
    fc->Assign(&other);
    EXPECT_EQ(fc->FrameStyle(), fsLowered);
    EXPECT_EQ(fc->Color(), clAqua);
    EXPECT_EQ(client->applied, 2);
}

TEST_F(FrameControllerFixture, ADestroyedControlLeavesTheList)
{
    fc->AddControl(probe);
    fc->AddControl(client);
    delete probe;
    EXPECT_EQ(fc->ControlCount(), 1);
    fc->SetFrameStyle(fsBump); // must not touch the freed control
    EXPECT_EQ(client->applied, 2);
}

// ---------------------------------------------------------------- blinking

class BlinkProbe : public TGraphicControl, public IRzBlinker {
public:
    explicit BlinkProbe(TComponent *AOwner) : TGraphicControl(AOwner) { TRzBlinkingControlsList::Register(this); }
    ~BlinkProbe() override { TRzBlinkingControlsList::Unregister(this); }
    bool IsBlinking() const override { return blinking; }
    void SetBlinkState(bool On) override { shown.push_back(On); }
    bool blinking = false;
    std::vector<bool> shown;
};

TEST(RzBlinkingList, OnlyBlinkingControlsHearTheTicks)
{
    auto a = std::make_unique<BlinkProbe>(nullptr);
    auto b = std::make_unique<BlinkProbe>(nullptr);
    a->blinking = true;
    TRzBlinkingControlsList &list = TRzBlinkingControlsList::Instance();
    // Exactly 2 only because no probe of another test is still alive; the list is shared by the
    // whole program. Both probes are counted, blinking or not, but only the blinking one is sent
    // the ticks.
    EXPECT_EQ(list.Count(), 2);
    list.Tick();
    list.Tick();
    EXPECT_EQ(a->shown, (std::vector<bool>{false, true})) << "the first tick shows the normal colour";
    EXPECT_TRUE(b->shown.empty());
    EXPECT_EQ(list.Timer().Interval(), 500);
}

TEST(RzBlinkingList, IntervalsAreSharedAndResetWithAFreshList)
{
    {
        // The scope ends the life of the only probe, and with it the list and its changed
        // intervals.
        auto a = std::make_unique<BlinkProbe>(nullptr);
        TRzBlinkingControlsList::Instance().SetIntervalOn(200);
        TRzBlinkingControlsList::Instance().SetIntervalOff(800);
        TRzBlinkingControlsList::Instance().Tick();
        // After a tick the timer takes the interval of the state it has just entered. The first
        // tick goes to off and waits 800, the second to on and waits 200.
        EXPECT_EQ(TRzBlinkingControlsList::Instance().Timer().Interval(), 800);
        TRzBlinkingControlsList::Instance().Tick();
        EXPECT_EQ(TRzBlinkingControlsList::Instance().Timer().Interval(), 200);
    }
    EXPECT_EQ(TRzBlinkingControlsList::Existing(), nullptr) << "the last control freed the list";
    auto b = std::make_unique<BlinkProbe>(nullptr);
    EXPECT_EQ(TRzBlinkingControlsList::Instance().IntervalOn(), 500);
    EXPECT_EQ(TRzBlinkingControlsList::Instance().IntervalOff(), 500);
}

// Asking for the shared intervals when no blinking control exists answers the
// intervals a fresh list would have and leaves no list behind; setting them then
// changes nothing.
TEST(RzBlinkingList, IntervalsAskedWithoutAListMakeNone)
{
    // The test makes sense only without a list, so it stops here if a probe was left behind.
    ASSERT_EQ(TRzBlinkingControlsList::Existing(), nullptr);
    EXPECT_EQ(TRzBlinkingControlsList::SharedInterval(true), 500);
    TRzBlinkingControlsList::SetSharedInterval(false, 120);
    EXPECT_EQ(TRzBlinkingControlsList::Existing(), nullptr);
    auto a = std::make_unique<BlinkProbe>(nullptr);
    // Still 500: the 120 set before the probe existed was not kept for later. The same call two
    // lines down has a list to act on, and false picks the off interval.
    EXPECT_EQ(TRzBlinkingControlsList::SharedInterval(false), 500);
    TRzBlinkingControlsList::SetSharedInterval(false, 120);
    EXPECT_EQ(TRzBlinkingControlsList::Existing()->IntervalOff(), 120);
}

TEST(RzBlinkingList, RemovingAnUnregisteredControlDoesNothing)
{
    // Keeps one registered control in the list, so that its count can show whether removing the
    // stranger took away the wrong one.
    auto a = std::make_unique<BlinkProbe>(nullptr);
    TGraphicControl stranger(nullptr);
    TRzBlinkingControlsList::Instance().Remove(&stranger);
    EXPECT_EQ(TRzBlinkingControlsList::Instance().Count(), 1);
}

// ---------------------------------------------------------------- custom colours

TEST(RzCustomColors, SixteenWhiteColoursAfterConstruction)
{
    // The names run from ColorA to ColorP, sixteen letters for sixteen entries, so index 15 is
    // ColorP.
    TRzCustomColors cc(nullptr);
    ASSERT_EQ(cc.Colors().Count(), 16);
    EXPECT_EQ(cc.Colors()[0], "ColorA=FFFFFF");
    EXPECT_EQ(cc.Colors()[15], "ColorP=FFFFFF");
}

TEST(RzCustomColors, ValuesAreNormalisedToSixHexDigits)
{
    TRzCustomColors cc(nullptr);
    TStringList in;
    in.Add("ColorA=ff");
    // Seven digits: the extra one is dropped from the front, which leaves FFFFFF; cut at the end
    // it would be 1FFFFF. Short values are filled with zeros on the left, so ff becomes 0000FF,
    // and letters come out in upper case.
    in.Add("ColorB=1FFFFFF");
    in.Add("ColorC=00c0Ab");
    cc.SetColors(in);
    EXPECT_EQ(cc.Colors()[0], "ColorA=0000FF");
    EXPECT_EQ(cc.Colors()[1], "ColorB=FFFFFF");
    EXPECT_EQ(cc.Colors()[2], "ColorC=00C0AB");
}

TEST(RzCustomColors, ANonHexValueKeepsTheDefaultAndIsReportedOnce)
{
    std::vector<std::string> reports;
    // Report is shared by all objects of the class. The old one is put back right after SetColors,
    // before the assertion that can leave the test early, because the handler refers to a local
    // vector.
    const auto saved = TRzCustomColors::Report;
    TRzCustomColors::Report = [&reports](const std::string &m) { reports.push_back(m); };
    TRzCustomColors cc(nullptr);
    TStringList in;
    in.Add("ColorA=blue");
    in.Add("ColorB=12");
    in.Add("ColorC=zz");
    cc.SetColors(in);
    TRzCustomColors::Report = saved;
    EXPECT_EQ(cc.Colors()[0], "ColorA=FFFFFF");
    EXPECT_EQ(cc.Colors()[1], "ColorB=000012");
    EXPECT_EQ(cc.Colors()[2], "ColorC=FFFFFF");
    // Two values are bad, blue and zz, but there is one report, and it names ColorA. The good
    // value between them is still taken, as 000012.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("ColorA"), std::string::npos);
}

// A new object starts as an ini file under the current user's key. Setting a path only marks it
// for a refresh; the test does not read the file.
TEST(RzRegIniFile, ChangesAskForARefresh)
{
    TRzRegIniFile ini(nullptr);
    EXPECT_EQ(ini.PathType(), ptIniFile);
    EXPECT_EQ(ini.RegKey(), hkeyCurrentUser);
    ini.SetPath("velmora.ini");
    EXPECT_TRUE(ini.NeedsRefresh());
}

} // namespace

#include "RzServicesTest.moc"
