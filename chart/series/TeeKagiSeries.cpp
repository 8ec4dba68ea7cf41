/*
 * Turns a run of values into a Kagi chart: vertical lines that grow while the values keep their
 * direction and step one column to the right when they turn back far enough. Build does the
 * calculation without touching the chart and returns segments and signals; DrawVisiblePoints calls
 * it on every draw and maps the result to pixels. Nothing is cached, so changed values or settings
 * need no invalidation.
 */
#include "chart/series/TeeKagiSeries.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeePriceSeriesEdit.h"

#include <algorithm>
#include <cmath>

TeeKagiSeries::TKagi TeeKagiSeries::Build(const TChartValueList &Values, double Amount, bool Absolute)
{
    TKagi k;
    const int n = Values.Count();
    if (n <= 1)
        return k;
    const double y0 = Values.Value(0);
    int i = 1;
    // Equal values at the start give no direction, so they are skipped. If no value differs, the
    // result has no segments.
    while (i < n && Values.Value(i) == y0)
        ++i;
    if (i >= n)
        return k;
    bool thick = y0 < Values.Value(i);
    k.Segments.push_back({0, y0, Values.Value(i), false, thick});
    // last and previous must differ from here on: their difference holds the current direction,
    // and a zero would stop both branches below for good.
    double last = Values.Value(i), previous = y0, shoulder = y0;
    k.Lines = 1;
    for (int j = i + 1; j < n; ++j) {
        const double y = Values.Value(j);
        // Without Absolute the amount is a fraction of the last level: 0.1 at a level of 50 asks
        // for a move of more than 5.
        const double reversal = Absolute ? Amount : last * Amount;
        // Negative when y moves against the current direction, positive when it goes on. With
        // previous 10 and last 14, a y of 12 gives -2 * 4 = -8 and a y of 16 gives 2 * 4 = 8.
        const double turn = (y - last) * (last - previous);
        // A move back that is too small enters neither branch and leaves last alone, so later
        // values are still measured from the line's end. Values 10, 14, 13, 12 with an absolute
        // amount of 1 ignore 13 and turn at 12.
        if (std::abs(y - last) > reversal && turn < 0) {
            const int line = k.Lines;
            // k.Lines is still the index of the line about to start, so this flat piece joins the
            // old column to the new one at the old level.
            k.Segments.push_back({line, last, last, true, thick});
            double from = last;
            if (y > last && y > shoulder) {
                // The vertical is split at the shoulder because one segment has one thickness. A
                // signal is added only when the thickness really changes, so a line that is
                // already thick gives no second buy.
                k.Segments.push_back({line, from, shoulder, false, thick});
                if (!thick)
                    k.Signals.push_back({line, shoulder, true});
                thick = true;
                from = shoulder;
            } else if (y < last && y < shoulder) {
                k.Segments.push_back({line, from, shoulder, false, thick});
                if (thick)
                    k.Signals.push_back({line, shoulder, false});
                thick = false;
                from = shoulder;
            }
            k.Segments.push_back({line, from, y, false, thick});
            previous = last;
            last = y;
            shoulder = y;
            ++k.Lines;
        } else if (turn > 0) {
            // The current line has index k.Lines - 1, since the count was raised when it began.
            // The new piece keeps its thickness.
            k.Segments.push_back({k.Lines - 1, last, y, false, thick});
            previous = last;
            last = y;
        }
    }
    return k;
}

TKagiSeries::TKagiSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    // Both pens report their changes to the series through this callback, which captures this, so
    // they must not outlive it.
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    up_ = std::make_unique<TChartPen>(changed);
    down_ = std::make_unique<TChartPen>(changed);
    up_->SetColor(0x008000);
    up_->SetWidth(3);
    down_->SetColor(0x0000FF);
    buy_ = std::make_unique<TSeriesPointer>(this);
    sell_ = std::make_unique<TSeriesPointer>(this);
    buy_->SetStyle(Series::psTriangle);
    buy_->ChangeFillColor(0x008000);
    sell_->SetStyle(Series::psDownTriangle);
    sell_->ChangeFillColor(0x0000FF);
    SingleResultAsPoint = false;
    RecordDefaults();
}

TKagiSeries::~TKagiSeries() = default;

void TKagiSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TChartSeries::SetParentChart(Value);
    if (Value) {
        buy_->SetSeries(this);
        sell_->SetSeries(this);
    }
}

void TKagiSeries::CopyFrom(TCustomChartElement *Source)
{
    // Only another Kagi series has these settings; any other source gives just what the base
    // copies.
    if (auto *s = dynamic_cast<TKagiSeries *>(Source)) {
        absolute_ = s->absolute_;
        buy_->Assign(s->buy_.get());
        sell_->Assign(s->sell_.get());
        up_->Assign(s->up_.get());
        down_->Assign(s->down_.get());
        amount_ = s->amount_;
    }
    TChartSeries::CopyFrom(Source);
}

std::string TKagiSeries::LegendItemText(int Index, TLegendTextStyle)
{
    return Index == 0 ? TeeProTexts::Text(120) : TeeProTexts::Text(121);
}

void TKagiSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const TeeKagiSeries::TKagi k = Build();
    c.SetBackgroundMode(cbmTransparent);
    for (const auto &s : k.Segments) {
        c.AssignPen(s.Thick ? *up_ : *down_);
        // The line's index serves as its X value, so the columns stand one axis unit apart
        // whatever X values the points have.
        const int x1 = XValueToPixel(s.Line);
        if (s.Horizontal)
            c.LineAtZ(XValueToPixel(s.Line - 1), YValueToPixel(s.From), x1, YValueToPixel(s.To), MiddleZ);
        else
            c.LineAtZ(x1, YValueToPixel(s.From), x1, YValueToPixel(s.To), MiddleZ);
    }
    // Drawn in a second pass so that no later line covers a symbol.
    for (const auto &s : k.Signals) {
        TSeriesPointer *p = s.Buy ? buy_.get() : sell_.get();
        if (!p->Visible())
            continue;
        p->PrepareCanvas(c, p->FillColor());
        p->DrawShape(c, chart->View3D(), XValueToPixel(s.Line), YValueToPixel(s.Level), p->HorizSize(),
                     p->VertSize(), p->FillColor(), p->Style());
    }
}

void TKagiSeries::AddSamplePoints(int Count, bool)
{
    double v = 100;
    for (int t = 0; t < Count; ++t) {
        v += RandomBelow(21) - 10;
        AddValue(v);
    }
}

void TKagiSeries::SetupGalleryPreview(bool Enabled)
{
    TChartSeries::SetupGalleryPreview(Enabled);
    // The preview replaces the points with a fixed run, so it looks the same each time, unlike the
    // random walk of AddSamplePoints.
    ClearPoints();
    for (int v : {10, 14, 12, 17, 15, 11, 13, 9, 12, 16, 14, 19, 17, 20, 15, 18})
        AddValue(v);
    // A disabled preview shows its symbols in grey. Nothing here restores the colours.
    if (!Enabled)
        for (TSeriesPointer *p : {buy_.get(), sell_.get()}) {
            p->ChangeFillColor(clSilver);
            p->Pen()->SetColor(clGray);
        }
}

namespace TeeKagiSeries {
namespace {
// The registration below takes the addresses of these strings, so they are references to the
// lasting table entries and not local copies.
std::string &msgKagi = TeeProTexts::Text(228), &msgFinancial = TeeProTexts::Text(60);
}
void Register()
{
    static const bool done = [] {
        TeePriceSeriesEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TKagiSeries>(), &msgKagi, &msgFinancial, 1);
        return true;
    }();
    (void)done;
}
} // namespace TeeKagiSeries
