/*
 * Shows a modal memo dialog for a list of lines or a single text and hands the result back to the
 * caller. EditStrings and EditText both go through Edit, which fills the memo, runs the dialog
 * and, after OK on an editable text, lets the caller's Take function read it back. The form reads
 * its controls from a resource, so its classes have to be registered before that. The button
 * handlers work on the memo alone, which leaves the caller's data untouched until the dialog
 * closes.
 */
#include "chart/editor/TeeStringsEditor.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <functional>
#include <memory>

namespace {

void RegisterStringsEditorClasses()
{
    // The static initialiser runs once, so both callers can ask for registration without repeating
    // it.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TStringsEditor>();
        return true;
    }();
    (void)done;
}

TFileDialogOptions TextFileOptions(const char *Title)
{
    TFileDialogOptions o;
    o.Title = Title;
    o.Filter = "Text File|*.txt";
    o.DefaultExt = "txt";
    return o;
}

void CenterOn(TCustomForm &Dialog, const TCustomForm *Owner)
{
    if (!Owner)
        return;
    Dialog.SetPosition(Forms::poDesigned);
    // An owner at 100 with width 800 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
    Dialog.SetLeft(Owner->Left() + (Owner->Width() - Dialog.Width()) / 2);
    Dialog.SetTop(Owner->Top() + (Owner->Height() - Dialog.Height()) / 2);
}

bool Edit(TCustomForm *Owner, bool ReadOnly, bool Center, const std::function<void(TMemo &)> &Fill,
          const std::function<void(TMemo &)> &Take)
{
    RegisterStringsEditorClasses();
    auto dialog = std::make_unique<TStringsEditor>(Owner);
    if (Center)
        CenterOn(*dialog, Owner);
    TMemo &memo = *dialog->Memo1();
    Fill(memo);
    memo.SetReadOnly(ReadOnly);
    const bool ok = dialog->ShowModal() == Dialogs::mrOk;
    if (ok && !ReadOnly)
        Take(memo);
    // A read-only dialog closed with OK also gives true, although nothing was taken over.
    return ok;
}

} // namespace

TStringsEditor::TStringsEditor(TComponent *AOwner) : TForm(AOwner)
{
    RegisterStringsEditorClasses();
    Classes::ReadComponentResource(this, "StringsEditor.vfm");
    OnKeyDown = [this](TObject *Sender, std::uint16_t &Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
    if (Memo1())
        SetActiveControl(Memo1());
}

void TStringsEditor::Button3Click(TObject *)
{
    const std::string selected = Memo1()->SelText();
    // Without a selection the whole text is copied.
    Application().Dialogs().SetClipboardText(selected.empty() ? Memo1()->Text() : selected);
}

void TStringsEditor::Button4Click(TObject *)
{
    TFileDialogOptions o = TextFileOptions("Select text file");
    o.FileMustExist = true;
    const std::string file = Application().Dialogs().OpenFileName(o);
    // An empty name means no file was chosen, and the memo keeps its text.
    if (!file.empty())
        Memo1()->Lines().LoadFromFile(file);
}

void TStringsEditor::Button5Click(TObject *)
{
    TFileDialogOptions o = TextFileOptions("Save as text file");
    o.OverwritePrompt = true;
    const std::string file = Application().Dialogs().SaveFileName(o);
    if (!file.empty())
        Memo1()->Lines().SaveToFile(file);
}

void TStringsEditor::FormKeyDown(TObject *, std::uint16_t &Key, TShiftState)
{
    // Key 27 is Escape; it ends the dialog with mrCancel, so Edit skips Take.
    if (Key == 27)
        SetModalResult(Dialogs::mrCancel);
}

namespace TeeStringsEditor {

bool EditStrings(TCustomForm *Owner, TStrings *Strings, bool ReadOnly)
{
    // Centred only on an owner that has no owner itself, whereas EditText centres on whatever
    // owner it is given.
    return Edit(
        Owner, ReadOnly, Owner && !Owner->Owner(), [&](TMemo &m) { m.Lines().Assign(Strings); },
        [&](TMemo &m) { Strings->Assign(&m.Lines()); });
}

bool EditText(TCustomForm *Owner, std::string &Text, bool ReadOnly)
{
    return Edit(
        Owner, ReadOnly, Owner != nullptr, [&](TMemo &m) { m.SetText(Text); }, [&](TMemo &m) { Text = m.Text(); });
}

} // namespace TeeStringsEditor
