#include "materials/Materials.h"
#include "appkit/FileLayouts.h"
#include "appkit/WindowParts.h"
#include "appkit/ScopeGuards.h"

#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/GlobalDB.h"
#include "chart/engine/Chart.h"
#include "core/DatasetLimits.h"
#include "core/MaterialLimits.h"
#include "chart/engine/Series.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

TFMaterials *FMaterials = nullptr;

namespace Materials {

bool MaterialSelectMode = false;
std::string SelectedMaterialName;
double SelectedMaterialDateTime = 0;

const std::string SpectralFileHeader =
    "Wavelength (\xC2\xB5m)  R_Diffuse               R_Specular               R_Glossy";

} // namespace Materials

namespace {

using DB::TClientDataSet;
using DB::TFieldType;
using DB::TFieldValue;
using DB::TRecordData;

constexpr const char *WeightFormat = "0.0##########";

// Cuts a UTF-8 text to a number of characters, never inside a character.
std::string CutCharacters(const std::string &s, std::size_t count)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == count)
                return s.substr(0, i);
            ++chars;
        }
    return s;
}

void FillRemarks(const std::string &text, MaterialRecord &rec)
{
    const std::vector<std::string> lines = Global::MemoLines(text);
    rec.RemarkCount = std::int32_t(std::min<std::size_t>(lines.size(), MaterialRecord::MaxRemarks));
    for (int i = 0; i < rec.RemarkCount; ++i)
        rec.Remarks[i] = CutCharacters(lines[std::size_t(i)], 255);
}

int Slot(const DB::TFieldDefs &defs, const char *name)
{
    const int i = defs.IndexOf(name);
    if (i < 0)
        throw DB::EDatabaseError(std::string("Field '") + name + "' not found");
    return i;
}

double NumberOf(const TFieldValue &v)
{
    if (auto *d = std::get_if<double>(&v))
        return *d;
    if (auto *i = std::get_if<long long>(&v))
        return double(*i);
    return 0;
}

std::string TextOf(const TFieldValue &v)
{
    if (auto *s = std::get_if<std::string>(&v))
        return *s;
    return {};
}

// The spectral rows of one material in ascending wavelength, read straight from its
// nested table so that no cursor moves.
std::vector<Materials::TSpectralRow> SpectralRowsOf(const TClientDataSet &materials, const TRecordData &row)
{
    std::vector<Materials::TSpectralRow> rows;
    const DB::TFieldDef *spectral = materials.FieldDefs().Find("Spectral");
    if (!spectral)
        return rows;
    const TFieldValue &slot = row.at(std::size_t(Slot(materials.FieldDefs(), "Spectral")));
    auto *table = std::get_if<DB::TNestedTable>(&slot);
    if (!table || !*table)
        return rows;
    const DB::TFieldDefs &defs = spectral->ChildDefs();
    const int wl = Slot(defs, "WL"), rd = Slot(defs, "RD"), rs = Slot(defs, "RS"), rg = Slot(defs, "RG");
    for (const DB::TRecordPtr &r : (*table)->rows)
        rows.push_back({NumberOf((*r)[std::size_t(wl)]), NumberOf((*r)[std::size_t(rd)]),
                        NumberOf((*r)[std::size_t(rs)]), NumberOf((*r)[std::size_t(rg)])});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Materials::TSpectralRow &a, const Materials::TSpectralRow &b) { return a.WL < b.WL; });
    return rows;
}

// The weights as probabilities: the tracer draws the diffuse lobe with K_d and the
// quasi-specular one with K_d + K_qs, so they must sum to 1. Blank weights are checked by
// the caller; here only the values.
bool NormaliseWeights(double kd, double ks, double kg, MaterialRecord &rec, std::string &error)
{
    const char *names[] = {"Diffuse Component", "Specular component", "Glossy component"};
    const double w[] = {kd, ks, kg};
    for (int i = 0; i < 3; ++i)
        if (!(w[i] >= 0)) {
            error = std::string("Weight for ") + names[i] + " cannot be negative";
            return false;
        }
    const long double s = (long double)kd + ks + kg;
    if (s == 0) {
        error = "Sum of component weights cannot be equal to 0";
        return false;
    }
    if (!std::isfinite(s)) {
        error = "Sum of component weights is not a finite number";
        return false;
    }
    rec.Kd = kd / s;
    rec.Kqs = ks / s;
    rec.Kg = kg / s;
    return true;
}

bool FillSpectral(const std::vector<Materials::TSpectralRow> &rows, MaterialRecord &rec, std::string &error)
{
    if (rows.size() > std::size_t(MaterialRecord::MaxCount)) {
        error = "More than " + std::to_string(MaterialRecord::MaxCount) + " spectral rows";
        return false;
    }
    rec.Count = std::int32_t(rows.size());
    for (int i = 1; i <= rec.Count; ++i) {
        const Materials::TSpectralRow &r = rows[std::size_t(i - 1)];
        rec.Wavelength[i] = r.WL;
        rec.Rd[i] = r.RD;
        rec.Rqs[i] = r.RS;
        rec.Rg[i] = r.RG;
    }
    return true;
}

// Every value of the record against the ranges of the fields it goes into, so that an
// insert cannot stop half-way.
std::string CheckRecordForInsert(const MaterialRecord &rec)
{
    std::string bad = rec.Validate();
    if (!bad.empty())
        return "Invalid material record: " + bad;
    // Validate holds the record to the ranges of the fields it goes into; the table also
    // keeps a wavelength once, comparing the stored doubles.
    std::vector<long double> seen;
    for (int i = 1; i <= rec.Count; ++i)
        seen.push_back((long double)double(rec.Wavelength[i]));
    std::sort(seen.begin(), seen.end());
    if (auto dup = std::adjacent_find(seen.begin(), seen.end()); dup != seen.end())
        return "Wavelength " + SysUtils::FloatToStr(*dup) + " occurs more than once";
    return {};
}

// A lobe has a width: left blank, it would reach the model as 0. A width emptied is refused
// as it is left, as a number out of its range is, not only once the material is posted.
void RequireLobeWidths(TClientDataSet &Materials)
{
    for (const char *width : {"SigmaS", "SigmaG"})
        if (DB::TField *f = Materials.FindField(width)) {
            f->Required = true;
            f->OnValidate = [](DB::TField *Field) {
                if (Field->IsNull())
                    throw DB::EDatabaseError("Field '" + Field->DisplayName() + "' must have a value");
            };
        }
}

// The widths of the two lobes: a material stored blank by a program that let them be (see
// RequireLobeWidths) is refused where it is used, never taken as a width of 0.
struct TLobeWidth {
    const char *Field;
    long double MaterialRecord::*Value;
    const char *Blank;
};
const TLobeWidth lobeWidths[] = {{"SigmaS", &MaterialRecord::SigmaQs, "Width of the Specular lobe is not specified"},
                                 {"SigmaG", &MaterialRecord::SigmaG, "Width of the Glossy lobe is not specified"}};

// Raised inside an insert to end it with the text the caller shows.
struct TInsertFailure {
    std::string text;
};

} // namespace

namespace Materials {

// ---- spectral text files ------------------------------------------------------------

namespace {

// Reads numbers the way a text file of the original program was read: blanks, tabs and
// line ends separate them, a number may continue on the next line, and reading at the end
// of the file gives 0.
class TTextReader {
public:
    explicit TTextReader(std::string text) : text_(std::move(text)) {}
    bool Eof() const { return pos_ >= text_.size(); }
    // Nothing but blanks and line ends is left.
    bool OnlyBlanksLeft() const
    {
        for (std::size_t i = pos_; i < text_.size(); ++i)
            if (static_cast<unsigned char>(text_[i]) > ' ')
                return false;
        return true;
    }
    // The first word of the current line is a number.
    bool LineStartsWithNumber() const
    {
        std::size_t i = pos_;
        while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < text_.size() && static_cast<unsigned char>(text_[i]) > ' ')
            ++i;
        long double v = 0;
        return i > start && SysUtils::TryStrToFloat(text_.substr(start, i - start), v);
    }
    void ReadLn()
    {
        while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n')
            ++pos_;
        if (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
                ++pos_;
        }
    }
    bool ReadNumber(long double &value)
    {
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ')
            ++pos_;
        if (pos_ >= text_.size()) {
            value = 0;
            return true;
        }
        const std::size_t start = pos_;
        lastStart_ = start;
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ')
            ++pos_;
        return SysUtils::TryStrToFloat(text_.substr(start, pos_ - start), value);
    }
    // The line (from 1) of the next number to be read; where nothing but blanks is left,
    // the line reading has come to.
    int NextLine() const
    {
        std::size_t i = pos_;
        while (i < text_.size() && static_cast<unsigned char>(text_[i]) <= ' ')
            ++i;
        return LineAt(i < text_.size() ? i : pos_);
    }
    // The line of the number read last.
    int LastLine() const { return LineAt(lastStart_); }

private:
    // A CR LF pair, a lone CR and a lone LF each end a line.
    int LineAt(std::size_t p) const
    {
        int line = 1;
        for (std::size_t i = 0; i < p && i < text_.size(); ++i)
            if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
                ++line;
        return line;
    }

    std::string text_;
    std::size_t pos_ = 0;
    std::size_t lastStart_ = 0;
};

std::string OutOfRange(const char *what, long double v, const char *bounds)
{
    return std::string(what) + " " + SysUtils::FloatToStr(v) + " is out of range " + bounds;
}

} // namespace

bool ReadSpectralFile(const std::string &FileName, std::vector<TSpectralRow> &Rows, std::string &ErrorText)
{
    ErrorText.clear();
    std::ifstream in(FileName, std::ios::binary);
    if (!in) {
        ErrorText = "File reading error";
        return false;
    }
    std::stringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        ErrorText = "File reading error";
        return false;
    }
    TTextReader reader(content.str());
    std::vector<TSpectralRow> rows;
    // Without its header a file would lose its first row.
    if (reader.LineStartsWithNumber()) {
        ErrorText = FileLayouts::WithLayout("Line 1: the header line expected, not numbers", FileLayouts::SpectralReflectance);
        return false;
    }
    reader.ReadLn(); // the header
    // Every fault names the line it is on (a row's own checks, the line its wavelength is on).
    auto fails = [&ErrorText](int Line, const std::string &What) {
        ErrorText = FileLayouts::WithLayout("Line " + std::to_string(Line) + ": " + What,
                                            FileLayouts::SpectralReflectance);
        return false;
    };
    while (!reader.Eof()) {
        const int rowLine = reader.NextLine();
        if (rows.size() == std::size_t(SpectralCapacity))
            return fails(rowLine, "more than " + std::to_string(SpectralCapacity) + " wavelengths");
        TSpectralRow r;
        // A row cut short by the end of the file is not completed with zeros. (Blank
        // lines at the end still read as a row of zeros, which the wavelength refuses.)
        const bool blankRow = reader.OnlyBlanksLeft();
        bool first = true;
        for (long double *v : {&r.WL, &r.RD, &r.RS, &r.RG}) {
            if (!first && !blankRow && reader.OnlyBlanksLeft())
                return fails(rowLine, "4 numbers expected before the end of the file");
            first = false;
            if (!reader.ReadNumber(*v))
                return fails(reader.LastLine(), "Invalid numeric format");
        }
        reader.ReadLn();
        if (!(r.WL >= 0.0001L && r.WL <= 10000))
            return fails(rowLine, "Wavelength " + SysUtils::FloatToStr(r.WL) + " is out of range ["
                                      + SysUtils::FloatToStr(0.0001L) + ", " + SysUtils::FloatToStr(10000) + "] \xC2\xB5m");
        if (!(r.RD >= 0 && r.RD <= 1))
            return fails(rowLine, OutOfRange("Diffuse Partial Reflectance", r.RD, "[0, 1]"));
        if (!(r.RS >= 0 && r.RS <= 1))
            return fails(rowLine, OutOfRange("Specular Partial Reflectance", r.RS, "[0, 1]"));
        if (!(r.RG >= 0 && r.RG <= 1))
            return fails(rowLine, OutOfRange("Glossy Partial Reflectance", r.RG, "[0, 1]"));
        rows.push_back(r);
    }
    Rows = std::move(rows);
    return true;
}

bool WriteSpectralFile(const std::string &FileName, const std::vector<TSpectralRow> &Rows,
                       std::string &ErrorText)
{
    ErrorText.clear();
    std::string text = std::string(SpectralFileHeader) + "\r\n";
    // Full stops always: a file written with the user's comma would not read back.
    for (const TSpectralRow &r : Rows)
        text += SysUtils::FloatToStr(r.WL) + std::string(14, ' ') + SysUtils::FloatToStr(r.RD) + std::string(6, ' ') + SysUtils::FloatToStr(r.RS)
                + std::string(6, ' ') + SysUtils::FloatToStr(r.RG) + "\r\n";
    if (Global::WriteAnsiTextFile(FileName, text) != Global::TTextFileWrite::Written) {
        ErrorText = "File writing error";
        return false;
    }
    return true;
}

std::string ProposedNameOf3CFile(const std::string &FileName)
{
    const std::size_t slash = FileName.find_last_of('/');
    const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    std::size_t chars = 0;
    for (char c : name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++chars;
    return chars <= 3 ? std::string() : CutCharacters(name, chars - 3);
}

std::string Unwritable3CText(const MaterialRecord &Record)
{
    // A 3C file holds its texts in Windows-1252: a character it lacks would be written as
    // "?", and the material read back would have another name than the one saved.
    const auto lost = Record.UnwritableText();
    if (!lost)
        return {};
    const std::string holder = lost->Field == "Name" ? "The name of material \"" + lost->Text + "\""
                                                     : "The remark line \"" + lost->Text + "\"";
    return holder + " holds the character \"" + lost->Character
           + "\", which a 3C file cannot hold (it keeps Windows-1252 text).\rThe material is not saved in *.3C.";
}

} // namespace Materials

