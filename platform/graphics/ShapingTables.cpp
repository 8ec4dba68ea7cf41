/*
 * Works out, from the raw bytes of a font's GDEF, GSUB, GPOS and kern tables, which of a given
 * list of glyphs may begin a shaping rule and which ordered pairs of them are moved relative to
 * each other. Read makes one TReader for the list, has it walk the four tables in turn and then
 * takes the gathered marks out through Effects. Every byte goes through TBytes, which checks
 * bounds, and loops over font data are charged to one work budget. A broken, unknown or too costly
 * table throws EUnread, and Read then gives up the whole result instead of returning half of it.
 * Where the data leaves room for doubt, the reader marks too much rather than too little.
 */
#include "platform/graphics/ShapingTables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <set>

namespace ShapingTables {

namespace {

// Bytes that do not hold what they say, or more work than any real font asks for.
struct EUnread {};

// Steps of reading allowed in all (a font's kerning of thousands of pairs takes far fewer):
// offsets may point many records at the same long list.
constexpr std::uint64_t MostWork = std::uint64_t(1) << 26;

// Packs four letters with the first in the highest byte, the order in which U32 reads a tag from
// the font, so the two compare as plain numbers: "kern" becomes 0x6B65726E. The array reference of
// length 5 (four letters and the closing zero) makes a tag of any other length fail to compile.
constexpr std::uint32_t Tag(const char (&T)[5])
{
    // The inner cast to eight bits keeps a negative char from spreading its sign over the higher
    // bytes.
    return std::uint32_t(std::uint8_t(T[0])) << 24 | std::uint32_t(std::uint8_t(T[1])) << 16 |
           std::uint32_t(std::uint8_t(T[2])) << 8 | std::uint32_t(std::uint8_t(T[3]));
}

// The features a shaper applies to every horizontal text of the scripts in which latin
// letters, digits and signs are written, in either direction (fractions only around a
// fraction slash, which such a text never has).
constexpr std::array<std::uint32_t, 23> AppliedFeatures = {
    Tag("rvrn"), Tag("ltra"), Tag("ltrm"), Tag("rtla"), Tag("rtlm"), Tag("rand"), Tag("HARF"), Tag("BUZZ"),
    Tag("abvm"), Tag("blwm"), Tag("ccmp"), Tag("locl"), Tag("mark"), Tag("mkmk"), Tag("rlig"), Tag("calt"),
    Tag("clig"), Tag("curs"), Tag("dist"), Tag("kern"), Tag("liga"), Tag("rclt"), Tag("trak")};

// A bounds-checked, big-endian view of a table. It holds a pointer into the string and no copy, so
// the string must outlive it and stay unchanged.
class TBytes {
public:
    explicit TBytes(const std::string &S) : d_(reinterpret_cast<const std::uint8_t *>(S.data())), n_(S.size()) {}
    std::size_t Size() const { return n_; }
    // That Count bytes stand at At.
    void Need(std::size_t At, std::uint64_t Count) const
    {
        // At is compared first so that n_ - At cannot wrap, and At + Count is never formed, so a
        // huge count cannot overflow past the check.
        if (At > n_ || Count > n_ - At)
            throw EUnread{};
    }
    std::uint16_t U16(std::size_t At) const
    {
        Need(At, 2);
        return std::uint16_t(d_[At] << 8 | d_[At + 1]);
    }
    std::uint32_t U32(std::size_t At) const
    {
        Need(At, 4);
        return std::uint32_t(d_[At]) << 24 | std::uint32_t(d_[At + 1]) << 16 | std::uint32_t(d_[At + 2]) << 8 |
               std::uint32_t(d_[At + 3]);
    }
    // Where an offset from a place leads; 0 is no table (what a shaper takes it for).
    std::size_t At(std::size_t From, std::uint32_t Offset) const
    {
        // Asking for zero bytes proves From <= n_, without which the subtraction below would wrap.
        // A result equal to n_ is let through; the first read there throws. Offset 0 gives From
        // itself, so a caller that takes 0 as absent has to test for it beforehand.
        Need(From, 0);
        if (Offset > n_ - From)
            throw EUnread{};
        return From + Offset;
    }

private:
    const std::uint8_t *d_;
    std::size_t n_;
};

// Gathers the marks for one list of glyphs. Marks are only ever set, so tables may be read in any
// order and a later one cannot undo an earlier one. The work count runs on across all tables, so a
// reader serves one reading of one font.
class TReader {
public:
    // Gives each distinct glyph a slot in order of first appearance: {40, 7, 40} yields glyphs_
    // {40, 7}, slot 0 for 40 and slot 1 for 7. With 65536 entries, any 16-bit glyph number read
    // from a font is a valid index into slotOf_.
    explicit TReader(const std::vector<std::uint16_t> &Glyphs) : slotOf_(65536, -1)
    {
        for (const std::uint16_t g : Glyphs)
            if (slotOf_[g] < 0) {
                slotOf_[g] = int(glyphs_.size());
                glyphs_.push_back(g);
            }
        // The sorted copy lets a glyph range be searched by lower_bound, while glyphs_ must keep
        // slot order.
        sorted_ = glyphs_;
        std::sort(sorted_.begin(), sorted_.end());
        starts_.assign(glyphs_.size(), false);
        pairs_.assign(glyphs_.size() * glyphs_.size(), false);
    }

