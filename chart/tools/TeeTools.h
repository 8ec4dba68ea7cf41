// The standard chart tools: text boxes, cursors, tips, mark dragging, rotation, axis
// scrolling and free-hand figures. Each one takes part in its chart only through the
// tool hooks: the drawing stages, the mouse notifications and the tool list.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/widgets/Controls.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// TTimer and THintWindow are held in std::unique_ptr further down, so the destructors of the
// classes that own them have to be defined where these types are complete.
class TTimer;
class TCustomForm;
class THintWindow;

namespace TeeTools {
// Q_NAMESPACE gives the namespace a Qt meta-object; without it the Q_ENUM_NS lines have nowhere to
// record the enums. The enumerators are unscoped and share the namespace, so their prefixes keep
// them apart.
Q_NAMESPACE
enum TAnnotationPosition { ppLeftTop, ppLeftBottom, ppRightTop, ppRightBottom, ppCenter };
Q_ENUM_NS(TAnnotationPosition)
enum TCursorToolStyle { cssHorizontal, cssVertical, cssBoth, cssScope, cssScopeOnly };
// The cursor draws one line, both lines, both lines with a scope, or the scope alone. The style
// also limits snapping: cssHorizontal leaves XValue as it is and cssVertical leaves YValue.
Q_ENUM_NS(TCursorToolStyle)
enum TScopeCursorStyle { scsRectangle, scsCircle, scsDiamond, scsEmpty, scsCamera };
// Every style but scsCamera draws four arms round the centre, and scsEmpty adds nothing to them.
// scsCamera draws an outer frame with a small cross inside it.
Q_ENUM_NS(TScopeCursorStyle)
enum TSnapStyle { ssDefault, ssHorizontal, ssVertical };
// ssDefault measures distance the way the cursor's own style asks. ssHorizontal compares Y
// distances only and ssVertical X distances only, as suits a line of that direction.
Q_ENUM_NS(TSnapStyle)
enum TMarkToolMouseAction { mtmMove, mtmClick };
Q_ENUM_NS(TMarkToolMouseAction)
enum TNearestToolStyle { hsNone, hsCircle, hsRectangle, hsDiamond, hsSeries };
Q_ENUM_NS(TNearestToolStyle)
enum TRotateToolStyles { rsAll, rsRotation, rsElevation };
Q_ENUM_NS(TRotateToolStyles)
enum TAxisArrowToolPosition { aaStart, aaEnd, aaBoth };
Q_ENUM_NS(TAxisArrowToolPosition)
enum TDrawLineStyle { dlLine, dlHorizParallel, dlVertParallel, dlRectangle, dlEllipse };
Q_ENUM_NS(TDrawLineStyle)
enum TColorLineStyle { clCustom, clMaximum, clCenter, clMinimum };
Q_ENUM_NS(TColorLineStyle)
enum TSeriesAnimationLoop { salNo, salOneWay, salCircular };
Q_ENUM_NS(TSeriesAnimationLoop)

// Registers the standard tools with the tool registry (for the gallery and for
// streaming), once; the program calls it at start-up.
void Register();

// The pause before a tip shows and the time it stays, in milliseconds; shared by
// every marks tip tool of the process.
inline int HintPause = 500;
// The inline keyword makes one variable of this across all source files that include the header; a
// plain static would give each file a delay of its own.
inline int HintHidePause = 2500;

// Sizes and places that come from stored charts, kept where pixel sums cannot overflow.
inline int SafePixels(int v) { return v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : v; }
// A tool's size or place as it is set: beyond TeeLimits::MaxToolPixels either way it is
// refused, naming the setting, so a stored chart keeps what it says or says what it lost.
inline int ToolPixels(const char *Setting, int v)
{
    // SafePixels quietly clamps a value at the moment it is used, while this check works at the
    // moment a value is set. The range reaches equally far below 0 because places may be negative.
    return TeeLimits::InRange(Setting, v, -TeeLimits::MaxToolPixels, TeeLimits::MaxToolPixels);
}
} // namespace TeeTools

// ================================================================ text shape

class TTeeShapePosition : public TChartPositionedShape {
    // Q_GADGET gives a class that is not a QObject a static meta-object, through which the
    // properties listed here can be read and written by name. A setting left out of the list
    // cannot be reached that way.
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SHAPE_PROPERTIES
    Q_PROPERTY(bool CustomPosition READ CustomPosition WRITE SetCustomPosition)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TTeeShapePosition(TCustomTeePanel *Parent = nullptr);
    // An optional that holds false is itself true in a condition, so a caller has to tell no
    // answer, yes and no apart instead of testing the result directly.
    std::optional<bool> PropStored(std::string_view name) const override;
};

// A text box. Place and look come from the base; the text, its margins and its alignment are kept
// here. Measuring leaves the line count in Lines, while DrawText is told by its caller how many
// lines to draw.
class TTextShape : public TTeeShapePosition {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool ClipText READ ClipText WRITE SetClipText)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(TMargins *Margins READ Margins WRITE SetMargins)
    Q_PROPERTY(std::string Text READ Text WRITE SetText)
    Q_PROPERTY(Controls::TAlignment TextAlignment READ TextAlignment WRITE SetTextAlignment)
public:
    explicit TTextShape(TCustomTeePanel *Parent = nullptr);
    ~TTextShape() override;

    bool AutoSize() const { return autoSize_; }
    // Set takes the field by reference, so AutoSize and ClipText share one way of changing.
    void SetAutoSize(bool v) { Set(autoSize_, v); }
    bool ClipText() const { return clipText_; }
    void SetClipText(bool v) { Set(clipText_, v); }
    int Cursor() const { return cursor_; }
    // The cursor is stored as it is, without going through Set as the two switches above do.
    void SetCursor(int v) { cursor_ = v; }
    TMargins *Margins() const { return margins_.get(); }
    // The margins object stays the shape's own: Assign copies the settings into it, so a pointer
    // got from Margins() still stands afterwards and the shape takes no ownership of the object
    // passed in.
    void SetMargins(TMargins *v) { margins_->Assign(v); }
    const std::string &Text() const { return text_; }
    void SetText(const std::string &v);
    TAlignment TextAlignment() const { return alignment_; }
    void SetTextAlignment(TAlignment v);
    int Lines = 0; // of the last measurement

    // The box (when visible) and its first LineCount lines, in chart pixels relative to
    // the chart's drawing bounds.
    void DrawText(TCustomTeePanel &Chart, TRect Bounds, int LineCount, int XOffset);
    void CalcAutoSize(TCustomTeePanel *Chart);
    void CopyFrom(TTextShape &Source);
    // CopyFrom asks for a text shape at compile time. Assign takes any persistent object, so what
    // the source really is can be found out only at run time.
    void Assign(TPersistent *Source) override;

private:
    void Set(bool &field, bool v);
    bool autoSize_ = true, clipText_ = true;
    int cursor_ = 0;
    std::unique_ptr<TMargins> margins_;
    std::string text_;
    TAlignment alignment_ = Controls::taLeftJustify;
};

// Adds three coordinates to the base callout. Their setters all go through one Set, so a rule
// placed there holds for X, Y and Z alike.
class TAnnotationCallout : public TCallout {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int XPosition READ XPosition WRITE SetXPosition)
    Q_PROPERTY(int YPosition READ YPosition WRITE SetYPosition)
    Q_PROPERTY(int ZPosition READ ZPosition WRITE SetZPosition)
