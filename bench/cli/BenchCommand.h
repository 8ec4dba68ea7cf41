// Sub-commands of velmora-bench register themselves here; each parses its own options.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace BenchCommand {

using Handler = std::function<int(const std::vector<std::string> &args)>;

struct Entry {
    std::string usage;
    Handler run;
};

std::map<std::string, Entry> &Registry();

// The option names ("--name") a usage text mentions: the options its command accepts.
std::set<std::string> OptionsOfUsage(const std::string &usage);

// Creates the folder and any missing parents; throws std::runtime_error naming the folder
// when it cannot be made.
void MakeFolder(const std::string &folder);

struct Register {
    Register(const std::string &name, const std::string &usage, Handler run)
    {
        Registry()[name] = Entry{usage, std::move(run)};
    }
};

// Options as "--name value" pairs, and switches ("--name" alone); a missing or malformed value
// throws std::invalid_argument with a message naming the option.
class Options {
public:
    explicit Options(const std::vector<std::string> &args);
    bool Has(const std::string &name) const;
    std::string Text(const std::string &name, const std::string &fallback = {}) const;
    long double Number(const std::string &name, long double fallback) const;
    long double RequiredNumber(const std::string &name) const;
    long long Integer(const std::string &name, long long fallback) const;
    bool Switch(const std::string &name) const;

private:
    const std::string *Value(const std::string &name) const;
    std::map<std::string, std::string> values_;
    std::set<std::string> switches_;
};

} // namespace BenchCommand
