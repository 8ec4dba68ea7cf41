/*
 * Offers colour depth, monochrome and filters for a bitmap export and refreshes a preview when
 * they change. The bitmaps come from Format, and without it or its panel the preview and the
 * filter dialog are skipped.
 */
#include "chart/editor/TeeBmpOptions.h"

#include "chart/editor/TeeExport.h"
#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeFilters.h"

TBMPOptions::TBMPOptions(TComponent *AOwner) : TForm(AOwner)
{
    TeeBmpOptions::Register();
    Classes::ReadComponentResource(this, "TeeBmpOptions.vfm");
    if (!CBColors())
        return; // the reader's scratch copy
    CBColors()->SetItemIndex(0);
    OnShow = [this](TObject *) { FormShow(); };
}

TComboFlat *TBMPOptions::CBColors() const { return Control<TComboFlat>("CBColors"); }

TPixelFormat TBMPOptions::ChosenPixelFormat() const
{
    const int i = CBColors()->ItemIndex();
    // No selection (-1), item 0 and anything past pf32bit give pfDevice; other indexes are cast
    // directly, so the list must follow the order of TPixelFormat.
    return i <= 0 || i > int(Graphics::pf32bit) ? Graphics::pfDevice : TPixelFormat(i);
}

void TBMPOptions::FormShow()
{
    // every show starts again from the device's colours
    CBColors()->SetItemIndex(0);
    RefreshPreview();
}

void TBMPOptions::CBMonoClick(TObject *)
{
    CBColors()->SetEnabled(!CBMono()->Checked());
    RefreshPreview();
}

void TBMPOptions::CBColorsChange(TObject *) { RefreshPreview(); }

void TBMPOptions::BFiltersClick(TObject *)
{
    if (!Format || !Format->Panel)
        return;
    // The editor gets the unfiltered bitmap along with the filter list, so filters already listed
    // are not run over their own result.
    std::unique_ptr<TBitmap> plain = Format->UnfilteredBitmap();
    if (TeeFiltersEditor::EditFilters(this, plain.get(), &Format->Filters()))
        RefreshPreview();
}

void TBMPOptions::RefreshPreview()
{
    if (!Format || !Format->Panel)
        return;
    const std::unique_ptr<TBitmap> b = Format->Bitmap();
    Preview()->Picture().SetGraphic(b.get());
}

void TeeBmpOptions::Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TBMPOptions>();
        return true;
    }();
    (void)done;
}
