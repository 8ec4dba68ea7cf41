/*
 * Fills the form's controls from the selector each time the form is shown, and lets the controls
 * write their changes back to the same tool. OnShow is set only once the resource has supplied the
 * controls, and FormShow takes hold of the tool that the handlers then work on; while no tool is
 * held, the handlers do nothing.
 */
#include "chart/tools/TeeSelectorTool.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

TSelectorToolEditor::TSelectorToolEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeSelectorTool::Register();
    Classes::ReadComponentResource(this, "TeeSelectorTool.vfm");
    if (!Control("BHandles"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *) { FormShow(); };
}

void TSelectorToolEditor::FormShow()
{
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TSelectorTool *>(TagObject()));
    if (!tool_)
        return;
    // Lowered while the controls are filled, so that a change event raised by the size or cursor
    // control is not written back to the tool. The check box handlers do without the flag: they
    // would only write back the value just read.
    showing_ = false;
    Control<TButtonPen>("BHandles")->LinkPen(&tool_->Pen);
    Control<TButtonColor>("BColor")->LinkProperty(&tool_->Brush, "Color");
    Control<TUpDown>("UDSize")->SetPosition(tool_->HandleSize());
    Control<TCheckBox>("CBAllowDrag")->SetChecked(tool_->AllowDrag());
    Control<TCheckBox>("CBAllowResize")->SetChecked(tool_->AllowResizeChart());
    TeePenDlg::FillCursorCombo(*Control<TComboBox>("CBCursor"), tool_->Cursor());
    showing_ = true;
}

void TSelectorToolEditor::ESizeChange(TObject *)
{
    if (showing_ && tool_)
        tool_->SetHandleSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDSize")));
}

void TSelectorToolEditor::CBAllowDragClick(TObject *)
{
    if (tool_)
        tool_->SetAllowDrag(Control<TCheckBox>("CBAllowDrag")->Checked());
}

void TSelectorToolEditor::CBAllowResizeClick(TObject *)
{
    if (tool_)
        tool_->SetAllowResizeChart(Control<TCheckBox>("CBAllowResize")->Checked());
}

void TSelectorToolEditor::CBCursorChange(TObject *)
{
    if (showing_ && tool_)
        tool_->SetCursor(TeePenDlg::CursorFromShortName(tool_->Cursor(), Control<TComboBox>("CBCursor")->Text()));
}
