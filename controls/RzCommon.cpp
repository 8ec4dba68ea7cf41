/*
 * Turns colours into shades by going through bytes of hue, saturation and luminance: a shade
 * function splits the colour, moves the luminance and rebuilds RGB. The gradient and frame
 * functions build on those shades or on a small scheme table, and their short overloads fill in
 * the theme state before handing over to the full ones. The rest are independent helpers for text
 * requests to controls, focus, fonts, version tests and layout. Apart from the scheme number set
 * at start-up, nothing here keeps state between calls, so no order of calls is needed.
 */
#include "controls/RzCommon.h"

#include "platform/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cmath>

namespace RzCommon {

namespace {

// Halves go to the even neighbour, as every rounding of the library does.
int RoundEven(long double v) { return static_cast<int>(std::nearbyint(v)); }

// Clamps before the cast, because a bare cast would wrap: 260 becomes 255 and not 4, and -5
// becomes 0 and not 251. The shade functions rely on this to stop at the ends of the luminance
// scale.
std::uint8_t ToByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Rows are schemes and columns are roles. The panel gradient runs from column 0 to 1, the status
// bar uses the same two in reverse, column 2 is the panel frame, and 3 and 4 are the group bar
// gradient. Reordering columns changes all of these callers.
const TColor SchemeTable[3][5] = {
    {0xFFEFE3, 0xEABB99, 0xBF7F57, 0xE7A27B, 0xD67563},
    {0xEDFFFF, 0x92C7B8, 0x77A17F, 0xADD9CC, 0x84BDA5},
    {0xFFF9F9, 0xD0BCBD, 0xB19F9F, 0xD4C8C4, 0xC8B3B1},
};

} // namespace

// Pure green shows the path: the largest channel is 1 and the smallest 0, so l is 0.5, s is 1 and
// h is 2 / 6, which gives H 80, S 240, L 120. A grey skips the block and reports hue 0 and
// saturation 0, the same hue as red.
void RgbToHsl240(TColor Color, std::uint8_t &H, std::uint8_t &S, std::uint8_t &L)
{
    const TColor c = Graphics::ColorToRGB(Color);
    const long double r = GetRValue(c) / 255.0L, g = GetGValue(c) / 255.0L, b = GetBValue(c) / 255.0L;
    const long double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const long double l = (mx + mn) / 2;
    long double s = 0, h = 0;
    if (mx != mn) {
        const long double d = mx - mn;
        // Neither divisor can be zero here: the channels differ, so their sum is above 0 and, in
        // the second case, below 2.
        s = l < 0.5L ? d / (mx + mn) : d / (2 - mx - mn);
        // The exact comparison is sound because mx is a copy of one of the three channels.
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h = h / 6;
        // Only the red branch can go negative, when blue exceeds green. Magenta gives -1 / 6,
        // which wraps to 5 / 6 and so to hue 200.
        if (h < 0)
            h += 1;
    }
    H = ToByte(RoundEven(h * 240));
    S = ToByte(RoundEven(s * 240));
    L = ToByte(RoundEven(l * 240));
}

TColor Hsl240ToRgb(std::uint8_t H, std::uint8_t S, std::uint8_t L)
{
    // Hue is divided by 239 here but scaled by 240 in RgbToHsl240, so a round trip is close, not
    // exact: pure green (80, 240, 120) comes back with blue at 2.
    const long double h = H / 239.0L, s = S / 240.0L, l = L / 240.0L;
    const long double v = l < 0.5L ? l * (1 + s) : l + s - l * s;
    // Black leaves early, which also keeps the division by v below from dividing by zero.
    if (v <= 0)
        return clBlack;
    const long double m = 2 * l - v;
    const int sextant = static_cast<int>(h * 6);
    const long double fract = h * 6 - sextant;
    const long double vsf = v * ((v - m) / v) * fract;
    const long double mid1 = m + vsf, mid2 = v - vsf;
    long double r, g, b;
    // The default branch serves sextant 0 and also sextant 6, which hues 239 and 240 reach at the
    // closing end of the circle.
    switch (sextant) {
    case 1: r = mid2; g = v; b = m; break;
    case 2: r = m; g = v; b = mid1; break;
    case 3: r = m; g = mid2; b = v; break;
    case 4: r = mid1; g = m; b = v; break;
    case 5: r = v; g = m; b = mid2; break;
    default: r = v; g = mid1; b = m; break;
    }
    // The cap at 1 matters because a lightened luminance byte may reach 255, beyond the scale's
    // 240. Without it a channel could exceed 255.
    auto channel = [](long double x) { return RoundEven(std::min(x, 1.0L) * 255); };
    return RGB(channel(r), channel(g), channel(b));
}

std::uint8_t HueOfColor(TColor Color)
{
    std::uint8_t h, s, l;
    RgbToHsl240(Color, h, s, l);
    return h;
}

TColor DarkerShade(TColor Color, std::uint8_t Amount)
{
    std::uint8_t h, s, l;
    RgbToHsl240(Color, h, s, l);
    return Hsl240ToRgb(h, s, ToByte(int(l) - Amount));
}

TColor LighterShade(TColor Color, std::uint8_t Amount)
{
    std::uint8_t h, s, l;
    RgbToHsl240(Color, h, s, l);
    return Hsl240ToRgb(h, s, ToByte(int(l) + Amount));
}

TColor ShiftLuminance(TColor Color, int Amount)
{
    if (Amount < 0)
        return DarkerShade(Color, ToByte(-Amount));
    if (Amount > 0)
        return LighterShade(Color, ToByte(Amount));
    // Skipping the conversion keeps a system colour symbolic and avoids the rounding of a round
    // trip.
    return Color;
}

TColor MixColors(TColor Fore, TColor Back, std::uint8_t Alpha)
{
    const TColor f = Graphics::ColorToRGB(Fore), b = Graphics::ColorToRGB(Back);
    const float a = Alpha / 255.0f;
    // With Alpha 40, a Fore channel of 0 over a Back channel of 240 gives 202.35, rounded to 202.
    auto mix = [a](int fc, int bc) { return RoundEven(static_cast<long double>(a) * fc + (1 - static_cast<long double>(a)) * bc); };
    return RGB(mix(GetRValue(f), GetRValue(b)), mix(GetGValue(f), GetGValue(b)), mix(GetBValue(f), GetBValue(b)));
}

// Applying the same B again restores the resolved A, since each channel is combined on its own.
TColor XorColors(TColor A, TColor B)
{
    const TColor a = Graphics::ColorToRGB(A), b = Graphics::ColorToRGB(B);
    return RGB(GetRValue(a) ^ GetRValue(b), GetGValue(a) ^ GetGValue(b), GetBValue(a) ^ GetBValue(b));
}

// Saturation is computed but takes no part in the test. Greys count as hue 0, so a grey can be
// alike to a red of similar luminance.
bool ColorsAlike(TColor Fore, TColor Back)
{
    std::uint8_t h1, s1, l1, h2, s2, l2;
    RgbToHsl240(Fore, h1, s1, l1);
    RgbToHsl240(Back, h2, s2, l2);
    return std::abs(int(h1) - int(h2)) < 20 && std::abs(int(l1) - int(l2)) < 60;
}

TColor OppositeHueColor(TColor Color, std::uint8_t Luminance)
{
    const int h = HueOfColor(Color);
    // Half the circle is 120, and choosing the direction by h keeps the result within 0..120 or
    // 0..119. Saturation is always full, so even a grey yields a vivid colour, at hue 120.
    return Hsl240ToRgb(ToByte(h < 120 ? h + 120 : h - 120), 240, Luminance);
}

int ThemeColorSchemeOf(std::string_view ColorName)
{
    const std::string name = SysUtils::UpperCase(ColorName);
    if (name == "HOMESTEAD")
        return 1;
    if (name == "METALLIC")
        return 2;
    return 0;
}

int ReadThemeColorScheme() { return ThemeColorSchemeOf(""); }

int ThemeColorScheme = ReadThemeColorScheme();

bool ThemesEnabled() { return false; }

TColor SchemeColor(int Scheme, int Column)
{
    if (Scheme < 0 || Scheme > 2)
        Scheme = 0;
    // Out-of-range arguments still index inside the table: an unknown scheme falls back to row 0,
    // and a column is pulled to the nearest end.
    return SchemeTable[Scheme][std::clamp(Column, 0, 4)];
}

void PanelGradientColors(TRzGradientColorStyle Style, bool Themed, int Scheme, TColor &StartColor,
                         TColor &StopColor)
{
    // The scheme colours need both conditions. gcsCustom lands in the system-colour branch like
    // gcsSystem, so a control with its own colours must not take them from here.
    if (Style == RzCommon::gcsMSOffice && Themed) {
        StartColor = SchemeColor(Scheme, 0);
        StopColor = SchemeColor(Scheme, 1);
    } else {
        StartColor = clWindow;
        StopColor = DarkerShade(clBtnFace, 10);
    }
}

TColor PanelFrameColor(TRzGradientColorStyle Style, bool Themed, int Scheme)
{
    return Style == RzCommon::gcsMSOffice && Themed ? SchemeColor(Scheme, 2) : LighterShade(clBtnShadow, 30);
}

void StatusBarGradientColors(TRzGradientColorStyle Style, bool Themed, int Scheme, TColor &StartColor,
                             TColor &StopColor, TColor &DividerColor)
{
    if (Style == RzCommon::gcsMSOffice && Themed) {
        StartColor = SchemeColor(Scheme, 1);
        StopColor = SchemeColor(Scheme, 0);
        // Copies StartColor, so it has to follow that assignment.
        DividerColor = StartColor;
    } else {
        StartColor = DarkerShade(clBtnFace, 20);
        StopColor = clWindow;
        DividerColor = DarkerShade(clBtnFace, 40);
    }
}

void GroupBarGradientColors(TRzGradientColorStyle Style, bool Themed, int Scheme, TColor &StartColor,
                            TColor &StopColor)
{
    if (Style == RzCommon::gcsMSOffice && Themed) {
        StartColor = SchemeColor(Scheme, 3);
        StopColor = SchemeColor(Scheme, 4);
    } else {
        StartColor = MixColors(clBlack, clBtnFace, 40);
        StopColor = MixColors(clBlack, clBtnFace, 80);
    }
}

void PanelGradientColors(TRzGradientColorStyle Style, TColor &StartColor, TColor &StopColor)
{
    PanelGradientColors(Style, ThemesEnabled(), ReadThemeColorScheme(), StartColor, StopColor);
}

TColor PanelFrameColor(TRzGradientColorStyle Style)
{
    return PanelFrameColor(Style, ThemesEnabled(), ReadThemeColorScheme());
}

void StatusBarGradientColors(TRzGradientColorStyle Style, TColor &StartColor, TColor &StopColor,
                             TColor &DividerColor)
{
    StatusBarGradientColors(Style, ThemesEnabled(), ReadThemeColorScheme(), StartColor, StopColor, DividerColor);
}

void GroupBarGradientColors(TRzGradientColorStyle Style, TColor &StartColor, TColor &StopColor)
{
    GroupBarGradientColors(Style, ThemesEnabled(), ReadThemeColorScheme(), StartColor, StopColor);
}

TColor ThemeElementColor(int Kind)
{
    if (!ThemesEnabled())
        return clBtnFace;
    return Kind >= 0 && Kind <= 7 ? clBtnShadow : clWhite;
}

bool DisplayHasFullColor() { return true; }

TRect CentredRect(const TRect &R, int Width, int Height)
{
    // A box larger than R overhangs on both sides instead of being cut. For R from 0 to 10 and
    // Width 4, left is 3.
    const int left = (R.Left + R.Right - Width) / 2;
    const int top = (R.Top + R.Bottom - Height) / 2;
    return Bounds(left, top, Width, Height);
}

std::string StripAccelerators(std::string_view S)
{
    std::string out;
    if (S.empty())
        return out;
    // Looks one character ahead: in "A&&B" the first ampersand is kept because another follows,
    // the second is dropped because B follows, giving "A&B".
    for (size_t i = 0; i + 1 < S.size(); ++i) {
        if (S[i] != '&')
            out += S[i];
        else if (S[i + 1] == '&')
            out += S[i];
    }
    // The last character has no follower to test and is copied as it is, so a single trailing
    // ampersand stays.
    out += S.back();
    return out;
}

bool IsLeadByteChar(char) { return false; }

// The cast is needed where char is signed: a byte from 0x80 up would turn into a huge index, and
// bitset::test throws for that.
bool CharInCharSet(char C, const TCharSet &Set) { return Set.test(static_cast<unsigned char>(C)); }

int DrawTextIn(TCanvas &Canvas, const std::string &Text, TRect &Rect, unsigned Format)
{
    return Canvas.DrawText(Text, Rect, Format);
}

namespace {

// The item list of a combo or list box, nullptr for any other control.
TStringList *ItemsOf(TControl *Control)
{
    if (auto *combo = dynamic_cast<TComboBox *>(Control))
        return &combo->Items();
    if (auto *list = dynamic_cast<TListBox *>(Control))
        return &list->Items();
    return nullptr;
}

// Visits each item once, starting behind After and wrapping: with four items and After 2 the order
// is 3, 0, 1, 2, so After itself comes last. An After outside the list starts at 0. An empty list
// skips the loop, and with it the modulo by zero. Without Exact, an empty Text matches the first
// item visited.
int FindItem(const TStringList &Items, int After, const std::string &Text, bool Exact)
{
    const int n = Items.Count();
    const std::string wanted = SysUtils::UpperCase(Text);
    const int start = After < 0 || After >= n ? 0 : After + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const std::string item = SysUtils::UpperCase(Items.Strings(i));
        if (Exact ? item == wanted : item.starts_with(wanted))
            return i;
    }
    return -1;
}

void SelectItem(TControl *Control, int Index)
{
    if (auto *combo = dynamic_cast<TComboBox *>(Control))
        combo->SetItemIndex(Index);
    else if (auto *list = dynamic_cast<TListBox *>(Control))
        list->SetItemIndex(Index);
}

} // namespace

