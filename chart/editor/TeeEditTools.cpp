/*
 * Lists a chart's tools and shows the chosen tool's own editor form beside them. Fill puts the
 * tool itself behind its row, LBToolsClick turns the selected row into an editor, and the button
 * handlers change the tools and bring list and buttons up to date. Tools must be set before Fill
 * runs. One editor at a time lives in editor_, and it has to be freed before the tool it edits.
 * Free notifications from the tools and their chart remove rows whose tool is deleted elsewhere.
 */
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/TeeKindPictures.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeToolsGallery.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <algorithm>
#include <memory>

namespace {

// The static initialiser runs once however many pages are made. Both constructors call it first,
// because reading a form resource needs its classes registered.
void RegisterEditToolsClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TFormTeeTools>();
        return true;
    }();
    (void)done;
}

// A tool without a display name is listed under its class name, stripped of its qualifier.
std::string ToolName(const TTeeCustomTool *Tool)
{
    const std::string name = Tool->DisplayName();
    return name.empty() ? std::string(Classes::UnqualifiedName(Tool->ClassName())) : name;
}

TObject *AsObject(TTeeCustomTool *Tool) { return Tool; }

} // namespace

TFormTeeTools::TFormTeeTools(TComponent *AOwner) : TForm(AOwner)
{
    RegisterEditToolsClasses();
    Classes::ReadComponentResource(this, "TeeEditTools.vfm");
    Init();
}

TFormTeeTools::TFormTeeTools(TComponent *AOwner, std::nullptr_t) : TForm(AOwner) { RegisterEditToolsClasses(); }

void TFormTeeTools::Init()
{
    if (!LBTools())
        return; // the reader's scratch copy
    TeePenDlg::LoadArrowBitmaps(Find<TSpeedButton>("BMoveUp")->Glyph(), Find<TSpeedButton>("BMoveDown")->Glyph());
    // The callback hands the list's own object to the drawing code and returns null, since nothing
    // was created that the caller would have to own.
    TeeToolsGallery::OwnerDrawTools(*LBTools(), [this](int Index, TObject *&Tool) -> std::unique_ptr<TObject> {
        Tool = LBTools()->Items().GetObject(Index);
        return nullptr;
    });
    OnShow = [this](TObject *) { FormShow(); };
}

// The editor goes while this form and the panel it sits on are still whole.
TFormTeeTools::~TFormTeeTools() { FreeEditor(); }

void TFormTeeTools::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || IsDestroying() || !LBTools())
        return;
    TListBox &list = *LBTools();
    // A tool may report its removal while its chart is being destroyed. That counts as the end of
    // the chart, so no editor is built for a neighbour that is about to go as well.
    if (AComponent == toolsChart_ || (toolsChart_ && toolsChart_->IsDestroying())) {
        // The chart goes with its tools: nothing is left to list or edit.
        toolsChart_ = nullptr;
        Tools = nullptr;
        FreeEditor();
        list.Clear();
        UpdateButtons();
        return;
    }
    const int row = list.Items().IndexOfObject(AComponent);
    if (row < 0)
        return;
    const int current = list.ItemIndex();
    const bool shown = row == current;
    if (shown)
        FreeEditor(); // it edits the tool that goes
    list.Items().Delete(row);
    const int n = list.Items().Count();
    if (shown && n > 0) {
        // The next tool moves into the gap, or the new last one if the last row went: of four
        // rows, deleting row 1 selects row 1 again, deleting row 3 selects min(3, 2) = 2.
        list.SetItemIndex(std::min(row, n - 1));
        LBToolsClick(&list);
    } else if (!shown) {
        // Rows below the deleted one move up: with row 3 chosen and row 1 deleted, the same tool
        // is now row 2.
        list.SetItemIndex(current > row ? current - 1 : current); // the same tool stays chosen
    }
    CBActive()->SetEnabled(n > 0);
    UpdateButtons();
}

TTeeCustomTool *TFormTeeTools::SelectedTool() const
{
    const int i = LBTools()->ItemIndex();
    return i < 0 ? nullptr : dynamic_cast<TTeeCustomTool *>(LBTools()->Items().GetObject(i));
}

void TFormTeeTools::FormShow()
{
    // Tools are never designed in this program: the show-in-editor box stays hidden.
    TControl *add = Control("BAdd");
    // Centres the check box on the Add button: a button at 100 of height 25 and a box of height 17
    // give 100 + 8 / 2 = 104.
    CBActive()->SetTop(add->Top() + (add->Height() - CBActive()->Height()) / 2);
    if (Tools) {
        Control("PBottom")->SetVisible(false);
        FillAndSelect();
    }
    TeeProcs::TranslateForm(this);
}