public:
    explicit TAnnotationCallout(TCustomTeePanel *Chart = nullptr);
    int XPosition() const { return x_; }
    void SetXPosition(int v) { Set(x_, v); }
    int YPosition() const { return y_; }
    void SetYPosition(int v) { Set(y_, v); }
    int ZPosition() const { return z_; }
    void SetZPosition(int v) { Set(z_, v); }
    // The chart is recorded twice, here and as the base's parent panel, and both have to change
    // together; calling SetParentPanel alone would leave chart_ on the old chart.
    void SetChart(TCustomTeePanel *Chart)
    {
        chart_ = Chart;
        SetParentPanel(Chart);
    }
    void CopyFrom(TAnnotationCallout *Source);
    void Assign(TPersistent *Source) override;

private:
    void Set(int &field, int v);
    // Not owned by the callout, and null when no chart has been given.
    TCustomTeePanel *chart_ = nullptr;
    int x_ = 0, y_ = 0, z_ = 0;
};

// ================================================================ annotation

class TAnnotationTool;
using TAnnotationClick = std::function<void(TAnnotationTool *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// Puts a text box on the chart. Text, text size, cursor and alignment live in shape_, and the
// methods here pass straight through to it, so there is one copy of each. The tool itself adds the
// callout, the placing rule and its units.
class TAnnotationTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TAnnotationCallout *Callout READ Callout WRITE SetCallout)
    Q_PROPERTY(bool ClipText READ ClipText WRITE SetClipText)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(TeeTools::TAnnotationPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(TeeProcs::TTeeUnits PositionUnits READ PositionUnits WRITE SetPositionUnits)
    Q_PROPERTY(TTextShape *Shape READ Shape WRITE SetShape)
    Q_PROPERTY(std::string Text READ Text WRITE SetText)
    Q_PROPERTY(Controls::TAlignment TextAlignment READ TextAlignment WRITE SetTextAlignment)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    explicit TAnnotationTool(TComponent *AOwner);
    ~TAnnotationTool() override;

    bool AutoSize() const { return shape_->AutoSize(); }
    void SetAutoSize(bool v) { shape_->SetAutoSize(v); }
    TAnnotationCallout *Callout() const { return callout_.get(); }
    void SetCallout(TAnnotationCallout *v) { callout_->Assign(v); }
    bool ClipText() const { return shape_->ClipText(); }
    void SetClipText(bool v) { shape_->SetClipText(v); }
    int Cursor() const { return shape_->Cursor(); }
    void SetCursor(int v) { shape_->SetCursor(v); }
    TeeTools::TAnnotationPosition Position() const { return position_; }
    void SetPosition(TeeTools::TAnnotationPosition v);
    TeeProcs::TTeeUnits PositionUnits() const { return units_; }
    void SetPositionUnits(TeeProcs::TTeeUnits v);
    TTextShape *Shape() const { return shape_.get(); }
    // The settings are copied into the shape the tool already owns. Replacing the object instead
    // would break every pointer got from Shape() before.
    void SetShape(TTextShape *v) { shape_->Assign(v); }
    // The getter is virtual and the setter is not: a derived tool can make up the text it shows
    // while the stored text stays as it was set. Code that wants the shown text has to ask here
    // and not the shape.
    virtual std::string Text() const { return shape_->Text(); }
    void SetText(const std::string &v) { shape_->SetText(v); }
    TAlignment TextAlignment() const { return shape_->TextAlignment(); }
    void SetTextAlignment(TAlignment v) { shape_->SetTextAlignment(v); }
    // The tool stores no size of its own; height and width are read off the shape's bounds at each
    // call.
    int Height() const { return shape_->BoundsHeight(); }
    void SetHeight(int v);
    int Width() const { return shape_->BoundsWidth(); }
    void SetWidth(int v);
    int Left() const { return shape_->Left(); }
    // Only the shape's coordinate is set here; position_ and units_ are left as they are by this
    // call.
    void SetLeft(int v) { shape_->SetLeft(v); }
    int Top() const { return shape_->Top(); }
    void SetTop(int v) { shape_->SetTop(v); }

    TNotifyEvent OnAfterDraw, OnBeforeDraw;
    TAnnotationClick OnClick, OnDblClick;

    // The base asks for no offset; a derived tool that wants one overrides this.
    virtual int TextOffset() const { return 0; }
    virtual void DrawAnnotation();
    // Line count and bounds (relative to the chart's drawing bounds) of the box, and the
    // text's top-left corner.
    virtual TRect GetTextBounds(int &NumLines, int &X, int &Y);
    TRect Bounds();
    // The box in chart pixels, where the text shape draws it.
    TRect DrawnBounds();
    bool ContainsPoint(int X, int Y);

    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TAnnotationToolEdit"; }
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    // Names and descriptions are looked up by number at each call and returned by value, so the
    // tool holds no copy that could go stale. The number has to match the entry in the text table.
    std::string DisplayName() const override { return TeeProTexts::Text(71); }
    std::string DescriptionText() const override { return TeeProTexts::Text(171); }
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    // Protected, so that derived tools can work on the shape, the callout and the placing
    // directly. The unique_ptr still makes the tool their only owner, so pointers handed out must
    // not be deleted.
    std::unique_ptr<TTextShape> shape_;
    std::unique_ptr<TAnnotationCallout> callout_;
    TeeTools::TAnnotationPosition position_ = TeeTools::ppLeftTop;
    TeeProcs::TTeeUnits units_ = TeeProcs::muPixels;
};

// An annotation box that the user can move and resize with the mouse. Moving and resizing have
// separate switches, separate events and separate state, so one can be turned off without the
// other.
class TRectangleTool : public TAnnotationTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowDrag READ AllowDrag WRITE SetAllowDrag)
    Q_PROPERTY(bool AllowResize READ AllowResize WRITE SetAllowResize)
public:
    explicit TRectangleTool(TComponent *AOwner);
    bool AllowDrag() const { return allowDrag_; }
    // Stored as it is, with no repaint asked for, as is AllowResize.
    void SetAllowDrag(bool v) { allowDrag_ = v; }
    bool AllowResize() const { return allowResize_; }
    void SetAllowResize(bool v) { allowResize_ = v; }
    TNotifyEvent OnDragging, OnDragged, OnResizing, OnResized;

    int EdgeAt(int X, int Y);
    TBitmap *CaptureBitmap(bool FromChart);
    void CopyFrom(TCustomChartElement *Source) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(145); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(179);
    }
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    void StorePosition(int Left, int Top);
    bool allowDrag_ = true, allowResize_ = true;
    int grabX_ = 0, grabY_ = 0;
    bool moving_ = false;
    // Starts at -1, not 0, so compare it with -1 instead of testing it for zero.
    int edge_ = -1;
};

// ================================================================ cursor

class TCursorTool;
using TCursorToolChangeEvent = std::function<void(TCursorTool *Sender, int x, int y, double XValue, double YValue,
                                                  TChartSeries *Series, int ValueIndex)>;

// The setters fall into two groups. Those that alter what is drawn ask for a repaint;
// ClickTolerance, FollowMouse, Snap and SnapStyle only alter how the mouse is read or where the
// cursor lands next, and just store the value.
class TCursorTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int ClickTolerance READ ClickTolerance WRITE SetClickTolerance)
    Q_PROPERTY(bool FollowMouse READ FollowMouse WRITE SetFollowMouse)
    Q_PROPERTY(int HorizSize READ HorizSize WRITE SetHorizSize)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(int ScopeSize READ ScopeSize WRITE SetScopeSize)
    Q_PROPERTY(TeeTools::TScopeCursorStyle ScopeStyle READ ScopeStyle WRITE SetScopeStyle)
    Q_PROPERTY(bool Snap READ Snap WRITE SetSnap)
    Q_PROPERTY(TeeTools::TSnapStyle SnapStyle READ SnapStyle WRITE SetSnapStyle)
    Q_PROPERTY(TeeTools::TCursorToolStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool UseSeriesZ READ UseSeriesZ WRITE SetUseSeriesZ)
    Q_PROPERTY(int VertSize READ VertSize WRITE SetVertSize)
