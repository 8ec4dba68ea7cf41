// Value lists, labels lists, data-source lists and the unit's free routines.
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeConst.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/LargeBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>


// ---------------------------------------------------------------------------------
// TChartValueList

TChartValueList::TChartValueList(TChartSeries *AOwner, const std::string &AName)
    : owner_(AOwner), name_(AName)
{
    // A list may also stand alone with no owner; the methods below test owner_ before they notify,
    // repaint or refresh through it.
    if (owner_)
        owner_->RegisterValueList(this);
    RecordDefaults();
}

// DateTime is stored only when it differs from the list's default; the base class answers for the
// other names.
std::optional<bool> TChartValueList::PropStored(std::string_view name) const
{
    if (name == "DateTime")
        return dateTime_ != defaultDateTime_;
    return TPersistent::PropStored(name);
}

TChartValueList::~TChartValueList() = default;

// The size of values_ is the room, and count_ says how many of its slots hold values; what lies
// past count_ is leftover. Growing therefore resizes rather than reserves, since the insert
// methods assign to slots that must already exist. An empty list gets 1000 slots, then 2000, 4000
// and so on.
void TChartValueList::Grow()
{
    // Geometric growth keeps appending amortised constant whatever the count.
    std::size_t cap = values_.size();
    values_.resize(cap == 0 ? 1000 : cap * 2);
}

// Makes room without changing count_, and never shrinks. The resize is needed as well as the
// reservation, because InsertOrdered writes by index and takes the vector's size as its room.
void TChartValueList::Reserve(int Count)
{
    if (Count > Capacity()) {
        LargeBlocks::Reserve(values_, static_cast<std::size_t>(Count));
        values_.resize(static_cast<std::size_t>(Count));
    }
}

double TChartValueList::ValueAt(int Index) const
{
    // The bound is count_, not the vector's size: slots from count_ on exist but hold no value of
    // the list.
    if (Index < 0 || Index >= count_)
        throw ChartException("Value list " + name_ + ": index " + std::to_string(Index) +
                             " out of bounds (0 to " + std::to_string(count_ - 1) + ").");
    return values_[static_cast<std::size_t>(Index)];
}

void TChartValueList::SetValueAt(int Index, double Value)
{
    if (Index < 0 || Index >= count_)
        throw ChartException("Value list " + name_ + ": index " + std::to_string(Index) +
                             " out of bounds (0 to " + std::to_string(count_ - 1) + ").");
    // The value stays at its index even if that breaks the list's order; SortByOrder is what
    // restores it.
    values_[static_cast<std::size_t>(Index)] = Value;
    // Marks the cached lowest, highest and sums as stale; the next method that asks for one of
    // them runs RecalcStats.
    modified_ = true;
    if (owner_)
        owner_->NotifyDependents(4, Index);
}

// Adds the values at the end as they come, without looking at order_, so a caller with an ordered
// list must pass values that already follow on. Values is given up by the caller: an empty list
// takes over its buffer.
void TChartValueList::AppendValues(std::vector<double> &&Values)
{
    if (Values.empty())
        return;
    // Taken before the move below, after which Values can no longer be read.
    TempValue = Values.back();
    // Put in place of the room past the last value, not written into room made first.
    if (count_ == 0) {
        values_ = std::move(Values);
    } else {
        // Drops the spare slots so that the insertion at end() lands at index count_. With 3
        // values in 1000 slots the new ones would otherwise start at index 1000.
        values_.resize(std::size_t(count_));
        values_.insert(values_.end(), Values.begin(), Values.end());
    }
    count_ = int(values_.size());
    modified_ = true;
}

void TChartValueList::AppendValue(double Value, int Count)
{
    if (Count <= 0)
        return;
    // Two steps, because resize fills only the elements it creates. With 3 values in 1000 slots,
    // going straight to 8 would just cut the vector and leave leftovers in slots 3 to 7; cutting
    // to 3 first makes those five slots new.
    values_.resize(std::size_t(count_));
    values_.resize(std::size_t(count_) + std::size_t(Count), Value);
    count_ += Count;
    TempValue = Value;
    modified_ = true;
}

