#include "chart/series/TeeSurfa.h"

#include "chart/engine/TeeLimits.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeSpline.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- one level

TContourLevel::TContourLevel(TCollection *Collection) : TCollectionItem(Collection) { RecordDefaults(); }

TContourLevel::~TContourLevel() = default;

TContourSeries *TContourLevel::Series() const
{
    auto *levels = dynamic_cast<TContourLevels *>(Collection());
    return levels ? levels->Series() : nullptr;
}

void TContourLevel::Changed()
{
    if (TContourSeries *s = Series()) {
        s->LevelEdited();
        s->RepaintChart();
    }
}

void TContourLevel::SetColor(TColor v)
{
    if (color_ == v)
        return;
    color_ = v;
    Changed();
}

void TContourLevel::SetUpToValue(double v)
{
    if (upToValue_ == v)
        return;
    upToValue_ = v;
    Changed();
}

TColor TContourLevel::EffectiveColor() const
{
    if (color_ != clDefault)
        return color_;
    TContourSeries *s = Series();
    return s && s->ParentChart() ? s->ParentChart()->PaletteColor(Index()) : clBlack;
}

TChartPen *TContourLevel::Pen()
{
    if (!pen_) {
        pen_ = std::make_unique<TChartPen>([this](TObject *) {
            if (Series())
                Series()->RepaintChart();
        });
        auto saved = pen_->OnChange;
        pen_->OnChange = nullptr;
        pen_->SetColor(EffectiveColor());
        pen_->OnChange = saved;
    }
    return pen_.get();
}

void TContourLevel::SetPen(TChartPen *v)
{
    if (!v) {
        pen_.reset();
        if (Series())
            Series()->RepaintChart();
        return;
    }
    Pen()->Assign(v);
}

std::optional<bool> TContourLevel::PropStored(std::string_view name) const
{
    if (name == "Pen")
        return pen_ != nullptr;
    return TCollectionItem::PropStored(name);
}

void TContourLevel::Assign(TPersistent *Source)
{
    auto *s = dynamic_cast<TContourLevel *>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    color_ = s->color_;
    upToValue_ = s->upToValue_;
    if (s->pen_)
        Pen()->Assign(s->pen_.get());
    else
        pen_.reset();
    Changed();
}

TContourLevels::TContourLevels(TContourSeries *Owner)
    : TCollection(Owner, CollectionItemClass<TContourLevel>()), series_(Owner)
{
    PropName = "Levels";
}

void TContourLevels::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TCollection::Notify(Item, Action);
    if (series_)
        series_->LevelEdited();
}

// ---- marks and smoothing settings

TContourMarks::TContourMarks(TContourSeries *Owner) : series_(Owner) { RecordDefaults(); }

void TContourMarks::Set(bool &Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    series_->RepaintChart();
}

void TContourMarks::SetDensity(int v)
{
    density_ = TeeLimits::Raised("Density", v, 1, std::numeric_limits<int>::max(), series_->IsLoading());
    series_->RepaintChart();
}

void TContourMarks::SetMargin(int v)
{
    margin_ = v;
    series_->RepaintChart();
}

bool TContourMarks::Visible() const { return series_->Marks.Visible(); }
void TContourMarks::SetVisible(bool v) { series_->Marks.SetVisible(v); }

void TContourMarks::Assign(TPersistent *Source)
{
    auto *s = dynamic_cast<TContourMarks *>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    antiOverlap_ = s->antiOverlap_;
    atSegments_ = s->atSegments_;
    colorLevel_ = s->colorLevel_;
    density_ = s->density_;
    margin_ = s->margin_;
    series_->RepaintChart();
}

void TSmoothPoints::SetActive(bool v)
{
    active_ = v;
    if (onChange_)
        onChange_();
}

void TSmoothPoints::SetInterpolate(bool v)
{
    interpolate_ = v;
    if (onChange_)
        onChange_();
}

void TSmoothPoints::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TSmoothPoints *>(Source)) {
        SetActive(s->active_);
        return;
    }
    TPersistent::Assign(Source);
}

// ---- the series