// Lists the tools again and leaves choosing a row to the caller. Tools must not be null here;
// FormShow and RefreshTools test it before they get this far.
void TFormTeeTools::Fill()
{
    TeeKindPictures::Register();
    Control("PBottom")->SetCaption("");
    TListBox &list = *LBTools();
    list.Clear();
    // Whatever is listed may be freed by others while the page shows it: the page hears of it.
    if (TComponent *chart = ChartOfTools(); chart != toolsChart_) {
        if (toolsChart_)
            toolsChart_->RemoveFreeNotification(this);
        toolsChart_ = chart;
        if (chart)
            chart->FreeNotification(this);
    }
    for (int i = 0; i < Tools->Count(); ++i) {
        TTeeCustomTool *t = Tools->ToolAt(i);
        // Hidden tools get no row, so a row number is not an index into Tools.
        if (t->ShowInEditor) {
            list.Items().AddObject(ToolName(t), AsObject(t));
            t->FreeNotification(this);
        }
    }
    const bool any = list.Items().Count() > 0;
    CBActive()->SetEnabled(any);
    Control("BDelete")->SetEnabled(any);
    Control("BClone")->SetEnabled(any);
}

void TFormTeeTools::FillAndSelect()
{
    Fill();
    if (LBTools()->Items().Count() > 0) {
        LBTools()->SetItemIndex(0);
        LBToolsClick(LBTools());
    } else {
        UpdateButtons();
    }
}

// With three rows, row 0 can only move down, row 2 can only move up, and an index of -1 switches
// all four buttons off.
void TFormTeeTools::UpdateButtons()
{
    const int i = LBTools()->ItemIndex(), n = LBTools()->Items().Count();
    Control("BMoveUp")->SetEnabled(i > 0);
    Control("BMoveDown")->SetEnabled(i >= 0 && i < n - 1);
    Control("BDelete")->SetEnabled(i >= 0);
    Control("BClone")->SetEnabled(i >= 0);
}

void TFormTeeTools::RefreshTools()
{
    if (Tools && ChartOfTools() && LBTools()->Items().Count() != Tools->Count())
        FillAndSelect();
    // Runs without a refill too, so the editor is built anew for the selected tool.
    if (LBTools()->ItemIndex() >= 0)
        LBToolsClick(LBTools());
}

void TFormTeeTools::FreeEditor()
{
    delete editor_;
    // Cleared so that a second call deletes null, which does nothing.
    editor_ = nullptr;
}

// Frees the old editor and creates the one whose class name the selected tool gives. If that class
// is not registered, the tool stays selected without an editor.
void TFormTeeTools::LBToolsClick(TObject *)
{
    TTeeCustomTool *tool = SelectedTool();
    if (!tool)
        return;
    CBActive()->SetChecked(tool->Active());
    FreeEditor();
    if (const TClassEntry *entry = Classes::GetClass(tool->EditorClassName()); entry && entry->Create) {
        // Held by the smart pointer until it proves to be a form; an object of another kind is
        // destroyed at the end of the block.
        std::unique_ptr<TPersistent> made(entry->Create(this));
        if (auto *form = dynamic_cast<TForm *>(made.get())) {
            made.release();
            editor_ = form;
            TeeProcs::TranslateForm(form);
            // The editor takes the tool it edits from its tag when it shows.
            form->SetTagObject(tool);
            form->SetBorderStyle(Forms::bsNone);
            form->SetParent(static_cast<TWinControl *>(Control("PanelToolEditor")));
            form->SetAlign(Controls::alClient);
            form->Show();
        }
    }
    UpdateButtons();
}

void TFormTeeTools::CBActiveClick(TObject *)
{
    if (TTeeCustomTool *t = SelectedTool())
        t->SetActive(CBActive()->Checked());
}

void TFormTeeTools::CBShowInEditorClick(TObject *)
{
    if (TTeeCustomTool *t = SelectedTool())
        t->ShowInEditor = Find<TCheckBox>("CBShowInEditor")->Checked();
}

