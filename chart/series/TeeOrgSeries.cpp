/*
 * Draws a tree of text boxes in which a point is a node and its Y value is the index of its
 * parent. The box of a node is the item at the same index, so adding, deleting and swapping points
 * must change both lists together. Drawing measures the boxes, cuts loops in the parent links,
 * then places the tree from the top down, one group of siblings at a time. The resulting bounds
 * are kept in the items, and the pixel and hit-test methods read them, so their answers reflect
 * the last drawing.
 */
#include "chart/series/TeeOrgSeries.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeOrgSeriesEdit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------
// TOrgShape, TOrgItem, TOrgItemCollection, TSpacing

TOrgShape::TOrgShape(TCustomTeePanel *Parent) : TTextShape(Parent)
{
    SetCustomPosition(true);
    SetTextAlignment(Controls::taCenter);
    RecordDefaults();
}

std::optional<bool> TOrgShape::PropStored(std::string_view name) const
{
    // the layout places every box anew at each drawing
    if (name == "Left" || name == "Top")
        return false;
    return TTextShape::PropStored(name);
}

TOrgItem::TOrgItem(TCollection *Collection) : TCollectionItem(Collection), format_(std::make_unique<TOrgShape>())
{
    // The owning series may not be on a chart yet, so the panel given here can be null.
    // AttachedToChart and the drawing set it again.
    if (auto *items = dynamic_cast<TOrgItemCollection *>(Collection); items && items->Series())
        format_->SetParentPanel(items->Series()->ParentChart());
}

void TOrgItem::Assign(TPersistent *Source)
{
    if (auto *i = dynamic_cast<TOrgItem *>(Source))
        format_->Assign(i->format_.get());
    else
        TCollectionItem::Assign(Source);
}

TOrgItemCollection::TOrgItemCollection(TOrgSeries *Owner)
    : TCollection(Owner, CollectionItemClass<TOrgItem>()), series_(Owner)
{
    PropName = "Items";
}

void TSpacing::Set(int &Field, int Value)
{
    // The callback runs only on a real change; for the series it triggers a repaint.
    if (Field != Value) {
        Field = Value;
        if (changed_)
            changed_(this);
    }
}

void TSpacing::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TSpacing *>(Source)) {
        // Both fields are written directly and the callback runs once. Going through Set could
        // repaint twice, the first time with only one of the values copied.
        horizontal_ = s->horizontal_;
        vertical_ = s->vertical_;
        if (changed_)
            changed_(this);
    } else {
        TPersistent::Assign(Source);
    }
}

// ---------------------------------------------------------------------------------
// TOrgSeries

TOrgSeries::TOrgSeries(TComponent *AOwner)
    : TChartSeries(AOwner), format_(std::make_unique<TOrgShape>()),
      items_(std::make_unique<TOrgItemCollection>(this)),
      spacing_(std::make_unique<TSpacing>([this](TObject *) { RepaintChart(); }))
{
    // Node positions come from the tree and not from the axes, so choosing points by their place
    // on the axes has no meaning here.
    CalcVisiblePoints = false;
    SetShowInLegend(false);
    Pen.SetEndStyle(TeCanvas::esSquare);
    Pen.RecordDefaults();
    spacing_->RecordDefaults();
    RecordDefaults();
}

TOrgSeries::~TOrgSeries() = default;

void TOrgSeries::SetLineStyle(TeeOrgSeries::TOrgLineStyle v)
{
    if (v != lineStyle_) {
        lineStyle_ = v;
        RepaintChart();
    }
}

// Appends a box styled after the series' own format and adds no point. Callers are responsible for
// keeping the number of boxes in step with the number of points.
TOrgItem *TOrgSeries::NewItem(const std::string &Text)
{
    TOrgItem *item = items_->Add();
    item->Format()->Assign(format_.get());
    // Set after the style has been copied, so the panel is the series' own chart whatever the copy
    // brought along.
    item->Format()->SetParentPanel(ParentChart());
    item->Format()->SetText(Text);
    return item;
}

