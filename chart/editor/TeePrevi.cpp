/*
 * Previews a chart panel on a sheet and prints it, keeping three things in step: the preview's
 * printer, the panel's print settings and the controls. FormShow takes the panel from the tag,
 * fills the controls and remembers the margins for the reset button. Later changes go to the
 * printer or the panel at once, after which the margins are read back from the preview and it is
 * repainted. Two flags separate filling from user input: updating_ covers the orientation and
 * margin controls, settingProp_ the proportional box. Without a panel the window still opens, but
 * printing and the settings that belong to a panel are disabled.
 */
#include "chart/editor/TeePrevi.h"

#include "chart/editor/TeeMargins.h"
#include "controls/RzRadGrp.h"
#include "platform/Forms.h"
#include "platform/graphics/Printers.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ExtCtrls.h"

#include <algorithm>

namespace {

// The form reader creates controls by class name, so these must be registered before the resource
// is read. The static makes repeated calls do nothing.
void RegisterPreviClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TRzRadioGroup>();
        Classes::RegisterClass<TTeePreviewPanel>();
        Classes::RegisterClass<TChartPreview>();
        return true;
    }();
    (void)done;
}

} // namespace

TChartPreview::TChartPreview(TComponent *AOwner) : TForm(AOwner)
{
    RegisterPreviClasses();
    Classes::ReadComponentResource(this, "TeePrevi.vfm");
    TTeePreviewPanel *preview = Preview();
    if (!preview)
        return; // the reader's scratch copy
    preview->Shadow()->SetDefaults(clGray, 4);
    preview->Gradient()->SetDirection(TeCanvas::gdFromTopLeft);
    preview->Gradient()->SetEndColor(clGray);
    preview->Gradient()->SetVisible(true);
    preview->OnChangeMargins = [this](TObject *Sender, bool Disable, const TRect &M) {
        TeePreviewPanel1ChangeMargins(Sender, Disable, M);
    };
    // The order matters: ShowOrientation and OrientationClick both take index 0 as portrait and 1
    // as landscape.
    for (const char *item : {"P&ortrait", "&Landscape"})
        Orientation()->Items().Add(item);
    Orientation()->OnClick = [this](TObject *Sender) { OrientationClick(Sender); };
    Control<TTrackBar>("Resolution")->OnChange = [this](TObject *Sender) { TrackBar1Change(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TRzRadioGroup *TChartPreview::Orientation() const { return Control<TRzRadioGroup>("Orientation"); }

void TChartPreview::HideCloseButton() { Control("PanelClose")->Hide(); }

namespace {

// How far the visible children of a control reach, right and down, plus a small gap.
TPoint ChildrenExtent(const TWinControl &Parent)
{
    TPoint reach(0, 0);
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        const TControl *c = Parent.Controls(i);
        if (!c->Visible())
            continue;
        reach.X = std::max(reach.X, c->Left() + c->Width());
        reach.Y = std::max(reach.Y, c->Top() + c->Height());
    }
    return TPoint(reach.X + 6, reach.Y + 6);
}

} // namespace

// A sheet drawn in a couple of hundred pixels shows neither the chart's texts nor where its
// margins lie: the preview takes at least half the screen's height and, for a landscape
// page, the matching width beside the left column.
int TChartPreview::NeededClientWidth() const
{
    const auto *bar = Control<TWinControl>("Panel1");
    const auto *left = Control<TWinControl>("PanelLeft");
    // On a screen 1920 wide the sheet gets 768, so a left column of 150 asks for 918 unless the
    // top bar needs more. Below a screen width of 500 the floor of 200 takes over.
    const int sheet = std::max(200, Screen().Width() * 2 / 5);
    // the buttons of the top bar, and the left column beside a usable preview
    return std::max(ChildrenExtent(*bar).X, left->Width() + sheet);
}

int TChartPreview::NeededClientHeight() const
{
    const auto *left = Control<TWinControl>("PanelLeft");
    // The extent is measured inside the left column, so the column's own top is added to turn it
    // into a form height.
    return std::max(left->Top() + ChildrenExtent(*left).Y, Screen().Height() / 2);
}

// Lists the printers first and the PDF entry last, so the PDF index equals the number of printers.
// With two printers they are 0 and 1 and the PDF entry is 2; with none it is 0. CBPrintersChange
// relies on this layout.
void TChartPreview::FillPrinters()
{
    TPrinter &printer = Preview()->PreviewPrinter();
    TComboBox &list = *CBPrinters();
    list.Items().Clear();
    const std::vector<std::string> names = Printers::PrinterNames();
    for (const std::string &n : names)
        list.Items().Add(n);
    // Printing into a file needs no printer, so it is always offered.
    list.Items().Add(PdfFileItem);
    // Starts on the PDF entry and moves to a printer only when the output is not a file and at
    // least one printer exists. A printer name that is not in the list selects the first entry.
    int index = int(names.size());
    if (!printer.PrintsToFile() && !names.empty()) {
        const auto it = std::find(names.begin(), names.end(), printer.PrinterName());
        index = it == names.end() ? 0 : int(it - names.begin());
    }
    list.SetItemIndex(index);
    // With "PDF file" chosen the sheet is the file's page, before the file has a name.
    if (index == int(names.size()))
        printer.SetPrintsToFile(true);
}

// Only displays the printer's orientation. The guard makes OrientationClick return, so a caller
// that also wants it applied to the preview must call that handler itself.
void TChartPreview::ShowOrientation()
{
    TFlagGuard guard(updating_);
    Orientation()->SetItemIndex(
        Preview()->PreviewPrinter().Orientation() == Printers::TPrinterOrientation::poLandscape ? 1 : 0);
}

void TChartPreview::RecalcMargins()
{
    if (!panel_)
        return;
    // The fields show the proportional margins for the printer's page when they are asked for.
    ShowMargins();
}

// Needs a panel, which its callers check. The guard keeps the four positions from coming back
// through Margin as if typed, which would switch the proportional margins off.
void TChartPreview::ShowMargins()
{
    TFlagGuard guard(updating_);
    const TRect m = Preview()->MarginsOf(panel_);
    UpDown("UDTopMa")->SetPosition(m.Top);
    UpDown("UDLeftMa")->SetPosition(m.Left);
    UpDown("UDBotMa")->SetPosition(m.Bottom);
    UpDown("UDRightMa")->SetPosition(m.Right);
    Preview()->Invalidate();
}

void TChartPreview::FormShow(TObject *)
{
    TFlagGuard guard(updating_);
    SetCursor(crDefault);
    // A tag that is not a panel leaves panel_ as it was, so it does not clear an earlier one.
    if (auto *tagged = dynamic_cast<TCustomTeePanel *>(TagObject()))
        panel_ = tagged;
    TTeePreviewPanel &preview = *Preview();
    preview.SetPanel(panel_);
    FillPrinters();
    TPrinter &printer = preview.PreviewPrinter();
    // Each showing starts in landscape, whatever the printer had before; ShowOrientation follows
    // so that the radio group agrees.
    printer.SetOrientation(Printers::TPrinterOrientation::poLandscape);
    ShowOrientation();
    if (panel_) {
        {
            // Without this flag the tick would run CBPropClick, which writes to the panel and
            // changes the state of the reset button.
            TFlagGuard prop(settingProp_);
            CheckBox("CBProp")->SetChecked(panel_->PrintProportional());
        }
        Control<TTrackBar>("Resolution")->SetPosition(panel_->PrintResolution() + 100);
        saved_ = panel_->PrintMargins;
        RecalcMargins();
        // Taken again after the margins have been worked out, so that the reset button returns to
        // the values in force once the form is filled.
        saved_ = panel_->PrintMargins;
    } else {
        for (const char *name : {"CBProp", "Resolution", "GBMargins", "BPrint"})
            Control(name)->SetEnabled(false);
    }
    Control("BReset")->SetEnabled(false);
    CheckBox("CBBitmap")->SetChecked(preview.AsBitmap());
    TeeProcs::TranslateForm(this);
}

void TChartPreview::CBPrintersChange(TObject *)
{
    TPrinter &printer = Preview()->PreviewPrinter();
    const int i = CBPrinters()->ItemIndex();
    const std::vector<std::string> names = Printers::PrinterNames();
    if (i >= 0 && i < int(names.size())) {
        // The file name is cleared before the printer is chosen, so a name left from PDF output
        // does not stay with a real printer.
        printer.SetFileName({});
        printer.SetPrinterName(names[size_t(i)]);
    } else if (i == int(names.size())) {
        printer.SetPrintsToFile(true);
    }
    ShowOrientation();
    // ShowOrientation muted the handler, so it is called directly to carry the new printer's
    // orientation over to the sheet and its margins.
    OrientationClick(Orientation());
}

void TChartPreview::OrientationClick(TObject *)
{
    if (updating_)
        return;
    TTeePreviewPanel &preview = *Preview();
    const bool landscape = Orientation()->ItemIndex() == 1;
    preview.PreviewPrinter().SetOrientation(landscape ? Printers::TPrinterOrientation::poLandscape
                                                      : Printers::TPrinterOrientation::poPortrait);
    // The printer and the preview each hold an orientation, and both are set before the margins
    // are worked out, since proportional ones depend on the page.
    preview.SetOrientation(landscape ? TeePreviewPanel::ppoLandscape : TeePreviewPanel::ppoPortrait);
    RecalcMargins();
    preview.Invalidate();
}

void TChartPreview::BSetupPrinterClick(TObject *)
{
    TPrinter &printer = Preview()->PreviewPrinter();
    // A cancelled dialog leaves the list, the orientation and the margins untouched.
    if (!printer.Execute("Printer Setup"))
        return;
    FillPrinters();
    ShowOrientation();
    TTeePreviewPanel &preview = *Preview();
    // What the set-up chose wins over the orientation the preview imposed.
    preview.SetOrientation(TeePreviewPanel::ppoDefault);
    RecalcMargins();
    preview.Invalidate();
}

// Handles all four sides: Side points to the member being edited, and the opposite one is derived
// from it. The unnamed parameter is not used.
void TChartPreview::Margin(const char *UpDownName, const char *, int TRect::*Side)
{
    // The form filling its fields shows the margins; only the user's typing sets them.
    if (!panel_ || !Showing() || updating_)
        return;
    TUpDown &ud = *UpDown(UpDownName);
    const int v = TeeMargins::UpDownValue(ud);
    int TRect::*opposite = Side == &TRect::Top      ? &TRect::Bottom
                           : Side == &TRect::Bottom ? &TRect::Top
                           : Side == &TRect::Left   ? &TRect::Right
                                                    : &TRect::Left;
    // The margins as shown (proportional ones too) are the panel's from now on.
    TRect shown = Preview()->MarginsOf(panel_);
    // Two opposite margins may add up to at most 99. With a bottom of 20, a top of 79 is accepted;
    // 80 makes 100, so the field goes back to the margin in force. The guard stops that correction
    // from entering this method again.
    if (v + shown.*opposite > 99) {
        TFlagGuard guard(updating_);
        ud.SetPosition(shown.*Side);
        return;
    }
    // Only one side changes, but the whole rectangle is stored, so the other three keep the values
    // on display when proportional margins are switched off.
    shown.*Side = v;
    panel_->PrintMargins = shown;
    Preview()->Invalidate();
    panel_->SetPrintProportional(false);
    {
        // Keeps the untick from running CBPropClick, which would work the margins out again and
        // enable the reset button without comparing.
        TFlagGuard prop(settingProp_);
        CheckBox("CBProp")->SetChecked(false);
    }
    CheckReset();
}

void TChartPreview::SETopMaChange(TObject *) { Margin("UDTopMa", "UDBotMa", &TRect::Top); }
void TChartPreview::SELeftMaChange(TObject *) { Margin("UDLeftMa", "UDRightMa", &TRect::Left); }
void TChartPreview::SEBotMaChange(TObject *) { Margin("UDBotMa", "UDTopMa", &TRect::Bottom); }
void TChartPreview::SERightMaChange(TObject *) { Margin("UDRightMa", "UDLeftMa", &TRect::Right); }

// The button is enabled only while the margins differ from saved_, so typing the old values back
// disables it again.
void TChartPreview::CheckReset()
{
    Control("BReset")->SetEnabled(panel_ && panel_->PrintMargins != saved_);
}

void TChartPreview::CBPropClick(TObject *)
{
    if (settingProp_ || !panel_)
        return;
    panel_->SetPrintProportional(CheckBox("CBProp")->Checked());
    RecalcMargins();
    // Follows the box alone and does not compare with saved_: proportional margins disable the
    // reset button, and switching them off enables it even before a margin is changed.
    Control("BReset")->SetEnabled(!CheckBox("CBProp")->Checked());
}

// Answers a margin change made in the preview itself. The rectangle passed in is ignored, because
// ShowMargins asks the preview for the current margins.
void TChartPreview::TeePreviewPanel1ChangeMargins(TObject *, bool DisableProportional, const TRect &)
{
    if (!panel_)
        return;
    {
        TFlagGuard guard(updating_);
        ShowMargins();
    }
    if (DisableProportional) {
        panel_->SetPrintProportional(false);
        TFlagGuard prop(settingProp_);
        CheckBox("CBProp")->SetChecked(false);
    }
    CheckReset();
}

// Puts back only the margins; the proportional setting and its box stay as they are.
void TChartPreview::BResetClick(TObject *)
{
    if (!panel_)
        return;
    panel_->PrintMargins = saved_;
    ShowMargins();
    Control("BReset")->SetEnabled(false);
}

// Switches the visibility of the preview's Margins object and has nothing to do with the
// ShowMargins method, which fills the fields.
void TChartPreview::ShowMarginsClick(TObject *)
{
    Preview()->Margins()->SetVisible(CheckBox("ShowMargins")->Checked());
}

void TChartPreview::CBBitmapClick(TObject *) { Preview()->SetAsBitmap(CheckBox("CBBitmap")->Checked()); }

void TChartPreview::TrackBar1Change(TObject *)
{
    if (!panel_)
        return;
    // Reverses the 100 that FormShow adds, so position 60 stands for a resolution of -40 and
    // position 100 for 0.
    panel_->SetPrintResolution(Control<TTrackBar>("Resolution")->Position() - 100);
    Preview()->Invalidate();
}

void TChartPreview::BPrintClick(TObject *)
{
    TTeePreviewPanel &preview = *Preview();
    TPrinter &printer = preview.PreviewPrinter();
    const int item = CBPrinters()->ItemIndex();
    // The PDF entry is recognised by its text here, with the index checked first because nothing
    // may be selected.
    const bool pdf = item >= 0 && item < CBPrinters()->Items().Count() && CBPrinters()->Items()[item] == PdfFileItem;
    // The name is asked for only while the printer has none. Cancelling the dialog returns before
    // anything is printed.
    if (pdf && printer.FileName().empty()) {
        TFileDialogOptions o;
        o.Title = "Print to PDF";
        o.Filter = "PDF files (*.pdf)|*.pdf";
        o.DefaultExt = "pdf";
        o.OverwritePrompt = true;
        const std::string name = Application().Dialogs().SaveFileName(o);
        if (name.empty())
            return;
        printer.SetFileName(name);
    }
    preview.Print();
}

void TChartPreview::BCloseClick(TObject *) { Close(); }

// The form lives on the stack and ends with the call, so the panel only has to outlast the modal
// loop. The tag is set first because FormShow reads it.
void TeePrevi::ChartPreview(TComponent *AOwner, TCustomTeePanel *Panel)
{
    TChartPreview form(AOwner);
    form.SetTagObject(Panel);
    // Grows the form to the needed size, never shrinks it for that, and caps it at the screen: 600
    // with 918 needed becomes 918, or 800 on a screen 800 wide.
    form.SetClientWidth(std::min(std::max(form.ClientWidth(), form.NeededClientWidth()), Screen().Width()));
    form.SetClientHeight(std::min(std::max(form.ClientHeight(), form.NeededClientHeight()), Screen().Height()));
    form.ShowModal();
}
