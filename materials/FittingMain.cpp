/*
 * Keeps a database of BRDF fits: each record holds fitted parameters, nested tables of measured
 * and fitted BRDF by incidence angle, and rows of spectral DHR. Measured data come from text files
 * into the tables, LoadMeasuredBRDF turns them into arrays for the swarm, and StoreFitResult
 * writes the result back, matched by position. Reports, data files and material records are then
 * read from the same tables. The nested tables follow the cursor of their parent, so the order of
 * moves and posts matters, and most walks put the cursor back. Flags raised through TFlagGuard
 * tell the delete handlers when to skip their questions and follow-up work.
 */
#include "materials/FittingMain.h"

#include "controls/RzTabs.h"

#include "appkit/FileLayouts.h"
#include "appkit/WindowParts.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/GlobalDB.h"
#include "appkit/ScopeGuards.h"
#include "core/Global.h"
#include "materials/Materials.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

TFFittingMain *FFittingMain = nullptr;

namespace FittingMain {

// Silences the question in cdsAnglesBeforeDelete. It is separate from Global::SkipDeleteConfirm,
// which cdsBRDFBeforeDelete tests: loading one angle deletes only BRDF rows and raises just that
// one, while replacing the whole matrix raises both.
bool SkipAngleDeleteConfirm = false;
// Filled by LoadMeasuredBRDF and read again by StoreFitResult when it builds a new record, so it
// must still hold the data the run was fitted to at that time.
PSO_BRDF::BRDFSet MeasuredBRDF;
// A Count of 0 stands for no fit; LoadFittedBRDF sets it so when the record's ObjF is blank.
PSO_BRDF::BRDFSet FittedBRDF;

// Shown is the text as the user typed it, repeated without its outer blanks; it need not be a
// number.
std::string IA0RangeText(const std::string &Shown)
{
    return SysUtils::Trim(Shown) + " is not a valid value for field 'Incidence Angle, IA (\xC2\xB0)'. The allowed range is "
           + SysUtils::FloatToStr(MinIA0) + " to " + SysUtils::FloatToStr(MaxIA0);
}

// Each value other than 0 reads as L2; the Metric field itself is held to 0 and 1.
std::string MetricName(int Metric) { return Metric == 0 ? "C (Rel.)" : "L2"; }

// The widths and runs of blanks here set the columns under the heading that BuildFitReport writes,
// so the two must change together. The last column is fitted minus measured and keeps its sign:
// measured 0.25 and fitted 0.30 give 0.05, a fit that lies above the measurement.
std::string FitRowLine(long double viewing, long double measured, long double fitted)
{
    return Global::FloatToFixedPadded(10, 4, viewing) + std::string(13, ' ')
           + Global::FloatToFixedPadded(20, 12, measured) + std::string(6, ' ')
           + Global::FloatToFixedPadded(20, 12, fitted) + std::string(9, ' ')
           + SysUtils::FloatToStrF(fitted - measured, SysUtils::TFloatFormat::ffGeneral, 14, 4);
}

} // namespace FittingMain

