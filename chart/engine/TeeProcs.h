// The chart panel with its drawing pipeline, output to bitmaps, metafiles and
// printers, the framed text shapes, and the small shared services of the
// charts: palette, date-time steps, sorting, names, fields and point tests.
#pragma once

#include "chart/engine/TeCanvas.h"
#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/BevelCut.h"
#include "platform/widgets/Controls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Streams.h"

#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCustomTeePanel;
namespace TeeHtml {
struct TFetchWaiter;
}

namespace TeeProcs {
Q_NAMESPACE
enum TTeeUnits { muPercent, muPixels };
Q_ENUM_NS(TTeeUnits)
enum TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };
Q_ENUM_NS(TPanningMode)
enum TTeeBackImageMode { pbmStretch, pbmTile, pbmCenter, pbmCustom };
Q_ENUM_NS(TTeeBackImageMode)
enum TChartObjectShapeStyle { fosRectangle, fosRoundRectangle, fosEllipse };
Q_ENUM_NS(TChartObjectShapeStyle)
} // namespace TeeProcs
using TeeProcs::TChartObjectShapeStyle;
using TeeProcs::TPanningMode;
using TeeProcs::TTeeBackImageMode;
using TeeProcs::TTeeUnits;

// Mouse buttons of the listeners' events are the controls' own.
using TTeeMouseButton = TMouseButton;
constexpr TMouseButton tmbLeft = Controls::mbLeft, tmbRight = Controls::mbRight, tmbMiddle = Controls::mbMiddle;

// ---- events sent to the panel's listeners

struct TTeeEvent {
    virtual ~TTeeEvent() = default;
    TCustomTeePanel *Sender = nullptr;
};
struct TTeeMouseEvent : TTeeEvent {
    int Event = 0; // 0 press, 1 release, 2 move
    TMouseButton Button = Controls::mbLeft;
    TShiftState Shift;
    int X = 0, Y = 0;
};
struct TTeeView3DEvent : TTeeEvent {};

class ITeeEventListener {
public:
    virtual ~ITeeEventListener() = default;
    virtual void TeeEvent(TTeeEvent &Event) = 0;
};
using TTeeEventListeners = std::vector<ITeeEventListener *>;

// The picture behind a panel or inside a shape.
class TBackImage : public TTeePicture {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Inside READ Inside WRITE SetInside)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(TeeProcs::TTeeBackImageMode Mode READ Mode WRITE SetMode)
public:
    explicit TBackImage(TNotifyEvent onChange = {});
    bool Inside() const { return inside_; }
    void SetInside(bool v);
    int Left() const { return left_; }
    void SetLeft(int v);
    int Top() const { return top_; }
    void SetTop(int v);
    TTeeBackImageMode Mode() const { return mode_; }
    void SetMode(TTeeBackImageMode v);
    void Assign(TPersistent *Source) override;
    // Also where only its placement was set: the user may choose how a picture will be
    // drawn before choosing the picture.
    bool IsStored() const override;

private:
    bool inside_ = false;
    int left_ = 0, top_ = 0;
    TTeeBackImageMode mode_ = TeeProcs::pbmStretch;
};

// ============================================================ panel

// A panel that never shows a caption: the base of the chart panels and navigators.
class TCustomPanelNoCaption : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomPanelNoCaption(TComponent *AOwner);
};

