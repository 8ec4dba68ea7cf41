// Common controls: page control with tab sheets, track bar, up-down buttons, image list.
#pragma once

#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>
#include <memory>
#include <vector>

class TPageControl;

class TTabSheet : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TPageControl *PageControl READ PageControl WRITE SetPageControl)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(int ImageIndex MEMBER ImageIndex)
    Q_PROPERTY(bool Highlighted READ Highlighted WRITE SetHighlighted STORED false)
public:
    explicit TTabSheet(TComponent *AOwner);
    ~TTabSheet() override;
    TPageControl *PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl *Value);
    int PageIndex() const;
    // Moves the sheet to the position among its control's pages (held within them); the
    // other pages keep their order.
    void SetPageIndex(int Value);
    // Whether the sheet's tab shows; a sheet without a tab can still be the active one.
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool Value);
    // A highlighted tab is drawn in the highlight colours, whether it is the selected one or not.
    bool Highlighted() const { return highlighted_; }
    void SetHighlighted(bool Value);
    int ImageIndex = -1;

protected:
    void SetTextBuf(const std::string &Value) override;

private:
    friend class TPageControl;
    TPageControl *pageControl_ = nullptr;
    bool tabVisible_ = true;
    bool highlighted_ = false;
};

class TPageControl : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTabSheet *ActivePage READ ActivePage WRITE SetActivePage)
public:
    explicit TPageControl(TComponent *AOwner);
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet *Pages(int Index) const;
    TTabSheet *ActivePage() const { return active_; }
    // Setting no page (nil, or an index out of range) leaves no page shown and no tab
    // selected; the page control then stays so until a page is chosen again.
    void SetActivePage(TTabSheet *Page);
    // -1 when no page is active; an index out of range leaves no page active.
    int ActivePageIndex() const;
    void SetActivePageIndex(int Index);
    void HideAllTabs();
    // OnChange: the user switched pages; OnChanging may refuse the switch.
    TNotifyEvent OnChange;
    std::function<void(TObject *Sender, bool &AllowChange)> OnChanging;
    // The tab strip height (0 when no tab shows).
    int TabHeight() const;
    // Until the guard goes, the tabs and the layout wait for the pages: when the last hold
    // ends they are brought up to date once, as they would have been after each change.
    // Moving many pages in a row then makes the tab bar anew once instead of once a page.
    class TTabsHeld {
    public:
        void operator()() const { control_->ReleaseTabs(); }
        TPageControl *control_;
    };
    [[nodiscard]] TOnExit<TTabsHeld> HoldTabs();

protected:
    void AdjustClientRect(TRect &Rect) const override;
    void AlignControls(TControl *AControl, TRect &Rect) override;
    bool FillsWithChild(const TControl *Child) const override;
    bool PlacesChildItself(const TControl *Child) const override;
    void Loaded() override;
    void CMShowingChanged() override;
    // The colour behind the tabs changes with the control's.
    void CMColorChanged() override;
    virtual bool CanChange();
    virtual void Change();

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet *Page);
    void RemovePage(TTabSheet *Page);
    void UpdateTabs();
    void ReleaseTabs();
    // Whether the pages' tabs (which, their captions, their highlights) are other than the
    // bar shows.
    bool TabsDiffer() const;
    // Brings the bar's tabs and its selection up to date; true when the tabs themselves
    // changed (not only which one is selected). Remade forces the tabs to be made anew.
    bool ShowTabs(bool Remade = false);
    // A page control that nobody told which page to show opens on its first page with a tab.
    void ShowFirstPageUnlessChosen();
    void UserSelects(int TabIndex);
    std::vector<TTabSheet *> pages_;
    TTabSheet *active_ = nullptr;
    bool updating_ = false;
    // Holds of the tabs open, whether an update waits for their end, and whether one of
    // the updates waiting changed the tabs (which then are made anew at the end).
    int tabsHeld_ = 0;
    bool tabsWaiting_ = false;
    bool tabsChangedWhileHeld_ = false;
    // Code (or the loss of the shown page) left the control with no page on purpose.
    bool noneChosen_ = false;
    // The page a description names, shown once loading ends.
    TTabSheet *streamedActive_ = nullptr;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

namespace ComCtrls {
Q_NAMESPACE
enum TTrackBarOrientation { trHorizontal, trVertical };
Q_ENUM_NS(TTrackBarOrientation)
enum TUDBtnType { btNext, btPrev };
Q_ENUM_NS(TUDBtnType)
// Whether page controls' tab bars take over the pixels of tabs drawn before in the same
// look (on from the start); off, every tab shown is drawn by the style, as a bar was
// painted before they were kept: a picture to compare with.
void KeepDrawnTabs(bool Keep);
} // namespace ComCtrls
using ComCtrls::TTrackBarOrientation;
using ComCtrls::TUDBtnType;

class TTrackBar : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int LineSize READ LineSize WRITE SetLineSize)
    Q_PROPERTY(int PageSize READ PageSize WRITE SetPageSize)
    Q_PROPERTY(int Frequency READ Frequency WRITE SetFrequency)
