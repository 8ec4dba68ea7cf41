/*
 * Edits a contour series in place, with its levels shown one at a time. FormShow takes the series
 * from TagObject() and fills everything; ShowLevels, ShowLevel and ShowPosition refill their own
 * groups after a change. The UDLevel up-down holds the current level index, and SelectedLevel()
 * looks the level up afresh on each call. All filling happens with filling_ set, which the
 * handlers test before they write to the series.
 */
#include "chart/series/TeeContourEdit.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeGriEd.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Accepts the text only if all of it is one finite number: "2.5" passes, while "", "-", "2.5x" and
// "inf" fail. Value is untouched on failure, so a half-typed entry changes nothing.
bool ParseNumber(const std::string &Text, double &Value)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), v);
    if (ec != std::errc() || end != Text.data() + Text.size() || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

// A level value as the editor shows it: up to three decimals, no trailing zeros.
std::string LevelText(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    // The decimal point ends this loop, so 10 goes from "10.000" to "10." and keeps its own zero;
    // 2.5 goes from "2.500" to "2.5".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A tiny negative such as -0.0001 prints as "-0.000" and is cut to "-0", which is shown as
    // plain zero.
    return s == "-0" ? "0" : s;
}

} // namespace

TContourSeriesEditor::TContourSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeContourEdit::Register();
    Classes::ReadComponentResource(this, "TeeContourEdit.vfm");
    // Without the page control neither the colour callback nor OnShow is set, so nothing later
    // reaches for missing controls.
    if (!Control("PageControl1"))
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsDialog);
    // The colour box asks for its colour through this callback instead of storing it, which is why
    // ShowLevel only has to invalidate it. White stands in when no level is selected.
    Control<TButtonColor>("SHColor")->OnGetColor = [this] {
        TContourLevel *l = SelectedLevel();
        return l ? l->EffectiveColor() : clWhite;
    };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// Returns a pointer looked up at call time. Rebuilding the levels can replace them, so callers
// should not keep it across such a change.
TContourLevel *TContourSeriesEditor::SelectedLevel() const
{
    if (!contour_)
        return nullptr;
    const int i = TeeMargins::UpDownValue(*Control<TUpDown>("UDLevel"));
    return i >= 0 && i < contour_->Levels()->Count() ? contour_->Levels()->Level(i) : nullptr;
}

void TContourSeriesEditor::FormShow(TObject *)
{
    contour_ = dynamic_cast<TContourSeries *>(TagObject());
    if (!contour_)
        return;
    // Stays set to the end of the method. The Show helpers called below restore the value they
    // found, which is true here, so they do not end the quiet period early.
    filling_ = true;
    // the levels the series will draw, so that there is something to edit
    contour_->RefreshAutoLevels();
    Control<TCheckBox>("CBColorEach")->SetChecked(contour_->ColorEachPoint());
    Control<TCheckBox>("CBSmooth")->SetChecked(contour_->Smoothing()->Active());
    Control<TCheckBox>("CBInterpolate")->SetChecked(contour_->Smoothing()->Interpolate());
    Control("CBInterpolate")->SetEnabled(contour_->Smoothing()->Active());
    // Any style but clear counts as filled, so a hatched brush shows the box ticked too.
    Control<TCheckBox>("CBFill")->SetChecked(contour_->Brush.Style() != Graphics::bsClear);
    Control<TButtonPen>("Button2")->LinkPen(&contour_->Pen);
    Control<TButtonPen>("BFrame")->LinkPen(contour_->Frame());
    Control<TUpDown>("UDTransp")->SetPosition(contour_->Transparency());
    Control<TCheckBox>("CBMarks")->SetChecked(contour_->Marks.Visible());
    Control<TCheckBox>("CBMarksSegments")->SetChecked(contour_->ContourMarks()->AtSegments());
    Control<TCheckBox>("CBMarksColor")->SetChecked(contour_->ContourMarks()->ColorLevel());
    Control("BMarksColor")->SetEnabled(!contour_->ContourMarks()->ColorLevel());
    Control<TButtonColor>("BMarksColor")->LinkProperty(contour_->Marks.Font(), "Color");
    Control<TUpDown>("UDDensity")->SetPosition(contour_->ContourMarks()->Density());
    Control<TUpDown>("UDMargin")->SetPosition(contour_->ContourMarks()->Margin());
    Control<TCheckBox>("CBOverlap")->SetChecked(contour_->ContourMarks()->AntiOverlap());
    ShowLevels();
    ShowPosition();
    // The pointer page is added once. A showing without a parent leaves the flag down, so a later
    // showing tries again.
    if (!pointerPage_ && Parent()) {
        pointerPage_ = true;
        TeePoEdi::AddPointerEditorPage(this, contour_->Pointer(), "Pointer");
    }
    TGrid3DSeriesEditor::AddPage(this, contour_, gridPage_);
    TeeProcs::TranslateForm(this);
    filling_ = false;
}

