// A picture filter that darkens with the distance from a light centre, and a tool that
// lays it over the finished chart, optionally with the light following the mouse.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeFilters.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <memory>

namespace TeeLighting {
Q_NAMESPACE
enum TLightStyle { lsLinear, lsSpotLight };
// The macro makes the value names available to Qt's meta-object system and relies on Q_NAMESPACE
// above. The values also serve as item indexes of the editor's style combo, so reordering them
// means reordering its items.
Q_ENUM_NS(TLightStyle)
// Registers the filter, the tool and its editor, once.
void Register();
} // namespace TeeLighting

// Holds the light's settings and applies them to a bitmap. It knows nothing of a chart, so it can
// be used on a picture by itself, and whoever changes a setting has to see to the redrawing.
class TLightFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Factor READ Factor WRITE SetFactor)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(TeeLighting::TLightStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
public:
    explicit TLightFilter(TCollection *Collection = nullptr);
    int Factor() const { return factor_; }
    // The setters store what they get without a range check; the limits of 1 to 100 and -1 to 2000
    // are only those offered in PrepareEditor.
    void SetFactor(int v) { factor_ = v; }
    // -1 puts the light at the middle of the picture.
    int Left() const { return left_; }
    void SetLeft(int v) { left_ = v; }
    TeeLighting::TLightStyle Style() const { return style_; }
    void SetStyle(TeeLighting::TLightStyle v) { style_ = v; }
    int Top() const { return top_; }
    void SetTop(int v) { top_ = v; }

    // How much a pixel R pixels from the centre is darkened in a W x H picture.
    int Darkening(double R, int W, int H) const;
    // Changes the pixels in place, within the part of the rectangle that lies on the bitmap.
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override { return TeeProTexts::Text(137); }
    void Assign(TPersistent *Source) override;

private:
    // These values are in place before the constructor's body runs, so they are the ones
    // RecordDefaults sees.
    int factor_ = 10, left_ = -1, top_ = -1;
    TeeLighting::TLightStyle style_ = TeeLighting::lsLinear;
};

// Puts the filter to work on a chart. Factor, position and style are kept in the filter alone and
// read through it, so the two cannot disagree; only the mouse setting belongs to the tool.
class TLightTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Factor READ Factor WRITE SetFactor)
    Q_PROPERTY(bool FollowMouse READ FollowMouse WRITE SetFollowMouse)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(TeeLighting::TLightStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
public:
    explicit TLightTool(TComponent *AOwner);
    ~TLightTool() override;

    int Factor() const { return filter_->Factor(); }
    void SetFactor(int v);
    bool FollowMouse() const { return followMouse_; }
    // Needs no repaint: the light moves with the next mouse move, and switching this off leaves it
    // where it is.
    void SetFollowMouse(bool v) { followMouse_ = v; }
    int Left() const { return filter_->Left(); }
    void SetLeft(int v);
    TeeLighting::TLightStyle Style() const { return filter_->Style(); }
    void SetStyle(TeeLighting::TLightStyle v);
    int Top() const { return filter_->Top(); }
    void SetTop(int v);
    // The filter stays owned by the tool and lives as long as it does. Changes made through this
    // reference bypass the tool's setters, so they do not repaint the chart.
    TLightFilter &Filter() const { return *filter_; }

    void CopyFrom(TCustomChartElement *Source) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    // The name has to match the editor class that Register makes known.
    std::string EditorClassName() const override { return "TLightToolEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(137); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(180);
    }

private:
    void Apply();
    void SetFilterValue(int (TLightFilter::*get)() const, void (TLightFilter::*set)(int), int v);
    std::unique_ptr<TLightFilter> filter_;
    // applying_ is true only while Apply runs and stops it from entering itself.
    bool followMouse_ = false, applying_ = false;
};

class TLightToolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TLightToolEditor(TComponent *AOwner);
    // Gives nullptr both for an unknown name and for a control of another type. The constructor
    // uses this to tell whether the resource was loaded into this form.
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    // Q_INVOKABLE lets the handlers be called by name through the meta-object, so renaming one
    // also affects callers that hold only its name.
    Q_INVOKABLE void CBFollowClick(TObject *Sender);
    Q_INVOKABLE void TBChange(TObject *Sender);
    Q_INVOKABLE void CBStyleChange(TObject *Sender);

protected:

private:
    void FormShow();
    THeld<TLightTool> tool_;
    // Stays false until FormShow has filled the controls, so change events raised during loading
    // do not reach the tool.
    bool showing_ = false;
};
