/*
 * Shows a data table tool's settings in a form read from a resource and writes user changes back
 * one property at a time. FormShow takes the tool from TagObject, fills the controls and binds the
 * embedded symbol and font editors to the tool's own objects. filling_ separates program changes
 * from user changes: the handlers write nothing while it is set.
 */
#include "chart/tools/TeeDataTableEditor.h"

#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeSymbolEditor.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

namespace TeeDataTableEditor {

void Register()
{
    // The static initialiser runs once however often Register is called. The form's constructor
    // relies on it: the classes named in the resource must be registered before it is read.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TDataTableEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeDataTableEditor

TDataTableEditor::TDataTableEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeDataTableEditor::Register();
    Classes::ReadComponentResource(this, "TeeDataTableEditor.vfm");
    if (!Control("BRowPen"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabFormat"));
    Control<TPageControl>("PageControl2")->SetActivePage(Control<TTabSheet>("TabLegendFormat"));
    OnShow = [this](TObject *) { FormShow(); };
}

void TDataTableEditor::FormShow()
{
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TDataTableTool *>(TagObject()));
    if (!tool_)
        return;
    // filling_ also starts out true, so control changes while the form is being read write nothing
    // either.
    filling_ = true;
    Control<TButtonPen>("BRowPen")->LinkPen(tool_->RowPen());
    Control<TButtonPen>("BColumnPen")->LinkPen(tool_->ColumnPen());
    Control<TCheckBox>("CBInverted")->SetChecked(tool_->Inverted());
    Control<TCheckBox>("CBAutoPosition")->SetChecked(tool_->AutoPosition());
    // Left and Top of an automatically placed table are what the last drawing stored, so the boxes
    // may show computed values.
    Control<TUpDown>("UDLeft")->SetPosition(tool_->Left());
    Control<TUpDown>("UDTop")->SetPosition(tool_->Top());
    TTableLegend *legend = tool_->Legend();
    Control<TCheckBox>("CBLegendVisible")->SetChecked(legend->Visible());
    Control<TCheckBox>("CBFontSeriesColor")->SetChecked(legend->FontSeriesColor());
    Control<TCheckBox>("CBOtherSide")->SetChecked(legend->OtherSide());
    // The form can be shown again for another tool: the embedded editors are created at the first
    // show and just rebound later.
    if (!symbolEditor_) {
        symbolEditor_ = new TSymbolEditor(this);
        TeePenDlg::EmbedFormWithTag(*symbolEditor_, *Control<TTabSheet>("TabSymbol"), legend->Symbol());
    } else {
        symbolEditor_->BindSymbol(legend->Symbol());
    }
    if (!legendFontEditor_)
        legendFontEditor_ = TeeEdiFont::EmbedFontEditor(*Control<TTabSheet>("TabLegendText"));
    legendFontEditor_->BindFont(legend->Font());
    if (!fontEditor_)
        fontEditor_ = TeeEdiFont::EmbedFontEditor(*Control<TTabSheet>("TabText"));
    fontEditor_->BindFont(tool_->Font());
    EnablePosition();
    TeeProcs::TranslateForm(this);
    filling_ = false;
}

void TDataTableEditor::EnablePosition()
{
    const bool manual = tool_ && !tool_->AutoPosition();
    for (const char *name : {"LLeft", "ELeft", "UDLeft", "LTop", "ETop", "UDTop"})
        Control(name)->SetEnabled(manual);
}

void TDataTableEditor::CBInvertedClick(TObject *)
{
    if (!filling_ && tool_)
        tool_->SetInverted(Control<TCheckBox>("CBInverted")->Checked());
}

void TDataTableEditor::CBAutoPositionClick(TObject *)
{
    if (filling_ || !tool_)
        return;
    tool_->SetAutoPosition(Control<TCheckBox>("CBAutoPosition")->Checked());
    // The tool already counts as manual here, so without filling_ the two assignments would reach
    // ELeftChange and ETopChange and be written back to it.
    if (!tool_->AutoPosition()) {
        // The table stays where automatic positioning last put it.
        filling_ = true;
        Control<TUpDown>("UDLeft")->SetPosition(tool_->Left());
        Control<TUpDown>("UDTop")->SetPosition(tool_->Top());
        filling_ = false;
    }
    EnablePosition();
}

void TDataTableEditor::ELeftChange(TObject *)
{
    // Ignored under automatic positioning, where the tool works out Left itself at each drawing
    // and would overwrite the value.
    if (!filling_ && tool_ && !tool_->AutoPosition())
        tool_->SetLeft(TeeMargins::UpDownValue(*Control<TUpDown>("UDLeft")));
}

void TDataTableEditor::ETopChange(TObject *)
{
    if (!filling_ && tool_ && !tool_->AutoPosition())
        tool_->SetTop(TeeMargins::UpDownValue(*Control<TUpDown>("UDTop")));
}

void TDataTableEditor::CBLegendVisibleClick(TObject *)
{
    if (!filling_ && tool_)
        tool_->Legend()->SetVisible(Control<TCheckBox>("CBLegendVisible")->Checked());
}

void TDataTableEditor::CBFontSeriesColorClick(TObject *)
{
    if (!filling_ && tool_)
        tool_->Legend()->SetFontSeriesColor(Control<TCheckBox>("CBFontSeriesColor")->Checked());
}

void TDataTableEditor::CBOtherSideClick(TObject *)
{
    if (!filling_ && tool_)
        tool_->Legend()->SetOtherSide(Control<TCheckBox>("CBOtherSide")->Checked());
}
