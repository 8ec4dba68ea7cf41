// Series and tool helpers of the chart unit that work on the engine's classes alone:
// creating, cloning, replacing and re-classing series, and applying a colour palette.
#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "platform/TypInfo.h"

#include <memory>

namespace {

template <typename T>
T *CreateOfClass(const TObjectFactory &create, TComponent *owner, const std::string &className)
{
    TPersistent *made = create ? create(owner) : nullptr;
    if (auto *t = dynamic_cast<T *>(made))
        return t;
    delete made;
    throw ChartException("Class " + className + " cannot be created here");
}

// A factory for the class of an existing object: the class library's registry knows
// every series, function and tool class that stored forms can hold.
TObjectFactory FactoryOf(const TObject *object)
{
    const TClassEntry &entry = Classes::FindClass(Classes::UnqualifiedName(object->ClassName()));
    return entry.Create;
}

} // namespace

namespace Chart {

TTeeFunction *CreateSeriesFunction(TChartSeries *Series, const TTeeClassRef &FunctionClass)
{
    TComponent *owner = Series->Owner();
    auto *f = CreateOfClass<TTeeFunction>(FunctionClass.Create, owner, FunctionClass.Name());
    f->SetName(TeeProcs::UniqueComponentName(owner, "TeeFunction"));
    Series->SetFunction(f);
    return f;
}

TChartSeries *CreateNewSeries(TComponent *Owner, TCustomAxisPanel *AChart, const TTeeClassRef &SeriesClass,
                              const TTeeClassRef *FunctionClass)
{
    if (!Owner)
        Owner = AChart;
    // Series the chart owns keep their company there.
    if (AChart)
        for (int i = 0; i < AChart->SeriesCount(); ++i)
            if (AChart->SeriesAt(i)->Owner() == AChart) {
                Owner = AChart;
                break;
            }
    auto *s = CreateOfClass<TChartSeries>(SeriesClass.Create, Owner, SeriesClass.Name());
    s->SetName(TeeProcs::UniqueComponentName(Owner, "Series"));
    s->SetParentChart(AChart);
    if (FunctionClass && *FunctionClass)
        CreateSeriesFunction(s, *FunctionClass);
    return s;
}

TChartSeries *CloneSeries(TChartSeries *Series)
{
    TComponent *owner = Series->Owner();
    auto *s = CreateOfClass<TChartSeries>(FactoryOf(Series), owner, Series->ClassName());
    s->SetName(TeeProcs::UniqueComponentName(owner, "Series"));
    if (TTeeFunction *f = Series->FunctionType()) {
        auto *copy = CreateOfClass<TTeeFunction>(FactoryOf(f), owner, f->ClassName());
        copy->SetName(TeeProcs::UniqueComponentName(owner, "TeeFunction"));
        copy->CopyFrom(f);
        s->SetFunction(copy);
    }
    s->SetParentChart(Series->ParentChart());
    s->Assign(Series);
    return s;
}

TTeeCustomTool *CloneChartTool(TTeeCustomTool *Tool, TComponent *Owner)
{
    auto *t = CreateOfClass<TTeeCustomTool>(FactoryOf(Tool), Owner, Tool->ClassName());
    t->SetName(TeeProcs::UniqueComponentName(Owner, "ChartTool"));
    t->Assign(Tool);
    return t;
}

void ReplaceSeries(TChartSeries *&Old, TChartSeries *New)
{
    if (!Old || !New || Old == New)
        return;
    New->Assign(Old);
    New->AfterDrawValues = Old->AfterDrawValues;
    New->BeforeDrawValues = Old->BeforeDrawValues;
    New->OnAfterAdd = Old->OnAfterAdd;
    New->OnBeforeAdd = Old->OnBeforeAdd;
    New->OnClearValues = Old->OnClearValues;
    New->OnGetMarkText = Old->OnGetMarkText;
    New->OnClick = Old->OnClick;
    New->OnDblClick = Old->OnDblClick;
    const std::string oldName = Old->Name();

    // Series fed by the old one are fed by the new one, in the old one's place among
    // their sources (removing a first source lets go of the others, so the list is
    // rebuilt in its order).
    for (TChartSeries *dependant : std::vector<TChartSeries *>(Old->LinkedSeries())) {
        std::vector<TComponent *> sources;
        for (int i = 0; i < dependant->DataSources().Count(); ++i) {
            TComponent *c = dependant->DataSources().Items(i);
            sources.push_back(c == Old ? New : c);
        }
        dependant->RemoveDataSource(Old);
        for (TComponent *c : sources)
            if (dependant->DataSources().IndexOf(c) < 0)
                dependant->AddDataSource(c);
        dependant->RequestDataRefresh();
    }

    TCustomAxisPanel *chart = Old->ParentChart();
    if (chart) {
        for (int i = 0; i < chart->Tools().Count(); ++i)
            if (auto *t = dynamic_cast<TTeeCustomToolSeries *>(chart->Tools().ToolAt(i)))
                if (t->Series() == Old)
                    t->SetSeries(New);
        if (New->ParentChart() != chart)
            New->SetParentChart(chart);
        chart->ExchangeSeries(Old, New);
    }
    delete Old;
    Old = New;
    New->SetName(oldName);
    if (chart)
        chart->BroadcastSeriesEvent(New, TeEngine::seChangeTitle);
    New->RequestDataRefresh();
}

void ChangeSeriesClass(TChartSeries *&Series, const TTeeClassRef &NewClass)
{
    if (!Series || Series->ClassType() == NewClass.Meta)
        return;
    auto *s = CreateOfClass<TChartSeries>(NewClass.Create, Series->Owner(), NewClass.Name());
    s->SetParentChart(Series->ParentChart());
    ReplaceSeries(Series, s);
}

TChartSeries *FirstActiveSeries(const TCustomAxisPanel *AChart)
{
    for (int i = 0; i < AChart->SeriesCount(); ++i)
        if (AChart->SeriesAt(i)->Active())
            return AChart->SeriesAt(i);
    return nullptr;
}

void PaintSeriesLegendSymbol(TChartSeries *Series, TCanvas *Canvas, const TRect &Rect, TCustomAxisPanel *AChart)
{
    std::unique_ptr<TCustomAxisPanel> temporary;
    TCustomAxisPanel *chart = Series->ParentChart();
    const bool lent = chart == nullptr;
    if (lent) {
        if (!AChart) {
            temporary = std::make_unique<TCustomAxisPanel>(nullptr);
            AChart = temporary.get();
        }
        chart = AChart;
        Series->BorrowChart(chart);
    }
    TColor back = chart->LegendSymbolBackColor();
    if (back == clDefault)
        back = chart->Color();
    Canvas->Brush().SetStyle(Graphics::bsSolid);
    Canvas->Brush().SetColor(back);
    TCanvas3D &c = chart->Canvas();
    const bool attach = !c.DrawsInTrue3D();
    // Drawing goes straight to the given canvas (the chart's own buffer, when it
    // has one, is left as it is); the chart's canvas and the series go back to how
    // they were, also on failure.
    TCanvas *oldTarget = c.TargetCanvas();
    struct Restore {
        TCanvas3D &c;
        bool attached;
        TCanvas *target;
        TChartSeries *series;
        bool lent;
        ~Restore()
        {
            if (attached) {
                c.EnableRotation();
                c.AttachCanvas(target);
            }
            if (lent)
                series->ReturnChart();
        }
    } restore{c, attach, oldTarget, Series, lent};
    if (attach) {
        c.AttachCanvas(Canvas);
        c.DisableRotation();
    }
    Series->DrawLegendSymbol(-1, Rect);
}

} // namespace Chart

namespace TColorPalettes {

void ApplyPalette(TCustomAxisPanel *AChart, int Number)
{
    AChart->ColorPalette = (Number >= 1 && Number <= 15) ? PaletteColors(Number) : std::vector<TColor>{};
    // Automatic colours are chosen again from the new palette, in series order.
    std::vector<TChartSeries *> automatic;
    for (int i = 0; i < AChart->SeriesCount(); ++i)
        if (AChart->SeriesAt(i)->StoredSeriesColor() == clDefault) {
            automatic.push_back(AChart->SeriesAt(i));
            automatic.back()->SetAutomaticColor(clDefault);
        }
    for (TChartSeries *s : automatic)
        s->SetAutomaticColor(AChart->FreeSeriesColor(true, s));
    // A full chart remembers which palette it shows.
    if (TypInfo::IsPublishedProp(AChart, "ColorPaletteIndex"))
        TypInfo::SetOrdProp(AChart, "ColorPaletteIndex", Number);
    AChart->Invalidate();
}

} // namespace TColorPalettes
