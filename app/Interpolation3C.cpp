/*
 * Compares a cavity surface's stored partial reflectances with the values interpolated at the
 * dataset's wavelengths, in one chart. The constructor builds the controls, then FormCreate loads
 * the surfaces' materials through the lookup into Global::SurfaceMaterials and runs the
 * interpolation into Global::SurfaceRd, SurfaceRqs and SurfaceRg. Choosing a surface reads those
 * shared tables again and refills the chart, without a new lookup or interpolation.
 * Global::CurrentDataset therefore has to be filled before the window is created. A failed lookup
 * leaves loaded_ false, and the combo box then changes nothing.
 */
#include "app/Interpolation3C.h"

#include "appkit/PlotWindows.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "app/PlotAgainstWL.h"
#include "appkit/WindowParts.h"
#include "appkit/SeparateGraph.h"
#include "materials/PlotEditing.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzStatus.h"
#include "materials/Materials.h"
#include "platform/Forms.h"


namespace Interpolation3C {

// The plural starts at 2: 1 gives "1 wavelength in DATASETS database", 5 gives "5 wavelengths in
// DATASETS database".
std::string CountText(int Count, const std::string &Place)
{
    return SysUtils::IntToStr(Count) + " wavelength" + (Count >= 2 ? "s" : "") + " " + Place;
}

} // namespace Interpolation3C

namespace {

// The lookup used when the caller brings none. FMaterials is read at each call, so a missing
// materials window becomes an error text instead of a null access.
bool ProgramLookup(const std::string &Name, double DateTime, MaterialRecord &Record, std::string &ErrorText)
{
    if (!FMaterials) {
        ErrorText = "The materials database is not open";
        return false;
    }
    return FMaterials->LoadMaterialRecord(Name, DateTime, Record, ErrorText);
}

} // namespace

TFInterpolation3C::TFInterpolation3C(TComponent *AOwner) : TFInterpolation3C(AOwner, ProgramLookup) {}

// FormCreate must follow CreateControls: it selects a combo box item and writes to the chart and
// the status panes at once.
TFInterpolation3C::TFInterpolation3C(TComponent *AOwner, Interpolation3C::TMaterialLookup Lookup)
    : TForm(AOwner), lookup_(std::move(Lookup))
{
    SetName("FInterpolation3C");
    CreateControls();
    FormCreate();
}

TFInterpolation3C::~TFInterpolation3C() = default;

