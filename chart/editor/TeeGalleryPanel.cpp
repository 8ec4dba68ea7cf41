/*
 * Builds and runs a grid of small live charts, each standing for a series kind, a function or a
 * style, from which the user picks one. The panel fills its list from the registered types or from
 * the styles a series class reports, places the charts by row and column, and keeps one of them as
 * Selected. Mouse, focus and keys all change Selected and then go through ApplySelection, which
 * redoes the highlighting and notifies the owner. A chart's tag carries its style number. A modal
 * popup holding a second panel offers the styles of the selected chart and writes the pick back to
 * it.
 */
#include "chart/editor/TeeGalleryPanel.h"

#include "chart/engine/Series.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr TColor kGrey = 0x808080, kSilver = 0xC0C0C0, kNavy = 0x800000;

// The gallery always has its "Standard" page.
const bool basicSeriesRegistered = [] {
    Series::RegisterBasicSeries();
    return true;
}();

void ApplyRotation(TGalleryChart &Chart, int Rotation)
{
    Chart.View3DOptions()->SetRotation(Rotation);
}

std::vector<std::string> SplitLines(const std::string &Text)
{
    // The last line is added even when empty, so an empty text gives one empty line and "a",
    // separator, "b" gives two.
    std::vector<std::string> lines;
    std::string line;
    for (char c : Text) {
        if (c == TeeProcs::TeeLineSeparator) {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

} // namespace

namespace TeeGalleryPanel {

TTeeClassRef ClassRefOf(const TObject *Object)
{
    if (!Object)
        return {};
    // Matching is by exact meta object, so a derived class is not taken for its base. The
    // registries are searched from series and functions to tools, then the general class registry
    // by name; an object found in none of them gives an empty reference.
    const QMetaObject *meta = Object->ClassType();
    TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        if (t->SeriesClass.Meta == meta)
            return t->SeriesClass;
        if (t->FunctionClass.Meta == meta)
            return t->FunctionClass;
    }
    for (const TTeeClassRef &c : Chart::ToolTypesList().Items())
        if (c.Meta == meta)
            return c;
    if (const TClassEntry *e = Classes::GetClass(Classes::UnqualifiedName(Object->ClassName())))
        return {meta, e->Create};
    return {};
}

void ApplyView3D(TGalleryChart &Chart, bool View3D)
{
    // Where there is a series, it decides how the 3D setting applies to its chart; the chart is
    // set directly only when it has none.
    if (Chart.SeriesCount() > 0)
        Chart.SeriesAt(0)->SetGalleryView3D(View3D);
    else
        Chart.SetView3D(View3D);
}

} // namespace TeeGalleryPanel

// ---------------------------------------------------------------------------------

TGalleryChart::TGalleryChart(TComponent *AOwner) : TCustomChart(AOwner)
{
    (void)basicSeriesRegistered;
    Legend()->SetVisible(false);
    for (TChartAxis *axis : {LeftAxis(), BottomAxis()}) {
        axis->SetLabelStyle(TeEngine::talValue);
        axis->Grid.SetSmallDots(true);
        axis->Grid.SetSmallSpace(3);
        axis->LabelsFont.SetSize(7);
        axis->LabelsFont.SetColor(kGrey);
    }
    Title()->Font()->SetColor(kNavy);
    View3DOptions()->SetOrthogonal(false);
    View3DOptions()->SetZoom(90);
    View3DOptions()->SetPerspective(55);
    // FocusRotation is read from the owning panel while the chart is being constructed, so the
    // panel needs it set before it creates charts. The angle 335 is the one UnhighlightChart goes
    // back to.
    if (auto *panel = dynamic_cast<TChartGalleryPanel *>(AOwner); panel && panel->FocusRotation) {
        View3DOptions()->SetRotation(335);
        View3DOptions()->SetElevation(350);
    }
    SetChart3DPercent(100);
    SetClipPoints(false);
    Frame()->SetVisible(false);
    SetBevelWidth(2);
    SetBevelOuter(ExtCtrls::bvNone);
    for (TChartWall *wall : {static_cast<TChartWall *>(&Walls().Left), static_cast<TChartWall *>(&Walls().Bottom)}) {
        wall->SetColor(clWhite);
        wall->SetSize(4);
        wall->Pen()->SetColor(kGrey);
        wall->Gradient()->SetStartColor(kGrey);
        wall->Gradient()->SetEndColor(kSilver);
        wall->Gradient()->SetVisible(true);
    }
    OnAfterDraw = [this](TObject *) { AfterDraw(); };
}

TChartGalleryPanel *TGalleryChart::Panel() const { return dynamic_cast<TChartGalleryPanel *>(Owner()); }

void TGalleryChart::ResetMargins()
{
    // The margins depend on the 3D state, so this has to run after that state changes, as
    // SetView3D and CreateGalleryChart do.
    const int m = View3D() ? 4 : 5;
    SetMarginLeft(m);
    SetMarginTop(m);
    SetMarginRight(m);
    SetMarginBottom(m);
}

void TGalleryChart::SetSmooth(bool Value)
{
    if (smooth_ != Value) {
        smooth_ = Value;
        Invalidate();
    }
}

bool TGalleryChart::Highlighted() const
{
    // The gradient's visibility serves as the highlight flag: HighlightChart turns it on and
    // UnhighlightChart turns it off.
    return const_cast<TGalleryChart *>(this)->Gradient()->Visible();
}

TPoint TGalleryChart::ArrowOrigin() const
{
    auto *self = const_cast<TGalleryChart *>(this);
    // The arrow sits in the lower left corner, inside border and shadow. With a border of 6 and a
    // shadow of 4, x is 4 + 6 = 10 and y is Height - 10. With smoothing both are halved, giving x
    // = 7 and y = Height - 5.
    int x = 4;
    if (self->Border()->Visible())
        x += smooth_ ? self->Border()->Width() / 2 : self->Border()->Width();
    int a = self->Border()->Visible() ? self->Border()->Width() : 0;
    const int shadow = std::max(std::abs(self->Shadow()->HorizSize()), std::abs(self->Shadow()->VertSize()));
    if (shadow > 0)
        a += shadow;
    if (smooth_)
        a /= 2;
    return {x, Height() - a};
}

TRect TGalleryChart::SubArrowRect() const
{
    const TPoint o = ArrowOrigin();
    // The clickable square is 12 by 12 pixels and larger than the drawn triangle, which is 7 wide
    // and 4 high and lies inside it.
    return {o.X, o.Y - 12, o.X + 12, o.Y};
}

void TGalleryChart::AfterDraw()
{
    TCanvas3D &canvas = Canvas();
    // Smoothing draws the chart again at twice the size and scales it down. rendering_ keeps this
    // handler from starting another rendering while that one is under way.
    if (smooth_ && Width() >= 2 && Height() >= 2 && !rendering_) {
        TChartTitle &title = *Title();
        const bool titleVisible = title.Visible();
        const int top = MarginTop();
        const bool repaint = AutoRepaint;
        // Where the chart's own drawing put the plot and the title: the rendering at twice
        // the size lays both out anew, and the title goes back where it was, every line of it.
        const TRect ownChartRect = ChartRect;
        const TRect titleBounds = title.ShapeBounds;
        const bool titleCustom = title.CustomPosition();
        rendering_ = true;
        // Changes to axes, title and margins below must not ask for a repaint each, as that would
        // call for a new paint from within this one.
        AutoRepaint = false;
        // Also when the rendering fails: the chart keeps its settings and its layout.
        TOnExit restore([&] {
            title.SetVisible(titleVisible);
            SetMarginTop(top);
            ChartRect = ownChartRect;
            UpdateChartSize();
            title.SetCustomPosition(titleCustom);
            title.ShapeBounds = titleBounds;
            AutoRepaint = repaint;
            rendering_ = false;
        });
        LeftAxis()->SetVisible(true);
        BottomAxis()->SetVisible(true);
        // The title is left out of the scaled picture and drawn afterwards at normal size in its
        // earlier place; the top margin of 30 keeps room for it.
        title.SetVisible(false);
        SetMarginTop(30);
        std::unique_ptr<TBitmap> big(RenderRectToBitmap(Color(), TRect{0, 0, 2 * Width(), 2 * Height()}));
        TBitmap small;
        small.SetSize(Width(), Height());
        TeCanvas::ResampleBitmapQuality(*big, small, false);
        // The reduced picture covers the whole chart, so the title and the arrow have to be drawn
        // after it.
        canvas.Draw(0, 0, &small);
        if (titleVisible) {
            title.SetVisible(true);
            title.SetCustomPosition(true);
            title.ShapeBounds = titleBounds;
            title.DrawTitle();
        }
    }
    // Drawn after the smoothing block, when the chart has its own settings back, and shown just on
    // the highlighted chart of a panel that offers sub-styles.
    if (Highlighted() && Panel() && Panel()->DisplaySub) {
        const TPoint o = ArrowOrigin();
        canvas.Pen().SetStyle(Graphics::psClear);
        canvas.Pen().SetMode(Graphics::pmNotXor);
        canvas.Brush().SetStyle(Graphics::bsSolid);
        canvas.Brush().SetColor(clBlack);
        const TPoint p[3] = {{o.X, o.Y - 8}, {o.X + 7, o.Y - 8}, {o.X + 3, o.Y - 4}};
        canvas.Polygon(p, 2);
        // Pen mode and style are put back so that later drawing on this canvas is not affected.
        canvas.Pen().SetMode(Graphics::pmCopy);
        canvas.Pen().SetStyle(Graphics::psSolid);
    }
}

void TGalleryChart::DrawHoverFrame(bool Raised)
{
    TCanvas &c = TControl::Canvas();
    const int r = ClientWidth() - 1, b = ClientHeight() - 1;
    c.Pen().SetStyle(Graphics::psSolid);
    c.Pen().SetWidth(1);
    // The light colour runs up the left side and along the top, the dark one down the right and
    // along the bottom, which looks raised. Leaving the chart paints the same path in its own
    // colour to cover the frame.
    c.Pen().SetColor(Raised ? clWhite : Color());
    c.MoveTo(0, b);
    c.LineTo(0, 0);
    c.LineTo(r, 0);
    c.Pen().SetColor(Raised ? kGrey : Color());
    c.LineTo(r, b);
    c.LineTo(0, b);
}

void TGalleryChart::CMMouseEnter()
{
    TCustomChart::CMMouseEnter();
    if (!Greyed())
        DrawHoverFrame(true);
}

void TGalleryChart::HandleMouseLeave()
{
    if (!Greyed())
        DrawHoverFrame(false);
}

// ---------------------------------------------------------------------------------

int TChartList::IndexOf(const TGalleryChart *Chart) const
{
    const auto it = std::find(items_.begin(), items_.end(), Chart);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TChartList::Clear()
{
    // The list is emptied before the charts are deleted, so code that runs during a deletion finds
    // no half-freed entries in it.
    std::vector<TGalleryChart *> old;
    old.swap(items_);
    for (TGalleryChart *c : old)
        delete c;
}

// ---------------------------------------------------------------------------------

TChartGalleryPanel::TChartGalleryPanel(TComponent *AOwner) : TPanel(AOwner)
{
    SetCaption("");
    // The starting value is kept so that the destructor can tell whether the user changed the
    // setting.
    smooth_ = initialSmooth_ = TeeProcs::ReadEditorBool("SmoothGallery", false);
    SetParentColor(true);
    RecordDefaults();
}

TChartGalleryPanel::~TChartGalleryPanel()
{
    // An unchanged setting is not written back, so a panel that merely showed charts leaves the
    // stored value alone.
    if (smooth_ != initialSmooth_)
        TeeProcs::WriteEditorBool("SmoothGallery", smooth_);
    // Selected points into the list, so it is cleared before the charts it may refer to are
    // deleted.
    Selected = nullptr;
    Charts.Clear();
}

void TChartGalleryPanel::SetNumRows(int Value)
{
    numRows_ = TeeLimits::InRange("NumRows", Value, 0, TeeLimits::MaxGalleryGrid);
    Relayout();
}

void TChartGalleryPanel::SetNumCols(int Value)
{
    numCols_ = TeeLimits::InRange("NumCols", Value, 0, TeeLimits::MaxGalleryGrid);
    Relayout();
}

void TChartGalleryPanel::SetSmooth(bool Value)
{
    // A value read from a form resource is ignored, which leaves the stored user setting from the
    // constructor in force.
    if (ComponentState().Contains(Classes::csReading))
        return;
    smooth_ = Value;
    for (int i = 0; i < Charts.Count(); ++i)
        Charts.Items(i)->SetSmooth(Value);
}

void TChartGalleryPanel::SetView3D(bool Value)
{
    if (view3D_ == Value)
        return;
    view3D_ = Value;
    for (int i = 0; i < Charts.Count(); ++i) {
        TeeGalleryPanel::ApplyView3D(*Charts.Items(i), Value);
        // ResetMargins reads the chart's 3D state and therefore follows ApplyView3D.
        Charts.Items(i)->ResetMargins();
    }
}

void TChartGalleryPanel::CalcCellSize()
{
    const int b = BevelWidth() + BorderWidth();
    cellWidth_ = numCols_ > 0 ? (Width() - b) / numCols_ : 0;
    cellHeight_ = numRows_ > 0 ? (Height() - b) / numRows_ : 0;
    // A grid without rows or columns has cells of size 0 in both directions, and the tests above
    // avoid dividing by zero.
    if (numCols_ <= 0 || numRows_ <= 0)
        cellWidth_ = cellHeight_ = 0;
}

void TChartGalleryPanel::PlaceChart(int Index)
{
    if (numCols_ <= 0)
        return;
    const int b = BevelWidth() + BorderWidth();
    // Charts fill the grid row by row. With a width of 404, b = 4 and 4 columns, a cell is 100
    // wide; index 5 is column 1 of row 1, starts at x = 104 and is 99 wide, which leaves a gap to
    // its neighbour.
    const int col = Index % numCols_, row = Index / numCols_;
    const int left = b + col * cellWidth_, top = b + row * cellHeight_;
    const int right = left + std::min(cellWidth_, Width() - b) - 1;
    const int bottom = top + std::min(cellHeight_, Height() - b) - 1;
    Charts.Items(Index)->SetBounds(left, top, right - left, bottom - top);
}

void TChartGalleryPanel::Relayout()
{
    CalcCellSize();
    for (int i = 0; i < Charts.Count(); ++i)
        PlaceChart(i);
}

void TChartGalleryPanel::Resize()
{
    TPanel::Resize();
    Relayout();
}

void TChartGalleryPanel::CMShowingChanged()
{
    TPanel::CMShowingChanged();
    if (Showing() && OnShowing)
        OnShowing(this);
}

void TChartGalleryPanel::Wire(TGalleryChart &Chart)
{
    Chart.OnClick = [this](TObject *Sender) { ChartClick(Sender); };
    // Gaining the focus selects a chart just as a click does, so moving through the panel by
    // keyboard keeps Selected in step.
    Chart.OnEnter = [this](TObject *Sender) { ChartClick(Sender); };
    Chart.OnDblClick = [this](TObject *Sender) { ChartDblClick(Sender); };
}

void TChartGalleryPanel::CreateGalleryPage(const std::string &PageName)
{
    TTeeSeriesTypes &types = Chart::SeriesTypesList();
    std::vector<TTeeSeriesType *> kinds;
    for (int i = 0; i < types.Count(); ++i) {
        TTeeSeriesType *t = types.GetSeriesType(i);
        // FunctionsMode picks one side: entries with a function class when it is on, those without
        // when it is off.
        if (t->GalleryPage && *t->GalleryPage == PageName && bool(t->FunctionClass) == FunctionsMode)
            kinds.push_back(t);
    }
    const int n = int(kinds.size());
    // At least three rows, otherwise the count rounded up: 14 kinds in 4 columns need (14 + 3) / 4
    // = 4. The field is set directly, as the old charts are about to go and need no new layout.
    numRows_ = std::max(3, numCols_ > 0 ? (n + numCols_ - 1) / numCols_ : 3);
    // The cell size has to be known before the charts are created, because CreateGalleryChart
    // places each one at once.
    CalcCellSize();
    Selected = nullptr;
    Charts.Clear();
    for (TTeeSeriesType *t : kinds)
        CreateGalleryChart(*t);
    if (ReferenceSeries)
        for (int i = 0; i < Charts.Count(); ++i) {
            TGalleryChart *c = Charts.Items(i);
            // The page opens on the chart of the reference series' own class; charts that show a
            // function are passed over.
            if (c->SeriesCount() > 0 && c->SeriesAt(0)->ClassType() == ReferenceSeries->ClassType() &&
                !c->SeriesAt(0)->FunctionType()) {
                Selected = c;
                break;
            }
        }
    ApplySelection();
}

TGalleryChart *TChartGalleryPanel::CreateGalleryChart(const TTeeSeriesType &Kind)
{
    // An entry without a series class, as a function may have, is shown with a line series.
    const TTeeClassRef seriesClass = Kind.SeriesClass ? Kind.SeriesClass : TeeClassOf<TLineSeries>();
    auto *chart = new TGalleryChart(this);
    chart->SetTag(Kind.SubIndex);
    chart->SetColor(Color());
    // Repainting stays off until the chart is fully set up at the end of this method.
    chart->AutoRepaint = false;
    Charts.Add(chart);
    if (Kind.Description)
        for (const std::string &line : SplitLines(*Kind.Description))
            chart->Title()->Text()->Add(line);
    chart->SetParent(this);
    chart->SetName(TeeProcs::UniqueComponentName(this, "TeeGalleryChart"));
    // The chart must already be in the list, since its position there determines its cell.
    PlaceChart(Charts.Count() - 1);
    // At least one series is created, which the SeriesAt(0) below depends on.
    const int count = std::max(1, Kind.NumGallerySeries);
    for (int i = 0; i < count; ++i) {
        TChartSeries *s = Chart::CreateNewSeries(nullptr, chart, seriesClass, &Kind.FunctionClass);
        if (Kind.SubIndex != 0)
            s->ApplyGalleryStyle(Kind.SubIndex);
    }
    TChartSeries *first = chart->SeriesAt(0);
    // Kinds are compared with the reference series when CheckSeries asks for it. An incompatible
    // one stays visible but is not wired, so clicks and focus do not select it; the keyboard and
    // the default selection pass over greyed charts too.
    const bool greyed = CheckSeries && ReferenceSeries && !first->IsCompatibleKind(ReferenceSeries);
    if (greyed) {
        chart->SetCursor(crNoDrop);
        chart->Title()->Font()->SetColor(kGrey);
        chart->Walls().Left.Pen()->SetColor(kGrey);
        chart->Walls().Bottom.Pen()->SetColor(kGrey);
        for (TChartAxis *axis : {chart->LeftAxis(), chart->BottomAxis()}) {
            axis->Axis.SetWidth(1);
            axis->Axis.SetColor(clWhite);
        }
    } else {
        chart->SetCursor(crHandPoint);
        Wire(*chart);
    }
    first->SetGalleryView3D(view3D_);
    if (Kind.FunctionClass) {
        // The function here is temporary: it prepares the chart's series for the preview and is
        // freed at the end of the block.
        std::unique_ptr<TTeeFunction> f(
            static_cast<TTeeFunction *>(Kind.FunctionClass.Create(nullptr)));
        f->NotifySeriesOfChart(chart);
    } else {
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->SeriesAt(i)->SetupGalleryPreview(!greyed);
    }
    chart->ResetMargins();
    chart->SetSmooth(smooth_);
    // The focused chart receives the keys, so it hands them to the panel. A popup panel turns this
    // off because its form forwards them already.
    if (!NoKeyForwarding)
        chart->OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState Shift) { KeyDown(Key, Shift); };
    chart->AutoRepaint = true;
    chart->Invalidate();
    return chart;
}

bool TChartGalleryPanel::GetSelection(TTeeClassRef &SeriesClass, TTeeClassRef &FunctionClass, int &SubIndex) const
{
    // Returns false and leaves the three results untouched when nothing is selected or the chosen
    // chart has no series.
    if (!Selected || Selected->SeriesCount() == 0)
        return false;
    TChartSeries *s = Selected->SeriesAt(0);
    SeriesClass = TeeGalleryPanel::ClassRefOf(s);
    FunctionClass = {};
    if (TTeeFunction *f = s->FunctionType())
        FunctionClass = TeeGalleryPanel::ClassRefOf(f);
    SubIndex = Selected->Tag();
    return true;
}

void TChartGalleryPanel::HighlightChart(TGalleryChart &Chart)
{
    TTeeGradient *g = Chart.Gradient();
    g->SetDirection(TeCanvas::gdFromTopLeft);
    g->SetStartColor(kSilver);
    g->SetEndColor(clWhite);
    g->SetVisible(true);
    if (FocusRotation) {
        // The highlighted chart is turned to 345 degrees, ten from the resting 335, and the view
        // is then applied again through its first series.
        ApplyRotation(Chart, 345);
        TeeGalleryPanel::ApplyView3D(Chart, Chart.View3D());
    }
    TTeeFont *f = Chart.Title()->Font();
    f->SetStyle(TFontStyles{Graphics::fsBold});
    f->SetColor(clBlack);
    f->SetSize(10);
    f->Shadow()->SetVisible(true);
    f->Shadow()->SetBothSizes(2);
    f->Shadow()->SetColor(kGrey);
    f->Shadow()->SetSmooth(true);
    f->Shadow()->SetSmoothBlur(5);
    Chart.SetBevelOuter(ExtCtrls::bvRaised);
    // Focusing can raise OnEnter and so come back to ChartClick. Selected was set earlier, so that
    // call sees the chart as already selected and does not select it again.
    if (Chart.CanFocus() && !Chart.Focused())
        Chart.SetFocus();
}

void TChartGalleryPanel::UnhighlightChart(TGalleryChart &Chart)
{
    // Charts that are not highlighted are skipped, which saves restyling the whole grid on each
    // selection change.
    if (!Chart.Highlighted())
        return;
    Chart.Gradient()->SetVisible(false);
    Chart.SetBevelOuter(ExtCtrls::bvNone);
    TTeeFont *f = Chart.Title()->Font();
    f->SetStyle(TFontStyles{});
    f->SetColor(Chart.Greyed() ? kGrey : kNavy);
    f->SetSize(8);
    f->Shadow()->SetVisible(false);
    if (FocusRotation) {
        ApplyRotation(Chart, 335);
        TeeGalleryPanel::ApplyView3D(Chart, Chart.View3D());
    }
}

void TChartGalleryPanel::ApplySelection()
{
    // With no selection the first chart that is not greyed is taken; if there is none, Selected
    // stays null and no notice is sent.
    if (!Selected)
        for (int i = 0; i < Charts.Count(); ++i)
            if (!Charts.Items(i)->Greyed()) {
                Selected = Charts.Items(i);
                break;
            }
    if (Selected) {
        HighlightChart(*Selected);
        // Sent on each call that has a selection, even if the chart is the same as before, so
        // handlers should cope with repeats.
        if (OnChangeChart)
            OnChangeChart(this);
    }
    for (int i = 0; i < Charts.Count(); ++i)
        if (Charts.Items(i) != Selected)
            UnhighlightChart(*Charts.Items(i));
}

void TChartGalleryPanel::SelectChart(TGalleryChart *Chart)
{
    Selected = Chart;
    ApplySelection();
    // One click may do both: select a chart and, if it falls on the arrow's square, open its
    // styles.
    if (DisplaySub && Selected) {
        const TPoint p = Selected->CursorClientPos();
        const TRect r = Selected->SubArrowRect();
        if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
            ShowSubGallery();
    }
}

void TChartGalleryPanel::ChartClick(TObject *Sender)
{
    // A first click selects; a further click on the selected chart has an effect just on the
    // arrow.
    if (auto *c = dynamic_cast<TGalleryChart *>(Sender); c && c != Selected)
        SelectChart(c);
    else if (c && DisplaySub) {
        const TPoint p = c->CursorClientPos();
        const TRect r = c->SubArrowRect();
        if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
            ShowSubGallery();
    }
}

void TChartGalleryPanel::ChartDblClick(TObject *Sender)
{
    if (auto *c = dynamic_cast<TGalleryChart *>(Sender)) {
        Selected = c;
        if (OnSelectedChart)
            OnSelectedChart(this);
    }
}

bool TChartGalleryPanel::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    return Key == VK::LEFT || Key == VK::RIGHT || Key == VK::UP || Key == VK::DOWN ||
           TPanel::WantsKey(Key, Shift);
}

