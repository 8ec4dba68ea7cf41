// The editors of the video recorder and player, used as a user uses them: clicks, keys
// and file choices through the dialog service, then what the tools and the chart did.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/tools/TeeVideo.h"
#include "chart/tools/TeeVideoPlayer.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using EditorTestKit::Click;
using EditorTestKit::PageHost;
using EditorTestKit::PickItem;
using EditorTestKit::TypeOver;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::ShownChart;

namespace {

// A chart with a video tool and its editor already open. Members are destroyed in reverse order
// and the base last, so the editor's page goes before the form that owns the tool.
struct RecorderEditing : ShownChart {
    TVideoTool *tool = nullptr;
    PageHost host{330, 200};
    TVideoToolEditor *editor = nullptr;
    QTemporaryDir dir;
    // The quality is a parameter because the editor opens in this constructor: a test that wants
    // the editor to start from another value has to give it here.
    explicit RecorderEditing(int Quality = 8000)
    {
        // EmbeddedEditor looks the editor class up by name, so registration has to come before it.
        TeeVideo::Register();
        tool = Add<TVideoTool>("Video1");
        tool->SetCompressionQuality(Quality);
        editor = EmbeddedEditor<TVideoToolEditor>(host, tool);
    }
    // Follows editor without a check, so it needs the lookup in the constructor to have succeeded;
    // EmbeddedEditor returns null when the class is not found or is of another type.
    TComboBox *Combo(const char *Name) const { return editor->Control<TComboBox>(Name); }
};

// Opens the list with the mouse, as a user does before choosing, and closes it again.
void DropDown(TComboBox *Combo)
{
    // Events are processed after the click so that the popup is up when it is looked for, and
    // again after Escape so that it is gone on return. Escape closes the list without choosing, so
    // the combo's entry stays as it was.
    Click(Combo);
    QApplication::processEvents();
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST(VideoToolEditor, QualityNamesMapToQualities)
{
    RecorderEditing t(7000);
    ASSERT_NE(t.editor, nullptr);
    // 7000 is none of the names: the list shows the first.
    EXPECT_EQ(t.Combo("CBQuality")->ItemIndex(), 0);
    EXPECT_EQ(t.Combo("CBQuality")->Items().Get(0), "Highest");
    // Showing the first name must not store its quality: the tool keeps 7000 until the user picks
    // an entry.
    EXPECT_EQ(t.tool->CompressionQuality(), 7000);
    // Entry 4, "Low", gives 4000 and entry 1 gives 9000, so the entries run from high quality to
    // low.
    PickItem(t.Combo("CBQuality"), 4);
    EXPECT_EQ(t.Combo("CBQuality")->Items().Get(4), "Low");
    EXPECT_EQ(t.tool->CompressionQuality(), 4000);
    PickItem(t.Combo("CBQuality"), 1);
    EXPECT_EQ(t.tool->CompressionQuality(), 9000);
}

TEST(VideoToolEditor, CompressorListIsFilledWhenFirstOpened)
{
    RecorderEditing t;
    TScriptedDialogs dialogs; // configuring has nothing to show
    auto *compress = t.Combo("CBCompress");
    // Before the first opening the list holds just the entry for no compression; the compressors
    // are added when it drops down.
    ASSERT_EQ(compress->Items().Count(), 1);
    EXPECT_EQ(compress->Items().Get(0), "No Compression");
    EXPECT_FALSE(t.editor->Control("BEdit")->Enabled());
    DropDown(compress);
    ASSERT_EQ(compress->Items().Count(), 2);
    EXPECT_EQ(compress->Items().Get(1), "MJPG Motion JPEG");
    PickItem(compress, 1);
    // The tool stores the four-character code, not the whole list text "MJPG Motion JPEG".
    EXPECT_EQ(t.tool->Compression(), "MJPG");
    // Motion JPEG has no settings of its own (its quality has its own list): no "...".
    EXPECT_FALSE(t.tool->CompressorHasSettings("MJPG"));
    EXPECT_FALSE(t.editor->Control("BEdit")->Enabled());
    // Picking the compressor must not bring up a dialog by itself; one would have left an entry in
    // the log.
    EXPECT_TRUE(dialogs.Log().empty());
    PickItem(compress, 0);
    EXPECT_EQ(t.tool->Compression(), "");
    EXPECT_FALSE(t.editor->Control("BEdit")->Enabled());
    DropDown(compress);
    EXPECT_EQ(compress->Items().Count(), 2); // filled once
}

TEST(VideoToolEditor, ChosenCompressorIsShownWhenOpened)
{
    // Built by hand because RecorderEditing opens its editor in the constructor, too early for a
    // compression set afterwards to be there when the editor fills its controls.
    TeeVideo::Register();
    ShownChart c;
    auto *tool = c.Add<TVideoTool>("Video1");
    tool->SetCompression("MJPG");
    PageHost host(330, 200);
    auto *editor = EmbeddedEditor<TVideoToolEditor>(host, tool);
    ASSERT_NE(editor, nullptr);
    auto *compress = editor->Control<TComboBox>("CBCompress");
    // With a compressor already set, the list cannot wait for its first opening: it has to be
    // filled at once for entry 1 to exist and be selected.
    EXPECT_EQ(compress->ItemIndex(), 1);
    EXPECT_FALSE(editor->Control("BEdit")->Enabled());
}

TEST(VideoToolEditor, FileStartAndStopRecordTheChart)
{
    RecorderEditing t;
    const std::string path = t.dir.filePath("edited.avi").toStdString();
    EXPECT_FALSE(t.editor->Control("BStart")->Enabled());
    EXPECT_FALSE(t.editor->Control("BStop")->Enabled());
    int earlier = 0;
    // Set before recording starts. While it records, the editor listens to OnNewFrame for its
    // frame label, and it has to pass each call on to this handler, which the count shows.
    t.tool->OnNewFrame = [&](TObject *) { ++earlier; };
    {
        // The scripted dialogs live for this block alone, as the file choice is the one step here
        // that needs an answer from them.
        TScriptedDialogs dialogs;
        dialogs.ExpectOpenFile("Select AVI file to store video", path);
        Click(t.editor->Control("SpeedButton1"));
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].options.Filter, "AVI file|*.avi");
    }
    EXPECT_EQ(t.editor->Control<TEdit>("EFile")->Text(), path);
    // Having a file name is what enables the start button; choosing the file does not start
    // anything.
    ASSERT_TRUE(t.editor->Control("BStart")->Enabled());
    Click(t.editor->Control("BStart"));
    EXPECT_TRUE(t.tool->Recording());
    EXPECT_EQ(t.tool->FileName(), path);
    EXPECT_FALSE(t.editor->Control("BStart")->Enabled());
    EXPECT_TRUE(t.editor->Control("BStop")->Enabled());
    // Each Settle redraws the chart once as far as the recorder is concerned, so two of them give
    // two frames, in the label as well as in the handler's count.
    t.Settle();
    t.Settle();
    EXPECT_EQ(t.editor->Control<TLabel>("LFrame")->Caption(), "2");
    EXPECT_EQ(earlier, 2);
    Click(t.editor->Control("BStop"));
    EXPECT_FALSE(t.tool->Recording());
    EXPECT_TRUE(t.editor->Control("BStart")->Enabled());
    // The tool's own handler is back in place.
    t.tool->StartRecording(t.dir.filePath("again.avi").toStdString());
    // The third frame raises the handler's count to 3, while the label stays at 2 because the
    // editor no longer listens.
    t.Settle();
    t.tool->StopRecording();
    EXPECT_EQ(earlier, 3);
    EXPECT_EQ(t.editor->Control<TLabel>("LFrame")->Caption(), "2");
    // The first file is read back after recording has stopped. It holds 2 frames, since the third
    // went to the second file.
    AviFile::TAviReader r;
    r.Open(path);
    EXPECT_EQ(r.FrameCount(), 2);
}

