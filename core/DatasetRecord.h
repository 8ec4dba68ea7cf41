// A whole cavity dataset in one fixed-size value: what every calculation reads,
// and, byte for byte, the content of an ids file.
#pragma once

#include "platform/rtl/FixedArray.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Capacities shared by the records and the result tables.
constexpr int MaxWavelengths = 501;
constexpr int MaxViewingConditions = 201;
constexpr int MaxTemperaturePoints = 1001;
constexpr int MaxRemarkLines = 100;

// The value stored for a temperature point without a temperature.
constexpr long double MissingTemperature = -100.0L;

struct DatasetRecord {
    static constexpr std::size_t ByteSize = 69976;

    bool Baffled = false;
    long double Length = 0;
    long double R = 0;
    long double Angle = 0;
    long double RA = 0;
    long double TanAngle = 0;
    long double Threshold = 0;
    long double TRef = 0;
    long double TBg = 0;
    std::string DatasetName;
    std::string MaterialBottom;
    std::string MaterialCylPart;
    std::string MaterialDiaphragm;
    double DTBottom = 0;
    double DTCylPart = 0;
    double DTDiaphragm = 0;
    double DateTime = 0;
    double RunStart = 0;
    double RunFinish = 0;
    std::uint8_t ViewIndex = 0; // 0 Normal, 1 Conical, 2 Integrated
    std::uint32_t NRays = 0;
    std::int32_t NWL = 0;
    std::int32_t NVC = 0;
    std::int32_t NTD = 0; // 0 isothermal, 1 with a temperature distribution
    std::int32_t TDCount = 0;
    TFixedArray<long double, 0, MaxWavelengths> WL;
    TFixedArray<long double, 1, 4> ZNode;
    TFixedArray<long double, 1, 4> XiNode;
    TFixedArray<long double, 1, MaxTemperaturePoints> Xi;
    TFixedArray<long double, 1, MaxTemperaturePoints> T;
    TFixedArray<long double, 1, MaxTemperaturePoints> Z;
    TFixedArray<long double, 1, MaxViewingConditions> VCParam1;
    TFixedArray<long double, 1, MaxViewingConditions> VCParam2;
    TFixedArray<long double, 1, MaxViewingConditions> VCParam3;
    TFixedArray<long double, 1, MaxViewingConditions> VCParam4;
    std::int32_t RemCount = 0;
    TFixedArray<std::string, 0, MaxRemarkLines - 1> RemLines;

    // The record as laid out in an ids file. Padding, the slots above the
    // counts and the tails of the strings are written as zeros; strings are
    // converted to Windows-1252 and cut to 255 characters.
    void WriteBytes(std::uint8_t *dest) const; // ByteSize bytes
    std::vector<std::uint8_t> ToBytes() const;

    // A text that an ids file cannot hold as it stands: its field ("DatasetName",
    // "MaterialBottom", "MaterialCylPart", "MaterialDiaphragm" or "RemLines"), the text,
    // and its first character that Windows-1252 has no byte for (written, it would
    // become "?").
    struct TUnwritableText {
        std::string Field;
        std::string Text;
        std::string Character;
    };
    std::optional<TUnwritableText> UnwritableText() const;

    // Parses the first ByteSize bytes (bytes after them are ignored). Fails
    // (nullopt, with the field at fault in *error) for fewer bytes, a Baffled
    // byte other than 0 or 1, a number of rays a run does not take (1 to
    // 1000000000), or a record that does not pass Validate.
    static std::optional<DatasetRecord> FromBytes(std::span<const std::uint8_t> bytes,
                                                  std::string *error = nullptr);

    // Empty when the counts, ViewIndex and NTD lie in their ranges, every
    // value in use lies in the range its field in the dataset window takes
    // (DatasetLimits), the geometry is one a cavity has (the tangent the one
    // its angle gives, an aperture no wider than the cylinder), the points of
    // a temperature distribution rise from the bottom and every date-time
    // lies in the calendar; otherwise a description of the first fault,
    // naming the field.
    std::string Validate() const;

    // ids files. SaveToFile raises SysUtils::EInOutError "Error writing file";
    // LoadFromFile raises SysUtils::EInOutError "Error reading file \"<name>\""
    // for a missing file, and that line followed by the field at fault for a
    // file shorter than a record or with invalid content.
    void SaveToFile(const std::string &fileName) const;
    static DatasetRecord LoadFromFile(const std::string &fileName);

    friend bool operator==(const DatasetRecord &, const DatasetRecord &) = default;
};