namespace {

using DB::TClientDataSet;
using DB::TFieldType;

const std::string ReportBanner =
    std::string("VELMORA ") + Global::ProgramVersion + ": BRDF Fitting and Spectral DHR Splitting";
constexpr const char *ParamFormat = "0.0###########";
// The fields ClearFitFields blanks. ObjF matters most among them: a blank ObjF is how
// LoadFittedBRDF and cdsBRDFBeforeDelete tell that the record has no fit. Metric is not listed
// because it is cleared only on request.
const char *const FitFields[] = {"KD", "RD", "DHR_D", "KS", "RS", "SigmaS", "KG", "RG", "SigmaG", "ObjF"};

// A field as the report shows it: blank stays blank.
std::string FieldText(DB::TDataSet &ds, const char *name)
{
    DB::TField *f = ds.FieldByName(name);
    return f->IsNull() ? std::string() : SysUtils::FloatToStr(f->AsFloat());
}

// Null is not the same as 0: a weight of 0 is a result, a blank one means that no value was
// stored.
bool Blank(DB::TDataSet &ds, const char *name) { return ds.FieldByName(name)->IsNull(); }

// CR LF goes between the lines and not after the last, so a caller that needs a closing line end
// adds it, as btnSaveClick does. An empty list gives an empty text.
std::string Join(const std::vector<std::string> &lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// Every number of a stream, in order, added to `numbers`; false at the first word that
// is no number.
bool ReadNumbers(std::istream &in, std::vector<long double> &numbers)
{
    std::string word;
    // Words are split at white space of every kind, line ends and the CR of a CR LF included.
    // Numbers read before a bad word stay in the list although the result is false.
    while (in >> word) {
        long double v = 0;
        if (!SysUtils::TryStrToFloat(word, v))
            return false;
        numbers.push_back(v);
    }
    // Reaching the end of the stream is the normal way out of the loop and counts as success; only
    // a read error of the stream itself does not.
    return !in.bad();
}

bool ReadNumbers(const std::string &file, std::vector<long double> &numbers)
{
    // A file that cannot be opened gives false, the same answer as a word that is no number, so
    // the caller has one message for both.
    std::ifstream in(file, std::ios::binary);
    return in && ReadNumbers(in, numbers);
}

} // namespace

// ---- BRDF files ----------------------------------------------------------------------------

bool FittingMain::ReadBRDFFile(const std::string &FileName, long double &Angle,
                               std::vector<std::pair<long double, long double>> &Pairs, std::string &ErrorText)
{
    const std::string cannot = "Error reading file \"" + FileName + "\"";
    std::vector<long double> numbers;
    if (!ReadNumbers(FileName, numbers) || numbers.empty()) {
        ErrorText = FileLayouts::WithLayout(cannot, FileLayouts::SingleBRDF);
        return false;
    }
    // Half a pair at the end would otherwise be dropped without a word.
    if (numbers.size() % 2 == 0) {
        ErrorText = FileLayouts::WithLayout(cannot + "\rThe last viewing angle has no BRDF value", FileLayouts::SingleBRDF);
        return false;
    }
    // The file is one flat list, and its line breaks carry no meaning: the incidence angle, then
    // pairs of viewing angle and BRDF. So 30 -10 0.2 0 0.3 gives the angle 30 and the pairs (-10,
    // 0.2) and (0, 0.3). This is why a complete file holds an odd count of numbers, and why an
    // angle alone is accepted with no pairs.
    Angle = numbers[0];
    Pairs.clear();
    for (std::size_t i = 1; i + 1 < numbers.size(); i += 2)
        Pairs.emplace_back(numbers[i], numbers[i + 1]);
    return true;
}

// Reads the count of incidence angles from the first line, then the angles, then one line per
// viewing angle with a BRDF for each incidence angle. For two angles the lines could be 2, then 10
// 30, then -5 0.1 0.2 and so on. Notices are filled as reading goes on, so the caller may find
// some even when the result is false.
bool FittingMain::ReadBRDFMatrixFile(const std::string &FileName, TBRDFMatrix &Matrix, std::string &ErrorText)
{
    Matrix = TBRDFMatrix();
    const std::string invalid = "Invalid numeric format";
    std::ifstream in(FileName, std::ios::binary);
    std::string line;
    // Works on one line at a time because here, unlike in ReadBRDFFile, a line is a row. It adds
    // to the list it is given and does not clear it, which lets the angles be gathered over
    // several lines.
    auto numbersOf = [](const std::string &text, std::vector<long double> &out) {
        std::istringstream words(text);
        return ReadNumbers(words, out);
    };
    std::vector<long double> head;
    if (!std::getline(in, line) || !numbersOf(line, head) || head.empty()) {
        ErrorText = FileLayouts::WithLayout(invalid, FileLayouts::BRDFMatrix);
        return false;
    }
    // Compared as a number first: a count like 1e30 has no integer to convert to.
    std::size_t n = head[0] >= 7 ? 7 : head[0] > 0 ? std::size_t(head[0]) : 0;
    // A count of 9 has become 7 above and is cut to 6 here, with a notice, so the reading goes on
    // with six angles instead of failing.
    if (n >= 7) {
        Matrix.Notices.push_back("Number of incidence angles must be from 1 to 6\rThe rest of the data will be ignored");
        n = 6;
    }
    const std::string cannot = "Error reading file \"" + FileName + "\"\r";
    // The angles may continue on the following lines.
    std::vector<long double> angles;
    while (angles.size() < n && std::getline(in, line))
        if (!numbersOf(line, angles)) {
            ErrorText = FileLayouts::WithLayout(invalid, FileLayouts::BRDFMatrix);
            return false;
        }
    if (angles.size() < n) {
        ErrorText = FileLayouts::WithLayout(cannot + "Fewer than " + std::to_string(n) + " incidence angles", FileLayouts::BRDFMatrix);
        return false;
    }
    angles.resize(n);
    std::vector<std::vector<long double>> rows;
    while (std::getline(in, line)) {
        std::vector<long double> row;
        if (!numbersOf(line, row)) {
            ErrorText = FileLayouts::WithLayout(invalid, FileLayouts::BRDFMatrix);
            return false;
        }
        // Blank lines are passed over wherever they stand among the rows. A line that holds only
        // the CR of a CR LF also ends up here as an empty row.
        if (row.empty())
            continue;
        // Tested after the blank lines have been passed over, so a full matrix followed by empty
        // lines gives no notice. The rows read so far are kept.
        if (rows.size() == std::size_t(PSO_BRDF::MaxViewingAngles)) {
            Matrix.Notices.push_back("Number of viewing angles cannot be greater than 1801\rThe rest of the data "
                                     "will be ignored");
            break;
        }
        // A short row would otherwise be completed with zeros.
        if (row.size() < n + 1) {
            ErrorText = FileLayouts::WithLayout(cannot + "Row " + std::to_string(rows.size() + 1) + " of the matrix holds fewer than "
                        + std::to_string(n + 1) + " numbers", FileLayouts::BRDFMatrix);
            return false;
        }
        // Numbers beyond the last angle in use are dropped, for instance the columns left over
        // when the count was cut to 6.
        row.resize(n + 1);
        rows.push_back(std::move(row));
    }
    if (rows.size() < 3) {
        ErrorText = FileLayouts::WithLayout("Number of viewing angles cannot be less than 3\rPlease check data file", FileLayouts::BRDFMatrix);
        return false;
    }
    // The angles and rows are handed over only here, so after a false result the matrix holds
    // neither.
    Matrix.Angles = std::move(angles);
    Matrix.Rows = std::move(rows);
    return true;
}

// ---- the window and its database ---------------------------------------------------------

TFFittingMain::TFFittingMain(TComponent *AOwner) : TForm(AOwner), run_(*this, Global::StopRun)
{
    SetName("FFittingMain");
    SetCaption("VELMORA: FITTING Database *** BRDF Fitting and Spectral DHR Splitting");
    // The tables are made before the controls, and the events are connected before the file is
    // opened. BulkUpdate is up while the records load, and the window shows the current record
    // once, afterwards. Code that can run between these steps, such as cds3CNewRecord, has to
    // allow for controls that are still null.
    CreateTables();
    CreateControls();
    WindowParts::FrameEdits(*this);
    ConnectEvents();
    {
        TFlagGuard bulk(Global::BulkUpdate);
        OpenDatabase(Global::DbFolder);
    }
    ShowRecordState();
}

TFFittingMain::~TFFittingMain() = default;

namespace {

// The bounds are used twice: CreateTables puts them on the definitions of new tables and
// OpenDatabase on the fields of a loaded file. CreateTables takes the spectral ranges by position,
// 0 for WL and 1 for SDHR, so their order must be kept.
struct TFieldRange {
    const char *Name;
    double Min, Max;
};
// The wavelength (µm) and the measured DHR of a spectral row: a wavelength of 0 or below and
// a reflectance below 0 have no meaning.
constexpr TFieldRange SpectralRanges[] = {{"WL", 1e-6, 1e6}, {"SDHR", 0, 1}};
// A measured BRDF is never below 0; above, a specular peak may be as high as a double goes
// (a bound that far out stands for none).
constexpr TFieldRange MeasuredBRDFRange{"mBRDF", 0, std::numeric_limits<double>::max()};

} // namespace

// Builds the tables from the outside in. cds3C must exist with its live fields before cdsAngles
// and cdsSDHR can be tied to its nested fields, and cdsAngles must be tied before cdsBRDF can be
// tied to the field BRDF inside it.
void TFFittingMain::CreateTables()
{
    using namespace DB;
    cds3C = new TClientDataSet(this);
    cds3C->SetName("cds3C");
    TFieldDefs &m = cds3C->FieldDefs();
    m.Add("MaterialName", TFieldType::ftString, 100, true);
    m.Add("DateTime", TFieldType::ftDateTime, 0, true).DisplayFormat = Global::DateTimeFormat;
    m.Add("FittingFinishTime", TFieldType::ftDateTime).DisplayFormat = Global::DateTimeFormat;
    m.Add("FittingDuration", TFieldType::ftString, 15);
    // Returns the definition by reference so that a caller can add a default in the same
    // statement, as IA0 and the two restart criteria do.
    auto number = [&](const char *name, double lo, double hi, const char *format) -> TFieldDef & {
        TFieldDef &d = m.Add(name, TFieldType::ftFloat);
        d.MinValue = lo;
        d.MaxValue = hi;
        d.DisplayFormat = format;
        return d;
    };
    number("KD", 0, 1, ParamFormat);
    for (const char *f : {"RD", "DHR_D", "KS", "RS", "SigmaS", "KG", "RG", "SigmaG"})
        number(f, 0, 0, ParamFormat);
    m.Add("LogScale", TFieldType::ftBoolean).DefaultExpression = "False";
    number("ObjF", 0, 0, ParamFormat);
    number("IA0", FittingMain::MinIA0, FittingMain::MaxIA0, "#0.0###").DefaultExpression = "0";
    // These two fields hold whole tables inside each record, so the angles, their BRDF rows and
    // the spectral rows are stored with the fit they belong to and need no key that points back to
    // it.
    m.Add("Angles", TFieldType::ftDataSet);
    m.Add("SDHR", TFieldType::ftDataSet);
    m.Add("Rem", TFieldType::ftMemo);
    TFieldDef &restarts = m.Add("NRestarts", TFieldType::ftInteger);
    restarts.MinValue = 1;
    restarts.MaxValue = 100;
    restarts.DefaultExpression = "20";
    number("StagnationLength", 0.05, 1, "").DefaultExpression = "0.25";
    number("LimitingSwarmContraction", 1e-9, 0.01, "").DefaultExpression = "0.0001";
    TFieldDef &metric = m.Add("Metric", TFieldType::ftInteger);
    metric.MinValue = 0;
    metric.MaxValue = 1;
    metric.DefaultExpression = "1";
    m.Add("Report", TFieldType::ftMemo);
    // Messages about a field name it as the window does.
    Global::LabelFields(m, {{"MaterialName", "Material Name"},
                            {"DateTime", "Record Creation Time"},
                            {"FittingFinishTime", "Fitting Finish Time"},
                            {"FittingDuration", "Fitting Duration"},
                            {"KD", "K_d"},
                            {"RD", "R_d"},
                            {"DHR_D", "DHR_d"},
                            {"KS", "K_qs"},
                            {"RS", "R_qs"},
                            {"SigmaS", "Sigma_qs"},
                            {"KG", "K_g"},
                            {"RG", "R_g"},
                            {"SigmaG", "Sigma_g"},
                            {"LogScale", "Logarithmic BRDF Scale"},
                            {"ObjF", "Objective Function"},
                            {"IA0", "Incidence Angle, IA (\xC2\xB0)"},
                            {"Angles", "Incidence Angles"},
                            {"SDHR", "Spectral DHR"},
                            {"Rem", "Comments"},
                            {"NRestarts", "Number of Restarts"},
                            {"StagnationLength", "Stagnation Length"},
                            {"LimitingSwarmContraction", "Swarm Contraction"},
                            {"Metric", "Metric"},
                            {"Report", "Report"}});
    // The name may repeat as long as the creation time differs, since only the two together must
    // be unique. cds3CNewRecord fills in the time. The index chosen below puts the fit finished
    // last at the top.
    cds3C->IndexDefs().Add("cdsDatasetsIndex1", "MaterialName;DateTime", ixPrimary | ixUnique);
    cds3C->IndexDefs().Add("cdsDatasetsIndex2", "DateTime", ixDescending);
    cds3C->IndexDefs().Add("cdsDatasetsIndex3", "FittingFinishTime", ixDescending);
    cds3C->SetIndexName("cdsDatasetsIndex3");
    cds3C->OnNewRecord = [this](TDataSet *ds) { cds3CNewRecord(ds); };
    cds3C->CreateDataSet();

    cdsAngles = new TClientDataSet(this);
    cdsAngles->SetName("cdsAngles");
    TFieldDef &ia = cdsAngles->FieldDefs().Add("IncidenceAngle", TFieldType::ftFloat, 0, true);
    ia.MinValue = 0;
    ia.MaxValue = 90;
    cdsAngles->FieldDefs().Add("BRDF", TFieldType::ftDataSet);
    Global::LabelFields(cdsAngles->FieldDefs(), {{"IncidenceAngle", "Incidence Angle (\xC2\xB0)"}, {"BRDF", "BRDF"}});
    // The unique index refuses a second row for the same angle, which btnLoadBRDFMatrixClick
    // relies on. It also makes each walk go by ascending angle, so the place of an angle in the
    // swarm's arrays matches its place in the table.
    cdsAngles->IndexDefs().Add("cdsAnglesIndex1", "IncidenceAngle", ixPrimary | ixUnique);
    cdsAngles->SetIndexName("cdsAnglesIndex1");
    // From here on cdsAngles shows the angles of the current cds3C record and changes its rows
    // when that cursor moves. The cast holds because Angles was defined as ftDataSet.
    cdsAngles->SetDataSetField(static_cast<TDataSetField *>(cds3C->FieldByName("Angles")));

    cdsBRDF = new TClientDataSet(this);
    cdsBRDF->SetName("cdsBRDF");
    TFieldDef &va = cdsBRDF->FieldDefs().Add("ViewingAngle", TFieldType::ftFloat);
    va.MinValue = -90;
    va.MaxValue = 90;
    TFieldDef &measured = cdsBRDF->FieldDefs().Add(MeasuredBRDFRange.Name, TFieldType::ftFloat);
    measured.MinValue = MeasuredBRDFRange.Min;
    measured.MaxValue = MeasuredBRDFRange.Max;
    cdsBRDF->FieldDefs().Add("fBRDF", TFieldType::ftFloat);
    Global::LabelFields(cdsBRDF->FieldDefs(), {{"ViewingAngle", "Viewing Angle (\xC2\xB0)"},
                                               {"mBRDF", "Measured BRDF (1/sr)"},
                                               {"fBRDF", "Fitted BRDF (1/sr)"}});
    // Keeps one row per viewing angle, in ascending order. StoreFitResult puts fitted values back
    // by row position, so this order must be the one LoadBRDF read the rows in.
    cdsBRDF->IndexDefs().Add("cdsBRDFIndex1", "ViewingAngle", ixPrimary | ixUnique);
    cdsBRDF->SetIndexName("cdsBRDFIndex1");
    cdsBRDF->SetDataSetField(static_cast<TDataSetField *>(cdsAngles->FieldByName("BRDF")));

    cdsSDHR = new TClientDataSet(this);
    cdsSDHR->SetName("cdsSDHR");
    TFieldDefs &s = cdsSDHR->FieldDefs();
    TFieldDef &wl = s.Add("WL", TFieldType::ftFloat, 0, true);
    wl.DisplayFormat = "#####0.#####";
    wl.MinValue = SpectralRanges[0].Min;
    wl.MaxValue = SpectralRanges[0].Max;
    TFieldDef &sdhr = s.Add("SDHR", TFieldType::ftFloat, 0, true);
    sdhr.MinValue = SpectralRanges[1].Min;
    sdhr.MaxValue = SpectralRanges[1].Max;
    sdhr.DisplayFormat = "0.0#######";
    for (const char *f : {"SDHR_D", "SDHR_S", "SDHR_G", "RD", "RS", "RG"})
        s.Add(f, TFieldType::ftFloat).DisplayFormat = "0.0#######";
    Global::LabelFields(s, {{"WL", "Wavelength (\xC2\xB5m)"},
                            {"SDHR", "DHR(IA)"},
                            {"SDHR_D", "DHR_d"},
                            {"SDHR_S", "DHR_qs(IA)"},
                            {"SDHR_G", "DHR_g(IA)"},
                            {"RD", "R_d"},
                            {"RS", "R_qs"},
                            {"RG", "R_g"}});
    cdsSDHR->IndexDefs().Add("cdsSDHRIndex1", "WL", ixPrimary | ixUnique);
    cdsSDHR->SetIndexName("cdsSDHRIndex1");
    cdsSDHR->SetDataSetField(static_cast<TDataSetField *>(cds3C->FieldByName("SDHR")));

    ds3C = new TDataSource(this);
    ds3C->SetDataSet(cds3C);
    dsAngles = new TDataSource(this);
    dsAngles->SetDataSet(cdsAngles);
    dsBRDF = new TDataSource(this);
    dsBRDF->SetDataSet(cdsBRDF);
    dsSDHR = new TDataSource(this);
    dsSDHR->SetDataSet(cdsSDHR);

    // The handlers reach across the tables, from a fit to its angles and from an angle to its BRDF
    // rows, so they are connected once all four tables exist.
    cds3C->BeforeDelete = [this](TDataSet *ds) { cds3CBeforeDelete(ds); };
    cds3C->AfterDelete = [this](TDataSet *ds) { cds3CAfterDelete(ds); };
    cdsAngles->BeforeDelete = [this](TDataSet *ds) { cdsAnglesBeforeDelete(ds); };
    cdsAngles->AfterDelete = [this](TDataSet *ds) { cdsAnglesAfterDelete(ds); };
    cdsBRDF->BeforeDelete = [this](TDataSet *ds) { cdsBRDFBeforeDelete(ds); };
    cdsSDHR->BeforeDelete = [this](TDataSet *ds) { cdsSDHRBeforeDelete(ds); };
    cdsBRDF->AfterDelete = [this](TDataSet *ds) { cdsBRDFAfterDelete(ds); };
}

// The creation time must be set here, as the field is required and is half of the unique key. The
// page controls are tested for null because the table can take a record before the window's
// controls are there.
void TFFittingMain::cds3CNewRecord(DB::TDataSet *DataSet)
{
    DataSet->FieldByName("DateTime")->SetAsDateTime(Application().Dialogs().Now());
    // A new fit starts on its measured data.
    if (pcFit)
        pcFit->SetActivePage(tsFitting);
    if (pcBRDFCharts)
        pcBRDFCharts->SetActivePage(tsBRDFs);
    if (pcSpectralCharts)
        pcSpectralCharts->SetActivePage(tsSDHR);
}

// A fit record goes with all its rows, without a question per angle.
void TFFittingMain::cds3CBeforeDelete(DB::TDataSet *)
{
    // Runs while the record is still current, which is when the nested tables show its rows.
    // BulkUpdate stops the AfterDelete handlers of those rows from editing the very record that is
    // about to go.
    TFlagGuard bulk(Global::BulkUpdate);
    TFlagGuard skip(Global::SkipDeleteConfirm);
    TFlagGuard skipAngles(FittingMain::SkipAngleDeleteConfirm);
    Global::ClearDataSet(*cdsSDHR);
    Global::ClearDataSet(*cdsAngles);
}

void TFFittingMain::cds3CAfterDelete(DB::TDataSet *)
{
    // A range delete shows the state once, when all its records have gone.
    if (!Global::BulkUpdate)
        ShowRecordState();
}

void TFFittingMain::cdsAnglesBeforeDelete(DB::TDataSet *)
{
    // Abort raises an exception, so after a No neither the angle nor its BRDF rows are touched.
    // The BRDF rows have to be cleared here, before the angle goes, because cdsBRDF reaches them
    // only through the current angle.
    if (!FittingMain::SkipAngleDeleteConfirm) {
        const std::string angle = cdsAngles->FieldByName("IncidenceAngle")->AsString();
        if (Application().AskYesNo("All BRDF data anf fitting results associated with the Incidence Angle of " + angle
                                   + "\xC2\xB0 will be erased\rThis operation is irreversible\rContinue?")
            != Dialogs::mrYes)
            DB::Abort();
    }
    TFlagGuard bulk(Global::BulkUpdate);
    TFlagGuard skip(Global::SkipDeleteConfirm);
    Global::ClearDataSet(*cdsBRDF);
}

void TFFittingMain::cdsAnglesAfterDelete(DB::TDataSet *)
{
    // The guard raised in cdsAnglesBeforeDelete has already ended by now, so a raised flag here
    // comes from an outer operation, such as the deletion of a whole record, which does its own
    // clearing and display.
    if (Global::BulkUpdate)
        return;
    // The parameters were fitted to all angles together, so the loss of one makes them void, and
    // the metric is blanked with them.
    ClearFitFields(true);
    ShowMeasuredBRDFs();
    ShowFittedBRDFs();
}

void TFFittingMain::cdsBRDFBeforeDelete(DB::TDataSet *)
{
    // Asks only if there is a fit to lose. After a confirmed deletion cdsBRDFAfterDelete blanks
    // ObjF, so further rows of the same record go without a question until it is fitted again.
    if (!Global::SkipDeleteConfirm && !Blank(*cds3C, "ObjF")
        && Application().AskYesNo("All BRDF fitting results will be erased\rThis operation is "
                                  "irreversible\rContinue?")
               != Dialogs::mrYes)
        DB::Abort();
}

// A splitting works through the spectral rows by position and writes its results into
// them; a row must not go from under it.
void TFFittingMain::cdsSDHRBeforeDelete(DB::TDataSet *)
{
    if (run_.Running())
        DB::Abort();
}

void TFFittingMain::cdsBRDFAfterDelete(DB::TDataSet *)
{
    if (!Global::BulkUpdate)
        ClearFitFields(false);
}

// Blanks the fitted parameters of the current record and posts them. The restart settings stay,
// and so does the fBRDF column of the rows, which btnEraseFittingClick clears itself. Left-over
// fitted values are not taken for a fit, because LoadFittedBRDF looks at ObjF first.
void TFFittingMain::ClearFitFields(bool WithMetric)
{
    if (cds3C->IsEmpty())
        return;
    cds3C->Edit();
    if (WithMetric)
        cds3C->FieldByName("Metric")->Clear();
    for (const char *f : FitFields)
        cds3C->FieldByName(f)->Clear();
    cds3C->Post();
}

void TFFittingMain::OpenDatabase(const std::string &Folder)
{
    // Stays false until the file has been loaded or found absent. With a corrupted file it is
    // still false at the end, and that is what keeps SaveDatabase from writing over the file. With
    // no folder given, the tables live in memory only.
    writable_ = false;
    databaseFile_.clear();
    if (Folder.empty())
        return;
    databaseFile_ = Folder + FittingMain::DatabaseFileName;
    cds3C->FileName = databaseFile_;
    std::string reason;
    switch (Global::LoadDatabaseFile(*cds3C, databaseFile_, {}, &reason)) {
    case Global::TDatabaseFile::Missing:
        // Must be set before the call below: its callback runs SaveDatabase, which writes nothing
        // while this is false.
        writable_ = true;
        Global::CreateMissingDatabase(std::string("File ") + FittingMain::DatabaseFileName
                                          + " not found\rEmpty database will be created",
                                      [this] { SaveDatabase(); });
        break;
    case Global::TDatabaseFile::Loaded:
        writable_ = true;
        break;
    case Global::TDatabaseFile::Corrupted:
        // The file stays as it is: a later save must not replace it with an empty table.
        cds3C->CreateDataSet();
        Application().ShowError(Global::CorruptedDatabaseText(
            std::string("File ") + FittingMain::DatabaseFileName + " is corrupted", reason));
        Global::TerminateOwningApplication(Owner());
        break;
    }
    // Set once more after loading, as for the ranges below: the fields may now come from the
    // file's definitions and not from CreateTables. FindField is used because a file may lack a
    // field, and a null is then passed over.
    for (const char *f : {"DateTime", "FittingFinishTime"})
        if (DB::TField *dt = cds3C->FindField(f))
            dt->DisplayFormat = Global::DateTimeFormat;
    // A file written before these fields were held to their ranges brings none: what is
    // typed from now on is held to them all the same.
    if (DB::TField *ia = cds3C->FindField("IA0")) {
        ia->MinValue = FittingMain::MinIA0;
        ia->MaxValue = FittingMain::MaxIA0;
    }
    for (const TFieldRange &r : SpectralRanges)
        if (DB::TField *f = cdsSDHR->FindField(r.Name)) {
            f->MinValue = r.Min;
            f->MaxValue = r.Max;
        }
    if (DB::TField *f = cdsBRDF->FindField(MeasuredBRDFRange.Name)) {
        f->MinValue = MeasuredBRDFRange.Min;
        f->MaxValue = MeasuredBRDFRange.Max;
    }
    cds3C->SetIndexName("cdsDatasetsIndex3");
    if (cds3C->RecordCount() > 0)
        cds3C->First();
}

void TFFittingMain::SaveDatabase()
{
    // Posts from the innermost table outwards, with the master last, so that no nested edit is
    // still open when the record that contains it is posted.
    Global::PostIfEditing(*cdsBRDF);
    Global::PostIfEditing(*cdsAngles);
    Global::PostIfEditing(*cdsSDHR);
    Global::PostIfEditing(*cds3C);
    // Folds the log of changes into the data before the file is written. It is done even when
    // there is no file to write to, so the log does not grow in memory.
    cds3C->MergeChangeLog();
    if (!writable_ || databaseFile_.empty())
        return;
    Global::SaveDatabaseFile(*cds3C, databaseFile_);
}

void TFFittingMain::DoClose(TCloseAction &Action)
{
    TCustomForm::DoClose(Action);
    // The base class may turn the close down through Action. The window then stays open, and
    // nothing is saved at this point.
    if (Action == Forms::caNone)
        return;
    Global::SaveShowingErrors([this] { SaveDatabase(); });
}

// ---- arrays for the swarm -------------------------------------------------------------------

namespace {

// Copies the BRDF rows of the current record into the swarm's arrays. Each move in `angles` makes
// `brdf` show the rows of the new angle, so the inner loop starts again from First. Angles and
// rows beyond the array sizes are not copied. The caller chooses by valueField whether measured or
// fitted values are taken.
void LoadBRDF(TClientDataSet &angles, TClientDataSet &brdf, const char *valueField, PSO_BRDF::BRDFSet &set)
{
    set.Count = 0;
    // Record numbers count from 1; a value below 1 means that there was no current row to go back
    // to.
    const int keep = angles.RecNo();
    {
        TControlsDisabled a(angles), b(brdf);
        int i = 0;
        for (angles.First(); !angles.Eof() && i < PSO_BRDF::MaxIncidenceAngles; angles.Next(), ++i) {
            PSO_BRDF::IncidenceBRDF &ia = set.Angles[std::size_t(i)];
            ia.IncidenceAngle = angles.FieldByName("IncidenceAngle")->AsFloat();
            int n = 0;
            for (brdf.First(); !brdf.Eof() && n < PSO_BRDF::MaxViewingAngles; brdf.Next(), ++n) {
                ia.ViewingAngle[std::size_t(n)] = brdf.FieldByName("ViewingAngle")->AsFloat();
                DB::TField *v = brdf.FieldByName(valueField);
                // The arrays have no way to mark a blank, so a row without a value goes in as 0.
                ia.BRDF[std::size_t(n)] = v->IsNull() ? 0.0 : v->AsFloat();
            }
            ia.Count = uint16_t(n);
        }
        set.Count = uint8_t(i);
        if (keep >= 1)
            angles.SetRecNo(keep);
    }
}

} // namespace

void TFFittingMain::LoadMeasuredBRDF()
{
    // Set before the test, so that an empty database does not leave the arrays of an earlier
    // record looking valid.
    FittingMain::MeasuredBRDF.Count = 0;
    if (cds3C->IsEmpty())
        return;
    LoadBRDF(*cdsAngles, *cdsBRDF, "mBRDF", FittingMain::MeasuredBRDF);
}

void TFFittingMain::LoadFittedBRDF()
{
    FittingMain::FittedBRDF.Count = 0;
    // A blank ObjF means that the fit was dropped, even if the rows still hold fitted values from
    // before.
    if (cds3C->IsEmpty() || Blank(*cds3C, "ObjF"))
        return;
    LoadBRDF(*cdsAngles, *cdsBRDF, "fBRDF", FittingMain::FittedBRDF);
}

// ---- storing a fit ---------------------------------------------------------------------------

bool TFFittingMain::StoreFitResult(bool AsNewRecord, const PSO_BRDF::TSwarmRun &Run,
                                   const PSO_BRDF::TFittingSettings &Settings, const FittingMain::TRunTimes &Times)
{
    // A run that never found a best has nothing to store: its arrays are another run's.
    if (!Run.HasResult)
        return false;
    // Overwriting needs a record to write into; a new record can be added to an empty table.
    if (AsNewRecord == false && cds3C->IsEmpty())
        return false;
    Application().Dialogs().SetBusy(true);
    // Ends the busy state on each way out, including the return when the user cancels the question
    // for a name.
    TOnExit busy([] { Application().Dialogs().SetBusy(false); });
    using namespace PSO_BRDF;
    const TParams &p = Run.BestParams();
    long double kd = 0, kqs = 0, kg = 0;
    // The swarm's raw weights are not stored as they are. PackFitMaterial later refuses weights
    // whose sum is more than 1e-9 away from 1, so the three stored here must belong together.
    Global::NormaliseWeights(kd, kqs, kg, p[piKd], p[piKqs], p[piKg]);
    Global::PostIfEditing(*cds3C);
    // Read before Append below, after which the current record is the new, empty one. An empty
    // table gives blank texts and a linear scale.
    const std::string oldName = cds3C->IsEmpty() ? std::string() : cds3C->FieldByName("MaterialName")->AsString();
    const std::string oldRem = cds3C->IsEmpty() ? std::string() : cds3C->FieldByName("Rem")->AsString();
    const bool oldLog = cds3C->IsEmpty() ? false : cds3C->FieldByName("LogScale")->AsBoolean();

    // Writes into whichever record is being inserted or edited, so both branches share it. It must
    // run between Append or Edit and Post.
    auto writeRun = [&] {
        cds3C->FieldByName("FittingFinishTime")->SetAsDateTime(Times.RunFinishTime);
        cds3C->FieldByName("NRestarts")->SetAsInteger(Settings.NRestarts);
        cds3C->FieldByName("StagnationLength")->SetAsFloat(double(Settings.StagnationLength));
        cds3C->FieldByName("LimitingSwarmContraction")->SetAsFloat(double(Settings.LimitingSwarmContraction));
        cds3C->FieldByName("Metric")->SetAsInteger(Settings.Metric);
        cds3C->FieldByName("FittingDuration")->SetAsString(Times.RunDurationText);
        cds3C->FieldByName("ObjF")->SetAsFloat(double(Run.BestObjective));
        cds3C->FieldByName("KD")->SetAsFloat(double(kd));
        cds3C->FieldByName("RD")->SetAsFloat(double(p[piRd]));
        // The diffuse reflectance is the weight times the partial reflectance: 0.5 and 0.4 give
        // 0.2.
        cds3C->FieldByName("DHR_D")->SetAsFloat(double(kd * p[piRd]));
        cds3C->FieldByName("KS")->SetAsFloat(double(kqs));
        cds3C->FieldByName("RS")->SetAsFloat(double(p[piRqs]));
        cds3C->FieldByName("SigmaS")->SetAsFloat(double(p[piSigmaQs]));
        cds3C->FieldByName("KG")->SetAsFloat(double(kg));
        cds3C->FieldByName("RG")->SetAsFloat(double(p[piRg]));
        cds3C->FieldByName("SigmaG")->SetAsFloat(double(p[piSigmaG]));
    };

    bool stored = false;
    {
        // With the controls off and BulkUpdate up, the many posts below do not redraw the window
        // one by one. All these guards end with the block, so ShowRecordState afterwards shows the
        // stored fit once.
        TControlsDisabled c3(*cds3C), ca(*cdsAngles), cb(*cdsBRDF);
        TFlagGuard bulk(Global::BulkUpdate);
        if (AsNewRecord) {
            std::string name = oldName;
            // Asked before Append, so a cancelled question leaves no half-made record behind.
            if (!Application().Dialogs().InputQuery("Save Results in Database", "New Record Name", name))
                return false;
            cds3C->Append();
            cds3C->FieldByName("MaterialName")->SetAsString(name);
            writeRun();
            cds3C->FieldByName("LogScale")->SetAsBoolean(oldLog);
            cds3C->FieldByName("Rem")->SetAsString(oldRem);
            // The record is posted before its angles are added, so that the nested rows below
            // attach to a record that is already in the table.
            cds3C->Post();
            // The measured data are taken from the arrays and not from the tables, which by now
            // show the new record and are still empty. The loop goes no further than the shorter
            // of the two sets.
            for (int i = 0; i < Run.BestFittedBRDF.Count && i < FittingMain::MeasuredBRDF.Count; ++i) {
                const IncidenceBRDF &m = FittingMain::MeasuredBRDF.Angles[std::size_t(i)];
                const IncidenceBRDF &f = Run.BestFittedBRDF.Angles[std::size_t(i)];
                cdsAngles->Append();
                cdsAngles->FieldByName("IncidenceAngle")->SetAsFloat(double(m.IncidenceAngle));
                cdsAngles->Post();
                for (int n = 0; n < m.Count; ++n) {
                    cdsBRDF->Append();
                    cdsBRDF->FieldByName("ViewingAngle")->SetAsFloat(double(m.ViewingAngle[std::size_t(n)]));
                    cdsBRDF->FieldByName("mBRDF")->SetAsFloat(double(m.BRDF[std::size_t(n)]));
                    // A row without a fitted counterpart keeps its fBRDF blank instead of getting
                    // a made-up 0.
                    if (n < f.Count)
                        cdsBRDF->FieldByName("fBRDF")->SetAsFloat(double(f.BRDF[std::size_t(n)]));
                    cdsBRDF->Post();
                }
            }
            cdsAngles->First();
        } else {
            cds3C->Edit();
            writeRun();
            cds3C->Post();
            const int keep = cdsAngles->RecNo();
            int i = 0;
            // The i-th angle and the n-th row get the i-th and n-th array entries. This holds
            // because the indexes sort the rows as LoadBRDF read them, and because writing fBRDF
            // touches no key field, so a post does not move the row under the loop.
            for (cdsAngles->First(); !cdsAngles->Eof() && i < Run.BestFittedBRDF.Count; cdsAngles->Next(), ++i) {
                const IncidenceBRDF &f = Run.BestFittedBRDF.Angles[std::size_t(i)];
                int n = 0;
                for (cdsBRDF->First(); !cdsBRDF->Eof() && n < f.Count; cdsBRDF->Next(), ++n) {
                    cdsBRDF->Edit();
                    cdsBRDF->FieldByName("fBRDF")->SetAsFloat(double(f.BRDF[std::size_t(n)]));
                    cdsBRDF->Post();
                }
            }
            if (keep >= 1)
                cdsAngles->SetRecNo(keep);
        }
        stored = true;
    }
    // Posts the master record in case the work on its nested rows has left it in editing.
    Global::PostIfEditing(*cds3C);
    ShowRecordState();
    return stored;
}

// ---- report ----------------------------------------------------------------------------------

void TFFittingMain::BuildFitReport()
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    DB::TDataSet &m = *cds3C;
    std::vector<std::string> l;
    // A date that was never set prints as an empty text, so a record without a fit still gets its
    // line.
    auto dt = [&](const char *f) {
        DB::TField *d = m.FieldByName(f);
        return d->IsNull() ? std::string() : Global::FormatDateTimeGlobal(d->AsDateTime());
    };
    l.push_back(ReportBanner);
    l.push_back("");
    l.push_back("Material Name: " + m.FieldByName("MaterialName")->AsString());
    l.push_back("Record Creation Time " + dt("DateTime"));
    l.push_back("Fitting Finish Time: " + dt("FittingFinishTime"));
    l.push_back("Fitting Duration: " + m.FieldByName("FittingDuration")->AsString());
    l.push_back("");
    l.push_back("=== Fitting Results ===");
    l.push_back("");
    const std::string metric =
        Blank(m, "Metric") ? std::string() : FittingMain::MetricName(m.FieldByName("Metric")->AsInteger());
    l.push_back("Metric: " + metric);
    l.push_back("Objective Function = " + FieldText(m, "ObjF"));
    l.push_back("Number of Restarts: " + m.FieldByName("NRestarts")->AsString());
    l.push_back("Restart Criteria:");
    l.push_back("Stagnation Length: " + FieldText(m, "StagnationLength"));
    l.push_back("Swarm Contraction: " + FieldText(m, "LimitingSwarmContraction"));
    l.push_back("");
    // Components without a weight contribute nothing, so their reflectance and sigma are left out
    // of the report. A K_qs of 0.3 prints R_qs and Sigma_qs below it; a K_qs of 0 or a blank one
    // prints the weight line alone.
    auto positive = [&](const char *f) { return !Blank(m, f) && m.FieldByName(f)->AsFloat() > 0; };
    l.push_back("--- Diffuse component:");
    l.push_back("Weight (K_d) = " + FieldText(m, "KD"));
    if (positive("KD"))
        l.push_back("Partial Reflectance (R_d) = " + FieldText(m, "RD"));
    l.push_back("");
    l.push_back("--- Quasi-Specular component:");
    l.push_back("Weight (K_qs) = " + FieldText(m, "KS"));
    if (positive("KS")) {
        l.push_back("Partial Reflectance (R_qs) = " + FieldText(m, "RS"));
        l.push_back("Sigma_qs = " + FieldText(m, "SigmaS"));
    }
    l.push_back("");
    l.push_back("--- Glossy component:");
    l.push_back("Weight (K_g): " + FieldText(m, "KG"));
    if (positive("KG")) {
        l.push_back("Partial Reflectance (R_g) = " + FieldText(m, "RG"));
        l.push_back("Sigma_g = " + FieldText(m, "SigmaG"));
    }
    l.push_back("");
    // Turns false when there are no angles, or at the first angle without BRDF rows. The listing
    // then ends there and the comments are left out, but the report is still stored with what it
    // holds so far.
    bool complete = true;
    {
        const int keep = cdsAngles->RecNo();
        TControlsDisabled a(*cdsAngles), b(*cdsBRDF);
        if (cdsAngles->IsEmpty()) {
            l.push_back("=== No Incidence Angles found");
            complete = false;
        }
        for (cdsAngles->First(); complete && !cdsAngles->Eof(); cdsAngles->Next()) {
            l.push_back("Incidence Angle = " + FieldText(*cdsAngles, "IncidenceAngle") + "\xC2\xB0");
            l.push_back("");
            if (cdsBRDF->IsEmpty()) {
                l.push_back("=== No BRDF data found");
                complete = false;
                break;
            }
            l.push_back("Viewing Angle (\xC2\xB0)        Measured BRDF (1/sr)        Fitted BRDF (1/sr)   Fitted BRDF "
                        "- Measured BRDF (1/sr)");
            for (cdsBRDF->First(); !cdsBRDF->Eof(); cdsBRDF->Next()) {
                auto v = [&](const char *f) {
                    DB::TField *x = cdsBRDF->FieldByName(f);
                    // Blanks print as 0, so before a fit the last column shows the measured value
                    // with its sign turned: measured 0.25 gives -0.25.
                    return x->IsNull() ? 0.0L : (long double)x->AsFloat();
                };
                l.push_back(FittingMain::FitRowLine(v("ViewingAngle"), v("mBRDF"), v("fBRDF")));
            }
            l.push_back("");
        }
        if (keep >= 1)
            cdsAngles->SetRecNo(keep);
    }
    if (complete) {
        l.push_back("COMMENTS:");
        for (const std::string &c : Global::MemoLines(m.FieldByName("Rem")->AsString()))
            l.push_back(c);
    }
    m.Edit();
    // Replaces the whole field, including a splitting section added earlier. AppendSplittingReport
    // therefore has to run after this method, not before it.
    m.FieldByName("Report")->SetAsString(Join(l));
    m.Post();
}

