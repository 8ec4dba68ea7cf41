// A chart's text stream rewritten as XML: object blocks become elements, dotted
// property paths nested elements, every value an attribute.
#include "chart/engine/TeeProcs.h"

#include "platform/rtl/Streams.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

bool SameUpper(std::string_view s, std::string_view upper)
{
    if (s.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != upper[i])
            return false;
    return true;
}

bool StartsUpper(std::string_view s, std::string_view upper)
{
    return s.size() >= upper.size() && SameUpper(s.substr(0, upper.size()), upper);
}

// A name of the text form as an element name: the "&" that marks a keyword used as a
// name goes, and anything else XML does not take in a name becomes "_", so whatever the
// text holds the document stays well-formed.
std::string XmlElementName(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '&' && (i == 0 || s[i - 1] == '.'))
            continue;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
        out += letter || (other && !out.empty()) ? c : '_';
    }
    return out.empty() ? "_" : out;
}

bool IsXmlElementName(std::string_view s) { return !s.empty() && XmlElementName(s) == s; }

class TXmlOut {
public:
    std::string Text;

    void Open(std::string_view tag, std::string_view attrs = {})
    {
        Line("<", tag, attrs, ">\n");
        indent_ += 2;
    }
    void Close(std::string_view tag)
    {
        indent_ = indent_ >= 2 ? indent_ - 2 : 0;
        Line("</", tag, {}, ">\n");
    }
    void Empty(std::string_view tag, std::string_view attrs = {}) { Line("<", tag, attrs, "/>\n"); }
    static std::string Value(std::string_view v) { return " value=\"" + TeeProcs::XMLEscaped(v) + "\""; }

private:
    // Put together in place: a chart of a million points writes as many lines.
    void Line(std::string_view open, std::string_view tag, std::string_view attrs, std::string_view close)
    {
        Text.append(static_cast<std::size_t>(indent_), ' ');
        Text += open;
        Text += XmlElementName(tag);
        Text += attrs;
        Text += close;
    }
    int indent_ = 0;
};

class TChartXml {
public:
    explicit TChartXml(std::vector<std::string_view> lines) : lines_(std::move(lines)) {}

    std::string Convert(bool header)
    {
        if (header)
            out_.Text = "<?xml version=\"1.0\" encoding=\"" + TeeProcs::XMLEncodingName() + "\"?>\n";
        while (next_ < lines_.size()) {
            const std::string_view line = lines_[next_++];
            if (StartsUpper(line, "OBJECT"))
                Object(line);
            else if (SameUpper(line, "END"))
                EndObject();
            else if (line.find('=') != std::string_view::npos)
                Property(line);
        }
        // A stream cut short still gives a well-formed document.
        ClosePaths(0);
        while (!objects_.empty())
            EndObject();
        return std::move(out_.Text);
    }

private:
    void Object(std::string_view line)
    {
        ClosePaths(0);
        const std::string_view rest = line.substr(6);
        const std::size_t colon = rest.find(':');
        std::string tag, attrs;
        if (colon == std::string_view::npos)
            tag = std::string(Trimmed(rest));
        else {
            tag = std::string(Trimmed(rest.substr(colon + 1)));
            attrs = " Name=\"" + TeeProcs::XMLEscaped(Trimmed(rest.substr(0, colon))) + "\"";
        }
        if (next_ < lines_.size() && SameUpper(lines_[next_], "END")) {
            ++next_;
            out_.Empty(tag, attrs);
            return;
        }
        out_.Open(tag, attrs);
        objects_.push_back(tag);
    }

    void EndObject()
    {
        ClosePaths(0);
        if (objects_.empty())
            return;
        out_.Close(objects_.back());
        objects_.pop_back();
    }

    void ClosePaths(std::size_t keep)
    {
        while (paths_.size() > keep) {
            out_.Close(paths_.back());
            paths_.pop_back();
        }
    }

    void Property(std::string_view line)
    {
        const std::size_t eq = line.find('=');
        std::string_view name = Trimmed(line.substr(0, eq));
        const std::string_view value = Trimmed(line.substr(eq + 1));
        // The open path components that this property shares stay open.
        std::vector<std::string_view> parts;
        for (std::size_t dot; (dot = name.find('.')) != std::string_view::npos; name.remove_prefix(dot + 1))
            parts.push_back(name.substr(0, dot));
        std::size_t same = 0;
        while (same < parts.size() && same < paths_.size() && paths_[same] == parts[same])
            ++same;
        ClosePaths(same);
        for (std::size_t i = same; i < parts.size(); ++i) {
            out_.Open(parts[i]);
            paths_.emplace_back(parts[i]);
        }
        Value(name, value);
    }

