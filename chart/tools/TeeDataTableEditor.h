// The data-table tool's editor: grid pens, order, manual or automatic position, the
// titles column (visibility, colours, side, symbol, font) and the cell font.
#pragma once

#include "chart/tools/TeeDataTableTool.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

class TSymbolEditor;
class TTeeFontEditor;

class TDataTableEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDataTableEditor(TComponent *AOwner);
    TDataTableTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TSymbolEditor *SymbolEditor() const { return symbolEditor_; }
    TTeeFontEditor *LegendFontEditor() const { return legendFontEditor_; }
    TTeeFontEditor *FontEditor() const { return fontEditor_; }

    Q_INVOKABLE void CBInvertedClick(TObject *Sender);
    Q_INVOKABLE void CBAutoPositionClick(TObject *Sender);
    Q_INVOKABLE void ELeftChange(TObject *Sender);
    Q_INVOKABLE void ETopChange(TObject *Sender);
    Q_INVOKABLE void CBLegendVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBFontSeriesColorClick(TObject *Sender);
    Q_INVOKABLE void CBOtherSideClick(TObject *Sender);

protected:

private:
    void FormShow();
    void EnablePosition();
    THeld<TDataTableTool> tool_;
    bool filling_ = true;
    TSymbolEditor *symbolEditor_ = nullptr;
    TTeeFontEditor *legendFontEditor_ = nullptr;
    TTeeFontEditor *fontEditor_ = nullptr;
};

namespace TeeDataTableEditor {
// Makes the editor known by its class name, once.
void Register();
} // namespace TeeDataTableEditor
