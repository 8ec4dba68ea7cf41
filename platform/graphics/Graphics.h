// The drawing layer: pens, brushes, fonts, the device-context canvas with the
// Windows pixel rules, bitmaps, pictures and metafiles. Qt stays behind the
// implementation; this header is included by every charting and control unit.
#pragma once

#include "platform/Classes.h"
#include "platform/graphics/Regions.h"
#include "platform/graphics/SummedWidths.h"
#include "platform/graphics/Types.h"
#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <QtCore/qflags.h>
#include <string>
#include <string_view>
#include <vector>

class TCanvas;
class TBitmap;
class TGraphic;

// A picture that cannot be read, written or drawn.
class EInvalidGraphic : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};
class EInvalidGraphicOperation : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};

namespace Graphics {
// Resolves a system colour to its RGB value; RGB values pass unchanged.
TColor ColorToRGB(TColor color);
// The colour an identifier of the colour constants names ("clRed", "clBtnFace"; case is
// ignored); false for any other text.
bool IdentToColor(std::string_view ident, TColor &color);
// Logical pixels per inch of every canvas: layouts are the same on every machine.
constexpr int ScreenPixelsPerInch = 96;
int MulDiv(int number, int numerator, int denominator);

// While one lives, the texts measured on its thread are taken to be measured once: each
// measures as it would, but one not measured or drawn before is not kept, so that a drawing
// measuring a great many texts once (to find those that can be seen) does not push out the
// texts kept for drawing, nor spend its time keeping texts.
class TTextsMeasuredOnce {
public:
    TTextsMeasuredOnce();
    ~TTextsMeasuredOnce();
    TTextsMeasuredOnce(const TTextsMeasuredOnce &) = delete;
    TTextsMeasuredOnce &operator=(const TTextsMeasuredOnce &) = delete;
    // The text measured last on this thread is kept after all, as measured outside: it is to
    // be drawn, and drawing it then needs no measure of its own.
    void KeepLast();
};
} // namespace Graphics

// ---------------------------------------------------------------- attributes

namespace Graphics {
Q_NAMESPACE
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
Q_ENUM_NS(TPenStyle)
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
Q_ENUM_NS(TPenMode)
enum TPenEndCap { pecRound, pecSquare, pecFlat };
Q_ENUM_NS(TPenEndCap)
enum TPenJoinStyle { pjsRound, pjsBevel, pjsMiter };
Q_ENUM_NS(TPenJoinStyle)
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
Q_ENUM_NS(TBrushStyle)
// A set: each element is the bit 1 << its ordinal.
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)
enum TFontPitch { fpDefault, fpVariable, fpFixed };
Q_ENUM_NS(TFontPitch)
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType };
Q_ENUM_NS(TFontQuality)
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
Q_ENUM_NS(TPixelFormat)
enum TTransparentMode { tmAuto, tmFixed };
Q_ENUM_NS(TTransparentMode)
} // namespace Graphics
Q_DECLARE_OPERATORS_FOR_FLAGS(Graphics::TFontStyles)

using Graphics::TPenStyle;
using Graphics::TPenMode;
using Graphics::TPenEndCap;
using Graphics::TPenJoinStyle;
using Graphics::TBrushStyle;
using Graphics::TFontStyle;
using Graphics::TFontStyles;
using Graphics::TFontPitch;
using Graphics::TFontQuality;
using Graphics::TPixelFormat;
using Graphics::TTransparentMode;

// Owned attribute objects report every change through OnChange.
class TGraphicsObject : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    TNotifyEvent OnChange;
    // Counts the changes, whoever listens to them.
    std::uint64_t Changes() const { return changes_; }

protected:
    void Changed()
    {
        ++changes_;
        if (OnChange)
            OnChange(this);
    }

private:
    std::uint64_t changes_ = 0;
};

