// The library's controls publish their properties: a window description names them by
// class and sets their properties by name, and a window written back reads the same.
#include "controls/RzBorder.h"
#include "controls/RzCommon.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzSplit.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "platform/Classes.h"
#include "platform/TypInfo.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Two tests load this window: one checks the values the setters left, the other writes the window
// out and reads it again. An added property therefore has to hold in both. The five inner controls
// are nested in Frame, so loading also has to set parents. The order of the lines matters for
// Amount, whose Max and Min come before its Value, and for Remark, whose FrameSides follow
// FrameHotTrack.
const char *const Description = R"(object Window: TForm
  Caption = 'Controls'
  object Frame: TRzPanel
    Left = 4
    Width = 300
    Height = 200
    BorderOuter = fsLowered
    BorderWidth = 3
    AlignmentVertical = avTop
    object Amount: TRzSpinEdit
      Left = 8
      Top = 8
      Decimals = 2
      IntegersOnly = False
      Max = 250.0
      Min = -5.0
      Value = 12.5
    end
    object Remark: TRzEdit
      Top = 40
      FrameHotTrack = True
      FrameSides = [sdLeft,sdBottom]
      FocusColor = 255
    end
    object Caption: TRzLabel
      Top = 70
      Caption = 'Raised'
      TextStyle = tsRaised
    end
    object Progress: TRzProgressBar
      Top = 100
      Width = 24
      Height = 90
      Percent = 40
      BarStyle = bsGradient
      Orientation = orVertical
    end
    object Edge: TRzBorder
      Top = 130
      BorderSides = [sdTop]
    end
  end
end
)";

// The parameterised suites below derive from this fixture too, so they get the same registration.
// Reading a text and creating a control by class name both look classes up by name, which is why
// this must run before either.
struct PublishedControls : ::testing::Test {
    void SetUp() override
    {
        // SetUp runs before each test, so in one test process both calls are made many times over
        // and have to bear repetition.
        Controls::RegisterStandardClasses();
        RzCommon::RegisterControlClasses();
    }
    // Reads the text into a form made here and hands ownership to the caller. A read that throws
    // destroys the half-filled form on the way out, so a test that wants to look at what a failed
    // read left must make its own form, as DamagedGlyph does.
    std::unique_ptr<TForm> Load(const std::string &Text)
    {
        auto form = std::make_unique<TForm>(nullptr);
        Classes::ReadComponentText(Text, form.get());
        return form;
    }
};

TEST_F(PublishedControls, DescriptionSetsTheControlsThroughTheirSetters)
{
    const std::unique_ptr<TForm> form = Load(Description);
    // FindComponent is asked on the form although the control sits deeper, for Amount is inside
    // Frame and is still found from the top. The cast gives null for a missing component and for
    // one of another class alike.
    auto *frame = dynamic_cast<TRzPanel *>(form->FindComponent("Frame"));
    auto *amount = dynamic_cast<TRzSpinEdit *>(form->FindComponent("Amount"));
    auto *remark = dynamic_cast<TRzEdit *>(form->FindComponent("Remark"));
    auto *caption = dynamic_cast<TRzLabel *>(form->FindComponent("Caption"));
    auto *progress = dynamic_cast<TRzProgressBar *>(form->FindComponent("Progress"));
    auto *edge = dynamic_cast<TRzBorder *>(form->FindComponent("Edge"));
    // One assertion covers all six pointers and ends the test here, since the lines below
    // dereference them without a check.
    ASSERT_TRUE(frame && amount && remark && caption && progress && edge);
    // Being found through the form says nothing about nesting, so the parent is checked on its
    // own.
    EXPECT_EQ(amount->Parent(), frame);
    EXPECT_EQ(frame->BorderOuter(), RzCommon::fsLowered);
    EXPECT_EQ(frame->BorderWidth(), 3);
    EXPECT_EQ(frame->AlignmentVertical(), RzCommon::avTop);
    // The range comes before the value, so 12.5 is kept and shown with two decimals.
    EXPECT_EQ(amount->Value(), 12.5L);
    // Numbers such as -5 and 12.5 have exact binary forms, so they can be compared for equality
    // without a tolerance.
    EXPECT_EQ(amount->Min(), -5.0L);
    EXPECT_EQ(amount->Text(), "12.50");
    // Hot tracking shows the frame; the sides read afterwards are the ones kept.
    EXPECT_TRUE(remark->FrameVisible());
    EXPECT_EQ(remark->FrameSides(), (TSides{RzCommon::sdLeft, RzCommon::sdBottom}));
    EXPECT_EQ(remark->FocusColor(), TColor(255));
    EXPECT_EQ(caption->TextStyle(), RzCommon::tsRaised);
    EXPECT_EQ(progress->Percent(), 40);
    EXPECT_EQ(progress->Orientation(), RzCommon::orVertical);
    EXPECT_EQ(edge->BorderSides(), TSides{RzCommon::sdTop});
}

