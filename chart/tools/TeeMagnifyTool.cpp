#include "chart/tools/TeeMagnifyTool.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeFilters.h"
#include "chart/engine/TeeProcs.h"
#include "chart/tools/TeeAnnToolEdit.h"
#include "chart/tools/TeeToolSeriesEdit.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace TeeMagnifyTool {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TMagnifyTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TMagnifyToolEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeMagnifyTool

TMagnifyTool::TMagnifyTool(TComponent *AOwner) : TRectangleTool(AOwner)
{
    // The lens shows the chart itself, not a box over it.
    shape_->SetTransparency(0);
    shape_->Brush()->SetStyle(Graphics::bsClear);
    shape_->RecordDefaults();
    RecordDefaults();
}

void TMagnifyTool::SetPercent(double v)
{
    if (!(v > 0 && v < 100)) {
        std::ostringstream text;
        text << "Magnify percent " << v << " is not valid: it must be greater than 0 and less than 100";
        throw ChartException(text.str());
    }
    SetDoubleAndRepaint(percent_, v);
}

void TMagnifyTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TMagnifyTool *>(Source)) {
        circled_ = t->circled_;
        followMouse_ = t->followMouse_;
        percent_ = t->percent_;
        smooth_ = t->smooth_;
        wheelZoom_ = t->wheelZoom_;
    }
    TRectangleTool::CopyFrom(Source);
}

void TMagnifyTool::SetParentChart(TCustomAxisPanel *Value)
{
    TAnnotationTool::SetParentChart(Value);
    if (!IsDestroying())
        RepaintChart();
}

TRect TMagnifyTool::LensRect() { return DrawnBounds(); }

void TMagnifyTool::ChartNotify(int Stage)
{
    // The rectangle's own box and text are not drawn: the lens takes their place.
    TTeeCustomTool::ChartNotify(Stage);
    if (Stage == 0 && Active() && chart_ && !chart_->Canvas().MakingMetafile)
        DrawMagnifier();
}

void TMagnifyTool::DrawMagnifier()
{
    TCanvas3D &c = chart_->Canvas();
    const TRect r = LensRect();
    const int w = r.Right - r.Left + 1, h = r.Bottom - r.Top + 1;
    if (w < 1 || h < 1)
        return;
    // GDI-style corners: the right and bottom edges are the first pixels outside.
    const TRect outer(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
    std::unique_ptr<TBitmap> picture;
    auto *buffered = dynamic_cast<TTeeCanvas3D *>(&c);
    if (buffered && buffered->OffscreenBitmap() && buffered->GetBufferedDisplay()) {
        picture = std::make_unique<TBitmap>(w, h, Graphics::pf24bit);
        picture->Canvas().CopyRect(TRect(0, 0, w, h), buffered->OffscreenBitmap()->Canvas(), outer);
    } else {
        // Drawing the chart again leaves its canvas on another target: this drawing's
        // own comes back.
        TCanvas *target = c.TargetCanvas();
        picture.reset(CaptureBitmap(true));
        c.AttachCanvas(target);
    }
    TZoomFilter zoom;
    zoom.SetPercent(percent_);
    zoom.SetSmooth(smooth_);
    zoom.FilterBitmap(*picture);

    {
        bool clipped = false;
        TOnExit unclip([&] {
            if (clipped)
                c.RemoveClip();
        });
        if (circled_) {
            c.ClipEllipse(outer);
            clipped = true;
        }
        TTeeBlend *blend = shape_->Transparency() != 0 ? c.BeginBlend(r, shape_->Transparency()) : nullptr;
        c.Draw(r.Left, r.Top, picture.get());
        if (blend)
            c.EndBlend(blend);
    }
    if (Pen.Visible()) {
        c.AssignPen(Pen);
        c.Brush().SetStyle(Graphics::bsClear);
        if (circled_)
            c.Ellipse(outer.Left, outer.Top, outer.Right, outer.Bottom);
        else
            c.Rectangle(outer.Left, outer.Top, outer.Right, outer.Bottom);
    }
}

void TMagnifyTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    if (Active() && followMouse_ && Kind == 1) {
        // Centred on the mouse; dragging and resizing do not see the move.
        SetLeft(X - Width() / 2);
        SetTop(Y - Height() / 2);
        return;
    }
    TRectangleTool::ChartMouseNotify(Kind, Button, Shift, X, Y);
}

void TMagnifyTool::MouseWheelNotify(int Kind, int Delta, int X, int Y)
{
    if (wheelZoom_ == 0 || !chart_ || !ContainsPoint(X, Y))
        return;
    if (!chart_->Focused() && chart_->CanFocus())
        chart_->SetFocus();
    if (Kind != 1)
        return;
    const double step = std::abs(double(wheelZoom_));
    SetPercent(Delta <= 0 ? std::max(percent_ - step, MinPercent) : std::min(percent_ + step, MaxPercent));
}

// ---------------------------------------------------------------- editor

namespace {
const TeeToolSeriesEdit::TBoundControl magnifyBound[] = {
    {"CBFollow", "FollowMouse"}, {"CBCircled", "Circled"}, {"CBDrag", "AllowDrag"},
    {"CBResize", "AllowResize"}, {"EWheel", "WheelZoom", "UDWheel"},
};
} // namespace

TMagnifyToolEditor::TMagnifyToolEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeMagnifyTool::Register();
    Classes::ReadComponentResource(this, "TeeMagnifyToolEdit.vfm");
    if (!Control("TBFactor"))
        return; // the reader's scratch copy
    // Track bars publish no change event: theirs is set here.
    Control<TTrackBar>("TBFactor")->OnChange = [this](TObject *Sender) { TBFactorChange(Sender); };
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePageIndex(0);
    OnShow = [this](TObject *) { FormShow(); };
}

// The borrowed pages sit in this form's page control but belong to the annotation
// editor: it goes first, taking them along.
TMagnifyToolEditor::~TMagnifyToolEditor() { delete annotation_; }

void TMagnifyToolEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == annotation_)
        annotation_ = nullptr;
}

void TMagnifyToolEditor::FormShow()
{
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TMagnifyTool *>(TagObject()));
    if (!tool_)
        return;
    showing_ = false;
    TeeToolSeriesEdit::FillBound(*this, tool_, magnifyBound);
    Control<TTrackBar>("TBFactor")->SetPosition(int(std::lround(tool_->Percent())));
    Control<TButtonPen>("BBorder")->LinkPen(&tool_->Pen);
    TeePenDlg::FillCursorCombo(*Control<TComboBox>("CBCursor"), tool_->Cursor());
    BorrowPages();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

// The place and size are edited as for any annotation: the annotation editor is made for
// the same tool, and its "Position" and "Size" pages move into this editor.
void TMagnifyToolEditor::BorrowPages()
{
    if (annotation_)
        return;
    auto *editor = new TAnnotationToolEdit(this);
    TeePenDlg::SetNotifiedLink(this, annotation_, static_cast<TForm *>(editor));
    auto *hidden = new TPanel(this);
    hidden->SetVisible(false);
    hidden->SetParent(this);
    TeePenDlg::EmbedFormWithTag(*editor, *hidden, tool_);
    // The lens has a size of its own, never one that follows a text.
    editor->Control("CBAutoSize")->SetVisible(false);
    auto *pages = Control<TPageControl>("PageControl1");
    for (const char *name : {"TabPosition", "TabSize"})
        editor->Control<TTabSheet>(name)->SetPageControl(pages);
}

void TMagnifyToolEditor::BoundChange(TObject *Sender)
{
    if (tool_ && showing_)
        TeeToolSeriesEdit::WriteBound(*this, tool_, magnifyBound, Sender);
}

void TMagnifyToolEditor::TBFactorChange(TObject *)
{
    if (!tool_ || !showing_)
        return;
    const int v = Control<TTrackBar>("TBFactor")->Position();
    // The bar starts at 1 and stops short of 100, so every position is a valid zoom.
    tool_->SetPercent(std::clamp<double>(v, 1, TMagnifyTool::MaxPercent));
}

void TMagnifyToolEditor::CBCursorChange(TObject *)
{
    if (tool_ && showing_)
        tool_->SetCursor(TeePenDlg::CursorFromShortName(tool_->Cursor(), Control<TComboBox>("CBCursor")->Text()));
}
