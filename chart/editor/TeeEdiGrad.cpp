/*
 * Edits one chart gradient in place: handlers write straight to the bound gradient, while a copy
 * taken at binding lets Cancel put the old settings back. BindGradient links the colour buttons
 * and fills the controls, and FormShow runs it again each time the form shows. The flag updating_
 * is shared by the handlers, so that control changes made by code do not come back as the user's
 * edits. The ten direction charts are built on demand and paint through one store of finished
 * pictures shared by all editors. TButtonGradient and EditGradient both open the dialog through
 * CreateGradientEditor.
 */
#include "chart/editor/TeeEdiGrad.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "platform/graphics/Graphics.h"
#include "platform/MadeAsByFactory.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Runs its body once, through the static initialiser. The editor's constructor calls it before
// reading the form resource, so the control classes are registered by the time the reader needs
// them.
void RegisterEdiGradClasses()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TChartGalleryPanel>();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TTeeGradientEditor>();
        return true;
    }();
    (void)done;
}

// The position of a name is the number cast to TGradientDirection: the combo's items and the
// direction charts are both made in this order, so entry 7, "Radial", has to match the enumerator
// of value 7.
const char *const kDirectionNames[] = {"Top Bottom",  "Bottom Top",       "Left Right",       "Right Left",
                                       "From Center", "From Top Left",    "From Bottom Left", "Radial",
                                       "Diagonal Up", "Diagonal Down"};

// Decides whether a chosen preset stays marked when the direction changes. The two diagonals count
// as not linear here, yet they are not in HasNoMiddle either, so they clear the preset but keep
// the middle colour controls.
bool IsLinear(TGradientDirection d)
{
    return d == TeCanvas::gdTopBottom || d == TeCanvas::gdBottomTop || d == TeCanvas::gdLeftRight ||
           d == TeCanvas::gdRightLeft;
}

// For these directions EnableControls turns the middle colour's checkbox and button off.
bool HasNoMiddle(TGradientDirection d)
{
    return d == TeCanvas::gdFromCenter || d == TeCanvas::gdFromTopLeft || d == TeCanvas::gdFromBottomLeft ||
           d == TeCanvas::gdRadial;
}

// Every setting of a gradient that its drawing reads.
auto GradientLook(TCustomTeeGradient &g)
{
    // A gradient with no sub-gradient gives the same last element, false, as one whose
    // sub-gradient is hidden, so the two compare as equal.
    return std::make_tuple(g.Visible(), int(g.Direction()), g.StartColor(), g.MidColor(), g.EndColor(), g.Balance(),
                           g.Angle(), g.RadialX(), g.RadialY(), g.HasSubGradient() && g.SubGradient()->Visible());
}

// What decides the pixels of a direction chart: its size and colour, its frame, its
// margins, and the two gradients it shows (the panel's when it is the selected one, the
// back wall's always), with the wall around the latter.
struct TDirectionLook {
    int Width = 0, Height = 0;
    TColor Color = clNone;
    std::vector<int> Frame;
    // The type follows whatever GradientLook returns: a setting added there becomes part of the
    // key with no change here.
    decltype(GradientLook(std::declval<TCustomTeeGradient &>())) Panel, Wall;
    std::vector<int> WallShape;
    // Each field has to take part. One left out would let two charts that differ in it share a
    // picture.
    bool operator==(const TDirectionLook &o) const
    {
        return Width == o.Width && Height == o.Height && Color == o.Color && Frame == o.Frame && Panel == o.Panel &&
               Wall == o.Wall && WallShape == o.WallShape;
    }
};

// The ten direction charts of every gradient editor look alike from one editor to the
// next: the same gradient shows the same ten pictures, and the charts, each new, would
// each draw its picture afresh. A few recent pictures are kept and shown again.
class TDirectionPictures {
public:
    // A plain search, short because the store is bounded. The store keeps ownership: the pointer
    // holds only until Keep drops that entry or Clear runs, so use it at once and do not store it.
    TBitmap *Find(const TDirectionLook &Look) const
    {
        for (const auto &[look, picture] : kept_)
            if (look == Look)
                return picture.get();
        return nullptr;
    }
    // Drops the entry kept longest, not the one shown least recently, since Find moves nothing:
    // with 80 kept, the next one pushes out the first. Duplicates are not looked for; Paint comes
    // here only after Find has missed.
    void Keep(const TDirectionLook &Look, std::unique_ptr<TBitmap> Picture)
    {
        if (kept_.size() >= Most)
            kept_.pop_front();
        kept_.emplace_back(Look, std::move(Picture));
    }
    void Clear() { kept_.clear(); }

private:
    // Ten directions, a few gradients, selected or not.
    static constexpr std::size_t Most = 80;
    std::deque<std::pair<TDirectionLook, std::unique_ptr<TBitmap>>> kept_;
};

