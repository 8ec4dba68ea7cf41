#include "platform/TypInfo.h"

#include <algorithm>
#include <atomic>

#include "platform/Classes.h"
#include "platform/rtl/ScopeGuards.h"

#include <QtCore/qmetaobject.h>
#include <QtCore/qvariant.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <locale>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <typeinfo>
#include <unordered_map>

namespace TypInfo {

namespace {

[[noreturn]] void Missing(std::string_view name)
{
    throw EPropertyError("Property " + std::string(name) + " does not exist");
}

[[noreturn]] void Invalid() { throw EPropertyError("Invalid property value"); }

const QMetaObject *MetaOf(const TObject *Instance)
{
    if (!Instance)
        throw EPropertyError("Invalid property value");
    return Instance->ClassType();
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Property names looked up without regard to letter case, without making a lower-case copy of
// each name asked for: the loader and every default recorded by name look up thousands.
struct TNoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const
    {
        // The first and the last eight characters and the length. Setting bit 5 of each
        // character folds the letters' cases together; names that differ otherwise and meet
        // here are told apart by the comparison.
        const std::size_t n = name.size();
        const std::size_t part = n < 8 ? n : 8;
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        if (part > 0) {
            std::memcpy(&head, name.data(), part);
            std::memcpy(&tail, name.data() + (n - part), part);
        }
        constexpr std::uint64_t fold = 0x2020202020202020ull;
        const std::uint64_t h = ((head | fold) * 0x9E3779B97F4A7C15ull) ^ (((tail | fold) + n) * 0xC2B2AE3D27D4EB4Full);
        return std::size_t(h ^ (h >> 29));
    }
};
struct TNoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        if (a.size() != b.size())
            return false;
        if (a == b)
            return true;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (LowerAscii(a[i]) != LowerAscii(b[i]))
                return false;
        return true;
    }
};

std::string Lowered(std::string_view name)
{
    std::string s(name);
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// The registered event types, by the name of their meta-type.

// A deque: a class's properties keep where their event type's binding is.
std::deque<std::pair<std::string, TEventBinding>> &EventBindings()
{
    static std::deque<std::pair<std::string, TEventBinding>> bindings;
    return bindings;
}

const TEventBinding *BindingOf(const QMetaProperty &prop)
{
    const char *name = prop.metaType().name();
    if (!name)
        return nullptr;
    for (const auto &[typeName, binding] : EventBindings())
        if (typeName == name)
            return &binding;
    return nullptr;
}

// The enumeration behind an enum or flag property, also when it is declared in a namespace.
QMetaEnum EnumOf(const QMetaProperty &prop)
{
    QMetaEnum e = prop.enumerator();
    if (e.isValid())
        return e;
    const QMetaObject *scope = prop.metaType().metaObject();
    if (!scope)
        return e;
    std::string type = prop.typeName();
    if (type.rfind("QFlags<", 0) == 0 && type.back() == '>')
        type = type.substr(7, type.size() - 8);
    const std::size_t cut = type.rfind("::");
    const std::string shortName = cut == std::string::npos ? type : type.substr(cut + 2);
    for (int i = 0; i < scope->enumeratorCount(); ++i) {
        QMetaEnum candidate = scope->enumerator(i);
        if (shortName == candidate.name() || shortName == candidate.enumName())
            return candidate;
    }
    return e;
}

bool IsEnumLike(const QMetaProperty &prop)
{
    return prop.isEnumType() || (prop.metaType().flags() & QMetaType::IsEnumeration);
}

TTypeKind KindOf(const QMetaProperty &prop)
{
    const QMetaType type = prop.metaType();
    if (IsEnumLike(prop)) {
        QMetaEnum e = EnumOf(prop);
        if (e.isValid() && e.isFlag())
            return TTypeKind::tkSet;
        return TTypeKind::tkEnumeration;
    }
    if (type.flags() & (QMetaType::PointerToGadget | QMetaType::PointerToQObject))
        return TTypeKind::tkClass;
    switch (type.id()) {
    case QMetaType::Bool:
        return TTypeKind::tkBool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return TTypeKind::tkInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TTypeKind::tkInt64;
    case QMetaType::Double:
    case QMetaType::Float:
        return TTypeKind::tkFloat;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return TTypeKind::tkString;
    default:
        break;
    }
    if (type == QMetaType::fromType<long double>())
        return TTypeKind::tkFloat;
    if (type == QMetaType::fromType<TNotifyEvent>() || BindingOf(prop))
        return TTypeKind::tkMethod;
    if (type == QMetaType::fromType<std::string>())
        return TTypeKind::tkString;
    return TTypeKind::tkUnknown;
}

TPropInfo InfoOf(const QMetaProperty &prop)
{
    TPropInfo info;
    info.Name = prop.name();
    info.Kind = KindOf(prop);
    info.TypeName = prop.typeName();
    info.Writable = prop.isWritable();
    info.Index = prop.propertyIndex();
    return info;
}

bool LessNoCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
}

} // namespace

// What reading and writing a property needs, worked out once per class: making a
// meta-property looks its enumeration up by name, and the kind depends on the type's name.
struct TPropDetail {
    // How a value of the property's type is read without a variant: reading a variant
    // makes one of the type first (on the heap for a text) and converts it after, and
    // every stream writer and every new object's defaults read dozens of properties.
    enum class TDirect { None, Int, Int64, Bool, Double, LongDouble, String, Enum, Pointer };
    // How a value is read as defaults and streams compare it (ReadValue): its kind and how
    // its type is read taken together, so that each of the many reads goes one way at once.
    enum class TRead {
        Int, Int64, IntOfBool, Enum8, Enum16, Enum32, Enum64, OrdinalOfVariant, // the ordinal
        Bool, BoolOfVariant,                                                   // a truth value
        Double, LongDouble, FloatOfVariant,                                    // a float
        String, StringOfVariant,                                               // a text
        NotifyEvent, BoundEvent,     // an event's handler name, without a variant
        Text                         // anything else, as ReadTextValue makes its text
    };

    QMetaProperty Prop;
    TTypeKind Kind = TTypeKind::tkUnknown;
    QMetaEnum Enum; // of an enumeration or a set
    TDirect Direct = TDirect::None;
    std::string_view Name;              // the meta-object's own text
    std::size_t DefaultAt = std::size_t(-1); // where the class records its default, if it does
    const QMetaObject *Owner = nullptr; // the class that declares the property
    int Relative = -1;                  // its index among that class's own properties
    int Size = 0;                       // of an enumeration's values
    bool NotifyEvent = false;           // a TNotifyEvent, read without a variant
    const TEventBinding *Binding = nullptr; // of an event of another registered type
    QMetaType Type;                     // the property's, asked for once
    TRead Read = TRead::Text;
};

