// The drawing interface of the charts: the attribute objects (pens, brushes,
// gradients, shadows, fonts, 3D view settings), the abstract canvas with its 3D
// projection, its implementation over the platform's device-context canvas,
// and the geometry and colour helpers every charting part uses.
#pragma once

#include "chart/engine/TeeFilters.h"
#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/TypInfo.h"
#include "platform/widgets/StdCtrls.h"

#include <array>
#include <cmath>
#include <optional>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

class TTeeCanvas;
class TCanvas3D;
class TTeeCanvas3D;
class TTeeBlend;

// Enumerations that stored forms write by name.
namespace TeCanvas {
Q_NAMESPACE
enum TPenEndStyle { esRound, esSquare, esFlat };
Q_ENUM_NS(TPenEndStyle)
enum TGradientDirection {
    gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft, gdFromCenter, gdFromTopLeft, gdFromBottomLeft,
    gdRadial, gdDiagonalUp, gdDiagonalDown
};
Q_ENUM_NS(TGradientDirection)
enum TCanvas3DPlane { cpX, cpY, cpZ };
Q_ENUM_NS(TCanvas3DPlane)
enum TTextFormat { ttfNormal, ttfHtml };
Q_ENUM_NS(TTextFormat)
} // namespace TeCanvas

using TeCanvas::TCanvas3DPlane;
using TeCanvas::TGradientDirection;
using TeCanvas::TPenEndStyle;
using TeCanvas::TTextFormat;

using TTeeTransparency = int; // 0..100 percent

struct TIntPoint3D {
    int X = 0, Y = 0, Z = 0;
    friend constexpr bool operator==(const TIntPoint3D &, const TIntPoint3D &) = default;
};
struct TFloatPoint3D {
    double X = 0, Y = 0, Z = 0;
};
using TQuadPoints = std::array<TPoint, 4>;
using TTriangle3DPoints = std::array<TIntPoint3D, 3>;
using TTriangle3DColors = std::array<TColor, 3>;

// Background modes of the canvas.
constexpr int cbmTransparent = 1, cbmOpaque = 2;

// ============================================================ attributes

class TChartPen : public TPen {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool SmallDots READ SmallDots WRITE SetSmallDots)
    Q_PROPERTY(int SmallSpace READ SmallSpace WRITE SetSmallSpace)
    Q_PROPERTY(TeCanvas::TPenEndStyle EndStyle READ EndStyle WRITE SetEndStyle)
public:
    explicit TChartPen(TNotifyEvent onChange = {});
    using TPen::Assign;

    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool SmallDots() const { return smallDots_; }
    void SetSmallDots(bool v);
    int SmallSpace() const { return smallSpace_; }
    void SetSmallSpace(int v);
    TPenEndStyle EndStyle() const { return endStyle_; }
    void SetEndStyle(TPenEndStyle v);
    void Hide() { SetVisible(false); }
    void Show() { SetVisible(true); }

    // The recorded defaults of visibility and end style decide what is stored.
    void SetDefaultVisible(bool v);
    void SetDefaultEndStyle(TPenEndStyle v);

    void Assign(TPersistent *Source) override;

protected:
    bool visible_ = true;
    bool smallDots_ = false;
    int smallSpace_ = 0;
    TPenEndStyle endStyle_ = TeCanvas::esRound;
};

class TChartHiddenPen : public TChartPen {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartHiddenPen(TNotifyEvent onChange = {});
};

class TDottedGrayPen : public TChartPen {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDottedGrayPen(TNotifyEvent onChange = {});
};

class TDarkGrayPen : public TChartPen {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDarkGrayPen(TNotifyEvent onChange = {});
};

class TWhitePen : public TChartPen {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TWhitePen(TNotifyEvent onChange = {});
    std::optional<bool> PropStored(std::string_view name) const override;
};

class TChartBrush : public TBrush {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(TTeePicture *Image READ Image WRITE SetImage)
public:
    explicit TChartBrush(TNotifyEvent onChange = {});
    using TBrush::Assign;
    ~TChartBrush() override;

    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor v);
    // Created on first read.
    TTeePicture *Image();
    void SetImage(TTeePicture *v);
    bool HasImage() const { return image_ && image_->HasGraphic(); }

    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    TColor backColor_ = clNone;
    std::unique_ptr<TTeePicture> image_;
};

class TView3DOptions : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Elevation READ Elevation WRITE SetElevation)
    Q_PROPERTY(int FontZoom READ FontZoom WRITE SetFontZoom)
    Q_PROPERTY(int HorizOffset READ HorizOffset WRITE SetHorizOffset)
    Q_PROPERTY(int OrthoAngle READ OrthoAngle WRITE SetOrthoAngle)
    Q_PROPERTY(bool Orthogonal READ Orthogonal WRITE SetOrthogonal)
    Q_PROPERTY(int Perspective READ Perspective WRITE SetPerspective)
    Q_PROPERTY(int Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(int Tilt READ Tilt WRITE SetTilt)
    Q_PROPERTY(int VertOffset READ VertOffset WRITE SetVertOffset)
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
    Q_PROPERTY(bool ZoomText READ ZoomText WRITE SetZoomText)
public:
    // onRepaint invalidates the owner panel.
    explicit TView3DOptions(std::function<void()> onRepaint = {});

    int Elevation() const;
    void SetElevation(int v) { SetElevationValue(v); }
    void SetElevationValue(double v);
    double ElevationValue() const { return elevation_; }
    int Rotation() const;
    void SetRotation(int v) { SetRotationValue(v); }
    void SetRotationValue(double v);
    double RotationValue() const { return rotation_; }
    int Tilt() const { return tilt_; }
    void SetTilt(int v);
    int Zoom() const;
    void SetZoom(int v) { SetZoomValue(v); }
    void SetZoomValue(double v);
    double ZoomValue() const { return zoom_; }
    bool ZoomText() const { return zoomText_; }
    void SetZoomText(bool v);
    int FontZoom() const { return fontZoom_; }
    void SetFontZoom(int v);
    int Perspective() const { return perspective_; }
    void SetPerspective(int v);
    int HorizOffset() const { return horizOffset_; }
    void SetHorizOffset(int v);
    int VertOffset() const { return vertOffset_; }
    void SetVertOffset(int v);
    int OrthoAngle() const { return orthoAngle_; }
    void SetOrthoAngle(int v);
    bool Orthogonal() const { return orthogonal_; }
    void SetOrthogonal(bool v);
    double OrthoSlope() const;

    void Assign(TPersistent *Source) override;

    std::function<void()> OnRepaint;
    // Whether the panel the options belong to is being read from a stored chart.
    std::function<bool()> Reading;
    std::function<void(bool horizontal)> OnScrolled;
    std::function<void(int newZoom)> OnChangedZoom;

private:
    void Repaint();
    double elevation_ = 345, rotation_ = 345, zoom_ = 100;
    int tilt_ = 0, fontZoom_ = 100, perspective_ = 15, horizOffset_ = 0, vertOffset_ = 0, orthoAngle_ = 45;
    bool zoomText_ = true, orthogonal_ = true;
};