// Made at first use and shared by all editors, so pictures outlive the editor that drew them.
// Nothing here locks, so calls have to stay on the thread that paints.
TDirectionPictures &DirectionPictures()
{
    static TDirectionPictures pictures;
    return pictures;
}

// One chart of the directions gallery. It is drawn as any gallery chart, unless a chart
// that looked the same was drawn before: then that picture shows.
class TDirectionChart final : public TGalleryChart {
public:
    explicit TDirectionChart(TComponent *AOwner) : TGalleryChart(AOwner)
    {
        // The drawing reached its end: what the buffer holds is the whole picture.
        OnAfterDraw = [this, own = OnAfterDraw](TObject *Sender) {
            // The handler found at construction is captured and still runs first. Code that later
            // assigns OnAfterDraw without calling this one leaves drewWhole_ false, and the chart
            // then keeps no pictures.
            if (own)
                own(Sender);
            drewWhole_ = true;
        };
    }

protected:
    // Shows a kept picture when one matches the chart's look; otherwise draws normally and keeps
    // the result if the drawing was complete.
    void Paint() override
    {
        // In these cases the chart draws plainly and the store is neither read nor filled. The
        // size test also keeps an empty bitmap from being made further down.
        if (Printing || !Panel() || Panel()->DisplaySub || Smooth() || Width() <= 0 || Height() <= 0) {
            TGalleryChart::Paint();
            return;
        }
        // Taken before the drawing and used again as the key afterwards, so the picture is filed
        // under the state the drawing started from.
        const TDirectionLook look = Look();
        if (TBitmap *seen = DirectionPictures().Find(look)) {
            // As the chart shows its own buffer again.
            ControlCanvas()->BitBlt(0, 0, seen->Width(), seen->Height(), seen->Canvas(), 0, 0, GDI::SRCCOPY);
            return;
        }
        // Reset for this paint: a true left from an earlier one would let a drawing that stopped
        // early pass as whole.
        drewWhole_ = false;
        TGalleryChart::Paint();
        auto *buffer = dynamic_cast<TTeeCanvas3D *>(&Canvas());
        // Kept only when drawn whole, into the buffer the chart shows from.
        if (!drewWhole_ || !buffer || !buffer->GetBufferedDisplay() || buffer->BufferDirty)
            return;
        // In the colours of the control's own picture, which then takes it as a plain copy
        // at each paint; the chart's buffer of 24 bits would be widened pixel by pixel.
        auto picture = std::make_unique<TBitmap>(Width(), Height(), Graphics::pf32bit);
        // The picture has the control's size and that size is part of the key, so a later hit is
        // copied one to one, without scaling.
        buffer->CopyBufferTo(0, 0, picture->Canvas());
        DirectionPictures().Keep(look, std::move(picture));
    }

private:
    bool drewWhole_ = false;
    // Collects the key for the current state. Whatever can differ between these charts and alters
    // their pixels belongs here; otherwise an old picture would stand in for a new one. The lists
    // are compared by position, so their order has to be the same for every chart.
    TDirectionLook Look()
    {
        TDirectionLook l;
        l.Width = Width();
        l.Height = Height();
        l.Color = Color();
        l.Frame = {int(BevelOuter()), int(BevelInner()), BevelWidth(), BorderWidth(), Border()->Visible(),
                   Border()->Width(), int(Border()->Color()), BorderRound(), Shadow()->Visible(), Shadow()->HorizSize(),
                   Shadow()->VertSize(), HasBackImage(), MarginLeft(), MarginTop(), MarginRight(), MarginBottom(),
                   int(MarginUnits()), View3D(), Monochrome(), SeriesCount(), Title()->Text()->Count(),
                   Legend()->Visible(), LeftAxis()->Visible(), BottomAxis()->Visible()};
        l.Panel = GradientLook(*Gradient());
        TChartBackWall &w = Walls().Back;
        // BuildDirections puts the direction on the back wall's gradient, so this part tells the
        // ten charts apart even when all else is equal.
        l.Wall = GradientLook(*w.Gradient());
        TChartPen &pen = *w.Pen();
        // PictureIfAny is tested before it is used; a wall with no picture and one whose picture
        // holds no graphic both give 0.
        l.WallShape = {w.Visible(), int(w.Color()), w.Transparent(), w.Transparency(), int(w.Brush()->Style()),
                       pen.Visible(), int(pen.Color()), pen.Width(), int(pen.Style()), pen.SmallDots(),
                       w.StartPosition(), w.EndPosition(), w.Shadow()->Visible(),
                       w.PictureIfAny() && w.PictureIfAny()->HasGraphic()};
        return l;
    }
};

} // namespace

