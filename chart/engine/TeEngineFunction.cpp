// Functions that compute a series from its sources, the bases of tools and series
// sources, series groups and the series lists.
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------
// TTeeFunction

TTeeFunction::TTeeFunction(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }

// The back pointer is cleared before the series is told, so nothing ForgetFunction sets off can
// reach this dying function's parent through parent_.
TTeeFunction::~TTeeFunction()
{
    if (parent_) {
        TChartSeries *p = parent_;
        parent_ = nullptr;
        p->ForgetFunction();
    }
}

void TTeeFunction::SetPeriod(double v)
{
    // A period that is no number (a damaged stored chart) is refused as a negative one is.
    if (!(v >= 0))
        throw ChartException("Function Period should be >= 0");
    // Infinity passes the check above and is stored as it is; PeriodPoints and CalculateByPeriod
    // each turn it into something finite when they use it. Setting the same value again costs no
    // recalculation.
    if (period_ != v) {
        period_ = v;
        RequestRecalc();
    }
}

void TTeeFunction::SetPeriodStyle(TFunctionPeriodStyle v)
{
    if (periodStyle_ != v) {
        periodStyle_ = v;
        RequestRecalc();
    }
}

void TTeeFunction::SetPeriodAlign(TFunctionPeriodAlign v)
{
    if (periodAlign_ != v) {
        periodAlign_ = v;
        RequestRecalc();
    }
}

// Moves the function from one series to another. The old series lets go first, and the new one is
// not stored here: SetFunction is left to make the link from the series' side.
void TTeeFunction::SetParentSeries(TChartSeries *Series)
{
    if (parent_ == Series)
        return;
    if (parent_)
        parent_->ForgetFunction();
    parent_ = nullptr;
    if (Series)
        Series->SetFunction(this);
}

TComponent *TTeeFunction::GetParentComponent() const
{
    return parent_;
}

void TTeeFunction::SetParentComponent(TComponent *AParent)
{
    // Nested in anything but a series, a function would belong to nothing that uses it.
    auto *s = dynamic_cast<TChartSeries *>(AParent);
    if (AParent && !s)
        throw EFilerError("A " + ClassName() + " cannot be placed in " +
                          (AParent->Name().empty() ? "a " + AParent->ClassName() : AParent->Name()) +
                          ", only in a series");
    // A null parent is ignored, so the function stays with the series it already has.
    if (s)
        SetParentSeries(s);
}

// Writes the fields directly, so copying neither checks the period nor asks for a recalculation.
// The parent series and the updating_ hold are not copied.
void TTeeFunction::CopyFrom(TTeeFunction *Source)
{
    period_ = Source->period_;
    periodStyle_ = Source->periodStyle_;
    periodAlign_ = Source->periodAlign_;
}

// Ends a hold on recalculation. The flag has to be down before the request, because RequestRecalc
// does nothing while it is up. Without a hold in force the call has no effect.
void TTeeFunction::ResumeRecalc()
{
    const bool was = updating_;
    updating_ = false;
    if (was)
        RequestRecalc();
}

void TTeeFunction::RequestRecalc()
{
    if (!updating_ && parent_)
        parent_->RequestDataRefresh();
}

void TTeeFunction::NotifySeriesOfChart(TCustomAxisPanel *Chart)
{
    for (int i = 0; i < Chart->SeriesCount(); ++i)
        Chart->SeriesAt(i)->SetupGalleryPreview(true);
}

// An override must handle two kinds of range: CalculateByPeriod passes the first and last point
// index, both included, while CalculateAllPoints passes -1, -1 for all the points.
double TTeeFunction::Calculate(TChartSeries *, int, int)
{
    return 0;
}

// The index runs up to the point count of the longest source, so an override must expect it to lie
// past the end of the shorter ones.
double TTeeFunction::CalculateMany(const std::vector<TChartSeries *> &, int)
{
    return 0;
}

