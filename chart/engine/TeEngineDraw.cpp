// What axes and series draw: room for an axis, labels, ticks and grid, the visible
// range of a series, its depth, mark and legend texts.
#include "chart/engine/TeEngine.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/graphics/CanvasCover.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Maths.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
int FontHeightOn(TCanvas3D *c, TTeeFont &f)
{
    if (!c)
        return 0;
    c->AssignFont(f);
    return c->TextHeight("Wj");
}
} // namespace

// ---------------------------------------------------------------------------------
// Room for an axis

int TChartAxis::TicksExtent() const
{
    int r = 0;
    if (Axis.Visible())
        r += Axis.Width() + 1;
    if (Ticks.Visible())
        r += tickLength_;
    if (MinorTicks.Visible())
        r = std::max(r, minorTickLength_);
    return r;
}

int TChartAxis::TextExtent(TTeeFont &Font, int Angle, int FixedSize, const std::string &Text)
{
    if (FixedSize != 0)
        return FixedSize;
    TCanvas3D *c = chart_ ? &chart_->Canvas() : nullptr;
    const bool along = horizontal_ ? (Angle == 0 || Angle == 180) : (Angle == 90 || Angle == 270);
    if (along)
        return FontHeightOn(c, Font);
    if (Text.empty())
        return WidestLabel();
    if (!c)
        return 0;
    c->AssignFont(Font);
    int lines;
    return chart_->MultiLineTextWidth(Text, lines);
}

int TChartAxis::LabelsExtent()
{
    int e = TextExtent(LabelsFont, labelsAngle_, labelsSize_, {});
    return labelsAlternate_ ? 2 * e : e;
}

int TChartAxis::WidestLabel()
{
    if (!chart_)
        return 0;
    TCanvas3D *c = &chart_->Canvas();
    c->AssignFont(LabelsFont);
    int lines, w = 0;
    if (!items_.Automatic()) {
        labelFormat_.clear(); // custom labels show their values in the owner's format
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const TAxisItem &it = items_[i];
            if (!it.Visible())
                continue;
            // each in its own font
            c->AssignFont(*it.Font());
            w = std::max(w, chart_->MultiLineTextWidth(it.Text().empty() ? ValueToLabelText(it.Value()) : it.Text(),
                                                       lines));
        }
        c->AssignFont(LabelsFont);
        return w;
    }
    switch (EffectiveLabelStyle()) {
    case TeEngine::talValue: {
        const double s = ComputeLabelStep();
        double lo = iMin_, hi = iMax_;
        if (s != 0 && (roundFirstLabel_ || (isDateTime_ && exactDateTime_))) {
            lo = std::trunc(lo / s) * s;
            hi = std::trunc(hi / s) * s;
        }
        auto saved = chart_->OnGetAxisLabel;
        chart_->OnGetAxisLabel = nullptr;
        if (s == 0) {
            w = std::max(chart_->MultiLineTextWidth(ValueToLabelText(lo), lines),
                         chart_->MultiLineTextWidth(ValueToLabelText(hi), lines));
        } else {
            double v = hi;
            int walked = 0;
            for (; walked < 5000 && v >= lo; ++walked, v -= s)
                w = std::max(w, chart_->MultiLineTextWidth(ValueToLabelText(v), lines));
            // The labels as they will be drawn too: on a logarithmic axis the step is a
            // factor, and the walk above reaches none but the first of them; a range of one
            // value is drawn as that value, unrounded ("1,273.11", where the walk rounded to
            // "1,273"). A label wider than its room would be drawn over the axis title.
            if (logarithmic_ || walked <= 2)
                for (double d : LabelValues())
                    w = std::max(w, chart_->MultiLineTextWidth(ValueToLabelText(d), lines));
        }
        chart_->OnGetAxisLabel = saved;
        return w + c->TextWidth(" ");
    }
    case TeEngine::talMark: return chart_->WidestMarkText();
    case TeEngine::talText: return chart_->WidestPointLabel();
    default: return 0;
    }
}

void TChartAxis::CalcPositions(TRect &R, bool Reserve)
{
    const int side = horizontal_ ? (otherSide_ ? R.Top : R.Bottom) : (otherSide_ ? R.Right : R.Left);
    // +1 moves away from the chart rectangle.
    const int away = horizontal_ ? (otherSide_ ? -1 : 1) : (otherSide_ ? 1 : -1);
    int shift = 0;
    if (chart_ && positionPercent_ != 0) {
        const int length = horizontal_ ? chart_->ChartHeight : chart_->ChartWidth;
        shift = positionUnits_ == TeeProcs::muPixels ? static_cast<int>(positionPercent_)
                                           : static_cast<int>(SysUtils::Round(length * positionPercent_ / 100));
    }
    if (!Reserve) {
        PosAxis = side - away * shift;
        PosLabels = PosAxis + away * TicksExtent();
        PosTitle = PosLabels + away * LabelsExtent();
        return;
    }
    auto take = [&](int amount) {
        if (horizontal_)
            (otherSide_ ? R.Top : R.Bottom) -= away * amount;
        else
            (otherSide_ ? R.Right : R.Left) -= away * amount;
    };
    auto edge = [&] { return horizontal_ ? (otherSide_ ? R.Top : R.Bottom) : (otherSide_ ? R.Right : R.Left); };
    // Positions are taken from the outside in: title first, then labels, then ticks.
    int outer = edge();
    if (isDepth_) {
        PosTitle = otherSide_ ? R.Right : R.Left;
    } else if (Title.Visible() && !Title.Caption().empty()) {
        take(TextExtent(*Title.Font(), Title.Angle(), titleSize_, Title.Caption()));
        PosTitle = outer;
        outer = edge();
    } else {
        PosTitle = outer;
    }
    if (labels_) {
        int ext = LabelsExtent();
        if (chart_)
            chart_->Axes().SpaceHook.Call(this, ext);
        take(ext);
        PosLabels = edge();
    } else {
        PosLabels = edge();
    }
    const int ticks = (chart_ ? chart_->WallSizeForAxis(this) : 0) + TicksExtent();
    if (ticks > 0)
        take(ticks);
    PosAxis = edge();
    PosTitle -= away * shift;
    PosLabels -= away * shift;
}

TRect TChartAxis::HitRect()
{
    const int from = labels_ ? PosLabels : PosAxis;
    const int away = horizontal_ ? (otherSide_ ? -1 : 1) : (otherSide_ ? 1 : -1);
    int a = from, b = PosAxis - away * 3;
    if (!labels_) {
        a = PosAxis;
        b = PosAxis - away * 3;
    }
    if (a > b)
        std::swap(a, b);
    if (horizontal_)
        return TRect{iStart_, a, iEnd_, b};
    return TRect{a, iStart_, b, iEnd_};
}

bool TChartAxis::ContainsPoint(int X, int Y)
{
    if (!IsVisibleNow || !visible_)
        return false;
    const TRect r = HitRect();
    return X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom;
}

// ---------------------------------------------------------------------------------
// Drawing an axis on the chart canvas (flat drawing; depth is ignored)

void TChartAxis::DrawIndexLabels()
{
    if (chart_->ActiveSeriesCount() == 0)
        return;
    // One label per depth row, named after the series shown there.
    const int first = static_cast<int>(std::trunc(iMin_)), last = static_cast<int>(std::trunc(iMax_));
    for (int a = first; a <= last; ++a) {
        const double v = iMax_ - a - 0.5;
        const int p = CalcPixel(v);
        if (!tickOnLabelsOnly_)
            AddTick(p, v);
        if (!labels_)
            continue;
        TChartSeries *s = chart_->ActiveLegendSeries(a);
        std::string text = s ? s->TitleOrName() : std::string();
        if (chart_->OnGetAxisLabel)
            chart_->OnGetAxisLabel(this, nullptr, a, text);
        if (!text.empty())
            DrawLabelAt(p, text, v);
    }
}

void TChartAxis::DrawLabel(int X, int Y, const std::string &Text, int Angle)
{
    DrawLabel(X, Y, iZPos_, Text, Angle);
}

