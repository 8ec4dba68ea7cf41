#include "chart/engine/TeeMarksOverlap.h"

#include <algorithm>
#include <cstddef>

namespace TeeMarksOverlap {

std::int64_t PushFrom(const TRect &O, const TRect &B)
{
    if (std::max(O.Left, B.Left) >= std::min(O.Right, B.Right) || std::max(O.Top, B.Top) >= std::min(O.Bottom, B.Bottom))
        return 0;
    return B.Top < O.Top ? -(std::int64_t(B.Bottom) - O.Top) : std::int64_t(O.Bottom) - B.Top;
}

TOverlapIndex::TTopSums &TOverlapIndex::TTopSums::operator+=(const TTopSums &o)
{
    Count += o.Count;
    Tops += o.Tops;
    Bottoms += o.Bottoms;
    return *this;
}

TOverlapIndex::TTopSums &TOverlapIndex::TTopSums::operator-=(const TTopSums &o)
{
    Count -= o.Count;
    Tops -= o.Tops;
    Bottoms -= o.Bottoms;
    return *this;
}

TOverlapIndex::TBottomSums &TOverlapIndex::TBottomSums::operator+=(const TBottomSums &o)
{
    Count += o.Count;
    Bottoms += o.Bottoms;
    return *this;
}

TOverlapIndex::TBottomSums &TOverlapIndex::TBottomSums::operator-=(const TBottomSums &o)
{
    Count -= o.Count;
    Bottoms -= o.Bottoms;
    return *this;
}

namespace {

std::size_t CellsOf(const TRect &Window)
{
    return std::size_t(std::max(Window.Width(), 0) + 1) * std::size_t(std::max(Window.Height(), 0) + 1);
}

} // namespace

TOverlapIndex::TOverlapIndex(const TRect &Window)
    : left_(Window.Left), top_(Window.Top), width_(std::max(Window.Width(), 0)), height_(std::max(Window.Height(), 0)),
      topLeft_(CellsOf(Window)), topRight_(CellsOf(Window)), bottomLeft_(CellsOf(Window)), bottomRight_(CellsOf(Window))
{
}

bool TOverlapIndex::Inside(const TRect &R) const
{
    const auto in = [](int v, int from, int size) { return v >= from && std::int64_t(v) < std::int64_t(from) + size; };
    return in(R.Left, left_, width_) && in(R.Right, left_, width_) && in(R.Top, top_, height_) &&
           in(R.Bottom, top_, height_);
}

template <typename Sums>
void TOverlapIndex::AddAt(TTable<Sums> &Table, int X, int Y, const Sums &W)
{
    const std::size_t row = std::size_t(width_ + 1);
    for (int y = Y - top_ + 1; y <= height_; y += y & -y)
        for (int x = X - left_ + 1; x <= width_; x += x & -x)
            Table[std::size_t(y) * row + std::size_t(x)] += W;
}

// The sums over the boxes whose row key is at most Y and column key at most X (either may
// lie outside the window: every box kept lies inside it).
template <typename Sums>
Sums TOverlapIndex::Prefix(const TTable<Sums> &Table, std::int64_t X, std::int64_t Y) const
{
    const int xs = int(std::clamp<std::int64_t>(X - left_ + 1, 0, width_));
    const int ys = int(std::clamp<std::int64_t>(Y - top_ + 1, 0, height_));
    const std::size_t row = std::size_t(width_ + 1);
    Sums s;
    for (int y = ys; y > 0; y -= y & -y)
        for (int x = xs; x > 0; x -= x & -x)
            s += Table[std::size_t(y) * row + std::size_t(x)];
    return s;
}

void TOverlapIndex::Add(const TRect &O)
{
    if (O.IsEmpty())
        return;
    if (!Inside(O)) {
        // The last row and column of the window are its edges: a box in the window ends
        // there at the latest.
        const std::int64_t lastRow = std::int64_t(top_) + height_ - 1, lastColumn = std::int64_t(left_) + width_ - 1;
        if (O.Bottom <= top_)
            above_.push_back(O);
        else if (O.Top >= lastRow)
            below_.push_back(O);
        else if (O.Right <= left_)
            leftOf_.push_back(O);
        else if (O.Left >= lastColumn)
            rightOf_.push_back(O);
        else
            across_.push_back(O);
        return;
    }
    const TTopSums t{1, O.Top, O.Bottom};
    const TBottomSums b{1, O.Bottom};
    AddAt(topLeft_, O.Left, O.Top, t);
    AddAt(topRight_, O.Right, O.Top, t);
    AddAt(bottomLeft_, O.Left, O.Bottom, b);
    AddAt(bottomRight_, O.Right, O.Bottom, b);
}

std::int64_t TOverlapIndex::Push(const TRect &B) const
{
    if (B.IsEmpty())
        return 0;
    std::int64_t push = 0;
    const auto pushes = [&](const std::vector<TRect> &Boxes) {
        for (const TRect &o : Boxes)
            push += PushFrom(o, B);
    };
    const std::int64_t lastRow = std::int64_t(top_) + height_ - 1, lastColumn = std::int64_t(left_) + width_ - 1;
    pushes(across_);
    if (B.Top < top_)
        pushes(above_);
    if (B.Bottom > lastRow)
        pushes(below_);
    if (B.Left < left_)
        pushes(leftOf_);
    if (B.Right > lastColumn)
        pushes(rightOf_);
    // A box O across B's columns starts before B ends and does not end before B starts;
    // the boxes ending at or before B's left edge all start before its right one, so
    // they are the ones taken away.
    const std::int64_t leftOf = std::int64_t(B.Right) - 1, endsBy = B.Left;
    const auto across = [&](const auto &Starting, const auto &Ending, std::int64_t Row) {
        auto s = Prefix(Starting, leftOf, Row);
        s -= Prefix(Ending, endsBy, Row);
        return s;
    };
    // Boxes starting in B's rows below its top are pushed above: by their top less B's bottom.
    TTopSums below = across(topLeft_, topRight_, std::int64_t(B.Bottom) - 1);
    // Boxes starting at or above B's top and ending below it push B down to their bottom.
    const TTopSums fromAbove = across(topLeft_, topRight_, B.Top);
    below -= fromAbove;
    const TBottomSums endedAbove = across(bottomLeft_, bottomRight_, B.Top);
    push += below.Tops - below.Count * B.Bottom;
    push += (fromAbove.Bottoms - fromAbove.Count * B.Top) - (endedAbove.Bottoms - endedAbove.Count * B.Top);
    return push;
}

} // namespace TeeMarksOverlap
