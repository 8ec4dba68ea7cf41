#include "fuzz/FileCheck.h"

#include "app/DatasetFiles.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"
#include "chart/series/TeeSeriesKinds.h"
#include "core/DatasetRecord.h"
#include "core/MaterialRecord.h"
#include "imaging/AviFile.h"
#include "imaging/GIFImage.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "platform/OffscreenApplication.h"
#include "platform/db/DBClient.h"
#include "platform/Classes.h"
#include "platform/Workbook.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/Cursors.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <unistd.h>

namespace FileCheck {

namespace {

using TReader = std::function<std::string(const std::string &FileName)>;

// A reader that reports its failure through a flag and a text, as the windows' readers do.
class ERefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Plural(std::size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string DateText(double Value) { return SysUtils::FormatDateTime("c", Value); }

std::vector<std::uint8_t> FileBytes(const std::string &FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw SysUtils::EInOutError("Cannot open file \"" + FileName + "\"");
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string CheckIds(const std::string &FileName)
{
    const DatasetRecord r = DatasetRecord::LoadFromFile(FileName);
    return "dataset \"" + r.DatasetName + "\" of " + DateText(r.DateTime) + ": "
           + Plural(std::size_t(r.NVC), "viewing condition", "viewing conditions") + ", "
           + Plural(std::size_t(r.NWL), "wavelength", "wavelengths") + ", " + Plural(r.NRays, "ray", "rays");
}

std::string Check3C(const std::string &FileName)
{
    const MaterialRecord r = MaterialRecord::LoadFromFile(FileName);
    return "material \"" + r.Name + "\" of " + DateText(r.DateTime) + ": "
           + Plural(std::size_t(r.Count), "spectral row", "spectral rows") + ", "
           + Plural(std::size_t(r.RemarkCount), "remark line", "remark lines");
}

std::string CheckVC(const std::string &FileName)
{
    const DatasetFiles::TViewingConditionFile f = DatasetFiles::ReadViewingConditions(FileName);
    return Plural(f.Conditions.size(), "viewing condition", "viewing conditions") + " ("
           + DatasetFiles::ViewingConditionKindName(f.Kind) + ")" + (f.Truncated ? ", the rest not read" : "");
}

std::string CheckWL(const std::string &FileName)
{
    return Plural(DatasetFiles::ReadWavelengths(FileName).size(), "wavelength", "wavelengths");
}

std::string CheckTD(const std::string &FileName)
{
    return Plural(DatasetFiles::ReadTemperatureDistribution(FileName).size(), "temperature point",
                  "temperature points");
}

std::string CheckSpectral(const std::string &FileName)
{
    std::vector<Materials::TSpectralRow> rows;
    std::string error;
    if (!Materials::ReadSpectralFile(FileName, rows, error))
        throw ERefused(error);
    return Plural(rows.size(), "spectral row", "spectral rows");
}

std::string CheckSpectralDHR(const std::string &FileName)
{
    long double ia0 = 0;
    std::vector<ModelBuilder::TSplitRow> rows;
    bool truncated = false;
    std::string error;
    if (!ModelBuilder::ReadSpectralDHRFile(FileName, ia0, rows, truncated, error))
        throw ERefused(error);
    return "incidence angle " + SysUtils::FloatToStr(ia0) + ", " + Plural(rows.size(), "row", "rows")
           + (truncated ? ", the rest not read" : "");
}

std::string CheckBRDF(const std::string &FileName)
{
    long double angle = 0;
    std::vector<std::pair<long double, long double>> pairs;
    std::string error;
    if (!FittingMain::ReadBRDFFile(FileName, angle, pairs, error))
        throw ERefused(error);
    return "incidence angle " + SysUtils::FloatToStr(angle) + ", "
           + Plural(pairs.size(), "viewing angle", "viewing angles");
}

std::string CheckBRDFMatrix(const std::string &FileName)
{
    FittingMain::TBRDFMatrix matrix;
    std::string error;
    if (!FittingMain::ReadBRDFMatrixFile(FileName, matrix, error))
        throw ERefused(error);
    std::string text = Plural(matrix.Angles.size(), "incidence angle", "incidence angles") + ", "
                       + Plural(matrix.Rows.size(), "viewing angle", "viewing angles");
    // What the window shows before it takes the data.
    for (const std::string &notice : matrix.Notices)
        text += "; " + notice;
    return text;
}

// Nested tables deeper than this are counted by the loader but not walked here.
constexpr int MaxWalkDepth = 64;

struct TWalk {
    std::size_t Rows = 0, Tables = 0, Texts = 0;
};

// Every index selected, every row visited and every field's display text formatted, then
// the same for the nested tables under every row.
void WalkTable(DB::TClientDataSet &Table, int Depth, TWalk &Walk)
{
    ++Walk.Tables;
    std::vector<std::unique_ptr<DB::TClientDataSet>> nested;
    for (int i = 0; i < Table.FieldCount(); ++i)
        if (auto *f = dynamic_cast<DB::TDataSetField *>(Table.Fields(i)); f && Depth < MaxWalkDepth) {
            nested.push_back(std::make_unique<DB::TClientDataSet>());
            nested.back()->SetDataSetField(f);
        }
    const int indexes = Table.IndexDefs().Count();
    for (int i = -1; i < indexes; ++i) {
        Table.SetIndexName(i < 0 ? std::string() : Table.IndexDefs()[i].Name);
        for (Table.First(); !Table.Eof(); Table.Next()) {
            if (i < 0)
                ++Walk.Rows;
            for (int k = 0; k < Table.FieldCount(); ++k) {
                (void)Table.Fields(k)->DisplayText();
                ++Walk.Texts;
            }
            if (i < 0)
                for (auto &child : nested)
                    if (child->Active())
                        WalkTable(*child, Depth + 1, Walk);
        }
    }
}

std::string CheckDatabase(const std::string &FileName)
{
    DB::TClientDataSet table;
    table.LoadFromFile(FileName);
    TWalk walk;
    const int fields = table.FieldCount(), indexes = table.IndexDefs().Count();
    WalkTable(table, 0, walk);
    const std::size_t masterRows = std::size_t(table.RecordCount());
    return Plural(std::size_t(fields), "field", "fields") + ", " + Plural(std::size_t(indexes), "index", "indexes")
           + ", " + Plural(masterRows, "record", "records") + ", "
           + Plural(walk.Rows - masterRows, "nested record", "nested records") + ", "
           + Plural(walk.Texts, "display text", "display texts");
}

std::string PictureSize(const TGraphic &g) { return std::to_string(g.Width()) + " x " + std::to_string(g.Height()); }

std::string CheckBmp(const std::string &FileName)
{
    TBitmap b;
    b.LoadFromFile(FileName);
    return PictureSize(b) + " pixels, " + std::to_string(b.BitsPerPixel()) + " bits per pixel";
}

std::string CheckJpeg(const std::string &FileName)
{
    TJPEGImage j;
    j.LoadFromFile(FileName);
    j.DIBNeeded();
    return PictureSize(j) + " pixels";
}

std::string CheckGif(const std::string &FileName)
{
    TGIFImage g;
    g.LoadFromFile(FileName);
    return PictureSize(g) + " pixels, " + Plural(std::size_t(g.Count()), "frame", "frames");
}

// Every frame is decoded, as the video player would show it.
std::string CheckAvi(const std::string &FileName)
{
    AviFile::TAviReader r;
    r.Open(FileName);
    TBitmap frame;
    for (int i = 0; i < r.FrameCount(); ++i)
        r.ReadFrame(i, frame);
    const AviFile::TAviStreamInfo &info = r.Info();
    return std::to_string(info.Width) + " x " + std::to_string(info.Height) + " pixels, "
           + Plural(std::size_t(r.FrameCount()), "frame", "frames") + ", "
           + (info.Compression ? "Motion JPEG" : std::to_string(info.BitCount) + " bits uncompressed") + ", "
           + SysUtils::FloatToStr(info.FramesPerSecond()) + " frames per second";
}

std::string CheckCursor(const std::string &FileName)
{
    // Loaded under a number of its own and forgotten again, as the chart editor loads it.
    constexpr TCursor Probe = 1;
    if (!Cursors::LoadFromFile(Probe, FileName))
        throw std::runtime_error("Cursor file is not valid");
    TBitmap image;
    TPoint hot;
    Cursors::Picture(Probe, image, hot);
    Cursors::Unload(Probe);
    return PictureSize(image) + " pixels, hot spot " + std::to_string(hot.X) + ", " + std::to_string(hot.Y);
}

std::string CheckMetafile(const std::string &FileName)
{
    TMetafile m;
    m.LoadFromFile(FileName);
    // Played back as a window would show it, into a small bitmap whatever size it declares.
    TBitmap target(32, 32);
    m.Draw(target.Canvas(), TRect(0, 0, 32, 32));
    return PictureSize(m) + (m.Empty() ? ", empty" : ", played back");
}

std::string CheckChartData(const std::string &FileName)
{
    TLineSeries series(nullptr);
    series.ReadDataStream(FileBytes(FileName));
    return Plural(std::size_t(series.Count()), "point", "points");
}

// A chart stream of either form, loaded into a chart that is then drawn once.
std::string CheckChart(const std::string &FileName)
{
    // Stored charts may carry any of the program's tools and series kinds.
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeSeriesKinds::Register();
    TChart chart(nullptr);
    TeeStore::LoadChartFromFile(&chart, FileName);
    TBitmap picture(64, 48);
    ChartSample::Render(chart, picture);
    std::size_t points = 0;
    for (int i = 0; i < chart.SeriesCount(); ++i)
        points += std::size_t(chart.SeriesAt(i)->PointCount());
    return Plural(std::size_t(chart.SeriesCount()), "series", "series") + ", " + Plural(points, "point", "points");
}

std::size_t OwnedComponents(const TComponent &Owner)
{
    std::size_t n = 0;
    for (int i = 0; i < Owner.ComponentCount(); ++i)
        n += 1 + OwnedComponents(*Owner.Components(i));
    return n;
}

// Component streams are read as a window reads its description: into a window, with the
// standard controls known by name.
std::string FormSummary(const TForm &Form)
{
    return "form \"" + Form.Name() + "\": " + Plural(OwnedComponents(Form), "component", "components");
}

std::string CheckComponent(const std::string &FileName)
{
    Controls::RegisterStandardClasses();
    TFileStream in(FileName, Streams::TFileMode::fmOpenRead);
    TForm form(nullptr);
    Classes::ReadComponent(in, &form);
    return FormSummary(form);
}

std::string CheckFormText(const std::string &FileName)
{
    Controls::RegisterStandardClasses();
    const std::vector<std::uint8_t> bytes = FileBytes(FileName);
    TForm form(nullptr);
    Classes::ReadComponentText(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), &form);
    return FormSummary(form);
}

// A workbook of the kind's format: its worksheets, how many cells each holds, and the first
// corner of the first one read as a range would be.
std::string CheckWorkbook(const std::string &FileName, Workbook::TFormat Format)
{
    const auto book = Workbook::TWorkbook::OpenFile(FileName);
    if (book->Format() != Format)
        throw ERefused(Format == Workbook::TFormat::Xlsx ? "Not an .xlsx workbook" : "Not an .xls workbook");
    std::size_t cells = 0;
    for (const std::string &sheet : book->SheetNames())
        cells += book->Summary(sheet).Cells;
    if (!book->SheetNames().empty())
        (void)book->ReadRange(book->SheetNames().front(), "A1", "J100");
    return Plural(book->SheetNames().size(), "worksheet", "worksheets") + ", " + Plural(cells, "cell", "cells");
}

std::string CheckXlsx(const std::string &FileName) { return CheckWorkbook(FileName, Workbook::TFormat::Xlsx); }
std::string CheckXls(const std::string &FileName) { return CheckWorkbook(FileName, Workbook::TFormat::Xls); }

struct TKind {
    std::string Name;
    TReader Read;
};

const std::vector<TKind> &Kinds()
{
    static const std::vector<TKind> kinds = {
        {"ids", CheckIds},           {"3c", Check3C},          {"vc", CheckVC},
        {"wl", CheckWL},             {"td", CheckTD},          {"spr", CheckSpectral},
        {"sdhr", CheckSpectralDHR},  {"brdf", CheckBRDF},      {"brdf-matrix", CheckBRDFMatrix},
        {"dbs", CheckDatabase},   {"bmp", CheckBmp},
        {"jpeg", CheckJpeg},         {"gif", CheckGif},        {"avi", CheckAvi},
        {"metafile", CheckMetafile},
        {"chart-data", CheckChartData}, {"component", CheckComponent}, {"form", CheckFormText},
        {"tee", CheckChart},       {"cursor", CheckCursor},
        {"xlsx", CheckXlsx},       {"xls", CheckXls},
    };
    return kinds;
}

const TKind &KindOf(const std::string &Kind)
{
    for (const TKind &k : Kinds())
        if (k.Name == Kind)
            return k;
    throw std::invalid_argument("unknown kind '" + Kind + "'");
}

std::string ScratchFileName()
{
    static const std::string name =
        (std::filesystem::temp_directory_path() / ("velmora-check-" + std::to_string(::getpid()))).string();
    return name;
}

} // namespace

const std::vector<std::string> &KindNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const TKind &k : Kinds())
            n.push_back(k.Name);
        return n;
    }();
    return names;
}

bool IsKind(const std::string &Kind)
{
    for (const TKind &k : Kinds())
        if (k.Name == Kind)
            return true;
    return false;
}

TResult CheckFile(const std::string &Kind, const std::string &FileName)
{
    const TKind &kind = KindOf(Kind);
    OffscreenApplication::Ensure();
    try {
        return {true, kind.Read(FileName)};
    } catch (const std::bad_alloc &) {
        return {false, "Out of memory"};
    } catch (const std::exception &e) {
        return {false, e.what()};
    }
}

TResult CheckBytes(const std::string &Kind, const std::uint8_t *Data, std::size_t Size)
{
    const std::string name = ScratchFileName();
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(Data), std::streamsize(Size));
        if (!out)
            throw std::runtime_error("cannot write the scratch file " + name);
    }
    TResult r = CheckFile(Kind, name);
    std::remove(name.c_str());
    return r;
}

} // namespace FileCheck