int TChartValueList::AddValue(double Value)
{
    // TempValue hands the value to InsertOrdered. ReadDataStream uses the same field to give the
    // further lists their values before it adds a point.
    TempValue = Value;
    return InsertOrdered();
}

// Stores TempValue where the order wants it and returns that index, so that the caller can put the
// rest of the point in the same place.
int TChartValueList::InsertOrdered()
{
    const double v = TempValue;
    if (count_ >= Capacity())
        Grow();
    int at = count_;
    if (order_ != TeEngine::loNone && count_ > 0) {
        const double last = values_[static_cast<std::size_t>(count_ - 1)];
        // Written as a negated comparison so that a NaN, on either side, counts as keeping the
        // order and the value is simply appended. Equal values are appended too.
        const bool keeps = order_ == TeEngine::loAscending ? !(v < last) : !(v > last);
        if (!keeps) {
            // Searches from the end and stops at the first value that may stay in front, so equal
            // values keep the order they were added in. Adding 3 to ascending 1, 3, 5 passes the
            // 5, stops at the 3 and inserts at index 2.
            int t = count_ - 1;
            if (order_ == TeEngine::loAscending)
                while (t >= 0 && values_[static_cast<std::size_t>(t)] > v)
                    --t;
            else
                while (t >= 0 && values_[static_cast<std::size_t>(t)] < v)
                    --t;
            at = t + 1;
            // Shifts the tail up by one, last value first because the ranges overlap. The slot at
            // count_ exists thanks to the Grow check above.
            std::move_backward(values_.begin() + at, values_.begin() + count_,
                               values_.begin() + count_ + 1);
        }
    }
    values_[static_cast<std::size_t>(at)] = v;
    ++count_;
    modified_ = true;
    return at;
}

// Puts the value exactly at Index, whatever order_ says; Index equal to count_ appends.
void TChartValueList::InsertAt(int Index, double Value)
{
    if (Index < 0 || Index > count_)
        throw ChartException("Value list " + name_ + ": insert index " + std::to_string(Index) +
                             " out of bounds (0 to " + std::to_string(count_) + ").");
    if (count_ >= Capacity())
        Grow();
    std::move_backward(values_.begin() + Index, values_.begin() + count_,
                       values_.begin() + count_ + 1);
    values_[static_cast<std::size_t>(Index)] = Value;
    ++count_;
    modified_ = true;
}

void TChartValueList::Delete(int Index)
{
    DeleteRange(Index, 1);
}

void TChartValueList::DeleteRange(int Start, int Count)
{
    if (Count <= 0)
        return;
    if (Start < 0 || Start + Count > count_)
        throw ChartException("Value list " + name_ + ": delete range " + std::to_string(Start) +
                             "+" + std::to_string(Count) + " out of bounds (0 to " +
                             std::to_string(count_ - 1) + ").");
    // Closes the gap by moving the tail down. The vector keeps its size, so the freed slots serve
    // later additions.
    std::move(values_.begin() + Start + Count, values_.begin() + count_, values_.begin() + Start);
    count_ -= Count;
    modified_ = true;
}

void TChartValueList::ClearValues()
{
    values_.clear();
    // Gives the memory back, which clear alone does not; the next addition starts again from the
    // first step of Grow.
    values_.shrink_to_fit();
    count_ = 0;
    modified_ = true;
}

void TChartValueList::RecalcStats()
{
    // Keeps the loop below within the slots that exist.
    if (count_ > Capacity())
        count_ = Capacity();
    if (count_ == 0) {
        max_ = min_ = total_ = totalAbs_ = 0;
    } else {
        // A value that is no number has no place between the others: the lowest and highest
        // are those of the numbers wherever it stands (0 when there are none), not the
        // first value's NaN when it happens to come first.
        double v = values_[0];
        // Remembers whether a number has been seen yet, since the 0 put in min_ and max_ for a
        // leading NaN must not compete with real values. For NaN, 4, 2 the 4 sets both, then the 2
        // lowers min_, giving 2 and 4.
        bool any = !std::isnan(v);
        min_ = max_ = any ? v : 0;
        total_ = v;
        totalAbs_ = std::fabs(v);
        for (int t = 1; t < count_; ++t) {
            v = values_[static_cast<std::size_t>(t)];
            if (!std::isnan(v)) {
                if (!any)
                    min_ = max_ = v;
                else if (v < min_)
                    min_ = v;
                else if (v > max_)
                    max_ = v;
                any = true;
            }
            // The sums skip nothing, so a single NaN makes both of them NaN while the lowest and
            // highest stay numbers.
            total_ += v;
            totalAbs_ += std::fabs(v);
        }
    }
    modified_ = false;
}

