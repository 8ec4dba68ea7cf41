// Shared types of the control library and its colour arithmetic: hue, saturation and
// luminance on the 0..240 scale, darker and lighter shades, mixing, the gradient colour
// pairs of panels, status bars and group bars, and a few geometry and text helpers.
//
// The enumerations are declared in namespace RzCommon (so that stored forms can write
// them by name) and brought to the global scope, except TGradientDirection, whose
// values would collide with the charting engine's gradient directions: the controls
// write it as RzCommon::TGradientDirection.
#pragma once

#include "platform/Classes.h"
#include "platform/graphics/Types.h"

#include <QtCore/qflags.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCanvas;
class TFont;
class TWinControl;
class TControl;

namespace RzCommon {
Q_NAMESPACE

enum TAlignmentVertical { avTop, avCenter, avBottom };
Q_ENUM_NS(TAlignmentVertical)
enum TTextStyle { tsNormal, tsRaised, tsRecessed, tsShadow };
Q_ENUM_NS(TTextStyle)
enum TOrientation { orHorizontal, orVertical };
Q_ENUM_NS(TOrientation)
enum TBarStyle { bsTraditional, bsLED, bsGradient };
Q_ENUM_NS(TBarStyle)
enum TFrameStyleEx { fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus,
                     fsPopup, fsFlatBold, fsFlatRounded };
Q_ENUM_NS(TFrameStyleEx)
enum TFramingPreference { fpCustomFraming, fpXPThemes };
Q_ENUM_NS(TFramingPreference)
enum TRzGroupBarGradientPath { gpTopToBottom, gpBottomToTop };
Q_ENUM_NS(TRzGroupBarGradientPath)
enum TGradientDirection { gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox,
                          gdVerticalEnd, gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox };
Q_ENUM_NS(TGradientDirection)
enum TRzScrollStyle { scsNone, scsLeft, scsUp, scsRight, scsDown };
Q_ENUM_NS(TRzScrollStyle)
enum TSide { sdLeft, sdTop, sdRight, sdBottom };
Q_ENUM_NS(TSide)
enum TRzHotTrackColorType { htctComplement, htctActual };
Q_ENUM_NS(TRzHotTrackColorType)
enum TRzGradientColorStyle { gcsSystem, gcsMSOffice, gcsCustom };
Q_ENUM_NS(TRzGradientColorStyle)
enum TRzVisualStyle { vsClassic, vsWinXP, vsGradient };
Q_ENUM_NS(TRzVisualStyle)
enum TRzButtonHotTrackStyle { htsInterior, htsFrame };
Q_ENUM_NS(TRzButtonHotTrackStyle)
enum TRzFrameControllerProperty { fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor,
                                  fcpReadOnlyColorOnFocus, fcpParentColor, fcpFlatButtonColor, fcpFlatButtons,
                                  fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle,
                                  fcpFrameSides, fcpFrameStyle, fcpFrameVisible, fcpFramingPreference, fcpAll };
Q_ENUM_NS(TRzFrameControllerProperty)
enum TRzPathType { ptIniFile, ptRegistry };
Q_ENUM_NS(TRzPathType)
enum TRzRegKey { hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers, hkeyPerformanceData,
                 hkeyCurrentConfig, hkeyDynData };
Q_ENUM_NS(TRzRegKey)
enum TRzRegAccessKey { keyQueryValue, keySetValue, keyCreateSubKey, keyEnumerateSubKeys, keyNotify, keyCreateLink,
                       keyRead, keyWrite, keyExecute, keyAllAccess };
Q_ENUM_NS(TRzRegAccessKey)
enum TRzSpecialFolder { sfNone, sfUserAppDataRoaming, sfUserAppDataLocal, sfUserDocuments, sfProgramData };
Q_ENUM_NS(TRzSpecialFolder)
enum TRzIniFileEncoding { feDefault, feUTF8, feUnicode };
Q_ENUM_NS(TRzIniFileEncoding)
enum WindowsRelease { wr95, wrNT4, wr98, wrMe, wr2000, wrXP, wr2003, wrVista, wr7 };
Q_ENUM_NS(WindowsRelease)
// The requests with a text that SendTextMessage hands to a control.
enum TTextMessage { tmSetText, tmReplaceSel, tmAddString, tmFindString, tmFindStringExact, tmSelectString };
Q_ENUM_NS(TTextMessage)

// Registers the controls of the library for streams and form descriptions; once.
void RegisterControlClasses();

// ---- colour arithmetic (system colours are resolved first)

void RgbToHsl240(TColor Color, std::uint8_t &H, std::uint8_t &S, std::uint8_t &L);
TColor Hsl240ToRgb(std::uint8_t H, std::uint8_t S, std::uint8_t L);
std::uint8_t HueOfColor(TColor Color);
TColor DarkerShade(TColor Color, std::uint8_t Amount);
TColor LighterShade(TColor Color, std::uint8_t Amount);
// Negative: darker by -Amount; positive: lighter; 0: the colour itself, unresolved.
TColor ShiftLuminance(TColor Color, int Amount);
// Alpha 255 gives Fore, 0 gives Back.
TColor MixColors(TColor Fore, TColor Back, std::uint8_t Alpha);
TColor XorColors(TColor A, TColor B);
// Hues within 20 and luminances within 60 (0..240 scale; the hue distance is not
// taken around the circle).
bool ColorsAlike(TColor Fore, TColor Back);
TColor OppositeHueColor(TColor Color, std::uint8_t Luminance);

// ---- scheme and theme colours

// The scheme of a theme colour name: "HOMESTEAD" 1, "METALLIC" 2 (any letter case), else 0.
int ThemeColorSchemeOf(std::string_view ColorName);
// The desktop's colour scheme; this platform keeps no theme name, so 0.
int ReadThemeColorScheme();
// The scheme read once when the library starts.
extern int ThemeColorScheme;
// Whether the desktop draws with visual styles; the library then uses its own look.
bool ThemesEnabled();
// The scheme colour table: Scheme 0..2, Column 0..4.
TColor SchemeColor(int Scheme, int Column);

void PanelGradientColors(TRzGradientColorStyle Style, TColor &StartColor, TColor &StopColor);
TColor PanelFrameColor(TRzGradientColorStyle Style);
void StatusBarGradientColors(TRzGradientColorStyle Style, TColor &StartColor, TColor &StopColor,
                             TColor &DividerColor);
void GroupBarGradientColors(TRzGradientColorStyle Style, TColor &StartColor, TColor &StopColor);
// The same with the theme state given (Themed: visual styles on; Scheme: 0..2).
void PanelGradientColors(TRzGradientColorStyle Style, bool Themed, int Scheme, TColor &StartColor,
                         TColor &StopColor);
TColor PanelFrameColor(TRzGradientColorStyle Style, bool Themed, int Scheme);
void StatusBarGradientColors(TRzGradientColorStyle Style, bool Themed, int Scheme, TColor &StartColor,
                             TColor &StopColor, TColor &DividerColor);
void GroupBarGradientColors(TRzGradientColorStyle Style, bool Themed, int Scheme, TColor &StartColor,
                            TColor &StopColor);
// Kind 0..7; clBtnFace without visual styles.
TColor ThemeElementColor(int Kind);
bool DisplayHasFullColor();

// ---- geometry, text and fonts

TRect CentredRect(const TRect &R, int Width, int Height);
std::string StripAccelerators(std::string_view S);
using TCharSet = std::bitset<256>;
// Texts are UTF-8 in memory: no byte is the lead byte of a double-byte code page.
bool IsLeadByteChar(char C);
bool CharInCharSet(char C, const TCharSet &Set);
// Draws (or with DT_CALCRECT measures) Text in Rect; returns the text height.
int DrawTextIn(TCanvas &Canvas, const std::string &Text, TRect &Rect, unsigned Format);
// Hands Text to Control the way a window message with a text would, through the
// control's own properties, and answers what that message answers:
// - tmSetText: any control's text; 1 (0 without a control).
// - tmReplaceSel: an edit's selection (or the caret) becomes Text; 1.
// - tmAddString: appends an item to a combo or list box; its index.
// - tmFindString, tmFindStringExact: the first item, after index WParam and around to
//   the start (WParam -1: from the first item), that begins with Text or is Text, in
//   any letter case; its index or -1.
// - tmSelectString: finds as tmFindString and selects that item; its index or -1, the
//   selection unchanged.
// A request the control does not take answers -1.
int SendTextMessage(TControl *Control, TTextMessage Msg, int WParam, const std::string &Text);
// The Enter of a control whose TabOnEnter is set: swallows it (Key becomes 0) and moves
// the focus on from the focused control as Tab would; false, Key untouched, for any
// other key.
bool MoveFocusOnEnter(TWinControl *Control, char &Key);
// A copy of Font whose text runs Angle degrees counter-clockwise (bold or not, italic,
// underline, strike-out, character set, pitch and name kept); the caller owns it.
std::unique_ptr<TFont> MakeRotatedFont(const TFont &Font, int Angle);
bool FontIsTrueType(const TFont &Font);
int TextMetricHeight(const TFont &Font);

// ---- frames, borders and glyphs
//
// Every routine draws on Canvas and returns the rectangle left inside what it drew, so
// borders nest. A line or pixel in clNone is not drawn.

using TSides = TSet<TSide>;
inline constexpr TSides SidesAll = TSides::FromBits(15);

TRect PaintSides(TCanvas &Canvas, const TRect &R, TColor TopLeftColor, TColor BottomRightColor, TSides Sides);
TRect PaintBevel(TCanvas &Canvas, const TRect &R, TColor TopLeftColor, TColor BottomRightColor, TSides Sides,
                 int Count);
TRect PaintThreeDBevel(TCanvas &Canvas, const TRect &R, bool Lowered, TSides Sides = SidesAll);
TRect PaintButtonBevel(TCanvas &Canvas, const TRect &R, bool Down, TSides Sides = SidesAll);
// A frame style in system colours (fsFlatRounded draws like fsNone).
TRect PaintFrameStyle(TCanvas &Canvas, const TRect &R, TFrameStyleEx Style, TSides Sides = SidesAll);
// A frame style whose colours are shades of FaceColor.
TRect PaintTintedFrameStyle(TCanvas &Canvas, const TRect &R, TColor FaceColor, TFrameStyleEx Style,
                            TSides Sides = SidesAll);
TRect PaintTintedButtonBorder(TCanvas &Canvas, const TRect &R, TColor FaceColor, bool Lowered,
                              TSides Sides = SidesAll);
TRect PaintBoxLine(TCanvas &Canvas, const TRect &R, TColor LineColor);
TRect PaintDottedFocus(TCanvas &Canvas, const TRect &R);
TRect PaintRoundedFlatFrame(TCanvas &Canvas, const TRect &R, TColor Color, TSides Sides);
// The outer border, the border width and the inner border of panels, labels, progress
// bars and border controls.
struct TBorderLook {
    TFrameStyleEx BorderOuter = RzCommon::fsNone, BorderInner = RzCommon::fsNone;
    int BorderWidth = 0, BevelWidth = 1;
    TSides BorderSides = SidesAll;
    TColor BorderColor = clBtnFace, BorderHighlight = clBtnHighlight, BorderShadow = clBtnShadow;
    TColor FlatColor = clBtnShadow;
    int FlatColorAdjustment = 0;
    TColor ParentColor = clBtnFace, ControlColor = clBtnFace;
    bool CutCorners = false, Transparent = false;
};
TRect PaintInnerOuterBorders(TCanvas &Canvas, const TRect &R, const TBorderLook &Look);
// The frame of an edit, memo, combo box or grid over (0, 0, Width, Height).
void PaintEditFrame(TCanvas &Canvas, int Width, int Height, bool SkipErase, TSides Sides, TColor FrameColor,
                    TColor ControlColor, TFrameStyleEx Style);
void PaintGroupBarBackground(TCanvas &Canvas, const TRect &R, TRzVisualStyle VisualStyle, TColor StartColor,
                             TColor StopColor, bool BottomToTop, TRzGradientColorStyle GradientColorStyle);

// Glyph looks: 0 classic, 1 visual style, 2 the newer look (the one every drop-down arrow
// takes on this system). Spin directions: 0 up, 1 down, 2 left, 3 right.
void PaintDropDownArrow(TCanvas &Canvas, const TRect &R, int Look, bool Enabled);
void PaintSpinArrow(TCanvas &Canvas, const TRect &R, int Look, bool Enabled, int Direction);
void PaintCrossGlyph(TCanvas &Canvas, const TRect &R, TColor Color);
void PaintCloseGlyph(TCanvas &Canvas, const TRect &R, int Look, bool Enabled);

// Drawing states of the check and radio glyphs.
constexpr int GlyphNormal = 0, GlyphPressed = 1, GlyphHot = 2, GlyphDisabled = 3;
struct TGlyphColors {
    TColor FrameColor = clBtnShadow, FillColor = clWindow, FocusColor = clWindow, DisabledColor = clBtnFace,
           ReadOnlyColor = clInfoBk;
    bool ReadOnly = false, ReadOnlyColorOnFocus = false, Focused = false;
    TColor MarkColor = clWindowText; // the check mark, or the radio dot
    TRzButtonHotTrackStyle HotTrackStyle = RzCommon::htsInterior;
    TColor HotStartColor = clWindow, HotEndColor = clHighlight;
    TColor ControlColor = clBtnFace; // radio glyphs: the colour around the circle
    bool Transparent = false;        // radio glyphs: the corners in TransparentGlyphColor
};
// The colour the radio glyph leaves in its corners when transparent.
constexpr TColor TransparentGlyphColor = 0x008080;
// The 13 x 13 box of a check box; CheckState 0 unchecked, 1 checked, 2 grayed.
void PaintCheckGlyph(TCanvas &Canvas, const TRect &R, int CheckState, int DrawState, const TGlyphColors &Colors);
// The 13 x 13 circle of a radio button, drawn off-screen and copied in one operation.
void PaintRadioGlyph(TCanvas &Canvas, const TRect &R, bool Checked, int DrawState, const TGlyphColors &Colors);
// The gradient only in the outermost 2 pixels of R; nothing without a full-colour display.
void PaintHighlightRing(TCanvas &Canvas, const TRect &R, TGradientDirection Direction, TColor A, TColor B);

// ---- progress bars (shared by the progress bar and the progress status pane)

struct TProgressLook {
    bool Vertical = false;
    unsigned TotalParts = 0, PartsComplete = 0;
    bool ShowParts = false, ShowPercent = true;
    bool Transparent = false;
    int Percent = 0;
    int NumSegments = 20;
    TGradientDirection Direction = gdHorizontalCenter;
    TColor BackColor = clWhite, BackColorStop = clBtnFace, BarColor = clHighlight, BarColorStop = clHotLight;
};
// The text written across a bar: empty, "3 / 8" with ShowParts, else "45%".
std::string ProgressText(const TProgressLook &Look);
// The percentage that Parts of Total (not 0) make, rounded to the nearest whole.
int PartsPercent(unsigned Parts, unsigned Total);
// The filled part of R for a percentage (all of R from 100 on; from the bottom when vertical).
TRect ProgressFilledRect(const TRect &R, bool Vertical, int Percent);
// Two colours split at the filled length, the text in the other colour on each part.
void PaintPlainProgress(TCanvas &Canvas, const TRect &R, const TProgressLook &Look);
// A row of lit segments growing from the left (from the bottom when vertical).
void PaintLedProgress(TCanvas &Canvas, const TRect &R, const TProgressLook &Look);
// The filled part shaded from BarColorStop to BarColor, the rest from BackColorStop to BackColor.
void PaintGradientProgress(TCanvas &Canvas, const TRect &R, const TProgressLook &Look);
// The bar in the given style: one of the three above.
void PaintProgress(TCanvas &Canvas, const TRect &R, const TProgressLook &Look, TBarStyle Style);
// The segment length and count of a LED bar of length L: at most 10 segments up to 80
// pixels, as many whole segments as fit, centred with margin M at both ends.
void LedSegments(int L, int NumSegments, int &Size, int &Count, int &Margin);

// Whether the display shows more than 256 colours; the library's policy is yes. Tests of
// the reduced looks switch it.
extern bool FullColorDisplay;

// ---- version and invalidation

struct TOSVersion {
    int PlatformId = 2; // 1: 9x family, 2: NT family
    int Major = 6;
    int Minor = 1;
};
// The release the library takes the running system for (NT 6.1: every modern look on).
TOSVersion RunningVersion();
bool IsWindowsVersion(WindowsRelease R, const TOSVersion &V);
bool IsWindowsVersionOrLater(WindowsRelease R, const TOSVersion &V);
bool IsWindowsVersion(WindowsRelease R);
bool IsWindowsVersionOrLater(WindowsRelease R);

void InvalidateNonClientFrame(TControl *Control);
// Invalidates every child with a published "Transparent" property that is true.
void InvalidateTransparentChildren(TWinControl *Container);
// Nothing happens at run time; forms are not designed in this program.
void NotifyDesignerModified(TControl *Control);

} // namespace RzCommon

