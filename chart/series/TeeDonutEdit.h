// The donut series' editor: the size of the hole, with the pie's own editor added as a
// further page of the series editor.
#pragma once

#include "chart/series/TeeDonut.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class TDonutSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDonutSeriesEditor(TComponent *AOwner);
    ~TDonutSeriesEditor() override;

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TDonutSeries *Series() const { return series_; }
    // The pie editor's page, added on the first show inside a series page.
    TCustomForm *PiePage() const { return piePage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void EDonutChange(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    THeld<TDonutSeries> series_;
    TCustomForm *piePage_ = nullptr;
    bool shown_ = false;
};

namespace TeeDonutEdit {
void Register();
} // namespace TeeDonutEdit
