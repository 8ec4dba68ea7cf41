/*
 * Lets the user choose the function of a series, the series it takes its data from and the
 * function's own options. SourcesChanged turns the row chosen in CBSources into a class, installs
 * that function on TheSeries at once and arranges the pages to suit it, while the data sources are
 * written only by BApplyClick. FormShow has to run before the lists are filled, because it creates
 * selector_, which FillSources uses. It also registers the form with the chart, whose series
 * events then reach TeeEvent and refresh the candidates.
 */
#include "chart/editor/TeeFuncEdit.h"

#include "chart/editor/TeeBaseFuncEdit.h"
#include "chart/editor/TeeGally.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeSelectList.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <memory>

namespace {

const char *const CopyItem = "Copy";

// Walks the tree of owned components and collects each series that may feed Series. The chart
// decides when there is one, otherwise Series itself. All receives every accepted series, NotYet
// only those that are not among its data sources; either list may be null.
void ListOwned(TComponent *Owner, TStrings *NotYet, TStrings *All, TChartSeries *Series, int Depth)
{
    // The depth limit ends the recursion; components owned more than 32 levels below the start are
    // not searched.
    if (!Owner || Depth > 32)
        return;
    TCustomAxisPanel *chart = Series->ParentChart();
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent *c = Owner->Components(i);
        if (auto *s = dynamic_cast<TChartSeries *>(c)) {
            const bool accepted = chart ? chart->AcceptsDataSource(Series, s) : Series->IsValidDataSource(s);
            if (accepted) {
                if (All)
                    All->AddObject(s->TitleOrName(), s);
                if (NotYet && Series->DataSources().IndexOf(s) < 0)
                    NotYet->AddObject(s->TitleOrName(), s);
            }
        }
        ListOwned(c, NotYet, All, Series, Depth + 1);
    }
}

} // namespace

void TeeFuncEdit::Register()
{
    static const bool done = [] {
        TeeSourceEdit::Register();
        TeeBaseFuncEdit::Register();
        Classes::RegisterClass<TTeeFuncEditor>();
        return true;
    }();
    (void)done;
}

void TeeFuncEdit::ListSourceCandidates(TStrings *NotYet, TStrings *All, TChartSeries *Series)
{
    // The search starts at the owner of the series, so series outside that owner's tree are not
    // offered.
    if (Series)
        ListOwned(Series->Owner(), NotYet, All, Series, 0);
}

void TeeFuncEdit::SelectValueSource(TComboBox &Values, TChartSeries *Series)
{
    const std::string &name = Series->MandatoryValueList()->ValueSource();
    // A series without a named value source shows the first row; a name that is not listed leaves
    // no row selected.
    Values.SetItemIndex(name.empty() ? 0 : Values.Items().IndexOf(name));
}

TTeeFuncEditor::TTeeFuncEditor(TComponent *AOwner) : TBaseSourceEditor(AOwner, nullptr)
{
    TeeFuncEdit::Register();
    Classes::ReadComponentResource(this, "TeeFuncEdit.vfm");
    BindControls();
    if (!CBSources())
        return; // the reader's scratch copy
    TComboBox &list = *CBSources();
    // Sorting means that a row number says nothing about the order of adding, so ChosenClass and
    // ChooseClass go by the row's text.
    list.SetSorted(true);
    list.Items().Add(CopyItem);
    TTeeSeriesTypes &kinds = Chart::SeriesTypesList();
    for (int i = 0; i < kinds.Count(); ++i) {
        const TTeeSeriesType *t = kinds.GetSeriesType(i);
        // Only kinds that are a function and nothing else are listed; an entry that also names a
        // series class is passed over.
        if (!t->FunctionClass || t->SeriesClass)
            continue;
        std::string text = t->Description ? *t->Description : t->FunctionClass.Name();
        // Line breaks in a description become blanks to keep it on one row. The changed text is
        // also the key in classes_, so it must equal the row exactly.
        std::replace(text.begin(), text.end(), '\r', ' ');
        if (classes_.count(text))
            continue;
        // A class registered under several descriptions is listed once, under the first of them.
        bool listed = false;
        for (const auto &[shown, cls] : classes_)
            listed = listed || cls == t->FunctionClass;
        if (listed)
            continue;
        classes_[text] = t->FunctionClass;
        list.Items().Add(text);
    }
}

TTeeFuncEditor::~TTeeFuncEditor()
{
    // Set first, so that an event arriving during destruction is ignored by TeeEvent.
    destroying_ = true;
    Unlisten();
}

void TTeeFuncEditor::Unlisten()
{
    if (!listened_)
        return;
    auto &l = listened_->Listeners;
    // The cast yields the address of the listener base, which is how the chart's list holds this
    // form.
    l.erase(std::remove(l.begin(), l.end(), static_cast<ITeeEventListener *>(this)), l.end());
    // Cleared so that a second call does nothing and FormShow can register with another chart.
    listened_ = nullptr;
}

TTeeClassRef TTeeFuncEditor::ChosenClass() const
{
    const int i = CBSources()->ItemIndex();
    if (i < 0)
        return {};
    const auto found = classes_.find(CBSources()->Items()[i]);
    // The Copy row is not in classes_, so it gives an empty class just as no selection does.
    return found == classes_.end() ? TTeeClassRef{} : found->second;
}

void TTeeFuncEditor::ChooseClass(const TTeeClassRef &Class)
{
    // Copy is the row for an empty class. SourcesChanged then takes the function off the series.
    int row = CBSources()->Items().IndexOf(CopyItem);
    for (const auto &[shown, cls] : classes_)
        if (Class && cls == Class)
            row = CBSources()->Items().IndexOf(shown);
    CBSources()->SetItemIndex(row);
    SourcesChanged(CBSources());
}

void TTeeFuncEditor::FormShow(TObject *Sender)
{
    TBaseSourceEditor::FormShow(Sender);
    auto *pages = Control<TPageControl>("PageControl1");
    pages->SetActivePage(Control<TTabSheet>("TabSource"));
    // When the form is shown for a series of another chart, the registration moves along, so that
    // events come from one chart only.
    if (TheSeries && TheSeries->ParentChart() && TheSeries->ParentChart() != listened_) {
        Unlisten();
        listened_ = TheSeries->ParentChart();
        TeeProcs::AddToListOnce(listened_->Listeners, this);
    }
    // Created on the first showing and reused on later ones.
    if (!selector_) {
        selector_ = new TSelectListForm(this);
        selector_->FromList()->SetHeight(selector_->FromList()->Height() - 5);
        selector_->ToList()->SetHeight(selector_->ToList()->Height() - 5);
        selector_->SetHeight(selector_->Height() - 8);
        selector_->SetAlign(Controls::alClient);
        selector_->OnChanged = [this](TObject *S) { SourcesChanged(S); };
        TeePenDlg::EmbedFormWithTag(*selector_, *Control<TTabSheet>("TabSource"), TheSeries);
        TeeProcs::TranslateForm(selector_);
    }
    if (TheSeries) {
        FillSources();
        ChooseClass(TheSeries->FunctionType() ? TTeeClassRef{TheSeries->FunctionType()->ClassType(), {}}
                                              : TTeeClassRef{});
        // Must follow ChooseClass, because SourcesChanged enables the button. Right after showing,
        // there is something to apply only for a series with neither a function nor a source.
        BApply()->SetEnabled(!TheSeries->FunctionType() && !TheSeries->DataSource());
    }
    selector_->EnableButtons();
}

void TTeeFuncEditor::TeeEvent(TTeeEvent &Event)
{
    auto *e = dynamic_cast<TTeeSeriesEvent *>(&Event);
    if (destroying_ || !e || !TheSeries)
        return;
    if (e->Event != TeEngine::seAdd && e->Event != TeEngine::seRemove && e->Event != TeEngine::seSwap)
        return;
    // When the edited series itself is added, removed or swapped, only the button is turned off;
    // the same event for another series may change the candidates, so the lists are filled again.
    if (e->Series == TheSeries)
        BApply()->SetEnabled(false);
    else
        FillSources();
}

