// One libFuzzer target per file kind: the kind comes from the build (VELMORA_FUZZ_KIND).
// Every input goes through the same check as "velmora-bench check-file"; a reader's error
// is a normal outcome, anything the sanitizers or libFuzzer's limits catch is a finding.
#include "fuzz/FileCheck.h"
#include "platform/OffscreenApplication.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    OffscreenApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    (void)FileCheck::CheckBytes(VELMORA_FUZZ_KIND, Data, Size);
    return 0;
}
