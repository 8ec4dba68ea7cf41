/*
 * Shows a chart's paging settings and writes each edit back to the chart at once. BindChart stores
 * the chart, hands it to the navigator and calls Fill, which loads the controls while filling_ is
 * set; the handlers that change the chart check Writes, so loading does not write back. After a
 * change, NoPagesRule, RefreshLabel and EditRule bring the dependent controls into line. The
 * page-number tool is looked up by its registered class name, so this code needs no knowledge of
 * its type.
 */
#include "chart/editor/TeeEdiPage.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <memory>

namespace {

void RegisterEdiPageClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TChartPageNavigator>();
        Classes::RegisterClass<TFormTeePage>();
        return true;
    }();
    (void)done;
}

// Gives null unless the tool's class is registered and can be both created and recognised; Fill
// then hides the check box for it.
const TClassEntry *PageNumClass()
{
    const TClassEntry *e = Classes::GetClass(TeeEdiPage::PageNumToolClass);
    return e && e->Create && e->Meta ? e : nullptr;
}

} // namespace

TFormTeePage::TFormTeePage(TComponent *AOwner) : TForm(AOwner)
{
    RegisterEdiPageClasses();
    Classes::ReadComponentResource(this, "TeeEdiPage.vfm");
    if (!Navigator())
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    // The navigator changes the page by itself, so the label has to be told to follow.
    Navigator()->OnButtonClicked = [this](TCustomTeeNavigator *, int) { RefreshLabel(); };
}

void TFormTeePage::BindChart(TCustomChart *Chart)
{
    chart_ = Chart;
    Navigator()->SetChart(Chart);
    Fill();
}

void TFormTeePage::Fill()
{
    filling_ = true;
    // Clears the flag however Fill is left. NoPagesRule, called on the way, restores the value it
    // found, so the guard holds to the end.
    TOnExit done([this] { filling_ = false; });
    if (chart_) {
        TChartPage &pages = chart_->Pages();
        Control<TUpDown>("UDPointsPerPage")->SetPosition(pages.MaxPointsPerPage());
        Control<TCheckBox>("CBScaleLast")->SetChecked(pages.ScaleLastPage());
        Control<TCheckBox>("CBPageLegend")->SetChecked(chart_->Legend()->CurrentPage());
        Control<TCheckBox>("CBAutoScale")->SetChecked(pages.AutoScale());
        NoPagesRule();
        RefreshLabel();
    }
    Control("CBPageNum")->SetVisible(PageNumClass() != nullptr);
    // Only looks for the tool: showing the page must not add one to the chart.
    TTeeCustomTool *tool = chart_ && PageNumClass() ? PageNumberTool(false) : nullptr;
    Control<TCheckBox>("CBPageNum")->SetChecked(tool && tool->Active());
    EditRule();
}

// A maximum of 0 points means no paging. The box is then checked and disabled, so it cannot be
// unchecked directly; entering a number of points, say 10, unchecks and enables it.
void TFormTeePage::NoPagesRule()
{
    const bool none = chart_ && chart_->Pages().MaxPointsPerPage() == 0;
    auto *box = Control<TCheckBox>("CBNoPages");
    const bool was = filling_;
    filling_ = true;
    TOnExit done([this, was] { filling_ = was; });
    box->SetChecked(none);
    box->SetEnabled(!none);
}

void TFormTeePage::RefreshLabel()
{
    if (!chart_)
        return;
    Control<TLabel>("LabelPages")
        ->SetCaption("Page " + std::to_string(chart_->Pages().Current()) + " of " +
                     std::to_string(chart_->Pages().PageCount()));
    Navigator()->EnableButtons();
}

void TFormTeePage::EditRule()
{
    // Relies on the check box's visibility, so Fill sets that before it calls EditRule.
    const bool visible = Control("CBPageNum")->Visible();
    Control("BEditTool")->SetVisible(visible);
    Control("BEditTool")->SetEnabled(visible && chart_ && PageNumberTool(false));
}

