/*
 * Draws a table of series values along the axis of the first shown series and keeps room for it
 * beside the plot. Space, called through the chart's axis-space hook, enlarges the axes;
 * ChartNotify has Draw paint the table. The two must agree, so both rest on the same measurements:
 * Shown, TableAxis, RowHeight, LegendWidth and OuterEdges. Along a horizontal axis a series is a
 * row, along a vertical one it is a column. The measuring methods select fonts on the chart's
 * canvas as a side effect.
 */
#include "chart/tools/TeeDataTableTool.h"
#include "chart/tools/TeeDataTableEditor.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace TeeDataTableTool {

void Register()
{
    static const bool done = [] {
        Classes::RegisterClass<TTableLegend>();
        Chart::RegisterToolClasses({TeeClassOf<TDataTableTool>()});
        TeeDataTableEditor::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeDataTableTool

// ================================================================ legend column

TTableLegend::TTableLegend(TCustomTeePanel *Parent)
    : TTeeCustomShape(Parent), symbol_(std::make_unique<TLegendSymbol>(dynamic_cast<TCustomChart *>(Parent)))
{
    SetTransparentByDefault();
    RecordDefaults();
}

TTableLegend::~TTableLegend() = default;

void TTableLegend::SetFontSeriesColor(bool v)
{
    if (fontSeriesColor_ != v) {
        fontSeriesColor_ = v;
        Repaint();
    }
}

void TTableLegend::SetOtherSide(bool v)
{
    if (otherSide_ != v) {
        otherSide_ = v;
        Repaint();
    }
}

void TTableLegend::Assign(TPersistent *Source)
{
    if (auto *l = dynamic_cast<TTableLegend *>(Source)) {
        fontSeriesColor_ = l->fontSeriesColor_;
        otherSide_ = l->otherSide_;
        symbol_->Assign(l->symbol_.get());
    }
    TTeeCustomShape::Assign(Source);
}

// ================================================================ tool

TDataTableTool::TDataTableTool(TComponent *AOwner)
    : TTeeCustomTool(AOwner), columnPen_(std::make_unique<TChartPen>([this](TObject *) { RepaintChart(); })),
      font_(std::make_unique<TTeeFont>([this](TObject *) { RepaintChart(); })),
      legend_(std::make_unique<TTableLegend>())
{
    RecordDefaults();
}

TDataTableTool::~TDataTableTool()
{
    Destroying();
    // The hook's listener captures this tool's pointer, so it must be gone before the tool is.
    Unhook(chart_);
}

void TDataTableTool::Unhook(TCustomAxisPanel *Chart)
{
    if (Chart && !Chart->IsDestroying())
        Chart->Axes().SpaceHook.Remove(this);
}

void TDataTableTool::SetParentChart(TCustomAxisPanel *Value)
{
    // Leaves the old chart while chart_ still names it, before the base class takes the new one.
    if (chart_ && chart_ != Value)
        Unhook(chart_);
    TTeeCustomTool::SetParentChart(Value);
    if (IsDestroying())
        return;
    legend_->SetParentPanel(dynamic_cast<TCustomTeePanel *>(Value));
    // Each table joins the chart's axis-space listeners under its own key: a second table
    // keeps the first one's room, and either leaves without taking the other's.
    if (Value)
        Value->Axes().SpaceHook.Add(this, [this](TChartAxis *Axis, int &Size) { Size = Space(Axis, Size); });
    RepaintChart();
}

// Placed by its axis, the table's Left and Top are where the last drawing put it: they are
// worked out again at every drawing and are no setting of the user's, so they stay out of
// the stream (a chart opened, looked at and saved again is the chart that was opened).
std::optional<bool> TDataTableTool::PropStored(std::string_view name) const
{
    if (autoPosition_ && (name == "Left" || name == "Top"))
        return false;
    return TTeeCustomTool::PropStored(name);
}

void TDataTableTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TDataTableTool *>(Source)) {
        autoPosition_ = t->autoPosition_;
        clipText_ = t->clipText_;
        inverted_ = t->inverted_;
        left_ = t->left_;
        top_ = t->top_;
        columnPen_->Assign(t->columnPen_.get());
        font_->Assign(t->font_.get());
        legend_->Assign(t->legend_.get());
    }
    TTeeCustomTool::CopyFrom(Source);
}

