/*
 * Shows a copy of a chart in its own modal window, where it can be rescaled, edited, copied or
 * saved. ShowChart creates the form and LoadChart copies the source into a fixed set of series
 * made beforehand, then applies the logarithmic box and, if asked, the equal scale. The
 * equal-scale choice is remembered and worked out again on each resize of the chart. Saving goes
 * through the SeparateGraph functions, which take a chart as argument and so do not depend on this
 * form.
 */
#include "appkit/SeparateGraph.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "appkit/WindowParts.h"
#include "controls/RzRadChk.h"
#include "controls/RzStatus.h"
#include "platform/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/OwnedModal.h"

#include <fstream>
#include <memory>

namespace Global {

// A screen of 96 pixels per inch with square pixels.
double ScreenMMPerPixelX = 25.4 / 96;
// 25.4 mm to the inch over 96 is about 0.265 mm per pixel. EqualScaleRanges uses the quotient of
// the two values, so equal ones cancel out.
double ScreenMMPerPixelY = 25.4 / 96;

// Widens one axis about its middle until a unit has the same length on screen in both directions.
// X 0..10 and Y 0..2 on 400 by 200 square pixels give ux 0.025 and uy 0.01; delta is (2 * 2.5 - 2)
// / 2 = 1.5, so Y becomes -1.5..3.5, and 5 / 200 is again 0.025. The data's own range is never
// cut. Ranges is meaningful when the result is true.
bool EqualScaleRanges(double MinX, double MaxX, double MinY, double MaxY, int ChartWidth, int ChartHeight,
                      double MMPerPixelX, double MMPerPixelY, TEqualScaleRanges &Ranges)
{
    if (ChartWidth < 1 || ChartHeight < 1 || MaxX < MinX || MaxY < MinY || MMPerPixelX <= 0 || MMPerPixelY <= 0)
        return false;
    const double spanX = MaxX - MinX, spanY = MaxY - MinY;
    const double ux = spanX / ChartWidth;
    // The factor restates the vertical scale as units per horizontal pixel length, so that ux and
    // uy compare equal lengths on the screen even when pixels are not square.
    const double uy = spanY / ChartHeight * (MMPerPixelX / MMPerPixelY);
    Ranges = {MinX, MaxX, MinY, MaxY};
    if (uy < ux) {
        // All points lie at one height, and no factor can stretch a zero span; the division below
        // would be by zero.
        if (uy == 0)
            return false;
        const double delta = (spanY * ux / uy - spanY) / 2;
        Ranges.MinY = MinY - delta;
        Ranges.MaxY = MaxY + delta;
    } else {
        // Equal scales also come this way and get a delta of 0. A zero ux means that the points
        // share one X or, with uy zero too, that they coincide.
        if (ux == 0)
            return false;
        // X 0..2 and Y 0..10 on 200 by 200 square pixels give ux 0.01 and uy 0.05, so delta is (2
        // * 5 - 2) / 2 = 4 and X becomes -4..6.
        const double delta = (spanX * uy / ux - spanX) / 2;
        Ranges.MinX = MinX - delta;
        Ranges.MaxX = MaxX + delta;
    }
    return true;
}

void ChartEqualScale(TCustomChart &Chart)
{
    double minX = 1e38, maxX = -1e38, minY = 1e38, maxY = -1e38;
    bool anyPoint = false;
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        TChartSeries *s = Chart.SeriesAt(i);
        // A series without points has no extremes to offer. Inactive series with points do count
        // towards the range.
        if (s->PointCount() == 0)
            continue;
        anyPoint = true;
        minX = std::min(minX, s->SmallestX());
        maxX = std::max(maxX, s->LargestX());
        minY = std::min(minY, s->SmallestY());
        maxY = std::max(maxY, s->LargestY());
    }
    // Without points the extremes would stay at their starting values and give the axes
    // a range of 1e38 either way.
    if (!anyPoint)
        return;
    // One drawing makes the chart rectangle current.
    std::unique_ptr<TBitmap> picture(Chart.RenderToBitmap());
    // Releases a range fixed by an earlier call, so the axis that is not widened this time follows
    // its data again. Both stay automatic when no equal scale can be found.
    Chart.BottomAxis()->SetAutomatic(true);
    Chart.LeftAxis()->SetAutomatic(true);
    TEqualScaleRanges r;
    if (!EqualScaleRanges(minX, maxX, minY, maxY, Chart.ChartWidth, Chart.ChartHeight, ScreenMMPerPixelX,
                          ScreenMMPerPixelY, r))
        return;
    // EqualScaleRanges copies the limits it does not widen, so exact comparison tells which axis
    // changed. When neither did, the bottom axis is fixed to the data's own range.
    if (r.MinY != minY || r.MaxY != maxY)
        Chart.LeftAxis()->SetRange(r.MinY, r.MaxY);
    else
        Chart.BottomAxis()->SetRange(r.MinX, r.MaxX);
}

} // namespace Global

namespace SeparateGraph {

std::string GraphDataProposal(double Now)
{
    // The formatted time goes through SanitiseFileName because a date and time can hold
    // characters, such as "/", that a file name cannot.
    return "GraphData_" + Global::SanitiseFileName(Global::FormatDateTimeGlobal(Now));
}

std::string GraphDataText(TCustomChart &Chart)
{
    std::string text;
    const std::string axisTitle = Chart.BottomAxis()->Title.Caption();
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        TChartSeries *s = Chart.SeriesAt(i);
        // Inactive series are left out. Each active one gives a heading such as "Abscissa,
        // Series1", a line per point with X and Y three spaces apart, and a blank line. With no
        // active series the text is empty.
        if (!s->Active())
            continue;
        text += axisTitle + ", " + s->Title() + "\r\n";
        for (int p = 0; p < s->PointCount(); ++p)
            text += SysUtils::ScientificText(s->XValueAt(p)) + "   " + SysUtils::ScientificText(s->YValueAt(p)) + "\r\n";
        text += "\r\n";
    }
    return text;
}

std::string BitmapFileName(const std::string &Chosen)
{
    // The length test keeps the subtraction from wrapping on short names. "plot.BMP" stays as it
    // is, "plot.png" becomes "plot.png.bmp".
    if (Chosen.size() >= 4 && SysUtils::UpperCase(Chosen.substr(Chosen.size() - 4)) == ".BMP")
        return Chosen;
    return Chosen + ".bmp";
}

void WriteTextFile(const std::string &FileName, const std::string &Text)
{
    if (Global::WriteAnsiTextFile(FileName, Text) != Global::TTextFileWrite::Written)
        Application().ShowError(WriteErrorText);
}

void SaveGraphData(TCustomChart &Chart)
{
    const std::string name =
        Global::SaveTextFileDialog("Graph Data", Global::GraphsDataFolder, GraphDataProposal(Application().Dialogs().Now()));
    // A cancelled dialog gives an empty name, and one of blanks is treated alike. The text is
    // built after this test, so a cancel costs no work on the points.
    if (SysUtils::Trim(name).empty())
        return;
    WriteTextFile(name, GraphDataText(Chart));
}

void SaveGraphBitmap(TCustomChart &Chart, const std::string &Proposal, const std::string &DefaultExt)
{
    TSaveDialog dialog(nullptr);
    dialog.Title = "Save Graph";
    dialog.FileName = Proposal;
    dialog.DefaultExt = DefaultExt;
    dialog.Filter = "Bitmap Files (*.bmp)|*.bmp";
    dialog.InitialDir = Global::ImagesFolder;
    dialog.OverwritePrompt = true;
    // Made before the dialog opens, so that it has an existing folder to start in. It is therefore
    // created even when the user cancels.
    Global::ForceFolders(Global::ImagesFolder);
    if (dialog.Execute())
        Chart.SaveBitmapFile(BitmapFileName(dialog.FileName));
}

} // namespace SeparateGraph

TFSeparateGraph::TFSeparateGraph(TComponent *AOwner) : TForm(AOwner)
{
    SetName("FSeparateGraph");
    CreateControls();
    // Read after CreateControls, since the chart does not exist before. cbLogClick puts this
    // format back when the logarithmic scale is switched off.
    leftFormat_ = ch->LeftAxis()->AxisValuesFormat();
}

