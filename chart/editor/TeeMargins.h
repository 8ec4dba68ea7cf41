// The editor of a text box's margins: four sides and their unit, applied at once.
#pragma once

#include "chart/engine/TeEngine.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"

class TRzRadioGroup;

class TMarginsEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMarginsEditor(TComponent *AOwner);

    TMargins *Margins() const { return margins_; }
    void BindMargins(TMargins *Margins);
    TRzRadioGroup *RGUnits() const;
    TUpDown *UpDown(const char *Name) const { return dynamic_cast<TUpDown *>(FindComponent(Name)); }

    void RGUnitsClick(TObject *Sender);
    Q_INVOKABLE void ELeftChange(TObject *Sender);
    Q_INVOKABLE void ETopChange(TObject *Sender);
    Q_INVOKABLE void ERightChange(TObject *Sender);
    Q_INVOKABLE void EBottomChange(TObject *Sender);

private:
    void Side(const char *UpDownName, void (TMargins::*Set)(int));
    TMargins *margins_ = nullptr;
    bool binding_ = false;
};

namespace TeeMargins {
// The up-down's position, taken first from its edit's text when that holds a number in range.
int UpDownValue(TUpDown &UpDown);
// The unit of a radio item: 0 percent of the font, 1 percent of the size, others pixels.
TMarginUnits UnitOfItem(int Item);
// A margins editor without owner, shown borderless in the page.
TMarginsEditor *EmbedMarginsEditor(TWinControl *Page, TMargins *Margins);
} // namespace TeeMargins