TContourSeries::TContourSeries(TComponent *AOwner)
    : TCustom3DGridSeries(AOwner), levels_(std::make_unique<TContourLevels>(this)),
      pointer_(std::make_unique<TSeriesPointer>(this))
{
    SetColorEachPoint(true);
    Brush.SetStyle(Graphics::bsClear);
    Marks.SetTransparentByDefault();
    pointer_->SetHorizSize(2);
    pointer_->SetVertSize(2);
    pointer_->Pen()->SetVisible(false);
    pointer_->SetVisible(false);
    pointer_->RecordDefaults();
    pointer_->Pen()->RecordDefault("Visible");
    frame_.SetVisible(false);
    RecordDefaults();
}

TContourSeries::~TContourSeries() { levels_->Forget(); }

void TContourSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TCustom3DGridSeries::SetParentChart(Value);
    pointer_->SetSeries(this);
}

int TContourSeries::NumLevels() const { return automaticLevels_ ? numLevels_ : levels_->Count(); }

void TContourSeries::SetNumLevels(int v)
{
    numLevels_ = TeeLimits::InRange("NumLevels", v, 0, TeeLimits::MaxContourLevels);
    if (automaticLevels_) {
        TFlagGuard regenerating(regenerating_);
        levels_->Clear();
    }
    RepaintChart();
}

void TContourSeries::SetAutomaticLevels(bool v)
{
    automaticLevels_ = v;
    if (v) {
        TFlagGuard regenerating(regenerating_);
        levels_->Clear();
    }
    RepaintChart();
}

void TContourSeries::LevelEdited()
{
    if (!regenerating_)
        automaticLevels_ = false;
}

std::optional<bool> TContourSeries::PropStored(std::string_view name) const
{
    if (name == "Levels")
        return !automaticLevels_;
    return TCustom3DGridSeries::PropStored(name);
}

void TContourSeries::CreateAutoLevels()
{
    const int n = numLevels_;
    if (!automaticLevels_ || n <= 0)
        return;
    TCustomAxisPanel *chart = ParentChart();
    const bool oldAuto = chart ? chart->AutoRepaint : false;
    if (chart)
        chart->AutoRepaint = false;
    TOnExit restore([chart, oldAuto] {
        if (chart)
            chart->AutoRepaint = oldAuto;
    });
    TFlagGuard regenerating(regenerating_);
    if (levels_->Count() != n)
        levels_->Clear();
    TChartValueList *l = MandatoryValueList();
    const double low = l->Count() > 0 ? l->LowestValue() : 0, high = l->Count() > 0 ? l->HighestValue() : 0;
    const double step = (high - low) / std::max(1, n - 1);
    for (int d = 0; d < n; ++d) {
        double value = low + step * d;
        TColor color;
        if (ColorEachPoint())
            color = d < PointCount() && StoredPointColor(d) != clDefault ? PointColor(d) : clDefault;
        else
            color = ColorForValue(value);
        TContourLevel *level;
        if (levels_->Count() == n) {
            level = levels_->Level(d);
            level->color_ = level->HasPen() ? level->pen_->Color() : color;
            level->upToValue_ = value;
        } else {
            level = static_cast<TContourLevel *>(levels_->Add());
            level->color_ = color;
            level->upToValue_ = value;
        }
        if (OnGetLevel) {
            color = level->color_;
            OnGetLevel(this, d, value, color);
            level->color_ = color;
            level->upToValue_ = value;
            if (level->HasPen())
                level->pen_->SetColor(color);
        }
    }
}

void TContourSeries::RefreshAutoLevels()
{
    if (!regenerating_ && automaticLevels_ && numLevels_ > 0)
        CreateAutoLevels();
}

void TContourSeries::BeforeChartDraw()
{
    TCustom3DGridSeries::BeforeChartDraw();
    RefreshAutoLevels();
}

TChartAxis *TContourSeries::ZAxis() const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return nullptr;
    return chart->View3D() ? chart->DepthAxis() : GetVertAxis();
}

double TContourSeries::LargestY()
{
    TCustomAxisPanel *chart = ParentChart();
    return chart && !chart->View3D() ? zValues_->HighestValue() : yValues_->HighestValue();
}

double TContourSeries::SmallestY()
{
    TCustomAxisPanel *chart = ParentChart();
    return chart && !chart->View3D() ? zValues_->LowestValue() : yValues_->LowestValue();
}

// ---- tracing