// ---- the window and its database ----------------------------------------------------------

namespace {

// A field held to a quantity's range; a side without a bound is as far as a double goes,
// which the field takes for no bound.
void Limit(DB::TFieldDef &Def, const DatasetLimits::TQuantity &Quantity)
{
    const double most = std::numeric_limits<double>::max();
    Def.MinValue = std::isinf(Quantity.Limit.Lo) ? -most : double(Quantity.Limit.Lo);
    Def.MaxValue = std::isinf(Quantity.Limit.Hi) ? most : double(Quantity.Limit.Hi);
}

} // namespace

TFMaterials::TFMaterials(TComponent *AOwner) : TForm(AOwner)
{
    SetName("FMaterials");
    SetCaption("VELMORA: MATERIALS Database");
    CreateTables();
    CreateControls();
    WindowParts::FrameEdits(*this);
    ConnectEvents();
    OpenDatabase(Global::DbFolder);
    ShowMaterialState();
}

TFMaterials::~TFMaterials() = default;

void TFMaterials::CreateTables()
{
    using namespace DB;
    cdsMaterials = new TClientDataSet(this);
    cdsMaterials->SetName("cdsMaterials");
    TFieldDefs &m = cdsMaterials->FieldDefs();
    m.Add("MaterialName", TFieldType::ftString, 100);
    m.Add("DateTime", TFieldType::ftDateTime).DisplayFormat = Global::DateTimeFormat;
    m.Add("Rem", TFieldType::ftMemo);
    // The ranges are those every 3C file read is held to.
    auto number = [&](const char *name, const char *def, const DatasetLimits::TQuantity &q) -> TFieldDef & {
        TFieldDef &d = m.Add(name, TFieldType::ftFloat);
        d.DefaultExpression = def;
        Limit(d, q);
        d.DisplayFormat = WeightFormat;
        return d;
    };
    number("KD", "1", MaterialLimits::DiffuseWeight);
    number("KS", "0", MaterialLimits::SpecularWeight);
    number("KG", "0", MaterialLimits::GlossyWeight);
    // A lobe has a width: left blank, it would reach the model as 0.
    number("SigmaS", "0.0001", MaterialLimits::SpecularLobeWidth).Required = true;
    number("SigmaG", "0.01", MaterialLimits::GlossyLobeWidth).Required = true;
    m.Add("Spectral", TFieldType::ftDataSet);
    // Messages about a field name it as the window does.
    Global::LabelFields(m, {{"MaterialName", "Material Name"},
                            {"DateTime", "Date and Time"},
                            {"Rem", "Remarks"},
                            {"KD", "Diffuse Weight"},
                            {"KS", "Specular Weight"},
                            {"KG", "Glossy Weight"},
                            {"SigmaS", "Specular Lobe Width"},
                            {"SigmaG", "Glossy Lobe Width"},
                            {"Spectral", "Spectral Partial Reflectances"}});
    cdsMaterials->IndexDefs().Add("cdsMaterialsIndex0", "DateTime", ixPrimary | ixUnique | ixDescending);
    cdsMaterials->IndexDefs().Add("cdsMaterialsIndex1", "MaterialName;DateTime", 0);
    cdsMaterials->SetIndexName("cdsMaterialsIndex0");
    // A new material is created now, by the application's clock.
    cdsMaterials->OnNewRecord = [](TDataSet *ds) {
        ds->FieldByName("DateTime")->SetAsDateTime(Application().Dialogs().Now());
    };
    // A material goes with its spectral rows.
    cdsMaterials->BeforeDelete = [this](TDataSet *) { Global::ClearDataSet(*cdsSpectral); };
    cdsMaterials->CreateDataSet();
    RequireLobeWidths(*cdsMaterials);

    cdsSpectral = new TClientDataSet(this);
    cdsSpectral->SetName("cdsSpectral");
    TFieldDefs &s = cdsSpectral->FieldDefs();
    auto column = [&](const char *name, const DatasetLimits::TQuantity &q, const char *format) {
        TFieldDef &d = s.Add(name, TFieldType::ftFloat, 0, true);
        Limit(d, q);
        d.DisplayFormat = format;
    };
    column("WL", MaterialLimits::Wavelength, "#####0.#####");
    column("RD", MaterialLimits::DiffuseReflectance, "0.000000");
    column("RS", MaterialLimits::SpecularReflectance, "0.000000");
    column("RG", MaterialLimits::GlossyReflectance, "0.000000");
    Global::LabelFields(s, {{"WL", "Wavelength (\xC2\xB5m)"}, {"RD", "R_d"}, {"RS", "R_qs"}, {"RG", "R_g"}});
    cdsSpectral->IndexDefs().Add("cdsSpectralIndex1", "WL", ixPrimary | ixUnique);
    cdsSpectral->SetIndexName("cdsSpectralIndex1");
    cdsSpectral->SetDataSetField(static_cast<TDataSetField *>(cdsMaterials->FieldByName("Spectral")));

    dsMaterials = new TDataSource(this);
    dsMaterials->SetName("dsMaterials");
    dsMaterials->SetDataSet(cdsMaterials);
    dsSpectral = new TDataSource(this);
    dsSpectral->SetName("dsSpectral");
    dsSpectral->SetDataSet(cdsSpectral);
}

