// The axis panel: series list, colours, data refresh, paging, axis layout and the
// drawing order of walls, axes and series.
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Maths.h"
#include "platform/widgets/ControlsAccessible.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

// ---------------------------------------------------------------------------------
// Axes list and custom axes

TChartAxis *TChartAxes::AxisAt(int Index) const
{
    // Both ends are checked before the cast to size_t, since a negative index cast first would
    // turn into a huge unsigned one.
    if (Index < 0 || Index >= Count())
        throw ChartException("Axis index " + std::to_string(Index) + " out of bounds.");
    return items_[static_cast<std::size_t>(Index)];
}

int TChartAxes::IndexOf(const TChartAxis *a) const
{
    // A linear search by pointer; an axis that is not listed, null included, gives -1, which
    // CopyFrom relies on when it matches master axes.
    auto it = std::find(items_.begin(), items_.end(), a);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Takes the pointer off the list without deleting the axis, closing the gap so the later axes move
// down one place. An axis that is not listed changes nothing.
void TChartAxes::Remove(TChartAxis *a)
{
    items_.erase(std::remove(items_.begin(), items_.end(), a), items_.end());
}

void TChartAxes::Clear()
{
    // The first six axes belong to the chart; custom axes belong to their collection.
    std::vector<TChartAxis *> own;
    // The axes are gathered in a vector of their own so that no delete runs while items_ is being
    // walked; a destructor that took its axis off the list would invalidate this loop.
    for (TChartAxis *a : items_)
        if (!a->Collection())
            own.push_back(a);
    for (TChartAxis *a : own)
        delete a;
}

TChartAxis *TChartAxes::LeftAxis() const { return chart_->LeftAxis(); }
TChartAxis *TChartAxes::TopAxis() const { return chart_->TopAxis(); }
TChartAxis *TChartAxes::RightAxis() const { return chart_->RightAxis(); }
TChartAxis *TChartAxes::BottomAxis() const { return chart_->BottomAxis(); }
TChartAxis *TChartAxes::DepthAxis() const { return chart_->DepthAxis(); }
TChartAxis *TChartAxes::DepthTopAxis() const { return chart_->DepthTopAxis(); }
bool TChartAxes::ChartAxisBehind() const { return chart_->AxisBehind(); }
void TChartAxes::SetChartAxisBehind(bool v) { chart_->SetAxisBehind(v); }
bool TChartAxes::ChartAxisVisible() const { return chart_->AxisVisible(); }
void TChartAxes::SetChartAxisVisible(bool v) { chart_->SetAxisVisible(v); }

void TChartAxes::SetFastCalc(bool v)
{
    // The flag is stored before the axes choose their position functions, so a choice that reads
    // it sees the new value. The axes choose again even when the value did not change.
    fastCalc_ = v;
    for (TChartAxis *a : items_)
        a->SelectPositionFunctions();
}

TChartCustomAxes::TChartCustomAxes(TCustomAxisPanel *Chart)
    : TCollection(nullptr, [Chart](TCollection *c) -> TCollectionItem * {
          // The collection makes its items through this function, which captures the chart: each
          // axis added is built for this chart and with the collection as its owner, the mark by
          // which TChartAxes::Clear leaves it alone.
          return new TChartAxis(Chart, c);
      })
{
}

void TChartCustomAxes::FollowRange(TChartAxis *Axis)
{
    for (int i = 0; i < Count(); ++i) {
        TChartAxis *a = AxisAt(i);
        // An axis may be named as its own master; the second test keeps it from being given its
        // own range again.
        if (a->MasterAxis == Axis && a != Axis)
            a->SetRange(Axis->Minimum(), Axis->Maximum());
    }
}

// ---------------------------------------------------------------------------------
// Paging

TChartPage::TChartPage(TCustomAxisPanel *Chart) : chart_(Chart) { RecordDefaults(); }

void TChartPage::Assign(TPersistent *Source)
{
    // Another page object is copied whole and the chart repainted once; a source of a different
    // type, or null, goes to the base class to deal with.
    if (auto *page = dynamic_cast<TChartPage *>(Source)) {
        CopyFrom(*page);
        chart_->Invalidate();
        return;
    }
    TPersistent::Assign(Source);
}

void TChartPage::SetAutoScale(bool v)
{
    if (autoScale_ != v) {
        autoScale_ = v;
        chart_->Invalidate();
    }
}

void TChartPage::SetScaleLastPage(bool v)
{
    if (scaleLastPage_ != v) {
        scaleLastPage_ = v;
        chart_->Invalidate();
    }
}

// The stored page may lie beyond the last one after points were deleted, so it is limited on
// reading and left as stored: with 5 stored and 3 pages this gives 3, and 5 again once the points
// are back. PageCount is at least 1, which keeps the clamp's bounds in order.
int TChartPage::Current() const { return std::clamp(current_, 1, PageCount()); }

void TChartPage::SetCurrent(int v)
{
    // While loading, the series that make the pages are not there yet: the page asked for
    // is kept, and shown as far as the points reach.
    if (chart_->IsLoading()) {
        current_ = std::max(1, v);
        return;
    }
    // The new page is compared with the one shown, not the one stored. With 5 stored and 3 pages,
    // asking for 3 stores 3 but raises no event, as the reader already saw page 3.
    const int shown = Current();
    current_ = std::clamp(v, 1, PageCount());
    if (current_ == shown)
        return;
    // The page is already stored when the listeners and handlers run, so they read the new one
    // from Current. OnPageChange comes last and belongs to this setter alone; BroadcastChange
    // raises OnChangePage.
    chart_->Invalidate();
    BroadcastChange();
    if (chart_->OnPageChange)
        chart_->OnPageChange(nullptr);
}

int TChartPage::FirstIndexOfPage() const
{
    // The page shown is within the points, so its first point is an index of them; worked
    // out wide all the same, as a page of any size times any page number is no int.
    const std::int64_t first = std::int64_t(Current() - 1) * maxPoints_;
    // With 10 points a page, page 3 starts at index 20. With paging off, maxPoints_ is 0 and the
    // result is 0.
    return int(std::min<std::int64_t>(first, std::numeric_limits<int>::max()));
}

void TChartPage::BroadcastChange()
{
    // Listeners are told first, then the chart's OnChangePage. A change of page and a change of
    // page size both come through here.
    TChartChangePage e;
    chart_->BroadcastTeeEvent(e);
    if (chart_->OnChangePage)
        chart_->OnChangePage();
}

void TChartPage::SetMaxPointsPerPage(int v)
{
    // Zero is accepted and turns paging off; a negative size is refused before anything is
    // changed.
    if (v < 0)
        throw ChartException(TeeConst::TeeMsg_MaxPointsPerPage);
    if (maxPoints_ != v) {
        maxPoints_ = v;
        chart_->Invalidate();
    }
    // While loading, the series may be incomplete and PageCount too small, so the stored page is
    // not cut down here; SetCurrent keeps it for the same reason.
    if (chart_->IsLoading())
        return;
    // The stored page is lowered to the new last page and not raised. The broadcast follows even
    // when the size was the same, so a handler that sets the size from OnChangePage would call
    // itself again.
    const int n = PageCount();
    if (n < current_)
        current_ = n;
    BroadcastChange();
}

void TChartPage::NextPage()
{
    // Steps from the page shown, so a stored page beyond the end does not make the button skip or
    // stall. On the last page, or without paging, nothing happens and no event is raised.
    if (const int shown = Current(); maxPoints_ > 0 && shown < PageCount())
        SetCurrent(shown + 1);
}

void TChartPage::PreviousPage()
{
    if (const int shown = Current(); maxPoints_ > 0 && shown > 1)
        SetCurrent(shown - 1);
}

// The axis needs as many pages as its longest active series: 25 points at 10 a page give (25 + 9)
// / 10 = 3. The caller must make sure that maxPoints_ is above zero, as PageCount does, because it
// is the divisor. Without points the answer is one page.
int TChartPage::PageCountForAxis(TChartAxis *Axis) const
{
    int most = 0;
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
        TChartSeries *s = chart_->SeriesAt(i);
        if (s->Active() && s->UsesAxis(Axis))
            most = std::max(most, s->PointCount());
    }
    if (most == 0)
        return 1;
    // Rounded up in a wider type: a page of up to the largest count holds any series.
    return int((std::int64_t(most) + maxPoints_ - 1) / maxPoints_);
}

int TChartPage::PageCount() const
{
    // Paging off and a chart without series both count as one page, so callers can divide, clamp
    // and loop without a special case for zero.
    if (maxPoints_ <= 0 || chart_->SeriesCount() == 0)
        return 1;
    // The first series decides for the whole chart which way the points run: along the horizontal
    // axes when its Y values are the mandatory ones, along the vertical axes otherwise. Of the two
    // axes in that direction, the one with more pages counts.
    if (chart_->SeriesAt(0)->YMandatory())
        return std::max(PageCountForAxis(chart_->BottomAxis()), PageCountForAxis(chart_->TopAxis()));
    return std::max(PageCountForAxis(chart_->RightAxis()), PageCountForAxis(chart_->LeftAxis()));
}

namespace {

// What the chart's axes showed when it was last drawn, for a screen reader (and for the check
// that a window leaves its plots room to be read): each shown axis with labels, and how many
// it wrote ("values" where they are the numbers of an evenly divided axis) along how many
// pixels.
std::string AxesShown(TControl &Control)
{
    // A control that is not an axis panel, or a chart with its axes switched off, is described by
    // an empty string.
    auto *chart = dynamic_cast<TCustomAxisPanel *>(&Control);
    if (!chart || !chart->AxisVisible())
        return {};
    std::string told;
    for (int i = 0; i < chart->Axes().Count(); ++i) {
        TChartAxis *axis = chart->Axes().AxisAt(i);
        // IsVisibleNow was set by the last LayoutAxes, so the text tells of the last drawing, not
        // of settings changed since.
        if (!axis || !axis->IsVisibleNow || !axis->Visible() || !axis->Labels())
            continue;
        // A logarithmic axis shows numbers too, but they are not evenly spaced, so it is told as
        // "labels". Two axes named A and B might read "A: 6 values over 300 px; B: 12 labels over
        // 500 px".
        const bool values = axis->EffectiveLabelStyle() == TeEngine::talValue && !axis->Logarithmic();
        told += (told.empty() ? "" : "; ") + axis->NameOrDefault() + ": " + std::to_string(axis->Items().Count()) +
                (values ? " values" : " labels") + " over " + std::to_string(std::abs(axis->IAxisSize())) + " px";
    }
    return told;
}

} // namespace

// ---------------------------------------------------------------------------------
// Creation

TCustomAxisPanel::TCustomAxisPanel(TComponent *AOwner)
    : TCustomTeePanelExtended(AOwner), axes_(std::make_unique<TChartAxes>(this)),
      customAxes_(std::make_unique<TChartCustomAxes>(this)),
      tools_(std::make_unique<TChartTools>(this))
{
    // A local static runs its initialiser once per process, so however many charts are created the
    // description is registered a single time. The comma turns the call into the value true.
    static const bool toldAxes = (ControlsAccessible::RegisterDescription(staticMetaObject, AxesShown), true);
    (void)toldAxes;
    // The setters below may ask for a repaint. With AutoRepaint off those requests are not
    // counted, and the counter is set to zero at the end, so a new chart starts with none pending.
    AutoRepaint = false;
    bottomAxis_ = new TChartAxis(this);
    topAxis_ = new TChartAxis(this);
    topAxis_->SetOtherSide(true);
    topAxis_->SetZPosition(100);
    topAxis_->Grid.SetDefaultZPosition(100);
    leftAxis_ = new TChartAxis(this);
    leftAxis_->SetHorizontal(false);
    leftAxis_->Title.SetDefaultAngle(90);
    rightAxis_ = new TChartAxis(this);
    rightAxis_->SetHorizontal(false);
    rightAxis_->SetOtherSide(true);
    rightAxis_->SetZPosition(100);
    rightAxis_->Grid.SetDefaultZPosition(100);
    rightAxis_->Title.SetDefaultAngle(270);
    depthAxis_ = new TChartDepthAxis(this);
    depthAxis_->SetVisible(false);
    depthAxis_->SetDepthAxis(true);
    depthAxis_->SetOtherSide(true);
    depthTopAxis_ = new TChartDepthAxis(this);
    depthTopAxis_->SetVisible(false);
    depthTopAxis_->SetDepthAxis(true);
    for (TChartAxis *a : {bottomAxis_, topAxis_, leftAxis_, rightAxis_, depthAxis_, depthTopAxis_})
        a->KeepPlace();
    // The page object and the recorded defaults come after the axes are set up, so that what
    // RecordDefaults reads is the finished initial state.
    pages_ = std::make_unique<TChartPage>(this);
    RecordDefaults();
    AutoRepaint = true;
    RepaintRequests = 0;
}

TCustomAxisPanel::~TCustomAxisPanel()
{
    // The order of the steps matters. The flag is set before any callback can run; the series go
    // while the axes they use still exist; the tools let go of their axes before those are
    // deleted; the tools themselves go last.
    destroying_ = true;
    Destroying();
    FreeSeriesTogether();
    for (int i = 0; i < tools_->Count(); ++i)
        if (auto *t = dynamic_cast<TTeeCustomToolAxis *>(tools_->ToolAt(i)))
            t->ForgetAxis();
    // The custom axes go through their collection first, then axes_ deletes the rest.
    // TChartAxes::Clear skips axes that have a collection, so neither step deletes what the other
    // owns.
    customAxes_->Clear();
    axes_->Clear();
    // The chart frees every tool it lists, whoever owns it: a tool goes with its chart, and
    // leaves its owner's components as it goes. A tool its owner freed first has already
    // left the list.
    tools_->Clear();
}

void TCustomAxisPanel::Invalidate()
{
    // AutoRepaint decides just whether the request is counted; the base class is told of the
    // change either way.
    if (AutoRepaint)
        ++RepaintRequests;
    TCustomTeePanelExtended::Invalidate();
}

void TCustomAxisPanel::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // When a watched component is being destroyed it must leave the list, or the chart would draw
    // through a dangling pointer. A series already taken off is not found and RemoveSeriesAt
    // ignores the -1.
    if (Operation == TOperation::opRemove)
        if (auto *s = dynamic_cast<TChartSeries *>(AComponent))
            RemoveSeries(s);
}

// ---------------------------------------------------------------------------------
// Settings

void TCustomAxisPanel::SetChart3DPercent(int v)
{
    // Both limits are allowed values: 1 and 100 pass, 0 and 101 throw and leave the setting as it
    // was.
    if (v < 1 || v > 100)
        {
        char text[160];
        std::snprintf(text, sizeof text, TeeConst::TeeMsg_3dPercent.c_str(), 1, 100);
        throw SysUtils::Exception(text);
    };
    if (chart3DPercent_ != v) {
        chart3DPercent_ = v;
        Invalidate();
    }
}

void TCustomAxisPanel::SetAxisBehind(bool v)
{
    if (axisBehind_ != v) {
        axisBehind_ = v;
        Invalidate();
    }
}

void TCustomAxisPanel::SetAxisVisible(bool v)
{
    if (axisVisible_ != v) {
        axisVisible_ = v;
        Invalidate();
    }
}

void TCustomAxisPanel::SetView3DWalls(bool v)
{
    if (view3DWalls_ != v) {
        view3DWalls_ = v;
        Invalidate();
    }
}

void TCustomAxisPanel::SetClipPoints(bool v)
{
    if (clipPoints_ != v) {
        clipPoints_ = v;
        Invalidate();
    }
}

// ---------------------------------------------------------------------------------
// Series management

TChartSeries *TCustomAxisPanel::SeriesAt(int Index) const
{
    return seriesList_.SeriesAt(Index);
}

TChartSeries *TCustomAxisPanel::AddSeries(TChartSeries *Series)
{
    // Adding goes through the series' own parent setting, so that the series and the chart agree
    // on who belongs to whom; InsertSeries does the work on the list.
    Series->SetParentChart(this);
    return Series;
}

