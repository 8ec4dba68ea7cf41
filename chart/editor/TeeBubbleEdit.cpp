/*
 * Shows a bubble series' symbol settings by reusing the point symbol editor's code with a form
 * resource of its own.
 */
#include "chart/editor/TeeBubbleEdit.h"

TBubbleSeriesEditor::TBubbleSeriesEditor(TComponent *AOwner) : TSeriesPointerEditor(AOwner, nullptr)
{
    TeeBubbleEdit::Register();
    Classes::ReadComponentResource(this, "TeeBubbleEdit.vfm");
    Init();
    if (!Control("CBDrawPoint"))
        return;
    OnShow = [this](TObject *Sender) {
        // Hidden after the inherited fill, so the box ends hidden at each show.
        FormShow(Sender);
        Control("CBDrawPoint")->SetVisible(false);
    };
}

namespace TeeBubbleEdit {

void Register()
{
    static const bool done = [] {
        TeePoEdi::Register();
        Classes::RegisterClass<TBubbleSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeBubbleEdit
