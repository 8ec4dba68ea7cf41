// Guards that undo a temporary state however a block is left, by return or exception.
#pragma once

#include "platform/db/DB.h"

#include <utility>

// Sets a flag for the lifetime of the guard and gives it back its old value afterwards.
class TFlagGuard {
public:
    explicit TFlagGuard(bool &Flag) : flag_(Flag), old_(Flag) { flag_ = true; }
    ~TFlagGuard() { flag_ = old_; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &flag_;
    bool old_;
};

// Keeps a dataset's controls from following it while the guard lives.
class TControlsDisabled {
public:
    explicit TControlsDisabled(DB::TDataSet &DataSet) : dataSet_(DataSet) { dataSet_.DisableControls(); }
    ~TControlsDisabled() { dataSet_.EnableControls(); }
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    DB::TDataSet &dataSet_;
};

// Runs an action when the guard goes out of scope, however the block is left.
template <typename Action>
class TOnExit {
public:
    explicit TOnExit(Action A) : action_(std::move(A)) {}
    ~TOnExit() { action_(); }
    TOnExit(const TOnExit &) = delete;
    TOnExit &operator=(const TOnExit &) = delete;

private:
    Action action_;
};
