// The drawing panel: it paints its own background, then lets its owner draw with the
// 3D canvas, then tells it the drawing is done.
#include "chart/editor/TeeDraw3D.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/widgets/ExtCtrls.h"

using namespace EditorTestKit;

TEST(Draw3D, PaintsItselfThenTheOwnersDrawing)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    auto *panel = new TDraw3D(&form);
    panel->SetParent(&form);
    panel->SetAlign(Controls::alClient);
    panel->SetBevelOuter(ExtCtrls::bvNone);
    panel->SetColor(0x00FF00);
    std::vector<std::string> log;
    TRect painted;
    panel->OnPaint = [&](TObject *Sender, const TRect &r) {
        EXPECT_EQ(Sender, panel);
        log.push_back("paint");
        painted = r;
        TCanvas3D &c = panel->Canvas();
        c.Brush().SetColor(0x0000FF);
        c.Pen().SetStyle(Graphics::psClear);
        c.Rectangle(10, 10, 60, 50);
    };
    panel->OnAfterDraw = [&](TObject *) { log.push_back("after"); };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    const QImage img = Shot(form, "draw3d");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "paint");
    EXPECT_EQ(log[1], "after");
    EXPECT_EQ(painted.Right - painted.Left, panel->Width());
    // The owner's rectangle over the panel's own colour.
    EXPECT_EQ(PixelOf(img, form, *panel, 30, 30), TColor(0x0000FF));
    EXPECT_EQ(PixelOf(img, form, *panel, 150, 100), TColor(0x00FF00));
}
