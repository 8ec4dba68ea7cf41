// The widgets' style draws the plain texts of labels, buttons, boxes and tabs from layouts it
// keeps: each text must come out exactly as Qt's own drawText draws it in the same
// rectangle, and a window painted with the style exactly as one painted with Fusion. Parts
// the style puts back from pictures it kept must come out as Fusion draws them afresh.
#include "platform/graphics/TextLayouts.h"
#include "platform/widgets/WidgetStyle.h"
#include "platform/widgets/tests/PictureDifferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QRegion>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOption>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using TestPictures::Differences;

// One text with what DrawnText needs to draw it and the outcome expected of the layouts. The name
// becomes part of the test's name, so it must be unique in the suite and made of letters, digits
// or underscores.
struct TextCase {
    const char *name;
    const char *text; // UTF-8
    int flags;
    QRect rect;
    int pointSize;
    bool bold, italic, underline, strikeOut;
    Qt::LayoutDirection direction;
    bool disabled; // drawn in the disabled text colour
    bool kept;     // drawn from a kept layout (else left to drawText)
};

// The fixture does not empty the kept layouts, so a case may meet layouts that earlier cases made.
// A test that must start from none calls TextLayouts::Clear itself, as the one in two directions
// does.
class ItemTexts : public ::testing::TestWithParam<TextCase> {};

