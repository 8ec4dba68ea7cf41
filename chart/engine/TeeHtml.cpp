/*
 * Draws or measures text that carries a small set of HTML-like tags on a canvas. RenderHtml runs a
 * TRenderer over the text: Run cuts it into tokens, Token turns a tag into a change of font or
 * position, and text goes to TextPiece, which places it and grows the extent. Measuring takes the
 * same path with drawing turned off, so both agree on positions. Tags change the canvas's own
 * font, and what is still open at the end stays in force for the caller unless, as
 * TextWidthAsDrawn does, the caller puts the font back. Pictures come through the source hook, and
 * those of web addresses through the background table while a paint waiter is set.
 */
#include "chart/engine/TeeHtml.h"

#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace TeeHtml {

namespace {

std::string Upper(const std::string &s) { return SysUtils::UpperCase(s); }

bool StartsWith(const std::string &s, const std::string &prefix)
{
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The four entities in one pass: what a replacement produced is not read again, and a
// text of many entities costs no more than one without.
std::string HtmlUnescaped(const std::string &s)
{
    // "&amp;lt;" comes out as "&lt;": the first five characters give "&" and the scan goes on at
    // "lt;", which no longer starts with an ampersand. An "&" that begins none of the four is
    // copied as it stands.
    static const std::pair<std::string_view, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == '&')
            for (const auto &[name, ch] : entities)
                if (s.compare(i, name.size(), name) == 0) {
                    out += ch;
                    i += name.size();
                    replaced = true;
                    break;
                }
        if (!replaced)
            out += s[i++];
    }
    return out;
}

// Positions run in 64 bits, so sizes and line breaks without end cannot overflow them;
// the canvas and the extent take them clamped.
int HtmlPosition(std::int64_t v)
{
    // Half the int range leaves room for the canvas to add or subtract two clamped positions: even
    // the largest minus the smallest is 2147483647, which still fits an int.
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min() / 2,
                                                      std::numeric_limits<int>::max() / 2));
}

std::string Unquoted(std::string v)
{
    // Trimming comes before the quotes go, so blanks inside the quotes are kept. Each end is
    // handled by itself, and the second emptiness test matters for a value that is one lone quote,
    // which the first step has already used up.
    v = SysUtils::Trim(v);
    if (!v.empty() && v.front() == '"')
        v.erase(0, 1);
    if (!v.empty() && v.back() == '"')
        v.pop_back();
    return v;
}

int ToInt(const std::string &v)
{
    // The bound of a million either way keeps the sums made from the result, such as a font size
    // plus a relative size, well inside an int.
    const long long n = SysUtils::StrToInt(v);
    if (n < -1000000 || n > 1000000)
        throw SysUtils::EConvertError("'" + v + "' is not a valid integer value");
    return static_cast<int>(n);
}

// key=value pairs: as many pairs as "=" signs; a value runs to the blank before
// the next key, so it may hold blanks itself.
std::vector<std::pair<std::string, std::string>> Attributes(const std::string &text)
{
    struct Key {
        std::size_t start, eq;
        std::string name;
    };
    // In "NAME=Courier New SIZE=12" the signs are at 4 and 21 and the second key starts at 17, so
    // the first value is cut from 5 to 17 and trimmed to "Courier New". Positions are gathered
    // first because a value's end is known only once the next key is found.
    std::vector<Key> keys;
    for (std::size_t eq = text.find('='); eq != std::string::npos; eq = text.find('=', eq + 1)) {
        std::size_t end = eq;
        // Blanks before the sign are skipped, so "SIZE = 12" still gives the key SIZE.
        while (end > 0 && text[end - 1] == ' ')
            --end;
        std::size_t start = end;
        while (start > 0 && text[start - 1] != ' ')
            --start;
        keys.push_back({start, eq, SysUtils::Trim(text.substr(start, end - start))});
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t from = keys[i].eq + 1;
        // With no blank between two "=" signs the next key starts before this value does. The max
        // then makes the value empty; without it the unsigned length would wrap round to a huge
        // number.
        const std::size_t to = i + 1 < keys.size() ? std::max(keys[i + 1].start, from) : text.size();
        out.emplace_back(keys[i].name, SysUtils::Trim(text.substr(from, to - from)));
    }
    return out;
}

