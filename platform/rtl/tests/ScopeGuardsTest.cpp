/*
 * Checks guards that act when their scope ends: running an action on exit or on failure, and
 * restoring a variable. Each test leaves a small block normally or by an exception and then looks
 * at a counter, a value or the exception that arrives. Much of it concerns exceptions that meet,
 * such as an action that throws while another exception is unwinding.
 */
#include "platform/rtl/ScopeGuards.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(ScopeGuards, OnExitRunsHoweverTheBlockIsLeft)
{
    enum class TLeave { Normally, Early, ByException };
    for (TLeave how : {TLeave::Normally, TLeave::Early, TLeave::ByException}) {
        int runs = 0;
        // The lambda gives return and throw a block of their own to leave, so the guard is
        // destroyed before runs is read.
        auto block = [&] {
            TOnExit counted([&] { ++runs; });
            if (how == TLeave::Early)
                return;
            if (how == TLeave::ByException)
                throw std::runtime_error("left");
        };
        try {
            block();
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(runs, 1) << int(how);
    }
}

TEST(ScopeGuards, OnFailureRunsOnlyWhenAnExceptionLeavesTheBlock)
{
    int runs = 0;
    auto block = [&](bool fail) {
        TOnFailure undo([&] { ++runs; });
        if (fail)
            throw std::runtime_error("failed");
    };
    block(false);
    EXPECT_EQ(runs, 0);
    EXPECT_THROW(block(true), std::runtime_error);
    EXPECT_EQ(runs, 1);
}

TEST(ScopeGuards, OnFailureInsideAHandlerLooksOnlyAtItsOwnBlock)
{
    // A guard made while another exception is being handled must not take that one
    // for a failure of its own block.
    int runs = 0;
    try {
        throw std::runtime_error("outer");
    } catch (const std::runtime_error &) {
        TOnFailure undo([&] { ++runs; });
    }
    EXPECT_EQ(runs, 0);
}

TEST(ScopeGuards, RestoreGivesBackTheOldValue)
{
    std::string text = "old";
    bool flag = false;
    try {
        TRestore<std::string> kept(text, "temporary");
        TFlagGuard busy(flag);
        EXPECT_EQ(text, "temporary");
        EXPECT_TRUE(flag);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(text, "old");
    EXPECT_FALSE(flag);
    {
        // Without a second argument the guard only remembers the value; the block changes it
        // itself.
        TRestore<std::string> kept(text);
        text = "changed";
    }
    EXPECT_EQ(text, "old");
}

TEST(ScopeGuards, FailingUndoDuringAnExceptionKeepsTheFirstFailure)
{
    // The first failure is the one the caller sees; the program is not ended.
    try {
        // An exception escaping a destructor during unwinding ends the program, so the guard has
        // to swallow this one.
        TOnExit failing([] { throw std::logic_error("second"); });
        throw std::runtime_error("first");
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "first");
    } catch (...) {
        FAIL() << "the undo's failure replaced the first";
    }
}

TEST(ScopeGuards, FailingActionOnANormalExitIsReported)
{
    // Destructors are noexcept by default, so the guard's must explicitly allow throwing for this
    // error to reach the caller.
    auto block = [] { TOnExit failing([] { throw std::logic_error("cleanup"); }); };
    EXPECT_THROW(block(), std::logic_error);
}