namespace {

// Two traced ends are the same point when they agree to four decimals.
bool SamePoint(const TLevelPoint &a, const TLevelPoint &b)
{
    return std::llround(10000 * (std::abs(a.X - b.X) + std::abs(a.Z - b.Z))) == 0;
}

// The case table of the triangle walk, indexed by the signs (+1) of the first
// corner, the centre and the second corner. A triangle lying entirely on the level
// gives no segment.
constexpr int CaseTable[3][3][3] = {{{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
                                    {{0, 3, 4}, {1, 0, 1}, {4, 3, 0}},
                                    {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}}};

} // namespace

void TContourSeries::AddSegment(TContourLevel &Level, TLevelPoint P, TLevelPoint Q)
{
    TLevelSegments &lines = Level.Segments;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::vector<TLevelPoint> &pts = lines[k].Points;
        bool front;
        if (SamePoint(P, pts.front())) {
            pts.insert(pts.begin(), Q);
            front = true;
        } else if (SamePoint(Q, pts.front())) {
            pts.insert(pts.begin(), P);
            front = true;
        } else if (SamePoint(P, pts.back())) {
            pts.push_back(Q);
            front = false;
        } else if (SamePoint(Q, pts.back())) {
            pts.push_back(P);
            front = false;
        } else
            continue;
        if (lines.size() > 1) {
            const TLevelPoint end = front ? pts.front() : pts.back();
            for (std::size_t o = 0; o < lines.size(); ++o) {
                if (o == k)
                    continue;
                std::vector<TLevelPoint> other = lines[o].Points;
                if (!SamePoint(end, other.front()) && !SamePoint(end, other.back()))
                    continue;
                // continue the line through the shared point
                if (SamePoint(end, other.front()) == front)
                    std::reverse(other.begin(), other.end());
                if (front)
                    pts.insert(pts.begin(), other.begin(), other.end() - 1);
                else
                    pts.insert(pts.end(), other.begin() + 1, other.end());
                lines.erase(lines.begin() + std::ptrdiff_t(o));
                break;
            }
        }
        return;
    }
    lines.push_back(TLevelSegment{{P, Q}});
}

void TContourSeries::TraceLevels()
{
    const int n = levels_->Count();
    for (int k = 0; k < n; ++k)
        levels_->Level(k)->Segments.clear();
    if (n == 0 || PointCount() == 0)
        return;
    try {
        BuildGridIndex();
    } catch (const ChartException &) {
        return;
    }
    const double first = levels_->Level(0)->UpToValue(), last = levels_->Level(n - 1)->UpToValue();
    const int saveDX = CellDX, saveDZ = CellDZ;
    CellDX = 1;
    CellDZ = 1;
    TOnExit restore([&] {
        CellDX = saveDX;
        CellDZ = saveDZ;
    });
    for (int z = 1; z < NumZValues(); ++z)
        for (int x = 1; x < NumXValues(); ++x) {
            if (!GetCellPoints(x, z))
                continue;
            // vertex 0 is the centre, 1..4 the corners
            double xs[5], zs[5], hs[5];
            const double x0 = xValues_->Value(CellPoints[0]), x1 = xValues_->Value(CellPoints[1]);
            const double z0 = zValues_->Value(CellPoints[0]), z1 = zValues_->Value(CellPoints[3]);
            xs[1] = x0, zs[1] = z0;
            xs[2] = x1, zs[2] = z0;
            xs[3] = x1, zs[3] = z1;
            xs[4] = x0, zs[4] = z1;
            double low = 0, high = 0;
            for (int m = 1; m <= 4; ++m) {
                hs[m] = MandatoryValue(CellPoints[m - 1]);
                low = m == 1 ? hs[m] : std::min(low, hs[m]);
                high = m == 1 ? hs[m] : std::max(high, hs[m]);
            }
            if (low > last || high < first)
                continue;
            xs[0] = 0.5 * (xs[1] + xs[3]);
            zs[0] = 0.5 * (zs[1] + zs[3]);
            hs[0] = 0.25 * (hs[1] + hs[2] + hs[3] + hs[4]);
            for (int k = 0; k < n; ++k) {
                TContourLevel &level = *levels_->Level(k);
                const double v = level.UpToValue();
                if (v < low || v > high)
                    continue;
                double h[5];
                int sign[5];
                for (int m = 0; m <= 4; ++m) {
                    h[m] = hs[m] - v;
                    sign[m] = h[m] > 0 ? 1 : h[m] < 0 ? -1 : 0;
                }
                auto at = [&](int p) { return TLevelPoint{xs[p], zs[p]}; };
                auto cross = [&](int p, int q) {
                    const double d = h[q] - h[p];
                    return TLevelPoint{(h[q] * xs[p] - h[p] * xs[q]) / d, (h[q] * zs[p] - h[p] * zs[q]) / d};
                };
                for (int m = 1; m <= 4; ++m) {
                    const int m1 = m, m2 = 0, m3 = m == 4 ? 1 : m + 1;
                    switch (CaseTable[sign[m1] + 1][sign[m2] + 1][sign[m3] + 1]) {
                    case 1: AddSegment(level, at(m1), at(m2)); break;
                    case 2: AddSegment(level, at(m2), at(m3)); break;
                    case 3: AddSegment(level, at(m3), at(m1)); break;
                    case 4: AddSegment(level, at(m1), cross(m2, m3)); break;
                    case 5: AddSegment(level, at(m2), cross(m3, m1)); break;
                    case 6: AddSegment(level, at(m3), cross(m1, m2)); break;
                    case 7: AddSegment(level, cross(m1, m2), cross(m2, m3)); break;
                    case 8: AddSegment(level, cross(m2, m3), cross(m3, m1)); break;
                    case 9: AddSegment(level, cross(m3, m1), cross(m1, m2)); break;
                    default: break;
                    }
                }
            }
        }
}

