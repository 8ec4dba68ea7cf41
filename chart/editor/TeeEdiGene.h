// The chart editor's general page: zooming and scrolling with the mouse, the chart's
// cursor, and the fonts of every text part of the chart in one list, where a change to
// one selected font is copied to the others selected with it.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"

#include <memory>

class TTeeFontEditor;

class TFormTeeGeneral : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeeGeneral(TComponent *AOwner);
    ~TFormTeeGeneral() override;

    TCustomChart *Chart() const { return chart_; }
    void BindChart(TCustomChart *Chart);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TListBox *LBFonts() const { return Control<TListBox>("LBFonts"); }
    TTeeFontEditor *FontEditor() const { return fontEditor_; }
    // The font the font editor shows, nullptr when none.
    TTeeFont *EditedFont() const { return font_; }

    // The controls from the chart.
    void Fill();
    Q_INVOKABLE void LBFontsClick(TObject *Sender);
    Q_INVOKABLE void CBAllowZoomClick(TObject *Sender);
    Q_INVOKABLE void CBAnimatedZoomClick(TObject *Sender);
    Q_INVOKABLE void SEAniZoomStepsChange(TObject *Sender);
    Q_INVOKABLE void BZoomColorClick(TObject *Sender);
    Q_INVOKABLE void EMinPixChange(TObject *Sender);
    Q_INVOKABLE void CBDirChange(TObject *Sender);
    Q_INVOKABLE void CBZoomMouseChange(TObject *Sender);
    Q_INVOKABLE void CBUpLeftClick(TObject *Sender);
    Q_INVOKABLE void RGPanningClick(TObject *Sender);
    Q_INVOKABLE void CBScrollMouseChange(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);
    // Loads a cursor file under the first free cursor number from 2021 up and gives the
    // chart that cursor.
    Q_INVOKABLE void BLoadClick(TObject *Sender);

private:
    void FillFonts();
    void ApplyZoomRule();
    void ReleaseFont();
    void Propagate();
    void ShowCursorPreview();

    TCustomChart *chart_ = nullptr;
    bool filling_ = false;
    TTeeFont *font_ = nullptr;
    std::unique_ptr<TTeeFont> backup_;
    TNotifyEvent previous_;
    TTeeFontEditor *fontEditor_ = nullptr;
};

namespace TeeEdiGene {
// The first font among the object's published sub-objects (depth first), other than
// Excluded and outside the sub-object Skipped; nullptr when none.
TTeeFont *FindFont(TObject *Object, const TTeeFont *Excluded = nullptr, const TObject *Skipped = nullptr,
                   int Depth = 0);
} // namespace TeeEdiGene

// A bar of four buttons (first, previous, next, last page) that moves a chart through
// its pages and follows the chart when its pages change.
class TChartPageNavigator : public TCustomControl, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartPageNavigator(TComponent *AOwner);
    ~TChartPageNavigator() override;

    TCustomChart *Chart() const { return chart_; }
    void SetChart(TCustomChart *Value);
    TSpeedButton *Button(int Index) const { return buttons_[Index]; }
    enum { nbFirst, nbPrior, nbNext, nbLast };
    int PageCount() const;
    void BtnClick(int Index);
    void EnableButtons();
    TNotifyEvent OnButtonClicked;

    void TeeEvent(TTeeEvent &Event) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Resize() override;

private:
    TCustomChart *chart_ = nullptr;
    TSpeedButton *buttons_[4] = {};
};
