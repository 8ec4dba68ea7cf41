#include "fuzz/FileCheck.h"

#include "fuzz/EditorWalk.h"
#include "fuzz/SeriesOperations.h"

#include "app/DatasetFiles.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeExport.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/tools/TeeExcelSource.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"
#include "controls/RzCommon.h"
#include "chart/series/TeeSeriesKinds.h"
#include "core/DatasetLimits.h"
#include "core/DatasetRecord.h"
#include "core/MaterialRecord.h"
#include "imaging/AviFile.h"
#include "imaging/GIFImage.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "platform/OffscreenApplication.h"
#include "platform/Registry.h"
#include "platform/db/DBClient.h"
#include "platform/Classes.h"
#include "platform/Workbook.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/ShapingTables.h"
#include "platform/rtl/Streams.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/CursorFiles.h"
#include "platform/widgets/Cursors.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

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
    return Streams::ReadRest(in);
}

using TBytes = std::vector<std::uint8_t>;

// A line of a text save around a position, cut short, for the report of a difference.
std::string LineAround(const TBytes &Bytes, std::size_t At)
{
    std::size_t begin = std::min(At, Bytes.size());
    while (begin > 0 && Bytes[begin - 1] != '\n')
        --begin;
    std::size_t end = begin;
    while (end < Bytes.size() && Bytes[end] != '\n' && Bytes[end] != '\r' && end - begin < 160)
        ++end;
    return "\"" + std::string(Bytes.begin() + std::ptrdiff_t(begin), Bytes.begin() + std::ptrdiff_t(end)) + "\"";
}

std::string HexAround(const TBytes &Bytes, std::size_t At)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = At; i < Bytes.size() && i < At + 16; ++i) {
        text += text.empty() ? "" : " ";
        text += digits[Bytes[i] >> 4];
        text += digits[Bytes[i] & 15];
    }
    return text.empty() ? "(end)" : text;
}

// The second round of saving, read back from the first: a difference between the two is a
// stored setting that reading, drawing or saving changed.
class TRoundTrip {
public:
    // The steps save what was read, read the save back and save again: an exception from
    // them fails the round trip, not the read.
    void Run(const std::function<void()> &Steps)
    {
        try {
            Steps();
        } catch (const std::bad_alloc &) {
            Fail("saving what was read and reading it back ran out of memory");
        } catch (const std::exception &e) {
            Fail(std::string("saving what was read and reading it back failed: ") + e.what());
        }
    }

    void Compare(const std::string &Form, bool Text, const TBytes &First, const TBytes &Second)
    {
        const auto parted = std::mismatch(First.begin(), First.end(), Second.begin(), Second.end());
        if (parted.first == First.end() && parted.second == Second.end())
            return;
        const std::size_t at = std::size_t(parted.first - First.begin());
        std::string text = "the " + Form + " saves (" + std::to_string(First.size()) + " and "
                           + std::to_string(Second.size()) + " bytes) first differ at byte " + std::to_string(at);
        if (Text)
            text += " (line " + std::to_string(1 + std::count(First.begin(), parted.first, '\n')) + "): first "
                    + LineAround(First, at) + ", second " + LineAround(Second, at);
        else
            text += ": first " + HexAround(First, at) + ", second " + HexAround(Second, at);
        Fail(text);
    }

    // What was read is not saved: the program refuses to save it, and rightly so.
    void Skip(const std::string &Why) { notSaved_ = Why; }

    const std::string &Failure() const { return failure_; }
    const std::string &NotSaved() const { return notSaved_; }

    // A fault of what was read or drawn that is no difference of saves.
    void Fail(const std::string &Text)
    {
        if (failure_.empty())
            failure_ = Text;
    }
private:
    std::string failure_, notSaved_;
};

std::string ScratchFileName()
{
    static const std::string name =
        (std::filesystem::temp_directory_path() / ("velmora-check-" + std::to_string(::getpid()))).string();
    return name;
}

// A file of this process for the readers and writers that take a file name, removed again.
class TScratchFile {
public:
    explicit TScratchFile(const std::string &Suffix) : name_(ScratchFileName() + Suffix) {}
    ~TScratchFile() { std::remove(name_.c_str()); }
    TScratchFile(const TScratchFile &) = delete;
    TScratchFile &operator=(const TScratchFile &) = delete;
    const std::string &Name() const { return name_; }
    TBytes Bytes() const { return FileBytes(name_); }

private:
    std::string name_;
};

// The round trip of a kind kept in files that the program writes by name: Read gives what a
// file holds and Save writes that into a file.
template <class T>
void FileRoundTrip(TRoundTrip &Trip, const std::string &Form, bool Text, const T &Read,
                   const std::function<T(const std::string &FileName)> &ReadFile,
                   const std::function<void(const std::string &FileName, const T &Value)> &SaveFile)
{
    Trip.Run([&] {
        const TScratchFile first("-first"), second("-second");
        SaveFile(first.Name(), Read);
        SaveFile(second.Name(), ReadFile(first.Name()));
        Trip.Compare(Form, Text, first.Bytes(), second.Bytes());
    });
}

std::string CheckIds(const std::string &FileName, TRoundTrip *Trip)
{
    const DatasetRecord r = DatasetRecord::LoadFromFile(FileName);
    if (Trip)
        FileRoundTrip<DatasetRecord>(*Trip, "dataset", false, r, DatasetRecord::LoadFromFile,
                                     [](const std::string &Name, const DatasetRecord &Value) { Value.SaveToFile(Name); });
    return "dataset \"" + r.DatasetName + "\" of " + DateText(r.DateTime) + ": "
           + Plural(std::size_t(r.NVC), "viewing condition", "viewing conditions") + ", "
           + Plural(std::size_t(r.NWL), "wavelength", "wavelengths") + ", " + Plural(r.NRays, "ray", "rays");
}

std::string Check3C(const std::string &FileName, TRoundTrip *Trip)
{
    const MaterialRecord r = MaterialRecord::LoadFromFile(FileName);
    if (Trip)
        FileRoundTrip<MaterialRecord>(*Trip, "material", false, r, MaterialRecord::LoadFromFile,
                                      [](const std::string &Name, const MaterialRecord &Value) { Value.SaveToFile(Name); });
    return "material \"" + r.Name + "\" of " + DateText(r.DateTime) + ": "
           + Plural(std::size_t(r.Count), "spectral row", "spectral rows") + ", "
           + Plural(std::size_t(r.RemarkCount), "remark line", "remark lines");
}

