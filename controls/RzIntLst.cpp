/*
 * Holds integers in one vector and tests incoming values against an optional range and a
 * duplicates policy. Add and Insert both end in InsertItem, where those tests are made, while Put
 * writes over an entry after checking index and range. The sorted_ flag selects Find's binary
 * search instead of a scan, so the vector must already be in ascending order when the flag is set.
 * Assign and ReadIntegers empty the list and pass the values through Add one by one, so the
 * receiving list's own rules apply.
 */
#include "controls/RzIntLst.h"

#include <utility>

TRzIntegerList::TRzIntegerList() = default;
TRzIntegerList::~TRzIntegerList() = default;

void TRzIntegerList::CheckRange(int Value) const
{
    // Equal bounds of any value switch the check off: 5..5 accepts everything, while 1..10 accepts
    // 1 and 10 but not 11.
    if (Min != Max && (Value < Min || Value > Max))
        throw EOutOfRange("Value must be within " + std::to_string(Min) + ".." + std::to_string(Max));
}

void TRzIntegerList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TRzIntegerList::Get(int Index) const
{
    CheckIndex(Index);
    return list_[static_cast<size_t>(Index)];
}

bool TRzIntegerList::Find(int Value, int &Index) const
{
    // Narrows to the first entry not below Value. In {2, 4, 4, 7} with dupAccept, 4 gives Index 1
    // and true; 5 gives Index 3 and false, the place where it would go.
    bool result = false;
    int l = 0, h = Count() - 1;
    while (l <= h) {
        const int i = static_cast<int>((static_cast<unsigned>(l) + static_cast<unsigned>(h)) >> 1);
        if (list_[static_cast<size_t>(i)] < Value)
            l = i + 1;
        else {
            h = i - 1;
            if (list_[static_cast<size_t>(i)] == Value) {
                result = true;
                // Unless duplicates are accepted, one match is enough: l = i is now above h, which
                // ends the loop. With dupAccept the search goes on to the left for the first equal
                // entry.
                if (Duplicates != TDuplicates::dupAccept)
                    l = i;
            }
        }
    }
    Index = l;
    return result;
}

void TRzIntegerList::Put(int Index, int Value)
{
    CheckIndex(Index);
    CheckRange(Value);
    list_[static_cast<size_t>(Index)] = Value;
}

void TRzIntegerList::Sort()
{
    if (!sorted_ && Count() > 1)
        QuickSort(0, Count() - 1);
}

int TRzIntegerList::Add(int Value)
{
    int index;
    if (!sorted_) {
        // An unsorted list skips a value it holds already; the caller gets its place.
        if (Duplicates == TDuplicates::dupIgnore) {
            const int existing = IndexOf(Value);
            if (existing >= 0) {
                // The range may have been narrowed since the value was stored, so a value outside
                // it still throws here.
                CheckRange(Value);
                return existing;
            }
        }
        index = Count();
    } else if (Find(Value, index)) {
        if (Duplicates == TDuplicates::dupIgnore)
            return index;
        if (Duplicates == TDuplicates::dupError)
            throw EListError("Duplicates not allowed");
    }
    // The index is the end of an unsorted list or the place Find gave, so a sorted list stays in
    // order.
    InsertItem(index, Value);
    return index;
}

void TRzIntegerList::AddIntegers(const TRzIntegerList &List)
{
    // A copy, so that adding a list to itself ends.
    const std::vector<int> values = List.list_;
    for (int v : values)
        Add(v);
}

void TRzIntegerList::Clear() { list_.clear(); }

void TRzIntegerList::Delete(int Index)
{
    CheckIndex(Index);
    list_.erase(list_.begin() + Index);
}

void TRzIntegerList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(list_[static_cast<size_t>(Index1)], list_[static_cast<size_t>(Index2)]);
}

int TRzIntegerList::IndexOf(int Value) const
{
    if (sorted_) {
        int index;
        return Find(Value, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (list_[static_cast<size_t>(i)] == Value)
            return i;
    return -1;
}

void TRzIntegerList::Insert(int Index, int Value)
{
    // A position chosen by the caller could break the order that Find relies on.
    if (sorted_)
        throw EListError("Operation not allowed on sorted list");
    if (Index < 0 || Index > Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    InsertItem(Index, Value);
}

void TRzIntegerList::InsertItem(int Index, int Value)
{
    CheckRange(Value);
    // The value is dropped without any signal to the caller, but only after it has passed the
    // range check.
    if (Duplicates == TDuplicates::dupIgnore && IndexOf(Value) >= 0)
        return;
    if (Index < 0 || Index > Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    list_.insert(list_.begin() + Index, Value);
}

void TRzIntegerList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    const int v = list_[static_cast<size_t>(CurIndex)];
    list_.erase(list_.begin() + CurIndex);
    // NewIndex counts in the shortened list, so the value ends exactly there: moving 0 to 2 in {a,
    // b, c, d} gives {b, c, a, d}.
    list_.insert(list_.begin() + NewIndex, v);
}

bool TRzIntegerList::Equals(const TRzIntegerList &List) const { return list_ == List.list_; }

void TRzIntegerList::QuickSort(int L, int R)
{
    int i, j;
    do {
        i = L;
        j = R;
        // The pivot is copied by value because the swaps below may move its entry. Both bounds are
        // inclusive, so the range must not be empty.
        const int p = list_[(static_cast<unsigned>(L) + static_cast<unsigned>(R)) >> 1];
        do {
            while (list_[static_cast<size_t>(i)] < p)
                ++i;
            while (list_[static_cast<size_t>(j)] > p)
                --j;
            if (i <= j) {
                std::swap(list_[static_cast<size_t>(i)], list_[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (L < j)
            QuickSort(L, j);
        // Only the left part is sorted by recursion; the right part is handled by the next round
        // of the loop.
        L = i;
    } while (i < R);
}

void TRzIntegerList::Assign(TPersistent *Source)
{
    if (auto *other = dynamic_cast<TRzIntegerList *>(Source)) {
        // Clearing first would otherwise empty the source as well.
        if (other == this)
            return;
        Clear();
        AddIntegers(*other);
        return;
    }
    TPersistent::Assign(Source);
}

void TRzIntegerList::AssignTo(TPersistent *Dest) { TPersistent::AssignTo(Dest); }

TRzIntegerList::TStreamedData TRzIntegerList::StreamedData(const TPersistent *Ancestor, bool HasAncestor) const
{
    TStreamedData d;
    // Zero is the initial value of both bounds, so it is left out of the stream.
    if (Min != 0)
        d.Min = Min;
    if (Max != 0)
        d.Max = Max;
    bool write;
    // Against an ancestor any difference is written, even an empty list; without one, only a list
    // that holds something.
    if (HasAncestor) {
        const auto *a = dynamic_cast<const TRzIntegerList *>(Ancestor);
        write = a ? !Equals(*a) : true;
    } else
        write = Count() > 0;
    if (write)
        d.Integers = list_;
    return d;
}

void TRzIntegerList::ReadIntegers(const std::vector<int> &Values)
{
    Clear();
    // Add tests against the bounds as they stand now, so Min and Max have to be read earlier to
    // affect these values.
    for (int v : Values)
        Add(v);
}
