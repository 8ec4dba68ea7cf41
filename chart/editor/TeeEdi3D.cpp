/*
 * Ties a page of track bars, check boxes and up-downs to the 3D view options of one bound chart,
 * in both directions. Fill copies the chart's values into the controls while changing_ is raised,
 * so that handlers testing Writes() don't send them back; outside such a stretch the same handlers
 * carry the user's changes to the chart. EnablePass then decides which controls apply to the
 * chart's present state. The miniature charts of ready-made views are built on the first visit to
 * their tab, and picking one copies its settings to the bound chart.
 */
#include "chart/editor/TeeEdi3D.h"

#include "chart/editor/TeeGalleryPanel.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Series.h"
#include "platform/rtl/ScopeGuards.h"

#include <cstdlib>
#include <cmath>

namespace {

void RegisterEdi3DClasses()
{
    // A function-local static is initialised once, so the registrations run for the first form
    // only and later calls pass over them.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TChartGalleryPanel>();
        Classes::RegisterClass<TFormTee3D>();
        return true;
    }();
    (void)done;
}

// The settings a ready-made view stands for.
struct TView {
    // Title is more than a caption: MakeViews compares it to choose walls and axes, so a renamed
    // view takes other branches there.
    const char *Title;
    bool View3D, Orthogonal;
    int OrthoAngle, Rotation, Elevation;
    // Depth positions of the right and left axes in percent; negative leaves them.
    double RightZ = -1, LeftZ = -1;
};

// Charts here draw through the 2D canvas with a projection: never a true 3D one.
constexpr bool TrueCanvas3D = false;

} // namespace

TFormTee3D::TFormTee3D(TComponent *AOwner) : TForm(AOwner)
{
    // The classes must be registered before the resource is read, since the reader creates
    // components by their class names.
    RegisterEdi3DClasses();
    Classes::ReadComponentResource(this, "TeeEdi3D.vfm");
    // Control gives null for a component that isn't there, and everything below dereferences what
    // it looks up.
    if (!PageControl1())
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    // The tab is chosen before OnChange is assigned, so this first switch can't reach
    // PageControl1Change.
    PageControl1()->SetActivePage(Control<TTabSheet>("TabOptions"));
    PageControl1()->OnChange = [this](TObject *Sender) { PageControl1Change(Sender); };
    Control<TTrackBar>("SBZoom")->OnChange = [this](TObject *s) { SBZoomChange(s); };
    Control<TTrackBar>("SBRotation")->OnChange = [this](TObject *s) { SBRotationChange(s); };
    Control<TTrackBar>("SBElevation")->OnChange = [this](TObject *s) { SBElevationChange(s); };
    Control<TTrackBar>("SBHOffset")->OnChange = [this](TObject *s) { SBHOffsetChange(s); };
    Control<TTrackBar>("SBVOffset")->OnChange = [this](TObject *s) { SBVOffsetChange(s); };
    Control<TTrackBar>("SBPerspec")->OnChange = [this](TObject *s) { SBPerspecChange(s); };
    Views()->OnChangeChart = [this](TObject *s) { ViewChosen(s); };
}

TChartGalleryPanel *TFormTee3D::Views() const { return Control<TChartGalleryPanel>("ChartGalleryPanel1"); }

// The chart is kept as a plain pointer and must outlive the binding. Null unbinds: Fill returns at
// once, leaving the controls as they were, and the handlers then write nothing.
void TFormTee3D::BindChart(TCustomChart *Chart)
{
    chart_ = Chart;
    Fill();
}

// Reads the bar and not the chart, so the label is right without a chart too. A position of 100
// with the suffix "%" shows as "100%".
void TFormTee3D::ShowPosition(const char *Bar, const char *Label, const char *Suffix)
{
    Control<TLabel>(Label)->SetCaption(std::to_string(Control<TTrackBar>(Bar)->Position()) + Suffix);
}

void TFormTee3D::Fill()
{
    if (!chart_)
        return;
    // The guard lowers the flag on every way out. It sets false rather than the earlier value, so
    // Fill must not be called from within another stretch that still needs the flag raised.
    changing_ = true;
    TOnExit done([this] { changing_ = false; });
    TView3DOptions &o = *Options();
    Control<TCheckBox>("CBView3d")->SetChecked(chart_->View3D());
    Control<TUpDown>("UD3D")->SetPosition(chart_->Chart3DPercent());
    Control<TCheckBox>("CBClipPoints")->SetChecked(chart_->ClipPoints());
    auto *rotation = Control<TTrackBar>("SBRotation");
    auto *elevation = Control<TTrackBar>("SBElevation");
    // Limits go in before the positions further down, because a track bar keeps its position
    // within its limits.
    rotation->SetMin(0);
    rotation->SetFrequency(TrueCanvas3D ? 20 : 45);
    elevation->SetMin(TrueCanvas3D ? 0 : 270);
    elevation->SetFrequency(TrueCanvas3D ? 20 : 10);
    Control<TTrackBar>("SBZoom")->SetPosition(o.Zoom());
    Control<TCheckBox>("CBOrthogonal")->SetChecked(o.Orthogonal());
    rotation->SetPosition(o.Rotation());
    elevation->SetPosition(o.Elevation());
    // An offset beyond the bar's reach widens the bar rather than being cut.
    for (auto [bar, offset] : {std::pair{"SBHOffset", o.HorizOffset()}, std::pair{"SBVOffset", o.VertOffset()}}) {
        auto *b = Control<TTrackBar>(bar);
        // For example, an offset of -200 on a bar with a maximum of 100 gives a reach of 300 and a
        // range of -300 to 300, which leaves room to drag further. The range is not narrowed again
        // when a smaller offset follows.
        if (std::abs(offset) > b->Max()) {
            const int reach = int(std::lround(1.5 * std::abs(offset)));
            b->SetMax(reach);
            b->SetMin(-reach);
        }
        b->SetPosition(offset);
    }
    Control<TCheckBox>("CBZoomText")->SetChecked(o.ZoomText());
    Control<TTrackBar>("SBPerspec")->SetPosition(o.Perspective());
    Control<TUpDown>("UDOrthoAngle")->SetPosition(o.OrthoAngle());
    Control<TUpDown>("UDTextSize")->SetPosition(o.FontZoom());
    // Written outright, so the labels don't depend on the bars reporting a change of position.
    ShowPosition("SBZoom", "LZoom", "%");
    ShowPosition("SBRotation", "LRotation");
    ShowPosition("SBElevation", "LElevation");
    ShowPosition("SBHOffset", "LHOffset");
    ShowPosition("SBVOffset", "LVOffset");
    ShowPosition("SBPerspec", "LPerspec");
    EnablePass();
}

void TFormTee3D::EnablePass()
{
    if (!chart_)
        return;
    // The first active series alone decides whether rotation is allowed: a pie forbids it, but a
    // pie behind another active series doesn't. With no active series the cast yields null and
    // rotation stays allowed.
    TChartSeries *first = nullptr;
    for (int i = 0; i < chart_->SeriesCount() && !first; ++i)
        if (chart_->SeriesAt(i)->Active())
            first = chart_->SeriesAt(i);
    rotationAllowed_ = TrueCanvas3D || !dynamic_cast<TPieSeries *>(first);
    // The page is entered on its settings, never on the ready-made views.
    if (optionsFirst_ && PageControl1()->ActivePage() != Control<TTabSheet>("TabOptions"))
        PageControl1()->SetActivePage(Control<TTabSheet>("TabOptions"));
    // In 2D all five controls are off. A 3D pie without orthogonal projection keeps elevation but
    // loses rotation, the orthogonal box and its angle. Another 3D chart in orthogonal projection
    // keeps the box and the angle but loses elevation and rotation.
    const bool in3D = chart_->View3D();
    const bool ortho = in3D && rotationAllowed_;
    Control("CBOrthogonal")->SetEnabled(ortho);
    const bool elevation = in3D && (TrueCanvas3D || !Options()->Orthogonal());
    Control("SBElevation")->SetEnabled(elevation);
    Control("SBRotation")->SetEnabled(elevation && ortho);
    Control("EOrthoAngle")->SetEnabled(ortho);
    Control("UDOrthoAngle")->SetEnabled(ortho);
}