void TFMaterials::OpenDatabase(const std::string &Folder)
{
    writable_ = false;
    databaseFile_.clear();
    // Without the start-up's folders there is no place for the file: the table lives in
    // memory only and nothing is written.
    if (Folder.empty())
        return;
    databaseFile_ = Folder + Materials::DatabaseFileName;
    cdsMaterials->FileName = databaseFile_;
    std::string reason;
    switch (Global::LoadDatabaseFile(*cdsMaterials, databaseFile_, "cdsMaterialsIndex0", &reason)) {
    case Global::TDatabaseFile::Missing:
        writable_ = true;
        Global::CreateMissingDatabase(std::string("File ") + Materials::DatabaseFileName
                                          + " not found.\rEmpty database will be created.",
                                      [this] { SaveDatabase(); });
        break;
    case Global::TDatabaseFile::Loaded:
        writable_ = true;
        break;
    case Global::TDatabaseFile::Corrupted:
        // The file stays as it is: a later save must not replace it with an empty table.
        cdsMaterials->CreateDataSet();
        Application().ShowError(Global::CorruptedDatabaseText(
            std::string("File ") + Materials::DatabaseFileName + " is corrupted.", reason));
        Global::TerminateOwningApplication(Owner());
        break;
    }
    if (DB::TField *dt = cdsMaterials->FindField("DateTime"))
        dt->DisplayFormat = Global::DateTimeFormat;
    // A file written before the widths had to be given brings fields that may be blank: what
    // is typed and posted from now on must have them all the same.
    RequireLobeWidths(*cdsMaterials);
    if (cdsMaterials->RecordCount() > 0)
        cdsMaterials->First();
}

void TFMaterials::SaveDatabase()
{
    Global::PostIfEditing(*cdsSpectral);
    Global::PostIfEditing(*cdsMaterials);
    cdsMaterials->MergeChangeLog();
    if (!writable_ || databaseFile_.empty())
        return;
    Global::SaveDatabaseFile(*cdsMaterials, databaseFile_);
}

bool TFMaterials::CloseQuery()
{
    return TForm::CloseQuery() && Global::SettleEditsOnClose({{cdsSpectral}, {cdsMaterials}});
}

void TFMaterials::DoClose(TCloseAction &Action)
{
    TCustomForm::DoClose(Action);
    if (Action == Forms::caNone)
        return;
    Global::SaveShowingErrors([this] { SaveDatabase(); });
}

// ---- record services -------------------------------------------------------------------

bool TFMaterials::LoadMaterialRecord(const std::string &Name, double DateTime, MaterialRecord &Rec,
                                     std::string &ErrorText) const
{
    ErrorText.clear();
    Rec.Name = CutCharacters(Name, 255);
    Rec.DateTime = DateTime;
    // The user knows it as a material, and looks for it under that word.
    const std::string what = "Material \"" + Name + "\" created " + Global::FormatDateTimeGlobal(DateTime);
    const DB::TFieldDefs &defs = cdsMaterials->FieldDefs();
    const TRecordData *row = nullptr;
    if (DB::TNestedTable table = cdsMaterials->Data()) {
        const int name = Slot(defs, "MaterialName"), dt = Slot(defs, "DateTime");
        for (const DB::TRecordPtr &r : table->rows) {
            const TFieldValue &d = (*r)[std::size_t(dt)];
            // The key is exact: a date-time one bit off is another material.
            if (TextOf((*r)[std::size_t(name)]) == Name && std::holds_alternative<double>(d)
                && std::get<double>(d) == DateTime) {
                row = r.get();
                break;
            }
        }
    }
    if (!row) {
        ErrorText = what + " not found";
        return false;
    }
    MaterialRecord rec = Rec;
    const char *blank[] = {"Weight for Diffuse Component is not specified",
                           "Weight for Specular component is not specified",
                           "Weight for Glossy component is not specified"};
    const char *weights[] = {"KD", "KS", "KG"};
    double w[3];
    for (int i = 0; i < 3; ++i) {
        const TFieldValue &v = (*row)[std::size_t(Slot(defs, weights[i]))];
        if (DB::IsNullValue(v)) {
            ErrorText = what + ": " + blank[i];
            return false;
        }
        w[i] = NumberOf(v);
    }
    std::string error;
    if (!NormaliseWeights(w[0], w[1], w[2], rec, error)) {
        ErrorText = what + ": " + error;
        return false;
    }
    for (const TLobeWidth &width : lobeWidths) {
        const TFieldValue &v = (*row)[std::size_t(Slot(defs, width.Field))];
        if (DB::IsNullValue(v)) {
            ErrorText = what + ": " + width.Blank;
            return false;
        }
        rec.*width.Value = NumberOf(v);
    }
    FillRemarks(TextOf((*row)[std::size_t(Slot(defs, "Rem"))]), rec);
    const std::vector<Materials::TSpectralRow> rows = SpectralRowsOf(*cdsMaterials, *row);
    if (rows.empty()) {
        rec.Count = 0;
        Rec = rec;
        ErrorText = what + " has no spectral data";
        return false;
    }
    if (!FillSpectral(rows, rec, error)) {
        ErrorText = what + ": " + error;
        return false;
    }
    Rec = rec;
    return true;
}