bool LooksLikeWebAddress(const std::string &source) { return source.find("://") != std::string::npos; }

// The pictures of web addresses that paints asked for, each fetched once on a thread of its
// own through the source hook (and so through its cache and time limits). The table lives on
// the main thread; a fetch shares only its own record with its thread. A timer of the main
// thread looks for fetches that have ended and tells whom they were asked for. Failed
// fetches are kept too, so that a picture that cannot come is not asked for at every paint.
class TWebPictures {
public:
    // Destroying a std::thread that is still joinable ends the program, so fetches on their way
    // are waited for here. Those that Poll has seen end are joined already.
    ~TWebPictures()
    {
        for (auto &[source, f] : fetches_)
            if (f->Worker.joinable())
                f->Worker.join();
    }

    // The picture's bytes when it has come; false while it is on its way or failed, and
    // then the waiter is told when the fetch ends.
    bool Take(const std::string &Source, std::string &Bytes, const TFetchWaiter &Waiter)
    {
        auto found = fetches_.find(Source);
        if (found == fetches_.end()) {
            Start(Source);
            found = fetches_.find(Source);
        }
        TFetch &f = *found->second;
        // Told is tested and not Done, so the bytes are read only after Poll has joined the
        // worker. A failed fetch returns false without recording the waiter, which keeps a picture
        // that cannot come from causing one repaint after another.
        if (f.Told) {
            if (f.Result != 0)
                return false;
            Bytes = f.Bytes;
            return true;
        }
        // One object may paint many times while the fetch is on its way; its key puts it in the
        // list once, so it is told once. The list stops growing at 256 waiters.
        const bool known = std::any_of(f.Waiters.begin(), f.Waiters.end(),
                                       [&](const TFetchWaiter &w) { return w.Key == Waiter.Key; });
        if (!known && f.Waiters.size() < MaxWaiters)
            f.Waiters.push_back(Waiter);
        return false;
    }

    std::size_t Count() const { return fetches_.size(); }

    // Drops failed fetches as well as pictures that came, so the next paint asks for them again.
    // Fetches on their way must stay: without the table's reference the worker would hold the last
    // one and destroy its own joinable thread, which ends the program.
    void Forget()
    {
        for (auto it = fetches_.begin(); it != fetches_.end();)
            if (it->second->Told) {
                if (it->second->Worker.joinable())
                    it->second->Worker.join();
                it = fetches_.erase(it);
            } else
                ++it;
        // Keeps the order list to the sources that are still in the table.
        order_.erase(std::remove_if(order_.begin(), order_.end(),
                                    [this](const std::string &s) { return !fetches_.count(s); }),
                     order_.end());
    }

private:
    // Shared by the table and the worker, so it outlives whichever lets go first. The worker
    // writes Bytes and Result and then sets Done; the main thread reads the two only after it has
    // seen Done and joined.
    struct TFetch {
        std::thread Worker;
        std::atomic<bool> Done{false};
        bool Told = false; // main thread only, as Waiters
        int Result = -1;
        std::string Bytes; // written by the worker before Done
        std::vector<TFetchWaiter> Waiters;
    };
    static constexpr std::size_t MaxWaiters = 256, MaxPictures = 64;
    static constexpr std::size_t MaxBytes = std::size_t(32) << 20;

