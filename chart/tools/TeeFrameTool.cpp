/*
 * Draws a picture frame with an optional mat around a chart and supplies the form that edits it.
 * The frame comes from one bitmap, either generated per style or chosen by the user. At chart
 * stage 0 it is stretched to the frame width and chart height, then mirrored and turned to give
 * the other sides. Size, mat width, brush and the resize flag together decide the chart margins,
 * so the setters recompute these after storing a value. The form copies the tool's state into its
 * controls when shown, and its handlers write changes straight back to the tool.
 */
#include "chart/tools/TeeFrameTool.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "chart/tools/TeeTools.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TeeFrameTool {

void Register()
{
    // The initializer of a local static runs on the first call only, so the editor's constructor
    // can call this each time a form is made.
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TFrameTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFrameToolEditor>();
        return true;
    }();
    (void)done;
}

namespace {
// The colour is held as 0xBBGGRR, red in the low byte. A grain of 0 turns the streaks off, leaving
// the plain moulding.
struct FrameLook {
    TColor base;
    double grain; // strength of the wood grain along the frame
};
// Metal, gold, silver, wood, cherry, modern and pine.
const FrameLook looks[MaxStyle] = {{0x82786E, 0},    {0x37AFD4, 0},    {0xC0C0C0, 0},   {0x425E85, 0.12},
                                   {0x1E1E78, 0.10}, {0x303030, 0},    {0x64A0C8, 0.12}};

// Rounds and limits to a byte. A product of 260 becomes 255, where a bare cast would wrap it to 4.
std::uint8_t Scaled(int channel, double f) { return std::uint8_t(std::clamp(int(std::lround(channel * f)), 0, 255)); }
} // namespace

void BuiltInFrame(int Style, TBitmap &Target)
{
    // Out-of-range styles are pulled to the nearest valid one here, unlike in SetStyle, which
    // raises. Style 1 is entry 0 of the table.
    const FrameLook &look = looks[std::clamp(Style, 1, MaxStyle) - 1];
    const int w = 24, h = 96;
    Target.SetPixelFormat(Graphics::pf24bit);
    Target.SetSize(w, h);
    const int r = look.base & 0xFF, g = (look.base >> 8) & 0xFF, b = (look.base >> 16) & 0xFF;
    for (int y = 0; y < h; ++y) {
        std::uint8_t *row = Target.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // A rounded moulding: dark at both edges, lit in the middle, lighter outside.
            const double t = double(x) / (w - 1);
            // Brightness runs from 0.60 at the outer column (0.45 + 0 + 0.15) to about 1.08 near
            // the middle and down to 0.45 at the inner column. For metal, whose red is 110, that
            // gives 66, about 118 and 50.
            double f = 0.45 + 0.55 * std::sin(std::numbers::pi * t) + 0.15 * (1 - t);
            // The streaks change with y, and the inner sine shifts their phase from column to
            // column so that they waver instead of running straight across.
            f *= 1 + look.grain * std::sin(y * 0.45 + 2.5 * std::sin(x * 0.6));
            // A 24-bit row holds blue, green, red in that order, the reverse of the order in which
            // the base colour was unpacked.
            row[x * 3] = Scaled(b, f);
            row[x * 3 + 1] = Scaled(g, f);
            row[x * 3 + 2] = Scaled(r, f);
        }
    }
}

} // namespace TeeFrameTool

namespace {

enum class Turn { Mirror, Left, Half };

// The bitmap mirrored left to right, turned a quarter to the left (its right edge
// becomes the top), or turned half round.
TBitmap Turned(TBitmap &Source, Turn How)
{
    const int w = Source.Width(), h = Source.Height();
    const bool swap = How == Turn::Left;
    // A quarter turn swaps the sides: a source 16 wide and 300 high gives a result 300 wide and 16
    // high.
    TBitmap out(swap ? h : w, swap ? w : h, Graphics::pf24bit);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *from = Source.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            switch (How) {
            case Turn::Mirror:
                tx = w - 1 - x;
                break;
            // Column w - 1 goes to row 0, and source row y becomes column y. With w = 16, pixel
            // (15, 40) lands at (40, 0).
            case Turn::Left:
                tx = y;
                ty = w - 1 - x;
                break;
            case Turn::Half:
                tx = w - 1 - x;
                ty = h - 1 - y;
                break;
            }
            // Copies whole three-byte pixels, so the source has to be a 24-bit bitmap too. The
            // target row is fetched per pixel because in a quarter turn it changes with x.
            std::copy_n(from + x * 3, 3, out.ScanLine(ty) + tx * 3);
        }
    }
    return out;
}

} // namespace

