/*
 * Draws one month as a grid of seven columns and six week rows under an optional title and weekday
 * row, and lets clicks, a month menu and two buttons change the date. The month shown follows from
 * date_, which user actions change through SetDate. Drawing stores firstColumn_ and firstRow_, and
 * hit testing reads them back, so a click is resolved against the layout last drawn. Attaching to
 * a chart registers the series as a listener and creates the buttons; detaching or destroying it
 * undoes both.
 */
#include "chart/series/TeeCalendar.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeCalendarEditor.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Menus.h"

#include <algorithm>
#include <cmath>
#include <utility>

using SysUtils::TDateTime;

namespace {

// 1 Monday ... 7 Sunday.
int IsoWeekDay(TDateTime d) { return (SysUtils::DayOfWeek(d) + 5) % 7 + 1; }

// Day D of the month Months away from Year/Month, the day lowered to that month's last.
TDateTime ShiftedDate(int Year, int Month, int Day, int Months)
{
    // dates stay within years 1 to 9999: stepping past either end stays in its last month
    int m = std::clamp(Year * 12 + (Month - 1) + Months, 12, 9999 * 12 + 11);
    // m counts months from year 0, so one division carries across years: January 2024 less one
    // month is 24287, giving year 2023 and month 12.
    const int y = m / 12;
    m = m % 12 + 1;
    // 31 January moved one month on becomes 29 February in 2024 and 28 February in 2023.
    return SysUtils::EncodeDate(y, m, std::min(Day, TeeCalendar::DaysInMonth(y, m)));
}

} // namespace

namespace TeeCalendar {

// Month counts from 1; the remainder wraps 13 round to January. Century years are leap only when
// 400 divides them: 2000 has a 29 February, 1900 has not.
int DaysInMonth(int Year, int Month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    return Month == 2 && leap ? 29 : days[(Month - 1) % 12];
}

} // namespace TeeCalendar

// ---------------------------------------------------------------------------------
// TCalendarCellUpper

void TCalendarCellUpper::SetFormat(const std::string &v)
{
    if (v != format_) {
        format_ = v;
        Repaint();
    }
}

void TCalendarCellUpper::SetUpperCase(bool v)
{
    if (v != upperCase_) {
        upperCase_ = v;
        Repaint();
    }
}

void TCalendarCellUpper::Assign(TPersistent *Source)
{
    // A source of another cell kind has no format or case to give, so only the base part is copied
    // from it.
    if (auto *c = dynamic_cast<TCalendarCellUpper *>(Source)) {
        format_ = c->format_;
        upperCase_ = c->upperCase_;
    }
    TCalendarCell::Assign(Source);
}

std::string TCalendarCellUpper::Text(TDateTime Value) const
{
    const std::string t = SysUtils::FormatDateTime(format_, Value);
    return upperCase_ ? SysUtils::UpperCase(t) : t;
}

// ---------------------------------------------------------------------------------
// TCalendarSeries

TCalendarSeries::TCalendarSeries(TComponent *AOwner)
    : TChartSeries(AOwner), days_(std::make_unique<TCalendarCell>()), sunday_(std::make_unique<TCalendarCell>()),
      today_(std::make_unique<TCalendarCell>()), trailing_(std::make_unique<TCalendarCell>()),
      months_(std::make_unique<TCalendarCellUpper>()), weekDays_(std::make_unique<TCalendarCellUpper>())
{
    // The whole part of a date-time is the day, so the time of day is dropped.
    date_ = std::floor(SysUtils::Now());
    days_->SetTransparentByDefault();
    months_->SetTransparentByDefault();
    months_->SetFormat("mmmm, yyyy");
    // clDefault stands for a colour not chosen yet; AttachedToChart replaces it with one from the
    // chart's palette.
    for (TCalendarCell *c : {sunday_.get(), today_.get()}) {
        c->Shadow()->SetVisible(false);
        c->Font()->SetColor(clWhite);
        c->SetColor(clDefault);
    }
    trailing_->SetTransparentByDefault();
    trailing_->Font()->SetColor(0x808080);
    weekDays_->Pen()->SetVisible(false);
    weekDays_->SetFormat("ddd");
    // Comes after the settings above so that the recorded defaults include them.
    for (TCalendarCell *c : {days_.get(), sunday_.get(), today_.get(), trailing_.get(),
                             static_cast<TCalendarCell *>(months_.get()), static_cast<TCalendarCell *>(weekDays_.get())})
        c->RecordDefaults();
    // The calendar has a single point, the index 0 that PointIndexAt reports anywhere over the day
    // grid.
    AddNullPoint();
    SetShowInLegend(false);
    UseSeriesColor = false;
    // the marks stand at the points over the month: of many, only those on top show
    SkipsCoveredMarks = true;
    RecordDefaults();
}

