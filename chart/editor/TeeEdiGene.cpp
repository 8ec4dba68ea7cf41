#include "chart/editor/TeeEdiGene.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"
#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/Cursors.h"
#include "platform/widgets/ExtCtrls.h"

#include <algorithm>
#include <utility>

namespace {

void RegisterEdiGeneClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFormTeeGeneral>();
        return true;
    }();
    (void)done;
}

// Fonts of sub-objects are looked for this deep and no deeper.
constexpr int MaxFontSearchDepth = 8;

} // namespace

TTeeFont *TeeEdiGene::FindFont(TObject *Object, const TTeeFont *Excluded, const TObject *Skipped, int Depth)
{
    if (!Object || Object == Skipped || Depth > MaxFontSearchDepth)
        return nullptr;
    for (const TypInfo::TPropInfo &p : TypInfo::GetPropList(Object)) {
        // A part made on first use (a callout, a legend of its own) that is not there yet
        // holds no font to list; asking for it would make it, and the chart would save it.
        if (p.Kind != TypInfo::TTypeKind::tkClass || !TypInfo::IsStoredProp(Object, p.Name))
            continue;
        TObject *value = TypInfo::GetObjectProp(Object, p.Name);
        if (auto *font = dynamic_cast<TTeeFont *>(value)) {
            if (font != Excluded)
                return font;
            continue;
        }
        if (dynamic_cast<TPersistent *>(value) && !dynamic_cast<TComponent *>(value))
            if (TTeeFont *inner = FindFont(value, Excluded, Skipped, Depth + 1))
                return inner;
    }
    return nullptr;
}

TFormTeeGeneral::TFormTeeGeneral(TComponent *AOwner) : TForm(AOwner)
{
    RegisterEdiGeneClasses();
    Classes::ReadComponentResource(this, "TeeEdiGene.vfm");
    if (!LBFonts())
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabZoom"));
    Control<TPageControl>("PageControl1")->OnChange = [this](TObject *) {
        if (Control<TPageControl>("PageControl1")->ActivePage() == Control<TTabSheet>("TabFonts") &&
            LBFonts()->CanFocus())
            LBFonts()->SetFocus();
    };
    LBFonts()->OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState Shift) {
        if (Key == 'A' && Shift.Contains(Controls::ssCtrl)) {
            for (int i = 0; i < LBFonts()->Items().Count(); ++i)
                LBFonts()->SetSelected(i, true);
            Key = 0;
        }
    };
}

TFormTeeGeneral::~TFormTeeGeneral()
{
    ReleaseFont();
    delete fontEditor_;
}

void TFormTeeGeneral::BindChart(TCustomChart *Chart)
{
    chart_ = Chart;
    if (!chart_)
        return;
    FillFonts();
    Fill();
}

void TFormTeeGeneral::Fill()
{
    if (!chart_)
        return;
    filling_ = true;
    TOnExit done([this] { filling_ = false; });
    TTeeZoom &z = *chart_->Zoom();
    Control<TCheckBox>("CBAllowZoom")->SetChecked(z.Allow());
    Control<TCheckBox>("CBAnimatedZoom")->SetChecked(z.Animated());
    Control<TUpDown>("UDAniZoomSteps")->SetPosition(z.AnimatedSteps());
    Control<TButtonPen>("BZoomPen")->LinkPen(z.Pen());
    Control<TUpDown>("UDMinPix")->SetPosition(z.MinimumPixels());
    Control<TComboBox>("CBDir")->SetItemIndex(int(z.Direction()));
    Control<TComboBox>("CBZoomMouse")->SetItemIndex(int(z.MouseButton));
    Control<TCheckBox>("CBUpLeft")->SetChecked(z.UpLeftZooms());
    Control<TComboBox>("RGPanning")->SetItemIndex(int(chart_->AllowPanning()));
    Control<TComboBox>("CBScrollMouse")->SetItemIndex(int(chart_->ScrollMouseButton()));
    Control("CBScrollMouse")->SetEnabled(chart_->AllowPanning() != TeeProcs::pmNone);
    ApplyZoomRule();
    TeePenDlg::FillCursorCombo(*Control<TComboBox>("CBCursor"), chart_->Cursor());
    ShowCursorPreview();
    // A cursor file belongs to the running program, not to a chart being designed.
    Control("BLoad")->SetVisible(!chart_->ComponentState().Contains(Classes::csDesigning));
}

