// Chart elements and the data side of series: points, colours, labels, dependants,
// data sources, functions, sorting and sample values.
#include "chart/engine/TeEngine.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeLimits.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>


// ---------------------------------------------------------------------------------
// TCustomChartElement

TCustomChartElement::TCustomChartElement(TComponent *AOwner)
    : TComponent(AOwner), Pen([this](TObject *s) { AttributeChanged(s); }),
      Brush([this](TObject *s) { AttributeChanged(s); })
{
    RecordDefaults();
}

// Does not take the element off its chart. By the time this base destructor runs, the derived
// parts are gone and an overridden SetParentChart can no longer be reached.
TCustomChartElement::~TCustomChartElement() = default;

// A derived class calls this from its own destructor, as TChartSeries does, while its override of
// SetParentChart still runs and its lists still exist. With no chart set it does nothing, so a
// second call is harmless.
void TCustomChartElement::DetachFromChart()
{
    if (chart_)
        SetParentChart(nullptr);
}

void TCustomChartElement::AttributeChanged(TObject *)
{
    RepaintChart();
}

// The pen's change callback holds a bare pointer to this element, so the returned pen must not
// outlive it.
std::unique_ptr<TChartPen> TCustomChartElement::CreateChangePen()
{
    return std::make_unique<TChartPen>([this](TObject *s) { AttributeChanged(s); });
}

// Setting the present value returns early, so no repaint is asked for.
void TCustomChartElement::SetActive(bool v)
{
    if (active_ == v)
        return;
    active_ = v;
    RepaintChart();
}

// Only stores the pointer. Joining and leaving the chart's list of series is added by the override
// in TChartSeries.
void TCustomChartElement::SetParentChart(TCustomAxisPanel *Value)
{
    chart_ = Value;
}

// The class name comes from a virtual method, so an instance is needed to ask for it. A scratch
// element is made without an owner and freed on return. An empty factory, or a class that is not a
// chart element, gives an empty string.
std::string TCustomChartElement::EditorClassNameOf(const TObjectFactory &ElementClass)
{
    if (!ElementClass)
        return {};
    std::unique_ptr<TPersistent> scratch(ElementClass(nullptr));
    auto *element = dynamic_cast<TCustomChartElement *>(scratch.get());
    return element ? element->EditorClassName() : std::string();
}

void TCustomChartElement::CopyFrom(TCustomChartElement *Source)
{
    if (!Source)
        return;
    // Written straight to the field rather than through SetActive, so copying sends no
    // active-changed event. The chart pointer is left alone: a copy does not join the source's
    // chart.
    active_ = Source->active_;
    Brush.Assign(&Source->Brush);
    Pen.Assign(&Source->Pen);
    SetTag(Source->Tag());
}

void TCustomChartElement::Assign(TPersistent *Source)
{
    if (auto *e = dynamic_cast<TCustomChartElement *>(Source))
        CopyFrom(e);
    else
        TComponent::Assign(Source);
}

// Without a chart there is nothing to invalidate, which lets the setters be used on an element
// that is not placed yet.
void TCustomChartElement::RepaintChart()
{
    if (chart_)
        chart_->Invalidate();
}

// This and the four setters after it share one rule: the field is written and a repaint asked for
// only when the value differs, so assigning the same value again costs no redraw.
void TCustomChartElement::SetBooleanAndRepaint(bool &Field, bool Value)
{
    if (Field != Value) {
        Field = Value;
        RepaintChart();
    }
}

void TCustomChartElement::SetColorAndRepaint(TColor &Field, TColor Value)
{
    if (Field != Value) {
        Field = Value;
        RepaintChart();
    }
}

void TCustomChartElement::SetIntegerAndRepaint(int &Field, int Value)
{
    if (Field != Value) {
        Field = Value;
        RepaintChart();
    }
}

void TCustomChartElement::SetDoubleAndRepaint(double &Field, double Value)
{
    if (Field != Value) {
        Field = Value;
        RepaintChart();
    }
}

void TCustomChartElement::SetStringAndRepaint(std::string &Field, const std::string &Value)
{
    if (Field != Value) {
        Field = Value;
        RepaintChart();
    }
}

// The chart is the parent for streaming purposes, which need not be the component that owns the
// element.
TComponent *TCustomChartElement::GetParentComponent() const
{
    return chart_;
}

void TCustomChartElement::SetParentComponent(TComponent *AParent)
{
    // A stream that nests a series or a tool in anything but a chart (another series)
    // is refused: the element would be the chart's to free and save without being in
    // its lists, and the save, read back, would hold one more series than was read.
    auto *p = dynamic_cast<TCustomAxisPanel *>(AParent);
    // A null parent passes this check and then changes nothing, so clearing the parent this way
    // does not take the element off its chart.
    if (AParent && !p)
        throw EFilerError("A " + ClassName() + " cannot be placed in " +
                          (AParent->Name().empty() ? "a " + AParent->ClassName() : AParent->Name()) +
                          ", only in a chart");
    if (p)
        SetParentChart(p);
}

// ---------------------------------------------------------------------------------
// TCustomChartSeries

TCustomChartSeries::TCustomChartSeries(TComponent *AOwner) : TCustomChartElement(AOwner) { RecordDefaults(); }

void TCustomChartSeries::SetShowInLegend(bool v)
{
    SetBooleanAndRepaint(showInLegend_, v);
}

// The title-changed event goes out even if the text is the same; only the repaint depends on a
// difference. The cast gives null for an element that is not a TChartSeries.
void TCustomChartSeries::SetTitle(const std::string &v)
{
    SetStringAndRepaint(title_, v);
    if (chart_)
        chart_->BroadcastSeriesEvent(dynamic_cast<TChartSeries *>(this), TeEngine::seChangeTitle);
    NotifyDesigner();
}

// Checks for a change itself before calling the base, because the base returns nothing to tell
// whether the value differed, and the event should follow real changes only.
void TCustomChartSeries::SetActive(bool v)
{
    if (Active() == v)
        return;
    TCustomChartElement::SetActive(v);
    if (chart_)
        chart_->BroadcastSeriesEvent(dynamic_cast<TChartSeries *>(this), TeEngine::seChangeActive);
    NotifyDesigner();
}

// Clears the pointer directly instead of calling SetParentChart(nullptr), which in TChartSeries
// would ask the chart to remove the series again.
void TCustomChartSeries::DetachedFromChart()
{
    chart_ = nullptr;
}

void TCustomChartSeries::NotifyDesigner()
{
    // No design-time editor exists in this program.
}

void TCustomChartSeries::SetGalleryView3D(bool Is3D)
{
    if (chart_)
        chart_->SetView3D(Is3D);
}

// The test works in both directions: two series are of the same kind if either class is the other
// or descends from it. Two siblings with a common base are not. A null argument gives false.
bool TCustomChartSeries::IsSameKind(const TCustomChartSeries *Other) const
{
    if (!Other)
        return false;
    const QMetaObject *a = ClassType(), *b = Other->ClassType();
    return a->inherits(b) || b->inherits(a);
}

void TCustomChartSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TCustomChartSeries *>(Source)) {
        showInLegend_ = s->showInLegend_;
        title_ = s->title_;
        Style = s->Style;
        Identifier = s->Identifier;
    }
    TCustomChartElement::CopyFrom(Source);
}

// ---------------------------------------------------------------------------------
// TChartSeries: creation

TChartSeries::TChartSeries(TComponent *AOwner)
    : TCustomChartSeries(AOwner), labels_(this), dataSources_(this)
{
    // X and Y are the first two value lists. Loops elsewhere that start at 2 rely on this to reach
    // just the extra lists a derived class adds, so no other list may be created before them.
    xValues_ = new TChartValueList(this, "X");
    // X is kept ascending by default, so AddPointXY may place a new point between existing ones;
    // callers must use the index it returns.
    xValues_->SetOrder(TeEngine::loAscending);
    xValues_->RecordDefault("Order");
    yValues_ = new TChartValueList(this, "Y");
    RecordDefaults();
}

TChartSeries::~TChartSeries()
{
    // The field is cleared before the function is told and deleted, so anything that calls back
    // into the series meanwhile finds no function rather than one half destroyed.
    if (function_) {
        TTeeFunction *f = function_;
        function_ = nullptr;
        f->StoreParent(nullptr);
        delete f;
    }
    // Must come before dataSources_ is emptied, since it walks that list to find the series that
    // still hold a link to this one.
    UnlinkFromSources();
    // The sources are gathered into a separate vector first, so the loop does not depend on
    // dataSources_ staying unchanged while ForgetSeries runs.
    for (TComponent *src : std::vector<TComponent *>(
             [this] {
                 std::vector<TComponent *> v;
                 for (int i = 0; i < dataSources_.Count(); ++i)
                     v.push_back(dataSources_.Items(i));
                 return v;
             }())) {
        if (auto *ss = dynamic_cast<TTeeSeriesSource *>(src))
            if (ss->Series() == this)
                ss->ForgetSeries();
    }
    dataSources_.ClearNoNotify();
    // Dependants forget this source only; their other sources stay.
    for (TChartSeries *d : std::vector<TChartSeries *>(linked_))
        d->dataSources_.RemoveNoNotify(this);
    linked_.clear();
    // The chart is left while the value lists still exist, as removal may call back into this
    // series. The lists are deleted last.
    DetachFromChart();
    ClearPointsQuiet();
    for (TChartValueList *l : valueLists_)
        delete l;
    valueLists_.clear();
}

// Place 0 is X and place 1 is Y; an index outside the lists throws instead of reading past the
// end.
TChartValueList *TChartSeries::ValueListAt(int Index) const
{
    if (Index < 0 || Index >= ValuesListCount())
        throw ChartException("Value list index " + std::to_string(Index) + " out of bounds.");
    return valueLists_[static_cast<std::size_t>(Index)];
}

void TChartSeries::AssignValueList(TChartValueList *Own, TChartValueList *Given)
{
    if (Own && Given) {
        Own->CopyFrom(Given);
        RepaintChart();
    }
}

// Makes X the list that carries the values and Y the one that carries the positions. AddValue, the
// copying from sources and the sample values all swap the two roles according to this flag.
void TChartSeries::MakeXMandatory()
{
    yMandatory_ = false;
}

// Searches the extra lists only, ignoring case. A name that is not found, and equally \"X\" or
// \"Y\", gives the mandatory list, so the result is not null and cannot be used to test whether a
// name exists.
TChartValueList *TChartSeries::ValueListByName(const std::string &Name) const
{
    for (int t = 2; t < ValuesListCount(); ++t)
        if (Classes::SameText(valueLists_[static_cast<std::size_t>(t)]->Name(), Name))
            return valueLists_[static_cast<std::size_t>(t)];
    return MandatoryValueList();
}

TChartValueList *TChartSeries::ValueListForAxis(TChartAxis *Axis)
{
    if (!UsesAxis(Axis))
        return nullptr;
    return Axis->Horizontal() ? xValues_ : yValues_;
}

// ---------------------------------------------------------------------------------
// Adding points

void TChartSeries::InsertColor(int Index, TColor Color)
{
    // The colour list exists only once some point has a colour of its own. The point is already in
    // the value lists here, so the new list starts with PointCount() - 1 defaults: if the fourth
    // point is the first coloured one, three defaults are made and its colour is inserted, giving
    // four.
    if (colors_) {
        colors_->insert(colors_->begin() + Index, Color);
    } else if (Color != clDefault) {
        colors_ = std::make_unique<std::vector<TColor>>(static_cast<std::size_t>(PointCount() - 1),
                                                        clDefault);
        colors_->insert(colors_->begin() + Index, Color);
    }
}

// Inserts one point into every per-point store at the same index, then tells the outside. X
// decides the index, and everything after it follows that index, so X has to go in first. Returns
// the index, or -1 if OnBeforeAdd refused the point.
int TChartSeries::AddPointXY(double X, double Y, const std::string &Label, TColor Color)
{
    // Set before OnBeforeAdd so that the handler can look at the values about to be added.
    // InsertOrdered takes no argument and works from the X value left here.
    xValues_->TempValue = X;
    yValues_->TempValue = Y;
    if (OnBeforeAdd && !OnBeforeAdd(this))
        return -1;
    const int index = xValues_->InsertOrdered();
    yValues_->InsertAt(index, Y);
    // Extra lists take whatever their TempValue holds, so a derived class must set those before
    // calling. Skipping a list here would leave it one value short and shift its later points.
    for (int t = 2; t < ValuesListCount(); ++t) {
        TChartValueList *l = valueLists_[static_cast<std::size_t>(t)];
        l->InsertAt(index, l->TempValue);
    }
    InsertColor(index, Color);
    // Labels are stored only from the first non-empty one on. After that an empty label has to be
    // inserted too, or the labels behind it would belong to the wrong points.
    if (!Label.empty() || labels_.Count() > 0)
        labels_.InsertLabel(index, Label);
    // While updates are suspended neither the handler nor the dependants hear of single points;
    // ResumeUpdates passes on one change for the whole batch.
    if (updateLock_ == 0) {
        if (OnAfterAdd)
            OnAfterAdd(this, index);
        NotifyDependents(1, index);
        if (Active())
            RepaintChart();
    }
    return index;
}

