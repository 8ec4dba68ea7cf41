/*
 * Keeps a numbered list of display texts and hands each out by reference, so a caller can read a
 * text or write a replacement into the same slot. Every access goes through the range check in
 * Text, which turns the one-based number into an index of the array held by Texts. The array
 * belongs to the whole process and has no lock, so replacements have to be written before other
 * threads read. GalleryCaptionLine is independent of the table: it cuts one line out of any
 * caption passed to it.
 */
#include "chart/engine/TeeProTexts.h"

#include <array>
#include <stdexcept>

namespace {

// The array is a static inside the function, so it is built on the first call. Code that runs
// during the start-up of another unit can therefore ask for a text without depending on the order
// in which units are initialised.
std::array<std::string, TeeProTexts::Count> &Texts()
{
    // The position in this list is the text's number, and the trailing comments count from 1.
    // Inserting or removing an entry renumbers everything after it, so a new text belongs at the
    // end, together with a higher Count. A comma left out joins two neighbouring literals into one
    // entry: the later texts move down by one and the last slot becomes an empty string, with no
    // error from the compiler. One entry more than Count does not compile.
    static std::array<std::string, TeeProTexts::Count> texts = {
    "Polar", // 1
    "Candle", // 2
    "Volume", // 3
    "Surface", // 4
    "Contour", // 5
    "Bezier", // 6
    "Point 3D", // 7
    "Radar", // 8
    "Donut", // 9
    "Bar 3D", // 10
    "Big Candle", // 11
    "Line Point", // 12
    "Histogram", // 13
    "Water Fall", // 14
    "Wind Rose", // 15
    "Clock", // 16
    "Color Grid", // 17
    "BoxPlot", // 18
    "Horizontal\rBoxPlot", // 19
    "Bar Join", // 20
    "Smith", // 21
    "Pyramid", // 22
    "Map", // 23
    "Polynomial degree must be between 1 and 20", // 24
    "Cannot process fitting", // 25
    "ExpAverage Weight must be between 0 and 1", // 26
    "Error Bar", // 27
    "Error", // 28
    "High-Low", // 29
    "Momentum", // 30
    "Momentum\rDivision", // 31
    "Exponential\rAverage", // 32
    "Moving\rAverage", // 33
    "Exp.Moving\rAverage", // 34
    "R.S.I.", // 35
    "Curve Fitting", // 36
    "Trend", // 37
    "Exponential\rTrend", // 38
    "Cumulative", // 39
    "Standard\rDeviation", // 40
    "Bollinger\rbands", // 41
    "Root Mean\rSquare", // 42
    "MACD", // 43
    "Stochastic", // 44
    "ADX", // 45
    "Count", // 46
    "Other", // 47
    "Stats", // 48
    "Date", // 49
    "Open", // 50
    "High", // 51
    "Low", // 52
    "Close", // 53
    "Offset", // 54
    "StdError", // 55
    "Grid 3D", // 56
    "Number of Bezier points should be > 1", // 57
    "Similar XYZ points. Cannot calculate triangles.", // 58
    "Triangle Surf.", // 59
    "Financial", // 60
    "Cursor", // 61
    "Drag Marks", // 62
    "Axis Arrows", // 63
    "Draw Line", // 64
    "Nearest Point", // 65
    "Color Band", // 66
    "Color Line", // 67
    "Rotate", // 68
    "Image", // 69
    "Mark Tips", // 70
    "Annotation", // 71
    "Bar", // 72
    "No Open", // 73
    "No Close", // 74
    "No High", // 75
    "No Low", // 76
    "Color Range", // 77
    "Wireframe", // 78
    "Dot Frame", // 79
    "Positions", // 80
    "No Grid", // 81
    "No Point", // 82
    "No Line", // 83
    "Labels", // 84
    "No Circle", // 85
    "Lines", // 86
    "Border", // 87
    "Resistance", // 88
    "Reactance", // 89
    "Segment ", // 90
    "Funnel", // 91
    "0.00 %", // 92
    "Exceeds quota", // 93
    " within quota", // 94
    " or more below quota", // 95
    "Calendar", // 96
    "DeltaPoint", // 97
    "ImagePoint", // 98
    "ImageBar", // 99
    "Origin", // 100
    "Transparency", // 101
    "Box", // 102
    "ExtrOut", // 103
    "MildOut", // 104
    "Page Number", // 105
    "Drag Point", // 106
    "OpportunityValues", // 107
    "QuoteValues", // 108
    "Smoothing", // 109
    "Cross Points", // 110
    "3D Grid Transpose", // 111
    "Compression", // 112
    "Extra Legend", // 113
    "Close Location\rValue", // 114
    "On Balance\rVolume", // 115
    "Commodity\rChannel Index", // 116
    "Volume\rOscillator", // 117
    "Series Animation", // 118
    "Point & Figure", // 119
    "Up", // 120
    "Down", // 121
    "Gantt Drag", // 122
    "Grid Band", // 123
    "Performance", // 124
    "Gauge", // 125
    "Gauges", // 126
    "EndZ", // 127
    "Vector 3D", // 128
    "3D", // 129
    "Tower", // 130
    "Single Color", // 131
    "Cover", // 132
    "Cone", // 133
    "Pie Slices", // 134
    "Stop", // 135
    "Execute !", // 136
    "2D Lighting", // 137
    "Correlation", // 138
    "Variance", // 139
    "Bubble 3D", // 140
    "Horizontal\rHistogram", // 141
    "Perimeter", // 142
    "Surface Nearest", // 143
    "Axis Scroll", // 144
    "Rectangle", // 145
    "Polar Bar", // 146
    "Clip Series", // 147
    "Series Band", // 148
    "Downsampling", // 149
    "Selector", // 150
    "Legend Scrollbar", // 151
    "VolumePipe", // 152
    "Data Table", // 153
    "Iso-Surface", // 154
    "Up to Value", // 155
    "No Compression", // 156
    "Darvas", // 157
    "Video creator", // 158
    "Creates an AVI video with Chart images", // 159
    "Video player", // 160
    "Play videos inside Chart regions", // 161
    "Displays draggable Cursor lines on top of Series.", // 162
    "Displays clickable arrows at axis start and ending points, to scroll axis.", // 163
    "Allows drawing custom lines by dragging the mouse.", // 164
    "Displays a graphical signal when the mouse is moving near a series point.", // 165
    "Displays a coloured rectangle (band) at the specified axis and position.", // 166
    "Displays a draggable line across axes.", // 167
    "Allows rotating Chart dragging with mouse button.", // 168
    "Displays a picture using the specified Series axes as boundaries. When the axis are zoomed or scrolled, the picture will follow the new boundaries.", // 169
    "Displays \"tips\" or \"hints\" when the end-user moves or clicks the mouse over a series point.", // 170
    "Displays custom text at any location inside Chart.", // 171
    "Moves Series marks when dragging them with mouse.", // 172
    "Moves a Series point when dragging it with mouse.", // 173
    "Displays a custom legend at any location inside Chart.", // 174
    "Allows dragging and resizing Gantt bars.", // 175
    "Outlines or expands Pie slices when moving or clicking with mouse.", // 176
    "Performs growing animation of Series points.", // 177
    "Grid Band tool, use it to display a coloured rectangles (bands) at the grid lines of the specified axis and position.", // 178
    "Displays custom text at any location inside Chart within a resizable box.", // 179
    "Displays a 2 dimensional \"light\" effect over the chart Canvas.", // 180
    "Displays a visual indication of selecting a Surface cell when the user moves the mouse over a surface series.", // 181
    "Allows the scrolling of Axes by mouse dragging", // 182
    "Restricts Series painting outside Series associated axes boundaries.", // 183
    "Enables selecting and dragging Chart items and annotations.", // 184
    "Reports statistical information about Series data.", // 185
    "Shows current chart Page number and total number of Pages in chart.", // 186
    "Transpose Series", // 187
    "Swaps Series rows and columns.", // 188
    "Swaps 3D Series XYZ cell data (X by Z)", // 189
    "Displays a scrollbar at Chart Legend to enable scroll it by dragging the mouse.", // 190
    "Displays a grid with Series data values.", // 191
    "Fills the region between two Series.", // 192
    "&Play", // 193
    "HighLow Line", // 194
    "Mirrored", // 195
    "Polar Grid", // 196
    "Full Screen", // 197
    "Show Chart maximized to full screen", // 198
    "Magnify", // 199
    "Magnifies a portion of chart", // 200
    "Statistics", // 201
    "Fader", // 202
    "Fade-in or fade-out Chart animation", // 203
    "SubChart", // 204
    "Multiple Charts inside a single Chart", // 205
    "Anti-Alias", // 206
    "Improves display of diagonal and curved lines, removing zig-zag.", // 207
    "Region", // 208
    "Fills the region between a fixed value and Series points.", // 209
    "Text 3D", // 210
    "Displays text with 3D font and 3D rotation.", // 211
    "Banner", // 212
    "Scrolling and blinking text", // 213
    "New name:", // 214
    "Frame", // 215
    "Draws a decorating frame around Chart panel", // 216
    "Histogram", // 217
    "Excel file empty", // 218
    "Excel", // 219
    "Excel WorkSheet must be specified", // 220
    "Range must be specified. (ie: From A1 to A10)", // 221
    "Legend Palette", // 222
    "Displays legend made with 3D series palette colors", // 223
    "Scrollbar", // 224
    "Org.Chart", // 225
    "Tag Cloud", // 226
    "Renko", // 227
    "Kagi", // 228
    "Numeric\rGauge", // 229
    "Circular\rGauge", // 230
    "LED", // 231
    "Linear\rGauge", // 232
    "Link", // 233
    "Displays clickable text to navigate to a URL internet address.", // 234
    "Fibonacci", // 235
    "Draws Fibonacci arcs and fans over financial data.", // 236
    "Vertical", // 237
    "AVI file", // 238
    "Select AVI file to store video", // 239
    "MPEG Video files", // 240
    };
    // The array itself is returned, not a copy; this is what lets a text assigned through Text
    // stay in place for later callers.
    return texts;
}

} // namespace

