/*
 * Opens a workbook from a path, bytes or a stream and answers cell queries in the same way for
 * both formats. The path and stream entries check the size, load the bytes and hand them to
 * OpenBytes, which picks a reader by the leading signature; a compound file opened by path goes
 * straight to the xls reader. Queries turn a sheet name into an index in sheets_, then collect
 * cells through the virtual VisitCells with a small visitor of their own.
 */
#include "platform/Workbook.h"

#include "platform/Classes.h"
#include "platform/WorkbookImpl.h"

#include <QtCore/qtemporaryfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Workbook {

namespace {

constexpr std::uint8_t ZipSignature[] = {'P', 'K', 3, 4};
constexpr std::uint8_t CompoundSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// N is deduced from the signature array, and the size test comes first so that memcmp never reads
// past a shorter or empty input.
template <std::size_t N>
bool StartsWith(const std::vector<std::uint8_t> &Bytes, const std::uint8_t (&Signature)[N])
{
    return Bytes.size() >= N && std::memcmp(Bytes.data(), Signature, N) == 0;
}

[[noreturn]] void NotAWorkbook(const std::string &Name)
{
    throw EWorkbookError("\"" + Name + "\" is not a workbook (an .xlsx or .xls file)");
}

[[noreturn]] void TooLarge(const std::string &Name)
{
    throw EWorkbookError("The workbook \"" + Name + "\" is too large to read");
}

std::unique_ptr<TWorkbook> OpenXlsBytes(const std::vector<std::uint8_t> &Bytes, const std::string &Name,
                                        const TLimits &Limits)
{
    // freexl reads only files: the bytes go to a scratch file that lives as long as the read.
    QTemporaryFile scratch;
    // The flush matters because QTemporaryFile buffers its writes, while freexl opens the file
    // separately by its path.
    if (!scratch.open()
        || scratch.write(reinterpret_cast<const char *>(Bytes.data()), qint64(Bytes.size())) != qint64(Bytes.size())
        || !scratch.flush())
        throw EWorkbookError("Cannot write a scratch copy of the workbook \"" + Name + "\"");
    // Every cell is in memory by the time OpenXls returns, so the scratch file may go with this
    // scope.
    return Detail::OpenXls(scratch.fileName().toStdString(), Name, Limits);
}

} // namespace

// Ref is written only on success; a refused text leaves the caller's value as it was.
bool ParseCellRef(std::string_view Text, TCellRef &Ref)
{
    std::size_t i = 0;
    if (i < Text.size() && Text[i] == '$')
        ++i;
    long col = 0;
    const std::size_t letters = i;
    while (i < Text.size() && std::isalpha(static_cast<unsigned char>(Text[i]))) {
        // Letters count as 1 to 26 with no zero: "AA" gives 1 * 26 + 1 = 27, which is column 26
        // counted from 0.
        col = col * 26 + (std::toupper(static_cast<unsigned char>(Text[i])) - 'A' + 1);
        // Tested after each letter, so a long run of letters cannot overflow col. "XFD" is 24 *
        // 676 + 6 * 26 + 4 = 16384 and still passes.
        if (col > MaxCols)
            return false;
        ++i;
    }
    if (i == letters)
        return false;
    if (i < Text.size() && Text[i] == '$')
        ++i;
    long row = 0;
    const std::size_t digits = i;
    while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9') {
        row = row * 10 + (Text[i] - '0');
        if (row > MaxRows)
            return false;
        ++i;
    }
    // "B", "B0" and "B3x" all end here: a row number must be present, be at least 1 and close the
    // text.
    if (i == digits || i != Text.size() || row < 1)
        return false;
    Ref.Row = int(row - 1);
    Ref.Col = int(col - 1);
    return true;
}

std::string CellName(TCellRef Ref)
{
    std::string letters;
    // Works from the last letter back. Column 27 starts as c = 28: 27 % 26 puts down B, then c =
    // 27 / 26 = 1 puts A before it, giving "AB".
    for (int c = Ref.Col + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(Ref.Row + 1);
}

TWorkbook::TWorkbook(TFormat Format, std::string Name, const TLimits &Limits)
    : limits_(Limits), format_(Format), name_(std::move(Name))
{
}

TWorkbook::~TWorkbook() = default;

std::unique_ptr<TWorkbook> TWorkbook::OpenFile(const std::string &FileName, const TLimits &Limits)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec))
        throw EWorkbookError("Workbook file not found: \"" + FileName + "\"");
    const auto size = std::filesystem::file_size(FileName, ec);
    if (ec)
        throw EWorkbookError("Cannot read the workbook \"" + FileName + "\"");
    // Refused before the buffer is allocated, so an oversized file costs no memory.
    if (size > Limits.MaxFileBytes)
        TooLarge(FileName);
    std::ifstream in(FileName, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size())))
        throw EWorkbookError("Cannot read the workbook \"" + FileName + "\"");
    // The file is already on disk where freexl can read it, so this path needs no scratch copy.
    if (StartsWith(bytes, CompoundSignature))
        return Detail::OpenXls(FileName, FileName, Limits);
    return OpenBytes(std::move(bytes), FileName, Limits);
}

std::unique_ptr<TWorkbook> TWorkbook::OpenBytes(std::vector<std::uint8_t> Bytes, const std::string &Name,
                                                const TLimits &Limits)
{
    if (Bytes.size() > Limits.MaxFileBytes)
        TooLarge(Name);
    if (StartsWith(Bytes, ZipSignature))
        return Detail::OpenXlsx(std::move(Bytes), Name, Limits);
    if (StartsWith(Bytes, CompoundSignature))
        return OpenXlsBytes(Bytes, Name, Limits);
    NotAWorkbook(Name);
}

std::unique_ptr<TWorkbook> TWorkbook::OpenStream(TStream &Stream, const std::string &Name, const TLimits &Limits)
{
    // A position beyond the end counts as nothing left: size 10 and position 12 give 0 instead of
    // wrapping to a huge count.
    const std::size_t left = Stream.Size() - std::min(Stream.Size(), Stream.Position());
    if (left > Limits.MaxFileBytes)
        TooLarge(Name);
    std::vector<std::uint8_t> bytes(left);
    if (Stream.Read(bytes.data(), left) != left)
        throw EWorkbookError("Cannot read the workbook \"" + Name + "\"");
    return OpenBytes(std::move(bytes), Name, Limits);
}

bool TWorkbook::HasSheet(const std::string &Sheet) const
{
    return std::any_of(sheets_.begin(), sheets_.end(), [&](const std::string &s) { return Classes::SameText(s, Sheet); });
}

int TWorkbook::SheetIndex(const std::string &Sheet) const
{
    // Spreadsheet programs find a worksheet by its name in any letter case (names differ in
    // more than case), the exact spelling first.
    auto it = std::find(sheets_.begin(), sheets_.end(), Sheet);
    if (it == sheets_.end())
        it = std::find_if(sheets_.begin(), sheets_.end(), [&](const std::string &s) { return Classes::SameText(s, Sheet); });
    if (it == sheets_.end())
        throw EWorkbookError("No worksheet \"" + Sheet + "\" in the workbook \"" + name_ + "\"");
    return int(it - sheets_.begin());
}

void TWorkbook::Damaged(const std::string &Detail) const
{
    throw EWorkbookError("The workbook \"" + name_ + "\" is damaged: " + Detail);
}

TRange TWorkbook::ReadRange(const std::string &Sheet, const std::string &From, const std::string &To) const
{
    TCellRef a, b;
    // The address, not the text, tells the corners apart, so "A1" to "A1" still fills both a and
    // b.
    for (const std::string *text : {&From, &To})
        if (!ParseCellRef(*text, text == &From ? a : b))
            throw EWorkbookError("Invalid cell reference: \"" + *text + "\"");
    return ReadRange(Sheet, a, b);
}

TRange TWorkbook::ReadRange(const std::string &Sheet, TCellRef From, TCellRef To) const
{
    const int index = SheetIndex(Sheet);
    TRange range;
    // Corners may come in any order, and both belong to the range: C9 and A1 give rows 0 to 8 and
    // columns 0 to 2, so 9 by 3.
    range.First = {std::min(From.Row, To.Row), std::min(From.Col, To.Col)};
    const TCellRef last{std::max(From.Row, To.Row), std::max(From.Col, To.Col)};
    range.Rows = last.Row - range.First.Row + 1;
    range.Cols = last.Col - range.First.Col + 1;
    // Widened before multiplying, since a whole sheet is 1048576 * 16384 = 2^34 cells, more than
    // an int holds. The test precedes the allocation it bounds.
    if (std::size_t(range.Rows) * std::size_t(range.Cols) > limits_.MaxRangeCells)
        throw EWorkbookError("The range " + CellName(range.First) + ":" + CellName(last) + " has too many cells");
    // Every cell starts as Empty; VisitCells reports only the others, so gaps need no work.
    range.Cells.resize(std::size_t(range.Rows) * std::size_t(range.Cols));
    struct TFill : TVisitor {
        TRange &R;
        explicit TFill(TRange &r) : R(r) {}
        void Cell(TCellRef Ref, TCell &&Value) override
        {
            // Relies on VisitCells to stay inside the rectangle. With First at B2 and 3 columns,
            // C4 is {3, 2} and lands at (3 - 1) * 3 + (2 - 1) = 7.
            R.Cells[std::size_t(Ref.Row - R.First.Row) * std::size_t(R.Cols) + std::size_t(Ref.Col - R.First.Col)] =
                std::move(Value);
        }
    } fill(range);
    VisitCells(index, range.First, last, fill);
    return range;
}

TSheetSummary TWorkbook::Summary(const std::string &Sheet) const
{
    struct TCount : TVisitor {
        TSheetSummary S;
        void Cell(TCellRef Ref, TCell &&) override
        {
            ++S.Cells;
            // Row and column grow separately, so Last may itself be empty: cells A5 and C1 give
            // C5. An empty sheet leaves {0, 0} with a count of 0.
            S.Last.Row = std::max(S.Last.Row, Ref.Row);
            S.Last.Col = std::max(S.Last.Col, Ref.Col);
        }
    } count;
    VisitCells(SheetIndex(Sheet), {0, 0}, {MaxRows - 1, MaxCols - 1}, count);
    return count.S;
}

} // namespace Workbook