class TTeeShadow : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Clip READ Clip WRITE SetClip)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int HorizSize READ HorizSize WRITE SetHorizSize)
    Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
    Q_PROPERTY(int SmoothBlur READ SmoothBlur WRITE SetSmoothBlur)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(int VertSize READ VertSize WRITE SetVertSize)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    explicit TTeeShadow(TNotifyEvent onChange = {});
    ~TTeeShadow() override;

    TColor Color() const { return color_; }
    void SetColor(TColor v);
    int HorizSize() const { return horizSize_; }
    void SetHorizSize(int v);
    int VertSize() const { return vertSize_; }
    void SetVertSize(int v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool v);
    int SmoothBlur() const { return smoothBlur_; }
    void SetSmoothBlur(int v);
    TTeeTransparency Transparency() const { return transparency_; }
    void SetTransparency(TTeeTransparency v);
    bool Clip() const { return clip_; }
    void SetClip(bool v);

    void SetDefaults(TColor color, int size);
    void SetBothSizes(int size);
    int LargestSize() const;
    bool SmoothWholeShape = false;

    // Painting (shadows of shapes, polygons and ellipses).
    bool PrepareDraw(TCanvas3D &canvas, const TRect &r, int z = 0);
    void FinishDraw(TCanvas3D &canvas);
    static bool CanBlur(TCanvas3D &canvas);
    void DrawShape(TCanvas3D &canvas, const TRect &r, double angle, int cornerSize, int z);
    void DrawRectShadow(TCanvas3D &canvas, const TRect &r) { DrawShape(canvas, r, 0, 0, 0); }
    // The rectangle outside which DrawShape paints nothing of the shadow of an unturned
    // shape on a flat canvas (empty when it paints nothing at all): without a blur the
    // shadow is the shape moved, and a crowd of shapes hides most of it. Nothing where the
    // shadow is blurred or seen through, and spreads as the blur does.
    std::optional<TRect> FlatShapeReach(TCanvas3D &canvas, const TRect &r, int cornerSize) const;
    // Rectangles DrawShape surely paints in the shadow's own opaque colours over whatever
    // lies beneath, for an unturned shape on a flat canvas with a solid pen copied onto it:
    // a shadow drawn after another in the same place paints it over. None where the shadow
    // blurs, is seen through or is not drawn by lines.
    std::vector<TRect> FlatShapeCover(TCanvas3D &canvas, const TRect &r, int cornerSize) const;
    void DrawPolygonShadow(TCanvas3D &canvas, const TPoint *points, int lastIndex);
    // A ring (a hole of the percent of the radii) casts a ring, whose hole shows what lies
    // behind it.
    void DrawEllipseShadow(TCanvas3D &canvas, const TRect &r, int z = 0, int holePercent = 0);

    void Assign(TPersistent *Source) override;
    TNotifyEvent OnChange;

private:
    enum class MaskShape { Rect, RoundRect, Ellipse, Polygon };
    void Changed();
    void DrawPlain(TCanvas3D &canvas, const TRect &r, double angle, int cornerSize, int z);
    void DrawFading(TCanvas3D &canvas, const TRect &r, int z);
    void DrawBlurred(TCanvas3D &canvas, const TRect &r, MaskShape shape, int cornerSize,
                     const std::vector<TPoint> &polygon, int holePercent = 0);
    TColor color_ = 0xC0C0C0;
    int horizSize_ = 0, vertSize_ = 0;
    bool visible_ = true, smooth_ = true, clip_ = false;
    int smoothBlur_ = 0;
    TTeeTransparency transparency_ = 0;
    TTeeBlend *blend_ = nullptr;
};

class TCustomTeeGradient;
class TSubGradient;