using RzCommon::TAlignmentVertical;
using RzCommon::TBarStyle;
using RzCommon::TFrameStyleEx;
using RzCommon::TFramingPreference;
using RzCommon::TOrientation;
using RzCommon::TRzButtonHotTrackStyle;
using RzCommon::TRzFrameControllerProperty;
using RzCommon::TRzGradientColorStyle;
using RzCommon::TRzGroupBarGradientPath;
using RzCommon::TRzHotTrackColorType;
using RzCommon::TRzScrollStyle;
using RzCommon::TRzVisualStyle;
using RzCommon::TSide;
using RzCommon::TTextStyle;

// The frame styles a control may store (every style but fsFlatRounded).
using TFrameStyle = TFrameStyleEx;
using TSides = TSet<TSide>;
constexpr TSides AllSides{RzCommon::sdLeft, RzCommon::sdTop, RzCommon::sdRight, RzCommon::sdBottom};

// The sides as a published set ("[sdLeft,sdTop]"): each element is the bit 1 << its
// ordinal, so the bits are those of TSides.
namespace RzSides {
Q_NAMESPACE
enum TSide { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
Q_DECLARE_FLAGS(TSides, TSide)
Q_FLAG_NS(TSides)
inline TSides Published(::TSides Value) { return TSides::fromInt(int(Value.Bits())); }
inline ::TSides FromPublished(TSides Value) { return ::TSides::FromBits(std::uint64_t(Value.toInt())); }
} // namespace RzSides
Q_DECLARE_OPERATORS_FOR_FLAGS(RzSides::TSides)
using TRzFrameControllerPropertyConnection = TRzFrameControllerProperty;
using TRzFrameControllerNotifications = TSet<TRzFrameControllerProperty>;
// Every connection (fcpColor..fcpFramingPreference), the default of each control.
constexpr TRzFrameControllerNotifications AllFrameControllerNotifications = TRzFrameControllerNotifications::FromBits(0xFFFF);

// The access rights as a published set ("[keyQueryValue, keySetValue]"): each element is
// the bit 1 << its ordinal, so the bits are those of TSet<TRzRegAccessKey>.
namespace RzRegAccessSet {
Q_NAMESPACE
enum TRzRegAccessKey {
    keyQueryValue = 1 << 0, keySetValue = 1 << 1, keyCreateSubKey = 1 << 2, keyEnumerateSubKeys = 1 << 3,
    keyNotify = 1 << 4, keyCreateLink = 1 << 5, keyRead = 1 << 6, keyWrite = 1 << 7, keyExecute = 1 << 8,
    keyAllAccess = 1 << 9
};
Q_DECLARE_FLAGS(TRzRegAccess, TRzRegAccessKey)
Q_FLAG_NS(TRzRegAccess)
} // namespace RzRegAccessSet
Q_DECLARE_OPERATORS_FOR_FLAGS(RzRegAccessSet::TRzRegAccess)

// Events of the unit.
using TPositionChangingEvent = std::function<void(TObject *Sender, int NewPos, bool &AllowChange)>;

// ---- frame controller, blinking, custom colours and settings storage

class TControl;
class TReader;
class TRegIniFile;
class TTimer;
class TStringList;
class TStrings;


// Consumes values of properties that earlier versions of the library wrote into form
// descriptions, so that such forms still load; the values are dropped.
class TRzOldPropReader {
public:
    static void ReadOldBooleanProp(TReader &Reader);
    static void ReadOldEnumProp(TReader &Reader);
    static void ReadOldIntegerProp(TReader &Reader);
    static void ReadOldSetProp(TReader &Reader);
};

namespace RzCommon {
// The frame controller's connection that sets the property of that name; none for
// other names.
std::optional<TRzFrameControllerProperty> FrameControllerConnectionOf(std::string_view Name);
// The frame style of that name; none for an unknown name.
std::optional<TFrameStyleEx> FrameStyleNamed(const std::string &Ident);
// Registers the readers of the frame properties of earlier versions of the library:
// "FrameFlatStyle" is dropped, "FrameFlat" and "FrameFocusStyle" are handed over.
void DefineOldFrameProperties(TFiler *Filer, const std::function<void(bool)> &FrameFlat,
                              const std::function<void(const std::string &)> &FrameFocusStyle);
// The widths of Count buttons side by side over Total pixels: each gets Total / Count,
// and the pixels the division leaves over go one each to buttons spread along the row.
std::vector<int> SpreadButtonWidths(int Total, int Count);
} // namespace RzCommon

// Controls that read the frame controller's settings themselves.
class IRzFrameClient {
public:
    virtual ~IRzFrameClient() = default;
    virtual void ApplyFrameController() = 0;
};

class TRzRegIniFile;

// One set of frame and colour settings pushed to every framed control attached to it.
// Controls that are frame clients read the settings themselves; any other control gets
// each setting as its published property of the same name, when it has one and accepts
// that connection in its published FrameControllerNotifications.
class TRzFrameController : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(TColor ReadOnlyColor READ ReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ ReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(TColor FlatButtonColor READ FlatButtonColor WRITE SetFlatButtonColor)
    Q_PROPERTY(bool FlatButtons READ FlatButtons WRITE SetFlatButtons)
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(TColor FrameHotColor READ FrameHotColor WRITE SetFrameHotColor)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameHotStyle READ FrameHotStyle WRITE SetFrameHotStyle)
    Q_PROPERTY(bool FrameHotTrack READ FrameHotTrack WRITE SetFrameHotTrack)
    Q_PROPERTY(RzSides::TSides FrameSides READ PublishedFrameSides WRITE SetPublishedFrameSides)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(RzCommon::TFramingPreference FramingPreference READ FramingPreference WRITE SetFramingPreference)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(TRzRegIniFile *RegIniFile READ RegIniFile WRITE SetRegIniFile)
public:
    explicit TRzFrameController(TComponent *AOwner);
    ~TRzFrameController() override;

