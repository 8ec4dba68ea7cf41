/*
 * Draws a trend line between two points given in axis values and, for each level, an arc around
 * its end or a fan line from its start. On a chart drawing, ChartNotify turns the points into
 * pixels, clips to the axes, draws the trend, stores the shared centre in centre_ and calls
 * DrawLevel once per level. DrawLevel takes its geometry from ArcRadius or FanEnd. Levels, pens
 * and the label font are objects owned by the tool, and their change callbacks repaint the chart.
 * The editor works on these objects directly, so it must unlink a level's pen from its button
 * before the level is destroyed.
 */
#include "chart/tools/TeeFibonacci.h"

#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace TeeFibonacci {

// The work is the initialiser of a function static, so it runs at the first call and later calls
// pass straight through. The editor's constructor can therefore call this each time.
void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TFibonacciTool>()});
        TeeToolSeriesEdit::Register();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFibonacciEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeFibonacci

namespace {
// Percentages of the trend, as ArcRadius and FanEnd expect them, not fractions.
constexpr double DefaultLevels[] = {38.2, 50, 61.8};
} // namespace

// ---------------------------------------------------------------- levels

TFibonacciItem::TFibonacciItem(TCollection *Collection)
    : TCollectionItem(Collection), pen_(std::make_unique<TChartPen>([this](TObject *) {
          if (TFibonacciTool *t = Tool())
              t->RepaintChart();
      }))
{
    pen_->RecordDefaults();
    RecordDefaults();
}

TFibonacciItem::~TFibonacciItem() = default;

// The tool is looked up at each call and not stored, because a level may stand outside a
// TFibonacciLevels collection; callers must expect nullptr.
TFibonacciTool *TFibonacciItem::Tool() const
{
    auto *levels = dynamic_cast<TFibonacciLevels *>(Collection());
    return levels ? levels->Tool() : nullptr;
}

void TFibonacciItem::SetValue(double v)
{
    if (value_ != v) {
        value_ = v;
        if (TFibonacciTool *t = Tool())
            t->RepaintChart();
    }
}

// The pen's settings are copied into this level's own pen, so the two levels share nothing. A
// source of another class is left to the base.
void TFibonacciItem::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TFibonacciItem *>(Source)) {
        pen_->Assign(s->pen_.get());
        value_ = s->value_;
        return;
    }
    TCollectionItem::Assign(Source);
}

TFibonacciLevels::TFibonacciLevels(TFibonacciTool *Owner)
    : TCollection(Owner, CollectionItemClass<TFibonacciItem>()), tool_(Owner)
{
    PropName = "Levels";
}

// ---------------------------------------------------------------- the tool

TFibonacciTool::TFibonacciTool(TComponent *AOwner)
    : TTeeCustomToolSeries(AOwner), levels_(std::make_unique<TFibonacciLevels>(this)),
      trendPen_(std::make_unique<TChartPen>([this](TObject *) { RepaintChart(); })),
      labelsFont_(std::make_unique<TTeeFont>([this](TObject *) { RepaintChart(); }))
{
    // Red is set before the pen's defaults are recorded, so it counts as the default and not as a
    // change.
    trendPen_->SetColor(clRed);
    trendPen_->RecordDefaults();
    labelsFont_->RecordDefaults();
    // The standard levels are put in before the tool records its own defaults.
    ResetLevels();
    RecordDefaults();
}

// The levels go first, while the tool that their pens' callbacks lead to is still whole.
TFibonacciTool::~TFibonacciTool() { levels_.reset(); }

void TFibonacciTool::SetDrawStyle(TeeFibonacci::TFibonacciStyle v)
{
    if (drawStyle_ != v) {
        drawStyle_ = v;
        RepaintChart();
    }
}

// Clearing destroys the old levels and their pens, so whoever holds one of those pens must let go
// of it before the call. The guard ends the update even if adding a level throws.
void TFibonacciTool::ResetLevels()
{
    levels_->BeginUpdate();
    TOnExit ended([this] { levels_->EndUpdate(); });
    levels_->Clear();
    for (double v : DefaultLevels)
        static_cast<TFibonacciItem *>(levels_->Add())->SetValue(v);
}

