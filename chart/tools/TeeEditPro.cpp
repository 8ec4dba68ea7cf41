/*
 * Wraps a chart as a picture whose contents travel as the chart storage's stream: copying, loading
 * and saving go through it, while drawing hands the canvas to the chart. chart_ is the chart in
 * use, and owned_ holds it as well only when the image made it. Most calls reach it through
 * Chart(), which creates one if there is none, so even asking for the width ends the empty state.
 */
#include "chart/tools/TeeEditPro.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "platform/rtl/Streams.h"

#include <iterator>
#include <vector>

namespace TeeEditPro {

void Register()
{
    static const bool done = [] {
        TPicture::RegisterFileFormat(TeeStore::TeeExtension(), "ZezIdade", "TChartImage",
                                     [] { return std::make_unique<TChartImage>(); });
        return true;
    }();
    (void)done;
}

} // namespace TeeEditPro

namespace {

void CopyChart(TChart *From, TChart *To)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(From, s, true, false);
    // Writing leaves the position at the end; reading has to start from the beginning.
    s.SetPosition(0);
    TeeStore::LoadChartFromStream(To, s);
}

} // namespace

TChartImage::TChartImage() = default;

TChartImage::TChartImage(const TChartImage &other) : TGraphic(other)
{
    // Tests the field, since other.Chart() would create a chart in the source just to copy it.
    if (other.chart_)
        CopyChart(other.chart_, Chart());
}

// Defined here because the header only forward-declares TChart, and deleting owned_ needs the
// complete type.
TChartImage::~TChartImage() = default;

TChart *TChartImage::Chart() const
{
    if (!chart_) {
        TeeStore::RegisterChartClasses();
        owned_ = std::make_unique<TChart>(nullptr);
        owned_->SetBufferedDisplay(false);
        chart_ = owned_.get();
    }
    return chart_;
}

void TChartImage::SetChart(TChart *Value)
{
    if (Value == chart_)
        return;
    // Frees the image's own chart, so pointers from an earlier Chart() call dangle. The new one
    // stays the caller's and must outlive its use here; after a null, the next Chart() makes a
    // fresh one.
    owned_.reset();
    chart_ = Value;
    Changed();
}

int TChartImage::Width() const { return Chart()->Width(); }
int TChartImage::Height() const { return Chart()->Height(); }
void TChartImage::SetWidth(int w) { Chart()->SetWidth(w); }
void TChartImage::SetHeight(int h) { Chart()->SetHeight(h); }

void TChartImage::SetTransparent(bool)
{
    // A chart shows what lies under it by having no colour of its own.
    Chart()->SetColor(clNone);
}

void TChartImage::Draw(TCanvas &canvas, const TRect &r)
{
    canvas.Brush().SetStyle(Graphics::bsSolid);
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(r);
    Chart()->DrawToCanvas(&canvas, r);
}

void TChartImage::LoadFromStream(std::istream &in)
{
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TMemoryStream s;
    // An empty vector's data() may be null, so nothing is written and the loader gets an empty
    // stream.
    if (!bytes.empty())
        s.Write(bytes.data(), bytes.size());
    s.SetPosition(0);
    TeeStore::LoadChartFromStream(Chart(), s);
    // Set again after the load, as the stream may have brought its own setting.
    Chart()->SetBufferedDisplay(false);
    Changed();
}

void TChartImage::SaveToStream(std::ostream &out) const
{
    TMemoryStream s;
    TeeStore::WriteChartStream(Chart(), s, true, false);
    out.write(reinterpret_cast<const char *>(s.Memory()), static_cast<std::streamsize>(s.Size()));
}

void TChartImage::SaveToFile(const std::string &fileName) const
{
    TeeStore::SaveChartToFile(Chart(), fileName, true, false);
}

void TChartImage::Assign(const TGraphic &source)
{
    if (auto *other = dynamic_cast<const TChartImage *>(&source)) {
        if (other != this && other->chart_)
            CopyChart(other->chart_, Chart());
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

std::unique_ptr<TGraphic> TChartImage::Clone() const { return std::make_unique<TChartImage>(*this); }