    // Appends a control once and pushes every setting to it.
    void AddControl(TControl *Control);
    // A control that is not attached is ignored.
    void RemoveControl(TControl *Control);
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    void BeginUpdate() { ++updateCount_; }
    // The outermost EndUpdate pushes everything once.
    void EndUpdate();
    void UpdateControls() { UpdateFrames(RzCommon::fcpAll); }
    virtual void UpdateFrames(RzCommon::TRzFrameControllerProperty Property);
    virtual void UpdateControlFrame(TControl *Control, RzCommon::TRzFrameControllerProperty Property);
    void Assign(TPersistent *Source) override;

    TColor Color() const { return color_; }
    virtual void SetColor(TColor Value);
    bool ParentColor() const { return parentColor_; }
    virtual void SetParentColor(bool Value);
    TColor FlatButtonColor() const { return flatButtonColor_; }
    virtual void SetFlatButtonColor(TColor Value);
    bool FlatButtons() const { return flatButtons_; }
    virtual void SetFlatButtons(bool Value);
    TColor DisabledColor() const { return disabledColor_; }
    virtual void SetDisabledColor(TColor Value);
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    virtual void SetReadOnlyColor(TColor Value);
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    virtual void SetReadOnlyColorOnFocus(bool Value);
    TColor FocusColor() const { return focusColor_; }
    virtual void SetFocusColor(TColor Value);
    TColor FrameColor() const { return frameColor_; }
    virtual void SetFrameColor(TColor Value);
    TColor FrameHotColor() const { return frameHotColor_; }
    virtual void SetFrameHotColor(TColor Value);
    bool FrameHotTrack() const { return frameHotTrack_; }
    virtual void SetFrameHotTrack(bool Value);
    RzCommon::TFrameStyleEx FrameHotStyle() const { return frameHotStyle_; }
    virtual void SetFrameHotStyle(RzCommon::TFrameStyleEx Value);
    RzCommon::TSides FrameSides() const { return frameSides_; }
    virtual void SetFrameSides(RzCommon::TSides Value);
    RzCommon::TFrameStyleEx FrameStyle() const { return frameStyle_; }
    virtual void SetFrameStyle(RzCommon::TFrameStyleEx Value);
    bool FrameVisible() const { return frameVisible_; }
    virtual void SetFrameVisible(bool Value);
    RzCommon::TFramingPreference FramingPreference() const { return framingPreference_; }
    virtual void SetFramingPreference(RzCommon::TFramingPreference Value);
    TRzRegIniFile *RegIniFile() const { return regIniFile_; }
    virtual void SetRegIniFile(TRzRegIniFile *Value);

