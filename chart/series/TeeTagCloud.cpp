/*
 * Lays out point labels as rows of text and remembers where each one went. DrawVisiblePoints
 * measures a row, draws it and stores the rectangles in rects_; TagRect, the pixel positions and
 * PointIndexAt answer from that last layout, so they are only meaningful after a drawing. Font
 * size comes from the point's Y value, and tags follow point order, which is why sorting changes
 * the picture.
 */
#include "chart/series/TeeTagCloud.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeTagCloudEdit.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {
constexpr TColor DefaultEndColor = 0x144CF1;
} // namespace

// Font and gradient report their changes to this series through callbacks. The defaults are
// recorded last, after the series has made its own settings.
TTagCloudSeries::TTagCloudSeries(TComponent *AOwner)
    : TCustom3DPaletteSeries(AOwner),
      font_(std::make_unique<TTeeFont>([this](TObject *s) { AttributeChanged(s); })),
      gradient_(std::make_unique<TTeeGradient>([this](TObject *s) { AttributeChanged(s); }))
{
    font_->SetSize(32);
    Brush.SetStyle(Graphics::bsClear);
    Pen.SetVisible(false);
    SetEndColor(DefaultEndColor);
    font_->RecordDefaults();
    gradient_->RecordDefaults();
    Brush.RecordDefaults();
    Pen.RecordDefaults();
    RecordDefaults();
}

void TTagCloudSeries::SetFilter(const std::string &v)
{
    if (v == filter_)
        return;
    filter_ = v;
    RepaintChart();
}

int TTagCloudSeries::AddTag(const std::string &Text, double Value) { return AddXYZ(0, Value, 0, Text); }

// A Kind other than 0 sorts by value.
void TTagCloudSeries::SortTags(int Kind, TeEngine::TChartListOrder Order)
{
    if (Kind == 0) {
        SortByLabels(Order);
    } else {
        YValues()->SetOrder(Order);
        YValues()->SortByOrder();
    }
    RepaintChart();
}

// The highest value gets the full font size and the lowest loses three quarters of it. With size
// 32 and values from 0 to 100, a 50 gives 32 - 12 = 20 and a 0 gives 8. When all values are equal,
// d is 0 and the division by a zero range is never reached.
int TTagCloudSeries::TagFontSize(int Index) const
{
    // The range of the values is kept by the list: measuring one tag never walks them all,
    // so laying out a page of tags costs the tags it shows, not that many times every value.
    TChartValueList &values = *YValues();
    const double hi = values.HighestValue(), lo = values.LowestValue();
    const int full = font_->Size();
    const double d = hi - YValueAt(Index);
    int s = full;
    if (d > 0)
        s -= TeCanvas::Round(full * (d * 0.75) / (hi - lo));
    return std::max(1, s);
}

// Finds the filter text anywhere in the label, ignoring case; an empty filter lets every tag
// through.
bool TTagCloudSeries::PassesFilter(int Index) const
{
    return filter_.empty() || SysUtils::UpperCase(PointLabel(Index)).find(SysUtils::UpperCase(filter_)) != std::string::npos;
}

TRect TTagCloudSeries::TagRect(int Index) const
{
    return Index >= 0 && Index < int(rects_.size()) ? rects_[Index] : TRect();
}

int TTagCloudSeries::PointPixelX(int Index) const
{
    const TRect r = TagRect(Index);
    return (r.Left + r.Right) / 2;
}

int TTagCloudSeries::PointPixelY(int Index) const
{
    const TRect r = TagRect(Index);
    return (r.Top + r.Bottom) / 2;
}

// Right and bottom edges are outside, so touching tags never both match, and the empty rectangle
// of a tag not drawn cannot match at all.
int TTagCloudSeries::PointIndexAt(int X, int Y)
{
    for (int i = 0; i < int(rects_.size()); ++i) {
        const TRect &r = rects_[i];
        if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom)
            return i;
    }
    return -1;
}

