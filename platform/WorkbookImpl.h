// The readers of the two workbook formats behind TWorkbook.
#pragma once

#include "platform/Workbook.h"

namespace Workbook::Detail {

std::unique_ptr<TWorkbook> OpenXlsx(std::vector<std::uint8_t> Bytes, const std::string &Name, const TLimits &Limits);
// freexl reads from a file only: Path is the file to read, Name the one messages use.
std::unique_ptr<TWorkbook> OpenXls(const std::string &Path, const std::string &Name, const TLimits &Limits);

} // namespace Workbook::Detail
