// The editors of the colour band and grid band tools.
#include "chart/tools/TeeToolSeriesEdit.h"

#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeDraw3D.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/tools/TeeTools.h"
#include "platform/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

using TeeToolSeriesEdit::TBoundControl;

// ---------------------------------------------------------------- colour band

namespace {
// Connects the controls of the colour band, grid band and chart image editors to the tool they
// edit. Plain values are copied into the controls by FillControls and written back by the change
// handlers, while pens, gradients and colour buttons are linked to the tool's own objects. The
// value handlers of the two band editors act only while showing_ is set, so filling the form is
// not taken for user input. The grid band editor asks CurrentBand() for its target each time,
// because the active tab decides which band the shared controls edit.
const TBoundControl colorBandBound[] = {
    {"ETransparency", "Transparency", "UDTransparency"},
    {"CBDrawBehind", "DrawBehind"},
    {"CBDrawBehindAxes", "DrawBehindAxes"},
    {"CBResizeStart", "ResizeStart"},
    {"CBResizeEnd", "ResizeEnd"},
};
} // namespace

TColorBandToolEditor::TColorBandToolEditor(TComponent *AOwner) : TAxisToolEditor(AOwner, nullptr)
{
    Load("TeeColorBandEdit.vfm");
    // Control() gives null for a name it cannot find, and the lines below use its result directly,
    // so they run only after a load.
    if (!loaded_)
        return;
    Control<TPageControl>("PageControl1")->SetActivePageIndex(0);
    // FillControls binds the tool's picture through picture_, so the embedded editor has to exist
    // before the first fill.
    picture_ = TeeBackImage::EmbedBackImageEditor(*Control<TTabSheet>("TabPicture"));
}

TColorBandTool *TColorBandToolEditor::Band() const { return dynamic_cast<TColorBandTool *>(Tool()); }

void TColorBandToolEditor::FillControls()
{
    TColorBandTool *t = Band();
    if (!t)
        return;
    // The transparency row sets the up-down UDTransparency; the four other rows set their check
    // boxes.
    TeeToolSeriesEdit::FillBound(*this, t, colorBandBound);
    // The two values are floating-point numbers, which the ordinal table cannot carry, so they
    // travel as text and come back through EValueChange.
    Control<TEdit>("EStart")->SetText(SysUtils::FloatToStr(t->StartValue()));
    Control<TEdit>("EEnd")->SetText(SysUtils::FloatToStr(t->EndValue()));
    Control<TCheckBox>("CBStartActive")->SetChecked(t->StartLine()->Active());
    Control<TCheckBox>("CBEndActive")->SetChecked(t->EndLine()->Active());
    Control<TButtonPen>("BStartPen")->LinkPen(t->StartLinePen());
    Control<TButtonPen>("BEndPen")->LinkPen(t->EndLinePen());
    Control<TButtonGradient>("BGradient")->LinkGradient(t->Gradient());
    Control<TButtonColor>("BColor")->LinkProperty(t, "Color");
    TeePenDlg::FillCursorCombo(*Control<TComboBox>("CBCursor"), t->Cursor());
    picture_->BindBackImage(t->Picture());
}

void TColorBandToolEditor::BoundChange(TObject *Sender)
{
    // WriteBound also returns false without a tool, so Band() is not null in the lines below.
    if (!showing_ || !TeeToolSeriesEdit::WriteBound(*this, Band(), colorBandBound, Sender))
        return;
    // The drag switches are the line tools' own switches, which the Active boxes show too.
    Control<TCheckBox>("CBStartActive")->SetChecked(Band()->StartLine()->Active());
    Control<TCheckBox>("CBEndActive")->SetChecked(Band()->EndLine()->Active());
}

void TColorBandToolEditor::EValueChange(TObject *Sender)
{
    TColorBandTool *t = Band();
    long double value = 0;
    if (!t || !showing_ || !SysUtils::TryStrToFloat(dynamic_cast<TEdit *>(Sender)->Text(), value))
        return; // a text that is no number (yet) keeps the band where it is
    // Every sender other than EStart sets the end value, so only the two value edits may use this
    // handler. Typing 12 in EStart moves the start to 12 and leaves the end alone.
    if (Sender == Control("EStart"))
        t->SetStartValue(static_cast<double>(value));
    else
        t->SetEndValue(static_cast<double>(value));
}

