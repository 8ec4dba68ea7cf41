/*
 * Builds the charts, line series and buttons of the plotting windows with one common look. A
 * series is given its name when it is made, and SeriesNamed later finds it by that name, so a
 * window need not keep a pointer that could outlive the series.
 */
#include "appkit/PlotWindows.h"
#include "appkit/WindowParts.h"

#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"

namespace PlotWindows {

// The parts both plot windows share, made in the same way.
TChart *NewChart(TComponent *Owner, TWinControl *Parent, const char *Name, const std::string &BottomTitle,
                 const std::string &LeftTitle)
{
    auto *c = new TChart(Owner);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetAlign(Controls::alClient);
    c->SetView3D(false);
    c->SetColor(clWhite);
    c->BottomAxis()->Title.SetCaption(BottomTitle);
    c->LeftAxis()->Title.SetCaption(LeftTitle);
    return c;
}

TLineSeries *NewSeries(TChart *Chart, const char *Name, const std::string &Title, TColor Color, int PointerSize)
{
    auto *s = Chart->AddSeriesOfClass<TLineSeries>();
    s->SetName(Name);
    s->SetTitle(Title);
    s->SetSeriesColor(Color);
    s->Pointer()->SetVisible(true);
    s->Pointer()->SetStyle(Series::psCircle);
    s->Pointer()->SetBothSizes(PointerSize);
    return s;
}

TChartSeries *SeriesNamed(const TCustomAxisPanel &Chart, const std::string &Name)
{
    // The first match in series order wins. The result is the base type and may be null, so the
    // caller tests it and checks the kind before using it as a line series.
    for (int i = 0; i < Chart.SeriesCount(); ++i)
        if (Chart.SeriesAt(i)->Name() == Name)
            return Chart.SeriesAt(i);
    return nullptr;
}

TRzBitBtn *NewButton(TComponent *Owner, TWinControl *Parent, const char *Name, const std::string &Caption,
                     const std::string &Hint, int Left, int Width)
{
    // Top 9 and height 27 are fixed so that the buttons line up in one row; the caller chooses the
    // left edge and width.
    auto *b = WindowParts::MakeButton(Owner, Parent, Name, Caption, Left, 9, Width, 27, Hint);
    // Anchored right, a button keeps its distance from the right edge when the panel widens.
    b->SetAnchors({Controls::akRight, Controls::akTop});
    return b;
}

} // namespace PlotWindows
