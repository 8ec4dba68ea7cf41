// Fixed-capacity arrays with a lower bound other than zero, as the records and
// global tables of the program declare them (wavelength slots 0..501, viewing
// conditions 1..201, ...). Indexing is range-checked: an index outside the
// bounds raises SysUtils::ERangeError ("Range check error") instead of touching
// memory. Hot loops that have already checked their limits may use data().
#pragma once

#include "platform/rtl/SysUtils.h"

#include <array>
#include <cstddef>

template <typename T, int Low, int High>
class TFixedArray {
    static_assert(High >= Low, "empty fixed array");

public:
    using value_type = T;
    static constexpr int LowBound = Low;
    static constexpr int HighBound = High;
    static constexpr std::size_t Size = static_cast<std::size_t>(High - Low + 1);

    T &operator[](long long index)
    {
        SysUtils::CheckIndex(index, Low, High);
        return items_[static_cast<std::size_t>(index - Low)];
    }
    const T &operator[](long long index) const
    {
        SysUtils::CheckIndex(index, Low, High);
        return items_[static_cast<std::size_t>(index - Low)];
    }

    // Unchecked access: data()[i - Low] is element i.
    T *data() { return items_.data(); }
    const T *data() const { return items_.data(); }

    void Fill(const T &value) { items_.fill(value); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    friend bool operator==(const TFixedArray &, const TFixedArray &) = default;

    std::array<T, Size> items_{};
};