    // A value of any kind, in an object or in a collection's item.
    void Value(std::string_view name, std::string_view value)
    {
        if (value == "<>")
            out_.Empty(name, TXmlOut::Value(""));
        else if (!value.empty() && (value.front() == '(' || value.front() == '{'))
            Lines(name, value);
        else if (!value.empty() && value.front() == '<')
            Collection(name);
        else
            out_.Empty(name, TXmlOut::Value(value));
    }

    // A string list or binary data: one element per line, up to the closing bracket.
    void Lines(std::string_view name, std::string_view value)
    {
        const char close = value.front() == '(' ? ')' : '}';
        out_.Open(name);
        std::string_view first = value.substr(1);
        bool done = !first.empty() && first.back() == close;
        if (done)
            first.remove_suffix(1);
        if (!Trimmed(first).empty())
            out_.Empty("String", TXmlOut::Value(Trimmed(first)));
        while (!done && next_ < lines_.size()) {
            std::string_view l = lines_[next_++];
            done = !l.empty() && l.back() == close;
            if (done)
                l.remove_suffix(1);
            if (!l.empty())
                out_.Empty("String", TXmlOut::Value(l));
        }
        out_.Close(name);
    }

    // Items up to the "END>" of the last one. An item's values are values like any other:
    // lists, binary data (a map's shape keeps its points so) and collections nest.
    void Collection(std::string_view name)
    {
        out_.Open(name);
        std::string_view item;
        while (next_ < lines_.size()) {
            const std::string_view l = lines_[next_++];
            const bool last = SameUpper(l, "END>");
            if (last || SameUpper(l, "END")) {
                if (!item.empty())
                    out_.Close(item);
                item = {};
                if (last)
                    break;
            } else if (const std::size_t eq = l.find('='); eq != std::string_view::npos)
                Value(Trimmed(l.substr(0, eq)), Trimmed(l.substr(eq + 1)));
            else if (IsXmlElementName(l)) {
                if (!item.empty())
                    out_.Close(item);
                out_.Open(l);
                item = l;
            }
        }
        if (!item.empty())
            out_.Close(item);
        out_.Close(name);
    }

    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
    TXmlOut out_;
    std::vector<std::string> objects_;
    std::vector<std::string> paths_;
};

} // namespace

namespace TeeProcs {

std::string XMLEscaped(std::string_view Text)
{
    // The document is declared UTF-8 and XML 1.0 holds only some characters: a byte that
    // starts no well-formed UTF-8 sequence (a stray continuation, a lead byte cut short, an
    // over-long form, an encoded surrogate, anything past U+10FFFF), the non-characters
    // U+FFFE and U+FFFF and the C0 controls other than tab, line feed and carriage return
    // are each written as the replacement character, so any text gives a document every
    // parser reads.
    static const std::string replacement = "&#xFFFD;";
    std::string out;
    out.reserve(Text.size());
    const std::size_t n = Text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(Text[i]);
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (c == 9 || c == 10 || c == 13 || c == 127)
                    out += "&#" + std::to_string(c) + ";";
                else if (c < 32)
                    out += replacement;
                else
                    out += char(c);
            }
            ++i;
            continue;
        }
        // The length the lead byte announces and the least code point that needs it.
        std::size_t length = 0;
        char32_t code = 0, least = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
            least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
            least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
            least = 0x10000;
        }
        std::size_t taken = 1;
        while (length > 0 && taken < length && i + taken < n
               && (static_cast<unsigned char>(Text[i + taken]) & 0xC0) == 0x80) {
            code = (code << 6) | (static_cast<unsigned char>(Text[i + taken]) & 0x3F);
            ++taken;
        }
        const bool whole = length > 0 && taken == length;
        const bool allowed = whole && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)
                             && code != 0xFFFE && code != 0xFFFF;
        if (allowed)
            out.append(Text.substr(i, taken));
        else
            out += replacement;
        // A sequence cut short is replaced as far as it went; the byte that ended it starts anew.
        i += taken;
    }
    return out;
}

void ChartTextToXML(TMemoryStream &Stream, bool WithHeader)
{
    // The lines are seen where the stream holds them: the stream is only replaced once the
    // document is made.
    const std::vector<std::uint8_t> &bytes = Stream.Bytes();
    std::vector<std::string_view> lines;
    std::string_view rest(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        const std::string_view line = Trimmed(rest.substr(0, nl));
        if (!line.empty())
            lines.push_back(line);
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
    const std::string xml = TChartXml(std::move(lines)).Convert(WithHeader);
    Stream.Clear();
    Stream.WriteString(xml);
    Stream.SetPosition(0);
}

} // namespace TeeProcs
