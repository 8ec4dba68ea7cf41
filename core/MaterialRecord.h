// One material of the three-component reflectance model in one fixed-size
// value and, byte for byte, the content of a 3C file.
#pragma once

#include "platform/rtl/FixedArray.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct MaterialRecord {
    static constexpr std::size_t ByteSize = 46008;
    static constexpr int MaxCount = 501;
    static constexpr int MaxRemarks = 100;

    std::string Name;
    double DateTime = 0;
    long double Kd = 0;
    long double Kqs = 0;
    long double Kg = 0;
    long double SigmaQs = 0;
    long double SigmaG = 0;
    std::int32_t Count = 0;
    // Slot 0 holds the monochromatic model; slots 1..Count the spectral table.
    TFixedArray<long double, 0, MaxCount> Wavelength;
    TFixedArray<long double, 0, MaxCount> Rd;
    TFixedArray<long double, 0, MaxCount> Rqs;
    TFixedArray<long double, 0, MaxCount> Rg;
    std::int32_t RemarkCount = 0;
    TFixedArray<std::string, 0, MaxRemarks - 1> Remarks;

    // The record as laid out in a 3C file; padding, slots above Count and
    // string tails are written as zeros, strings as Windows-1252 cut to 255.
    void WriteBytes(std::uint8_t *dest) const; // ByteSize bytes
    std::vector<std::uint8_t> ToBytes() const;

    // A text that a 3C file cannot hold as it stands: its field ("Name" or "Remarks"), the
    // text, and its first character that Windows-1252 has no byte for (written, it would
    // become "?").
    struct TUnwritableText {
        std::string Field;
        std::string Text;
        std::string Character;
    };
    std::optional<TUnwritableText> UnwritableText() const;

    // Parses the first ByteSize bytes; nullopt when short or invalid, with the
    // field at fault in *error.
    static std::optional<MaterialRecord> FromBytes(std::span<const std::uint8_t> bytes,
                                                   std::string *error = nullptr);
    // Empty when Count and RemarkCount lie in their ranges, DateTime lies in
    // the calendar and every value in use (the weights, the widths, slots
    // 0..Count) is finite; otherwise the first fault, naming the field.
    std::string Validate() const;

    // 3C files: "Error writing file" / "Error reading file \"<name>\"" as
    // SysUtils::EInOutError, the latter followed by the field at fault when
    // the content is refused.
    void SaveToFile(const std::string &fileName) const;
    static MaterialRecord LoadFromFile(const std::string &fileName);

    friend bool operator==(const MaterialRecord &, const MaterialRecord &) = default;
};

// The three cavity surfaces: 1 bottom, 2 cylindrical part, 3 diaphragm.
using SurfaceMaterialArray = TFixedArray<MaterialRecord, 1, 3>;
