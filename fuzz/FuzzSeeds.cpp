/*
 * Writes small, valid starting files for the fuzz targets, one set for a given kind of input.
 * WriteSeeds looks the kind up in a static table of writer functions, readies the offscreen
 * application and the directory, then hands over the directory's path. A writer either fills a
 * record, bitmap, chart or window and saves it with the program's own code, or lays bytes or text
 * out by hand where a reader takes something the program does not write. The writers keep no state
 * between calls, but chart classes must be registered before charts holding them are built.
 * Failures surface as exceptions.
 */
#include "fuzz/FuzzSeeds.h"

#include "fuzz/SeriesOperations.h"

#include "app/DatasetFiles.h"
#include "chart/editor/TeeStore.h"
#include "chart/tools/TeeDragPoint.h"
#include "chart/tools/TeeExtraLegendTool.h"
#include "chart/tools/TeeFrameTool.h"
#include "chart/tools/TeeGanttTool.h"
#include "chart/tools/TeePageNumTool.h"
#include "chart/tools/TeePieTool.h"
#include "chart/tools/TeeLighting.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTransposeSeries.h"
#include "chart/tools/TeeSeriesBandTool.h"
#include "chart/tools/TeeSeriesRegion.h"
#include "chart/tools/TeeTools.h"
#include "chart/series/TeeSurfa.h"
#include "chart/series/TeeTransposeTool.h"
#include "chart/series/TeeTriSurface.h"
#include "chart/series/TeeMapSeries.h"
#include "chart/series/Bar3D.h"
#include "chart/series/BigCandl.h"
#include "chart/series/ImaPoint.h"
#include "chart/series/ImageBar.h"
#include "chart/series/TeeHighLowLine.h"
#include "chart/series/CandleCh.h"
#include "chart/series/StatCharPrice.h"
#include "chart/series/TeeKagiSeries.h"
#include "chart/series/TeePointFigure.h"
#include "chart/series/TeeRenkoSeries.h"
#include "chart/series/TeePoin3.h"
#include "chart/series/TeePolar.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/MyPoint.h"
#include "chart/series/TeeBezie.h"
#include "chart/series/TeeCircularGauge.h"
#include "chart/series/TeeDonut.h"
#include "chart/series/TeeGauges.h"
#include "chart/series/TeeFunnel.h"
#include "chart/series/TeePyramid.h"
#include "chart/series/TeeVolumePipe.h"
#include "chart/series/TeeTagCloud.h"
#include "chart/series/TeeCalendar.h"
#include "chart/series/TeeOrgSeries.h"
#include "chart/series/TeeRose.h"
#include "chart/series/TeeSmith.h"
#include "chart/series/CurvFitt.h"
#include "chart/series/StatCharHisto.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/TeeSubsetEditor.h"
#include "chart/series/TeeBoxPlot.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "core/DatasetRecord.h"
#include "core/MaterialRecord.h"
#include "imaging/AviFile.h"
#include "imaging/GIFImage.h"
#include "materials/Materials.h"
#include "platform/OffscreenApplication.h"
#include "platform/db/DBClient.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/rtl/Streams.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/tests/CursorFileWriter.h"
#include "platform/tests/XlsxWriter.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace FuzzSeeds {

