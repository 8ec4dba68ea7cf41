// Shared helpers and records of the windows: number and date formatting for
// reports and file names, the viewing-condition tables, and the global records
// that the windows fill and hand to the computation core. No Qt here.
#pragma once

#include "core/DatasetRecord.h"
#include "core/Interpolation3C.h"
#include "core/MaterialRecord.h"
#include "platform/rtl/SysUtils.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Global {

// The format of every date-time shown in a window, written into a report or
// used in a file name.
inline constexpr const char *DateTimeFormat = "mm/dd/yyyy hh:nn:ss";

// The program's version: the about box, the run reports and the fitting reports all
// show this one.
inline constexpr const char *ProgramVersion = "3.1";

// Indexed by the viewing-condition kind (DatasetRecord.ViewIndex).
extern const std::array<std::string, 3> VCKindNames;
extern const std::array<int, 3> VCParamCount;
// [kind][1..4], 5-character labels; element 0 of each row is unused.
extern const std::array<std::array<std::string, 5>, 3> VCParamNames;

// The pattern (width - decimals - 2) x "#" + "0." + decimals x "0", left-padded
// with blanks to the width. Numbers use a full stop unless a locale is given.
std::string FormatFixedWidth(int width, std::int16_t decimals, long double value,
                             const SysUtils::TFormatSettings &fs = SysUtils::TFormatSettings());
// Fixed text with at most `width` significant digits and `decimals` decimals;
// left-padded to the width only when decimals < width - 3.
std::string FloatToFixedPadded(int width, int decimals, long double value,
                               const SysUtils::TFormatSettings &fs = SysUtils::TFormatSettings());
std::string IntToStrPadded(long long value, int width);
// The date-time in DateTimeFormat.
std::string FormatDateTimeGlobal(SysUtils::TDateTime value);
// "hh:nn:ss" of finish - start with the total number of hours, so that a run
// of 25 hours reads "25:00:00"; a negative span gets a leading "-".
std::string ElapsedTimeText(SysUtils::TDateTime start, SysUtils::TDateTime finish);
// "." -> "_", "/" -> "-", "\" -> "~", "*" and "?" -> blank, ":" -> "-".
std::string SanitiseFileName(const std::string &text);

// The lines of a memo text (CR LF, LF or CR between lines; a final line break adds no
// empty line) and back, joined with CR as the memo keeps them.
std::vector<std::string> MemoLines(const std::string &Text);
std::string JoinMemoLines(const std::vector<std::string> &Lines);

// Every text file written for the user (reports, tables, graph data) is in the ANSI code
// page (Windows-1252), as the data files are and as the programs that read them expect:
// "µ" and "°" one byte each, a character the code page lacks as "?". Text is the
// program's own (UTF-8); the file is replaced. How the writing ended:
enum class TTextFileWrite { Written, NotOpened, NotWritten };
TTextFileWrite WriteAnsiTextFile(const std::string &FileName, const std::string &Text);

// The records every calculation reads: static storage for the whole run,
// overwritten by the next pack or run.
extern DatasetRecord CurrentDataset;
// 1 cavity bottom, 2 cylindrical part, 3 diaphragm.
extern SurfaceMaterialArray SurfaceMaterials;
// The model that the reflectance plots, tables and splitting evaluate, at
// array slot CurrentWavelengthIndex (0 = the monochromatic slot).
extern MaterialRecord CurrentModel;
extern std::int32_t CurrentWavelengthIndex;
// The surfaces' partial reflectances at every dataset wavelength.
extern SurfaceReflectanceTable SurfaceRd;
extern SurfaceReflectanceTable SurfaceRqs;
extern SurfaceReflectanceTable SurfaceRg;

// Set by the Stop button of the Monte Carlo run window, cleared when a run starts;
// the run looks at it each time it lets pending messages through.
extern bool StopRun;

} // namespace Global
