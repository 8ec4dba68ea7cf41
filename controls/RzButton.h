// Push buttons of the control library: the framed button and the button with a glyph.
#pragma once

#include "controls/RzCommon.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/StdCtrls.h"

#include <memory>

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TRzButton : public TButton {
public:
    explicit TRzButton(TComponent *AOwner);
    bool HotTrack = false;
    TRzVisualStyle VisualStyle = vsWinXP;
};

class TRzBitBtn : public TRzButton {
public:
    explicit TRzBitBtn(TComponent *AOwner);
    ~TRzBitBtn() override;
    // The stock kinds give a caption and a modal result.
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind Value);
    TBitmap &Glyph() { return *glyph_; }
    TButtonLayout Layout = blGlyphLeft;
    int NumGlyphs = 2;

private:
    TBitBtnKind kind_ = bkCustom;
    std::unique_ptr<TBitmap> glyph_;
};