TEST(VideoToolEditor, FileThatCannotBeMadeIsReportedAndNothingRecords)
{
    RecorderEditing t;
    // The folder does not exist, so the file cannot be created. Typing the name sets it without
    // the file dialog.
    TypeOver(t.editor->Control("EFile"), t.dir.filePath("no/such/folder/x.avi").toStdString());
    int handler = 0;
    // The handler is in place before the failed start, so that the test can see whether that
    // attempt leaves it alone.
    t.tool->OnNewFrame = [&](TObject *) { ++handler; };
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("Cannot create file", true);
    Click(t.editor->Control("BStart"));
    // Done confirms that the expected message was really shown, and not merely that no other one
    // was.
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(t.tool->Recording());
    EXPECT_TRUE(t.editor->Control("BStart")->Enabled());
    // The editor left the tool's handler as it was.
    t.tool->StartRecording(t.dir.filePath("fine.avi").toStdString());
    t.Settle();
    t.tool->StopRecording();
    EXPECT_EQ(handler, 1);
    // A label still at "0" after a recorded frame shows that the editor is not listening after the
    // failed start.
    EXPECT_EQ(t.editor->Control<TLabel>("LFrame")->Caption(), "0");
}

TEST(VideoToolEditor, ScrollBarSetsTheFrameDuration)
{
    RecorderEditing t;
    auto *bar = t.editor->Control<TScrollBar>("SBMsec");
    EXPECT_EQ(bar->Position(), 50);
    bar->SetFocus();
    // The keys go to the widget behind the bar, which has been given the focus first. Each press
    // moves it by 1, so 50 becomes 52 in both the tool and the label.
    QTest::keyClick(bar->Host(), Qt::Key_Right);
    QTest::keyClick(bar->Host(), Qt::Key_Right);
    EXPECT_EQ(t.tool->FrameDuration(), 52);
    EXPECT_EQ(t.editor->Control<TLabel>("Label2")->Caption(), "52");
}