// Gives no point when an axis is missing or a coordinate is infinite or not a number, so such
// values never reach the pixel conversion. Callers have to test the result.
std::optional<TPoint> TFibonacciTool::AxisPoint(double X, double Y) const
{
    TChartAxis *h = EffectiveHorizAxis(), *v = EffectiveVertAxis();
    if (!h || !v || !std::isfinite(X) || !std::isfinite(Y))
        return std::nullopt;
    return TPoint(h->CalcPixel(X), v->CalcPixel(Y));
}

int TFibonacciTool::ArcRadius(double Level) const
{
    const std::optional<TPoint> s = AxisPoint(startX_, startY_), e = AxisPoint(endX_, endY_);
    if (!s || !e)
        return 0;
    // The distance is measured in pixels, so the arcs are round on screen whatever the scales of
    // the two axes. From (100, 200) to (400, 600) it is 500, and level 38.2 gives a radius of 191.
    const double d = std::hypot(double(e->X - s->X), double(e->Y - s->Y));
    return int(std::lround(d * Level * 0.01));
}

std::optional<TPoint> TFibonacciTool::FanEnd(double Level) const
{
    // A vertical trend has no slope to share out among the levels.
    if (endX_ == startX_)
        return std::nullopt;
    // A fan line runs on to the series' last X value when there is one, and otherwise stops at the
    // X of the trend's end.
    double xEnd = endX_;
    if (TChartSeries *s = Series(); s && s->Count() > 0)
        xEnd = s->XValues()->LastValue();
    // The level is the share taken off the trend's slope: 0 follows the trend and 100 is
    // horizontal. For a trend from (0, 10) to (10, 30) the slope is 2; level 38.2 leaves 1.236, so
    // at X 20 the line is at Y 34.72.
    const double slope = (100 - Level) * ((endY_ - startY_) / (endX_ - startX_)) * 0.01;
    return AxisPoint(xEnd, (xEnd - startX_) * slope + startY_);
}

void TFibonacciTool::DrawLevel(TCanvas3D &C, const TFibonacciItem &Level)
{
    C.AssignPen(*Level.Pen());
    // A clear brush leaves the chart visible inside the arcs.
    C.Brush().SetStyle(Graphics::bsClear);
    const double v = Level.Value();
    TPoint label;
    if (drawStyle_ == TeeFibonacci::fsArc) {
        const int r = ArcRadius(v);
        const TPoint c = centre_;
        // A falling trend gets the lower half circle: its arcs open towards the trend.
        if (endY_ > startY_)
            C.ArcByAngles(c.X - r, c.Y - r, c.X + r, c.Y + r, 0, 180);
        else
            C.ArcByAngles(c.X - r, c.Y - r, c.X + r, c.Y + r, 180, 360);
        // The label sits at the arc's left end, level with the centre, where both half circles
        // have an end. With the centre at X 400 and a radius of 191 that is X 209.
        label = TPoint(c.X - r, c.Y);
    } else {
        const std::optional<TPoint> end = FanEnd(v);
        // Without an end point the level gets neither a line nor a label.
        if (!end)
            return;
        C.LineAtZ(centre_.X, centre_.Y, end->X, end->Y, 0);
        label = *end;
    }
    if (showLabels_) {
        C.AssignFont(*labelsFont_);
        C.RotatedTextOut3D(label.X, label.Y, 0, SysUtils::FloatToStr(v), labelsAngle_);
    }
}

void TFibonacciTool::ChartNotify(int Stage)
{
    TTeeCustomToolSeries::ChartNotify(Stage);
    if (Stage != 0 || !chart_)
        return;
    const std::optional<TPoint> s = AxisPoint(startX_, startY_), e = AxisPoint(endX_, endY_);
    if (!s || !e)
        return;
    TCanvas3D &c = chart_->Canvas();
    // Clipping uses the whole chart rectangle unless a series with both axes is set; then it
    // narrows to the area those axes span, which may be only part of the chart.
    TRect r = chart_->ChartRect;
    if (Series())
        if (TChartAxis *h = EffectiveHorizAxis(), *v = EffectiveVertAxis(); h && v)
            r = TRect(h->IStartPos(), v->IStartPos(), h->IEndPos(), v->IEndPos());
    if (chart_->CanClip())
        c.ClipCube(r, 0, chart_->Width3D);
    // A guard takes the clip off because the method has an early return below; a clip left on
    // would cut whatever is drawn next.
    TOnExit unclip([&c] { c.RemoveClip(); });
    c.SetBackgroundMode(cbmTransparent);
    // Hiding the trend's pen hides only this line; the levels are still drawn.
    if (trendPen_->Visible()) {
        c.AssignPen(*trendPen_);
        c.LineAtZ(s->X, s->Y, e->X, e->Y, 0);
    }
    // A trend of no length has no share to draw.
    if (levels_->Count() == 0 || *s == *e)
        return;
    // Must be set before the loop, since DrawLevel reads it: arcs are drawn around the trend's
    // end, fan lines leave from its start.
    centre_ = drawStyle_ == TeeFibonacci::fsArc ? *e : *s;
    for (int i = 0; i < levels_->Count(); ++i)
        DrawLevel(c, *levels_->Level(i));
}

void TFibonacciTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TFibonacciTool *>(Source)) {
        drawStyle_ = t->drawStyle_;
        endX_ = t->endX_;
        endY_ = t->endY_;
        labelsAngle_ = t->labelsAngle_;
        // Font, levels and pen are copied by content, because each tool owns its own objects and
        // the callbacks in them lead back to their own tool.
        labelsFont_->Assign(t->labelsFont_.get());
        levels_->Assign(t->levels_.get());
        showLabels_ = t->showLabels_;
        startX_ = t->startX_;
        startY_ = t->startY_;
        trendPen_->Assign(t->trendPen_.get());
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

// ---------------------------------------------------------------- editor

namespace {
const TeeToolSeriesEdit::TBoundControl fibonacciBound[] = {
    {"RBArc", "DrawStyle", nullptr, 0},
    {"RBFan", "DrawStyle", nullptr, 1},
    {"CBLabels", "ShowLabels"},
    {"EAngle", "LabelsAngle", "UDAngle"},
};

std::string ShortFloat(double v) { return SysUtils::FloatToStr(v); }
} // namespace

TFibonacciEditor::TFibonacciEditor(TComponent *AOwner) : TBoundToolEditor(AOwner, fibonacciBound)
{
    TeeFibonacci::Register();
    Load("TeeFibonacciEdit.vfm");
}

TFibonacciTool *TFibonacciEditor::Fibonacci() const { return dynamic_cast<TFibonacciTool *>(Tool()); }

void TFibonacciEditor::FillControls()
{
    TBoundToolEditor::FillControls();
    TFibonacciTool *t = Fibonacci();
    if (!t)
        return;
    Control<TButtonPen>("BTrendPen")->LinkPen(t->TrendPen());
    Control<TEdit>("EXStart")->SetText(ShortFloat(t->StartX()));
    Control<TEdit>("EYStart")->SetText(ShortFloat(t->StartY()));
    Control<TEdit>("EXEnd")->SetText(ShortFloat(t->EndX()));
    Control<TEdit>("EYEnd")->SetText(ShortFloat(t->EndY()));
    // The page opens on the first level; with no levels, ShowLevel switches the level controls
    // off.
    ShowLevel(0);
}

// A text that is not a number leaves the point as it was.
void TFibonacciEditor::EPointChange(TObject *Sender)
{
    TFibonacciTool *t = Fibonacci();
    auto *edit = dynamic_cast<TEdit *>(Sender);
    long double v = 0;
    if (!t || !showing_ || !edit || !SysUtils::TryStrToFloat(edit->Text(), v))
        return;
    // One handler serves the four coordinate edits, and the sender's name decides which coordinate
    // is set. Renaming an edit in the form resource would make its input go unused.
    const std::string name = edit->Name();
    if (name == "EXStart")
        t->SetStartX(double(v));
    else if (name == "EYStart")
        t->SetStartY(double(v));
    else if (name == "EXEnd")
        t->SetEndX(double(v));
    else if (name == "EYEnd")
        t->SetEndY(double(v));
}

// Gives -1 when there is no tool or no level. Otherwise the position is forced into the list:
// position 5 with three levels gives index 2.
int TFibonacciEditor::SelectedLevel() const
{
    TFibonacciTool *t = Fibonacci();
    if (!t || t->Levels()->Count() == 0)
        return -1;
    return std::clamp(TeeMargins::UpDownValue(*Control<TUpDown>("UDLevel")), 0, t->Levels()->Count() - 1);
}

void TFibonacciEditor::ShowLevel(int Index)
{
    TFibonacciTool *t = Fibonacci();
    if (!t)
        return;
    const int count = t->Levels()->Count();
    const bool any = count > 0;
    for (const char *name : {"GBLevels", "ELevel", "UDLevel", "ELevelValue", "BLevelPen", "BRemoveLevel"})
        Control(name)->SetEnabled(any);
    auto *ud = Control<TUpDown>("UDLevel");
    ud->Min = 0;
    // With no levels the range is 0 to 0, not 0 to -1.
    ud->Max = std::max(0, count - 1);
    if (!any) {
        Control<TEdit>("ELevelValue")->SetText("");
        // The button must not go on pointing to the pen of a level that is gone.
        Control<TButtonPen>("BLevelPen")->LinkPen(nullptr);
        return;
    }
    // Callers may pass an index just past the end. After the last of three levels is removed,
    // index 2 comes in with a count of 2 and level 1 is shown.
    Index = std::clamp(Index, 0, count - 1);
    ud->SetPosition(Index);
    TFibonacciItem *level = t->Levels()->Level(Index);
    Control<TEdit>("ELevelValue")->SetText(ShortFloat(level->Value()));
    Control<TButtonPen>("BLevelPen")->LinkPen(level->Pen());
}

void TFibonacciEditor::ELevelChange(TObject *)
{
    if (showing_)
        ShowLevel(SelectedLevel());
}

void TFibonacciEditor::Button1Click(TObject *)
{
    if (TFibonacciTool *t = Fibonacci()) {
        t->Levels()->Add();
        t->RepaintChart();
        // The new level is the last one in the list, and it is the one shown.
        ShowLevel(t->Levels()->Count() - 1);
    }
}

void TFibonacciEditor::BRemoveLevelClick(TObject *)
{
    TFibonacciTool *t = Fibonacci();
    const int index = SelectedLevel();
    if (!t || index < 0)
        return;
    // Deleting the level destroys its pen, so the button lets go of it first; ShowLevel links the
    // next one.
    Control<TButtonPen>("BLevelPen")->LinkPen(nullptr);
    t->Levels()->Delete(index);
    t->RepaintChart();
    // The same index now names the level that moved up into the gap, or is clamped to the last one
    // left.
    ShowLevel(index);
}

void TFibonacciEditor::Button3Click(TObject *)
{
    if (TFibonacciTool *t = Fibonacci()) {
        // ResetLevels destroys every level, including the one whose pen is linked here.
        Control<TButtonPen>("BLevelPen")->LinkPen(nullptr);
        t->ResetLevels();
        t->RepaintChart();
        ShowLevel(0);
    }
}

void TFibonacciEditor::Button2Click(TObject *)
{
    // No repaint is asked for here: the font carries a callback, set in the tool's constructor,
    // that repaints the chart when it changes.
    if (TFibonacciTool *t = Fibonacci())
        TeeEdiFont::EditFont(this, t->LabelsFont());
}