namespace TeeProTexts {

// The reference points into the static array, whose size is fixed, so it stays valid while texts
// are replaced. A caller that keeps the reference sees a later replacement, while one that copied
// the string keeps the old wording.
std::string &Text(int Number)
{
    // Both ends are checked before the subtraction below. Number 0 would otherwise become -1 and
    // turn into a huge index once cast to size_t, and std::array does not check its operator[].
    if (Number < 1 || Number > Count)
        throw std::out_of_range("display text number " + std::to_string(Number));
    // Numbers start at 1 and the array at 0: number 1 reads slot 0, and number 240 reads slot 239,
    // the last one.
    return Texts()[static_cast<size_t>(Number - 1)];
}

std::string GalleryCaptionLine(const std::string &Caption, int Line)
{
    size_t start = 0;
    // Each round steps over one carriage return, leaving start on the first character of the next
    // line. In "Horizontal\rBoxPlot" the break is at index 10, so after one round start is 11.
    for (int i = 0; i < Line; ++i) {
        const size_t at = Caption.find('\r', start);
        // There are fewer lines than asked for. The result is the same empty string that an empty
        // line gives, so a caller cannot tell the two apart.
        if (at == std::string::npos)
            return std::string();
        // After a break at the very end of the caption, start equals the caption's length. The
        // substr below accepts that position and returns an empty string; only a start beyond the
        // length would raise.
        start = at + 1;
    }
    // The last line has no break after it, so npos is handed on as the length, meaning the rest of
    // the text. Subtracting start from npos would merely give another very large number, but the
    // test keeps the two cases plain.
    const size_t end = Caption.find('\r', start);
    return Caption.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace TeeProTexts