int TTeeFunction::PeriodPoints() const
{
    // A period that rounds to no point would never advance: it counts as one point. One
    // too large for a whole number (or no number) must not fail every recalculation: any
    // period past the point count groups the same, so the largest one stands for it.
    constexpr int Largest = std::numeric_limits<int>::max();
    // The test is negated so that NaN, which fails every comparison, also ends here.
    if (!(period_ >= 1))
        return 1;
    if (period_ >= Largest)
        return Largest;
    // A period of 2.6 gives 3 points. Values too large for an int, infinity included, have
    // returned before the rounding.
    return static_cast<int>(std::clamp<long long>(SysUtils::Round(period_), 1, Largest));
}

// The parent series can name which of the source's lists to calculate on, through the ValueSource
// of its own mandatory list. With no name set, the source's mandatory list is used.
TChartValueList *TTeeFunction::SourceValueList(TChartSeries *Source) const
{
    if (parent_ && !parent_->MandatoryValueList()->ValueSource().empty())
        return Source->ValueListByName(parent_->MandatoryValueList()->ValueSource());
    return Source->MandatoryValueList();
}

// Keeps the result on the same axis as the source's values: a result of 5 at position 2 becomes
// the point (2, 5) when Y is mandatory in the source and (5, 2) when X is.
void TTeeFunction::AddOutputPoint(bool SourceYMandatory, double Value, double Position)
{
    if (SourceYMandatory)
        parent_->AddPointXY(Position, Value, {}, clDefault);
    else
        parent_->AddPointXY(Value, Position, {}, clDefault);
}

void TTeeFunction::AddRangePoint(TChartSeries *Source, int First, int Last, double Position)
{
    AddOutputPoint(Source->YMandatory(), Calculate(Source, First, Last), Position);
}

// One calculation covers the whole source. It is drawn either as a single point halfway along the
// positions, or as two points of equal value at the lowest and highest position, which make a
// straight line across the source.
void TTeeFunction::CalculateAllPoints(TChartSeries *Source, TChartValueList *NotMandatory)
{
    const double v = Calculate(Source, -1, -1);
    const double lo = NotMandatory->LowestValue(), hi = NotMandatory->HighestValue();
    if (parent_->SingleResultAsPoint) {
        // Positions from 2 to 10 put the point at 2 + 8 / 2 = 6.
        const double middle = lo + (hi - lo) / 2;
        if (parent_->YMandatory())
            parent_->AddPointXY(middle, v, {}, clDefault);
        else
            parent_->AddPointXY(v, middle, {}, clDefault);
    } else {
        AddOutputPoint(Source->YMandatory(), v, lo);
        AddOutputPoint(Source->YMandatory(), v, hi);
    }
}

