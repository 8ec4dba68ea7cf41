// Component streaming. Both forms are read into one neutral tree of typed values
// first (every length and depth checked), so conversion between the forms is a
// matter of reading one and writing the other, and objects are only touched once the
// whole stream is known to be well formed.
#include "platform/rtl/BinaryCodec.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/Classes.h"
#include "platform/ClassesOwner.h"

#include "platform/ObjectBeingRead.h"
#include "platform/ObjectWatch.h"
#include "platform/StreamNames.h"
#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Streams.h"

#include <QtCore/qfile.h>
#include <QtCore/qmetaobject.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

using Classes::MaxStreamDepth;
using Classes::TValueType;
using TypInfo::TTypeKind;

namespace {

constexpr char Signature[4] = {'V', 'M', 'F', '1'};

struct TPropNode;

struct TValueParts;

// One value of a stream. What only sets, binary data, lists and collections have is kept
// apart, made when first asked for: a list of a million plain values (the lines of a long
// text) stays compact.
struct TValue {
    TValueType Type = TValueType::vaNil;
    std::int64_t Int = 0;
    long double Float = 0;
    std::string Text; // vaIdent, vaString

    TValue();
    TValue(const TValue &Other);
    TValue(TValue &&Other) noexcept;
    TValue &operator=(const TValue &Other);
    TValue &operator=(TValue &&Other) noexcept;
    ~TValue();

    std::vector<std::string> &Set();              // vaSet
    std::vector<std::uint8_t> &Binary();          // vaBinary
    std::vector<TValue> &List();                  // vaList
    std::vector<std::vector<TPropNode>> &Items(); // vaCollection
    const std::vector<std::string> &Set() const;
    const std::vector<std::uint8_t> &Binary() const;
    const std::vector<TValue> &List() const;
    const std::vector<std::vector<TPropNode>> &Items() const;

private:
    TValueParts &Parts();
    const TValueParts &PartsOrNone() const;
    std::unique_ptr<TValueParts> parts_;
};

struct TPropNode {
    std::string Name;
    TValue Value;
};

struct TObjectNode {
    std::string ClassName;
    std::string Name;
    std::vector<TPropNode> Props;
    std::vector<TObjectNode> Children;
};

struct TValueParts {
    std::vector<std::string> Set;
    std::vector<std::uint8_t> Binary;
    std::vector<TValue> List;
    std::vector<std::vector<TPropNode>> Items;
};

TValue::TValue() = default;
TValue::TValue(const TValue &Other)
    : Type(Other.Type), Int(Other.Int), Float(Other.Float), Text(Other.Text),
      parts_(Other.parts_ ? std::make_unique<TValueParts>(*Other.parts_) : nullptr)
{
}
TValue::TValue(TValue &&Other) noexcept = default;
TValue &TValue::operator=(const TValue &Other)
{
    if (this != &Other)
        *this = TValue(Other);
    return *this;
}
TValue &TValue::operator=(TValue &&Other) noexcept = default;
TValue::~TValue() = default;

TValueParts &TValue::Parts()
{
    if (!parts_)
        parts_ = std::make_unique<TValueParts>();
    return *parts_;
}
const TValueParts &TValue::PartsOrNone() const
{
    static const TValueParts none;
    return parts_ ? *parts_ : none;
}
std::vector<std::string> &TValue::Set() { return Parts().Set; }
std::vector<std::uint8_t> &TValue::Binary() { return Parts().Binary; }
std::vector<TValue> &TValue::List() { return Parts().List; }
std::vector<std::vector<TPropNode>> &TValue::Items() { return Parts().Items; }
const std::vector<std::string> &TValue::Set() const { return PartsOrNone().Set; }
const std::vector<std::uint8_t> &TValue::Binary() const { return PartsOrNone().Binary; }
const std::vector<TValue> &TValue::List() const { return PartsOrNone().List; }
const std::vector<std::vector<TPropNode>> &TValue::Items() const { return PartsOrNone().Items; }

[[noreturn]] void Corrupt(const std::string &what) { throw EFilerError("Invalid stream format: " + what); }

bool IsIdentChar(char c, bool first)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (!first && c >= '0' && c <= '9');
}

// A property path: identifiers joined by full stops.
bool IsDottedIdent(std::string_view s)
{
    if (s.empty())
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = s.find('.', start);
        if (!Classes::IsValidIdent(s.substr(start, dot == std::string_view::npos ? dot : dot - start)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

// The words that open or close a block of the text form. A name that is one of them is
// written with "&" before it, so "end = 1" cannot end the object it belongs to.
bool IsTextKeyword(std::string_view s)
{
    for (const std::string_view word : {"object", "end", "item", "inherited", "inline"})
        if (Classes::SameText(s, word))
            return true;
    return false;
}

std::string TextName(std::string_view name)
{
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = name.find('.', start);
        const std::string_view part = name.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (IsTextKeyword(part))
            out += '&';
        out += part;
        if (dot == std::string_view::npos)
            return out;
        out += '.';
        start = dot + 1;
    }
}

TValue IntValue(std::int64_t v)
{
    TValue r;
    r.Type = (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                 ? TValueType::vaInt32
                 : TValueType::vaInt64;
    r.Int = v;
    return r;
}

TValue TypedValue(TValueType type, std::string text = {})
{
    TValue r;
    r.Type = type;
    r.Text = std::move(text);
    return r;
}

// ---------------------------------------------------------------- binary form

class TBinaryIn {
public:
    explicit TBinaryIn(TStream &s) : s_(s) {}

    TObjectNode ReadRoot()
    {
        char sig[4];
        if (s_.Remaining() < sizeof sig)
            Corrupt("the stream is too short");
        s_.ReadBuffer(sig, sizeof sig);
        if (!std::equal(sig, sig + 4, Signature))
            Corrupt("the signature is missing");
        return ReadObject(1);
    }

private:
    std::uint8_t Byte()
    {
        if (s_.Remaining() < 1)
            Corrupt("the stream ends early");
        return s_.ReadUInt8();
    }
    std::string Ident()
    {
        const std::size_t n = Byte();
        if (s_.Remaining() < n)
            Corrupt("a name is longer than the stream");
        return s_.ReadString(n);
    }
    std::size_t Length()
    {
        if (s_.Remaining() < 4)
            Corrupt("the stream ends early");
        const std::uint32_t n = s_.ReadUInt32();
        if (n > s_.Remaining())
            Corrupt("a length of " + std::to_string(n) + " bytes is more than the " +
                    std::to_string(s_.Remaining()) + " bytes left");
        return n;
    }
    void Depth(int depth)
    {
        if (depth > MaxStreamDepth)
            Corrupt("nesting is deeper than " + std::to_string(MaxStreamDepth));
    }
    // Whether another element of a list follows (a vaList marker) or the list ends (vaNull).
    bool Marked(const std::string &what)
    {
        const std::uint8_t tag = Byte();
        if (tag == 0)
            return false;
        if (tag != static_cast<std::uint8_t>(TValueType::vaList))
            Corrupt(what + " is expected");
        return true;
    }

    // The number of elements of the list that starts at the position when every one is a
    // plain value (no list or collection), each stepped over within the bytes present; 0
    // when the list holds another kind or is damaged, which the reading then finds, and
    // for a stream not held in memory.
    std::size_t PlainElements() const
    {
        const std::uint8_t *data = nullptr;
        if (const auto *span = dynamic_cast<const TSpanStream *>(&s_))
            data = span->Current() - span->Position();
        else if (const auto *memory = dynamic_cast<const TMemoryStream *>(&s_))
            data = memory->Memory();
        if (!data)
            return 0;
        const std::size_t size = s_.Size();
        std::size_t at = s_.Position(), count = 0;
        const auto skip = [&](std::size_t n) {
            if (n > size - at)
                return false;
            at += n;
            return true;
        };
        for (;;) {
            if (at >= size)
                return 0;
            const auto tag = static_cast<TValueType>(data[at++]);
            bool stepped = false;
            switch (tag) {
            case TValueType::vaNull:
                return count;
            case TValueType::vaInt32:
                stepped = skip(4);
                break;
            case TValueType::vaInt64:
                stepped = skip(8);
                break;
            case TValueType::vaExtended:
                stepped = skip(10);
                break;
            case TValueType::vaFalse:
            case TValueType::vaTrue:
            case TValueType::vaNil:
                stepped = true;
                break;
            case TValueType::vaIdent:
                stepped = at < size && skip(1 + std::size_t(data[at]));
                break;
            case TValueType::vaString:
            case TValueType::vaBinary:
                stepped = size - at >= 4 && skip(4 + std::size_t(BinaryCodec::GetUInt32(data + at)));
                break;
            case TValueType::vaSet:
                for (;;) {
                    if (at >= size)
                        return 0;
                    const std::size_t n = data[at];
                    if (n == 0)
                        break;
                    if (!skip(1 + n))
                        return 0;
                }
                stepped = skip(1);
                break;
            default:
                return 0;
            }
            if (!stepped)
                return 0;
            ++count;
        }
    }

    TObjectNode ReadObject(int depth)
    {
        Depth(depth);
        TObjectNode node;
        node.ClassName = Ident();
        if (!Classes::IsValidIdent(node.ClassName))
            Corrupt("invalid class name");
        node.Name = Ident();
        if (!node.Name.empty() && !Classes::IsValidIdent(node.Name))
            Corrupt("invalid component name");
        // Room for as many properties as the last object of the class had: a chart of many
        // series of one class would otherwise grow the list of each series step by step.
        std::size_t &props = propsOfClass_[node.ClassName];
        node.Props = ReadProps(depth, props);
        props = node.Props.size();
        while (Marked("a child component"))
            node.Children.push_back(ReadObject(depth + 1));
        return node;
    }

    std::vector<TPropNode> ReadProps(int depth, std::size_t room = 0)
    {
        std::vector<TPropNode> props;
        props.reserve(room);
        for (;;) {
            std::string name = Ident();
            if (name.empty())
                return props;
            if (!IsDottedIdent(name))
                Corrupt("invalid property name");
            props.push_back({std::move(name), ReadValue(depth)});
        }
    }

    TValue ReadValue(int depth)
    {
        const std::uint8_t tag = Byte();
        if (tag > static_cast<std::uint8_t>(TValueType::vaNil) || tag == 0)
            Corrupt("unknown value type " + std::to_string(tag));
        TValue v;
        v.Type = static_cast<TValueType>(tag);
        switch (v.Type) {
        case TValueType::vaList:
            Depth(depth + 1);
            // A list of plain values (the lines of a long text) gets its room at once: the
            // elements are counted by walking them over the bytes present first.
            v.List().reserve(PlainElements());
            for (;;) {
                if (s_.Remaining() < 1)
                    Corrupt("the stream ends early");
                if (s_.ReadByte() == 0)
                    break;
                s_.Seek(-1, Streams::TSeekOrigin::soCurrent);
                v.List().push_back(ReadValue(depth + 1));
            }
            break;
        case TValueType::vaInt32:
            if (s_.Remaining() < 4)
                Corrupt("the stream ends early");
            v.Int = s_.ReadInt32();
            break;
        case TValueType::vaInt64:
            if (s_.Remaining() < 8)
                Corrupt("the stream ends early");
            v.Int = s_.ReadInt64();
            break;
        case TValueType::vaIdent:
            v.Text = Ident();
            if (!IsDottedIdent(v.Text))
                Corrupt("invalid identifier");
            break;
        case TValueType::vaSet:
            for (;;) {
                std::string e = Ident();
                if (e.empty())
                    break;
                if (!Classes::IsValidIdent(e))
                    Corrupt("invalid set element");
                v.Set().push_back(std::move(e));
            }
            break;
        case TValueType::vaExtended:
            if (s_.Remaining() < 10)
                Corrupt("the stream ends early");
            v.Float = s_.ReadExtended();
            break;
        case TValueType::vaString:
            v.Text = s_.ReadString(Length());
            break;
        case TValueType::vaBinary:
            v.Binary() = s_.ReadBytes(Length());
            break;
        case TValueType::vaCollection:
            Depth(depth + 1);
            while (Marked("a collection item"))
                v.Items().push_back(ReadProps(depth + 1));
            break;
        case TValueType::vaNull:
        case TValueType::vaFalse:
        case TValueType::vaTrue:
        case TValueType::vaNil:
            break;
        }
        return v;
    }

    TStream &s_;
    std::unordered_map<std::string, std::size_t> propsOfClass_;
};

class TBinaryOut {
public:
    explicit TBinaryOut(TStream &s) : s_(s) {}

    void WriteRoot(const TObjectNode &node)
    {
        s_.WriteBuffer(Signature, sizeof Signature);
        WriteObject(node);
    }

private:
    void Ident(const std::string &s)
    {
        if (s.size() > Classes::MaxNameLength)
            throw EFilerError("Name too long: " + s.substr(0, 40) + "...");
        s_.WriteUInt8(static_cast<std::uint8_t>(s.size()));
        s_.WriteString(s);
    }
    void Tag(TValueType t) { s_.WriteUInt8(static_cast<std::uint8_t>(t)); }
    void Length(std::size_t n)
    {
        if (n > std::numeric_limits<std::uint32_t>::max())
            throw EFilerError("Property value too large for a stream");
        s_.WriteUInt32(static_cast<std::uint32_t>(n));
    }
    void WriteObject(const TObjectNode &node)
    {
        Ident(node.ClassName);
        Ident(node.Name);
        WriteProps(node.Props);
        for (const TObjectNode &child : node.Children) {
            Tag(TValueType::vaList);
            WriteObject(child);
        }
        Tag(TValueType::vaNull);
    }
    void WriteProps(const std::vector<TPropNode> &props)
    {
        for (const TPropNode &p : props) {
            Ident(p.Name);
            WriteValue(p.Value);
        }
        Ident({});
    }
    void WriteValue(const TValue &v)
    {
        Tag(v.Type);
        switch (v.Type) {
        case TValueType::vaList:
            for (const TValue &e : v.List())
                WriteValue(e);
            Tag(TValueType::vaNull);
            break;
        case TValueType::vaInt32:
            s_.WriteInt32(static_cast<std::int32_t>(v.Int));
            break;
        case TValueType::vaInt64:
            s_.WriteInt64(v.Int);
            break;
        case TValueType::vaIdent:
            Ident(v.Text);
            break;
        case TValueType::vaSet:
            for (const std::string &e : v.Set())
                Ident(e);
            Ident({});
            break;
        case TValueType::vaExtended:
            s_.WriteExtended(v.Float);
            break;
        case TValueType::vaString:
            Length(v.Text.size());
            s_.WriteString(v.Text);
            break;
        case TValueType::vaBinary:
            Length(v.Binary().size());
            s_.WriteBytes(v.Binary());
            break;
        case TValueType::vaCollection:
            for (const std::vector<TPropNode> &item : v.Items()) {
                Tag(TValueType::vaList);
                WriteProps(item);
            }
            Tag(TValueType::vaNull);
            break;
        case TValueType::vaNull:
        case TValueType::vaFalse:
        case TValueType::vaTrue:
        case TValueType::vaNil:
            break;
        }
    }

    TStream &s_;
};

// ---------------------------------------------------------------- text form

std::string QuotedString(const std::string &s)
{
    std::string out;
    bool inQuotes = false;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            if (inQuotes)
                out += '\'';
            inQuotes = false;
            out += '#' + std::to_string(c);
            continue;
        }
        if (!inQuotes)
            out += '\'';
        inQuotes = true;
        out += ch;
        if (ch == '\'')
            out += '\'';
    }
    if (inQuotes)
        out += '\'';
    return out.empty() ? "''" : out;
}

std::string FloatText(long double v)
{
    if (std::isnan(v))
        return std::signbit(v) ? "-NAN" : "+NAN";
    if (std::isinf(v))
        return v < 0 ? "-INF" : "+INF";
    std::string t = TypInfo::FloatToText(v, true);
    // A float keeps a point or exponent, so the text reads back as a float.
    if (t.find_first_of(".eE") == std::string::npos)
        t += ".0";
    return t;
}

class TTextOut {
public:
    std::string Text;

    void WriteObject(const TObjectNode &node, int indent)
    {
        Line(indent, "object " + (node.Name.empty() ? node.ClassName : node.Name + ": " + node.ClassName));
        for (const TPropNode &p : node.Props)
            WriteProp(p, indent + 1);
        for (const TObjectNode &child : node.Children)
            WriteObject(child, indent + 1);
        Line(indent, "end");
    }

private:
    void Line(int indent, const std::string &s)
    {
        Text.append(static_cast<std::size_t>(indent) * 2, ' ');
        Text += s;
        Text += '\n';
    }
    void WriteProp(const TPropNode &p, int indent)
    {
        Text.append(static_cast<std::size_t>(indent) * 2, ' ');
        Text += TextName(p.Name) + " = ";
        WriteValue(p.Value, indent);
        Text += '\n';
    }
    void WriteValue(const TValue &v, int indent)
    {
        switch (v.Type) {
        case TValueType::vaList:
            Text += '(';
            for (const TValue &e : v.List()) {
                Text += '\n';
                Text.append(static_cast<std::size_t>(indent + 1) * 2, ' ');
                WriteValue(e, indent + 1);
            }
            Text += ')';
            break;
        case TValueType::vaInt32:
        case TValueType::vaInt64:
            Text += std::to_string(v.Int);
            break;
        case TValueType::vaFalse:
            Text += "False";
            break;
        case TValueType::vaTrue:
            Text += "True";
            break;
        case TValueType::vaIdent:
            Text += v.Text;
            break;
        case TValueType::vaSet: {
            Text += '[';
            for (std::size_t i = 0; i < v.Set().size(); ++i)
                Text += (i ? ", " : "") + v.Set()[i];
            Text += ']';
            break;
        }
        case TValueType::vaExtended:
            Text += FloatText(v.Float);
            break;
        case TValueType::vaString:
            Text += QuotedString(v.Text);
            break;
        case TValueType::vaBinary: {
            static const char hex[] = "0123456789ABCDEF";
            Text += '{';
            for (std::size_t i = 0; i < v.Binary().size(); ++i) {
                if (i % 32 == 0) {
                    Text += '\n';
                    Text.append(static_cast<std::size_t>(indent + 1) * 2, ' ');
                }
                Text += hex[v.Binary()[i] >> 4];
                Text += hex[v.Binary()[i] & 15];
            }
            Text += '}';
            break;
        }
        case TValueType::vaCollection:
            Text += '<';
            for (const std::vector<TPropNode> &item : v.Items()) {
                Text += '\n';
                Line(indent + 1, "item");
                for (const TPropNode &p : item)
                    WriteProp(p, indent + 2);
                Text.append(static_cast<std::size_t>(indent + 1) * 2, ' ');
                Text += "end";
            }
            Text += '>';
            break;
        case TValueType::vaNil:
        case TValueType::vaNull:
            Text += "nil";
            break;
        }
    }
};

class TTextIn {
public:
    explicit TTextIn(std::string_view text) : t_(text) {}

    TObjectNode ReadRoot()
    {
        TObjectNode node = ReadObject(1);
        Blank();
        if (p_ < t_.size())
            Fail("text after the final 'end'");
        return node;
    }

private:
    [[noreturn]] void Fail(const std::string &what) const
    {
        const long line = 1 + std::count(t_.begin(), t_.begin() + static_cast<std::ptrdiff_t>(p_), '\n');
        throw EParserError("Line " + std::to_string(line) + ": " + what);
    }
    void Depth(int depth) const
    {
        if (depth > MaxStreamDepth)
            Fail("nesting is deeper than " + std::to_string(MaxStreamDepth));
    }
    void Blank()
    {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\r' || t_[p_] == '\n'))
            ++p_;
    }
    bool At(char c)
    {
        Blank();
        return p_ < t_.size() && t_[p_] == c;
    }
    void Expect(char c)
    {
        if (!At(c))
            Fail(std::string("'") + c + "' expected");
        ++p_;
    }
    // An identifier, with full stops when Dotted; a part may carry the "&" that marks a
    // keyword used as a name.
    std::string Ident(bool dotted = false)
    {
        Blank();
        const std::size_t start = p_;
        std::string s;
        bool partStart = true;
        while (p_ < t_.size()) {
            const char c = t_[p_];
            if (partStart && c == '&' && p_ + 1 < t_.size() && IsIdentChar(t_[p_ + 1], true)) {
                ++p_;
                partStart = false;
                continue;
            }
            if (IsIdentChar(c, partStart))
                partStart = false;
            else if (dotted && p_ > start && c == '.')
                partStart = true;
            else
                break;
            s += c;
            ++p_;
            if (s.size() > Classes::MaxNameLength)
                Fail("name too long");
        }
        if (s.empty())
            Fail("identifier expected");
        if (dotted && !IsDottedIdent(s))
            Fail("invalid name '" + s + "'");
        if (s.size() > Classes::MaxNameLength)
            Fail("name too long");
        return s;
    }
    bool PeekWord(std::string_view word)
    {
        Blank();
        if (t_.substr(p_, word.size()) != word)
            return false;
        const std::size_t after = p_ + word.size();
        return after >= t_.size() || !IsIdentChar(t_[after], false);
    }

    TObjectNode ReadObject(int depth)
    {
        Depth(depth);
        if (!PeekWord("object"))
            Fail("'object' expected");
        p_ += 6;
        TObjectNode node;
        std::string first = Ident();
        if (At(':')) {
            ++p_;
            node.Name = std::move(first);
            node.ClassName = Ident();
        } else {
            node.ClassName = std::move(first);
        }
        // Room for as many properties as the last object of the class had.
        std::size_t &props = propsOfClass_[node.ClassName];
        node.Props.reserve(props);
        for (;;) {
            if (PeekWord("end")) {
                p_ += 3;
                props = node.Props.size();
                return node;
            }
            if (PeekWord("object")) {
                node.Children.push_back(ReadObject(depth + 1));
                continue;
            }
            if (p_ >= t_.size())
                Fail("'end' expected");
            node.Props.push_back(ReadProp(depth));
        }
    }

    TPropNode ReadProp(int depth)
    {
        TPropNode p;
        p.Name = Ident(true);
        Expect('=');
        p.Value = ReadValue(depth);
        return p;
    }

    TValue ReadValue(int depth)
    {
        Blank();
        if (p_ >= t_.size())
            Fail("value expected");
        const char c = t_[p_];
        if (c == '\'' || c == '#')
            return TypedValue(TValueType::vaString, ReadString());
        if (c == '-' || c == '+' || (c >= '0' && c <= '9'))
            return ReadNumber();
        if (c == '[')
            return ReadSet();
        if (c == '{')
            return ReadBinary();
        if (c == '(') {
            Depth(depth + 1);
            ++p_;
            TValue v = TypedValue(TValueType::vaList);
            while (!At(')')) {
                if (p_ >= t_.size())
                    Fail("')' expected");
                v.List().push_back(ReadValue(depth + 1));
            }
            ++p_;
            return v;
        }
        if (c == '<') {
            Depth(depth + 1);
            ++p_;
            TValue v = TypedValue(TValueType::vaCollection);
            while (!At('>')) {
                if (!PeekWord("item"))
                    Fail("'item' expected");
                p_ += 4;
                std::vector<TPropNode> props;
                while (!PeekWord("end")) {
                    if (p_ >= t_.size())
                        Fail("'end' expected");
                    props.push_back(ReadProp(depth + 1));
                }
                p_ += 3;
                v.Items().push_back(std::move(props));
            }
            ++p_;
            return v;
        }
        std::string id = Ident(true);
        if (Classes::SameText(id, "True"))
            return TypedValue(TValueType::vaTrue);
        if (Classes::SameText(id, "False"))
            return TypedValue(TValueType::vaFalse);
        if (Classes::SameText(id, "nil"))
            return TypedValue(TValueType::vaNil);
        return TypedValue(TValueType::vaIdent, std::move(id));
    }

    // Quoted parts and character codes that follow each other directly make one
    // text; a '+' joins parts across line breaks. A character beyond the basic plane
    // may come as the two UTF-16 codes a UTF-16 text form writes for it, one after the
    // other; they are joined into that character. A half of such a pair alone is no
    // character and refuses the text.
    std::string ReadString()
    {
        std::string out;
        char32_t high = 0; // the first half of a pair, waiting for its second
        for (;;) {
            const std::size_t partEnd = p_;
            Blank();
            if (p_ < t_.size() && t_[p_] == '+') {
                ++p_;
                Blank();
                if (p_ >= t_.size() || (t_[p_] != '\'' && t_[p_] != '#'))
                    Fail("string expected after '+'");
            } else {
                p_ = partEnd;
            }
            if (high && (p_ >= t_.size() || t_[p_] != '#'))
                Fail("invalid character code");
            if (p_ < t_.size() && t_[p_] == '\'') {
                ++p_;
                for (;;) {
                    if (p_ >= t_.size() || t_[p_] == '\n' || t_[p_] == '\r')
                        Fail("unterminated string");
                    if (t_[p_] == '\'') {
                        if (p_ + 1 < t_.size() && t_[p_ + 1] == '\'') {
                            out += '\'';
                            p_ += 2;
                            continue;
                        }
                        ++p_;
                        break;
                    }
                    out += t_[p_++];
                }
            } else if (p_ < t_.size() && t_[p_] == '#') {
                ++p_;
                const std::size_t start = p_;
                long code = 0;
                while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9' && p_ - start < 8)
                    code = code * 10 + (t_[p_++] - '0');
                const bool first = code >= 0xD800 && code <= 0xDBFF, second = code >= 0xDC00 && code <= 0xDFFF;
                if (p_ == start || code > 0x10FFFF || (high != 0) != second)
                    Fail("invalid character code");
                if (first) {
                    high = static_cast<char32_t>(code);
                } else if (second) {
                    CodePage::AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (static_cast<char32_t>(code) - 0xDC00));
                    high = 0;
                } else {
                    CodePage::AppendUtf8(out, static_cast<char32_t>(code));
                }
            } else {
                return out;
            }
        }
    }

    TValue ReadNumber()
    {
        const std::size_t start = p_;
        if (t_[p_] == '-' || t_[p_] == '+')
            ++p_;
        for (const char *special : {"INF", "NAN"})
            if (t_.substr(p_, 3) == special) {
                p_ += 3;
                TValue v = TypedValue(TValueType::vaExtended);
                const bool negative = t_[start] == '-';
                v.Float = special[0] == 'I' ? (negative ? -HUGE_VALL : HUGE_VALL)
                                            : (negative ? -std::nanl("") : std::nanl(""));
                return v;
            }
        bool isFloat = false;
        while (p_ < t_.size()) {
            const char c = t_[p_];
            if (c >= '0' && c <= '9') {
                ++p_;
            } else if (c == '.' || c == 'e' || c == 'E') {
                isFloat = true;
                ++p_;
                if (c != '.' && p_ < t_.size() && (t_[p_] == '-' || t_[p_] == '+'))
                    ++p_;
            } else {
                break;
            }
        }
        const std::string token(t_.substr(start, p_ - start));
        if (p_ - start > 64)
            Fail("number too long");
        if (isFloat) {
            TValue v = TypedValue(TValueType::vaExtended);
            try {
                v.Float = TypInfo::TextToFloat(token);
            } catch (const EPropertyError &) {
                Fail("invalid number '" + token + "'");
            }
            return v;
        }
        errno = 0;
        char *end = nullptr;
        const long long n = std::strtoll(token.c_str(), &end, 10);
        if (token.empty() || *end != '\0' || errno == ERANGE)
            Fail("invalid integer '" + token + "'");
        return IntValue(n);
    }

    TValue ReadSet()
    {
        Expect('[');
        TValue v = TypedValue(TValueType::vaSet);
        if (At(']')) {
            ++p_;
            return v;
        }
        for (;;) {
            v.Set().push_back(Ident());
            if (At(']')) {
                ++p_;
                return v;
            }
            Expect(',');
        }
    }

    // What each character is inside a blob: a digit's value, a blank, the closing brace or
    // anything else. A chart of a million points holds tens of megabytes of digits.
    enum : std::uint8_t { HexBlank = 16, HexEnd, HexOther };
    static constexpr std::array<std::uint8_t, 256> HexKinds = [] {
        std::array<std::uint8_t, 256> k{};
        k.fill(HexOther);
        for (int c = 0; c < 10; ++c)
            k[std::size_t('0' + c)] = std::uint8_t(c);
        for (int c = 0; c < 6; ++c)
            k[std::size_t('A' + c)] = k[std::size_t('a' + c)] = std::uint8_t(10 + c);
        for (const char c : {' ', '\t', '\r', '\n'})
            k[std::uint8_t(c)] = HexBlank;
        k[std::uint8_t('}')] = HexEnd;
        return k;
    }();
    static std::uint8_t HexKind(char c) { return HexKinds[static_cast<std::uint8_t>(c)]; }

    // Blanks may stand anywhere between the digits, even between the two of a byte. The
    // digits are counted (and any fault found) before the bytes are made, so that the bytes
    // get their room once.
    TValue ReadBinary()
    {
        Expect('{');
        std::size_t digits = 0, end = p_;
        for (;; ++end) {
            if (end >= t_.size()) {
                p_ = end;
                Fail("'}' expected");
            }
            const std::uint8_t k = HexKind(t_[end]);
            if (k < HexBlank) {
                ++digits;
            } else if (k == HexEnd) {
                break;
            } else if (k != HexBlank) {
                p_ = end + 1;
                Fail("hexadecimal digit expected");
            }
        }
        if (digits % 2 != 0) {
            p_ = end + 1;
            Fail("odd number of hexadecimal digits");
        }
        TValue v = TypedValue(TValueType::vaBinary);
        std::vector<std::uint8_t> &bytes = v.Binary();
        LargeBlocks::Reserve(bytes, digits / 2);
        bytes.resize(digits / 2);
        std::uint8_t *out = bytes.data();
        for (std::size_t i = p_; i < end; ++i) {
            const std::uint8_t high = HexKind(t_[i]);
            if (high >= HexBlank)
                continue;
            // The count is even: the low digit follows before the brace, past any blanks.
            std::uint8_t low;
            while ((low = HexKind(t_[++i])) >= HexBlank) {
            }
            *out++ = static_cast<std::uint8_t>(high << 4 | low);
        }
        p_ = end + 1;
        return v;
    }

    std::string_view t_;
    std::size_t p_ = 0;
    std::unordered_map<std::string, std::size_t> propsOfClass_;
};

