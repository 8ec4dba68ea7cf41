#include "platform/rtl/LargeBlocks.h"

#include <cstdint>

#include <sys/mman.h>

void LargeBlocks::AdviseHugePages(const void *Data, std::size_t Size)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
    if (Size < 2 * Huge)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(Data);
    const std::uintptr_t begin = (at + Huge - 1) & ~(Huge - 1), end = (at + Size) & ~(Huge - 1);
    // A refusal (no such pages here) only leaves the usual ones: nothing to report.
    if (end > begin)
        (void)madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)Data;
    (void)Size;
#endif
}