    void Start(const std::string &Source)
    {
        Bound();
        auto f = std::make_shared<TFetch>();
        // The hook is copied on the main thread, so the worker never reads the global while
        // somebody may be setting it.
        const auto load = LoadSourceToStream;
        // If no thread can be started the constructor throws before the record enters the table,
        // and DrawPicture turns the exception into a placeholder.
        f->Worker = std::thread([f, load, Source] {
            std::ostringstream out;
            int result = -1;
            try {
                result = load ? load(Source, out) : -1;
            } catch (...) {
                // An exception that left the thread's function would end the program; here it
                // counts as a failed fetch.
                result = -1;
            }
            f->Bytes = out.str();
            // A load that reports success but brought no bytes is a failure too, so Take never
            // hands out an empty picture.
            f->Result = result == 0 && f->Bytes.empty() ? -1 : result;
            // Must stay last: the atomic store is what makes the bytes and the result visible to
            // the main thread.
            f->Done = true;
        });
        fetches_[Source] = f;
        order_.push_back(Source);
        if (!poll_)
            poll_ = std::make_unique<TOneShotTimer>();
        // One timer serves all fetches, so it is started only when no look is pending already.
        if (!poll_->Pending())
            poll_->Start(PollMs, [this] { Poll(); });
    }

    // Tells the waiters of the fetches that ended; looks again while any is on its way.
    void Poll()
    {
        // Waiters are gathered first and called after the loop, because a callback may paint or
        // forget pictures and so change the table that the loop is walking.
        std::vector<TFetchWaiter> tell;
        bool pending = false;
        for (auto &[source, f] : fetches_) {
            if (f->Told)
                continue;
            if (!f->Done) {
                pending = true;
                continue;
            }
            // Hardly waits, since setting Done is the last thing the worker does with the record.
            f->Worker.join();
            f->Told = true;
            tell.insert(tell.end(), f->Waiters.begin(), f->Waiters.end());
            f->Waiters.clear();
        }
        if (pending)
            poll_->Start(PollMs, [this] { Poll(); });
        for (const TFetchWaiter &w : tell)
            if (w.Arrived)
                w.Arrived();
    }

    // The oldest pictures that have come go first, beyond the bounds.
    void Bound()
    {
        std::size_t bytes = 0;
        for (const auto &[source, f] : fetches_)
            if (f->Told)
                bytes += f->Bytes.size();
        for (auto it = order_.begin(); it != order_.end() && (fetches_.size() >= MaxPictures || bytes > MaxBytes);) {
            auto found = fetches_.find(*it);
            if (found == fetches_.end() || !found->second->Told) {
                ++it;
                continue;
            }
            bytes -= found->second->Bytes.size();
            found->second->Worker.join();
            fetches_.erase(found);
            it = order_.erase(it);
        }
    }

    static constexpr int PollMs = 50;
    std::map<std::string, std::shared_ptr<TFetch>> fetches_;
    std::deque<std::string> order_;
    std::unique_ptr<TOneShotTimer> poll_;
};

TWebPictures &WebPictures()
{
    // Made at first use and destroyed at the end of the program, where the destructor waits for
    // the fetches still running.
    static TWebPictures pictures;
    return pictures;
}

class TRenderer {
public:
    TRenderer(TTeeCanvas &canvas, int x, int y, bool drawing)
        : c_(canvas), left_(x), x_(x), y_(y), top_(y), drawing_(drawing)
    {
        // A height that is not 0 marks the first line as begun, so the first text is drawn at the
        // given y and not one line below it.
        lineH_ = c_.LineHeight();
    }

    // Tokens are cut from the text by position: each character is looked at a bounded
    // number of times, so a long text is measured in time linear in its length.
    void Run(const std::string &text)
    {
        // "a<B>b" gives the tokens "a", "<B>" and "b". In "1 < 2" the sign is never closed, so "<
        // 2" up to the end is one token and is drawn as text.
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t lt = text.find('<', at);
            std::size_t end;
            if (lt == std::string::npos)
                end = text.size();
            else if (lt > at)
                end = lt;
            else {
                // A "<" that no ">" closes is text like any other.
                const std::size_t gt = text.find('>', at + 1);
                end = gt == std::string::npos ? text.size() : gt + 1;
            }
            Token(text.substr(at, end - at));
            at = end;
        }
    }

    TSize Extent() const { return TSize(HtmlPosition(extentX_), HtmlPosition(extentY_)); }
    THtmlStacks Stacks;

private:
    TFont &Font() { return c_.Font(); }

    void SaveFont()
    {
        // Has to run before the tag changes the font, since it stores the font as it is now. The
        // flag lets a following "</>" know that there is a font to restore.
        Stacks.Fonts.push_back(FontDescription(Font()));
        tokenSavedFont_ = true;
    }

    void RestoreFont()
    {
        // A closing tag without an opening one leaves the font alone.
        if (Stacks.Fonts.empty())
            return;
        const std::string d = Stacks.Fonts.back();
        Stacks.Fonts.pop_back();
        // "<FONT " ... ">"
        ApplyFont(d.substr(6, d.size() - 7));
    }

    void ApplyFont(const std::string &attributes)
    {
        // Pairs are applied in order and an unknown key throws out of the whole rendering, with
        // the pairs before it already applied. RestoreFont reads its saved description through
        // here too, so each key that FontDescription writes must be known.
        for (const auto &[key, value] : Attributes(attributes)) {
            const std::string k = Upper(key);
            if (k == "NAME" || k == "FAMILY")
                Font().SetName(Unquoted(value));
            else if (k == "SIZE") {
                // A sign makes the size relative: with a font of 10, "+2" gives 12 while "2" gives
                // 2.
                if (!value.empty() && (value[0] == '+' || value[0] == '-'))
                    Font().SetSize(Font().Size() + ToInt(value));
                else
                    Font().SetSize(ToInt(value));
            } else if (k == "COLOR")
                Font().SetColor(HtmlColor(value));
            else if (k == "WEIGHT") {
                // The style is built from nothing and replaces the present one, so NORMAL alone
                // clears it, and restoring a saved font also removes styles that were added since.
                TFontStyles styles;
                std::stringstream words(value);
                std::string word;
                while (std::getline(words, word, ',')) {
                    const std::string w = Upper(SysUtils::Trim(word));
                    if (w == "BOLD")
                        styles |= Graphics::fsBold;
                    else if (w == "ITALIC")
                        styles |= Graphics::fsItalic;
                    else if (w == "UNDERLINE")
                        styles |= Graphics::fsUnderline;
                    else if (w == "STRIKE")
                        styles |= Graphics::fsStrikeOut;
                    else if (w != "NORMAL")
                        throw SysUtils::Exception("Unknown field in FONT WEIGHT=" + value);
                }
                Font().SetStyle(styles);
            } else
                throw SysUtils::Exception("Unknown field in FONT: " + k);
        }
    }

    void AddStyle(TFontStyle s, const std::string &token)
    {
        Font().SetStyle(Font().Style() | s);
        // The tag is kept as it was written, so that "</>" can make the matching closing tag from
        // it.
        Stacks.StyleTags.push_back(token);
    }

    void RemoveStyle(TFontStyle s)
    {
        TFontStyles st = Font().Style();
        st &= ~TFontStyles(s);
        Font().SetStyle(st);
    }

    void NewLine()
    {
        // Only marks the line as ended; the step down is made by the next text, when its font and
        // so its line height are known. Several <BR> in a row therefore end one line, not several.
        x_ = left_;
        lineH_ = 0;
    }

    void Token(std::string token)
    {
        tokenSavedFont_ = false;
        if (StartsWith(token, "\r\n")) {
            // It ends a line that has text; after a line already ended it is an empty line.
            if (lineH_ == 0)
                y_ += c_.LineHeight();
            NewLine();
            token.erase(0, 2);
            if (token.empty())
                return;
        }
        const std::string up = Upper(token);
        bool tag = true;
        if (up == "<BR>" || up == "<P>")
            NewLine();
        else if (up == "<BIG>") {
            // Big, small and heading tags have no closing tag of their own here; "</>" brings the
            // saved font back.
            SaveFont();
            Font().SetSize(Font().Size() + 2);
        } else if (up == "<SMALL>") {
            SaveFont();
            Font().SetSize(Font().Size() - 2);
        } else if (up == "<SUB>") {
            SaveFont();
            Font().SetSize(Font().Size() / 2);
            y_ += c_.LineHeight();
        } else if (up == "</SUB>") {
            RestoreFont();
            y_ -= c_.LineHeight();
        } else if (up == "<SUPER>") {
            SaveFont();
            Font().SetSize(Font().Size() / 2);
            y_ -= c_.LineHeight() / 2;
        } else if (up == "</SUPER>") {
            RestoreFont();
            y_ += c_.LineHeight() / 2;
        } else if (up.size() == 4 && StartsWith(up, "<H") && up[2] >= '1' && up[2] <= '6' && up[3] == '>') {
            // "<H3>" takes index 2 and so size 24.
            static const int sizes[] = {48, 36, 24, 18, 12, 8};
            SaveFont();
            Font().SetSize(sizes[up[2] - '1']);
        } else if (up == "<PRE>") {
            SaveFont();
            ApplyFont("NAME=\"COURIER NEW\"");
        } else if (up == "</PRE>")
            RestoreFont();
        else if (up == "<CENTER>")
            centred_ = true;
        else if (up == "</CENTER>")
            centred_ = false;
        else if (up == "<B>" || up == "<BOLD>" || up == "<STRONG>")
            AddStyle(Graphics::fsBold, token);
        else if (up == "<I>")
            AddStyle(Graphics::fsItalic, token);
        else if (up == "<U>")
            AddStyle(Graphics::fsUnderline, token);
        else if (up == "<STRIKE>")
            AddStyle(Graphics::fsStrikeOut, token);
        else if (up == "</B>" || up == "</BOLD>" || up == "</STRONG>")
            RemoveStyle(Graphics::fsBold);
        else if (up == "</I>")
            RemoveStyle(Graphics::fsItalic);
        else if (up == "</U>")
            RemoveStyle(Graphics::fsUnderline);
        else if (up == "</STRIKE>")
            RemoveStyle(Graphics::fsStrikeOut);
        else if (StartsWith(up, "<FONT ")) {
            SaveFont();
            ApplyFont(up.substr(6, up.size() - 7));
        } else if (StartsWith(up, "</FONT"))
            RestoreFont();
        else if (up == "</>") {
            // In "<B><FONT SIZE=20>x</></>" the last tag before the first "</>" saved a font, so
            // that font comes back. The second "</>" follows a tag that saved none, so it takes
            // "<B>" from the stack and runs "</B>".
            if (prevSavedFont_)
                RestoreFont();
            else {
                std::string opened;
                if (!Stacks.StyleTags.empty()) {
                    opened = Stacks.StyleTags.back();
                    Stacks.StyleTags.pop_back();
                }
                Token("</" + (opened.empty() ? std::string() : opened.substr(1)));
                return;
            }
        } else if (up == "<HR>") {
            x_ = left_;
            c_.Pen().SetStyle(Graphics::psSolid);
            c_.Pen().SetWidth(1);
            c_.Pen().SetColor(0x808080);
            if (drawing_)
                c_.Line(HtmlPosition(x_), HtmlPosition(y_), HtmlPosition(x_ + 100), HtmlPosition(y_));
            y_ += c_.LineHeight();
            extentY_ = std::max(extentY_, y_ - top_);
        } else if (StartsWith(up, "<IMG "))
            Image(token);
        else {
            // Tags that match nothing above end up here as well and are shown as text.
            tag = false;
            // Each CR LF inside the text ends a line too, so texts of several lines
            // (titles, legend titles) show as lines.
            std::size_t start = 0;
            // "a\r\nb" gives the pieces "a\r\n" and "b"; the break stays on its piece so that
            // TextPiece can see it.
            for (std::size_t brk; (brk = token.find("\r\n", start)) != std::string::npos; start = brk + 2)
                TextPiece(token.substr(start, brk + 2 - start));
            if (start < token.size())
                TextPiece(token.substr(start));
        }
        // Text between two tags does not count, so "</>" looks back past it to the last tag.
        if (tag)
            prevSavedFont_ = tokenSavedFont_;
    }

    void TextPiece(const std::string &text)
    {
        // Entities are replaced only after the tags have been cut out, so "&lt;B&gt;" is shown as
        // <B> and does not make the text bold.
        std::string piece = HtmlUnescaped(text);
        bool lineBreak = false;
        if (piece.size() >= 2 && piece.compare(piece.size() - 2, 2, "\r\n") == 0) {
            piece.erase(piece.size() - 2);
            lineBreak = true;
        }
        if (!piece.empty()) {
            const std::int64_t w = c_.TextWidth(piece);
            // The piece is centred in the canvas's bounds, whatever x the rendering started from:
            // bounds of 0 to 400 and a width of 100 give x 150.
            if (centred_)
                x_ = (std::int64_t(c_.DrawBounds.Left) + c_.DrawBounds.Right) / 2 - w / 2;
            const std::int64_t h = c_.TextHeight(piece);
            // First text on a line after a break: this is where the step down put off by NewLine
            // is made.
            if (lineH_ == 0) {
                lineH_ = c_.LineHeight();
                y_ += lineH_;
            } else if (h < lineH_)
                y_ += lineH_ - h - 1;
            if (drawing_)
                c_.TextOut(HtmlPosition(x_), HtmlPosition(y_), piece);
            x_ += w;
            extentX_ = std::max(extentX_, x_);
            lineH_ = std::max(lineH_, h);
            extentY_ = std::max(extentY_, y_ - top_ + lineH_);
        }
        if (lineBreak)
            NewLine();
    }

    void Image(std::string token)
    {
        // The token arrives in its own case, unlike that of a FONT tag, because the source may be
        // a file name or address where case matters.
        token.erase(0, 5);
        if (StartsWith(token, "\r\n"))
            token.erase(0, 2);
        if (!token.empty() && token.back() == '>')
            token.pop_back();
        int width = 0, height = 0;
        std::string source;
        for (const auto &[key, value] : Attributes(token)) {
            // Other keys are passed over here, while a FONT tag refuses them. A width or height
            // that is not a number still throws out of the rendering.
            const std::string k = Upper(key);
            if (k == "WIDTH")
                width = ToInt(value);
            else if (k == "HEIGHT")
                height = ToInt(value);
            else if (k == "SRC")
                source = Unquoted(value);
        }
        // Without a source the tag takes no room at all; a source that cannot be shown gets a
        // placeholder of the asked size.
        if (source.empty())
            return;
        if (DrawPicture(source, width, height))
            return;
        Placeholder(width, height);
    }

    // A paint never waits for the network: a picture of a web address that has not come yet
    // shows its placeholder, and the paint is done again when it has come.
    bool DrawPicture(const std::string &source, int width, int height)
    {
        if (!GraphicForExtension || !LoadSourceToStream)
            return false;
        const std::size_t dot = source.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : Upper(source.substr(dot));
        try {
            // The extension, such as ".PNG", picks the kind of picture before anything is loaded,
            // so a source of an unknown kind starts no fetch.
            std::unique_ptr<TGraphic> picture = GraphicForExtension(ext);
            if (!picture)
                return false;
            std::stringstream stream;
            // Without a paint waiter there is nobody to tell later, so even a web address is
            // loaded on the spot and the caller waits for it.
            if (PaintWaiter && LooksLikeWebAddress(source)) {
                std::string bytes;
                if (!WebPictures().Take(source, bytes, *PaintWaiter))
                    return false;
                stream.str(bytes);
            } else if (LoadSourceToStream(source, stream) != 0 || stream.str().empty())
                return false;
            stream.seekg(0);
            picture->LoadFromStream(stream);
            // Each missing size is taken from the picture by itself, without keeping proportions:
            // WIDTH=50 on a picture of 200 by 100 gives 50 by 100.
            if (width == 0)
                width = picture->Width();
            if (height == 0)
                height = picture->Height();
            if (drawing_) {
                if (width == picture->Width() && height == picture->Height())
                    c_.Draw(HtmlPosition(x_), HtmlPosition(y_), picture.get());
                else
                    c_.StretchDraw(TRect(HtmlPosition(x_), HtmlPosition(y_), HtmlPosition(x_ + width), HtmlPosition(y_ + height)),
                                   picture.get());
            }
        } catch (const std::exception &) {
            // A picture that cannot be read is not an error of the text. The position has not
            // moved yet, so the placeholder takes the picture's place.
            return false;
        }
        x_ += width;
        y_ += height;
        extentX_ = std::max(extentX_, x_);
        extentY_ = std::max(extentY_, y_ - top_);
        return true;
    }

    void Placeholder(int width, int height)
    {
        // A size not given counts as 40. The extent grows before the drawing test, so measuring
        // reserves the same room as drawing.
        const std::int64_t r = x_ + (width == 0 ? 40 : width);
        const std::int64_t b = y_ + (height == 0 ? 40 : height);
        extentX_ = std::max(extentX_, r);
        extentY_ = std::max(extentY_, b - top_);
        if (!drawing_)
            return;
        c_.Pen().SetStyle(Graphics::psSolid);
        c_.Pen().SetColor(clRed);
        c_.Pen().SetWidth(1);
        c_.Brush().SetStyle(Graphics::bsSolid);
        c_.Brush().SetColor(clWhite);
        const int left = HtmlPosition(x_), top = HtmlPosition(y_), right = HtmlPosition(r), bottom = HtmlPosition(b);
        c_.Rectangle(left, top, right, bottom);
        c_.Line(left, top, right - 1, bottom - 1);
        c_.Line(left, bottom - 1, right - 1, top);
    }

    TTeeCanvas &c_;
    std::int64_t left_, x_, y_, top_;
    // 0 means that the line has ended and the next text must step down first; otherwise it is the
    // tallest height met on the line.
    std::int64_t lineH_ = 0;
    bool drawing_;
    bool centred_ = false;
    bool tokenSavedFont_ = false, prevSavedFont_ = false;
    std::int64_t extentX_ = 0, extentY_ = 0;
};