class TPen : public TGraphicsObject {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(Graphics::TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(Graphics::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    int Width() const { return width_; }
    void SetWidth(int v);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle v);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode v);
    // Geometric pens (width 2 or more) use the end cap and join.
    TPenEndCap EndCap() const { return endCap_; }
    void SetEndCap(TPenEndCap v);
    TPenJoinStyle JoinStyle() const { return join_; }
    void SetJoinStyle(TPenJoinStyle v);
    // psUserStyle: alternating on and off lengths in pixels, starting with on.
    const std::vector<int> &UserStyle() const { return user_; }
    void SetUserStyle(std::vector<int> v);
    void Assign(const TPen &source);
    void Assign(TPersistent *Source) override;

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = Graphics::psSolid;
    TPenMode mode_ = Graphics::pmCopy;
    TPenEndCap endCap_ = Graphics::pecRound;
    TPenJoinStyle join_ = Graphics::pjsRound;
    std::vector<int> user_;
};

class TBrush : public TGraphicsObject {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(Graphics::TBrushStyle Style READ Style WRITE SetStyle)
public:
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle v);
    // A pattern bitmap (8 x 8 is the usual size) that replaces colour and
    // style while it is set; the brush does not own it.
    TBitmap *Bitmap() const { return bitmap_; }
    void SetBitmap(TBitmap *v);
    void Assign(const TBrush &source);
    void Assign(TPersistent *Source) override;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = Graphics::bsSolid;
    TBitmap *bitmap_ = nullptr;
};

class TFont : public TGraphicsObject {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(std::string Name READ Name WRITE SetName)
    Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(Graphics::TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(int Size READ Size WRITE SetSize STORED false)
    Q_PROPERTY(Graphics::TFontStyles Style READ Style WRITE SetStyle)
public:
    const std::string &Name() const { return name_; }
    void SetName(const std::string &v);
    // Size in points; Height in pixels (negative: character height without the
    // internal leading), both through PixelsPerInch.
    int Size() const;
    void SetSize(int v);
    int Height() const { return height_; }
    void SetHeight(int v);
    int PixelsPerInch() const { return ppi_; }
    void SetPixelsPerInch(int v);
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TFontStyles Style() const { return style_; }
    void SetStyle(const TFontStyles &v);
    bool HasStyle(TFontStyle s) const { return style_.testFlag(s); }
    // Escapement of the text line in tenths of a degree, counter-clockwise.
    int Orientation() const { return orientation_; }
    void SetOrientation(int v);
    // Kept for stored forms; has no effect on the output.
    int Charset() const { return charset_; }
    void SetCharset(int v);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch v);
    TFontQuality Quality() const { return quality_; }
    void SetQuality(TFontQuality v);
    void Assign(const TFont &source);
    void Assign(TPersistent *Source) override;

private:
    std::string name_ = "Tahoma";
    int height_ = -11; // 8 points at 96 pixels per inch
    int ppi_ = Graphics::ScreenPixelsPerInch;
    TColor color_ = clWindowText;
    TFontStyles style_;
    int orientation_ = 0;
    int charset_ = 1;
    TFontPitch pitch_ = Graphics::fpDefault;
    TFontQuality quality_ = Graphics::fqDefault;
};

// Device-context constants with the platform's values.
namespace GDI {
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr unsigned TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
                   TA_UPDATECP = 1;
constexpr int ALTERNATE = 1, WINDING = 2;
constexpr int MM_TEXT = 1, MM_ANISOTROPIC = 8;
constexpr int NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = 0;
constexpr unsigned DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
                   DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
                   DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000,
                   DT_END_ELLIPSIS = 0x8000, DT_WORD_ELLIPSIS = 0x40000, DT_HIDEPREFIX = 0x100000;
// Raster operations of block copies.
constexpr std::uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                        SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                        NOTSRCERASE = 0x001100A6, MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021,
                        PATINVERT = 0x005A0049, DSTINVERT = 0x00550009, BLACKNESS = 0x00000042,
                        WHITENESS = 0x00FF0062;
} // namespace GDI

struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

// ---------------------------------------------------------------- canvas

