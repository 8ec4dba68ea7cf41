// The time source of the controls' auto-repeat: a repeat timer runs on the application's
// message timers, unless a manual clock is installed; then it fires only when that
// clock is advanced, so repeat timing can be driven step by step without waiting.
#pragma once

#include "platform/widgets/Controls.h"

#include <functional>
#include <memory>
#include <vector>

class TRzManualClock;

// A one-handler timer: OnTick fires every Interval milliseconds while it runs. Changing
// the interval from inside the handler sets the next period, as a message timer does.
class TRzRepeatTimer {
public:
    TRzRepeatTimer();
    ~TRzRepeatTimer();
    TRzRepeatTimer(const TRzRepeatTimer &) = delete;
    TRzRepeatTimer &operator=(const TRzRepeatTimer &) = delete;

    std::function<void()> OnTick;
    // Starts (or restarts) the period from now.
    void Start(int Interval);
    void Stop();
    // Sets the period; a running timer counts it from now.
    void SetInterval(int Interval);
    int Interval() const { return interval_; }
    bool Running() const { return running_; }

private:
    friend class TRzManualClock;
    void Fire();
    int interval_ = 0;
    bool running_ = false;
    long long due_ = 0; // manual clock: the time of the next tick
    std::unique_ptr<TTimer> timer_;
};

// While one exists, repeat timers take their time from it instead of the message timers.
class TRzManualClock {
public:
    TRzManualClock();
    ~TRzManualClock();
    TRzManualClock(const TRzManualClock &) = delete;
    TRzManualClock &operator=(const TRzManualClock &) = delete;

    // Moves the time on by Milliseconds, firing every tick that falls due, in order.
    void Advance(int Milliseconds);
    long long Now() const { return now_; }
    // The clock installed now, nullptr when the message timers rule.
    static TRzManualClock *Current();

private:
    friend class TRzRepeatTimer;
    void Add(TRzRepeatTimer *T);
    void Remove(TRzRepeatTimer *T);
    long long now_ = 0;
    std::vector<TRzRepeatTimer *> timers_;
    TRzManualClock *previous_ = nullptr;
};
