// Published properties: read and write a property of an object by its name, list a
// class's published properties, and convert enumeration and set values to and from
// their identifiers. Built on the meta-object of each class (Q_GADGET, Q_PROPERTY,
// Q_ENUM, Q_FLAG); this header keeps Qt out of its users.
//
// Conventions for published classes:
// - enumerations are Q_ENUM (or Q_ENUM_NS, then the property type is written with its
//   namespace) and hold ordinals 0, 1, 2 ...;
// - sets are Q_FLAG types whose element values are the bit masks 1 << ordinal;
// - texts are std::string, numbers int / qint64 / double / long double, truth values bool;
// - sub-objects are pointers to published classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TObject;
class TPersistent;
struct QMetaObject;

using TNotifyEvent = std::function<void(TObject *Sender)>;

namespace TypInfo {

enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkInt64,
    tkFloat,
    tkEnumeration,
    tkBool,
    tkSet,
    tkString,
    tkClass,
    tkMethod // an event: a TNotifyEvent property, or one of a registered event type
};

struct TPropInfo {
    std::string Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
    std::string TypeName;
    bool Writable = false;
    int Index = -1; // index in the class's meta-object
};

// Published properties of the object's class, inherited ones first, each class's in
// the order it declares them. A class withdraws inherited properties it does not publish
// with Q_CLASSINFO("Unpublished", "Name1,Name2"): they are left out of the list (so out of
// streams, defaults and editors) and stay reachable by name.
std::vector<TPropInfo> GetPropList(const TObject *Instance);
std::vector<TPropInfo> GetPropList(const QMetaObject *Meta);

// What reading a published property through its entry needs, worked out once per class.
struct TPropDetail;
// An entry of a class's published properties: what GetPropList lists, with the property
// that reading by its name reaches (a name a derived class declares again reaches the
// derived one).
struct TPublishedProp {
    TPropInfo Info;
    const TPropDetail *Detail = nullptr;
};
// The published properties of a class as GetPropList lists them, made once per class and
// kept for the program's life: for those that go through every property of many objects
// (stream writers), which then read each property of an object of exactly this class
// through its entry (the overloads below) without looking its name up.
const std::vector<TPublishedProp> &PublishedProps(const QMetaObject *Meta);
// The published classes of the object, from its own up to TObject, without namespaces.
std::vector<std::string> ClassAncestry(const TObject *Instance);
// The published class a class derives from; nullptr for TObject.
const QMetaObject *ClassParent(const QMetaObject *Meta);
// Case-insensitive lookup; false when the class has no such published property.
bool IsPublishedProp(const TObject *Instance, std::string_view PropName);
TPropInfo GetPropInfo(const TObject *Instance, std::string_view PropName); // EPropertyError when missing
TTypeKind PropType(const TObject *Instance, std::string_view PropName);
// The kind of the property, none when the instance has no property of that name: the two
// above in one look-up, for a reader that asks both of every property it reads.
std::optional<TTypeKind> PublishedPropKind(const TObject *Instance, std::string_view PropName);

// Typed access. A missing property raises EPropertyError "Property <name> does not
// exist"; a value of the wrong kind raises EPropertyError "Invalid property value".
std::int64_t GetOrdProp(const TObject *Instance, std::string_view PropName);
std::int64_t GetOrdProp(const TObject *Instance, const TPublishedProp &Prop);
void SetOrdProp(TObject *Instance, std::string_view PropName, std::int64_t Value);
std::string GetEnumProp(const TObject *Instance, std::string_view PropName);
std::string GetEnumProp(const TObject *Instance, const TPublishedProp &Prop);
void SetEnumProp(TObject *Instance, std::string_view PropName, std::string_view Value);
// The identifiers of an enumerated property's type, by ordinal from the lowest; a truth
// value gives "False", "True". Raises EPropertyError for a property of another kind.
std::vector<std::string> GetEnumNames(const TObject *Instance, std::string_view PropName);
// Set in the form "[a,b]" (elements in declaration order); Brackets false leaves them off.
std::string GetSetProp(const TObject *Instance, std::string_view PropName, bool Brackets = true);
std::string GetSetProp(const TObject *Instance, const TPublishedProp &Prop, bool Brackets = true);
void SetSetProp(TObject *Instance, std::string_view PropName, std::string_view Value);
std::string GetStrProp(const TObject *Instance, std::string_view PropName);
std::string GetStrProp(const TObject *Instance, const TPublishedProp &Prop);
void SetStrProp(TObject *Instance, std::string_view PropName, const std::string &Value);
long double GetFloatProp(const TObject *Instance, std::string_view PropName);
long double GetFloatProp(const TObject *Instance, const TPublishedProp &Prop);
void SetFloatProp(TObject *Instance, std::string_view PropName, long double Value);
TObject *GetObjectProp(const TObject *Instance, std::string_view PropName);
TObject *GetObjectProp(const TObject *Instance, const TPublishedProp &Prop);
void SetObjectProp(TObject *Instance, std::string_view PropName, TObject *Value);