void TFormTeeGeneral::ApplyZoomRule()
{
    const bool on = chart_ && chart_->Zoom()->Allow();
    for (const char *name : {"CBAnimatedZoom", "SEAniZoomSteps", "UDAniZoomSteps", "EMinPix", "UDMinPix", "BZoomPen",
                             "BZoomColor", "CBDir", "CBZoomMouse", "CBUpLeft"})
        Control(name)->SetEnabled(on);
}

void TFormTeeGeneral::CBAllowZoomClick(TObject *)
{
    if (!chart_ || filling_)
        return;
    chart_->Zoom()->SetAllow(Control<TCheckBox>("CBAllowZoom")->Checked());
    ApplyZoomRule();
}

void TFormTeeGeneral::CBAnimatedZoomClick(TObject *)
{
    if (chart_ && !filling_)
        chart_->Zoom()->SetAnimated(Control<TCheckBox>("CBAnimatedZoom")->Checked());
}

void TFormTeeGeneral::SEAniZoomStepsChange(TObject *)
{
    if (chart_ && !filling_)
        chart_->Zoom()->SetAnimatedSteps(Control<TUpDown>("UDAniZoomSteps")->Position());
}

void TFormTeeGeneral::BZoomColorClick(TObject *)
{
    if (chart_)
        TeeBrushDlg::EditBrush(this, chart_->Zoom()->Brush());
}

void TFormTeeGeneral::EMinPixChange(TObject *)
{
    if (chart_ && !filling_)
        chart_->Zoom()->SetMinimumPixels(Control<TUpDown>("UDMinPix")->Position());
}

void TFormTeeGeneral::CBDirChange(TObject *)
{
    const int i = Control<TComboBox>("CBDir")->ItemIndex();
    if (chart_ && !filling_ && i >= 0)
        chart_->Zoom()->SetDirection(TeeZoom::TTeeZoomDirection(i));
}

void TFormTeeGeneral::CBZoomMouseChange(TObject *)
{
    const int i = Control<TComboBox>("CBZoomMouse")->ItemIndex();
    if (chart_ && !filling_ && i >= 0)
        chart_->Zoom()->MouseButton = TMouseButton(i);
}

void TFormTeeGeneral::CBUpLeftClick(TObject *)
{
    if (chart_ && !filling_)
        chart_->Zoom()->SetUpLeftZooms(Control<TCheckBox>("CBUpLeft")->Checked());
}

void TFormTeeGeneral::RGPanningClick(TObject *)
{
    const int i = Control<TComboBox>("RGPanning")->ItemIndex();
    if (!chart_ || filling_ || i < 0)
        return;
    chart_->SetAllowPanning(TeeProcs::TPanningMode(i));
    Control("CBScrollMouse")->SetEnabled(i != TeeProcs::pmNone);
}

void TFormTeeGeneral::CBScrollMouseChange(TObject *)
{
    const int i = Control<TComboBox>("CBScrollMouse")->ItemIndex();
    if (chart_ && !filling_ && i >= 0)
        chart_->SetScrollMouseButton(TMouseButton(i));
}

void TFormTeeGeneral::CBCursorChange(TObject *)
{
    if (!chart_ || filling_)
        return;
    const TCursor c = TeePenDlg::CursorFromShortName(chart_->Cursor(), Control<TComboBox>("CBCursor")->Text());
    chart_->SetCursor(c);
    chart_->OriginalCursor = c;
    ShowCursorPreview();
}

void TFormTeeGeneral::BLoadClick(TObject *)
{
    if (!chart_)
        return;
    TFileDialogOptions o;
    o.Filter = "Cursor files (*.cur)|*.cur|Animated Cursor files (*.ani)|*.ani";
    o.FileMustExist = true;
    const std::string file = Application().Dialogs().OpenFileName(o);
    if (file.empty())
        return;
    constexpr TCursor FirstLoadedCursor = 2021;
    const TCursor c = Cursors::FirstFree(FirstLoadedCursor);
    // A file that gives no cursor leaves the chart's cursor as it was.
    if (std::string why; !Cursors::LoadFromFile(c, file, why)) {
        Application().ShowError("The cursor file " + file + " cannot be loaded: " + why + ".");
        return;
    }
    chart_->SetCursor(c);
    chart_->OriginalCursor = c;
    ShowCursorPreview();
}

void TFormTeeGeneral::ShowCursorPreview()
{
    if (chart_)
        TeePenDlg::DrawCursorPicture(chart_->Cursor(), Control<TImage>("ImageCursor")->Picture());
}