void TContourSeriesEditor::ShowLevels()
{
    // Puts back the earlier value on leaving, so nested calls such as ShowLevels to ShowLevel stay
    // quiet until the outermost one ends.
    TRestore<bool> quiet(filling_, true);
    const bool automatic = contour_->AutomaticLevels();
    Control<TCheckBox>("CBAutoLevels")->SetChecked(automatic);
    Control<TUpDown>("UDNum")->SetPosition(contour_->NumLevels());
    Control("ENum")->SetEnabled(automatic);
    Control("UDNum")->SetEnabled(automatic);
    // Tied to automatic levels because its handler rebuilds them, which would overwrite levels set
    // by hand.
    Control("CBColorEach")->SetEnabled(automatic);
    // Indexes start at 0, so 10 levels give a maximum of 9. With no levels the maximum is 0 rather
    // than -1, and SelectedLevel() then returns null for index 0.
    Control<TUpDown>("UDLevel")->Max = std::max(0, contour_->NumLevels() - 1);
    Control<TScrollBar>("SBLevel")->SetMax(std::max(0, contour_->NumLevels() - 1));
    ShowLevel();
}

void TContourSeriesEditor::ShowLevel()
{
    TRestore<bool> quiet(filling_, true);
    // The up-down leads and the scroll bar follows; filling_ keeps this from coming back through
    // SBLevelChange.
    Control<TScrollBar>("SBLevel")->SetPosition(TeeMargins::UpDownValue(*Control<TUpDown>("UDLevel")));
    TContourLevel *l = SelectedLevel();
    for (const char *name : {"SHColor", "CBEmpty", "EValue", "cbDefaultPen", "BLevelPen"})
        Control(name)->SetEnabled(l != nullptr);
    if (!l)
        return;
    Control<TCheckBox>("CBEmpty")->SetChecked(l->Color() == clNone);
    Control<TEdit>("EValue")->SetText(LevelText(l->UpToValue()));
    Control<TCheckBox>("cbDefaultPen")->SetChecked(!l->HasPen());
    Control("BLevelPen")->SetEnabled(l->HasPen());
    // HasPen() is asked before Pen(), because calling Pen() is how cbDefaultPenClick gives a level
    // its own pen; merely showing a level must not do that.
    if (l->HasPen())
        Control<TButtonPen>("BLevelPen")->LinkPen(l->Pen());
    Control("SHColor")->Invalidate();
}

void TContourSeriesEditor::ShowPosition()
{
    TRestore<bool> quiet(filling_, true);
    Control<TEdit>("SEYPos")->SetText(SysUtils::FloatToStr(contour_->YPosition()));
    Control("SEYPos")->SetEnabled(!contour_->YPositionLevel());
    Control<TCheckBox>("CBYPosLevel")->SetChecked(contour_->YPositionLevel());
    // An exact comparison, and false for a series without points. At the bottom the box is ticked
    // and disabled: the way out is to change the position, not to untick it.
    const bool bottom = contour_->PointCount() > 0 && contour_->YPosition() == contour_->YValues()->LowestValue();
    Control<TCheckBox>("CBBottom")->SetChecked(bottom);
    Control("CBBottom")->SetEnabled(!bottom);
}

