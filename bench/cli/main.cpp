/*
 * Runs the command named by the first argument with the arguments after it. Commands are looked up
 * in a registry, where each one has a usage text and a function; the usage text also decides which
 * options are accepted. The command parses its arguments into Options, which splits them into
 * values and switches and throws when one is used as the other. Mistakes found before the command
 * starts give exit code 2, exceptions out of it give 1, and otherwise its own result is returned.
 */
#include "bench/cli/BenchCommand.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace BenchCommand {

// A static inside the function is built at the first call, so commands registering from other
// files during start-up find a ready map whatever the order of initialisation. The map also keeps
// the commands sorted by name.
std::map<std::string, Entry> &Registry()
{
    static std::map<std::string, Entry> registry;
    return registry;
}

// Collects option names with their dashes: "--ids FILE [--block-rays N]" gives --ids and
// --block-rays. A name ends at the first character that is not a letter, digit or hyphen, and a
// bare "--" is dropped.
std::set<std::string> OptionsOfUsage(const std::string &usage)
{
    std::set<std::string> names;
    for (std::size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < usage.size() && (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-'))
            ++end;
        if (end > at + 2)
            names.insert(usage.substr(at, end - at));
    }
    return names;
}

// A folder that already exists is accepted. The second test catches a path that is something else
// although creating it reported no error.
void MakeFolder(const std::string &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        throw std::runtime_error("cannot create folder " + folder
                                 + (error ? ": " + error.message() : std::string(": not a folder")));
}

// For example, "--seed 5 --quick" stores 5 under seed and makes quick a switch. A value may begin
// with one dash, as -5 does, but not with two. When an option is repeated with values, the last
// one wins.
Options::Options(const std::vector<std::string> &args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a.rfind("--", 0) != 0)
            throw std::invalid_argument("unexpected argument '" + a + "'");
        // An option followed by nothing or by the next option is a switch.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
            switches_.insert(a.substr(2));
            continue;
        }
        values_[a.substr(2)] = args[i + 1];
        ++i;
    }
}

// Returns null for an option that was not given. One given without a value throws, so it can't
// silently become the default. The pointer leads into the map and lives as long as this object.
const std::string *Options::Value(const std::string &name) const
{
    if (switches_.count(name))
        throw std::invalid_argument("option --" + name + " needs a value");
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

// The reverse of Value: a word following a switch was stored as its value, and is refused here.
bool Options::Switch(const std::string &name) const
{
    if (values_.count(name))
        throw std::invalid_argument("option --" + name + " takes no value");
    return switches_.count(name) != 0;
}

bool Options::Has(const std::string &name) const { return Value(name) != nullptr; }

std::string Options::Text(const std::string &name, const std::string &fallback) const
{
    const std::string *v = Value(name);
    return v ? *v : fallback;
}

long double Options::Number(const std::string &name, long double fallback) const
{
    const std::string *text = Value(name);
    if (!text)
        return fallback;
    char *end = nullptr;
    long double v = std::strtold(text->c_str(), &end);
    // The first test catches text with no number at all, the second anything left over, as in
    // "5x".
    if (end == text->c_str() || *end != '\0')
        throw std::invalid_argument("option --" + name + ": '" + *text + "' is not a number");
    return v;
}

long double Options::RequiredNumber(const std::string &name) const
{
    if (!Has(name))
        throw std::invalid_argument("option --" + name + " is required");
    // The fallback is never used, since Has has just found the value.
    return Number(name, 0.0L);
}

long long Options::Integer(const std::string &name, long long fallback) const
{
    const std::string *text = Value(name);
    if (!text)
        return fallback;
    char *end = nullptr;
    // Base 10 reads "010" as 10, and "1e6" is refused because reading stops at the e. Numbers too
    // large or small come back as the limits of long long, so callers check their own range.
    long long v = std::strtoll(text->c_str(), &end, 10);
    if (end == text->c_str() || *end != '\0')
        throw std::invalid_argument("option --" + name + ": '" + *text + "' is not a whole number");
    return v;
}

} // namespace BenchCommand

static void Usage()
{
    std::fprintf(stderr, "usage: velmora-bench COMMAND [--option value ...]\ncommands:\n");
    for (const auto &[name, entry] : BenchCommand::Registry())
        std::fprintf(stderr, "  %s %s\n", name.c_str(), entry.usage.c_str());
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        Usage();
        return 2;
    }
    auto &registry = BenchCommand::Registry();
    auto it = registry.find(argv[1]);
    if (it == registry.end()) {
        std::fprintf(stderr, "velmora-bench: unknown command '%s'\n", argv[1]);
        Usage();
        return 2;
    }
    // A mistyped option must not run the command with a default in its place.
    const std::set<std::string> known = BenchCommand::OptionsOfUsage(it->second.usage);
    // Starts after the program and command names. Only arguments beginning with two dashes are
    // checked here; stray words are left to Options.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0 && !known.count(arg)) {
            std::fprintf(stderr, "velmora-bench %s: unknown option '%s'\nusage: velmora-bench %s %s\n", argv[1],
                         arg.c_str(), argv[1], it->second.usage.c_str());
            return 2;
        }
    }
    try {
        return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora-bench %s: %s\n", argv[1], e.what());
        return 1;
    }
}
