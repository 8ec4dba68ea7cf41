// velmora-bench db: builds a datasets database (master rows with temperature points,
// wavelengths and the three kinds of viewing conditions), then times saving it to a database
// file and loading it back (--keep leaves the file in the folder for a look with other tools). It also times storing one run's results: a nested row per
// wavelength and viewing condition under two unique indexes, as a finished run posts them.
#include "bench/cli/BenchCommand.h"

#include "platform/db/DBClient.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace DB;

namespace {

using Clock = std::chrono::steady_clock;

// Takes the earlier time first; the duration keeps its fraction, so a step of 250 microseconds
// comes out as 0.25.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// One master table whose rows carry five nested tables, each reached through its own client set
// bound to a dataset field of master. The master is declared first, so it is built before the sets
// that attach to it and destroyed after them.
struct DatasetsDb {
    TClientDataSet master, td, wl, normal, conical, integrated;

    DatasetsDb()
    {
        // Named as the program's own, so that a kept file holds its rows in "Datasets".
        master.SetName("cdsDatasets");
        TFieldDefs &f = master.FieldDefs();
        f.Add("DatasetName", TFieldType::ftString, 100, true);
        f.Add("DateTime", TFieldType::ftDateTime);
        // Fill leaves Baffled, ViewIndex, TBg and Threshold unset, so their values rest on these
        // default expressions. An expression is text: the boolean's is a quoted literal inside the
        // string, while the numbers stand bare.
        f.Add("Baffled", TFieldType::ftBoolean).DefaultExpression = "'false'";
        for (const char *n : {"Length", "R", "Angle", "RA"})
            f.Add(n, TFieldType::ftFloat);
        for (const char *n : {"Bottom", "CylPart", "Diaphragm"}) {
            f.Add(std::string("Material") + n, TFieldType::ftString, 100);
            f.Add(std::string("DT") + n, TFieldType::ftDateTime);
        }
        f.Add("ViewIndex", TFieldType::ftSmallint).DefaultExpression = "0";
        f.Add("Rem", TFieldType::ftMemo);
        f.Add("TBg", TFieldType::ftFloat).DefaultExpression = "0";
        f.Add("TRef", TFieldType::ftFloat);
        f.Add("NTD", TFieldType::ftSmallint).DefaultExpression = "0";
        // The names of the dataset fields, here and in the loop below, must match those handed to
        // Attach and Vc, which find them by name.
        f.Add("TD", TFieldType::ftDataSet);
        f.Add("NRays", TFieldType::ftLargeint).DisplayFormat = "#,###,###,###";
        f.Add("Threshold", TFieldType::ftFloat).DefaultExpression = "1e-12";
        for (const char *n : {"WL", "Normal", "Conical", "Integrated"})
            f.Add(n, TFieldType::ftDataSet);
        master.IndexDefs().Add("cdsDatasetsIndex0", "DatasetName", ixPrimary | ixCaseInsensitive);
        // This index makes DateTime unique across datasets, which is why Fill gives every row its
        // own minute.
        master.IndexDefs().Add("cdsDatasetsIndex1", "DateTime", ixUnique | ixDescending);
        master.SetIndexName("cdsDatasetsIndex0");
        // Has to come before the nested sets are attached, because Attach looks up the finished
        // fields of master. The nested sets get no CreateDataSet call of their own; they are
        // defined first and then bound.
        master.CreateDataSet();

        td.FieldDefs().Add("Xi", TFieldType::ftFloat);
        td.FieldDefs().Add("T", TFieldType::ftFloat);
        td.IndexDefs().Add("cdsTLowerIndex1", "Xi", ixPrimary | ixUnique);
        td.SetIndexName("cdsTLowerIndex1");
        Attach(td, "TD");
        wl.FieldDefs().Add("WL", TFieldType::ftFloat);
        wl.IndexDefs().Add("cdsWLIndex1", "WL", ixPrimary | ixUnique);
        wl.SetIndexName("cdsWLIndex1");
        Attach(wl, "WL");
        Vc(normal, "Normal", {"XB", "YB", "RB"});
        Vc(conical, "Conical", {"XF", "YF", "ZF", "Beta"});
        Vc(integrated, "Integrated", {"XD", "YD", "HD", "RD"});
    }
    // The cast is unchecked, so the field named must have been defined as ftDataSet. Fields and
    // indexes of d are set up before the call.
    void Attach(TClientDataSet &d, const char *field)
    {
        d.SetDataSetField(static_cast<TDataSetField *>(master.FieldByName(field)));
    }
    // Builds one viewing condition table: an automatic number "inc" as field 0 and primary key,
    // then the given parameters as required floats. Fill relies on that order when it starts
    // writing at field 1. For "Normal" the index is called "cdsNormalIndex2".
    void Vc(TClientDataSet &d, const char *field, std::initializer_list<const char *> params)
    {
        d.FieldDefs().Add("inc", TFieldType::ftAutoInc);
        for (const char *p : params)
            d.FieldDefs().Add(p, TFieldType::ftFloat, 0, true).Precision = 12;
        d.IndexDefs().Add(std::string("cds") + field + "Index2", "inc", ixPrimary | ixUnique);
        Attach(d, field);
    }
};

// Each dataset's master row is posted first and its nested rows are appended while it is current,
// which is what ties them to it. One dataset makes 1 + points + wavelengths + 3 * conditions rows,
// the sum RunDb prints; a count of zero just leaves that table empty.
void Fill(DatasetsDb &db, int datasets, int points, int wavelengths, int conditions)
{
    db.master.DisableControls();
    for (int i = 0; i < datasets; ++i) {
        TClientDataSet &m = db.master;
        m.Append();
        m.FieldByName("DatasetName")->SetAsString("Cavity " + std::to_string(i));
        // A day is 1.0, so 1/1440 is one minute: row 0 gets 41275.0 and row 1440 gets 41276.0. No
        // two rows share a time, as the unique index demands.
        m.FieldByName("DateTime")->SetAsDateTime(41275.0 + i / 1440.0);
        m.FieldByName("Length")->SetAsFloat(100 + i * 0.001);
        m.FieldByName("R")->SetAsFloat(10);
        m.FieldByName("Angle")->SetAsFloat(120);
        m.FieldByName("MaterialBottom")->SetAsString("Black paint");
        m.FieldByName("DTBottom")->SetAsDateTime(40000.5);
        m.FieldByName("Rem")->SetAsString("remark one\rremark two");
        m.FieldByName("TRef")->SetAsFloat(1273.15);
        m.FieldByName("NTD")->SetAsInteger(1);
        m.FieldByName("NRays")->SetAsLargeInt(1000000);
        m.Post();
        for (int k = 0; k < points; ++k) {
            db.td.Append();
            // Dividing by a double keeps the fraction: 20 points give 0, 0.05 and so on up to
            // 0.95, all distinct for the unique index on Xi. With no points the loop body, and so
            // the division, is not reached.
            db.td.FieldByName("Xi")->SetAsFloat(k / double(points));
            db.td.FieldByName("T")->SetAsFloat(1273.15 - k);
            db.td.Post();
        }
        for (int k = 0; k < wavelengths; ++k) {
            db.wl.Append();
            db.wl.FieldByName("WL")->SetAsFloat(0.5 + k * 0.1);
            db.wl.Post();
        }
        // The three tables differ in their number of parameters, so the fields are filled by
        // position. Field 0 is the automatic number and is left alone; condition k = 2 puts 1.5 in
        // field 1 and 2.5 in field 2.
        for (TClientDataSet *vc : {&db.normal, &db.conical, &db.integrated})
            for (int k = 0; k < conditions; ++k) {
                vc->Append();
                for (int f = 1; f < vc->FieldCount(); ++f)
                    vc->Fields(f)->SetAsFloat(k * 0.25 + f);
                vc->Post();
            }
        // Settles an edit still pending on the master after its nested rows were added, before the
        // next Append moves off the row.
        m.CheckBrowseMode();
    }
    // Folds the logged inserts into the data while still inside the build time, so that the save
    // timed later does not start with this work to do.
    db.master.MergeChangeLog();
    db.master.EnableControls();
}

// One run of nwl wavelengths by nvc viewing conditions posted into a results-like table: the
// master row holds the rows in a nested table keyed uniquely by (Wavelength, ivc) and by
// (ivc, Wavelength); the first is active, so rows arrive in its order and out of the other's.
double NestedInsert(int nwl, int nvc, int &rowsOut)
{
    TClientDataSet master, rows;
    master.FieldDefs().Add("DatasetName", TFieldType::ftString, 100);
    master.FieldDefs().Add("DateTime", TFieldType::ftDateTime);
    master.FieldDefs().Add("SEERT", TFieldType::ftDataSet);
    master.IndexDefs().Add("ByName", "DatasetName;DateTime", ixUnique | ixCaseInsensitive);
    master.CreateDataSet();
    TFieldDefs &n = rows.FieldDefs();
    n.Add("Wavelength", TFieldType::ftFloat);
    n.Add("ivc", TFieldType::ftSmallint);
    for (const char *p : {"param1", "param2", "param3", "param4", "param5", "EEI", "EEN", "RTN"})
        n.Add(p, TFieldType::ftFloat);
    // Rows come in ascending order of this key. Under ByVC they do not: with 3 conditions, the
    // second wavelength's ivc 1 belongs between the first wavelength's ivc 1 and ivc 2, so its
    // entries go into the middle.
    rows.IndexDefs().Add("ByWavelength", "Wavelength;ivc", ixPrimary | ixUnique);
    rows.IndexDefs().Add("ByVC", "ivc;Wavelength", ixUnique);
    rows.SetIndexName("ByWavelength");
    rows.SetDataSetField(static_cast<TDataSetField *>(master.FieldByName("SEERT")));

    // The tables are already defined here, so the time covers posting, merging the change log and
    // enabling the controls again.
    auto t0 = Clock::now();
    master.DisableControls();
    rows.DisableControls();
    master.Append();
    master.FieldByName("DatasetName")->SetAsString("Cavity");
    master.FieldByName("DateTime")->SetAsDateTime(41275.5);
    master.Post();
    // Both key fields are looked up once, which keeps the search by name out of the timed loop.
    TField *wl = rows.FieldByName("Wavelength");
    TField *ivc = rows.FieldByName("ivc");
    for (int w = 0; w < nwl; ++w)
        for (int v = 0; v < nvc; ++v) {
            rows.Append();
            wl->SetAsFloat(0.5 + w * 0.1);
            ivc->SetAsInteger(v + 1);
            // Starts at 2 to skip the two key fields. The values vary slightly by column and
            // wavelength: field 2 of the first wavelength holds 0.9988.
            for (int f = 2; f < rows.FieldCount(); ++f)
                rows.Fields(f)->SetAsFloat(0.999 - f * 1e-4 + w * 1e-7);
            rows.Post();
        }
    master.CheckBrowseMode();
    master.MergeChangeLog();
    rows.EnableControls();
    master.EnableControls();
    auto t1 = Clock::now();
    rowsOut = rows.RecordCount();
    return Ms(t0, t1);
}

// Runs build, save and load, then the nested insert, and returns 1 as soon as a count of rows read
// back or stored is not the expected one.
int RunDb(const std::vector<std::string> &args)
{
    BenchCommand::Options o(args);
    const int datasets = int(o.Integer("datasets", 1000));
    const int points = int(o.Integer("td", 20));
    const int wavelengths = int(o.Integer("wl", 50));
    const int conditions = int(o.Integer("vc", 20));
    const int repeat = int(o.Integer("repeat", 3));
    const int nwl = int(o.Integer("nwl", 501));
    const int nvc = int(o.Integer("nvc", 201));
    std::filesystem::path dir = o.Text("dir", std::filesystem::temp_directory_path().string());
    const bool keep = o.Switch("keep");
    BenchCommand::MakeFolder(dir.string());
    // The process number in the name keeps runs going on at the same time in one folder from
    // writing to the same file.
    std::string file = (dir / ("velmora-bench-" + std::to_string(::getpid()) + ".dbs")).string();

    DatasetsDb db;
    auto t0 = Clock::now();
    Fill(db, datasets, points, wavelengths, conditions);
    auto t1 = Clock::now();
    // The cast widens the product before it is taken. The defaults give 1000 * (1 + 20 + 50 + 60)
    // = 131000 rows.
    long long rows = (long long)datasets * (1 + points + wavelengths + 3 * conditions);
    std::printf("db build: %d datasets, %lld rows in %.1f ms\n", datasets, rows, Ms(t0, t1));
    double bestSave = 1e300, bestLoad = 1e300;
    for (int r = 0; r < repeat; ++r) {
        auto a = Clock::now();
        db.master.SaveToFile(file);
        auto b = Clock::now();
        // Each round loads into a fresh set, so nothing is left over from the round before.
        // Setting up its fields and indexes falls between b and c and counts as load time.
        DatasetsDb back;
        back.master.LoadFromFile(file);
        auto c = Clock::now();
        if (back.master.RecordCount() != datasets) {
            std::fprintf(stderr, "db: loaded %d datasets of %d\n", back.master.RecordCount(), datasets);
            return 1;
        }
        // Keeping the smallest time filters out rounds slowed by other work on the machine.
        bestSave = std::min(bestSave, Ms(a, b));
        bestLoad = std::min(bestLoad, Ms(b, c));
    }
    std::printf("db save: %.1f ms (best of %d)\n", bestSave, repeat);
    std::printf("db load: %.1f ms (best of %d)\n", bestLoad, repeat);
    std::printf("db file: %.2f MB\n", double(std::filesystem::file_size(file)) / 1e6);
    if (keep)
        std::printf("db kept: %s\n", file.c_str());
    else
        std::filesystem::remove(file);
    // Giving --nwl or --nvc as 0 skips this part. The defaults store 501 * 201 = 100701 rows.
    if (nwl > 0 && nvc > 0) {
        int stored = 0;
        const double ms = NestedInsert(nwl, nvc, stored);
        std::printf("db nested insert: %d rows (%d wavelengths x %d conditions, 2 unique indexes) in %.1f ms\n",
                    stored, nwl, nvc, ms);
        if (stored != nwl * nvc) {
            std::fprintf(stderr, "db: stored %d nested rows of %d\n", stored, nwl * nvc);
            return 1;
        }
    }
    return 0;
}

BenchCommand::Register registerDb("db", "[--datasets N] [--td N] [--wl N] [--vc N] [--repeat N] [--dir FOLDER] [--keep] [--nwl N] [--nvc N]", RunDb);

} // namespace