// The text is compared with the text of a second round and not with Description, because the
// writer has its own layout: the sides read as [sdLeft,sdBottom] come out as [sdLeft, sdBottom].
// Writing, reading and writing again must change nothing.
TEST_F(PublishedControls, WindowWrittenBackReadsTheSame)
{
    const std::unique_ptr<TForm> first = Load(Description);
    const std::string text = Classes::ComponentToText(first.get());
    // These searches back up the final comparison, which would also succeed if both writings lost
    // the same control or property.
    EXPECT_NE(text.find("object Amount: TRzSpinEdit"), std::string::npos) << text;
    EXPECT_NE(text.find("FrameSides = [sdLeft, sdBottom]"), std::string::npos) << text;
    // The spin buttons are the edit's own parts, made again by the edit.
    EXPECT_EQ(text.find("TRzRapidFireButton"), std::string::npos) << text;
    const std::unique_ptr<TForm> second = Load(text);
    EXPECT_EQ(Classes::ComponentToText(second.get()), text);
}

// One property to set and read back by name. Value serves as input and as expected result, so it
// must be spelled just as GetPropText returns it: colours in decimal, text without quotes, sets
// without a space after the comma.
struct NamedCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // nothing but letters, digits and underscores, as GoogleTest demands.
    const char *Name;
    const char *ClassName;
    const char *Property;
    const char *Value;
};

class PropertyByName : public PublishedControls, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(PropertyByName, ReadsBackWhatWasWritten)
{
    const NamedCase &c = GetParam();
    TForm form(nullptr);
    // The form is passed as the owner and the test never deletes the control itself. An
    // unregistered class, or one that is no TControl, ends the test at the next line.
    auto *control = dynamic_cast<TControl *>(Classes::CreateObject(c.ClassName, &form));
    ASSERT_NE(control, nullptr);
    control->SetParent(&form);
    TypInfo::SetPropText(control, c.Property, c.Value);
    EXPECT_EQ(TypInfo::GetPropText(control, c.Property), c.Value);
    // The ancestry starts with the object's own class, so this shows that the name created exactly
    // that class and not a relative of it.
    EXPECT_EQ(TypInfo::ClassAncestry(control).front(), c.ClassName);
}

// To cover another property, add a line with a fresh Name. A set value such as
// [dgEditing,dgTitles] has no space here, while the text of a whole window puts one after each
// comma.
INSTANTIATE_TEST_SUITE_P(
    Controls, PropertyByName,
    ::testing::Values(NamedCase{"LabelShadow", "TRzLabel", "ShadowColor", "65280"},
                      NamedCase{"LinkAddress", "TRzURLLabel", "URL", "https://example.org/"},
                      NamedCase{"MemoFrameStyle", "TRzMemo", "FrameStyle", "fsGroove"},
                      NamedCase{"MemoReadOnly", "TRzMemo", "ReadOnly", "True"},
                      NamedCase{"ComboFramingPreference", "TRzComboBox", "FramingPreference", "fpCustomFraming"},
                      NamedCase{"ColorEditSelected", "TRzColorEdit", "SelectedColor", "16711680"},
                      NamedCase{"ButtonStyle", "TRzButton", "VisualStyle", "vsGradient"},
                      NamedCase{"BitBtnLayout", "TRzBitBtn", "Layout", "blGlyphTop"},
                      NamedCase{"SplitterPosition", "TRzSplitter", "Position", "60"},
                      NamedCase{"SpinnerValue", "TRzSpinner", "Value", "7"},
                      NamedCase{"StatusPaneFrame", "TRzStatusPane", "FrameStyle", "fsFlat"},
                      NamedCase{"ClockFormat", "TRzClockStatus", "Format", "hh:nn"},
                      NamedCase{"CheckGroupGrayed", "TRzCheckGroup", "AllowGrayed", "True"},
                      NamedCase{"RadioGroupColumns", "TRzRadioGroup", "Columns", "2"},
                      NamedCase{"PanelFullRepaint", "TRzPanel", "FullRepaint", "False"},
                      NamedCase{"PanelLocked", "TRzPanel", "Locked", "True"},
                      NamedCase{"StatusBarFullRepaint", "TRzStatusBar", "FullRepaint", "False"},
                      NamedCase{"GroupBoxStyle", "TRzGroupBox", "GroupStyle", "gsBanner"},
                      NamedCase{"CheckBoxState", "TRzCheckBox", "State", "cbGrayed"},
                      NamedCase{"ProgressBarPercent", "TRzProgressBar", "Percent", "40"},
                      NamedCase{"ProgressBarBevel", "TRzProgressBar", "BevelWidth", "3"},
                      NamedCase{"ProgressBarTotal", "TRzProgressBar", "TotalParts", "8"},
                      NamedCase{"ProgressBarFlatColor", "TRzProgressBar", "FlatColor", "255"},
                      NamedCase{"SeparatorGradient", "TRzSeparator", "ShowGradient", "True"},
                      NamedCase{"StatusBarCaption", "TRzStatusBar", "SimpleCaption", "Ready"},
                      NamedCase{"NavigatorConfirm", "TDBNavigator", "ConfirmDelete", "False"},
                      NamedCase{"DataEditField", "TRzDBEdit", "DataField", "Name"},
                      NamedCase{"DataGridLineColor", "TRzDBGrid", "LineColor", "255"},
                      NamedCase{"DataGridOptions", "TRzDBGrid", "Options", "[dgEditing,dgTitles]"}),
    [](const auto &named) { return std::string(named.param.Name); });