void TFInterpolation3C::CreateControls()
{
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls.
    KeepLeastSize();
    SetPosition(Forms::poScreenCenter);
    SetClientWidth(860);
    SetClientHeight(560);
    Constraints().MinWidth = 790;
    Constraints().MinHeight = 450;
    SetConstraints(Constraints());

    StatusBar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    TWinControl *bar = StatusBar;
    spDB = new TRzStatusPane(this);
    spDB->SetName("spDB");
    spDB->SetParent(bar);
    spDB->SetWidth(330);
    spDB->SetAlign(Controls::alLeft);
    spInterp = new TRzStatusPane(this);
    spInterp->SetName("spInterp");
    spInterp->SetParent(bar);
    spInterp->SetAlign(Controls::alClient);

    pnlControls = WindowParts::MakePanel(this, this, "pnlControls", Controls::alBottom, 46);
    TWinControl *panel = pnlControls;
    comboIsf = new TRzComboBox(this);
    comboIsf->SetName("comboIsf");
    comboIsf->SetParent(panel);
    comboIsf->SetBounds(10, 11, 150, 23);
    comboIsf->SetStyle(StdCtrls::csDropDownList);
    comboIsf->SetHint("Select Surface #");
    comboIsf->SetShowHint(true);
    for (const char *item : {"Bottom", "Cylindrical Part", "Diaphragm"})
        comboIsf->Items().Add(item);

    auto button = [this, panel](const char *name, const std::string &caption, const std::string &hint, int left) {
        return PlotWindows::NewButton(this, panel, name, caption, hint, left, 92);
    };
    btnEditGraph = button("btnEditGraph", "Edit Graph", "Open Graph Editor", 374);
    btnSaveData = button("btnSaveData", "Save Data", "Save graph data in text file", 470);
    btnCopyGraph = button("btnCopyGraph", "Copy Graph", "Copy bitmap to clipboard", 566);
    btnSaveGraph = button("btnSaveGraph", "Save Graph", "Save image in *.bmp file", 662);
    btnClose = button("btnClose", "Close", "Close window", 760);
    ce = PlotEditing::NewChartEditor(this);

    chSPR = new TChart(this);
    chSPR->SetName("chSPR");
    chSPR->SetParent(this);
    chSPR->SetAlign(Controls::alClient);
    chSPR->SetView3D(false);
    chSPR->SetColor(clWhite);
    chSPR->Legend()->SetCheckBoxes(true);
    chSPR->Title()->SetTextLine("Dataset");
    chSPR->SubTitle()->SetTextLine("Material; Date and Time");
    chSPR->BottomAxis()->Title.SetCaption("Wavelength (\xC2\xB5m)");
    chSPR->BottomAxis()->SetAxisValuesFormat("###0.####");
    chSPR->LeftAxis()->Title.SetCaption("Partial Reflectances");
    chSPR->LeftAxis()->SetAxisValuesFormat("    0.####");
    auto series = [this](const char *name, const std::string &title, TColor color, int size) {
        return PlotWindows::NewSeries(chSPR, name, title, color, size);
    };
    seRdDB = series("seRdDB", "R_d (Database)", clGreen, 3);
    seRdInt = series("seRdInt", "R_d (Interpolated)", clGreen, 2);
    seRqsDB = series("seRqsDB", "R_qs (Database)", clGreen, 3);
    seRqsInt = series("seRqsInt", "R_qs (Interpolated)", clRed, 2);
    seRgDB = series("seRgDB", "R_g (Database)", clBlue, 3);
    seRgInt = series("seRgInt", "R_g (Interpolated)", clBlue, 2);

    // A change of the selection may reach this handler before the materials are loaded;
    // comboIsfChange returns at once until loaded_ is set.
    comboIsf->OnChange = [this](TObject *Sender) { comboIsfChange(Sender); };
    btnSaveData->OnClick = [this](TObject *Sender) { btnSaveDataClick(Sender); };
    btnSaveGraph->OnClick = [this](TObject *Sender) { btnSaveGraphClick(Sender); };
    btnCopyGraph->OnClick = [this](TObject *Sender) { btnCopyGraphClick(Sender); };
    btnEditGraph->OnClick = [this](TObject *Sender) { btnEditGraphClick(Sender); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnClose->OnClick = [this](TObject *Sender) { btnCloseClick(Sender); };
}

void TFInterpolation3C::FormCreate()
{
    SetCaption(Interpolation3C::WindowCaption);
    comboIsf->SetItemIndex(0);
    const DatasetRecord &d = Global::CurrentDataset;
    struct Surface {
        const std::string &name;
        double dateTime;
    };
    // Entry s - 1 belongs to surface s, the slot number used in Global::SurfaceMaterials. The
    // names are references into the current dataset, so no text is copied.
    const Surface surfaces[] = {{d.MaterialBottom, d.DTBottom}, {d.MaterialCylPart, d.DTCylPart},
                                {d.MaterialDiaphragm, d.DTDiaphragm}};
    // A cavity without a diaphragm has no third material to look up, and asking for one would make
    // the whole load fail.
    const int count = d.Baffled ? 3 : 2;
    for (int s = 1; s <= count; ++s) {
        MaterialRecord record;
        std::string error;
        // The first material that cannot be found ends the loading: its reason is shown, the
        // interpolation does not run and the chart stays empty.
        if (!lookup_ || !lookup_(surfaces[s - 1].name, surfaces[s - 1].dateTime, record, error)) {
            Application().ShowError(error);
            return;
        }
        Global::SurfaceMaterials[s] = record;
    }
    // Runs once for the window, after the loop, because it takes the materials just stored in the
    // slots.
    Interpolation3C::InterpolatePartialReflectances(d, Global::SurfaceMaterials, Global::SurfaceRd,
                                                    Global::SurfaceRqs, Global::SurfaceRg);
    // Has to be set before the next call, which would otherwise return without drawing the first
    // surface.
    loaded_ = true;
    comboIsfChange(comboIsf);
    spInterp->SetCaption(Interpolation3C::CountText(d.NWL, "in DATASETS database"));
    chSPR->Title()->SetTextLine(d.DatasetName + "; " + Global::FormatDateTimeGlobal(d.DateTime));
}

void TFInterpolation3C::comboIsfChange(TObject *)
{
    if (!loaded_)
        return;
    // Item 0 is surface 1 and item 2 is surface 3. With nothing selected the index is -1, which is
    // raised to 0 and shows the bottom.
    const int surface = std::max(0, comboIsf->ItemIndex()) + 1;
    const MaterialRecord &m = Global::SurfaceMaterials[surface];
    chSPR->SubTitle()->SetTextLine(m.Name + "; " + Global::FormatDateTimeGlobal(m.DateTime));
    ShowSurface(surface);
}

void TFInterpolation3C::ShowSurface(int Surface)
{
    // Surface indexes the shared tables directly, so a number outside 1..3 is refused before the
    // old curves are cleared.
    SysUtils::CheckIndex(Surface, 1, 3);
    // Goes through the chart's own list rather than the six members, so a series the chart editor
    // has removed is not touched.
    for (int i = 0; i < chSPR->SeriesCount(); ++i)
        chSPR->SeriesAt(i)->ClearPoints();
    const MaterialRecord &m = Global::SurfaceMaterials[Surface];
    spDB->SetCaption(Interpolation3C::CountText(m.Count, "in MATERIALS database"));
    // The pointer is null once the chart editor has freed the series; its points are then skipped
    // and the other curves are still drawn.
    auto add = [](TLineSeries *s, double x, double y) {
        if (s)
            s->AddPointXY(x, y);
    };
    // The arrays of the material record are used from 1 to Count, not from 0.
    for (int i = 1; i <= m.Count; ++i) {
        add(seRdDB, double(m.Wavelength[i]), double(m.Rd[i]));
        add(seRqsDB, double(m.Wavelength[i]), double(m.Rqs[i]));
        add(seRgDB, double(m.Wavelength[i]), double(m.Rg[i]));
    }
    // The interpolated curves share the dataset's wavelengths as abscissa, so their number of
    // points is NWL whatever the material's own Count is.
    const DatasetRecord &d = Global::CurrentDataset;
    for (int j = 1; j <= d.NWL; ++j) {
        const double wl = double(d.WL[j]);
        add(seRdInt, wl, double(Global::SurfaceRd[Surface][j]));
        add(seRqsInt, wl, double(Global::SurfaceRqs[Surface][j]));
        add(seRgInt, wl, double(Global::SurfaceRg[Surface][j]));
    }
    // A component without weight has nothing to show.
    const std::pair<TLineSeries *, TLineSeries *> pairs[] = {{seRdDB, seRdInt}, {seRqsDB, seRqsInt}, {seRgDB, seRgInt}};
    // Same order as pairs, since c indexes both. With weights 0.7, 0.3 and 0 the first two pairs
    // are shown and both R_g curves vanish from the chart, the legend and the editor.
    const long double weights[] = {m.Kd, m.Kqs, m.Kg};
    for (int c = 0; c < 3; ++c)
        for (TLineSeries *s : {pairs[c].first, pairs[c].second}) {
            if (!s)
                continue;
            // Set on each call, both ways: a component hidden for one surface must come back when
            // the next surface's material gives it a weight.
            const bool shown = weights[c] > 0;
            s->SetActive(shown);
            s->ShowInEditor = shown;
            s->SetShowInLegend(shown);
        }
}

void TFInterpolation3C::btnSaveDataClick(TObject *) { SeparateGraph::SaveGraphData(*chSPR); }

void TFInterpolation3C::btnSaveGraphClick(TObject *) { SeparateGraph::SaveGraphBitmap(*chSPR, "Graph", "bmp"); }

void TFInterpolation3C::btnCopyGraphClick(TObject *) { chSPR->CopyBitmapToClipboard(); }

void TFInterpolation3C::btnEditGraphClick(TObject *)
{
    ce->SetChart(chSPR);
    ce->Execute();
}

void TFInterpolation3C::btnCloseClick(TObject *) { Close(); }