namespace {

TPropDetail::TDirect DirectOf(const QMetaProperty &prop)
{
    using TDirect = TPropDetail::TDirect;
    const QMetaObject *owner = prop.enclosingMetaObject();
    if (!owner || !owner->d.static_metacall)
        return TDirect::None;
    const QMetaType type = prop.metaType();
    if (type.flags() & QMetaType::IsEnumeration) {
        const qsizetype size = type.sizeOf();
        return size == 1 || size == 2 || size == 4 || size == 8 ? TDirect::Enum : TDirect::None;
    }
    if (type.flags() & (QMetaType::PointerToGadget | QMetaType::PointerToQObject))
        return TDirect::Pointer;
    switch (type.id()) {
    case QMetaType::Int:
        return TDirect::Int;
    case QMetaType::LongLong:
        return TDirect::Int64;
    case QMetaType::Bool:
        return TDirect::Bool;
    case QMetaType::Double:
        return TDirect::Double;
    default:
        break;
    }
    if (type == QMetaType::fromType<long double>())
        return TDirect::LongDouble;
    if (type == QMetaType::fromType<std::string>())
        return TDirect::String;
    return TDirect::None;
}

// An event's handler is read into a buffer of the event's own type of at most this size.
constexpr std::size_t kHandlerBytes = 64;

TPropDetail::TRead ReadOf(const TPropDetail &d)
{
    using TDirect = TPropDetail::TDirect;
    using TRead = TPropDetail::TRead;
    switch (d.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
        switch (d.Direct) {
        case TDirect::Int:
            return TRead::Int;
        case TDirect::Int64:
            return TRead::Int64;
        case TDirect::Bool:
            return TRead::IntOfBool;
        case TDirect::Enum:
            return d.Size == 1 ? TRead::Enum8 : d.Size == 2 ? TRead::Enum16 : d.Size == 8 ? TRead::Enum64 : TRead::Enum32;
        default:
            return TRead::OrdinalOfVariant;
        }
    case TTypeKind::tkBool:
        return d.Direct == TDirect::Bool ? TRead::Bool : TRead::BoolOfVariant;
    case TTypeKind::tkFloat:
        return d.Direct == TDirect::Double ? TRead::Double
               : d.Direct == TDirect::LongDouble ? TRead::LongDouble
                                                 : TRead::FloatOfVariant;
    case TTypeKind::tkString:
        return d.Direct == TDirect::String ? TRead::String : TRead::StringOfVariant;
    case TTypeKind::tkMethod:
        if (d.NotifyEvent)
            return TRead::NotifyEvent;
        if (d.Binding && d.Owner && d.Owner->d.static_metacall && d.Type.sizeOf() <= qsizetype(kHandlerBytes)
            && d.Type.alignOf() <= qsizetype(alignof(std::max_align_t)))
            return TRead::BoundEvent;
        return TRead::Text;
    default:
        return TRead::Text;
    }
}

// The property read as the meta-object reads it into a variant, but into Buffer, a value of
// its own type; returns where the value is (Buffer, or the property's own storage when the
// class hands that back). Only for a property whose Direct is not None. Inline: every new
// object's defaults read dozens of properties, and the call is most of a read.
[[gnu::always_inline]] inline const void *ReadRaw(const TObject *Instance, const TPropDetail &detail, void *Buffer)
{
    int status = -1;
    void *argv[] = {Buffer, nullptr, &status};
    // A gadget is reached as the variant read reaches it: the object's address as the object.
    detail.Owner->d.static_metacall(reinterpret_cast<QObject *>(const_cast<TObject *>(Instance)),
                                    QMetaObject::ReadProperty, detail.Relative, argv);
    return argv[0];
}

// The property written as the meta-object writes a variant of exactly its type, from Value, a
// value of its own type, without making the variant. Only for a property whose Direct is not None.
void WriteRaw(TObject *Instance, const TPropDetail &detail, const void *Value)
{
    if (!detail.Prop.isWritable())
        throw EPropertyError("Property " + std::string(detail.Name) + " is read-only");
    int status = -1;
    int flags = 0;
    void *argv[] = {const_cast<void *>(Value), nullptr, &status, &flags};
    detail.Owner->d.static_metacall(reinterpret_cast<QObject *>(Instance), QMetaObject::WriteProperty,
                                    detail.Relative, argv);
}

template <typename T>
[[gnu::always_inline]] inline T ReadDirect(const TObject *Instance, const TPropDetail &detail)
{
    T value{};
    const void *at = ReadRaw(Instance, detail, &value);
    if (at != &value)
        value = *static_cast<const T *>(at);
    return value;
}

// What a class's defaults are read from: each published writable property that is no
// sub-object, once by name (the one reading by that name reaches), sorted by name.
struct TDefaultProp {
    std::string_view Name; // the meta-object's own text, which lives as long as the program
    const TPropDetail *Detail;
};

// A class's properties as every look-up by name, every list of them and every object's
// defaults need them, made once per class (and again after a new event type, which turns
// properties of unknown kind into events): otherwise each read and write by name, each
// stream writing an object and each new object recording its defaults would walk the
// class's properties and make each one's meta-property anew.
struct TClassData {
    std::vector<TPropDetail> Details;            // by the meta-object's index
    std::unordered_map<std::string, int, TNoCaseHash, TNoCaseEqual> ByName; // the last of the class's list by name
    std::vector<TPublishedProp> Published;       // what GetPropList lists
    std::vector<TDefaultProp> Defaults;

    explicit TClassData(const QMetaObject *meta)
    {
        const int count = meta->propertyCount();
        Details.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            TPropDetail d;
            d.Prop = meta->property(i);
            d.Kind = KindOf(d.Prop);
            if (d.Kind == TTypeKind::tkEnumeration || d.Kind == TTypeKind::tkSet)
                d.Enum = EnumOf(d.Prop);
            d.Direct = DirectOf(d.Prop);
            d.Name = d.Prop.name();
            d.Owner = d.Prop.enclosingMetaObject();
            d.Relative = d.Prop.relativePropertyIndex();
            d.Size = int(d.Prop.metaType().sizeOf());
            d.NotifyEvent = d.Prop.metaType() == QMetaType::fromType<TNotifyEvent>() && d.Owner && d.Owner->d.static_metacall;
            if (d.Kind == TTypeKind::tkMethod && !d.NotifyEvent)
                d.Binding = BindingOf(d.Prop);
            d.Type = d.Prop.metaType();
            d.Read = ReadOf(d);
            // Kept in the class's own spelling, which most look-ups use.
            ByName.insert_or_assign(std::string(d.Prop.name()), i);
            Details.push_back(d);
        }
        std::vector<std::string> withdrawn;
        for (int i = 0; i < meta->classInfoCount(); ++i)
            if (std::string_view(meta->classInfo(i).name()) == "Unpublished") {
                std::istringstream names(meta->classInfo(i).value());
                for (std::string name; std::getline(names, name, ',');)
                    withdrawn.push_back(Lowered(name));
            }
        for (int i = 0; i < count; ++i) {
            const TPropDetail &d = Details[std::size_t(i)];
            const std::string key = Lowered(d.Prop.name());
            if (std::find(withdrawn.begin(), withdrawn.end(), key) == withdrawn.end())
                Published.push_back(TPublishedProp{InfoOf(d.Prop), &Details[std::size_t(ByName.at(key))]});
        }
        for (const TPublishedProp &p : Published) {
            if (!p.Info.Writable || p.Info.Kind == TTypeKind::tkClass)
                continue;
            const std::string_view name = p.Detail->Prop.name();
            const auto at = std::lower_bound(Defaults.begin(), Defaults.end(), name,
                                             [](const TDefaultProp &d, std::string_view n) { return LessNoCase(d.Name, n); });
            if (at != Defaults.end() && !LessNoCase(name, at->Name))
                continue;
            Defaults.insert(at, TDefaultProp{name, p.Detail});
        }
        for (std::size_t i = 0; i < Defaults.size(); ++i)
            Details[std::size_t(Defaults[i].Detail - Details.data())].DefaultAt = i;
    }
};

// Counts registrations of event types: a class's data is made again after one.
std::atomic<unsigned> bindingsVersion{0};

const TClassData &ClassData(const QMetaObject *meta)
{
    struct TEntry {
        unsigned Version;
        const TClassData *Data;
    };
    // Never freed, nor the data a new event type replaced: objects destroyed at the
    // process's end may still read properties, and a writer may still go through a list.
    static auto *guard = new std::mutex;
    static auto *classes = new std::unordered_map<const QMetaObject *, TEntry>;
    const unsigned version = bindingsVersion.load();
    // Every object made records its defaults through its class's data, level by level: the
    // classes a thread asked for last are kept by the thread, without taking the lock.
    struct TSeen {
        const QMetaObject *Meta = nullptr;
        TEntry Entry{0, nullptr};
    };
    thread_local TSeen seen[64];
    TSeen &slot = seen[(reinterpret_cast<std::uintptr_t>(meta) >> 4) % 64];
    if (slot.Meta == meta && slot.Entry.Version == version)
        return *slot.Entry.Data;
    {
        const std::lock_guard<std::mutex> lock(*guard);
        const auto found = classes->find(meta);
        if (found != classes->end() && found->second.Version == version) {
            slot = TSeen{meta, found->second};
            return *found->second.Data;
        }
    }
    auto data = std::make_unique<TClassData>(meta);
    const std::lock_guard<std::mutex> lock(*guard);
    TEntry &entry = (*classes)[meta];
    if (!entry.Data || entry.Version != version)
        entry = TEntry{version, data.release()};
    slot = TSeen{meta, entry};
    return *entry.Data;
}

const TPropDetail &FindProp(const TObject *Instance, std::string_view name)
{
    const TClassData &data = ClassData(MetaOf(Instance));
    const auto found = data.ByName.find(name);
    if (found == data.ByName.end())
        Missing(name);
    return data.Details[std::size_t(found->second)];
}

QVariant Read(const TObject *Instance, const QMetaProperty &prop)
{
    return prop.readOnGadget(Instance);
}

void Write(TObject *Instance, const QMetaProperty &prop, const QVariant &value)
{
    if (!prop.isWritable())
        throw EPropertyError("Property " + std::string(prop.name()) + " is read-only");
    if (!prop.writeOnGadget(Instance, value))
        Invalid();
}

// Ordinal of an enum, flag, truth or integer value held in a variant.
std::int64_t OrdinalOf(const QVariant &v)
{
    const QMetaType type = v.metaType();
    if (type.flags() & QMetaType::IsEnumeration) {
        switch (type.sizeOf()) {
        case 1:
            return *static_cast<const std::int8_t *>(v.constData());
        case 2:
            return *static_cast<const std::int16_t *>(v.constData());
        case 8:
            return *static_cast<const std::int64_t *>(v.constData());
        default:
            return *static_cast<const std::int32_t *>(v.constData());
        }
    }
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        Invalid();
    return n;
}

