// The charts of the main window: the two cavity sections with the viewing condition
// drawn over them, the temperature points across the YZ section and the temperature
// distribution along the wall.
#include "appkit/Global.h"
#include "app/Main.h"
#include "appkit/PlotWindows.h"
#include "appkit/SeparateGraph.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzTabs.h"
#include "core/Global.h"
#include "platform/db/DBClient.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/rtl/Maths.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

using DB::TClientDataSet;
using DB::TDataSetState;

namespace {

constexpr long double Margin = 0.05L; // of the section ranges
// The slider's integer position divided by this is Xi, so 250000000 stands for Xi = 0.25.
constexpr int SliderMax = 1000000000;

// Indexes of the series of the charts, in the order they are made.
enum { syUpper, syLower, syLeft, syRight, syDetector };
// The XZ section has two extra bottom series after the cylinder, which moves the left border from
// index 2 to 4. The values must follow the creation order in AddSectionSeries, because the index
// becomes part of the series name used for lookup.
enum { sxUpper, sxLower, sxBottomUpper, sxBottomLower, sxLeft, sxRight, sxDetector };
// DrawTemperatureCharts clears everything from spInactive upwards, so series that must survive a
// redraw of the points have to stay in front of it.
enum { spUpper, spLower, spLeft, spRight, spInactive, spActive, spMoving };
enum { stT, stActive, stInterface, stCenter, stMovingLine };

// The index of a section series in the YZ or the XZ chart.
int SectionSeries(bool XZ, int YZIndex, int XZIndex) { return XZ ? XZIndex : YZIndex; }

// The name of the series made as number Index of the chart: the chart's name and the number.
std::string SeriesName(const TChart &Chart, int Index) { return Chart.Name() + "Series" + std::to_string(Index); }

// Found by name, not by place: the chart editor or a program may have freed a series (the
// others move up) or changed its kind (the new one takes its name).
TChartSeries *SeriesOf(TChart *Chart, int Index) { return PlotWindows::SeriesNamed(*Chart, SeriesName(*Chart, Index)); }

// Adds a point to the series made as number Index. A series that is no longer on the chart is
// skipped, so drawing code needs no checks of its own.
void ChartPoint(TChart *Chart, int Index, long double X, long double Y)
{
    if (TChartSeries *s = SeriesOf(Chart, Index))
        s->AddPointXY(double(X), double(Y));
}

void ClearSeries(TChart *Chart, int Index)
{
    if (TChartSeries *s = SeriesOf(Chart, Index))
        s->ClearPoints();
}

// Ends the current stroke: the null point is not painted and breaks the line, so one series can
// hold many separate segments. Its coordinates (0, 0) never show.
void AddGap(TChart *Chart, int Index)
{
    if (TChartSeries *s = SeriesOf(Chart, Index))
        s->AddNullXY(0, 0);
}

// Makes a line series whose name carries its creation index. The calls on a chart must therefore
// come in the order of the matching enum, starting from a chart without series, or SeriesOf will
// find the wrong one.
TLineSeries *AddLine(TChart &Chart, const char *Title, TColor Color, bool LineVisible = true)
{
    auto *s = Chart.AddSeriesOfClass<TLineSeries>();
    s->SetName(SeriesName(Chart, Chart.SeriesCount() - 1));
    s->SetTitle(Title);
    // Points stay in the order they were added. Outlines contain vertical strokes and the lower
    // bottom edge runs towards smaller z, so sorting by X would join the wrong points.
    s->XValues()->SetOrder(TeEngine::loNone);
    // Without this the null points from AddGap would not separate the strokes.
    s->SetTreatNulls(Series::tnDontPaint);
    s->SetSeriesColor(Color);
    s->LinePen()->SetVisible(LineVisible);
    return s;
}

void SetUpChart(TChart &Chart, const char *Bottom, const char *Left)
{
    Chart.SetView3D(false);
    Chart.Legend()->SetVisible(false);
    Chart.SetColor(clWhite);
    Chart.BottomAxis()->Title.SetCaption(Bottom);
    Chart.LeftAxis()->Title.SetCaption(Left);
}

// y of a point's line across the section: up to the inclined bottom when it crosses it.
long double LineTop(long double z, long double h, long double R, long double Tolerance = 0)
{
    // A flat bottom has no inclined part to cross, and the formula below would divide by zero.
    if (h == 0)
        return R;
    // The bottom is a straight line from (-h, -R) to (h, R). With R = 10, h = 5 and z = 2.5 the
    // result is 7.5 * 20 / 10 - 10 = 5. Tolerance widens the interval at both ends, so a z just
    // outside it through rounding still counts as on the bottom.
    if (z >= -h - Tolerance && z <= h + Tolerance)
        return (z + h) * 2 * R / (2 * h) - R;
    return R;
}

// Creates a chart filling Parent with a link below it, and returns the chart while Link receives
// the label. Name must start with a two-letter prefix, which is cut off to name the link: "chYZ"
// gives "urlYZ".
TChart *SectionChart(TComponent *Owner, TWinControl *Parent, const char *Name, TRzURLLabel *&Link)
{
    Link = new TRzURLLabel(Owner);
    Link->SetName(std::string("url") + (Name + 2));
    Link->SetParent(Parent);
    Link->SetCaption("Show in Separate Window");
    Link->SetBounds(0, 0, 200, 18);
    Link->SetAlign(Controls::alBottom);
    auto *chart = new TChart(Owner);
    chart->SetName(Name);
    chart->SetParent(Parent);
    chart->SetAlign(Controls::alClient);
    return chart;
}

} // namespace

