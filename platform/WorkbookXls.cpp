// Legacy binary workbooks, through freexl. freexl parses the whole file when it opens it;
// it is not safe against every damaged file, so it runs in a child process of its own that
// hands the sheet names and cells over a pipe: a file that makes it crash or hang is only
// refused, and the cells that come back are checked like any other input.
#include "platform/WorkbookImpl.h"

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

// Present only when a sanitizer runtime is linked in (the checking and fuzzing builds).
extern "C" void __sanitizer_set_death_callback(void (*Callback)(void)) __attribute__((weak));

namespace Workbook::Detail {

namespace {

// What the child writes: records of one kind byte each.
enum TRecord : std::uint8_t { recSheet = 'S', recNumber = 'N', recText = 'T', recEnd = 'E', recTooMany = 'M' };

// Bounds the whole transfer, not each wait for data.
constexpr int ChildSeconds = 30;

// Builds the records that TReaderOfRecords takes apart; the two must agree on byte order and field
// order. Values gather in buffer_ and reach the pipe only through Flush, so an exit that wants its
// last records delivered has to flush first.
class TWriter {
public:
    explicit TWriter(int Fd) : fd_(Fd) {}
    void Byte(std::uint8_t b) { buffer_.push_back(char(b)); }
    void U32(std::uint32_t v)
    {
        // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            Byte(std::uint8_t(v >> (8 * i)));
    }
    void Text(const char *s)
    {
        const std::size_t n = std::strlen(s);
        // The length goes ahead of the bytes, so a text may contain the record letters without
        // being taken for a new record.
        U32(std::uint32_t(n));
        buffer_.append(s, n);
    }
    void Number(double d)
    {
        std::uint64_t bits = 0;
        // The bit pattern travels unchanged, so the parent gets exactly the same double, with no
        // rounding through text.
        std::memcpy(&bits, &d, sizeof bits);
        U32(std::uint32_t(bits));
        U32(std::uint32_t(bits >> 32));
    }
    bool Flush()
    {
        // A pipe may accept only part of the buffer at once, so done marks where the next write
        // resumes.
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        buffer_.clear();
        return true;
    }
    // Holds small records back until 65536 bytes have gathered, which saves a system call per
    // cell.
    bool FlushSome() { return buffer_.size() < (1u << 16) || Flush(); }

private:
    int fd_;
    std::string buffer_;
};

// freexl's faults on a damaged file are the child's end, and no more than a refusal to the
// program: the child says nothing of them on the program's error output, and a fuzzer's
// death handler, inherited through fork, must not take the child's end for its own finding.
void QuietChild()
{
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

// The child: reads the file with freexl and writes every sheet name and cell; its exit
// status tells whether freexl could open the file.
[[noreturn]] void ReadInChild(const std::string &Path, int Fd, std::size_t MaxCells, std::size_t MaxSheets)
{
    const void *handle = nullptr;
    // The child leaves by _exit throughout, so the exit handlers and unwritten stdio buffers it
    // inherited through fork are not run or written a second time.
    if (freexl_open(Path.c_str(), &handle) != FREEXL_OK)
        ::_exit(2);
    TWriter out(Fd);
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > MaxSheets)
        ::_exit(3);
    std::size_t cells = 0;
    for (unsigned int s = 0; s < count; ++s) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name) != FREEXL_OK || !name)
            ::_exit(3);
        out.Byte(recSheet);
        out.Text(name);
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(s)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
            ::_exit(3);
        // Keeps the loops within the positions that Parse accepts.
        rows = std::min<unsigned int>(rows, MaxRows);
        cols = static_cast<unsigned short>(std::min<unsigned int>(cols, MaxCols));
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v{};
                // A cell that freexl cannot deliver is passed over like an empty one; the rest of
                // the sheet is still read.
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                    continue;
                const bool number = v.type == FREEXL_CELL_INT || v.type == FREEXL_CELL_DOUBLE;
                // Date and time cells carry their value as text in freexl, so they travel as text
                // records. Other types, and texts with a null pointer, are dropped.
                const bool text = (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT
                                   || v.type == FREEXL_CELL_DATE || v.type == FREEXL_CELL_DATETIME
                                   || v.type == FREEXL_CELL_TIME)
                                  && v.value.text_value;
                if (!number && !text)
                    continue;
                // The count runs on across all the sheets, so the bound holds for the workbook and
                // not for each sheet.
                if (++cells > MaxCells) {
                    // Exits with 0 when the record gets through, because Collect discards the data
                    // of a failed child and Parse could not then give this reason.
                    out.Byte(recTooMany);
                    ::_exit(out.Flush() ? 0 : 4);
                }
                out.Byte(number ? recNumber : recText);
                out.U32(r);
                out.U32(c);
                if (number)
                    out.Number(v.type == FREEXL_CELL_INT ? double(v.value.int_value) : v.value.double_value);
                else
                    out.Text(v.value.text_value);
                if (!out.FlushSome())
                    ::_exit(4);
            }
    }
    // Marks the data as complete; without this record Parse reports damage.
    out.Byte(recEnd);
    ::_exit(out.Flush() ? 0 : 4);
}

// Everything the child wrote, within a time and a size bound; false when it did not finish.
bool Collect(int Fd, pid_t Child, std::size_t MaxBytes, std::string &Out)
{
    // A single deadline is set up front and the remainder worked out on each pass, so a child that
    // trickles bytes gains no extra time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ChildSeconds);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{Fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means that the time ran out, a negative value that poll failed; both lead to the
        // kill below.
        if (ready <= 0)
            break;
        const ssize_t n = ::read(Fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of data comes once every writing end is closed, which is why Read closes the
        // parent's copy before calling here.
        if (n == 0) {
            int status = 0;
            while (::waitpid(Child, &status, 0) < 0 && errno == EINTR) {
            }
            // A child ended by a signal has not exited in this sense, so a crash counts as a
            // failure even if records arrived before it.
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        // Tested before appending, so Out never grows past MaxBytes.
        if (n < 0 || Out.size() + std::size_t(n) > MaxBytes)
            break;
        Out.append(buffer, std::size_t(n));
    }
    ::kill(Child, SIGKILL);
    // Collects the killed child, which would otherwise remain as a zombie process.
    while (::waitpid(Child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// A cursor over the collected bytes whose methods return false when too few remain. pos_ never
// passes the end of the data, which keeps the unsigned subtractions in U32 and Text from wrapping.
// It holds only a reference, so the string must outlive it.
class TReaderOfRecords {
public:
    explicit TReaderOfRecords(const std::string &Data) : data_(Data) {}
    bool AtEnd() const { return pos_ >= data_.size(); }
    bool Byte(std::uint8_t &b)
    {
        if (pos_ >= data_.size())
            return false;
        b = std::uint8_t(data_[pos_++]);
        return true;
    }
    bool U32(std::uint32_t &v)
    {
        if (data_.size() - pos_ < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(std::uint8_t(data_[pos_ + std::size_t(i)])) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool Text(std::string &s)
    {
        std::uint32_t n = 0;
        // The claimed length is compared with what is left before anything is copied: a length of
        // 4000000000 with 10 bytes remaining is refused without allocating.
        if (!U32(n) || data_.size() - pos_ < n)
            return false;
        s.assign(data_, pos_, n);
        pos_ += n;
        return true;
    }
    bool Number(double &d)
    {
        std::uint32_t lo = 0, hi = 0;
        if (!U32(lo) || !U32(hi))
            return false;
        // Joins the halves in the order TWriter::Number sent them, low half first.
        const std::uint64_t bits = (std::uint64_t(hi) << 32) | lo;
        std::memcpy(&d, &bits, sizeof d);
        return true;
    }

private:
    const std::string &data_;
    std::size_t pos_ = 0;
};

struct TPlacedCell {
    TCellRef Ref;
    TCell Cell;
};

// Keeps the non-empty cells of all sheets in memory. sheets_ and cells_ grow together, one entry
// each per sheet record, so an index from SheetIndex also fits cells_. Read has to run before any
// query.
class TXlsWorkbook : public TWorkbook {
public:
    TXlsWorkbook(const std::string &Name, const TLimits &Limits) : TWorkbook(TFormat::Xls, Name, Limits) {}

    void Read(const std::string &Path)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw EWorkbookError("Cannot read the workbook \"" + Name() + "\"");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            QuietChild();
            // Does not return, so the child never reaches the parent's steps below.
            ReadInChild(Path, fds[1], limits_.MaxRangeCells, limits_.MaxSheets);
        }
        ::close(fds[1]);
        // Checked after the writing end is closed, so a failed fork has only the reading end left
        // to release.
        if (child < 0) {
            ::close(fds[0]);
            throw EWorkbookError("Cannot read the workbook \"" + Name() + "\"");
        }
        std::string data;
        const bool finished = Collect(fds[0], child, limits_.MaxUnpackedBytes, data);
        ::close(fds[0]);
        if (!finished)
            throw EWorkbookError("\"" + Name() + "\" is not a readable workbook (an .xlsx or .xls file)");
        Parse(data);
    }

protected:
    void VisitCells(int Index, TCellRef First, TCellRef Last, TVisitor &Visit) const override
    {
        for (const TPlacedCell &c : cells_[std::size_t(Index)])
            if (c.Ref.Row >= First.Row && c.Ref.Row <= Last.Row && c.Ref.Col >= First.Col && c.Ref.Col <= Last.Col) {
                // The visitor may move from what it is given, so it gets a copy and the stored
                // cell stays whole for later reads.
                TCell copy = c.Cell;
                Visit.Cell(c.Ref, std::move(copy));
            }
    }

private:
    void Parse(const std::string &Data)
    {
        TReaderOfRecords in(Data);
        for (;;) {
            std::uint8_t kind = 0;
            // Data that stops before its end record is refused here, even when it breaks off
            // neatly between two records.
            if (!in.Byte(kind))
                Damaged("its cells cannot be read");
            if (kind == recEnd)
                return;
            if (kind == recTooMany)
                Damaged("it has too many cells");
            if (kind == recSheet) {
                std::string name;
                // Compares exact spelling, so "Data" and "data" may stand side by side; SheetIndex
                // then prefers the exact match.
                if (!in.Text(name) || name.empty() || std::find(sheets_.begin(), sheets_.end(), name) != sheets_.end())
                    Damaged("a worksheet has no name or the name of another");
                sheets_.push_back(name);
                cells_.emplace_back();
                continue;
            }
            std::uint32_t row = 0, col = 0;
            TPlacedCell c;
            // A cell needs a sheet record before it. The bounds are tested while the numbers are
            // unsigned, so 0xFFFFFFFF is refused rather than becoming row -1.
            bool ok = !cells_.empty() && in.U32(row) && in.U32(col) && row < std::uint32_t(MaxRows)
                      && col < std::uint32_t(MaxCols);
            if (ok && kind == recNumber) {
                c.Cell.Kind = TCellKind::Number;
                // The bytes could spell a NaN or an infinity, which stop here.
                ok = in.Number(c.Cell.Number) && std::isfinite(c.Cell.Number);
            } else if (ok && kind == recText) {
                c.Cell.Kind = TCellKind::Text;
                ok = in.Text(c.Cell.Text);
            } else {
                // Reached by a bad position as well as by a kind byte that is none of the known
                // ones.
                ok = false;
            }
            if (!ok)
                Damaged("its cells cannot be read");
            c.Ref = {int(row), int(col)};
            // A cell record names no sheet; it belongs to the latest sheet record, so the order of
            // records matters.
            cells_.back().push_back(std::move(c));
        }
    }

    std::vector<std::vector<TPlacedCell>> cells_; // by sheet, in the order freexl gave them
};

} // namespace

std::unique_ptr<TWorkbook> OpenXls(const std::string &Path, const std::string &Name, const TLimits &Limits)
{
    auto book = std::make_unique<TXlsWorkbook>(Name, Limits);
    // If this throws, book is destroyed on the way out and the caller gets no half-filled
    // workbook.
    book->Read(Path);
    return book;
}

} // namespace Workbook::Detail