class TCustomTeePanel : public TCustomPanelNoCaption {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(TeeProcs::TTeeUnits MarginUnits READ MarginUnits WRITE SetMarginUnits)
    Q_PROPERTY(bool PrintProportional READ PrintProportional WRITE SetPrintProportional)
    Q_PROPERTY(int PrintResolution READ PrintResolution WRITE SetPrintResolution)
    Q_PROPERTY(bool View3D READ View3D WRITE SetView3D)
    Q_PROPERTY(TView3DOptions *View3DOptions READ View3DOptions WRITE SetView3DOptions)
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(TChartHiddenPen *Border READ Border WRITE SetBorder)
    Q_PROPERTY(int BorderRound READ BorderRound WRITE SetBorderRound)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(ExtCtrls::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(ExtCtrls::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
public:
    explicit TCustomTeePanel(TComponent *AOwner);
    ~TCustomTeePanel() override;

    // ---- state
    bool ApplyZOrder = true;
    bool AutoRepaint = true;
    bool CancelMouse = false;
    TRect ChartBounds;
    int ChartWidth = 0, ChartHeight = 0, ChartXCenter = 0, ChartYCenter = 0;
    int Width3D = 0, Height3D = 0;
    bool Printing = false;
    TRect PrintMargins{15, 15, 15, 15};
    TRect ChartRect;
    bool CustomChartRect = false;
    TRect CustomRect;
    TTeeEventListeners Listeners;
    std::function<void(TCustomTeePanel *, TCanvas *, const TRect &)> OnBeforePrint;
    TCursor OriginalCursor = crDefault;

    TCanvas3D &Canvas() const { return *canvas_; }
    TView3DOptions *View3DOptions() const { return view3DOptions_.get(); }
    void SetView3DOptions(TView3DOptions *v) { view3DOptions_->Assign(v); }
    TTeeShadow *Shadow() const { return shadow_.get(); }
    void SetShadow(TTeeShadow *v) { shadow_->Assign(v); }
    TChartHiddenPen *Border() const { return border_.get(); }
    void SetBorder(TChartHiddenPen *v) { border_->Assign(v); }

    // ---- the panel properties of the control (Color, Width and Height are the control's)
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut v);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v) { SetIntegerProperty(bevelWidth_, v); }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v) { SetIntegerProperty(borderWidth_, v); }

    int GetMarginValue(int index) const;
    void SetMarginValue(int index, int value);
    int MarginLeft() const { return margins_[0]; }
    int MarginTop() const { return margins_[1]; }
    int MarginRight() const { return margins_[2]; }
    int MarginBottom() const { return margins_[3]; }
    void SetMarginLeft(int v) { SetMarginValue(0, v); }
    void SetMarginTop(int v) { SetMarginValue(1, v); }
    void SetMarginRight(int v) { SetMarginValue(2, v); }
    void SetMarginBottom(int v) { SetMarginValue(3, v); }
    TeeProcs::TTeeUnits MarginUnits() const { return marginUnits_; }
    void SetMarginUnits(TeeProcs::TTeeUnits v);
    bool PrintProportional() const { return printProportional_; }
    void SetPrintProportional(bool v) { printProportional_ = v; }
    int PrintResolution() const { return printResolution_; }
    void SetPrintResolution(int v);
    bool View3D() const { return view3D_; }
    void SetView3D(bool v);
    int BorderRound() const { return borderRound_; }
    void SetBorderRound(int v);
    bool Monochrome() const { return canvas_->GetMonochrome(); }
    void SetMonochrome(bool v);
    bool BufferedDisplay() const { return canvas_->GetBufferedDisplay(); }
    void SetBufferedDisplay(bool v);

    // ---- setters that repaint on a change
    void SetBooleanProperty(bool &field, bool value);
    void SetIntegerProperty(int &field, int value);
    void SetDoubleProperty(double &field, double value);
    void SetStringProperty(std::string &field, const std::string &value);
    void SetBooleanAndRepaint(bool &field, bool value) { SetBooleanProperty(field, value); }
    void SetIntegerAndRepaint(int &field, int value) { SetIntegerProperty(field, value); }

    // ---- drawing
    virtual TColor BackgroundColor() { return Color(); }
    virtual void DrawContents(const TRect &) {}
    virtual void PartChanged(TObject *) { Invalidate(); }
    virtual void DrawToCanvas(TCanvas *canvas, const TRect &r);
    virtual TRect PanelRect() const;
    virtual void PaintBorder(TRect &r);
    void PaintClient();
    // Nothing while AutoRepaint is off; otherwise the buffer is marked stale and the
    // control repaints.
    virtual void Invalidate();
    void Repaint() { Invalidate(); }
    // The canvas of the control itself, target of on-screen drawing.
    TCanvas *ControlCanvas() { return &TControl::Canvas(); }
    void CalcChartRect();
    void FixChartRect();
    // ChartWidth, ChartHeight and the centre from the current ChartRect.
    void UpdateChartSize();
    bool CanClip() const;
    // Whether effects made with clipping, such as gradients, may be drawn now.
    bool CanUseGradients() const { return CanClip(); }
    void SelectContrastBrush(TColor color, TChartBrush &brush, TColor backColor);
    void FillPanelRect(const TRect &r, TColor color, int corner);
    void ApplyRoundRegion();
    // The mouse position in client coordinates.
    TPoint CursorClientPos() const;

    void InstallCanvas(TCanvas3D *newCanvas);
    int RemoveListener(ITeeEventListener *listener);
    void BroadcastTeeEvent(TTeeEvent &event);

    // ---- mouse plumbing: the control's mouse handlers, then the listeners
    void MousePressed(TMouseButton button, TShiftState shift, int x, int y) { MouseDown(button, shift, x, y); }
    void MouseReleased(TMouseButton button, TShiftState shift, int x, int y) { MouseUp(button, shift, x, y); }
    void MouseMoved(TShiftState shift, int x, int y) { MouseMove(shift, x, y); }
    void MouseLeft() { CMMouseLeave(); }
    // False when a handler asked for the click to end silently.
    bool DoubleClicked();
    void CMMouseLeave() override;
    void CMColorChanged() override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

    // ---- output
    TBitmap *RenderRectToBitmap(TColor backColor, const TRect &r, TPixelFormat format = Graphics::pf24bit);
    TBitmap *RenderToBitmap() { return RenderRectToBitmap(Color(), PanelRect()); }
    void DrawUnbuffered(TCanvas *canvas, const TRect &r);
    void DrawMetafiling(TCanvas *canvas, const TRect &r);
    void SaveBitmapFileRect(const std::string &fileName, const TRect &r);
    void SaveBitmapFile(const std::string &fileName) { SaveBitmapFileRect(fileName, PanelRect()); }
    void CopyBitmapToClipboardRect(const TRect &r);
    void CopyBitmapToClipboard() { CopyBitmapToClipboardRect(PanelRect()); }
    TMetafile *ExportMetafile(bool enhanced, const TRect &r);
    void ScaleForPrintResolution(TRect &r, int &sw, int &sh) const;
    void PrintInCanvas(TCanvas *canvas, const TRect &r);
    void PrintInRect(const TRect &r);
    TRect PrintMarginsToPageRect();
    TRect ProportionalPrintMargins() const;

    void Assign(TPersistent *Source) override;
    void DefineProperties(TFiler *Filer) override;
    // The legacy "BorderStyle" of older forms: the border shows exactly for "bsSingle".
    void ReadBorderStyle(const std::string &ident);