TCalendarSeries::~TCalendarSeries()
{
    // The chart's listener list must not keep a pointer to a destroyed series.
    if (listening_)
        listening_->RemoveListener(this);
    FreeButtons();
}

std::optional<bool> TCalendarSeries::PropStored(std::string_view name) const
{
    // the default is the day the series was made: a stored calendar keeps its own day
    if (name == "Date")
        return true;
    return TChartSeries::PropStored(name);
}

void TCalendarSeries::SetDate(TDateTime v)
{
    // a date outside years 1 to 9999 has no month to show: one given by a program is
    // ignored, one read from a stored chart refused by name, as the program never stores it
    static const TDateTime first = SysUtils::EncodeDate(1, 1, 1), last = SysUtils::EncodeDate(9999, 12, 31) + 1;
    // Written as a negated range so that NaN, which fails every comparison, is rejected too. The
    // upper bound is exclusive, which admits any time of day on 31 December 9999.
    if (!(v >= first && v < last)) {
        if (IsLoading())
            throw ChartException("Date must be within the years 1 to 9999 (" + SysUtils::FloatToStr(v) + " given)");
        return;
    }
    if (v == date_)
        return;
    // The handler runs before the date is stored and may set the date itself, hence the second
    // comparison below.
    if (OnChange)
        OnChange(this, v);
    if (v != date_) {
        date_ = v;
        RepaintChart();
    }
}

// Six week rows plus one for each visible header: 8 with both, 6 with neither. Six always suffice,
// as 31 days starting in the last column take 6 + 31 = 37 of the 42 cells.
int TCalendarSeries::Rows() const { return 8 - !weekDays_->Visible() - !months_->Visible(); }

// Pixel of a column boundary, 0 being the left edge of the grid and 7 the right. Fractions are
// allowed, so 2.5 is the middle of the third column. Each boundary is scaled from the full axis
// size, so rounding errors don't add up across cells.
int TCalendarSeries::ColumnPixel(double Column) const
{
    const TChartAxis *a = GetHorizAxis();
    return a ? TeCanvas::Round(a->IAxisSize() * Column / 7) + a->IStartPos() : 0;
}

int TCalendarSeries::RowPixel(double Row) const
{
    const TChartAxis *a = GetVertAxis();
    return a ? TeCanvas::Round(a->IAxisSize() * Row / Rows()) + a->IStartPos() : 0;
}

TRect TCalendarSeries::CellRect(int Column, int Row) const
{
    // Column and Row count from 1. The rectangle is inset by one pixel on each side, clear of the
    // grid lines: with columns 100 pixels wide from 0, column 1 spans 1 to 99.
    return TRect(ColumnPixel(Column - 1) + 1, RowPixel(Row - 1) + 1, ColumnPixel(Column) - 1, RowPixel(Row) - 1);
}

