// The component model of the class library: persistent objects that copy themselves
// onto each other, components with owners, names and free notification, collections
// and string lists.
//
// Every class with published properties is a Q_GADGET whose first base is another
// class of this tree, so its TObject part sits at offset 0 and the meta-object system
// can read and write its properties (see platform/TypInfo.h). A published class
// overrides ClassType() to hand out its own meta-object.
#pragma once

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QtCore/qobjectdefs.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TObject;
class TPersistent;
class TComponent;
class TFiler;
class TCollection;
class TCollectionItem;

// Gives a published class its own meta-object; put it right after Q_GADGET.
#define VELMORA_CLASS \
public: \
    const QMetaObject *ClassType() const override { return &staticMetaObject; } \
\
private:

using TNotifyEvent = std::function<void(TObject *Sender)>;

// The accessors a published event (Q_PROPERTY(TNotifyEvent OnX READ GetOnX WRITE SetOnX))
// goes through to its public field; put it where the field is declared.
#define VELMORA_EVENT_ACCESSORS(Event) \
    TNotifyEvent Get##Event() const { return Event; } \
    void Set##Event(const TNotifyEvent &Handler) { Event = Handler; }

// A small set over an enumeration whose values are ordinals 0..63.
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items)
            bits_ |= Bit(e);
    }
    static constexpr TSet FromBits(std::uint64_t bits)
    {
        TSet s;
        s.bits_ = bits;
        return s;
    }
    constexpr std::uint64_t Bits() const { return bits_; }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TSet &Include(E e)
    {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr TSet &Exclude(E e)
    {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
    constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
    constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
    constexpr bool operator==(const TSet &) const = default;

private:
    static constexpr std::uint64_t Bit(E e) { return std::uint64_t(1) << static_cast<unsigned>(e); }
    std::uint64_t bits_ = 0;
};

// Errors of the class library.
class EListError : public SysUtils::Exception {
public:
    using Exception::Exception;
};
class EStringListError : public EListError {
public:
    using EListError::EListError;
};
class EComponentError : public SysUtils::Exception {
public:
    using Exception::Exception;
};
class EClassNotFound : public SysUtils::Exception {
public:
    using Exception::Exception;
};
class EPropertyError : public SysUtils::Exception {
public:
    using Exception::Exception;
};

// Root of every class of the library.
class TObject {
    Q_GADGET
public:
    TObject() = default;
    virtual ~TObject();
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;

    // The class name of the object's dynamic type, without namespace ("TChartPen").
    std::string ClassName() const;
    // The meta-object of the most derived published class.
    virtual const QMetaObject *ClassType() const { return &staticMetaObject; }
    // True when the object's class or one of its published ancestors has this name
    // (case-insensitive).
    bool InheritsFrom(std::string_view className) const;
};

// An object that can copy itself onto another and be streamed by its published properties.
class TPersistent : public TObject {
    Q_GADGET
    VELMORA_CLASS
public:
    TPersistent();
    ~TPersistent() override;

    // Copies Source into this object. The default asks Source to copy itself here and
    // fails with EConvertError "Cannot assign a <source> to a <dest>" when neither side knows how.
    virtual void Assign(TPersistent *Source);
    // The dotted path of this object below its owner ("Chart1.Title").
    virtual std::string GetNamePath() const;

    // Whether a published property differs from what the instance recorded as its
    // default. A class may decide itself through PropStored.
    virtual std::optional<bool> PropStored(std::string_view name) const;

    // Per-instance defaults of published properties, in their text form (TypInfo).
    void RecordDefaults();                       // snapshot every published property now
    void RecordDefault(std::string_view name);   // snapshot one property now
    // Snapshot these properties now, as RecordDefault does each in turn.
    void RecordDefaults(std::initializer_list<std::string_view> Names);
    void SetDefaultText(std::string_view name, const std::string &text);
    void ClearDefault(std::string_view name);
    const std::string *DefaultText(std::string_view name) const;
    // The same, looked for first at position at of the defaults, which are sorted by name:
    // where the object's class records the property (TypInfo), so that a writer going
    // through every property of many objects need not search for each. name must be the
    // text the class's property list holds.
    const std::string *DefaultText(std::string_view name, std::size_t at) const;

    // Hook of the stream formats for properties that are not published.
    virtual void DefineProperties(TFiler *Filer);

    // What the constructors of one class do when they record every property (RecordDefaults()):
    // learned from the first object of the class a factory makes. A later call records every
    // property an earlier one recorded, over it, so for the objects a factory makes after that
    // only the last call reads the properties. Constructors record as often for every object.
    struct TRecordPlan {
        std::atomic<int> Calls{-1};   // calls by one object's constructors; -1 until learned
        std::atomic<int> Skipped{0};  // leading calls whose properties a later call records
    };
    // While one is held, the objects factories make on this thread record at every call, as
    // objects made without a factory do (and every object did before plans were learnt).
    class TEveryCallRecords {
    public:
        TEveryCallRecords();
        ~TEveryCallRecords();
        TEveryCallRecords(const TEveryCallRecords &) = delete;
        TEveryCallRecords &operator=(const TEveryCallRecords &) = delete;
    };
    // Held by a factory while its class's constructors run, for the object they make.
    class TMaking {
    public:
        explicit TMaking(TRecordPlan &Plan);
        ~TMaking();
        TMaking(const TMaking &) = delete;
        TMaking &operator=(const TMaking &) = delete;
        // The object, made: from now on it records as any other.
        TPersistent *Made(TPersistent *Object);

    private:
        friend class TPersistent;
        // Whether this call of RecordDefaults(), at the level of Class, need not read.
        bool Skips(const QMetaObject *Class);

        TRecordPlan &plan_;
        TMaking *outer_;
        int skipped_; // -1 while learning, -2 when recording at every call
        int calls_ = 0;
        std::vector<const QMetaObject *> learnt_; // the class of each call, while learning
        TPersistent *object_ = nullptr;
    };

protected:
    virtual void AssignTo(TPersistent *Dest);
    virtual TPersistent *GetOwner() const;
    [[noreturn]] void AssignError(TPersistent *Source);

private:
    struct Defaults;
    // Takes Texts (sorted by name) as the defaults, over those recorded before.
    void MergeDefaults(std::vector<std::pair<std::string_view, std::string>> &&Texts);
    std::unique_ptr<Defaults> defaults_;
};

namespace Classes {
enum class TOperation { opInsert, opRemove };
} // namespace Classes
using Classes::TOperation;

namespace Classes {
enum TComponentStateFlag {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
} // namespace Classes
using Classes::TComponentStateFlag;
using TComponentState = TSet<TComponentStateFlag>;

// A named object with an owner. The owner frees the components it owns; components
// that asked for free notification of each other hear when the other one goes.
class TFreedTogether;

class TComponent : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Name READ Name WRITE SetName)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;

    TComponent *Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent *Components(int index) const;
    int ComponentIndex() const;
    // Case-insensitive search among the owned components; nullptr when none has the name.
    TComponent *FindComponent(std::string_view name) const;
    void InsertComponent(TComponent *AComponent);
    void RemoveComponent(TComponent *AComponent);
    void DestroyComponents();

    const std::string &Name() const { return name_; }
    virtual void SetName(const std::string &NewName);
    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }
    // An object the component is tagged with (the object an embedded editor edits);
    // not owned, not streamed.
    TObject *TagObject() const { return tagObject_; }
    void SetTagObject(TObject *value) { tagObject_ = value; }

    // AComponent hears (Notification opRemove) when this component is destroyed, and
    // this one when AComponent is.
    void FreeNotification(TComponent *AComponent);
    void RemoveFreeNotification(TComponent *AComponent);

    TComponentState ComponentState() const { return state_; }
    bool IsLoading() const { return state_.Contains(Classes::csLoading); }
    bool IsDestroying() const { return state_.Contains(Classes::csDestroying); }
    // Loading from a stream: BeginLoading marks this component and those it owns as
    // loading and reading; EndLoading clears reading and calls Loaded on each.
    void BeginLoading();
    void EndLoading();
    // Marks this component and those it owns as being destroyed.
    void Destroying();

    // The component a stream nests this one in (a series in its chart).
    virtual TComponent *GetParentComponent() const { return nullptr; }
    virtual bool HasParent() const { return false; }
    virtual void SetParentComponent(TComponent *) {}

    std::string GetNamePath() const override;

