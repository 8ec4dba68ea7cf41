/*
 * Runs datasets held as records with typed fields, a cursor and one edit buffer, and keeps bound
 * controls in step with them. A write goes from a field's setter through Store into the edit
 * buffer, and reaches the table when Post hands that buffer to InternalPost. Events travel from
 * the dataset to its data sources and on to their links, each of which keeps a scrolling window
 * and an active and editing state. Moving the cursor or inserting first settles a pending edit
 * through CheckBrowseMode, details before their master. Because handlers may attach or detach
 * listeners, sources, links and details are notified from copies of the lists.
 */
#include "platform/db/DB.h"

#include "platform/db/DBFormat.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DB {

// ---- values and definitions ------------------------------------------------------

TNestedTable CloneTable(const TTableData &table)
{
    // A nested table is held by shared pointer, so copying a record alone would leave both tables
    // with the same detail rows. Each one is cloned in turn, to any depth, and null ones stay
    // null. nextAutoInc goes along so that the copy continues the numbering.
    auto copy = std::make_shared<TTableData>();
    copy->nextAutoInc = table.nextAutoInc;
    copy->rows.reserve(table.rows.size());
    for (const TRecordPtr &row : table.rows) {
        auto r = std::make_shared<TRecordData>(*row);
        for (TFieldValue &v : *r)
            if (auto *nested = std::get_if<TNestedTable>(&v); nested && *nested)
                v = CloneTable(**nested);
        copy->rows.push_back(std::move(r));
    }
    return copy;
}

TFieldDef::TFieldDef() = default;
TFieldDef::~TFieldDef() = default;

TFieldDef::TFieldDef(const TFieldDef &o)
    : Name(o.Name), DataType(o.DataType), Size(o.Size), Required(o.Required), Kind(o.Kind),
      Precision(o.Precision), DefaultExpression(o.DefaultExpression), MinValue(o.MinValue),
      MaxValue(o.MaxValue), DisplayFormat(o.DisplayFormat), DisplayLabel(o.DisplayLabel),
      ValueCheck(o.ValueCheck)
{
    // Child definitions are owned through unique pointers and are copied in depth; absent ones
    // stay absent.
    if (o.childDefs_)
        childDefs_ = std::make_unique<TFieldDefs>(*o.childDefs_);
    if (o.childIndexDefs_)
        childIndexDefs_ = std::make_unique<TIndexDefs>(*o.childIndexDefs_);
}

TFieldDef &TFieldDef::operator=(const TFieldDef &o)
{
    if (this != &o) {
        // Copying first lets a definition be assigned from one of its own children: o would
        // otherwise be destroyed when childDefs_ is replaced below.
        TFieldDef copy(o);
        Name = copy.Name;
        DataType = copy.DataType;
        Size = copy.Size;
        Required = copy.Required;
        Kind = copy.Kind;
        Precision = copy.Precision;
        DefaultExpression = copy.DefaultExpression;
        MinValue = copy.MinValue;
        MaxValue = copy.MaxValue;
        DisplayFormat = copy.DisplayFormat;
        DisplayLabel = copy.DisplayLabel;
        ValueCheck = copy.ValueCheck;
        childDefs_ = std::move(copy.childDefs_);
        childIndexDefs_ = std::move(copy.childIndexDefs_);
    }
    return *this;
}

// Creates the list on first use, so a field without children carries none.
TFieldDefs &TFieldDef::ChildDefs()
{
    if (!childDefs_)
        childDefs_ = std::make_unique<TFieldDefs>();
    return *childDefs_;
}

const TFieldDefs &TFieldDef::ChildDefs() const
{
    // Reading a field that has no children creates nothing: all such fields share this one empty
    // list.
    static const TFieldDefs empty;
    return childDefs_ ? *childDefs_ : empty;
}

// Created on first use, like the child field definitions.
TIndexDefs &TFieldDef::ChildIndexDefs()
{
    if (!childIndexDefs_)
        childIndexDefs_ = std::make_unique<TIndexDefs>();
    return *childIndexDefs_;
}

const TIndexDefs &TFieldDef::ChildIndexDefs() const
{
    static const TIndexDefs empty;
    return childIndexDefs_ ? *childIndexDefs_ : empty;
}

// The one rule for comparing names, byte by byte and without letter case; field and index lookups
// both go through it.
static bool SameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

TFieldDef &TFieldDefs::Add(const std::string &name, TFieldType type, int size, bool required)
{
    // Names that differ only in letter case count as duplicates, because lookups could not tell
    // them apart.
    if (IndexOf(name) >= 0)
        throw EDatabaseError("Duplicate field name '" + name + "'");
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    d.Required = required;
    items_.push_back(std::move(d));
    return items_.back();
}

// Returns -1 when no name matches; Add and Find build on that.
int TFieldDefs::IndexOf(const std::string &name) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (SameName(items_[i].Name, name))
            return int(i);
    return -1;
}

TFieldDef *TFieldDefs::Find(const std::string &name)
{
    int i = IndexOf(name);
    return i < 0 ? nullptr : &items_[size_t(i)];
}

const TFieldDef *TFieldDefs::Find(const std::string &name) const
{
    int i = IndexOf(name);
    return i < 0 ? nullptr : &items_[size_t(i)];
}

TIndexDef &TIndexDefs::Add(const std::string &name, const std::string &fields, unsigned options)
{
    if (IndexOf(name) >= 0)
        throw EDatabaseError("Duplicate index name '" + name + "'");
    items_.push_back(TIndexDef{name, fields, options});
    return items_.back();
}

int TIndexDefs::IndexOf(const std::string &name) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (SameName(items_[i].Name, name))
            return int(i);
    return -1;
}

// Spaces around names are trimmed and empty pieces dropped: "Name; City ;;Zip" gives Name, City
// and Zip, and an empty string gives no names at all.
std::vector<std::string> SplitFieldNames(const std::string &names)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= names.size()) {
        size_t e = names.find(';', start);
        if (e == std::string::npos)
            e = names.size();
        std::string n = names.substr(start, e - start);
        size_t a = n.find_first_not_of(' ');
        size_t b = n.find_last_not_of(' ');
        if (a != std::string::npos)
            out.push_back(n.substr(a, b - a + 1));
        start = e + 1;
    }
    return out;
}

// ---- fields ----------------------------------------------------------------------

static bool IsNumericType(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
    case TFieldType::ftFloat:
        return true;
    default:
        return false;
    }
}

// The types whose values are stored as long long; ftFloat is the one numeric type left out.
static bool IsIntegerType(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint
           || t == TFieldType::ftAutoInc;
}

// Minutes are written nn because mm is the month. Used by AsString, and by FormatValue when a
// field has no format of its own.
static const char *kDateTimeText = "mm/dd/yyyy hh:nn:ss";

// The field takes its own copies, so later changes to the definition reach it only when
// CreateFields runs again.
TField::TField(TDataSet *dataSet, const TFieldDef &def, int index)
    : dataSet_(dataSet), name_(def.Name), type_(def.DataType), kind_(def.Kind), size_(def.Size), index_(index)
{
    Required = def.Required;
    DefaultExpression = def.DefaultExpression;
    MinValue = def.MinValue;
    MaxValue = def.MaxValue;
    Precision = def.Precision;
    DisplayFormat = def.DisplayFormat;
    DisplayLabel = def.DisplayLabel;
    ValueCheck = def.ValueCheck;
    if (IsNumericType(type_))
        Alignment = TAlignment::taRightJustify;
}

// Points into the record that ActiveBuffer picks, so the result is valid only until that buffer
// changes; null means there is no current record. During dsCalcFields nothing is recalculated, or
// a handler reading a calculated field would start the calculation again without end.
const TFieldValue *TField::Current() const
{
    TRecordData *buf = dataSet_->ActiveBuffer();
    if (!buf || size_t(index_) >= buf->size())
        return nullptr;
    // Calculated values follow their inputs: recompute on every read outside the calculation.
    if (Calculated() && dataSet_->State() != TDataSetState::dsCalcFields)
        dataSet_->CalculateFields(*buf);
    return &(*buf)[size_t(index_)];
}

// No current record counts as null too.
bool TField::IsNull() const
{
    const TFieldValue *v = Current();
    return !v || IsNullValue(*v);
}

TFieldValue TField::Value() const
{
    const TFieldValue *v = Current();
    return v ? *v : TFieldValue{};
}

// An empty value goes through Store like others, so the state and read-only rules apply to
// clearing as well.
void TField::Clear() { Store(TFieldValue{}); }

void TField::ConvertError(const std::string &text) const
{
    // Said in the user's words: what the field takes, not the type that holds it.
    const char *kind = "a value";
    switch (type_) {
    case TFieldType::ftBoolean: kind = "True or False"; break;
    case TFieldType::ftFloat: kind = "a number"; break;
    case TFieldType::ftDateTime: kind = "a date and time"; break;
    default:
        if (IsIntegerType(type_))
            kind = "a whole number";
    }
    // A field that knows what its numbers can be tells it: asked with a NaN, its check answers
    // with what it takes.
    const std::string allowed = ValueCheck ? ValueCheck(std::numeric_limits<double>::quiet_NaN()) : std::string();
    // Ends every call with an exception, which the setters rely on to avoid storing an unparsed
    // value. The text "abc" for an integer field Qty gives "'abc' is not a whole number for field
    // 'Qty'", followed by what the field's check allows, if anything.
    throw SysUtils::EConvertError("'" + text + "' is not " + kind + " for field '" + DisplayName() + "'"
                                  + (allowed.empty() ? std::string() : ". " + allowed));
}

// Typed is the text the user entered, named in the message instead of the number read from it.
static void CheckFieldRange(const TField &f, double v, const std::string &Typed)
{
    const double lo = f.MinValue, hi = f.MaxValue;
    // Both bounds at 0 mean no range at all; 0 and 100, or -5 and 0, are real ranges.
    const bool ranged = lo != 0 || hi != 0;
    const std::string shown = Typed.empty() ? DBFormat::FloatToStrPrec(v, 15) : SysUtils::Trim(Typed);
    const std::string what = shown + " is not a valid value for field '" + f.DisplayName() + "'. ";
    // Written so that a NaN, which compares false with everything, is refused too. A number
    // typed beyond what a double holds ("1e999") is never a value, whatever the field's range.
    const bool inRange = std::isfinite(v) && (!ranged || (v >= lo && v <= hi));
    // A field that knows what its numbers can be says so, whoever stores the value.
    if (f.ValueCheck && (inRange || !ranged)) {
        // An empty answer accepts the value. The check is asked when the value is in range or the
        // field has no range; outside a declared range the message about the bounds is given
        // instead.
        const std::string why = f.ValueCheck(v);
        if (why.empty())
            return;
        throw SysUtils::ERangeError(what + why);
    }
    if (inRange)
        return;
    // A field without bounds takes what the program itself stores in it; what the user
    // types must be a number a double holds.
    if (!ranged && Typed.empty())
        return;
    // A bound as far out as a double goes stands for no bound on that side: the user is
    // told only the bounds there are, as numbers that can be typed.
    constexpr double unbounded = 1e300;
    // With bounds 1 and 1e308 the upper one counts as absent, so the user is told just that the
    // smallest allowed value is 1.
    const bool lowBound = ranged && lo > -unbounded, highBound = ranged && hi < unbounded;
    std::string allowed;
    if (lowBound && highBound)
        allowed = "The allowed range is " + DBFormat::FloatToStrPrec(lo, 15) + " to " + DBFormat::FloatToStrPrec(hi, 15);
    else if (lowBound)
        allowed = "The smallest allowed value is " + DBFormat::FloatToStrPrec(lo, 15);
    else if (highBound)
        allowed = "The largest allowed value is " + DBFormat::FloatToStrPrec(hi, 15);
    // The bounds alone explain most refusals: 150 for a range of 0 to 100 gives "The allowed range
    // is 0 to 100" and no fault text. A fault is named for a NaN, and for a number that is too far
    // out on a side without a bound to quote.
    std::string fault;
    if (std::isnan(v))
        fault = "It is not a number";
    else if ((v > 0 && !highBound) || (v < 0 && !lowBound) || (!lowBound && !highBound))
        fault = "The number is too large";
    throw SysUtils::ERangeError(what + fault + (fault.empty() || allowed.empty() ? "" : ". ") + allowed);
}

// Without typed text the message shows the number itself, with up to 15 digits.
void TField::CheckRange(double v) const { CheckFieldRange(*this, v, {}); }

static std::string CutCharacters(const std::string &s, int count)
{
    // Size counts characters; never cut inside a UTF-8 sequence.
    int chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. Cutting "añb" to 2
        // walks over a and the two bytes of ñ, then stops at b and returns "añ", which is three
        // bytes.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == count)
                return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

// The setters all end here. State, read-only, length and range are checked before the buffer is
// touched, so a refused value leaves the old one in place. After that come OnValidate and the
// change notification.
void TField::Store(TFieldValue v)
{
    TDataSetState st = dataSet_->State();
    // A calculated field can be written only while CalculateFields runs; an ordinary one only
    // while a record is being edited or inserted.
    if (Calculated()) {
        if (st != TDataSetState::dsCalcFields)
            throw EDatabaseError("Field '" + DisplayName() + "' cannot be modified");
    } else {
        if (st != TDataSetState::dsEdit && st != TDataSetState::dsInsert)
            throw EDatabaseError("Dataset not in edit or insert mode");
        if (type_ == TFieldType::ftDataSet)
            throw EDatabaseError("Field '" + DisplayName() + "' cannot be modified");
        // Defaults may fill a read-only field of a new record, though the user may not change it.
        if (ReadOnly && !dataSet_->applyingDefaults_)
            throw EDatabaseError("Field '" + DisplayName() + "' cannot be modified");
    }
    // Text that is too long is shortened without an error. Size 0 or below sets no limit.
    if (auto *s = std::get_if<std::string>(&v); s && type_ == TFieldType::ftString && size_ > 0)
        *s = CutCharacters(*s, size_);
    if (auto *d = std::get_if<double>(&v))
        CheckRange(*d);
    if (auto *i = std::get_if<long long>(&v)) {
        CheckRange(double(*i));
        // The exact limits of the storage type apply on top of the field's own range, and are
        // tested on the integer itself rather than on its conversion to double.
        if (type_ == TFieldType::ftSmallint && (*i < -32768 || *i > 32767))
            throw SysUtils::ERangeError(std::to_string(*i) + " is not a valid value for field '" + DisplayName()
                                        + "'. The allowed range is -32768 to 32767");
        if (type_ == TFieldType::ftInteger && (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()))
            throw SysUtils::ERangeError(std::to_string(*i) + " is not a valid value for field '" + DisplayName() + "'");
    }
    // ActiveBuffer follows the display row, so a write made while a link shows another row would
    // go to that row's record.
    TRecordData *buf = dataSet_->ActiveBuffer();
    if (!buf)
        throw EDatabaseError("Dataset not in edit or insert mode");
    TFieldValue &slot = (*buf)[size_t(index_)];
    // A calculated value is neither validated nor announced, and does not mark the record as
    // modified: it can be worked out again at the next read.
    if (Calculated()) {
        slot = std::move(v);
        return;
    }
    TFieldValue old = slot;
    slot = std::move(v);
    if (OnValidate && !dataSet_->applyingDefaults_) {
        {
            // If the handler fails, the old value comes back. The slot is looked up afresh because
            // the handler may have replaced the buffer that the reference above points into.
            TOnFailure undo([&] { (*dataSet_->ActiveBuffer())[size_t(index_)] = std::move(old); });
            OnValidate(this);
        }
    }
    // Defaults stay silent; BeginInsert announces the new row as a whole once they are in.
    if (!dataSet_->applyingDefaults_)
        dataSet_->FieldChanged(this);
}

// Picks the setter by the type of the value, so the usual conversions to the field's type apply.
// Null clears the field, and a nested table cannot be assigned this way.
void TField::SetValue(const TFieldValue &v)
{
    if (IsNullValue(v)) {
        Clear();
        return;
    }
    if (auto *s = std::get_if<std::string>(&v)) {
        SetAsString(*s);
        return;
    }
    if (auto *b = std::get_if<bool>(&v)) {
        SetAsBoolean(*b);
        return;
    }
    if (auto *i = std::get_if<long long>(&v)) {
        SetAsLargeInt(*i);
        return;
    }
    if (auto *d = std::get_if<double>(&v)) {
        SetAsFloat(*d);
        return;
    }
    throw EDatabaseError("Field '" + DisplayName() + "' cannot be modified");
}

// Gives plain text regardless of DisplayFormat, with null as an empty string. Numbers show up to
// 15 digits; FormatValue is the one that follows the formats.
std::string TField::AsString() const
{
    const TFieldValue *v = Current();
    if (!v || IsNullValue(*v))
        return {};
    if (auto *s = std::get_if<std::string>(v))
        return *s;
    if (auto *b = std::get_if<bool>(v))
        return *b ? "True" : "False";
    if (auto *i = std::get_if<long long>(v))
        return std::to_string(*i);
    if (auto *d = std::get_if<double>(v)) {
        if (type_ == TFieldType::ftDateTime)
            return DBFormat::FormatDateTime(kDateTimeText, *d);
        return DBFormat::FloatToStrPrec(*d, 15);
    }
    return {};
}

static std::string Lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower((unsigned char)c));
    return s;
}

