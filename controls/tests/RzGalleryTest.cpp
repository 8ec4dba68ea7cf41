// The screenshot gallery of the painted controls: one picture per control with each of
// its styles and states, written to screenshots/ in the build folder. Every picture is
// probed at positions computed from the layout.
#include "controls/RzBckgnd.h"
#include "controls/RzBorder.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzStatus.h"

#include "controls/tests/ControlTestKit.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QWidget>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace RzCommon;
using namespace Controls;
using namespace StdCtrls;
using namespace Graphics;

namespace {

using ControlTestKit::Hex;
using ControlTestKit::Q;

// A form to lay a gallery out on; the picture is saved under screenshots/.
struct Gallery {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    explicit Gallery(int w, int h)
    {
        form->SetBounds(0, 0, w, h);
        form->SetColor(clBtnFace);
    }
    ~Gallery() { form->Hide(); }
    template <typename T>
    T *Make(int l, int t, int w, int h, TWinControl *parent = nullptr)
    {
        auto *c = new T(form.get());
        c->SetParent(parent ? parent : form.get());
        c->SetBounds(l, t, w, h);
        return c;
    }
    // The mouse over a control, as the pointer entering it tells.
    static void Hover(TControl *c)
    {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(c->Host(), &e);
    }
    QImage Shoot(const char *name)
    {
        form->Show();
        QCoreApplication::processEvents();
        QImage img = form->RenderImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = QDir::currentPath() + "/screenshots";
        QDir().mkpath(dir);
        EXPECT_TRUE(img.save(dir + "/" + name + ".png")) << name;
        return img;
    }
};

// Distinct colours in a rectangle of the picture.
int DistinctColours(const QImage &img, const TRect &r)
{
    std::set<QRgb> s;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            s.insert(img.pixel(x, y));
    return static_cast<int>(s.size());
}

struct StyleColours {
    TFrameStyleEx style;
    TColor outerTL, outerBR;
};

TEST(RzGallery, Panels)
{
    Gallery g(560, 300);
    const StyleColours styles[] = {
        {fsFlat, clBtnShadow, clBtnShadow},       {fsGroove, clBtnShadow, clBtnHighlight},
        {fsBump, clBtnHighlight, clBtnShadow},    {fsLowered, clBtnShadow, clBtnHighlight},
        {fsButtonDown, clBtnText, clBtnText},     {fsRaised, cl3DLight, cl3DDkShadow},
        {fsButtonUp, clBtnHighlight, cl3DDkShadow}, {fsStatus, clBtnShadow, clBtnHighlight},
        {fsPopup, clBtnHighlight, clBtnShadow},   {fsFlatBold, clBtnShadow, clBtnShadow},
    };
    std::vector<TRzPanel *> panels;
    for (int i = 0; i < 10; ++i) {
        auto *p = g.Make<TRzPanel>(10 + (i % 5) * 108, 10 + (i / 5) * 60, 100, 50);
        p->SetBorderOuter(styles[i].style);
        p->SetFlatColor(clBtnShadow);
        p->SetFlatColorAdjustment(0);
        p->SetCaption(std::to_string(i));
        panels.push_back(p);
    }
    auto *gradient = g.Make<TRzPanel>(10, 130, 160, 60);
    gradient->SetVisualStyle(vsGradient);
    gradient->SetBorderOuter(fsFlatRounded);
    gradient->SetCaption("Gradient");
    auto *grid = g.Make<TRzPanel>(180, 130, 160, 60);
    grid->SetShowGrid(true);
    grid->SetGridStyle(RzPanel::gsDottedLines);
    auto *disabled = g.Make<TRzPanel>(350, 130, 160, 60);
    disabled->SetCaption("Disabled");
    disabled->SetEnabled(false);
    const QImage img = g.Shoot("rz-panels");
    for (int i = 0; i < 10; ++i) {
        const TRzPanel *p = panels[static_cast<size_t>(i)];
        EXPECT_EQ(Hex(img.pixel(p->Left(), p->Top() + 25)), Hex(Q(styles[i].outerTL))) << "left edge of " << i;
        EXPECT_EQ(Hex(img.pixel(p->Left() + 99, p->Top() + 25)), Hex(Q(styles[i].outerBR))) << "right edge of " << i;
    }
    // The gradient runs from the panel start colour at the top to the stop colour below.
    TColor start, stop;
    PanelGradientColors(gcsSystem, start, stop);
    EXPECT_EQ(Hex(img.pixel(gradient->Left() + 80, gradient->Top() + 58)), Hex(Q(stop)));
    EXPECT_NE(img.pixel(gradient->Left() + 80, gradient->Top() + 2), img.pixel(gradient->Left() + 80, gradient->Top() + 58));
    EXPECT_EQ(Hex(img.pixel(grid->Left() + 2 + 7, grid->Top() + 2 + 1)), Hex(Q(clBtnShadow))) << "the dotted grid";
}

TEST(RzGallery, GroupBoxes)
{
    Gallery g(560, 260);
    const RzPanel::TRzGroupBoxStyle styles[] = {RzPanel::gsStandard, RzPanel::gsCustom,  RzPanel::gsTopLine,
                                                RzPanel::gsFlat,     RzPanel::gsBanner, RzPanel::gsUnderline};
    std::vector<TRzGroupBox *> boxes;
    for (int i = 0; i < 6; ++i) {
        auto *b = g.Make<TRzGroupBox>(10 + (i % 3) * 180, 10 + (i / 3) * 120, 170, 100);
        b->SetGroupStyle(styles[i]);
        b->SetCaption("Style " + std::to_string(i));
        boxes.push_back(b);
    }
    boxes[3]->SetShowCheckBox(true);
    boxes[5]->SetEnabled(false);
    const QImage img = g.Shoot("rz-groupboxes");
    // The standard frame is etched: shadow outside, highlight inside, on the left edge.
    EXPECT_EQ(Hex(img.pixel(boxes[0]->Left(), boxes[0]->Top() + 60)), Hex(Q(clBtnShadow)));
    EXPECT_EQ(Hex(img.pixel(boxes[0]->Left() + 1, boxes[0]->Top() + 60)), Hex(Q(clBtnHighlight)));
    // The banner is shaded across the caption rectangle.
    const TRect banner = boxes[4]->CaptionRect();
    EXPECT_GT(DistinctColours(img, TRect(boxes[4]->Left() + 1, boxes[4]->Top() + 1, boxes[4]->Left() + 3,
                                         boxes[4]->Top() + banner.Bottom - 1)),
              1);
    // The caption check box: its frame at the caption's left.
    const TRect cr = boxes[3]->CaptionRect();
    const int y = cr.Top + (cr.Height() - 13) / 2;
    EXPECT_EQ(Hex(img.pixel(boxes[3]->Left() + cr.Left, boxes[3]->Top() + y + 6)), Hex(Q(clBtnShadow)));
}

TEST(RzGallery, CheckBoxes)
{
    Gallery g(420, 200);
    std::vector<TRzCheckBox *> boxes;
    const TCheckBoxState states[] = {cbUnchecked, cbChecked, cbGrayed};
    for (int look = 0; look < 2; ++look)
        for (int s = 0; s < 3; ++s)
            for (int en = 0; en < 2; ++en) {
                auto *b = g.Make<TRzCheckBox>(10 + (s * 2 + en) * 66, 10 + look * 30, 60, 17);
                b->SetAutoSize(false);
                b->SetHotTrack(look == 1);
                b->SetAllowGrayed(true);
                b->SetState(states[s]);
                b->SetCaption(en ? "On" : "Off");
                b->SetEnabled(en == 0);
                boxes.push_back(b);
            }
    auto *hot = g.Make<TRzCheckBox>(10, 80, 100, 17);
    hot->SetHotTrack(true);
    hot->SetCaption("Hot");
    auto *focused = g.Make<TRzCheckBox>(120, 80, 100, 17);
    focused->SetCaption("Focused");
    const QImage before = g.Shoot("rz-checkboxes-plain");
    Gallery::Hover(hot);
    focused->SetFocus();
    const QImage img = g.Shoot("rz-checkboxes");
    auto glyph = [](TRzCheckBox *b) { return b->GlyphRect(); };
    // Classic checked and enabled: a black mark; disabled: a shadow mark. Hot-track look:
    // the mark in the highlight colour, disabled in the shadow colour.
    const TRzCheckBox *classicOn = boxes[2], *classicOff = boxes[3], *hotOn = boxes[8], *hotOff = boxes[9];
    auto markAt = [&](const TRzCheckBox *b, int dx, int dy) {
        const TRect r = const_cast<TRzCheckBox *>(b)->GlyphRect();
        return img.pixel(b->Left() + r.Left + dx, b->Top() + r.Top + dy);
    };
    EXPECT_EQ(Hex(markAt(classicOn, 2 + 3, 2 + 4)), Hex(Q(clWindowText)));
    EXPECT_EQ(Hex(markAt(classicOff, 2 + 3, 2 + 4)), Hex(Q(clBtnShadow)));
    EXPECT_EQ(Hex(markAt(hotOn, 1 + 2, 1 + 4)), Hex(Q(clHighlight)));
    EXPECT_EQ(Hex(markAt(hotOff, 1 + 2, 1 + 4)), Hex(Q(clBtnShadow)));
    EXPECT_EQ(Hex(markAt(boxes[0], 0, 6)), Hex(Q(clBtnShadow))) << "the sunken frame";
    // The hot box shows its highlight ring where the plain picture had the fill colour.
    const TRect hr = glyph(hot);
    const QRgb ringNow = img.pixel(hot->Left() + hr.Left + 1, hot->Top() + hr.Top + 6);
    const QRgb ringBefore = before.pixel(hot->Left() + hr.Left + 1, hot->Top() + hr.Top + 6);
    EXPECT_NE(ringNow, ringBefore);
    EXPECT_TRUE(hot->MouseOverButton());
}

TEST(RzGallery, RadioButtons)
{
    Gallery g(360, 120);
    auto *p1 = g.Make<TRzPanel>(0, 0, 360, 60);
    auto *classic = g.Make<TRzRadioButton>(10, 10, 100, 17, p1);
    classic->SetCaption("Classic");
    classic->SetChecked(true);
    auto *hot = g.Make<TRzRadioButton>(120, 10, 100, 17, p1);
    hot->SetCaption("Hot track");
    hot->SetHotTrack(true);
    auto *p2 = g.Make<TRzPanel>(0, 60, 360, 60);
    auto *hotOn = g.Make<TRzRadioButton>(10, 10, 100, 17, p2);
    hotOn->SetHotTrack(true);
    hotOn->SetCaption("Checked");
    hotOn->SetChecked(true);
    auto *off = g.Make<TRzRadioButton>(120, 10, 100, 17, p2);
    off->SetCaption("Disabled");
    off->SetEnabled(false);
    const QImage img = g.Shoot("rz-radiobuttons");
    auto at = [&](TRzRadioButton *b, int dx, int dy) {
        const TRect r = b->GlyphRect();
        return img.pixel(b->Parent()->Left() + b->Left() + r.Left + dx, b->Parent()->Top() + b->Top() + r.Top + dy);
    };
    EXPECT_EQ(Hex(at(classic, 6, 6)), Hex(Q(clWindowText))) << "the classic dot";
    EXPECT_EQ(Hex(at(hotOn, 6, 6)), Hex(Q(clHighlight))) << "the hot-track dot";
    EXPECT_EQ(Hex(at(hot, 6, 0)), Hex(Q(clBtnShadow))) << "the top of the circle";
    EXPECT_EQ(Hex(at(hot, 6, 6)), Hex(Q(clWindow))) << "unchecked";
    EXPECT_EQ(Hex(at(off, 6, 6)), Hex(Q(clBtnFace))) << "the disabled interior";
}

TEST(RzGallery, StatusBars)
{
    Gallery g(420, 100);
    auto *bar = g.Make<TRzStatusBar>(0, 0, 420, 19);
    auto *text = g.Make<TRzStatusPane>(0, 0, 120, 19, bar);
    text->SetCaption("Ready");
    auto *plain = g.Make<TRzProgressStatus>(0, 0, 90, 19, bar);
    plain->SetShowPercent(true);
    plain->SetPercent(40);
    auto *led = g.Make<TRzProgressStatus>(0, 0, 90, 19, bar);
    led->SetBarStyle(bsLED);
    led->SetPercent(60);
    auto *grad = g.Make<TRzProgressStatus>(0, 0, 90, 19, bar);
    grad->SetBarStyle(bsGradient);
    grad->SetShowPercent(true);
    grad->SetPercent(75);
    bar->SetAlign(alTop);
    auto *simple = g.Make<TRzStatusBar>(0, 0, 420, 19);
    simple->SetAlign(alBottom);
    simple->SetSimpleStatus(true);
    simple->SetSimpleFrameStyle(fsStatus);
    simple->SetSimpleCaption("Simple status text");
    const QImage img = g.Shoot("rz-statusbars");
    // The traditional pane's bar: BarColor at its left end, BackColor at its right.
    const int y = bar->Top() + 9;
    EXPECT_EQ(Hex(img.pixel(plain->Left() + 4, y - 6)), Hex(Q(clHighlight)));
    EXPECT_EQ(Hex(img.pixel(plain->Left() + 84, y - 6)), Hex(Q(clBtnFace)));
    // The size grip's darkest square at the bottom right of the lower bar.
    EXPECT_EQ(Hex(img.pixel(simple->Left() + simple->Width() - 6, simple->Top() + 19 - 1 - 5)), Hex(Q(clBtnShadow)));
    EXPECT_GT(DistinctColours(img, TRect(grad->Left() + 10, bar->Top() + 3, grad->Left() + 11, bar->Top() + 16)), 3)
        << "the gradient pane";
}

TEST(RzGallery, ProgressBars)
{
    Gallery g(460, 160);
    auto *plain = g.Make<TRzProgressBar>(10, 10, 200, 24);
    plain->SetPercent(45);
    auto *led = g.Make<TRzProgressBar>(10, 44, 200, 24);
    led->SetBarStyle(bsLED);
    led->SetPercent(45);
    auto *grad = g.Make<TRzProgressBar>(10, 78, 200, 24);
    grad->SetBarStyle(bsGradient);
    grad->SetPercent(45);
    auto *parts = g.Make<TRzProgressBar>(10, 112, 200, 24);
    parts->SetTotalParts(8);
    parts->SetPartsComplete(3);
    parts->SetShowParts(true);
    auto *vertical = g.Make<TRzProgressBar>(230, 10, 24, 126);
    vertical->SetBarStyle(bsLED);
    vertical->SetPercent(70);
    const QImage img = g.Shoot("rz-progressbars");
    EXPECT_EQ(vertical->Orientation(), orVertical);
    EXPECT_EQ(Hex(img.pixel(plain->Left() + 3, plain->Top() + 3)), Hex(Q(clHighlight)));
    EXPECT_EQ(Hex(img.pixel(plain->Left() + 190, plain->Top() + 3)), Hex(Q(clWhite)));
    EXPECT_EQ(Hex(img.pixel(vertical->Left() + 12, vertical->Top() + 120)), Hex(Q(clHighlight))) << "lit from the bottom";
    EXPECT_EQ(Hex(img.pixel(vertical->Left() + 12, vertical->Top() + 8)), Hex(Q(clWhite)));
    EXPECT_GT(DistinctColours(img, TRect(grad->Left() + 3, grad->Top() + 2, grad->Left() + 4, grad->Top() + 22)), 3);
}

TEST(RzGallery, BordersAndSeparators)
{
    Gallery g(360, 140);
    const TFrameStyleEx styles[] = {fsFlat, fsGroove, fsBump, fsLowered, fsRaised, fsFlatRounded};
    std::vector<TRzBorder *> borders;
    for (int i = 0; i < 6; ++i) {
        auto *b = g.Make<TRzBorder>(10 + i * 55, 10, 50, 50);
        b->SetBorderOuter(styles[i]);
        borders.push_back(b);
    }
    auto *sides = g.Make<TRzBorder>(10, 70, 50, 50);
    sides->SetBorderOuter(fsBump);
    sides->SetBorderSides(TSides{sdLeft, sdRight});
    auto *hsep = g.Make<TRzSeparator>(80, 80, 200, 2);
    hsep->SetParentColor(false);
    hsep->SetColor(clWhite);
    auto *vsep = g.Make<TRzSeparator>(300, 70, 200, 2);
    vsep->SetOrientation(orVertical);
    const QImage img = g.Shoot("rz-borders");
    EXPECT_EQ(Hex(img.pixel(borders[1]->Left(), borders[1]->Top() + 25)), Hex(Q(clBtnShadow))) << "groove";
    EXPECT_EQ(Hex(img.pixel(borders[2]->Left(), borders[2]->Top() + 25)), Hex(Q(clBtnHighlight))) << "bump";
    EXPECT_EQ(Hex(img.pixel(borders[0]->Left(), borders[0]->Top() + 25)), Hex(Q(ShiftLuminance(clBtnShadow, 30))));
    EXPECT_EQ(Hex(img.pixel(sides->Left() + 25, sides->Top())), Hex(Q(clBtnFace))) << "no top on a sides-only border";
    EXPECT_EQ(Hex(img.pixel(hsep->Left() + 100, hsep->Top())), Hex(Q(clHighlight))) << "the highlight in the middle";
    // The ends reach white within the last increment of the 101-step run.
    const QRgb end = img.pixel(hsep->Left(), hsep->Top());
    EXPECT_GE(qRed(end), 250);
    EXPECT_GE(qGreen(end), 250);
    EXPECT_EQ(qBlue(end), 255);
    EXPECT_EQ(vsep->Height(), 200);
}

} // namespace
