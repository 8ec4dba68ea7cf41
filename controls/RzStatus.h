// Status panes: window-less controls showing one line of text, a clock or a progress
// bar, usually on a status bar.
#pragma once

#include "controls/RzCommon.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Controls.h"

#include <functional>
#include <memory>
#include <string>

using TRzGetDateTimeEvent = std::function<void(TObject *Sender, SysUtils::TDateTime &DateTime)>;

class TRzCustomStatusPane : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle)
public:
    explicit TRzCustomStatusPane(TComponent *AOwner);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TFrameStyle FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(TFrameStyle Value);
    // How many times the pane asked to be repainted (a repaint follows each change).
    int RepaintRequests() const { return repaints_; }

protected:
    void Paint() override;
    void CMTextChanged() override;
    virtual std::string ShownText() const { return Caption(); }
    void RequestRepaint();

private:
    TAlignment alignment_ = Controls::taLeftJustify;
    TFrameStyle frameStyle_ = RzCommon::fsStatus;
    int repaints_ = 0;
};

class TRzStatusPane : public TRzCustomStatusPane {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzStatusPane(TComponent *AOwner) : TRzCustomStatusPane(AOwner) {}
};

// Shows the current date and time in Format, polled every 500 ms; the time comes from the
// application's dialog service, and OnGetDateTime may replace it.
class TRzClockStatus : public TRzCustomStatusPane {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Format READ Format WRITE SetFormat)
public:
    explicit TRzClockStatus(TComponent *AOwner);
    ~TRzClockStatus() override;
    const std::string &Format() const { return format_; }
    // A changed format shows at once.
    void SetFormat(const std::string &Value);
    // Reads the time and reformats the shown text.
    void UpdateClock();
    const std::string &ShownTime() const { return shown_; }
    TRzGetDateTimeEvent OnGetDateTime;

protected:
    std::string ShownText() const override { return shown_; }

private:
    std::string format_;
    std::string shown_;
    std::unique_ptr<TTimer> timer_;
};

// A bar filled to Percent with the percentage written across it.
class TRzProgressStatus : public TRzCustomStatusPane {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor BackColor MEMBER BackColor)
    Q_PROPERTY(TColor BarColor MEMBER BarColor)
    Q_PROPERTY(int Percent READ Percent WRITE SetPercent)
    Q_PROPERTY(bool ShowPercent MEMBER ShowPercent)
public:
    explicit TRzProgressStatus(TComponent *AOwner);
    int Percent() const { return percent_; }
    // Kept inside 0..100; a change repaints.
    void SetPercent(int Value);
    TColor BarColor = clHighlight;
    TColor BackColor = clBtnFace;
    bool ShowPercent = true;

protected:
    void Paint() override;

private:
    int percent_ = 0;
};