// The text form from the stream's position on, parsed where it lies when the stream holds it.
TObjectNode ReadTextRoot(TStream &Stream)
{
    std::vector<std::uint8_t> copy;
    const std::span<const std::uint8_t> text = Streams::RestOf(Stream, copy);
    return TTextIn(std::string_view(reinterpret_cast<const char *>(text.data()), text.size())).ReadRoot();
}

std::string ClassNameOf(const TObject *o) { return std::string(Classes::UnqualifiedName(o->ClassType()->className())); }

// The components that sit in another one without being owned by it, by that one: for
// each, those of Owner (in its order) whose parent it is.
using TPlacedIn = std::unordered_map<const TComponent *, std::vector<TComponent *>>;

TPlacedIn PlacedIn(const TComponent *Owner)
{
    TPlacedIn placed;
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent *c = Owner->Components(i);
        if (c->HasParent())
            if (const TComponent *p = c->GetParentComponent())
                placed[p].push_back(c);
    }
    return placed;
}

const std::vector<TComponent *> &PlacedIn(const TPlacedIn &Placed, const TComponent *Parent)
{
    static const std::vector<TComponent *> none;
    const auto it = Placed.find(Parent);
    return it == Placed.end() ? none : it->second;
}

} // namespace

// ---------------------------------------------------------------- TWriter

