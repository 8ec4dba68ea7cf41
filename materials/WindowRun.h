// A computation that runs inside a window's button handler and lets the window's messages
// through between its steps. While it runs, the controls that could change its input or
// the place its results go to are off; closing the window stops it first and closes the
// window once the run has ended.
#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"

#include <utility>
#include <vector>

namespace WindowRun {

class TRun;

// One run from Begin to the end of the scope that holds it, however that scope is left.
class TRunScope {
public:
    TRunScope(TRunScope &&Other) noexcept
        : run_(std::exchange(Other.run_, nullptr)), off_(std::move(Other.off_)),
          focusBack_(std::exchange(Other.focusBack_, nullptr))
    {
    }
    TRunScope(const TRunScope &) = delete;
    TRunScope &operator=(const TRunScope &) = delete;
    TRunScope &operator=(TRunScope &&) = delete;
    ~TRunScope();

private:
    friend class TRun;
    struct TOff {
        TControl *control;
        bool wasEnabled;
    };
    TRunScope(TRun *Run, std::vector<TOff> Off, TWinControl *FocusBack)
        : run_(Run), off_(std::move(Off)), focusBack_(FocusBack)
    {
    }
    TRun *run_;
    std::vector<TOff> off_;
    // The control whose focus Stop took (one of the form's own, which outlive the run).
    TWinControl *focusBack_;
};

class TRun {
public:
    // StopFlag is the window's Stop flag.
    TRun(TCustomForm &Form, bool &StopFlag) : form_(Form), stop_(StopFlag) {}

    // The button that sets the stop flag: on only while a run is in progress.
    void SetStopButton(TControl *Stop)
    {
        stopButton_ = Stop;
        if (stopButton_)
            stopButton_->SetEnabled(running_);
    }

    bool Running() const { return running_; }

    // Clears the stop flag, turns the controls given off (each gets back the state it had)
    // and Stop on, until the scope returned ends. When the focus was in a control turned off
    // (the Compute or Run button pressed from the keyboard), Stop takes it, so that the next
    // Space or Enter stops the run; the control gets it back at the end.
    [[nodiscard]] TRunScope Begin(const std::vector<TControl *> &Off)
    {
        TWinControl *const focused = Controls::FocusedControl();
        bool focusGoesOff = false;
        std::vector<TRunScope::TOff> off;
        off.reserve(Off.size());
        for (TControl *c : Off)
            if (c) {
                focusGoesOff = focusGoesOff || Holds(c, focused);
                off.push_back({c, c->Enabled()});
                c->SetEnabled(false);
            }
        stop_ = false;
        closePending_ = false;
        running_ = true;
        TWinControl *focusBack = nullptr;
        if (stopButton_) {
            stopButton_->SetEnabled(true);
            auto *stop = dynamic_cast<TWinControl *>(stopButton_);
            if (focusGoesOff && stop && stop->CanFocus()) {
                stop->SetFocus();
                focusBack = focused;
            }
        }
        return TRunScope(this, std::move(off), focusBack);
    }

    // True once Stop was pressed or the window was asked to close.
    bool Stopping() const { return stop_ || closePending_ || form_.ModalResult() != Dialogs::mrNone; }

    // For the window's close query: during a run, closing acts as Stop and waits for the
    // run to end; the window then closes by itself.
    bool MayClose()
    {
        if (!running_)
            return true;
        stop_ = true;
        closePending_ = true;
        return false;
    }

private:
    friend class TRunScope;
    // Whether Focused is Control or lies inside it.
    static bool Holds(const TControl *Control, const TControl *Focused)
    {
        for (const TControl *c = Focused; c; c = c->Parent())
            if (c == Control)
                return true;
        return false;
    }
    void End()
    {
        running_ = false;
        stop_ = false;
        if (stopButton_)
            stopButton_->SetEnabled(false);
        // A modal window asked to close closes when its handler returns; any other closes now.
        if (closePending_) {
            closePending_ = false;
            if (form_.ModalResult() == Dialogs::mrNone)
                form_.Close();
        }
    }
    TCustomForm &form_;
    bool &stop_;
    TControl *stopButton_ = nullptr;
    bool running_ = false;
    bool closePending_ = false;
};

inline TRunScope::~TRunScope()
{
    if (!run_)
        return;
    for (auto it = off_.rbegin(); it != off_.rend(); ++it)
        it->control->SetEnabled(it->wasEnabled);
    // Stop is about to go off: the focus it took, if it still has it, goes back where it was.
    const auto *stop = dynamic_cast<const TWinControl *>(run_->stopButton_);
    if (focusBack_ && stop && stop->Focused() && focusBack_->CanFocus())
        focusBack_->SetFocus();
    run_->End();
}

} // namespace WindowRun