public:
    explicit TCursorTool(TComponent *AOwner);

    int ClickTolerance() const { return clickTolerance_; }
    // The reach of a line in pixels either way: with the default 3 and a vertical line at x 100,
    // presses from 97 to 103 are near enough.
    void SetClickTolerance(int v) { clickTolerance_ = v; }
    bool FollowMouse() const { return followMouse_; }
    // When on, the cursor follows each move inside its area and a press starts no drag. Turning it
    // on does not clear a drag already under way; the release of the button does that.
    void SetFollowMouse(bool v) { followMouse_ = v; }
    int HorizSize() const { return horizSize_; }
    // 0 means a line across the whole area. SafePixels clamps the size where it is drawn, not
    // here, so the property can hold a larger number than the one used.
    void SetHorizSize(int v) { SetIntegerAndRepaint(horizSize_, v); }
    void SetSeries(TChartSeries *s) override;
    int ScopeSize() const { return scopeSize_; }
    // Half the side of the shape in pixels: the default 4 gives a square from x_ - 4 to x_ + 4.
    void SetScopeSize(int v) { SetIntegerAndRepaint(scopeSize_, v); }
    TeeTools::TScopeCursorStyle ScopeStyle() const { return scopeStyle_; }
    void SetScopeStyle(TeeTools::TScopeCursorStyle v);
    bool Snap() const { return snap_; }
    // Turning it on does not move the cursor by itself. The values snap at the next followed mouse
    // move, at a change of style or series, or when the cursor is first placed.
    void SetSnap(bool v) { snap_ = v; }
    TeeTools::TSnapStyle SnapStyle() const { return snapStyle_; }
    void SetSnapStyle(TeeTools::TSnapStyle v) { snapStyle_ = v; }
    TeeTools::TCursorToolStyle Style() const { return style_; }
    void SetStyle(TeeTools::TCursorToolStyle v);
    bool UseSeriesZ() const { return useSeriesZ_; }
    void SetUseSeriesZ(bool v) { SetBooleanAndRepaint(useSeriesZ_, v); }
    int VertSize() const { return vertSize_; }
    void SetVertSize(int v) { SetIntegerAndRepaint(vertSize_, v); }

    // Writing these asks for no repaint; once the cursor has been placed, its pixels catch up at
    // the next drawing. The first placing sets both values from the middle of the axes.
    double XValue = 0, YValue = 0;
    // A plain field: a change shows at the next drawing. When false, the area runs between the
    // ends of the tool's two axes; when true, it is the chart rectangle.
    bool UseChartRect = false;
    // Gets the rectangle by reference, so a handler can shrink or move the region where lines are
    // drawn and the mouse is followed. It runs at each Area() call, several times in one drag
    // step, so it should be quick and give the same answer each time.
    std::function<void(TCursorTool *Sender, TRect &R)> OnCalcArea;
    // ValueIndex is the point snapped to, or -1 when Snap is off or there is no point. OnChange
    // also fires when the cursor is first placed, which OnSnapChange does not.
    TCursorToolChangeEvent OnChange, OnSnapChange;

    // Gives (-1, -1) until a drawing has placed the cursor.
    TPoint Position() const { return TPoint(x_, y_); }
    int DragState() const { return drag_; }
    TRect Area() const;
    // Index of the nearest visible point of Series to the current values; -1 when none.
    int SnapToPoint();
    // Draws in XOR mode at the current pixels, so a second call at the same place takes the lines
    // off again.
    void RedrawCursor();

    // Virtual, so that a derived cursor can react to a change itself; it has to call this version
    // if OnChange is still to fire.
    virtual void DoChange(int ValueIndex);
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TCursorToolEditor"; }
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(61); }
    std::string DescriptionText() const override { return TeeProTexts::Text(162); }

private:
    int Z() const;
    // px and py are the centre of a line with a set size; in a direction whose size is 0 they are
    // not used. Drawing passes the cursor's place, the hit test passes the mouse's.
    TRect LineRect(int px, int py) const;
    // Which of the two values is written depends on drag_, so drag_ has to be set before the call.
    void CalcValues(int X, int Y);
    void CalcPosition();
    void DrawCursor();
    // The result becomes drag_ on a press and picks the mouse pointer on a hover, so CalcValues
    // and ChartMouseNotify have to agree with its numbers.
    int HitTest(int X, int Y) const;
    int clickTolerance_ = 3;
    bool followMouse_ = false;
    int horizSize_ = 0, scopeSize_ = 4, vertSize_ = 0;
    TeeTools::TScopeCursorStyle scopeStyle_ = TeeTools::scsRectangle;
    bool snap_ = false;
    TeeTools::TSnapStyle snapStyle_ = TeeTools::ssDefault;
    TeeTools::TCursorToolStyle style_ = TeeTools::cssBoth;
    bool useSeriesZ_ = false;
    int x_ = -1, y_ = -1;
    int drag_ = 0;
    // The index found by the last followed move. It is kept up even while OnSnapChange has no
    // handler, so a handler set later is not told about a point the cursor was already on.
    int lastSnap_ = -1;
};

// ================================================================ tips and nearest point

// A chart canvas that keeps the tips of the points itself (a picture exporter that
// shows them with the picture) offers this: a marks tip tool then hands it the tip of
// every visible point while the chart is drawn, instead of showing tips live.
class ITipCollector {
public:
    // Virtual, so that a collector deleted through this interface runs its own destructor.
    virtual ~ITipCollector() = default;
    // Name is the series' name (or its default name), "_" and the point's index.
    virtual void AddTip(const std::string &Name, const std::string &Text) = 0;
};

class TMarksTipTool;
using TMarksTipGetText = std::function<void(TMarksTipTool *Sender, std::string &Text)>;

// Shows the text of the point under the mouse in a small window. Finding a point and showing its
// tip are separate steps: the mouse hook starts the wait, and the timer shows the tip and later
// takes it away.
class TMarksTipTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int HideDelay READ HideDelay WRITE SetHideDelay)
    Q_PROPERTY(TeeTools::TMarkToolMouseAction MouseAction READ MouseAction WRITE SetMouseAction)
    Q_PROPERTY(int MouseDelay READ MouseDelay WRITE SetMouseDelay)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(TeEngine::TSeriesMarksStyle Style READ Style WRITE SetStyle)