struct TWriter::TState {
    std::string prefix;            // path of the sub-object whose properties are written
    std::vector<TPropNode> *props = nullptr;
    std::vector<TValue> stack;     // open lists of a DefineProperty routine
    std::optional<TValue> value;   // what the routine wrote
    int depth = 0;                 // nesting of the object whose properties are written
    TComponent *unnamed = nullptr; // the root written without its name

    void Put(TValue v)
    {
        if (!stack.empty())
            stack.back().List().push_back(std::move(v));
        else if (value)
            throw EFilerError("A defined property writes one value");
        else
            value = std::move(v);
    }
};

TWriter::TWriter(TStream &Stream) : stream_(Stream), state_(std::make_unique<TState>()) {}
TWriter::~TWriter() = default;

void TWriter::WriteInteger(std::int64_t Value) { state_->Put(IntValue(Value)); }
void TWriter::WriteBoolean(bool Value) { state_->Put(TypedValue(Value ? TValueType::vaTrue : TValueType::vaFalse)); }
void TWriter::WriteFloat(long double Value)
{
    TValue v = TypedValue(TValueType::vaExtended);
    v.Float = Value;
    state_->Put(std::move(v));
}
void TWriter::WriteString(const std::string &Value) { state_->Put(TypedValue(TValueType::vaString, Value)); }
void TWriter::WriteIdent(const std::string &Value)
{
    if (!IsDottedIdent(Value))
        throw EFilerError("Invalid identifier '" + Value + "'");
    state_->Put(TypedValue(TValueType::vaIdent, Value));
}
void TWriter::WriteListBegin() { state_->stack.push_back(TypedValue(TValueType::vaList)); }
void TWriter::WriteListEnd()
{
    if (state_->stack.empty())
        throw EFilerError("WriteListEnd without WriteListBegin");
    TValue list = std::move(state_->stack.back());
    state_->stack.pop_back();
    state_->Put(std::move(list));
}

void TWriter::DefineProperty(const std::string &Name, const TReaderProc &, const TWriterProc &WriteData, bool HasData)
{
    if (!HasData || !WriteData || !state_->props)
        return;
    state_->value.reset();
    state_->stack.clear();
    WriteData(*this);
    if (!state_->stack.empty())
        throw EFilerError("Property " + Name + ": a list is not closed");
    if (state_->value)
        state_->props->push_back({state_->prefix + Name, std::move(*state_->value)});
    state_->value.reset();
}

void TWriter::DefineBinaryProperty(const std::string &Name, const TStreamProc &, const TStreamProc &WriteData,
                                   bool HasData)
{
    if (!HasData || !WriteData || !state_->props)
        return;
    TMemoryStream data;
    WriteData(data);
    TValue v = TypedValue(TValueType::vaBinary);
    v.Binary() = data.TakeBytes();
    state_->props->push_back({state_->prefix + Name, std::move(v)});
}

namespace {

// Builds the tree of a component for the writer.
class TTreeBuilder {
public:
    TTreeBuilder(TWriter &w, TWriter::TState &s, TComponent *root, TComponent *outer, TComponent *unnamed = nullptr)
        : w_(w), s_(s), root_(root), outer_(outer), unnamed_(unnamed)
    {
    }

    TObjectNode Object(TComponent *c, int depth)
    {
        if (depth > MaxStreamDepth)
            throw EFilerError("Components are nested deeper than " + std::to_string(MaxStreamDepth));
        TObjectNode node;
        node.ClassName = ClassNameOf(c);
        node.Name = c == unnamed_ ? std::string() : c->Name();
        // Room for as many properties as the last component of the class wrote: a chart of
        // many series of one class would otherwise grow the list of each series step by step.
        std::size_t &props = propsOfClass_[c->ClassType()];
        node.Props.reserve(props);
        Props(c, std::string(), node.Props, depth, FreshOf(c));
        props = node.Props.size();
        const std::vector<TComponent *> children = ChildrenOf(c);
        node.Children.reserve(children.size());
        for (TComponent *child : children)
            node.Children.push_back(Object(child, depth + 1));
        return node;
    }

    void ItemProps(TObject *obj, std::vector<TPropNode> &out, int depth) { Props(obj, std::string(), out, depth, nullptr); }

private:
    // The components written inside Parent: those it owns that sit in no other parent,
    // and, below the root, the root's components whose parent it is (controls on a panel).
    // A component without a name owned below the root is a part its owner makes for itself
    // (the buttons of a spin edit): reading could not find it again by name and would add a
    // second one, so it is left out. Where the root's and the outer owner's components sit
    // is found once for the whole writing: a chart of many series would otherwise look
    // through all of them for each.
    // A parent that is a part of something the root owns (a pane of a splitter on the form) is
    // not written on its own, so what the root owns in it is written at the root's level and
    // read back into it by the part's owner.
    bool InsideRoot(const TComponent *P) const
    {
        if (!P || P == root_ || P->Owner() == root_)
            return false;
        for (const TComponent *o = P->Owner(); o; o = o->Owner())
            if (o == root_)
                return true;
        return false;
    }

    std::vector<TComponent *> ChildrenOf(TComponent *Parent)
    {
        std::vector<TComponent *> out;
        // Written as a part of its owner: what the owner places on an object written here
        // (series a form owns on the form's chart) belongs inside that object.
        // They follow what the object owns itself.
        std::vector<TComponent *> placed;
        if (outer_ && outer_ != root_) {
            if (!placedInOuter_)
                placedInOuter_ = PlacedIn(outer_);
            for (TComponent *c : PlacedIn(*placedInOuter_, Parent))
                if (Parent == root_ || !c->Name().empty())
                    placed.push_back(c);
        }
        for (int i = 0; i < Parent->ComponentCount(); ++i) {
            TComponent *c = Parent->Components(i);
            if (Parent != root_ && c->Name().empty())
                continue;
            // One that sits in a parent when it is shown and sits in none, or in one outside
            // what is written (a series taken off its chart, or shown by another chart), is no
            // part of what is written: read back, it would be placed here.
            if (!c->HasParent() || c->GetParentComponent() == Parent
                || (Parent == root_ && InsideRoot(c->GetParentComponent())))
                out.push_back(c);
        }
        if (Parent != root_) {
            if (!placedInRoot_)
                placedInRoot_ = PlacedIn(root_);
            for (TComponent *c : PlacedIn(*placedInRoot_, Parent))
                if (c->Owner() != Parent)
                    out.push_back(c);
        }
        out.insert(out.end(), placed.begin(), placed.end());
        return out;
    }

    // A new object of the component's class, as a reader makes one before reading into it:
    // what its constructor gave its parts (a footer's red italic font, a pointer's hidden
    // shadow) is what a property left out is read back as. None for a class that cannot be
    // made by name. One is made for each class and serves every component of the class
    // written; it is only read.
    TPersistent *FreshOf(TComponent *c)
    {
        const std::string name = ClassNameOf(c);
        const auto known = fresh_.find(name);
        if (known != fresh_.end())
            return known->second && typeid(*known->second) == typeid(*c) ? known->second.get() : nullptr;
        std::unique_ptr<TPersistent> fresh;
        try {
            fresh.reset(Classes::CreateObject(name, nullptr));
        } catch (const std::exception &) {
            fresh.reset();
        }
        if (fresh && typeid(*fresh) != typeid(*c))
            fresh.reset();
        return (fresh_[name] = std::move(fresh)).get();
    }