namespace Main {

void AddSectionSeries(TChart &Chart, bool XZ)
{
    AddLine(Chart, "Cylinder Upper Part", clBlack);
    AddLine(Chart, "Cylinder Lower Part", clBlack);
    if (XZ) {
        AddLine(Chart, "Bottom Upper Part", clBlack);
        AddLine(Chart, "Bottom Lower Part", clBlack);
    }
    // The borders are never seen. Their points at the corners of the drawing range make the axes
    // cover the whole range, including the margins.
    AddLine(Chart, "Left Border", clWhite, false);
    AddLine(Chart, "Right Border", clWhite, false);
    AddLine(Chart, "Detector", clRed)->LinePen()->SetWidth(3);
}

} // namespace Main

// Builds the four charts on the sheets in chartSheets_, which must already be filled. The AddLine
// calls for the points and temperature charts follow the order of the sp and st enums; a series
// inserted in between shifts the indexes of those after it.
void TFMain::CreateCharts()
{
    TWinControl *yz = chartSheets_[0], *xz = chartSheets_[1], *pp = chartSheets_[2], *pt = chartSheets_[3];
        chYZ = SectionChart(this, yz, "chYZ", urlYZ);
        SetUpChart(*chYZ, "Z", "Y");
        Main::AddSectionSeries(*chYZ, false);
        chXZ = SectionChart(this, xz, "chXZ", urlXZ);
        SetUpChart(*chXZ, "Z", "X");
        Main::AddSectionSeries(*chXZ, true);
        chPoints = SectionChart(this, pp, "chPoints", urlPoints);
        SetUpChart(*chPoints, "Z", "Y");
        chPoints->SubTitle()->SetTextLine("X = 0");
        AddLine(*chPoints, "Upper Part", clBlack);
        AddLine(*chPoints, "Lower Part", clBlack);
        AddLine(*chPoints, "Left Border", clWhite, false);
        AddLine(*chPoints, "Right Border", clWhite, false);
        AddLine(*chPoints, "Inactive Point", clGray);
        AddLine(*chPoints, "Active Point", clRed)->LinePen()->SetWidth(2);
        AddLine(*chPoints, "Moving Point", clGreen);
        chTemperatures = SectionChart(this, pt, "chTemperatures", urlTemperatures);
        SetUpChart(*chTemperatures, "Xi", "T (K)");
        chTemperatures->BottomAxis()->SetRange(0, 1);
        chTemperatures->BottomAxis()->SetIncrement(0.05);
        chTemperatures->BottomAxis()->SetAxisValuesFormat("###0.####");
        TLineSeries *t = AddLine(*chTemperatures, "T (Xi)", clBlack);
        t->Pointer()->SetVisible(true);
        t->Pointer()->SetStyle(Series::psCircle);
        TLineSeries *ta = AddLine(*chTemperatures, "T_active (Xi)", clRed);
        ta->Pointer()->SetVisible(true);
        ta->Pointer()->SetStyle(Series::psCircle);
        AddLine(*chTemperatures, "Bottom-Cylinder Interface", clBlue);
        AddLine(*chTemperatures, "Bottom Center", clBlue)->LinePen()->SetStyle(Graphics::psDash);
        AddLine(*chTemperatures, "Moving Line", clGreen);
    chPoints->OnResize = [this](TObject *) {
        if (Showing())
            Global::ChartEqualScale(*chPoints);
    };
    urlYZ->OnClick = [this](TObject *) { ShowInSeparateWindow(chYZ, true); };
    urlXZ->OnClick = [this](TObject *) { ShowInSeparateWindow(chXZ, true); };
    urlPoints->OnClick = [this](TObject *) { ShowInSeparateWindow(chPoints, true); };
    urlTemperatures->OnClick = [this](TObject *) { ShowInSeparateWindow(chTemperatures, false); };
    // The view rays are painted on the canvas after each draw instead of being stored as series,
    // so they follow the current row and the axes at every repaint. The chart pointer is captured
    // by value because the loop variable is gone when the event fires.
    for (TChart *c : {chYZ, chXZ})
        c->OnAfterDraw = [this, c](TObject *) { DrawSectionView(c, c == chXZ); };

}

