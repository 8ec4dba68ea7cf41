/*
 * Draws a text on a chart as filled letter figures and provides the form that edits this tool. On
 * the chart's notification Draw sets up font, colours and any extra turn of the view. BuildOutline
 * then makes the flat figures in polygons_ with a matching hole flag in holes_, and DrawPolygons
 * projects and paints them, for the shadow first and the letters after it. The figures are rebuilt
 * at each drawing, so a setter only has to ask for a repaint. The form takes its tool when shown,
 * and its handlers write changes straight into it.
 */
#include "chart/tools/TeeText3D.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStringsEditor.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeFilters.h"
#include "chart/engine/TeeProcs.h"
#include "platform/graphics/TextOutline.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cmath>

namespace TeeText3D {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TText3DTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TText3DEditor>();
        return true;
    }();
    (void)done;
}

void TrimClosingPoints(TPolygon &Figure)
{
    // A closed figure A, B, C, A becomes A, B, C. The size test stops at two points, so A, A, A
    // ends as A, A.
    while (Figure.size() > 2 && Figure.back() == Figure.front())
        Figure.pop_back();
}

namespace {
bool Inside(const TPolygon &Figure, TPoint P)
{
    // PolygonContainsPoint is given the index of the last point, not the count. Fewer than three
    // points enclose nothing.
    return Figure.size() > 2 && TeeProcs::PolygonContainsPoint(Figure.data(), int(Figure.size()) - 1, P);
}

bool AllInside(const TPolygon &Inner, const TPolygon &Outer)
{
    // all_of is true for an empty range, so an empty figure has to be turned away first or it
    // would count as a hole.
    return !Inner.empty() && std::all_of(Inner.begin(), Inner.end(), [&](TPoint p) { return Inside(Outer, p); });
}
} // namespace

std::vector<bool> FindHoles(const std::vector<TPolygon> &Figures)
{
    std::vector<bool> holes(Figures.size(), false);
    // The inner loop ends at the first figure that holds all of figure i. For an "O" with its
    // outer ring at 0 and its inner ring at 1 the result is false, true.
    for (std::size_t i = 0; i < Figures.size(); ++i)
        for (std::size_t j = 0; j < Figures.size() && !holes[i]; ++j)
            holes[i] = i != j && AllInside(Figures[i], Figures[j]);
    return holes;
}

} // namespace TeeText3D

using TeeText3D::TPolygon;

TText3DTool::TText3DTool(TComponent *AOwner)
    : TTeeCustomTool(AOwner), font_(std::make_unique<TTeeFont>([this](TObject *) { RepaintChart(); })),
      position_(std::make_unique<TFloatXYZ>([this](TObject *) { RepaintChart(); })),
      rotation_(std::make_unique<TFloatXYZ>([this](TObject *) { RepaintChart(); }))
{
    Brush.SetColor(clWhite);
    font_->SetSize(24);
    font_->OutLine()->SetVisible(true);
    font_->OutLine()->SetColor(clWhite);
    position_->SetX(50);
    position_->SetY(50);
    font_->RecordDefaults();
    RecordDefaults();
}

TText3DTool::~TText3DTool()
{
    Destroying();
    SetParentChart(nullptr);
}

void TText3DTool::SetAngle(double v)
{
    if (angle_ != v) {
        angle_ = v;
        RepaintChart();
    }
}

void TText3DTool::CopyFrom(TCustomChartElement *Source)
{
    // A source of another class hands over just what the base class copies, and copying from
    // itself is skipped here. The figures are left out, as BuildOutline makes them anew.
    if (auto *t = dynamic_cast<TText3DTool *>(Source); t && t != this) {
        angle_ = t->angle_;
        font_->Assign(t->font_.get());
        position_->Assign(t->position_.get());
        rotation_->Assign(t->rotation_.get());
        text_ = t->text_;
    }
    TTeeCustomTool::CopyFrom(Source);
}

void TText3DTool::Fail(const std::string &Message)
{
    error_ = Message;
    if (OnError)
        OnError(this, Message);
}

// Splits the text into lines, asks the outline source for their figures and marks the holes. No
// chart or no text counts as success with no figures, so a caller has to check polygons_ as well
// as the result, as Draw does.
bool TText3DTool::BuildOutline()
{
    polygons_.clear();
    holes_.clear();
    error_.clear();
    if (!chart_ || text_.empty())
        return true;
    TCanvas3D &c = chart_->Canvas();
    c.AssignFont(*font_);
    const int lineHeight = c.LineHeight();
    int count = 0;
    chart_->MultiLineTextWidth(text_, count);
    TeeText3D::TTextLines lines;
    const int x = int(std::lround(position_->X())), y = int(std::lround(position_->Y()));
    std::string line;
    const auto flush = [&] {
        // Line n lies n line heights below the first: with Y at 50 and a height of 30 the lines
        // start at 50, 80 and 110. Lines beyond the canvas's own count are dropped.
        if (int(lines.size()) < count)
            lines.emplace_back(line, TPoint(x, y + int(lines.size()) * lineHeight));
        line.clear();
    };
    for (char ch : text_) {
        // The separator ends a line and a line feed is dropped, so a separator followed by a line
        // feed makes one break, not two.
        if (ch == TeeProcs::TeeLineSeparator)
            flush();
        else if (ch != '\n')
            line += ch;
    }
    flush();
    // The angle is rounded to tenths of a degree: 12.34 becomes 123.4, then 123, then 12.3.
    const double orientation = std::nearbyint(angle_ * 10) / 10;
    polygons_ = TeeText3D::OutlineSource ? TeeText3D::OutlineSource(c.Font(), lines, orientation)
                                         : TextOutline::Capture(c.Font(), lines, orientation);
    for (TPolygon &p : polygons_)
        TeeText3D::TrimClosingPoints(p);
    // Empty figures must go before the holes are found and before drawing, where the last index,
    // size minus one, would be -1.
    std::erase_if(polygons_, [](const TPolygon &p) { return p.empty(); });
    // A font that gives no figure for letters that need ink cannot show this text; the
    // caller is told instead of finding nothing drawn.
    if (polygons_.empty() && TextOutline::HasInk(text_)) {
        Fail("The font \"" + font_->Name() + "\" gives no letter outlines for the text \"" + text_ + "\"");
        return false;
    }
    holes_ = TeeText3D::FindHoles(polygons_);
    return true;
}

void TText3DTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    if (Stage == 0 && Active() && chart_)
        Draw();
}

namespace {
// The projection of a 3D canvas from its chart's current view: after the view was turned,
// and again after it was turned back.
void Reproject(TCustomAxisPanel &Chart, TTeeCanvas3D &C)
{
    TCanvas *target = C.TargetCanvas();
    // The view options are read here, so a caller sets the turn in them before the call and may
    // put them back right after it, as Draw does.
    C.PrepareWindow(target, C.ViewOptions, Chart.Color(), C.Draw3D, C.DrawBounds);
    C.AttachCanvas(target);
    C.SetProjection(Chart.Width3D, TFloatPoint3D{}, Chart.ChartRect);
}
} // namespace

void TText3DTool::Draw()
{
    TCanvas3D &c = chart_->Canvas();
    c.SetBackgroundMode(cbmTransparent);
    c.AssignFont(*font_);
    // The letters' back colour is the font's for this drawing only, without asking for
    // another drawing; the brush's own, which the chart stores, comes back afterwards.
    const TRestore<bool> quiet(chart_->AutoRepaint, false);
    // Read before the change, and restored while the repaint guard above still holds, so putting
    // the colour back asks for no drawing either.
    const TColor storedBackColor = Brush.BackColor();
    Brush.SetBackColor(font_->Color());
    TOnExit restoreBackColor([&] { Brush.SetBackColor(storedBackColor); });
    if (!BuildOutline() || polygons_.empty())
        return;

    auto *gdi = dynamic_cast<TTeeCanvas3D *>(&c);
    const bool rotated = rotation_->X() != 0 || rotation_->Y() != 0 || rotation_->Z() != 0;
    // Runs once the view options have their own values again, so it projects the chart's plain
    // view for whatever is drawn next. The early return above needs no such step, as nothing is
    // turned yet.
    TOnExit unrotate([&] {
        if (rotated && gdi && gdi->ViewOptions)
            Reproject(*chart_, *gdi);
    });
    if (rotated && gdi && gdi->ViewOptions) {
        // The canvas keeps the turned projection; the chart's view is left as it was.
        TView3DOptions &o = *gdi->ViewOptions;
        const TRestore<bool> repaint(chart_->AutoRepaint, false);
        const double rotation = o.RotationValue(), elevation = o.ElevationValue();
        const int tilt = o.Tilt();
        // The tool's turn is added to the chart's: a chart rotation of 30 and a tool value of 15
        // project the text at 45. Tilt takes whole numbers, so 2.6 adds 3.
        o.SetRotationValue(rotation + rotation_->X());
        o.SetElevationValue(elevation + rotation_->Y());
        o.SetTilt(tilt + int(std::lround(rotation_->Z())));
        Reproject(*chart_, *gdi);
        o.SetRotationValue(rotation);
        o.SetElevationValue(elevation);
        o.SetTilt(tilt);
    }
    c.AssignPen(*font_->OutLine());
    c.AssignBrush(Brush);

    TTeeShadow *shadow = font_->ShadowIfAny();
    if (shadow && shadow->Visible() && (shadow->HorizSize() != 0 || shadow->VertSize() != 0)) {
        const TPoint by(shadow->HorizSize(), shadow->VertSize());
        // This guard ends with the block, so the letters drawn below get the brush colours and the
        // outline pen back.
        TOnExit back([&] {
            c.SelectBrushColors(Brush, Brush.BackColor(), Brush.Color());
            c.AssignPen(*font_->OutLine());
        });
        c.SelectBrushColors(Brush, shadow->Color(), shadow->Color());
        c.AssignPenColor(*font_->OutLine(), shadow->Color());
        // A turned 3D view moves the shadow with its centre; a flat one moves the points.
        if (gdi && gdi->Draw3D) {
            // The centre carries the whole shift here, so the figures are passed with no offset;
            // otherwise they would move twice.
            gdi->ScreenCenterX += by.X;
            gdi->ScreenCenterY += by.Y;
            TOnExit centred([&] {
                gdi->ScreenCenterX -= by.X;
                gdi->ScreenCenterY -= by.Y;
            });
            DrawPolygons(shadow->Color(), shadow->Color(), TPoint(0, 0));
        } else {
            DrawPolygons(shadow->Color(), shadow->Color(), by);
        }
    }
    // Drawn last, so that the letters cover the shadow. Brush.BackColor() is still the font's
    // colour at this point, which makes that the fill.
    DrawPolygons(Brush.BackColor(), Brush.Color(), TPoint(0, 0));
}