protected:
    // Called when a component is inserted into or removed from the owner, and when a
    // component this one asked about is destroyed. Owners pass it on to what they own.
    virtual void Notification(TComponent *AComponent, TOperation Operation);
    // Called after loading; clears csLoading.
    virtual void Loaded();
    virtual void ValidateRename(TComponent *AComponent, const std::string &CurName,
                                const std::string &NewName);
    TPersistent *GetOwner() const override { return owner_; }
    void SetComponentState(TComponentStateFlag flag, bool on);

private:
    void Insert(TComponent *AComponent);
    void Remove(TComponent *AComponent);
    void RemoveNotification(TComponent *AComponent);
    void Renamed(TComponent *AComponent, const std::string &OldName);
    bool Linked(const TComponent *AComponent) const;
    TComponent *FindByScan(std::string_view name) const;
    // The owned components to tell of another's end while some are freed together.
    void ListTold();
    void LeaveFreedTogether();

    TComponent *owner_ = nullptr;
    std::vector<TComponent *> components_;
    int livingOwned_ = 0; // owned components not being destroyed
    // The owned components by name, made by the first search among many of them.
    struct TNameIndex;
    mutable std::unique_ptr<TNameIndex> names_;
    std::vector<TComponent *> freeNotifies_;
    std::string name_;
    int tag_ = 0;
    TObject *tagObject_ = nullptr;
    TComponentState state_;
    friend class TFreedTogether;
    // The set this component is freed with (nil when none) and its place in it.
    TFreedTogether *together_ = nullptr;
    std::size_t togetherIndex_ = 0;
    // While some owned components are freed together: how many, and the other owned ones
    // (in the list's order), which alone hear of their ends from this owner.
    int ownedTogether_ = 0;
    std::unique_ptr<std::vector<TComponent *>> told_;
};

// Components about to be freed one after another while their owner stays (a chart clearing
// its series). While this lasts, an owner telling its components of the end of one of the set
// passes over the others of the set, as an owner being destroyed passes over what goes with
// it: they hear of one another's end only where they asked to (FreeNotification), while every
// other component of the owner still hears of each (and all hear of any other's end).
// Freeing n of them then costs n instead of n squared. A component leaves the set as it
// leaves its owner (freed or moved); those still there when this ends are as before.
class TFreedTogether {
public:
    explicit TFreedTogether(const std::vector<TComponent *> &Components);
    ~TFreedTogether();
    TFreedTogether(const TFreedTogether &) = delete;
    TFreedTogether &operator=(const TFreedTogether &) = delete;

private:
    friend class TComponent;
    std::vector<TComponent *> items_;
};

// ---------------------------------------------------------------------------------
// Collections: an owned list of items of one item class.

namespace Classes {
enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };
} // namespace Classes
using Classes::TCollectionNotification;

using TCollectionItemFactory = std::function<TCollectionItem *(TCollection *Collection)>;

template <typename T>
TCollectionItemFactory CollectionItemClass()
{
    return [](TCollection *c) -> TCollectionItem * { return new T(c); };
}

class TCollectionItem : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCollectionItem(TCollection *Collection);
    ~TCollectionItem() override;

    TCollection *Collection() const { return collection_; }
    virtual void SetCollection(TCollection *Value);
    int ID() const { return id_; }
    int Index() const;
    virtual void SetIndex(int Value);
    virtual std::string DisplayName() const;
    std::string GetNamePath() const override;

protected:
    // Tells the collection that this item (or, with AllItems, every item) changed.
    void Changed(bool AllItems);
    TPersistent *GetOwner() const override;

private:
    friend class TCollection;
    TCollection *collection_ = nullptr;
    int id_ = 0;
};

class TCollection : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    TCollection(TPersistent *Owner, TCollectionItemFactory ItemClass);
    ~TCollection() override;

    TCollectionItem *Add();
    TCollectionItem *Insert(int Index);
    void Delete(int Index);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem *Items(int Index) const;
    TCollectionItem *FindItemID(int ID) const;
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    TPersistent *Owner() const { return owner_; }
    // Items: clears this collection and adds a copy of each item of a collection Source.
    void Assign(TPersistent *Source) override;
    std::string GetNamePath() const override;
    // Name of the published property of the owner that holds this collection.
    std::string PropName;

    // Called after a change of one item (Item) or of the whole collection (nullptr),
    // unless updates are suspended.
    std::function<void(TCollection *, TCollectionItem *)> OnUpdate;