namespace TeeEdiGrad {

// Frees the kept pictures. Charts that paint afterwards draw themselves again and refill the
// store.
void ForgetDirectionPictures() { DirectionPictures().Clear(); }

// A preset's index is its number for ApplyPreset and is what the gallery list stores with each
// item. The list is built once, so the reference stays valid until the program ends.
const std::vector<TGradientPreset> &Presets()
{
    using namespace TeCanvas;
    static const std::vector<TGradientPreset> presets = {
        {"Caribe Sun", 0xDDDFD2, 0xF50A97, 0x0B80F4, 50, gdTopBottom},
        {"Business", 0xC0C0C0, 0xFFFFFF, 0x808080, 50, gdTopBottom},
        {"Hot", 0x0000FF, clNone, 0x00FFFF, 50, gdTopBottom},
        {"Ace", 0x000000, 0xFF8080, 0x000000, 74, gdBottomTop},
        {"Farm", 0x006AD5, 0xFFFFFF, 0x0062C4, 4, gdBottomTop},
        {"Sea", 0xFFFF80, 0xFF8080, 0x800000, 55, gdBottomTop},
        {"Night", 0xFFFFFF, 0x800040, 0x000000, 40, gdTopBottom},
        {"Space", 0xA50320, 0x800040, 0xFFFFFF, 50, gdFromTopLeft},
        {"Golf", 0x159902, 0xC0C0C0, 0xD9F986, 50, gdTopBottom},
        {"Funky", 0xBD3881, 0x87607A, 0x52EB85, 50, gdTopBottom},
        {"Sunset", 0xB85A06, 0xA7D8AF, 0x001042, 50, gdTopBottom},
        {"Rainbow", 0xA11EE8, 0x0F8355, 0xDD011A, 50, gdTopBottom},
        {"Pastel", 0x247489, 0x9491F6, 0xFD8B9D, 50, gdTopBottom},
        {"Tropical", 0x9A414B, 0x732FF3, 0x20D761, 50, gdTopBottom},
        {"Sea 2", 0x4C031C, 0xBACBE1, 0x291EF9, 50, gdTopBottom},
        {"Desert", 0x265FB7, 0xCE7185, 0x604457, 50, gdTopBottom},
        {"Clear day", 0xFFF3EA, 0xE0E6E9, 0xCEDBFF, 50, gdTopBottom},
    };
    return presets;
}

// Number runs from 0 to 16 for the 17 presets. Anything else throws std::out_of_range from at(), a
// negative one too, because the cast turns it into a huge index. Visibility, angle, radial centre
// and sub-gradient are left as they were.
void ApplyPreset(TCustomTeeGradient &Gradient, int Number)
{
    const TGradientPreset &p = Presets().at(std::size_t(Number));
    Gradient.SetStartColor(p.Start);
    Gradient.SetMidColor(p.Middle);
    Gradient.SetEndColor(p.End);
    Gradient.SetDirection(p.Direction);
    Gradient.SetBalance(p.Balance);
}

} // namespace TeeEdiGrad

// ---------------------------------------------------------------------------------

TPreviewGradient::TPreviewGradient(TComponent *AOwner) : TCustomTeePanelExtended(AOwner)
{
    SetBevelOuter(ExtCtrls::bvNone);
}