void TChartAxis::DrawLabel(int X, int Y, int Z, const std::string &Text, int Angle)
{
    TCanvas3D *c = chart_ ? &chart_->Canvas() : nullptr;
    if (!c)
        return;
    const int h = c->TextHeight("Wj");
    Angle = ((Angle % 360) + 360) % 360;
    const bool bottom = horizontal_ && !otherSide_, top = horizontal_ && otherSide_;
    const bool left = !horizontal_ && !otherSide_;
    constexpr unsigned centre = GDI::TA_CENTER, centreBottom = GDI::TA_CENTER | GDI::TA_BOTTOM;
    unsigned align = GDI::TA_LEFT;
    // Alignment and offset of the reference point by angle and side.
    switch (Angle) {
    case 0:
        if (isDepth_)
            align = otherSide_ ? GDI::TA_LEFT : GDI::TA_RIGHT;
        else if (horizontal_)
            align = bottom ? centre : centreBottom;
        else {
            align = left ? GDI::TA_RIGHT : GDI::TA_LEFT;
            if (labelsAlign_ == TeEngine::alOpposite) {
                align = left ? GDI::TA_LEFT : GDI::TA_RIGHT;
                X += left ? -LabelsExtent() : LabelsExtent();
            }
            if (!isDepth_)
                Y -= h / 2;
        }
        break;
    case 90:
        if (horizontal_) {
            align = bottom ? GDI::TA_RIGHT : GDI::TA_LEFT;
            X -= h / 2;
        } else
            align = left ? centreBottom : centre;
        if (isDepth_)
            Y += h / 2;
        break;
    case 180:
        if (horizontal_)
            align = bottom ? centreBottom : centre;
        else
            align = left ? GDI::TA_LEFT : GDI::TA_RIGHT;
        if (!horizontal_)
            Y += h / 2;
        if (isDepth_)
            Y += h / 2;
        break;
    case 270:
        if (horizontal_) {
            align = bottom ? GDI::TA_LEFT : GDI::TA_RIGHT;
            X += h / 2;
        } else
            align = left ? centre : centreBottom;
        if (isDepth_)
            Y += h / 2;
        break;
    case 45:
        if (bottom) {
            const int d = static_cast<int>(SysUtils::Round(c->TextWidth(Text) * std::sin(Maths::PiD / 4)));
            X -= d;
            Y += d;
        } else if (top) {
            const int d = c->TextWidth("Wj");
            X -= d;
            Y -= d;
        }
        break;
    default:
        break;
    }

    auto splitLines = [](const std::string &t) {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start <= t.size()) {
            std::size_t end = t.find('\r', start);
            out.push_back(t.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return out;
    };
    int z = isDepth_ ? Z : iZPos_;
    bool draw = true;
    std::string text = Text;
    c->SetTextAlign(align);
    if (OnDrawLabel) {
        OnDrawLabel(this, X, Y, z, text, draw);
        if (!draw) {
            c->SetTextAlign(GDI::TA_LEFT);
            return;
        }
    }
    const std::vector<std::string> lines = splitLines(text);
    const int n = static_cast<int>(lines.size());
    // The block is moved so that, stepping one line height before each line, the
    // first line lands on the reference point; lines advance down the text.
    const int H = (Angle == 180 || Angle == 270) ? -h : h;
    const int half = static_cast<int>(SysUtils::Round(H * (n + 1) / 2.0));
    const bool acrossLines = Angle == 90 || Angle == 270; // lines stack along x
    if (horizontal_) {
        if (Angle == 0)
            Y -= top ? n * H : H;
        else if (Angle == 180)
            Y -= bottom ? n * H : H;
        else if (acrossLines)
            X -= half;
        else
            Y -= H;
    } else {
        if (Angle == 0 || Angle == 180)
            Y -= half;
        else if (Angle == 90)
            X -= left ? n * H : H;
        else if (Angle == 270)
            X -= left ? H : n * H;
        else
            Y -= H;
    }
    if (frameShape_ && !frameShape_->Transparent())
        PaintLabelFrame(*c, X + (acrossLines ? H : 0), Y + (acrossLines ? 0 : H), z, lines, align, Angle);
    for (const std::string &line : lines) {
        if (acrossLines)
            X += H;
        else
            Y += H;
        if (Angle != 0)
            c->RotatedTextOut3D(X, Y, z, line, Angle);
        else if (labelsExponent_)
            DrawExponentLabel(X, Y, z, line, align);
        else
            c->TextOut3D(X, Y, z, line);
    }
    c->SetTextAlign(GDI::TA_LEFT);
}

void TChartAxis::PaintLabelFrame(TCanvas3D &c, int X, int Y, int Z, const std::vector<std::string> &Lines,
                                 unsigned Align, int Angle)
{
    // The text block in its own frame: s along the text, t down the lines, with the
    // first line's reference point at the origin.
    int w = 0;
    for (const std::string &line : Lines)
        w = std::max(w, c.TextWidth(line));
    const int h = c.TextHeight("Wj"), n = static_cast<int>(Lines.size());
    const unsigned across = Align & (GDI::TA_CENTER | GDI::TA_RIGHT);
    const double sMin = across == GDI::TA_CENTER ? -w / 2.0 : across == GDI::TA_RIGHT ? -w : 0;
    const double tMin = (Align & GDI::TA_BOTTOM) ? -h : 0;
    const double sc = sMin + w / 2.0, tc = tMin + n * h / 2.0;
    const double a = Angle * Maths::PiD / 180;
    const double cx = X + sc * std::cos(a) + tc * std::sin(a), cy = Y - sc * std::sin(a) + tc * std::cos(a);
    const int width = w + c.TextWidth("W"), height = n * h;
    const int left = static_cast<int>(SysUtils::Round(cx - width / 2.0));
    const int top = static_cast<int>(SysUtils::Round(cy - height / 2.0));
    frameShape_->PaintRotated(TRect(left, top, left + width, top + height), Angle, Z);
    // Painting the frame leaves its own brush, with the brush's background opaque: the
    // text goes over the frame clear, or each line would stand on a box of that background.
    c.Brush().SetStyle(Graphics::bsClear);
    c.SetBackgroundMode(cbmTransparent);
    c.SetTextAlign(Align);
}

void TChartAxis::DrawExponentLabel(int X, int Y, int Z, const std::string &Text, unsigned Align)
{
    TCanvas3D *c = &chart_->Canvas();
    const std::size_t e = Text.find_first_of("Ee");
    if (e == std::string::npos) {
        c->TextOut3D(X, Y, Z, Text);
        return;
    }
    const std::string mantissa = Text.substr(0, e), exponent = Text.substr(e + 1);
    const int h = c->TextHeight("Wj");
    const int raise = (h - 1) / 2 - 2;
    TFont &font = c->Font();
    const int size = font.Size();
    const int mantissaWidth = c->TextWidth(mantissa);
    auto drawExponent = [&](int x) {
        font.SetSize(size - size / 4);
        c->TextOut3D(x, Y - raise, Z, exponent);
        font.SetSize(size);
    };
    auto exponentWidth = [&] {
        font.SetSize(size - size / 4);
        const int w = c->TextWidth(exponent);
        font.SetSize(size);
        return w;
    };
    const unsigned horizontalAlign = Align & (GDI::TA_CENTER | GDI::TA_RIGHT);
    if (horizontalAlign == GDI::TA_LEFT) {
        c->TextOut3D(X, Y, Z, mantissa);
        drawExponent(X + mantissaWidth + 1);
        return;
    }
    // Right-aligned pieces, the exponent last; a centred label centres the whole.
    const int ew = exponentWidth();
    int end = X;
    if (horizontalAlign == GDI::TA_CENTER)
        end = X + (mantissaWidth + 1 + ew) / 2;
    c->SetTextAlign(GDI::TA_RIGHT | (Align & GDI::TA_BOTTOM));
    drawExponent(end);
    c->TextOut3D(end - ew - 1, Y, Z, mantissa);
    c->SetTextAlign(Align);
}

void TChartAxis::DrawLabelAt(int Pixel, const std::string &Text, double Value)
{
    if (tickOnLabelsOnly_)
        AddTick(Pixel, Value);
    items_.Record(Value, Text);
    TCanvas3D *c = &chart_->Canvas();
    c->AssignFont(LabelsFont);
    c->Brush().SetStyle(Graphics::bsClear);
    c->SetBackgroundMode(cbmTransparent);
    int pos = PosLabels;
    if (labelsAlternate_) {
        const int away = horizontal_ ? (otherSide_ ? -1 : 1) : (otherSide_ ? 1 : -1);
        if (alternate_)
            pos += away * (horizontal_ ? c->TextHeight("Wj") : WidestLabel());
        alternate_ = !alternate_;
    }
    if (isDepth_) {
        // Along the floor at the chart's side, the depth being the label's pixel.
        const int h = c->TextHeight("Wj");
        int z = Pixel;
        const TView3DOptions *view = chart_->View3DOptions();
        if (view && (view->Orthogonal() || view->Rotation() == 360 || view->Rotation() == 0))
            z += h / 2;
        const int x = otherSide_ ? PosLabels : PosLabels - c->TextWidth("W") / 2 - 2;
        const int y = otherSide_ ? chart_->ChartRect.Bottom - iZPos_ : chart_->ChartRect.Top + iZPos_;
        DrawLabel(x, y, z, Text, labelsAngle_);
    } else if (horizontal_)
        DrawLabel(Pixel, pos, Text, labelsAngle_);
    else
        DrawLabel(pos, Pixel, Text, labelsAngle_);
}

void TChartAxis::DrawValueLabel(double Value)
{
    const int p = CalcPixel(Value);
    if (!(labelsOnAxis_ || (p > iStart_ && p < iEnd_)))
        return;
    if (!tickOnLabelsOnly_)
        AddTick(p, Value);
    if (labels_)
        DrawLabelAt(p, ValueToLabelText(Value), Value);
}

void TChartAxis::DrawSeriesLabels(bool MarksText)
{
    std::vector<TChartSeries *> list;
    int first = -1, last = -1;
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
        TChartSeries *s = chart_->SeriesAt(i);
        if (s->Active() && s->UsesAxis(this)) {
            list.push_back(s);
            s->CalcVisibleRange();
            if (s->FirstValueIndex >= 0) {
                first = first < 0 ? s->FirstValueIndex : std::min(first, s->FirstValueIndex);
                last = std::max(last, s->LastValueIndex);
            }
        }
    }
    if (first < 0)
        return;
    TCanvas3D *c = &chart_->Canvas();
    c->AssignFont(LabelsFont);
    const bool along = horizontal_ || labelsAngle_ == 90 || labelsAngle_ == 270;
    const int h = c->TextHeight("Wj");
    // Labels kept apart: a label whose place is nearer the last one drawn than that one's
    // own half overlaps it whatever its size, and is passed over unmeasured. Of a million
    // labels along an axis a few hundred show, and measuring the rest took most of a draw.
    const bool apart = labelsSeparation_ > 0;
    bool drawnBefore = false;
    int prevPos = 0, prevHalf = 0;
    for (int i = first; i <= last; ++i) {
        std::string text;
        double value = 0;
        for (TChartSeries *s : list) {
            if (i < s->FirstValueIndex || i > s->LastValueIndex)
                continue;
            std::string t = MarksText ? s->MarkText(i) : s->PointLabel(i);
            if (chart_->OnGetAxisLabel)
                chart_->OnGetAxisLabel(this, s, i, t);
            if (!t.empty()) {
                text = t;
                value = horizontal_ ? s->XValues()->Value(i) : s->YValues()->Value(i);
                break;
            }
        }
        if (text.empty() || value < iMin_ || value > iMax_)
            continue;
        const int p = CalcPixel(value);
        if (!tickOnLabelsOnly_)
            AddTick(p, value);
        if (!labels_ || (apart && drawnBefore && std::abs(p - prevPos) < prevHalf))
            continue;
        // Across the axis a label takes its lines' height: its width is not needed.
        int lines = 0;
        const int size =
            along ? chart_->MultiLineTextWidth(text, lines) : h * TCustomAxisPanel::MultiLineCount(text);
        if (labelsSeparation_ != 0 && drawnBefore) {
            const int half = (size + size * 2 * labelsSeparation_ / 100) / 2;
            if (std::abs(p - prevPos) < prevHalf + half)
                continue;
            prevHalf = half;
        } else {
            prevHalf = size / 2;
        }
        DrawLabelAt(p, text, value);
        prevPos = p;
        drawnBefore = true;
    }
}

void TChartAxis::DrawCustomLabels()
{
    TCanvas3D *c = &chart_->Canvas();
    const TRestore<TTeeCustomShape *> plainFrame(frameShape_);
    for (int i = 0; i < items_.Count(); ++i) {
        TAxisItem *it = items_.Item(i);
        const double value = it->Value();
        if (value < minimum_ || value > maximum_)
            continue;
        const int p = CalcPixel(value);
        if (!tickOnLabelsOnly_)
            AddTick(p, value);
        if (!labels_ || !it->Visible())
            continue;
        if (tickOnLabelsOnly_)
            AddTick(p, value);
        // the item is the label's shape: its own font, and its frame when not transparent
        c->AssignFont(*it->Font());
        c->Brush().SetStyle(Graphics::bsClear);
        c->SetBackgroundMode(cbmTransparent);
        frameShape_ = it;
        const std::string text = it->Text().empty() ? ValueToLabelText(value) : it->Text();
        DrawLabel(horizontal_ ? p : PosLabels, horizontal_ ? PosLabels : p, text, labelsAngle_);
    }
}

void TChartAxis::DrawTitle()
{
    if (!Title.Visible() || Title.Caption().empty() || isDepth_)
        return;
    TCanvas3D *c = &chart_->Canvas();
    c->BeginGroup("title");
    c->AssignFont(*Title.Font());
    c->SetBackgroundMode(cbmTransparent);
    const bool exp = labelsExponent_;
    labelsExponent_ = false;
    frameShape_ = &Title;
    struct Restore {
        TChartAxis &axis;
        bool exponent;
        TCanvas3D *c;
        ~Restore()
        {
            axis.labelsExponent_ = exponent;
            axis.frameShape_ = nullptr;
            c->EndGroup();
        }
    } restore{*this, exp, c};
    // Leaves the canvas with the title's font as it is written (smaller where the chart is
    // too short for it).
    const int centre = TitleCentre();
    if (horizontal_)
        DrawLabel(centre, PosTitle, Title.Caption(), Title.Angle());
    else
        DrawLabel(PosTitle, centre, Title.Caption(), Title.Angle());
}

int TChartAxis::TitleCentre()
{
    // A title written along the axis is centred on it, and moved along it as far as keeps it
    // inside the chart: centred on a short axis low in a chart, a long title ran over the
    // chart's top edge and lost its first letters. One longer than the chart is centred on it.
    const int angle = ((Title.Angle() % 360) + 360) % 360;
    const bool along = horizontal_ ? (angle == 0 || angle == 180) : (angle == 90 || angle == 270);
    if (!chart_ || !along || isDepth_)
        return iCenter_;
    TCanvas3D &c = chart_->Canvas();
    c.AssignFont(*Title.Font());
    const TRect &b = chart_->ChartBounds;
    const int from = horizontal_ ? b.Left : b.Top, to = horizontal_ ? b.Right : b.Bottom;
    // A title longer than the chart (a chart kept low by a short screen, a window manager's
    // panel and title bar) is written in a smaller font, down to one still read: centred on
    // the chart in its own font, it lost letters at both ends. Only the canvas's copy of the
    // font is made smaller; the title keeps its own. It steps by whole points: a height
    // between two is written at the nearer point size, as long as before.
    int length = c.TextWidth(Title.Caption());
    TFont &f = c.Font();
    for (int size = f.Size() - 1; length >= to - from && size >= MinTitleFontSize; --size) {
        f.SetSize(size);
        length = c.TextWidth(Title.Caption());
    }
    if (length >= to - from)
        return (from + to) / 2;
    return std::clamp(iCenter_, from + (length + 1) / 2, to - (length + 1) / 2);
}

void TChartAxis::DrawSolidAxisLine()
{
    // A bar as thick as the pen, in the pen's colour, without outline.
    TCanvas3D *c = &chart_->Canvas();
    const int w = std::max(1, Axis.Width()), half = w / 2;
    c->Pen().SetStyle(Graphics::psClear);
    c->Brush().SetStyle(Graphics::bsSolid);
    c->Brush().SetColor(Axis.Color());
    const bool cylinder = Axis.LineMode() == TeEngine::lmCylinder;
    const int lo = std::min(iStart_, iEnd_), hi = std::max(iStart_, iEnd_);
    if (!chart_->View3D() && !isDepth_) {
        // seen flat, both modes are a filled rectangle
        if (horizontal_)
            c->Rectangle(lo, PosAxis - half, hi, PosAxis - half + w);
        else
            c->Rectangle(PosAxis - half, lo, PosAxis - half + w, hi);
    } else if (isDepth_) {
        const int x = otherSide_ ? chart_->ChartRect.Right : chart_->ChartRect.Left, y = chart_->ChartRect.Bottom;
        c->Cube(x - half, x - half + w, y - half, y - half + w, lo, hi, true);
    } else if (horizontal_) {
        if (cylinder)
            c->Cylinder(false, lo, PosAxis - half, hi, PosAxis - half + w, iZPos_ - half, iZPos_ - half + w, true);
        else
            c->Cube(lo, hi, PosAxis - half, PosAxis - half + w, iZPos_ - half, iZPos_ - half + w, true);
    } else {
        if (cylinder)
            c->Cylinder(true, PosAxis - half, lo, PosAxis - half + w, hi, iZPos_ - half, iZPos_ - half + w, true);
        else
            c->Cube(PosAxis - half, PosAxis - half + w, lo, hi, iZPos_ - half, iZPos_ - half + w, true);
    }
    c->Brush().SetStyle(Graphics::bsClear);
}

