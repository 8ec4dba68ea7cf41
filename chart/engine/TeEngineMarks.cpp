// Placing, stacking apart, drawing, finding and streaming the marks of a series' points.
#include "chart/engine/Series.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeHtml.h"

#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

// Splits at '\r' and swallows a '\n' right after it, so "a\r\nb" gives "a" and "b", while a '\n'
// on its own stays inside its line. The result has at least one entry: an empty text gives one
// empty line, and a text ending in '\r' gives a last empty line.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\r', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
}

// The remainder in C++ keeps the sign of the dividend, so 360 is added before a second remainder:
// -90 becomes 270, 725 becomes 5 and 360 becomes 0.
int NormalAngle(int a) { return ((a % 360) + 360) % 360; }

} // namespace

// ============================================================ TMargins

TMargins::TMargins(TNotifyEvent onChange, int horizDefault)
    : OnChange(std::move(onChange)), left_(horizDefault), right_(horizDefault), horizDefault_(horizDefault)
{
}

// Shared by the setters of single sides, which pass the field by reference. An unchanged value
// returns early, so it raises no notification.
void TMargins::Set(int &field, int v)
{
    if (field == v)
        return;
    field = v;
    if (OnChange)
        OnChange(this);
}

void TMargins::SetUnits(TMarginUnits v)
{
    if (units_ == v)
        return;
    units_ = v;
    if (OnChange)
        OnChange(this);
}

// Writes both sides before notifying, so the listener runs once and sees them equal. Unlike Set,
// it notifies even when the value was already there.
void TMargins::SetHorizontal(int v)
{
    left_ = right_ = v;
    if (OnChange)
        OnChange(this);
}

// Turns the four margins into pixels and keeps them in the Pixel fields, which DrawTextIn reads
// later. Width and Height are those of the bare text: they must be taken before the margins are
// added to them, or a percentage would be worked out of a size that already holds it.
void TMargins::CalcPixels(int Width, int Height, int FontHeight)
{
    switch (units_) {
    case TeEngine::maPercentFont: {
        // A side counts in fiftieths of the font's height: 20 with a font 12 pixels high is 20 * 2
        // / 100 * 12 = 4.8, rounded to 5.
        const auto px = [FontHeight](int side) { return TeCanvas::Round(side * 2 / 100.0 * FontHeight); };
        PixelLeft = px(left_);
        PixelTop = px(top_);
        PixelRight = px(right_);
        PixelBottom = px(bottom_);
        break;
    }
    case TeEngine::maPercentSize:
        PixelLeft = TeCanvas::Round(left_ / 100.0 * Width);
        PixelRight = TeCanvas::Round(right_ / 100.0 * Width);
        PixelTop = TeCanvas::Round(top_ / 100.0 * Height);
        PixelBottom = TeCanvas::Round(bottom_ / 100.0 * Height);
        break;
    case TeEngine::maPixels:
        PixelLeft = left_;
        PixelTop = top_;
        PixelRight = right_;
        PixelBottom = bottom_;
        break;
    }
}

// Copies the fields directly instead of going through the setters, so five values raise a single
// notification. horizDefault_ is left alone: PropStored goes on judging the left and right margins
// by this object's own default, not the source's.
void TMargins::Assign(TPersistent *Source)
{
    if (auto *m = dynamic_cast<TMargins *>(Source)) {
        left_ = m->left_;
        top_ = m->top_;
        right_ = m->right_;
        bottom_ = m->bottom_;
        units_ = m->units_;
        if (OnChange)
            OnChange(this);
        return;
    }
    TPersistent::Assign(Source);
}

// Left and right are compared with the default given to the constructor, top and bottom with a
// fixed 5. A name that is not a margin's gives no answer, rather than false.
std::optional<bool> TMargins::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "Left"))
        return left_ != horizDefault_;
    if (Classes::SameText(name, "Right"))
        return right_ != horizDefault_;
    if (Classes::SameText(name, "Top"))
        return top_ != 5;
    if (Classes::SameText(name, "Bottom"))
        return bottom_ != 5;
    if (Classes::SameText(name, "Units"))
        return units_ != TeEngine::maPercentFont;
    return std::nullopt;
}

// ============================================================ positions

TSeriesMarkPosition *TSeriesMarksPositions::PositionAt(int Index) const
{
    // Null has two causes here: an index out of range, or a slot within range that was skipped
    // when a later one was set. Callers walking the list must test each entry.
    if (Index < 0 || Index >= Count())
        return nullptr;
    return items_[static_cast<std::size_t>(Index)];
}

// Hands out an entry that may still hold the values of a deleted position, so the caller has to
// overwrite all of it, as SetPosition does.
TSeriesMarkPosition *TSeriesMarksPositions::NewEntry()
{
    if (!freed_.empty()) {
        TSeriesMarkPosition *p = freed_.back();
        freed_.pop_back();
        return p;
    }
    if (blockUsed_ == blockSize_) {
        // small for a few marks, growing to blocks of thousands for many
        blockSize_ = std::min<std::size_t>(std::max<std::size_t>(blockSize_ * 2, 16), 4096);
        blocks_.push_back(std::make_unique<TSeriesMarkPosition[]>(blockSize_));
        blockUsed_ = 0;
    }
    // Entries live in blocks that are not resized once made, so the address stays valid while
    // items_ and blocks_ grow.
    return &blocks_.back()[blockUsed_++];
}

void TSeriesMarksPositions::Grow(int N)
{
    // Slots added here are null until SetPosition fills them. The list is not shortened by a
    // smaller N.
    if (Count() < N)
        items_.resize(static_cast<std::size_t>(N));
}

// Stores a copy of P, so later changes to the caller's P do not reach the list. An index past the
// end stretches the list and leaves null slots in between; a negative one is ignored and answers
// null.
TSeriesMarkPosition *TSeriesMarksPositions::SetPosition(int Index, const TSeriesMarkPosition &P)
{
    if (Index < 0)
        return nullptr;
    // The lowest index touched since the last ForgetChanges. OverlapIndexUpTo compares it with
    // what its table has read, so a path that alters stored positions without lowering it would
    // leave old bounds in the table.
    changedFrom_ = std::min(changedFrom_, Index);
    Grow(Index + 1);
    TSeriesMarkPosition *&slot = items_[static_cast<std::size_t>(Index)];
    if (!slot)
        slot = NewEntry();
    *slot = P;
    return slot;
}

bool TSeriesMarksPositions::HasCustom() const
{
    return std::any_of(items_.begin(), items_.end(), [](const auto &p) { return p && p->Custom; });
}

// Puts the box centred above the point with its last row on Y, and both arrow ends on the point. A
// mark 40 by 16 at (100, 50) gets Left 80 and Top 35, so its rows run from 35 to 50. P needs its
// Width and Height beforehand. Though const, the method also moves the symbol of the owning marks.
void TSeriesMarksPositions::MovePosition(TSeriesMarkPosition &P, int X, int Y) const
{
    P.ArrowFromX = P.ArrowToX = X;
    P.ArrowFromY = P.ArrowToY = Y;
    P.Left = X - P.Width / 2;
    P.Top = Y - P.Height + 1;
    if (TSeriesMarksSymbol *s = owner_ ? owner_->SymbolIfAny() : nullptr) {
        // The size is read before the corner moves and set again afterwards, so the symbol travels
        // without being stretched.
        const int w = s->BoundsWidth(), h = s->BoundsHeight();
        s->ShapeBounds.Left = P.Left + 2;
        s->ShapeBounds.Top = P.Top + 2;
        s->SetBoundsWidth(w);
        s->SetBoundsHeight(h);
    }
}

// The entry goes to freed_ for NewEntry to hand out again. Later positions move down by one index,
// which is why changedFrom_ drops to Index even though their values are the same.
void TSeriesMarksPositions::Delete(int Index)
{
    if (Index >= 0 && Index < Count()) {
        if (TSeriesMarkPosition *p = items_[static_cast<std::size_t>(Index)])
            freed_.push_back(p);
        items_.erase(items_.begin() + Index);
        changedFrom_ = std::min(changedFrom_, Index);
    }
}

void TSeriesMarksPositions::DeleteRange(int Start, int N)
{
    if (Start < 0 || Start >= Count() || N <= 0)
        return;
    // The end is cut at the list's: with 5 entries, Start 3 and N 10 remove entries 3 and 4.
    const auto first = items_.begin() + Start, last = items_.begin() + std::min(Count(), Start + N);
    // Entries are collected for reuse before the erase, which would lose their addresses; empty
    // slots have nothing to give back.
    std::copy_if(first, last, std::back_inserter(freed_), [](const TSeriesMarkPosition *p) { return p != nullptr; });
    items_.erase(first, last);
    changedFrom_ = std::min(changedFrom_, Start);
}

// ============================================================ items

TMarksItem::TMarksItem(TCustomTeePanel *parent) : TTeeCustomShape(parent)
{
    color_ = clInfoBk;
    InitShadow(*shadow_);
    RecordDefaults();
}

TMarksItem::~TMarksItem() = default;

// The list is made on the first call, so a mere read of the text creates one. textSet_ turns true
// only when the lines change, which keeps an item that was only looked at apart from one with a
// text of its own.
TStrings *TMarksItem::Text()
{
    if (!text_) {
        text_ = std::make_unique<TStringList>();
        text_->OnChange = [this](TObject *) {
            textSet_ = true;
            Repaint();
        };
    }
    return text_.get();
}

// Null drops both the list and the flag, bringing the item back to having no text of its own. Any
// other list is copied, and textSet_ is set here as well, so the flag does not depend on the copy
// raising a change.
void TMarksItem::SetText(TStrings *v)
{
    if (!v) {
        text_.reset();
        textSet_ = false;
        Repaint();
        return;
    }
    Text()->Assign(v);
    textSet_ = true;
}

std::optional<bool> TMarksItem::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "Text"))
        return text_ && text_->Count() > 0;
    return TTeeCustomShape::PropStored(name);
}

void TMarksItem::Assign(TPersistent *Source)
{
    if (auto *i = dynamic_cast<TMarksItem *>(Source)) {
        SetText(i->text_.get());
        // SetText has just set the flag to true for any list, so the source's own flag has to be
        // copied after it. In the other order, a source whose list was made but left unset would
        // give a copy that counts as set.
        textSet_ = i->textSet_;
    }
    TTeeCustomShape::Assign(Source);
    if (auto *i = dynamic_cast<TMarksItem *>(Source))
        visible_ = i->visible_;
}

TMarksItem *TMarksItems::At(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return items_[static_cast<std::size_t>(Index)].get();
}

// Unlike At, this creates what is missing: asking for item 4 of an empty list makes five slots, of
// which only the last holds an item. Items are held by pointer, so one returned earlier stays
// where it is when the list grows.
TMarksItem *TMarksItems::ItemAt(int Index, TCustomTeePanel *Parent)
{
    if (Index < 0)
        return nullptr;
    if (Count() <= Index)
        items_.resize(static_cast<std::size_t>(Index) + 1);
    auto &slot = items_[static_cast<std::size_t>(Index)];
    if (!slot)
        slot = std::make_unique<TMarksItem>(Parent);
    return slot.get();
}

void TMarksItems::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        items_.erase(items_.begin() + Index);
}

// Items are erased together with their slots and later ones move down, in step with what
// DeleteRange of the positions does to its indexes.
void TMarksItems::DeleteRange(int Start, int N)
{
    if (Start < 0 || Start >= Count() || N <= 0)
        return;
    items_.erase(items_.begin() + Start, items_.begin() + std::min(Count(), Start + N));
}

void TMarksItems::SetParentPanel(TCustomTeePanel *p)
{
    for (auto &i : items_)
        if (i)
            i->SetParentPanel(p);
}

// ============================================================ symbol

TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomTeePanel *parent) : TTeeCustomShape(parent)
{
    // Set before RecordDefaults, so that a hidden symbol is the recorded starting state.
    visible_ = false;
    InitShadow(*shadow_);
    RecordDefaults();
}

// ============================================================ TSeriesMarks

TSeriesMarks::TSeriesMarks(TChartSeries *series) : TTeeCustomShape(nullptr), series_(series)
{
    visible_ = false;
    color_ = clInfoBk;
    InitShadow(*shadow_);
    // Made before RecordDefaults runs. The 20 becomes the left and right default that the margins'
    // PropStored compares with.
    margins_ = std::make_unique<TMargins>([this](TObject *) { Repaint(); }, 20);
    RecordDefaults();
}

TSeriesMarks::~TSeriesMarks() = default;

std::unique_ptr<TTeeGradient> TSeriesMarks::GradientClass()
{
    auto g = std::make_unique<TTeeGradient>();
    g->SetDirection(TeCanvas::gdRightLeft);
    g->SetStartColor(clSilver);
    g->SetEndColor(clWhite);
    g->RecordDefaults();
    // Attached last, so the values set above are in place before any change is passed on to the
    // marks.
    g->OnChange = [this](TObject *s) { CanvasChanged(s); };
    return g;
}

void TSeriesMarks::RepaintSeries()
{
    if (series_)
        series_->RepaintChart();
    else
        Repaint();
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle v)
{
    if (style_ != v) {
        style_ = v;
        RepaintSeries();
    }
}

// With a series, the field is handed over by reference for the series to write and repaint;
// without one there is nothing to repaint, so the value is just stored. The next three setters
// work the same way.
void TSeriesMarks::SetAngle(int v)
{
    if (series_)
        series_->SetIntegerAndRepaint(angle_, v);
    else
        angle_ = v;
}

void TSeriesMarks::SetDrawEvery(int v)
{
    if (series_)
        series_->SetIntegerAndRepaint(drawEvery_, v);
    else
        drawEvery_ = v;
}

void TSeriesMarks::SetClip(bool v)
{
    if (series_)
        series_->SetBooleanAndRepaint(clip_, v);
    else
        clip_ = v;
}

void TSeriesMarks::SetMultiLine(bool v)
{
    if (series_)
        series_->SetBooleanAndRepaint(multiLine_, v);
    else
        multiLine_ = v;
}

void TSeriesMarks::SetTextAlign(Controls::TAlignment v)
{
    if (textAlign_ != v) {
        textAlign_ = v;
        Repaint();
    }
}

// Creates the callout, so it is for callers that mean to change it. Code that only draws goes
// through EffectiveCallout and leaves callout_ null, and CalloutLength and CalloutDistance read
// the pointer directly.
TMarksCallout *TSeriesMarks::Callout()
{
    if (!callout_) {
        callout_ = std::make_unique<TMarksCallout>(series_);
        callout_->SetParentPanel(parent_);
    }
    return callout_.get();
}

void TSeriesMarks::SetCallout(TMarksCallout *v)
{
    if (!v)
        callout_.reset();
    else
        Callout()->Assign(v);
}

// Gives a kind of series its own starting length. Recording it as the default after setting it is
// what lets CopyFrom recognise such a callout, by a recorded length that differs from a new one's.
void TSeriesMarks::SetKindCalloutLength(int Length)
{
    Callout()->SetLength(Length);
    callout_->RecordDefault("Length");
}

