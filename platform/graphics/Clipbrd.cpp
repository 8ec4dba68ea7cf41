/*
 * Moves text, pictures and named data between the program and the clipboard of the dialog service.
 * Two lists that live as long as the program steer this: one pairs format numbers with names, the
 * other ties picture classes to a format and a factory. Callers deal in numbers, but the service
 * stores data by name, so a number is turned into its name before data is stored or fetched. Text
 * and bitmaps bypass that lookup and use service calls of their own. A format therefore has to be
 * registered by name before data can travel in it.
 */
#include "platform/graphics/Clipbrd.h"

#include "platform/Forms.h"
#include "platform/graphics/QtBridge.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace {

struct TFormatName {
    unsigned Format;
    std::string Name;
};

std::string LowerName(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<TFormatName> &FormatNames()
{
    // Built on the first call, so code that registers formats during static initialisation already
    // finds the standard names in it.
    static std::vector<TFormatName> names = {{Clipbrd::CF_TEXT, "Text"},
                                             {Clipbrd::CF_BITMAP, "Bitmap"},
                                             {Clipbrd::CF_ENHMETAFILE, "Enhanced Metafile"}};
    return names;
}

constexpr unsigned FirstRegisteredFormat = 0xC000;

struct TPictureFormat {
    unsigned Format;
    std::string ClassName;
    TPicture::Factory Create;
};

std::vector<TPictureFormat> &PictureFormats()
{
    static std::vector<TPictureFormat> formats = {
        {Clipbrd::CF_ENHMETAFILE, "TMetafile", [] { return std::make_unique<TMetafile>(); }}};
    return formats;
}

// Finds the entry whose factory makes exactly the graphic's class; a class derived from a
// registered one does not match. The result points into the list, so it holds only until a class
// is registered or unregistered.
const TPictureFormat *FormatOf(const TGraphic &Graphic)
{
    for (const TPictureFormat &f : PictureFormats()) {
        const std::unique_ptr<TGraphic> sample = f.Create();
        if (!sample)
            continue;
        const TGraphic &kind = *sample;
        if (typeid(kind) == typeid(Graphic))
            return &f;
    }
    return nullptr;
}

// Names of the formats the service carries as data of their own.
std::string DataName(unsigned Format)
{
    // Both have service calls of their own, so they get no data name. A number never registered
    // also comes out empty, and callers treat the two cases alike.
    if (Format == Clipbrd::CF_TEXT || Format == Clipbrd::CF_BITMAP)
        return {};
    return Clipbrd::ClipboardFormatName(Format);
}

[[noreturn]] void Unsupported() { throw EClipboardException("Unsupported clipboard format"); }

// The picture drawn on white, as other programs take it from the clipboard.
QImage ImageOf(const TGraphic &Graphic)
{
    if (const auto *bitmap = dynamic_cast<const TBitmap *>(&Graphic))
        return QtBridge::ToQImage(*bitmap);
    TBitmap bitmap(Graphic.Width(), Graphic.Height());
    // The ground is laid first, so whatever the picture leaves unpainted comes out white. A bitmap
    // returned above gets no such ground.
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.Canvas().FillRect(TRect(0, 0, Graphic.Width(), Graphic.Height()));
    Graphic.Clone()->Draw(bitmap.Canvas(), TRect(0, 0, Graphic.Width(), Graphic.Height()));
    return QtBridge::ToQImage(bitmap);
}

TDialogService &Service() { return Application().Dialogs(); }

} // namespace

unsigned Clipbrd::RegisterClipboardFormat(const std::string &Name)
{
    if (Name.empty())
        return 0;
    std::vector<TFormatName> &names = FormatNames();
    // The standard names take part too: "text" gives CF_TEXT, not a new number.
    for (const TFormatName &n : names)
        if (LowerName(n.Name) == LowerName(Name))
            return n.Format;
    // One above the highest number in use, but at least 0xC000. With only the standard formats the
    // highest is 14, so the first new name gets 0xC000 and the second 0xC001.
    unsigned next = FirstRegisteredFormat;
    for (const TFormatName &n : names)
        next = std::max(next, n.Format + 1);
    names.push_back({next, Name});
    return next;
}

std::string Clipbrd::ClipboardFormatName(unsigned Format)
{
    for (const TFormatName &n : FormatNames())
        if (n.Format == Format)
            return n.Name;
    return {};
}

void Clipbrd::RegisterPictureFormat(unsigned Format, const std::string &ClassName, TPicture::Factory Create)
{
    // Dropping the old entry keeps one per class name, compared without letter case. The new one
    // goes to the end, so GetPicture then tries this class last.
    UnregisterPictureFormat(ClassName);
    PictureFormats().push_back({Format, ClassName, std::move(Create)});
}

void Clipbrd::UnregisterPictureFormat(const std::string &ClassName)
{
    std::vector<TPictureFormat> &formats = PictureFormats();
    formats.erase(std::remove_if(formats.begin(), formats.end(),
                                 [&](const TPictureFormat &f) { return LowerName(f.ClassName) == LowerName(ClassName); }),
                  formats.end());
}

std::string TClipboard::AsText() const { return Service().ClipboardText(); }

void TClipboard::SetAsText(const std::string &Text) { Service().SetClipboardText(Text); }

bool TClipboard::HasFormat(unsigned Format) const
{
    // Empty text counts as no text.
    if (Format == Clipbrd::CF_TEXT)
        return !Service().ClipboardText().empty();
    if (Format == Clipbrd::CF_BITMAP)
        return !Service().ClipboardImage().isNull();
    const std::string name = DataName(Format);
    return !name.empty() && Service().ClipboardHasData(name);
}

void TClipboard::Assign(const TGraphic &Graphic)
{
    if (Graphic.Empty())
        return;
    const QImage image = ImageOf(Graphic);
    const TPictureFormat *format = FormatOf(Graphic);
    if (!format) {
        Service().SetClipboardImage(image);
        return;
    }
    std::ostringstream out(std::ios::binary);
    Graphic.SaveToStream(out);
    const std::string bytes = out.str();
    Service().SetClipboardData(DataName(format->Format), std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image);
}

void TClipboard::GetPicture(TPicture &Picture) const
{
    for (const TPictureFormat &f : PictureFormats()) {
        const std::string name = DataName(f.Format);
        if (name.empty() || !Service().ClipboardHasData(name))
            continue;
        const std::vector<std::uint8_t> bytes = Service().ClipboardData(name);
        std::unique_ptr<TGraphic> graphic = f.Create();
        std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
        // Loading comes before SetGraphic, so an exception raised here leaves Picture untouched.
        graphic->LoadFromStream(in);
        Picture.SetGraphic(std::move(graphic));
        return;
    }
    const QImage image = Service().ClipboardImage();
    if (image.isNull())
        Unsupported();
    auto bitmap = std::make_unique<TBitmap>();
    QtBridge::AssignQImage(*bitmap, image);
    Picture.SetGraphic(std::move(bitmap));
}

void TClipboard::SetAsHandle(unsigned Format, const std::vector<std::uint8_t> &Data)
{
    if (Format == Clipbrd::CF_TEXT) {
        // All bytes are taken, zeros included; no terminator is looked for.
        Service().SetClipboardText(std::string(Data.begin(), Data.end()));
        return;
    }
    const std::string name = DataName(Format);
    // Also refuses CF_BITMAP, before the clipboard is changed.
    if (name.empty())
        Unsupported();
    Service().SetClipboardData(name, Data, QImage());
}

void TClipboard::SetAsHandle(unsigned Format, const std::vector<std::uint8_t> &Data, const TBitmap &Picture)
{
    // There is no text branch here, so CF_TEXT is refused as well as CF_BITMAP.
    const std::string name = DataName(Format);
    if (name.empty())
        Unsupported();
    Service().SetClipboardData(name, Data, QtBridge::ToQImage(Picture));
}

std::vector<std::uint8_t> TClipboard::GetAsHandle(unsigned Format) const
{
    if (Format == Clipbrd::CF_TEXT) {
        const std::string text = Service().ClipboardText();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    const std::string name = DataName(Format);
    if (name.empty())
        Unsupported();
    return Service().ClipboardData(name);
}

TClipboard &Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}
