// The shadow editor as a dialog and embedded in a page, driven by clicks, keys and its
// sliders; every change reaches the shadow at once.
#include "chart/editor/TeeShadowEditor.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/TeeFilters.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ExtCtrls.h"

using namespace EditorTestKit;

namespace {

// Gives the bar the focus before sending the key to its host widget, so the slider moves as it
// would for a user and its change handler runs. The callers read the shadow straight after this
// call.
void Slide(TTrackBar *bar, Qt::Key key)
{
    bar->SetFocus();
    QTest::keyClick(bar->Host(), key);
}

// Starts from a visible, unsmoothed shadow with unequal sizes, 4 across and 6 down, so a control
// wired to the wrong size shows up.
class ShadowEditor : public testing::Test {
protected:
    void SetUp() override
    {
        shadow.SetVisible(true);
        shadow.SetHorizSize(4);
        shadow.SetVertSize(6);
        shadow.SetColor(0x0000C0); // a dark red
        shadow.SetSmooth(false);
        shadow.SetSmoothBlur(0);
        // Attached after the setters above, so changes is still 0 when a test starts and counts
        // only what happens from then on.
        shadow.OnChange = [this](TObject *) { ++changes; };
    }
    TTeeShadow shadow;
    int changes = 0;
    TScriptedDialogs dialogs;
};

} // namespace

TEST_F(ShadowEditor, SmoothEnablesBlurAndClipAndOkConfirms)
{
    // The steps are handed over before EditShadow runs, because that call returns only after the
    // dialog closes, here through the click on BOK.
    WhileShown<TTeeShadowEditor>([](TTeeShadowEditor &e) {
        EXPECT_TRUE(e.Control("BOK")->Visible());
        EXPECT_EQ(e.Control<TUpDown>("UDShadowSize")->Position(), 4);
        EXPECT_EQ(e.Control<TUpDown>("UDShaVert")->Position(), 6);
        EXPECT_FALSE(e.Control("TBBlur")->Enabled());
        EXPECT_FALSE(e.Control("CBClip")->Enabled());
        Click(e.Control("CBSmooth"));
        EXPECT_TRUE(e.Shadow()->Smooth());
        EXPECT_TRUE(e.Control("TBBlur")->Enabled());
        EXPECT_TRUE(e.Control("CBClip")->Enabled());
        Slide(e.Control<TTrackBar>("TBBlur"), Qt::Key_PageUp);
        // The size of a page step is left open: the blur must equal the slider's position, and it
        // must have left the 0 given in SetUp.
        EXPECT_EQ(e.Shadow()->SmoothBlur(), e.Control<TTrackBar>("TBBlur")->Position());
        EXPECT_NE(e.Shadow()->SmoothBlur(), 0);
        // Seven pixels from the left edge at half height lands on the tick box itself, not on the
        // middle of the control.
        ClickAt(e.Control("CBClip"), 7, e.Control("CBClip")->Height() / 2);
        EXPECT_TRUE(e.Shadow()->Clip());
        TypeOver(e.Control("Edit1"), "-12");
        EXPECT_EQ(e.Shadow()->HorizSize(), -12);
        TypeOver(e.Control("EShadowTransp"), "40");
        EXPECT_EQ(e.Shadow()->Transparency(), 40);
        Shot(e, "shadow-editor");
        Click(e.Control("BOK"));
    });
    EXPECT_TRUE(TeeShadowEditor::EditShadow(nullptr, &shadow));
    EXPECT_TRUE(shadow.Smooth());
    EXPECT_TRUE(shadow.Clip());
    EXPECT_EQ(shadow.HorizSize(), -12);
    EXPECT_EQ(shadow.VertSize(), 6);
    EXPECT_GT(changes, 0);
}

TEST_F(ShadowEditor, LightnessSliderEndsAreWhiteAndBlackWhateverTheHue)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 240);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    TTeeShadowEditor *e = TeeShadowEditor::EmbedShadowEditor(form);
    EXPECT_FALSE(e->Control("BOK")->Visible());
    e->BindShadow(&shadow);
    auto *lightness = e->Control<TTrackBar>("TBColor");
    int h = 0, l = 0, s = 0;
    // The expected position comes from the engine's own conversion, so the slider is held to the
    // same lightness scale as the filters.
    TeeFilters::ColorToHls(0x0000C0, h, l, s);
    EXPECT_EQ(lightness->Position(), l);

    // White and black have equal channels and so carry no hue. The editor has to remember the hue
    // apart from the shadow's colour while the slider is at either end.
    Slide(lightness, Qt::Key_End);
    EXPECT_EQ(lightness->Position(), 240);
    EXPECT_EQ(shadow.Color(), clWhite);
    Slide(lightness, Qt::Key_Home);
    EXPECT_EQ(shadow.Color(), clBlack);
    // Half way the hue comes back: red stays the strongest channel.
    lightness->SetPosition(l);
    EXPECT_GT(GetRValue(shadow.Color()), GetBValue(shadow.Color()));

    // A colour picked with the button gives the slider its hue.
    dialogs.ExpectColor("", 0xFF0000);
    // The answer is scripted before the click because the colour dialog opens during it. Blue is
    // the high byte of a TColor, so 0xFF0000 is pure blue.
    Click(e->Control("BShadowColor"));
    EXPECT_EQ(shadow.Color(), TColor(0xFF0000));
    // A quarter of the 240 range is dark but not black, so the new hue can still be read from the
    // channels.
    lightness->SetPosition(60);
    EXPECT_GT(GetBValue(shadow.Color()), GetRValue(shadow.Color()));

    Click(e->Control("CBVisible"));
    EXPECT_FALSE(shadow.Visible());
    EXPECT_FALSE(e->Control("Edit1")->Enabled());
    EXPECT_FALSE(e->Control("EVertSize")->Enabled());

    // Binding another shadow writes nothing back into it.
    TTeeShadow other;
    other.SetHorizSize(9);
    other.SetSmooth(true);
    int otherChanges = 0;
    // Counting starts after the two setters, so the 0 expected below speaks for BindShadow alone.
    other.OnChange = [&otherChanges](TObject *) { ++otherChanges; };
    e->BindShadow(&other);
    EXPECT_EQ(otherChanges, 0);
    EXPECT_EQ(e->Control<TUpDown>("UDShadowSize")->Position(), 9);
    EXPECT_TRUE(e->Control("TBBlur")->Enabled());
}