public:
    explicit TTrackBar(TComponent *AOwner);
    int Min() const;
    void SetMin(int Value);
    int Max() const;
    void SetMax(int Value);
    int Position() const;
    void SetPosition(int Value);
    int LineSize() const;
    void SetLineSize(int Value);
    int PageSize() const;
    void SetPageSize(int Value);
    int Frequency() const;
    void SetFrequency(int Value);
    void SetOrientation(TTrackBarOrientation Value);
    TNotifyEvent OnChange;

protected:
    virtual void Changed();
};


// Two arrow buttons that step a position between Min and Max; an associated edit shows it.
class TUpDown : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Min MEMBER Min)
    Q_PROPERTY(int Max MEMBER Max)
    Q_PROPERTY(int Increment MEMBER Increment)
    Q_PROPERTY(bool Wrap MEMBER Wrap)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(TWinControl *Associate READ Associate WRITE SetAssociate)
public:
    explicit TUpDown(TComponent *AOwner);
    int Min = 0;
    int Max = 100;
    int Increment = 1;
    bool Wrap = false;
    // With an associated edit, the whole number typed there (kept inside Min..Max), as
    // the up-down reads its buddy; otherwise, or while the text is no number, the last one set.
    int Position() const;
    void SetPosition(int Value);
    TWinControl *Associate() const { return associate_; }
    void SetAssociate(TWinControl *Value);
    std::function<void(TObject *Sender, TUDBtnType Button)> OnClick;
    std::function<void(TObject *Sender, bool &AllowChange)> OnChanging;
    // One step as a click on a button does.
    void Step(TUDBtnType Button);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    void ShowInAssociate();
    int position_ = 0;
    TWinControl *associate_ = nullptr;
};

// Equal-sized pictures drawn by index.
class TImageList;

// A client's subscription to an image list's changes. The link unregisters itself when it
// is freed, so a client that dies first leaves the list nothing dangling.
class TChangeLink {
public:
    TChangeLink() = default;
    ~TChangeLink();
    TChangeLink(const TChangeLink &) = delete;
    TChangeLink &operator=(const TChangeLink &) = delete;
    TImageList *Sender() const { return sender_; }
    std::function<void()> OnChange;
    void Change() const
    {
        if (OnChange)
            OnChange();
    }

private:
    friend class TImageList;
    TImageList *sender_ = nullptr;
};

class TImageList : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
    explicit TImageList(TComponent *AOwner);
    ~TImageList() override;
    int Width() const { return width_; }
    int Height() const { return height_; }
    // A new size drops every image, as the cells no longer fit.
    void SetWidth(int Value) { SetSize(Value, height_); }
    void SetHeight(int Value) { SetSize(width_, Value); }
    void SetSize(int AWidth, int AHeight);
    int Count() const { return static_cast<int>(images_.size()); }
    // Adds a copy; MaskColor (clNone: none) is drawn transparent. Returns the index.
    int AddMasked(const TBitmap &Image, TColor MaskColor);
    int Add(const TBitmap &Image) { return AddMasked(Image, clNone); }
    // Replaces the image at Index (out of range: EListError).
    void Replace(int Index, const TBitmap &Image, TColor MaskColor = clNone);
    void Delete(int Index);
    void Clear();
    // A disabled image is drawn in grey; an index out of range draws nothing.
    void Draw(TCanvas &Canvas, int X, int Y, int Index, bool Enabled = true) const;
    void GetBitmap(int Index, TBitmap &Image) const;

    // Every change of the images or their size tells the registered links, then OnChange.
    void RegisterChanges(TChangeLink *Link);
    void UnRegisterChanges(TChangeLink *Link);
    TNotifyEvent OnChange;

protected:
    void Change();

private:
    struct Entry {
        std::unique_ptr<TBitmap> image;
        TColor mask;
    };
    int width_ = 16, height_ = 16;
    std::vector<Entry> images_;
    std::vector<TChangeLink *> links_;
};

// ---------------------------------------------------------------- tree view

class QTreeWidgetItem;
class TTreeView;
class TTreeNodes;

// One node of a tree view. Nodes belong to the view's node list, which makes and frees them.
class TTreeNode : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    ~TTreeNode() override;

    const std::string &Text() const { return text_; }
    void SetText(const std::string &Value);
    // Free for the program's use.
    void *Data = nullptr;
    int ImageIndex = -1;

    TTreeNodes *Owner() const { return owner_; }
    TTreeNode *Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNode *Item(int Index) const;
    bool HasChildren() const { return !children_.empty(); }
    // Position among the siblings, depth (0 for a root) and position in the whole tree.
    int Index() const;
    int Level() const;
    int AbsoluteIndex() const;
    TTreeNode *GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    TTreeNode *GetLastChild() const { return children_.empty() ? nullptr : children_.back(); }
    TTreeNode *GetNextSibling() const;
    TTreeNode *GetPrevSibling() const;
    // The next node in depth-first order, nullptr after the last one.
    TTreeNode *GetNext() const;

    bool Expanded() const;
    // Expanding or collapsing asks the view's OnExpanding / OnCollapsing first.
    void SetExpanded(bool Value);
    void Expand(bool Recurse);
    void Collapse(bool Recurse);
    bool Selected() const;
    void SetSelected(bool Value);
    void Delete();
    void DeleteChildren();

