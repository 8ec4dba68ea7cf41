// The tag cloud's editor: the filter, clipping, border, pattern and the gap between
// tags, with the tags' font, the background gradient and the colour palette as pages.
#pragma once

#include "chart/series/TeeTagCloud.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class TTeeFontEditor;
class TTeeGradientEditor;

class TTagCloudEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTagCloudEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TTagCloudSeries *Series() const { return series_; }
    TTeeFontEditor *FontEditor() const { return fontEditor_; }
    TTeeGradientEditor *GradientEditor() const { return gradientEditor_; }
    TForm *PalettePage() const { return palettePage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void EFilterChange(TObject *Sender);
    Q_INVOKABLE void CBClipClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void ESepChange(TObject *Sender);

private:
    THeld<TTagCloudSeries> series_;
    TTeeFontEditor *fontEditor_ = nullptr;
    TTeeGradientEditor *gradientEditor_ = nullptr;
    TForm *palettePage_ = nullptr;
    bool showing_ = false;
};

namespace TeeTagCloudEdit {
void Register();
} // namespace TeeTagCloudEdit
