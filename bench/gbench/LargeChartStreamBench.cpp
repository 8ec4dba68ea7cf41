// Large charts read from a file as the program opens one, in the binary and the text form:
// a title of one 16 MB line, a title of 800,000 short lines and a series of 1,000,000
// labelled points. Also the saves of the round trip (binary, text and XML), and the drawing
// of the labelled points, each label a text the bottom axis may show. Each chart is made
// and written outside the timing; the read is checked to have brought it all back.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "platform/OffscreenApplication.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum TLargeCase { LongTitleLine, ManyTitleLines, ManyLabelledPoints };
const char *const CaseNames[] = {"title of one 16 MB line", "title of 800000 lines", "1000000 labelled points"};
enum TLargeForm { Binary, Text, Xml };
const char *const FormNames[] = {"binary", "text", "XML"};

// A text string of the stream form.
std::string Quoted(const std::string &Text)
{
    std::string out = "'";
    for (const char c : Text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The chart in the text form, as written by the program.
std::string LargeChartText(TLargeCase Case)
{
    std::string text = "object TChart\n";
    switch (Case) {
    case LongTitleLine: {
        std::string line;
        line.reserve(16u << 20);
        while (line.size() < (16u << 20))
            line += "r\u00e9flectance it's ";
        text += "  Title.Text.Strings = (\n    " + Quoted(line) + ")\n";
        break;
    }
    case ManyTitleLines:
        text += "  Title.Text.Strings = (";
        for (int i = 0; i < 800000; ++i)
            text += "\n    " + Quoted("line " + std::to_string(i) + " it's");
        text += ")\n";
        break;
    case ManyLabelledPoints: {
        // The series' points as its "Data" holds them: X values, Y values and labels.
        TMemoryStream data;
        data.WriteUInt8(1 | 4);
        data.WriteInt32(1000000);
        for (int i = 0; i < 1000000; ++i) {
            const std::string label = "p" + std::to_string(i);
            data.WriteDouble(i * 0.25);
            data.WriteDouble(double(i % 100003) * 1.5 - 7919.0);
            data.WriteUInt8(std::uint8_t(label.size()));
            data.WriteString(label);
        }
        static const char hex[] = "0123456789ABCDEF";
        text += "  object Series1: TLineSeries\n    Data = {";
        const std::vector<std::uint8_t> &bytes = data.Bytes();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i % 32 == 0)
                text += "\n      ";
            text += hex[bytes[i] >> 4];
            text += hex[bytes[i] & 15];
        }
        text += "}\n  end\n";
        break;
    }
    }
    return text + "end\n";
}

// The chart's stream in the form asked for.
std::vector<std::uint8_t> LargeChartStream(TLargeCase Case, TLargeForm Form)
{
    const std::string text = LargeChartText(Case);
    if (Form == Text)
        return {text.begin(), text.end()};
    TMemoryStream in(std::vector<std::uint8_t>(text.begin(), text.end())), out;
    TeeStore::ConvertChartStreamToBinary(in, out);
    return out.TakeBytes();
}

std::unique_ptr<TChart> LargeChart(TLargeCase Case)
{
    OffscreenApplication::Ensure();
    auto chart = std::make_unique<TChart>(nullptr);
    TMemoryStream in(LargeChartStream(Case, Binary));
    TeeStore::ReadChartStream(chart.get(), in);
    return chart;
}

// What the read must have brought back.
bool AllRead(TChart &Chart, TLargeCase Case)
{
    switch (Case) {
    case LongTitleLine:
        return Chart.Title()->Text()->Count() == 1 && Chart.Title()->Text()->Strings(0).size() >= (16u << 20);
    case ManyTitleLines:
        return Chart.Title()->Text()->Count() == 800000;
    case ManyLabelledPoints:
        return Chart.SeriesCount() == 1 && Chart.SeriesAt(0)->PointCount() == 1000000;
    }
    return false;
}

std::string ScratchFile(const char *Name)
{
    return (std::filesystem::temp_directory_path() /
            ("velmora-gbench-" + std::to_string(::getpid()) + "-" + Name + ".tee"))
        .string();
}

// Reading the chart from a file of the form (binary or text).
void BM_LargeChartRead(benchmark::State &state)
{
    const auto Case = TLargeCase(state.range(0));
    const auto form = TLargeForm(state.range(1));
    OffscreenApplication::Ensure();
    const std::string path = ScratchFile("read");
    {
        TFileStream file(path, Streams::TFileMode::fmCreate);
        file.WriteBytes(LargeChartStream(Case, form));
    }
    for (auto _ : state) {
        auto chart = std::make_unique<TChart>(nullptr);
        TeeStore::LoadChartFromFile(chart.get(), path);
        if (!AllRead(*chart, Case))
            state.SkipWithError("the chart did not come back whole");
        state.PauseTiming();
        chart.reset(); // freeing the chart is not reading
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetLabel(std::string(CaseNames[Case]) + ", " + FormNames[form]);
}
BENCHMARK(BM_LargeChartRead)
    ->ArgsProduct({{LongTitleLine, ManyTitleLines, ManyLabelledPoints}, {Binary, Text}})
    ->ArgNames({"case", "form"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Saving the chart in each form, into memory.
void BM_LargeChartWrite(benchmark::State &state)
{
    const auto Case = TLargeCase(state.range(0));
    const auto form = TLargeForm(state.range(1));
    const auto chart = LargeChart(Case);
    for (auto _ : state) {
        TMemoryStream out;
        if (form == Xml)
            TeeStore::WriteChartXML(chart.get(), out, true, true);
        else
            TeeStore::WriteChartStream(chart.get(), out, true, form == Text);
        benchmark::DoNotOptimize(out.Size());
    }
    state.SetLabel(std::string(CaseNames[Case]) + ", " + FormNames[form]);
}
BENCHMARK(BM_LargeChartWrite)
    ->ArgsProduct({{LongTitleLine, ManyTitleLines, ManyLabelledPoints}, {Binary, Text, Xml}})
    ->ArgNames({"case", "form"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Reading a file a field at a time, each read checked against what the file has left, as
// the readers of pictures and streams read one: a million 32-bit fields.
void BM_FileStreamFieldsRead(benchmark::State &state)
{
    const std::string path = ScratchFile("fields");
    {
        TMemoryStream fields;
        for (int i = 0; i < 1000000; ++i)
            fields.WriteInt32(i);
        TFileStream file(path, Streams::TFileMode::fmCreate);
        file.WriteBytes(fields.Bytes());
    }
    for (auto _ : state) {
        TFileStream file(path, Streams::TFileMode::fmOpenRead);
        std::int64_t sum = 0;
        for (int i = 0; i < 1000000; ++i)
            sum += file.ReadInt32();
        benchmark::DoNotOptimize(sum);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_FileStreamFieldsRead)->Unit(benchmark::kMillisecond)->Iterations(1);

// Drawing the chart of labelled points on a page: of its million labels, the few the bottom
// axis has room for show.
void BM_LargeChartDrawLabels(benchmark::State &state)
{
    const auto chart = LargeChart(ManyLabelledPoints);
    chart->BottomAxis()->SetLabelStyle(TeEngine::talText);
    TBitmap picture(int(state.range(0)), int(state.range(0)) * 2 / 3);
    for (auto _ : state)
        ChartSample::Render(*chart, picture);
    state.SetLabel(CaseNames[ManyLabelledPoints]);
}
BENCHMARK(BM_LargeChartDrawLabels)->Arg(64)->Arg(600)->ArgName("width")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
