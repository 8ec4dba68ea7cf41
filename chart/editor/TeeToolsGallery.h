// The dialog in which a tool kind is chosen when a tool is added: the registered tool
// classes in three groups (bound to a series, bound to an axis, the others).
#pragma once

#include <functional>
#include <memory>

#include "chart/engine/Chart.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TTeeToolsGallery : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeToolsGallery(TComponent *AOwner);

    TPageControl *TabControl1() const { return Find<TPageControl>("TabControl1"); }
    TListBox *LBTool() const { return Find<TListBox>("LBTool"); }
    TMemo *MemoDesc() const { return Find<TMemo>("MemoDesc"); }
    TButton *BOk() const { return Find<TButton>("BOk"); }
    TButton *BCan() const { return Find<TButton>("BCan"); }
    // The tool class of the selected item; empty without a selection.
    TTeeClassRef SelectedClass() const;

    Q_INVOKABLE void LBToolClick(TObject *Sender);
    Q_INVOKABLE void LBToolDblClick(TObject *Sender);
    void TabControl1Change(TObject *Sender);

private:
    template <typename T>
    T *Find(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    void FormShow();
    void FillList();
};

namespace TeeToolsGallery {
// The group a tool class belongs to: 0 bound to a series, 1 bound to an axis, 2 others.
int ToolGroup(const TTeeClassRef &ToolClass);
// The kind's display name, from a temporary instance (its class name when it has none).
std::string ToolDisplayName(const TTeeClassRef &ToolClass);
// Draws a list item of a tool kind: the highlight or list colour, the kind's icon at
// the left and its text; lists of tools and of tool kinds share it.
void DrawToolItem(TListBox &List, int Index, const TRect &Rect, const TObject *Tool, bool Selected);
// Makes the list draw its items so: fixed items 18 high; ToolOf gives the tool of an item.
void OwnerDrawTools(TListBox &List, std::function<std::unique_ptr<TObject>(int Index, TObject *&Tool)> ToolOf);
} // namespace TeeToolsGallery