// The picture of a text drawn in a rectangle of a picture, by drawText or from the layouts.
QImage DrawnText(const TextCase &c, bool FromLayouts, bool *Kept = nullptr)
{
    // The picture is larger than TextBox on each side (10 pixels left, 30 right, 6 above, 12
    // below), so ink that falls outside the rectangle is compared too.
    QImage image(160, 48, QImage::Format_RGB32);
    image.fill(QColor(239, 239, 239));
    QPainter p(&image);
    QFont font = QApplication::font();
    font.setPointSize(c.pointSize);
    font.setBold(c.bold);
    font.setItalic(c.italic);
    font.setUnderline(c.underline);
    font.setStrikeOut(c.strikeOut);
    p.setFont(font);
    // The direction decides what the alignment means: under right to left, Qt turns AlignLeft into
    // the right side unless AlignAbsolute is set. So RightToLeftLeft and RightToLeftAbsolute
    // differ in that one flag and place the text on opposite sides.
    p.setLayoutDirection(c.direction);
    const QPalette palette = QApplication::palette();
    p.setPen(palette.color(c.disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
    // Something drawn before: the clipping must be put back as it was.
    p.fillRect(QRect(0, 0, 4, 4), Qt::red);
    const QString text = QString::fromUtf8(c.text);
    // DrawInRect tells by its result whether it drew the text; on false the text goes to drawText.
    // For a case not kept, both pictures thus come from drawText, and comparing them shows only
    // that the attempt left no trace.
    bool kept = false;
    if (FromLayouts)
        kept = TextLayouts::DrawInRect(p, c.rect, c.flags, text);
    if (!kept)
        p.drawText(c.rect, c.flags, text);
    // The square lies beyond TextBox, with 10 by 8 of its pixels inside the picture. Were a clip
    // to the text's rectangle still set, it would be missing here but not in drawText's picture,
    // and the comparison would fail.
    p.fillRect(QRect(150, 40, 20, 20), Qt::blue);
    if (Kept)
        *Kept = kept;
    return image;
}

} // namespace

TEST_P(ItemTexts, DrawnFromTheKeptLayoutAsDrawTextDrawsIt)
{
    const TextCase &c = GetParam();
    bool kept = false;
    const QImage fromLayouts = DrawnText(c, true, &kept);
    // Without this check, layouts that were never used would still pass, since the fallback to
    // drawText gives the right pixels. It also catches a text laid out though it should have been
    // left to drawText.
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(Differences(fromLayouts, DrawnText(c, false)), "");
    // Drawn again from the layout now kept.
    EXPECT_EQ(Differences(DrawnText(c, true), DrawnText(c, false)), "") << "the second time";
}

namespace {
constexpr int LeftMid = Qt::AlignLeft | Qt::AlignVCenter;
// Covers x 10 to 129 and y 6 to 35 of DrawnText's picture. Both its sizes are even, so
// CentredOddWidth brings a box of 71 by 21 for the other roundings of centring.
constexpr QRect TextBox(10, 6, 120, 30);
constexpr Qt::LayoutDirection TextLTR = Qt::LeftToRight, TextRTL = Qt::RightToLeft;
} // namespace

// The columns are name, text, flags, rectangle, point size, bold, italic, underline, strike out,
// direction, disabled, kept. Five rows end in false and are left to drawText: a lone ampersand, a
// space at the end under right to left, a line break, a tab and word wrap. An empty rectangle and
// a text too wide for its box still count as kept. With TextShowMnemonic an ampersand before a
// letter underlines that letter and a doubled one is drawn as one.
INSTANTIATE_TEST_SUITE_P(
    WidgetStyle, ItemTexts,
    ::testing::Values(
        TextCase{"LeftTop", "Temperature", Qt::AlignLeft | Qt::AlignTop, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"LeftCentred", "Temperature", LeftMid, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"RightBottom", "Temperature", Qt::AlignRight | Qt::AlignBottom, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"Centred", "Cavity", Qt::AlignCenter, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"CentredOddWidth", "Cavity", Qt::AlignCenter, QRect(10, 5, 71, 21), 9, false, false, false, false, TextLTR, false, true},
        TextCase{"NoAlignment", "Cavity", 0, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"MicroAndDegree", "Spectrum in µm, angle 45°", LeftMid, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"MnemonicShown", "&Title", LeftMid | Qt::TextShowMnemonic, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"MnemonicShownOnADescender", "Ma&gnify &yp", Qt::AlignCenter | Qt::TextShowMnemonic, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"MnemonicHidden", "&Title", LeftMid | Qt::TextHideMnemonic, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"MnemonicShownAndHidden", "&Title", LeftMid | Qt::TextShowMnemonic | Qt::TextHideMnemonic, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"AmpersandWithoutMnemonics", "Save & close", LeftMid, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"DoubledAmpersand", "Save && &close", LeftMid | Qt::TextShowMnemonic, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"AmpersandAtTheEnd", "Close&", Qt::AlignRight | Qt::TextShowMnemonic, TextBox, 9, false, false, false, false, TextLTR, false, true},
        TextCase{"OnlyAnAmpersand", "&", LeftMid | Qt::TextShowMnemonic, TextBox, 9, false, false, false, false, TextLTR, false, false},
        TextCase{"Disabled", "&Gradient in µm", LeftMid | Qt::TextShowMnemonic, TextBox, 9, false, false, false, false, TextLTR, true, true},
        TextCase{"Bold", "&Bold µm °", LeftMid | Qt::TextShowMnemonic, TextBox, 9, true, false, false, false, TextLTR, false, true},
        TextCase{"Italic", "Italic fj", Qt::AlignRight | Qt::AlignVCenter, TextBox, 11, false, true, false, false, TextLTR, false, true},
        TextCase{"Underlined", "Und&erlined gy", LeftMid | Qt::TextShowMnemonic, TextBox, 9, false, false, true, false, TextLTR, false, true},
        TextCase{"StruckOut", "Struck µm", Qt::AlignCenter, TextBox, 9, false, false, false, true, TextLTR, false, true},
        TextCase{"Small", "Small text", LeftMid, TextBox, 6, false, false, false, false, TextLTR, false, true},
        TextCase{"Large", "Large &text", Qt::AlignCenter | Qt::TextShowMnemonic, QRect(2, 2, 156, 44), 20, false, false, false, false, TextLTR, false, true},
        TextCase{"RightToLeftLeft", "Angle in °", LeftMid, TextBox, 9, false, false, false, false, TextRTL, false, true},
        TextCase{"RightToLeftAbsolute", "Angle in °", LeftMid | Qt::AlignAbsolute, TextBox, 9, false, false, false, false, TextRTL, false, true},
        TextCase{"RightToLeftHebrew", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 12 µm", Qt::AlignRight | Qt::AlignVCenter, TextBox, 9, false, false, false, false, TextRTL, false, true},
        TextCase{"ForcedLeftToRight", "Angle in °", LeftMid | Qt::TextForceLeftToRight, TextBox, 9, false, false, false, false, TextRTL, false, true},
        TextCase{"ClippedNarrow", "Wavelengths in µm", LeftMid, QRect(10, 6, 40, 30), 9, false, false, false, false, TextLTR, false, true},
        TextCase{"ClippedLow", "&Wavelengths", Qt::AlignCenter | Qt::TextShowMnemonic, QRect(10, 6, 120, 7), 9, false, false, false, false, TextLTR, false, true},
        TextCase{"ClippedRightAligned", "Wavelengths", Qt::AlignRight | Qt::AlignBottom, QRect(10, 6, 30, 9), 9, false, false, false, false, TextLTR, false, true},
        TextCase{"NotClipped", "Wavelengths", LeftMid | Qt::TextDontClip, QRect(10, 6, 30, 9), 9, false, false, false, false, TextLTR, false, true},
        TextCase{"EmptyRect", "Wavelengths", LeftMid, QRect(10, 6, 0, 0), 9, false, false, false, false, TextLTR, false, true},
        TextCase{"TrailingSpace", "Angle ", Qt::AlignRight | Qt::AlignVCenter, TextBox, 9, false, false, false, false, TextRTL, false, false},
        TextCase{"TwoLines", "Angle\nin °", LeftMid, TextBox, 9, false, false, false, false, TextLTR, false, false},
        TextCase{"Tab", "Angle\tin °", LeftMid, TextBox, 9, false, false, false, false, TextLTR, false, false},
        TextCase{"Wrapped", "Angle in degrees of the wall", LeftMid | Qt::TextWordWrap, TextBox, 9, false, false, false, false, TextLTR, false, false}),
    [](const ::testing::TestParamInfo<TextCase> &p) { return std::string(p.param.name); });

namespace {
// A text drawn in one layout direction, then in another: the second may come from the
// layout made for the first, and must still come out as drawText draws it.
struct TwoDirectionsCase {
    const char *name;
    const char *text; // UTF-8
    int flags;
    // The order matters: the layouts are emptied before the first direction, so only the second
    // drawing can meet a layout made for the same text in another direction.
    Qt::LayoutDirection first, second;
};

class ItemTextsInTwoDirections : public ::testing::TestWithParam<TwoDirectionsCase> {};

// With this direction Qt goes by the first strongly directed letter of the text: left to right for
// Temperature, right to left for a text that begins in Hebrew.
constexpr Qt::LayoutDirection TextAuto = Qt::LayoutDirectionAuto;
} // namespace

TEST_P(ItemTextsInTwoDirections, DrawnAsDrawTextDrawsItInEach)
{
    const TwoDirectionsCase &t = GetParam();
    // Without this, a layout kept by an earlier case could serve the first drawing, and the order
    // under test would not be the one that made the layout.
    TextLayouts::Clear();
    for (const Qt::LayoutDirection direction : {t.first, t.second}) {
        // Plain 9 point text in which just the direction varies between the rounds. DrawnText does
        // not read the last field; the expectation below asks for a kept layout both times.
        const TextCase c{t.name, t.text, t.flags, TextBox, 9, false, false, false, false, direction, false, true};
        bool kept = false;
        const QImage fromLayouts = DrawnText(c, true, &kept);
        EXPECT_TRUE(kept) << "direction " << int(direction);
        EXPECT_EQ(Differences(fromLayouts, DrawnText(c, false)), "") << "direction " << int(direction);
    }
}

// The texts differ in what settles an automatic direction: Latin first, Hebrew first, digits
// before a letter, no letter at all, or an invisible right-to-left mark (U+200F) before Latin.
// That mark's literal is split from Angle because a hex escape takes in the hex digits that follow
// it, and the A would become part of it.
INSTANTIATE_TEST_SUITE_P(
    WidgetStyle, ItemTextsInTwoDirections,
    ::testing::Values(
        TwoDirectionsCase{"LatinAutoAfterLeftToRight", "Temperature", LeftMid, TextLTR, TextAuto},
        TwoDirectionsCase{"LatinLeftToRightAfterAuto", "Temperature", Qt::AlignRight | Qt::AlignVCenter, TextAuto, TextLTR},
        TwoDirectionsCase{"MnemonicAutoAfterLeftToRight", "Wave&length in µm", LeftMid | Qt::TextShowMnemonic, TextLTR, TextAuto},
        TwoDirectionsCase{"DigitsFirstAutoAfterLeftToRight", "12.5 µm (°C)", Qt::AlignCenter, TextLTR, TextAuto},
        TwoDirectionsCase{"NoLetterAutoAfterLeftToRight", "12.5 (%)", LeftMid, TextLTR, TextAuto},
        TwoDirectionsCase{"HebrewAutoAfterLeftToRight", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 12 µm", LeftMid, TextLTR, TextAuto},
        TwoDirectionsCase{"HebrewLeftToRightAfterAuto", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 12 µm", Qt::AlignRight | Qt::AlignVCenter, TextAuto, TextLTR},
        TwoDirectionsCase{"LatinThenHebrewAutoAfterLeftToRight", "Angle \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", LeftMid, TextLTR, TextAuto},
        TwoDirectionsCase{"RightToLeftMarkAutoAfterLeftToRight", "\xe2\x80\x8f" "Angle in °", LeftMid, TextLTR, TextAuto},
        TwoDirectionsCase{"LatinAutoAfterRightToLeft", "Angle in °", LeftMid, TextRTL, TextAuto}),
    [](const ::testing::TestParamInfo<TwoDirectionsCase> &p) { return std::string(p.param.name); });

// A window of labels, buttons, boxes and tabs, enabled and not, painted with the widgets'
// style and then with Fusion itself: the same pixels.
TEST(WidgetStyle, AWindowLooksAsFusionPaintsIt)
{
    WidgetStyle::Ensure();
    ASSERT_NE(qobject_cast<QProxyStyle *>(QApplication::style()), nullptr) << "the widgets' style is in place";
    // Where the application's style does not rest on Fusion, the pictures would differ because of
    // the desktop, so the test is skipped rather than failed.
    if (!WidgetStyle::IsFusion(QApplication::style()))
        GTEST_SKIP() << "the desktop's style is not Fusion";
    // The window is not shown: grab lays it out and paints it into a pixmap. It owns the widgets
    // added to its layouts.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("&Name in µm:"));
    layout->addWidget(new QLabel("Angle 45°"));
    auto *disabledLabel = new QLabel("&Disabled label");
    disabledLabel->setEnabled(false);
    layout->addWidget(disabledLabel);
    layout->addWidget(new QPushButton("&OK"));
    auto *disabledButton = new QPushButton("Can&cel");
    disabledButton->setEnabled(false);
    layout->addWidget(disabledButton);
    auto *check = new QCheckBox("Show &gradient");
    check->setChecked(true);
    layout->addWidget(check);
    auto *disabledCheck = new QCheckBox("&Visible µm");
    disabledCheck->setEnabled(false);
    layout->addWidget(disabledCheck);
    layout->addWidget(new QRadioButton("&Round"));
    auto *group = new QGroupBox("Axis &labels");
    group->setCheckable(true);
    group->setLayout(new QVBoxLayout);
    group->layout()->addWidget(new QLabel("Inside"));
    layout->addWidget(group);
    auto *tabs = new QTabBar;
    for (const char *t : {"&Series", "Angle °", "Gradient in µm"})
        tabs->addTab(QString::fromUtf8(t));
    tabs->setTabEnabled(2, false);
    layout->addWidget(tabs);
    window.resize(300, 420);
    // Both grabs are brought to one pixel format before they are compared.
    const QImage ours = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

    std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
    // A style set on a widget does not reach its children, so each descendant is given it as well.
    window.setStyle(fusion.get());
    for (QWidget *w : window.findChildren<QWidget *>())
        w->setStyle(fusion.get());
    const QImage fusions = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Differences(ours, fusions), "");
    // fusion was declared after window and is destroyed before it. Widgets do not own their style,
    // so they must let go of it here or be left with a dangling pointer. A null style makes them
    // follow the application's again.
    window.setStyle(nullptr);
    for (QWidget *w : window.findChildren<QWidget *>())
        w->setStyle(nullptr);
}

namespace {

// One look of a part: the option its widget would give, changed in one thing.
struct TLook {
    std::string name;
    // Made as the derived option and held as the base. QStyleOption has no virtual destructor, but
    // make_shared remembers the type it made, so the derived fields are destroyed too. Copies of a
    // look share one option, so a rectangle set through one copy is seen through the others.
    std::shared_ptr<QStyleOption> option;
};

// A part of a widget and the looks it takes; each look differs from one before it in one
// thing, at the same size over the same pixels, so a picture kept for one look and taken for
// another shows as a difference.
struct PartCase {
    const char *name;
    // Chooses the drawing call in Drawn, and with it the enum that element is cast to. Kind 2 also
    // needs looks whose options derive from QStyleOptionComplex, because Drawn casts them
    // unchecked.
    int kind; // 0 primitive, 1 control, 2 complex control
    int element;
    // A factory, so that a widget is made for each test as it runs and not while the table of
    // cases is built, when there may be no QApplication yet.
    std::function<QWidget *()> widget;
    std::function<std::vector<TLook>(QWidget &)> looks;
};

// Builds one option in an order that matters: initFrom fills it from the widget, then the given
// rectangle and state replace the widget's, and Set comes last, so it can override both or add to
// the state with |=.
template <typename TOption>
std::shared_ptr<QStyleOption> Made(QWidget &W, const QRect &Rect, QStyle::State State,
                                   const std::function<void(TOption &)> &Set = {})
{
    auto o = std::make_shared<TOption>();
    o->initFrom(&W);
    o->rect = Rect;
    o->state = State;
    if (Set)
        Set(*o);
    return o;
}

// Enabled and in the active window; the looks disabled and inactive each leave out one of the two.
constexpr QStyle::State Enabled = QStyle::State_Enabled | QStyle::State_Active;

// The states every part is drawn in, each from the plain enabled one.
template <typename TOption>
std::vector<TLook> States(QWidget &W, const QRect &Rect, const std::function<void(TOption &)> &Set = {})
{
    std::vector<TLook> looks;
    // Set describes what the whole list has in common and runs first; More makes this look's one
    // change and can override it. Both are called before add returns, so holding them by reference
    // is enough.
    const auto add = [&](const char *Name, QStyle::State State, const std::function<void(TOption &)> &More = {}) {
        looks.push_back({Name, Made<TOption>(W, Rect, State, [&](TOption &o) {
                             if (Set)
                                 Set(o);
                             if (More)
                                 More(o);
                         })});
    };
    add("enabled", Enabled);
    add("disabled", QStyle::State_Active);
    add("inactive", QStyle::State_Enabled);
    add("on", Enabled | QStyle::State_On);
    add("tristate", Enabled | QStyle::State_NoChange);
    add("sunken", Enabled | QStyle::State_Sunken);
    add("hover", Enabled | QStyle::State_MouseOver);
    add("focus", Enabled | QStyle::State_HasFocus);
    add("raised", Enabled | QStyle::State_Raised);
    // From here to the base colour the state is that of enabled and one field differs. A picture
    // told apart by state and size alone would be taken from enabled and show as a difference.
    add("right to left", Enabled, [](TOption &o) { o.direction = Qt::RightToLeft; });
    add("button colour", Enabled, [](TOption &o) { o.palette.setColor(QPalette::Button, QColor(200, 120, 40)); });
    add("base colour", Enabled, [](TOption &o) { o.palette.setColor(QPalette::Base, QColor(250, 250, 180)); });
    // On and HasFocus go with the new colour, so that parts which use the highlight only when
    // checked or focused have cause to use it.
    add("highlight colour", Enabled | QStyle::State_On | QStyle::State_HasFocus,
        [](TOption &o) { o.palette.setColor(QPalette::Highlight, QColor(20, 160, 60)); });
    // Text and ButtonText change together, so the look serves parts that draw with either role.
    // They get different colours, red and blue, so taking one role for the other would show.
    add("text colour", Enabled | QStyle::State_On,
        [](TOption &o) { o.palette.setColor(QPalette::Text, QColor(160, 0, 0)); o.palette.setColor(QPalette::ButtonText, QColor(0, 0, 160)); });
    return looks;
}

// Pixels that differ from one place to the next, for parts drawn over something other than
// a plain colour.
QImage Backdrop(const QSize &Size)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    // Red stays within 200 to 249, green within 191 to 230 and blue within 210 to 249, so no value
    // leaves a byte. At (3, 2), for example: 200 + 27 % 50 = 227, 230 - 13 % 40 = 217 and 210 + 6
    // % 40 = 216.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(200 + (x * 7 + y * 3) % 50, 230 - (x + y * 5) % 40, 210 + (x * y) % 40));
    return image;
}

// The part as the style draws it over the backdrop, moved by a whole number of pixels as a
// widget's painter is moved onto its window.
QImage Drawn(const QStyle &Style, const PartCase &Case, const QStyleOption &Option, QWidget &W)
{
    // With the option's rectangle at (3, 2) and the painter moved by (17, 9), the part begins at
    // (20, 11). For a part of 96 by 23 the picture is 156 by 63, leaving 40 pixels to its right
    // and 29 below, where drawing beyond the part would show. An empty part still gets 60 by 40
    // pixels to paint on.
    QImage image = Backdrop(Option.rect.size() + QSize(60, 40));
    QPainter p(&image);
    p.translate(17, 9);
    // Font and pen are set by hand because a painter on an image does not take them from the
    // widget, as one opened on the widget would.
    p.setFont(W.font());
    p.setPen(W.palette().color(QPalette::Text));
    switch (Case.kind) {
    case 0:
        Style.drawPrimitive(QStyle::PrimitiveElement(Case.element), &Option, &p, &W);
        break;
    case 1:
        Style.drawControl(QStyle::ControlElement(Case.element), &Option, &p, &W);
        break;
    default:
        // The cast holds only if the case's looks were made as slider, combo box or spin box
        // options, which derive from QStyleOptionComplex.
        Style.drawComplexControl(QStyle::ComplexControl(Case.element), static_cast<const QStyleOptionComplex *>(&Option), &p,
                                 &W);
        break;
    }
    p.end();
    return image;
}

// Cases drawn with the widgets' style in place, beside Fusion itself; skipped where the
// desktop's style is not Fusion.
template <typename TCase> class InFusion : public ::testing::TestWithParam<TCase> {
protected:
    // A skip in SetUp keeps the test's body from running, so the bodies can take it for granted
    // that the style rests on Fusion.
    void SetUp() override
    {
        WidgetStyle::Ensure();
        if (!WidgetStyle::IsFusion(QApplication::style()))
            GTEST_SKIP() << "the desktop's style is not Fusion";
    }
};

class KeptParts : public InFusion<PartCase> {};

} // namespace

// Every look drawn twice, the second time from the picture kept of the first, and both
// compared with what Fusion itself draws.
TEST_P(KeptParts, PutBackAsFusionDrawsThem)
{
    const PartCase &c = GetParam();
    std::unique_ptr<QWidget> widget(c.widget());
    widget->resize(160, 40);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
    const QStyle &ours = *QApplication::style();
    std::vector<std::string> failures;
    // An empty size, a single pixel, a small square, a tall strip and two wide ones. For the 22
    // looks of ButtonLooks that makes 6 x 22 = 132 combinations, each drawn once by Fusion and
    // twice by the widgets' style.
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(13, 13), QSize(17, 40), QSize(96, 23), QSize(120, 17)}) {
        for (const TLook &look : c.looks(*widget)) {
            // The lists leave the rectangle empty and it is filled in here. The position stays (3,
            // 2) throughout, so only size and look tell one drawing from another.
            look.option->rect = QRect(QPoint(3, 2), size);
            const QImage expected = Drawn(*fusion, c, *look.option, *widget);
            // A failure in the first round can come from a picture kept for an earlier look or
            // size; one in the second round alone comes from what the first round kept.
            for (const char *time : {"first", "second"})
                if (const std::string d = Differences(Drawn(ours, c, *look.option, *widget), expected); !d.empty())
                    failures.push_back(look.name + " at " + std::to_string(size.width()) + "x" +
                                       std::to_string(size.height()) + ", " + time + " time: " + d);
        }
    }
    // Mismatches are gathered and compared with an empty list at the end, so one run reports them
    // all and not just the first.
    EXPECT_EQ(failures, std::vector<std::string>{});
}

