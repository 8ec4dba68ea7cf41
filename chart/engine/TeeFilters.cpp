/*
 * Image filters for chart pictures, with the list that runs them, the picture that owns such a
 * list and the registry of filter classes. FilterBitmap checks the settings, works out the area
 * and calls the virtual ProcessBitmap, whose base version turns the bitmap into 24 bits per pixel;
 * overrides call that first because the pixel code steps three bytes at a time, in the order blue,
 * green, red. A list applies its enabled filters in order, each to the result of the one before.
 * TTeePicture filters a copy and leaves the stored graphic alone. Rectangles include their right
 * and bottom edges unless noted otherwise.
 */
#include "chart/engine/TeeFilters.h"

#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeCanvas.h"
#include "platform/rtl/Maths.h"
#include "platform/graphics/PictureData.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

using TeCanvas::Round;

namespace {

// Out-of-range results stick to the nearest end: -20 gives 0 and 300 gives 255. A plain cast would
// wrap 300 round to 44 and show up as a speckle.
std::uint8_t Clamp255(long v) { return static_cast<std::uint8_t>(std::clamp(v, 0L, 255L)); }

// Calls f(pixel bytes B, G, R) for every pixel of a clamped rectangle.
template <typename F>
void EachPixel(TBitmap &bitmap, const TRect &r, F &&f)
{
    // The bounds are not checked here, so a rectangle that reaches outside the bitmap would access
    // memory beyond its rows. Callers pass it through ClampRect first.
    for (int y = r.Top; y <= r.Bottom; ++y) {
        // The row address is asked for anew on each line, so nothing is assumed about how the rows
        // lie in memory.
        std::uint8_t *row = bitmap.ScanLine(y);
        for (int x = r.Left; x <= r.Right; ++x)
            f(row + 3 * x);
    }
}

// Copies the pixels of one bitmap into another at an offset, only where both have them.
void CopyPixels(const TBitmap &source, TBitmap &target, int atX, int atY)
{
    // Both bitmaps must have 24 bits per pixel. The offset may be negative: with atX = -5 the
    // source column 5 lands in column 0 and columns 0 to 4 are dropped, which is how the crop
    // filter picks its area.
    for (int y = 0; y < source.Height(); ++y) {
        const int ty = atY + y;
        if (ty < 0 || ty >= target.Height())
            continue;
        const std::uint8_t *s = source.ScanLine(y);
        std::uint8_t *d = target.ScanLine(ty);
        for (int x = 0; x < source.Width(); ++x) {
            const int tx = atX + x;
            if (tx >= 0 && tx < target.Width())
                std::copy_n(s + 3 * x, 3, d + 3 * tx);
        }
    }
}

// The part of a bitmap inside a rectangle (inclusive), as a bitmap of its own.
TBitmap CopyOfRect(const TBitmap &source, const TRect &r)
{
    // The rectangle includes its last column and row, hence the + 1: columns 2 to 4 make a bitmap
    // 3 wide. Pixels of the rectangle that lie outside the source are not written.
    TBitmap out(r.Right - r.Left + 1, r.Bottom - r.Top + 1, Graphics::pf24bit);
    for (int y = r.Top; y <= r.Bottom; ++y) {
        if (y < 0 || y >= source.Height())
            continue;
        for (int x = r.Left; x <= r.Right; ++x)
            if (x >= 0 && x < source.Width())
                std::copy_n(source.ScanLine(y) + 3 * x, 3, out.ScanLine(y - r.Top) + 3 * (x - r.Left));
    }
    return out;
}

// Paints the whole bitmap, which must already have 24 bits per pixel.
void Fill(TBitmap &bitmap, TColor color)
{
    // Resolves symbolic colours to real ones before the colour is split into bytes.
    const TColor c = Graphics::ColorToRGB(color);
    std::uint8_t b, g, r;
    TeCanvas::ColorToPixelBytes(c, b, g, r);
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t *row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            row[3 * x] = b;
            row[3 * x + 1] = g;
            row[3 * x + 2] = r;
        }
    }
}

// Nearest-pixel stretch of the whole source into the target's rectangle (inclusive
// left/top, exclusive right/bottom), as a plain stretch draw does.
void StretchInto(const TBitmap &source, TBitmap &target, const TRect &r)
{
    // Here the right and bottom edges are exclusive, so there is no + 1 as elsewhere.
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0 || source.Width() <= 0 || source.Height() <= 0)
        return;
    for (int y = 0; y < h; ++y) {
        const int ty = r.Top + y;
        if (ty < 0 || ty >= target.Height())
            continue;
        // Multiplying before dividing keeps the scaling exact until the last step. Stretching 4
        // rows to 8 takes the source rows 0,0,1,1,2,2,3,3. As y is below h, the result is below
        // the source height.
        const std::uint8_t *s = source.ScanLine(static_cast<int>(static_cast<long>(y) * source.Height() / h));
        std::uint8_t *d = target.ScanLine(ty);
        for (int x = 0; x < w; ++x) {
            const int tx = r.Left + x;
            if (tx >= 0 && tx < target.Width())
                std::copy_n(s + 3 * (static_cast<long>(x) * source.Width() / w), 3, d + 3 * tx);
        }
    }
}

// The new size is taken from the target, so a second bitmap is made and then copied back over the
// first. Both sizes must be positive; the callers see to that.
void ResampleTo(TBitmap &bitmap, int width, int height)
{
    TBitmap out(width, height, Graphics::pf24bit);
    TeCanvas::ResampleBitmap(bitmap, out);
    bitmap = out;
}

} // namespace

// ============================================================ TFilterRegion

TFilterRegion::TFilterRegion() { RecordDefaults(); }

// Copies the four numbers and tells nobody. The notification is left to SetRegion of the filter
// that owns the region.
void TFilterRegion::Assign(TPersistent *Source)
{
    if (auto *r = dynamic_cast<TFilterRegion *>(Source)) {
        left_ = r->left_;
        top_ = r->top_;
        width_ = r->width_;
        height_ = r->height_;
        return;
    }
    TPersistent::Assign(Source);
}

// ============================================================ TTeeFilter

TTeeFilter::TTeeFilter(TCollection *Collection) : TCollectionItem(Collection) { RecordDefault("Enabled"); }

TTeeFilter::~TTeeFilter() = default;

// Notifies only on a real change, so setting the same value twice causes no repaint.
void TTeeFilter::SetEnabled(bool v)
{
    if (enabled_ != v) {
        enabled_ = v;
        Modified();
    }
}

// Creates the region on first use. Even a mere look through this method therefore gives the filter
// a region, and FilterBitmap then takes its region branch. Code in this class tests region_
// directly to avoid that.
TFilterRegion *TTeeFilter::Region()
{
    if (!region_)
        region_ = std::make_unique<TFilterRegion>();
    return region_.get();
}

// Null removes the region, so the filter covers the whole bitmap again. Otherwise the values are
// copied and the caller keeps its object.
void TTeeFilter::SetRegion(TFilterRegion *v)
{
    if (!v)
        region_.reset();
    else
        Region()->Assign(v);
    Modified();
}

// A filter that stands alone, such as the temporary ones used inside the rotate and mirror
// filters, has no collection to tell, so the call does nothing.
void TTeeFilter::Modified()
{
    if (Collection())
        Changed(false);
}

// Cuts the rectangle down to the bitmap and returns false when nothing is left. In a bitmap 10
// wide, 8 to 12 becomes 8 to 9, while 12 to 15 becomes 12 to 9 and fails. The rectangle is changed
// even then, so it must not be used after a false result.
bool TTeeFilter::ClampRect(const TBitmap &bitmap, TRect &rect)
{
    rect.Left = std::max(0, rect.Left);
    rect.Top = std::max(0, rect.Top);
    rect.Right = std::min(bitmap.Width() - 1, rect.Right);
    rect.Bottom = std::min(bitmap.Height() - 1, rect.Bottom);
    return rect.Left <= rect.Right && rect.Top <= rect.Bottom;
}

// The entry point for running one filter. On a problem the bitmap stays untouched and the reason
// is kept in lastProblem_, without an exception.
void TTeeFilter::FilterBitmap(TBitmap &bitmap)
{
    // Set afresh on each run, so a message from an earlier run vanishes once the settings are in
    // order.
    lastProblem_ = SettingsProblem();
    if (!lastProblem_.empty())
        return;
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0)
        return;
    TRect r(0, 0, w - 1, h - 1);
    // A filter that clears AllowRegion gets the whole bitmap even when a region is stored.
    if (region_ && AllowRegion) {
        const TFilterRegion &g = *region_;
        r.Left = g.Left();
        r.Top = g.Top();
        // A width of 0 means up to the right edge. The max keeps the rectangle from turning inside
        // out when Left is beyond the bitmap: with Left 120 in a width of 100 it becomes 120 to
        // 120, which the test below then reports as outside. The height works the same way.
        r.Right = g.Width() != 0 ? std::min(w - 1, g.Left() + g.Width()) : std::max(g.Left(), w - 1);
        r.Bottom = g.Height() != 0 ? std::min(h - 1, g.Top() + g.Height()) : std::max(g.Top(), h - 1);
        // A region that leaves no pixel of the bitmap is a setting to fix, not a
        // reason to touch pixels elsewhere.
        TRect inside = r;
        if (g.Width() < 0 || g.Height() < 0 || !ClampRect(bitmap, inside)) {
            lastProblem_ = "The region is outside the picture";
            return;
        }
    }
    // Only the copy was clamped above, so r may still start at a negative column or row. That is
    // why the overrides clamp the rectangle again.
    ProcessBitmap(bitmap, r);
}

// The pixel helpers and the loops in the overrides move by 3 bytes per pixel, so this conversion
// has to come before any access to the rows. The rectangle plays no part here.
void TTeeFilter::ProcessBitmap(TBitmap &bitmap, const TRect &) { bitmap.SetPixelFormat(Graphics::pf24bit); }

// Keeps the callback. Overrides that need it again for a check box pass a copy; the others move
// it.
void TTeeFilter::PrepareEditor(IFormCreator &, TNotifyEvent onChange) { onEditorChange_ = std::move(onChange); }

// Fallback for filters without a name of their own.
std::string TTeeFilter::Describe() const { return ClassName(); }

// Copies what all filters share. Overrides copy their own fields first and call this last, because
// SetRegion ends in a notification and listeners should then find the new values in place. A
// source of another filter class hands over just the shared part.
void TTeeFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TTeeFilter *>(Source)) {
        enabled_ = f->enabled_;
        SetRegion(f->region_.get());
        return;
    }
    TCollectionItem::Assign(Source);
}

// ============================================================ TFilterItems

TFilterItems::TFilterItems(TPersistent *Owner) : TCollection(Owner, CollectionItemClass<TTeeFilter>()) {}

// The cast is unchecked and relies on the list holding nothing but filters, which AddFilter makes
// sure of with its dynamic_cast.
TTeeFilter *TFilterItems::GetItem(int index) const { return static_cast<TTeeFilter *>(Items(index)); }

// Makes a filter of the given class and appends it. The result is null when the class is missing,
// has no maker or makes something that is not a filter.
TTeeFilter *TFilterItems::AddFilter(TFilterClass filterClass)
{
    if (!filterClass || !filterClass->Create)
        return nullptr;
    // Created without a collection and held by the smart pointer, so an object of the wrong class
    // is destroyed on the early return.
    std::unique_ptr<TPersistent> made(filterClass->Create(nullptr));
    auto *filter = dynamic_cast<TTeeFilter *>(made.get());
    if (!filter)
        return nullptr;
    // Ownership passes to the collection on the next line, so the smart pointer must let go or the
    // filter would be freed twice.
    made.release();
    filter->SetCollection(this);
    return filter;
}

// Order counts, since each filter sees the output of the one before and some change the size. A
// filter that refuses its settings leaves the bitmap as it was and the rest still run; its message
// stays with that filter.
void TFilterItems::FilterBitmap(TBitmap &bitmap)
{
    for (int i = 0; i < Count(); ++i)
        if (TTeeFilter *f = GetItem(i); f->Enabled())
            f->FilterBitmap(bitmap);
}

void TFilterItems::Assign(TPersistent *Source)
{
    // A source that is not a list of filters is left to the base class.
    auto *source = dynamic_cast<TFilterItems *>(Source);
    if (!source) {
        TCollection::Assign(Source);
        return;
    }
    // Without this test the Clear below would empty the very list that is to be copied.
    if (source == this)
        return;
    BeginUpdate();
    // Closes the update when the method is left, also by an exception, so the list is not stuck in
    // updating state.
    TOnExit done([this] { EndUpdate(); });
    Clear();
    for (int i = 0; i < source->Count(); ++i) {
        TTeeFilter *from = source->GetItem(i);
        // The new item is made from the class of the source item, so that its own settings have
        // somewhere to go. If no filter can be made from that class, the item is left out.
        TTeeFilter *to = AddFilter(Classes::GetClassOrAncestor(from));
        if (to)
            to->Assign(from);
    }
}

// ============================================================ TTeePicture

namespace {
// What each picture read from a stream, for the byte-identical write back; only
// pictures that were read have an entry, and it goes with the picture. Charts may be
// loaded on more than one thread, so the table is locked. Both live to the very end of
// the process: a picture may be freed while statics are torn down.
std::mutex &KeptLock()
{
    static auto *lock = new std::mutex;
    return *lock;
}
std::unordered_map<const TTeePicture *, PictureData::TKept> &KeptData()
{
    static auto *kept = new std::unordered_map<const TTeePicture *, PictureData::TKept>;
    return *kept;
}
// Returns a copy, so the caller can use it after the lock is released. A picture without an entry
// yields an empty record.
PictureData::TKept KeptOf(const TTeePicture *Picture)
{
    const std::lock_guard<std::mutex> hold(KeptLock());
    const auto it = KeptData().find(Picture);
    return it == KeptData().end() ? PictureData::TKept() : it->second;
}
// Empty data means that the entry is removed, so the table holds only pictures with something to
// write back.
void Keep(const TTeePicture *Picture, PictureData::TKept Kept)
{
    const std::lock_guard<std::mutex> hold(KeptLock());
    if (Kept.Data.empty())
        KeptData().erase(Picture);
    else
        KeptData()[Picture] = std::move(Kept);
}
} // namespace

TTeePicture::TTeePicture(TNotifyEvent onChange) : OnChange(std::move(onChange))
{
    // The callback holds the address of this object, so a TTeePicture must stay where it was
    // created.
    picture_.OnChange = [this](TObject *) { Changed(); };
}

// The table is keyed by address. Without this a later picture at the same address would write back
// the data of this one.
TTeePicture::~TTeePicture() { Keep(this, {}); }

// Creates the list on first use and hooks it up, so that an edit to any filter in it reaches
// Changed.
TFilterItems *TTeePicture::Filters()
{
    if (!filters_) {
        filters_ = std::make_unique<TFilterItems>(this);
        filters_->OnUpdate = [this](TCollection *, TCollectionItem *) { Changed(); };
    }
    return filters_.get();
}

// Null drops the whole list; otherwise the filters are copied and the caller keeps its list.
void TTeePicture::SetFilters(TFilterItems *v)
{
    if (!v)
        filters_.reset();
    else
        Filters()->Assign(v);
    Changed();
}

// Without a graphic or filters it returns the stored graphic itself, which may be null. Otherwise
// the filters run on a copy at each call. The result belongs to this object and is overwritten by
// the next call, so callers must neither free nor keep it.
TGraphic *TTeePicture::ProcessedGraphic()
{
    TGraphic *g = Graphic();
    if (!g || !HasFilters())
        return g;
    if (!processed_)
        processed_ = std::make_unique<TBitmap>();
    processed_->Assign(*g);
    filters_->FilterBitmap(*processed_);
    return processed_.get();
}

// Unlike ProcessedGraphic, this changes the caller's own bitmap, possibly its size as well.
void TTeePicture::ApplyFilters(TBitmap &bitmap)
{
    if (filters_)
        filters_->FilterBitmap(bitmap);
}

void TTeePicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TTeePicture::Assign(TPersistent *Source)
{
    if (auto *p = dynamic_cast<TTeePicture *>(Source)) {
        SetFilters(p->filters_.get());
        picture_.Assign(p->picture_);
        // KeptOf gives its copy back and releases the lock before Keep takes it. The mutex is not
        // recursive, so holding it across both would block for good.
        Keep(this, KeptOf(p));
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TTeePicture::DefineProperties(TFiler *Filer)
{
    TPersistent::DefineProperties(Filer);
    // The bytes are read into a local record and stored only when reading has succeeded; if it
    // throws, the entry of an earlier read stays.
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream &s) {
            PictureData::TKept kept;
            PictureData::Read(picture_, kept, s);
            Keep(this, std::move(kept));
        },
        [this](TStream &s) { PictureData::Write(picture_, KeptOf(this), s); },
        PictureData::HasData(picture_));
    Filer->DefineProperty(
        "FilterItems", [this](TReader &r) { ReadFilters(r); }, [this](TWriter &w) { WriteFilters(w); },
        HasFilters());
}

void TTeePicture::WriteFilters(TWriter &writer)
{
    std::vector<TPersistent *> items;
    // filters_ is used without a null check. The property is defined with HasFilters() as its
    // condition for writing, so call this method only when that holds.
    for (int i = 0; i < filters_->Count(); ++i)
        items.push_back(filters_->GetItem(i));
    writer.WriteClassedItems(items, "ItemClass");
}

// Replaces the present filters with those from the stream; they are not added to the old ones.
void TTeePicture::ReadFilters(TReader &reader)
{
    // Has to come before the class names from the stream are looked up below.
    TeeFilters::RegisterStandardFilters();
    TFilterItems *list = Filters();
    list->BeginUpdate();
    TOnExit done([list] { list->EndUpdate(); });
    if (list->Count() > 0)
        list->Clear();
    // For each class name the callback makes an empty filter in the list and returns it for the
    // reader to fill in.
    reader.ReadClassedItems("ItemClass", [list](const std::string &className) -> TPersistent * {
        TTeeFilter *f = list->AddFilter(&Classes::FindClass(className));
        // The class exists but is no filter, so the stream is refused. Skipping the item would
        // leave its properties without an owner.
        if (!f)
            throw EFilerError("Class " + className + " is not an image filter");
        return f;
    });
}

// ============================================================ convolution

TConvolveFilter::TConvolveFilter(TCollection *Collection) : TTeeFilter(Collection) { Weights.fill(1); }

void TConvolveFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TConvolveFilter *>(Source)) {
        Weights = f->Weights;
        InvTotalWeight = f->InvTotalWeight;
    }
    TTeeFilter::Assign(Source);
}

// The sum is the divisor in Convolve, so weights that cancel out cannot be used.
std::string TConvolveFilter::SettingsProblem() const
{
    float total = 0;
    for (float w : Weights)
        total += w;
    return total == 0 ? "The weights add up to zero" : std::string();
}

void TConvolveFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    Convolve(bitmap, rect, 1);
}

// Replaces each pixel by the weighted mean of its 3 by 3 neighbourhood, steps times over. Dividing
// by the total of the weights keeps an evenly coloured area as it is.
void TConvolveFilter::Convolve(TBitmap &bitmap, const TRect &rect, int steps)
{
    TRect r = rect;
    // A difference below 2 means fewer than three columns or rows, so no pixel has neighbours on
    // all sides.
    if (!ClampRect(bitmap, r) || r.Right - r.Left < 2 || r.Bottom - r.Top < 2)
        return;
    float total = 0;
    for (float w : Weights)
        total += w;
    // Tested again because subclasses may replace SettingsProblem, and ProcessBitmap can be called
    // without FilterBitmap.
    if (total == 0)
        return;
    InvTotalWeight = 1 / total;
    const double inv = InvTotalWeight;
    const int w = r.Right - r.Left + 1, h = r.Bottom - r.Top + 1;
    // Work on a copy of the rectangle; its border rows and columns stay as they are.
    std::vector<std::uint8_t> in(static_cast<std::size_t>(w) * h * 3), out;
    // The rows are packed without gaps, so pixel x, y of the copy starts at byte (y * w + x) * 3.
    for (int y = 0; y < h; ++y)
        std::copy_n(bitmap.ScanLine(r.Top + y) + 3 * r.Left, 3 * w, in.begin() + static_cast<long>(y) * w * 3);
    for (int step = 0; step < steps; ++step) {
        // Results go to a second buffer so that no pixel is computed from a neighbour already
        // changed in this step. Starting from a copy of the input keeps the border pixels valid
        // after the swap.
        out = in;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                for (int k = 0; k < 3; ++k) {
                    double sum = 0;
                    int i = 0;
                    // The weights are read row by row from the top left: index 1 is above, 3 left,
                    // 4 the pixel itself, 5 right and 7 below.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            sum += Weights[i++] * in[(static_cast<std::size_t>(y + dy) * w + (x + dx)) * 3 + k] * inv;
                    out[(static_cast<std::size_t>(y) * w + x) * 3 + k] = Clamp255(Round(sum));
                }
        in.swap(out);
    }
    // Writes back only the inner pixels, w - 2 in each row.
    for (int y = 1; y < h - 1; ++y)
        std::copy_n(in.begin() + (static_cast<long>(y) * w + 1) * 3, 3 * (w - 2),
                    bitmap.ScanLine(r.Top + y) + 3 * (r.Left + 1));
}

TBlurFilter::TBlurFilter(TCollection *Collection) : TConvolveFilter(Collection) { RecordDefaults(); }

// Takes a negative value without complaint; SettingsProblem reports it when the filter runs.
void TBlurFilter::SetAmount(int v)
{
    amount_ = v;
    Modified();
}

void TBlurFilter::SetSteps(int v)
{
    // The time needed grows with the number of steps, hence the upper bound. Zero is accepted and
    // makes the filter do nothing.
    steps_ = TeeLimits::InRange("Steps", v, 0, TeeLimits::MaxBlurSteps);
    Modified();
}

// Replaces the inherited check of the weights, since those are filled in only while processing.
// With an amount of 0 or more they total at least 8.
std::string TBlurFilter::SettingsProblem() const
{
    if (amount_ < 0)
        return "The blur amount cannot be negative";
    return {};
}

void TBlurFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    if (amount_ < 0 || steps_ < 1)
        return;
    Weights.fill(1);
    // The eight neighbours weigh 1 each and the centre weighs the amount, so a larger amount blurs
    // less. With 0 the pixel is replaced by the mean of its neighbours; with 8 it counts for half.
    Weights[4] = static_cast<float>(amount_);
    Convolve(bitmap, rect, steps_);
}

void TBlurFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, std::move(onChange));
    builder.AddScroll("Steps", 1, 20);
    builder.AddScroll("Amount", 0, 50);
}

std::string TBlurFilter::Describe() const { return "Blur"; }

void TBlurFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TBlurFilter *>(Source)) {
        amount_ = f->amount_;
        steps_ = f->steps_;
    }
    TConvolveFilter::Assign(Source);
}

TSharpenFilter::TSharpenFilter(TCollection *Collection) : TConvolveFilter(Collection)
{
    // Eight times -0.125 plus 2 makes 1, so even areas keep their colour. A pixel of 100 among
    // neighbours of 80 becomes 200 - 80 = 120.
    Weights.fill(-0.125f);
    Weights[4] = 2;
}
std::string TSharpenFilter::Describe() const { return "Sharpen"; }

TEmbossFilter::TEmbossFilter(TCollection *Collection) : TConvolveFilter(Collection)
{
    // The total is -1, so the division turns the signs round: above, left and below count +1,
    // centre and right -1. An even area of 100 stays at 300 - 200 = 100, and only edges change.
    Weights = {0, -1, 0, -1, 1, 1, 0, -1, 0};
}
std::string TEmbossFilter::Describe() const { return "Emboss"; }

TSoftenFilter::TSoftenFilter(TCollection *Collection) : TConvolveFilter(Collection)
{
    // Averages the pixel with those to the right, below and diagonally below right, a quarter
    // each.
    Weights = {0, 0, 0, 0, 1, 1, 0, 1, 1};
}
std::string TSoftenFilter::Describe() const { return "Antialias"; }

// ============================================================ simple filters

void TInvertFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (ClampRect(bitmap, r))
        EachPixel(bitmap, r, [](std::uint8_t *p) {
            // 255 minus a byte cannot leave the byte range, so no clamping is needed. Running the
            // filter twice restores the picture.
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<std::uint8_t>(255 - p[k]);
        });
}
std::string TInvertFilter::Describe() const { return "Invert"; }

TGrayScaleFilter::TGrayScaleFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

void TGrayScaleFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (!ClampRect(bitmap, r))
        return;
    const TGrayMethod m = method_;
    EachPixel(bitmap, r, [m](std::uint8_t *p) {
        const int b = p[0], g = p[1], red = p[2];
        int v;
        // Pure green of 255 shows the difference: the first formula gives 150, the second 127 and
        // the plain mean 85.
        switch (m) {
        case TeeFilters::gmEye:
            v = Round(0.3 * red + 0.59 * g + 0.11 * b);
            break;
        case TeeFilters::gmEye2:
            // The weights 11, 16 and 5 add up to 32, so shifting by 5 bits divides by their total.
            v = (11 * red + 16 * g + 5 * b) >> 5;
            break;
        // Any other value of the setting also ends up here, so v is always set.
        default:
            v = (red + g + b) / 3;
            break;
        }
        p[0] = p[1] = p[2] = Clamp255(v);
    });
}
void TGrayScaleFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, std::move(onChange));
    builder.AddCombo("Method");
}
std::string TGrayScaleFilter::Describe() const { return "Gray scale"; }
void TGrayScaleFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TGrayScaleFilter *>(Source))
        method_ = f->method_;
    TTeeFilter::Assign(Source);
}

void TFlipFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (!ClampRect(bitmap, r))
        return;
    // Only the bytes inside the rectangle are exchanged; the rest of each row stays.
    const int bytes = 3 * (r.Right - r.Left + 1);
    // Works from both ends towards the middle. With rows 0 to 4 it swaps 0 with 4 and 1 with 3,
    // and row 2 stays.
    for (int a = r.Top, b = r.Bottom; a < b; ++a, --b)
        std::swap_ranges(bitmap.ScanLine(a) + 3 * r.Left, bitmap.ScanLine(a) + 3 * r.Left + bytes,
                         bitmap.ScanLine(b) + 3 * r.Left);
}
std::string TFlipFilter::Describe() const { return "Flip"; }

void TReverseFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (!ClampRect(bitmap, r))
        return;
    for (int y = r.Top; y <= r.Bottom; ++y) {
        std::uint8_t *row = bitmap.ScanLine(y);
        // Swaps whole pixels of three bytes. Reversing the bytes one by one would also exchange
        // blue and red.
        for (int a = r.Left, b = r.Right; a < b; ++a, --b)
            std::swap_ranges(row + 3 * a, row + 3 * a + 3, row + 3 * b);
    }
}
std::string TReverseFilter::Describe() const { return "Reverse"; }

// ============================================================ amount filters

TAmountFilter::TAmountFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

void TAmountFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, onChange);
    // The range follows the percent setting at the moment the editor is built.
    const int top = percent_ ? 100 : 255;
    builder.AddScroll("Amount", OnlyPositive() ? 0 : -top, top);
    builder.AddCheckBox("Percent", "Percent", onChange);
}

void TAmountFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TAmountFilter *>(Source)) {
        percent_ = f->percent_;
        amount_ = f->amount_;
    }
    TTeeFilter::Assign(Source);
}

void TBrightnessFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (amount_ == 0 || !ClampRect(bitmap, r))
        return;
    // A percentage refers to the full range of 255, so 20 percent adds 51 to each channel.
    const long add = percent_ ? Round(amount_ * 0.01 * 255) : amount_;
    EachPixel(bitmap, r, [add](std::uint8_t *p) {
        for (int k = 0; k < 3; ++k)
            p[k] = Clamp255(p[k] + add);
    });
}
std::string TBrightnessFilter::Describe() const { return "Brightness"; }

void TContrastFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (!ClampRect(bitmap, r))
        return;
    const bool percent = percent_;
    const long amount = amount_;
    EachPixel(bitmap, r, [percent, amount](std::uint8_t *p) {
        for (int k = 0; k < 3; ++k) {
            const long v = p[k];
            // In percent mode the strength also grows with the channel's own value. For 200 and an
            // amount of 50 the factor is 100 and the result 228; without percent the factor is 50
            // and the result 214. A value of 128 never moves.
            const long factor = percent ? Round(v * amount / 100.0) : amount;
            p[k] = Clamp255(v + factor * (v - 128) / 256);
        }
    });
}
std::string TContrastFilter::Describe() const { return "Contrast"; }

TMosaicFilter::TMosaicFilter(TCollection *Collection) : TAmountFilter(Collection)
{
    // For this filter the amount is the block size in pixels. It is set before the defaults are
    // recorded, so that 8 counts as the default.
    amount_ = 8;
    RecordDefaults();
}

// A block size below 1 would keep the loops from moving forward.
std::string TMosaicFilter::SettingsProblem() const
{
    return amount_ < 1 ? "The block size must be at least 1" : std::string();
}

void TMosaicFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (amount_ < 1 || !ClampRect(bitmap, r))
        return;
    const int n = amount_;
    // A full block is laid while at least n + 2 pixels remain; the last takes the rest.
    auto blockEnd = [n](int from, int last) { return last - from + 1 >= n + 2 ? from + n - 1 : last; };
    // With n = 8, 20 rows are split into 8, 8 and 4, whereas 17 rows give 8 and 9. So a lone last
    // row or column joins the block before it.
    for (int y0 = r.Top; y0 <= r.Bottom;) {
        const int y1 = blockEnd(y0, r.Bottom);
        for (int x0 = r.Left; x0 <= r.Right;) {
            const int x1 = blockEnd(x0, r.Right);
            const TRect block(x0, y0, x1, y1);
            long sum[3] = {0, 0, 0};
            // Reads the complete block before the second pass writes the mean over it.
            EachPixel(bitmap, block, [&sum](std::uint8_t *p) {
                for (int k = 0; k < 3; ++k)
                    sum[k] += p[k];
            });
            const double count = double(x1 - x0 + 1) * (y1 - y0 + 1);
            std::uint8_t avg[3];
            for (int k = 0; k < 3; ++k)
                avg[k] = Clamp255(Round(sum[k] / count));
            EachPixel(bitmap, block, [&avg](std::uint8_t *p) { std::copy_n(avg, 3, p); });
            x0 = x1 + 1;
        }
        y0 = y1 + 1;
    }
}
std::string TMosaicFilter::Describe() const { return "Mosaic"; }

TGammaCorrectionFilter::TGammaCorrectionFilter(TCollection *Collection) : TAmountFilter(Collection)
{
    amount_ = 70;
    RecordDefaults();
}

void TGammaCorrectionFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (!ClampRect(bitmap, r))
        return;
    // The amount is in hundredths and its sign is ignored. The floor keeps an amount of 0 from
    // dividing by zero below.
    const double g = std::max(std::abs(amount_) / 100.0, 0.001);
    std::array<std::uint8_t, 256> table{};
    // Each byte value is worked out once, so no power is computed per pixel. An amount of 100
    // changes nothing; 50 gives an exponent of 2 and turns 128 into 64. Entry 0 is already zero.
    for (int i = 1; i < 256; ++i)
        table[i] = Clamp255(Round(255 * std::pow(i / 255.0, 1 / g)));
    EachPixel(bitmap, r, [&table](std::uint8_t *p) {
        for (int k = 0; k < 3; ++k)
            p[k] = table[p[k]];
    });
}
std::string TGammaCorrectionFilter::Describe() const { return "Gamma correction"; }

// ============================================================ colour filters

TColorFilter::TColorFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

void TColorFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if ((red_ == 0 && green_ == 0 && blue_ == 0) || !ClampRect(bitmap, r))
        return;
    // Ordered like the bytes of a pixel: blue, green, red.
    const long add[3] = {blue_, green_, red_};
    EachPixel(bitmap, r, [&add](std::uint8_t *p) {
        for (int k = 0; k < 3; ++k)
            p[k] = Clamp255(p[k] + add[k]);
    });
}
void TColorFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, std::move(onChange));
    for (const char *name : {"Red", "Green", "Blue"})
        builder.AddScroll(name, -255, 255);
}
std::string TColorFilter::Describe() const { return "Color"; }
void TColorFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TColorFilter *>(Source)) {
        red_ = f->red_;
        green_ = f->green_;
        blue_ = f->blue_;
    }
    TTeeFilter::Assign(Source);
}

THueLumSatFilter::THueLumSatFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

void THueLumSatFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    // The early return is more than a saving. The way to hue, lightness and saturation and back
    // loses precision: a grey of 100 gets lightness 94 and returns as 99.
    if ((hue_ == 0 && lum_ == 0 && sat_ == 0) || !ClampRect(bitmap, r))
        return;
    EachPixel(bitmap, r, [this](std::uint8_t *p) {
        int h, l, s;
        TeeFilters::ColorToHls(RGB(p[2], p[1], p[0]), h, l, s);
        // The sums stop at the bounds and do not wrap round. A grey pixel has saturation 0, so a
        // hue shift alone leaves it grey.
        if (hue_ != 0)
            h = std::clamp(h + hue_, 0, 255);
        if (lum_ != 0)
            l = std::clamp(l + lum_, 0, 255);
        if (sat_ != 0)
            s = std::clamp(s + sat_, 0, 255);
        TeCanvas::ColorToPixelBytes(TeeFilters::HlsToColor(h, l, s), p[0], p[1], p[2]);
    });
}
void THueLumSatFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, std::move(onChange));
    for (const char *name : {"Hue", "Luminance", "Saturation"})
        builder.AddScroll(name, -255, 255);
}
std::string THueLumSatFilter::Describe() const { return "Hue,Lum,Sat"; }
void THueLumSatFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<THueLumSatFilter *>(Source)) {
        hue_ = f->hue_;
        lum_ = f->lum_;
        sat_ = f->sat_;
    }
    TTeeFilter::Assign(Source);
}

// ============================================================ size-changing filters

TResizeFilter::TResizeFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

void TResizeFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    // Works on the whole bitmap and ignores the rectangle. If either size is not positive, the
    // bitmap keeps its size. Filters later in the list see the new size.
    if (width_ > 0 && height_ > 0)
        ResampleTo(bitmap, width_, height_);
}
void TResizeFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, std::move(onChange));
    builder.AddInteger("Width", "Width", 0, 10000);
    builder.AddInteger("Height", "Height", 0, 10000);
}
std::string TResizeFilter::Describe() const { return "Resize"; }
void TResizeFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TResizeFilter *>(Source)) {
        width_ = f->width_;
        height_ = f->height_;
    }
    TTeeFilter::Assign(Source);
}

TCropFilter::TCropFilter(TCollection *Collection) : TResizeFilter(Collection) { RecordDefaults(); }

// Cuts out an area and enlarges or shrinks it to the old size, so the bitmap keeps its dimensions.
void TCropFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    // Calls the base filter and not TResizeFilter, which would resize the bitmap to the area's
    // size first.
    TTeeFilter::ProcessBitmap(bitmap, rect);
    if (width_ < 1 || height_ < 1 || bitmap.Empty())
        return;
    // Pixels of the area that fall outside the bitmap stay white.
    TBitmap area(width_, height_, Graphics::pf24bit);
    Fill(area, clWhite);
    // The negative offset moves the pixel at left_, top_ to the corner of the area.
    CopyPixels(CopyOfRect(bitmap, TRect(0, 0, bitmap.Width() - 1, bitmap.Height() - 1)), area, -left_, -top_);
    if (smooth_) {
        ResampleTo(area, bitmap.Width(), bitmap.Height());
        bitmap = area;
    } else
        StretchInto(area, bitmap, TRect(0, 0, bitmap.Width() - 1, bitmap.Height() - 1));
}
void TCropFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TResizeFilter::PrepareEditor(builder, onChange);
    builder.AddInteger("Left", "Left", 0, 10000);
    builder.AddInteger("Top", "Top", 0, 10000);
    builder.AddCheckBox("Smooth", "Smooth", onChange);
}
std::string TCropFilter::Describe() const { return "Crop"; }
void TCropFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TCropFilter *>(Source)) {
        left_ = f->left_;
        top_ = f->top_;
        smooth_ = f->smooth_;
    }
    TResizeFilter::Assign(Source);
}

TRotateFilter::TRotateFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

// Turns the whole bitmap and ignores the rectangle. The half turn and the quarter turns copy
// pixels exactly; other angles take the nearest source pixel.
void TRotateFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    // Above 360 the angle is reduced by whole turns to (0, 360], in one step however large it
    // is; no number at all turns nothing.
    if (std::isfinite(angle_) && angle_ > 360 && (angle_ = std::fmod(angle_, 360.0)) == 0)
        angle_ = 360;
    const int w = bitmap.Width(), h = bitmap.Height();
    if (angle_ == 0 || !std::isfinite(angle_) || w <= 0 || h <= 0)
        return;
    const TRect all(0, 0, w - 1, h - 1);
    // A half turn is a flip followed by a reversal, done in place and without loss.
    if (angle_ == 180) {
        TFlipFilter().ProcessBitmap(bitmap, all);
        TReverseFilter().ProcessBitmap(bitmap, all);
        return;
    }
    // The opposite angle, because the general case below goes from a target pixel back to its
    // source.
    const double a = (360 - angle_) * Maths::PiD / 180, sa = std::sin(a), ca = std::cos(a);
    int rw = w, rh = h;
    if (angle_ == 90 || angle_ == 270)
        std::swap(rw, rh);
    else if (autoSize_) {
        // The branch picks the signs so that the two terms add up in size and do not cancel. For
        // 100 by 50 at 45 degrees sine and cosine have opposite signs, and both sides become 106.
        // Without autosize the old size stays and the corners are cut off.
        if (sa * ca > 0) {
            rw = std::abs(Round(w * ca + h * sa));
            rh = std::abs(Round(w * sa + h * ca));
        } else {
            rw = std::abs(Round(w * ca - h * sa));
            rh = std::abs(Round(w * sa - h * ca));
        }
    }
    // A very thin picture could round to 0, and a bitmap needs at least one pixel.
    rw = std::max(rw, 1);
    rh = std::max(rh, 1);
    TBitmap result(rw, rh, Graphics::pf24bit);
    Fill(result, clWhite);
    // The area left free by the turn stays white unless another back colour is set; clNone makes
    // the result transparent.
    if (w > 1 && h > 1) {
        if (backColor_ == clNone)
            result.SetTransparent(true);
        else if (backColor_ != clWhite)
            Fill(result, backColor_);
    }
    for (int y = 0; y < h; ++y)
        if (angle_ == 90 || angle_ == 270) {
            const std::uint8_t *s = bitmap.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                // At 90 degrees the top left pixel goes to the top right, a clockwise turn; at 270
                // it goes to the bottom left.
                const int tx = angle_ == 90 ? h - 1 - y : y, ty = angle_ == 90 ? x : w - 1 - x;
                std::copy_n(s + 3 * x, 3, result.ScanLine(ty) + 3 * tx);
            }
        }
    if (angle_ != 90 && angle_ != 270) {
        const double cx = rw / 2.0, cy = rh / 2.0;
        for (int j = 0; j < rh; ++j) {
            std::uint8_t *d = result.ScanLine(j);
            for (int i = 0; i < rw; ++i) {
                const double x = i - cx, y = j - cy;
                // Asking for the source of each target pixel leaves no holes, which the other
                // direction would. Both centres are used because the two sizes can differ.
                // Positions outside the source keep the back colour.
                const int sx = Round(x * ca - y * sa + w / 2.0), sy = Round(x * sa + y * ca + h / 2.0);
                if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                    std::copy_n(bitmap.ScanLine(sy) + 3 * sx, 3, d + 3 * i);
            }
        }
    }
    bitmap = result;
}
void TRotateFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, onChange);
    builder.AddScroll("Angle", 0, 360);
    builder.AddColor("BackColor", "Back");
    builder.AddCheckBox("AutoSize", "Autosize", onChange);
}
std::string TRotateFilter::Describe() const { return "Rotate"; }
void TRotateFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TRotateFilter *>(Source)) {
        angle_ = f->angle_;
        backColor_ = f->backColor_;
        autoSize_ = f->autoSize_;
    }
    TTeeFilter::Assign(Source);
}

TMirrorFilter::TMirrorFilter(TCollection *Collection) : TTeeFilter(Collection)
{
    // The result is twice as large as the whole picture, so a region would make no sense;
    // FilterBitmap then passes the full bitmap.
    AllowRegion = false;
    RecordDefaults();
}

void TMirrorFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0)
        return;
    const bool vertical = direction_ == TeeFilters::mdDown || direction_ == TeeFilters::mdUp;
    // The original must survive next to its mirror image, so a copy is mirrored.
    TBitmap mirrored(bitmap);
    if (vertical)
        TFlipFilter().ProcessBitmap(mirrored, TRect(0, 0, w - 1, h - 1));
    else
        TReverseFilter().ProcessBitmap(mirrored, TRect(0, 0, w - 1, h - 1));
    TBitmap result(vertical ? w : 2 * w, vertical ? 2 * h : h, Graphics::pf24bit);
    // For down and right the original comes first, at the top or left, and its image follows. For
    // up and left it is the other way round.
    const bool selfFirst = direction_ == TeeFilters::mdDown || direction_ == TeeFilters::mdRight;
    const TBitmap &first = selfFirst ? bitmap : mirrored, &second = selfFirst ? mirrored : bitmap;
    CopyPixels(first, result, 0, 0);
    CopyPixels(second, result, vertical ? 0 : w, vertical ? h : 0);
    bitmap = result;
}
void TMirrorFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, std::move(onChange));
    builder.AddCombo("Direction");
}
std::string TMirrorFilter::Describe() const { return "Mirror"; }
void TMirrorFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TMirrorFilter *>(Source))
        direction_ = f->direction_;
    TTeeFilter::Assign(Source);
}

TTileFilter::TTileFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

void TTileFilter::SetNumCols(int v) { numCols_ = TeeLimits::InRange("NumCols", v, 1, TeeLimits::MaxTiles); }

void TTileFilter::SetNumRows(int v) { numRows_ = TeeLimits::InRange("NumRows", v, 1, TeeLimits::MaxTiles); }

void TTileFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (!ClampRect(bitmap, r))
        return;
    // Drawing keeps the stored counts as they are.
    const int numCols = std::max(1, numCols_), numRows = std::max(1, numRows_);
    const int tw = (r.Right - r.Left) / numCols, th = (r.Bottom - r.Top) / numRows;
    // More tiles than pixels would give tiles of size 0, so the bitmap is left as it is.
    if (tw < 1 || th < 1)
        return;
    TBitmap tile(tw, th, Graphics::pf24bit);
    // The tile is finished before the loop starts to write over the bitmap it was made from.
    TeCanvas::ResampleBitmap(bitmap, tile);
    for (int row = 0; row < numRows; ++row)
        for (int col = 0; col < numCols; ++col)
            CopyPixels(tile, bitmap, col * tw, row * th);
}
void TTileFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, std::move(onChange));
    builder.AddInteger("NumCols", "Columns", 1, 1000);
    builder.AddInteger("NumRows", "Rows", 1, 1000);
}
std::string TTileFilter::Describe() const { return "Tile"; }
void TTileFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TTileFilter *>(Source)) {
        numCols_ = f->numCols_;
        numRows_ = f->numRows_;
    }
    TTeeFilter::Assign(Source);
}

TBevelFilter::TBevelFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

void TBevelFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (!ClampRect(bitmap, r))
        return;
    const long bright = bright_;
    // Adds to the brightness of a strip, or takes away when add is negative. Strips that have
    // become empty near the middle are skipped.
    auto shade = [&bitmap](int x0, int y0, int x1, int y1, long add) {
        if (x0 <= x1 && y0 <= y1)
            EachPixel(bitmap, TRect(x0, y0, x1, y1), [add](std::uint8_t *p) {
                for (int k = 0; k < 3; ++k)
                    p[k] = Clamp255(p[k] + add);
            });
    };
    const int w = r.Right - r.Left + 1, h = r.Bottom - r.Top + 1;
    // Each round draws one frame, a pixel further in: top and left lighter, bottom and right
    // darker.
    for (int k = 0; k < size_; ++k) {
        // Stops before the top and bottom lines meet. With 5 rows only k = 0 and 1 are drawn and
        // the middle row stays.
        if (k < h / 2) {
            shade(r.Left + k, r.Top + k, r.Right - k, r.Top + k, bright);
            shade(r.Left + k, r.Bottom - k, r.Right - k, r.Bottom - k, -bright);
        }
        if (k < w / 2) {
            // The sides start one row below the top line, so the upper corners are not shaded
            // twice.
            shade(r.Left + k, r.Top + k + 1, r.Left + k, r.Bottom - k, bright);
            shade(r.Right - k, r.Top + k + 1, r.Right - k, r.Bottom - k, -bright);
        }
    }
}
void TBevelFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, std::move(onChange));
    builder.AddScroll("Bright", 1, 255);
    builder.AddScroll("Size", 1, 1000);
}
std::string TBevelFilter::Describe() const { return "Bevel"; }
void TBevelFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TBevelFilter *>(Source)) {
        bright_ = f->bright_;
        size_ = f->size_;
    }
    TTeeFilter::Assign(Source);
}

TZoomFilter::TZoomFilter(TCollection *Collection) : TTeeFilter(Collection) { RecordDefaults(); }

void TZoomFilter::ProcessBitmap(TBitmap &bitmap, const TRect &rect)
{
    TTeeFilter::ProcessBitmap(bitmap, rect);
    TRect r = rect;
    if (!ClampRect(bitmap, r))
        return;
    const int w = r.Right - r.Left + 1, h = r.Bottom - r.Top + 1;
    // Half the percentage is cut from each side. With 50 percent and a width of 200, dx is 50 and
    // the middle 100 columns are enlarged to 200.
    const int dx = Round(w * percent_ * 0.005), dy = Round(h * percent_ * 0.005);
    TCropFilter crop;
    crop.SetLeft(dx);
    crop.SetTop(dy);
    // At 100 percent nothing would be left, so at least one pixel is kept.
    crop.SetWidth(std::max(1, w - 2 * dx));
    crop.SetHeight(std::max(1, h - 2 * dy));
    crop.SetSmooth(smooth_);
    if (r.Left == 0 && r.Top == 0 && r.Right == bitmap.Width() - 1 && r.Bottom == bitmap.Height() - 1) {
        crop.ProcessBitmap(bitmap, r);
        return;
    }
    // For a part of the picture the crop runs on a copy of that part. It keeps the size, so the
    // result fits exactly back into its place.
    TBitmap part = CopyOfRect(bitmap, r);
    crop.ProcessBitmap(part, TRect(0, 0, w - 1, h - 1));
    CopyPixels(part, bitmap, r.Left, r.Top);
}
void TZoomFilter::PrepareEditor(IFormCreator &builder, TNotifyEvent onChange)
{
    TTeeFilter::PrepareEditor(builder, onChange);
    builder.AddScroll("Percent", 0, 100);
    builder.AddCheckBox("Smooth", "Smooth", onChange);
}
std::string TZoomFilter::Describe() const { return "Zoom"; }
void TZoomFilter::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TZoomFilter *>(Source)) {
        percent_ = f->percent_;
        smooth_ = f->smooth_;
    }
    TTeeFilter::Assign(Source);
}

// ============================================================ registry and helpers

namespace TeCanvas {
// Runs one filter with its default settings and throws it away. It goes through FilterBitmap, so
// the settings are checked, but a message about a problem is lost with the object.
void ApplyFilterClass(TFilterClass filterClass, TBitmap &bitmap)
{
    if (!filterClass || !filterClass->Create)
        return;
    std::unique_ptr<TPersistent> made(filterClass->Create(nullptr));
    if (auto *f = dynamic_cast<TTeeFilter *>(made.get()))
        f->FilterBitmap(bitmap);
}
} // namespace TeCanvas

namespace TeeFilters {

namespace {
// Built on first use, so classes can be registered from the initialisers of other files in any
// order.
std::vector<TFilterClass> &List()
{
    static std::vector<TFilterClass> list;
    return list;
}
} // namespace

// Skips nulls and classes already present, and keeps the order of registration.
void RegisterFilters(const std::vector<TFilterClass> &classes)
{
    for (TFilterClass c : classes)
        if (c && std::find(List().begin(), List().end(), c) == List().end())
            List().push_back(c);
}

void UnregisterFilters(const std::vector<TFilterClass> &classes)
{
    for (TFilterClass c : classes)
        List().erase(std::remove(List().begin(), List().end(), c), List().end());
}

void RegisterStandardFilters()
{
    // The initialiser of a local static runs once, even with several threads. A standard filter
    // that is unregistered later is therefore not brought back by another call.
    static const bool done = [] {
        RegisterFilters<TInvertFilter, TGrayScaleFilter, TMosaicFilter, TFlipFilter, TReverseFilter,
                        TBrightnessFilter, TContrastFilter, TColorFilter, THueLumSatFilter, TBlurFilter,
                        TSharpenFilter, TGammaCorrectionFilter, TEmbossFilter, TSoftenFilter, TCropFilter,
                        TResizeFilter, TRotateFilter, TMirrorFilter, TTileFilter, TBevelFilter, TZoomFilter>();
        // Gives the canvas code its way to turn gradients; until this has run, the hook is not set
        // from here.
        TeCanvas::GradientRotationHook = &RotateGradient;
        return true;
    }();
    (void)done;
}

// Returns the live list, so registering or unregistering classes while walking through it can
// invalidate the walk.
const std::vector<TFilterClass> &FilterClasses()
{
    RegisterStandardFilters();
    return List();
}

namespace {
// 240 divides evenly by 2, 3 and 6, so the limits 40, 80, 120 and 160 used below are exact. A grey
// gets the hue 160, which has no meaning as long as its saturation is 0.
constexpr int HlsMax = 240, RgbMax = 255, Undefined = HlsMax * 2 / 3;

// Gives one channel between n1 and n2 for a hue: rising up to 40, flat up to 120, falling up to
// 160 and then at the low value.
int HueToRgb(int n1, int n2, int hue)
{
    // Callers add or subtract a third of the circle, so the hue can lie outside it: -20 becomes
    // 220.
    if (hue < 0)
        hue += HlsMax;
    if (hue > HlsMax)
        hue -= HlsMax;
    // The added HlsMax / 12 is half the divisor and rounds to the nearest value: hue 20 between 0
    // and 240 gives 120.
    if (hue < HlsMax / 6)
        return n1 + ((n2 - n1) * hue + HlsMax / 12) / (HlsMax / 6);
    if (hue < HlsMax / 2)
        return n2;
    if (hue < HlsMax * 2 / 3)
        return n1 + ((n2 - n1) * (HlsMax * 2 / 3 - hue) + HlsMax / 12) / (HlsMax / 6);
    return n1;
}
} // namespace

void ColorToHls(TColor color, int &hue, int &lightness, int &saturation)
{
    const TColor c = Graphics::ColorToRGB(color);
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
    lightness = ((cMax + cMin) * HlsMax + RgbMax) / (2 * RgbMax);
    // Must come before the divisions below, since for a grey the span would be 0.
    if (cMax == cMin) {
        saturation = 0;
        hue = Undefined;
        return;
    }
    const int span = cMax - cMin, total = cMax + cMin;
    // Neither divisor can be 0 here: as the largest and smallest channels differ, their total lies
    // strictly between 0 and 510.
    if (lightness <= HlsMax / 2)
        saturation = (span * HlsMax + total / 2) / total;
    else
        saturation = (span * HlsMax + (2 * RgbMax - total) / 2) / (2 * RgbMax - total);
    const int rd = ((cMax - r) * (HlsMax / 6) + span / 2) / span;
    const int gd = ((cMax - g) * (HlsMax / 6) + span / 2) / span;
    const int bd = ((cMax - b) * (HlsMax / 6) + span / 2) / span;
    // The largest channel fixes the third of the circle: pure red gives 0, green 80 and blue 160.
    if (r == cMax)
        hue = bd - gd;
    else if (g == cMax)
        hue = HlsMax / 3 + rd - bd;
    else
        hue = 2 * HlsMax / 3 + gd - rd;
    // Happens when red is the largest and blue exceeds green: magenta gives -40 and becomes 200.
    if (hue < 0)
        hue += HlsMax;
    if (hue > HlsMax)
        hue -= HlsMax;
}

TColor HlsToColor(int hue, int lightness, int saturation)
{
    if (saturation == 0) {
        const int v = std::clamp(lightness * RgbMax / HlsMax, 0, 255);
        return RGB(v, v, v);
    }
    // m2 is the highest and m1 the lowest channel on the 0 to 240 scale. Pure red, with lightness
    // 120 and saturation 240, gives 240 and 0.
    const int m2 = lightness <= HlsMax / 2 ? (lightness * (HlsMax + saturation) + HlsMax / 2) / HlsMax
                                           : lightness + saturation - (lightness * saturation + HlsMax / 2) / HlsMax;
    const int m1 = 2 * lightness - m2;
    auto channel = [&](int h) { return std::clamp((HueToRgb(m1, m2, h) * RgbMax + HlsMax / 2) / HlsMax, 0, 255); };
    // Red, green and blue read the same curve a third of the circle apart. For hue 0 they read it
    // at 80, 0 and 160, which gives 255, 0 and 0.
    return RGB(channel(hue + HlsMax / 3), channel(hue), channel(hue - HlsMax / 3));
}

// The function behind the gradient hook. Except for the angle the rotate filter keeps its
// defaults, and the bitmap is replaced by the turned one.
void RotateGradient(TBitmap &bitmap, int angle)
{
    TRotateFilter rotate;
    rotate.SetAngle(angle);
    rotate.FilterBitmap(bitmap);
}

} // namespace TeeFilters