// A device context with the Windows drawing rules: Rectangle, Ellipse and
// FillRect leave out the right and bottom edge, LineTo leaves out its end
// point, figures drawn with a clear pen are one pixel smaller, and so on.
// Drawing operations are virtual so that a recording canvas can log them.
class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TPen &Pen() { return pen_; }
    TBrush &Brush() { return brush_; }
    TFont &Font() { return font_; }
    const TPen &Pen() const { return pen_; }
    const TBrush &Brush() const { return brush_; }
    const TFont &Font() const { return font_; }
    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint p) { penPos_ = p; }
    std::uint32_t CopyMode() const { return copyMode_; }
    void SetCopyMode(std::uint32_t rop) { copyMode_ = rop; }
    // True when the canvas is attached to something it can draw on.
    bool HandleAllocated() const;
    // Size of the drawing surface in device pixels (0 x 0 when detached).
    TSize DeviceSize() const;

    // Device-context state.
    int GetBkMode() const { return bkMode_; }
    void SetBkMode(int mode) { bkMode_ = mode; }
    TColor GetBkColor() const { return bkColor_; }
    void SetBkColor(TColor c) { bkColor_ = c; }
    unsigned GetTextAlign() const { return textAlign_; }
    void SetTextAlign(unsigned flags) { textAlign_ = flags; }
    int GetTextCharacterExtra() const { return charExtra_; }
    void SetTextCharacterExtra(int extra) { charExtra_ = extra; }
    int GetPolyFillMode() const { return polyFillMode_; }
    void SetPolyFillMode(int mode) { polyFillMode_ = mode; }
    // Colour of the 0 bits of a monochrome pattern brush.
    TColor GetTextColor() const;
    void SetTextColor(TColor c);
    TPoint GetBrushOrg() const { return brushOrg_; }
    void SetBrushOrg(TPoint p) { brushOrg_ = p; }

    // Window/viewport mapping (MM_TEXT is the identity; MM_ANISOTROPIC scales
    // window extents onto viewport extents, used for printing).
    int GetMapMode() const { return mapMode_; }
    void SetMapMode(int mode);
    void SetWindowOrg(int x, int y) { windowOrg_ = {x, y}; }
    void SetWindowExt(int cx, int cy) { windowExt_ = {cx, cy}; }
    void SetViewportOrg(int x, int y) { viewportOrg_ = {x, y}; }
    void SetViewportExt(int cx, int cy) { viewportExt_ = {cx, cy}; }
    TPoint WindowOrg() const { return windowOrg_; }
    TSize WindowExt() const { return windowExt_; }
    TPoint ViewportOrg() const { return viewportOrg_; }
    TSize ViewportExt() const { return viewportExt_; }
    TPoint LPtoDP(TPoint p) const;
    TPoint DPtoLP(TPoint p) const;

    // Clipping: the region is kept in device coordinates; SaveDC/RestoreDC
    // keep a stack of the whole state, clip region included.
    virtual int SelectClipRgn(const TRegion *region);
    virtual int ExtSelectClipRgn(const TRegion *region, int mode);
    virtual int IntersectClipRect(int left, int top, int right, int bottom);
    virtual int ExcludeClipRect(int left, int top, int right, int bottom);
    bool GetClipRgn(TRegion &out) const; // False when nothing clips
    bool HasClip() const;
    bool PtVisible(int x, int y) const;
    TRect ClipRect() const; // in logical coordinates
    int SaveDC();
    bool RestoreDC(int saved); // -1: the last saved state

    // Paths: between BeginPath and EndPath the figures are recorded instead of drawn.
    void BeginPath();
    void EndPath();
    void AbortPath();
    bool PathOpen() const { return pathOpen_; }
    void StrokePath();
    void FillPath();
    void StrokeAndFillPath();
    void WidenPath();
    bool SelectClipPath(int mode);

    // Primitives.
    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y);
    virtual void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    virtual void FillRect(const TRect &r);
    // Rectangles filled one after another, each in its own solid colour: the pixels FillRect
    // with a solid brush of that colour gives each, in order. A band gradient is hundreds of
    // such rectangles, and the painter's set-up for each cost many times its pixels: on a
    // surface of pixels they are written in one go, and a metafile records the figures of
    // each under one set-up. Draws nothing and answers false elsewhere (a printer page, a
    // canvas that logs its calls keep what each FillRect gives them): the caller then fills
    // them one by one. The brush is untouched.
    struct TSolidRect {
        TRect Rect;
        TColor Color;
    };
    bool FillSolidRects(const std::vector<TSolidRect> &rects);
    // Lines drawn one after another with a solid one-pixel pen copied over what lies below,
    // each in its own colour: the pixels, pen position and dash phase MoveTo(From) and
    // LineTo(To) with the pen in that colour give each, in order. On a surface of pixels they
    // are painted in one go; false, having drawn nothing, elsewhere or with another pen. The
    // pen is untouched.
    struct TSolidLine {
        TPoint From, To;
        TColor Color;
    };
    bool DrawSolidLines(const std::vector<TSolidLine> &lines);
    virtual void FrameRect(const TRect &r);
    virtual void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect &r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    virtual void RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH);
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    virtual void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    virtual void Polyline(const TPoint *points, int count);
    void Polyline(const TPointArray &p) { Polyline(p.data(), static_cast<int>(p.size())); }
    virtual void Polygon(const TPoint *points, int count);
    void Polygon(const TPointArray &p) { Polygon(p.data(), static_cast<int>(p.size())); }
    virtual void PolyBezier(const TPoint *points, int count);
    virtual TColor GetPixel(int x, int y);
    virtual void SetPixel(int x, int y, TColor color);
    TColor Pixels(int x, int y) { return GetPixel(x, y); }
    virtual void DrawFocusRect(const TRect &r);
    // Fills with the brush combined by a raster operation (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS).
    virtual void PatBlt(int x, int y, int w, int h, std::uint32_t rop);

    // Text (UTF-8).
    virtual void TextOut(int x, int y, const std::string &text);
    virtual void TextRect(const TRect &r, int x, int y, const std::string &text);
    virtual TSize TextExtent(const std::string &text);
    int TextWidth(const std::string &text) { return TextExtent(text).cx; }
    int TextHeight(const std::string &text) { return TextExtent(text).cy; }
    virtual TTextMetric GetTextMetrics();
    // The widths of the canvas font's characters that add up to what TextWidth gives a text
    // of one line, where the font's tables prove it: a drawing of thousands of labels sums
    // them instead of laying out each. Null where the canvas measures otherwise (a spaced,
    // a scaled or a pointed font, a canvas measuring its own way).
    virtual std::shared_ptr<const Graphics::TSummedWidths> SummedWidths();
    // The rectangle outside which TextOut(x, y, text) paints no pixel, in the font,
    // alignment and background in force: a text wholly under what is painted after it need
    // not be drawn. Nothing where that is not known (a turned or underlined font, a text of
    // characters the font does not vouch for, a scaled canvas).
    virtual std::optional<TRect> TextOutReach(int x, int y, const std::string &text);
    // Returns the height of the text; DT_CALCRECT only measures and widens r.
    virtual int DrawText(const std::string &text, TRect &r, unsigned format);

    // Pictures and block copies. Negative extents mirror.
    virtual void Draw(int x, int y, TGraphic *graphic);
    virtual void StretchDraw(const TRect &r, TGraphic *graphic);
    virtual void CopyRect(const TRect &dest, TCanvas &source, const TRect &src);
    virtual bool BitBlt(int x, int y, int w, int h, TCanvas &source, int sx, int sy, std::uint32_t rop);
    virtual bool StretchBlt(int x, int y, int w, int h, TCanvas &source, int sx, int sy, int sw, int sh,
                            std::uint32_t rop);
    // Constant-alpha blend: each channel d becomes (s * alpha + d * (255 - alpha) + 127) div 255.
    virtual bool AlphaBlend(int x, int y, int w, int h, TCanvas &source, int sx, int sy, int sw, int sh,
                            std::uint8_t alpha);

    // The device context's stock brush, whose colour is set directly: while it is selected
    // figures are filled solid in its colour instead of with Brush(), so a run of figures in
    // many colours makes no brush for each. Changing Brush() selects that brush again.
    virtual void SelectDCBrush(bool Selected);
    virtual void SetDCBrushColor(TColor Color);
    bool DCBrushSelected() const;
    TColor DCBrushColor() const;

    // Paints what the canvas holds back. On a surface that keeps shapes (a metafile being
    // recorded, a PDF page) the pixels of lines drawn one after another in one colour go
    // to it as one shape, painted when anything else is drawn, the canvas leaves the
    // surface, or this is called: before a surface is ended or turns a page by other means.
    void Flush();

    // Wraps drawing that changes many pixels, for owners that repaint on change.
    std::function<void(TCanvas *)> OnChange;
    std::function<void(TCanvas *)> OnChanging;

    struct Device; // the drawing surface behind the canvas (implementation detail)

