/*
 * Builds the line-point editor from the inherited point symbol form and, whenever it is shown,
 * links its extra button to the series' line pen.
 */
#include "chart/series/TeeLinePointEditor.h"

#include "chart/editor/TeePenDlg.h"
#include "platform/FormInheritance.h"

TLinePointEditor::TLinePointEditor(TComponent *AOwner) : TSeriesPointerEditor(AOwner, nullptr)
{
    // Registration comes before the form is read, which needs the classes of its controls to be
    // known.
    TeeLinePointEditor::Register();
    Classes::ReadInheritedComponentResource(this, "TeePoEdi.vfm", "TeeLinePointEditor.vfm");
    Init();
    if (!Control("BLines"))
        return;
    OnShow = [this](TObject *Sender) {
        FormShow(Sender);
        if (auto *series = dynamic_cast<TMyPointSeries *>(TagObject()))
            Control<TButtonPen>("BLines")->LinkPen(series->LinesPen());
    };
}

namespace TeeLinePointEditor {

void Register()
{
    static const bool done = [] {
        TeePoEdi::Register();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TLinePointEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeLinePointEditor
