// The value format editor: one number, date-time, geographic or custom format text,
// assembled from check boxes and counts and parsed back into them when it opens.
#pragma once

#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <string>

class TFormatEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormatEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    // The format edited.
    std::string Format;
    // The format the controls describe now.
    std::string BuiltFormat() const;
    // The number format the number controls describe.
    std::string NumberFormat() const;

    Q_INVOKABLE void RadioGroup1Click(TObject *Sender);
    Q_INVOKABLE void RBIntegerClick(TObject *Sender);
    Q_INVOKABLE void CBThousandsClick(TObject *Sender);
    Q_INVOKABLE void CBPercentClick(TObject *Sender);
    Q_INVOKABLE void CBDateChange(TObject *Sender);
    Q_INVOKABLE void CBCustomChange(TObject *Sender);
    Q_INVOKABLE void CBGeoChange(TObject *Sender);
    void FormShow(TObject *Sender);

private:
    TRadioButton *Radio(const char *Name) const { return Control<TRadioButton>(Name); }
    TCheckBox *Check(const char *Name) const { return Control<TCheckBox>(Name); }
    TComboBox *Combo(const char *Name) const { return Control<TComboBox>(Name); }
    void RadioChanged();
    // Shows the format in the combo (listing it once) and checks its radio button.
    void ShowIn(const char *ComboName, const char *RadioName);

    bool changing_ = false;
    bool date_ = false;
    bool geo_ = false;
};

namespace TeeFormatting {

// The system's currency symbol as the number formats write it.
std::string CurrencyString();
// Edits Format; Result is the new format after OK, else Format itself. True on OK.
bool EditFormat(TCustomForm *Owner, const std::string &Format, std::string &Result, bool AllowDateTime);

} // namespace TeeFormatting