// Adds many points at once and takes over the contents of both vectors. The shorter vector sets
// the number of points, and the rest of the longer one is dropped.
void TChartSeries::AppendPoints(std::vector<double> &&X, std::vector<double> &&Y,
                                const std::function<std::string_view(std::size_t)> &Label)
{
    const std::size_t n = std::min(X.size(), Y.size());
    // The bulk path places points at the end and reports nothing, so it is right only when updates
    // are suspended, no handler can refuse a point and X keeps no order. Otherwise each point goes
    // through AddPointXY.
    if (updateLock_ == 0 || OnBeforeAdd || xValues_->Order() != TeEngine::loNone) {
        for (std::size_t i = 0; i < n; ++i)
            AddPointXY(X[i], Y[i], Label ? std::string(Label(i)) : std::string(), clDefault);
        return;
    }
    const int at = PointCount();
    X.resize(n);
    Y.resize(n);
    xValues_->AppendValues(std::move(X));
    yValues_->AppendValues(std::move(Y));
    for (int t = 2; t < ValuesListCount(); ++t) {
        TChartValueList *l = valueLists_[static_cast<std::size_t>(t)];
        // Every added point gets the same value in an extra list, the one in its TempValue when
        // the call was made.
        l->AppendValue(l->TempValue, int(n));
    }
    if (colors_)
        colors_->resize(colors_->size() + n, clDefault);
    labels_.AppendLabels(at, n, Label);
}

// The missing coordinate is the number of points so far: on a series of three points, AddValue(7)
// adds X 3, Y 7, or X 7, Y 3 when X is mandatory.
int TChartSeries::AddValue(double Value, const std::string &Label, TColor Color)
{
    const double n = PointCount();
    return yMandatory_ ? AddPointXY(n, Value, Label, Color) : AddPointXY(Value, n, Label, Color);
}

// A null point is still stored in the lists and counts as a point. The colour clNone is what sets
// it apart.
int TChartSeries::AddNullPoint(const std::string &Label)
{
    return AddValue(DefaultNullValue, Label, clNone);
}

int TChartSeries::AddNullXY(double X, double Y, const std::string &Label)
{
    return AddPointXY(X, Y, Label, clNone);
}

// ---------------------------------------------------------------------------------
// Reading and changing points

void TChartSeries::SetXValueAt(int Index, double Value)
{
    xValues_->SetValueAt(Index, Value);
    RepaintChart();
}

void TChartSeries::SetYValueAt(int Index, double Value)
{
    yValues_->SetValueAt(Index, Value);
    RepaintChart();
}

// Gives the point's own colour or clDefault. The list may be missing or shorter than the number of
// points, and an index outside it also counts as having no colour.
TColor TChartSeries::StoredPointColor(int Index) const
{
    if (!colors_ || Index < 0 || Index >= static_cast<int>(colors_->size()))
        return clDefault;
    return (*colors_)[static_cast<std::size_t>(Index)];
}

// The point's own colour wins. Next comes the series colour, unless each point is coloured, in
// which case the palette is indexed by the point: the chart's palette if there is a chart, the
// general one if not.
TColor TChartSeries::PointColor(int Index) const
{
    TColor c = StoredPointColor(Index);
    if (c != clDefault)
        return c;
    if (!colorEachPoint_)
        return SeriesColor();
    if (chart_)
        return chart_->PaletteColor(Index);
    return TeeProcs::PaletteColor(Index);
}

void TChartSeries::SetPointColor(int Index, TColor Color)
{
    if (Index < 0 || Index >= PointCount())
        throw ChartException("Series point index " + std::to_string(Index) + " out of bounds (0 to " +
                             std::to_string(PointCount() - 1) + ").");
    if (!colors_) {
        // With no list, every point already reads as clDefault, so there is no need to create one
        // just to store that.
        if (Color == clDefault)
            return;
        colors_ = std::make_unique<std::vector<TColor>>(static_cast<std::size_t>(PointCount()),
                                                        clDefault);
    }
    // The list can be shorter than the number of points, so it is filled up with defaults before
    // the write below.
    if (static_cast<int>(colors_->size()) < PointCount())
        colors_->resize(static_cast<std::size_t>(PointCount()), clDefault);
    (*colors_)[static_cast<std::size_t>(Index)] = Color;
    RepaintChart();
}

// Removes the point from each store that is kept by point index: values, colours, labels and mark
// positions and items. A new per-point store has to be added here, in DeletePointRange, in
// ClearLists and in SwapPoints, or it goes out of step.
void TChartSeries::DeletePoint(int Index)
{
    if (Index < 0 || Index >= PointCount()) {
        // the message table's text, its two numbers filled in turn
        std::string text = TeeConst::TeeMsg_SeriesDelete;
        for (const int n : {Index, PointCount() - 1})
            if (const std::size_t at = text.find("%d"); at != std::string::npos)
                text.replace(at, 2, std::to_string(n));
        throw ChartException(text);
    }
    for (TChartValueList *l : valueLists_)
        l->Delete(Index);
    if (colors_ && Index < static_cast<int>(colors_->size()))
        colors_->erase(colors_->begin() + Index);
    labels_.DeleteLabel(Index);
    Marks.Positions.Delete(Index);
    Marks.Items.Delete(Index);
    NotifyDependents(2, Index);
    if (Active())
        RepaintChart();
}

// Negative arguments throw, but a start at or after the end returns quietly. With 10 points, start
// 10 and count 3 does nothing, while start 8 and count 3 throws because only two points are left
// there.
void TChartSeries::DeletePointRange(int Start, int Count, bool Renumber)
{
    if (Start < 0 || Count < 0)
        throw ChartException("Series Delete: range " + std::to_string(Start) + "+" +
                             std::to_string(Count) + " out of bounds (0 to " +
                             std::to_string(PointCount() - 1) + ").");
    if (Start >= PointCount() || Count == 0)
        return;
    if (Start + Count > PointCount())
        throw ChartException("Series Delete: range " + std::to_string(Start) + "+" +
                             std::to_string(Count) + " out of bounds (0 to " +
                             std::to_string(PointCount() - 1) + ").");
    for (TChartValueList *l : valueLists_)
        l->DeleteRange(Start, Count);
    // Cuts only the part of the range that the vector covers, since the colour list may be shorter
    // than the value lists.
    auto cut = [&](auto &vec) {
        const int n = static_cast<int>(vec.size());
        if (Start < n)
            vec.erase(vec.begin() + Start, vec.begin() + std::min(n, Start + Count));
    };
    if (colors_) {
        cut(*colors_);
        if (colors_->empty())
            colors_.reset();
    }
    // The labels behind a deleted one move down, so deleting at Start each time removes the whole
    // range.
    for (int t = 0; t < Count; ++t)
        labels_.DeleteLabel(Start);
    Marks.Positions.DeleteRange(Start, Count);
    Marks.Items.DeleteRange(Start, Count);
    NotifyDependents(2, -1);
    if (Active())
        RepaintChart();
    // Positions keep their gaps unless renumbering is asked for; then the non-mandatory list is
    // filled as a new sequence.
    if (Renumber)
        NotMandatoryValueList()->FillSequence();
}

void TChartSeries::ClearLists()
{
    for (TChartValueList *l : valueLists_)
        l->ClearValues();
    colors_.reset();
    labels_.Clear();
    Marks.ClearPositions();
}

// Empties the points without events, dependants or repaint. The destructor uses this form, since
// nothing outside should be told about a series that is going away.
void TChartSeries::ClearPointsQuiet()
{
    FirstValueIndex = LastValueIndex = -1;
    ClearLists();
}

void TChartSeries::ClearPoints()
{
    // The lists are empty before anyone is told, so the handler, the dependants and the function
    // all see a series without points.
    ClearPointsQuiet();
    if (OnClearValues)
        OnClearValues(this);
    NotifyDependents(0, -1);
    if (function_)
        function_->ParentCleared();
    if (Active() && chart_ && !chart_->IsDestroying())
        RepaintChart();
}

// Exchanges everything stored for two points. Both indexes must be valid, and the colour list, if
// there is one, must reach both; neither is checked here.
void TChartSeries::SwapPoints(int A, int B)
{
    for (TChartValueList *l : valueLists_)
        l->Exchange(A, B);
    if (colors_)
        std::swap((*colors_)[static_cast<std::size_t>(A)], (*colors_)[static_cast<std::size_t>(B)]);
    if (labels_.Count() > 0)
        labels_.Exchange(A, B);
    // Each point keeps the place the user gave its mark.
    const TSeriesMarkPosition *a = Marks.Positions.PositionAt(A), *b = Marks.Positions.PositionAt(B);
    if (a || b) {
        // Copied by value, because a and b point into the positions that SetPosition is about to
        // change. A point without a mark position of its own passes on a default one.
        const TSeriesMarkPosition atA = a ? *a : TSeriesMarkPosition(), atB = b ? *b : TSeriesMarkPosition();
        Marks.Positions.SetPosition(A, atB);
        Marks.Positions.SetPosition(B, atA);
    }
}

// Placed[i] is the old index of the point that must end at place i, and must hold each index once.
// For {2, 0, 1} the points a b c become c b a after the first swap and c a b after the second; the
// third is then in place. Each swap settles one place, so n points need at most n - 1. Returns
// whether anything moved.
bool TChartSeries::PlacePoints(const std::vector<int> &Placed)
{
    const std::size_t n = Placed.size();
    // where gives the present place of each original point, who the original point at each place.
    // Both follow every swap, because a point still waiting for its turn may have been moved aside
    // by an earlier one.
    std::vector<int> where(n), who(n);
    for (std::size_t i = 0; i < n; ++i)
        where[i] = who[i] = int(i);
    bool moved = false;
    for (int i = 0; i < int(n); ++i) {
        const int want = Placed[std::size_t(i)], from = where[std::size_t(want)];
        if (from == i)
            continue;
        SwapPoints(i, from);
        const int other = who[std::size_t(i)];
        std::swap(who[std::size_t(i)], who[std::size_t(from)]);
        where[std::size_t(want)] = i;
        where[std::size_t(other)] = from;
        moved = true;
    }
    return moved;
}

void TChartSeries::ReservePoints(int Count)
{
    for (TChartValueList *l : valueLists_)
        l->Reserve(Count);
    labels_.Reserve(Count);
}

void TChartSeries::SortByLabels(TChartListOrder Order)
{
    const int n = PointCount();
    if (Order == TeEngine::loNone || n < 2)
        return;
    // Sorted as places, each point then moved once to where it ends, its values, colour
    // and label with it.
    std::vector<std::string_view> labels(static_cast<std::size_t>(n));
    // These are views into the stored labels, so the order must be fully worked out before
    // PlacePoints starts to exchange labels.
    for (int i = 0; i < n; ++i)
        labels[std::size_t(i)] = labels_.LabelRef(i);
    const std::vector<int> placed = TeeProcs::QuickSortedPlaces(labels, Order == TeEngine::loDescending);
    PlacePoints(placed);
    // The positions moved along with their points, so they are numbered afresh; otherwise the
    // points would still be drawn in their old places.
    NotMandatoryValueList()->FillSequence();
    RepaintChart();
}

void TChartSeries::ApplyMandatoryOrder()
{
    TChartValueList *m = MandatoryValueList();
    if (m->Order() != TeEngine::loNone) {
        m->SortByOrder();
        // Positions read from a named value source are data in their own right and are kept. Only
        // positions without a source are renumbered after the sort.
        if (NotMandatoryValueList()->ValueSource().empty())
            NotMandatoryValueList()->FillSequence();
    }
    RepaintChart();
}

// ---------------------------------------------------------------------------------
// Colours and formats

void TChartSeries::SetSeriesColor(TColor v)
{
    // A series on automatic colour that is given that same colour stays automatic: seriesColor_
    // remains clDefault instead of becoming a fixed colour.
    if (seriesColor_ == clDefault && v == autoColor_)
        return;
    seriesColor_ = v;
    RepaintChart();
    autoColor_ = v;
    if (chart_)
        chart_->BroadcastSeriesEvent(this, TeEngine::seChangeColor);
    NotifyDesigner();
}

void TChartSeries::SetAutomaticColor(TColor c)
{
    // Stored first so that SetSeriesColor sees the same value and returns early when the series
    // has no colour of its own. If it has one, that is replaced and the change is announced.
    autoColor_ = c;
    SetSeriesColor(c);
}

void TChartSeries::SetColorEachPoint(bool v)
{
    SetBooleanAndRepaint(colorEachPoint_, v);
}

void TChartSeries::SetValueFormat(const std::string &v)
{
    // texts made in the format before stand for nothing in the new one
    if (valueTexts_ && v != valueFormat_)
        valueTexts_->clear();
    // Comes after the test above, which needs the old format still in valueFormat_.
    SetStringAndRepaint(valueFormat_, v);
}

void TChartSeries::SetPercentFormat(const std::string &v)
{
    SetStringAndRepaint(percentFormat_, v);
}

void TChartSeries::SetDepth(int v)
{
    // InRange checks the depth against -1 and MaxSeriesDepth, so -1 is an accepted value along
    // with zero and above.
    SetIntegerAndRepaint(depth_, TeeLimits::InRange("Depth", v, -1, TeeLimits::MaxSeriesDepth));
}

void TChartSeries::SetColorSource(const std::string &v)
{
    if (colorSource_ != v) {
        colorSource_ = v;
        // The name decides which data is read, so a repaint would not be enough; the series' data
        // has to be refreshed.
        RequestDataRefresh();
    }
}

void TChartSeries::SetXLabelsSource(const std::string &v)
{
    if (xLabelsSource_ != v) {
        xLabelsSource_ = v;
        RequestDataRefresh();
    }
}

// ---------------------------------------------------------------------------------
// Axes

void TChartSeries::SetHorizAxis(THorizAxis v)
{
    if (horizAxis_ == v)
        return;
    horizAxis_ = v;
    // While loading, the custom axis is kept, because the properties may arrive in an order that
    // sets the axis before its kind.
    if (v != TeEngine::aCustomHorizAxis && !IsLoading())
        customHorizAxis_ = nullptr;
    ResolveAxes();
    RepaintChart();
}

void TChartSeries::SetVertAxis(TVertAxis v)
{
    if (vertAxis_ == v)
        return;
    vertAxis_ = v;
    if (v != TeEngine::aCustomVertAxis && !IsLoading())
        customVertAxis_ = nullptr;
    ResolveAxes();
    RepaintChart();
}

// Pointer and kind change together: a null axis puts the series back on the bottom axis, so the
// kind is not left at custom with no axis behind it.
void TChartSeries::SetCustomHorizAxis(TChartAxis *a)
{
    customHorizAxis_ = a;
    horizAxis_ = a ? TeEngine::aCustomHorizAxis : TeEngine::aBottomAxis;
    ResolveAxes();
    RepaintChart();
}

void TChartSeries::SetCustomVertAxis(TChartAxis *a)
{
    customVertAxis_ = a;
    vertAxis_ = a ? TeEngine::aCustomVertAxis : TeEngine::aLeftAxis;
    ResolveAxes();
    RepaintChart();
}

// For use when an axis goes away. The series returns to the bottom or left axis, and the setters
// resolve again, so the resolved pointers do not keep the old axis either.
void TChartSeries::ForgetAxis(TChartAxis *Axis)
{
    if (customHorizAxis_ == Axis)
        SetCustomHorizAxis(nullptr);
    if (customVertAxis_ == Axis)
        SetCustomVertAxis(nullptr);
}

// Turns the axis kinds into pointers. It has to run after each change of kind, custom axis or
// chart, since UsesAxis compares with the result. Top, right and a custom axis that is set are
// taken as asked; everything else, including the setting for both axes, resolves to bottom and
// left.
void TChartSeries::ResolveAxes()
{
    if (!chart_) {
        resolvedHoriz_ = resolvedVert_ = nullptr;
        return;
    }
    if (horizAxis_ == TeEngine::aTopAxis)
        resolvedHoriz_ = chart_->TopAxis();
    else if (horizAxis_ == TeEngine::aCustomHorizAxis && customHorizAxis_)
        resolvedHoriz_ = customHorizAxis_;
    else
        resolvedHoriz_ = chart_->BottomAxis();
    if (vertAxis_ == TeEngine::aRightAxis)
        resolvedVert_ = chart_->RightAxis();
    else if (vertAxis_ == TeEngine::aCustomVertAxis && customVertAxis_)
        resolvedVert_ = customVertAxis_;
    else
        resolvedVert_ = chart_->LeftAxis();
}

bool TChartSeries::UsesAxis(TChartAxis *Axis) const
{
    if (!DrawsOnAxes() || !Axis)
        return false;
    // The setting for both axes resolves to a single pointer, so it is tested on its own before
    // the comparison.
    if (Axis->Horizontal())
        return horizAxis_ == TeEngine::aBothHorizAxis || Axis == resolvedHoriz_;
    return vertAxis_ == TeEngine::aBothVertAxis || Axis == resolvedVert_;
}

// ---------------------------------------------------------------------------------
// Sources, functions, dependants

TComponent *TChartSeries::DataSource() const
{
    return dataSources_.Count() > 0 ? dataSources_.Items(0) : nullptr;
}

// Null removes the present first source. Anything else replaces all the sources, unless the series
// is loading, when InstallDataSource adds to them.
void TChartSeries::SetDataSource(TComponent *Value)
{
    if (!Value) {
        if (TComponent *old = DataSource())
            RemoveDataSource(old);
    } else {
        InstallDataSource(Value, true);
    }
}

// Without a function any component passes this test. With one, the source must be a series that
// the function accepts.
bool TChartSeries::FunctionAcceptsSource(TComponent *Source) const
{
    if (!function_)
        return true;
    auto *s = dynamic_cast<TChartSeries *>(Source);
    return s && function_->AcceptsSource(s);
}

bool TChartSeries::IsValidDataSource(TComponent *Source) const
{
    auto *s = dynamic_cast<TChartSeries *>(Source);
    return s && s != this && FunctionAcceptsSource(Source);
}

// A series fed by itself, directly or through others, would refresh without end, so the chain is
// checked before any link is made.
void TChartSeries::CheckCircularSource(TChartSeries *Source)
{
    if (Source == this)
        throw ChartException(TeeConst::TeeMsg_CircularSeries);
    if (chart_)
        chart_->RejectCircularSource(this, Source);
    else
        // Without a chart the chain is still followed, so that no loop is ever made.
        TeEngine::RejectCircularSource(this, Source);
}

// Does all its checking before it changes anything, so a refused source leaves the present ones in
// place. Returns the new source's index, or -1 if it is already a source.
int TChartSeries::InstallDataSource(TComponent *Source, bool Replace)
{
    if (chart_) {
        if (!chart_->AcceptsDataSource(this, Source))
            throw ChartException("No valid DataSource: " +
                                 (Source->Name().empty() ? Source->ClassName() : Source->Name()));
    } else if (!IsValidDataSource(Source) && !dynamic_cast<TTeeSeriesSource *>(Source)) {
        throw ChartException("No ParentChart to validate DataSource");
    }
    if (dataSources_.IndexOf(Source) >= 0)
        return -1;
    if (auto *s = dynamic_cast<TChartSeries *>(Source))
        CheckCircularSource(s);
    // While loading, sources add up even if replacement was asked for, so that several can be read
    // one after another.
    if (Replace && !IsLoading()) {
        // The links are dropped while dataSources_ still names the series that hold them; after
        // the clear there would be no way to find them.
        UnlinkFromSources();
        std::vector<TComponent *> old;
        for (int i = 0; i < dataSources_.Count(); ++i)
            old.push_back(dataSources_.Items(i));
        dataSources_.ClearNoNotify();
        // Matches AddDataSource: series are tracked through their linked lists and other
        // components through free notifications, so only the latter have one to remove.
        for (TComponent *c : old)
            if (!dynamic_cast<TChartSeries *>(c))
                RemoveFreeNotification(c);
    }
    AddDataSource(Source);
    RequestDataRefresh();
    return dataSources_.IndexOf(Source);
}

int TChartSeries::AddDataSource(TComponent *Source)
{
    if (!Source)
        return -1;
    const int result = dataSources_.Add(Source);
    OwnData = false;
    if (auto *s = dynamic_cast<TChartSeries *>(Source)) {
        // The link runs both ways: this series lists its source, and the source lists this series
        // so that NotifyDependents can reach it.
        s->AddLinkedSeries(this);
    } else {
        FreeNotification(Source);
        if (auto *src = dynamic_cast<TTeeSeriesSource *>(Source))
            if (src->Series() != this) {
                // The source is closed while it still belongs to its former series, then moved,
                // and opened again only if it was open before. Opening it earlier would deliver
                // its data to the wrong series.
                const bool wasActive = src->Active();
                src->Close();
                src->ForgetSeries();
                src->SetSeries(this);
                if (wasActive)
                    src->Open();
            }
    }
    return result;
}

