// Windows are fitted to the font they show: once, before they are first shown, their layout
// grows by the width of their font's letters over the design font's, and their fonts stay.
#include "platform/graphics/QtBridge.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/LayoutScale.h"
#include "platform/widgets/StdCtrls.h"

#include <QFont>
#include <QFontMetricsF>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

const std::string LayoutScaleLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The scale worked out apart from the window's canvas: Qt's own measure of the letters in
// the face that stands in for the window's font, at the font's height in pixels, each letter
// advancing by whole pixels as the program's canvases place them.
int LayoutScaleByQt(TCustomForm &Form)
{
    QFont font(QtBridge::FontFamilyFor(Form.Font().Name()));
    font.setPixelSize(std::abs(Form.Font().Height()));
    const QFontMetricsF metrics(font);
    double total = 0;
    for (char c : LayoutScaleLetters)
        total += std::round(metrics.horizontalAdvance(QLatin1Char(c)));
    const double average = total / double(LayoutScaleLetters.size());
    const double design = LayoutScale::DesignCharWidthPerEm * std::abs(Form.Font().Height());
    return std::max(100, int(std::ceil(100.0 * average / design - 1e-9)));
}

class LayoutFit : public ::testing::Test {
protected:
    // A window in a wide face (a monospaced one: every letter as wide as an "M"), with a
    // panel holding a label of its own bold font and a button.
    void SetUp() override
    {
        LayoutScale::SetFitsWindows(true);
        form = std::make_unique<TForm>(nullptr);
        form->Font().SetName("Courier New");
        form->SetBounds(30, 40, 300, 200);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 20, 200, 100);
        label = new TLabel(form.get());
        label->SetParent(panel);
        label->SetAutoSize(false);
        label->SetBounds(8, 8, 120, 17);
        label->Font().SetSize(10);
        button = new TButton(form.get());
        button->SetParent(panel);
        button->SetBounds(100, 60, 80, 25);
    }
    void TearDown() override
    {
        form.reset();
        LayoutScale::SetFitsWindows(false);
    }
    std::unique_ptr<TForm> form;
    TPanel *panel = nullptr;
    TLabel *label = nullptr;
    TButton *button = nullptr;
};

TEST_F(LayoutFit, TheScaleIsTheFontsLetterWidthOverTheDesignFonts)
{
    const int scale = LayoutScale::FontLayoutScale(*form);
    EXPECT_NEAR(scale, LayoutScaleByQt(*form), 1);
    // A monospaced face is wider than the design font (every letter 0.6 of its height).
    EXPECT_GT(scale, 100);
}

TEST_F(LayoutFit, ShowingGrowsTheLayoutOnceAndLeavesFontsAndPlace)
{
    const int scale = LayoutScale::FontLayoutScale(*form);
    const int fontSize = form->Font().Size(), labelSize = label->Font().Size();
    ASSERT_FALSE(LayoutScale::LayoutFitted(*form));
    form->Show();
    EXPECT_TRUE(LayoutScale::LayoutFitted(*form));
    const auto grown = [&](int v) { return Graphics::MulDiv(v, scale, 100); };
    EXPECT_EQ(panel->BoundsRect(), Bounds(grown(10), grown(20), grown(200), grown(100)));
    EXPECT_EQ(button->BoundsRect(), Bounds(grown(100), grown(60), grown(80), grown(25)));
    EXPECT_EQ(label->Width(), grown(120));
    EXPECT_EQ(form->Width(), grown(300));
    EXPECT_EQ(form->Left(), 30) << "a window keeps its place on the screen";
    EXPECT_EQ(form->Top(), 40);
    EXPECT_EQ(form->Font().Size(), fontSize);
    EXPECT_EQ(label->Font().Size(), labelSize);
    // Shown again: nothing grows a second time.
    form->Hide();
    form->Show();
    EXPECT_EQ(panel->Width(), grown(200));
    EXPECT_EQ(LayoutScale::SizeBeforeFit(*form, form->Width()), 300);
}

TEST_F(LayoutFit, AWindowEmbeddedBeforeIsFittedWithItsHostAndOneEmbeddedLaterOnItsOwn)
{
    auto *before = new TForm(form.get());
    before->Font().SetName("Courier New");
    before->SetParent(panel);
    before->SetBounds(0, 0, 100, 50);
    const int scale = LayoutScale::FontLayoutScale(*form);
    form->Show();
    before->Show();
    EXPECT_TRUE(LayoutScale::LayoutFitted(*before));
    EXPECT_EQ(before->Width(), Graphics::MulDiv(100, scale, 100)) << "grown once, with its host";

    auto *later = new TForm(form.get());
    later->Font().SetName("Courier New");
    later->SetParent(panel);
    later->SetBounds(0, 0, 100, 50);
    EXPECT_FALSE(LayoutScale::LayoutFitted(*later));
    later->Show();
    EXPECT_TRUE(LayoutScale::LayoutFitted(*later));
    EXPECT_EQ(later->Width(), Graphics::MulDiv(100, LayoutScale::FontLayoutScale(*later), 100));
}

// A window laid out 120 wide with a button anchored 10 px from its right edge, made after
// its host was fitted and placed to fill the host's panel, as an editor page is: the page
// keeps the panel's size, and the button keeps its grown distance to the page's edge.
TEST_F(LayoutFit, AWindowEmbeddedLaterKeepsItsAnchoredControlsInsideItsSheet)
{
    form->Show();
    const int scale = LayoutScale::FontLayoutScale(*form);
    const auto grown = [&](int v) { return Graphics::MulDiv(v, scale, 100); };
    auto *page = new TForm(form.get());
    page->Font().SetName("Courier New");
    page->SetBounds(0, 0, 120, 80);
    auto *close = new TButton(page);
    close->SetParent(page);
    close->SetBounds(30, 10, 80, 25);
    close->SetAnchors({Controls::akTop, Controls::akRight});
    auto *wide = new TEdit(page);
    wide->SetParent(page);
    wide->SetBounds(10, 40, 100, 21);
    wide->SetAnchors({Controls::akLeft, Controls::akTop, Controls::akRight});
    page->SetAlign(Controls::alClient);
    page->SetParent(panel);
    page->Show();
    ASSERT_TRUE(LayoutScale::LayoutFitted(*page));
    EXPECT_LE(page->Width(), panel->Width()) << "the page fills its panel, no more";
    EXPECT_GT(page->Width(), panel->Width() - 8);
    EXPECT_NEAR(page->ClientWidth() - (close->Left() + close->Width()), grown(10), 1); // each edge rounded on its own
    EXPECT_EQ(close->Width(), grown(80));
    EXPECT_EQ(wide->Left(), grown(10));
    EXPECT_NEAR(page->ClientWidth() - (wide->Left() + wide->Width()), grown(10), 1); // each edge rounded on its own
}

// A window that cannot grow as far as its layout (its width capped) keeps the controls
// anchored to its right edge inside it, at their grown distance from that edge.
TEST_F(LayoutFit, ControlsAnchoredRightStayInsideAWindowThatGrowsLess)
{
    auto *close = new TButton(form.get());
    close->SetParent(form.get());
    close->SetBounds(210, 165, 80, 25);
    close->SetAnchors({Controls::akRight, Controls::akBottom});
    TSizeConstraints cap;
    cap.MaxWidth = 310;
    cap.MaxHeight = 210;
    form->SetConstraints(cap);
    const int scale = LayoutScale::FontLayoutScale(*form);
    const auto grown = [&](int v) { return Graphics::MulDiv(v, scale, 100); };
    form->Show();
    ASSERT_GT(grown(300), 310) << "the cap must hold the window back for this to show anything";
    EXPECT_EQ(form->ClientWidth(), 310);
    EXPECT_NEAR(form->ClientWidth() - (close->Left() + close->Width()), grown(10), 1); // each edge rounded on its own
    EXPECT_NEAR(form->ClientHeight() - (close->Top() + close->Height()), grown(10), 1); // each edge rounded on its own
}

TEST_F(LayoutFit, WindowsKeepTheirPixelsWhileFittingIsOff)
{
    LayoutScale::SetFitsWindows(false);
    form->Show();
    EXPECT_FALSE(LayoutScale::LayoutFitted(*form));
    EXPECT_EQ(panel->Width(), 200);
    LayoutScale::FitLayoutToFont(*form);
    EXPECT_EQ(panel->Width(), Graphics::MulDiv(200, LayoutScale::FontLayoutScale(*form), 100));
}

TEST_F(LayoutFit, ScalingForDensityStillScalesFonts)
{
    const int size = label->Font().Size();
    EXPECT_TRUE(LayoutScale::ScalingFonts());
    panel->ScaleBy(2, 1);
    EXPECT_EQ(label->Font().Size(), 2 * size);
    LayoutScale::ScaleLayoutBy(*panel, 3, 2);
    EXPECT_EQ(label->Font().Size(), 2 * size);
    EXPECT_TRUE(LayoutScale::ScalingFonts()) << "the layout scaling leaves the font scaling as it found it";
}

} // namespace