// OnFilterSeries gets the default answer by reference and has the last word. It is asked many
// times during a layout and a drawing, so it must answer alike throughout: row positions are
// counted from these answers.
bool TDataTableTool::Shown(TChartSeries *S)
{
    bool show = S->Active() && !S->HasZValues;
    if (OnFilterSeries)
        OnFilterSeries(this, S, show);
    return show;
}

int TDataTableTool::ShownCount()
{
    int n = 0;
    if (chart_)
        for (int i = 0; i < chart_->SeriesCount(); ++i)
            n += Shown(chart_->SeriesAt(i)) ? 1 : 0;
    return n;
}

// The first shown series decides. With YMandatory the table runs along its horizontal axis,
// otherwise along its vertical one; null when no series is shown.
TChartAxis *TDataTableTool::TableAxis()
{
    if (!chart_)
        return nullptr;
    for (int i = 0; i < chart_->SeriesCount(); ++i)
        if (TChartSeries *s = chart_->SeriesAt(i); Shown(s))
            return s->YMandatory() ? s->GetHorizAxis() : s->GetVertAxis();
    return nullptr;
}

std::string TDataTableTool::ValueText(TChartSeries *S, int Index)
{
    const double v = S->MandatoryValue(Index);
    if (S->MandatoryValueList()->DateTime()) {
        const SysUtils::TFormatSettings fs;
        // Date-time values count days, so anything up to 1 is written as a time of day: 0.5 gives
        // 12:00, while 1.5 is written as a date.
        return SysUtils::FormatDateTime(v > 1 ? fs.ShortDateFormat : std::string("hh:nn"), v, fs);
    }
    return SysUtils::FormatFloat(S->ValueFormat(), v);
}

// The thickness of one series' strip across the axis; needs chart_ set. Along a horizontal axis it
// is the taller of the title and cell line heights. Along a vertical axis it is the widest value
// text plus half a line, so 40 pixels of text at line height 14 give 47; the title height is a
// lower bound there because titles are turned by 90 degrees.
int TDataTableTool::RowHeight()
{
    TCanvas3D &c = chart_->Canvas();
    int h = 0;
    if (legend_->Visible()) {
        c.AssignFont(*legend_->Font());
        h = c.LineHeight();
    }
    c.AssignFont(*font_);
    TChartAxis *axis = TableAxis();
    if (axis && axis->Horizontal())
        return std::max(h, c.LineHeight());
    int widest = h;
    for (int i = 0; i < chart_->SeriesCount(); ++i)
        if (TChartSeries *s = chart_->SeriesAt(i); Shown(s))
            for (int j = 0; j < s->Count(); ++j)
                widest = std::max(widest, c.TextWidth(ValueText(s, j)));
    return widest + c.LineHeight() / 2;
}

int TDataTableTool::SymbolWidth()
{
    TCanvas3D &c = chart_->Canvas();
    c.AssignFont(*legend_->Font());
    return legend_->Symbol()->SymbolWidth(c.LineHeight() * 2, c.LineHeight());
}

int TDataTableTool::LegendWidth()
{
    TCanvas3D &c = chart_->Canvas();
    c.AssignFont(*legend_->Font());
    int widest = 0;
    for (int i = 0; i < chart_->SeriesCount(); ++i)
        if (TChartSeries *s = chart_->SeriesAt(i); Shown(s))
            widest = std::max(widest, c.TextWidth(s->TitleOrName()));
    return widest + c.LineHeight() + (legend_->Symbol()->Visible() ? SymbolWidth() : 0);
}