class TCustomTeeGradient : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomTeeGradient(TNotifyEvent onChange = {});
    ~TCustomTeeGradient() override;

    TGradientDirection Direction() const { return direction_; }
    void SetDirection(TGradientDirection v);
    TColor StartColor() const { return startColor_; }
    void SetStartColor(TColor v);
    TColor EndColor() const { return endColor_; }
    void SetEndColor(TColor v);
    TColor MidColor() const { return hasMiddle_ ? midColor_ : clNone; }
    void SetMidColor(TColor v);
    bool HasMiddleColor() const { return hasMiddle_; }
    void UseMiddleColor();
    int Balance() const { return balance_; }
    void SetBalance(int v);
    int Angle() const { return angle_; }
    void SetAngle(int v);
    int RadialX() const { return radialX_; }
    void SetRadialX(int v);
    int RadialY() const { return radialY_; }
    void SetRadialY(int v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // Created on first read.
    TSubGradient *SubGradient();
    void SetSubGradient(TSubGradient *v);
    bool HasSubGradient() const { return sub_ != nullptr; }

    // Painting.
    void Draw(TTeeCanvas &canvas, const TRect &r, int cornerSize = 0);
    void DrawRadial(TTeeCanvas &canvas, const TRect &r);
    void DrawSub(TTeeCanvas &canvas, const TRect &r, int cornerSize);
    void DrawAngled(TTeeCanvas &canvas, const TRect &r);
    void DrawPolygon(TCanvas3D &canvas, const TPointArray &points, bool atDepth = false, int z = 0);
    void DrawQuad(TTeeCanvas &canvas, const TQuadPoints &p);
    void DrawQuadAtZ(TCanvas3D &canvas, const TQuadPoints &p, int z);

    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;
    TNotifyEvent OnChange;

protected:
    void Changed();
    TGradientDirection direction_ = TeCanvas::gdTopBottom;
    TColor startColor_ = clWhite, endColor_ = clYellow, midColor_ = clNone;
    bool hasMiddle_ = false;
    int balance_ = 50, angle_ = 0, radialX_ = 0, radialY_ = 0;
    bool visible_ = false;
    std::unique_ptr<TSubGradient> sub_;
};

// The colours a drawing gives a gradient for one figure (a bar's own colour, a slice's,
// a step's): set without asking for a repaint and put back when the guard goes, so that
// what the user set, and the chart saves, stays as it was whatever the drawing does.
class TGradientColorsForDrawing {
public:
    explicit TGradientColorsForDrawing(TCustomTeeGradient &Gradient)
        : gradient_(Gradient), start_(Gradient.StartColor()), end_(Gradient.EndColor()),
          onChange_(std::move(Gradient.OnChange))
    {
        gradient_.OnChange = nullptr;
    }
    TGradientColorsForDrawing(const TGradientColorsForDrawing &) = delete;
    TGradientColorsForDrawing &operator=(const TGradientColorsForDrawing &) = delete;
    ~TGradientColorsForDrawing()
    {
        gradient_.SetStartColor(start_);
        gradient_.SetEndColor(end_);
        gradient_.OnChange = std::move(onChange_);
    }
    void SetStartColor(TColor v) const { gradient_.SetStartColor(v); }
    void SetEndColor(TColor v) const { gradient_.SetEndColor(v); }

private:
    TCustomTeeGradient &gradient_;
    TColor start_, end_;
    TNotifyEvent onChange_;
};

#define VELMORA_GRADIENT_PROPERTIES \
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle) \
    Q_PROPERTY(int Balance READ Balance WRITE SetBalance) \
    Q_PROPERTY(TeCanvas::TGradientDirection Direction READ Direction WRITE SetDirection) \
    Q_PROPERTY(TColor EndColor READ EndColor WRITE SetEndColor) \
    Q_PROPERTY(TColor MidColor READ MidColor WRITE SetMidColor) \
    Q_PROPERTY(int RadialX READ RadialX WRITE SetRadialX) \
    Q_PROPERTY(int RadialY READ RadialY WRITE SetRadialY) \
    Q_PROPERTY(TColor StartColor READ StartColor WRITE SetStartColor) \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

class TTeeGradient : public TCustomTeeGradient {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_GRADIENT_PROPERTIES
    Q_PROPERTY(TSubGradient *SubGradient READ SubGradient WRITE SetSubGradient)
public:
    explicit TTeeGradient(TNotifyEvent onChange = {});
};

class TSubGradient : public TCustomTeeGradient {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_GRADIENT_PROPERTIES
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TSubGradient(TNotifyEvent onChange = {});
    TTeeTransparency Transparency() const { return transparency_; }
    void SetTransparency(TTeeTransparency v);
    void Assign(TPersistent *Source) override;

private:
    TTeeTransparency transparency_ = 50;
};

class TTeeFontGradient : public TTeeGradient {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Outline READ Outline WRITE SetOutline)
public:
    explicit TTeeFontGradient(TNotifyEvent onChange = {});
    bool Outline() const { return outline_; }
    void SetOutline(bool v);
    void Assign(TPersistent *Source) override;

private:
    bool outline_ = false;
};

class TTeeFont : public TFont {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTeeFontGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(int InterCharSize READ InterCharSize WRITE SetInterCharSize)
    Q_PROPERTY(TChartHiddenPen *OutLine READ OutLine WRITE SetOutLine)
    Q_PROPERTY(TTeePicture *Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow)
public:
    explicit TTeeFont(TNotifyEvent onChange = {});
    using TFont::Assign;
    ~TTeeFont() override;

    int InterCharSize() const { return interCharSize_; }
    void SetInterCharSize(int v);
    TChartHiddenPen *OutLine();
    void SetOutLine(TChartHiddenPen *v);
    TTeeShadow *Shadow();
    void SetShadow(TTeeShadow *v);
    TTeeFontGradient *Gradient();
    void SetGradient(TTeeFontGradient *v);
    TTeePicture *Picture();
    void SetPicture(TTeePicture *v);
    // The sub-objects without creating them.
    TChartHiddenPen *OutLineIfAny() const { return outline_.get(); }
    TTeeShadow *ShadowIfAny() const { return shadow_.get(); }
    TTeeFontGradient *GradientIfAny() const { return gradient_.get(); }
    TTeePicture *PictureIfAny() const { return picture_.get(); }

    // The canvas this font was last selected into.
    TTeeCanvas *LastCanvas = nullptr;

    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    void SubChanged(TObject *);
    int interCharSize_ = 0;
    std::unique_ptr<TChartHiddenPen> outline_;
    std::unique_ptr<TTeeShadow> shadow_;
    std::unique_ptr<TTeeFontGradient> gradient_;
    std::unique_ptr<TTeePicture> picture_;
};