bool TFMaterials::PackMaterialRecord(MaterialRecord &Rec, std::string &ErrorText) const
{
    ErrorText.clear();
    if (!cdsMaterials->Active() || cdsMaterials->RecNo() < 1)
        return true;
    MaterialRecord rec = Rec;
    rec.Name = CutCharacters(cdsMaterials->FieldByName("MaterialName")->AsString(), 255);
    rec.DateTime = cdsMaterials->FieldByName("DateTime")->AsDateTime();
    const char *blank[] = {"Weight for Diffuse Component is not specified",
                           "Weight for Specular component is not specified",
                           "Weight for Glossy component is not specified"};
    const char *weights[] = {"KD", "KS", "KG"};
    double w[3];
    for (int i = 0; i < 3; ++i) {
        DB::TField *f = cdsMaterials->FieldByName(weights[i]);
        if (f->IsNull() || SysUtils::Trim(f->AsString()).empty()) {
            ErrorText = blank[i];
            return false;
        }
        w[i] = f->AsFloat();
    }
    if (!NormaliseWeights(w[0], w[1], w[2], rec, ErrorText))
        return false;
    for (const TLobeWidth &width : lobeWidths) {
        DB::TField *f = cdsMaterials->FieldByName(width.Field);
        if (f->IsNull()) {
            ErrorText = width.Blank;
            return false;
        }
        rec.*width.Value = f->AsFloat();
    }
    FillRemarks(cdsMaterials->FieldByName("Rem")->AsString(), rec);
    const TRecordData *row = cdsMaterials->ActiveBuffer();
    if (!row)
        return true;
    if (!FillSpectral(SpectralRowsOf(*cdsMaterials, *row), rec, ErrorText))
        return false;
    Rec = rec;
    return true;
}

bool TFMaterials::InsertMaterialRecord(const MaterialRecord &Rec, std::string &ErrorText)
{
    ErrorText = CheckRecordForInsert(Rec);
    if (!ErrorText.empty())
        return false;
    TClientDataSet &m = *cdsMaterials;
    TClientDataSet &s = *cdsSpectral;
    Global::PostIfEditing(s);
    Global::PostIfEditing(m);
    // Where the window stood, to come back to after a failure (DateTime is unique).
    std::optional<double> before;
    if (m.RecNo() >= 1)
        before = m.FieldByName("DateTime")->AsDateTime();
    std::optional<double> created;
    try {
        m.Insert();
        m.FieldByName("MaterialName")->SetAsString(Rec.Name);
        m.FieldByName("KD")->SetAsFloat(double(Rec.Kd));
        m.FieldByName("KS")->SetAsFloat(double(Rec.Kqs));
        m.FieldByName("KG")->SetAsFloat(double(Rec.Kg));
        m.FieldByName("SigmaS")->SetAsFloat(double(Rec.SigmaQs));
        m.FieldByName("SigmaG")->SetAsFloat(double(Rec.SigmaG));
        // A memo field keeps its lines apart with a carriage return alone.
        std::string remarks;
        for (int i = 0; i < Rec.RemarkCount; ++i)
            remarks += (i ? "\r" : "") + Rec.Remarks[i];
        m.FieldByName("Rem")->SetAsString(remarks);
        const double stamp = m.FieldByName("DateTime")->AsDateTime();
        try {
            m.Post();
        } catch (const DB::EDatabaseError &) {
            throw TInsertFailure{"Error writing Material"};
        }
        created = stamp;
        TControlsDisabled disabled(s);
        for (int i = 1; i <= Rec.Count; ++i) {
            s.Append();
            s.FieldByName("WL")->SetAsFloat(double(Rec.Wavelength[i]));
            s.FieldByName("RD")->SetAsFloat(double(Rec.Rd[i]));
            s.FieldByName("RS")->SetAsFloat(double(Rec.Rqs[i]));
            s.FieldByName("RG")->SetAsFloat(double(Rec.Rg[i]));
            try {
                s.Post();
            } catch (const DB::EDatabaseError &) {
                throw TInsertFailure{"Error writing spectral partial reflectances"};
            }
        }
        Global::PostIfEditing(m);
        return true;
    } catch (const TInsertFailure &f) {
        ErrorText = f.text;
    } catch (const std::exception &e) {
        ErrorText = e.what();
    }
    // All or nothing: the half-written material goes again.
    s.Cancel();
    m.Cancel();
    if (created && m.Locate("DateTime", {*created}))
        m.Delete();
    if (before)
        m.Locate("DateTime", {*before});
    return false;
}