protected:
    void Paint() override;
    void Resize() override;
    void Loaded() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    // Called when the mouse leaves, after the panel has restored its cursor.
    virtual void HandleMouseLeave() {}

    std::unique_ptr<TCanvas3D> canvas_;
    bool destroying_ = false;

private:
    // Hands an error raised while painting to the application's handler, after the paint
    // and once: the same message again (every repaint of the same chart) stays quiet.
    void ReportPaintError(std::exception_ptr Error);
    std::string reportedPaintError_;
    std::unique_ptr<TOneShotTimer> paintErrorReport_;
    // Repaints the panel once a web picture its paint asked for has come.
    std::unique_ptr<TeeHtml::TFetchWaiter> fetchWaiter_;
    std::unique_ptr<TView3DOptions> view3DOptions_;
    std::unique_ptr<TTeeShadow> shadow_;
    std::unique_ptr<TChartHiddenPen> border_;
    int margins_[4] = {3, 4, 3, 4};
    TeeProcs::TTeeUnits marginUnits_ = TeeProcs::muPercent;
    bool printProportional_ = true;
    int printResolution_ = 0;
    bool view3D_ = true;
    int borderRound_ = 0;
    bool rounding_ = false;
    TBevelCut bevelInner_ = ExtCtrls::bvNone, bevelOuter_ = ExtCtrls::bvRaised;
    int bevelWidth_ = 1, borderWidth_ = 0;
};

class TCustomTeePanelExtended : public TCustomTeePanel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeProcs::TPanningMode AllowPanning READ AllowPanning WRITE SetAllowPanning)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TBackImage *BackImage READ BackImage WRITE SetBackImage)
    Q_PROPERTY(bool BackImageInside READ BackImageInside WRITE SetBackImageInside)
    Q_PROPERTY(TeeProcs::TTeeBackImageMode BackImageMode READ BackImageMode WRITE SetBackImageMode)
    Q_PROPERTY(bool BackImageTransp READ BackImageTransp WRITE SetBackImageTransp)
