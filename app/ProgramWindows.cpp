/*
 * Each window is created through the application and stored in its global at once, so the hook
 * already finds FMain set while this call has yet to assign the other four; Forget only nulls the
 * pointers and deletes nothing.
 */
#include "app/ProgramWindows.h"

#include "app/Main.h"
#include "app/Results.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/Plot3D.h"
#include "platform/Forms.h"

namespace ProgramWindows {

void Create(TApplication &App, const std::function<void()> &AfterMain)
{
    FMain = App.CreateForm<TFMain>();
    if (AfterMain)
        AfterMain();
    FMaterials = App.CreateForm<TFMaterials>();
    FResults = App.CreateForm<TFResults>();
    FFittingMain = App.CreateForm<TFFittingMain>();
    FPlot3D = App.CreateForm<TFPlot3D>();
}

void Forget()
{
    FMain = nullptr;
    FMaterials = nullptr;
    FResults = nullptr;
    FFittingMain = nullptr;
    FPlot3D = nullptr;
}

} // namespace ProgramWindows
