// The GIF picture class and its registration with the picture formats.
#include "imaging/GIFImage.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/graphics/SizeLimits.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Streams.h"

#include <atomic>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

using namespace GIFImage;

TGIFImage::TGIFImage() : header_(this) {}

TGIFImage::~TGIFImage()
{
    // No painter outlives its picture, whatever step it is in.
    StopAllPainters();
    stopped_.clear();
    images_.clear();
}

// The copy goes through the file format: the source is encoded to memory and decoded here, so
// every frame is built anew for this picture instead of being shared. Settings are not part of
// those bytes and are copied separately. An empty source gives an empty picture that still has the
// settings.
TGIFImage::TGIFImage(const TGIFImage &other) : TGraphic(other), header_(this)
{
    CopySettings(other);
    if (!other.Empty()) {
        const TGIFBytes bytes = other.SaveToBytes();
        LoadFromBytes(bytes.data(), bytes.size());
    }
}

// Shared by the copy constructor and Assign. OnProgress and OnNotice are left out as well: Assign
// borrows them from the source for the length of the copy, and the copy constructor does not take
// them over here.
void TGIFImage::CopySettings(const TGIFImage &other)
{
    // Encoding, quantize bits and playback speed stay the target's own.
    paintOptions_ = other.paintOptions_;
    reduction_ = other.reduction_;
    dither_ = other.dither_;
    stillFrame_ = other.stillFrame_;
    backgroundFill_ = other.backgroundFill_;
    painterPriority_ = other.painterPriority_;
    OnAnimationStart = other.OnAnimationStart;
    OnFramePaint = other.OnFramePaint;
    OnFramePainted = other.OnFramePainted;
    OnLoopRestart = other.OnLoopRestart;
    OnAnimationEnd = other.OnAnimationEnd;
}

void TGIFImage::Clear()
{
    // Painters stop before the frames go, as everywhere in this class that empties the frame list.
    StopAllPainters();
    images_.clear();
    header_.Clear();
    Changed();
}

void TGIFImage::ReportProblem(const void *sender, const std::string &message) const
{
    if (OnNotice)
        OnNotice(sender, 1, message);
}

// A null frame means the global map changed: each frame whose effective map is that map loses its
// rendered bitmap, while frames with a map of their own keep theirs. With a frame given, only that
// one is affected. Changed() is raised only if a bitmap in the list was really dropped.
void TGIFImage::PaletteChanged(TGIFSubImage *frame)
{
    bool freed = false;
    for (const auto &f : images_)
        if ((frame ? f.get() == frame : &f->EffectiveColorMap() == &header_.ColorMap()) && f->HasBitmap()) {
            f->FreeBitmap();
            freed = true;
        }
    // A listed frame with a bitmap would have set freed above, so this one is still being built.
    // Its bitmap goes, but no change is announced, because the picture does not contain the frame
    // yet.
    if (frame && !freed && frame->HasBitmap()) { // a frame not (yet) in the list
        frame->FreeBitmap();
        return;
    }
    if (freed)
        Changed();
}

void TGIFImage::Progress(const std::string &stage, int percent) const
{
    if (OnProgress)
        OnProgress(stage, percent);
}

// Both totals run on across all the frames of a load; LoadFromBytes sets them to zero only at its
// start. Reaching a limit exactly is allowed, one pixel more throws.
void TGIFImage::ChargePixels(std::uint64_t held, std::uint64_t beyondData)
{
    loadedPixels_ += held;
    pixelsBeyondData_ += beyondData;
    if (loadedPixels_ > pixelLimit_ || pixelsBeyondData_ > beyondDataLimit_)
        throw GIFException("Image is too large");
}

void TGIFImage::GrowScreenToFrames()
{
    // The logical screen contains every frame.
    for (const auto &f : images_) {
        // The screen only grows. On a screen 100 wide, a frame at left 90 with width 20 makes it
        // 110. The cap is the largest 16-bit value, so a frame may still reach past it, and
        // RenderFrame clips that part.
        if (f->Left() + f->Width() > header_.Width())
            header_.SetWidth(std::min(0xFFFF, f->Left() + f->Width()));
        if (f->Top() + f->Height() > header_.Height())
            header_.SetHeight(std::min(0xFFFF, f->Top() + f->Height()));
    }
}

void TGIFImage::LoadFromBytes(const std::uint8_t *data, std::size_t size)
{
    // The old content is dropped before the first byte is read, so a failed load leaves an empty
    // picture, not the previous one.
    StopAllPainters();
    images_.clear();
    header_.Clear();
    loadedPixels_ = 0;
    pixelsBeyondData_ = 0;
    Progress("Loading...", 0);
    TGIFReader stream(data, size);
    {
        TOnFailure undo([&] {
            images_.clear();
            header_.Clear();
            Progress("Loading...", 0);
        });
        header_.LoadFromStream(stream);
        images_.LoadFromStream(stream, nullptr);
        // Before the trailer: the logical screen contains every frame.
        GrowScreenToFrames();
        // Painting allocates the whole logical screen: a screen beyond the shared size
        // bound is refused before anything paints it.
        if (!SizeLimits::Fits(header_.Width(), header_.Height()))
            throw GIFException("Image is too large");
        // Read while the guard is still active: an exception from the trailer empties the picture
        // just like one from a frame.
        TGIFTrailer(this).LoadFromStream(stream);
    }
    Progress("Loading...", 100);
    Changed();
}

void TGIFImage::LoadFromStream(std::istream &in)
{
    // This is -1 for a stream that cannot tell its position; such a stream is not moved back after
    // a failure.
    const std::istream::pos_type start = in.tellg();
    // Takes everything left in the stream, so whatever follows the picture is consumed with it.
    const std::vector<std::uint8_t> bytes = Streams::ReadRest(in);
    {
        // A picture that fails leaves the stream where it began.
        TOnFailure undo([&] {
            // Reading to the end can leave the stream in a failed state, in which seekg does
            // nothing, so the flags are cleared first.
            in.clear();
            if (start != std::istream::pos_type(-1))
                in.seekg(start);
        });
        LoadFromBytes(bytes.data(), bytes.size());
    }
}

// Although const, a save keeps working state in savingBits_ and savingTable_ while it runs, so two
// saves of one picture must not overlap. Header, frames and trailer are written in file order.
TGIFBytes TGIFImage::SaveToBytes() const
{
    TGIFBytes out;
    // Nothing below changes a colour map, so the value holds for the whole save.
    TRestore<int> bits(savingBits_, BitsPerPixel());
    // One string table for all the frames: each frame empties only what the one before filled.
    THashTable table;
    TRestore<THashTable *> shared(savingTable_, &table);
    header_.SaveToStream(out);
    for (std::size_t i = 0; i < images_.size(); ++i) {
        images_[i]->SaveToStream(out);
        Progress("Saving...", int((i + 1) * 100 / images_.size()));
    }
    TGIFTrailer(const_cast<TGIFImage *>(this)).SaveToStream(out);
    return out;
}

void TGIFImageList::LoadFromStream(TGIFReader &stream, TGIFItem *)
{
    // Tolerates zero bytes between blocks. The byte returned is already consumed, so callers step
    // back by one before handing the stream on; a negative result means the data has ended.
    auto skipZeros = [&] {
        int b;
        while ((b = stream.ReadByte()) == 0) {
        }
        return b;
    };
    const std::size_t size = stream.Size();
    int b = skipZeros();
    while (b >= 0 && b != ';') {
        stream.SetPosition(stream.Position() - 1);
        // A frame may start with an extension ("!") or directly with its image descriptor (",").
        // Anything else is reported and ends the reading without an exception, so the frames read
        // so far are kept.
        if (b != '!' && b != ',') {
            ReportProblem("Unknown GIF block type");
            return;
        }
        // Checked before the frame is built: with a limit of 100, the 101st frame throws.
        if (std::size_t(Count()) >= (image_ ? image_->FrameLimit() : GIFImage::MaxFrames))
            throw GIFException("Image has too many frames");
        // The frame joins the list only once it is completely read; if reading throws, it is
        // destroyed here.
        auto frame = std::make_unique<TGIFSubImage>(image_);
        frame->LoadFromStream(stream);
        Add(std::move(frame));
        // The product is formed in 64 bits so that a large position cannot overflow. Position 300
        // of 1200 bytes reports 25.
        if (image_)
            image_->Progress("Loading...", size ? int(std::uint64_t(stream.Position()) * 100 / size) : 100);
        b = skipZeros();
    }
    // The trailer reads the ";" again.
    if (b >= 0)
        stream.SetPosition(stream.Position() - 1);
}

void TGIFImage::SaveToStream(std::ostream &out) const
{
    // Encoding finishes in memory first, so an exception during it leaves the output stream
    // untouched.
    const TGIFBytes bytes = SaveToBytes();
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

namespace {
// One switch for the whole process, atomic because pictures may be written on different threads.
std::atomic<bool> optimizeOnStreamWrite{false};
} // namespace

bool GIFImage::OptimizeOnStreamWrite() { return optimizeOnStreamWrite.load(); }

void GIFImage::SetOptimizeOnStreamWrite(bool on) { optimizeOnStreamWrite.store(on); }

void TGIFImage::WriteData(std::ostream &out)
{
    // The compaction is called on this picture itself, not on a temporary copy.
    if (GIFImage::OptimizeOnStreamWrite())
        CompactAnimation(GIFImage::osCrop | GIFImage::osMerge | GIFImage::osCleanup | GIFImage::osColorMaps | GIFImage::osReduceColors, GIFImage::reNone, 8, GIFImage::diNearest);
    SaveToStream(out);
}

TGIFVersion TGIFImage::RequiredVersion() const
{
    // Only frames that write something count: a frame of no pixels and no extensions writes
    // nothing, and a picture of only such frames would save as a file that reads back as a
    // picture without frames, which no save takes.
    TGIFVersion v = GIFImage::verNone;
    for (const auto &f : images_) {
        if (f->Empty() && f->Extensions().empty())
            continue;
        if (f->RequiredVersion() == GIFImage::ver89a)
            return GIFImage::ver89a;
        // The older version stands only until a later frame needs 89a, which ends the search at
        // once.
        v = GIFImage::ver87a;
    }
    return v;
}

int TGIFImage::BitsPerPixel() const
{
    // A value of zero or more means a save is running and has fixed the width for all its blocks.
    if (savingBits_ >= 0)
        return savingBits_;
    // The widest map decides: a global map of 4 index bits and one local map of 8 give 8.
    int bits = header_.ColorMap().IndexBits();
    for (const auto &f : images_)
        bits = std::max(bits, f->ColorMap().IndexBits());
    return bits;
}

int TGIFImage::ColorResolution() const
{
    // The GIF header stores this field as bits minus one, so 8 bits become 7; the lower bound
    // keeps 0 bits from becoming -1.
    return std::max(0, BitsPerPixel() - 1);
}

TGIFSubImage &TGIFImage::Add()
{
    // Frames are held by pointer, so the returned reference stays valid when the list grows. No
    // change is announced here; that is left to the caller.
    images_.push_back(std::make_unique<TGIFSubImage>(this));
    return *images_.back();
}

TGIFSubImage &TGIFImage::Add(const TGraphic &graphic)
{
    TGIFSubImage &f = Add();
    {
        // The frame is already in the list while it is being filled, so a failure has to take it
        // out again. It is the last entry.
        TOnFailure dropped([this] { images_.pop_back(); });
        f.CopyFromGraphic(graphic);
    }
    Changed();
    return f;
}

void TGIFImage::Optimize()
{
    header_.ColorMap().CompactByUse();
    for (const auto &f : images_)
        f->ColorMap().CompactByUse();
}

void TGIFImage::Assign(const TGraphic &source)
{
    // Assigning a picture to itself would otherwise clear the very frames it is about to copy.
    if (&source == this)
        return;
    StopAllPainters();
    if (auto *gif = dynamic_cast<const TGIFImage *>(&source)) {
        images_.clear();
        header_.Clear();
        CopySettings(*gif);
        // While it lasts, the copy reports its progress and problems to whoever listens to the
        // source; afterwards it has no listeners of its own.
        OnProgress = gif->OnProgress;
        OnNotice = gif->OnNotice;
        TOnExit unhook([this] {
            OnProgress = nullptr;
            OnNotice = nullptr;
        });
        Progress("Copying...", 0);
        {
            // This guard sits in an inner scope, so on failure it runs before unhook, and its
            // final progress call still reaches the source's listener.
            TOnFailure undo([this] {
                images_.clear();
                header_.Clear();
                Progress("Copying...", 0);
            });
            header_.CopyFrom(gif->header_);
            const int n = gif->Count();
            for (int i = 0; i < n; ++i) {
                auto frame = std::make_unique<TGIFSubImage>(this);
                frame->CopyFrom(gif->Images(i));
                images_.push_back(std::move(frame));
                Progress("Copying...", (i + 1) * 100 / n);
            }
            GrowScreenToFrames();
        }
        Progress("Copying...", 100);
        Changed();
        return;
    }
    images_.clear();
    header_.Clear();
    // Any other kind of graphic becomes a single frame; an empty one leaves the picture without
    // frames.
    if (!source.Empty())
        Add(source);
    Changed();
}

// Each call replays the animation from frame 0, since a frame may cover only part of the screen
// and build on what earlier ones left. The cost therefore grows with index. A negative index gives
// a clear picture.
std::unique_ptr<TBitmap> TGIFImage::RenderFrame(int index) const
{
    const int sw = Width(), sh = Height();
    auto out = std::make_unique<TBitmap>(sw, sh, Graphics::pf32bit);
    // A screen without pixels shows no frame: an empty picture, not a failure.
    if (sw <= 0 || sh <= 0)
        return out;
    std::vector<std::uint32_t> canvas(std::size_t(sw) * std::size_t(sh), 0); // 0xAARRGGBB, 0 = clear
    std::vector<std::uint32_t> saved;
    for (int i = 0; i <= index && i < Count(); ++i) {
        const TGIFSubImage &f = *images_[std::size_t(i)];
        const TGIFGraphicControlExtension *g = f.GraphicControlExtension();
        const int disposal = g ? g->DisposalMethod() : 0;
        // Disposal 3 restores what was there before the frame, so the canvas is kept before the
        // frame is drawn.
        if (disposal == 3)
            saved = canvas;
        if (!f.Empty()) {
            const std::vector<TColor> pal = f.EffectiveColorMap().Palette();
            // -1 stands for no transparent colour and matches no pixel.
            const int t = f.Transparent() && g ? g->TransparentColorIndex() : -1;
            for (int y = 0; y < f.Height(); ++y) {
                const int cy = f.Top() + y;
                if (cy >= sh)
                    break;
                for (int x = 0; x < f.Width(); ++x) {
                    const int cx = f.Left() + x;
                    if (cx >= sw)
                        break;
                    const int p = f.Data()[std::size_t(y) * std::size_t(f.Width()) + std::size_t(x)];
                    // A transparent pixel leaves whatever earlier frames put there.
                    if (p == t)
                        continue;
                    // An index beyond the palette is drawn as opaque black.
                    const std::uint32_t c = p < int(pal.size()) ? std::uint32_t(pal[std::size_t(p)]) : 0;
                    // TColor holds red in its lowest byte, the canvas holds blue there, so the two
                    // are swapped: red 0x0000FF becomes 0xFFFF0000.
                    canvas[std::size_t(cy) * std::size_t(sw) + std::size_t(cx)] =
                        0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
                }
            }
        }
        // The requested frame is shown as it stands on screen, so its own disposal is not carried
        // out.
        if (i == index)
            break;
        // Disposal 2 clears the frame's rectangle to transparent, not to a background colour.
        if (disposal == 2) {
            for (int y = f.Top(); y < std::min(sh, f.Top() + f.Height()); ++y)
                for (int x = f.Left(); x < std::min(sw, f.Left() + f.Width()); ++x)
                    canvas[std::size_t(y) * std::size_t(sw) + std::size_t(x)] = 0;
        } else if (disposal == 3 && !saved.empty())
            canvas = saved;
    }
    for (int y = 0; y < sh; ++y) {
        std::uint8_t *row = out->ScanLine(y);
        for (int x = 0; x < sw; ++x) {
            const std::uint32_t c = canvas[std::size_t(y) * std::size_t(sw) + std::size_t(x)];
            row[4 * x] = std::uint8_t(c);
            row[4 * x + 1] = std::uint8_t(c >> 8);
            row[4 * x + 2] = std::uint8_t(c >> 16);
            row[4 * x + 3] = std::uint8_t(c >> 24);
        }
    }
    return out;
}

void TGIFImage::Draw(TCanvas &canvas, const TRect &r)
{
    // drawing_ stops re-entry: a Draw called from within this one, for example by an event
    // handler, returns at once.
    if (images_.empty() || drawing_)
        return;
    TFlagGuard drawing(drawing_);
    ReleaseStoppedPainters();
    if (Count() > 1 && (paintOptions_ & GIFImage::paAnimate)) {
        DrawAnimation(canvas, r);
        return;
    }
    // A still frame index outside the list falls back to frame 0.
    const int still = stillFrame_ >= 0 && stillFrame_ < Count() ? stillFrame_ : 0;
    images_[std::size_t(still)]->PaintInto(canvas, r, paintOptions_ & GIFImage::paTile, paintOptions_ & GIFImage::paTransparent);
}

void TGIFImage::SetWidth(int w)
{
    // All frames are checked before anything changes, so a refused width leaves the picture as it
    // was. A frame at left 10 with width 50 needs at least 60.
    for (const auto &f : images_)
        if (f->Left() + f->Width() > w)
            throw GIFException("Image width too small for contained frames");
    if (w != header_.Width()) {
        StopAllPainters();
        header_.SetWidth(w);
        Changed();
    }
}

void TGIFImage::SetHeight(int h)
{
    for (const auto &f : images_)
        if (f->Top() + f->Height() > h)
            throw GIFException("Image height too small for contained frames");
    // Setting the present height again neither stops running animations nor announces a change.
    if (h != header_.Height()) {
        StopAllPainters();
        header_.SetHeight(h);
        Changed();
    }
}

namespace GIFImage {
void Register()
{
    // The initialiser of a local static runs once, even with several threads, so repeated calls do
    // not register the format twice.
    static const bool done = [] {
        TPicture::Factory create = [] { return std::make_unique<TGIFImage>(); };
        TPicture::RegisterFileFormat("gif", "GIF Image", "TGIFImage", create);
        // Copied pictures keep their frames, delays and transparency on the clipboard;
        // other programs get a bitmap of the picture at rest beside them.
        Clipbrd::RegisterPictureFormat(Clipbrd::RegisterClipboardFormat("GIF Image"), "TGIFImage", create);
        return true;
    }();
    (void)done;
}
} // namespace GIFImage

namespace {
// Any program that links the picture class finds it by extension at start-up.
const bool registeredAtStartUp = (GIFImage::Register(), true);
} // namespace

int TGIFImage::AppendFrame(const TGraphic &source)
{
    Add(source);
    return Count() - 1;
}

int TGIFImage::AppendFrame(std::unique_ptr<TGIFSubImage> frame)
{
    // A frame must have been created for this very picture. On refusal the frame is destroyed,
    // since ownership has already passed to this call.
    if (!frame || frame->Image() != this)
        throw GIFException("Object type not supported for operation");
    images_.push_back(std::move(frame));
    Changed();
    return Count() - 1;
}

// Shows the first frame only, and returns null for a picture without frames. A frame that covers
// the whole screen is copied from its rendered bitmap; a smaller or shifted one is painted onto a
// bitmap of screen size.
std::unique_ptr<TBitmap> TGIFImage::ScreenBitmap() const
{
    if (images_.empty())
        return nullptr;
    TGIFSubImage &first = *images_.front();
    if (first.Left() == 0 && first.Top() == 0 && first.Width() == Width() && first.Height() == Height())
        return std::make_unique<TBitmap>(first.RenderedBitmap());
    auto out = std::make_unique<TBitmap>(Width(), Height(), Graphics::pf24bit);
    first.PaintInto(out->Canvas(), TRect(0, 0, Width(), Height()), false, false);
    return out;
}

void TGIFImage::CopyTo(TBitmap &target) const
{
    // Without frames the target is given an empty bitmap, so it does not keep its former content.
    if (std::unique_ptr<TBitmap> screen = ScreenBitmap())
        target.Assign(*screen);
    else
        target.Assign(TBitmap());
}

void TGIFImage::SetPaintOptions(std::uint16_t v)
{
    const bool dithered = RendersDithered();
    paintOptions_ = v;
    // Rendered bitmaps are dropped only when dithering really switches on or off; other options
    // leave them in place.
    if (RendersDithered() != dithered) {
        for (const auto &f : images_)
            f->FreeBitmap();
        Changed();
    }
}

bool TGIFImage::RendersDithered() const
{
    // paDither is required in any case; paDitherOnLowColor then limits it to low-colour displays.
    // While LowColorDisplay() returns false, setting both options means no dithering.
    return (paintOptions_ & GIFImage::paDither) && (!(paintOptions_ & GIFImage::paDitherOnLowColor) || GIFImage::LowColorDisplay());
}

bool GIFImage::LowColorDisplay() { return false; }