    // The part of a new object that stands where sub stands in the written object; fresh is
    // of the written object's class, so the property's entry reads it.
    static TObject *FreshPart(TObject *fresh, const TypInfo::TPublishedProp &prop, const TObject *sub)
    {
        if (!fresh || !sub)
            return nullptr;
        TObject *part = TypInfo::GetObjectProp(fresh, prop);
        return part && typeid(*part) == typeid(*sub) ? part : nullptr;
    }

    void Props(TObject *obj, const std::string &prefix, std::vector<TPropNode> &out, int depth, TObject *fresh)
    {
        if (depth > MaxStreamDepth)
            throw EFilerError("Properties are nested deeper than " + std::to_string(MaxStreamDepth));
        auto *persistent = dynamic_cast<TPersistent *>(obj);
        const bool named = prefix.empty() && dynamic_cast<TComponent *>(obj);
        for (const TypInfo::TPublishedProp *p : WrittenProps(obj->ClassType())) {
            if (named && Classes::SameText(p->Info.Name, "Name"))
                continue; // the object line carries it
            Prop(obj, persistent, *p, prefix, out, depth, fresh);
        }
        if (persistent) {
            const std::string savedPrefix = s_.prefix;
            std::vector<TPropNode> *savedProps = s_.props;
            const int savedDepth = s_.depth;
            std::optional<TValue> savedValue = std::move(s_.value);
            std::vector<TValue> savedStack = std::move(s_.stack);
            s_.value.reset();
            s_.stack.clear();
            s_.prefix = prefix;
            s_.props = &out;
            s_.depth = depth;
            TOnExit restored([&] {
                s_.prefix = savedPrefix;
                s_.props = savedProps;
                s_.depth = savedDepth;
                s_.value = std::move(savedValue);
                s_.stack = std::move(savedStack);
            });
            persistent->DefineProperties(&w_);
        }
    }

    // The published properties of a class that are written, each through the entry of its
    // class's list: a property published again by a subclass is one property.
    const std::vector<const TypInfo::TPublishedProp *> &WrittenProps(const QMetaObject *meta)
    {
        auto [entry, made] = written_.try_emplace(meta);
        if (made) {
            std::set<std::string> seen;
            for (const TypInfo::TPublishedProp &p : TypInfo::PublishedProps(meta)) {
                std::string key = p.Info.Name;
                std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
                if (seen.insert(key).second)
                    entry->second.push_back(&p);
            }
        }
        return entry->second;
    }

    // Persistent is obj as a TPersistent, nullptr when it is none.
    void Prop(TObject *obj, TPersistent *persistent, const TypInfo::TPublishedProp &prop, const std::string &prefix,
              std::vector<TPropNode> &out, int depth, TObject *fresh)
    {
        const TypInfo::TPropInfo &info = prop.Info;
        const std::string &name = info.Name;
        // Made only for what is written: most properties of most objects are not.
        const auto path = [&] { return prefix + name; };
        if (info.Kind == TTypeKind::tkClass) {
            if (!TypInfo::IsStoredProp(obj, persistent, prop, nullptr, freshTexts_))
                return;
            TObject *sub = TypInfo::GetObjectProp(obj, prop);
            if (auto *component = dynamic_cast<TComponent *>(sub)) {
                if (info.Writable && component != unnamed_ && !component->Name().empty())
                    out.push_back({path(), TypedValue(TValueType::vaIdent, component->Name())});
            } else if (auto *collection = dynamic_cast<TCollection *>(sub)) {
                TValue v = TypedValue(TValueType::vaCollection);
                for (int i = 0; i < collection->Count(); ++i) {
                    v.Items().emplace_back();
                    Props(collection->Items(i), std::string(), v.Items().back(), depth + 1, nullptr);
                }
                out.push_back({path(), std::move(v)});
            } else if (sub) {
                Props(sub, path() + ".", out, depth + 1, FreshPart(fresh, prop, sub));
            } else if (info.Writable && persistent) {
                // No object is only worth writing over a default that has one.
                const std::string *def = persistent->DefaultText(name);
                if (def && !def->empty())
                    out.push_back({path(), TypedValue(TValueType::vaNil)});
            }
            return;
        }
        if (!info.Writable || info.Kind == TTypeKind::tkUnknown || !TypInfo::IsStoredProp(obj, persistent, prop, fresh, freshTexts_))
            return;
        TValue v;
        switch (info.Kind) {
        case TTypeKind::tkMethod: {
            // Only a handler bound by name can be written; one made in code stays out.
            const std::string method = TypInfo::GetPropText(obj, prop);
            if (method.empty())
                return;
            v = TypedValue(TValueType::vaIdent, method);
            break;
        }
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64:
            v = IntValue(TypInfo::GetOrdProp(obj, prop));
            break;
        case TTypeKind::tkBool:
            v = TypedValue(TypInfo::GetOrdProp(obj, prop) ? TValueType::vaTrue : TValueType::vaFalse);
            break;
        case TTypeKind::tkEnumeration:
            v = TypedValue(TValueType::vaIdent, TypInfo::GetEnumProp(obj, prop));
            break;
        case TTypeKind::tkSet: {
            v = TypedValue(TValueType::vaSet);
            const std::string text = TypInfo::GetSetProp(obj, prop, false);
            std::size_t start = 0;
            while (start < text.size()) {
                const std::size_t comma = std::min(text.find(',', start), text.size());
                v.Set().push_back(text.substr(start, comma - start));
                start = comma + 1;
            }
            break;
        }
        case TTypeKind::tkFloat:
            v = TypedValue(TValueType::vaExtended);
            v.Float = TypInfo::GetFloatProp(obj, prop);
            break;
        case TTypeKind::tkString:
            v = TypedValue(TValueType::vaString, TypInfo::GetStrProp(obj, prop));
            break;
        case TTypeKind::tkClass:
        case TTypeKind::tkUnknown:
            return;
        }
        out.push_back({path(), std::move(v)});
    }

    TWriter &w_;
    TWriter::TState &s_;
    TComponent *root_;
    TComponent *outer_;
    TComponent *unnamed_;
    std::optional<TPlacedIn> placedInRoot_, placedInOuter_;
    std::map<std::string, std::unique_ptr<TPersistent>> fresh_;
    TypInfo::TFreshTexts freshTexts_; // of the objects in fresh_ and their parts
    std::unordered_map<const QMetaObject *, std::vector<const TypInfo::TPublishedProp *>> written_;
    std::unordered_map<const QMetaObject *, std::size_t> propsOfClass_;
};

// The owner the next root written on this thread is written as a part of; taken by
// the first writer that starts, so writers nested in property routines never see it.
thread_local TComponent *pendingOuter = nullptr;
// The root the next writer on this thread writes without its name, taken the same way.
thread_local TComponent *pendingUnnamed = nullptr;
// Whether the next writer on this thread writes the text form, taken the same way.
thread_local bool pendingAsText = false;

TObjectNode TreeOf(TWriter &w, TWriter::TState &s, TComponent *root)
{
    TComponent *outer = std::exchange(pendingOuter, nullptr);
    TComponent *unnamed = std::exchange(pendingUnnamed, nullptr);
    if (!root)
        throw EFilerError("No component to write");
    s.unnamed = unnamed == root ? root : nullptr;
    return TTreeBuilder(w, s, root, outer, s.unnamed).Object(root, 1);
}

} // namespace

void TWriter::WriteClassedItems(const std::vector<TPersistent *> &Items, const std::string &ClassProperty)
{
    TValue v = TypedValue(TValueType::vaCollection);
    TTreeBuilder builder(*this, *state_, root_, nullptr, state_->unnamed);
    for (TPersistent *item : Items) {
        v.Items().emplace_back();
        v.Items().back().push_back({ClassProperty, TypedValue(TValueType::vaString, ClassNameOf(item))});
        // The routine that writes this value is itself inside the properties of an
        // object, so its items sit one level deeper than that object.
        builder.ItemProps(item, v.Items().back(), state_->depth + 1);
    }
    state_->Put(std::move(v));
}

namespace {

// Whether the binary form gives back every name and value of what is written as it is, so
// that the text form can be made from it directly, and what it would read back in the
// place of one that it holds otherwise (a 32-bit integer, an Extended float). Anything
// the binary form cannot hold, or that its reader refuses (a name too long or no
// identifier, a value that would end a list, nesting deeper than is read), is false: such
// a tree goes through the binary form as before, with the same result or error.
class TKeptInBinary {
public:
    bool Object(TObjectNode &node, int depth)
    {
        if (depth > MaxStreamDepth || !Ident(node.ClassName) || !Held(node.Name) ||
            (!node.Name.empty() && !Classes::IsValidIdent(node.Name)) || !Props(node.Props, depth))
            return false;
        for (TObjectNode &child : node.Children)
            if (!Object(child, depth + 1))
                return false;
        return true;
    }

private:
    static bool Held(const std::string &name) { return name.size() <= Classes::MaxNameLength; }
    static bool Ident(const std::string &name) { return Held(name) && Classes::IsValidIdent(name); }
    static bool Length(std::size_t n) { return n <= std::numeric_limits<std::uint32_t>::max(); }