void TField::SetAsString(const std::string &s)
{
    switch (type_) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        Store(s);
        return;
    default:
        break;
    }
    // For types other than text, blank input means no value. Text and memo fields have returned
    // above and keep blanks as typed.
    if (s.find_first_not_of(" \t") == std::string::npos) {
        Clear();
        return;
    }
    switch (type_) {
    case TFieldType::ftBoolean: {
        std::string l = Lower(s);
        if (l == "true" || l == "t" || l == "yes" || l == "y" || l == "1")
            Store(true);
        else if (l == "false" || l == "f" || l == "no" || l == "n" || l == "0")
            Store(false);
        else
            ConvertError(s);
        return;
    }
    case TFieldType::ftFloat: {
        double d;
        if (!DBFormat::TryStrToFloat(s, d))
            ConvertError(s);
        // Checked here too, so that the message names what was typed.
        CheckFieldRange(*this, d, s);
        Store(d);
        return;
    }
    case TFieldType::ftDateTime: {
        double d;
        // Tries a date text first and then a plain number, which is taken as the date-time value
        // itself. StoreDateTime checks either one.
        if (!DBFormat::TryStrToDateTime(s, d) && !DBFormat::TryStrToFloat(s, d))
            ConvertError(s);
        StoreDateTime(d);
        return;
    }
    default:
        if (IsIntegerType(type_)) {
            long long i;
            if (!DBFormat::TryStrToInt64(s, i))
                ConvertError(s);
            // The range is checked inside Store, so its message shows the parsed number.
            Store(i);
            return;
        }
    }
    throw EDatabaseError("Field '" + DisplayName() + "' cannot be modified");
}

// Null and missing records read as 0; use IsNull to tell them from a real zero. Text is parsed,
// and text that is no number raises an error.
double TField::AsFloat() const
{
    const TFieldValue *v = Current();
    if (!v || IsNullValue(*v))
        return 0;
    if (auto *d = std::get_if<double>(v))
        return *d;
    if (auto *i = std::get_if<long long>(v))
        return double(*i);
    if (auto *b = std::get_if<bool>(v))
        return *b ? 1 : 0;
    if (auto *s = std::get_if<std::string>(v)) {
        double d;
        if (!DBFormat::TryStrToFloat(*s, d))
            throw SysUtils::EConvertError("'" + *s + "' is not a valid floating point value");
        return d;
    }
    return 0;
}

// The text, float and integer setters all pass here before a date-time is stored.
void TField::StoreDateTime(double v)
{
    // Only days of the calendar get in, so every stored date-time can be shown.
    if (!SysUtils::IsValidDateTime(v))
        throw SysUtils::ERangeError(DBFormat::FloatToStrPrec(v, 15) + " is not a valid value for field '" + DisplayName() + "'");
    Store(v);
}

void TField::SetAsFloat(double v)
{
    if (type_ == TFieldType::ftFloat)
        Store(v);
    else if (type_ == TFieldType::ftDateTime)
        StoreDateTime(v);
    else if (IsIntegerType(type_)) {
        // 9.2e18 lies just below 2^63, about 9.223e18, so the conversion to long long below cannot
        // overflow.
        if (!std::isfinite(v) || std::fabs(v) > 9.2e18)
            throw SysUtils::ERangeError(DBFormat::FloatToStrPrec(v, 15) + " is not a valid value for field '" + DisplayName() + "'");
        // Rounds in the current rounding mode, by default halves to the even neighbour: 2.5
        // becomes 2 and 3.5 becomes 4.
        Store((long long)std::nearbyint(v));
    } else if (type_ == TFieldType::ftBoolean)
        Store(v != 0);
    else if (type_ == TFieldType::ftString || type_ == TFieldType::ftMemo)
        Store(DBFormat::FloatToStrPrec(v, 15));
    else
        throw EDatabaseError("Field '" + DisplayName() + "' cannot be modified");
}

long long TField::AsLargeInt() const
{
    const TFieldValue *v = Current();
    if (!v || IsNullValue(*v))
        return 0;
    if (auto *i = std::get_if<long long>(v))
        return *i;
    if (auto *d = std::get_if<double>(v)) {
        // Rounded before the range test, so the value tested is the one converted. The upper bound
        // is excluded because 2^63 does not fit in a long long.
        const double r = std::nearbyint(*d);
        // 2^63 itself is out of reach; a NaN fails both comparisons.
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
            throw SysUtils::ERangeError(DBFormat::FloatToStrPrec(*d, 15) + " is not a whole number for field '" + DisplayName() + "'");
        return (long long)r;
    }
    if (auto *b = std::get_if<bool>(v))
        return *b ? 1 : 0;
    if (auto *s = std::get_if<std::string>(v)) {
        long long i;
        if (!DBFormat::TryStrToInt64(*s, i))
            throw SysUtils::EConvertError("'" + *s + "' is not a whole number");
        return i;
    }
    return 0;
}

// In a float field, integers beyond 2^53 may lose their last digits to the conversion.
void TField::SetAsLargeInt(long long v)
{
    if (IsIntegerType(type_))
        Store(v);
    else if (type_ == TFieldType::ftFloat)
        Store(double(v));
    else if (type_ == TFieldType::ftDateTime)
        StoreDateTime(double(v));
    else if (type_ == TFieldType::ftBoolean)
        Store(v != 0);
    else if (type_ == TFieldType::ftString || type_ == TFieldType::ftMemo)
        Store(std::to_string(v));
    else
        throw EDatabaseError("Field '" + DisplayName() + "' cannot be modified");
}