// Cuts the source into groups that follow each other and adds one result per group. Here q is the
// first point not yet used and b the start of the current range. With psNumPoints a group is a
// count of points; otherwise it is a stretch of the position list L, which must be in ascending
// order for the scan to find all the points of a range.
void TTeeFunction::CalculateByPeriod(TChartSeries *Source, TChartValueList *L)
{
    const int n = Source->PointCount();
    if (n == 0)
        return;
    int q = 0;
    double b = L->Value(0);
    TChartAxis *axis = parent_->GetHorizAxis();
    // An endless range is one range over every point: a range just wider than the points
    // stand for it, so its end and alignment stay numbers.
    double period = period_;
    if (!std::isfinite(period)) {
        // Positions from 2 to 10 give a period of 9, and 2 + 9 = 11 lies past the last point. If
        // the span itself is not finite, a period of 1 is used.
        const double span = L->HighestValue() - L->LowestValue();
        period = std::isfinite(span) ? span + 1 : 1;
    }
    const int k = TeeProcs::FindDateTimeStep(period);
    while (q <= n - 1) {
        int i;
        double firstX, lastX;
        bool hasPoints = true;
        if (periodStyle_ == TeEngine::psNumPoints) {
            // Added as long long because PeriodPoints can return the largest int, and adding q to
            // that would overflow.
            const long long last = q + static_cast<long long>(PeriodPoints()) - 1;
            // An incomplete last group gives no result: 10 points with a period of 3 make the
            // groups 0-2, 3-5 and 6-8, and point 9 is left out.
            if (last >= n)
                break;
            i = static_cast<int>(last);
            firstX = L->Value(q);
            lastX = L->Value(i);
        } else {
            firstX = b;
            double nb;
            if (axis)
                nb = axis->PreviousLabelValue(b, k, period, false);
            else
                nb = b + period;
            // The axis may return a value that does not lie past b, or no number at all. The range
            // would then not move on and the loop could repeat it without end, so the period is
            // added directly.
            if (!(nb > b))
                nb = b + std::max(period, 1e-12);
            b = nb;
            // Stays a thousandth of the period short of the range end, so that a result aligned to
            // the end still falls within its own range: a range from 10 to 20 gives 19.99.
            lastX = b - period * 0.001;
            i = q;
            // Point q may lie beyond this range. With positions 0, 1, 5, a period of 2 and no
            // axis, the range 0 to 2 takes two points, 2 to 4 takes none and 4 to 6 takes the
            // last.
            hasPoints = L->Value(q) < b;
            while (i + 1 < n && L->Value(i + 1) < b)
                ++i;
        }
        double x = periodAlign_ == TeEngine::paFirst ? firstX
                   : periodAlign_ == TeEngine::paLast ? lastX
                                            : (firstX + lastX) / 2;
        if (periodStyle_ == TeEngine::psNumPoints || hasPoints) {
            AddRangePoint(Source, q, i, x);
            q = i + 1;
        } else {
            // An empty range adds a zero and leaves q where it is; b has already moved on, so the
            // same point is tried against the next range.
            AddOutputPoint(Source->YMandatory(), 0, x);
        }
    }
}

// A period of zero, or one that is no number, means no grouping: the whole source gives one
// result.
void TTeeFunction::CalculateDispatch(TChartSeries *Source, TChartValueList *NotMandatory)
{
    if (period_ != 0 && !std::isnan(period_))
        CalculateByPeriod(Source, NotMandatory);
    else
        CalculateAllPoints(Source, NotMandatory);
}

// The entry point for a recalculation. More than one entry in the parent's source list selects the
// point-by-point calculation across sources; otherwise the single source is grouped by period. The
// code here only adds points to the parent and does not clear it first.
void TTeeFunction::CalculateFromSource(TChartSeries *Source)
{
    if (updating_ || !Source || !parent_)
        return;
    if (parent_->DataSources().Count() > 1)
        CalculateManySources(Source);
    else if (Source->PointCount() > 0)
        CalculateDispatch(Source, Source->NotMandatoryValueList());
}

// Adds one result for each point index of the longest source, which also supplies the positions
// and labels. Data sources that are not series are skipped.
void TTeeFunction::CalculateManySources(TChartSeries *Source)
{
    std::vector<TChartSeries *> sources;
    TDataSourcesList &list = parent_->DataSources();
    for (int i = 0; i < list.Count(); ++i)
        if (auto *s = dynamic_cast<TChartSeries *>(list.Items(i)))
            sources.push_back(s);
    if (sources.empty())
        return;
    TChartSeries *longest = Source;
    // Only a strictly longer series takes over, so Source wins a tie, and after it the first in
    // the list: with 5 points in Source and 8 in two others, the earlier of those two is used.
    for (TChartSeries *s : sources)
        if (s->PointCount() > longest->PointCount())
            longest = s;
    for (int i = 0; i < longest->PointCount(); ++i) {
        double x = longest->NotMandatoryValueList()->Value(i);
        double v = CalculateMany(sources, i);
        // x and v were read as position and result; when X holds the values, the two trade places
        // before the point is added.
        if (!longest->YMandatory())
            std::swap(x, v);
        parent_->AddPointXY(x, v, longest->PointLabel(i), clDefault);
    }
}

// ---------------------------------------------------------------------------------
// TTeeMovingFunction

TTeeMovingFunction::TTeeMovingFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    InternalSetPeriod(1);
    SetPeriodAlign(TeEngine::paLast);
    SingleSource = true;
}

// The window slides by one point instead of jumping a whole group: 5 points with a period of 3
// give the windows 0-2, 1-3 and 2-4. Fewer points than the period give no result. The period
// always counts points here, whatever the period style.
void TTeeMovingFunction::CalculateByPeriod(TChartSeries *Source, TChartValueList *L)
{
    const int p = PeriodPoints();
    const int n = Source->PointCount();
    for (int i = p - 1; i < n; ++i) {
        const int first = i - p + 1;
        double x = PeriodAlign() == TeEngine::paFirst  ? L->Value(first)
                   : PeriodAlign() == TeEngine::paLast ? L->Value(i)
                                             : (L->Value(first) + L->Value(i)) / 2;
        AddOutputPoint(Source->YMandatory(), Calculate(Source, first, i), x);
    }
}

// ---------------------------------------------------------------------------------
// Tools

TTeeCustomTool::TTeeCustomTool(TComponent *AOwner) : TCustomChartElement(AOwner) {}

TTeeCustomTool::~TTeeCustomTool()
{
    DetachFromChart();
}

// The tool leaves the old chart's list before the base setter runs and joins the new one after it.
// The early return keeps a tool from being listed twice on the same chart.
void TTeeCustomTool::SetParentChart(TCustomAxisPanel *Value)
{
    if (chart_ == Value)
        return;
    if (chart_) {
        chart_->Tools().Remove(this);
        if (!Value)
            chart_->Invalidate();
    }
    TCustomChartElement::SetParentChart(Value);
    if (Value)
        Value->Tools().Append(this);
}

TTeeCustomTool *TChartTools::ToolAt(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ChartException("Tool index " + std::to_string(Index) + " out of bounds.");
    return items_[static_cast<std::size_t>(Index)];
}

// With a chart, the tool is listed by its own SetParentChart, which also takes it out of any chart
// it was on. Without one, it goes straight into this list and its chart is left unset.
TTeeCustomTool *TChartTools::AddTool(TTeeCustomTool *Tool)
{
    if (chart_)
        Tool->SetParentChart(chart_);
    else
        items_.push_back(Tool);
    return Tool;
}

TTeeCustomTool *TChartTools::AddToolOfClass(const TObjectFactory &Create)
{
    // The smart pointer owns the new object until it proves to be a tool; anything else the
    // factory makes is freed on return, and the result is null.
    std::unique_ptr<TPersistent> made(Create ? Create(chart_) : nullptr);
    auto *tool = dynamic_cast<TTeeCustomTool *>(made.get());
    if (!tool)
        return nullptr;
    made.release();
    return AddTool(tool);
}

void TChartTools::Remove(TTeeCustomTool *t)
{
    items_.erase(std::remove(items_.begin(), items_.end(), t), items_.end());
}

int TChartTools::IndexOf(const TTeeCustomTool *t) const
{
    auto it = std::find(items_.begin(), items_.end(), t);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Frees every tool, also those another component owns (each leaves its owner's list).
void TChartTools::Clear()
{
    // Each tool is unlisted before it is deleted, and the list is tested afresh each time, because
    // a tool's destructor may change the list itself.
    while (!items_.empty()) {
        TTeeCustomTool *t = items_.back();
        items_.pop_back();
        delete t;
    }
}

TTeeCustomToolSeries::~TTeeCustomToolSeries()
{
    // The series can outlive the tool and must not notify a freed object.
    if (series_)
        series_->RemoveFreeNotification(this);
}

// Keeps the free notification in step with series_: the old series drops this tool and the new one
// takes it on, so that Notification can clear the pointer when the series is destroyed.
void TTeeCustomToolSeries::SetSeries(TChartSeries *s)
{
    if (series_ == s)
        return;
    if (series_)
        series_->RemoveFreeNotification(this);
    series_ = s;
    if (series_)
        series_->FreeNotification(this);
}

void TTeeCustomToolSeries::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeCustomTool::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == series_)
        series_ = nullptr;
}