    RzSides::TSides PublishedFrameSides() const;
    void SetPublishedFrameSides(RzSides::TSides Value);

    // The old "FrameFlat" property of stored forms: hot tracking with the status look.
    void ReadOldFrameFlat(bool Value);
    // The old "FrameFocusStyle" property: the hot style by name.
    void ReadOldFrameFocusStyle(const std::string &Ident);

    // The colour is written only when the controls do not follow their parents' colours.
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;
    // Reads the frame properties of earlier versions of the library.
    void DefineProperties(TFiler *Filer) override;

private:
    void Push(RzCommon::TRzFrameControllerProperty P) { UpdateFrames(P); }
    int updateCount_ = 0;
    std::vector<TControl *> controls_;
    TColor color_ = clWindow;
    bool parentColor_ = false;
    TColor flatButtonColor_ = clBtnFace;
    bool flatButtons_ = true;
    TColor disabledColor_ = clBtnFace;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    TColor focusColor_ = clWindow;
    TColor frameColor_ = clBtnShadow;
    TColor frameHotColor_ = clBtnShadow;
    bool frameHotTrack_ = false;
    RzCommon::TFrameStyleEx frameHotStyle_ = RzCommon::fsFlatBold;
    RzCommon::TSides frameSides_ = RzCommon::SidesAll;
    RzCommon::TFrameStyleEx frameStyle_ = RzCommon::fsFlat;
    bool frameVisible_ = false;
    RzCommon::TFramingPreference framingPreference_ = RzCommon::fpXPThemes;
    TRzRegIniFile *regIniFile_ = nullptr;
};

