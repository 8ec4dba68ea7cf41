// Series drawn in a circle, and the pie: slice angles, the grouped "Other" slice,
// exploded slices, several pies sharing the plot, marks on callouts and hit tests.
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeLimits.h"
#include "platform/ObjectBeingRead.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {
constexpr double Pi = std::numbers::pi;
int Rnd(double v) { return TeCanvas::Round(v); }

// A slice's gradient ends in the slice's colour and starts in it made brighter or darker.
void SetSliceGradientColors(const TGradientColorsForDrawing &Slice, TColor Color, int Bright)
{
    // The sign of Bright picks the direction: -40 darkens the start by 40 and 40 lightens it by
    // 40. With 0 the gradient's own start colour stays.
    Slice.SetEndColor(Color);
    if (Bright != 0)
        Slice.SetStartColor(Bright < 0 ? TeCanvas::DarkenColor(Color, -Bright) : TeCanvas::LightenColor(Color, Bright));
}
} // namespace

// ---------------------------------------------------------------------------------
// TCircledSeries

TCircledSeries::TCircledSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    gradient_ = std::make_unique<TTeeGradient>(changed);
    shadow_ = std::make_unique<TCircledShadow>(changed);
    shadow_->SetDefaults(0xA0A0A0, 3);
    XValues()->SetName("Angle");
    CalcVisiblePoints = false;
}

TCircledSeries::~TCircledSeries()
{
    // the chart's view is given back here: once this destructor has run, leaving the chart
    // no longer reaches this class
    RestoreView3D();
}

void TCircledSeries::SetupView3D()
{
    // A chart read from a file keeps the view it was stored with: the settings it had
    // before its circles changed them were not stored, so nothing is kept aside then.
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || viewSetUp_ || !Active() || IsLoading() || chart->IsDestroying() || chart->IsLoading() ||
        chart->Canvas().DrawsInTrue3D())
        return;
    // The chart's own view is kept by one circled series at a time. If a sibling holds it already,
    // the view now on the chart is the changed one, and saving that would lose the settings to go
    // back to.
    bool keptBySibling = false;
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (auto *c = dynamic_cast<TCircledSeries *>(chart->SeriesAt(i)); c && c != this && c->savedView3D_)
            keptBySibling = true;
    TView3DOptions *view = chart->View3DOptions();
    if (!keptBySibling) {
        savedView3D_ = std::make_unique<TView3DOptions>();
        savedView3D_->Assign(view);
    }
    // The flag is set on a series that saved nothing too: RestoreView3D looks for it to find who
    // can take over the kept settings.
    viewSetUp_ = true;
    AdjustView3D(*view);
}

void TCircledSeries::RestoreView3D()
{
    if (!viewSetUp_)
        return;
    viewSetUp_ = false;
    // The copy is taken out of the member first, so this series holds nothing afterwards whichever
    // way the method ends. A series that was not the keeper stops at the next test and leaves the
    // view alone.
    std::unique_ptr<TView3DOptions> saved = std::move(savedView3D_);
    TCustomAxisPanel *chart = ParentChart();
    if (!saved || !chart)
        return;
    // another circle still on show keeps the chart's own settings until it leaves too
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (auto *c = dynamic_cast<TCircledSeries *>(chart->SeriesAt(i)); c && c != this && c->viewSetUp_) {
            // Ownership of the copy passes on. With pies A and B, where A saved the view, A
            // leaving hands the copy to B, and the chart gets its settings back when B leaves.
            c->savedView3D_ = std::move(saved);
            return;
        }
    if (!chart->IsDestroying())
        chart->View3DOptions()->Assign(saved.get());
}

void TCircledSeries::SetActive(bool v)
{
    TChartSeries::SetActive(v);
    // The state is read back from Active() rather than taken from v, so the view follows what the
    // base setter really left. Setting the same state twice does no harm, as viewSetUp_ stops the
    // second pass.
    if (Active())
        SetupView3D();
    else
        RestoreView3D();
}

void TCircledSeries::AttachedToChart()
{
    TChartSeries::AttachedToChart();
    SetupView3D();
}

void TCircledSeries::DetachedFromChart()
{
    // still on the chart here: the settings go back to the chart being left
    RestoreView3D();
    TChartSeries::DetachedFromChart();
}

template <typename F>
void TCircledSeries::ForKindOf(F f)
{
    if (!ParentChart())
        return;
    for (int i = 0; i < ParentChart()->SeriesCount(); ++i)
        if (auto *c = dynamic_cast<TCircledSeries *>(ParentChart()->SeriesAt(i)))
            if (c != this && ClassType()->inherits(c->ClassType()))
                f(c);
}

void TCircledSeries::SetCircled(bool v)
{
    SetBooleanAndRepaint(circled_, v);
    // The others' fields are written directly. Through their setters, two series of one class
    // would call each other back without end.
    ForKindOf([v](TCircledSeries *c) {
        c->circled_ = v;
        c->customXRadius_ = c->customYRadius_ = 0;
    });
}

void TCircledSeries::SetCustomXRadius(int v)
{
    TeeLimits::InRange("CustomXRadius", v, 0, TeeLimits::MaxCustomRadius);
    SetIntegerAndRepaint(customXRadius_, v);
    ForKindOf([v](TCircledSeries *c) { c->customXRadius_ = v; });
}

void TCircledSeries::SetCustomYRadius(int v)
{
    TeeLimits::InRange("CustomYRadius", v, 0, TeeLimits::MaxCustomRadius);
    SetIntegerAndRepaint(customYRadius_, v);
    ForKindOf([v](TCircledSeries *c) { c->customYRadius_ = v; });
}

void TCircledSeries::SetRotationAngle(int v)
{
    const int turn = TeeLimits::Turn(v);
    rotationAsStored_ = Classes::AsStored(this, v, turn);
    // PointOnCircle and PointAngle work from the radians, not from rotation_, so the two must
    // change together. The radians come first because the last call asks for a repaint.
    rotationRadians_ = turn * Pi / 180;
    SetIntegerAndRepaint(rotation_, turn);
}

// Angles are in radians and run counter-clockwise from the right; y is subtracted because screen y
// grows downwards. With centre (100, 100), radii of 50 and no rotation, an angle of Pi / 2 gives
// (100, 50), the top of the circle.
TPoint TCircledSeries::PointOnCircle(double Angle, double XRadius, double YRadius) const
{
    const double a = rotationRadians_ + Angle;
    return TPoint(xCenter_ + Rnd(std::cos(a) * XRadius), yCenter_ - Rnd(std::sin(a) * YRadius));
}

// The reverse of PointOnCircle, giving an angle from 0 up to but not including 2 Pi. Dividing the
// offsets by the radii turns the ellipse into a unit circle first, which is why a zero radius is
// answered early with 0.
double TCircledSeries::PointAngle(int X, int Y) const
{
    if (xRadius_ == 0 || yRadius_ == 0)
        return 0;
    const double dx = (X - xCenter_) / static_cast<double>(xRadius_);
    const double dy = (yCenter_ - Y) / static_cast<double>(yRadius_);
    double a;
    if (dx == 0)
        a = dy >= 0 ? Pi / 2 : -Pi / 2;
    else
        a = std::atan2(dy, dx);
    // fmod keeps the sign of its first argument, so a negative rest is raised by one turn: -Pi / 2
    // less a rotation of Pi / 2 is -Pi, which becomes Pi.
    a = std::fmod(a - rotationRadians_, 2 * Pi);
    if (a < 0)
        a += 2 * Pi;
    // A tiny negative rest plus a full turn can round to exactly 2 Pi, which is the same direction
    // as 0 and is returned as that.
    return a < 2 * Pi ? a : 0;
}

void TCircledSeries::AdjustLegendSymbol(int, TColor &BackColor, TBrushStyle &) { BackColor = EffectiveCircleBackColor(); }

// The first colour that applies wins: the one set on the series, white without a chart or when
// printing, the back wall's if it is not transparent, and last the chart's own.
TColor TCircledSeries::EffectiveCircleBackColor() const
{
    if (circleBackColor_ != clDefault)
        return circleBackColor_;
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return clWhite;
    if (chart->Printing)
        return clWhite;
    if (auto *c = dynamic_cast<TCustomChart *>(chart); c && !c->BackWall()->Transparent())
        return c->BackWall()->Color();
    return chart->Color();
}

// Sets centre, size and radii together from one rectangle, in whole pixels: sides at 10 and 111
// give width 101, centre 60 and radius 50. Radii set before the call are overwritten, so
// CalcCircle applies the custom ones after it.
void TCircledSeries::SetCircleRect(const TRect &R)
{
    circleRect_ = R;
    circleWidth_ = R.Right - R.Left;
    circleHeight_ = R.Bottom - R.Top;
    xCenter_ = (R.Left + R.Right) / 2;
    yCenter_ = (R.Top + R.Bottom) / 2;
    xRadius_ = circleWidth_ / 2;
    yRadius_ = circleHeight_ / 2;
}

void TCircledSeries::CalcCircle()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TRect r = TeCanvas::NormalizeRect(chart->ChartRect);
    // Even sides halve without a rest, so centre and radii meet the rectangle's edges exactly: a
    // width of 101 becomes 100 with radius 50.
    if ((r.Right - r.Left) % 2 != 0)
        --r.Right;
    if ((r.Bottom - r.Top) % 2 != 0)
        --r.Bottom;
    r.Right = std::max(r.Right, r.Left + 4);
    r.Bottom = std::max(r.Bottom, r.Top + 4);
    // Room for the marks is taken off all four sides before the radii are worked out. Up and down
    // it is the callout, the pen and one line of text: a callout of 8, a visible pen and a line
    // height of 15 take 8 + 2 + 15 = 25. Sideways the widest mark text counts instead.
    if (Marks.Visible() && AdjustCircleForMarks) {
        TCanvas3D &c = chart->Canvas();
        const int widest = chart->WidestMarkText();
        const int v = Marks.CalloutLength() + (Marks.Pen()->Visible() ? 2 : 0) + c.LineHeight();
        const int h = c.TextWidth("W") + widest + Marks.CalloutLength();
        r = TRect(r.Left + h, r.Top + v, r.Right - h, r.Bottom - v);
    }
    SetCircleRect(r);
    xRadius_ = customXRadius_ != 0 ? customXRadius_ : circleWidth_ / 2;
    yRadius_ = customYRadius_ != 0 ? customYRadius_ : circleHeight_ / 2;
    // The rectangle is rebuilt about the centre, since a custom radius need not match half of the
    // plot.
    circleRect_ = TRect(xCenter_ - xRadius_, yCenter_ - yRadius_, xCenter_ + xRadius_, yCenter_ + yRadius_);
    if (circled_) {
        // Fitting changes the rectangle alone, so SetCircleRect has to run again to bring centre
        // and radii back in line with it.
        Series::FitRectToScreenAspect(chart->Canvas(), xRadius_, circleRect_, yRadius_);
        SetCircleRect(TeCanvas::NormalizeRect(circleRect_));
    }
    // Custom radii leave the size at the plot's measure until here; DrawPoint decides by this size
    // whether the circle is too small to draw.
    circleWidth_ = 2 * xRadius_;
    circleHeight_ = 2 * yRadius_;
}

void TCircledSeries::DrawCircleBackground()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || (chart->View3D() && !chart->View3DOptions()->Orthogonal()))
        return;
    TCanvas3D &c = chart->Canvas();
    if (shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0))
        shadow_->DrawEllipseShadow(c, circleRect_, EndZ);
    if (!gradient_->Visible())
        return;
    TRect clip = chart->View3D() ? c.ProjectRect(circleRect_, EndZ) : circleRect_;
    clip.Right += 2;
    clip.Bottom += 2;
    // The gradient fills a whole rectangle, and the clip cuts it to the circle. It has to be
    // removed afterwards, or what is drawn next would be cut as well.
    c.ClipEllipse(clip);
    gradient_->Draw(c, circleRect_);
    c.RemoveClip();
}

namespace Series {

// Gives the pixel shape of the printer's page when the canvas is drawing on that page, and 1
// otherwise. The hooks may be unset and are tested before use. A zero, negative or non-finite
// answer also becomes 1, because FitRectToScreenAspect divides by it.
double PixelAspect(TCanvas3D &canvas)
{
    TCanvas *page = TeeProcs::Printer.Canvas ? TeeProcs::Printer.Canvas() : nullptr;
    if (page && page == canvas.TargetCanvas() && TeeProcs::Printer.PageInfo) {
        int w = 0, h = 0;
        double aspect = 1;
        if (TeeProcs::Printer.PageInfo(w, h, aspect) && std::isfinite(aspect) && aspect > 0)
            return aspect;
    }
    return 1;
}

// Shrinks the longer direction about the centre until the circle looks round. With aspect 1 and
// radii 80 and 50, left and right move in by 30. With aspect 2, 50 * 2 is not below 80, so top and
// bottom move in by 50 - 80 / 2 = 10.
void FitRectToScreenAspect(TCanvas3D &canvas, int XRadius, TRect &R, int YRadius)
{
    const double aspect = PixelAspect(canvas);
    if (YRadius * aspect < XRadius) {
        const int d = XRadius - Rnd(YRadius * aspect);
        R.Left += d;
        R.Right -= d;
    } else {
        const int d = YRadius - Rnd(XRadius / aspect);
        R.Top += d;
        R.Bottom -= d;
    }
    R = TeCanvas::NormalizeRect(R);
}

} // namespace Series

