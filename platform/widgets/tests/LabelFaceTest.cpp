// A label's face copied from one drawn before looks as the face drawn afresh: the same
// caption laid out the same way over the colour that shows under it, in its font and
// state, whichever part of it a paint exposes, and with labels of other looks in between.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Types.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/tests/PictureDifferences.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace LabelFaceTests {

using TestPictures::Painted;

struct Look {
    std::string name;
    std::function<void(TLabel &)> set;
};

std::vector<Look> Looks()
{
    return {
        {"plain", [](TLabel &) {}},
        {"accelerator", [](TLabel &L) { L.SetCaption("&Width of the pen:"); }},
        {"accelerator shown as typed", [](TLabel &L) {
             L.SetCaption("&Width of the pen:");
             L.SetShowAccelChar(false);
         }},
        {"wrapped, centred",
         [](TLabel &L) {
             L.SetWordWrap(true);
             L.SetAlignment(Controls::taCenter);
             L.SetCaption("A caption long enough to take a second line");
         }},
        {"right, at the bottom",
         [](TLabel &L) {
             L.SetAlignment(Controls::taRightJustify);
             L.SetLayout(Controls::tlBottom);
         }},
        {"centred in height", [](TLabel &L) { L.SetLayout(Controls::tlCenter); }},
        {"own colour", [](TLabel &L) { L.SetColor(RGB(250, 230, 120)); }},
        {"system colour", [](TLabel &L) { L.SetColor(clHighlight); }},
        {"see-through", [](TLabel &L) { L.SetTransparent(true); }},
        {"disabled", [](TLabel &L) { L.SetEnabled(false); }},
        {"bold red", [](TLabel &L) {
             L.Font().SetStyle(TFontStyles(Graphics::fsBold));
             L.Font().SetColor(clRed);
         }},
        {"larger", [](TLabel &L) { L.Font().SetHeight(-19); }},
        {"no caption", [](TLabel &L) { L.SetCaption(""); }},
    };
}

// Two panels of different colours, a label on each: the same look over each.
struct Fixture {
    TForm form{nullptr};
    TPanel *panels[2];
    TLabel *labels[2];
    explicit Fixture(const Look &L)
    {
        form.SetBounds(0, 0, 420, 220);
        const TColor colours[2] = {RGB(40, 120, 200), RGB(200, 60, 40)};
        for (int i = 0; i < 2; ++i) {
            panels[i] = new TPanel(&form);
            panels[i]->SetParent(&form);
            panels[i]->SetBounds(10 + 200 * i, 10, 190, 180);
            panels[i]->SetColor(colours[i]);
            labels[i] = new TLabel(&form);
            labels[i]->SetParent(panels[i]);
            labels[i]->SetAutoSize(false);
            labels[i]->SetBounds(12, 20, 150, 48);
            labels[i]->SetCaption("Pen width:");
            L.set(*labels[i]);
        }
        form.Show();
    }
};

TEST(LabelFace, ACopiedFaceLooksAsAFaceDrawnAfresh)
{
    const std::vector<QRect> parts{QRect(0, 0, 150, 48), QRect(0, 0, 60, 20), QRect(30, 10, 120, 38)};
    for (const Look &look : Looks()) {
        Fixture f(look);
        for (const QRect &part : parts) {
            QImage fresh[2];
            for (int i = 0; i < 2; ++i) {
                StdCtrls::ForgetLabelFaces();
                fresh[i] = Painted(*f.labels[i], part);
            }
            // Each face drawn once and then copied, the two labels' in turns.
            StdCtrls::ForgetLabelFaces();
            for (int round = 0; round < 2; ++round)
                for (int i = 0; i < 2; ++i)
                    EXPECT_EQ(TestPictures::Differences(Painted(*f.labels[i], part), fresh[i]), "")
                        << look.name << ", label " << i << ", round " << round;
        }
    }
}

// A label changed after its face was kept shows the change.
TEST(LabelFace, AChangedLabelShowsItsChange)
{
    const Look plain = Looks().front();
    Fixture f(plain);
    TLabel &label = *f.labels[0];
    const QRect whole(0, 0, 150, 48);
    const std::vector<Look> changes{
        {"caption", [](TLabel &L) { L.SetCaption("Pen colour:"); }},
        {"width", [](TLabel &L) { L.SetWidth(90); }},
        {"font size", [](TLabel &L) { L.Font().SetHeight(-15); }},
        {"parent's colour under a see-through label", [&](TLabel &L) {
             L.SetTransparent(true);
             f.panels[0]->SetColor(RGB(20, 160, 60));
         }},
    };
    for (const Look &change : changes) {
        Painted(label, whole);
        change.set(label);
        const QImage kept = Painted(label, whole);
        StdCtrls::ForgetLabelFaces();
        EXPECT_EQ(TestPictures::Differences(kept, Painted(label, whole)), "") << change.name;
    }
}

} // namespace LabelFaceTests