// ---- drawing

std::vector<TPoint> TContourSeries::ScreenPoints(const TLevelSegment &Segment) const
{
    std::vector<TPoint> out;
    TChartAxis *zAxis = ZAxis();
    TCustomAxisPanel *chart = ParentChart();
    const bool in3D = chart && chart->View3D();
    out.reserve(Segment.Points.size());
    for (const TLevelPoint &p : Segment.Points) {
        const int zp = !zAxis ? 0 : in3D ? zAxis->CalcPixel(p.Z) : zAxis->CalcYPixel(p.Z);
        out.emplace_back(XValueToPixel(p.X), zp);
    }
    if (!smoothing_.Active() || out.size() < 2)
        return out;
    TBSpline spline;
    for (const TPoint &p : out)
        spline.AddPoint(p.X, p.Y);
    spline.SetInterpolated(smoothing_.Interpolate());
    spline.SetFragments(smoothing_.Factor * int(out.size()));
    const int fragments = spline.Fragments();
    std::vector<TPoint> smooth;
    smooth.reserve(std::size_t(fragments) + 1);
    for (int i = 0; i <= fragments; ++i) {
        const T2DPoint v = spline.Value(double(i) / fragments);
        smooth.emplace_back(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    return smooth;
}

void TContourSeries::DrawContourMark(int X, int Y, double Angle, const std::string &Text, TSeriesMarkPosition Mark,
                                     TColor LevelColor, const TChartPen &LinePen)
{
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    const bool in3D = chart->View3D();
    const int saveZ = Marks.ZPosition;
    if (in3D)
        Marks.ZPosition = Y;
    const int y = in3D ? planeY_ : Y;
    Marks.Positions.MovePosition(Mark, X, y + Mark.Height / 2);
    const TRect r = Mark.BoundsRect();
    if (contourMarks_.AntiOverlap())
        for (const TRect &o : drawnMarks_)
            if (r.Left < o.Right && o.Left < r.Right && r.Top < o.Bottom && o.Top < r.Bottom) {
                Marks.ZPosition = saveZ;
                return;
            }
    const int saveAngle = Marks.Angle();
    const TColor saveFont = Marks.Font()->Color();
    {
        // the mark's angle and colour change for this drawing only
        TRestore<bool> quiet(chart->AutoRepaint, false);
        TOnExit restore([&] {
            Marks.SetAngle(saveAngle);
            Marks.Font()->SetColor(saveFont);
            Marks.ZPosition = saveZ;
        });
        Marks.SetAngle(saveAngle + int(Angle));
        if (contourMarks_.ColorLevel())
            Marks.Font()->SetColor(LevelColor);
        Marks.DrawMark(-1, LevelColor, Mark, Text);
    }
    if (contourMarks_.AntiOverlap())
        drawnMarks_.push_back(r);
    c.AssignPen(LinePen);
}

void TContourSeries::DrawLine(const std::vector<TPoint> &P, int Level, bool WithMarks, const std::string &MarkText,
                              TSeriesMarkPosition &Mark, TColor LevelColor, const TChartPen &LinePen)
{
    (void)Level;
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    const bool in3D = chart->View3D();
    auto moveTo = [&](TPoint q) {
        if (in3D)
            c.MoveTo3D(q.X, planeY_, q.Y);
        else
            c.MoveTo(q.X, q.Y);
    };
    auto lineTo = [&](TPoint q) {
        if (in3D)
            c.LineTo3D(q.X, planeY_, q.Y);
        else
            c.LineTo(q.X, q.Y);
    };
    const int n = int(P.size());
    if (n == 0)
        return;
    if (!WithMarks) {
        if (in3D) {
            moveTo(P[0]);
            for (int i = 1; i < n; ++i)
                lineTo(P[std::size_t(i)]);
        } else
            c.Polyline(P.data(), n - 1);
        return;
    }
    auto towards = [](TPoint a, TPoint b, double d) {
        const double len = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
        if (len == 0)
            return a;
        return TPoint(a.X + int(std::lround((b.X - a.X) * d / len)), a.Y + int(std::lround((b.Y - a.Y) * d / len)));
    };
    auto dist = [](TPoint a, TPoint b) { return std::hypot(double(b.X - a.X), double(b.Y - a.Y)); };
    const double L = 2.0 * contourMarks_.Margin() + Mark.Width;
    const int density = std::max(1, contourMarks_.Density());
    int anchor = 0, counter = 0;
    moveTo(P[0]);
    for (int i = 1; i < n; ++i) {
        const TPoint pi = P[std::size_t(i)], prev = P[std::size_t(i - 1)];
        double d = dist(P[std::size_t(anchor)], pi);
        if (d <= L)
            continue;
        const double C = dist(prev, pi);
        ++counter;
        if (counter % density != 0) {
            for (int j = anchor + 1; j <= i; ++j)
                lineTo(P[std::size_t(j)]);
        } else {
            if (C > L) {
                for (int j = anchor + 1; j <= i - 1; ++j)
                    lineTo(P[std::size_t(j)]);
                anchor = i - 1;
                d = C;
            }
            if (anchor == i - 1)
                lineTo(towards(prev, pi, std::round((C - L) / 2)));
            const TPoint from = P[std::size_t(anchor)];
            const TPoint centre = towards(from, pi, std::round(d / 2));
            double angle = std::round((std::atan2(double(pi.Y - from.Y), double(pi.X - from.X)) + M_PI / 2) * 180 / M_PI);
            if (angle < 0)
                angle += 360;
            if (angle > 90 && angle < 270) {
                angle += 180;
                if (angle > 360)
                    angle -= 360;
            }
            DrawContourMark(centre.X, centre.Y, angle, MarkText, Mark, LevelColor, LinePen);
            moveTo(L > C ? pi : towards(prev, pi, std::round((L + C) / 2)));
        }
        anchor = i;
    }
    for (int j = anchor + 1; j < n; ++j)
        lineTo(P[std::size_t(j)]);
}

void TContourSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || PointCount() == 0 || NumLevels() <= 0)
        return;
    TCanvas3D &c = chart->Canvas();
    const bool in3D = chart->View3D();
    const int n = levels_->Count();
    struct LevelLook {
        double value;
        TColor color, lineColor;
        const TChartPen *pen;
    };
    std::vector<LevelLook> look;
    look.reserve(std::size_t(n));
    const bool filled = Brush.Style() != Graphics::bsClear;
    for (int k = 0; k < n; ++k) {
        TContourLevel *l = levels_->Level(k);
        const TColor color = l->EffectiveColor();
        look.push_back({l->UpToValue(), color, filled && linesColor_ != clDefault ? linesColor_ : color,
                        l->HasPen() ? l->Pen() : &Pen});
    }
    TraceLevels();
    if (filled)
        DrawFilledBands();
    drawnMarks_.clear();
    c.SetBackgroundMode(cbmTransparent);
    planeY_ = YValueToPixel(yPosition_);
    TChartValueList *values = MandatoryValueList();
    const double range = values->HighestValue() - values->LowestValue();
    const int every = Marks.DrawEveryStep();
    TChartAxis *zAxis = ZAxis();
    auto zPixel = [&](double z) { return !zAxis ? 0 : in3D ? zAxis->CalcPixel(z) : zAxis->CalcYPixel(z); };
    for (int s = 0; s < n; ++s) {
        const LevelLook &lv = look[std::size_t(s)];
        TContourLevel &level = *levels_->Level(s);
        if (yPositionLevel_)
            planeY_ = YValueToPixel(lv.value);
        const bool marksOn = Marks.Visible() && contourMarks_.AtSegments() && s % every == 0;
        std::string text;
        TSeriesMarkPosition mark;
        if (marksOn) {
            text = Marks.Style() == TeEngine::smsSeriesTitle  ? TitleOrName()
                   : Marks.Style() == TeEngine::smsPointIndex ? std::to_string(s)
                                                              : ValueText(lv.value);
            MeasureMark(Marks, text, mark, 0, 0);
        }
        TChartPen linePen;
        linePen.Assign(const_cast<TChartPen *>(lv.pen));
        linePen.SetColor(lv.lineColor);
        c.AssignPen(linePen);
        if (OnBeforeDrawLevel)
            OnBeforeDrawLevel(this, s);
        if ((s == 0 || s == n - 1) && level.Segments.empty() && (pointer_->Visible() || marksOn)) {
            // a level at the data's extremes may touch single points only
            const double tolerance = 1e-9 * (range > 0 ? range : std::max(1.0, std::abs(lv.value)));
            for (int i = 0; i < PointCount(); ++i) {
                if (std::abs(MandatoryValue(i) - lv.value) > tolerance)
                    continue;
                const int px = XValueToPixel(xValues_->Value(i)), pz = zPixel(zValues_->Value(i));
                const int py = in3D ? planeY_ : pz;
                if (pointer_->Visible()) {
                    TRestore<int> g0(StartZ, in3D ? pz : StartZ), g1(MiddleZ, in3D ? pz : MiddleZ),
                        g2(EndZ, in3D ? pz : EndZ);
                    pointer_->PrepareCanvas(c, lv.color);
                    pointer_->DrawStyledAt(px, py, pointer_->Style(), lv.color);
                } else if (in3D)
                    c.SetPixel3D(px, py, pz, lv.color);
                else
                    c.SetPixel(px, py, lv.color);
                if (marksOn)
                    DrawContourMark(px, pz, 0, text, mark, lv.color, linePen);
            }
            c.AssignPen(linePen);
        }
        for (const TLevelSegment &segment : level.Segments) {
            const std::vector<TPoint> pts = ScreenPoints(segment);
            DrawLine(pts, s, marksOn, text, mark, lv.color, linePen);
            if (pointer_->Visible()) {
                for (const TPoint &p : pts) {
                    TRestore<int> g0(StartZ, in3D ? p.Y : StartZ), g1(MiddleZ, in3D ? p.Y : MiddleZ),
                        g2(EndZ, in3D ? p.Y : EndZ);
                    pointer_->PrepareCanvas(c, lv.color);
                    pointer_->DrawStyledAt(p.X, in3D ? planeY_ : p.Y, pointer_->Style(), lv.color);
                }
                c.AssignPenColor(Pen, lv.lineColor);
            }
        }
    }
    if (frame_.Visible() && zAxis) {
        c.AssignPen(frame_);
        c.Brush().SetStyle(Graphics::bsClear);
        const int l = XValueToPixel(xValues_->LowestValue()), r = XValueToPixel(xValues_->HighestValue());
        const int a = zPixel(zValues_->LowestValue()), b = zPixel(zValues_->HighestValue());
        if (in3D)
            c.RectangleAtY(std::min(l, r), planeY_, std::max(l, r), std::min(a, b), std::max(a, b));
        else
            c.DrawRect(TRect(std::min(l, r), std::min(a, b), std::max(l, r), std::max(a, b)));
    }
}