std::string CheckVC(const std::string &FileName, TRoundTrip *Trip)
{
    using TFile = DatasetFiles::TViewingConditionFile;
    const TFile f = DatasetFiles::ReadViewingConditions(FileName);
    if (Trip)
        FileRoundTrip<TFile>(*Trip, "viewing conditions", true, f, DatasetFiles::ReadViewingConditions,
                             [](const std::string &Name, const TFile &Value) {
                                 DatasetFiles::WriteViewingConditions(Name, Value.Kind, Value.Conditions);
                             });
    return Plural(f.Conditions.size(), "viewing condition", "viewing conditions") + " ("
           + DatasetFiles::ViewingConditionKindName(f.Kind) + ")" + (f.Truncated ? ", the rest not read" : "");
}

std::string CheckWL(const std::string &FileName, TRoundTrip *Trip)
{
    using TList = std::vector<long double>;
    const TList list = DatasetFiles::ReadWavelengths(FileName);
    if (Trip)
        FileRoundTrip<TList>(*Trip, "wavelengths", true, list, DatasetFiles::ReadWavelengths,
                             DatasetFiles::WriteWavelengths);
    return Plural(list.size(), "wavelength", "wavelengths");
}

std::string CheckTD(const std::string &FileName, TRoundTrip *Trip)
{
    using TList = std::vector<DatasetFiles::TTemperaturePoint>;
    const TList list = DatasetFiles::ReadTemperatureDistribution(FileName);
    // The program keeps a distribution's points from the bottom up, one at an Xi: a file whose
    // points do not rise is none it wrote, and loading it would skip or reorder points.
    std::vector<long double> xi;
    for (const DatasetFiles::TTemperaturePoint &p : list)
        xi.push_back(p.Xi);
    if (std::string bad = DatasetLimits::PointsNotRising(xi.data(), int(xi.size())); !bad.empty())
        throw ERefused(bad + "; the points of a temperature distribution rise from the bottom (Xi 0) to the "
                             "aperture (Xi 1)");
    if (Trip)
        FileRoundTrip<TList>(*Trip, "temperature distribution", true, list, DatasetFiles::ReadTemperatureDistribution,
                             DatasetFiles::WriteTemperatureDistribution);
    return Plural(list.size(), "temperature point", "temperature points");
}

using TSpectralRows = std::vector<Materials::TSpectralRow>;

TSpectralRows ReadSpectralRows(const std::string &FileName)
{
    TSpectralRows rows;
    std::string error;
    if (!Materials::ReadSpectralFile(FileName, rows, error))
        throw ERefused(error);
    return rows;
}