void TFMain::DrawSectionYZ(TChart *Chart, int Condition) { DrawSection(Chart, Condition, false); }

void TFMain::DrawSectionXZ(TChart *Chart, int Condition) { DrawSection(Chart, Condition, true); }

// Packs the dataset, then fills the outline, the detector if there is one, and the invisible
// borders that set the range. z = 0 is where the bottom crosses the axis, so the cavity runs from
// z = -h to the aperture at z = L - h.
void TFMain::DrawSection(TChart *Chart, int Condition, bool XZ)
{
    if (!Chart || !cdsDatasets->Active())
        return;
    // Clearing comes before the checks, so a dataset that cannot be packed leaves an empty chart
    // and not the section of the previous one.
    for (int i = 0; i < Chart->SeriesCount(); ++i)
        Chart->SeriesAt(i)->ClearPoints();
    Chart->Title()->SetTextLine("");
    if (cdsDatasets->RecNo() < 1)
        return;
    std::string error;
    try {
        // Viewing conditions are validated only when one is to be drawn; an error in them does not
        // prevent the plain section.
        const std::uint8_t mask = Condition > 0 ? (Main::psGeneral | Main::psGeometry | Main::psViewingConditions)
                                                : (Main::psGeneral | Main::psGeometry);
        if (!PackCurrentDataset(mask, error))
            return;
    } catch (const std::exception &) {
        return;
    }
    const DatasetRecord &cd = Global::CurrentDataset;
    // Conditions are numbered from 1, so NVC itself is still valid. A larger number leaves the
    // chart blank.
    if (Condition > cd.NVC && Condition > 0)
        return;
    Chart->Title()->SetTextLine(cd.DatasetName + "; " + Global::FormatDateTimeGlobal(cd.DateTime));
    const long double L = cd.Length, R = cd.R, h = Main::BottomHalfHeight(R, cd.Angle);
    const int upper = SectionSeries(XZ, syUpper, sxUpper), lower = SectionSeries(XZ, syLower, sxLower);
    if (XZ) {
        // In this plane the bottom meets the wall at z = 0 after the projection, so the cylinder
        // lines start there; the bottom has its own two series.
        ChartPoint(Chart, upper, 0, R);
        ChartPoint(Chart, upper, L - h, R);
        ChartPoint(Chart, lower, 0, -R);
        ChartPoint(Chart, lower, L - h, -R);
    } else {
        // Both halves start at the bottom centre and include their half of the inclined bottom.
        // With R = 10, L = 50 and h = 10 the upper part is (0, 0), (10, 10), (40, 10) and the
        // lower (0, 0), (-10, -10), (40, -10).
        ChartPoint(Chart, upper, 0, 0);
        ChartPoint(Chart, upper, h, R);
        ChartPoint(Chart, upper, L - h, R);
        ChartPoint(Chart, lower, 0, 0);
        ChartPoint(Chart, lower, -h, -R);
        ChartPoint(Chart, lower, L - h, -R);
    }
    // Continues the wall lines at the aperture plane from R inwards to RA, which draws the
    // diaphragm and leaves the opening between -RA and RA.
    if (cd.Baffled) {
        ChartPoint(Chart, upper, L - h, cd.RA);
        ChartPoint(Chart, lower, L - h, -cd.RA);
    }
    if (XZ) {
        // For a perpendicular bottom h is zero or nearly so, and z / h below would be meaningless;
        // a vertical line is drawn instead.
        if (std::fabs(cd.Angle - 90.0L) < 0.0001L) {
            ChartPoint(Chart, sxBottomUpper, 0, R);
            ChartPoint(Chart, sxBottomUpper, 0, 0);
            ChartPoint(Chart, sxBottomLower, 0, -R);
            ChartPoint(Chart, sxBottomLower, 0, 0);
        } else {
            // The rim of an inclined bottom projects onto this plane as an ellipse with half axes
            // h and R. The 500 samples include both ends: i = 1 gives z = -h and i = 500 gives z =
            // h.
            for (int i = 1; i <= 500; ++i) {
                const long double z = -h + (i - 1) * 2 * h / 499;
                // Rounding can push the square slightly above 1 at the ends, and the root of a
                // negative number would give a NaN point.
                const long double t = std::clamp((z / h) * (z / h), -1.0L, 1.0L);
                const long double x = R * std::sqrt(1 - t);
                ChartPoint(Chart, sxBottomUpper, z, x);
                ChartPoint(Chart, sxBottomLower, z, -x);
            }
        }
    }
    Main::TSectionRange r;
    // With L = 50, h = 10 and R = 10 the range is z from -12.5 to 42.5 and y from -10.5 to 10.5,
    // before a viewing condition widens it.
    r.ZMin = -h - Margin * L;
    r.ZMax = L - h + Margin * L;
    r.Upper = (1 + Margin) * R;
    r.Lower = -(1 + Margin) * R;
    if (Condition > 0) {
        const int j = Condition;
        if (cd.ViewIndex == 1) {
            r.ZMax = std::max((1 + Margin) * cd.VCParam3[j], L - h + 0.2L * L);
        } else if (cd.ViewIndex == 2) {
            // The detector centre has one coordinate for each section. With L - h = 40, HD = 20, c
            // = 5 and RD = 8, ZMax becomes 63 and Upper 13.65, while Lower stays at -10.5 because
            // the cavity reaches further down than the detector.
            const long double c = XZ ? cd.VCParam1[j] : cd.VCParam2[j];
            const long double HD = cd.VCParam3[j], RD = cd.VCParam4[j];
            r.ZMax = std::max((1 + Margin) * (L - h + HD), Margin * L);
            r.Upper = std::max((1 + Margin) * (c + RD), (1 + Margin) * R);
            r.Lower = std::min((1 + Margin) * (c - RD), -(1 + Margin) * R);
            const int detector = SectionSeries(XZ, syDetector, sxDetector);
            ChartPoint(Chart, detector, L - h + HD, c - RD);
            ChartPoint(Chart, detector, L - h + HD, c + RD);
        }
    }
    const int left = SectionSeries(XZ, syLeft, sxLeft), right = SectionSeries(XZ, syRight, sxRight);
    ChartPoint(Chart, left, r.ZMin, r.Lower);
    ChartPoint(Chart, left, r.ZMin, r.Upper);
    ChartPoint(Chart, right, r.ZMax, r.Lower);
    ChartPoint(Chart, right, r.ZMax, r.Upper);
    // DrawSectionView starts its rays at this ZMax.
    sectionRange_ = r;
    if (Showing())
        Global::ChartEqualScale(*Chart);
}

