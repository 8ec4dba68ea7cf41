// The pen editor, the button that shows a pen and opens it, and the small routines
// every attribute editor and editor page shares: dialog creation and placement,
// embedding an editor form into a page, questions, list moves, the standard value
// formats, the move-button glyphs and the cursor names.
#pragma once

#include "chart/engine/TeCanvas.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

class TChartSeries;
class TPicture;

class TPenDialog : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPenDialog(TComponent *AOwner);
    ~TPenDialog() override;

    // The pen edited; changes go to it at once.
    TPen *Pen() const { return pen_; }
    void SetPen(TPen *Value) { pen_ = Value; }
    bool Modified() const { return modified_; }

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCheckBox *CBVisible() const { return Control<TCheckBox>("CBVisible"); }
    TComboFlat *CBStyle() const { return Control<TComboFlat>("CBStyle"); }
    TComboFlat *CBEndStyle() const { return Control<TComboFlat>("CBEndStyle"); }
    TButtonColor *BColor() const { return Control<TButtonColor>("BColor"); }
    TEdit *SEWidth() const { return Control<TEdit>("SEWidth"); }
    TUpDown *UDWidth() const { return Control<TUpDown>("UDWidth"); }
    TEdit *ESpace() const { return Control<TEdit>("ESpace"); }
    TUpDown *UDSpace() const { return Control<TUpDown>("UDSpace"); }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void SEWidthChange(TObject *Sender);
    Q_INVOKABLE void CBEndStyleChange(TObject *Sender);
    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void BCancelClick(TObject *Sender);
    Q_INVOKABLE void CBStyleChange(TObject *Sender);
    Q_INVOKABLE void BColorClick(TObject *Sender);
    Q_INVOKABLE void ESpaceChange(TObject *Sender);
    // Paints one item of the style combo: a sample line in the pen's colour and the text.
    void CBStyleDrawItem(TCanvas &Canvas, int Index, const TRect &Rect, bool Selected);

protected:
    // For a descendant that reads its own form description, then calls Init.
    TPenDialog(TComponent *AOwner, std::nullptr_t);
    void Init();

private:
    TChartPen *ChartPen() const { return dynamic_cast<TChartPen *>(pen_); }
    bool IsSmallDotsItem(int Index) const;
    void EnableStyleCombo();
    void EnableWidthControls(bool Width);

    TPen *pen_ = nullptr;
    std::unique_ptr<TChartPen> backup_;
    bool modified_ = false;
    bool showing_ = false;
};

// A button that shows a sample of its pen and edits it in the pen editor.
class TButtonPen : public TTeeButton {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TButtonPen(TComponent *AOwner);
    void LinkPen(TPen *Pen);
    TPen *Pen() const { return dynamic_cast<TPen *>(instance_); }
    // Set by an editor whose pen takes its colour elsewhere.
    bool HideColor = false;
    // The editor while it is open, nullptr otherwise.
    TPenDialog *Dialog() const { return dialog_; }
    void DrawSymbol(TTeeCanvas &Canvas) override;
    // Opens the editor; OnClick fires only when it was closed with OK.
    void Click() override;

private:
    TPenDialog *dialog_ = nullptr;
};

namespace TeePenDlg {

// Points Field at Value and moves the free notification that clears the pointer when its
// target goes; false when Field held Value already.
template <class T> bool SetNotifiedLink(TComponent *Self, T *&Field, T *Value)
{
    if (Field == Value)
        return false;
    if (Field)
        Field->RemoveFreeNotification(Self);
    Field = Value;
    if (Field)
        Field->FreeNotification(Self);
    return true;
}

// Makes the editor buttons, the flat combo and the pen button known to form
// descriptions; every editor form calls it before it loads.
void RegisterEditorControls();
// Centred on the owner form when there is one, else on the screen.
void CenterDialog(TCustomForm &Form);
// The control's form, or the control itself when it has none.
TWinControl *OwnerFormOf(TComponent *Control);
// A dialog of the class owned by the control's form, centred on it, with a dialog
// border. The caller shows it and frees it.
template <typename FormClass>
std::unique_ptr<FormClass> CreateEditorDialog(TComponent *Control)
{
    auto form = std::make_unique<FormClass>(OwnerFormOf(Control));
    form->SetAlign(Controls::alNone);
    CenterDialog(*form);
    form->SetBorderStyle(Forms::bsDialog);
    return form;
}
// Links the button to the series' colour; an automatic colour shows as the colour the
// series draws in.
void LinkSeriesColor(TButtonColor &Button, TChartSeries *Series);
std::unique_ptr<TPenDialog> CreatePenDialog(TComponent *Control, TPen *Pen, bool HideColor = false);

// Told when Edited (the component the form edits) is freed by someone else while the form
// shows: the form's buttons forget the pens and colours of it they show, and the form,
// with nothing left to edit, is disabled and hidden (a dialog is cancelled), so that
// neither a click nor a repaint reaches what was freed. Called before the form takes its
// own links to Edited, so that it is told last, when those have let go; nullptr, or
// another component, replaces what it was told of before.
void LetGoWhenFreed(TCustomForm &Form, TComponent *Edited);
// The form takes the component it edits into Field, heard of as LetGoWhenFreed says.
template <class T>
void HoldEdited(TCustomForm &Form, THeld<T> &Field, T *Value)
{
    LetGoWhenFreed(Form, Value);
    Field = Value;
}
// Makes the form a borderless child of the page and shows it; Tagged is the object it
// edits, which the form reads when it shows (and is let go of as LetGoWhenFreed says).
void EmbedFormWithTag(TCustomForm &Form, TWinControl &Parent, TObject *Tagged);
void EmbedForm(TCustomForm &Form, TWinControl &Parent);
// The form the control sits in, nullptr when none.
TCustomForm *ParentFormOf(TControl *Form);
void ScaleToParentForm(TCustomForm &Form);

void SetControlsVisible(bool Visible, std::initializer_list<TControl *> Controls);
// For radio buttons that act as one group: the index of the clicked one among the
// named buttons of Form, -1 when it is none of them. The others are unchecked, so
// that each can be clicked again.
int ChosenRadioButton(TComponent &Form, TObject *Sender, std::initializer_list<const char *> Names);
// A Yes/No question; true on Yes.
bool AskYesNo(const std::string &Message, TControl *Control = nullptr);
// "Delete <name> ?"
bool ConfirmDelete(const std::string &Name, TControl *Control = nullptr);
void AddDefaultValueFormats(TStrings &Strings);
// The glyphs of the move-up and move-down buttons, enabled and disabled side by side.
void LoadArrowBitmaps(TBitmap &UpGlyph, TBitmap &DownGlyph);
// Appends the selected items (with their objects) to Target and deletes them from Source.
void MoveSelectedItems(TListBox &Source, TListBox &Target);
void MoveAllItems(TStrings &Source, TStrings &Target);

// Cursor names: the stock cursors by their identifiers, and "crTeeHand" for the
// library's hand cursor.
bool CursorFromIdent(const std::string &Ident, TCursor &Cursor);
bool CursorToIdent(TCursor Cursor, std::string &Ident);
std::string StripCursorPrefix(const std::string &Name);
TCursor CursorFromShortName(TCursor Default, const std::string &Name);
void FillCursorCombo(TComboBox &Combo, TCursor Cursor);
// The cursor's picture; the picture is cleared when there is none.
void DrawCursorPicture(TCursor Cursor, TPicture &Picture);

} // namespace TeePenDlg
