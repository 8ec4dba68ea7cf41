// The editor of the area series: stairs, the pens of its lines and border, the area and
// top patterns, transparency, colours, null points, and on a second tab how several
// areas stack. The series' pointer and gradient get pages of their own.
#pragma once

#include "chart/engine/Series.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TAreaSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAreaSeriesEditor(TComponent *AOwner);
    ~TAreaSeriesEditor() override;

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TAreaSeries *Area() const { return area_; }
    // The "Point" and "Gradient" pages, added on the first show inside a page.
    TForm *PointerPage() const { return pointerPage_; }
    TForm *GradientPage() const { return gradientPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void RGMultiAreaClick(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void CBStairsClick(TObject *Sender);
    Q_INVOKABLE void CBInvStairsClick(TObject *Sender);
    Q_INVOKABLE void CBUseOriginClick(TObject *Sender);
    Q_INVOKABLE void EOriginChange(TObject *Sender);
    Q_INVOKABLE void EGroupChange(TObject *Sender);
    Q_INVOKABLE void ETranspChange(TObject *Sender);
    Q_INVOKABLE void CBDark3DClick(TObject *Sender);
    Q_INVOKABLE void CBNullsChange(TObject *Sender);
    Q_INVOKABLE void BPatternClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool Guarded() const { return showing_ && area_; }
    void EnableOrigin();
    void EnableGroup();
    THeld<TAreaSeries> area_;
    TForm *pointerPage_ = nullptr;
    TForm *gradientPage_ = nullptr;
    bool showing_ = false;
};

namespace TeeAreaEdit {
void Register();
} // namespace TeeAreaEdit
