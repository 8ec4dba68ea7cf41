/*
 * Lets a page choose where a series' points come from, holding the change back until it is
 * applied. The constructor registers the control classes, loads the form and binds its events;
 * FormShow then takes the series or chart to edit from TagObject. SourcesChanged enables the Apply
 * button, and that enabled state is itself the pending flag FormCloseQuery consults. ApplySource
 * does the attaching and leaves the button alone.
 */
#include "chart/editor/TeeSourceEdit.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"

void TeeSourceEdit::Register()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TBaseSourceEditor>();
        return true;
    }();
    (void)done;
}

TBaseSourceEditor::TBaseSourceEditor(TComponent *AOwner, const char *Resource) : TForm(AOwner)
{
    // The form resource names its controls by class, so the classes have to be registered before
    // it is read.
    TeeSourceEdit::Register();
    SetAlign(Controls::alClient);
    if (Resource) {
        Classes::ReadComponentResource(this, Resource);
        BindControls();
    }
}

void TBaseSourceEditor::BindControls()
{
    if (!BApply())
        return; // the reader's scratch copy
    BApply()->OnClick = [this](TObject *Sender) { BApplyClick(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    OnCloseQuery = [this](TObject *, bool &CanClose) { CanClose = FormCloseQuery(); };
}

void TBaseSourceEditor::FormShow(TObject *)
{
    TObject *tagged = TagObject();
    if (auto *s = dynamic_cast<TChartSeries *>(tagged)) {
        TheSeries = s;
        TheChart = s->ParentChart();
    } else if (auto *c = dynamic_cast<TCustomAxisPanel *>(tagged)) {
        TheChart = c;
    }
    BApply()->SetEnabled(false);
    TeeProcs::TranslateForm(this);
}

bool TBaseSourceEditor::Pending() const { return BApply() && BApply()->Enabled(); }

void TBaseSourceEditor::SourcesChanged(TObject *) { BApply()->SetEnabled(true); }

void TBaseSourceEditor::BApplyClick(TObject *) {}

bool TBaseSourceEditor::FormCloseQuery()
{
    if (!Pending())
        return true;
    switch (Application().Dialogs().MessageBox("Apply Changes ?", Application().Title(), TMsgButtons::mbYesNoCancel,
                                               TMsgDlgType::mtConfirmation)) {
    case Dialogs::mrYes:
        BApplyClick(BApply());
        // After Yes the page closes only if the BApplyClick override has disabled the button;
        // leaving it enabled keeps the page open.
        return !Pending();
    case Dialogs::mrNo:
        BApply()->SetEnabled(false);
        return true;
    default:
        return false;
    }
}

void TBaseSourceEditor::ApplySource(TComponent *Source)
{
    if (!TheSeries && TheChart) {
        // The new series belongs to the chart's owner, so it is stored with the chart.
        TTeeSeriesTypes &kinds = Chart::SeriesTypesList();
        for (int i = 0; i < kinds.Count() && !TheSeries; ++i)
            if (TTeeSeriesType *t = kinds.GetSeriesType(i); t->SeriesClass && !t->FunctionClass)
                TheSeries = Chart::CreateNewSeries(TheChart->Owner(), TheChart, t->SeriesClass);
    }
    // Returning on an unchanged source also keeps the delete below from freeing the very component
    // passed in.
    if (!TheSeries || TheSeries->DataSource() == Source)
        return;
    // Only a source owned by the series itself is destroyed; one owned elsewhere is merely
    // detached.
    if (auto *own = dynamic_cast<TTeeSeriesSource *>(TheSeries->DataSource()); own && own->Owner() == TheSeries) {
        own->SetSeries(nullptr);
        delete own;
    }
    TheSeries->SetDataSource(nullptr);
    if (auto *ss = dynamic_cast<TTeeSeriesSource *>(Source); ss && !ss->Series())
        ss->SetSeries(TheSeries); // which also makes it the series' source
    // Serves sources of other classes and one already tied to another series; a null Source leaves
    // the series detached.
    if (Source && TheSeries->DataSource() != Source)
        TheSeries->SetDataSource(Source);
}
