/*
 * Loads a form that edits one of a chart's four titles and writes the user's edits straight to the
 * title TheTitle points at. The combo picks the title, FillTitle copies its state into the
 * controls, and the click and change handlers carry edits back. Filling is true from construction
 * until the first FormShow and again during each fill, so handlers that test it ignore values set
 * by code; the memo has its own flag, SettingText.
 */
#include "chart/editor/TeeEdiTitl.h"

#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeStringsEditor.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"

namespace {

void RegisterEdiTitlClasses()
{
    // The static's initialiser runs on the first call only, so later pages skip the registration.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFormTeeTitle>();
        return true;
    }();
    (void)done;
}

// Items of the alignment combo: "Left", "Center", "Right".
int AlignItem(TAlignment a) { return a == Controls::taLeftJustify ? 0 : a == Controls::taRightJustify ? 2 : 1; }

// Inverse of AlignItem for 0 to 2; any other index, such as -1 for no selection, gives centre.
TAlignment AlignOfItem(int i)
{
    return i == 0 ? Controls::taLeftJustify : i == 2 ? Controls::taRightJustify : Controls::taCenter;
}

} // namespace

TFormTeeTitle::TFormTeeTitle(TComponent *AOwner, TChartTitle *Title, TCustomChart *Chart)
    : TForm(AOwner), TheChart(Chart), TheTitle(Title)
{
    // The classes are registered before the resource is read, because reading it creates the
    // controls by class name.
    RegisterEdiTitlClasses();
    Classes::ReadComponentResource(this, "TeeEdiTitl.vfm");
    if (!Control("PageControlTitle"))
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsNone);
    auto *pages = Control<TPageControl>("PageControlTitle");
    shapeEditor_ = TeeCustomShapeEditor::EmbedShapeEditorPages(*pages, TheTitle);
    // Set after the embedding, so the page opens on TabSheet1 whichever tab the embedding left
    // active.
    pages->SetActivePage(Control<TTabSheet>("TabSheet1"));
    // The shape editor's pages sit in this page control, so it learns of tab changes only through
    // this hook.
    pages->OnChange = [this](TObject *Sender) {
        if (shapeEditor_)
            shapeEditor_->PC1Change(Sender);
    };
    TeeProcs::EnableControls(false, {Control("ECustLeft"), Control("ECustTop"), UpDown("UDLeft"), UpDown("UDTop")});
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TFormTeeTitle::FormShow(TObject *)
{
    if (TheTitle && TheChart) {
        auto *titles = Control<TComboBox>("CBTitles");
        // The title is matched by pointer; one that is none of the first three is shown as the
        // footer, item 3.
        titles->SetItemIndex(TheTitle == TheChart->Title()      ? 0
                             : TheTitle == TheChart->SubTitle() ? 1
                             : TheTitle == TheChart->SubFoot()  ? 2
                                                                : 3);
        FillTitle();
    }
    // FillTitle puts back the value it found, which is still true on the first show, so the flag
    // has to be cleared here.
    Filling = false;
}

void TFormTeeTitle::CBTitlesChange(TObject *)
{
    if (!TheChart)
        return;
    switch (Control<TComboBox>("CBTitles")->ItemIndex()) {
    case 0: TheTitle = TheChart->Title(); break;
    case 1: TheTitle = TheChart->SubTitle(); break;
    case 2: TheTitle = TheChart->SubFoot(); break;
    default: TheTitle = TheChart->Foot(); break;
    }
    FillTitle();
}

