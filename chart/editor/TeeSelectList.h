// Two lists side by side: what is available and what is chosen, in order. Buttons move
// items across and up and down the chosen list; every change is announced.
#pragma once

#include "platform/widgets/Buttons.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TSelectListForm : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSelectListForm(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TListBox *FromList() const { return Control<TListBox>("FromList"); }
    TListBox *ToList() const { return Control<TListBox>("ToList"); }

    // After every change of the selection.
    TNotifyEvent OnChanged;
    void EnableButtons();

    Q_INVOKABLE void BRightOneClick(TObject *Sender);
    Q_INVOKABLE void BRightAllClick(TObject *Sender);
    Q_INVOKABLE void BLeftOneClick(TObject *Sender);
    Q_INVOKABLE void BLeftAllClick(TObject *Sender);
    Q_INVOKABLE void BMoveUPClick(TObject *Sender);
    Q_INVOKABLE void BMoveDownClick(TObject *Sender);
    Q_INVOKABLE void FromListDblClick(TObject *Sender);
    Q_INVOKABLE void ToListDblClick(TObject *Sender);
    Q_INVOKABLE void ListClick(TObject *Sender);

private:
    // Moves the selected (or all) items of From to the end of To.
    static void MoveItems(TListBox &From, TListBox &To, bool All);
    void MoveUpDown(int Delta);
    void Changed();
};