    // Reads GSUB or GPOS, which share this header. It goes from features to the lookups they name
    // and then reads only those lookups, so rules behind features that are not applied leave no
    // marks.
    void ReadLayout(const std::string &Table, bool Positions)
    {
        if (Table.empty())
            return;
        const TBytes t(Table);
        if (t.U16(0) != 1)
            throw EUnread{};
        // The 32-bit offset at byte 10 belongs to the header only from minor version 1 on; in
        // version 1.0 those bytes are already other data.
        const std::uint16_t minor = t.U16(2);
        const std::uint16_t scripts = t.U16(4), features = t.U16(6), lookups = t.U16(8);
        // Variations put other lookups in place of a feature's: every lookup may then be applied.
        bool every = minor >= 1 && t.U32(10) != 0;
        // A set, because several features may name the same lookup and it needs reading only once.
        // It stays empty when every lookup is to be read.
        std::set<std::uint16_t> applied;
        if (!every) {
            // Indices of features that a language system requires; these count whatever their tag
            // is.
            std::set<std::uint16_t> chosen;
            if (scripts)
                ChooseRequired(t, t.At(0, scripts), chosen);
            if (features) {
                const std::size_t fl = t.At(0, features);
                const std::uint16_t count = t.U16(fl);
                // A feature record is six bytes: a four-byte tag and a two-byte offset, which
                // counts from the feature list and not from the table.
                t.Need(fl + 2, std::uint64_t(count) * 6);
                for (std::uint16_t i = 0; i < count; ++i) {
                    Work(1);
                    const std::uint32_t tag = t.U32(fl + 2 + 6 * std::size_t(i));
                    if (chosen.count(i) || std::find(AppliedFeatures.begin(), AppliedFeatures.end(), tag) !=
                                               AppliedFeatures.end()) {
                        const std::uint16_t off = t.U16(fl + 2 + 6 * std::size_t(i) + 4);
                        if (!off)
                            continue;
                        const std::size_t f = t.At(fl, off);
                        // The feature's first two bytes are passed over; the number of lookups
                        // follows them, then the lookup indices from f + 4.
                        const std::uint16_t n = t.U16(f + 2);
                        t.Need(f + 4, std::uint64_t(n) * 2);
                        for (std::uint16_t j = 0; j < n; ++j) {
                            Work(1);
                            applied.insert(t.U16(f + 4 + 2 * std::size_t(j)));
                        }
                    }
                }
            }
        }
        if (!lookups)
            return;
        const std::size_t ll = t.At(0, lookups);
        const std::uint16_t count = t.U16(ll);
        t.Need(ll + 2, std::uint64_t(count) * 2);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Walking the lookups that exist, and not the indices gathered, means an index beyond
            // the list is simply ignored.
            if (!every && !applied.count(std::uint16_t(i)))
                continue;
            const std::uint16_t off = t.U16(ll + 2 + 2 * std::size_t(i));
            if (off)
                ReadLookup(t, t.At(ll, off), Positions);
        }
    }

