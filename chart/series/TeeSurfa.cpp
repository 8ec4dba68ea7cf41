/*
 * Colours, indexes and draws points that carry a third value, as surfaces of four-cornered cells,
 * as water fall bands or as a colour map. Before a draw the colour layer makes a missing palette
 * and refreshes its scale, then the grid layer rebuilds the table from column and row to point.
 * Drawing and hit testing read that table and take colours through PointColor. Surface cells also
 * share CellDX, CellDZ and CellPoints: DrawRanges sets the direction and GetCellPoints fills the
 * corners, so this order must be kept.
 */
#include "chart/series/TeeSurfa.h"

#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeSurfaceTool.h"
#include "chart/series/TeeColorGridEditor.h"
#include "chart/series/TeeContourEdit.h"
#include "chart/series/TeeGriEd.h"
#include "chart/series/TeeSurfEdit.h"
#include "chart/series/TeeTowerEdit.h"
#include "chart/series/TeeVectorEdit.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "platform/TypInfo.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Red sits in the lowest byte, green in the next and blue in the third, so 0x00FF8040 has red
// 0x40, green 0x80 and blue 0xFF.
int RedOf(TColor c) { return int(c & 0xFF); }
int GreenOf(TColor c) { return int((c >> 8) & 0xFF); }
int BlueOf(TColor c) { return int((c >> 16) & 0xFF); }
// Each channel is clamped before it is shifted; a green of 256 would otherwise spill into blue.
TColor RGBColor(int r, int g, int b)
{
    return TColor(std::clamp(r, 0, 255) | (std::clamp(g, 0, 255) << 8) | (std::clamp(b, 0, 255) << 16));
}

// Round halves to the even neighbour, as the colour scale and the grid do.
long long RoundEvenWide(double v) { return std::llrint(v); }

// The values of a list in ascending order, each once. A value that is no number (or an
// infinity) names no column or row: it is left out, so that sorting sees only values it
// can order.
std::vector<double> DistinctValues(const TChartValueList *List)
{
    std::vector<double> v;
    v.reserve(std::size_t(std::max(0, List->Count())));
    for (int i = 0; i < List->Count(); ++i)
        if (std::isfinite(List->Value(i)))
            v.push_back(List->Value(i));
    std::sort(v.begin(), v.end());
    // unique removes equal neighbours only, so the sort has to come first: 3, 1, 3 is sorted to 1,
    // 3, 3 and then cut to 1, 3.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

} // namespace

namespace TeeSurfa {

// CreateDefaultPalette takes step b modulo 25, so a rainbow of more than 25 steps starts over with
// the first colour.
const TColor RainbowPalette[25] = {0x000099, 0x0000C3, 0x0000EE, 0x001AFF, 0x0046FF, 0x0073FF, 0x009FFF,
                                   0x00CBFF, 0x00F7FF, 0x08F4E3, 0x11E7C3, 0x1BDAA3, 0x25CD83, 0x2EC063,
                                   0x38B342, 0x42A622, 0x4B9A02, 0x6A870C, 0x8A751A, 0xAA6328, 0xCB5036,
                                   0xEB3E44, 0xFF2A61, 0xFF1596, 0xFF00CC};

} // namespace TeeSurfa

// ---- TCustom3DSeries

TCustom3DSeries::TCustom3DSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    zValues_ = new TChartValueList(this, "Z");
    HasZValues = true;
    CalcVisiblePoints = false;
    // In a grid the same X comes back in every row, so the points keep the order they were added
    // in instead of being sorted by X.
    xValues_->SetOrder(TeEngine::loNone);
    RecordDefaults();
}

int TCustom3DSeries::AddXYZ(double X, double Y, double Z, const std::string &Label, TColor Color)
{
    // AddPointXY has no argument for Z, so the value waits in TempValue and must be set before the
    // call.
    zValues_->TempValue = Z;
    return AddPointXY(X, Y, Label, Color);
}

int TCustom3DSeries::CalcZPos(int Index) const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !chart->DepthAxis())
        return 0;
    return chart->DepthAxis()->CalcPixel(zValues_->Value(Index));
}

bool TCustom3DSeries::DepthReversed() const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return false;
    const bool inverted = chart->DepthAxis() && chart->DepthAxis()->Inverted();
    const int r = chart->View3DOptions()->Rotation();
    // Seen from behind, with a rotation from 91 to 269, the near and far ends trade places and the
    // axis' own inversion counts the other way round. At 180 a normal axis is reversed and an
    // inverted one is not; 90 and 270 still count as seen from the front.
    return (r > 90 && r < 270) ? !inverted : inverted;
}

double TCustom3DSeries::LargestZ() { return zValues_->HighestValue(); }
double TCustom3DSeries::SmallestZ() { return zValues_->LowestValue(); }

TChartValueList *TCustom3DSeries::ValueListForAxis(TChartAxis *Axis)
{
    if (Axis && Axis->IsDepthAxis())
        return zValues_;
    return TChartSeries::ValueListForAxis(Axis);
}

bool TCustom3DSeries::UsesAxis(TChartAxis *Axis) const
{
    return (Axis && Axis->IsDepthAxis()) || TChartSeries::UsesAxis(Axis);
}

void TCustom3DSeries::AssignZOrder()
{
    TChartSeries::AssignZOrder();
    // Overwrites what the base class has just worked out, so it must follow that call. The value
    // is set and not raised to a maximum: among several such series the last one to run decides.
    if (TCustomAxisPanel *chart = ParentChart())
        chart->MaxZOrder = timesZOrder_;
}

bool TCustom3DSeries::IsValidSourceOf(TChartSeries *Series) const
{
    return Series != this && dynamic_cast<TCustom3DSeries *>(Series) != nullptr;
}

void TCustom3DSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TCustom3DSeries *>(Source)) {
        timesZOrder_ = s->timesZOrder_;
    }
    TChartSeries::CopyFrom(Source);
}

// ---- TCustom3DPaletteSeries

TCustom3DPaletteSeries::TCustom3DPaletteSeries(TComponent *AOwner) : TCustom3DSeries(AOwner)
{
    RecalcColorRange();
    RecordDefaults();
}

// Splits the three colours into channels, so that RangeColor can blend without unpacking them for
// each cell. Has to run after a change to any of the colours, as the arrays are not derived again
// on drawing.
void TCustom3DPaletteSeries::RecalcColorRange()
{
    end_[0] = RedOf(endColor_);
    end_[1] = GreenOf(endColor_);
    end_[2] = BlueOf(endColor_);
    start_[0] = RedOf(startColor_);
    start_[1] = GreenOf(startColor_);
    start_[2] = BlueOf(startColor_);
    mid_[0] = RedOf(midColor_);
    mid_[1] = GreenOf(midColor_);
    mid_[2] = BlueOf(midColor_);
    RecalcInverseRange();
}

// Keeps one over the span of the colouring values, which turns a value into a fraction by a single
// multiplication. Values from 0 to 50 give 0.02. An empty list or equal values give 0, a mark that
// ColorForValue tests for before it uses the number.
void TCustom3DPaletteSeries::RecalcInverseRange()
{
    TChartValueList *l = ColorValueList();
    const double range = l->Count() > 0 ? l->HighestValue() - l->LowestValue() : 0;
    inverseRange_ = range > 0 ? 1.0 / range : 0;
}

void TCustom3DPaletteSeries::SetStartColor(TColor v)
{
    SetColorAndRepaint(startColor_, v);
    RecalcColorRange();
}

void TCustom3DPaletteSeries::SetMidColor(TColor v)
{
    SetColorAndRepaint(midColor_, v);
    RecalcColorRange();
}

void TCustom3DPaletteSeries::SetEndColor(TColor v)
{
    SetColorAndRepaint(endColor_, v);
    RecalcColorRange();
}

// PointColor looks at ColorEachPoint before it looks at value colours, so the range would have no
// effect if that flag stayed on. Turning the range off does not bring the flag back.
void TCustom3DPaletteSeries::SetUseColorRange(bool v)
{
    SetBooleanAndRepaint(useColorRange_, v);
    if (v)
        SetColorEachPoint(false);
}

void TCustom3DPaletteSeries::SetUsePalette(bool v)
{
    SetBooleanAndRepaint(usePalette_, v);
    if (v) {
        SetColorEachPoint(false);
        // Without points there are no values to spread the limits over, so the palette is left to
        // BeforeChartDraw.
        if (PointCount() > 0 && palette_.empty())
            CreateDefaultPalette();
    }
}

void TCustom3DPaletteSeries::SetPaletteSteps(int v)
{
    paletteSteps_ = TeeLimits::Raised("PaletteSteps", v, 1, TeeLimits::MaxPaletteSteps, IsLoading());
    CreateDefaultPalette();
}

void TCustom3DPaletteSeries::SetPaletteMin(double v)
{
    paletteMin_ = v;
    CreateDefaultPalette();
}

void TCustom3DPaletteSeries::SetUsePaletteMin(bool v)
{
    usePaletteMin_ = v;
    CreateDefaultPalette();
}

void TCustom3DPaletteSeries::SetPaletteStep(double v)
{
    paletteStep_ = v;
    CreateDefaultPalette();
}

void TCustom3DPaletteSeries::SetPaletteStyle(TeeSurfa::TTeePaletteStyle v)
{
    if (v == paletteStyle_)
        return;
    paletteStyle_ = v;
    // A generated style drops the entries and the next draw makes new ones. Changing to the custom
    // style keeps the present entries, which become the start of the custom palette.
    if (v != TeeSurfa::psCustom)
        palette_.clear();
    RepaintChart();
}

// Blends from the end colour at t = 0 to the start colour at t = 1, passing the middle colour at
// 0.5 if there is one. With a channel of 0 at the end, 100 in the middle and 200 at the start, t =
// 0.25 gives 0 + 2 * 0.25 * 100 = 50 and t = 0.75 gives 100 + 2 * 0.25 * 100 = 150.
TColor TCustom3DPaletteSeries::RangeColor(double t) const
{
    int c[3];
    const bool hasMid = midColor_ != clNone;
    for (int k = 0; k < 3; ++k) {
        if (!hasMid)
            c[k] = end_[k] + int(RoundEvenWide(t * (start_[k] - end_[k])));
        else if (t < 0.5)
            c[k] = end_[k] + int(RoundEvenWide(2 * t * (mid_[k] - end_[k])));
        else
            c[k] = mid_[k] + int(RoundEvenWide(2 * (t - 0.5) * (start_[k] - mid_[k])));
    }
    return RGBColor(c[0], c[1], c[2]);
}