    bool Props(std::vector<TPropNode> &props, int depth)
    {
        for (TPropNode &p : props)
            if (!Held(p.Name) || !IsDottedIdent(p.Name) || !Value(p.Value, depth))
                return false;
        return true;
    }
    bool Value(TValue &v, int depth)
    {
        switch (v.Type) {
        case TValueType::vaList:
            if (depth + 1 > MaxStreamDepth)
                return false;
            for (TValue &e : v.List())
                if (!Value(e, depth + 1))
                    return false;
            return true;
        case TValueType::vaInt32:
            v.Int = static_cast<std::int32_t>(v.Int);
            return true;
        case TValueType::vaIdent:
            return Held(v.Text) && IsDottedIdent(v.Text);
        case TValueType::vaSet:
            return std::all_of(v.Set().begin(), v.Set().end(), [](const std::string &e) { return Ident(e); });
        case TValueType::vaExtended: {
            std::uint8_t bytes[BinaryCodec::ExtendedSize];
            BinaryCodec::PutExtended(bytes, v.Float);
            v.Float = BinaryCodec::GetExtended(bytes);
            return true;
        }
        case TValueType::vaString:
            return Length(v.Text.size());
        case TValueType::vaBinary:
            return Length(v.Binary().size());
        case TValueType::vaCollection:
            if (depth + 1 > MaxStreamDepth)
                return false;
            for (std::vector<TPropNode> &item : v.Items())
                if (!Props(item, depth + 1))
                    return false;
            return true;
        case TValueType::vaInt64:
        case TValueType::vaFalse:
        case TValueType::vaTrue:
        case TValueType::vaNil:
            return true;
        case TValueType::vaNull:
            break;
        }
        return false;
    }
};

} // namespace

void TWriter::WriteRootComponent(TComponent *Root)
{
    root_ = Root;
    const bool asText = std::exchange(pendingAsText, false);
    TObjectNode tree = TreeOf(*this, *state_, Root);
    if (!asText) {
        TBinaryOut(stream_).WriteRoot(tree);
        return;
    }
    // A chart of many series is saved as text: writing the binary form and reading it back
    // only to write the text took as long as making what is written.
    if (TKeptInBinary().Object(tree, 1)) {
        TTextOut out;
        out.WriteObject(tree, 0);
        stream_.WriteString(out.Text);
        return;
    }
    TMemoryStream binary;
    TBinaryOut(binary).WriteRoot(tree);
    binary.SetPosition(0);
    Classes::ObjectBinaryToText(binary, stream_);
}

// ---------------------------------------------------------------- TReader

struct TReader::TState {
    // The value a DefineProperty routine reads: the property's, or the list being walked.
    struct TCursor {
        const std::vector<TValue> *list = nullptr;
        std::size_t index = 0;
    };
    std::string wanted;              // name of the defined property looked for
    const TValue *value = nullptr;   // its value
    bool valueTaken = false;
    bool matched = false;
    std::vector<TCursor> cursors;
    // Reads one property into an object below the current one (set while loading).
    std::function<void(TObject *, const TPropNode &, const std::string &itemPath)> readProp;
    std::string definedPath; // where the defined property being read sits

    // Decisions of the error hook in the scratch pass, kept for the real one.
    std::map<std::string, bool> decisions;
    bool scratch = false;

    struct TFixup {
        TObject *instance;
        std::string prop;
        std::string target;
        std::string where;
    };
    std::vector<TFixup> fixups;
    // Where each pending reference's object sits in fixups: an object freed before the
    // references are set (a collection read a second time frees the items of the first)
    // drops its own, and nothing writes into freed memory.
    std::unordered_multimap<const void *, std::size_t> fixupAt;
    std::vector<TComponent *> loaded;

    void AddFixup(TFixup f)
    {
        fixupAt.emplace(static_cast<const void *>(f.instance), fixups.size());
        fixups.push_back(std::move(f));
    }
    void Forget(const void *instance)
    {
        const auto [from, to] = fixupAt.equal_range(instance);
        for (auto i = from; i != to; ++i)
            fixups[i->second].instance = nullptr;
        fixupAt.erase(from, to);
    }
};

TReader::TReader(TStream &Stream) : stream_(Stream), state_(std::make_unique<TState>()) {}
TReader::~TReader() = default;

bool TReader::Error(const std::string &Message)
{
    if (!state_->scratch) {
        const auto known = state_->decisions.find(Message);
        if (known != state_->decisions.end())
            return known->second;
    }
    const bool skip = OnError ? OnError(*this, Message) : false;
    state_->decisions[Message] = skip;
    return skip;
}

bool TReader::Scratch() const { return state_->scratch; }

TNotifyEvent TReader::FindMethod(const std::string &MethodName)
{
    if (OnFindMethod)
        return OnFindMethod(*this, MethodName);
    return TypInfo::MethodHandler(root_, MethodName);
}

namespace {

const TValue &NextValue(TReader::TState &s)
{
    if (!s.cursors.empty()) {
        TReader::TState::TCursor &c = s.cursors.back();
        if (c.index >= c.list->size())
            throw EReadError("Read past the end of a list");
        return (*c.list)[c.index++];
    }
    if (!s.value || s.valueTaken)
        throw EReadError("No value to read");
    s.valueTaken = true;
    return *s.value;
}

[[noreturn]] void WrongType() { throw EReadError("Invalid property value"); }

} // namespace

std::int64_t TReader::ReadInteger()
{
    const TValue &v = NextValue(*state_);
    if (v.Type != TValueType::vaInt32 && v.Type != TValueType::vaInt64)
        WrongType();
    return v.Int;
}

bool TReader::ReadBoolean()
{
    const TValue &v = NextValue(*state_);
    if (v.Type != TValueType::vaTrue && v.Type != TValueType::vaFalse)
        WrongType();
    return v.Type == TValueType::vaTrue;
}

long double TReader::ReadFloat()
{
    const TValue &v = NextValue(*state_);
    if (v.Type == TValueType::vaInt32 || v.Type == TValueType::vaInt64)
        return static_cast<long double>(v.Int);
    if (v.Type != TValueType::vaExtended)
        WrongType();
    return v.Float;
}

std::string TReader::ReadString()
{
    const TValue &v = NextValue(*state_);
    if (v.Type != TValueType::vaString)
        WrongType();
    return v.Text;
}

std::string TReader::ReadIdent()
{
    const TValue &v = NextValue(*state_);
    if (v.Type != TValueType::vaIdent)
        WrongType();
    return v.Text;
}

bool TReader::NextIsIdent() const
{
    const TState &s = *state_;
    if (!s.cursors.empty()) {
        const TState::TCursor &c = s.cursors.back();
        return c.index < c.list->size() && (*c.list)[c.index].Type == TValueType::vaIdent;
    }
    return s.value && !s.valueTaken && s.value->Type == TValueType::vaIdent;
}

std::vector<std::string> TReader::ReadSet()
{
    const TValue &v = NextValue(*state_);
    if (v.Type != TValueType::vaSet)
        WrongType();
    return v.Set();
}

void TReader::ReadListBegin()
{
    const TValue &v = NextValue(*state_);
    if (v.Type != TValueType::vaList)
        WrongType();
    state_->cursors.push_back({&v.List(), 0});
}

bool TReader::EndOfList() const
{
    if (state_->cursors.empty())
        return true;
    const TState::TCursor &c = state_->cursors.back();
    return c.index >= c.list->size();
}

std::size_t TReader::ListElementsLeft() const
{
    if (state_->cursors.empty())
        return 0;
    const TState::TCursor &c = state_->cursors.back();
    return c.list->size() - c.index;
}

void TReader::ReadListEnd()
{
    if (state_->cursors.empty() || !EndOfList())
        WrongType();
    state_->cursors.pop_back();
}

void TReader::ReadClassedItems(const std::string &ClassProperty,
                               const std::function<TPersistent *(const std::string &ClassName)> &Create)
{
    const TValue &v = NextValue(*state_);
    if (v.Type != TValueType::vaCollection || !state_->readProp)
        WrongType();
    TState &s = *state_;
    std::vector<TPersistent *> made;
    for (const std::vector<TPropNode> &item : v.Items()) {
        if (item.empty() || !Classes::SameText(item.front().Name, ClassProperty) ||
            item.front().Value.Type != TValueType::vaString)
            WrongType();
        TPersistent *object = Create(item.front().Value.Text);
        if (!object)
            WrongType();
        made.push_back(object);
    }
    // The routine's own reading state is kept across the items' properties, which may
    // be defined properties themselves.
    const std::string path = s.definedPath;
    for (std::size_t i = 0; i < made.size(); ++i)
        for (std::size_t k = 1; k < v.Items()[i].size(); ++k) {
            const std::string wanted = s.wanted;
            const TValue *value = s.value;
            const bool taken = s.valueTaken, matched = s.matched;
            std::vector<TState::TCursor> cursors = s.cursors;
            auto readProp = s.readProp;
            TOnExit restored([&] {
                s.wanted = wanted;
                s.value = value;
                s.valueTaken = taken;
                s.matched = matched;
                s.cursors = cursors;
                s.readProp = readProp;
                s.definedPath = path;
            });
            readProp(made[i], v.Items()[i][k], path + "[" + std::to_string(i) + "].");
        }
}

void TReader::DefineProperty(const std::string &Name, const TReaderProc &ReadData, const TWriterProc &, bool)
{
    if (state_->matched || !Classes::SameText(Name, state_->wanted) || !ReadData)
        return;
    state_->matched = true;
    state_->valueTaken = false;
    state_->cursors.clear();
    ReadData(*this);
}

void TReader::DefineBinaryProperty(const std::string &Name, const TStreamProc &ReadData, const TStreamProc &, bool)
{
    if (state_->matched || !Classes::SameText(Name, state_->wanted) || !ReadData)
        return;
    state_->matched = true;
    if (state_->value->Type != TValueType::vaBinary)
        WrongType();
    TSpanStream data(state_->value->Binary());
    ReadData(data);
}

namespace {
// What SetValue is setting a property of (Classes::ObjectBeingRead).
thread_local TObject *objectBeingRead = nullptr;

// Puts a tree into a component.
class TTreeLoader {
public:
    TTreeLoader(TReader &r, TReader::TState &s, TComponent *root) : r_(r), s_(s), root_(root) {}

    void Object(TComponent *c, const TObjectNode &node, int depth)
    {
        if (c != root_ || !node.Name.empty())
            c->SetName(node.Name);
        s_.loaded.push_back(c);
        for (const TPropNode &p : node.Props)
            Prop(c, c, p, depth);
        for (const TObjectNode &childNode : node.Children)
            Object(Child(c, childNode), childNode, depth + 1);
    }

    void Fixups()
    {
        for (const TReader::TState::TFixup &f : s_.fixups) {
            if (!f.instance)
                continue;
            TComponent *target = Find(f.target);
            if (!target) {
                if (!r_.Error("Error reading " + f.where + ": unresolved reference to " + f.target))
                    throw EFilerError("Error reading " + f.where + ": unresolved reference to " + f.target);
                continue;
            }
            Guarded(f.where, [&] { TypInfo::SetObjectProp(f.instance, f.prop, target); });
        }
    }

    void Prop(TComponent *owner, TObject *obj, const TPropNode &p, int depth, const std::string &itemPath = {})
    {
        const TWhere where{owner, itemPath, p.Name};
        // Navigate a dotted path to the sub-object that has the property.
        std::string_view rest = p.Name;
        TObject *target = obj;
        while (true) {
            const std::size_t dot = rest.find('.');
            if (dot == std::string_view::npos)
                break;
            const std::string head(rest.substr(0, dot));
            // A path the object does not publish may be one its own defined properties
            // answer under the whole dotted name (a sub-object kept in its own form).
            const std::optional<TTypeKind> kind = TypInfo::PublishedPropKind(target, head);
            if (!kind) {
                Defined(owner, target, std::string(rest), p.Value, where.Text(), depth);
                return;
            }
            TObject *sub = nullptr;
            if (*kind == TTypeKind::tkClass)
                sub = TypInfo::GetObjectProp(target, head);
            if (!sub || dynamic_cast<TComponent *>(sub)) {
                Unknown(where.Text(), "Property " + head + " does not exist");
                return;
            }
            target = sub;
            rest = rest.substr(dot + 1);
        }
        const std::string name(rest);
        const std::optional<TTypeKind> kind = TypInfo::PublishedPropKind(target, name);
        if (!kind) {
            Defined(owner, target, name, p.Value, where.Text(), depth);
            return;
        }
        Guarded(where, [&] { SetValue(owner, target, name, *kind, p.Value, where, depth); });
    }

private:
    static std::string Where(TComponent *owner, const std::string &itemPath)
    {
        std::string w = owner->Name().empty() ? owner->ClassName() : owner->Name();
        return w + "." + itemPath;
    }

    // Where a property read is, as messages and references set later name it: put into words
    // only for those, not for each of the many properties a form's description sets.
    struct TWhere {
        TComponent *owner;
        const std::string &itemPath;
        const std::string &name;
        std::string Text() const { return Where(owner, itemPath) + name; }
    };
    static const std::string &TextOf(const std::string &where) { return where; }
    static std::string TextOf(const TWhere &where) { return where.Text(); }

    void Unknown(const std::string &where, const std::string &message)
    {
        const std::string text = "Error reading " + where + ": " + message;
        if (!r_.Error(text))
            throw EFilerError(text);
    }

    template <typename W, typename F>
    void Guarded(const W &where, F &&apply)
    {
        try {
            apply();
        } catch (const EFilerError &) {
            throw;
        } catch (const SysUtils::Exception &e) {
            // An unacceptable value: the error hook may let the read go on without it.
            Unknown(TextOf(where), e.what());
        }
    }

    void Defined(TComponent *owner, TObject *obj, const std::string &name, const TValue &value,
                 const std::string &where, int depth)
    {
        auto *persistent = dynamic_cast<TPersistent *>(obj);
        s_.wanted = name;
        s_.value = &value;
        s_.matched = false;
        s_.definedPath = where.substr(where.find('.') + 1);
        s_.readProp = [this, owner, depth](TObject *item, const TPropNode &p, const std::string &itemPath) {
            Prop(owner, item, p, depth + 1, itemPath);
        };
        if (persistent)
            Guarded(where, [&] { persistent->DefineProperties(&r_); });
        const bool matched = s_.matched;
        s_.wanted.clear();
        s_.value = nullptr;
        s_.matched = false;
        s_.cursors.clear();
        s_.readProp = nullptr;
        if (!matched)
            Unknown(where, "Property " + name + " does not exist");
    }

    void SetValue(TComponent *owner, TObject *obj, const std::string &name, TTypeKind kind, const TValue &v,
                  const TWhere &where, int depth)
    {
        TObject *const outer = objectBeingRead;
        objectBeingRead = obj;
        TOnExit restore([outer] { objectBeingRead = outer; });
        switch (kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64: {
            std::int64_t value = v.Int;
            if (v.Type == TValueType::vaIdent) {
                if (!Classes::IdentToInt(v.Text, value))
                    throw EPropertyError("Invalid value " + v.Text + " for property " + name);
            } else if (v.Type != TValueType::vaInt32 && v.Type != TValueType::vaInt64)
                WrongType();
            if (kind == TTypeKind::tkInteger &&
                (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()))
                throw SysUtils::ERangeError("Value " + std::to_string(value) + " is out of range");
            TypInfo::SetOrdProp(obj, name, value);
            return;
        }
        case TTypeKind::tkBool:
            if (v.Type != TValueType::vaTrue && v.Type != TValueType::vaFalse)
                WrongType();
            TypInfo::SetOrdProp(obj, name, v.Type == TValueType::vaTrue ? 1 : 0);
            return;
        case TTypeKind::tkEnumeration:
            if (v.Type != TValueType::vaIdent)
                WrongType();
            TypInfo::SetEnumProp(obj, name, v.Text);
            return;
        case TTypeKind::tkSet: {
            if (v.Type != TValueType::vaSet)
                WrongType();
            std::string text = "[";
            for (std::size_t i = 0; i < v.Set().size(); ++i)
                text += (i ? "," : "") + v.Set()[i];
            TypInfo::SetSetProp(obj, name, text + "]");
            return;
        }
        case TTypeKind::tkFloat:
            if (v.Type == TValueType::vaInt32 || v.Type == TValueType::vaInt64)
                TypInfo::SetFloatProp(obj, name, static_cast<long double>(v.Int));
            else if (v.Type == TValueType::vaExtended)
                TypInfo::SetFloatProp(obj, name, v.Float);
            else
                WrongType();
            return;
        case TTypeKind::tkString:
            if (v.Type != TValueType::vaString)
                WrongType();
            TypInfo::SetStrProp(obj, name, v.Text);
            return;
        case TTypeKind::tkMethod: {
            if (v.Type == TValueType::vaNil) {
                TypInfo::SetMethodProp(obj, name, {});
                return;
            }
            if (v.Type != TValueType::vaIdent)
                WrongType();
            if (!TypInfo::IsNotifyEventProp(obj, name)) {
                // Another signature: bound to the root's method of that signature. A
                // reader that finds plain handlers itself only says whether the name is known.
                if (r_.OnFindMethod) {
                    if (!r_.OnFindMethod(r_, v.Text))
                        throw EPropertyError("Method " + v.Text + " not found");
                    return;
                }
                if (!TypInfo::BindMethodProp(obj, name, r_.Root(), v.Text))
                    throw EPropertyError("Method " + v.Text + " not found");
                return;
            }
            TNotifyEvent handler = r_.FindMethod(v.Text);
            if (!handler)
                throw EPropertyError("Method " + v.Text + " not found");
            TypInfo::SetMethodProp(obj, name, TypInfo::NamedHandler(v.Text, std::move(handler)));
            return;
        }
        case TTypeKind::tkClass: {
            if (v.Type == TValueType::vaNil) {
                TypInfo::SetObjectProp(obj, name, nullptr);
                return;
            }
            if (v.Type == TValueType::vaIdent) {
                s_.AddFixup({obj, name, v.Text, where.Text()});
                return;
            }
            if (v.Type != TValueType::vaCollection)
                WrongType();
            auto *collection = dynamic_cast<TCollection *>(TypInfo::GetObjectProp(obj, name));
            if (!collection)
                WrongType();
            collection->BeginUpdate();
            TOnExit updated([collection] { collection->EndUpdate(); });
            collection->Clear();
            for (std::size_t i = 0; i < v.Items().size(); ++i) {
                TCollectionItem *item = collection->Add();
                const std::string itemPath = name + "[" + std::to_string(i) + "].";
                for (const TPropNode &p : v.Items()[i])
                    Prop(owner, item, p, depth + 1, itemPath);
            }
            return;
        }
        case TTypeKind::tkUnknown:
            break;
        }
        throw EPropertyError("Property " + name + " cannot be read from a stream");
    }

    TComponent *Child(TComponent *parent, const TObjectNode &node)
    {
        // The components a constructor made are read into, not made again.
        TComponent *owner = parent;
        if (!node.Name.empty())
            for (TComponent *scope : {parent, root_})
                if (TComponent *existing = scope->FindComponent(node.Name)) {
                    if (!Classes::SameText(ClassNameOf(existing), node.ClassName))
                        throw EFilerError("Component " + node.Name + " is a " + ClassNameOf(existing) + ", not a " +
                                          node.ClassName);
                    return existing;
                }
        TPersistent *made = Classes::CreateObject(node.ClassName, nullptr);
        auto *child = dynamic_cast<TComponent *>(made);
        if (!child) {
            delete made;
            throw EFilerError("Class " + node.ClassName + " is not a component");
        }
        // Controls are owned by the root and sit in the component they are nested in.
        if (parent != root_ && child->HasParent())
            owner = root_;
        owner->InsertComponent(child);
        child->BeginLoading();
        if (child->HasParent())
            child->SetParentComponent(parent);
        return child;
    }

    TComponent *Find(const std::string &path) const
    {
        std::string_view rest = path;
        const std::size_t dot = rest.find('.');
        const std::string head(rest.substr(0, dot));
        TComponent *c = Classes::SameText(root_->Name(), head) ? root_ : Deep(root_, head, 0);
        while (c && dot != std::string_view::npos) {
            rest = rest.substr(dot + 1);
            const std::size_t next = rest.find('.');
            c = c->FindComponent(rest.substr(0, next));
            if (next == std::string_view::npos)
                break;
        }
        return c;
    }

    static TComponent *Deep(TComponent *in, std::string_view name, int depth)
    {
        if (TComponent *c = in->FindComponent(name))
            return c;
        if (depth >= MaxStreamDepth)
            return nullptr;
        for (int i = 0; i < in->ComponentCount(); ++i)
            if (TComponent *c = Deep(in->Components(i), name, depth + 1))
                return c;
        return nullptr;
    }

    TReader &r_;
    TReader::TState &s_;
    TComponent *root_;
};

void Load(TReader &r, TReader::TState &s, TComponent *root, const TObjectNode &tree)
{
    s.fixups.clear();
    s.fixupAt.clear();
    s.loaded.clear();
    struct TFixupWatch : ObjectWatch::TWatch {
        explicit TFixupWatch(TReader::TState &state) : s(state) {}
        void Destroyed(const void *Object) override
        {
            if (!s.fixupAt.empty())
                s.Forget(Object);
        }
        TReader::TState &s;
    } watch(s);
    root->BeginLoading();
    // Loading ends whatever happens, so a failed read leaves no component marked
    // loading; Loaded of a failed read may fail again and is not heard of.
    struct TEndLoading {
        TComponent *root;
        bool done = false;
        ~TEndLoading()
        {
            if (done)
                return;
            try {
                root->EndLoading();
            } catch (...) {
            }
        }
    } ending{root};
    TTreeLoader loader(r, s, root);
    loader.Object(root, tree, 1);
    loader.Fixups();
    ending.done = true;
    root->EndLoading();
}

} // namespace

namespace {
thread_local int makingScratch = 0;

// A form description kept as a resource, parsed once. A window reads its description
// in its constructor, every time one is made: the editor makes the same embedded pages
// over and over. The checking read into a scratch copy proves that the description reads
// into a new object of the class; a later object of that class that, like the copy,
// holds no components yet (no name of the description can clash with one) gets the same
// reading, so it is read once, without a scratch copy.
struct TFormDescription {
    std::vector<std::uint8_t> Binary;
    TObjectNode Tree;
    // The classes the description was proved to read into.
    std::set<std::string, std::less<>> Proved;
};
// The description ReadComponentResource hands to the reader it makes.
thread_local TFormDescription *describing = nullptr;
} // namespace

void TReader::ReadRootComponent(TComponent *Root)
{
    if (makingScratch > 0)
        return;
    TFormDescription *const description = std::exchange(describing, nullptr);
    if (!Root)
        throw EFilerError("No component to read into");
    std::optional<TObjectNode> parsed;
    if (!description)
        parsed = TextForm ? ReadTextRoot(stream_) : TBinaryIn(stream_).ReadRoot();
    const TObjectNode &tree = description ? description->Tree : *parsed;
    if (!Classes::SameText(tree.ClassName, ClassNameOf(Root)))
        throw EFilerError("The stream holds a " + tree.ClassName + ", not a " + ClassNameOf(Root));
    // Every class the stream names must be known before anything is made.
    std::vector<const TObjectNode *> pending{&tree};
    while (!pending.empty()) {
        const TObjectNode *n = pending.back();
        pending.pop_back();
        if (n != &tree)
            Classes::FindClass(n->ClassName);
        for (const TObjectNode &c : n->Children)
            pending.push_back(&c);
    }

    // The class the description may already be proved for.
    std::optional<std::string> proving;
    if (description && !OnRootChecked && Root->ComponentCount() == 0)
        proving = ClassNameOf(Root);
    if (proving && description->Proved.count(*proving)) {
        // Should the reading fail after all, the description is checked again next time.
        bool read = false;
        TOnExit unproved([&] {
            if (!read)
                description->Proved.erase(*proving);
        });
        root_ = Root;
        Load(*this, *state_, Root, tree);
        read = true;
        return;
    }

    // A scratch copy of the root takes the first reading; only when that succeeds is
    // the real root read, with the same answers of the error hook.
    const TClassEntry &entry = Classes::FindClass(ClassNameOf(Root));
    {
        std::unique_ptr<TPersistent> made;
        {
            // A window that reads its description in its constructor must not do so
            // for the scratch copy: that copy gets the description from here.
            ++makingScratch;
            TOnExit done([] { --makingScratch; });
            made.reset(entry.Create ? entry.Create(nullptr) : nullptr);
        }
        auto *scratch = dynamic_cast<TComponent *>(made.get());
        if (!scratch)
            throw EFilerError("Class " + tree.ClassName + " is not a component");
        state_->scratch = true;
        state_->decisions.clear();
        root_ = scratch;
        TOnExit restored([&s = *state_] { s.scratch = false; });
        const bool fresh = proving && scratch->ComponentCount() == 0;
        Load(*this, *state_, scratch, tree);
        // Proved only when no error was let pass: an answer of the hook is not the description's.
        if (fresh && state_->decisions.empty())
            description->Proved.insert(*proving);
    }
    if (OnRootChecked)
        OnRootChecked(*this);
    root_ = Root;
    Load(*this, *state_, Root, tree);
}

// ---------------------------------------------------------------- conversions

namespace Classes {

void WriteComponent(TStream &Stream, TComponent *Instance) { TWriter(Stream).WriteRootComponent(Instance); }

void WriteComponentOfOwner(TStream &Stream, TComponent *Instance, bool Unnamed)
{
    TWriter writer(Stream);
    pendingOuter = Instance ? Instance->Owner() : nullptr;
    pendingUnnamed = Unnamed ? Instance : nullptr;
    TOnExit cleared([] { pendingOuter = pendingUnnamed = nullptr; });
    writer.WriteRootComponent(Instance);
}

void WriteComponentOfOwnerAsText(TStream &Stream, TComponent *Instance, bool Unnamed)
{
    TWriter writer(Stream);
    pendingOuter = Instance ? Instance->Owner() : nullptr;
    pendingUnnamed = Unnamed ? Instance : nullptr;
    pendingAsText = true;
    TOnExit cleared([] {
        pendingOuter = pendingUnnamed = nullptr;
        pendingAsText = false;
    });
    writer.WriteRootComponent(Instance);
}

void ReadComponent(TStream &Stream, TComponent *Instance) { TReader(Stream).ReadRootComponent(Instance); }

void ObjectBinaryToText(TStream &Input, TStream &Output)
{
    const TObjectNode tree = TBinaryIn(Input).ReadRoot();
    TTextOut out;
    out.WriteObject(tree, 0);
    Output.WriteString(out.Text);
}

void ObjectTextToBinary(TStream &Input, TStream &Output)
{
    const TObjectNode tree = ReadTextRoot(Input);
    TBinaryOut(Output).WriteRoot(tree);
}

std::string ComponentToText(TComponent *Instance)
{
    TMemoryStream binary;
    WriteComponent(binary, Instance);
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(binary, text);
    const std::vector<std::uint8_t> &b = text.Bytes();
    return std::string(b.begin(), b.end());
}

void ReadComponentText(std::string_view Text, TComponent *Instance, const std::function<void(TReader &Reader)> &Setup)
{
    TSpanStream input(reinterpret_cast<const std::uint8_t *>(Text.data()), Text.size());
    TMemoryStream binary;
    ObjectTextToBinary(input, binary);
    binary.SetPosition(0);
    TReader reader(binary);
    if (Setup)
        Setup(reader);
    reader.ReadRootComponent(Instance);
}

TObject *ObjectBeingRead() { return objectBeingRead; }

void ReadComponentResource(TComponent *Instance, std::string_view ResourceName,
                           const std::function<void(TReader &Reader)> &Setup)
{
    if (makingScratch > 0)
        return;
    // Resources do not change while the program runs: each is parsed once.
    thread_local std::map<std::string, std::unique_ptr<TFormDescription>, std::less<>> descriptions;
    auto known = descriptions.find(ResourceName);
    if (known == descriptions.end()) {
        QFile file(QStringLiteral(":/forms/") +
                   QString::fromUtf8(ResourceName.data(), static_cast<qsizetype>(ResourceName.size())));
        if (!file.open(QIODevice::ReadOnly))
            throw EResNotFound("Resource " + std::string(ResourceName) + " not found");
        const QByteArray text = file.readAll();
        // Parsed as a text form is read: converted to the binary form and that read back.
        TSpanStream input(reinterpret_cast<const std::uint8_t *>(text.constData()), std::size_t(text.size()));
        TMemoryStream binary;
        ObjectTextToBinary(input, binary);
        binary.SetPosition(0);
        auto description = std::make_unique<TFormDescription>();
        description->Tree = TBinaryIn(binary).ReadRoot();
        description->Binary = binary.Bytes();
        known = descriptions.emplace(std::string(ResourceName), std::move(description)).first;
    }
    TFormDescription &description = *known->second;
    TSpanStream binary(description.Binary.data(), description.Binary.size());
    TReader reader(binary);
    if (Setup) {
        // What the caller's hooks do to the reading is theirs: it is read as it stands.
        Setup(reader);
        reader.ReadRootComponent(Instance);
        return;
    }
    describing = &description;
    TOnExit handed([] { describing = nullptr; });
    reader.ReadRootComponent(Instance);
}

} // namespace Classes