public:
    explicit TCustomTeePanelExtended(TComponent *AOwner);
    ~TCustomTeePanelExtended() override;

    TPanningMode AllowPanning() const { return allowPanning_; }
    void SetAllowPanning(TPanningMode v) { allowPanning_ = v; }
    TTeeGradient *Gradient();
    void SetGradient(TTeeGradient *v);
    TTeeGradient *GradientIfAny() const { return gradient_.get(); }
    TBackImage *BackImage();
    void SetBackImage(TBackImage *v);
    TBackImage *BackImageIfAny() const { return backImage_.get(); }
    bool HasBackImage() const { return backImage_ && backImage_->HasGraphic(); }
    // The back image's settings as the panel publishes them (older streams name them so).
    // Inside and Transp read False without a graphic; Transp is ignored without one.
    bool BackImageInside() const { return HasBackImage() && backImage_->Inside(); }
    void SetBackImageInside(bool v) { BackImage()->SetInside(v); }
    TTeeBackImageMode BackImageMode() const { return backImage_ ? backImage_->Mode() : TeeProcs::pbmStretch; }
    void SetBackImageMode(TTeeBackImageMode v) { BackImage()->SetMode(v); }
    bool BackImageTransp() const;
    void SetBackImageTransp(bool v);
    bool Zoomed = false;
    TNotifyEvent OnAfterDraw, OnScroll, OnUndoZoom, OnZoom;

    virtual void PaintBackground(const TRect &r);
    virtual void PaintPanel(const TRect &r);
    virtual void RestoreZoom();
    void DrawBackImage(const TRect &r, int depth);

    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    TPanningMode allowPanning_ = TeeProcs::pmBoth;
    std::unique_ptr<TTeeGradient> gradient_;
    std::unique_ptr<TBackImage> backImage_;
};

// ============================================================ shapes

class TTeeCustomShapeBrushPen : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeCustomShapeBrushPen(TCustomTeePanel *parent = nullptr);
    ~TTeeCustomShapeBrushPen() override;

    TChartBrush *Brush() const { return brush_.get(); }
    void SetBrush(TChartBrush *v) { brush_->Assign(v); }
    TChartPen *Pen() const { return pen_.get(); }
    void SetPen(TChartPen *v) { pen_->Assign(v); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    void Hide() { SetVisible(false); }
    TCustomTeePanel *ParentChart() const { return parent_; }
    virtual void SetParentPanel(TCustomTeePanel *p) { parent_ = p; }
    void Repaint();
    void Assign(TPersistent *Source) override;

protected:
    void CanvasChanged(TObject *) { Repaint(); }
    std::unique_ptr<TChartBrush> brush_;
    TCustomTeePanel *parent_ = nullptr;
    std::unique_ptr<TChartPen> pen_;
    bool visible_ = true;
};

class TTeeCustomShape : public TTeeCustomShapeBrushPen {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeCustomShape(TCustomTeePanel *parent = nullptr);
    ~TTeeCustomShape() override;

    TBevelCut Bevel() const { return bevel_; }
    void SetBevel(TBevelCut v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v);
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TTeeFont *Font() const { return font_.get(); }
    void SetFont(TTeeFont *v) { font_->Assign(v); }
    int RoundSize() const { return roundSize_; }
    void SetRoundSize(int v);
    TTeeShadow *Shadow();
    void SetShadow(TTeeShadow *v);
    TTeeShadow *ShadowIfAny() const { return shadow_.get(); }
    TChartObjectShapeStyle ShapeStyle() const { return shapeStyle_; }
    void SetShapeStyle(TChartObjectShapeStyle v);
    TTextFormat TextFormat() const { return textFormat_; }
    void SetTextFormat(TTextFormat v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    // For a shape that its owner makes transparent from the start (a kind's marks, a
    // calendar's cells): the stream then leaves out that value and keeps the other.
    void SetTransparentByDefault()
    {
        defaultTransparent_ = true;
        transparent_ = true;
    }
    TTeeGradient *Gradient();
    void SetGradient(TTeeGradient *v);
    TTeeGradient *GradientIfAny() const { return gradient_.get(); }
    TBackImage *Picture();
    void SetPicture(TBackImage *v);
    TBackImage *PictureIfAny() const { return picture_.get(); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v);

    TRect ShapeBounds;
    // Stored charts can place a shape anywhere in the int range, so edges and sizes are
    // worked out wide and held within it.
    int BoundsWidth() const { return Saturated(0LL + ShapeBounds.Right - ShapeBounds.Left + 1); }
    int BoundsHeight() const { return Saturated(0LL + ShapeBounds.Bottom - ShapeBounds.Top + 1); }
    void SetBoundsWidth(int w) { ShapeBounds.Right = Saturated(0LL + ShapeBounds.Left + w - 1); }
    void SetBoundsHeight(int h) { ShapeBounds.Bottom = Saturated(0LL + ShapeBounds.Top + h - 1); }

    void DrawSelf() { PaintRotated(ShapeBounds, 0, 0); }
    void PaintRotated(const TRect &r, double angle, int z);
    // WithShadow false leaves the shadow out (where later painting covers all of it).
    void PaintRotatedOnPanel(TCustomTeePanel &panel, const TRect &r, int z, double angle, bool WithShadow = true);

    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;
    // Legacy properties of older forms.
    void ReadShadowColor(TColor c) { Shadow()->SetColor(c); }
    void ReadShadowSize(int size) { Shadow()->SetBothSizes(size); }
    // Reads what older forms wrote: "ShadowColor" and "ShadowSize" into Shadow.
    void DefineProperties(TFiler *Filer) override;

protected:
    virtual std::unique_ptr<TTeeGradient> GradientClass();
    virtual void InitShadow(TTeeShadow &shadow) { shadow.SetDefaults(clBlack, 3); }
    void DrawOutline(TCanvas3D &canvas, const TRect &r, double angle, int z);

    TBevelCut bevel_ = ExtCtrls::bvNone;
    int bevelWidth_ = 2;
    TColor color_ = clWhite;
    std::unique_ptr<TTeeFont> font_;
    int roundSize_ = 16;
    std::unique_ptr<TTeeShadow> shadow_;
    TChartObjectShapeStyle shapeStyle_ = TeeProcs::fosRectangle;
    TTextFormat textFormat_ = TeCanvas::ttfNormal;
    bool transparent_ = false;
    bool defaultTransparent_ = false;
    std::unique_ptr<TTeeGradient> gradient_;
    std::unique_ptr<TBackImage> picture_;
    int transparency_ = 0;

    static int Saturated(long long v)
    {
        return v < std::numeric_limits<int>::min()   ? std::numeric_limits<int>::min()
               : v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                     : static_cast<int>(v);
    }
};

#define VELMORA_SHAPE_PROPERTIES \
    Q_PROPERTY(ExtCtrls::TBevelCut Bevel READ Bevel WRITE SetBevel) \
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth) \
    Q_PROPERTY(TChartBrush *Brush READ Brush WRITE SetBrush) \
    Q_PROPERTY(TColor Color READ Color WRITE SetColor) \
    Q_PROPERTY(TTeeFont *Font READ Font WRITE SetFont) \
    Q_PROPERTY(TChartPen *Frame READ Pen WRITE SetPen) \
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient) \
    Q_PROPERTY(TBackImage *Picture READ Picture WRITE SetPicture) \
    Q_PROPERTY(int RoundSize READ RoundSize WRITE SetRoundSize) \
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow) \
    Q_PROPERTY(TeeProcs::TChartObjectShapeStyle ShapeStyle READ ShapeStyle WRITE SetShapeStyle) \
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent) \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

class TTeeShape : public TTeeCustomShape {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SHAPE_PROPERTIES
public:
    explicit TTeeShape(TCustomTeePanel *parent = nullptr);
};

// ============================================================ shared services

namespace TeeProcs {

// Palette of colours for series without a chart palette.
extern std::vector<TColor> TeeCurrentPalette;
extern const std::vector<TColor> TeeDefaultPalette;
TColor PaletteColor(int index);
void SetPalette(const TColor *colors, int lastIndex);
void SetDefaultPalette();

inline bool TeeClipWhenPrinting = true, TeeClipWhenMetafiling = true;
inline bool TeeEraseBackground = false, TeePrintPanelBackground = false;
inline std::string TeeFieldSeparator = ";";
inline char TeeLineSeparator = '\r';
// Values of the properties older forms wrote: a 32-bit integer (EReadError naming What
// when the stored number does not fit), and a colour written as an identifier
// ("clYellow") or as its number.
int ReadInt32(TReader &Reader, const char *What);
TColor ReadColor(TReader &Reader);
constexpr int TeeCursorHand = 2020;
// Loads the hand cursor under TeeCursorHand (once; every chart panel asks for it), so
// the rotate tool and the print preview show a hand instead of the arrow.
void LoadHandCursor();


// Printer of the charts: page size in pixels, pixel aspect and a canvas; empty when none.
struct TPrinterAccess {
    std::function<bool(int &pageWidth, int &pageHeight, double &pixelAspect)> PageInfo;
    std::function<TCanvas *()> Canvas;
    // The print job: begin with a title, next sheet, end, abort, and whether a job runs.
    std::function<void(const std::string &title)> BeginDoc;
    std::function<void()> NewPage, EndDoc, Abort;
    std::function<bool()> Printing;
};
inline TPrinterAccess Printer;
// The size of the screen the program shows on, used for the page without a printer
// (1024 x 768 on a machine without a screen).
int ScreenWidth();
int ScreenHeight();

// The charts' printer over the platform's printer. With a file name it prints into
// a PDF file, which needs neither a printer nor a display. Install makes it the
// printer that PrintInRect and the print margins use.
class TChartPrinter {
public:
    explicit TChartPrinter(const std::string &pdfFile = {});
    ~TChartPrinter();
    TChartPrinter(const TChartPrinter &) = delete;
    TChartPrinter &operator=(const TChartPrinter &) = delete;
    void BeginDoc(const std::string &title);
    void NewPage();
    void EndDoc();
    // Ends the job without completing it.
    void Abort();
    bool Printing() const;
    int PageWidth() const;
    int PageHeight() const;
    double PixelAspect() const;
    // The canvas of the page being printed; nullptr outside BeginDoc..EndDoc.
    TCanvas *Canvas();
    void Install();
    void Uninstall();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

void DrawBevel(TTeeCanvas &canvas, TBevelCut kind, TRect &r, int cornerSize, int width);
std::array<TPoint, 4> RotatedRectCorners(const TRect &r, double angle);
void DrawBackImage(TBackImage &image, TCustomTeePanel &panel, const TRect &r, int depth);

std::string IntToText(int value);
int DaysInMonthOfYear(int year, int month);
extern const double TeeDateTimeSteps[27];
int FindDateTimeStep(double increment);
double NextDateTimeStep(double increment);
double DateTimeStepStart(int step, double value);
void StepDateTime(bool exact, bool forward, double &value, int step, double increment);
// Sorts places first to last by exchanging them, comparing two places (negative when the
// first goes before the other).
template <class Compare, class Swap> void QuickSortIndexedBy(int first, int last, Compare &&compare, Swap &&swap)
{
    while (first < last) {
        int i = first, j = last, p = (first + last) / 2;
        while (i < j) {
            while (compare(i, p) < 0)
                ++i;
            while (compare(p, j) < 0)
                --j;
            if (i < j) {
                swap(i, j);
                if (i == p)
                    p = j;
                else if (j == p)
                    p = i;
            }
            if (i <= j) {
                ++i;
                --j;
            }
        }
        if (first < j)
            QuickSortIndexedBy(first, j, compare, swap);
        first = i;
    }
}
void QuickSortIndexed(int first, int last, const std::function<int(int, int)> &compare,
                      const std::function<void(int, int)> &swap);
// Where QuickSortIndexed, comparing the texts as it exchanges them, leaves them: place I
// ends holding the text that stood at place result[I]. Texts that are equal end in the
// order that sort gives them.
std::vector<int> QuickSortedPlaces(const std::vector<std::string_view> &texts, bool descending);
// The rank of each text in sorted order: equal texts share the rank of the first of them.
std::vector<int> TextRanks(const std::vector<std::string_view> &Texts);
// The same for texts given by their ranks among the distinct texts (equal texts, equal
// ranks; a lower rank for a text that sorts first), taken over as the sort's own.
std::vector<int> QuickSortedPlaces(std::vector<int> &&Ranks, bool descending);
std::string UniqueComponentName(TComponent *owner, const std::string &base);

// Bitmap resources by name (galleries register their icons here): a loader fills
// the bitmap and tells whether it could.
using TBitmapResourceLoader = std::function<bool(TBitmap &)>;
void RegisterBitmapResource(const std::string &name, TBitmapResourceLoader loader);
void UnregisterBitmapResource(const std::string &name);
// Loads the resource of the first name, else of the second; a loader that fails is
// passed over. False when neither loads.
bool LoadBitmapResource(TBitmap &bitmap, const std::string &firstName, const std::string &secondName);
// The gallery bitmap of an object's class: named after the class, or its parent class.
bool LoadSeriesBitmap(const TObject *series, TBitmap &bitmap);
int FieldCount(const std::string &text, const std::string &separator);
std::string ExtractField(const std::string &text, int index, const std::string &separator);
std::string ReplaceChar(const std::string &text, char c, char newChar);
int AddToListOnce(TTeeEventListeners &list, ITeeEventListener *item);
std::string Spaces(int n);
std::string XMLEncodingName();
// Rewrites a chart kept in the text form of a component stream as XML, in place.
void ChartTextToXML(TMemoryStream &Stream, bool WithHeader);
// The text as XML character data or attribute value: & < > " and control characters
// become references (the controls XML cannot hold become U+FFFD).
std::string XMLEscaped(std::string_view Text);

// Numbers written with "," thousands and "." decimals, to and from the user's separators
// (nothing changes when the two separators are the same).
std::string NumberTextToLocal(const std::string &text, const SysUtils::TFormatSettings &fs = {});
std::string NumberTextToNeutral(const std::string &text, const SysUtils::TFormatSettings &fs = {});

// Translation of the editor's windows and texts, when a translator is installed.
inline std::function<void(TControl *control, const std::vector<TControl *> &skip)> TranslateControlHook;
inline std::function<void(std::string &text)> TranslateTextHook;
void TranslateControl(TControl *control, const std::vector<TControl *> &skip = {});
inline void TranslateForm(TControl *form) { TranslateControl(form); }
void TranslateText(std::string &text);
void EnableControls(bool enabled, const std::vector<TControl *> &controls);

// Choices the chart editor remembers for the user.
bool ReadEditorBool(const std::string &name, bool defaultValue);
int ReadEditorInteger(const std::string &name, int defaultValue);
void WriteEditorBool(const std::string &name, bool value);
void WriteEditorInteger(const std::string &name, int value);
// Where the editor keeps them, below the user's SOFTWARE branch.
inline const std::string EditorKey = "Software\\Velmora\\Chart\\Editor";

// Opens a document or address with the desktop's program (through the dialog service).
void ShellOpen(const std::string &document);
// Width over height of the canvas's device; 0 for a device of no height.
double DeviceAspectRatio(TCanvas &canvas);
// A 13 x 13 check box (Check) or radio button at (left, top), ticked when Checked.
void DrawCheckBox(int left, int top, TTeeCanvas &canvas, bool Check, bool Checked);

bool PointNearSegment(int px, int py, int x0, int y0, int x1, int y1, int tolerance);
inline bool PointNearLine(TPoint p, TPoint a, TPoint b, int tolerance)
{
    return PointNearSegment(p.X, p.Y, a.X, a.Y, b.X, b.Y, tolerance);
}
inline bool PointOnSegment(int px, int py, int x0, int y0, int x1, int y1)
{
    return PointNearSegment(px, py, x0, y0, x1, y1, 0);
}
inline bool PointOnSegmentPoints(TPoint p, TPoint a, TPoint b) { return PointNearLine(p, a, b, 0); }
bool PolygonContainsPoint(const TPoint *points, int lastIndex, TPoint p);
bool TriangleContainsPoint(TPoint p0, TPoint p1, TPoint p2, TPoint p);
bool VertTriangleContainsPoint(int x0, int y0, int x1, int y1, TPoint p);
bool HorizTriangleContainsPoint(int x0, int y0, int x1, int y1, TPoint p);
bool EllipseRectContainsPoint(int left, int top, int right, int bottom, TPoint p);
bool SegmentsCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double &x, double &y);

// A stack of texts.
class TStringsStack {
public:
    int PushString(const std::string &s);
    std::string PopString();
    int Count() const { return int(items_.size()); }

private:
    std::vector<std::string> items_;
};

} // namespace TeeProcs

// Base of the data exporters: the whole exported text comes from AsString.
class TTeeExportData : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    virtual std::string AsString() { return {}; }
    virtual void CopyToClipboard();
    virtual void SaveToStream(std::ostream &out);
    virtual void SaveToFile(const std::string &fileName);
};