std::string CheckSpectral(const std::string &FileName, TRoundTrip *Trip)
{
    const TSpectralRows rows = ReadSpectralRows(FileName);
    if (Trip)
        FileRoundTrip<TSpectralRows>(*Trip, "spectral", true, rows, ReadSpectralRows,
                                     [](const std::string &Name, const TSpectralRows &Value) {
                                         std::string error;
                                         if (!Materials::WriteSpectralFile(Name, Value, error))
                                             throw ERefused(error);
                                     });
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

std::string CheckDatabase(const std::string &FileName, TRoundTrip *Trip)
{
    DB::TClientDataSet table;
    table.LoadFromFile(FileName);
    TWalk walk;
    const int fields = table.FieldCount(), indexes = table.IndexDefs().Count();
    WalkTable(table, 0, walk);
    const std::size_t masterRows = std::size_t(table.RecordCount());
    if (Trip)
        Trip->Run([&] {
            const TScratchFile first("-first"), second("-second");
            table.SaveToFile(first.Name());
            DB::TClientDataSet back;
            back.LoadFromFile(first.Name());
            TWalk again;
            WalkTable(back, 0, again);
            back.SaveToFile(second.Name());
            Trip->Compare("database", false, first.Bytes(), second.Bytes());
        });
    return Plural(std::size_t(fields), "field", "fields") + ", " + Plural(std::size_t(indexes), "index", "indexes")
           + ", " + Plural(masterRows, "record", "records") + ", "
           + Plural(walk.Rows - masterRows, "nested record", "nested records") + ", "
           + Plural(walk.Texts, "display text", "display texts");
}

std::string PictureSize(const TGraphic &g) { return std::to_string(g.Width()) + " x " + std::to_string(g.Height()); }

TBytes SaveGraphic(const TGraphic &Picture)
{
    std::ostringstream out;
    Picture.SaveToStream(out);
    const std::string bytes = out.str();
    return TBytes(bytes.begin(), bytes.end());
}

// The round trip of a picture kept by the picture classes: drawn into a small bitmap
// whatever size it has, as a window shows it.
template <class TPictureKind>
void PictureRoundTrip(TRoundTrip &Trip, const std::string &Form, TPictureKind &Picture)
{
    const auto draw = [](TGraphic &Drawn) {
        TBitmap target(32, 32);
        Drawn.Draw(target.Canvas(), TRect(0, 0, 32, 32));
    };
    Trip.Run([&] {
        draw(Picture);
        const TBytes first = SaveGraphic(Picture);
        TPictureKind back;
        std::istringstream in(std::string(first.begin(), first.end()));
        back.LoadFromStream(in);
        draw(back);
        Trip.Compare(Form, false, first, SaveGraphic(back));
    });
}

std::string CheckBmp(const std::string &FileName, TRoundTrip *Trip)
{
    TBitmap b;
    b.LoadFromFile(FileName);
    if (Trip)
        PictureRoundTrip(*Trip, "bitmap", b);
    return PictureSize(b) + " pixels, " + std::to_string(b.BitsPerPixel()) + " bits per pixel";
}

std::string CheckJpeg(const std::string &FileName)
{
    TJPEGImage j;
    j.LoadFromFile(FileName);
    j.DIBNeeded();
    return PictureSize(j) + " pixels";
}

// A font's shaping table on its own, taken as each of the tables it may be (its tag is the
// font's, not in its bytes), for the glyphs of a font of a thousand: what each reading finds.
std::string CheckShapingTable(const std::string &FileName)
{
    const std::vector<std::uint8_t> bytes = FileBytes(FileName);
    const std::string table(bytes.begin(), bytes.end());
    std::vector<std::uint16_t> glyphs(1000);
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        glyphs[g] = std::uint16_t(g);
    std::string summary;
    for (const char *tag : {"GSUB", "GPOS", "GDEF", "kern"}) {
        ShapingTables::TTables t;
        const std::string name = tag;
        (name == "GSUB" ? t.Gsub : name == "GPOS" ? t.Gpos : name == "GDEF" ? t.Gdef : t.Kern) = table;
        const ShapingTables::TGlyphEffects e = ShapingTables::Read(t, glyphs);
        if (!e.Read)
            continue;
        const auto starts = std::size_t(std::count(e.Starts.begin(), e.Starts.end(), true));
        const auto pairs = std::size_t(std::count(e.Pairs.begin(), e.Pairs.end(), true));
        summary += (summary.empty() ? "as " : "; as ") + name + ": " + Plural(starts, "glyph starts", "glyphs start") +
                   " a lookup, " + Plural(pairs, "pair kerns", "pairs kern");
    }
    if (summary.empty())
        throw ERefused("Not a shaping table of a font that can be read in full");
    return summary;
}

// A still picture: the first frame, drawn on this thread as a picture that does not
// animate is (the painter threads are the animation's).
void DrawGif(TGIFImage &Gif)
{
    TBitmap picture(64, 48);
    Gif.Draw(picture.Canvas(), TRect(0, 0, 64, 48));
}

std::unique_ptr<TGIFImage> StillGif()
{
    auto g = std::make_unique<TGIFImage>();
    g->SetPaintOptions(GIFImage::DefaultPaintOptions & ~(GIFImage::paAnimate | GIFImage::paThreaded));
    return g;
}

std::string CheckGif(const std::string &FileName, TRoundTrip *Trip)
{
    const std::unique_ptr<TGIFImage> g = StillGif();
    g->LoadFromFile(FileName);
    const std::string summary = PictureSize(*g) + " pixels, " + Plural(std::size_t(g->Count()), "frame", "frames");
    // A file whose every frame was dropped as damaged reads as a picture without frames,
    // which the program will not save ("Unsupported GIF version"): nothing goes round.
    // Frames of no pixels are not written, so a picture of only those saves as a file
    // without frames, which reads back as such a picture: nothing goes round either.
    bool pixels = false;
    for (int i = 0; i < g->Count() && !pixels; ++i)
        pixels = !g->Images(i).Empty();
    if (Trip && g->Empty())
        Trip->Skip("the picture has no frames");
    else if (Trip && !pixels)
        Trip->Skip("no frame holds any pixels");
    else if (Trip)
        Trip->Run([&] {
            DrawGif(*g);
            const TBytes first = g->SaveToBytes();
            const std::unique_ptr<TGIFImage> back = StillGif();
            back->LoadFromBytes(first.data(), first.size());
            DrawGif(*back);
            Trip->Compare("GIF", false, first, back->SaveToBytes());
        });
    return summary;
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

// An animated cursor as the chart editor loads it, then shown over a widget and moved on
// step by step as its timer moves it.
std::string CheckAnimatedCursor(const std::string &FileName)
{
    QFile file(QString::fromStdString(FileName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Animated cursor file cannot be opened");
    const QByteArray data = file.read(CursorFiles::MaxFileBytes + 1);
    CursorFiles::TAnimation a;
    std::string why =
        data.size() > CursorFiles::MaxFileBytes ? "the file is larger than 1 MB" : CursorFiles::ReadAnimated(data, a);
    constexpr TCursor Probe = 1;
    if (why.empty() && !Cursors::LoadFromFile(Probe, FileName, why))
        why = "read, but not loaded as a cursor: " + why;
    if (!why.empty())
        throw std::runtime_error("Animated cursor file is not valid: " + why);
    {
        QWidget shows;
        Cursors::ApplyTo(shows, Probe);
        for (int s = 1; s <= std::min(Cursors::StepCount(Probe), 64); ++s)
            Cursors::ShowStep(Probe, s);
    }
    Cursors::Unload(Probe);
    std::uint64_t jiffies = 0;
    for (const CursorFiles::TStep &s : a.Steps)
        jiffies += s.Jiffies;
    const CursorFiles::TFrame &first = a.Frames[std::size_t(a.Steps.front().Frame)];
    return std::to_string(first.Image.width()) + " x " + std::to_string(first.Image.height()) + " pixels, "
           + Plural(a.Frames.size(), "frame", "frames") + ", " + Plural(a.Steps.size(), "step", "steps") + ", "
           + "a cycle of " + std::to_string(jiffies) + " jiffies ("
           + SysUtils::FormatFloat("0.##", double(jiffies) / CursorFiles::JiffiesPerSecond) + " s), hot spot "
           + std::to_string(first.HotSpot.x()) + ", " + std::to_string(first.HotSpot.y());
}

// Saved as EMF, that read back and saved as WMF, that read back and saved as EMF: a picture
// once in the poorer form (WMF's 16-bit records) holds only what both forms hold, so the
// same conversion again gives the same EMF and the same WMF byte for byte. A picture no
// form saves (nothing recorded in it) goes nowhere.
void FormsRoundTrip(TRoundTrip &Trip, const TMetafile &Picture)
{
    if (Picture.Empty())
        return;
    const auto convert = [](const TBytes &Bytes, bool Enhanced) {
        TMetafile m;
        std::istringstream in(std::string(Bytes.begin(), Bytes.end()));
        m.LoadFromStream(in);
        m.SetEnhanced(Enhanced);
        return SaveGraphic(m);
    };
    Trip.Run([&] {
        TMetafile emf(Picture);
        emf.SetEnhanced(true);
        const TBytes firstWMF = convert(SaveGraphic(emf), false);
        const TBytes firstEMF = convert(firstWMF, true);
        const TBytes secondWMF = convert(firstEMF, false);
        const TBytes secondEMF = convert(secondWMF, true);
        Trip.Compare("WMF (of EMF, then of the EMF of that WMF)", false, firstWMF, secondWMF);
        Trip.Compare("EMF (of the WMF of an EMF, twice over)", false, firstEMF, secondEMF);
    });
}

std::string CheckMetafile(const std::string &FileName, TRoundTrip *Trip)
{
    TMetafile m;
    m.LoadFromFile(FileName);
    // Played back as a window would show it, into a small bitmap whatever size it declares,
    // and stretched as a chart's back picture fills its panel: over the whole panel and
    // over a strip along either side, where one side is stretched far more than the other.
    TBitmap target(32, 32);
    m.Draw(target.Canvas(), TRect(0, 0, 32, 32));
    TBitmap panel(320, 240);
    for (const TRect &r : {TRect(0, 0, 320, 240), TRect(0, 100, 320, 104), TRect(150, 0, 154, 240)})
        m.Draw(panel.Canvas(), r);
    // And into rectangles code hands over when a layout goes wrong: empty, of no width or
    // height, turned over (right of its left side, above its top), and far larger than any
    // device around the small bitmap (the picture is stretched only so far, and the rest
    // is clipped).
    constexpr int Far = 1000000;
    for (const TRect &r : {TRect(0, 0, 0, 0), TRect(10, 10, 10, 30), TRect(5, 20, 27, 20), TRect(32, 32, 0, 0),
                           TRect(32, 0, 0, 32), TRect(-Far, -Far, Far, Far), TRect(Far, Far, -Far, -Far),
                           TRect(-Far, 10, Far, 12), TRect(0, -Far, 32, Far)})
        m.Draw(target.Canvas(), r);
    if (Trip) {
        PictureRoundTrip(*Trip, "metafile", m);
        // Saved in the other form, as the export dialog offers both: that form's saves too
        // are alike from the first on.
        TMetafile other(m);
        other.SetEnhanced(!m.Enhanced());
        PictureRoundTrip(*Trip, m.Enhanced() ? "WMF" : "EMF", other);
        FormsRoundTrip(*Trip, m);
    }
    return PictureSize(m) + (m.Empty() ? ", empty" : ", played back");
}

// The size a chart is drawn at here is the check's, not the chart's: the chart is given
// back its own place and size, which it stores.
class TKeptBounds {
public:
    explicit TKeptBounds(TCustomAxisPanel &Chart)
        : chart_(Chart), left_(Chart.Left()), top_(Chart.Top()), width_(Chart.Width()), height_(Chart.Height())
    {
    }
    ~TKeptBounds() { chart_.SetBounds(left_, top_, width_, height_); }
    TKeptBounds(const TKeptBounds &) = delete;
    TKeptBounds &operator=(const TKeptBounds &) = delete;

private:
    TCustomAxisPanel &chart_;
    int left_, top_, width_, height_;
};

void DrawChart(TCustomAxisPanel &Chart)
{
    const TKeptBounds kept(Chart);
    TBitmap picture(64, 48);
    ChartSample::Render(Chart, picture);
}

// Points read from a file go into a series of a chart, as a chart's editor reads them.
TLineSeries *ChartDataSeries(TChart &Chart, const TBytes &Data)
{
    auto *series = new TLineSeries(&Chart);
    series->SetParentChart(&Chart);
    series->ReadDataStream(Data);
    return series;
}

std::string CheckChartData(const std::string &FileName, TRoundTrip *Trip)
{
    TChart chart(nullptr);
    TLineSeries *series = ChartDataSeries(chart, FileBytes(FileName));
    const std::string summary = Plural(std::size_t(series->Count()), "point", "points");
    if (Trip)
        Trip->Run([&] {
            DrawChart(chart);
            const TBytes first = series->WriteDataStream();
            TChart backChart(nullptr);
            TLineSeries *back = ChartDataSeries(backChart, first);
            DrawChart(backChart);
            Trip->Compare("point data", false, first, back->WriteDataStream());
        });
    return summary;
}

void RegisterChartKinds()
{
    // Stored charts may carry any of the program's tools and series kinds.
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeSeriesKinds::Register();
}

TBytes SaveChart(TCustomChart &Chart, bool AsText)
{
    TMemoryStream out;
    TeeStore::WriteChartStream(&Chart, out, true, AsText);
    return out.TakeBytes();
}

TBytes SaveChartXML(TCustomChart &Chart)
{
    TMemoryStream out;
    TeeStore::WriteChartXML(&Chart, out, true, true);
    return out.TakeBytes();
}

bool IsTextChartFile(const std::string &FileName)
{
    TFileStream in(FileName, Streams::TFileMode::fmOpenRead);
    return !TeeStore::IsBinaryChartStream(in);
}

// ---------------------------------------------------------------- settings carried after a chart file

// A chart check's input may end in a trailer: a few bytes of settings for the check and an
// eight-byte marker that names what they set. A file without a marker (every chart file a
// user has, and the regression inputs kept from before the trailers) is checked as it
// always was; with one, the chart file is what precedes the trailer. The fuzzer changes the
// settings without breaking the chart file in front of them, and finds the marker by its
// comparisons.
// Whether the file's last eight bytes are the marker.
bool EndsWith(const std::string &FileName, const char (&Marker)[9])
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw SysUtils::EInOutError("Cannot open file \"" + FileName + "\"");
    char end[8] = {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 8)
        return false;
    in.seekg(size - 8);
    return in.read(end, 8) && std::equal(Marker, Marker + 8, end);
}

class TTrailer {
public:
    TTrailer(const std::string &FileName, const char (&Marker)[9], std::size_t Size) : fileName_(FileName)
    {
        // Only the end is looked at first: a large chart without a trailer is not read twice.
        if (!EndsWith(FileName, Marker))
            return;
        const TBytes bytes = FileBytes(FileName);
        if (bytes.size() < Size + 8 || !std::equal(Marker, Marker + 8, bytes.end() - 8))
            return;
        const auto settings = bytes.end() - 8 - std::ptrdiff_t(Size);
        settings_.assign(settings, bytes.end() - 8);
        rest_ = std::make_unique<TScratchFile>(std::string(".") + Marker);
        std::ofstream out(rest_->Name(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), settings - bytes.begin());
        if (!out)
            throw std::runtime_error("cannot write the scratch file " + rest_->Name());
    }
    bool Present() const { return !settings_.empty(); }
    // The settings, Size bytes, when present.
    const TBytes &Settings() const { return settings_; }
    // The chart file to read: the input without its trailer.
    const std::string &FileName() const { return rest_ ? rest_->Name() : fileName_; }

private:
    std::string fileName_;
    TBytes settings_;
    std::unique_ptr<TScratchFile> rest_;
};

// The view trailer ("VMFZVIEW" after 24 bytes): the chart's 3D options and the rectangle it
// is drawn into. Byte 0 holds flags (1: View3D, 2: Orthogonal, 4: ZoomText, 8: the option
// values as they stand rather than brought into the ranges the chart editor offers), bytes
// 1 to 18 the nine options below as 16-bit values (least significant byte first), bytes 19
// to 22 the width and height (16 bits each, taken modulo 20001, so 0 and sides far beyond
// any screen occur); byte 23 is spare. As they stand, the values reach beyond the editor's
// ranges, which the chart's reader refuses; brought into them, they are drawn.
constexpr char ViewMarker[9] = "VMFZVIEW";
constexpr std::size_t ViewSettingsSize = 24;
constexpr int MaxViewSide = 20000;

struct TViewOption {
    const char *Name;
    int Lowest, Highest; // the range the chart editor offers
};
constexpr TViewOption ViewOptions[] = {
    {"HorizOffset", -30000, 30000}, {"VertOffset", -30000, 30000}, {"Zoom", 1, 500},
    {"OrthoAngle", 0, 180},         {"Elevation", -32768, 32767},  {"Rotation", -32768, 32767},
    {"Tilt", -360, 360},            {"FontZoom", 1, 2000},         {"Perspective", 0, 100},
};

struct TView {
    bool View3D = false, Orthogonal = true, ZoomText = true;
    int Values[std::size(ViewOptions)] = {};
    int Width = 0, Height = 0;
};

TView ViewOf(const TBytes &Settings, std::size_t MostPixels)
{
    const auto u16 = [&](std::size_t At) { return int(Settings[At]) | int(Settings[At + 1]) << 8; };
    TView v;
    const int flags = Settings[0];
    v.View3D = flags & 1;
    v.Orthogonal = flags & 2;
    v.ZoomText = flags & 4;
    for (std::size_t i = 0; i < std::size(ViewOptions); ++i) {
        const int raw = u16(1 + 2 * i);
        const TViewOption &o = ViewOptions[i];
        v.Values[i] = (flags & 8) ? int(std::int16_t(raw)) : o.Lowest + raw % (o.Highest - o.Lowest + 1);
    }
    v.Width = u16(19) % (MaxViewSide + 1);
    v.Height = u16(21) % (MaxViewSide + 1);
    // One check stays within a second and well within the memory allowed: a long side
    // leaves the other short.
    if (v.Width > 0 && std::size_t(v.Width) * std::size_t(v.Height) > MostPixels)
        v.Height = int(MostPixels / std::size_t(v.Width));
    return v;
}

// The options are read as a chart file holds them, by the chart's own reader: a value it
// refuses is left out and told, every other one is taken as it stands (the perspective
// only up to its most). The options read are then given to the chart. Returns a summary of
// the view for the check's result.
std::string ApplyView(TCustomChart &Chart, const TView &View, TRoundTrip *Trip)
{
    std::string text = "object TChart\n  View3D = " + std::string(View.View3D ? "True" : "False") +
                       "\n  View3DOptions.Orthogonal = " + (View.Orthogonal ? "True" : "False") +
                       "\n  View3DOptions.ZoomText = " + (View.ZoomText ? "True" : "False") + "\n";
    for (std::size_t i = 0; i < std::size(ViewOptions); ++i)
        text += "  View3DOptions." + std::string(ViewOptions[i].Name) + " = " + std::to_string(View.Values[i]) + "\n";
    text += "end\n";
    TChart read(nullptr);
    TMemoryStream in(TBytes(text.begin(), text.end()));
    std::vector<std::string> refused;
    TeeStore::ReadChartStream(&read, in, [&](::TReader &, const std::string &Message) {
        refused.push_back(Message);
        return true;
    });
    TView3DOptions &o = *read.View3DOptions();
    const int held[] = {o.HorizOffset(), o.VertOffset(), o.Zoom(),     o.OrthoAngle(), o.Elevation(),
                        o.Rotation(),    o.Tilt(),       o.FontZoom(), o.Perspective()};
    for (std::size_t i = 0; i < std::size(ViewOptions) && Trip; ++i) {
        const int given = View.Values[i];
        const bool told = std::any_of(refused.begin(), refused.end(), [&](const std::string &m) {
            return m.find(ViewOptions[i].Name) != std::string::npos;
        });
        const bool inRange = given >= ViewOptions[i].Lowest && given <= ViewOptions[i].Highest;
        const int expected = ViewOptions[i].Name == std::string("Perspective") ? std::min(given, 100) : given;
        if (inRange && (told || held[i] != expected))
            Trip->Fail(std::string("the 3D option ") + ViewOptions[i].Name + " " + std::to_string(given) +
                       " is within the editor's range but was read as " + std::to_string(held[i]) +
                       (told ? " and refused" : ""));
        else if (!inRange && !told && held[i] != expected)
            Trip->Fail(std::string("the 3D option ") + ViewOptions[i].Name + " " + std::to_string(given) +
                       " was read as " + std::to_string(held[i]) + " without a word");
    }
    Chart.View3DOptions()->Assign(read.View3DOptions());
    Chart.SetView3D(read.View3D());
    return std::string(View.View3D ? "3D" : "2D") + " view, " + Plural(refused.size(), "option", "options") + " refused";
}

// The chart drawn into a rectangle of the view's size, degenerate or far larger than a
// screen, on a bitmap of that size.
void DrawChartInto(TCustomAxisPanel &Chart, int Width, int Height)
{
    const TKeptBounds kept(Chart);
    TBitmap picture(std::max(Width, 1), std::max(Height, 1));
    Chart.SetBounds(0, 0, Width, Height);
    Chart.SetBufferedDisplay(false);
    Chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, Width, Height));
}

// The most pixels a chart is drawn into here with a view trailer (16 MB of bitmap).
constexpr std::size_t MaxDrawnPixels = std::size_t(1) << 22;

// A chart stream of either form, loaded into a chart that is then drawn once; with a view
// trailer, first given the trailer's 3D options and drawn into its rectangle. The round
// trip saves in the form read, and in XML, which is written but never read.
std::string CheckChart(const std::string &InputName, TRoundTrip *Trip)
{
    RegisterChartKinds();
    const TTrailer trailer(InputName, ViewMarker, ViewSettingsSize);
    const std::string &FileName = trailer.FileName();
    TChart chart(nullptr);
    TeeStore::LoadChartFromFile(&chart, FileName);
    std::string viewed;
    std::optional<TView> view;
    if (trailer.Present()) {
        view = ViewOf(trailer.Settings(), MaxDrawnPixels);
        viewed = "; " + ApplyView(chart, *view, Trip) + ", drawn at " + std::to_string(view->Width) + " x " +
                 std::to_string(view->Height);
    }
    // Drawing never changes a stored value: the chart as read is saved before it is drawn,
    // and the saves after drawing are compared with those.
    const bool asText = IsTextChartFile(FileName);
    TBytes undrawn, undrawnXML;
    if (Trip)
        Trip->Run([&] {
            undrawn = SaveChart(chart, asText);
            undrawnXML = SaveChartXML(chart);
        });
    if (view)
        DrawChartInto(chart, view->Width, view->Height);
    DrawChart(chart);
    std::size_t points = 0;
    for (int i = 0; i < chart.SeriesCount(); ++i)
        points += std::size_t(chart.SeriesAt(i)->PointCount());
    if (Trip)
        Trip->Run([&] {
            const TBytes first = SaveChart(chart, asText), firstXML = SaveChartXML(chart);
            Trip->Compare(std::string(asText ? "text" : "binary") + " (before and after drawing)", asText, undrawn, first);
            Trip->Compare("XML (before and after drawing)", true, undrawnXML, firstXML);
            TChart back(nullptr);
            TMemoryStream in(first);
            TeeStore::LoadChartFromStream(&back, in);
            DrawChart(back);
            Trip->Compare(asText ? "text" : "binary", asText, first, SaveChart(back, asText));
            Trip->Compare("XML", true, firstXML, SaveChartXML(back));
            // Other programs read the XML form: it must be well-formed, whatever the texts hold.
            QXmlStreamReader xml(QByteArray(reinterpret_cast<const char *>(firstXML.data()), qsizetype(firstXML.size())));
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError())
                throw std::runtime_error("the XML save is not well-formed: " + xml.errorString().toStdString() +
                                         " at line " + std::to_string(xml.lineNumber()));
        });
    return Plural(std::size_t(chart.SeriesCount()), "series", "series") + ", " + Plural(points, "point", "points") +
           viewed;
}

