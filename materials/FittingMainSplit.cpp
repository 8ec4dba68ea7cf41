// The spectral DHR of a fit: reading it from a text file, and splitting every measured
// value into the diffuse, quasi-specular and glossy shares of the fitted model at the
// measurement's incidence angle, with the partial reflectances that reproduce them.
#include "materials/FittingMain.h"

#include "appkit/FileLayouts.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/GlobalDB.h"
#include "appkit/ScopeGuards.h"
#include "controls/RzButton.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzStatus.h"
#include "core/DHR_WGMD.h"
#include "core/Global.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string Fixed(long double v, int decimals)
{
    std::string t = SysUtils::FloatToStrF(v, SysUtils::TFloatFormat::ffFixed, 15, decimals);
    return std::string(t.size() < 10 ? 10 - t.size() : 0, ' ') + t;
}

} // namespace

void TFFittingMain::btnLoadSDHRClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    const std::string file = Global::OpenTextFileDialog("Spectral DHR", Global::FittingSDHRFolder);
    if (SysUtils::Trim(file).empty())
        return;
    std::ifstream in(file, std::ios::binary);
    // The numbers one after the other, each with the line it is on for the messages.
    std::vector<long double> numbers;
    std::vector<int> lines;
    {
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // A CR alone ends a line too.
            std::size_t from = 0;
            for (;;) {
                const std::size_t cr = line.find('\r', from);
                std::istringstream words(line.substr(from, cr == std::string::npos ? std::string::npos : cr - from));
                std::string word;
                while (words >> word) {
                    long double v = 0;
                    if (!SysUtils::TryStrToFloat(word, v)) {
                        Application().ShowError(FileLayouts::WithLayout(
                            "Line " + std::to_string(lineNo) + ": Invalid numeric format", FileLayouts::SpectralDHR));
                        return;
                    }
                    numbers.push_back(v);
                    lines.push_back(lineNo);
                }
                if (cr == std::string::npos)
                    break;
                from = cr + 1;
                if (from < line.size())
                    ++lineNo;
            }
        }
    }
    if (numbers.empty()) {
        Application().ShowError(FileLayouts::WithLayout("Error reading file \"" + file + "\"", FileLayouts::SpectralDHR));
        return;
    }
    const long double ia = numbers[0];
    if (!(ia >= 0 && ia <= 85)) {
        Application().ShowError(FileLayouts::WithLayout("Line " + std::to_string(lines[0])
                                                            + ": Incidence Angle for Spectral DHR (" + SysUtils::FloatToStr(ia)
                                                            + "\xC2\xB0) is outside the allowable range from "
                                                              "0\xC2\xB0 to 85\xC2\xB0",
                                                        FileLayouts::SpectralDHR));
        return;
    }
    if (numbers.size() % 2 == 0) {
        Application().ShowError(FileLayouts::WithLayout(
            "Error reading file \"" + file + "\"\rLine " + std::to_string(lines.back())
                + ": The last wavelength has no DHR value",
            FileLayouts::SpectralDHR));
        return;
    }
    std::size_t pairs = (numbers.size() - 1) / 2;
    if (pairs > std::size_t(FittingMain::MaxSpectralRows)) {
        if (Application().AskYesNo("Number of specral DHRs exceeds 501\rContinue with 501 points?") != Dialogs::mrYes)
            return;
        pairs = FittingMain::MaxSpectralRows;
    }
    if (!cdsSDHR->IsEmpty()
        && Application().AskYesNo("All existing Spectral DHR data will be erased\rThis operation is "
                                  "irreversible\rContinue?")
               != Dialogs::mrYes)
        return;
    int dropped = 0;
    {
        TFlagGuard bulk(Global::BulkUpdate);
        cds3C->Edit();
        cds3C->FieldByName("IA0")->SetAsFloat(double(ia));
        cds3C->Post();
        Global::ClearDataSet(*cdsSDHR);
        cdsSDHR->DisableControls();
        for (std::size_t i = 0; i < pairs; ++i) {
            cdsSDHR->Append();
            try {
                cdsSDHR->FieldByName("WL")->SetAsFloat(double(numbers[1 + 2 * i]));
                // A DHR above 1 is refused by the field like a repeated wavelength.
                cdsSDHR->FieldByName("SDHR")->SetAsFloat(double(numbers[2 + 2 * i]));
                cdsSDHR->Post();
            } catch (const std::exception &) {
                cdsSDHR->Cancel();
                ++dropped;
            }
        }
        cdsSDHR->EnableControls();
    }
    Global::PostIfEditing(*cds3C);
    if (spSpectral)
        spSpectral->SetCaption("");
    ShowRecordState();
    if (dropped > 0)
        Application().ShowInformation(std::to_string(dropped) + " duplicate point" + (dropped > 1 ? "s" : "")
                                      + (dropped > 1 ? " where " : " was ") + "rejected");
}

void TFFittingMain::btnStopClick(TObject *) { Global::StopRun = true; }