void TCustomAxisPanel::InsertSeries(TChartSeries *Series)
{
    // Inserting a series twice does nothing, so a repeated call raises no second event.
    if (seriesList_.IndexOf(Series) >= 0)
        return;
    if (Series->ParentChart() != this)
        Series->SetParentChart(this);
    // SetParentChart may itself have led back here and put the series in the list. Without this
    // second look it would be listed twice.
    if (seriesList_.IndexOf(Series) >= 0)
        return;
    // The series is in the list and watched for its destruction before anyone is told, so
    // listeners and OnAddSeries find it when they look through the chart.
    seriesList_.Add(Series);
    FreeNotification(Series);
    Series->AttachedToChart();
    BroadcastSeriesEvent(Series, TeEngine::seAdd);
    if (OnAddSeries)
        OnAddSeries(Series);
    Invalidate();
}

void TCustomAxisPanel::RemoveSeriesAt(int Index)
{
    // A negative index is passed over rather than refused, because RemoveSeries hands on the -1 of
    // a series that is not in this chart.
    if (Index < 0)
        return;
    TChartSeries *s = seriesList_.SeriesAt(Index);
    // Listeners hear of the removal while the series is still at its place in the list;
    // OnRemoveSeries runs after it has left the list and its groups. A handler needing the index
    // has to use the first.
    BroadcastSeriesEvent(s, TeEngine::seRemove);
    s->DetachedFromChart();
    seriesList_.Delete(Index);
    LeaveGroups(s);
    RemoveFreeNotification(s);
    if (OnRemoveSeries)
        OnRemoveSeries(s);
    Invalidate();
}

void TCustomAxisPanel::RemoveSeries(TChartSeries *Series)
{
    RemoveSeriesAt(seriesList_.IndexOf(Series));
}

// An index from a series to the groups that list it, kept while FreeSeriesTogether runs so that
// LeaveGroups need not search all groups for each series. The group numbers are positions in the
// group list, hence a change in the number of groups makes the index stale.
struct TCustomAxisPanel::TGroupPlaces {
    // Each series' groups, once for each time a group lists it.
    std::unordered_multimap<const TChartSeries *, int> groupsOf;
    // How many series each group listed: a group changed meanwhile is looked at anew.
    std::vector<std::size_t> sizes;

    explicit TGroupPlaces(const TSeriesGroups &Groups) { Take(Groups); }
    void Take(const TSeriesGroups &Groups)
    {
        groupsOf.clear();
        sizes.assign(static_cast<std::size_t>(Groups.Count()), 0);
        for (int g = 0; g < Groups.Count(); ++g) {
            const auto &v = Groups.GetGroup(g)->Series;
            sizes[static_cast<std::size_t>(g)] = v.size();
            for (const TChartSeries *s : v)
                groupsOf.emplace(s, g);
        }
    }
    // Compares the number of groups and the size of each, which is cheap enough to do for each
    // series that leaves. It does not compare which series the groups hold.
    bool Current(const TSeriesGroups &Groups) const
    {
        if (sizes.size() != static_cast<std::size_t>(Groups.Count()))
            return false;
        for (int g = 0; g < Groups.Count(); ++g)
            if (Groups.GetGroup(g)->Series.size() != sizes[static_cast<std::size_t>(g)])
                return false;
        return true;
    }
};

void TCustomAxisPanel::LeaveGroups(TChartSeries *Series)
{
    TSeriesGroups &groups = *seriesList_.Groups();
    const auto everywhere = [&] {
        for (int g = 0; g < groups.Count(); ++g) {
            auto &v = groups.GetGroup(g)->Series;
            v.erase(std::remove(v.begin(), v.end(), Series), v.end());
        }
    };
    // Outside a joint removal there is no index, and one series leaving is simply searched for in
    // each group.
    if (!groupPlaces_) {
        everywhere();
        return;
    }
    // While all series go, each is looked for only in the groups that list it, from the end,
    // where the series freed first stand: n series leave in time proportional to n, not to
    // n times the series of the groups.
    TGroupPlaces &places = *groupPlaces_;
    if (!places.Current(groups))
        places.Take(groups);
    const auto [first, last] = places.groupsOf.equal_range(Series);
    bool found = true;
    // A series that a group lists twice has two entries here, and each pass removes one
    // occurrence, the last one in the group.
    for (auto it = first; it != last; ++it) {
        auto &v = groups.GetGroup(it->second)->Series;
        const auto at = std::find(v.rbegin(), v.rend(), Series);
        if (at == v.rend()) {
            found = false;
            continue;
        }
        // A reverse iterator's base lies one place after the element it stands for. In {A, B} the
        // search for B stops at rbegin, whose base is the end; one step on, the base is position
        // 1, which is B itself.
        v.erase(std::next(at).base());
        // The recorded size follows the removal, so that Current still holds for the next series
        // and the index is not rebuilt each time.
        --places.sizes[static_cast<std::size_t>(it->second)];
    }
    // The iterators are still valid here: Take, which clears the map, runs before equal_range or
    // after this line, not between.
    places.groupsOf.erase(first, last);
    // A group changed without changing its size is looked through as before.
    if (!found) {
        everywhere();
        places.Take(groups);
    }
}

void TCustomAxisPanel::FreeSeriesTogether()
{
    if (SeriesCount() == 0)
        return;
    // The series go together: their owner tells each one's end to its other components
    // only, and the series hear of one another's end where they asked to; the groups are
    // looked up rather than looked through for each.
    std::vector<TComponent *> going;
    going.reserve(static_cast<std::size_t>(SeriesCount()));
    for (int i = 0; i < SeriesCount(); ++i)
        going.push_back(SeriesAt(i));
    // This object has to outlive the loop below, as it covers the whole time in which the listed
    // series are destroyed.
    TFreedTogether together(going);
    // A handler freeing all series meanwhile uses the places already taken.
    const bool outermost = !groupPlaces_;
    if (outermost)
        groupPlaces_ = std::make_unique<TGroupPlaces>(*seriesList_.Groups());
    TOnExit forget([&] {
        if (outermost)
            groupPlaces_.reset();
    });
    // Count and last series are read anew each time, as a handler may free further series
    // meanwhile. Going from the end also means that no remaining series has to move in the list.
    while (SeriesCount() > 0) {
        TChartSeries *s = seriesList_.LastSeries();
        // The series is detached while it is still whole, so the removal events and OnRemoveSeries
        // get a live object; the delete follows.
        s->SetParentChart(nullptr);
        delete s;
    }
}

void TCustomAxisPanel::FreeAllSeries()
{
    FreeSeriesTogether();
}

void TCustomAxisPanel::ExchangeSeriesAt(int a, int b)
{
    TChartSeries *sa = SeriesAt(a), *sb = SeriesAt(b);
    seriesList_.Exchange(a, b);
    TSeriesGroups *g = seriesList_.Groups();
    const int ga = g->GroupOfSeries(sa);
    // When both series stand in the same group, their places in it are swapped too, so the group's
    // order follows the chart's. Series in different groups, or in none, keep their group places.
    if (ga >= 0 && ga == g->GroupOfSeries(sb)) {
        auto &v = g->GetGroup(ga)->Series;
        auto ia = std::find(v.begin(), v.end(), sa), ib = std::find(v.begin(), v.end(), sb);
        std::iter_swap(ia, ib);
    }
    // Two series are concerned, so the event carries none; a listener for seSwap must expect a
    // null series.
    BroadcastSeriesEvent(nullptr, TeEngine::seSwap);
    Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(TChartSeries *a, TChartSeries *b)
{
    ExchangeSeriesAt(seriesList_.IndexOf(a), seriesList_.IndexOf(b));
}

void TCustomAxisPanel::BroadcastSeriesEvent(TChartSeries *Series, TSeriesEventKind Kind)
{
    // The event object is built just when somebody listens. OnSeriesEvent is a separate callback
    // and runs after the listeners, whether there are any or not.
    if (!Listeners.empty()) {
        TTeeSeriesEvent e;
        e.Event = Kind;
        e.Series = Series;
        BroadcastTeeEvent(e);
    }
    if (OnSeriesEvent)
        OnSeriesEvent(Kind, Series);
}

void TCustomAxisPanel::PrintPages(int FromPage, int ToPage)
{
    auto &printer = TeeProcs::Printer;
    // The printer's functions are callbacks that may be unset; an empty BeginDoc is how a platform
    // without a printer shows here.
    if (!printer.BeginDoc)
        throw SysUtils::Exception("There is no default printer currently selected");
    // Printing turns the chart's real pages, so the reader's page is remembered first and put back
    // on success as well as on failure. The page events fire during printing too.
    const int oldPage = pages_->Current();
    if (FromPage <= 0)
        FromPage = 1;
    // Pages beyond the last are not there to print (and counting up to them would not end).
    if (ToPage <= 0 || ToPage > pages_->PageCount())
        ToPage = pages_->PageCount();
    printer.BeginDoc(Name());
    {
        // If a page fails to draw, the job is aborted where the printer can do so, or else ended
        // if it is still printing, so that no document stays open. The exception then goes on to
        // the caller.
        TOnFailure undo([&] {
            if (printer.Abort)
                printer.Abort();
            else if (printer.Printing && printer.Printing() && printer.EndDoc)
                printer.EndDoc();
            pages_->SetCurrent(oldPage);
        });
        for (int page = FromPage; page <= ToPage; ++page) {
            // BeginDoc already opens the first sheet, so a new one is asked for between pages and
            // not before the first.
            if (page > FromPage)
                printer.NewPage();
            pages_->SetCurrent(page);
            PrintInRect(PrintMarginsToPageRect());
        }
        printer.EndDoc();
    }
    pages_->SetCurrent(oldPage);
}

int TCustomAxisPanel::MaxPointCount() const
{
    // Hidden series do not count, and a chart with no active series gives 0.
    int n = 0;
    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            n = std::max(n, SeriesAt(i)->PointCount());
    return n;
}

int TCustomAxisPanel::ActiveSeriesCount() const
{
    int n = 0;
    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            ++n;
    return n;
}

TChartSeries *TCustomAxisPanel::LegendSeries(int n, bool ActiveOnly) const
{
    // Counts n down over the series that qualify, not over list places. If the first of three
    // series is kept out of the legend, n = 1 finds the third. A negative n or one past the last
    // match gives null, which LegendSeriesTitle turns into an empty title.
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries *s = SeriesAt(i);
        if (s->ShowInLegend() && (!ActiveOnly || s->Active())) {
            if (n == 0)
                return s;
            --n;
        }
    }
    return nullptr;
}

