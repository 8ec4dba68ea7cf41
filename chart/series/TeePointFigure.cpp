/*
 * Turns highs and lows into point and figure columns and draws their symbols.
 * TeePointFigure::Build walks the points once, extending the current column or starting the next,
 * and returns the symbols together with the column of each point. The series keeps no result:
 * drawing and the largest X each call Build again, so changed values or settings count from the
 * next call on, at the cost of a full walk. Horizontal positions are column numbers, not point
 * numbers.
 */
#include "chart/series/TeePointFigure.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeePriceSeriesEdit.h"

#include <cmath>

namespace {
// A hostile box size against a huge range must not place symbols without end.
constexpr std::size_t MaxSymbols = 100000;
} // namespace

TeePointFigure::TColumns TeePointFigure::Build(const TChartValueList &High, const TChartValueList &Low,
                                               double BoxSize, double Reversal)
{
    TColumns r;
    const int n = std::min(High.Count(), Low.Count());
    // Written as a negation so that a NaN box is refused along with zero and negative ones.
    if (n == 0 || !(BoxSize > 0) || !std::isfinite(BoxSize))
        return r;
    // The reversal is given in boxes: 3 with a box of 2 needs a move of 6.
    const double reversal = Reversal * BoxSize;
    auto symbols = [&](int column, double from, double to, bool up) {
        // at least one symbol, then one a box apart while not above the end; a level the box
        // no longer moves (a box far below the values' precision) ends the column
        double level = from;
        for (;;) {
            r.Symbols.push_back({column, level, up});
            const double next = level + BoxSize;
            if (!(next > level && next <= to) || r.Symbols.size() >= MaxSymbols)
                break;
            level = next;
        }
    };
    // A point whose high or low is no number or infinite has no box to be in: it stays in
    // the column the points before it made.
    const auto finite = [&](int i) { return std::isfinite(High.Value(i)) && std::isfinite(Low.Value(i)); };
    int first = 0;
    while (first < n && !finite(first))
        ++first;
    // The points before the first finite one join it in column 0, so the list has an entry for
    // every point; with no finite point at all it holds zeros and Count stays 0.
    r.ColumnOfPoint.assign(std::size_t(std::min(first + 1, n)), 0);
    if (first == n)
        return r;
    int column = 0;
    bool rising = false;
    double bottom = Low.Value(first), top = High.Value(first);
    symbols(0, bottom, top, false);
    for (int i = first + 1; i < n; ++i) {
        const double h = High.Value(i), l = Low.Value(i);
        // A further move in the column's direction is tried before a reversal, so a point that
        // does both extends the column. With box 1 and reversal 3, the points 14/10, 15/9 and
        // 18/14 (high/low) fill column 0 from 10 to 14, add 9 below it, then open rising column 1
        // from 10 to 18, because 18 reaches 9 + 3.
        if (finite(i) && !rising) {
            if (l <= bottom - BoxSize) {
                symbols(column, l, bottom - BoxSize, false);
                bottom = l;
            } else if (h >= bottom + reversal) {
                // A new column starts one box away from the extreme it turned at: here above the
                // bottom, in the falling case below the top.
                symbols(++column, bottom + BoxSize, h, true);
                rising = true;
                top = h;
            }
        } else if (finite(i)) {
            if (h >= top + BoxSize) {
                symbols(column, top + BoxSize, h, true);
                top = h;
            } else if (l <= top - reversal) {
                symbols(++column, l, top - BoxSize, false);
                rising = false;
                bottom = l;
            }
        }
        r.ColumnOfPoint.push_back(column);
    }
    r.Count = column + 1;
    return r;
}

TPointFigureSeries::TPointFigureSeries(TComponent *AOwner) : TOHLCSeries(AOwner)
{
    XValues()->InitDateTime(false);
    up_ = std::make_unique<TSeriesPointer>(this);
    down_ = std::make_unique<TSeriesPointer>(this);
    up_->SetStyle(Series::psDiagCross);
    up_->ChangeFillColor(0x008000);
    down_->SetStyle(Series::psCircle);
    down_->ChangeFillColor(0x0000FF);
    RecordDefaults();
}

TPointFigureSeries::~TPointFigureSeries() = default;

void TPointFigureSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TOHLCSeries::SetParentChart(Value);
    if (Value) {
        up_->SetSeries(this);
        down_->SetSeries(this);
    }
}

void TPointFigureSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TPointFigureSeries *>(Source)) {
        boxSize_ = s->boxSize_;
        reversal_ = s->reversal_;
        up_->Assign(s->up_.get());
        down_->Assign(s->down_.get());
    }
    TOHLCSeries::CopyFrom(Source);
}

std::string TPointFigureSeries::LegendItemText(int Index, TLegendTextStyle)
{
    return Index == 0 ? TeeProTexts::Text(120) : TeeProTexts::Text(121);
}

void TPointFigureSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    for (const auto &s : Build().Symbols) {
        TSeriesPointer *p = s.Up ? up_.get() : down_.get();
        if (!p->Visible())
            continue;
        p->PrepareCanvas(c, p->FillColor());
        p->DrawShape(c, chart->View3D(), XValueToPixel(s.Column), YValueToPixel(s.Level), p->HorizSize(),
                     p->VertSize(), p->FillColor(), p->Style());
    }
}

void TPointFigureSeries::SetupGalleryPreview(bool Enabled)
{
    TOHLCSeries::SetupGalleryPreview(Enabled);
    ClearPoints();
    const double path[][2] = {{14, 10}, {15, 9}, {18, 14}, {20, 16}, {17, 13}, {15, 11}, {19, 15}, {22, 18}};
    for (int i = 0; i < 8; ++i)
        AddOHLC(i, path[i][1], path[i][0], path[i][1], path[i][0]);
    if (!Enabled)
        for (TSeriesPointer *p : {up_.get(), down_.get()}) {
            p->ChangeFillColor(clSilver);
            p->Pen()->SetColor(clGray);
        }
}

namespace TeePointFigure {
namespace {
std::string &msgPointFigure = TeeProTexts::Text(119), &msgFinancial = TeeProTexts::Text(60);
}
void Register()
{
    // The static initialiser runs its body on the first call only, so repeated calls do not
    // register the class twice.
    static const bool done = [] {
        TeePriceSeriesEdit::Register();
        OHLChart::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TPointFigureSeries>(), &msgPointFigure, &msgFinancial, 1);
        return true;
    }();
    (void)done;
}
} // namespace TeePointFigure
