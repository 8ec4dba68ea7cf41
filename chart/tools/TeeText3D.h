// Text drawn as filled letter outlines, so that it can lie at a depth of the chart, turn
// with the chart's projection, and take a hatch, a picture or a gradient as its fill.
#pragma once

#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TTeeFontEditor;

namespace TeeText3D {
// Registers the tool and its editor, once.
void Register();

using TPolygon = std::vector<TPoint>;
using TTextLines = std::vector<std::pair<std::string, TPoint>>;
// Where the letters' outlines come from: the figures of each line in the font, turned
// by the character orientation in degrees. The platform's glyph outlines unless a
// program puts its own here.
inline std::function<std::vector<TPolygon>(const TFont &, const TTextLines &, double)> OutlineSource;

// Drops the points at the end of a figure that repeat its first one, keeping at least two.
void TrimClosingPoints(TPolygon &Figure);
// For each figure, whether all its points lie inside one other figure (a hole, such as
// the inside of an "O"), by the even-odd rule.
std::vector<bool> FindHoles(const std::vector<TPolygon> &Figures);
} // namespace TeeText3D

class TText3DTool;
using TText3DError = std::function<void(TText3DTool *Sender, const std::string &Message)>;

class TText3DTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(TTeeFont *Font READ Font WRITE SetFont)
    Q_PROPERTY(TFloatXYZ *Position READ Position WRITE SetPosition)
    Q_PROPERTY(TFloatXYZ *Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(std::string Text READ Text WRITE SetText)
public:
    explicit TText3DTool(TComponent *AOwner);
    ~TText3DTool() override;

    double Angle() const { return angle_; }
    void SetAngle(double v);
    TTeeFont *Font() const { return font_.get(); }
    void SetFont(TTeeFont *v) { font_->Assign(v); }
    TFloatXYZ *Position() const { return position_.get(); }
    void SetPosition(TFloatXYZ *v) { position_->Assign(v); }
    TFloatXYZ *Rotation() const { return rotation_.get(); }
    void SetRotation(TFloatXYZ *v) { rotation_->Assign(v); }
    const std::string &Text() const { return text_; }
    void SetText(const std::string &v) { SetStringAndRepaint(text_, v); }

    // Told when the letters' outlines cannot be had (the font gives none for the text);
    // the text is then not drawn.
    TText3DError OnError;
    // Why the last drawing drew no text; empty when it drew or there was nothing to draw.
    const std::string &LastError() const { return error_; }

    // Makes the outlines of the text as the chart's canvas and the font give them, in
    // chart pixels; false, with the reason in LastError, when the font gives none.
    bool BuildOutline();
    const std::vector<TeeText3D::TPolygon> &Polygons() const { return polygons_; }
    const std::vector<bool> &Holes() const { return holes_; }

    void CopyFrom(TCustomChartElement *Source) override;
    void ChartNotify(int Stage) override;
    std::string EditorClassName() const override { return "TText3DEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(210); }
    std::string DescriptionText() const override { return TeeProTexts::Text(211); }

private:
    void Draw();
    void DrawPolygons(TColor Fill, TColor Back, TPoint Offset);
    void Fail(const std::string &Message);
    double angle_ = 0;
    std::unique_ptr<TTeeFont> font_;
    std::unique_ptr<TFloatXYZ> position_, rotation_;
    std::string text_;
    std::vector<TeeText3D::TPolygon> polygons_;
    std::vector<bool> holes_;
    std::string error_;
};

class TText3DEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TText3DEditor(TComponent *AOwner);
    TText3DTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TTeeFontEditor *FontEditor() const { return fontEditor_; }
    Q_INVOKABLE void MemoTextChange(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void Button2Click(TObject *Sender);
    Q_INVOKABLE void EPositionChange(TObject *Sender);
    void TBChange(TObject *Sender);

protected:

private:
    void FormShow();
    THeld<TText3DTool> tool_;
    TTeeFontEditor *fontEditor_ = nullptr;
    bool showing_ = false;
};
