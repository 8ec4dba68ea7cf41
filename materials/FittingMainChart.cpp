// The BRDF chart of the fitting window. Kept apart from the window's other controls: the
// chart's and the control library's bevel enumerations share their names.
#include "materials/FittingMain.h"

#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/PlotWindows.h"
#include "appkit/ScopeGuards.h"
#include "appkit/SeparateGraph.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

namespace {

// The look of one incidence angle. The index into Looks is the angle's position in the BRDF set,
// so an angle keeps its colour in the measured symbols, the fitted line and the residuals.
struct TSeriesLook {
    TColor color;
    TSeriesPointerStyle style;
};

// The six incidence angles' colours and symbols, shared by measured and fitted series.
const TSeriesLook Looks[6] = {{clBlue, Series::psCircle},         {clRed, Series::psTriangle},
                              {clGreen, Series::psDownTriangle},  {TColor(0xFF0080), Series::psDiamond},
                              {clFuchsia, Series::psRectangle},   {TColor(0x808040), Series::psLeftTriangle}};

} // namespace

// Builds the BRDF chart with twelve empty series and loads no data. The names Measured1 to
// Measured6 and Fitted1 to Fitted6 are the keys by which ShowMeasuredBRDFs and ShowFittedBRDFs
// find them again, so renaming one here leaves its angle undrawn.
void TFFittingMain::CreateChart(TWinControl *Parent)
{
    chBRDFs = new TChart(this);
    chBRDFs->SetName("chBRDFs");
    chBRDFs->SetParent(Parent);
    chBRDFs->SetAlign(Controls::alClient);
    chBRDFs->SetView3D(false);
    chBRDFs->SetColor(clWhite);
    chBRDFs->SubTitle()->SetTextLine("(Symbols for measured, lines for fitted BRDF)");
    chBRDFs->Legend()->Title()->Text()->Add("Incidence Angle");
    // Two entries per angle, its measured symbols and its fitted line; never the points of
    // a lone series.
    chBRDFs->Legend()->SetLegendStyle(Chart::lsSeries);
    chBRDFs->BottomAxis()->Title.SetCaption("Viewing Angle (\xC2\xB0)");
    chBRDFs->LeftAxis()->Title.SetCaption("BRDF (1/sr)");
    chBRDFs->LeftAxis()->SetAxisValuesFormat("0.0#####");
    for (int i = 0; i < 6; ++i) {
        auto *s = chBRDFs->AddSeriesOfClass<TLineSeries>();
        s->SetName("Measured" + std::to_string(i + 1));
        s->SetSeriesColor(Looks[i].color);
        // Hiding the pen and showing the pointer leaves bare symbols, as the subtitle promises;
        // the fitted series below change nothing but their colour.
        s->LinePen()->SetVisible(false);
        s->Pointer()->SetVisible(true);
        s->Pointer()->SetStyle(Looks[i].style);
    }
    for (int i = 0; i < 6; ++i) {
        auto *s = chBRDFs->AddSeriesOfClass<TLineSeries>();
        s->SetName("Fitted" + std::to_string(i + 1));
        s->SetSeriesColor(Looks[i].color);
    }
    // The legend's scroll bar comes inactive, as the window's stored form keeps it.
    TeeLegendScrollBar::Register();
    auto *legendBar = new TLegendScrollBar(this);
    Classes::ReadComponentText("object ChartTool1: TLegendScrollBar\n"
                               "  Active = False\n"
                               "  DrawStyle = dsAlways\n"
                               "  Size = 10\n"
                               "  Thumb.Style = stsThumb4\n"
                               "  ThumbSize = 9\n"
                               "end\n",
                               legendBar);
    // Attached after its properties are read, so it joins the chart already set inactive.
    legendBar->SetParentChart(chBRDFs);
}

