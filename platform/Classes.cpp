#include "platform/Classes.h"

#include "platform/StreamNames.h"
#include "platform/ClassesRegistry.h"

#include "platform/ObjectWatch.h"
#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"

#include <QtCore/qmetaobject.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>
#include <string>
#include <utility>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace {

std::string Fmt(const char *pattern, const std::string &a)
{
    std::string out;
    for (const char *p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += a;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
    }
};

} // namespace

// ---------------------------------------------------------------------------------

namespace ObjectWatch {

namespace {
thread_local TWatch *innermost = nullptr;
}

TWatch::TWatch() : outer_(innermost) { innermost = this; }
TWatch::~TWatch() { innermost = outer_; }

void Destroying(const void *Object)
{
    for (TWatch *w = innermost; w; w = w->outer_)
        w->Destroyed(Object);
}

} // namespace ObjectWatch

TObject::~TObject() { ObjectWatch::Destroying(this); }

namespace {

std::string ClassNameOfType(const char *mangled)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Drop namespaces, but not those inside template arguments.
    std::size_t cut = std::string::npos;
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        else if (name[i] == '>')
            --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':')
            cut = i + 1;
    }
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace

// Every reference set while a form is read checks the class of what it is given, and
// demangling the type's name each time cost more than the check: a class's name is worked
// out once per thread (no lock on the way) and kept for the life of the program.
std::string TObject::ClassName() const
{
    thread_local std::unordered_map<std::type_index, std::string> names;
    const std::type_info &type = typeid(*this);
    auto at = names.find(type);
    if (at == names.end())
        at = names.emplace(type, ClassNameOfType(type.name())).first;
    return at->second;
}