bool TField::AsBoolean() const
{
    const TFieldValue *v = Current();
    if (!v || IsNullValue(*v))
        return false;
    if (auto *b = std::get_if<bool>(v))
        return *b;
    if (auto *i = std::get_if<long long>(v))
        return *i != 0;
    if (auto *d = std::get_if<double>(v))
        return *d != 0;
    if (auto *s = std::get_if<std::string>(v)) {
        // Reads back what SetAsBoolean writes into a text field, "True" or "False", along with
        // common short forms. Empty text is false, and other words raise an error rather than
        // count as false.
        std::string l = Lower(*s);
        if (l == "true" || l == "t" || l == "yes" || l == "y")
            return true;
        if (l == "false" || l == "f" || l == "no" || l == "n" || l.empty())
            return false;
        throw SysUtils::EConvertError("'" + *s + "' is not a valid boolean value");
    }
    return false;
}

void TField::SetAsBoolean(bool v)
{
    if (type_ == TFieldType::ftBoolean)
        Store(v);
    else if (type_ == TFieldType::ftString || type_ == TFieldType::ftMemo)
        Store(std::string(v ? "True" : "False"));
    else if (IsIntegerType(type_))
        Store((long long)(v ? 1 : 0));
    else
        throw EDatabaseError("Field '" + DisplayName() + "' cannot be modified");
}

// A date-time is carried as a double, so the float setter applies its checks; an integer field
// would get the nearest whole number.
void TField::SetAsDateTime(double v) { SetAsFloat(v); }

// Shared by DisplayText and Text, which differ only in the format they take. Without a format,
// floats use the field's Precision and date-times the standard pattern; booleans and texts come
// from AsString.
std::string TField::FormatValue(bool display) const
{
    const TFieldValue *v = Current();
    if (!v || IsNullValue(*v))
        return {};
    const std::string &fmt = display ? DisplayFormat : EditFormat;
    if (auto *d = std::get_if<double>(v)) {
        if (type_ == TFieldType::ftDateTime)
            return DBFormat::FormatDateTime(fmt.empty() ? kDateTimeText : fmt, *d);
        if (!fmt.empty())
            return DBFormat::FormatFloat(fmt, *d);
        return DBFormat::FloatToStrPrec(*d, Precision);
    }
    if (auto *i = std::get_if<long long>(v)) {
        // The format takes a double, so very large integers can lose digits here; without a format
        // they are written exactly.
        if (!fmt.empty())
            return DBFormat::FormatFloat(fmt, double(*i));
        return std::to_string(*i);
    }
    return AsString();
}

std::string TField::DisplayText() const { return FormatValue(true); }
std::string TField::Text() const { return FormatValue(false); }

// Looks at one character without its position, so "1-2" passes; the conversion in SetAsString
// decides whether the whole text is a number.
bool TField::IsValidChar(char c) const
{
    if (IsIntegerType(type_))
        return (c >= '0' && c <= '9') || c == '+' || c == '-';
    if (type_ == TFieldType::ftFloat)
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    return true;
}

// Asked before editing starts, for example by TFieldDataLink. It leaves out ftAutoInc fields,
// which Store by itself does not refuse.
bool TField::CanModify() const
{
    return !ReadOnly && !Calculated() && type_ != TFieldType::ftAutoInc && type_ != TFieldType::ftDataSet
           && dataSet_->CanModify();
}

// ---- dataset -------------------------------------------------------------------

TDataSet::TDataSet(TComponent *AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    // The sources let go here rather than in the component's own free notification: by then
    // this part of the object is gone and a link asking the dataset anything would crash.
    std::vector<TDataSource *> sources = sources_;
    // Emptied before the links are told, so that nothing they do in response is sent back through
    // the sources.
    sources_.clear();
    for (TDataSource *s : sources) {
        RemoveFreeNotification(s);
        // Cleared before NotifyLinks, so links that ask the source see no dataset and an inactive
        // state.
        s->dataSet_ = nullptr;
        s->lastState_ = TDataSetState::dsInactive;
        s->NotifyLinks(TDataEvent::deUpdateState, nullptr);
    }
    // The master's field holds a plain pointer to this detail, which must be removed before the
    // object goes.
    if (dataSetField_) {
        auto &list = dataSetField_->nested_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        dataSetField_ = nullptr;
    }
    // Also clears the back pointers of datasets attached to this one as details; they live on
    // without a master.
    DestroyFields();
}

// Returns null if there is no such field; FieldByName raises an error instead.
TField *TDataSet::FindField(const std::string &name) const
{
    for (const auto &f : fields_)
        if (SameName(f->FieldName(), name))
            return f.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const std::string &name) const
{
    TField *f = FindField(name);
    if (!f)
        throw EDatabaseError("Field '" + name + "' not found");
    return f;
}

// The index i is the field's slot in each record buffer, so it must equal the position of the
// definition.
static std::unique_ptr<TField> MakeField(TDataSet *ds, const TFieldDef &d, int i)
{
    switch (d.DataType) {
    case TFieldType::ftString: return std::make_unique<TStringField>(ds, d, i);
    case TFieldType::ftMemo: return std::make_unique<TMemoField>(ds, d, i);
    case TFieldType::ftBoolean: return std::make_unique<TBooleanField>(ds, d, i);
    case TFieldType::ftDateTime: return std::make_unique<TDateTimeField>(ds, d, i);
    case TFieldType::ftFloat: return std::make_unique<TFloatField>(ds, d, i);
    case TFieldType::ftSmallint: return std::make_unique<TSmallintField>(ds, d, i);
    case TFieldType::ftInteger: return std::make_unique<TIntegerField>(ds, d, i);
    case TFieldType::ftLargeint: return std::make_unique<TLargeintField>(ds, d, i);
    case TFieldType::ftAutoInc: return std::make_unique<TAutoIncField>(ds, d, i);
    case TFieldType::ftDataSet: return std::make_unique<TDataSetField>(ds, d, i);
    default: throw EDatabaseError("Field '" + d.Name + "' is of an unknown type");
    }
}

void TDataSet::CreateFields()
{
    // Fields that match the definitions stay, so that callers' field pointers and handlers survive
    // a reload of the same table.
    bool same = int(fields_.size()) == fieldDefs_.Count();
    // Compared position by position, since a field's index is its slot: the same fields in another
    // order count as different.
    for (int i = 0; same && i < fieldDefs_.Count(); ++i) {
        const TFieldDef &d = fieldDefs_[i];
        const TField &f = *fields_[size_t(i)];
        same = SameName(f.FieldName(), d.Name) && f.DataType() == d.DataType && f.FieldKind() == d.Kind
               && f.Size() == d.Size;
    }
    if (same) {
        for (int i = 0; i < fieldDefs_.Count(); ++i) {
            const TFieldDef &d = fieldDefs_[i];
            TField &f = *fields_[size_t(i)];
            f.Required = d.Required;
            f.DefaultExpression = d.DefaultExpression;
            f.MinValue = d.MinValue;
            f.MaxValue = d.MaxValue;
            f.Precision = d.Precision;
            // An empty format, label or check in the definition keeps what the caller has set on
            // the field; the properties above are taken over as they are.
            if (!d.DisplayFormat.empty())
                f.DisplayFormat = d.DisplayFormat;
            if (!d.DisplayLabel.empty())
                f.DisplayLabel = d.DisplayLabel;
            if (d.ValueCheck)
                f.ValueCheck = d.ValueCheck;
        }
        return;
    }
    // Keep the details attached to nested fields of the same name.
    std::vector<std::pair<std::string, std::vector<TDataSet *>>> details;
    // Remembered by name, because DestroyFields is about to delete the fields and detach their
    // details.
    for (auto &f : fields_)
        if (auto *df = dynamic_cast<TDataSetField *>(f.get()); df && !df->nested_.empty())
            details.emplace_back(df->FieldName(), df->nested_);
    DestroyFields();
    for (int i = 0; i < fieldDefs_.Count(); ++i)
        fields_.push_back(MakeField(this, fieldDefs_[i], i));
    for (auto &[name, list] : details) {
        // Null if the field is gone or is no longer a nested table; the detail is then left
        // without a master.
        auto *df = dynamic_cast<TDataSetField *>(FindField(name));
        for (TDataSet *d : list) {
            d->dataSetField_ = df;
            if (df)
                df->nested_.push_back(d);
        }
    }
}