// The tool's series decides if there is one. Otherwise the bottom axis is used, unless only the
// top axis has series; with series on neither, it is still the bottom one.
TChartAxis *TTeeCustomToolSeries::EffectiveHorizAxis() const
{
    if (series_)
        return series_->GetHorizAxis();
    if (!chart_)
        return nullptr;
    if (!chart_->SeriesShowAxis(chart_->BottomAxis()) && chart_->SeriesShowAxis(chart_->TopAxis()))
        return chart_->TopAxis();
    return chart_->BottomAxis();
}

// Follows the same order as EffectiveHorizAxis: the right axis is chosen only when it has series
// and the left has none.
TChartAxis *TTeeCustomToolSeries::EffectiveVertAxis() const
{
    if (series_)
        return series_->GetVertAxis();
    if (!chart_)
        return nullptr;
    if (!chart_->SeriesShowAxis(chart_->LeftAxis()) && chart_->SeriesShowAxis(chart_->RightAxis()))
        return chart_->RightAxis();
    return chart_->LeftAxis();
}

void TTeeCustomToolSeries::CopyFrom(TCustomChartElement *Source)
{
    // Goes through SetSeries, as a plain assignment would leave this tool without notice of the
    // series' end.
    if (auto *t = dynamic_cast<TTeeCustomToolSeries *>(Source))
        SetSeries(t->series_);
    TTeeCustomTool::CopyFrom(Source);
}

void TTeeCustomToolAxis::SetAxis(TChartAxis *a)
{
    if (axis_ == a)
        return;
    // Stored before the chart changes: SetParentChart forgets an axis of a different chart, and
    // the new axis already belongs to the chart passed to it. A null axis takes the tool off its
    // chart.
    axis_ = a;
    SetParentChart(a ? a->ParentChart() : nullptr);
    RepaintChart();
}

void TTeeCustomToolAxis::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TTeeCustomToolAxis *>(Source)) {
        TChartAxis *a = t->axis_;
        // Another chart's axis is not this chart's to hold: the axis in its place here is.
        if (a && chart_ && a->ParentChart() != chart_) {
            // The axis is matched by its place in the list: the source's axis 2 becomes axis 2 of
            // this chart, or none if this chart has fewer axes.
            const int i = t->AxisID();
            a = i >= 0 && i < chart_->Axes().Count() ? chart_->Axes().AxisAt(i) : nullptr;
        }
        // Assigned directly, because SetAxis would also move the tool to the axis's chart.
        axis_ = a;
    }
    TTeeCustomTool::CopyFrom(Source);
}

// A chart tells the tools it lists when one of its axes goes: a tool taken to another chart,
// or off any, hears nothing more of the old chart's axes and lets go of its own.
void TTeeCustomToolAxis::SetParentChart(TCustomAxisPanel *Value)
{
    if (Value != chart_ && axis_ && axis_->ParentChart() != Value)
        ForgetAxis();
    TTeeCustomTool::SetParentChart(Value);
}

int TTeeCustomToolAxis::AxisID() const
{
    if (!axis_ || !axis_->ParentChart())
        return -1;
    return axis_->ParentChart()->Axes().IndexOf(axis_);
}

// Without a chart there is no list to look in, so the index is ignored, even one out of range.
// AxisID may return -1, which this method refuses when there is a chart.
void TTeeCustomToolAxis::SetAxisID(int Index)
{
    if (!chart_)
        return;
    if (Index < 0 || Index >= chart_->Axes().Count())
        throw ChartException("Axis index " + std::to_string(Index) + " out of bounds.");
    SetAxis(chart_->Axes().AxisAt(Index));
}

// ---------------------------------------------------------------------------------
// Series sources

TTeeSeriesSource::TTeeSeriesSource(TComponent *AOwner) : TComponent(AOwner) {}

TTeeSeriesSource::~TTeeSeriesSource()
{
    // Marks the source as being destroyed first, so that Deactivate and SetActive leave the
    // series' points alone from here on.
    Destroying();
    if (TChartSeries *s = series_.get()) {
        // Cleared before the series is told, so that a call back into this object finds no series
        // to work on.
        series_ = nullptr;
        if (s->DataSource() == this)
            s->RemoveDataSource(this);
    }
}

// Opening loads the series at once, except while the component is being read: then only the flag
// is kept, and Loaded does the load later. Closing empties the series unless KeepPoints is set or
// either side is being destroyed. With no series, just the flag changes.
void TTeeSeriesSource::SetActive(bool v)
{
    if (active_ == v)
        return;
    if (series_) {
        if (v) {
            if (!IsLoading()) {
                active_ = true;
                // A load that fails leaves the source closed, not open on data it never read.
                TOnFailure closed([this] { active_ = false; });
                Load();
            }
        } else if (!IsDestroying() && !series_->IsDestroying() && !KeepPoints) {
            series_->ClearPoints();
        }
    }
    active_ = v;
}

// Compares class names, not objects: a series fed by another source of the same class also counts.
bool TTeeSeriesSource::HasSeries(TChartSeries *s) const
{
    return s && s->DataSource() && s->DataSource()->ClassName() == ClassName();
}

void TTeeSeriesSource::Deactivate()
{
    if (!IsLoading() && !IsDestroying())
        SetActive(false);
}

void TTeeSeriesSource::Refresh()
{
    if (active_ && !IsLoading())
        Load();
}

void TTeeSeriesSource::Loaded()
{
    // Comes first because Refresh does nothing while IsLoading holds. Refresh then carries out the
    // load that SetActive put off.
    TComponent::Loaded();
    Refresh();
}

void TTeeSeriesSource::SetSeries(TChartSeries *s)
{
    if (series_.get() == s)
        return;
    // Closed while series_ still names the old series, so that closing acts on that one and not on
    // the new.
    Close();
    TChartSeries *old = series_.get();
    // Stored before SetDataSource is called: if the series calls back with itself, the test at the
    // top ends the exchange.
    series_ = s;
    if (s) {
        if (s->DataSource() != this)
            s->SetDataSource(this);
    } else if (old && old->DataSource() == this) {
        old->RemoveDataSource(this);
    }
}

// ---------------------------------------------------------------------------------
// Series groups and lists

namespace {

// A group names only the series the stream holds: those of its root, or of the root's
// owner (a chart on a form is written with the series the form owns). A series of another
// owner shown by the chart is not written, and a name no series read back has is dropped
// from the group, so that a second save differed from the first.
bool InStream(const TFiler &Filer, const TChartSeries *S)
{
    const TComponent *root = Filer.Root();
    return !root || S->Owner() == root || (root->Owner() && S->Owner() == root->Owner());
}

} // namespace

TSeriesGroup::TSeriesGroup(TCollection *Collection) : TCollectionItem(Collection)
{
    Name = "Group" + std::to_string(Collection ? Collection->Count() : 1);
}

void TSeriesGroup::DefineProperties(TFiler *Filer)
{
    TCollectionItem::DefineProperties(Filer);
    // Reading only gathers the names in StreamedSeries and does not turn them into series. Writing
    // stores the names of the members that InStream accepts, and the last argument says whether
    // there are any to store.
    Filer->DefineProperty(
        "Series",
        [this](TReader &r) {
            StreamedSeries.clear();
            r.ReadListBegin();
            while (!r.EndOfList())
                StreamedSeries.push_back(r.ReadString());
            r.ReadListEnd();
        },
        [this](TWriter &w) {
            w.WriteListBegin();
            for (TChartSeries *s : Series)
                if (InStream(w, s))
                    w.WriteString(s->Name());
            w.WriteListEnd();
        },
        std::any_of(Series.begin(), Series.end(), [Filer](const TChartSeries *s) { return InStream(*Filer, s); }));
}

// With three series, three active give gaYes, none gives gaNo, and one or two give gaSome. An
// empty group counts as gaYes, since zero active equals its size.
TSeriesGroupActive TSeriesGroup::Active() const
{
    int on = 0;
    for (TChartSeries *s : Series)
        if (s->Active())
            ++on;
    if (on == static_cast<int>(Series.size()))
        return TeEngine::gaYes;
    return on == 0 ? TeEngine::gaNo : TeEngine::gaSome;
}

// gaSome describes a mixed group and cannot be applied, as it does not say which series to switch.
void TSeriesGroup::SetActive(TSeriesGroupActive v)
{
    if (v == TeEngine::gaSome || v == Active())
        return;
    for (TChartSeries *s : Series)
        s->SetActive(v == TeEngine::gaYes);
}

TSeriesGroups::TSeriesGroups(TPersistent *Owner)
    : TCollection(Owner, CollectionItemClass<TSeriesGroup>())
{
}

// A series in several groups is reported in the first of them; one in no group gives -1.
int TSeriesGroups::GroupOfSeries(TChartSeries *s) const
{
    for (int i = 0; i < Count(); ++i) {
        const auto &v = GetGroup(i)->Series;
        if (std::find(v.begin(), v.end(), s) != v.end())
            return i;
    }
    return -1;
}

TChartSeries *TCustomSeriesList::SeriesAt(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ChartException("Series index " + std::to_string(Index) + " out of bounds (0 to " +
                             std::to_string(Count() - 1) + ").");
    return items_[static_cast<std::size_t>(Index)];
}

// listed_ holds how often each series stands in items_, so one that is not listed is answered
// without a search. The two must always agree, because the searches below do not check whether
// they found anything.
int TCustomSeriesList::IndexOf(const TChartSeries *s) const
{
    const auto listed = listed_.find(s);
    if (listed == listed_.end())
        return -1;
    // A series listed more than once gives its first place, so the search runs from the front.
    if (listed->second > 1) {
        auto it = std::find(items_.begin(), items_.end(), s);
        return static_cast<int>(it - items_.begin());
    }
    // Listed once: looked for from the end, where the series freed first stand.
    const auto it = std::find(items_.rbegin(), items_.rend(), s);
    // Turns the reverse position back into an index: in a list of 4, a series at index 2 lies 3
    // steps from rend, and 3 - 1 = 2.
    return static_cast<int>(items_.rend() - it) - 1;
}

void TCustomSeriesList::ListInStrings(TStrings *Strings, bool UseTitles) const
{
    Strings->BeginUpdate();
    // Ends the update even if adding a string throws, so the list is not left locked.
    TOnExit updated([Strings] { Strings->EndUpdate(); });
    for (TChartSeries *s : items_)
        if (s->ShowInEditor || s->ComponentState().Contains(Classes::csDesigning))
            Strings->AddObject(UseTitles ? s->TitleOrName() : s->Name(), s);
}

TChartSeriesList::TChartSeriesList() : groups_(std::make_unique<TSeriesGroups>(nullptr)) {}

TChartSeriesList::~TChartSeriesList() = default;

void TChartSeriesList::PutSeries(int Index, TChartSeries *s)
{
    if (Index < 0 || Index >= Count())
        throw ChartException("Series index " + std::to_string(Index) + " out of bounds.");
    Replace(static_cast<std::size_t>(Index), s);
}

void TChartSeriesList::ClearAllPoints()
{
    for (TChartSeries *s : items_)
        s->ClearPoints();
}

TSeriesGroup *TChartSeriesList::AddGroup(const std::string &Name)
{
    // The cast holds because TSeriesGroups is built with TSeriesGroup as its item class. The name
    // the group gave itself on creation is then replaced.
    auto *g = static_cast<TSeriesGroup *>(groups_->Add());
    g->Name = Name;
    return g;
}

// An empty list counts as all active.
bool TChartSeriesList::AllActive() const
{
    for (TChartSeries *s : items_)
        if (!s->Active())
            return false;
    return true;
}

void TChartSeriesList::SetAllActive(bool v)
{
    for (TChartSeries *s : items_)
        s->SetActive(v);
}
