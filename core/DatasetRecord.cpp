/*
 * Converts a dataset between the record in memory and the fixed-size image of an ids file, and
 * decides whether its values make a dataset a run can take. SaveToFile goes through ToBytes to
 * WriteBytes, which puts each field at the offsets below and judges no value. FromBytes reads from
 * the same offsets, then checks the ray count and calls Validate, so a record is handed back only
 * once both have passed. The offsets are shared by both directions: a field moved or added in
 * WriteBytes must change in FromBytes too. Ranges and many of the message texts come from
 * DatasetLimits.
 */
#include "core/DatasetRecord.h"

#include "core/Compute.h"
#include "core/DatasetLimits.h"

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
// The flag before it takes one byte, and bytes 1 to 7 belong to no field. The numbers from here to
// the dataset name are ten-byte extended values, hence the steps of 10.
constexpr std::size_t OffLength = 8;
constexpr std::size_t OffR = 18;
constexpr std::size_t OffAngle = 28;
constexpr std::size_t OffRA = 38;
constexpr std::size_t OffTanAngle = 48;
constexpr std::size_t OffThreshold = 58;
constexpr std::size_t OffTRef = 68;
constexpr std::size_t OffTBg = 78;
// Each name has a slot of 256 bytes, whatever its length: 88 + 256 = 344 is where the next one
// starts.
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
// A single byte; the three after it belong to no field, and the ray count starts at 1164.
constexpr std::size_t OffViewIndex = 1160;
constexpr std::size_t OffNRays = 1164;
constexpr std::size_t OffNWL = 1168;
constexpr std::size_t OffNVC = 1172;
constexpr std::size_t OffNTD = 1176;
constexpr std::size_t OffTDCount = 1180;
// Room for 501 values of ten bytes, ending at 6202; the bytes from there to 6216 belong to no
// field.
constexpr std::size_t OffWL = 1192;
constexpr std::size_t OffZNode = 6216;
constexpr std::size_t OffXiNode = 6256;
// Xi, T and Z each hold 1001 values of ten bytes: 6296 + 10010 = 16306, where T begins.
constexpr std::size_t OffXi = 6296;
constexpr std::size_t OffT = 16306;
constexpr std::size_t OffZ = 26316;
// Z ends at 36326, so two bytes are skipped here. Each parameter then takes 201 values of ten
// bytes: 36328 + 2010 = 38338.
constexpr std::size_t OffVCParam1 = 36328;
constexpr std::size_t OffVCParam2 = 38338;
constexpr std::size_t OffVCParam3 = 40348;
constexpr std::size_t OffVCParam4 = 42358;
constexpr std::size_t OffRemCount = 44368;
constexpr std::size_t OffRemLines = 44372;

// Ties the last offset to the size of the record: the remark lines of 256 bytes each, then four
// bytes no field uses. Only the number of remark lines enters here; the room for wavelengths,
// points and viewing conditions is fixed by the offsets alone, so a change to those limits means
// moving every offset after them.
static_assert(OffRemLines + 256 * MaxRemarkLines + 4 == DatasetRecord::ByteSize);

// Number of slots in use, limited to what the array holds, so a record with a
// count out of range in memory still writes without touching other fields.
int Used(std::int32_t count, int capacity)
{
    // A negative count gives 0 and the loops over the slots do nothing; a count above the capacity
    // gives the capacity.
    return std::clamp<int>(count, 0, capacity);
}

// Writes slots first..last of an array as ten-byte values. The place of a slot is counted from the
// array's own lower bound, not from first: with a lower bound of 1, slot 3 of WL goes to 1192 + 10
// * 2 = 1212. Nothing is written when last is below first. The caller keeps last within the array.
template <typename Array>
void PutSlots(std::uint8_t *base, std::size_t offset, const Array &a, int first, int last)
{
    for (int i = first; i <= last; ++i)
        PutExtended(base + offset + ExtendedSize * static_cast<std::size_t>(i - Array::LowBound),
                    a[i]);
}

// The reverse of PutSlots, with the same arithmetic. Slots outside first..last keep the value they
// had.
template <typename Array>
void GetSlots(const std::uint8_t *base, std::size_t offset, Array &a, int first, int last)
{
    for (int i = first; i <= last; ++i)
        a[i] = GetExtended(base + offset
                           + ExtendedSize * static_cast<std::size_t>(i - Array::LowBound));
}

// The first slot of first..last whose value its quantity refuses, told with its number.
template <typename Array>
std::string Refused(const DatasetLimits::TQuantity &Quantity, const Array &a, int first, int last, const char *Where)
{
    // Stops at the first refused slot, and the number told is the array index, which the callers
    // start at 1. With last at 0, as for a dataset without points, nothing is checked and the
    // result is empty.
    for (int i = first; i <= last; ++i)
        if (!Quantity.Limit.Admits(a[i]))
            return DatasetLimits::Refusal(Quantity, a[i], Where + std::to_string(i));
    return {};
}

// A count or a choice of the record that no dataset has, told with what the window shows
// and what it can be.
std::string CountRefused(const char *What, long long Count, const std::string &Allowed)
{
    // For example "Number of wavelengths is 0 where a dataset has 1 to 501". Count is a long long
    // so that an unsigned 32-bit ray count is told as it is and not as a negative number.
    return std::string(What) + " is " + std::to_string(Count) + " where a dataset has " + Allowed;
}

} // namespace