    // Glyphs of the classes a lookup may step over, or that some lookups treat apart.
    void ReadGlyphClasses(const std::string &Table)
    {
        if (Table.empty())
            return;
        const TBytes t(Table);
        if (t.U16(0) != 1)
            throw EUnread{};
        const std::uint16_t off = t.U16(4);
        if (!off)
            return;
        // Classes 0 and 1, unclassed and base glyphs, leave no mark; from 2 on come ligatures,
        // marks and components. A glyph with several possible classes is marked if any of them is
        // 2 or more.
        const std::vector<std::vector<std::uint16_t>> classes = Classes(t, t.At(0, off));
        for (std::size_t s = 0; s < glyphs_.size(); ++s)
            for (const std::uint16_t c : classes[s])
                if (c >= 2)
                    starts_[s] = true;
    }

    // The kerning pairs of the older table, in the form every font of it has; any other
    // form is not read.
    void ReadKerning(const std::string &Table)
    {
        if (Table.empty())
            return;
        const TBytes t(Table);
        if (t.U16(0) != 0)
            throw EUnread{};
        const std::uint16_t count = t.U16(2);
        std::size_t at = 4;
        for (std::uint16_t i = 0; i < count; ++i) {
            Work(1);
            const std::uint16_t length = t.U16(at + 2), coverage = t.U16(at + 4);
            // The high byte of coverage is the subtable's format, of which only 0 is read. A
            // length of at least 14, the size of the header, also makes sure that the loop moves
            // forward.
            if ((coverage >> 8) != 0 || length < 14)
                throw EUnread{};
            const std::uint16_t n = t.U16(at + 6);
            t.Need(at + 14, std::uint64_t(n) * 6);
            for (std::uint16_t k = 0; k < n; ++k) {
                Work(1);
                // Pairs are six bytes each, left glyph, right glyph and value, so the second pair
                // stands at at + 20.
                const std::size_t p = at + 14 + 6 * std::size_t(k);
                // A value of zero moves nothing and leaves no mark. Glyphs not asked about have
                // slot -1, which MarkPair drops.
                if (t.U16(p + 4) != 0)
                    MarkPair(slotOf_[t.U16(p)], slotOf_[t.U16(p + 2)]);
            }
            at += length;
        }
    }

    // Turns slots back into positions in the caller's list, so repeated glyphs each get their
    // entries. For {40, 7, 40}, Pairs[2 * 3 + 1] comes from slots 0 and 1, that is pairs_[1]. Each
    // glyph must have been in the constructor's list: a slot of -1 would index far outside the
    // vectors.
    TGlyphEffects Effects(const std::vector<std::uint16_t> &Glyphs) const
    {
        TGlyphEffects e;
        e.Read = true;
        e.Starts.resize(Glyphs.size());
        e.Pairs.resize(Glyphs.size() * Glyphs.size());
        for (std::size_t a = 0; a < Glyphs.size(); ++a) {
            const int sa = slotOf_[Glyphs[a]];
            e.Starts[a] = starts_[std::size_t(sa)];
            for (std::size_t b = 0; b < Glyphs.size(); ++b)
                e.Pairs[a * Glyphs.size() + b] = pairs_[std::size_t(sa) * glyphs_.size() + std::size_t(slotOf_[Glyphs[b]])];
        }
        return e;
    }

private:
    // Charges steps to the common budget. Running out throws instead of stopping early, since a
    // shortened walk would pass for a complete answer.
    void Work(std::uint64_t Steps)
    {
        work_ += Steps;
        if (work_ > MostWork)
            throw EUnread{};
    }

