// Labels of the control library, and the link label that opens its address when clicked.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>
#include <string>

class TRzLabel : public TLabel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzCommon::TTextStyle TextStyle MEMBER TextStyle)
    Q_PROPERTY(TColor HighlightColor MEMBER HighlightColor)
    Q_PROPERTY(TColor ShadowColor MEMBER ShadowColor)
public:
    explicit TRzLabel(TComponent *AOwner);
    TTextStyle TextStyle = RzCommon::tsNormal;
    TColor HighlightColor = clBtnHighlight;
    TColor ShadowColor = clBtnShadow;
};

class TRzURLLabel : public TRzLabel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string URL READ URL WRITE SetURL)
    Q_PROPERTY(TColor FontColor MEMBER FontColor)
    Q_PROPERTY(TColor HighlightColor MEMBER HighlightColor)
public:
    explicit TRzURLLabel(TComponent *AOwner);
    const std::string &URL() const { return url_; }
    void SetURL(const std::string &Value) { url_ = Value; }
    TColor FontColor = clHighlight;
    TColor HighlightColor = clHighlight;
    // OnClick first; then a non-empty URL of an http, https, mailto or file address is
    // opened. The caption is never taken for an address.
    void Click() override;
    // Whether an address is one the label may open.
    static bool IsOpenableURL(const std::string &URL);
    // Opens an address on the desktop; replaceable (tests). Returns success.
    static std::function<bool(const std::string &)> Opener;

private:
    std::string url_;
};
