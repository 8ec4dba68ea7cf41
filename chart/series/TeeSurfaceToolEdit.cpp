/*
 * Connects the editor form's controls to a surface nearest tool. FillControls copies the tool's
 * series and colours into the controls; after that, the combo box and the check boxes write back
 * through the tool's setters, while the colour buttons are linked straight to its properties. The
 * handlers find controls by name, so those names must match the ones in the form file.
 */
#include "chart/series/TeeSurfaceToolEdit.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeSurfa.h"
#include "platform/widgets/StdCtrls.h"

TSurfaceNearest::TSurfaceNearest(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    // Comes before Load, so that the classes are registered by the time the form is read.
    TeeSurfaceToolEdit::Register();
    Load("TeeSurfaceToolEdit.vfm");
}

void TSurfaceNearest::FillControls()
{
    TSurfaceNearestTool *tool = Tool();
    if (!tool)
        return;
    Control<TLabel>("LSeries")->SetCaption("&" + TeeConst::TeeMsg_GallerySeries + ":");
    TeeToolSeriesEdit::FillSeriesCombo(
        *Control<TComboBox>("CBSeries"), tool->ParentChart(),
        [](TChartSeries *s) { return dynamic_cast<TSurfaceSeries *>(s) != nullptr; }, tool->Series());
    // Ticks at most one box of a row: clDefault ticks the first, clNone the second, and a plain
    // colour such as 0x0000FF neither.
    const auto row = [tool, this](const char *button, const char *def, const char *none, TColor c, const char *prop) {
        Control<TButtonColor>(button)->LinkProperty(tool, prop);
        Control<TCheckBox>(def)->SetChecked(c == clDefault);
        Control<TCheckBox>(none)->SetChecked(c == clNone);
    };
    row("BCell", "CBCellDefault", "CBCellNone", tool->CellColor(), "CellColor");
    row("BRow", "CBRowDefault", "CBRowNone", tool->RowColor(), "RowColor");
    row("BColumn", "CBColumnDefault", "CBColumnNone", tool->ColumnColor(), "ColumnColor");
}

// The list holds surfaces only, from its first item on.
void TSurfaceNearest::CBSurfaceChange(TObject *)
{
    // With no surface selected the cast gives null, which leaves the tool without a series.
    if (showing_ && Tool())
        Tool()->SetSeries(dynamic_cast<TChartSeries *>(Control<TComboFlat>("CBSeries")->SelectedObject()));
}

// A colour picked with a button is no longer the default one.
void TSurfaceNearest::BCellClick(TObject *) { Control<TCheckBox>("CBCellDefault")->SetChecked(false); }
void TSurfaceNearest::BRowClick(TObject *) { Control<TCheckBox>("CBRowDefault")->SetChecked(false); }
void TSurfaceNearest::BColumnClick(TObject *) { Control<TCheckBox>("CBColumnDefault")->SetChecked(false); }

// Shared by the six box handlers. Unticking a box changes nothing, so the colour stays until
// another is chosen. That test also stops a loop: if clearing the other box raises its click, that
// call finds it unticked and returns. The tool is left alone as long as showing_ is off.
void TSurfaceNearest::BoxClicked(const char *Box, const char *Other, TColor Value,
                                 void (TSurfaceNearestTool::*Set)(TColor))
{
    TSurfaceNearestTool *tool = Tool();
    if (!showing_ || !tool || !Control<TCheckBox>(Box)->Checked())
        return;
    (tool->*Set)(Value);
    Control<TCheckBox>(Other)->SetChecked(false);
}

// The handlers differ only in the box pair, the colour and the setter; the ticked box comes first,
// the one to clear second.
void TSurfaceNearest::CBCellDefaultClick(TObject *)
{
    BoxClicked("CBCellDefault", "CBCellNone", clDefault, &TSurfaceNearestTool::SetCellColor);
}
void TSurfaceNearest::CBCellNoneClick(TObject *)
{
    BoxClicked("CBCellNone", "CBCellDefault", clNone, &TSurfaceNearestTool::SetCellColor);
}
void TSurfaceNearest::CBRowDefaultClick(TObject *)
{
    BoxClicked("CBRowDefault", "CBRowNone", clDefault, &TSurfaceNearestTool::SetRowColor);
}
void TSurfaceNearest::CBRowNoneClick(TObject *)
{
    BoxClicked("CBRowNone", "CBRowDefault", clNone, &TSurfaceNearestTool::SetRowColor);
}
void TSurfaceNearest::CBColumnDefaultClick(TObject *)
{
    BoxClicked("CBColumnDefault", "CBColumnNone", clDefault, &TSurfaceNearestTool::SetColumnColor);
}
void TSurfaceNearest::CBColumnNoneClick(TObject *)
{
    BoxClicked("CBColumnNone", "CBColumnDefault", clNone, &TSurfaceNearestTool::SetColumnColor);
}

namespace TeeSurfaceToolEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TSurfaceNearest>();
        return true;
    }();
    (void)done;
}

} // namespace TeeSurfaceToolEdit