void TCircledSeries::BeforeDrawPoints()
{
    TChartSeries::BeforeDrawPoints();
    CalcCircle();
}

void TCircledSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *c = dynamic_cast<TCircledSeries *>(Source)) {
        circled_ = c->circled_;
        rotation_ = c->rotation_;
        rotationAsStored_ = c->rotationAsStored_;
        rotationRadians_ = c->rotationRadians_;
        customXRadius_ = c->customXRadius_;
        customYRadius_ = c->customYRadius_;
        circleBackColor_ = c->circleBackColor_;
        gradient_->Assign(c->gradient_.get());
        shadow_->Assign(c->shadow_.get());
    }
    TChartSeries::CopyFrom(Source);
}

// ---------------------------------------------------------------------------------
// Pie settings

TPieOtherSlice::TPieOtherSlice(TPieSeries *owner) : owner_(owner) {}

TPieOtherSlice::~TPieOtherSlice() = default;

// Asking for the legend creates it, hidden, when there is none. Code that just wants to know
// whether one exists must look at the pointer or use LegendIfAny. While the pie has no chart, an
// existing legend is returned as it is.
TChartLegend *TPieOtherSlice::Legend()
{
    auto *chart = owner_ ? dynamic_cast<TCustomChart *>(owner_->ParentChart()) : nullptr;
    if (!legend_ || (chart && legend_->Chart() != chart)) {
        // A legend read from a stream before the pie was put on its chart belongs to no
        // chart yet: it moves to the pie's chart at the next ask, keeping its settings.
        auto fresh = std::make_unique<TChartLegend>(chart);
        fresh->SetVisible(false);
        fresh->SetLegendStyle(Chart::lsValues);
        if (legend_)
            fresh->Assign(legend_.get());
        // The series is set after Assign, so the new legend belongs to this pie whatever the
        // copied settings say.
        fresh->SetSeries(owner_);
        legend_ = std::move(fresh);
    }
    return legend_.get();
}

void TPieOtherSlice::SetLegend(TChartLegend *v)
{
    if (!v) {
        legend_.reset();
        Changed();
        return;
    }
    // The settings are copied into the slice's own legend; v itself is not kept and stays with the
    // caller.
    Legend()->Assign(v);
}

void TPieOtherSlice::Changed()
{
    if (owner_)
        owner_->RepaintChart();
}

void TPieOtherSlice::SetStyle(Series::TPieOtherStyle v)
{
    if (style_ != v) {
        style_ = v;
        Changed();
    }
}

std::string TPieOtherSlice::Text() const
{
    return text_.empty() && !keptEmpty_ ? TeeConst::TeeMsg_GalleryOther : text_;
}

void TPieOtherSlice::SetText(const std::string &v)
{
    // A program's or the editor's empty text reads as "Other" and is not written. The
    // program never writes an empty one, so an empty text read from a stored chart was meant
    // so: it is kept, and written, so that the chart is saved as it was read.
    const bool keptEmpty = v.empty() && Classes::ObjectBeingRead() == this;
    if (text_ != v || keptEmpty_ != keptEmpty) {
        text_ = v;
        keptEmpty_ = keptEmpty;
        Changed();
    }
}

void TPieOtherSlice::SetValue(double v)
{
    if (value_ != v) {
        value_ = v;
        Changed();
    }
}

void TPieOtherSlice::SetColor(TColor v)
{
    if (color_ != v) {
        color_ = v;
        Changed();
    }
}

void TPieOtherSlice::Assign(TPersistent *Source)
{
    if (auto *o = dynamic_cast<TPieOtherSlice *>(Source)) {
        style_ = o->style_;
        text_ = o->text_;
        // The flag travels with the text: an empty text reads as empty or as "Other" depending on
        // it.
        keptEmpty_ = o->keptEmpty_;
        value_ = o->value_;
        color_ = o->color_;
        if (o->legend_)
            Legend()->Assign(o->legend_.get());
        else
            legend_.reset();
    }
}

std::optional<bool> TPieOtherSlice::PropStored(std::string_view name) const
{
    if (name == "Text")
        return !text_.empty() || keptEmpty_;
    if (name == "Legend")
        return legend_ != nullptr;
    return std::nullopt;
}

void TPieMarks::SetLegSize(int v)
{
    if (legSize_ != v) {
        legSize_ = v;
        owner_->RepaintChart();
    }
}

void TPieMarks::SetVertCenter(bool v)
{
    if (vertCenter_ != v) {
        vertCenter_ = v;
        owner_->RepaintChart();
    }
}

void TPieMarks::Assign(TPersistent *Source)
{
    if (auto *m = dynamic_cast<TPieMarks *>(Source)) {
        legSize_ = m->legSize_;
        vertCenter_ = m->vertCenter_;
    }
}

int TSliceValueList::Value(int Index) const
{
    // The list may be shorter than the series. An index it does not hold reads as 0, which means
    // not pulled out, or of ordinary height.
    return Index >= 0 && Index < Count() ? values_[static_cast<std::size_t>(Index)] : 0;
}

void TSliceValueList::SetSliceValue(int Index, int Value)
{
    if (Index < 0)
        return;
    // The list grows on demand and fills the gap with zeros: setting index 4 in a list of two
    // makes five entries, of which 2 and 3 stay 0.
    if (Index >= Count())
        values_.resize(static_cast<std::size_t>(Index) + 1, 0);
    if (values_[static_cast<std::size_t>(Index)] != Value) {
        values_[static_cast<std::size_t>(Index)] = Value;
        owner_->RepaintChart();
    }
}

void TSliceValueList::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        values_.erase(values_.begin() + Index);
}

void TSliceValueList::Swap(int A, int B)
{
    if (values_.empty())
        return;
    // An empty list reads as zeros throughout and has nothing to swap. Otherwise it grows until
    // both places exist: swapping 1 and 6 in a list of three first makes seven entries. Both
    // indices must be zero or more.
    const int n = std::max({A, B}) + 1;
    if (Count() < n)
        values_.resize(static_cast<std::size_t>(n), 0);
    std::swap(values_[static_cast<std::size_t>(A)], values_[static_cast<std::size_t>(B)]);
}

// ---------------------------------------------------------------------------------
// TPieSeries

TPieSeries::TPieSeries(TComponent *AOwner) : TCircledSeries(AOwner)
{
    otherSlice_ = std::make_unique<TPieOtherSlice>(this);
    pieMarks_ = std::make_unique<TPieMarks>(this);
    YValues()->SetName("Pie");
    XValues()->SetName("");
    // A pie's X values hold marks rather than positions: BeforeChartDraw writes the point's index,
    // -1 or OtherFlag into them. Ordering by them would shuffle the slices.
    XValues()->SetOrder(TeEngine::loNone);
    // Slices show their marks from the start: hidden marks are the change a stream keeps.
    Marks.SetVisible(true);
    Marks.RecordDefault("Visible");
    Marks.SetKindCalloutLength(8);
    SetColorEachPoint(true);
    UseSeriesColor = false;
    UseNotMandatory = false;
    gradient_->SetStartColor(clWhite);
    gradient_->SetDirection(TeCanvas::gdRadial);
}