// Has to run before ShowFittedBRDFs: it resets every series of the chart, the fitted ones
// included, and sets the titles that the fitted series copy. Called alone, it leaves the chart
// without fitted lines.
void TFFittingMain::ShowMeasuredBRDFs()
{
    if (!chBRDFs)
        return;
    if (cds3C->IsEmpty())
        chBRDFs->Title()->SetTextLine("");
    else
        chBRDFs->Title()->SetTextLine(cds3C->FieldByName("MaterialName")->AsString() + "; "
                                      + Global::FormatDateTimeGlobal(cds3C->FieldByName("DateTime")->AsDateTime()));
    chBRDFs->UndoZoom();
    // Without a record the axis is linear; the emptiness test comes first so that LogScale is read
    // only from an existing record.
    SetLogScale(!cds3C->IsEmpty() && cds3C->FieldByName("LogScale")->AsBoolean());
    // Resets all series, not just those about to be filled. After a record with six angles, one
    // with three would otherwise still show the old Measured4 to Measured6 and their legend
    // entries.
    for (int i = 0; i < chBRDFs->SeriesCount(); ++i) {
        TChartSeries *s = chBRDFs->SeriesAt(i);
        s->ClearPoints();
        s->SetActive(false);
        s->SetShowInLegend(false);
    }
    // During a bulk update the shared array is drawn as it stands, without being refilled from the
    // tables.
    if (!Global::BulkUpdate)
        LoadMeasuredBRDF();
    const PSO_BRDF::BRDFSet &m = FittingMain::MeasuredBRDF;
    for (int i = 0; i < m.Count && i < 6; ++i) {
        // Found by name: the chart editor or a program may have freed one or changed its kind.
        TChartSeries *s = PlotWindows::SeriesNamed(*chBRDFs, "Measured" + std::to_string(i + 1));
        if (!s)
            continue;
        const PSO_BRDF::IncidenceBRDF &a = m.Angles[std::size_t(i)];
        s->SetActive(true);
        s->SetShowInLegend(true);
        s->SetTitle(SysUtils::FloatToStr(a.IncidenceAngle) + "\xC2\xB0");
        for (int n = 0; n < a.Count; ++n)
            s->AddPointXY(double(a.ViewingAngle[std::size_t(n)]), double(a.BRDF[std::size_t(n)]));
    }
}

// Adds the fitted lines to a chart that ShowMeasuredBRDFs has prepared. It touches only the first
// f.Count fitted series, so lines left from a fit with more angles vanish only through that
// earlier reset.
void TFFittingMain::ShowFittedBRDFs()
{
    if (!chBRDFs)
        return;
    if (!Global::BulkUpdate)
        LoadFittedBRDF();
    const PSO_BRDF::BRDFSet &f = FittingMain::FittedBRDF;
    for (int i = 0; i < f.Count && i < 6; ++i) {
        TChartSeries *s = PlotWindows::SeriesNamed(*chBRDFs, "Fitted" + std::to_string(i + 1));
        if (!s)
            continue;
        const PSO_BRDF::IncidenceBRDF &a = f.Angles[std::size_t(i)];
        // Cleared here as well, so that a repeated call replaces the curve instead of appending
        // its points a second time.
        s->ClearPoints();
        s->SetActive(true);
        s->SetShowInLegend(true);
        // The title of the angle's measured symbols, or the angle itself without them.
        const TChartSeries *measured = PlotWindows::SeriesNamed(*chBRDFs, "Measured" + std::to_string(i + 1));
        s->SetTitle(measured ? measured->Title() : SysUtils::FloatToStr(a.IncidenceAngle) + "\xC2\xB0");
        for (int n = 0; n < a.Count; ++n)
            s->AddPointXY(double(a.ViewingAngle[std::size_t(n)]), double(a.BRDF[std::size_t(n)]));
    }
}