// ---------------------------------------------------------------- player

struct PlayerEditing : ShownChart {
    TVideoPlayerTool *tool = nullptr;
    PageHost host{330, 230};
    // Null until Open is called; Combo and Checked follow it without a check, so they may be used
    // after that.
    TVideoPlayerEditor *editor = nullptr;
    QTemporaryDir dir;
    std::string path;
    PlayerEditing()
    {
        TeeVideoPlayer::Register();
        tool = Add<TVideoPlayerTool>("Player1");
        path = dir.filePath("clip.avi").toStdString();
        AviFile::TAviStreamFormat f;
        // The frame size in the format matches the 8 × 6 bitmaps added below.
        f.Width = 8;
        f.Height = 6;
        // The writer is local to the constructor, so it is gone before a test opens the clip. The
        // ten frames are numbered 0 to 9, which is where the 9 in the player's "1 / 9" label comes
        // from.
        AviFile::TAviWriter w(AviFile::CreateFileTarget(path), f);
        for (int k = 0; k < 10; ++k)
            w.AddFrame(TBitmap(8, 6));
    }
    // Kept apart from the constructor so that a test can first set a target, a file or a handler
    // for the editor to find when it opens.
    void Open() { editor = EmbeddedEditor<TVideoPlayerEditor>(host, tool); }
    TComboBox *Combo(const char *Name) const { return editor->Control<TComboBox>(Name); }
    bool Checked(const char *Name) const { return editor->Control<TRadioButton>(Name)->Checked(); }
};

TEST(VideoPlayerEditor, DisplayChoicesSetTheTarget)
{
    PlayerEditing t;
    // Gives the annotation display its single item, picked further down.
    auto *note = t.Add<TAnnotationTool>("Note1");
    t.Open();
    ASSERT_NE(t.editor, nullptr);
    EXPECT_TRUE(t.Checked("RBBack"));
    EXPECT_FALSE(t.Combo("CBDisplay")->Enabled());
    Click(t.editor->Control("RBOther"));
    EXPECT_TRUE(t.Checked("RBOther"));
    EXPECT_FALSE(t.Checked("RBBack"));
    EXPECT_TRUE(t.Combo("CBDisplay")->Enabled());
    // Switching to another display enables the list but chooses nothing: the entry is -1 and there
    // are no items until a display is picked.
    EXPECT_EQ(t.Combo("CBDisplay")->ItemIndex(), -1);
    EXPECT_EQ(t.Combo("CBItem")->Items().Count(), 0);

    PickItem(t.Combo("CBDisplay"), 3); // Title
    // A title display needs a second choice, with the subtitle as item 1 and the foot as item 2.
    ASSERT_EQ(t.Combo("CBItem")->Items().Count(), 4);
    EXPECT_TRUE(t.Combo("CBItem")->Enabled());
    PickItem(t.Combo("CBItem"), 1);
    EXPECT_EQ(t.Combo("CBItem")->Items().Get(1), "SubTitle");
    EXPECT_EQ(t.tool->TargetPicture(), t.chart->SubTitle()->Picture());

    PickItem(t.Combo("CBDisplay"), 2); // Legend
    // The legend has one picture, so picking it sets the target at once and the item list is
    // disabled.
    EXPECT_EQ(t.tool->TargetPicture(), t.chart->Legend()->Picture());
    EXPECT_FALSE(t.Combo("CBItem")->Enabled());

    PickItem(t.Combo("CBDisplay"), 0); // Annotation
    // Changing to a display with items drops the legend's picture, and the target stays null until
    // an item is picked.
    EXPECT_EQ(t.tool->TargetPicture(), nullptr);
    ASSERT_EQ(t.Combo("CBItem")->Items().Count(), 1);
    EXPECT_EQ(t.Combo("CBItem")->Items().Get(0), "Note1");
    PickItem(t.Combo("CBItem"), 0);
    EXPECT_EQ(t.tool->TargetPicture(), note->Shape()->Picture());

    // A back image set inside counts as a wall display, so going back to the background has to
    // clear this flag as well as the target.
    t.chart->BackImage()->SetInside(true);
    Click(t.editor->Control("RBBack"));
    EXPECT_EQ(t.tool->TargetPicture(), nullptr);
    EXPECT_FALSE(t.chart->BackImage()->Inside());
    EXPECT_FALSE(t.Combo("CBDisplay")->Enabled());
}

// One starting state and what the editor must show for it. Set prepares the tool and the chart
// before the editor opens; Display and Item are the expected choices in the two lists.
struct TShownTarget {
    const char *Name;
    std::function<void(TVideoPlayerTool &, TChart &)> Set;
    const char *Display; // empty: the background
    // -1 where no item is chosen, as for the background and for the legend, which has no items to
    // pick from.
    int Item;
};

// GoogleTest finds this by its name and argument type and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const TShownTarget &c, std::ostream *os) { *os << c.Name; }

class VideoPlayerEditorShows : public ::testing::TestWithParam<TShownTarget> {};

TEST_P(VideoPlayerEditorShows, TheTargetItIsGiven)
{
    PlayerEditing t;
    const TShownTarget &c = GetParam();
    // Has to run before Open, since the test is about what the editor reads from the tool and
    // chart as it opens.
    c.Set(*t.tool, *t.chart);
    t.Open();
    // Tests the first character of the text, so an empty Display means the background.
    const bool other = *c.Display != 0;
    EXPECT_EQ(t.Checked("RBOther"), other);
    EXPECT_EQ(t.Checked("RBBack"), !other);
    EXPECT_EQ(t.Combo("CBDisplay")->Enabled(), other);
    // The text is looked up by the chosen entry, which is valid only when a display has been
    // chosen.
    if (other) {
        EXPECT_EQ(t.Combo("CBDisplay")->Items().Get(t.Combo("CBDisplay")->ItemIndex()), c.Display);
    }
    EXPECT_EQ(t.Combo("CBItem")->ItemIndex(), c.Item);
}

// The last argument names each test after its case, so the names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Targets, VideoPlayerEditorShows,
    ::testing::Values(
        TShownTarget{"None", [](TVideoPlayerTool &, TChart &) {}, "", -1},
        TShownTarget{"BackImageInside", [](TVideoPlayerTool &, TChart &c) {
                         // No target picture is set in this case: a back image placed inside is
                         // enough for the editor to show the wall display with its item 0.
                         TBitmap b(2, 2);
                         c.BackImage()->SetGraphic(&b);
                         c.BackImage()->SetInside(true);
                     }, "Wall", 0},
        TShownTarget{"BottomWall", [](TVideoPlayerTool &p, TChart &c) { p.SetTargetPicture(c.BottomWall()->Picture()); },
                     "Wall", 1},
        TShownTarget{"Foot", [](TVideoPlayerTool &p, TChart &c) { p.SetTargetPicture(c.Foot()->Picture()); }, "Title", 2},
        TShownTarget{"Legend", [](TVideoPlayerTool &p, TChart &c) { p.SetTargetPicture(c.Legend()->Picture()); },
                     "Legend", -1}),
    [](const ::testing::TestParamInfo<TShownTarget> &c) { return std::string(c.param.Name); });