// The parent's index is stored as the value of the new point, and -1 makes a root.
int TOrgSeries::AddNode(const std::string &Text, int Parent) { return AddValue(Parent, Text); }

int TOrgSeries::AddPointXY(double X, double Y, const std::string &Label, TColor Color)
{
    const int index = TChartSeries::AddPointXY(X, Y, Label, Color);
    // Points that were added without boxes first get empty ones, so that the new box lands at the
    // index of its point. With three such points, the fourth call adds three empty boxes and then
    // the labelled one. If there are already as many boxes as points, none is added.
    while (items_->Count() < PointCount() - 1)
        NewItem({});
    if (PointCount() == items_->Count() + 1)
        NewItem(Label);
    return index;
}

// Reads the parent link from the Y value. In a series of five points, 2 gives 2, while -1, 2.5 and
// 7 all give -1.
int TOrgSeries::ParentOf(int Index) const
{
    const double p = YValueAt(Index);
    // a parent that is not a point of this series makes a root
    return p >= 0 && p < PointCount() && p == std::floor(p) ? int(p) : -1;
}

void TOrgSeries::DeletePoint(int Index)
{
    if (Index < 0 || Index >= PointCount())
        return;
    // the node and its whole subtree, each once even when parent links loop
    std::vector<char> doomed(std::size_t(PointCount()), 0);
    doomed[std::size_t(Index)] = 1;
    // A child may have a lower index than its parent, so one pass can miss it. The passes repeat
    // until one marks nothing new, and since marks are not taken back, this ends even with looping
    // links.
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < PointCount(); ++i) {
            const int p = ParentOf(i);
            if (!doomed[std::size_t(i)] && p >= 0 && doomed[std::size_t(p)]) {
                doomed[std::size_t(i)] = 1;
                grew = true;
            }
        }
    }
    // Going from the highest index down keeps the marks for the remaining indexes valid, since a
    // removal shifts only the points above it.
    for (int i = PointCount() - 1; i >= 0; --i) {
        if (!doomed[std::size_t(i)])
            continue;
        TChartSeries::DeletePoint(i);
        if (i < items_->Count())
            items_->Delete(i);
        // Parents above the removed point moved down by one, so links to them follow: after
        // removing 2, a link to 5 becomes 4. No surviving node links to the removed point itself,
        // because its children were marked as well.
        for (int k = 0; k < PointCount(); ++k)
            if (YValueAt(k) > i)
                SetYValueAt(k, YValueAt(k) - 1);
    }
}

void TOrgSeries::ClearLists()
{
    TChartSeries::ClearLists();
    // While loading, the boxes may already have been read, and clearing the points must not
    // discard them.
    if (!IsLoading())
        items_->Clear();
}

void TOrgSeries::SwapPoints(int A, int B)
{
    TChartSeries::SwapPoints(A, B);
    if (A >= 0 && B >= 0 && A < items_->Count() && B < items_->Count() && A != B) {
        // Both pointers are fetched before the first move, since that move shifts the items in
        // between. Swapping 0 and 2 turns a, x, b into x, b, a and then into b, x, a.
        TOrgItem *a = items_->Item(A), *b = items_->Item(B);
        a->SetIndex(B);
        b->SetIndex(A);
    }
}

// Gives boxes to the points that lack one, taking the text from the label at the index the new box
// will have. Existing boxes are left alone.
void TOrgSeries::FillItems()
{
    while (items_->Count() < PointCount())
        NewItem(PointLabel(items_->Count()));
}

void TOrgSeries::Loaded()
{
    TChartSeries::Loaded();
    // Stored data may contain points without boxes, so the missing ones are made once the base
    // class has finished loading.
    FillItems();
}

void TOrgSeries::AttachedToChart()
{
    TChartSeries::AttachedToChart();
    // Boxes created before the series joined this chart still refer to the old panel or to none,
    // so they are all pointed at the new one.
    format_->SetParentPanel(ParentChart());
    for (int i = 0; i < items_->Count(); ++i)
        items_->Item(i)->Format()->SetParentPanel(ParentChart());
}