public:
    explicit TMarksTipTool(TComponent *AOwner);
    ~TMarksTipTool() override;

    int HideDelay() const { return TeeTools::HintHidePause; }
    // This and SetMouseDelay write the variables shared by the process, so the tool that was set
    // last decides for all of them.
    void SetHideDelay(int v) { TeeTools::HintHidePause = v; }
    TeeTools::TMarkToolMouseAction MouseAction() const { return action_; }
    void SetMouseAction(TeeTools::TMarkToolMouseAction v);
    int MouseDelay() const { return TeeTools::HintPause; }
    void SetMouseDelay(int v) { TeeTools::HintPause = v; }
    TSeriesMarksStyle Style() const { return style_; }
    void SetStyle(TSeriesMarksStyle v) { style_ = v; }
    void SetActive(bool v) override;

    TNotifyEvent OnCancelHint;
    TMarksTipGetText OnGetText;

    void CancelTip();
    TCustomAxisPanel *Chart() const;
    // The tip window of the last tip shown; nullptr before the first.
    THintWindow *TipWindow() const { return tip_.get(); }
    // Whether a tip shows now: it comes MouseDelay after the mouse found its point and
    // goes by itself HideDelay later (a delay of 0 or less: at once / never).
    bool TipShowing() const { return tipState_ == TipState::Shown; }
    // The clock that times the delays; the steady clock unless a test sets its own.
    std::function<std::chrono::steady_clock::time_point()> Clock;
    // The tip's timer: one tick shows or hides the tip when its time has come.
    TTimer *TipTimer() const { return tipTimer_.get(); }

    // HideDelay and MouseDelay need no copying, since both tools read the same shared variables.
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TMarksTipToolEdit"; }
    std::optional<bool> PropStored(std::string_view name) const override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    void ChartNotify(int Stage) override;
    // The tip collector the chart's canvas offers, nullptr when it offers none.
    ITipCollector *TipCollector() const;
    std::string DisplayName() const override { return TeeProTexts::Text(70); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(170);
    }

private:
    // Waiting is kept apart from Shown so that TipShowing() stays false during the pause before
    // the tip appears.
    enum class TipState { Idle, Waiting, Shown };
    std::string TipText(TChartSeries *S, int Index);
    // Calling an empty std::function throws, so code that needs the time should ask here and not
    // call Clock directly.
    std::chrono::steady_clock::time_point Now() const;
    void TipTick();
    void StopTipTimer();
    TeeTools::TMarkToolMouseAction action_ = TeeTools::mtmMove;
    TSeriesMarksStyle style_ = TeEngine::smsLabel;
    std::unique_ptr<THintWindow> tip_;
    std::unique_ptr<TTimer> tipTimer_;
    TipState tipState_ = TipState::Idle;
    // A tip appears some time after the mouse found its point, so its text and place are kept
    // until then.
    std::string tipText_;
    TRect tipRect_;
    // With the default delays, a point found at 0 ms gets its tip at 500 ms and loses it at 3000
    // ms, 2500 ms after it appeared. A steady clock never runs backwards, so a change of the
    // system time cannot stretch a tip.
    std::chrono::steady_clock::time_point showAt_, hideAt_;
};

// Marks the series point closest to the mouse. Point and Mouse are the state that passes between
// the mouse hook and the drawing hook, and both are open to callers.
class TNearestTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool DrawLine READ DrawLine WRITE SetDrawLine)
    Q_PROPERTY(bool FullRepaint READ FullRepaint WRITE SetFullRepaint)
    Q_PROPERTY(TChartPen *LinePen READ LinePen WRITE SetLinePen)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(TeeTools::TNearestToolStyle Style READ Style WRITE SetStyle)
public:
    explicit TNearestTool(TComponent *AOwner);
    ~TNearestTool() override;

    // There is no field for this switch: it is the visibility of the line pen. Hiding the pen
    // through LinePen() therefore turns DrawLine off as well.
    bool DrawLine() const { return linePen_->Visible(); }
    void SetDrawLine(bool v) { linePen_->SetVisible(v); }
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool v) { fullRepaint_ = v; }
    TChartPen *LinePen() const { return linePen_.get(); }
    void SetLinePen(TChartPen *v) { linePen_->Assign(v); }
    int Size() const { return size_; }
    void SetSize(int v) { SetIntegerAndRepaint(size_, v); }
    TeeTools::TNearestToolStyle Style() const { return style_; }
    void SetStyle(TeeTools::TNearestToolStyle v);

    TNotifyEvent OnChange;
    // An event that passes only its sender leaves a handler to read the new point from here. 0 is
    // a usable index, so test against -1.
    int Point = -1; // the nearest point; -1 when none
    TPoint Mouse;

    // A static member: series and pixel come in as arguments and no tool is needed, so other code
    // can use the same search.
    static int NearestPoint(TChartSeries *Series, int X, int Y, bool IncludeNulls);
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TNearestToolEdit"; }
    std::optional<bool> PropStored(std::string_view name) const override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(65); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(165);
    }

private:
    void PaintHint();
    // Read when the marked point changes; storing it asks for no repaint, unlike Size.
    bool fullRepaint_ = true;
    std::unique_ptr<TChartPen> linePen_;
    int size_ = 20;
    TeeTools::TNearestToolStyle style_ = TeeTools::hsCircle;
};

// ================================================================ drag marks and rotate

class TDragMarksTool;
using TDragMarkEvent =
    std::function<void(TDragMarksTool *Sender, int Index, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// Lets the user move the marks of a series with the mouse. One drag is handled at a time, and
// series_, index_, last_ and button_ describe it together, so they should be set and cleared as
// one.
class TDragMarksTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TDragMarksTool(TComponent *AOwner);
    ~TDragMarksTool() override;
    TDragMarkEvent OnDraggingMark, OnDraggedMark;
    int DraggedIndex() const { return index_; }
    // The series whose mark is being dragged (none between drags).
    TChartSeries *DraggedSeries() const { return series_; }
    std::string EditorClassName() const override { return "TDragMarksToolEditor"; }
    void SetSeries(TChartSeries *s) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(62); }
    std::string DescriptionText() const override { return TeeProTexts::Text(172); }

protected:
    // The dragged series is not owned by the tool, so its removal has to be heard of here;
    // otherwise series_ would go on pointing at a freed object in the middle of a drag.
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool FindMark(int X, int Y, TChartSeries *&S, int &Index);
    // Pairs with ReleaseDragged. A drag should take and let go of its series through these two, so
    // that series_ and the removal notice stay in step.
    void HoldDragged(TChartSeries *S);
    void ReleaseDragged();
    TChartSeries *series_ = nullptr;
    int index_ = -1;
    TPoint last_;
    TMouseButton button_ = Controls::mbLeft;
};

// Turns the 3D view by dragging. The steps in rotStep_ and elevStep_ are kept after a mouse move,
// so the timer can go on applying them once the mouse has let go.
class TRotateTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Controls::TMouseButton Button READ Button WRITE SetButton)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(int Inertia READ Inertia WRITE SetInertia)
    Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
    Q_PROPERTY(int Speed READ Speed WRITE SetSpeed)
    Q_PROPERTY(TeeTools::TRotateToolStyles Style READ Style WRITE SetStyle)
public:
    explicit TRotateTool(TComponent *AOwner);
    ~TRotateTool() override;
    TMouseButton Button() const { return button_; }
    // The setters of this tool only store their value. A new button, speed or style counts from
    // the next time it is read, and nothing is redrawn or checked for range here.
    void SetButton(TMouseButton v) { button_ = v; }
    int Cursor() const { return cursor_; }
    void SetCursor(int v) { cursor_ = v; }
    int Inertia() const { return inertia_; }
    void SetInertia(int v) { inertia_ = v; }
    bool Inverted() const { return inverted_; }
    void SetInverted(bool v) { inverted_ = v; }
    int Speed() const { return speed_; }
    void SetSpeed(int v) { speed_ = v; }
    TeeTools::TRotateToolStyles Style() const { return style_; }
    void SetStyle(TeeTools::TRotateToolStyles v) { style_ = v; }
    TNotifyEvent OnRotate;
    // The timer stays the tool's own. The pointer is null while no timer has been made, so test it
    // before use.
    TTimer *InertiaTimer() const { return timer_.get(); }
    double RotationStep() const { return rotStep_; }
    double ElevationStep() const { return elevStep_; }

    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TRotateToolEditor"; }
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(68); }
    std::string DescriptionText() const override { return TeeProTexts::Text(168); }