void TCalendarSeries::DrawCell(TCalendarCell &Cell, int Column, int Row, const std::string &Text, int Columns)
{
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    TRect r(ColumnPixel(Column - 1) + 1, RowPixel(Row - 1) + 1, ColumnPixel(Column + Columns - 1) - 1,
            RowPixel(Row) - 1);
    // The shape shrinks by the shadow's size so that shape and shadow together stay inside the
    // cell.
    if (const TTeeShadow *s = Cell.ShadowIfAny(); s && s->Visible()) {
        r.Right -= s->HorizSize() + 1;
        r.Bottom -= s->VertSize() + 1;
    }
    // Click tests the month title against these bounds. A cell object drawn many times, such as
    // days_, keeps only the bounds of its last drawing.
    Cell.ShapeBounds = r;
    Cell.SetParentPanel(chart);
    Cell.PaintRotated(r, 0, StartZ);
    if (Text.empty())
        return;
    c.AssignFont(*Cell.Font());
    c.SetTextAlign(GDI::TA_CENTER);
    c.SetBackgroundMode(cbmTransparent);
    const int x = ColumnPixel(Column - 1 + Columns * 0.5);
    // The height of a fixed letter, not of the text itself, keeps all labels of a row on one line.
    const int y = RowPixel(Row - 0.5) - c.TextHeight("W") / 2;
    if (chart->View3D())
        c.TextOut3D(x, y, StartZ, Text);
    else
        c.TextOut(x, y, Text);
    c.SetTextAlign(GDI::TA_LEFT);
}

void TCalendarSeries::DrawVisiblePoints()
{
    TChartSeries::DrawVisiblePoints();
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !GetHorizAxis() || !GetVertAxis())
        return;
    int Y = 0, M = 0, D = 0;
    SysUtils::DecodeDate(date_, Y, M, D);
    if (weekDays_->Visible()) {
        const int row = months_->Visible() ? 2 : 1;
        // 1 January 1899 was a Sunday, so day 2 is a Monday. With FirstDayOfWeek 0 the columns run
        // from Monday; with 6 the first column takes day 8, a Sunday.
        for (int col = 1; col <= 7; ++col)
            DrawCell(*weekDays_, col, row, weekDays_->Text(SysUtils::EncodeDate(1899, 1, col + FirstDayOfWeek + 1)));
    }
    if (months_->Visible())
        DrawCell(*months_, 1, 1, months_->Text(date_), 7);
    const int w = IsoWeekDay(SysUtils::EncodeDate(Y, M, 1));
    // Column of the month's first day. For a Wednesday (3) it is 3 when weeks start on Monday (0)
    // and 4 when they start on Sunday (6). Adding 6 keeps the remainder from going negative.
    firstColumn_ = (w - FirstDayOfWeek + 6) % 7 + 1;
    // Row 3 below both headers, 2 below one and 1 with none. DateAt and PointIndexAt rely on this
    // value too.
    firstRow_ = (weekDays_->Visible() ? 3 : 2) - !months_->Visible();
    const int rows = Rows();
    if (trailing_->Visible() && firstColumn_ > 1) {
        // January borrows from December of the year before. In year 1 that gives year 0, which
        // only serves to look up December's 31 days and is never encoded as a date.
        int py = Y, pm = M - 1;
        if (pm == 0) {
            pm = 12;
            --py;
        }
        const int n = TeeCalendar::DaysInMonth(py, pm);
        // Ends on the previous month's last day just before firstColumn_: with 31 days and
        // firstColumn_ 3, columns 1 and 2 show 30 and 31.
        for (int col = 1; col < firstColumn_; ++col)
            DrawCell(*trailing_, col, firstRow_, std::to_string(n - (firstColumn_ - 1) + col));
    }
    int col = firstColumn_, row = firstRow_;
    const auto step = [&] {
        if (++col > 7) {
            col = 1;
            ++row;
        }
    };
    const int length = TeeCalendar::DaysInMonth(Y, M);
    for (int d = 1; d <= length; ++d, step()) {
        // columns hold the weekdays from the first day of the week on; 6 is Sunday
        const bool sunday = (col - 1 + FirstDayOfWeek) % 7 == 6;
        // today_ marks the day of date_, whatever the clock says, and wins over the Sunday look.
        // When it is hidden, the day is drawn like its neighbours.
        TCalendarCell &cell = d == D && today_->Visible() ? *today_ : sunday ? *sunday_ : *days_;
        DrawCell(cell, col, row, std::to_string(d));
    }
    // The days of the next month until the last row is full (step moves row on).
    for (int d = 1; trailing_->Visible() && row <= rows; ++d) {
        // At most 14 days are added, when a 28-day February starts in column 1, so the next
        // month's length never matters.
        DrawCell(*trailing_, col, row, std::to_string(d));
        step();
    }
    if (Pen.Visible()) {
        TCanvas3D &c = chart->Canvas();
        c.AssignPen(Pen);
        // The lines start at the top of the first week row, leaving the headers without a grid.
        const int top = RowPixel(firstRow_ - 1), bottom = GetVertAxis()->IEndPos();
        const int left = GetHorizAxis()->IStartPos(), right = GetHorizAxis()->IEndPos();
        const auto line = [&](int x0, int y0, int x1, int y1) {
            if (chart->View3D())
                c.LineAtZ(x0, y0, x1, y1, StartZ);
            else
                c.Line(x0, y0, x1, y1);
        };
        for (int k = 0; k <= 7; ++k)
            line(ColumnPixel(k), top, ColumnPixel(k), bottom);
        for (int k = firstRow_ - 1; k <= rows; ++k)
            line(left, RowPixel(k), right, RowPixel(k));
    }
}

