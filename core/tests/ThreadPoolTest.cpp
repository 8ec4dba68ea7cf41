// The worker pool: every task of a batch runs once whatever the number of threads, a
// task's exception comes back to the owner and leaves the pool usable, cancelling starts
// nothing new, and ordered results reach the owner in order however the tasks finish.
#include "core/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Work that takes longer for some indices than for others, so that tasks finish out of
// order on several threads; the result is a checksum the caller can recompute.
unsigned long long Busy(size_t index)
{
    unsigned long long x = index + 1;
    const size_t rounds = 2000 + 30000 * ((index * 7) % 5);
    for (size_t k = 0; k < rounds; ++k)
        x = x * 6364136223846793005ull + 1442695040888963407ull;
    return x;
}

struct PoolCase {
    const char *name;
    int threads;
    size_t count;
};

class PoolCases : public ::testing::TestWithParam<PoolCase> {};

TEST_P(PoolCases, EveryTaskRunsOnceOnAValidWorker)
{
    const PoolCase c = GetParam();
    ThreadPool::TPool pool(c.threads);
    ASSERT_EQ(pool.Size(), c.threads);
    std::vector<std::atomic<int>> runs(c.count);
    std::atomic<bool> badWorker{false};
    // Twice: a pool serves batch after batch.
    for (int round = 0; round < 2; ++round) {
        pool.ForEach(c.count, [&](size_t i, int worker) {
            if (worker < 0 || worker >= c.threads)
                badWorker = true;
            ++runs[i];
        });
    }
    EXPECT_FALSE(badWorker);
    for (size_t i = 0; i < c.count; ++i)
        ASSERT_EQ(runs[i], 2) << i;
}

INSTANTIATE_TEST_SUITE_P(ThreadPool, PoolCases,
                         ::testing::Values(PoolCase{"OneThreadManyTasks", 1, 500}, PoolCase{"ThreeThreads", 3, 1000},
                                           PoolCase{"EightThreadsFewerTasks", 8, 3},
                                           PoolCase{"EmptyBatch", 4, 0}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(ThreadPool, ZeroThreadsMeansEveryCore)
{
    EXPECT_EQ(ThreadPool::ThreadCount(0), ThreadPool::HardwareThreads());
    EXPECT_EQ(ThreadPool::ThreadCount(-3), ThreadPool::HardwareThreads());
    EXPECT_EQ(ThreadPool::ThreadCount(5), 5);
    EXPECT_EQ(ThreadPool::ThreadCount(100000), 256);
    EXPECT_GE(ThreadPool::HardwareThreads(), 1);
}

// The first exception cancels the batch and is thrown to the owner; the next batch runs.
// With one worker the tasks after the throwing one are never started.
TEST(ThreadPool, TaskExceptionReachesTheOwnerAndThePoolGoesOn)
{
    for (int threads : {1, 4}) {
        ThreadPool::TPool pool(threads);
        std::atomic<int> started{0};
        EXPECT_THROW(pool.ForEach(10000,
                                  [&](size_t i, int) {
                                      ++started;
                                      if (i == 5)
                                          throw std::runtime_error("cell 5");
                                      Busy(i);
                                  }),
                     std::runtime_error);
        if (threads == 1) {
            EXPECT_EQ(started, 6);
        }
        std::atomic<int> after{0};
        pool.ForEach(100, [&](size_t, int) { ++after; });
        EXPECT_EQ(after, 100) << threads;
    }
}

TEST(ThreadPool, CancelStartsNothingNew)
{
    ThreadPool::TPool pool(2);
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
    pool.Start(1000, [&](size_t, int) {
        ++started;
        while (!release)
            std::this_thread::yield();
    });
    while (started < 2)
        std::this_thread::yield();
    pool.Cancel();
    release = true;
    pool.Wait();
    EXPECT_EQ(started, 2);
}

// Results come to the owner in index order on its own thread, whatever order the workers
// finish them in, and are those of one thread.
TEST(ThreadPool, OrderedDeliversInOrderOnTheOwnersThread)
{
    const size_t n = 64;
    std::vector<unsigned long long> expected(n);
    for (size_t i = 0; i < n; ++i)
        expected[i] = Busy(i);
    for (int threads : {1, 3, 8}) {
        ThreadPool::TPool pool(threads);
        std::vector<unsigned long long> got;
        const auto owner = std::this_thread::get_id();
        int polls = 0;
        const bool all = ThreadPool::Ordered<unsigned long long>(
            pool, n, [](size_t i, int) { return Busy(i); },
            [&](size_t i, unsigned long long &&v) {
                EXPECT_EQ(i, got.size());
                EXPECT_EQ(std::this_thread::get_id(), owner);
                got.push_back(v);
                return true;
            },
            [&] {
                ++polls;
                return true;
            });
        EXPECT_TRUE(all);
        EXPECT_EQ(got, expected) << threads;
        EXPECT_GE(polls, int(n) - 1) << "asked after every result but the last";
    }
}

TEST(ThreadPool, OrderedEndsWhenTheOwnerSaysSo)
{
    ThreadPool::TPool pool(4);
    std::vector<size_t> got;
    EXPECT_FALSE(ThreadPool::Ordered<size_t>(
        pool, 1000,
        [](size_t i, int) {
            Busy(i);
            return i;
        },
        [&](size_t i, size_t &&) {
            got.push_back(i);
            return i < 2; // the third result ends it, as a failed row does
        },
        [] { return true; }));
    EXPECT_EQ(got, (std::vector<size_t>{0, 1, 2}));

    got.clear();
    EXPECT_FALSE(ThreadPool::Ordered<size_t>(
        pool, 1000, [](size_t i, int) { return i; }, [&](size_t i, size_t &&) { return got.push_back(i), true; },
        [] { return false; })); // stopped after the first result
    EXPECT_EQ(got, (std::vector<size_t>{0}));
}

} // namespace
