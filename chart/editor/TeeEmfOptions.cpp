/*
 * Builds the metafile options form from its resource, after registering once the control classes
 * that reading it needs.
 */
#include "chart/editor/TeeEmfOptions.h"

#include "chart/editor/TeePenDlg.h"

TEMFOptions::TEMFOptions(TComponent *AOwner) : TForm(AOwner)
{
    TeeEmfOptions::Register();
    Classes::ReadComponentResource(this, "TeeEmfOptions.vfm");
}

void TeeEmfOptions::Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TEMFOptions>();
        return true;
    }();
    (void)done;
}