// Computed on demand: however many changes came before, the first of these queries scans the list
// once and the following ones use the cached result until the next change.
double TChartValueList::HighestValue()
{
    if (modified_)
        RecalcStats();
    return max_;
}

double TChartValueList::LowestValue()
{
    if (modified_)
        RecalcStats();
    return min_;
}

double TChartValueList::SumOfValues()
{
    if (modified_)
        RecalcStats();
    return total_;
}

double TChartValueList::SumOfAbsValues()
{
    if (modified_)
        RecalcStats();
    return totalAbs_;
}

double TChartValueList::ValueRange()
{
    return HighestValue() - LowestValue();
}

int TChartValueList::IndexOfValue(double Value) const
{
    return IndexOfValueIn(0, count_ - 1, Value);
}

// Clamps the range to the values held, then returns the first exact match or -1. An empty list
// gives End = -1 and no pass through the loop; a NaN is never found, as it equals nothing.
int TChartValueList::IndexOfValueIn(int Start, int End, double Value) const
{
    Start = std::max(Start, 0);
    End = std::min(End, count_ - 1);
    for (int t = Start; t <= End; ++t)
        if (values_[static_cast<std::size_t>(t)] == Value)
            return t;
    return -1;
}

void TChartValueList::FillSequence()
{
    // Makes each value its own index, which is what HasNonSequentialX tests for when it decides
    // whether X values need to be written to the stream.
    for (int t = 0; t < count_; ++t)
        values_[static_cast<std::size_t>(t)] = t;
    modified_ = true;
    if (owner_)
        owner_->NotifyDependents(4, 0);
}

void TChartValueList::Scroll()
{
    // Moves the first value to the end and the others down by one: 1, 2, 3 becomes 2, 3, 1. The
    // rotation ends at count_ so that no leftover slot gets in.
    if (count_ > 1)
        std::rotate(values_.begin(), values_.begin() + 1, values_.begin() + count_);
    modified_ = true;
}

// Compares by position, not by value, and flips the sign for a descending list so that the sort
// can always work upwards. The indices are not checked, and a NaN compares as equal to everything.
int TChartValueList::CompareValues(int i, int j) const
{
    const double a = values_[static_cast<std::size_t>(i)], b = values_[static_cast<std::size_t>(j)];
    int r = a < b ? -1 : (a > b ? 1 : 0);
    return order_ == TeEngine::loDescending ? -r : r;
}

// Swaps within this list only; SortByOrder goes through the owner's SwapPoints when there is one,
// so that whole points move.
void TChartValueList::Exchange(int i, int j)
{
    std::swap(values_[static_cast<std::size_t>(i)], values_[static_cast<std::size_t>(j)]);
    modified_ = true;
}

void TChartValueList::SortByOrder()
{
    if (order_ == TeEngine::loNone || count_ < 2)
        return;
    // Reads the values at the time of each comparison, so it follows the swaps made during the
    // sort.
    auto cmp = [this](int a, int b) { return CompareValues(a, b); };
    if (owner_) {
        TeeProcs::QuickSortIndexed(0, count_ - 1, cmp, [this](int a, int b) { owner_->SwapPoints(a, b); });
        owner_->NotifyDependents(4, 0);
    } else {
        TeeProcs::QuickSortIndexed(0, count_ - 1, cmp, [this](int a, int b) { Exchange(a, b); });
    }
}