class TFloatXYZ : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double X READ X WRITE SetX)
    Q_PROPERTY(double Y READ Y WRITE SetY)
    Q_PROPERTY(double Z READ Z WRITE SetZ)
public:
    explicit TFloatXYZ(TNotifyEvent onChange = {}) : OnChange(std::move(onChange)) {}
    double X() const { return x_; }
    double Y() const { return y_; }
    double Z() const { return z_; }
    void SetX(double v) { Set(x_, v); }
    void SetY(double v) { Set(y_, v); }
    void SetZ(double v) { Set(z_, v); }
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view) const override { return true; }
    TNotifyEvent OnChange;

private:
    void Set(double &f, double v);
    double x_ = 0, y_ = 0, z_ = 0;
};

// ============================================================ canvas

// What a rectangle showed before a transparent drawing, mixed back by EndBlend.
class TTeeBlend {
public:
    TTeeBlend(TTeeCanvas &canvas, const TRect &r);
    ~TTeeBlend();
    void SetRectangle(const TRect &r);
    void DoBlend(int transparency);
    bool Valid() const { return valid_; }
    const TRect &Rectangle() const { return rect_; }
    TBitmap *Captured() { return bitmap_.get(); }

private:
    TTeeCanvas &canvas_;
    TRect rect_;
    std::unique_ptr<TBitmap> bitmap_;
    bool valid_ = false;
};

class TTeeCanvas {
public:
    TTeeCanvas();
    virtual ~TTeeCanvas();
    TTeeCanvas(const TTeeCanvas &) = delete;
    TTeeCanvas &operator=(const TTeeCanvas &) = delete;

    // ---- state
    TCanvas *TargetCanvas() const { return target_; }
    TPen &Pen() { return target_->Pen(); }
    TBrush &Brush() { return target_->Brush(); }
    TFont &Font() { return target_->Font(); }
    bool MakingMetafile = false;
    int BlendTransparency = 0;
    TRect DrawBounds;
    TTeeFont *CurrentTeeFont = nullptr;
    double FontZoomPercent = 100;

    // ---- abstract state access
    virtual TColor GetBackgroundColor() = 0;
    virtual int GetBackgroundMode() = 0;
    virtual TCanvas *GetHandle() = 0;
    virtual bool GetMonochrome() = 0;
    virtual TColor GetPixel(int x, int y) = 0;
    virtual bool DrawsInTrue3D() = 0;
    virtual bool IsVectorOnly() = 0;
    virtual unsigned GetTextAlign() = 0;
    virtual bool GetBufferedDisplay() = 0;
    virtual void SetBackgroundColor(TColor c) = 0;
    virtual void SetBackgroundMode(int mode) = 0;
    virtual void SetMonochrome(bool v) = 0;
    virtual void SetPixel(int x, int y, TColor c) = 0;
    virtual void SetTextAlign(unsigned flags) = 0;
    virtual void SetBufferedDisplay(bool v) = 0;

    // ---- drawing
    virtual void AssignPenColor(const TPen &pen, TColor color);
    virtual TTeeBlend *BeginBlend(const TRect &r, int transparency);
    virtual void EndBlend(TTeeBlend *blend);
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void ArcByAngles(int left, int top, int right, int bottom, double startAngle, double endAngle);
    virtual void RingSector(int cx, int cy, int rx, int ry, double startAngle, double endAngle,
                            double holePercent) = 0;
    virtual void Draw(int x, int y, TGraphic *graphic) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void FillRect(const TRect &r) = 0;
    virtual void BevelFrame(TRect &r, TColor topColor, TColor bottomColor, int width);
    virtual void LineTo(int x, int y) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Rectangle(int x0, int y0, int x1, int y1) = 0;
    virtual void RoundRect(int x1, int y1, int x2, int y2, int cw, int ch) = 0;
    virtual void StretchDraw(const TRect &r, TGraphic *graphic) = 0;
    virtual void TextOut(int x, int y, const std::string &text) = 0;
    // The rectangle outside which TextOut paints no pixel of the text, as its surface tells
    // it (see TCanvas::TextOutReach); nothing where that is not known.
    virtual std::optional<TRect> TextOutReach(int x, int y, const std::string &text);
    virtual int TextWidth(const std::string &text);
    virtual int TextHeight(const std::string &text);
    // The same for 16-bit text.
    int TextWidthW(const std::u16string &text);
    int TextHeightW(const std::u16string &text);
    virtual void ClipRectangle(const TRect &r) = 0;
    virtual void ClipRoundRectangle(const TRect &r, int cornerSize);
    virtual void ClipEllipse(const TRect &r, bool invert = false);
    virtual void ClipPolygon(const TPoint *points, int lastIndex, int numPoints, bool exclude = false);
    virtual void HorizontalLine(int x0, int x1, int y);
    virtual void VerticalLine(int x, int y0, int y1);
    virtual void EraseBackground(const TRect &r) = 0;
    virtual void GradientFill(const TRect &r, TColor startColor, TColor endColor, TGradientDirection direction,
                              int balance = 50, int radialX = 0, int radialY = 0) = 0;
    virtual void Invalidate() = 0;
    virtual void Line(int x0, int y0, int x1, int y1);
    virtual void Polyline(const TPoint *points, int lastIndex) = 0;
    virtual void Polygon(const TPoint *points, int lastIndex) = 0;
    virtual void GradientPolygon(const TPoint *points, int lastIndex, TCustomTeeGradient &gradient);
    virtual void RotatedTextOut(int x, int y, const std::string &text, double angle) = 0;
    virtual void RemoveClip() = 0;

    // ---- non-virtual helpers
    void AttachCanvas(TCanvas *canvas);
    void ResetState();
    int LineHeight() { return TextHeight("W"); }
    void AssignPen(const TPen &pen) { AssignPenColor(pen, pen.Color()); }
    void AssignBrush(TChartBrush &brush) { SelectBrushColors(brush, brush.BackColor(), brush.Color()); }
    void AssignBrush(TChartBrush &brush, TColor color) { AssignBrushColor(brush, color); }
    void AssignBrushColor(TChartBrush &brush, TColor color) { SelectBrushColors(brush, color, brush.Color()); }
    void SelectBrushColors(TChartBrush &brush, TColor fill, TColor background);
    void SetDarkerFill(TColor color, int amount);
    void AssignFont(TTeeFont &font);
    void DrawRect(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void DrawEllipseRect(const TRect &r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void DrawRoundRect(const TRect &r, int cw, int ch) { RoundRect(r.Left, r.Top, r.Right, r.Bottom, cw, ch); }
    void MoveToPoint(TPoint p) { MoveTo(p.X, p.Y); }
    void LineToPoint(TPoint p) { LineTo(p.X, p.Y); }
    void LineBetween(TPoint p0, TPoint p1) { Line(p0.X, p0.Y, p1.X, p1.Y); }
    void Polyline(const TPointArray &p) { Polyline(p.data(), int(p.size()) - 1); }
    void Polygon(const TPointArray &p) { Polygon(p.data(), int(p.size()) - 1); }
    void TextOutHtml(int x, int y, const std::string &text, TTextFormat format);
    // Draws HTML-subset text; installed by the HTML text unit (plain text without it).
    static std::function<void(TTeeCanvas &, int, int, const std::string &)> DrawHtmlTextHook;

protected:
    TCanvas *target_;
    std::unique_ptr<TCanvas> detached_; // target while nothing is attached
};

class TCanvas3D : public TTeeCanvas {
public:
    TCanvas3D();
    ~TCanvas3D() override;

    TView3DOptions *ViewOptions = nullptr;
    int RotationDisableCount = 0;
    bool OrthogonalMode = false;
    int CenterX = 0, CenterY = 0, CenterZ = 0;
    TFloatPoint3D RotationPivot;

    virtual void BeginGroup(const std::string &) {}
    virtual void EndGroup() {}
    virtual TColor GetPixel3D(int x, int y, int z) = 0;
    virtual bool DrawsText3D() = 0;
    virtual void SetPixel3D(int x, int y, int z, TColor c) = 0;
    virtual void UnprojectPoint(int &x, int &y, int z) = 0;
    virtual TPoint ProjectPoint(int x, int y, int z) = 0;
    virtual TRect PrepareWindow(TCanvas *target, TView3DOptions *options, TColor backColor, bool is3D,
                                const TRect &userRect) = 0;
    virtual void AssignCanvasSettings(TCanvas3D &source);
    virtual void SetProjection(double maxDepth, const TFloatPoint3D &rotationCenter, const TRect &r) = 0;
    virtual void FlushBuffer(TCanvas *destination, TCanvas *attachAfter, const TRect &position) = 0;
    virtual bool RepaintFromBuffer() = 0;
    virtual void Arrow(bool filled, TPoint from, TPoint to, int headWidth, int headHeight, int z,
                       double bodyPercent) = 0;
    virtual void ClipCube(const TRect &r, int z0, int z1) = 0;
    virtual void Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
                      int topPercent) = 0;
    virtual void Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) = 0;
    virtual void Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                          bool darkSides) = 0;
    virtual void SuspendRotation() {}
    virtual void EllipseAtZ(int left, int top, int right, int bottom, int z) = 0;
    virtual void ResumeRotation() {}
    virtual void HorizontalLine3D(int x0, int x1, int y, int z);
    virtual void VerticalLine3D(int x, int y0, int y1, int z);
    virtual void DepthLine(int x, int y, int z0, int z1);
    virtual void DisableRotation();
    virtual void EnableRotation();
    virtual void LineAtZ(int x0, int y0, int x1, int y1, int z);
    virtual void MoveTo3D(int x, int y, int z);
    virtual void LineTo3D(int x, int y, int z);
    virtual void Pie3D(int cx, int cy, int rx, int ry, int z0, int z1, double startAngle, double endAngle,
                       bool darkSides, bool drawSides, int donutPercent, TCustomTeeGradient *gradient) = 0;
    virtual void PlaneDepth(TPoint p0, TPoint p1, int z0, int z1) = 0;
    virtual void QuadAtZ(TPoint p1, TPoint p2, TPoint p3, TPoint p4, int z) = 0;
    virtual void QuadTwoDepths(const TQuadPoints &p, int z0, int z1) = 0;
    virtual void Polygon3D(const TIntPoint3D *points, int lastIndex) = 0;
    virtual void PolygonAtZ(const TPoint *points, int lastIndex, int z);
    virtual void PolylineAtZ(const TPoint *points, int lastIndex, int z);
    virtual void Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                         bool darkSides) = 0;
    virtual void TruncatedPyramid(const TRect &r, int z0, int z1, int topHalfWidth, int topHalfDepth) = 0;
    virtual void RectangleAtZ(const TRect &r, int z) = 0;
    virtual void RectangleAtY(int left, int y, int right, int z0, int z1) = 0;
    virtual void RectangleAtX(int x, int top, int bottom, int z0, int z1) = 0;
    virtual void RotatedTextOut3D(int x, int y, int z, const std::string &text, double angle) = 0;
    virtual void Sphere(int x, int y, int z, double radius) = 0;
    virtual void DrawSurfaceGrid(const void *, int, int, int, int, int) = 0;
    virtual void TextOut3D(int x, int y, int z, const std::string &text) = 0;
    virtual void Triangle3D(const TTriangle3DPoints &p, const TTriangle3DColors &c) = 0;
    virtual void TriangleAtZ(TPoint p1, TPoint p2, TPoint p3, int z) = 0;

    TPoint ProjectPointAtZ(TPoint p, int z) { return ProjectPoint(p.X, p.Y, z); }
    TPoint ProjectPoint3D(const TIntPoint3D &p) { return ProjectPoint(p.X, p.Y, p.Z); }
    TPointArray ProjectPointsAtZ(const TPoint *points, int lastIndex, int z);
    TRect ProjectRect(const TRect &r, int z);
    TQuadPoints ProjectRectCorners(const TRect &r, int z);
    TRect ProjectedRectBounds(const TRect &r, int z);
    void CubeOfRect(const TRect &r, int z0, int z1, bool darkSides)
    {
        Cube(r.Left, r.Right, r.Top, r.Bottom, z0, z1, darkSides);
    }
    void EllipseRectAtZ(const TRect &r, int z) { EllipseAtZ(r.Left, r.Top, r.Right, r.Bottom, z); }
    void MoveToPoint3D(const TIntPoint3D &p) { MoveTo3D(p.X, p.Y, p.Z); }
    void LineToPoint3D(const TIntPoint3D &p) { LineTo3D(p.X, p.Y, p.Z); }
    void LineBetweenAtZ(TPoint p0, TPoint p1, int z) { LineAtZ(p0.X, p0.Y, p1.X, p1.Y, z); }
    void QuadAtZOf(const TQuadPoints &q, int z) { QuadAtZ(q[0], q[1], q[2], q[3], z); }
    void DrawRectAtZ(const TRect &r, int z) { RectangleAtZ(r, z); }
    void DrawArrow(bool filled, TPoint from, TPoint to, int headWidth, int headHeight, int z)
    {
        Arrow(filled, from, to, headWidth, headHeight, z, 50);
    }
    void DrawGraphicInPlane(const TRect &r, TGraphic *graphic, TCanvas3DPlane plane, int fixed);
};

class TTeeCanvas3D : public TCanvas3D {
public:
    TTeeCanvas3D();
    ~TTeeCanvas3D() override;

    // projection state
    bool Draw3D = false;
    bool SavedDraw3D = false;
    double ScaleFactor = 1;
    double PerspectiveFactor = 0;
    double OrthoStepX = 1, OrthoStepY = 1;
    int ScreenCenterX = 0, ScreenCenterY = 0;
    bool ZoomTextEnabled = true;
    TQuadPoints QuadCorners{};
    // buffering
    bool BufferDirty = true;
    bool KeepOffscreenBitmap = false;
    double GlyphAngle = 0;
    TBitmap *OffscreenBitmap() const { return bitmap_; }

    TColor GetBackgroundColor() override;
    int GetBackgroundMode() override;
    TCanvas *GetHandle() override { return target_; }
    bool GetMonochrome() override { return monochrome_; }
    TColor GetPixel(int x, int y) override;
    bool DrawsInTrue3D() override { return false; }
    bool IsVectorOnly() override { return false; }
    unsigned GetTextAlign() override;
    bool GetBufferedDisplay() override { return buffered_; }
    void SetBackgroundColor(TColor c) override;
    void SetBackgroundMode(int mode) override;
    void SetMonochrome(bool v) override;
    void SetPixel(int x, int y, TColor c) override;
    void SetTextAlign(unsigned flags) override;
    void SetBufferedDisplay(bool v) override;

    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void RingSector(int cx, int cy, int rx, int ry, double startAngle, double endAngle,
                    double holePercent) override;
    void Draw(int x, int y, TGraphic *graphic) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect &r) override;
    void LineTo(int x, int y) override;
    void MoveTo(int x, int y) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Rectangle(int x0, int y0, int x1, int y1) override;
    void RoundRect(int x1, int y1, int x2, int y2, int cw, int ch) override;
    void StretchDraw(const TRect &r, TGraphic *graphic) override;
    void TextOut(int x, int y, const std::string &text) override;
    std::optional<TRect> TextOutReach(int x, int y, const std::string &text) override;
    void ClipRectangle(const TRect &r) override;
    void ClipRoundRectangle(const TRect &r, int cornerSize) override;
    void ClipEllipse(const TRect &r, bool invert = false) override;
    void ClipPolygon(const TPoint *points, int lastIndex, int numPoints, bool exclude = false) override;
    void EraseBackground(const TRect &r) override { FillRect(r); }
    void GradientFill(const TRect &r, TColor startColor, TColor endColor, TGradientDirection direction,
                      int balance = 50, int radialX = 0, int radialY = 0) override;
    void Invalidate() override { BufferDirty = true; }
    void Polyline(const TPoint *points, int lastIndex) override;
    void Polygon(const TPoint *points, int lastIndex) override;
    void RotatedTextOut(int x, int y, const std::string &text, double angle) override;
    void RemoveClip() override;
    using TTeeCanvas::Polygon;
    using TTeeCanvas::Polyline;

    TColor GetPixel3D(int x, int y, int z) override;
    bool DrawsText3D() override { return false; }
    void SetPixel3D(int x, int y, int z, TColor c) override;
    void UnprojectPoint(int &x, int &y, int z) override;
    TPoint ProjectPoint(int x, int y, int z) override;
    TPoint ProjectPointF(double x, double y, int z);
    // The rectangle (right and bottom excluded) that holds the pixels ProjectPoint gives the
    // eight corners of a box, found without a call or a rounding per corner.
    TRect ProjectedBounds(int left, int top, int z0, int right, int bottom, int z1);
    TRect PrepareWindow(TCanvas *target, TView3DOptions *options, TColor backColor, bool is3D,
                        const TRect &userRect) override;
    void SetProjection(double maxDepth, const TFloatPoint3D &rotationCenter, const TRect &r) override;
    void FlushBuffer(TCanvas *destination, TCanvas *attachAfter, const TRect &position) override;
    bool RepaintFromBuffer() override;
    void Arrow(bool filled, TPoint from, TPoint to, int headWidth, int headHeight, int z,
               double bodyPercent) override;
    void ClipCube(const TRect &r, int z0, int z1) override;
    void Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
              int topPercent) override;
    void Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) override;
    void Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                  bool darkSides) override;
    void SuspendRotation() override;
    void ResumeRotation() override;
    void EllipseAtZ(int left, int top, int right, int bottom, int z) override;
    void Pie3D(int cx, int cy, int rx, int ry, int z0, int z1, double startAngle, double endAngle, bool darkSides,
               bool drawSides, int donutPercent, TCustomTeeGradient *gradient) override;
    void PlaneDepth(TPoint p0, TPoint p1, int z0, int z1) override;
    void QuadAtZ(TPoint p1, TPoint p2, TPoint p3, TPoint p4, int z) override;
    void QuadTwoDepths(const TQuadPoints &p, int z0, int z1) override;
    void Polygon3D(const TIntPoint3D *points, int lastIndex) override;
    void Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                 bool darkSides) override;
    void TruncatedPyramid(const TRect &r, int z0, int z1, int topHalfWidth, int topHalfDepth) override;
    void RectangleAtZ(const TRect &r, int z) override;
    void RectangleAtY(int left, int y, int right, int z0, int z1) override;
    void RectangleAtX(int x, int top, int bottom, int z0, int z1) override;
    void RotatedTextOut3D(int x, int y, int z, const std::string &text, double angle) override;
    void Sphere(int x, int y, int z, double radius) override;
    void DrawSurfaceGrid(const void *, int, int, int, int, int) override {}
    void TextOut3D(int x, int y, int z, const std::string &text) override;
    void Triangle3D(const TTriangle3DPoints &p, const TTriangle3DColors &c) override;
    void TriangleAtZ(TPoint p1, TPoint p2, TPoint p3, int z) override;

    virtual void DrawQuad();
    virtual void SetBitmap(TBitmap *bitmap);
    virtual void FreeBitmap();
    virtual void CopyBufferTo(int x, int y, TCanvas &canvas);

    // Depth of the clip stack (nested clips each restore their outer clip).
    int ClipDepth() const { return static_cast<int>(clips_.size()); }
    // The rotation's sines and cosines from the view options (perspective off until
    // UpdatePerspectiveFactor).
    void UpdateRotation();
    // Perspective on when the view asks for it, then its strength for the zoom and the
    // width of the rectangle projected (the wider, the weaker per pixel).
    void UpdatePerspectiveFactor(const TRect &r);

