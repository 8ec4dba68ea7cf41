// The binary "Data" property of a series: its points as a stored form keeps them.
#include "chart/engine/TeEngine.h"

#include "platform/rtl/BinaryCodec.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The points' bytes, read where they lie. A million points are read field by field twice
// (checked whole, then taken): a stream's checked reads, each through several virtual calls,
// cost more than the fields. A read past the end is the series' own message for damaged data.
class TDataReader {
public:
    explicit TDataReader(std::span<const std::uint8_t> Data) : at_(Data.data()), end_(Data.data() + Data.size()) {}
    std::size_t Remaining() const { return static_cast<std::size_t>(end_ - at_); }
    void Need(std::size_t Count) const
    {
        if (Remaining() < Count)
            Truncated();
    }
    std::uint8_t ReadUInt8() { return *Take(1); }
    std::int32_t ReadInt32() { return BinaryCodec::GetInt32(Take(4)); }
    double ReadDouble() { return BinaryCodec::GetDouble(Take(8)); }
    std::string_view ReadText(std::size_t Count)
    {
        return {reinterpret_cast<const char *>(Take(Count)), Count};
    }
    void Skip(std::size_t Count) { Take(Count); }

private:
    const std::uint8_t *Take(std::size_t Count)
    {
        Need(Count);
        const std::uint8_t *p = at_;
        at_ += Count;
        return p;
    }
    [[noreturn]] static void Truncated() { throw ChartException("Series data stream is truncated or corrupted."); }

    const std::uint8_t *at_, *end_;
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
    if (Series->Marks.Positions.HasCustom())
        r |= dcMarkPositions;
    return r;
}

std::vector<std::uint8_t> TChartSeries::WriteDataStream()
{
    const int flags = TeEngine::SeriesDataContents(this);
    TMemoryStream w;
    w.WriteUInt8(static_cast<std::uint8_t>(flags));
    const int n = PointCount();
    w.WriteInt32(n);
    TChartValueList *nm = NotMandatoryValueList();
    TChartValueList *m = MandatoryValueList();
    for (int t = 0; t < n; ++t) {
        if (flags & dcNonSequentialX)
            w.WriteDouble(nm->Value(t));
        w.WriteDouble(m->Value(t));
        if (flags & dcColors)
            w.WriteInt32(StoredPointColor(t));
        if (flags & dcLabels) {
            // The labels list holds every label to what the length byte counts.
            const std::string l = PointLabel(t);
            w.WriteUInt8(static_cast<std::uint8_t>(l.size()));
            w.WriteString(l);
        }
        for (int k = 2; k < ValuesListCount(); ++k)
            w.WriteDouble(valueLists_[static_cast<std::size_t>(k)]->Value(t));
        if (flags & dcMarkPositions) {
            TSeriesMarkPosition *stored = Marks.Positions.PositionAt(t);
            if (!stored)
                stored = Marks.Positions.SetPosition(t, TSeriesMarkPosition());
            const TSeriesMarkPosition &p = *stored;
            w.WriteInt32(p.ArrowFromX);
            w.WriteInt32(p.ArrowFromY);
            w.WriteUInt8(p.ArrowFix ? 1 : 0);
            w.WriteInt32(p.ArrowToX);
            w.WriteInt32(p.ArrowToY);
            w.WriteUInt8(p.Custom ? 1 : 0);
            w.WriteInt32(p.Height);
            w.WriteInt32(p.Left);
            w.WriteInt32(p.Top);
            w.WriteInt32(p.Width);
        }
    }
    return w.TakeBytes();
}