// ---------------------------------------------------------------- fonts

void TFormTeeGeneral::EnumerateFonts(const std::function<void(const std::string &, TTeeFont *)> &Add) const
{
    if (!chart_ || chart_->IsDestroying())
        return;
    auto add = [&Add](const std::string &Name, TTeeFont *Font) {
        if (Font)
            Add(Name, Font);
    };
    add("Legend", chart_->Legend()->Font());
    add("Legend title", chart_->Legend()->Title()->Font());
    add("Title", chart_->Title()->Font());
    add("Footer", chart_->Foot()->Font());
    add("SubTitle", chart_->SubTitle()->Font());
    add("SubFooter", chart_->SubFoot()->Font());
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
        TChartSeries *s = chart_->SeriesAt(i);
        TTeeFont *marks = s->Marks.Font();
        // The marks' own parts (symbol, callout) belong to the marks entry.
        if (TTeeFont *own = TeeEdiGene::FindFont(s, marks, &s->Marks))
            add(s->TitleOrName(), own);
        std::string word = "marks";
        TeeProcs::TranslateText(word);
        add(s->TitleOrName() + " (" + word + ")", marks);
    }
    for (int i = 0; i < chart_->Tools().Count(); ++i) {
        TTeeCustomTool *t = chart_->Tools().ToolAt(i);
        if (TTeeFont *f = TeeEdiGene::FindFont(t))
            add(t->Name(), f);
    }
    const std::pair<const char *, TChartAxis *> axes[] = {
        {"Left axis", chart_->LeftAxis()},   {"Right axis", chart_->RightAxis()},
        {"Top axis", chart_->TopAxis()},     {"Bottom axis", chart_->BottomAxis()},
        {"Depth Top axis", chart_->DepthTopAxis()}, {"Depth axis", chart_->DepthAxis()}};
    auto addAxis = [&add](const std::string &Name, TChartAxis *Axis) {
        add(Name, Axis->GetLabelsFont());
        add(Name + " (Axis Title)", Axis->Title.Font());
    };
    for (const auto &[name, axis] : axes)
        addAxis(name, axis);
    for (int i = 0; i < chart_->CustomAxes().Count(); ++i)
        addAxis("Custom axis " + std::to_string(i), chart_->CustomAxes().AxisAt(i));
}

bool TFormTeeGeneral::ChartHasFont(const TObject *Font) const
{
    bool found = false;
    EnumerateFonts([&](const std::string &, TTeeFont *f) { found = found || f == Font; });
    return Font && found;
}

void TFormTeeGeneral::FillFonts()
{
    TStrings &items = LBFonts()->Items();
    items.Clear();
    EnumerateFonts([&items](const std::string &Name, TTeeFont *Font) { items.AddObject(Name, Font); });
    const int title = items.IndexOf("Title");
    LBFonts()->SetItemIndex(title);
    if (title >= 0)
        LBFonts()->SetSelected(title, true);
    LBFontsClick(LBFonts());
}

void TFormTeeGeneral::ReleaseFont()
{
    // A font freed with its part (or with the chart) is only forgotten.
    if (font_ && ChartHasFont(font_))
        font_->OnChange = previous_;
    else if (font_ && fontEditor_)
        fontEditor_->BindFont(nullptr);
    font_ = nullptr;
    previous_ = nullptr;
    backup_.reset();
}

void TFormTeeGeneral::LBFontsClick(TObject *)
{
    ReleaseFont();
    const int i = LBFonts()->ItemIndex();
    if (i < 0)
        return;
    TObject *listed = LBFonts()->Items().GetObject(i);
    if (!ChartHasFont(listed)) {
        // Its part is gone since the list was filled: the list is filled anew.
        if (chart_)
            FillFonts();
        return;
    }
    font_ = dynamic_cast<TTeeFont *>(listed);
    if (!font_)
        return;
    backup_ = std::make_unique<TTeeFont>();
    backup_->Assign(font_);
    if (!fontEditor_) {
        fontEditor_ = TeeEdiFont::EmbedFontEditor(*Control<TPanel>("PanelFont"));
        fontEditor_->SetAlign(Controls::alClient);
    }
    fontEditor_->BindFont(font_);
    previous_ = font_->OnChange;
    font_->OnChange = [this](TObject *Sender) {
        const TNotifyEvent previous = previous_;
        if (Showing())
            Propagate();
        else
            ReleaseFont(); // this handler is gone after this line: only locals from here on
        if (previous)
            previous(Sender);
    };
}