TFrameTool::TFrameTool(TComponent *AOwner)
    : TTeeCustomTool(AOwner), frame_(std::make_unique<TTeePicture>([this](TObject *) { RepaintChart(); }))
{
    // A clear brush means no mat, so a new tool is only as wide as its frame. The metal picture
    // loaded below matches the initial style of 1.
    Brush.SetStyle(Graphics::bsClear);
    Brush.SetBackColor(clWhite);
    TBitmap metal;
    TeeFrameTool::BuiltInFrame(1, metal);
    frame_->SetGraphic(&metal);
    Brush.RecordDefaults();
    RecordDefaults();
}

TFrameTool::~TFrameTool() = default;

void TFrameTool::SetFrame(TTeePicture *v)
{
    if (v)
        frame_->Assign(v);
    else
        frame_->SetGraphic(nullptr);
}

void TFrameTool::SetStyle(int v)
{
    // Checked before anything is stored: a style that names no frame would otherwise
    // stay behind and break every later drawing.
    if (v < 0 || v > TeeFrameTool::MaxStyle)
        throw ChartException("Resource TeeFrame" + std::to_string(v) + " not found");
    // Style 0 leaves the current picture alone, which lets BBrowseClick load a file first and then
    // switch to 0.
    if (v > 0) {
        TBitmap b;
        TeeFrameTool::BuiltInFrame(v, b);
        frame_->SetGraphic(&b);
    }
    style_ = v;
    RepaintChart();
}

void TFrameTool::SetPaspartou(int v)
{
    SetIntegerAndRepaint(paspartou_, TeeTools::ToolPixels("Paspartou", v));
    UpdateMargins();
}

void TFrameTool::SetSize(int v)
{
    SetIntegerAndRepaint(size_, TeeTools::ToolPixels("Size", v));
    UpdateMargins();
}

void TFrameTool::SetResizeChart(bool v)
{
    SetBooleanAndRepaint(resizeChart_, v);
    UpdateMargins();
}

void TFrameTool::SetParentChart(TCustomAxisPanel *Value)
{
    // The base call goes first because the margins are written through the chart it attaches. On
    // detaching there is no chart and nothing more to do.
    TTeeCustomTool::SetParentChart(Value);
    if (chart_) {
        UpdateMargins();
        RepaintChart();
    }
}

// A mat that appears or goes changes the frame's width.
void TFrameTool::AttributeChanged(TObject *Sender)
{
    if (Sender == &Brush)
        UpdateMargins();
    TTeeCustomTool::AttributeChanged(Sender);
}

void TFrameTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TFrameTool *>(Source)) {
        // The style number is copied as a plain field. Going through SetStyle would put a built-in
        // bitmap over the picture just copied.
        frame_->Assign(t->frame_.get());
        paspartou_ = t->paspartou_;
        resizeChart_ = t->resizeChart_;
        size_ = t->size_;
        style_ = t->style_;
    }
    TTeeCustomTool::CopyFrom(Source);
}

std::optional<bool> TFrameTool::PropStored(std::string_view name) const
{
    // A built-in frame comes back from its style, but the colour filters put on it do
    // not: with filters the picture is stored whatever the style.
    if (name == "Frame")
        return style_ == 0 || frame_->HasFilters();
    return TTeeCustomTool::PropStored(name);
}

// The mat counts only while the brush is not clear. With size and mat both 16 the width is 16
// without a mat and 32 with one.
int TFrameTool::Width() const { return size_ + (Brush.Style() != Graphics::bsClear ? paspartou_ : 0); }

void TFrameTool::UpdateMargins()
{
    if (!chart_)
        return;
    if (resizeChart_) {
        const int w = Width();
        chart_->SetMarginUnits(TeeProcs::muPixels);
        chart_->SetMarginLeft(w);
        chart_->SetMarginTop(w);
        chart_->SetMarginRight(w);
        chart_->SetMarginBottom(w);
        marginsSet_ = true;
    } else if (marginsSet_) {
        chart_->SetMarginUnits(TeeProcs::muPercent);
        chart_->SetMarginLeft(3);
        chart_->SetMarginTop(4);
        chart_->SetMarginRight(3);
        chart_->SetMarginBottom(4);
        marginsSet_ = false;
    }
}

void TFrameTool::ChartNotify(int Stage)
{
    if (Stage == 0)
        DrawFrame();
}

