/*
 * Stores a picture as a class name followed by the graphic's own saved form, and reads it back.
 * Read keeps the raw record together with a fresh saving of the graphic made from it; Write saves
 * the graphic again and, if that matches, returns the raw record unchanged. The two therefore
 * share one TKept for each picture.
 */
#include "platform/graphics/PictureData.h"
#include "platform/rtl/ScopeGuards.h"

#include <sstream>

namespace {

// A picture may hold a chart whose tools hold pictures again; a stored file must not
// be able to nest them until the stack runs out.
constexpr int MaxNestedPictures = 8;
// Counted for each thread, so pictures loading on one thread do not use up another's depth.
thread_local int nestedPictures = 0;

std::string SavedPicture(const TGraphic &Graphic)
{
    std::ostringstream out;
    Graphic.SaveToStream(out);
    return out.str();
}

// The length is a single byte, so longer text is cut to 255 bytes; empty text becomes one zero
// byte.
void WriteShortString(TStream &Stream, const std::string &Text)
{
    const std::size_t n = std::min<std::size_t>(Text.size(), 255);
    Stream.WriteUInt8(static_cast<std::uint8_t>(n));
    Stream.Write(Text.data(), n);
}

void WriteLength(TStream &Stream, std::size_t Size)
{
    if (Size > 0x7FFFFFFF)
        throw EWriteError("The picture is too large to be stored");
    Stream.WriteInt32(static_cast<std::int32_t>(Size));
}

} // namespace

namespace PictureData {

bool HasData(const TPicture &Picture) { return Picture.Graphic() && !Picture.Graphic()->Empty(); }

void Write(const TPicture &Picture, const TKept &Kept, TStream &Stream)
{
    if (!HasData(Picture)) {
        WriteShortString(Stream, "");
        return;
    }
    const TGraphic &graphic = *Picture.Graphic();
    const std::string saved = SavedPicture(graphic);
    // Kept.Data is the whole record, name and length included, so nothing else is written around
    // it.
    if (!Kept.Data.empty() && saved == Kept.Picture) {
        Stream.WriteBytes(Kept.Data);
        return;
    }
    // A kind nobody can read back by name is kept as a bitmap of it.
    std::string className = graphic.ClassName();
    std::string picture = saved;
    if (className != "TBitmap" && !TPicture::CreateForClassName(className)) {
        TBitmap asBitmap;
        asBitmap.Assign(graphic);
        className = "TBitmap";
        picture = SavedPicture(asBitmap);
    }
    WriteShortString(Stream, className);
    if (className == "TBitmap")
        WriteLength(Stream, picture.size());
    Stream.Write(picture.data(), picture.size());
}

void Read(TPicture &Picture, TKept &Kept, TStream &Stream)
{
    // Eight levels may be open at once and the ninth is refused. The test precedes the increment,
    // so a refusal leaves the count as it was; the guard lowers it on every later way out,
    // exceptions included.
    if (nestedPictures >= MaxNestedPictures)
        throw EReadError("Pictures are nested too deeply");
    ++nestedPictures;
    TOnExit unnest([] { --nestedPictures; });

    const std::size_t start = Stream.Position();
    const std::size_t nameLength = Stream.ReadUInt8();
    Stream.Need(nameLength);
    const std::string className = Stream.ReadString(nameLength);
    std::unique_ptr<TGraphic> made;
    if (!className.empty()) {
        made = className == "TBitmap" ? std::make_unique<TBitmap>() : TPicture::CreateForClassName(className);
        if (!made)
            throw EReadError("Unknown picture kind " + className);
        // Only a bitmap states its length; any other kind takes all that is left of the stream.
        std::size_t size = Stream.Remaining();
        if (className == "TBitmap") {
            const std::int32_t stated = Stream.ReadInt32();
            if (stated < 0 || static_cast<std::size_t>(stated) > Stream.Remaining())
                throw EReadError("Bitmap image is not valid");
            size = static_cast<std::size_t>(stated);
        }
        const std::string bytes = Stream.ReadString(size);
        std::istringstream in(bytes);
        made->LoadFromStream(in);
    }
    // A bitmap's record ends at its stated length; anything after it is kept too.
    Stream.SetPosition(start);
    std::vector<std::uint8_t> taken = Stream.ReadBytes(Stream.Remaining());

    // An empty graphic clears both kept parts, so Write cannot match an old record against it.
    const bool kept = made && !made->Empty();
    Kept.Picture = kept ? SavedPicture(*made) : std::string();
    Kept.Data = kept ? std::move(taken) : std::vector<std::uint8_t>();
    Picture.SetGraphic(std::move(made));
}

} // namespace PictureData