// Adds a section to the end of the stored report and rebuilds nothing, so a second call without
// BuildFitReport in between adds a second section.
void TFFittingMain::AppendSplittingReport()
{
    if (cds3C->IsEmpty() || cdsSDHR->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    std::vector<std::string> l;
    l.push_back("");
    l.push_back("=== Spectral DHR Splitting ===");
    l.push_back("DHR is measured at incidence angle IA = " + FieldText(*cds3C, "IA0") + "\xC2\xB0");
    l.push_back("");
    l.push_back("   WL (\xC2\xB5m)         DHR(IA)      DHR_d        DHR_qs(IA)   DHR_g(IA)    R_d          R_qs         R_g");
    {
        TControlsDisabled s(*cdsSDHR);
        const int keep = cdsSDHR->RecNo();
        for (cdsSDHR->First(); !cdsSDHR->Eof(); cdsSDHR->Next()) {
            auto v = [&](const char *f) {
                DB::TField *x = cdsSDHR->FieldByName(f);
                return x->IsNull() ? 0.0L : (long double)x->AsFloat();
            };
            // The wavelength column is 10 wide, and the 7 blanks after it bring the first
            // reflectance under its heading.
            std::string line = Global::FloatToFixedPadded(10, 4, v("WL")) + std::string(7, ' ');
            bool first = true;
            for (const char *f : {"SDHR", "SDHR_D", "SDHR_S", "SDHR_G", "RD", "RS", "RG"}) {
                // The gap goes in front of each column but the first. A column of 8 and a gap of 5
                // make steps of 13, the distance between the headings above.
                line += (first ? "" : std::string(5, ' ')) + Global::FloatToFixedPadded(8, 4, v(f));
                first = false;
            }
            l.push_back(line);
        }
        if (keep >= 1)
            cdsSDHR->SetRecNo(keep);
    }
    std::string report = cds3C->FieldByName("Report")->AsString();
    report += "\r\n" + Join(l);
    cds3C->Edit();
    cds3C->FieldByName("Report")->SetAsString(report);
    cds3C->Post();
}

// ---- the fit as a material record ---------------------------------------------------------------

bool TFFittingMain::PackFitMaterial(bool WithSpectra, MaterialRecord &Rec, std::string &ErrorText)
{
    // A false result with an empty text means that the message has already been shown here, as for
    // a weight sum of 0. Callers test for this so that they do not open a second, empty message.
    ErrorText.clear();
    // Without a current record the result is true and Rec is left as it came in, so a caller that
    // needs a material has to make sure of a record first.
    if (!cds3C->Active() || cds3C->RecNo() < 1)
        return true;
    DB::TDataSet &m = *cds3C;
    const struct {
        const char *field, *text;
    } weights[] = {{"KD", "Weight for Diffuse Component is not specified"},
                   {"KS", "Weight for Quasi-Specular Component is not specified"},
                   {"KG", "Weight for Glossy Component is not specified"}};
    for (const auto &w : weights)
        if (Blank(m, w.field)) {
            ErrorText = w.text;
            return false;
        }
    const long double kd = m.FieldByName("KD")->AsFloat(), ks = m.FieldByName("KS")->AsFloat(),
                      kg = m.FieldByName("KG")->AsFloat();
    const long double sum = kd + ks + kg;
    if (sum == 0) {
        Application().ShowError("Sum of ComponentWeights is equal to 0\rPlease check your data");
        if (!run_.Running())
            EnableSplittingButtons(true);
        return false;
    }
    // The tolerance allows for the rounding of weights stored as doubles. Weights of 0.5, 0.3 and
    // 0.1 add up to 0.9 and are refused with a deviation of 0.1.
    if (std::fabs(sum - 1) > 1e-9L) {
        ErrorText = "Sum of Component Weights differs from 1\rDeviation is equal to "
                    + SysUtils::FloatToStrF(std::fabs(sum - 1), SysUtils::TFloatFormat::ffGeneral, 12, 9);
        return false;
    }
    const struct {
        const char *field, *text;
    } rest[] = {{"SigmaS", "Parameter Sigma for Quasi-Specular Component is not specified"},
                {"SigmaG", "Parameter Sigma for Glossy Component is not specified"},
                {"RD", "Partial Reflectance Rd for Diffuse Component is not specified"},
                {"RS", "Partial Reflectance Rqs for Quasi-Specular Component is not specified"},
                {"RG", "Partial Reflectance Rg for Glossy Component is not specified"}};
    // These are asked for even when the component's weight is 0, unlike in the report, which
    // leaves them out.
    for (const auto &r : rest)
        if (Blank(m, r.field)) {
            ErrorText = r.text;
            return false;
        }
    MaterialRecord rec; // zeroed: what the fit does not fill stays zero
    rec.Name = m.FieldByName("MaterialName")->AsString();
    rec.DateTime = m.FieldByName("DateTime")->AsDateTime();
    rec.Kd = kd;
    rec.Kqs = ks;
    rec.Kg = kg;
    rec.SigmaQs = m.FieldByName("SigmaS")->AsFloat();
    rec.SigmaG = m.FieldByName("SigmaG")->AsFloat();
    // Slot 0 holds the reflectances of the fit itself, with no wavelength. Spectral rows go into
    // slots 1 and up, and a Count of 0 tells that there are none.
    rec.Count = 0;
    rec.Wavelength[0] = 0;
    rec.Rd[0] = m.FieldByName("RD")->AsFloat();
    rec.Rqs[0] = m.FieldByName("RS")->AsFloat();
    rec.Rg[0] = m.FieldByName("RG")->AsFloat();
    if (WithSpectra) {
        TClientDataSet &s = *cdsSDHR;
        Global::PostIfEditing(s);
        const int keep = s.RecNo();
        TControlsDisabled c(s);
        int n = 0;
        for (s.First(); !s.Eof() && n < MaterialRecord::MaxCount; s.Next()) {
            // Raised before use, so the first row goes into slot 1 and slot 0 keeps the fit. The
            // same number names the record in the messages, counted from 1 as a user counts. On a
            // blank the method returns with the cursor still on the row it complains about.
            ++n;
            if (Blank(s, "WL")) {
                ErrorText = "Wavelength of Spectral DHR is not specified for record # " + std::to_string(n);
                return false;
            }
            const long double wl = s.FieldByName("WL")->AsFloat();
            const struct {
                const char *field, *text;
            } parts[] = {{"RD", "Partial Spectral Reflectance for Diffuse Component is not specified for record # "},
                         {"RS", "Partial Spectral Reflectance for Quasi-Specular Component is not specified for "
                                "record # "},
                         {"RG", "Partial Spectral Reflectance for Glossy Component is not specified for record # "}};
            for (const auto &p : parts)
                if (Blank(s, p.field)) {
                    ErrorText = p.text + std::to_string(n) + " (Wavelength = "
                                + SysUtils::FloatToStrF(wl, SysUtils::TFloatFormat::ffFixed, 10, 6) + " \xC2\xB5m)";
                    return false;
                }
            rec.Wavelength[n] = wl;
            rec.Rd[n] = s.FieldByName("RD")->AsFloat();
            rec.Rqs[n] = s.FieldByName("RS")->AsFloat();
            rec.Rg[n] = s.FieldByName("RG")->AsFloat();
        }
        rec.Count = n;
        if (keep >= 1)
            s.SetRecNo(keep);
    }
    // Assigned only when all checks have passed, so a failure leaves the caller's record
    // untouched.
    Rec = rec;
    return true;
}

// ---- data files and exports ------------------------------------------------------------------

void TFFittingMain::btnLoadBRDFClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    const std::string file = Global::OpenTextFileDialog("BRDF for One Incidence Angle", Global::FittingBRDFFolder);
    if (SysUtils::Trim(file).empty())
        return;
    long double angle = 0;
    std::vector<std::pair<long double, long double>> pairs;
    std::string error;
    if (!FittingMain::ReadBRDFFile(file, angle, pairs, error)) {
        Application().ShowError(error);
        return;
    }
    const std::string angleText = SysUtils::FloatToStr(angle);
    // Written as a negated range so that a value that is not a number, for which each comparison
    // is false, is refused as well.
    if (!(angle >= 0 && angle <= 89.999L)) {
        Application().ShowError("Incidence angle " + angleText + " is out of range [0\xC2\xB0, 89.999\xC2\xB0]");
        return;
    }
    // Looks for exactly the same number: 30 finds a stored 30, while 30.0001 counts as a new
    // angle. A hit also makes that angle current, so cdsBRDF shows the rows that are to be
    // replaced below.
    const bool exists = cdsAngles->Locate("IncidenceAngle", {double(angle)});
    if (exists) {
        if (Application().AskYesNo("Dataset already contains data for the incidence angle of " + angleText
                                   + "\xC2\xB0\rExisting data for " + angleText
                                   + "\xC2\xB0 will be replaced\rContinue?")
            != Dialogs::mrYes)
            return;
    } else if (cdsAngles->RecordCount() >= PSO_BRDF::MaxIncidenceAngles) {
        Application().ShowError("Dataset already contains data for 6 incidence angles\rIf you wish to add data for "
                                "new incidence angle you have to delete one of the existing incidence angles");
        return;
    }
    int dropped = 0;
    {
        // Replacement was confirmed above, so the handler does not ask again for each row.
        // BulkUpdate stays down, which lets cdsBRDFAfterDelete blank the fit.
        TFlagGuard skip(Global::SkipDeleteConfirm);
        if (exists) {
            // Replacing the rows drops the record's fit, as any deletion of measured data does.
            while (!cdsBRDF->IsEmpty()) {
                cdsBRDF->First();
                cdsBRDF->Delete();
            }
        } else {
            cdsAngles->Append();
            cdsAngles->FieldByName("IncidenceAngle")->SetAsFloat(double(angle));
            cdsAngles->Post();
        }
        TControlsDisabled c(*cdsBRDF);
        for (std::size_t i = 0; i < pairs.size() && i < std::size_t(PSO_BRDF::MaxViewingAngles); ++i) {
            // Each pair has its own try, so one refused pair does not stop the load. With (10,
            // 0.2) and (10, 0.3) the first is stored, and the second meets the unique index, is
            // cancelled and counted. Without Cancel the refused row would still be open at the
            // next Append.
            cdsBRDF->Append();
            try {
                cdsBRDF->FieldByName("ViewingAngle")->SetAsFloat(double(pairs[i].first));
                cdsBRDF->FieldByName("mBRDF")->SetAsFloat(double(pairs[i].second));
                cdsBRDF->Post();
            } catch (const std::exception &) {
                cdsBRDF->Cancel();
                ++dropped;
            }
        }
        Global::PostIfEditing(*cds3C);
    }
    ShowRecordState();
    if (dropped > 0)
        Application().ShowInformation("BRDF data for " + std::to_string(dropped) + " duplicated Viewing Angle"
                                      + (dropped > 1 ? "s were " : " was ") + "rejected");
}

