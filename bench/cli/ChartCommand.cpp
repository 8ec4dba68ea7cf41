// velmora-bench chart kinds | sample --kind K (--png OUT.png | OUT.tee) [--width W] [--height H] [--3d]
// [--count N] [--no-marks]
// | render IN.tee OUT.EXT [--width W] [--height H] | convert IN OUT --to binary|text|xml
// | many-series [--kind K] [--count N]: lists the registered series kinds, draws or stores a
// small sample chart of one kind (of N points, without marks), renders a stored chart (binary
// or text form) as a picture in the export format its extension names (bmp, emf, wmf, jpg,
// gif, png, pdf), converts a stored chart between the forms, or times the round trip of a
// chart of many series without points (read, drawn, saved, read back, drawn and saved again,
// as "check-file --kind tee --round-trip" does it) for 2,500, 5,000, 10,000 and 20,000 series
// (or N) of every kind (or K). Errors print "error: ..." and exit with status 1.
#include "bench/cli/BenchCommand.h"

#include "chart/editor/TeeExport.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"
#include "fuzz/FileCheck.h"
#include "platform/OffscreenApplication.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Options as "--name value" pairs, "--3d" and "--no-marks" alone, and the remaining plain
// arguments.
struct Parsed {
    std::vector<std::string> options, files;
    bool is3D = false;
    bool noMarks = false;
};

Parsed Split(const std::vector<std::string> &args, std::size_t from)
{
    Parsed p;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (args[i] == "--3d")
            p.is3D = true;
        else if (args[i] == "--no-marks")
            p.noMarks = true;
        else if (args[i].rfind("--", 0) == 0) {
            if (i + 1 >= args.size())
                throw std::invalid_argument("option " + args[i] + " needs a value");
            p.options.push_back(args[i]);
            p.options.push_back(args[++i]);
        } else
            p.files.push_back(args[i]);
    }
    return p;
}

int Size(const BenchCommand::Options &opt, const std::string &name, int fallback)
{
    const long long v = opt.Integer(name, fallback);
    if (v < 16 || v > 8000)
        throw std::invalid_argument("option --" + name + " must be between 16 and 8000");
    return static_cast<int>(v);
}

// Every kind the program registers, so that any of them can be sampled and any stored
// chart rendered. The engine's own kinds come first: the list keeps their order.
void RegisterKinds()
{
    Series::RegisterBasicSeries();
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeSeriesKinds::Register();
}

// The program's picture export format whose extension the file name has.
std::unique_ptr<TTeeExportFormat> PictureFormatFor(const std::string &fileName)
{
    std::string ext = std::filesystem::path(fileName).extension().string();
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string known;
    for (std::unique_ptr<TTeeExportFormat> &format : TeeExport::CreateExportFormats()) {
        auto *metafile = dynamic_cast<TEMFExportFormat *>(format.get());
        for (const bool enhanced : metafile ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
            if (metafile)
                metafile->SetEnhanced(enhanced);
            const std::string own = format->PictureExtension();
            if (ext == "." + own)
                return std::move(format);
            known += (known.empty() ? "" : ", ") + own;
        }
    }
    throw std::invalid_argument("the output picture must be one of " + known + " (by its extension), not '" +
                                fileName + "'");
}

// A chart of Count series of one class without points, in the text form.
std::string ChartOfManySeries(const std::string &Class, int Count)
{
    std::string text = "object TChart\n";
    for (int i = 1; i <= Count; ++i)
        text += "  object Series" + std::to_string(i) + ": " + Class + "\n  end\n";
    return text + "end\n";
}

// The round trip of charts of many series, one line a kind and a count: how the time grows
// with the number of series.
int ManySeries(const BenchCommand::Options &opt)
{
    std::vector<std::string> kinds = ChartSample::KindNames();
    if (opt.Has("kind")) {
        const std::string kind = opt.Text("kind");
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            throw std::invalid_argument("unknown series kind '" + kind + "'");
        kinds = {kind};
    }
    std::vector<int> counts = {2500, 5000, 10000, 20000};
    if (opt.Has("count")) {
        const long long n = opt.Integer("count", 0);
        if (n < 1 || n > 1000000)
            throw std::invalid_argument("option --count must be between 1 and 1000000");
        counts = {int(n)};
    }
    OffscreenApplication::Ensure();
    int failed = 0;
    for (const std::string &kind : kinds)
        for (const int count : counts) {
            const std::string text = ChartOfManySeries(kind, count);
            const auto t0 = std::chrono::steady_clock::now();
            const FileCheck::TResult r = FileCheck::CheckBytes(
                "tee", reinterpret_cast<const std::uint8_t *>(text.data()), text.size(), FileCheck::TMode::RoundTrip);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!r.Ok || !r.RoundTrip.empty()) {
                std::printf("error: %s, %d series: %s\n", kind.c_str(), count, (r.Ok ? r.RoundTrip : r.Text).c_str());
                ++failed;
                continue;
            }
            std::printf("%s, %d series: saved, read back and saved again in %.2f s\n", kind.c_str(), count, seconds);
            std::fflush(stdout);
        }
    return failed ? 1 : 0;
}

