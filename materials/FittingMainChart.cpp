// The BRDF chart of the fitting window. Kept apart from the window's other controls: the
// chart's and the control library's bevel enumerations share their names.
#include "materials/FittingMain.h"

#include "app/Global.h"
#include "app/Main.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TSeriesLook {
    TColor color;
    TSeriesPointerStyle style;
};

// The six incidence angles' colours and symbols, shared by measured and fitted series.
const TSeriesLook Looks[6] = {{clBlue, psCircle},         {clRed, psTriangle},
                              {clGreen, psDownTriangle},  {TColor(0xFF0080), psDiamond},
                              {clFuchsia, psRectangle},   {TColor(0x808040), psLeftTriangle}};

} // namespace

void TFFittingMain::CreateChart(TWinControl *Parent)
{
    chBRDFs = new TChart(this);
    chBRDFs->SetName("chBRDFs");
    chBRDFs->SetParent(Parent);
    chBRDFs->SetAlign(alClient);
    chBRDFs->SetView3D(false);
    chBRDFs->SetColor(clWhite);
    chBRDFs->SubTitle()->SetTextLine("(Symbols for measured, lines for fitted BRDF)");
    chBRDFs->BottomAxis()->Title.SetCaption("Viewing Angle (\xC2\xB0)");
    chBRDFs->LeftAxis()->Title.SetCaption("BRDF (1/sr)");
    chBRDFs->LeftAxis()->SetAxisValuesFormat("0.0#####");
    for (int i = 0; i < 6; ++i) {
        auto *s = chBRDFs->AddSeriesOfClass<TLineSeries>();
        s->SetName("Measured" + std::to_string(i + 1));
        s->SetSeriesColor(Looks[i].color);
        s->LinePen()->SetVisible(false);
        s->Pointer()->SetVisible(true);
        s->Pointer()->SetStyle(Looks[i].style);
    }
    for (int i = 0; i < 6; ++i) {
        auto *s = chBRDFs->AddSeriesOfClass<TLineSeries>();
        s->SetName("Fitted" + std::to_string(i + 1));
        s->SetSeriesColor(Looks[i].color);
    }
}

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
    for (int i = 0; i < chBRDFs->SeriesCount(); ++i) {
        TChartSeries *s = chBRDFs->SeriesAt(i);
        s->ClearPoints();
        s->SetActive(false);
        s->SetShowInLegend(false);
    }
    if (!Global::BulkUpdate)
        LoadMeasuredBRDF();
    const PSO_BRDF::BRDFSet &m = FittingMain::MeasuredBRDF;
    for (int i = 0; i < m.Count && i < 6; ++i) {
        TChartSeries *s = chBRDFs->SeriesAt(i);
        const PSO_BRDF::IncidenceBRDF &a = m.Angles[std::size_t(i)];
        s->SetActive(true);
        s->SetShowInLegend(true);
        s->SetTitle(SysUtils::FloatToStr(a.IncidenceAngle) + "\xC2\xB0");
        for (int n = 0; n < a.Count; ++n)
            s->AddPointXY(double(a.ViewingAngle[std::size_t(n)]), double(a.BRDF[std::size_t(n)]));
    }
}

void TFFittingMain::ShowFittedBRDFs()
{
    if (!chBRDFs)
        return;
    if (!Global::BulkUpdate)
        LoadFittedBRDF();
    const PSO_BRDF::BRDFSet &f = FittingMain::FittedBRDF;
    const int half = chBRDFs->SeriesCount() / 2;
    for (int i = 0; i < f.Count && i < 6; ++i) {
        TChartSeries *s = chBRDFs->SeriesAt(half + i);
        const PSO_BRDF::IncidenceBRDF &a = f.Angles[std::size_t(i)];
        s->ClearPoints();
        s->SetActive(true);
        s->SetShowInLegend(true);
        s->SetTitle(chBRDFs->SeriesAt(i)->Title());
        for (int n = 0; n < a.Count; ++n)
            s->AddPointXY(double(a.ViewingAngle[std::size_t(n)]), double(a.BRDF[std::size_t(n)]));
    }
}
