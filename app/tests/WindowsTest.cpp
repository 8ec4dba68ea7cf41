/*
 * Checks how the application object treats its long-lived windows, and that the database fields
 * carry display labels. The first two tests build a local TApplication, create forms in it and
 * watch Terminated() and Visible() as windows close or refuse to close. The third redirects
 * Global::DbFolder to a temporary folder and starts the windows twice, so the labels are checked
 * on newly created tables and again on tables read back from files.
 */
#include "app/Main.h"
#include "app/Results.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/Plot3D.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScriptedDialogs.h"
#include "appkit/GlobalInit.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(LongLivedWindows, CreatedInOrderAndTheMainWindowEndsTheLoop)
{
    TApplication app; // a private application object, not the process-wide one
    TFMain *main = app.CreateForm<TFMain>();
    app.CreateForm<TFMaterials>();
    app.CreateForm<TFResults>();
    app.CreateForm<TFFittingMain>();
    app.CreateForm<TFPlot3D>();
    // The first form created becomes the main form, so the order of the CreateForm calls matters
    // here as well as for the names below.
    EXPECT_EQ(app.MainForm(), main);
    const char *names[] = {"FMain", "FMaterials", "FResults", "FFittingMain", "FPlot3D"};
    ASSERT_EQ(app.ComponentCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(app.Components(i)->Name(), names[i]);

    // Closing another window leaves the loop running.
    auto *materials = static_cast<TCustomForm *>(app.Components(1));
    materials->Show();
    materials->Close();
    EXPECT_FALSE(app.Terminated());

    main->Show();
    // A zero timer fires only once events are processed, so the close happens inside Run().
    // Closing before Run() would not show that the main window ends a running loop.
    QTimer::singleShot(0, [&] { main->Close(); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(main->Visible());
}

TEST(LongLivedWindows, RefusedCloseKeepsTheProgramRunning)
{
    TApplication app;
    TFMain *main = app.CreateForm<TFMain>();
    // The handler vetoes every close, so Close() must leave both the window and the program as
    // they were.
    main->OnCloseQuery = [](TObject *, bool &canClose) { canClose = false; };
    main->Show();
    main->Close();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(app.Terminated());
}

// Every field of the four databases carries the label its window shows for it, so the
// dataset engine's messages name it in the user's words ("Cylindrical Part Radius", not
// "R"); the labels are the windows' own and stay when the databases are read from files.
TEST(LongLivedWindows, EveryFieldOfTheDatabasesHasTheLabelOfItsWindow)
{
    // The process id keeps test runs going on at the same time out of each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-labels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string saved = Global::DbFolder;
    Global::DbFolder = folder.string() + "/";
    for (const char *start : {"first start, new files", "second start, files read"}) {
        SCOPED_TRACE(start);
        TScriptedDialogs dialogs;
        // rfind with position 0 is a prefix test. Only the first pass scripts the four "not found"
        // messages; the second expects no dialog, which shows that the files were written.
        if (std::string(start).rfind("first", 0) == 0)
            dialogs.ExpectMessage("File \"velmora.dbs\" not found\rEmpty database will be created")
                .ExpectMessage("File velmoramat.dbs not found.\rEmpty database will be created.")
                .ExpectMessage("File \"velmorares.dbs\" not found\rEmpty database will be created")
                .ExpectMessage("File velmorafit.dbs not found\rEmpty database will be created");
        // Declared after the scripted dialogs, so the application is destroyed before them at the
        // end of each pass.
        TApplication app;
        auto *main = app.CreateForm<TFMain>();
        auto *materials = app.CreateForm<TFMaterials>();
        auto *results = app.CreateForm<TFResults>();
        auto *fitting = app.CreateForm<TFFittingMain>();
        const DB::TDataSet *tables[] = {main->cdsDatasets,    main->cdsTD,         main->cdsWL,
                                        main->cdsNormal,      main->cdsConical,    main->cdsIntegrated,
                                        materials->cdsMaterials, materials->cdsSpectral, results->cdsResults,
                                        results->cdsSEERT,    fitting->cds3C,      fitting->cdsAngles,
                                        fitting->cdsBRDF,     fitting->cdsSDHR};
        int fields = 0;
        for (const DB::TDataSet *t : tables) {
            ASSERT_TRUE(t->Active()) << t->Name();
            for (int i = 0; i < t->FieldCount(); ++i, ++fields)
                EXPECT_FALSE(t->Fields(i)->DisplayLabel.empty()) << t->Name() << "." << t->Fields(i)->FieldName();
        }
        // Guards against a check that passes because the tables had few or no fields to loop over.
        EXPECT_GT(fields, 80);
        EXPECT_EQ(main->cdsDatasets->FieldByName("R")->DisplayName(), "Cylindrical Part Radius");
        EXPECT_EQ(materials->cdsMaterials->FieldByName("SigmaS")->DisplayName(), "Specular Lobe Width");
        EXPECT_EQ(fitting->cds3C->FieldByName("KD")->DisplayName(), "K_d");
        EXPECT_EQ(materials->cdsSpectral->FieldByName("RD")->DisplayName(), "R_d");
        EXPECT_TRUE(dialogs.Done());
    }
    Global::DbFolder = saved;
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing.
    std::filesystem::remove_all(folder, ec);
}

} // namespace