namespace {

// The widgets' style in place, beside Fusion itself; skipped where the desktop's style is
// not Fusion.
struct BesideFusion : ::testing::Test {
    void SetUp() override
    {
        WidgetStyle::Ensure();
        if (!WidgetStyle::IsFusion(QApplication::style()))
            GTEST_SKIP() << "the desktop's style is not Fusion";
    }
    static const QStyle &Ours() { return *QApplication::style(); }
    // A case drawn with the widgets' style twice (the second time from what the first kept),
    // each against Fusion's drawing; where they differ goes to the mismatches.
    void CheckTwice(const std::string &Case, const std::function<QImage(const QStyle &)> &Drawn)
    {
        // Drawn is called three times, once for Fusion and twice for the widgets' style, so it
        // must start from a new picture each time and draw the same thing for either style.
        const QImage expected = Drawn(*fusion);
        for (const char *time : {"first", "second"})
            if (const std::string d = Differences(Drawn(Ours()), expected); !d.empty())
                mismatches.push_back(Case + ", " + time + " time: " + d);
    }
    std::unique_ptr<QStyle> fusion{QStyleFactory::create("fusion")};
    // CheckTwice adds to this without failing the test; a test that uses it must compare the list
    // with an empty one at its end.
    std::vector<std::string> mismatches;
};

} // namespace

