/*
 * Joins a base form's text with a derived form's text into one description and reads it into a
 * component. Each text, usually fetched from a Qt resource, is cut into lines and split into the
 * root's header, properties and children. The parts are then put together again under the derived
 * header, and a text whose root is not one object block raises EFilerError before anything is read
 * into the instance.
 */
#include "platform/FormInheritance.h"

#include <QFile>

#include <vector>

namespace {

std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // A carriage return before the line feed is dropped, so "a\r\nb" gives "a" and "b" and a
        // header or "end" compares the same with either line ending.
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(std::move(line));
        start = end + 1;
    }
    // Blank lines at the end go, because Split expects the closing "end" to be the last line.
    while (!out.empty() && out.back().find_first_not_of(" \t") == std::string::npos)
        out.pop_back();
    return out;
}

std::string Trimmed(const std::string &line)
{
    const std::size_t a = line.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    // For "  end " the first character is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters are
    // kept.
    return line.substr(a, line.find_last_not_of(" \t") - a + 1);
}

bool StartsChild(const std::string &line)
{
    const std::string t = Trimmed(line);
    return t.rfind("object ", 0) == 0 || t.rfind("inline ", 0) == 0;
}

// The root block's parts: its header line, its property lines and its child lines.
struct Root {
    std::string header;
    std::vector<std::string> properties, children;
};

Root Split(std::string_view text, const char *which)
{
    const std::vector<std::string> lines = Lines(text);
    if (lines.size() < 2 || Trimmed(lines.front()).rfind("object ", 0) != 0 || Trimmed(lines.back()) != "end")
        throw EFilerError(std::string("The ") + which + " form description is no single object");
    Root r;
    r.header = lines.front();
    bool inChildren = false;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        // Once the first child starts, every later line counts as the children's: a child's own
        // properties look just like the root's.
        inChildren = inChildren || StartsChild(lines[i]);
        (inChildren ? r.children : r.properties).push_back(lines[i]);
    }
    return r;
}

std::string ResourceText(std::string_view name)
{
    QFile file(QStringLiteral(":/forms/") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound("Resource " + std::string(name) + " not found");
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

namespace Classes {

std::string InheritFormText(std::string_view Base, std::string_view Derived)
{
    const Root base = Split(Base, "base");
    const Root derived = Split(Derived, "derived");
    std::string out = derived.header + "\n";
    // Properties of both texts come before any child, as in a single description. One set by both
    // appears twice, the base's first.
    for (const auto *part : {&base.properties, &derived.properties, &base.children, &derived.children})
        for (const std::string &line : *part)
            out += line + "\n";
    return out + "end\n";
}

void ReadInheritedComponentResource(TComponent *Instance, std::string_view BaseResource, std::string_view Resource)
{
    ReadComponentText(InheritFormText(ResourceText(BaseResource), ResourceText(Resource)), Instance);
}

} // namespace Classes
