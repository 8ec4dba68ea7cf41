// The shape series' editor: figure, colours, border, pattern, gradient and
// transparency; the text and its alignment; the corners and their units; the font.
#pragma once

#include "chart/editor/TeeShape.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TTeeFontEditor;

class TChartShapeEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartShapeEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TChartShape *Shape() const { return shape_; }
    TTeeFontEditor *FontEditor() const { return fontEditor_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBStyleChange(TObject *Sender);
    Q_INVOKABLE void CBTransClick(TObject *Sender);
    Q_INVOKABLE void BShapeBrushClick(TObject *Sender);
    Q_INVOKABLE void CBRoundClick(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void MemoTextChange(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void RGVertAlignClick(TObject *Sender);
    Q_INVOKABLE void RGAlignClick(TObject *Sender);
    Q_INVOKABLE void SEX0Change(TObject *Sender);
    Q_INVOKABLE void SEY0Change(TObject *Sender);
    Q_INVOKABLE void SEX1Change(TObject *Sender);
    Q_INVOKABLE void SEY1Change(TObject *Sender);
    Q_INVOKABLE void CBUnitsChange(TObject *Sender);

private:
    bool Guarded() const { return !filling_ && shape_; }
    void ApplyRoundRule();
    // A typed corner that is a number goes to its coordinate; anything else is ignored.
    void PositionChanged(const char *Edit, void (TChartShape::*Set)(double));
    THeld<TChartShape> shape_;
    TTeeFontEditor *fontEditor_ = nullptr;
    bool filling_ = true;
};

namespace TeeShapeEdi {
void Register();
} // namespace TeeShapeEdi