// A part is put back only over the pixels it was drawn over: over pixels that differ in one
// place alone, whichever row it is in, it is drawn again.
TEST_F(BesideFusion, APartOverOtherPixelsIsDrawnAgain)
{
    QRadioButton widget;
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.rect = QRect(3, 2, 13, 13);
    option.state = Enabled;
    struct TChange {
        const char *name;
        QPoint at; // of the one pixel changed under the part
    };
    // The part covers x 3 to 15 and y 2 to 14. The unchanged round comes first, so a picture over
    // the plain backdrop can be kept. Each later backdrop differs from that in one pixel;
    // comparing the pixels beneath without the last row, say, would put back the old picture with
    // the plain colour at (15, 14).
    for (const TChange &c : {TChange{"none", {-1, -1}}, TChange{"first row", {3, 2}}, TChange{"middle", {9, 8}},
                             TChange{"last row", {4, 14}}, TChange{"last pixel", {15, 14}}}) {
        QImage backdrop(40, 30, QImage::Format_ARGB32_Premultiplied);
        backdrop.fill(qRgb(230, 230, 210));
        // The x of -1 stands for no change and must not reach setPixel, which takes only places
        // inside the picture.
        if (c.at.x() >= 0)
            backdrop.setPixel(c.at, qRgb(20, 90, 200));
        CheckTwice(c.name, [&](const QStyle &Style) {
            QImage image = backdrop;
            QPainter p(&image);
            Style.drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &p, &widget);
            p.end();
            return image;
        });
    }
    EXPECT_EQ(mismatches, std::vector<std::string>{});
}

// A widget's part drawn with the font metrics of the widget, then of other fonts and back,
// the painter's font staying the widget's: each time as Fusion draws it with the metrics it
// is given (a button's icon goes where its text's metrics put it).
TEST_F(BesideFusion, APartFollowsTheMetricsItIsGiven)
{
    QPushButton widget;
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.rect = QRect(3, 2, 120, 17);
    option.state = Enabled;
    option.text = QString::fromUtf8("Spectrum in µm");
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::darkCyan);
    option.icon = QIcon(pixmap);
    option.iconSize = QSize(8, 8);
    struct TMetrics {
        const char *name;
        int pointSize; // 0 for the widget's own metrics
        bool bold;
    };
    // The widget's own metrics come back twice and the larger ones once, so pictures are asked for
    // again after other metrics were used. Smaller and bold differs from smaller in weight alone.
    for (const TMetrics &m : {TMetrics{"the widget's", 0, false}, TMetrics{"larger", 20, false},
                              TMetrics{"the widget's again", 0, false}, TMetrics{"smaller", 6, false},
                              TMetrics{"smaller and bold", 6, true}, TMetrics{"larger again", 20, false},
                              TMetrics{"the widget's once more", 0, false}}) {
        QFont font = widget.font();
        font.setPointSize(m.pointSize ? m.pointSize : font.pointSize());
        font.setBold(m.bold);
        // Rows with 0 take the metrics from the widget itself and not from the font rebuilt above.
        option.fontMetrics = m.pointSize ? QFontMetrics(font) : widget.fontMetrics();
        CheckTwice(std::string(m.name) + " metrics", [&](const QStyle &Style) {
            QImage image(140, 30, QImage::Format_ARGB32_Premultiplied);
            image.fill(qRgb(230, 230, 210));
            QPainter p(&image);
            // The painter keeps the widget's font whatever the metrics say, so a picture told
            // apart by the painter's font alone would be the wrong one here.
            p.setFont(widget.font());
            Style.drawControl(QStyle::CE_PushButton, &option, &p, &widget);
            p.end();
            return image;
        });
    }
    EXPECT_EQ(mismatches, std::vector<std::string>{});
}

// The size of an item, asked for again, is the one Fusion gives for it: each case differs
// from the one before in one thing the size could follow.
TEST_F(BesideFusion, ItemSizesAsFusionGivesThem)
{
    QListWidget widget;
    QStyleOptionViewItem o;
    o.initFrom(&widget);
    o.widget = &widget;
    o.rect = QRect(0, 0, 120, 20);
    o.font = QApplication::font();
    o.features = QStyleOptionViewItem::HasDisplay;
    o.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    o.text = QString::fromUtf8("Emissivity at 5 µm");
    // The changes pile up on one option, so the order of the steps is part of the test. The text
    // of two lines stays for the steps after it, for instance, and wrapped narrower and wrapped
    // wider set the width to 60 and then 200 with wrapping still on.
    const std::vector<std::pair<const char *, std::function<void(QStyleOptionViewItem &)>>> steps{
        {"plain", [](QStyleOptionViewItem &) {}},
        {"other text", [](QStyleOptionViewItem &v) { v.text = QString::fromUtf8("Emissivity at 5 µn"); }},
        {"longer text", [](QStyleOptionViewItem &v) { v.text = QString::fromUtf8("Emissivity of the cavity at 5 µn"); }},
        {"two lines", [](QStyleOptionViewItem &v) { v.text = QString::fromUtf8("Emissivity\nat 5 µm"); }},
        {"bold", [](QStyleOptionViewItem &v) { v.font.setBold(true); }},
        {"larger", [](QStyleOptionViewItem &v) { v.font.setPointSize(v.font.pointSize() + 3); }},
        {"wrapped", [](QStyleOptionViewItem &v) { v.features |= QStyleOptionViewItem::WrapText; }},
        {"wrapped narrower", [](QStyleOptionViewItem &v) { v.rect.setWidth(60); }},
        {"wrapped wider", [](QStyleOptionViewItem &v) { v.rect.setWidth(200); }},
        {"check box", [](QStyleOptionViewItem &v) { v.features |= QStyleOptionViewItem::HasCheckIndicator; }},
        {"decoration", [](QStyleOptionViewItem &v) {
             v.features |= QStyleOptionViewItem::HasDecoration;
             v.decorationSize = QSize(16, 16);
         }},
        {"larger decoration", [](QStyleOptionViewItem &v) { v.decorationSize = QSize(24, 30); }},
        {"decoration on top", [](QStyleOptionViewItem &v) { v.decorationPosition = QStyleOptionViewItem::Top; }},
        {"right to left", [](QStyleOptionViewItem &v) { v.direction = Qt::RightToLeft; }},
        {"no text", [](QStyleOptionViewItem &v) { v.features &= ~QStyleOptionViewItem::HasDisplay; }},
    };
    std::vector<std::string> failures;
    for (const auto &[name, change] : steps) {
        change(o);
        const QSize expected = fusion->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), &widget);
        for (const char *time : {"first", "second"}) {
            // The second question repeats the first unchanged, so a remembered size has the chance
            // to answer it.
            const QSize got = Ours().sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), &widget);
            if (got != expected)
                failures.push_back(std::string(name) + ", " + time + " time: " + std::to_string(got.width()) + "x" +
                                   std::to_string(got.height()) + " against " + std::to_string(expected.width()) + "x" +
                                   std::to_string(expected.height()));
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

// Parts put back from kept pictures stay within what is painted: a window rendered through
// regions of several rectangles (as a widget's paint region is, less the children over it),
// and parts drawn under a painter's own clip, come out as Fusion paints them, pixels outside
// left as they were.
TEST_F(BesideFusion, PartsPutBackWithinTheClip)
{
    // Builds the same window for either style. With a null style the widgets follow the
    // application's, which is the one under test; otherwise each is given the style by itself.
    const auto window = [](QStyle *Style) {
        auto w = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(w.get());
        auto *frame = new QFrame;
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        frame->setMinimumHeight(40);
        layout->addWidget(frame);
        auto *check = new QCheckBox(QString::fromUtf8("Show &gradient in µm"));
        check->setChecked(true);
        layout->addWidget(check);
        layout->addWidget(new QPushButton("&OK"));
        layout->addWidget(new QLineEdit(QString::fromUtf8("12 µm")));
        auto *list = new QListWidget;
        list->addItems({QString::fromUtf8("Wavelength in µm"), "Temperature", "Angle"});
        list->setCurrentRow(1);
        layout->addWidget(list);
        w->resize(220, 260);
        if (Style) {
            w->setStyle(Style);
            for (QWidget *c : w->findChildren<QWidget *>())
                c->setStyle(Style);
        }
        return w;
    };
    const auto rendered = [](QWidget &W, const QRegion &Region) {
        QImage image(W.size(), QImage::Format_ARGB32_Premultiplied);
        // Magenta fills what the region leaves out, so a part painted outside it would overwrite
        // the colour and show as a difference.
        image.fill(QColor(255, 0, 255));
        W.render(&image, QPoint(), Region, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return image;
    };
    const QRect all(0, 0, 220, 260);
    QRegion strips;
    // Twelve strips 15 pixels high, one every 23 pixels. The left edge shifts with y % 3: 0 at y =
    // 0, 18 at y = 23, 9 at y = 46, while the right edge stays at 220. The last strip, at y = 253,
    // runs past the bottom of the window.
    for (int y = 0; y < 260; y += 23)
        strips += QRect(y % 3 * 9, y, 220 - y % 3 * 9, 15);
    // The whole window less two upright gaps, x 30 to 89 and x 120 to 128, as children lying over
    // it would leave.
    const QRegion holes = QRegion(all).subtracted(QRegion(QRect(30, 20, 60, 150))).subtracted(QRegion(QRect(120, 5, 9, 240)));
    // The style is the fixture's and outlives these windows, so it need not be taken off them
    // before they are destroyed.
    std::unique_ptr<QWidget> ours = window(nullptr), fusions = window(fusion.get());
    std::vector<std::string> failures;
    for (const auto &[name, region] : {std::pair{"whole", QRegion(all)}, std::pair{"strips", strips}, std::pair{"holes", holes}}) {
        const QImage expected = rendered(*fusions, region);
        for (const char *time : {"first", "second"})
            if (const std::string d = Differences(rendered(*ours, region), expected); !d.empty())
                failures.push_back(std::string(name) + ", " + time + " time: " + d);
    }

    // A painter clipping itself over parts kept whole before.
    QCheckBox box;
    QStyleOptionButton option;
    option.initFrom(&box);
    option.rect = QRect(3, 2, 13, 13);
    option.state = Enabled | QStyle::State_On;
    // Unclipped comes first, so that a full picture can be kept. Of the box at x 3 to 15 and y 2
    // to 14, the region then leaves columns 3 to 8 in full, nothing of 9 and 10, and only rows 5
    // to 8 of columns 11 to 15.
    const std::vector<std::pair<const char *, std::function<void(QPainter &)>>> clips{
        {"no clip", [](QPainter &) {}},
        {"region", [](QPainter &p) { p.setClipRegion(QRegion(0, 0, 9, 40) + QRegion(11, 5, 20, 4)); }},
    };
    for (const auto &[name, clip] : clips) {
        // clip is a structured binding, which a C++17 lambda cannot capture directly; the
        // initialised capture makes a reference to it under the same name.
        const auto drawn = [&, &clip = clip](const QStyle &Style) {
            QImage image = Backdrop(QSize(40, 30));
            QPainter p(&image);
            clip(p);
            Style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, &box);
            p.end();
            return image;
        };
        const QImage expected = drawn(*fusion);
        for (const char *time : {"first", "second"})
            if (const std::string d = Differences(drawn(Ours()), expected); !d.empty())
                failures.push_back(std::string(name) + ", " + time + " time: " + d);
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

namespace {

// The rectangle is left empty here for the test to fill in. One list serves the panel, bevel, push
// button, check box and radio button, as each is drawn from a QStyleOptionButton.
std::vector<TLook> ButtonLooks(QWidget &W)
{
    auto looks = States<QStyleOptionButton>(W, {}, [](QStyleOptionButton &o) { o.text = QString::fromUtf8("Spectrum in µm"); });
    const auto add = [&](const char *Name, QStyle::State State, const std::function<void(QStyleOptionButton &)> &Set) {
        looks.push_back({Name, Made<QStyleOptionButton>(W, {}, State, [&](QStyleOptionButton &o) {
                             o.text = QString::fromUtf8("Spectrum in µm");
                             Set(o);
                         })});
    };
    add("default button", Enabled, [](QStyleOptionButton &o) { o.features = QStyleOptionButton::DefaultButton; });
    add("auto default", Enabled, [](QStyleOptionButton &o) { o.features = QStyleOptionButton::AutoDefaultButton; });
    add("flat", Enabled, [](QStyleOptionButton &o) { o.features = QStyleOptionButton::Flat; });
    add("flat and hover", Enabled | QStyle::State_MouseOver, [](QStyleOptionButton &o) { o.features = QStyleOptionButton::Flat; });
    // Differs from the base text in its last letter alone, so telling texts apart by length or
    // beginning would not be enough.
    add("other text", Enabled, [](QStyleOptionButton &o) { o.text = QString::fromUtf8("Spectrum in µn"); });
    add("mnemonic", Enabled, [](QStyleOptionButton &o) { o.text = QString::fromUtf8("&Spectrum in µm"); });
    add("no text", Enabled, [](QStyleOptionButton &o) { o.text.clear(); });
    add("icon", Enabled, [](QStyleOptionButton &o) {
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::darkCyan);
        o.icon = QIcon(pixmap);
        o.iconSize = QSize(8, 8);
    });
    return looks;
}

std::vector<TLook> FrameLooks(QWidget &W)
{
    auto looks = States<QStyleOptionFrame>(W, {}, [](QStyleOptionFrame &o) { o.lineWidth = 1; });
    // The base list has a line width of 1; these add a frame without a line and one with a thicker
    // line.
    for (int width : {0, 2}) {
        looks.push_back({"line width " + std::to_string(width), Made<QStyleOptionFrame>(W, {}, Enabled, [&](QStyleOptionFrame &o) {
                             o.lineWidth = width;
                         })});
    }
    looks.push_back({"sunken panel", Made<QStyleOptionFrame>(W, {}, Enabled, [](QStyleOptionFrame &o) {
                         o.lineWidth = 1;
                         o.frameShape = QFrame::Panel;
                         // Set runs after the state was assigned, so Sunken is added to Enabled
                         // and does not replace it.
                         o.state |= QStyle::State_Sunken;
                     })});
    looks.push_back({"flat", Made<QStyleOptionFrame>(W, {}, Enabled, [](QStyleOptionFrame &o) {
                         o.lineWidth = 1;
                         o.features = QStyleOptionFrame::Flat;
                     })});
    return looks;
}

// A scroll bar or slider at several places along its range.
std::vector<TLook> SliderLooks(QWidget &W, Qt::Orientation Orientation, QStyle::SubControls Parts)
{
    // What the looks of the list share. The orientation is given both as a field and as
    // State_Horizontal, since a style may read either, and the state is added to so that the
    // look's own flags stay.
    const auto set = [=](QStyleOptionSlider &o) {
        o.orientation = Orientation;
        o.subControls = Parts;
        o.minimum = 0;
        o.maximum = 100;
        o.pageStep = 20;
        o.singleStep = 1;
        o.sliderPosition = o.sliderValue = 30;
        if (Orientation == Qt::Horizontal)
            o.state |= QStyle::State_Horizontal;
    };
    auto looks = States<QStyleOptionSlider>(W, {}, set);
    const auto add = [&](const std::string &Name, const std::function<void(QStyleOptionSlider &)> &More) {
        looks.push_back({Name, Made<QStyleOptionSlider>(W, {}, Enabled, [&](QStyleOptionSlider &o) {
                             set(o);
                             More(o);
                         })});
    };
    // Both ends of the range, the two neighbours of the base value 30, and a place far along. One
    // step from 30 may move the handle by less than a pixel at the small sizes, yet the picture
    // must be Fusion's for that very value.
    for (int at : {0, 1, 29, 31, 70, 100})
        add("at " + std::to_string(at), [at](QStyleOptionSlider &o) { o.sliderPosition = o.sliderValue = at; });
    // The handle stands at 60 while the value stays 30, as when it is dragged without tracking.
    add("moved, value kept", [](QStyleOptionSlider &o) { o.sliderPosition = 60; });
    add("page step 50", [](QStyleOptionSlider &o) { o.pageStep = 50; });
    // The value 30 is now 3 % of the way along instead of 30 %, though value, page step and size
    // are unchanged.
    add("range to 1000", [](QStyleOptionSlider &o) { o.maximum = 1000; });
    add("range from 20", [](QStyleOptionSlider &o) { o.minimum = 20; });
    add("upside down", [](QStyleOptionSlider &o) { o.upsideDown = true; });
    add("ticks", [](QStyleOptionSlider &o) {
        o.tickPosition = QSlider::TicksBothSides;
        o.tickInterval = 10;
    });
    // The same sides as the look before with a wider interval: over 0 to 100 that means 5 ticks
    // instead of 11.
    add("ticks every 25", [](QStyleOptionSlider &o) {
        o.tickPosition = QSlider::TicksBothSides;
        o.tickInterval = 25;
    });
    add("handle pressed", [](QStyleOptionSlider &o) {
        // Sub-control values are reused between kinds of control, so a flag meant for a slider can
        // also name a part of a scroll bar. The comparison holds for both, as Fusion is handed the
        // same option.
        o.activeSubControls = QStyle::SC_ScrollBarSlider | QStyle::SC_SliderHandle;
        o.state |= QStyle::State_Sunken;
    });
    add("add line pressed", [](QStyleOptionSlider &o) {
        o.activeSubControls = QStyle::SC_ScrollBarAddLine;
        o.state |= QStyle::State_Sunken;
    });
    add("sub line under the mouse", [](QStyleOptionSlider &o) {
        o.activeSubControls = QStyle::SC_ScrollBarSubLine;
        o.state |= QStyle::State_MouseOver;
    });
    add("groove only", [](QStyleOptionSlider &o) { o.subControls = QStyle::SC_SliderGroove | QStyle::SC_ScrollBarGroove; });
    return looks;
}

// Used for the box and for its label, which Qt draws as two elements: the text looks matter to the
// label, the frame and arrow looks to the box.
std::vector<TLook> ComboLooks(QWidget &W)
{
    auto looks = States<QStyleOptionComboBox>(W, {}, [](QStyleOptionComboBox &o) {
        o.currentText = QString::fromUtf8("Wavelength in µm");
        o.subControls = QStyle::SC_All;
    });
    const auto add = [&](const char *Name, const std::function<void(QStyleOptionComboBox &)> &Set) {
        looks.push_back({Name, Made<QStyleOptionComboBox>(W, {}, Enabled, [&](QStyleOptionComboBox &o) {
                             o.currentText = QString::fromUtf8("Wavelength in µm");
                             o.subControls = QStyle::SC_All;
                             Set(o);
                         })});
    };
    add("editable", [](QStyleOptionComboBox &o) { o.editable = true; });
    add("no frame", [](QStyleOptionComboBox &o) { o.frame = false; });
    add("arrow pressed", [](QStyleOptionComboBox &o) {
        // A pressed look needs both fields: the active part says which button, State_Sunken that
        // it is down.
        o.activeSubControls = QStyle::SC_ComboBoxArrow;
        o.state |= QStyle::State_Sunken;
    });
    add("other text", [](QStyleOptionComboBox &o) { o.currentText = QString::fromUtf8("Wavelength in µn"); });
    add("right aligned", [](QStyleOptionComboBox &o) { o.textAlignment = Qt::AlignRight | Qt::AlignVCenter; });
    return looks;
}

std::vector<TLook> SpinLooks(QWidget &W)
{
    auto looks = States<QStyleOptionSpinBox>(W, {}, [](QStyleOptionSpinBox &o) {
        o.subControls = QStyle::SC_All;
        // Both steps are allowed in the base, so the look only up differs from it by the down step
        // alone.
        o.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    });
    const auto add = [&](const char *Name, const std::function<void(QStyleOptionSpinBox &)> &Set) {
        looks.push_back({Name, Made<QStyleOptionSpinBox>(W, {}, Enabled, [&](QStyleOptionSpinBox &o) {
                             o.subControls = QStyle::SC_All;
                             o.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
                             Set(o);
                         })});
    };
    add("only up", [](QStyleOptionSpinBox &o) { o.stepEnabled = QAbstractSpinBox::StepUpEnabled; });
    add("plus and minus", [](QStyleOptionSpinBox &o) { o.buttonSymbols = QAbstractSpinBox::PlusMinus; });
    add("no buttons", [](QStyleOptionSpinBox &o) { o.buttonSymbols = QAbstractSpinBox::NoButtons; });
    add("no frame", [](QStyleOptionSpinBox &o) { o.frame = false; });
    add("up pressed", [](QStyleOptionSpinBox &o) {
        o.activeSubControls = QStyle::SC_SpinBoxUp;
        o.state |= QStyle::State_Sunken;
    });
    return looks;
}

std::vector<TLook> ItemLooks(QWidget &W)
{
    // The font is set as well as the text, since a view item is drawn with the option's font and
    // not the painter's.
    const auto set = [](QStyleOptionViewItem &o) {
        o.text = QString::fromUtf8("Emissivity at 5 µm");
        o.features = QStyleOptionViewItem::HasDisplay;
        o.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        o.font = QApplication::font();
    };
    auto looks = States<QStyleOptionViewItem>(W, {}, set);
    const auto add = [&](const char *Name, QStyle::State State, const std::function<void(QStyleOptionViewItem &)> &More) {
        looks.push_back({Name, Made<QStyleOptionViewItem>(W, {}, State, [&](QStyleOptionViewItem &o) {
                             set(o);
                             More(o);
                         })});
    };
    add("selected", Enabled | QStyle::State_Selected, [](QStyleOptionViewItem &) {});
    // What differs from the look before is State_Active, as in an inactive window; neither of the
    // two has State_HasFocus.
    add("selected, no focus", QStyle::State_Enabled | QStyle::State_Selected, [](QStyleOptionViewItem &) {});
    add("checked", Enabled, [](QStyleOptionViewItem &o) {
        o.features |= QStyleOptionViewItem::HasCheckIndicator;
        o.checkState = Qt::Checked;
    });
    add("partly checked", Enabled, [](QStyleOptionViewItem &o) {
        o.features |= QStyleOptionViewItem::HasCheckIndicator;
        o.checkState = Qt::PartiallyChecked;
    });
    add("unchecked", Enabled, [](QStyleOptionViewItem &o) { o.features |= QStyleOptionViewItem::HasCheckIndicator; });
    add("bold", Enabled, [](QStyleOptionViewItem &o) { o.font.setBold(true); });
    add("background", Enabled, [](QStyleOptionViewItem &o) { o.backgroundBrush = QColor(255, 240, 200); });
    add("right aligned", Enabled, [](QStyleOptionViewItem &o) { o.displayAlignment = Qt::AlignRight | Qt::AlignVCenter; });
    // Matters only where the text is too long for its rectangle, as at 13 or 17 pixels wide.
    add("elided in the middle", Enabled, [](QStyleOptionViewItem &o) { o.textElideMode = Qt::ElideMiddle; });
    add("alternate", Enabled, [](QStyleOptionViewItem &o) { o.features |= QStyleOptionViewItem::Alternate; });
    add("other text", Enabled, [](QStyleOptionViewItem &o) { o.text = QString::fromUtf8("Emissivity at 5 µn"); });
    return looks;
}

constexpr QStyle::SubControls SliderParts = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;

// Gives a factory for a parentless widget of the type. Nothing is built until the factory is
// called, and the caller owns what it returns.
template <typename TWidget>
std::function<QWidget *()> A()
{
    return [] { return new TWidget; };
}

} // namespace

// Kind and element have to agree: 0 goes with the PE_ values, 1 with CE_ and 2 with CC_, since the
// element is stored as an int and cast back by kind. Each list of looks must make the option type
// that its element expects.
INSTANTIATE_TEST_SUITE_P(
    WidgetStyle, KeptParts,
    ::testing::Values(
        PartCase{"CheckBoxIndicator", 0, QStyle::PE_IndicatorCheckBox, A<QCheckBox>(),
                 [](QWidget &w) { return States<QStyleOptionButton>(w, {}); }},
        PartCase{"RadioButtonIndicator", 0, QStyle::PE_IndicatorRadioButton, A<QRadioButton>(),
                 [](QWidget &w) { return States<QStyleOptionButton>(w, {}); }},
        PartCase{"ButtonPanel", 0, QStyle::PE_PanelButtonCommand, A<QPushButton>(), ButtonLooks},
        PartCase{"ButtonBevel", 1, QStyle::CE_PushButtonBevel, A<QPushButton>(), ButtonLooks},
        PartCase{"PushButton", 1, QStyle::CE_PushButton, A<QPushButton>(), ButtonLooks},
        PartCase{"CheckBox", 1, QStyle::CE_CheckBox, A<QCheckBox>(), ButtonLooks},
        PartCase{"RadioButton", 1, QStyle::CE_RadioButton, A<QRadioButton>(), ButtonLooks},
        PartCase{"LineEditFrame", 0, QStyle::PE_FrameLineEdit, A<QLineEdit>(), FrameLooks},
        PartCase{"LineEditPanel", 0, QStyle::PE_PanelLineEdit, A<QLineEdit>(), FrameLooks},
        PartCase{"Frame", 0, QStyle::PE_Frame, A<QFrame>(), FrameLooks},
        PartCase{"GroupBoxFrame", 0, QStyle::PE_FrameGroupBox, A<QGroupBox>(), FrameLooks},
        PartCase{"ShapedFrame", 1, QStyle::CE_ShapedFrame, A<QFrame>(), FrameLooks},
        PartCase{"VerticalScrollBar", 2, QStyle::CC_ScrollBar, A<QScrollBar>(),
                 [](QWidget &w) { return SliderLooks(w, Qt::Vertical, QStyle::SC_All); }},
        PartCase{"HorizontalScrollBar", 2, QStyle::CC_ScrollBar, A<QScrollBar>(),
                 [](QWidget &w) { return SliderLooks(w, Qt::Horizontal, QStyle::SC_All); }},
        PartCase{"HorizontalSlider", 2, QStyle::CC_Slider, A<QSlider>(),
                 [](QWidget &w) { return SliderLooks(w, Qt::Horizontal, SliderParts); }},
        PartCase{"VerticalSlider", 2, QStyle::CC_Slider, A<QSlider>(),
                 [](QWidget &w) { return SliderLooks(w, Qt::Vertical, SliderParts); }},
        PartCase{"ComboBox", 2, QStyle::CC_ComboBox, A<QComboBox>(), ComboLooks},
        PartCase{"ComboBoxLabel", 1, QStyle::CE_ComboBoxLabel, A<QComboBox>(), ComboLooks},
        PartCase{"SpinBox", 2, QStyle::CC_SpinBox, A<QSpinBox>(), SpinLooks},
        PartCase{"ViewItem", 1, QStyle::CE_ItemViewItem, A<QListWidget>(), ItemLooks}),
    [](const ::testing::TestParamInfo<PartCase> &p) { return std::string(p.param.name); });

namespace {

// The window painted with the widgets' style, twice (the second time from what the first
// kept), and with Fusion itself; where they differ, or empty.
std::string DiffersFromFusion(QWidget &Window)
{
    // Nothing changes between the two grabs, so the second can be served from what the first kept.
    const QImage first = Window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage second = Window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
    const auto restyle = [&](QStyle *Style) {
        Window.setStyle(Style);
        for (QWidget *w : Window.findChildren<QWidget *>())
            w->setStyle(Style);
    };
    restyle(fusion.get());
    const QImage fusions = Window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Has to happen before fusion is destroyed at the end of this function, as the widgets hold
    // only a pointer to it. It also puts the window back under the application's style for the
    // caller's next step.
    restyle(nullptr);
    std::string d = Differences(first, fusions);
    if (d.empty())
        d = Differences(second, fusions);
    return d;
}

} // namespace

// A window of every kind of control the style keeps pictures for, used by mouse and keys:
// after each step it looks as Fusion paints it.
TEST(WidgetStyle, AWindowUsedByMouseAndKeysLooksAsFusionPaintsIt)
{
    WidgetStyle::Ensure();
    if (!WidgetStyle::IsFusion(QApplication::style()))
        GTEST_SKIP() << "the desktop's style is not Fusion";
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *check = new QCheckBox(QString::fromUtf8("Show &gradient in µm"));
    // With three states each click goes one further: partly checked, checked and back to
    // unchecked, so the three clicks below show each state once.
    check->setTristate(true);
    layout->addWidget(check);
    auto *radio = new QRadioButton("&Round");
    layout->addWidget(radio);
    auto *ok = new QPushButton("&OK");
    ok->setDefault(true);
    layout->addWidget(ok);
    auto *flat = new QPushButton("&Flat");
    flat->setFlat(true);
    layout->addWidget(flat);
    auto *edit = new QLineEdit(QString::fromUtf8("12 µm"));
    layout->addWidget(edit);
    auto *spin = new QSpinBox;
    // Four presses of Up follow below: the value goes 1, 2, 3, and the last press meets the top of
    // the range, where no step up is enabled.
    spin->setRange(0, 3);
    layout->addWidget(spin);
    auto *combo = new QComboBox;
    combo->addItems({QString::fromUtf8("Wavelength in µm"), "Temperature", "Angle"});
    layout->addWidget(combo);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 10);
    slider->setTickPosition(QSlider::TicksBelow);
    layout->addWidget(slider);
    auto *across = new QScrollBar(Qt::Horizontal);
    across->setRange(0, 100);
    across->setPageStep(25);
    layout->addWidget(across);
    auto *list = new QListWidget;
    for (int i = 0; i < 30; ++i) {
        auto *item = new QListWidgetItem(QString::fromUtf8("Emissivity at %1 µm").arg(i), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i % 3 == 0 ? Qt::Checked : Qt::Unchecked);
    }
    // Too low for 30 rows, so the list scrolls and shows a scroll bar of its own.
    list->setFixedHeight(90);
    layout->addWidget(list);
    auto *group = new QGroupBox("Axis &labels");
    group->setCheckable(true);
    group->setLayout(new QVBoxLayout);
    group->layout()->addWidget(new QLineEdit("Inside"));
    layout->addWidget(group);
    window.resize(260, 560);
    // Shown for real, unlike the window that is only grabbed: focus and held buttons need a window
    // that takes events.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::vector<std::string> failures;
    // Pending events are handled first, so layout, palette and focus changes have taken hold
    // before the window is painted and compared. A mismatch is noted under the step's name and the
    // sequence goes on.
    const auto lookAfter = [&](const std::string &Step) {
        QApplication::processEvents();
        if (const std::string d = DiffersFromFusion(window); !d.empty())
            failures.push_back(Step + ": " + d);
    };
    const auto click = [](QWidget *W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); };
    lookAfter("as opened");
    for (int i = 0; i < 3; ++i) {
        click(check);
        lookAfter("check box clicked " + std::to_string(i + 1) + " times");
    }
    click(radio);
    lookAfter("radio button clicked");
    ok->setFocus();
    lookAfter("focus on OK");
    // Press and release are sent apart, so the window can be compared while the button is down.
    QTest::mousePress(flat, Qt::LeftButton, {}, flat->rect().center());
    lookAfter("flat button held down");
    QTest::mouseRelease(flat, Qt::LeftButton, {}, flat->rect().center());
    lookAfter("flat button let go");
    ok->setEnabled(false);
    lookAfter("OK disabled");
    ok->setEnabled(true);
    lookAfter("OK enabled");
    spin->setFocus();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(spin, Qt::Key_Up);
        lookAfter("spin box up " + std::to_string(i + 1));
    }
    QTest::keyClick(spin, Qt::Key_Down);
    lookAfter("spin box down");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    lookAfter("combo box next item");
    combo->setEnabled(false);
    lookAfter("combo box disabled");
    slider->setFocus();
    // From 0 the value goes 1, 2, 10, 9, 0: single steps, both ends and a step back from the far
    // one.
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_End, Qt::Key_Left, Qt::Key_Home}) {
        QTest::keyClick(slider, Qt::Key(key));
        lookAfter("slider at " + std::to_string(slider->value()));
    }
    across->setFocus();
    // With a page step of 25 the value goes 25, 26, 51, 100, 0.
    for (int key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home}) {
        QTest::keyClick(across, Qt::Key(key));
        lookAfter("scroll bar at " + std::to_string(across->value()));
    }
    // Without tracking, moving the handle leaves the value alone, so the two differ: 70 against
    // the 0 that the Home key left.
    across->setTracking(false);
    across->setSliderPosition(70);
    lookAfter("scroll bar handle moved, value kept at " + std::to_string(across->value()));
    across->setRange(0, 400);
    lookAfter("scroll bar over a longer range");
    list->setFocus();
    // Space switches the check mark of the current item; the other keys move the current row,
    // scrolling the list where needed.
    for (int key : {Qt::Key_Down, Qt::Key_Space, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up}) {
        QTest::keyClick(list, Qt::Key(key));
        lookAfter("list at row " + std::to_string(list->currentRow()));
    }
    click(group);
    lookAfter("group box clicked");
    // Colours change here and sizes do not, so pictures kept of buttons and fields in the old
    // colours would show.
    QPalette yellow = window.palette();
    yellow.setColor(QPalette::Button, QColor(250, 230, 120));
    yellow.setColor(QPalette::Base, QColor(255, 250, 220));
    window.setPalette(yellow);
    lookAfter("yellow buttons and fields");
    window.setLayoutDirection(Qt::RightToLeft);
    lookAfter("right to left");
    EXPECT_EQ(failures, std::vector<std::string>{});
}