void TChartGalleryPanel::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TPanel::KeyDown(Key, Shift);
    if (!Selected || numCols_ <= 0)
        return;
    const int index = Charts.IndexOf(Selected);
    int col = index % numCols_, row = index / numCols_;
    switch (Key) {
    case VK::RETURN:
        // Enter counts as a double click and so confirms the choice.
        ChartDblClick(Selected);
        return;
    case VK::LEFT:
        if (col > 0)
            --col;
        break;
    case VK::UP:
        if (row > 0)
            --row;
        break;
    case VK::RIGHT:
        // Moving right from the last column makes col equal to numCols_, which is turned down
        // after the switch; otherwise the index would wrap to the next row.
        if (col < numCols_)
            ++col;
        break;
    case VK::DOWN:
        if (Shift.Contains(Controls::ssAlt)) {
            if (DisplaySub)
                ShowSubGallery();
            return;
        }
        if (row < numRows_)
            ++row;
        break;
    default:
        return;
    }
    if (col >= numCols_)
        return;
    // With 4 columns, index 5 is column 1 of row 1, and Down leads to 2 * 4 + 1 = 9. A target past
    // the last chart, a greyed one or the present one leaves the selection alone.
    const int target = row * numCols_ + col;
    if (target != index && target >= 0 && target < Charts.Count() && !Charts.Items(target)->Greyed())
        SelectChart(Charts.Items(target));
}

void TChartGalleryPanel::ListStylesOf(const TTeeClassRef &SeriesClass)
{
    Selected = nullptr;
    Charts.Clear();
    std::vector<std::string> styles;
    {
        // This series exists just to name the styles of its class and is gone before the charts
        // are built.
        std::unique_ptr<TChartSeries> probe(static_cast<TChartSeries *>(SeriesClass.Create(nullptr)));
        probe->ListGalleryStyles([&](const std::string &s) { styles.push_back(s); });
    }
    TTeeSeriesType kind;
    kind.SeriesClass = SeriesClass;
    kind.NumGallerySeries = 1;
    for (std::size_t k = 0; k < styles.size(); ++k) {
        // Points into styles, which must not change while the loop runs; CreateGalleryChart copies
        // the text into the title at once.
        kind.Description = &styles[k];
        TGalleryChart *c = CreateGalleryChart(kind);
        // The position in the list is the style number. It is applied to the series and kept as
        // the tag, where GetSelection and SubStylePicked read it.
        c->SeriesAt(0)->ApplyGalleryStyle(int(k));
        c->SetTag(int(k));
    }
}

void TChartGalleryPanel::SubStylePicked(TObject *)
{
    if (!SubPanel || !SubPanel->Selected || !Selected)
        return;
    const int k = SubPanel->Selected->Tag();
    Selected->SetTag(k);
    // Any other style is applied on top of the series as they are. Style 0 is the plain form, so
    // the series are replaced by as many fresh ones of the same class, which drops what an earlier
    // style had set.
    if (k != 0) {
        for (int i = 0; i < Selected->SeriesCount(); ++i)
            Selected->SeriesAt(i)->ApplyGalleryStyle(k);
    } else if (Selected->SeriesCount() > 0) {
        TChartSeries *first = Selected->SeriesAt(0);
        // The class is taken before FreeAllSeries, because first is no longer valid afterwards.
        const TTeeClassRef cls = TeeGalleryPanel::ClassRefOf(first);
        const int n = Selected->SeriesCount();
        Selected->FreeAllSeries();
        for (int i = 0; i < n; ++i)
            Chart::CreateNewSeries(nullptr, Selected, cls);
        TeeGalleryPanel::ApplyView3D(*Selected, view3D_);
        for (int i = 0; i < n; ++i)
            Selected->SeriesAt(i)->SetupGalleryPreview(true);
    }
    if (SubForm)
        SubForm->SetModalResult(Dialogs::mrOk);
}