int SendTextMessage(TControl *Control, TTextMessage Msg, int WParam, const std::string &Text)
{
    if (!Control)
        return Msg == tmSetText ? 0 : -1;
    // Handled before the item list is looked up, since any control can take a text while only
    // combo and list boxes have items.
    if (Msg == tmSetText) {
        Control->SetText(Text);
        return 1;
    }
    if (Msg == tmReplaceSel) {
        auto *edit = dynamic_cast<TCustomEdit *>(Control);
        if (!edit)
            return -1;
        edit->SetSelText(Text);
        return 1;
    }
    TStringList *items = ItemsOf(Control);
    if (!items)
        return -1;
    switch (Msg) {
    case tmAddString: return items->Add(Text);
    case tmFindString: return FindItem(*items, WParam, Text, false);
    case tmFindStringExact: return FindItem(*items, WParam, Text, true);
    case tmSelectString: {
        const int i = FindItem(*items, WParam, Text, false);
        if (i >= 0)
            SelectItem(Control, i);
        return i;
    }
    default: return -1;
    }
}

bool MoveFocusOnEnter(TWinControl *Control, char &Key)
{
    if (Key != '\r' || !Control)
        return false;
    // Cleared before the focus moves, and even when no top-level window control is found: a true
    // result means the key was consumed, not that the focus moved.
    Key = 0;
    // From the control that has the focus, as Tab goes: a group handed the Enter of one
    // of its items moves on from that item.
    if (auto *top = dynamic_cast<TWinControl *>(Control->TopLevel())) {
        TWinControl *from = top->ActiveControl();
        top->SelectNext(from ? from : Control, true, true);
    }
    return true;
}

// Copies property by property into a new font, so a further font property carries over only if it
// is added here.
std::unique_ptr<TFont> MakeRotatedFont(const TFont &Font, int Angle)
{
    auto f = std::make_unique<TFont>();
    f->SetName(Font.Name());
    f->SetHeight(Font.Height());
    Graphics::TFontStyles style;
    if (Font.HasStyle(Graphics::fsBold))
        style |= Graphics::fsBold;
    if (Font.HasStyle(Graphics::fsItalic))
        style |= Graphics::fsItalic;
    if (Font.HasStyle(Graphics::fsUnderline))
        style |= Graphics::fsUnderline;
    if (Font.HasStyle(Graphics::fsStrikeOut))
        style |= Graphics::fsStrikeOut;
    f->SetStyle(style);
    f->SetCharset(Font.Charset());
    f->SetPitch(Font.Pitch());
    f->SetColor(Font.Color());
    // Orientation counts tenths of a degree, so 90 degrees is stored as 900.
    f->SetOrientation(Angle * 10);
    return f;
}

bool FontIsTrueType(const TFont &) { return true; }

int TextMetricHeight(const TFont &Font)
{
    // The one-pixel bitmap only supplies a canvas to measure on; nothing is drawn.
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(Font);
    return bmp.Canvas().GetTextMetrics().tmHeight + 2;
}

