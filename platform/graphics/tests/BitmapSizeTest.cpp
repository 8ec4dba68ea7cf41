// A bitmap made or resized holds what it held where it still reaches and white elsewhere, in
// its own format: the same pixels, colour table and format as a 32-bit white picture with the
// old pixels copied in and converted to the bitmap's format, for every format and for sizes
// grown, shrunk and both.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/Types.h"

#include <QImage>
#include <QRgb>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace BitmapSizeTests {

using Graphics::TPixelFormat;

// The picture a bitmap of format F resized from Old to W x H holds, worked out the plain way.
QImage Expected(const QImage &Old, int W, int H, TPixelFormat F)
{
    QImage white(W, H, QImage::Format_RGB32);
    white.fill(Qt::white);
    if (Old.isNull())
        return GraphicsImpl::ToFormat(white, F, {});
    const QImage o32 = Old.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < std::min(H, o32.height()); ++y)
        for (int x = 0; x < std::min(W, o32.width()); ++x)
            white.setPixel(x, y, o32.pixel(x, y));
    return GraphicsImpl::ToFormat(white, F, Old.colorTable());
}

std::string Differences(const QImage &A, const QImage &B)
{
    if (A.format() != B.format())
        return "formats " + std::to_string(int(A.format())) + " and " + std::to_string(int(B.format()));
    if (A.size() != B.size())
        return "sizes differ";
    if (A.colorTable() != B.colorTable())
        return "colour tables differ";
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y))
                return "first at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

TEST(BitmapSize, ANewOrResizedBitmapHoldsItsPixelsAndWhiteElsewhere)
{
    struct Size {
        int w, h;
    };
    const std::vector<Size> sizes{{1, 1}, {7, 5}, {33, 2}, {3, 40}, {64, 64}};
    for (const TPixelFormat f : {Graphics::pf1bit, Graphics::pf4bit, Graphics::pf8bit, Graphics::pf15bit,
                                 Graphics::pf16bit, Graphics::pf24bit, Graphics::pf32bit, Graphics::pfDevice}) {
        for (const Size made : sizes) {
            SCOPED_TRACE("format " + std::to_string(int(f)) + ", made " + std::to_string(made.w) + "x" +
                         std::to_string(made.h));
            TBitmap b(made.w, made.h, f);
            EXPECT_EQ(Differences(b.ImageData().image, Expected(QImage(), made.w, made.h, f)), "");
            // Colours of their own in it, then every other size.
            TCanvas &c = b.Canvas();
            for (int y = 0; y < made.h; ++y)
                for (int x = 0; x < made.w; ++x)
                    c.SetPixel(x, y, RGB((x * 37) & 255, (y * 53) & 255, ((x + y) * 29) & 255));
            for (const Size to : sizes) {
                if (to.w == made.w && to.h == made.h)
                    continue;
                TBitmap resized(b);
                const QImage before = resized.ImageData().image;
                resized.SetSize(to.w, to.h);
                EXPECT_EQ(Differences(resized.ImageData().image, Expected(before, to.w, to.h, f)), "")
                    << "to " << to.w << "x" << to.h;
            }
        }
    }
}

} // namespace BitmapSizeTests