void TFFittingMain::btnComputeClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cdsSDHR);
    Global::PostIfEditing(*cds3C);
    if (cdsSDHR->IsEmpty()) {
        Application().ShowError("No spectral data found");
        return;
    }
    MaterialRecord model;
    std::string error;
    if (!PackFitMaterial(false, model, error)) {
        if (!error.empty())
            Application().ShowError(error);
        return;
    }
    Global::CurrentModel = model;
    if (cds3C->FieldByName("IA0")->IsNull()) {
        Application().ShowError("Incidence Angle for Spectral DHR is not specified");
        return;
    }
    const long double ia = cds3C->FieldByName("IA0")->AsFloat();
    // From here to the end no control may move the record or change its rows.
    const auto running = run_.Begin(RunDisturbers());
    auto status = [this](const std::string &t) {
        if (spSpectral)
            spSpectral->SetCaption(t);
    };
    auto lobe = [&](long double R, long double sigma, const char *what, long double &dhr) {
        int code = 0;
        long double achieved = 0;
        long long evaluations = 0;
        dhr = DHR_WGMD::LobeDHR(ia, R, sigma, 1e-10L, code, achieved, evaluations);
        if (code == 0)
            return true;
        Application().ShowError(std::string("Adaptive integration accuracy for ") + what
                                + " is insufficient\rAcieved relative error = " + SysUtils::FloatToStr(achieved));
        return false;
    };
    long double dqs = 0, dg = 0;
    if (!lobe(model.Rqs[0], model.SigmaQs, "Specular Component", dqs)
        || !lobe(model.Rg[0], model.SigmaG, "Glossy Component", dg))
        return;
    const long double kd = model.Kd, kqs = model.Kqs, kg = model.Kg;
    const long double h = kd * model.Rd[0] + kqs * dqs + kg * dg;
    if (!(h > 0)) {
        // Every share would be a division by zero.
        Application().ShowError("The fitted model reflects nothing at the incidence angle of " + SysUtils::FloatToStr(ia)
                                + "\xC2\xB0");
        return;
    }
    const long double sd = kd * model.Rd[0] / h, sqs = kqs * dqs / h, sg = kg * dg / h;

    std::string end = "Done.";
    {
        TFlagGuard bulk(Global::BulkUpdate);
        // A run that went through every row leaves its 100% beside "Done."; any other end
        // takes the bar back to 0.
        bool complete = false;
        const TOnExit progress([this, &complete] {
            if (pbSDHR)
                pbSDHR->SetPercent(complete ? 100 : 0);
        });
        status("Processing...");
        TControlsDisabled quiet(*cdsSDHR);
        const int count = cdsSDHR->RecordCount();
        int n = 0;
        for (cdsSDHR->First(); !cdsSDHR->Eof(); cdsSDHR->Next()) {
            ++n;
            if (pbSDHR)
                pbSDHR->SetPercent(static_cast<int>(std::nearbyint(100.0 * n / count)));
            if (run_.Stopping()) {
                Application().ShowInformation("Processing is interrupted by user's intervention");
                end = "Interrupted.";
                break;
            }
            Application().Dialogs().ProcessMessages();
            const long double wl = cdsSDHR->FieldByName("WL")->AsFloat();
            if (n <= MaterialRecord::MaxCount)
                Global::CurrentModel.Wavelength[n] = wl;
            const std::string where6 = std::to_string(n) + " (Wavelength = " + Fixed(wl, 6) + " \xC2\xB5m)";
            const std::string where4 =
                "Record # " + std::to_string(n) + "; Wavelength = " + Fixed(wl, 4) + " \xC2\xB5m\r";
            if (cdsSDHR->FieldByName("SDHR")->IsNull()) {
                Application().ShowError("Spectral DHR is not specified for record # " + where6);
                end = "Failed.";
                break;
            }
            const long double s = cdsSDHR->FieldByName("SDHR")->AsFloat();
            if (!(s >= 0 && s <= 1)) {
                Application().ShowError("Spectral DHR is out of range [0,1] for record # " + where6);
                end = "Failed.";
                break;
            }
            const long double dd = sd * s, ds = sqs * s, dgl = sg * s;
            const long double rd = kd != 0 ? dd / kd : 0;
            if (!(rd >= 0 && rd <= 1)) {
                Application().ShowError(where4 + "Partial Reflectance for Diffuse Component cannot be found within "
                                        "[0, 1] range\rThe 3C model could be inapplicable to entire spectral "
                                        "range chosen");
                end = "Failed.";
                break;
            }
            auto solve = [&](const char *name, long double k, long double target, long double sigma,
                             long double &R) {
                R = 0;
                if (k == 0)
                    return true;
                std::string text;
                Global::SolveWarnings warnings;
                const bool ok = Global::SolvePartialReflectance(name, R, text, ia, target / k, sigma, warnings);
                if (warnings.IterationLimit)
                    Application().ShowInformation(warnings.IterationLimitText);
                if (warnings.InsufficientAccuracy)
                    Application().ShowInformation(warnings.InsufficientAccuracyText);
                if (!ok)
                    Application().ShowError(where4 + text);
                return ok;
            };
            long double rqs = 0, rg = 0;
            if (!solve("Specular Component", kqs, ds, model.SigmaQs, rqs)
                || !solve("Glossy Component", kg, dgl, model.SigmaG, rg)) {
                end = "Failed.";
                break;
            }
            cdsSDHR->Edit();
            cdsSDHR->FieldByName("SDHR_D")->SetAsFloat(double(dd));
            cdsSDHR->FieldByName("SDHR_S")->SetAsFloat(double(ds));
            cdsSDHR->FieldByName("SDHR_G")->SetAsFloat(double(dgl));
            cdsSDHR->FieldByName("RD")->SetAsFloat(double(rd));
            cdsSDHR->FieldByName("RS")->SetAsFloat(double(rqs));
            cdsSDHR->FieldByName("RG")->SetAsFloat(double(rg));
            cdsSDHR->Post();
        }
        complete = end == "Done.";
    }
    status(end);
    if (end == "Done.") {
        BuildFitReport();
        AppendSplittingReport();
        ShowSpectralDHR();
        status("Done.");
    }
}

bool TFFittingMain::CloseQuery()
{
    return run_.MayClose() && TForm::CloseQuery()
           && Global::SettleEditsOnClose({{cdsBRDF}, {cdsAngles}, {cdsSDHR}, {cds3C}});
}