TPieSeries::~TPieSeries() = default;

// Called from SetupView3D once the chart's own settings are kept, so it may overwrite the view
// freely.
void TPieSeries::AdjustView3D(TView3DOptions &View)
{
    View.SetOrthogonal(false);
    View.SetRotation(360);
    View.SetElevation(315);
    View.SetPerspective(0);
    View.SetTilt(0);
}

void TPieSeries::SetExplodeBiggest(int v)
{
    SetIntegerAndRepaint(explodeBiggest_, v);
    ExplodeBiggestSlice();
}

void TPieSeries::SetGradientBright(int v)
{
    gradientBright_ = TeeLimits::InRange("GradientBright", v, -TeeLimits::MaxGradientBright, TeeLimits::MaxGradientBright);
    // Brightness 0 gives the slices' gradients their white start back. A stored chart
    // holds the start colour the gradient had, which its brightness, read after it, keeps.
    if (v == 0 && !IsLoading())
        gradient_->SetStartColor(clWhite);
}

void TPieSeries::SetMultiPie(Series::TMultiPie v)
{
    if (multiPie_ != v) {
        multiPie_ = v;
        RepaintChart();
    }
}

void TPieSeries::BeforeChartDraw()
{
    // the grouped slice is rebuilt on every drawing from the points as they are now
    TSeriesMarkPosition saved;
    bool hadSaved = false;
    // Counting down lets DeletePoint shift the later points without skipping one still to be
    // looked at. A mark moved by hand is remembered first, as its position would go with the
    // point.
    for (int i = Count() - 1; i >= 0; --i)
        if (IsOtherPoint(i)) {
            if (const TSeriesMarkPosition *m = Marks.Positions.PositionAt(i); m && m->Custom) {
                saved = *m;
                hadSaved = true;
            }
            DeletePoint(i);
        }
    // WriteDataStream removes the grouped slice too and leaves its mark position in otherMark_. It
    // is used when no such position was found on a point just now.
    if (!hadSaved && otherMark_) {
        saved = *otherMark_;
        hadSaved = true;
    }
    otherMark_.reset();
    // Sorting falls between removing the old "Other" point and adding the new one, so the group's
    // sum takes no part in the order.
    if (YValues()->Order() != TeEngine::loNone)
        YValues()->SortByOrder();
    angles_.clear();
    // Writing the index back wipes the -1 marks of the last drawing, so a point that has grown
    // past the limit becomes a slice again.
    for (int i = 0; i < Count(); ++i)
        XValues()->SetValueAt(i, i);
    if (otherSlice_->Style() == Series::poNone)
        return;
    const double sum = YValues()->SumOfAbsValues();
    // Written as a negation so that a sum that is not a number stops here as well as 0, before the
    // percentages divide by it.
    if (!(sum > 0))
        return;
    double group = 0;
    bool any = false;
    // Values 50, 45, 3 and 2 with a limit of 5 percent add up to 100, so the last two are marked
    // -1 and join a group of 5. The test is strict: a slice of exactly 5 percent stays on its own.
    for (int i = 0; i < Count(); ++i) {
        double v = std::fabs(YValueAt(i));
        if (otherSlice_->Style() == Series::poBelowPercent)
            v = v * 100 / sum;
        if (v < otherSlice_->Value()) {
            XValues()->SetValueAt(i, -1);
            group += std::fabs(YValueAt(i));
            any = true;
        }
    }
    if (!any)
        return;
    const int at = AddPointXY(OtherFlag, group, otherSlice_->Text(), otherSlice_->Color());
    if (hadSaved)
        Marks.Positions.SetPosition(at, saved);
}

void TPieSeries::CalcVisibleRange()
{
    const int n = Count();
    if (n == 0) {
        FirstValueIndex = LastValueIndex = -1;
        return;
    }
    // The group is summed over the whole series, so paging is set aside while slices are being
    // grouped.
    if (otherSlice_->Style() != Series::poNone) {
        FirstValueIndex = 0;
        LastValueIndex = n - 1;
        return;
    }
    PageValueRange(FirstValueIndex, LastValueIndex);
    if (FirstValueIndex < 0) {
        FirstValueIndex = 0;
        LastValueIndex = n - 1;
    }
}

void TPieSeries::CalcAngles()
{
    const int n = Count();
    angles_.assign(static_cast<std::size_t>(n), TPieAngle{});
    if (FirstValueIndex < 0)
        CalcVisibleRange();
    // The total must cover the same points the slices are made of: the visible page, or the whole
    // series while an "Other" slice is in use.
    const bool all = otherSlice_->Style() != Series::poNone || FirstValueIndex < 0;
    double total = 0;
    for (int i = all ? 0 : FirstValueIndex; i <= (all ? n - 1 : LastValueIndex); ++i)
        if (!IsGrouped(i))
            total += std::fabs(YValueAt(i));
    // grouped points are counted once, in the "Other" slice
    const double full = angleSize_ * Pi / 180;
    double running = 0, previous = 0;
    // With values 1, 1 and 2 on a full circle the total is 4, and the slices end at Pi / 2, Pi and
    // 2 Pi. Negative values count by their size. A grouped point adds nothing to running and gets
    // a slice of no width.
    for (int j = FirstValueIndex; j >= 0 && j <= LastValueIndex; ++j) {
        TPieAngle &a = angles_[static_cast<std::size_t>(j)];
        a.StartAngle = j == FirstValueIndex ? 0 : previous;
        // When the values are all zero the first slice takes the whole circle, and the others
        // start and end at its end.
        if (total == 0)
            a.EndAngle = full;
        else {
            if (!IsGrouped(j))
                running += std::fabs(YValueAt(j));
            // Once the sum is complete the end is set to full exactly, so that rounding leaves no
            // gap at the close of the circle.
            a.EndAngle = running == total ? full : running * full / total;
            a.EndAngle = std::min(a.EndAngle, a.StartAngle + full);
        }
        a.MidAngle = (a.StartAngle + a.EndAngle) / 2;
        previous = a.EndAngle;
    }
}

void TPieSeries::ExplodeBiggestSlice()
{
    if (explodeBiggest_ <= 0 || Count() == 0)
        return;
    int biggest = -1;
    const int first = FirstValueIndex >= 0 ? FirstValueIndex : 0;
    const int last = FirstValueIndex >= 0 ? LastValueIndex : Count() - 1;
    // Values are compared with their sign, and the strict test lets the first of equal slices win.
    for (int i = first; i <= last; ++i)
        if (biggest < 0 || YValueAt(i) > YValueAt(biggest))
            biggest = i;
    // The comma joins both assignments under the if. The list is written directly because
    // DrawVisiblePoints calls this in the middle of drawing, where SetSliceValue would ask for
    // another repaint.
    if (biggest >= 0)
        exploded_.Values().resize(std::max<std::size_t>(exploded_.Values().size(), biggest + 1), 0),
            exploded_.Values()[static_cast<std::size_t>(biggest)] = explodeBiggest_;
}

// Gives the shift of a pulled-out slice along its middle angle, with y upwards, so callers
// subtract it. A slice at 25 percent pointing right on a radius of 200 moves by (50, 0). It needs
// angles_ and isExploded_ to be up to date and gives no shift otherwise.
TPoint TPieSeries::ExplodeOffset(int Index) const
{
    const int d = exploded_.Value(Index);
    if (!isExploded_ || d <= 0 || Index < 0 || Index >= static_cast<int>(angles_.size()))
        return TPoint(0, 0);
    double a = angles_[static_cast<std::size_t>(Index)].MidAngle + rotationRadians_;
    if (ParentChart() && ParentChart()->Canvas().DrawsInTrue3D())
        a += angleSize_ * Pi / 45 + Pi;
    return TPoint(Rnd(std::cos(a) * xRadius_ * d / 100.0), Rnd(std::sin(a) * yRadius_ * d / 100.0));
}

// Marks stand outside the slice they belong to, so the radii grow by the same percentage as the
// slice is moved: 200 at 25 percent becomes 250.
void TPieSeries::ExplodedRadii(int Index, int &XR, int &YR) const
{
    const int d = exploded_.Value(Index);
    XR = Rnd(xRadius_ * (1 + d / 100.0));
    YR = Rnd(yRadius_ * (1 + d / 100.0));
}

void TPieSeries::BeforeDrawPoints()
{
    TCustomAxisPanel *chart = ParentChart();
    chartRectSaved_ = false;
    if (chart && multiPie_ == Series::mpAutomatic) {
        int count = 0, position = 0;
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (auto *p = dynamic_cast<TPieSeries *>(chart->SeriesAt(i)); p && p->Active()) {
                if (p == this)
                    position = count;
                ++count;
            }
        if (count >= 2) {
            // The pies share a grid filled row by row. Five pies have a root of about 2.24, giving
            // 2 columns and Rnd(2.74) = 3 rows, and the pie at position 3 lands in column 1, row
            // 1. Two pies get one column of two rows.
            const int cols = Rnd(std::sqrt(count));
            const int rows = Rnd(std::sqrt(count) + 0.5);
            savedChartRect_ = chart->ChartRect;
            chartRectSaved_ = true;
            const TRect &r = savedChartRect_;
            const int w = (r.Right - r.Left) / cols, h = (r.Bottom - r.Top) / rows;
            const int col = position % cols, row = position / cols;
            TRect cell(r.Left + col * w, r.Top + row * h, r.Left + (col + 1) * w, r.Top + (row + 1) * h);
            // CalcCircle, reached through the base call below, takes its room from ChartRect. The
            // cell is put there for that call alone, and the full rectangle comes back right after
            // it.
            chart->ChartRect = chart->Canvas().ProjectRect(cell, 0);
        }
    }
    TCircledSeries::BeforeDrawPoints();
    if (chartRectSaved_) {
        chart->ChartRect = savedChartRect_;
        chartRectSaved_ = false;
    }
}

void TPieSeries::DrawCircleBackground()
{
    TCustomAxisPanel *chart = ParentChart();
    if (chart && shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0))
        shadow_->DrawEllipseShadow(chart->Canvas(), circleRect_, EndZ - 10, donutPercent_);
}

void TPieSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return;
    if (explodeBiggest_ > 0)
        ExplodeBiggestSlice();
    int most = -1;
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i)
        if (exploded_.Value(i) > 0 && (most < 0 || exploded_.Value(i) > exploded_.Value(most)))
            most = i;
    // The order counts here: ExplodeOffset needs the middle angles from CalcAngles and isExploded_
    // already set, or the shrinking below would work with no shift at all.
    CalcAngles();
    isExploded_ = most >= 0 || !heights_.Empty();
    if (most >= 0) {
        // the whole pie shrinks so that the pulled-out slice stays inside
        const TPoint o = ExplodeOffset(most);
        const int dx = std::abs(o.X) / 2, dy = std::abs(o.Y) / 2;
        const TRect r = circleRect_;
        // Half the shift comes off each side: a shift of 50 sideways takes 25 from left and right.
        // SetCircleRect also updates the radii, so the slices are drawn at the smaller size.
        SetCircleRect(TRect(r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy));
    }
    DrawCircleBackground();
    TCanvas3D &c = chart->Canvas();
    // Index order will do where no slice can hide another's side: flat pies, a closed full disc,
    // or a canvas that draws in true 3D. Otherwise the slices are painted from back to front.
    const bool plainOrder = !chart->View3D() || (!isExploded_ && donutPercent_ == 0 && angleSize_ == 360) ||
                            c.DrawsInTrue3D();
    runStart_.clear();
    // The runs hold for this drawing alone. Once they are cleared, however the method is left,
    // RunStart gives back the index it was asked for.
    TOnExit noRuns([this] { runStart_.clear(); });
    if (chart->View3D() && !c.DrawsInTrue3D())
        GatherThinSlices(!plainOrder && !isExploded_);
    if (plainOrder)
        TChartSeries::DrawVisiblePoints();
    else
        DrawPointsFarthestFirst();
    // LegendIfAny avoids creating a legend just by drawing; Legend() then moves an existing one to
    // the present chart if need be.
    TChartLegend *other = otherSlice_->LegendIfAny() ? otherSlice_->Legend() : nullptr;
    if (other && other->Visible() && other->Chart()) {
        // the plot area is laid out already: this legend takes no room from it
        const TRect plot = chart->ChartRect;
        // While the flag is set, LegendItemCount and LegendToValueIndex list the grouped points
        // instead of the slices.
        drawingOtherLegend_ = true;
        TOnExit done([this, chart, plot] {
            drawingOtherLegend_ = false;
            chart->ChartRect = plot;
        });
        other->DrawLegend();
    }
}

// A pie of a million slices has a rim of a few thousand pixels: each slice costs the
// figures of a slice, yet a slice narrower than a pixel shows as no more than its outline
// (its inside covers no pixel's middle). Neighbouring slices narrower than a pixel of the
// rim are drawn as one slice, in the look of the last of them (the one drawn over the
// others), as wide as they are together; a run ends once it spans a pixel. A slice pulled
// out, raised, grouped, or showing a cut face is drawn on its own.
void TPieSeries::GatherThinSlices(bool CutFaces)
{
    const int radius = std::max(xRadius_, yRadius_);
    if (FirstValueIndex < 0 || radius <= 0 || LastValueIndex >= static_cast<int>(angles_.size()))
        return;
    const double pixel = 1.0 / radius;
    // An entry equal to its own index means a slice drawn alone, a lower index is where the run
    // drawn with this slice starts, and -1 marks a slice covered by a later one. Leaving the list
    // empty, as the test above does, has the slices drawn singly.
    runStart_.assign(static_cast<std::size_t>(LastValueIndex - FirstValueIndex + 1), 0);
    const auto at = [&](int i) -> int & { return runStart_[static_cast<std::size_t>(i - FirstValueIndex)]; };
    int open = -1, last = -1;
    const auto close = [&] {
        if (last >= 0)
            at(last) = open;
        open = last = -1;
    };
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        at(i) = i;
        // A grouped point has no width and is not drawn, so it does not break the run around it.
        if (IsGrouped(i))
            continue;
        const TPieAngle &a = angles_[static_cast<std::size_t>(i)];
        const bool own = a.EndAngle - a.StartAngle >= pixel || exploded_.Value(i) > 0 || heights_.Value(i) != 0 ||
                         (CutFaces && (i == FirstValueIndex || i == LastValueIndex));
        if (own) {
            close();
            continue;
        }
        // With a radius of 100 a pixel is 0.01. Slices 5, 6 and 7, each 0.004 wide, span 0.012
        // together, so the run closes at 7: entries 5 and 6 become -1 and entry 7 becomes 5. Slice
        // 8 opens the next run.
        if (open < 0)
            open = i;
        if (last >= 0)
            at(last) = -1;
        last = i;
        if (a.EndAngle - angles_[static_cast<std::size_t>(open)].StartAngle >= pixel)
            close();
    }
    // A run still narrower than a pixel at the end of the range is closed here, or its last slice
    // would start at its own angle and leave the rest undrawn.
    close();
}

int TPieSeries::RunStart(int Index) const
{
    if (runStart_.empty() || Index < FirstValueIndex || Index > LastValueIndex)
        return Index;
    return runStart_[static_cast<std::size_t>(Index - FirstValueIndex)];
}

void TPieSeries::DrawPointsFarthestFirst()
{
    std::vector<int> order;
    std::vector<double> height(static_cast<std::size_t>(std::max(0, LastValueIndex - FirstValueIndex + 1)));
    // The pie is seen from above: the slice whose middle lies nearest the top of the circle
    // (a quarter turn) is the farthest from the viewer and goes first, the lowest ones last.
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i)
        if (RunStart(i) >= 0) {
            order.push_back(i);
            height[static_cast<std::size_t>(i - FirstValueIndex)] =
                std::sin(angles_[static_cast<std::size_t>(i)].MidAngle + rotationRadians_);
        }
    // The heights are worked out beforehand so the comparison needs no sines. Slices of equal
    // height keep their index order, which keeps the picture the same from one drawing to the
    // next.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return height[static_cast<std::size_t>(a - FirstValueIndex)] > height[static_cast<std::size_t>(b - FirstValueIndex)];
    });
    const bool cutFaces = !isExploded_ && (donutPercent_ != 0 || angleSize_ != 360);
    for (int i : order) {
        const bool saved = isExploded_;
        // The first and last slices of an open pie or ring show their sides, which Pie3D is told
        // through isExploded_. Raising the flag moves nothing: cutFaces requires that no visible
        // slice is pulled out, so ExplodeOffset still gives zero.
        if (cutFaces && (i == FirstValueIndex || i == LastValueIndex))
            isExploded_ = true;
        DrawPoint(i);
        isExploded_ = saved;
    }
}

void TPieSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || circleWidth_ < 5 || circleHeight_ < 5 || IsGrouped(Index))
        return;
    // A negative run start means that a later slice is drawn over this one's angle too.
    if (Index >= static_cast<int>(angles_.size()) || RunStart(Index) < 0)
        return;
    TCanvas3D &c = chart->Canvas();
    const TColor color = SliceColor(Index);
    if (color == clNone) {
        c.Brush().SetStyle(Graphics::bsClear);
    } else {
        // The slice's pattern is drawn with a brush of its own: the series' brush is a stored
        // setting. A picture brush draws its picture whatever the pattern, and the canvas
        // keeps pointing at that picture, so it is given as it is.
        if (Brush.HasImage() || Brush.Bitmap()) {
            chart->SelectContrastBrush(color, Brush, EffectiveCircleBackColor());
        } else {
            TChartBrush slice;
            slice.SetColor(Brush.Color());
            slice.SetStyle(SliceBrushStyle(Index));
            chart->SelectContrastBrush(color, slice, EffectiveCircleBackColor());
        }
    }
    // the slice's colours go into the gradient for this slice only
    const TGradientColorsForDrawing slice(*gradient_);
    if (color != clNone && gradient_->Visible())
        SetSliceGradientColors(slice, color, gradientBright_);
    SelectSlicePen(c, color);
    DrawSlice(Index);
}

TBrushStyle TPieSeries::SliceBrushStyle(int Index) const
{
    static const TBrushStyle patterns[] = {Graphics::bsHorizontal, Graphics::bsVertical, Graphics::bsFDiagonal,
                                           Graphics::bsBDiagonal,  Graphics::bsCross,    Graphics::bsDiagCross};
    const TCustomAxisPanel *chart = ParentChart();
    // On a monochrome chart SliceColor is black throughout, so patterns are used there even when
    // they are not asked for.
    if (!usePatterns_ && !(chart && chart->Monochrome()))
        return Graphics::bsSolid;
    // The six patterns repeat: slice 7 gets the second one. An index of -1, meaning the whole
    // series, takes the first.
    return patterns[std::max(0, Index) % 6];
}

TColor TPieSeries::SliceColor(int Index) const
{
    const TCustomAxisPanel *chart = ParentChart();
    if (chart && chart->Monochrome())
        return clBlack;
    return Index == -1 ? SeriesColor() : PointColor(Index);
}

void TPieSeries::SelectSlicePen(TCanvas3D &Canvas, TColor Color)
{
    // darkPen_ counts backwards: 32 darkens the slice's colour by 223, and a higher value darkens
    // it less. At 0 the outline keeps the pen's own colour.
    Canvas.AssignPenColor(Pen, darkPen_ > 0 ? TeCanvas::DarkenColor(Color, 255 - darkPen_) : Pen.Color());
}

void TPieSeries::AdjustLegendSymbol(int Index, TColor &BackColor, TBrushStyle &Fill)
{
    TCircledSeries::AdjustLegendSymbol(Index, BackColor, Fill);
    if (TCustomAxisPanel *chart = ParentChart())
        SelectSlicePen(chart->Canvas(), SliceColor(Index));
    Fill = SliceBrushStyle(Index);
}

void TPieSeries::PaintLegendSymbol(int Index, const TRect &Rect)
{
    TCircledSeries::PaintLegendSymbol(Index, Rect);
    TCustomAxisPanel *chart = ParentChart();
    const TColor color = SliceColor(Index);
    if (!chart || !gradient_->Visible() || color == clNone)
        return;
    // the slice's gradient over the box, framed as the slice is
    TCanvas3D &c = chart->Canvas();
    {
        // The inner block puts the gradient's colours back before the frame is drawn.
        const TGradientColorsForDrawing slice(*gradient_);
        SetSliceGradientColors(slice, color, gradientBright_);
        gradient_->Draw(c, Rect);
    }
    SelectSlicePen(c, color);
    c.Brush().SetStyle(Graphics::bsClear);
    c.DrawRect(Rect);
}

void TPieSeries::DrawSlice(int Index)
{
    TCanvas3D &c = ParentChart()->Canvas();
    const TPieAngle &a = angles_[static_cast<std::size_t>(Index)];
    const TPoint o = ExplodeOffset(Index);
    if (ParentChart()->View3D()) {
        const int h = heights_.Value(Index);
        // A height is a percentage of the depth: 50 between StartZ 0 and EndZ 40 ends at 20. A
        // height of 0 means none was set and gives the full depth.
        const int z1 = h > 0 ? StartZ + Rnd(h * (EndZ - StartZ) / 100.0) : EndZ;
        const int first = RunStart(Index);
        // The last slice of a run starts where the run does, so it covers the narrow slices before
        // it.
        const double start = first >= 0 && first < Index ? angles_[static_cast<std::size_t>(first)].StartAngle : a.StartAngle;
        c.Pie3D(xCenter_ + o.X, yCenter_ - o.Y, xRadius_, yRadius_, StartZ, z1, start + rotationRadians_,
                a.EndAngle + rotationRadians_, dark3D_, isExploded_, donutPercent_,
                gradient_->Visible() ? gradient_.get() : nullptr);
        return;
    }
    if (donutPercent_ > 0) {
        if (YValueAt(Index) != 0)
            c.RingSector(xCenter_ + o.X, yCenter_ - o.Y, xRadius_, yRadius_, a.StartAngle + rotationRadians_,
                         a.EndAngle + rotationRadians_, donutPercent_);
        return;
    }
    const TPoint p0 = PointOnCircle(a.StartAngle, xRadius_, yRadius_);
    const TPoint p1 = PointOnCircle(a.EndAngle, xRadius_, yRadius_);
    // When both ends fall on one pixel, the points alone cannot tell an empty slice from a full
    // circle. It is drawn if it is the sole slice or wider than one radian, and left out
    // otherwise.
    if (p0 != p1 || Count() == 1 || a.EndAngle - a.StartAngle > 1) {
        const TRect r = circleRect_;
        c.Pie(r.Left + o.X, r.Top - o.Y, r.Right + o.X, r.Bottom - o.Y, p0.X + o.X, p0.Y - o.Y, p1.X + o.X,
              p1.Y - o.Y);
    }
}

TPoint TPieSeries::PointPixelPosition(int Index) const
{
    // Before the first drawing, or after the angles were cleared, there is no slice to place, so
    // the ordinary pixel position is given.
    if (Index < 0 || Index >= static_cast<int>(angles_.size()))
        return TPoint(PointPixelX(Index), PointPixelY(Index));
    int xr, yr;
    ExplodedRadii(Index, xr, yr);
    return PointOnCircle(angles_[static_cast<std::size_t>(Index)].MidAngle, xr, yr);
}

void TPieSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &)
{
    if (!ParentChart() || IsGrouped(Index) || Index >= static_cast<int>(angles_.size()))
        return;
    int xr, yr;
    ExplodedRadii(Index, xr, yr);
    const double angle = angles_[static_cast<std::size_t>(Index)].MidAngle;
    const int d = Marks.CalloutDistance(), len = Marks.CalloutLength();
    // The callout runs outwards along the slice's middle angle: with a radius of 100, a distance
    // of 4 and a length of 8 it goes from 104 to 112.
    const TPoint end = PointOnCircle(angle, xr + len + d, yr + len + d);
    const TPoint start = PointOnCircle(angle, xr + d, yr + d);
    TSeriesMarkPosition p = MeasureMark(Text, end.X, end.Y);
    p.ArrowFromX = start.X;
    p.ArrowFromY = start.Y;
    p.ArrowToX = end.X;
    p.ArrowToY = end.Y;
    // The box grows away from the pie: right of the centre its left edge meets the callout,
    // otherwise its right edge does, and above and below work the same way.
    p.Left = end.X > xCenter_ ? end.X : end.X - p.Width;
    p.Top = end.Y > yCenter_ ? end.Y : end.Y - p.Height;
    if (pieMarks_->VertCenter())
        // the box stays; the arrow then meets it half-way up its side
        p.ArrowToY += p.Height / 2 * (end.Y > yCenter_ ? 1 : -1);
    if (pieMarks_->LegSize() > 0) {
        // A horizontal leg ends the callout at the box. Where the leg would reach back past
        // the arrow's start, it starts there instead and the box moves out by its length.
        // Worked out wider than the positions: a leg of any length puts the box far off the
        // page rather than wrapping round to the other side, yet near enough that the box's
        // size, pen and shadow added to its place stay numbers.
        const bool right = end.X > xCenter_;
        const std::int64_t leg = std::int64_t(pieMarks_->LegSize()) * (right ? 1 : -1);
        const auto saturated = [](std::int64_t v) {
            return int(std::clamp<std::int64_t>(v, -TeeLimits::MaxPosition, TeeLimits::MaxPosition));
        };
        const std::int64_t mid = p.ArrowToX - leg;
        p.HasMid = true;
        p.MidPointX = saturated(mid);
        p.MidPointY = p.ArrowToY;
        // For a box on the right with the arrow from 200 to 206 and a leg of 10, the bend would
        // fall at 196, behind the start. It is put at 200 instead, and the arrow's end and the box
        // move out by 10, to 216.
        if (right ? mid < p.ArrowFromX : mid > p.ArrowFromX) {
            p.MidPointX = p.ArrowFromX;
            p.ArrowToX = saturated(p.ArrowToX + leg);
            p.Left = saturated(p.Left + leg);
        }
    }
    // Overlap is settled before the position is stored and painted, so later marks are compared
    // with the place this one really got.
    if (autoMarkPosition_)
        AvoidMarkOverlap(FirstValueIndex, Index, p);
    StoreMarkPosition(Index, p);
    PaintMark(Index, Text, p);
}

int TPieSeries::SliceIndexAt(int X, int Y)
{
    if (angles_.empty() || !ParentChart())
        return -1;
    TCanvas3D &c = ParentChart()->Canvas();
    const bool is3D = ParentChart()->View3D();
    for (int i = 0; i < Count() && i < static_cast<int>(angles_.size()); ++i) {
        if (IsGrouped(i))
            continue;
        const TPieAngle &a = angles_[static_cast<std::size_t>(i)];
        const TPoint o = ExplodeOffset(i);
        TPoint poly[32];
        const auto place = [&](TPoint p) {
            p = TPoint(p.X + o.X, p.Y - o.Y);
            return is3D ? c.ProjectPoint(p.X, p.Y, EndZ) : p;
        };
        // The slice is tested as a polygon: its start on the rim, the centre, then thirty rim
        // points from the end angle backwards. The last of them lies one step short of the start,
        // where the first point closes the shape. A quarter slice has steps of 3 degrees.
        poly[0] = place(PointOnCircle(a.StartAngle, xRadius_, yRadius_));
        poly[1] = place(TPoint(xCenter_, yCenter_));
        const double step = (a.EndAngle - a.StartAngle) / 30;
        for (int k = 0; k < 30; ++k)
            poly[2 + k] = place(PointOnCircle(a.EndAngle - k * step, xRadius_, yRadius_));
        if (TeCanvas::PointInPolygon(TPoint(X, Y), poly, 31))
            return i;
    }
    return -1;
}

int TPieSeries::PointIndexAt(int X, int Y) { return SliceIndexAt(X, Y); }

// A pie's values are not places on an axis, so these four answer with the limits the axis has
// already, or 0 without one.
double TPieSeries::LargestX() { return GetHorizAxis() ? GetHorizAxis()->Maximum() : 0; }
double TPieSeries::SmallestX() { return GetHorizAxis() ? GetHorizAxis()->Minimum() : 0; }
double TPieSeries::LargestY() { return GetVertAxis() ? GetVertAxis()->Maximum() : 0; }
double TPieSeries::SmallestY() { return GetVertAxis() ? GetVertAxis()->Minimum() : 0; }

void TPieSeries::AssignZOrder() { SetAutoZOrder(-1); }

void TPieSeries::ClearPoints()
{
    TCircledSeries::ClearPoints();
    angles_.clear();
}

void TPieSeries::ClearLists()
{
    TCircledSeries::ClearLists();
    exploded_.Clear();
    heights_.Clear();
}

void TPieSeries::DeletePoint(int Index)
{
    TCircledSeries::DeletePoint(Index);
    // These lists go by point index, so they must lose the same entry as the points. Otherwise,
    // after deleting point 2, the shift set for point 3 would pass to its neighbour.
    exploded_.Delete(Index);
    heights_.Delete(Index);
    if (Index >= 0 && Index < static_cast<int>(angles_.size()))
        angles_.erase(angles_.begin() + Index);
}

// Stored, the "Other" point would come back as a slice of its own beside the one the next
// drawing groups again: one more on every save and reload.
std::vector<std::uint8_t> TPieSeries::WriteDataStream()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (IsOtherPoint(i)) {
            // A mark moved by hand is put by in otherMark_, from where the next BeforeChartDraw
            // gives it to the rebuilt slice.
            if (const TSeriesMarkPosition *m = Marks.Positions.PositionAt(i); m && m->Custom)
                otherMark_ = *m;
            DeletePoint(i);
        }
    return TCircledSeries::WriteDataStream();
}

void TPieSeries::SwapPoints(int A, int B)
{
    TCircledSeries::SwapPoints(A, B);
    // Shift and height follow their point. The angles are not swapped, since the next drawing
    // works them out afresh.
    exploded_.Swap(A, B);
    heights_.Swap(A, B);
}

void TPieSeries::AddSamplePoints(int Count, bool)
{
    const std::string *names[] = {&TeeConst::TeeMsg_SampleCars,     &TeeConst::TeeMsg_SamplePhones,
                                  &TeeConst::TeeMsg_SampleTables,   &TeeConst::TeeMsg_SampleMonitors,
                                  &TeeConst::TeeMsg_SampleLamps,    &TeeConst::TeeMsg_SampleKeyboards,
                                  &TeeConst::TeeMsg_SampleBikes,    &TeeConst::TeeMsg_SampleChairs};
    for (int i = 0; i < Count; ++i)
        AddValue(1 + RandomBelow(1000), *names[i % 8]);
}

int TPieSeries::LegendItemCount() const
{
    int n = 0;
    // The chart's legend counts slices, the "Other" one included; the slice's own legend counts
    // the points grouped into it.
    for (int i = 0; i < Count(); ++i)
        if (IsGrouped(i) == drawingOtherLegend_)
            ++n;
    return n;
}

int TPieSeries::LegendToValueIndex(int Index) const
{
    for (int i = 0, n = 0; i < Count(); ++i)
        if (IsGrouped(i) == drawingOtherLegend_ && n++ == Index)
            return i;
    return Index;
}

void TPieSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *p = dynamic_cast<TPieSeries *>(Source)) {
        angleSize_ = p->angleSize_;
        autoMarkPosition_ = p->autoMarkPosition_;
        dark3D_ = p->dark3D_;
        darkPen_ = p->darkPen_;
        explodeBiggest_ = p->explodeBiggest_;
        // The lists are copied whole rather than value by value, which would ask for a repaint at
        // each change.
        exploded_.Values() = p->exploded_.Values();
        multiPie_ = p->multiPie_;
        heights_.Values() = p->heights_.Values();
        usePatterns_ = p->usePatterns_;
        otherSlice_->Assign(p->otherSlice_.get());
        pieMarks_->Assign(p->pieMarks_.get());
    }
    TCircledSeries::CopyFrom(Source);
    // Set after the base copy, so that slices keep separate colours whatever the source series
    // had.
    SetColorEachPoint(true);
}

void TPieSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    Callback("Normal");
    for (const char *n : {"Patterns", "Exploded", "Shadow", "Marks", "Semi Pie", "No Border", "Dark Border"})
        Callback(n);
}

void TPieSeries::ApplyGalleryStyle(int Choice)
{
    // The numbers follow the order of ListGalleryStyles, with 0, "Normal", changing nothing.
    // Choice 4 replaces the series' points with two samples, so it suits a preview rather than a
    // series holding data.
    switch (Choice) {
    case 1:
        SetUsePatterns(true);
        gradient_->SetVisible(false);
        break;
    case 2: SetExplodeBiggest(30); break;
    case 3: shadow_->SetBothSizes(10); break;
    case 4:
        Marks.SetVisible(true);
        ClearPoints();
        AddValue(30, "A");
        AddValue(72, "B");
        break;
    case 5: SetAngleSize(180); break;
    case 6: Pen.SetVisible(false); break;
    case 7: SetDarkPen(32); break;
    default: break;
    }
}