void TChartAxis::DrawGrid()
{
    GridHook.Call(this);
    if (!Grid.Visible())
        return;
    TCanvas3D *c = &chart_->Canvas();
    c->Pen().SetColor(Grid.Color() == clDefault ? clGray : Grid.Color());
    c->Pen().SetWidth(Grid.Width());
    c->Pen().SetStyle(Grid.Style());
    const int every = std::max(1, Grid.DrawEvery());
    const TRect &r = chart_->ChartRect;
    const bool in3D = chart_->View3D();
    const int depth = chart_->Width3D;
    auto across = [&](int p, int z) {
        if (horizontal_) {
            c->MoveTo3D(p, r.Top + 1, z);
            c->LineTo3D(p, r.Bottom, z);
        } else {
            c->MoveTo3D(r.Left + 1, p, z);
            c->LineTo3D(r.Right, p, z);
        }
    };
    auto line = [&](int p) {
        if (p <= iStart_ || p >= iEnd_)
            return;
        if (isDepth_) {
            // up the left wall and across the floor
            c->MoveTo3D(r.Left, r.Bottom, p);
            c->LineTo3D(r.Left, r.Top, p);
            c->MoveTo3D(r.Left, r.Bottom, p);
            c->LineTo3D(r.Right, r.Bottom, p);
        } else if (!in3D) {
            if (horizontal_) {
                c->MoveTo(p, r.Top + 1);
                c->LineTo(p, r.Bottom);
            } else {
                c->MoveTo(r.Left + 1, p);
                c->LineTo(r.Right, p);
            }
        } else if (chart_->AxisBehind()) {
            // on the back wall, and along the side from the grid's depth position
            if (!HideBackGrid)
                across(p, depth);
            const int z0 = static_cast<int>(SysUtils::Round(depth * Grid.ZPosition() / 100.0));
            if (!HideSideGrid && z0 < depth) {
                if (horizontal_) {
                    c->MoveTo3D(p, PosAxis, z0);
                    c->LineTo3D(p, PosAxis, depth);
                } else {
                    c->MoveTo3D(PosAxis, p, z0);
                    c->LineTo3D(PosAxis, p, depth);
                }
            }
        } else
            across(p, 0);
    };
    const int n = static_cast<int>(ticks_.size());
    if (Grid.Centered()) {
        for (int i = 1; i < n; ++i)
            if (i % every == 0)
                line(static_cast<int>(SysUtils::Round((ticks_[i] + ticks_[i - 1]) / 2.0)));
    } else {
        for (int i = 0; i < n; ++i)
            if (i % every == 0)
                line(ticks_[i]);
    }
}

void TChartAxis::DrawAxisParts()
{
    TCanvas3D *c = &chart_->Canvas();
    c->Brush().SetStyle(Graphics::bsClear);
    c->SetBackgroundMode(cbmTransparent);
    const int wall = chart_->WallSizeForAxis(this);
    const int away = horizontal_ ? (otherSide_ ? -1 : 1) : (otherSide_ ? 1 : -1);
    const bool in3D = chart_->View3D();
    const TRect &chartRect = chart_->ChartRect;
    // Depth axes run along z on the floor, at the chart's right (other side) or left edge.
    const int depthX = otherSide_ ? chartRect.Right : chartRect.Left;
    // A tick or line segment across the axis at a position along it.
    auto seg = [&](int along, int from, int to) {
        if (isDepth_) {
            c->MoveTo3D(depthX + (from - PosAxis), chartRect.Bottom, along);
            c->LineTo3D(depthX + (to - PosAxis), chartRect.Bottom, along);
        } else if (in3D) {
            if (horizontal_) {
                c->MoveTo3D(along, from, iZPos_);
                c->LineTo3D(along, to, iZPos_);
            } else {
                c->MoveTo3D(from, along, iZPos_);
                c->LineTo3D(to, along, iZPos_);
            }
        } else if (horizontal_) {
            c->MoveTo(along, from);
            c->LineTo(along, to);
        } else {
            c->MoveTo(from, along);
            c->LineTo(to, along);
        }
    };
    auto usePen = [&](const TChartPen &p) {
        c->Pen().SetColor(p.Color());
        c->Pen().SetWidth(p.Width());
        c->Pen().SetStyle(p.Style());
    };
    if (Axis.Visible()) {
        if (Axis.LineMode() != TeEngine::lmLine)
            DrawSolidAxisLine();
        else {
            usePen(Axis);
            if (isDepth_) {
                c->MoveTo3D(depthX, chartRect.Bottom, iStart_);
                c->LineTo3D(depthX, chartRect.Bottom, iEnd_);
            } else if (in3D) {
                if (horizontal_) {
                    c->MoveTo3D(iStart_, PosAxis, iZPos_);
                    c->LineTo3D(iEnd_, PosAxis, iZPos_);
                } else {
                    c->MoveTo3D(PosAxis, iStart_, iZPos_);
                    c->LineTo3D(PosAxis, iEnd_, iZPos_);
                }
            } else if (horizontal_) {
                c->MoveTo(iStart_, PosAxis);
                c->LineTo(iEnd_, PosAxis);
            } else {
                c->MoveTo(PosAxis, iStart_);
                c->LineTo(PosAxis, iEnd_);
            }
        }
    }
    const int base = PosAxis + away * wall;
    if (Ticks.Visible() && tickLength_ > 0) {
        usePen(Ticks);
        for (int t : ticks_)
            seg(t, base + away, base + away * (1 + tickLength_));
    }
    DrawGrid();
    if (TicksInner.Visible() && tickInnerLength_ > 0) {
        usePen(TicksInner);
        for (int t : ticks_)
            seg(t, PosAxis - away, PosAxis - away * (1 + tickInnerLength_));
    }
    if ((MinorTicks.Visible() || MinorGrid.Visible()) && !ticks_.empty() && minorTickCount_ > 0) {
        std::vector<int> minors;
        if (logarithmic_)
            minors = LogMinorPixels();
        for (std::size_t i = 1; i < ticks_.size() && !logarithmic_; ++i) {
            const double step = (ticks_[i] - ticks_[i - 1]) / static_cast<double>(minorTickCount_ + 1);
            for (int j = 1; j <= minorTickCount_; ++j)
                minors.push_back(static_cast<int>(SysUtils::Round(ticks_[i - 1] + j * step)));
            if (i == 1)
                for (int j = 1; j <= minorTickCount_; ++j)
                    minors.push_back(static_cast<int>(SysUtils::Round(ticks_[0] - j * step)));
            if (i + 1 == ticks_.size())
                for (int j = 1; j <= minorTickCount_; ++j)
                    minors.push_back(static_cast<int>(SysUtils::Round(ticks_[i] + j * step)));
        }
        const int lo = std::min(iStart_, iEnd_), hi = std::max(iStart_, iEnd_);
        for (int m : minors) {
            if (m <= lo || m >= hi)
                continue;
            if (MinorTicks.Visible()) {
                usePen(MinorTicks);
                seg(m, base + away, base + away * (1 + minorTickLength_));
            }
            if (MinorGrid.Visible()) {
                usePen(MinorGrid);
                const TRect &r = chart_->ChartRect;
                if (horizontal_)
                    seg(m, r.Top + 1, r.Bottom);
                else
                    seg(m, r.Left + 1, r.Right);
            }
        }
    }
    c->SetBackgroundMode(cbmOpaque);
}

std::vector<int> TChartAxis::LogMinorPixels() const
{
    // Every decade that holds a tick, and the one below the first, is divided evenly.
    std::vector<double> starts;
    for (double v : tickValues_)
        if (std::isfinite(v) && v > 0)
            starts.push_back(v);
    std::vector<int> out;
    if (starts.empty() || !(logBase_ > 1))
        return out;
    std::sort(starts.begin(), starts.end());
    starts.insert(starts.begin(), starts.front() / logBase_);
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    for (double v : starts) {
        const double step = (v * logBase_ - v) / (minorTickCount_ + 1);
        for (int j = 1; j <= minorTickCount_; ++j) {
            const double m = v + j * step;
            if (m >= iMin_ && m <= iMax_)
                out.push_back(CalcPixel(m));
        }
    }
    return out;
}

