/*
 * Keeps the finished modeling runs in a table with one record per run and a nested table of result
 * rows, and lets the user browse, sort, search, comment and export them. A run enters through
 * AddRunRecord, which first renders the text report and then stores it with the figures; the
 * report is later exported from that stored text, while the results file is built anew from the
 * nested rows. Loading decides the flag available_, which later guards both adding and saving, so
 * an unreadable file is left untouched. The sort order lives in sortIndex_, shared by the radio
 * group, the name search and the delete handlers.
 */
#include "app/Results.h"

#include "appkit/DeleteRecords.h"
#include "appkit/WindowParts.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "controls/RzRadGrp.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

// Starts as null; neither the constructors nor the destructor of TFResults touch it.
TFResults *FResults = nullptr;

namespace Results {

namespace {

// IndexByName goes with sortIndex_ 0 and IndexByStart with 1. The two row indexes belong to the
// nested table and order it by wavelength or by viewing condition first.
const char *const IndexByName = "cdsResultsIndex1";
const char *const IndexByStart = "cdsResultsIndex2";
const char *const RowIndexByWavelength = "cdsSEERTIndex1";
const char *const RowIndexByVC = "cdsSEERTIndex2";

// The separator goes between lines and not after the last one: "a" and "b" with "\r" give "a\rb".
// No lines, or one empty line, give an empty text, so the result alone cannot tell these two cases
// apart.
std::string Join(const std::vector<std::string> &lines, const char *separator)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += separator;
        text += lines[i];
    }
    return text;
}

// Lines as a memo sees them: CR LF, CR or LF end a line; a final line end adds no line.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    // True while characters have been collected since the last line end. It makes "a\r\nb" and
    // "a\r\nb\r\n" both give the two lines "a" and "b", whereas "\n" gives one empty line.
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
            // The LF of a CR LF pair is skipped here; otherwise it would count as a second line
            // end and add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending)
        lines.push_back(line);
    return lines;
}

int ParamCount(int viewIndex)
{
    // The check has to precede the conversion to size_t, which would turn -1 into a huge index.
    SysUtils::CheckIndex(viewIndex, 0, 2);
    return Global::VCParamCount[size_t(viewIndex)];
}

// Both k and v count from 1, as the arrays of the record do. A k outside 1 to 3 falls through to
// the fourth parameter, so callers must keep k within ParamCount.
long double VCParam(const DatasetRecord &d, int k, int v)
{
    switch (k) {
    case 1: return d.VCParam1[v];
    case 2: return d.VCParam2[v];
    case 3: return d.VCParam3[v];
    default: return d.VCParam4[v];
    }
}

// The results and report files, in the code page of every text file the program writes.
void WriteReportText(const std::string &fileName, const std::string &text)
{
    // A file that cannot be opened and one that fails during writing get different messages. Both
    // leave as exceptions, which the save buttons catch and show.
    switch (Global::WriteAnsiTextFile(fileName, text)) {
    case Global::TTextFileWrite::Written:
        return;
    case Global::TTextFileWrite::NotOpened:
        throw SysUtils::EInOutError("Cannot save file " + fileName);
    case Global::TTextFileWrite::NotWritten:
        break;
    }
    throw SysUtils::EInOutError("Error writing file " + fileName);
}

void WriteFileLines(const std::string &fileName, const std::vector<std::string> &lines)
{
    // The whole text is put together before the file is touched, and the last line gets its CR LF
    // as well.
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    WriteReportText(fileName, text);
}

} // namespace

std::string CorruptedText() { return std::string("File \"") + DatabaseFileName + "\" is corrupted"; }

// The CR in these messages starts a new line in the message text.
std::string NotFoundText()
{
    return std::string("File \"") + DatabaseFileName + "\" not found\rEmpty database will be created";
}

std::string RunsRefusedText()
{
    return std::string("The results database \"") + DatabaseFileName
           + "\" could not be loaded, so the results of a run could not be stored.\r"
             "Monte Carlo modeling is not available until the file is repaired or removed "
             "and VELMORA is started again.";
}

