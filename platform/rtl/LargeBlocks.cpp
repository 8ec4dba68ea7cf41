#include "platform/rtl/LargeBlocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
} // namespace

std::size_t LargeBlocks::AdviseHugePages(const void *Data, std::size_t Size)
{
#ifdef MADV_HUGEPAGE
    if (Size < 2 * HugePage)
        return 0;
    const auto at = reinterpret_cast<std::uintptr_t>(Data);
    const std::uintptr_t begin = (at + HugePage - 1) & ~(HugePage - 1), end = (at + Size) & ~(HugePage - 1);
    // A refusal (no such pages here) only leaves the usual ones: nothing to report.
    if (end <= begin || madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE) != 0)
        return 0;
    return end - begin;
#else
    (void)Data;
    (void)Size;
    return 0;
#endif
}

std::size_t LargeBlocks::PrepareHeap(std::size_t Room)
{
    static std::atomic<bool> prepared{false};
    if (prepared.exchange(true))
        return 0;
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr int DefaultTopPad = 128 << 10;
    constexpr std::size_t MostRoom = std::size_t(512) << 20; // twice it still an int
    Room = std::min(Room, MostRoom);
    // Under a limit on the address space the room would take a part of it that the program
    // may need for its threads' stacks: Qt then cannot start the threads it draws with.
    rlimit space{};
    const bool limited = getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY;
    // Any of these settings stops glibc from raising the mapping threshold as blocks are
    // freed, so the threshold is set to the highest it would reach.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // The room lies free at the heap's top until it is used: it is given back only once
    // twice as much lies free there.
    mallopt(M_TRIM_THRESHOLD, int(2 * Room));
    // The heap grows by the room at once, as one region to advise: a region added later
    // is a mapping of its own that the advice does not reach. The pad goes back to glibc's
    // own at once, so that later growth asks the system only for what it needs.
    mallopt(M_TOP_PAD, int(Room));
    // A block larger than the free top makes the heap grow (at a program's start the top is
    // small; one larger than the mapping threshold would not come from the heap at all).
    const std::size_t top = mallinfo2().keepcost;
    auto *const before = static_cast<char *>(sbrk(0));
    if (!limited && top < std::size_t(16) << 20) {
        void *volatile grow = std::malloc(top + HugePage); // volatile: an unused block is not made
        std::free(grow);
    }
    auto *const after = static_cast<char *>(sbrk(0));
    mallopt(M_TOP_PAD, DefaultTopPad);
    if (before == reinterpret_cast<char *>(-1) || after == reinterpret_cast<char *>(-1) || after <= before)
        return 0;
    return AdviseHugePages(before, std::size_t(after - before));
#else
    (void)Room;
    return 0;
#endif
}