void TFormTee3D::PageControl1Change(TObject *)
{
    if (PageControl1()->ActivePage() == Control<TTabSheet>("TabViews")) {
        MakeViews();
        SelectCurrentView();
    } else {
        // A view chosen on the other tab has changed the chart without touching these controls, so
        // they are read again.
        Fill();
    }
}

void TFormTee3D::CBView3dClick(TObject *)
{
    if (!Writes())
        return;
    chart_->SetView3D(Control<TCheckBox>("CBView3d")->Checked());
    // The switch between 2D and 3D changes which of the other controls apply.
    EnablePass();
}

void TFormTee3D::CBOrthogonalClick(TObject *)
{
    if (!Writes())
        return;
    Options()->SetOrthogonal(Control<TCheckBox>("CBOrthogonal")->Checked());
    EnablePass();
}

void TFormTee3D::CBZoomTextClick(TObject *)
{
    // Only the chart is tested here: during Fill the box receives the chart's own value, so a
    // write would put back what is already there.
    if (chart_)
        Options()->SetZoomText(Control<TCheckBox>("CBZoomText")->Checked());
}

void TFormTee3D::CBClipPointsClick(TObject *)
{
    if (chart_)
        chart_->SetClipPoints(Control<TCheckBox>("CBClipPoints")->Checked());
}

void TFormTee3D::SE3dChange(TObject *)
{
    if (Writes())
        chart_->SetChart3DPercent(Control<TUpDown>("UD3D")->Position());
}

void TFormTee3D::EOrthoAngleChange(TObject *)
{
    if (Writes())
        Options()->SetOrthoAngle(Control<TUpDown>("UDOrthoAngle")->Position());
}

void TFormTee3D::ETextSizeChange(TObject *)
{
    if (Writes())
        Options()->SetFontZoom(Control<TUpDown>("UDTextSize")->Position());
}

void TFormTee3D::SBZoomChange(TObject *)
{
    if (chart_ && !changing_)
        Options()->SetZoom(Control<TTrackBar>("SBZoom")->Position());
    // Outside the condition, so the label also follows the bar during Fill and when no chart is
    // bound.
    ShowPosition("SBZoom", "LZoom", "%");
}

void TFormTee3D::SBRotationChange(TObject *)
{
    if (Writes())
        Options()->SetRotation(Control<TTrackBar>("SBRotation")->Position());
    ShowPosition("SBRotation", "LRotation");
}

void TFormTee3D::SBElevationChange(TObject *)
{
    if (Writes())
        Options()->SetElevation(Control<TTrackBar>("SBElevation")->Position());
    ShowPosition("SBElevation", "LElevation");
}

void TFormTee3D::SBHOffsetChange(TObject *)
{
    if (Writes())
        Options()->SetHorizOffset(Control<TTrackBar>("SBHOffset")->Position());
    ShowPosition("SBHOffset", "LHOffset");
}

void TFormTee3D::SBVOffsetChange(TObject *)
{
    if (Writes())
        Options()->SetVertOffset(Control<TTrackBar>("SBVOffset")->Position());
    ShowPosition("SBVOffset", "LVOffset");
}

void TFormTee3D::SBPerspecChange(TObject *)
{
    if (Writes())
        Options()->SetPerspective(Control<TTrackBar>("SBPerspec")->Position());
    ShowPosition("SBPerspec", "LPerspec");
}

// ---------------------------------------------------------------- views

namespace {

// The optional last numbers are RightZ and then LeftZ: "3D Left" puts the right axis at 0 and the
// left at 100, while "Ortho Right" gives neither and keeps the -1 that MakeViews skips.
const TView ReadyViews[] = {
    {"2D", false, true, 45, 345, 345},          {"Ortho Right", true, true, 45, 345, 345},
    {"Ortho Left", true, true, 135, 345, 345, 0},  {"3D Front", true, false, 45, 360, 360, 0},
    {"3D Right", true, false, 45, 300, 360, 100}, {"3D Left", true, false, 45, 45, 360, 0, 100},
};

} // namespace

