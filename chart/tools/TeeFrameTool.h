// A decorative picture frame around the whole chart panel, cut from one bitmap that is
// resampled, mirrored and turned for the four sides with mitred corners, optionally
// with a plain or patterned mat between frame and chart. The chart's margins are set
// so that its content stays inside the frame.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeFilters.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <memory>

class TFrameTool;

namespace TeeFrameTool {
// Registers the tool and its editor, once.
void Register();
// The built-in frame styles, 1 to MaxStyle.
constexpr int MaxStyle = 7;
// The bitmap of a built-in frame: its columns run from the outer edge (0) inwards.
void BuiltInFrame(int Style, TBitmap &Target);
} // namespace TeeFrameTool

class TFrameTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTeePicture *Frame READ Frame WRITE SetFrame)
    Q_PROPERTY(int Paspartou READ Paspartou WRITE SetPaspartou)
    Q_PROPERTY(bool ResizeChart READ ResizeChart WRITE SetResizeChart)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
public:
    explicit TFrameTool(TComponent *AOwner);
    ~TFrameTool() override;

    TTeePicture *Frame() const { return frame_.get(); }
    void SetFrame(TTeePicture *v);
    int Paspartou() const { return paspartou_; }
    void SetPaspartou(int v);
    bool ResizeChart() const { return resizeChart_; }
    void SetResizeChart(bool v);
    int Size() const { return size_; }
    void SetSize(int v);
    int Style() const { return style_; }
    // 0 keeps the picture as it is (a custom one); 1 to 7 load a built-in frame. Any
    // other number raises and changes nothing.
    void SetStyle(int v);

    // The chart's margins follow the frame (and mat) width.
    void UpdateMargins();
    void DrawFrame();

    void AttributeChanged(TObject *Sender) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    std::string EditorClassName() const override { return "TFrameToolEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(215); }
    std::string DescriptionText() const override { return TeeProTexts::Text(216); }
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    int Width() const;
    std::unique_ptr<TTeePicture> frame_;
    int paspartou_ = 16, size_ = 16, style_ = 1;
    bool resizeChart_ = true, marginsSet_ = false;
};

class TFrameToolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFrameToolEditor(TComponent *AOwner);
    TFrameTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    Q_INVOKABLE void SBSizeChange(TObject *Sender);
    Q_INVOKABLE void CBStyleChange(TObject *Sender);
    Q_INVOKABLE void BBrowseClick(TObject *Sender);
    Q_INVOKABLE void BFiltersClick(TObject *Sender);
    Q_INVOKABLE void CBResizeClick(TObject *Sender);
    Q_INVOKABLE void SBPaspartouChange(TObject *Sender);
    Q_INVOKABLE void BPatternClick(TObject *Sender);
    Q_INVOKABLE void CBChangeColorClick(TObject *Sender);
    Q_INVOKABLE void SBColorChange(TObject *Sender);

protected:

private:
    void FormShow();
    TColorFilter *ColorFilter() const;
    void FillColorBars();
    THeld<TFrameTool> tool_;
    bool showing_ = false;
};