TEST(VideoPlayerEditor, PlayStopLoopDelayAndFile)
{
    PlayerEditing t;
    t.Open();
    EXPECT_FALSE(t.editor->Control("BPlay")->Enabled());
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectOpenFile("Open", t.path);
        Click(t.editor->Control("SpeedButton1"));
        ASSERT_EQ(dialogs.Log().size(), 1u);
        // Only AVI files: there is no MPEG decoder.
        EXPECT_EQ(dialogs.Log()[0].options.Filter, "AVI file|*.avi");
    }
    EXPECT_EQ(t.tool->FileName(), t.path);
    ASSERT_TRUE(t.editor->Control("BPlay")->Enabled());
    Click(t.editor->Control("CBLoop"));
    EXPECT_TRUE(t.tool->Loop());
    // Long enough that the timer stays out of the steps below.
    TypeOver(t.editor->Control("EDelay"), "30000");
    EXPECT_EQ(t.tool->Delay(), 30000);

    int earlier = 0;
    // As with the recorder, the editor listens while it plays and has to pass each frame on to the
    // handler that was there before.
    t.tool->OnFrame = [&](TObject *) { ++earlier; };
    Click(t.editor->Control("BPlay"));
    EXPECT_TRUE(t.tool->Playing());
    EXPECT_EQ(t.editor->Control<TButton>("BPlay")->Caption(), "Stop");
    // With the timer out of the way, the frames are stepped by hand, so the count is exact.
    t.tool->NextFrame();
    t.tool->NextFrame();
    EXPECT_EQ(earlier, 2);
    // Frames count from 0, so after two steps the player is at frame 1, and the last of the ten is
    // 9.
    EXPECT_EQ(t.editor->Control<TLabel>("LFrame")->Caption(), "1 / 9");
    Click(t.editor->Control("BPlay"));
    EXPECT_FALSE(t.tool->Playing());
    EXPECT_EQ(t.editor->Control<TButton>("BPlay")->Caption(), "&Play");
    EXPECT_EQ(t.editor->Control<TLabel>("LFrame")->Caption(), "");
    // The tool's own handler is back in place.
    t.tool->Play();
    t.tool->NextFrame();
    // The count goes on to 3 while the label stays empty, so the tool called its own handler and
    // not the editor's.
    EXPECT_EQ(earlier, 3);
    EXPECT_EQ(t.editor->Control<TLabel>("LFrame")->Caption(), "");
    // Playback started here in code, not by the button, so the test ends it itself before the
    // fixture goes away.
    t.tool->Stop();
}

TEST(VideoPlayerEditor, FileThatDoesNotPlayIsReported)
{
    PlayerEditing t;
    // Replaces the clip with plain text. The temporary stream closes at the end of the statement,
    // so the text is in the file before anything tries to play it.
    std::ofstream(t.path, std::ios::trunc) << "no video";
    t.tool->SetFileName(t.path);
    int handler = 0;
    t.tool->OnFrame = [&](TObject *) { ++handler; };
    t.Open();
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("Not an AVI file");
    Click(t.editor->Control("BPlay"));
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(t.tool->Playing());
    EXPECT_EQ(t.editor->Control<TButton>("BPlay")->Caption(), "&Play");
    ASSERT_TRUE(t.tool->OnFrame);
    // No frame can come from this file, so the handler is called directly. A count of 1 with an
    // empty label shows that the test's handler is in place and not the editor's.
    t.tool->OnFrame(t.tool);
    EXPECT_EQ(handler, 1);
    EXPECT_EQ(t.editor->Control<TLabel>("LFrame")->Caption(), "");
}

TEST(VideoPlayerEditor, FiltersButtonEditsTheToolsFilters)
{
    PlayerEditing t;
    t.Open();
    bool shown = false;
    // Set up before the click that brings the filters form up; the callback just notes that the
    // form appeared.
    EditorTestKit::WhileShown<TFiltersEditor>([&](TFiltersEditor &) { shown = true; });
    Click(t.editor->Control("Button1"));
    EXPECT_TRUE(shown);
}

} // namespace
