// One libFuzzer target per file kind: the kind comes from the build (VELMORA_FUZZ_KIND).
// Every input goes through the same check as "velmora-bench check-file --round-trip"; a
// reader's error is a normal outcome. Anything the sanitizers or libFuzzer's limits catch is
// a finding, and so is an input read without error whose second save is not its first.
#include "fuzz/FileCheck.h"
#include "platform/OffscreenApplication.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Each target of the fuzz build is given its kind; a compile of this file outside that build
// (the check that every source compiles on its own, in a normal build folder) takes one.
#ifndef VELMORA_FUZZ_KIND
#define VELMORA_FUZZ_KIND "ids"
#endif

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    OffscreenApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    const FileCheck::TResult r = FileCheck::CheckBytes(VELMORA_FUZZ_KIND, Data, Size, FileCheck::TMode::RoundTrip);
    if (!r.RoundTrip.empty()) {
        std::fprintf(stderr, "velmora-fuzz-%s: the input does not go round: %s\n", VELMORA_FUZZ_KIND,
                     r.RoundTrip.c_str());
        std::abort();
    }
    return 0;
}
