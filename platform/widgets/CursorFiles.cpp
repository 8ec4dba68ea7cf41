#include "platform/widgets/CursorFiles.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <optional>

namespace CursorFiles {
namespace {

std::uint32_t Word16(const QByteArray &Data, qsizetype At)
{
    return std::uint32_t(static_cast<unsigned char>(Data[At]))
           | (std::uint32_t(static_cast<unsigned char>(Data[At + 1])) << 8);
}

std::uint32_t Word32(const QByteArray &Data, qsizetype At) { return Word16(Data, At) | (Word16(Data, At + 2) << 16); }

std::uint32_t BigEndian32(const QByteArray &Data, qsizetype At)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(Data[At + i]);
    return v;
}

bool TagIs(const QByteArray &Data, qsizetype At, const char *Tag) { return Data.mid(At, 4) == QByteArray(Tag, 4); }

// A chunk's name as the message shows it: what is not a plain character becomes "?".
std::string TagText(const QByteArray &Data, qsizetype At)
{
    std::string t;
    for (int i = 0; i < 4; ++i) {
        const char c = Data[At + i];
        t += c >= 32 && c < 127 ? c : '?';
    }
    return t;
}

// A Windows cursor (type 2) or icon (type 1) file starts with a directory of at least one
// entry of 16 bytes.
constexpr int DirectoryAndOneEntry = 6 + 16;

int IconFileType(const QByteArray &Data)
{
    if (Data.size() < DirectoryAndOneEntry || Word16(Data, 0) != 0 || Word16(Data, 4) < 1)
        return 0;
    const std::uint32_t type = Word16(Data, 2);
    return type == 1 || type == 2 ? int(type) : 0;
}

// The first entry's picture is the one decoded. Its own header gives the size the decoder
// allocates (a compressed picture may claim far more than its bytes), so it is held to
// the side limit before any decoding.
bool FirstEntryWithinSide(const QByteArray &Data)
{
    const std::uint32_t at = Word32(Data, 18);
    if (at >= std::uint32_t(Data.size()))
        return true; // nothing there to decode; the decoder refuses it
    const qsizetype p = qsizetype(at);
    if (Data.size() - p >= 24 && Data.mid(p, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8))
        return BigEndian32(Data, p + 16) <= std::uint32_t(MaxSide) && BigEndian32(Data, p + 20) <= std::uint32_t(MaxSide);
    if (Data.size() - p >= 12) {
        const auto width = std::int32_t(Word32(Data, p + 4)), height = std::int32_t(Word32(Data, p + 8));
        const auto magnitude = [](std::int32_t v) { return v < 0 ? -std::int64_t(v) : std::int64_t(v); };
        // the height counts the colour rows and the mask rows together
        return magnitude(width) <= MaxSide && magnitude(height) <= 2 * MaxSide;
    }
    return true;
}

// The one decoder of cursor pictures: a cursor file gives its hot spot, anything else
// (an icon, a picture the platform reads) has it at the top left.
std::string Decode(const QByteArray &Data, TFrame &Frame)
{
    const int iconType = IconFileType(Data);
    QPoint hot(0, 0);
    if (iconType == 2)
        hot = QPoint(int(Word16(Data, 10)), int(Word16(Data, 12)));
    if (iconType && !FirstEntryWithinSide(Data))
        return "the picture is more than " + std::to_string(MaxSide) + " pixels a side";
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, iconType == 2 ? QByteArray("cur") : iconType == 1 ? QByteArray("ico") : QByteArray());
    if (!iconType)
        reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxSide || size.height() > MaxSide))
        return "the picture is more than " + std::to_string(MaxSide) + " pixels a side";
    const QImage image = reader.read();
    if (image.isNull())
        return iconType ? "the cursor's picture cannot be read" : "it is neither a cursor nor a picture the program reads";
    if (image.width() > MaxSide || image.height() > MaxSide)
        return "the picture is more than " + std::to_string(MaxSide) + " pixels a side";
    hot.setX(std::clamp(hot.x(), 0, image.width() - 1));
    hot.setY(std::clamp(hot.y(), 0, image.height() - 1));
    Frame = {image.convertToFormat(QImage::Format_ARGB32), hot};
    return {};
}

struct TChunkAt {
    qsizetype At = 0; // first byte after the name and the size
    qsizetype Size = 0;
};

// Walks the chunks of [Begin, End), every size checked against the bytes there; an odd
// size is followed by a pad byte, which the last chunk may lack.
template <typename Visit>
std::string WalkChunks(const QByteArray &Data, qsizetype Begin, qsizetype End, const char *Holder, Visit &&Each)
{
    qsizetype p = Begin;
    while (End - p >= 8) {
        const std::uint32_t size = Word32(Data, p + 4);
        if (size > std::uint32_t(End - p - 8))
            return "the chunk \"" + TagText(Data, p) + "\" at byte " + std::to_string(p) + " claims "
                   + std::to_string(size) + " bytes, beyond the end of " + Holder;
        const std::string why = Each(p, TChunkAt{p + 8, qsizetype(size)});
        if (!why.empty())
            return why;
        p += 8 + qsizetype(size) + qsizetype(size & 1);
    }
    return {};
}

std::uint32_t Clamped(std::uint32_t Jiffies) { return std::clamp<std::uint32_t>(Jiffies, 1, MaxJiffies); }

} // namespace

bool IsAnimated(const QByteArray &Data) { return Data.size() >= 12 && TagIs(Data, 0, "RIFF") && TagIs(Data, 8, "ACON"); }

std::string ReadStill(const QByteArray &Data, TFrame &Frame) { return Decode(Data, Frame); }

std::string ReadAnimated(const QByteArray &Data, TAnimation &Animation)
{
    if (Data.size() < 12)
        return "the file is too short for an animated cursor";
    if (!IsAnimated(Data))
        return "it is not an animated cursor (no RIFF \"ACON\" header)";
    const std::uint32_t riffSize = Word32(Data, 4);
    if (riffSize < 4 || riffSize > std::uint32_t(Data.size() - 8))
        return "the RIFF container claims " + std::to_string(riffSize) + " bytes where the file holds "
               + std::to_string(Data.size() - 8);

    // The chunks first, in whatever order they come; what they mean once all are found.
    std::optional<TChunkAt> header, rates, sequence;
    std::vector<TChunkAt> icons;
    bool frameList = false;
    const std::string walked = WalkChunks(Data, 12, 8 + qsizetype(riffSize), "the file", [&](qsizetype Name, TChunkAt c) -> std::string {
        if (TagIs(Data, Name, "anih") && !header)
            header = c;
        else if (TagIs(Data, Name, "rate") && !rates)
            rates = c;
        else if (TagIs(Data, Name, "seq ") && !sequence)
            sequence = c;
        else if (TagIs(Data, Name, "LIST") && c.Size >= 4 && TagIs(Data, c.At, "fram") && !frameList) {
            frameList = true;
            // Only the icons are taken from the list; a list within it is passed over, not
            // entered, so no nesting goes deeper than this.
            return WalkChunks(Data, c.At + 4, c.At + c.Size, "the frame list", [&](qsizetype Inner, TChunkAt f) -> std::string {
                if (!TagIs(Data, Inner, "icon"))
                    return {};
                if (icons.size() >= std::size_t(MaxFrames))
                    return "the frame list holds more than " + std::to_string(MaxFrames) + " frames";
                icons.push_back(f);
                return {};
            });
        }
        return {};
    });
    if (!walked.empty())
        return walked;

    if (!header)
        return "the header chunk (\"anih\") is missing";
    if (header->Size < 36 || Word32(Data, header->At) != 36)
        return "the header is not the 36 bytes of an animated cursor's header";
    const std::uint32_t frames = Word32(Data, header->At + 4);
    std::uint32_t steps = Word32(Data, header->At + 8);
    const std::uint32_t defaultJiffies = Clamped(Word32(Data, header->At + 28));
    const std::uint32_t flags = Word32(Data, header->At + 32);
    if (frames == 0)
        return "the header declares no frames";
    if (frames > std::uint32_t(MaxFrames))
        return "the header declares " + std::to_string(frames) + " frames, more than " + std::to_string(MaxFrames);
    if (steps > std::uint32_t(MaxSteps))
        return "the header declares " + std::to_string(steps) + " steps, more than " + std::to_string(MaxSteps);
    if (!(flags & 1))
        return "its frames are raw bitmaps, not cursor or icon files";
    if (!frameList)
        return "the frame list (\"LIST\" \"fram\") is missing";
    if (icons.size() < frames)
        return "the header declares " + std::to_string(frames) + " frames but the frame list holds "
               + std::to_string(icons.size());
    // A header without a step count shows each frame once, in order.
    if (steps == 0)
        steps = frames;

    std::vector<TStep> order(steps);
    if (sequence) {
        if (sequence->Size / 4 < qsizetype(steps))
            return "the sequence (\"seq \") holds " + std::to_string(sequence->Size / 4) + " steps where the header declares "
                   + std::to_string(steps);
        for (std::uint32_t i = 0; i < steps; ++i) {
            const std::uint32_t f = Word32(Data, sequence->At + 4 * qsizetype(i));
            if (f >= frames)
                return "step " + std::to_string(i + 1) + " of the sequence shows frame " + std::to_string(f)
                       + ", but the frames are numbered 0 to " + std::to_string(frames - 1);
            order[i].Frame = int(f);
        }
    } else {
        if (steps > frames)
            return "the header declares " + std::to_string(steps) + " steps of " + std::to_string(frames)
                   + " frames without a sequence (\"seq \") to order them";
        for (std::uint32_t i = 0; i < steps; ++i)
            order[i].Frame = int(i);
    }
    if (rates && rates->Size / 4 < qsizetype(steps))
        return "the rate chunk holds " + std::to_string(rates->Size / 4) + " times where the header declares "
               + std::to_string(steps) + " steps";
    for (std::uint32_t i = 0; i < steps; ++i) {
        // A step without a time of its own (or with none at all) takes the header's.
        const std::uint32_t own = rates ? Word32(Data, rates->At + 4 * qsizetype(i)) : 0;
        order[i].Jiffies = own ? Clamped(own) : defaultJiffies;
    }

    std::vector<TFrame> pictures(frames);
    std::int64_t pixels = 0;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const QByteArray bytes = Data.mid(icons[i].At, icons[i].Size);
        if (!IconFileType(bytes))
            return "frame " + std::to_string(i) + " is not a cursor or icon file";
        const std::string why = Decode(bytes, pictures[i]);
        if (!why.empty())
            return "frame " + std::to_string(i) + ": " + why;
        pixels += std::int64_t(pictures[i].Image.width()) * pictures[i].Image.height();
        if (pixels > MaxAnimationPixels)
            return "the frames together hold more than " + std::to_string(MaxAnimationPixels) + " pixels";
    }
    Animation.Frames = std::move(pictures);
    Animation.Steps = std::move(order);
    return {};
}

TPlace PlaceAt(const std::vector<TStep> &Steps, qint64 ElapsedMs)
{
    // Counted in 1/60000 s, where a millisecond is 60 and a jiffy 1000: both whole.
    std::int64_t cycle = 0;
    for (const TStep &s : Steps)
        cycle += std::int64_t(s.Jiffies) * 1000;
    if (cycle <= 0)
        return {};
    const std::int64_t t = ((std::max<qint64>(ElapsedMs, 0) % cycle) * 60) % cycle;
    std::int64_t end = 0;
    for (std::size_t k = 0; k < Steps.size(); ++k) {
        end += std::int64_t(Steps[k].Jiffies) * 1000;
        if (t < end)
            return {int(k), std::max<qint64>((end - t + 59) / 60, 1)};
    }
    return {int(Steps.size()) - 1, 1};
}

} // namespace CursorFiles
