// The global records (appkit/Global.h) as each test finds them: as the program starts. The
// windows and the computation fill them as they do in the program, and a test that leaves them
// filled would hand the next test of the process a state the program never starts in, so
// that test's outcome would depend on which tests ran before it. A test program's main installs
// TGlobalRecordsKept as a listener; it takes the records as they are before the first test and
// puts them back after each test.
#pragma once

#include "appkit/Global.h"
#include "core/DatasetRecord.h"
#include "core/Interpolation3C.h"
#include "core/MaterialRecord.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace GlobalRecordsKept {

class TGlobalRecordsKept : public ::testing::EmptyTestEventListener {
public:
    TGlobalRecordsKept()
        : dataset_(Global::CurrentDataset), materials_(Global::SurfaceMaterials), model_(Global::CurrentModel),
          wavelengthIndex_(Global::CurrentWavelengthIndex), rd_(Global::SurfaceRd), rqs_(Global::SurfaceRqs),
          rg_(Global::SurfaceRg), stopRun_(Global::StopRun)
    {
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        Global::CurrentDataset = dataset_;
        Global::SurfaceMaterials = materials_;
        Global::CurrentModel = model_;
        Global::CurrentWavelengthIndex = wavelengthIndex_;
        Global::SurfaceRd = rd_;
        Global::SurfaceRqs = rqs_;
        Global::SurfaceRg = rg_;
        Global::StopRun = stopRun_;
    }

private:
    const DatasetRecord dataset_;
    const SurfaceMaterialArray materials_;
    const MaterialRecord model_;
    const std::int32_t wavelengthIndex_;
    const SurfaceReflectanceTable rd_, rqs_, rg_;
    const bool stopRun_;
};

// Installs the listener for the rest of the run (GoogleTest owns it from then on).
inline void Install()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TGlobalRecordsKept);
}

} // namespace GlobalRecordsKept
