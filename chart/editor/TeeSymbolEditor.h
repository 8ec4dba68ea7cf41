// The editor of a legend's symbol: width and its unit, side, continuity, visibility,
// border, squareness, gradient and shadow, applied at once.
#pragma once

#include "chart/editor/TeePenDlg.h"

class TLegendSymbol;

class TSymbolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSymbolEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCheckBox *Check(const char *Name) const { return Control<TCheckBox>(Name); }

    TLegendSymbol *TheSymbol = nullptr;
    bool Filling = true;
    void BindSymbol(TLegendSymbol *Symbol);

    Q_INVOKABLE void SEColWiChange(TObject *Sender);
    Q_INVOKABLE void CBColWUnitsChange(TObject *Sender);
    Q_INVOKABLE void CBSymbolPosChange(TObject *Sender);
    Q_INVOKABLE void CBContinuousClick(TObject *Sender);
    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBSymPenClick(TObject *Sender);
    Q_INVOKABLE void CBSquaredClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);

private:
    bool Writable() const { return TheSymbol && !Filling; }
};
