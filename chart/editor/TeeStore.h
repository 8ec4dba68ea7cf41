// A whole chart kept in a stream or file: its settings, series, tools and, on
// request, the series' points, as the chart's component stream behind a signature.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/Classes.h"
#include "platform/rtl/Streams.h"

#include <functional>
#include <string>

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

namespace TeeStore {

using TChartErrorCallback = std::function<bool(TReader &Reader, const std::string &Message)>;

// The default file extension, without dot.
const std::string &TeeExtension();
std::string EmptyFileMessage();
std::string WrongFormatMessage();
std::string InvalidChartMessage();

// Makes the chart and basic series classes known to the class registry (the readers
// below do it themselves).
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
// scratch chart first: a stream that fails leaves Chart as it was.
void ReadChartStream(TCustomChart *Chart, TStream &Source, const TChartErrorCallback &OnError = {});
void LoadChartFromStream(TCustomChart *Chart, TStream &Source);
// Loads a chart file in either form.
void LoadChartFromFile(TCustomChart *Chart, const std::string &FileName);

// Writes a file through a temporary one in the same folder that replaces the target
// only when complete; a failure leaves the target as it was and no partial file.
void WriteFileReplacing(const std::string &FileName, const std::function<void(TStream &Stream)> &Write);

} // namespace TeeStore
