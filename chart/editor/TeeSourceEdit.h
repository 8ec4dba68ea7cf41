// The common form of the pages that connect a series to a source of its points: a top
// bar with the list of possible sources and an Apply button. Descendants add their own
// controls and say what the sources are; this form keeps the edited series (or chart),
// the pending changes and the attaching of the chosen source.
#pragma once

#include "chart/engine/TeEngine.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TBaseSourceEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    // Resource: the form description to load; nullptr when a descendant loads its own
    // (which holds the top bar too) and then calls BindControls.
    explicit TBaseSourceEditor(TComponent *AOwner, const char *Resource = "TeeSourceEdit.vfm");

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TComboBox *CBSources() const { return Control<TComboBox>("CBSources"); }
    TButton *BApply() const { return Control<TButton>("BApply"); }

    // What the page edits: a series, or a chart that has no series to edit yet.
    TChartSeries *TheSeries = nullptr;
    TCustomAxisPanel *TheChart = nullptr;
    // Kept for descendants; cleared at creation.
    bool Creating = false;

    // Changes wait for Apply while the button is enabled.
    bool Pending() const;
    // Makes the component the edited series' data source (a chart without series gets
    // its first series of the first gallery kind).
    void ApplySource(TComponent *Source);
    // Asks "Apply Changes ?" when changes are pending; false keeps the page open.
    virtual bool FormCloseQuery();
    virtual void BApplyClick(TObject *Sender);

    // A change of the source list; descendants say what it means (here: pending).
    Q_INVOKABLE void CBSourcesChange(TObject *Sender) { SourcesChanged(Sender); }

protected:
    void BindControls();
    virtual void SourcesChanged(TObject *Sender);
    virtual void FormShow(TObject *Sender);
};

namespace TeeSourceEdit {
void Register();
} // namespace TeeSourceEdit
