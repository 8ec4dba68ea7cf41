// Runs a kind's corpus through the fuzz targets' check without libFuzzer, so any compiler
// builds it and CTest runs it under the sanitizers:
//   velmora-fuzz-corpus KIND [--ok DIR] DIR...
// Every file is checked; the files under a --ok folder (the seeds, written by the program's
// own writers) must also read back without an error. A file of a kind the program saves
// goes round (read, drawn, saved, read back, drawn, saved again) and its two saves must be
// alike.
#include "fuzz/FileCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    if (argc < 3 || !FileCheck::IsKind(argv[1])) {
        std::fprintf(stderr, "usage: velmora-fuzz-corpus KIND [--ok DIR] DIR...\n");
        return 2;
    }
    const std::string kind = argv[1];
    int files = 0, failures = 0;
    for (int i = 2; i < argc; ++i) {
        const bool mustRead = std::string(argv[i]) == "--ok" && i + 1 < argc;
        if (mustRead)
            ++i;
        if (!fs::is_directory(argv[i])) {
            if (mustRead) {
                std::fprintf(stderr, "%s: no such folder\n", argv[i]);
                return 2;
            }
            continue; // a kind without regression inputs yet
        }
        std::vector<fs::path> paths;
        for (const auto &e : fs::directory_iterator(argv[i]))
            if (e.is_regular_file())
                paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
        for (const fs::path &p : paths) {
            std::ifstream in(p, std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            const FileCheck::TResult r =
                FileCheck::CheckBytes(kind, bytes.data(), bytes.size(), FileCheck::TMode::RoundTrip);
            ++files;
            std::printf("%s: %s%s%s\n", p.filename().c_str(), r.Ok ? "ok: " : "error: ", r.Text.c_str(),
                        r.NotSaved.empty() ? "" : ("; not saved: " + r.NotSaved).c_str());
            if (mustRead && !r.Ok) {
                std::fprintf(stderr, "FAILED: the seed %s does not read back\n", p.c_str());
                ++failures;
            }
            if (!r.RoundTrip.empty()) {
                std::fprintf(stderr, "FAILED: %s does not go round: %s\n", p.c_str(), r.RoundTrip.c_str());
                ++failures;
            }
        }
    }
    std::printf("%s: %d files, %d failures\n", kind.c_str(), files, failures);
    return failures == 0 ? 0 : 1;
}
