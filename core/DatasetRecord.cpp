#include "core/DatasetRecord.h"

#include "platform/rtl/BinaryCodec.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace BinaryCodec;

namespace {

// Offsets of the ids file layout.
constexpr std::size_t OffBaffled = 0;
constexpr std::size_t OffLength = 8;
constexpr std::size_t OffR = 18;
constexpr std::size_t OffAngle = 28;
constexpr std::size_t OffRA = 38;
constexpr std::size_t OffTanAngle = 48;
constexpr std::size_t OffThreshold = 58;
constexpr std::size_t OffTRef = 68;
constexpr std::size_t OffTBg = 78;
constexpr std::size_t OffDatasetName = 88;
constexpr std::size_t OffMaterialBottom = 344;
constexpr std::size_t OffMaterialCylPart = 600;
constexpr std::size_t OffMaterialDiaphragm = 856;
constexpr std::size_t OffDTBottom = 1112;
constexpr std::size_t OffDTCylPart = 1120;
constexpr std::size_t OffDTDiaphragm = 1128;
constexpr std::size_t OffDateTime = 1136;
constexpr std::size_t OffRunStart = 1144;
constexpr std::size_t OffRunFinish = 1152;
constexpr std::size_t OffViewIndex = 1160;
constexpr std::size_t OffNRays = 1164;
constexpr std::size_t OffNWL = 1168;
constexpr std::size_t OffNVC = 1172;
constexpr std::size_t OffNTD = 1176;
constexpr std::size_t OffTDCount = 1180;
constexpr std::size_t OffWL = 1192;
constexpr std::size_t OffZNode = 6216;
constexpr std::size_t OffXiNode = 6256;
constexpr std::size_t OffXi = 6296;
constexpr std::size_t OffT = 16306;
constexpr std::size_t OffZ = 26316;
constexpr std::size_t OffVCParam1 = 36328;
constexpr std::size_t OffVCParam2 = 38338;
constexpr std::size_t OffVCParam3 = 40348;
constexpr std::size_t OffVCParam4 = 42358;
constexpr std::size_t OffRemCount = 44368;
constexpr std::size_t OffRemLines = 44372;

static_assert(OffRemLines + 256 * MaxRemarkLines + 4 == DatasetRecord::ByteSize);

// Number of slots in use, limited to what the array holds, so a record with a
// count out of range in memory still writes without touching other fields.
int Used(std::int32_t count, int capacity)
{
    return std::clamp<int>(count, 0, capacity);
}

template <typename Array>
void PutSlots(std::uint8_t *base, std::size_t offset, const Array &a, int first, int last)
{
    for (int i = first; i <= last; ++i)
        PutExtended(base + offset + ExtendedSize * static_cast<std::size_t>(i - Array::LowBound),
                    a[i]);
}

template <typename Array>
void GetSlots(const std::uint8_t *base, std::size_t offset, Array &a, int first, int last)
{
    for (int i = first; i <= last; ++i)
        a[i] = GetExtended(base + offset
                           + ExtendedSize * static_cast<std::size_t>(i - Array::LowBound));
}

// The first slot of first..last that is not a finite number, named with its index.
template <typename Array>
std::string NonFinite(const char *name, const Array &a, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (!std::isfinite(a[i]))
            return std::string("non-finite value in ") + name + "[" + std::to_string(i) + "]";
    return {};
}

} // namespace