void TColorBandToolEditor::CBActiveClick(TObject *Sender)
{
    TColorBandTool *t = Band();
    if (!t || !showing_)
        return;
    // As with the values, any sender but CBStartActive switches the end line.
    TColorLineTool *line = Sender == Control("CBStartActive") ? t->StartLine() : t->EndLine();
    line->SetActive(dynamic_cast<TCheckBox *>(Sender)->Checked());
    // The mirror of BoundChange: switching a line also changes what the resize boxes must show, so
    // both are read back from the tool.
    Control<TCheckBox>("CBResizeStart")->SetChecked(t->ResizeStart());
    Control<TCheckBox>("CBResizeEnd")->SetChecked(t->ResizeEnd());
    if (t->ParentChart())
        t->ParentChart()->Invalidate();
}

void TColorBandToolEditor::CBCursorChange(TObject *)
{
    if (TColorBandTool *t = Band(); t && showing_)
        t->SetCursor(TeePenDlg::CursorFromShortName(t->Cursor(), Control<TComboBox>("CBCursor")->Text()));
}

void TColorBandToolEditor::BBrushClick(TObject *)
{
    // The dialog is given the band's own brush; the chart is redrawn only when the dialog returns
    // true and the tool has a chart.
    if (TColorBandTool *t = Band(); t && TeeBrushDlg::EditBrush(this, &t->Brush) && t->ParentChart())
        t->ParentChart()->Invalidate();
}

// ---------------------------------------------------------------- grid band

TGridBandToolEdit::TGridBandToolEdit(TComponent *AOwner) : TAxisToolEditor(AOwner, nullptr)
{
    Load("TeeGridBandEdit.vfm");
    if (!loaded_)
        return;
    // This editor links no pen to the button, so it stays hidden; FillControls hides it again at
    // each fill.
    Control("BPen")->SetVisible(false);
    auto *tabs = Control<TPageControl>("PageControl1");
    tabs->SetActivePageIndex(0);
    // Attached after the first tab is chosen, so that choice does not run TabChange.
    tabs->OnChange = [this](TObject *Sender) { TabChange(Sender); };
    Preview()->OnPaint = [this](TObject *, const TRect &r) { PaintPreview(Preview()->Canvas(), r); };
    Preview()->OnClick = [this](TObject *Sender) { PreviewClick(Sender); };
    // Whatever changes the band shows in the preview at once.
    for (const char *name : {"BColor", "BBack", "BGradient", "BPattern"}) {
        TControl *button = Control(name);
        // The capture copies the present handler before the assignment replaces it, so the new
        // handler calls the old one and not itself. The old one runs first, and the repaint then
        // shows its result. Assigning OnClick again later would lose the repaint.
        button->OnClick = [this, before = button->OnClick](TObject *Sender) {
            if (before)
                before(Sender);
            Preview()->Invalidate();
        };
    }
}

TDraw3D *TGridBandToolEdit::Preview() const { return Control<TDraw3D>("Preview"); }

void TGridBandToolEdit::PaintPreview(TCanvas3D &Canvas, const TRect &Rect)
{
    TGridBandBrush *band = CurrentBand();
    if (!band)
        return;
    // Leaves a margin of two pixels: an area of 0, 0, 100, 40 becomes 2, 2, 98, 38.
    const TRect r(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2);
    // A visible gradient covers the whole area, so the brush is not drawn at all.
    if (band->Gradient()->Visible()) {
        band->Gradient()->Draw(Canvas, r);
        return;
    }
    // A band without a back colour gets white behind its brush pattern, in the preview only; the
    // band keeps clNone.
    Canvas.SelectBrushColors(*band, band->Color(), band->BackColor() == clNone ? clWhite : band->BackColor());
    Canvas.Pen().SetStyle(Graphics::psClear);
    Canvas.Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
}

void TGridBandToolEdit::PreviewClick(TObject *)
{
    TGridBandBrush *band = CurrentBand();
    if (!band)
        return;
    TColor colour = band->Color();
    // The dialog works on a local copy, so the band's colour changes only when the call reports a
    // change.
    if (TeCanvas::EditColorChanged(this, colour))
        band->SetColor(colour);
    Preview()->Invalidate();
}

TGridBandTool *TGridBandToolEdit::Grid() const { return dynamic_cast<TGridBandTool *>(Tool()); }

TGridBandBrush *TGridBandToolEdit::CurrentBand() const
{
    TGridBandTool *t = Grid();
    if (!t)
        return nullptr;
    // Page index 1 means the second band; any other index, including no active page, falls back to
    // the first.
    return Control<TPageControl>("PageControl1")->ActivePageIndex() == 1 ? t->Band2() : t->Band1();
}

