// A chart turned into a month calendar: a title row, a row of weekday names and six
// week rows of day cells inside the series' axes. Clicking a day selects it, the title
// offers the twelve months and two small buttons step a month back or on.
#pragma once

#include "chart/engine/Series.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/LocaleInfo.h"
#include "platform/rtl/SysUtils.h"

#include <functional>
#include <memory>
#include <string>

class TCalendarSeries;
class TSpeedButton;
class TPopupMenu;

namespace TeeCalendar {
void Register();
// Days of a month, February of leap years included.
int DaysInMonth(int Year, int Month);
} // namespace TeeCalendar

// One kind of calendar cell; its look is a shape's.
class TCalendarCell : public TTeeShape {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCalendarCell(TCustomTeePanel *Parent = nullptr) : TTeeShape(Parent) {}
};

// A cell whose text is a date written in a format of its own.
class TCalendarCellUpper : public TCalendarCell {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Format READ Format WRITE SetFormat)
    Q_PROPERTY(bool UpperCase READ UpperCase WRITE SetUpperCase)
public:
    explicit TCalendarCellUpper(TCustomTeePanel *Parent = nullptr) : TCalendarCell(Parent) {}
    const std::string &Format() const { return format_; }
    void SetFormat(const std::string &v);
    bool UpperCase() const { return upperCase_; }
    void SetUpperCase(bool v);
    void Assign(TPersistent *Source) override;
    std::string Text(SysUtils::TDateTime Value) const;

private:
    std::string format_;
    bool upperCase_ = false;
};

class TCalendarSeries : public TChartSeries, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double Date READ Date WRITE SetDate)
    Q_PROPERTY(TCalendarCell *Days READ Days WRITE SetDays)
    Q_PROPERTY(TCalendarCellUpper *Months READ Months WRITE SetMonths)
    Q_PROPERTY(bool NextButtonVisible READ NextButtonVisible WRITE SetNextButtonVisible)
    Q_PROPERTY(bool PreviousButtonVisible READ PreviousButtonVisible WRITE SetPreviousButtonVisible)
    Q_PROPERTY(TCalendarCell *Sunday READ Sunday WRITE SetSunday)
    Q_PROPERTY(TCalendarCell *Today READ Today WRITE SetToday)
    Q_PROPERTY(TCalendarCell *Trailing READ Trailing WRITE SetTrailing)
    Q_PROPERTY(TCalendarCellUpper *WeekDays READ WeekDays WRITE SetWeekDays)
public:
    explicit TCalendarSeries(TComponent *AOwner);
    ~TCalendarSeries() override;
    std::string EditorClassName() const override { return "TCalendarSeriesEditor"; }

    SysUtils::TDateTime Date() const { return date_; }
    void SetDate(SysUtils::TDateTime v);
    TCalendarCell *Days() const { return days_.get(); }
    void SetDays(TCalendarCell *v) { days_->Assign(v); }
    TCalendarCellUpper *Months() const { return months_.get(); }
    void SetMonths(TCalendarCellUpper *v) { months_->Assign(v); }
    TCalendarCell *Sunday() const { return sunday_.get(); }
    void SetSunday(TCalendarCell *v) { sunday_->Assign(v); }
    TCalendarCell *Today() const { return today_.get(); }
    void SetToday(TCalendarCell *v) { today_->Assign(v); }
    TCalendarCell *Trailing() const { return trailing_.get(); }
    void SetTrailing(TCalendarCell *v) { trailing_->Assign(v); }
    TCalendarCellUpper *WeekDays() const { return weekDays_.get(); }
    void SetWeekDays(TCalendarCellUpper *v) { weekDays_->Assign(v); }
    bool NextButtonVisible() const { return nextVisible_; }
    void SetNextButtonVisible(bool v);
    bool PreviousButtonVisible() const { return previousVisible_; }
    void SetPreviousButtonVisible(bool v);
    // Called before Date changes, with the new value, which it may replace.
    std::function<void(TCalendarSeries *, SysUtils::TDateTime &)> OnChange;

    // The first day of the week, 0 Monday ... 6 Sunday: the user's locale's when the series
    // is made.
    int FirstDayOfWeek = LocaleInfo::FirstDayOfWeek();
    int Rows() const;
    int ColumnPixel(double Column) const;
    int RowPixel(double Row) const;
    // The cell at column 1..7 and row 1..Rows().
    TRect CellRect(int Column, int Row) const;
    // Where the first day of the shown month stands (from the last drawing).
    int FirstDayColumn() const { return firstColumn_; }
    int FirstWeekRow() const { return firstRow_; }
    // The date under a pixel, or the current Date when there is none.
    SysUtils::TDateTime DateAt(int X, int Y) const;
    // A left click at a pixel of the chart.
    void Click(int X, int Y);
    void NextMonth();
    void PreviousMonth();
    // Month 1..12 of the same year, the day kept or lowered to the month's last.
    void ChooseMonth(int Month);
    TSpeedButton *NextButton() const { return next_; }
    TSpeedButton *PreviousButton() const { return previous_; }
    TPopupMenu *MonthsMenu() const { return menu_.get(); }

    void TeeEvent(TTeeEvent &Event) override;
    void DrawVisiblePoints() override;
    int PointIndexAt(int X, int Y) override;
    bool DrawsOnAxes() const override { return false; }
    int DefaultSampleCount() const override { return 1; }
    void SetupGalleryPreview(bool Enabled) override;
    void SetActive(bool v) override;
    void AttachedToChart() override;
    void DetachedFromChart() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    void DrawCell(TCalendarCell &Cell, int Column, int Row, const std::string &Text, int Columns = 1);
    void MakeButtons();
    void FreeButtons();
    void ShowButtons();
    void StepMonths(int Delta);
    SysUtils::TDateTime date_ = 0;
    std::unique_ptr<TCalendarCell> days_, sunday_, today_, trailing_;
    std::unique_ptr<TCalendarCellUpper> months_, weekDays_;
    bool nextVisible_ = true, previousVisible_ = true;
    int firstColumn_ = 1, firstRow_ = 3;
    TCustomAxisPanel *listening_ = nullptr;
    TSpeedButton *next_ = nullptr, *previous_ = nullptr;
    std::unique_ptr<TPopupMenu> menu_;
};