void TFrameTool::DrawFrame()
{
    if (!chart_ || !Active())
        return;
    TCanvas3D &c = chart_->Canvas();
    int W = chart_->Width(), H = chart_->Height();
    if (chart_->Shadow()->Visible()) {
        // The shadow takes its size off twice: a width of 400 with a horizontal shadow of 4 leaves
        // 392 for the frame.
        W -= 2 * chart_->Shadow()->HorizSize();
        H -= 2 * chart_->Shadow()->VertSize();
    }
    const int S = size_, P = paspartou_;
    if (Brush.Style() != Graphics::bsClear) {
        c.AssignBrush(Brush);
        c.Pen().SetStyle(Graphics::psClear);
        // The mat is four strips, so the chart area in the middle is not painted over. With S = P
        // = 16, W = 400 and H = 300 the top strip runs from (16, 16) to (384, 32). It is drawn
        // even when there is no picture.
        for (const TRect &r : {TRect(S, S, W - S, S + P), TRect(S, H - S - P, W - S, H - S), TRect(S, S, S + P, H - S),
                               TRect(W - S - P, S, W - S, H - S)})
            c.DrawRect(r);
        c.AssignPen(Pen);
        c.Brush().SetStyle(Graphics::bsClear);
        c.DrawRect(TRect(S + P - 1, S + P - 1, W - S - P, H - S - P));
    }
    TGraphic *picture = frame_->HasGraphic() ? frame_->ProcessedGraphic() : nullptr;
    if (!picture || S <= 0 || H <= 0 || W <= 0)
        return; // no picture, no frame
    TBitmap work(S, H, Graphics::pf24bit);
    work.Canvas().StretchDraw(TRect(0, 0, S, H), picture);
    const auto side = [&c](std::initializer_list<TPoint> clip, const TRect &to, TBitmap &b) {
        const std::vector<TPoint> p(clip);
        // Each side is clipped to a trapezoid whose slanted ends run along the corner diagonals,
        // so neighbours meet in a mitre. The clip is removed at once, or it would cut off the next
        // side.
        c.ClipPolygon(p.data(), int(p.size()) - 1, int(p.size()));
        c.StretchDraw(to, &b);
        c.RemoveClip();
    };
    side({TPoint(0, 0), TPoint(S, S), TPoint(S, H - S), TPoint(0, H)}, TRect(0, 0, S, H), work);
    TBitmap mirrored = Turned(work, Turn::Mirror);
    side({TPoint(W, 0), TPoint(W - S, S), TPoint(W - S, H - S), TPoint(W, H)}, TRect(W - S, 0, W, H), mirrored);
    // The outer edge is column 0 in work and column S - 1 once mirrored. The left turn takes it to
    // row 0, the top, and the half turn below takes it to row S - 1, the bottom. Each side is
    // built from the one before, so the order matters.
    TBitmap top = Turned(mirrored, Turn::Left);
    side({TPoint(0, 0), TPoint(W, 0), TPoint(W - S, S), TPoint(S, S)}, TRect(0, 0, W, S), top);
    TBitmap bottom = Turned(top, Turn::Half);
    side({TPoint(0, H), TPoint(W, H), TPoint(W - S, H - S), TPoint(S, H - S)}, TRect(0, H - S, W, H), bottom);
}

// ---------------------------------------------------------------- editor

TFrameToolEditor::TFrameToolEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The control classes have to be registered before the form resource that uses them is read.
    TeeFrameTool::Register();
    Classes::ReadComponentResource(this, "TeeFrameToolEdit.vfm");
    if (!Control("SBSize"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *) { FormShow(); };
}

// Finds the first colour filter on the picture, or null. It is looked up on each use because the
// filters dialog can change the list.
TColorFilter *TFrameToolEditor::ColorFilter() const
{
    if (!tool_ || !tool_->Frame()->HasFilters())
        return nullptr;
    TFilterItems *f = tool_->Frame()->Filters();
    for (int i = 0; i < f->Count(); ++i)
        if (auto *c = dynamic_cast<TColorFilter *>(f->GetItem(i)))
            return c;
    return nullptr;
}

// Without an enabled colour filter the bars show 0 and are disabled.
void TFrameToolEditor::FillColorBars()
{
    TColorFilter *f = ColorFilter();
    const bool on = f && f->Enabled();
    const int values[] = {on ? f->Red() : 0, on ? f->Green() : 0, on ? f->Blue() : 0};
    const char *bars[] = {"SBRed", "SBGreen", "SBBlue"};
    const char *labels[] = {"LRedValue", "LGreenValue", "LBlueValue"};
    for (int i = 0; i < 3; ++i) {
        Control<TScrollBar>(bars[i])->SetPosition(values[i]);
        Control<TScrollBar>(bars[i])->SetEnabled(on);
        Control<TLabel>(labels[i])->SetCaption(std::to_string(values[i]));
    }
}