// The colour range comes before the palette, and the series colour is what remains when neither
// applies. The range relies on inverseRange_ matching the present values, which BeforeChartDraw
// sees to before drawing.
TColor TCustom3DPaletteSeries::ColorForValue(double Value) const
{
    if (useColorRange_) {
        if (inverseRange_ == 0)
            return endColor_;
        TChartValueList *l = ColorValueList();
        const double d = Value - l->LowestValue();
        if (d < 0)
            return endColor_;
        if (Value > l->HighestValue())
            return startColor_;
        // Multiplying by a rounded reciprocal can put the highest value just above 1, hence the
        // cap. With values from 0 to 50, the value 10 gives t = 10 * 0.02 = 0.2.
        return RangeColor(std::min(d * inverseRange_, 1.0));
    }
    // A limit does not belong to its own entry. With limits 0, 10 and 20, the value 9 takes the
    // entry of 10, the value 10 already takes that of 20, and 20 or more falls through to the last
    // entry. The scan needs the limits in ascending order.
    if (usePalette_ && !palette_.empty()) {
        for (const TTeePaletteEntry &e : palette_)
            if (e.UpToValue > Value)
                return e.Color;
        return palette_.back().Color;
    }
    return SeriesColor();
}

int TCustom3DPaletteSeries::AddPaletteEntry(double Value, TColor Color)
{
    // Inserts before the first greater limit, which keeps the palette ascending as ColorForValue
    // needs it. An equal limit goes behind the one already there: adding 5 to 0, 5, 10 returns
    // position 2.
    auto it = std::find_if(palette_.begin(), palette_.end(),
                           [Value](const TTeePaletteEntry &e) { return e.UpToValue > Value; });
    it = palette_.insert(it, TTeePaletteEntry{Value, Color});
    return int(it - palette_.begin());
}

void TCustom3DPaletteSeries::CreateDefaultPalette(int Steps)
{
    // A palette always has at least one step, also when there are no points yet.
    const int n = std::max(1, Steps != 0 ? Steps : paletteSteps_);
    TChartValueList *l = ColorValueList();
    const double low = l->Count() > 0 ? l->LowestValue() : 0;
    const double high = l->Count() > 0 ? l->HighestValue() : 0;
    // The first entry stands at the lowest value and the last at the highest, so n entries have n
    // - 1 steps between them: values from 0 to 70 in 8 steps give a step of 10. The max avoids a
    // division by zero for a palette of one entry.
    const double step = paletteStep_ != 0 ? paletteStep_ : (high - low) / std::max(1, n - 1);
    const double first = usePaletteMin_ ? paletteMin_ : low;
    // A custom palette keeps its colours whatever the values; a generated one is made again.
    paletteWithoutData_ = l->Count() == 0 && paletteStyle_ != TeeSurfa::psCustom;
    if (paletteStyle_ == TeeSurfa::psCustom) {
        const std::size_t old = palette_.size();
        palette_.resize(std::size_t(n));
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            palette_[i].UpToValue = first + double(i) * step;
            // Entries added by a larger step count repeat the old colours from the start: growing
            // from 3 to 5 gives entries 3 and 4 the colours of entries 0 and 1. An empty palette
            // is filled with black.
            if (i >= old)
                palette_[i].Color = old > 0 ? palette_[i % old].Color : 0;
        }
    } else {
        palette_.clear();
        TCustomAxisPanel *chart = ParentChart();
        // A rainbow without a chart is left empty, and since BeforeChartDraw looks for an empty
        // palette, it is made at the first draw.
        if (paletteStyle_ != TeeSurfa::psRainbow || chart) {
            for (int b = 0; b < n; ++b) {
                TColor color = 0;
                switch (paletteStyle_) {
                case TeeSurfa::psPale:
                case TeeSurfa::psStrong: {
                    // Each channel follows its own wave, over half a turn for the pale style and a
                    // full turn for the strong one. Adding 1 and multiplying by 127 maps -1..1 to
                    // 0..254. Step 0 gives red 127, green 127 and blue 254, as blue uses the
                    // cosine.
                    const double a = b * (paletteStyle_ == TeeSurfa::psPale ? M_PI : 2 * M_PI) / n;
                    color = RGBColor(int((std::sin(a / divisors_[0]) + 1) * 127),
                                     int((std::sin(a / divisors_[1]) + 1) * 127),
                                     int((std::cos(a / divisors_[2]) + 1) * 127));
                    break;
                }
                case TeeSurfa::psGrayScale: {
                    // Divided by n and not by n - 1, so the scale starts at black and stops short
                    // of white: with 8 steps the last one is 7 * 255 / 8, rounded to 223.
                    const int v = int(RoundEvenWide(b * 255.0 / n));
                    color = RGBColor(v, v, v);
                    break;
                }
                case TeeSurfa::psInvGray: {
                    const int v = 255 - int(RoundEvenWide(b * 255.0 / n));
                    color = RGBColor(v, v, v);
                    break;
                }
                default: color = TeeSurfa::RainbowPalette[b % 25]; break;
                }
                // Going through AddPaletteEntry keeps the limits ascending even when paletteStep_
                // is negative and the values come in falling order.
                AddPaletteEntry(first + b * step, color);
            }
        }
    }
    RepaintChart();
}

void TCustom3DPaletteSeries::SetPaletteColors(const std::vector<TColor> &Colors)
{
    if (Colors.empty())
        return;
    // The limits are made first, since for a generated style this call replaces the entries
    // together with their colours. Too few colours are repeated: three of them over 8 steps are
    // used as 0, 1, 2, 0, 1, 2, 0, 1.
    CreateDefaultPalette();
    // A palette left short (a rainbow without a chart) gets only the entries it has.
    const std::size_t n = std::min(palette_.size(), std::size_t(paletteSteps_));
    for (std::size_t i = 0; i < n; ++i)
        palette_[i].Color = Colors[i % Colors.size()];
    RepaintChart();
}

void TCustom3DPaletteSeries::UseChartPalette()
{
    auto *chart = dynamic_cast<TCustomChart *>(ParentChart());
    if (chart && chart->ColorPaletteIndex() != 0) {
        // The style has to change first. Under a generated style the next rebuild would replace
        // the chart's colours, while a custom palette keeps them.
        SetPaletteStyle(TeeSurfa::psCustom);
        SetPaletteColors(chart->ColorPalette);
    } else
        SetPaletteStyle(TeeSurfa::psRainbow);
}

void TCustom3DPaletteSeries::ApplyColorRangeToPalette()
{
    for (TTeePaletteEntry &e : palette_)
        e.Color = ColorForValue(e.UpToValue);
}

void TCustom3DPaletteSeries::InvertPalette()
{
    const std::size_t n = palette_.size();
    // Only the colours trade places. The limits stay where they are, because they must remain
    // ascending; with an odd count the middle entry keeps its colour.
    for (std::size_t i = 0; i < n / 2; ++i)
        std::swap(palette_[i].Color, palette_[n - 1 - i].Color);
    RepaintChart();
}

TColor TCustom3DPaletteSeries::PointColor(int Index) const
{
    // A colour stored with the point wins over everything derived. Next comes the base class for
    // colouring each point or when value colours are off, and only then the value's own colour.
    TColor c = StoredPointColor(Index);
    if (c == clDefault) {
        if (ColorEachPoint() || !UsesValueColors())
            c = TCustom3DSeries::PointColor(Index);
        else
            c = ColorForValue(ColorValueList()->ValueAt(Index));
    }
    // The handler sees the finished colour and has the last word. It can also answer clNone, which
    // makes the drawing code leave the cell out.
    if (OnGetColor)
        OnGetColor(const_cast<TCustom3DPaletteSeries *>(this), Index, c);
    return c;
}

int TCustom3DPaletteSeries::LegendItemCount() const
{
    if (PointCount() == 0 || !UsesValueColors())
        return TCustom3DSeries::LegendItemCount();
    const int n = int(palette_.size());
    // With every third entry shown, 8 entries give 8 / 3 + 1 = 3 items. With 9 entries the count
    // is 4, and the fourth item finds no entry: LegendPaletteIndex answers -1 for it and its text
    // is empty.
    return legendEvery_ <= 1 ? n : n / legendEvery_ + 1;
}

int TCustom3DPaletteSeries::LegendPaletteIndex(int Index) const
{
    if (Index < 0 || Index >= LegendItemCount())
        return -1;
    // Counts down from the last entry, so the legend starts with the highest limit. For 8 entries
    // and every third one shown, items 0, 1 and 2 stand for entries 7, 4 and 1.
    const int e = int(palette_.size()) - 1 - Index * legendEvery_;
    return e >= 0 && e < int(palette_.size()) ? e : -1;
}

std::string TCustom3DPaletteSeries::LegendItemText(int Index, TLegendTextStyle TextStyle)
{
    if (PointCount() == 0 || !UsesValueColors())
        return TCustom3DSeries::LegendItemText(Index, TextStyle);
    const int e = LegendPaletteIndex(Index);
    return e < 0 ? std::string() : ValueText(palette_[std::size_t(e)].UpToValue);
}

TColor TCustom3DPaletteSeries::LegendItemColor(int Index) const
{
    if (PointCount() == 0 || !UsesValueColors())
        return TCustom3DSeries::LegendItemColor(Index);
    const int e = LegendPaletteIndex(Index);
    if (e < 0)
        return Index >= 0 && Index < PointCount() ? TCustom3DSeries::LegendItemColor(Index) : SeriesColor();
    if (useColorRange_)
        return ColorForValue(palette_[std::size_t(e)].UpToValue);
    return palette_[std::size_t(e)].Color;
}

void TCustom3DPaletteSeries::PaintLegendSymbol(int Index, const TRect &Rect)
{
    TCustomAxisPanel *chart = ParentChart();
    // Index -1 asks for the symbol of the series as a whole. With a colour range this is the whole
    // blend inside an outline; every other case goes to the base class.
    if (Index != -1 || !useColorRange_ || !chart) {
        TCustom3DSeries::PaintLegendSymbol(Index, Rect);
        return;
    }
    TCanvas3D &c = chart->Canvas();
    c.Brush().SetStyle(Graphics::bsClear);
    c.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    TTeeGradient range;
    range.SetDirection(TeCanvas::gdTopBottom);
    // The range's end colour belongs to the lowest value, as in RangeColor, and goes in as the
    // gradient's start.
    range.SetStartColor(endColor_);
    if (midColor_ != clNone)
        range.SetMidColor(midColor_);
    range.SetEndColor(startColor_);
    range.Draw(c, TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1));
}

void TCustom3DPaletteSeries::ClearPoints()
{
    TCustom3DSeries::ClearPoints();
    // The limits were made for the values just removed, so a generated palette goes with them and
    // is made again at the next draw. A custom palette belongs to the user's settings and stays.
    if (usePalette_ && paletteStyle_ != TeeSurfa::psCustom)
        palette_.clear();
}

void TCustom3DPaletteSeries::BeforeChartDraw()
{
    TCustom3DSeries::BeforeChartDraw();
    // paletteWithoutData_ marks a palette generated while the list was empty, when the lowest and
    // highest values both counted as 0. Its limits say nothing about the points that have come
    // since, so it is replaced although it is not empty.
    if (PointCount() > 0 && (palette_.empty() || paletteWithoutData_))
        CreateDefaultPalette();
    // Values may have been added or changed since the last draw, and PointColor needs the current
    // span for each cell that follows.
    RecalcInverseRange();
}

void TCustom3DPaletteSeries::CopyAllFromSource(TChartSeries *Source)
{
    TCustom3DSeries::CopyAllFromSource(Source);
    CreateDefaultPalette();
}

void TCustom3DPaletteSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TCustom3DPaletteSeries *>(Source)) {
        usePalette_ = s->usePalette_;
        useColorRange_ = s->useColorRange_;
        startColor_ = s->startColor_;
        endColor_ = s->endColor_;
        midColor_ = s->midColor_;
        legendEvery_ = s->legendEvery_;
        paletteSteps_ = s->paletteSteps_;
        palette_ = s->palette_;
        paletteWithoutData_ = s->paletteWithoutData_;
        usePaletteMin_ = s->usePaletteMin_;
        paletteStep_ = s->paletteStep_;
        paletteMin_ = s->paletteMin_;
        paletteStyle_ = s->paletteStyle_;
        // The channel arrays are derived from the three colours and are not copied themselves, so
        // they are worked out again here.
        RecalcColorRange();
    }
    TCustom3DSeries::CopyFrom(Source);
    // A file sets a palette or a colour range other than this kind's own after the series'
    // ColorEachPoint, which turns colouring each point off: so does taking them over from
    // another kind, and the series reads back as it was saved.
    if (ColorEachPoint() && ((usePalette_ && TypInfo::IsStoredProp(this, "UsePalette")) ||
                             (useColorRange_ && TypInfo::IsStoredProp(this, "UseColorRange"))))
        SetColorEachPoint(false);
}

void TCustom3DPaletteSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    Callback("Normal");
    Callback(TeeProTexts::Text(77));
}

void TCustom3DPaletteSeries::ApplyGalleryStyle(int Choice)
{
    if (Choice == 1) {
        SetUseColorRange(true);
        SetUsePalette(false);
    } else
        TCustom3DSeries::ApplyGalleryStyle(Choice);
}

void TCustom3DPaletteSeries::SetupGalleryPreview(bool Enabled)
{
    TCustom3DSeries::SetupGalleryPreview(Enabled);
    SetUseColorRange(false);
    Pen.SetColor(Enabled ? clBlack : TColor(0x808080));
    SetUsePalette(Enabled);
    UseChartPalette();
}

void TCustom3DPaletteSeries::SetGalleryView3D(bool Is3D)
{
    if (TCustomAxisPanel *chart = ParentChart()) {
        // View3D stays on even for the flat look, where the angles do the flattening: no rotation,
        // an elevation of 270 and no perspective.
        chart->SetView3D(true);
        TView3DOptions *view = chart->View3DOptions();
        view->SetZoom(60);
        view->SetVertOffset(-2);
        view->SetRotation(Is3D ? 335 : 0);
        view->SetElevation(Is3D ? 340 : 270);
        view->SetPerspective(Is3D ? 160 : 0);
    }
    UseChartPalette();
}

std::vector<std::uint8_t> TCustom3DPaletteSeries::WritePalette(const TCustom3DPalette &Palette)
{
    std::vector<std::uint8_t> out;
    // The layout is a count of 4 bytes followed by 12 bytes for each entry, 8 for the limit and 4
    // for the colour, so 8 entries take 100 bytes. The fields are written one by one, which keeps
    // the padding of the struct out of the stored form.
    out.reserve(4 + Palette.size() * 12);
    auto put = [&out](const void *p, std::size_t n) {
        const auto *b = static_cast<const std::uint8_t *>(p);
        out.insert(out.end(), b, b + n);
    };
    // stored little-endian, the layout of the machines the format comes from
    static_assert(std::endian::native == std::endian::little);
    const std::int32_t count = std::int32_t(Palette.size());
    put(&count, 4);
    for (const TTeePaletteEntry &e : Palette) {
        const std::int32_t color = std::int32_t(e.Color);
        put(&e.UpToValue, 8);
        put(&color, 4);
    }
    return out;
}

TCustom3DPalette TCustom3DPaletteSeries::ReadPalette(const std::vector<std::uint8_t> &Bytes)
{
    if (Bytes.size() < 4)
        throw EFilerError("The stored palette is cut short");
    std::int32_t count = 0;
    std::memcpy(&count, Bytes.data(), 4);
    // The count must match the entries actually present, so a damaged count can
    // neither read past the bytes nor reserve memory for entries that are not there.
    if (count < 0 || std::uint64_t(count) * 12 != Bytes.size() - 4)
        throw EFilerError("The stored palette's entry count does not match its colours");
    TCustom3DPalette p(static_cast<std::size_t>(count));
    const std::uint8_t *at = Bytes.data() + 4;
    for (TTeePaletteEntry &e : p) {
        std::int32_t color = 0;
        // Copied bytewise because the first limit starts at byte 4, where a double need not be
        // aligned.
        std::memcpy(&e.UpToValue, at, 8);
        std::memcpy(&color, at + 8, 4);
        e.Color = TColor(color);
        at += 12;
    }
    return p;
}

void TCustom3DPaletteSeries::DefineProperties(TFiler *Filer)
{
    TCustom3DSeries::DefineProperties(Filer);
    // Only a custom palette is stored; a generated one can be made again from its style. When
    // ReadPalette throws, the assignment does not take place and the present palette stays as it
    // was.
    Filer->DefineBinaryProperty(
        "CustomPalette", [this](TStream &Stream) { palette_ = ReadPalette(Stream.ReadBytes(Stream.Remaining())); },
        [this](TStream &Stream) { Stream.WriteBytes(WritePalette(palette_)); },
        paletteStyle_ == TeeSurfa::psCustom);
}

// ---- TCustom3DGridSeries

TCustom3DGridSeries::TCustom3DGridSeries(TComponent *AOwner) : TCustom3DPaletteSeries(AOwner)
{
    ResetGridIndex(numX_, numZ_);
    RecordDefaults();
}

void TCustom3DGridSeries::ResetGridIndex(int Columns, int Rows)
{
    gridColumns_ = std::max(0, Columns);
    gridRows_ = std::max(0, Rows);
    // Columns and rows count from 1, and slot 0 of both stays at -1. A grid of 3 x 2 therefore
    // takes 4 * 3 = 12 slots, and the point in column 2 of row 1 is found at 1 * 4 + 2 = 6.
    grid_.assign(std::size_t(gridColumns_ + 1) * std::size_t(gridRows_ + 1), -1);
}

int TCustom3DGridSeries::GridIndex(int X, int Z) const
{
    // Callers ask for neighbours without testing the borders themselves, so a position outside the
    // table has to answer -1 just as an empty cell does.
    if (X < 0 || Z < 0 || X > gridColumns_ || Z > gridRows_)
        return -1;
    return grid_[std::size_t(Z) * std::size_t(gridColumns_ + 1) + std::size_t(X)];
}

void TCustom3DGridSeries::SetNumXValues(int v)
{
    TeeLimits::InRange("NumXValues", v, 0, TeeLimits::MaxGridValues);
    // Remembered even when the count does not change: BuildGridIndex replaces numX_ by the number
    // of columns it finds, while numXSet_ keeps what was asked for.
    numXSet_ = v;
    if (v == numX_)
        return;
    numX_ = v;
    // A new size throws the present points away. New ones appear only if a handler or the sample
    // mode can supply values; otherwise CreateValues returns at once and the series stays empty.
    ClearPoints();
    CreateValues(numX_, numZ_);
}

void TCustom3DGridSeries::SetNumZValues(int v)
{
    TeeLimits::InRange("NumZValues", v, 0, TeeLimits::MaxGridValues);
    numZSet_ = v;
    if (v == numZ_)
        return;
    numZ_ = v;
    ClearPoints();
    CreateValues(numX_, numZ_);
}

// Gives each point a column and a row and then fills the table. A regular grid uses the rounded X
// and Z counted from the lowest; an irregular one uses their rank among the distinct values. Both
// passes only collect positions, and a grid that is too large throws ChartException before the old
// table is touched. Points without a finite X and Z get -1 and are left out.
void TCustom3DGridSeries::BuildGridIndex(int FirstIndex)
{
    const int count = PointCount();
    auto refuse = [](long long columns, long long rows) {
        throw ChartException("The grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                             " cells is too large to index");
    };
    std::vector<int> cellX(std::size_t(std::max(0, count))), cellZ(cellX.size());
    long long columns = 0, rows = 0;
    if (!irregular_) {
        // A point whose X or Z is no number (or infinite) stands in no cell; the grid spans
        // the others.
        const auto placed = [this](int i) {
            return std::isfinite(xValues_->Value(i)) && std::isfinite(zValues_->Value(i));
        };
        double lowX = 0, lowZ = 0, highX = 0, highZ = 0;
        int inGrid = 0;
        for (int i = 0; i < count; ++i) {
            if (!placed(i))
                continue;
            const double x = xValues_->Value(i), z = zValues_->Value(i);
            lowX = inGrid ? std::min(lowX, x) : x;
            highX = inGrid ? std::max(highX, x) : x;
            lowZ = inGrid ? std::min(lowZ, z) : z;
            highZ = inGrid ? std::max(highZ, z) : z;
            ++inGrid;
        }
        XIndexOffset = lowX != 0 ? 1 : 0;
        ZIndexOffset = lowZ != 0 ? 1 : 0;
        // Positions outside what a table can hold are refused before any rounding.
        const double limit = double(MaxGridCells);
        // llrint has no defined result for a double beyond its integer type, so the test is made
        // on the doubles themselves.
        if (inGrid > 0 && !(std::abs(lowX) < limit && std::abs(highX) < limit && std::abs(lowZ) < limit &&
                            std::abs(highZ) < limit)) {
            // name the first such value: a grid of "0 x 0 cells" says nothing of the cause
            for (int i = 0; i < count; ++i) {
                if (!placed(i))
                    continue;
                for (const auto &[name, list] : {std::pair{"X", xValues_}, std::pair{"Z", zValues_}})
                    if (!(std::abs(list->Value(i)) < limit))
                        throw ChartException("The " + std::string(name) + " value " + SysUtils::FloatToStr(list->Value(i)) +
                                             " of point " + std::to_string(i) +
                                             " cannot be placed on a grid: grid positions reach from -" +
                                             std::to_string(MaxGridCells) + " to " + std::to_string(MaxGridCells));
            }
        }
        // The origin lies one below the lowest position, which makes columns count from 1. For X
        // from 5 to 8, x0 is 4 and there are 4 columns: 5 falls in column 1 and 8 in column 4.
        // Without a placed point both counts are 0.
        const long long x0 = inGrid > 0 ? RoundEvenWide(lowX) - 1 : 0, z0 = inGrid > 0 ? RoundEvenWide(lowZ) - 1 : 0;
        columns = inGrid > 0 ? RoundEvenWide(highX) - x0 : 0;
        rows = inGrid > 0 ? RoundEvenWide(highZ) - z0 : 0;
        // The extra column and row are the unused slots 0 that ResetGridIndex allocates, so they
        // count towards the ceiling too.
        if ((columns + 1) * (rows + 1) > MaxGridCells)
            refuse(columns, rows);
        for (int i = 0; i < count; ++i) {
            cellX[std::size_t(i)] = placed(i) ? int(RoundEvenWide(xValues_->Value(i)) - x0) : -1;
            cellZ[std::size_t(i)] = placed(i) ? int(RoundEvenWide(zValues_->Value(i)) - z0) : -1;
        }
    } else {
        // The distinct values grow with the data; no fixed ceiling.
        const std::vector<double> xs = DistinctValues(xValues_), zs = DistinctValues(zValues_);
        columns = (long long)xs.size();
        rows = (long long)zs.size();
        if ((columns + 1) * (rows + 1) > MaxGridCells)
            refuse(columns, rows);
        for (int i = 0; i < count; ++i) {
            const double x = xValues_->Value(i), z = zValues_->Value(i);
            // For the distinct values 1, 2.5 and 7, an X of 2.5 has rank 1 and stands in column 2.
            // lower_bound finds some position for a value that is not in the list as well, so the
            // equality test is what keeps NaN and infinities out of the grid.
            const auto ix = std::lower_bound(xs.begin(), xs.end(), x);
            const auto iz = std::lower_bound(zs.begin(), zs.end(), z);
            const bool found = ix != xs.end() && *ix == x && iz != zs.end() && *iz == z;
            cellX[std::size_t(i)] = found ? int(ix - xs.begin()) + 1 : -1;
            cellZ[std::size_t(i)] = found ? int(iz - zs.begin()) + 1 : -1;
        }
    }
    ResetGridIndex(int(columns), int(rows));
    // Points before FirstIndex have helped to size the grid but are not entered. If two points
    // fall in the same cell, the later one replaces the earlier.
    for (int i = std::max(0, FirstIndex); i < count; ++i) {
        const int cx = cellX[std::size_t(i)], cz = cellZ[std::size_t(i)];
        if (cx >= 1 && cz >= 1 && cx <= gridColumns_ && cz <= gridRows_)
            grid_[std::size_t(cz) * std::size_t(gridColumns_ + 1) + std::size_t(cx)] = i;
    }
    // From here on the counts are those found in the points, and the loops over columns and rows
    // use them as their bounds.
    numX_ = gridColumns_;
    numZ_ = gridRows_;
}

void TCustom3DGridSeries::CreateValues(int NumX, int NumZ)
{
    // Without a handler or the sample mode there is nothing to take values from, so the existing
    // points are left alone.
    if (!OnGetYValue && !SampleMode)
        return;
    // Set before ClearPoints, which sizes the empty table from these counts, and before GetYValue,
    // which scales its sample wave by them.
    numX_ = numXSet_ = NumX;
    numZ_ = numZSet_ = NumZ;
    ClearPoints();
    SuspendUpdates();
    {
        // Updates are resumed on every way out, also when the OnGetYValue handler throws.
        TOnExit resume([this] { ResumeUpdates(); });
        // Points are added row by row, so the one in column x of row z gets index (z - 1) * NumX +
        // x - 1 in an unsorted series. With 3 columns, x = 2 and z = 2 give index 4.
        for (int z = 1; z <= NumZ; ++z)
            for (int x = 1; x <= NumX; ++x)
                AddPointXYZ(x, GetYValue(x, z), z);
    }
    // Made after the points, so that the limits span the new values.
    CreateDefaultPalette();
}

double TCustom3DGridSeries::GetYValue(int X, int Z)
{
    if (OnGetYValue)
        return OnGetYValue(this, X, Z);
    if (!SampleMode)
        return 0;
    // Dividing by the counts gives the sample the same shape at any size: X / (0.2 * numX_)
    // reaches 5 radians in the last column whether there are 8 columns or 100.
    const double cx = std::cos(X / (0.2 * numX_)), cz = std::cos(Z / (0.2 * numZ_));
    return 0.5 * cx * cx + cz * cz - std::cos(Z / (0.5 * numZ_));
}

// Collects the corners by walking round the cell, so points 0 and 1 share row Z and points 2 and 3
// share the next row. With both steps at -1, cell (3, 2) has the corners (3, 2), (2, 2), (2, 1)
// and (3, 1). It stops at the first missing corner, and CellPoints is then only partly renewed, so
// it may be used only after a result of true.
bool TCustom3DGridSeries::GetCellPoints(int X, int Z)
{
    CellPoints[0] = GridIndex(X, Z);
    if (CellPoints[0] < 0)
        return false;
    CellPoints[1] = GridIndex(X + CellDX, Z);
    if (CellPoints[1] < 0)
        return false;
    CellPoints[2] = GridIndex(X + CellDX, Z + CellDZ);
    if (CellPoints[2] < 0)
        return false;
    CellPoints[3] = GridIndex(X, Z + CellDZ);
    return CellPoints[3] >= 0;
}

void TCustom3DGridSeries::ClearPoints()
{
    TCustom3DPaletteSeries::ClearPoints();
    // The points read from a file come in the order the file's XValues.Order kept them.
    if (!IsLoading())
        xValues_->SetOrder(TeEngine::loNone);
    // Old indexes would point at removed points. The table keeps the size of the current counts,
    // with all cells empty until it is built again.
    ResetGridIndex(numX_, numZ_);
}

void TCustom3DGridSeries::CopyAllFromSource(TChartSeries *Source)
{
    if (auto *g = dynamic_cast<TCustom3DGridSeries *>(Source)) {
        numX_ = g->numX_;
        numZ_ = g->numZ_;
        numXSet_ = g->numXSet_;
        numZSet_ = g->numZSet_;
    }
    TCustom3DPaletteSeries::CopyAllFromSource(Source);
    // The copied counts are provisional; this call replaces numX_ and numZ_ by those found in the
    // copied points.
    BuildGridIndex();
    RepaintChart();
}

void TCustom3DGridSeries::BeforeChartDraw()
{
    TCustom3DPaletteSeries::BeforeChartDraw();
    if (PointCount() == 0)
        return;
    try {
        // Built for every draw, because points can be added or moved without the table being told.
        BuildGridIndex();
    } catch (const ChartException &) {
        // A grid too large to index is not drawn rather than allowed to exhaust memory.
        ResetGridIndex(0, 0);
    }
}

void TCustom3DGridSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *g = dynamic_cast<TCustom3DGridSeries *>(Source)) {
        numX_ = g->numX_;
        numZ_ = g->numZ_;
        numXSet_ = g->numXSet_;
        numZSet_ = g->numZSet_;
        irregular_ = g->irregular_;
    }
    TCustom3DPaletteSeries::CopyFrom(Source);
}

bool TCustom3DGridSeries::IsValidSourceOf(TChartSeries *Series) const
{
    return Series != this && dynamic_cast<TCustom3DGridSeries *>(Series) != nullptr;
}

void TCustom3DGridSeries::AddSamplePoints(int Count, bool)
{
    if (Count <= 0)
        return;
    // The flag lets CreateValues and GetYValue work without a handler, and it is put back when the
    // guard goes out of scope. Count is used for both directions, so 10 makes 100 points.
    TFlagGuard sampling(SampleMode);
    CreateValues(Count, Count);
}

// ---- TSurfaceSeries

TSurfaceSeries::TSurfaceSeries(TComponent *AOwner) : TCustom3DGridSeries(AOwner)
{
    CellDX = -1;
    CellDZ = -1;
    // A clear side brush and hidden side lines together make HasSides false, so a new surface is
    // drawn without sides.
    sideBrush_.SetStyle(Graphics::bsClear);
    sideBrush_.RecordDefault("Style");
    sideLines_.SetVisible(false);
    RecordDefaults();
}

// Wire frame and dot frame exclude each other, and both are drawn with Pen, which is therefore
// made visible. Turning the frame off touches neither the pen nor the other flag.
void TSurfaceSeries::SetWireFrame(bool v)
{
    if (v) {
        Pen.SetVisible(true);
        dotFrame_ = false;
    }
    SetBooleanAndRepaint(wireFrame_, v);
}

void TSurfaceSeries::SetDotFrame(bool v)
{
    if (v) {
        Pen.SetVisible(true);
        wireFrame_ = false;
    }
    SetBooleanAndRepaint(dotFrame_, v);
}

// Lists columns and rows in painting order, the far rows first, and sets the steps so that each
// listed cell reaches to a neighbour that exists. With 4 rows and a normal depth direction the
// rows are 4, 3, 2 with CellDZ = -1, covering 4-3, 3-2 and 2-1; reversed they are 1, 2, 3 with
// CellDZ = 1. A water fall draws a band on each row instead of between rows, so it lists all 4.
void TSurfaceSeries::DrawRanges(std::vector<int> &Columns, std::vector<int> &Rows)
{
    const int nx = NumXValues(), nz = NumZValues();
    Columns.clear();
    Rows.clear();
    if (DepthReversed()) {
        CellDZ = 1;
        for (int z = 1; z <= (WaterFall() ? nz : nz - 1); ++z)
            Rows.push_back(z);
    } else {
        CellDZ = -1;
        for (int z = nz; z >= (WaterFall() ? 1 : 2); --z)
            Rows.push_back(z);
    }
    if (DrawsForward()) {
        CellDX = -1;
        for (int x = 2; x <= nx; ++x)
            Columns.push_back(x);
    } else {
        CellDX = 1;
        for (int x = nx - 1; x >= 1; --x)
            Columns.push_back(x);
    }
}

// Later cells paint over earlier ones, so the order of this list decides what stays visible. Calls
// DrawRanges and so also leaves CellDX and CellDZ set for the DrawCell calls that follow.
std::vector<std::pair<int, int>> TSurfaceSeries::CellDrawOrder()
{
    std::vector<int> cols, rows;
    DrawRanges(cols, rows);
    TCustomAxisPanel *chart = ParentChart();
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // one: a rotation of -30 becomes 330.
    const int rotation = chart ? ((chart->View3DOptions()->Rotation() % 360) + 360) % 360 : 0;
    const bool true3D = chart && chart->Canvas().DrawsInTrue3D();
    if (chart && !true3D && chart->View3D() && chart->View3DOptions()->Perspective() > 0 &&
        (rotation == 0 || rotation == 180)) {
        // Seen straight on with perspective, the middle columns hide the outer ones,
        // so columns are taken from both ends towards the middle.
        std::vector<int> alternate;
        // Takes one column from each end in turn: 2, 3, 4, 5 becomes 2, 5, 3, 4. The inner test
        // keeps the last column of an odd count from being listed twice.
        for (std::size_t lo = 0, hi = cols.size(); lo < hi;) {
            alternate.push_back(cols[lo++]);
            if (lo < hi)
                alternate.push_back(cols[--hi]);
        }
        cols = alternate;
    }
    std::vector<std::pair<int, int>> cells;
    cells.reserve(cols.size() * rows.size());
    for (int x : cols)
        for (int z : rows)
            cells.emplace_back(x, z);
    // Sorting by depth applies only to views less than 30 degrees away from straight front or
    // straight back. Cells lacking a corner are dropped first, as zOf may only look up a point
    // that exists.
    if (hideCells_ && !WaterFall() && (rotation < 30 || rotation > 330 || (rotation >= 151 && rotation <= 209))) {
        std::vector<std::pair<int, int>> listed;
        for (const auto &c : cells)
            if (GetCellPoints(c.first, c.second))
                listed.push_back(c);
        // From the front the greatest Z is painted first, from the back the smallest, and an
        // inverted depth axis turns either case round.
        bool ascending = rotation >= 151 && rotation <= 209;
        if (chart && chart->DepthAxis() && chart->DepthAxis()->Inverted())
            ascending = !ascending;
        auto zOf = [this](const std::pair<int, int> &c) { return zValues_->Value(GridIndex(c.first, c.second)); };
        // The sort is stable, so cells of equal depth keep the column order chosen above,
        // including the one that runs from both ends to the middle.
        std::stable_sort(listed.begin(), listed.end(), [&](const auto &a, const auto &b) {
            return ascending ? zOf(a) < zOf(b) : zOf(a) > zOf(b);
        });
        return listed;
    }
    return cells;
}

TPoint TSurfaceSeries::CellCorner(int Index) const
{
    return TPoint(XValueToPixel(xValues_->Value(Index)), YValueToPixel(yValues_->Value(Index)));
}

// Sets pen, brush and background for the cells. A frame mode uses Pen even if it is hidden, as
// there would be nothing else to draw with. The clear style for frames must come after
// AssignBrush, which would set the series' own style again.
void TSurfaceSeries::PrepareCanvas()
{
    TCanvas3D &c = ParentChart()->Canvas();
    if (Pen.Visible() || wireFrame_ || dotFrame_)
        c.AssignPen(Pen);
    else
        c.Pen().SetStyle(Graphics::psClear);
    c.AssignBrush(Brush, SeriesColor());
    // Tells DrawCell to leave the colour alone: either values do not decide it, or the brush
    // paints an image.
    singleColor_ = !UsesValueColors() || Brush.HasImage();
    if (wireFrame_ || dotFrame_)
        c.Brush().SetStyle(Graphics::bsClear);
    c.SetBackgroundMode(cbmTransparent);
}

void TSurfaceSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || PointCount() == 0)
        return;
    PrepareCanvas();
    TCanvas3D &c = chart->Canvas();
    const std::vector<std::pair<int, int>> cells = CellDrawOrder();
    const bool sides = HasSides();
    if (sides) {
        DrawSides(false);
        // DrawSides has put its own pen and brush on the canvas, so the settings for the cells are
        // made again.
        PrepareCanvas();
    }
    {
        // The stock brush is selected once and only its colour changes from cell to cell.
        TCanvas *dc = c.TargetCanvas();
        if (fastBrush_ && !wireFrame_ && dc && c.Brush().Style() == Graphics::bsSolid && !Brush.HasImage()) {
            dc->SetDCBrushColor(c.Brush().Color());
            dc->SelectDCBrush(true);
            fastDC_ = dc;
        }
        // The stock brush must not stay selected once the cells are done, nor fastDC_ keep
        // pointing at the canvas, since SetCellColor chooses its path by it. The guard also covers
        // a colour handler that throws in the middle of the loop.
        TOnExit slow([this] {
            if (fastDC_)
                fastDC_->SelectDCBrush(false);
            fastDC_ = nullptr;
        });
        for (const auto &cell : cells)
            DrawCell(cell.first, cell.second);
    }
    if (sides)
        DrawSides(true);
}

void TSurfaceSeries::SetCellColor(TCanvas3D &Canvas, TColor Color)
{
    if (!fastDC_) {
        Canvas.Brush().SetColor(Color);
        return;
    }
    fastDC_->SetDCBrushColor(Color);
    // a figure drawn with a brush of its own in between selected that brush again
    if (!fastDC_->DCBrushSelected())
        fastDC_->SelectDCBrush(true);
}

bool TSurfaceSeries::HasSides() const { return sideBrush_.Style() != Graphics::bsClear || sideLines_.Visible(); }

void TSurfaceSeries::DrawSidePanel(const TQuadPoints &P, int Z0, int Z1)
{
    ParentChart()->Canvas().QuadTwoDepths(P, Z0, Z1);
}

// Draws panels from the four borders of the surface down to the floor. It is called twice, with
// false before the cells and with true after them, and each border compares its own visibility
// with Front, so it is painted in exactly one of the two passes: behind the surface or over it.
void TSurfaceSeries::DrawSides(bool Front)
{
    TCustomAxisPanel *panel = ParentChart();
    TCanvas3D &c = panel->Canvas();
    auto *chart = dynamic_cast<TCustomChart *>(panel);
    TChartAxis *vert = GetVertAxis(), *horiz = GetHorizAxis();
    TChartAxis *depth = panel->DepthAxis();
    if (!vert || !horiz)
        return;
    c.AssignBrush(sideBrush_, sideBrush_.Color());
    if (sideLines_.Visible())
        c.AssignPen(sideLines_);
    else
        c.Pen().SetStyle(Graphics::psClear);
    // The floor is the pixel of the lowest value; on an inverted vertical axis the highest value
    // is at the bottom, so that one is used.
    const int floor = YValueToPixel(vert->Inverted() ? yValues_->HighestValue() : yValues_->LowestValue());
    const int nx = NumXValues(), nz = NumZValues();
    auto panelBetween = [&](int a, int b) {
        if (a < 0 || b < 0)
            return;
        // The corners go down at a, across the floor and up at b, so the outline does not cross
        // itself. A border point missing from the grid has already left a gap here.
        const TPoint pa = CellCorner(a), pb = CellCorner(b);
        const TQuadPoints q{pa, TPoint(pa.X, floor), TPoint(pb.X, floor), pb};
        DrawSidePanel(q, CalcZPos(a), CalcZPos(b));
    };
    // Projects three corners of the chart's rectangle, with the bottom wall included, at depth z
    // and judges by their turning direction on the screen. This way the answer follows the
    // rotation and elevation in use.
    auto facesAway = [&](int z) {
        const TRect &r = panel->ChartRect;
        const int bottom = r.Bottom + panel->WallSizeForAxis(panel->BottomAxis());
        return TeCanvas::FacesAway(c.ProjectPoint(r.Right, r.Top, z), c.ProjectPoint(r.Right, bottom, z),
                                   c.ProjectPoint(r.Left, bottom, z));
    };
    const bool leftFront = chart && chart->IsLeftWallHidden();
    const bool rightFront = chart && chart->IsRightWallHidden();
    const bool hInv = horiz->Inverted(), dInv = depth && depth->Inverted();
    // Inverted axes swap which column is at the left and which row is far away. With 5 columns,
    // firstCol is 1 normally and 5 when the horizontal axis is inverted.
    const int firstCol = hInv ? nx : 1, lastCol = hInv ? 1 : nx;
    const int farRow = dInv ? 1 : nz, nearRow = dInv ? nz : 1;
    if (leftFront == Front)
        for (int z = nz; z >= 2; --z)
            panelBetween(GridIndex(firstCol, z), GridIndex(firstCol, z - 1));
    if (rightFront == Front)
        for (int z = nz; z >= 2; --z)
            panelBetween(GridIndex(lastCol, z), GridIndex(lastCol, z - 1));
    // The negation applies to the call before the comparison. The far border belongs to the front
    // pass when the plane at EndZ does not face away, the near border when the plane at 0 does.
    if (!facesAway(EndZ) == Front)
        for (int x = 2; x <= nx; ++x)
            panelBetween(GridIndex(x - 1, farRow), GridIndex(x, farRow));
    if (facesAway(0) == Front) {
        for (int x = 2; x <= nx; ++x)
            panelBetween(GridIndex(x - 1, nearRow), GridIndex(x, nearRow));
        const int corner = GridIndex(nx, nearRow);
        if (corner >= 0) {
            // The panels' pen may be clear at this point, so the side lines' pen is assigned again
            // and set to solid for the vertical edge at the near corner of the last column.
            c.AssignPen(sideLines_);
            c.Pen().SetStyle(Graphics::psSolid);
            const TPoint p = CellCorner(corner);
            c.LineAtZ(p.X, p.Y, p.X, floor, CalcZPos(corner));
        }
    }
}

// Draws the cell that starts at column X and row Z and extends by CellDX and CellDZ. It relies on
// a built grid table, on the steps from DrawRanges and on the canvas state from PrepareCanvas.
// What it changes on the pen it puts back, because the next cell starts from the same state.
void TSurfaceSeries::DrawCell(int X, int Z)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    TPoint p[4];
    if (WaterFall()) {
        CellPoints[0] = GridIndex(X, Z);
        CellPoints[1] = GridIndex(X + CellDX, Z);
        if (CellPoints[0] < 0 || CellPoints[1] < 0)
            return;
        // A water fall band has only two points, both in row Z. They are repeated so that the code
        // for four corners below works unchanged.
        CellPoints[2] = CellPoints[1];
        CellPoints[3] = CellPoints[0];
    } else if (!GetCellPoints(X, Z))
        return;
    for (int k = 0; k < 4; ++k)
        p[k] = CellCorner(CellPoints[k]);
    // the corner with the lower X index and the higher Z index gives the colour
    int colorPoint;
    // Choosing by the steps keeps a cell's colour the same when the view turns and the cell is
    // reached from another corner. With both steps at -1, point 1 is at (X - 1, Z); with both at
    // 1, point 3 is at (X, Z + 1). Either one has the lower X and the higher Z.
    if (WaterFall())
        colorPoint = CellDX == 1 ? CellPoints[0] : CellPoints[1];
    else if (CellDX == 1)
        colorPoint = CellDZ == 1 ? CellPoints[3] : CellPoints[0];
    else
        colorPoint = CellDZ == 1 ? CellPoints[2] : CellPoints[1];
    TColor color = PointColor(colorPoint);
    // A colour of clNone, stored with the point or given by the handler, hides the whole cell.
    if (color == clNone)
        return;
    const int z0 = CalcZPos(CellPoints[0]);
    if (!singleColor_) {
        if (smoothPalette_ && !WaterFall()) {
            // Smooth colouring takes the mean of the four corners, so heights 1, 3, 5 and 7 are
            // coloured as 4. This replaces the point's own colour, which then counts only for the
            // clNone test above.
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += yValues_->Value(CellPoints[k]);
            color = ColorForValue(0.25 * sum);
        }
        // In a wire frame the brush is clear, so the value colour has to go to the pen.
        if (wireFrame_)
            c.AssignPenColor(Pen, color);
        else if (fastDC_ || c.Brush().Style() != Graphics::bsClear)
            SetCellColor(c, color);
    }
    auto blended = [&](const TPoint *q, int n, int z, auto draw) {
        if (transparency_ <= 0) {
            draw();
            return;
        }
        // Starts inside out, so the first projected corner sets all four sides and the others
        // widen the box.
        TRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int k = 0; k < n; ++k) {
            const TPoint s = c.ProjectPoint(q[k].X, q[k].Y, z);
            r.Left = std::min(r.Left, s.X);
            r.Top = std::min(r.Top, s.Y);
            r.Right = std::max(r.Right, s.X);
            r.Bottom = std::max(r.Bottom, s.Y);
        }
        TTeeBlend *blend = c.BeginBlend(r, transparency_);
        draw();
        c.EndBlend(blend);
    };
    if (WaterFall()) {
        const int bottom = GetVertAxis() ? GetVertAxis()->IEndPos() : p[0].Y;
        if (!dotFrame_) {
            if (!wireFrame_) {
                // The filled band gets no outline, and the pen is restored for the line along its
                // top. A wire frame skips this, so the value colour put on the pen above stays in
                // use for that line.
                c.Pen().SetStyle(Graphics::psClear);
                const TPoint band[4] = {p[0], p[1], TPoint(p[1].X, bottom), TPoint(p[0].X, bottom)};
                blended(band, 4, z0, [&] { c.QuadAtZ(band[0], band[1], band[2], band[3], z0); });
                c.AssignPen(Pen);
            }
            c.LineAtZ(p[0].X, p[0].Y, p[1].X, p[1].Y, z0);
        }
        if (waterLines_.Visible()) {
            c.AssignPen(waterLines_);
            c.LineAtZ(p[0].X, p[0].Y, p[0].X, bottom, z0);
            c.LineAtZ(p[1].X, p[1].Y, p[1].X, bottom, z0);
            c.AssignPen(Pen);
        }
        if (dotFrame_) {
            c.SetPixel3D(p[0].X, p[0].Y, z0, PointColor(CellPoints[0]));
            c.SetPixel3D(p[1].X, p[1].Y, z0, PointColor(CellPoints[1]));
        }
        return;
    }
    const int z1 = CalcZPos(CellPoints[2]);
    // Each dot has the colour of its own point instead of the cell's. Points 0 and 1 lie in row Z
    // and points 2 and 3 in the next one, hence the two depths.
    if (dotFrame_) {
        c.SetPixel3D(p[0].X, p[0].Y, z0, PointColor(CellPoints[0]));
        c.SetPixel3D(p[1].X, p[1].Y, z0, PointColor(CellPoints[1]));
        c.SetPixel3D(p[2].X, p[2].Y, z1, PointColor(CellPoints[2]));
        c.SetPixel3D(p[3].X, p[3].Y, z1, PointColor(CellPoints[3]));
        return;
    }
    const TQuadPoints quad{p[0], p[1], p[2], p[3]};
    blended(p, 4, z0, [&] { c.QuadTwoDepths(quad, z0, z1); });
}

void TSurfaceSeries::DrawPoint(int Index)
{
    DrawCell(int(RoundEvenWide(xValues_->Value(Index))), int(RoundEvenWide(zValues_->Value(Index))));
}

// Builds the table itself, since points may have changed after the last draw. The first cell found
// under the pixel wins, and the answer is the point at the cell's own column and row, not the
// corner nearest to the pixel. -1 means no hit, no points or a grid too large to index.
int TSurfaceSeries::PointIndexAt(int X, int Y)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || PointCount() == 0)
        return -1;
    try {
        BuildGridIndex();
    } catch (const ChartException &) {
        return -1;
    }
    std::vector<int> cols, rows;
    DrawRanges(cols, rows);
    // the nearest cells first: the reverse of the drawing order along Z, each cell
    // now reaching towards the far side
    CellDZ = -CellDZ;
    rows.clear();
    const int nz = NumZValues();
    // If DrawRanges left rows 4, 3, 2 with a step of -1, the step is now 1 and the rows are 1, 2,
    // 3: the same cells, nearest first. CellDZ stays turned round afterwards, which is harmless to
    // drawing because CellDrawOrder calls DrawRanges again.
    if (CellDZ == 1)
        for (int z = 1; z < nz; ++z)
            rows.push_back(z);
    else
        for (int z = nz; z >= 2; --z)
            rows.push_back(z);
    TCanvas3D &c = chart->Canvas();
    for (int z : rows)
        for (int x : cols) {
            if (!GetCellPoints(x, z))
                continue;
            const int z0 = CalcZPos(CellPoints[0]), z1 = CalcZPos(CellPoints[2]);
            const TPoint q[4] = {c.ProjectPointAtZ(CellCorner(CellPoints[0]), z0),
                                 c.ProjectPointAtZ(CellCorner(CellPoints[1]), z0),
                                 c.ProjectPointAtZ(CellCorner(CellPoints[2]), z1),
                                 c.ProjectPointAtZ(CellCorner(CellPoints[3]), z1)};
            if (TeeProcs::PolygonContainsPoint(q, 3, TPoint(X, Y)))
                return CellPoints[0];
        }
    return -1;
}

void TSurfaceSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TSurfaceSeries *>(Source)) {
        dotFrame_ = s->dotFrame_;
        hideCells_ = s->hideCells_;
        sideBrush_.Assign(&s->sideBrush_);
        sideLines_.Assign(&s->sideLines_);
        smoothPalette_ = s->smoothPalette_;
        transparency_ = s->transparency_;
        waterLines_.Assign(&s->waterLines_);
        wireFrame_ = s->wireFrame_;
        // Copying from a water fall has to give a plain surface, so the flag is cleared and not
        // copied. TWaterFallSeries turns it on again after this call.
        waterFall_ = false;
    }
    TCustom3DGridSeries::CopyFrom(Source);
}

void TSurfaceSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TCustom3DGridSeries::ListGalleryStyles(Callback);
    // The position in the list is the number ApplyGalleryStyle receives. The palette series lists
    // styles 0 and 1, so these four are 2 to 5, and the water fall adds 6. A style inserted in
    // between would shift the cases of the derived classes.
    for (const std::string &s :
         {TeeProTexts::Text(78), TeeProTexts::Text(79), std::string("Sides"), std::string("No Border")})
        Callback(s);
}

void TSurfaceSeries::ApplyGalleryStyle(int Choice)
{
    switch (Choice) {
    case 2: SetWireFrame(true); break;
    case 3: SetDotFrame(true); break;
    case 4: sideBrush_.SetStyle(Graphics::bsSolid); break;
    case 5: Pen.SetVisible(false); break;
    default: TCustom3DGridSeries::ApplyGalleryStyle(Choice);
    }
}

void TSurfaceSeries::SetupGalleryPreview(bool Enabled)
{
    TCustom3DGridSeries::SetupGalleryPreview(Enabled);
    // Lets CreateValues make its 10 x 10 sample even if the series has no handler.
    TFlagGuard sampling(SampleMode);
    CreateValues(10, 10);
}

// ---- TWaterFallSeries

TWaterFallSeries::TWaterFallSeries(TComponent *AOwner) : TSurfaceSeries(AOwner)
{
    SetWaterFall(true);
    RecordDefaults();
}

void TWaterFallSeries::CopyFrom(TCustomChartElement *Source)
{
    TSurfaceSeries::CopyFrom(Source);
    SetWaterFall(true);
}

void TWaterFallSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TSurfaceSeries::ListGalleryStyles(Callback);
    Callback("No Lines");
}

void TWaterFallSeries::SetGalleryView3D(bool Is3D)
{
    TSurfaceSeries::SetGalleryView3D(Is3D);
    // The inherited version turns View3D on in both cases; a water fall really goes flat for the
    // flat view, so this must come after it.
    if (ParentChart())
        ParentChart()->SetView3D(Is3D);
}

void TWaterFallSeries::ApplyGalleryStyle(int Choice)
{
    if (Choice == 6)
        waterLines_.SetVisible(false);
    else
        TSurfaceSeries::ApplyGalleryStyle(Choice);
}

// ---- TColorGridSeries

TColorGridSeries::TColorGridSeries(TComponent *AOwner) : TCustom3DGridSeries(AOwner)
{
    frame_.SetVisible(false);
    Marks.SetKindCalloutLength(0);
    RecordDefaults();
}

void TColorGridSeries::SetDrawPlane3D(TCanvas3DPlane v)
{
    if (v == plane_)
        return;
    plane_ = v;
    RepaintChart();
}

// Answers the common distance between the distinct values of a list, or 0 if they are not evenly
// spaced: 1, 3, 5 gives 2 and 1, 2, 4 gives 0. With fewer than two values there is no distance to
// measure and the step counts as 1.
double TColorGridSeries::UniformSpacing(TChartValueList *List)
{
    const std::vector<double> v = DistinctValues(List);
    if (v.size() < 2)
        return 1;
    // The last gap is the yardstick for the others. They may differ by up to 1e-12, which allows
    // for rounding in values such as 0.1, 0.2, 0.3.
    const double last = std::abs(v[v.size() - 1] - v[v.size() - 2]);
    for (std::size_t i = 1; i < v.size(); ++i)
        if (std::abs(std::abs(v[i] - v[i - 1]) - last) > 1e-12)
            return 0;
    return last < 1e-12 ? 1 : last;
}

// The far edge of the last cell along a list.
double TColorGridSeries::CellEnd(TChartValueList *List)
{
    const double c = centered_ ? 0.5 : 0;
    // Cells of a regular grid are one unit wide. With a highest value of 10 the map ends at 11, or
    // at 10.5 when the cells are centred on their values.
    if (!IrregularGrid())
        return List->HighestValue() + 1 - c;
    return List->HighestValue() + UniformSpacing(List) - c;
}

void TColorGridSeries::LoadBitmap(const TGraphic &Picture)
{
    TBitmap bitmap;
    bitmap.Assign(Picture);
    const int w = bitmap.Width(), h = bitmap.Height();
    // One point per pixel: a picture the grid index cannot hold is refused before anything changes.
    if ((long long)(w + 1) * (long long)(h + 1) > MaxGridCells)
        throw ChartException("The picture of " + std::to_string(w) + " x " + std::to_string(h) +
                             " pixels is too large for the grid");
    SuspendUpdates();
    // Brings updates back on every way out, also when reading the picture or adding a point
    // throws.
    TOnExit resume([this] { ResumeUpdates(); });
    ClearPoints();
    centered_ = true;
    SetNumXValues(w);
    SetNumZValues(h);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            const TColor c = bitmap.Canvas().Pixels(i, j);
            // Columns and rows count from 1, so pixel (0, 0) becomes the point at X 1 and Z 1. The
            // colour is given twice, as the value and as the point's own colour, so that
            // PointColor can return it without asking the palette.
            AddXYZ(i + 1, double(c), j + 1, {}, c);
        }
}

double TColorGridSeries::SmallestX() { return xValues_->LowestValue() - (centered_ ? 0.5 : 0); }
double TColorGridSeries::LargestX() { return PointCount() > 0 ? CellEnd(xValues_) : 0; }
// The vertical axis of a colour map measures Z, so its range comes from the Z list and not from
// the Y values.
double TColorGridSeries::SmallestY() { return zValues_->LowestValue() - (centered_ ? 0.5 : 0); }
double TColorGridSeries::LargestY() { return PointCount() > 0 ? CellEnd(zValues_) : 0; }

// Gives the middle of the cell: a centred cell has its value there, the others start at it. An X
// of 3 is shown at 3 or at 3.5.
int TColorGridSeries::PointPixelX(int Index) const
{
    return XValueToPixel(xValues_->Value(Index) + (centered_ ? 0 : 0.5));
}

int TColorGridSeries::PointPixelY(int Index) const
{
    return YValueToPixel(zValues_->Value(Index) + (centered_ ? 0 : 0.5));
}

// Lists the real X of each column, or the real Z of each row, taken from the first point found in
// it. A column without points stays NaN. Two extra slots, 0 and n + 1, are NaN as well, so that
// the neighbours of the first and last column can be read without a border test.
std::vector<double> TColorGridSeries::ColumnValues(bool Rows) const
{
    const int n = Rows ? NumZValues() : NumXValues();
    std::vector<double> v(std::size_t(std::max(0, n)) + 2, std::nan(""));
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= (Rows ? NumXValues() : NumZValues()); ++b) {
            const int i = Rows ? GridIndex(b, a) : GridIndex(a, b);
            if (i >= 0) {
                v[std::size_t(a)] = (Rows ? zValues_ : xValues_)->Value(i);
                break;
            }
        }
    return v;
}

namespace {

// Metafiles and command recordings keep shapes, never pictures of them.
bool TakesPictures(TCanvas3D &Canvas)
{
    if (Canvas.IsVectorOnly() || Canvas.MakingMetafile)
        return false;
    auto *recording = dynamic_cast<TRecordingCanvas *>(Canvas.TargetCanvas());
    return !recording || !recording->VectorOnly;
}

} // namespace

// Works out the map's rectangle in axis pixels and how that rectangle stands in the chart. The
// other methods of TMapPlane turn these pixels into points in space, so the drawing code can use
// the same flat coordinates for all planes.
TColorGridSeries::TMapPlane TColorGridSeries::MapPlane()
{
    TMapPlane m;
    TCustomAxisPanel *chart = ParentChart();
    TChartAxis *horiz = GetHorizAxis(), *vert = GetVertAxis();
    m.Map = TRect(XValueToPixel(SmallestX()), YValueToPixel(LargestY()),
                  XValueToPixel(LargestX()), YValueToPixel(SmallestY()));
    if (!chart || !chart->View3D()) {
        m.Flat = true;
        m.Fixed = MiddleZ;
        return m;
    }
    m.Plane = plane_;
    if (plane_ == TeCanvas::cpZ) {
        m.Fixed = MiddleZ + drawPosition_;
        return m;
    }
    // Upright along the depth axis in the middle of the horizontal one, the map's width
    // running through the depth its Z values cover; or lying flat in the middle of the
    // vertical axis, Z going into the depth.
    const bool upright = plane_ == TeCanvas::cpX;
    TChartAxis *across = upright ? horiz : vert, *depth = chart->DepthAxis();
    m.Fixed = (across ? across->IStartPos() + across->IAxisSize() / 2 : 0) + drawPosition_;
    m.DepthFrom = depth ? depth->CalcPixel(SmallestY()) : 0;
    m.DepthTo = depth ? depth->CalcPixel(LargestY()) : 0;
    // From and To are the pixels that match DepthFrom and DepthTo. An upright map turns its width
    // into depth, a lying one its height, starting from the bottom where the smallest Z is.
    m.From = upright ? m.Map.Left : m.Map.Bottom;
    m.To = upright ? m.Map.Right : m.Map.Top;
    return m;
}

// Maps a pixel between From and To to the depth in proportion. With 100 to 300 standing for depths
// 0 to 50, pixel 200 gives 0 + 100 * 50 / 200 = 25. A map without extent would divide by zero and
// answers its starting depth.
int TColorGridSeries::TMapPlane::DepthOf(int Pixel) const
{
    if (To == From)
        return DepthFrom;
    return DepthFrom + TeCanvas::Round(double(Pixel - From) * (DepthTo - DepthFrom) / double(To - From));
}

TIntPoint3D TColorGridSeries::TMapPlane::At(int X, int Y) const
{
    switch (Plane) {
    case TeCanvas::cpX: return {Fixed, Y, DepthOf(X)};
    case TeCanvas::cpY: return {X, Fixed, DepthOf(Y)};
    default: return {X, Y, Fixed};
    }
}

TRect TColorGridSeries::TMapPlane::ScreenBounds(TCanvas3D &Canvas) const
{
    if (Flat)
        return Map;
    // Starts inside out so that the first corner sets all sides. In 3D the projected corners can
    // land in any order, so all four are needed for the box that the blending covers.
    TRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const TPoint &corner : {TPoint(Map.Left, Map.Top), TPoint(Map.Right, Map.Top), TPoint(Map.Right, Map.Bottom),
                                 TPoint(Map.Left, Map.Bottom)}) {
        const TPoint p = Canvas.ProjectPoint3D(At(corner.X, corner.Y));
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

void TColorGridSeries::TMapPlane::Rectangle(TCanvas3D &Canvas, const TRect &R) const
{
    if (Flat)
        Canvas.DrawRect(R);
    else if (Plane == TeCanvas::cpX)
        Canvas.RectangleAtX(Fixed, R.Top, R.Bottom, DepthOf(R.Left), DepthOf(R.Right));
    else if (Plane == TeCanvas::cpY)
        Canvas.RectangleAtY(R.Left, Fixed, R.Right, DepthOf(R.Bottom), DepthOf(R.Top));
    else
        Canvas.RectangleAtZ(R, Fixed);
}

void TColorGridSeries::TMapPlane::Line(TCanvas3D &Canvas, int X0, int Y0, int X1, int Y1) const
{
    if (Flat || Plane == TeCanvas::cpZ) {
        Canvas.LineAtZ(X0, Y0, X1, Y1, Fixed);
        return;
    }
    Canvas.MoveToPoint3D(At(X0, Y0));
    Canvas.LineToPoint3D(At(X1, Y1));
}

// Draws the cells as one picture where that works and one by one otherwise, then the grid lines
// and the frame. Only the cells are inside the blend, so lines and frame stay opaque on a
// transparent map.
void TColorGridSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || PointCount() == 0)
        return;
    TCanvas3D &c = chart->Canvas();
    const double half = centered_ ? 0.5 : 0;
    const int nx = NumXValues(), nz = NumZValues();
    const std::vector<double> cols = ColumnValues(false), rows = ColumnValues(true);
    // A column's (row's) far edge is where the next one starts; the last one, or one
    // whose neighbour is empty, is as wide as a uniform step of the grid.
    auto edges = [half](const std::vector<double> &at, int n, double end) {
        std::vector<double> e(std::size_t(n) + 2, std::nan(""));
        for (int k = 1; k <= n; ++k) {
            // The extra slot of ColumnValues makes k + 1 readable for the last column too. With
            // columns at 1, 2 and 5, not centred, the first ends at 2, the second at 5 and the
            // third at the end passed in.
            const double next = at[std::size_t(k + 1)];
            if (k < n && !std::isnan(next))
                e[std::size_t(k)] = next - half;
            else if (k == n)
                e[std::size_t(k)] = end;
            else if (k > 1 && !std::isnan(at[std::size_t(k - 1)]))
                e[std::size_t(k)] = at[std::size_t(k)] + (at[std::size_t(k)] - at[std::size_t(k - 1)]) - half;
            else
                e[std::size_t(k)] = at[std::size_t(k)] + 1 - half;
        }
        return e;
    };
    const std::vector<double> right = edges(cols, nx, LargestX()), bottom = edges(rows, nz, LargestY());
    const TMapPlane plane = MapPlane();
    const TRect map = plane.Map;
    TTeeBlend *blend = transparency_ > 0 ? c.BeginBlend(plane.ScreenBounds(c), transparency_) : nullptr;
    // The order matters, as DrawCellBitmap draws when it is called. It is tried only on a canvas
    // that takes pictures and for a regular grid, since the picture gives all columns the same
    // width. Its false leaves the cells to the loop below.
    const bool cellByCell = !TakesPictures(c) || IrregularGrid() || !DrawCellBitmap(plane);
    c.Pen().SetStyle(Graphics::psClear);
    c.Brush().SetStyle(Graphics::bsSolid);
    // on pixels the cells share the device's stock brush, recoloured for each
    TCanvas *dc = cellByCell && TakesPictures(c) ? c.TargetCanvas() : nullptr;
    if (dc)
        dc->SelectDCBrush(true);
    for (int gz = 1; cellByCell && gz <= nz; ++gz)
        for (int gx = 1; gx <= nx; ++gx) {
            const int i = GridIndex(gx, gz);
            if (i < 0)
                continue;
            const TColor color = PointColor(i);
            if (color == clNone)
                continue;
            if (dc)
                dc->SetDCBrushColor(color);
            else
                c.Brush().SetColor(color);
            // The edges are sorted before use because an inverted axis puts the start of a cell to
            // the right of its end, or above it.
            const int l = XValueToPixel(xValues_->Value(i) - half), r = XValueToPixel(right[std::size_t(gx)]);
            const int b = YValueToPixel(zValues_->Value(i) - half), t = YValueToPixel(bottom[std::size_t(gz)]);
            plane.Rectangle(c, TRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)));
        }
    if (dc)
        dc->SelectDCBrush(false);
    if (blend)
        c.EndBlend(blend);
    if (Pen.Visible()) {
        // Lines run along the lower edge of every so many rows and columns: with a setting of 3
        // and 8 rows they are at rows 1, 4 and 7. A row without points has no known position and
        // gets no line.
        c.AssignPen(Pen);
        // Counted wider than the setting: a step of any size ends the walk instead of
        // wrapping round to rows before the first.
        for (std::int64_t gz = 1; gz <= nz; gz += zGridEvery_)
            if (!std::isnan(rows[std::size_t(gz)])) {
                const int y = YValueToPixel(rows[std::size_t(gz)] - half);
                plane.Line(c, map.Left, y, map.Right, y);
            }
        for (std::int64_t gx = 1; gx <= nx; gx += xGridEvery_)
            if (!std::isnan(cols[std::size_t(gx)])) {
                const int x = XValueToPixel(cols[std::size_t(gx)] - half);
                plane.Line(c, x, map.Top, x, map.Bottom);
            }
    }
    // Comes last so that cells and grid lines do not cover it, with a clear brush so that it does
    // not cover them.
    if (frame_.Visible()) {
        c.Brush().SetStyle(Graphics::bsClear);
        c.SetBackgroundMode(cbmTransparent);
        c.AssignPen(frame_);
        plane.Rectangle(c, map);
    }
}

// Paints the cells the axes show into a bitmap with one pixel per cell and stretches it over the
// map. True means that nothing is left to draw, which includes a clear brush or no cell in view;
// false is returned before anything is drawn, when the chart or an axis is missing.
bool TColorGridSeries::DrawCellBitmap(const TMapPlane &Plane)
{
    TCustomAxisPanel *chart = ParentChart();
    TChartAxis *horiz = GetHorizAxis(), *vert = GetVertAxis();
    if (!chart || !horiz || !vert)
        return false;
    TCanvas3D &c = chart->Canvas();
    const bool flat = Plane.Flat;
    // only a map facing the viewer in an oblique view is a plain stretched picture
    const bool stretched = flat || (chart->View3DOptions()->Orthogonal() && Plane.Plane == TeCanvas::cpZ);
    // a clear brush leaves every pixel of the picture transparent
    if (Brush.Style() == Graphics::bsClear)
        return true;
    const double half = centered_ ? 0.5 : 0;
    const double lowX = xValues_->LowestValue(), lowZ = zValues_->LowestValue();
    // The columns (rows) of the grid index that the axis shows, 1 being the lowest value.
    auto window = [half](TChartAxis *axis, double low, int n, int &from, int &to) {
        // The axis ends become distances from the start of the first cell. With a lowest value of
        // 1, cells not centred, 10 columns and an axis from 3.2 to 6.5, a is 2.2 and b is 5.5.
        // This gives columns 3 to 6, which span 3 to 7 and include the two cells cut by the axis
        // ends.
        const double a = std::min(axis->Minimum(), axis->Maximum()) + half - low;
        const double b = std::max(axis->Minimum(), axis->Maximum()) + half - low;
        // an infinite value against an infinite axis end leaves no window: no cell shows
        if (std::isnan(a) || std::isnan(b)) {
            from = 1;
            to = 0;
            return;
        }
        // Clamped while still a double: an axis reaching far beyond the data would give a number
        // that does not fit an int.
        from = int(std::clamp(std::floor(a), -1.0, double(n))) + 1;
        to = int(std::clamp(std::ceil(b), 0.0, double(n) + 1));
        from = std::max(from, 1);
        to = std::min(to, n);
    };
    int fromX = 0, toX = 0, fromZ = 0, toZ = 0;
    window(horiz, lowX, NumXValues(), fromX, toX);
    window(vert, lowZ, NumZValues(), fromZ, toZ);
    if (fromX > toX || fromZ > toZ)
        return true;
    // Column k spans from low + k - 1 - half to low + k - half. In the example of columns 3 to 6
    // the picture reaches from 3 to 7, so whole cells are stretched even where the axis cuts them.
    const int xa = XValueToPixel(lowX + fromX - 1 - half), xb = XValueToPixel(lowX + toX - half);
    const int ya = YValueToPixel(lowZ + fromZ - 1 - half), yb = YValueToPixel(lowZ + toZ - half);
    const bool leftToRight = xa <= xb, topDown = yb <= ya;
    const int w = toX - fromX + 1, h = toZ - fromZ + 1;
    std::vector<TColor> cells(std::size_t(w) * std::size_t(h), clNone);
    std::vector<TColor> used;
    bool holes = false;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // The bitmap is filled in screen order, left to right and top to bottom. On an
            // inverted axis the columns or rows are read backwards, so the picture itself never
            // has to be mirrored.
            const int gx = leftToRight ? fromX + col : toX - col, gz = topDown ? toZ - row : fromZ + row;
            const int i = GridIndex(gx, gz);
            const TColor color = i < 0 ? clNone : PointColor(i);
            cells[std::size_t(row) * std::size_t(w) + std::size_t(col)] = color;
            if (color == clNone)
                holes = true;
            else
                used.push_back(Graphics::ColorToRGB(color));
        }
    // Holes are keyed by a colour no cell uses, so a white cell is not punched out with them.
    TColor key = clWhite;
    if (holes) {
        // Starts at white and steps down until a colour is free: if white is used and 0xFFFFFE is
        // not, the key is 0xFFFFFE. The binary search needs the sorted list, which holds the
        // colours after ColorToRGB, in the form they take as pixels.
        std::sort(used.begin(), used.end());
        while (key > 0 && std::binary_search(used.begin(), used.end(), key))
            --key;
    }
    TBitmap bitmap(w, h, Graphics::pf24bit);
    for (int row = 0; row < h; ++row) {
        std::uint8_t *line = bitmap.ScanLine(row);
        for (int col = 0; col < w; ++col) {
            const TColor color = cells[std::size_t(row) * std::size_t(w) + std::size_t(col)];
            TeCanvas::ColorToPixelBytes(color == clNone ? key : color, line[3 * col],
                                        line[3 * col + 1], line[3 * col + 2]);
        }
    }
    if (holes) {
        bitmap.SetTransparentColor(key);
        bitmap.SetTransparentMode(Graphics::tmFixed);
        bitmap.SetTransparent(true);
    }
    const TRect rect(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb));
    const TRect target = flat ? rect : stretched ? c.ProjectRect(rect, Plane.Fixed) : rect;
    TBitmap smooth;
    TBitmap *picture = &bitmap;
    // Resampling blends neighbouring cells, which takes at least two of them each way, and a
    // target without width or height cannot be a bitmap. The new bitmap knows nothing of the key
    // colour, so the transparency settings are carried over.
    if (smoothBitmap_ && w >= 2 && h >= 2 && target.Right - target.Left > 0 && target.Bottom - target.Top > 0) {
        smooth.SetSize(target.Right - target.Left, target.Bottom - target.Top);
        TeCanvas::ResampleBitmapQuality(bitmap, smooth, true);
        smooth.SetTransparentColor(bitmap.TransparentColor());
        smooth.SetTransparentMode(bitmap.TransparentMode());
        smooth.SetTransparent(bitmap.Transparent());
        picture = &smooth;
    }
    if (stretched)
        c.StretchDraw(target, picture);
    else if (Plane.Plane == TeCanvas::cpX)
        // the picture's columns run through the depth, its rows down the screen
        c.DrawGraphicInPlane(TRect(Plane.DepthOf(rect.Left), rect.Top, Plane.DepthOf(rect.Right), rect.Bottom),
                             picture, TeCanvas::cpX, Plane.Fixed);
    else if (Plane.Plane == TeCanvas::cpY)
        // its top row lies at the far end of the floor
        c.DrawGraphicInPlane(TRect(rect.Left, Plane.DepthOf(rect.Top), rect.Right, Plane.DepthOf(rect.Bottom)),
                             picture, TeCanvas::cpY, Plane.Fixed);
    else
        c.DrawGraphicInPlane(rect, picture, TeCanvas::cpZ, Plane.Fixed);
    return true;
}

// Turns the pixel into axis values and finds the cell that holds them. Even spacing allows a
// division; uneven spacing needs a search through the real column and row positions. The table is
// built first because both ways end in GridIndex, which answers -1 for a cell without a point.
int TColorGridSeries::PointIndexAt(int X, int Y)
{
    if (PointCount() == 0 || !GetHorizAxis() || !GetVertAxis())
        return -1;
    try {
        BuildGridIndex();
    } catch (const ChartException &) {
        return -1;
    }
    const double x = PixelToXValue(X), z = PixelToYValue(Y);
    const double c = centered_ ? 0.5 : 0;
    const double sx = UniformSpacing(xValues_), sz = UniformSpacing(zValues_);
    if (!IrregularGrid() || (sx > 0 && sz > 0)) {
        const double stepX = IrregularGrid() ? sx : 1, stepZ = IrregularGrid() ? sz : 1;
        // With a lowest X of 1, a step of 2 and cells not centred, x = 4.5 gives 3.5 / 2 = 1.75,
        // cut to 1. That is column 2, which spans 3 to 5.
        const double fx = std::trunc((x + c * stepX - xValues_->LowestValue()) / stepX);
        const double fz = std::trunc((z + c * stepZ - zValues_->LowestValue()) / stepZ);
        // Cutting towards zero turns -0.5 into 0, so positions just before the first cell need the
        // separate tests. The negated form also refuses NaN, for which every comparison is false.
        if (!(fx >= 0 && fx < NumXValues() && fz >= 0 && fz < NumZValues()) ||
            x + c * stepX < xValues_->LowestValue() || z + c * stepZ < zValues_->LowestValue())
            return -1;
        return GridIndex(int(fx) + 1, int(fz) + 1);
    }
    // uneven spacing: find the row, then the column, whose range holds the value
    auto find = [](const std::vector<double> &at, int n, double v, double spacing) {
        for (int k = 1; k <= n; ++k) {
            const double from = at[std::size_t(k)];
            const double to = k < n ? at[std::size_t(k + 1)] : from + spacing;
            if (!std::isnan(from) && v >= from && v < to)
                return k;
        }
        return -1;
    };
    const int row = find(ColumnValues(true), NumZValues(), z + c, sz);
    const int col = find(ColumnValues(false), NumXValues(), x + c, sx);
    return row < 0 || col < 0 ? -1 : GridIndex(col, row);
}

void TColorGridSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TColorGridSeries *>(Source)) {
        centered_ = s->centered_;
        smoothBitmap_ = s->smoothBitmap_;
        frame_.Assign(&s->frame_);
        plane_ = s->plane_;
        drawPosition_ = s->drawPosition_;
        transparency_ = s->transparency_;
    }
    TCustom3DGridSeries::CopyFrom(Source);
}

void TColorGridSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TCustom3DGridSeries::ListGalleryStyles(Callback);
    for (const std::string &s :
         {TeeProTexts::Text(81), std::string("Bottom Axis"), std::string("Left Axis")})
        Callback(s);
}

void TColorGridSeries::ApplyGalleryStyle(int Choice)
{
    // Cases 2 to 4 follow the three names added above, after the two inherited ones.
    switch (Choice) {
    case 2: Pen.SetVisible(false); break;
    case 3: SetDrawPlane3D(TeCanvas::cpY); break;
    case 4: SetDrawPlane3D(TeCanvas::cpX); break;
    default: TCustom3DGridSeries::ApplyGalleryStyle(Choice);
    }
}

void TColorGridSeries::SetupGalleryPreview(bool Enabled)
{
    TCustom3DGridSeries::SetupGalleryPreview(Enabled);
    TFlagGuard sampling(SampleMode);
    CreateValues(8, 4);
}

void TColorGridSeries::SetGalleryView3D(bool Is3D)
{
    TCustom3DGridSeries::SetGalleryView3D(Is3D);
    if (TCustomAxisPanel *chart = ParentChart()) {
        // Replaces the View3D setting of the inherited call, which is on for the flat view too.
        chart->SetView3D(Is3D);
        chart->SetClipPoints(true);
    }
}

// ---- registration

namespace TeeSurfa {

namespace {
// These are references, so the addresses registered below are those of the shared texts and not of
// copies.
std::string &msgSurface = TeeProTexts::Text(4), &msgWaterFall = TeeProTexts::Text(14),
            &msgColorGrid = TeeProTexts::Text(17), &msgPage3D = TeeProTexts::Text(129);
std::string &msgContour = TeeProTexts::Text(5), &msgTower = TeeProTexts::Text(130),
            &msgVector3D = TeeProTexts::Text(128), &msgIsoSurface = TeeProTexts::Text(154);
} // namespace

// Registers the series kinds, then the tool and the editors. The body runs once; further calls
// find the static already set.
void Register()
{
    static const bool done = [] {
        // the gallery shows them in this order
        Chart::RegisterSeriesClass(TeeClassOf<TSurfaceSeries>(), &msgSurface, &msgPage3D, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TContourSeries>(), &msgContour, &msgPage3D, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TWaterFallSeries>(), &msgWaterFall, &msgPage3D, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TColorGridSeries>(), &msgColorGrid, &msgPage3D, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TVector3DSeries>(), &msgVector3D, &msgPage3D, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TTowerSeries>(), &msgTower, &msgPage3D, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TIsoSurfaceSeries>(), &msgIsoSurface, &msgPage3D, 1);
        TeeSurfaceTool::Register();
        TeeTowerEdit::Register();
        TeeSurfEdit::Register();
        TeeColorGridEditor::Register();
        TeeGriEd::Register();
        TeeContourEdit::Register();
        TeeVectorEdit::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeSurfa
