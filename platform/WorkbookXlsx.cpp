// Office Open XML workbooks: a zip whose package relationships name the workbook part, whose
// relationships in turn name the worksheets and the shared texts. The zip is read from memory;
// every part is unpacked within the size bounds and parsed by a streaming XML reader, which
// holds no recursion of its own.
#include "platform/WorkbookImpl.h"

#include <QtCore/qbuffer.h>
#include <QtCore/qbytearray.h>
#include <QtCore/qxmlstream.h>

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace Workbook::Detail {

namespace {

// ---- the zip in memory, through minizip's file functions ----

struct TMemFile {
    // Borrowed from the workbook object; MemClose frees the stream but not these bytes, so they
    // must outlive it.
    const std::vector<std::uint8_t> *Bytes;
    std::uint64_t Pos = 0;
};

// minizip hands back io.opaque here. The file name and mode are ignored, and the new stream starts
// at position 0 and belongs to minizip until MemClose.
voidpf ZCALLBACK MemOpen(voidpf Opaque, const void *, int) { return new TMemFile{static_cast<const std::vector<std::uint8_t> *>(Opaque)}; }

uLong ZCALLBACK MemRead(voidpf, voidpf Stream, void *Buf, uLong Size)
{
    auto *f = static_cast<TMemFile *>(Stream);
    // The inner min keeps the subtraction from wrapping if Pos lies beyond the end. With 100
    // bytes, Pos 90 and Size 64, left is 10, so 10 bytes are copied and Pos becomes 100.
    const std::uint64_t left = f->Bytes->size() - std::min<std::uint64_t>(f->Pos, f->Bytes->size());
    const uLong n = uLong(std::min<std::uint64_t>(Size, left));
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (n)
        std::memcpy(Buf, f->Bytes->data() + f->Pos, n);
    f->Pos += n;
    return n;
}

// Reporting zero bytes written makes an attempted write fail; the archive is only read.
uLong ZCALLBACK MemWrite(voidpf, voidpf, const void *, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf Stream) { return static_cast<TMemFile *>(Stream)->Pos; }

// Returns 0 when the move is done and -1 when it is refused, in which case Pos stays as it was.
long ZCALLBACK MemSeek(voidpf, voidpf Stream, ZPOS64_T Offset, int Origin)
{
    auto *f = static_cast<TMemFile *>(Stream);
    const std::uint64_t size = f->Bytes->size();
    std::uint64_t base = 0;
    switch (Origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = f->Pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = size; break;
    default: return -1;
    }
    // Offset is unsigned, so moves go forward from the base. Testing Offset against size first
    // keeps size - Offset from wrapping: with size 100, base 90 and Offset 20, 90 > 80 refuses the
    // move. A position exactly at the end is allowed.
    if (Offset > size || base > size - Offset)
        return -1;
    f->Pos = base + Offset;
    return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf Stream)
{
    delete static_cast<TMemFile *>(Stream);
    return 0;
}

int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

// What the zip directory says of a part: where its entry lies and how many bytes it claims to
// unpack to. ListParts fills it in and Unpack checks the claim.
struct TPart {
    unz64_file_pos Pos{};
    std::uint64_t Size = 0;
};

// Part names are compared without letter case, as the package format asks.
std::string Folded(std::string s)
{
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can hold in non-ASCII names.
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A relationship target resolved against the folder of the part that names it.
std::string ResolvePart(const std::string &SourceFolder, const std::string &Target)
{
    // A leading slash counts from the package root. Otherwise the target is appended as it is, so
    // SourceFolder must be empty or end in a slash, as FolderOf returns it.
    std::string path = !Target.empty() && Target[0] == '/' ? Target.substr(1) : SourceFolder + Target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets the last piece through when no slash follows it; start then becomes size + 1 and
    // ends the loop.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string piece = path.substr(start, slash - start);
        // Each ".." drops the folder before it, and at the root it drops nothing, so the result
        // cannot climb out of the package. "xl/worksheets/" with "../sharedStrings.xml" gives
        // "xl/sharedStrings.xml".
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = slash + 1;
    }
    std::string joined;
    for (const std::string &p : parts)
        joined += (joined.empty() ? "" : "/") + p;
    return joined;
}

// Keeps the trailing slash, which ResolvePart relies on: "xl/workbook.xml" gives "xl/", and a name
// without a folder gives an empty string.
std::string FolderOf(const std::string &Part)
{
    const std::size_t slash = Part.rfind('/');
    return slash == std::string::npos ? std::string() : Part.substr(0, slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty name gives "_rels/.rels", the
// relationships of the package itself, which is how OfficeDocument asks for them.
std::string RelsOf(const std::string &Part)
{
    const std::size_t slash = Part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : Part.substr(0, slash + 1);
    return folder + "_rels/" + Part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

// Only the end of the type is compared, because the leading part of these URIs differs between the
// transitional and the strict form of the format.
bool TypeEndsWith(const QStringView Type, const char *Suffix) { return Type.endsWith(QLatin1String(Suffix)); }

struct TRelationship {
    std::string Type;
    std::string Target; // resolved part name
};

// Read must succeed before cells are visited: it fills the sheet list, the part names and the
// shared texts that VisitCells and ReadCell index into. The zip stays open for the object's whole
// life because worksheet parts are unpacked on first use. Even the const methods move the zip's
// current entry and fill the cache, so one object must not be read from two threads at once.
class TXlsxWorkbook : public TWorkbook {
public:
    TXlsxWorkbook(std::vector<std::uint8_t> Bytes, const std::string &Name, const TLimits &Limits)
        : TWorkbook(TFormat::Xlsx, Name, Limits), bytes_(std::move(Bytes))
    {
    }

    // Closing here runs before the members are destroyed, so MemClose still finds bytes_ alive.
    // zip_ is null if opening failed.
    ~TXlsxWorkbook() override
    {
        if (zip_)
            unzClose(zip_);
    }

    // The order matters: the part directory comes first because later lookups go through it, then
    // the workbook part, whose relationships lead to both the worksheets and the shared texts.
    void Read()
    {
        zlib_filefunc64_def io{};
        io.zopen64_file = MemOpen;
        io.zread_file = MemRead;
        io.zwrite_file = MemWrite;
        io.ztell64_file = MemTell;
        io.zseek64_file = MemSeek;
        io.zclose_file = MemClose;
        io.zerror_file = MemError;
        // minizip keeps this address, so bytes_ must not be resized or replaced while zip_ is
        // open.
        io.opaque = &bytes_;
        // The name is a mere label; MemOpen ignores it and reads from bytes_.
        zip_ = unzOpen2_64("workbook", &io);
        if (!zip_)
            Damaged("its zip directory cannot be read");
        ListParts();
        const std::string workbook = OfficeDocument();
        std::map<std::string, TRelationship> rels = Relationships(workbook);
        ReadSheetList(workbook, rels);
        // The first relationship of this type, in order of id, is taken. Without one strings_
        // stays empty, and a cell that refers to a shared text is then refused by ReadCell.
        for (const auto &[id, rel] : rels)
            if (TypeEndsWith(QString::fromStdString(rel.Type), "/sharedStrings")) {
                ReadSharedStrings(rel.Target);
                break;
            }
    }

protected:
    // Cells arrive in the order of the XML, not sorted. Those outside the range are still parsed
    // and checked, so damage elsewhere in the worksheet is reported too, possibly after some cells
    // have already been passed to Visit.
    void VisitCells(int Index, TCellRef First, TCellRef Last, TVisitor &Visit) const override
    {
        QBuffer part;
        part.setData(Unpack(sheetParts_[std::size_t(Index)], true));
        part.open(QIODevice::ReadOnly);
        // Read from the part as a device, a block at a time: a reading that ends early (on
        // damage) decodes no more of a large part than it read.
        QXmlStreamReader r(&part);
        // Starting at -1 makes the first row and the first cell without a reference come out as 0.
        int row = -1, col = -1;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView tag = r.name();
            if (tag == QLatin1String("row")) {
                row = RowOf(r, row);
                col = -1;
            } else if (tag == QLatin1String("c")) {
                // A cell without a reference takes the column after the previous one; a reference
                // overrides both row and column. After "C5", which is row 4 and column 2, an
                // unmarked cell becomes D5. A cell before any row element falls back to row 0.
                TCellRef at{row < 0 ? 0 : row, col + 1};
                const QStringView ref = r.attributes().value(QLatin1String("r"));
                if (!ref.isEmpty() && !ParseCellRef(ref.toString().toStdString(), at))
                    Damaged("a cell has the invalid reference \"" + ref.toString().toStdString() + "\"");
                // Needed for columns that were counted up from the cell before and so never went
                // through ParseCellRef.
                if (at.Col >= MaxCols)
                    Damaged("a row has too many cells");
                row = at.Row;
                col = at.Col;
                // ReadCell consumes everything up to the cell's end tag, so the loop goes on with
                // the next sibling.
                TCell cell = ReadCell(r, at);
                if (cell.Kind != TCellKind::Empty && at.Row >= First.Row && at.Row <= Last.Row && at.Col >= First.Col
                    && at.Col <= Last.Col)
                    Visit.Cell(at, std::move(cell));
            }
        }
        // An XML error ends the loop just as the proper end of the document does; this call tells
        // the two apart.
        XmlFailed(r, sheetParts_[std::size_t(Index)]);
    }

private:
    void ListParts()
    {
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(zip_, &global) != UNZ_OK)
            Damaged("its zip directory cannot be read");
        // Refuses early on the declared number of entries. The loop below applies the same bound
        // to the parts it has really collected.
        if (global.number_entry > limits_.MaxParts)
            Damaged("it has too many parts");
        for (int rc = unzGoToFirstFile(zip_); rc == UNZ_OK; rc = unzGoToNextFile(zip_)) {
            if (parts_.size() >= limits_.MaxParts)
                Damaged("it has too many parts");
            unz_file_info64 info{};
            char name[1024];
            if (unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                Damaged("its zip directory cannot be read");
            // minizip leaves a name that fills the buffer without a terminating zero, so only
            // names of up to 1023 bytes may be read as a C string.
            if (info.size_filename >= sizeof name)
                continue; // no part the reader looks for has such a name
            TPart part;
            part.Size = info.uncompressed_size;
            if (unzGetFilePos64(zip_, &part.Pos) != UNZ_OK)
                Damaged("its zip directory cannot be read");
            // emplace keeps the first of several entries whose names differ only in letter case.
            parts_.emplace(Folded(name), part);
        }
        if (parts_.empty())
            Damaged("it holds no parts");
    }

    bool HasPart(const std::string &Name) const { return parts_.count(Folded(Name)) != 0; }

    // The whole part, or an empty array for a missing optional part. A part is unpacked
    // once and kept: the bound on what one file unpacks counts every part once, however
    // often its cells are read.
    QByteArray Unpack(const std::string &Name, bool Required) const
    {
        const auto it = parts_.find(Folded(Name));
        if (it == parts_.end()) {
            if (Required)
                Damaged("the part \"" + Name + "\" is missing");
            return {};
        }
        // Looked up by the folded name from the directory, so different spellings of one part
        // share a single copy.
        if (const auto kept = unpackedParts_.find(it->first); kept != unpackedParts_.end())
            return kept->second;
        // The declared size is only a claim: the bound applies to the bytes that come out.
        if (it->second.Size > limits_.MaxPartBytes)
            Damaged("the part \"" + Name + "\" is too large");
        // A copy, because minizip takes a pointer it may write through and the directory entry is
        // const here.
        unz64_file_pos pos = it->second.Pos;
        if (unzGoToFilePos64(zip_, &pos) != UNZ_OK || unzOpenCurrentFile(zip_) != UNZ_OK)
            Damaged("the part \"" + Name + "\" cannot be unpacked");
        QByteArray out;
        // The reservation is bounded, since a declared size above MaxPartBytes was refused above.
        out.reserve(qsizetype(it->second.Size));
        char buffer[65536];
        int n = 0;
        bool tooLarge = false;
        // Positive is data, zero is the end and negative is an error; the final n is examined
        // after the loop.
        while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            // Tested before appending, so neither the buffer nor the running total passes a bound.
            // With 100000 declared, reads of 65536 and 34464 bytes fit exactly and one byte more
            // is refused.
            if (std::size_t(out.size()) + std::size_t(n) > it->second.Size
                || std::size_t(out.size()) + std::size_t(n) > limits_.MaxPartBytes
                || unpacked_ + std::size_t(n) > limits_.MaxUnpackedBytes) {
                tooLarge = true;
                break;
            }
            out.append(buffer, n);
            unpacked_ += std::size_t(n);
        }
        // Closed before any failure is reported, so the entry does not stay open. minizip reports
        // a checksum mismatch at this call, which is why its result is tested below.
        const int closed = unzCloseCurrentFile(zip_);
        if (tooLarge)
            Damaged("the part \"" + Name + "\" unpacks to more than it declares or than is allowed");
        // Fewer bytes than declared are refused as well as more.
        if (n < 0 || closed != UNZ_OK || std::uint64_t(out.size()) != it->second.Size)
            Damaged("the part \"" + Name + "\" cannot be unpacked");
        // QByteArray shares its data between copies, so the cached and the returned array cost one
        // buffer.
        unpackedParts_.emplace(it->first, out);
        return out;
    }

    void XmlFailed(const QXmlStreamReader &r, const std::string &Part) const
    {
        if (r.hasError())
            Damaged("the part \"" + Part + "\" is not valid XML (" + r.errorString().toStdString() + ")");
    }

    // Maps relationship ids to types and resolved part names. A part without relationships gives
    // an empty map, which callers treat as normal.
    std::map<std::string, TRelationship> Relationships(const std::string &Part) const
    {
        std::map<std::string, TRelationship> rels;
        const std::string relsPart = RelsOf(Part);
        const QByteArray xml = Unpack(relsPart, false);
        if (xml.isEmpty())
            return rels;
        QXmlStreamReader r(xml);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship")) {
                const QXmlStreamAttributes a = r.attributes();
                // An external target lies outside the package, and resolving it would produce the
                // name of a part that was never meant.
                if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                    continue;
                TRelationship rel;
                rel.Type = a.value(QLatin1String("Type")).toString().toStdString();
                rel.Target = ResolvePart(FolderOf(Part), a.value(QLatin1String("Target")).toString().toStdString());
                // If an id occurs twice, the first one stands.
                rels.emplace(a.value(QLatin1String("Id")).toString().toStdString(), rel);
            }
        XmlFailed(r, relsPart);
        return rels;
    }

    // Follows the package's own relationships and skips one whose target is absent; after that it
    // tries the usual part name. Damaged must not return, as nothing follows it here.
    std::string OfficeDocument() const
    {
        for (const auto &[id, rel] : Relationships(""))
            if (TypeEndsWith(QString::fromStdString(rel.Type), "/officeDocument") && HasPart(rel.Target))
                return rel.Target;
        if (HasPart("xl/workbook.xml"))
            return "xl/workbook.xml";
        Damaged("it holds no workbook part");
    }

    void ReadSheetList(const std::string &Part, const std::map<std::string, TRelationship> &Rels)
    {
        QXmlStreamReader r(Unpack(Part, true));
        int n = 0;
        std::set<std::string> partsOfSheets;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("sheet"))
                continue;
            if (sheets_.size() >= limits_.MaxSheets)
                Damaged("it has too many worksheets");
            // Counts chart and dialog sheets too, so a third sheet element without a relationship
            // looks for "sheet3.xml" even if an earlier one was skipped.
            ++n;
            std::string name, id;
            for (const QXmlStreamAttribute &a : r.attributes()) {
                // name() is the local name without its prefix. Requiring a prefix picks the
                // relationship id, as in "r:id", over an unprefixed "id".
                if (a.name() == QLatin1String("name"))
                    name = a.value().toString().toStdString();
                else if (a.name() == QLatin1String("id") && !a.prefix().isEmpty())
                    id = a.value().toString().toStdString();
            }
            const auto rel = Rels.find(id);
            // A workbook without relationships keeps its sheets under their usual names.
            std::string target = rel != Rels.end() ? rel->second.Target
                                                   : FolderOf(Part) + "worksheets/sheet" + std::to_string(n) + ".xml";
            // Chart sheets and dialog sheets hold no cells.
            if (rel != Rels.end() && !TypeEndsWith(QString::fromStdString(rel->second.Type), "/worksheet"))
                continue;
            if (name.empty() || std::find(sheets_.begin(), sheets_.end(), name) != sheets_.end())
                Damaged("a worksheet has no name or the name of another");
            // Each worksheet has a part of its own: thousands of sheets naming one part would
            // make a small file cost as much as thousands of large ones.
            if (!partsOfSheets.insert(Folded(target)).second)
                Damaged("the worksheet \"" + name + "\" shares its part with another");
            // sheets_ and sheetParts_ grow together: VisitCells finds the part of a worksheet by
            // the same index as its name.
            sheets_.push_back(name);
            sheetParts_.push_back(target);
        }
        XmlFailed(r, Part);
    }

    // Cells name shared texts by position, so each item is stored, even an empty one; dropping one
    // would shift all that follow.
    void ReadSharedStrings(const std::string &Part)
    {
        QBuffer part;
        part.setData(Unpack(Part, false));
        part.open(QIODevice::ReadOnly);
        QXmlStreamReader r(&part);
        QString text;
        bool inItem = false;
        // Counts open rPh elements. Their text is a reading aid beside the real text and must not
        // be mixed into it.
        int phonetic = 0;
        while (!r.atEnd()) {
            const QXmlStreamReader::TokenType t = r.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (r.name() == QLatin1String("si")) {
                    if (strings_.size() >= limits_.MaxRangeCells)
                        Damaged("it has too many shared texts");
                    inItem = true;
                    text.clear();
                } else if (r.name() == QLatin1String("rPh")) {
                    ++phonetic;
                } else if (r.name() == QLatin1String("t") && inItem && phonetic == 0) {
                    // Formatted text is split into runs, each with its own t element: "Hel" and
                    // "lo" join to "Hello".
                    text += r.readElementText();
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (r.name() == QLatin1String("si")) {
                    strings_.push_back(text.toStdString());
                    inItem = false;
                } else if (r.name() == QLatin1String("rPh")) {
                    --phonetic;
                }
            }
        }
        XmlFailed(r, Part);
    }

    // Returns a zero-based row: the number "5" gives 4. Numbers count from 1, so MaxRows itself is
    // still valid.
    int RowOf(QXmlStreamReader &r, int Previous) const
    {
        const QStringView ref = r.attributes().value(QLatin1String("r"));
        if (ref.isEmpty()) {
            // A row without a number follows the one before; none follows the last row.
            if (Previous + 1 >= MaxRows)
                Damaged("a row lies beyond the last row of a worksheet");
            return Previous + 1;
        }
        bool ok = false;
        const long row = ref.toString().toLong(&ok);
        if (!ok || row < 1 || row > MaxRows)
            Damaged("a row has the invalid number \"" + ref.toString().toStdString() + "\"");
        return int(row - 1);
    }

    // Reads a cell element up to its end: its value, by its type.
    TCell ReadCell(QXmlStreamReader &r, TCellRef At) const
    {
        // Taken before the first readNext, since the attributes belong to the reader's current
        // element.
        const QString type = r.attributes().value(QLatin1String("t")).toString();
        QString value, inlineText;
        bool hasValue = false, hasInline = false;
        // Counts open elements, beginning with the cell itself. The v, t and f branches consume
        // their own end tags and leave it alone; a wrapper such as "is" raises it to 2 and its end
        // tag lowers it again. At 0 the cell is finished.
        int depth = 1;
        while (depth > 0 && !r.atEnd()) {
            const QXmlStreamReader::TokenType t = r.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (r.name() == QLatin1String("v")) {
                    value = r.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (r.name() == QLatin1String("t")) {
                    inlineText += r.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasInline = true;
                } else if (r.name() == QLatin1String("f")) {
                    r.skipCurrentElement(); // the cached value in <v> is what is shown
                } else {
                    ++depth;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        TCell cell;
        if (type == QLatin1String("inlineStr")) {
            if (hasInline) {
                cell.Kind = TCellKind::Text;
                cell.Text = inlineText.toStdString();
            }
            return cell;
        }
        // A cell with formatting but no value is returned as constructed.
        if (!hasValue)
            return cell;
        // The value is an index into strings_, so ReadSharedStrings must have run before cells are
        // read.
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qulonglong index = value.trimmed().toULongLong(&ok);
            if (!ok || index >= strings_.size())
                Damaged("the cell " + CellName(At) + " names a shared text that is missing");
            cell.Kind = TCellKind::Text;
            cell.Text = strings_[std::size_t(index)];
        } else if (type == QLatin1String("b")) {
            cell.Kind = TCellKind::Boolean;
            cell.Number = value.trimmed() == QLatin1String("1") || value.trimmed() == QLatin1String("true") ? 1 : 0;
        } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
            // These types already carry their text, such as a formula's result or an error like
            // "#N/A", and it is kept untrimmed.
            cell.Kind = TCellKind::Text;
            cell.Text = value.toStdString();
        } else {
            // from_chars accepts no leading space, hence the trimming. It ignores the locale, so
            // the decimal sign is a point everywhere.
            const std::string text = value.trimmed().toStdString();
            if (text.empty())
                return cell;
            double number = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
            // The whole text must be consumed: "1.5x" parses as 1.5 but stops before the x and is
            // refused.
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
                Damaged("the cell " + CellName(At) + " holds the invalid number \"" + text + "\"");
            cell.Kind = TCellKind::Number;
            cell.Number = number;
        }
        return cell;
    }

    // zip_ reads from this vector, so it must stay unchanged until the zip is closed.
    std::vector<std::uint8_t> bytes_;
    unzFile zip_ = nullptr;
    std::map<std::string, TPart> parts_;
    std::vector<std::string> sheetParts_;
    std::vector<std::string> strings_;
    // What the file has unpacked in all, and the parts themselves.
    mutable std::size_t unpacked_ = 0;
    // Keyed by folded part name. Entries stay for the life of the workbook, so unpacked_ grows
    // once per part.
    mutable std::map<std::string, QByteArray> unpackedParts_;
};

} // namespace

// Hands out the workbook only after Read has finished; if Read fails, the half-read object is
// destroyed and its zip closed.
std::unique_ptr<TWorkbook> OpenXlsx(std::vector<std::uint8_t> Bytes, const std::string &Name, const TLimits &Limits)
{
    auto book = std::make_unique<TXlsxWorkbook>(std::move(Bytes), Name, Limits);
    book->Read();
    return book;
}

} // namespace Workbook::Detail