protected:
    // Implementations attach a device; a canvas without one ignores drawing.
    void SetDevice(std::shared_ptr<Device> device);
    Device *GetDevice() const { return device_.get(); }
    void Changing();
    void Changed();

private:
    friend struct CanvasEngine;
    friend class TBitmap;
    TPen pen_;
    TBrush brush_;
    TFont font_;
    TPoint penPos_;
    std::uint32_t copyMode_ = GDI::SRCCOPY;
    int bkMode_ = GDI::OPAQUE;
    TColor bkColor_ = clWhite;
    unsigned textAlign_ = 0;
    int charExtra_ = 0;
    int polyFillMode_ = GDI::ALTERNATE;
    TPoint brushOrg_;
    int mapMode_ = GDI::MM_TEXT;
    TPoint windowOrg_, viewportOrg_;
    TSize windowExt_{1, 1}, viewportExt_{1, 1};
    std::shared_ptr<Device> device_;
    struct State;
    std::unique_ptr<State> state_; // clip, path, saved states, pen-style phase
    bool pathOpen_ = false;
};

// ---------------------------------------------------------------- pictures

// A picture that knows how to draw, load and save itself.
class TGraphic : public TPersistent {
public:
    TGraphic() = default;
    TGraphic(const TGraphic &other) : TPersistent(), transparent_(other.transparent_) {}
    ~TGraphic() override = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int w) = 0;
    virtual void SetHeight(int h) = 0;
    virtual bool Empty() const = 0;
    virtual void Draw(TCanvas &canvas, const TRect &r) = 0;
    virtual void LoadFromStream(std::istream &in) = 0;
    virtual void SaveToStream(std::ostream &out) const = 0;
    virtual void LoadFromFile(const std::string &fileName);
    virtual void SaveToFile(const std::string &fileName) const;
    using TPersistent::Assign;
    virtual void Assign(const TGraphic &source);
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool v) { transparent_ = v; }
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    TNotifyEvent OnChange;

