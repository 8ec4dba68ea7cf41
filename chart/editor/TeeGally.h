// The gallery dialogs through which the user chooses the kind of a new series, the new
// kind of an existing series, or a function kind, and the routines that create or
// replace the series accordingly.
#pragma once

#include "chart/editor/TeeGalleryPanel.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

class TTeeGallery : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeGallery(TComponent *AOwner);
    ~TTeeGallery() override;

    TCheckBox *CB3D() const { return Find<TCheckBox>("CB3D"); }
    TCheckBox *CBSmooth() const { return Find<TCheckBox>("CBSmooth"); }
    TComboBox *CBPalette() const { return Find<TComboBox>("CBPalette"); }
    TPageControl *TabTypes() const { return Find<TPageControl>("TabTypes"); }
    TPageControl *TabPages() const { return Find<TPageControl>("TabPages"); }
    TChartGalleryPanel *ChartGalleryPanel1() const { return Find<TChartGalleryPanel>("ChartGalleryPanel1"); }
    TButton *Button(const char *Name) const { return Find<TButton>(Name); }

    bool FunctionsOnly = false;
    // Takes the "Functions" tab away (changing a series' kind).
    void DeleteFunctionsTab();
    // Takes the "Series" tab away (choosing a function kind).
    void DeleteSeriesTab();

    Q_INVOKABLE void CB3DClick(TObject *Sender);
    Q_INVOKABLE void CBSmoothClick(TObject *Sender);
    Q_INVOKABLE void CBPaletteChange(TObject *Sender);
    Q_INVOKABLE void TabTypesChange(TObject *Sender);
    Q_INVOKABLE void TabPagesChange(TObject *Sender);

private:
    template <typename T>
    T *Find(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    void FormShow();
    bool FunctionsTabCurrent() const;
    std::vector<TTabSheet *> pageSheets_;
    bool real_ = false; // not the form reader's scratch copy
};

namespace TeeGally {

// Shows the gallery; true when a kind was chosen. Palette and View3D are updated only then.
bool ChooseSeriesKind(TComponent *Owner, TChartSeries *Series, bool AddingNew, int &Palette, int &SubIndex,
                      bool CheckSeries, TTeeClassRef &FunctionClass, bool &View3D, TTeeClassRef &SeriesClass);
// A new series of the chosen kind for the chart (nil when cancelled, or when changing a
// series to its own kind without a style).
TChartSeries *CreateSeriesFromGallery(TComponent *Owner, TChartSeries *Series, TCustomAxisPanel *Chart,
                                      int &SubIndex, bool CheckSeries, bool AddingNew);
// Replaces the series by one of the chosen kind; the variable then holds the new series.
void ChangeSeriesKind(TComponent *Owner, TChartSeries *&Series);
// The chosen function class; empty when cancelled.
TTeeClassRef ChooseFunctionClass(TComponent *Owner);

// The chart list box's gallery hooks: adding a series of a chosen kind, and choosing the
// new kind of a series (the list box replaces the series itself).
TChartSeries *AddSeriesHook(TComponent *Owner, TCustomChart *Chart, TChartSeries *Series);
TTeeClassRef ChangeSeriesHook(TComponent *Owner, TChartSeries *Series);
// Puts both into the chart list box; done once at start-up.
void InstallHooks();

} // namespace TeeGally
