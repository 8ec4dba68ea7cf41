/*
 * Runs the property form of a tree-of-boxes series. FormShow takes the series from the form's tag
 * object, loads the spacing, pen and line style controls, and fills the node list from
 * TreeEntries. Selecting an entry leads to ShowNode, which loads that node's box into the
 * controls; their change handlers write back to the box or series. Handlers write only while
 * Editing() holds, so code that fills controls first clears showing_ or sets filling_. The list is
 * in tree order, so listed_ maps each entry to its node index and must be rebuilt together with
 * the list.
 */
#include "chart/series/TeeOrgSeriesEdit.h"

#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStringsEditor.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>

namespace {

// Items of the alignment combo: "Left", "Center", "Right".
int AlignItem(TAlignment a) { return a == Controls::taLeftJustify ? 0 : a == Controls::taRightJustify ? 2 : 1; }

// The inverse of AlignItem. Any index other than 0 or 2 gives centred, including -1 for no
// selection.
TAlignment AlignOfItem(int i)
{
    return i == 0 ? Controls::taLeftJustify : i == 2 ? Controls::taRightJustify : Controls::taCenter;
}

// Without a line break find_first_of gives npos and the whole text is returned; "Sales\r\nEurope"
// gives "Sales".
std::string FirstLine(const std::string &Text) { return Text.substr(0, Text.find_first_of("\r\n")); }

// The memo's lines as a node text, split where the node's box splits its lines.
std::string NodeText(TStrings &Lines)
{
    std::string text;
    for (int i = 0; i < Lines.Count(); ++i) {
        // The separator goes before each line but the first, so one line gets none and no text
        // ends in an extra one.
        if (i)
            text += TeeProcs::TeeLineSeparator;
        text += Lines.Get(i);
    }
    return text;
}

} // namespace