// Turns mixed line ends into single CRs. SplitLines drops a final line end, so it is put back
// here: "a\r\nb\n" becomes "a\rb\r". Without that, a closing line break would vanish from the text
// on conversion.
std::string ToMemoLines(const std::string &text)
{
    std::string out = Join(SplitLines(text), "\r");
    if (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        out += '\r';
    return out;
}

// The way back to a file: lines of any style come out with CR LF, the last one included, so "a\rb"
// becomes "a\r\nb\r\n". An empty text stays empty.
std::string ToFileLines(const std::string &memoText)
{
    std::string out;
    for (const std::string &line : SplitLines(memoText))
        out += line + "\r\n";
    return out;
}

// Builds the report as a list of lines, input data first and results after, and joins them with CR
// for storing in the memo field; ToFileLines changes the line ends on export. Run.Dataset and
// Run.Tables are dereferenced straight away, so both must be set, which AddRunRecord checks before
// calling.
std::string RunReport(const TRunData &run, const SysUtils::TFormatSettings &fs)
{
    const DatasetRecord &d = *run.Dataset;
    const Compute::TResultTables &r = *run.Tables;
    const int vi = d.ViewIndex;
    // ParamCount also checks vi, so this must stay ahead of the lookups by kind further down.
    const int k = ParamCount(vi);
    // At least one temperature point makes the cavity nonisothermal. This one flag selects the
    // temperature table above and the two extra result columns below, so they appear or disappear
    // together.
    const bool noniso = d.NTD >= 1;
    auto F = [&fs](int width, int decimals, long double value) {
        return Global::FloatToFixedPadded(width, decimals, value, fs);
    };
    auto DT = [](SysUtils::TDateTime t) { return Global::FormatDateTimeGlobal(t); };
    std::vector<std::string> L;

    L.push_back(BannerText);
    L.push_back("");
    L.push_back("INITIAL DATA " + std::string(50, '='));
    L.push_back("Dataset Name: " + d.DatasetName);
    L.push_back("Dataset Creation Time: " + DT(d.DateTime));
    L.push_back("");

    L.push_back(d.Baffled ? "CAVITY WITH DIAPHRAGM" : "CAVITY WITHOUT DIAPHRAGM");
    L.push_back("Cylindrical part radius: " + F(14, 8, d.R));
    L.push_back("Cavity length: " + F(14, 8, d.Length));
    L.push_back("Bottom inclination angle (\xC2\xB0): " + F(7, 4, d.Angle));
    if (d.Baffled)
        L.push_back("Aperture radius: " + F(14, 8, d.RA));
    L.push_back("");

    L.push_back("Material of bottom: " + d.MaterialBottom + "; " + DT(d.DTBottom));
    L.push_back("Material of cylindrical part: " + d.MaterialCylPart + "; " + DT(d.DTCylPart));
    if (d.Baffled)
        L.push_back("Material of diaphragm: " + d.MaterialDiaphragm + "; " + DT(d.DTDiaphragm));
    else
        L.push_back("CAVITY WITHOUT DIAPHRAGM");
    L.push_back("");

    if (!noniso) {
        L.push_back("Isothermal cavity");
    } else {
        L.push_back("T ref (K): " + F(10, 4, d.TRef));
        L.push_back("T  bg (K): " + F(10, 4, d.TBg));
        L.push_back("Number of temperature points: " + SysUtils::IntToStr(d.TDCount));
        L.push_back(" xi             z              T (K)");
        // Points are stored from index 1, so the loop includes TDCount itself.
        for (int i = 1; i <= d.TDCount; ++i)
            L.push_back(F(9, 6, d.Xi[i]) + " " + F(14, 6, d.Z[i]) + " " + F(14, 6, d.T[i]));
    }
    L.push_back("");

    // The names are strung together with no separator of their own. The lines after this hold one
    // viewing condition each, its parameters in the same order as these names.
    std::string labels;
    for (int p = 1; p <= k; ++p)
        labels += Global::VCParamNames[size_t(vi)][size_t(p)];
    L.push_back(Global::VCKindNames[size_t(vi)] + "; Parameters: " + labels);
    for (int v = 1; v <= d.NVC; ++v) {
        std::string line;
        for (int p = 1; p <= k; ++p)
            line += F(14, 8, VCParam(d, p, v)) + " ";
        L.push_back(line);
    }

    L.push_back("");
    L.push_back("COMMENTS:");
    const std::vector<std::string> comments = SplitLines(run.Comments);
    // A run without comments still gets one blank line under the heading, so the section has the
    // same shape in both cases.
    if (comments.empty())
        L.push_back("");
    for (const std::string &line : comments)
        L.push_back(line);
    L.push_back("");

    // The same grouping as the results window's status pane; a report is a text file, so
    // the separators are the file's own, not the locale's.
    L.push_back("Number of Rays Traced: "
                + SysUtils::FloatToStrF(run.NRays, SysUtils::TFloatFormat::ffNumber, 18, 0));
    L.push_back("Modeling Start Time: " + DT(run.Start));
    L.push_back("Modeling Finish Time: " + DT(run.Finish));
    L.push_back("Modeling Duration: " + Global::ElapsedTimeText(run.Start, run.Finish));
    L.push_back("");

    L.push_back("RESULTS " + std::string(50, '='));
    L.push_back("");
    // One block per viewing condition, with the wavelengths as its lines. The stored rows run the
    // other way round, wavelength first; here the values come straight from the result tables,
    // addressed as (v, w).
    for (int v = 1; v <= d.NVC; ++v) {
        L.push_back("Viewing Conditions #" + SysUtils::IntToStr(v) + " of " + SysUtils::IntToStr(d.NVC) + " "
                    + std::string(30, '-'));
        std::string params;
        for (int p = 1; p <= k; ++p)
            params += Global::VCParamNames[size_t(vi)][size_t(p)] + " = " + F(10, 6, VCParam(d, p, v)) + "   ";
        L.push_back(params);
        L.push_back("");
        L.push_back(std::string("  Wavelength (\xC2\xB5m)    EEiso  ")
                    + (noniso ? "        EENoniso             RTNoniso" : ""));
        for (int w = 1; w <= d.NWL; ++w) {
            std::string line = "      " + F(10, 4, d.WL[w]) + "  " + F(12, 8, r.EEIso(v, w)) + "   ";
            // An isothermal run leaves its line after EEiso, matching the shorter heading above.
            if (noniso)
                line += F(12, 8, r.EENoniso(v, w)) + "   " + F(9, 4, r.RTNoniso(v, w)) + "   ";
            L.push_back(line);
        }
        L.push_back("");
    }
    return Join(L, "\r");
}

// Turns the plain numbers of a run into display texts, with no access to the tables. An index
// outside 0 to 2 is tolerated, unlike in RunReport: the kind stays empty and the parameter labels
// are not filled in.
TRunInfo RunInfoTexts(int viewIndex, int nwl, int ntd, int nv, double nRays, const SysUtils::TFormatSettings &fs)
{
    TRunInfo info;
    info.VC = viewIndex >= 0 && viewIndex <= 2 ? Global::VCKindNames[size_t(viewIndex)] : std::string();
    info.nwl = "Number of Wavelengths: " + SysUtils::IntToStr(nwl);
    info.ntd = ntd < 1 ? "Isothermal Cavity" : "Nonisothermal Cavity";
    info.nv = "Number of Viewing Conditions: " + SysUtils::IntToStr(nv);
    std::string rays = SysUtils::FloatToStrF(nRays, SysUtils::TFloatFormat::ffNumber, 18, 0, fs);
    // Short numbers are padded on the left to ten characters. With a comma as thousands separator,
    // 1000000 gives "1,000,000", nine characters, and gets one space; longer texts are left as
    // they are.
    if (rays.size() < 10)
        rays.insert(0, 10 - rays.size(), ' ');
    info.NRays = "Number of Rays Traced: " + rays;
    if (viewIndex >= 0 && viewIndex <= 2) {
        // Labels are copied for all four positions, counted from 1; ParamCount tells how many of
        // them apply to this kind.
        info.ParamCount = Global::VCParamCount[size_t(viewIndex)];
        for (int p = 1; p <= 4; ++p)
            info.ParamLabels[p] = Global::VCParamNames[size_t(viewIndex)][size_t(p)];
    }
    info.Nonisothermal = ntd >= 1;
    return info;
}

} // namespace Results

