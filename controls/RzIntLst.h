// A persistent list of 32-bit integers with an optional value range, an optional sorted
// mode with a duplicates policy, and its own stream properties ("Min", "Max", "Integers").
// The check group keeps the check states read from a form in one until its items exist.
#pragma once

#include "platform/Classes.h"

#include <optional>
#include <string>
#include <vector>

// A value outside the list's range.
class EOutOfRange : public SysUtils::Exception {
public:
    using Exception::Exception;
};

class TRzIntegerList : public TPersistent {
public:
    TRzIntegerList();
    ~TRzIntegerList() override;

    int Count() const { return static_cast<int>(list_.size()); }
    int Get(int Index) const;
    int operator[](int Index) const { return Get(Index); }
    int Items(int Index) const { return Get(Index); }
    void SetItems(int Index, int Value) { Put(Index, Value); }

    bool Sorted() const { return sorted_; }
    // Marking the list sorted does not sort it; call Sort first.
    void SetSorted(bool Value) { sorted_ = Value; }
    // Duplicates are skipped unless the policy says otherwise.
    TDuplicates Duplicates = TDuplicates::dupIgnore;
    // The range applies while Min differs from Max (0, 0: unrestricted).
    int Min = 0;
    int Max = 0;

    // Binary search of a sorted list: Index is the place of Value or where it would go.
    virtual bool Find(int Value, int &Index) const;
    // Overwrites an entry (range checked; no sorting or duplicates check).
    virtual void Put(int Index, int Value);
    virtual void Sort();
    // The position of the value; a skipped duplicate gives the position it already has.
    virtual int Add(int Value);
    virtual void AddIntegers(const TRzIntegerList &List);
    virtual void Clear();
    virtual void Delete(int Index);
    virtual void Exchange(int Index1, int Index2);
    virtual int IndexOf(int Value) const;
    virtual void Insert(int Index, int Value);
    virtual void InsertItem(int Index, int Value);
    virtual void Move(int CurIndex, int NewIndex);

    bool Equals(const TRzIntegerList &List) const;
    void QuickSort(int L, int R);
    const std::vector<int> &Values() const { return list_; }

    // Copies another integer list (Clear, then AddIntegers).
    void Assign(TPersistent *Source) override;

    // ---- stream properties
    struct TStreamedData {
        std::optional<int> Min;
        std::optional<int> Max;
        std::optional<std::vector<int>> Integers;
    };
    // What a form writes for the list, given the ancestor's list (nullptr for none, or
    // an object of another kind).
    TStreamedData StreamedData(const TPersistent *Ancestor, bool HasAncestor) const;
    // Reading "Integers" clears the list and adds each value (range and duplicate rules apply).
    void ReadIntegers(const std::vector<int> &Values);
    void ReadMin(int Value) { Min = Value; }
    void ReadMax(int Value) { Max = Value; }

protected:
    void AssignTo(TPersistent *Dest) override;

private:
    void CheckRange(int Value) const;
    void CheckIndex(int Index) const;
    std::vector<int> list_;
    bool sorted_ = false;
};
