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
void AdviseHugePages(const void *Data, std::size_t Size);

// Room for Count elements in Items, the room past its present ones advised as above.
template <class T>
void Reserve(std::vector<T> &Items, std::size_t Count)
{
    if (Count <= Items.capacity())
        return;
    Items.reserve(Count);
    AdviseHugePages(Items.data() + Items.size(), (Count - Items.size()) * sizeof(T));
}

} // namespace LargeBlocks
