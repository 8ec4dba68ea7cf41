/*
 * Turns a material record into the fixed 46008-byte image of a 3C file and back, and checks that
 * its numbers are ones a material can have. Writing and reading share one offset table and one
 * slot calculation, so a change to the layout has to be made for both. Parsing fills the record
 * first and validates it last, which is why its loops limit the counts themselves. Parsing and
 * validation report a fault as text, while the file functions throw.
 */
#include "core/MaterialRecord.h"

#include "core/DatasetLimits.h"
#include "core/MaterialLimits.h"

#include "platform/rtl/BinaryCodec.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

using namespace BinaryCodec;

namespace {

// Offsets of the 3C file layout.
constexpr std::size_t OffName = 0;
// A short string takes 256 bytes, a length byte and up to 255 characters, so the date starts at
// 256.
constexpr std::size_t OffDateTime = 256;
constexpr std::size_t OffKd = 264;
constexpr std::size_t OffKqs = 274;
constexpr std::size_t OffKg = 284;
constexpr std::size_t OffSigmaQs = 294;
constexpr std::size_t OffSigmaG = 304;
// The five extended values end at 304 + 10 = 314; two bytes of padding bring the 32-bit count to a
// multiple of four.
constexpr std::size_t OffCount = 316;
constexpr std::size_t OffWavelength = 320;
// A spectral column has 502 slots of 10 bytes, for indices 0 to 501: 320 + 5020 = 5340, and the
// next two columns follow at the same distance.
constexpr std::size_t OffRd = 5340;
constexpr std::size_t OffRqs = 10360;
constexpr std::size_t OffRg = 15380;
constexpr std::size_t OffRemarkCount = 20400;
constexpr std::size_t OffRemarks = 20404;

// 20404 + 256 * 100 + 4 = 46008: the last four bytes are padding behind the remarks.
static_assert(OffRemarks + 256 * MaterialRecord::MaxRemarks + 4 == MaterialRecord::ByteSize);

// Byte position of slot i in a spectral column: slot 2 of the R_d column lies at 5340 + 2 * 10 =
// 5360.
std::size_t Slot(std::size_t offset, int i)
{
    return offset + ExtendedSize * static_cast<std::size_t>(i);
}

} // namespace

void MaterialRecord::WriteBytes(std::uint8_t *d) const
{
    // Clearing the whole record first is what makes padding and unused slots zero, since the lines
    // below write only what is in use.
    std::memset(d, 0, ByteSize);
    PutShortString(d + OffName, Name);
    PutDouble(d + OffDateTime, DateTime);
    PutExtended(d + OffKd, Kd);
    PutExtended(d + OffKqs, Kqs);
    PutExtended(d + OffKg, Kg);
    PutExtended(d + OffSigmaQs, SigmaQs);
    PutExtended(d + OffSigmaG, SigmaG);
    // The count is stored as it stands, even out of range; only the loops are limited, so they
    // stay inside the arrays and the buffer.
    PutInt32(d + OffCount, Count);
    // Slot 0 is the monochromatic model and always in use.
    const int n = std::clamp<int>(Count, 0, MaxCount);
    for (int i = 0; i <= n; ++i) {
        PutExtended(d + Slot(OffWavelength, i), Wavelength[i]);
        PutExtended(d + Slot(OffRd, i), Rd[i]);
        PutExtended(d + Slot(OffRqs, i), Rqs[i]);
        PutExtended(d + Slot(OffRg, i), Rg[i]);
    }
    PutInt32(d + OffRemarkCount, RemarkCount);
    for (int i = 0; i < std::clamp<int>(RemarkCount, 0, MaxRemarks); ++i)
        PutShortString(d + OffRemarks + ShortStringSize * static_cast<std::size_t>(i), Remarks[i]);
}

// Looks at the name first, then at the remarks in use, and stops at the first text with a
// character that has no byte. Remarks from RemarkCount on are not looked at, as they are not
// written either.
std::optional<MaterialRecord::TUnwritableText> MaterialRecord::UnwritableText() const
{
    if (std::string c = CodePage::FirstCharacterWithoutAnsiByte(Name); !c.empty())
        return TUnwritableText{"Name", Name, c};
    for (int i = 0; i < std::clamp<int>(RemarkCount, 0, MaxRemarks); ++i)
        if (std::string c = CodePage::FirstCharacterWithoutAnsiByte(Remarks[i]); !c.empty())
            return TUnwritableText{"Remarks", Remarks[i], c};
    return std::nullopt;
}

std::vector<std::uint8_t> MaterialRecord::ToBytes() const
{
    std::vector<std::uint8_t> bytes(ByteSize);
    WriteBytes(bytes.data());
    return bytes;
}

