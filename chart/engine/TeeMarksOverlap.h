// Moving marks out of the marks placed before them without comparing each with every
// earlier one: a mark overlapping a box is pushed by an amount that depends only on the
// box's top and bottom, so the push from all earlier boxes is a sum over those it
// overlaps, and those sums are kept in prefix-sum tables over the pixels near the page.
#pragma once

#include "platform/graphics/Types.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace TeeMarksOverlap {

// How far a mark whose bounds are B moves vertically out of an earlier mark whose bounds
// are O: up by B.Bottom - O.Top when B starts above O, else down by O.Bottom - B.Top; 0
// when the two do not overlap (an empty rectangle overlaps nothing).
std::int64_t PushFrom(const TRect &O, const TRect &B);

// The bounds of earlier marks, asked for the sum of the pushes they give a new mark.
// Boxes lying wholly in the window are kept in tables (each sum then costs a few lookups
// whatever their number); boxes reaching beyond it are compared one by one, those wholly
// beyond one of its sides only with a box reaching out there.
class TOverlapIndex {
public:
    explicit TOverlapIndex(const TRect &Window);
    void Add(const TRect &Bounds);
    // The sum of PushFrom(O, B) over every box O added.
    std::int64_t Push(const TRect &B) const;

private:
    struct TTopSums {
        std::int64_t Count = 0, Tops = 0, Bottoms = 0;
        TTopSums &operator+=(const TTopSums &o);
        TTopSums &operator-=(const TTopSums &o);
    };
    struct TBottomSums {
        std::int64_t Count = 0, Bottoms = 0;
        TBottomSums &operator+=(const TBottomSums &o);
        TBottomSums &operator-=(const TBottomSums &o);
    };
    // A table of sums all starting at nought, its memory taken from the system zeroed and
    // only as it is first touched: a table over a large page costs the cells the marks
    // reach, not the whole page, each time the marks are placed.
    template <typename Sums>
    class TTable {
        static_assert(std::is_trivially_copyable_v<Sums>, "kept as its bytes, nought as all zero");

    public:
        explicit TTable(std::size_t Cells) : cells_(static_cast<Sums *>(std::calloc(Cells ? Cells : 1, sizeof(Sums))))
        {
            if (!cells_)
                throw std::bad_alloc();
        }
        Sums &operator[](std::size_t I) { return cells_.get()[I]; }
        const Sums &operator[](std::size_t I) const { return cells_.get()[I]; }

    private:
        struct TFree {
            void operator()(Sums *P) const { std::free(P); }
        };
        std::unique_ptr<Sums, TFree> cells_;
    };
    template <typename Sums>
    void AddAt(TTable<Sums> &Table, int X, int Y, const Sums &W);
    template <typename Sums>
    Sums Prefix(const TTable<Sums> &Table, std::int64_t X, std::int64_t Y) const;
    bool Inside(const TRect &R) const;

    int left_, top_, width_, height_;
    // By (top, left), (top, right), (bottom, left) and (bottom, right): 2D Fenwick trees
    // whose prefix sums give the boxes starting or ending above a row and starting before
    // or ending before a column.
    TTable<TTopSums> topLeft_, topRight_;
    TTable<TBottomSums> bottomLeft_, bottomRight_;
    // Boxes not wholly in the window: wholly above, below, left or right of it (those can
    // only overlap a box reaching out of the window on that side), and the others.
    std::vector<TRect> above_, below_, leftOf_, rightOf_, across_;
};

} // namespace TeeMarksOverlap
