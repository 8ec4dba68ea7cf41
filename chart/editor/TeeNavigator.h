// A strip of nine small flat buttons (first, prior, next, last, insert, delete, edit,
// post, cancel) that moves through and edits something row by row. Descendants say what
// the buttons do and when they are enabled.
#pragma once

#include "chart/engine/TeeProcs.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Controls.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TRzRepeatTimer;
class TCustomTeeNavigator;

namespace TeeNavigator {
Q_NAMESPACE
enum TTeeNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel };
Q_ENUM_NS(TTeeNavigateBtn)
// The buttons' names, which are also their default hints.
extern const std::array<const char *, 9> ButtonNames;
} // namespace TeeNavigator

class TTeeNavButton : public TSpeedButton {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeNavButton(TComponent *AOwner);
    ~TTeeNavButton() override;
    int Index = 0;
    // While the mouse holds it down the button clicks again: first after 400 ms, then
    // every 100 ms.
    bool Repeating() const;
    void CMEnabledChanged() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void StopRepeat();
    std::unique_ptr<TRzRepeatTimer> repeat_;
    bool held_ = false;
};

class TCustomTeeNavigator : public TCustomControl, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
public:
    static constexpr int MinBtnWidth = 20;
    static constexpr int MinBtnHeight = 18;
    explicit TCustomTeeNavigator(TComponent *AOwner);
    ~TCustomTeeNavigator() override;

    TTeeNavButton *Buttons(int Index) const { return buttons_[std::size_t(Index)]; }
    int FocusedButton() const { return focused_; }
    // Hints that replace the default ones by position; empty entries keep the default.
    const std::vector<std::string> &Hints() const { return hints_; }
    void SetHints(const std::vector<std::string> &Value);

    virtual void PanelEvent(TTeeEvent &) {}
    virtual void SetPanel(TCustomTeePanel *Value);
    TCustomTeePanel *Panel() const { return panel_; }
    virtual void EnableButtons() {}
    virtual int PageCount() { return 1; }
    virtual void Print() {}
    // Every button click comes here.
    virtual void BtnClick(int Index);
    std::function<void(TCustomTeeNavigator *Sender, int Index)> OnButtonClicked;

    void TeeEvent(TTeeEvent &Event) override { PanelEvent(Event); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;
    void CMEnabledChanged() override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;
    // Lays the visible buttons out over the width; see the algorithm in the source.
    void AdjustSize();

protected:
    virtual void CreateButtons();
    void Paint() override;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void Resize() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void ButtonPressed(TTeeNavButton *Button);
    void ApplyHints();

private:
    friend class TTeeNavButton;
    void ComputeLayout(int &W, int &H);
    std::array<TTeeNavButton *, 9> buttons_{};
    int focused_ = 0;
    std::vector<std::string> hints_;
    TCustomTeePanel *panel_ = nullptr;
    bool laying_ = false;
};
