/*
 * Records drawing calls as a list of operations instead of painting them, and answers measuring
 * calls with computed sizes. The drawing methods pass their arguments to Log, which adds the pen,
 * brush and font in force at that moment. Where the base class does further work, such as clipping
 * or laying out text, the call is logged first and the nesting counter is raised, so that
 * operations made along the way leave no records of their own. Pen position is still kept up to
 * date, since later drawing may depend on it.
 */
#include "platform/graphics/RecordingCanvas.h"

#include <cstdlib>

namespace {
// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. The two
// bytes C3 A9 count as one: C3 is a lead byte and A9 is skipped.
int Utf8Length(const std::string &s)
{
    int n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80)
            ++n;
    return n;
}

// Raises the counter for the length of a scope and lowers it on every way out, exceptions
// included. A counter rather than a flag lets one silenced operation call another without ending
// the silence early.
struct Nest {
    int &depth;
    explicit Nest(int &d) : depth(d) { ++depth; }
    ~Nest() { --depth; }
};
} // namespace

std::string TRecordingCanvas::TRecord::Call() const
{
    std::string s = Op + "(";
    for (size_t i = 0; i < Args.size(); ++i)
        s += (i ? "," : "") + std::to_string(Args[i]);
    // Text operations show their quotes even when the text is empty, so an empty TextOut at 5,6
    // reads TextOut(5,6,''). Other operations get quotes only if they carry text.
    if (!Text.empty() || Op.find("Text") != std::string::npos)
        s += (Args.empty() ? "'" : ",'") + Text + "'";
    return s + ")";
}

TRecordingCanvas::TRecordingCanvas() = default;

std::vector<std::string> TRecordingCanvas::Calls() const
{
    std::vector<std::string> v;
    for (const TRecord &r : records_)
        v.push_back(r.Call());
    return v;
}

void TRecordingCanvas::Log(const std::string &op, std::vector<int> args, const std::string &text)
{
    // Checked before anything is copied: inside another operation the call still has its effect on
    // the canvas but adds no record.
    if (nested_)
        return;
    TRecord r;
    r.Op = op;
    r.Args = std::move(args);
    r.Text = text;
    // Values are copied, not referred to, so changing the pen, brush or font later leaves earlier
    // records as they were.
    r.PenColor = Pen().Color();
    r.PenWidth = Pen().Width();
    r.PenStyle = Pen().Style();
    r.PenMode = Pen().Mode();
    // figures are filled with the stock brush while it is selected
    r.BrushColor = DCBrushSelected() ? DCBrushColor() : Brush().Color();
    r.BrushStyle = DCBrushSelected() ? Graphics::bsSolid : Brush().Style();
    r.FontName = Font().Name();
    r.FontSize = Font().Size();
    r.FontColor = Font().Color();
    r.FontStyle = Font().Style();
    r.FontOrientation = Font().Orientation();
    records_.push_back(std::move(r));
}

void TRecordingCanvas::SelectDCBrush(bool Selected)
{
    // The base class goes first here, unlike in the clipping methods, so that the record's brush
    // fields already show the new selection.
    TCanvas::SelectDCBrush(Selected);
    Log("SelectDCBrush", {Selected ? 1 : 0});
}

void TRecordingCanvas::SetDCBrushColor(TColor Color)
{
    TCanvas::SetDCBrushColor(Color);
    // Logs the colour the canvas now holds, read back after the change, rather than the argument.
    Log("SetDCBrushColor", {int(DCBrushColor())});
}

void TRecordingCanvas::LogPoints(const std::string &op, const TPoint *points, int count)
{
    std::vector<int> a;
    // Flattens the points to x,y pairs: (1,2) and (3,4) become the arguments 1,2,3,4. A null array
    // or a count of nought or less still makes a record, with no arguments.
    for (int i = 0; points && i < count; ++i) {
        a.push_back(points[i].X);
        a.push_back(points[i].Y);
    }
    Log(op, std::move(a));
}

