// The page control: a row of tabs over a stack of tab sheets, one shown at a time. With
// every tab hidden it is a frame whose shown page the program chooses by index.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/Controls.h"

#include <functional>
#include <string>
#include <vector>

class TRzPageControl;

using TRzTabChangingEvent = std::function<void(TObject *Sender, int NewIndex, bool &AllowChange)>;

class TRzTabSheet : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool TabEnabled READ TabEnabled WRITE SetTabEnabled)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
public:
    explicit TRzTabSheet(TComponent *AOwner);
    ~TRzTabSheet() override;

    TRzPageControl *PageControl() const { return pageControl_; }
    void SetPageControl(TRzPageControl *Value);
    // Position in the page control's page list, -1 without one.
    int PageIndex() const;
    void SetPageIndex(int Value);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool Value);
    bool TabEnabled() const { return tabEnabled_; }
    void SetTabEnabled(bool Value);
    // -1 when the tab is hidden, else the number of visible tabs before it.
    int TabIndexOfSheet() const;
    void SetParent(TWinControl *AParent) override;

protected:
    void Paint() override;
    void CMTextChanged() override;

private:
    friend class TRzPageControl;
    TRzPageControl *pageControl_ = nullptr;
    bool tabVisible_ = true;
    bool tabEnabled_ = true;
};

class TRzPageControl : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
public:
    explicit TRzPageControl(TComponent *AOwner);
    ~TRzPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TRzTabSheet *Pages(int Index) const;
    TRzTabSheet *ActivePage() const { return activePage_; }
    // Shows the sheet (nil: none) and fires OnChange when the active page changed.
    void SetActivePage(TRzTabSheet *Sheet);
    // -1 when no page is active.
    int GetActivePageIndex() const;
    // An index out of range leaves no page active.
    void SetActivePageIndex(int Index);
    // Hides every tab: the shown page is chosen by code only.
    void HideAllTabs();
    void ShowAllTabs();
    int TabHeight() const { return tabHeight_; }
    void SetTabHeight(int Value);
    // The index among the visible tabs of the active page, -1 when none.
    int TabIndex() const;
    // The tab (index among visible tabs) under a client point, -1 when none.
    int TabAtPos(TPoint P) const;
    // The rectangle of a visible tab.
    TRect TabRect(int TabIndex) const;

    TNotifyEvent OnChange;
    TRzTabChangingEvent OnChanging;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;

protected:
    friend class TRzTabSheet;
    void AddPage(TRzTabSheet *Sheet);
    void RemovePage(TRzTabSheet *Sheet);
    void TabsChanged();
    void AdjustClientRect(TRect &Rect) const override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Loaded() override;
    bool AnyTabVisible() const;
    // A tab chosen by the user: asks OnChanging first.
    void SelectTab(int TabIndex);
    std::vector<TRzTabSheet *> VisibleTabs() const;

private:
    std::vector<TRzTabSheet *> pages_;
    TRzTabSheet *activePage_ = nullptr;
    int tabHeight_ = 19;
    bool destroying_ = false;
};