namespace {

// A slider as a track bar shows it, each case differing from the one before in one thing at
// the same size where it can, so that a picture kept for one case and taken for the next
// shows as a difference.
struct SliderCase {
    const char *name;
    Qt::Orientation orientation;
    QSize size;
    QSlider::TickPosition ticks;
    int interval; // 0: the page step's
    int minimum, maximum, value;
    bool enabled, focused, rightToLeft, inverted;
};

constexpr QSize TrackBar(150, 45), Narrow(60, 30), Tall(45, 150);

// Interval 0 falls back to the page step, which the test sets to 2, so TicksAtThePageStep asks for
// the spacing of EveryTwoTicks. TicksFromBelowZero has the same span of 360 as TicksOverALongRange
// but begins at -50. An interval of 7 does not divide that span: 51 x 7 = 357. NarrowManyTicks
// asks for 101 ticks within 60 pixels.
const SliderCase SliderCases[] = {
    {"TicksBelow", Qt::Horizontal, TrackBar, QSlider::TicksBelow, 1, 0, 10, 0, true, false, false, false},
    {"TicksAbove", Qt::Horizontal, TrackBar, QSlider::TicksAbove, 1, 0, 10, 0, true, false, false, false},
    {"TicksBothSides", Qt::Horizontal, TrackBar, QSlider::TicksBothSides, 1, 0, 10, 0, true, false, false, false},
    {"NoTicks", Qt::Horizontal, TrackBar, QSlider::NoTicks, 1, 0, 10, 0, true, false, false, false},
    {"EveryTwoTicks", Qt::Horizontal, TrackBar, QSlider::TicksBelow, 2, 0, 10, 0, true, false, false, false},
    {"TicksAtThePageStep", Qt::Horizontal, TrackBar, QSlider::TicksBelow, 0, 0, 10, 0, true, false, false, false},
    {"TicksOverALongRange", Qt::Horizontal, TrackBar, QSlider::TicksBothSides, 7, 0, 360, 0, true, false, false, false},
    {"TicksFromBelowZero", Qt::Horizontal, TrackBar, QSlider::TicksBothSides, 7, -50, 310, 0, true, false, false, false},
    {"Disabled", Qt::Horizontal, TrackBar, QSlider::TicksBelow, 1, 0, 10, 0, false, false, false, false},
    {"Focused", Qt::Horizontal, TrackBar, QSlider::TicksBelow, 1, 0, 10, 0, true, true, false, false},
    {"RightToLeft", Qt::Horizontal, TrackBar, QSlider::TicksBelow, 1, 0, 10, 0, true, false, true, false},
    {"Inverted", Qt::Horizontal, TrackBar, QSlider::TicksBelow, 1, 0, 10, 0, true, false, false, true},
    {"RightToLeftInverted", Qt::Horizontal, TrackBar, QSlider::TicksBelow, 1, 0, 10, 0, true, false, true, true},
    {"NarrowTicksBelow", Qt::Horizontal, Narrow, QSlider::TicksBelow, 1, 0, 10, 0, true, false, false, false},
    {"NarrowManyTicks", Qt::Horizontal, Narrow, QSlider::TicksBothSides, 1, 0, 100, 0, true, false, false, false},
    {"VerticalTicksRight", Qt::Vertical, Tall, QSlider::TicksRight, 1, 0, 10, 0, true, false, false, false},
    {"VerticalTicksLeft", Qt::Vertical, Tall, QSlider::TicksLeft, 1, 0, 10, 0, true, false, false, false},
    {"VerticalTicksBothSides", Qt::Vertical, Tall, QSlider::TicksBothSides, 1, 0, 10, 0, true, false, false, false},
    {"VerticalEveryThreeTicks", Qt::Vertical, Tall, QSlider::TicksBothSides, 3, 0, 10, 0, true, false, false, false},
    {"VerticalDisabled", Qt::Vertical, Tall, QSlider::TicksBothSides, 3, 0, 10, 0, false, false, false, false},
    {"VerticalFocused", Qt::Vertical, Tall, QSlider::TicksBothSides, 3, 0, 10, 0, true, true, false, false},
    {"VerticalRightToLeft", Qt::Vertical, Tall, QSlider::TicksBothSides, 3, 0, 10, 0, true, false, true, false},
};

class Sliders : public InFusion<SliderCase> {};

} // namespace

// A slider painted, and painted again from what the first paint kept, looks as Fusion paints
// it, first as made and then after each change of its value.
TEST_P(Sliders, LookAsFusionPaintsThemAsTheirValueChanges)
{
    const SliderCase &c = GetParam();
    QWidget window;
    // Leaves 10 pixels free on the left and right of the slider and 8 above and below, so drawing
    // beyond it is compared too.
    window.resize(c.size + QSize(20, 16));
    if (c.rightToLeft)
        window.setLayoutDirection(Qt::RightToLeft);
    auto *slider = new QSlider(c.orientation, &window);
    slider->setGeometry(QRect(QPoint(10, 8), c.size));
    // The range goes in before the value, because setValue keeps the value within the range of the
    // moment.
    slider->setRange(c.minimum, c.maximum);
    slider->setPageStep(2);
    slider->setTickPosition(c.ticks);
    slider->setTickInterval(c.interval);
    slider->setInvertedAppearance(c.inverted);
    slider->setValue(c.value);
    slider->setEnabled(c.enabled);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (c.focused) {
        // hasFocus is true only in an active window, so a window that was not activated ends the
        // case here instead of comparing an unfocused slider.
        slider->setFocus();
        ASSERT_TRUE(slider->hasFocus());
    }
    std::vector<std::string> failures;
    const int span = c.maximum - c.minimum;
    // The start value, the inner neighbours of both ends, a third, a half and the far end. For 0
    // to 10 that is 0, 1, 3, 5, 9, 10; for -50 to 310 it is 0, -49, 70, 130, 309, 310.
    for (const int value : {c.value, c.minimum + 1, c.minimum + span / 3, c.minimum + span / 2, c.maximum - 1, c.maximum}) {
        // In the first round the slider already has this value and nothing changes, so it is
        // compared as it was made.
        slider->setValue(value);
        QApplication::processEvents();
        if (const std::string d = DiffersFromFusion(window); !d.empty())
            failures.push_back("at " + std::to_string(value) + ": " + d);
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(WidgetStyle, Sliders, ::testing::ValuesIn(SliderCases),
                         [](const ::testing::TestParamInfo<SliderCase> &p) { return std::string(p.param.name); });