// ---------------------------------------------------------------- the chart editor on a chart

// Whether picking a tab of the bar is a choice rather than a look: the colour pages of the
// palette page set how a series is coloured.
bool TabsAreAChoice(QTabBar *Bar)
{
    const TControl *pages = TControl::FromHost(Bar->parentWidget());
    return pages && pages->Owner() && pages->Owner()->ClassName() == "TGrid3DSeriesEditor" &&
           pages->Name() == "PageControl1";
}

// Every tab of the bar shown, and under each the tabs of the page controls it shows, then
// the tab that showed first again, as a user who looks at everything once. The bars under
// it are collected again after each click, and the walk ends where a click freed the bar.
void ShowEveryTabOf(QTabBar *ABar, std::set<QTabBar *> &Seen)
{
    const QPointer<QTabBar> Bar(ABar);
    const auto inner = [&] {
        if (!Bar)
            return;
        // A click may replace the editors under the bar (a function series' page is made
        // again for the function it shows), freeing the bars collected before it.
        for (const QPointer<QTabBar> &b : EditorWalk::ShownTabBars(Bar->parentWidget()))
            if (b && Bar && b.data() != Bar.data() && b->isVisible() && Seen.insert(b).second)
                ShowEveryTabOf(b, Seen);
    };
    if (TabsAreAChoice(Bar.data())) {
        inner();
        return;
    }
    const int first = Bar->currentIndex();
    for (int i = 0; Bar && i < Bar->count(); ++i) {
        if (!Bar->isVisible() || !Bar->isTabVisible(i) || !Bar->isTabEnabled(i))
            continue;
        Bar->setCurrentIndex(i);
        QApplication::processEvents();
        inner();
    }
    if (Bar && first >= 0 && first < Bar->count() && Bar->isVisible())
        Bar->setCurrentIndex(first);
}