// The ordinal of an integer, truth value, enumeration or set property, as OrdinalOf gives
// it of the property's variant.
std::int64_t OrdinalRead(const TObject *Instance, const TPropDetail &detail)
{
    using TDirect = TPropDetail::TDirect;
    switch (detail.Direct) {
    case TDirect::Int:
        return ReadDirect<int>(Instance, detail);
    case TDirect::Int64:
        return ReadDirect<qlonglong>(Instance, detail);
    case TDirect::Bool:
        return ReadDirect<bool>(Instance, detail) ? 1 : 0;
    case TDirect::Enum: {
        alignas(8) unsigned char raw[8] = {};
        const void *at = ReadRaw(Instance, detail, raw);
        switch (detail.Size) {
        case 1: {
            std::int8_t v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case 2: {
            std::int16_t v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case 8: {
            std::int64_t v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        default: {
            std::int32_t v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        }
    }
    default:
        return OrdinalOf(Read(Instance, detail.Prop));
    }
}

bool BoolRead(const TObject *Instance, const TPropDetail &detail)
{
    if (detail.Direct == TPropDetail::TDirect::Bool)
        return ReadDirect<bool>(Instance, detail);
    return Read(Instance, detail.Prop).toBool();
}

QVariant FromOrdinal(const QMetaProperty &prop, std::int64_t value)
{
    const QMetaType type = prop.metaType();
    if (IsEnumLike(prop)) {
        std::int8_t b = static_cast<std::int8_t>(value);
        std::int16_t h = static_cast<std::int16_t>(value);
        std::int32_t w = static_cast<std::int32_t>(value);
        switch (type.sizeOf()) {
        case 1:
            return QVariant(type, &b);
        case 2:
            return QVariant(type, &h);
        case 8:
            return QVariant(type, &value);
        default:
            return QVariant(type, &w);
        }
    }
    QVariant v(static_cast<qlonglong>(value));
    if (!v.convert(type))
        Invalid();
    return v;
}

int KeyIndex(const QMetaEnum &e, std::string_view ident)
{
    for (int i = 0; i < e.keyCount(); ++i)
        if (Classes::SameText(e.key(i), ident))
            return i;
    return -1;
}

std::string Trim(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ')
        ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ')
        --b;
    return std::string(s.substr(a, b - a));
}

std::string SetText(const QMetaEnum &e, std::int64_t bits, bool brackets)
{
    std::string out;
    for (int i = 0; i < e.keyCount(); ++i) {
        const std::int64_t k = e.value(i);
        if (k != 0 && (bits & k) == k) {
            if (!out.empty())
                out += ',';
            out += e.key(i);
        }
    }
    return brackets ? "[" + out + "]" : out;
}

std::int64_t ParseSet(const QMetaEnum &e, std::string_view text)
{
    std::string s = Trim(text);
    if (!s.empty() && s.front() == '[') {
        if (s.back() != ']')
            Invalid();
        s = s.substr(1, s.size() - 2);
    }
    std::int64_t bits = 0;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t comma = s.find(',', start);
        if (comma == std::string::npos)
            comma = s.size();
        const std::string ident = Trim(std::string_view(s).substr(start, comma - start));
        if (!ident.empty()) {
            const int k = KeyIndex(e, ident);
            if (k < 0)
                throw EPropertyError("Invalid property element: " + ident);
            bits |= e.value(k);
        }
        start = comma + 1;
    }
    return bits;
}

std::string FloatTextOf(long double value, bool extended)
{
    char buf[64];
    const int first = extended ? 18 : 15, last = extended ? 21 : 17;
    for (int digits = first; digits <= last; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*Lg", digits, value);
        const long double back = std::strtold(buf, nullptr);
        if (extended ? back == value : static_cast<double>(back) == static_cast<double>(value))
            break;
    }
    // snprintf follows the C locale, which the program never changes from "C".
    return buf;
}

long double ParseFloatText(std::string_view text)
{
    std::istringstream in{std::string(Trim(text))};
    in.imbue(std::locale::classic());
    long double value = 0;
    in >> value;
    if (in.fail() || !in.eof())
        Invalid();
    return value;
}

} // namespace

std::vector<TPropInfo> GetPropList(const QMetaObject *Meta)
{
    std::vector<TPropInfo> list;
    if (!Meta)
        return list;
    const std::vector<TPublishedProp> &props = ClassData(Meta).Published;
    list.reserve(props.size());
    for (const TPublishedProp &p : props)
        list.push_back(p.Info);
    return list;
}

const std::vector<TPublishedProp> &PublishedProps(const QMetaObject *Meta)
{
    static const std::vector<TPublishedProp> none;
    return Meta ? ClassData(Meta).Published : none;
}

std::vector<TPropInfo> GetPropList(const TObject *Instance) { return GetPropList(MetaOf(Instance)); }

std::vector<std::string> ClassAncestry(const TObject *Instance)
{
    std::vector<std::string> names;
    for (const QMetaObject *m = MetaOf(Instance); m; m = m->superClass())
        names.emplace_back(Classes::UnqualifiedName(m->className()));
    return names;
}

const QMetaObject *ClassParent(const QMetaObject *Meta) { return Meta ? Meta->superClass() : nullptr; }

bool IsPublishedProp(const TObject *Instance, std::string_view PropName)
{
    return PublishedPropKind(Instance, PropName).has_value();
}

std::optional<TTypeKind> PublishedPropKind(const TObject *Instance, std::string_view PropName)
{
    if (!Instance)
        return std::nullopt;
    const TClassData &data = ClassData(Instance->ClassType());
    const auto found = data.ByName.find(PropName);
    if (found == data.ByName.end())
        return std::nullopt;
    return data.Details[std::size_t(found->second)].Kind;
}

TPropInfo GetPropInfo(const TObject *Instance, std::string_view PropName)
{
    return InfoOf(FindProp(Instance, PropName).Prop);
}

TTypeKind PropType(const TObject *Instance, std::string_view PropName)
{
    return FindProp(Instance, PropName).Kind;
}

namespace {
std::int64_t OrdPropOf(const TObject *Instance, const TPropDetail &detail)
{
    switch (detail.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkBool:
        return OrdinalRead(Instance, detail);
    default:
        Invalid();
    }
}
} // namespace

namespace {
// An ordinal written as SetOrdProp's variant would write it, where the property's type is one
// that is written without a variant; false when it is not.
bool WriteOrdinalDirect(TObject *Instance, const TPropDetail &detail, std::int64_t Value)
{
    using TDirect = TPropDetail::TDirect;
    switch (detail.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
        break;
    case TTypeKind::tkBool:
        if (detail.Direct == TDirect::Bool) {
            const bool b = Value != 0;
            WriteRaw(Instance, detail, &b);
            return true;
        }
        return false;
    default:
        return false;
    }
    switch (detail.Direct) {
    case TDirect::Int: {
        // as the variant's conversion of a long long to an int does
        const int v = static_cast<int>(Value);
        WriteRaw(Instance, detail, &v);
        return true;
    }
    case TDirect::Int64: {
        const qlonglong v = Value;
        WriteRaw(Instance, detail, &v);
        return true;
    }
    case TDirect::Enum: {
        // the ordinal's low bytes, as FromOrdinal makes the enumeration's variant
        const std::int8_t b = static_cast<std::int8_t>(Value);
        const std::int16_t h = static_cast<std::int16_t>(Value);
        const std::int32_t w = static_cast<std::int32_t>(Value);
        switch (detail.Size) {
        case 1:
            WriteRaw(Instance, detail, &b);
            return true;
        case 2:
            WriteRaw(Instance, detail, &h);
            return true;
        case 8:
            WriteRaw(Instance, detail, &Value);
            return true;
        default:
            WriteRaw(Instance, detail, &w);
            return true;
        }
    }
    default:
        return false;
    }
}
} // namespace

std::int64_t GetOrdProp(const TObject *Instance, std::string_view PropName)
{
    return OrdPropOf(Instance, FindProp(Instance, PropName));
}

std::int64_t GetOrdProp(const TObject *Instance, const TPublishedProp &Prop)
{
    return OrdPropOf(Instance, *Prop.Detail);
}

void SetOrdProp(TObject *Instance, std::string_view PropName, std::int64_t Value)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    const QMetaProperty &prop = detail.Prop;
    if (WriteOrdinalDirect(Instance, detail, Value))
        return;
    switch (detail.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
        Write(Instance, prop, FromOrdinal(prop, Value));
        return;
    case TTypeKind::tkBool:
        Write(Instance, prop, QVariant(Value != 0));
        return;
    default:
        Invalid();
    }
}

namespace {
std::string EnumPropOf(const TObject *Instance, const TPropDetail &detail)
{
    const TTypeKind kind = detail.Kind;
    if (kind == TTypeKind::tkBool)
        return BoolRead(Instance, detail) ? "True" : "False";
    if (kind != TTypeKind::tkEnumeration)
        Invalid();
    const QMetaEnum &e = detail.Enum;
    const std::int64_t value = OrdinalRead(Instance, detail);
    const char *key = e.isValid() ? e.valueToKey(static_cast<int>(value)) : nullptr;
    return key ? std::string(key) : std::to_string(value);
}
} // namespace

std::string GetEnumProp(const TObject *Instance, std::string_view PropName)
{
    return EnumPropOf(Instance, FindProp(Instance, PropName));
}

std::string GetEnumProp(const TObject *Instance, const TPublishedProp &Prop)
{
    return EnumPropOf(Instance, *Prop.Detail);
}

std::vector<std::string> GetEnumNames(const TObject *Instance, std::string_view PropName)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    const TTypeKind kind = detail.Kind;
    if (kind == TTypeKind::tkBool)
        return {"False", "True"};
    if (kind != TTypeKind::tkEnumeration)
        Invalid();
    std::vector<std::string> names;
    const QMetaEnum e = detail.Enum;
    if (!e.isValid())
        return names;
    std::vector<std::pair<int, std::string>> byValue;
    for (int i = 0; i < e.keyCount(); ++i)
        byValue.emplace_back(e.value(i), e.key(i));
    std::stable_sort(byValue.begin(), byValue.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[value, name] : byValue)
        names.push_back(std::move(name));
    return names;
}