void TChartAxis::Draw(bool CalcPosAxis)
{
    if (!chart_)
        return;
    IsDateTime();
    if (CalcPosAxis) {
        TRect r = chart_->ChartRect;
        CalcPositions(r, false);
    }
    TCanvas3D &canvas = chart_->Canvas();
    canvas.BeginGroup("axis");
    TOnExit endGroup([&canvas] { canvas.EndGroup(); });
    DrawTitle();
    ticks_.clear();
    tickValues_.clear();
    alternate_ = !horizontal_;
    // Only value labels at the axis's own step take the decimals that step needs (set
    // while the step is computed); event and custom labels show the owner's format.
    labelFormat_.clear();
    if (items_.Automatic()) {
        items_.StartAutomatic();
        const TAxisLabelStyle style = EffectiveLabelStyle();
        if (style == TeEngine::talValue) {
            bool eventDone = false;
            if (chart_->OnGetNextAxisLabel) {
                double v = iMin_;
                bool stop = true;
                for (int idx = 0; idx <= 2000; ++idx) {
                    stop = true;
                    v = idx == 0 ? iMin_ : v;
                    chart_->OnGetNextAxisLabel(this, idx, v, stop);
                    if (stop) {
                        eventDone = idx > 0;
                        break;
                    }
                    eventDone = true;
                    if (v < iMin_ - 1e-7 || v > iMax_ + 1e-7)
                        break;
                    DrawValueLabel(v);
                }
            }
            if (!eventDone) {
                // A label that would cover part of the last one drawn is left out (with
                // the tick that belongs to it only): two texts drawn over each other read
                // as neither. The step is measured on a few labels only, and labels of one
                // format still differ in width; labels that stand apart are all drawn.
                TCanvas3D &lc = chart_->Canvas();
                lc.AssignFont(LabelsFont);
                const int angle = ((labelsAngle_ % 360) + 360) % 360;
                const bool flat = angle == 0 || angle == 180, upright = angle == 90 || angle == 270;
                const bool thin = labels_ && !labelsAlternate_ && !isDepth_ && (flat || upright);
                const bool byWidth = horizontal_ ? flat : upright;
                const int lineHeight = lc.TextHeight("Wj");
                bool drawnBefore = false;
                int lastPixel = 0, lastSize = 0;
                for (double v : LabelValues()) {
                    const int p = CalcPixel(v);
                    if (!(labelsOnAxis_ || (p > iStart_ && p < iEnd_)))
                        continue;
                    if (!tickOnLabelsOnly_)
                        AddTick(p, v);
                    if (!labels_)
                        continue;
                    const std::string text = ValueToLabelText(v);
                    if (thin && !text.empty()) {
                        lc.AssignFont(LabelsFont);
                        int lines = 1;
                        const int w = chart_->MultiLineTextWidth(text, lines);
                        const int size = byWidth ? w : lineHeight * std::max(lines, 1);
                        if (drawnBefore && 2 * std::abs(p - lastPixel) < lastSize + size)
                            continue;
                        drawnBefore = true;
                        lastPixel = p;
                        lastSize = size;
                    }
                    DrawLabelAt(p, text, v);
                }
            }
        } else if (style == TeEngine::talMark) {
            DrawSeriesLabels(true);
        } else if (style == TeEngine::talText) {
            if (isDepth_)
                DrawIndexLabels();
            else
                DrawSeriesLabels(false);
        }
    } else {
        DrawCustomLabels();
    }
    DrawAxisParts();
}

void TChartAxis::DrawWithScale(double AIncrement, double AMax, double AMin, int PosL, int PosT,
                               int APos)
{
    const double oldInc = increment_, oldMax = maximum_, oldMin = minimum_;
    const bool oldAuto = automatic_;
    const double wMin = iMin_, wMax = iMax_;
    automatic_ = false;
    increment_ = AIncrement;
    maximum_ = AMax;
    minimum_ = AMin;
    {
        TOnExit restored([&] {
            increment_ = oldInc;
            maximum_ = oldMax;
            minimum_ = oldMin;
            automatic_ = oldAuto;
            SetWorkingRange(wMin, wMax);
        });
        ResetWorkingRange();
        PosLabels = PosL;
        PosTitle = PosT;
        PosAxis = APos;
        Draw(false);
    }
}

// ---------------------------------------------------------------------------------
// Series drawing state

void TChartSeries::AssignZOrder()
{
    if (!chart_)
        return;
    if (chart_->View3D()) {
        if (zOrderFixed_ >= 0)
            chart_->MaxZOrder = std::max(chart_->MaxZOrder, zOrderFixed_);
        else {
            ++chart_->MaxZOrder;
            zOrderAuto_ = chart_->MaxZOrder;
        }
    } else {
        zOrderAuto_ = 0;
    }
}

void TChartSeries::CalcZPositions()
{
    const int per = chart_ ? chart_->SeriesDepth() : 0;
    StartZ = per * EffectiveZOrder();
    EndZ = depth_ == -1 ? StartZ + per : StartZ + depth_;
    MiddleZ = (StartZ + EndZ) / 2;
}

bool TChartSeries::SharesDepthSlot() const
{
    if (!chart_ || !chart_->View3D())
        return false;
    if (const auto *rows = chart_->DrawingDepthRows()) {
        const auto it = rows->Sharing.find(EffectiveZOrder());
        const int others = (it == rows->Sharing.end() ? 0 : it->second) - (Active() && !HasZValues ? 1 : 0);
        return others > 0;
    }
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
        TChartSeries *s = chart_->SeriesAt(i);
        if (s != this && s->Active() && !s->HasZValues && s->EffectiveZOrder() == EffectiveZOrder())
            return true;
    }
    return false;
}

bool TChartSeries::IsFirstInDepthSlot() const
{
    if (!Active() || !chart_)
        return false;
    if (const auto *rows = chart_->DrawingDepthRows()) {
        const auto it = rows->First.find(EffectiveZOrder());
        return it == rows->First.end() || it->second == this;
    }
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
        TChartSeries *s = chart_->SeriesAt(i);
        if (s == this)
            return true;
        if (s->Active() && s->EffectiveZOrder() == EffectiveZOrder())
            return false;
    }
    return true;
}

void TChartSeries::CalcVisibleRange()
{
    FirstValueIndex = LastValueIndex = -1;
    const int n = PointCount();
    if (n == 0)
        return;
    TChartValueList *nm = NotMandatoryValueList();
    TChartAxis *axis = yMandatory_ ? resolvedHoriz_ : resolvedVert_;
    if (CalcVisiblePoints && nm->Order() != TeEngine::loNone && axis && chart_) {
        const TRect &r = chart_->ChartRect;
        const bool inv = axis->Inverted();
        const bool offs = axis->MinimumOffset() != 0 || axis->MaximumOffset() != 0;
        int lowPix, highPix;
        if (yMandatory_) {
            if (!offs) {
                lowPix = inv ? r.Right : r.Left;
                highPix = inv ? r.Left : r.Right;
            } else {
                lowPix = (inv ? r.Right : r.Left) + axis->MinimumOffset() - 1;
                highPix = (inv ? r.Left : r.Right) - axis->MaximumOffset() + 1;
            }
        } else {
            if (!offs) {
                lowPix = inv ? r.Top : r.Bottom;
                highPix = inv ? r.Bottom : r.Top;
            } else {
                lowPix = (inv ? r.Top : r.Bottom) - axis->MaximumOffset();
                highPix = (inv ? r.Bottom : r.Top) + axis->MinimumOffset();
            }
        }
        const double lowLimit = axis->PixelToValue(lowPix);
        const double highLimit = axis->PixelToValue(highPix);
        int first = 0;
        if (!(nm->Value(0) > lowLimit)) {
            while (first < n && nm->Value(first) < lowLimit)
                ++first;
            if (first >= n) {
                FirstValueIndex = -1;
                return;
            }
        }
        int last;
        if (nm->Value(n - 1) > highLimit) {
            last = first;
            while (last < n - 1 && nm->Value(last) < highLimit)
                ++last;
            if (!DrawBetweenPoints)
                while (last > 0 && nm->Value(last) > highLimit)
                    --last;
        } else {
            last = n - 1;
        }
        FirstValueIndex = first;
        LastValueIndex = last;
        return;
    }
    FirstValueIndex = 0;
    LastValueIndex = n - 1;
}

void TChartSeries::NotifySeriesTools(int Kind)
{
    if (chart_)
        for (int i = 0; i < chart_->Tools().Count(); ++i)
            if (auto *t = dynamic_cast<TTeeCustomToolSeries *>(chart_->Tools().ToolAt(i)))
                if (t->Active() && t->Series() == this)
                    t->SeriesNotify(this, Kind);
}

void TChartSeries::BeforeDrawPoints()
{
    NotifySeriesTools(1);
    BeforeDrawValuesListeners.Call(this);
    if (BeforeDrawValues)
        BeforeDrawValues(this);
}