void TFormTeeGeneral::Propagate()
{
    if (!font_ || !backup_)
        return;
    TTeeFont &now = *font_, &was = *backup_;
    for (int i = 0; i < LBFonts()->Items().Count(); ++i) {
        TObject *listed = LBFonts()->Items().GetObject(i);
        if (!LBFonts()->Selected(i) || listed == font_ || !ChartHasFont(listed))
            continue;
        auto *other = dynamic_cast<TTeeFont *>(listed);
        if (!other)
            continue;
        if (now.Name() != was.Name())
            other->SetName(now.Name());
        if (now.Size() != was.Size())
            other->SetSize(now.Size());
        if (now.Style() != was.Style())
            other->SetStyle(now.Style());
        if (now.Color() != was.Color())
            other->SetColor(now.Color());
        if (now.InterCharSize() != was.InterCharSize())
            other->SetInterCharSize(now.InterCharSize());
        TTeeShadow &ns = *now.Shadow(), &ws = *was.Shadow(), &os = *other->Shadow();
        if (ns.HorizSize() != ws.HorizSize())
            os.SetHorizSize(ns.HorizSize());
        if (ns.VertSize() != ws.VertSize())
            os.SetVertSize(ns.VertSize());
        if (ns.Color() != ws.Color())
            os.SetColor(ns.Color());
        if (ns.Visible() != ws.Visible())
            os.SetVisible(ns.Visible());
        if (ns.Transparency() != ws.Transparency())
            os.SetTransparency(ns.Transparency());
        if (ns.Smooth() != ws.Smooth())
            os.SetSmooth(ns.Smooth());
        if (now.Gradient()->Visible() != was.Gradient()->Visible())
            other->Gradient()->SetVisible(now.Gradient()->Visible());
    }
    backup_->Assign(font_);
}

// ---------------------------------------------------------------- page navigator

TChartPageNavigator::TChartPageNavigator(TComponent *AOwner) : TCustomTeeNavigator(AOwner) { EnableButtons(); }

TChartPageNavigator::~TChartPageNavigator() { SetPanel(nullptr); }

void TChartPageNavigator::SetPanel(TCustomTeePanel *Value)
{
    TCustomTeeNavigator::SetPanel(dynamic_cast<TCustomChart *>(Value));
}

int TChartPageNavigator::PageCount() { return Chart() ? Chart()->Pages().PageCount() : 1; }

void TChartPageNavigator::BtnClick(int Index)
{
    if (TCustomChart *chart = Chart(); chart && PageCount() > 0) {
        TChartPage &pages = chart->Pages();
        switch (Index) {
        case nbFirst: pages.SetCurrent(1); break;
        case nbPrior: pages.PreviousPage(); break;
        case nbNext: pages.NextPage(); break;
        case nbLast: pages.SetCurrent(PageCount()); break;
        default: break;
        }
    }
    TCustomTeeNavigator::BtnClick(Index);
}

void TChartPageNavigator::EnableButtons()
{
    const int current = Chart() ? Chart()->Pages().Current() : 1, count = PageCount();
    Buttons(nbFirst)->SetEnabled(current > 1);
    Buttons(nbPrior)->SetEnabled(Buttons(nbFirst)->Enabled());
    Buttons(nbNext)->SetEnabled(current < count);
    Buttons(nbLast)->SetEnabled(Buttons(nbNext)->Enabled());
}

void TChartPageNavigator::PanelEvent(TTeeEvent &Event)
{
    if (dynamic_cast<TChartChangePage *>(&Event))
        EnableButtons();
    else if (auto *e = dynamic_cast<TTeeSeriesEvent *>(&Event); e && e->Event == TeEngine::seDataChanged)
        EnableButtons();
}

void TChartPageNavigator::Print()
{
    TCustomChart *chart = Chart();
    if (!chart)
        return;
    const int count = PageCount();
    if (count < 2) {
        chart->PrintPages(1, 1);
        return;
    }
    TPrinterChoice choice;
    choice.FromPage = 1;
    choice.ToPage = count;
    if (!Application().Dialogs().PrinterSetup("Print", choice))
        return;
    // The dialog's range is held to the pages there are.
    const int from = std::clamp(choice.FromPage, 1, count);
    chart->PrintPages(from, std::clamp(choice.ToPage, from, count));
}