// Events. Streams name the handler: GetPropText gives the name it was bound by, empty
// for none or for a handler made in code.
TNotifyEvent GetMethodProp(const TObject *Instance, std::string_view PropName);
void SetMethodProp(TObject *Instance, std::string_view PropName, const TNotifyEvent &Value);
// A handler that calls the method MethodName of Instance's class, declared
// Q_INVOKABLE with one TObject * argument; empty when the class has no such method.
TNotifyEvent MethodHandler(TObject *Instance, std::string_view MethodName);
// Handler under the name of the method it stands for, so a stream can write that name;
// a handler that has a name keeps it.
TNotifyEvent NamedHandler(const std::string &MethodName, TNotifyEvent Handler);
// The name a handler was bound by; empty for none or for one made in code.
std::string HandlerName(const TNotifyEvent &Handler);

// Events of other signatures (std::function<void(A...)>) are published the same way
// once their type is registered under its meta-type's name: a
// form description binds one to a method of the root declared Q_INVOKABLE with the
// event's arguments (references where the event has them), and writes that method's
// name back.
struct TEventBinding {
    // Makes the handler at Handler call Root's method Method; false when Root has none.
    std::function<bool(void *Handler, TObject *Root, const std::string &Method)> Bind;
    // The method the handler at Handler was bound to; empty for none or one made in code.
    std::function<std::string(const void *Handler)> Name;
};
void RegisterEventBinding(const std::string &TypeName, TEventBinding Binding);
// The index of Root's invokable method Method (letter case ignored) taking Count
// arguments, with the method's own spelling; -1 when there is none.
int FindInvokable(const TObject *Root, std::string_view Method, int Count, std::string &Spelling);
// Calls method Index of Root; Args point at its Count arguments.
void CallInvokable(TObject *Root, int Index, int Count, void *const *Args);
// Binds the event PropName of Instance to the method MethodName of Root, whatever the
// event's signature; false (and nothing changed) when Root has no such method.
bool BindMethodProp(TObject *Instance, std::string_view PropName, TObject *Root, const std::string &MethodName);
// Whether PropName is an event of the one-argument TNotifyEvent signature.
bool IsNotifyEventProp(const TObject *Instance, std::string_view PropName);

template <typename Fn>
struct TEventType;

template <typename... A>
struct TEventType<std::function<void(A...)>> {
    static void Register(const std::string &TypeName)
    {
        static_assert(sizeof...(A) > 0, "an event has at least its sender");
        struct TNamed {
            std::string Name;
            TObject *Root;
            int Index;
            void operator()(A... a) const
            {
                void *const args[] = {const_cast<void *>(static_cast<const void *>(std::addressof(a)))...};
                CallInvokable(Root, Index, static_cast<int>(sizeof...(A)), args);
            }
        };
        using Fn = std::function<void(A...)>;
        TEventBinding b;
        b.Bind = [](void *Handler, TObject *Root, const std::string &Method) {
            std::string spelling;
            const int index = FindInvokable(Root, Method, static_cast<int>(sizeof...(A)), spelling);
            if (index < 0)
                return false;
            *static_cast<Fn *>(Handler) = TNamed{spelling, Root, index};
            return true;
        };
        b.Name = [](const void *Handler) {
            const TNamed *named = static_cast<const Fn *>(Handler)->template target<TNamed>();
            return named ? named->Name : std::string();
        };
        RegisterEventBinding(TypeName, std::move(b));
    }
};

// Registers the event type Fn, a std::function<void(A...)>, under TypeName.
template <typename Fn>
void RegisterEventType(const std::string &TypeName)
{
    TEventType<Fn>::Register(TypeName);
}

// Floats as text forms write them: the shortest text that reads back to the same
// value (18 to 21 significant digits for Extended); the reverse raises
// EPropertyError "Invalid property value".
std::string FloatToText(long double Value, bool Extended);
long double TextToFloat(std::string_view Text);