TTeeCustomTool *TFormTeeTools::AddNewTool()
{
    auto gallery = std::make_unique<TTeeToolsGallery>(Owner());
    gallery->SetPosition(Owner() ? Forms::poOwnerFormCenter : Forms::poScreenCenter);
    if (gallery->ShowModal() != Dialogs::mrOk)
        return nullptr;
    const TTeeClassRef c = gallery->SelectedClass();
    if (!c)
        return nullptr;
    // A new tool belongs to the chart's owner, unless a tool of this chart is owned by the chart
    // itself; then it follows that example.
    TCustomAxisPanel *chart = ChartOfTools();
    TComponent *owner = chart ? chart->Owner() : nullptr;
    if (chart && Tools)
        for (int i = 0; i < Tools->Count(); ++i)
            if (Tools->ToolAt(i)->Owner() == chart) {
                owner = chart;
                break;
            }
    auto *tool = dynamic_cast<TTeeCustomTool *>(c.Create(owner));
    if (!tool)
        return nullptr;
    tool->SetParentChart(chart);
    // The name must be unique among the components of the owner chosen above.
    tool->SetName(TeeProcs::UniqueComponentName(owner, "ChartTool"));
    return tool;
}

// The copy shares owner and chart with its source. It is virtual, like AddNewTool, so a page of
// another tool list can make copies its own way.
TTeeCustomTool *TFormTeeTools::CloneTool(TTeeCustomTool *Tool)
{
    TTeeCustomTool *copy = Chart::CloneChartTool(Tool, Tool->Owner());
    copy->SetParentChart(Tool->ParentChart());
    return copy;
}

void TFormTeeTools::BAddClick(TObject *)
{
    TTeeCustomTool *tool = AddNewTool();
    if (!tool)
        return;
    // Told before the list is filled again, so what the receiver changes on the tool, such as its
    // name, shows in the row.
    if (OnToolAdded)
        OnToolAdded(tool);
    Fill();
    LBTools()->SetItemIndex(LBTools()->Items().Count() - 1);
    if (LBTools()->CanFocus())
        LBTools()->SetFocus();
    LBToolsClick(LBTools());
}

void TFormTeeTools::BDeleteClick(TObject *)
{
    TTeeCustomTool *tool = SelectedTool();
    if (!tool)
        return;
    std::string question = TeeConst::TeeMsg_DeleteSeries;
    // The message holds a placeholder for a name; without one the text is used as it stands.
    if (const auto at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, ToolName(tool));
    if (Application().Dialogs().MessageBox(question, Application().Title(), TMsgButtons::mbYesNo,
                                           TMsgDlgType::mtConfirmation) != Dialogs::mrYes)
        return;
    // Remembered now, because deleting the tool sends a notification that can move the selection.
    const int deleted = LBTools()->ItemIndex();
    // Called while the tool still exists, so the receiver can look it up.
    if (OnToolDeleting)
        OnToolDeleting(tool);
    FreeEditor();
    delete tool;
    Fill();
    const int n = LBTools()->Items().Count();
    // With four tools, deleting row 3 selects row 2 and deleting row 2 selects row 1; deleting row
    // 0 or 1 selects the last one left, row 2.
    if (n > 0)
        LBTools()->SetItemIndex(deleted >= 2 ? deleted - 1 : n - 1);
    UpdateButtons();
    if (LBTools()->ItemIndex() >= 0)
        LBToolsClick(LBTools());
}

void TFormTeeTools::BCloneClick(TObject *)
{
    TTeeCustomTool *tool = SelectedTool();
    if (!tool)
        return;
    TTeeCustomTool *copy = CloneTool(tool);
    LBTools()->Items().AddObject(ToolName(copy), AsObject(copy));
    // The row was added without Fill, so the notification Fill would have asked for is requested
    // here.
    copy->FreeNotification(this);
    LBTools()->SetItemIndex(LBTools()->Items().Count() - 1);
    UpdateButtons();
}

void TFormTeeTools::Move(int Delta)
{
    TListBox &list = *LBTools();
    const int i = list.ItemIndex(), j = i + Delta;
    if (i < 0 || j < 0 || j >= list.Items().Count())
        return;
    auto *a = dynamic_cast<TTeeCustomTool *>(list.Items().GetObject(i));
    auto *b = dynamic_cast<TTeeCustomTool *>(list.Items().GetObject(j));
    list.Items().Exchange(i, j);
    list.SetItemIndex(j);
    // Rows leave out hidden tools, so the places are looked up in Tools: rows 0 and 1 may be tools
    // 0 and 2. Exchanging by row number would move the wrong ones.
    if (Tools && a && b)
        Tools->Exchange(Tools->IndexOf(a), Tools->IndexOf(b));
    if (TCustomAxisPanel *chart = ChartOfTools())
        chart->Invalidate();
    UpdateButtons();
}

void TFormTeeTools::BMoveUpClick(TObject *) { Move(-1); }
void TFormTeeTools::BMoveDownClick(TObject *) { Move(1); }