protected:
    void Changed()
    {
        if (OnChange)
            OnChange(this);
    }
    bool transparent_ = false;
};


// A device-independent bitmap: pixel formats 1 to 32 bits, row access,
// transparency and a canvas. Stored with the Windows row layout (bottom-up
// rows aside): 1 bit MSB first, 15 bit 5-5-5, 16 bit 5-6-5, 24 bit B G R,
// 32 bit B G R X; 4-bit bitmaps keep one palette index per byte in memory.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = Graphics::pf24bit);
    ~TBitmap() override;
    TBitmap(const TBitmap &other);
    TBitmap &operator=(const TBitmap &other);

    int Width() const override;
    int Height() const override;
    void SetWidth(int w) override;
    void SetHeight(int h) override;
    void SetSize(int w, int h);
    bool Empty() const override;
    TPixelFormat PixelFormat() const { return format_; }
    // Converts the pixels; lower depths take the nearest colour of the palette.
    void SetPixelFormat(TPixelFormat f);
    int BitsPerPixel() const;
    // Palette of 1, 4 and 8-bit bitmaps as 0x00BBGGRR colours.
    std::vector<TColor> Palette() const;
    void SetPalette(const std::vector<TColor> &colors);
    bool Monochrome() const { return format_ == Graphics::pf1bit; }
    void SetMonochrome(bool v);

    // Row access: pointer to the first byte of the row, top row 0.
    std::uint8_t *ScanLine(int row);
    const std::uint8_t *ScanLine(int row) const;
    int BytesPerLine() const;

    TCanvas &Canvas();
    TColor TransparentColor() const;
    void SetTransparentColor(TColor c);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode m) { transparentMode_ = m; }
    // A monochrome mask: 1 (white) where the pixel has the colour, 0 elsewhere.
    std::unique_ptr<TBitmap> CreateMask(TColor transparentColor) const;
    void Dormant() {}
    void FreeImage() {}

    void Draw(TCanvas &canvas, const TRect &r) override;
    void LoadFromStream(std::istream &in) override;
    void SaveToStream(std::ostream &out) const override;
    // Writes the pixels as a PNG file (pictures for people, not for the program to read);
    // raises EInvalidGraphicOperation when the bitmap is empty or the file cannot be written.
    void SaveToPngFile(const std::string &fileName) const;
    void Assign(const TGraphic &source) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

    struct Data; // pixel store (implementation detail)
    // The pixels with everything drawn on the canvas so far.
    Data &ImageData() const;