private:
    void ApplySteps();
    void DrawWireBox();
    void Tick();
    TMouseButton button_ = Controls::mbLeft;
    int cursor_ = TeeProcs::TeeCursorHand;
    int inertia_ = 0;
    bool inverted_ = false;
    int speed_ = 50;
    TeeTools::TRotateToolStyles style_ = TeeTools::rsAll;
    bool dragging_ = false, first_ = false, savedRepaint_ = true;
    TPoint last_;
    // Held as double so that a step below one unit is not lost: 0.4 cut to a whole number would be
    // 0 and stop a slow turn.
    double rotStep_ = 0, elevStep_ = 0;
    TCursor savedCursor_ = crDefault;
    std::unique_ptr<TTimer> timer_;
};

// ================================================================ axis tools

class TAxisArrowTool;
using TAxisArrowClickEvent = std::function<void(TAxisArrowTool *Sender, bool AtStart)>;

// Axis tools keep their axis as its index in the chart's axis list ("AxisID").
class TAxisToolBase : public TTeeCustomToolAxis {
    // The constructors are inherited from the engine's axis tool, so this class has no place of
    // its own to set things up; what it adds has to start from member defaults.
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeCustomToolAxis::TTeeCustomToolAxis;
    // The axis goes through the filer and not through a Q_PROPERTY, because a pointer means
    // nothing in a stored chart while the index in the chart's axis list can be looked up again.
    void DefineProperties(TFiler *Filer) override;
    void Loaded() override;

private:
    // The index read from storage, held until Loaded, when the chart's axis list can be used; -1
    // means none is waiting. A derived tool that overrides Loaded has to call the base version, or
    // the index is never turned into an axis.
    int pendingAxis_ = -1;
};

// Draws arrows at the ends of an axis and scrolls the axis when one is clicked. ClickedArrow turns
// a mouse point into one of the ends and ScrollBy does the move, so either can be called without a
// click.
class TAxisArrowTool : public TAxisToolBase {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int HeadWidth READ HeadWidth WRITE SetHeadWidth)
    Q_PROPERTY(int Length READ Length WRITE SetLength)
    Q_PROPERTY(TeeTools::TAxisArrowToolPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool ScrollInverted READ ScrollInverted WRITE SetScrollInverted)
    Q_PROPERTY(int ScrollPercent READ ScrollPercent WRITE SetScrollPercent)
    Q_PROPERTY(int SizePercent READ SizePercent WRITE SetSizePercent)
public:
    explicit TAxisArrowTool(TComponent *AOwner);
    int HeadWidth() const { return headWidth_; }
    // The size settings repaint through the base helper. The scroll settings further down only
    // store, as they change nothing in the picture until the next scroll.
    void SetHeadWidth(int v) { SetIntegerAndRepaint(headWidth_, v); }
    int Length() const { return length_; }
    void SetLength(int v) { SetIntegerAndRepaint(length_, v); }
    TeeTools::TAxisArrowToolPosition Position() const { return position_; }
    void SetPosition(TeeTools::TAxisArrowToolPosition v);
    bool ScrollInverted() const { return scrollInverted_; }
    void SetScrollInverted(bool v) { scrollInverted_ = v; }
    int ScrollPercent() const { return scrollPercent_; }
    void SetScrollPercent(int v) { scrollPercent_ = v; }
    int SizePercent() const { return sizePercent_; }
    void SetSizePercent(int v) { SetIntegerAndRepaint(sizePercent_, v); }
    TAxisArrowClickEvent OnClick;

    // 0 the start arrow, 1 the end arrow, -1 none.
    int ClickedArrow(int X, int Y) const;
    void ScrollBy(double Delta);
    std::string EditorClassName() const override { return "TAxisArrowToolEditor"; }
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(63); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(163);
    }

private:
    int headWidth_ = 8, length_ = 16, sizePercent_ = 50;
    TeeTools::TAxisArrowToolPosition position_ = TeeTools::aaBoth;
    bool scrollInverted_ = false;
    int scrollPercent_ = 10;
};

// Scrolls an axis by dragging it. The tool listens to its chart's events besides using the tool
// hooks, because the axis it holds can be freed by other code in the middle of a drag.
class TAxisScrollTool : public TAxisToolBase, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool ScrollInverted READ ScrollInverted WRITE SetScrollInverted)
public:
    explicit TAxisScrollTool(TComponent *AOwner);
    // A chart that tells the tool about events holds a pointer to it, so the listening has to end
    // here. SetParentChart has the same duty when the tool moves from one chart to another.
    ~TAxisScrollTool() override;
    bool ScrollInverted() const { return scrollInverted_; }
    void SetScrollInverted(bool v) { scrollInverted_ = v; }
    TChartAxis *Dragging() const { return dragging_; }
    std::string EditorClassName() const override { return "TAxisScrollEditor"; }
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    // Told by its chart when an axis is freed: the axis being dragged is let go.
    void TeeEvent(TTeeEvent &Event) override;
    std::string DisplayName() const override { return TeeProTexts::Text(144); }
    std::string DescriptionText() const override { return TeeProTexts::Text(182); }

private:
    TChartAxis *AxisAt(int X, int Y);
    bool scrollInverted_ = false;
    // Not owned, and null when no drag is under way. TeeEvent is what keeps it from outliving its
    // axis, so an axis should be stored here only while the tool listens to that axis's chart.
    TChartAxis *dragging_ = nullptr;
    TPoint last_;
};

// ================================================================ bands and lines

class TColorLineTool;
using TColorLineToolOnDrag = std::function<void(TColorLineTool *Sender)>;

// A line across the chart at one value of an axis. It serves both as a tool of its own and as the
// edge of a colour band, which is why it has a drawing chart beside its parent chart and a hook
// beside its events.
class TColorLineTool : public TAxisToolBase {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowDrag READ AllowDrag WRITE SetAllowDrag)
    Q_PROPERTY(bool DragRepaint READ DragRepaint WRITE SetDragRepaint)
    Q_PROPERTY(bool Draw3D READ Draw3D WRITE SetDraw3D)
    Q_PROPERTY(bool DrawBehind READ DrawBehind WRITE SetDrawBehind)
    Q_PROPERTY(bool NoLimitDrag READ NoLimitDrag WRITE SetNoLimitDrag)
    Q_PROPERTY(TeeTools::TColorLineStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
public:
    explicit TColorLineTool(TComponent *AOwner);
    bool AllowDrag() const { return allowDrag_; }
    // The drag switches only store their value, while Draw3D and DrawBehind alter the picture and
    // ask for a repaint.
    void SetAllowDrag(bool v) { allowDrag_ = v; }
    bool DragRepaint() const { return dragRepaint_; }
    void SetDragRepaint(bool v) { dragRepaint_ = v; }
    bool Draw3D() const { return draw3D_; }
    void SetDraw3D(bool v) { SetBooleanAndRepaint(draw3D_, v); }
    bool DrawBehind() const { return drawBehind_; }
    void SetDrawBehind(bool v) { SetBooleanAndRepaint(drawBehind_, v); }
    bool NoLimitDrag() const { return noLimitDrag_; }
    void SetNoLimitDrag(bool v) { noLimitDrag_ = v; }
    TeeTools::TColorLineStyle Style() const { return style_; }
    // With a style other than clCustom the line need not stand at Value(), so code that wants its
    // place has to ask LineValue().
    void SetStyle(TeeTools::TColorLineStyle v);
    double Value() const { return value_; }
    void SetValue(double v);

    TColorLineToolOnDrag OnBeginDragLine, OnDragLine, OnEndDragLine;
    // Kept apart from OnEndDragLine, so that a band can hear of a finished drag without using up
    // the event a program may want for itself.
    std::function<void(TColorLineTool *)> EndDragHook; // for a band's edge lines

    bool Dragging() const { return dragging_; }
    // The value the line stands at, and its pixel.
    double LineValue() const;
    int LinePixel() const;
    double LimitValue(double v) const;
    bool Clicked(int X, int Y) const;
    void DrawLinePart(bool Behind);
    // An edge line of a band is handed the chart it draws on, and a line that was given none falls
    // back to chart_. Drawing and mouse code should ask here, since chart_ alone may not be set
    // for an edge line.
    TCustomAxisPanel *DrawingChart() const { return drawingChart_ ? drawingChart_ : chart_; }
    virtual void DoEndDragLine();
    // Stores the pointer without taking ownership; null brings DrawingChart() back to chart_.
    virtual void SetDrawingChart(TCustomAxisPanel *Chart) { drawingChart_ = Chart; }

    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TColorLineToolEditor"; }
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(67); }
    std::string DescriptionText() const override { return TeeProTexts::Text(167); }

