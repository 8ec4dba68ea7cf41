/*
 * Darkens the pixels of a chart picture by their distance from a light centre. The tool owns the
 * filter that holds the light's settings, and its setters ask for a repaint when a value changes.
 * When the chart reports that its drawing is done, the tool runs the filter over the chart's
 * buffer, or over a second rendering if the drawing went elsewhere. Mouse moves can shift the
 * centre, and the editor form writes its controls to the tool once it has been filled.
 */
#include "chart/tools/TeeLighting.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace TeeLighting {

void Register()
{
    // The static local runs its initialiser on the first call only, so each later call, such as
    // the one from the editor's constructor, costs nothing and registers nothing twice.
    static const bool done = [] {
        TeeFilters::RegisterFilters<TLightFilter>();
        Chart::RegisterToolClasses({TeeClassOf<TLightTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TLightToolEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeLighting

// ---------------------------------------------------------------- filter

TLightFilter::TLightFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

// The distance is taken as a percentage of the picture's diagonal, so the light looks alike at
// different sizes. In a 300 x 400 picture the diagonal is 500 and c is 0.2. With factor 10 and R
// 250, the linear style gives 2 * 50 = 100, while the spot style squares 251 * 0.2 and gives 0.1 *
// 2520.04, rounded to 252. W and H must not both be zero, or the scale divides by zero.
int TLightFilter::Darkening(double R, int W, int H) const
{
    const double c = 100.0 / std::sqrt(double(W) * W + double(H) * H);
    double f = factor_ * 0.01;
    if (style_ == TeeLighting::lsLinear)
        f *= 20;
    // Halves round to the even neighbour.
    const double v = style_ == TeeLighting::lsLinear ? std::nearbyint(f * c * R) : std::nearbyint(f * std::pow((R + 1) * c, 2));
    // Converting a double beyond the range of int is undefined, so large results are capped first.
    // The cap loses nothing, because 255 already turns a pixel black.
    return v > 1e6 ? 1000000 : int(v);
}

void TLightFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    const int W = bitmap.Width(), H = bitmap.Height();
    // An empty bitmap is refused before Darkening can divide by its diagonal. ClampRect works on a
    // copy, as the caller's rectangle is const.
    if (W <= 0 || H <= 0 || !ClampRect(bitmap, r))
        return;
    // Each axis is centred on its own when it holds -1, and on the whole bitmap rather than on the
    // rectangle being processed. A width of 401 gives column 200.
    const int x0 = left_ == -1 ? W / 2 : left_, y0 = top_ == -1 ? H / 2 : top_;
    for (int y = r.Top; y <= r.Bottom; ++y) {
        std::uint8_t *row = bitmap.ScanLine(y);
        for (int x = r.Left; x <= r.Right; ++x) {
            const double dx = x - x0, dy = y - y0;
            const int v = Darkening(std::sqrt(dx * dx + dy * dy), W, H);
            // Zero changes nothing, and a negative factor must not brighten the pixel through the
            // subtraction below.
            if (v <= 0)
                continue;
            // The row is walked at three bytes a pixel, so the bitmap must have a 24-bit layout
            // here.
            std::uint8_t *p = row + x * 3;
            // Each channel stops at 0 instead of wrapping around: with v = 120, a channel of 200
            // becomes 80 and one of 100 becomes 0.
            for (int k = 0; k < 3; ++k)
                p[k] = v >= 255 || p[k] <= v ? 0 : std::uint8_t(p[k] - v);
        }
    }
}

void TLightFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, std::move(onChange));
    // The lower bound is -1 rather than 0, so the centred setting can still be entered.
    builder.AddInteger("Left", "Left", -1, 2000);
    builder.AddInteger("Top", "Top", -1, 2000);
    builder.AddInteger("Factor", "Factor", 1, 100);
    builder.AddCombo("Style");
}

void TLightFilter::Assign(TPersistent *Source)
{
    // A source of another class leaves the light settings as they are, but is still handed to the
    // base class.
    if (auto *f = dynamic_cast<TLightFilter *>(Source)) {
        factor_ = f->factor_;
        left_ = f->left_;
        top_ = f->top_;
        style_ = f->style_;
    }
    TTeeFilter::Assign(Source);
}

// ---------------------------------------------------------------- tool

TLightTool::TLightTool(TComponent *AOwner) : TTeeCustomTool(AOwner), filter_(std::make_unique<TLightFilter>())
{
    RecordDefaults();
}

TLightTool::~TLightTool() = default;

// The three integer settings share this one path: the getter and setter of the filter are passed
// as member pointers, and an unchanged value returns before any repaint.
void TLightTool::SetFilterValue(int (TLightFilter::*get)() const, void (TLightFilter::*set)(int), int v)
{
    if ((filter_.get()->*get)() == v)
        return;
    (filter_.get()->*set)(v);
    RepaintChart();
}

void TLightTool::SetFactor(int v) { SetFilterValue(&TLightFilter::Factor, &TLightFilter::SetFactor, v); }
void TLightTool::SetLeft(int v) { SetFilterValue(&TLightFilter::Left, &TLightFilter::SetLeft, v); }
void TLightTool::SetTop(int v) { SetFilterValue(&TLightFilter::Top, &TLightFilter::SetTop, v); }

void TLightTool::SetStyle(TeeLighting::TLightStyle v)
{
    if (filter_->Style() != v) {
        filter_->SetStyle(v);
        RepaintChart();
    }
}

void TLightTool::SetParentChart(TCustomAxisPanel *Value)
{
    // The base call comes first so that chart_ is tested in its new state; a tool taken off its
    // chart has nothing to repaint.
    TTeeCustomTool::SetParentChart(Value);
    if (chart_)
        RepaintChart();
}

void TLightTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TLightTool *>(Source)) {
        filter_->Assign(t->filter_.get());
        followMouse_ = t->followMouse_;
    }
    TTeeCustomTool::CopyFrom(Source);
}

void TLightTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    if (Stage == 0 && Active())
        Apply();
}

// The light lies over the finished picture of the chart. On the screen that picture is
// the chart's buffer, lit where it lies. A drawing straight onto another canvas (a
// bitmap being exported, a printer page) gets the chart drawn once more into a bitmap
// of its own, lit and laid over the drawing. A metafile being recorded stays without:
// it keeps the chart's vectors, and a picture over them would hide them.
void TLightTool::Apply()
{
    // Rendering the chart again below notifies this same tool. Without applying_ the nested call
    // would start another rendering, without end.
    if (!chart_ || applying_)
        return;
    TCanvas3D &canvas = chart_->Canvas();
    // A metafile recorded while printing is let through and does get the lit picture.
    if (canvas.MakingMetafile && !chart_->Printing)
        return;
    applying_ = true;
    // The guard clears the flag on each way out, also when the rendering throws; otherwise the
    // light would stay off from then on.
    TOnExit done([this] { applying_ = false; });
    auto *c = dynamic_cast<TTeeCanvas3D *>(&canvas);
    // Having a buffer is not enough: the canvas must be drawing into it now. During an export the
    // buffer may exist while the target is another canvas, and lighting it would miss the drawing.
    if (TBitmap *buffer = c ? c->OffscreenBitmap() : nullptr; buffer && canvas.TargetCanvas() == &buffer->Canvas()) {
        filter_->FilterBitmap(*buffer);
        return;
    }
    TCanvas *target = canvas.TargetCanvas();
    if (!target)
        return;
    // The nested drawing lays the chart out for its own bitmap: the drawing under way
    // gets its target and its layout back before the lit picture goes onto it.
    // Nor may it ask for a repaint, which would draw it all again.
    const TRect bounds = chart_->ChartBounds, chartRect = chart_->ChartRect;
    // Bounds without an area still give a bitmap of at least 1 x 1.
    const int w = std::max(1, bounds.Width()), h = std::max(1, bounds.Height());
    const bool repaints = chart_->AutoRepaint;
    chart_->AutoRepaint = false;
    std::unique_ptr<TBitmap> picture;
    {
        TOnExit back([this, repaints] { chart_->AutoRepaint = repaints; });
        picture.reset(chart_->RenderRectToBitmap(chart_->Color(), TRect(0, 0, w, h)));
    }
    canvas.AttachCanvas(target);
    chart_->ChartBounds = bounds;
    chart_->ChartRect = chartRect;
    filter_->FilterBitmap(*picture);
    // The picture was rendered from 0, 0, and the bounds put it back where the chart lies on the
    // target.
    target->StretchDraw(bounds, picture.get());
}

void TLightTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomTool::ChartMouseNotify(Kind, Button, Shift, X, Y);
    // The filter is set directly, so one mouse move costs one repaint instead of one for each
    // coordinate. The position replaces a centred -1, and the light stays where the mouse last
    // was.
    if (Kind == 1 && Active() && followMouse_ && chart_) {
        filter_->SetLeft(X);
        filter_->SetTop(Y);
        RepaintChart();
    }
}

// ---------------------------------------------------------------- editor

TLightToolEditor::TLightToolEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeLighting::Register();
    Classes::ReadComponentResource(this, "TeeLightToolEdit.vfm");
    if (!Control("TBFactor"))
        return; // the reader's scratch copy
    // Track bars publish no change event: theirs is set here.
    for (const char *name : {"TBLeft", "TBTop", "TBFactor"})
        Control<TTrackBar>(name)->OnChange = [this](TObject *Sender) { TBChange(Sender); };
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *) { FormShow(); };
}

void TLightToolEditor::FormShow()
{
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TLightTool *>(TagObject()));
    if (!tool_)
        return;
    showing_ = false;
    TCustomAxisPanel *chart = tool_->ParentChart();
    // Without a chart both ranges are zero.
    const int w = chart ? chart->Width() : 0, h = chart ? chart->Height() : 0;
    Control<TCheckBox>("CBFollow")->SetChecked(tool_->FollowMouse());
    // The maximum is set before the position, so that a position beyond the old range is not cut
    // off.
    Control<TTrackBar>("TBLeft")->SetMax(w);
    // A centred light is shown at the middle, 200 for a width of 400, but the tool keeps its -1
    // until the user moves the bar, since showing_ is still false here.
    Control<TTrackBar>("TBLeft")->SetPosition(tool_->Left() == -1 ? w / 2 : tool_->Left());
    Control<TTrackBar>("TBTop")->SetMax(h);
    Control<TTrackBar>("TBTop")->SetPosition(tool_->Top() == -1 ? h / 2 : tool_->Top());
    Control<TTrackBar>("TBFactor")->SetPosition(tool_->Factor());
    Control<TComboBox>("CBStyle")->SetItemIndex(int(tool_->Style()));
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TLightToolEditor::CBFollowClick(TObject *)
{
    if (tool_ && showing_)
        tool_->SetFollowMouse(Control<TCheckBox>("CBFollow")->Checked());
}

void TLightToolEditor::TBChange(TObject *Sender)
{
    if (!tool_ || !showing_)
        return;
    // The cast is not tested, so this handler may be attached to track bars only. A sender that is
    // neither of the two position bars is taken as the factor bar.
    const int v = dynamic_cast<TTrackBar *>(Sender)->Position();
    if (Sender == Control("TBLeft"))
        tool_->SetLeft(v);
    else if (Sender == Control("TBTop"))
        tool_->SetTop(v);
    else
        tool_->SetFactor(v);
}

void TLightToolEditor::CBStyleChange(TObject *)
{
    const int item = Control<TComboBox>("CBStyle")->ItemIndex();
    if (tool_ && showing_ && item >= 0)
        tool_->SetStyle(TeeLighting::TLightStyle(item));
}