struct TNamedColor {
    const char *Name;
    TColor Color;
};

} // namespace

std::string FontDescription(const TFont &Font)
{
    // The result is read back by RestoreFont, which cuts off exactly "<FONT " and the closing ">".
    // Weight may list several words since its value runs to the end, as in "weight=BOLD, ITALIC".
    std::string style;
    const auto add = [&](TFontStyle s, const char *word) {
        if (Font.HasStyle(s))
            style += (style.empty() ? "" : ", ") + std::string(word);
    };
    add(Graphics::fsBold, "BOLD");
    add(Graphics::fsItalic, "ITALIC");
    add(Graphics::fsUnderline, "UNDERLINE");
    add(Graphics::fsStrikeOut, "STRIKE");
    if (style.empty())
        style = "NORMAL";
    return "<FONT size=" + std::to_string(Font.Size()) + " name=" + Font.Name() +
           " color=" + std::to_string(static_cast<std::int32_t>(Font.Color())) + " weight=" + style + ">";
}

TColor HtmlColor(const std::string &Text)
{
    const std::string t = Upper(SysUtils::Trim(Text));
    // Colours hold red in the lowest byte, so RED is 0x0000FF here.
    static const TNamedColor html[] = {{"BLACK", 0x000000}, {"RED", 0x0000FF},   {"BLUE", 0xFF0000},
                                       {"YELLOW", 0x00FFFF}, {"WHITE", 0xFFFFFF}, {"GREEN", 0x008000},
                                       {"LIME", 0x00FF00}};
    for (const auto &c : html)
        if (t == c.Name)
            return c.Color;
    if (!t.empty() && t[0] == '#') {
        // Both characters are tested first because stoi alone would accept a sign, a blank or a
        // single digit.
        const auto hex = [&](std::size_t at) {
            if (t.size() < at + 2 || !std::isxdigit(static_cast<unsigned char>(t[at])) ||
                !std::isxdigit(static_cast<unsigned char>(t[at + 1])))
                throw SysUtils::EConvertError("'" + Text + "' is not a valid colour");
            return std::stoi(t.substr(at, 2), nullptr, 16);
        };
        // Digits after "#" come in the order red, green, blue, while those after "$" are the
        // colour value itself: "#FF8000" and "$0080FF" are the same colour.
        return RGB(hex(1), hex(3), hex(5));
    }
    static const TNamedColor ids[] = {
        {"CLBLACK", clBlack},   {"CLMAROON", clMaroon}, {"CLGREEN", clGreen},     {"CLOLIVE", clOlive},
        {"CLNAVY", clNavy},     {"CLPURPLE", clPurple}, {"CLTEAL", clTeal},       {"CLGRAY", clGray},
        {"CLSILVER", clSilver}, {"CLRED", clRed},       {"CLLIME", clLime},       {"CLYELLOW", clYellow},
        {"CLBLUE", clBlue},     {"CLFUCHSIA", clFuchsia}, {"CLAQUA", clAqua},     {"CLWHITE", clWhite},
        {"CLNONE", clNone},     {"CLDEFAULT", clDefault}, {"CLWINDOWTEXT", clWindowText},
        {"CLBTNFACE", clBtnFace}};
    for (const auto &c : ids)
        if (t == c.Name)
            return c.Color;
    long long v = 0;
    if (!t.empty() && t[0] == '$') {
        const std::string digits = t.substr(1);
        if (digits.empty() || digits.size() > 8 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char ch) { return std::isxdigit(ch); }))
            throw SysUtils::EConvertError("'" + Text + "' is not a valid colour");
        return static_cast<TColor>(std::stoul(digits, nullptr, 16));
    }
    // Takes signed and unsigned 32-bit numbers alike, because FontDescription writes colours as
    // signed: 0xFF000008 is written as -16777208 and comes back as the same bits.
    if (!SysUtils::TryStrToInt(t, v) || v < INT32_MIN || v > UINT32_MAX)
        throw SysUtils::EConvertError("'" + Text + "' is not a valid colour");
    return static_cast<TColor>(static_cast<std::uint32_t>(v));
}

