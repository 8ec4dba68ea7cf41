/*
 * Builds the bar-join editor from the bar editor's form description plus a derived one, after
 * registering the classes. The added pen button moves to the first tab page.
 */
#include "chart/series/TeeBarJoinEditor.h"

#include "chart/editor/TeePenDlg.h"
#include "platform/FormInheritance.h"

TBarJoinEditor::TBarJoinEditor(TComponent *AOwner) : TBarSeriesEditor(AOwner, nullptr)
{
    TeeBarJoinEditor::Register();
    Classes::ReadInheritedComponentResource(this, "TeeBarEdit.vfm", "TeeBarJoinEditor.vfm");
    Init();
    auto *join = Control("BJoin");
    if (!join)
        return;
    // The derived description adds its button to the form; it belongs on the first page.
    join->SetParent(Control<TTabSheet>("TabFormat"));
    // The pen is linked on show rather than in the constructor, since the series is looked up
    // through TagObject at that time; another kind of object leaves the button unlinked.
    OnShow = [this](TObject *Sender) {
        FormShow(Sender);
        if (auto *series = dynamic_cast<TBarJoinSeries *>(TagObject()))
            Control<TButtonPen>("BJoin")->LinkPen(series->JoinPen());
    };
}

namespace TeeBarJoinEditor {

void Register()
{
    static const bool done = [] {
        TeeBarEdit::Register();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TBarJoinEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeBarJoinEditor
