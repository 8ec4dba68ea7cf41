// Writes the seed corpora: velmora-fuzz-seeds DIR makes DIR/<kind>/ for every kind.
#include "fuzz/FileCheck.h"
#include "fuzz/FuzzSeeds.h"

#include <cstdio>
#include <exception>
#include <filesystem>

// Hands each kind to the seed writer in turn; the first exception ends the run with exit code 1,
// so later kinds stay unwritten.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-fuzz-seeds DIR\n");
        return 2;
    }
    try {
        // With DIR "out", kind "ids" goes to out/ids, the kind's name serving as folder name.
        for (const std::string &kind : FileCheck::KindNames())
            FuzzSeeds::WriteSeeds(kind, (std::filesystem::path(argv[1]) / kind).string());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora-fuzz-seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
