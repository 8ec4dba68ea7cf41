// The screenshot gallery of the painted controls: one picture per control with each of
// its styles and states, kept under screenshots/ (ScratchFiles::Kept). Every picture is
// probed at positions computed from the layout.
#include "controls/RzBckgnd.h"
#include "controls/RzBorder.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"

#include "controls/tests/ControlTestKit.h"
#include "platform/graphics/Graphics.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QDir>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QWidget>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace RzCommon;
using namespace Controls;
using namespace StdCtrls;
using namespace Graphics;

namespace {

using ControlTestKit::Hex;
using ControlTestKit::Q;

// A form to lay a gallery out on; the picture is kept under screenshots/.
struct Gallery {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    std::vector<TControl *> hovered;
    explicit Gallery(int w, int h)
    {
        form->SetBounds(0, 0, w, h);
        form->SetColor(clBtnFace);
        // The pointer rests off the gallery, wherever an earlier test left it, so that no
        // control turns hot by itself when the form is shown under it.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCursor::setPos(screen.right(), screen.bottom());
    }
    ~Gallery()
    {
        // The pointer leaves what it entered: no hover outlives the gallery.
        for (TControl *c : hovered) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(c->Host(), &leave);
        }
        form->Hide();
    }
    template <typename T>
    T *Make(int l, int t, int w, int h, TWinControl *parent = nullptr)
    {
        auto *c = new T(form.get());
        c->SetParent(parent ? parent : form.get());
        c->SetBounds(l, t, w, h);
        return c;
    }
    // The mouse over a control, as the pointer entering it tells.
    void Hover(TControl *c)
    {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(c->Host(), &e);
        hovered.push_back(c);
    }
    QImage Shoot(const char *name)
    {
        form->Show();
        QCoreApplication::processEvents();
        QImage img = form->RenderImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = QString::fromStdString(ScratchFiles::KeptFolder("screenshots"));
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
    g.Hover(hot);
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

// A progress pane paints its filled part only: beyond it the bar it sits on shows, whatever
// its BackColor, in each of its styles.
TEST(RzGallery, ProgressPaneLeavesTheBarShowingBeyondItsFilledPart)
{
    Gallery g(420, 60);
    auto *bar = g.Make<TRzStatusBar>(0, 0, 420, 19);
    bar->SetAlign(alTop);
    const TBarStyle styles[] = {bsTraditional, bsGradient};
    std::vector<TRzProgressStatus *> panes;
    for (TBarStyle style : styles) {
        auto *p = g.Make<TRzProgressStatus>(0, 0, 200, 19, bar);
        p->SetAlign(alLeft);
        p->SetBarStyle(style);
        p->SetShowPercent(true);
        p->SetBackColor(clRed);
        p->SetBackColorStop(clRed);
        p->SetPercent(25);
        panes.push_back(p);
    }
    const QImage img = g.Shoot("rz-progress-panes");
    const QRgb face = img.pixel(bar->Left() + bar->Width() - 2, bar->Top() + 3);
    for (size_t i = 0; i < panes.size(); ++i) {
        const TRzProgressStatus *p = panes[i];
        const int y = bar->Top() + 4;
        EXPECT_NE(Hex(img.pixel(p->Left() + 8, y)), Hex(face)) << "filled, style " << i;
        // Three quarters along, past the filled quarter and clear of the percentage text.
        EXPECT_EQ(Hex(img.pixel(p->Left() + p->Width() * 3 / 4, y)), Hex(face)) << "unfilled, style " << i;
        EXPECT_NE(Hex(img.pixel(p->Left() + p->Width() * 3 / 4, y)), Hex(Q(clRed))) << "style " << i;
    }
}

// Progress panes straight on a form, as the run window has them: each shades its own bar
// only, and the form around them (a label beside them) stays as it is.
TEST(RzGallery, ProgressPanesOnAFormPaintTheirOwnBarOnly)
{
    Gallery g(420, 120);
    auto *label = g.Make<TRzLabel>(10, 10, 200, 17);
    label->SetCaption("Ray Tracing Progress:");
    std::vector<TRzProgressStatus *> panes;
    for (int i = 0; i < 2; ++i) {
        auto *p = g.Make<TRzProgressStatus>(10, 40 + 40 * i, 300, 20);
        p->SetAlign(alNone); // a pane lines up on a status bar; these stand on the form
        p->SetBounds(10, 40 + 40 * i, 300, 20);
        p->SetBarStyle(bsGradient);
        p->SetShowPercent(true);
        p->SetPercent(i == 0 ? 100 : 40);
        panes.push_back(p);
    }
    const QImage img = g.Shoot("rz-progress-panes-on-a-form");
    const QRgb face = Q(clBtnFace);
    EXPECT_EQ(Hex(img.pixel(400, 5)), Hex(face)) << "the form beyond the panes";
    EXPECT_EQ(Hex(img.pixel(5, 70)), Hex(face)) << "the form between the panes";
    EXPECT_GT(DistinctColours(img, TRect(10, 8, 210, 28)), 1) << "the label";
    for (TRzProgressStatus *p : panes) {
        EXPECT_GT(DistinctColours(img, TRect(p->Left() + 8, p->Top() + 2, p->Left() + 9, p->Top() + 18)), 2)
            << "shaded down a column";
    }
    EXPECT_EQ(Hex(img.pixel(panes[1]->Left() + 280, panes[1]->Top() + 4)), Hex(face)) << "beyond 40%";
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

// The framed edits in their frame styles and states, the drop button, the colour edit,
// the combo box and the memo with their own frames.
TEST(RzGallery, FramedInputs)
{
    Gallery g(420, 250);
    struct Item {
        const char *text;
        TFrameStyleEx style;
        bool readOnly, enabled;
    };
    const Item items[] = {{"Flat", fsFlat, false, true},       {"Lowered", fsLowered, false, true},
                          {"Bold", fsFlatBold, false, true},   {"Status", fsStatus, false, true},
                          {"Read-only", fsFlat, true, true},   {"Disabled", fsFlat, false, false}};
    std::vector<TRzEdit *> edits;
    for (int i = 0; i < 6; ++i) {
        auto *e = g.Make<TRzEdit>(10 + (i % 2) * 140, 10 + (i / 2) * 30, 130, 22);
        e->SetFrameVisible(true);
        e->SetFrameStyle(items[i].style);
        e->SetFrameColor(clNavy);
        e->SetReadOnly(items[i].readOnly);
        e->SetEnabled(items[i].enabled);
        e->SetText(items[i].text);
        edits.push_back(e);
    }
    auto *drop = g.Make<TRzEdit>(290, 10, 120, 22);
    drop->SetFrameVisible(true);
    drop->SetDropButtonVisible(true);
    drop->SetText("Drop button");
    auto *hint = g.Make<TRzEdit>(290, 40, 120, 22);
    hint->SetTextHint("Text hint");
    auto *none = g.Make<TRzColorEdit>(290, 70, 120, 22);
    auto *colour = g.Make<TRzColorEdit>(290, 100, 120, 22);
    colour->SetSelectedColor(clRed);
    auto *combo = g.Make<TRzComboBox>(10, 100, 130, 22);
    combo->Items().Add("Framed combo");
    combo->SetItemIndex(0);
    combo->SetFrameVisible(true);
    combo->SetFrameColor(clNavy);
    auto *memo = g.Make<TRzMemo>(10, 130, 270, 100);
    memo->SetFrameVisible(true);
    memo->SetFrameColor(clNavy);
    memo->SetText("A framed memo\r\nwith two lines");
    auto *hot = g.Make<TRzEdit>(150, 100, 130, 22);
    hot->SetFrameVisible(true);
    hot->SetFrameHotTrack(true);
    hot->SetFrameHotColor(clRed);
    hot->SetText("Hot (focused)");
    g.form->Show();
    hot->SetFocus();
    const QImage img = g.Shoot("rz-framed-inputs");
    auto at = [&](TControl *c, int x, int y) { return Hex(img.pixel(c->Left() + x, c->Top() + y)); };
    // fsFlat: one navy line, then the edit's colour; fsFlatBold: two navy lines.
    EXPECT_EQ(at(edits[0], 0, 11), Hex(Q(clNavy)));
    EXPECT_EQ(at(edits[0], 1, 11), Hex(Q(clWindow)));
    EXPECT_EQ(at(edits[2], 1, 11), Hex(Q(clNavy)));
    // The lowered style: shadow at the top left, highlight at the bottom right.
    EXPECT_EQ(at(edits[1], 0, 11), Hex(Q(clBtnShadow)));
    EXPECT_EQ(at(edits[1], 129, 11), Hex(Q(clBtnHighlight)));
    // Read-only and disabled backgrounds.
    EXPECT_EQ(at(edits[4], 1, 11), Hex(Q(clInfoBk)));
    EXPECT_EQ(at(edits[5], 1, 11), Hex(Q(clBtnFace)));
    // The focused hot-tracked edit: two lines in the hot colour.
    EXPECT_EQ(at(hot, 0, 11), Hex(Q(clRed)));
    EXPECT_EQ(at(hot, 1, 11), Hex(Q(clRed)));
    // The drop button face, the colour edit's swatch and the framed combo and memo.
    const TRect b = drop->DropButtonRect();
    EXPECT_EQ(at(drop, b.Left + 3, b.Top + 3), Hex(Q(clBtnFace)));
    EXPECT_EQ(at(colour, 20, 11), Hex(Q(clRed)));
    EXPECT_NE(at(none, 20, 11), Hex(Q(clRed)));
    EXPECT_EQ(at(combo, 0, 11), Hex(Q(clNavy)));
    EXPECT_EQ(at(memo, 0, 50), Hex(Q(clNavy)));
}

// Spin edits with stacked and side-by-side buttons, control buttons of every style, and
// spinners: classic, hexadecimal, pressed and disabled.
TEST(RzGallery, SpinControls)
{
    Gallery g(420, 200);
    auto *vertical = g.Make<TRzSpinEdit>(10, 10, 90, 24);
    vertical->SetValue(42);
    auto *horizontal = g.Make<TRzSpinEdit>(110, 10, 110, 24);
    horizontal->SetOrientation(orHorizontal);
    horizontal->SetDirection(RzSpnEdt::sdLeftRight);
    horizontal->SetValue(7);
    auto *framed = g.Make<TRzSpinEdit>(230, 10, 90, 24);
    framed->SetFrameVisible(true);
    framed->SetFrameColor(clNavy);
    framed->SetFlatButtons(true);
    std::vector<TRzControlButton *> buttons;
    const TRzControlButtonStyle styles[] = {RzSpnEdt::cbsNone, RzSpnEdt::cbsLeft, RzSpnEdt::cbsUp,
                                            RzSpnEdt::cbsRight, RzSpnEdt::cbsDown, RzSpnEdt::cbsDropDown};
    for (int i = 0; i < 6; ++i) {
        auto *b = g.Make<TRzControlButton>(10 + i * 30, 50, 24, 24);
        b->SetStyle(styles[i]);
        buttons.push_back(b);
    }
    auto *flatButton = g.Make<TRzControlButton>(190, 50, 24, 24);
    flatButton->SetStyle(RzSpnEdt::cbsDown);
    flatButton->SetFlat(true);
    auto *spinner = g.Make<TRzSpinner>(10, 90, 100, 23);
    spinner->SetValue(42);
    auto *hex = g.Make<TRzSpinner>(120, 90, 100, 23);
    hex->SetShowHexValue(true);
    hex->SetValue(255);
    hex->SetMax(1000);
    hex->SetValue(255);
    auto *disabled = g.Make<TRzSpinner>(230, 90, 100, 23);
    disabled->SetEnabled(false);
    auto *pressed = g.Make<TRzSpinner>(10, 130, 100, 23);
    pressed->SetButtonColor(clAqua);
    g.form->Show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(95, 10), QPointF(95, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(pressed->Host(), &press);
    const QImage img = g.Shoot("rz-spin-controls");
    auto at = [&](TControl *c, int x, int y) { return Hex(img.pixel(c->Left() + x, c->Top() + y)); };
    // The spin edit's buttons sit inside the border at the right, as wide as ButtonWidth.
    const TRzSpinButtons *sb = vertical->Buttons();
    EXPECT_EQ(at(vertical, sb->Left() + 3, sb->Top() + 3), Hex(Q(clBtnFace)));
    EXPECT_EQ(horizontal->Buttons()->Width(), 34);
    EXPECT_EQ(at(framed, 0, 12), Hex(Q(clNavy)));
    // Raised control buttons: a line lighter than the face at the top left (the outer or the
    // inner one), darker at the bottom right, the face inside.
    const int face = qGray(Q(clBtnFace));
    for (TRzControlButton *b : buttons) {
        EXPECT_GT(std::max(qGray(img.pixel(b->Left(), b->Top())), qGray(img.pixel(b->Left() + 1, b->Top() + 1))), face)
            << b->Style();
        EXPECT_LT(qGray(img.pixel(b->Left() + 23, b->Top() + 23)), face) << b->Style();
        EXPECT_EQ(at(b, 3, 12), Hex(Q(clBtnFace))) << b->Style();
    }
    // A flat button shows no border until it is hot.
    EXPECT_EQ(at(flatButton, 0, 0), Hex(Q(flatButton->Color())));
    // Spinner: the frame, the button face, the pressed button darker.
    EXPECT_EQ(at(spinner, 0, 10), Hex(Q(clBtnShadow)));
    EXPECT_EQ(at(spinner, 5, 4), Hex(Q(clBtnFace)));
    EXPECT_EQ(at(pressed, 95, 4), Hex(Q(DarkerShade(clAqua, 20))));
    EXPECT_EQ(at(pressed, 5, 4), Hex(Q(clAqua)));
    EXPECT_EQ(at(disabled, 0, 10), Hex(Q(clBtnShadow)));
    EXPECT_EQ(hex->DisplayText(), "$FF");
}

// The colour picker with every row and the system colours; one cell selected, one hot.
TEST(RzGallery, ColorPicker)
{
    Gallery g(360, 340);
    auto *plain = g.Make<TRzColorPicker>(10, 10, 10, 10);
    plain->SetSelectedColor(clRed);
    auto *full = g.Make<TRzColorPicker>(180, 10, 10, 10);
    full->SetShowNoColor(true);
    full->SetShowDefaultColor(true);
    full->SetShowCustomColor(true);
    full->SetShowSystemColors(true);
    full->SetCustomColor(0x336699);
    full->SetSelectedIndex(TRzColorPicker::CustomSwatchIndex);
    full->SetHotIndex(3);
    const QImage img = g.Shoot("rz-color-picker");
    auto centre = [&](TRzColorPicker *p, int index) {
        const TRect r = p->CellRect(index);
        return Hex(img.pixel(p->Left() + (r.Left + r.Right) / 2, p->Top() + (r.Top + r.Bottom) / 2));
    };
    for (int i : {0, 9, 16, 26, 39})
        EXPECT_EQ(centre(plain, i), Hex(Q(TRzColorPicker::CellColor(i)))) << TRzColorPicker::CellName(i);
    for (int i : {40, 55, 69})
        EXPECT_EQ(centre(full, i), Hex(Q(TRzColorPicker::CellColor(i)))) << TRzColorPicker::CellName(i);
    // The selected cell is outlined in the highlight colour.
    const TRect sel = plain->CellRect(16);
    EXPECT_EQ(Hex(img.pixel(plain->Left() + sel.Left + 1, plain->Top() + (sel.Top + sel.Bottom) / 2)), Hex(Q(clHighlight)));
    // The custom swatch at the bottom right shows the custom colour.
    EXPECT_EQ(Hex(img.pixel(full->Left() + full->Width() - 14, full->Top() + full->Height() - 14)), Hex(Q(0x336699)));
}

TEST(RzGallery, Labels)
{
    Gallery g(520, 260);
    const TTextStyle styles[] = {tsNormal, tsRaised, tsRecessed, tsShadow};
    std::vector<TRzLabel *> labels;
    for (int i = 0; i < 4; ++i)
        for (int en = 0; en < 2; ++en) {
            auto *l = g.Make<TRzLabel>(10 + i * 125, 10 + en * 40, 10, 10);
            l->Font().SetHeight(-16);
            l->SetTextStyle(styles[i]);
            l->SetCaption(en ? "Disabled" : "Style " + std::to_string(i));
            l->SetEnabled(en == 0);
            labels.push_back(l);
        }
    auto *framed = g.Make<TRzLabel>(10, 90, 120, 30);
    framed->SetAutoSize(false);
    framed->SetBorderOuter(fsGroove);
    framed->SetBorderWidth(2);
    framed->SetBorderColor(clYellow);
    framed->SetTextMargin(4);
    framed->SetLayout(tlCenter);
    framed->SetCaption("Framed");
    auto *turned = g.Make<TRzLabel>(150, 90, 10, 10);
    turned->SetCaption("Turned");
    turned->SetAngle(90);
    auto *sloped = g.Make<TRzLabel>(190, 90, 10, 10);
    sloped->SetCaption("Sloped 30");
    sloped->SetAngle(30);
    auto *arc = g.Make<TRzLabel>(300, 90, 120, 120);
    arc->SetAutoSize(false);
    arc->SetCaption("Written along an arc");
    arc->SetRotation(RzLabel::roCurve);
    arc->SetAngle(70);
    auto *condensed = g.Make<TRzLabel>(10, 130, 90, 17);
    condensed->SetCondenseCaption(RzLabel::ccAtEnd);
    condensed->SetCaption("A caption that does not fit");
    auto *hot = g.Make<TRzLabel>(10, 160, 10, 10);
    hot->SetCaption("Hot");
    hot->SetFlyByEnabled(true);
    hot->SetFlyByColor(clRed);
    auto *link = g.Make<TRzURLLabel>(10, 190, 10, 10);
    link->SetCaption("Unvisited link");
    auto *visited = g.Make<TRzURLLabel>(150, 190, 10, 10);
    visited->SetCaption("Visited link");
    visited->SetVisited(true);
    g.Hover(hot);
    const QImage img = g.Shoot("rz-labels");
    auto has = [&](TControl *c, TColor colour) {
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x)
                if (img.pixel(c->Left() + x, c->Top() + y) == Q(colour))
                    return true;
        return false;
    };
    EXPECT_FALSE(has(labels[0], clBtnHighlight)) << "normal text has no copies";
    EXPECT_TRUE(has(labels[2], clBtnHighlight)) << "raised";
    EXPECT_TRUE(has(labels[2], clBtnShadow)) << "raised";
    EXPECT_TRUE(has(labels[4], clBtnHighlight)) << "recessed";
    EXPECT_TRUE(has(labels[6], clBtnShadow)) << "shadow";
    EXPECT_FALSE(has(labels[6], clBtnHighlight)) << "shadow";
    for (int i = 1; i < 8; i += 2) {
        EXPECT_TRUE(has(labels[static_cast<size_t>(i)], clGrayText)) << "disabled " << i;
        EXPECT_FALSE(has(labels[static_cast<size_t>(i)], clBtnShadow)) << "disabled " << i;
    }
    EXPECT_EQ(Hex(img.pixel(framed->Left(), framed->Top() + 15)), Hex(Q(clBtnShadow))) << "the groove";
    EXPECT_EQ(Hex(img.pixel(framed->Left() + 2, framed->Top() + 15)), Hex(Q(clYellow))) << "the border width";
    EXPECT_GT(turned->Height(), turned->Width());
    EXPECT_TRUE(has(hot, clRed)) << "the hover colour";
    EXPECT_TRUE(has(link, clHighlight));
    EXPECT_TRUE(has(visited, clPurple));
    EXPECT_GT(DistinctColours(img, TRect(arc->Left(), arc->Top(), arc->Left() + 120, arc->Top() + 60)), 1);
}

TEST(RzGallery, Buttons)
{
    Gallery g(560, 300);
    // Rows: hot-track, classic, classic on a tinted face, latched in a group, with a glyph.
    // Columns: enabled, disabled, focused, hot.
    std::vector<std::vector<TRzButton *>> rows;
    for (int row = 0; row < 5; ++row) {
        rows.emplace_back();
        for (int col = 0; col < 4; ++col) {
            TRzButton *b = row == 4 ? g.Make<TRzBitBtn>(10 + col * 130, 10 + row * 50, 110, 32)
                                    : g.Make<TRzButton>(10 + col * 130, 10 + row * 50, 110, 32);
            b->SetHotTrack(row == 0 || row == 4);
            if (row == 2)
                b->SetColor(0xE0C0A0);
            if (row == 3) {
                b->SetGroupIndex(col + 1);
                b->SetDown(true);
            }
            if (row == 4)
                static_cast<TRzBitBtn *>(b)->SetKind(Buttons::bkCancel);
            else
                b->SetCaption(std::vector<std::string>{"Enabled", "Disabled", "Focused", "Hot"}[static_cast<size_t>(col)]);
            b->SetEnabled(col != 1);
            rows.back().push_back(b);
        }
    }
    for (int row = 0; row < 5; ++row)
        g.Hover(rows[static_cast<size_t>(row)][3]);
    const QImage plain = g.Shoot("rz-buttons-plain");
    {
        // Before any focus moves (the first button of the form has it): the hovered
        // hot-track buttons wear the hot ring at their bottom, a button that is neither
        // hovered nor focused the plain dark rows, and a hovered classic button looks as
        // its neighbour does.
        auto on = [&](const TRzButton *b, int x, int y) { return Hex(plain.pixel(b->Left() + x, b->Top() + y)); };
        const int bottom = rows[0][0]->Height() - 3;
        for (int row : {0, 4}) {
            const auto &r = rows[static_cast<size_t>(row)];
            EXPECT_EQ(on(r[3], 30, bottom), Hex(Q(TColor(0x149BF0)))) << "the hot ring of row " << row;
            EXPECT_EQ(on(r[2], 30, bottom), Hex(Q(DarkerShade(clBtnFace, 30)))) << "no ring at rest, row " << row;
        }
        EXPECT_EQ(on(rows[1][3], 0, 16), on(rows[1][2], 0, 16)) << "classic buttons have no hot look";
        EXPECT_EQ(on(rows[1][3], 30, bottom), on(rows[1][2], 30, bottom));
        EXPECT_EQ(on(rows[0][1], 3, 3), Hex(Q(clBtnFace))) << "a disabled face is flat";
    }
    for (int row = 0; row < 5; ++row) {
        rows[static_cast<size_t>(row)][2]->SetFocus();
        QCoreApplication::processEvents();
        const QImage shot = g.form->RenderImage().convertToFormat(QImage::Format_RGB32);
        const TRzButton *f = rows[static_cast<size_t>(row)][2];
        const int inset = f->HotTrack() ? 3 : 4;
        const int shift = row == 3 ? 1 : 0;
        EXPECT_EQ(Hex(shot.pixel(f->Left() + inset + shift, f->Top() + inset + shift + 1)), Hex(Q(clBlack)))
            << "the dotted focus of row " << row;
        if (row == 1) {
            EXPECT_EQ(Hex(shot.pixel(f->Left(), f->Top() + 16)), Hex(Q(clWindowFrame))) << "the classic focus frame";
        }
    }
    rows[0][2]->SetFocus();
    const QImage img = g.Shoot("rz-buttons");
    const TColor face = clBtnFace;
    auto at = [&](const TRzButton *b, int x, int y) { return Hex(img.pixel(b->Left() + x, b->Top() + y)); };
    auto bottomOf = [](const TRzButton *b) { return b->Height(); };
    // Hot-track look: the rounded corner shows the form, then the dark outer edge, the
    // inner frame, the two dark bottom rows of the face.
    const TRzButton *hot = rows[0][0];
    EXPECT_EQ(at(hot, 0, 0), Hex(Q(face)));
    EXPECT_EQ(at(hot, 1, 1), Hex(Q(DarkerShade(face, 20))));
    EXPECT_EQ(at(hot, 0, 16), Hex(Q(DarkerShade(face, 20))));
    EXPECT_EQ(at(hot, hot->Width() - 1, 16), Hex(Q(LighterShade(face, 20))));
    EXPECT_EQ(at(hot, 1, 16), Hex(Q(cl3DDkShadow))) << "the inner frame";
    EXPECT_EQ(at(hot, 30, bottomOf(hot) - 3), Hex(Q(DarkerShade(face, 30))));
    EXPECT_EQ(at(hot, 30, bottomOf(hot) - 4), Hex(Q(DarkerShade(face, 20))));
    EXPECT_EQ(at(rows[0][3], 30, bottomOf(hot) - 3), Hex(Q(TColor(0x149BF0)))) << "the hot ring's bottom";
    EXPECT_EQ(at(rows[0][1], 3, 3), Hex(Q(face))) << "a disabled face is flat";
    EXPECT_EQ(at(rows[0][1], 0, 16), Hex(Q(face))) << "a disabled outer edge is the parent's colour";
    // Classic look: the raised bevel; the focused button gets the window frame.
    const TRzButton *classic = rows[1][0];
    EXPECT_EQ(at(classic, 0, 16), Hex(Q(clBtnHighlight)));
    EXPECT_EQ(at(classic, classic->Width() - 1, 16), Hex(Q(cl3DDkShadow)));
    EXPECT_EQ(at(rows[2][0], 20, 4), Hex(Q(TColor(0xE0C0A0)))) << "a tinted face";
    // Latched: the 8 x 8 check pattern on the face.
    const TRzButton *latched = rows[3][0];
    EXPECT_EQ(at(latched, 4, 4), Hex(Q(TColor(0xC0C0C0))));
    EXPECT_EQ(at(latched, 5, 4), Hex(Q(face)));
    // The glyph: the stock cancel mark in its red, and the disabled cell greyed.
    const auto *glyphed = static_cast<const TRzBitBtn *>(rows[4][0]);
    const TRect gr = glyphed->LayoutGlyphAndText();
    EXPECT_EQ(at(glyphed, gr.Left + 8, gr.Top + 8), Hex(Q(TColor(0x0000C0))));
    const auto *greyed = static_cast<const TRzBitBtn *>(rows[4][1]);
    const TRect dr = greyed->LayoutGlyphAndText();
    EXPECT_EQ(at(greyed, dr.Left + 8, dr.Top + 8), Hex(Q(clBtnShadow)));
}

// Framed combo boxes in their styles: the combo's own button, a flat button at rest and
// hot, a read-only combo that hides its button, owner-drawn items and a drop-down list;
// and a spinner whose buttons show images.
TEST(RzGallery, ComboBoxesAndImageSpinner)
{
    Gallery g(340, 190);
    auto make = [&](int l, int t, const char *text) {
        auto *c = g.Make<TRzComboBox>(l, t, 150, 24);
        c->Items().SetCommaText("Alpha,Beta,Gamma");
        c->SetText(text);
        c->SetFrameVisible(true);
        c->SetFrameColor(clNavy);
        return c;
    };
    auto *plain = make(10, 10, "Own button");
    auto *flat = make(10, 44, "Flat button");
    flat->SetFlatButtons(true);
    auto *hot = make(10, 78, "Flat, hot");
    hot->SetFlatButtons(true);
    auto *readOnly = make(10, 112, "Read-only");
    readOnly->SetReadOnly(true);
    auto *owner = make(170, 10, "");
    owner->SetStyle(StdCtrls::csOwnerDrawFixed);
    owner->SetItemIndex(1);
    owner->OnDrawItem = [owner](TWinControl *, int Index, const TRect &Rect, TOwnerDrawState) {
        TCanvas &c = owner->Canvas();
        c.FillRect(Rect);
        c.Brush().SetColor(Index == 1 ? clLime : clRed);
        c.FillRect(TRect(Rect.Left + 2, Rect.Top + 2, Rect.Left + 14, Rect.Bottom - 2));
        c.Brush().SetStyle(Graphics::bsClear);
        c.TextOut(Rect.Left + 18, Rect.Top + 1, owner->Items().Get(Index));
    };
    auto *list = make(170, 44, "");
    list->SetStyle(StdCtrls::csDropDownList);
    list->SetItemIndex(2);
    auto *images = new TImageList(g.form.get());
    images->SetSize(10, 10);
    for (TColor colour : {clRed, clGreen}) {
        TBitmap square(10, 10);
        square.Canvas().Brush().SetColor(colour);
        square.Canvas().FillRect(TRect(0, 0, 10, 10));
        images->Add(square);
    }
    auto *spinner = g.Make<TRzSpinner>(170, 78, 150, 23);
    spinner->SetImages(images);
    spinner->SetImageIndexMinus(0);
    spinner->SetImageIndexPlus(1);
    spinner->SetValue(12);
    g.form->Show();
    spinner->SetFocus(); // a focused combo would count as hot
    g.Hover(hot);
    const QImage img = g.Shoot("rz-combo-boxes");
    auto at = [&](TControl *c, int x, int y) { return Hex(img.pixel(c->Left() + x, c->Top() + y)); };
    // The own frame of every combo.
    for (TControl *c : std::initializer_list<TControl *>{plain, flat, hot, readOnly, owner, list})
        EXPECT_EQ(at(c, 0, 12), Hex(Q(clNavy))) << c->Name();
    // Flat at rest: the button column in the combo's colour; hot: the raised bevel.
    // The probes lie inside the bevel, where the two looks differ (its white top-left
    // edge would match the white column at rest).
    ASSERT_NE(Q(clWindow), Q(clBtnFace));
    const TRect fb = flat->DropButtonRect();
    EXPECT_EQ(at(flat, fb.Left + 2, fb.Top + 2), Hex(Q(clWindow)));
    EXPECT_EQ(at(flat, fb.Right - 1, fb.Bottom - 2), Hex(Q(clWindow))) << "no shadow edge at rest";
    const TRect hb = hot->DropButtonRect();
    EXPECT_EQ(at(hot, hb.Left, hb.Top + 2), Hex(Q(clBtnHighlight)));
    EXPECT_EQ(at(hot, hb.Left + 2, hb.Top + 2), Hex(Q(clBtnFace)));
    EXPECT_EQ(at(hot, hb.Right - 1, hb.Bottom - 2), Hex(Q(clBtnShadow)));
    // Read-only: no button, the read-only colour over its column.
    const TRect rb = readOnly->DropButtonRect();
    EXPECT_EQ(at(readOnly, (rb.Left + rb.Right) / 2, (rb.Top + rb.Bottom) / 2), Hex(Q(clInfoBk)));
    // The owner-drawn face shows the chosen item's swatch.
    const TRect face = owner->FaceItemRect();
    EXPECT_EQ(at(owner, face.Left + 6, (face.Top + face.Bottom) / 2), Hex(Q(clLime)));
    // The spinner's images, centred on the buttons.
    EXPECT_EQ(at(spinner, 1 + (spinner->ButtonWidth() - 2) / 2, 11), Hex(Q(clRed)));
    EXPECT_EQ(at(spinner, spinner->Width() - 1 - (spinner->ButtonWidth() - 2) / 2, 11), Hex(Q(clGreen)));
}

} // namespace
