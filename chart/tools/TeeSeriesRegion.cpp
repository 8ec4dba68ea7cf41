/*
 * Fills the area between one series and a base line, over the whole x range of the series or
 * between two bounds. SeriesNotify starts the drawing, RegionPoints builds the outline with the
 * help of YAtX, which finds the height of the series at each bound, and the band tool's FillArea
 * paints it. An empty outline means there is nothing to draw. The editor shows the tool's values
 * and writes changes back, ignoring text that is not a number.
 */
#include "chart/tools/TeeSeriesRegion.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/tools/TeeSeriesBandTool.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

namespace TeeSeriesRegion {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TSeriesRegionTool>()});
        TeeSeriesBandTool::Register();
        Classes::RegisterClass<TSeriesRegionEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeSeriesRegion

TSeriesRegionTool::TSeriesRegionTool(TComponent *AOwner)
    : TTeeCustomToolSeries(AOwner), gradient_(std::make_unique<TTeeGradient>([this](TObject *) { RepaintChart(); }))
{
    Brush.SetBackColor(clWhite);
    Brush.RecordDefaults();
    RecordDefaults();
}

TSeriesRegionTool::~TSeriesRegionTool() = default;

// There are no hooks to move here, unlike in the band tool: drawing starts from SeriesNotify.
void TSeriesRegionTool::SetSeries(TChartSeries *s)
{
    if (s == Series())
        return;
    TTeeCustomToolSeries::SetSeries(s);
    RepaintChart();
}

void TSeriesRegionTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TSeriesRegionTool *>(Source)) {
        autoBounds_ = t->autoBounds_;
        drawBehind_ = t->drawBehind_;
        gradient_->Assign(t->gradient_.get());
        lower_ = t->lower_;
        origin_ = t->origin_;
        useOrigin_ = t->useOrigin_;
        transparency_ = t->transparency_;
        upper_ = t->upper_;
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

std::optional<bool> TSeriesRegionTool::PropStored(std::string_view name) const
{
    // Color is reported as not stored whatever its value; other names are left to the base class.
    if (name == "Color")
        return false;
    return TTeeCustomToolSeries::PropStored(name);
}

// Only one of the two kinds draws, depending on drawBehind_, so the region is not painted at both;
// other kinds are ignored.
void TSeriesRegionTool::SeriesNotify(TChartSeries *, int Kind)
{
    if ((Kind == 1 && drawBehind_) || (Kind == 4 && !drawBehind_))
        DrawRegion();
}

// Returns the index of the first point whose x is at or beyond X, and sets Y to the height of the
// line there. For points (1,10) and (3,20), X = 2 stops at index 1 and gives 10 + (2 - 1) * (20 -
// 10) / 2 = 15. An exact match takes the point's own value. The scan relies on x values in
// ascending order. An empty or absent series gives index 0 and Y = 0.
int TSeriesRegionTool::YAtX(double X, double &Y) const
{
    TChartSeries *s = Series();
    Y = 0;
    if (!s || s->Count() == 0)
        return 0;
    const TChartValueList &xs = *s->XValues();
    const TChartValueList &ys = *s->YValues();
    const int n = s->Count();
    int i = 0;
    while (i < n && xs.Value(i) < X)
        ++i;
    if (i < n && xs.Value(i) == X)
        Y = ys.Value(i);
    else if (i > 0 && i < n) {
        const double dx = xs.Value(i) - xs.Value(i - 1);
        Y = dx == 0 ? ys.Value(i) : ys.Value(i - 1) + (X - xs.Value(i - 1)) * (ys.Value(i) - ys.Value(i - 1)) / dx;
    } else
        Y = ys.Value(0);
    return i;
}

TPointArray TSeriesRegionTool::RegionPoints() const
{
    TPointArray p;
    TChartSeries *s = Series();
    if (!chart_ || !s || s->Count() == 0 || !s->GetHorizAxis() || !s->GetVertAxis())
        return p;
    const double minX = s->XValues()->LowestValue(), maxX = s->XValues()->HighestValue();
    double lo = minX, hi = maxX;
    // The user's bounds can only narrow the range: with x from 0 to 10, bounds 3 and 20 become 3
    // and 10.
    if (!autoBounds_) {
        lo = std::max(lower_, lo);
        hi = std::min(upper_, hi);
    }
    // Bounds lying wholly outside the series give an empty outline, and so does a series whose x
    // values are all equal, since its range has no width.
    if (!(minX < hi && maxX > lo))
        return p;
    double y0 = 0, y1 = 0;
    int i0 = YAtX(lo, y0), i1 = YAtX(hi, y1);
    if (i1 < i0) {
        std::swap(i0, i1);
        std::swap(y0, y1);
    }
    // The last point inside the bounds is the one before the first beyond the upper bound.
    const int last = std::min(i1, s->Count() - 1);
    TChartAxis *h = s->GetHorizAxis();
    TChartAxis *v = s->GetVertAxis();
    // The point at i1 may lie beyond the upper bound, hence the test. With x values 1, 3, 5, 7 and
    // bounds 2 and 6, i0 is 1 and i1 is 3: the points at 3 and 5 are kept and the one at 7 is left
    // out, as the edge at 6 is added below.
    for (int i = i0; i <= last; ++i)
        if (s->XValues()->Value(i) <= hi)
            p.push_back(s->PointPixelPosition(i));
    // The origin is an axis value and has to be converted to a pixel; the axis' end position is
    // used as it is.
    const int base = useOrigin_ ? v->CalcYPixel(origin_) : v->IEndPos();
    const int xHi = h->CalcXPixel(hi), xLo = h->CalcXPixel(lo);
    // Closes the outline from the upper bound down to the base, along it, and up to the series'
    // height at the lower bound, from where the polygon joins its first point. The heights at the
    // bounds come from YAtX, so the edges stand exactly at the bounds even between two points.
    p.push_back(TPoint(xHi, v->CalcYPixel(y1)));
    p.push_back(TPoint(xHi, base));
    p.push_back(TPoint(xLo, base));
    p.push_back(TPoint(xLo, v->CalcYPixel(y0)));
    return p;
}

void TSeriesRegionTool::DrawRegion()
{
    if (!Active() || !chart_ || !Series())
        return;
    const TPointArray p = RegionPoints();
    if (p.empty())
        return;
    // The fill colour is the brush's back colour here, whereas the band tool passes the brush's
    // Color().
    TeeSeriesBandTool::FillArea(*chart_, p, Series()->StartZ, Brush, Brush.BackColor(), Pen, *gradient_,
                                transparency_);
}

// ---------------------------------------------------------------- editor

TSeriesRegionEditor::TSeriesRegionEditor(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    Load("TeeSeriesRegionEdit.vfm");
}

TSeriesRegionTool *TSeriesRegionEditor::Region() const { return dynamic_cast<TSeriesRegionTool *>(Tool()); }

void TSeriesRegionEditor::FillControls()
{
    TSeriesRegionTool *t = Region();
    if (!t)
        return;
    Control<TCheckBox>("CBAuto")->SetChecked(t->AutoBounds());
    Control<TEdit>("ELower")->SetText(SysUtils::FloatToStr(t->LowerBound()));
    Control<TEdit>("EUpper")->SetText(SysUtils::FloatToStr(t->UpperBound()));
    Control("ELower")->SetEnabled(!t->AutoBounds());
    Control("EUpper")->SetEnabled(!t->AutoBounds());
    Control<TCheckBox>("CBUseOrigin")->SetChecked(t->UseOrigin());
    Control<TEdit>("EOrigin")->SetText(SysUtils::FloatToStr(t->Origin()));
    Control<TUpDown>("UDTransparency")->SetPosition(t->Transparency());
    Control<TButtonPen>("BPen")->LinkPen(&t->Pen);
    Control<TButtonColor>("BColor")->LinkProperty(t, "Color");
    Control<TCheckBox>("CBDrawBehind")->SetChecked(t->DrawBehindSeries());
    // Created on the first fill only; otherwise each further fill would embed another gradient
    // form in the tab.
    if (!gradientEditor_) {
        gradientEditor_ = new TTeeGradientEditor(this, t->Gradient());
        TeePenDlg::EmbedForm(*gradientEditor_, *Control<TWinControl>("TabGradient"));
    }
}

void TSeriesRegionEditor::CBAutoClick(TObject *)
{
    TSeriesRegionTool *t = Region();
    if (!t || !showing_)
        return;
    // Set before the two edits are enabled or disabled, because those lines read the state back
    // from the tool.
    t->SetAutoBounds(Control<TCheckBox>("CBAuto")->Checked());
    Control("ELower")->SetEnabled(!t->AutoBounds());
    Control("EUpper")->SetEnabled(!t->AutoBounds());
}

namespace {
// A text that is no number (yet) keeps the old value.
bool EditValue(TEdit *Edit, double &Value)
{
    long double v = 0;
    if (!Edit || !SysUtils::TryStrToFloat(Edit->Text(), v))
        return false;
    Value = static_cast<double>(v);
    return true;
}
} // namespace

// Serves both bound edits and tells them apart by Sender; any edit other than ELower sets the
// upper bound. A half-typed number such as a lone minus sign leaves the bound as it was.
void TSeriesRegionEditor::EBoundChange(TObject *Sender)
{
    TSeriesRegionTool *t = Region();
    double v = 0;
    if (!t || !showing_ || !EditValue(dynamic_cast<TEdit *>(Sender), v))
        return;
    if (Sender == Control("ELower"))
        t->SetLowerBound(v);
    else
        t->SetUpperBound(v);
}

void TSeriesRegionEditor::CBUseOriginClick(TObject *)
{
    if (TSeriesRegionTool *t = Region(); t && showing_)
        t->SetUseOrigin(Control<TCheckBox>("CBUseOrigin")->Checked());
}

void TSeriesRegionEditor::EOriginChange(TObject *)
{
    double v = 0;
    if (TSeriesRegionTool *t = Region(); t && showing_ && EditValue(Control<TEdit>("EOrigin"), v))
        t->SetOrigin(v);
}

void TSeriesRegionEditor::ETransparencyChange(TObject *)
{
    if (TSeriesRegionTool *t = Region(); t && showing_)
        t->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransparency")));
}

void TSeriesRegionEditor::BPatternClick(TObject *)
{
    if (TSeriesRegionTool *t = Region(); t && TeeBrushDlg::EditBrush(this, &t->Brush))
        t->RepaintChart();
}

void TSeriesRegionEditor::CBDrawBehindClick(TObject *)
{
    // Changing this moves the drawing to the other notification kind in SeriesNotify.
    if (TSeriesRegionTool *t = Region(); t && showing_)
        t->SetDrawBehindSeries(Control<TCheckBox>("CBDrawBehind")->Checked());
}