void DatasetRecord::WriteBytes(std::uint8_t *d) const
{
    std::memset(d, 0, ByteSize);
    d[OffBaffled] = Baffled ? 1 : 0;
    PutExtended(d + OffLength, Length);
    PutExtended(d + OffR, R);
    PutExtended(d + OffAngle, Angle);
    PutExtended(d + OffRA, RA);
    PutExtended(d + OffTanAngle, TanAngle);
    PutExtended(d + OffThreshold, Threshold);
    PutExtended(d + OffTRef, TRef);
    PutExtended(d + OffTBg, TBg);
    PutShortString(d + OffDatasetName, DatasetName);
    PutShortString(d + OffMaterialBottom, MaterialBottom);
    PutShortString(d + OffMaterialCylPart, MaterialCylPart);
    PutShortString(d + OffMaterialDiaphragm, MaterialDiaphragm);
    PutDouble(d + OffDTBottom, DTBottom);
    PutDouble(d + OffDTCylPart, DTCylPart);
    PutDouble(d + OffDTDiaphragm, DTDiaphragm);
    PutDouble(d + OffDateTime, DateTime);
    PutDouble(d + OffRunStart, RunStart);
    PutDouble(d + OffRunFinish, RunFinish);
    d[OffViewIndex] = ViewIndex;
    PutUInt32(d + OffNRays, NRays);
    PutInt32(d + OffNWL, NWL);
    PutInt32(d + OffNVC, NVC);
    PutInt32(d + OffNTD, NTD);
    PutInt32(d + OffTDCount, TDCount);
    PutSlots(d, OffWL, WL, 1, Used(NWL, MaxWavelengths));
    PutSlots(d, OffZNode, ZNode, 1, 4);
    PutSlots(d, OffXiNode, XiNode, 1, 4);
    const int nt = Used(TDCount, MaxTemperaturePoints);
    PutSlots(d, OffXi, Xi, 1, nt);
    PutSlots(d, OffT, T, 1, nt);
    PutSlots(d, OffZ, Z, 1, nt);
    const int nv = Used(NVC, MaxViewingConditions);
    PutSlots(d, OffVCParam1, VCParam1, 1, nv);
    PutSlots(d, OffVCParam2, VCParam2, 1, nv);
    PutSlots(d, OffVCParam3, VCParam3, 1, nv);
    PutSlots(d, OffVCParam4, VCParam4, 1, nv);
    PutInt32(d + OffRemCount, RemCount);
    for (int i = 0; i < Used(RemCount, MaxRemarkLines); ++i)
        PutShortString(d + OffRemLines + ShortStringSize * static_cast<std::size_t>(i),
                       RemLines[i]);
}


std::optional<DatasetRecord::TUnwritableText> DatasetRecord::UnwritableText() const
{
    const std::pair<const char *, const std::string *> names[] = {{"DatasetName", &DatasetName},
                                                                  {"MaterialBottom", &MaterialBottom},
                                                                  {"MaterialCylPart", &MaterialCylPart},
                                                                  {"MaterialDiaphragm", &MaterialDiaphragm}};
    for (const auto &[field, text] : names)
        if (std::string c = CodePage::FirstCharacterWithoutAnsiByte(*text); !c.empty())
            return TUnwritableText{field, *text, c};
    for (int i = 0; i < Used(RemCount, MaxRemarkLines); ++i)
        if (std::string c = CodePage::FirstCharacterWithoutAnsiByte(RemLines[i]); !c.empty())
            return TUnwritableText{"RemLines", RemLines[i], c};
    return std::nullopt;
}

std::vector<std::uint8_t> DatasetRecord::ToBytes() const
{
    std::vector<std::uint8_t> bytes(ByteSize);
    WriteBytes(bytes.data());
    return bytes;
}