TOrgSeriesEditor::TOrgSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Must come before the resource is read: the reader can only create controls whose classes are
    // registered.
    TeeOrgSeriesEdit::Register();
    Classes::ReadComponentResource(this, "TeeOrgSeriesEdit.vfm");
    if (!Control("PageOrg"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    auto *pages = Control<TPageControl>("PageOrg");
    pages->SetActivePage(Control<TTabSheet>("TabOptions"));
    pages->OnChange = [this](TObject *) { PageChanged(); };
    auto *nodePages = Control<TPageControl>("PageControl1");
    // PageControl1 also holds the pages embedded by FormShow, so page changes are passed on to
    // their editor, which is null until the first showing.
    nodePages->OnChange = [this](TObject *Sender) {
        if (shapeEditor_)
            shapeEditor_->PC1Change(Sender);
    };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TOrgSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TOrgSeries *>(TagObject());
    if (!series_)
        return;
    // Keeps the change handlers from writing to the series while its own values are loaded into
    // the controls.
    showing_ = false;
    Control<TScrollBar>("ScrollBar1")->SetPosition(series_->Spacing()->Horizontal());
    Control<TScrollBar>("ScrollBar2")->SetPosition(series_->Spacing()->Vertical());
    Control<TLabel>("LHorizValue")->SetCaption(std::to_string(series_->Spacing()->Horizontal()));
    Control<TLabel>("LVertValue")->SetCaption(std::to_string(series_->Spacing()->Vertical()));
    Control<TButtonPen>("ButtonPen1")->LinkPen(&series_->Pen);
    Control<TComboBox>("CBLineStyle")->SetItemIndex(series_->LineStyle() == TeeOrgSeries::lsDiagonal ? 1 : 0);
    auto *nodePages = Control<TPageControl>("PageControl1");
    if (!shapeEditor_) {
        // the shared box pages follow the node's own ones; the text page comes first
        shapeEditor_ = TeeCustomShapeEditor::EmbedShapeEditorPages(*nodePages, series_->Format());
        marginsEditor_ = TeeMargins::EmbedMarginsEditor(Control<TTabSheet>("TabMargins"), series_->Format()->Margins());
    }
    // Chosen after the embedding, so that the added pages do not decide which page is in front.
    nodePages->SetActivePage(Control<TTabSheet>("TabText"));
    TeeProcs::TranslateForm(this);
    showing_ = true;
    // Entry 0 is the first root. FillNodes guards itself with filling_, so showing_ may already be
    // true here.
    FillNodes(series_->PointCount() > 0 ? 0 : -1);
}

// The label follows the bar even while the form loads; the series is changed only by the user's
// edits.
void TOrgSeriesEditor::ScrollBar1Change(TObject *)
{
    const int v = Control<TScrollBar>("ScrollBar1")->Position();
    Control<TLabel>("LHorizValue")->SetCaption(std::to_string(v));
    if (Editing())
        series_->Spacing()->SetHorizontal(v);
}

void TOrgSeriesEditor::ScrollBar2Change(TObject *)
{
    const int v = Control<TScrollBar>("ScrollBar2")->Position();
    Control<TLabel>("LVertValue")->SetCaption(std::to_string(v));
    if (Editing())
        series_->Spacing()->SetVertical(v);
}

void TOrgSeriesEditor::CBLineStyleChange(TObject *)
{
    if (Editing())
        series_->SetLineStyle(Control<TComboBox>("CBLineStyle")->ItemIndex() == 1 ? TeeOrgSeries::lsDiagonal
                                                                                    : TeeOrgSeries::lsSquared);
}

// ---------------------------------------------------------------- nodes

int TOrgSeriesEditor::SelectedNode() const
{
    // An entry's position is not its node: with roots 0 and 1 and node 2 under 0, the list holds
    // 0, 2, 1, and entry 1 is node 2.
    const int entry = Control<TListBox>("LBNodes")->ItemIndex();
    return entry >= 0 && entry < int(listed_.size()) ? listed_[std::size_t(entry)] : -1;
}

TOrgShape *TOrgSeriesEditor::NodeShape() const
{
    // The node is checked against the items as they are now, since listed_ may date from before
    // points were deleted elsewhere.
    const int node = SelectedNode();
    return series_ && node >= 0 && node < series_->Items()->Count() ? series_->Items()->Item(node)->Format()
                                                                    : nullptr;
}

void TOrgSeriesEditor::FillNodes(int SelectEntry)
{
    if (!series_)
        return;
    auto *list = Control<TListBox>("LBNodes");
    // The earlier value is put back at the end rather than false, so a caller that is itself
    // filling stays guarded.
    const bool was = filling_;
    filling_ = true;
    listed_.clear();
    list->Items().BeginUpdate();
    list->Items().Clear();
    for (const auto &[node, entry] : TeeOrgSeriesEdit::TreeEntries(*series_)) {
        listed_.push_back(node);
        list->Items().Add(entry);
    }
    list->Items().EndUpdate();
    list->SetItemIndex(SelectEntry >= 0 && SelectEntry < int(listed_.size()) ? SelectEntry : -1);
    filling_ = was;
    // Called outright because LBNodesClick ignores selections made while filling_ is set.
    ShowNode();
}

// Finds the node's place in a freshly built tree, as adding a node can shift the entries. A node
// not found leaves nothing selected.
void TOrgSeriesEditor::SelectNode(int Node)
{
    if (!series_)
        return;
    std::vector<int> nodes;
    for (const auto &entry : TeeOrgSeriesEdit::TreeEntries(*series_))
        nodes.push_back(entry.first);
    const auto at = std::find(nodes.begin(), nodes.end(), Node);
    FillNodes(at == nodes.end() ? -1 : int(at - nodes.begin()));
}

void TOrgSeriesEditor::LBNodesClick(TObject *)
{
    if (!filling_)
        ShowNode();
}

void TOrgSeriesEditor::EnableButtons()
{
    const bool any = series_ && series_->PointCount() > 0;
    // an empty series takes a root; otherwise a new node needs its parent chosen
    Control("BAdd")->SetEnabled(series_ && (!any || SelectedNode() >= 0));
    Control("BDelete")->SetEnabled(any && SelectedNode() >= 0);
}

void TOrgSeriesEditor::ShowNode()
{
    // Done before the early return, so the buttons are right even when no node is selected.
    EnableButtons();
    TOrgShape *shape = NodeShape();
    Control("PageControl1")->SetVisible(shape != nullptr);
    if (!shape)
        return;
    const bool was = filling_;
    // Without this, values set below could come back through the change handlers as edits;
    // EWidthChange would even turn automatic sizing off.
    filling_ = true;
    // the node's text is its point's label, which the chart draws
    Control<TMemo>("Memo1")->Lines().SetText(series_->PointLabel(SelectedNode()));
    // Only the displayed number is limited: a width of 40000 shows as 32000 and the box keeps its
    // own.
    Control<TUpDown>("UDWidth")->SetPosition(std::clamp(shape->BoundsWidth(), 0, 32000));
    Control<TUpDown>("UDHeight")->SetPosition(std::clamp(shape->BoundsHeight(), 0, 32000));
    Control<TCheckBox>("CBVisible")->SetChecked(shape->Visible());
    Control<TCheckBox>("CBAutoSize")->SetChecked(shape->AutoSize());
    Control<TCheckBox>("CBClip")->SetChecked(shape->ClipText());
    Control<TComboBox>("ComboFlat1")->SetItemIndex(AlignItem(shape->TextAlignment()));
    TeePenDlg::FillCursorCombo(*Control<TComboBox>("CBCursor"), shape->Cursor());
    if (shapeEditor_)
        shapeEditor_->BindShape(shape);
    if (marginsEditor_)
        marginsEditor_->BindMargins(shape->Margins());
    filling_ = was;
}

void TOrgSeriesEditor::BAddClick(TObject *)
{
    if (!series_)
        return;
    const int parent = series_->PointCount() > 0 ? SelectedNode() : -1;
    if (series_->PointCount() > 0 && parent < 0)
        return;
    // The text uses the count before adding, so a fourth node is named "#3". Such names can repeat
    // after a deletion; nodes are told apart by index alone.
    const int node = series_->AddNode("#" + std::to_string(series_->PointCount()), parent);
    SelectNode(node);
}

void TOrgSeriesEditor::BDeleteClick(TObject *)
{
    const int node = SelectedNode();
    if (!series_ || node < 0)
        return;
    // Read before the list is rebuilt. Deleting entry 3 selects entry 2 and deleting entry 0
    // selects the new entry 0; in an emptied list FillNodes selects none.
    const int entry = Control<TListBox>("LBNodes")->ItemIndex();
    series_->DeletePoint(node);
    series_->RepaintChart();
    FillNodes(std::max(0, entry - 1));
}

void TOrgSeriesEditor::Memo1Change(TObject *)
{
    TOrgShape *shape = NodeShape();
    if (!Editing() || !shape)
        return;
    const int node = SelectedNode();
    const std::string text = NodeText(Control<TMemo>("Memo1")->Lines());
    // The text is kept in two places, the node's box and the point's label, and both must be set
    // together.
    shape->SetText(text);
    series_->SetPointLabel(node, text);
    series_->RepaintChart();
    // the list shows the first line of each node
    auto *list = Control<TListBox>("LBNodes");
    const int entry = list->ItemIndex();
    const std::string shown = list->Items().Get(entry);
    // The entry's leading blanks are carried over to the new text. An entry of blanks only gives
    // npos, and so is kept whole as the indent.
    const std::string indent = shown.substr(0, shown.find_first_not_of(' '));
    // Typing in the second or a later line leaves the entry as it is, and the list is not touched.
    if (shown != indent + FirstLine(text)) {
        const bool was = filling_;
        // Keeps LBNodesClick from reloading the memo while the user types in it.
        filling_ = true;
        list->Items().Put(entry, indent + FirstLine(text));
        list->SetItemIndex(entry);
        filling_ = was;
    }
}

void TOrgSeriesEditor::Button1Click(TObject *)
{
    auto *memo = Control<TMemo>("Memo1");
    // The dialog works on a copy, so the memo changes only when EditStrings reports true.
    TStringList lines;
    lines.Assign(&memo->Lines());
    if (TeeStringsEditor::EditStrings(this, &lines, false))
        memo->Lines().Assign(&lines);
}

void TOrgSeriesEditor::EWidthChange(TObject *)
{
    TOrgShape *shape = NodeShape();
    if (!Editing() || !shape)
        return;
    shape->SetBoundsWidth(TeeMargins::UpDownValue(*Control<TUpDown>("UDWidth")));
    // a size typed in is kept: the box no longer follows its text
    Control<TCheckBox>("CBAutoSize")->SetChecked(false);
    // Set directly as well, so the result does not hang on whether the check box reports a change
    // made by code.
    shape->SetAutoSize(false);
    series_->RepaintChart();
}

void TOrgSeriesEditor::EHeightChange(TObject *)
{
    TOrgShape *shape = NodeShape();
    if (!Editing() || !shape)
        return;
    shape->SetBoundsHeight(TeeMargins::UpDownValue(*Control<TUpDown>("UDHeight")));
    Control<TCheckBox>("CBAutoSize")->SetChecked(false);
    shape->SetAutoSize(false);
    series_->RepaintChart();
}

void TOrgSeriesEditor::CBVisibleClick(TObject *)
{
    if (TOrgShape *shape = NodeShape(); Editing() && shape) {
        shape->SetVisible(Control<TCheckBox>("CBVisible")->Checked());
        series_->RepaintChart();
    }
}

void TOrgSeriesEditor::CBAutoSizeClick(TObject *)
{
    if (TOrgShape *shape = NodeShape(); Editing() && shape) {
        shape->SetAutoSize(Control<TCheckBox>("CBAutoSize")->Checked());
        series_->RepaintChart();
    }
}

void TOrgSeriesEditor::CBClipClick(TObject *)
{
    if (TOrgShape *shape = NodeShape(); Editing() && shape) {
        shape->SetClipText(Control<TCheckBox>("CBClip")->Checked());
        series_->RepaintChart();
    }
}

void TOrgSeriesEditor::ComboFlat1Change(TObject *)
{
    if (TOrgShape *shape = NodeShape(); Editing() && shape) {
        shape->SetTextAlignment(AlignOfItem(Control<TComboBox>("ComboFlat1")->ItemIndex()));
        series_->RepaintChart();
    }
}

void TOrgSeriesEditor::CBCursorChange(TObject *)
{
    // No repaint follows, unlike in the handlers above: the cursor is no part of the drawing.
    if (TOrgShape *shape = NodeShape(); Editing() && shape)
        shape->SetCursor(TeePenDlg::CursorFromShortName(shape->Cursor(), Control<TComboBox>("CBCursor")->Text()));
}

// Catches points added or deleted outside the form by comparing counts only; a changed text or
// parent with the same count does not rebuild the list.
void TOrgSeriesEditor::PageChanged()
{
    if (series_ && int(listed_.size()) != series_->Items()->Count()) {
        const int node = SelectedNode();
        SelectNode(node);
    }
}

namespace TeeOrgSeriesEdit {

// With A a root, B under A, C a root and D under B, the stack starts as C, A; A is taken and
// pushes B, B pushes D, then C is left. The entries are "A", " B", "  D", "C".
std::vector<std::pair<int, std::string>> TreeEntries(const TOrgSeries &Series)
{
    // Points and items can differ in number; only indices valid in both are walked.
    const int n = std::min(Series.PointCount(), Series.Items()->Count());
    // Nodes 1 and 2 that are each other's parent would have no root above them and never be
    // listed. Treating the break as a root lets the walk reach both.
    std::vector<char> isBreak(std::size_t(n), 0);
    for (int b : Series.CycleBreaks())
        if (b < n)
            isBreak[std::size_t(b)] = 1;
    // Gives n empty lists, not a list of one element: a number does not convert implicitly to a
    // vector.
    std::vector<std::vector<int>> children{std::size_t(n)};
    std::vector<int> roots;
    for (int i = 0; i < n; ++i) {
        const int p = isBreak[std::size_t(i)] ? -1 : Series.ParentOf(i);
        // A parent outside the walked range also makes the node a root, so no node is lost.
        if (p < 0 || p >= n)
            roots.push_back(i);
        else
            children[std::size_t(p)].push_back(i);
    }
    std::vector<std::pair<int, std::string>> entries;
    // a list of (node, level) instead of recursion keeps deep trees safe
    std::vector<std::pair<int, int>> pending;
    // Pushed in reverse because the last one pushed is taken first; the entries then come out in
    // index order, as with the children below.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        pending.push_back({*it, 0});
    // Each node stands either in roots or in exactly one list of children, so it is pushed once
    // and the loop ends.
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        entries.push_back({node, std::string(std::size_t(level), ' ') + FirstLine(Series.PointLabel(node))});
        const std::vector<int> &kids = children[std::size_t(node)];
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            pending.push_back({*it, level + 1});
    }
    return entries;
}

void Register()
{
    // The static's initialiser runs once, so every editor constructed may call this again at no
    // cost.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TOrgSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeOrgSeriesEdit
