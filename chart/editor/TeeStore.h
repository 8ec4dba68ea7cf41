// A whole chart kept in a stream or file: its settings, series, tools and, on
// request, the series' points, as the chart's component stream behind a signature.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/Classes.h"
#include "platform/rtl/Streams.h"

#include <functional>
#include <string>
#include <vector>

// The reader of chart streams: what the chart does not know is skipped, unless the
// error callback says otherwise.
class TChartReader : public TReader {
public:
    explicit TChartReader(TStream &Stream) : TReader(Stream) {}
    bool Error(const std::string &Message) override;
    std::function<bool(TReader &Reader, const std::string &Message)> OnChartError;
};

// Chart classes older streams name; they behave as TChart.
class TChartChart : public TChart {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartChart(TComponent *AOwner) : TChart(AOwner) {}
};

class TODBCChart : public TChartChart {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TODBCChart(TComponent *AOwner) : TChartChart(AOwner) {}
};

// The values of a chart's series, or of one series of it, as an interchange file. The
// writers only read the chart, which must outlive them.
class TSeriesData : public TTeeExportData {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool IncludeColors MEMBER IncludeColors)
    Q_PROPERTY(bool IncludeHeader MEMBER IncludeHeader)
    Q_PROPERTY(bool IncludeIndex MEMBER IncludeIndex)
    Q_PROPERTY(bool IncludeLabels MEMBER IncludeLabels)
    Q_PROPERTY(bool UseSeriesFormat MEMBER UseSeriesFormat)
    Q_PROPERTY(std::string ValueFormat MEMBER ValueFormat)
public:
    explicit TSeriesData(TCustomAxisPanel *Chart, TChartSeries *Series = nullptr);

    bool IncludeColors = false;
    bool IncludeHeader = false;
    bool IncludeIndex = false;
    bool IncludeLabels = true;
    bool UseSeriesFormat = false;
    std::string ValueFormat;

    // Bit 1 X values, bit 2 point colours, bit 4 labels; for Series, or with none for
    // the first series of the chart that has points.
    void DetectContents(TChartSeries *Series);
    int Contents() const { return contents_; }
    virtual std::string PointRowText(int Index);
    // The file is written through a temporary one: a refused or failed export leaves
    // no partial file and any old one as it was.
    void SaveToFile(const std::string &fileName) override;

protected:
    // The exported series, in the chart's order.
    std::vector<TChartSeries *> Exported() const;
    int RowCount() const;
    // Numbers at full precision unless a format is given (the writer's or the series').
    std::string NumberText(TChartSeries *Series, double Value) const;
    // The series' title, or its name without one.
    static std::string SeriesTitle(TChartSeries *Series);
    // X, Y and the further value lists, in column order.
    static std::vector<TChartValueList *> Columns(TChartSeries *Series);

    TCustomAxisPanel *chart_;
    TChartSeries *series_;
    int contents_ = 0;
};

class TSeriesDataText : public TSeriesData {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string TextQuotes MEMBER TextQuotes)
public:
    using TSeriesData::TSeriesData;
    char TextDelimiter = '\t';
    std::string TextQuotes;
    std::string AsString() override;
    std::string PointRowText(int Index) override;

private:
    std::string Header();
    // The text between TextQuotes, a quote inside it doubled.
    std::string Quoted(const std::string &text) const;
};

class TSeriesDataXML : public TSeriesData {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Encoding MEMBER Encoding)
public:
    explicit TSeriesDataXML(TCustomAxisPanel *Chart, TChartSeries *Series = nullptr);
    // The text is UTF-8, and the declaration says so.
    std::string Encoding = "UTF-8";
    std::string AsString() override;

private:
    std::string SeriesElement(TChartSeries *Series);
};

class TSeriesDataHTML : public TSeriesData {
    Q_GADGET
    VELMORA_CLASS
public:
    using TSeriesData::TSeriesData;
    std::string AsString() override;
    std::string PointRowText(int Index) override;
};

// A worksheet in BIFF records. It has no text form and is not copied.
class TSeriesDataXLS : public TSeriesData {
    Q_GADGET
    VELMORA_CLASS
public:
    using TSeriesData::TSeriesData;
    void SaveToStream(std::ostream &out) override;
    std::vector<std::uint8_t> Bytes();

private:
    // What a number cell holds: the value rounded through the number format.
    double CellValue(TChartSeries *Series, double Value) const;
};

namespace TeeStore {

using TChartErrorCallback = std::function<bool(TReader &Reader, const std::string &Message)>;

// The default file extension, without dot.
const std::string &TeeExtension();
std::string EmptyFileMessage();
std::string WrongFormatMessage();
std::string InvalidChartMessage();

// Makes the chart and basic series classes known to the class registry (the readers
// below do it themselves) and gives the chart list box its gallery.
void RegisterChartClasses();

void WriteChartSignature(TStream &Stream);
bool IsChartStream(TStream &Stream);
bool IsBinaryChartStream(TStream &Stream);
void ConvertChartStreamToBinary(TStream &Source, TStream &Destination);
void ConvertChartStreamToText(TStream &Source, TStream &Destination);

void WriteChartStream(TCustomChart *Chart, TStream &Stream, bool WithData, bool AsText);
void WriteChartXML(TCustomChart *Chart, TStream &Stream, bool WithData, bool WithHeader);
std::string ChartFileName(const std::string &FileName);
void SaveChartToFile(TCustomChart *Chart, const std::string &FileName, bool WithData, bool AsText);
void SaveChartToXMLFile(TCustomChart *Chart, const std::string &FileName, bool WithData, bool WithHeader);

// Reads a chart stream (binary or text form) into Chart. Everything is read into a
// scratch chart first: a stream that fails leaves Chart as it was. A property the chart
// does not know or a value it refuses is put to OnError, which answers whether to skip it;
// without OnError it is skipped, and once the chart is read the user is told through the
// dialog service which values were left out and why (DroppedValuesMessage).
void ReadChartStream(TCustomChart *Chart, TStream &Source, const TChartErrorCallback &OnError = {});
// "The chart was read without N values it could not take: " and the reader's messages.
std::string DroppedValuesMessage(const std::vector<std::string> &Messages);
void LoadChartFromStream(TCustomChart *Chart, TStream &Source);
// Loads a chart file in either form.
void LoadChartFromFile(TCustomChart *Chart, const std::string &FileName);

// Writes a file through a temporary one in the same folder that replaces the target
// only when complete; a failure leaves the target as it was and no partial file.
void WriteFileReplacing(const std::string &FileName, const std::function<void(TStream &Stream)> &Write);

} // namespace TeeStore
