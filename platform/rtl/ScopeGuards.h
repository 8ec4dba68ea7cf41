// Guards that undo a temporary state however a block is left, by return or exception,
// so that no state is restored by catching and rethrowing.
//
// An action that fails while an exception is already on its way is dropped: the first
// failure is the one reported, and the program is not ended by a second one. An action
// that fails on a normal exit is reported as any failure is.
#pragma once

#include <exception>
#include <utility>

namespace ScopeGuards {
template <typename Action>
void Run(Action &action, int pending)
{
    if (std::uncaught_exceptions() > pending) {
        try {
            action();
        } catch (...) {
        }
    } else {
        action();
    }
}
} // namespace ScopeGuards

// Runs an action when the guard goes out of scope, however the block is left.
template <typename Action>
class TOnExit {
public:
    explicit TOnExit(Action A) : action_(std::move(A)) {}
    ~TOnExit() noexcept(false) { ScopeGuards::Run(action_, pending_); }
    TOnExit(const TOnExit &) = delete;
    TOnExit &operator=(const TOnExit &) = delete;

private:
    Action action_;
    int pending_ = std::uncaught_exceptions();
};

// Runs an action only when the block is left by an exception: it takes back what the
// block began and did not finish, and leaves a finished block alone.
template <typename Action>
class TOnFailure {
public:
    explicit TOnFailure(Action A) : action_(std::move(A)) {}
    ~TOnFailure() noexcept(false)
    {
        if (std::uncaught_exceptions() > pending_)
            ScopeGuards::Run(action_, pending_);
    }
    TOnFailure(const TOnFailure &) = delete;
    TOnFailure &operator=(const TOnFailure &) = delete;

private:
    Action action_;
    int pending_ = std::uncaught_exceptions();
};

// Gives a variable back the value it had when the guard was made.
template <typename T>
class TRestore {
public:
    explicit TRestore(T &Variable) : variable_(Variable), old_(Variable) {}
    // Sets the variable for the lifetime of the guard.
    TRestore(T &Variable, T Value) : variable_(Variable), old_(Variable) { variable_ = std::move(Value); }
    ~TRestore() { variable_ = std::move(old_); }
    TRestore(const TRestore &) = delete;
    TRestore &operator=(const TRestore &) = delete;

private:
    T &variable_;
    T old_;
};

// Sets a flag for the lifetime of the guard and gives it back its old value afterwards.
class TFlagGuard : public TRestore<bool> {
public:
    explicit TFlagGuard(bool &Flag) : TRestore<bool>(Flag, true) {}
};