std::optional<DatasetRecord> DatasetRecord::FromBytes(std::span<const std::uint8_t> bytes,
                                                      std::string *error)
{
    const auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    // Like a 3C file, an ids file is read for its first record: bytes after it are not looked at.
    if (bytes.size() < ByteSize)
        return fail(RecordSizeError(bytes.size(), ByteSize));
    const std::uint8_t *s = bytes.data();
    if (s[OffBaffled] > 1)
        return fail("Baffled: byte " + std::to_string(s[OffBaffled]) + " is neither 0 nor 1");
    std::optional<DatasetRecord> result(std::in_place);
    DatasetRecord &r = *result;
    r.Baffled = s[OffBaffled] == 1;
    r.Length = GetExtended(s + OffLength);
    r.R = GetExtended(s + OffR);
    r.Angle = GetExtended(s + OffAngle);
    r.RA = GetExtended(s + OffRA);
    r.TanAngle = GetExtended(s + OffTanAngle);
    r.Threshold = GetExtended(s + OffThreshold);
    r.TRef = GetExtended(s + OffTRef);
    r.TBg = GetExtended(s + OffTBg);
    r.DatasetName = GetShortString(s + OffDatasetName);
    r.MaterialBottom = GetShortString(s + OffMaterialBottom);
    r.MaterialCylPart = GetShortString(s + OffMaterialCylPart);
    r.MaterialDiaphragm = GetShortString(s + OffMaterialDiaphragm);
    r.DTBottom = GetDouble(s + OffDTBottom);
    r.DTCylPart = GetDouble(s + OffDTCylPart);
    r.DTDiaphragm = GetDouble(s + OffDTDiaphragm);
    r.DateTime = GetDouble(s + OffDateTime);
    r.RunStart = GetDouble(s + OffRunStart);
    r.RunFinish = GetDouble(s + OffRunFinish);
    r.ViewIndex = s[OffViewIndex];
    r.NRays = GetUInt32(s + OffNRays);
    r.NWL = GetInt32(s + OffNWL);
    r.NVC = GetInt32(s + OffNVC);
    r.NTD = GetInt32(s + OffNTD);
    r.TDCount = GetInt32(s + OffTDCount);
    r.RemCount = GetInt32(s + OffRemCount);
    // Only the slots in use are taken; the rest of the file is not interpreted.
    GetSlots(s, OffWL, r.WL, 1, Used(r.NWL, MaxWavelengths));
    GetSlots(s, OffZNode, r.ZNode, 1, 4);
    GetSlots(s, OffXiNode, r.XiNode, 1, 4);
    const int nt = Used(r.TDCount, MaxTemperaturePoints);
    GetSlots(s, OffXi, r.Xi, 1, nt);
    GetSlots(s, OffT, r.T, 1, nt);
    GetSlots(s, OffZ, r.Z, 1, nt);
    const int nv = Used(r.NVC, MaxViewingConditions);
    GetSlots(s, OffVCParam1, r.VCParam1, 1, nv);
    GetSlots(s, OffVCParam2, r.VCParam2, 1, nv);
    GetSlots(s, OffVCParam3, r.VCParam3, 1, nv);
    GetSlots(s, OffVCParam4, r.VCParam4, 1, nv);
    for (int i = 0; i < Used(r.RemCount, MaxRemarkLines); ++i)
        r.RemLines[i] = GetShortString(s + OffRemLines + ShortStringSize * static_cast<std::size_t>(i));
    if (r.NRays < 1)
        return fail("NRays out of range");
    if (std::string bad = r.Validate(); !bad.empty())
        return fail(std::move(bad));
    return result;
}

std::string DatasetRecord::Validate() const
{
    if (NWL < 1 || NWL > MaxWavelengths)
        return "NWL out of range";
    if (NVC < 1 || NVC > MaxViewingConditions)
        return "NVC out of range";
    if (NTD != 0 && NTD != 1)
        return "NTD out of range";
    // An isothermal dataset packed before any distribution carries no points.
    if (TDCount < (NTD == 1 ? 1 : 0) || TDCount > MaxTemperaturePoints)
        return "TDCount out of range";
    if (RemCount < 0 || RemCount > MaxRemarkLines)
        return "RemCount out of range";
    if (ViewIndex > 2)
        return "ViewIndex out of range";
    const struct {
        const char *name;
        long double value;
    } scalars[] = {{"Length", Length},       {"R", R},
                   {"Angle", Angle},         {"RA", RA},
                   {"TanAngle", TanAngle},   {"Threshold", Threshold},
                   {"TRef", TRef},           {"TBg", TBg}};
    for (const auto &v : scalars)
        if (!std::isfinite(v.value))
            return std::string("non-finite value in ") + v.name;
    for (std::string bad : {NonFinite("WL", WL, 1, NWL), NonFinite("ZNode", ZNode, 1, 4),
                            NonFinite("XiNode", XiNode, 1, 4), NonFinite("Xi", Xi, 1, TDCount),
                            NonFinite("T", T, 1, TDCount), NonFinite("Z", Z, 1, TDCount),
                            NonFinite("VCParam1", VCParam1, 1, NVC),
                            NonFinite("VCParam2", VCParam2, 1, NVC),
                            NonFinite("VCParam3", VCParam3, 1, NVC),
                            NonFinite("VCParam4", VCParam4, 1, NVC)})
        if (!bad.empty())
            return bad;
    const struct {
        const char *name;
        double value;
    } dates[] = {{"DTBottom", DTBottom},   {"DTCylPart", DTCylPart}, {"DTDiaphragm", DTDiaphragm},
                 {"DateTime", DateTime},   {"RunStart", RunStart},   {"RunFinish", RunFinish}};
    for (const auto &d : dates)
        if (!SysUtils::IsValidDateTime(d.value))
            return std::string(d.name) + " is not a date-time of the calendar";
    return {};
}

void DatasetRecord::SaveToFile(const std::string &fileName) const
{
    if (!WriteFileBytes(fileName, ToBytes()))
        throw SysUtils::EInOutError("Error writing file");
}

DatasetRecord DatasetRecord::LoadFromFile(const std::string &fileName)
{
    return LoadRecordFile<DatasetRecord>(fileName);
}