    void MarkPair(int A, int B)
    {
        if (A >= 0 && B >= 0)
            pairs_[std::size_t(A) * glyphs_.size() + std::size_t(B)] = true;
    }

    // The features every language system of every script applies whatever they are called.
    void ChooseRequired(const TBytes &T, std::size_t ScriptList, std::set<std::uint16_t> &Chosen)
    {
        // Goes through the default language system and all named ones of each script, so a feature
        // required in just one language is chosen too.
        const std::uint16_t count = T.U16(ScriptList);
        T.Need(ScriptList + 2, std::uint64_t(count) * 6);
        // The 16 bits at L + 2 are the index of the required feature, and 0xFFFF says there is
        // none.
        const auto langSys = [&](std::size_t L) {
            const std::uint16_t required = T.U16(L + 2);
            if (required != 0xFFFF)
                Chosen.insert(required);
        };
        for (std::uint16_t i = 0; i < count; ++i) {
            Work(1);
            const std::uint16_t off = T.U16(ScriptList + 2 + 6 * std::size_t(i) + 4);
            if (!off)
                continue;
            // Offsets to language systems count from the script's own table, not from the script
            // list.
            const std::size_t s = T.At(ScriptList, off);
            if (const std::uint16_t d = T.U16(s))
                langSys(T.At(s, d));
            const std::uint16_t n = T.U16(s + 2);
            T.Need(s + 4, std::uint64_t(n) * 6);
            for (std::uint16_t j = 0; j < n; ++j) {
                Work(1);
                if (const std::uint16_t l = T.U16(s + 4 + 6 * std::size_t(j) + 4))
                    langSys(T.At(s, l));
            }
        }
    }

    // Type and flag stand once in the lookup and hold for all its subtables, so they are handed
    // down to each.
    void ReadLookup(const TBytes &T, std::size_t L, bool Positions)
    {
        const std::uint16_t type = T.U16(L), flag = T.U16(L + 2), count = T.U16(L + 4);
        T.Need(L + 6, std::uint64_t(count) * 2);
        for (std::uint16_t i = 0; i < count; ++i) {
            Work(1);
            const std::uint16_t off = T.U16(L + 6 + 2 * std::size_t(i));
            if (off)
                ReadSubtable(T, type, flag, T.At(L, off), Positions, false);
        }
    }

    // Sorts a subtable by what it can do: pair adjustments mark pairs, everything else marks the
    // glyphs it may start at. The same type number means different things in GSUB and GPOS, hence
    // Positions. Rules are not followed further than their first glyph, so a glyph is marked even
    // if the rest of the rule could never match.
    void ReadSubtable(const TBytes &T, std::uint16_t Type, std::uint16_t Flag, std::size_t S, bool Positions,
                      bool Extended)
    {
        const std::uint16_t format = T.U16(S);
        const std::uint16_t extension = Positions ? 9 : 7;
        if (Type == extension) {
            if (Extended || format != 1)
                throw EUnread{};
            // An extension carries the real type and a 32-bit offset counted from the extension
            // itself. It may not lead to another extension, which keeps the recursion one level
            // deep.
            const std::uint16_t type = T.U16(S + 2);
            if (type == extension)
                throw EUnread{};
            ReadSubtable(T, type, Flag, T.At(S, T.U32(S + 4)), Positions, true);
            return;
        }
        const std::uint16_t context = Positions ? 7 : 5, chained = Positions ? 8 : 6;
        if (Type == context || Type == chained) {
            if (format == 1 || format == 2)
                StartAt(T, S, T.U16(S + 2));
            else if (format == 3 && Type == context) {
                if (T.U16(S + 2) == 0)
                    throw EUnread{};
                // In this format each position has its own coverage; the first offset comes after
                // the glyph count and the record count.
                StartAt(T, S, T.U16(S + 6));
            } else if (format == 3) {
                // The glyphs before the input come first, with a count and one offset each, and
                // are skipped. With two of them the input count is at S + 8 and its first coverage
                // offset at S + 10.
                const std::size_t input = S + 4 + 2 * std::size_t(T.U16(S + 2));
                if (T.U16(input) == 0)
                    throw EUnread{};
                StartAt(T, S, T.U16(input + 2));
            } else
                throw EUnread{};
            return;
        }
        // Type 2 is pair adjustment only in GPOS; in GSUB it is a substitution and falls through
        // to the checks below.
        if (Positions && Type == 2) {
            // A lookup stepping over base glyphs sets pairs apart that do not stand side by
            // side: its first glyphs count as starting it.
            if ((Flag & 0x2) != 0 && (format == 1 || format == 2))
                StartAt(T, S, T.U16(S + 2));
            else if (format == 1)
                ReadPairs(T, S);
            else if (format == 2)
                ReadClassPairs(T, S);
            else
                throw EUnread{};
            return;
        }
        const bool single = Type == 1 && (format == 1 || format == 2);
        // These kinds all keep a coverage offset at S + 2, which is what allows the one StartAt
        // below; for mark attachment it covers the marks. Any other type or format throws, because
        // skipping it could hide an effect.
        const bool known = Positions ? single || (Type >= 3 && Type <= 6 && format == 1)
                                     : single || (((Type >= 2 && Type <= 4) || Type == 8) && format == 1);
        if (!known)
            throw EUnread{};
        StartAt(T, S, T.U16(S + 2));
    }

    void StartAt(const TBytes &T, std::size_t From, std::uint16_t Coverage)
    {
        if (Coverage)
            Covered(T, T.At(From, Coverage), [&](int Slot, std::uint32_t) { starts_[std::size_t(Slot)] = true; });
    }

    // Calls F(slot, index) for every glyph asked about that a coverage holds, with every
    // index it may be found at.
    template <typename F> void Covered(const TBytes &T, std::size_t C, F &&Found)
    {
        // Format 1 lists glyphs, and the place in the list is the index. Format 2 lists ranges,
        // each with the index of its first glyph.
        const std::uint16_t format = T.U16(C), count = T.U16(C + 2);
        if (format == 1) {
            T.Need(C + 4, std::uint64_t(count) * 2);
            Work(count);
            for (std::uint32_t k = 0; k < count; ++k)
                if (const int s = slotOf_[T.U16(C + 4 + 2 * std::size_t(k))]; s >= 0)
                    Found(s, k);
        } else if (format == 2) {
            T.Need(C + 4, std::uint64_t(count) * 6);
            for (std::uint32_t r = 0; r < count; ++r) {
                const std::size_t at = C + 4 + 6 * std::size_t(r);
                const std::uint16_t first = T.U16(at), last = T.U16(at + 2), index = T.U16(at + 4);
                Work(1);
                // Steps only through glyphs asked about, so a wide range costs little. For a range
                // 10 to 20 starting at index 5, glyph 12 is found at index 7. A range whose last
                // lies below its first finds nothing.
                for (auto g = std::lower_bound(sorted_.begin(), sorted_.end(), first);
                     g != sorted_.end() && *g <= last; ++g) {
                    Work(1);
                    Found(slotOf_[*g], std::uint32_t(index) + (*g - first));
                }
            }
        } else
            throw EUnread{};
    }