void TChartSeries::AfterDrawPoints()
{
    NotifySeriesTools(4);
    AfterDrawValuesListeners.Call(this);
    if (AfterDrawValues)
        AfterDrawValues(this);
}

void TChartSeries::DrawVisiblePoints()
{
    if (FirstValueIndex < 0)
        return;
    std::vector<int> order = PointDrawOrder(FirstValueIndex, LastValueIndex);
    if (!DrawsForward())
        std::reverse(order.begin(), order.end());
    for (int i : order)
        DrawPoint(i);
}

namespace {

// The pixels of a drawing area already painted over, row by row: each pixel leads to the
// first one at or right of it that is not (union by the next pixel, paths halved), so that
// asking about a rectangle costs its rows and painting one the pixels it newly covers.
// With KeepsPainters, each pixel painted keeps the mark that paints it last. When the area
// is the whole surface (IsSurface), nothing beyond it shows and it counts as painted over.
class TPaintedOver {
public:
    TPaintedOver(const TRect &Area, bool IsSurface, bool KeepsPainters)
        : area_(Area), width_(Area.Right - Area.Left), height_(Area.Bottom - Area.Top), surface_(IsSurface),
          next_(std::size_t(std::max(width_ + 1, 0)) * std::size_t(std::max(height_, 0))),
          painter_(KeepsPainters ? next_.size() : 0, -1)
    {
        for (std::size_t i = 0; i < next_.size(); ++i)
            next_[i] = int(i % std::size_t(width_ + 1));
    }

    // Whether every pixel of R has been painted over.
    bool Covers(TRect R)
    {
        if (!Within(R))
            return false;
        for (int y = R.Top; y < R.Bottom; ++y)
            if (Next(y - area_.Top, R.Left - area_.Left) < R.Right - area_.Left)
                return false;
        return true;
    }

    // Whether every pixel of R is painted by a mark after the one of index Index (marks are
    // painted by rising index), when painters are kept.
    bool PaintedAfter(TRect R, int Index)
    {
        if (painter_.empty() || !Within(R))
            return false;
        for (int y = R.Top; y < R.Bottom; ++y) {
            const int *row = painter_.data() + std::size_t(y - area_.Top) * std::size_t(width_ + 1);
            if (std::any_of(row + (R.Left - area_.Left), row + (R.Right - area_.Left),
                            [Index](int Painter) { return Painter <= Index; }))
                return false;
        }
        return true;
    }

    // Marks are met from the last painted to the first: a pixel's painter is the first met
    // that paints it.
    void Paint(const TRect &R, int Painter)
    {
        const int left = std::max(R.Left, area_.Left) - area_.Left, right = std::min(R.Right, area_.Right) - area_.Left;
        // a rectangle beyond the area's sides has no pixel in its rows
        if (left >= right)
            return;
        for (int y = std::max(R.Top, area_.Top); y < std::min(R.Bottom, area_.Bottom); ++y)
            for (int x = Next(y - area_.Top, left); x < right; x = Next(y - area_.Top, x + 1)) {
                Row(y - area_.Top)[x] = x + 1;
                if (!painter_.empty())
                    painter_[std::size_t(y - area_.Top) * std::size_t(width_ + 1) + std::size_t(x)] = Painter;
            }
    }

private:
    // Cuts R to what of it can show; false when it reaches beyond the area elsewhere.
    bool Within(TRect &R) const
    {
        if (surface_) {
            R = TRect(std::max(R.Left, area_.Left), std::max(R.Top, area_.Top), std::min(R.Right, area_.Right),
                      std::min(R.Bottom, area_.Bottom));
            if (R.IsEmpty())
                R = TRect(area_.Left, area_.Top, area_.Left, area_.Top);
            return true;
        }
        return R.Left >= area_.Left && R.Top >= area_.Top && R.Right <= area_.Right && R.Bottom <= area_.Bottom;
    }
    int *Row(int Y) { return next_.data() + std::size_t(Y) * std::size_t(width_ + 1); }
    int Next(int Y, int X)
    {
        int *row = Row(Y);
        while (row[X] != X) {
            row[X] = row[row[X]];
            X = row[X];
        }
        return X;
    }
    TRect area_;
    int width_, height_;
    bool surface_;
    std::vector<int> next_;
    std::vector<int> painter_;
};

// Beyond this many pixels the drawing area is not kept track of: every mark is painted.
constexpr std::int64_t MostTrackedPixels = std::int64_t(1) << 24;
// Beyond this many the pixels' painters are not kept: every text of a mark painted is.
constexpr std::int64_t MostPaintersKept = std::int64_t(1) << 22;
// The most texts whose widths are kept while finding the covered marks.
constexpr std::size_t MostKeptTextWidths = 1 << 12;
// The most value texts kept while placing the marks.
constexpr std::size_t MostKeptValueTexts = 1 << 12;

} // namespace

