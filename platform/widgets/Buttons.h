// Bitmap buttons and speed buttons.
#pragma once

#include "platform/widgets/StdCtrls.h"

#include <memory>

namespace Buttons {
Q_NAMESPACE
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
Q_ENUM_NS(TBitBtnKind)
} // namespace Buttons
using Buttons::TBitBtnKind;

class TBitBtn : public TButton {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Buttons::TBitBtnKind Kind READ Kind WRITE SetKind)
public:
    explicit TBitBtn(TComponent *AOwner);
    ~TBitBtn() override;
    TBitBtnKind Kind() const { return kind_; }
    // A stock kind brings its caption, its modal result and (OK, Cancel) its default role.
    void SetKind(TBitBtnKind Value);
    TBitmap &Glyph() { return *glyph_; }
    // Shows the glyph after it was changed; the bottom-left pixel is the transparent colour.
    void GlyphChanged();

private:
    TBitBtnKind kind_ = Buttons::bkCustom;
    std::unique_ptr<TBitmap> glyph_;
};

// A flat button drawn by itself; buttons of one GroupIndex (> 0) on the same parent
// stay down one at a time. Its glyph holds NumGlyphs images side by side: the first is
// drawn while enabled, the second (when there is one) while disabled.
class TSpeedButton : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool AllowAllUp MEMBER AllowAllUp)
    Q_PROPERTY(bool Flat MEMBER Flat)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
public:
    explicit TSpeedButton(TComponent *AOwner);
    ~TSpeedButton() override;
    // The bottom-left pixel is the transparent colour; call GlyphChanged after drawing on it.
    TBitmap &Glyph() { return *glyph_; }
    void GlyphChanged() { Invalidate(); }
    int NumGlyphs() const { return numGlyphs_; }
    // 1 to 4 images, as many as the glyph holds.
    void SetNumGlyphs(int Value);
    bool Down() const { return down_; }
    void SetDown(bool Value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int Value) { groupIndex_ = Value; }
    bool AllowAllUp = false;
    bool Flat = false;
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The left button went down on the button and is still held (the button keeps the
    // mouse while it is).
    bool Held() const { return pressed_; }
    // Held with the pointer over the button: drawn pushed in, and the release clicks.
    // Dragged off, the button comes up again until the pointer comes back.
    bool Pushed() const { return pressed_ && pressedInside_; }

private:
    void PaintGlyph(TCanvas &c, const TRect &r);
    bool down_ = false;
    bool pressed_ = false;
    bool pressedInside_ = false;
    int groupIndex_ = 0;
    int numGlyphs_ = 1;
    std::unique_ptr<TBitmap> glyph_;
};