// Saves and restores Filling instead of clearing it, so that a fill started while the flag is
// already up does not let handlers through early.
void TFormTeeTitle::FillTitle()
{
    if (!TheTitle)
        return;
    const bool was = Filling;
    Filling = true;
    Control<TComboBox>("CBAlign")->SetItemIndex(AlignItem(TheTitle->Alignment()));
    Check("CBVisible")->SetChecked(TheTitle->Visible());
    Check("CBAdjust")->SetChecked(TheTitle->AdjustFrame());
    Check("CBCustPos")->SetChecked(TheTitle->CustomPosition());
    UpDown("UDLeft")->SetPosition(TheTitle->Left());
    UpDown("UDTop")->SetPosition(TheTitle->Top());
    UpDown("UDMargin")->SetPosition(TheTitle->VertMargin());
    UpdateCustomPosition();
    // MTextChange tests this flag, not Filling. Without it, a change event during the assignment
    // could write the memo back over the title it is being loaded from.
    SettingText = true;
    Control<TMemo>("MText")->Lines().Assign(TheTitle->Text());
    SettingText = false;
    // The shape pages hold their own target and would otherwise go on editing the previously
    // chosen title.
    if (shapeEditor_)
        shapeEditor_->BindShape(TheTitle);
    Filling = was;
}

// Enables the position boxes only for a title with a custom position, and then reloads Left and
// Top, since the title may have moved since the boxes were last filled.
void TFormTeeTitle::UpdateCustomPosition()
{
    const bool custom = TheTitle && TheTitle->CustomPosition();
    TeeProcs::EnableControls(custom, {Control("ECustLeft"), Control("ECustTop"), UpDown("UDLeft"), UpDown("UDTop")});
    if (custom) {
        const bool was = Filling;
        Filling = true;
        UpDown("UDLeft")->SetPosition(TheTitle->Left());
        UpDown("UDTop")->SetPosition(TheTitle->Top());
        Filling = was;
    }
}

void TFormTeeTitle::CBVisibleClick(TObject *)
{
    if (TheTitle && !Filling)
        TheTitle->SetVisible(Check("CBVisible")->Checked());
}

void TFormTeeTitle::CBAdjustClick(TObject *)
{
    if (TheTitle && !Filling)
        TheTitle->SetAdjustFrame(Check("CBAdjust")->Checked());
}

void TFormTeeTitle::CBAlignChange(TObject *)
{
    if (TheTitle && !Filling)
        TheTitle->SetAlignment(AlignOfItem(Control<TComboBox>("CBAlign")->ItemIndex()));
}

void TFormTeeTitle::MTextChange(TObject *)
{
    if (!TheTitle || SettingText)
        return;
    TStrings &lines = Control<TMemo>("MText")->Lines();
    // The same text again would repaint the chart for nothing.
    if (!TheTitle->Text()->Equals(&lines))
        TheTitle->Text()->Assign(&lines);
}

void TFormTeeTitle::Button1Click(TObject *)
{
    auto *memo = Control<TMemo>("MText");
    // The dialog works on a copy, so cancelling leaves the memo untouched. The title is not
    // written here; that is left to the memo's change handler, MTextChange.
    TStringList lines;
    lines.Assign(&memo->Lines());
    if (TeeStringsEditor::EditStrings(this, &lines, false))
        memo->Lines().Assign(&lines);
}

void TFormTeeTitle::CBCustPosClick(TObject *)
{
    if (!TheTitle || Filling)
        return;
    TheTitle->SetCustomPosition(Check("CBCustPos")->Checked());
    // Runs after the title has its new setting, because it reads CustomPosition back from the
    // title.
    UpdateCustomPosition();
}

void TFormTeeTitle::ECustLeftChange(TObject *)
{
    if (Filling || !TheTitle || !TheTitle->CustomPosition())
        return;
    // The up-down's number is used, not the edit's text. With Left at 40 and the up-down at 40
    // nothing is written; at 41 the title moves.
    if (const int v = UpDown("UDLeft")->Position(); v != TheTitle->Left())
        TheTitle->SetLeft(v);
}

void TFormTeeTitle::ECustTopChange(TObject *)
{
    if (Filling || !TheTitle || !TheTitle->CustomPosition())
        return;
    if (const int v = UpDown("UDTop")->Position(); v != TheTitle->Top())
        TheTitle->SetTop(v);
}

void TFormTeeTitle::Edit1Change(TObject *)
{
    // Unlike the other handlers this one also needs the form on screen, so margin changes before
    // that are ignored.
    if (TheTitle && !Filling && Showing())
        TheTitle->SetVertMargin(UpDown("UDMargin")->Position());
}