// Attached details point back at these fields, so those pointers are cleared before the fields are
// deleted.
void TDataSet::DestroyFields()
{
    for (auto &f : fields_)
        if (auto *df = dynamic_cast<TDataSetField *>(f.get()))
            for (TDataSet *d : df->nested_)
                d->dataSetField_ = nullptr;
    fields_.clear();
}

bool TDataSet::HasCalcFields() const
{
    for (const auto &f : fields_)
        if (f->Calculated())
            return true;
    return false;
}

void TDataSet::SetActive(bool v)
{
    // While the component is being loaded the wish is only noted; Loaded opens the dataset once
    // its other properties have been read.
    if (IsLoading()) {
        streamedActive_ = v;
        return;
    }
    v ? Open() : Close();
}

void TDataSet::Loaded()
{
    TComponent::Loaded();
    if (streamedActive_) {
        streamedActive_ = false;
        Open();
    }
}

void TDataSet::CloseDetails()
{
    for (const auto &f : fields_)
        if (auto *df = dynamic_cast<TDataSetField *>(f.get())) {
            // A copy, since a handler run by Close may attach or detach details.
            std::vector<TDataSet *> list = df->nested_;
            for (TDataSet *d : list)
                d->Close();
        }
}

void TDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(this);
    // The fields must exist before InternalOpen and the events that follow, because links look
    // them up as soon as they become active.
    CreateFields();
    InternalOpen();
    state_ = TDataSetState::dsBrowse;
    int n = RecordCount();
    // On an empty table the cursor is -1 and both end flags are set; otherwise it stands on row 0
    // with just bof_ set.
    cursor_ = n > 0 ? 0 : -1;
    bof_ = true;
    eof_ = n == 0;
    modified_ = false;
    // State before data: a link ignores deDataSetChange until deUpdateState has made it active.
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
    NotifyNested();
    if (AfterOpen)
        AfterOpen(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(this);
    // A pending edit is dropped here, not posted. Callers who want it kept must Post or call
    // CheckBrowseMode first.
    editBuffer_.clear();
    InternalClose();
    state_ = TDataSetState::dsInactive;
    cursor_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    displayRow_ = -1;
    DataEvent(TDataEvent::deUpdateState);
    NotifyNested();
    if (AfterClose)
        AfterClose(this);
}

// Decides which record the fields read and write: first the one being calculated, then the edit
// buffer for the row being edited or inserted, otherwise the stored row. Returns null where no row
// exists.
TRecordData *TDataSet::ActiveBuffer()
{
    if (calcBuffer_)
        return calcBuffer_;
    if (state_ == TDataSetState::dsInsert) {
        const int at = InsertRow();
        if (displayRow_ < 0 || displayRow_ == at)
            return &editBuffer_;
        // Window rows below the new row are shifted by one against the stored records. With an
        // insertion at row 2, display row 3 is record 2, while display row 1 is still record 1.
        const int pos = displayRow_ > at ? displayRow_ - 1 : displayRow_;
        return pos < RecordCount() ? RowAt(pos) : nullptr;
    }
    if (state_ == TDataSetState::dsEdit)
        if (displayRow_ < 0 || displayRow_ == cursor_)
            return &editBuffer_;
    // Without a display row the cursor decides.
    int pos = displayRow_ >= 0 ? displayRow_ : cursor_;
    if (!Active() || pos < 0 || pos >= RecordCount())
        return nullptr;
    return RowAt(pos);
}

// Redirects the fields to another row until it is set back to -1, so whoever paints rows must
// reset it afterwards.
void TDataSet::SetDisplayRow(int windowIndex) { displayRow_ = windowIndex; }

// The window row of the record being inserted, or -1 when none is. An appended row, with
// insertBefore_ at -1, comes after all records.
int TDataSet::InsertRow() const
{
    if (state_ != TDataSetState::dsInsert)
        return -1;
    const int n = RecordCount();
    return insertBefore_ >= 0 && insertBefore_ < n ? insertBefore_ : n;
}

void TDataSet::CalculateFields(TRecordData &buffer)
{
    if (!HasCalcFields())
        return;
    // Saved and restored rather than reset, because a calculation can be started while another
    // buffer is being calculated. state_ is set directly, so controls hear nothing of this passing
    // state.
    TDataSetState saved = state_;
    TRecordData *savedCalc = calcBuffer_;
    state_ = TDataSetState::dsCalcFields;
    calcBuffer_ = &buffer;
    // Cleared first, so a value that the handler leaves unset reads as null and not as the result
    // of an earlier calculation.
    for (const auto &f : fields_)
        if (f->Calculated())
            buffer[size_t(f->Index())] = TFieldValue{};
    {
        // Restored even if the handler throws; otherwise the dataset would stay in dsCalcFields
        // with a pointer to a buffer that may be gone.
        TOnExit restored([&] {
            state_ = saved;
            calcBuffer_ = savedCalc;
        });
        if (OnCalcFields)
            OnCalcFields(this);
    }
}

void TDataSet::DataEvent(TDataEvent event, TField *info)
{
    // While controls are disabled, events are dropped and EnableControls makes up for them.
    // deUpdateRecord still passes, because it collects what the user has typed and a Post without
    // it would lose that text.
    if (disableCount_ > 0) {
        if (event != TDataEvent::deUpdateRecord) {
            pendingChange_ = true;
            return;
        }
    }
    std::vector<TDataSource *> list = sources_;
    for (TDataSource *s : list)
        s->DataEvent(event, info);
}

void TDataSet::EnableControls()
{
    if (disableCount_ == 0)
        return;
    // Disabling can be nested, and only the last matching call refreshes the controls. State goes
    // first so that links are active when the data event arrives.
    if (--disableCount_ == 0) {
        // Controls catch up with whatever happened while they were off.
        pendingChange_ = false;
        DataEvent(TDataEvent::deUpdateState);
        if (Active())
            DataEvent(TDataEvent::deDataSetChange);
    }
}

void TDataSet::FieldChanged(TField *field)
{
    // Set before the handlers run. It is what makes CheckBrowseMode post the record instead of
    // cancelling it.
    modified_ = true;
    if (field->OnChange)
        field->OnChange(field);
    DataEvent(TDataEvent::deFieldChange, field);
}

void TDataSet::NotifyNested()
{
    for (const auto &f : fields_)
        if (auto *df = dynamic_cast<TDataSetField *>(f.get())) {
            std::vector<TDataSet *> list = df->nested_;
            for (TDataSet *d : list)
                d->NestedChanged();
        }
}

// Called for a change in detail rows, which belong to a field of the master's record: the master
// goes into edit mode, and is marked modified so that CheckBrowseMode posts it.
void TDataSet::MarkNestedChange(TDataSet *master)
{
    if (!master)
        return;
    if (master->state_ == TDataSetState::dsBrowse && master->RecordCount() > 0)
        master->Edit();
    if (master->state_ == TDataSetState::dsEdit || master->state_ == TDataSetState::dsInsert)
        master->modified_ = true;
}

static void CheckActiveDs(const TDataSet *ds)
{
    if (!ds->Active())
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckBrowseMode()
{
    CheckActiveDs(this);
    // Details settle first: their pending rows belong to the current master row.
    for (const auto &f : fields_)
        if (auto *df = dynamic_cast<TDataSetField *>(f.get()))
            for (TDataSet *d : df->nested_)
                if (d->Active())
                    d->CheckBrowseMode();
    // Gives links the chance to finish their own business before the state is examined.
    DataEvent(TDataEvent::deCheckBrowseMode);
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        // Pulls text still waiting in the controls into the buffer. That can set modified_, so it
        // must come before the test: an edit in which nothing changed is cancelled, not posted.
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw EDatabaseError("Dataset not in edit or insert mode");
    DataEvent(TDataEvent::deUpdateRecord);
}

// Callers must have set the cursor and both end flags already, since links, details and the
// handler read them here.
void TDataSet::AfterCursorMoved()
{
    DataEvent(TDataEvent::deDataSetScroll);
    NotifyNested();
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::First()
{
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(this);
    // Counted after BeforeScroll, whose handler may have changed the number of records.
    int n = RecordCount();
    cursor_ = n > 0 ? 0 : -1;
    bof_ = true;
    eof_ = n == 0;
    AfterCursorMoved();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(this);
    int n = RecordCount();
    // On an empty table this gives -1, the value that stands for no current row.
    cursor_ = n - 1;
    eof_ = true;
    bof_ = n == 0;
    AfterCursorMoved();
}

int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    int n = RecordCount();
    if (distance == 0 || n == 0) {
        if (n == 0)
            bof_ = eof_ = true;
        return 0;
    }
    if (BeforeScroll)
        BeforeScroll(this);
    // Computed in 64 bits so that a huge distance cannot overflow before it is clamped.
    long long target = (long long)cursor_ + distance;
    int pos = int(std::clamp<long long>(target, 0, n - 1));
    int moved = pos - cursor_;
    if (distance > 0) {
        // An end is reached when the move fell short. With 10 rows and the cursor at 7, a move of
        // 5 stops at 9: moved is 2, less than 5, so eof_ is set. Landing exactly on the last row
        // leaves it clear. Backwards, from 2 by -5 gives moved -2, which is above -5, so bof_ is
        // set.
        eof_ = moved < distance;
        bof_ = false;
    } else {
        bof_ = moved > distance;
        eof_ = false;
    }
    if (moved != 0) {
        cursor_ = pos;
        AfterCursorMoved();
    }
    return moved;
}

// Counts from 1; -1 stands for closed, empty or inserting.
int TDataSet::RecNo() const
{
    if (!Active() || state_ == TDataSetState::dsInsert || cursor_ < 0)
        return -1;
    return cursor_ + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    int n = RecordCount();
    // Numbers out of range are ignored without an error, and so is the current row, which would
    // otherwise cause needless scroll events.
    if (n == 0 || recNo < 1 || recNo > n || recNo == cursor_ + 1)
        return;
    if (BeforeScroll)
        BeforeScroll(this);
    cursor_ = recNo - 1;
    bof_ = eof_ = false;
    AfterCursorMoved();
}

// Announces real changes only. Code that sets state_ directly, as BeginInsert does, has to send
// deUpdateState itself when the time is right.
void TDataSet::SetState(TDataSetState state)
{
    if (state_ != state) {
        state_ = state;
        DataEvent(TDataEvent::deUpdateState);
    }
}

static void CheckCanModifyDs(const TDataSet *ds)
{
    if (!ds->CanModify())
        throw EDatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::Edit()
{
    CheckActiveDs(this);
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    // With no record to edit, a new one is started instead.
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    CheckCanModifyDs(this);
    BeforeChangeData();
    if (BeforeEdit)
        BeforeEdit(this);
    // Edits go to this copy while the stored row stays as it is, so Cancel has only to drop the
    // buffer.
    editBuffer_ = *RowAt(cursor_);
    modified_ = false;
    SetState(TDataSetState::dsEdit);
    DataEvent(TDataEvent::deRecordChange);
    if (AfterEdit)
        AfterEdit(this);
}

void TDataSet::ApplyDefaults()
{
    // The flag lifts the read-only rule and silences change events in Store, so it must be cleared
    // even if a default cannot be converted.
    TOnExit applied([this] { applyingDefaults_ = false; });
    applyingDefaults_ = true;
    for (const auto &f : fields_) {
        if (f->Calculated() || f->DefaultExpression.empty())
            continue;
        std::string e = f->DefaultExpression;
        // Quotes around a text default are removed: 'New' becomes New. The size test keeps a lone
        // quote from being taken for a pair.
        if (e.size() >= 2 && e.front() == '\'' && e.back() == '\'')
            e = e.substr(1, e.size() - 2);
        // Defaults go through the same conversion and range checks as typed text.
        f->SetAsString(e);
    }
}

void TDataSet::Insert() { BeginInsert(false); }

void TDataSet::BeginInsert(bool appending)
{
    // A pending edit is posted or cancelled first, as there is only one edit buffer.
    CheckBrowseMode();
    CheckCanModifyDs(this);
    BeforeChangeData();
    if (BeforeInsert)
        BeforeInsert(this);
    if (BeforeScroll)
        BeforeScroll(this);
    editBuffer_ = NewRecordBuffer();
    // Set before anyone hears of the new row: the grids place it by this.
    insertBefore_ = appending ? -1 : cursor_;
    // Set without an event: the fields need dsInsert to accept the defaults, but controls should
    // not see the row before it is filled.
    state_ = TDataSetState::dsInsert;
    {
        // If a default or OnNewRecord fails, the dataset returns to browsing as though no
        // insertion had begun; controls were told nothing yet.
        TOnFailure undo([&] {
            state_ = TDataSetState::dsBrowse;
            editBuffer_.clear();
        });
        ApplyDefaults();
        if (OnNewRecord)
            OnNewRecord(this);
    }
    // Values from defaults and OnNewRecord do not count as changes, so a new row the user leaves
    // untouched is cancelled by CheckBrowseMode rather than posted.
    modified_ = false;
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
    NotifyNested();
    if (AfterInsert)
        AfterInsert(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Append() { BeginInsert(true); }

void TDataSet::Post()
{
    CheckActiveDs(this);
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    // Collects pending text from the controls before BeforePost and the checks below look at the
    // buffer.
    UpdateRecord();
    if (BeforePost)
        BeforePost(this);
    // Checked after BeforePost, so its handler can still fill in values. ftAutoInc and nested
    // table fields are exempt. A failure leaves the dataset in its editing state with the buffer
    // intact, so the user can correct it.
    for (const auto &f : fields_)
        if (f->Required && !f->Calculated() && f->DataType() != TFieldType::ftAutoInc
            && f->DataType() != TFieldType::ftDataSet && IsNullValue(editBuffer_[size_t(f->Index())]))
            throw EDatabaseError("Field '" + f->DisplayName() + "' must have a value");
    bool inserting = state_ == TDataSetState::dsInsert;
    // The table decides where the record ends up, and the cursor follows the position it reports.
    int pos = InternalPost(editBuffer_, inserting, insertBefore_);
    cursor_ = pos;
    bof_ = eof_ = false;
    editBuffer_.clear();
    modified_ = false;
    displayRow_ = -1;
    SetState(TDataSetState::dsBrowse);
    DataEvent(TDataEvent::deDataSetChange);
    AfterChangeData();
    NotifyNested();
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::Cancel()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(this);
    // Remembered now, because SetState below ends the insert state.
    bool wasInsert = state_ == TDataSetState::dsInsert;
    // Details of a new row that goes away lose their pending edits too.
    if (wasInsert)
        for (const auto &f : fields_)
            if (auto *df = dynamic_cast<TDataSetField *>(f.get()))
                for (TDataSet *d : df->nested_)
                    d->Cancel();
    editBuffer_.clear();
    modified_ = false;
    SetState(TDataSetState::dsBrowse);
    int n = RecordCount();
    // The cursor kept its place during the insertion; it is only pulled back if the table has
    // since become shorter.
    if (cursor_ >= n)
        cursor_ = n - 1;
    bof_ = eof_ = n == 0;
    DataEvent(TDataEvent::deDataSetChange);
    NotifyNested();
    if (AfterCancel)
        AfterCancel(this);
    if (wasInsert && AfterScroll)
        AfterScroll(this);
}

void TDataSet::Delete()
{
    CheckActiveDs(this);
    // A row being inserted is not stored yet, so deleting it means cancelling it.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        throw EDatabaseError("Cannot perform this operation on an empty dataset");
    CheckCanModifyDs(this);
    BeforeChangeData();
    if (BeforeDelete)
        BeforeDelete(this);
    if (BeforeScroll)
        BeforeScroll(this);
    // The handlers above may have moved or emptied the table; delete what is current now.
    int n = RecordCount();
    if (n == 0 || cursor_ < 0)
        return;
    int pos = cursor_;
    // A pending edit of the row is discarded with it, and the state is set back before
    // InternalDelete so that the empty buffer is not taken for the current record.
    editBuffer_.clear();
    modified_ = false;
    displayRow_ = -1;
    state_ = TDataSetState::dsBrowse;
    InternalDelete(pos);
    n = RecordCount();
    // The cursor keeps its number and so lands on the next record. Of 5 rows, deleting row 1
    // leaves it at 1, while deleting the last, row 4, moves it to 3.
    cursor_ = n == 0 ? -1 : std::min(pos, n - 1);
    bof_ = n == 0;
    eof_ = n == 0;
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
    AfterChangeData();
    NotifyNested();
    if (AfterDelete)
        AfterDelete(this);
    if (AfterScroll)
        AfterScroll(this);
}

// Tells equal (0) from different (1) and gives no order, so it cannot be used for sorting. Null
// matches only null.
static int CompareForLocate(const TFieldValue &a, const TFieldValue &b, unsigned options)
{
    if (IsNullValue(a) || IsNullValue(b))
        return IsNullValue(a) && IsNullValue(b) ? 0 : 1;
    auto num = [](const TFieldValue &v, long double &out) {
        // Numbers and booleans are compared as one kind, so an integer 1 matches 1.0 and true.
        // Where long double is wider than double, large integers keep more digits.
        if (auto *d = std::get_if<double>(&v)) { out = *d; return true; }
        if (auto *i = std::get_if<long long>(&v)) { out = (long double)*i; return true; }
        if (auto *flag = std::get_if<bool>(&v)) { out = *flag; return true; }
        return false;
    };
    long double x, y;
    if (num(a, x) && num(b, y))
        return x == y ? 0 : 1;
    auto *sa = std::get_if<std::string>(&a);
    auto *sb = std::get_if<std::string>(&b);
    if (sa && sb) {
        std::string l = *sa, r = *sb;
        if (options & loCaseInsensitive) {
            l = Lower(l);
            r = Lower(r);
        }
        // Only the start is compared: "Lon" finds "London", and an empty search text finds the
        // first row whose text is not null.
        if (options & loPartialKey)
            return l.compare(0, r.size(), r) == 0 ? 0 : 1;
        return l == r ? 0 : 1;
    }
    return 1;
}

bool TDataSet::Locate(const std::string &fieldNames, const std::vector<TFieldValue> &values, unsigned options)
{
    // Settled first, because the search reads stored rows and would miss values still in the edit
    // buffer.
    CheckBrowseMode();
    std::vector<std::string> names = SplitFieldNames(fieldNames);
    if (names.size() != values.size())
        throw EDatabaseError("Locate needs one value per field");
    std::vector<int> keySlots;
    // Resolved once before the loop; an unknown name raises an error before any row is read.
    for (const std::string &n : names)
        keySlots.push_back(FieldByName(n)->Index());
    int count = RecordCount();
    for (int i = 0; i < count; ++i) {
        // Compares what the row holds, without going through the fields, so nothing is
        // recalculated for the search.
        const TRecordData &row = *RowAt(i);
        bool match = true;
        for (size_t k = 0; k < keySlots.size() && match; ++k)
            match = CompareForLocate(row[size_t(keySlots[k])], values[k], options) == 0;
        if (match) {
            if (BeforeScroll)
                BeforeScroll(this);
            cursor_ = i;
            bof_ = eof_ = false;
            AfterCursorMoved();
            return true;
        }
    }
    // The cursor stays put when nothing matches, though a pending edit may already have been
    // posted.
    return false;
}

void TDataSet::SetDataSetField(TDataSetField *field)
{
    if (field == dataSetField_)
        return;
    if (field && field->DataSet() == this)
        throw EDatabaseError("A dataset cannot be its own detail");
    // Closed while still attached to the old master, before the link between them is changed.
    Close();
    if (dataSetField_) {
        auto &list = dataSetField_->nested_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    dataSetField_ = field;
    // Both sides are kept in step: the field lists its details, and each detail points back at its
    // field.
    if (field)
        field->nested_.push_back(this);
    DataSetFieldChanged();
}

// ---- data source -----------------------------------------------------------------

TDataSource::TDataSource(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }

TDataSource::~TDataSource()
{
    // Leaves the dataset first, which turns the links inactive, and then releases them. The list
    // is copied because SetDataSource removes each link from links_.
    SetDataSet(nullptr);
    std::vector<TDataLink *> list = links_;
    for (TDataLink *l : list)
        l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_) {
        auto &list = dataSet_->sources_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // Undoes the registration made for the old dataset, whose end no longer concerns this
        // source.
        dataSet_->RemoveFreeNotification(this);
    }
    dataSet_ = dataSet;
    if (dataSet_) {
        dataSet_->sources_.push_back(this);
        // Asks to be told when the dataset is destroyed; Notification then clears the pointer.
        dataSet_->FreeNotification(this);
    }
    TDataSetState st = State();
    bool changed = st != lastState_;
    lastState_ = st;
    // Links hear of a new dataset even when the state is the same as before; OnStateChange is kept
    // for a real change of state.
    NotifyLinks(TDataEvent::deUpdateState, nullptr);
    if (changed && OnStateChange)
        OnStateChange(this);
}

void TDataSource::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent && AComponent == dataSet_)
        SetDataSet(nullptr);
}

void TDataSource::SetEnabled(bool v)
{
    if (enabled_ == v)
        return;
    enabled_ = v;
    lastState_ = State();
    NotifyLinks(TDataEvent::deUpdateState, nullptr);
}

// A disabled source looks like one without a dataset, which is how SetEnabled switches its links
// off.
TDataSetState TDataSource::State() const
{
    return dataSet_ && enabled_ ? dataSet_->State() : TDataSetState::dsInactive;
}

// Starts an edit only from browsing and only if AutoEdit is on, so links must look at the
// resulting state and not assume success.
void TDataSource::Edit()
{
    if (AutoEdit && dataSet_ && dataSet_->State() == TDataSetState::dsBrowse)
        dataSet_->Edit();
}

void TDataSource::NotifyLinks(TDataEvent event, TField *info)
{
    std::vector<TDataLink *> list = links_;
    for (TDataLink *l : list)
        l->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, TField *info)
{
    if (event == TDataEvent::deUpdateState) {
        TDataSetState st = State();
        // The dataset can announce the same state again, for example after EnableControls; repeats
        // stop here.
        if (st == lastState_)
            return;
        lastState_ = st;
        NotifyLinks(event, info);
        if (OnStateChange)
            OnStateChange(this);
        return;
    }
    // Placed after the state event, so a disabled source still tracks its state but passes no data
    // events on.
    if (!enabled_)
        return;
    NotifyLinks(event, info);
    switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
    case TDataEvent::deLayoutChange:
        // The field is named only when a single one changed; null means the whole record may
        // differ.
        if (OnDataChange)
            OnDataChange(this, event == TDataEvent::deFieldChange ? info : nullptr);
        break;
    case TDataEvent::deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

// ---- data links ------------------------------------------------------------------

TDataLink::~TDataLink()
{
    // Removes the pointer to itself without calling UpdateState, since the derived part that would
    // react to its callbacks no longer exists.
    if (source_) {
        auto &list = source_->links_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        source_ = nullptr;
    }
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == source_)
        return;
    if (source_) {
        auto &list = source_->links_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // The old source is left and the new one joined before UpdateState, which works out the state
    // from source_.
    source_ = source;
    if (source_)
        source_->links_.push_back(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool v)
{
    if (readOnly_ == v)
        return;
    readOnly_ = v;
    UpdateState();
}

// Compares the state with what was last reported and calls back only on a change. The window is
// updated before ActiveChanged, so a control that asks for its rows there gets valid ones.
void TDataLink::UpdateState()
{
    bool act = source_ && source_->State() != TDataSetState::dsInactive;
    if (act != active_) {
        active_ = act;
        if (active_)
            first_ = 0;
        UpdateWindow();
        ActiveChanged();
    }
    TDataSetState st = source_ ? source_->State() : TDataSetState::dsInactive;
    bool ed = active_ && !readOnly_ && (st == TDataSetState::dsEdit || st == TDataSetState::dsInsert);
    if (ed != editing_) {
        editing_ = ed;
        EditingChanged();
    }
}

// Moves the window as little as needed to show the current row, and returns how far first_
// shifted. With 20 rows and room for 5, going from row 0 to row 7 gives first_ 3 and a shift of 3.
int TDataLink::UpdateWindow()
{
    TDataSet *ds = DataSet();
    int old = first_;
    if (!active_ || !ds) {
        first_ = 0;
        return 0;
    }
    int n = ds->WindowRowCount();
    const int inserting = ds->InsertRow();
    // During an insertion the new row counts as the current one.
    int cur = inserting >= 0 ? inserting : std::max(ds->cursor_, 0);
    if (cur < first_)
        first_ = cur;
    if (cur >= first_ + bufferCount_)
        first_ = cur - bufferCount_ + 1;
    // Pulls the window back after rows have gone, so that no room stays empty while there are rows
    // above: 6 rows and room for 5 allow first_ at most 1.
    first_ = std::clamp(first_, 0, std::max(0, n - bufferCount_));
    return first_ - old;
}

void TDataLink::SetBufferCount(int n)
{
    // At least one row, or the current row could not lie inside the window.
    bufferCount_ = std::max(1, n);
    UpdateWindow();
}

// Position inside the window, not in the dataset: cursor 7 with first_ 3 gives 4.
int TDataLink::ActiveRecord() const
{
    TDataSet *ds = DataSet();
    if (!active_ || !ds)
        return 0;
    if (const int inserting = ds->InsertRow(); inserting >= 0)
        return inserting - first_;
    if (ds->cursor_ < 0)
        return 0;
    return ds->cursor_ - first_;
}

void TDataLink::SetActiveRecord(int i)
{
    // Turns a window position into a dataset row: position 2 with first_ 3 selects row 5. A
    // negative value ends the redirection and returns the fields to the cursor.
    if (TDataSet *ds = DataSet())
        ds->SetDisplayRow(i < 0 ? -1 : first_ + i);
}

int TDataLink::RecordCount() const
{
    TDataSet *ds = DataSet();
    if (!active_ || !ds)
        return 0;
    return std::clamp(ds->WindowRowCount() - first_, 0, bufferCount_);
}

bool TDataLink::Edit()
{
    if (source_ && !readOnly_)
        source_->Edit();
    // editing_ is up to date here because the dataset's state event passes through the source to
    // UpdateState before Edit returns.
    return editing_;
}

void TDataLink::UpdateRecord()
{
    // Storing a control's text fires field change events. While this flag is set DataEvent ignores
    // them, or the control would reload itself in the middle of handing over its data.
    updating_ = true;
    {
        TOnExit restored([&] { updating_ = false; });
        UpdateData();
    }
}

bool TDataLink::MoveBy(int distance)
{
    TDataSet *ds = DataSet();
    return ds && ds->MoveBy(distance) != 0;
}

void TDataLink::DataEvent(TDataEvent event, TField *info)
{
    // Handled before the test of active_, since this event is what makes a link active.
    if (event == TDataEvent::deUpdateState) {
        UpdateState();
        return;
    }
    if (!active_)
        return;
    switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
        if (!updating_)
            RecordChanged(event == TDataEvent::deFieldChange ? info : nullptr);
        break;
    case TDataEvent::deDataSetChange:
        UpdateWindow();
        DataSetChanged();
        break;
    case TDataEvent::deDataSetScroll:
        // Passes on how far the window moved, so a control can shift its picture rather than
        // rebuild it.
        DataSetScrolled(UpdateWindow());
        break;
    case TDataEvent::deLayoutChange:
        UpdateWindow();
        LayoutChanged();
        break;
    case TDataEvent::deUpdateRecord:
        UpdateRecord();
        break;
    case TDataEvent::deCheckBrowseMode:
        CheckBrowseMode();
        break;
    default:
        break;
    }
}

void TFieldDataLink::SetFieldName(const std::string &name)
{
    fieldName_ = name;
    UpdateField();
}

// Looks the field up again by name and calls back only if the pointer differs. An inactive link,
// or a name the dataset does not have, leaves field_ null.
void TFieldDataLink::UpdateField()
{
    TDataSet *ds = DataSet();
    TField *f = Active() && ds ? ds->FindField(fieldName_) : nullptr;
    if (f != field_) {
        field_ = f;
        EditingChanged();
        RecordChanged(nullptr);
    }
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && field_ && field_->CanModify(); }

bool TFieldDataLink::Edit()
{
    // A field that cannot be modified does not start an edit, but the answer still tells whether
    // one is in progress.
    if (CanModify())
        TDataLink::Edit();
    return Editing();
}

// Reloads the control from the field and clears modified_, so typed text that was not stored is
// given up.
void TFieldDataLink::Reset() { RecordChanged(nullptr); }

// The field is looked up before the handler runs, so that it already sees the right one, or null
// after closing.
void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
    TDataLink::LayoutChanged();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // A null field stands for the whole record; a change to another field is ignored.
    if (field == nullptr || field == field_) {
        if (OnDataChange)
            OnDataChange();
        // Cleared after the handler, since loading a value into a control may itself mark the link
        // as changed.
        modified_ = false;
    }
}

void TFieldDataLink::UpdateData()
{
    // Writes back only what the control has changed. If the handler throws, modified_ stays set
    // and the text is still pending.
    if (modified_) {
        if (field_ && OnUpdateData)
            OnUpdateData();
        modified_ = false;
    }
}

} // namespace DB