int TRecordingCanvas::SelectClipRgn(const TRegion *region)
{
    if (region) {
        TRect b = region->Bounds();
        // Only the bounding box is logged, so regions of different shape with equal bounds give
        // the same call. A null region is logged without arguments, which tells it from an empty
        // one.
        Log("SelectClipRgn", {b.Left, b.Top, b.Right, b.Bottom});
    } else
        Log("SelectClipRgn", {});
    return TCanvas::SelectClipRgn(region);
}

int TRecordingCanvas::ExtSelectClipRgn(const TRegion *region, int mode)
{
    // A null region is logged with a default rectangle in place of its bounds, followed by the
    // mode; the base class still receives the null.
    TRect b = region ? region->Bounds() : TRect();
    Log("ExtSelectClipRgn", {b.Left, b.Top, b.Right, b.Bottom, mode});
    Nest n(nested_);
    return TCanvas::ExtSelectClipRgn(region, mode);
}

int TRecordingCanvas::IntersectClipRect(int l, int t, int r, int b)
{
    Log("IntersectClipRect", {l, t, r, b});
    Nest n(nested_);
    return TCanvas::IntersectClipRect(l, t, r, b);
}

int TRecordingCanvas::ExcludeClipRect(int l, int t, int r, int b)
{
    Log("ExcludeClipRect", {l, t, r, b});
    Nest n(nested_);
    return TCanvas::ExcludeClipRect(l, t, r, b);
}

void TRecordingCanvas::MoveTo(int x, int y)
{
    Log("MoveTo", {x, y});
    TCanvas::MoveTo(x, y);
}

void TRecordingCanvas::LineTo(int x, int y)
{
    Log("LineTo", {x, y});
    // Moves the pen through SetPenPos rather than MoveTo, so the line's end point becomes the new
    // position without a MoveTo record.
    SetPenPos(TPoint(x, y));
}

void TRecordingCanvas::Rectangle(int x1, int y1, int x2, int y2) { Log("Rectangle", {x1, y1, x2, y2}); }
void TRecordingCanvas::FillRect(const TRect &r) { Log("FillRect", {r.Left, r.Top, r.Right, r.Bottom}); }
void TRecordingCanvas::FrameRect(const TRect &r) { Log("FrameRect", {r.Left, r.Top, r.Right, r.Bottom}); }
void TRecordingCanvas::Ellipse(int x1, int y1, int x2, int y2) { Log("Ellipse", {x1, y1, x2, y2}); }
void TRecordingCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h)
{
    Log("RoundRect", {x1, y1, x2, y2, w, h});
}
void TRecordingCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Log("Arc", {x1, y1, x2, y2, x3, y3, x4, y4});
}
void TRecordingCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Log("Pie", {x1, y1, x2, y2, x3, y3, x4, y4});
}
void TRecordingCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Log("Chord", {x1, y1, x2, y2, x3, y3, x4, y4});
}
void TRecordingCanvas::Polyline(const TPoint *p, int n) { LogPoints("Polyline", p, n); }
void TRecordingCanvas::Polygon(const TPoint *p, int n) { LogPoints("Polygon", p, n); }
void TRecordingCanvas::PolyBezier(const TPoint *p, int n) { LogPoints("PolyBezier", p, n); }

TColor TRecordingCanvas::GetPixel(int, int) { return PixelColor; }
void TRecordingCanvas::SetPixel(int x, int y, TColor c) { Log("SetPixel", {x, y, c}); }
void TRecordingCanvas::DrawFocusRect(const TRect &r) { Log("DrawFocusRect", {r.Left, r.Top, r.Right, r.Bottom}); }
void TRecordingCanvas::PatBlt(int x, int y, int w, int h, std::uint32_t rop)
{
    // The raster operation is kept as a signed int, so a code with its top bit set is logged as a
    // negative number.
    Log("PatBlt", {x, y, w, h, static_cast<int>(rop)});
}

void TRecordingCanvas::TextOut(int x, int y, const std::string &text)
{
    Log("TextOut", {x, y}, text);
    Nest n(nested_);
    // Leaves the pen at the right end of the text, on the same y. With 6-pixel characters, "abc"
    // written at x 5 moves it to 23. The nesting guard keeps this move out of the log.
    MoveTo(x + TextExtent(text).cx, y);
}

void TRecordingCanvas::TextRect(const TRect &r, int x, int y, const std::string &text)
{
    Log("TextRect", {r.Left, r.Top, r.Right, r.Bottom, x, y}, text);
}

TSize TRecordingCanvas::TextExtent(const std::string &text)
{
    if (TextMetrics)
        return TextMetrics(text, Font());
    // Without an injected function each character takes the average width, so three characters at
    // 6 by 13 pixels measure 18 by 13. Line breaks are not treated specially.
    TTextMetric tm = GetTextMetrics();
    return TSize(Utf8Length(text) * tm.tmAveCharWidth, tm.tmHeight);
}

// Its texts are measured by the metrics given it, and every text written is kept.
std::shared_ptr<const Graphics::TSummedWidths> TRecordingCanvas::SummedWidths() { return nullptr; }
std::optional<TRect> TRecordingCanvas::TextOutReach(int, int, const std::string &) { return std::nullopt; }

TTextMetric TRecordingCanvas::GetTextMetrics()
{
    TTextMetric tm;
    if (TextMetrics) {
        // The injected function is asked for a single "W", whose width serves as both average and
        // maximum.
        TSize s = TextMetrics("W", Font());
        tm.tmHeight = s.cy;
        tm.tmAveCharWidth = tm.tmMaxCharWidth = s.cx;
    } else {
        // The height may be negative, so its size alone counts, and at least 1 keeps the results
        // above nought. Adding 5 before dividing by 11 rounds to the nearest pixel: an em of 11
        // gives 13 high and 6 wide, an em of 22 gives 26 and 12.
        int em = std::max(1, std::abs(Font().Height()));
        tm.tmHeight = std::max(1, (em * 13 + 5) / 11);
        tm.tmAveCharWidth = tm.tmMaxCharWidth = std::max(1, (em * 6 + 5) / 11);
    }
    tm.tmAscent = tm.tmHeight * 4 / 5;
    // Taken as the remainder so that ascent and descent add up to the height exactly: 13 splits
    // into 10 and 3.
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    return tm;
}

int TRecordingCanvas::DrawText(const std::string &text, TRect &r, unsigned format)
{
    // Logged before the base class runs, because the rectangle is passed to it by reference and
    // may come back changed. The record holds the rectangle as the caller gave it.
    Log("DrawText", {r.Left, r.Top, r.Right, r.Bottom, static_cast<int>(format)}, text);
    Nest n(nested_);
    return TCanvas::DrawText(text, r, format);
}

void TRecordingCanvas::Draw(int x, int y, TGraphic *g)
{
    // A null graphic is logged with a size of 0 by 0.
    Log("Draw", {x, y, g ? g->Width() : 0, g ? g->Height() : 0});
}
void TRecordingCanvas::StretchDraw(const TRect &r, TGraphic *) { Log("StretchDraw", {r.Left, r.Top, r.Right, r.Bottom}); }
void TRecordingCanvas::CopyRect(const TRect &d, TCanvas &, const TRect &s)
{
    Log("CopyRect", {d.Left, d.Top, d.Right, d.Bottom, s.Left, s.Top, s.Right, s.Bottom});
}
bool TRecordingCanvas::BitBlt(int x, int y, int w, int h, TCanvas &, int sx, int sy, std::uint32_t rop)
{
    Log("BitBlt", {x, y, w, h, sx, sy, static_cast<int>(rop)});
    // Reports success although no pixels are copied, so that callers testing the result carry on
    // as after a real copy. The source canvas is neither read nor named in the record.
    return true;
}
bool TRecordingCanvas::StretchBlt(int x, int y, int w, int h, TCanvas &, int sx, int sy, int sw, int sh,
                                  std::uint32_t rop)
{
    Log("StretchBlt", {x, y, w, h, sx, sy, sw, sh, static_cast<int>(rop)});
    return true;
}
bool TRecordingCanvas::AlphaBlend(int x, int y, int w, int h, TCanvas &, int sx, int sy, int sw, int sh,
                                  std::uint8_t alpha)
{
    Log("AlphaBlend", {x, y, w, h, sx, sy, sw, sh, alpha});
    return true;
}
