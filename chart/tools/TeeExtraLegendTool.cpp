#include "chart/tools/TeeExtraLegendTool.h"

#include "chart/editor/TeeEdiLege.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/tools/TeeTools.h"
#include "platform/widgets/ExtCtrls.h"

#include <algorithm>
#include <cstdint>

namespace TeeExtraLegendTool {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TExtraLegendTool>()});
        TeeToolSeriesEdit::Register();
        Classes::RegisterClass<TExtraLegendEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeExtraLegendTool

TExtraLegendTool::TExtraLegendTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

TExtraLegendTool::~TExtraLegendTool() = default;

// A legend of the tool's own, placed where it says and listing values; those two
// settings are its defaults, so that they are not stored.
std::unique_ptr<TChartLegend> TExtraLegendTool::MakeLegend(TCustomAxisPanel *Chart)
{
    auto l = std::make_unique<TChartLegend>(dynamic_cast<TCustomChart *>(Chart));
    l->SetCustomPosition(true);
    l->SetLegendStyle(Chart::lsValues);
    l->RecordDefaults();
    return l;
}

TChartLegend *TExtraLegendTool::Legend()
{
    if (!legend_)
        legend_ = MakeLegend(chart_);
    return legend_.get();
}

void TExtraLegendTool::SetSeries(TChartSeries *s)
{
    if (s == Series())
        return;
    TTeeCustomToolSeries::SetSeries(s);
    if (legend_)
        legend_->SetSeries(nullptr);
    RepaintChart();
}

void TExtraLegendTool::DefineProperties(TFiler *Filer)
{
    TTeeCustomToolSeries::DefineProperties(Filer);
    // Stored numbers are kept where pixel sums cannot overflow.
    const auto pixels = [](TReader &r) {
        const std::int64_t v = r.ReadInteger();
        return TeeTools::SafePixels(int(std::clamp<std::int64_t>(v, -10000000, 10000000)));
    };
    // Older charts hold the legend's place here as well. It is no longer written: the legend
    // stores its Left and Top itself at its custom position (and elsewhere works them out
    // at each drawing), and a second copy, read after the legend's own, put back whatever
    // the first held.
    Filer->DefineProperty(
        "LegendLeft", [this, pixels](TReader &r) { Legend()->SetLeft(pixels(r)); },
        [this](TWriter &w) { w.WriteInteger(legend_->Left()); }, false);
    Filer->DefineProperty(
        "LegendTop", [this, pixels](TReader &r) { Legend()->SetTop(pixels(r)); },
        [this](TWriter &w) { w.WriteInteger(legend_->Top()); }, false);
}

// The legend belongs to one chart: a new chart gets a new legend with the same settings.
void TExtraLegendTool::SetParentChart(TCustomAxisPanel *Value)
{
    const bool moved = Value != chart_;
    TTeeCustomToolSeries::SetParentChart(Value);
    if (moved && legend_) {
        std::unique_ptr<TChartLegend> fresh = MakeLegend(Value);
        fresh->Assign(legend_.get());
        fresh->SetSeries(nullptr);
        legend_ = std::move(fresh);
    }
}

void TExtraLegendTool::ChartNotify(int Stage)
{
    TTeeCustomToolSeries::ChartNotify(Stage);
    if (Stage != 0 || !chart_ || !Series())
        return;
    TChartLegend *l = Legend();
    l->SetSeries(Series());
    if (l->Visible())
        l->DrawLegend();
}

// ---------------------------------------------------------------- editor

TExtraLegendEditor::TExtraLegendEditor(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    Load("TeeExtraLegendEdit.vfm");
}

void TExtraLegendEditor::FillControls()
{
    auto *t = dynamic_cast<TExtraLegendTool *>(Tool());
    if (!t || page_)
        return;
    page_ = TFormTeeLegend::CreateForLegend(this, t->Legend());
    TeePenDlg::EmbedForm(*page_, *Control<TWinControl>("PLegend"));
}