// Any property as text: integers in decimal, truth values "True"/"False", enumerations
// by identifier, sets as "[a,b]", floats with a full stop and 19 significant digits,
// texts as they are, sub-objects by their component name (empty for none).
std::string GetPropText(const TObject *Instance, std::string_view PropName);
std::string GetPropText(const TObject *Instance, const TPublishedProp &Prop);
// The texts GetPropText gives of every published writable property that is no sub-object,
// each name once, sorted by name without regard to letter case; the names live as long as
// the program. What each object records as its defaults.
std::vector<std::pair<std::string_view, std::string>> GetDefaultTexts(const TObject *Instance);
// A property's value as its text is made from, compared without making the text: the
// ordinal, the float or the text itself (of a string, an event, a value of unknown kind).
struct TDefaultValue {
    std::int64_t Bits = 0;
    long double Float = 0;
    std::string Text;
    // Inline: every object made compares each of its defaults with the last object's.
    bool operator==(const TDefaultValue &Other) const
    {
        // The float's bytes, so that -0 and 0 (whose texts differ) are not taken for one value.
        constexpr std::size_t bytes = sizeof(long double) < 10 ? sizeof(long double) : 10;
        return Bits == Other.Bits && std::memcmp(&Float, &Other.Float, bytes) == 0 && Text == Other.Text;
    }
};
// The same in two steps: the values of those properties, read as cheaply as they can be,
// then their texts. Objects made alike read the same values, so a class's defaults need
// be made into texts only where the values differ from another object's.
void ReadDefaultValues(const TObject *Instance, std::vector<TDefaultValue> &Values);
std::vector<std::pair<std::string_view, std::string>> DefaultTextsOf(const TObject *Instance,
                                                                     const std::vector<TDefaultValue> &Values);
// The same for a few named properties (each one the instance's class has), in the order
// given: for constructors that record a few of their properties, as many objects do. The
// names are looked up once for a class; one list stands for the same names of the same class
// as long as it is held.
struct TNamedProps;
std::shared_ptr<const TNamedProps> NamedProps(const TObject *Instance, std::initializer_list<std::string_view> Names);
void ReadNamedValues(const TObject *Instance, const TNamedProps &Props, std::vector<TDefaultValue> &Values);
std::string NamedValueText(const TNamedProps &Props, std::size_t Index, const TDefaultValue &Value);
// Whether every property whose default an object of Inner records is one an object of Outer
// records too.
bool DefaultsCover(const QMetaObject *Outer, const QMetaObject *Inner);
// The reverse; sub-objects cannot be set from text (EPropertyError).
void SetPropText(TObject *Instance, std::string_view PropName, std::string_view Value);

// Enumeration types by name: the class or namespace meta-object that declares it.
std::string GetEnumName(const QMetaObject *Scope, std::string_view TypeName, int Value);
int GetEnumValue(const QMetaObject *Scope, std::string_view TypeName, std::string_view Ident); // -1 when unknown

// Whether a property goes into a stream: never when declared STORED false, else the
// class's own rule (TPersistent::PropStored) when it has one, else whether the value
// differs from the instance's recorded default; a property without a recorded default
// is always stored, a read-only one never (a read-only sub-object is, through its own
// properties).
bool IsStoredProp(const TObject *Instance, std::string_view PropName);
// The same for an instance whose class makes a new object of it differ from the recorded
// defaults: a property left out is read back as a new object of the class (Fresh, of the
// instance's class) has it, so one that differs from Fresh is stored too.
bool IsStoredProp(const TObject *Instance, std::string_view PropName, const TObject *Fresh);
bool IsStoredProp(const TObject *Instance, const TPublishedProp &Prop, const TObject *Fresh);
// The texts of the properties of new objects that are only read, as a writer holds them to
// compare every object of their class with: each text is worked out once, where a chart of
// many series of one class worked out the same texts of the same new object for each series.
// The objects must stay unchanged while it keeps their texts.
class TFreshTexts {
public:
    const std::string &Of(const TObject *Fresh, const TPropDetail &Detail);

private:
    struct THash {
        std::size_t operator()(const std::pair<const TObject *, const TPropDetail *> &Key) const;
    };
    std::unordered_map<std::pair<const TObject *, const TPropDetail *>, std::string, THash> texts_;
};
// The same with the texts of Fresh taken from Texts.
bool IsStoredProp(const TObject *Instance, const TPublishedProp &Prop, const TObject *Fresh, TFreshTexts &Texts);
// The same for a writer that goes through every property of the instance and knows it as a
// TPersistent once (Persistent, nullptr when it is none) instead of finding that per property.
bool IsStoredProp(const TObject *Instance, const TPersistent *Persistent, const TPublishedProp &Prop,
                  const TObject *Fresh, TFreshTexts &Texts);

} // namespace TypInfo