TSize RenderHtml(TTeeCanvas &Canvas, int X, int Y, bool Drawing, const std::string &Text, THtmlStacks *Stacks)
{
    TRenderer r(Canvas, X, Y, Drawing);
    r.Run(Text);
    // Reached only when the whole text was rendered; a tag that throws leaves the caller's stacks
    // as they were.
    if (Stacks)
        *Stacks = r.Stacks;
    return r.Extent();
}

void DrawHtmlText(TTeeCanvas &Canvas, int X, int Y, const std::string &Text)
{
    RenderHtml(Canvas, X, Y, true, Text);
}

// Starts at x 0 because the horizontal extent is the rightmost position reached and not a distance
// from the start; only from 0 is it the width.
TSize MeasureHtmlText(TTeeCanvas &Canvas, const std::string &Text) { return RenderHtml(Canvas, 0, 0, false, Text); }

// Counts fetches on their way and failed ones too.
std::size_t FetchedPictureCount() { return WebPictures().Count(); }

void ForgetFetchedPictures() { WebPictures().Forget(); }

int TextWidthAsDrawn(TTeeCanvas &Canvas, const std::string &Text, TeCanvas::TTextFormat Format)
{
    if (Format != TeCanvas::ttfHtml)
        return Canvas.TextWidth(Text);
    // The tags change the font as they would while drawing; the text drawn after the
    // measuring starts from the font it had.
    TFont before;
    before.Assign(Canvas.Font());
    // Runs on every way out, also when a tag throws, and is declared after the saved font so that
    // the font still exists when it does.
    const TOnExit restore([&] { Canvas.Font().Assign(before); });
    return MeasureHtmlText(Canvas, Text).cx;
}

std::string JoinedLines(TStrings &Lines)
{
    std::string all;
    // The break goes before each line but the first, so "a" and "b" give "a\r\nb" with none at the
    // end; the renderer reads these breaks as line ends.
    for (int i = 0; i < Lines.Count(); ++i)
        all += (i ? "\r\n" : "") + Lines.Strings(i);
    return all;
}

} // namespace TeeHtml