void TChartSeries::DrawAllMarks()
{
    Marks.BeginPlacing();
    TOnExit endPlacing([this] { Marks.EndPlacing(); });
    // The value format stays as it is while the marks are placed: a value's text is made
    // once however many marks show it.
    std::unordered_map<std::uint64_t, std::string> valueTexts;
    valueTexts_ = &valueTexts;
    TOnExit forgetValueTexts([this] { valueTexts_ = nullptr; });
    const int every = Marks.DrawEveryStep();
    // The text and placement of a mark to be painted (roughly: in a box at least as wide),
    // or no format for a point without one.
    const auto textOf = [&](int i, std::string &t) -> TTeeCustomShape * {
        if (i % every != 0 || IsNullPoint(i))
            return nullptr;
        t = MarkText(i);
        if (t.empty())
            return nullptr;
        TTeeCustomShape *format = Marks.FormatOf(i);
        return format->Visible() ? format : nullptr;
    };
    const auto measure = [&](int i, TTeeCustomShape &format, const std::string &t, TSeriesMarkPosition &p,
                             bool roughly) {
        p = TSeriesMarkPosition();
        MeasureMark(format, t, p, PointPixelX(i), PointPixelY(i), roughly);
    };
    const auto place = [&](int i, std::string &t, TSeriesMarkPosition &p) -> TTeeCustomShape * {
        TTeeCustomShape *format = textOf(i, t);
        if (format)
            measure(i, *format, t, p, false);
        return format;
    };
    std::string t;
    // One position serves every mark of a drawing.
    TSeriesMarkPosition p;
    TRect area = chart_ ? chart_->ChartBounds : TRect();
    // On a surface of pixels nothing beyond it shows: the marks are followed over all of it,
    // those along the chart's edges too, and what they paint beyond it counts as unseen.
    TCanvas3D *canvas = chart_ ? &chart_->Canvas() : nullptr;
    TCanvas *target = canvas ? canvas->TargetCanvas() : nullptr;
    const bool onPixels = target && !canvas->MakingMetafile && CanvasCover::PaintsPixels(*target);
    bool wholeSurface = false;
    if (onPixels && target->GetMapMode() == GDI::MM_TEXT) {
        const TSize size = target->DeviceSize();
        const TPoint origin = target->LPtoDP(TPoint(0, 0));
        const TRect surface(-origin.X, -origin.Y, size.cx - origin.X, size.cy - origin.Y);
        if (!surface.IsEmpty() && std::int64_t(size.cx) * std::int64_t(size.cy) <= MostTrackedPixels) {
            area = surface;
            wholeSurface = true;
        }
    }
    const std::int64_t pixels = std::int64_t(area.Right - area.Left) * std::int64_t(area.Bottom - area.Top);
    if (!SkipsCoveredMarks || !chart_ || chart_->View3D() || pixels <= 0 || pixels > MostTrackedPixels ||
        FirstValueIndex < 0 || LastValueIndex < FirstValueIndex) {
        for (int i = FirstValueIndex; i >= 0 && i <= LastValueIndex; ++i)
            if (place(i, t, p))
                DrawMark(i, t, p);
        return;
    }
    // Last painted first: a mark whose every pixel the marks after it paint over cannot be
    // seen. It keeps a place unpainted (for clicks: one inside marks that cover it), found
    // without shaping its text when a box as wide as the text can be is covered already.
    // On a surface of pixels the text of a mark painted is left out where the marks after
    // it paint over every pixel it can paint (most of a crowd of marks shows a sliver).
    const bool textsHidden = onPixels && pixels <= MostPaintersKept;
    TPaintedOver over(area, wholeSurface, textsHidden);
    std::vector<bool> painted(std::size_t(LastValueIndex - FirstValueIndex + 1), false);
    // The places of the marks to be painted, last first, as measured, with the margins in
    // pixels of each one's own font: painting them then measures no text again, and places
    // each text as measuring it just before would (a mark of its own format has its font).
    struct TMeasured {
        TSeriesMarkPosition Position;
        std::array<int, 4> Margins;
        bool ShadowUnseen;
    };
    std::vector<TMeasured> measured;
    // The widths of the printable ASCII characters in each format's font, each measured
    // once: a rough box then comes near the text's own width, so that a mark under later
    // ones is seen to be covered without shaping its text. The font's line height with them.
    // Where the font's tables prove a text as wide as its characters' advances together,
    // its width is their sum: the widths of a million texts each its own are summed.
    struct TFontMeasures {
        std::array<int, 128> CharWidths;
        int LineHeight;
        std::shared_ptr<const Graphics::TSummedWidths> Summed;
    };
    std::unordered_map<const TTeeCustomShape *, TFontMeasures> fontMeasures;
    const auto measuresOf = [&](TTeeCustomShape &Format) -> const TFontMeasures & {
        auto [at, made] = fontMeasures.try_emplace(&Format);
        if (made) {
            TCanvas3D &c = chart_->Canvas();
            c.AssignFont(*Format.Font());
            at->second.CharWidths.fill(0);
            for (int ch = 0x20; ch < 0x7F; ++ch)
                at->second.CharWidths[std::size_t(ch)] = c.TextWidth(std::string(1, char(ch)));
            at->second.LineHeight = c.LineHeight();
            // a font's shadow widens what the chart's canvas measures
            const TTeeShadow *shadow = Format.Font()->ShadowIfAny();
            if (Format.TextFormat() != TeCanvas::ttfHtml && !(shadow && shadow->Visible()) && c.TargetCanvas())
                at->second.Summed = c.TargetCanvas()->SummedWidths();
        }
        return at->second;
    };
    // The width of each text measured in each plain format's font, for marks showing the
    // same text (a value, a label) again: the font and text are the same, and so is the
    // measure. Up to a bound of texts, for marks whose texts are each their own.
    std::unordered_map<const TTeeCustomShape *, std::unordered_map<std::string, int>> textWidths;
    std::size_t widthsKept = 0;
    const auto widthOf = [&](TTeeCustomShape &Format, const std::string &Text) -> const int * {
        if (Format.TextFormat() == TeCanvas::ttfHtml)
            return nullptr;
        auto &kept = textWidths[&Format];
        if (const auto at = kept.find(Text); at != kept.end())
            return &at->second;
        if (widthsKept >= MostKeptTextWidths)
            return nullptr;
        chart_->Canvas().AssignFont(*Format.Font());
        int lines = 0;
        const int w = chart_->MultiLineTextWidth(Text, lines);
        ++widthsKept;
        return &kept.emplace(Text, w).first->second;
    };
    // Most marks are measured only to be found covered: their texts are not kept.
    std::optional<Graphics::TTextsMeasuredOnce> once(std::in_place);
    for (int i = LastValueIndex; i >= FirstValueIndex; --i) {
        TTeeCustomShape *format = textOf(i, t);
        if (!format)
            continue;
        const TFontMeasures &font = measuresOf(*format);
        const std::optional<int> summed = font.Summed ? font.Summed->Of(t) : std::nullopt;
        const int x = PointPixelX(i), y = PointPixelY(i);
        TRect reach;
        if (!summed) {
            p = TSeriesMarkPosition();
            MeasureMark(*format, t, p, x, y, true, &font.CharWidths, nullptr, &font.LineHeight);
            TSeriesMarkPosition rough = p;
            Marks.StorePosition(i, rough);
            reach = Marks.PaintedReach(*format, rough);
            if (!reach.IsEmpty() && over.Covers(reach))
                continue;
        }
        p = TSeriesMarkPosition();
        MeasureMark(*format, t, p, x, y, false, nullptr, summed ? &*summed : widthOf(*format, t), &font.LineHeight);
        const TSeriesMarkPosition fresh = p;
        Marks.StorePosition(i, p);
        reach = Marks.PaintedReach(*format, p);
        if (!reach.IsEmpty() && over.Covers(reach))
            continue;
        painted[std::size_t(i - FirstValueIndex)] = true;
        // the text just measured (its last line) is drawn: its measure is kept for that
        once->KeepLast();
        const TMargins &m = *Marks.Margins();
        const TRect covered = Marks.PaintedOver(*format, p);
        // the box paints over its own shadow's inside; the marks after it may paint over
        // the rest (a mark among many often shows only part of its box)
        bool shadowUnseen = false;
        if (!covered.IsEmpty()) {
            const std::vector<TRect> outside = Marks.ShadowOutside(*format, p, covered);
            shadowUnseen = !outside.empty() &&
                           std::all_of(outside.begin(), outside.end(), [&](const TRect &R) { return over.Covers(R); });
        }
        measured.push_back({fresh, {m.PixelLeft, m.PixelTop, m.PixelRight, m.PixelBottom}, shadowUnseen});
        if (!covered.IsEmpty())
            over.Paint(covered, i);
        // a shadow painted paints over those of the marks before it in the same place
        if (!shadowUnseen)
            for (const TRect &R : Marks.ShadowCover(*format, p))
                over.Paint(R, i);
    }
    once.reset();
    int paintingIndex = -1;
    if (textsHidden)
        Marks.TextCovered = [&over, &paintingIndex](const TRect &R) { return over.PaintedAfter(R, paintingIndex); };
    TOnExit paintTexts([this] { Marks.TextCovered = nullptr; });
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i)
        if (painted[std::size_t(i - FirstValueIndex)]) {
            paintingIndex = i;
            TMargins &m = *Marks.Margins();
            p = measured.back().Position;
            const std::array<int, 4> &margins = measured.back().Margins;
            m.PixelLeft = margins[0];
            m.PixelTop = margins[1];
            m.PixelRight = margins[2];
            m.PixelBottom = margins[3];
            Marks.LeavesShadowOut = measured.back().ShadowUnseen;
            measured.pop_back();
            TOnExit paintShadows([this] { Marks.LeavesShadowOut = false; });
            if (textOf(i, t))
                DrawMark(i, t, p);
        }
}

void TChartSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    Marks.DrawMark(Index, PointColor(Index), Position, Text);
}

bool TChartSeries::IsViewFront() const
{
    return !(chart_ && chart_->ViewTurned);
}

bool TChartSeries::DrawsForward() const
{
    if (!yMandatory_)
        return !(resolvedVert_ && resolvedVert_->Inverted());
    const bool inv = resolvedHoriz_ && resolvedHoriz_->Inverted();
    return IsViewFront() ? !inv : inv;
}

int TChartSeries::PointPixelX(int Index) const
{
    return resolvedHoriz_ ? resolvedHoriz_->CalcXPixel(XValueAt(Index)) : 0;
}

int TChartSeries::PointPixelY(int Index) const
{
    return resolvedVert_ ? resolvedVert_->CalcYPixel(YValueAt(Index)) : 0;
}

int TChartSeries::XValueToPixel(double v) const { return resolvedHoriz_ ? resolvedHoriz_->CalcXPixel(v) : 0; }
int TChartSeries::YValueToPixel(double v) const { return resolvedVert_ ? resolvedVert_->CalcYPixel(v) : 0; }
double TChartSeries::PixelToXValue(int p) const { return resolvedHoriz_ ? resolvedHoriz_->PixelToValue(p) : 0; }
double TChartSeries::PixelToYValue(int p) const { return resolvedVert_ ? resolvedVert_->PixelToValue(p) : 0; }
int TChartSeries::XExtentInPixels(double Span) const { return resolvedHoriz_ ? resolvedHoriz_->ValueExtentInPixels(Span) : 0; }
int TChartSeries::YExtentInPixels(double Span) const { return resolvedVert_ ? resolvedVert_->ValueExtentInPixels(Span) : 0; }

int TChartSeries::MandatoryValueToPixel(double v) const
{
    return yMandatory_ ? YValueToPixel(v) : XValueToPixel(v);
}