void TFrameToolEditor::FormShow()
{
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TFrameTool *>(TagObject()));
    if (!tool_)
        return;
    // While this is false the change handlers return early, so filling the controls does not write
    // half-loaded values back to the tool.
    showing_ = false;
    Control<TScrollBar>("SBSize")->SetPosition(tool_->Size());
    Control<TLabel>("LSizeValue")->SetCaption(std::to_string(tool_->Size()));
    Control<TComboBox>("CBStyle")->SetItemIndex(tool_->Style());
    Control("BBrowse")->SetEnabled(tool_->Style() == 0);
    Control<TCheckBox>("CBResize")->SetChecked(tool_->ResizeChart());
    Control<TScrollBar>("SBPaspartou")->SetPosition(tool_->Paspartou());
    Control<TLabel>("LPaspartouValue")->SetCaption(std::to_string(tool_->Paspartou()));
    Control<TButtonPen>("BBorder")->LinkPen(&tool_->Pen);
    TColorFilter *f = ColorFilter();
    Control<TCheckBox>("CBChangeColor")->SetChecked(f && f->Enabled());
    FillColorBars();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TFrameToolEditor::SBSizeChange(TObject *)
{
    if (!tool_ || !showing_)
        return;
    tool_->SetSize(Control<TScrollBar>("SBSize")->Position());
    // The label shows the size read back from the tool, which is what was really stored, rather
    // than the bar's position.
    Control<TLabel>("LSizeValue")->SetCaption(std::to_string(tool_->Size()));
}

void TFrameToolEditor::CBStyleChange(TObject *)
{
    const int item = Control<TComboBox>("CBStyle")->ItemIndex();
    if (!tool_ || !showing_ || item < 0)
        return;
    tool_->SetStyle(item);
    Control("BBrowse")->SetEnabled(item == 0);
}

void TFrameToolEditor::BBrowseClick(TObject *)
{
    if (!tool_)
        return;
    const std::string file = TeeBrushDlg::AskPictureFileName(this);
    // A cancelled dialog or a failed load leaves the style as it was. Style 0 is set only after
    // success, and it also makes PropStored store the custom picture.
    if (file.empty() || !TeeBrushDlg::LoadPictureFile(*tool_->Frame(), file))
        return;
    tool_->SetStyle(0);
}

void TFrameToolEditor::BFiltersClick(TObject *)
{
    if (tool_ && TeeFiltersEditor::EditPictureFilters(this, tool_->Frame()))
        tool_->RepaintChart();
}

void TFrameToolEditor::CBResizeClick(TObject *)
{
    if (tool_ && showing_)
        tool_->SetResizeChart(Control<TCheckBox>("CBResize")->Checked());
}

void TFrameToolEditor::SBPaspartouChange(TObject *)
{
    if (!tool_ || !showing_)
        return;
    tool_->SetPaspartou(Control<TScrollBar>("SBPaspartou")->Position());
    Control<TLabel>("LPaspartouValue")->SetCaption(std::to_string(tool_->Paspartou()));
}

void TFrameToolEditor::BPatternClick(TObject *)
{
    // Editing the brush can make the mat appear or vanish, which changes the frame width.
    if (tool_ && TeeBrushDlg::EditBrush(this, &tool_->Brush))
        tool_->UpdateMargins();
}

void TFrameToolEditor::CBChangeColorClick(TObject *)
{
    if (!tool_ || !showing_)
        return;
    const bool on = Control<TCheckBox>("CBChangeColor")->Checked();
    TColorFilter *f = ColorFilter();
    // A filter is added only when the box is checked and none exists. Unchecking disables the
    // filter but leaves it in the list.
    if (!f && on)
        f = tool_->Frame()->Filters()->Add<TColorFilter>();
    if (f)
        f->SetEnabled(on);
    FillColorBars();
    tool_->Frame()->NotifyChanged();
}

void TFrameToolEditor::SBColorChange(TObject *Sender)
{
    TColorFilter *f = ColorFilter();
    if (!tool_ || !showing_ || !f)
        return;
    const int v = dynamic_cast<TScrollBar *>(Sender)->Position();
    // The three bars share this handler; a sender that is neither the red nor the green bar is
    // taken as blue.
    if (Sender == Control("SBRed"))
        f->SetRed(v);
    else if (Sender == Control("SBGreen"))
        f->SetGreen(v);
    else
        f->SetBlue(v);
    FillColorBars();
    tool_->Frame()->NotifyChanged();
}