// Projects all figures before painting, since cutting the holes out of one figure needs the
// projected points of others that may come later in the list.
void TText3DTool::DrawPolygons(TColor Fill, TColor Back, TPoint Offset)
{
    TCanvas3D &c = chart_->Canvas();
    const int z = int(std::lround(position_->Z()));
    const bool outline = font_->OutLine()->Visible();
    TTeePicture *picture = font_->PictureIfAny();
    TTeeFontGradient *gradient = font_->GradientIfAny();
    const auto select = [&] { c.SelectBrushColors(Brush, Fill, Back); };
    const auto outlineOnly = [&](const TPointArray &p) {
        c.Brush().SetStyle(Graphics::bsClear);
        c.Polygon(p);
        select();
    };
    std::vector<TPointArray> projected;
    projected.reserve(polygons_.size());
    for (const TPolygon &p : polygons_) {
        TPolygon moved = p;
        for (TPoint &q : moved)
            q = TPoint(q.X + Offset.X, q.Y + Offset.Y);
        projected.push_back(c.ProjectPointsAtZ(moved.data(), int(moved.size()) - 1, z));
    }
    select();
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        const TPointArray &p = projected[i];
        const int last = int(p.size()) - 1;
        if (holes_[i]) {
            if (outline)
                outlineOnly(p);
            continue;
        }
        int clips = 0;
        // Removes as many clips as were set, however this round of the loop ends; a clip left
        // behind would cut the next figures.
        TOnExit unclip([&] {
            for (; clips > 0; --clips)
                c.RemoveClip();
        });
        // The holes inside this figure are cut out of its fill.
        for (std::size_t j = 0; j < polygons_.size(); ++j)
            if (j != i && TeeText3D::FindHoles({polygons_[j], polygons_[i]})[0]) {
                // holes_ tells that a figure is a hole but not of which one, so the pair is tested
                // again, j as the inner and i as the outer. The test uses the flat figures, the
                // clip the projected ones.
                c.ClipPolygon(projected[j].data(), int(projected[j].size()) - 1, int(projected[j].size()), true);
                ++clips;
            }
        if (picture && picture->HasGraphic()) {
            // The picture is stretched over the figure's bounding rectangle, and this clip trims
            // it to the letter's shape.
            c.ClipPolygon(p.data(), last, last + 1);
            ++clips;
            c.StretchDraw(TeCanvas::PointsCoverRect(p.data(), last + 1), picture->Filtered());
            if (outline) {
                // The clips go before the outline is drawn, as they would cut off the part of the
                // line outside the letter. The count is then zero and the guard has nothing left
                // to do.
                for (; clips > 0; --clips)
                    c.RemoveClip();
                outlineOnly(p);
            }
        } else if (gradient && gradient->Visible()) {
            // The outline pen (clear when hidden) goes round the gradient.
            c.GradientPolygon(p.data(), last, *gradient);
        } else {
            c.Polygon(p);
        }
    }
}

