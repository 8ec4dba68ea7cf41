/*
 * Checks that a thread can run calls on the main thread, that an exception thrown in such a call
 * reaches the thread, and that a running thread can be destroyed. The worker's vectors need no
 * lock, as only the main thread touches them. What a test sets must be set before Start.
 */
#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Counts on its own thread and reports every step to the main thread.
class TCounter : public TThread {
public:
    TCounter() : TThread(true) {}
    ~TCounter() override
    {
        // Execute uses the members below, so it must have returned before they are destroyed.
        // Without Terminate first, WaitFor would sit out all remaining steps.
        Terminate();
        WaitFor();
    }
    std::vector<int> seen;            // touched on the main thread only
    std::vector<bool> onMain;
    int steps = 5;
    bool fail = false;

protected:
    void Execute() override
    {
        for (int i = 0; i < steps && !Terminated(); ++i)
            Synchronize([this, i] {
                seen.push_back(i);
                onMain.push_back(IsMainThread());
            });
        if (fail)
            Synchronize([] { throw SysUtils::Exception("failed on the main thread"); });
    }
};

TEST(Threads, SynchronizeRunsOnTheMainThreadInOrder)
{
    TCounter t;
    bool terminatedOnMain = false;
    t.OnTerminate = [&](TObject *) { terminatedOnMain = TThread::IsMainThread(); };
    EXPECT_TRUE(TThread::IsMainThread());
    t.Start();
    // No event loop runs here, so the synchronized calls have to be served while the main thread
    // waits.
    t.WaitFor();
    EXPECT_TRUE(t.Finished());
    EXPECT_EQ(t.seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(t.onMain, std::vector<bool>(5, true));
    EXPECT_TRUE(terminatedOnMain);
    EXPECT_FALSE(t.FatalException());
}

TEST(Threads, ExceptionOfASynchronizedCallReachesTheThread)
{
    TCounter t;
    t.steps = 0;
    t.fail = true;
    t.Start();
    t.WaitFor();
    ASSERT_TRUE(t.FatalException());
    try {
        std::rethrow_exception(t.FatalException());
    } catch (const SysUtils::Exception &e) {
        EXPECT_STREQ(e.what(), "failed on the main thread");
    }
}

TEST(Threads, DestroyingAWorkingThreadTerminatesIt)
{
    auto t = std::make_unique<TCounter>();
    t->steps = 1000000;
    t->Start();
    t.reset();
    SUCCEED();
}

} // namespace