void TFMaterials::RefreshPartialsChart()
{
    chartTitle_.clear();
    for (TLineSeries *s : {seRd, seRqs, seRg})
        if (s)
            s->ClearPoints();
    if (chR)
        chR->Title()->SetTextLine("");
    if (!cdsMaterials->Active() || cdsMaterials->RecNo() < 1)
        return;
    MaterialRecord rec = Global::CurrentModel;
    std::string error;
    if (!PackMaterialRecord(rec, error)) {
        Application().ShowError(error);
        return;
    }
    Global::CurrentModel = rec;
    chartTitle_ = rec.Name + "; " + Global::FormatDateTimeGlobal(rec.DateTime);
    if (!chR)
        return;
    chR->Title()->SetTextLine(chartTitle_);
    for (int i = 1; i <= rec.Count; ++i) {
        const double wl = double(rec.Wavelength[i]);
        if (seRd)
            seRd->AddPointXY(wl, double(rec.Rd[i]));
        if (seRqs)
            seRqs->AddPointXY(wl, double(rec.Rqs[i]));
        if (seRg)
            seRg->AddPointXY(wl, double(rec.Rg[i]));
    }
}

bool TFMaterials::PackCurrentModel(std::string &ErrorText)
{
    ErrorText.clear();
    if (!cdsMaterials->Active() || cdsMaterials->RecNo() < 1) {
        ErrorText = "No material is selected";
        return false;
    }
    MaterialRecord rec; // slot 0 starts empty, never another window's model
    if (!PackMaterialRecord(rec, ErrorText))
        return false;
    if (rec.Count == 0) {
        ErrorText = "Material \"" + rec.Name + "\" has no spectral partial reflectances";
        return false;
    }
    const int row = cdsSpectral->RecNo();
    Global::CurrentModel = rec;
    Global::CurrentWavelengthIndex = std::clamp(row, 1, int(rec.Count));
    return true;
}

// ---- buttons -------------------------------------------------------------------------------

void TFMaterials::btnSelectClick(TObject *)
{
    if (!Materials::MaterialSelectMode)
        return;
    Global::PostIfEditing(*cdsMaterials);
    Materials::SelectedMaterialName = cdsMaterials->FieldByName("MaterialName")->AsString();
    Materials::SelectedMaterialDateTime = cdsMaterials->FieldByName("DateTime")->AsDateTime();
    Close();
}

void TFMaterials::btnCloseClick(TObject *)
{
    // The pending edits are settled by the close itself, which asks about one that cannot
    // be posted.
    Materials::SelectedMaterialName.clear();
    Materials::SelectedMaterialDateTime = 0;
    Close();
}

void TFMaterials::btnCloneClick(TObject *)
{
    if (cdsMaterials->IsEmpty())
        return;
    Global::PostIfEditing(*cdsMaterials);
    MaterialRecord rec;
    std::string error;
    if (!PackMaterialRecord(rec, error)) {
        Application().ShowError(error);
        return;
    }
    std::string name = cdsMaterials->FieldByName("MaterialName")->AsString();
    if (!Application().Dialogs().InputQuery("New Material Name", "Enter Material Name:", name))
        return;
    rec.Name = CutCharacters(name, 255);
    if (!InsertMaterialRecord(rec, error))
        Application().ShowError(error);
    Global::PostIfEditing(*cdsMaterials);
}

