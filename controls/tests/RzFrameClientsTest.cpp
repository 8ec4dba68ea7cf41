// The controls that read a frame controller's settings themselves (panels, group boxes,
// labels, border controls, progress bars, status panes, check boxes and radio buttons):
// a window description attaches them by name, a change of the controller reaches their
// properties and their picture, the connections they refuse stay theirs, and freeing
// the controller leaves them without a reference to it.
#include "controls/RzBorder.h"
#include "controls/RzCommon.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzStatus.h"
#include "controls/tests/ControlTestKit.h"
#include "platform/Classes.h"
#include "platform/TypInfo.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ControlTestKit::Hex;
using ControlTestKit::Q;

struct FrameClientCase {
    const char *Name;
    const char *ClassName;
    // The property the controller's frame style lands in ("" when the control has none).
    const char *StyleProperty;
    // The property the controller's frame colour lands in, and its value without one.
    const char *ColourProperty;
    TColor OwnColour;
    // A pixel of the frame, from the left edge at mid height (-1: not probed).
    int FrameX;
};

// Red frame colour, flat style, frame shown: what every client below is given.
std::string Description(const FrameClientCase &c, const std::string &ExtraClientLines = "")
{
    return std::string("object Window: TForm\n"
                       "  Width = 300\n"
                       "  Height = 200\n"
                       "  object Shared: TRzFrameController\n"
                       "    FrameColor = 255\n"
                       "    FrameStyle = fsFlat\n"
                       "    FrameVisible = True\n"
                       "  end\n"
                       "  object Client: ") +
           c.ClassName +
           "\n"
           "    Left = 10\n"
           "    Top = 10\n"
           "    Width = 120\n"
           "    Height = 40\n" +
           ExtraClientLines +
           "    FrameController = Shared\n"
           "  end\n"
           "end\n";
}

class FrameClient : public ::testing::TestWithParam<FrameClientCase> {
protected:
    void SetUp() override
    {
        Controls::RegisterStandardClasses();
        RzCommon::RegisterControlClasses();
    }
    void TearDown() override
    {
        if (form)
            form->Hide();
    }
    void Load(const std::string &Text)
    {
        form = std::make_unique<TForm>(nullptr);
        Classes::ReadComponentText(Text, form.get());
        controller = dynamic_cast<TRzFrameController *>(form->FindComponent("Shared"));
        client = dynamic_cast<TControl *>(form->FindComponent("Client"));
        ASSERT_TRUE(controller && client) << Text;
    }
    std::string Prop(const char *Name) const { return TypInfo::GetPropText(client, Name); }
    QRgb FramePixel()
    {
        form->Show();
        QCoreApplication::processEvents();
        const QImage img = client->RenderImage().convertToFormat(QImage::Format_RGB32);
        return img.pixel(GetParam().FrameX, img.height() / 2);
    }

    std::unique_ptr<TForm> form;
    TRzFrameController *controller = nullptr;
    TControl *client = nullptr;
};

TEST_P(FrameClient, TakesTheSettingsOnLoadingAndFollowsTheirChanges)
{
    const FrameClientCase &c = GetParam();
    Load(Description(c));
    EXPECT_EQ(TypInfo::GetObjectProp(client, "FrameController"), controller);
    EXPECT_EQ(Prop(c.ColourProperty), "255");
    if (*c.StyleProperty) {
        EXPECT_EQ(Prop(c.StyleProperty), "fsFlat");
    }
    if (c.FrameX >= 0) {
        EXPECT_EQ(Hex(FramePixel()), Hex(Q(RGB(255, 0, 0))));
    }

    controller->SetFrameColor(RGB(0, 128, 0));
    EXPECT_EQ(Prop(c.ColourProperty), std::to_string(RGB(0, 128, 0)));
    if (c.FrameX >= 0) {
        EXPECT_EQ(Hex(FramePixel()), Hex(Q(RGB(0, 128, 0))));
    }
    if (*c.StyleProperty) {
        controller->SetFrameStyle(RzCommon::fsGroove);
        EXPECT_EQ(Prop(c.StyleProperty), "fsGroove");
    }
}

TEST_P(FrameClient, KeepsWhatItsNotificationsRefuse)
{
    const FrameClientCase &c = GetParam();
    const unsigned withoutFrameColour = 0xFFFFu & ~(1u << RzCommon::fcpFrameColor);
    Load(Description(c, "    FrameControllerNotifications = " + std::to_string(withoutFrameColour) + "\n"));
    EXPECT_EQ(Prop("FrameControllerNotifications"), std::to_string(withoutFrameColour));
    EXPECT_EQ(Prop(c.ColourProperty), std::to_string(c.OwnColour));
    controller->SetFrameColor(RGB(0, 128, 0));
    EXPECT_EQ(Prop(c.ColourProperty), std::to_string(c.OwnColour));
    if (*c.StyleProperty) {
        EXPECT_EQ(Prop(c.StyleProperty), "fsFlat") << "the accepted connections still arrive";
    }
}

