// Plain-text files of a dataset's viewing conditions, wavelengths and temperature
// distribution: reading them line by line (a full stop as decimal separator, numbers
// separated by blanks or tabs, anything after the expected numbers ignored, blank lines
// skipped) and writing them with CR LF line ends.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <array>
#include <string>
#include <vector>

namespace DatasetFiles {

// The file cannot be opened or created.
class EFileOpenError : public SysUtils::EInOutError {
public:
    using SysUtils::EInOutError::EInOutError;
};

// The content is not what the file kind holds; the message names the line, then says
// what a file of the kind holds (FileLayouts).
class EFileFormatError : public SysUtils::EInOutError {
public:
    using SysUtils::EInOutError::EInOutError;
};

inline constexpr const char *VCKindComment = "   // 0 - Normal, 1 - Conical, 2 - Integrated";
inline constexpr const char *WavelengthHeader = "Wavelength (um)";
inline constexpr const char *TemperatureHeader = "           Xi                      T(K)";

// Header line of the conditions of a kind.
std::string ViewingConditionHeader(int Kind);
// "Normal", "Conical", "Integrated".
std::string ViewingConditionKindName(int Kind);

using TViewingCondition = std::array<long double, 4>; // the fourth is 0 for Normal conditions

struct TViewingConditionFile {
    int Kind = 0;
    std::vector<TViewingCondition> Conditions;
    // More conditions followed the first 201, which were read; the rest was not.
    bool Truncated = false;
};

struct TTemperaturePoint {
    long double Xi = 0;
    long double T = 0;
};

// Readers: EFileOpenError when the file cannot be opened, EFileFormatError for a line
// without its numbers, a header line that holds numbers (the numbers would be lost), an
// unknown kind or more rows than a dataset holds (wavelengths, temperature points).
TViewingConditionFile ReadViewingConditions(const std::string &FileName);
std::vector<long double> ReadWavelengths(const std::string &FileName);
std::vector<TTemperaturePoint> ReadTemperatureDistribution(const std::string &FileName);

// Writers: EFileOpenError when the file cannot be created, SysUtils::EInOutError when a
// write fails.
void WriteViewingConditions(const std::string &FileName, int Kind, const std::vector<TViewingCondition> &Conditions);
void WriteWavelengths(const std::string &FileName, const std::vector<long double> &Wavelengths);
void WriteTemperatureDistribution(const std::string &FileName, const std::vector<TTemperaturePoint> &Points);

// Proposed file name of a dataset's viewing conditions:
// <name>_<mm_dd_yyyy hh_nn_ss>_VC_<kind>, the name made fit for a file name.
std::string ViewingConditionsFileName(const std::string &DatasetName, SysUtils::TDateTime Created, int Kind);

} // namespace DatasetFiles
