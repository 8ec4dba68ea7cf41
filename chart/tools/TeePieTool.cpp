/*
 * Follows the mouse over a pie series and marks the slice under it, either with an outline or by
 * pushing it out in steps. ChartMouseNotify finds the slice with SliceAt, keeps its index in
 * slice_ and calls Highlight when it changes. An explosion is carried out at once on the series,
 * while the outline is painted later by ChartNotify, which reads slice_; slice_ must therefore be
 * set before Highlight is called. SliceOutline serves both the painting and the hit test. The
 * editor picks the pie, the style and the pen.
 */
#include "chart/tools/TeePieTool.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/StdCtrls.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace TeePieTool {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TPieTool>()});
        TeeToolSeriesEdit::Register();
        Classes::RegisterClass<TPieToolEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeePieTool

TPieTool::TPieTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner)
{
    // The width is set before the defaults are recorded, so that 4 counts as the default.
    Pen.SetWidth(4);
    Pen.RecordDefaults();
    RecordDefaults();
}

void TPieTool::SetSeries(TChartSeries *s)
{
    if (s == Series())
        return;
    // The index belongs to the old pie and could point at another slice, or past the end, in the
    // new one. Setting the same series again returns above and keeps it.
    slice_ = -1;
    TTeeCustomToolSeries::SetSeries(s);
}

TColor TPieTool::OutlineColor(int Index) const
{
    TPieSeries *pie = Pie();
    const TColor pen = Pen.Color();
    // Both colours are turned into RGB first, so a symbolic colour matches the plain value it
    // stands for. A red pen on a red slice becomes black, and a black pen on a black slice becomes
    // white.
    if (!pie || Graphics::ColorToRGB(pie->PointColor(Index)) != Graphics::ColorToRGB(pen))
        return pen;
    return Graphics::ColorToRGB(pen) == Graphics::ColorToRGB(clBlack) ? clWhite : clBlack;
}

// The result is empty without a pie or a chart, or when the index has no angle; callers test for
// that before using the points.
TPointArray TPieTool::SliceOutline(int Index, bool Exploded) const
{
    TPointArray p;
    TPieSeries *pie = Pie();
    if (!pie || !chart_ || Index < 0 || Index >= int(pie->Angles().size()))
        return p;
    const TPieAngle &a = pie->Angles()[std::size_t(Index)];
    const TPoint o = Exploded ? pie->ExplodeOffset(Index) : TPoint(0, 0);
    TCanvas3D &c = chart_->Canvas();
    const bool in3D = chart_->View3D();
    const auto place = [&](TPoint q) {
        // The offset's Y counts upwards and pixels count downwards, hence the minus. The shift
        // comes before the projection, so in 3D the slice moves within the plane at EndZ.
        q = TPoint(q.X + o.X, q.Y - o.Y);
        return in3D ? c.ProjectPoint(q.X, q.Y, pie->EndZ) : q;
    };
    p.push_back(place(TPoint(pie->CircleXCenter(), pie->CircleYCenter())));
    // The centre and 31 arc points make 32 corners. A quarter circle gets a corner every 3
    // degrees; the slice's end is reached at k = 30.
    const double step = (a.EndAngle - a.StartAngle) / 30;
    for (int k = 0; k <= 30; ++k)
        p.push_back(place(pie->PointOnCircle(a.StartAngle + k * step, pie->XRadius(), pie->YRadius())));
    return p;
}

int TPieTool::SliceAt(int X, int Y) const
{
    TPieSeries *pie = Pie();
    if (!pie)
        return -1;
    const int drawn = pie->SliceIndexAt(X, Y);
    if (drawn != -1)
        return drawn;
    // Without this second look an exploding slice could slide out from under the mouse, be put
    // back, be hit again and so flicker. Grouped slices are skipped, and the polygon test takes
    // the last index, so 32 corners pass 31.
    for (int i = 0; i < pie->Count() && i < int(pie->Angles().size()); ++i) {
        const TPointArray p = SliceOutline(i, false);
        if (!pie->IsGrouped(i) && !p.empty() && TeeProcs::PolygonContainsPoint(p.data(), int(p.size()) - 1, TPoint(X, Y)))
            return i;
    }
    return -1;
}

