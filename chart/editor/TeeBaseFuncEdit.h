// The base of every function editor: a borderless form embedded in the function page
// that loads the function's settings when shown and stores them when the page applies.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TBaseFunctionEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBaseFunctionEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    // The edited function: the object in the form's tag when it shows, nullptr while
    // the series has no function of the chosen kind yet.
    TTeeFunction *EditedFunction() const { return edited_; }
    // What the page edits: its series and the function kind chosen on it.
    TChartSeries *Series = nullptr;
    TTeeClassRef FunctionClass;
    // True while the controls are being filled.
    bool Creating() const { return creating_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    // The page's Apply: every field is read and checked before anything changes (a
    // field that cannot be read raises and leaves the function as it was), then a
    // function of the chosen kind is made when there is none, and the settings are
    // stored with recalculation held until the last one.
    bool FormCloseQuery();
    // Reads every field without storing; raises what a field that cannot be read raises.
    void CheckFields() { CheckSettings(); }
    // Enables the page's Apply button; every control change calls it.
    void EnableApply();
    // The page's Apply button ("BApply" of the owner), nullptr without one.
    TControl *ApplyButton() const;
    // The chart's series editors show, by title, each with its series as the object.
    void AddChartSeries(TStrings &List) const;

protected:
    virtual void LoadSettings() {}
    // Reads every field; raises what a field that cannot be read raises.
    virtual void CheckSettings() {}
    virtual void StoreSettings() {}
    void Load(const char *Resource);

private:
    TTeeFunction *edited_ = nullptr;
    bool creating_ = false;
};

namespace TeeBaseFuncEdit {
// Makes the function editors known to form descriptions and the class registry.
void Register();
} // namespace TeeBaseFuncEdit