TTeeCustomTool *TFormTeePage::PageNumberTool(bool Create)
{
    const TClassEntry *cls = PageNumClass();
    if (!chart_ || !cls)
        return nullptr;
    // The first tool of the class, or of one derived from it, is taken; further ones are ignored.
    for (int i = 0; i < chart_->Tools().Count(); ++i)
        if (TTeeCustomTool *t = chart_->Tools().ToolAt(i); t && t->ClassType()->inherits(cls->Meta))
            return t;
    if (!Create)
        return nullptr;
    // The tool belongs where the chart's other parts do, so it is stored with them.
    TComponent *owner = chart_->Owner() ? chart_->Owner() : chart_;
    // Held by the smart pointer until the cast has succeeded, so an object of the wrong type is
    // deleted. After release nothing here frees the tool.
    std::unique_ptr<TPersistent> made(cls->Create(owner));
    auto *tool = dynamic_cast<TTeeCustomTool *>(made.get());
    if (!tool)
        return nullptr;
    made.release();
    tool->SetName(TeeProcs::UniqueComponentName(owner, "ChartTool"));
    return chart_->Tools().AddTool(tool);
}

void TFormTeePage::SEPointsPerPageChange(TObject *)
{
    if (!Writes())
        return;
    const std::string text = Control<TEdit>("SEPointsPerPage")->Text();
    // An empty edit counts as 0, which turns paging off; otherwise the number comes from the
    // up-down, not from the text.
    chart_->Pages().SetMaxPointsPerPage(text.empty() ? 0 : Control<TUpDown>("UDPointsPerPage")->Position());
    NoPagesRule();
    RefreshLabel();
}

void TFormTeePage::CBNoPagesClick(TObject *)
{
    if (!Writes())
        return;
    if (Control<TCheckBox>("CBNoPages")->Checked()) {
        // Done without filling_ set, so a change event may run SEPointsPerPageChange first; it
        // would store the same 0.
        Control<TUpDown>("UDPointsPerPage")->SetPosition(0);
        chart_->Pages().SetMaxPointsPerPage(0);
    }
    NoPagesRule();
    RefreshLabel();
}

void TFormTeePage::CBScaleLastClick(TObject *)
{
    if (Writes())
        chart_->Pages().SetScaleLastPage(Control<TCheckBox>("CBScaleLast")->Checked());
}

void TFormTeePage::CBAutoScaleClick(TObject *)
{
    if (Writes())
        chart_->Pages().SetAutoScale(Control<TCheckBox>("CBAutoScale")->Checked());
}

void TFormTeePage::CBPageLegendClick(TObject *)
{
    if (Writes())
        chart_->Legend()->SetCurrentPage(Control<TCheckBox>("CBPageLegend")->Checked());
}

void TFormTeePage::CBPageNumClick(TObject *)
{
    if (!Writes())
        return;
    // The tool is made if there is none yet. Unchecking makes it inactive but leaves it in the
    // chart, so EditRule keeps its edit button enabled.
    if (TTeeCustomTool *tool = PageNumberTool(true))
        tool->SetActive(Control<TCheckBox>("CBPageNum")->Checked());
    EditRule();
}

void TFormTeePage::BEditToolClick(TObject *)
{
    TTeeCustomTool *tool = PageNumberTool(false);
    if (!tool)
        return;
    const TClassEntry *entry = Classes::GetClass(tool->EditorClassName());
    if (!entry || !entry->Create)
        return;
    // The editor lives only for this call: the smart pointer deletes it once ShowModal has
    // returned.
    std::unique_ptr<TPersistent> made(entry->Create(this));
    auto *editor = dynamic_cast<TCustomForm *>(made.get());
    if (!editor)
        return;
    editor->SetAlign(Controls::alNone);
    // Passes the tool to the editor, whose type is unknown here, and so has to happen before it is
    // shown.
    editor->SetTagObject(tool);
    TeePenDlg::CenterDialog(*editor);
    TeeProcs::TranslateForm(editor);
    editor->ShowModal();
}
