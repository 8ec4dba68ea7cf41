/*
 * Fills a form from its resource, ties it to the anti-alias tool passed in TagObject when it is
 * shown, and writes clicks straight to that tool. The handlers test tool_ first, since the form
 * can exist without a tool. Filter editing renders the chart once with the tool inactive and edits
 * the tool's filter list against that picture.
 */
#include "chart/tools/TeeAntiAlias.h"

#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/StdCtrls.h"

TAntiAliasEditor::TAntiAliasEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeAntiAlias::Register();
    Classes::ReadComponentResource(this, "TeeAntiAlias.vfm");
    if (!Control("CBAntiAlias"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *) {
        TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TAntiAliasTool *>(TagObject()));
        if (tool_)
            Control<TCheckBox>("CBAntiAlias")->SetChecked(tool_->AntiAlias());
    };
}

void TAntiAliasEditor::CBAntiAliasClick(TObject *)
{
    if (tool_)
        tool_->SetAntiAlias(Control<TCheckBox>("CBAntiAlias")->Checked());
}

void TAntiAliasEditor::BFiltersClick(TObject *)
{
    auto *panel = tool_ ? dynamic_cast<TCustomTeePanel *>(tool_->ParentChart()) : nullptr;
    if (!panel)
        return;
    bool confirmed = false;
    {
        const bool autoRepaint = panel->AutoRepaint;
        panel->AutoRepaint = false;
        // The scope guards nest: the tool gets its active state back before the filter dialog
        // opens, AutoRepaint its old value after the dialog closes.
        TOnExit repaintBack([panel, autoRepaint] { panel->AutoRepaint = autoRepaint; });
        // The filters are previewed on the chart as it is drawn without them.
        std::unique_ptr<TBitmap> picture;
        {
            const bool wasActive = tool_->Active();
            tool_->SetActive(false);
            TOnExit activeBack([this, panel, wasActive] {
                if (!tool_)
                    return;
                tool_->SetActive(wasActive);
                if (wasActive)
                    panel->Invalidate();
            });
            picture.reset(panel->RenderToBitmap());
        }
        confirmed = TeeFiltersEditor::EditFilters(this, picture.get(), tool_->Filters());
    }
    // Outside the scope above, so AutoRepaint has its old value again when the repaint is asked
    // for.
    if (confirmed)
        panel->Invalidate();
}