void TTeeFuncEditor::FillSources()
{
    auto *single = Control<TComboBox>("CBSingle");
    TStrings &from = selector_->FromList()->Items();
    TStrings &to = selector_->ToList()->Items();
    single->Items().Clear();
    from.Clear();
    // The left list gets the candidates not yet used, the single-source combo all of them.
    TeeFuncEdit::ListSourceCandidates(&from, &single->Items(), TheSeries);
    to.Clear();
    TDataSourcesList &sources = TheSeries->DataSources();
    // The right list is built from the data sources themselves and so keeps their order. A series
    // that stands there is taken out of the left list.
    for (int i = 0; i < sources.Count(); ++i)
        if (auto *s = dynamic_cast<TChartSeries *>(sources.Items(i))) {
            to.AddObject(s->TitleOrName(), s);
            if (const int k = from.IndexOfObject(s); k >= 0)
                from.Delete(k);
        }
    if (!Control("PanSingle")->Visible())
        return;
    auto *source = dynamic_cast<TChartSeries *>(TheSeries->DataSource());
    const int row = source ? single->Items().IndexOfObject(source) : -1;
    if (row != single->ItemIndex()) {
        // Marks the selection as made by the form, so that CBSingleChange fills CBValues without
        // enabling BApply. The guard resets the flag even if an exception passes.
        programmatic_ = true;
        TOnExit done([this] { programmatic_ = false; });
        single->SetItemIndex(row);
        CBSingleChange(single);
    }
    // Comes last, because CBSingleChange has refilled CBValues and selected its first row.
    if (source)
        TeeFuncEdit::SelectValueSource(*Control<TComboBox>("CBValues"), TheSeries);
}

void TTeeFuncEditor::InstallFunction(const TTeeClassRef &Class)
{
    if (!TheSeries)
        return;
    if (!Class) {
        TheSeries->SetFunction(nullptr);
        return;
    }
    // A function of the same class stays, and with it the settings made on it; only a different
    // class replaces it.
    if (TTeeFunction *f = TheSeries->FunctionType(); f && Class.Name() == f->ClassName())
        return;
    TheSeries->SetFunction(nullptr);
    Chart::CreateSeriesFunction(TheSeries, Class);
    BApply()->SetEnabled(false);
}

void TTeeFuncEditor::SourcesChanged(TObject *)
{
    BApply()->SetEnabled(true);
    auto *options = Control<TTabSheet>("TabOptions");
    auto *source = Control<TTabSheet>("TabSource");
    auto *pages = Control<TPageControl>("PageControl1");
    TControl *single = Control("PanSingle");
    const TTeeClassRef cls = ChosenClass();
    options->SetTabVisible(bool(cls));
    if (cls && TheSeries) {
        InstallFunction(cls);
        // A temporary instance without an owner, made only to ask what this kind of function
        // needs. It is freed before the options form is created.
        std::unique_ptr<TPersistent> made(cls.Create(nullptr));
        auto *probe = dynamic_cast<TTeeFunction *>(made.get());
        const bool noSource = probe && probe->NoSourceRequired;
        const bool singleSource = probe && probe->SingleSource;
        const std::string editorName = probe ? probe->EditorClassName() : std::string();
        made.reset();
        single->SetVisible(!noSource && singleSource);
        Control("LValues")->SetVisible(single->Visible());
        Control("CBValues")->SetVisible(single->Visible());
        if (!editorName.empty()) {
            delete options_;
            options_ = nullptr;
            // Deleting a control takes it off its parent, so the first one is deleted until none
            // is left.
            while (options->ControlCount() > 0)
                delete options->Controls(0);
            const TClassEntry *entry = Classes::GetClass(editorName);
            if (entry && entry->Create) {
                // The pointer frees the new object if it turns out not to be a form; otherwise
                // options_ keeps it.
                std::unique_ptr<TPersistent> editor(entry->Create(this));
                if (auto *form = dynamic_cast<TCustomForm *>(editor.get())) {
                    editor.release();
                    options_ = form;
                    if (auto *fe = dynamic_cast<TBaseFunctionEditor *>(form)) {
                        // The editor gets its series and class before it is embedded, so both are
                        // there when it shows.
                        fe->Series = TheSeries;
                        fe->FunctionClass = cls;
                    }
                    TeeProcs::TranslateForm(form);
                    form->SetAlign(Controls::alClient);
                    TeePenDlg::EmbedFormWithTag(*form, *options, TheSeries->FunctionType());
                }
            }
        } else {
            options->SetTabVisible(false);
        }
        // A function that needs no source has its source page hidden below, so the options page is
        // brought to the front even if it has no editor.
        if (noSource) {
            options->SetTabVisible(true);
            pages->SetActivePage(options);
        }
        source->SetTabVisible(!noSource);
        if (!noSource && pages->ActivePage() != source && !options->TabVisible())
            pages->SetActivePage(source);
        // InstallFunction turns the button off after making a new function, so it is enabled again
        // here.
        BApply()->SetEnabled(true);
    } else {
        if (TheSeries)
            InstallFunction({});
        source->SetTabVisible(true);
        single->SetVisible(false);
        pages->SetActivePage(source);
    }
    // The selector and the single-source panel take turns. The selector does not exist before the
    // first FormShow.
    if (selector_)
        selector_->SetVisible(!single->Visible());
}

