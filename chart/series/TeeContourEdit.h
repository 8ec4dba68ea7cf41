// The contour series' editor: options, the levels one by one, marks along the lines,
// the pointer and the plane's height.
#pragma once

#include "chart/series/TeeSurfa.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TContourSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TContourSeriesEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TContourSeries *Contour() const { return contour_; }
    // The level the level controls show, nullptr when the index is past the levels.
    TContourLevel *SelectedLevel() const;

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void CBSmoothClick(TObject *Sender);
    Q_INVOKABLE void CBInterpolateClick(TObject *Sender);
    Q_INVOKABLE void CBFillClick(TObject *Sender);
    Q_INVOKABLE void ETranspChange(TObject *Sender);
    Q_INVOKABLE void CBAutoLevelsClick(TObject *Sender);
    Q_INVOKABLE void ENumChange(TObject *Sender);
    Q_INVOKABLE void ELevelChange(TObject *Sender);
    Q_INVOKABLE void SBLevelChange(TObject *Sender);
    Q_INVOKABLE void SHColorClick(TObject *Sender);
    Q_INVOKABLE void CBEmptyClick(TObject *Sender);
    Q_INVOKABLE void EValueChange(TObject *Sender);
    Q_INVOKABLE void cbDefaultPenClick(TObject *Sender);
    Q_INVOKABLE void BLevelPenClick(TObject *Sender);
    Q_INVOKABLE void CBMarksClick(TObject *Sender);
    Q_INVOKABLE void CBMarksSegmentsClick(TObject *Sender);
    Q_INVOKABLE void CBMarksColorClick(TObject *Sender);
    Q_INVOKABLE void EDensityChange(TObject *Sender);
    Q_INVOKABLE void EMarginChange(TObject *Sender);
    Q_INVOKABLE void CBOverlapClick(TObject *Sender);
    Q_INVOKABLE void SEYPosChange(TObject *Sender);
    Q_INVOKABLE void CBYPosLevelClick(TObject *Sender);
    Q_INVOKABLE void CBBottomClick(TObject *Sender);

private:
    void ShowLevels();
    void ShowLevel();
    void ShowPosition();
    THeld<TContourSeries> contour_;
    // Set while the controls are filled, so that filling writes nothing back.
    bool filling_ = true;
    TForm *gridPage_ = nullptr;
    bool pointerPage_ = false;
};

namespace TeeContourEdit {
void Register();
} // namespace TeeContourEdit