void TPieTool::Highlight(int Index, bool On)
{
    TPieSeries *pie = Pie();
    if (!pie || !chart_)
        return;
    if (style_ == TeePieTool::ptExplode) {
        // Thirty steps out to the full distance, or back in.
        for (int b = 1; b <= 30; ++b) {
            // Going out, d runs from 1 to 30 and the slice moves from 1 to 40; going in, d runs
            // from 30 down to 1. The loop blocks the caller: a StepDelay of 1 sleeps at least 30
            // milliseconds in all.
            const int d = On ? b : 31 - b;
            pie->ExplodedSlice().SetSliceValue(Index, int(std::lround(d * 40.0 / 30)));
            if (StepDelay > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(StepDelay));
            chart_->Repaint();
        }
        // The last step inwards leaves the slice at 1 (40 / 30 rounded), so it is set to 0 here to
        // close the pie fully.
        if (!On) {
            pie->ExplodedSlice().SetSliceValue(Index, 0);
            chart_->Repaint();
        }
        return;
    }
    // The outline is drawn with the chart (after it), so that it survives every repaint.
    chart_->Invalidate();
}

void TPieTool::ChartNotify(int Stage)
{
    // Only the focus style paints here; an exploded slice is drawn by the series itself.
    if (Stage != 0 || style_ != TeePieTool::ptFocus || slice_ < 0 || !chart_)
        return;
    const TPointArray p = SliceOutline(slice_);
    if (p.empty())
        return;
    TCanvas3D &c = chart_->Canvas();
    c.Brush().SetStyle(Graphics::bsClear);
    c.AssignPenColor(Pen, OutlineColor(slice_));
    c.Polygon(p);
}

void TPieTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    TPieSeries *pie = Pie();
    if (Kind != 1 || !pie)
        return;
    int at = SliceAt(X, Y);
    if (at == slice_)
        return;
    // The old slice is undone before the new one is marked. slice_ is already -1 during that, so a
    // repaint draws no outline for the slice being left.
    if (slice_ != -1) {
        const int old = slice_;
        slice_ = -1;
        Highlight(old, false);
        // Collapsing the old slice may have moved what lies under the mouse.
        at = SliceAt(X, Y);
    }
    slice_ = at;
    if (at != -1)
        Highlight(at, true);
}

// ---------------------------------------------------------------- editor

TPieToolEditor::TPieToolEditor(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr) { Load("TeePieToolEdit.vfm"); }

TPieTool *TPieToolEditor::PieTool() const { return dynamic_cast<TPieTool *>(Tool()); }

void TPieToolEditor::FillControls()
{
    TPieTool *t = PieTool();
    if (!t)
        return;
    // The list takes only pie series of the tool's chart. The handlers below do nothing until
    // showing_ is set.
    TeeToolSeriesEdit::FillSeriesCombo(
        *Control<TComboBox>("CBSeries"), t->ParentChart(),
        [](TChartSeries *s) { return dynamic_cast<TPieSeries *>(s) != nullptr; }, t->Series());
    Control<TRadioButton>("RBFocus")->SetChecked(t->Style() == TeePieTool::ptFocus);
    Control<TRadioButton>("RBExplode")->SetChecked(t->Style() == TeePieTool::ptExplode);
    Control<TButtonPen>("BPen")->LinkPen(&t->Pen);
}

void TPieToolEditor::CBPieChange(TObject *)
{
    TPieTool *t = PieTool();
    if (!t || !showing_)
        return;
    auto *combo = Control<TComboBox>("CBSeries");
    const int item = combo->ItemIndex();
    // With no item chosen the index is negative and the tool is left without a series.
    t->SetSeries(item >= 0 ? dynamic_cast<TChartSeries *>(combo->Items().GetObject(item)) : nullptr);
}

void TPieToolEditor::RBStyleClick(TObject *Sender)
{
    TPieTool *t = PieTool();
    if (!t || !showing_)
        return;
    // The result is a position in this list and is cast straight to the style, so the names must
    // stay in the order of TPieToolStyle: RBFocus is 0, RBExplode is 1. A negative result leaves
    // the style alone.
    const int chosen = TeePenDlg::ChosenRadioButton(*this, Sender, {"RBFocus", "RBExplode"});
    if (chosen >= 0)
        t->SetStyle(TeePieTool::TPieToolStyle(chosen));
}