// ---------------------------------------------------------------- editor

TText3DEditor::TText3DEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeText3D::Register();
    Classes::ReadComponentResource(this, "TeeText3DEdit.vfm");
    if (!Control("MemoText"))
        return; // the reader's scratch copy
    // Track bars publish no change event: theirs is set here.
    for (const char *name : {"TBRotation", "TBElevation", "TBTilt"})
        Control<TTrackBar>(name)->OnChange = [this](TObject *Sender) { TBChange(Sender); };
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePageIndex(0);
    OnShow = [this](TObject *) { FormShow(); };
}

void TText3DEditor::FormShow()
{
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TText3DTool *>(TagObject()));
    if (!tool_)
        return;
    // Off while the controls are filled, so that their change handlers do not write rounded values
    // back: a position of 12.6 shows as 13 but stays 12.6 in the tool.
    showing_ = false;
    Control<TMemo>("MemoText")->Lines().SetText(tool_->Text());
    if (!fontEditor_)
        fontEditor_ = TeeEdiFont::EmbedFontEditor(*Control<TTabSheet>("TabFont"));
    fontEditor_->BindFont(tool_->Font());
    Control<TUpDown>("UDLeft")->SetPosition(int(std::lround(tool_->Position()->X())));
    Control<TUpDown>("UDTop")->SetPosition(int(std::lround(tool_->Position()->Y())));
    Control<TUpDown>("UDZ")->SetPosition(int(std::lround(tool_->Position()->Z())));
    const std::pair<const char *, double> bars[] = {{"Rotation", tool_->Rotation()->X()},
                                                    {"Elevation", tool_->Rotation()->Y()},
                                                    {"Tilt", tool_->Rotation()->Z()}};
    for (const auto &[name, value] : bars) {
        const int v = int(std::lround(value));
        Control<TTrackBar>(("TB" + std::string(name)).c_str())->SetPosition(v);
        Control<TLabel>(("L" + std::string(name)).c_str())->SetCaption(std::to_string(v));
    }
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TText3DEditor::MemoTextChange(TObject *)
{
    if (!tool_ || !showing_)
        return;
    // Lines are kept apart by carriage returns only.
    const TStrings &lines = Control<TMemo>("MemoText")->Lines();
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0)
            text += TeeProcs::TeeLineSeparator;
        std::string line = lines[i];
        std::erase(line, '\n');
        text += line;
    }
    tool_->SetText(text);
}

void TText3DEditor::Button1Click(TObject *)
{
    if (tool_)
        TeeBrushDlg::EditBrush(this, &tool_->Brush);
}

void TText3DEditor::Button2Click(TObject *)
{
    // Edits the memo's lines rather than the tool's text; MemoTextChange is what carries them to
    // the tool.
    auto *memo = Control<TMemo>("MemoText");
    TeeStringsEditor::EditStrings(this, &memo->Lines(), false);
}

void TText3DEditor::EPositionChange(TObject *Sender)
{
    if (!tool_ || !showing_)
        return;
    if (Sender == Control("ELeft"))
        tool_->Position()->SetX(TeeMargins::UpDownValue(*Control<TUpDown>("UDLeft")));
    else if (Sender == Control("ETop"))
        tool_->Position()->SetY(TeeMargins::UpDownValue(*Control<TUpDown>("UDTop")));
    else if (Sender == Control("EZ"))
        tool_->Position()->SetZ(TeeMargins::UpDownValue(*Control<TUpDown>("UDZ")));
}

void TText3DEditor::TBChange(TObject *Sender)
{
    auto *bar = dynamic_cast<TTrackBar *>(Sender);
    if (!bar)
        return;
    const int v = bar->Position();
    const char *label = Sender == Control("TBRotation") ? "LRotation" : Sender == Control("TBElevation") ? "LElevation" : "LTilt";
    // The label follows the bar even while the form is being filled; the test after it protects
    // just the tool.
    Control<TLabel>(label)->SetCaption(std::to_string(v));
    if (!tool_ || !showing_)
        return;
    if (Sender == Control("TBRotation"))
        tool_->Rotation()->SetX(v);
    else if (Sender == Control("TBElevation"))
        tool_->Rotation()->SetY(v);
    else
        tool_->Rotation()->SetZ(v);
}
