/*
 * Runs repeat timers from one of two sources, chosen at Start by the pointer to the installed
 * clock. Without a clock, a TTimer created on first use calls Fire; with one, the timer registers
 * a due time and Advance calls Fire. Clocks nest and put their predecessor back, so they must be
 * destroyed in reverse order of creation.
 */
#include "controls/RzClock.h"

#include <algorithm>

namespace {
TRzManualClock *current = nullptr;
}

TRzRepeatTimer::TRzRepeatTimer() = default;

TRzRepeatTimer::~TRzRepeatTimer()
{
    if (current)
        current->Remove(this);
}

void TRzRepeatTimer::Start(int Interval)
{
    // A period of at least 1 moves due_ forward at every tick; with 0 the loop in Advance would
    // never end.
    interval_ = std::max(1, Interval);
    running_ = true;
    if (current) {
        due_ = current->Now() + interval_;
        current->Add(this);
        return;
    }
    if (!timer_) {
        timer_ = std::make_unique<TTimer>(nullptr);
        timer_->SetEnabled(false);
        timer_->SetOnTimer([this](TObject *) { Fire(); });
    }
    timer_->SetInterval(interval_);
    timer_->SetEnabled(true);
}

void TRzRepeatTimer::Stop()
{
    running_ = false;
    if (timer_)
        timer_->SetEnabled(false);
    if (current)
        current->Remove(this);
}

void TRzRepeatTimer::SetInterval(int Interval)
{
    if (running_)
        Start(Interval);
    else
        interval_ = std::max(1, Interval);
}

void TRzRepeatTimer::Fire()
{
    if (running_ && OnTick)
        OnTick();
}

TRzManualClock::TRzManualClock() : previous_(current) { current = this; }

TRzManualClock::~TRzManualClock()
{
    for (TRzRepeatTimer *t : timers_)
        t->running_ = false;
    current = previous_;
}

TRzManualClock *TRzManualClock::Current() { return current; }

void TRzManualClock::Add(TRzRepeatTimer *T)
{
    if (std::find(timers_.begin(), timers_.end(), T) == timers_.end())
        timers_.push_back(T);
}

void TRzManualClock::Remove(TRzRepeatTimer *T) { timers_.erase(std::remove(timers_.begin(), timers_.end(), T), timers_.end()); }

void TRzManualClock::Advance(int Milliseconds)
{
    const long long end = now_ + std::max(0, Milliseconds);
    // The list is searched afresh after each tick because a handler may start or stop timers. With
    // a period of 100 started at 0, Advance(250) fires at 100 and 200 and leaves the time at 250.
    for (;;) {
        TRzRepeatTimer *next = nullptr;
        for (TRzRepeatTimer *t : timers_)
            if (t->running_ && t->due_ <= end && (!next || t->due_ < next->due_))
                next = t;
        if (!next)
            break;
        now_ = next->due_;
        // The next period counts from this tick; the handler may change it or stop the timer.
        next->due_ = now_ + next->interval_;
        next->Fire();
    }
    now_ = end;
}
