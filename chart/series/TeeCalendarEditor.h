// The calendar's editor: which rows, days and buttons show, the grid pen, and a page of
// shape settings for each kind of cell.
#pragma once

#include "chart/series/TeeCalendar.h"
#include "platform/widgets/CustomForms.h"

#include <map>
#include "platform/HeldComponent.h"

class TFormTeeShape;

class TCalendarSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCalendarSeriesEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCalendarSeries *Series() const { return series_; }
    // The shape pages of a cell's tab, made when the tab is first shown; nullptr before.
    TFormTeeShape *CellEditor(const std::string &Tab) const;

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CheckClick(TObject *Sender);

private:
    void PageChanged();
    TCalendarCell *CellOfTab(const std::string &Tab) const;
    THeld<TCalendarSeries> series_;
    std::map<std::string, TFormTeeShape *> cellEditors_;
    bool showing_ = false;
};

namespace TeeCalendarEditor {
void Register();
} // namespace TeeCalendarEditor