// The inverse of the layout in DrawVisiblePoints. Where no date can be picked, such as a header, a
// hidden trailing day or an axis without size, it returns date_, which SetDate then ignores.
TDateTime TCalendarSeries::DateAt(int X, int Y) const
{
    const TChartAxis *h = GetHorizAxis(), *v = GetVertAxis();
    if (!h || !v || h->IAxisSize() <= 0 || v->IAxisSize() <= 0)
        return date_;
    // A point a full axis size from the start gives column 8 and so keeps the current date.
    const int column = int(std::trunc((X - h->IStartPos()) / (h->IAxisSize() / 7.0))) + 1;
    const int row = int(std::trunc((Y - v->IStartPos()) / (v->IAxisSize() / double(Rows())))) + 1;
    if (row < firstRow_ || column < 1 || column > 7 || row > Rows())
        return date_;
    int y = 0, m = 0, d = 0;
    SysUtils::DecodeDate(date_, y, m, d);
    const int length = TeeCalendar::DaysInMonth(y, m);
    if (row == firstRow_ && column < firstColumn_) {
        if (!trailing_->Visible())
            return date_;
        // At January of year 1 ShiftedDate is held at that same month, which the comparison of
        // months below detects.
        const TDateTime previous = ShiftedDate(y, m, 1, -1);
        int py = 0, pm = 0, pd = 0;
        SysUtils::DecodeDate(previous, py, pm, pd);
        if (pm == m)
            return date_; // no month before January of year 1
        TDateTime result = date_;
        SysUtils::TryEncodeDate(py, pm, column + TeeCalendar::DaysInMonth(py, pm) + 1 - firstColumn_, result);
        return result;
    }
    // With firstColumn_ 3 the first week holds days 1 to 5, so column 1 of the next row gives 1 +
    // 7 - 3 + 1 = 6.
    const int day = column + 7 * (row - firstRow_) - firstColumn_ + 1;
    // Days beyond the month's end count on into the next: 33 in a 31-day month is the 2nd.
    if (day > length) {
        if (!trailing_->Visible())
            return date_;
        const TDateTime next = ShiftedDate(y, m, 1, 1);
        int ny = 0, nm = 0, nd = 0;
        SysUtils::DecodeDate(next, ny, nm, nd);
        if (nm == m)
            return date_; // no month after December 9999
        TDateTime result = date_;
        SysUtils::TryEncodeDate(ny, nm, std::min(day - length, TeeCalendar::DaysInMonth(ny, nm)), result);
        return result;
    }
    return SysUtils::EncodeDate(y, m, day);
}

int TCalendarSeries::PointIndexAt(int X, int Y)
{
    const TChartAxis *h = GetHorizAxis(), *v = GetVertAxis();
    if (!Active() || !h || !v)
        return -1;
    // The grid starts at the first week row, so the title and weekday names are not part of the
    // point.
    const bool inside = X >= h->IStartPos() && X <= h->IEndPos() && Y >= RowPixel(firstRow_ - 1) && Y <= v->IEndPos();
    return inside ? 0 : -1;
}

