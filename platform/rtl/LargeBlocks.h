// Large blocks of memory that are filled once, front to back: the bytes of a chart file of
// tens of megabytes, the points of a series of a million. The system hands memory over a
// page of 4 KB at a time, each at the cost of a fault that on some machines exceeds the
// cost of filling the page; a block advised here is handed over 2 MB at a time where the
// system allows it. Nothing else changes: the block is the caller's as before.
#pragma once

#include <cstddef>
#include <vector>

namespace LargeBlocks {

// Asks for the huge pages that lie wholly inside the block; a block smaller than two of
// them is left alone. A system that offers none, or refuses, leaves the usual pages.
// Returns the bytes advised: none where the block was left alone or the system refused.
std::size_t AdviseHugePages(const void *Data, std::size_t Size);

// Room for Count elements in Items, the room past its present ones advised as above.
template <class T>
void Reserve(std::vector<T> &Items, std::size_t Count)
{
    if (Count <= Items.capacity())
        return;
    Items.reserve(Count);
    AdviseHugePages(Items.data() + Items.size(), (Count - Items.size()) * sizeof(T));
}

// The program's heap, set up once as a program starts, before its windows: blocks up to
// 32 MB come from the heap and go back to it (glibc's defaults give each large block a
// mapping of its own, handed back and faulted in afresh as the next one is made, and give
// the heap's top back once 128 KB of it lie free), and the next Room bytes of the heap are
// taken at once and advised as above. A window's pictures, kept parts and forms are made
// and freed by the thousand: in the chart editor they fault in some 60 MB, which in pages
// of 4 KB cost a fifth of its time. Memory past the room takes the usual pages. Returns the
// bytes advised (of a room of at most 512 MB): none after the first call, nor under a
// limit on the address space, nor where malloc is not served from the C library's heap (a
// checking build's allocator) or the system gives no more heap.
std::size_t PrepareHeap(std::size_t Room = std::size_t(128) << 20);

} // namespace LargeBlocks
