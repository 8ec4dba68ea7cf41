// The charts of the fitting run window. Kept apart from the window's other controls: the
// chart's and the control library's bevel enumerations share their names.
#include "materials/FittingMonitor.h"

#include "appkit/PlotWindows.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One row per incidence angle. Measured symbols and residuals take both colour and style; a fitted
// line takes the colour alone, which ties it to its symbols.
struct TSeriesLook {
    TColor color;
    TSeriesPointerStyle style;
};

// Indexed by the position of the angle in its BRDF set. The literal 6 in the loops below must
// match this size: more angles need more rows here and more series in CreateCharts.
const TSeriesLook Looks[6] = {{clBlue, Series::psCircle},        {clRed, Series::psTriangle},
                              {clGreen, Series::psDownTriangle}, {TColor(0xFF0080), Series::psDiamond},
                              {clFuchsia, Series::psRectangle},  {TColor(0x808040), Series::psLeftTriangle}};

// Sets up what both charts share, the viewing angle along the bottom axis included; alignment,
// legend, left axis and series are left to CreateCharts.
TChart *MakeChart(TComponent *owner, TWinControl *parent, const char *name, const std::string &title)
{
    auto *ch = new TChart(owner);
    ch->SetName(name);
    ch->SetParent(parent);
    ch->SetView3D(false);
    ch->SetColor(clWhite);
    ch->Title()->SetTextLine(title);
    ch->BottomAxis()->Title.SetCaption("Viewing Angle (\xC2\xB0)");
    ch->BottomAxis()->SetAxisValuesFormat("##0.###");
    return ch;
}

// The legend text of a series: an angle of 30 gives "30°", the two escaped bytes being the degree
// sign in UTF-8.
std::string AngleTitle(long double angle) { return SysUtils::FloatToStr(angle) + "\xC2\xB0"; }

// Empties and hides the series of the chart, or those whose names start with Prefix.
void HideAll(TChart &ch, const std::string &Prefix = {})
{
    for (int i = 0; i < ch.SeriesCount(); ++i) {
        TChartSeries *s = ch.SeriesAt(i);
        // Only a match at position 0 counts, so "Fitted" passes over "Measured1"; the empty
        // default matches every name and clears the whole chart.
        if (s->Name().rfind(Prefix, 0) != 0)
            continue;
        s->ClearPoints();
        s->SetActive(false);
        s->SetShowInLegend(false);
    }
}

} // namespace

// Must run before the other methods here, which use both chart pointers unchecked. The names given
// to the series are what the Show methods find them by.
void TFFittingMonitor::CreateCharts(TWinControl *Upper, TWinControl *Lower)
{
    chFit = MakeChart(this, Upper, "chFit", "Symbols for measured, lines for fitted BRDF");
    chFit->SetAlign(Controls::alClient);
    // The legend lists series, never the points of a lone one: an angle's measured symbols,
    // and its fitted line once there is a fit.
    chFit->Legend()->SetLegendStyle(Chart::lsSeries);
    chFit->Legend()->Title()->Text()->Add("Incidence Angle");
    chFit->LeftAxis()->Title.SetCaption("BRDF (1/sr)");
    chFit->LeftAxis()->SetAxisValuesFormat("0.0#####");
    for (int i = 0; i < 6; ++i) {
        auto *s = chFit->AddSeriesOfClass<TLineSeries>();
        // Names count from 1 and indexes from 0: Looks[0] belongs to "Measured1".
        s->SetName("Measured" + std::to_string(i + 1));
        s->SetSeriesColor(Looks[i].color);
        // Without its pen the line series shows as bare symbols, leaving lines to the fitted
        // values.
        s->LinePen()->SetVisible(false);
        s->Pointer()->SetVisible(true);
        s->Pointer()->SetStyle(Looks[i].style);
    }
    for (int i = 0; i < 6; ++i) {
        auto *s = chFit->AddSeriesOfClass<TLineSeries>();
        s->SetName("Fitted" + std::to_string(i + 1));
        s->SetSeriesColor(Looks[i].color);
    }
    chResiduals = MakeChart(this, Lower, "chResiduals", "Fitted BRDF - Measured BRDF");
    chResiduals->SetAlign(Controls::alClient);
    chResiduals->Legend()->SetLegendStyle(Chart::lsSeries);
    for (int i = 0; i < 6; ++i) {
        auto *s = chResiduals->AddSeriesOfClass<TLineSeries>();
        s->SetName("Residuals" + std::to_string(i + 1));
        s->SetSeriesColor(Looks[i].color);
        s->Pointer()->SetVisible(true);
        s->Pointer()->SetStyle(Looks[i].style);
    }
}

// Clears the fitted lines too, so ShowFitted has to come after it. With 4 measured angles, series
// 5 and 6 stay empty and hidden.
void TFFittingMonitor::ShowMeasured()
{
    HideAll(*chFit);
    const PSO_BRDF::BRDFSet &m = FittingMain::MeasuredBRDF;
    for (int i = 0; i < m.Count && i < 6; ++i) {
        // Found by name: the chart editor or a program may have freed one or changed its kind.
        TChartSeries *s = PlotWindows::SeriesNamed(*chFit, "Measured" + std::to_string(i + 1));
        if (!s)
            continue;
        const PSO_BRDF::IncidenceBRDF &a = m.Angles[std::size_t(i)];
        s->SetActive(true);
        s->SetShowInLegend(true);
        s->SetTitle(AngleTitle(a.IncidenceAngle));
        for (int n = 0; n < a.Count; ++n)
            s->AddPointXY(double(a.ViewingAngle[std::size_t(n)]), double(a.BRDF[std::size_t(n)]));
    }
}

void TFFittingMonitor::ShowFitted(bool ClearOnly)
{
    // The prefix keeps the measured symbols in place while a new fit replaces the old lines.
    HideAll(*chFit, "Fitted");
    if (ClearOnly)
        return;
    const PSO_BRDF::BRDFSet &f = FittingMain::FittedBRDF;
    for (int i = 0; i < f.Count && i < 6; ++i) {
        TChartSeries *s = PlotWindows::SeriesNamed(*chFit, "Fitted" + std::to_string(i + 1));
        if (!s)
            continue;
        const PSO_BRDF::IncidenceBRDF &a = f.Angles[std::size_t(i)];
        s->SetActive(true);
        s->SetShowInLegend(true);
        s->SetTitle(AngleTitle(a.IncidenceAngle));
        for (int n = 0; n < a.Count; ++n)
            s->AddPointXY(double(a.ViewingAngle[std::size_t(n)]), double(a.BRDF[std::size_t(n)]));
    }
}

// Pairs the two sets by position, not by angle value, so both must list the same incidence and
// viewing angles in the same order. A fitted 0.12 over a measured 0.10 plots as +0.02.
void TFFittingMonitor::ShowResiduals(bool ClearOnly)
{
    HideAll(*chResiduals);
    if (ClearOnly)
        return;
    const PSO_BRDF::BRDFSet &f = FittingMain::FittedBRDF;
    const PSO_BRDF::BRDFSet &m = FittingMain::MeasuredBRDF;
    for (int i = 0; i < f.Count && i < m.Count && i < 6; ++i) {
        TChartSeries *s = PlotWindows::SeriesNamed(*chResiduals, "Residuals" + std::to_string(i + 1));
        if (!s)
            continue;
        const PSO_BRDF::IncidenceBRDF &a = f.Angles[std::size_t(i)];
        const PSO_BRDF::IncidenceBRDF &b = m.Angles[std::size_t(i)];
        s->SetActive(true);
        s->SetShowInLegend(true);
        s->SetTitle(AngleTitle(a.IncidenceAngle));
        // Stops at the shorter of the two angles, so no point lacks its partner.
        for (int n = 0; n < a.Count && n < b.Count; ++n)
            s->AddPointXY(double(a.ViewingAngle[std::size_t(n)]),
                          double(a.BRDF[std::size_t(n)] - b.BRDF[std::size_t(n)]));
    }
}

// Changes chFit alone: residuals can be zero or negative, which a logarithmic axis cannot show.
void TFFittingMonitor::SetLogScale(bool Logarithmic)
{
    TChartAxis *axis = chFit->LeftAxis();
    axis->SetLogarithmic(Logarithmic);
    axis->SetAutomatic(true);
    // The linear format repeats the one set in CreateCharts; change both together.
    axis->SetAxisValuesFormat(Logarithmic ? "00e-0" : "0.0#####");
}

// Replaces the title given in CreateCharts; the residuals chart keeps its own.
void TFFittingMonitor::SetFitTitle(const std::string &Title) { chFit->Title()->SetTextLine(Title); }