void TFormTee3D::MakeViews()
{
    // With no series types registered yet, viewsMade_ stays false, so a later visit to the tab
    // tries again.
    if (viewsMade_ || Chart::SeriesTypesList().Count() == 0)
        return;
    viewsMade_ = true;
    TChartGalleryPanel &panel = *Views();
    // Stops ViewChosen at Writes() should the panel report a selection while it is being filled.
    changing_ = true;
    TOnExit done([this] { changing_ = false; });
    const TTeeSeriesType &kind = *Chart::SeriesTypesList().GetSeriesType(0);
    for (const TView &v : ReadyViews) {
        TGalleryChart *c = panel.CreateGalleryChart(kind);
        c->Walls().Back.SetTransparent(false);
        c->Walls().SetSize(5);
        c->Title()->Text()->Clear();
        c->Title()->Text()->Add(v.Title);
        c->SetView3D(v.View3D);
        c->View3DOptions()->SetOrthogonal(v.Orthogonal);
        c->View3DOptions()->SetOrthoAngle(v.OrthoAngle);
        c->View3DOptions()->SetRotation(v.Rotation);
        c->View3DOptions()->SetElevation(v.Elevation);
        c->LeftAxis()->SetLabels(true);
        // Zero is a real position, used by several views, so only negative values count as unset.
        if (v.RightZ >= 0)
            c->RightAxis()->SetZPosition(v.RightZ);
        if (v.LeftZ >= 0)
            c->LeftAxis()->SetZPosition(v.LeftZ);
        const std::string title = v.Title;
        if (title == "Ortho Left" || title == "3D Left") {
            c->Walls().Left.SetVisible(false);
            c->Walls().Right.SetVisible(true);
        }
        if (title == "3D Right")
            c->Walls().Right.SetVisible(false);
        // "Ortho Left" hangs its series on the right axis, the three 3D views without orthogonal
        // projection use both vertical axes, and "2D" and "Ortho Right" keep the axis they were
        // created with.
        for (int i = 0; i < c->SeriesCount(); ++i) {
            if (title == "Ortho Left")
                c->SeriesAt(i)->SetVertAxis(TeEngine::aRightAxis);
            else if (v.View3D && !v.Orthogonal)
                c->SeriesAt(i)->SetVertAxis(TeEngine::aBothVertAxis);
        }
    }
    panel.Relayout();
}

void TFormTee3D::SelectCurrentView()
{
    if (!chart_)
        return;
    TChartGalleryPanel &panel = *Views();
    const TView3DOptions &o = *Options();
    TGalleryChart *match = nullptr;
    for (int i = 0; i < panel.Charts.Count() && !match; ++i) {
        TGalleryChart *c = panel.Charts.Items(i);
        const TView3DOptions &v = *c->View3DOptions();
        // Needs exact equality in all five settings, also for a 2D chart: one whose rotation is
        // 300 doesn't match "2D", which has 345. Zoom, offsets and perspective don't count.
        if (c->View3D() == chart_->View3D() && v.Orthogonal() == o.Orthogonal() &&
            v.OrthoAngle() == o.OrthoAngle() && v.Rotation() == o.Rotation() && v.Elevation() == o.Elevation())
            match = c;
    }
    // Showing the current match is no choice by the user; with the flag raised, ViewChosen can't
    // copy the view back to the chart.
    changing_ = true;
    TOnExit done([this] { changing_ = false; });
    panel.Selected = match;
    panel.ApplySelection();
    if (!match)
        panel.Selected = nullptr;
}

void TFormTee3D::ViewChosen(TObject *)
{
    TGalleryChart *c = Views()->Selected;
    if (!c || !Writes())
        return;
    // The five settings that SelectCurrentView compares are copied; zoom, offsets, perspective and
    // text size stay as the user set them.
    chart_->SetView3D(c->View3D());
    TView3DOptions &o = *Options();
    const TView3DOptions &v = *c->View3DOptions();
    o.SetOrthogonal(v.Orthogonal());
    o.SetOrthoAngle(v.OrthoAngle());
    o.SetRotation(v.Rotation());
    o.SetElevation(v.Elevation());
}
