// The process-wide folders of the program, as a test found them: a test that sets them (to
// a temporary folder of its own, or to another program folder) puts them back when it
// ends, so that the tests after it in the same process never find them pointing at a
// folder that is gone, and open the databases there.
#pragma once

#include "appkit/GlobalInit.h"

#include <cstddef>
#include <string>
#include <vector>

class TSavedFolders {
public:
    TSavedFolders()
    {
        for (std::string *f : Folders())
            saved_.push_back(*f);
    }
    ~TSavedFolders()
    {
        const std::vector<std::string *> folders = Folders();
        for (std::size_t i = 0; i < folders.size(); ++i)
            *folders[i] = saved_[i];
    }
    TSavedFolders(const TSavedFolders &) = delete;
    TSavedFolders &operator=(const TSavedFolders &) = delete;

private:
    static std::vector<std::string *> Folders()
    {
        using namespace Global;
        return {&ExeFolder, &DbFolder, &DatasetsFolder, &DatasetsGenFolder, &DatasetsCavFolder, &DatasetsWLFolder,
                &DatasetsVCFolder, &DatasetsTDFolder, &MaterialsFolder, &MaterialsSPRFolder, &FittingBRDFFolder,
                &FittingMatrixFolder, &FittingSDHRFolder, &BRDF2DFolder, &BRDF3DFolder, &DHRFolder,
                &FittingResultsFolder, &FittingReportsFolder, &SplittingResultsFolder, &ImagesFolder,
                &GraphsDataFolder, &ResultsFolder, &ResultsReportsFolder, &ResultsEEWLFolder, &ResultsEEVCFolder,
                &ResultsRTWLFolder, &ResultsRTVCFolder};
    }
    std::vector<std::string> saved_;
};