void TPreviewGradient::DrawContents(const TRect &r) { PaintPanel(r); }

// ---------------------------------------------------------------------------------

TTeeGradientEditor::TTeeGradientEditor(TComponent *AOwner) : TForm(AOwner)
{
    RegisterEdiGradClasses();
    Classes::ReadComponentResource(this, "TeeGradientEditor.vfm");
    if (!DirectionsPanel())
        return; // the reader's scratch copy
    // Set only once the resource has supplied the controls. BuildDirections checks it, so a
    // scratch copy never builds charts.
    real_ = true;
    FormCreate();
}

// For use without the bottom buttons: Panel1 is hidden and the form loses the height of BOk. The
// gradient is only noted here; its backup, links and control values come when FormShow binds it.
TTeeGradientEditor::TTeeGradientEditor(TComponent *AOwner, TCustomTeeGradient *Gradient)
    : TTeeGradientEditor(AOwner)
{
    gradient_ = Gradient;
    TControl *panel = Find<TControl>("Panel1");
    panel->SetVisible(false);
    SetHeight(Height() - Find<TControl>("BOk")->Height());
}

TTeeGradientEditor::~TTeeGradientEditor() = default;

// Sets up what the resource does not hold. updating_ stays on throughout, so that handlers set off
// by filling the controls return early.
void TTeeGradientEditor::FormCreate()
{
    updating_ = true;
    SetBorderStyle(Forms::bsDialog);
    auto *combo = Find<TComboFlat>("CBDirection");
    for (const char *name : kDirectionNames)
        combo->Items().Add(name);
    preview_ = new TPreviewGradient(this);
    preview_->SetParent(Find<TWinControl>("TabSheet3"));
    preview_->SetAlign(Controls::alClient);
    auto *gallery = Find<TListBox>("Gallery");
    const auto &presets = TeeEdiGrad::Presets();
    // The preset's number sits in the item's object slot as a plain integer, so GalleryClick need
    // not rely on the item's position. It is never a real object and must not be dereferenced or
    // freed.
    for (std::size_t i = 0; i < presets.size(); ++i)
        gallery->Items().AddObject(presets[i].Name, reinterpret_cast<TObject *>(std::intptr_t(i)));

    TChartGalleryPanel &dirs = *DirectionsPanel();
    // TDirectionChart::Paint uses the kept pictures only while this is off.
    dirs.DisplaySub = false;
    dirs.SetNumRows(2);
    dirs.SetNumCols(5);
    // Ten small charts cost more than the rest of the editor: they are made when the
    // page that shows them is seen.
    dirs.OnShowing = [this](TObject *) { BuildDirections(); };
    for (const char *name : {"TrackBar1", "TrackBar2"})
        Find<TTrackBar>(name)->OnChange = [this](TObject *Sender) { TrackBarChange(Sender); };
    Find<TPageControl>("PageControl1")->SetActivePage(Find<TTabSheet>("TabSheet1"));
    OnShow = [this](TObject *) { FormShow(); };
    updating_ = false;
}

// Builds the charts first if need be, unlike DirectionsPanel(), which may still be empty.
TChartGalleryPanel *TTeeGradientEditor::Directions()
{
    BuildDirections();
    return DirectionsPanel();
}

