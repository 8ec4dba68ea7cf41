/*
 * Keeps the datasets in one master table whose nested tables hold temperature points, wavelengths
 * and three kinds of viewing conditions, and moves whole datasets between that table and a
 * DatasetRecord. Packing goes from the current row to Global::CurrentDataset, section by section,
 * and stops at the first fault; WriteDatasetRecord goes the other way and takes a half-written row
 * out again. Saving to and cloning from a record are built on these two. Global::BulkUpdate
 * suspends the check made when a row is posted, and Global::SkipDeleteConfirm the question before
 * a delete. The tables must be created before the database file is loaded.
 */
#include "app/Main.h"
#include "app/Compute.h"
#include "appkit/ScopeGuards.h"
#include "appkit/WindowParts.h"

#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "core/DatasetLimits.h"
#include "core/Global.h"
#include "materials/Materials.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

// Null while there is no main window; other units test it before use. The destructor resets it,
// but only when it points to the window being destroyed.
TFMain *FMain = nullptr;

using DB::TClientDataSet;
using DB::TDataSet;
using DB::TDataSetState;
using DB::TFieldType;

namespace Main {

// The three capacity texts are functions, not constants, because CapacityGuard takes a function
// pointer and builds the text at the moment a row is refused.
std::string TooManyViewingConditionsText()
{
    return "A dataset cannot hold more than " + std::to_string(MaxViewingConditions) + " viewing conditions";
}

std::string TooManyWavelengthsText()
{
    return "A dataset cannot hold more than " + std::to_string(MaxWavelengths) + " wavelengths";
}

std::string TooManyTemperaturePointsText()
{
    return "A dataset cannot hold more than " + std::to_string(MaxTemperaturePoints) + " temperature points";
}

// Counts characters, not bytes, and cuts just before the 256th, so a multi-byte character is never
// split. A text of 300 two-byte letters is cut at byte 510, where the 256th letter starts; a text
// of 255 characters or fewer comes back whole.
std::string CutTo255(const std::string &Text)
{
    int chars = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // A byte that does not continue a UTF-8 sequence starts a character.
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) {
            if (chars == 255)
                return Text.substr(0, i);
            ++chars;
        }
    }
    return Text;
}

// Turns the field name of the lost text into words the user knows. A field that is none of the
// four names tested is reported as a comment line.
std::string UnwritableIdsText(const DatasetRecord::TUnwritableText &Lost)
{
    std::string holder;
    if (Lost.Field == "MaterialBottom")
        holder = "The name of material \"" + Lost.Text + "\" (cavity bottom)";
    else if (Lost.Field == "MaterialCylPart")
        holder = "The name of material \"" + Lost.Text + "\" (cylindrical part)";
    else if (Lost.Field == "MaterialDiaphragm")
        holder = "The name of material \"" + Lost.Text + "\" (diaphragm)";
    else if (Lost.Field == "DatasetName")
        holder = "The dataset name \"" + Lost.Text + "\"";
    else
        holder = "The comment line \"" + Lost.Text + "\"";
    return holder + " holds the character \"" + Lost.Character
           + "\", which an ids file cannot hold (it keeps Windows-1252 text).\rThe dataset is not saved in *.ids.";
}

long double BottomHalfHeight(long double R, long double Angle) { return DatasetLimits::BottomHalfHeight(R, Angle); }

std::string InclinationBoundText(long double Bound) { return DatasetLimits::InclinationBoundText(Bound); }

} // namespace Main