int RunChart(const std::vector<std::string> &args)
{
    RegisterKinds();
    if (args.empty())
        throw std::invalid_argument("a sub-command is required: kinds, sample, render, convert or many-series");
    const std::string sub = args[0];
    if (sub == "kinds") {
        if (args.size() > 1)
            throw std::invalid_argument("unexpected argument '" + args[1] + "'");
        for (const std::string &k : ChartSample::KindNames())
            std::printf("%s\n", k.c_str());
        return 0;
    }
    const Parsed p = Split(args, 1);
    const BenchCommand::Options opt(p.options);
    if (sub == "many-series") {
        if (!p.files.empty())
            throw std::invalid_argument("unexpected argument '" + p.files[0] + "'");
        return ManySeries(opt);
    }
    const int width = Size(opt, "width", 600), height = Size(opt, "height", 400);
    if (sub == "sample") {
        const std::string kind = opt.Text("kind");
        if (kind.empty())
            throw std::invalid_argument("option --kind is required");
        if (p.files.size() > 1)
            throw std::invalid_argument("unexpected argument '" + p.files[1] + "'");
        const std::string png = opt.Text("png");
        if (png.empty() && p.files.empty())
            throw std::invalid_argument("option --png or an output chart file is required");
        OffscreenApplication::Ensure();
        // A sample of many points shows what drawing costs when the data holds far more than
        // the page can show.
        const long long count = opt.Integer("count", 0);
        if (count < 0 || count > 10'000'000)
            throw std::invalid_argument("option --count must be between 0 (the kind's own count) and 10000000");
        const auto chart = ChartSample::MakeFromSamples(kind, p.is3D);
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            if (count > 0)
                chart->SeriesAt(i)->FillSampleValues(static_cast<int>(count));
            if (p.noMarks)
                chart->SeriesAt(i)->Marks.SetVisible(false);
        }
        if (!png.empty()) {
            ChartSample::RenderPng(*chart, width, height, png);
            std::printf("ok: %s %dx%d\n", png.c_str(), width, height);
        }
        if (!p.files.empty()) {
            chart->SetBounds(0, 0, width, height);
            const std::string file = TeeStore::ChartFileName(p.files[0]);
            TeeStore::SaveChartToFile(chart.get(), file, true, false);
            std::printf("ok: %s\n", file.c_str());
        }
        return 0;
    }
    if (sub == "render") {
        if (p.files.size() != 2)
            throw std::invalid_argument("an input chart and an output picture are required");
        OffscreenApplication::Ensure();
        // The picture is written as the export dialog writes it, in the format its
        // extension names.
        std::unique_ptr<TTeeExportFormat> format = PictureFormatFor(p.files[1]);
        TChart chart(nullptr);
        {
            // What the chart cannot take is left out, as the program leaves it out, and told.
            TFileStream in(p.files[0], Streams::TFileMode::fmOpenRead);
            TeeStore::ReadChartStream(&chart, in, [](TReader &, const std::string &Message) {
                std::fprintf(stderr, "note: %s\n", Message.c_str());
                return true;
            });
        }
        chart.SetBounds(0, 0, width, height);
        chart.SetBufferedDisplay(false);
        format->Panel = &chart;
        format->Width = width;
        format->Height = height;
        TeeExport::SaveFormatToFile(*format, p.files[1]);
        std::printf("ok: %s %dx%d\n", p.files[1].c_str(), width, height);
        return 0;
    }
    if (sub == "convert") {
        if (p.files.size() != 2)
            throw std::invalid_argument("an input chart and an output file are required");
        const std::string to = opt.Text("to");
        if (to != "binary" && to != "text" && to != "xml")
            throw std::invalid_argument("option --to must be binary, text or xml");
        OffscreenApplication::Ensure();
        TFileStream in(p.files[0], Streams::TFileMode::fmOpenRead);
        if (in.Size() == 0)
            throw std::invalid_argument(TeeStore::EmptyFileMessage());
        TMemoryStream out;
        if (to == "binary")
            TeeStore::ConvertChartStreamToBinary(in, out);
        else
            TeeStore::ConvertChartStreamToText(in, out);
        if (to == "xml")
            TeeProcs::ChartTextToXML(out, true);
        TeeStore::WriteFileReplacing(p.files[1], [&](TStream &s) { s.WriteBytes(out.Bytes()); });
        std::printf("ok: %s %s, %zu bytes\n", p.files[1].c_str(), to.c_str(), out.Size());
        return 0;
    }
    throw std::invalid_argument("unknown sub-command '" + sub + "'");
}

int Chart(const std::vector<std::string> &args)
{
    try {
        return RunChart(args);
    } catch (const std::exception &e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
}

const BenchCommand::Register registerChart("chart",
                                 "kinds | sample --kind CLASS (--png OUT.png | OUT.tee) [--width W --height H --3d "
                                 "--count N --no-marks] | "
                                 "render IN.tee OUT.bmp|emf|wmf|jpg|gif|png|pdf [--width W --height H] | convert IN OUT --to binary|text|xml | "
                                 "many-series [--kind CLASS] [--count N]",
                                 Chart);

} // namespace