// Makes the charts once; later calls find them and return at once. It can run before or after a
// gradient is bound: with one bound, the colours and the selection are set at the end.
void TTeeGradientEditor::BuildDirections()
{
    TChartGalleryPanel &dirs = *DirectionsPanel();
    if (!real_ || dirs.Charts.Count() > 0)
        return;
    const bool was = updating_;
    updating_ = true;
    // Puts back the earlier value rather than false, since a caller may already be updating, and
    // does so on an exception too. It runs after SelectDirection below, so selecting a chart here
    // is not taken for a user's choice.
    TOnExit done([this, was] { updating_ = was; });
    for (int d = 0; d < 10; ++d) {
        auto *c = Classes::Make<TDirectionChart>(&dirs);
        c->SetParent(&dirs);
        // The charts are added in direction order, so a chart's index in the panel is its
        // TGradientDirection value. SelectDirection and DirectionsChangeChart both count on this.
        dirs.Charts.Add(c);
        c->OnClick = [&dirs](TObject *Sender) { dirs.ChartClick(Sender); };
        c->OnEnter = [&dirs](TObject *Sender) { dirs.ChartClick(Sender); };
        c->OnDblClick = [&dirs](TObject *Sender) { dirs.ChartDblClick(Sender); };
        c->SetHint(kDirectionNames[d]);
        c->SetShowHint(true);
        c->Title()->Text()->Clear();
        c->SetView3D(false);
        c->LeftAxis()->SetVisible(false);
        c->BottomAxis()->SetVisible(false);
        c->Walls().Back.Gradient()->SetVisible(true);
        c->Walls().Back.SetTransparent(false);
        c->SetMarginLeft(16);
        c->SetMarginTop(22);
        c->SetMarginRight(16);
        c->SetMarginBottom(22);
        c->Walls().Back.Gradient()->SetDirection(TGradientDirection(d));
    }
    dirs.Relayout();
    dirs.OnChangeChart = [this](TObject *Sender) { DirectionsChangeChart(Sender); };
    TeeProcs::TranslateForm(&dirs);
    UpdateGalleryColors();
    if (gradient_)
        SelectDirection();
}

// Needs a bound gradient, and callers hold updating_ so that the selection does not come back
// through DirectionsChangeChart. Before the charts exist there is nothing to select;
// BuildDirections makes up for it later.
void TTeeGradientEditor::SelectDirection()
{
    TChartGalleryPanel &dirs = *DirectionsPanel();
    if (dirs.Charts.Count() == 0)
        return;
    dirs.Selected = dirs.ChartAt(int(gradient_->Direction()));
    dirs.ApplySelection();
}

// Also changes what EnableControls allows, but does not call it. CreateGradientEditor sets this
// after binding, and the controls follow when FormShow binds again.
void TTeeGradientEditor::SetEndColorFixed(bool Fixed)
{
    endColorFixed_ = Fixed;
    Find<TControl>("BEnd")->SetVisible(!Fixed);
    Find<TControl>("BSwap")->SetVisible(!Fixed);
}

void TTeeGradientEditor::FormShow()
{
    // Binding again takes a fresh backup, so Cancel returns to the gradient as it was when the
    // form was shown.
    BindGradient(gradient_);
    modified_ = false;
    TeeProcs::TranslateForm(this);
}

// Passing nullptr releases the gradient, after which the handlers that would write to it return
// early. The backup is taken before any control is linked or filled, so it holds the untouched
// settings.
void TTeeGradientEditor::BindGradient(TCustomTeeGradient *Gradient)
{
    updating_ = true;
    gradient_ = Gradient;
    if (gradient_) {
        backup_ = std::make_unique<TTeeGradient>();
        backup_->Assign(gradient_);
        Find<TButtonColor>("BStart")->LinkProperty(gradient_, "StartColor");
        Find<TButtonColor>("BMid")->LinkProperty(gradient_, "MidColor");
        Find<TButtonColor>("BEnd")->LinkProperty(gradient_, "EndColor");
        RefreshControls();
        EnableControls();
        RefreshPreview();
        SelectDirection();
    } else {
        // Let go of a gradient whose owner went: the colour buttons keep no link to it.
        for (const char *button : {"BStart", "BMid", "BEnd"})
            Find<TButtonColor>(button)->LinkProperty(nullptr, "");
    }
    updating_ = false;
}

void TTeeGradientEditor::RefreshControls()
{
    if (!gradient_)
        return;
    // Saved and restored because BindGradient calls this with the flag already on and needs it to
    // stay on, while GalleryClick calls it with the flag off.
    const bool was = updating_;
    updating_ = true;
    TCustomTeeGradient &g = *gradient_;
    Find<TScrollBar>("SBBalance")->SetPosition(g.Balance());
    Find<TCheckBox>("CBVisible")->SetChecked(g.Visible());
    Find<TComboFlat>("CBDirection")->SetItemIndex(int(g.Direction()));
    // The box means "no middle colour": it is ticked exactly when MidColor is clNone.
    Find<TCheckBox>("CBMid")->SetChecked(g.MidColor() == clNone);
    Find<TTrackBar>("TrackBar1")->SetPosition(g.RadialX());
    Find<TLabel>("LRadialX")->SetCaption(std::to_string(g.RadialX()));
    Find<TTrackBar>("TrackBar2")->SetPosition(g.RadialY());
    Find<TLabel>("LRadialY")->SetCaption(std::to_string(g.RadialY()));
    Find<TUpDown>("UDAngle")->SetPosition(g.Angle());
    Find<TButtonGradient>("BSubEdit")->LinkGradient(g.SubGradient());
    Find<TScrollBar>("SBTransp")->SetPosition(g.SubGradient()->Transparency());
    Find<TCheckBox>("CBSubVisible")->SetChecked(g.SubGradient()->Visible());
    Find<TLabel>("LabelBalance")->SetCaption(SysUtils::FormatFloat("##0.## %", g.Balance()));
    for (const char *name : {"BStart", "BMid", "BEnd"})
        Find<TControl>(name)->Invalidate();
    UpdateGalleryColors();
    updating_ = was;
}

// Copies the three colours only; each chart keeps its own direction. With no charts built yet the
// loop does nothing, and BuildDirections calls this once they are there.
void TTeeGradientEditor::UpdateGalleryColors()
{
    if (!gradient_)
        return;
    TChartGalleryPanel &dirs = *DirectionsPanel();
    for (int i = 0; i < dirs.Charts.Count(); ++i) {
        TTeeGradient *g = dirs.ChartAt(i)->Walls().Back.Gradient();
        g->SetStartColor(gradient_->StartColor());
        g->SetMidColor(gradient_->MidColor());
        g->SetEndColor(gradient_->EndColor());
    }
}

// Ends by recolouring the direction charts as well, so a handler that changes a colour needs only
// this one call.
void TTeeGradientEditor::RefreshPreview()
{
    if (!gradient_)
        return;
    TTeeGradient &p = *preview_->Gradient();
    p.SetVisible(gradient_->Visible());
    p.SetDirection(gradient_->Direction());
    p.SetStartColor(gradient_->StartColor());
    p.SetMidColor(gradient_->MidColor());
    p.SetEndColor(gradient_->EndColor());
    UpdateGalleryColors();
}

// A fixed end colour keeps the main controls enabled even for a hidden gradient; otherwise they
// follow its visibility.
void TTeeGradientEditor::EnableControls()
{
    if (!gradient_)
        return;
    const bool main = endColorFixed_ || gradient_->Visible();
    for (const char *name : {"CBDirection", "BStart", "CBMid", "BMid", "BEnd", "BSwap", "Gallery"})
        Find<TControl>(name)->SetEnabled(main);
    // Has to come after the loop, which has just set these two by visibility alone. For a visible
    // "From Center" gradient the loop enables them and this turns them off again.
    const bool middle = endColorFixed_ || (gradient_->Visible() && !HasNoMiddle(gradient_->Direction()));
    Find<TControl>("CBMid")->SetEnabled(middle);
    Find<TControl>("BMid")->SetEnabled(middle);
    const bool radial = gradient_->Direction() == TeCanvas::gdRadial;
    for (const char *name : {"LHoriz", "LVert", "TrackBar1", "TrackBar2"})
        Find<TControl>(name)->SetEnabled(radial);
}

void TTeeGradientEditor::CBVisibleClick(TObject *)
{
    if (updating_ || !gradient_)
        return;
    gradient_->SetVisible(Find<TCheckBox>("CBVisible")->Checked());
    Changed();
    EnableControls();
    RefreshPreview();
}

void TTeeGradientEditor::CBDirectionChange(TObject *)
{
    if (updating_ || !gradient_)
        return;
    const int d = Find<TComboFlat>("CBDirection")->ItemIndex();
    // No item is chosen, and -1 must not be cast to a direction.
    if (d < 0)
        return;
    gradient_->SetDirection(TGradientDirection(d));
    Changed();
    EnableControls();
    if (!IsLinear(gradient_->Direction()))
        Find<TListBox>("Gallery")->SetItemIndex(-1);
    RefreshPreview();
    // Selecting the matching chart would otherwise run DirectionsChangeChart and set the direction
    // a second time.
    updating_ = true;
    SelectDirection();
    updating_ = false;
}