// Base is the immediate parent in the ancestry, not just some class further up.
struct AncestryCase {
    const char *ClassName;
    const char *Base;
};

class PublishedOverBase : public PublishedControls, public ::testing::WithParamInterface<AncestryCase> {};

// The published controls only publish: their behaviour lives in the base the data-aware
// and group controls share.
TEST_P(PublishedOverBase, NamesItsBaseInItsAncestry)
{
    TForm form(nullptr);
    auto *control = dynamic_cast<TControl *>(Classes::CreateObject(GetParam().ClassName, &form));
    ASSERT_NE(control, nullptr);
    const std::vector<std::string> ancestry = TypInfo::ClassAncestry(control);
    // Ends the test before index 1 is read from a list that is too short.
    ASSERT_GE(ancestry.size(), 2u);
    EXPECT_EQ(ancestry[0], GetParam().ClassName);
    EXPECT_EQ(ancestry[1], GetParam().Base);
}

// Plain and data-aware controls appear in pairs, such as TRzCheckBox and TRzDBCheckBox, and both
// must name the same base. The class name doubles as the test name, so a class can be listed once.
INSTANTIATE_TEST_SUITE_P(Controls, PublishedOverBase,
                         ::testing::Values(AncestryCase{"TRzGroupBox", "TRzCustomGroupBox"},
                                           AncestryCase{"TRzCheckBox", "TRzCustomCheckBox"},
                                           AncestryCase{"TRzDBCheckBox", "TRzCustomCheckBox"},
                                           AncestryCase{"TRzRadioGroup", "TRzCustomRadioGroup"},
                                           AncestryCase{"TRzDBRadioGroup", "TRzCustomRadioGroup"},
                                           AncestryCase{"TRzCheckGroup", "TRzCustomCheckGroup"},
                                           AncestryCase{"TRzProgressBar", "TRzCustomProgressBar"}),
                         [](const auto &named) { return std::string(named.param.ClassName); });

} // namespace