// ---- the window ------------------------------------------------------------------

using DB::TFieldType;

// Without a database folder the file name stays empty. OpenDatabase and SaveDatabase take that as
// a table held in memory alone.
TFResults::TFResults(TComponent *AOwner)
    : TFResults(AOwner, Global::DbFolder.empty() ? std::string() : Global::DbFolder + Results::DatabaseFileName)
{
}

// The order matters. OpenDatabase needs the tables, and on a damaged file it writes to pnlRight,
// so the controls must exist by then as well. The run information is filled last, when the data is
// in place.
TFResults::TFResults(TComponent *AOwner, const std::string &FileName) : TForm(AOwner), fileName_(FileName)
{
    SetName("FResults");
    SetCaption("VELMORA: RESULTS Database");
    SetBounds(0, 0, 1430, 800);
    CreateTables();
    CreateControls();
    WindowParts::FrameEdits(*this);
    OpenDatabase();
    ConnectControls();
    UpdateRunInfo();
}

TFResults::~TFResults() = default;

// Sets up both tables, their indexes and events before any file is read. The components are
// created with this form as owner, which is why the destructor has nothing to free by hand.
void TFResults::CreateTables()
{
    cdsResults = new DB::TClientDataSet(this);
    cdsResults->SetName("cdsResults");
    cdsSEERT = new DB::TClientDataSet(this);
    cdsSEERT->SetName("cdsSEERT");
    dsResults = new DB::TDataSource(this);
    dsResults->SetName("dsResults");
    dsSEERT = new DB::TDataSource(this);
    dsSEERT->SetName("dsSEERT");

    DB::TFieldDefs &f = cdsResults->FieldDefs();
    f.Add("DatasetName", TFieldType::ftString, 100);
    f.Add("DateTime", TFieldType::ftDateTime).DisplayFormat = Global::DateTimeFormat;
    f.Add("StartDateTime", TFieldType::ftDateTime).DisplayFormat = Global::DateTimeFormat;
    f.Add("FinishDateTime", TFieldType::ftDateTime).DisplayFormat = Global::DateTimeFormat;
    f.Add("ViewIndex", TFieldType::ftSmallint).DefaultExpression = "0";
    f.Add("nwl", TFieldType::ftSmallint);
    f.Add("nv", TFieldType::ftSmallint);
    f.Add("ntd", TFieldType::ftSmallint).DefaultExpression = "0";
    f.Add("NRays", TFieldType::ftFloat);
    f.Add("Rem", TFieldType::ftMemo);
    // Holds the result rows of the run inside its own record, so they are saved and deleted
    // together with it.
    f.Add("SEERT", TFieldType::ftDataSet);
    f.Add("Report", TFieldType::ftMemo);
    // Messages about a field name it as the window does.
    Global::LabelFields(f, {{"DatasetName", "Dataset Name"},
                            {"DateTime", "Created"},
                            {"StartDateTime", "Modeling Start"},
                            {"FinishDateTime", "Modeling Finish"},
                            {"ViewIndex", "Viewing Conditions"},
                            {"nwl", "Number of Wavelengths"},
                            {"nv", "Number of Viewing Conditions"},
                            {"ntd", "Cavity Surface"},
                            {"NRays", "Number of Rays"},
                            {"Rem", "Comments"},
                            {"SEERT", "Results"},
                            {"Report", "Report"}});
    // The unique key allows several runs of one dataset as long as their start times differ. A
    // second record with the same name, creation time and start is refused when posted, and names
    // that differ just in case count as equal.
    cdsResults->IndexDefs().Add(Results::IndexByName, "DatasetName;DateTime;StartDateTime",
                                DB::ixUnique | DB::ixCaseInsensitive);
    // Descending, so record 1 in this order is the run that started last.
    cdsResults->IndexDefs().Add(Results::IndexByStart, "StartDateTime", DB::ixPrimary | DB::ixDescending);
    cdsResults->CreateDataSet();
    cdsResults->SetIndexName(Results::IndexByStart);

    DB::TFieldDefs &n = cdsSEERT->FieldDefs();
    n.Add("Wavelength", TFieldType::ftFloat).DisplayFormat = "###0.####";
    n.Add("ivc", TFieldType::ftSmallint);
    for (const char *p : {"param1", "param2", "param3", "param4", "param5"})
        n.Add(p, TFieldType::ftFloat).DisplayFormat = "###0.######";
    n.Add("EEI", TFieldType::ftFloat).DisplayFormat = "###0.00000000";
    n.Add("EEN", TFieldType::ftFloat).DisplayFormat = "###0.00000000";
    n.Add("RTN", TFieldType::ftFloat).DisplayFormat = "###0.0000";
    Global::LabelFields(n, {{"Wavelength", "Wavelength (\xC2\xB5m)"},
                            {"ivc", "VC #"},
                            {"param1", "param1"},
                            {"param2", "param2"},
                            {"param3", "param3"},
                            {"param4", "param4"},
                            {"param5", "param5"},
                            {"EEI", "EEI"},
                            {"EEN", "EENoniso"},
                            {"RTN", "RTNoniso (K)"}});
    // Wavelength first, then condition number. AddRunRecord appends its rows in this same
    // sequence, and the unique key permits one row for each pair.
    cdsSEERT->IndexDefs().Add(Results::RowIndexByWavelength, "Wavelength;ivc", DB::ixPrimary | DB::ixUnique);
    cdsSEERT->IndexDefs().Add(Results::RowIndexByVC, "ivc;Wavelength", DB::ixUnique);
    cdsSEERT->SetIndexName(Results::RowIndexByWavelength);
    // The cast relies on SEERT being defined as ftDataSet above, and the field exists only after
    // CreateDataSet, so this link cannot be made earlier. From here on cdsSEERT shows the rows of
    // the current run and follows it when the record changes.
    cdsSEERT->SetDataSetField(static_cast<DB::TDataSetField *>(cdsResults->FieldByName("SEERT")));

    dsResults->SetDataSet(cdsResults);
    dsSEERT->SetDataSet(cdsSEERT);

    // The two delete events work as a pair: the first may change the sort order, and the second
    // puts it back.
    cdsResults->BeforeDelete = [this](DB::TDataSet *ds) { cdsResultsBeforeDelete(ds); };
    cdsResults->AfterDelete = [this](DB::TDataSet *ds) { cdsResultsAfterDelete(ds); };
    cdsResults->AfterScroll = [this](DB::TDataSet *) { cdsResultsAfterScroll(); };
}

