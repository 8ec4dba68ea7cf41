// A text box that shows the chart's current page and page count, with two triangular
// buttons inside it that go to the previous and the next page.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeAnnToolEdit.h"
#include "chart/tools/TeeTools.h"
#include "platform/widgets/CustomForms.h"

#include <array>
#include <memory>

namespace TeePageNumTool {
// Registers the tool and its editor, once.
void Register();
// The format with its first two "%d" replaced by the page and the count; every other
// "%" stays as it stands.
std::string FormatPages(const std::string &Format, int Page, int Count);
} // namespace TeePageNumTool

class TPageNumTool : public TAnnotationTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *ButtonPen READ ButtonPen WRITE SetButtonPen)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(TTeeGradient *DisabledButton READ DisabledButton WRITE SetDisabledButton)
    Q_PROPERTY(TTeeGradient *EnabledButton READ EnabledButton WRITE SetEnabledButton)
    Q_PROPERTY(std::string Format READ Format WRITE SetFormat)
    Q_PROPERTY(bool ShowButtons READ ShowButtons WRITE SetShowButtons)
public:
    explicit TPageNumTool(TComponent *AOwner);
    ~TPageNumTool() override;

    TChartPen *ButtonPen() const { return buttonPen_.get(); }
    void SetButtonPen(TChartPen *v) { buttonPen_->Assign(v); }
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int v) { SetIntegerAndRepaint(buttonWidth_, TeeTools::ToolPixels("ButtonWidth", v)); }
    TTeeGradient *DisabledButton() const { return disabled_.get(); }
    void SetDisabledButton(TTeeGradient *v) { disabled_->Assign(v); }
    TTeeGradient *EnabledButton() const { return enabled_.get(); }
    void SetEnabledButton(TTeeGradient *v) { enabled_->Assign(v); }
    const std::string &Format() const { return format_; }
    void SetFormat(const std::string &v) { SetStringAndRepaint(format_, v); }
    bool ShowButtons() const { return showButtons_; }
    void SetShowButtons(bool v) { SetBooleanAndRepaint(showButtons_, v); }

    using TTriangle = std::array<TPoint, 3>;
    // The buttons' corners in chart pixels, from the box as last measured.
    TTriangle PreviousButton();
    TTriangle NextButton();
    int CurrentPage() const;
    int PageCount() const;

    std::string Text() const override;
    int TextOffset() const override;
    TRect GetTextBounds(int &NumLines, int &X, int &Y) override;
    void DrawAnnotation() override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TPageNumToolEdit"; }
    std::string DisplayName() const override { return TeeProTexts::Text(105); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(186);
    }

private:
    TRect Box();
    std::unique_ptr<TChartPen> buttonPen_;
    std::unique_ptr<TTeeGradient> disabled_, enabled_;
    int buttonWidth_ = 12;
    std::string format_ = "Page %d of %d";
    bool showButtons_ = true;
};

// The text-box editor with a first page for the paging buttons and the format.
class TPageNumToolEdit : public TAnnotationToolEdit {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPageNumToolEdit(TComponent *AOwner);
    TPageNumTool *PageTool() const { return dynamic_cast<TPageNumTool *>(Tool()); }
    Q_INVOKABLE void CBShowButtonsClick(TObject *Sender);
    Q_INVOKABLE void EButtonWidthChange(TObject *Sender);
    Q_INVOKABLE void EFormatChange(TObject *Sender);

protected:
    void ToolShown() override;

private:
    bool Writable() const { return PageTool() && showing_ && !updating_; }
};
