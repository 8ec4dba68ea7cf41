// Labels of the control library: a frame, raised, recessed and shadowed text, text turned
// by any angle or written along an arc, a hover colour, condensed captions and blinking;
// and the link label that opens its address when clicked.
#pragma once

#include "controls/RzCommon.h"
#include "controls/RzFraming.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>

namespace RzLabel {
Q_NAMESPACE
enum TRotation { roNone, roFlat, roCurve };
Q_ENUM_NS(TRotation)
enum TCenterPoint { cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter, cpCenter, cpRightCenter, cpLowerLeft,
                    cpLowerCenter, cpLowerRight };
Q_ENUM_NS(TCenterPoint)
enum TRzCondenseCaption { ccNone, ccAtEnd, ccWithinPath };
Q_ENUM_NS(TRzCondenseCaption)
} // namespace RzLabel

class TRzLabel : public TLabel, public TRzBorderProperties, public TRzBlinkingText {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(RzLabel::TRotation Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(RzLabel::TCenterPoint CenterPoint READ CenterPoint WRITE SetCenterPoint)
    Q_PROPERTY(RzCommon::TTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(bool LightTextStyle READ LightTextStyle WRITE SetLightTextStyle)
    Q_PROPERTY(TColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowDepth READ ShadowDepth WRITE SetShadowDepth)
    Q_PROPERTY(int TextMargin READ TextMargin WRITE SetTextMargin)
    Q_PROPERTY(RzLabel::TRzCondenseCaption CondenseCaption READ CondenseCaption WRITE SetCondenseCaption)
    Q_PROPERTY(bool FlyByEnabled READ FlyByEnabled WRITE SetFlyByEnabled)
    Q_PROPERTY(TColor FlyByColor READ FlyByColor WRITE SetFlyByColor)
    Q_PROPERTY(bool Blinking READ Blinking WRITE SetBlinking)
    Q_PROPERTY(TColor BlinkColor READ BlinkColor WRITE SetBlinkColor)
    Q_PROPERTY(int BlinkIntervalOff READ BlinkIntervalOff WRITE SetBlinkIntervalOff)
    Q_PROPERTY(int BlinkIntervalOn READ BlinkIntervalOn WRITE SetBlinkIntervalOn)
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(RzSides::TSides BorderSides READ PublishedBorderSides WRITE SetPublishedBorderSides)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor BorderHighlight READ BorderHighlight WRITE SetBorderHighlight)
    Q_PROPERTY(TColor BorderShadow READ BorderShadow WRITE SetBorderShadow)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(TRzFrameController *FrameController READ FrameController WRITE SetFrameController)
    Q_PROPERTY(int FrameControllerNotifications READ PublishedFrameControllerNotifications WRITE SetPublishedFrameControllerNotifications)
public:
    explicit TRzLabel(TComponent *AOwner);
    ~TRzLabel() override;

    int Angle() const { return angle_; }
    // Kept in 0..359; a turned label needs an outline font and a flat rotation.
    void SetAngle(int Value);
    RzLabel::TRotation Rotation() const { return rotation_; }
    void SetRotation(RzLabel::TRotation Value);
    RzLabel::TCenterPoint CenterPoint() const { return centerPoint_; }
    void SetCenterPoint(RzLabel::TCenterPoint Value) { Store(centerPoint_, Value); }
    RzCommon::TTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(RzCommon::TTextStyle Value) { Store(textStyle_, Value); }
    bool LightTextStyle() const { return lightTextStyle_; }
    void SetLightTextStyle(bool Value) { Store(lightTextStyle_, Value); }
    TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor Value) { Store(highlightColor_, Value); }
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor Value) { Store(shadowColor_, Value); }
    int ShadowDepth() const { return shadowDepth_; }
    void SetShadowDepth(int Value) { Store(shadowDepth_, Value); }
    int TextMargin() const { return textMargin_; }
    void SetTextMargin(int Value) { Store(textMargin_, Value); }
    RzLabel::TRzCondenseCaption CondenseCaption() const { return condense_; }
    // Condensing fixes the size.
    void SetCondenseCaption(RzLabel::TRzCondenseCaption Value);
    bool FlyByEnabled() const { return flyBy_; }
    void SetFlyByEnabled(bool Value);
    TColor FlyByColor() const { return flyByColor_; }
    void SetFlyByColor(TColor Value) { Store(flyByColor_, Value); }

    TNotifyEvent OnMouseEnter, OnMouseLeave;

    // R (from (0, 0)) grown by what surrounds the text: borders, margins, shadow and turn.
    TRect GrowRectByBorders(TRect R) const;
    // Where the text of the caption area T starts, and how a turned caption is anchored.
    TPoint AnchorPoint() const;
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    void Paint() override;
    bool CanAutoSize(int &NewWidth, int &NewHeight) override;
    void Loaded() override;
    void CMFontChanged() override;
    void CMTextChanged() override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void DefineProperties(TFiler *Filer) override;
    void BorderChanged(TRzBorderChange Change) override;
    // DT_ flags of the caption: alignment, tabs, word breaks, prefixes and condensing.
    unsigned CaptionFlags() const;

private:
    template <typename T>
    void Store(T &Field, const T &Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            Invalidate();
        }
    }
    // A turned caption needs an outline font.
    void UseOutlineFont();
    void DrawText(TCanvas &C, TRect T);
    void DrawFlatRotated(TCanvas &C, const TRect &T);
    void DrawArc(TCanvas &C);

    int angle_ = 0;
    RzLabel::TRotation rotation_ = RzLabel::roNone;
    RzLabel::TCenterPoint centerPoint_ = RzLabel::cpCenter;
    RzCommon::TTextStyle textStyle_ = RzCommon::tsNormal;
    bool lightTextStyle_ = false;
    TColor highlightColor_ = clBtnHighlight, shadowColor_ = clBtnShadow;
    int shadowDepth_ = 2;
    int textMargin_ = 0;
    RzLabel::TRzCondenseCaption condense_ = RzLabel::ccNone;
    bool flyBy_ = false;
    TColor flyByColor_ = clHighlight;
    TColor saved_ = clWindowText;
    bool hovered_ = false;
};

class TRzURLLabel : public TRzLabel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string URL READ URL WRITE SetURL)
    Q_PROPERTY(bool Visited READ Visited WRITE SetVisited)
    Q_PROPERTY(TColor VisitedColor READ VisitedColor WRITE SetVisitedColor)
    Q_PROPERTY(TColor UnvisitedColor READ UnvisitedColor WRITE SetUnvisitedColor)
public:
    explicit TRzURLLabel(TComponent *AOwner);
    const std::string &URL() const { return url_; }
    void SetURL(const std::string &Value) { url_ = Value; }
    bool Visited() const { return visited_; }
    void SetVisited(bool Value);
    TColor VisitedColor() const { return visitedColor_; }
    void SetVisitedColor(TColor Value);
    TColor UnvisitedColor() const { return unvisitedColor_; }
    void SetUnvisitedColor(TColor Value);
    // OnClick first; then a non-empty URL of an http, https, mailto or file address is
    // opened, and an address that opened marks the link visited. The caption is never
    // taken for an address.
    void Click() override;
    // Whether an address is one the label may open.
    static bool IsOpenableURL(const std::string &URL);
    // Opens an address on the desktop; replaceable (tests). Returns success.
    static std::function<bool(const std::string &)> Opener;

protected:
    virtual void UpdateLinkColor();

private:
    std::string url_;
    bool visited_ = false;
    TColor visitedColor_ = clPurple, unvisitedColor_ = clHighlight;
};
