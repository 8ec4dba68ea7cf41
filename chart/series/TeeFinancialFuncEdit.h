// The editors of the price, candle and volume indicator functions. Each fills its
// controls from the edited function, stores them when the page applies, and lets every
// change enable the page's Apply button.
#pragma once

#include "chart/editor/TeeBaseFuncEdit.h"

#include <string>

// What the indicator editors share: a change of any control enables Apply, and the
// arrows' numbers and the locale's numbers are read one way.
class TIndicatorFuncEditor : public TBaseFunctionEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TIndicatorFuncEditor(TComponent *AOwner);
    Q_INVOKABLE void AnyChange(TObject *Sender);

protected:
    int Arrows(const char *UpDown) const;
    void SetArrows(const char *UpDown, double Value);
    std::string Text(const char *Edit) const;
    void SetNumber(const char *Edit, double Value);
    int Item(const char *Combo) const;
    void SetItem(const char *Combo, int Index);
    bool Checked(const char *CheckBox) const;
    void SetChecked(const char *CheckBox, bool Value);
};

class TADXFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TADXFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

class TMovAveFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMovAveFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

class TExpAveFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TExpAveFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    // The weight must be a number: anything else is refused before anything changes.
    void CheckSettings() override;
    void StoreSettings() override;
};

class TMACDFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMACDFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

class TBollingerFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBollingerFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    // The deviation must be a number: anything else is refused before anything changes.
    void CheckSettings() override;
    void StoreSettings() override;
};

// The volume series to read: "(none)" and the chart's series but the function's own.
class TVolumeFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TVolumeFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

class TCLVFuncEditor : public TVolumeFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCLVFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

class TOBVFuncEditor : public TVolumeFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TOBVFuncEditor(TComponent *AOwner);
};

class TCCIFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCCIFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

class TPVOFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPVOFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

class TSARFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSARFuncEditor(TComponent *AOwner);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

class TCompressFuncEditor : public TIndicatorFuncEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCompressFuncEditor(TComponent *AOwner);
    Q_INVOKABLE void RadioDateClick(TObject *Sender);
    Q_INVOKABLE void RadioTimeClick(TObject *Sender);
    Q_INVOKABLE void RadioPointsClick(TObject *Sender);
    Q_INVOKABLE void CBDatePeriodChange(TObject *Sender);
    Q_INVOKABLE void CBTimePeriodChange(TObject *Sender);
    Q_INVOKABLE void ENumChange(TObject *Sender);
    Q_INVOKABLE void ENumClick(TObject *Sender);

protected:
    void LoadSettings() override;
    void StoreSettings() override;

private:
    // A period radio button: no number of points, its list takes the focus.
    void PeriodChosen(const char *Combo);
    void Check(const char *Radio);
};

namespace TeeFinancialFuncEdit {
void Register();
} // namespace TeeFinancialFuncEdit