void TFFittingMain::btnSaveBRDFsClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    const std::string file = Global::SaveTextFileDialog(
        "BRDF Fitting Results", Global::FittingResultsFolder,
        Global::SanitiseFileName(cds3C->FieldByName("MaterialName")->AsString() + "_FRes"));
    if (SysUtils::Trim(file).empty())
        return;
    // Full scientific notation, so that small BRDF values keep their digits.
    auto w = [](long double v) {
        return SysUtils::ScientificText(v);
    };
    std::string text;
    {
        const int keep = cdsAngles->RecNo();
        TControlsDisabled a(*cdsAngles), b(*cdsBRDF);
        for (cdsAngles->First(); !cdsAngles->Eof(); cdsAngles->Next()) {
            // Each angle opens a block with its own heading. Because of these words the file is
            // for reading elsewhere: ReadBRDFFile accepts numbers only and would refuse it.
            text += w(cdsAngles->FieldByName("IncidenceAngle")->AsFloat()) + "  // Incidence Angle (deg.)\r\n";
            text += "  Viewing Angle (deg.)      Measured BRDF (1/sr)      Fitted BRDF (1/sr)\r\n";
            for (cdsBRDF->First(); !cdsBRDF->Eof(); cdsBRDF->Next()) {
                auto v = [&](const char *f) {
                    DB::TField *x = cdsBRDF->FieldByName(f);
                    // A blank is written as 0 to keep three numbers in each line, so rows without
                    // a fit show 0 in the last column.
                    return x->IsNull() ? 0.0L : (long double)x->AsFloat();
                };
                text += w(v("ViewingAngle")) + "   " + w(v("mBRDF")) + "   " + w(v("fBRDF")) + "\r\n";
            }
        }
        if (keep >= 1)
            cdsAngles->SetRecNo(keep);
    }
    if (Global::WriteAnsiTextFile(file, text) != Global::TTextFileWrite::Written)
        Application().ShowError("Error writing file");
}