void TContourSeries::DrawAllMarks()
{
    if (contourMarks_.AtSegments())
        return;
    TSeriesMarkPosition p;
    TCustomAxisPanel *chart = ParentChart();
    TChartAxis *zAxis = ZAxis();
    if (!chart || !zAxis)
        return;
    const int every = Marks.DrawEveryStep();
    for (int i = 0; i < PointCount(); ++i) {
        if (i % every != 0 || IsNullPoint(i))
            continue;
        const std::string t = MarkText(i);
        if (t.empty())
            continue;
        const double z = zValues_->Value(i);
        p = TSeriesMarkPosition();
        MeasureMark(Marks, t, p, PointPixelX(i), chart->View3D() ? zAxis->CalcPixel(z) : zAxis->CalcYPixel(z));
        DrawMark(i, t, p);
    }
}

int TContourSeries::PointIndexAt(int X, int Y)
{
    if (!ParentChart() || PointCount() == 0)
        return -1;
    for (int k = 0; k < levels_->Count(); ++k)
        for (const TLevelSegment &segment : levels_->Level(k)->Segments) {
            const std::vector<TPoint> pts = ScreenPoints(segment);
            for (std::size_t i = 1; i < pts.size(); ++i)
                if (TeeProcs::PointNearLine(TPoint(X, Y), pts[i - 1], pts[i], 0))
                    return k;
        }
    return -1;
}