void TChartValueList::SetOrder(TChartListOrder v)
{
    if (order_ == v)
        return;
    // Must be set before PlaceAsAdded, which reads it. For other lists than the owner's X list the
    // new order affects only later additions and an explicit SortByOrder.
    order_ = v;
    // A series adds its points by its X list (and a stream is read back so): the points
    // held must already stand where adding them again puts them, or a save read back
    // would come back in another order.
    if (owner_ && owner_->XValues() == this && order_ != TeEngine::loNone && count_ > 1)
        PlaceAsAdded();
}

void TChartValueList::PlaceAsAdded()
{
    // Where InsertOrdered puts each value added in turn: after the last one that keeps
    // the order with it, found from the end.
    const std::size_t n = static_cast<std::size_t>(count_);
    // For each place in the new arrangement, the present index of the point that goes there.
    // Ascending X values 5, 3, 3 give 1, 2, 0.
    std::vector<int> placed;
    placed.reserve(n);
    const bool ascending = order_ == TeEngine::loAscending;
    const auto keeps = [&](double v, double last) { return ascending ? !(v < last) : !(v > last); };
    // A NaN breaks the consistent ordering that std::stable_sort requires, so lists holding one
    // take the slower replay below.
    const bool numbers = std::none_of(values_.begin(), values_.begin() + count_, [](double v) { return std::isnan(v); });
    if (numbers) {
        // Without NaN that is the stable sort by the order.
        for (int i = 0; i < count_; ++i)
            placed.push_back(i);
        std::stable_sort(placed.begin(), placed.end(), [&](int a, int b) {
            const double va = values_[std::size_t(a)], vb = values_[std::size_t(b)];
            return ascending ? va < vb : va > vb;
        });
    } else {
        // Repeats InsertOrdered on indices instead of values. Ascending 5, NaN, 3 stays as it is:
        // the NaN is appended after 5, and 3 is appended because its comparison with the NaN is
        // false.
        for (int i = 0; i < count_; ++i) {
            const double v = values_[std::size_t(i)];
            auto at = placed.end();
            if (!placed.empty() && !keeps(v, values_[std::size_t(placed.back())])) {
                auto t = placed.rbegin();
                while (t != placed.rend() &&
                       (ascending ? values_[std::size_t(*t)] > v : values_[std::size_t(*t)] < v))
                    ++t;
                // base() of a reverse iterator points just behind the element it refers to, which
                // is the insertion place; if the search ran off the front, it is begin().
                at = t.base();
            }
            placed.insert(at, i);
        }
    }
    // Every list, colour and label moves with its point.
    if (owner_->PlacePoints(placed))
        owner_->NotifyDependents(4, 0);
}

void TChartValueList::CopyFrom(TChartValueList *Source)
{
    if (!Source)
        return;
    // Copies settings only, not values, and sets the fields directly: no reordering, repaint or
    // data refresh follows as it would from the setters.
    order_ = Source->order_;
    dateTime_ = Source->dateTime_;
    valueSource_ = Source->valueSource_;
}

void TChartValueList::Assign(TPersistent *Source)
{
    if (auto *l = dynamic_cast<TChartValueList *>(Source))
        CopyFrom(l);
    else
        TPersistent::Assign(Source);
}

void TChartValueList::SetDateTime(bool v)
{
    if (dateTime_ == v)
        return;
    dateTime_ = v;
    if (owner_)
        owner_->RepaintChart();
}

void TChartValueList::SetValueSource(const std::string &v)
{
    if (valueSource_ == v)
        return;
    valueSource_ = v;
    if (owner_)
        owner_->RequestDataRefresh();
}

void TChartValueList::DefineProperties(TFiler *Filer)
{
    TPersistent::DefineProperties(Filer);
    // Kept for reading only: there is no writer and the property is declared as not stored.
    Filer->DefineProperty(
        "Multiplier",
        [this](TReader &r) {
            const double v = static_cast<double>(r.ReadFloat());
            // The checking read into a scratch chart says nothing; the real one reports.
            if (!r.Scratch())
                ReadMultiplier(v);
        },
        {}, false);
}