void TTeeFuncEditor::SpeedButton1Click(TObject *)
{
    const TTeeClassRef cls = TeeGally::ChooseFunctionClass(TeePenDlg::ParentFormOf(this) ? TeePenDlg::ParentFormOf(this)
                                                                                          : static_cast<TComponent *>(this));
    // An empty class from the gallery leaves the current choice as it is.
    if (cls)
        ChooseClass(cls);
}

void TTeeFuncEditor::CBSingleChange(TObject *)
{
    // Only a choice by the user is something to apply, not one made by FillSources.
    if (!programmatic_)
        BApply()->SetEnabled(true);
    auto *single = Control<TComboBox>("CBSingle");
    auto *values = Control<TComboBox>("CBValues");
    values->Items().Clear();
    const int row = single->ItemIndex();
    auto *s = row < 0 ? nullptr : dynamic_cast<TChartSeries *>(single->Items().GetObject(row));
    values->SetEnabled(s != nullptr);
    Control("BNone")->SetEnabled(s != nullptr);
    if (!s)
        return;
    // Value list 0 is not offered, so a series with three lists gives two rows.
    for (int i = 1; i < s->ValuesListCount(); ++i)
        values->Items().Add(s->ValueListAt(i)->Name());
    values->SetItemIndex(values->Items().Count() > 0 ? 0 : -1);
}

void TTeeFuncEditor::CBValuesChange(TObject *) { BApply()->SetEnabled(true); }

void TTeeFuncEditor::BNoneClick(TObject *)
{
    Control<TComboBox>("CBSingle")->SetItemIndex(-1);
    // Called directly, to empty and disable CBValues and to enable BApply.
    CBSingleChange(nullptr);
}

void TTeeFuncEditor::BApplyClick(TObject *)
{
    if (!TheSeries)
        return;
    // The function's own settings are read (and refused) before any source changes.
    if (auto *fe = dynamic_cast<TBaseFunctionEditor *>(options_))
        fe->CheckFields();
    std::vector<TChartSeries *> chosen;
    const bool single = Control("PanSingle")->Visible();
    if (!single) {
        TStrings &to = selector_->ToList()->Items();
        for (int i = 0; i < to.Count(); ++i)
            if (auto *s = dynamic_cast<TChartSeries *>(to.GetObject(i))) {
                // Every chosen source is checked before the first change, so an exception here
                // leaves the old sources in place.
                TheSeries->CheckCircularSource(s);
                chosen.push_back(s);
            }
    } else if (const int row = Control<TComboBox>("CBSingle")->ItemIndex(); row >= 0) {
        if (auto *s = dynamic_cast<TChartSeries *>(Control<TComboBox>("CBSingle")->Items().GetObject(row)))
            TheSeries->CheckCircularSource(s);
    }
    if (options_)
        if (auto *fe = dynamic_cast<TBaseFunctionEditor *>(options_))
            fe->FormCloseQuery();
    TChartSeries *series = TheSeries;
    series->SuspendUpdates();
    {
        // Updates resume on leaving the block, also by an exception; otherwise the series would
        // stay suspended.
        TOnExit resumed([series] { series->ResumeUpdates(); });
        if (single) {
            auto *combo = Control<TComboBox>("CBSingle");
            const int row = combo->ItemIndex();
            auto *values = Control<TComboBox>("CBValues");
            // With no series selected the value source is cleared too, as it names a list of the
            // former source.
            if (row < 0) {
                series->SetDataSource(nullptr);
                series->MandatoryValueList()->SetValueSource("");
            } else {
                series->SetDataSource(combo->Items().GetObject(row) ? dynamic_cast<TChartSeries *>(combo->Items().GetObject(row))
                                                                    : nullptr);
                series->MandatoryValueList()->SetValueSource(values->ItemIndex() < 0 ? std::string()
                                                                                     : values->Items()[values->ItemIndex()]);
            }
        } else if (!chosen.empty()) {
            series->DataSources().Clear();
            // Added in the order of the right list, which FillSources shows again next time.
            for (TChartSeries *s : chosen)
                series->DataSources().AddSource(s);
        } else {
            series->SetDataSource(nullptr);
        }
        // Often changes nothing, since SourcesChanged has already installed the class; it makes
        // sure that function and sources agree before updates resume.
        InstallFunction(ChosenClass());
    }
    // Asked for only after updates have resumed, so the new sources and function are taken up
    // together.
    series->RequestDataRefresh();
    BApply()->SetEnabled(false);
}