void TChartSeries::RemoveDataSource(TComponent *Source)
{
    // Ignored during destruction, since the destructor undoes the links itself and no refresh
    // should start from there.
    if (IsDestroying() || !Source)
        return;
    if (!dynamic_cast<TChartSeries *>(Source))
        RemoveFreeNotification(Source);
    else
        static_cast<TChartSeries *>(Source)->RemoveLinkedSeries(this);
    if (chart_)
        chart_->DataSourceRemoved(this, Source);
    if (DataSource() == Source)
        dataSources_.ClearNoNotify();
    else {
        int i = dataSources_.IndexOf(Source);
        if (i >= 0) {
            std::vector<TComponent *> rest;
            for (int k = 0; k < dataSources_.Count(); ++k)
                if (k != i)
                    rest.push_back(dataSources_.Items(k));
            dataSources_.ClearNoNotify();
            for (TComponent *c : rest)
                dataSources_.Add(c);
        }
    }
    RequestDataRefresh();
}

// A series is listed once, so a dependant does not receive the same change twice.
void TChartSeries::AddLinkedSeries(TChartSeries *s)
{
    if (std::find(linked_.begin(), linked_.end(), s) == linked_.end())
        linked_.push_back(s);
}

void TChartSeries::RemoveLinkedSeries(TChartSeries *s)
{
    linked_.erase(std::remove(linked_.begin(), linked_.end(), s), linked_.end());
}

// Only the sources' side of the link is removed; dataSources_ itself stays as it is.
void TChartSeries::UnlinkFromSources()
{
    for (int i = 0; i < dataSources_.Count(); ++i)
        if (auto *s = dynamic_cast<TChartSeries *>(dataSources_.Items(i)))
            s->RemoveLinkedSeries(this);
}

// The series owns its function: the old one is detached and deleted. Setting the function it
// already has returns at once, which keeps it from being deleted and then stored again.
void TChartSeries::SetFunction(TTeeFunction *Function)
{
    if (function_ == Function)
        return;
    if (function_) {
        TTeeFunction *old = function_;
        function_ = nullptr;
        old->StoreParent(nullptr);
        delete old;
    }
    function_ = Function;
    if (Function) {
        // A function serves one series, so a former parent has to let go of it first, or two
        // series would each delete it.
        if (Function->ParentSeries() && Function->ParentSeries() != this)
            Function->ParentSeries()->ForgetFunction();
        Function->StoreParent(this);
        OwnData = false;
        FreeNotification(Function);
    }
    RequestDataRefresh();
}

// Does nothing while updates are suspended or without a chart. AttachedToChart asks again once the
// series is on one.
void TChartSeries::RequestDataRefresh()
{
    if (updateLock_ == 0 && chart_)
        chart_->RefreshSeriesData(this);
}

void TChartSeries::CopyAllFromSource(TChartSeries *Source)
{
    // With updates suspended, neither the clear nor the single points reach this series' own
    // dependants. They get one full refresh from ResumeUpdates, which the guard also calls if the
    // calculation throws.
    SuspendUpdates();
    {
        TOnExit restored([&] { ResumeUpdates(); });
        ClearPoints();
        if (function_) {
            // A calculated series does not copy the source's points, but its values are of the
            // same nature, so the date-time marks are taken over before the calculation.
            xValues_->SetDateTime(Source->xValues_->DateTime());
            yValues_->SetDateTime(Source->yValues_->DateTime());
            function_->CalculateFromSource(Source);
        } else if (IsValidSourceOf(Source)) {
            for (int t = 0; t < Source->PointCount(); ++t)
                AddSourcePoint(Source, t);
        }
    }
}

// The values go in first, since they decide the place; colour and label follow at that index,
// which may differ from the index in the source when X is ordered.
void TChartSeries::AddSourcePoint(TChartSeries *Source, int Index)
{
    const int at = AddSourcePointValues(Source, Index);
    if (Source->colors_ && Index < static_cast<int>(Source->colors_->size())) {
        const TColor c = (*Source->colors_)[static_cast<std::size_t>(Index)];
        // The point is already counted, so the list begins with one entry fewer than PointCount()
        // and reaches the full length with the insert below.
        if (!colors_)
            colors_ = std::make_unique<std::vector<TColor>>(static_cast<std::size_t>(PointCount() - 1),
                                                            clDefault);
        colors_->insert(colors_->begin() + at, c);
    } else if (colors_) {
        colors_->insert(colors_->begin() + at, clDefault);
    }
    if (Index < Source->labels_.Count())
        labels_.InsertLabel(at, Source->labels_.LabelAt(Index));
    else if (labels_.Count() > 0)
        labels_.InsertLabel(at, {});
    if (updateLock_ == 0) {
        if (OnAfterAdd)
            OnAfterAdd(this, at);
        NotifyDependents(1, at);
        if (Active())
            RepaintChart();
    }
}

int TChartSeries::AddSourcePointValues(TChartSeries *Source, int Index)
{
    double x = Source->xValues_->ValueAt(Index);
    double y = Source->yValues_->ValueAt(Index);
    // When one series has its values in Y and the other in X, the pair is turned round: a source
    // point X 2, Y 50 arrives as X 50, Y 2.
    if (yMandatory_ != Source->yMandatory_)
        std::swap(x, y);
    const int at = xValues_->AddValue(x);
    yValues_->InsertAt(at, y);
    for (int t = 2; t < ValuesListCount(); ++t) {
        // An extra list the source does not have gets 0, so that all the lists stay the same
        // length.
        double v = t < Source->ValuesListCount() ? Source->ValueListAt(t)->ValueAt(Index) : 0;
        valueLists_[static_cast<std::size_t>(t)]->InsertAt(at, v);
    }
    return at;
}

// Counts on point n here standing for point n in the source. An index outside this series, -1
// included, is ignored.
void TChartSeries::SourcePointDeleted(TChartSeries *, int Index)
{
    if (Index >= 0 && Index < PointCount())
        DeletePoint(Index);
}

// Passes a change on to the linked series. The events are 0 clear, 1 insert, 2 delete, 3 full
// refresh and 4 modified values. Nothing is sent while updates are suspended.
void TChartSeries::NotifyDependents(int Event, int Index)
{
    if (updateLock_ > 0)
        return;
    // Works on a copy of the list, because a dependant's handlers may link or unlink series during
    // the loop.
    for (TChartSeries *d : std::vector<TChartSeries *>(linked_)) {
        switch (Event) {
        case 0:
            if (d->DependentRefresh & TeEngine::drOnClear)
                d->ClearPoints();
            break;
        case 1:
            if ((d->DependentRefresh & TeEngine::drOnInsert) && !d->function_)
                d->AddSourcePoint(this, Index);
            else if (d->function_)
                d->CopyAllFromSource(this);
            break;
        case 2:
            if ((d->DependentRefresh & TeEngine::drOnDelete) && !d->function_)
                d->SourcePointDeleted(this, Index);
            else if (d->function_)
                d->CopyAllFromSource(this);
            break;
        case 3: d->CopyAllFromSource(this); break;
        case 4:
            if (d->DependentRefresh & TeEngine::drOnModify)
                d->CopyAllFromSource(this);
            break;
        default: break;
        }
    }
}

void TChartSeries::PropagateValueChange()
{
    NotifyDependents(3, -1);
    if (chart_)
        chart_->BroadcastSeriesEvent(this, TeEngine::seDataChanged);
}

// Suspensions nest: only the call that brings the count to zero passes the change on. A call
// without a matching suspension is ignored, so the count does not go below zero.
void TChartSeries::ResumeUpdates()
{
    if (updateLock_ > 0) {
        --updateLock_;
        if (updateLock_ == 0)
            PropagateValueChange();
    }
}

void TChartSeries::AfterStreamLoad(const std::vector<std::string> &DataSourceNames)
{
    if (!DataSourceNames.empty()) {
        UnlinkFromSources();
        dataSources_.ClearNoNotify();
        if (TComponent *own = Owner())
            for (const std::string &n : DataSourceNames)
                if (TComponent *c = own->FindComponent(n)) {
                    // A stream may name this series itself, a loop of sources or a
                    // component no function accepts: such a name is passed over, as
                    // one that is not found, rather than linked unchecked.
                    try {
                        // Installed without replacing, so that each name adds a source; with
                        // replacement only the last one found would remain.
                        InstallDataSource(c, false);
                    } catch (const ChartException &) {
                    }
                }
    }
    RequestDataRefresh();
}

void TChartSeries::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomChartSeries::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The function is being freed by someone else, so just the pointer is dropped.
    // SetFunction(nullptr) would delete it a second time.
    if (AComponent == function_)
        function_ = nullptr;
    else if (dataSources_.IndexOf(AComponent) >= 0)
        RemoveDataSource(AComponent);
}

// ---------------------------------------------------------------------------------
// Copying

void TChartSeries::CopySettings(TChartSeries *Source)
{
    // The old source is removed first, so that it does not write its own data over the lists set
    // up below.
    SetDataSource(nullptr);
    // If the two kinds keep their values on different axes, the list settings cross over, so that
    // the value list still gets the settings of the source's value list.
    if (yMandatory_ == Source->yMandatory_) {
        xValues_->CopyFrom(Source->xValues_);
        yValues_->CopyFrom(Source->yValues_);
    } else {
        xValues_->CopyFrom(Source->yValues_);
        yValues_->CopyFrom(Source->xValues_);
    }
    xLabelsSource_ = Source->xLabelsSource_;
    colorSource_ = Source->colorSource_;
    for (int t = 2; t < std::min(ValuesListCount(), Source->ValuesListCount()); ++t)
        ValueListAt(t)->CopyFrom(Source->ValueListAt(t));
    Marks.Assign(&Source->Marks);
    seriesColor_ = Source->seriesColor_;
    autoColor_ = Source->autoColor_;
    colorEachPoint_ = Source->colorEachPoint_;
    // A colour of its own and colouring each point, taken over from another kind, go through
    // this kind's setters too, as when read from a file: a kind whose pen or brush wears the
    // series colour (a fast line, a shape) wears it now, a point series lets each point colour
    // its pointer. A copy of the same kind (a clone) keeps the source's pen and pointer as
    // they are, which may differ from what the setters give.
    if (Source->ClassType() != ClassType()) {
        if (seriesColor_ != clDefault)
            SetSeriesColor(seriesColor_);
        if (colorEachPoint_)
            SetColorEachPoint(true);
    }
    // Compared before valueFormat_ is overwritten; cached texts made in another format must not
    // survive the copy.
    if (valueTexts_ && valueFormat_ != Source->valueFormat_)
        valueTexts_->clear();
    valueFormat_ = Source->valueFormat_;
    percentFormat_ = Source->percentFormat_;
    horizAxis_ = Source->horizAxis_;
    vertAxis_ = Source->vertAxis_;
    customHorizAxis_ = Source->customHorizAxis_;
    customVertAxis_ = Source->customVertAxis_;
    DependentRefresh = Source->DependentRefresh;
    Cursor = Source->Cursor;
    depth_ = Source->depth_;
    // The axis fields were copied directly, without their setters, so the pointers have to be
    // resolved here.
    ResolveAxes();
}

void TChartSeries::CopyFrom(TCustomChartElement *Source)
{
    auto *src = dynamic_cast<TChartSeries *>(Source);
    TCustomChartSeries::CopyFrom(Source);
    if (!src)
        return;
    CopySettings(src);
    if (src->function_ && !function_) {
        TTeeFunction *f = src->function_;
        // The function moves to this series and the source is left without one. The source's field
        // is cleared before SetFunction, so that only one series counts as the owner.
        src->function_ = nullptr;
        SetFunction(f);
    }
    OwnData = src->OwnData;
    auto copyPoints = [&] {
        if (src->colors_)
            colors_ = std::make_unique<std::vector<TColor>>(*src->colors_);
        else
            colors_.reset();
        SuspendUpdates();
        ClearLists();
        for (int t = 0; t < src->PointCount(); ++t)
            AddSourcePointValues(src, t);
        // AddSourcePointValues brings over values only and ClearLists has dropped any colours, so
        // the colours are copied whole once the points are in.
        if (src->colors_)
            colors_ = std::make_unique<std::vector<TColor>>(*src->colors_);
        labels_.CopyFrom(src->labels_);
        // Lowers the count directly instead of calling ResumeUpdates, so dependants are not
        // refreshed from a copy that is only half finished.
        --updateLock_;
    };
    if (Owner() && Owner()->ClassName() == "TContourSeries") {
        copyPoints();
    } else if (src->DataSource() && !src->OwnData) {
        // A copy of a series fed by others is linked to the same sources and gets its points from
        // them rather than from the original.
        for (int i = 0; i < src->dataSources_.Count(); ++i)
            InstallDataSource(src->dataSources_.Items(i), false);
    } else if (src->OwnData || !src->ComponentState().Contains(Classes::csDesigning)) {
        copyPoints();
    }
    RequestDataRefresh();
}

// ---------------------------------------------------------------------------------
// Chart membership

void TChartSeries::SetParentChart(TCustomAxisPanel *Value)
{
    if (chart_ == Value)
        return;
    if (chart_)
        chart_->RemoveSeries(this);
    // The pointer is stored before InsertSeries, so whatever the chart calls on the series while
    // inserting it already finds the new chart. Setting the same chart again returns at once, so
    // the series is not inserted twice.
    TCustomChartElement::SetParentChart(Value);
    Marks.SetParentPanel(Value);
    if (Value)
        Value->InsertSeries(this);
    else
        ResolveAxes();
}

void TChartSeries::AttachedToChart()
{
    // Only a series without a colour of its own takes a free one from the chart. It goes into
    // autoColor_ and seriesColor_ stays clDefault, so the series still counts as automatic.
    if (seriesColor_ == clDefault && chart_) {
        autoColor_ = chart_->FreeSeriesColor(true, this);
        chart_->BroadcastSeriesEvent(this, TeEngine::seChangeColor);
    }
    ResolveAxes();
    RequestDataRefresh();
}

void TChartSeries::DetachedFromChart()
{
    UnlinkFromSources();
    TCustomChartSeries::DetachedFromChart();
    // Runs after the base has cleared chart_, so it sets both resolved pointers to null and the
    // series keeps no axis of the chart it left.
    ResolveAxes();
}

// ---------------------------------------------------------------------------------
// Sample values

namespace {
// One generator serves all series, starting from a fixed seed. The same calls in the same order
// therefore give the same sample values in each run.
std::mt19937 &SampleGenerator()
{
    static std::mt19937 gen(20261212u);
    return gen;
}
} // namespace

void ChartSample::SeedSampleValues(unsigned Seed) { SampleGenerator().seed(Seed); }

// Gives 0 to Limit - 1. A limit of zero or less gives 0, since the distribution needs a range that
// is not empty.
int TChartSeries::RandomBelow(int Limit)
{
    if (Limit <= 0)
        return 0;
    std::uniform_int_distribution<int> d(0, Limit - 1);
    return d(SampleGenerator());
}

// Works out where sample points should lie. If some active series on the chart has points, the
// samples fit the extremes of this series' axes; if not, values span 0 to 1000 and positions run
// from 0 to Count - 1.
TChartSeries::TSeriesRandomBounds TChartSeries::SampleValueRange(int Count)
{
    TSeriesRandomBounds b;
    double minY = 0, maxY = 1000, minX = 0, maxX = std::max(Count - 1, 0);
    bool fromChart = false;
    if (chart_) {
        for (int i = 0; i < chart_->SeriesCount(); ++i) {
            TChartSeries *s = chart_->SeriesAt(i);
            if (s->Active() && s->PointCount() > 0) {
                fromChart = true;
                break;
            }
        }
    }
    if (fromChart && resolvedHoriz_ && resolvedVert_) {
        auto extreme = [&](TChartAxis *a, double &lo, double &hi) {
            lo = chart_->AxisExtreme(a, true);
            hi = chart_->AxisExtreme(a, false);
        };
        extreme(resolvedVert_, minY, maxY);
        // A flat range is widened so that the samples vary: 0 to 0 becomes 0 to 1000, and 50 to 50
        // becomes 50 to 100.
        if (minY == maxY)
            maxY = minY == 0 ? 1000 : 2 * minY;
        extreme(resolvedHoriz_, minX, maxX);
        if (minX == maxX)
            maxX = minX == 0 ? Count - 1 : 2 * minX;
        // For a series with its values in X, the values lie along the horizontal axis, so the two
        // ranges trade places; from here on tmpY always means the value and tmpX the position.
        if (!yMandatory_) {
            std::swap(minX, minY);
            std::swap(maxX, maxY);
        }
    } else if (xValues_->DateTime()) {
        // Date positions start at the beginning of today and step by one day: five points span
        // four days, and 4 / 4 gives a step of 1.
        minX = std::floor(SysUtils::Now());
        maxX = minX + Count - 1;
    }
    b.tmpX = minX;
    // A single point has no interval to divide by, so the whole range is used as the step.
    b.StepX = Count > 1 ? (maxX - minX) / (Count - 1) : maxX - minX;
    b.DifY = std::clamp(maxY - minY, -2147483647.0, 2147483647.0);
    b.MinY = minY;
    b.tmpY = minY + RandomBelow(100) * b.DifY / 100;
    return b;
}

void TChartSeries::AddSamplePoints(int Count, bool ValuesOnly)
{
    TSeriesRandomBounds b = SampleValueRange(Count);
    const double bound = b.DifY / 4;
    for (int t = 0; t < Count; ++t) {
        // A random walk: each value differs from the last by at most an eighth of the range, and
        // fabs folds negative results back up. With a range of 1000 the bound is 250; from 100, a
        // draw of 40 gives 100 + 100 - 125 = 75, and a draw of 0 gives -25, which becomes 25.
        b.tmpY = std::fabs(b.tmpY + RandomBelow(100) * bound / 100 - bound / 2);
        if (ValuesOnly)
            AddValue(b.tmpY, {}, clDefault);
        else {
            if (yMandatory_)
                AddPointXY(b.tmpX, b.tmpY);
            else
                AddPointXY(b.tmpY, b.tmpX);
            b.tmpX += b.StepX;
        }
    }
}

void TChartSeries::FillSampleValues(int Count)
{
    if (Count < 0)
        throw ChartException("FillSampleValues NumValues must be > 0");
    // Zero means the series' own choice: NumSampleValues if it is set, otherwise the default for
    // its kind.
    if (Count == 0)
        Count = NumSampleValues > 0 ? NumSampleValues : DefaultSampleCount();
    ClearPoints();
    // The new seed is drawn from the generator itself, so after SeedSampleValues the samples can
    // still be repeated exactly.
    SampleGenerator().seed(static_cast<unsigned>(RandomBelow(7774444)));
    SuspendUpdates();
    {
        // The guard resumes updates at the end of the block, also on an exception, so dependants
        // are refreshed once, after the points have been put in order.
        TOnExit restored([&] { ResumeUpdates(); });
        AddSamplePoints(Count, false);
        ApplyMandatoryOrder();
    }
    // Marks the points as not being the series' own data, which CopyFrom looks at when it decides
    // whether to copy points.
    OwnData = false;
}

void TChartSeries::SetupGalleryPreview(bool Enabled)
{
    FillSampleValues(4);
    Marks.SetVisible(false);
    Marks.Font()->SetSize(7);
    Marks.Callout()->SetLength(4);
    Marks.SetDrawEvery(2);
    // Written directly, as the SetSeriesColor call below deals with the repaint.
    colorEachPoint_ = true;
    if (Enabled) {
        const bool first = chart_ && chart_->SeriesCount() > 0 && chart_->SeriesAt(0) == this;
        // The first series on the chart takes palette entry 0 and any other takes entry 3, so that
        // two previews side by side can be told apart. Without a chart there is no palette to ask,
        // and silver is used.
        SetSeriesColor(chart_ ? chart_->PaletteColor(first ? 0 : 3) : clSilver);
    } else {
        SetSeriesColor(clSilver);
    }
}