void TFFittingMain::btnSaveClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    const std::string file =
        Global::SaveTextFileDialog("BRDF Fitting and Spectral DHR Splitting Report", Global::FittingReportsFolder,
                                   cds3C->FieldByName("MaterialName")->AsString() + "_rep");
    if (SysUtils::Trim(file).empty())
        return;
    // Splitting the memo and joining it again gives CR LF between the lines, and the one added
    // here closes the last line.
    if (Global::WriteAnsiTextFile(file, Join(Global::MemoLines(cds3C->FieldByName("Report")->AsString())) + "\r\n")
        != Global::TTextFileWrite::Written)
        Application().ShowError("Cannot write in file " + file);
}

void TFFittingMain::btnExportClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    if (cdsSDHR->IsEmpty()) {
        Application().ShowError("No spectral data found.");
        return;
    }
    // The record's own name is proposed; the user's answer names the exported material only, and
    // the fit record keeps its name.
    std::string name = cds3C->FieldByName("MaterialName")->AsString();
    if (!Application().Dialogs().InputQuery("Export to MATERIALS database", "Enter Material New Name", name))
        return;
    if (SysUtils::Trim(name).empty()) {
        Application().ShowError("Material Name cannot be blanck");
        return;
    }
    // The materials window takes the record into its own database, so there is nothing to export
    // to without it.
    if (!FMaterials) {
        Application().ShowError("The materials database is not open");
        return;
    }
    MaterialRecord rec;
    rec.Name = name;
    // Unlike PackFitMaterial, this way out does not ask for complete data: a blank counts as 0,
    // and a refusal can come only from InsertMaterialRecord.
    auto v = [](DB::TDataSet &ds, const char *f) {
        DB::TField *x = ds.FieldByName(f);
        return x->IsNull() ? 0.0L : (long double)x->AsFloat();
    };
    rec.Kd = v(*cds3C, "KD");
    rec.Kqs = v(*cds3C, "KS");
    rec.Kg = v(*cds3C, "KG");
    rec.SigmaQs = v(*cds3C, "SigmaS");
    rec.SigmaG = v(*cds3C, "SigmaG");
    const std::vector<std::string> rem = Global::MemoLines(cds3C->FieldByName("Rem")->AsString());
    // Comment lines beyond MaxRemarks are left out of the exported material.
    rec.RemarkCount = int(std::min<std::size_t>(rem.size(), MaterialRecord::MaxRemarks));
    for (int i = 0; i < rec.RemarkCount; ++i)
        rec.Remarks[i] = rem[std::size_t(i)];
    {
        const int keep = cdsSDHR->RecNo();
        TControlsDisabled c(*cdsSDHR);
        int n = 0;
        for (cdsSDHR->First(); !cdsSDHR->Eof() && n < MaterialRecord::MaxCount; cdsSDHR->Next()) {
            // Counted up first, so that the rows fill slots 1 to n and n ends as the Count: three
            // rows take slots 1, 2 and 3. Rows beyond MaxCount are not exported.
            ++n;
            rec.Wavelength[n] = v(*cdsSDHR, "WL");
            rec.Rd[n] = v(*cdsSDHR, "RD");
            rec.Rqs[n] = v(*cdsSDHR, "RS");
            rec.Rg[n] = v(*cdsSDHR, "RG");
        }
        rec.Count = n;
        if (keep >= 1)
            cdsSDHR->SetRecNo(keep);
    }
    std::string error;
    // The reason for a refusal comes back in error and is shown as it is.
    if (!FMaterials->InsertMaterialRecord(rec, error))
        Application().ShowError(error);
}