private:
    std::pair<double, double> projectedPlace(double X, double Y, int Z) const;
    bool FrontFace(const TQuadPoints &q) const;
    void ProjectQuad(const TIntPoint3D &a, const TIntPoint3D &b, const TIntPoint3D &c, const TIntPoint3D &d);
    void PushClip();
    void CombineClip(const TRegion &region, TRegionCombine mode);
    void PlainTextOut(int x, int y, const std::string &text);
    TRect TextBox(int x, int y, const std::string &text);
    // The bands of a gradient in their colours, in order, each as FillRect with a solid brush
    // of its colour fills it; the brush is left in the last band's colour.
    void FillBands(const std::vector<TCanvas::TSolidRect> &bands);

    bool monochrome_ = false;
    bool buffered_ = true;
    TBitmap *bitmap_ = nullptr;
    bool ownsBitmap_ = false;
    long double sE_ = 0, cE_ = 1, sR_ = 0, cR_ = 1, sT_ = 0, cT_ = 1;
    bool tilted_ = false;
    double A_ = 1, B_ = 1, C_ = 0, D_ = 0, E_ = 0, F_ = 0;
    bool perspective_ = false;
    struct SavedClip {
        bool had;
        TRegion region;
    };
    std::vector<SavedClip> clips_;
};

// ============================================================ helpers

