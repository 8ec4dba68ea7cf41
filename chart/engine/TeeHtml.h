// Text with a small subset of HTML tags (bold, italic, font changes, sizes, sub- and
// superscript, line breaks, centring, a rule and inline images), measured and drawn
// on any chart canvas in one left-to-right pass, without wrapping.
#pragma once

#include "chart/engine/TeCanvas.h"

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
// Copies a file's content into the stream; 0 on success.
inline std::function<int(const std::string &source, std::ostream &stream)> LoadSourceToStream;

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
