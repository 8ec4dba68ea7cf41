// A fitting window over a database in a private temporary folder, with scripted dialogs.
#pragma once

#include "app/tests/SavedFolders.h"
#include "appkit/GlobalInit.h"
#include "appkit/GlobalDB.h"
#include "materials/FittingMain.h"
#include "materials/tests/MaterialsFixture.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace FittingTesting {

using MaterialsTesting::TTempFolder;

// Input for Add: each element becomes one angle record, and its rows are posted as BRDF records
// while that angle is the current one.
struct TAngleRows {
    double angle;
    std::vector<std::pair<double, double>> rows; // viewing angle, measured BRDF
};

// Gives a test its own folder, scripted dialogs and application, then a form through Open or
// OpenEmpty. The form is created with app as its owner and is never deleted here.
class FittingTest : public ::testing::Test {
protected:
    // Declared first, so destroyed last, after the members that may still use its files.
    TTempFolder temp;
    TSavedFolders folders; // the fixture points them into temp
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    // Null until Open runs. M, A, B and S dereference it, so a test opens the form before using
    // them.
    TFFittingMain *form = nullptr;

    FittingTest() { Global::SetFolders(temp.path.string()); }
    ~FittingTest() override
    {
        // Reset here because the member would otherwise go only after this body, with the globals
        // below already changed.
        app.reset();
        // Open sets this global; left alone it would still point at this test's form in the next
        // one.
        FFittingMain = nullptr;
        Global::BulkUpdate = false;
        Global::SkipDeleteConfirm = false;
        FittingMain::SkipAngleDeleteConfirm = false;
    }

    std::string DbFile() const { return Global::DbFolder + FittingMain::DatabaseFileName; }

    TFFittingMain &OpenEmpty()
    {
        // Queued before Open, which builds the form and at once checks that no expected dialog is
        // left.
        dialogs.ExpectMessage("File velmorafit.dbs not found\rEmpty database will be created");
        return Open();
    }
    TFFittingMain &Open()
    {
        form = new TFFittingMain(app.get());
        FFittingMain = form;
        EXPECT_TRUE(dialogs.Done());
        return *form;
    }

    DB::TClientDataSet &M() { return *form->cds3C; }
    DB::TClientDataSet &A() { return *form->cdsAngles; }
    DB::TClientDataSet &B() { return *form->cdsBRDF; }
    DB::TClientDataSet &S() { return *form->cdsSDHR; }

    // A record created at the scripted clock's time, which then moves on by a second.
    void Add(const std::string &name, const std::vector<TAngleRows> &angles = {})
    {
        // Each master is posted before its details are appended: material, then angle, then that
        // angle's rows.
        M().Append();
        M().FieldByName("MaterialName")->SetAsString(name);
        M().Post();
        for (const TAngleRows &a : angles) {
            A().Append();
            A().FieldByName("IncidenceAngle")->SetAsFloat(a.angle);
            A().Post();
            for (const auto &[va, m] : a.rows) {
                B().Append();
                B().FieldByName("ViewingAngle")->SetAsFloat(va);
                B().FieldByName("mBRDF")->SetAsFloat(m);
                B().Post();
            }
        }
        // The loop leaves the last angle current.
        A().First();
        dialogs.now += 1.0 / 86400;
    }

    // The incidence angle of the spectral DHR and its rows (wavelength, DHR).
    void AddSpectral(double ia, const std::vector<std::pair<double, double>> &rows)
    {
        M().Edit();
        M().FieldByName("IA0")->SetAsFloat(ia);
        M().Post();
        for (const auto &[wl, dhr] : rows) {
            S().Append();
            S().FieldByName("WL")->SetAsFloat(wl);
            S().FieldByName("SDHR")->SetAsFloat(dhr);
            S().Post();
        }
    }

    // Stores a fit by hand: weights and parameters as given, ObjF set.
    void SetFit(double kd, double ks, double kg, double objf = 0.5)
    {
        M().Edit();
        // DHR_D follows from KD and the fixed RD of 0.5: a kd of 0.6 stores 0.3.
        const std::pair<const char *, double> values[] = {
            {"KD", kd},       {"KS", ks},      {"RD", 0.5}, {"RS", 0.9},   {"SigmaS", 0.01},
            {"KG", kg},       {"RG", 0.7},     {"SigmaG", 0.2}, {"DHR_D", kd * 0.5}, {"ObjF", objf}};
        for (const auto &[f, v] : values)
            M().FieldByName(f)->SetAsFloat(v);
        // The comparison window shows metric 1 as L2.
        M().FieldByName("Metric")->SetAsInteger(1);
        M().Post();
    }
};

} // namespace FittingTesting