void TChartGalleryPanel::ShowSubGallery()
{
    if (!Selected || Selected->SeriesCount() == 0)
        return;
    delete SubForm;
    SubForm = nullptr;
    TGalleryChart *main = Selected;
    // The chart loses its highlight while the popup is open and gets it back at the end.
    UnhighlightChart(*main);

    auto form = std::make_unique<TForm>(this);
    SubForm = form.get();
    form->SetBorderStyle(Forms::bsNone);
    // A click anywhere else closes it, as any drop-down.
    form->SetDropDown(true);
    form->SetKeyPreview(true);
    form->SetPosition(Forms::poDesigned);
    // The popup opens at the lower left corner of the chart, like a drop-down.
    const TPoint corner = main->ClientToScreen({0, main->Height()});
    form->SetBounds(corner.X, corner.Y, 320, 240);

    auto *strip = new TPanel(form.get());
    strip->SetParent(form.get());
    strip->SetCaption("");
    strip->SetAlign(Controls::alTop);
    strip->SetHeight(12);
    strip->OnClick = [f = form.get()](TObject *) { f->SetModalResult(Dialogs::mrOk); };
    // An arrow on the strip points back up at the chart the popup opened from; a click on it
    // closes the popup as the strip does.
    auto *arrow = new TImage(form.get());
    arrow->SetName("SubGalleryArrow");
    arrow->SetParent(strip);
    arrow->SetBounds(4, 2, 8, 8);
    {
        TBitmap triangle(8, 8);
        TCanvas &c = triangle.Canvas();
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(strip->Color());
        c.FillRect(TRect(0, 0, 8, 8));
        c.Brush().SetColor(clBlack);
        c.Pen().SetColor(clBlack);
        c.Polygon(TPointArray{TPoint(0, 8), TPoint(4, 0), TPoint(9, 8)});
        arrow->Picture().SetGraphic(&triangle);
    }
    arrow->OnClick = strip->OnClick;

    auto *sub = new TChartGalleryPanel(form.get());
    SubPanel = sub;
    // The form previews keys and passes them to this panel; forwarding by its charts as well would
    // handle a key twice.
    sub->NoKeyForwarding = true;
    sub->DisplaySub = false;
    sub->view3D_ = view3D_;
    // Both values are set alike so that the popup's destructor sees no change and does not write
    // the setting.
    sub->smooth_ = sub->initialSmooth_ = smooth_;
    sub->SetParent(form.get());
    sub->SetAlign(Controls::alClient);
    // A double click or Enter in the popup ends in SubStylePicked, which updates Selected here and
    // closes the form.
    sub->OnSelectedChart = [this](TObject *Sender) { SubStylePicked(Sender); };
    TChartSeries *first = main->SeriesAt(0);
    sub->numCols_ = numCols_;
    sub->CalcCellSize();
    sub->ListStylesOf(TeeGalleryPanel::ClassRefOf(first));
    // Rounded up: 5 styles in 4 columns need 2 rows. With a cell height of 80 and the 12 pixel
    // strip, the form becomes 2 * 80 + 8 + 12 = 180 high, so the styles are about as tall as the
    // main charts.
    const int rows = numCols_ > 0 ? (sub->Charts.Count() + numCols_ - 1) / numCols_ : 1;
    sub->numRows_ = std::max(1, rows);
    form->SetHeight(rows * cellHeight_ + 8 + strip->Height());
    // The charts were placed while the row count and form height were still provisional, so they
    // are laid out again.
    sub->Relayout();
    sub->ApplySelection();

    const TRect work = Screen().WorkAreaRect();
    // A popup that would stick out on the right or at the bottom is moved back. With a work area
    // ending at 1920, a left of 1700 and a width of 320, it goes to 1920 - 320 - 2 = 1598.
    if (form->Left() + form->Width() > work.Right)
        form->SetLeft(work.Right - form->Width() - 2);
    if (form->Top() + form->Height() > work.Bottom)
        form->SetTop(work.Bottom - form->Height() - 2);

    form->OnKeyDown = [sub, f = form.get()](TObject *, std::uint16_t &Key, TShiftState Shift) {
        if (Key == VK::ESCAPE)
            f->SetModalResult(Dialogs::mrCancel);
        else
            sub->KeyDown(Key, Shift);
        // Clearing the key keeps the focused control from acting on it a second time.
        Key = 0;
    };
    const bool ok = form->ShowModal() == Dialogs::mrOk;
    // The pointers are cleared before the form is freed, so the handler called next does not find
    // a popup that is gone.
    SubPanel = nullptr;
    SubForm = nullptr;
    form.reset();
    if (ok && OnSubSelected)
        OnSubSelected(this);
    // The chart that opened the popup is selected again, which restores its highlight and sends
    // OnChangeChart after OnSubSelected.
    Selected = main;
    ApplySelection();
}
