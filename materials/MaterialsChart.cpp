// The partial-reflectance chart of the materials window.
#include "materials/Materials.h"

#include "appkit/SeparateGraph.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"

#include <memory>

// Builds the chart of the three partial reflectances against wavelength and, on request, shows
// that chart in a separate window. CreateChart has to run before the link can be clicked, because
// the handler passes on chR as it stands. The series get their names, colours and point shapes
// here but no points; the window's events call RefreshPartialsChart to bring the chart up to date.
void TFMaterials::CreateChart(TWinControl *Parent)
{
    chR = new TChart(this);
    chR->SetName("chR");
    chR->SetParent(Parent);
    chR->SetAlign(Controls::alClient);
    chR->SetView3D(false);
    chR->SetColor(clWhite);
    chR->BottomAxis()->Title.SetCaption("Wavelength (\xC2\xB5m)");
    chR->BottomAxis()->SetAxisValuesFormat("###0.#####");
    chR->LeftAxis()->Title.SetCaption("Partial Reflectances");
    chR->LeftAxis()->SetAxisValuesFormat("  0.000###");
    auto series = [this](const char *name, const char *title, TColor color, TSeriesPointerStyle style) {
        // The chart frees the series it creates, so the pointer returned here must not be deleted.
        auto *s = chR->AddSeriesOfClass<TLineSeries>();
        s->SetName(name);
        s->SetTitle(title);
        s->SetSeriesColor(color);
        s->Pointer()->SetVisible(true);
        s->Pointer()->SetStyle(style);
        return s;
    };
    seRd = series("seRd", "R_d", clGreen, Series::psCircle);
    seRqs = series("seRqs", "R_qs", clRed, Series::psTriangle);
    seRg = series("seRg", "R_g", clBlue, Series::psRectangle);
}

void TFMaterials::urlShowInSeparateWindowClick(TObject *)
{
    SeparateGraph::ShowChart(this, chR, false, false);
}