namespace {

// The outer edges of the table along its axis, half a tick step beyond the outer ticks (E1 on
// the side of the last tick, E2 on the side of the first), so that the outer columns are as
// wide as the others and their values lie inside them. Without ticks, or with one, the table
// spans the axis.
void OuterEdges(TChartAxis *Axis, const std::vector<int> &Ticks, int &E1, int &E2)
{
    const int start = Axis->IStartPos(), end = Axis->IEndPos();
    const bool horiz = Axis->Horizontal();
    if (Ticks.empty()) {
        E1 = start;
        E2 = end;
    } else if (Ticks.size() == 1) {
        E1 = horiz ? start : end;
        E2 = horiz ? end : start;
    } else {
        // Ticks 300, 200, 100 give E1 = 100 - 50 = 50 and E2 = 300 + 50 = 350; in rising order the
        // same ticks give E1 = 350 and E2 = 50.
        const int lt = Ticks.back(), pt = Ticks[Ticks.size() - 2];
        E1 = lt - (pt - lt) / 2;
        E2 = Ticks[0] + (Ticks[0] - Ticks[1]) / 2;
    }
}

} // namespace

std::vector<int> TDataTableTool::ExpectedTicks(TChartAxis *Axis)
{
    // The positions the axis will label, at the scale it has now: its value labels, or the
    // points of the shown series when it labels points.
    std::vector<double> values;
    if (Axis->EffectiveLabelStyle() == TeEngine::talValue) {
        values = Axis->LabelValues();
    } else {
        for (int i = 0; i < chart_->SeriesCount(); ++i)
            if (TChartSeries *s = chart_->SeriesAt(i); Shown(s))
                for (int j = 0; j < s->Count(); ++j)
                    values.push_back(Axis->Horizontal() ? s->XValues()->Value(j) : s->YValues()->Value(j));
        // Sorted first because unique drops adjacent duplicates alone. Two series sharing a point
        // value would otherwise leave a zero step, and OuterEdges would add no half column.
        std::sort(values.begin(), values.end(), std::greater<>());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    }
    const double lo = std::min(Axis->Minimum(), Axis->Maximum()), hi = std::max(Axis->Minimum(), Axis->Maximum());
    std::vector<int> ticks;
    for (double v : values)
        if (v >= lo && v <= hi)
            ticks.push_back(Axis->Horizontal() ? Axis->CalcXPixel(v) : Axis->CalcYPixel(v));
    return ticks;
}

// For an axis from 50 to 350 with ticks at 350, 250, 150 and 50 the edges are 0 and 400, so the
// table sticks out 50 pixels on either side; edges inside the axis give 0.
int TDataTableTool::Overhang(TChartAxis *Axis, bool LowSide)
{
    int e1 = 0, e2 = 0;
    OuterEdges(Axis, ExpectedTicks(Axis), e1, e2);
    const int lo = std::min(Axis->IStartPos(), Axis->IEndPos()), hi = std::max(Axis->IStartPos(), Axis->IEndPos());
    return LowSide ? std::max(0, lo - std::min(e1, e2)) : std::max(0, std::max(e1, e2) - hi);
}

int TDataTableTool::Space(TChartAxis *Axis, int Size)
{
    if (!Active() || !chart_ || Axis->IsDepthAxis() || !autoPosition_)
        return Size;
    TChartAxis *axis = TableAxis();
    if (!axis)
        return Size;
    // The table's own axis grows by the sum of the rows, so several tables on it stack up: size
    // 20, three rows of 14 and the fixed 10 make 72. Draw passes size 0 to learn the room of one
    // table.
    if (Axis == axis)
        return Size + RowHeight() * ShownCount() + (axis->Horizontal() ? 10 : 16);
    if (Axis->Horizontal() == axis->Horizontal())
        return Size;
    // An axis across the table keeps room for the table's outer column beyond the axis' end on
    // its side (left or top: the low side), and for the legend column when that stands there:
    // on the near side of the table it is left of a horizontal table and above a vertical one.
    const bool lowSide = axis->Horizontal() ? !Axis->OtherSide() : Axis->OtherSide();
    const bool legendHere = legend_->Visible() && legend_->OtherSide() != lowSide;
    int need = Overhang(axis, lowSide) + (legendHere ? LegendWidth() : 0);
    if (!lowSide) {
        // On the far side the chart's margin already keeps part of it.
        auto *panel = dynamic_cast<TCustomTeePanel *>(chart_);
        const TRect bounds = panel ? panel->PanelRect() : TRect();
        // A need of 50 with 20 pixels between plot and panel edge leaves 30 to ask for.
        need -= axis->Horizontal() ? bounds.Right - chart_->ChartRect.Right : bounds.Bottom - chart_->ChartRect.Bottom;
    }
    // A maximum, not a sum: the overhang may share the room already asked for in Size.
    return std::max(Size, need);
}

void TDataTableTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    if (Stage == 0 && chart_ && ShownCount() > 0)
        Draw();
}

void TDataTableTool::Draw()
{
    TChartAxis *axis = TableAxis();
    if (!axis)
        return;
    TCanvas3D &c = chart_->Canvas();
    const bool horiz = axis->Horizontal();
    const double oldIncrement = axis->Increment();
    // The increment holds the computed label step while labels and ticks are measured; the guard
    // puts the user's setting back however Draw ends.
    TOnExit restore([axis, oldIncrement] { axis->SetIncrement(oldIncrement); });
    axis->SetIncrement(axis->ComputeLabelStep());
    int offset = axis->LabelsExtent() + std::abs(axis->PosLabels - axis->PosAxis);
    // Tables before this one in the chart's tool list, on the same axis, stand nearer to it:
    // this one starts beyond the room they keep.
    if (autoPosition_)
        for (int i = 0; i < chart_->Tools().Count() && chart_->Tools().ToolAt(i) != this; ++i)
            if (auto *t = dynamic_cast<TDataTableTool *>(chart_->Tools().ToolAt(i));
                t && t->Active() && t->AutoPosition() && t->TableAxis() == axis)
                offset += t->Space(axis, 0);
    const int rowH = RowHeight();

    c.AssignFont(*font_);
    c.SetTextAlign(horiz ? (GDI::TA_CENTER | GDI::TA_TOP)
                         : (GDI::TA_LEFT | GDI::TA_TOP));
    c.SetBackgroundMode(GDI::TRANSPARENT);

    // Position.
    int base, shift;
    // base is the table's coordinate across the axis, shift an offset along it. In a 3D chart an
    // automatically placed table on an other-side axis follows the depth up and to the right: a
    // horizontal one gets base - depth and shift +depth, a vertical one base + depth and shift
    // -depth. left_ and top_ keep the base for a later switch to manual.
    if (autoPosition_) {
        base = axis->PosAxis;
        shift = 0;
        const int depth = chart_->View3D() ? chart_->Width3D : 0;
        if (axis->OtherSide() && depth > 0) {
            base += horiz ? -depth : depth;
            shift = horiz ? depth : -depth;
        }
        if (horiz) {
            top_ = base;
            left_ = 0;
        } else {
            left_ = base;
            top_ = 0;
        }
    } else {
        base = horiz ? top_ : left_;
        shift = horiz ? left_ : top_;
    }

    const int count = chart_->SeriesCount();
    // Gives the edge of series n's strip nearest the axis by counting the shown series placed
    // before it. With base 100, offset 20 and 14-pixel rows below the axis, series 0, 1 and 2
    // start at 120, 134 and 148; inverted, at 148, 134 and 120. The clamps let n be -1 or count,
    // which give the outermost row edges.
    auto row = [&](int n) {
        int k = 0;
        if (inverted_) {
            for (int i = std::max(n + 1, 0); i < count; ++i)
                k += Shown(chart_->SeriesAt(i)) ? 1 : 0;
        } else {
            for (int i = 0; i < std::min(n, count); ++i)
                k += Shown(chart_->SeriesAt(i)) ? 1 : 0;
        }
        // Rows start right at the labels, so the table fits the room kept for it.
        int distance = offset + k * rowH;
        if (axis->OtherSide())
            distance = -distance;
        return horiz ? base + distance : base - distance;
    };
    const int first = row(-1), last = row(count);
    const int nearEdge = autoPosition_ ? base : first;

    const std::vector<int> ticks = axis->TickPixels();
    const bool increasing = ticks.size() >= 2 && ticks[1] > ticks[0];
    auto pointSeparator = [&](int p) {
        if (horiz)
            c.Line(p + shift, nearEdge, p + shift, last + (last >= nearEdge ? 1 : -1));
        else
            c.Line(nearEdge, p + shift, last + (last >= nearEdge ? 1 : -1), p + shift);
    };
    // Pens go by the direction of a line on the screen, not by its role: columnPen_ draws vertical
    // lines and Pen horizontal ones, so the choice flips with the table's direction here and
    // below.
    c.AssignPen(horiz ? *columnPen_ : Pen);
    if (c.Pen().Style() != Graphics::psClear)
        for (std::size_t i = 1; i < ticks.size(); ++i)
            pointSeparator((ticks[i - 1] + ticks[i]) / 2);

    // Cells.
    int firstIndex = -1, lastIndex = -1;
    for (int i = 0; i < count; ++i) {
        TChartSeries *s = chart_->SeriesAt(i);
        s->CalcVisibleRange();
        // A series with a negative first index does not lower the common start; if none has a
        // visible point, firstIndex stays -1 and no cells are drawn.
        if (s->FirstValueIndex >= 0 && (firstIndex < 0 || s->FirstValueIndex < firstIndex))
            firstIndex = s->FirstValueIndex;
        lastIndex = std::max(lastIndex, s->LastValueIndex);
    }
    const int lh = c.LineHeight();
    if (firstIndex >= 0) {
        // Skips indexes to thin out the texts unless too few would remain: with last index 9 a
        // step of 5 gives 9 / 5 = 1 and falls back to 1, with 20 it gives 4 and stays.
        int step = static_cast<int>(axis->IncrementForLabelSize(lh));
        if (step <= 0 || lastIndex / step < 2)
            step = 1;
        c.AssignFont(*font_);
        for (int i = 0; i < count; ++i) {
            TChartSeries *s = chart_->SeriesAt(i);
            if (!Shown(s))
                continue;
            // Text is placed by the top edge of a row or the left edge of a column. row(i) is that
            // edge for a bottom or right axis; otherwise it is the opposite one, and the next edge
            // outwards is taken. Above an axis at 100 with offset 20 and 14-pixel rows, series 0
            // has its bottom at 80 and its top, row(1), at 66.
            const bool ownSlot = horiz ? !axis->OtherSide() : axis->OtherSide();
            const int r = row(ownSlot ? i : (inverted_ ? i - 1 : i + 1));
            for (int d = firstIndex; d <= lastIndex; d += step) {
                // The position comes from the first series that covers index d and has a mark text
                // there, so series with different point values still share one column for an
                // index.
                TChartSeries *column = nullptr;
                for (int k = 0; k < count && !column; ++k) {
                    TChartSeries *o = chart_->SeriesAt(k);
                    if (d >= o->FirstValueIndex && d <= o->LastValueIndex && d < o->Count() && !o->MarkText(d).empty())
                        column = o;
                }
                if (!column)
                    continue;
                const double v = horiz ? column->XValues()->Value(d) : column->YValues()->Value(d);
                if (v < axis->Minimum() || v > axis->Maximum())
                    continue;
                if (d >= s->Count() || s->IsNullPoint(d))
                    continue;
                const int p = (horiz ? axis->CalcXPixel(v) : axis->CalcYPixel(v)) + shift;
                // The slot chosen above puts the text inside its row.
                if (horiz)
                    c.TextOut(p, r, ValueText(s, d));
                else
                    c.TextOut(r + lh / 4 + 1, p - lh / 2, ValueText(s, d));
            }
        }
    }

    // Outer edges.
    int e1 = 0, e2 = 0;
    OuterEdges(axis, ticks, e1, e2);
    if (!ticks.empty()) {
        c.AssignPen(horiz ? *columnPen_ : Pen);
        if (c.Pen().Style() != Graphics::psClear) {
            pointSeparator(e1);
            pointSeparator(e2);
        }
    }
    // Added after the edge lines because pointSeparator adds shift itself.
    e1 += shift;
    e2 += shift;

    // Legend column.
    int s1 = e1, s2 = e2;
    if (legend_->Visible()) {
        // With two or more ticks, this makes e1 the left edge of a horizontal table or the bottom
        // edge of a vertical one. Horizontal ticks 200, 300, 400 come out of OuterEdges as e1 =
        // 450 and e2 = 150 and are exchanged here.
        if ((ticks.size() >= 2 && (horiz ? increasing : !increasing)) || (ticks.size() < 2 && axis->Inverted()))
            std::swap(e1, e2);
        const int w = LegendWidth();
        const int sw = legend_->Symbol()->Visible() ? SymbolWidth() : 0;
        const bool far = legend_->OtherSide();
        int L, Q;
        // s1 and s2 stretch the series lines over the legend column. With edges 150 and 450 and w
        // = 80, a near column spans 70 to 150, a far one 450 to 530.
        if (horiz) {
            L = far ? e2 : e1 - w;
            Q = far ? e2 + w : e2;
            s1 = far ? e1 : e1 - w;
            s2 = far ? e2 + w : e2;
        } else {
            L = far ? e1 - w : e1;
            Q = far ? e1 : e2 - w;
            s1 = far ? e1 + w : e1;
            s2 = far ? e2 : e2 - w;
        }
        c.AssignFont(*legend_->Font());
        c.SetTextAlign(GDI::TA_LEFT | GDI::TA_TOP);
        c.SetBackgroundMode(GDI::TRANSPARENT);
        c.AssignPen(horiz ? *columnPen_ : Pen);
        if (horiz)
            c.Line(far ? Q : L, first, far ? Q : L, last);
        else
            c.Line(first, far ? Q + w : Q, last, far ? Q + w : Q);
        const bool symbolLeft = legend_->Symbol()->Position() == Chart::spLeft;
        for (int n = 0; n < count; ++n) {
            const int i = inverted_ ? count - 1 - n : n;
            TChartSeries *s = chart_->SeriesAt(i);
            if (!Shown(s))
                continue;
            const bool ownSlot = horiz ? !axis->OtherSide() : axis->OtherSide();
            const int r = row(ownSlot ? i : (inverted_ ? i - 1 : i + 1));
            // Set again for each row, or one series' colour would carry over to the next title.
            c.Font().SetColor(legend_->FontSeriesColor() ? s->SeriesColor() : legend_->Font()->Color());
            TRect box;
            if (horiz) {
                const int x = L + 4 + (sw > 0 && symbolLeft ? sw + 4 : 0);
                c.TextOut(x, r, s->TitleOrName());
                box = symbolLeft ? TRect(L + 4, r + 4, L + 4 + sw, r + 12) : TRect(L + w - 4 - sw, r + 4, L + w - 4, r + 12);
            } else {
                // The turned title reads upwards, so the column's lower end, Q + w, is its start
                // and counts as the left for the symbol.
                c.RotatedTextOut(r + 4, sw > 0 && !symbolLeft ? Q + w - 4 : Q + w - sw - 8, s->TitleOrName(), 90);
                box = symbolLeft ? TRect(r + 6, Q + w - 4 - sw, r + 18, Q + w - 4) : TRect(r + 6, Q + 4, r + 6 + sw, Q + 4 + sw);
            }
            if (sw > 0)
                s->DrawLegendSymbol(-1, TeCanvas::NormalizeRect(box));
        }
    }

    // Series separators.
    c.AssignPen(horiz ? Pen : *columnPen_);
    if (c.Pen().Style() != Graphics::psClear) {
        auto along = [&](int r) {
            if (horiz)
                c.Line(s1, r, s2, r);
            else
                c.Line(r, s1, r, s2);
        };
        along(first);
        for (int i = 0; i < count; ++i)
            if (Shown(chart_->SeriesAt(i)))
                along(row(i));
        along(last);
    }
}
