// A text box whose text scrolls through it and can blink; two timers of the
// user-interface thread drive it and every tick repaints the chart.
#pragma once

#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeAnnToolEdit.h"
#include "chart/tools/TeeTools.h"

#include <memory>

class TTimer;

namespace TeeBannerTool {
Q_NAMESPACE
enum TScrollDirection { sdRightLeft, sdLeftRight };
Q_ENUM_NS(TScrollDirection)
// Registers the tool and its editor, once.
void Register();
// Pixels the text moves on each scroll tick.
inline constexpr int ScrollStep = 5;
} // namespace TeeBannerTool

class TBannerTool : public TAnnotationTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Blink READ Blink WRITE SetBlink)
    Q_PROPERTY(int BlinkDelayOff READ BlinkDelayOff WRITE SetBlinkDelayOff)
    Q_PROPERTY(int BlinkDelayOn READ BlinkDelayOn WRITE SetBlinkDelayOn)
    Q_PROPERTY(bool Scroll READ Scroll WRITE SetScroll)
    Q_PROPERTY(int ScrollDelay READ ScrollDelay WRITE SetScrollDelay)
    Q_PROPERTY(TeeBannerTool::TScrollDirection ScrollDirection READ ScrollDirection WRITE SetScrollDirection)
public:
    explicit TBannerTool(TComponent *AOwner);
    ~TBannerTool() override;

    bool Blink() const;
    void SetBlink(bool v);
    int BlinkDelayOff() const { return blinkOff_; }
    void SetBlinkDelayOff(int v) { SetIntegerAndRepaint(blinkOff_, v); }
    int BlinkDelayOn() const { return blinkOn_; }
    void SetBlinkDelayOn(int v);
    bool Scroll() const;
    void SetScroll(bool v);
    int ScrollDelay() const;
    void SetScrollDelay(int v);
    TeeBannerTool::TScrollDirection ScrollDirection() const { return direction_; }
    void SetScrollDirection(TeeBannerTool::TScrollDirection v);

    // The timers, whose Timer() is one tick; and the state they move.
    TTimer *ScrollTimer() const { return scrollTimer_.get(); }
    TTimer *BlinkTimer() const { return blinkTimer_.get(); }
    int ScrollOffset() const { return offset_; }
    bool Shown() const { return shown_; }

    int TextOffset() const override;
    void ChartNotify(int Stage) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TBannerEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(212); }
    std::string DescriptionText() const override { return TeeProTexts::Text(213); }

protected:
    void Loaded() override;

private:
    void ScrollTick();
    void BlinkTick();
    std::unique_ptr<TTimer> scrollTimer_, blinkTimer_;
    int offset_ = 0;
    bool shown_ = true;
    int blinkOn_ = 1000, blinkOff_ = 1000;
    TeeBannerTool::TScrollDirection direction_ = TeeBannerTool::sdRightLeft;
};

// The annotation editor with a first page for the scrolling and the blinking.
class TBannerEditor : public TAnnotationToolEdit {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBannerEditor(TComponent *AOwner);
    Q_INVOKABLE void CBScrollClick(TObject *Sender);
    Q_INVOKABLE void EDelayChange(TObject *Sender);
    Q_INVOKABLE void CBBlinkClick(TObject *Sender);
    Q_INVOKABLE void EBlinkOnChange(TObject *Sender);
    Q_INVOKABLE void EBlinkOffChange(TObject *Sender);
    Q_INVOKABLE void CBDirectionChange(TObject *Sender);

protected:
    void ToolShown() override;

private:
    TBannerTool *Banner() const { return dynamic_cast<TBannerTool *>(Tool()); }
    bool Writable() const { return Banner() && showing_ && !updating_; }
};