TOSVersion RunningVersion() { return TOSVersion{}; }

// Tests for one release, not a minimum. wr95 and wrNT4 also accept lower major numbers, and wrNT4
// ignores the minor number.
bool IsWindowsVersion(WindowsRelease R, const TOSVersion &V)
{
    const int p = V.PlatformId, mj = V.Major, mn = V.Minor;
    switch (R) {
    case wr95: return p == 1 && mj <= 4 && mn == 0;
    case wrNT4: return p == 2 && mj <= 4;
    case wr98: return p == 1 && mj <= 4 && mn == 10;
    case wrMe: return p == 1 && mj <= 4 && mn == 90;
    case wr2000: return p == 2 && mj == 5 && mn == 0;
    case wrXP: return p == 2 && mj == 5 && mn == 1;
    case wr2003: return p == 2 && mj == 5 && mn == 2;
    case wrVista: return p == 2 && mj == 6 && mn == 0;
    case wr7: return p == 2 && mj == 6 && mn == 1;
    }
    return false;
}

bool IsWindowsVersionOrLater(WindowsRelease R, const TOSVersion &V)
{
    const int p = V.PlatformId, mj = V.Major, mn = V.Minor;
    // Lets the 9x releases be satisfied by either platform family, so NT 5.1 counts as wr98 or
    // later, while NT 4.0 does not because its minor number is below 10.
    const bool any = p == 1 || p == 2;
    switch (R) {
    case wr95: return any && mj >= 4;
    case wrNT4: return p == 2 && mj >= 4;
    case wr98: return any && ((mj >= 4 && mn >= 10) || mj > 4);
    case wrMe: return any && ((mj >= 4 && mn >= 90) || mj > 4);
    case wr2000: return p == 2 && mj >= 5;
    case wrXP: return p == 2 && ((mj == 5 && mn >= 1) || mj >= 6);
    // The second half is needed for 6.0, whose minor number 0 would fail the test against 2.
    case wr2003: return p == 2 && ((mj >= 5 && mn >= 2) || mj >= 6);
    case wrVista: return p == 2 && mj >= 6;
    case wr7: return p == 2 && ((mj == 6 && mn >= 1) || mj >= 7);
    }
    return false;
}

