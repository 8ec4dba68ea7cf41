// A scroll bar that a chart draws over itself: two arrow squares, a track and a thumb.
// TTeeScrollBar knows a position, a maximum and a page size only through virtual
// operations; TLegendScrollBar binds them to the chart's legend (its first shown item)
// or, while the chart is paged, to the chart's current page.
#pragma once

#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/BevelCut.h"
#include "platform/widgets/CustomForms.h"

#include <array>
#include <functional>
#include <memory>

class TTimer;
class TCustomChartLegend;

namespace TeeLegendScrollBar {
Q_NAMESPACE
enum TScrollThumbStyle { stsCustom, stsThumb1, stsThumb2, stsThumb3, stsThumb4 };
Q_ENUM_NS(TScrollThumbStyle)
enum TTeeScrollBarDrawStyle { dsAlways, dsWhenNeeded };
Q_ENUM_NS(TTeeScrollBarDrawStyle)

// The built-in thumb picture of a style (the program's "TeeThumb1" … "TeeThumb4"
// pictures, 17×16, 12×12, 29×13 and 9×10 pixels); nullptr for stsCustom.
std::unique_ptr<TBitmap> ThumbPicture(TScrollThumbStyle Style);

// Registers the legend scroll bar with the chart's tool registry and the class
// registry, once; the program calls it at start-up.
void Register();
} // namespace TeeLegendScrollBar

class TTeeScrollBar;

class TScrollBarThumb : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartBrush *Brush READ GetBrush WRITE SetBrush)
    Q_PROPERTY(TTeeGradient *Gradient READ GetGradient WRITE SetGradient)
    Q_PROPERTY(TTeePicture *Image READ GetImage WRITE SetImage)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    // After Image: a streamed style loads its picture over whatever Image read.
    Q_PROPERTY(TeeLegendScrollBar::TScrollThumbStyle Style READ Style WRITE SetStyle)
public:
    explicit TScrollBarThumb(TTeeScrollBar *Owner);
    ~TScrollBarThumb() override;

    TChartBrush *GetBrush() { return &brush_; }
    void SetBrush(TChartBrush *v) { brush_.Assign(v); }
    TTeeGradient *GetGradient() { return &gradient_; }
    void SetGradient(TTeeGradient *v) { gradient_.Assign(v); }
    TTeePicture *GetImage() { return &image_; }
    void SetImage(TTeePicture *v) { image_.Assign(v); }
    int Size() const { return size_; }
    void SetSize(int v);
    TeeLegendScrollBar::TScrollThumbStyle Style() const { return style_; }
    void SetStyle(TeeLegendScrollBar::TScrollThumbStyle v);

    // Copies Brush, Gradient, Image, Size and Style (the style as a plain value).
    void CopyFrom(TScrollBarThumb &Source);
    void Assign(TPersistent *Source) override;

private:
    void Repaint();
    TTeeScrollBar *owner_;
    TChartBrush brush_;
    TTeeGradient gradient_;
    TTeePicture image_;
    int size_ = 0;
    TeeLegendScrollBar::TScrollThumbStyle style_ = TeeLegendScrollBar::stsCustom;
};

class TTeeScrollBar : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartBrush *ArrowBrush READ GetArrowBrush WRITE SetArrowBrush)
    Q_PROPERTY(bool AutoRepeat READ AutoRepeat WRITE SetAutoRepeat)
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(ExtCtrls::TBevelCut Bevel READ Bevel WRITE SetBevel)
    Q_PROPERTY(TeeLegendScrollBar::TTeeScrollBarDrawStyle DrawStyle READ DrawStyle WRITE SetDrawStyle)
    Q_PROPERTY(TTeeGradient *Gradient READ GetGradient WRITE SetGradient)
    Q_PROPERTY(int InitialDelay READ InitialDelay WRITE SetInitialDelay)
    Q_PROPERTY(int MinThumbSize READ MinThumbSize WRITE SetMinThumbSize)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(TScrollBarThumb *Thumb READ GetThumb WRITE SetThumb)
    Q_PROPERTY(TChartBrush *ThumbBrush READ GetThumbBrush WRITE SetThumbBrush)
    Q_PROPERTY(int ThumbSize READ ThumbSize WRITE SetThumbSize)
public:
    explicit TTeeScrollBar(TComponent *AOwner);
    ~TTeeScrollBar() override;

    TChartBrush *GetArrowBrush() { return &arrowBrush_; }
    void SetArrowBrush(TChartBrush *v) { arrowBrush_.Assign(v); }
    bool AutoRepeat() const { return autoRepeat_; }
    void SetAutoRepeat(bool v) { autoRepeat_ = v; }
    TColor BackColor() const { return Brush.BackColor(); }
    void SetBackColor(TColor v) { Brush.SetBackColor(v); }
    ExtCtrls::TBevelCut Bevel() const { return bevel_; }
    void SetBevel(ExtCtrls::TBevelCut v);
    TeeLegendScrollBar::TTeeScrollBarDrawStyle DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(TeeLegendScrollBar::TTeeScrollBarDrawStyle v) { drawStyle_ = v; }
    TTeeGradient *GetGradient() { return &gradient_; }
    void SetGradient(TTeeGradient *v) { gradient_.Assign(v); }
    int InitialDelay() const { return initialDelay_; }
    void SetInitialDelay(int v) { initialDelay_ = v; }
    int MinThumbSize() const { return minThumbSize_; }
    void SetMinThumbSize(int v);
    int Size() const { return size_; }
    void SetSize(int v);
    TScrollBarThumb *GetThumb() { return thumb_.get(); }
    void SetThumb(TScrollBarThumb *v) { thumb_->CopyFrom(*v); }
    TChartBrush *GetThumbBrush() { return thumb_->GetBrush(); }
    void SetThumbBrush(TChartBrush *v) { thumb_->SetBrush(v); }
    int ThumbSize() const { return thumb_->Size(); }
    void SetThumbSize(int v) { thumb_->SetSize(v); }

    TNotifyEvent OnChangeSize;
    TNotifyEvent OnScrolled;
    std::function<void(TTeeScrollBar *Sender, int Value)> OnSetPosition;

    // The bar's model: a position from 0 to Max − PageSize.
    virtual double PixelsToPosition(int Current, int Previous) const;
    virtual int PageSize() const { return 0; }
    virtual int LargeChange() const { return PageSize() / 4; }
    virtual int Position() const { return position_; }
    virtual void SetPosition(int Value);
    // Takes the bounds of the area the bar stands beside; false when no bar shows.
    virtual bool CalcBounds(TRect &Bounds) { (void)Bounds; return Max() > 0; }
    virtual int Max() const { return 0; }

    // Geometry of the last drawing or bounds calculation.
    bool Horizontal() const { return horizontal_; }
    TRect BarRect() const;
    TRect FirstArrowRect() const;
    TRect SecondArrowRect() const;
    TRect TrackRect() const;
    TRect ThumbRect() const;
    int ThumbStart() const { return thumbStart_; }
    int ThumbEnd() const { return thumbEnd_; }
    std::array<TPoint, 3> FirstArrow() const;
    std::array<TPoint, 3> SecondArrow() const;
    // The auto-repeat timer, created on first need.
    TTimer *RepeatTimer() const { return timer_.get(); }

    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TScrollBarEditor"; }
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(224); }

    // The press, move and release of the mouse at chart pixels.
    void MouseDown(int X, int Y);
    void MouseMove(int X, int Y);
    void MouseUp();
    // Scrolls by Delta positions; a click starts the auto-repeat.
    void DoScroll(double Delta, bool Click);

protected:
    // Where the bar stands, set by CalcBounds.
    void SetBounds(const TRect &r, bool Horizontal);

private:
    void Draw();
    void DrawThumb(TTeeCanvas &canvas);
    void OutlineArrow(const std::array<TPoint, 3> &Arrow);
    void RepeatTick();
    friend class TScrollBarThumb;
    TChartBrush arrowBrush_;
    TTeeGradient gradient_;
    std::unique_ptr<TScrollBarThumb> thumb_;
    bool autoRepeat_ = true;
    ExtCtrls::TBevelCut bevel_ = ExtCtrls::bvRaised;
    TeeLegendScrollBar::TTeeScrollBarDrawStyle drawStyle_ = TeeLegendScrollBar::dsAlways;
    int initialDelay_ = 250;
    int minThumbSize_ = 4;
    int size_ = 18;
    int position_ = 0;

    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool horizontal_ = false;
    int thumbStart_ = 0, thumbEnd_ = 0;
    bool thumbGrabbed_ = false, firstPressed_ = false, secondPressed_ = false;
    bool firstHover_ = false, secondHover_ = false;
    TPoint last_;
    std::unique_ptr<TTimer> timer_;
};

class TLegendScrollBar : public TTeeScrollBar {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TLegendScrollBar(TComponent *AOwner);
    ~TLegendScrollBar() override;

    void SetParentChart(TCustomAxisPanel *Value) override;
    std::string DisplayName() const override { return TeeProTexts::Text(151); }
    std::string DescriptionText() const override { return TeeProTexts::Text(190); }
    int PageSize() const override;
    int LargeChange() const override;
    int Position() const override;
    void SetPosition(int Value) override;
    bool CalcBounds(TRect &Bounds) override;
    int Max() const override;

private:
    bool Paging() const;
    TCustomChartLegend *ChartLegend() const;
    void InstallHook(TCustomAxisPanel *Chart);
    void RemoveHook(TCustomAxisPanel *Chart);
    TCustomChartLegend *legend_ = nullptr;
};

// The scroll bar's editor: size, repeat, pens, brushes, colours and gradients of the bar
// and its thumb, and the thumb's picture, each applied at once. The bar arrives in the
// form's tag object.
class TScrollbarEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TScrollbarEditor(TComponent *AOwner);
    // The classes of the form's description, known to the reader.
    static void RegisterControls();
    TTeeScrollBar *ScrollBar() const { return bar_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    Q_INVOKABLE void ESizeChange(TObject *Sender);
    Q_INVOKABLE void EDelayChange(TObject *Sender);
    Q_INVOKABLE void CBAutoRepeatClick(TObject *Sender);
    Q_INVOKABLE void BBackClick(TObject *Sender);
    Q_INVOKABLE void BArrowsClick(TObject *Sender);
    Q_INVOKABLE void EThumbSizeChange(TObject *Sender);
    Q_INVOKABLE void CBBevelChange(TObject *Sender);
    Q_INVOKABLE void BThumbBrushClick(TObject *Sender);
    Q_INVOKABLE void CBThumbStyleChange(TObject *Sender);
    Q_INVOKABLE void BBrowseClick(TObject *Sender);
    Q_INVOKABLE void BFiltersClick(TObject *Sender);

protected:

private:
    void FormShow();
    void EnableFilters();
    THeld<TTeeScrollBar> bar_;
    bool showing_ = false;
};
