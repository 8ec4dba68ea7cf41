// Common controls: page control with tab sheets, track bar, up-down buttons, image list.
#pragma once

#include "platform/widgets/Controls.h"

#include <memory>
#include <vector>

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent *AOwner);
    ~TTabSheet() override;
    TPageControl *PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl *Value);
    int PageIndex() const;
    // Whether the sheet's tab shows; a sheet without a tab can still be the active one.
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool Value);
    int ImageIndex = -1;

protected:
    void SetTextBuf(const std::string &Value) override;

private:
    friend class TPageControl;
    TPageControl *pageControl_ = nullptr;
    bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent *AOwner);
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet *Pages(int Index) const;
    TTabSheet *ActivePage() const { return active_; }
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

protected:
    void AdjustClientRect(TRect &Rect) const override;
    void AlignControls(TControl *AControl, TRect &Rect) override;
    virtual bool CanChange();
    virtual void Change();

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet *Page);
    void RemovePage(TTabSheet *Page);
    void UpdateTabs();
    std::vector<TTabSheet *> pages_;
    TTabSheet *active_ = nullptr;
    bool updating_ = false;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

enum TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TWinControl {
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

enum TUDBtnType { btNext, btPrev };

// Two arrow buttons that step a position between Min and Max; an associated edit shows it.
class TUpDown : public TCustomControl {
public:
    explicit TUpDown(TComponent *AOwner);
    int Min = 0;
    int Max = 100;
    int Increment = 1;
    bool Wrap = false;
    int Position() const { return position_; }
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

private:
    void ShowInAssociate();
    int position_ = 0;
    TWinControl *associate_ = nullptr;
};

// Equal-sized pictures drawn by index.
class TImageList : public TComponent {
public:
    explicit TImageList(TComponent *AOwner);
    ~TImageList() override;
    int Width = 16;
    int Height = 16;
    int Count() const { return static_cast<int>(images_.size()); }
    // Adds a copy; MaskColor (clNone: none) is drawn transparent. Returns the index.
    int AddMasked(const TBitmap &Image, TColor MaskColor);
    int Add(const TBitmap &Image) { return AddMasked(Image, clNone); }
    void Delete(int Index);
    void Clear();
    void Draw(TCanvas &Canvas, int X, int Y, int Index, bool Enabled = true) const;
    void GetBitmap(int Index, TBitmap &Image) const;

private:
    struct Entry {
        std::unique_ptr<TBitmap> image;
        TColor mask;
    };
    std::vector<Entry> images_;
};