// Creates the residuals chart and the two spectral charts, each on its own parent, with empty
// series. ShowResiduals and ShowSpectralDHR look the series up by the names given here.
void TFFittingMain::CreateSideCharts(TWinControl *ResidualsParent, TWinControl *SpectralParent,
                                     TWinControl *PartialParent)
{
    chResiduals = new TChart(this);
    chResiduals->SetName("chResiduals");
    chResiduals->SetParent(ResidualsParent);
    chResiduals->SetAlign(Controls::alClient);
    chResiduals->SetView3D(false);
    chResiduals->SetColor(clWhite);
    chResiduals->Legend()->SetLegendStyle(Chart::lsSeries);
    chResiduals->BottomAxis()->Title.SetCaption("Viewing Angle (\xC2\xB0)");
    chResiduals->LeftAxis()->Title.SetCaption("Fitted BRDF - Measured BRDF  (1/sr)");
    for (int i = 0; i < 10; ++i) {
        auto *s = chResiduals->AddSeriesOfClass<TLineSeries>();
        s->SetName("Residuals" + std::to_string(i + 1));
        // There are ten series but only six looks, so the index wraps: i = 6 takes Looks[0], and
        // Residuals7 looks like Residuals1. Indexing without the remainder would read past the
        // table.
        s->SetSeriesColor(Looks[i % 6].color);
        s->Pointer()->SetVisible(true);
        s->Pointer()->SetStyle(Looks[i % 6].style);
    }

    chSDHR = new TChart(this);
    chSDHR->SetName("chSDHR");
    chSDHR->SetParent(SpectralParent);
    chSDHR->SetAlign(Controls::alClient);
    chSDHR->SetView3D(false);
    chSDHR->SetColor(clWhite);
    chSDHR->BottomAxis()->Title.SetCaption("Wavelength (\xC2\xB5m)");
    chSDHR->BottomAxis()->SetAxisValuesFormat("#0.#######");
    chSDHR->LeftAxis()->Title.SetCaption("Directional-Hemispherical Reflectance (DHR)");
    chSDHR->LeftAxis()->SetAxisValuesFormat("0.#######");
    struct TSpectralSeries {
        const char *name, *title;
        TColor color;
    };
    // Shared by both spectral charts: the name is the lookup key for ShowSpectralDHR, the title is
    // the text for the user.
    auto addSeries = [](TChart *chart, const TSpectralSeries &d) {
        auto *s = chart->AddSeriesOfClass<TLineSeries>();
        s->SetName(d.name);
        s->SetTitle(d.title);
        s->SetSeriesColor(d.color);
    };
    // The first entry spells out its type so that the element type of the list can be deduced.
    // Green, red and blue mean the same component here and in chR below; black is the total.
    for (const TSpectralSeries &d : {TSpectralSeries{"seSDHR", "DHR(IA)", clBlack}, {"seSDHR_D", "DHR_d", clGreen},
                                     {"seSDHR_S", "DHR_qs(IA)", clRed}, {"seSDHR_G", "DHR_g(IA)", clBlue}})
        addSeries(chSDHR, d);

    chR = new TChart(this);
    chR->SetName("chR");
    chR->SetParent(PartialParent);
    chR->SetAlign(Controls::alClient);
    chR->SetView3D(false);
    chR->SetColor(clWhite);
    chR->BottomAxis()->Title.SetCaption("Wavelength (\xC2\xB5m)");
    chR->BottomAxis()->SetAxisValuesFormat("#0.#######");
    chR->LeftAxis()->Title.SetCaption("Spectral Partial Reflectances");
    chR->LeftAxis()->SetAxisValuesFormat("0.#######");
    for (const TSpectralSeries &d :
         {TSpectralSeries{"seRD", "R_d", clGreen}, {"seRS", "R_qs", clRed}, {"seRG", "R_g", clBlue}})
        addSeries(chR, d);
}

// Draws fitted minus measured BRDF for the current record. With a stored fit it refills both
// shared sets from the tables, whatever BulkUpdate says, so their earlier contents are lost.
void TFFittingMain::ShowResiduals()
{
    if (!chResiduals)
        return;
    const bool record = !cds3C->IsEmpty();
    chResiduals->Title()->SetTextLine(
        record ? cds3C->FieldByName("MaterialName")->AsString() + "; "
                     + SysUtils::FormatDateTime("hh:nn:ss dd/mm/yyyy", cds3C->FieldByName("DateTime")->AsDateTime())
               : std::string());
    chResiduals->UndoZoom();
    for (int i = 0; i < chResiduals->SeriesCount(); ++i) {
        TChartSeries *s = chResiduals->SeriesAt(i);
        s->ClearPoints();
        s->SetActive(false);
        s->SetShowInLegend(false);
    }
    // A null ObjF counts as no stored fit: the chart keeps its title but stays empty, since the
    // series were cleared above.
    if (!record || cds3C->FieldByName("ObjF")->IsNull())
        return;
    LoadMeasuredBRDF();
    LoadFittedBRDF();
    const PSO_BRDF::BRDFSet &m = FittingMain::MeasuredBRDF, &f = FittingMain::FittedBRDF;
    // Angles are paired by position, not by value, so both sets must list them in the same order;
    // the smaller count ends the loop.
    for (int i = 0; i < f.Count && i < m.Count; ++i) {
        TChartSeries *s = PlotWindows::SeriesNamed(*chResiduals, "Residuals" + std::to_string(i + 1));
        if (!s)
            continue;
        const PSO_BRDF::IncidenceBRDF &a = f.Angles[std::size_t(i)], &b = m.Angles[std::size_t(i)];
        s->SetActive(true);
        s->SetShowInLegend(true);
        s->SetTitle(SysUtils::FloatToStr(a.IncidenceAngle) + "\xC2\xB0");
        // Points are paired by position too, at the fitted set's viewing angle: 91 fitted against
        // 90 measured points draw 90. A fitted 0.12 over a measured 0.10 gives +0.02, so points
        // above zero mean the model is too high.
        for (int n = 0; n < a.Count && n < b.Count; ++n)
            s->AddPointXY(double(a.ViewingAngle[std::size_t(n)]),
                          double(a.BRDF[std::size_t(n)] - b.BRDF[std::size_t(n)]));
    }
}