void ShowEveryTab(TChartEditForm &Form)
{
    std::set<QTabBar *> seen;
    for (const QPointer<QTabBar> &bar : EditorWalk::ShownTabBars(Form.Host()))
        if (bar && bar->isVisible() && seen.insert(bar).second)
            ShowEveryTabOf(bar, seen);
}

void ShowEveryNode(TChartEditForm &Form)
{
    std::vector<TTreeNode *> nodes;
    for (TTreeNode *n = Form.Tree()->Items().GetFirstNode(); n; n = n->GetNext())
        nodes.push_back(n);
    for (TTreeNode *n : nodes) {
        Form.Tree()->SetSelected(n);
        QApplication::processEvents();
        ShowEveryTab(Form);
    }
}

// The freeing trailer ("VMFZFREE" after 9 bytes): what is freed while the chart editor
// shows the chart. Byte 0 holds the editor's mode (bit 0: its tree) and, above, which tab
// of its page control (or which node of its tree) shows when the freeing starts; bytes 1
// to 8 are steps, each by its low two bits: free a series (0) or a tool (1), the one the
// bits above pick, free the chart (2), or let the editor take its events and repaint (3).
constexpr char FreeMarker[9] = "VMFZFREE";
constexpr std::size_t FreeSettingsSize = 9;

void RepaintEditor(TChartEditForm &Form)
{
    QApplication::processEvents();
    Form.Host()->repaint();
    QApplication::processEvents();
}

// The chart editor on a stored chart, looking at the tab or node the trailer picks, while
// the chart's series, tools or the chart itself are freed as the trailer says, with
// repaints and events in between: the editor lets go of each as it goes and then shows
// every tab (or selects every node) of what is left, never touching what was freed.
std::string FreeUnderEditor(const std::string &FileName, const TBytes &Steps)
{
    auto chart = std::make_unique<TChart>(nullptr);
    TeeStore::LoadChartFromFile(chart.get(), FileName);
    DrawChart(*chart);
    const bool tree = Steps[0] & 1;
    const int look = Steps[0] >> 1;
    auto form = std::make_unique<TChartEditForm>(nullptr);
    form->Tree()->SetVisible(tree);
    form->SetChart(chart.get());
    form->Show();
    QApplication::processEvents();
    if (tree) {
        std::vector<TTreeNode *> nodes;
        for (TTreeNode *n = form->Tree()->Items().GetFirstNode(); n; n = n->GetNext())
            nodes.push_back(n);
        if (!nodes.empty())
            form->Tree()->SetSelected(nodes[std::size_t(look) % nodes.size()]);
    } else {
        const QList<QTabBar *> bars = form->Host()->findChildren<QTabBar *>();
        if (!bars.isEmpty() && bars.front()->count() > 0)
            bars.front()->setCurrentIndex(look % bars.front()->count());
    }
    QApplication::processEvents();
    int freed = 0;
    for (std::size_t i = 1; i < Steps.size(); ++i) {
        const int which = Steps[i] >> 2;
        switch (Steps[i] & 3) {
        case 0:
            if (chart && chart->SeriesCount() > 0) {
                delete chart->SeriesAt(which % chart->SeriesCount());
                ++freed;
            }
            break;
        case 1:
            if (chart && chart->Tools().Count() > 0) {
                delete chart->Tools().ToolAt(which % chart->Tools().Count());
                ++freed;
            }
            break;
        case 2:
            if (chart) {
                chart.reset();
                ++freed;
            }
            break;
        default:
            RepaintEditor(*form);
        }
    }
    RepaintEditor(*form);
    if (tree) {
        std::vector<TTreeNode *> nodes;
        for (TTreeNode *n = form->Tree()->Items().GetFirstNode(); n; n = n->GetNext())
            nodes.push_back(n);
        for (TTreeNode *n : nodes) {
            form->Tree()->SetSelected(n);
            QApplication::processEvents();
        }
    } else {
        ShowEveryTab(*form);
    }
    form.reset();
    QApplication::processEvents();
    if (chart)
        DrawChart(*chart);
    return Plural(std::size_t(freed), "part", "parts") + " freed under the editor" +
           (chart ? ", " + Plural(std::size_t(chart->SeriesCount()), "series", "series") + " left" : ", chart freed");
}