void TFResults::OpenDatabase()
{
    // Set first, because SaveDatabase does nothing while it is false and the branch for a missing
    // file saves from within this method.
    available_ = true;
    // A table in memory needs no file and no change log, and it counts as available, so runs can
    // still be added.
    if (fileName_.empty()) {
        cdsResults->SetLogChanges(false);
    } else {
        std::string reason;
        switch (Global::LoadDatabaseFile(*cdsResults, fileName_, {}, &reason)) {
        case Global::TDatabaseFile::Loaded:
            break;
        case Global::TDatabaseFile::Corrupted:
            // Keep the file as it is for repair; with no table nothing can overwrite it.
            available_ = false;
            cdsResults->Close();
            // An empty-database notice would be false: there may be many runs in the file.
            pnlRight->SetCaption(Results::UnreadablePanelText);
            Application().ShowError(Global::CorruptedDatabaseText(Results::CorruptedText(), reason));
            return;
        // A missing file is an ordinary first start: the notice is passed along and the still
        // empty table is saved through SaveDatabase.
        case Global::TDatabaseFile::Missing:
            cdsResults->SetLogChanges(false);
            Global::CreateMissingDatabase(Results::NotFoundText(), [this] { SaveDatabase(); });
            break;
        }
    }
    // Start with the latest run on top, which with the descending index is the first record.
    sortIndex_ = 1;
    cdsResults->SetIndexName(Results::IndexByStart);
    // The row index is selected only if the table still defines it after loading.
    if (cdsSEERT->IndexDefs().IndexOf(Results::RowIndexByWavelength) >= 0)
        cdsSEERT->SetIndexName(Results::RowIndexByWavelength);
    cdsResults->First();
}