std::string TCustomAxisPanel::LegendSeriesTitle(int n, bool ActiveOnly) const
{
    TChartSeries *s = LegendSeries(n, ActiveOnly);
    return s ? s->TitleOrName() : std::string();
}

int TCustomAxisPanel::MultiLineTextWidth(const std::string &Text, int &Lines)
{
    Lines = 0;
    if (Text.empty())
        return 0;
    int widest = 0;
    std::size_t start = 0;
    // Lines are parted by a carriage return. "ab\rc" gives two parts; with "ab\r" the start
    // reaches the size of the text after the first part and the loop ends with one line. A text
    // without a return is left by the break.
    while (start < Text.size()) {
        std::size_t end = Text.find('\r', start);
        const std::string part = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ++Lines;
        widest = std::max(widest, Canvas().TextWidth(part));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return widest;
}

int TCustomAxisPanel::MultiLineCount(const std::string &Text)
{
    // The lines MultiLineTextWidth measures: one per part between returns, a return at the
    // end starting none.
    if (Text.empty())
        return 0;
    // "a\rb" has one return and two lines; "a\r" has one return and one line. The count has to
    // agree with MultiLineTextWidth.
    const auto returns = std::count(Text.begin(), Text.end(), '\r');
    return int(returns) + (Text.back() == '\r' ? 0 : 1);
}

int TCustomAxisPanel::WidestPointLabel()
{
    // Hidden series are measured as well, unlike in WidestMarkText. The line count is required by
    // the call and not used.
    int w = 0, lines;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries *s = SeriesAt(i);
        for (int t = 0; t < s->Labels().Count(); ++t)
            w = std::max(w, MultiLineTextWidth(s->Labels().LabelAt(t), lines));
    }
    return w;
}

int TCustomAxisPanel::WidestMarkText()
{
    int w = 0, lines;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries *s = SeriesAt(i);
        // Hidden series show no marks, so their texts are left out. For the rest, the text of each
        // point is built and measured, which costs time in proportion to the number of points.
        if (!s->Active())
            continue;
        for (int t = 0; t < s->PointCount(); ++t)
            w = std::max(w, MultiLineTextWidth(s->MarkText(t), lines));
    }
    return w;
}

bool TCustomAxisPanel::SeriesShowAxis(TChartAxis *Axis) const
{
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries *s = SeriesAt(i);
        if (s->Active() && s->UsesAxis(Axis))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------
// Colours

TColor TCustomAxisPanel::PaletteColor(int Index) const
{
    if (!ColorPalette.empty()) {
        const int n = static_cast<int>(ColorPalette.size());
        // The index wraps round in both directions. With 4 colours, index 5 gives 1, and index -1
        // gives (-1 + 4) % 4 = 3, where a plain remainder would be negative.
        return ColorPalette[static_cast<std::size_t>(((Index % n) + n) % n)];
    }
    return TeeProcs::PaletteColor(Index);
}

bool TCustomAxisPanel::SeriesColorTaken(TChartSeries *S, bool CheckOthers) const
{
    // With CheckOthers a hidden series keeps its colour reserved too; without it just the active
    // ones do.
    return CheckOthers || S->Active();
}

// At this level no colour is held back for the panel, so the series alone decide what is free.
bool TCustomAxisPanel::ColorFreeOfPanel(TColor, bool) { return true; }

bool TCustomAxisPanel::IsFreeSeriesColor(TColor Color, bool CheckOthers, TChartSeries *Series)
{
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries *s = SeriesAt(i);
        // The series asking is left out, or its own present colour would count as taken.
        if (s != Series && s->SeriesColor() == Color && SeriesColorTaken(s, CheckOthers))
            return false;
    }
    return ColorFreeOfPanel(Color, CheckOthers);
}

TColor TCustomAxisPanel::FreeSeriesColor(bool CheckOthers, TChartSeries *Series)
{
    // The first palette colour free, or the last one when none is. The series are looked
    // through once, and only until every palette colour is seen taken, which the first
    // series of a chart of many mostly show: a chart of n automatic series gets its colours
    // in time proportional to n instead of the palette's size times n squared.
    const int n = ColorPalette.empty() ? 20 : static_cast<int>(ColorPalette.size());
    std::vector<TColor> palette(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t)
        palette[static_cast<std::size_t>(t)] = PaletteColor(t);
    // A colour the panel keeps for itself (its background) counts as taken from the start.
    std::vector<char> taken(palette.size(), 0);
    std::size_t left = palette.size();
    // Each entry marked here lowers left, which must equal the number of unmarked entries, as the
    // loop over the series stops by it.
    for (std::size_t t = 0; t < palette.size(); ++t)
        if (!ColorFreeOfPanel(palette[t], CheckOthers)) {
            taken[t] = 1;
            --left;
        }
    for (int i = 0; i < SeriesCount() && left > 0; ++i) {
        TChartSeries *s = SeriesAt(i);
        if (s == Series || !SeriesColorTaken(s, CheckOthers))
            continue;
        const TColor shown = s->SeriesColor();
        // There is no break on a match, because a palette may hold the same colour twice and both
        // entries have to be marked. Testing taken first keeps left from being lowered twice for
        // one entry.
        for (std::size_t t = 0; t < palette.size(); ++t)
            if (!taken[t] && palette[t] == shown) {
                taken[t] = 1;
                --left;
            }
    }
    // The palette order decides, not the order of the series: with red, green and blue in the
    // palette and series in blue and red, green is returned.
    for (std::size_t t = 0; t < palette.size(); ++t)
        if (!taken[t])
            return palette[t];
    return palette.empty() ? clDefault : palette.back();
}

void TCustomAxisPanel::AssignSeriesColors()
{
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries *s = SeriesAt(i);
        // A series whose stored colour is not clDefault keeps it. Colours are given out in list
        // order, each one counting as taken for the series after it, and hidden series count as
        // well.
        if (s->StoredSeriesColor() == clDefault)
            s->SetSeriesColor(FreeSeriesColor(true, s));
    }
}

// ---------------------------------------------------------------------------------
// Data sources