private:
    bool allowDrag_ = true, dragRepaint_ = false, draw3D_ = true, drawBehind_ = false, noLimitDrag_ = false;
    TeeTools::TColorLineStyle style_ = TeeTools::clCustom;
    double value_ = 0;
    bool dragging_ = false;
    TCustomAxisPanel *drawingChart_ = nullptr;
};

// Fills the chart between two values of an axis. Its edges are two colour line tools that the band
// owns. They carry the edge pens and the resize switches, so the band has to pass its axis, its
// chart and its values on to them.
class TColorBandTool : public TAxisToolBase {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(bool DrawBehind READ DrawBehind WRITE SetDrawBehind)
    Q_PROPERTY(bool DrawBehindAxes READ DrawBehindAxes WRITE SetDrawBehindAxes)
    Q_PROPERTY(TChartPen *EndLinePen READ EndLinePen WRITE SetEndLinePen)
    Q_PROPERTY(double EndValue READ EndValue WRITE SetEndValue)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TTeePicture *Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool ResizeEnd READ ResizeEnd WRITE SetResizeEnd)
    Q_PROPERTY(bool ResizeStart READ ResizeStart WRITE SetResizeStart)
    Q_PROPERTY(TChartPen *StartLinePen READ StartLinePen WRITE SetStartLinePen)
    Q_PROPERTY(double StartValue READ StartValue WRITE SetStartValue)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TColorBandTool(TComponent *AOwner);
    ~TColorBandTool() override;
    TColor Color() const { return color_; }
    void SetColor(TColor v) { SetColorAndRepaint(color_, v); }
    int Cursor() const { return cursor_; }
    void SetCursor(int v) { cursor_ = v; }
    bool DrawBehind() const { return drawBehind_; }
    void SetDrawBehind(bool v) { SetBooleanAndRepaint(drawBehind_, v); }
    bool DrawBehindAxes() const { return drawBehindAxes_; }
    void SetDrawBehindAxes(bool v) { SetBooleanAndRepaint(drawBehindAxes_, v); }
    // The address of a member inside the owned line: it is good for as long as the band lives and
    // must not be deleted.
    TChartPen *EndLinePen() const { return &endLine_->Pen; }
    void SetEndLinePen(TChartPen *v) { endLine_->Pen.Assign(v); }
    double EndValue() const { return endValue_; }
    void SetEndValue(double v);
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    TTeePicture *Picture();
    void SetPicture(TTeePicture *v);
    bool ResizeEnd() const { return endLine_->Active(); }
    // The edge line's active state is the switch itself; no second flag is kept. Turning resizing
    // off therefore switches the whole line tool off, not just its dragging.
    void SetResizeEnd(bool v) { endLine_->SetActive(v); }
    bool ResizeStart() const { return startLine_->Active(); }
    void SetResizeStart(bool v) { startLine_->SetActive(v); }
    TChartPen *StartLinePen() const { return &startLine_->Pen; }
    void SetStartLinePen(TChartPen *v) { startLine_->Pen.Assign(v); }
    double StartValue() const { return startValue_; }
    void SetStartValue(double v);
    int Transparency() const { return transparency_; }
    // The range check runs before the helper is called, so a value refused there by an exception
    // never reaches transparency_ and causes no repaint.
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }

    std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> OnClick;
    TNotifyEvent OnResized;

    TColorLineTool *StartLine() const { return startLine_.get(); }
    TColorLineTool *EndLine() const { return endLine_.get(); }
    // The band's rectangle in chart pixels; empty when it lies outside the axis.
    TRect BoundsRect() const;
    bool Contains(int X, int Y) const;

    // The edge lines work out their pixels on an axis of their own, so they have to move to the
    // new axis together with the band.
    void SetAxis(TChartAxis *a) override;
    // The edge lines are in no tool list: the chart tells the band, the band tells them.
    void ForgetAxis() override;
    // The edge lines also need the new chart, as they are in no tool list through which they could
    // get it.
    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TColorBandToolEditor"; }
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(66); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(166);
    }
    std::optional<bool> PropStored(std::string_view name) const override;
    // The base version settles the axis that was stored as an index, so it has to run before that
    // axis can be handed to the edge lines.
    void Loaded() override;

private:
    void DrawBand();
    void SyncLines();
    TColor color_ = clWhite;
    int cursor_ = 0;
    bool drawBehind_ = true, drawBehindAxes_ = false;
    // Each value exists twice, here and as the Value of its edge line. A change on one side has to
    // reach the other, or the band and its edges would part.
    double startValue_ = 0, endValue_ = 0;
    std::unique_ptr<TTeeGradient> gradient_;
    std::unique_ptr<TTeePicture> picture_;
    int transparency_ = 0;
    // Used without a null test by the inline methods above, so both lines have to exist from the
    // constructor on.
    std::unique_ptr<TColorLineTool> startLine_, endLine_;
};

// A brush with a gradient and a transparency of its own. The grid band tool holds two of these,
// one for each kind of stripe.
class TGridBandBrush : public TChartBrush {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    // The event is optional, so an empty one has to be tested for before the call. It is kept in
    // changed_ as well, so that settings added by this class can report their changes too.
    explicit TGridBandBrush(TNotifyEvent onChange = {});
    ~TGridBandBrush() override;
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v);
    // Has to copy the gradient and the transparency besides the brush settings, since the base
    // knows nothing of the members added here.
    void Assign(TPersistent *Source) override;

private:
    TNotifyEvent changed_;
    std::unique_ptr<TTeeGradient> gradient_;
    int transparency_ = 0;
};

// Paints stripes along an axis with two brushes. It overrides no drawing stage; it hooks itself to
// the axis instead, and Paint is given the axis in question.
class TGridBandTool : public TAxisToolBase {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TGridBandBrush *Band1 READ Band1 WRITE SetBand1)
    Q_PROPERTY(TGridBandBrush *Band2 READ Band2 WRITE SetBand2)
