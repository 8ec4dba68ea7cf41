#include "app/Main.h"
#include "app/Results.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/Plot3D.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

TEST(LongLivedWindows, CreatedInOrderAndTheMainWindowEndsTheLoop)
{
    TApplication app; // a private application object, not the process-wide one
    TFMain *main = app.CreateForm<TFMain>();
    app.CreateForm<TFMaterials>();
    app.CreateForm<TFResults>();
    app.CreateForm<TFFittingMain>();
    app.CreateForm<TFPlot3D>();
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
    QTimer::singleShot(0, [&] { main->Close(); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(main->Visible());
}

TEST(LongLivedWindows, RefusedCloseKeepsTheProgramRunning)
{
    TApplication app;
    TFMain *main = app.CreateForm<TFMain>();
    main->OnCloseQuery = [](TObject *, bool &canClose) { canClose = false; };
    main->Show();
    main->Close();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(app.Terminated());
}

} // namespace