TTeeCustomShapeBrushPen *TSeriesMarks::CalloutObject() { return Callout(); }
// The 8 here and the 0 for the distance answer for marks without a callout. They have to agree
// with what a newly made TMarksCallout holds, because that is what EffectiveCallout draws with in
// this case.
int TSeriesMarks::CalloutLength() const { return callout_ ? callout_->Length() : 8; }
int TSeriesMarks::CalloutDistance() const { return callout_ ? callout_->Distance() : 0; }

void TSeriesMarks::SetCalloutObject(TTeeCustomShapeBrushPen *v)
{
    if (!v)
        callout_.reset();
    else
        Callout()->Assign(v);
}

TChartPen *TSeriesMarks::Arrow() { return Callout()->Arrow(); }
void TSeriesMarks::SetArrow(TChartPen *v) { Callout()->SetArrow(v); }
// Read without making a callout: marks without one draw as with a new one, whose length it
// gives, and every new series' marks record it among their defaults.
int TSeriesMarks::ArrowLength() { return CalloutLength(); }
void TSeriesMarks::SetArrowLength(int v) { Callout()->SetLength(v); }

TSeriesMarksSymbol *TSeriesMarks::Symbol()
{
    if (!symbol_)
        symbol_ = std::make_unique<TSeriesMarksSymbol>(parent_);
    return symbol_.get();
}

void TSeriesMarks::SetSymbol(TSeriesMarksSymbol *v)
{
    if (!v)
        symbol_.reset();
    else
        Symbol()->Assign(v);
}

// Passes the panel only to the parts that exist. A callout, symbol or item made later takes the
// panel when it is created, and the default callout gets it in PaintMark.
void TSeriesMarks::SetParentPanel(TCustomTeePanel *p)
{
    TTeeCustomShape::SetParentPanel(p);
    if (callout_)
        callout_->SetParentPanel(p);
    if (symbol_)
        symbol_->SetParentPanel(p);
    Items.SetParentPanel(p);
}

// An item at this index overrides the format of all the marks; without one the marks themselves
// are the format. The const_cast is there because callers receive a format they can change.
TTeeCustomShape *TSeriesMarks::FormatOf(int Index) const
{
    if (TMarksItem *i = Items.At(Index))
        return i;
    return const_cast<TSeriesMarks *>(this);
}

// Works in both directions. For a mark that was not moved, P is written to the store; for a moved
// one (Custom), the stored position is written over P, so the caller goes on to paint the mark
// where the user left it.
void TSeriesMarks::StorePosition(int Index, TSeriesMarkPosition &P)
{
    if (Index < 0)
        return;
    TSeriesMarkPosition *stored = Positions.PositionAt(Index);
    if (!stored) {
        TSeriesMarkPosition fresh;
        stored = Positions.SetPosition(Index, fresh);
    }
    if (!stored->Custom) {
        Positions.SetPosition(Index, P);
        return;
    }
    // Taken before P is overwritten, because the arrow of a moved mark may have to start at the
    // point's present place rather than at the stored one.
    const bool keep = P.ArrowFix;
    const int fromX = P.ArrowFromX, fromY = P.ArrowFromY;
    P = *stored;
    // A stored arrow that is fixed to its point takes the start just measured in P. If P's own
    // start was not measured, there is no such start and zero is used.
    if (P.ArrowFix) {
        P.ArrowFromX = keep ? fromX : 0;
        P.ArrowFromY = keep ? fromY : 0;
    }
}

// Without a callout, a second object with a new one's values is used instead of filling callout_.
// That keeps drawing from creating a callout that CopyFrom and PropStored would then find.
TMarksCallout &TSeriesMarks::EffectiveCallout()
{
    if (callout_)
        return *callout_;
    if (!defaultCallout_)
        defaultCallout_ = std::make_unique<TMarksCallout>(series_);
    return *defaultCallout_;
}

void TSeriesMarks::ApplyCallout(TSeriesMarkPosition &P) { EffectiveCallout().ApplyToPosition(P); }

// How far the view moves the arrow's end on the screen: a point at (100, 50) projected to (112,
// 43) gives (12, -7). The offset is zero in a flat chart, and also where the canvas draws text in
// 3D itself, as text is then placed by its Z.
TPoint TSeriesMarks::ProjectionOffset(int X, int Y) const
{
    TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
    if (!chart || !chart->View3D() || chart->Canvas().DrawsText3D())
        return TPoint(0, 0);
    const TPoint q = chart->Canvas().ProjectPoint(X, Y, ZPosition);
    return TPoint(q.X - X, q.Y - Y);
}

TRect TSeriesMarks::MarkBounds(const TSeriesMarkPosition &P) const
{
    TRect r = P.BoundsRect();
    if (pen_->Visible()) {
        r.Right += pen_->Width();
        r.Bottom += pen_->Width();
    }
    if (shadow_ && shadow_->Visible()) {
        // A shadow widens only the side it falls on: an offset of 3 moves Right by 3, an offset of
        // -3 moves Left by 3 the other way.
        const int h = shadow_->HorizSize(), v = shadow_->VertSize();
        (h > 0 ? r.Right : r.Left) += h;
        (v > 0 ? r.Bottom : r.Top) += v;
    }
    const TPoint d = ProjectionOffset(P.ArrowToX, P.ArrowToY);
    return TRect(r.Left + d.X, r.Top + d.Y, r.Right + d.X, r.Bottom + d.Y);
}

// Index holds the bounds of the stored marks from First up to, but not including, End. Both are
// kept to tell whether the table can serve the next question.
struct TSeriesMarks::TOverlapTable {
    TeeMarksOverlap::TOverlapIndex Index;
    int First, End;
};

// Opens a run of placings: between this and EndPlacing, AvoidOverlap may use a table. An older
// table is dropped because pen, shadow or view may have changed since, and its bounds were worked
// out from them.
void TSeriesMarks::BeginPlacing()
{
    placing_ = true;
    overlap_.reset();
}

void TSeriesMarks::EndPlacing()
{
    placing_ = false;
    overlap_.reset();
}

