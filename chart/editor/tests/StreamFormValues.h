// The values a chart stream holds, by path (object class names and dotted property
// names): those an XML parser finds in the XML form, and the single-line ones of the text
// form, so that tests can check the one form holds what the other holds.
#pragma once

#include <QByteArray>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace StreamFormValues {

using TValues = std::multiset<std::pair<std::string, std::string>>;

// Every element with a value, by the names of the elements around it.
inline TValues XmlValues(const std::string &Xml)
{
    TValues out;
    QXmlStreamReader r(QByteArray::fromStdString(Xml));
    std::vector<std::string> open;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            open.push_back(r.name().toString().toStdString());
            if (r.attributes().hasAttribute("value") && open.size() >= 2 && open[open.size() - 2] != "Strings") {
                std::string path;
                for (std::size_t i = 1; i < open.size(); ++i)
                    path += (i > 1 ? "." : "") + open[i];
                out.insert({path, r.attributes().value("value").toString().toStdString()});
            }
        } else if (r.isEndElement())
            open.pop_back();
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// The single-line values of the text form, by the same paths (object class names and
// dotted property names), as the text form spells them; lists, binary data and collections
// (which the XML form nests element by element) are left out.
inline TValues TextValues(const std::string &Text)
{
    TValues out;
    std::istringstream in(Text);
    std::vector<std::string> objects;
    std::string line;
    char closing = 0; // the end of a value spread over lines being skipped
    int collections = 0;
    while (std::getline(in, line)) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        const std::string l = line.substr(first);
        if (closing) {
            if (l.back() == closing)
                closing = 0;
            continue;
        }
        if (collections > 0) {
            if (l == "end>")
                --collections;
            else if (l.size() > 1 && l.back() == '<')
                ++collections;
            continue;
        }
        if (l.rfind("object ", 0) == 0) {
            const std::size_t colon = l.find(':');
            objects.push_back(colon == std::string::npos ? l.substr(7) : l.substr(colon + 2));
            continue;
        }
        if (l == "end") {
            if (!objects.empty())
                objects.pop_back();
            continue;
        }
        const std::size_t eq = l.find(" = ");
        if (eq == std::string::npos)
            continue;
        const std::string value = l.substr(eq + 3);
        if (value.empty())
            continue;
        if (value[0] == '(' || value[0] == '{') {
            const char close = value[0] == '(' ? ')' : '}';
            if (value.back() != close)
                closing = close;
            continue;
        }
        if (value[0] == '<') {
            if (value != "<>" && value.back() != '>')
                ++collections;
            continue;
        }
        std::string path;
        for (std::size_t i = 1; i < objects.size(); ++i)
            path += objects[i] + ".";
        out.insert({path + l.substr(0, eq), value});
    }
    return out;
}

} // namespace StreamFormValues