TEST_P(FrameClient, IsWrittenWithItsControllerAndReadsBackTheSame)
{
    Load(Description(GetParam()));
    const std::string text = Classes::ComponentToText(form.get());
    EXPECT_NE(text.find("FrameController = Shared"), std::string::npos) << text;
    EXPECT_EQ(text.find("FrameControllerNotifications"), std::string::npos) << "all connections is the default";
    TForm copy(nullptr);
    Classes::ReadComponentText(text, &copy);
    EXPECT_EQ(Classes::ComponentToText(&copy), text);
}

TEST_P(FrameClient, FreeingTheControllerLeavesNoReference)
{
    const FrameClientCase &c = GetParam();
    Load(Description(c));
    delete controller;
    controller = nullptr;
    EXPECT_EQ(TypInfo::GetObjectProp(client, "FrameController"), nullptr);
    // The look it was given stays; painting and writing the window touch nothing freed.
    EXPECT_EQ(Prop(c.ColourProperty), "255");
    if (c.FrameX >= 0) {
        EXPECT_EQ(Hex(FramePixel()), Hex(Q(RGB(255, 0, 0))));
    }
    EXPECT_EQ(Classes::ComponentToText(form.get()).find("FrameController"), std::string::npos);

    // A new controller attaches as the first did, and freeing the client detaches it.
    auto *next = new TRzFrameController(form.get());
    next->SetFrameVisible(true);
    next->SetFrameColor(RGB(0, 0, 128));
    TypInfo::SetObjectProp(client, "FrameController", next);
    EXPECT_EQ(next->ControlCount(), 1);
    EXPECT_EQ(Prop(c.ColourProperty), std::to_string(RGB(0, 0, 128)));
    delete client;
    EXPECT_EQ(next->ControlCount(), 0);
    next->SetFrameColor(RGB(0, 0, 64)); // reaches no freed control
}

INSTANTIATE_TEST_SUITE_P(
    Controls, FrameClient,
    ::testing::Values(FrameClientCase{"Panel", "TRzPanel", "BorderOuter", "FlatColor", clBtnShadow, 0},
                      FrameClientCase{"Label", "TRzLabel", "BorderOuter", "FlatColor", clBtnShadow, 0},
                      FrameClientCase{"Border", "TRzBorder", "BorderOuter", "FlatColor", clBtnShadow, 0},
                      FrameClientCase{"ProgressBar", "TRzProgressBar", "BorderOuter", "FlatColor", clBtnShadow, 0},
                      FrameClientCase{"StatusPane", "TRzStatusPane", "FrameStyle", "FlatColor", clBtnShadow, 1},
                      FrameClientCase{"ProgressPane", "TRzProgressStatus", "FrameStyle", "FlatColor", clBtnShadow, 1},
                      FrameClientCase{"CheckBox", "TRzCheckBox", "", "FrameColor", clBtnShadow, -1},
                      FrameClientCase{"RadioButton", "TRzRadioButton", "", "FrameColor", clBtnShadow, -1}),
    [](const auto &named) { return std::string(named.param.Name); });

// A group box takes the controller's frame only in its custom style, where it draws the
// panel's borders; its own group styles keep their look.
TEST(FrameClientGroupBox, TakesTheFrameOnlyInTheCustomStyle)
{
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    TForm form(nullptr);
    Classes::ReadComponentText("object Window: TForm\n"
                               "  object Shared: TRzFrameController\n    FrameColor = 255\n"
                               "    FrameStyle = fsFlat\n    FrameVisible = True\n  end\n"
                               "  object Standard: TRzGroupBox\n    FrameController = Shared\n  end\n"
                               "  object Custom: TRzGroupBox\n    GroupStyle = gsCustom\n"
                               "    FrameController = Shared\n  end\n"
                               "end\n",
                               &form);
    auto *standard = dynamic_cast<TRzGroupBox *>(form.FindComponent("Standard"));
    auto *custom = dynamic_cast<TRzGroupBox *>(form.FindComponent("Custom"));
    ASSERT_TRUE(standard && custom);
    EXPECT_EQ(custom->BorderOuter(), RzCommon::fsFlat);
    EXPECT_EQ(custom->FlatColor(), TColor(255));
    EXPECT_NE(standard->FlatColor(), TColor(255));
    EXPECT_EQ(standard->FrameController(), custom->FrameController());
}

} // namespace