// The caller provides at least ByteSize bytes at d; all of them are overwritten.
void DatasetRecord::WriteBytes(std::uint8_t *d) const
{
    // Gaps between fields, slots not in use and the last four bytes are not written below, so they
    // are 0 only because of this. It has to come before the first Put.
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
    // The counts go out as the record holds them, while the slots are limited by Used: an NWL of
    // 600 is stored as 600 with 501 wavelengths behind it, and Validate refuses it when the bytes
    // are read back.
    PutInt32(d + OffNWL, NWL);
    PutInt32(d + OffNVC, NVC);
    PutInt32(d + OffNTD, NTD);
    PutInt32(d + OffTDCount, TDCount);
    PutSlots(d, OffWL, WL, 1, Used(NWL, MaxWavelengths));
    PutSlots(d, OffZNode, ZNode, 1, 4);
    PutSlots(d, OffXiNode, XiNode, 1, 4);
    // One count serves Xi, T and Z, since slot i of the three describes the same point.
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


// Finds the first text with a character that has no byte in the ANSI code page, and returns the
// field's name, the whole text and that character; nullopt when there is none. WriteBytes does not
// ask this itself.
std::optional<DatasetRecord::TUnwritableText> DatasetRecord::UnwritableText() const
{
    const std::pair<const char *, const std::string *> names[] = {{"DatasetName", &DatasetName},
                                                                  {"MaterialBottom", &MaterialBottom},
                                                                  {"MaterialCylPart", &MaterialCylPart},
                                                                  {"MaterialDiaphragm", &MaterialDiaphragm}};
    for (const auto &[field, text] : names)
        if (std::string c = CodePage::FirstCharacterWithoutAnsiByte(*text); !c.empty())
            return TUnwritableText{field, *text, c};
    // Looks at the same remark lines WriteBytes stores, so a line beyond the count is not
    // reported.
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

// Returns the record, or nullopt with the reason in error. The pointer may be null when the reason
// is not wanted, and what it points to is left as it was on success.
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
    // The size has been checked, so every fixed offset lies inside the span from here on.
    const std::uint8_t *s = bytes.data();
    // Checked on the raw byte, because the bool made from it below could no longer tell a 2 from a
    // 0.
    if (s[OffBaffled] > 1)
        return fail(CountRefused("Baffled Cavity", s[OffBaffled], "0 (not ticked) or 1 (ticked)"));
    // The record is built inside the optional and filled through r, so the filled record need not
    // be copied into it.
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
    // The counts are kept as the file gives them, so that Validate can name the wrong one. Until
    // it has run, each loop below goes through Used, or a bad count would index past the arrays.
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
    // What a run takes.
    if (r.NRays < Compute::MinRays || r.NRays > Compute::MaxRays)
        return fail(CountRefused("Number of Rays", r.NRays,
                                 std::to_string(Compute::MinRays) + " to " + std::to_string(Compute::MaxRays)));
    if (std::string bad = r.Validate(); !bad.empty())
        return fail(std::move(bad));
    return result;
}

// Returns the first fault found, or an empty string. The order matters: the counts are settled
// first, because the later loops run to NWL, NVC and TDCount without Used. The number of rays is
// not looked at here but in FromBytes.
std::string DatasetRecord::Validate() const
{
    using namespace DatasetLimits;
    // The limits in these texts are written out, so a change to one of the constants needs the
    // text changed with it.
    if (NWL < 1 || NWL > MaxWavelengths)
        return CountRefused("Number of wavelengths", NWL, "1 to 501");
    if (NVC < 1 || NVC > MaxViewingConditions)
        return CountRefused("Number of viewing conditions", NVC, "1 to 201");
    if (NTD != 0 && NTD != 1)
        return CountRefused("Cavity Surface", NTD, "0 (Isothermal) or 1 (Nonisothermal)");
    // An isothermal dataset packed before any distribution carries no points.
    if (TDCount < (NTD == 1 ? 1 : 0) || TDCount > MaxTemperaturePoints)
        return CountRefused("Number of temperature points", TDCount, NTD == 1 ? "1 to 1001" : "0 to 1001");
    if (RemCount < 0 || RemCount > MaxRemarkLines)
        return CountRefused("Number of comment lines", RemCount, "0 to 100");
    // Has to come before the viewing parameters are checked: ViewingParameter calls RangeError for
    // a kind above 2.
    if (ViewIndex > 2)
        return CountRefused("Kind of viewing conditions", ViewIndex, "0 (Normal), 1 (Conical) or 2 (Integrated)");

    // What a dataset's fields take (the record also carries values worked out from them,
    // which need only be numbers), and nothing a double cannot hold ("1e999" in the
    // extended type): the tables and every sum of a run keep doubles.
    static const TQuantity tangent{"tangent of Bottom Inclination Angle", AnyNumber.Limit};
    static const TQuantity threshold{"Threshold", AnyNumber.Limit};
    static const TQuantity node{"Z of node", AnyNumber.Limit};
    static const TQuantity nodeXi{"Xi of node", AnyNumber.Limit};
    static const TQuantity z{"Z", AnyNumber.Limit};
    // A cavity without diaphragm and an isothermal one carry 0 for what they lack.
    const TQuantity &aperture = Baffled || RA != 0 ? ApertureRadius : AnyNumber;
    // AnyNumber is chosen only for an exact 0, which it admits. Any other value, a NaN included
    // since it compares unequal to 0, is held to the real quantity: an isothermal dataset may have
    // a TRef of 0 but not of -5.
    const TQuantity &reference = NTD == 1 || TRef != 0 ? ReferenceTemperature : AnyNumber;
    const std::pair<const TQuantity *, long double> scalars[] = {
        {&CylinderLength, Length}, {&CylinderRadius, R},   {&InclinationAngle, Angle},
        {&aperture, RA},           {&tangent, TanAngle},   {&threshold, Threshold},
        {&reference, TRef},        {&BackgroundTemperature, TBg}};
    for (const auto &[quantity, value] : scalars)
        if (!quantity->Limit.Admits(value))
            return Refusal(*quantity, value);
    // The cavity as its window holds it; the tracer reads the tangent, which the angle gives.
    if (std::string bad = GeometryFault(Length, R, Angle); !bad.empty())
        return bad;
    // A baffled cavity's RA has already passed its own range above, so what can still be refused
    // here is an aperture wider than the cylinder.
    if (std::string bad = ApertureFault(Baffled, RA, R); !bad.empty())
        return bad;
    // The tolerance is relative above a tangent of 1 and absolute below it: at 45 degrees the two
    // may differ by about 1e-12, and at 90 degrees, where the tangent is 1e38, by 1e26. A fixed
    // tolerance would refuse mere rounding in the steep angles.
    if (const long double tan = InclinationTangent(Angle);
        !(std::fabs(TanAngle - tan) <= 1e-12L * std::max(1.0L, std::fabs(tan))))
        return "The tangent of Bottom Inclination Angle is " + SysUtils::FloatToStr(TanAngle)
               + " where the angle of " + SysUtils::FloatToStr(Angle) + "\xC2\xB0 gives " + SysUtils::FloatToStr(tan);
    // All five checks run before the loop starts, and the first fault in this order is the one
    // told. T is not among them because a point may lack its temperature; it has a loop of its own
    // below.
    for (std::string bad : {Refused(Wavelength, WL, 1, NWL, " # "), Refused(node, ZNode, 1, 4, " "),
                            Refused(nodeXi, XiNode, 1, 4, " "), Refused(PointXi, Xi, 1, TDCount, " of point # "),
                            Refused(z, Z, 1, TDCount, " of point # ")})
        if (!bad.empty())
            return bad;
    // The temperature between two points is interpolated over their step, which must not be
    // 0: the points go from the bottom up.
    if (NTD == 1 && TDCount > 0) {
        // Passing the address of slot 1 makes it element 0 there, so the point numbers in the
        // message agree with the indices here.
        if (std::string bad = PointsNotRising(&Xi[1], TDCount); !bad.empty())
            return bad;
        // The tracer interpolates over Z, which the file carries beside Xi.
        for (int i = 2; i <= TDCount; ++i)
            if (!(double(Z[i]) > double(Z[i - 1])))
                return "Z of point # " + std::to_string(i) + " (" + SysUtils::FloatToStr(Z[i])
                       + ") does not lie above Z of point # " + std::to_string(i - 1) + " ("
                       + SysUtils::FloatToStr(Z[i - 1]) + ")";
    }
    // A point without a temperature is stored as exactly -100.
    for (int i = 1; i <= TDCount; ++i)
        if (T[i] != MissingTemperature && !PointTemperature.Limit.Admits(T[i]))
            return Refusal(PointTemperature, T[i], " of point # " + std::to_string(i));
    // In the order of k that ViewingParameter uses: for an Integrated dataset k = 1 is YD, kept in
    // VCParam2. For a Normal one the fourth array is still checked, but only for being numbers a
    // double holds.
    const TFixedArray<long double, 1, MaxViewingConditions> *params[4] = {&VCParam1, &VCParam2, &VCParam3, &VCParam4};
    for (int k = 0; k < 4; ++k)
        if (std::string bad = Refused(ViewingParameter(ViewIndex, k), *params[k], 1, NVC, " of viewing condition # ");
            !bad.empty())
            return bad;
    const struct {
        const char *name;
        double value;
    } dates[] = {{"Bottom Material Record Creation Time", DTBottom},
                 {"Cylindrical Part Material Record Creation Time", DTCylPart},
                 {"Diaphragm Material Record Creation Time", DTDiaphragm},
                 {"Date and Time", DateTime},
                 {"Run Start", RunStart},
                 {"Run Finish", RunFinish}};
    // All six must be valid date-times whatever the kind of dataset, so the diaphragm's is checked
    // for a cavity without one too.
    for (const auto &d : dates)
        if (!SysUtils::IsValidDateTime(d.value))
            return std::string(d.name) + " is not a date-time of the calendar";
    return {};
}

// Writes the record without calling Validate. A failed write is raised as EInOutError, not
// returned.
void DatasetRecord::SaveToFile(const std::string &fileName) const
{
    if (!WriteFileBytes(fileName, ToBytes()))
        throw SysUtils::EInOutError("Error writing file");
}

DatasetRecord DatasetRecord::LoadFromFile(const std::string &fileName)
{
    return LoadRecordFile<DatasetRecord>(fileName);
}
