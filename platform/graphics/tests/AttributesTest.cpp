// Pens, brushes and fonts: change notification, published properties and sizes.
#include "platform/TypInfo.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <limits>

// The handler must get the pen itself as sender. Of the four calls only the first SetColor and
// SetWidth alter a value, hence two reports.
TEST(Attributes, ChangeIsReportedOnlyWhenAValueChanges)
{
    TPen pen;
    int changes = 0;
    pen.OnChange = [&](TObject *sender) {
        EXPECT_EQ(sender, &pen);
        ++changes;
    };
    pen.SetColor(clRed);
    pen.SetColor(clRed);
    pen.SetWidth(3);
    pen.SetStyle(Graphics::psSolid); // unchanged
    EXPECT_EQ(changes, 2);
}

TEST(Attributes, PublishedPropertiesReadAndWriteByName)
{
    TPen pen;
    TypInfo::SetPropText(&pen, "Style", "psDashDot");
    EXPECT_EQ(pen.Style(), Graphics::psDashDot);
    // Mode was never set, so this reads the default by its enumerator's name.
    EXPECT_EQ(TypInfo::GetPropText(&pen, "Mode"), "pmCopy");
    TypInfo::SetOrdProp(&pen, "Color", clBlue);
    EXPECT_EQ(pen.Color(), clBlue);

    TFont font;
    TypInfo::SetPropText(&font, "Style", "[fsBold,fsUnderline]");
    EXPECT_TRUE(font.HasStyle(Graphics::fsBold));
    EXPECT_TRUE(font.HasStyle(Graphics::fsUnderline));
    EXPECT_FALSE(font.HasStyle(Graphics::fsItalic));
    // A set is written back in the same bracketed form, without spaces, that SetPropText took.
    EXPECT_EQ(TypInfo::GetPropText(&font, "Style"), "[fsBold,fsUnderline]");
    TypInfo::SetStrProp(&font, "Name", "Courier New");
    EXPECT_EQ(font.Name(), "Courier New");

    TBrush brush;
    EXPECT_EQ(TypInfo::GetPropText(&brush, "Style"), "bsSolid");
    TypInfo::SetPropText(&brush, "Style", "bsDiagCross");
    EXPECT_EQ(brush.Style(), Graphics::bsDiagCross);
}

TEST(Attributes, FontSizeInPointsThroughTheLogicalResolution)
{
    // height = -round(size * 96 / 72), and back
    struct Case {
        int size, height;
    } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {72, -96}};
    // Size 10 gives 10 * 96 / 72 = 13.33, so height -13; back, 13 * 72 / 96 = 9.75 must round to
    // 10, as cutting the fraction would give 9.
    for (const Case &c : cases) {
        TFont f;
        f.SetSize(c.size);
        EXPECT_EQ(f.Height(), c.height) << c.size;
        EXPECT_EQ(f.Size(), c.size) << c.size;
    }
    TFont f;
    f.SetSize(10);
    // A new resolution keeps the size in points and works the height out again: 10 * 600 / 72 =
    // 83.33, so -83.
    f.SetPixelsPerInch(600);
    EXPECT_EQ(f.Size(), 10);
    EXPECT_EQ(f.Height(), -83);
}

// A height read from a stream may be anything: it is cut to the largest font drawn, and
// the text routines' arithmetic on it stays in range.
TEST(Attributes, FontHeightsBeyondAnyFontAreCut)
{
    TFont f;
    f.SetHeight(654311413);
    EXPECT_EQ(f.Height(), 16384);
    // The lowest int has no positive counterpart in an int, so the cut has to hold without
    // negating it first.
    f.SetHeight(std::numeric_limits<int>::min());
    EXPECT_EQ(f.Height(), -16384);
    // This size times the resolution exceeds 32 bits. Only the range of the height is checked
    // here, not its value or sign.
    f.SetSize(std::numeric_limits<int>::max());
    EXPECT_GE(f.Height(), -16384);
    EXPECT_LE(f.Height(), 16384);
    // The size set above may still be large, so both factors can be extreme at once.
    f.SetPixelsPerInch(std::numeric_limits<int>::max());
    EXPECT_GE(f.Height(), -16384);
    EXPECT_LE(f.Height(), 16384);
}

TEST(Attributes, AssignCopiesEveryField)
{
    TFont a, b;
    a.SetName("Arial");
    a.SetSize(14);
    a.SetColor(clRed);
    a.SetStyle({Graphics::fsItalic});
    a.SetOrientation(900);
    b.Assign(&a);
    EXPECT_EQ(b.Name(), "Arial");
    EXPECT_EQ(b.Size(), 14);
    EXPECT_EQ(b.Color(), clRed);
    EXPECT_EQ(b.Style(), TFontStyles{Graphics::fsItalic});
    EXPECT_EQ(b.Orientation(), 900);
    TPen p;
    // A pen cannot take a font's fields, and Assign must say so by throwing rather than leave the
    // pen silently unchanged.
    EXPECT_THROW(p.Assign(&a), SysUtils::EConvertError);
}

TEST(Attributes, SystemColoursResolve)
{
    EXPECT_EQ(Graphics::ColorToRGB(clRed), clRed);
    EXPECT_EQ(Graphics::ColorToRGB(clWindow), clWhite);
    // All three bytes are equal, so this holds in either byte order.
    EXPECT_EQ(Graphics::ColorToRGB(clBtnFace), static_cast<TColor>(0xF0F0F0));
    EXPECT_EQ(Graphics::MulDiv(10, 96, 72), 13);
    // The exact value is -13.33: a negative result rounds as its positive twin does, where
    // rounding down would give -14.
    EXPECT_EQ(Graphics::MulDiv(-10, 96, 72), -13);
    // A zero divisor gives -1 instead of a division fault.
    EXPECT_EQ(Graphics::MulDiv(1, 1, 0), -1);
}