// A stored chart loaded as a user opens it, then the chart editor opened on it, in its
// normal and its tree mode, every tab (and node) shown and the editor closed: looking
// must not change the chart, so the save after is the save before. With a freeing
// trailer, parts of the chart are freed under the editor instead (FreeUnderEditor).
std::string CheckChartEditor(const std::string &InputName, TRoundTrip *Trip)
{
    RegisterChartKinds();
    TeeStore::RegisterChartClasses();
    const TTrailer trailer(InputName, FreeMarker, FreeSettingsSize);
    if (trailer.Present())
        return FreeUnderEditor(trailer.FileName(), trailer.Settings());
    const std::string &FileName = InputName;
    TChart chart(nullptr);
    TeeStore::LoadChartFromFile(&chart, FileName);
    // saved before the chart is first drawn: drawing must not change it either
    const bool asText = IsTextChartFile(FileName);
    const TBytes before = SaveChart(chart, asText);
    DrawChart(chart);
    for (const bool tree : {false, true}) {
        auto form = std::make_unique<TChartEditForm>(nullptr);
        form->Tree()->SetVisible(tree);
        form->SetChart(&chart);
        form->Show();
        QApplication::processEvents();
        if (tree)
            ShowEveryNode(*form);
        else
            ShowEveryTab(*form);
        form.reset();
        QApplication::processEvents();
    }
    if (Trip)
        Trip->Run([&] { Trip->Compare(asText ? "text (before drawing and after the editor)" : "binary (before drawing and after the editor)",
                                      asText, before, SaveChart(chart, asText)); });
    return Plural(std::size_t(chart.SeriesCount()), "series", "series") + ", looked at in the editor";
}

// ---------------------------------------------------------------- exports at the stored size

// The largest side a chart is exported at here: the stored size up to this.
constexpr int MaxExportSide = 2048;

// The most pixels a chart is exported at with a view trailer: every format is written.
constexpr std::size_t MaxExportPixels = std::size_t(1) << 19;

