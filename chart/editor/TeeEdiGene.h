// The chart editor's general page: zooming and scrolling with the mouse, the chart's
// cursor, and the fonts of every text part of the chart in one list, where a change to
// one selected font is copied to the others selected with it.
#pragma once

#include "chart/editor/TeeNavigator.h"
#include "chart/engine/Chart.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>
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
    // Every font of the chart's parts as the list shows them (name, font).
    void EnumerateFonts(const std::function<void(const std::string &, TTeeFont *)> &Add) const;
    // Whether the font still belongs to a part of the chart: a listed series, tool or custom
    // axis may have been freed by others since the list was filled.
    bool ChartHasFont(const TObject *Font) const;
    void ApplyZoomRule();
    void ReleaseFont();
    void Propagate();
    void ShowCursorPreview();

    // The chart may be freed before the page.
    THeld<TCustomChart> chart_;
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

// The navigator bar bound to a chart's pages: first, previous, next and last page, kept
// in step with the chart when its pages or its points change.
class TChartPageNavigator : public TCustomTeeNavigator {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TCustomChart *Chart READ Chart WRITE SetChart)
public:
    explicit TChartPageNavigator(TComponent *AOwner);
    ~TChartPageNavigator() override;

    // The chart whose pages the bar moves; a panel that is no chart counts as none.
    TCustomChart *Chart() const { return dynamic_cast<TCustomChart *>(Panel()); }
    void SetChart(TCustomChart *Value) { SetPanel(Value); }
    TTeeNavButton *Button(int Index) const { return Buttons(Index); }
    enum { nbFirst = TeeNavigator::nbFirst, nbPrior, nbNext, nbLast };

    void SetPanel(TCustomTeePanel *Value) override;
    void PanelEvent(TTeeEvent &Event) override;
    void EnableButtons() override;
    void BtnClick(int Index) override;
    int PageCount() override;
    // One page prints as it is; more are offered as a page range in the print set-up
    // dialog first, and nothing is printed when it is cancelled.
    void Print() override;
};