// ---- legend

int TContourSeries::LegendItemCount() const { return levels_->Count() / LegendEvery(); }

int TContourSeries::LegendLevel(int Index) const
{
    if (Index < 0 || Index >= LegendItemCount())
        return -1;
    const int k = NumLevels() - 1 - Index * LegendEvery();
    return k >= 0 && k < levels_->Count() ? k : -1;
}

std::string TContourSeries::LegendItemText(int Index, TLegendTextStyle TextStyle)
{
    const int k = LegendLevel(Index);
    if (k < 0)
        return {};
    const std::string value = ValueText(levels_->Level(k)->UpToValue());
    switch (TextStyle) {
    case TeEngine::ltsXValue: return std::to_string(k);
    case TeEngine::ltsXAndValue:
    case TeEngine::ltsXAndPercent: return std::to_string(k) + '\x06' + value;
    default: return value;
    }
}

TColor TContourSeries::LegendItemColor(int Index) const
{
    const int k = LegendLevel(Index);
    return k < 0 ? SeriesColor() : levels_->Level(k)->EffectiveColor();
}

void TContourSeries::PaintLegendSymbol(int Index, const TRect &Rect)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    if (!legendLines_ || Brush.Style() != Graphics::bsClear) {
        TCustom3DGridSeries::PaintLegendSymbol(Index, Rect);
        return;
    }
    TCanvas3D &c = chart->Canvas();
    const int y = (Rect.Top + Rect.Bottom) / 2;
    const int k = LegendLevel(Index);
    if (Index == -1 || k < 0)
        c.AssignPenColor(Pen, SeriesColor());
    else {
        TContourLevel *l = levels_->Level(k);
        TChartPen pen;
        pen.Assign(l->HasPen() ? l->Pen() : &Pen);
        pen.SetEndStyle(TeCanvas::esFlat);
        pen.SetColor(l->EffectiveColor());
        c.AssignPen(pen);
    }
    c.Line(Rect.Left, y, Rect.Right, y);
}

