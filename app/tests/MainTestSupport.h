// A main window on a database in a temporary folder, with scripted dialogs and a
// materials lookup that knows a few materials; helpers that type datasets into its tables.
#pragma once

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/GlobalDB.h"
#include "app/Main.h"
#include "app/tests/FileTestSupport.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QScopeGuard>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MainTest {

// A folder of its own for each object, created in the constructor and deleted with its contents in
// the destructor. The process id keeps test programs running at the same time apart, the counter
// keeps objects within one program apart.
class TTempFolder {
public:
    TTempFolder()
    {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path()
                / ("velmora-main-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TTempFolder()
    {
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Ends in a slash, so a file name can be appended directly; Global::DbFolder is given this
    // form.
    std::string Path() const { return path_.string() + "/"; }
    std::string File(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The defaults describe a dataset that packs without fault, so a test states only what it changes.
struct TDatasetSpec {
    std::string name = "Cavity";
    double L = 10, R = 1, Angle = 90;
    bool baffled = false;
    double RA = 0.5;
    std::string bottom = "Steel", cyl = "Steel", diaphragm = "Steel";
    int viewIndex = 0;
    // The meaning of the columns depends on viewIndex: XB, YB, RB for 0; XF, YF, ZF, Beta for 1;
    // XD, YD, HD, RD for 2. A test that changes viewIndex should replace these rows too, as three
    // values leave a fourth column empty.
    std::vector<std::vector<double>> vc{{0, 0, 0.5}};
    std::vector<double> wl{1.0};
    int ntd = 0;
    double TRef = 1000, TBg = 300;
    std::string remarks;
    std::vector<std::pair<double, double>> points; // T < -99 means no temperature
};

// Material date-times the lookup knows.
inline constexpr double SteelTime = 40000.25;

// Gives each test its own database folder, dialogs and main window, and puts the global state back
// afterwards.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldDbFolder_ = Global::DbFolder;
        Global::DbFolder = folder.Path();
        OpenWindow(true);
    }
    void TearDown() override
    {
        // The application goes before the dialogs, so scripted dialogs still exist while it
        // closes. From here on form must not be used.
        app_.reset();
        dialogs.reset();
        Global::DbFolder = oldDbFolder_;
        // Both flags are global and would otherwise carry over from a failed test into the next
        // one.
        Global::BulkUpdate = false;
        Global::SkipDeleteConfirm = false;
    }

    // A fresh application with the main window on the folder's database.
    void OpenWindow(bool expectMissing)
    {
        app_.reset();
        dialogs.reset();
        // The dialogs and the expected message have to be in place before CreateForm, because the
        // missing database is reported while the window opens.
        dialogs = std::make_unique<TScriptedDialogs>();
        if (expectMissing)
            dialogs->ExpectMessage("File \"velmora.dbs\" not found\rEmpty database will be created");
        app_ = std::make_unique<TApplication>();
        form = app_->CreateForm<TFMain>();
        form->MaterialLookup = [this](const std::string &name, double dt, MaterialRecord &rec, std::string &error) {
            ++lookups;
            // Name and time both have to match. The exact comparison holds because 40000.25 has an
            // exact binary form.
            if (dt == SteelTime && (name == "Steel" || name == "Gold")) {
                rec = MaterialRecord();
                rec.Name = name;
                return true;
            }
            error = "Material \"" + name + "\" not found";
            return false;
        };
        ASSERT_TRUE(dialogs->Done());
    }

    DB::TClientDataSet &Master() { return *form->cdsDatasets; }

    // NaN leaves the field blank. A value is put in as a database file may hold it, from
    // before its field knew what its numbers can be: the packing's own checks must see it.
    void SetFloat(DB::TDataSet &ds, const char *field, double v)
    {
        DB::TField *f = ds.FieldByName(field);
        // The field's check is taken off for this one assignment and put back by the guard on
        // every way out, including an exception.
        const auto check = std::exchange(f->ValueCheck, nullptr);
        const auto restore = qScopeGuard([&] { f->ValueCheck = check; });
        if (std::isnan(v))
            f->Clear();
        else
            f->SetAsFloat(v);
    }

    // Types a dataset in as a user would, with the dataset's validation running.
    void AddDataset(const TDatasetSpec &s)
    {
        dialogs->now += 1.0 / 86400; // one second later: creation times are unique
        DB::TClientDataSet &m = Master();
        m.Append();
        m.FieldByName("DatasetName")->SetAsString(s.name);
        SetFloat(m, "Length", s.L);
        SetFloat(m, "R", s.R);
        SetFloat(m, "Angle", s.Angle);
        m.FieldByName("Baffled")->SetAsBoolean(s.baffled);
        SetFloat(m, "RA", s.RA);
        m.FieldByName("MaterialBottom")->SetAsString(s.bottom);
        m.FieldByName("DTBottom")->SetAsDateTime(SteelTime);
        m.FieldByName("MaterialCylPart")->SetAsString(s.cyl);
        m.FieldByName("DTCylPart")->SetAsDateTime(SteelTime);
        m.FieldByName("MaterialDiaphragm")->SetAsString(s.diaphragm);
        m.FieldByName("DTDiaphragm")->SetAsDateTime(SteelTime);
        m.FieldByName("ViewIndex")->SetAsInteger(s.viewIndex);
        m.FieldByName("NTD")->SetAsInteger(s.ntd);
        SetFloat(m, "TRef", s.TRef);
        SetFloat(m, "TBg", s.TBg);
        if (!s.remarks.empty())
            m.FieldByName("Rem")->SetAsString(s.remarks);
        // The master row is posted before the detail rows are entered, so that they have a dataset
        // to belong to.
        m.Post();
        static const char *const names[3][4] = {
            {"XB", "YB", "RB", nullptr}, {"XF", "YF", "ZF", "Beta"}, {"XD", "YD", "HD", "RD"}};
        DB::TClientDataSet &vc = *form->ViewingConditionTable(s.viewIndex);
        for (const auto &row : s.vc) {
            vc.Append();
            // Stops at the end of the row or at the null name that ends the three-column kind,
            // whichever comes first.
            for (size_t k = 0; k < row.size() && names[s.viewIndex][k]; ++k)
                SetFloat(vc, names[s.viewIndex][k], row[k]);
            vc.Post();
        }
        for (double w : s.wl) {
            form->cdsWL->Append();
            SetFloat(*form->cdsWL, "WL", w);
            form->cdsWL->Post();
        }
        for (const auto &[xi, t] : s.points) {
            form->cdsTD->Append();
            SetFloat(*form->cdsTD, "Xi", xi);
            if (t > -99)
                SetFloat(*form->cdsTD, "T", t);
            form->cdsTD->Post();
        }
        Global::PostIfEditing(m);
    }

    // Reads from the first row to the last and leaves the table at its end; an empty table gives
    // an empty vector.
    std::vector<double> Column(DB::TDataSet &ds, const char *field)
    {
        std::vector<double> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName(field)->AsFloat());
        return out;
    }

    // Declared before dialogs and the application, so it is destroyed after them and the folder is
    // deleted last.
    TTempFolder folder;
    std::unique_ptr<TScriptedDialogs> dialogs;
    TFMain *form = nullptr;
    int lookups = 0;

private:
    std::unique_ptr<TApplication> app_;
    std::string oldDbFolder_;
};

} // namespace MainTest