void TGridBandToolEdit::FillControls()
{
    Control("BPen")->SetVisible(false);
    TGridBandBrush *band = CurrentBand();
    if (!band)
        return;
    // TabChange calls this while showing_ is on, so the flag is cleared here to keep the up-down's
    // change from being written back. The old value is restored rather than set to true, because
    // the base class may be filling with the flag already off.
    const bool was = showing_;
    showing_ = false;
    Control<TUpDown>("UDTransparency")->SetPosition(band->Transparency());
    // Linking again at each fill is what moves the shared buttons to the band of the newly chosen
    // tab.
    Control<TButtonColor>("BBack")->LinkProperty(band, "BackColor");
    Control<TButtonColor>("BColor")->LinkProperty(band, "Color");
    Control<TButtonGradient>("BGradient")->LinkGradient(band->Gradient());
    Preview()->Invalidate();
    showing_ = was;
}

void TGridBandToolEdit::TabChange(TObject *) { FillControls(); }

void TGridBandToolEdit::ETransparencyChange(TObject *)
{
    if (TGridBandBrush *band = CurrentBand(); band && showing_) {
        band->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransparency")));
        Preview()->Invalidate();
    }
}

void TGridBandToolEdit::BBrushClick(TObject *)
{
    TGridBandTool *t = Grid();
    // CurrentBand() is null whenever the tool is, so a band here means t can be used.
    if (TGridBandBrush *band = CurrentBand(); band && TeeBrushDlg::EditBrush(this, band) && t->ParentChart())
        t->ParentChart()->Invalidate();
}

// ---------------------------------------------------------------- chart image

TChartImageToolEditor::TChartImageToolEditor(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    Load("TeeChartImageEdit.vfm");
}

TChartImageTool *TChartImageToolEditor::Image() const { return dynamic_cast<TChartImageTool *>(Tool()); }

void TChartImageToolEditor::FillControls()
{
    if (TChartImageTool *t = Image())
        Control<TButtonPen>("BPen")->LinkPen(&t->Pen);
    // Runs without a tool as well, which empties the preview and disables saving.
    RefreshPreview();
}

void TChartImageToolEditor::RefreshPreview()
{
    TChartImageTool *t = Image();
    const bool has = t && t->Picture()->HasGraphic();
    auto *preview = Control<TImage>("IPreview");
    // The preview shows the processed graphic; a null graphic clears it.
    preview->Picture().SetGraphic(has ? t->Picture()->ProcessedGraphic() : nullptr);
    preview->Invalidate();
    // One button does two jobs, and its caption follows whether a picture is present.
    Control("BBrowse")->SetCaption(has ? "Clea&r" : "B&rowse...");
    Control("BSave")->SetEnabled(has);
}

void TChartImageToolEditor::BBrowseClick(TObject *)
{
    TChartImageTool *t = Image();
    if (!t)
        return;
    TeeBrushDlg::TogglePicture(this, *t->Picture());
    RefreshPreview();
    if (t->ParentChart())
        t->ParentChart()->Invalidate();
}

void TChartImageToolEditor::BSaveClick(TObject *)
{
    TChartImageTool *t = Image();
    if (!t || !t->Picture()->HasGraphic())
        return;
    // Saves the graphic itself, not the processed one that the preview shows.
    const TGraphic &graphic = *t->Picture()->Graphic();
    const std::string ext = TeeBackImage::ExtensionOf(graphic);
    TFileDialogOptions o;
    o.Title = "Save picture";
    // For the extension png this gives "PNG files (*.png)|*.png".
    o.Filter = SysUtils::UpperCase(ext) + " files (*." + ext + ")|*." + ext;
    o.DefaultExt = ext;
    o.OverwritePrompt = true;
    const std::string name = Application().Dialogs().SaveFileName(o);
    if (!name.empty())
        graphic.SaveToFile(name);
}

void TChartImageToolEditor::BFiltersClick(TObject *)
{
    TChartImageTool *t = Image();
    if (!t || !TeeFiltersEditor::EditPictureFilters(this, t->Picture()))
        return;
    // The filters changed the processed graphic, so the preview has to fetch it again before the
    // chart is redrawn.
    RefreshPreview();
    if (t->ParentChart())
        t->ParentChart()->Invalidate();
}