// Returns the place from the last layout, or a default rectangle when the index has no box.
TRect TOrgSeries::NodeBounds(int Index) const
{
    return Index >= 0 && Index < items_->Count() ? items_->Item(Index)->Format()->ShapeBounds : TRect();
}

int TOrgSeries::PointPixelX(int Index) const
{
    const TRect r = NodeBounds(Index);
    return (r.Left + r.Right) / 2;
}

// Together with PointPixelX this makes the bottom centre of the box the node's position on screen.
int TOrgSeries::PointPixelY(int Index) const { return NodeBounds(Index).Bottom; }

// The edges count as inside, and where boxes overlap the lowest index wins.
int TOrgSeries::PointIndexAt(int X, int Y)
{
    const int n = std::min(items_->Count(), PointCount());
    for (int i = 0; i < n; ++i) {
        const TRect r = NodeBounds(i);
        if (X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom)
            return i;
    }
    return -1;
}

// Follows parent links upwards from every node and returns one node per loop, at which the loop is
// to be cut. With 1 linked to 2, 2 to 3 and 3 to 1, the walk from 1 returns to 1 and reports 1. A
// node has only one parent, so a chain can run into at most one loop.
std::vector<int> TOrgSeries::CycleBreaks() const
{
    // 0 not yet seen, 1 on the chain being walked, 2 done
    const int n = PointCount();
    std::vector<char> state(std::size_t(n), 0);
    std::vector<int> breaks;
    for (int start = 0; start < n; ++start) {
        std::vector<int> chain;
        int i = start;
        while (i >= 0 && state[std::size_t(i)] == 0) {
            state[std::size_t(i)] = 1;
            chain.push_back(i);
            i = ParentOf(i);
        }
        // Stopping at a node marked 2 means joining a chain already examined, whose loop, if any,
        // is already reported. Only a node marked 1 reveals a new loop.
        if (i >= 0 && state[std::size_t(i)] == 1) {
            // the walk came back to itself: break the loop at its lowest node
            int lowest = i;
            // For a node that is its own parent this loop does not run, and the node itself is the
            // break.
            for (int k = ParentOf(i); k != i; k = ParentOf(k))
                lowest = std::min(lowest, k);
            breaks.push_back(lowest);
        }
        for (int k : chain)
            state[std::size_t(k)] = 2;
    }
    // The walk finds loops in no particular index order; sorting makes the drawing report them by
    // rising index.
    std::sort(breaks.begin(), breaks.end());
    return breaks;
}