namespace {

// The names of the properties a text form gives the object of that name.
std::vector<std::string> WrittenProperties(const std::string &Text, const std::string &ObjectName)
{
    // Walks the lines after the object's heading and collects what stands before " = ", so "Left =
    // 7" gives "Left". An object that is not in the text gives an empty list, the same as one
    // without properties.
    std::vector<std::string> names;
    // The colon closes the name, so that a search for Sub would not stop at Subject.
    const std::string head = "object " + ObjectName + ":";
    std::size_t at = Text.find(head);
    if (at == std::string::npos)
        return names;
    // Moves past the rest of the heading, which holds the class name, to the first property line.
    at = Text.find('\n', at) + 1;
    while (at < Text.size()) {
        const std::size_t end = Text.find('\n', at);
        const std::string line = Text.substr(at, end - at);
        at = end + 1;
        // Strips the indentation, whatever the nesting depth. The line must hold something besides
        // spaces, or there is no position to cut from.
        const std::size_t first = line.find_first_not_of(' ');
        const std::string body = line.substr(first);
        // An object's own properties stand before its children, so either its end or the first
        // nested object closes the list. Properties of children are thus not counted as the
        // parent's.
        if (body == "end" || body.rfind("object ", 0) == 0)
            break;
        // A line without " = " is kept whole, because the search then finds nothing and the cut
        // runs to the end.
        names.push_back(body.substr(0, body.find(" = ")));
    }
    return names;
}

class ConstructedControl : public PublishedControls, public ::testing::WithParamInterface<const char *> {};

// The properties a control writes whatever their value.
std::set<std::string> AlwaysWritten(const std::string &ClassName)
{
    // Each name returned here works in two ways in WritesOnlyItsPlace: it may appear in the text,
    // and it must appear. Listing a property that is written just sometimes would therefore make
    // the test fail.
    if (ClassName == "TRzDBGrid")
        return {"DefaultDrawing"};
    if (ClassName == "TRzProgressBar")
        return {"InteriorOffset", "BorderWidth"};
    if (ClassName == "TRzStatusBar")
        return {"BorderInner", "BorderOuter", "BorderSides", "BorderWidth"};
    if (ClassName == "TRzSeparator")
        return {"ShowGradient"};
    if (ClassName == "TRzCheckBox" || ClassName == "TRzDBCheckBox")
        return {"State"};
    if (ClassName == "TRzRadioGroup" || ClassName == "TRzCheckGroup" || ClassName == "TRzDBRadioGroup")
        return {"ItemHeight"};
    // Other classes have no such property, so the test allows them their place and nothing more.
    return {};
}

// A control as its constructor made it writes its place, the properties it always
// writes, and nothing else: each of its other properties equals the default it
// recorded. A state colour the control shows (a colour edit is read-only) is not
// written as its colour.
TEST_P(ConstructedControl, WritesOnlyItsPlace)
{
    TForm form(nullptr);
    auto *control = dynamic_cast<TControl *>(Classes::CreateObject(GetParam(), &form));
    ASSERT_NE(control, nullptr);
    // WrittenProperties finds the control by this name, so without it the list would be empty and
    // the check for unexpected properties would pass having seen nothing.
    control->SetName("Subject");
    control->SetParent(&form);
    const std::string text = Classes::ComponentToText(&form);
    const std::set<std::string> always = AlwaysWritten(GetParam());
    // Left, Top, Width and Height are the place proper; TabOrder and Caption are let through with
    // them. These names may be absent from the text, unlike the ones from AlwaysWritten, which the
    // second loop requires.
    std::set<std::string> place{"Left", "Top", "Width", "Height", "TabOrder", "Caption"};
    place.insert(always.begin(), always.end());
    const std::vector<std::string> written = WrittenProperties(text, "Subject");
    // This loop catches a property too many, usually a sign that the constructor's value and the
    // recorded default have drifted apart. The loop after it catches a property too few.
    for (const std::string &name : written) {
        // A control that chose its own font keeps it whole.
        if (name.rfind("Font.", 0) == 0 && !control->ParentFont())
            continue;
        EXPECT_TRUE(place.count(name)) << name << " written in\n" << text;
    }
    for (const std::string &name : always)
        EXPECT_NE(std::find(written.begin(), written.end(), name), written.end()) << name << " missing in\n" << text;
    // What was written reads back into the same text.
    TForm copy(nullptr);
    // The copy starts as an empty form, so its Subject is created by the reader from the class
    // name in the text.
    Classes::ReadComponentText(text, &copy);
    EXPECT_EQ(Classes::ComponentToText(&copy), text);
}

// A new control belongs in this list. If it writes something beyond its place straight after
// construction, it needs an entry in AlwaysWritten as well.
INSTANTIATE_TEST_SUITE_P(Controls, ConstructedControl,
                         ::testing::Values("TRzSeparator", "TRzBorder", "TRzButton", "TRzBitBtn", "TRzComboBox",
                                           "TRzDBCheckBox", "TRzDBComboBox", "TRzDBEdit", "TRzDBMemo", "TDBNavigator",
                                           "TRzDBRadioGroup", "TRzEdit", "TRzMemo", "TRzColorEdit", "TRzLabel",
                                           "TRzURLLabel", "TRzPanel", "TRzGroupBox", "TRzStatusBar", "TRzProgressBar",
                                           "TRzCheckBox", "TRzRadioButton", "TRzRadioGroup", "TRzCheckGroup",
                                           "TRzSpinEdit", "TRzSpinner", "TRzStatusPane", "TRzClockStatus",
                                           "TRzProgressStatus", "TRzTabSheet", "TRzDBGrid"),
                         [](const auto &named) { return std::string(named.param); });

} // namespace

