/*
 * Drives charts, a plain component owner and the series they own or show through a sequence of
 * steps decoded from bytes, looking for inconsistent state. Play builds a fresh TPlay, which takes
 * an operation byte and then its operands for each step, and tests its rules after each one. The
 * first broken rule is kept as text and ends the run. A run without a fault finishes with a save
 * and read back of both charts and the freeing of the series they show. Seeds supplies ready byte
 * sequences that reach the various steps.
 */
#include "fuzz/SeriesOperations.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeEngine.h"
#include "platform/Classes.h"
#include "platform/HeldComponent.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SeriesOperations {

namespace {

// Names that clash with one another (letter case), with the charts' and the plain owner's
// own names, the empty name, and names an owner's index of names must tell apart.
const std::array<const char *, 12> Names = {"Series1", "series1", "SERIES1", "Series2", "Series10", "Chart1",
                                            "Chart2",  "Owner1",  "",        "A",       "a",        "Group1"};

// Enough series for an owner to look names up through its index rather than a search.
constexpr int Batch = 40;
// The most series made, so that one input stays fast.
constexpr int MostMade = 2000;

// Holds one run's whole state. Ownership and display are separate here: a series can belong to one
// chart, or to the plain owner, while another chart or none shows it, and many of the steps exist
// to mix the two.
class TPlay {
public:
    TPlay()
    {
        charts_[0] = std::make_unique<TChart>(nullptr);
        charts_[1] = std::make_unique<TChart>(nullptr);
        charts_[0]->SetName("Chart1");
        charts_[1]->SetName("Chart2");
        plain_ = std::make_unique<TComponent>(nullptr);
        plain_->SetName("Owner1");
    }

    // The explicit resets matter: members die in reverse order of declaration, so without them the
    // watchers and the list of made series would be gone before the owners. This way the owners
    // free their series while those holders still exist.
    ~TPlay()
    {
        // What is left goes with its owners; whatever order they go in, nothing watched is
        // reached after it was freed.
        plain_.reset();
        charts_[1].reset();
        charts_[0].reset();
    }

    TPlay(const TPlay &) = delete;
    TPlay &operator=(const TPlay &) = delete;

    void Run(const std::vector<std::uint8_t> &Steps)
    {
        at_ = 0;
        steps_ = &Steps;
        // Each step consumes at least its operation byte, so the loop ends. A fault found inside a
        // step also stops it, after one more Check that cannot overwrite the first fault.
        while (at_ < Steps.size() && fault_.empty()) {
            Step(Next());
            ++done_;
            Check();
        }
        if (fault_.empty())
            Finish();
    }

    std::string Summary() const
    {
        return std::to_string(done_) + " steps, " + std::to_string(made_) + " series made, " +
               std::to_string(refused_) + " refused";
    }
    const std::string &Fault() const { return fault_; }

private:
    // Past the end it gives 0, so an input cut off in the middle of a step still runs that step,
    // with zeros for the missing operands.
    std::uint8_t Next() { return at_ < steps_->size() ? (*steps_)[at_++] : 0; }

    TComponent *OwnerOf(std::uint8_t b) const
    {
        switch (b % 3) {
        case 0: return charts_[0].get();
        case 1: return charts_[1].get();
        default: return plain_.get();
        }
    }
    // Uses the same mapping as OwnerOf, except that the remainder 2 means no chart: byte 5 gives
    // the plain owner there and null here.
    TChart *ChartOf(std::uint8_t b) const { return b % 3 == 2 ? nullptr : charts_[b % 3].get(); }

    // The series alive now, in the order they were made.
    std::vector<TChartSeries *> Alive() const
    {
        std::vector<TChartSeries *> out;
        // Entries stay in the list after their series is freed and then read as null, so freed
        // series are skipped here rather than removed.
        for (const auto &h : made_list_)
            if (TChartSeries *s = h->get())
                out.push_back(s);
        return out;
    }

    // Null when no series is alive, which callers must allow for. The byte wraps around the live
    // count: with 3 alive, 7 picks index 1. With more than 256 alive only the first 256 can be
    // picked.
    TChartSeries *Pick(std::uint8_t b) const
    {
        const std::vector<TChartSeries *> alive = Alive();
        return alive.empty() ? nullptr : alive[b % alive.size()];
    }

    // The owner frees the series; the list entry only observes it. A series made without such an
    // entry would be missing from Alive, and Check would report that the owned and the living
    // differ.
    TChartSeries *Make(std::uint8_t Kind, TComponent *Owner)
    {
        TChartSeries *s = nullptr;
        switch (Kind % 4) {
        case 0: s = new TLineSeries(Owner); break;
        case 1: s = new TBarSeries(Owner); break;
        case 2: s = new TPieSeries(Owner); break;
        default: s = new TPointSeries(Owner); break;
        }
        made_list_.push_back(std::make_unique<THeld<TChartSeries>>(s));
        ++made_;
        return s;
    }

    // A name given that the owner refuses leaves the series as it was.
    void Rename(TChartSeries *S, const std::string &Name)
    {
        // Copied before the attempt, since after a refusal it is the only evidence of what the
        // name was. A refusal is an expected outcome and is counted, not reported as a fault.
        const std::string before = S->Name();
        try {
            S->SetName(Name);
        } catch (const std::exception &) {
            ++refused_;
            if (S->Name() != before)
                Fail("a refused name " + Name + " changed the name " + before + " to " + S->Name());
        }
    }

    void Step(std::uint8_t Op)
    {
        switch (Op % 12) {
        case 0: { // make one
            // At the limit the step returns before reading its operands, so those bytes are then
            // taken as the next operations.
            if (made_ >= MostMade)
                return;
            // The declarators are evaluated left to right, which fixes the order of the operand
            // bytes: kind, owner, chart, name.
            const std::uint8_t kind = Next(), owner = Next(), chart = Next(), name = Next();
            TChartSeries *s = Make(kind, OwnerOf(owner));
            Rename(s, Names[name % Names.size()]);
            s->SetParentChart(ChartOf(chart));
            // The high bit of the name byte does double duty: 0x85 picks the name at 133 % 12 = 1
            // and also adds a point at x 133.
            if (name & 0x80)
                s->AddPointXY(name, kind);
            break;
        }
        case 1: { // make a batch, numbered, some clashing
            // A batch is made whole or not at all: the last count that lets one start is 1960.
            if (made_ + Batch > MostMade)
                return;
            const std::uint8_t owner = Next(), chart = Next(), from = Next();
            for (int i = 0; i < Batch; ++i) {
                TChartSeries *s = Make(std::uint8_t(i), OwnerOf(owner));
                // Numbers run from the operand up, and i = 3, 10, 17 and so on get a small first
                // letter. From 1, that gives Series1, Series2, Series3, series4, Series5.
                Rename(s, (i % 7 == 3 ? "series" : "Series") + std::to_string(from + i));
                s->SetParentChart(ChartOf(chart));
            }
            break;
        }
        case 2: { // rename
            TChartSeries *s = Pick(Next());
            const std::uint8_t name = Next();
            // With the high bit set, the low seven bits become the number, so 133 gives Series5;
            // otherwise the byte indexes the fixed names.
            if (s)
                Rename(s, name & 0x80 ? "Series" + std::to_string(name & 0x7F) : Names[name % Names.size()]);
            break;
        }
        case 3: { // move to another owner
            TChartSeries *s = Pick(Next());
            TComponent *to = OwnerOf(Next());
            if (!s)
                return;
            // The owner before the move is kept because a refused insertion must leave the series
            // with it.
            TComponent *from = s->Owner();
            try {
                to->InsertComponent(s);
            } catch (const std::exception &) {
                ++refused_;
                if (s->Owner() != from)
                    Fail("a refused move left " + s->Name() + " with another owner");
            }
            break;
        }
        case 4: { // show in another chart, or in none
            TChartSeries *s = Pick(Next());
            TChart *to = ChartOf(Next());
            if (s)
                s->SetParentChart(to);
            break;
        }
        case 5: { // a group of a chart, or a series into one
            TChart *c = charts_[Next() % 2].get();
            const std::uint8_t what = Next();
            TSeriesGroups *groups = c->GetSeriesGroups();
            // An odd byte, or a chart without groups, adds a group; an even one puts a series into
            // an existing group. With 3 groups, 4 selects group 1.
            if (what & 1 || groups->Count() == 0) {
                c->SeriesList().AddGroup(Names[what % Names.size()]);
            } else {
                TChartSeries *s = Pick(Next());
                // Only a series this chart shows may join its group.
                if (s && s->ParentChart() == c)
                    groups->GetGroup(what % groups->Count())->AppendSeries(s);
            }
            break;
        }
        case 6: { // clone
            TChartSeries *s = Pick(Next());
            // The operand is read before this test, so a skipped clone does not shift the bytes
            // that follow. The copy must be recorded like a made series, or Check would find it
            // owned but not among the living.
            if (s && made_ < MostMade && s->Owner()) {
                TChartSeries *copy = Chart::CloneSeries(s);
                made_list_.push_back(std::make_unique<THeld<TChartSeries>>(copy));
                ++made_;
            }
            break;
        }
        case 7: // watch
            // With no series alive the watcher is set to null, which Check accepts.
            watchers_[Next() % watchers_.size()] = Pick(Next());
            break;
        case 8: // free one
            // Deleted directly, behind its owner's back, so that owner, chart, groups and watchers
            // must all let go of it; Check then looks at each. Deleting null when nothing is alive
            // does nothing.
            delete Pick(Next());
            break;
        case 9: // free those a chart shows
            charts_[Next() % 2]->FreeAllSeries();
            break;
        case 10: { // points, then a save read back and saved again
            TChartSeries *s = Pick(Next());
            if (s)
                s->AddPointXY(s->PointCount(), Next());
            SavedAgainAlike(*charts_[Next() % 2]);
            break;
        }
        default: { // a name clashing in letter case only, looked up at once
            TChartSeries *s = Pick(Next());
            if (s && !s->Name().empty()) {
                std::string upper = s->Name();
                // Swaps the case of each ASCII letter rather than raising it: Series1 becomes
                // sERIES1. The series' own old name must not count as a clash, and the Check after
                // the step looks up the new spelling.
                for (char &ch : upper)
                    ch = char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
                Rename(s, upper);
            }
            break;
        }
        }
    }

    // What a name finds among what Owner owns, by a plain search: the first of that name,
    // in any letter case; nothing for the empty name.
    static TComponent *Scan(const TComponent &Owner, const std::string &Name)
    {
        if (Name.empty())
            return nullptr;
        for (int i = 0; i < Owner.ComponentCount(); ++i)
            if (Classes::SameText(Owner.Components(i)->Name(), Name))
                return Owner.Components(i);
        return nullptr;
    }

    // Tests what must hold between steps: owners and components agree, names are unique, lookups
    // match a plain search, and charts, groups and watchers refer only to living series. It stops
    // at the first breach.
    void Check()
    {
        const std::vector<TChartSeries *> alive = Alive();
        const std::set<TChartSeries *> living(alive.begin(), alive.end());
        std::set<TChartSeries *> owned;
        for (TComponent *o : {static_cast<TComponent *>(charts_[0].get()), static_cast<TComponent *>(charts_[1].get()),
                              plain_.get()}) {
            // The fixed names are looked up even when nobody bears them, so a stale index entry
            // that still finds a renamed or freed component shows up.
            std::vector<std::string> names(Names.begin(), Names.end());
            for (int i = 0; i < o->ComponentCount(); ++i) {
                TComponent *c = o->Components(i);
                if (c->Owner() != o)
                    return Fail("a component of " + o->Name() + " names another owner");
                names.push_back(c->Name());
                if (auto *s = dynamic_cast<TChartSeries *>(c))
                    owned.insert(s);
            }
            // Names of one owner are unique whatever their letter case.
            std::set<std::string> seen;
            for (int i = 0; i < o->ComponentCount(); ++i) {
                std::string n = o->Components(i)->Name();
                for (char &ch : n)
                    ch = char(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
                // Names are compared in lower case, so Series1 and series1 collide. Empty names
                // are exempt and may repeat.
                if (!n.empty() && !seen.insert(n).second)
                    return Fail(o->Name() + " owns two components named " + n);
            }
            for (const std::string &n : names) {
                TComponent *found = o->FindComponent(n), *scanned = Scan(*o, n);
                if (found != scanned)
                    return Fail(o->Name() + " finds " + (found ? "'" + found->Name() + "'" : "nothing") + " for '" + n +
                                "' where a search finds " + (scanned ? "'" + scanned->Name() + "'" : "nothing"));
            }
        }
        // Every series made is owned and alive, or freed and read as gone by what holds it.
        if (owned != living)
            return Fail("the series alive are not those the owners own (" + std::to_string(living.size()) + " and " +
                        std::to_string(owned.size()) + ")");
        for (const THeld<TChartSeries> &w : watchers_)
            if (w.get() && !living.count(w.get()))
                return Fail("a watcher holds a freed series");
        for (int k = 0; k < 2; ++k) {
            TChart &c = *charts_[std::size_t(k)];
            std::set<TChartSeries *> shown;
            for (int i = 0; i < c.SeriesCount(); ++i) {
                TChartSeries *s = c.SeriesAt(i);
                if (!living.count(s))
                    return Fail(c.Name() + " shows a freed series");
                if (s->ParentChart() != &c)
                    return Fail(c.Name() + " shows " + s->Name() + " of another chart");
                if (!shown.insert(s).second)
                    return Fail(c.Name() + " shows " + s->Name() + " twice");
            }
            // The reverse of the loop above: a series that names this chart as its parent must
            // also appear in its list.
            for (TChartSeries *s : alive)
                if (s->ParentChart() == &c && !shown.count(s))
                    return Fail(s->Name() + " is in " + c.Name() + " but not shown by it");
            TSeriesGroups *groups = c.GetSeriesGroups();
            for (int g = 0; g < groups->Count(); ++g)
                for (TChartSeries *s : groups->GetGroup(g)->Series)
                    if (!living.count(s))
                        return Fail("a group of " + c.Name() + " lists a freed series");
        }
    }

    // Requires a round trip to be stable: saving, reading into a fresh chart and saving again must
    // give identical bytes, and saving must not rename the chart.
    void SavedAgainAlike(TChart &C)
    {
        const auto save = [](TChart &Chart) {
            TMemoryStream out;
            TeeStore::WriteChartStream(&Chart, out, true, false);
            return out.TakeBytes();
        };
        const std::string name = C.Name();
        std::vector<std::uint8_t> first;
        try {
            first = save(C);
        } catch (const std::exception &e) {
            return Fail(name + " cannot be saved: " + e.what());
        }
        if (C.Name() != name)
            return Fail("saving " + name + " renamed it " + C.Name());
        TChart back(nullptr);
        // The name is set before reading so that both charts start alike for the byte comparison.
        back.SetName(name);
        try {
            TMemoryStream in(first);
            TeeStore::ReadChartStream(&back, in);
        } catch (const std::exception &e) {
            return Fail("the save of " + name + " does not read back: " + e.what());
        }
        // What a chart's file holds are the series it shows that it (or its owner) owns.
        int kept = 0;
        for (int i = 0; i < C.SeriesCount(); ++i)
            kept += C.SeriesAt(i)->Owner() == &C || (C.Owner() && C.SeriesAt(i)->Owner() == C.Owner()) ? 1 : 0;
        if (back.SeriesCount() != kept)
            return Fail("the save of " + name + " reads back " + std::to_string(back.SeriesCount()) + " series, not " +
                        std::to_string(kept));
        if (save(back) != first)
            return Fail("the save of " + name + " read back saves otherwise");
    }

    // Both charts are saved before anything is freed, while they still hold what the steps left.
    // Series shown by neither chart survive the freeing, so the last loop asks only that no
    // survivor still has a parent chart.
    void Finish()
    {
        SavedAgainAlike(*charts_[0]);
        SavedAgainAlike(*charts_[1]);
        charts_[0]->FreeAllSeries();
        charts_[1]->FreeAllSeries();
        Check();
        for (TChartSeries *s : Alive())
            if (s->ParentChart())
                return Fail(s->Name() + " is shown after its chart freed all its series");
    }

    // Keeps the first fault only. The step count rises between Step and Check, so a fault raised
    // inside the third step reads "after step 2", one found by the Check following it "after step
    // 3".
    void Fail(const std::string &Text)
    {
        if (fault_.empty())
            fault_ = "after step " + std::to_string(done_) + ": " + Text;
    }

    std::array<std::unique_ptr<TChart>, 2> charts_;
    std::unique_ptr<TComponent> plain_;
    std::vector<std::unique_ptr<THeld<TChartSeries>>> made_list_;
    std::array<THeld<TChartSeries>, 4> watchers_;
    // Borrowed from the caller of Run, so the vector must outlive the run.
    const std::vector<std::uint8_t> *steps_ = nullptr;
    std::size_t at_ = 0;
    int done_ = 0, made_ = 0, refused_ = 0;
    std::string fault_;
};

} // namespace

TOutcome Play(const std::vector<std::uint8_t> &Steps)
{
    TeeStore::RegisterChartClasses();
    TOutcome out;
    {
        TPlay play;
        play.Run(Steps);
        out.Summary = play.Summary();
        out.Fault = play.Fault();
    }
    return out;
}

// Each row is read as an operation followed by its operands. In the second, 1, 0, 0, 1 makes a
// batch owned and shown by the first chart, numbered from 1; later 2, 7, 133 asks for the name
// Series5 for the eighth series, a name the fifth was given.
std::vector<std::vector<std::uint8_t>> Seeds()
{
    return {
        // one of each step, in one chart
        {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 2, 0, 1, 3, 0, 2, 4, 0, 1, 5, 0, 1, 5, 0, 0, 0, 6, 0, 7, 0, 0, 10, 0, 5, 0,
         11, 0, 8, 0, 9, 0},
        // batches in both charts and the plain owner, moved and renamed across them
        {1, 0, 0, 1, 1, 1, 1, 30, 1, 2, 2, 60, 3, 5, 1, 3, 45, 2, 2, 7, 133, 4, 9, 1, 11, 12, 7, 1, 40, 8, 40, 10,
         3, 7, 0, 9, 1, 9, 0},
        // series named like the charts and their owner, saved
        {0, 0, 0, 0, 5, 0, 1, 1, 6, 0, 2, 2, 7, 2, 0, 0, 8, 10, 0, 1, 0, 10, 1, 2, 1, 3, 1, 0, 10, 2, 0, 0},
    };
}

} // namespace SeriesOperations