void TChartValueList::ReadMultiplier(double Value)
{
    // A multiplier of 1 changes nothing and passes silently. Any other value is reported and
    // dropped, not applied. ShowErrorBox may have been emptied, hence the test.
    if (Value != 1 && TeEngine::ShowErrorBox)
        TeEngine::ShowErrorBox(
            "Error: Multiplier property is obsolete.\rModify TeeDefs.inc (enable Multiplier) and "
            "recompile.");
}

// ---------------------------------------------------------------------------------
// TLabelsList

std::string TLabelsList::LabelAt(int Index) const
{
    return LabelRef(Index);
}

// The list may be shorter than the series has points, so an index outside it means an empty label,
// not an error. The shared static string gives the returned reference something lasting to refer
// to.
const std::string &TLabelsList::LabelRef(int Index) const
{
    static const std::string none;
    if (Index < 0 || Index >= Count())
        return none;
    return items_[static_cast<std::size_t>(Index)];
}

void TLabelsList::SetLabelAt(int Index, const std::string &Text)
{
    if (Index < 0)
        throw ChartException("Label index " + std::to_string(Index) + " out of bounds.");
    // Only a text that is not empty lengthens the list. Setting index 5 in a list of two fills 2
    // to 4 with empty labels; clearing index 5 there does nothing.
    if (!Text.empty()) {
        if (Index >= Count())
            items_.resize(static_cast<std::size_t>(Index) + 1);
        items_[static_cast<std::size_t>(Index)] = CodePage::Utf8Prefix(Text, MaxBytes);
    } else if (Index < Count()) {
        items_[static_cast<std::size_t>(Index)].clear();
    }
    if (owner_)
        owner_->RepaintChart();
}

void TLabelsList::Reserve(int Count)
{
    // A negative count would turn into a huge size in the cast, so it is raised to 0.
    LargeBlocks::Reserve(items_, static_cast<std::size_t>(std::max(Count, 0)));
}

void TLabelsList::InsertLabel(int Index, const std::string &Text)
{
    if (Index < 0)
        throw ChartException("Label index " + std::to_string(Index) + " out of bounds.");
    // A series whose labels are all empty keeps an empty labels list.
    if (Text.empty() && items_.empty())
        return;
    // Pads with empty labels so that the insertion point exists. An empty text is inserted too
    // once the list has entries, so that the labels behind it move along with their points.
    if (Index > Count())
        items_.resize(static_cast<std::size_t>(Index));
    items_.insert(items_.begin() + Index, std::string(CodePage::Utf8Prefix(Text, MaxBytes)));
}

// Label i belongs to point Index + i. The texts are added at the list's end, so the list must not
// already reach past Index. Label is asked twice for some entries and must answer the same each
// time.
void TLabelsList::AppendLabels(int Index, std::size_t Count, const std::function<std::string_view(std::size_t)> &Label)
{
    if (Index < 0)
        throw ChartException("Label index " + std::to_string(Index) + " out of bounds.");
    if (!Label)
        return;
    std::size_t from = 0;
    // A series whose labels are all empty keeps an empty labels list.
    if (items_.empty())
        while (from < Count && Label(from).empty())
            ++from;
    if (from == Count)
        return;
    // Skipped empty labels still count as places. In an empty list, Index 10 with "", "", "a"
    // gives from = 2, so the list is padded to 12 and "a" lands at index 12.
    const std::size_t at = std::size_t(Index) + from;
    if (at > items_.size())
        items_.resize(at);
    items_.reserve(items_.size() + Count - from);
    for (std::size_t i = from; i < Count; ++i)
        items_.emplace_back(CodePage::Utf8Prefix(Label(i), MaxBytes));
}

void TLabelsList::DeleteLabel(int Index)
{
    // Points beyond the end of the list have no entry to delete, so this is not an error.
    if (Index >= 0 && Index < Count())
        items_.erase(items_.begin() + Index);
}

void TLabelsList::CopyFrom(const TLabelsList &Other)
{
    items_ = Other.items_;
}