private:
    void Reallocate(int w, int h, TPixelFormat f);
    std::unique_ptr<Data> data_;
    TPixelFormat format_ = Graphics::pf24bit;
    TColor transparentColor_ = clDefault;
    TTransparentMode transparentMode_ = Graphics::tmAuto;
    std::unique_ptr<TCanvas> canvas_;
};

// A recorded drawing that keeps its size; played back scaled into a rectangle.
class TMetafile : public TGraphic {
public:
    TMetafile();
    ~TMetafile() override;
    TMetafile(const TMetafile &other);
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetWidth(int w) override;
    void SetHeight(int h) override;
    bool Empty() const override;
    bool Enhanced() const { return enhanced_; }
    void SetEnhanced(bool v) { enhanced_ = v; }
    void Clear();
    void Draw(TCanvas &canvas, const TRect &r) override;
    void LoadFromStream(std::istream &in) override;
    void SaveToStream(std::ostream &out) const override;
    void Assign(const TGraphic &source) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }

    struct Data;
    Data &RecordData() const { return *data_; }

private:
    std::unique_ptr<Data> data_;
    int width_ = 0;
    int height_ = 0;
    bool enhanced_ = true;
};

// A canvas that records into a metafile; the recording is complete when the
// canvas is destroyed (or Finish is called).
class TMetafileCanvas : public TCanvas {
public:
    explicit TMetafileCanvas(TMetafile &metafile, TCanvas *referenceDevice = nullptr);
    ~TMetafileCanvas() override;
    void Finish();

private:
    TMetafile &metafile_;
    bool finished_ = false;
};

// Holds a graphic of any registered kind and picks the kind by file extension.
class TPicture : public TPersistent {
public:
    using Factory = std::function<std::unique_ptr<TGraphic>()>;
    TPicture();
    ~TPicture() override;
    TGraphic *Graphic() const { return graphic_.get(); }
    void SetGraphic(const TGraphic *g); // copies
    void SetGraphic(std::unique_ptr<TGraphic> g);
    // The graphic as a bitmap; a picture of another kind is replaced by a bitmap of it.
    TBitmap &Bitmap();
    int Width() const;
    int Height() const;
    void LoadFromFile(const std::string &fileName);
    void SaveToFile(const std::string &fileName) const;
    using TPersistent::Assign;
    void Assign(const TPicture &source);
    TNotifyEvent OnChange;

    // Registry of file formats, keyed by the extension without its dot, case-insensitive.
    static void RegisterFileFormat(const std::string &extension, const std::string &description,
                                   const std::string &className, Factory factory);
    static void UnregisterFileFormat(const std::string &extension);
    static std::unique_ptr<TGraphic> CreateForExtension(const std::string &extension); // null when unknown
    static std::unique_ptr<TGraphic> CreateForClassName(const std::string &className);
    // "All (*.bmp;*.jpg)|*.bmp;*.jpg|Bitmaps (*.bmp)|*.bmp|..." for file dialogs.
    static std::string GraphicFilter();
    static std::vector<std::string> RegisteredExtensions();

private:
    void Changed();
    std::unique_ptr<TGraphic> graphic_;
};