protected:
    virtual void Update(TCollectionItem *Item);
    virtual void Notify(TCollectionItem *Item, TCollectionNotification Action);
    void Changed();
    TPersistent *GetOwner() const override { return owner_; }

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem *Item);
    void RemoveItem(TCollectionItem *Item);
    void MoveItem(TCollectionItem *Item, int NewIndex);

    TPersistent *owner_;
    TCollectionItemFactory itemClass_;
    std::vector<TCollectionItem *> items_;
    int nextId_ = 0;
    int updateCount_ = 0;
};

// ---------------------------------------------------------------------------------
// String lists.

class TStrings : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    TStrings();
    ~TStrings() override;

    virtual int Count() const = 0;
    virtual std::string Get(int Index) const = 0;
    virtual void Put(int Index, const std::string &S);
    virtual TObject *GetObject(int Index) const;
    virtual void PutObject(int Index, TObject *AObject);
    virtual void Insert(int Index, const std::string &S) = 0;
    virtual void InsertObject(int Index, const std::string &S, TObject *AObject);
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const std::string &S);
    // Adds the lines at the end, taking them over; as Add for each line.
    virtual void AddLines(std::vector<std::string> Lines);
    int AddObject(const std::string &S, TObject *AObject);
    void Append(const std::string &S) { Add(S); }
    void AddStrings(TStrings *Strings);
    virtual int IndexOf(const std::string &S) const;
    int IndexOfObject(const TObject *AObject) const;
    int IndexOfName(const std::string &Name) const;
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    bool Equals(const TStrings *Strings) const;

    std::string operator[](int Index) const { return Get(Index); }
    std::string Strings(int Index) const { return Get(Index); }
    void SetStrings(int Index, const std::string &S) { Put(Index, S); }

    // Lines joined, each followed by LineBreak; setting splits at CR LF, CR or LF.
    virtual std::string Text() const;
    virtual void SetText(const std::string &Value);
    // Comma form: items separated by commas, quoted with '"' (inner quotes doubled) when
    // they hold a blank, a comma, a quote or a control character. Reading also splits at
    // unquoted blanks.
    std::string CommaText() const;
    void SetCommaText(const std::string &Value);
    std::string DelimitedText() const;
    void SetDelimitedText(const std::string &Value);

    // "Name=Value" lines.
    std::string Names(int Index) const;
    std::string Values(const std::string &Name) const;
    void SetValues(const std::string &Name, const std::string &Value);
    std::string ValueFromIndex(int Index) const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    // Files hold the lines as bytes, each ended by LineBreak.
    void LoadFromFile(const std::string &FileName);
    void SaveToFile(const std::string &FileName) const;

    void Assign(TPersistent *Source) override;
    // Streams keep the lines as the list "Strings".
    void DefineProperties(TFiler *Filer) override;

    std::string LineBreak = "\r\n";
    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';
    bool StrictDelimiter = false;

protected:
    virtual void SetUpdateState(bool Updating);
    virtual int CompareStrings(const std::string &S1, const std::string &S2) const;
    [[noreturn]] void Error(const std::string &Msg, int Data) const;
    void AssignTo(TPersistent *Dest) override;

private:
    int updateCount_ = 0;
};

namespace Classes {
enum class TDuplicates { dupIgnore, dupAccept, dupError };
} // namespace Classes
using Classes::TDuplicates;

class TStringList;
using TStringListSortCompare = std::function<int(TStringList *List, int Index1, int Index2)>;