    // Every class each glyph asked about may be found in (class 0 for a glyph in none).
    std::vector<std::vector<std::uint16_t>> Classes(const TBytes &T, std::size_t C)
    {
        // One list per slot, never left empty on return, since callers look only at the classes
        // listed.
        std::vector<std::vector<std::uint16_t>> classes(glyphs_.size());
        const std::uint16_t format = T.U16(C);
        if (format == 1) {
            const std::uint16_t first = T.U16(C + 2), count = T.U16(C + 4);
            T.Need(C + 6, std::uint64_t(count) * 2);
            for (std::size_t s = 0; s < glyphs_.size(); ++s) {
                const std::uint16_t g = glyphs_[s];
                // Format 1 is an array of classes from glyph first on: with first 30 and count 3,
                // glyph 32 reads the value at C + 10, and glyph 33 lies past the end and gets
                // class 0.
                classes[s].push_back(g >= first && g - first < count ? T.U16(C + 6 + 2 * std::size_t(g - first)) : 0);
            }
        } else if (format == 2) {
            const std::uint16_t count = T.U16(C + 2);
            T.Need(C + 4, std::uint64_t(count) * 6);
            // Ranges in order one after another are searched as given; others might find a
            // glyph in none of its ranges.
            bool ordered = true;
            // at - 4 is the last glyph of the range before, so ranges that overlap or run
            // backwards clear ordered.
            for (std::uint32_t r = 0; r < count; ++r) {
                const std::size_t at = C + 4 + 6 * std::size_t(r);
                const std::uint16_t first = T.U16(at), last = T.U16(at + 2), value = T.U16(at + 4);
                if (first > last || (r > 0 && first <= T.U16(at - 4)))
                    ordered = false;
                Work(1);
                for (auto g = std::lower_bound(sorted_.begin(), sorted_.end(), first); g != sorted_.end() && *g <= last;
                     ++g) {
                    Work(1);
                    classes[std::size_t(slotOf_[*g])].push_back(value);
                }
            }
            // With ranges 50 to 60 and then 10 to 20, glyph 15 keeps the class of its range and
            // gets 0 as well, because a binary search may miss that range.
            for (auto &c : classes)
                if (c.empty() || !ordered)
                    c.push_back(0);
        } else
            throw EUnread{};
        return classes;
    }

    // Each bit set in a value format stands for one 16-bit word in the record, so format 0x0005
    // takes two words.
    static unsigned ValueWords(std::uint16_t Format) { return unsigned(std::popcount(unsigned(Format))); }

    // Any word that is not zero counts, whatever it adjusts. With no words at all the answer is
    // false, so such pairs are never marked.
    bool AnyValue(const TBytes &T, std::size_t At, unsigned Words)
    {
        for (unsigned w = 0; w < Words; ++w)
            if (T.U16(At + 2 * w) != 0)
                return true;
        return false;
    }

    // Reads pairs listed glyph by glyph: the coverage index of the first glyph picks a set, and
    // each record in it names a second glyph followed by the values for both.
    void ReadPairs(const TBytes &T, std::size_t S)
    {
        const unsigned words = ValueWords(T.U16(S + 4)) + ValueWords(T.U16(S + 6));
        const std::uint16_t sets = T.U16(S + 8);
        T.Need(S + 10, std::uint64_t(sets) * 2);
        const std::uint16_t coverage = T.U16(S + 2);
        if (!coverage)
            return;
        Covered(T, T.At(S, coverage), [&](int Slot, std::uint32_t Index) {
            if (Index >= sets)
                return;
            const std::uint16_t off = T.U16(S + 10 + 2 * std::size_t(Index));
            if (!off)
                return;
            const std::size_t set = T.At(S, off);
            const std::uint16_t n = T.U16(set);
            // Two bytes for the second glyph plus the values; with one value word a record takes
            // four bytes.
            const std::size_t record = 2 + 2 * std::size_t(words);
            T.Need(set + 2, std::uint64_t(n) * record);
            // Charged on each visit, since many first glyphs may point at the same long set.
            Work(n);
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t at = set + 2 + k * record;
                const int second = slotOf_[T.U16(at)];
                if (second >= 0 && AnyValue(T, at + 2, words))
                    MarkPair(Slot, second);
            }
        });
    }

    // Reads pairs given as a matrix of count1 rows by count2 columns from S + 16, one record for
    // each pair of classes. Every class a glyph may have is tried on both sides, so a pair is
    // marked if any combination moves it.
    void ReadClassPairs(const TBytes &T, std::size_t S)
    {
        const unsigned words = ValueWords(T.U16(S + 4)) + ValueWords(T.U16(S + 6));
        const std::uint16_t def1 = T.U16(S + 8), def2 = T.U16(S + 10);
        const std::uint16_t count1 = T.U16(S + 12), count2 = T.U16(S + 14);
        const std::size_t record = 2 * std::size_t(words);
        // Widening before the multiplication keeps the product in 64 bits; count1 * count2 alone
        // could overflow an int.
        T.Need(S + 16, std::uint64_t(count1) * count2 * record);
        const std::uint16_t coverage = T.U16(S + 2);
        if (!coverage)
            return;
        // Without a class table every glyph is in class 0.
        const auto classesOf = [&](std::uint16_t Off) {
            return Off ? Classes(T, T.At(S, Off))
                       : std::vector<std::vector<std::uint16_t>>(glyphs_.size(), std::vector<std::uint16_t>{0});
        };
        const std::vector<std::vector<std::uint16_t>> classes1 = classesOf(def1), classes2 = classesOf(def2);
        // The second classes each first class moves, worked out when first needed.
        std::vector<std::vector<bool>> moves(count1);
        // Collected first so that a glyph found in several coverage ranges is worked through once.
        // Class 0 of the first side also takes in glyphs outside the coverage, and these must not
        // be marked as first glyphs.
        std::vector<bool> covered(glyphs_.size(), false);
        Covered(T, T.At(S, coverage), [&](int Slot, std::uint32_t) { covered[std::size_t(Slot)] = true; });
        for (std::size_t a = 0; a < glyphs_.size(); ++a) {
            if (!covered[a])
                continue;
            for (const std::uint16_t c1 : classes1[a]) {
                if (c1 >= count1)
                    continue;
                std::vector<bool> &row = moves[c1];
                // An empty row means not worked out yet. Later glyphs of the same class reuse it
                // instead of reading the font again.
                if (row.empty()) {
                    row.assign(count2, false);
                    Work(count2);
                    // With count2 3 and one value word, classes 2 and 1 lead to record 7, at S +
                    // 30.
                    for (std::size_t c2 = 0; c2 < count2; ++c2)
                        row[c2] = AnyValue(T, S + 16 + (std::size_t(c1) * count2 + c2) * record, words);
                }
                Work(glyphs_.size());
                for (std::size_t b = 0; b < glyphs_.size(); ++b)
                    for (const std::uint16_t c2 : classes2[b])
                        if (c2 < count2 && row[c2])
                            MarkPair(int(a), int(b));
            }
        }
    }

    // From glyph number to slot, -1 for a glyph not asked about.
    std::vector<int> slotOf_;
    std::vector<std::uint16_t> glyphs_, sorted_;
    // starts_ goes by slot; pairs_ is a square matrix by slot, the first glyph choosing the row
    // and the second the column.
    std::vector<bool> starts_, pairs_;
    std::uint64_t work_ = 0;
};

} // namespace

// Reads all four tables into one set of marks, so a pair counts if either GPOS or kern moves it.
// An empty table adds nothing and is no failure.
TGlyphEffects Read(const TTables &Tables, const std::vector<std::uint16_t> &Glyphs)
{
    try {
        TReader reader(Glyphs);
        reader.ReadGlyphClasses(Tables.Gdef);
        reader.ReadLayout(Tables.Gsub, false);
        reader.ReadLayout(Tables.Gpos, true);
        reader.ReadKerning(Tables.Kern);
        return reader.Effects(Glyphs);
    } catch (const EUnread &) {
        // Marks gathered before the throw are dropped with the reader, so the caller gets a
        // default result and not a partial one. Other exceptions, such as running out of memory,
        // are not caught here.
        return TGlyphEffects{};
    }
}

} // namespace ShapingTables