// ---- copying, samples and gallery

void TContourSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TContourSeries *>(Source)) {
        legendLines_ = s->legendLines_;
        levels_->Assign(s->levels_.get());
        automaticLevels_ = s->automaticLevels_;
        linesColor_ = s->linesColor_;
        frame_.Assign(&s->frame_);
        numLevels_ = s->numLevels_;
        pointer_->Assign(s->pointer_.get());
        transparency_ = s->transparency_;
        yPosition_ = s->yPosition_;
        yPositionLevel_ = s->yPositionLevel_;
    }
    TCustom3DGridSeries::CopyFrom(Source);
}

void TContourSeries::AddSamplePoints(int Count, bool ValuesOnly)
{
    TCustom3DGridSeries::AddSamplePoints(Count, ValuesOnly);
    if (PointCount() > 0)
        yPosition_ = 0.5 * (yValues_->LowestValue() + yValues_->HighestValue());
}

void TContourSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TCustom3DGridSeries::ListGalleryStyles(Callback);
    for (const char *s : {"Colors", "Positions", "Filled", "Marks"})
        Callback(s);
}

void TContourSeries::ApplyGalleryStyle(int Choice)
{
    switch (Choice) {
    case 2: SetColorEachPoint(true); break;
    case 3: SetYPositionLevel(true); break;
    case 4: Brush.SetStyle(Graphics::bsSolid); break;
    case 5: Marks.SetVisible(true); break;
    default: TCustom3DGridSeries::ApplyGalleryStyle(Choice);
    }
}

void TContourSeries::SetupGalleryPreview(bool Enabled)
{
    TCustom3DGridSeries::SetupGalleryPreview(Enabled);
    if (!Enabled)
        SetSeriesColor(0x808080);
    TFlagGuard sampling(SampleMode);
    CreateValues(10, 10);
    if (PointCount() > 0)
        yPosition_ = 0.5 * (yValues_->LowestValue() + yValues_->HighestValue());
}