TFSeparateGraph::~TFSeparateGraph() = default;

void TFSeparateGraph::CreateControls()
{
    SetCaption(SeparateGraph::WindowCaption);
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls.
    KeepLeastSize();
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(860);
    SetClientHeight(600);
    Constraints().MinWidth = 560;
    Constraints().MinHeight = 360;
    SetConstraints(Constraints());

    StatusBar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    TWinControl *bar = StatusBar;
    spClock = new TRzClockStatus(this);
    spClock->SetName("spClock");
    spClock->SetParent(bar);
    spClock->SetWidth(140);
    spClock->SetAlign(Controls::alRight);
    spClock->SetFormat(Global::DateTimeFormat);
    spText = new TRzStatusPane(this);
    spText->SetName("spText");
    spText->SetParent(bar);
    spText->SetAlign(Controls::alClient);

    pnlButtons = WindowParts::MakePanel(this, this, "pnlButtons", Controls::alBottom, 44);
    TWinControl *buttons = pnlButtons;

    // The buttons share one size and differ in name, caption and left edge. Close starts at 754
    // and ends at 850, 10 pixels short of the client width of 860; the anchors set below keep that
    // distance as the window widens.
    auto button = [this, buttons](const char *name, const std::string &caption, int left) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(buttons);
        b->SetBounds(left, 9, 96, 27);
        b->SetCaption(caption);
        return b;
    };
    cbLog = new TRzCheckBox(this);
    cbLog->SetHotTrack(true);
    cbLog->SetTransparent(true);
    cbLog->SetName("cbLog");
    cbLog->SetParent(buttons);
    cbLog->SetBounds(10, 12, 250, 21);
    cbLog->SetCaption("Logarithmic Scale for Vertical Axis");
    btnEditGraph = button("btnEditGraph", "Edit Graph", 336);
    btnSaveData = button("btnSaveData", "Save Data", 436);
    btnSaveGraph = button("btnSaveGraph", "Save Graph", 536);
    btnCopyGraph = button("btnCopyGraph", "Copy Graph", 636);
    btnClose = button("btnClose", "&Close", 754);
    for (TRzBitBtn *b : {btnEditGraph, btnSaveData, btnSaveGraph, btnCopyGraph, btnClose})
        b->SetAnchors(TAnchors{Controls::akRight, Controls::akTop});
    // Decided once, when the window is made: an editor hooked in later does not enable the button
    // of a window already open.
    btnEditGraph->SetEnabled(bool(SeparateGraph::EditChart));

    ch = new TChart(this);
    ch->SetName("ch");
    ch->SetParent(this);
    ch->SetAlign(Controls::alClient);
    ch->SetView3D(false);
    ch->SetColor(clWhite);
    ch->Legend()->SetCheckBoxes(true);
    ch->Legend()->Title()->Text()->Add("Legend");
    ch->BottomAxis()->Title.SetCaption("Abscissa");
    ch->BottomAxis()->SetAxisValuesFormat("###0.###");
    ch->LeftAxis()->Title.SetCaption("Ordinate");
    // LoadChart fills these series by index and refuses a source with more of them, so
    // SeriesCapacity is the limit of what the window can show.
    for (int i = 1; i <= SeparateGraph::SeriesCapacity; ++i) {
        auto *s = ch->AddSeriesOfClass<TLineSeries>();
        s->SetName("Series" + std::to_string(i));
        s->SetTitle("Series" + std::to_string(i));
    }

    // Handlers are connected last, so the settings made above set off none of them while the form
    // is half built.
    cbLog->OnClick = [this](TObject *Sender) { cbLogClick(Sender); };
    btnSaveData->OnClick = [this](TObject *Sender) { btnSaveDataClick(Sender); };
    btnSaveGraph->OnClick = [this](TObject *Sender) { btnSaveGraphClick(Sender); };
    btnCopyGraph->OnClick = [this](TObject *Sender) { btnCopyGraphClick(Sender); };
    btnEditGraph->OnClick = [this](TObject *Sender) { btnEditGraphClick(Sender); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnClose->OnClick = [this](TObject *Sender) { btnCloseClick(Sender); };
    // Tied to the chart's own size, not the form's, because the equal scale depends on the chart's
    // drawing area.
    ch->OnResize = [this](TObject *Sender) { FormResize(Sender); };
}