std::optional<MaterialRecord> MaterialRecord::FromBytes(std::span<const std::uint8_t> bytes,
                                                        std::string *error)
{
    // Passing error is optional. On success it is left untouched, so a caller has to test the
    // result and not the text.
    const auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    // A 3C file is a file of records; the program reads the first one.
    if (bytes.size() < ByteSize)
        return fail(RecordSizeError(bytes.size(), ByteSize));
    const std::uint8_t *s = bytes.data();
    // The record is built inside the optional and filled through a reference, which spares a copy
    // of this large value.
    std::optional<MaterialRecord> result(std::in_place);
    MaterialRecord &r = *result;
    r.Name = GetShortString(s + OffName);
    r.DateTime = GetDouble(s + OffDateTime);
    r.Kd = GetExtended(s + OffKd);
    r.Kqs = GetExtended(s + OffKqs);
    r.Kg = GetExtended(s + OffKg);
    r.SigmaQs = GetExtended(s + OffSigmaQs);
    r.SigmaG = GetExtended(s + OffSigmaG);
    r.Count = GetInt32(s + OffCount);
    r.RemarkCount = GetInt32(s + OffRemarkCount);
    // The count comes straight from the file and is judged only by Validate below, so until then
    // it must not steer the loop past slot 501.
    const int n = std::clamp<int>(r.Count, 0, MaxCount);
    for (int i = 0; i <= n; ++i) {
        r.Wavelength[i] = GetExtended(s + Slot(OffWavelength, i));
        r.Rd[i] = GetExtended(s + Slot(OffRd, i));
        r.Rqs[i] = GetExtended(s + Slot(OffRqs, i));
        r.Rg[i] = GetExtended(s + Slot(OffRg, i));
    }
    for (int i = 0; i < std::clamp<int>(r.RemarkCount, 0, MaxRemarks); ++i)
        r.Remarks[i] = GetShortString(s + OffRemarks + ShortStringSize * static_cast<std::size_t>(i));
    if (std::string bad = r.Validate(); !bad.empty())
        return fail(std::move(bad));
    return result;
}

// The counts have to be checked first: the loop over the spectral rows uses Count as its last
// index. The first fault found is returned and the rest are not looked for.
std::string MaterialRecord::Validate() const
{
    // Told as the materials window names what it shows, with what a material has.
    if (Count < 0 || Count > MaxCount)
        return "Number of spectral rows is " + std::to_string(Count) + " where a material has 0 to " + std::to_string(MaxCount);
    if (RemarkCount < 0 || RemarkCount > MaxRemarks)
        return "Number of remark lines is " + std::to_string(RemarkCount) + " where a material has 0 to "
               + std::to_string(MaxRemarks);
    if (!SysUtils::IsValidDateTime(DateTime))
        return "Date and Time is not a date-time of the calendar";
    // What the materials window's fields take, told by their labels: a double is what the
    // tables keep, and the extended type holds numbers far beyond it ("1e999").
    using DatasetLimits::TQuantity;
    const std::pair<const TQuantity *, long double> scalars[] = {
        {&MaterialLimits::DiffuseWeight, Kd},          {&MaterialLimits::SpecularWeight, Kqs},
        {&MaterialLimits::GlossyWeight, Kg},           {&MaterialLimits::SpecularLobeWidth, SigmaQs},
        {&MaterialLimits::GlossyLobeWidth, SigmaG}};
    for (const auto &[quantity, value] : scalars)
        if (!quantity->Limit.Admits(value))
            return DatasetLimits::Refusal(*quantity, value);
    // Slot 0 holds the monochromatic model of a fit (its wavelength is 0): only numbers there.
    static const TQuantity modelWavelength{"Wavelength (\xC2\xB5m)", DatasetLimits::AnyNumber.Limit};
    static const TQuantity modelRd{"R_d", DatasetLimits::AnyNumber.Limit};
    static const TQuantity modelRqs{"R_qs", DatasetLimits::AnyNumber.Limit};
    static const TQuantity modelRg{"R_g", DatasetLimits::AnyNumber.Limit};
    // Count is the last index, not the number of rows looked at: a Count of 3 checks slots 0 to 3.
    for (int i = 0; i <= Count; ++i) {
        const std::pair<const TQuantity *, long double> row[] = {
            {i == 0 ? &modelWavelength : &MaterialLimits::Wavelength, Wavelength[i]},
            {i == 0 ? &modelRd : &MaterialLimits::DiffuseReflectance, Rd[i]},
            {i == 0 ? &modelRqs : &MaterialLimits::SpecularReflectance, Rqs[i]},
            {i == 0 ? &modelRg : &MaterialLimits::GlossyReflectance, Rg[i]}};
        for (const auto &[quantity, value] : row)
            if (!quantity->Limit.Admits(value))
                return DatasetLimits::Refusal(*quantity, value, " of spectral row " + std::to_string(i));
    }
    return {};
}

// Neither Validate nor UnwritableText is asked here; a caller that needs their answers has to call
// them before saving.
void MaterialRecord::SaveToFile(const std::string &fileName) const
{
    if (!WriteFileBytes(fileName, ToBytes()))
        throw SysUtils::EInOutError("Error writing file");
}

MaterialRecord MaterialRecord::LoadFromFile(const std::string &fileName)
{
    return LoadRecordFile<MaterialRecord>(fileName);
}