// Works in stages: prepare and measure the boxes, build lists of roots and children with loops
// cut, then place and draw level by level. A parent is placed before its children, whose position
// and connecting lines depend on its final bounds.
void TOrgSeries::DrawVisiblePoints()
{
    TChartSeries::DrawVisiblePoints();
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    const int n = std::min(items_->Count(), PointCount());
    // A node shows its point's label. Where the box's own text differs (a chart stored so,
    // or a label changed by a program) a copy of the box carries the label for this drawing:
    // drawing never writes the stored text.
    std::vector<std::unique_ptr<TOrgShape>> relabelled(static_cast<std::size_t>(n));
    const auto shown = [&](int i) -> TOrgShape * {
        TOrgShape *s = items_->Item(i)->Format();
        return relabelled[std::size_t(i)] ? relabelled[std::size_t(i)].get() : s;
    };
    for (int i = 0; i < n; ++i) {
        TOrgShape *s = items_->Item(i)->Format();
        s->SetParentPanel(chart);
        if (s->Text() != PointLabel(i)) {
            auto copy = std::make_unique<TOrgShape>();
            copy->Assign(s);
            copy->SetText(PointLabel(i));
            copy->SetParentPanel(chart);
            relabelled[std::size_t(i)] = std::move(copy);
        }
        if (s->AutoSize()) {
            TOrgShape *measured = shown(i);
            // The old bounds are saved first because the measured shape may be this very box, in
            // which case measuring overwrites them. The right and bottom of the result are used as
            // width and height from the old corner.
            const TRect old = s->ShapeBounds;
            measured->CalcAutoSize(chart);
            const TRect size = measured->ShapeBounds;
            s->ShapeBounds = TRect(old.Left, old.Top, old.Left + size.Right, old.Top + size.Bottom);
        }
    }
    std::vector<char> isBreak(std::size_t(n), 0);
    for (int b : CycleBreaks())
        if (b < n) {
            isBreak[std::size_t(b)] = 1;
            if (OnCycle)
                OnCycle(this, b);
        }
    // the effective parent: loops are cut and links outside the items ignored
    std::vector<int> parent(std::size_t(n), -1);
    std::vector<std::vector<int>> children{std::size_t(n)};
    std::vector<int> roots;
    for (int i = 0; i < n; ++i) {
        // A node chosen as a break is treated as a root here, but its stored parent value is not
        // changed.
        const int p = isBreak[std::size_t(i)] ? -1 : ParentOf(i);
        parent[std::size_t(i)] = p < n ? p : -1;
        // A hidden node enters no list, so its children's list is never reached and the whole
        // branch below it stays undrawn.
        if (!items_->Item(i)->Format()->Visible())
            continue;
        if (parent[std::size_t(i)] < 0)
            roots.push_back(i);
        else
            children[std::size_t(parent[std::size_t(i)])].push_back(i);
    }
    TCanvas3D &c = chart->Canvas();
    c.AssignPen(Pen);
    const bool is3D = chart->View3D();
    const auto line = [&](int x0, int y0, int x1, int y1) {
        if (is3D)
            c.LineAtZ(x0, y0, x1, y1, StartZ);
        else
            c.Line(x0, y0, x1, y1);
    };
    const int dx = is3D ? chart->Width3D : 0, dy = is3D ? -chart->Height3D : 0;
    const int hSpace = spacing_->Horizontal(), vSpace = spacing_->Vertical();
    // One group of siblings still to be placed: the index of their parent, or -1 for the roots,
    // the x position to centre them on, and the top of their row.
    struct Level {
        int Parent, Centre, Top;
    };
    // levels waiting to be laid out; a list instead of recursion keeps deep trees safe
    std::vector<Level> pending{{-1, (chart->ChartRect.Left + chart->ChartRect.Right) / 2, chart->ChartRect.Top}};
    while (!pending.empty()) {
        const Level level = pending.back();
        pending.pop_back();
        const std::vector<int> &nodes = level.Parent < 0 ? roots : children[std::size_t(level.Parent)];
        if (nodes.empty())
            continue;
        // Total width of the row: three boxes 100 pixels wide with a spacing of 10 need 20 + 300 =
        // 320, so the first one starts 160 left of the centre.
        int W = hSpace * (int(nodes.size()) - 1);
        for (int i : nodes)
            W += std::max(0, items_->Item(i)->Format()->ShapeBounds.Right - items_->Item(i)->Format()->ShapeBounds.Left + 1);
        int x0 = level.Centre + dx - W / 2;
        int H = 0, firstX = 0, lastX = 0, lineY = 0;
        TOrgShape *m = level.Parent >= 0 ? items_->Item(level.Parent)->Format() : nullptr;
        const bool single = nodes.size() == 1;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            TOrgShape *s = items_->Item(nodes[k])->Format();
            TRect &b = s->ShapeBounds;
            const int w = b.Right - b.Left, h = b.Bottom - b.Top;
            // The position is written to the item's own box even when a relabelled copy is drawn,
            // because the hit test, the connecting lines and the children's rows read it from
            // there.
            b = TRect(x0, level.Top + dy, x0 + w, level.Top + dy + h);
            const int centre = (b.Left + b.Right) / 2;
            if (k == 0)
                firstX = centre;
            lastX = centre;
            if (m) {
                const int mCentre = (m->ShapeBounds.Left + m->ShapeBounds.Right) / 2;
                if (lineStyle_ == TeeOrgSeries::lsDiagonal) {
                    // An only child is joined with a vertical line at the parent's centre, which
                    // avoids a slight slant from rounding the two centres.
                    line(single ? mCentre : centre, b.Top, mCentre, m->ShapeBounds.Bottom);
                } else {
                    // With several children this is a short stub from halfway up the gap, to be
                    // joined by the horizontal bar below. An only child gets one line straight
                    // from the parent's bottom.
                    lineY = single ? m->ShapeBounds.Bottom : b.Top - vSpace / 2;
                    line(centre, lineY, centre, b.Top);
                }
            }
            TOrgShape *drawn = shown(nodes[k]);
            const std::string &text = drawn->Text();
            // the box splits its text at the line separator only (a line feed is dropped)
            const int lines = int(std::count(text.begin(), text.end(), TeeProcs::TeeLineSeparator)) + 1;
            drawn->DrawText(*chart, b, lines, 0);
            // Drawing the box may leave another pen selected, so the pen for the connecting lines
            // is chosen again.
            c.AssignPen(Pen);
            // The tallest box sets the height of the row, so the children of all siblings in this
            // group start at the same top.
            H = std::max(H, b.Bottom - b.Top + 1);
            x0 += w + 1;
            if (k + 1 < nodes.size())
                x0 += hSpace;
            else if (const TTeeShadow *sh = s->ShadowIfAny(); sh && sh->Visible() && sh->HorizSize() > 0)
                x0 += sh->HorizSize();
        }
        if (lineStyle_ == TeeOrgSeries::lsSquared && nodes.size() > 1 && m)
            line(firstX, lineY, lastX, lineY);
        // children levels, last first so that the list hands them out in index order
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            const int i = *it;
            if (children[std::size_t(i)].empty())
                continue;
            const TRect &b = items_->Item(i)->Format()->ShapeBounds;
            // The parent's half of the connection, needed only when there is a bar to meet. In a
            // flat chart with a spacing of 20 it ends 10 below the row, where the children's bar
            // runs. An only child draws the whole line itself.
            if (children[std::size_t(i)].size() > 1 && lineStyle_ == TeeOrgSeries::lsSquared)
                line((b.Left + b.Right) / 2, b.Bottom, (b.Left + b.Right) / 2, level.Top + H + vSpace / 2);
            pending.push_back({i, (b.Left + b.Right) / 2, level.Top + H + vSpace});
        }
    }
}

// Adds a fixed tree of six nodes and ignores both arguments. The indexes returned by AddNode serve
// as parent links, so the tree stays correct when the series already holds nodes.
void TOrgSeries::AddSamplePoints(int, bool)
{
    static const char *const first[] = {"John", "Anne", "Peter", "Mary", "David", "Laura", "Paul", "Susan", "Mark"};
    static const char *const last[] = {"Smith", "Brown", "Taylor", "Wilson", "Clark", "Hall", "Young", "King", "Wright"};
    const auto name = [] {
        return std::string(first[RandomBelow(9)]) + " " + last[RandomBelow(9)] + TeeProcs::TeeLineSeparator;
    };
    const int president = AddNode(name() + "President", -1);
    AddNode(name() + "Sales Director", president);
    const int product = AddNode(name() + "Product Manager\rUSA", president);
    AddNode(name() + "Asian Sales", product);
    const int human = AddNode(name() + "Human Relations", president);
    AddNode(name() + "Assistant", human);
}

void TOrgSeries::CopyFrom(TCustomChartElement *Source)
{
    TChartSeries::CopyFrom(Source);
    if (auto *o = dynamic_cast<TOrgSeries *>(Source)) {
        // Comes after the base class has copied the points, so that the source's own boxes, with
        // their styles, are the ones that remain.
        items_->Assign(o->items_.get());
        lineStyle_ = o->lineStyle_;
        spacing_->Assign(o->spacing_.get());
    } else {
        // Points taken over from another kind get their boxes now, as a file holding the
        // points alone gets them when read, so that what is saved is what is read back.
        FillItems();
    }
}

namespace TeeOrgSeries {

namespace {
std::string &msgOrgChart = TeeProTexts::Text(225);
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    // The static initialiser runs once, so further calls register neither the editor nor the
    // series again.
    static const bool done = [] {
        TeeOrgSeriesEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TOrgSeries>(), &msgOrgChart, &msgPageExtended, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeOrgSeries
