// The smallest run the whole program makes: a black material, and a deep baffled cavity
// of it seen along its axis at two wavelengths, typed into the main window as a user
// would. A black cavity absorbs every ray, so its isothermal emissivity is exactly 1.
#pragma once

#include "app/Main.h"
#include "core/MaterialRecord.h"
#include "platform/db/DBClient.h"

#include <functional>

namespace MainTest {

// Purely diffuse and black, stored at one wavelength.
inline MaterialRecord BlackMaterial()
{
    MaterialRecord black;
    black.Name = "Black";
    black.Kd = 1;
    black.SigmaQs = 0.005L;
    black.SigmaG = 0.3L;
    black.Count = 1;
    black.Wavelength[1] = 1;
    return black;
}

// Appends "Deep cavity" of the black material created at MaterialCreated, with one
// normal viewing condition and the wavelengths 0.65 and 1.6. MoreFields fills further
// fields of the dataset before it is posted.
inline void TypeDeepBlackCavity(TFMain &Main, double MaterialCreated,
                                const std::function<void(DB::TClientDataSet &)> &MoreFields = {})
{
    DB::TClientDataSet &m = *Main.cdsDatasets;
    m.Append();
    m.FieldByName("DatasetName")->SetAsString("Deep cavity");
    m.FieldByName("Length")->SetAsFloat(3);
    m.FieldByName("R")->SetAsFloat(1);
    m.FieldByName("Angle")->SetAsFloat(90);
    m.FieldByName("Baffled")->SetAsBoolean(true);
    m.FieldByName("RA")->SetAsFloat(0.5);
    for (const char *f : {"MaterialBottom", "MaterialCylPart", "MaterialDiaphragm"})
        m.FieldByName(f)->SetAsString("Black");
    for (const char *f : {"DTBottom", "DTCylPart", "DTDiaphragm"})
        m.FieldByName(f)->SetAsDateTime(MaterialCreated);
    m.FieldByName("TRef")->SetAsFloat(1000);
    m.FieldByName("TBg")->SetAsFloat(300);
    if (MoreFields)
        MoreFields(m);
    m.Post();
    DB::TClientDataSet &vc = *Main.ViewingConditionTable(0);
    vc.Append();
    vc.FieldByName("XB")->SetAsFloat(0.1);
    vc.FieldByName("YB")->SetAsFloat(0);
    vc.FieldByName("RB")->SetAsFloat(0.2);
    vc.Post();
    for (double wl : {0.65, 1.6}) {
        Main.cdsWL->Append();
        Main.cdsWL->FieldByName("WL")->SetAsFloat(wl);
        Main.cdsWL->Post();
    }
}

} // namespace MainTest
