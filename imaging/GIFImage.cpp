/*
 * Holds the parts of a GIF file in memory and converts them to and from its byte layout. The
 * header reads the screen descriptor and global colour table; a frame then reads its extensions,
 * its descriptor, a colour table of its own if flagged, and its pixels. Saving emits the parts in
 * that same order. Pixels are one colour index per byte, looked up in the frame's own table or
 * else the header's, so code that reorders a table must rewrite pixels and transparent index with
 * it. The rendered bitmap is a cache, built on request and dropped when those change.
 */
#include "imaging/GIFImage.h"

#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <istream>
#include <ostream>

using namespace GIFImage;

// ---------------------------------------------------------------- reader

namespace GIFImage {

void TGIFReader::ReadError() const { throw GIFException("Premature end of data"); }

// Finds the smallest bit width, at least 1, whose codes cover that many colours: 2 colours give 1,
// 3 give 2, 10 give 4 and 256 give 8. Zero or fewer colours give 0.
int BitsForColors(int colors)
{
    if (colors <= 0)
        return 0;
    int b = 1;
    while ((1 << b) < colors)
        ++b;
    return b;
}

// Each sub-block is a length byte followed by that many bytes and becomes one string. A length of
// 0 ends the chain normally; a negative ReadByte, meaning no data is left, ends it quietly too.
void ReadSubBlockStrings(TGIFReader &stream, std::vector<std::string> &lines)
{
    lines.clear();
    for (;;) {
        const int size = stream.ReadByte();
        if (size <= 0)
            break;
        std::string line(std::size_t(size), '\0');
        stream.ReadBuffer(line.data(), std::size_t(size));
        lines.push_back(std::move(line));
    }
}

// Splits a string at 255 bytes, the most a length byte can express: 300 bytes go out as blocks of
// 255 and 45, which read back as two strings. An empty string writes nothing, since a length of 0
// would end the chain early.
void WriteSubBlockStrings(TGIFBytes &stream, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        for (std::size_t at = 0; at < line.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, line.size() - at);
            stream.push_back(std::uint8_t(n));
            stream.insert(stream.end(), line.begin() + std::ptrdiff_t(at), line.begin() + std::ptrdiff_t(at + n));
        }
    stream.push_back(0);
}

} // namespace GIFImage

namespace {
// Low byte first, as GIF stores its 16-bit numbers: 300 (0x012C) is written as 2C 01.
void PutU16(TGIFBytes &s, int v)
{
    s.push_back(std::uint8_t(v));
    s.push_back(std::uint8_t(v >> 8));
}

// Red goes into the lowest byte and blue into the third, the layout that Append and Find take
// apart again.
TColor RGBColor(const TGIFColorMap::TRGB &e)
{
    return TColor(e.Red | (e.Green << 8) | (e.Blue << 16));
}
} // namespace

// ---------------------------------------------------------------- colour maps

void TGIFColorMap::Reset()
{
    entries_.clear();
    sorted_ = false;
}

// Returns the index of the new entry. A 257th colour raises GIFException, because a pixel is a
// single byte. The new entry stands last whatever its use, so the table no longer counts as
// sorted.
int TGIFColorMap::Append(TColor color)
{
    if (entries_.size() >= 256)
        throw GIFException("Color table overflow");
    const std::uint32_t c = std::uint32_t(color);
    entries_.push_back(TRGB{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
    sorted_ = false;
    InvalidatePalette();
    return Count() - 1;
}

// Linear search that ignores the top byte of the colour. In a table sorted by use the common
// colours stand in front, so it scans forward; otherwise it scans backward and meets the latest
// additions first. With duplicate colours this gives the lowest index in a sorted table and the
// highest in an unsorted one. Returns -1 when the colour is absent.
int TGIFColorMap::Find(TColor color) const
{
    const std::uint32_t c = std::uint32_t(color) & 0xFFFFFF;
    if (sorted_) {
        for (int i = 0; i < Count(); ++i)
            if (std::uint32_t(RGBColor(entries_[std::size_t(i)])) == c)
                return i;
    } else {
        for (int i = Count() - 1; i >= 0; --i)
            if (std::uint32_t(RGBColor(entries_[std::size_t(i)])) == c)
                return i;
    }
    return -1;
}

int TGIFColorMap::FindOrAppend(TColor color)
{
    const int i = Find(color);
    return i >= 0 ? i : Append(color);
}

// Entries behind the removed one move down by one, but pixels are not adjusted here: the caller
// must know that none of them uses this index or a higher one.
void TGIFColorMap::RemoveEntry(int index)
{
    if (index < 0 || index >= Count())
        throw GIFException("Invalid color index");
    entries_.erase(entries_.begin() + index);
    sorted_ = false;
    InvalidatePalette();
}

// A bad index is reported through OnNotice and answered with entry 0, so a damaged file can still
// be shown. An empty table has no entry to fall back on and raises GIFException.
TColor TGIFColorMap::EntryColor(int index) const
{
    if (index < 0 || index >= Count()) {
        if (OnNotice)
            OnNotice("Invalid color index");
        if (entries_.empty())
            throw GIFException("Color table is empty");
        index = 0;
    }
    return RGBColor(entries_[std::size_t(index)]);
}

// Width of an index into this table, which also fixes its size on disk as a power of two: 5
// entries need 3 bits and are stored as 8. A single entry still takes 1 bit, and an empty table
// gives 0.
int TGIFColorMap::IndexBits() const
{
    if (entries_.empty())
        return 0;
    int n = 1;
    while ((1 << n) < Count())
        ++n;
    return n;
}

// Reads all the bytes before filling the entries, so a short read that raises leaves the table
// empty rather than half filled. The sorted flag is off afterwards; the callers set it from their
// own flag byte.
void TGIFColorMap::LoadFromStream(TGIFReader &stream, int count)
{
    Reset();
    std::vector<std::uint8_t> raw(std::size_t(count) * 3);
    stream.ReadBuffer(raw.data(), raw.size());
    entries_.resize(std::size_t(count));
    for (std::size_t i = 0; i < entries_.size(); ++i)
        entries_[i] = TRGB{raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]};
}

void TGIFColorMap::SaveToStream(TGIFBytes &stream) const
{
    // Without this return an empty table would still write one black entry, since 1 << 0 is 1.
    if (entries_.empty())
        return;
    for (const TRGB &e : entries_) {
        stream.push_back(e.Red);
        stream.push_back(e.Green);
        stream.push_back(e.Blue);
    }
    // The file can only announce sizes that are powers of two, so the rest is filled with black: 5
    // colours are followed by 3 black ones.
    for (int i = Count(); i < (1 << IndexBits()); ++i)
        stream.insert(stream.end(), 3, 0);
}

// Takes at most the first 256 colours and drops the rest. An empty palette leaves an empty table.
void TGIFColorMap::LoadFromPalette(const std::vector<TColor> &palette)
{
    Reset();
    if (palette.empty())
        return;
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
        const std::uint32_t c = std::uint32_t(palette[i]);
        entries_.push_back(TRGB{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
    }
    InvalidatePalette();
}

std::vector<TColor> TGIFColorMap::Palette() const
{
    std::vector<TColor> out;
    out.reserve(entries_.size());
    for (const TRGB &e : entries_)
        out.push_back(RGBColor(e));
    return out;
}

void TGIFColorMap::CopyFrom(const TGIFColorMap &source)
{
    if (&source == this)
        return;
    entries_ = source.entries_;
    sorted_ = source.sorted_;
    InvalidatePalette();
}

// Sorts the table by how often the given frames use each colour, most used first, and rewrites
// their pixels and transparent indexes to match. The list must hold every frame that draws with
// this table, or the ones left out would show wrong colours. Returns false for a table of fewer
// than two entries, which is left alone.
bool TGIFColorMap::ReorderByUse(const std::vector<TGIFSubImage *> &frames)
{
    if (Count() <= 1)
        return false;
    sorted_ = true;
    std::vector<std::pair<std::size_t, int>> uses; // (uses, index)
    for (int i = 0; i < Count(); ++i)
        uses.emplace_back(0, i);
    for (TGIFSubImage *f : frames) {
        if (f->Empty())
            continue;
        const std::size_t n = std::size_t(f->Width()) * std::size_t(f->Height());
        for (std::size_t p = 0; p < n; ++p) {
            const std::uint8_t v = f->Data()[p];
            // A pixel may hold an index past the table; it belongs to no entry and is not counted.
            if (v < uses.size())
                ++uses[v].first;
        }
    }
    // The stable sort keeps equally used colours in their old order, so a table that is already in
    // order is recognised below and no pixel has to be rewritten.
    std::stable_sort(uses.begin(), uses.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    bool identity = true;
    for (int i = 0; i < Count(); ++i)
        identity = identity && uses[std::size_t(i)].second == i;
    if (identity)
        return true;
    // Maps old index to new position. With uses of 0, 5 and 9 for entries 0, 1 and 2 the new order
    // is 2, 1, 0, so map[2] is 0, map[1] is 1 and map[0] is 2. It starts as the identity, so that
    // indexes past the table keep their value.
    std::array<std::uint8_t, 256> map{};
    for (std::size_t i = 0; i < 256; ++i)
        map[i] = std::uint8_t(i);
    for (std::size_t pos = 0; pos < uses.size(); ++pos)
        map[std::size_t(uses[pos].second)] = std::uint8_t(pos);
    for (TGIFSubImage *f : frames) {
        if (!f->Empty()) {
            const std::size_t n = std::size_t(f->Width()) * std::size_t(f->Height());
            for (std::size_t p = 0; p < n; ++p)
                f->Data()[p] = map[f->Data()[p]];
        }
        if (f->Transparent() && f->GraphicControlExtension()) {
            TGIFGraphicControlExtension *g = f->GraphicControlExtension();
            const int t = g->TransparentColorIndex();
            // Written directly: the range check of the setter would see the old map.
            g->SetTransparentColorIndex(-1 - map[std::size_t(t)]);
        }
        // The cached bitmap holds the old indexes and has to be rendered anew.
        f->FreeBitmap();
    }
    std::vector<TRGB> reordered;
    // Becomes the position of the first unused colour. Since the order is by falling use,
    // everything from there on is unused and is cut off: with uses 9, 5, 0 two entries stay.
    std::size_t count = uses.size();
    for (std::size_t pos = 0; pos < uses.size(); ++pos) {
        reordered.push_back(entries_[std::size_t(uses[pos].second)]);
        if (uses[pos].first == 0 && count == uses.size())
            count = pos;
    }
    reordered.resize(count);
    entries_ = std::move(reordered);
    InvalidatePalette();
    return true;
}

bool TGIFLocalColorMap::CompactByUse()
{
    return ReorderByUse({frame_});
}

// Collects just the frames that draw with the global table. A frame with a table of its own must
// stay out, because its indexes mean other colours and would be ruined by the remapping.
bool TGIFGlobalColorMap::CompactByUse()
{
    if (image_->Count() == 0)
        return false;
    std::vector<TGIFSubImage *> frames;
    for (int i = 0; i < image_->Count(); ++i)
        if (&image_->Images(i).EffectiveColorMap() == this)
            frames.push_back(&image_->Images(i));
    return ReorderByUse(frames);
}

// The image is told which frame's table changed; a frame that belongs to no image just drops its
// own cached bitmap.
void TGIFLocalColorMap::InvalidatePalette()
{
    if (frame_ && frame_->Image())
        frame_->Image()->PaletteChanged(frame_);
    else if (frame_)
        frame_->FreeBitmap();
}

// The null frame tells the image that the shared table changed, not that of a single frame.
void TGIFGlobalColorMap::InvalidatePalette()
{
    if (image_)
        image_->PaletteChanged(nullptr);
}

// ---------------------------------------------------------------- extensions

// ---------------------------------------------------------------- items and lists

void TGIFItem::ReportProblem(const std::string &message) const
{
    if (image_)
        image_->ReportProblem(this, message);
}

void TGIFItem::WriteFile(const std::string &fileName) const
{
    TGIFBytes bytes;
    SaveToStream(bytes);
    TMemoryStream(std::move(bytes)).SaveToFile(fileName);
}

// The reader works on the memory of the loaded file, so the stream object has to outlive it.
void TGIFItem::ReadFile(const std::string &fileName)
{
    TMemoryStream file;
    file.LoadFromFile(fileName);
    TGIFReader reader(file.Memory(), file.Size());
    LoadFromStream(reader);
}

// A block holds 1 to 255 bytes: its size is written as one byte, and 0 there would mean the end of
// the sub-blocks.
TGIFBlock::TGIFBlock(int size)
{
    if (size < 1 || size > 255)
        throw GIFException("Invalid GIF data");
    data_.assign(std::size_t(size), 0);
}

TGIFBlock::TGIFBlock(TGIFBytes data) : data_(std::move(data))
{
    if (data_.empty() || data_.size() > 255)
        throw GIFException("Invalid GIF data");
}

void TGIFList::ReportProblem(const std::string &message) const
{
    if (image_)
        image_->ReportProblem(this, message);
}

void TGIFList::SaveToStream(TGIFBytes &stream) const
{
    for (int i = 0; i < Count(); ++i)
        Item(i).SaveToStream(stream);
}

void TGIFTrailer::SaveToStream(TGIFBytes &stream) const
{
    stream.push_back(';');
}

// Data that simply ends without a trailer is accepted in silence; a different byte is reported,
// not raised here.
void TGIFTrailer::LoadFromStream(TGIFReader &stream)
{
    const int b = stream.ReadByte();
    if (b >= 0 && b != ';')
        ReportProblem("Invalid Image trailer");
}

// ---------------------------------------------------------------- extension registries

namespace GIFImage {

// Filled without the lock: the list is the function-local static of ExtensionList(), whose
// construction the language already guards against other threads.
TExtensionList::TExtensionList()
{
    entries_ = {{0x01, &TGIFTextExtension::Class()},
                {0xF9, &TGIFGraphicControlExtension::Class()},
                {0xFE, &TGIFCommentExtension::Class()},
                {0xFF, &TGIFApplicationExtension::Class()}};
}

// Keeps the address of cls, so the class record must live as long as the registry, as the static
// records behind the Class() functions do.
void TExtensionList::Add(std::uint8_t label, const TGIFExtensionClass &cls)
{
    const std::lock_guard<std::mutex> hold(lock_);
    entries_.emplace_back(label, &cls);
}

// Searches from the newest entry back, so a later registration for a label takes precedence over
// an earlier one, the built-in ones included.
const TGIFExtensionClass *TExtensionList::Find(std::uint8_t label) const
{
    const std::lock_guard<std::mutex> hold(lock_);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->first == label)
            return it->second;
    return nullptr;
}

namespace {
// Copies exactly 11 characters without a terminating zero, so the text must have at least that
// many.
std::array<std::uint8_t, 11> AppIdentifier(const char *text)
{
    std::array<std::uint8_t, 11> id{};
    std::memcpy(id.data(), text, 11);
    return id;
}
} // namespace

// Both identifiers carry the same looping sub-blocks and share one class. The identifier read from
// the file replaces the one the constructor sets, so each is saved under its own name.
TAppExtensionList::TAppExtensionList()
{
    entries_ = {{AppIdentifier("NETSCAPE2.0"), &TGIFAppExtNSLoop::Class()},
                {AppIdentifier("ANIMEXTS1.0"), &TGIFAppExtNSLoop::Class()}};
}

void TAppExtensionList::Add(const std::array<std::uint8_t, 11> &identifier, const TGIFExtensionClass &cls)
{
    const std::lock_guard<std::mutex> hold(lock_);
    entries_.emplace_back(identifier, &cls);
}

// The identifier must point to 11 readable bytes; all of them are compared, with case. The newest
// registration wins here too.
const TGIFExtensionClass *TAppExtensionList::Find(const std::uint8_t *identifier) const
{
    const std::lock_guard<std::mutex> hold(lock_);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (std::memcmp(it->first.data(), identifier, 11) == 0)
            return it->second;
    return nullptr;
}

TExtensionList &ExtensionList()
{
    static TExtensionList list;
    return list;
}

TAppExtensionList &AppExtensionList()
{
    static TAppExtensionList list;
    return list;
}

} // namespace GIFImage

// ---------------------------------------------------------------- extensions

TGIFExtension::TGIFExtension(TGIFSubImage *frame) : TGIFItem(frame ? frame->Image() : nullptr), frame_(frame) {}

void TGIFExtension::ReportProblem(const std::string &message) const
{
    if (image_)
        image_->ReportProblem(this, message);
}

// Expects the stream on the '!' introducer, reads it again together with the label, and leaves the
// rest to LoadBody. The label check catches an object made for another kind of extension.
void TGIFExtension::LoadFromStream(TGIFReader &stream)
{
    std::uint8_t head[2];
    stream.ReadBuffer(head, 2);
    if (head[0] != '!')
        throw GIFException("Invalid extension introducer");
    if (head[1] != BlockLabel())
        throw GIFException("Internal error: Extension Instance does not match Extension Label");
    LoadBody(stream);
}

void TGIFExtension::SaveToStream(TGIFBytes &stream) const
{
    stream.push_back('!');
    stream.push_back(BlockLabel());
    SaveBody(stream);
}

const TGIFExtensionClass *TGIFExtension::ResolveToSelf(const TGIFExtensionClass &self, TGIFReader &)
{
    return &self;
}

// Finds the class for the extension whose label byte comes next, without consuming anything. The
// label picks a first class, which may then look further into the data and name a more specific
// one, until a class answers with itself. Null means that the label is unknown or the data ended.
const TGIFExtensionClass *TGIFExtension::ClassForLabel(TGIFReader &stream)
{
    const std::size_t start = stream.Position();
    // Puts the stream back on the label on every way out, so that the chosen class can read the
    // extension from its start.
    const TOnExit back([&] { stream.SetPosition(start); });
    const int label = stream.ReadByte();
    if (label < 0)
        return nullptr;
    const TGIFExtensionClass *cls = GIFImage::ExtensionList().Find(std::uint8_t(label));
    // Each answer reads on from where the last one stopped, so the chain ends with the data.
    while (cls) {
        const TGIFExtensionClass *next = cls->ResolveSubclass(*cls, stream);
        if (next == cls)
            break;
        cls = next;
    }
    return cls;
}

std::unique_ptr<TGIFExtension> TGIFExtension::CreateForStream(TGIFReader &stream, TGIFSubImage *frame)
{
    const TGIFExtensionClass *cls = ClassForLabel(stream);
    return cls ? cls->Create(frame) : nullptr;
}

// Chooses the class by the identifier block: a registered 11-byte identifier gives its own class,
// while an unregistered one, a 10-byte one or a longer block gives the unknown kind, which keeps
// the data. Other sizes and a cut-off block of 11 or more answer with the class itself, and its
// LoadBody then deals with the error.
const TGIFExtensionClass *TGIFApplicationExtension::ResolveSubclass(const TGIFExtensionClass &self, TGIFReader &stream)
{
    const std::size_t start = stream.Position();
    const int size = stream.ReadByte();
    if (size < 0)
        return nullptr;
    std::array<std::uint8_t, 11> id{};
    if (size == 10)
        return stream.Read(id.data(), 10) == 10 ? &TGIFUnknownAppExtension::Class() : nullptr;
    if (size == 11 && stream.Read(id.data(), 11) == 11) {
        const TGIFExtensionClass *known = GIFImage::AppExtensionList().Find(id.data());
        return known ? known : &TGIFUnknownAppExtension::Class();
    }
    // A longer block is no registered kind's: its data is kept as an unknown kind's, so that
    // it is written back as it was read (not as size 11, which the next read would take
    // for the kind its identifier names).
    std::array<std::uint8_t, 255> block{};
    if (size > 11 && stream.Read(block.data(), std::size_t(size)) == std::size_t(size))
        return &TGIFUnknownAppExtension::Class();
    // Nothing was recognised, so the size byte and whatever was read after it are given back.
    stream.SetPosition(start);
    return &self;
}

namespace {
template <class T>
std::unique_ptr<TGIFExtension> MakeExtension(TGIFSubImage *frame)
{
    return std::make_unique<T>(frame);
}
} // namespace

const TGIFExtensionClass &TGIFGraphicControlExtension::Class()
{
    static const TGIFExtensionClass cls{"TGIFGraphicControlExtension", 0xF9, MakeExtension<TGIFGraphicControlExtension>,
                                        TGIFExtension::ResolveToSelf};
    return cls;
}

const TGIFExtensionClass &TGIFTextExtension::Class()
{
    static const TGIFExtensionClass cls{"TGIFTextExtension", 0x01, MakeExtension<TGIFTextExtension>,
                                        TGIFExtension::ResolveToSelf};
    return cls;
}

const TGIFExtensionClass &TGIFCommentExtension::Class()
{
    static const TGIFExtensionClass cls{"TGIFCommentExtension", 0xFE, MakeExtension<TGIFCommentExtension>,
                                        TGIFExtension::ResolveToSelf};
    return cls;
}

const TGIFExtensionClass &TGIFApplicationExtension::Class()
{
    static const TGIFExtensionClass cls{"TGIFApplicationExtension", 0xFF, MakeExtension<TGIFApplicationExtension>,
                                        TGIFApplicationExtension::ResolveSubclass};
    return cls;
}

// The kinds found for an identifier answer themselves: their data sub-blocks are not asked
// again what kind they are.
const TGIFExtensionClass &TGIFUnknownAppExtension::Class()
{
    static const TGIFExtensionClass cls{"TGIFUnknownAppExtension", 0xFF, MakeExtension<TGIFUnknownAppExtension>,
                                        TGIFExtension::ResolveToSelf};
    return cls;
}

const TGIFExtensionClass &TGIFAppExtNSLoop::Class()
{
    static const TGIFExtensionClass cls{"TGIFAppExtNSLoop", 0xFF, MakeExtension<TGIFAppExtNSLoop>,
                                        TGIFExtension::ResolveToSelf};
    return cls;
}

// The first graphic control extension made for a frame becomes the one that rules its
// transparency; further ones are kept in the list without replacing it.
TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage *frame) : TGIFExtension(frame)
{
    if (frame && !frame->GraphicControlExtension())
        frame->SetGraphicControlExtension(this);
}

// Unhooks itself from the frame, which would otherwise keep a dangling pointer and stay marked
// transparent without an index. The frame must therefore still be intact when its extensions are
// destroyed.
TGIFGraphicControlExtension::~TGIFGraphicControlExtension()
{
    if (frame_ && frame_->GraphicControlExtension() == this) {
        if (Transparent())
            frame_->SetTransparentFlag(false);
        frame_->SetGraphicControlExtension(nullptr);
    }
}

// Bit 0 of the flags byte is what gets saved; the frame has a flag of its own for drawing. The two
// are kept in step only for the extension that the frame is attached to.
void TGIFGraphicControlExtension::SetTransparent(bool v)
{
    body_[1] = std::uint8_t(v ? body_[1] | 1 : body_[1] & ~1);
    if (frame_ && frame_->GraphicControlExtension() == this)
        frame_->SetTransparentFlag(v);
}

// A negative argument is a packed index that skips the range check: -4 stores 3. Otherwise an
// index outside a non-empty table is reported and replaced by 0, so the colour has to be in the
// table before this is called.
void TGIFGraphicControlExtension::SetTransparentColorIndex(int index)
{
    if (index < 0) {
        // Remapping by the colour maps: the index is already valid for the new map.
        body_[4] = std::uint8_t(-1 - index);
        return;
    }
    if (frame_) {
        const TGIFColorMap &map = frame_->EffectiveColorMap();
        if (map.Count() > 0 && index >= map.Count()) {
            ReportProblem("Invalid color index");
            index = 0;
        }
    }
    body_[4] = std::uint8_t(index);
}

// The six bytes run from the block size through the terminator, so the saved form is the same
// array. Data that ends early is reported and the bytes that did arrive are kept.
void TGIFGraphicControlExtension::LoadBody(TGIFReader &stream)
{
    if (stream.Read(body_.data(), 6) < 6)
        ReportProblem("Premature end of data");
    if (Transparent() && frame_)
        frame_->SetTransparentFlag(true);
}

void TGIFGraphicControlExtension::SaveBody(TGIFBytes &stream) const
{
    stream.insert(stream.end(), body_.begin(), body_.end());
}

void TGIFTextExtension::LoadBody(TGIFReader &stream)
{
    stream.ReadBuffer(Body.data(), 13);
    ReadSubBlockStrings(stream, Text);
}

void TGIFTextExtension::SaveBody(TGIFBytes &stream) const
{
    stream.insert(stream.end(), Body.begin(), Body.end());
    WriteSubBlockStrings(stream, Text);
}

void TGIFCommentExtension::LoadBody(TGIFReader &stream)
{
    ReadSubBlockStrings(stream, Text);
}

void TGIFCommentExtension::SaveBody(TGIFBytes &stream) const
{
    WriteSubBlockStrings(stream, Text);
}

// Reads the identifier block, whose size byte is normally 11. Ten bytes are accepted and padded
// with a zero, bytes past the eleventh go to IdentifierTail, and fewer than ten raise
// GIFException. The data sub-blocks are then left to the subclass.
void TGIFApplicationExtension::LoadBody(TGIFReader &stream)
{
    const int size = stream.ReadByte();
    if (size < 0)
        throw GIFException("Premature end of data");
    Identifier.fill(0);
    if (size == 10)
        stream.ReadBuffer(Identifier.data(), 10);
    else if (size < 10)
        throw GIFException("Unsupported Application Extension block size");
    else {
        stream.ReadBuffer(Identifier.data(), 11);
        IdentifierTail.assign(std::size_t(size - 11), 0);
        stream.ReadBuffer(IdentifierTail.data(), IdentifierTail.size());
    }
    ReadAppData(stream);
}

void TGIFApplicationExtension::SaveBody(TGIFBytes &stream) const
{
    // The size byte counts the 11 identifier bytes and the tail together, which leaves at most 244
    // for the tail. A tail of 4 bytes gives a size of 15.
    const std::size_t tail = std::min<std::size_t>(IdentifierTail.size(), 255 - 11);
    stream.push_back(std::uint8_t(11 + tail));
    stream.insert(stream.end(), Identifier.begin(), Identifier.end());
    stream.insert(stream.end(), IdentifierTail.begin(), IdentifierTail.begin() + std::ptrdiff_t(tail));
    WriteAppData(stream);
}

void TGIFApplicationExtension::ReadAppData(TGIFReader &stream)
{
    // No known layout: the data sub-blocks are passed over.
    for (int size = stream.ReadByte(); size > 0; size = stream.ReadByte())
        stream.Skip(std::size_t(size));
}

// Just the terminator, as ReadAppData of this class keeps nothing that could be written.
void TGIFApplicationExtension::WriteAppData(TGIFBytes &stream) const
{
    stream.push_back(0);
}

// Keeps the sub-blocks with their original boundaries, so that WriteAppData gives back the same
// sequence of sizes and bytes.
void TGIFUnknownAppExtension::ReadAppData(TGIFReader &stream)
{
    Blocks.clear();
    for (int size = stream.ReadByte(); size > 0; size = stream.ReadByte()) {
        TGIFBlock block(size);
        stream.ReadBuffer(block.Data(), std::size_t(size));
        Blocks.push_back(std::move(block));
    }
}

void TGIFUnknownAppExtension::WriteAppData(TGIFBytes &stream) const
{
    for (const TGIFBlock &b : Blocks) {
        stream.push_back(std::uint8_t(b.Size()));
        stream.insert(stream.end(), b.Bytes().begin(), b.Bytes().end());
    }
    stream.push_back(0);
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage *frame) : TGIFApplicationExtension(frame)
{
    std::memcpy(Identifier.data(), "NETSCAPE2.0", 11);
}

// The low three bits of a sub-block's first byte tell what it holds: 1 is a 16-bit loop count, 2 a
// 32-bit buffer size, both low byte first. The bytes 01 0A 00 set Loops to 10. Other kinds are
// read past, and a block too short for its kind raises GIFException.
void TGIFAppExtNSLoop::ReadAppData(TGIFReader &stream)
{
    for (int size = stream.ReadByte(); size > 0; size = stream.ReadByte()) {
        std::uint8_t data[255];
        stream.ReadBuffer(data, std::size_t(size));
        const int id = data[0] & 7;
        if (id == 1) {
            if (size < 3)
                throw GIFException("Invalid GIF data");
            Loops = data[1] | (data[2] << 8);
        } else if (id == 2) {
            if (size < 5)
                throw GIFException("Invalid GIF data");
            BufferSize = std::uint32_t(data[1]) | (std::uint32_t(data[2]) << 8) | (std::uint32_t(data[3]) << 16) |
                         (std::uint32_t(data[4]) << 24);
        }
    }
}

// The loop count is written even when it is 0, the buffer size only when there is one. The leading
// 3 and 5 are the sub-block sizes, counting the kind byte and the value.
void TGIFAppExtNSLoop::WriteAppData(TGIFBytes &stream) const
{
    stream.push_back(3);
    stream.push_back(1);
    PutU16(stream, Loops);
    if (BufferSize != 0) {
        stream.push_back(5);
        stream.push_back(2);
        for (int i = 0; i < 4; ++i)
            stream.push_back(std::uint8_t(BufferSize >> (8 * i)));
    }
    stream.push_back(0);
}

// ---------------------------------------------------------------- header

TGIFHeader::TGIFHeader(TGIFImage *image) : TGIFItem(image), colorMap_(image)
{
    // The callback captures this, so the header must stay at one address, and it uses the image
    // without a test: a header needs an image.
    colorMap_.OnNotice = [this](const std::string &m) { image_->ReportProblem(this, m); };
}

void TGIFHeader::Clear()
{
    colorMap_.Reset();
    lsd_.fill(0);
}

void TGIFHeader::CopyFrom(const TGIFHeader &source)
{
    if (&source == this)
        return;
    lsd_ = source.lsd_;
    colorMap_.CopyFrom(source.colorMap_);
}

void TGIFHeader::SetWidth(int w)
{
    lsd_[0] = std::uint8_t(w);
    lsd_[1] = std::uint8_t(w >> 8);
}

void TGIFHeader::SetHeight(int h)
{
    lsd_[2] = std::uint8_t(h);
    lsd_[3] = std::uint8_t(h >> 8);
}

// A sorted table or an aspect ratio byte other than 0 exists only in GIF89a; a header without
// either can be saved as 87a.
TGIFVersion TGIFHeader::RequiredVersion() const
{
    return colorMap_.Sorted() || lsd_[6] != 0 ? GIFImage::ver89a : GIFImage::ver87a;
}

// Reads the signature, the 7-byte screen descriptor and, if flagged, the global colour table. Only
// the letters GIF are checked, in either case at the first position; the version digits are not
// looked at.
void TGIFHeader::LoadFromStream(TGIFReader &stream)
{
    const std::size_t start = stream.Position();
    char sig[6] = {};
    const std::size_t n = stream.Read(sig, 6);
    auto isGif = [&] {
        return n == 6 && std::toupper(sig[0]) == 'G' && std::toupper(sig[1]) == 'I' && std::toupper(sig[2]) == 'F';
    };
    if (!isGif()) {
        // Second try four bytes further on, for a GIF that stands behind a four-byte prefix. Here
        // the letters must be capitals.
        stream.SetPosition(start + 4);
        std::memset(sig, 0, 6);
        if (stream.Read(sig, 6) != 6 || std::memcmp(sig, "GIF", 3) != 0)
            throw GIFException("Invalid GIF signature");
    }
    stream.ReadBuffer(lsd_.data(), 7);
    if (lsd_[4] & 0x80) {
        // The low three bits give the table size as a power of two: 0 means 2 entries, 7 means
        // 256.
        colorMap_.LoadFromStream(stream, 2 << (lsd_[4] & 7));
        colorMap_.SetSorted((lsd_[4] & 0x08) != 0);
    } else
        colorMap_.Reset();
}

// The flags byte is worked out afresh from the present table instead of being copied from lsd_,
// since the table may have changed after loading. The version comes from the whole image, not from
// this header alone.
void TGIFHeader::SaveToStream(TGIFBytes &stream) const
{
    const TGIFVersion version = image_->RequiredVersion();
    if (version == GIFImage::verNone)
        throw GIFException("Unsupported GIF version");
    const char *sig = version == GIFImage::ver87a ? "GIF87a" : "GIF89a";
    stream.insert(stream.end(), sig, sig + 6);
    std::array<std::uint8_t, 7> lsd = lsd_;
    std::uint8_t packed = 0;
    if (colorMap_.Count() > 0) {
        packed |= 0x80;
        if (colorMap_.Sorted())
            packed |= 0x08;
    }
    packed |= std::uint8_t(((image_->ColorResolution()) & 7) << 4);
    // The size field holds the index width less one: 5 colours need 3 bits, so 2 is stored and a
    // reader expects 8 entries, which is what the padded table has.
    if (colorMap_.Count() > 0)
        packed |= std::uint8_t((colorMap_.IndexBits() - 1) & 7);
    else
        packed |= std::uint8_t((image_->BitsPerPixel() - 1) & 7);
    lsd[4] = packed;
    stream.insert(stream.end(), lsd.begin(), lsd.end());
    colorMap_.SaveToStream(stream);
}

// ---------------------------------------------------------------- frame

TGIFSubImage::TGIFSubImage(TGIFImage *image) : TGIFItem(image), colorMap_(this), extensions_(image)
{
    colorMap_.OnNotice = [this](const std::string &m) { ReportProblem(m); };
}

// Clears while all members are still alive, because the destructor of a graphic control extension
// calls back into the frame.
TGIFSubImage::~TGIFSubImage()
{
    Clear();
}

void TGIFSubImage::Clear()
{
    // Goes first: the extensions need gce_ and the transparency flag in place to unhook
    // themselves.
    extensions_.clear();
    colorMap_.Reset();
    pixels_.clear();
    pixels_.shrink_to_fit();
    // Zeroes position and size. The separator in byte 0 and the flags in byte 9, interlacing among
    // them, stay as they are.
    for (int i = 1; i < 9; ++i)
        descriptor_[std::size_t(i)] = 0;
    transparent_ = false;
    gce_ = nullptr;
    bitmap_.reset();
}

// Moves or resizes the frame and enlarges the image's logical screen where the frame would stick
// out. A new size discards the pixels and starts with all indexes 0; a mere move keeps them.
void TGIFSubImage::SetBounds(int left, int top, int width, int height)
{
    auto put = [&](int at, int v) {
        descriptor_[std::size_t(at)] = std::uint8_t(v);
        descriptor_[std::size_t(at) + 1] = std::uint8_t(v >> 8);
    };
    // Must be found out before the new values are stored, as Width() and Height() read the
    // descriptor.
    const bool resized = width != Width() || height != Height();
    put(1, left);
    put(3, top);
    put(5, width);
    put(7, height);
    if (resized) {
        bitmap_.reset();
        pixels_.clear();
        if (std::uint64_t(Width()) * std::uint64_t(Height()) > MaxFramePixels)
            throw GIFException("Image is too large");
        pixels_.assign(std::size_t(Width()) * std::size_t(Height()), 0);
    }
    if (!image_)
        return;
    TGIFHeader &h = image_->Header();
    bool grew = false;
    if (Left() + Width() > h.Width()) {
        // A screen width of 0 means that none is set yet, so the first frame defines it without a
        // report. Height works likewise.
        if (h.Width() > 0) {
            ReportProblem("Image width too small for contained frames");
            grew = true;
        }
        h.SetWidth(Left() + Width());
    }
    if (Top() + Height() > h.Height()) {
        if (h.Height() > 0) {
            ReportProblem("Image height too small for contained frames");
            grew = true;
        }
        h.SetHeight(Top() + Height());
    }
    if (grew)
        ReportProblem("Image exceeds Logical Screen size");
}

// The frame's own table wins if it has entries, otherwise the global one is used. When both are
// empty the answer is the frame's empty table, so callers must allow for a count of 0.
const TGIFColorMap &TGIFSubImage::EffectiveColorMap() const
{
    if (colorMap_.Count() > 0 || !image_ || image_->Header().ColorMap().Count() == 0)
        return colorMap_;
    return image_->Header().ColorMap();
}

// The list takes ownership; the returned pointer holds until the extension is removed or the frame
// cleared.
TGIFExtension *TGIFSubImage::AddExtension(std::unique_ptr<TGIFExtension> e)
{
    extensions_.push_back(std::move(e));
    return extensions_.back().get();
}

void TGIFSubImage::RemoveExtension(TGIFExtension *e)
{
    for (auto it = extensions_.begin(); it != extensions_.end(); ++it)
        if (it->get() == e) {
            extensions_.erase(it);
            return;
        }
}

// Rows lie one after another without padding: with a width of 10, row 3 starts at byte 30. A frame
// that has a size but no pixels yet gets them here, all set to index 0.
std::uint8_t *TGIFSubImage::ScanLine(int y)
{
    if (y < 0 || y >= Height())
        throw GIFException("Invalid pixel coordinates");
    if (pixels_.empty()) {
        if (Width() == 0)
            throw GIFException("Image is empty");
        pixels_.assign(std::size_t(Width()) * std::size_t(Height()), 0);
    }
    return pixels_.data() + std::size_t(y) * std::size_t(Width());
}

std::uint8_t &TGIFSubImage::Pixel(int x, int y)
{
    if (x < 0 || x >= Width())
        throw GIFException("Invalid pixel coordinates");
    return ScanLine(y)[x];
}

// Extensions and the sorted flag of a colour table came with GIF89a; a frame with neither fits
// 87a.
TGIFVersion TGIFSubImage::RequiredVersion() const
{
    return colorMap_.Sorted() || !extensions_.empty() ? GIFImage::ver89a : GIFImage::ver87a;
}

// Reads extensions until a frame separator, a trailer or the end of the data. The byte that stops
// the loop is put back for the caller. A parent that is not a frame is allowed; the extensions
// then belong to no frame.
void TGIFExtensionList::LoadFromStream(TGIFReader &stream, TGIFItem *parent)
{
    auto *frame = dynamic_cast<TGIFSubImage *>(parent);
    int b = stream.ReadByte();
    while (b >= 0 && b != ',' && b != ';') {
        if (b != '!') {
            ReportProblem("Invalid extension introducer");
            break;
        }
        std::unique_ptr<TGIFExtension> e = TGIFExtension::CreateForStream(stream, frame);
        if (!e)
            throw GIFException("Unknown extension type");
        // CreateForStream leaves the stream on the label, while the extension's own LoadFromStream
        // starts at the '!' before it.
        stream.SetPosition(stream.Position() - 1);
        TGIFExtension *raw = e.get();
        Add(std::move(e));
        {
            // An extension that fails to load leaves the list again, and its destruction also
            // unhooks it from the frame.
            TOnFailure undo([&] { Remove(raw); });
            raw->LoadFromStream(stream);
        }
        b = stream.ReadByte();
    }
    if (b >= 0)
        stream.SetPosition(stream.Position() - 1);
}

// Reads one frame with the extensions in front of it. If a trailer, a zero byte or the end of the
// data follows them, the frame stays without size and pixels and carries only the extensions; the
// byte stays unread for the caller.
void TGIFSubImage::LoadFromStream(TGIFReader &stream)
{
    Clear();
    extensions_.LoadFromStream(stream, this);
    const int next = stream.ReadByte();
    if (next < 0)
        return;
    stream.SetPosition(stream.Position() - 1);
    if (next == ';' || next == 0)
        return;
    stream.ReadBuffer(descriptor_.data(), 10);
    // A frame without a width or height takes both from the logical screen, so the header has to
    // be loaded before the frames.
    if (Width() == 0 || Height() == 0) {
        const int w = image_ ? image_->Header().Width() : 0;
        const int h = image_ ? image_->Header().Height() : 0;
        descriptor_[7] = std::uint8_t(h);
        descriptor_[8] = std::uint8_t(h >> 8);
        descriptor_[5] = std::uint8_t(w);
        descriptor_[6] = std::uint8_t(w >> 8);
        ReportProblem("Image exceeds Logical Screen size");
    }
    if (descriptor_[9] & 0x80) {
        colorMap_.LoadFromStream(stream, 2 << (descriptor_[9] & 7));
        // Kept as read, since it is written back: a file saves as it was read.
        colorMap_.SetSorted((descriptor_[9] & 0x20) != 0);
    }
    DecodePixels(stream);
}

void TGIFSubImage::DecodePixels(TGIFReader &stream)
{
    const std::uint64_t count = std::uint64_t(Width()) * std::uint64_t(Height());
    // Checked before allocating: the descriptor may declare far more pixels
    // than any file could hold.
    if (count > MaxFramePixels)
        throw GIFException("Image is too large");
    // So is what the frame's data can give at most: pixels beyond it cost nothing in the file.
    const std::uint64_t most = GIFImage::MostPixelsOfImageData(stream, count);
    // Charged before the buffer is allocated, and corrected after decoding. With 1000 pixels
    // declared, at most 600 possible and 500 delivered, the calls are (1000, 400) here and (0,
    // 100) below.
    if (image_)
        image_->ChargePixels(count, count - most);
    pixels_.assign(std::size_t(count), 0);
    const std::uint8_t fill = transparent_ && gce_ ? std::uint8_t(gce_->TransparentColorIndex()) : 0;
    const std::uint64_t given = GIFImage::DecodePixels(stream, pixels_.data(), Width(), Height(), Interlaced(), fill,
                                                       [this](const std::string &m) { ReportProblem(m); });
    // and then by what it gave
    if (image_ && given < most)
        image_->ChargePixels(0, most - given);
}

// Extensions are written even for an empty frame, which then gets no descriptor. This is the form
// LoadFromStream accepts for extensions that no image follows.
void TGIFSubImage::SaveToStream(TGIFBytes &stream) const
{
    for (const auto &e : extensions_)
        e->SaveToStream(stream);
    if (Empty())
        return;
    std::array<std::uint8_t, 10> d = descriptor_;
    d[0] = 0x2C;
    // Only the interlace bit is taken over; the table, sort and size bits follow from the present
    // colour table. An unsorted table of 3 colours gives 0x81 without interlacing: table present,
    // 2-bit indexes.
    std::uint8_t packed = d[9] & 0x40;
    if (colorMap_.Count() > 0) {
        packed |= 0x80 | std::uint8_t((colorMap_.IndexBits() - 1) & 7);
        if (colorMap_.Sorted())
            packed |= 0x20;
    }
    d[9] = packed;
    stream.insert(stream.end(), d.begin(), d.end());
    colorMap_.SaveToStream(stream);
    EncodePixels(stream);
}

// Works out the code width and colour count for the encoder: from the frame's own table if it has
// one, otherwise from the image's bits per pixel, with 8 when that is unknown.
void TGIFSubImage::EncodePixels(TGIFBytes &stream) const
{
    int minCodeSize, colorCount;
    if (colorMap_.Count() > 0) {
        minCodeSize = colorMap_.IndexBits();
        colorCount = colorMap_.Count();
    } else {
        minCodeSize = image_ ? image_->BitsPerPixel() : 8;
        if (minCodeSize < 1)
            minCodeSize = 8;
        colorCount = 1 << minCodeSize;
    }
    // The codes of a file may be wider than its colour table, so a frame read can hold
    // indexes past the table (they show as black, the colour the written table is padded
    // with). The codes are widened to carry them: what was read saves, and reads back, as it is.
    if (const int highest = GIFImage::HighestIndexReaching(pixels_.data(), pixels_.size(), colorCount); highest >= 0) {
        // If a table of 4 colours meets a pixel of index 9, the count becomes 10 and the width
        // grows from 2 to 4 bits.
        colorCount = highest + 1;
        minCodeSize = std::max(minCodeSize, GIFImage::BitsForColors(colorCount));
    }
    GIFImage::EncodePixels(stream, image_ ? image_->Encoding() : GIFImage::enLZW, minCodeSize, colorCount,
                           pixels_.data(), Width(), Height(), Interlaced(), image_ ? image_->SavingTable() : nullptr);
}

// Returns the cached bitmap, or builds it as 8-bit: plain frames copy their indexes and use the
// frame's colours, dithered ones are mapped to the web palette. The reference holds until the
// cache is dropped, which changes to the size, the pixels or the palette do.
const TBitmap &TGIFSubImage::RenderedBitmap()
{
    if (bitmap_)
        return *bitmap_;
    const bool dithered = image_ && image_->RendersDithered();
    const int t = transparent_ && gce_ ? gce_->TransparentColorIndex() : -1;
    const TGIFColorMap &map = EffectiveColorMap();
    std::vector<TColor> palette = dithered ? GIFImage::WebPalette() : map.Palette();
    // Dithered pixels are web-palette indexes, so the transparent ones get an entry of their
    // own beyond the web colours (showing the transparent colour as the web lookup sees it):
    // painting leaves out that entry and no other.
    renderedTransparentIndex_ = t;
    if (dithered && t >= 0) {
        int r = 0, g = 0, b = 0;
        if (t < map.Count()) {
            const TGIFColorMap::TRGB &e = map.Entry(t);
            r = e.Red, g = e.Green, b = e.Blue;
        }
        TNetscapeColorLookup web;
        web.NearestIndex(r, g, b);
        renderedTransparentIndex_ = int(palette.size());
        palette.push_back(TColor(r | (g << 8) | (b << 16)));
    }
    std::unique_ptr<TBitmap> bmp;
    if (Empty()) {
        bmp = std::make_unique<TBitmap>(Width(), Height(), Graphics::pf8bit);
        std::vector<TColor> full = palette;
        // With no pixels to copy, the palette is still filled up with black to the 256 entries of
        // an 8-bit bitmap.
        full.resize(256, TColor(0));
        bmp->SetPalette(full);
    } else {
        // Indexes beyond the table show as black (the writer's unused entries) rather than as garbage.
        bmp = std::make_unique<TBitmap>();
        image_ ? image_->Progress("Rendering...", 0) : void();
        TDIBWriter dib(*bmp, palette, Height(), Width(), Graphics::pf8bit);
        if (dithered) {
            // Through the web palette, spreading each pixel's error Floyd-Steinberg fashion over
            // the pixels still to come, rows walked in serpentine order.
            TNetscapeColorLookup web;
            TFloydSteinbergDitherer dither(Width(), web);
            for (int y = 0; y < Height(); ++y) {
                if (y % 32 == 0 && image_)
                    image_->Progress("Rendering...", y * 100 / Height());
                std::uint8_t *row = dib.ScanLine(y);
                const std::uint8_t *src = pixels_.data() + std::size_t(y) * std::size_t(Width());
                for (int n = 0; n < Width(); ++n) {
                    // The ditherer decides which column comes next, as the direction changes from
                    // row to row. Source and target must be addressed with x; n only counts the
                    // pixels.
                    const int x = dither.Column();
                    const int p = src[x];
                    if (p == t) {
                        row[x] = std::uint8_t(renderedTransparentIndex_);
                        // A transparent pixel is left out of the dithering but still has to be
                        // passed over, or the column would not move on.
                        dither.Skip();
                        continue;
                    }
                    int r = 0, g = 0, b = 0;
                    if (p < map.Count()) {
                        const TGIFColorMap::TRGB &e = map.Entry(p);
                        r = e.Red, g = e.Green, b = e.Blue;
                    }
                    row[x] = std::uint8_t(dither.MapPixel(r, g, b));
                }
                dither.StartNextRow();
            }
        } else
            for (int y = 0; y < Height(); ++y) {
                if (y % 32 == 0 && image_)
                    image_->Progress("Rendering...", y * 100 / Height());
                std::memcpy(dib.ScanLine(y), pixels_.data() + std::size_t(y) * std::size_t(Width()),
                            std::size_t(Width()));
            }
        dib.Finish();
        image_ ? image_->Progress("Rendering...", 100) : void();
    }
    bitmap_ = std::move(bmp);
    return *bitmap_;
}

// One flag per pixel, row by row, true where the pixel has the transparent index. Without
// transparency all are false, and a frame without pixels gives an empty mask.
std::vector<bool> TGIFSubImage::TransparencyMask() const
{
    std::vector<bool> mask(pixels_.size(), false);
    if (transparent_ && gce_) {
        const std::uint8_t t = std::uint8_t(gce_->TransparentColorIndex());
        for (std::size_t i = 0; i < pixels_.size(); ++i)
            mask[i] = pixels_[i] == t;
    }
    return mask;
}

// Cuts the frame down to the smallest rectangle that holds all its visible pixels and shifts its
// position so that they stay in place on the screen. A frame that is transparent throughout
// shrinks to 0 by 0.
void TGIFSubImage::TrimTransparentBorders()
{
    if (Empty() || !transparent_ || !gce_)
        return;
    const std::uint8_t t = std::uint8_t(gce_->TransparentColorIndex());
    const int w = Width(), h = Height();
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels_[std::size_t(y) * std::size_t(w) + std::size_t(x)] != t) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // x1 still has its starting value, so no visible pixel was found.
    if (x1 < 0) {
        pixels_.clear();
        SetBounds(Left(), Top(), 0, 0);
        return;
    }
    // Both edges are inclusive: visible columns 2 to 6 make a width of 5, and Left moves right by
    // 2.
    const int nw = x1 - x0 + 1, nh = y1 - y0 + 1;
    // The rows are copied out before SetBounds, which throws the pixels away when the size
    // changes.
    std::vector<std::uint8_t> kept(std::size_t(nw) * std::size_t(nh));
    for (int y = 0; y < nh; ++y)
        std::memcpy(kept.data() + std::size_t(y) * std::size_t(nw),
                    pixels_.data() + std::size_t(y + y0) * std::size_t(w) + std::size_t(x0), std::size_t(nw));
    SetBounds(Left() + x0, Top() + y0, nw, nh);
    pixels_ = std::move(kept);
    bitmap_.reset();
}

// Everything held before is lost. Copying a frame onto itself must return first, as Clear would
// destroy the source.
void TGIFSubImage::CopyFrom(const TGIFSubImage &source)
{
    if (&source == this)
        return;
    Clear();
    // Through the stream, so that the copies belong to this frame and the graphic control
    // extension is found again. A frame that only carries extensions keeps them too.
    TGIFBytes bytes;
    for (const auto &e : source.extensions_)
        e->SaveToStream(bytes);
    TGIFReader reader(bytes.data(), bytes.size());
    extensions_.LoadFromStream(reader, this);
    if (source.Empty())
        return;
    descriptor_ = source.descriptor_;
    pixels_ = source.pixels_;
    colorMap_.CopyFrom(source.colorMap_);
    transparent_ = source.transparent_;
}

// Bitmaps of up to 8 bits keep their indexes and palette. Deeper ones are reduced if the image has
// a reduction method; otherwise the table is built colour by colour, and more than 256 different
// colours raise GIFException.
void TGIFSubImage::CopyFrom(const TBitmap &source)
{
    Clear();
    if (source.Empty())
        return;
    const int w = source.Width(), h = source.Height();
    SetBounds(Left(), Top(), w, h);
    const int bpp = source.BitsPerPixel();
    if (bpp <= 8) {
        TBitmap indexed(source);
        TDIBReader dib(indexed, bpp == 1 ? Graphics::pf1bit : bpp == 4 ? Graphics::pf4bit : Graphics::pf8bit);
        colorMap_.LoadFromPalette(indexed.Palette());
        for (int y = 0; y < h; ++y) {
            const std::uint8_t *row = dib.ScanLine(y);
            std::uint8_t *out = ScanLine(y);
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
                if (bpp == 1)
                    out[x] = (row[x / 8] >> (7 - x % 8)) & 1;
                else
                    out[x] = row[x]; // 4-bit bitmaps keep one index per byte
            }
        }
        return;
    }
    if (image_ && image_->ReductionMethod() != GIFImage::reNone) {
        const std::unique_ptr<TBitmap> reduced =
            ReduceToPalette(source, image_->ReductionMethod(), image_->DitherMethod(), {}, image_->QuantizeBits());
        if (reduced->BitsPerPixel() == 8) {
            // Ends after one more level, since an 8-bit bitmap takes the indexed branch above.
            CopyFrom(*reduced);
            return;
        }
    }
    TBitmap rgb(source);
    TDIBReader dib(rgb, Graphics::pf24bit);
    // The eight colours found last with their indexes, which spares the linear search of the table
    // for most pixels in even areas. The indexes stay valid because the table only grows during
    // the loop.
    std::array<std::pair<std::uint32_t, int>, 8> ring;
    // Pixel colours have 24 bits, so this value matches none and marks a slot as unused.
    ring.fill({0xFFFFFFFFu, -1});
    int last = 0;
    for (int y = 0; y < h; ++y) {
        if (y % 32 == 0 && image_)
            image_->Progress("Converting...", y * 100 / h);
        const std::uint8_t *row = dib.ScanLine(y);
        std::uint8_t *out = ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // The rows of a 24-bit bitmap hold blue, green, red; the colour table wants red in the
            // lowest byte.
            const std::uint32_t c = std::uint32_t(row[3 * x + 2]) | (std::uint32_t(row[3 * x + 1]) << 8) |
                                    (std::uint32_t(row[3 * x]) << 16);
            int index = -1;
            for (int k = 0; k < 8 && index < 0; ++k) {
                // Goes back from the slot used last and wraps round: from slot 1, the fourth step
                // looks at slot 6.
                const int slot = (last - k + 8) % 8;
                if (ring[std::size_t(slot)].first == c) {
                    index = ring[std::size_t(slot)].second;
                    last = slot;
                }
            }
            if (index < 0) {
                index = colorMap_.FindOrAppend(TColor(c));
                last = (last + 1) % 8;
                ring[std::size_t(last)] = {c, index};
            }
            out[x] = std::uint8_t(index);
        }
    }
}

// A bitmap brings its transparent colour along, and a GIF image gives its first frame. Any other
// graphic is drawn to find out which pixels it covers.
void TGIFSubImage::CopyFromGraphic(const TGraphic &source)
{
    if (auto *bmp = dynamic_cast<const TBitmap *>(&source)) {
        CopyFrom(*bmp);
        if (!bmp->Transparent() || bmp->Empty())
            return;
        TBitmap rgb(*bmp);
        rgb.SetPixelFormat(Graphics::pf24bit);
        // Compared in full 24-bit colour on a copy of the bitmap, not on the frame's indexes,
        // since reducing the colours may have merged the transparent one with its neighbours.
        const std::uint32_t key = std::uint32_t(Graphics::ColorToRGB(bmp->TransparentColor())) & 0xFFFFFF;
        std::vector<bool> mask(std::size_t(rgb.Width()) * std::size_t(rgb.Height()));
        for (int y = 0; y < rgb.Height(); ++y) {
            const std::uint8_t *row = rgb.ScanLine(y);
            for (int x = 0; x < rgb.Width(); ++x)
                mask[std::size_t(y) * std::size_t(rgb.Width()) + std::size_t(x)] =
                    (std::uint32_t(row[3 * x + 2]) | (std::uint32_t(row[3 * x + 1]) << 8) |
                     (std::uint32_t(row[3 * x]) << 16)) == key;
        }
        AddMask(mask);
        return;
    }
    if (auto *frame = dynamic_cast<const TGIFImage *>(&source)) {
        if (frame->Count() > 0) {
            CopyFrom(frame->Images(0));
            return;
        }
    }
    Clear();
    if (source.Empty())
        return;
    const int w = source.Width(), h = source.Height();
    // Drawn once on white and once on black: pixels that differ were left
    // untouched by the graphic.
    std::unique_ptr<TGraphic> copy = source.Clone();
    TBitmap onWhite(w, h, Graphics::pf24bit), onBlack(w, h, Graphics::pf24bit);
    for (int y = 0; y < h; ++y) {
        std::fill(onWhite.ScanLine(y), onWhite.ScanLine(y) + 3 * w, std::uint8_t(255));
        std::fill(onBlack.ScanLine(y), onBlack.ScanLine(y) + 3 * w, std::uint8_t(0));
    }
    copy->Draw(onWhite.Canvas(), TRect(0, 0, w, h));
    copy->Draw(onBlack.Canvas(), TRect(0, 0, w, h));
    std::vector<bool> mask(std::size_t(w) * std::size_t(h));
    bool any = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A partly see-through pixel lets some of the background show and differs too, so it
            // becomes fully transparent: a GIF pixel has no state in between.
            const bool differs = std::memcmp(onWhite.ScanLine(y) + 3 * x, onBlack.ScanLine(y) + 3 * x, 3) != 0;
            mask[std::size_t(y) * std::size_t(w) + std::size_t(x)] = differs;
            any = any || differs;
        }
    CopyFrom(onBlack);
    if (any)
        AddMask(mask);
}

// Gives the masked pixels a new colour entry and makes that entry transparent. The mask must have
// one flag per pixel. If it has another size, or the table has no room for one more entry, the
// frame stays as it is apart from the reordered table.
void TGIFSubImage::AddMask(const std::vector<bool> &mask)
{
    if (Empty() || mask.size() != pixels_.size())
        return;
    // Dropping unused colours may free the entry needed for transparency. It has to come before
    // Append, as it renumbers the pixels.
    colorMap_.CompactByUse();
    if (colorMap_.Count() < 1 || colorMap_.Count() > 255)
        return;
    const int index = colorMap_.Append(TColor(0));
    bool used = false;
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        if (mask[i]) {
            pixels_[i] = std::uint8_t(index);
            used = true;
        }
    if (!used) {
        // No pixel was masked, so the entry just added, the last one, can go without touching any
        // index.
        colorMap_.RemoveEntry(index);
        return;
    }
    // The list keeps the extension; its constructor has already attached it to the frame if the
    // frame had none.
    auto *g = static_cast<TGIFGraphicControlExtension *>(
        AddExtension(std::make_unique<TGIFGraphicControlExtension>(this)));
    // Possible only now that the entry exists: the setter would replace an index outside the table
    // by 0.
    g->SetTransparentColorIndex(index);
    g->SetTransparent(true);
    bitmap_.reset();
}

// Reads a bitmap's colour table of four bytes per entry in the order blue, green, red, unused. The
// count is checked before the old entries are dropped, so a bad one changes nothing.
void TGIFColorMap::LoadFromRGBQuads(const std::uint8_t *table, int count)
{
    if (count < 0 || count > 256)
        throw GIFException("Color table overflow");
    Reset();
    for (int i = 0; i < count; ++i) {
        const std::uint8_t *q = table + 4 * i;
        Append(TColor(q[2] | (q[1] << 8) | (q[0] << 16)));
    }
    // Needed for a count of 0, where no Append has reported the change.
    InvalidatePalette();
}

// Copies the rendered form, so a dithered frame gives web palette indexes and not its own.
void TGIFSubImage::CopyTo(TBitmap &target)
{
    target.Assign(RenderedBitmap());
}