void TFFittingMain::btnEraseFittingClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    if (Application().AskYesNo("You're going to erase all fitting data for the current dataset\rThis operation is "
                               "irreversible\rContinue?")
        != Dialogs::mrYes)
        return;
    {
        // Held up for the whole clearing, so the window is brought up to date once, by
        // ShowRecordState after the block.
        TFlagGuard bulk(Global::BulkUpdate);
        const int keep = cdsAngles->RecNo();
        TControlsDisabled a(*cdsAngles), b(*cdsBRDF);
        // Goes through the rows of each angle and blanks the fitted value alone; the measured one
        // stays, so the data can be fitted again.
        for (cdsAngles->First(); !cdsAngles->Eof(); cdsAngles->Next())
            for (cdsBRDF->First(); !cdsBRDF->Eof(); cdsBRDF->Next()) {
                cdsBRDF->Edit();
                cdsBRDF->FieldByName("fBRDF")->Clear();
                cdsBRDF->Post();
            }
        if (keep >= 1)
            cdsAngles->SetRecNo(keep);
        cdsBRDF->First();
        // The metric is kept, as it is a setting for the next fit as much as a result of the last
        // one.
        ClearFitFields(false);
    }
    ShowRecordState();
}

void TFFittingMain::btnCloseClick(TObject *)
{
    // The close posts what is pending, and asks about an edit that cannot be posted.
    Close();
}

