// A text box that behaves as a hyperlink: underlined navy text, the hand cursor over
// it, a hint of its own, and a left click that opens its web or mail address.
#pragma once

#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeAnnToolEdit.h"
#include "chart/tools/TeeTools.h"

#include <memory>
#include <string>

class THintWindow;

namespace TeeLinkTool {
// Registers the tool and its editor, once.
void Register();
} // namespace TeeLinkTool

class TLinkTool : public TAnnotationTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Hint READ Hint WRITE SetHint)
    Q_PROPERTY(std::string URL READ URL WRITE SetURL)
public:
    explicit TLinkTool(TComponent *AOwner);
    ~TLinkTool() override;

    const std::string &Hint() const { return hint_; }
    void SetHint(const std::string &v) { hint_ = v; }
    const std::string &URL() const { return url_; }
    // A new, non-empty address also becomes the text of a link that has none.
    void SetURL(const std::string &v);
    // What a click opens: the address, else a text that looks like one; empty when
    // that is no http, https or mail address.
    std::string Target() const;
    // The window that shows the hint at once while the mouse is over the link
    // (nullptr before the first time).
    THintWindow *HintWindow() const { return tip_.get(); }

    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TLinkToolEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(233); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(234);
    }

private:
    void RestoreHint();
    std::string hint_, url_;
    // The chart's own hint while the link's is shown in its place.
    std::string savedHint_;
    bool hintShown_ = false;
    std::unique_ptr<THintWindow> tip_;
};

// The annotation editor with a page for the address, the hint and the text.
class TLinkToolEditor : public TAnnotationToolEdit {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TLinkToolEditor(TComponent *AOwner);
    Q_INVOKABLE void EURLChange(TObject *Sender);
    Q_INVOKABLE void EHintChange(TObject *Sender);
    Q_INVOKABLE void ETextChange(TObject *Sender);

protected:
    void ToolShown() override;

private:
    TLinkTool *Link() const { return dynamic_cast<TLinkTool *>(Tool()); }
    bool Writable() const { return Link() && showing_ && !updating_; }
};