bool TChartSeries::IsPointInChart(int Index) const
{
    if (!chart_)
        return false;
    const int x = PointPixelX(Index), y = PointPixelY(Index);
    const TRect &r = chart_->ChartRect;
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

void TChartSeries::PageValueRange(int &First, int &Last) const
{
    const int n = PointCount();
    if (n == 0) {
        First = Last = -1;
        return;
    }
    const int per = chart_ ? chart_->Pages().MaxPointsPerPage() : 0;
    if (per <= 0) {
        First = 0;
        Last = n - 1;
        return;
    }
    // Worked out wider than the settings: a page of any size, or a page far beyond the
    // last, falls back within the points.
    const std::int64_t page = chart_->Pages().Current();
    std::int64_t first = (page - 1) * per, last;
    if (first >= n)
        first = std::int64_t(per) * std::max(0, n / per - 1);
    last = first + per - 1;
    if (last >= n)
        last = (n % per) + first - 1;
    First = int(first);
    Last = int(last);
}

// ---------------------------------------------------------------------------------
// Texts

std::string TChartSeries::NameOrDefault() const
{
    if (!Name().empty() || !chart_)
        return Name();
    return "Series" + std::to_string(chart_->SeriesList().IndexOf(this) + 1);
}

std::string TChartSeries::TitleOrName() const
{
    std::string t = Title();
    if (t.empty())
        return NameOrDefault();
    std::replace(t.begin(), t.end(), '\x06', ' ');
    return t;
}

std::string TChartSeries::ValueText(double v) const
{
    if (!valueTexts_)
        return SysUtils::FormatFloat(valueFormat_, v);
    const auto bits = std::bit_cast<std::uint64_t>(v);
    if (const auto at = valueTexts_->find(bits); at != valueTexts_->end())
        return at->second;
    std::string s = SysUtils::FormatFloat(valueFormat_, v);
    if (valueTexts_->size() < MostKeptValueTexts)
        valueTexts_->emplace(bits, s);
    return s;
}

std::string TChartSeries::XText(double v) const
{
    if (resolvedHoriz_)
        return resolvedHoriz_->ValueToLabelText(v);
    return ValueText(v);
}

std::string TChartSeries::PercentText(int Index, bool WithTotal)
{
    const double total = MandatoryValueList()->SumOfAbsValues();
    const double pc = total == 0 ? 100 : std::fabs(MandatoryValue(Index)) * 100 / total;
    std::string s = SysUtils::FormatFloat(percentFormat_, pc);
    if (WithTotal)
        s += std::string(Marks.MultiLine() ? "\r" : " ") + "of " + ValueText(total);
    return s;
}

std::string TChartSeries::MarkText(int Index)
{
    std::string s;
    TMarksItem *item = Marks.Items.At(Index);
    if (item && item->TextSet()) {
        TStrings &lines = *item->Text();
        for (int l = 0; l < lines.Count(); ++l)
            s += (l ? "\r\n" : "") + lines.Strings(l);
    } else {
        const std::string sep = Marks.MultiLine() ? "\r" : " ";
        // the value formatted only for the styles that show it: a page of marks formats
        // every point's
        const auto value = [&] { return ValueText(MarkValue(Index)); };
        const auto lv = [&] {
            std::string label = PointLabel(Index);
            return label.empty() ? value() : label;
        };
        switch (Marks.Style()) {
        case TeEngine::smsValue: s = value(); break;
        case TeEngine::smsPercent: s = PercentText(Index, false); break;
        case TeEngine::smsLabel: s = lv(); break;
        case TeEngine::smsLabelPercent: s = lv() + sep + PercentText(Index, false); break;
        case TeEngine::smsLabelValue: s = lv() + sep + value(); break;
        case TeEngine::smsLegend:
            s = chart_ ? chart_->PointLegendText(this, Index) : std::string();
            if (!Marks.MultiLine())
                std::replace(s.begin(), s.end(), '\x06', ' ');
            break;
        case TeEngine::smsPercentTotal: s = PercentText(Index, true); break;
        case TeEngine::smsLabelPercentTotal: s = lv() + sep + PercentText(Index, true); break;
        case TeEngine::smsXValue: s = XText(NotMandatoryValueList()->ValueAt(Index)); break;
        case TeEngine::smsXY: s = XText(NotMandatoryValueList()->ValueAt(Index)) + sep + value(); break;
        case TeEngine::smsSeriesTitle: s = TitleOrName(); break;
        case TeEngine::smsPointIndex: s = std::to_string(Index); break;
        case TeEngine::smsPercentRelative: {
            const double first = MandatoryValue(0);
            const double pc = Index == 0 ? 100 : MandatoryValue(Index) * 100 / first;
            s = SysUtils::FormatFloat(percentFormat_, pc);
            break;
        }
        }
    }
    if (OnGetMarkText)
        OnGetMarkText(this, Index, s);
    return s;
}

std::string TChartSeries::LegendItemText(int Index, TLegendTextStyle TextStyle)
{
    const int i = LegendToValueIndex(Index);
    const std::string label = PointLabel(i);
    if (TextStyle == TeEngine::ltsPlain)
        return label;
    const double v = MandatoryValue(i);
    const std::string sep = "\x06";
    std::string value;
    if (MandatoryValueList()->DateTime() && SysUtils::IsValidDateTime(v))
        value = SysUtils::FormatDateTime(TeEngine::DateTimeFormatFor(v), v);
    else
        value = ValueText(v);
    const double total = MandatoryValueList()->SumOfAbsValues();
    const std::string percent = SysUtils::FormatFloat(percentFormat_, total == 0 ? 100 : v * 100 / total);
    const std::string x = XText(xValues_->ValueAt(i));
    switch (TextStyle) {
    case TeEngine::ltsLeftValue: return label.empty() ? value : value + sep + label;
    case TeEngine::ltsRightValue: return label.empty() ? value : label + sep + value;
    case TeEngine::ltsLeftPercent: return label.empty() ? percent : percent + sep + label;
    case TeEngine::ltsRightPercent: return label.empty() ? percent : label + sep + percent;
    case TeEngine::ltsXValue: return x;
    case TeEngine::ltsValue: return value;
    case TeEngine::ltsPercent: return percent;
    case TeEngine::ltsXAndValue: return x + sep + value;
    case TeEngine::ltsXAndPercent: return x + sep + percent;
    default: return label;
    }
}

// ---------------------------------------------------------------------------------
// Mouse tracking and legend symbols

bool TChartSeries::TrackMouse(int X, int Y)
{
    if (Cursor == 0 && !OnMouseEnter && !OnMouseLeave)
        return false;
    if (PointIndexAt(X, Y) < 0) {
        MouseLeftChart();
        return false;
    }
    if (Cursor != 0 && chart_)
        chart_->SetCursor(Cursor);
    if (!mouseInside_) {
        mouseInside_ = true;
        if (OnMouseEnter)
            OnMouseEnter(this);
    }
    return true;
}

void TChartSeries::MouseLeftChart()
{
    if (!mouseInside_)
        return;
    mouseInside_ = false;
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TChartSeries::PaintLegendSymbol(int, const TRect &Rect)
{
    if (chart_)
        chart_->PaintSymbolRect(Rect);
}

void TChartSeries::DrawLegendSymbol(int Index, const TRect &Rect)
{
    if (!chart_ || (Index == -1 && ColorEachPoint()))
        return;
    TCustomAxisPanel &chart = *chart_;
    const bool oldAuto = chart.AutoRepaint;
    chart.AutoRepaint = false;
    const TBrushStyle seriesStyle = Brush.Style();
    // Whatever happens while painting, the chart repaints again and the series
    // keeps its own brush.
    struct Restore {
        TCustomAxisPanel &chart;
        bool autoRepaint;
        TChartBrush &brush;
        TBrushStyle style;
        ~Restore()
        {
            if (brush.Style() != style)
                brush.SetStyle(style);
            chart.AutoRepaint = autoRepaint;
        }
    } restore{chart, oldAuto, Brush, seriesStyle};
    const TColor color = Index == -1 ? SeriesColor() : LegendItemColor(Index);
    TCanvas3D &c = chart.Canvas();
    c.Brush().SetColor(color);
    if (color == clNone)
        return;
    TColor back = chart.LegendSymbolBackColor();
    TBrushStyle style = seriesStyle;
    c.AssignPen(Pen);
    AdjustLegendSymbol(Index, back, style);
    if (TChartPen *p = chart.LegendSymbolPen())
        c.AssignPen(*p);
    if (back == clDefault) {
        back = chart.LegendSymbolBackColor();
        if (back == clDefault)
            back = chart.Color();
    }
    if (style != seriesStyle && !Brush.HasImage())
        Brush.SetStyle(style);
    chart.SelectContrastBrush(c.Brush().Color(), Brush, back);
    PaintLegendSymbol(Index, Rect);
}

void TChartSeries::BorrowChart(TCustomAxisPanel *Chart)
{
    chart_ = Chart;
    ResolveAxes();
}

void TChartSeries::ReturnChart()
{
    chart_ = nullptr;
    ResolveAxes();
}

void TeEngine::DrawSeriesIcon(TCanvas &Canvas, const TChartSeries *Series, int X, int Y)
{
    TBitmap icon;
    if (TeeProcs::LoadSeriesBitmap(Series, icon))
        Canvas.Draw(X, Y, &icon);
}