bool TFSeparateGraph::LoadChart(TCustomChart *Source, bool EqualScale, bool ShowLogBox)
{
    // Refused before anything is changed; ShowChart then does not show the window.
    if (!Source || Source->SeriesCount() > SeparateGraph::SeriesCapacity)
        return false;
    ch->Assign(Source);
    // Each series is switched off first, so those beyond the source's count stay out of sight: a
    // source with two series leaves the third and later ones inactive and out of the legend.
    for (int i = 0; i < ch->SeriesCount(); ++i) {
        TChartSeries *s = ch->SeriesAt(i);
        s->SetShowInLegend(false);
        s->ShowInEditor = false;
        s->SetActive(false);
    }
    for (int i = 0; i < Source->SeriesCount(); ++i) {
        TChartSeries *from = Source->SeriesAt(i);
        TChartSeries *to = ch->SeriesAt(i);
        to->CopyFrom(from);
        // The loop above cleared these three flags, so each is set again from the source.
        to->SetShowInLegend(from->ShowInLegend());
        to->ShowInEditor = from->ShowInEditor;
        to->SetActive(from->Active());
    }
    cbLog->SetVisible(ShowLogBox);
    // Writing the box applies it, also when it keeps its state.
    const bool log = Source->LeftAxis()->Logarithmic();
    if (cbLog->Checked() == log)
        cbLogClick(cbLog);
    else
        cbLog->SetChecked(log);
    // Stored for FormResize. The scaling comes last because it measures the points copied above.
    equalScale_ = EqualScale;
    if (equalScale_)
        Global::ChartEqualScale(*ch);
    return true;
}

void TFSeparateGraph::cbLogClick(TObject *)
{
    // SetChecked in the handler below can call this method again; the flag stops that call from
    // trying the axis a second time.
    if (undoingLog_)
        return;
    const bool log = cbLog->Checked();
    try {
        ch->LeftAxis()->SetLogarithmic(log);
    } catch (const std::exception &e) {
        // The axis refuses a range that is not positive; the box then shows the scale
        // the axis keeps.
        undoingLog_ = true;
        cbLog->SetChecked(ch->LeftAxis()->Logarithmic());
        undoingLog_ = false;
        Application().ShowError(e.what());
        // Returns without touching the number format, which thus keeps matching the scale the axis
        // kept.
        return;
    }
    // Set on each successful pass, whatever format the axis had before, so scale and number format
    // change together.
    ch->LeftAxis()->SetAxisValuesFormat(log ? SeparateGraph::LogFormat : leftFormat_);
}

void TFSeparateGraph::FormResize(TObject *)
{
    // A new width or height changes the units per pixel, so ranges computed for the old size would
    // no longer be equal in scale.
    if (equalScale_)
        Global::ChartEqualScale(*ch);
}

void TFSeparateGraph::btnSaveDataClick(TObject *) { SeparateGraph::SaveGraphData(*ch); }

void TFSeparateGraph::btnSaveGraphClick(TObject *) { SeparateGraph::SaveGraphBitmap(*ch, "Graph", "bmp"); }

void TFSeparateGraph::btnCopyGraphClick(TObject *) { ch->CopyBitmapToClipboard(); }

void TFSeparateGraph::btnEditGraphClick(TObject *)
{
    if (SeparateGraph::EditChart)
        SeparateGraph::EditChart(this, ch);
}

void TFSeparateGraph::btnCloseClick(TObject *) { Close(); }

void SeparateGraph::ShowChart(TComponent *Owner, TCustomChart *Chart, bool EqualScale, bool ShowLogBox)
{
    // The pointer owns the form until it is moved into ShowOwnedModal, so graph must not be used
    // after that. When LoadChart refuses the source, the form is destroyed here unshown and
    // without a message.
    std::unique_ptr<TFSeparateGraph> graph(new TFSeparateGraph(Owner));
    if (graph->LoadChart(Chart, EqualScale, ShowLogBox))
        Forms::ShowOwnedModal(std::move(graph));
}