void TFFittingMain::btnLoadBRDFMatrixClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    const std::string file = Global::OpenTextFileDialog("BRDF Matrix", Global::FittingMatrixFolder);
    if (SysUtils::Trim(file).empty())
        return;
    FittingMain::TBRDFMatrix matrix;
    std::string error;
    const bool read = FittingMain::ReadBRDFMatrixFile(file, matrix, error);
    // Shown even when the reading failed, because notices can be collected before the line that
    // ended it.
    for (const std::string &notice : matrix.Notices)
        Application().ShowError(notice);
    if (!read) {
        Application().ShowError(error);
        return;
    }
    const int n = int(matrix.Angles.size());
    const std::vector<long double> &angles = matrix.Angles;
    const std::vector<std::vector<long double>> &rows = matrix.Rows;
    if (!cdsAngles->IsEmpty()
        && Application().AskYesNo("All existing BRDF data will be replaced\rContinue?") != Dialogs::mrYes)
        return;
    int dropped = 0;
    {
        TFlagGuard skip(Global::SkipDeleteConfirm);
        // Both flags are needed: this one silences the question per angle, the other the one per
        // BRDF row. BulkUpdate is left down, so cdsAnglesAfterDelete clears the old fit as the
        // angles go.
        TFlagGuard skipAngles(FittingMain::SkipAngleDeleteConfirm);
        while (!cdsAngles->IsEmpty()) {
            cdsAngles->First();
            cdsAngles->Delete();
        }
        TControlsDisabled c3(*cds3C), ca(*cdsAngles), cb(*cdsBRDF);
        for (int i = 0; i < n; ++i) {
            cdsAngles->Append();
            cdsAngles->FieldByName("IncidenceAngle")->SetAsFloat(double(angles[std::size_t(i)]));
            try {
                cdsAngles->Post();
            } catch (const std::exception &) {
                // A repeated angle is refused by the table's unique index.
                cdsAngles->Cancel();
                // The whole column of a repeated angle is left out, since its rows would otherwise
                // land in whatever angle is current. It does not add to the count of dropped rows.
                continue;
            }
            for (const auto &row : rows) {
                cdsBRDF->Append();
                try {
                    cdsBRDF->FieldByName("ViewingAngle")->SetAsFloat(double(row[0]));
                    // Column 0 is the viewing angle, so the value for angle i stands at i + 1.
                    // With the angles 10 and 30, the row -5 0.1 0.2 gives 0.1 to the first and 0.2
                    // to the second.
                    cdsBRDF->FieldByName("mBRDF")->SetAsFloat(double(row[std::size_t(i) + 1]));
                    cdsBRDF->Post();
                } catch (const std::exception &) {
                    // A value the table refuses (a BRDF below 0, a viewing angle beyond
                    // grazing or repeated) is told, as for a file of one angle.
                    cdsBRDF->Cancel();
                    ++dropped;
                }
            }
        }
        cdsAngles->First();
    }
    Global::PostIfEditing(*cds3C);
    ShowRecordState();
    if (dropped > 0)
        Application().ShowInformation("BRDF data for " + std::to_string(dropped) + " duplicated Viewing Angle"
                                      + (dropped > 1 ? "s were " : " was ") + "rejected");
}

