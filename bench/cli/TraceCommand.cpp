// velmora-bench trace: a whole Monte Carlo run of an ids file with its three 3C
// materials, one line per viewing condition and wavelength, then the speed. --block-rays
// sets the rays of a block of work (the run's own size when missing), for measuring.
// velmora-bench make-cavity: writes the ids and 3C files of the canonical cavities
// that the trace command is timed on.
#include "bench/cli/BenchCommand.h"
#include "bench/cli/TraceSupport.h"

#include "core/Compute.h"
#include "core/DatasetRecord.h"
#include "core/MCRT.h"
#include "core/MaterialRecord.h"
#include "core/ThreadPool.h"
#include "platform/rtl/Maths.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The tracer is prepared first, then Compute::Run reports each finished cell to the printer, which
// prints its line and adds up the totals that the closing speed line needs. Bad options throw and
// reach the user through main; a run that ends other than Done returns 1.
int Trace(const std::vector<std::string> &args)
{
    const BenchCommand::Options opt(args);
    DatasetRecord ds;
    SurfaceMaterialArray materials;
    TraceSupport::LoadCavity(opt, ds, materials);
    // The fallback of -1 makes a missing --rays fail the range check, so the count must be given
    // here, while run-window falls back to the count in the ids file.
    const long long rays = opt.Integer("rays", -1);
    if (rays < Compute::MinRays || rays > Compute::MaxRays)
        throw std::invalid_argument(Compute::RaysOutOfRangeText);
    ds.NRays = uint32_t(rays);
    // Replaces the threshold of the ids file with the value that make-cavity also stores.
    ds.Threshold = 1e-12L;

    MT19937 rng;
    Compute::TRunOptions options;
    // Without --seed the generator is seeded from the clock and its first word becomes the seed;
    // with it the clock is not read. The cast wraps modulo 2^32, so --seed -1 means 4294967295.
    options.Seed = opt.Has("seed") ? uint32_t(opt.Integer("seed", 0)) : (rng.SeedFromClock(), rng.NextWord());
    options.Threads = TraceSupport::Threads(opt);
    // The size of a block changes the streams: for measuring, not for comparing runs.
    const long long blockRays = opt.Integer("block-rays", Compute::BlockRays);
    if (blockRays < Compute::MinBlockRays || blockRays > Compute::MaxRays)
        throw std::invalid_argument("--block-rays must be 32768 to 1000000000");
    options.BlockRays = uint32_t(blockRays);
    auto tracer = std::make_unique<MCRT::TTracer>(rng);
    tracer->PrepareTracing(ds, materials);
    auto tables = std::make_unique<Compute::TResultTables>();
    // The printer keeps a pointer to the tracer's cavity and a reference to the tables, so both
    // have to outlive the run.
    TraceSupport::TCellPrinter printer(tracer->Cavity(), *tables);
    std::string text;
    const auto start = std::chrono::steady_clock::now();
    if (Compute::Run(*tracer, rays, options, *tables, printer, text) != Compute::TRunEnd::Done) {
        // Flushed first so that the lines of the cells already finished come out before the error
        // text.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Keeps the two divisions below finite should the clock show no time passed; the printed
    // seconds stay the measured ones.
    const double s = wall > 0 ? wall : 1e-9;
    std::printf("rays_per_second=%.0f bounces_per_second=%.0f threads=%d seconds=%.3f cell_seconds=%.3f\n",
                double(printer.totalRays_) / s, double(printer.totalBounces_) / s,
                ThreadPool::ThreadCount(options.Threads), wall, printer.totalSeconds_);
    return 0;
}

// ---------------------------------------------------------------------------

using Maths::Pi;

// Sets the lengths and the nodes derived from them, with the angle in degrees. For length 10, R 1
// and angle 60, h is 1 / 1.7321 = 0.5774, so ZNode 1 to 4 are 9.4226, -0.5774, 0.5774 and 9.4226,
// and XiNode are 1, 0, 0.1155 and 1.
void SetGeometry(DatasetRecord &ds, long double length, long double R, long double angle, bool baffled,
                 long double RA)
{
    ds.Baffled = baffled;
    ds.Length = length;
    ds.R = R;
    ds.Angle = angle;
    ds.RA = baffled ? RA : 0;
    long double h = 0;
    // At 90 degrees the tangent has no finite value, so a huge number takes its place and h stays
    // 0, which puts nodes 2 and 3 both at z = 0.
    if (std::fabs(angle - 90) < 0.0001L) {
        ds.TanAngle = 1e38L;
    } else {
        ds.TanAngle = std::tan(angle * Pi / 180);
        h = R / ds.TanAngle;
    }
    const long double z[4] = {length - h, -h, h, length - h};
    for (int k = 1; k <= 4; ++k) {
        ds.ZNode[k] = z[k - 1];
        // Shifting by h and dividing by the length maps z from -h to length - h onto 0 to 1. The
        // record's arrays count from 1, the local one from 0.
        ds.XiNode[k] = (z[k - 1] + h) / length;
    }
}

// Builds a material with a single table row, at wavelength 1, although the datasets made here use
// other wavelengths. Row 1 is the first, and Count must match the rows filled.
MaterialRecord Material(const std::string &name, long double kd, long double kqs, long double kg, long double rd,
                        long double rqs, long double rg, long double sigmaQs = 0.005L, long double sigmaG = 0.3L)
{
    MaterialRecord m;
    m.Name = name;
    m.Kd = kd;
    m.Kqs = kqs;
    m.Kg = kg;
    m.SigmaQs = sigmaQs;
    m.SigmaG = sigmaG;
    m.Count = 1;
    m.Wavelength[1] = 1;
    m.Rd[1] = rd;
    m.Rqs[1] = rqs;
    m.Rg[1] = rg;
    return m;
}

// Fills the dataset and materials for the kind, then resizes the wavelengths and viewing
// conditions, and only then writes the files, so a bad option leaves nothing on disk. It prints
// the file names in the order that the trace command's usage lists them.
int MakeCavity(const std::vector<std::string> &args)
{
    const BenchCommand::Options opt(args);
    const std::string kind = opt.Text("kind");
    const std::string dir = opt.Text("dir", ".");
    DatasetRecord ds;
    ds.DatasetName = kind;
    ds.NRays = 1000;
    ds.Threshold = 1e-12L;
    ds.NWL = 2;
    ds.WL[1] = 0.65L;
    ds.WL[2] = 1.6L;
    ds.NVC = 1;
    MaterialRecord bottom, cylinder, diaphragm;
    const MaterialRecord threeC = Material("three-component", 0.5L, 0.3L, 0.2L, 0.2L, 0.1L, 0.15L);
    if (kind == "onebounce") {
        // Black walls: every ray ends at its first hit.
        SetGeometry(ds, 1, 1, 90, false, 0);
        bottom = cylinder = diaphragm = Material("black", 1, 0, 0, 0, 0, 0);
        ds.VCParam3[1] = 0.5L;
    } else if (kind == "deep3c" || kind == "noniso" || kind == "conical" || kind == "integrated") {
        // These four kinds share one geometry and material and differ only in temperatures or
        // viewing, so their timings can be set side by side.
        SetGeometry(ds, 10, 1, 60, true, 0.5L);
        bottom = cylinder = diaphragm = threeC;
        ds.VCParam3[1] = 0.2L;
        if (kind == "noniso") {
            ds.NTD = 1;
            ds.TDCount = 1001;
            ds.TRef = 1050;
            ds.TBg = 300;
            // Node 2 was stored as -h, so this gets h back without repeating the tangent.
            const long double h = -ds.ZNode[2];
            for (int i = 1; i <= 1001; ++i) {
                // 1001 points make 1000 equal steps, from Xi 0 at z = -h to Xi 1 at z = length -
                // h. The temperature is 1000 at both ends and peaks at 1025 in the middle, where i
                // is 501.
                ds.Xi[i] = (i - 1) / 1000.0L;
                ds.Z[i] = ds.Xi[i] * ds.Length - h;
                ds.T[i] = 1000 + 100 * ds.Xi[i] * (1 - ds.Xi[i]);
            }
        } else if (kind == "conical") {
            ds.ViewIndex = MCRT::vkConical;
            ds.VCParam1[1] = 0;
            ds.VCParam2[1] = 0;
            // ZNode[1] is length - h, so this is 9.4226 + 5 = 14.4226.
            ds.VCParam3[1] = ds.ZNode[1] + 5;
            ds.VCParam4[1] = 10;
        } else if (kind == "integrated") {
            ds.ViewIndex = MCRT::vkIntegrated;
            // Set before --nvc is read, so two conditions are the default of this kind and --nvc 1
            // keeps just the first.
            ds.NVC = 2;
            // Near and far detector.
            ds.VCParam1[1] = 0;
            ds.VCParam2[1] = 0;
            ds.VCParam3[1] = 0.5L;
            ds.VCParam4[1] = 0.3L;
            ds.VCParam1[2] = 0.2L;
            ds.VCParam2[2] = 0;
            ds.VCParam3[2] = 5;
            ds.VCParam4[2] = 0.3L;
        }
    } else if (kind == "reflective") {
        // Nearly white diffuse walls behind a small aperture: long traces.
        SetGeometry(ds, 6, 1, 90, true, 0.3L);
        bottom = cylinder = diaphragm = Material("white", 1, 0, 0, 0.99L, 0, 0);
        ds.VCParam3[1] = 0.1L;
    } else {
        throw std::invalid_argument("--kind must be onebounce, deep3c, reflective, noniso, conical or integrated");
    }
    // Larger datasets of the same cavity: the wavelengths spread over the same range,
    // the further viewing conditions copies of the first ones moved off the axis a little.
    const long long nwl = opt.Integer("nwl", ds.NWL), nvc = opt.Integer("nvc", ds.NVC);
    if (nwl < 1 || nwl > MaxWavelengths || nvc < 1 || nvc > MaxViewingConditions)
        throw std::invalid_argument("--nwl must be 1 to 501 and --nvc 1 to 201");
    if (nwl != ds.NWL) {
        // Both ends are read before NWL and the array are overwritten. With --nwl 3 the range 0.65
        // to 1.6 becomes 0.65, 1.125 and 1.6; a single wavelength takes the first, which also
        // avoids dividing by zero.
        const long double first = ds.WL[1], last = ds.WL[ds.NWL];
        ds.NWL = int(nwl);
        for (int w = 1; w <= ds.NWL; ++w)
            ds.WL[w] = nwl == 1 ? first : first + (last - first) * (w - 1) / (nwl - 1);
    }
    // Runs only when conditions are added, so nvc is at least 2 and the division is defined. For
    // integrated with --nvc 4, condition 3 copies 1 and moves by 0.05 * 2 / 3 = 0.0333, and
    // condition 4 copies 2 and moves by the full 0.05.
    for (int v = ds.NVC + 1; v <= nvc; ++v) {
        const int from = (v - 1) % ds.NVC + 1;
        ds.VCParam1[v] = ds.VCParam1[from] + 0.05L * (v - 1) / (nvc - 1);
        ds.VCParam2[v] = ds.VCParam2[from];
        ds.VCParam3[v] = ds.VCParam3[from];
        ds.VCParam4[v] = ds.VCParam4[from];
    }
    // Has to wait until the loop is done, because the loop cycles through the original count.
    ds.NVC = int(nvc);
    ds.MaterialBottom = bottom.Name;
    ds.MaterialCylPart = cylinder.Name;
    ds.MaterialDiaphragm = ds.Baffled ? diaphragm.Name : "";
    BenchCommand::MakeFolder(dir);
    const std::string base = dir + "/" + kind;
    // The records' own message is the program's, which shows no name; a command line
    // user needs to know which file could not be written.
    const auto save = [](const auto &record, const std::string &file) {
        try {
            record.SaveToFile(file);
        } catch (const SysUtils::EInOutError &) {
            throw std::runtime_error("cannot write " + file);
        }
    };
    save(ds, base + ".ids");
    save(bottom, base + "-bottom.3C");
    save(cylinder, base + "-cylinder.3C");
    // Without a baffle the dataset names no diaphragm material, so no file is written for it; of
    // the kinds here that is onebounce.
    if (ds.Baffled)
        save(diaphragm, base + "-diaphragm.3C");
    std::printf("%s.ids %s-bottom.3C %s-cylinder.3C%s\n", base.c_str(), base.c_str(), base.c_str(),
                ds.Baffled ? (" " + base + "-diaphragm.3C").c_str() : "");
    return 0;
}

// The usage text is more than help: main accepts only the options it finds in it, so an option
// that the command reads must also be listed here.
const BenchCommand::Register traceReg(
    "trace",
    "--ids FILE --bottom FILE.3C --cylinder FILE.3C [--diaphragm FILE.3C] --rays N [--seed S] [--threads N] "
    "[--block-rays N]",
    Trace);
const BenchCommand::Register makeReg(
    "make-cavity", "--kind onebounce|deep3c|reflective|noniso|conical|integrated [--dir DIR] [--nvc N] [--nwl N]", MakeCavity);

} // namespace