private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNode(TTreeNodes *Owner, TTreeNode *Parent, const std::string &Text);
    std::vector<TTreeNode *> &Siblings() const;
    TTreeNodes *owner_;
    TTreeNode *parent_;
    std::string text_;
    std::vector<TTreeNode *> children_;
    QTreeWidgetItem *item_ = nullptr;
};

class TTreeNodes : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTreeNodes(TTreeView *Owner);
    ~TTreeNodes() override;

    TTreeView *Owner() const { return view_; }
    // Every node of the tree.
    int Count() const;
    // The node at a position in depth-first order.
    TTreeNode *Item(int AbsoluteIndex) const;
    TTreeNode *GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }
    int RootCount() const { return static_cast<int>(roots_.size()); }
    // A node after the last sibling of Sibling (a root when Sibling is nullptr).
    TTreeNode *Add(TTreeNode *Sibling, const std::string &S);
    TTreeNode *AddObject(TTreeNode *Sibling, const std::string &S, void *Ptr);
    // A node before the first sibling of Sibling.
    TTreeNode *AddFirst(TTreeNode *Sibling, const std::string &S);
    // A node in front of Sibling.
    TTreeNode *Insert(TTreeNode *Sibling, const std::string &S);
    // The last (or first) child of Parent; a root when Parent is nullptr.
    TTreeNode *AddChild(TTreeNode *Parent, const std::string &S);
    TTreeNode *AddChildObject(TTreeNode *Parent, const std::string &S, void *Ptr);
    TTreeNode *AddChildFirst(TTreeNode *Parent, const std::string &S);
    void Delete(TTreeNode *Node);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TTreeNode;
    friend class TTreeView;
    TTreeNode *InsertAt(TTreeNode *Parent, int Index, const std::string &S, void *Ptr);
    TTreeView *view_;
    std::vector<TTreeNode *> roots_;
    int updateCount_ = 0;
};

using TTVChangedEvent = std::function<void(TObject *Sender, TTreeNode *Node)>;
using TTVChangingEvent = std::function<void(TObject *Sender, TTreeNode *Node, bool &AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject *Sender, TTreeNode *Node, bool &AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject *Sender, TTreeNode *Node, bool &AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject *Sender, TTreeNode *Node)>;

class TTreeView : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool ShowLines READ ShowLines WRITE SetShowLines)
    Q_PROPERTY(bool ShowRoot READ ShowRoot WRITE SetShowRoot)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
public:
    explicit TTreeView(TComponent *AOwner);
    ~TTreeView() override;

    TTreeNodes &Items() { return *items_; }
    // The selected node, nullptr when none. Selecting asks OnChanging, then fires OnChange.
    TTreeNode *Selected() const;
    void SetSelected(TTreeNode *Node);
    void FullExpand();
    void FullCollapse();
    // The node under a client point, nullptr when none.
    TTreeNode *GetNodeAt(int X, int Y) const;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool Value);
    bool ShowRoot() const { return showRoot_; }
    void SetShowRoot(bool Value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool Value) { hideSelection_ = Value; }

    TTVChangedEvent OnChange;
    TTVChangingEvent OnChanging;
    TTVExpandingEvent OnExpanding;
    TTVCollapsingEvent OnCollapsing;
    TTVExpandedEvent OnExpanded;
    TTVExpandedEvent OnCollapsed;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

protected:
    virtual bool CanChange(TTreeNode *Node);
    virtual void Change(TTreeNode *Node);
    virtual bool CanExpand(TTreeNode *Node);
    virtual bool CanCollapse(TTreeNode *Node);
    bool NativeClicks() const override { return true; }

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    static TTreeNode *NodeOf(QTreeWidgetItem *Item);
    void CurrentChanged(QTreeWidgetItem *Current, QTreeWidgetItem *Previous);
    void ItemExpanded(QTreeWidgetItem *Item, bool Expanded);
    std::unique_ptr<TTreeNodes> items_;
    bool readOnly_ = false;
    bool showLines_ = true;
    bool showRoot_ = true;
    bool hideSelection_ = true;
    // Selection and expansion made here, not by the user: the Qt signals are ignored.
    int quiet_ = 0;
};

// The rich edit as the program uses it: text in lines, the caret as a line and a column,
// the selection, and an event when the caret or the selection moves. It keeps no
// character formatting. Positions count characters from 0.
class TRichEdit : public TMemo {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRichEdit(TComponent *AOwner);

    // The selected text, lines ended by LF as the rich text ends them.
    std::string SelText() const;

    TNotifyEvent OnSelectionChange;

protected:
    void CaretMoved() override;
    void SelectionChanged() override;
    virtual void SelectionChange();

private:
    int lastPosition_ = -1, lastAnchor_ = -1;
};
