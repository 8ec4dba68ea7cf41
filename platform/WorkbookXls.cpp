// Legacy binary workbooks, through freexl, which parses the whole file when it opens it and
// answers cell by cell afterwards.
#include "platform/WorkbookImpl.h"

#include <freexl.h>

#include <algorithm>
#include <cmath>

namespace Workbook::Detail {

namespace {

class TXlsWorkbook : public TWorkbook {
public:
    TXlsWorkbook(const std::string &Name, const TLimits &Limits) : TWorkbook(TFormat::Xls, Name, Limits) {}

    ~TXlsWorkbook() override
    {
        if (handle_)
            freexl_close(handle_);
    }

    void Read(const std::string &Path)
    {
        // freexl asks to be closed even when opening failed.
        const int rc = freexl_open(Path.c_str(), &handle_);
        if (rc != FREEXL_OK)
            throw EWorkbookError("\"" + Name() + "\" is not a readable workbook (an .xlsx or .xls file)");
        unsigned int count = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            Damaged("its worksheet list cannot be read");
        if (count > limits_.MaxSheets)
            Damaged("it has too many worksheets");
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
                Damaged("its worksheet list cannot be read");
            sheets_.emplace_back(name);
        }
    }

protected:
    void VisitCells(int Index, TCellRef First, TCellRef Last, TVisitor &Visit) const override
    {
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(Index)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK)
            Damaged("the worksheet \"" + sheets_[std::size_t(Index)] + "\" cannot be read");
        const int lastRow = std::min<long long>(Last.Row, (long long)rows - 1);
        const int lastCol = std::min<int>(Last.Col, int(cols) - 1);
        for (int r = First.Row; r <= lastRow; ++r)
            for (int c = First.Col; c <= lastCol; ++c) {
                FreeXL_CellValue v{};
                if (freexl_get_cell_value(handle_, unsigned(r), static_cast<unsigned short>(c), &v) != FREEXL_OK)
                    continue;
                TCell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.Kind = TCellKind::Number;
                    cell.Number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    if (!std::isfinite(v.value.double_value))
                        continue;
                    cell.Kind = TCellKind::Number;
                    cell.Number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (!v.value.text_value)
                        continue;
                    cell.Kind = TCellKind::Text;
                    cell.Text = v.value.text_value;
                    break;
                default:
                    continue;
                }
                Visit.Cell({r, c}, std::move(cell));
            }
    }

private:
    const void *handle_ = nullptr;
};

} // namespace

std::unique_ptr<TWorkbook> OpenXls(const std::string &Path, const std::string &Name, const TLimits &Limits)
{
    auto book = std::make_unique<TXlsWorkbook>(Name, Limits);
    book->Read(Path);
    return book;
}

} // namespace Workbook::Detail