void TFFittingMain::btnSave3CClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    MaterialRecord rec;
    std::string error;
    // Spectral rows are packed when there are any; otherwise the file gets the single set of
    // reflectances from the fit. An empty error means that PackFitMaterial has shown its message
    // itself.
    if (!PackFitMaterial(!cdsSDHR->IsEmpty(), rec, error)) {
        if (!error.empty())
            Application().ShowError(error);
        return;
    }
    // Asked before the dialog, so the user does not choose a name for a material that the file
    // format cannot hold.
    if (const std::string refusal = Materials::Unwritable3CText(rec); !refusal.empty()) {
        Application().ShowError(refusal);
        return;
    }
    // The folder is made first because the dialog below opens in it.
    Global::ForceFolders(Global::MaterialsFolder);
    TFileDialogOptions o;
    o.Title = "VELMORA: Save Material in 3C File";
    o.FileName = Global::SanitiseFileName(cds3C->FieldByName("MaterialName")->AsString() + "_"
                                          + Global::FormatDateTimeGlobal(cds3C->FieldByName("DateTime")->AsDateTime()));
    o.DefaultExt = "3C";
    o.Filter = "3C Files (*.3C)|*.3C";
    o.FilterIndex = 1;
    o.InitialDir = Global::MaterialsFolder;
    o.OverwritePrompt = true;
    const std::string file = Application().Dialogs().SaveFileName(o);
    if (SysUtils::Trim(file).empty())
        return;
    // A failed write throws; it is turned into a message here so that the window stays usable.
    try {
        rec.SaveToFile(file);
    } catch (const std::exception &) {
        Application().ShowError("Error writing file");
    }
}

void TFFittingMain::btnSaveTableClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    // The row being typed has to be in the table before it is tested and written.
    Global::PostIfEditing(*cdsSDHR);
    // A blank SDHR_D in the current row is taken as the sign that no splitting has been done, in
    // which case there are only measured values.
    if (cdsSDHR->IsEmpty() || Blank(*cdsSDHR, "SDHR_D")) {
        Application().ShowError("No spectral data found");
        return;
    }
    MaterialRecord rec;
    std::string error;
    // Packing serves as a check here: the lines below are read from the table and not from rec,
    // but a blank weight or partial reflectance stops the save before a file is chosen.
    if (!PackFitMaterial(true, rec, error)) {
        if (!error.empty())
            Application().ShowError(error);
        return;
    }
    const std::string file = Global::SaveTextFileDialog(
        "Save Results", Global::SplittingResultsFolder,
        Global::SanitiseFileName(cds3C->FieldByName("MaterialName")->AsString() + "; "
                                 + Global::FormatDateTimeGlobal(cds3C->FieldByName("DateTime")->AsDateTime())
                                 + "_SRes"));
    if (SysUtils::Trim(file).empty())
        return;
    auto w = [](long double v) { return SysUtils::ScientificText(v); };
    std::string text =
        "// Wavelength (\xC2\xB5m), Measured DHR(IA0), DHR_d, DHR_qs(IA0), DHR_g(IA0), R_d, R_qs, R_g\r\n";
    {
        const int keep = cdsSDHR->RecNo();
        TControlsDisabled c(*cdsSDHR);
        for (cdsSDHR->First(); !cdsSDHR->Eof(); cdsSDHR->Next()) {
            std::string line;
            // The fields follow the order of the heading line above. A blank one is written as 0,
            // so each line has eight numbers and the columns do not shift.
            for (const char *f : {"WL", "SDHR", "SDHR_D", "SDHR_S", "SDHR_G", "RD", "RS", "RG"}) {
                DB::TField *x = cdsSDHR->FieldByName(f);
                line += (line.empty() ? "" : " ") + w(x->IsNull() ? 0.0L : (long double)x->AsFloat());
            }
            text += line + "\r\n";
        }
        if (keep >= 1)
            cdsSDHR->SetRecNo(keep);
    }
    if (Global::WriteAnsiTextFile(file, text) != Global::TTextFileWrite::Written)
        Application().ShowError("Cannot write in file " + file);
}