// The counterpart of CBDirectionChange: a click on a chart sets the gradient and then moves the
// combo, with updating_ on so that the combo does not answer back.
void TTeeGradientEditor::DirectionsChangeChart(TObject *)
{
    if (updating_ || !gradient_ || !DirectionsPanel()->Selected)
        return;
    const int d = DirectionsPanel()->Charts.IndexOf(DirectionsPanel()->Selected);
    gradient_->SetDirection(TGradientDirection(d));
    Changed();
    updating_ = true;
    Find<TComboFlat>("CBDirection")->SetItemIndex(d);
    updating_ = false;
    EnableControls();
    RefreshPreview();
}

void TTeeGradientEditor::BSwapClick(TObject *)
{
    if (!gradient_)
        return;
    const TColor start = gradient_->StartColor();
    gradient_->SetStartColor(gradient_->EndColor());
    gradient_->SetEndColor(start);
    Changed();
    // The two buttons show colours that were changed behind their backs, so they are repainted
    // explicitly.
    Find<TControl>("BStart")->Invalidate();
    Find<TControl>("BEnd")->Invalidate();
    RefreshPreview();
}

void TTeeGradientEditor::CBMidClick(TObject *)
{
    if (updating_ || !gradient_)
        return;
    if (Find<TCheckBox>("CBMid")->Checked()) {
        gradient_->SetMidColor(clNone);
    } else {
        // Clearing the box has to leave a real colour. If MidColor is still clNone after
        // UseMiddleColor, white is taken, so that the box and the gradient agree.
        gradient_->UseMiddleColor();
        if (gradient_->MidColor() == clNone)
            gradient_->SetMidColor(clWhite);
    }
    Changed();
    Find<TControl>("BMid")->Invalidate();
    RefreshPreview();
}

// Writes no colour itself, as BMid is linked to MidColor. What remains is to bring CBMid into
// step, with updating_ on so that CBMidClick does not act on it.
void TTeeGradientEditor::BMidClick(TObject *)
{
    if (!gradient_)
        return;
    Changed();
    updating_ = true;
    Find<TCheckBox>("CBMid")->SetChecked(gradient_->MidColor() == clNone);
    updating_ = false;
    RefreshPreview();
}

void TTeeGradientEditor::BStartClick(TObject *)
{
    Changed();
    RefreshPreview();
}

void TTeeGradientEditor::BEndClick(TObject *)
{
    Changed();
    RefreshPreview();
}

// Serves both radial bars: "TrackBar1" sets the X centre, and any other track bar sets Y. The
// label reads the value back from the gradient instead of the bar.
void TTeeGradientEditor::TrackBarChange(TObject *Sender)
{
    if (updating_ || !gradient_)
        return;
    auto *bar = dynamic_cast<TTrackBar *>(Sender);
    if (!bar)
        return;
    if (bar->Name() == "TrackBar1") {
        gradient_->SetRadialX(bar->Position());
        Find<TLabel>("LRadialX")->SetCaption(std::to_string(gradient_->RadialX()));
    } else {
        gradient_->SetRadialY(bar->Position());
        Find<TLabel>("LRadialY")->SetCaption(std::to_string(gradient_->RadialY()));
    }
    Changed();
}

void TTeeGradientEditor::SBBalanceChange(TObject *)
{
    if (!gradient_)
        return;
    // While the controls are being filled only the write is skipped; the label below still follows
    // the gradient.
    if (!updating_) {
        gradient_->SetBalance(Find<TScrollBar>("SBBalance")->Position());
        Changed();
    }
    Find<TLabel>("LabelBalance")->SetCaption(SysUtils::FormatFloat("##0.## %", gradient_->Balance()));
}

// Angle, sub-gradient and presets mark the editor modified too, so that Cancel takes
// them back like every other change.
void TTeeGradientEditor::EAngleChange(TObject *)
{
    // The Visible() test also ignores changes of UDAngle that arrive before the form is on screen.
    if (updating_ || !gradient_ || !Visible())
        return;
    gradient_->SetAngle(Find<TUpDown>("UDAngle")->Position());
    Changed();
}

void TTeeGradientEditor::SBTranspChange(TObject *)
{
    if (updating_ || !gradient_)
        return;
    gradient_->SubGradient()->SetTransparency(Find<TScrollBar>("SBTransp")->Position());
    Changed();
}

