// A materials window over a database in a private temporary folder, with scripted dialogs.
#pragma once

#include "app/tests/SavedFolders.h"
#include "appkit/GlobalInit.h"
#include "materials/Materials.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace MaterialsTesting {

namespace fs = std::filesystem;

struct TTempFolder {
    fs::path path;
    TTempFolder()
    {
        path = ScratchFiles::TestFolder("velmora-mat");
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TTempFolder() { fs::remove_all(path); }
    std::string File(const std::string &name) const { return (path / name).string(); }
};

inline std::string ReadBytes(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string &file, const std::string &bytes)
{
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct TRow {
    double wl, rd, rs, rg;
};

// The folders of the program below a temporary folder; the window is created by Open.
class MaterialsTest : public ::testing::Test {
protected:
    TTempFolder temp;
    TSavedFolders folders; // the fixture points them into temp
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    TFMaterials *form = nullptr;

    MaterialsTest()
    {
        Global::SetFolders(temp.path.string());
        Materials::MaterialSelectMode = false;
        Materials::SelectedMaterialName.clear();
        Materials::SelectedMaterialDateTime = 0;
    }
    ~MaterialsTest() override { app.reset(); }

    std::string DbFile() const { return Global::DbFolder + Materials::DatabaseFileName; }

    // A window over a fresh, empty database: the missing-file message is expected.
    TFMaterials &OpenEmpty()
    {
        dialogs.ExpectMessage("File velmoramat.dbs not found.\rEmpty database will be created.");
        return Open();
    }
    TFMaterials &Open()
    {
        form = new TFMaterials(app.get());
        EXPECT_TRUE(dialogs.Done());
        return *form;
    }

    DB::TClientDataSet &M() { return *form->cdsMaterials; }
    DB::TClientDataSet &S() { return *form->cdsSpectral; }

    // A material created at the scripted clock's time, which then moves on by a second;
    // weights given as texts so that a blank one can be stored. Returns its date-time.
    double Add(const std::string &name, const char *kd, const char *ks, const char *kg,
               const std::vector<TRow> &rows = {}, const std::string &rem = {})
    {
        const double created = dialogs.now;
        M().Append();
        M().FieldByName("MaterialName")->SetAsString(name);
        M().FieldByName("KD")->SetAsString(kd);
        M().FieldByName("KS")->SetAsString(ks);
        M().FieldByName("KG")->SetAsString(kg);
        M().FieldByName("SigmaS")->SetAsFloat(0.005);
        M().FieldByName("SigmaG")->SetAsFloat(0.25);
        M().FieldByName("Rem")->SetAsString(rem);
        M().Post();
        for (const TRow &r : rows) {
            S().Append();
            S().FieldByName("WL")->SetAsFloat(r.wl);
            S().FieldByName("RD")->SetAsFloat(r.rd);
            S().FieldByName("RS")->SetAsFloat(r.rs);
            S().FieldByName("RG")->SetAsFloat(r.rg);
            S().Post();
        }
        if (M().State() != DB::TDataSetState::dsBrowse)
            M().Post();
        dialogs.now += 1.0 / 86400;
        return created;
    }

    std::vector<double> Wavelengths()
    {
        std::vector<double> wl;
        for (S().First(); !S().Eof(); S().Next())
            wl.push_back(S().FieldByName("WL")->AsFloat());
        return wl;
    }
};

// A paint of three components with count spectral slots (slot i at i µm).
inline MaterialRecord PaintModel(int count)
{
    MaterialRecord m;
    m.Name = "Paint";
    m.DateTime = 45000.5;
    m.Kd = 0.5L;
    m.Kqs = 0.2L;
    m.Kg = 0.3L;
    m.SigmaQs = 0.005L;
    m.SigmaG = 0.2L;
    m.Rd[0] = 0.4L;
    m.Rqs[0] = 0.05L;
    m.Rg[0] = 0.1L;
    m.Count = count;
    for (int i = 1; i <= count; ++i) {
        m.Wavelength[i] = i;
        m.Rd[i] = 0.1L * i;
        m.Rqs[i] = 0.02L * i;
        m.Rg[i] = 0.03L * i;
    }
    return m;
}

} // namespace MaterialsTesting
