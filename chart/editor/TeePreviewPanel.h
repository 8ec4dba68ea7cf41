// A sheet of paper scaled into a control, with a chart drawn on it inside its print
// margins. The dotted margin lines can be dragged to change the margins, and the same
// layout prints on the printer's page.
#pragma once

#include "chart/engine/TeeProcs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPrinter;

namespace TeePreviewPanel {
Q_NAMESPACE
enum TTeePreviewPanelOrientation { ppoDefault, ppoPortrait, ppoLandscape };
Q_ENUM_NS(TTeePreviewPanelOrientation)
// What a drag moves: nothing, one edge, the whole rectangle or one corner.
enum TDragMode {
    dmNone, dmLeft, dmTop, dmRight, dmBottom, dmMove, dmTopLeft, dmTopRight, dmBottomLeft, dmBottomRight
};
Q_ENUM_NS(TDragMode)

// The sheet inside a control of Width x Height for a page of the given size: as high as
// allowed when the page is narrower than the control, otherwise as wide as allowed.
TRect SheetRect(int Width, int Height, int PageWidth, int PageHeight);
// What margins in percent of the sheet leave of it.
TRect MarginsRect(const TRect &Sheet, const TRect &Margins);
// The margins in percent that a rectangle on the sheet stands for.
TRect PercentMargins(const TRect &Sheet, const TRect &Rect);
// What a press at X, Y would drag: within 4 pixels of an edge counts as on it.
TDragMode HitTest(const TRect &Margins, int X, int Y, bool AllowMove, bool AllowResize);
TCursor CursorOf(TDragMode Mode);
// The rectangle a drag in Mode to X, Y gives; Current when the move is not allowed.
TRect DraggedRect(TDragMode Mode, const TRect &Sheet, const TRect &Current, const TPoint &Pressed,
                  const TRect &PressedRect, int X, int Y);
// True when the printer can print: a printer is installed or it prints into a file.
bool PrinterAvailable(const TPrinter &Printer);
// The printer's page in pixels; the screen's size without a printer or when the
// printer cannot tell. A failed read puts its message into Error (when given) instead
// of raising it: the page size is read while painting.
void PageSize(const TPrinter &Printer, int &Width, int &Height, std::string *Error = nullptr);
// The same with the page read by Read instead of by the printer.
void PageSize(const std::function<void(int &Width, int &Height)> &Read, int &Width, int &Height,
              std::string *Error = nullptr);
} // namespace TeePreviewPanel

// The pen of the margin lines: dotted unless changed.
class TPreviewChartPen : public TChartPen {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPreviewChartPen(TNotifyEvent onChange = {});
};

class TTeePreviewPanel : public TCustomTeePanelExtended {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowResize MEMBER AllowResize)
    Q_PROPERTY(bool AllowMove MEMBER AllowMove)
    Q_PROPERTY(bool AsBitmap READ AsBitmap WRITE SetAsBitmap)
    Q_PROPERTY(bool DragImage MEMBER DragImage)
    Q_PROPERTY(TeePreviewPanel::TTeePreviewPanelOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(TColor PaperColor READ PaperColor WRITE SetPaperColor)
    Q_PROPERTY(bool ShowImage READ ShowImage WRITE SetShowImage)
    Q_PROPERTY(bool SmoothBitmap READ SmoothBitmap WRITE SetSmoothBitmap)
    Q_PROPERTY(TChartPen *Margins READ Margins WRITE SetMargins)
    Q_PROPERTY(TTeeShadow *PaperShadow READ PaperShadow WRITE SetPaperShadow)
    Q_PROPERTY(std::string Title MEMBER Title)
public:
    explicit TTeePreviewPanel(TComponent *AOwner);
    ~TTeePreviewPanel() override;

    bool AllowResize = true;
    bool AllowMove = true;
    bool DragImage = false;
    std::string Title;
    std::function<void(TObject *Sender, bool DisableProportional, const TRect &NewMargins)> OnChangeMargins;
    std::function<void(TObject *Sender, TRect &PaperRect)> OnGetPaperRect;

    bool AsBitmap() const { return asBitmap_; }
    void SetAsBitmap(bool v) { SetBooleanProperty(asBitmap_, v); }
    TeePreviewPanel::TTeePreviewPanelOrientation Orientation() const { return orientation_; }
    void SetOrientation(TeePreviewPanel::TTeePreviewPanelOrientation v);
    TColor PaperColor() const { return paperColor_; }
    void SetPaperColor(TColor v);
    bool ShowImage() const { return showImage_; }
    void SetShowImage(bool v) { SetBooleanProperty(showImage_, v); }
    bool SmoothBitmap() const { return smoothBitmap_; }
    void SetSmoothBitmap(bool v) { SetBooleanProperty(smoothBitmap_, v); }
    TPreviewChartPen *Margins() const { return margins_.get(); }
    void SetMargins(TChartPen *v) { margins_->Assign(v); }
    TTeeShadow *PaperShadow() const { return paperShadow_.get(); }
    void SetPaperShadow(TTeeShadow *v) { paperShadow_->Assign(v); }

    TCustomTeePanel *Panel() const { return panels_.empty() ? nullptr : panels_.front(); }
    void SetPanel(TCustomTeePanel *Value);
    const std::vector<TCustomTeePanel *> &Panels() const { return panels_; }

    // The printer shown and printed on; the program's printer unless set.
    TPrinter &PreviewPrinter() const;
    void SetPreviewPrinter(TPrinter *Value) { printer_ = Value; }
    // The printer takes the orientation asked for, when there is one.
    void ApplyOrientation();
    // Reads the page size in place of the printer (a printer driver's stand-in).
    std::function<void(int &Width, int &Height)> PageReader;
    // Why the printer's page could not be read when the sheet was last laid out; empty
    // when it could. The sheet then has the screen's proportions and shows this text.
    const std::string &PageError() const { return pageError_; }

    // The sheet and the margin rectangle as last drawn, in control pixels.
    TRect PaperRect();
    TRect PanelRectOnSheet(TCustomTeePanel *APanel, const TRect &Sheet);
    // The margins the panel is shown and printed with: its proportional ones for this
    // printer's page when it asks for them and a printer (or the PDF file) is there,
    // otherwise its print margins. 15 all round without a panel.
    TRect MarginsOf(TCustomTeePanel *APanel);
    TRect MarginRect() const { return marginRect_; }
    TeePreviewPanel::TDragMode DragMode() const { return drag_; }

    void Print();
    void DrawContents(const TRect &r) override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void DrawPanel(TCanvas &Canvas, TCustomTeePanel &APanel, const TRect &R, bool Smooth);
    void PrintPanel(TCanvas &Canvas, TCustomTeePanel &APanel, const TRect &R);
    void DrawMarginLines(TCanvas &Canvas);
    std::vector<TCustomTeePanel *> panels_;
    std::unique_ptr<TPreviewChartPen> margins_;
    std::unique_ptr<TTeeShadow> paperShadow_;
    TPrinter *printer_ = nullptr;
    TeePreviewPanel::TTeePreviewPanelOrientation orientation_ = TeePreviewPanel::ppoDefault;
    TColor paperColor_ = 0xFFFFFF;
    bool asBitmap_ = false, showImage_ = true, smoothBitmap_ = true;
    TRect sheet_, marginRect_;
    TeePreviewPanel::TDragMode drag_ = TeePreviewPanel::dmNone;
    TPoint pressed_;
    TRect pressedRect_;
    std::string pageError_;
    void ReadPageSize(int &Width, int &Height);
};