class TStringList : public TStrings {
    Q_GADGET
    VELMORA_CLASS
public:
    TStringList();
    ~TStringList() override;

    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Get(int Index) const override;
    void Put(int Index, const std::string &S) override;
    TObject *GetObject(int Index) const override;
    void PutObject(int Index, TObject *AObject) override;
    int Add(const std::string &S) override;
    void AddLines(std::vector<std::string> Lines) override;
    void Insert(int Index, const std::string &S) override;
    void InsertObject(int Index, const std::string &S, TObject *AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(const std::string &S) const override;

    // Binary search of a sorted list; Index gets the place of S or where it would go.
    bool Find(const std::string &S, int &Index) const;
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare &Compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool Value);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool Value);
    TDuplicates Duplicates = TDuplicates::dupIgnore;
    // The list frees the objects of deleted lines.
    bool OwnsObjects = false;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const std::string &S1, const std::string &S2) const override;

private:
    struct Item {
        std::string text;
        TObject *object = nullptr;
    };
    void InsertItem(int Index, const std::string &S, TObject *AObject);
    void CheckIndex(int Index) const;
    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

// ---------------------------------------------------------------------------------
// Class registry: classes that streams and editors create by name.

using TObjectFactory = std::function<TPersistent *(TComponent *Owner)>;

struct TClassEntry {
    std::string Name;
    const QMetaObject *Meta = nullptr;
    TObjectFactory Create;
};

namespace Classes {

// Named integer constants (colour names such as clInfoBk) that a stream may give for an
// integer property. Integer properties carry no type of their own here, so every
// registered family is asked in turn; their names never overlap.
using TIdentToInt = std::function<bool(std::string_view Ident, std::int64_t &Value)>;
void RegisterIntegerIdents(TIdentToInt IdentToInt);
bool IdentToInt(std::string_view Ident, std::int64_t &Value);

} // namespace Classes

namespace Classes {

// Registers a class under its name without namespace.
void RegisterClass(const std::string &Name, const QMetaObject *Meta, TObjectFactory Create);

template <typename T>
void RegisterClass()
{
    RegisterClass(T::staticMetaObject.className(), &T::staticMetaObject,
                  [](TComponent *Owner) -> TPersistent * {
                      static TPersistent::TRecordPlan plan;
                      TPersistent::TMaking making(plan);
                      if constexpr (std::is_constructible_v<T, TComponent *>)
                          return making.Made(new T(Owner));
                      else
                          return making.Made(new T());
                  });
}

void UnRegisterClass(const std::string &Name);
// The entry of that class name (case-insensitive), or nullptr.
const TClassEntry *GetClass(std::string_view Name);
// The entry of that class name; EClassNotFound "Class <name> not found" when unknown.
const TClassEntry &FindClass(std::string_view Name);
// The entry of the class itself or of its nearest registered published ancestor.
const TClassEntry *GetClassOrAncestor(const QMetaObject *Meta);
const TClassEntry *GetClassOrAncestor(const TObject *Object);
// Creates an object of a registered class; EClassNotFound when unknown.
TPersistent *CreateObject(std::string_view ClassName, TComponent *Owner);

// The class name without its namespace: "DB::TClientDataSet" gives "TClientDataSet".
std::string_view UnqualifiedName(std::string_view Name);
// Case-insensitive comparison of ASCII texts, as identifiers and names compare.
bool SameText(std::string_view a, std::string_view b);
bool IsValidIdent(std::string_view Ident);

} // namespace Classes

// ---------------------------------------------------------------------------------
// Component streaming: a tree of components with their published properties in a
// binary form (our own signature, every value type-tagged) or a text form
// ("object Name: TClass", "Property = value" lines, "end"), and conversion between
// the two. Readers check every length, count and nesting depth against the bytes
// present and never leave the target half-loaded.

class TReader;
class TWriter;

class EFilerError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
// A text form that does not parse; the message names the line.
class EParserError : public EFilerError {
public:
    using EFilerError::EFilerError;
};

namespace Classes {
// Tags of the values of the binary form.
enum class TValueType : std::uint8_t {
    vaNull,       // ends a list, a collection or a child list
    vaList,       // values up to vaNull
    vaInt32,
    vaInt64,
    vaFalse,
    vaTrue,
    vaIdent,      // enumeration value, component reference or method name
    vaSet,        // identifiers up to an empty one
    vaExtended,   // 10-byte Extended
    vaString,     // UTF-8 with a 32-bit length
    vaBinary,     // bytes with a 32-bit length
    vaCollection, // items, each vaList then properties, up to vaNull
    vaNil
};
// Nesting of components, lists and collections that readers accept.
constexpr int MaxStreamDepth = 32;
} // namespace Classes

using TReaderProc = std::function<void(TReader &Reader)>;
using TWriterProc = std::function<void(TWriter &Writer)>;
using TStreamProc = std::function<void(TStream &Stream)>;

// What TPersistent::DefineProperties talks to: it defines properties that are not
// published, with the routines that read and write them.
class TFiler : public TObject {
public:
    TComponent *Root() const { return root_; }
    // Name is the property's own name; the filer puts the path of sub-objects before it.
    virtual void DefineProperty(const std::string &Name, const TReaderProc &ReadData,
                                const TWriterProc &WriteData, bool HasData) = 0;
    virtual void DefineBinaryProperty(const std::string &Name, const TStreamProc &ReadData,
                                      const TStreamProc &WriteData, bool HasData) = 0;

protected:
    TComponent *root_ = nullptr;
};

// Writes components in the binary form.
class TWriter : public TFiler {
public:
    explicit TWriter(TStream &Stream);
    ~TWriter() override;

    // The filer signature, then Root with its properties and what it owns.
    void WriteRootComponent(TComponent *Root);

    // For DefineProperty routines: the value (or list of values) of the property.
    void WriteInteger(std::int64_t Value);
    void WriteBoolean(bool Value);
    void WriteFloat(long double Value);
    void WriteString(const std::string &Value);
    void WriteIdent(const std::string &Value);
    void WriteListBegin();
    void WriteListEnd();
    // A collection value whose items may each be of another class: an item is the
    // property ClassProperty holding its class name, then its published properties.
    void WriteClassedItems(const std::vector<TPersistent *> &Items, const std::string &ClassProperty);

    void DefineProperty(const std::string &Name, const TReaderProc &ReadData, const TWriterProc &WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string &Name, const TStreamProc &ReadData,
                              const TStreamProc &WriteData, bool HasData) override;

    struct TState;

private:
    TStream &stream_;
    std::unique_ptr<TState> state_;
};

// Reads components from the binary form.
class TReader : public TFiler {
public:
    explicit TReader(TStream &Stream);
    ~TReader() override;

    // Reads the stream into Root, which must be of the class the stream names. The
    // whole stream is checked and read into a scratch object of Root's class first,
    // so an error (EFilerError, EReadError, EClassNotFound) leaves Root as it was.
    // Properties are set in stream order, references by name are fixed up when
    // everything is read, then every loaded component hears Loaded, owned ones first.
    void ReadRootComponent(TComponent *Root);
    // Whether the stream holds the text form rather than the binary one (false by default):
    // a text stream is read as it stands, without being converted to the binary form first.
    bool TextForm = false;
    // Called when the checking read into the scratch copy succeeded, just before Root is
    // read: what the caller clears for the reading (a chart's series) is cleared there, so
    // that a stream that fails to read leaves it too as it was.
    std::function<void(TReader &Reader)> OnRootChecked;

    // Answers whether to skip an unknown or unacceptable property (or an unresolved
    // reference); the default asks OnError and else answers false, and the read fails.
    virtual bool Error(const std::string &Message);
    std::function<bool(TReader &Reader, const std::string &Message)> OnError;
    // Finds the handler an event property names; the default binds a method of the
    // root declared Q_INVOKABLE with one TObject * argument. An empty result is an error.
    std::function<TNotifyEvent(TReader &Reader, const std::string &MethodName)> OnFindMethod;
    virtual TNotifyEvent FindMethod(const std::string &MethodName);
    // True during the checking read into a scratch copy of the root; what a read does
    // beyond setting values (a message to the user) waits for the real read.
    bool Scratch() const;

    // For DefineProperty routines: the value of the property, element by element in a list.
    std::int64_t ReadInteger();
    bool ReadBoolean();
    long double ReadFloat();
    std::string ReadString();
    std::string ReadIdent();
    // Whether the value to be read next is an identifier (properties whose older forms
    // wrote either an identifier or a number).
    bool NextIsIdent() const;
    // The element names of a set value.
    std::vector<std::string> ReadSet();
    void ReadListBegin();
    bool EndOfList() const;
    // The elements of the list being read that are still to be read (already in memory:
    // room may be made for them).
    std::size_t ListElementsLeft() const;
    void ReadListEnd();
    // Reads what WriteClassedItems wrote: Create makes the item of the class an item
    // names (it raises EClassNotFound for an unknown one), and the item's properties
    // are read into it. Create is called for every item before any property is read.
    void ReadClassedItems(const std::string &ClassProperty,
                          const std::function<TPersistent *(const std::string &ClassName)> &Create);

    void DefineProperty(const std::string &Name, const TReaderProc &ReadData, const TWriterProc &WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string &Name, const TStreamProc &ReadData,
                              const TStreamProc &WriteData, bool HasData) override;

    struct TState;

private:
    TStream &stream_;
    std::unique_ptr<TState> state_;
};

namespace Classes {
// The binary form of Instance and what it owns.
void WriteComponent(TStream &Stream, TComponent *Instance);
// Reads the binary form into Instance (TReader::ReadRootComponent).
void ReadComponent(TStream &Stream, TComponent *Instance);
// Conversion between the forms; the input is checked as a reader checks it.
void ObjectBinaryToText(TStream &Input, TStream &Output);
void ObjectTextToBinary(TStream &Input, TStream &Output);
// The text form of Instance.
std::string ComponentToText(TComponent *Instance);
// Reads a text form into Instance; Reader, when given, gets the hooks set first.
void ReadComponentText(std::string_view Text, TComponent *Instance,
                       const std::function<void(TReader &Reader)> &Setup = {});
// Reads the form description kept as the resource ":/forms/<ResourceName>" (text
// form) into Instance; EResNotFound when there is no such resource. A window calls
// it from its constructor. The scratch copy a reader makes of Instance's class does
// not read it again.
void ReadComponentResource(TComponent *Instance, std::string_view ResourceName,
                           const std::function<void(TReader &Reader)> &Setup = {});
} // namespace Classes

class EResNotFound : public EFilerError {
public:
    using EFilerError::EFilerError;
};

namespace Classes {
} // namespace Classes

// ---------------------------------------------------------------------------------
// A single-shot timer of the main thread for code below the controls: Start runs the
// routine once, after the interval, from the event loop. Tests drive it by hand: Interval
// tells what it waits for and Fire runs the routine at once, as the timer's end does.

class TOneShotTimer {
public:
    TOneShotTimer();
    ~TOneShotTimer();
    TOneShotTimer(const TOneShotTimer &) = delete;
    TOneShotTimer &operator=(const TOneShotTimer &) = delete;

    // Replaces what was pending. A precise timer keeps to the millisecond; a coarse one
    // may be late by a few percent and costs the system less.
    void Start(int Milliseconds, std::function<void()> Routine, bool Precise = false);
    void Cancel();
    bool Pending() const;
    // The interval of the pending start; -1 when nothing is pending.
    int Interval() const;
    // Runs the pending routine now; nothing when none is pending.
    void Fire();

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

namespace Classes {
enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
} // namespace Classes

// ---------------------------------------------------------------------------------
// Threads: Execute runs on a thread of its own; Synchronize runs a routine on the main
// thread and waits for it, so a worker may touch windows and components through it.

class TThread : public TObject {
public:
    explicit TThread(bool CreateSuspended);
    // Asks Execute to stop and waits for it. A subclass whose Execute uses its own
    // members does the same in its own destructor, before they go.
    ~TThread() override;

    void Start();
    // Sets Terminated; Execute is expected to look at it and return.
    void Terminate();
    bool Terminated() const;
    bool Finished() const;
    // Waits until Execute has returned; on the main thread it keeps serving
    // Synchronize calls meanwhile.
    void WaitFor();
    // What escaped Execute, if anything.
    std::exception_ptr FatalException() const;

    // Runs on the main thread once Execute has returned, before WaitFor returns.
    TNotifyEvent OnTerminate;

    // Runs Method on the main thread and waits; an exception it raises comes back to
    // the caller. Called on the main thread, it simply runs Method.
    static void Synchronize(const std::function<void()> &Method);
    static bool IsMainThread();

protected:
    virtual void Execute() = 0;

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};
