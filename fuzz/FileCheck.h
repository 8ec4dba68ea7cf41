// Loading a file of any kind the program takes from users with the program's own reader,
// as "velmora-bench check-file" and the fuzz targets do: a one-line summary of what was
// read, or the message the program would show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FileCheck {

struct TResult {
    bool Ok = false;
    std::string Text; // summary when Ok, else the message
    // With a round trip: where the second save first differs from the first, or why what
    // was read could not be saved and read back; empty when the saves are alike, when the
    // read failed and when the program does not save the kind.
    std::string RoundTrip;
    // With a round trip: why what was read was not saved at all (a picture that holds
    // nothing the program would save); empty otherwise.
    std::string NotSaved;
};

// A round trip goes on after a successful read: what was read is drawn into an offscreen
// bitmap and saved, the save is read back, drawn and saved again, and the two saves must
// be alike byte for byte.
enum class TMode { Read, RoundTrip };

// The kinds, in the order of the command's help: "ids", "3c", "vc", ...
const std::vector<std::string> &KindNames();
bool IsKind(const std::string &Kind);
// Whether the program writes files of the kind, so that what was read can go round.
bool SavesBack(const std::string &Kind);

// Reads the file as a file of the kind; every failure the reader reports comes back as a
// result, never as an exception. An unknown kind raises std::invalid_argument.
TResult CheckFile(const std::string &Kind, const std::string &FileName, TMode Mode = TMode::Read);

// The same for bytes in memory (a fuzzer's input). Readers that take a file name get a
// scratch file of this process.
TResult CheckBytes(const std::string &Kind, const std::uint8_t *Data, std::size_t Size, TMode Mode = TMode::Read);

} // namespace FileCheck