namespace {

// OldLines is pasted into the window text as it stands, so each of its lines needs the four
// leading spaces and a closing line break. The check on what was written relies on the same four
// spaces.
struct OldPropertyCase {
    const char *Name;
    const char *ClassName;
    const char *OldLines; // properties of an earlier version of the library
};

class OldProperty : public PublishedControls, public ::testing::WithParamInterface<OldPropertyCase> {};

// A stored window of an earlier version loads: the old properties are read and dropped,
// the current ones around them keep their values, and nothing old is written back.
TEST_P(OldProperty, IsReadAndDroppedAroundCurrentOnes)
{
    const OldPropertyCase &c = GetParam();
    // Left goes before the old lines and Tag after them. Left = 7 shows that earlier values
    // survive, and Tag = 3 shows that the reader took up again at the right place after dropping
    // the old value.
    const std::string text = std::string("object Window: TForm\n  object Subject: ") + c.ClassName +
                             "\n    Left = 7\n" + c.OldLines + "    Tag = 3\n  end\nend\n";
    const std::unique_ptr<TForm> form = Load(text);
    auto *subject = dynamic_cast<TControl *>(form->FindComponent("Subject"));
    ASSERT_NE(subject, nullptr) << text;
    EXPECT_EQ(subject->Left(), 7);
    EXPECT_EQ(subject->Tag(), 3);
    const std::string written = Classes::ComponentToText(form.get());
    // Each property written now is looked up among the old lines. The spaces in front and the " =
    // " behind make it a match of whole names: a written Position does not match the old line
    // "PositionMin = 10".
    for (const std::string &name : WrittenProperties(written, "Subject"))
        EXPECT_EQ(std::string(c.OldLines).find("    " + name + " = "), std::string::npos) << name << " in\n" << written;
}

// The old values differ in kind, among them a filled set, an empty set, both booleans and a
// negative number, because a dropped value still has to be read to its end.
INSTANTIATE_TEST_SUITE_P(
    Controls, OldProperty,
    ::testing::Values(OldPropertyCase{"LabelFrameSides", "TRzLabel", "    FrameSides = [sdLeft, sdTop]\n"},
                      OldPropertyCase{"PanelFrameSides", "TRzPanel", "    FrameSides = []\n"},
                      OldPropertyCase{"PanelThemeAware", "TRzPanel", "    ThemeAware = False\n"},
                      OldPropertyCase{"GroupBoxThemeAware", "TRzGroupBox", "    ThemeAware = True\n"},
                      OldPropertyCase{"SplitterPositionLimits", "TRzSplitter",
                                      "    PositionMin = 10\n    PositionMax = -4\n"}),
    [](const auto &named) { return std::string(named.param.Name); });

// A check box of an earlier version takes its old "Flat" as hot tracking; one stored
// taller than a line of its font wraps its caption and is fitted to it after loading.
TEST_F(PublishedControls, CheckBoxTakesOldFlatAndWrapsACaptionStoredTallerThanALine)
{
    // Two boxes of the same width differ in stored height: 12, which is no more than a line of
    // text, and 60, which is clearly more. Neither mentions WordWrap, so what the checks find was
    // worked out from the height.
    const std::unique_ptr<TForm> form = Load("object Window: TForm\n"
                                             "  object Flat: TRzCheckBox\n    Left = 7\n    Width = 90\n    Height = 12\n"
                                             "    Caption = 'Glossy'\n    Flat = True\n  end\n"
                                             "  object Tall: TRzCheckBox\n    Left = 7\n    Top = 30\n    Width = 90\n"
                                             "    Height = 60\n    AutoSize = False\n"
                                             "    Caption = 'Quasi-specular lobe of the reflectance model'\n  end\n"
                                             "end\n");
    auto *flat = dynamic_cast<TRzCheckBox *>(form->FindComponent("Flat"));
    auto *tall = dynamic_cast<TRzCheckBox *>(form->FindComponent("Tall"));
    ASSERT_TRUE(flat && tall);
    EXPECT_TRUE(flat->HotTrack());
    EXPECT_FALSE(flat->WordWrap()) << "12 is not taller than a line";
    EXPECT_TRUE(tall->WordWrap());
    // One box is itself named Flat, but its heading reads "object Flat:", so the search with " = "
    // can hit nothing except the property.
    EXPECT_EQ(Classes::ComponentToText(form.get()).find("Flat = "), std::string::npos);
}

// A panel of an earlier version that used gradients keeps its gradient face; its grid
// pitch is read and written like the other settings.
TEST_F(PublishedControls, PanelTakesOldUseGradientsAndItsGridPitch)
{
    // Bar and Plain carry opposite values of the old property, so the test shows that its value is
    // taken over and not merely its presence. Plain gives no grid pitch and so keeps the default.
    const std::unique_ptr<TForm> form = Load("object Window: TForm\n"
                                             "  object Bar: TRzPanel\n    UseGradients = True\n    GridXSize = 5\n"
                                             "    GridYSize = 12\n  end\n"
                                             "  object Plain: TRzPanel\n    UseGradients = False\n  end\n"
                                             "end\n");
    auto *bar = dynamic_cast<TRzPanel *>(form->FindComponent("Bar"));
    auto *plain = dynamic_cast<TRzPanel *>(form->FindComponent("Plain"));
    ASSERT_TRUE(bar && plain);
    EXPECT_EQ(bar->VisualStyle(), RzCommon::vsGradient);
    EXPECT_EQ(plain->VisualStyle(), RzCommon::vsWinXP);
    EXPECT_EQ(bar->GridXSize(), 5);
    EXPECT_EQ(bar->GridYSize(), 12);
    const std::string written = Classes::ComponentToText(form.get());
    EXPECT_EQ(written.find("UseGradients"), std::string::npos) << written;
    // The 5 comes from Bar. The search for 8 that follows concerns Plain, whose untouched pitch
    // must stay out of the text.
    EXPECT_NE(written.find("GridXSize = 5"), std::string::npos) << written;
    EXPECT_EQ(written.find("GridXSize = 8"), std::string::npos) << "the default pitch is not written";
}

// Status panes read every setting they publish: the progress pane its total before the
// parts done and its percentage shown after the bar style that would hide it, the
// clock its shared polling interval (and it shows the time as soon as it is loaded),
// the text pane the shared blink intervals.
TEST_F(PublishedControls, StatusPanesReadTheirStoredSettings)
{
    // The three panes sit in a status bar and are loaded together. The progress pane's settings
    // depend on each other, so the order of its lines is part of what is tested.
    const std::unique_ptr<TForm> form = Load(R"(object Window: TForm
  object Bar: TRzStatusBar
    object Progress: TRzProgressStatus
      BackColorStop = 255
      BarColorStop = 65280
      BarStyle = bsGradient
      GradientDirection = gdVerticalEnd
      TotalParts = 8
      PartsComplete = 3
      Percent = 38
      ShowPercent = True
      ShowParts = True
    end
    object Clock: TRzClockStatus
      Format = 'yyyy'
      Interval = 250
    end
    object Text: TRzStatusPane
      BlinkIntervalOn = 300
    end
  end
end
)");
    auto *progress = dynamic_cast<TRzProgressStatus *>(form->FindComponent("Progress"));
    auto *clock = dynamic_cast<TRzClockStatus *>(form->FindComponent("Clock"));
    auto *text = dynamic_cast<TRzStatusPane *>(form->FindComponent("Text"));
    ASSERT_TRUE(progress && clock && text);
    EXPECT_EQ(progress->BackColorStop(), TColor(255));
    EXPECT_EQ(progress->BarColorStop(), TColor(65280));
    EXPECT_EQ(progress->GradientDirection(), RzCommon::gdVerticalEnd);
    EXPECT_EQ(progress->TotalParts(), 8u);
    EXPECT_EQ(progress->PartsComplete(), 3u);
    // The stored figures agree with each other: 3 of 8 parts is 37.5 percent, which rounds to 38,
    // and 38 percent of 8 is 3.04, which rounds back to 3. Reading Percent after PartsComplete
    // must leave both as stored.
    EXPECT_EQ(progress->Percent(), 38);
    EXPECT_TRUE(progress->ShowPercent());
    EXPECT_TRUE(progress->ShowParts());
    EXPECT_EQ(clock->Interval(), 250);
    // The format 'yyyy' gives four characters in whatever year the test runs, so the length can be
    // checked without knowing the time. An empty string would mean that the clock was still
    // waiting for its timer.
    EXPECT_EQ(clock->ShownTime().size(), 4u) << "the year shows before the first tick";
    EXPECT_EQ(text->BlinkIntervalOn(), 300);

    const std::string written = Classes::ComponentToText(form.get());
    EXPECT_NE(written.find("PartsComplete = 3"), std::string::npos) << written;
    EXPECT_NE(written.find("Interval = 250"), std::string::npos) << written;
    // The first form is still alive while the second is loaded, so both sets of panes exist side
    // by side during the comparison.
    const std::unique_ptr<TForm> again = Load(written);
    EXPECT_EQ(Classes::ComponentToText(again.get()), written);
    // Both are shared by every clock and every blinking control of the program.
    clock->SetInterval(500);
    // Without this the 300 read above would stay in force for tests that run later in the same
    // process. Failed EXPECT checks do not end a test, so the line is reached even after one of
    // them fails.
    text->SetBlinkIntervalOn(500);
}

// An old limit of a splitter does not limit its position any more.
TEST_F(PublishedControls, OldSplitterLimitsLeaveThePositionAlone)
{
    // Both limits stand before Position, so they would already apply when it is read. With 100 to
    // 120 in force, 40 would be raised to 100; the check for 40 rules that out.
    const std::unique_ptr<TForm> form = Load(R"(object Window: TForm
  object Split: TRzSplitter
    Width = 300
    Height = 200
    PositionMin = 100
    PositionMax = 120
    Position = 40
  end
end
)");
    auto *split = dynamic_cast<TRzSplitter *>(form->FindComponent("Split"));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->Position(), 40);
}

} // namespace

