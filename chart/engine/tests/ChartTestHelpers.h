// Shared set-up of the chart tests: a chart drawn on the recording canvas (6 pixels a
// character, 13 a line) with no bevel and no margins, so that positions follow from
// the layout rules alone.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "platform/graphics/RecordingCanvas.h"

#include <string>
#include <utility>
#include <vector>

namespace charttest {

inline void Prepare(TCustomAxisPanel &chart, int width, int height)
{
    chart.SetBevelOuter(ExtCtrls::bvNone);
    chart.SetMarginUnits(TeeProcs::muPixels);
    for (int i = 0; i < 4; ++i)
        chart.SetMarginValue(i, 0);
    chart.SetView3D(false);
    chart.SetBounds(0, 0, width, height);
}

// A mark's box at (left, top), its arrow ending at the middle of the box's bottom.
inline TSeriesMarkPosition Box(int left, int top, int width, int height)
{
    TSeriesMarkPosition p;
    p.Left = left;
    p.Top = top;
    p.Width = width;
    p.Height = height;
    p.ArrowToX = left + width / 2;
    p.ArrowToY = top + height;
    return p;
}

// Draws the whole chart unbuffered on the canvas, which stays attached for later reads.
inline void DrawOn(TCustomAxisPanel &chart, TRecordingCanvas &canvas)
{
    chart.SetBufferedDisplay(false);
    canvas.Clear();
    chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
    chart.Canvas().AttachCanvas(&canvas);
}

// The records of one kind drawn with the given pen colour.
inline std::vector<TRecordingCanvas::TRecord> OpsWithPen(const TRecordingCanvas &canvas, const std::string &op,
                                                         TColor pen)
{
    std::vector<TRecordingCanvas::TRecord> r;
    for (const auto &rec : canvas.Records())
        if (rec.Op == op && rec.PenColor == pen)
            r.push_back(rec);
    return r;
}

using Segment = std::pair<TPoint, TPoint>;

// Segments drawn as MoveTo + LineTo in the pen colour.
inline std::vector<Segment> SegmentsIn(const TRecordingCanvas &canvas, TColor pen)
{
    std::vector<Segment> r;
    TPoint at;
    for (const auto &rec : canvas.Records()) {
        if (rec.Op == "MoveTo")
            at = TPoint(rec.Args[0], rec.Args[1]);
        else if (rec.Op == "LineTo") {
            const TPoint to(rec.Args[0], rec.Args[1]);
            if (rec.PenColor == pen)
                r.emplace_back(at, to);
            at = to;
        }
    }
    return r;
}

} // namespace charttest
