// The organisation chart's editor: spacing, connector pen and style on one page; on the
// other the tree of nodes, where nodes are added and deleted and each node's text, box
// size, visibility, alignment, cursor, box format and margins are edited.
#pragma once

#include "chart/series/TeeOrgSeries.h"
#include "platform/widgets/CustomForms.h"

#include <vector>
#include "platform/HeldComponent.h"

class TFormTeeShape;
class TMarginsEditor;

class TOrgSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TOrgSeriesEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TOrgSeries *Series() const { return series_; }
    // The node of each entry of the node list, in list order.
    const std::vector<int> &ListedNodes() const { return listed_; }
    // The node selected in the list, -1 when none.
    int SelectedNode() const;
    TFormTeeShape *ShapeEditor() const { return shapeEditor_; }
    TMarginsEditor *MarginsEditor() const { return marginsEditor_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void ScrollBar1Change(TObject *Sender);
    Q_INVOKABLE void ScrollBar2Change(TObject *Sender);
    Q_INVOKABLE void CBLineStyleChange(TObject *Sender);
    Q_INVOKABLE void LBNodesClick(TObject *Sender);
    Q_INVOKABLE void BAddClick(TObject *Sender);
    Q_INVOKABLE void BDeleteClick(TObject *Sender);
    Q_INVOKABLE void Memo1Change(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void EWidthChange(TObject *Sender);
    Q_INVOKABLE void EHeightChange(TObject *Sender);
    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBAutoSizeClick(TObject *Sender);
    Q_INVOKABLE void CBClipClick(TObject *Sender);
    Q_INVOKABLE void ComboFlat1Change(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);

private:
    // Fills the node list and selects the entry given, or none for -1.
    void FillNodes(int SelectEntry);
    void SelectNode(int Node);
    void ShowNode();
    void EnableButtons();
    void PageChanged();
    TOrgShape *NodeShape() const;
    bool Editing() const { return showing_ && !filling_ && series_; }
    THeld<TOrgSeries> series_;
    TFormTeeShape *shapeEditor_ = nullptr;
    TMarginsEditor *marginsEditor_ = nullptr;
    std::vector<int> listed_;
    bool showing_ = false, filling_ = false;
};

namespace TeeOrgSeriesEdit {
void Register();
// The list entries of the tree: depth first from the roots, children in index order,
// each entry the first line of the node's text indented one blank per level. Nodes
// whose parent links loop stand as roots, as the drawing places them.
std::vector<std::pair<int, std::string>> TreeEntries(const TOrgSeries &Series);
} // namespace TeeOrgSeriesEdit
