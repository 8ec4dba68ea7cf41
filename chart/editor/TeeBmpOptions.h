// The bitmap export's own settings: colour depth, monochrome, and image filters run
// over the picture, with a preview of what will be written.
#pragma once

#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

class TBMPExportFormat;
class TComboFlat;

class TBMPOptions : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBMPOptions(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TComboFlat *CBColors() const;
    TCheckBox *CBMono() const { return Control<TCheckBox>("CBMono"); }
    TImage *Preview() const { return Control<TImage>("Image1"); }

    // The format whose bitmap these settings shape (not owned).
    TBMPExportFormat *Format = nullptr;
    // The pixel format of the chosen colour depth, in list order from the device's.
    TPixelFormat ChosenPixelFormat() const;

    Q_INVOKABLE void CBMonoClick(TObject *Sender);
    Q_INVOKABLE void CBColorsChange(TObject *Sender);
    Q_INVOKABLE void BFiltersClick(TObject *Sender);
    // Shows the filtered bitmap of the chart.
    void RefreshPreview();

private:
    void FormShow();
};

namespace TeeBmpOptions {
void Register();
}
