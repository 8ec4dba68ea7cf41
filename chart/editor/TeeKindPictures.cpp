/*
 * Gives each series and tool kind a small picture, stored as a loader under its class name.
 * Register walks the two kind lists and passes each class with its drawing function to
 * RegisterOnce, which skips kinds that already have a picture. Nothing is drawn until a loader is
 * first asked; the result is then kept and copied out for later requests.
 */
#include "chart/editor/TeeKindPictures.h"

#include "chart/editor/TeeToolsGallery.h"
#include "chart/engine/TeeProcs.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace TeeKindPictures {

namespace {

// The names this unit gave a picture, so that a second call adds only new kinds.
std::set<std::string> &Registered()
{
    static std::set<std::string> names;
    return names;
}

std::string ClassNameOf(const TTeeClassRef &c)
{
    // A reference without a meta object gives an empty name, which RegisterOnce takes as nothing
    // to register.
    return c.Meta ? std::string(Classes::UnqualifiedName(c.Meta->className())) : std::string();
}

// Registers Draw under the class's name unless some picture is there already.
template <typename Draw>
void RegisterOnce(const TTeeClassRef &c, Draw draw)
{
    const std::string name = ClassNameOf(c);
    if (name.empty() || Registered().count(name))
        return;
    TBitmap probe;
    // The probe only asks whether the name already loads. Such a name is not noted in the set, so
    // the next call probes it again.
    if (TeeProcs::LoadBitmapResource(probe, name, std::string()))
        return; // a kind that brings its own picture keeps it
    Registered().insert(name);
    // Drawn at the first use and kept: lists paint their rows often.
    auto kept = std::make_shared<std::unique_ptr<TBitmap>>();
    // The loader shares the kept picture through the pointer. When drawing fails it stays empty,
    // so the next request tries again.
    TeeProcs::RegisterBitmapResource(name, [c, draw, kept](TBitmap &b) {
        if (!*kept) {
            auto made = std::make_unique<TBitmap>();
            if (!draw(c, *made))
                return false;
            *kept = std::move(made);
        }
        b.Assign(**kept);
        return true;
    });
}

// The average of each 2 x 2 block: a picture drawn at twice the size keeps its thin lines.
void HalveInto(const TBitmap &big, TBitmap &out)
{
    // Three bytes a pixel, as the byte offsets below expect; the big picture must have the same
    // format.
    out.SetPixelFormat(Graphics::pf24bit);
    out.SetSize(big.Width() / 2, big.Height() / 2);
    for (int y = 0; y < out.Height(); ++y) {
        const std::uint8_t *a = big.ScanLine(2 * y), *b = big.ScanLine(2 * y + 1);
        std::uint8_t *o = out.ScanLine(y);
        // Output pixel x takes source pixels 2x and 2x + 1 of both rows, at bytes 6x and 6x + 3.
        // The added 2 rounds to the nearest value: 10, 10, 11 and 11 sum to 42, and 44 / 4 gives
        // 11.
        for (int x = 0; x < out.Width(); ++x)
            for (int k = 0; k < 3; ++k)
                o[3 * x + k] = std::uint8_t((a[6 * x + k] + a[6 * x + 3 + k] + b[6 * x + k] + b[6 * x + 3 + k] + 2) / 4);
    }
}

} // namespace

bool DrawSeriesKind(const TTeeClassRef &SeriesClass, TBitmap &Picture)
{
    if (!SeriesClass)
        return false;
    // Drawn at 32 x 32 and halved to 16 x 16 at the end. Everything around the series is switched
    // off so that it fills the whole square.
    const int big = 2 * PictureSize;
    TChart chart(nullptr);
    chart.SetBounds(0, 0, big, big);
    chart.SetBufferedDisplay(false);
    chart.SetColor(clWhite);
    chart.SetBevelOuter(ExtCtrls::bvNone);
    chart.Legend()->SetVisible(false);
    chart.Title()->SetVisible(false);
    chart.SetView3D(false);
    chart.SetAxisVisible(false);
    chart.Frame()->SetVisible(false);
    for (int side = 0; side < 4; ++side)
        chart.SetMarginValue(side, 0);
    TChartSeries *s = Chart::CreateNewSeries(nullptr, &chart, SeriesClass, nullptr);
    if (!s)
        return false;
    s->SetupGalleryPreview(true);
    s->Marks.SetVisible(false);
    TBitmap drawn(big, big);
    drawn.SetPixelFormat(Graphics::pf24bit);
    drawn.Canvas().Brush().SetColor(clWhite);
    drawn.Canvas().FillRect(TRect(0, 0, big, big));
    chart.DrawUnbuffered(&drawn.Canvas(), TRect(0, 0, big, big));
    HalveInto(drawn, Picture);
    return true;
}

bool DrawToolKind(const TTeeClassRef &ToolClass, TBitmap &Picture)
{
    if (!ToolClass)
        return false;
    static const TColor groupColors[] = {TColor(0x00B05020), TColor(0x00309030), TColor(0x002080D0)};
    // Clamped so that a group outside 0 to 2 still picks one of the three colours.
    const int group = std::clamp(TeeToolsGallery::ToolGroup(ToolClass), 0, 2);
    const std::string name = TeeToolsGallery::ToolDisplayName(ToolClass);
    Picture.SetPixelFormat(Graphics::pf24bit);
    Picture.SetSize(PictureSize, PictureSize);
    TCanvas &c = Picture.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(TRect(0, 0, PictureSize, PictureSize));
    c.Brush().SetColor(groupColors[group]);
    c.Pen().SetColor(clBlack);
    c.RoundRect(1, 1, PictureSize - 1, PictureSize - 1, 5, 5);
    const std::string letter = name.empty() ? std::string("?") : name.substr(0, 1);
    c.Font().SetName("DejaVu Sans");
    c.Font().SetStyle({Graphics::fsBold});
    c.Font().SetHeight(-11);
    c.Font().SetColor(clWhite);
    // A clear brush leaves the badge's colour behind the letter.
    c.Brush().SetStyle(Graphics::bsClear);
    const TSize size = c.TextExtent(letter);
    c.TextOut((PictureSize - size.cx) / 2, (PictureSize - size.cy) / 2, letter);
    return true;
}

void Register()
{
    TTeeSeriesTypes &series = Chart::SeriesTypesList();
    // Entries without a class are skipped here; for tools RegisterOnce does this through the empty
    // class name.
    for (int i = 0; i < series.Count(); ++i)
        if (const TTeeSeriesType *t = series.GetSeriesType(i); t && t->SeriesClass)
            RegisterOnce(t->SeriesClass, DrawSeriesKind);
    TTeeToolTypes &tools = Chart::ToolTypesList();
    for (int i = 0; i < tools.Count(); ++i)
        RegisterOnce(tools.GetToolClass(i), DrawToolKind);
}

} // namespace TeeKindPictures
