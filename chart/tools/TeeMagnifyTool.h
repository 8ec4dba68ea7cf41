// A movable, resizable lens over the chart: it shows the part of the chart under it
// enlarged, optionally inside a circle, and can follow the mouse and zoom with the wheel.
#pragma once

#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeTools.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

namespace TeeMagnifyTool {
// Registers the tool and its editor, once.
void Register();
} // namespace TeeMagnifyTool

class TMagnifyTool : public TRectangleTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Circled READ Circled WRITE SetCircled)
    Q_PROPERTY(bool FollowMouse READ FollowMouse WRITE SetFollowMouse)
    Q_PROPERTY(double Percent READ Percent WRITE SetPercent)
    Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
    Q_PROPERTY(int WheelZoom READ WheelZoom WRITE SetWheelZoom)
public:
    // The zoom cuts Percent / 2 of the lens from each side: below 0 there is nothing to
    // cut and at 100 nothing is left to enlarge.
    static constexpr double MinPercent = 0.001;
    static constexpr double MaxPercent = 100 - MinPercent;

    explicit TMagnifyTool(TComponent *AOwner);

    bool Circled() const { return circled_; }
    void SetCircled(bool v) { SetBooleanAndRepaint(circled_, v); }
    bool FollowMouse() const { return followMouse_; }
    void SetFollowMouse(bool v) { followMouse_ = v; }
    double Percent() const { return percent_; }
    // Above 0 and below 100; anything else raises and keeps the old value.
    void SetPercent(double v);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool v) { SetBooleanAndRepaint(smooth_, v); }
    int WheelZoom() const { return wheelZoom_; }
    void SetWheelZoom(int v) { wheelZoom_ = v; }

    // The lens in chart pixels, edges included.
    TRect LensRect();

    void CopyFrom(TCustomChartElement *Source) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    void MouseWheelNotify(int Kind, int Delta, int X, int Y) override;
    std::string EditorClassName() const override { return "TMagnifyToolEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(199); }
    std::string DescriptionText() const override { return TeeProTexts::Text(200); }

private:
    void DrawMagnifier();
    bool circled_ = false, followMouse_ = false, smooth_ = false;
    double percent_ = 50;
    int wheelZoom_ = 5;
};

// The lens's own settings on "Options"; its place and size on the "Position" and "Size"
// pages of an annotation editor made for the same tool.
class TMagnifyToolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMagnifyToolEditor(TComponent *AOwner);
    ~TMagnifyToolEditor() override;
    TMagnifyTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    // The annotation editor whose pages were borrowed.
    TForm *AnnotationEditor() const { return annotation_; }
    Q_INVOKABLE void BoundChange(TObject *Sender);
    Q_INVOKABLE void TBFactorChange(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FormShow();
    void BorrowPages();
    THeld<TMagnifyTool> tool_;
    TForm *annotation_ = nullptr;
    bool showing_ = false;
};