void TCalendarSeries::Click(int X, int Y)
{
    const TRect &title = months_->ShapeBounds;
    // The title is tested first; a click on it opens the month menu and leaves the date alone
    // until a month is chosen.
    if (months_->Visible() && X >= title.Left && X <= title.Right && Y >= title.Top && Y <= title.Bottom) {
        // Built on the first use and kept for later clicks.
        if (!menu_) {
            menu_ = std::make_unique<TPopupMenu>(nullptr);
            for (int m = 1; m <= 12; ++m) {
                auto *item = new TMenuItem(menu_.get());
                // Only the month's name is taken from this date; its year and day have no effect.
                item->Caption = SysUtils::FormatDateTime("mmmm", SysUtils::EncodeDate(2000, m, 1));
                item->OnClick = [this, m](TObject *) { ChooseMonth(m); };
                menu_->Items()->Add(item);
            }
        }
        TPoint at(X, Y);
        // The menu opens at screen coordinates, while the click came in those of the chart.
        if (auto *control = dynamic_cast<TControl *>(ParentChart()))
            at = control->ClientToScreen(at);
        menu_->Popup(at.X, at.Y);
        return;
    }
    if (PointIndexAt(X, Y) == 0)
        SetDate(DateAt(X, Y));
}

void TCalendarSeries::StepMonths(int Delta)
{
    int y = 0, m = 0, d = 0;
    SysUtils::DecodeDate(date_, y, m, d);
    // The lowered day becomes the new date and isn't restored later: 31 January, then 29 February,
    // then 29 March 2024.
    SetDate(ShiftedDate(y, m, d, Delta));
}

void TCalendarSeries::NextMonth() { StepMonths(1); }
void TCalendarSeries::PreviousMonth() { StepMonths(-1); }

void TCalendarSeries::ChooseMonth(int Month)
{
    int y = 0, m = 0, d = 0;
    SysUtils::DecodeDate(date_, y, m, d);
    // A shift of 0 still lowers the day where needed, so choosing February from 31 May gives its
    // last day.
    SetDate(ShiftedDate(y, Month, d, 0));
}

void TCalendarSeries::TeeEvent(TTeeEvent &Event)
{
    // Events arrive through the chart's Listeners, which AttachedToChart joins.
    if (auto *e = dynamic_cast<TTeeMouseEvent *>(&Event); e && e->Event == 0 && e->Button == Controls::mbLeft)
        Click(e->X, e->Y);
}

void TCalendarSeries::MakeButtons()
{
    // The buttons are real controls and need a windowed parent; on any other chart the series does
    // without them.
    auto *parent = dynamic_cast<TWinControl *>(ParentChart());
    if (!parent)
        return;
    const auto make = [&](TSpeedButton *&b, const char *caption, int left, int delta) {
        // An existing button is kept, so MakeButtons can be called again to add just the one still
        // absent.
        if (b)
            return;
        b = new TSpeedButton(nullptr);
        b->Flat = true;
        b->SetCaption(caption);
        b->SetBounds(left, 6, 20, 20);
        b->SetParent(parent);
        b->OnClick = [this, delta](TObject *) { StepMonths(delta); };
        // The button has no owner, yet its parent may destroy it; Notification then clears the
        // pointer before FreeButtons could delete it twice.
        b->FreeNotification(this);
    };
    if (previousVisible_)
        make(previous_, "<", 6, -1);
    if (nextVisible_)
        make(next_, ">", 30, 1);
    ShowButtons();
}

void TCalendarSeries::FreeButtons()
{
    // The pointer is cleared and the notification withdrawn before the delete, so destroying the
    // button doesn't call back into this series.
    for (TSpeedButton **b : {&previous_, &next_})
        if (TSpeedButton *gone = std::exchange(*b, nullptr)) {
            gone->RemoveFreeNotification(this);
            delete gone;
        }
}

void TCalendarSeries::ShowButtons()
{
    if (previous_)
        previous_->SetVisible(Active() && previousVisible_);
    if (next_)
        next_->SetVisible(Active() && nextVisible_);
}

void TCalendarSeries::SetNextButtonVisible(bool v)
{
    nextVisible_ = v;
    // A button is created when first wanted. Without a chart none is made yet, and AttachedToChart
    // does it later from the stored flag. Hiding keeps the button.
    if (v && !next_)
        MakeButtons();
    ShowButtons();
}