// Over a section chart of the window: the current viewing condition of the dataset's
// kind, as the rays of that condition come down to the aperture.
void TFMain::DrawSectionView(TChart *Chart, bool XZ)
{
    if (cdsDatasets->RecNo() < 1 || Chart->SeriesCount() == 0 || Chart->SeriesAt(0)->PointCount() == 0)
        return;
    const long long kind = cdsDatasets->FieldByName("ViewIndex")->AsLargeInt();
    if (kind < 0 || kind > 2)
        return;
    TClientDataSet *t = ViewingConditionTable(int(kind));
    // While a row is being edited or inserted its values may be incomplete, so nothing is drawn
    // until it is posted or cancelled.
    if (t->RecNo() < 1 || t->State() != TDataSetState::dsBrowse)
        return;
    // Field names by kind, in the order they land in p. The first two are the X and Y of the
    // centre or focus, which lets the section pick its coordinate as p[0] or p[1] for any kind.
    static const char *const names[3][4] = {
        {"XB", "YB", "RB", nullptr}, {"XF", "YF", "ZF", "Beta"}, {"XD", "YD", "HD", "RD"}};
    long double p[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        if (names[kind][k]) {
            const DB::TField *f = t->FieldByName(names[kind][k]);
            if (f->IsNull())
                return;
            p[k] = f->AsFloat();
        }
    // The geometry comes from the last packed record, while the view parameters above come
    // straight from the table row.
    const DatasetRecord &cd = Global::CurrentDataset;
    const long double h = Main::BottomHalfHeight(cd.R, cd.Angle), za = cd.Length - h;
    const long double c = XZ ? p[0] : p[1];
    const TChartAxis *ax = Chart->BottomAxis(), *ay = Chart->LeftAxis();
    TCanvas3D &canvas = Chart->Canvas();
    canvas.Pen().SetColor(clBlue);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(Graphics::psDash);
    // Takes axis values and converts them to pixels, which needs axes already scaled for this
    // draw.
    auto line = [&](long double z0, long double y0, long double z1, long double y1) {
        canvas.Line(ax->CalcXPixel(double(z0)), ay->CalcYPixel(double(y0)), ax->CalcXPixel(double(z1)),
                    ay->CalcYPixel(double(y1)));
    };
    const long double top = sectionRange_.ZMax;
    if (kind == 0) {
        line(top, c - p[2], za, c - p[2]);
        line(top, c + p[2], za, c + p[2]);
    } else if (kind == 1) {
        // Beta is the full cone angle in degrees, so dividing by 360 instead of 180 gives the half
        // angle in radians. For Beta = 60 and a focus 20 below the top, the spread is 20 *
        // tan(30°), about 11.5.
        const long double spread = (top - p[2]) * std::tan(p[3] * Maths::Pi / 360.0L);
        line(top, c - spread, p[2], c);
        line(top, c + spread, p[2], c);
    } else {
        // The rays cross: the lower detector edge joins the upper aperture edge and the reverse,
        // which outlines the outermost directions between detector and opening.
        const long double a = cd.Baffled ? cd.RA : cd.R;
        line(za + p[2], c - p[3], za, a);
        line(za + p[2], c + p[3], za, -a);
    }
    canvas.Pen().SetStyle(Graphics::psSolid);
}

void TFMain::DrawTemperatureCharts()
{
    if (!chPoints)
        return;
    // Starts at spInactive, so the outline and border series in front of it keep their points.
    for (int i = spInactive; i < chPoints->SeriesCount(); ++i)
        chPoints->SeriesAt(i)->ClearPoints();
    for (int i = 0; i < chTemperatures->SeriesCount(); ++i)
        chTemperatures->SeriesAt(i)->ClearPoints();
    chTemperatures->Foot()->SetVisible(false);
    if (cdsDatasets->IsEmpty())
        return;
    std::string error;
    try {
        if (!PackCurrentDataset(Main::psGeneral | Main::psGeometry | Main::psTemperatureDistribution, error))
            return;
    } catch (const std::exception &) {
        return;
    }
    const DatasetRecord &cd = Global::CurrentDataset;
    // Starts with an inverted range that the first temperature replaces. If there is none, tMax_
    // stays below tMin_, which tbPointChange takes as a sign to draw no moving line on the
    // temperature chart.
    tMin_ = std::numeric_limits<long double>::max();
    tMax_ = -tMin_;
    chTemperatures->Title()->SetTextLine(cd.DatasetName + "; " + Global::FormatDateTimeGlobal(cd.DateTime));
    const long double h = Main::BottomHalfHeight(cd.R, cd.Angle);
    bool found = false;
    if (cd.NTD > 0 && cd.TDCount > 0) {
        for (int i = 1; i <= cd.TDCount; ++i) {
            const long double z = cd.Z[i];
            ChartPoint(chPoints, spInactive, z, -cd.R);
            ChartPoint(chPoints, spInactive, z, LineTop(z, h, cd.R));
            AddGap(chPoints, spInactive);
            // A value of -100 or less marks a point without a temperature. Its position is still
            // drawn in the section, but it must not enter the curve or pull down tMin_.
            if (cd.T[i] > -100) {
                ChartPoint(chTemperatures, stT, cd.Xi[i], cd.T[i]);
                tMin_ = std::min(tMin_, cd.T[i]);
                tMax_ = std::max(tMax_, cd.T[i]);
                found = true;
            }
        }
    }
    if (found && tMin_ * tMax_ != 0) {
        chTemperatures->Foot()->SetVisible(true);
        ChartPoint(chTemperatures, stInterface, cd.XiNode[3], tMin_);
        ChartPoint(chTemperatures, stInterface, cd.XiNode[3], tMax_);
        // The bottom centre is at z = 0, with the lowest edge of the bottom at -h.
        const long double centre = Global::XiFromZ(0, -h, cd.Length);
        ChartPoint(chTemperatures, stCenter, centre, tMin_);
        ChartPoint(chTemperatures, stCenter, centre, tMax_);
    }
}

// Highlights the current temperature point on both charts. It reads the table fields directly
// instead of packing, so Global::CurrentDataset is not touched and each missing value has to be
// checked here.
void TFMain::DrawActivePoint()
{
    if (!chPoints)
        return;
    ClearSeries(chPoints, spActive);
    ClearSeries(chTemperatures, stActive);
    if (cdsDatasets->RecNo() < 1 || cdsTD->RecNo() < 1)
        return;
    const DB::TField *xi = cdsTD->FieldByName("Xi"), *T = cdsTD->FieldByName("T"), *Z = cdsTD->FieldByName("Z");
    // Temperature and position are handled apart: a point without a temperature is left off the
    // curve but still marked in the section.
    if (!T->IsNull() && !xi->IsNull())
        ChartPoint(chTemperatures, stActive, xi->AsFloat(), T->AsFloat());
    if (Z->IsNull())
        return;
    const DB::TField *Lf = cdsDatasets->FieldByName("Length"), *Rf = cdsDatasets->FieldByName("R"),
                     *Af = cdsDatasets->FieldByName("Angle");
    if (Lf->IsNull() || Rf->IsNull() || Af->IsNull())
        return;
    const long double L = Lf->AsFloat(), R = Rf->AsFloat();
    long double h = Main::BottomHalfHeight(R, Af->AsFloat());
    // An angle of practically 90° can leave a tiny h from rounding; it is treated as flat. For L =
    // 50 the limit is 2|h| < 5e-8.
    if (2 * std::fabs(h) < 1e-9L * L)
        h = 0;
    const long double z = Z->AsFloat();
    ChartPoint(chPoints, spActive, z, -R);
    // Without the tolerance a point at the lowest edge, rounded to just below -h, would get a line
    // of full height up to R instead of one of almost no length.
    ChartPoint(chPoints, spActive, z, LineTop(z, h, R, 1e-9L * L));
}

void TFMain::tbPointChange(TObject *)
{
    if (!chPoints || cdsDatasets->IsEmpty())
        return;
    std::string error;
    try {
        if (!PackCurrentDataset(Main::psGeneral | Main::psGeometry, error))
            return;
    } catch (const std::exception &) {
        return;
    }
    const DatasetRecord &cd = Global::CurrentDataset;
    const long double h = Main::BottomHalfHeight(cd.R, cd.Angle);
    const long double xi = static_cast<long double>(tbPoint->Position()) / SliderMax;
    const long double z = Global::ZFromXi(xi, -h, cd.Length);
    ClearSeries(chPoints, spMoving);
    ClearSeries(chTemperatures, stMovingLine);
    ChartPoint(chPoints, spMoving, z, -cd.R);
    ChartPoint(chPoints, spMoving, z, LineTop(z, h, cd.R));
    // False while the last temperature drawing found no temperatures, since the range is then
    // still inverted.
    if (tMax_ >= tMin_) {
        ChartPoint(chTemperatures, stMovingLine, xi, tMin_);
        ChartPoint(chTemperatures, stMovingLine, xi, tMax_);
    }
    // During a bulk update the lines still move, but the two edit boxes keep their texts.
    if (!Global::BulkUpdate) {
        edXi->SetText(SysUtils::FloatToStr(xi));
        edZ->SetText(SysUtils::FloatToStrF(z, SysUtils::TFloatFormat::ffFixed, 15, 9));
    }
}


void TFMain::ShowInSeparateWindow(TChart *Chart, bool EqualScale)
{
    SeparateGraph::ShowChart(this, Chart, EqualScale, false);
}
