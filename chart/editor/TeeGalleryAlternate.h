// The other layout of the series gallery: every series kind in a list on the left, the
// styles of the chosen kind as small charts on the right.
#pragma once

#include "chart/editor/TeeGalleryPanel.h"
#include "platform/widgets/StdCtrls.h"

#include <memory>

class TChart;
class TChartListBox;
class TComboFlat;

class TTeeGalleryForm : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeGalleryForm(TComponent *AOwner);
    ~TTeeGalleryForm() override;

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TComboFlat *CBPage() const;
    TCheckBox *CB3D() const { return Control<TCheckBox>("CB3D"); }
    TCheckBox *CBSmooth() const { return Control<TCheckBox>("CBSmooth"); }
    TChartListBox *ChartListBox1() const;
    TChartGalleryPanel *ChartGalleryPanel1() const { return Control<TChartGalleryPanel>("ChartGalleryPanel1"); }
    // The chart whose series stand for the kinds listed.
    TChart *Kinds() const { return kinds_.get(); }

    Q_INVOKABLE void CBPageChange(TObject *Sender);
    Q_INVOKABLE void CB3DClick(TObject *Sender);
    Q_INVOKABLE void CBSmoothClick(TObject *Sender);
    void ChartListBox1Click(TObject *Sender);

private:
    void ShowStylesOf(const TTeeClassRef &SeriesClass);
    std::unique_ptr<TChart> kinds_;
    const QMetaObject *shown_ = nullptr;
};