// The link a framed control keeps to its controller: attaching, detaching, and forgetting
// a controller that is destroyed first.
class TRzFrameControllerLink {
public:
    explicit TRzFrameControllerLink(TControl *Owner) : owner_(Owner) {}
    ~TRzFrameControllerLink();
    TRzFrameControllerLink(const TRzFrameControllerLink &) = delete;
    TRzFrameControllerLink &operator=(const TRzFrameControllerLink &) = delete;
    TRzFrameController *Get() const { return controller_; }
    void Set(TRzFrameController *Value);
    // From the owner's Notification: true when the removed component was the controller.
    bool Removed(TComponent *AComponent);
    TRzFrameControllerNotifications Notifications = AllFrameControllerNotifications;
    bool Accepts(RzCommon::TRzFrameControllerProperty P) const { return Notifications.Contains(P); }
    // The accepted connections as the published integer (bit i: connection i).
    int PublishedNotifications() const { return int(Notifications.Bits()); }
    void SetPublishedNotifications(int Value)
    {
        Notifications = TRzFrameControllerNotifications::FromBits(std::uint64_t(unsigned(Value)) & 0xFFFFu);
    }

private:
    TControl *owner_;
    TRzFrameController *controller_ = nullptr;
};

// Controls that can blink: asked on every tick of the shared blink timer.
class IRzBlinker {
public:
    virtual ~IRzBlinker() = default;
    virtual bool IsBlinking() const = 0;
    // On: show the blink colour; off: the normal colour.
    virtual void SetBlinkState(bool On) = 0;
};

// The process-wide list of labels and status panes with the one blink timer. It lives
// from the first registration to the last removal.
class TRzBlinkingControlsList {
public:
    // The shared list, created with both intervals at 500 ms when there is none.
    static TRzBlinkingControlsList &Instance();
    // The shared list or nullptr.
    static TRzBlinkingControlsList *Existing();
    // Frees the shared list when no control remains in it.
    static void FreeBlinkingListIfEmpty();
    // The shared intervals as the blinking controls publish them: read from the shared
    // list, written cut to 0..65535 ms.
    static int SharedInterval(bool On);
    static void SetSharedInterval(bool On, int Value);
    // Registers with the shared list; unregisters and frees it when it became empty.
    static void Register(TControl *Control);
    static void Unregister(TControl *Control);

    void Add(TControl *Control);
    // The first occurrence; a control that is not in the list is left alone.
    void Remove(TControl *Control);
    virtual int Count() const { return static_cast<int>(controls_.size()); }
    virtual ~TRzBlinkingControlsList();

    std::uint16_t IntervalOff() const { return intervalOff_; }
    void SetIntervalOff(std::uint16_t Value) { intervalOff_ = Value; }
    std::uint16_t IntervalOn() const { return intervalOn_; }
    void SetIntervalOn(std::uint16_t Value) { intervalOn_ = Value; }
    bool Phase() const { return phase_; }
    TTimer &Timer() { return *timer_; }
    // One tick: the phase flips and every blinking control shows it.
    void Tick();

private:
    TRzBlinkingControlsList();
    std::vector<TControl *> controls_;
    std::unique_ptr<TTimer> timer_;
    bool phase_ = true;
    std::uint16_t intervalOff_ = 500, intervalOn_ = 500;
};

