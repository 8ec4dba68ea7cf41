// velmora-bench check-file --kind KIND [--round-trip] FILE: reads FILE with the program's own
// reader of the kind and prints "ok: <summary>", or "error: <the message the program would
// show>" with exit status 1. With --round-trip, what was read is also drawn, saved, read back,
// drawn and saved again (kinds the program saves): saves that differ are an error that says
// where they part.
#include "bench/cli/BenchCommand.h"

#include "fuzz/FileCheck.h"

#include <cstdio>
#include <string>
#include <stdexcept>

namespace {

// The kinds the file check knows, joined: the usage line and the refusal list them alike.
std::string KindList(const std::string &Separator)
{
    std::string kinds;
    for (const std::string &k : FileCheck::KindNames())
        kinds += (kinds.empty() ? "" : Separator) + k;
    return kinds;
}

int CheckFile(const std::vector<std::string> &args)
{
    // The file is the one argument that is not an option's value.
    std::vector<std::string> options;
    std::string file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--round-trip") {
            options.push_back(args[i]);
        } else if (args[i].rfind("--", 0) == 0 && i + 1 < args.size()) {
            options.push_back(args[i]);
            options.push_back(args[++i]);
        } else if (file.empty()) {
            file = args[i];
        } else {
            throw std::invalid_argument("unexpected argument '" + args[i] + "'");
        }
    }
    const BenchCommand::Options opt(options);
    const std::string kind = opt.Text("kind");
    if (!FileCheck::IsKind(kind))
        throw std::invalid_argument("option --kind must be one of " + KindList(", "));
    if (file.empty())
        throw std::invalid_argument("a file to check is required");
    const bool roundTrip = opt.Switch("round-trip");
    FileCheck::TResult r = FileCheck::CheckFile(kind, file, roundTrip ? FileCheck::TMode::RoundTrip : FileCheck::TMode::Read);
    if (roundTrip && r.Ok) {
        if (!r.RoundTrip.empty()) {
            r.Ok = false;
            r.Text = "round trip: " + r.RoundTrip;
        } else {
            r.Text += !r.NotSaved.empty()           ? "; not saved: " + r.NotSaved
                      : FileCheck::SavesBack(kind) ? "; saved, read back and saved again alike"
                                                   : "; not a kind the program saves";
        }
    }
    // The windows break their messages into lines; the command keeps to one.
    std::string text;
    for (char c : r.Text)
        if (c == '\r' || c == '\n') {
            if (!text.empty() && text.back() != ' ')
                text += ' ';
        } else {
            text += c;
        }
    std::printf("%s%s\n", r.Ok ? "ok: " : "error: ", text.c_str());
    return r.Ok ? 0 : 1;
}

const BenchCommand::Register registerCheckFile("check-file", "--kind " + KindList("|") + " [--round-trip] FILE", CheckFile);

} // namespace