// Stores one run as a record plus NWL times NVC nested rows, for example 3 wavelengths and 2
// conditions make 6 rows. It returns false with ErrorText set when the database is unavailable,
// the run is out of range or storing fails, and in the last case takes back what was already
// stored. The file itself is not written here; that is left to SaveDatabase.
bool TFResults::AddRunRecord(const Results::TRunData &Run, std::string &ErrorText)
{
    ErrorText.clear();
    if (!available_ || !cdsResults->Active()) {
        ErrorText = Results::RunsRefusedText();
        return false;
    }
    // The pointers are tested first, since the remaining tests read through them. The limits on
    // NWL and NVC also bound the two row loops below.
    if (!Run.Dataset || !Run.Tables || Run.Dataset->NWL < 1 || Run.Dataset->NWL > MaxWavelengths
        || Run.Dataset->NVC < 1 || Run.Dataset->NVC > MaxViewingConditions || Run.Dataset->ViewIndex > 2) {
        ErrorText = Results::SaveErrorText;
        return false;
    }
    const DatasetRecord &d = *Run.Dataset;
    const Compute::TResultTables &r = *Run.Tables;
    const bool noniso = d.NTD >= 1;
    const int k = Global::VCParamCount[d.ViewIndex];
    // Everything that can fail before the table is touched is done first.
    const std::string report = Results::RunReport(Run);

    // Changes the user has under way in another record are posted now, so that they are settled
    // before the new record is begun.
    Global::PostIfEditing(*cdsResults);
    // Stays null until the run's record has been posted. The error handling uses it to tell
    // whether there is a record to find and delete.
    const DB::TRecordData *record = nullptr;
    try {
        cdsResults->Append();
        cdsResults->FieldByName("DatasetName")->SetAsString(d.DatasetName);
        cdsResults->FieldByName("DateTime")->SetAsDateTime(d.DateTime);
        cdsResults->FieldByName("StartDateTime")->SetAsDateTime(Run.Start);
        cdsResults->FieldByName("FinishDateTime")->SetAsDateTime(Run.Finish);
        cdsResults->FieldByName("ViewIndex")->SetAsInteger(d.ViewIndex);
        cdsResults->FieldByName("nwl")->SetAsInteger(d.NWL);
        cdsResults->FieldByName("nv")->SetAsInteger(d.NVC);
        cdsResults->FieldByName("ntd")->SetAsInteger(d.NTD);
        cdsResults->FieldByName("NRays")->SetAsFloat(double(Run.NRays));
        cdsResults->FieldByName("Rem")->SetAsString(Run.Comments);
        cdsResults->FieldByName("Report")->SetAsString(report);
        // The record is posted before any row is added, so a refused key ends the attempt while
        // the state is still dsInsert, and a Cancel is enough to undo it.
        cdsResults->Post();
        record = cdsResults->ActiveBuffer();

        // The empty first entry lets p count from 1, in step with the parameter arrays.
        static const char *const paramFields[] = {"", "param1", "param2", "param3", "param4"};
        cdsSEERT->DisableControls();
        // Rows go in already in the order of the wavelength index; without an active
        // index the table is not re-sorted after every row.
        cdsSEERT->SetIndexName("");
        {
            // If a row fails, the unfinished row is dropped and the index and the display are
            // restored before the outer handler runs. Without this the grid would stay frozen. On
            // success the same two steps follow after the block.
            TOnFailure undo([&] {
                cdsSEERT->Cancel();
                cdsSEERT->SetIndexName(Results::RowIndexByWavelength);
                cdsSEERT->EnableControls();
            });
            // The wavelength must be the outer loop to match the index order: (w1, 1), (w1, 2),
            // (w2, 1) and so on.
            for (int w = 1; w <= d.NWL; ++w)
                for (int v = 1; v <= d.NVC; ++v) {
                    cdsSEERT->Append();
                    cdsSEERT->FieldByName("Wavelength")->SetAsFloat(double(d.WL[w]));
                    cdsSEERT->FieldByName("ivc")->SetAsInteger(v);
                    // Fields beyond the kind's parameter count are left unset, as is param5 for
                    // every row.
                    for (int p = 1; p <= k; ++p) {
                        const long double value = p == 1   ? d.VCParam1[v]
                                                  : p == 2 ? d.VCParam2[v]
                                                  : p == 3 ? d.VCParam3[v]
                                                           : d.VCParam4[v];
                        cdsSEERT->FieldByName(paramFields[p])->SetAsFloat(double(value));
                    }
                    cdsSEERT->FieldByName("EEI")->SetAsFloat(double(r.EEIso(v, w)));
                    // For an isothermal run EEN and RTN stay unset instead of holding a zero that
                    // could pass for a result.
                    if (noniso) {
                        cdsSEERT->FieldByName("EEN")->SetAsFloat(double(r.EENoniso(v, w)));
                        cdsSEERT->FieldByName("RTN")->SetAsFloat(double(r.RTNoniso(v, w)));
                    }
                    cdsSEERT->Post();
                }
        }
        cdsSEERT->SetIndexName(Results::RowIndexByWavelength);
        cdsSEERT->EnableControls();
        // Adding nested rows can put the run's record back into editing, so it is posted once
        // more.
        Global::PostIfEditing(*cdsResults);
        cdsSEERT->First();
    } catch (const std::exception &) {
        // A half-stored run must not reach the file with the next save.
        if (cdsResults->State() == DB::TDataSetState::dsInsert)
            cdsResults->Cancel();
        else if (record) {
            if (cdsResults->State() == DB::TDataSetState::dsEdit)
                cdsResults->Cancel();
            // The deletion acts on the current record, so the cursor is first brought back to the
            // new run; if that row is not found, nothing is deleted.
            if (DeleteRecords::GoToRow(*cdsResults, record)) {
                // Keeps cdsResultsBeforeDelete from switching the sort order, which is meant for
                // deletions by the user and would move the window's order about during this
                // cleanup.
                skipSortSwitch_ = true;
                try {
                    cdsResults->Delete();
                } catch (...) {
                }
                skipSortSwitch_ = false;
            }
        }
        ErrorText = Results::SaveErrorText;
        return false;
    }
    return true;
}