void TTeeGradientEditor::CBSubVisibleClick(TObject *)
{
    if (updating_ || !gradient_)
        return;
    gradient_->SubGradient()->SetVisible(Find<TCheckBox>("CBSubVisible")->Checked());
    Changed();
}

void TTeeGradientEditor::GalleryClick(TObject *)
{
    auto *gallery = Find<TListBox>("Gallery");
    const int item = gallery->ItemIndex();
    if (item < 0 || !gradient_)
        return;
    // The stored integer is turned back into the preset's number here. RefreshControls then shows
    // the new values under updating_, so the handlers do not write them again.
    TeeEdiGrad::ApplyPreset(*gradient_, int(reinterpret_cast<std::intptr_t>(gallery->Items().GetObject(item))));
    Changed();
    RefreshControls();
    RefreshPreview();
}

// Nothing is assigned or reported if the editor was not modified. Otherwise the gradient's
// OnChange is called after the backup is back in place, so its listener sees the restored
// settings.
void TTeeGradientEditor::BCancelClick(TObject *)
{
    if (modified_ && gradient_ && backup_) {
        gradient_->Assign(backup_.get());
        if (gradient_->OnChange)
            gradient_->OnChange(this);
    }
}

// ---------------------------------------------------------------------------------

TButtonGradient::TButtonGradient(TComponent *AOwner) : TTeeButton(AOwner) {}

void TButtonGradient::LinkGradient(TCustomTeeGradient *Gradient)
{
    LinkProperty(Gradient, "");
}

void TButtonGradient::DrawSymbol(TTeeCanvas &Canvas)
{
    TCustomTeeGradient *g = Gradient();
    if (!g || !Enabled())
        return;
    const TRect r = SymbolRect();
    g->Draw(Canvas, r);
    // A clear brush makes Rectangle draw the frame only; a filled one would cover the gradient
    // just drawn. The frame is black for a visible gradient and grey for a hidden one.
    Canvas.Brush().SetStyle(Graphics::bsClear);
    Canvas.Pen().SetStyle(Graphics::psSolid);
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetColor(g->Visible() ? clBlack : TColor(0x808080));
    Canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

// With a gradient linked, the inherited Click runs only after the dialog ends with OK, so click
// handlers hear of accepted edits only. With none linked this is an ordinary button.
void TButtonGradient::Click()
{
    TCustomTeeGradient *g = Gradient();
    if (!g) {
        TTeeButton::Click();
        return;
    }
    // The modal dialog keeps processing events, so a second click can arrive while it is open; it
    // must not open another editor.
    if (editor_)
        return;
    auto editor = TeeEdiGrad::CreateGradientEditor(this, g, EndColorFixed, false);
    editor_ = editor.get();
    const bool ok = editor->ShowModal() == Dialogs::mrOk;
    // The pointer is cleared before the editor it refers to is destroyed, and both happen before
    // the inherited Click, whose handlers may open the editor again.
    editor_ = nullptr;
    editor.reset();
    if (ok) {
        Invalidate();
        TTeeButton::Click();
    }
}

// ---------------------------------------------------------------------------------

namespace TeeEdiGrad {

// The caller owns the returned editor and shows it. It works on Gradient itself, not on a copy, so
// the gradient has to outlive the editor or be released with BindGradient(nullptr).
std::unique_ptr<TTeeGradientEditor> CreateGradientEditor(TComponent *Control, TCustomTeeGradient *Gradient,
                                                         bool EndColorFixed, bool HideVisible)
{
    auto editor = TeePenDlg::CreateEditorDialog<TTeeGradientEditor>(Control);
    editor->BindGradient(Gradient);
    editor->SetEndColorFixed(EndColorFixed);
    editor->Find<TControl>("CBVisible")->SetVisible(!HideVisible);
    return editor;
}

// Blocks until the dialog closes and returns true only for OK. Changes reach the gradient while
// the dialog is still open, so the result says whether they were accepted, not whether any were
// made.
bool EditGradient(TComponent *Owner, TCustomTeeGradient *Gradient, bool EndColorFixed, bool HideVisible)
{
    const auto editor = CreateGradientEditor(Owner, Gradient, EndColorFixed, HideVisible);
    return editor->ShowModal() == Dialogs::mrOk;
}

} // namespace TeeEdiGrad
