// Reading the cells of spreadsheet workbooks without the spreadsheet program: Office Open
// XML workbooks (.xlsx, a zip of XML parts) and legacy binary workbooks (.xls). The format
// is told by the file's first bytes, not by its name. A workbook is read whole into memory
// when opened, within bounds on the file size, on the unpacked bytes (a zip bomb stops at
// the bound) and on the cells of a range; every failure raises EWorkbookError with the
// reason, and leaves nothing behind.
#pragma once

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Workbook {

class EWorkbookError : public SysUtils::Exception {
public:
    using Exception::Exception;
};

enum class TFormat { Xlsx, Xls };
enum class TCellKind { Empty, Number, Boolean, Text };

struct TCell {
    TCellKind Kind = TCellKind::Empty;
    double Number = 0;  // a Number; 1 or 0 for a Boolean
    std::string Text;   // a Text, UTF-8 (dates and error values come as their text)
};

// A cell position counted from 0: "B3" is row 2, column 1.
struct TCellRef {
    int Row = 0;
    int Col = 0;
};

// The largest sheet the formats allow: 1048576 rows of 16384 columns (A..XFD).
constexpr int MaxRows = 1048576;
constexpr int MaxCols = 16384;

// "B3", "b3" or "$B$3"; false for anything else and for a cell outside the sheet.
bool ParseCellRef(std::string_view Text, TCellRef &Ref);
// The name of a cell: {2, 1} is "B3".
std::string CellName(TCellRef Ref);

// The cells of a rectangle, row by row.
struct TRange {
    TCellRef First;
    int Rows = 0;
    int Cols = 0;
    std::vector<TCell> Cells;
    // Row and Col counted from the rectangle's first cell.
    const TCell &At(int Row, int Col) const { return Cells[std::size_t(Row) * std::size_t(Cols) + std::size_t(Col)]; }
    TCellRef RefOf(int Row, int Col) const { return {First.Row + Row, First.Col + Col}; }
};

struct TLimits {
    std::size_t MaxFileBytes = std::size_t(64) << 20;
    std::size_t MaxPartBytes = std::size_t(64) << 20;      // one unpacked part of a zip
    std::size_t MaxUnpackedBytes = std::size_t(256) << 20; // every part one file unpacks
    std::size_t MaxParts = 10000;                          // entries of a zip
    std::size_t MaxRangeCells = std::size_t(1) << 20;      // cells of one range read
    std::size_t MaxSheets = 4096;
};

// What a worksheet holds, for a quick look at a file.
struct TSheetSummary {
    std::size_t Cells = 0; // cells that are not empty
    TCellRef Last;         // the last row and column that hold a cell
};

class TWorkbook {
public:
    // Name is only used in messages (a stream has no file name of its own).
    static std::unique_ptr<TWorkbook> OpenFile(const std::string &FileName, const TLimits &Limits = {});
    static std::unique_ptr<TWorkbook> OpenBytes(std::vector<std::uint8_t> Bytes, const std::string &Name,
                                                const TLimits &Limits = {});
    // From the stream's position to its end.
    static std::unique_ptr<TWorkbook> OpenStream(TStream &Stream, const std::string &Name, const TLimits &Limits = {});
    virtual ~TWorkbook();
    TWorkbook(const TWorkbook &) = delete;
    TWorkbook &operator=(const TWorkbook &) = delete;

    TFormat Format() const { return format_; }
    const std::string &Name() const { return name_; }
    // In the workbook's order.
    const std::vector<std::string> &SheetNames() const { return sheets_; }
    // Sheet names are matched in any letter case.
    bool HasSheet(const std::string &Sheet) const;

    // The rectangle between two corner cells given by name ("A1", "C9", in any order).
    TRange ReadRange(const std::string &Sheet, const std::string &From, const std::string &To) const;
    TRange ReadRange(const std::string &Sheet, TCellRef From, TCellRef To) const;
    TSheetSummary Summary(const std::string &Sheet) const;

protected:
    TWorkbook(TFormat Format, std::string Name, const TLimits &Limits);
    // Calls Visit for every cell of the sheet inside the rectangle that is not empty.
    struct TVisitor {
        virtual ~TVisitor() = default;
        virtual void Cell(TCellRef Ref, TCell &&Cell) = 0;
    };
    virtual void VisitCells(int SheetIndex, TCellRef First, TCellRef Last, TVisitor &Visit) const = 0;
    int SheetIndex(const std::string &Sheet) const;
    [[noreturn]] void Damaged(const std::string &Detail) const;

    std::vector<std::string> sheets_;
    TLimits limits_;

private:
    TFormat format_;
    std::string name_;
};

} // namespace Workbook
