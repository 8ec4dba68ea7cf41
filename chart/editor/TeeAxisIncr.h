// The two small dialogs of the axis page: the desired label increment of an axis
// (a standard date-time step or a typed number or duration) and its minimum or
// maximum (a number, or a date and a time). Both keep themselves open with a
// message while what was typed cannot be read.
#pragma once

#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <string>

class TChartAxis;

class TAxisIncrement : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAxisIncrement(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    double Increment = 0;
    bool IsDateTime = false;
    bool IsExact = false;
    int IStep = 27; // a standard step 0..26, 27 for none

    Q_INVOKABLE void RBStandardClick(TObject *Sender);
    Q_INVOKABLE void RBCustomClick(TObject *Sender);
    Q_INVOKABLE void CBExactClick(TObject *Sender);
    Q_INVOKABLE void CBStepsChange(TObject *Sender);
    Q_INVOKABLE void BOkClick(TObject *Sender);
    void FormShow(TObject *Sender);

private:
    void ChooseStandard();
    void ChooseCustom();
    // Reads ECustom into Increment; throws the conversion's error.
    void ReadIncrement();
    bool choosing_ = false;
};

class TAxisMaxMin : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAxisMaxMin(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    bool IsDateTime = false;
    double Value = 0;

    Q_INVOKABLE void BitBtn1Click(TObject *Sender);
    void FormShow(TObject *Sender);

private:
    void ReadValue();
};

namespace TeeAxisIncr {

// The names of the 27 standard date-time steps, shortest first.
const char *StepName(int Step);
// A duration as the dialog shows it: whole days, a blank and the time of the rest; an
// increment that is not above zero shows one second.
std::string CustomIncrementText(double Increment);
// What the axis page shows for an increment.
std::string IncrementText(bool IsDateTime, bool Exact, const std::string &ValuesFormat, double Increment);
// A time of day typed as h:n[:s[.z]], as a fraction of a day; EConvertError otherwise.
double StrToTime(const std::string &Text);
// "Incorrect value. Reason: <reason>" in a message box.
void ShowIncorrectValue(const std::string &Reason);
// Edits the axis's increment; true when the user pressed OK (the axis has it then).
bool EditAxisIncrement(TComponent *Page, TChartAxis *Axis);
// Edits the axis's minimum or maximum; true and the new value in Value on OK.
bool EditAxisMaxMin(TComponent *Page, TChartAxis *Axis, bool Maximum, double &Value);

} // namespace TeeAxisIncr
