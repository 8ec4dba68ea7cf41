#include "chart/editor/TeeStore.h"

#include "chart/editor/ArrowCha.h"
#include "chart/editor/BubbleCh.h"
#include "chart/editor/TeeArrowEdi.h"
#include "chart/editor/TeeBaseFuncEdit.h"
#include "chart/editor/TeeBubbleEdit.h"
#include "chart/editor/TeeAreaEdit.h"
#include "chart/editor/TeeBarEdit.h"
#include "chart/editor/TeeFLineEdi.h"
#include "chart/editor/TeePieEdit.h"
#include "chart/editor/TeeShapeEdi.h"
#include "chart/editor/TeeCustEdit.h"
#include "chart/editor/TeeGanttEdi.h"
#include "chart/editor/GanttCh.h"
#include "chart/editor/TeeFunci.h"
#include "chart/editor/TeeGally.h"
#include "chart/editor/TeeShape.h"
#include "chart/engine/Series.h"
#include "platform/ClassesOwner.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

bool TChartReader::Error(const std::string &Message) { return OnChartError ? OnChartError(*this, Message) : true; }

namespace TeeStore {

namespace {

constexpr std::uint16_t SignatureWord = 0x3060, SignatureVersion = 0x0157;

// The first bytes of the stream, the position left where it was.
std::vector<std::uint8_t> LookAhead(TStream &Stream)
{
    const std::size_t at = Stream.Position();
    std::vector<std::uint8_t> head(4);
    head.resize(Stream.Read(head.data(), head.size()));
    Stream.SetPosition(at);
    return head;
}

bool BinaryHead(const std::vector<std::uint8_t> &h)
{
    return h.size() >= 2 && (h[0] | (h[1] << 8)) == SignatureWord;
}

bool TextHead(const std::vector<std::uint8_t> &h) { return !h.empty() && (h[0] == 'O' || h[0] == 'o'); }

std::vector<TChartSeries *> AllSeries(TCustomChart *Chart)
{
    std::vector<TChartSeries *> out;
    for (int i = 0; i < Chart->SeriesCount(); ++i)
        out.push_back(Chart->SeriesAt(i));
    return out;
}

} // namespace

const std::string &TeeExtension()
{
    static const std::string extension = "tee";
    return extension;
}

std::string EmptyFileMessage() { return "Empty *." + TeeExtension() + " file"; }
std::string WrongFormatMessage() { return "Wrong *." + TeeExtension() + " file format"; }
std::string InvalidChartMessage() { return "Invalid Chart in *." + TeeExtension() + " file"; }

void RegisterChartClasses()
{
    static const bool done = [] {
        Series::RegisterBasicSeries();
        TeeFunci::Register();
        TeeGally::InstallHooks();
        TeeShape::Register();
        GanttCh::Register();
        ArrowCha::Register();
        BubbleCh::Register();
        TeeBaseFuncEdit::Register();
        TeeArrowEdi::Register();
        TeeGanttEdi::Register();
        TeeBubbleEdit::Register();
        TeeCustEdit::Register();
        TeeAreaEdit::Register();
        TeeFLineEdi::Register();
        TeeBarEdit::Register();
        TeePieEdit::Register();
        TeeShapeEdi::Register();
        Classes::RegisterClass<TChart>();
        Classes::RegisterClass<TChartChart>();
        Classes::RegisterClass<TODBCChart>();
        return true;
    }();
    (void)done;
}

void WriteChartSignature(TStream &Stream)
{
    Stream.WriteUInt16(SignatureWord);
    Stream.WriteUInt16(SignatureVersion);
}

bool IsChartStream(TStream &Stream)
{
    const auto h = LookAhead(Stream);
    return BinaryHead(h) || TextHead(h);
}

bool IsBinaryChartStream(TStream &Stream) { return BinaryHead(LookAhead(Stream)); }

void ConvertChartStreamToBinary(TStream &Source, TStream &Destination)
{
    if (!IsChartStream(Source))
        throw ChartException(WrongFormatMessage());
    if (IsBinaryChartStream(Source)) {
        Destination.CopyFrom(Source, 0);
        return;
    }
    WriteChartSignature(Destination);
    Classes::ObjectTextToBinary(Source, Destination);
}

void ConvertChartStreamToText(TStream &Source, TStream &Destination)
{
    if (!IsChartStream(Source))
        throw ChartException(WrongFormatMessage());
    if (!IsBinaryChartStream(Source)) {
        Destination.CopyFrom(Source, 0);
        return;
    }
    Source.Skip(4);
    // Taken into memory in one read first: read value by value, a file would be asked for
    // its size and position at every one of them.
    TMemoryStream binary(Source.ReadBytes(Source.Remaining()));
    Classes::ObjectBinaryToText(binary, Destination);
}

void WriteChartStream(TCustomChart *Chart, TStream &Stream, bool WithData, bool AsText)
{
    if (!Chart)
        throw ChartException(InvalidChartMessage());
    if (!AsText)
        WriteChartSignature(Stream);
    {
        // A chart not being designed is written without its name, so that the stream never
        // renames the chart it is read into. It is not renamed for that: giving the name back
        // could fail (a series of the chart may have been named like it) and leave it nameless.
        const bool designing = Chart->ComponentState().Contains(Classes::csDesigning);
        const std::vector<TChartSeries *> series = AllSeries(Chart);
        for (TChartSeries *s : series)
            (WithData ? s->ForceSaveValues : s->DontSaveValues) = true;
        TOnExit cleared([&] {
            for (TChartSeries *s : series)
                s->ForceSaveValues = s->DontSaveValues = false;
        });
        // Series and tools of a chart on a form belong to the form: written with the
        // form as the root they land inside the chart.
        if (AsText)
            Classes::WriteComponentOfOwnerAsText(Stream, Chart, !designing);
        else
            Classes::WriteComponentOfOwner(Stream, Chart, !designing);
    }
}

void WriteChartXML(TCustomChart *Chart, TStream &Stream, bool WithData, bool WithHeader)
{
    TMemoryStream text;
    WriteChartStream(Chart, text, WithData, true);
    TeeProcs::ChartTextToXML(text, WithHeader);
    Stream.CopyFrom(text, 0);
}

std::string ChartFileName(const std::string &FileName)
{
    if (std::filesystem::path(FileName).has_extension())
        return FileName;
    return FileName + "." + TeeExtension();
}

void WriteFileReplacing(const std::string &FileName, const std::function<void(TStream &Stream)> &Write)
{
    static std::atomic<unsigned> serial{0};
    const std::string temp = FileName + ".part" + std::to_string(serial++);
    TOnFailure removed([&] {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
    });
    {
        TFileStream file(temp, Streams::TFileMode::fmCreate);
        Write(file);
    }
    std::error_code ec;
    std::filesystem::rename(temp, FileName, ec);
    if (ec)
        throw EFCreateError("Cannot create file \"" + FileName + "\". " + ec.message());
}

void SaveChartToFile(TCustomChart *Chart, const std::string &FileName, bool WithData, bool AsText)
{
    WriteFileReplacing(ChartFileName(FileName),
                       [&](TStream &Stream) { WriteChartStream(Chart, Stream, WithData, AsText); });
}

void SaveChartToXMLFile(TCustomChart *Chart, const std::string &FileName, bool WithData, bool WithHeader)
{
    WriteFileReplacing(ChartFileName(FileName),
                       [&](TStream &Stream) { WriteChartXML(Chart, Stream, WithData, WithHeader); });
}

void ReadChartStream(TCustomChart *Chart, TStream &Source, const TChartErrorCallback &OnError)
{
    if (Source.Size() == 0)
        throw ChartException(EmptyFileMessage());
    if (!IsChartStream(Source))
        throw ChartException(WrongFormatMessage());
    if (!Chart)
        throw ChartException(InvalidChartMessage());
    RegisterChartClasses();

    // The stream is read where it lies when it is held in memory, otherwise taken in one
    // read of the size it has; the text form is read as it stands, not converted first.
    const bool binaryForm = IsBinaryChartStream(Source);
    std::vector<std::uint8_t> held;
    const std::span<const std::uint8_t> bytes = Streams::RestOf(Source, held);
    const std::uint8_t *const data = bytes.data();
    const std::size_t size = bytes.size();
    const std::size_t signature = binaryForm ? 4 : 0;
    if (size < signature)
        throw EReadError("Stream read error");

    // The reader checks the whole stream in a scratch chart first; only when that succeeds
    // is the chart cleared and read. The callback's answers are kept so that the reading
    // into the chart asks nothing again and decides the same way. Without a callback, what
    // cannot be taken is skipped and the user is told afterwards.
    std::map<std::string, bool> answers;
    std::vector<std::string> dropped;
    bool intoChart = false;
    const TChartErrorCallback decide = [&](TReader &Reader, const std::string &Message) {
        // What the reading into the chart itself leaves out is told, under the chart's names.
        if (!OnError && intoChart && std::find(dropped.begin(), dropped.end(), Message) == dropped.end())
            dropped.push_back(Message);
        const auto known = answers.find(Message);
        if (known != answers.end())
            return known->second;
        return answers[Message] = OnError ? OnError(Reader, Message) : true;
    };
    TSpanStream in(data + signature, size - signature);
    TChartReader reader(in);
    reader.TextForm = !binaryForm;
    // Handlers named in the stream belong to a program that is not this one.
    reader.OnFindMethod = [](TReader &, const std::string &) -> TNotifyEvent { return [](TObject *) {}; };
    reader.OnChartError = decide;
    const bool repainting = Chart->AutoRepaint;
    std::string name;
    TOnExit repaint([&] {
        if (intoChart) {
            Chart->AutoRepaint = repainting;
            Chart->Invalidate();
        }
    });
    reader.OnRootChecked = [&](TReader &) {
        intoChart = true;
        Chart->AutoRepaint = false;
        Chart->FreeAllSeries();
        Chart->Tools().Clear();
        name = Chart->Name();
    };
    reader.ReadRootComponent(Chart);
    if (!name.empty())
        Chart->SetName(name);
    if (!dropped.empty())
        Application().Dialogs().MessageBox(DroppedValuesMessage(dropped), Application().Title(),
                                           TMsgButtons::mbOK, TMsgDlgType::mtWarning);
}

std::string DroppedValuesMessage(const std::vector<std::string> &Messages)
{
    // One line, each value with the reason it was refused; a long list is cut short.
    constexpr std::size_t Shown = 10;
    std::string text = "The chart was read without " + std::to_string(Messages.size()) +
                       (Messages.size() == 1 ? " value" : " values") + " it could not take: ";
    for (std::size_t i = 0; i < Messages.size() && i < Shown; ++i)
        text += (i ? "; " : "") + Messages[i];
    if (Messages.size() > Shown)
        text += "; and " + std::to_string(Messages.size() - Shown) + " more";
    return text;
}

void LoadChartFromStream(TCustomChart *Chart, TStream &Source) { ReadChartStream(Chart, Source); }

void LoadChartFromFile(TCustomChart *Chart, const std::string &FileName)
{
    TFileStream file(FileName, Streams::TFileMode::fmOpenRead);
    ReadChartStream(Chart, file);
}

} // namespace TeeStore
