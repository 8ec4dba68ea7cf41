// Small .xlsx workbooks for tests and fuzz seeds, written part by part as XML text into a zip
// with minizip, independently of the program's reader.
#pragma once

#include <minizip/zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace XlsxWriter {

using TParts = std::vector<std::pair<std::string, std::string>>; // part name, content

// Writes the parts into a new zip, deflated unless Stored.
inline void WriteZip(const std::string &FileName, const TParts &Parts, bool Stored = false)
{
    // APPEND_STATUS_CREATE starts an empty archive and replaces a file of that name, so tests can
    // write the same scratch file again.
    zipFile z = zipOpen64(FileName.c_str(), APPEND_STATUS_CREATE);
    if (!z)
        throw std::runtime_error("cannot create " + FileName);
    for (const auto &[name, content] : Parts) {
        // Zeroed, so no clock time enters the archive.
        zip_fileinfo info{};
        // The three calls must run in this order for each part, and the first that fails skips the
        // rest.
        if (zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Stored ? 0 : Z_DEFLATED,
                                  Stored ? 0 : Z_DEFAULT_COMPRESSION, 0)
                != ZIP_OK
            || zipWriteInFileInZip(z, content.data(), unsigned(content.size())) != ZIP_OK
            || zipCloseFileInZip(z) != ZIP_OK) {
            // Closed before throwing, since nothing else would release the handle.
            zipClose(z, nullptr);
            throw std::runtime_error("cannot write " + name + " into " + FileName);
        }
    }
    // Closing writes the zip's directory, without which the file cannot be read, so a failure here
    // counts like a failed write.
    if (zipClose(z, nullptr) != ZIP_OK)
        throw std::runtime_error("cannot close " + FileName);
}

// One cell: Type 'n' a number, 's' an index into the shared texts, 'i' an inline text,
// 'b' a Boolean, 'e' an error value, 'f' the text a formula gave.
struct TCellText {
    // A name such as "B7"; its digits also decide which row element the cell goes into.
    std::string Ref;
    // Escaped for the types 'i', 'e' and 'f'. The others put it into the XML as it is, which lets
    // a test write a malformed number such as "1.2.3".
    std::string Value;
    char Type = 'n';
};

struct TSheetText {
    std::string Name;
    // Cells of one row must stand together: A1, A2, B1 would open row 1 twice.
    std::vector<TCellText> Cells; // grouped into rows as they come
};

// Goes through the text once, character by character, so the ampersands it adds are not escaped
// again. Quotes are replaced too, as sheet names go into an attribute.
inline std::string Escaped(const std::string &Text)
{
    std::string out;
    for (char c : Text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The part from the first digit on: "AB12" gives "12", and a reference without digits gives an
// empty string.
inline std::string RowOf(const std::string &Ref)
{
    const std::size_t digit = Ref.find_first_of("0123456789");
    return digit == std::string::npos ? std::string() : Ref.substr(digit);
}

inline std::string SheetXml(const std::vector<TCellText> &Cells)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<sheetData>";
    // The number of the row that is open, empty while none is. A change of row closes the open one
    // first, so A1, B1, A2 gives two row elements.
    std::string row;
    for (const TCellText &c : Cells) {
        if (RowOf(c.Ref) != row) {
            if (!row.empty())
                xml += "</row>";
            row = RowOf(c.Ref);
            xml += "<row r=\"" + row + "\">";
        }
        // Left without its closing bracket, so that each case can add its own type attribute.
        const std::string at = "<c r=\"" + c.Ref + "\"";
        switch (c.Type) {
        case 's': xml += at + " t=\"s\"><v>" + c.Value + "</v></c>"; break;
        case 'i': xml += at + " t=\"inlineStr\"><is><t>" + Escaped(c.Value) + "</t></is></c>"; break;
        case 'b': xml += at + " t=\"b\"><v>" + c.Value + "</v></c>"; break;
        case 'e': xml += at + " t=\"e\"><v>" + Escaped(c.Value) + "</v></c>"; break;
        // The formula is the same for each such cell; the given value goes in as its stored
        // result.
        case 'f': xml += at + " t=\"str\"><f>A1</f><v>" + Escaped(c.Value) + "</v></c>"; break;
        default: xml += at + "><v>" + c.Value + "</v></c>";
        }
    }
    // Closes the last row; without any cells no row was opened, and sheetData stays empty.
    if (!row.empty())
        xml += "</row>";
    return xml + "</sheetData></worksheet>";
}

// The parts of a workbook as a spreadsheet program writes them: the package relationships, the
// workbook with its sheet list and relationships, one part per sheet and the shared texts.
inline TParts WorkbookParts(const std::vector<TSheetText> &Sheets, const std::vector<std::string> &Shared = {})
{
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    TParts parts;
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    parts.emplace_back("[Content_Types].xml", types);
    parts.emplace_back("_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                      "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                                      "</Relationships>");
    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + rel + "\"><sheets>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < Sheets.size(); ++i) {
        // One number ties a sheet together: the second sheet gets sheetId 2, the relationship rId2
        // and the part xl/worksheets/sheet2.xml. The target omits "xl/" because it counts from the
        // workbook's folder.
        const std::string n = std::to_string(i + 1);
        book += "<sheet name=\"" + Escaped(Sheets[i].Name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml", SheetXml(Sheets[i].Cells));
    }
    book += "</sheets></workbook>";
    // With no shared texts, both the part and its relationship are left out. The id "rIdS" cannot
    // clash with the numbered ids of the sheets.
    if (!Shared.empty()) {
        rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        for (const std::string &s : Shared)
            sst += "<si><t>" + Escaped(s) + "</t></si>";
        parts.emplace_back("xl/sharedStrings.xml", sst + "</sst>");
    }
    // Added last, as both texts are complete only after the sheets and the shared texts have been
    // gone through.
    parts.emplace_back("xl/workbook.xml", book);
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    return parts;
}

inline void WriteWorkbook(const std::string &FileName, const std::vector<TSheetText> &Sheets,
                          const std::vector<std::string> &Shared = {})
{
    WriteZip(FileName, WorkbookParts(Sheets, Shared));
}

} // namespace XlsxWriter