namespace {

const char *const GeometryIncompleteText = "Cavity geometry is not completely determined";
const char *const NameBlankText = "Dataset Name cannot be blank";

// A value of nothing but blanks counts as missing, the same as a null field. A zero is not blank,
// so numeric ranges have to be checked separately.
bool Blank(const DB::TField *f)
{
    return f->IsNull() || SysUtils::Trim(f->AsString()).empty();
}

// Checks the geometry values shared by the validation and the geometry section.
bool CheckGeometryValues(long double L, long double R, long double Angle, std::string &ErrorText)
{
    // DatasetLimits returns the fault as a text, and an empty text means the values are accepted.
    ErrorText = DatasetLimits::GeometryFault(L, R, Angle);
    return ErrorText.empty();
}

// Restores the flag, the current row and the controls of a table on every way out.
class TTableVisit {
public:
    // The row number is taken before anything moves. The old value of BulkUpdate is kept rather
    // than assumed false, so a visit made inside another bulk operation does not switch that
    // operation's flag off.
    explicit TTableVisit(TDataSet &DataSet, bool Bulk = false)
        : dataSet_(DataSet), recNo_(DataSet.RecNo()), bulk_(Bulk), oldBulk_(Global::BulkUpdate)
    {
        if (bulk_)
            Global::BulkUpdate = true;
        dataSet_.DisableControls();
    }
    ~TTableVisit()
    {
        // The row is restored only while browsing, since moving during an edit or insert would
        // touch the pending row. Errors are swallowed because a destructor that throws during
        // another exception ends the program. The controls come back last, so they show the
        // restored row and not the one the loop ended on.
        try {
            if (recNo_ > 0 && dataSet_.State() == TDataSetState::dsBrowse)
                dataSet_.SetRecNo(recNo_);
        } catch (...) {
        }
        dataSet_.EnableControls();
        if (bulk_)
            Global::BulkUpdate = oldBulk_;
    }
    TTableVisit(const TTableVisit &) = delete;
    TTableVisit &operator=(const TTableVisit &) = delete;

private:
    // A reference, not a copy: the table has to outlive the visit.
    TDataSet &dataSet_;
    int recNo_;
    bool bulk_;
    bool oldBulk_;
};

// The precision is 15 digits unless the caller asks for another; the viewing parameters ask for
// 12.
void AddFloat(DB::TFieldDefs &defs, const char *name, bool required = false, int precision = 15)
{
    DB::TFieldDef &d = defs.Add(name, TFieldType::ftFloat, 0, required);
    d.Precision = precision;
}

// The fields refuse a number no cavity can have, in the words of the quantity's range.
void LimitFields(DB::TFieldDefs &defs, std::initializer_list<std::pair<const char *, const DatasetLimits::TQuantity *>> fields)
{
    // Runs after the fields have been added, because it looks them up by name. A name that is not
    // there raises an error while the window is being built, instead of leaving a field without
    // its limit.
    for (const auto &field : fields) {
        DB::TFieldDef *d = defs.Find(field.first);
        if (!d)
            throw DB::EDatabaseError(std::string("Field '") + field.first + "' not found");
        const DatasetLimits::TQuantity *quantity = field.second;
        // The check keeps the pointer, not a copy, so the quantity must live as long as the
        // table's field definitions.
        d->ValueCheck = [quantity](double v) { return quantity->Limit.Why(v); };
    }
}

TClientDataSet *MakeDetail(TFMain *owner, const char *name)
{
    auto *ds = new TClientDataSet(owner);
    ds->SetName(name);
    return ds;
}

DB::TDataSource *MakeSource(TFMain *owner, const char *name, TClientDataSet *dataSet)
{
    auto *src = new DB::TDataSource(owner);
    src->SetName(name);
    src->SetDataSet(dataSet);
    return src;
}

// The cast is not checked, so the named master field has to be of type ftDataSet. The master table
// must already be created, or there would be no field to find.
void Attach(TClientDataSet &detail, TClientDataSet &master, const char *field)
{
    detail.SetDataSetField(static_cast<DB::TDataSetField *>(master.FieldByName(field)));
}

// A detail table refuses a row beyond the record's capacity where the row is added.
DB::TDataSetNotifyEvent CapacityGuard(int capacity, std::string (*text)())
{
    // Runs before the row is inserted, hence >= and not >: with a capacity of 10, the tenth row
    // goes in while 9 are there, and the eleventh is refused while 10 are there. The raised error
    // stops the insert.
    return [capacity, text](TDataSet *ds) {
        if (ds->RecordCount() >= capacity)
            throw DB::EDatabaseError(text());
    };
}

std::string FileBaseName(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

// ---- the window and its database ------------------------------------------------

TFMain::TFMain(TComponent *AOwner) : TCustomForm(AOwner)
{
    SetName("FMain");
    SetCaption("VELMORA");
    SetBounds(0, 0, 1024, 720);
    SetKeepsPlace(true); // where the user last left it, once moved
    // The tables come first: the calls further down work on them, and OpenDatabase loads the file
    // into cdsDatasets.
    CreateDatabase();
    // A replaceable hook, used by PackMaterials. It looks at FMaterials when called, not now, so
    // the materials window may be created after this one.
    MaterialLookup = [](const std::string &Name, double DateTime, MaterialRecord &Record, std::string &ErrorText) {
        if (!FMaterials) {
            ErrorText = "Materials database is not available";
            return false;
        }
        return FMaterials->LoadMaterialRecord(Name, DateTime, Record, ErrorText);
    };
    // The hook PickMaterial calls to let the user choose. Without a materials window it does
    // nothing, which PickMaterial then takes as no choice made.
    ShowMaterialsForSelection = [] {
        if (FMaterials)
            FMaterials->ShowModal();
    };
    CreateControls();
    WindowParts::FrameEdits(*this);
    BindEvents();
    OpenDatabase();
    RefreshPages(false);
}

TFMain::~TFMain()
{
    if (FMain == this)
        FMain = nullptr;
}

// The order matters: the master's fields, indexes and events are defined first, then CreateDataSet
// opens it, and only then can the detail tables be attached to its nested fields. Limits and
// labels refer to fields by name, so they follow the definitions.
void TFMain::CreateDatabase()
{
    cdsDatasets = new TClientDataSet(this);
    cdsDatasets->SetName("cdsDatasets");
    DB::TFieldDefs &m = cdsDatasets->FieldDefs();
    m.Add("DatasetName", TFieldType::ftString, 100, true);
    m.Add("DateTime", TFieldType::ftDateTime);
    m.Add("Baffled", TFieldType::ftBoolean).DefaultExpression = "'false'";
    AddFloat(m, "Length");
    AddFloat(m, "R");
    AddFloat(m, "Angle");
    AddFloat(m, "RA");
    m.Add("MaterialBottom", TFieldType::ftString, 100);
    m.Add("DTBottom", TFieldType::ftDateTime);
    m.Add("MaterialCylPart", TFieldType::ftString, 100);
    m.Add("DTCylPart", TFieldType::ftDateTime);
    m.Add("MaterialDiaphragm", TFieldType::ftString, 100);
    m.Add("DTDiaphragm", TFieldType::ftDateTime);
    m.Add("ViewIndex", TFieldType::ftSmallint).DefaultExpression = "0";
    m.Add("Rem", TFieldType::ftMemo);
    AddFloat(m, "TBg");
    m.Find("TBg")->DefaultExpression = "0";
    AddFloat(m, "TRef");
    m.Add("NTD", TFieldType::ftSmallint).DefaultExpression = "0";
    m.Add("TD", TFieldType::ftDataSet);
    m.Add("NRays", TFieldType::ftLargeint).DisplayFormat = "#,###,###,###";
    Compute::DescribeRaysField(*m.Find("NRays"));
    AddFloat(m, "Threshold");
    m.Find("Threshold")->DefaultExpression = "1e-12";
    m.Add("WL", TFieldType::ftDataSet);
    // A row has a nested table for each of the three viewing kinds, and ViewIndex (0, 1 or 2)
    // tells which one counts: packing reads that table alone, and inserting a record fills that
    // table alone.
    m.Add("Normal", TFieldType::ftDataSet);
    m.Add("Conical", TFieldType::ftDataSet);
    m.Add("Integrated", TFieldType::ftDataSet);
    // Messages about a field name it as the window does.
    Global::LabelFields(m, {{"DatasetName", "Dataset Name"},
                          {"DateTime", "Date and Time"},
                          {"Baffled", "Baffled Cavity"},
                          {"Length", "Cylindrical Part Length"},
                          {"R", "Cylindrical Part Radius"},
                          {"Angle", "Bottom Inclination Angle (\xC2\xB0)"},
                          {"RA", "Aperture Radius"},
                          {"MaterialBottom", "Bottom Material"},
                          {"DTBottom", "Bottom Material Record Creation Time"},
                          {"MaterialCylPart", "Cylindrical Part Material"},
                          {"DTCylPart", "Cylindrical Part Material Record Creation Time"},
                          {"MaterialDiaphragm", "Diaphragm Material"},
                          {"DTDiaphragm", "Diaphragm Material Record Creation Time"},
                          {"ViewIndex", "Viewing Conditions"},
                          {"Rem", "Comments"},
                          {"TBg", "Background Temperature (K)"},
                          {"TRef", "Reference Temperature (K)"},
                          {"NTD", "Cavity Surface"},
                          {"TD", "Temperature Distribution"},
                          {"NRays", "Number of Rays"},
                          {"Threshold", "Threshold"},
                          {"WL", "Wavelengths"},
                          {"Normal", "Normal Viewing Conditions"},
                          {"Conical", "Conical Viewing Conditions"},
                          {"Integrated", "Integrated Viewing Conditions"}});
    LimitFields(m, {{"Length", &DatasetLimits::CylinderLength},
                    {"R", &DatasetLimits::CylinderRadius},
                    {"Angle", &DatasetLimits::InclinationAngle},
                    {"RA", &DatasetLimits::ApertureRadius},
                    {"TBg", &DatasetLimits::BackgroundTemperature},
                    {"TRef", &DatasetLimits::ReferenceTemperature}});
    // The first index is the active one and orders the datasets by name regardless of case. The
    // second orders them newest first, and its unique option refuses two datasets with the same
    // creation time.
    cdsDatasets->IndexDefs().Add("cdsDatasetsIndex0", "DatasetName", DB::ixPrimary | DB::ixCaseInsensitive);
    cdsDatasets->IndexDefs().Add("cdsDatasetsIndex1", "DateTime", DB::ixUnique | DB::ixDescending);
    cdsDatasets->SetIndexName("cdsDatasetsIndex0");
    cdsDatasets->OnNewRecord = [this](TDataSet *ds) { cdsDatasetsNewRecord(ds); };
    cdsDatasets->BeforePost = [this](TDataSet *ds) { cdsDatasetsBeforePost(ds); };
    cdsDatasets->BeforeDelete = [this](TDataSet *ds) { cdsDatasetsBeforeDelete(ds); };
    cdsDatasets->CreateDataSet();

    cdsTD = MakeDetail(this, "cdsTD");
    AddFloat(cdsTD->FieldDefs(), "Xi");
    // Z is calculated from Xi and the master row's geometry and is not stored with the point, so a
    // changed length, radius or angle does not leave old heights behind.
    DB::TFieldDef &z = cdsTD->FieldDefs().Add("Z", TFieldType::ftFloat);
    z.Kind = DB::TFieldKind::fkCalculated;
    z.DisplayFormat = "##0.####";
    AddFloat(cdsTD->FieldDefs(), "T");
    Global::LabelFields(cdsTD->FieldDefs(), {{"Xi", "Xi"}, {"Z", "Z"}, {"T", "T (K)"}});
    LimitFields(cdsTD->FieldDefs(), {{"Xi", &DatasetLimits::PointXi}, {"T", &DatasetLimits::PointTemperature}});
    // Unique on Xi: a second point at the same place is refused when it is posted. AddPoint and
    // AddNodes rely on this instead of searching the table. The rows also come in rising Xi, the
    // order in which they are packed.
    cdsTD->IndexDefs().Add("cdsTLowerIndex1", "Xi", DB::ixPrimary | DB::ixUnique);
    cdsTD->SetIndexName("cdsTLowerIndex1");
    cdsTD->OnCalcFields = [this](TDataSet *ds) { cdsTDCalcFields(ds); };
    cdsTD->BeforeInsert = CapacityGuard(MaxTemperaturePoints, &Main::TooManyTemperaturePointsText);
    Attach(*cdsTD, *cdsDatasets, "TD");

    cdsWL = MakeDetail(this, "cdsWL");
    AddFloat(cdsWL->FieldDefs(), "WL");
    Global::LabelFields(cdsWL->FieldDefs(), {{"WL", "Wavelength (\xC2\xB5m)"}});
    LimitFields(cdsWL->FieldDefs(), {{"WL", &DatasetLimits::Wavelength}});
    // Keeps the wavelengths rising and refuses a duplicate, so the packed WL array is sorted
    // without a step of its own.
    cdsWL->IndexDefs().Add("cdsWLIndex1", "WL", DB::ixPrimary | DB::ixUnique);
    cdsWL->SetIndexName("cdsWLIndex1");
    cdsWL->BeforeInsert = CapacityGuard(MaxWavelengths, &Main::TooManyWavelengthsText);
    Attach(*cdsWL, *cdsDatasets, "WL");

    // One description for each viewing table. The table member points to the window's own pointer,
    // which the loop sets once the table is complete; a null parameter marks the fourth place that
    // Normal conditions do not use.
    struct Kind {
        TClientDataSet **table;
        const char *name, *field, *index;
        const char *params[4];
    };
    // The order is that of ViewIndex: the position in this array is passed to ViewingParameter as
    // the kind. Moving an entry would give its fields the labels and limits of another kind.
    const Kind kinds[] = {
        {&cdsNormal, "cdsNormal", "Normal", "cdsNormalIndex2", {"XB", "YB", "RB", nullptr}},
        {&cdsConical, "cdsConical", "Conical", "cdsConicalIndex2", {"XF", "YF", "ZF", "Beta"}},
        {&cdsIntegrated, "cdsIntegrated", "Integrated", "cdsIntegratedIndex2", {"XD", "YD", "HD", "RD"}},
    };
    for (const Kind &k : kinds) {
        TClientDataSet *t = MakeDetail(this, k.name);
        t->FieldDefs().Add("inc", TFieldType::ftAutoInc);
        for (const char *p : k.params)
            if (p)
                AddFloat(t->FieldDefs(), p, true, 12);
        Global::LabelFields(t->FieldDefs(), {{"inc", "Viewing Condition #"}});
        // A message names a parameter with what it is, beyond the column's short title.
        for (int p = 0; p < 4; ++p)
            if (k.params[p]) {
                // The distance from the start of the array is the kind: for Conical it is 1, so p
                // = 3 fetches the quantity of Beta.
                const DatasetLimits::TQuantity &q = DatasetLimits::ViewingParameter(int(&k - kinds), p);
                Global::LabelFields(t->FieldDefs(), {{k.params[p], q.Label}});
                LimitFields(t->FieldDefs(), {{k.params[p], &q}});
            }
        // The conditions are run and reported in the order they were typed: a row inserted
        // above another still goes after every row entered before it.
        t->IndexDefs().Add(k.index, "inc", DB::ixPrimary | DB::ixUnique);
        t->SetIndexName(k.index);
        t->BeforeInsert = CapacityGuard(MaxViewingConditions, &Main::TooManyViewingConditionsText);
        Attach(*t, *cdsDatasets, k.field);
        *k.table = t;
    }

    dsDatasets = MakeSource(this, "dsDatasets", cdsDatasets);
    dsTD = MakeSource(this, "dsTD", cdsTD);
    dsWL = MakeSource(this, "dsWL", cdsWL);
    dsNormal = MakeSource(this, "dsNormal", cdsNormal);
    dsConical = MakeSource(this, "dsConical", cdsConical);
    dsIntegrated = MakeSource(this, "dsIntegrated", cdsIntegrated);
}

void TFMain::OpenDatabase()
{
    // Without a folder databaseFile_ stays empty, and SaveDatabase then writes nothing: the window
    // works on an empty table in memory.
    if (Global::DbFolder.empty())
        return;
    databaseFile_ = Global::DbFolder + Main::DatabaseFileName;
    cdsDatasets->FileName = databaseFile_;
    std::string reason;
    switch (Global::LoadDatabaseFile(*cdsDatasets, databaseFile_, {}, &reason)) {
    case Global::TDatabaseFile::Loaded:
        break;
    case Global::TDatabaseFile::Corrupted:
        // Keeps SaveDatabase from writing the empty table over the damaged file while the program
        // is closing, so its content stays available for a repair.
        databaseUsable_ = false;
        Application().ShowError(Global::CorruptedDatabaseText(
            std::string("File \"") + Main::DatabaseFileName + "\" is corrupted", reason));
        Global::TerminateOwningApplication(Owner());
        break;
    case Global::TDatabaseFile::Missing:
        // The empty database is written through SaveDatabase, which needs databaseFile_; that is
        // why the path was set before loading.
        Global::CreateMissingDatabase(std::string("File \"") + Main::DatabaseFileName
                                          + "\" not found\rEmpty database will be created",
                                      [this] { SaveDatabase(); });
        break;
    }
}

// Does nothing without a file or after a corrupted one was found. Posting a pending edit runs the
// dataset check, which may raise an abort; it is not caught here, and DoClose uses it to keep the
// window open.
void TFMain::SaveDatabase()
{
    if (!databaseUsable_ || databaseFile_.empty())
        return;
    Global::PostIfEditing(*cdsDatasets);
    // Makes the logged changes part of the data, so the file gets the plain rows and not a history
    // of edits.
    cdsDatasets->MergeChangeLog();
    Global::SaveDatabaseFile(*cdsDatasets, databaseFile_);
}

void TFMain::DoClose(TCloseAction &Action)
{
    // The inherited method decides first; when it has refused the close, nothing is saved and the
    // program goes on.
    TCustomForm::DoClose(Action);
    if (Action == Forms::caNone)
        return;
    try {
        SaveDatabase();
    } catch (const SysUtils::EAbort &) {
        // The pending edit did not pass validation (its message was shown): stay open so
        // that the user can mend it instead of losing it.
        Action = Forms::caNone;
        return;
    } catch (const std::exception &e) {
        // Other failures are reported and the program still ends, unlike the abort above, which
        // cancels the close.
        Application().ShowError(e.what());
    }
    Global::TerminateOwningApplication(Owner());
}

bool TFMain::CloseQuery()
{
    if (!TCustomForm::CloseQuery())
        return false;
    // The dataset's own check shows its refusal as it posts; here the question names it.
    auto refusal = [this] {
        // Follows cdsDatasetsBeforePost: during a bulk update that check is skipped, so no refusal
        // is named here either. The text stays empty when the row can be posted, and nothing is
        // shown from here.
        std::string error;
        if (!Global::BulkUpdate)
            ValidateDataset(error);
        return error;
    };
    // The nested tables stand before the master, so their pending rows are dealt with before the
    // dataset they belong to.
    return Global::SettleEditsOnClose(
        {{cdsTD}, {cdsWL}, {cdsNormal}, {cdsConical}, {cdsIntegrated}, {cdsDatasets, refusal}});
}

void TFMain::ExitClick()
{
    // A row without a name is dropped; any other pending edit is posted by the close, which
    // asks before it discards one that cannot be posted.
    if ((cdsDatasets->State() == TDataSetState::dsEdit || cdsDatasets->State() == TDataSetState::dsInsert)
        && Blank(cdsDatasets->FieldByName("DatasetName")))
        cdsDatasets->Cancel();
    Close();
}

// Kind is the value of ViewIndex. A number outside 0..2 raises an error and never gives null, so
// the callers use the result without a test.
DB::TClientDataSet *TFMain::ViewingConditionTable(int Kind) const
{
    switch (Kind) {
    case 0:
        return cdsNormal;
    case 1:
        return cdsConical;
    case 2:
        return cdsIntegrated;
    default:
        SysUtils::RangeError();
    }
}

// Runs for each new row, also for those WriteDatasetRecord appends, and overrides the default
// expressions of the fields. WriteDatasetRecord then replaces the rays and the threshold but not
// the time, so a loaded or cloned dataset is dated at its insertion.
void TFMain::cdsDatasetsNewRecord(TDataSet *DataSet)
{
    DataSet->FieldByName("DateTime")->SetAsDateTime(Application().Dialogs().Now());
    DataSet->FieldByName("NRays")->SetAsLargeInt(1000);
    DataSet->FieldByName("Threshold")->SetAsFloat(0.001);
}

void TFMain::cdsDatasetsBeforePost(TDataSet *)
{
    // A bulk update posts rows whose content was checked before as a record, or which must not
    // bring up a message halfway through.
    if (Global::BulkUpdate)
        return;
    std::string error;
    if (!ValidateDataset(error)) {
        Application().ShowError(error);
        // Stops the post with a silent exception: the reason has just been shown, and the row
        // stays pending so the user can complete it.
        DB::Abort();
    }
}

// The flag is tested first, so the question is not asked when WriteDatasetRecord removes its own
// half-written row. An answer other than yes aborts the delete before a detail row is touched.
void TFMain::cdsDatasetsBeforeDelete(TDataSet *)
{
    if (!Global::SkipDeleteConfirm
        && Application().AskYesNo("The current dataset and all associated data will be erased\r"
                                  "This operation is irreversible\rContinue?")
               != Dialogs::mrYes)
        DB::Abort();
    // The detail rows are deleted while the master row is still current, since the nested tables
    // show the rows of that dataset.
    for (TClientDataSet *t : {cdsTD, cdsWL, cdsNormal, cdsConical, cdsIntegrated})
        Global::ClearDataSet(*t);
}

void TFMain::cdsTDCalcFields(TDataSet *DataSet)
{
    // Z belongs to the geometry of the master row the point belongs to.
    DB::TField *z = DataSet->FieldByName("Z");
    const DB::TField *xi = DataSet->FieldByName("Xi");
    const DB::TField *L = cdsDatasets->FieldByName("Length");
    const DB::TField *R = cdsDatasets->FieldByName("R");
    const DB::TField *A = cdsDatasets->FieldByName("Angle");
    // Without the full geometry there is no height to give, and a null field would otherwise count
    // as a number.
    if (xi->IsNull() || L->IsNull() || R->IsNull() || A->IsNull()) {
        z->Clear();
        return;
    }
    // The height is measured from -h, the same origin PackGeometry and PackTemperatureDistribution
    // use, so the grid shows what is packed.
    const long double h = Main::BottomHalfHeight(R->AsFloat(), A->AsFloat());
    const long double v = Global::ZFromXi(xi->AsFloat(), -h, L->AsFloat());
    // Extreme values can overflow to infinity or NaN; the cell is then left empty instead of
    // showing them.
    if (std::isfinite(v))
        z->SetAsFloat(double(v));
    else
        z->Clear();
}

// ---- validation and packing -----------------------------------------------------

bool TFMain::ValidateDataset(std::string &ErrorText)
{
    // Asks only for what a posted row must have: a name and an accepted geometry. Materials,
    // aperture, wavelengths and viewing conditions are checked when they are packed, so that an
    // unfinished dataset can be posted and completed later.
    ErrorText.clear();
    const TClientDataSet &m = *cdsDatasets;
    if (Blank(m.FieldByName("DatasetName"))) {
        ErrorText = NameBlankText;
        return false;
    }
    const DB::TField *L = m.FieldByName("Length"), *R = m.FieldByName("R"), *A = m.FieldByName("Angle");
    if (Blank(L) || Blank(R) || Blank(A)) {
        ErrorText = GeometryIncompleteText;
        return false;
    }
    return CheckGeometryValues(L->AsFloat(), R->AsFloat(), A->AsFloat(), ErrorText);
}

bool TFMain::PackCurrentDataset(std::uint8_t Sections, std::string &ErrorText)
{
    // Runs the requested sections in the order of the table below, whatever bits are set. The
    // first failure ends the work with its reason in ErrorText, and Global::CurrentDataset then
    // holds a mixture: new values from the sections that ran, old ones from the rest. Callers must
    // not use the record after a false result.
    ErrorText.clear();
    struct Step {
        std::uint8_t bit;
        bool (TFMain::*pack)(std::string &);
    };
    // Geometry has to stand before the viewing conditions and the temperature distribution: they
    // read Baffled, R, RA, Angle and Length from the record, not from the table. A caller that
    // asks for one of them without geometry works with the values packed last.
    static const Step order[] = {
        {Main::psGeneral, &TFMain::PackGeneral},
        {Main::psGeometry, &TFMain::PackGeometry},
        {Main::psMaterials, &TFMain::PackMaterials},
        {Main::psViewingConditions, &TFMain::PackViewingConditions},
        {Main::psWavelengths, &TFMain::PackWavelengths},
        {Main::psTemperatureDistribution, &TFMain::PackTemperatureDistribution},
        {Main::psTemperaturesAndRays, &TFMain::PackTemperaturesAndRays},
    };
    // A first row still being typed is not counted in the table yet, so the insert state lets it
    // through.
    if (cdsDatasets->IsEmpty() && cdsDatasets->State() != TDataSetState::dsInsert) {
        // Nothing to pack: the sections would read the fields of no row.
        ErrorText = "Dataset is empty";
        return false;
    }
    for (const Step &s : order)
        if ((Sections & s.bit) && !(this->*s.pack)(ErrorText))
            return false;
    return true;
}

bool TFMain::PackGeneral(std::string &ErrorText)
{
    DatasetRecord &cd = Global::CurrentDataset;
    const DB::TField *name = cdsDatasets->FieldByName("DatasetName");
    cd.DatasetName = Main::CutTo255(name->AsString());
    if (Blank(name)) {
        ErrorText = NameBlankText;
        return false;
    }
    cd.DateTime = cdsDatasets->FieldByName("DateTime")->AsDateTime();
    const std::vector<std::string> lines = Global::MemoLines(cdsDatasets->FieldByName("Rem")->AsString());
    // Lines beyond MaxRemarkLines are dropped, and a longer line is cut to 255 characters.
    // RemLines is filled from 0, unlike the wavelengths, points and viewing parameters, which are
    // filled from 1.
    cd.RemCount = std::min<int>(int(lines.size()), MaxRemarkLines);
    for (int i = 0; i < cd.RemCount; ++i)
        cd.RemLines[i] = Main::CutTo255(lines[size_t(i)]);
    return true;
}

bool TFMain::PackGeometry(std::string &ErrorText)
{
    DatasetRecord &cd = Global::CurrentDataset;
    const TClientDataSet &m = *cdsDatasets;
    cd.Baffled = m.FieldByName("Baffled")->AsBoolean();
    const DB::TField *Lf = m.FieldByName("Length"), *Rf = m.FieldByName("R"), *Af = m.FieldByName("Angle");
    if (Blank(Lf) || Blank(Rf) || Blank(Af)) {
        ErrorText = GeometryIncompleteText;
        return false;
    }
    const long double L = Lf->AsFloat(), R = Rf->AsFloat(), Angle = Af->AsFloat();
    cd.Length = L;
    cd.R = R;
    cd.Angle = Angle;
    // The values are already in the record at this point; the tangent and the half height are
    // worked out only from a geometry that passed.
    if (!CheckGeometryValues(L, R, Angle, ErrorText))
        return false;
    cd.TanAngle = DatasetLimits::InclinationTangent(Angle);
    const long double h = DatasetLimits::BottomHalfHeight(R, Angle);
    // This matters when h is negative. With h = -10 the bound is 20, so a length of 15 is refused
    // and 25 accepted. With h at zero or above the bound is not positive, and a positive length
    // passes.
    if (L < -2 * h) {
        ErrorText = "Impossible case: inclined bottom length is greater than cavity length";
        return false;
    }
    const DB::TField *RAf = m.FieldByName("RA");
    if (cd.Baffled) {
        if (Blank(RAf)) {
            ErrorText = "Invalid value for Aperture Radius";
            return false;
        }
        cd.RA = RAf->AsFloat();
        // The opening that counts is the diaphragm's aperture when there is a diaphragm, else the
        // cylinder's own radius. It is kept outside the record, so both branches have to set it,
        // or the value of the dataset packed before would remain.
        EffectiveApertureRadius = cd.RA;
        ErrorText = DatasetLimits::ApertureFault(true, cd.RA, R);
        if (!ErrorText.empty())
            return false;
    } else {
        // Not checked, but carried along so that a clone keeps what the row holds.
        cd.RA = Blank(RAf) ? 0.0L : (long double)RAf->AsFloat();
        EffectiveApertureRadius = R;
    }
    // With L = 100 and h = 10 the nodes lie at 90, -10, 10 and 90: the fourth repeats the first.
    // They are converted to Xi with the second node as origin, the inverse of the step made with
    // ZFromXi elsewhere.
    cd.ZNode[1] = L - h;
    cd.ZNode[2] = -h;
    cd.ZNode[3] = h;
    cd.ZNode[4] = L - h;
    for (int k = 1; k <= 4; ++k)
        cd.XiNode[k] = Global::XiFromZ(cd.ZNode[k], cd.ZNode[2], cd.Length);
    return true;
}

bool TFMain::PackMaterials(std::string &ErrorText)
{
    DatasetRecord &cd = Global::CurrentDataset;
    const TClientDataSet &m = *cdsDatasets;
    // Pointers to members let one loop fill the three pairs of name and time in the record; slot
    // is the surface number used to index Global::SurfaceMaterials.
    struct Surface {
        const char *nameField, *dtField, *missing;
        std::string DatasetRecord::*name;
        double DatasetRecord::*dt;
        int slot;
    };
    const Surface surfaces[] = {
        {"MaterialBottom", "DTBottom", "Material is not assigned to the cavity bottom", &DatasetRecord::MaterialBottom,
         &DatasetRecord::DTBottom, 1},
        {"MaterialCylPart", "DTCylPart", "Material is not assigned to the cavity cylindrical part",
         &DatasetRecord::MaterialCylPart, &DatasetRecord::DTCylPart, 2},
        {"MaterialDiaphragm", "DTDiaphragm", "Material is not assigned to the cavity diaphragm",
         &DatasetRecord::MaterialDiaphragm, &DatasetRecord::DTDiaphragm, 3},
    };
    const bool baffled = m.FieldByName("Baffled")->AsBoolean();
    for (const Surface &s : surfaces) {
        if (s.slot == 3 && !baffled) {
            // Cleared so the record does not carry the diaphragm material of a dataset packed
            // earlier. The diaphragm is the last entry, so leaving the loop skips nothing else.
            cd.MaterialDiaphragm.clear();
            cd.DTDiaphragm = 0;
            break;
        }
        const DB::TField *nf = m.FieldByName(s.nameField);
        cd.*s.name = Main::CutTo255(nf->AsString());
        if (Blank(nf)) {
            ErrorText = s.missing;
            return false;
        }
        cd.*s.dt = m.FieldByName(s.dtField)->AsDateTime();
        if (!MaterialLookup) {
            ErrorText = "Materials database is not available";
            return false;
        }
        MaterialRecord record;
        // Name and creation time together identify a material. The lookup gets the full name from
        // the field, not the one cut to 255 characters for the record.
        if (!MaterialLookup(nf->AsString(), cd.*s.dt, record, ErrorText))
            return false;
        // Filled only after a successful lookup, so a material that is not found leaves the slot
        // as it was.
        Global::SurfaceMaterials[s.slot] = record;
        // The lookup may write to the text even when it succeeds; a true result must come with an
        // empty one.
        ErrorText.clear();
    }
    return true;
}

bool TFMain::PackViewingConditions(std::string &ErrorText)
{
    DatasetRecord &cd = Global::CurrentDataset;
    const long long kind = cdsDatasets->FieldByName("ViewIndex")->AsLargeInt();
    // Checked before the value is narrowed and used as an index: -1 would become 255 in the
    // record. A bad index raises an error instead of returning false.
    SysUtils::CheckIndex(kind, 0, 2);
    cd.ViewIndex = std::uint8_t(kind);
    TClientDataSet &t = *ViewingConditionTable(int(kind));
    cd.NVC = t.RecordCount();
    if (cd.NVC < 1) {
        ErrorText = "No Viewing Conditions found";
        return false;
    }
    // Column names by kind and parameter, in the order of VCParam1 to VCParam4. InsertDetails has
    // the same table, and the two must agree, or a cloned dataset would get its parameters in
    // other columns.
    static const char *const names[3][4] = {
        {"XB", "YB", "RB", nullptr}, {"XF", "YF", "ZF", "Beta"}, {"XD", "YD", "HD", "RD"}};
    // The loop below moves through the rows one by one; the visit brings the user's row and the
    // controls back, also on the early returns.
    TTableVisit visit(t);
    for (int j = 1; j <= cd.NVC; ++j) {
        t.SetRecNo(j);
        long double p[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k)
            if (names[kind][k]) {
                p[k] = t.FieldByName(names[kind][k])->AsFloat();
                const DatasetLimits::TQuantity &q = DatasetLimits::ViewingParameter(int(kind), k);
                // The limit is checked again here, where the message can name the row, such as "of
                // viewing condition # 2".
                if (!q.Limit.Admits(p[k])) {
                    ErrorText = DatasetLimits::Refusal(q, p[k], " of viewing condition # " + std::to_string(j));
                    return false;
                }
            }
        cd.VCParam1[j] = p[0];
        cd.VCParam2[j] = p[1];
        cd.VCParam3[j] = p[2];
        if (kind != 0)
            cd.VCParam4[j] = p[3];
    }
    if (kind == 2) {
        // For Integrated conditions the third parameter is the distance and the fourth the radius
        // of the detector. With an aperture of 5, a detector radius of 6 and a distance of
        // 0.000001, the ratio is 0.0000002 and the case is refused; a distance of 0.001 gives
        // 0.0002 and passes. A detector no larger than the aperture passes at any distance.
        const long double Ra = cd.Baffled ? cd.RA : cd.R;
        for (int j = 1; j <= cd.NVC; ++j)
            if (cd.VCParam4[j] > Ra && cd.VCParam3[j] / Ra < 1e-6L) {
                ErrorText = "Detector radius is greater than that of cavity aperture\r"
                            "but the distance to detector is very small or zero.\r"
                            "Practically reasonless case.";
                return false;
            }
    }
    return true;
}

bool TFMain::PackWavelengths(std::string &ErrorText)
{
    DatasetRecord &cd = Global::CurrentDataset;
    TClientDataSet &t = *cdsWL;
    cd.NWL = t.RecordCount();
    if (cd.NWL < 1) {
        ErrorText = "Wavelength set is not specified";
        return false;
    }
    TTableVisit visit(t);
    for (int i = 1; i <= cd.NWL; ++i) {
        t.SetRecNo(i);
        cd.WL[i] = t.FieldByName("WL")->AsFloat();
        // A wavelength typed as 0 or below gives no Planck factor: the run would store NaN.
        if (!(cd.WL[i] > 0)) {
            ErrorText = "Wavelength # " + std::to_string(i) + " must be greater than 0 \xC2\xB5m";
            return false;
        }
        // Zero, negative values and NaN were refused above with a plainer message; this applies
        // the quantity's own range to what is left.
        if (!DatasetLimits::Wavelength.Limit.Admits(cd.WL[i])) {
            ErrorText = DatasetLimits::Refusal(DatasetLimits::Wavelength, cd.WL[i], " # " + std::to_string(i));
            return false;
        }
    }
    return true;
}

bool TFMain::PackTemperatureDistribution(std::string &ErrorText)
{
    DatasetRecord &cd = Global::CurrentDataset;
    cd.NTD = int(cdsDatasets->FieldByName("NTD")->AsLargeInt());
    if (cd.NTD <= 0) {
        // An isothermal dataset carries no points, not those of the last dataset packed.
        cd.NTD = 0;
        cd.TDCount = 0;
        return true;
    }
    TClientDataSet &t = *cdsTD;
    cd.TDCount = t.RecordCount();
    if (cd.TDCount < 1) {
        ErrorText = "Temperature distribution is not specified";
        return false;
    }
    // The points go into arrays of fixed size, so a count beyond them raises an error before the
    // first one is written.
    SysUtils::CheckIndex(cd.TDCount, 1, MaxTemperaturePoints);
    const long double h = Main::BottomHalfHeight(cd.R, cd.Angle);
    TTableVisit visit(t, true);
    for (int i = 1; i <= cd.TDCount; ++i) {
        t.SetRecNo(i);
        cd.Xi[i] = t.FieldByName("Xi")->AsFloat();
        cd.Z[i] = Global::ZFromXi(cd.Xi[i], -h, cd.Length);
        const DB::TField *T = t.FieldByName("T");
        // A point without a temperature is accepted here and marked with MissingTemperature.
        // PackTemperaturesAndRays is stricter and refuses it, so psAll never lets such a point
        // through, while this section alone does.
        cd.T[i] = T->IsNull() ? MissingTemperature : (long double)T->AsFloat();
    }
    return true;
}

bool TFMain::PackTemperaturesAndRays(std::string &ErrorText)
{
    DatasetRecord &cd = Global::CurrentDataset;
    const TClientDataSet &m = *cdsDatasets;
    // Not above zero means isothermal. This section sets the number itself, because it can be
    // asked for without the distribution section.
    cd.NTD = std::max(0, int(m.FieldByName("NTD")->AsLargeInt()));
    const DB::TField *TRef = m.FieldByName("TRef"), *TBg = m.FieldByName("TBg");
    if (cd.NTD > 0) {
        if (Blank(TRef)) {
            ErrorText = "Reference temperature is not specified";
            return false;
        }
        cd.TRef = TRef->AsFloat();
        if (Blank(TBg)) {
            ErrorText = "Background temperature is not specified";
            return false;
        }
        cd.TBg = TBg->AsFloat();
        // Absolute zero and below are no temperatures: the run would store emissivities of a
        // wall at 0 K.
        for (const auto &[quantity, v] : {std::pair{&DatasetLimits::ReferenceTemperature, cd.TRef},
                                          std::pair{&DatasetLimits::BackgroundTemperature, cd.TBg}})
            if (!quantity->Limit.Admits(v)) {
                ErrorText = DatasetLimits::Refusal(*quantity, v);
                return false;
            }
    } else {
        // Isothermal datasets may leave both temperatures blank; they are packed as 0 and not
        // checked against the limits. WriteDatasetRecord knows a TRef of 0 in this case and leaves
        // the field blank again.
        cd.TRef = Blank(TRef) ? 0.0L : (long double)TRef->AsFloat();
        cd.TBg = Blank(TBg) ? 0.0L : (long double)TBg->AsFloat();
    }
    const long long rays = m.FieldByName("NRays")->AsLargeInt();
    // The record holds the number of rays in 32 unsigned bits. Without the check 4294967296 would
    // wrap around to 0 instead of raising an error.
    SysUtils::CheckIndex(rays, 0, 0xFFFFFFFFLL);
    cd.NRays = std::uint32_t(rays);
    cd.Threshold = 1e-12L;
    if (cd.NTD > 0) {
        // Reads the points again even when the distribution section has just done so, since this
        // section may run alone. It checks that each has a temperature within the limits, but does
        // not compute Z.
        TClientDataSet &t = *cdsTD;
        cd.TDCount = t.RecordCount();
        SysUtils::CheckIndex(cd.TDCount, 0, MaxTemperaturePoints);
        TTableVisit visit(t);
        for (int i = 1; i <= cd.TDCount; ++i) {
            t.SetRecNo(i);
            const DB::TField *T = t.FieldByName("T");
            if (T->IsNull()) {
                ErrorText = "Temperature for Xi = " + t.FieldByName("Xi")->AsString() + " is not specified";
                return false;
            }
            cd.Xi[i] = t.FieldByName("Xi")->AsFloat();
            cd.T[i] = T->AsFloat();
            // Added to the refusal of a temperature so the user finds the row; a refused Xi needs
            // no such hint, as it is itself the value passed on.
            const std::string at = " at Xi = " + t.FieldByName("Xi")->AsString();
            if (!DatasetLimits::PointXi.Limit.Admits(cd.Xi[i])) {
                ErrorText = DatasetLimits::Refusal(DatasetLimits::PointXi, cd.Xi[i]);
                return false;
            }
            if (!DatasetLimits::PointTemperature.Limit.Admits(cd.T[i])) {
                ErrorText = DatasetLimits::Refusal(DatasetLimits::PointTemperature, cd.T[i], at);
                return false;
            }
        }
    }
    return true;
}

// ---- inserting a whole record --------------------------------------------------

bool TFMain::WriteDatasetRecord(const DatasetRecord &Record, std::string &ErrorText)
{
    // Works in two phases: the master row is filled and posted, then InsertDetails adds the nested
    // rows to it. A failure in the first cancels the pending row, one in the second deletes the
    // posted row, so a false result is meant to leave no part of the record behind.
    ErrorText.clear();
    // Nothing goes into the database from a record that could not be packed back.
    const std::string invalid = Record.Validate();
    if (!invalid.empty()) {
        ErrorText = "Invalid dataset record: " + invalid;
        return false;
    }
    // Holds until the method returns, so that the posts below, those in InsertDetails included,
    // skip the check that would show a message box.
    TFlagGuard bulk(Global::BulkUpdate);
    TClientDataSet &m = *cdsDatasets;
    try {
        Global::PostIfEditing(m);
        // The name is required; the engine takes an empty text for a value.
        if (SysUtils::Trim(Record.DatasetName).empty())
            throw DB::EDatabaseError("Dataset Name cannot be blank");
        // Appending runs cdsDatasetsNewRecord, which dates the row. The record's own creation time
        // is not written over it, as the index on DateTime would refuse the time of the original
        // when a dataset is cloned.
        m.Append();
        m.FieldByName("DatasetName")->SetAsString(Record.DatasetName);
        m.FieldByName("Baffled")->SetAsBoolean(Record.Baffled);
        m.FieldByName("Length")->SetAsFloat(double(Record.Length));
        m.FieldByName("R")->SetAsFloat(double(Record.R));
        m.FieldByName("Angle")->SetAsFloat(double(Record.Angle));
        // A cavity without diaphragm and an isothermal cavity carry 0 for what they lack:
        // the field stays blank, as it was when the record was packed.
        if (Record.Baffled || Record.RA != 0)
            m.FieldByName("RA")->SetAsFloat(double(Record.RA));
        // A surface without a material (the diaphragm of a cavity without one) has no
        // creation time either: its field stays blank rather than showing day 0, 12/30/1899.
        auto material = [&m](const char *NameField, const char *TimeField, const std::string &Name, double Time) {
            m.FieldByName(NameField)->SetAsString(Name);
            if (SysUtils::Trim(Name).empty())
                m.FieldByName(TimeField)->Clear();
            else
                m.FieldByName(TimeField)->SetAsDateTime(Time);
        };
        material("MaterialBottom", "DTBottom", Record.MaterialBottom, Record.DTBottom);
        material("MaterialCylPart", "DTCylPart", Record.MaterialCylPart, Record.DTCylPart);
        material("MaterialDiaphragm", "DTDiaphragm", Record.MaterialDiaphragm, Record.DTDiaphragm);
        m.FieldByName("ViewIndex")->SetAsInteger(Record.ViewIndex);
        m.FieldByName("TBg")->SetAsFloat(double(Record.TBg));
        // For an isothermal record 0 stands for a blank reference temperature and is not written;
        // with a distribution the value is written whatever it is.
        if (Record.NTD == 1 || Record.TRef != 0)
            m.FieldByName("TRef")->SetAsFloat(double(Record.TRef));
        m.FieldByName("NTD")->SetAsInteger(Record.NTD);
        m.FieldByName("NRays")->SetAsLargeInt(Record.NRays);
        m.FieldByName("Threshold")->SetAsFloat(double(Record.Threshold));
        std::vector<std::string> lines;
        for (int i = 0; i < Record.RemCount; ++i)
            lines.push_back(Record.RemLines[i]);
        const std::string existing = m.FieldByName("Rem")->AsString();
        std::vector<std::string> all = Global::MemoLines(existing);
        all.insert(all.end(), lines.begin(), lines.end());
        if (!all.empty())
            m.FieldByName("Rem")->SetAsString(Global::JoinMemoLines(all));
        // Posted before any detail is inserted, so that the nested rows have a dataset to belong
        // to.
        m.Post();
    } catch (const std::exception &) {
        // Without the cancel the table would stay in insert state, and the next move or close
        // would try to post the refused row.
        if (m.State() == TDataSetState::dsInsert || m.State() == TDataSetState::dsEdit)
            m.Cancel();
        ErrorText = "Error writing Dataset";
        return false;
    }
    if (InsertDetails(Record, ErrorText))
        return true;
    // A half-written dataset is no dataset: take it out again with its detail rows.
    try {
        // The delete is not the user's, so no question is asked. BeforeDelete still runs and
        // clears the detail tables.
        TFlagGuard skip(Global::SkipDeleteConfirm);
        // Detail rows may have put the master back into edit state; that edit is dropped before
        // the row is deleted.
        if (m.State() != TDataSetState::dsBrowse)
            m.Cancel();
        m.Delete();
    } catch (const std::exception &) {
    }
    return false;
}

bool TFMain::InsertDetails(const DatasetRecord &Record, std::string &ErrorText)
{
    // Appends count rows, with fill setting the fields of row i, counted from 1 like the record's
    // arrays. A row that fails is cancelled and ends the work with the given text. Rows posted
    // earlier stay in the table: the caller removes them by deleting the whole dataset.
    auto insertRows = [](TClientDataSet &t, int count, const char *error, std::string &errorText,
                         const std::function<void(TClientDataSet &, int)> &fill) {
        TTableVisit visit(t);
        for (int i = 1; i <= count; ++i) {
            try {
                // Appending also runs the capacity guard, so a table that is full fails here and
                // is reported with the same text as a refused value.
                t.Append();
                fill(t, i);
                t.Post();
            } catch (const std::exception &) {
                if (t.State() == TDataSetState::dsInsert)
                    t.Cancel();
                errorText = error;
                return false;
            }
        }
        return true;
    };
    if (!insertRows(*cdsWL, Record.NWL, "Error writing wavelengths set", ErrorText,
                    [&](TClientDataSet &t, int i) { t.FieldByName("WL")->SetAsFloat(double(Record.WL[i])); }))
        return false;
    static const char *const errors[3] = {"Error writing Normal viewing conditions",
                                          "Error writing Conical viewing conditions",
                                          "Error writing Integrated viewing conditions"};
    static const char *const names[3][4] = {
        {"XB", "YB", "RB", nullptr}, {"XF", "YF", "ZF", "Beta"}, {"XD", "YD", "HD", "RD"}};
    const int kind = Record.ViewIndex;
    // Conditions go only into the table of the record's own kind; the other two stay empty for the
    // new dataset.
    if (!insertRows(*ViewingConditionTable(kind), Record.NVC, errors[kind], ErrorText,
                    [&](TClientDataSet &t, int j) {
                        const long double p[4] = {Record.VCParam1[j], Record.VCParam2[j], Record.VCParam3[j],
                                                  Record.VCParam4[j]};
                        for (int k = 0; k < 4; ++k)
                            if (names[kind][k])
                                t.FieldByName(names[kind][k])->SetAsFloat(double(p[k]));
                    }))
        return false;
    // An isothermal dataset has no distribution of its own to carry over.
    const int points = Record.NTD == 1 ? Record.TDCount : 0;
    if (!insertRows(*cdsTD, points, "Error writing temperature distribution", ErrorText,
                    [&](TClientDataSet &t, int i) {
                        t.FieldByName("Xi")->SetAsFloat(double(Record.Xi[i]));
                        // A point marked as missing keeps a blank temperature, the reverse of the
                        // step in PackTemperatureDistribution.
                        if (Record.T[i] > MissingTemperature)
                            t.FieldByName("T")->SetAsFloat(double(Record.T[i]));
                    }))
        return false;
    // Inserting nested rows changes the master row as well, which may leave it in edit state; it
    // is posted while the bulk update is still in force.
    Global::PostIfEditing(*cdsDatasets);
    return true;
}

// ---- ids files ------------------------------------------------------------------

void TFMain::LoadFromIds()
{
    // A pending edit is settled first, before a new row is appended. If the check refuses it, the
    // abort leaves this method before the file dialog opens.
    Global::PostIfEditing(*cdsDatasets);
    const std::string file = Global::OpenRecordFileDialog("VELMORA: Load from *.ids", "ids",
                                                          "ids Files (*.ds)|*.ids|All Files (*.*)|*.*",
                                                          Global::DatasetsFolder);
    if (SysUtils::Trim(file).empty())
        return;
    DatasetRecord record;
    try {
        record = DatasetRecord::LoadFromFile(file);
    } catch (const SysUtils::EInOutError &e) {
        Application().ShowError(e.what());
        return;
    }
    std::string name = FileBaseName(file);
    // Takes the four characters of the extension off: "cavity.ids" proposes "cavity". A name of
    // four characters or fewer has nothing left, and the proposal is empty.
    name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
    if (!Application().Dialogs().InputQuery("New Dataset Name", "Enter Dataset Name:", name))
        return;
    // The name typed in replaces the one stored in the file, so the same file can be loaded again
    // under another name.
    record.DatasetName = Main::CutTo255(name);
    std::string error;
    if (!WriteDatasetRecord(record, error)) {
        Application().ShowError(error);
        return;
    }
    if (OnDatasetInserted)
        OnDatasetInserted();
}

void TFMain::SaveInIds()
{
    Global::PostIfEditing(*cdsDatasets);
    std::string error;
    // Packs the whole dataset, so one that lacks a material, a wavelength or a viewing condition
    // cannot be saved; the message names the first thing found missing. The file is written from
    // the record, not from the table.
    if (!PackCurrentDataset(Main::psAll, error)) {
        Application().ShowError(error);
        return;
    }
    // An ids file holds its texts in Windows-1252: a character it lacks would be written as
    // "?", and a material name so changed names no material when the file is loaded again.
    if (const auto lost = Global::CurrentDataset.UnwritableText()) {
        Application().ShowError(Main::UnwritableIdsText(*lost));
        return;
    }
    // The cleaned name is only the proposal for the file; the record keeps the dataset's real
    // name.
    const std::string file =
        Global::SaveRecordFileDialog("VELMORA: Save in *.ids", "ids", "ids Files (*.ids)|*.ids", Global::DatasetsFolder,
                                     Global::SanitiseFileName(Global::CurrentDataset.DatasetName));
    if (SysUtils::Trim(file).empty())
        return;
    try {
        Global::ForceFolderOf(file);
        Global::CurrentDataset.SaveToFile(file);
    } catch (const std::exception &) {
        Application().ShowError("Error writing file");
    }
}

void TFMain::CloneDataset()
{
    std::string error;
    if (!PackCurrentDataset(Main::psAll, error)) {
        Application().ShowError(error);
        return;
    }
    std::string name = Global::CurrentDataset.DatasetName;
    if (!Application().Dialogs().InputQuery("New Dataset Name", "Enter Dataset Name:", name))
        return;
    Global::CurrentDataset.DatasetName = Main::CutTo255(name);
    // The record is written from a copy, so whatever fills Global::CurrentDataset while rows are
    // inserted and the current row moves cannot change what is being cloned.
    const DatasetRecord copy = Global::CurrentDataset;
    if (!WriteDatasetRecord(copy, error)) {
        Application().ShowError(error);
        return;
    }
    if (OnDatasetInserted)
        OnDatasetInserted();
}

// ---- temperature points ---------------------------------------------------------

bool TFMain::AddPoint(double Xi)
{
    TClientDataSet &t = *cdsTD;
    try {
        t.Append();
        t.FieldByName("Xi")->SetAsFloat(Xi);
        t.Post();
    } catch (const std::exception &e) {
        if (t.State() == TDataSetState::dsInsert)
            t.Cancel();
        // Asked after the cancel, so the refused row is not counted. A full table shows the
        // capacity text from the guard; otherwise the point is reported as a duplicate.
        const bool full = t.RecordCount() >= MaxTemperaturePoints;
        Application().ShowError(full ? std::string(e.what()) : std::string("Duplicate Point"));
        return false;
    }
    // A new point also puts the master row into edit state. Posting it here runs the dataset
    // check.
    Global::PostIfEditing(*cdsDatasets);
    return true;
}

void TFMain::AddNodes()
{
    std::string error;
    // The geometry section computes the nodes, so the other sections are not asked for: nodes can
    // be added before materials or wavelengths are given.
    if (!PackCurrentDataset(Main::psGeneral | Main::psGeometry, error)) {
        Application().ShowError(error);
        return;
    }
    TClientDataSet &t = *cdsTD;
    // Three nodes are enough, as the fourth lies at the same height as the first. A node already
    // in the table is refused by the unique index and passed over, so a second call adds no
    // duplicates and shows no message.
    for (int k = 1; k <= 3; ++k) {
        try {
            t.Append();
            t.FieldByName("Xi")->SetAsFloat(double(Global::CurrentDataset.XiNode[k]));
            t.Post();
        } catch (const std::exception &) {
            if (t.State() == TDataSetState::dsInsert)
                t.Cancel();
        }
    }
    Global::PostIfEditing(*cdsDatasets);
}

// ---- material picking -----------------------------------------------------------

bool TFMain::PickMaterial(std::string &Name, double &DateTime)
{
    // Cleared first, so a window closed without a choice does not return the material picked the
    // time before.
    Materials::SelectedMaterialName.clear();
    Materials::SelectedMaterialDateTime = 0;
    {
        // Select mode lasts for this block only and ends with it, also when the window raises an
        // error.
        TFlagGuard select(Materials::MaterialSelectMode);
        if (ShowMaterialsForSelection)
            ShowMaterialsForSelection();
    }
    Name = Materials::SelectedMaterialName;
    DateTime = Materials::SelectedMaterialDateTime;
    // A creation time of 0 or a blank name means that nothing was chosen; callers then leave the
    // dataset as it is.
    return DateTime != 0 && !SysUtils::Trim(Name).empty();
}

namespace {

// The name and creation time fields of the material of surface 1..3.
void SetSurfaceMaterial(DB::TDataSet &Datasets, int Surface, const std::string &Name, double DateTime)
{
    // The table must be in edit or insert state. Name and time are written together because the
    // lookup needs both to find the material again.
    static const char *const fields[3][2] = {
        {"MaterialBottom", "DTBottom"}, {"MaterialCylPart", "DTCylPart"}, {"MaterialDiaphragm", "DTDiaphragm"}};
    Datasets.FieldByName(fields[Surface - 1][0])->SetAsString(Name);
    Datasets.FieldByName(fields[Surface - 1][1])->SetAsDateTime(DateTime);
}

} // namespace

bool TFMain::HasDatasetRow() const
{
    // A first dataset being typed in is not in the table yet, but its materials are picked
    // before it can be posted.
    return !cdsDatasets->IsEmpty() || cdsDatasets->State() == DB::TDataSetState::dsInsert;
}

void TFMain::AssignMaterial(int Surface)
{
    // The number is checked before the window opens, as it later indexes the table of field names.
    SysUtils::CheckIndex(Surface, 1, 3);
    if (!HasDatasetRow())
        return;
    std::string name;
    double dt = 0;
    if (!PickMaterial(name, dt))
        return;
    // The edit starts after the choice is made, so giving up in the materials window leaves no
    // pending edit behind.
    cdsDatasets->Edit();
    SetSurfaceMaterial(*cdsDatasets, Surface, name, dt);
    // Runs the dataset check: on a row still without a name or geometry the post is aborted after
    // its message, and the material stays in the pending row.
    cdsDatasets->Post();
}

void TFMain::AssignMaterialToAllSurfaces()
{
    if (!HasDatasetRow())
        return;
    std::string name;
    double dt = 0;
    if (!PickMaterial(name, dt))
        return;
    cdsDatasets->Edit();
    SetSurfaceMaterial(*cdsDatasets, 1, name, dt);
    SetSurfaceMaterial(*cdsDatasets, 2, name, dt);
    // The diaphragm gets the material only in a baffled cavity; otherwise its fields keep what
    // they held.
    if (cdsDatasets->FieldByName("Baffled")->AsBoolean())
        SetSurfaceMaterial(*cdsDatasets, 3, name, dt);
    cdsDatasets->Post();
}