void TCalendarSeries::SetPreviousButtonVisible(bool v)
{
    previousVisible_ = v;
    if (v && !previous_)
        MakeButtons();
    ShowButtons();
}

void TCalendarSeries::SetActive(bool v)
{
    TChartSeries::SetActive(v);
    // The buttons are separate controls, so hiding the series doesn't hide them by itself.
    ShowButtons();
}

void TCalendarSeries::Notification(TComponent *AComponent, TOperation Operation)
{
    TChartSeries::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) {
        if (AComponent == next_)
            next_ = nullptr;
        if (AComponent == previous_)
            previous_ = nullptr;
    }
}

void TCalendarSeries::AttachedToChart()
{
    TChartSeries::AttachedToChart();
    TCustomAxisPanel *chart = ParentChart();
    for (TCalendarCell *c : {days_.get(), sunday_.get(), today_.get(), trailing_.get(),
                             static_cast<TCalendarCell *>(months_.get()), static_cast<TCalendarCell *>(weekDays_.get())})
        c->SetParentPanel(chart);
    // Existing buttons sit on the former parent, so they are made anew for this chart.
    FreeButtons();
    if (!chart)
        return;
    // Remembered so that detaching and the destructor can leave the list of the very chart that
    // was joined.
    listening_ = chart;
    TeeProcs::AddToListOnce(chart->Listeners, this);
    MakeButtons();
    // Only an unset colour is filled in. Once taken from a palette it is kept when the series
    // moves to another chart.
    if (today_->Color() == clDefault)
        today_->SetColor(chart->PaletteColor(3));
    if (sunday_->Color() == clDefault)
        sunday_->SetColor(chart->PaletteColor(0));
}

void TCalendarSeries::DetachedFromChart()
{
    if (listening_)
        listening_->RemoveListener(this);
    // Cleared so that the destructor doesn't leave the list a second time.
    listening_ = nullptr;
    FreeButtons();
    TChartSeries::DetachedFromChart();
    for (TCalendarCell *c : {days_.get(), sunday_.get(), today_.get(), trailing_.get(),
                             static_cast<TCalendarCell *>(months_.get()), static_cast<TCalendarCell *>(weekDays_.get())})
        c->SetParentPanel(nullptr);
}

void TCalendarSeries::SetupGalleryPreview(bool Enabled)
{
    TChartSeries::SetupGalleryPreview(Enabled);
    Pen.SetVisible(false);
    days_->Font()->SetSize(6);
    sunday_->Font()->SetSize(6);
    today_->Font()->SetSize(6);
    weekDays_->Font()->SetSize(5);
    weekDays_->Shadow()->SetVisible(false);
    // Without the title the weekday row and six weeks share the height, so Rows() is 7 instead of
    // 8.
    months_->SetVisible(false);
    trailing_->SetVisible(false);
    SetPreviousButtonVisible(false);
    SetNextButtonVisible(false);
}

void TCalendarSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TCalendarSeries *>(Source)) {
        // Written directly rather than through SetDate, so copying doesn't fire OnChange.
        date_ = s->date_;
        days_->Assign(s->days_.get());
        sunday_->Assign(s->sunday_.get());
        today_->Assign(s->today_.get());
        trailing_->Assign(s->trailing_.get());
        months_->Assign(s->months_.get());
        weekDays_->Assign(s->weekDays_.get());
        nextVisible_ = s->nextVisible_;
        previousVisible_ = s->previousVisible_;
    }
    // Runs for any source; one that is not a calendar passes on only what the base class copies.
    TChartSeries::CopyFrom(Source);
}

namespace TeeCalendar {

namespace {
// References, as Register hands over the addresses of these strings rather than copies.
std::string &msgCalendar = TeeProTexts::Text(96), &msgPageOther = TeeProTexts::Text(47);
} // namespace

void Register()
{
    // A static local is initialised once, so repeated calls register the class a single time.
    static const bool done = [] {
        TeeCalendarEditor::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TCalendarSeries>(), &msgCalendar, &msgPageOther, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeCalendar
