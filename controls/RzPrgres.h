// The window-less progress bar, with its percentage written across it.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/Controls.h"

class TRzProgressBar : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(TColor BarColor READ BarColor WRITE SetBarColor)
    Q_PROPERTY(RzCommon::TBarStyle BarStyle READ BarStyle WRITE SetBarStyle)
    Q_PROPERTY(RzCommon::TOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int Percent READ Percent WRITE SetPercent)
    Q_PROPERTY(bool ShowPercent READ ShowPercent WRITE SetShowPercent)
public:
    explicit TRzProgressBar(TComponent *AOwner);
    int Percent() const { return percent_; }
    // Kept inside 0..100; a change repaints.
    void SetPercent(int Value);
    TBarStyle BarStyle() const { return barStyle_; }
    void SetBarStyle(TBarStyle Value);
    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation Value);
    TColor BarColor() const { return barColor_; }
    void SetBarColor(TColor Value);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor Value);
    bool ShowPercent() const { return showPercent_; }
    void SetShowPercent(bool Value);
    // Sets Percent from a count of parts done.
    void SetProgress(long long PartsComplete, long long TotalParts);
    // The text written across the bar.
    std::string PercentText() const { return std::to_string(percent_) + "%"; }
    int RepaintRequests() const { return repaints_; }

protected:
    void Paint() override;

private:
    void Changed();
    int percent_ = 0;
    TBarStyle barStyle_ = RzCommon::bsTraditional;
    TOrientation orientation_ = RzCommon::orHorizontal;
    TColor barColor_ = clHighlight;
    TColor backColor_ = clWindow;
    bool showPercent_ = true;
    int repaints_ = 0;
};
