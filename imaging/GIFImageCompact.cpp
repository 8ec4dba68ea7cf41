// Making animations smaller before they are saved.
#include "imaging/GIFImage.h"

#include <algorithm>

namespace {

// A frame without a graphic control extension counts as disposal 0, so callers can test for 2 or 3
// without a null check of their own.
int Disposal(const TGIFSubImage &f)
{
    return f.GraphicControlExtension() ? f.GraphicControlExtension()->DisposalMethod() : 0;
}

// Whether frame uses the colour index anywhere.
bool UsesIndex(const TGIFSubImage &frame, int index)
{
    // The scan covers Width × Height bytes, one per pixel. The index is narrowed to a byte, so
    // callers must pass 0 to 255; -1 would search for 255.
    const std::uint8_t *p = frame.Data();
    const std::size_t n = std::size_t(frame.Width()) * std::size_t(frame.Height());
    return std::find(p, p + n, std::uint8_t(index)) != p + n;
}

// Right and Bottom are exclusive, so rectangles that only touch do not intersect: spans 0–10 and
// 10–20 give Left 10 and Right 10, hence false. The result is written to out even then, and must
// not be used.
bool Intersect(const TRect &a, const TRect &b, TRect &out)
{
    out = TRect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
    return out.Left < out.Right && out.Top < out.Bottom;
}

// The frame owns the extension it is given here; the returned reference lasts only until that
// extension is removed.
TGIFGraphicControlExtension &EnsureGraphicControl(TGIFSubImage &f)
{
    if (!f.GraphicControlExtension())
        f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f));
    return *f.GraphicControlExtension();
}

// Pixels of frame that show the same colour as the previous frame beneath
// them become transparent.
void MergeWithPrevious(TGIFImage &gif, TGIFSubImage &frame, TGIFSubImage &previous)
{
    if (frame.Empty() || previous.Empty())
        return;
    // Methods 2 and 3 take the previous frame's pixels off the canvas before this frame is drawn,
    // so nothing of it would show through.
    if (Disposal(previous) == 2 || Disposal(previous) == 3)
        return;
    TRect common;
    if (!Intersect(frame.BoundsRect(), previous.BoundsRect(), common))
        return;
    // -1 stands for no transparent index yet; obtain supplies one at the first pixel that needs
    // it, so a frame with no matches leaves the colour maps alone.
    int t = -1;
    if (frame.Transparent() && frame.GraphicControlExtension())
        t = frame.GraphicControlExtension()->TransparentColorIndex();
    else {
        // A new index must fit in a byte, so the map in use needs a spare entry. A local map of
        // 200 colours passes, one of 256 gives up, and with no local map the global count decides.
        const int local = frame.ColorMap().Count();
        const int global = gif.Header().ColorMap().Count();
        if (!((local > 0 && local < 256) || (local == 0 && global > 0 && global < 256)))
            return;
    }
    bool obtained = false;
    auto obtain = [&] {
        if (frame.ColorMap().Count() == 0) {
            // Another frame's transparent index serves only when this frame shows no colour
            // through it.
            for (int i = 0; i < gif.Count() && t < 0; ++i) {
                // Frames without a local map share the global one, so reusing an index saves
                // adding an entry for each merged frame.
                TGIFSubImage &o = gif.Images(i);
                if (&o != &frame && o.Transparent() && o.ColorMap().Count() == 0 && o.GraphicControlExtension() &&
                    !UsesIndex(frame, o.GraphicControlExtension()->TransparentColorIndex()))
                    t = o.GraphicControlExtension()->TransparentColorIndex();
            }
            if (t < 0)
                t = gif.Header().ColorMap().Append(TColor(0));
        } else
            t = frame.ColorMap().Append(TColor(0));
        obtained = true;
    };
    const TGIFColorMap &map = frame.EffectiveColorMap();
    const TGIFColorMap &prevMap = previous.EffectiveColorMap();
    const int pt = previous.Transparent() && previous.GraphicControlExtension()
                       ? previous.GraphicControlExtension()->TransparentColorIndex()
                       : -1;
    for (int y = common.Top; y < common.Bottom; ++y)
        for (int x = common.Left; x < common.Right; ++x) {
            // x and y are canvas coordinates, so each frame's offset is taken off: with Left at
            // 20, x = 25 is column 5. The reference lets the pixel be overwritten below.
            std::uint8_t &p = frame.Pixel(x - frame.Left(), y - frame.Top());
            const int q = previous.Pixel(x - previous.Left(), y - previous.Top());
            // A transparent pixel in the previous frame shows something older, whose colour is not
            // known here, so it cannot be matched.
            if (p == t || q == pt)
                continue;
            bool same;
            // With a shared map equal indexes suffice. Different maps may hold one colour at
            // different positions, so colours are compared, after checking that both indexes lie
            // within their maps.
            if (&map == &prevMap)
                same = p == q;
            else
                same = p < map.Count() && q < prevMap.Count() && map.EntryColor(p) == prevMap.EntryColor(q);
            if (!same)
                continue;
            if (t < 0)
                obtain();
            p = std::uint8_t(t);
        }
    // A frame that was already transparent keeps its control extension as it is; only a newly
    // obtained index has to be recorded.
    if (obtained) {
        TGIFGraphicControlExtension &g = EnsureGraphicControl(frame);
        g.SetTransparentColorIndex(t);
        g.SetTransparent(true);
    }
    frame.FreeBitmap();
}

} // namespace

// The bits in steps choose the passes, and their order matters: unused transparency is cleared
// before disposals are relaxed, both before merging, and merging creates the transparent pixels
// that cropping then trims.
void TGIFImage::CompactAnimation(std::uint8_t steps, TColorReduction reduction, int bits, TDitherMode dither)
{
    (void)bits;
    (void)dither;
    if (Empty())
        return;
    Progress("Optimizing...", 0);
    if (steps & GIFImage::osColorMaps) {
        if (header_.ColorMap().Count() > 0)
            header_.ColorMap().CompactByUse();
        for (const auto &f : images_)
            if (f->ColorMap().Count() > 0)
                f->ColorMap().CompactByUse();
    }
    if (steps & GIFImage::osCleanup) {
        for (const auto &f : images_) {
            TGIFGraphicControlExtension *g = f->GraphicControlExtension();
            if (!f->Transparent() || !g || f->Empty())
                continue;
            // The flag is cleared first because the disposal test below asks whether the next
            // frame is transparent.
            if (!UsesIndex(*f, g->TransparentColorIndex()))
                g->SetTransparent(false);
        }
        for (int i = 0; i + 1 < Count(); ++i) {
            TGIFSubImage &f = Images(i), &next = Images(i + 1);
            const int d = Disposal(f);
            // Disposing of this frame changes nothing when the next one covers it whole.
            const TRect a = f.BoundsRect(), b = next.BoundsRect();
            // A frame at 10–50 both ways under an opaque one at 0–100 qualifies. With its disposal
            // set to 0, the merge may also compare the next frame against it. A method of 2 or 3
            // implies that the extension exists.
            if ((d == 2 || d == 3) && !next.Transparent() && a.Left >= b.Left && a.Top >= b.Top &&
                a.Right <= b.Right && a.Bottom <= b.Bottom)
                f.GraphicControlExtension()->SetDisposal(0);
        }
    }
    if (steps & GIFImage::osMerge) {
        // Going from last to first compares each frame with a predecessor whose own pixels have
        // not yet been made transparent; the other way round, many matches would be lost.
        for (int i = Count() - 1; i >= 1; --i) {
            int prev = i - 1;
            // A frame with disposal 3 puts back what was there before it, so the comparison goes
            // to the nearest earlier frame that does not.
            while (prev > 0 && Images(prev).GraphicControlExtension() && Disposal(Images(prev)) == 3)
                --prev;
            MergeWithPrevious(*this, Images(i), Images(prev));
        }
    }
    if (steps & GIFImage::osCrop) {
        // Walking backwards keeps the indexes still to be visited valid after an erase, and lets a
        // delay passed to the frame before travel on if that frame is removed too.
        for (int i = Count() - 1; i >= 0; --i) {
            TGIFSubImage &f = Images(i);
            if (f.Empty() || !f.Transparent())
                continue;
            const int delay = f.GraphicControlExtension() ? f.GraphicControlExtension()->Delay() : 0;
            f.TrimTransparentBorders();
            if (!f.Empty())
                continue;
            // The frame before shows on for the time of the one removed.
            if (i > 0 && delay > 0) {
                TGIFGraphicControlExtension &g = EnsureGraphicControl(Images(i - 1));
                // The sum is capped to stay within 16 bits: 5 + 10 gives 15, while 65530 + 10
                // gives 65535.
                g.SetDelay(std::min(g.Delay() + delay, 0xFFFF));
            }
            images_.erase(images_.begin() + i);
        }
    }
    if (steps & GIFImage::osCleanup) {
        // Taken once, after cropping may have removed frames, and not updated as the loop below
        // erases more.
        const bool single = Count() == 1;
        for (int i = Count() - 1; i >= 0; --i) {
            TGIFSubImage &f = Images(i);
            auto &exts = f.Extensions();
            for (int k = int(exts.size()) - 1; k >= 0; --k) {
                TGIFExtension *e = exts[std::size_t(k)].get();
                const bool loop = dynamic_cast<TGIFAppExtNSLoop *>(e) != nullptr;
                // A loop extension survives only on the first frame of an image that still has
                // several. Frame 0 comes last, so Count() then reflects the frames erased on the
                // way.
                if (dynamic_cast<TGIFCommentExtension *>(e) || dynamic_cast<TGIFTextExtension *>(e) ||
                    dynamic_cast<TGIFUnknownAppExtension *>(e) || (loop && !(i == 0 && Count() > 1)))
                    f.RemoveExtension(e);
            }
            // The extension goes once it carries no information: no delay, transparency, user
            // input or disposal above 1. For a single frame, delay and disposal do not count, as
            // nothing follows it.
            if (TGIFGraphicControlExtension *g = f.GraphicControlExtension())
                if ((g->Delay() == 0 || single) && !g->Transparent() && !g->UserInput() &&
                    (Disposal(f) < 2 || single))
                    f.RemoveExtension(g);
            // An empty frame that still carries an extension is kept.
            if (f.Empty() && f.Extensions().empty())
                images_.erase(images_.begin() + i);
        }
    } else if ((steps & GIFImage::osReduceColors) && reduction == GIFImage::rePalette)
        throw GIFException("Invalid reduction method");
    Progress("Optimizing...", 100);
    Changed();
}