void SetEnumProp(TObject *Instance, std::string_view PropName, std::string_view Value)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    const QMetaProperty &prop = detail.Prop;
    const TTypeKind kind = detail.Kind;
    const std::string ident = Trim(Value);
    if (kind == TTypeKind::tkBool) {
        if (Classes::SameText(ident, "True"))
            Write(Instance, prop, QVariant(true));
        else if (Classes::SameText(ident, "False"))
            Write(Instance, prop, QVariant(false));
        else
            throw EPropertyError("Invalid property element: " + ident);
        return;
    }
    if (kind != TTypeKind::tkEnumeration)
        Invalid();
    const QMetaEnum e = detail.Enum;
    const int k = e.isValid() ? KeyIndex(e, ident) : -1;
    if (k < 0)
        throw EPropertyError("Invalid property element: " + ident);
    Write(Instance, prop, FromOrdinal(prop, e.value(k)));
}

namespace {
std::string SetPropOf(const TObject *Instance, const TPropDetail &detail, bool Brackets)
{
    if (detail.Kind != TTypeKind::tkSet)
        Invalid();
    return SetText(detail.Enum, OrdinalRead(Instance, detail), Brackets);
}
} // namespace

std::string GetSetProp(const TObject *Instance, std::string_view PropName, bool Brackets)
{
    return SetPropOf(Instance, FindProp(Instance, PropName), Brackets);
}

std::string GetSetProp(const TObject *Instance, const TPublishedProp &Prop, bool Brackets)
{
    return SetPropOf(Instance, *Prop.Detail, Brackets);
}

void SetSetProp(TObject *Instance, std::string_view PropName, std::string_view Value)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    const QMetaProperty &prop = detail.Prop;
    if (detail.Kind != TTypeKind::tkSet)
        Invalid();
    Write(Instance, prop, FromOrdinal(prop, ParseSet(detail.Enum, Value)));
}

// A string property's value, whichever of the string types it is published as.
static std::string StringOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<std::string>())
        return *static_cast<const std::string *>(v.constData());
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().toStdString();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray().toStdString();
    Invalid();
}

namespace {
std::string StringRead(const TObject *Instance, const TPropDetail &detail)
{
    if (detail.Direct == TPropDetail::TDirect::String)
        return ReadDirect<std::string>(Instance, detail);
    return StringOf(Read(Instance, detail.Prop));
}
} // namespace

std::string GetStrProp(const TObject *Instance, std::string_view PropName)
{
    return StringRead(Instance, FindProp(Instance, PropName));
}

std::string GetStrProp(const TObject *Instance, const TPublishedProp &Prop) { return StringRead(Instance, *Prop.Detail); }

void SetStrProp(TObject *Instance, std::string_view PropName, const std::string &Value)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    if (detail.Direct == TPropDetail::TDirect::String) {
        WriteRaw(Instance, detail, &Value);
        return;
    }
    const QMetaProperty &prop = detail.Prop;
    const QMetaType type = prop.metaType();
    if (type == QMetaType::fromType<std::string>())
        Write(Instance, prop, QVariant(type, &Value));
    else if (type.id() == QMetaType::QString)
        Write(Instance, prop, QVariant(QString::fromStdString(Value)));
    else if (type.id() == QMetaType::QByteArray)
        Write(Instance, prop, QVariant(QByteArray::fromStdString(Value)));
    else
        Invalid();
}

namespace {
// A float property's value; a double or long double read without a variant.
long double FloatRead(const TObject *Instance, const TPropDetail &detail)
{
    if (detail.Direct == TPropDetail::TDirect::LongDouble)
        return ReadDirect<long double>(Instance, detail);
    if (detail.Direct == TPropDetail::TDirect::Double)
        return static_cast<long double>(ReadDirect<double>(Instance, detail));
    const QVariant v = Read(Instance, detail.Prop);
    if (v.metaType() == QMetaType::fromType<long double>())
        return *static_cast<const long double *>(v.constData());
    return v.toDouble();
}

long double FloatPropOf(const TObject *Instance, const TPropDetail &detail)
{
    if (detail.Kind != TTypeKind::tkFloat)
        Invalid();
    return FloatRead(Instance, detail);
}

} // namespace

long double GetFloatProp(const TObject *Instance, std::string_view PropName)
{
    return FloatPropOf(Instance, FindProp(Instance, PropName));
}

long double GetFloatProp(const TObject *Instance, const TPublishedProp &Prop)
{
    return FloatPropOf(Instance, *Prop.Detail);
}

void SetFloatProp(TObject *Instance, std::string_view PropName, long double Value)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    const QMetaProperty &prop = detail.Prop;
    if (detail.Kind != TTypeKind::tkFloat)
        Invalid();
    if (detail.Direct == TPropDetail::TDirect::LongDouble) {
        WriteRaw(Instance, detail, &Value);
        return;
    }
    if (detail.Direct == TPropDetail::TDirect::Double) {
        const double d = static_cast<double>(Value);
        WriteRaw(Instance, detail, &d);
        return;
    }
    const QMetaType type = prop.metaType();
    if (type == QMetaType::fromType<long double>()) {
        Write(Instance, prop, QVariant(type, &Value));
    } else if (type.id() == QMetaType::Float) {
        const float f = static_cast<float>(Value);
        Write(Instance, prop, QVariant(f));
    } else {
        Write(Instance, prop, QVariant(static_cast<double>(Value)));
    }
}

namespace {
// A sub-object property's value. Published classes keep their TObject part first, so the
// pointer is the object's.
TObject *ObjectRead(const TObject *Instance, const TPropDetail &detail)
{
    if (detail.Direct == TPropDetail::TDirect::Pointer)
        return static_cast<TObject *>(ReadDirect<void *>(Instance, detail));
    const QVariant v = Read(Instance, detail.Prop);
    return static_cast<TObject *>(*static_cast<void *const *>(v.constData()));
}

TObject *ObjectPropOf(const TObject *Instance, const TPropDetail &detail)
{
    if (detail.Kind != TTypeKind::tkClass)
        Invalid();
    return ObjectRead(Instance, detail);
}
} // namespace

TObject *GetObjectProp(const TObject *Instance, std::string_view PropName)
{
    return ObjectPropOf(Instance, FindProp(Instance, PropName));
}

TObject *GetObjectProp(const TObject *Instance, const TPublishedProp &Prop)
{
    return ObjectPropOf(Instance, *Prop.Detail);
}

void SetObjectProp(TObject *Instance, std::string_view PropName, TObject *Value)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    const QMetaProperty &prop = detail.Prop;
    if (detail.Kind != TTypeKind::tkClass)
        Invalid();
    const QMetaObject *wanted = prop.metaType().metaObject();
    if (Value && wanted && !Value->InheritsFrom(wanted->className()))
        Invalid();
    void *p = Value;
    Write(Instance, prop, QVariant(prop.metaType(), &p));
}

TNotifyEvent GetMethodProp(const TObject *Instance, std::string_view PropName)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    const QMetaProperty &prop = detail.Prop;
    if (detail.Kind != TTypeKind::tkMethod)
        Invalid();
    return Read(Instance, prop).value<TNotifyEvent>();
}

void SetMethodProp(TObject *Instance, std::string_view PropName, const TNotifyEvent &Value)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    const QMetaProperty &prop = detail.Prop;
    if (detail.Kind != TTypeKind::tkMethod)
        Invalid();
    if (prop.metaType() != QMetaType::fromType<TNotifyEvent>()) {
        // Another signature: only clearing it is possible this way.
        if (Value)
            Invalid();
        Write(Instance, prop, QVariant(prop.metaType()));
        return;
    }
    // A form's description binds its handlers one by one, each without a variant of it.
    if (detail.NotifyEvent) {
        WriteRaw(Instance, detail, &Value);
        return;
    }
    Write(Instance, prop, QVariant::fromValue(Value));
}

void RegisterEventBinding(const std::string &TypeName, TEventBinding Binding)
{
    for (auto &[typeName, binding] : EventBindings())
        if (typeName == TypeName) {
            binding = std::move(Binding);
            return;
        }
    EventBindings().emplace_back(TypeName, std::move(Binding));
    // A property of the new event type is an event from now on, not a value of unknown kind.
    ++bindingsVersion;
}

namespace {
// A method's name as it is compared, without a copy of it for each method looked through.
std::string_view NameView(const QByteArray &Name) { return std::string_view(Name.constData(), std::size_t(Name.size())); }
} // namespace

int FindInvokable(const TObject *Root, std::string_view Method, int Count, std::string &Spelling)
{
    if (!Root)
        return -1;
    const QMetaObject *meta = Root->ClassType();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.parameterCount() != Count || !Classes::SameText(NameView(m.name()), Method))
            continue;
        Spelling = m.name().toStdString();
        return i;
    }
    return -1;
}

void CallInvokable(TObject *Root, int Index, int Count, void *const *Args)
{
    const QMetaMethod m = Root->ClassType()->method(Index);
    constexpr int kMost = 10;
    if (Count > kMost || Count != m.parameterCount())
        throw EPropertyError("Method " + m.name().toStdString() + " cannot be called with these arguments");
    // The names must outlive the call; the arguments are passed as the caller holds them,
    // so a reference argument reaches the method as that reference.
    QByteArray names[kMost];
    QGenericArgument a[kMost];
    for (int i = 0; i < Count; ++i) {
        names[i] = m.parameterTypeName(i);
        a[i] = QGenericArgument(names[i].constData(), Args[i]);
    }
    m.invokeOnGadget(Root, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
}

bool BindMethodProp(TObject *Instance, std::string_view PropName, TObject *Root, const std::string &MethodName)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    const QMetaProperty &prop = detail.Prop;
    if (detail.Kind != TTypeKind::tkMethod)
        Invalid();
    if (const TEventBinding *binding = BindingOf(prop); binding && prop.metaType() != QMetaType::fromType<TNotifyEvent>()) {
        QVariant handler(prop.metaType());
        if (!binding->Bind(handler.data(), Root, MethodName))
            return false;
        Write(Instance, prop, handler);
        return true;
    }
    TNotifyEvent handler = MethodHandler(Root, MethodName);
    if (!handler)
        return false;
    Write(Instance, prop, QVariant::fromValue(NamedHandler(HandlerName(handler), std::move(handler))));
    return true;
}

bool IsNotifyEventProp(const TObject *Instance, std::string_view PropName)
{
    return FindProp(Instance, PropName).Prop.metaType() == QMetaType::fromType<TNotifyEvent>();
}

TNotifyEvent MethodHandler(TObject *Instance, std::string_view MethodName)
{
    if (!Instance)
        return {};
    const QMetaObject *meta = Instance->ClassType();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.parameterCount() != 1 || m.parameterMetaType(0) != QMetaType::fromType<TObject *>()
            || !Classes::SameText(NameView(m.name()), MethodName))
            continue;
        return NamedHandler(m.name().toStdString(), [Instance, m](TObject *Sender) {
            m.invokeOnGadget(Instance, Q_ARG(TObject *, Sender));
        });
    }
    return {};
}

namespace {
// A handler that remembers the method it calls by name.
struct TNamedHandler {
    std::string Name;
    TNotifyEvent Call;
    void operator()(TObject *Sender) const { Call(Sender); }
};
} // namespace

TNotifyEvent NamedHandler(const std::string &MethodName, TNotifyEvent Handler)
{
    if (!Handler || Handler.target<TNamedHandler>())
        return Handler;
    return TNamedHandler{MethodName, std::move(Handler)};
}

namespace {
const std::string *NameOf(const TNotifyEvent &Handler)
{
    const TNamedHandler *named = Handler.target<TNamedHandler>();
    return named ? &named->Name : nullptr;
}
} // namespace

std::string HandlerName(const TNotifyEvent &Handler)
{
    const std::string *name = NameOf(Handler);
    return name ? *name : std::string();
}

std::string FloatToText(long double Value, bool Extended) { return FloatTextOf(Value, Extended); }

long double TextToFloat(std::string_view Text) { return ParseFloatText(Text); }

namespace {

// The text of a sub-object, an event or a value of unknown kind, as ReadValue keeps it.
// Apart from ReadValue because these need a large frame (a variant, temporaries that are
// destroyed on the way out) that every ordinal read would otherwise set up.
[[gnu::noinline]] void ReadTextValue(const TObject *Instance, const TPropDetail &detail, TDefaultValue &Value)
{
    switch (detail.Kind) {
    case TTypeKind::tkClass: {
        auto *obj = ObjectRead(Instance, detail);
        if (!obj)
            Value.Text.clear();
        else if (auto *c = dynamic_cast<TComponent *>(obj))
            Value.Text = c->Name();
        else
            Value.Text = "(" + obj->ClassName() + ")";
        return;
    }
    case TTypeKind::tkMethod:
        if (detail.Prop.metaType() != QMetaType::fromType<TNotifyEvent>()) {
            const QVariant handler = Read(Instance, detail.Prop);
            Value.Text = detail.Binding && handler.isValid() ? detail.Binding->Name(handler.constData()) : std::string();
            return;
        }
        Value.Text = HandlerName(Read(Instance, detail.Prop).value<TNotifyEvent>());
        return;
    default:
        break;
    }
    Value.Text = Read(Instance, detail.Prop).toString().toStdString();
}

// A handler of an event's own type, as a variant would hold it, destroyed however the read
// that fills it ends.
class THandlerBuffer {
public:
    explicit THandlerBuffer(QMetaType Type) : type_(Type) { type_.construct(data_); }
    ~THandlerBuffer() { type_.destruct(data_); }
    THandlerBuffer(const THandlerBuffer &) = delete;
    THandlerBuffer &operator=(const THandlerBuffer &) = delete;
    void *Data() { return data_; }

private:
    QMetaType type_;
    alignas(std::max_align_t) unsigned char data_[kHandlerBytes];
};

// A property's value as the text of it is made from: the ordinal, the float or the text
// itself (a string, an event's handler name, a value of unknown kind).
void ReadValue(const TObject *Instance, const TPropDetail &detail, TDefaultValue &Value)
{
    using TRead = TPropDetail::TRead;
    std::int64_t bits = 0;
    switch (detail.Read) {
    case TRead::Int:
        bits = ReadDirect<int>(Instance, detail);
        break;
    case TRead::Int64:
        bits = ReadDirect<qlonglong>(Instance, detail);
        break;
    case TRead::IntOfBool:
    case TRead::Bool:
        bits = ReadDirect<bool>(Instance, detail) ? 1 : 0;
        break;
    case TRead::Enum8:
        bits = ReadDirect<std::int8_t>(Instance, detail);
        break;
    case TRead::Enum16:
        bits = ReadDirect<std::int16_t>(Instance, detail);
        break;
    case TRead::Enum32:
        bits = ReadDirect<std::int32_t>(Instance, detail);
        break;
    case TRead::Enum64:
        bits = ReadDirect<std::int64_t>(Instance, detail);
        break;
    case TRead::OrdinalOfVariant:
        bits = OrdinalOf(Read(Instance, detail.Prop));
        break;
    case TRead::BoolOfVariant:
        bits = Read(Instance, detail.Prop).toBool() ? 1 : 0;
        break;
    case TRead::Double:
    case TRead::LongDouble:
    case TRead::FloatOfVariant:
        Value.Bits = 0;
        Value.Float = FloatRead(Instance, detail);
        Value.Text.clear();
        return;
    case TRead::String:
    case TRead::StringOfVariant:
        Value.Bits = 0;
        Value.Float = 0;
        Value.Text = StringRead(Instance, detail);
        return;
    case TRead::NotifyEvent: {
        Value.Bits = 0;
        Value.Float = 0;
        // The name is copied into the text the value held, whose room is kept.
        const TNotifyEvent handler = ReadDirect<TNotifyEvent>(Instance, detail);
        if (const std::string *name = NameOf(handler))
            Value.Text = *name;
        else
            Value.Text.clear();
        return;
    }
    case TRead::BoundEvent: {
        Value.Bits = 0;
        Value.Float = 0;
        THandlerBuffer handler(detail.Type);
        Value.Text = detail.Binding->Name(ReadRaw(Instance, detail, handler.Data()));
        return;
    }
    case TRead::Text:
        Value.Bits = 0;
        Value.Float = 0;
        ReadTextValue(Instance, detail, Value);
        return;
    }
    Value.Bits = bits;
    Value.Float = 0;
    Value.Text.clear();
}

// The text of a value ReadValue read, as streams and defaults hold it.
std::string TextOfValue(const TPropDetail &detail, const TDefaultValue &Value)
{
    const QMetaEnum &e = detail.Enum;
    switch (detail.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
        return std::to_string(Value.Bits);
    case TTypeKind::tkBool:
        return Value.Bits ? "True" : "False";
    case TTypeKind::tkEnumeration: {
        const char *key = e.isValid() ? e.valueToKey(static_cast<int>(Value.Bits)) : nullptr;
        return key ? std::string(key) : std::to_string(Value.Bits);
    }
    case TTypeKind::tkSet:
        return SetText(e, Value.Bits, true);
    case TTypeKind::tkFloat:
        return FloatTextOf(Value.Float, detail.Prop.metaType() == QMetaType::fromType<long double>());
    default:
        return Value.Text;
    }
}

// The text of a property as streams and defaults hold it.
std::string PropTextOf(const TObject *Instance, const TPropDetail &detail)
{
    TDefaultValue value;
    ReadValue(Instance, detail, value);
    return TextOfValue(detail, value);
}

} // namespace

std::string GetPropText(const TObject *Instance, std::string_view PropName)
{
    return PropTextOf(Instance, FindProp(Instance, PropName));
}

std::string GetPropText(const TObject *Instance, const TPublishedProp &Prop) { return PropTextOf(Instance, *Prop.Detail); }

std::vector<std::pair<std::string_view, std::string>> GetDefaultTexts(const TObject *Instance)
{
    std::vector<TDefaultValue> values;
    ReadDefaultValues(Instance, values);
    return DefaultTextsOf(Instance, values);
}

void ReadDefaultValues(const TObject *Instance, std::vector<TDefaultValue> &Values)
{
    const std::vector<TDefaultProp> &props = ClassData(MetaOf(Instance)).Defaults;
    Values.resize(props.size());
    for (std::size_t i = 0; i < props.size(); ++i)
        ReadValue(Instance, *props[i].Detail, Values[i]);
}

bool DefaultsCover(const QMetaObject *Outer, const QMetaObject *Inner)
{
    const std::vector<TDefaultProp> &outer = ClassData(Outer).Defaults;
    const std::vector<TDefaultProp> &inner = ClassData(Inner).Defaults;
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end(),
                         [](const TDefaultProp &a, const TDefaultProp &b) { return LessNoCase(a.Name, b.Name); });
}

struct TNamedProps {
    std::vector<const TPropDetail *> Details;
};

std::shared_ptr<const TNamedProps> NamedProps(const TObject *Instance, std::initializer_list<std::string_view> Names)
{
    // Held by the thread's last look-ups, shared, as a read may make an object that looks
    // up names of its own meanwhile.
    struct TLookup {
        const TClassData *Data = nullptr;
        std::vector<std::string> Names;
        std::shared_ptr<const TNamedProps> Props;
    };
    constexpr std::size_t kKept = 8;
    thread_local TLookup kept[kKept];
    thread_local std::size_t next = 0;
    // Class data is never freed, and made anew after a new event type: its address says both.
    const TClassData &data = ClassData(MetaOf(Instance));
    for (const TLookup &k : kept)
        if (k.Data == &data && std::equal(k.Names.begin(), k.Names.end(), Names.begin(), Names.end()))
            return k.Props;
    TLookup found;
    auto props = std::make_shared<TNamedProps>();
    for (std::string_view name : Names) {
        const auto at = data.ByName.find(name);
        if (at == data.ByName.end())
            Missing(name);
        found.Names.emplace_back(name);
        props->Details.push_back(&data.Details[std::size_t(at->second)]);
    }
    found.Data = &data;
    found.Props = std::move(props);
    TLookup &slot = kept[next++ % kKept];
    slot = std::move(found);
    return slot.Props;
}

void ReadNamedValues(const TObject *Instance, const TNamedProps &Props, std::vector<TDefaultValue> &Values)
{
    Values.resize(Props.Details.size());
    for (std::size_t i = 0; i < Props.Details.size(); ++i)
        ReadValue(Instance, *Props.Details[i], Values[i]);
}

std::string NamedValueText(const TNamedProps &Props, std::size_t Index, const TDefaultValue &Value)
{
    return TextOfValue(*Props.Details.at(Index), Value);
}

std::vector<std::pair<std::string_view, std::string>> DefaultTextsOf(const TObject *Instance,
                                                                     const std::vector<TDefaultValue> &Values)
{
    const std::vector<TDefaultProp> &props = ClassData(MetaOf(Instance)).Defaults;
    if (Values.size() != props.size())
        Invalid();
    std::vector<std::pair<std::string_view, std::string>> texts;
    texts.reserve(props.size());
    for (std::size_t i = 0; i < props.size(); ++i)
        texts.emplace_back(props[i].Name, TextOfValue(*props[i].Detail, Values[i]));
    return texts;
}

void SetPropText(TObject *Instance, std::string_view PropName, std::string_view Value)
{
    const TPropDetail &detail = FindProp(Instance, PropName);
    switch (detail.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
        const std::string text = Trim(Value);
        char *end = nullptr;
        errno = 0;
        const long long n = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || errno == ERANGE)
            Invalid();
        SetOrdProp(Instance, PropName, n);
        return;
    }
    case TTypeKind::tkBool:
    case TTypeKind::tkEnumeration:
        SetEnumProp(Instance, PropName, Value);
        return;
    case TTypeKind::tkSet:
        SetSetProp(Instance, PropName, Value);
        return;
    case TTypeKind::tkFloat:
        SetFloatProp(Instance, PropName, ParseFloatText(Value));
        return;
    case TTypeKind::tkString:
        SetStrProp(Instance, PropName, std::string(Value));
        return;
    case TTypeKind::tkClass:
    case TTypeKind::tkMethod:
    case TTypeKind::tkUnknown:
        break;
    }
    Invalid();
}

std::string GetEnumName(const QMetaObject *Scope, std::string_view TypeName, int Value)
{
    if (!Scope)
        return std::string();
    const int i = Scope->indexOfEnumerator(std::string(TypeName).c_str());
    if (i < 0)
        return std::string();
    const char *key = Scope->enumerator(i).valueToKey(Value);
    return key ? std::string(key) : std::string();
}

int GetEnumValue(const QMetaObject *Scope, std::string_view TypeName, std::string_view Ident)
{
    if (!Scope)
        return -1;
    const int i = Scope->indexOfEnumerator(std::string(TypeName).c_str());
    if (i < 0)
        return -1;
    const QMetaEnum e = Scope->enumerator(i);
    const int k = KeyIndex(e, Trim(Ident));
    return k < 0 ? -1 : e.value(k);
}

bool IsStoredProp(const TObject *Instance, std::string_view PropName) { return IsStoredProp(Instance, PropName, nullptr); }

namespace {
// Persistent is Instance as a TPersistent, nullptr when it is none.
bool IsStored(const TObject *Instance, const TPersistent *persistent, const TPropDetail &detail, const TObject *Fresh,
              TFreshTexts *Texts)
{
    const QMetaProperty &prop = detail.Prop;
    if (!prop.isStored())
        return false;
    const bool subObject = detail.Kind == TTypeKind::tkClass;
    // A sub-object is written through its own properties, so it needs no setter.
    if (!prop.isWritable() && !subObject)
        return false;
    if (persistent) {
        if (std::optional<bool> rule = persistent->PropStored(detail.Name))
            return *rule;
        if (subObject)
            return true;
        if (const std::string *def = persistent->DefaultText(detail.Name, detail.DefaultAt)) {
            const std::string text = PropTextOf(Instance, detail);
            if (text != *def)
                return true;
            if (!Fresh || typeid(*Fresh) != typeid(*Instance))
                return false;
            return Texts ? text != Texts->Of(Fresh, detail) : text != PropTextOf(Fresh, detail);
        }
    }
    return true;
}

bool IsStored(const TObject *Instance, const TPropDetail &detail, const TObject *Fresh, TFreshTexts *Texts)
{
    return IsStored(Instance, dynamic_cast<const TPersistent *>(Instance), detail, Fresh, Texts);
}
} // namespace

bool IsStoredProp(const TObject *Instance, std::string_view PropName, const TObject *Fresh)
{
    return IsStored(Instance, FindProp(Instance, PropName), Fresh, nullptr);
}

bool IsStoredProp(const TObject *Instance, const TPublishedProp &Prop, const TObject *Fresh)
{
    return IsStored(Instance, *Prop.Detail, Fresh, nullptr);
}

std::size_t TFreshTexts::THash::operator()(const std::pair<const TObject *, const TPropDetail *> &Key) const
{
    const std::hash<const void *> hash;
    return hash(Key.first) * 31 + hash(Key.second);
}

const std::string &TFreshTexts::Of(const TObject *Fresh, const TPropDetail &Detail)
{
    const auto [at, made] = texts_.try_emplace({Fresh, &Detail});
    if (made)
        at->second = PropTextOf(Fresh, Detail);
    return at->second;
}

bool IsStoredProp(const TObject *Instance, const TPublishedProp &Prop, const TObject *Fresh, TFreshTexts &Texts)
{
    return IsStored(Instance, *Prop.Detail, Fresh, &Texts);
}

bool IsStoredProp(const TObject *Instance, const TPersistent *Persistent, const TPublishedProp &Prop,
                  const TObject *Fresh, TFreshTexts &Texts)
{
    return IsStored(Instance, Persistent, *Prop.Detail, Fresh, &Texts);
}

} // namespace TypInfo