void TFResults::SaveDatabase()
{
    // An unavailable database must not be saved, or the empty table would replace the file that
    // was kept for repair. A table without a file name has nowhere to go.
    if (!available_ || fileName_.empty() || !cdsResults->Active())
        return;
    Global::PostIfEditing(*cdsResults);
    // Folds logged changes into the data, so the file holds the current records without a history
    // of edits.
    cdsResults->MergeChangeLog();
    Global::SaveDatabaseFile(*cdsResults, fileName_);
}

// The base class is asked first, and its refusal ends the matter before any edit is settled. The
// nested rows are listed ahead of the runs that contain them.
bool TFResults::CloseQuery()
{
    return TForm::CloseQuery() && Global::SettleEditsOnClose({{cdsSEERT}, {cdsResults}});
}

void TFResults::DoClose(TCloseAction &Action)
{
    TCustomForm::DoClose(Action);
    // A failed save is reported but does not leave this method, so the closing that is already
    // under way carries on.
    try {
        SaveDatabase();
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
}

// ---- text files ----------------------------------------------------------------

std::string TFResults::ResultsFileProposal() const
{
    return Global::SanitiseFileName(cdsResults->FieldByName("DatasetName")->AsString()) + "_res";
}

// The finish time is part of the name, so reports of several runs of one dataset get different
// proposals. The cleaning covers the joined text, because the formatted time may also contain
// characters that a file name cannot have.
std::string TFResults::ReportFileProposal() const
{
    return Global::SanitiseFileName(cdsResults->FieldByName("DatasetName")->AsString() + "_"
                                    + Global::FormatDateTimeGlobal(cdsResults->FieldByName("FinishDateTime")->AsDateTime())
                                    + "_rep");
}

// Exports the current run, so there must be one; btnSaveClick checks that. The rows are read in
// the order of the active index of cdsSEERT.
void TFResults::WriteResultsFile(const std::string &FileName, const SysUtils::TFormatSettings &fs)
{
    const int vi = cdsResults->FieldByName("ViewIndex")->AsInteger();
    // A stored kind outside 0 to 2 is moved to the nearest valid one, so an odd record can still
    // be exported; RunReport would refuse it.
    const int k = Global::VCParamCount.at(size_t(std::clamp(vi, 0, 2)));
    const bool noniso = cdsResults->FieldByName("ntd")->AsInteger() >= 1;
    const std::string dateTimeFormat = fs.ShortDateFormat + " " + fs.LongTimeFormat;
    auto F = [&fs](int width, int decimals, long double value) {
        return Global::FloatToFixedPadded(width, decimals, value, fs);
    };

    std::vector<std::string> L;
    L.push_back("// Dataset Name:");
    L.push_back(cdsResults->FieldByName("DatasetName")->AsString());
    L.push_back("// Date and Time of Dataset Creation :");
    L.push_back(SysUtils::FormatDateTime(dateTimeFormat, cdsResults->FieldByName("DateTime")->AsDateTime(), fs));
    L.push_back("// Date and Time of Modeling :");
    L.push_back(SysUtils::FormatDateTime(dateTimeFormat, cdsResults->FieldByName("StartDateTime")->AsDateTime(), fs));
    L.push_back(SysUtils::FloatToStr(cdsResults->FieldByName("NRays")->AsFloat(), fs) + "   // Number of rays Traced");
    L.push_back(Global::VCKindNames[size_t(std::clamp(vi, 0, 2))]);
    std::string header = "Wavelength_(um)   VC_#     ";
    for (int p = 1; p <= k; ++p)
        header += Global::VCParamNames[size_t(std::clamp(vi, 0, 2))][size_t(p)] + std::string(13, ' ');
    header += "   EEIso       EENoniso       RTNoniso (K)";
    L.push_back(header);

    static const char *const paramFields[] = {"", "param1", "param2", "param3", "param4"};
    // The loop moves the cursor of the same table the window shows, so the position is noted here
    // and set again afterwards, with the display switched off in between.
    const int keep = cdsSEERT->RecNo();
    cdsSEERT->DisableControls();
    {
        // Switches the display on again when the block is left, also when a field or format call
        // throws.
        TOnExit restored([&] { cdsSEERT->EnableControls(); });
        for (cdsSEERT->First(); !cdsSEERT->Eof(); cdsSEERT->Next()) {
            std::string line = F(10, 4, cdsSEERT->FieldByName("Wavelength")->AsFloat()) + std::string(7, ' ')
                               + Global::IntToStrPadded(cdsSEERT->FieldByName("ivc")->AsInteger(), 3) + " ";
            for (int p = 1; p <= k; ++p)
                line += F(14, 6, cdsSEERT->FieldByName(paramFields[p])->AsFloat()) + std::string(4, ' ');
            line += std::string(7, ' ') + F(12, 8, cdsSEERT->FieldByName("EEI")->AsFloat()) + std::string(11, ' ');
            if (noniso)
                line += F(12, 8, cdsSEERT->FieldByName("EEN")->AsFloat()) + std::string(3, ' ')
                        + F(9, 4, cdsSEERT->FieldByName("RTN")->AsFloat()) + std::string(3, ' ');
            L.push_back(line);
        }
        // An empty table has no position to go back to.
        if (keep > 0)
            cdsSEERT->SetRecNo(keep);
    }
    // Written after the block, so a slow or failing write finds the table already back in its
    // place and the display on.
    Results::WriteFileLines(FileName, L);
}

// Exports the report as it was stored with the run, with nothing calculated again; just the line
// ends change from CR to CR LF.
void TFResults::WriteReportFile(const std::string &FileName)
{
    Results::WriteReportText(FileName, Results::ToFileLines(cdsResults->FieldByName("Report")->AsString()));
}

void TFResults::btnSaveClick()
{
    if (!cdsResults->Active() || cdsResults->IsEmpty())
        return;
    const std::string name = Global::SaveTextFileDialog("Results", Global::ResultsFolder, ResultsFileProposal());
    // A blank name means no file was chosen, and the method ends without a message.
    if (SysUtils::Trim(name).empty())
        return;
    try {
        WriteResultsFile(name);
    } catch (const std::exception &e) {
        Application().ShowError(e.what());
    }
}

void TFResults::btnSaveReportClick()
{
    // The proposal and the report are both read from the current record, so an empty table has
    // nothing to save.
    if (!cdsResults->Active() || cdsResults->IsEmpty())
        return;
    const std::string name = Global::SaveTextFileDialog("Report", Global::ResultsReportsFolder, ReportFileProposal());
    if (SysUtils::Trim(name).empty())
        return;
    try {
        WriteReportFile(name);
    } catch (const std::exception &e) {
        Application().ShowError(e.what());
    }
}

// ---- browsing ------------------------------------------------------------------

void TFResults::rgSortClick(int ItemIndex)
{
    // Values outside the two orders are pulled in, so 2 means 1, the order by start time. The
    // choice is kept even while the table is closed.
    sortIndex_ = std::clamp(ItemIndex, 0, 1);
    if (cdsResults->Active())
        cdsResults->SetIndexName(sortIndex_ == 0 ? Results::IndexByName : Results::IndexByStart);
    // The group shows the order in use also when the program chose it; setting the
    // same item again comes back here and changes nothing.
    if (rgSort && rgSort->ItemIndex() != sortIndex_)
        rgSort->SetItemIndex(sortIndex_);
}

// Entering the search box already switches to the name order, so the list does not jump at the
// first character typed.
void TFResults::edFindEnter() { rgSortClick(0); }

void TFResults::edFindChange(const std::string &Text)
{
    if (!cdsResults->Active())
        return;
    // A name is only found in the name order.
    if (sortIndex_ != 0)
        rgSortClick(0);
    // Goes to the first name that is equal to or after the text in the index order: with "Alpha"
    // and "Beta", typing "b" leads to "Beta", since the index ignores case.
    cdsResults->FindNearest({Text});
}

// Returns an empty description when there is no current run, so callers need no check of their own
// before asking.
Results::TRunInfo TFResults::RunInfo() const
{
    if (!cdsResults->Active() || cdsResults->IsEmpty() || cdsResults->RecNo() < 0)
        return {};
    return Results::RunInfoTexts(cdsResults->FieldByName("ViewIndex")->AsInteger(),
                                 cdsResults->FieldByName("nwl")->AsInteger(),
                                 cdsResults->FieldByName("ntd")->AsInteger(), cdsResults->FieldByName("nv")->AsInteger(),
                                 cdsResults->FieldByName("NRays")->AsFloat());
}

void TFResults::cdsResultsBeforeDelete(DB::TDataSet *)
{
    // The run's rows go with its record. The newest run is moved off the first place
    // before it goes, as the window always did; the user's order comes back afterwards.
    restoreSortIndex_ = -1;
    // Nothing to do during the cleanup in AddRunRecord, for a run that is not in first place, or
    // for a single run, which is first in any order.
    if (skipSortSwitch_ || cdsResults->RecNo() != 1 || cdsResults->RecordCount() < 2)
        return;
    const int userChoice = sortIndex_;
    // The orders are tried until the run is no longer record 1. Say the order is by start and the
    // run is first: 2 and 1 both leave the start order in place, then 0 gives the name order. A
    // run that is first there too is deleted from that place.
    for (int choice : {2, 1, 0}) {
        rgSortClick(choice);
        if (cdsResults->RecNo() != 1)
            break;
    }
    // Remember the user's order only if the loop has left another one in force; -1 means there is
    // nothing to restore.
    if (sortIndex_ != userChoice)
        restoreSortIndex_ = userChoice;
}

void TFResults::cdsResultsAfterDelete(DB::TDataSet *)
{
    // The stored choice is cleared before it is applied, so one deletion restores the order once.
    if (restoreSortIndex_ >= 0) {
        const int choice = restoreSortIndex_;
        restoreSortIndex_ = -1;
        rgSortClick(choice);
    }
}

// ---- memos -------------------------------------------------------------------------

namespace {

// RecNo is above 0 only on a real record, so an open table without a current one is ruled out too.
bool HasCurrentRun(DB::TClientDataSet &ds) { return ds.Active() && !ds.IsEmpty() && ds.RecNo() > 0; }

} // namespace

// Entering the comments memo opens the run's record for editing. A record already being edited or
// inserted is left as it is, so changes under way are not disturbed.
void TFResults::dbmResultsEnter()
{
    // An empty table gets no run from a click into the memo.
    if (HasCurrentRun(*cdsResults) && cdsResults->State() == DB::TDataSetState::dsBrowse)
        cdsResults->Edit();
}

// Leaving the memo posts the comments to the table; they reach the file with the next
// SaveDatabase.
void TFResults::dbmResultsExit()
{
    if (cdsResults->Active())
        Global::PostIfEditing(*cdsResults);
}

// The flag is kept apart from the check box because dbmReportEnter consults it as well.
void TFResults::cbReadOnlyClick(bool Checked)
{
    reportReadOnly_ = Checked;
    ApplyReadOnly();
}

void TFResults::dbmReportEnter()
{
    // A read-only report does not put the record into editing, so reading it cannot leave a change
    // to be posted.
    if (!reportReadOnly_)
        dbmResultsEnter();
}

// Needs no look at the read-only flag: if the record was not being edited, there is nothing to
// post.
void TFResults::dbmReportExit() { dbmResultsExit(); }