bool TObject::InheritsFrom(std::string_view className) const
{
    // Classes declared in a namespace carry it in their meta-object ("DB::TDataSet");
    // the class library knows them by their own name.
    const std::string_view wanted = Classes::UnqualifiedName(className);
    if (Classes::SameText(ClassName(), wanted))
        return true;
    for (const QMetaObject *m = ClassType(); m; m = m->superClass())
        if (Classes::SameText(Classes::UnqualifiedName(m->className()), wanted))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------

// The defaults of an object, sorted by name without regard to letter case: a sorted list
// rather than a tree, as every object records some dozens of them when it is made and a tree
// would allocate a node for each. Names live as long as the program (the class's own
// property names, or names kept once in NameOf). Objects made alike record the same list,
// so the list one records is shared with the last object of its class that recorded the
// same one (a chart of many series would otherwise keep a copy for each part of each
// series); an object that changes its own defaults changes a copy.
using TDefaultList = std::vector<std::pair<std::string_view, std::string>>;

struct TPersistent::Defaults {
    std::shared_ptr<TDefaultList> values = None();
    bool shared = true; // values may be another object's too: never changed in place
    TMaking *making = nullptr; // while a factory's constructors run

    static std::shared_ptr<TDefaultList> None()
    {
        static const auto *none = new std::shared_ptr<TDefaultList>(std::make_shared<TDefaultList>());
        return *none;
    }

    auto Find(std::string_view name) const
    {
        return std::lower_bound(values->begin(), values->end(), name,
                                [](const auto &v, std::string_view n) { return CaseInsensitiveLess()(v.first, n); });
    }
    bool Matches(TDefaultList::const_iterator at, std::string_view name) const
    {
        return at != values->end() && !CaseInsensitiveLess()(name, at->first);
    }
    // The list to change, this object's own.
    TDefaultList &Own()
    {
        if (shared) {
            values = std::make_shared<TDefaultList>(*values);
            shared = false;
        }
        return *values;
    }
    // Takes List as the object's defaults, shared with the last object of the class that
    // recorded the same.
    void Share(const QMetaObject *Class, TDefaultList List)
    {
        const std::lock_guard<std::mutex> lock(Guard());
        std::shared_ptr<TDefaultList> &known = Last()[Class];
        if (!known || *known != List)
            known = std::make_shared<TDefaultList>(std::move(List));
        values = known;
        shared = true;
    }
    // Takes the merge of the object's defaults and Texts (sorted alike; a text of Texts
    // replaces one of the same name) when it is what the last object of the class recorded,
    // without making it: objects of a class record the same as a rule. False, and nothing
    // changed, when it is not.
    bool ShareMerged(const QMetaObject *Class, const TDefaultList &Texts)
    {
        const std::lock_guard<std::mutex> lock(Guard());
        const auto found = Last().find(Class);
        if (found == Last().end() || !found->second)
            return false;
        const TDefaultList &known = *found->second;
        auto k = known.begin();
        const auto same = [&](const TDefaultList::value_type &v) {
            if (k == known.end() || k->first != v.first || k->second != v.second)
                return false;
            ++k;
            return true;
        };
        auto a = values->begin();
        auto b = Texts.begin();
        const CaseInsensitiveLess less;
        while (a != values->end() || b != Texts.end()) {
            if (b == Texts.end() || (a != values->end() && less(a->first, b->first))) {
                if (!same(*a++))
                    return false;
            } else {
                if (a != values->end() && !less(b->first, a->first))
                    ++a;
                if (!same(*b++))
                    return false;
            }
        }
        if (k != known.end())
            return false;
        values = found->second;
        shared = true;
        return true;
    }

    // Objects of a class made alike set the same defaults over the same shared list in
    // their constructors (a brush's colour over what its base recorded): the list one of
    // them made is shared with the next that sets the same over the same list, where each
    // made a copy of its own. The latest settings are kept, with both lists, so that a
    // list's address is not taken by another while it is known.
    struct TSetting {
        std::shared_ptr<TDefaultList> from;
        std::string name, text;
        std::shared_ptr<TDefaultList> to;
    };
    // Takes the list made by setting Name to Text over the object's list; false when none is known.
    bool TakeSetting(std::string_view name, const std::string &text)
    {
        const std::lock_guard<std::mutex> lock(Guard());
        for (const TSetting &s : Settings())
            if (s.from == values && s.name == name && s.text == text) {
                values = s.to;
                shared = true;
                return true;
            }
        return false;
    }
    // Keeps the object's list as what setting Name to Text over From makes; the list is
    // shared from now on.
    void KeepSetting(std::shared_ptr<TDefaultList> from, std::string_view name, const std::string &text)
    {
        constexpr std::size_t kept = 64;
        const std::lock_guard<std::mutex> lock(Guard());
        std::vector<TSetting> &settings = Settings();
        static std::size_t next = 0;
        TSetting setting{std::move(from), std::string(name), text, values};
        if (settings.size() < kept)
            settings.push_back(std::move(setting));
        else
            settings[next++ % kept] = std::move(setting);
        shared = true;
    }

    // What the last object of a class recorded at the class's level: over which list, from
    // which values, and the list it made. An object that records the same values over the
    // same list makes the same list, so it takes that one without making the texts.
    struct TRecorded {
        std::shared_ptr<TDefaultList> over;
        std::vector<TypInfo::TDefaultValue> read;
        std::shared_ptr<TDefaultList> made;
    };
    bool TakeRecorded(const QMetaObject *Class, const std::vector<TypInfo::TDefaultValue> &Read)
    {
        const std::lock_guard<std::mutex> lock(Guard());
        const auto found = Recorded().find(Class);
        if (found == Recorded().end() || found->second.over != values || found->second.read != Read)
            return false;
        values = found->second.made;
        shared = true;
        return true;
    }
    // Keeps the object's list, just recorded over Over from Read, for the next object.
    void KeepRecorded(const QMetaObject *Class, std::shared_ptr<TDefaultList> Over, std::vector<TypInfo::TDefaultValue> Read)
    {
        const std::lock_guard<std::mutex> lock(Guard());
        // The list is another's from now on: never changed in place.
        shared = true;
        Recorded()[Class] = TRecorded{std::move(Over), std::move(Read), values};
    }

    // The same for objects that record a few named properties: what the last object of a
    // class recorded of those names (which the list of them stands for), over which list and
    // from which values.
    struct TNamedRecorded {
        std::shared_ptr<const TypInfo::TNamedProps> props;
        std::shared_ptr<TDefaultList> over;
        std::vector<TypInfo::TDefaultValue> read;
        std::shared_ptr<TDefaultList> made;
    };
    bool TakeNamed(const QMetaObject *Class, const std::shared_ptr<const TypInfo::TNamedProps> &Props,
                   const std::vector<TypInfo::TDefaultValue> &Read)
    {
        const std::lock_guard<std::mutex> lock(Guard());
        const auto found = NamedRecorded().find(Class);
        if (found == NamedRecorded().end())
            return false;
        const TNamedRecorded &known = found->second;
        if (known.props != Props || known.over != values || known.read != Read)
            return false;
        values = known.made;
        shared = true;
        return true;
    }
    void KeepNamed(const QMetaObject *Class, std::shared_ptr<const TypInfo::TNamedProps> Props,
                   std::shared_ptr<TDefaultList> Over, std::vector<TypInfo::TDefaultValue> Read)
    {
        const std::lock_guard<std::mutex> lock(Guard());
        shared = true;
        NamedRecorded()[Class] = TNamedRecorded{std::move(Props), std::move(Over), std::move(Read), values};
    }

private:
    static std::unordered_map<const QMetaObject *, TNamedRecorded> &NamedRecorded()
    {
        static auto *recorded = new std::unordered_map<const QMetaObject *, TNamedRecorded>;
        return *recorded;
    }
    static std::unordered_map<const QMetaObject *, TRecorded> &Recorded()
    {
        static auto *recorded = new std::unordered_map<const QMetaObject *, TRecorded>;
        return *recorded;
    }
    static std::vector<TSetting> &Settings()
    {
        static auto *settings = new std::vector<TSetting>;
        return *settings;
    }
    static std::mutex &Guard()
    {
        static auto *guard = new std::mutex;
        return *guard;
    }
    static std::unordered_map<const QMetaObject *, std::shared_ptr<TDefaultList>> &Last()
    {
        static auto *last = new std::unordered_map<const QMetaObject *, std::shared_ptr<TDefaultList>>;
        return *last;
    }
};

namespace {

// A property name given by a caller, kept for the program's life (property names are few).
std::string_view NameOf(std::string_view name)
{
    static auto *guard = new std::mutex;
    static auto *names = new std::set<std::string, std::less<>>;
    const std::lock_guard<std::mutex> lock(*guard);
    return *names->emplace(name).first;
}

} // namespace

namespace {
// The vectors the last readings of defaults on this thread left, kept by the class that read
// them: a reading takes the one its class left, already as long as it needs, rather than
// one of another class's length to be made longer or shorter (classes of dozens and of a
// handful of properties take turns as a chart is made).
class TSpareValues {
public:
    std::vector<TypInfo::TDefaultValue> &For(const QMetaObject *Class)
    {
        TSlot &slot = slots_[(reinterpret_cast<std::uintptr_t>(Class) >> 4) % kSlots];
        slot.Class = Class;
        return slot.Values;
    }

private:
    static constexpr std::size_t kSlots = 16;
    struct TSlot {
        const QMetaObject *Class = nullptr;
        std::vector<TypInfo::TDefaultValue> Values;
    };
    TSlot slots_[kSlots];
};
} // namespace

namespace {
// The factory whose object is the next to be made on this thread: its first constructor to
// run is TPersistent's, before any part of it makes objects of its own.
thread_local TPersistent::TMaking *armed = nullptr;
thread_local int everyCall = 0;
} // namespace

TPersistent::TEveryCallRecords::TEveryCallRecords() { ++everyCall; }
TPersistent::TEveryCallRecords::~TEveryCallRecords() { --everyCall; }

TPersistent::TPersistent()
{
    if (TMaking *making = std::exchange(armed, nullptr)) {
        defaults_ = std::make_unique<Defaults>();
        defaults_->making = making;
        making->object_ = this;
    }
}

TPersistent::~TPersistent() = default;

TPersistent::TMaking::TMaking(TRecordPlan &Plan)
    : plan_(Plan), outer_(std::exchange(armed, this)),
      skipped_(everyCall > 0 ? -2 : Plan.Calls.load() < 0 ? -1 : Plan.Skipped.load())
{
}

TPersistent::TMaking::~TMaking()
{
    if (armed == this)
        armed = outer_;
}

bool TPersistent::TMaking::Skips(const QMetaObject *Class)
{
    const int call = calls_++;
    if (skipped_ == -1)
        learnt_.push_back(Class);
    return call < skipped_;
}

TPersistent *TPersistent::TMaking::Made(TPersistent *Object)
{
    if (armed == this)
        armed = outer_;
    if (!object_)
        return Object;
    object_->defaults_->making = nullptr;
    if (skipped_ == -2)
        return Object;
    if (skipped_ == -1) {
        // A call may be left out where the last one records every property it does: a class
        // may withdraw a property its base published, whose default then stays as recorded.
        int skipped = 0;
        const int calls = int(learnt_.size());
        while (skipped + 1 < calls && TypInfo::DefaultsCover(learnt_.back(), learnt_[std::size_t(skipped)]))
            ++skipped;
        plan_.Skipped.store(skipped);
        plan_.Calls.store(calls);
    } else if (calls_ != plan_.Calls.load()) {
        // Not as learnt: the class's objects record at every call from now on.
        plan_.Skipped.store(0);
        // This one's constructors stopped before the call the plan left its reading to: what
        // it holds now stands for its defaults, rather than no defaults at all (every setting
        // then saved as changed).
        if (calls_ <= skipped_)
            object_->RecordDefaults();
    }
    return Object;
}

void TPersistent::Assign(TPersistent *Source)
{
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent *Dest)
{
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent *Source)
{
    const std::string source = Source ? Source->ClassName() : std::string("nil");
    throw SysUtils::EConvertError("Cannot assign a " + source + " to a " + ClassName());
}

TPersistent *TPersistent::GetOwner() const { return nullptr; }

std::string TPersistent::GetNamePath() const { return ClassName(); }

std::optional<bool> TPersistent::PropStored(std::string_view) const { return std::nullopt; }

void TPersistent::DefineProperties(TFiler *) {}

void TPersistent::RecordDefaults()
{
    if (defaults_ && defaults_->making && defaults_->making->Skips(ClassType()))
        return;
    // Each class level of a constructor records again over what its base recorded. Objects
    // made alike read the same values at each level over the same list, so those values are
    // compared with the last object's before any of them is made into text.
    // The values are read into the vector (and texts) the last such reading of the class on
    // this thread left, rather than into new ones for each level of each object; a reading
    // made while another runs (a property read that makes an object) takes a vector of its own.
    thread_local TSpareValues spares;
    const QMetaObject *const Class = ClassType();
    std::vector<TypInfo::TDefaultValue> &spare = spares.For(Class);
    std::vector<TypInfo::TDefaultValue> read;
    read.swap(spare);
    TypInfo::ReadDefaultValues(this, read);
    if (!defaults_)
        defaults_ = std::make_unique<Defaults>();
    if (defaults_->TakeRecorded(Class, read)) {
        read.swap(spare);
        return;
    }
    std::shared_ptr<TDefaultList> over = defaults_->values;
    MergeDefaults(TypInfo::DefaultTextsOf(this, read));
    defaults_->KeepRecorded(Class, std::move(over), std::move(read));
}

void TPersistent::MergeDefaults(std::vector<std::pair<std::string_view, std::string>> &&texts)
{
    const TDefaultList &values = *defaults_->values;
    if (values.empty()) {
        defaults_->Share(ClassType(), std::move(texts));
        return;
    }
    // A derived class records again over what its base recorded: both lists are sorted, so
    // they are merged, the new text of a name replacing the old.
    if (defaults_->ShareMerged(ClassType(), texts))
        return;
    TDefaultList merged;
    merged.reserve(values.size() + texts.size());
    auto a = values.begin();
    auto b = texts.begin();
    const CaseInsensitiveLess less;
    while (a != values.end() || b != texts.end()) {
        if (b == texts.end() || (a != values.end() && less(a->first, b->first)))
            merged.push_back(*a++);
        else {
            if (a != values.end() && !less(b->first, a->first))
                ++a;
            merged.push_back(std::move(*b++));
        }
    }
    defaults_->Share(ClassType(), std::move(merged));
}

void TPersistent::RecordDefault(std::string_view name)
{
    SetDefaultText(name, TypInfo::GetPropText(this, name));
}

void TPersistent::RecordDefaults(std::initializer_list<std::string_view> Names)
{
    // Objects of a class record the same names alike, as RecordDefaults does every property:
    // the values are compared with the last object's before any is made into text, and read
    // into the vector the last such reading of the class on this thread left.
    thread_local TSpareValues spares;
    const QMetaObject *const Class = ClassType();
    std::vector<TypInfo::TDefaultValue> &spare = spares.For(Class);
    std::vector<TypInfo::TDefaultValue> read;
    read.swap(spare);
    const std::shared_ptr<const TypInfo::TNamedProps> props = TypInfo::NamedProps(this, Names);
    TypInfo::ReadNamedValues(this, *props, read);
    if (!defaults_)
        defaults_ = std::make_unique<Defaults>();
    if (defaults_->TakeNamed(Class, props, read)) {
        read.swap(spare);
        return;
    }
    std::shared_ptr<TDefaultList> over = defaults_->values;
    std::size_t i = 0;
    for (std::string_view name : Names) {
        SetDefaultText(name, TypInfo::NamedValueText(*props, i, read[i]));
        ++i;
    }
    defaults_->KeepNamed(Class, props, std::move(over), std::move(read));
}

void TPersistent::SetDefaultText(std::string_view name, const std::string &text)
{
    if (!defaults_)
        defaults_ = std::make_unique<Defaults>();
    const auto at = defaults_->Find(name);
    const auto index = at - defaults_->values->cbegin();
    const bool matches = defaults_->Matches(at, name);
    // A default set to what it is already leaves a list shared with other objects shared.
    if (matches && at->second == text)
        return;
    const bool shared = defaults_->shared;
    if (shared && defaults_->TakeSetting(name, text))
        return;
    const std::shared_ptr<TDefaultList> from = defaults_->values;
    TDefaultList &values = defaults_->Own();
    if (matches)
        values[std::size_t(index)].second = text;
    else
        values.emplace(values.begin() + index, NameOf(name), text);
    if (shared)
        defaults_->KeepSetting(from, name, text);
}

void TPersistent::ClearDefault(std::string_view name)
{
    if (!defaults_)
        return;
    const auto at = defaults_->Find(name);
    if (defaults_->Matches(at, name)) {
        const auto index = at - defaults_->values->cbegin();
        TDefaultList &values = defaults_->Own();
        values.erase(values.begin() + index);
    }
}

const std::string *TPersistent::DefaultText(std::string_view name) const
{
    if (!defaults_)
        return nullptr;
    auto at = defaults_->Find(name);
    return defaults_->Matches(at, name) ? &at->second : nullptr;
}

const std::string *TPersistent::DefaultText(std::string_view name, std::size_t at) const
{
    if (!defaults_)
        return nullptr;
    const TDefaultList &values = *defaults_->values;
    // The same text of the same property's name: the entry its class recorded.
    if (at < values.size() && values[at].first.data() == name.data() && values[at].first.size() == name.size())
        return &values[at].second;
    return DefaultText(name);
}

// ---------------------------------------------------------------------------------

// Owned components by their lower-case names, so that naming each of n new components (which
// checks that no other one has its name) costs n and not n squared. Kept while every name is
// held by one component at most; a search while two share one looks through the list.
struct TComponent::TNameIndex {
    std::unordered_map<std::string, TComponent *> byName;
    bool shared = false;

    static std::string Key(std::string_view name)
    {
        std::string key(name);
        for (char &c : key)
            c = LowerAscii(c);
        return key;
    }
    void Add(TComponent *c)
    {
        if (!c->name_.empty() && !byName.try_emplace(Key(c->name_), c).second)
            shared = true;
    }
    void Drop(TComponent *c, const std::string &name)
    {
        if (name.empty())
            return;
        const auto it = byName.find(Key(name));
        if (it != byName.end() && it->second == c)
            byName.erase(it);
    }
};

TComponent::TComponent(TComponent *AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    Destroying();
    // Everyone who asked about this component hears of its end; each removes its own link.
    while (!freeNotifies_.empty()) {
        TComponent *other = freeNotifies_.back();
        freeNotifies_.pop_back();
        other->RemoveNotification(this);
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

TComponent *TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const
{
    if (!owner_)
        return -1;
    auto &list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent *TComponent::FindByScan(std::string_view name) const
{
    // Names of one owner mostly differ in their last characters ("Series1" to "Series20000"),
    // so those are compared first.
    for (TComponent *c : components_) {
        const std::string &n = c->name_;
        if (n.size() != name.size())
            continue;
        std::size_t i = n.size();
        while (i > 0 && LowerAscii(n[i - 1]) == LowerAscii(name[i - 1]))
            --i;
        if (i == 0)
            return c;
    }
    return nullptr;
}

TComponent *TComponent::FindComponent(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    constexpr std::size_t IndexedFrom = 32;
    if (components_.size() < IndexedFrom && !names_)
        return FindByScan(name);
    if (!names_) {
        names_ = std::make_unique<TNameIndex>();
        for (TComponent *c : components_)
            names_->Add(c);
    }
    if (names_->shared)
        return FindByScan(name);
    const auto it = names_->byName.find(TNameIndex::Key(name));
    return it == names_->byName.end() ? nullptr : it->second;
}

void TComponent::Renamed(TComponent *AComponent, const std::string &OldName)
{
    if (!names_)
        return;
    if (names_->shared) {
        names_.reset();
        return;
    }
    names_->Drop(AComponent, OldName);
    names_->Add(AComponent);
}

void TComponent::InsertComponent(TComponent *AComponent)
{
    if (!AComponent || AComponent->owner_ == this)
        return;
    // A name taken here refuses the component before it leaves its owner: a move that
    // fails leaves it where it was, not owned by nobody.
    ValidateRename(AComponent, std::string(), AComponent->name_);
    if (AComponent->owner_)
        AComponent->owner_->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent)
{
    if (!AComponent || AComponent->owner_ != this)
        return;
    Notification(AComponent, TOperation::opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent *AComponent)
{
    components_.push_back(AComponent);
    AComponent->owner_ = this;
    if (!AComponent->IsDestroying())
        ++livingOwned_;
    if (told_)
        told_->push_back(AComponent);
    if (names_)
        names_->Add(AComponent);
}

void TComponent::Remove(TComponent *AComponent)
{
    // Searched from the end: components mostly go in the reverse order they came in (an
    // owner frees the last first), so freeing n of them costs n rather than n squared.
    const auto it = std::find(components_.rbegin(), components_.rend(), AComponent);
    if (it != components_.rend()) {
        components_.erase(std::next(it).base());
        if (!AComponent->IsDestroying())
            --livingOwned_;
    }
    // A component freed with others leaves the set as it leaves its owner.
    if (AComponent->together_) {
        AComponent->LeaveFreedTogether();
    } else if (told_) {
        const auto told = std::find(told_->rbegin(), told_->rend(), AComponent);
        if (told != told_->rend())
            told_->erase(std::next(told).base());
    }
    AComponent->owner_ = nullptr;
    if (names_) {
        if (names_->shared)
            names_.reset();
        else
            names_->Drop(AComponent, AComponent->name_);
    }
}

void TComponent::DestroyComponents()
{
    // Each owned component takes itself out of the list as it goes.
    // The others still alive hear of each one before it goes.
    while (!components_.empty()) {
        TComponent *c = components_.back();
        Notification(c, TOperation::opRemove);
        Remove(c);
        delete c;
    }
}

void TComponent::Destroying()
{
    if (state_.Contains(Classes::csDestroying))
        return;
    SetComponentState(Classes::csDestroying, true);
    for (TComponent *c : components_)
        c->Destroying();
}

void TComponent::BeginLoading()
{
    state_.Include(Classes::csLoading).Include(Classes::csReading);
    for (TComponent *c : components_)
        c->BeginLoading();
}

void TComponent::EndLoading()
{
    state_.Exclude(Classes::csReading);
    std::vector<TComponent *> owned = components_;
    for (TComponent *c : owned)
        c->EndLoading();
    Loaded();
}

void TComponent::Loaded() { state_.Exclude(Classes::csLoading); }

void TComponent::SetComponentState(TComponentStateFlag flag, bool on)
{
    if (flag == Classes::csDestroying && owner_ && on != state_.Contains(flag))
        owner_->livingOwned_ += on ? -1 : 1;
    if (on)
        state_.Include(flag);
    else
        state_.Exclude(flag);
}

void TComponent::SetName(const std::string &NewName)
{
    if (name_ == NewName)
        return;
    // A stream holds a name in at most 255 characters: a longer one could be given but
    // never saved.
    if (NewName.size() > Classes::MaxNameLength)
        throw EComponentError("Name too long: " + NewName.substr(0, 40) + "...");
    if (!NewName.empty() && !Classes::IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (owner_)
        owner_->ValidateRename(this, name_, NewName);
    else
        ValidateRename(nullptr, name_, NewName);
    const std::string old = std::exchange(name_, NewName);
    if (owner_)
        owner_->Renamed(this, old);
}

void TComponent::ValidateRename(TComponent *AComponent, const std::string &CurName,
                                const std::string &NewName)
{
    if (NewName.empty() || Classes::SameText(CurName, NewName))
        return;
    TComponent *found = FindComponent(NewName);
    if (found && found != AComponent)
        throw EComponentError(Fmt("A component named %s already exists", NewName));
}

namespace {

// Whether Link is in List, looked for from the end: links mostly go in the reverse order
// they came in.
bool Listed(const std::vector<TComponent *> &List, const TComponent *Link)
{
    return std::find(List.rbegin(), List.rend(), Link) != List.rend();
}

} // namespace

bool TComponent::Linked(const TComponent *AComponent) const
{
    // A link is always in both lists (each side adds and takes out both), so the shorter one
    // is searched: a chart linked to each of its n series would otherwise search n links
    // for each series it adds or loses.
    return AComponent->freeNotifies_.size() < freeNotifies_.size() ? Listed(AComponent->freeNotifies_, this)
                                                                   : Listed(freeNotifies_, AComponent);
}

void TComponent::FreeNotification(TComponent *AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    if (!Linked(AComponent)) {
        freeNotifies_.push_back(AComponent);
        AComponent->freeNotifies_.push_back(this);
    }
    state_.Include(Classes::csFreeNotification);
    AComponent->state_.Include(Classes::csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
    if (!AComponent)
        return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent *AComponent)
{
    const auto it = std::find(freeNotifies_.rbegin(), freeNotifies_.rend(), AComponent);
    if (it != freeNotifies_.rend())
        freeNotifies_.erase(std::next(it).base());
    if (freeNotifies_.empty())
        state_.Exclude(Classes::csFreeNotification);
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation)
{
    // An insertion is the owner's own business: nothing owned keeps a component it has not
    // been given, so telling every owned component of every insertion would only make
    // loading n components cost n squared.
    if (Operation != TOperation::opRemove)
        return;
    // The link of a free notification is taken out of both lists only where there is one.
    if (AComponent && Linked(AComponent))
        RemoveFreeNotification(AComponent);
    // While this owner is being destroyed, what it owns goes with it: one owned component
    // being destroyed too is not told of another's end, which would make freeing n of them
    // cost n squared. It keeps nothing of the other one to forget: whatever holds another
    // component has asked to be told of its end (FreeNotification), and is told so by the
    // component itself as it goes, before this.
    const bool together = state_.Contains(Classes::csDestroying);
    // Counted, so that the list is not even looked through when all of it is going.
    if (together && livingOwned_ == 0)
        return;
    // The end of one of components freed together is told to the others only, from a list of
    // them kept meanwhile, so that telling costs their number and not all components'.
    const bool withOthers = AComponent && AComponent->together_ && AComponent->owner_ == this;
    const auto told = [&]() -> const std::vector<TComponent *> & {
        return told_ && withOthers && !together ? *told_ : components_;
    };
    // From the last to the first, by position: a handler may free components of this owner,
    // so the position is brought back into the list after each call, and no copy of the
    // list is made per notification.
    for (std::size_t i = told().size(); i-- > 0;) {
        const std::vector<TComponent *> &list = told();
        if (i >= list.size()) {
            if (list.empty())
                break;
            i = list.size() - 1;
        }
        TComponent *c = list[i];
        if (c != AComponent && !(withOthers && c->together_) &&
            !(together && c->state_.Contains(Classes::csDestroying)))
            c->Notification(AComponent, Operation);
    }
}

void TComponent::ListTold()
{
    told_ = std::make_unique<std::vector<TComponent *>>();
    told_->reserve(components_.size() - static_cast<std::size_t>(ownedTogether_));
    for (TComponent *c : components_)
        if (!c->together_)
            told_->push_back(c);
}

void TComponent::LeaveFreedTogether()
{
    together_->items_[togetherIndex_] = nullptr;
    together_ = nullptr;
    if (--owner_->ownedTogether_ == 0)
        owner_->told_.reset();
}

TFreedTogether::TFreedTogether(const std::vector<TComponent *> &Components)
{
    std::vector<TComponent *> owners;
    items_.reserve(Components.size());
    for (TComponent *c : Components) {
        // Only an owned component is told of others' ends by an owner; one already in a set
        // stays in it.
        if (!c || !c->owner_ || c->together_)
            continue;
        c->together_ = this;
        c->togetherIndex_ = items_.size();
        items_.push_back(c);
        if (c->owner_->ownedTogether_++ == 0 || c->owner_->told_)
            owners.push_back(c->owner_);
    }
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (TComponent *o : owners)
        o->ListTold();
}

TFreedTogether::~TFreedTogether()
{
    std::vector<TComponent *> owners;
    for (TComponent *c : items_)
        if (c) {
            TComponent *o = c->owner_;
            c->LeaveFreedTogether();
            if (o->told_)
                owners.push_back(o);
        }
    // An owner still freeing others together tells these again.
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (TComponent *o : owners)
        o->ListTold();
}

std::string TComponent::GetNamePath() const { return name_; }

// ---------------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection *Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem()
{
    if (collection_)
        collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection *Value)
{
    if (collection_ == Value)
        return;
    if (collection_)
        collection_->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

int TCollectionItem::Index() const
{
    if (!collection_)
        return -1;
    auto &items = collection_->items_;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value)
{
    if (collection_ && Value != Index() && Value >= 0)
        collection_->MoveItem(this, Value);
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

std::string TCollectionItem::GetNamePath() const
{
    if (!collection_)
        return ClassName();
    return collection_->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

void TCollectionItem::Changed(bool AllItems)
{
    if (collection_ && collection_->updateCount_ == 0)
        collection_->Update(AllItems ? nullptr : this);
}

TPersistent *TCollectionItem::GetOwner() const { return collection_; }

TCollection::TCollection(TPersistent *Owner, TCollectionItemFactory ItemClass)
    : owner_(Owner), itemClass_(std::move(ItemClass))
{
}

TCollection::~TCollection()
{
    updateCount_ = 1; // no change signals while the items go
    while (!items_.empty())
        delete items_.back();
}

TCollectionItem *TCollection::Add()
{
    TCollectionItem *item = itemClass_(this);
    if (item->collection_ != this)
        item->SetCollection(this);
    Changed();
    return item;
}

TCollectionItem *TCollection::Insert(int Index)
{
    TCollectionItem *item = Add();
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(int Index)
{
    TCollectionItem *item = Items(Index);
    Notify(item, TCollectionNotification::cnDeleting);
    delete item;
}

void TCollection::Clear()
{
    if (items_.empty())
        return;
    BeginUpdate();
    while (!items_.empty()) {
        TCollectionItem *item = items_.back();
        Notify(item, TCollectionNotification::cnDeleting);
        delete item;
    }
    EndUpdate();
}

TCollectionItem *TCollection::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return items_[static_cast<std::size_t>(Index)];
}

TCollectionItem *TCollection::FindItemID(int ID) const
{
    for (TCollectionItem *item : items_)
        if (item->id_ == ID)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate()
{
    if (updateCount_ > 0 && --updateCount_ == 0)
        Changed();
}

void TCollection::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TCollection *>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    if (source == this)
        return;
    BeginUpdate();
    Clear();
    for (TCollectionItem *item : source->items_)
        Add()->Assign(item);
    EndUpdate();
}

std::string TCollection::GetNamePath() const
{
    TPersistent *owner = GetOwner();
    if (!owner || PropName.empty())
        return ClassName();
    std::string path = owner->GetNamePath();
    return path.empty() ? PropName : path + "." + PropName;
}

void TCollection::Update(TCollectionItem *Item)
{
    if (OnUpdate)
        OnUpdate(this, Item);
}

void TCollection::Notify(TCollectionItem *, TCollectionNotification) {}

void TCollection::Changed()
{
    if (updateCount_ == 0)
        Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem *Item)
{
    items_.push_back(Item);
    Item->collection_ = this;
    Item->id_ = nextId_++;
    Notify(Item, TCollectionNotification::cnAdded);
}

void TCollection::RemoveItem(TCollectionItem *Item)
{
    Notify(Item, TCollectionNotification::cnExtracting);
    auto it = std::find(items_.begin(), items_.end(), Item);
    if (it != items_.end())
        items_.erase(it);
    Item->collection_ = nullptr;
    Changed();
}

void TCollection::MoveItem(TCollectionItem *Item, int NewIndex)
{
    auto it = std::find(items_.begin(), items_.end(), Item);
    if (it == items_.end())
        return;
    items_.erase(it);
    NewIndex = std::clamp(NewIndex, 0, Count());
    items_.insert(items_.begin() + NewIndex, Item);
    Changed();
}

// ---------------------------------------------------------------------------------

TStrings::TStrings() = default;
TStrings::~TStrings() = default;

void TStrings::Error(const std::string &Msg, int Data) const
{
    throw EStringListError(Fmt(Msg.c_str(), std::to_string(Data)));
}

void TStrings::Put(int Index, const std::string &S)
{
    TObject *obj = GetObject(Index);
    BeginUpdate();
    Delete(Index);
    InsertObject(Index, S, obj);
    EndUpdate();
}

TObject *TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject *) {}

void TStrings::InsertObject(int Index, const std::string &S, TObject *AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

int TStrings::Add(const std::string &S)
{
    const int index = Count();
    Insert(index, S);
    return index;
}

void TStrings::AddLines(std::vector<std::string> Lines)
{
    for (const std::string &line : Lines)
        Add(line);
}

int TStrings::AddObject(const std::string &S, TObject *AObject)
{
    const int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TStrings::AddStrings(TStrings *Strings)
{
    if (!Strings)
        return;
    BeginUpdate();
    const int n = Strings->Count();
    for (int i = 0; i < n; ++i)
        AddObject(Strings->Get(i), Strings->GetObject(i));
    EndUpdate();
}

int TStrings::CompareStrings(const std::string &S1, const std::string &S2) const
{
    const std::size_t n = std::min(S1.size(), S2.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char a = LowerAscii(S1[i]), b = LowerAscii(S2[i]);
        if (a != b)
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
    }
    return S1.size() == S2.size() ? 0 : (S1.size() < S2.size() ? -1 : 1);
}

int TStrings::IndexOf(const std::string &S) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject *AObject) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

int TStrings::IndexOfName(const std::string &Name) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const std::string s = Get(i);
        const std::size_t p = s.find(NameValueSeparator);
        if (p != std::string::npos && CompareStrings(s.substr(0, p), Name) == 0)
            return i;
    }
    return -1;
}

void TStrings::Exchange(int Index1, int Index2)
{
    BeginUpdate();
    const std::string s1 = Get(Index1), s2 = Get(Index2);
    TObject *o1 = GetObject(Index1), *o2 = GetObject(Index2);
    Put(Index1, s2);
    PutObject(Index1, o2);
    Put(Index2, s1);
    PutObject(Index2, o1);
    EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    BeginUpdate();
    const std::string s = Get(CurIndex);
    TObject *o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
    EndUpdate();
}

bool TStrings::Equals(const TStrings *Strings) const
{
    if (!Strings || Strings->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != Strings->Get(i))
            return false;
    return true;
}

std::string TStrings::Text() const
{
    std::string out;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        out += Get(i);
        out += LineBreak;
    }
    return out;
}

void TStrings::SetText(const std::string &Value)
{
    BeginUpdate();
    Clear();
    std::size_t start = 0;
    const std::size_t n = Value.size();
    while (start < n) {
        std::size_t p = start;
        while (p < n && Value[p] != '\r' && Value[p] != '\n')
            ++p;
        Add(Value.substr(start, p - start));
        if (p < n && Value[p] == '\r')
            ++p;
        if (p < n && Value[p] == '\n')
            ++p;
        start = p;
    }
    EndUpdate();
}

std::string TStrings::DelimitedText() const
{
    const int n = Count();
    if (n == 1 && Get(0).empty())
        return std::string(2, QuoteChar);
    std::string out;
    for (int i = 0; i < n; ++i) {
        const std::string s = Get(i);
        bool quote = false;
        for (unsigned char c : s)
            if (c == static_cast<unsigned char>(QuoteChar) || c == static_cast<unsigned char>(Delimiter) ||
                (!StrictDelimiter && c <= ' ')) {
                quote = true;
                break;
            }
        if (i > 0)
            out += Delimiter;
        if (quote) {
            out += QuoteChar;
            for (char c : s) {
                out += c;
                if (c == QuoteChar)
                    out += QuoteChar;
            }
            out += QuoteChar;
        } else {
            out += s;
        }
    }
    return out;
}

void TStrings::SetDelimitedText(const std::string &Value)
{
    BeginUpdate();
    Clear();
    const std::size_t n = Value.size();
    auto isBlank = [&](std::size_t i) {
        return !StrictDelimiter && static_cast<unsigned char>(Value[i]) <= ' ';
    };
    std::size_t p = 0;
    while (p < n && isBlank(p))
        ++p;
    while (p < n) {
        std::string item;
        if (Value[p] == QuoteChar) {
            ++p;
            while (p < n) {
                if (Value[p] == QuoteChar) {
                    if (p + 1 < n && Value[p + 1] == QuoteChar) {
                        item += QuoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += Value[p++];
            }
        } else {
            while (p < n && Value[p] != Delimiter && !isBlank(p))
                item += Value[p++];
        }
        Add(item);
        while (p < n && isBlank(p))
            ++p;
        if (p < n && Value[p] == Delimiter) {
            ++p;
            // A delimiter at the very end stands for one more, empty item.
            if (p == n)
                Add(std::string());
            while (p < n && isBlank(p))
                ++p;
        }
    }
    EndUpdate();
}

std::string TStrings::CommaText() const
{
    TStrings *self = const_cast<TStrings *>(this);
    const char delimiter = Delimiter, quote = QuoteChar;
    const bool strict = StrictDelimiter;
    self->Delimiter = ',';
    self->QuoteChar = '"';
    self->StrictDelimiter = false;
    std::string out = DelimitedText();
    self->Delimiter = delimiter;
    self->QuoteChar = quote;
    self->StrictDelimiter = strict;
    return out;
}

void TStrings::SetCommaText(const std::string &Value)
{
    TRestore<char> delimiter(Delimiter, ','), quote(QuoteChar, '"');
    TRestore<bool> strict(StrictDelimiter, false);
    SetDelimitedText(Value);
}

std::string TStrings::Names(int Index) const
{
    const std::string s = Get(Index);
    const std::size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::Values(const std::string &Name) const
{
    const int i = IndexOfName(Name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValues(const std::string &Name, const std::string &Value)
{
    int i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const std::string line = Name + NameValueSeparator + Value;
    if (i < 0)
        Add(line);
    else
        Put(i, line);
}

std::string TStrings::ValueFromIndex(int Index) const
{
    const std::string s = Get(Index);
    const std::size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStrings::BeginUpdate()
{
    if (updateCount_++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    if (updateCount_ > 0 && --updateCount_ == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::LoadFromFile(const std::string &FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw SysUtils::EInOutError("Cannot open file \"" + FileName + "\"");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SetText(data);
}

void TStrings::SaveToFile(const std::string &FileName) const
{
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    if (!out)
        throw SysUtils::EInOutError("Cannot create file \"" + FileName + "\"");
    const std::string text = Text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw SysUtils::EInOutError("Cannot write file \"" + FileName + "\"");
}

void TStrings::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TStrings *>(Source)) {
        if (source == this)
            return;
        BeginUpdate();
        Clear();
        LineBreak = source->LineBreak;
        Delimiter = source->Delimiter;
        QuoteChar = source->QuoteChar;
        NameValueSeparator = source->NameValueSeparator;
        StrictDelimiter = source->StrictDelimiter;
        AddStrings(source);
        EndUpdate();
        return;
    }
    TPersistent::Assign(Source);
}

void TStrings::AssignTo(TPersistent *Dest) { TPersistent::AssignTo(Dest); }

// ---------------------------------------------------------------------------------

TStringList::TStringList() = default;

TStringList::~TStringList()
{
    OnChange = nullptr;
    OnChanging = nullptr;
    if (OwnsObjects)
        for (Item &item : items_)
            delete item.object;
}

void TStringList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        Error("List index out of bounds (%s)", Index);
}

std::string TStringList::Get(int Index) const
{
    CheckIndex(Index);
    return items_[static_cast<std::size_t>(Index)].text;
}

void TStringList::Put(int Index, const std::string &S)
{
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    Changing();
    items_[static_cast<std::size_t>(Index)].text = S;
    Changed();
}

TObject *TStringList::GetObject(int Index) const
{
    CheckIndex(Index);
    return items_[static_cast<std::size_t>(Index)].object;
}

void TStringList::PutObject(int Index, TObject *AObject)
{
    CheckIndex(Index);
    Changing();
    items_[static_cast<std::size_t>(Index)].object = AObject;
    Changed();
}

int TStringList::Add(const std::string &S)
{
    int index = Count();
    if (sorted_) {
        if (Find(S, index)) {
            switch (Duplicates) {
            case TDuplicates::dupIgnore:
                return index;
            case TDuplicates::dupError:
                throw EStringListError("String list does not allow duplicates");
            case TDuplicates::dupAccept:
                break;
            }
        }
    }
    InsertItem(index, S, nullptr);
    return index;
}

void TStringList::AddLines(std::vector<std::string> Lines)
{
    // A sorted list places each line, and may refuse duplicates.
    if (sorted_) {
        TStrings::AddLines(std::move(Lines));
        return;
    }
    Changing();
    items_.reserve(items_.size() + Lines.size());
    for (std::string &line : Lines)
        items_.push_back(Item{std::move(line), nullptr});
    Changed();
}

void TStringList::Insert(int Index, const std::string &S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string &S, TObject *AObject)
{
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    if (Index < 0 || Index > Count())
        Error("List index out of bounds (%s)", Index);
    InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const std::string &S, TObject *AObject)
{
    Changing();
    items_.insert(items_.begin() + Index, Item{S, AObject});
    Changed();
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    Changing();
    TObject *obj = items_[static_cast<std::size_t>(Index)].object;
    items_.erase(items_.begin() + Index);
    if (OwnsObjects)
        delete obj;
    Changed();
}

void TStringList::Clear()
{
    if (items_.empty())
        return;
    Changing();
    std::vector<Item> old;
    old.swap(items_);
    if (OwnsObjects)
        for (Item &item : old)
            delete item.object;
    Changed();
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(items_[static_cast<std::size_t>(Index1)], items_[static_cast<std::size_t>(Index2)]);
    Changed();
}

int TStringList::IndexOf(const std::string &S) const
{
    if (!sorted_)
        return TStrings::IndexOf(S);
    int index = 0;
    return Find(S, index) ? index : -1;
}

bool TStringList::Find(const std::string &S, int &Index) const
{
    bool found = false;
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(items_[static_cast<std::size_t>(mid)].text, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != TDuplicates::dupAccept)
                    lo = mid;
            }
        }
    }
    Index = lo;
    return found;
}

void TStringList::Sort()
{
    CustomSort([](TStringList *list, int a, int b) {
        return list->CompareStrings(list->items_[static_cast<std::size_t>(a)].text,
                                    list->items_[static_cast<std::size_t>(b)].text);
    });
}

void TStringList::CustomSort(const TStringListSortCompare &Compare)
{
    if (sorted_ && Compare == nullptr)
        return;
    if (Count() < 2)
        return;
    Changing();
    // Sort a permutation so the comparer keeps seeing the list by index.
    std::vector<int> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(items_[static_cast<std::size_t>(i)]);
    items_.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (sorted_ == Value)
        return;
    if (Value)
        Sort();
    sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (caseSensitive_ == Value)
        return;
    caseSensitive_ = Value;
    if (sorted_) {
        sorted_ = false;
        Sort();
        sorted_ = true;
    }
}

int TStringList::CompareStrings(const std::string &S1, const std::string &S2) const
{
    if (caseSensitive_)
        return S1 < S2 ? -1 : (S1 == S2 ? 0 : 1);
    return TStrings::CompareStrings(S1, S2);
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

// ---------------------------------------------------------------------------------

namespace {

std::map<std::string, TClassEntry, CaseInsensitiveLess> &Registry()
{
    static std::map<std::string, TClassEntry, CaseInsensitiveLess> registry;
    return registry;
}

} // namespace

namespace Classes {

std::string_view UnqualifiedName(std::string_view Name)
{
    const std::size_t cut = Name.rfind("::");
    return cut == std::string_view::npos ? Name : Name.substr(cut + 2);
}

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool IsValidIdent(std::string_view Ident)
{
    if (Ident.empty())
        return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(Ident[0]))
        return false;
    for (char c : Ident)
        if (!alpha(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

namespace {
std::vector<TIdentToInt> &IntegerIdents()
{
    static std::vector<TIdentToInt> families;
    return families;
}
} // namespace

void RegisterIntegerIdents(TIdentToInt IdentToInt)
{
    IntegerIdents().push_back(std::move(IdentToInt));
}

bool IdentToInt(std::string_view Ident, std::int64_t &Value)
{
    for (const TIdentToInt &family : IntegerIdents())
        if (family(Ident, Value))
            return true;
    return false;
}

void RegisterClass(const std::string &Name, const QMetaObject *Meta, TObjectFactory Create)
{
    const std::string name(UnqualifiedName(Name));
    Registry()[name] = TClassEntry{name, Meta, std::move(Create)};
}

void UnRegisterClass(const std::string &Name)
{
    auto &reg = Registry();
    auto it = reg.find(UnqualifiedName(Name));
    if (it != reg.end())
        reg.erase(it);
}

const TClassEntry *GetClass(std::string_view Name)
{
    auto &reg = Registry();
    auto it = reg.find(UnqualifiedName(Name));
    return it == reg.end() ? nullptr : &it->second;
}

std::vector<std::string> RegisteredClassNames()
{
    std::vector<std::string> names;
    for (const auto &entry : Registry())
        names.push_back(entry.first);
    return names;
}

const TClassEntry &FindClass(std::string_view Name)
{
    const TClassEntry *entry = GetClass(Name);
    if (!entry)
        throw EClassNotFound(Fmt("Class %s not found", std::string(Name)));
    return *entry;
}

const TClassEntry *GetClassOrAncestor(const QMetaObject *Meta)
{
    for (const QMetaObject *m = Meta; m; m = m->superClass())
        if (const TClassEntry *entry = GetClass(UnqualifiedName(m->className())))
            return entry;
    return nullptr;
}

const TClassEntry *GetClassOrAncestor(const TObject *Object)
{
    if (!Object)
        return nullptr;
    if (const TClassEntry *entry = GetClass(Object->ClassName()))
        return entry;
    return GetClassOrAncestor(Object->ClassType());
}

TPersistent *CreateObject(std::string_view ClassName, TComponent *Owner)
{
    const TClassEntry &entry = FindClass(ClassName);
    if (!entry.Create)
        throw EClassNotFound(Fmt("Class %s not found", std::string(ClassName)));
    return entry.Create(Owner);
}

} // namespace Classes

void TStrings::DefineProperties(TFiler *Filer)
{
    TPersistent::DefineProperties(Filer);
    Filer->DefineProperty(
        "Strings",
        [this](TReader &Reader) {
            std::vector<std::string> lines;
            Reader.ReadListBegin();
            lines.reserve(Reader.ListElementsLeft());
            while (!Reader.EndOfList())
                lines.push_back(Reader.ReadString());
            Reader.ReadListEnd();
            BeginUpdate();
            TOnExit updated([this] { EndUpdate(); });
            Clear();
            AddLines(std::move(lines));
        },
        [this](TWriter &Writer) {
            Writer.WriteListBegin();
            for (int i = 0; i < Count(); ++i)
                Writer.WriteString(Get(i));
            Writer.WriteListEnd();
        },
        Count() > 0);
}
