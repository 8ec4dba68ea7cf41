// A plain multi-line text dialog for editing or viewing lists of text lines; it can
// load the text from and save it to a file and copy it to the clipboard.
#pragma once

#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <string>

class TStringsEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TStringsEditor(TComponent *AOwner);

    TMemo *Memo1() const { return static_cast<TMemo *>(FindComponent("Memo1")); }
    TButton *Button(const char *Name) const { return static_cast<TButton *>(FindComponent(Name)); }

    Q_INVOKABLE void Button3Click(TObject *Sender);
    Q_INVOKABLE void Button4Click(TObject *Sender);
    Q_INVOKABLE void Button5Click(TObject *Sender);
    void FormKeyDown(TObject *Sender, std::uint16_t &Key, TShiftState Shift);
};

namespace TeeStringsEditor {

// True when closed with OK; the lines change only then, and never when read-only.
bool EditStrings(TCustomForm *Owner, TStrings *Strings, bool ReadOnly);
// The same for one text whose lines are separated by CR LF.
bool EditText(TCustomForm *Owner, std::string &Text, bool ReadOnly);

} // namespace TeeStringsEditor