namespace TeCanvas {

// Process-wide settings.
inline int CylinderSides = 16;
inline int ConeDefaultTopPercent = 0;
inline int DarkColorSides = 128;
inline int DarkColorTopBottom = 64;
inline int DarkerColorPie = 32;
// Whether the constant-alpha blend of the platform is used by BlendBitmap.
inline bool AlphaBlendAvailable = true;
// Turns styled pens of width 1 into width 0.
inline bool StyledPensWidthZero = false;
// The library's default font.
std::string DefaultFontName();
int DefaultFontSize();
// Turns a gradient bitmap by its angle; installed by the image filters.
inline std::function<void(TBitmap &, int angle)> GradientRotationHook;

inline TPoint MakePoint(int x, int y) { return TPoint(x, y); }
inline TRect MakeRect(int l, int t, int r, int b) { return TRect(l, t, r, b); }
TRect NormalizeRect(const TRect &r);
void RectSize(const TRect &r, int &width, int &height);
void RectCenter(const TRect &r, int &x, int &y);
bool XYInRect(int x, int y, const TRect &r);
inline bool PointInRect(const TRect &r, TPoint p) { return XYInRect(p.X, p.Y, r); }
TRect PointsBoundingRect(const TPoint *points, int lastIndex);
TRect PointsCoverRect(const TPoint *points, int numPoints);
TRect TriangleCoverRect(TPoint p0, TPoint p1, TPoint p2);
bool FacesAway(TPoint p0, TPoint p1, TPoint p2);
inline bool PolygonFacesAway(const TPoint *p) { return FacesAway(p[0], p[1], p[2]); }
bool PointInPolygon(TPoint p, const TPoint *poly, int lastIndex);
bool PointsInPolygon(const TPoint *points, int lastIndex, const TPoint *poly, int polyLastIndex);
bool ConvexHull(TPointArray &points);
TPoint PointBeforeEnd(TPoint start, TPoint end, int distance);
inline double Hypotenuse(double a, double b) { return std::sqrt(a * a + b * b); }
template <typename T>
void Exchange(T &a, T &b)
{
    T t = a;
    a = b;
    b = t;
}
inline void ExchangeIntegers(int &a, int &b) { Exchange(a, b); }
inline void ExchangeDoubles(double &a, double &b) { Exchange(a, b); }
void SetBitmapSize(TBitmap &bitmap, int width, int height);
TColor DarkenColor(TColor color, int amount);
TColor LightenColor(TColor color, int amount);
void ColorToPixelBytes(TColor color, std::uint8_t &blue, std::uint8_t &green, std::uint8_t &red);
// A pen that draws single dots: spacing <= 0 every other pixel, else dots spacing + 1 apart.
void CreateDottedPen(TPen &pen, TColor color, int spacing);
void DrawRectAtZ(TCanvas3D &canvas, int left, int top, int right, int bottom, int z);
// Mixes the source into the destination at a position keeping percent % of the destination.
void BlendBitmap(TBitmap &source, TBitmap &destination, TPoint position, int percent);
void ResampleBitmap(TBitmap &source, TBitmap &destination);
// Blurs the pixels strictly inside the rectangle (clamped to the bitmap) by a 3 x 3
// average whose centre weighs Amount, Steps times over.
void BlurBitmap(TBitmap &bitmap, const TRect &rect, int steps, int amount = 1);
void ResampleBitmapQuality(TBitmap &source, TBitmap &destination, bool fast);
// Rounds halves to the even neighbour, as every rounding of the charts does.
int Round(double v);

// Whether the canvas paints straight onto pixels in device units with the plain chart canvas:
// there a one-pixel line of a solid pen copied onto the pixels and a fill of the same pixels
// in the same colour come out alike, and shapes take the fills, which cost far less than lines
// (a chart of many marks painted each mark's frame and shadow as lines). A recording, a
// metafile, a page or a canvas of its own kind gets what it always got.
bool PaintsPlainPixels(TCanvas3D &canvas);
// Whether every pixel of the rectangle (logical units, right and bottom excluded) lies on the
// page and in the clip: a line drawn there is walked whole, from its first pixel.
bool ShowsWhole(TCanvas3D &canvas, const TRect &r);
// Off: shapes and shadows are painted as lines as they always were, for comparing the two.
inline bool FillsForLines = true;
// A rectangle as Rectangle paints it with the canvas's pen and brush, by fills where those come
// out alike (a solid copying pen a pixel wide, a solid or clear brush, the whole box shown);
// else by Rectangle itself.
void PlainRectangle(TCanvas3D &canvas, const TRect &r);

} // namespace TeCanvas

namespace TeCanvas {
// Every pen style draws at any width and pens have end styles on this platform.
inline bool IsWindowsNT = true;
// The colour dialog (through the application's dialog service) preset with the colour:
// the chosen colour, or the given one when the user cancels.
TColor EditColor(TComponent *AOwner, TColor AColor);
// The colour dialog's custom colours, kept for the whole run between EditColor calls.
std::vector<TColor> &CustomColorList();
// EditColor, true when the colour changed (AColor then holds it).
bool EditColorChanged(TComponent *AOwner, TColor &AColor);
} // namespace TeCanvas

// ============================================================ small editor controls

// A push button of the editor pages, optionally linked to a published property of any
// object, that draws a symbol at its right end.
class TTeeButton : public TButton {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeButton(TComponent *AOwner);

    // Links the button to Instance's published property PropName (none for an empty
    // name or a name the object does not publish) and repaints.
    void LinkProperty(TObject *Instance, const std::string &PropName);
    TObject *Instance() const { return instance_; }
    // The linked property, empty when none.
    const std::optional<TypInfo::TPropInfo> &Info() const { return info_; }
    // The 13-pixel-wide area at the right over the middle half of the height.
    TRect SymbolRect() const;
    // Draws what the button edits into SymbolRect; nothing here.
    virtual void DrawSymbol(TTeeCanvas &) {}

protected:
    bool PaintsOver() const override { return true; }
    // Text and enabled changes repaint the whole button, symbol included (the base does).
    void PaintOver(TCanvas &Canvas) override;

    TObject *instance_ = nullptr;
    std::optional<TypInfo::TPropInfo> info_;
};

// A TTeeButton that shows a colour swatch and edits the colour with the colour dialog.
class TButtonColor : public TTeeButton {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TButtonColor(TComponent *AOwner);

    // Asked first for the colour shown, when assigned.
    std::function<TColor()> OnGetColor;
    // OnGetColor's colour, else the linked property's (as RGB), else the kept colour.
    TColor CurrentColor() const;
    // Writes the linked property, or keeps the colour when none is linked.
    void SetCurrentColor(TColor Value);
    // Opens the colour dialog; a new colour is stored and OnClick follows.
    void Click() override;

protected:
    void DrawSymbol(TTeeCanvas &Canvas) override;

private:
    TColor color_ = clNone;
};

// A drop-down list drawn flat until the mouse is over it or it has the focus.
class TComboFlat : public TComboBox {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)
public:
    explicit TComboFlat(TComponent *AOwner);

    // The width of the dropped list; the combo's width unless set otherwise.
    int DropDownWidth() const;
    void SetDropDownWidth(int Value);
    bool MouseInside() const { return mouseInside_; }

    void AddItem(const std::string &Text, TObject *AObject = nullptr);
    // The selected item's text, empty when none is selected.
    std::string SelectedText() const;
    // The object of the selected item, nullptr when none.
    TObject *SelectedObject() const;
    // DropDownWidth is written only when it differs from Width.
    std::optional<bool> PropStored(std::string_view name) const override;

    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void CMEnter() override;
    void CMExit() override;

protected:
    bool PaintsOver() const override { return true; }
    void PaintOver(TCanvas &Canvas) override;

private:
    void SetMouseInside(bool Value);
    bool mouseInside_ = false;
};

namespace TeCanvas {
// Makes the editor controls known to form descriptions.
void RegisterEditorControls();
} // namespace TeCanvas