// The blinking text of labels and status panes: the published blink properties, the
// colour the text shows now, and the control's place in the shared blinking list from
// its construction to its destruction, whether it blinks or not.
class TRzBlinkingText : public IRzBlinker {
public:
    explicit TRzBlinkingText(TControl *Owner);
    ~TRzBlinkingText() override;
    TRzBlinkingText(const TRzBlinkingText &) = delete;
    TRzBlinkingText &operator=(const TRzBlinkingText &) = delete;

    bool Blinking() const { return blinking_; }
    // Stopping shows the normal colour again at once.
    void SetBlinking(bool Value);
    TColor BlinkColor() const { return blinkColor_; }
    void SetBlinkColor(TColor Value);
    // Shared by every blinking control of the program.
    int BlinkIntervalOff() const { return TRzBlinkingControlsList::SharedInterval(false); }
    void SetBlinkIntervalOff(int Value) { TRzBlinkingControlsList::SetSharedInterval(false, Value); }
    int BlinkIntervalOn() const { return TRzBlinkingControlsList::SharedInterval(true); }
    void SetBlinkIntervalOn(int Value) { TRzBlinkingControlsList::SetSharedInterval(true, Value); }
    // The colour the text shows in now: the normal one, or the blink colour while it is on.
    TColor CurrentTextColor() const { return current_; }
    // Whether a shared blink interval is written: only when it is not the 500 ms every
    // fresh list starts with (what another window set is no default of this control).
    // None for other properties.
    static std::optional<bool> BlinkIntervalStored(std::string_view Name);

    bool IsBlinking() const override { return blinking_; }
    void SetBlinkState(bool On) override;

protected:
    // The font's colour became Color: it is the normal colour, shown at once unless the
    // text blinks (or always, after loading).
    void SetNormalTextColor(TColor Color, bool EvenWhileBlinking);
    // A blink property changed the look: the owner invalidates.
    virtual void BlinkLookChanged();

private:
    TControl *owner_;
    bool blinking_ = false;
    TColor blinkColor_ = clHighlight;
    TColor normal_ = clWindowText, current_ = clWindowText;
};

// The settings file: sections and named values kept in the platform's settings store.
// A registry path is the key under the root RegKey names (only the current user's and
// the machine's roots exist; the machine's is read only); an INI-file path is kept as a
// key of its own below "\Software\VELMORA\Settings files", named after the file.
// Reads answer their default when the value is missing, unreadable or not allowed;
// writes report failure by their result and never throw.
class TRzRegIniFile : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Path READ Path WRITE SetPath)
    Q_PROPERTY(RzCommon::TRzPathType PathType READ PathType WRITE SetPathType)
    Q_PROPERTY(RzCommon::TRzRegKey RegKey READ RegKey WRITE SetRegKey)
    Q_PROPERTY(RzRegAccessSet::TRzRegAccess RegAccess READ PublishedRegAccess WRITE SetPublishedRegAccess)
    Q_PROPERTY(RzCommon::TRzSpecialFolder SpecialFolder READ SpecialFolder WRITE SetSpecialFolder)
    Q_PROPERTY(RzCommon::TRzIniFileEncoding FileEncoding READ FileEncoding WRITE SetFileEncoding)
public:
    explicit TRzRegIniFile(TComponent *AOwner);
    ~TRzRegIniFile() override;
    const std::string &Path() const { return path_; }
    virtual void SetPath(const std::string &Value) { Store(path_, Value); }
    RzCommon::TRzPathType PathType() const { return pathType_; }
    virtual void SetPathType(RzCommon::TRzPathType Value) { Store(pathType_, Value); }
    RzCommon::TRzRegKey RegKey() const { return regKey_; }
    virtual void SetRegKey(RzCommon::TRzRegKey Value) { Store(regKey_, Value); }
    TSet<RzCommon::TRzRegAccessKey> RegAccess() const { return regAccess_; }
    virtual void SetRegAccess(TSet<RzCommon::TRzRegAccessKey> Value) { Store(regAccess_, Value); }
    RzRegAccessSet::TRzRegAccess PublishedRegAccess() const
    {
        return RzRegAccessSet::TRzRegAccess::fromInt(int(regAccess_.Bits()));
    }
    void SetPublishedRegAccess(RzRegAccessSet::TRzRegAccess Value)
    {
        SetRegAccess(TSet<RzCommon::TRzRegAccessKey>::FromBits(std::uint64_t(unsigned(Value.toInt()))));
    }
    RzCommon::TRzSpecialFolder SpecialFolder() const { return specialFolder_; }
    virtual void SetSpecialFolder(RzCommon::TRzSpecialFolder Value) { Store(specialFolder_, Value); }
    RzCommon::TRzIniFileEncoding FileEncoding() const { return fileEncoding_; }
    virtual void SetFileEncoding(RzCommon::TRzIniFileEncoding Value) { Store(fileEncoding_, Value); }
    // Set by every change: the storage is reopened before its next use.
    bool NeedsRefresh() const { return refresh_; }
    // The settings-store key the values live under; empty when the root does not exist.
    std::string StoreKey() const;

    std::string ReadString(const std::string &Section, const std::string &Ident, const std::string &Default);
    int ReadInteger(const std::string &Section, const std::string &Ident, int Default);
    bool ReadBool(const std::string &Section, const std::string &Ident, bool Default);
    bool WriteString(const std::string &Section, const std::string &Ident, const std::string &Value);
    bool WriteInteger(const std::string &Section, const std::string &Ident, int Value);
    bool WriteBool(const std::string &Section, const std::string &Ident, bool Value);

private:
    template <typename T>
    void Store(T &Field, const T &Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            refresh_ = true;
        }
    }
    // The open storage, reopened after a change; nullptr when there is none to open.
    TRegIniFile *Storage();
    bool MayRead() const;
    bool MayWrite() const;
    std::string path_;
    RzCommon::TRzPathType pathType_ = RzCommon::ptIniFile;
    RzCommon::TRzRegKey regKey_ = RzCommon::hkeyCurrentUser;
    TSet<RzCommon::TRzRegAccessKey> regAccess_{RzCommon::keyAllAccess};
    RzCommon::TRzSpecialFolder specialFolder_ = RzCommon::sfNone;
    RzCommon::TRzIniFileEncoding fileEncoding_ = RzCommon::feDefault;
    bool refresh_ = true;
    std::unique_ptr<TRegIniFile> storage_;
};

// The sixteen custom colours of the colour picker: lines "ColorA=FFFFFF" .. "ColorP=...",
// each value six upper-case hexadecimal digits of the $BBGGRR value.
class TRzCustomColors : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TStrings *Colors READ ColorsObject WRITE SetColorsObject)
    Q_PROPERTY(TRzRegIniFile *RegIniFile READ RegIniFile WRITE SetRegIniFile)
public:
    explicit TRzCustomColors(TComponent *AOwner);
    ~TRzCustomColors() override;
    TStringList &Colors() { return *colors_; }
    // Takes the lines and normalises every value to six hexadecimal digits of its low 24
    // bits. A value that is not hexadecimal keeps the default colour, and the first such
    // value is reported through Report.
    virtual void SetColors(const TStrings &Value);
    TStrings *ColorsObject() const;
    void SetColorsObject(TStrings *Value);
    TRzRegIniFile *RegIniFile() const { return regIniFile_; }
    virtual void SetRegIniFile(TRzRegIniFile *Value);
    // The colours of a section of the settings file (ColorA .. ColorP), normalised as
    // SetColors does; nothing happens without a settings file.
    void LoadColors(const std::string &Section);
    // False without a settings file or when it cannot be written.
    bool SaveColors(const std::string &Section);
    // Where the first bad colour value of a component is told; the default writes to the
    // standard error stream.
    static std::function<void(const std::string &Message)> Report;

protected:
    virtual void FillDefaultColors();
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Lines read from a stored window are normalised as if they had been assigned.
    void Loaded() override;

private:
    std::unique_ptr<TStringList> colors_;
    TRzRegIniFile *regIniFile_ = nullptr;
    bool reported_ = false;
};