void TCustomAxisPanel::RefreshSeriesData(TChartSeries *Series)
{
    // While a series is loading its source and function may not be connected yet, so nothing is
    // refreshed.
    if (Series->IsLoading())
        return;
    TComponent *src = Series->DataSource();
    // The first case that fits wins. A source series has its values copied, a series source
    // reloads itself, and just a series without any source goes on to the function and sample
    // cases.
    if (auto *s = dynamic_cast<TChartSeries *>(src)) {
        Series->CopyAllFromSource(s);
    } else if (auto *ss = dynamic_cast<TTeeSeriesSource *>(src)) {
        ss->Refresh();
    } else if (!src && Series->FunctionType() && Series->FunctionType()->NoSourceRequired) {
        // The old points are cleared with updates suspended, then the function fills the series
        // after updates are resumed. Without the clearing, the calculated points would be added to
        // the old ones.
        Series->SuspendUpdates();
        Series->ClearPoints();
        Series->ResumeUpdates();
        Series->FunctionType()->CalculateDispatch(Series, Series->NotMandatoryValueList());
    } else if (!src && !Series->FunctionType() && !Series->OwnData &&
               Series->ComponentState().Contains(Classes::csDesigning)) {
        // Sample values are for design time: a series with data of its own, a function or a source
        // is not overwritten by them.
        Series->FillSampleValues(0);
    }
}

void TCustomAxisPanel::RejectCircularSource(TChartSeries *Dest, TChartSeries *Source)
{
    TeEngine::RejectCircularSource(Dest, Source);
}

void TeEngine::RejectCircularSource(TChartSeries *Dest, TChartSeries *Source)
{
    // Walks the sources of the sources with a list of work to do. The seen list makes the walk end
    // even where other series already form a loop, and keeps shared sources from being followed
    // twice. If A is to read from B and B reads from A, the walk starts at B, finds A among its
    // sources and throws.
    std::vector<TChartSeries *> todo{Source}, seen;
    while (!todo.empty()) {
        TChartSeries *s = todo.back();
        todo.pop_back();
        if (std::find(seen.begin(), seen.end(), s) != seen.end())
            continue;
        seen.push_back(s);
        // Catches a series that is named as its own source, on the first turn of the loop.
        if (s == Dest)
            throw ChartException(TeeConst::TeeMsg_CircularSeries);
        for (int i = 0; i < s->DataSources().Count(); ++i) {
            TComponent *c = s->DataSources().Items(i);
            // Compared before the cast, so Dest is found at once without being queued first.
            if (c == Dest)
                throw ChartException(TeeConst::TeeMsg_CircularSeries);
            if (auto *n = dynamic_cast<TChartSeries *>(c))
                todo.push_back(n);
        }
    }
}

bool TCustomAxisPanel::AcceptsDataSource(TChartSeries *Series, TComponent *Source)
{
    // The series has the first word; a source it refuses is still accepted when it is a series
    // source that says it is available to this chart.
    if (Series->IsValidDataSource(Source))
        return true;
    if (auto *ss = dynamic_cast<TTeeSeriesSource *>(Source))
        return ss->Available(this);
    return false;
}

void TCustomAxisPanel::DataSourceRemoved(TChartSeries *Series, TComponent *Source)
{
    if (auto *ss = dynamic_cast<TTeeSeriesSource *>(Source))
        if (Series->DataSource() == Source && ss->Series() == Series)
            ss->ForgetSeries();
}

// ---------------------------------------------------------------------------------
// Axes

double TCustomAxisPanel::AxisExtreme(TChartAxis *Axis, bool WantMinimum)
{
    if (Axis->IsDepthAxis()) {
        // A depth axis labelled with values spans the Z values of the active series, or gives 0
        // when there are none.
        if (Axis->EffectiveLabelStyle() == TeEngine::talValue) {
            bool first = true;
            double r = 0;
            for (int i = 0; i < SeriesCount(); ++i) {
                TChartSeries *s = SeriesAt(i);
                if (!s->Active())
                    continue;
                const double v = WantMinimum ? s->SmallestZ() : s->LargestZ();
                if (first || (WantMinimum ? v < r : v > r))
                    r = v;
                first = false;
            }
            return r;
        }
        // Otherwise each depth row is one unit wide and centred on its number: with MaxZOrder 2
        // the axis runs from -0.5 to 2.5, three rows. AssignZOrders must have run before.
        return WantMinimum ? -0.5 : MaxZOrder + 0.5;
    }
    std::vector<TChartSeries *> considered;
    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active() && SeriesAt(i)->UsesAxis(Axis))
            considered.push_back(SeriesAt(i));
    // An axis that no active series uses takes its range from all series, hidden ones too, so that
    // it still has something to show.
    if (considered.empty())
        for (int i = 0; i < SeriesCount(); ++i)
            considered.push_back(SeriesAt(i));
    const bool horiz = Axis->Horizontal();
    // Tells whether the points are paged along this axis: for a horizontal axis when the first
    // considered series has mandatory Y values, for a vertical one in the opposite case.
    bool pagingDir = horiz;
    if (!considered.empty())
        pagingDir = horiz ? considered[0]->YMandatory() : !considered[0]->YMandatory();
    const int perPage = pages_->MaxPointsPerPage();
    auto valueOf = [&](TChartSeries *s, int i) { return horiz ? s->XValues()->Value(i) : s->YValues()->Value(i); };
    if (perPage >= 1 && pagingDir) {
        TChartSeries *most = nullptr;
        // The longest series stands for the page range; the strict comparison lets the first of
        // equally long ones win.
        for (TChartSeries *s : considered)
            if (!most || s->PointCount() > most->PointCount())
                most = s;
        if (most && most->PointCount() > 0) {
            int first, last;
            most->PageValueRange(first, last);
            // Along the paging direction the ends are read from the first and last point of the
            // page, without looking at the points between.
            const double a = valueOf(most, first), b = valueOf(most, last);
            if (WantMinimum)
                return a;
            const int n = last - first + 1;
            // A last page that is not full is stretched so its points keep the spacing of a full
            // one. With 10 a page and 4 points from 20 to 23, the maximum becomes 20 + 3 * 10 / 4
            // = 27.5. A single point at 20 has no spacing to stretch and gives 20 + 10 / 1 = 30.
            if (!pages_->ScaleLastPage() && n < perPage)
                return a == b ? a + static_cast<double>(perPage) / n
                              : a + (b - a) * perPage / n;
            return b;
        }
        return 0;
    }
    bool first = true;
    double r = 0;
    for (TChartSeries *s : considered) {
        if (s->PointCount() == 0)
            continue;
        double v;
        // Across the paging direction AutoScale fits the axis to the points of the page shown. On
        // page 2 with 10 a page, a series of 15 points is scanned from 10 to 14; one of 8 points
        // has none there and is passed over.
        if (perPage >= 1 && pages_->AutoScale()) {
            const int from = pages_->FirstIndexOfPage();
            const int to = std::min(from + perPage, s->PointCount()) - 1;
            if (from > to)
                continue;
            v = valueOf(s, from);
            for (int t = from + 1; t <= to; ++t)
                v = WantMinimum ? std::min(v, valueOf(s, t)) : std::max(v, valueOf(s, t));
        } else if (horiz)
            v = WantMinimum ? s->SmallestX() : s->LargestX();
        else
            v = WantMinimum ? s->SmallestY() : s->LargestY();
        // The flag takes the first value as it is. Without it the starting 0 would win as the
        // minimum of all-positive data.
        if (first || (WantMinimum ? v < r : v > r))
            r = v;
        first = false;
    }
    return r;
}

bool TCustomAxisPanel::IsAxisVisible(TChartAxis *Axis) const
{
    if (!axisVisible_ || !Axis->Visible())
        return false;
    // Depth axes do not depend on the series; they show whenever they are visible and the chart is
    // in 3D.
    if (Axis->IsDepthAxis())
        return View3D();
    bool anyActive = false;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries *s = SeriesAt(i);
        if (!s->Active())
            continue;
        anyActive = true;
        // The active series are asked in list order and the first clear answer counts: one that
        // does not draw on axes hides the axis, one that uses it shows it.
        if (!s->DrawsOnAxes())
            return false;
        if (s->UsesAxis(Axis))
            return true;
    }
    // With no active series the visible axes stay, so an empty chart still has its frame; with
    // active series that all use other axes, this one is hidden.
    return !anyActive;
}

