// The Gantt series' editor: bar height, links, colours and transparency.
#pragma once

#include "chart/editor/GanttCh.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TGanttSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGanttSeriesEditor(TComponent *AOwner);
    ~TGanttSeriesEditor() override;
    // The "Gantt" page of the bars' pointer, added on the first show.
    TForm *PointerPage() const { return pointerPage_; }

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TGanttSeries *Gantt() const { return gantt_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void SEPointVertSizeChange(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    THeld<TGanttSeries> gantt_;
    TForm *pointerPage_ = nullptr;
    bool showing_ = false;
};

namespace TeeGanttEdi {
void Register();
} // namespace TeeGanttEdi
