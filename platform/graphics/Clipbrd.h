// The clipboard of the program: text, pictures and data in formats of the program's own,
// all through the dialog service, so tests keep a clipboard of their own.
//
// Formats are numbered as the system numbers them: the standard ones below, and a number
// from 0xC000 up for each name registered. A picture class may claim a registered format:
// a picture of that class goes onto the clipboard as its own stream in that format (with
// a bitmap of it for other programs), and comes back from it.
#pragma once

#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <string>
#include <vector>

class EClipboardException : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};

namespace Clipbrd {

constexpr unsigned CF_TEXT = 1;
constexpr unsigned CF_BITMAP = 2;
constexpr unsigned CF_ENHMETAFILE = 14;

// The number of a format of the program's own; the same name in any letter case gives
// the same number. An empty name is refused (0).
unsigned RegisterClipboardFormat(const std::string &Name);
// The name a format was registered under; the standard ones have names too ("Text",
// "Bitmap", "Enhanced Metafile"); empty for a number never given out.
std::string ClipboardFormatName(unsigned Format);

// Pictures of a class travel in a registered format (metafiles in CF_ENHMETAFILE from
// the start). Registering a class again replaces its format.
void RegisterPictureFormat(unsigned Format, const std::string &ClassName, TPicture::Factory Create);
void UnregisterPictureFormat(const std::string &ClassName);

} // namespace Clipbrd

class TClipboard {
public:
    std::string AsText() const;
    void SetAsText(const std::string &Text);
    bool HasFormat(unsigned Format) const;

    // Puts the picture on the clipboard: a bitmap as a bitmap; a picture of a class with
    // a format as its stream in that format together with a bitmap of it; any other
    // picture as a bitmap of it. An empty picture clears nothing and puts nothing.
    void Assign(const TGraphic &Graphic);
    // The picture on the clipboard: of a claimed format first (the first registered),
    // else its bitmap. EClipboardException "Unsupported clipboard format" when it holds
    // no picture; the picture is then left as it was.
    void GetPicture(TPicture &Picture) const;

    // Raw data of a registered format; SetAsHandle replaces what the clipboard held.
    void SetAsHandle(unsigned Format, const std::vector<std::uint8_t> &Data);
    std::vector<std::uint8_t> GetAsHandle(unsigned Format) const;
    // The same together with a bitmap of the data, for programs that cannot take the format.
    void SetAsHandle(unsigned Format, const std::vector<std::uint8_t> &Data, const TBitmap &Picture);
};

TClipboard &Clipboard();
