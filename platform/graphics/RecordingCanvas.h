// A canvas that logs every drawing operation with its coordinates and the pen,
// brush and font in force, and measures text with injectable fake metrics, so
// that drawing code can be tested without fonts or pixels.
#pragma once

#include "platform/graphics/Graphics.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TRecordingCanvas : public TCanvas {
public:
    struct TRecord {
        std::string Op;
        std::vector<int> Args;
        std::string Text;
        TColor PenColor = clBlack;
        int PenWidth = 1;
        TPenStyle PenStyle = Graphics::psSolid;
        TPenMode PenMode = Graphics::pmCopy;
        TColor BrushColor = clWhite;
        TBrushStyle BrushStyle = Graphics::bsSolid;
        std::string FontName;
        int FontSize = 0;
        TColor FontColor = clBlack;
        TFontStyles FontStyle;
        int FontOrientation = 0;
        // "Rectangle(1,2,3,4)" or "TextOut(5,6,'abc')"
        std::string Call() const;
    };

    // Text is measured by this function when set; otherwise every character is
    // CharWidth pixels wide and a line LineHeight high, both scaled from an
    // 11-pixel font (6 and 13 pixels at the default 8 points).
    std::function<TSize(const std::string &text, const TFont &font)> TextMetrics;

    TRecordingCanvas();

    const std::vector<TRecord> &Records() const { return records_; }
    std::vector<std::string> Calls() const;
    void Clear() { records_.clear(); }
    // A recording is a list of commands, like a metafile: drawing that could go through a
    // picture is asked to keep its shapes unless this is switched off.
    bool VectorOnly = true;
    // Reads of GetPixel return this colour.
    TColor PixelColor = clWhite;

    int SelectClipRgn(const TRegion *region) override;
    int ExtSelectClipRgn(const TRegion *region, int mode) override;
    int IntersectClipRect(int left, int top, int right, int bottom) override;
    int ExcludeClipRect(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect &r) override;
    void FrameRect(const TRect &r) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Polyline(const TPoint *points, int count) override;
    void Polygon(const TPoint *points, int count) override;
    void PolyBezier(const TPoint *points, int count) override;
    void SelectDCBrush(bool Selected) override;
    void SetDCBrushColor(TColor Color) override;
    TColor GetPixel(int x, int y) override;
    void SetPixel(int x, int y, TColor color) override;
    void DrawFocusRect(const TRect &r) override;
    void PatBlt(int x, int y, int w, int h, std::uint32_t rop) override;
    void TextOut(int x, int y, const std::string &text) override;
    void TextRect(const TRect &r, int x, int y, const std::string &text) override;
    TSize TextExtent(const std::string &text) override;
    TTextMetric GetTextMetrics() override;
    std::shared_ptr<const Graphics::TSummedWidths> SummedWidths() override;
    std::optional<TRect> TextOutReach(int x, int y, const std::string &text) override;
    int DrawText(const std::string &text, TRect &r, unsigned format) override;
    void Draw(int x, int y, TGraphic *graphic) override;
    void StretchDraw(const TRect &r, TGraphic *graphic) override;
    void CopyRect(const TRect &dest, TCanvas &source, const TRect &src) override;
    bool BitBlt(int x, int y, int w, int h, TCanvas &source, int sx, int sy, std::uint32_t rop) override;
    bool StretchBlt(int x, int y, int w, int h, TCanvas &source, int sx, int sy, int sw, int sh,
                    std::uint32_t rop) override;
    bool AlphaBlend(int x, int y, int w, int h, TCanvas &source, int sx, int sy, int sw, int sh,
                    std::uint8_t alpha) override;

private:
    void Log(const std::string &op, std::vector<int> args, const std::string &text = {});
    void LogPoints(const std::string &op, const TPoint *points, int count);
    std::vector<TRecord> records_;
    int nested_ = 0; // operations made by other operations are not logged twice
};