// Fills both spectral charts in one pass over the spectral table, reading it directly rather than
// through shared arrays.
void TFFittingMain::ShowSpectralDHR()
{
    if (!chSDHR || !chR)
        return;
    // Comes before the test for an empty database, so that the curves of a deleted last record do
    // not stay on screen.
    for (TChart *chart : {chSDHR, chR})
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->SeriesAt(i)->ClearPoints();
    if (cds3C->IsEmpty()) {
        for (TChart *chart : {chSDHR, chR}) {
            chart->Title()->SetTextLine("");
            chart->SubTitle()->SetTextLine("");
        }
        return;
    }
    const std::string title =
        cds3C->FieldByName("MaterialName")->AsString() + "; "
        + SysUtils::FormatDateTime("hh:nn:ss dd/mm/yyyy", cds3C->FieldByName("DateTime")->AsDateTime());
    const std::string subtitle = "Incidence Angle = " + cds3C->FieldByName("IA0")->AsString() + "\xC2\xB0";
    for (TChart *chart : {chSDHR, chR}) {
        chart->Title()->SetTextLine(title);
        chart->SubTitle()->SetTextLine(subtitle);
        chart->UndoZoom();
    }
    // The walk below moves the table's current row, so its number is kept to put the user back on
    // it.
    const int keep = cdsSDHR->RecNo();
    // Lives until the function returns, so it covers the restoring of the row as well as the walk.
    TControlsDisabled quiet(*cdsSDHR);
    // The series are looked up once, before the walk, rather than for each row. One that is not
    // found stays null and its column is skipped.
    const struct {
        const char *field;
        TChartSeries *series;
    } plotted[] = {{"SDHR", PlotWindows::SeriesNamed(*chSDHR, "seSDHR")},
                   {"SDHR_D", PlotWindows::SeriesNamed(*chSDHR, "seSDHR_D")},
                   {"SDHR_S", PlotWindows::SeriesNamed(*chSDHR, "seSDHR_S")},
                   {"SDHR_G", PlotWindows::SeriesNamed(*chSDHR, "seSDHR_G")},
                   {"RD", PlotWindows::SeriesNamed(*chR, "seRD")},
                   {"RS", PlotWindows::SeriesNamed(*chR, "seRS")},
                   {"RG", PlotWindows::SeriesNamed(*chR, "seRG")}};
    for (cdsSDHR->First(); !cdsSDHR->Eof(); cdsSDHR->Next()) {
        const double wl = cdsSDHR->FieldByName("WL")->AsFloat();
        // A null value gives no point rather than a zero. A row with WL 0.55, SDHR 0.4 and no
        // splitting yet adds just (0.55, 0.4) to seSDHR and nothing to the other six series.
        for (const auto &p : plotted)
            if (DB::TField *f = cdsSDHR->FieldByName(p.field); p.series && !f->IsNull())
                p.series->AddPointXY(wl, f->AsFloat());
    }
    // A number below 1 means there was no current row to return to.
    if (keep >= 1)
        cdsSDHR->SetRecNo(keep);
}

void TFFittingMain::ShowChartSeparately(TChart *Chart, bool WithLogBox)
{
    SeparateGraph::ShowChart(this, Chart, false, WithLogBox);
}

void TFFittingMain::SetLogScale(bool Logarithmic)
{
    if (!chBRDFs)
        return;
    TChartAxis *axis = chBRDFs->LeftAxis();
    axis->SetLogarithmic(Logarithmic);
    // Limits fixed for one scale may not suit the other: a minimum of 0 has no place on a
    // logarithmic axis.
    axis->SetAutomatic(true);
    // The linear pattern stops at six decimals, so 0.0001234 reads 0.000123 and 1e-7 would read
    // 0.0; the exponent form keeps the small decades of a logarithmic axis apart.
    axis->SetAxisValuesFormat(Logarithmic ? "00e-0" : "0.0#####");
}