void TCustomAxisPanel::LayoutAxes()
{
    // Visibility and range are settled for all axes before any is placed, since the label sizes
    // that CalcPositions has to make room for depend on the range.
    for (int i = 0; i < axes_->Count(); ++i) {
        TChartAxis *a = axes_->AxisAt(i);
        a->IsVisibleNow = IsAxisVisible(a);
        a->RecalcMinMax();
    }
    for (int i = 0; i < axes_->Count(); ++i)
        axes_->AxisAt(i)->CalcRect(ChartRect);
    TRect work = ChartRect;
    for (int i = 0; i < axes_->Count(); ++i) {
        TChartAxis *a = axes_->AxisAt(i);
        if (a->IsVisibleNow) {
            // Each axis works on a copy of what the earlier ones left. If it would use up the
            // whole rectangle its result is dropped, so the plot area does not become empty or
            // inverted on a small chart.
            TRect copy = work;
            a->CalcPositions(copy, i < 5);
            if (copy.Left < copy.Right && copy.Top < copy.Bottom)
                work = copy;
        } else if (!axes_->SpaceHook.Empty() && i < 5) {
            int room = 0;
            // A hidden axis among the first five can still have room kept for it through the hook.
            // With room 30, a hidden left axis moves Left by +30 and a hidden right one moves
            // Right by -30.
            axes_->SpaceHook.Call(a, room);
            if (room > 0) {
                if (a->Horizontal())
                    (a->OtherSide() ? work.Top : work.Bottom) += a->OtherSide() ? room : -room;
                else
                    (a->OtherSide() ? work.Right : work.Left) += a->OtherSide() ? -room : room;
            }
        }
    }
    ChartRect = work;
    UpdateChartSize();
    // The axes were measured against the larger rectangle; once the space for labels and titles is
    // taken off, their pixel positions have to be worked out again.
    for (int i = 0; i < axes_->Count(); ++i)
        axes_->AxisAt(i)->CalcRect(ChartRect);
}

void TCustomAxisPanel::ApplySeriesMargins()
{
    for (int i = 0; i < axes_->Count(); ++i) {
        TChartAxis *a = axes_->AxisAt(i);
        if (a->IsDepthAxis())
            continue;
        TRect m{0, 0, 0, 0};
        for (int k = 0; k < SeriesCount(); ++k) {
            TChartSeries *s = SeriesAt(k);
            if (!s->Active() || !s->UsesAxis(a))
                continue;
            int p, q;
            if (a->Horizontal()) {
                s->HorizontalMargins(p, q);
                // A series' margin widens an end just when that end is automatic and has no pixel
                // offset of its own; a fixed end stays where the user put it. Of several series
                // the largest margin counts.
                if (a->MinimumOffset() == 0 && a->AutomaticMinimum())
                    m.Left = std::max(m.Left, p);
                if (a->MaximumOffset() == 0 && a->AutomaticMaximum())
                    m.Right = std::max(m.Right, q);
            } else {
                s->VerticalMargins(p, q);
                if (a->MaximumOffset() == 0 && a->AutomaticMaximum())
                    m.Top = std::max(m.Top, p);
                if (a->MinimumOffset() == 0 && a->AutomaticMinimum())
                    m.Bottom = std::max(m.Bottom, q);
            }
        }
        const bool offsets = a->MinimumOffset() != 0 || a->MaximumOffset() != 0;
        if (offsets) {
            // The offsets belong to the minimum and the maximum, not to a side. On an inverted
            // horizontal axis with offsets 5 and 10 the maximum is on the left, so Left grows by
            // 10 and Right by 5.
            int lo = a->MinimumOffset(), hi = a->MaximumOffset();
            if (a->Inverted())
                std::swap(lo, hi);
            if (a->Horizontal()) {
                m.Left += lo;
                m.Right += hi;
            } else {
                m.Bottom += lo;
                m.Top += hi;
            }
        }
        if (m.Left || m.Right || m.Top || m.Bottom)
            a->ApplyPixelOffsets(m);
        // Rounding comes after the pixel offsets, as it has to work on the final range.
        a->RoundEnds();
        // The offsets changed the range and so perhaps the width of the labels, so the title is
        // placed anew beyond them: towards larger pixels for the bottom and right sides, towards
        // smaller ones for the left and top.
        if (offsets && a->Labels() && a->IsVisibleNow) {
            const int ext = a->LabelsExtent();
            const bool away = a->Horizontal() ? !a->OtherSide() : a->OtherSide();
            a->PosTitle = away ? a->PosLabels + ext : a->PosLabels - ext;
        }
    }
}

void TCustomAxisPanel::Calc3DSizes()
{
    // A flat chart has no depth at all; the three sizes are cleared so that nothing of an earlier
    // 3D view is left.
    if (!View3D()) {
        Width3D = Height3D = seriesDepth_ = 0;
        return;
    }
    const bool orthogonal = View3DOptions()->Orthogonal();
    // The depth of one row is a share of the chart's width: 600 pixels at 15 percent give 600 * 15
    // / 1000 = 9, doubled to 18 when the view is not orthogonal.
    int w = static_cast<int>(SysUtils::Round(ChartWidth * chart3DPercent_ / 1000.0));
    if (!orthogonal)
        w *= 2;
    double slope = 1;
    if (orthogonal) {
        // An angle beyond 90 leans the other way but is just as steep, so 120 is taken as 60.
        int angle = View3DOptions()->OrthoAngle();
        if (angle > 90)
            angle = 180 - angle;
        slope = std::tan(angle * Maths::PiD / 180.0);
    }
    // For steep angles the width shrinks instead of the height growing. At 60 degrees the slope is
    // about 1.73: w = 9 becomes 5, and h is then 5 * 1.73, rounded to 9.
    if (slope > 1)
        w = static_cast<int>(SysUtils::Round(w / slope));
    const int h = static_cast<int>(SysUtils::Round(w * slope));
    // MaxZOrder is the highest row number, so one more is the number of rows. In 3D without active
    // series it is -1, and the lower limit of 1 keeps a depth for the walls.
    const int n = std::max(1, MaxZOrder + 1);
    seriesDepth_ = w;
    Width3D = n * w;
    Height3D = n * h;
}

void TCustomAxisPanel::UpdateViewTurned()
{
    const TView3DOptions *o = View3DOptions();
    ViewTurned = o->Orthogonal() ? o->OrthoAngle() > 90 : o->Rotation() < 180;
}

void TCustomAxisPanel::AssignZOrders()
{
    MaxZOrder = 0;
    if (View3D()) {
        // Starts below the first row so that, with no active series, MaxZOrder + 1 counts zero
        // rows.
        MaxZOrder = -1;
        for (int i = 0; i < SeriesCount(); ++i)
            if (SeriesAt(i)->Active())
                SeriesAt(i)->AssignZOrder();
    }
    // Unless the depth axis is inverted the automatic orders are turned round: with MaxZOrder 2,
    // orders 0, 1, 2 become 2, 1, 0. This needs the final MaxZOrder, hence a second loop. In a
    // flat chart all active series get 0.
    if (!depthAxis_->Inverted())
        for (int i = 0; i < SeriesCount(); ++i) {
            TChartSeries *s = SeriesAt(i);
            if (s->Active())
                s->SetAutoZOrder(View3D() ? MaxZOrder - s->AutoZOrder() : 0);
        }
}

// ---------------------------------------------------------------------------------
// Drawing

void TCustomAxisPanel::FireBeforeDrawChart()
{
    if (OnBeforeDrawChart)
        OnBeforeDrawChart(this);
}

void TCustomAxisPanel::FireBeforeDrawAxes()
{
    if (OnBeforeDrawAxes)
        OnBeforeDrawAxes(this);
}

void TCustomAxisPanel::FireBeforeDrawSeries()
{
    if (OnBeforeDrawSeries)
        OnBeforeDrawSeries(this);
}

void TCustomAxisPanel::FireAfterDraw()
{
    if (OnAfterDraw)
        OnAfterDraw(this);
}

void TCustomAxisPanel::NotifyTools(int Stage)
{
    // Tools are told in list order and inactive ones are left out. One drawing sends stage 2
    // first, then 1 and 4 around the series, and 0 last; stage 3 comes just before the axes,
    // wherever those are drawn. Stage 5 comes from the mouse leaving.
    for (int i = 0; i < tools_->Count(); ++i) {
        TTeeCustomTool *t = tools_->ToolAt(i);
        if (t->Active())
            t->ChartNotify(Stage);
    }
}

void TCustomAxisPanel::DrawContents(const TRect &R)
{
    const bool oldAuto = AutoRepaint;
    // Handlers and layout steps may change settings while drawing; with AutoRepaint off this does
    // not count as a new request to repaint. The old value is put back, not true, so that nested
    // use keeps the caller's choice.
    AutoRepaint = false;
    // What a handler or a malformed text raises goes on to the caller, and the chart stays
    // paintable: the canvas, left mid-way (a clip, a rotation suspended), is put back first.
    TOnExit restored([this, oldAuto] { AutoRepaint = oldAuto; });
    TCanvas3D &canvas = Canvas();
    TOnFailure tidy([&canvas] {
        canvas.RemoveClip();
        canvas.ResetState();
    });
    UpdateViewTurned();
    const bool true3D = canvas.DrawsInTrue3D();
    // On a flat canvas the background must be down before anything else. A true 3D canvas first
    // needs its projection, so there the panel and the titles are painted after SetProjection.
    if (!true3D)
        PaintPanel(R);
    NotifyTools(2);
    FireBeforeDrawChart();
    {
        // Each drawing gets its own number for the BeforeChartDraw calls. Zero means that no pass
        // is running, so it is skipped when the counter wraps round.
        seriesLayoutPass_ = ++drawingNumber_ == 0 ? ++drawingNumber_ : drawingNumber_;
        TOnExit passEnds([this] { seriesLayoutPass_ = 0; });
        for (int i = 0; i < SeriesCount(); ++i)
            if (SeriesAt(i)->Active())
                SeriesAt(i)->BeforeChartDraw();
    }
    if (!true3D)
        DrawTitlesAndLegend(true);
    // These steps build on one another: the row numbers give Calc3DSizes its depth, LayoutAxes
    // then shrinks ChartRect, the Z positions and series margins follow, and the projection is set
    // from the final rectangle.
    AssignZOrders();
    CalcWallsRect();
    const TRect beforeAxes = ChartRect;
    Calc3DSizes();
    LayoutAxes();
    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            SeriesAt(i)->CalcZPositions();
    ApplySeriesMargins();
    canvas.SetProjection(Width3D, TFloatPoint3D{}, ChartRect);
    if (true3D) {
        // The titles and legend are laid out in the rectangle as it was before the axes took their
        // room. The plot rectangle is then restored, so changes they make to ChartRect do not move
        // the axes already placed.
        const TRect laidOut = ChartRect;
        ChartRect = beforeAxes;
        PaintPanel(R);
        DrawTitlesAndLegend(true);
        ChartRect = laidOut;
    }
    DrawWalls();
    // The axes are drawn once, before the series or after them; in both cases stage 3 is sent
    // right before.
    if (axisBehind_) {
        NotifyTools(3);
        DrawAxes();
    }
    NotifyTools(1);
    FireBeforeDrawSeries();
    DrawAllSeries();
    NotifyTools(4);
    if (!axisBehind_) {
        NotifyTools(3);
        DrawAxes();
    }
    DrawTitlesAndLegend(false);
    NotifyTools(0);
    // The canvas is reset before OnAfterDraw, so the handler's own drawing does not inherit the
    // pen, clip or rotation state of the last series.
    canvas.ResetState();
    FireAfterDraw();
}

bool TCustomAxisPanel::IsBackFacing(int Depth) const
{
    TCanvas3D &c = Canvas();
    if (c.DrawsInTrue3D())
        return false;
    const TRect &r = ChartRect;
    // Three corners are enough to tell which way round a projected rectangle runs. Their order,
    // top left, top right, bottom right, must stay: the reverse would turn the answer.
    const TPoint corners[3] = {c.ProjectPoint(r.Left, r.Top, Depth), c.ProjectPoint(r.Right, r.Top, Depth),
                               c.ProjectPoint(r.Right, r.Bottom, Depth)};
    return !TeCanvas::PolygonFacesAway(corners);
}

void TCustomAxisPanel::DrawAxes()
{
    if (!axisVisible_)
        return;
    Canvas().BeginGroup("axes");
    // The guard closes the group even when OnBeforeDrawAxes or an axis throws, so that groups on
    // the canvas stay balanced.
    TOnExit endGroup([this] { Canvas().EndGroup(); });
    FireBeforeDrawAxes();
    for (int i = 0; i < axes_->Count(); ++i) {
        TChartAxis *a = axes_->AxisAt(i);
        if (!a->IsVisibleNow)
            continue;
        // The bottom axis alone is left out according to which way the front plane faces in the
        // present view.
        if (a == bottomAxis_ && IsBackFacing(0))
            continue;
        a->Draw(true);
    }
}

void TCustomAxisPanel::DrawAllSeries()
{
    // Either condition alone reverses the drawing order; an inverted depth axis seen from the
    // other side cancels out and the list order is used.
    const bool backwards = depthAxis_->Inverted() != IsBackFacing(Width3D);
    const int n = SeriesCount();
    TDepthRows rows;
    for (int k = 0; k < n; ++k) {
        const TChartSeries *s = SeriesAt(k);
        if (!s->Active())
            continue;
        if (!s->HasZValues)
            ++rows.Sharing[s->EffectiveZOrder()];
        // try_emplace keeps the first entry, so First holds the earliest active series of each
        // depth row in list order, whichever way the drawing then runs.
        rows.First.try_emplace(s->EffectiveZOrder(), s);
    }
    // The rows live on this stack frame and are lent to the drawing code through depthRows_. The
    // guard, declared after rows, puts the earlier pointer back before rows is destroyed, also
    // when a series throws or drawing is nested.
    const TDepthRows *outer = std::exchange(depthRows_, &rows);
    TOnExit counted([&] { depthRows_ = outer; });
    for (int k = 0; k < n; ++k) {
        TChartSeries *s = SeriesAt(backwards ? n - 1 - k : k);
        if (s->Active())
            DrawOneSeries(s);
    }
}

namespace {

// Points are clipped to the chart rectangle (a pixel wider at the top and bottom)
// over the whole depth while they draw, and the clip goes whatever happens.
class SeriesClip {
public:
    SeriesClip(TCustomAxisPanel &chart, bool apply)
    {
        // When no clip is wanted canvas_ stays null, and the destructor removes nothing that an
        // outer clip still needs.
        if (!apply)
            return;
        const TRect &r = chart.ChartRect;
        canvas_ = &chart.Canvas();
        canvas_->ClipCube(TRect(r.Left, r.Top - 1, r.Right, r.Bottom + 1), 0, chart.Width3D);
    }
    // A copy would remove the clip a second time.
    SeriesClip(const SeriesClip &) = delete;
    ~SeriesClip()
    {
        if (canvas_)
            canvas_->RemoveClip();
    }

private:
    TCanvas3D *canvas_ = nullptr;
};

} // namespace

void TCustomAxisPanel::DrawOneSeries(TChartSeries *Series)
{
    // Series that share a depth row are drawn together when the first of them comes up; the calls
    // for the others return at once, or the row would be drawn several times.
    if (View3D() && Series->SharesDepthSlot()) {
        if (!Series->IsFirstInDepthSlot())
            return;
        std::vector<TChartSeries *> row;
        const int start = seriesList_.IndexOf(Series);
        for (int i = start; i < SeriesCount(); ++i) {
            TChartSeries *s = SeriesAt(i);
            if (s->Active() && s->EffectiveZOrder() == Series->EffectiveZOrder())
                row.push_back(s);
        }
        int first = -1, last = -1;
        for (TChartSeries *s : row) {
            s->CalcVisibleRange();
            if (s->FirstValueIndex >= 0) {
                // The range covers the visible points of the whole row: series showing 0 to 9 and
                // 5 to 14 give 0 to 14. A series with nothing visible has a negative first index
                // and does not count.
                first = first < 0 ? s->FirstValueIndex : std::min(first, s->FirstValueIndex);
                last = std::max(last, s->LastValueIndex);
            }
            s->BeforeDrawPoints();
        }
        if (first >= 0) {
            // series sharing a depth row are clipped like a single one
            const SeriesClip clip(*this, Series->DrawsOnAxes() && clipPoints_ && CanClip());
            const bool forward = Series->DrawsForward();
            // The row is drawn point by point rather than series by series, so that all series'
            // shapes at one index overlap properly before the next index begins.
            for (int k = 0; k <= last - first; ++k) {
                const int idx = forward ? first + k : last - k;
                std::vector<int> order = Series->SeriesDrawOrder(start, SeriesCount(), idx);
                // Seen from behind, the row's points overlap the other way round, unless the
                // first series has no point there; a series with an order of its own keeps it.
                if (std::is_sorted(order.begin(), order.end()) && !Series->IsViewFront() &&
                    idx < Series->PointCount())
                    std::reverse(order.begin(), order.end());
                for (int i : order) {
                    TChartSeries *s = SeriesAt(i);
                    // The order holds places in the chart's list and may name series that are
                    // hidden or in another row, so each is checked against the row. The second
                    // test is for series shorter than the longest one.
                    if (std::find(row.begin(), row.end(), s) != row.end() && idx < s->PointCount())
                        s->DrawPoint(idx);
                }
            }
        }
        // The marks wait until all points of the row are drawn, as a later series would otherwise
        // cover the marks of an earlier one. The points' clip is gone by now, so marks can reach
        // outside the plot unless their own Clip is set.
        for (TChartSeries *s : row)
            if (s->FirstValueIndex >= 0) {
                if (s->Marks.Visible()) {
                    const SeriesClip marksClip(*this, s->Marks.Clip() && CanClip());
                    s->DrawAllMarks();
                }
                s->AfterDrawPoints();
            }
        return;
    }
    // The visible range has to be known first; a series with nothing in view leaves before a group
    // is opened, so no empty group is written.
    Series->CalcVisibleRange();
    if (Series->FirstValueIndex < 0)
        return;
    Canvas().BeginGroup(Series->NameOrDefault());
    TOnExit endGroup([this] { Canvas().EndGroup(); });
    Series->BeforeDrawPoints();
    {
        // The clip ends with this block, before the marks, which have a clip setting of their own.
        const SeriesClip clip(*this, Series->DrawsOnAxes() && clipPoints_ && CanClip());
        Series->DrawVisiblePoints();
    }
    if (Series->PointCount() > 0 && Series->Marks.Visible()) {
        const SeriesClip marksClip(*this, Series->Marks.Clip() && CanClip());
        Series->DrawAllMarks();
    }
    Series->AfterDrawPoints();
}

bool TCustomAxisPanel::TrackMouseOverSeries(int X, int Y)
{
    bool any = false;
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        TChartSeries *s = SeriesAt(i);
        if (!s->Active())
            continue;
        // There is no early return on a hit, since each active series has to follow the mouse,
        // including one the pointer has just left.
        s->TrackMouse(X, Y);
        if (s->PointIndexAt(X, Y) >= 0)
            any = true;
    }
    return any;
}

void TCustomAxisPanel::HandleMouseLeave()
{
    TCustomTeePanelExtended::HandleMouseLeave();
    NotifyTools(5);
    // Hidden series are told too, unlike in TrackMouseOverSeries: one may have been hidden while
    // the pointer was over it.
    for (int i = 0; i < SeriesCount(); ++i)
        SeriesAt(i)->MouseLeftChart();
}

void TCustomAxisPanel::PaintSymbolRect(const TRect &R)
{
    TCanvas3D &c = Canvas();
    c.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}

void TCustomAxisPanel::CopyFrom(TCustomAxisPanel *Source)
{
    // The fields are written directly instead of through the setters, which avoids one repaint
    // request for each.
    chart3DPercent_ = Source->chart3DPercent_;
    axisBehind_ = Source->axisBehind_;
    axisVisible_ = Source->axisVisible_;
    clipPoints_ = Source->clipPoints_;
    view3DWalls_ = Source->view3DWalls_;
    ColorPalette = Source->ColorPalette;
    bottomAxis_->CopyFrom(Source->bottomAxis_);
    topAxis_->CopyFrom(Source->topAxis_);
    leftAxis_->CopyFrom(Source->leftAxis_);
    rightAxis_->CopyFrom(Source->rightAxis_);
    depthAxis_->CopyFrom(Source->depthAxis_);
    depthTopAxis_->CopyFrom(Source->depthTopAxis_);
    // The custom axes are rebuilt as copies; a master axis of the source is matched
    // by its place in the axes list.
    customAxes_->Clear();
    for (int i = 0; i < Source->customAxes_->Count(); ++i)
        customAxes_->AddAxis()->CopyFrom(Source->customAxes_->AxisAt(i));
    // Masters are matched in a second pass, when all copies exist, because a master may be a
    // custom axis that comes later in the list.
    for (int i = 0; i < Source->customAxes_->Count(); ++i) {
        const TChartAxis *master = Source->customAxes_->AxisAt(i)->MasterAxis;
        // The match works by position, so both charts must keep their axes in the same order. A
        // master that is not in the source's list, or has no counterpart here, becomes null.
        const int at = master ? Source->axes_->IndexOf(master) : -1;
        customAxes_->AxisAt(i)->MasterAxis = at >= 0 && at < axes_->Count() ? axes_->AxisAt(at) : nullptr;
    }
    pages_->CopyFrom(*Source->pages_);
    TCustomTeePanelExtended::Assign(Source);
}

// ---------------------------------------------------------------------------------
// The published lists

void TCustomAxisPanel::SetCustomAxes(TChartCustomAxes *v)
{
    // The axes are copied into the chart's own collection, and v stays with its owner. Assigning
    // the collection to itself has to stop here, since the Clear below would empty the source.
    if (!v || v == customAxes_.get())
        return;
    customAxes_->Clear();
    for (int i = 0; i < v->Count(); ++i)
        customAxes_->AddAxis()->CopyFrom(v->AxisAt(i));
}

void TCustomAxisPanel::SetSeriesGroups(TSeriesGroups *v)
{
    TSeriesGroups *own = seriesList_.Groups();
    if (!v || v == own)
        return;
    // As with the custom axes, the groups are copied one by one into the chart's own list, after
    // the test that v is another list.
    own->Clear();
    for (int i = 0; i < v->Count(); ++i)
        static_cast<TSeriesGroup *>(own->Add())->CopyFrom(v->GetGroup(i));
}

std::optional<bool> TCustomAxisPanel::PropStored(std::string_view name) const
{
    // The two lists are stored just when they hold something; all other names are left to the base
    // class.
    if (name == "CustomAxes")
        return customAxes_->Count() > 0;
    if (name == "SeriesGroups")
        return seriesList_.Groups()->Count() > 0;
    return TCustomTeePanelExtended::PropStored(name);
}

void TCustomAxisPanel::Loaded()
{
    TCustomTeePanelExtended::Loaded();
    TSeriesGroups *groups = seriesList_.Groups();
    // The series by name, in any case, the first of the list where several share one: each
    // name of each group is looked up, not looked for through all series.
    const auto key = [](std::string_view name) {
        std::string k(name);
        // Just the letters A to Z are folded, byte by byte, so the result does not depend on the
        // locale and other bytes of the name pass unchanged.
        for (char &c : k)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return k;
    };
    std::unordered_map<std::string, TChartSeries *> byName;
    for (int g = 0; g < groups->Count(); ++g) {
        TSeriesGroup *group = groups->GetGroup(g);
        if (group->StreamedSeries.empty())
            continue;
        // The map is filled when the first group with streamed names is met, so a chart without
        // such groups does not pay for it. try_emplace keeps the first series of a shared name.
        if (byName.empty())
            for (int i = 0; i < SeriesCount(); ++i)
                byName.try_emplace(key(SeriesAt(i)->Name()), SeriesAt(i));
        // A group lists a series once, however often the stream names it.
        std::unordered_set<const TChartSeries *> listed(group->Series.begin(), group->Series.end());
        // A name no series of this chart has (an edited stream) is passed over.
        for (const std::string &name : std::exchange(group->StreamedSeries, {})) {
            const auto found = byName.find(key(name));
            // insert reports whether the series was new to the group. If the stream names
            // "Series1" and "SERIES1", both lead to the same series and the second is dropped; a
            // series the group already held is not added again either.
            if (found != byName.end() && listed.insert(found->second).second)
                group->AppendSeries(found->second);
        }
    }
}