// The series brush is hollow by default, which would leave the legend symbol without its colour.
void TTagCloudSeries::AdjustLegendSymbol(int Index, TColor &BackColor, TBrushStyle &Fill)
{
    TCustom3DPaletteSeries::AdjustLegendSymbol(Index, BackColor, Fill);
    Fill = Graphics::bsSolid;
}

// A handler may have changed the canvas font for the previous tag, so the font is set afresh when
// there is one; otherwise only the size differs. The handler runs after the size is set and can
// override it. It is called for measuring and again for drawing, so it must choose the same font
// each time or the row will not fit its measure.
void TTagCloudSeries::PrepareFont(TCanvas3D &Canvas, int Index)
{
    if (OnDrawTag)
        Canvas.AssignFont(*font_);
    Canvas.Font().SetSize(TagFontSize(Index));
    if (OnDrawTag)
        OnDrawTag(this, Index);
}

void TTagCloudSeries::DrawVisiblePoints()
{
    TCustom3DPaletteSeries::DrawVisiblePoints();
    TCustomAxisPanel *chart = ParentChart();
    // Cleared before the chart test, so tags not reached by this drawing keep no old position.
    rects_.assign(PointCount(), TRect());
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const TRect R = chart->ChartRect;
    const bool clip = chart->ClipPoints();
    if (clip)
        c.ClipRectangle(R);
    if (gradient_->Visible())
        gradient_->Draw(c, R);
    c.AssignPen(Pen);
    if (Pen.Visible() || Brush.Style() != Graphics::bsClear) {
        // A visible gradient is already painted, so only the frame may be drawn over it.
        if (Brush.Style() == Graphics::bsClear || gradient_->Visible())
            c.Brush().SetStyle(Graphics::bsClear);
        else
            c.AssignBrush(Brush);
        c.DrawRect(R);
    }
    c.Brush().SetStyle(Graphics::bsClear);
    c.SetBackgroundMode(cbmTransparent);
    c.AssignFont(*font_);
    const int n = PointCount(), width = R.Right - R.Left;
    // Each unit of tagSeparation_ is 5 percent of the width of a "W" in the current font: 5 units
    // and a 20 pixel "W" give 5 pixels, and larger tags stand further apart.
    const auto separation = [&] { return TeCanvas::Round(tagSeparation_ * 5 * c.TextWidth("W") * 0.01); };
    int y = R.Top, f = 0, i = 0;
    while (f < n && y <= R.Bottom) {
        int w = 0, h = 0;
        // Measures one row, from f up to but not including i. With a width of 100, a separation of
        // 5 and tags of 60, 30 and 20, the first two take 95 and the third, needing 25, opens the
        // next row.
        for (i = f; i < n;) {
            if (!PassesFilter(i)) {
                ++i;
                continue;
            }
            PrepareFont(c, i);
            const std::string &label = PointLabel(i);
            const int t = c.TextWidth(label) + (w > 0 ? separation() : 0);
            if (w + t > width) {
                if (w == 0) {
                    // wider than the rectangle: alone in its row, overflowing to the right
                    h = c.TextHeight(label);
                    // Without this step the same tag would be tried again in every new row.
                    ++i;
                }
                break;
            }
            h = std::max(h, c.TextHeight(label));
            w += t;
            ++i;
        }
        int x = R.Left;
        for (int j = f; j < i; ++j) {
            if (!PassesFilter(j))
                continue;
            PrepareFont(c, j);
            c.Font().SetColor(PointColor(j));
            const std::string &label = PointLabel(j);
            const int tw = c.TextWidth(label);
            // Tags in a row share their bottom edge: in a row 40 high, a tag 25 high starts 15
            // below y.
            const int top = c.GetTextAlign() < 8 ? y + h - c.TextHeight(label) : y + h;
            rects_[j] = TRect(x, top, x + tw, y + h);
            if (chart->View3D())
                c.TextOut3D(x, top, 0, label);
            else
                c.TextOut(x, top, label);
            x += tw + separation();
        }
        f = i;
        y += h;
    }
    // the last tag laid out: i is the one after it
    FirstValueIndex = 0;
    LastValueIndex = i - 1;
    if (clip)
        c.RemoveClip();
}

void TTagCloudSeries::AddSamplePoints(int Count, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(Count);
    // At least one name is kept, "Tag", for when no series kinds are registered.
    TTeeSeriesTypes &kinds = Chart::SeriesTypesList();
    // Each tag is the name of a series kind on one line, picked at random.
    std::vector<std::string> names(std::size_t(std::max(kinds.Count(), 1)), "Tag");
    for (int k = 0; k < kinds.Count(); ++k)
        if (const std::string *d = kinds.GetSeriesType(k)->Description) {
            std::string &text = names[std::size_t(k)];
            text = *d;
            std::replace(text.begin(), text.end(), '\n', ' ');
            std::replace(text.begin(), text.end(), '\r', ' ');
        }
    std::vector<int> name(std::size_t(std::max(Count, 0)));
    std::vector<double> value(name.size());
    for (int k = 0; k < Count; ++k) {
        name[std::size_t(k)] = kinds.Count() > 0 ? RandomBelow(kinds.Count()) : 0;
        value[std::size_t(k)] = RandomBelow(1000) * (b.DifY / 1000) + b.MinY;
    }
    if (Count < 2) {
        for (int k = 0; k < Count; ++k)
            AddTag(names[std::size_t(name[std::size_t(k)])], value[std::size_t(k)]);
        SortTags(0, TeEngine::loAscending);
        return;
    }
    // Added straight where sorting them by label would leave them, without moving a million
    // tags about: sorted by the rank of each kind's name among the names, then put in at once.
    const std::vector<int> rankOf = TeeProcs::TextRanks(std::vector<std::string_view>(names.begin(), names.end()));
    std::vector<int> ranks(name.size());
    for (std::size_t k = 0; k < name.size(); ++k)
        ranks[k] = rankOf[std::size_t(name[k])];
    // placed[i] tells which sample goes to position i: ranks 2, 0, 1 give 1, 2, 0. Values and
    // labels are both read through it, which keeps each pair together.
    const std::vector<int> placed = TeeProcs::QuickSortedPlaces(std::move(ranks), false);
    std::vector<double> sorted(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
        sorted[i] = value[std::size_t(placed[i])];
    value = {};
    // each as AddTag adds it: X and Z of 0
    ZValues()->TempValue = 0;
    AppendPoints(std::vector<double>(placed.size(), 0.0), std::move(sorted), [&](std::size_t i) -> std::string_view {
        return names[std::size_t(name[std::size_t(placed[i])])];
    });
    NotMandatoryValueList()->FillSequence();
    RepaintChart();
}

// Font and gradient are copied by content, as each series owns its own objects. OnDrawTag and the
// last layout are not taken over.
void TTagCloudSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TTagCloudSeries *>(Source)) {
        font_->Assign(t->font_.get());
        filter_ = t->filter_;
        gradient_->Assign(t->gradient_.get());
        tagSeparation_ = t->tagSeparation_;
    }
    TCustom3DPaletteSeries::CopyFrom(Source);
}

void TTagCloudSeries::SetGalleryView3D(bool)
{
    UseChartPalette();
    if (TCustomAxisPanel *chart = ParentChart())
        chart->SetView3D(false);
}

namespace TeeTagCloud {

namespace {
// References, not copies: Register passes on their addresses, which therefore point at the text
// table's own strings.
std::string &msgTagCloud = TeeProTexts::Text(226), &msgPageOther = TeeProTexts::Text(47);
} // namespace

void Register()
{
    static const bool done = [] {
        TeeTagCloudEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TTagCloudSeries>(), &msgTagCloud, &msgPageOther, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeTagCloud
