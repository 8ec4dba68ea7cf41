// The binary "Data" property of a series: its points as a stored form keeps them.
#include "chart/engine/TeEngine.h"

#include <cstring>

namespace {

class TByteWriter {
public:
    std::vector<std::uint8_t> Bytes;
    void U8(std::uint8_t v) { Bytes.push_back(v); }
    void I32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            Bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void F64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            Bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
};

class TByteReader {
public:
    explicit TByteReader(const std::vector<std::uint8_t> &b) : b_(b) {}
    std::size_t Remaining() const { return b_.size() - pos_; }
    void Need(std::size_t n) const
    {
        if (Remaining() < n)
            throw ChartException("Series data stream is truncated or corrupted.");
    }
    std::uint8_t U8()
    {
        Need(1);
        return b_[pos_++];
    }
    std::int32_t I32()
    {
        Need(4);
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(b_[pos_++]) << (8 * i);
        return static_cast<std::int32_t>(u);
    }
    double F64()
    {
        Need(8);
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i)
            u |= static_cast<std::uint64_t>(b_[pos_++]) << (8 * i);
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    std::string Text(std::size_t n)
    {
        Need(n);
        std::string s(reinterpret_cast<const char *>(b_.data() + pos_), n);
        pos_ += n;
        return s;
    }

private:
    const std::vector<std::uint8_t> &b_;
    std::size_t pos_ = 0;
};

constexpr std::uint8_t dcNonSequentialX = 1, dcColors = 2, dcLabels = 4, dcMarkPositions = 8;

} // namespace

// Every point is examined: contents that differ only late in a long series would
// otherwise be left out of the stream and lost on reading.
bool TChartSeries::HasNonSequentialX() const
{
    const int n = PointCount();
    if (!UseNotMandatory || n == 0)
        return false;
    const TChartValueList *l = NotMandatoryValueList();
    for (int t = 0; t < n; ++t)
        if (l->Value(t) != t)
            return true;
    return false;
}

bool TChartSeries::HasOwnPointColors() const
{
    if (!colors_)
        return false;
    const TColor own = SeriesColor();
    for (TColor c : *colors_)
        if (c != clDefault && c != own)
            return true;
    return false;
}

int TeEngine::SeriesDataContents(const TChartSeries *Series)
{
    int r = 0;
    if (Series->HasNonSequentialX())
        r |= dcNonSequentialX;
    if (Series->HasOwnPointColors())
        r |= dcColors;
    const TLabelsList &labels = Series->Labels();
    for (int t = 0; t < labels.Count(); ++t)
        if (!labels.LabelAt(t).empty()) {
            r |= dcLabels;
            break;
        }
    for (const TSeriesMarkPosition &p : Series->MarkPositions)
        if (p.Custom) {
            r |= dcMarkPositions;
            break;
        }
    return r;
}

std::vector<std::uint8_t> TChartSeries::WriteDataStream()
{
    const int flags = TeEngine::SeriesDataContents(this);
    for (int t = 0; t < PointCount(); ++t)
        if (PointLabel(t).size() > 255)
            throw ChartException("Series " + NameOrDefault() + ": the label of point " +
                                 std::to_string(t) + " is longer than 255 characters.");
    TByteWriter w;
    w.U8(static_cast<std::uint8_t>(flags));
    const int n = PointCount();
    w.I32(n);
    TChartValueList *nm = NotMandatoryValueList();
    TChartValueList *m = MandatoryValueList();
    if ((flags & dcMarkPositions) && static_cast<int>(MarkPositions.size()) < n)
        MarkPositions.resize(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) {
        if (flags & dcNonSequentialX)
            w.F64(nm->Value(t));
        w.F64(m->Value(t));
        if (flags & dcColors)
            w.I32(StoredPointColor(t));
        if (flags & dcLabels) {
            const std::string l = PointLabel(t);
            w.U8(static_cast<std::uint8_t>(l.size()));
            for (char ch : l)
                w.U8(static_cast<std::uint8_t>(ch));
        }
        for (int k = 2; k < ValuesListCount(); ++k)
            w.F64(valueLists_[static_cast<std::size_t>(k)]->Value(t));
        if (flags & dcMarkPositions) {
            const TSeriesMarkPosition &p = MarkPositions[static_cast<std::size_t>(t)];
            w.I32(p.ArrowFromX);
            w.I32(p.ArrowFromY);
            w.U8(p.ArrowFix ? 1 : 0);
            w.I32(p.ArrowToX);
            w.I32(p.ArrowToY);
            w.U8(p.Custom ? 1 : 0);
            w.I32(p.Height);
            w.I32(p.Left);
            w.I32(p.Top);
            w.I32(p.Width);
        }
    }
    return std::move(w.Bytes);
}

void TChartSeries::ReadDataStream(const std::vector<std::uint8_t> &Data)
{
    // The whole stream is checked before the series changes, so that a damaged
    // stream leaves the series as it was.
    TByteReader probe(Data);
    const std::uint8_t flags = probe.U8();
    const std::int32_t n = probe.I32();
    if (n < 0)
        throw ChartException("Series data stream is truncated or corrupted.");
    const int extra = ValuesListCount() - 2;
    for (std::int32_t t = 0; t < n; ++t) {
        probe.Need(((flags & dcNonSequentialX) ? 8 : 0) + 8 + ((flags & dcColors) ? 4 : 0));
        if (flags & dcNonSequentialX)
            probe.F64();
        probe.F64();
        if (flags & dcColors)
            probe.I32();
        if (flags & dcLabels)
            probe.Text(probe.U8());
        for (int k = 0; k < extra; ++k)
            probe.F64();
        if (flags & dcMarkPositions)
            probe.Text(34);
    }

    TByteReader r(Data);
    ClearPoints();
    r.U8();
    r.I32();
    const bool horizontal = !yMandatory_;
    SuspendUpdates();
    try {
        for (std::int32_t t = 0; t < n; ++t) {
            double a = (flags & dcNonSequentialX) ? r.F64() : static_cast<double>(t);
            double b = r.F64();
            if (horizontal)
                std::swap(a, b);
            const TColor color = (flags & dcColors) ? r.I32() : clDefault;
            std::string label;
            if (flags & dcLabels)
                label = r.Text(r.U8());
            for (int k = 2; k < ValuesListCount(); ++k)
                valueLists_[static_cast<std::size_t>(k)]->TempValue = r.F64();
            AddPointXY(a, b, label, color);
            if (flags & dcMarkPositions) {
                TSeriesMarkPosition p;
                p.ArrowFromX = r.I32();
                p.ArrowFromY = r.I32();
                p.ArrowFix = r.U8() != 0;
                p.ArrowToX = r.I32();
                p.ArrowToY = r.I32();
                p.Custom = r.U8() != 0;
                p.Height = r.I32();
                p.Left = r.I32();
                p.Top = r.I32();
                p.Width = r.I32();
                MarkPositions.push_back(p);
            }
        }
    } catch (...) {
        ResumeUpdates();
        throw;
    }
    ResumeUpdates();
    OwnData = true;
}
