// A short animation over the chart: the picture fades in from a colour or out into it,
// one blended frame per tick of a timer of the user-interface thread.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeHookList.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <memory>

class TTimer;
class TBitmap;

namespace TeeFaderTool {
Q_NAMESPACE
enum TFaderStyle { fsFadeIn, fsFadeOut };
Q_ENUM_NS(TFaderStyle)
// Registers the tool and its editor, once.
void Register();
} // namespace TeeFaderTool

class TFaderTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int InitialDelay READ InitialDelay WRITE SetInitialDelay)
    Q_PROPERTY(double Speed READ Speed WRITE SetSpeed)
    Q_PROPERTY(TeeFaderTool::TFaderStyle Style READ Style WRITE SetStyle)
public:
    explicit TFaderTool(TComponent *AOwner);
    ~TFaderTool() override;

    TColor Color() const { return color_; }
    void SetColor(TColor v) { color_ = v; }
    int InitialDelay() const { return initialDelay_; }
    void SetInitialDelay(int v) { initialDelay_ = v; }
    double Speed() const { return speed_; }
    void SetSpeed(double v) { speed_ = v; }
    TeeFaderTool::TFaderStyle Style() const { return style_; }
    void SetStyle(TeeFaderTool::TFaderStyle v) { style_ = v; }
    // Fired when the fade has shown its last frame.
    TNotifyEvent OnStop;
    // Others that hear the end of the fade (its editors), each under a key of its own,
    // before OnStop.
    TTeeHookList<TObject *> StopListeners;

    // Starts the fade from its beginning, also during one.
    void Start();
    bool Running() const;
    // The timer (nullptr before the first start), whose Timer() is one tick.
    TTimer *FaderTimer() const { return timer_.get(); }
    // Progress in percent, 0 to 100.
    double Progress() const { return progress_; }
    // The last frame painted over the chart (nullptr before the first).
    TBitmap *Frame() const { return frame_.get(); }

    void ChartNotify(int Stage) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TFaderEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(202); }
    std::string DescriptionText() const override { return TeeProTexts::Text(203); }

private:
    void Tick();
    void PaintFrame();
    std::unique_ptr<TTimer> timer_;
    std::unique_ptr<TBitmap> frame_;
    double progress_ = 0;
    bool firstFrame_ = false;
    // The percentage of the colour in the frame the next drawing shows; -1 for none.
    int pending_ = -1;
    TColor color_ = 0;
    int initialDelay_ = 100;
    double speed_ = 3;
    TeeFaderTool::TFaderStyle style_ = TeeFaderTool::fsFadeIn;
};

// Speed, colour, direction and first delay of the fade, and buttons that play it and
// that give the chart back its plain picture. While the form exists it hears the end
// of the fade as one listener among any others, the user's OnStop left as it is.
class TFaderEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFaderEditor(TComponent *AOwner);
    ~TFaderEditor() override;
    TFaderTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    Q_INVOKABLE void SBSpeedChange(TObject *Sender);
    Q_INVOKABLE void EDelayChange(TObject *Sender);
    Q_INVOKABLE void BStartClick(TObject *Sender);
    Q_INVOKABLE void BResetClick(TObject *Sender);
    void RGStyleClick(TObject *Sender);

protected:

private:
    void FormShow();
    void StopListening();
    void ShowSpeed();
    THeld<TFaderTool> tool_;
    bool showing_ = false;
};