void TLabelsList::Exchange(int a, int b)
{
    // Lengthens the list until both places exist, since either point may lie past the last label.
    // Neither index may be negative.
    const int need = std::max(a, b) + 1;
    if (need > Count())
        items_.resize(static_cast<std::size_t>(need));
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

// ---------------------------------------------------------------------------------
// TDataSourcesList

int TDataSourcesList::IndexOf(TComponent *c) const
{
    auto it = std::find(items_.begin(), items_.end(), c);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TDataSourcesList::AddSource(TComponent *Source)
{
    // With an owner the series installs the source; Add by itself only records the pointer and
    // does not look for duplicates.
    return owner_ ? owner_->InstallDataSource(Source, false) : Add(Source);
}

int TDataSourcesList::Add(TComponent *c)
{
    items_.push_back(c);
    return Count() - 1;
}

void TDataSourcesList::Remove(TComponent *c)
{
    int i = IndexOf(c);
    if (i < 0)
        return;
    // Erased before the owner is told, so that RemoveDataSource runs with this entry already gone.
    items_.erase(items_.begin() + i);
    if (owner_)
        owner_->RemoveDataSource(c);
}

void TDataSourcesList::Clear()
{
    // Runs while the list still holds its entries, before they are cleared below.
    if (owner_)
        owner_->UnlinkFromSources();
    items_.clear();
    // Points that came from the sources go with them; points the series owns, such as those
    // ReadDataStream loaded, stay.
    if (owner_ && !owner_->OwnData)
        owner_->ClearPoints();
}

// ---------------------------------------------------------------------------------
// Routines

namespace TeEngine {

std::function<void(const std::string &)> ShowErrorBox = [](const std::string &Text) {
    Application().Dialogs().MessageBox(Text, std::string(), Dialogs::TMsgButtons::mbOK, Dialogs::TMsgDlgType::mtError);
};

std::vector<std::string> &SeriesSourceClasses()
{
    // Created on the first call, so code that runs during static initialisation can already use
    // it. Callers share and may change this one list.
    static std::vector<std::string> list;
    return list;
}

// Returns the next larger step in the series 1, 2, 5, 10 times a power of ten. Larger or smaller
// steps are scaled into 1 to 10 and back: 30 becomes 3, gives 5 and returns 50; 0.3 returns 0.5.
double NextNiceStep(double Step)
{
    // Must come first: infinity divided by 10 and zero times 10 never reach the range from 1 to
    // 10, so the recursion would not end.
    if (std::isinf(Step) || std::isnan(Step) || Step <= 0)
        return 1;
    if (Step >= 10)
        return 10 * NextNiceStep(Step / 10);
    if (Step < 1)
        return NextNiceStep(Step * 10) / 10;
    if (Step < 2)
        return 2;
    if (Step < 5)
        return 5;
    return 10;
}

double DateTimeStepStart(double Value, int StepIndex)
{
    int y, m, d;
    SysUtils::DecodeDate(Value, y, m, d);
    const double day = std::floor(Value);
    switch (StepIndex) {
    case 16: return day;
    // Takes off the remainder, so day 45001 starts at 45000; the next case does the same with
    // groups of three days.
    case 17: return day - std::fmod(std::fabs(day), 2.0);
    case 18: return day - std::fmod(std::fabs(day), 3.0);
    case 19: {
        // Weeks start on Monday.
        int dow = SysUtils::DayOfWeek(day); // 1 Sunday
        // Days since Monday: Monday (2) gives 0, Wednesday (4) gives 2 and Sunday (1) gives 6.
        int back = (dow + 5) % 7;
        return day - back;
    }
    // Half months: days 1 to 14 go back to the 1st, later ones to the 15th.
    case 20: return SysUtils::EncodeDate(y, m, d >= 15 ? 15 : 1);
    case 21:
    case 22:
    case 23:
    case 24:
    // These five indices share one rule, the first day of the value's own month.
    case 25: return SysUtils::EncodeDate(y, m, 1);
    case 26: return SysUtils::EncodeDate(y, 1, 1);
    default: return Value;
    }
}

std::string DateTimeFormatFor(double Range)
{
    SysUtils::TFormatSettings fs;
    // Range is in days, like the date values. Exactly one day still shows the time; in this format
    // "nn" stands for minutes, as "mm" is the month.
    return Range > 1 ? fs.ShortDateFormat : std::string("hh:nn");
}

} // namespace TeEngine
