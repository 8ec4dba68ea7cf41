// The widgets' style draws the plain texts of labels, buttons, boxes and tabs from layouts it
// keeps: each text must come out exactly as Qt's own drawText draws it in the same
// rectangle, and a window painted with the style exactly as one painted with Fusion.
#include "platform/graphics/TextLayouts.h"
#include "platform/widgets/WidgetStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Where two pictures differ: empty when they are alike.
std::string PixelDifferences(const QImage &A, const QImage &B)
{
    if (A.size() != B.size())
        return "sizes differ";
    int n = 0;
    QPoint first;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y) && n++ == 0)
                first = QPoint(x, y);
    if (n == 0)
        return {};
    return std::to_string(n) + " pixels, first at (" + std::to_string(first.x()) + ", " + std::to_string(first.y()) +
           "): " + QString::number(A.pixel(first), 16).toStdString() + " against " +
           QString::number(B.pixel(first), 16).toStdString();
}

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

class ItemTexts : public ::testing::TestWithParam<TextCase> {};

// The picture of a text drawn in a rectangle of a picture, by drawText or from the layouts.
QImage DrawnText(const TextCase &c, bool FromLayouts, bool *Kept = nullptr)
{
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
    p.setLayoutDirection(c.direction);
    const QPalette palette = QApplication::palette();
    p.setPen(palette.color(c.disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
    // Something drawn before: the clipping must be put back as it was.
    p.fillRect(QRect(0, 0, 4, 4), Qt::red);
    const QString text = QString::fromUtf8(c.text);
    bool kept = false;
    if (FromLayouts)
        kept = TextLayouts::DrawInRect(p, c.rect, c.flags, text);
    if (!kept)
        p.drawText(c.rect, c.flags, text);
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
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(PixelDifferences(fromLayouts, DrawnText(c, false)), "");
    // Drawn again from the layout now kept.
    EXPECT_EQ(PixelDifferences(DrawnText(c, true), DrawnText(c, false)), "") << "the second time";
}

namespace {
constexpr int LeftMid = Qt::AlignLeft | Qt::AlignVCenter;
constexpr QRect TextBox(10, 6, 120, 30);
constexpr Qt::LayoutDirection TextLTR = Qt::LeftToRight, TextRTL = Qt::RightToLeft;
} // namespace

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

// A window of labels, buttons, boxes and tabs, enabled and not, painted with the widgets'
// style and then with Fusion itself: the same pixels.
TEST(WidgetStyle, AWindowLooksAsFusionPaintsIt)
{
    WidgetStyle::Ensure();
    ASSERT_NE(qobject_cast<QProxyStyle *>(QApplication::style()), nullptr) << "the widgets' style is in place";
    if (!WidgetStyle::IsFusion(QApplication::style()))
        GTEST_SKIP() << "the desktop's style is not Fusion";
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
    const QImage ours = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

    std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
    window.setStyle(fusion.get());
    for (QWidget *w : window.findChildren<QWidget *>())
        w->setStyle(fusion.get());
    const QImage fusions = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PixelDifferences(ours, fusions), "");
    window.setStyle(nullptr);
    for (QWidget *w : window.findChildren<QWidget *>())
        w->setStyle(nullptr);
}