namespace {

using TWriter = std::function<void(const std::string &Dir)>;

// Joins with the path class, which puts in the separator, so Dir may come with or without a
// trailing slash. Name has to be relative, since an absolute one would replace Dir.
std::string In(const std::string &Dir, const std::string &Name) { return (std::filesystem::path(Dir) / Name).string(); }

// Replaces whatever the file held: truncation keeps the tail of a longer earlier seed from
// surviving a second run. An empty vector gives an empty file.
void WriteBytes(const std::string &FileName, const std::vector<std::uint8_t> &Bytes)
{
    // Binary mode matters on Windows, where text mode would turn a byte 10 into 13 10 and so
    // damage the pictures and font tables written through here.
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
    // One test covers both steps: a failed open leaves the stream in a failed state, the write
    // then does nothing, and the state is still failed here.
    if (!out)
        throw std::runtime_error("cannot write " + FileName);
}

// The characters go out as the bytes they are, so the line ends a caller puts in its text, such as
// "\r\n", reach the file unchanged.
void WriteText(const std::string &FileName, const std::string &Text)
{
    WriteBytes(FileName, std::vector<std::uint8_t>(Text.begin(), Text.end()));
}

// Builds the record from which both dataset seeds start. Counts and arrays have to agree: NWL and
// NVC are 2 and entries 1 and 2 are filled, index 0 being left alone. Raising a count means
// filling the further entries as well.
DatasetRecord Dataset()
{
    DatasetRecord ds;
    ds.DatasetName = "seed";
    ds.Baffled = true;
    ds.Length = 10;
    ds.R = 1;
    ds.Angle = 90;
    ds.RA = 0.5L;
    // The tangent of 90 degrees has no finite value, so a very large finite number goes with the
    // angle set above.
    ds.TanAngle = 1e38L;
    ds.Threshold = 1e-12L;
    ds.TRef = 1000;
    ds.TBg = 300;
    ds.MaterialBottom = ds.MaterialCylPart = ds.MaterialDiaphragm = "black";
    ds.DateTime = 45000.5;
    ds.NRays = 1000;
    ds.NWL = 2;
    ds.WL[1] = 0.65L;
    ds.WL[2] = 1.6L;
    ds.NVC = 2;
    for (int i = 1; i <= 2; ++i) {
        ds.VCParam1[i] = 0.1L * i;
        ds.VCParam3[i] = 0.2L;
    }
    // ZNode becomes 10, 0, 0, 10 and XiNode the same divided by 10, thus 1, 0, 0, 1. The divisor
    // repeats the Length set above, so the two must change together.
    for (int k = 1; k <= 4; ++k) {
        ds.ZNode[k] = k == 2 || k == 3 ? 0 : 10;
        ds.XiNode[k] = ds.ZNode[k] / 10;
    }
    // Remarks count from index 0, unlike the arrays above that start at 1: two remarks fill
    // RemLines[0] and RemLines[1].
    ds.RemCount = 2;
    ds.RemLines[0] = "first remark";
    ds.RemLines[1] = "second";
    return ds;
}

// Saves one record twice. The second file is the first one with the changes made in between, so
// the two share their wavelengths, nodes and remarks and differ in the name, the temperature
// table, ViewIndex and VCParam4.
void Ids(const std::string &Dir)
{
    DatasetRecord ds = Dataset();
    ds.SaveToFile(In(Dir, "isothermal.ids"));
    ds.DatasetName = "with temperatures";
    ds.NTD = 1;
    ds.TDCount = 3;
    // Three rows spread evenly over the length: Xi is 0, 0.5, 1, Z is 0, 5, 10 and T is 1001,
    // 1002, 1003. Dividing by 2.0L keeps the halves, which an integer division would drop. The
    // divisor is TDCount less one, so that the last row ends at exactly 1.
    for (int i = 1; i <= 3; ++i) {
        ds.Xi[i] = (i - 1) / 2.0L;
        ds.Z[i] = ds.Xi[i] * ds.Length;
        ds.T[i] = 1000 + i;
    }
    ds.ViewIndex = 1;
    for (int i = 1; i <= 2; ++i)
        ds.VCParam4[i] = 5;
    ds.SaveToFile(In(Dir, "temperatures.ids"));
}

// Reuses one record for two files: the second keeps the coefficients set at the start and replaces
// the name, the count and the wavelength rows. A field added before the first save therefore turns
// up in both.
void ThreeC(const std::string &Dir)
{
    MaterialRecord m;
    m.Name = "grey";
    m.DateTime = 45000.25;
    m.Kd = 0.5L;
    m.Kqs = 0.3L;
    m.Kg = 0.2L;
    m.SigmaQs = 0.005L;
    m.SigmaG = 0.3L;
    m.Count = 1;
    m.Wavelength[1] = 1;
    m.Rd[1] = 0.2L;
    m.Rqs[1] = 0.1L;
    m.Rg[1] = 0.15L;
    m.SaveToFile(In(Dir, "monochromatic.3C"));
    m.Name = "spectral";
    m.Count = 3;
    // Count is 3, so entries 1 to 3 are all written, entry 1 over the value left from the first
    // file. At i = 3 the row reads wavelength 3 with 0.3, 0.05 and 0.06.
    for (int i = 1; i <= 3; ++i) {
        m.Wavelength[i] = i;
        m.Rd[i] = 0.1L * i;
        m.Rqs[i] = 0.05L;
        m.Rg[i] = 0.02L * i;
    }
    m.RemarkCount = 1;
    m.Remarks[0] = "measured";
    m.SaveToFile(In(Dir, "spectral.3C"));
}

// Writes the same two rows once for each of the kinds 0, 1 and 2. The file name comes from the
// kind's name, so two kinds with equal names would overwrite each other. The first row is almost
// all zeros, the second has no zero.
void VC(const std::string &Dir)
{
    const std::vector<DatasetFiles::TViewingCondition> rows = {{0, 0, 0.5L, 0}, {0.2L, 0.1L, 1, 0.3L}};
    for (int kind = 0; kind < 3; ++kind)
        DatasetFiles::WriteViewingConditions(In(Dir, DatasetFiles::ViewingConditionKindName(kind) + ".txt"), kind,
                                             rows);
}

// Three wavelengths in rising order, written by the program's own writer so that the layout
// follows any change made to it.
void WL(const std::string &Dir) { DatasetFiles::WriteWavelengths(In(Dir, "wavelengths.txt"), {0.65L, 0.9L, 1.6L}); }

// Positions run from 0 to 1 while the temperature goes up and then down (1000, 1010, 1005), so the
// seed is not a monotonic distribution.
void TD(const std::string &Dir)
{
    DatasetFiles::WriteTemperatureDistribution(In(Dir, "distribution.txt"), {{0, 1000}, {0.5L, 1010}, {1, 1005}});
}

// The writer reports failure by its return value and a message. Both are turned into an exception
// here, because WriteSeeds has no other way to learn that a seed was not written.
void Spectral(const std::string &Dir)
{
    std::string error;
    if (!Materials::WriteSpectralFile(In(Dir, "spectral.txt"),
                                      {{0.65L, 0.2L, 0.1L, 0.05L}, {1, 0.25L, 0.1L, 0.04L}, {1.6L, 0.3L, 0.05L, 0}},
                                      error))
        throw std::runtime_error(error);
}

// The spectral DHR and BRDF files are written by measuring instruments, not by the program:
// these follow the layouts the readers take.
void SpectralDHR(const std::string &Dir)
{
    // One number stands alone on the first line, then come rows of two numbers with the first one
    // rising.
    WriteText(In(Dir, "sdhr.txt"), "8\r\n0.65 0.2\r\n1.0 0.25\r\n1.6 0.3\r\n");
}

void BRDF(const std::string &Dir)
{
    // The same shape as the spectral DHR text: a lone number first, then pairs whose first number
    // rises from 0 to 40 in unequal steps.
    WriteText(In(Dir, "brdf.txt"), "30\r\n0 0.31\r\n10 0.32\r\n20 0.35\r\n40 0.5\r\n");
}

void BRDFMatrix(const std::string &Dir)
{
    // The leading 2 is the number of value columns: the next line holds two numbers, and the rows
    // after it hold one number followed by two values. Adding a column means changing all three
    // places.
    WriteText(In(Dir, "matrix.txt"), "2\r\n10 30\r\n0 0.31 0.30\r\n10 0.32 0.31\r\n20 0.35 0.36\r\n40 0.5 0.6\r\n");
}

// Builds a master table with a nested detail table in its "Rows" field and saves both through the
// master. The field list spans text, date, logical, numeric, memo and nested types, some with a
// display format or a default, so that a reader meets many kinds of definition in one file.
void Database(const std::string &Dir)
{
    using namespace DB;
    TClientDataSet master, detail;
    TFieldDefs &f = master.FieldDefs();
    f.Add("Name", TFieldType::ftString, 40, true);
    f.Add("DateTime", TFieldType::ftDateTime).DisplayFormat = "dd mmmm yyyy hh:nn";
    f.Add("Flag", TFieldType::ftBoolean).DefaultExpression = "'false'";
    f.Add("Value", TFieldType::ftFloat).DisplayFormat = "0.000";
    f.Add("Count", TFieldType::ftInteger);
    f.Add("Big", TFieldType::ftLargeint).DisplayFormat = "#,###";
    f.Add("Small", TFieldType::ftSmallint);
    f.Add("Rem", TFieldType::ftMemo);
    f.Add("Rows", TFieldType::ftDataSet);
    master.IndexDefs().Add("ByName", "Name", ixPrimary | ixCaseInsensitive);
    master.IndexDefs().Add("ByDate", "DateTime", ixUnique | ixDescending);
    // The definitions take effect here: fields and indexes have to be described before the table
    // is created, and FieldByName below needs the fields that creation makes.
    master.CreateDataSet();
    detail.FieldDefs().Add("inc", TFieldType::ftAutoInc);
    detail.FieldDefs().Add("X", TFieldType::ftFloat);
    detail.IndexDefs().Add("ByInc", "inc", ixPrimary | ixUnique);
    // Ties the detail to the master's nested field. The cast is valid because "Rows" was defined
    // as ftDataSet, and the call has to follow CreateDataSet, before which the field does not
    // exist. The detail has no CreateDataSet of its own.
    detail.SetDataSetField(static_cast<TDataSetField *>(master.FieldByName("Rows")));
    // Row i gets i detail rows, so the three masters own 0, 1 and 2 of them, and an empty nested
    // table is among the cases. "Flag" is not assigned here, and neither is the detail's "inc", an
    // auto-increment field.
    for (int i = 0; i < 3; ++i) {
        master.Append();
        master.FieldByName("Name")->SetAsString("row " + std::to_string(i));
        master.FieldByName("DateTime")->SetAsDateTime(45000 + i + 0.25);
        master.FieldByName("Value")->SetAsFloat(1.5 * i);
        master.FieldByName("Count")->SetAsInteger(i);
        master.FieldByName("Big")->SetAsString("1234567");
        master.FieldByName("Small")->SetAsInteger(-i);
        master.FieldByName("Rem")->SetAsString("line one\r\nline two");
        // The master row is posted before its details are appended, so they attach to a row that
        // already exists and is still the current one.
        master.Post();
        for (int k = 0; k < i; ++k) {
            detail.Append();
            detail.FieldByName("X")->SetAsFloat(k * 0.5);
            detail.Post();
        }
    }
    master.SaveToFile(In(Dir, "table.dbs"));
}

// Makes a 5 x 3 picture for a given depth without drawing anything. An odd width makes row padding
// matter: at 24 bits a row has 15 bytes of pixels, and bitmap rows are padded to a multiple of 4.
// Depths up to 8 get a grey palette in steps of 0x101010, and 16 bits uses the 5-6-5 layout.
BmpCodec::TDib Dib(int BitCount)
{
    BmpCodec::TDib d;
    d.Width = 5;
    d.Height = 3;
    d.BitCount = BitCount;
    d.Rgb565 = BitCount == 16;
    if (BitCount <= 8)
        for (int i = 0; i < (1 << BitCount) && i < 16; ++i)
            d.Palette.push_back(TColor(0x00101010 * i));
    // The buffer is sized by the stride and not by the width, so the padding bytes exist too and
    // the loop below fills them along with the pixels.
    d.Bits.assign(BmpCodec::Stride(5, BitCount) * 3, 0);
    // A repeatable pattern instead of random bytes, so that the seeds come out the same on each
    // run. With 24 bits the first bytes are 0, 37, 74, 111; with 4 bits they are taken modulo 16
    // and become 0, 5, 10, 15.
    for (std::size_t i = 0; i < d.Bits.size(); ++i)
        d.Bits[i] = std::uint8_t(i * 37 % (BitCount <= 8 ? (1 << BitCount) : 256));
    return d;
}

// Appends the low byte first, as bitmap headers need; bits above 16 are dropped. For 0x0128 the
// bytes are 28 01. The font tables further down use the opposite order and have a helper of their
// own.
void Put16(std::vector<std::uint8_t> &b, unsigned v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

// Low half first, so 0x00102030 is stored as 30 20 10 00. In a bitmap palette this reads as blue
// 0x30, green 0x20, red 0x10 and a zero reserved byte.
void Put32(std::vector<std::uint8_t> &b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// The encoder writes no run-length files; these are laid out by hand to reach the decoders.
std::vector<std::uint8_t> RleBitmap(int BitCount, const std::vector<std::uint8_t> &Runs)
{
    // The palette has one entry of 4 bytes for each possible index, so the pixel data starts at 14
    // + 40 + 4 * 16 = 118 for 4 bits and at 14 + 40 + 4 * 256 = 1078 for 8 bits.
    const std::uint32_t colours = 1u << BitCount;
    std::vector<std::uint8_t> b{'B', 'M'};
    const std::uint32_t offset = 14 + 40 + 4 * colours;
    // File header after the "BM" mark: total size, reserved zeros and the offset of the pixel
    // data. Ten bytes of runs at 4 bits give a size of 128.
    Put32(b, offset + std::uint32_t(Runs.size()));
    Put32(b, 0);
    Put32(b, offset);
    // Information header: its own size of 40, then width 4 and height 2. The run data passed in
    // has to describe a picture of this size, because the dimensions are fixed here and not taken
    // from the caller.
    Put32(b, 40);
    Put32(b, 4);
    Put32(b, 2);
    Put16(b, 1);
    Put16(b, unsigned(BitCount));
    // The compression code has to match the depth: 1 stands for run lengths of 8-bit pixels, 2 for
    // those of 4-bit pixels. Other depths have no such form, so BitCount must be 4 or 8.
    Put32(b, BitCount == 8 ? 1 : 2);
    Put32(b, std::uint32_t(Runs.size()));
    Put32(b, 3780);
    Put32(b, 3780);
    Put32(b, colours);
    Put32(b, 0);
    // Eight colours repeat through the palette. The largest entry, 7 * 0x102030 = 0x70E150, still
    // fits in 24 bits, so the reserved top byte stays zero.
    for (std::uint32_t i = 0; i < colours; ++i)
        Put32(b, 0x00102030u * (i % 8));
    b.insert(b.end(), Runs.begin(), Runs.end());
    return b;
}

// Writes one file for each depth the loop names with the program's encoder, then two run-length
// files that RleBitmap assembles.
void Bmp(const std::string &Dir)
{
    for (int bits : {1, 4, 8, 16, 24, 32})
        WriteBytes(In(Dir, std::to_string(bits) + "bit.bmp"), BmpCodec::Encode(Dib(bits)));
    // Two rows of four pixels: a run, a literal, end of line, a delta, end of bitmap.
    WriteBytes(In(Dir, "rle8.bmp"), RleBitmap(8, {2, 5, 0, 3, 1, 2, 3, 0, 0, 0, 0, 0, 2, 1, 0, 0, 1}));
    // In pairs of bytes: 4, 0x12 is a run of four pixels with the indexes 1, 2, 1, 2; 0, 0 ends
    // the row; 0, 4 announces four literal pixels, packed two to a byte as 3, 4, 5, 6; 0, 1 ends
    // the bitmap. The literals take two bytes, an even number, so no padding byte follows them.
    WriteBytes(In(Dir, "rle4.bmp"), RleBitmap(4, {4, 0x12, 0, 0, 0, 4, 0x34, 0x56, 0, 1}));
}

// Encodes one 24-bit picture three ways at different qualities. The first flag is set for the grey
// file and the second for the progressive one, so the files differ in structure and not only in
// compression.
void Jpeg(const std::string &Dir)
{
    const BmpCodec::TDib colour = Dib(24);
    WriteBytes(In(Dir, "colour.jpg"), JpegCodec::Encode(colour, 75, false, false));
    WriteBytes(In(Dir, "grey.jpg"), JpegCodec::Encode(colour, 50, true, false));
    WriteBytes(In(Dir, "progressive.jpg"), JpegCodec::Encode(colour, 90, false, true));
}

// Draws the picture shared by the GIF, AVI and cursor seeds: 6 x 4 white with a red block. Right
// and bottom edges are exclusive, so the block covers columns 1 to 3 and rows 1 to 2.
TBitmap Picture()
{
    TBitmap b(6, 4);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(TRect(0, 0, 6, 4));
    b.Canvas().Brush().SetColor(clRed);
    b.Canvas().FillRect(TRect(1, 1, 4, 3));
    return b;
}

// One file with a single frame and one with two, so that both a still picture and a sequence are
// covered. The two frames are alike.
void Gif(const std::string &Dir)
{
    TGIFImage one;
    one.Add(Picture());
    one.SaveToFile(In(Dir, "one.gif"));
    TGIFImage two;
    two.Add(Picture());
    two.Add(Picture());
    two.SaveToFile(In(Dir, "two.gif"));
}

// Two small videos of two frames, uncompressed and Motion JPEG.
void Avi(const std::string &Dir)
{
    // The zero is cast so that both list items have one type; a braced list in a range-for does
    // not compile with mixed types. Zero means uncompressed, and the same value picks the file
    // name below.
    for (const std::uint32_t compression : {std::uint32_t(0), AviFile::MotionJpeg}) {
        AviFile::TAviStreamFormat f;
        f.Width = 6;
        f.Height = 4;
        // The frame rate is Rate divided by Scale: 1000 / 50 = 20 frames a second, or 50 ms a
        // frame.
        f.Scale = 50;
        // Kept as a pair with Scale, since neither number means anything alone.
        f.Rate = 1000;
        f.Compression = compression;
        AviFile::TAviWriter w(AviFile::CreateFileTarget(In(Dir, compression ? "mjpg.avi" : "raw.avi")), f);
        w.AddFrame(Picture());
        w.AddFrame(Picture());
        // Closes the video after its last frame; frames have to be added before this call.
        w.Finish();
    }
}

// A 4 x 4 Windows cursor of 32-bit pixels with its hot spot at (1, 2), byte by byte,
// and a plain bitmap, which is also taken as a cursor picture.
void Cursor(const std::string &Dir)
{
    // First 16 bytes of the bitmap header: size 40, width 4, height 8, one plane, 32 bits. The
    // height is twice the cursor's because a cursor counts the colour rows and the mask rows
    // together.
    std::vector<std::uint8_t> dib = {40, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 1, 0, 32, 0};
    dib.resize(40, 0);
    // Sixteen pixels stored as blue, green, red, alpha, thus opaque red.
    for (int i = 0; i < 16; ++i)
        dib.insert(dib.end(), {0x00, 0x00, 0xff, 0xff});
    dib.resize(dib.size() + 4 * 4, 0); // the AND mask, rows padded to 4 bytes
    // Six bytes of directory header (type 2 for a cursor, one entry), then the start of the entry:
    // 4 by 4, no colour count, a reserved zero, and the hot spot 1, 2 in the fields where an icon
    // keeps planes and depth.
    std::vector<std::uint8_t> file = {0, 0, 2, 0, 1, 0, 4, 4, 0, 0, 1, 0, 2, 0};
    const auto size = std::uint32_t(dib.size());
    // The size is 40 + 64 + 16 = 120, and its two upper bytes are fixed at zero, so the picture
    // must stay below 65536 bytes. The data starts at 22, after the header of 6 bytes and one
    // entry of 16.
    file.insert(file.end(), {std::uint8_t(size), std::uint8_t(size >> 8), 0, 0, 22, 0, 0, 0});
    file.insert(file.end(), dib.begin(), dib.end());
    WriteBytes(In(Dir, "arrow.cur"), file);
    Picture().SaveToFile(In(Dir, "picture.bmp"));
}

// Animated cursors by the tests' own writer: two frames shown in three steps with rates
// and a sequence, and the same frames in order at the header's rate.
void AnimatedCursor(const std::string &Dir)
{
    CursorFileWriter::TAnimated a;
    a.Frames = {CursorFileWriter::Cursor(16, 0xff0000, 0xffffff, 1, 2), CursorFileWriter::Cursor(16, 0x0000ff, 0xffffff, 3, 4)};
    // Rates belong to steps and not to frames, so three steps need three entries although there
    // are two frames. The format counts in sixtieths of a second: 6 is 0.1 s and 12 is 0.2 s.
    a.Rates = {6, 12, 12};
    // The steps show frame 0, then 1, then 0 again. An index has to stay below the number of
    // frames, here 2.
    a.Sequence = {0, 1, 0};
    WriteBytes(In(Dir, "two-frames.ani"), CursorFileWriter::Animated(a));
    // Empty lists leave the frames to be shown in order at the header's rate. Both are cleared
    // together, since a sequence of three steps without its rates would be another case.
    a.Rates.clear();
    a.Sequence.clear();
    // The second frame is now 8 pixels wide beside a first one of 16, so the file also holds
    // frames of unequal size.
    a.Frames[1] = CursorFileWriter::Cursor(8, 0x00ff00, 0x000000, 0, 0, true);
    WriteBytes(In(Dir, "in-order.ani"), CursorFileWriter::Animated(a));
}

// Saves one drawing as enhanced and then as Windows Metafile records, and a third file with a size
// but no drawing. The recorded calls mix fills, a line, text outside ASCII, a bitmap and a shape
// without an outline.
void Metafile(const std::string &Dir)
{
    TMetafile m;
    m.SetWidth(20);
    m.SetHeight(10);
    {
        // The inner block limits the canvas's life, so that recording is over and the canvas
        // destroyed before the metafile is saved.
        TMetafileCanvas c(m);
        c.Brush().SetColor(clRed);
        c.FillRect(TRect(0, 0, 10, 10));
        c.MoveTo(0, 0);
        c.LineTo(19, 9);
        c.TextOut(2, 2, "Ab\u00b5");
        TBitmap dots(2, 2);
        dots.Canvas().SetPixel(1, 1, clBlue);
        c.Draw(12, 2, &dots);
        c.Pen().SetStyle(Graphics::psClear);
        c.Ellipse(12, 5, 19, 9);
    }
    m.SaveToFile(In(Dir, "drawing.emf"));
    // The same drawing as Windows Metafile records.
    m.SetEnhanced(false);
    // The format follows the Enhanced property cleared just before, so the order of that change
    // and the two saves decides what each file contains.
    m.SaveToFile(In(Dir, "drawing.wmf"));
    TMetafile empty;
    empty.SetWidth(3);
    empty.SetHeight(3);
    empty.SaveToFile(In(Dir, "empty.emf"));
}

// Two data streams: one of bare points (0, 0), (1, 1), (2, 4), (3, 9), and one whose points differ
// in what they carry. These are a label with a colour, neither of them, and an empty label with a
// colour, next to uneven X values and a negative Y.
void ChartData(const std::string &Dir)
{
    TLineSeries plain(nullptr);
    for (int i = 0; i < 4; ++i)
        plain.AddPointXY(i, i * i);
    WriteBytes(In(Dir, "values.data"), plain.WriteDataStream());
    TLineSeries rich(nullptr);
    rich.AddPointXY(1.5, 10, "one", clBlue);
    rich.AddPointXY(4, 20);
    rich.AddPointXY(9, -3, "", clRed);
    WriteBytes(In(Dir, "labels.data"), rich.WriteDataStream());
}

// A small window with controls of several kinds, in both forms of the component stream.
std::unique_ptr<TForm> SeedForm()
{
    // The classes are registered before any control is made, because a component stream names
    // classes as text and a reader has to find them by that name.
    Controls::RegisterStandardClasses();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("Seed");
    form->SetCaption("Seed window");
    // Controls are created with plain new and not deleted here: the form given to the constructor
    // owns them and frees them with itself. SetParent is a separate step that places the control
    // inside the window.
    auto *label = new TLabel(form.get());
    label->SetName("Prompt");
    label->SetParent(form.get());
    label->SetCaption("Name:");
    auto *edit = new TEdit(form.get());
    edit->SetName("NameEdit");
    edit->SetParent(form.get());
    edit->SetText("x\u00e9y");
    auto *button = new TButton(form.get());
    button->SetName("OK");
    button->SetParent(form.get());
    button->SetLeft(40);
    return form;
}

void Component(const std::string &Dir)
{
    // The window is built before the file is created, so a failure while building it leaves no
    // empty seed behind. The stream closes the file when the function ends.
    const std::unique_ptr<TForm> form = SeedForm();
    TFileStream out(In(Dir, "window.bin"), Streams::TFileMode::fmCreate);
    Classes::WriteComponent(out, form.get());
}

void Form(const std::string &Dir)
{
    // Builds the window afresh from the same function as the binary seed, so both seeds describe
    // the same controls and differ only in form.
    const std::unique_ptr<TForm> form = SeedForm();
    WriteText(In(Dir, "window.txt"), Classes::ComponentToText(form.get()));
}

} // namespace

// Makes a line chart carrying many tools, most with a property changed from its default so that
// there is something to store. It stands outside the unnamed namespace because other sources can
// call it, and Tee and TeeEditorAndExports use it below. The caller owns the chart, and the tools
// made here are owned by the chart.
std::unique_ptr<TChart> ToolsChart()
{
    // Registration comes before the chart is built, so the tool classes are known by name when the
    // chart is later saved and read.
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeTransposeTool::Register();
    auto chart = ChartSample::Make("TLineSeries", false);
    // A borrowed pointer that several tools below share. It stays good after the return, since
    // moving the unique_ptr does not move the chart.
    TChartSeries *series = chart->SeriesAt(0);
    TChart *c = chart.get();
    // Names the tool and attaches it to the chart, then returns it as the base class. Callers cast
    // the result back to the class they have just created, so the static_cast is valid. Names
    // should differ, for they identify the tools in the stored chart.
    const auto add = [c](TTeeCustomTool *t, const std::string &name) {
        t->SetName(name);
        t->SetParentChart(c);
        return t;
    };
    auto *cursor = static_cast<TCursorTool *>(add(new TCursorTool(c), "Cursor"));
    cursor->SetSeries(series);
    cursor->SetStyle(TeeTools::cssScope);
    auto *note = static_cast<TAnnotationTool *>(add(new TAnnotationTool(c), "Note"));
    note->SetText("Peak");
    note->Callout()->SetXPosition(80);
    static_cast<TRectangleTool *>(add(new TRectangleTool(c), "Box"))->SetLeft(30);
    static_cast<TNearestTool *>(add(new TNearestTool(c), "Nearest"))->SetSeries(series);
    static_cast<TMarksTipTool *>(add(new TMarksTipTool(c), "Tips"))->SetStyle(TeEngine::smsValue);
    static_cast<TDragMarksTool *>(add(new TDragMarksTool(c), "DragMarks"))->SetSeries(series);
    static_cast<TRotateTool *>(add(new TRotateTool(c), "Rotate"))->SetInertia(20);
    static_cast<TAxisArrowTool *>(add(new TAxisArrowTool(c), "Arrows"))->SetAxis(c->LeftAxis());
    static_cast<TAxisScrollTool *>(add(new TAxisScrollTool(c), "Scroll"))->SetAxis(c->BottomAxis());
    auto *lines = static_cast<TDrawLineTool *>(add(new TDrawLineTool(c), "Lines"));
    // The tool holds a collection of lines; Add returns the general item type, hence the cast
    // before the two coordinates are set.
    auto *line = static_cast<TDrawLine *>(lines->Lines()->Add());
    line->SetX1(3);
    line->SetY1(4);
    auto *band = static_cast<TColorBandTool *>(add(new TColorBandTool(c), "Band"));
    band->SetAxis(c->BottomAxis());
    band->SetStartValue(1);
    band->SetEndValue(2);
    static_cast<TColorLineTool *>(add(new TColorLineTool(c), "Line"))->SetAxis(c->LeftAxis());
    static_cast<TGridBandTool *>(add(new TGridBandTool(c), "Grid"))->SetAxis(c->LeftAxis());
    static_cast<TSelectorTool *>(add(new TSelectorTool(c), "Selector"))->SetHandleSize(4);
    auto *seriesBand = static_cast<TSeriesBandTool *>(add(new TSeriesBandTool(c), "SeriesBand"));
    seriesBand->SetSeries(series);
    seriesBand->SetBoundValue(1);
    auto *region = static_cast<TSeriesRegionTool *>(add(new TSeriesRegionTool(c), "Region"));
    region->SetSeries(series);
    // Automatic bounds are switched off before the upper one is given, so the region is stored
    // with a bound set by hand.
    region->SetAutoBounds(false);
    region->SetUpperBound(3);
    auto *frame = static_cast<TFrameTool *>(add(new TFrameTool(c), "Frame"));
    frame->SetStyle(5);
    frame->SetSize(10);
    auto *slices = static_cast<TPieTool *>(add(new TPieTool(c), "Slices"));
    slices->SetSeries(series);
    slices->SetStyle(TeePieTool::ptExplode);
    auto *gantt = static_cast<TGanttTool *>(add(new TGanttTool(c), "GanttDrag"));
    gantt->SetMinPixels(8);
    gantt->SetAllowResize(false);
    auto *dragPoint = static_cast<TDragPointTool *>(add(new TDragPointTool(c), "DragPoint"));
    dragPoint->SetSeries(series);
    dragPoint->SetDragStyle(TeeDragPoint::dsY);
    auto *pages = static_cast<TPageNumTool *>(add(new TPageNumTool(c), "Pages"));
    pages->SetFormat("%d / %d %s");
    pages->SetButtonWidth(9);
    add(new TTransposeSeriesTool(c), "TransposeSeries");
    add(new TGridTransposeTool(c), "TransposeGrid");
    auto *light = static_cast<TLightTool *>(add(new TLightTool(c), "Light"));
    light->SetStyle(TeeLighting::lsSpotLight);
    light->SetFactor(5);
    auto *extra = static_cast<TExtraLegendTool *>(add(new TExtraLegendTool(c), "ExtraLegend"));
    extra->SetSeries(series);
    extra->Legend()->SetLeft(20);
    extra->Legend()->SetColor(clYellow);
    return chart;
}

namespace {

// Charts of two kinds in both forms, with and without their points, and a chart with
// every tool.
void Tee(const std::string &Dir)
{
    // In the saves below the first flag stores the points and the second selects the text form.
    // One chart is saved twice here, so the two files differ only in their points.
    const auto bars = ChartSample::Make("TBarSeries", false);
    TeeStore::SaveChartToFile(bars.get(), In(Dir, "bars.tee"), true, false);
    TeeStore::SaveChartToFile(bars.get(), In(Dir, "bars-empty.tee"), false, false);
    const auto pie = ChartSample::Make("TPieSeries", true);
    TeeStore::SaveChartToFile(pie.get(), In(Dir, "pie.txt"), true, true);
    // Two pies sharing a 3D chart, each in its own cell, nothing else drawn beside them.
    TChart pies(nullptr);
    pies.SetView3D(true);
    pies.Legend()->SetVisible(false);
    pies.Title()->SetVisible(false);
    pies.SetColor(clWhite);
    // Both pies use the same four values, the second with 5 added to each: 30, 20, 40, 10 and 35,
    // 25, 45, 15. The totals are 100 and 120, so the slices differ in share as well; the last goes
    // from 10 % to 12.5 %.
    for (int k = 0; k < 2; ++k) {
        // The chart is passed as owner and frees the series. SetParentChart is what makes the
        // series part of the drawing, and both are needed.
        auto *slices = new TPieSeries(&pies);
        slices->SetName(k == 0 ? "Spring" : "Autumn");
        slices->SetParentChart(&pies);
        slices->Marks.SetVisible(false);
        const double values[] = {30, 20, 40, 10};
        for (double v : values)
            slices->AddValue(v + 5 * k);
    }
    TeeStore::SaveChartToFile(&pies, In(Dir, "pies-3d.tee"), true, false);
    // One tools chart is saved in both forms, so the binary and the text seed hold the same
    // settings. The same pairing is used for the charts below.
    const auto tools = FuzzSeeds::ToolsChart();
    TeeStore::SaveChartToFile(tools.get(), In(Dir, "tools.tee"), true, false);
    TeeStore::SaveChartToFile(tools.get(), In(Dir, "tools.txt"), true, true);
    // Pictures kept inside the chart: a bitmap behind a series and one in a colour band.
    const auto pictures = ChartSample::Make("TLineSeries", false);
    // One bitmap serves both the image tool and the colour band. It is declared at function level
    // and is still alive when the two saves below run.
    TBitmap picture(6, 4, Graphics::pf24bit);
    picture.Canvas().Brush().SetColor(clTeal);
    picture.Canvas().FillRect(Rect(0, 0, 6, 4));
    auto *image = new TChartImageTool(pictures.get());
    image->SetName("Image");
    image->SetParentChart(pictures.get());
    image->Picture()->SetGraphic(&picture);
    auto *pictureBand = new TColorBandTool(pictures.get());
    pictureBand->SetName("Band");
    pictureBand->SetParentChart(pictures.get());
    pictureBand->SetAxis(pictures->LeftAxis());
    pictureBand->Picture()->SetGraphic(&picture);
    TeeStore::SaveChartToFile(pictures.get(), In(Dir, "pictures.tee"), true, false);
    TeeStore::SaveChartToFile(pictures.get(), In(Dir, "pictures.txt"), true, true);
    // A surface with a palette of its own, which is stored as a binary property.
    TeeSurfa::Register();
    TChart surface(nullptr);
    // CreateNewSeries takes the owner, the chart and the class, and returns the general series
    // type. The cast is valid because the class asked for is the one cast to; change both
    // together.
    auto *s = static_cast<TSurfaceSeries *>(
        Chart::CreateNewSeries(&surface, &surface, TeeClassOf<TSurfaceSeries>()));
    s->FillSampleValues(4);
    // The palette style is set to custom along with the colours. Colours keep red in the lowest
    // byte, so the list runs red, green, blue.
    s->SetPaletteStyle(TeeSurfa::psCustom);
    s->SetPaletteColors({0x0000FF, 0x00FF00, 0xFF0000});
    TeeStore::SaveChartToFile(&surface, In(Dir, "surface.tee"), true, false);
    TeeStore::SaveChartToFile(&surface, In(Dir, "surface.txt"), true, true);
    // Scattered points joined into triangles, with a repeated position.
    TeeTriSurface::Register();
    TChart triangles(nullptr);
    auto *t = static_cast<TTriSurfaceSeries *>(
        Chart::CreateNewSeries(&triangles, &triangles, TeeClassOf<TTriSurfaceSeries>()));
    t->FillSampleValues(6);
    // Reads the X and Z of point 0 and adds a further point there with height 1. This works only
    // after the sample values have been filled in, and it gives the triangulation two points at
    // one position.
    t->AddXYZ(t->XValues()->Value(0), 1, t->ZValues()->Value(0));
    t->Border()->SetVisible(true);
    TeeStore::SaveChartToFile(&triangles, In(Dir, "trisurface.tee"), true, false);
    TeeStore::SaveChartToFile(&triangles, In(Dir, "trisurface.txt"), true, true);
    // Markers and bubbles placed in depth.
    TeePoin3::Register();
    TChart points(nullptr);
    Chart::CreateNewSeries(&points, &points, TeeClassOf<TPoint3DSeries>())->FillSampleValues(5);
    Chart::CreateNewSeries(&points, &points, TeeClassOf<TBubble3DSeries>())->FillSampleValues(4);
    TeeStore::SaveChartToFile(&points, In(Dir, "points3d.tee"), true, false);
    TeeStore::SaveChartToFile(&points, In(Dir, "points3d.txt"), true, true);
    // Contour levels set by hand (a collection with pens), towers and vectors.
    TChart specialised(nullptr);
    auto *contour = static_cast<TContourSeries *>(
        Chart::CreateNewSeries(&specialised, &specialised, TeeClassOf<TContourSeries>()));
    contour->FillSampleValues(4);
    // Levels already in the collection are removed first, so that just the two added below are
    // stored. One of them sets a value and the other a pen width, each leaving the rest at its
    // default.
    contour->Levels()->Clear();
    static_cast<TContourLevel *>(contour->Levels()->Add())->SetUpToValue(0.5);
    static_cast<TContourLevel *>(contour->Levels()->Add())->Pen()->SetWidth(2);
    Chart::CreateNewSeries(&specialised, &specialised, TeeClassOf<TTowerSeries>())->FillSampleValues(3);
    Chart::CreateNewSeries(&specialised, &specialised, TeeClassOf<TVector3DSeries>())->FillSampleValues(5);
    auto *iso = static_cast<TIsoSurfaceSeries *>(
        Chart::CreateNewSeries(&specialised, &specialised, TeeClassOf<TIsoSurfaceSeries>()));
    iso->FillSampleValues(3);
    iso->Sides()->Pen()->SetVisible(true);
    TeeStore::SaveChartToFile(&specialised, In(Dir, "specialised-grids.tee"), true, false);
    TeeStore::SaveChartToFile(&specialised, In(Dir, "specialised-grids.txt"), true, true);
    // Map shapes, whose outlines travel inside each shape.
    TeeMapSeries::Register();
    TChart map(nullptr);
    auto *m = static_cast<TMapSeries *>(Chart::CreateNewSeries(&map, &map, TeeClassOf<TMapSeries>()));
    m->FillSampleValues(3);
    // Shapes 1 and 2 come from the sample values, so the fill has to run first and has to make
    // enough shapes. One gets a pen of its own and the other a gradient, so the shapes differ in
    // what they store.
    m->Shapes()->Polygon(1)->SetParentPen(false);
    m->Shapes()->Polygon(2)->Gradient()->SetVisible(true);
    TeeStore::SaveChartToFile(&map, In(Dir, "map.tee"), true, false);
    TeeStore::SaveChartToFile(&map, In(Dir, "map.txt"), true, true);
    // Points by angle and radius, a radar, a wind rose, a clock, a Smith chart and a
    // polar grid with a palette of its own, one of each on a chart.
    TeePolar::Register();
    TeeRose::Register();
    // Smith and polar grid classes are registered here, but the chart that uses them is built much
    // further down. Moving that later block ahead of this one would need these two calls moved
    // too.
    TeeSmith::Register();
    TeePolarGrid::Register();
    TChart polar(nullptr);
    auto *p = static_cast<TPolarSeries *>(Chart::CreateNewSeries(&polar, &polar, TeeClassOf<TPolarSeries>()));
    p->FillSampleValues(6);
    p->SetCircleLabels(true);
    Chart::CreateNewSeries(&polar, &polar, TeeClassOf<TRadarSeries>())->FillSampleValues(5);
    Chart::CreateNewSeries(&polar, &polar, TeeClassOf<TPolarBarSeries>())->FillSampleValues(4);
    Chart::CreateNewSeries(&polar, &polar, TeeClassOf<TWindRoseSeries>())->FillSampleValues(8);
    // The clock is created without sample values, unlike the other series on this chart, so it is
    // stored as it was made.
    Chart::CreateNewSeries(&polar, &polar, TeeClassOf<TClockSeries>());
    TeeStore::SaveChartToFile(&polar, In(Dir, "polar.tee"), true, false);
    TeeStore::SaveChartToFile(&polar, In(Dir, "polar.txt"), true, true);
    // A donut, Bezier curves, drop lines, joined bars, a pyramid and a funnel.
    TeeDonut::Register();
    TeeBezie::Register();
    MyPoint::Register();
    TeePyramid::Register();
    TeeFunnel::Register();
    TChart shapes(nullptr);
    auto *donut = static_cast<TDonutSeries *>(Chart::CreateNewSeries(&shapes, &shapes, TeeClassOf<TDonutSeries>()));
    donut->FillSampleValues(5);
    donut->SetDonutPercent(30);
    auto *bezier = static_cast<TBezierSeries *>(Chart::CreateNewSeries(&shapes, &shapes, TeeClassOf<TBezierSeries>()));
    bezier->FillSampleValues(7);
    bezier->SetBezierStyle(TeeBezie::bsBezier4);
    Chart::CreateNewSeries(&shapes, &shapes, TeeClassOf<TMyPointSeries>())->FillSampleValues(4);
    Chart::CreateNewSeries(&shapes, &shapes, TeeClassOf<TBarJoinSeries>())->FillSampleValues(3);
    Chart::CreateNewSeries(&shapes, &shapes, TeeClassOf<TPyramidSeries>())->FillSampleValues(4);
    Chart::CreateNewSeries(&shapes, &shapes, TeeClassOf<TFunnelSeries>())->FillSampleValues(4);
    TeeStore::SaveChartToFile(&shapes, In(Dir, "shapes.tee"), true, false);
    TeeStore::SaveChartToFile(&shapes, In(Dir, "shapes.txt"), true, true);
    // The specialised kinds drawn without axes: a volume pipe, a tag cloud, a calendar
    // and an organisation chart.
    TeeVolumePipe::Register();
    TeeOrgSeries::Register();
    TeeTagCloud::Register();
    TeeCalendar::Register();
    TChart special(nullptr);
    auto *pipe =
        static_cast<TVolumePipeSeries *>(Chart::CreateNewSeries(&special, &special, TeeClassOf<TVolumePipeSeries>()));
    pipe->FillSampleValues(5);
    pipe->SetConePercent(40);
    auto *cloud = static_cast<TTagCloudSeries *>(Chart::CreateNewSeries(&special, &special, TeeClassOf<TTagCloudSeries>()));
    cloud->FillSampleValues(6);
    cloud->SetFilter("a");
    auto *calendar =
        static_cast<TCalendarSeries *>(Chart::CreateNewSeries(&special, &special, TeeClassOf<TCalendarSeries>()));
    // A fixed day instead of the current one, so that the month in the seed does not depend on
    // when the seeds are written.
    calendar->SetDate(SysUtils::EncodeDate(2026, 2, 15));
    calendar->Months()->SetUpperCase(true);
    auto *org = static_cast<TOrgSeries *>(Chart::CreateNewSeries(&special, &special, TeeClassOf<TOrgSeries>()));
    org->FillSampleValues();
    org->SetLineStyle(TeeOrgSeries::lsDiagonal);
    TeeStore::SaveChartToFile(&special, In(Dir, "special.tee"), true, false);
    TeeStore::SaveChartToFile(&special, In(Dir, "special.txt"), true, true);
    // The gauges: a dial, a numeric gauge with its text markers, a vertical bar and a
    // round dial of the framed family.
    TeeGauges::Register();
    TeeCircularGauge::Register();
    TChart gauges(nullptr);
    auto *dial = static_cast<TGaugeSeries *>(Chart::CreateNewSeries(&gauges, &gauges, TeeClassOf<TGaugeSeries>()));
    // Gauges show a single value, so one is set directly instead of filling in sample points.
    dial->SetValue(42);
    dial->SetHandStyle(TeeGauges::hsTriangle);
    auto *numeric =
        static_cast<TNumericGauge *>(Chart::CreateNewSeries(&gauges, &gauges, TeeClassOf<TNumericGauge>()));
    numeric->SetValue(7);
    numeric->UnitsMarker()->SetText("rpm");
    auto *linear = static_cast<TLinearGauge *>(Chart::CreateNewSeries(&gauges, &gauges, TeeClassOf<TLinearGauge>()));
    linear->SetHorizontal(false);
    linear->SetValue(33);
    auto *circular =
        static_cast<TCircularGauge *>(Chart::CreateNewSeries(&gauges, &gauges, TeeClassOf<TCircularGauge>()));
    circular->SetValue(64);
    circular->SetRotateLabels(false);
    TeeStore::SaveChartToFile(&gauges, In(Dir, "gauges.tee"), true, false);
    TeeStore::SaveChartToFile(&gauges, In(Dir, "gauges.txt"), true, true);
    // Candles with their volumes, and indicators that keep lines of their own.
    StatCharPrice::Register();
    // This chart gathers series over several of the following groups and is saved only after the
    // picture series chart. Anything added to it before that save ends up in both financial files.
    TChart financial(nullptr);
    auto *candles = static_cast<TCandleSeries *>(
        Chart::CreateNewSeries(&financial, &financial, TeeClassOf<TCandleSeries>()));
    candles->FillSampleValues(30);
    candles->SetCandleStyle(CandleCh::csCandleBar);
    Chart::CreateNewSeries(&financial, &financial, TeeClassOf<TVolumeSeries>())->FillSampleValues(30);
    TChartSeries *macdLine = Chart::CreateNewSeries(&financial, &financial, TeeClassOf<TLineSeries>());
    // The candles are filled before they become the source of the two indicator lines, so the
    // functions have prices to work on. The function is set first and the source second, and the
    // chart owns both functions.
    macdLine->SetFunction(new TMACDFunction(&financial));
    macdLine->SetDataSource(candles);
    TChartSeries *bands = Chart::CreateNewSeries(&financial, &financial, TeeClassOf<TLineSeries>());
    bands->SetFunction(new TBollingerFunction(&financial));
    bands->SetDataSource(candles);
    // Bricks, a reversing line and columns of symbols built from prices.
    TeeRenkoSeries::Register();
    TeeKagiSeries::Register();
    TeePointFigure::Register();
    Chart::CreateNewSeries(&financial, &financial, TeeClassOf<TRenkoSeries>())->FillSampleValues(8);
    Chart::CreateNewSeries(&financial, &financial, TeeClassOf<TKagiSeries>())->FillSampleValues(10);
    Chart::CreateNewSeries(&financial, &financial, TeeClassOf<TPointFigureSeries>())->FillSampleValues(20);
    // Candles with boxes, and candles that write their four values.
    BigCandl::Register();
    Chart::CreateNewSeries(&financial, &financial, TeeClassOf<TDarvasSeries>())->FillSampleValues(20);
    Chart::CreateNewSeries(&financial, &financial, TeeClassOf<TBigCandleSeries>())->FillSampleValues(3);
    TeeHighLowLine::Register();
    Chart::CreateNewSeries(&financial, &financial, TeeClassOf<THighLowLineSeries>())->FillSampleValues(6);
    // Bars from offsets, bars and points that show pictures (stored with the chart).
    Bar3D::Register();
    ImageBar::Register();
    ImaPoint::Register();
    TChart pictureSeries(nullptr);
    Chart::CreateNewSeries(&pictureSeries, &pictureSeries, TeeClassOf<TBar3DSeries>())->FillSampleValues(4);
    auto *imageBar = Chart::CreateNewSeries(&pictureSeries, &pictureSeries, TeeClassOf<TImageBarSeries>());
    // The series is still held by its base type here, which is enough for filling it; the cast on
    // the next line is needed for the image property.
    imageBar->FillSampleValues(3);
    static_cast<TImageBarSeries *>(imageBar)->SetImageTiled(true);
    Chart::CreateNewSeries(&pictureSeries, &pictureSeries, TeeClassOf<TImagePointSeries>())->FillSampleValues(3);
    auto *delta = static_cast<TDeltaPointSeries *>(
        Chart::CreateNewSeries(&pictureSeries, &pictureSeries, TeeClassOf<TDeltaPointSeries>()));
    delta->FillSampleValues(5);
    delta->SetImageStyle(ImaPoint::disHands);
    TeeStore::SaveChartToFile(&pictureSeries, In(Dir, "picture-series.tee"), true, false);
    TeeStore::SaveChartToFile(&pictureSeries, In(Dir, "picture-series.txt"), true, true);
    // The financial chart is complete only at this point, after the price, brick, candle and
    // high-low series have been added.
    TeeStore::SaveChartToFile(&financial, In(Dir, "financial.tee"), true, false);
    TeeStore::SaveChartToFile(&financial, In(Dir, "financial.txt"), true, true);
    TChart smith(nullptr);
    auto *z = static_cast<TSmithSeries *>(Chart::CreateNewSeries(&smith, &smith, TeeClassOf<TSmithSeries>()));
    z->FillSampleValues(5);
    z->SetImagSymbol("j");
    auto *g = static_cast<TPolarGridSeries *>(Chart::CreateNewSeries(&smith, &smith, TeeClassOf<TPolarGridSeries>()));
    g->FillSampleValues(4);
    g->Palette()->SetUsePalette(true);
    TeeStore::SaveChartToFile(&smith, In(Dir, "smith-polargrid.tee"), true, false);
    TeeStore::SaveChartToFile(&smith, In(Dir, "smith-polargrid.txt"), true, true);
    // Box plots (one with statistics of its own), a histogram and a fitted curve.
    TeeBoxPlot::Register();
    StatCharHisto::Register();
    CurvFitt::Register();
    TChart stats(nullptr);
    Chart::CreateNewSeries(&stats, &stats, TeeClassOf<TBoxSeries>())->FillSampleValues(9);
    auto *hb = static_cast<THorizBoxSeries *>(Chart::CreateNewSeries(&stats, &stats, TeeClassOf<THorizBoxSeries>()));
    hb->FillSampleValues(6);
    // Custom values are switched on together with a median of 2, so the file carries a statistic
    // set by hand next to points from which one could be computed.
    hb->SetUseCustomValues(true);
    hb->SetMedian(2);
    auto *hist = Chart::CreateNewSeries(&stats, &stats, TeeClassOf<THistogramSeries>());
    hist->FillSampleValues(8);
    auto *fitted = Chart::CreateNewSeries(&stats, &stats, TeeClassOf<TLineSeries>());
    auto *fit = new TCurveFittingFunction(&stats);
    fit->SetName("Fit");
    // A cubic has four coefficients and so needs at least four points; the histogram it is fitted
    // to was filled with 8 sample values.
    fit->SetPolyDegree(3);
    fitted->SetFunction(fit);
    fitted->SetDataSource(hist);
    // Whiskers with and without their bars, and a filled high-low band.
    ErrorBar::Register();
    Chart::CreateNewSeries(&stats, &stats, TeeClassOf<TErrorBarSeries>())->FillSampleValues(5);
    auto *whiskers = static_cast<TErrorSeries *>(Chart::CreateNewSeries(&stats, &stats, TeeClassOf<TErrorSeries>()));
    whiskers->FillSampleValues(5);
    whiskers->SetErrorStyle(ErrorBar::essLeftRight);
    auto *band = static_cast<THighLowSeries *>(Chart::CreateNewSeries(&stats, &stats, TeeClassOf<THighLowSeries>()));
    band->FillSampleValues(6);
    band->HighBrush()->SetStyle(Graphics::bsSolid);
    // The lows of the band between two X values.
    TeeSubsetEditor::Register();
    auto *lows = Chart::CreateNewSeries(&stats, &stats, TeeClassOf<TLineSeries>());
    auto *subset = new TSubsetTeeFunction(&stats);
    subset->SetName("Subset");
    subset->SetStartValue(1);
    subset->SetEndValue(4);
    // Names the source's list to read: the lows of the band instead of its main values. It is set
    // before the source is attached, so the choice is already in place when the two are joined.
    lows->YValues()->SetValueSource("Low");
    lows->SetFunction(subset);
    lows->SetDataSource(band);
    TeeStore::SaveChartToFile(&stats, In(Dir, "statistics.tee"), true, false);
    TeeStore::SaveChartToFile(&stats, In(Dir, "statistics.txt"), true, true);
}

void Xlsx(const std::string &Dir)
{
    // The first sheet mixes cell types. Cells marked 's' hold an index into the shared strings at
    // the end, so B1 with 0 reads "one" and B2 with 1 reads "two"; shortening that list would
    // leave an index without a string. The second sheet begins at B2, with no cell in row 1 or
    // column A.
    XlsxWriter::WriteWorkbook(In(Dir, "two-sheets.xlsx"),
                              {{"Data",
                                {{"A1", "10"}, {"B1", "0", 's'}, {"C1", "1.5"}, {"A2", "20"}, {"B2", "1", 's'},
                                 {"C2", "TRUE", 'i'}, {"A3", "1", 'b'}, {"B3", "#N/A", 'e'}, {"C3", "x", 'f'}}},
                               {"Second", {{"B2", "42"}}}},
                              {"one", "two"});
    // A second workbook packed with the last flag set and holding a single number in exponent
    // form, -2.5E3, which is -2500.
    XlsxWriter::WriteZip(In(Dir, "stored.xlsx"), XlsxWriter::WorkbookParts({{"Only", {{"A1", "-2.5E3"}}}}), true);
}

// The chart editor and the exports cost far more than a load: a few charts of the kinds
// with pages of their own (bars, a pie, tools and a surface with its palette pages).
void TeeEditorAndExports(const std::string &Dir)
{
    // One function serves both the editor and the export kind, so a chart added here slows down
    // both targets. The charts are made as in Tee, except that the surface keeps its default
    // palette; bars are binary and the others text.
    const auto bars = ChartSample::Make("TBarSeries", false);
    TeeStore::SaveChartToFile(bars.get(), In(Dir, "bars.tee"), true, false);
    const auto pie = ChartSample::Make("TPieSeries", true);
    TeeStore::SaveChartToFile(pie.get(), In(Dir, "pie.txt"), true, true);
    const auto tools = FuzzSeeds::ToolsChart();
    TeeStore::SaveChartToFile(tools.get(), In(Dir, "tools.txt"), true, true);
    TeeSurfa::Register();
    TChart surface(nullptr);
    auto *s = static_cast<TSurfaceSeries *>(Chart::CreateNewSeries(&surface, &surface, TeeClassOf<TSurfaceSeries>()));
    s->FillSampleValues(4);
    TeeStore::SaveChartToFile(&surface, In(Dir, "surface.txt"), true, true);
}

// Legacy workbooks come from another program; the one kept with the tests is the seed.
void Xls(const std::string &Dir)
{
    // The source tree has to be present when the seeds are written, since the path is fixed at
    // build time. Without overwrite_existing a second run into the same directory would throw.
    std::filesystem::copy_file(std::filesystem::path(VELMORA_SOURCE_ROOT) / "platform/tests/data/sample.xls",
                               In(Dir, "sample.xls"), std::filesystem::copy_options::overwrite_existing);
}

// Scripts of series operations that reach every step.
void SeriesOps(const std::string &Dir)
{
    // The counter is raised before use, so the files are steps1.bin, steps2.bin and so on in the
    // order of the list. Inserting a script in the middle renames those after it.
    int k = 0;
    for (const std::vector<std::uint8_t> &steps : SeriesOperations::Seeds())
        WriteBytes(In(Dir, "steps" + std::to_string(++k) + ".bin"), steps);
}

// Shaping tables of a font, byte by byte: positioning that kerns glyph 36 before 57 (by a
// pair) and 55 before 72 (by classes), substitution of a ligature starting at glyph 73, the
// glyph classes marking 80 as a mark, and an older kerning table of one pair.
void ShapingTables(const std::string &Dir)
{
    std::vector<std::uint8_t> b;
    // Font tables store the high byte first. Negative adjustments come out in two's complement:
    // -80 becomes FF B0. The calls below are chained with the comma operator, which runs them from
    // left to right, so the bytes keep their written order.
    const auto u16 = [&](int V) {
        b.push_back(std::uint8_t((V >> 8) & 0xFF));
        b.push_back(std::uint8_t(V & 0xFF));
    };
    // Copies exactly four characters and leaves out the closing zero, so a tag must be at least
    // four letters long.
    const auto tag = [&](const char *T) { b.insert(b.end(), T, T + 4); };
    // one script applying feature 0, which applies the lookups given
    const auto layout = [&](const char *Feature, int Type, int Subtables) {
        b.clear();
        // Version 1.0, then the offsets of the three lists. The header takes 10 bytes, the script
        // list 20 and the feature list 12 plus 2 for each lookup, which gives 10, 30 and 42 + 2 *
        // Subtables.
        u16(1), u16(0), u16(10), u16(30), u16(42 + 2 * Subtables);
        // One default script whose default language sits 4 bytes into the script table. 0xFFFF
        // says that no feature is required, and the last two numbers list one feature, index 0.
        u16(1), tag("DFLT"), u16(8), u16(4), u16(0), u16(0), u16(0xFFFF), u16(1), u16(0);
        u16(1), tag(Feature), u16(8), u16(0), u16(Subtables);
        for (int i = 0; i < Subtables; ++i)
            u16(i);
        u16(Subtables);
        // Offsets count from the start of the lookup list: 2 bytes of count, 2 for each offset,
        // then 8 for each lookup before this one. With two lookups they are 6 and 14.
        for (int i = 0; i < Subtables; ++i)
            u16(2 + 2 * Subtables + 8 * i);
        // each lookup of one subtable, the subtables after the lookups
        for (int i = 0; i < Subtables; ++i)
            u16(Type), u16(0), u16(1), u16(8 * (Subtables - i));
    };
    // Type 2 is pair adjustment. The lookup offsets written here both lead to the end of the
    // lookups, where the first subtable begins, so the second has to be corrected once its
    // position is known.
    layout("kern", 2, 2);
    // Remembered before the first subtable is appended; with two lookups this is byte 68.
    const std::size_t firstAt = b.size();
    // pairs: coverage {36}, one set of 57 (-80) and 58 (none)
    u16(1), u16(22), u16(0x0004), u16(0), u16(1), u16(12), u16(2), u16(57), u16(-80), u16(58), u16(0);
    // Coverage list of the first subtable, at 22 as announced: 12 bytes of header and 10 for the
    // pair set lie before it.
    u16(1), u16(1), u16(36);
    // classes: coverage {55}, class 1 of 55 before class 1 of 72
    const std::size_t secondAt = b.size();
    // Class form of the pair table. Its 16 bytes of header and 8 of values put the coverage at 24,
    // the first class table at 30 and the second at 40. Value format 4 means that only the
    // horizontal advance is adjusted.
    u16(2), u16(24), u16(0x0004), u16(0), u16(30), u16(40), u16(2), u16(2);
    // A matrix of two by two classes, with the first glyph's class choosing the row. Only class 1
    // before class 1 is moved, by -60; glyphs outside the class tables fall into class 0 and get
    // 0.
    u16(0), u16(0), u16(0), u16(-60);
    u16(1), u16(1), u16(55);
    u16(2), u16(1), u16(55), u16(55), u16(1);
    u16(1), u16(72), u16(1), u16(1);
    // the lookups' offsets to their subtables as laid out
    const std::size_t lookupList = 42 + 2 * 2;
    // An offset counts from its own lookup. The lookups stand at 52 and 60 and the subtables at 68
    // and 96, so 16 and 36 are written, high byte first, into the last two bytes of each lookup.
    for (int i = 0; i < 2; ++i) {
        const std::size_t lookup = lookupList + 2 + 2 * 2 + 8 * std::size_t(i);
        const std::size_t offset = (i == 0 ? firstAt : secondAt) - lookup;
        b[lookup + 6] = std::uint8_t(offset >> 8);
        b[lookup + 7] = std::uint8_t(offset & 0xFF);
    }
    WriteBytes(In(Dir, "kerning.GPOS"), b);
    // With a single lookup the offset from the layout, 8 * (1 - 0) = 8, already leads to the
    // subtable that follows, so nothing needs correcting.
    layout("liga", 4, 1);
    u16(1), u16(6), u16(0), u16(1), u16(1), u16(73);
    WriteBytes(In(Dir, "ligature.GSUB"), b);
    b.clear();
    // The class table follows the 12 bytes of header, and the three zeros are tables left out. It
    // covers one glyph from 80 on and gives it class 3, which means a mark.
    u16(1), u16(0), u16(12), u16(0), u16(0), u16(0), u16(1), u16(80), u16(1), u16(3);
    WriteBytes(In(Dir, "classes.GDEF"), b);
    b.clear();
    // The subtable's length of 20 is made up of 14 bytes of headers and one pair of 6. A second
    // pair would change the length, the pair count and the search fields after it. The pair moves
    // 57 by -30 after 36.
    u16(0), u16(1), u16(0), u16(20), u16(1), u16(1), u16(6), u16(0), u16(0), u16(36), u16(57), u16(-30);
    WriteBytes(In(Dir, "pairs.kern"), b);
}

// The table is built on the first call and then shared, so the iterator WriteSeeds keeps stays
// valid. A new kind needs a writer and an entry here. Keys match exactly, so "3c" is found and
// "3C" is not.
const std::map<std::string, TWriter> &Writers()
{
    static const std::map<std::string, TWriter> writers = {
        {"ids", Ids},         {"3c", ThreeC},     {"vc", VC},           {"wl", WL},
        {"td", TD},           {"spr", Spectral},  {"sdhr", SpectralDHR}, {"brdf", BRDF}, {"brdf-matrix", BRDFMatrix}, {"dbs", Database},
        {"bmp", Bmp},         {"jpeg", Jpeg},     {"gif", Gif},         {"avi", Avi},         {"metafile", Metafile},
        {"chart-data", ChartData}, {"component", Component}, {"form", Form},
        {"tee", Tee},         {"tee-editor", TeeEditorAndExports}, {"tee-export", TeeEditorAndExports}, {"cursor", Cursor},
        {"ani", AnimatedCursor},
        {"xlsx", Xlsx},       {"xls", Xls},       {"series-ops", SeriesOps},
        {"shaping-table", ShapingTables},
    };
    return writers;
}

} // namespace

// An unknown kind is refused before anything is touched, so a mistyped name leaves no directory
// behind. Files of the same name are replaced and others in the directory stay. If a writer
// throws, the files it had already finished remain.
void WriteSeeds(const std::string &Kind, const std::string &Dir)
{
    auto it = Writers().find(Kind);
    if (it == Writers().end())
        throw std::invalid_argument("no seeds for kind '" + Kind + "'");
    // Made ready before the writer runs, since several writers create windows, charts and bitmaps
    // that draw.
    OffscreenApplication::Ensure();
    // Creates missing parents as well and does not fail when the directory is already there, so
    // seeds can be written again in place.
    std::filesystem::create_directories(Dir);
    it->second(Dir);
}

} // namespace FuzzSeeds
