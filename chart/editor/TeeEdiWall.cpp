/*
 * Edits the walls of a chart, with one set of controls serving all four. BindWall or a tab change
 * points wall_ at a wall, and Fill then loads the controls from it with filling_ raised. Most
 * handlers ask Writes() first and then set a single property on wall_; the 3D view and the common
 * size go to the chart instead. The chart is reached through wall_, so nothing can be filled until
 * a wall is bound.
 */
#include "chart/editor/TeeEdiWall.h"

#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeShadowEditor.h"
#include "platform/rtl/ScopeGuards.h"

#include <memory>

namespace {

void RegisterEdiWallClasses()
{
    // Runs once, on the first page built; the constructor calls it ahead of reading the resource,
    // which needs these classes by name.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TFormTeeWall>();
        return true;
    }();
    (void)done;
}

} // namespace

TFormTeeWall::TFormTeeWall(TComponent *AOwner) : TForm(AOwner)
{
    RegisterEdiWallClasses();
    Classes::ReadComponentResource(this, "TeeEdiWall.vfm");
    if (!TabSubWalls())
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    // Hooked after loading, so a tab selected while the resource is read does not reach the
    // handler.
    TabSubWalls()->OnChange = [this](TObject *Sender) { TabSubWallsChange(Sender); };
}

// Gives nullptr when no wall is bound or when the wall's parent is not a TCustomChart; callers
// that can run unbound test for that.
TCustomChart *TFormTeeWall::ChartOfWall() const
{
    return wall_ ? dynamic_cast<TCustomChart *>(wall_->ParentChart()) : nullptr;
}

void TFormTeeWall::BindWall(TChartWall *Wall)
{
    wall_ = Wall;
    TCustomChart *chart = ChartOfWall();
    if (!chart)
        return;
    TChartWalls &walls = chart->Walls();
    // Tabs run Left 0, Right 1, Bottom 2, Back 3, and a wall that is none of the first three
    // counts as Back. TabSubWallsChange relies on the same order.
    const int tab = wall_ == &walls.Left ? 0 : wall_ == &walls.Right ? 1 : wall_ == &walls.Bottom ? 2 : 3;
    TabSubWalls()->SetActivePageIndex(tab);
    // Called directly, so the controls are loaded even when the wall's tab was already the active
    // one.
    Fill();
}

void TFormTeeWall::TabSubWallsChange(TObject *)
{
    TCustomChart *chart = ChartOfWall();
    if (!chart)
        return;
    TChartWalls &walls = chart->Walls();
    // Must keep the order of the tabs and of BindWall: page 2, for example, gives Bottom.
    TChartWall *byTab[] = {&walls.Left, &walls.Right, &walls.Bottom, &walls.Back};
    const int i = TabSubWalls()->ActivePageIndex();
    // The index is -1 when no page is active, which would read outside the array.
    if (i < 0 || i > 3)
        return;
    wall_ = byTab[i];
    Fill();
}

void TFormTeeWall::Fill()
{
    TCustomChart *chart = ChartOfWall();
    if (!chart)
        return;
    filling_ = true;
    // Lowers the flag however the function is left, an exception included; a flag left up would
    // mark the page as filling for good.
    TOnExit done([this] { filling_ = false; });
    TChartWall &w = *wall_;
    Control<TCheckBox>("CBView3dWalls")->SetChecked(chart->View3DWalls());
    Control<TUpDown>("UDWallSize")->SetPosition(w.Size());
    Control<TCheckBox>("CBTransp")->SetChecked(w.Transparent());
    Control<TCheckBox>("CBDark3D")->SetChecked(w.Dark3D());
    // The dark side shading is offered only for a wall with thickness: size 0 disables the box,
    // size 1 enables it.
    Control("CBDark3D")->SetEnabled(w.Size() > 0);
    Control<TCheckBox>("CBVisible")->SetChecked(w.Visible());
    Control<TCheckBox>("CBAutoHide")->SetChecked(w.AutoHide());
    Control<TUpDown>("UDTransp")->SetPosition(w.Transparency());
    Control<TUpDown>("UDStart")->SetPosition(w.StartPosition());
    Control<TUpDown>("UDEnd")->SetPosition(w.EndPosition());
    // The gradient, pen and colour buttons are linked to the wall's own objects, so each change of
    // wall has to link them again or they would stay on the previous one.
    Control<TButtonGradient>("BGradient")->LinkGradient(w.Gradient());
    // Walls may differ in size, so the box for all of them starts from the size of the wall on
    // show.
    Control<TUpDown>("UDAllSize")->SetPosition(w.Size());
    Control<TButtonPen>("BWallPen")->LinkPen(w.Pen());
    // Auto-hide is not offered for the bottom wall, and the shadow button appears for the back
    // wall alone.
    Control("CBAutoHide")->SetVisible(wall_ != &chart->Walls().Bottom);
    Control("BShadow")->SetVisible(wall_ == &chart->Walls().Back);
    auto *color = Control<TButtonColor>("BWallColor");
    color->LinkProperty(wall_, "Color");
    color->Invalidate();
}

void TFormTeeWall::CBView3dWallsClick(TObject *)
{
    if (Writes())
        ChartOfWall()->SetView3DWalls(Control<TCheckBox>("CBView3dWalls")->Checked());
}

void TFormTeeWall::EAllSizeChange(TObject *)
{
    if (!Writes())
        return;
    ChartOfWall()->Walls().SetSize(Control<TUpDown>("UDAllSize")->Position());
    // The common size also changes the wall on show, so its own size box and the CBDark3D state
    // are reloaded.
    Fill();
}

void TFormTeeWall::SEWallSizeChange(TObject *)
{
    if (!Writes())
        return;
    wall_->SetSize(Control<TUpDown>("UDWallSize")->Position());
    // The size is read back from the wall, so the box follows the value the wall actually holds.
    Control("CBDark3D")->SetEnabled(wall_->Size() > 0);
}

void TFormTeeWall::Edit1Change(TObject *)
{
    if (Writes())
        wall_->SetTransparency(Control<TUpDown>("UDTransp")->Position());
}

void TFormTeeWall::Edit2Change(TObject *)
{
    if (Writes())
        wall_->SetStartPosition(Control<TUpDown>("UDStart")->Position());
}

void TFormTeeWall::Edit3Change(TObject *)
{
    if (Writes())
        wall_->SetEndPosition(Control<TUpDown>("UDEnd")->Position());
}

void TFormTeeWall::CBTranspClick(TObject *)
{
    if (Writes())
        wall_->SetTransparent(Control<TCheckBox>("CBTransp")->Checked());
}

void TFormTeeWall::CBDark3DClick(TObject *)
{
    if (Writes())
        wall_->SetDark3D(Control<TCheckBox>("CBDark3D")->Checked());
}

void TFormTeeWall::CBVisibleClick(TObject *)
{
    if (Writes())
        wall_->SetVisible(Control<TCheckBox>("CBVisible")->Checked());
}

void TFormTeeWall::CBAutoHideClick(TObject *)
{
    if (Writes())
        wall_->SetAutoHide(Control<TCheckBox>("CBAutoHide")->Checked());
}

void TFormTeeWall::BWallBrushClick(TObject *)
{
    // The dialog is handed the wall's own brush, so there is no result to copy back.
    if (wall_)
        TeeBrushDlg::EditBrush(this, wall_->Brush());
}

void TFormTeeWall::BGradientClick(TObject *)
{
    // A visible gradient needs an opaque wall to show on.
    if (wall_ && wall_->Gradient()->Visible()) {
        wall_->SetTransparent(false);
        // Keeps the box in step with the wall. Should this raise CBTranspClick, it only writes the
        // false already set.
        Control<TCheckBox>("CBTransp")->SetChecked(false);
    }
}

void TFormTeeWall::BImageClick(TObject *)
{
    if (!wall_)
        return;
    // A wall's picture fills the wall: neither its style nor its position applies.
    auto editor = TeePenDlg::CreateEditorDialog<TBackImageEditor>(this);
    // Both groups are hidden before the dialog is shown, and the picture is bound first too, so it
    // opens on this wall's image.
    editor->Control("RGBitmap")->SetVisible(false);
    editor->Control("GBPosition")->SetVisible(false);
    editor->BindBackImage(wall_->Picture());
    editor->ShowModal();
}

void TFormTeeWall::BShadowClick(TObject *)
{
    if (wall_)
        TeeShadowEditor::EditShadow(this, wall_->Shadow());
}