// ---------------------------------------------------------------- spin-edit glyphs

namespace {
// A stored glyph: the length, then the bitmap file, whose unused header field (bytes
// 6-9) holds a mark the program's own writing would not put there.
std::vector<std::uint8_t> GlyphRecord(TColor Colour)
{
    // The whole bitmap is filled with one colour, so a test may sample whichever pixel it likes,
    // and the colour tells one glyph from another.
    TBitmap b(8, 6);
    b.Canvas().Brush().SetColor(Colour);
    b.Canvas().FillRect(TRect(0, 0, 8, 6));
    std::ostringstream out;
    b.SaveToStream(out);
    std::string file = out.str();
    // A control that drew the bitmap afresh when writing would lose these two bytes. Their return
    // shows that the stored bytes themselves were kept.
    file[6] = 'V';
    file[7] = 'M';
    std::vector<std::uint8_t> record;
    record.reserve(file.size() + 4);
    const auto size = static_cast<std::uint32_t>(file.size());
    // Writes the length as four bytes, lowest first: a size of 300, which is 12C in hexadecimal,
    // becomes 2C 01 00 00. The length counts the bitmap file alone, without these four bytes.
    for (int i = 0; i < 4; ++i)
        record.push_back(std::uint8_t(size >> (8 * i)));
    for (char c : file)
        record.push_back(static_cast<std::uint8_t>(c));
    return record;
}

std::string HexOf(const std::vector<std::uint8_t> &Bytes)
{
    // Capital digits, high half of the byte first, so 0x4D becomes "4D". The result is searched
    // for in the written text, so its case has to match the writer's.
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : Bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Lets long hex data be compared even if the writer spreads it over indented lines. It also closes
// the gaps around the equals sign, which is why searches in its result look for "Data={".
std::string WithoutSpace(const std::string &Text)
{
    std::string s;
    for (char c : Text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            s += c;
    return s;
}

// The smallest window with one spin edit and one binary property. The hex is inserted unchecked,
// so that damaged data and unknown property names can be tried as well.
std::string SpinEditWithGlyph(const std::string &Property, const std::string &Hex)
{
    return "object Window: TForm\n  object Amount: TRzSpinEdit\n    " + Property + " = {" + Hex + "}\n  end\nend\n";
}
} // namespace

TEST_F(PublishedControls, SpinEditGlyphsAreReadAndWrittenBackAsTheyWere)
{
    // Two different colours, so that glyphs landing on the wrong button would show.
    const std::string up = HexOf(GlyphRecord(clRed));
    const std::string down = HexOf(GlyphRecord(clBlue));
    const std::string text = "object Window: TForm\n  object Amount: TRzSpinEdit\n    ButtonUpGlyph.Data = {" + up +
                             "}\n    ButtonDownGlyph.Data = {" + down + "}\n  end\nend\n";
    const std::unique_ptr<TForm> form = Load(text);
    auto *edit = dynamic_cast<TRzSpinEdit *>(form->FindComponent("Amount"));
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->ButtonUpGlyph().Width(), 8);
    EXPECT_EQ(edit->ButtonUpGlyph().Canvas().Pixels(3, 3), clRed);
    EXPECT_EQ(edit->ButtonDownGlyph().Canvas().Pixels(3, 3), clBlue);
    EXPECT_EQ(edit->UpButton()->Style(), RzSpnEdt::cbsNone) << "a custom glyph replaces the arrow";
    const std::string written = WithoutSpace(Classes::ComponentToText(form.get()));
    EXPECT_NE(written.find("ButtonUpGlyph.Data={" + up + "}"), std::string::npos) << written;
    EXPECT_NE(written.find("ButtonDownGlyph.Data={" + down + "}"), std::string::npos) << written;
    // A changed glyph is written as it is now; no glyph, nothing.
    TBitmap green(4, 4);
    green.Canvas().Brush().SetColor(clGreen);
    green.Canvas().FillRect(TRect(0, 0, 4, 4));
    // Setting a glyph must also discard the record kept from loading. Otherwise the text would
    // still carry the red picture, which the search for the old hex further down would find.
    edit->SetButtonUpGlyph(&green);
    edit->SetButtonDownGlyph(nullptr);
    const std::string changed = Classes::ComponentToText(form.get());
    EXPECT_EQ(WithoutSpace(changed).find(up), std::string::npos);
    EXPECT_EQ(changed.find("ButtonDownGlyph"), std::string::npos) << changed;
    const std::unique_ptr<TForm> again = Load(changed);
    auto *reread = dynamic_cast<TRzSpinEdit *>(again->FindComponent("Amount"));
    ASSERT_NE(reread, nullptr);
    // The width tells the glyphs apart: 4 is the new one, 8 would be the one first loaded.
    EXPECT_EQ(reread->ButtonUpGlyph().Width(), 4);
    EXPECT_EQ(reread->ButtonUpGlyph().Canvas().Pixels(1, 1), clGreen);
}

struct DamagedGlyphCase {
    const char *name;
    // A std::string and not a pointer like the name, since some of the data is computed when the
    // cases are set up.
    std::string hex;
};

class DamagedGlyph : public PublishedControls, public ::testing::WithParamInterface<DamagedGlyphCase> {};

TEST_P(DamagedGlyph, FailsTheReadAndLeavesNoGlyph)
{
    TForm form(nullptr);
    // Calls the reader directly on a form the test holds, because Load would destroy its form on
    // the exception and leave nothing to inspect.
    EXPECT_ANY_THROW(Classes::ReadComponentText(SpinEditWithGlyph("ButtonUpGlyph.Data", GetParam().hex), &form));
    auto *edit = dynamic_cast<TRzSpinEdit *>(form.FindComponent("Amount"));
    // The failed read may or may not have left the edit in the form, and both are accepted. If it
    // is there, it must not hold a partly read picture.
    if (edit) {
        EXPECT_TRUE(edit->ButtonUpGlyph().Empty());
    }
}

// Each case breaks the record differently. Eighty hex digits are 40 bytes, the length and 36 bytes
// of a longer file. "0102" is too short for the four-byte length. FFFFFF7F announces 2147483647
// bytes and one follows. The last has a length of 4 that its data covers, but the content does not
// start as a bitmap file does.
INSTANTIATE_TEST_SUITE_P(
    RzSpinEdit, DamagedGlyph,
    ::testing::Values(DamagedGlyphCase{"ShorterThanItsLength", HexOf(GlyphRecord(clRed)).substr(0, 80)},
                      DamagedGlyphCase{"NoLength", "0102"},
                      DamagedGlyphCase{"LengthBeyondTheData", "FFFFFF7F00"},
                      DamagedGlyphCase{"NotABitmap", "040000004142434445"}),
    [](const ::testing::TestParamInfo<DamagedGlyphCase> &p) { return std::string(p.param.name); });

// Dropping the properties of earlier versions must not turn into ignoring whatever is unknown: a
// misspelt glyph name has to fail the read and not vanish silently.
TEST_F(PublishedControls, UnknownDottedPropertyIsStillAnError)
{
    TForm form(nullptr);
    EXPECT_ANY_THROW(Classes::ReadComponentText(SpinEditWithGlyph("ButtonSideGlyph.Data", "00"), &form));
}

TEST_F(PublishedControls, SpinButtonAndControlButtonGlyphsComeBackAsTheyWere)
{
    // The two records differ in colour, so finding one of them in the text cannot be mistaken for
    // finding the other.
    const std::string up = HexOf(GlyphRecord(clRed));
    const std::string glyph = HexOf(GlyphRecord(clLime));
    Classes::RegisterClass<TRzControlButton>(); // other controls make theirs; a window may hold one
    const std::string text = "object Window: TForm\n  object Pair: TRzSpinButtons\n    GlyphUpRight.Data = {" + up +
                             "}\n  end\n  object Single: TRzControlButton\n    Glyph.Data = {" + glyph + "}\n  end\nend\n";
    const std::unique_ptr<TForm> form = Load(text);
    auto *pair = dynamic_cast<TRzSpinButtons *>(form->FindComponent("Pair"));
    auto *single = dynamic_cast<TRzControlButton *>(form->FindComponent("Single"));
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(pair->CustomUpRightGlyph());
    // The text gave the pair a glyph for one side only. The other side must not count as custom,
    // and so the written text must not mention it either.
    EXPECT_FALSE(pair->CustomDownLeftGlyph());
    EXPECT_EQ(single->Glyph().Canvas().Pixels(2, 2), clLime);
    const std::string written = WithoutSpace(Classes::ComponentToText(form.get()));
    EXPECT_NE(written.find("GlyphUpRight.Data={" + up + "}"), std::string::npos) << written;
    EXPECT_EQ(written.find("GlyphDownLeft"), std::string::npos) << written;
    // This search cannot hit the pair's property by accident, because there "UpRight" stands
    // between "Glyph" and ".Data".
    EXPECT_NE(written.find("Glyph.Data={" + glyph + "}"), std::string::npos) << written;
}