// A stored chart exported at its own size to every picture format the program writes, each
// export read back by the program's reader of that format (a PDF checked for its header and
// end, which nothing here reads). With a view trailer the chart takes the trailer's 3D
// options and is exported at the trailer's size instead (at least a pixel a side, as the
// export dialog asks).
std::string CheckChartExports(const std::string &InputName, TRoundTrip *Trip)
{
    RegisterChartKinds();
    TeeStore::RegisterChartClasses();
    const TTrailer trailer(InputName, ViewMarker, ViewSettingsSize);
    TChart chart(nullptr);
    TeeStore::LoadChartFromFile(&chart, trailer.FileName());
    chart.SetBufferedDisplay(false);
    int width = std::clamp(chart.Width(), 1, MaxExportSide), height = std::clamp(chart.Height(), 1, MaxExportSide);
    std::string viewed;
    if (trailer.Present()) {
        const TView view = ViewOf(trailer.Settings(), MaxExportPixels);
        viewed = "; " + ApplyView(chart, view, Trip);
        width = std::max(view.Width, 1);
        height = std::max(view.Height, 1);
    }
    // Exporting draws the chart: it must not change a stored value.
    const bool asText = IsTextChartFile(trailer.FileName());
    TBytes before;
    if (Trip)
        Trip->Run([&] { before = SaveChart(chart, asText); });
    int written = 0;
    for (std::unique_ptr<TTeeExportFormat> &format : TeeExport::CreateExportFormats()) {
        auto *metafile = dynamic_cast<TEMFExportFormat *>(format.get());
        for (const bool enhanced : metafile ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
            if (metafile)
                metafile->SetEnhanced(enhanced);
            format->Panel = &chart;
            format->Width = width;
            format->Height = height;
            std::ostringstream out;
            format->WritePicture(out);
            const std::string bytes = out.str();
            ++written;
            if (!Trip)
                continue;
            const std::string name = format->PictureExtension();
            Trip->Run([&] {
                if (name == "pdf") {
                    if (bytes.rfind("%PDF-", 0) != 0 || bytes.find("%%EOF") == std::string::npos)
                        throw std::runtime_error("the pdf export is not a whole PDF document");
                    return;
                }
                std::unique_ptr<TGraphic> back = format->NewPictureGraphic();
                if (!back) {
                    // A format the program writes but does not read back (PNG): Qt's reader.
                    const QImage image = QImage::fromData(
                        QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
                    if (image.isNull() || image.width() != width || image.height() != height)
                        throw std::runtime_error("the " + name + " export does not read back at " +
                                                 std::to_string(width) + " x " + std::to_string(height));
                    return;
                }
                std::istringstream in(bytes);
                back->LoadFromStream(in);
                if (back->Empty())
                    throw std::runtime_error("the " + name + " export reads back empty");
                const bool raster = name == "bmp" || name == "jpg" || name == "gif" || name == "png";
                if (raster && (back->Width() != width || back->Height() != height))
                    throw std::runtime_error("the " + name + " export reads back " + std::to_string(back->Width()) +
                                             " x " + std::to_string(back->Height()));
            });
        }
    }
    if (Trip)
        Trip->Run([&] {
            Trip->Compare(asText ? "text (before and after the exports)" : "binary (before and after the exports)", asText,
                          before, SaveChart(chart, asText));
        });
    return std::to_string(width) + " x " + std::to_string(height) + ", " + Plural(std::size_t(written), "export", "exports") +
           viewed;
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

void DrawForm(TForm &Form)
{
    TBitmap picture(64, 48);
    Form.PaintTo(picture.Canvas(), 0, 0);
}

void ReadFormBinary(const TBytes &Bytes, TForm &Form)
{
    TSpanStream in(Bytes);
    Classes::ReadComponent(in, &Form);
}

TBytes SaveFormBinary(TForm &Form)
{
    TMemoryStream out;
    Classes::WriteComponent(out, &Form);
    return out.TakeBytes();
}

void ReadFormText(const TBytes &Bytes, TForm &Form)
{
    Classes::ReadComponentText(std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()), &Form);
}

TBytes SaveFormText(TForm &Form)
{
    const std::string text = Classes::ComponentToText(&Form);
    return TBytes(text.begin(), text.end());
}

// A window read from a description in either form of the component stream, with the
// classes the program's windows are made of known by name: the standard controls, the
// program's own controls and the charts with their series, tools and editors' parts.
std::string CheckForm(const std::string &FileName, TRoundTrip *Trip, bool AsText)
{
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    TeeStore::RegisterChartClasses();
    RegisterChartKinds();
    const auto read = AsText ? ReadFormText : ReadFormBinary;
    const auto save = AsText ? SaveFormText : SaveFormBinary;
    TForm form(nullptr);
    read(FileBytes(FileName), form);
    if (Trip)
        Trip->Run([&] {
            DrawForm(form);
            const TBytes first = save(form);
            TForm back(nullptr);
            read(first, back);
            DrawForm(back);
            Trip->Compare(AsText ? "text" : "binary", AsText, first, save(back));
        });
    return FormSummary(form);
}

std::string CheckComponent(const std::string &FileName, TRoundTrip *Trip) { return CheckForm(FileName, Trip, false); }
std::string CheckFormText(const std::string &FileName, TRoundTrip *Trip) { return CheckForm(FileName, Trip, true); }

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

// A chart filled from the workbook's first worksheet by the spreadsheet source, as a user
// sets it up: the values from A1:A50, the X values from B1:B50, the labels from C1:C50. The
// chart is saved, the save read back and saved again: the two must be alike. A sheet whose
// cells are not numbers fills nothing, and nothing goes round.
void WorkbookChartRoundTrip(TRoundTrip &Trip, const std::string &FileName, const std::string &Sheet)
{
    RegisterChartKinds();
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    auto *series = new TLineSeries(&chart);
    series->SetName("Series1");
    series->SetParentChart(&chart);
    auto *source = new TTeeExcelSource(series);
    source->SetSeries(series);
    source->SetFileName(FileName);
    source->SetWorkSheet(Sheet);
    source->SetRangeFrom("A1");
    source->SetRangeTo("A50");
    source->SetLabelsFrom("C1");
    source->SetLabelsTo("C50");
    series->XValues()->SetValueSource("B1:B50");
    try {
        source->Load();
    } catch (const std::exception &) {
        return;
    }
    Trip.Run([&] {
        DrawChart(chart);
        const TBytes first = SaveChart(chart, true);
        TChart back(nullptr);
        TMemoryStream in(first);
        TeeStore::ReadChartStream(&back, in, [](::TReader &, const std::string &) { return true; });
        DrawChart(back);
        Trip.Compare("text (of a chart filled from the workbook)", true, first, SaveChart(back, true));
    });
}

std::string CheckWorkbookSaving(const std::string &FileName, TRoundTrip *Trip, Workbook::TFormat Format)
{
    const std::string summary = CheckWorkbook(FileName, Format);
    if (Trip) {
        const auto book = Workbook::TWorkbook::OpenFile(FileName);
        if (!book->SheetNames().empty())
            WorkbookChartRoundTrip(*Trip, FileName, book->SheetNames().front());
    }
    return summary;
}

std::string CheckXlsx(const std::string &FileName, TRoundTrip *Trip)
{
    return CheckWorkbookSaving(FileName, Trip, Workbook::TFormat::Xlsx);
}
std::string CheckXls(const std::string &FileName, TRoundTrip *Trip)
{
    return CheckWorkbookSaving(FileName, Trip, Workbook::TFormat::Xls);
}

// A reader of a kind the program also writes: with a round trip asked for, it saves what
// it read, reads that back and saves again.
using TSavingReader = std::function<std::string(const std::string &FileName, TRoundTrip *Trip)>;

// ---------------------------------------------------------------- series operations

// Bytes played as what a program does to series (fuzz/SeriesOperations.h): a broken rule
// is a fault of the program, not of the input, and fails the check as a round trip that
// does not go round does.
std::string CheckSeriesOperations(const std::string &FileName, TRoundTrip *Trip)
{
    RegisterChartKinds();
    const SeriesOperations::TOutcome o = SeriesOperations::Play(FileBytes(FileName));
    if (!o.Fault.empty()) {
        if (!Trip)
            throw std::runtime_error(o.Summary + "; " + o.Fault);
        Trip->Fail(o.Fault);
    }
    return o.Summary;
}

struct TKind {
    TKind(std::string AName, TReader ARead) : Name(std::move(AName)), Read(std::move(ARead)) {}
    TKind(std::string AName, TSavingReader ARead) : Name(std::move(AName)), ReadAndSave(std::move(ARead)) {}
    std::string Name;
    TReader Read;
    TSavingReader ReadAndSave;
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
        {"tee", CheckChart},       {"tee-editor", CheckChartEditor}, {"tee-export", CheckChartExports},
        {"cursor", CheckCursor},    {"ani", CheckAnimatedCursor},
        {"xlsx", CheckXlsx},       {"xls", CheckXls},         {"series-ops", CheckSeriesOperations},
        {"shaping-table", CheckShapingTable},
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

bool SavesBack(const std::string &Kind) { return bool(KindOf(Kind).ReadAndSave); }

TResult CheckFile(const std::string &Kind, const std::string &FileName, TMode Mode)
{
    const TKind &kind = KindOf(Kind);
    OffscreenApplication::Ensure();
    // The chart editor saves its place and size as it closes: a check leaves the user's
    // settings as they were, and reads none of them.
    Registry::UseScratchSettings();
    // A message the program shows while it reads or draws (an error raised in a paint ends
    // in the application's error box) is answered at once and told in the result: a check
    // never waits for a person.
    TAnsweringDialogs answers;
    TRoundTrip trip;
    TResult r;
    try {
        r.Text = kind.ReadAndSave ? kind.ReadAndSave(FileName, Mode == TMode::RoundTrip ? &trip : nullptr)
                                  : kind.Read(FileName);
        r.Ok = true;
    } catch (const std::bad_alloc &) {
        r.Text = "Out of memory";
    } catch (const std::exception &e) {
        r.Text = e.what();
    }
    r.RoundTrip = trip.Failure();
    r.NotSaved = trip.NotSaved();
    if (r.Ok && !answers.Asked.empty())
        r.Text += "; the program said \"" + answers.Asked.front() + "\"";
    return r;
}

TResult CheckBytes(const std::string &Kind, const std::uint8_t *Data, std::size_t Size, TMode Mode)
{
    const std::string name = ScratchFileName();
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(Data), std::streamsize(Size));
        if (!out)
            throw std::runtime_error("cannot write the scratch file " + name);
    }
    TResult r = CheckFile(Kind, name, Mode);
    std::remove(name.c_str());
    return r;
}

} // namespace FileCheck