void TContourSeriesEditor::CBColorEachClick(TObject *)
{
    if (filling_ || !contour_)
        return;
    contour_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    contour_->CreateAutoLevels();
    ShowLevels();
}

void TContourSeriesEditor::CBSmoothClick(TObject *)
{
    if (filling_ || !contour_)
        return;
    contour_->Smoothing()->SetActive(Control<TCheckBox>("CBSmooth")->Checked());
    Control("CBInterpolate")->SetEnabled(contour_->Smoothing()->Active());
}

void TContourSeriesEditor::CBInterpolateClick(TObject *)
{
    if (!filling_ && contour_)
        contour_->Smoothing()->SetInterpolate(Control<TCheckBox>("CBInterpolate")->Checked());
}

void TContourSeriesEditor::CBFillClick(TObject *)
{
    if (filling_ || !contour_)
        return;
    // The image is dropped whichever way the box goes, and ticking always sets a solid style, so
    // an earlier picture or hatch does not come back.
    contour_->Brush.SetImage(nullptr);
    contour_->Brush.SetStyle(Control<TCheckBox>("CBFill")->Checked() ? Graphics::bsSolid : Graphics::bsClear);
}

void TContourSeriesEditor::ETranspChange(TObject *)
{
    if (!filling_ && contour_)
        contour_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

void TContourSeriesEditor::CBAutoLevelsClick(TObject *)
{
    if (filling_ || !contour_)
        return;
    contour_->SetAutomaticLevels(Control<TCheckBox>("CBAutoLevels")->Checked());
    // Only turning automatic on rebuilds the levels; turning it off leaves them here as a starting
    // point for editing.
    if (contour_->AutomaticLevels())
        contour_->CreateAutoLevels();
    ShowLevels();
}

void TContourSeriesEditor::ENumChange(TObject *)
{
    if (filling_ || !contour_)
        return;
    contour_->SetNumLevels(TeeMargins::UpDownValue(*Control<TUpDown>("UDNum")));
    // The levels are rebuilt for the new count before ShowLevels reads that count for the index
    // limits.
    contour_->CreateAutoLevels();
    ShowLevels();
}

void TContourSeriesEditor::ELevelChange(TObject *)
{
    if (!filling_ && contour_)
        ShowLevel();
}

void TContourSeriesEditor::SBLevelChange(TObject *)
{
    // Moves the up-down only. ShowLevel sets the scroll bar under filling_, so the two controls
    // cannot drive each other in a loop.
    if (!filling_ && contour_)
        Control<TUpDown>("UDLevel")->SetPosition(Control<TScrollBar>("SBLevel")->Position());
}

void TContourSeriesEditor::SHColorClick(TObject *)
{
    TContourLevel *l = SelectedLevel();
    if (filling_ || !l)
        return;
    const TColor c = Control<TButtonColor>("SHColor")->CurrentColor();
    l->SetColor(c);
    // A level with its own pen gets the same colour, keeping line and fill alike; BLevelPenClick
    // copies the other way.
    if (l->HasPen())
        l->Pen()->SetColor(c);
    ShowLevels();
}

void TContourSeriesEditor::CBEmptyClick(TObject *)
{
    TContourLevel *l = SelectedLevel();
    if (filling_ || !l)
        return;
    const TColor c = Control<TCheckBox>("CBEmpty")->Checked() ? clNone : clDefault;
    // Unticking resets the colour only if it was clNone. For a red level with the box unticked, c
    // is clDefault but neither test holds, so red is kept.
    if (c == clNone || l->Color() == clNone) {
        l->SetColor(c);
        if (l->HasPen())
            l->Pen()->SetColor(c);
    }
    ShowLevels();
}

void TContourSeriesEditor::EValueChange(TObject *)
{
    TContourLevel *l = SelectedLevel();
    double v = 0;
    if (filling_ || !l || !ParseNumber(Control<TEdit>("EValue")->Text(), v))
        return;
    l->SetUpToValue(v);
    // Only the controls that depend on AutomaticLevels() are refreshed. A full ShowLevels would
    // rewrite the edit during typing: "1.0" on the way to "1.05" would turn into "1".
    TRestore<bool> quiet(filling_, true);
    Control<TCheckBox>("CBAutoLevels")->SetChecked(contour_->AutomaticLevels());
    Control("ENum")->SetEnabled(contour_->AutomaticLevels());
    Control("CBColorEach")->SetEnabled(contour_->AutomaticLevels());
}

void TContourSeriesEditor::cbDefaultPenClick(TObject *)
{
    TContourLevel *l = SelectedLevel();
    if (filling_ || !l)
        return;
    // Clearing the pen returns the level to the default one. The bare Pen() call is made for its
    // effect, giving the level a pen of its own; ShowLevel then enables and links the pen button.
    if (Control<TCheckBox>("cbDefaultPen")->Checked())
        l->SetPen(nullptr);
    else
        l->Pen();
    ShowLevel();
}

void TContourSeriesEditor::BLevelPenClick(TObject *)
{
    TContourLevel *l = SelectedLevel();
    if (!filling_ && l && l->HasPen())
        l->SetColor(l->Pen()->Color());
}

void TContourSeriesEditor::CBMarksClick(TObject *)
{
    if (!filling_ && contour_)
        contour_->Marks.SetVisible(Control<TCheckBox>("CBMarks")->Checked());
}

void TContourSeriesEditor::CBMarksSegmentsClick(TObject *)
{
    if (!filling_ && contour_)
        contour_->ContourMarks()->SetAtSegments(Control<TCheckBox>("CBMarksSegments")->Checked());
}

void TContourSeriesEditor::CBMarksColorClick(TObject *)
{
    if (filling_ || !contour_)
        return;
    contour_->ContourMarks()->SetColorLevel(Control<TCheckBox>("CBMarksColor")->Checked());
    // The font colour matters only while the marks do not take their level's colour.
    Control("BMarksColor")->SetEnabled(!contour_->ContourMarks()->ColorLevel());
}

void TContourSeriesEditor::EDensityChange(TObject *)
{
    if (!filling_ && contour_)
        contour_->ContourMarks()->SetDensity(TeeMargins::UpDownValue(*Control<TUpDown>("UDDensity")));
}

void TContourSeriesEditor::EMarginChange(TObject *)
{
    if (!filling_ && contour_)
        contour_->ContourMarks()->SetMargin(TeeMargins::UpDownValue(*Control<TUpDown>("UDMargin")));
}

void TContourSeriesEditor::CBOverlapClick(TObject *)
{
    if (!filling_ && contour_)
        contour_->ContourMarks()->SetAntiOverlap(Control<TCheckBox>("CBOverlap")->Checked());
}

void TContourSeriesEditor::SEYPosChange(TObject *)
{
    double v = 0;
    if (filling_ || !contour_ || !ParseNumber(Control<TEdit>("SEYPos")->Text(), v))
        return;
    contour_->SetYPosition(v);
    // The bottom box is updated here rather than through ShowPosition, which would replace the
    // text being typed.
    const bool bottom = contour_->PointCount() > 0 && v == contour_->YValues()->LowestValue();
    TRestore<bool> quiet(filling_, true);
    Control<TCheckBox>("CBBottom")->SetChecked(bottom);
    Control("CBBottom")->SetEnabled(!bottom);
}

void TContourSeriesEditor::CBYPosLevelClick(TObject *)
{
    if (filling_ || !contour_)
        return;
    contour_->SetYPositionLevel(Control<TCheckBox>("CBYPosLevel")->Checked());
    Control("SEYPos")->SetEnabled(!contour_->YPositionLevel());
}

void TContourSeriesEditor::CBBottomClick(TObject *)
{
    // Only ticking acts. Without points the plane goes to 0, and ShowPosition then unticks the
    // box, as an empty series has no bottom.
    if (filling_ || !contour_ || !Control<TCheckBox>("CBBottom")->Checked())
        return;
    contour_->SetYPosition(contour_->PointCount() > 0 ? contour_->YValues()->LowestValue() : 0);
    ShowPosition();
}

namespace TeeContourEdit {

void Register()
{
    // Runs once, however many editors are constructed.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TContourSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeContourEdit
