// Text with a small subset of HTML tags (bold, italic, font changes, sizes, sub- and
// superscript, line breaks, centring, a rule and inline images), measured and drawn
// on any chart canvas in one left-to-right pass, without wrapping.
#pragma once

#include "chart/engine/TeCanvas.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace TeeHtml {

// What one text leaves open: the opened style tags ("<B>") and the saved font
// descriptions. They belong to that text only; the next text starts empty.
struct THtmlStacks {
    std::vector<std::string> StyleTags;
    std::vector<std::string> Fonts;
};

// A new, empty picture for an upper-case extension with its dot (".BMP"), or null.
inline std::function<std::unique_ptr<TGraphic>(const std::string &extension)> GraphicForExtension;
// Copies a file's or a web address's content into the stream; 0 on success.
inline std::function<int(const std::string &source, std::ostream &stream)> LoadSourceToStream;

// Whom a picture of a web address repaints once it has come. While a paint has one (a chart
// panel gives itself for the time it paints), such a picture is fetched away from the paint:
// its placeholder shows until it has come, and then Arrived runs on the main thread. Without
// one (a picture made for a file) the picture is waited for, as a file is read.
struct TFetchWaiter {
    const void *Key = nullptr; // one call per key, however often it drew the placeholder
    std::function<void()> Arrived;
};
inline thread_local const TFetchWaiter *PaintWaiter = nullptr;
// The pictures of web addresses fetched for paints: how many are kept, fetching or fetched,
// and forgetting them (the next paint fetches them again).
std::size_t FetchedPictureCount();
void ForgetFetchedPictures();

// Draws or only measures the text from (X, Y); answers the extent: the largest x
// reached (absolute) and the total height of its lines. Stacks, when given, receive
// what the text left open.
TSize RenderHtml(TTeeCanvas &Canvas, int X, int Y, bool Drawing, const std::string &Text,
                 THtmlStacks *Stacks = nullptr);
void DrawHtmlText(TTeeCanvas &Canvas, int X, int Y, const std::string &Text);
TSize MeasureHtmlText(TTeeCanvas &Canvas, const std::string &Text);
// The width of a text as it is drawn in the format: an HTML text by what the renderer
// draws (its tags take no room; the canvas font is left as it was), any other as the
// canvas measures it.
int TextWidthAsDrawn(TTeeCanvas &Canvas, const std::string &Text, TeCanvas::TTextFormat Format);

// The lines of a list as one HTML text: joined by CR LF, the renderer's line break.
std::string JoinedLines(TStrings &Lines);

// "<FONT size=8 name=Tahoma color=0 weight=NORMAL>": how a saved font is kept.
std::string FontDescription(const TFont &Font);
// "RED", "#FF0000", "clRed", "255", "$0000FF" as a colour.
TColor HtmlColor(const std::string &Text);

} // namespace TeeHtml