bool IsWindowsVersion(WindowsRelease R) { return IsWindowsVersion(R, RunningVersion()); }
bool IsWindowsVersionOrLater(WindowsRelease R) { return IsWindowsVersionOrLater(R, RunningVersion()); }

void InvalidateNonClientFrame(TControl *Control)
{
    if (Control)
        Control->Invalidate();
}

void InvalidateTransparentChildren(TWinControl *Container)
{
    if (!Container)
        return;
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl *child = Container->Controls(i);
        // The name test comes first, so the value is asked only of children that publish the
        // property. Only direct children are visited, not their own children.
        if (TypInfo::IsPublishedProp(child, "Transparent") && TypInfo::GetOrdProp(child, "Transparent") == 1)
            child->Invalidate();
    }
}

void NotifyDesignerModified(TControl *) {}

// Spreads the remainder with an error counter, as line drawing does. For Total 10 and Count 4, w
// is 2, the remainder 2 and the counter starts at 2; it runs 0, -2, 0, -2, gaining 4 after each
// negative, so the widths are 2, 3, 2, 3. For a Total of 0 or more they add up to exactly Total.
std::vector<int> SpreadButtonWidths(int Total, int Count)
{
    std::vector<int> widths;
    // Returns before the division, which a Count of 0 would break.
    if (Count <= 0)
        return widths;
    const int w = Total / Count;
    const int remainder = Total - Count * w;
    int counter = Count / 2;
    widths.reserve(std::size_t(Count));
    for (int i = 0; i < Count; ++i) {
        int bw = w;
        if (remainder != 0) {
            counter -= remainder;
            if (counter < 0) {
                counter += Count;
                ++bw;
            }
        }
        widths.push_back(bw);
    }
    return widths;
}

} // namespace RzCommon