void TChartSeries::ReadDataStream(std::span<const std::uint8_t> Data)
{
    // The whole stream is checked before the series changes, so that a damaged
    // stream leaves the series as it was.
    TDataReader probe(Data);
    const auto corrupted = [](const std::string &what) {
        throw ChartException("Series data stream is corrupted (" + what + ").");
    };
    const std::uint8_t flags = probe.ReadUInt8();
    if (flags & ~(dcNonSequentialX | dcColors | dcLabels | dcMarkPositions))
        corrupted("unknown contents flags " + std::to_string(flags));
    const std::int32_t n = probe.ReadInt32();
    if (n < 0)
        throw ChartException("Series data stream is truncated or corrupted.");
    const int extra = ValuesListCount() - 2;
    const std::size_t fixed = ((flags & dcNonSequentialX) ? 8 : 0) + 8 + ((flags & dcColors) ? 4 : 0);
    for (std::int32_t t = 0; t < n; ++t) {
        probe.Skip(fixed);
        if (flags & dcLabels)
            probe.Skip(probe.ReadUInt8());
        probe.Skip(8 * std::size_t(std::max(extra, 0)));
        if (flags & dcMarkPositions) {
            const std::string_view p = probe.ReadText(34);
            // ArrowFix and Custom are Booleans: one byte, 0 or 1.
            if (static_cast<std::uint8_t>(p[8]) > 1 || static_cast<std::uint8_t>(p[17]) > 1)
                corrupted("mark position of point " + std::to_string(t) + " has a Boolean other than 0 or 1");
        }
    }
    if (probe.Remaining() != 0)
        corrupted(std::to_string(probe.Remaining()) + " bytes after the last point");

    TDataReader r(Data);
    ClearPoints();
    r.ReadUInt8();
    r.ReadInt32();
    const bool horizontal = !yMandatory_;
    // A series that keeps its points in order puts each where it belongs: the mark positions
    // read with the points go with them, not by the order they were read in.
    std::vector<TSeriesMarkPosition> positions;
    std::vector<std::size_t> readAt; // for each place in the series, which point read went there
    // The count is the points the stream was just found to hold: room for them is made once.
    for (TChartValueList *l : valueLists_)
        l->Reserve(n);
    if (flags & dcLabels)
        labels_.Reserve(n);
    SuspendUpdates();
    {
        TOnExit restored([&] { ResumeUpdates(); });
        for (std::int32_t t = 0; t < n; ++t) {
            double a = (flags & dcNonSequentialX) ? r.ReadDouble() : static_cast<double>(t);
            double b = r.ReadDouble();
            if (horizontal)
                std::swap(a, b);
            const TColor color = (flags & dcColors) ? r.ReadInt32() : clDefault;
            std::string label;
            if (flags & dcLabels)
                label = r.ReadText(r.ReadUInt8());
            for (int k = 2; k < ValuesListCount(); ++k)
                valueLists_[static_cast<std::size_t>(k)]->TempValue = r.ReadDouble();
            const int at = AddPointXY(a, b, label, color);
            if (flags & dcMarkPositions) {
                TSeriesMarkPosition p;
                p.ArrowFromX = r.ReadInt32();
                p.ArrowFromY = r.ReadInt32();
                p.ArrowFix = r.ReadUInt8() != 0;
                p.ArrowToX = r.ReadInt32();
                p.ArrowToY = r.ReadInt32();
                p.Custom = r.ReadUInt8() != 0;
                p.Height = r.ReadInt32();
                p.Left = r.ReadInt32();
                p.Top = r.ReadInt32();
                p.Width = r.ReadInt32();
                if (at >= 0) {
                    readAt.insert(readAt.begin() + std::ptrdiff_t(std::min(std::size_t(at), readAt.size())),
                                  positions.size());
                    positions.push_back(p);
                }
            }
        }
        for (std::size_t i = 0; i < readAt.size(); ++i)
            Marks.Positions.SetPosition(int(i), positions[readAt[i]]);
    }
    OwnData = true;
}

void TCustomChartSeries::DefineProperties(TFiler *Filer)
{
    TCustomChartElement::DefineProperties(Filer);
    Filer->DefineProperty(
        "Identifier", [this](TReader &r) { Identifier = r.ReadString(); },
        [this](TWriter &w) { w.WriteString(Identifier); }, !Identifier.empty());
    Filer->DefineProperty(
        "Style", [this](TReader &r) { ReadStyle(r.ReadInteger()); }, [this](TWriter &w) { w.WriteInteger(WriteStyle()); },
        WriteStyle() != 0);
}

void TChartSeries::DefineProperties(TFiler *Filer)
{
    TCustomChartSeries::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream &Stream) {
            // Damaged points are a damaged stream, not a property to skip: the read
            // fails rather than bring the series back without its points.
            try {
                // Read where the reader holds them: a million points are tens of megabytes.
                std::vector<std::uint8_t> copy;
                ReadDataStream(Streams::RestOf(Stream, copy));
            } catch (const ChartException &e) {
                throw EFilerError(e.what());
            }
        },
        [this](TStream &Stream) { Stream.WriteBytes(WriteDataStream()); }, DataIsStored());
    Filer->DefineProperty(
        "DataSources",
        [this](TReader &r) {
            streamedSourceNames_.clear();
            r.ReadListBegin();
            while (!r.EndOfList())
                streamedSourceNames_.push_back(r.ReadString());
            r.ReadListEnd();
        },
        [this](TWriter &w) {
            w.WriteListBegin();
            for (int i = 0; i < dataSources_.Count(); ++i)
                w.WriteString(dataSources_.Items(i)->Name());
            w.WriteListEnd();
        },
        dataSources_.Count() > 1);
    const auto defineAxis = [&](const char *Name, TChartAxis *Axis, std::optional<std::int64_t> &Streamed) {
        Filer->DefineProperty(
            Name, [&Streamed](TReader &r) { Streamed = r.ReadInteger(); },
            [Axis](TWriter &w) { w.WriteInteger(Axis->Index()); }, Axis && Axis->IsCustom());
    };
    defineAxis("CustomHorizAxis", customHorizAxis_, streamedHorizAxis_);
    defineAxis("CustomVertAxis", customVertAxis_, streamedVertAxis_);
}

std::optional<bool> TChartSeries::PropStored(std::string_view name) const
{
    if (name == "DataSource")
        return dataSources_.Count() == 1;
    return TCustomChartSeries::PropStored(name);
}

void TChartSeries::Loaded()
{
    TCustomChartSeries::Loaded();
    // An index the chart has no custom axis for (an edited or damaged stream) leaves the
    // series on its standard axis rather than on nothing.
    const auto customAxis = [this](std::optional<std::int64_t> &Streamed) -> TChartAxis * {
        const std::optional<std::int64_t> index = std::exchange(Streamed, std::nullopt);
        if (!index || !chart_ || *index < 0 || *index >= chart_->CustomAxes().Count())
            return nullptr;
        return chart_->CustomAxes().AxisAt(static_cast<int>(*index));
    };
    if (TChartAxis *a = customAxis(streamedHorizAxis_))
        SetCustomHorizAxis(a);
    if (TChartAxis *a = customAxis(streamedVertAxis_))
        SetCustomVertAxis(a);
    AfterStreamLoad(std::exchange(streamedSourceNames_, {}));
}
