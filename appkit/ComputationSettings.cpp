/*
 * Keeps the worker thread count in the settings store: a missing key reads as 0, a negative count
 * is stored as 0, and ThreadPool turns the number into threads to start.
 */
#include "appkit/ComputationSettings.h"

#include "core/ThreadPool.h"
#include "platform/Registry.h"

namespace Global {

int ComputationThreads()
{
    TRegistry store;
    int stored = 0;
    if (store.OpenKeyReadOnly(ComputationKey))
        stored = store.ReadInteger(ThreadsValue, 0);
    return ThreadPool::ThreadCount(stored);
}

bool SetComputationThreads(int Threads)
{
    TRegistry store;
    return store.OpenKey(ComputationKey, true) && store.WriteInteger(ThreadsValue, Threads < 0 ? 0 : Threads);
}

} // namespace Global