public:
    explicit TGridBandTool(TComponent *AOwner);
    ~TGridBandTool() override;
    TGridBandBrush *Band1() const { return band1_.get(); }
    void SetBand1(TGridBandBrush *v) { band1_->Assign(v); }
    TGridBandBrush *Band2() const { return band2_.get(); }
    void SetBand2(TGridBandBrush *v) { band2_->Assign(v); }
    // Read as a pair: a span of 0 to 0 stands for the chart rectangle, whereas 0 to 50 is a span
    // like any other.
    int AcrossStart = 0, AcrossEnd = 0; // both 0: the chart rectangle

    // The stripes of the last painting, in chart pixels, with the band of each.
    std::vector<std::pair<TRect, int>> Stripes;

    // This and the next three overrides each change whether the tool should be hooked, or to which
    // axis, so each has to renew or drop the hook.
    void SetAxis(TChartAxis *a) override;
    void ForgetAxis() override;
    void SetActive(bool v) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TGridBandToolEdit"; }
    std::string DisplayName() const override { return TeeProTexts::Text(123); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(178);
    }

private:
    void Hook(TChartAxis *a);
    // Takes no argument, because hooked_ remembers the axis; by the time of the call the tool's
    // own axis may already be another one.
    void Unhook();
    void Paint(TChartAxis *a);
    std::unique_ptr<TGridBandBrush> band1_, band2_;
    // Not owned, and null when nothing is hooked. It has to be cleared when the axis goes away, or
    // a later Unhook would reach into a freed axis.
    TChartAxis *hooked_ = nullptr;
};

// ================================================================ draw line

class TDrawLineTool;

// One figure in the tool's collection. Its corners are axis values, not pixels, so it keeps its
// place among the data when the chart is zoomed or scrolled.
class TDrawLine : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *Pen READ Pen WRITE SetPen)
    Q_PROPERTY(TeeTools::TDrawLineStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(double X0 READ X0 WRITE SetX0)
    Q_PROPERTY(double Y0 READ Y0 WRITE SetY0)
    Q_PROPERTY(double X1 READ X1 WRITE SetX1)
    Q_PROPERTY(double Y1 READ Y1 WRITE SetY1)
public:
    explicit TDrawLine(TCollection *Collection);
    ~TDrawLine() override;
    TChartPen *Pen();
    void SetPen(TChartPen *v);
    // Looks at the pointer alone, so it changes nothing. Pen() is not const and so is not the call
    // for a mere test.
    bool HasOwnPen() const { return pen_ != nullptr; }
    TeeTools::TDrawLineStyle Style() const { return style_; }
    void SetStyle(TeeTools::TDrawLineStyle v);
    double X0() const { return x0_; }
    // All four coordinates go through Set, so whatever a change has to trigger is written once.
    void SetX0(double v) { Set(x0_, v); }
    double Y0() const { return y0_; }
    void SetY0(double v) { Set(y0_, v); }
    double X1() const { return x1_; }
    void SetX1(double v) { Set(x1_, v); }
    double Y1() const { return y1_; }
    void SetY1(double v) { Set(y1_, v); }
    TDrawLineTool *Tool() const;
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    void Set(double &field, double v);
    std::unique_ptr<TChartPen> pen_;
    TeeTools::TDrawLineStyle style_ = TeeTools::dlLine;
    double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
};

class TDrawLines : public TCollection {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDrawLines(TDrawLineTool *Owner);
    // The cast is unchecked, so the collection has to hold TDrawLine items only. An index out of
    // range is left to Items to deal with.
    TDrawLine *Line(int Index) const { return static_cast<TDrawLine *>(Items(Index)); }
    TDrawLineTool *Tool() const { return tool_; }

private:
    // A pointer back to the owner. The tool holds this collection in a unique_ptr, so the
    // collection must not delete it.
    TDrawLineTool *tool_;
};

using TDrawLineSelecting = std::function<void(TDrawLineTool *Sender, TDrawLine *Line, bool &AllowSelect)>;

// Lets the user draw figures on the chart and then select, move and reshape them. A drag works in
// pixels with start_, end_ and last_; a finished figure is kept as axis values in a TDrawLine, and
// AxisPoint and PixelToValues convert between the two.
class TDrawLineTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Controls::TMouseButton Button READ Button WRITE SetButton)
    Q_PROPERTY(int ClickTolerance READ ClickTolerance WRITE SetClickTolerance)
    Q_PROPERTY(bool EnableDraw READ EnableDraw WRITE SetEnableDraw)
    Q_PROPERTY(bool EnableSelect READ EnableSelect WRITE SetEnableSelect)
    Q_PROPERTY(TDrawLines *Lines READ Lines WRITE SetLines)
    Q_PROPERTY(bool SelectNewLines READ SelectNewLines WRITE SetSelectNewLines)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(TeeTools::TDrawLineStyle Style READ Style WRITE SetStyle)
public:
    explicit TDrawLineTool(TComponent *AOwner);
    ~TDrawLineTool() override;
    TMouseButton Button() const { return button_; }
    void SetButton(TMouseButton v) { button_ = v; }
    int ClickTolerance() const { return clickTolerance_; }
    void SetClickTolerance(int v) { clickTolerance_ = v; }
    bool EnableDraw() const { return enableDraw_; }
    void SetEnableDraw(bool v) { enableDraw_ = v; }
    bool EnableSelect() const { return enableSelect_; }
    void SetEnableSelect(bool v);
    TDrawLines *Lines() const { return lines_.get(); }
    // Copies the lines into the tool's own collection. The collection object stays, because its
    // lines find their tool through it.
    void SetLines(TDrawLines *v) { lines_->Assign(v); }
    bool SelectNewLines() const { return selectNewLines_; }
    void SetSelectNewLines(bool v) { selectNewLines_ = v; }
    TeeTools::TDrawLineStyle Style() const { return style_; }
    // Sets the tool's style only. Each TDrawLine carries a style of its own, so figures already
    // there are left alone.
    void SetStyle(TeeTools::TDrawLineStyle v) { style_ = v; }

    TNotifyEvent OnDragLine, OnDraggedLine, OnNewLine, OnSelect;
    TDrawLineSelecting OnSelecting;

    TDrawLine *Selected() const { return selected_; }
    void SetSelected(TDrawLine *Line);
    // Screen pixel of a value pair on the tool's axes, and back.
    TPoint AxisPoint(double X, double Y) const;
    // The way back cannot give what lies between two pixels: where 200 pixels cover 0 to 100, one
    // pixel is 0.5, so 10.2 comes back as 10 or 10.5.
    void PixelToValues(TPoint P, double &X, double &Y) const;
    // The figure under a point for a part (0 body, 1 start handle, 2 end handle), and
    // for any part.
    TDrawLine *LineAtPart(int X, int Y, int Part) const;
    TDrawLine *Clicked(int X, int Y) const;
    bool HitPart(TDrawLine *Line, int X, int Y, int Part) const;
    void DeleteSelected();
    // selected_ points into the collection without owning the line, so a line about to be freed
    // has to be forgotten here first.
    void ForgetLine(TDrawLine *Line);

    virtual void ClipLines();
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TDrawLineEdit"; }
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(64); }
    std::string DescriptionText() const override { return TeeProTexts::Text(164); }

private:
    TChartAxis *HAxis() const;
    TChartAxis *VAxis() const;
    // S and E are pixels and the style is passed apart from the line, so a figure can be drawn at
    // a place that is not stored in it yet. In XOR mode the same call made twice leaves the
    // picture as it was.
    void DrawFigure(TDrawLine *Line, TeeTools::TDrawLineStyle Style, TPoint S, TPoint E, bool Xor);
    void DrawHandles(TDrawLine *Line);
    void Erase();
    TMouseButton button_ = Controls::mbLeft;
    int clickTolerance_ = 0;
    bool enableDraw_ = true, enableSelect_ = true, selectNewLines_ = true;
    std::unique_ptr<TDrawLines> lines_;
    TeeTools::TDrawLineStyle style_ = TeeTools::dlLine;
    TDrawLine *selected_ = nullptr;
    bool drawing_ = false, dragged_ = false;
    int part_ = 0;
    // These are pixels, unlike the coordinates of a stored figure, so they hold only for the axis
    // scale of the moment.
    TPoint start_, end_, last_;
};

// ================================================================ picture, animation, clipping, full screen

// A picture stretched over the value range of a series (or of the axes), drawn behind
// the series so that it follows zooming and scrolling.
class TChartImageTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTeePicture *Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TChartImageTool(TComponent *AOwner);
    ~TChartImageTool() override;
    TTeePicture *Picture() const { return picture_.get(); }
    void SetPicture(TTeePicture *v);
    void SetSeries(TChartSeries *s) override;
    // The rectangle the picture is stretched into, in chart pixels at depth 0.
    TRect ImageRect() const;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TChartImageToolEditor"; }
    std::optional<bool> PropStored(std::string_view name) const override;
    void ChartNotify(int Stage) override;
    std::string DisplayName() const override { return TeeProTexts::Text(69); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(169);
    }

private:
    void DrawImage();
    // Only the picture is stored. The rectangle is asked from ImageRect(), so it cannot lag behind
    // the axes after a zoom.
    std::unique_ptr<TTeePicture> picture_;
};

class TSeriesAnimationTool;
using TSeriesAnimationStep = std::function<void(TSeriesAnimationTool *Sender, int Step)>;

// Replays a series growing from a start value to its own values. The run stays inside
// Execute and lets pending messages through between frames, so the user can call Stop.
class TSeriesAnimationTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(int DrawEvery READ DrawEvery WRITE SetDrawEvery)
    Q_PROPERTY(TeeTools::TSeriesAnimationLoop Loop READ Loop WRITE SetLoop)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(bool StartAtMin READ StartAtMin WRITE SetStartAtMin)
    Q_PROPERTY(double StartValue READ StartValue WRITE SetStartValue)
    Q_PROPERTY(int Steps READ Steps WRITE SetSteps)
public:
    explicit TSeriesAnimationTool(TComponent *AOwner);
    ~TSeriesAnimationTool() override;
    int Delay() const { return delay_; }
    // Stored without a check, like the other plain settings of this class; only Steps has a range.
    void SetDelay(int v) { delay_ = v; }
    int DrawEvery() const { return drawEvery_; }
    void SetDrawEvery(int v) { drawEvery_ = v; }
    TeeTools::TSeriesAnimationLoop Loop() const { return loop_; }
    void SetLoop(TeeTools::TSeriesAnimationLoop v) { loop_ = v; }
    bool StartAtMin() const { return startAtMin_; }
    void SetStartAtMin(bool v) { startAtMin_ = v; }
    double StartValue() const { return startValue_; }
    void SetStartValue(double v) { startValue_ = v; }
    int Steps() const { return steps_; }
    // Frames of a pass less one; outside 0..TeeLimits::MaxAnimationSteps refused (ChartException).
    void SetSteps(int v);
    void SetSeries(TChartSeries *s) override;

    TNotifyEvent OnStart, OnStop;
    TSeriesAnimationStep OnStep;
    // The clock that times Delay; the steady clock unless a test sets its own.
    std::function<std::chrono::steady_clock::time_point()> Clock;

    // A run with fewer than one step would divide by zero: it animates nothing and the
    // series keeps its values.
    virtual void Execute();
    void Stop();
    // Goes by the flag alone. When a stop comes from a message handled between frames, Execute is
    // still on the stack, so false here does not mean that it has returned.
    bool Running() const { return !stopped_; }

    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TSeriesAnimToolEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(118); }
    std::string DescriptionText() const override { return TeeProTexts::Text(177); }

protected:
    // The series of a run is not owned, and messages let through between frames may free it. The
    // notice has to end the use of running_ before the next frame writes to it.
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool RunPass(bool Forward);
    // Messages let through between frames may also free the tool. A run therefore needs its own
    // copy of the shared alive_ pointer and has to look at it before touching a member again.
    bool Wait();
    // During a run the series holds altered values and its real ones are in saved_, so each way
    // out of a run has to put them back, an early stop as well as a normal end.
    void RestoreSaved();
    void Finish();
    std::chrono::steady_clock::time_point Now() const;
    // The default of 100 steps makes 101 frames in a pass.
    int delay_ = 0, drawEvery_ = 0, steps_ = 100;
    // Cleared when the tool is freed, seen by a run still on the stack.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    TeeTools::TSeriesAnimationLoop loop_ = TeeTools::salNo;
    bool startAtMin_ = true;
    double startValue_ = 0;
    bool stopped_ = true;
    // Kept apart from Series(), which other code may change between frames; the saved values
    // belong to this series and must go back to it.
    TChartSeries *running_ = nullptr;
    std::vector<double> saved_;
};

// Clips the drawing of its series to the rectangle of the series' axes.
class TClipSeriesTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TClipSeriesTool(TComponent *AOwner);
    // The tool stores no rectangle, so this one follows the axes as they are at the call.
    TRect ClipRect() const;
    void SeriesNotify(TChartSeries *S, int Kind) override;
    std::string DisplayName() const override { return TeeProTexts::Text(147); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(183);
    }

private:
    // Remembers that a clip was set, so that it is taken off once and only if this tool set it. A
    // clip left on would cut off whatever is drawn next.
    bool clipped_ = false;
};

// Shows its chart alone on a borderless window over the whole screen until the
// release key is pressed or the window is closed.
class TFullScreenTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int ReleaseKey READ ReleaseKey WRITE SetReleaseKey)
public:
    explicit TFullScreenTool(TComponent *AOwner);
    ~TFullScreenTool() override;
    int ReleaseKey() const { return releaseKey_; }
    void SetReleaseKey(int v) { releaseKey_ = v; }
    // The window exists only while the tool is on, so both have to change together. Setting the
    // state it already has must not save the chart's place again, as that would lose the real one.
    void SetActive(bool v) override;
    // The window the chart is shown on while the tool is on; nullptr otherwise.
    TCustomForm *Window() const { return form_; }
    void CopyFrom(TCustomChartElement *Source) override;
    // Nothing to set but the release key: no editor form.
    std::string EditorClassName() const override { return {}; }
    std::optional<bool> PropStored(std::string_view name) const override;
    std::string DisplayName() const override { return TeeProTexts::Text(197); }
    std::string DescriptionText() const override { return TeeProTexts::Text(198); }

protected:
    // The window can also be closed from outside the tool. form_ then has to be let go, or Restore
    // would work on a freed window.
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void GoFullScreen();
    void Restore();
    int releaseKey_ = 27;
    TCustomForm *form_ = nullptr;
    // Parent, bounds and alignment describe where the chart was. They have to be saved before the
    // chart moves to the window, since the move replaces them, and Restore needs all three.
    TWinControl *oldParent_ = nullptr;
    TRect oldBounds_;
    TAlign oldAlign_ = Controls::alNone;
    bool freeForm_ = true;
};