// The table holding the bounds of the marks stored from First to Index - 1, when placing
// many marks; null when they are to be compared one by one. The marks' pen, shadow and
// view do not change while a series places its marks, so bounds worked out earlier in the
// placing still hold unless their positions changed.
TeeMarksOverlap::TOverlapIndex *TSeriesMarks::OverlapIndexUpTo(int First, int Index) const
{
    First = std::max(0, First);
    // Below IndexedOverlapFrom earlier marks, building a table is skipped and the caller compares
    // them itself. Outside a placing no table is used, whatever the number of marks.
    if (!placing_ || Index - First < std::max(IndexedOverlapFrom, 0))
        return nullptr;
    // The table can only be added to. It is thrown away if it starts at another mark, if it
    // already holds marks from Index on, or if a position it has read was changed since.
    if (overlap_ && (overlap_->First != First || overlap_->End > Index || Positions.ChangedFrom() < overlap_->End))
        overlap_.reset();
    if (!overlap_) {
        // The page and a quarter of it around; marks pushed farther are compared one by
        // one. A large page is covered from its middle, within a table of bounded size.
        TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
        const double pageW = std::clamp(chart ? chart->Width() : 0, 16, 1 << 16);
        const double pageH = std::clamp(chart ? chart->Height() : 0, 16, 1 << 16);
        constexpr double MostCells = 1 << 21;
        // Page and margin together are one and a half times the page each way, scaled down evenly
        // to keep within MostCells. A page of 1000 by 800 gives 1500 by 1200 cells and fits; one
        // of 2000 by 1000 would need 4.5 million, so both sides shrink by about 0.68, to some 2048
        // by 1024.
        const double shrink = std::min(1.0, std::sqrt(MostCells / (1.5 * pageW * 1.5 * pageH)));
        int w = int(1.5 * pageW * shrink), h = int(1.5 * pageH * shrink);
        // Around a small page the marks are larger than the page (a pie filling it, its marks
        // round it): a window of its size would leave nearly every mark to be compared one by
        // one with every other, so it reaches SmallestWindow pixels either way, as far as the
        // cells allow.
        constexpr int SmallestWindow = 1024;
        // For a page of 200 by 100, w and h start at 300 and 150, and both become 1024. Each side
        // is bounded by the cells the other leaves over, so widening one cannot push the table
        // past MostCells.
        w = std::max(w, int(std::min<double>(SmallestWindow, MostCells / std::max(h, 1))));
        h = std::max(h, int(std::min<double>(SmallestWindow, MostCells / std::max(w, 1))));
        // Centres the window on the page, so its corner may be negative: with the page of 200 by
        // 100 it starts at (-412, -462).
        const int left = int(pageW / 2) - w / 2, top = int(pageH / 2) - h / 2;
        overlap_ = std::make_unique<TOverlapTable>(
            TOverlapTable{TeeMarksOverlap::TOverlapIndex(TRect(left, top, left + w, top + h)), First, First});
    }
    // Adds only the marks stored since the last call. When marks are placed in rising order, each
    // one's bounds are worked out once for the whole run.
    for (int i = overlap_->End; i < Index; ++i)
        if (const TSeriesMarkPosition *other = Positions.PositionAt(i))
            overlap_->Index.Add(MarkBounds(*other));
    overlap_->End = Index;
    // Must follow the reading above. When the mark at Index is stored next, the lowest change
    // becomes Index, which equals End, so the table survives; a change to any earlier mark falls
    // below End and has it rebuilt.
    Positions.ForgetChanges();
    return &overlap_->Index;
}

// Moves P up or down away from the marks stored from First to Index - 1. Those must be stored
// already, and P itself is not stored here. In the one-by-one comparison each push is measured
// against the box where it first stood, and the pushes are added up.
void TSeriesMarks::AvoidOverlap(int First, int Index, TSeriesMarkPosition &P) const
{
    const TRect b = MarkBounds(P);
    std::int64_t dy = 0;
    if (const TeeMarksOverlap::TOverlapIndex *index = OverlapIndexUpTo(First, Index))
        dy = index->Push(b);
    else
        for (int i = std::max(0, First); i < Index; ++i)
            if (const TSeriesMarkPosition *other = Positions.PositionAt(i))
                dy += TeeMarksOverlap::PushFrom(MarkBounds(*other), b);
    const auto moved = [dy](std::int32_t v) { return std::int32_t(std::int64_t(v) + dy); };
    // The box, the arrow's end and its middle point move together, while ArrowFromY stays, so the
    // arrow still starts at the series' point.
    P.Top = moved(P.Top);
    P.ArrowToY = moved(P.ArrowToY);
    if (P.HasMid)
        P.MidPointY = moved(P.MidPointY);
}

// Searches from the last mark to the first, so where marks overlap the one with the highest index
// is found. Marks left out by the drawing step are passed over, and -1 means that none was hit.
int TSeriesMarks::MarkIndexAt(int X, int Y) const
{
    const int every = DrawEveryStep();
    const TPoint at(X, Y);
    for (int i = Positions.Count() - 1; i >= 0; --i) {
        if (i % every != 0)
            continue;
        const TSeriesMarkPosition *p = Positions.PositionAt(i);
        if (!p)
            continue;
        // Stored positions do not contain the projection, because DrawMark stores them before
        // PaintMark shifts its own copy. It has to be added here to meet the mark on the screen.
        const TPoint d = ProjectionOffset(p->ArrowToX, p->ArrowToY);
        const TRect r(p->Left + d.X, p->Top + d.Y, p->Left + d.X + p->Width, p->Top + d.Y + p->Height);
        if (angle_ > 0) {
            const auto poly = TeeProcs::RotatedRectCorners(r, NormalAngle(angle_));
            // The 3 is the index of the last corner, not the number of corners.
            if (TeCanvas::PointInPolygon(at, poly.data(), 3))
                return i;
        } else if (X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom)
            return i;
    }
    return -1;
}

// The width of the text alone, without margins, symbol or frame. The font is put on the canvas
// first because the measuring uses the canvas's current one; without a chart the answer is 0.
int TSeriesMarks::MarkTextWidth(int Index) const
{
    TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
    if (!chart)
        return 0;
    chart->Canvas().AssignFont(*FormatOf(Index)->Font());
    int lines = 0;
    return chart->MultiLineTextWidth(series_->MarkText(Index), lines);
}

// Only lifts the Custom flag; the old coordinates stay until the next StorePosition, which then
// overwrites them with the computed ones.
void TSeriesMarks::ResetPositions()
{
    for (int i = 0; i < Positions.Count(); ++i)
        if (TSeriesMarkPosition *p = Positions.PositionAt(i))
            p->Custom = false;
    RepaintSeries();
}

void TSeriesMarks::ClearPositions()
{
    Positions.Clear();
    // Reading the "Items" property sets this flag, so the first clearing after a load spares the
    // items just read and uses the flag up. From the next clearing on, items go together with the
    // positions.
    if (itemsJustRead_)
        itemsJustRead_ = false;
    else
        Items.Clear();
}

// The storing comes first because it may replace P by the place the user gave the mark; painting
// first would draw a moved mark at its computed place.
void TSeriesMarks::DrawMark(int Index, TColor Color, TSeriesMarkPosition &P, const std::string &Text)
{
    StorePosition(Index, P);
    PaintMark(*FormatOf(Index), Color, P, Text);
}

namespace {

// Whether marks are painted flat, unturned, as plain text: their pixels are then known
// from their boxes.
bool PaintedFlat(TCustomAxisPanel *Chart, int Angle, const TTeeCustomShape &Format)
{
    return Chart && !Chart->View3D() && !Chart->Canvas().DrawsInTrue3D() && Angle % 360 == 0 &&
           Format.TextFormat() != TeCanvas::ttfHtml;
}

// The box PaintMark paints a mark placed at P in.
TRect MarkBox(TCustomAxisPanel &Chart, const TSeriesMarkPosition &P)
{
    // With chart bounds starting at (200, 100), a moved mark kept at (30, 10) has its box at (230,
    // 110). A computed position is used as it stands.
    const TPoint origin = P.Custom ? TPoint(Chart.ChartBounds.Left, Chart.ChartBounds.Top) : TPoint(0, 0);
    return TRect(P.Left + origin.X, P.Top + origin.Y, P.Left + origin.X + P.Width, P.Top + origin.Y + P.Height);
}

int ShadowReach(const TTeeShadow *Shadow)
{
    if (!Shadow || !Shadow->Visible())
        return 0;
    // One figure for every side, whatever the direction of the shadow: offsets 3 and -4 give 2 *
    // (3 + 4) + 2 = 16.
    return 2 * (std::abs(Shadow->HorizSize()) + std::abs(Shadow->VertSize())) + 2;
}

// R grown by how far a shadow falls beyond it: a blurred one spreads from the shape's
// corner over twice its offset and a pixel more, towards the offset.
TRect WithShadow(const TRect &R, const TTeeShadow *Shadow)
{
    if (!Shadow || !Shadow->Visible())
        return R;
    // Offsets 3 and -2 move Right by 1 + 6 = 7, Top up by 4 and Bottom down by 1, and leave Left
    // alone.
    const int h = Shadow->HorizSize(), v = Shadow->VertSize();
    return TRect(R.Left - (h < 0 ? -2 * h : 0), R.Top - (v < 0 ? -2 * v : 0), R.Right + 1 + (h > 0 ? 2 * h : 0),
                 R.Bottom + 1 + (v > 0 ? 2 * v : 0));
}

TRect Grown(const TRect &R, int By) { return TRect(R.Left - By, R.Top - By, R.Right + By, R.Bottom + By); }

TRect Joined(const TRect &A, const TRect &B)
{
    return TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom));
}

// Where the shadow of a mark's box can paint, as PaintRotatedOnPanel paints it on the
// canvas: the box moved, where it is not blurred; as far as a blur spreads otherwise.
TRect ShadowReachOf(TCanvas3D &Canvas, const TTeeCustomShape &Format, const TRect &Box)
{
    const TTeeShadow *shadow = Format.ShadowIfAny();
    // The shadow itself is asked first for an exact reach. It may give none, and ellipses and
    // formats with transparency are not put to it; these take the wider estimate below.
    if (shadow && shadow->Visible() && Format.Transparency() == 0 && Format.ShapeStyle() != TeeProcs::fosEllipse)
        if (const std::optional<TRect> reach = shadow->FlatShapeReach(
                Canvas, Box, Format.ShapeStyle() == TeeProcs::fosRoundRectangle ? Format.RoundSize() : 0))
            return *reach;
    const TRect spread = WithShadow(Box, shadow);
    // A visible shadow makes the estimate at least a pixel larger than the box, so equality means
    // there is no shadow, which is reported as an empty rectangle.
    return spread == Box ? TRect() : spread;
}

} // namespace

// A rectangle round everything PaintMark would draw for P: box, frame, shadows, symbol and
// callout. It is estimated generously, since leaving out painted pixels would be worse than taking
// in some extra. An empty result means that the extent cannot be told, not that nothing is
// painted. A change to what PaintMark draws has to be followed here.
TRect TSeriesMarks::PaintedReach(TTeeCustomShape &Format, const TSeriesMarkPosition &P)
{
    TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
    if (!PaintedFlat(chart, angle_, Format))
        return TRect();
    // A wide frame and the shadows reach past the box, drawn by the pixel rules of the
    // canvas; the text was measured to fit inside it.
    const TChartPen &frame = *Format.Pen();
    // A frame wider than one pixel spreads to both sides of the edge: a width of 5 adds 5 / 2 + 1
    // = 3. A frame of one pixel stays on the box and adds nothing.
    int by = frame.Visible() && frame.Width() > 1 ? frame.Width() / 2 + 1 : 0;
    if (symbol_ && symbol_->ShouldDraw())
        by += ShadowReach(symbol_->ShadowIfAny()) + std::max(symbol_->Pen()->Width(), 1);
    const TRect box = Grown(MarkBox(*chart, P), by);
    TRect reach = WithShadow(box, Format.Font()->ShadowIfAny());
    if (const TRect shadow = ShadowReachOf(chart->Canvas(), Format, MarkBox(*chart, P)); !shadow.IsEmpty())
        reach = Joined(reach, shadow);
    TMarksCallout &callout = EffectiveCallout();
    if (callout.Visible() || callout.Arrow()->Visible()) {
        const TPoint origin = P.Custom ? TPoint(chart->ChartBounds.Left, chart->ChartBounds.Top) : TPoint(0, 0);
        // The same choice of origins as in PaintMark: an arrow start taken from the point already
        // stands in page coordinates, while the end and the middle of a moved mark count from the
        // chart's bounds.
        const TPoint from = P.ArrowFix ? TPoint(0, 0) : origin;
        TRect line(P.ArrowFromX + from.X, P.ArrowFromY + from.Y, P.ArrowFromX + from.X, P.ArrowFromY + from.Y);
        line = Joined(line, TRect(P.ArrowToX + origin.X, P.ArrowToY + origin.Y, P.ArrowToX + origin.X,
                                  P.ArrowToY + origin.Y));
        if (P.HasMid)
            line = Joined(line, TRect(P.MidPointX + origin.X, P.MidPointY + origin.Y, P.MidPointX + origin.X,
                                      P.MidPointY + origin.Y));
        // Room round the bare line for what is drawn on it: the pen's width, the arrow head and,
        // for a visible callout, its shape at the end with frame and shadow.
        int ends = 2 + std::max(callout.Arrow()->Width(), 1);
        if (callout.ArrowHead() != Series::ahNone)
            ends += std::abs(callout.ArrowHeadSize());
        if (callout.Visible())
            ends += std::max(std::abs(callout.HorizSize()), std::abs(callout.VertSize())) +
                    std::max(callout.Pen()->Width(), 1) + ShadowReach(callout.Shadow()) + 2;
        reach = Joined(reach, Grown(line, ends));
    }
    return reach;
}

// The counterpart of PaintedReach, estimated the other way: the part of the box that is sure to be
// filled with an opaque colour. A clear or patterned brush, a picture, a gradient, transparency or
// a shape other than a rectangle, plain or rounded, gives an empty result.
TRect TSeriesMarks::PaintedOver(TTeeCustomShape &Format, const TSeriesMarkPosition &P) const
{
    TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
    if (!PaintedFlat(chart, angle_, Format) || Format.Transparent() || Format.Transparency() > 0)
        return TRect();
    const TChartBrush &brush = *Format.Brush();
    const TBackImage *picture = Format.PictureIfAny();
    const TTeeGradient *gradient = Format.GradientIfAny();
    const bool solid = brush.Style() == Graphics::bsSolid && !brush.HasImage() && !brush.Bitmap() &&
                       Format.Color() != clNone && Format.Color() != clDefault &&
                       !(picture && picture->HasGraphic()) && !(gradient && gradient->Visible());
    const TChartObjectShapeStyle shape = Format.ShapeStyle();
    if (!solid || (shape != TeeProcs::fosRectangle && shape != TeeProcs::fosRoundRectangle))
        return TRect();
    // A solid frame paints the box's edge, a fill alone one pixel less; rounded corners and
    // a bevel are kept clear of.
    const TChartPen &frame = *Format.Pen();
    int in = frame.Visible() && frame.Style() == Graphics::psSolid && frame.Color() != clNone ? 0 : 1;
    if (Format.Bevel() != ExtCtrls::bvNone)
        in += std::max(Format.BevelWidth(), 0);
    // The inset takes the full corner size on all four sides: a rounded box without frame or bevel
    // and with a RoundSize of 4 is drawn in by 1 + 4 = 5, so a box 40 wide leaves 30.
    if (shape == TeeProcs::fosRoundRectangle)
        in += std::max(Format.RoundSize(), 0);
    const TRect box = MarkBox(*chart, P);
    TRect over(box.Left + in, box.Top + in, box.Right - in, box.Bottom - in);
    // A box too small for its insets would come out turned inside out, so it is reported as empty.
    return over.Right > over.Left && over.Bottom > over.Top ? over : TRect();
}

// Cuts what the shadow reaches outside Over into at most four strips. With a reach of (5, 5, 50,
// 30) and Over (5, 5, 45, 25), the result is (5, 25, 50, 30) below and (45, 5, 50, 25) on the
// right; the strips above and on the left have no extent and are dropped.
std::vector<TRect> TSeriesMarks::ShadowOutside(TTeeCustomShape &Format, const TSeriesMarkPosition &P,
                                              const TRect &Over) const
{
    TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
    const TTeeShadow *shadow = Format.ShadowIfAny();
    if (!chart || !shadow || !shadow->Visible() || (shadow->HorizSize() == 0 && shadow->VertSize() == 0) ||
        Over.IsEmpty())
        return {};
    const TRect reach = ShadowReachOf(chart->Canvas(), Format, MarkBox(*chart, P));
    if (reach.IsEmpty())
        return {};
    std::vector<TRect> strips;
    const auto add = [&](int L, int T, int R, int B) {
        if (R > L && B > T)
            strips.emplace_back(L, T, R, B);
    };
    add(reach.Left, reach.Top, reach.Right, std::min(Over.Top, reach.Bottom));
    add(reach.Left, std::max(Over.Bottom, reach.Top), reach.Right, reach.Bottom);
    // The side strips run only over Over's height, since the strips above and below take the full
    // width. That way no two strips overlap.
    add(reach.Left, Over.Top, std::min(Over.Left, reach.Right), Over.Bottom);
    add(std::max(Over.Right, reach.Left), Over.Top, reach.Right, Over.Bottom);
    return strips;
}

std::vector<TRect> TSeriesMarks::ShadowCover(TTeeCustomShape &Format, const TSeriesMarkPosition &P) const
{
    TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
    const TTeeShadow *shadow = Format.ShadowIfAny();
    // the shadow's lines take the frame's pen as PaintMark gives it to the canvas: copied
    // onto the pixels, without a pattern of dots
    const TChartPen &frame = *Format.Pen();
    if (!chart || !shadow || !shadow->Visible() || !frame.Visible() || frame.Mode() != Graphics::pmCopy ||
        frame.SmallDots() || PaintedOver(Format, P).IsEmpty())
        return {};
    // The corner size counts only for rounded rectangles; for a plain one RoundSize may hold a
    // value that is not drawn.
    const int corner = Format.ShapeStyle() == TeeProcs::fosRoundRectangle ? Format.RoundSize() : 0;
    return shadow->FlatShapeCover(chart->Canvas(), MarkBox(*chart, P), corner);
}

// Paints from back to front: callout line, box, symbol, text, so that the box hides the end of the
// line beneath it. P needs its size and arrow ends, and Text should be the one P was measured for.
// Without a chart nothing is drawn and P is left as it was.
void TSeriesMarks::PaintMark(TTeeCustomShape &F, TColor Color, TSeriesMarkPosition &P, const std::string &Text)
{
    TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    // A moved mark is kept relative to the chart's own drawing area, so it follows the chart
    // when that is drawn somewhere else (a print, a picture into part of a page). Computed
    // positions come from the axes, which already stand in that area; so does an arrow start
    // that was taken from the point.
    const TPoint origin = P.Custom ? TPoint(chart->ChartBounds.Left, chart->ChartBounds.Top) : TPoint(0, 0);
    const TPoint fromOrigin = P.ArrowFix ? TPoint(0, 0) : origin;
    TMarksCallout &callout = EffectiveCallout();
    if (callout.Visible() || callout.Arrow()->Visible()) {
        callout.SetParentPanel(chart);
        callout.DrawCallout(Color, TPoint(P.ArrowFromX + fromOrigin.X, P.ArrowFromY + fromOrigin.Y), P.HasMid,
                            ZPosition, TPoint(P.ArrowToX + origin.X, P.ArrowToY + origin.Y),
                            TPoint(P.MidPointX + origin.X, P.MidPointY + origin.Y));
    }
    if (F.Transparent()) {
        c.Brush().SetStyle(Graphics::bsClear);
        c.SetBackgroundMode(cbmTransparent);
    } else
        c.AssignBrushColor(*F.Brush(), F.Color());
    c.AssignPen(*F.Pen());
    const TPoint d = ProjectionOffset(P.ArrowToX, P.ArrowToY);
    // The shift goes into the caller's P, not into the stored copy. Painting again with the same P
    // in a projected view would shift the box a second time.
    P.Left += d.X;
    P.Top += d.Y;
    TRect box(P.Left + origin.X, P.Top + origin.Y, P.Left + origin.X + P.Width, P.Top + origin.Y + P.Height);
    const int angle = NormalAngle(angle_);
    F.PaintRotatedOnPanel(*chart, box, ZPosition + 1, angle, !LeavesShadowOut);
    c.AssignFont(*F.Font());
    const int h = std::abs(c.Font().Height());
    TRect text = box;
    text.Left = box.Left + 2;
    if (symbol_ && symbol_->ShouldDraw()) {
        // The symbol shows the point's colour for this mark only: the colours the user
        // gave it come back afterwards, set while it has no panel to ask for a repaint.
        const TColor ownColor = symbol_->Color(), ownBrush = symbol_->Brush()->Color();
        auto recolour = [this, chart](TColor shape, TColor brush) {
            symbol_->SetParentPanel(nullptr);
            symbol_->Brush()->SetColor(brush);
            symbol_->SetColor(shape);
            symbol_->SetParentPanel(chart);
        };
        recolour(Color, Color);
        // Runs when this block ends, also by an exception, so the symbol has its own colours back
        // before the text is drawn.
        const TOnExit restore([&] { recolour(ownColor, ownBrush); });
        // A square sized by the font: with h 12 and a box at (100, 50) it is (104, 53, 111, 60), 7
        // pixels each way. The text area then starts at 100 + 2 + 7 + 4 = 113.
        symbol_->ShapeBounds = TRect(box.Left + 4, box.Top + 3, box.Left + h - 1, box.Top + h - 2);
        symbol_->PaintRotatedOnPanel(*chart, symbol_->ShapeBounds, ZPosition + 1, angle);
        text.Left = box.Left + 2 + symbol_->BoundsWidth() + 4;
    } else
        text.Left = box.Left;
    c.Brush().SetStyle(Graphics::bsClear);
    c.SetBackgroundMode(cbmTransparent);
    // Has to come after AssignFont above, which would put the format's colour back. Only the
    // canvas's font is changed, so the format keeps its colour.
    if (pointColorText_)
        c.Font().SetColor(Color);
    const bool html = F.TextFormat() == TeCanvas::ttfHtml;
    DrawTextIn(c, text, Text, html);
}

void TSeriesMarks::DrawText(const TRect &R, const std::string &Text)
{
    TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
    if (chart)
        DrawTextIn(chart->Canvas(), R, Text, TextFormat() == TeCanvas::ttfHtml);
}

// Draws the text within R less the margins in pixels. Those are whatever the last CalcPixels left,
// so the mark has to be measured before its text is drawn. The alignment and the frame's pen are
// those of the marks, even when an item gives the format.
void TSeriesMarks::DrawTextIn(TCanvas3D &c, const TRect &R, const std::string &Text, bool Html)
{
    const TMargins &m = *margins_;
    // The middle of the area between the margins, not of R: from 100 to 160 with margins of 10 and
    // 2 it is (110 + 158) / 2 = 134.
    const int cx = (R.Left + m.PixelLeft + R.Right - m.PixelRight) / 2;
    const int cy = (R.Top + m.PixelTop + R.Bottom - m.PixelBottom) / 2;
    int x = cx;
    unsigned align = GDI::TA_CENTER;
    if (textAlign_ == Controls::taRightJustify) {
        x = R.Right - m.PixelRight;
        align = GDI::TA_RIGHT;
    } else if (textAlign_ == Controls::taLeftJustify) {
        x = R.Left + m.PixelLeft;
        align = GDI::TA_LEFT;
    }
    if (Html) {
        const TSize e = TeeHtml::MeasureHtmlText(c, Text);
        // The HTML text is drawn from its left edge, so the anchor is turned into one here by
        // taking off half or all of the measured width. This branch returns before the angle is
        // looked at, so such text stays upright.
        const int left = align == GDI::TA_CENTER ? x - e.cx / 2 : align == GDI::TA_RIGHT ? x - e.cx : x;
        TeeHtml::DrawHtmlText(c, left, R.Top + m.PixelTop, Text);
        return;
    }
    const int lh = c.LineHeight();
    const int penTerm = pen_->Visible() ? (pen_->Width() - 1) / 2 : 0;
    const int angle = NormalAngle(angle_);
    TCustomAxisPanel *chart = series_ ? series_->ParentChart() : nullptr;
    const bool text3D = chart && chart->View3D() && c.DrawsText3D();
    c.SetTextAlign(align);
    // Puts the canvas back to left alignment on every way out, as code drawing after this may
    // count on it.
    TOnExit restore([&c] { c.SetTextAlign(GDI::TA_LEFT); });
    const auto lines = Lines(Text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int line = static_cast<int>(n);
        if (angle == 0) {
            const int y = R.Top + m.PixelTop + line * lh + penTerm;
            // Flat lines can be left out one by one: if the canvas can tell what a line would
            // paint and TextCovered says that area is covered, it is not drawn. Without the
            // callback or without a known area the line is drawn.
            if (text3D)
                c.TextOut3D(x, y, ZPosition, lines[n]);
            else if (const std::optional<TRect> reach = TextCovered ? c.TextOutReach(x, y, lines[n]) : std::nullopt;
                     !reach || !TextCovered(*reach))
                c.TextOut(x, y, lines[n]);
            continue;
        }
        const double a = angle * M_PI / 180;
        // The line's distance from the centre before turning, which sine and cosine then lay along
        // the turned direction. At 90 degrees, in a box from 100 to 120 without margins and with a
        // thin frame, the first line has dd = 110 - 120 = -10 and lands at cx - 10 + 1, and each
        // further line sits one line height to the right.
        const int dd = line * lh + cy - R.Bottom - m.PixelBottom + penTerm;
        const int lx = cx + TeCanvas::Round(std::sin(a) * dd) + (angle == 90 ? 1 : 0);
        const int ly = cy + TeCanvas::Round(std::cos(a) * dd);
        if (text3D)
            c.RotatedTextOut3D(lx, ly, ZPosition, lines[n], angle);
        else
            c.RotatedTextOut(lx, ly, lines[n], angle);
    }
}

// Copies the format and the items but not the positions, which belong to the points of each
// series. Items are merged by index: one that the source lacks stays as it is here. Copying from
// itself is refused.
void TSeriesMarks::CopyFrom(TSeriesMarks *Source)
{
    if (!Source || Source == this)
        return;
    angle_ = Source->angle_;
    if (Source->callout_) {
        Callout()->Assign(Source->callout_.get());
    } else if (callout_) {
        // The source's marks draw as with a new callout. A callout of the kind's own (a
        // bar's, whose recorded length is not a new one's) stays with a new one's values, so
        // that the length other than the kind's is saved; any other is freed.
        TMarksCallout fresh(series_);
        const std::string *own = callout_->DefaultText("Length");
        const std::string *plain = fresh.DefaultText("Length");
        if (own && plain && *own != *plain)
            callout_->Assign(&fresh);
        else
            callout_.reset();
    }
    clip_ = Source->clip_;
    drawEvery_ = Source->drawEvery_;
    style_ = Source->style_;
    margins_->Assign(Source->margins_.get());
    multiLine_ = Source->multiLine_;
    if (Source->symbol_)
        Symbol()->Assign(Source->symbol_.get());
    else
        symbol_.reset();
    textAlign_ = Source->textAlign_;
    for (int i = 0; i < Source->Items.Count(); ++i)
        if (TMarksItem *item = Source->Items.At(i))
            ItemAt(i)->Assign(item);
    TTeeCustomShape::Assign(Source);
    visible_ = Source->visible_;
}

void TSeriesMarks::Assign(TPersistent *Source)
{
    if (auto *m = dynamic_cast<TSeriesMarks *>(Source)) {
        CopyFrom(m);
        RepaintSeries();
        return;
    }
    TTeeCustomShape::Assign(Source);
}

namespace {

// Whether two parts of one class hold the same published values, sub-objects included:
// what a save of either writes is then the same.
bool SamePublishedValues(const TObject *A, const TObject *B, int Depth = 0)
{
    // With a null or with different classes, only the same pointer counts as equal, so two nulls
    // match and a null beside an object does not.
    if (!A || !B || typeid(*A) != typeid(*B))
        return A == B;
    // Ends the descent if objects refer to each other in a circle. Answering "different" errs
    // towards writing the part rather than losing a setting.
    if (Depth > 16)
        return false;
    for (const TypInfo::TPropInfo &p : TypInfo::GetPropList(A)) {
        if (p.Kind == TypInfo::TTypeKind::tkMethod || p.Kind == TypInfo::TTypeKind::tkUnknown)
            continue;
        // A value stored on one side only makes the saves differ. One stored on neither side is
        // not written, so its content is not compared.
        if (TypInfo::IsStoredProp(A, p.Name) != TypInfo::IsStoredProp(B, p.Name))
            return false;
        if (!TypInfo::IsStoredProp(A, p.Name))
            continue;
        if (p.Kind == TypInfo::TTypeKind::tkClass) {
            if (!SamePublishedValues(TypInfo::GetObjectProp(A, p.Name), TypInfo::GetObjectProp(B, p.Name), Depth + 1))
                return false;
        } else if (TypInfo::GetPropText(A, p.Name) != TypInfo::GetPropText(B, p.Name))
            return false;
    }
    return true;
}

} // namespace

std::optional<bool> TSeriesMarks::PropStored(std::string_view name) const
{
    // The callout keeps its arrow and length; Color is written as BackColor.
    if (Classes::SameText(name, "ArrowLength") || Classes::SameText(name, "Arrow") ||
        Classes::SameText(name, "Color"))
        return false;
    // The callout and the symbol are made on first use, by a page of the editor that only
    // shows them too: one that still holds what a new one holds is not written, so that
    // looking at the marks leaves the saved chart as it was (reading it back gives marks
    // without one, which draw as with a new one).
    if (Classes::SameText(name, "Callout")) {
        if (!callout_)
            return false;
        const TMarksCallout fresh(series_);
        return !SamePublishedValues(callout_.get(), &fresh);
    }
    if (Classes::SameText(name, "Symbol")) {
        if (!symbol_)
            return false;
        const TSeriesMarksSymbol fresh(parent_);
        return !SamePublishedValues(symbol_.get(), &fresh);
    }
    return TTeeCustomShape::PropStored(name);
}

void TSeriesMarks::DefineProperties(TFiler *Filer)
{
    TTeeCustomShape::DefineProperties(Filer);
    Filer->DefineProperty(
        "Items",
        [this](TReader &r) {
            // Read into a scratch list, so that a damaged list leaves the items as they were.
            TMarksItems read;
            int index = 0;
            TMarksItemGap gap;
            r.ReadClassedItems("ItemClass", [&](const std::string &className) -> TPersistent * {
                // Counts gaps as well as items. A list of an item, an empty slot and another item
                // is written as three entries, so the last one comes back at index 2, beside its
                // own point.
                const int at = index++;
                // A gap's content is read into a throwaway object, and its slot stays empty.
                if (className == "TMarksItemGap")
                    return &gap;
                if (className != "TMarksItem")
                    throw EFilerError("Class " + className + " is not a marks item");
                return read.ItemAt(at, parent_);
            });
            // Reached only if the whole list was read; an exception above leaves both Items and
            // the flag untouched.
            Items = std::move(read);
            // Lets the items survive the next ClearPositions, which would otherwise empty them.
            itemsJustRead_ = true;
        },
        [this](TWriter &w) {
            // One object serves for all empty slots, since it only marks their place.
            TMarksItemGap gap;
            std::vector<TPersistent *> items;
            for (int i = 0; i < Items.Count(); ++i)
                items.push_back(Items.At(i) ? static_cast<TPersistent *>(Items.At(i)) : &gap);
            w.WriteClassedItems(items, "ItemClass");
        },
        Items.Count() > 0);
}

// ============================================================ the series' side

namespace {

// At least the width the lines of a plain text take in a font whose widest character is
// Widest pixels: a byte of a character beyond ASCII counts twice (fallback fonts may be
// wider); -1 for a text with other control characters (a tab's width is the tab stop's).
int WidthAtMost(const std::string &Text, int Widest, const std::array<int, 128> *CharWidths, int &Lines)
{
    // Starts at one because each '\r' adds a line after it: "ab\rc" has 2. An empty text has none,
    // so it gets no height.
    Lines = Text.empty() ? 0 : 1;
    std::int64_t line = 0, most = 0;
    for (const char ch : Text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\r') {
            ++Lines;
            most = std::max(most, line);
            line = 0;
        } else if (b < 0x20 && b != '\n')
            return -1;
        else if (CharWidths && b >= 0x20 && b < 0x7F)
            line += std::int64_t((*CharWidths)[b]) + 1;
        else
            line += b < 0x80 ? Widest : 2 * std::int64_t(Widest);
    }
    // Four spare pixels come on top of one per known character: "Hi" with widths 7 and 3 gives 8 +
    // 4 + 4 = 16. The sum runs in 64 bits, and a result above 2^24 is refused, which keeps the
    // conversion to int within range.
    most = std::max(most, line) + 4;
    return most > (std::int64_t(1) << 24) ? -1 : int(most);
}

} // namespace

// Builds the box outwards: text, margins, room for the symbol, frame, and at the end the place
// above (X, Y). Without a chart the text and margins count as zero. Roughly lets an upper bound
// replace the costly text measure, and TextWidth and LineHeight pass in values the caller already
// knows.
void TChartSeries::MeasureMark(TTeeCustomShape &Format, const std::string &Text, TSeriesMarkPosition &P, int X, int Y,
                               bool Roughly, const std::array<int, 128> *CharWidths, const int *TextWidth,
                               const int *LineHeight)
{
    int w = 0, h = 0, lh = 0;
    if (chart_) {
        TCanvas3D &c = chart_->Canvas();
        c.AssignFont(*Format.Font());
        const TView3DOptions *v = chart_->View3DOptions();
        // In a 3D view whose text the canvas does not draw in 3D, the font follows the zoom: size
        // 10 at 150 percent becomes 15. The lower limit of 1 keeps a small zoom from asking for
        // size 0.
        if (chart_->View3D() && !c.DrawsText3D() && v && v->ZoomText() && v->Zoom() != 100)
            c.Font().SetSize(std::max(1, TeCanvas::Round(c.Font().Size() * v->Zoom() / 100.0)));
        // The caller's line height is trusted only in a flat chart, because the zoom above may
        // have changed the font it was taken from.
        lh = LineHeight && !chart_->View3D() ? *LineHeight : c.LineHeight();
        if (Format.TextFormat() == TeCanvas::ttfHtml) {
            const TSize e = TeeHtml::MeasureHtmlText(c, Text);
            w = e.cx;
            h = e.cy;
        } else {
            int lines = 0;
            // Negative means not known yet. The rough bound is tried first, then the caller's
            // width, then the real measuring, and WidthAtMost can hand the question on by
            // returning -1.
            w = -1;
            if (Roughly && c.TargetCanvas()) {
                // The font's widest character counts only for bytes without a width of
                // their own: asking the font for it costs more than the rest of the measure.
                const bool widestCounts = !CharWidths || std::any_of(Text.begin(), Text.end(), [](char ch) {
                    const auto b = static_cast<unsigned char>(ch);
                    return b >= 0x7F || b == '\n';
                });
                const int widest =
                    widestCounts ? std::max(c.TargetCanvas()->GetTextMetrics().tmMaxCharWidth, 1) : 1;
                w = WidthAtMost(Text, widest, CharWidths, lines);
            }
            if (w < 0 && TextWidth) {
                w = *TextWidth;
                lines = TCustomAxisPanel::MultiLineCount(Text);
            } else if (w < 0)
                w = chart_->MultiLineTextWidth(Text, lines);
            h = lines * lh;
        }
        // Worked out from the bare text size, before the two lines below add to it. The margins
        // are shared by all the marks of the series, so their pixels are those of the mark
        // measured last.
        Marks.Margins()->CalcPixels(w, h, std::abs(c.Font().Height()));
        w += Marks.Margins()->HorizSize();
        h += Marks.Margins()->VertSize();
    }
    TSeriesMarksSymbol *symbol = Marks.SymbolIfAny();
    if (symbol && symbol->Visible())
        w += lh - 4;
    const TChartPen &frame = *Format.Pen();
    // The box already counts one pixel of frame: a width of 3 adds 2, a width of 1 adds nothing,
    // and a box without a frame gets 1.
    const int grow = frame.Visible() ? frame.Width() - 1 : 1;
    w += grow;
    h += grow;
    P.Width = w;
    P.Height = h;
    // A measured arrow starts at the point: a mark the user moved keeps that start.
    P.ArrowFix = true;
    // Gives the symbol its size, 13 by 13 for a line height of 14. It has to come before
    // MovePosition, which keeps that size and moves only the corner.
    if (symbol)
        symbol->ShapeBounds = TRect(0, 0, lh - 1, lh - 1);
    // Last, because it works out Left and Top from the final Width and Height.
    Marks.Positions.MovePosition(P, X, Y);
}

TSeriesMarkPosition TChartSeries::MeasureMark(const std::string &Text, int X, int Y)
{
    TSeriesMarkPosition p;
    MeasureMark(Marks, Text, p, X, Y);
    return p;
}

// Paints P as given, without looking up or storing a position, so a place the user chose is not
// applied here as it is in DrawMark.
void TChartSeries::PaintMark(int Index, const std::string &Text, TSeriesMarkPosition &P)
{
    Marks.PaintMark(*Marks.FormatOf(Index), PointColor(Index), P, Text);
}

// Counts only points whose format is visible and gives 0 if there are none. Every point's text is
// measured, so the cost grows with the number of points.
int TChartSeries::MaxMarkWidth()
{
    int w = 0;
    for (int i = 0; i < PointCount(); ++i)
        if (Marks.FormatOf(i)->Visible())
            w = std::max(w, Marks.MarkTextWidth(i));
    return w;
}

// B is excluded: 2 and 4 give 2, 3. The third parameter is not used here.
std::vector<int> TChartSeries::SeriesDrawOrder(int A, int B, int) const
{
    std::vector<int> r;
    for (int i = A; i < B; ++i)
        r.push_back(i);
    return r;
}

// Here B is included, unlike in SeriesDrawOrder: 2 and 4 give 2, 3, 4. If B is below A the result
// is empty, and the test in the reserve keeps a negative count from turning into a huge size.
std::vector<int> TChartSeries::PointDrawOrder(int A, int B) const
{
    std::vector<int> r;
    r.reserve(B >= A ? std::size_t(B - A) + 1 : 0);
    for (int i = A; i <= B; ++i)
        r.push_back(i);
    return r;
}