void TFMaterials::btnLoadSPRClick(TObject *)
{
    if (!cdsMaterials->Active() || cdsMaterials->IsEmpty())
        return;
    Global::PostIfEditing(*cdsMaterials);
    const std::string file = Global::OpenTextFileDialog("Spectral Partial Reflectances", Global::MaterialsSPRFolder);
    if (SysUtils::Trim(file).empty())
        return;
    std::vector<Materials::TSpectralRow> rows;
    std::string error;
    // Every row passes its checks before anything changes.
    if (!Materials::ReadSpectralFile(file, rows, error)) {
        Application().ShowError(error);
        return;
    }
    if (cdsSpectral->RecordCount() > 0
        && Application().AskYesNo("All existing spectral reflectances will be erased\rThis operation is "
                                  "irreversible\rContinue?")
               != Dialogs::mrYes)
        return;
    int skipped = 0;
    {
        TFlagGuard bulk(Global::BulkUpdate);
        Global::ClearDataSet(*cdsSpectral);
        TControlsDisabled disabled(*cdsSpectral);
        for (const Materials::TSpectralRow &r : rows) {
            cdsSpectral->Append();
            cdsSpectral->FieldByName("WL")->SetAsFloat(double(r.WL));
            cdsSpectral->FieldByName("RD")->SetAsFloat(double(r.RD));
            cdsSpectral->FieldByName("RS")->SetAsFloat(double(r.RS));
            cdsSpectral->FieldByName("RG")->SetAsFloat(double(r.RG));
            try {
                cdsSpectral->Post();
            } catch (const DB::EDatabaseError &) {
                // The wavelength is there already: the first line of it wins.
                cdsSpectral->Cancel();
                ++skipped;
            }
        }
    }
    if (skipped > 0)
        Application().ShowInformation(std::to_string(skipped) + " line" + (skipped == 1 ? "" : "s")
                                      + " with duplicated wavelengths were skipped");
    Global::PostIfEditing(*cdsMaterials);
    RefreshPartialsChart();
}

void TFMaterials::btnSaveSPRClick(TObject *)
{
    if (!cdsMaterials->Active() || cdsMaterials->RecNo() < 1)
        return;
    Global::PostIfEditing(*cdsSpectral);
    const std::string file =
        Global::SaveTextFileDialog("Spectral Partial Reflectances", Global::MaterialsSPRFolder,
                                   Global::SanitiseFileName(cdsMaterials->FieldByName("MaterialName")->AsString()));
    if (SysUtils::Trim(file).empty())
        return;
    std::vector<Materials::TSpectralRow> rows;
    if (const TRecordData *row = cdsMaterials->ActiveBuffer())
        rows = SpectralRowsOf(*cdsMaterials, *row);
    std::string error;
    if (!Materials::WriteSpectralFile(file, rows, error))
        Application().ShowError(error);
}

void TFMaterials::btnLoad3CClick(TObject *)
{
    Global::PostIfEditing(*cdsMaterials);
    const std::string file = Global::OpenRecordFileDialog("VELMORA: Load Material from 3C File", "3C",
                                                          "3C Files (*.3C)|*.3C|All Files (*.*)|*.*",
                                                          Global::MaterialsFolder);
    if (SysUtils::Trim(file).empty())
        return;
    MaterialRecord rec;
    try {
        rec = MaterialRecord::LoadFromFile(file);
    } catch (const SysUtils::EInOutError &e) {
        Application().ShowError(e.what());
        return;
    }
    // The whole file is checked before the user is asked anything or a row is written.
    if (std::string bad = CheckRecordForInsert(rec); !bad.empty()) {
        Application().ShowError("Error reading file \"" + file + "\"\r" + bad);
        return;
    }
    std::string name = Materials::ProposedNameOf3CFile(file);
    if (!Application().Dialogs().InputQuery("New Material Name", "Enter Material Name:", name))
        return;
    rec.Name = CutCharacters(name, 255);
    std::string error;
    if (!InsertMaterialRecord(rec, error))
        Application().ShowError(error);
    Global::PostIfEditing(*cdsMaterials);
}

void TFMaterials::btnSave3CClick(TObject *)
{
    Global::PostIfEditing(*cdsMaterials);
    if (cdsMaterials->IsEmpty())
        return;
    MaterialRecord rec;
    std::string error;
    if (!PackMaterialRecord(rec, error)) {
        Application().ShowError(error);
        return;
    }
    if (const std::string refusal = Materials::Unwritable3CText(rec); !refusal.empty()) {
        Application().ShowError(refusal);
        return;
    }
    Global::ForceFolders(Global::MaterialsFolder);
    const std::string file = Global::SaveRecordFileDialog(
        "VELMORA: Save Material in 3C File", "3C", "3C Files (*.3C)|*.3C", Global::MaterialsFolder,
        Global::SanitiseFileName(cdsMaterials->FieldByName("MaterialName")->AsString()));
    if (SysUtils::Trim(file).empty())
        return;
    try {
        rec.SaveToFile(file);
    } catch (const std::exception &) {
        Application().ShowError("Error writing file");
    }
}
