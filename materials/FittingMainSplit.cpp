// The spectral DHR of a fit: reading it from a text file, and splitting every measured
// value into the diffuse, quasi-specular and glossy shares of the fitted model at the
// measurement's incidence angle, with the partial reflectances that reproduce them.
#include "materials/FittingMain.h"
#include "materials/SplittingRun.h"

#include "appkit/FileLayouts.h"
#include "appkit/Global.h"
#include "appkit/ComputationSettings.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/ScopeGuards.h"
#include "controls/RzButton.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzStatus.h"
#include "core/DHR_WGMD.h"
#include "core/Global.h"
#include "core/MaterialRecord.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Left-pads the fixed-point text to at least ten characters: 0.55 with 6 decimals gives
// "0.550000", eight characters, so two spaces go in front. Longer text is kept whole; the size
// test also keeps the unsigned subtraction from wrapping round.
std::string Fixed(long double v, int decimals)
{
    std::string t = SysUtils::FloatToStrF(v, SysUtils::TFloatFormat::ffFixed, 15, decimals);
    return std::string(t.size() < 10 ? 10 - t.size() : 0, ' ') + t;
}

} // namespace

// The file is one stream of numbers: the incidence angle, then pairs of wavelength and DHR. Line
// breaks matter only to the messages. Parsing, checks and questions all come before the first
// change to the tables, so a bad file or a refused question leaves the old rows in place.
void TFFittingMain::btnLoadSDHRClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cds3C);
    const std::string file = Global::OpenTextFileDialog("Spectral DHR", Global::FittingSDHRFolder);
    if (SysUtils::Trim(file).empty())
        return;
    // Binary mode hands the CRs over untouched, and the loop below relies on seeing them. A file
    // that cannot be opened yields no numbers and ends at the empty check further down.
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
                    // Any word that is not a number ends the load, so the file can hold no
                    // headings or remarks.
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
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    if (!(ia >= 0 && ia <= 85)) {
        Application().ShowError(FileLayouts::WithLayout("Line " + std::to_string(lines[0])
                                                            + ": Incidence Angle for Spectral DHR (" + SysUtils::FloatToStr(ia)
                                                            + "\xC2\xB0) is outside the allowable range from "
                                                              "0\xC2\xB0 to 85\xC2\xB0",
                                                        FileLayouts::SpectralDHR));
        return;
    }
    // The angle plus whole pairs is always an odd count. Four numbers mean the angle, one pair and
    // a lone wavelength, whose line is the last one in lines.
    if (numbers.size() % 2 == 0) {
        Application().ShowError(FileLayouts::WithLayout(
            "Error reading file \"" + file + "\"\rLine " + std::to_string(lines.back())
                + ": The last wavelength has no DHR value",
            FileLayouts::SpectralDHR));
        return;
    }
    std::size_t pairs = (numbers.size() - 1) / 2;
    // The limit is MaxSpectralRows; the 501 in the question is plain text and does not follow it.
    // Going on keeps the first pairs of the file.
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
        // While BulkUpdate is set, the change handlers of the record and the spectral rows return
        // early, so the charts are not redrawn for each appended row. ShowRecordState after the
        // block catches up once.
        TFlagGuard bulk(Global::BulkUpdate);
        cds3C->Edit();
        cds3C->FieldByName("IA0")->SetAsFloat(double(ia));
        cds3C->Post();
        Global::ClearDataSet(*cdsSDHR);
        cdsSDHR->DisableControls();
        for (std::size_t i = 0; i < pairs; ++i) {
            cdsSDHR->Append();
            try {
                // Pair i sits behind the angle at 1 + 2i and 2 + 2i, so the third pair (i = 2) is
                // numbers 5 and 6.
                cdsSDHR->FieldByName("WL")->SetAsFloat(double(numbers[1 + 2 * i]));
                // A DHR above 1 is refused by the field like a repeated wavelength.
                cdsSDHR->FieldByName("SDHR")->SetAsFloat(double(numbers[2 + 2 * i]));
                cdsSDHR->Post();
            } catch (const std::exception &) {
                // Cancelling takes the table out of the refused row's edit, so the next Append
                // starts afresh and one bad row does not end the load.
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

// Only raises the flag and returns. The click gets through during a run because poll in
// btnComputeClick processes the window's messages.
void TFFittingMain::btnStopClick(TObject *) { Global::StopRun = true; }

namespace {

// One spectral row as the run reads it before it starts, and what the run makes of it.
struct TSplitInput {
    long double WL = 0;
    // Kept apart from the value because a DHR of 0 is valid and splits into zeros, while a missing
    // one is an error.
    bool Blank = false;
    long double SDHR = 0;
};

// Carries everything a row has to say, messages included, back to the code that writes the table,
// so the integrating side opens no dialogs. A row that is not Ok was either stopped or has its
// reason in ErrorText.
struct TSplitResult {
    bool Ok = false;
    bool Stopped = false;
    std::string ErrorText;
    Global::SolveWarnings Warnings;
    long double D = 0, S = 0, G = 0, RD = 0, RQS = 0, RG = 0;
};

// The row's shares of the measured DHR and the partial reflectances that reproduce them.
TSplitResult SplitRow(const MaterialRecord &Model, long double IA0, long double Sd, long double Sqs, long double Sg,
                      int N, const TSplitInput &Row, DHR_WGMD::CubatureWorkStore &Store)
{
    // Works from its arguments alone and touches neither the table nor the window, since rows are
    // processed side by side.
    TSplitResult out;
    const std::string where6 = std::to_string(N) + " (Wavelength = " + Fixed(Row.WL, 6) + " \xC2\xB5m)";
    const std::string where4 = "Record # " + std::to_string(N) + "; Wavelength = " + Fixed(Row.WL, 4) + " \xC2\xB5m\r";
    if (Row.Blank) {
        out.ErrorText = "Spectral DHR is not specified for record # " + where6;
        return out;
    }
    const long double s = Row.SDHR;
    if (!(s >= 0 && s <= 1)) {
        out.ErrorText = "Spectral DHR is out of range [0,1] for record # " + where6;
        return out;
    }
    // The three shares add up to 1, so the parts add up to the measured value: shares 0.5, 0.2 and
    // 0.3 of 0.8 give 0.4, 0.16 and 0.24.
    out.D = Sd * s;
    out.S = Sqs * s;
    out.G = Sg * s;
    // The diffuse part is Kd times its reflectance, so a division inverts it: 0.4 with Kd 0.5
    // gives 0.8, but with Kd 0.3 it gives 1.33, which no reflectance can be. With Kd 0 the share
    // is 0 as well.
    out.RD = Model.Kd != 0 ? out.D / Model.Kd : 0;
    if (!(out.RD >= 0 && out.RD <= 1)) {
        out.ErrorText = where4
                        + "Partial Reflectance for Diffuse Component cannot be found within [0, 1] range\rThe 3C "
                          "model could be inapplicable to entire spectral range chosen";
        return out;
    }
    // Looks for the reflectance at which the lobe, before weighting, has a DHR of target / k at
    // IA0: 0.16 with weight 0.2 asks for 0.8. A lobe of weight 0 keeps R = 0 and needs no search.
    auto solve = [&](const char *name, long double k, long double target, long double sigma, long double &R) {
        R = 0;
        if (k == 0)
            return true;
        std::string text;
        if (Global::SolvePartialReflectance(name, R, text, IA0, target / k, sigma, out.Warnings, &Store))
            return true;
        out.Stopped = out.Warnings.Stopped;
        out.ErrorText = where4 + text;
        return false;
    };
    // The glossy search is skipped once the specular one fails, so ErrorText and Stopped describe
    // the first failure.
    out.Ok = solve("Specular Component", Model.Kqs, out.S, Model.SigmaQs, out.RQS)
             && solve("Glossy Component", Model.Kg, out.G, Model.SigmaG, out.RG);
    return out;
}

} // namespace

// Packs the fitted model, copies the spectral rows, integrates the lobes at IA0, turns them into
// three fixed shares and applies these to each row. Rows already written when a run fails or is
// stopped keep their results.
void TFFittingMain::btnComputeClick(TObject *)
{
    // The Running test matters because messages are processed during a run, so this handler could
    // otherwise be entered again.
    if (cds3C->IsEmpty() || run_.Running())
        return;
    // Posted first so that a row or angle still being typed is part of what the run reads.
    Global::PostIfEditing(*cdsSDHR);
    Global::PostIfEditing(*cds3C);
    if (cdsSDHR->IsEmpty()) {
        Application().ShowError("No spectral data found");
        return;
    }
    MaterialRecord model;
    std::string error;
    // False leaves the spectral rows out of the packing, as their partial reflectances are what
    // this run has yet to find.
    if (!PackFitMaterial(false, model, error)) {
        if (!error.empty())
            Application().ShowError(error);
        return;
    }
    Global::CurrentModel = model;
    DB::TField *iaField = cds3C->FieldByName("IA0");
    // An angle of 0 is accepted when loading, so a missing one has to be told by IsNull and not by
    // its value.
    if (iaField->IsNull()) {
        Application().ShowError("Incidence Angle for Spectral DHR is not specified");
        return;
    }
    const long double ia = iaField->AsFloat();
    // A record stored before the angle was held to its range may hold any: beyond it the
    // lobe integrals do not converge and would only spend their whole budget.
    if (!(ia >= FittingMain::MinIA0 && ia <= FittingMain::MaxIA0)) {
        Application().ShowError(FittingMain::IA0RangeText(SysUtils::FloatToStr(ia)));
        return;
    }
    // The rows as they stand now: the run reads nothing of the table while it works.
    std::vector<TSplitInput> rows;
    {
        TControlsDisabled quiet(*cdsSDHR);
        // The order of reading is kept: rows[i] is record i + 1, and the results are written back
        // by that number.
        for (cdsSDHR->First(); !cdsSDHR->Eof(); cdsSDHR->Next()) {
            TSplitInput r;
            r.WL = cdsSDHR->FieldByName("WL")->AsFloat();
            r.Blank = cdsSDHR->FieldByName("SDHR")->IsNull();
            r.SDHR = r.Blank ? 0 : cdsSDHR->FieldByName("SDHR")->AsFloat();
            rows.push_back(r);
        }
        cdsSDHR->First();
    }
    // From here to the end no control may move the record or change its rows.
    const auto running = run_.Begin(RunDisturbers());
    auto status = [this](const std::string &t) {
        if (spSpectral)
            spSpectral->SetCaption(t);
    };
    // The window's messages run while the workers integrate; false once Stop was pressed
    // (or the window asked to close).
    bool stopped = false;
    // Once stopped is true it stays true, whatever run_ answers later, so the code after the run
    // can rely on it.
    auto poll = [this, &stopped] {
        Application().Dialogs().ProcessMessages();
        stopped = stopped || run_.Stopping();
        return !stopped;
    };
    const int threads = Global::ComputationThreads();

    // The lobe DHRs of the fitted model at IA0 (a lobe of weight 0 has no share to find).
    long double lobes[2] = {0, 0};
    {
        const long double R[2] = {model.Rqs[0], model.Rg[0]}, sigma[2] = {model.SigmaQs, model.SigmaG},
                          K[2] = {model.Kqs, model.Kg};
        const char *names[2] = {"Specular Component", "Glossy Component"};
        // Maps job numbers to lobes. With Kqs = 0 and a glossy weight, needed is {1}: job 0 is the
        // glossy lobe, and lobes[0] stays 0.
        std::vector<std::size_t> needed;
        for (std::size_t k = 0; k < 2; ++k)
            if (K[k] != 0)
                needed.push_back(k);
        bool failed = false;
        status("Processing...");
        SplittingRun::Run<DHR_WGMD::CubatureResult>(
            needed.size(), threads,
            [&](std::size_t j, DHR_WGMD::CubatureWorkStore &store) {
                const std::size_t i = needed[j];
                return store.LobeDHR(ia, R[i], sigma[i], 1e-10L);
            },
            [&](std::size_t j, DHR_WGMD::CubatureResult &r) {
                const std::size_t i = needed[j];
                // Stopped is itself an error code, so it is tested first; otherwise a stop would
                // be reported as poor accuracy.
                if (r.errorCode == DHR_WGMD::Stopped) {
                    stopped = true;
                    return false;
                }
                if (r.errorCode != 0) {
                    Application().ShowError(std::string("Adaptive integration accuracy for ") + names[i]
                                            + " is insufficient\rAcieved relative error = "
                                            + SysUtils::FloatToStr(r.achievedRelErr));
                    failed = true;
                    return false;
                }
                lobes[i] = r.value;
                return true;
            },
            poll);
        const auto showEnd = [&](const std::string &Caption) {
            if (stopped)
                Application().ShowInformation("Processing is interrupted by user's intervention");
            status(Caption);
        };
        if (SplittingRun::Ended(stopped, failed, showEnd))
            return;
    }
    const long double kd = model.Kd, kqs = model.Kqs, kg = model.Kg;
    // The model's whole DHR at this angle. For example 0.5 * 0.4 + 0.2 * 0.5 + 0.25 * 0.4 = 0.4,
    // which gives shares of 0.5, 0.25 and 0.25.
    const long double h = kd * model.Rd[0] + kqs * lobes[0] + kg * lobes[1];
    if (!(h > 0)) {
        // Every share would be a division by zero.
        Application().ShowError("The fitted model reflects nothing at the incidence angle of " + SysUtils::FloatToStr(ia)
                                + "\xC2\xB0");
        status("Failed.");
        return;
    }
    // Computed once and used for every wavelength: the split assumes that the proportions of the
    // three components at IA0 are the same over the whole spectrum.
    const long double sd = kd * model.Rd[0] / h, sqs = kqs * lobes[0] / h, sg = kg * lobes[1] / h;

    std::string end = "Done.";
    {
        // Keeps cdsSDHRAfterPost from redrawing the charts after each row written below.
        TFlagGuard bulk(Global::BulkUpdate);
        // Every end of a run (done, failed, stopped) takes the bar back to 0: the state pane
        // says how it ended, and the bar is ready for the next run.
        const TOnExit progress([this] {
            if (pbSDHR)
                pbSDHR->SetPercent(0);
        });
        TControlsDisabled quiet(*cdsSDHR);
        const int count = int(rows.size());
        auto showProgress = [&](int n) {
            // The 100.0 makes the division a real one; 1 row of 3 shows 33. The count cannot be 0,
            // as an empty table was turned away earlier.
            if (pbSDHR)
                pbSDHR->SetPercent(static_cast<int>(std::nearbyint(100.0 * n / count)));
        };
        showProgress(1);
        // The rows are integrated side by side; each is written, in order, as it comes.
        SplittingRun::Run<TSplitResult>(
            rows.size(), threads,
            [&](std::size_t i, DHR_WGMD::CubatureWorkStore &store) {
                return SplitRow(model, ia, sd, sqs, sg, int(i) + 1, rows[i], store);
            },
            [&](std::size_t i, TSplitResult &r) {
                const int n = int(i) + 1;
                // Wavelength is filled from index 1 up to MaxCount. Rows beyond that are still
                // split and written to the table, but do not enter the model.
                if (n <= MaterialRecord::MaxCount)
                    Global::CurrentModel.Wavelength[n] = rows[i].WL;
                // Comes before the other tests because a stopped row is also not Ok and may carry
                // an error text, which would then be shown as a failure.
                if (r.Stopped) {
                    stopped = true;
                    return false;
                }
                // Warnings do not end the run: the row is still written if it is Ok.
                if (r.Warnings.IterationLimit)
                    Application().ShowInformation(r.Warnings.IterationLimitText);
                if (r.Warnings.InsufficientAccuracy)
                    Application().ShowInformation(r.Warnings.InsufficientAccuracyText);
                if (!r.Ok) {
                    Application().ShowError(r.ErrorText);
                    // The text of end decides what follows: only "Done." leads to the report and
                    // the charts.
                    end = "Failed.";
                    return false;
                }
                cdsSDHR->SetRecNo(n);
                cdsSDHR->Edit();
                cdsSDHR->FieldByName("SDHR_D")->SetAsFloat(double(r.D));
                cdsSDHR->FieldByName("SDHR_S")->SetAsFloat(double(r.S));
                cdsSDHR->FieldByName("SDHR_G")->SetAsFloat(double(r.G));
                cdsSDHR->FieldByName("RD")->SetAsFloat(double(r.RD));
                cdsSDHR->FieldByName("RS")->SetAsFloat(double(r.RQS));
                cdsSDHR->FieldByName("RG")->SetAsFloat(double(r.RG));
                cdsSDHR->Post();
                // The bar shows the row being worked on, not the last one finished, so it reaches
                // 100 when the last row's turn comes.
                if (n < count)
                    showProgress(n + 1);
                return true;
            },
            poll);
        if (stopped) {
            Application().ShowInformation("Processing is interrupted by user's intervention");
            end = "Interrupted.";
        }
    }
    status(end);
    if (end == "Done.") {
        // The fit report is built first because the splitting results are appended to it.
        BuildFitReport();
        AppendSplittingReport();
        ShowSpectralDHR();
        status("Done.");
    }
}

bool TFFittingMain::CloseQuery()
{
    // The order counts: during a run that may not be closed, the test ends here and no edit is
    // settled. The tables of angles, BRDFs and spectral rows are listed before the record, as
    // dbsgSDHRExit also posts the row before the record.
    return run_.MayClose() && TForm::CloseQuery()
           && Global::SettleEditsOnClose({{cdsBRDF}, {cdsAngles}, {cdsSDHR}, {cds3C}});
}
