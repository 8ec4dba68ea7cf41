/*
 * Shows chart points in an editable grid, either one row per point or as a matrix of X and Z
 * values. SetChart or SetSeries binds the data and listens to its chart; chart events and option
 * changes lead to RecalcDimensions, which lays out the columns that ColumnSeries later maps back
 * to a series and value list. GetEditText reads through that mapping, and SetEditText stores text
 * while it is typed, holding back an invalid one until HideEditor refuses it. The navigator shares
 * the row and editing state and calls the same row and edit methods.
 */
#include "chart/editor/ZezIdadeGrid.h"

#include "chart/engine/Series.h"
#include "chart/engine/TeCanvas.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Grids::TGridOption;

TCustomChartGrid::TCustomChartGrid(TComponent *AOwner) : TCustomGrid(AOwner)
{
    SetGridLineWidth(1);
    SetDefaultRowHeight(16);
    SetFixedCols(1);
    SetOptions(TGridOptions{Grids::goVertLine, Grids::goHorzLine, Grids::goRangeSelect, Grids::goDrawFocusSelected,
                            Grids::goRowSizing, Grids::goColSizing, Grids::goEditing, Grids::goTabs,
                            Grids::goThumbTracking});
    // With nothing bound this gives the smallest grid, so column 0 and row 0 exist before their
    // sizes are set.
    RecalcDimensions();
    SetColWidths(0, 30);
    SetRowHeights(0, 20);
}

TCustomChartGrid::~TCustomChartGrid()
{
    // Marked as destroying first, so that an event arriving while the grid detaches is ignored by
    // TeeEvent and Rebuild.
    Destroying();
    Unbind();
}

void TCustomChartGrid::Loaded()
{
    TCustomGrid::Loaded();
    // The header height is set again after loading, since streamed properties may have replaced
    // the constructor's value.
    SetRowHeights(0, 20);
}

// Gives the chart remembered when the series was bound, not the series' present parent, so Unbind
// removes the listener from the chart it was added to. It is null when the bound series had no
// chart.
TCustomAxisPanel *TCustomChartGrid::ListenedChart() const { return series_ ? seriesChart_ : chart_; }

void TCustomChartGrid::Unbind()
{
    if (TCustomAxisPanel *c = ListenedChart()) {
        c->RemoveListener(this);
        c->RemoveFreeNotification(this);
    }
    if (series_)
        series_->RemoveFreeNotification(this);
    // Cleared last, because ListenedChart above chooses between the charts by series_.
    series_ = nullptr;
    seriesChart_ = nullptr;
    chart_ = nullptr;
}

void TCustomChartGrid::SetChart(TCustomChart *Value)
{
    // A bound series makes chart_ null, so SetChart(nullptr) must not stop here while series_ is
    // set; it still has to release that series.
    if (chart_ == Value && !series_)
        return;
    Unbind();
    chart_ = Value;
    if (chart_) {
        TeeProcs::AddToListOnce(chart_->Listeners, this);
        chart_->FreeNotification(this);
    }
    Rebuild();
    Invalidate();
}

void TCustomChartGrid::SetSeries(TChartSeries *Value)
{
    if (series_ == Value)
        return;
    // Unbinding first keeps chart_ and series_ from being set together, which ShownSeries relies
    // on when it looks at series_ before chart_.
    Unbind();
    series_ = Value;
    if (series_) {
        series_->FreeNotification(this);
        // A series without a chart is shown as well, but then no events arrive to keep the grid up
        // to date.
        seriesChart_ = series_->ParentChart();
        if (seriesChart_) {
            TeeProcs::AddToListOnce(seriesChart_->Listeners, this);
            seriesChart_->FreeNotification(this);
        }
    }
    Rebuild();
    Invalidate();
}

void TCustomChartGrid::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomGrid::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The component is going away, so its pointer is dropped before Rebuild reads the data again.
    if (AComponent == series_) {
        if (seriesChart_)
            seriesChart_->RemoveListener(this);
        series_ = nullptr;
        seriesChart_ = nullptr;
        Rebuild();
    } else if (AComponent == chart_ || (seriesChart_ && AComponent == seriesChart_)) {
        // If the chart of a bound series goes first, series_ stays and is still shown; clearing
        // seriesChart_ keeps Unbind from touching the dead chart.
        chart_ = nullptr;
        seriesChart_ = nullptr;
        Rebuild();
    } else if (AComponent == reinterpret_cast<TComponent *>(navigator_))
        navigator_ = nullptr;
}

void TCustomChartGrid::TeeEvent(TTeeEvent &Event)
{
    if (IsDestroying())
        return;
    if (auto *e = dynamic_cast<TTeeSeriesEvent *>(&Event)) {
        if (e->Event == TeEngine::seChangeTitle || e->Event == TeEngine::seChangeColor ||
            e->Event == TeEngine::seChangeActive) {
            // a series renamed may need a wider column for its new title
            if (e->Event == TeEngine::seChangeTitle)
                FitSeriesTitles();
            Invalidate();
        }
        else {
            // A series is told to leave before it is gone from the chart's list.
            TRestore<TChartSeries *> leaving(leaving_, e->Event == TeEngine::seRemove ? e->Series : nullptr);
            // Recalculated while leaving_ is set, since ShownSeries and ZSeries skip that series;
            // otherwise it would keep its columns although it is about to go.
            RecalcDimensions();
            Invalidate();
        }
    }
}

// ---------------------------------------------------------------- layout

std::vector<TChartSeries *> TCustomChartGrid::ShownSeries() const
{
    // The order of this list is the order of the column groups, so ColumnSeries and
    // RecalcDimensions must both use it. Inactive series are included.
    std::vector<TChartSeries *> out;
    if (series_) {
        if (!series_->IsDestroying() && series_ != leaving_)
            out.push_back(series_);
    } else if (chart_) {
        for (int i = 0; i < chart_->SeriesCount(); ++i)
            if (TChartSeries *s = chart_->SeriesAt(i); s && !s->IsDestroying() && s != leaving_)
                out.push_back(s);
    }
    return out;
}

bool TCustomChartGrid::XFlag(TChartSeries *s) const
{
    // Answers from the list made by the last RecalcDimensions, not from the present X values. An
    // edit that makes X non-sequential therefore can't shift the columns under ColumnSeries before
    // the column count has been adjusted.
    return std::find(xFlagged_.begin(), xFlagged_.end(), s) != xFlagged_.end();
}

TChartSeries *TCustomChartGrid::ZSeries() const
{
    // Z is the value list at index 2, hence the test for more than two lists. A bound series
    // without Z gives null, because chart_ is null then.
    if (series_ && series_->HasZValues && series_->ValuesListCount() > 2)
        return series_;
    if (chart_)
        for (int i = 0; i < chart_->SeriesCount(); ++i)
            if (TChartSeries *s = chart_->SeriesAt(i);
                s && s != leaving_ && !s->IsDestroying() && s->HasZValues && s->ValuesListCount() > 2)
                return s;
    return nullptr;
}

// The matrix: one column per distinct X value and one row per distinct Z value, both
// ascending, each cell the Y of the point at that X and Z.
void TCustomChartGrid::RecalcMatrix()
{
    // Emptied even when no series has Z values, so that MatrixPoint finds nothing in old data.
    xs_.clear();
    zs_.clear();
    // The matrix columns are X values and leave no place for labels or colours. Both settings stay
    // off after the matrix mode is left.
    showLabels_ = false;
    showColors_ = false;
    TChartSeries *s = ZSeries();
    if (s) {
        TChartValueList *z = s->ValueListAt(2);
        for (int i = 0; i < s->PointCount(); ++i) {
            xs_.push_back(s->XValues()->ValueAt(i));
            zs_.push_back(z->ValueAt(i));
        }
        // Points at X 1, 2, 1, 2 and Z 5, 5, 6, 6 leave {1, 2} and {5, 6}: three columns with the
        // Z column, and four rows with the two header rows.
        for (auto *v : {&xs_, &zs_}) {
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
        SetColCount(std::max(int(xs_.size()) + 1, 2));
        SetRowCount(2 + std::max(int(zs_.size()), 1));
        SetColWidths(0, 30);
        // FitSeriesTitle only widens a column, so one stretched by an earlier title first goes
        // back to its neighbour's width.
        if (ColCount() > 2)
            SetColWidths(1, ColWidths(2));
        FitSeriesTitle(1, s);
    }
    // Row 0 holds the series title and row 1 the X values.
    SetFixedRows(2);
    if (Col() == 0)
        SetCol(1);
}

int TCustomChartGrid::MatrixPoint(int ACol, int ARow) const
{
    TChartSeries *s = ZSeries();
    // In the example of RecalcMatrix, column 2 and row 3 give c = 1 and r = 1, thus X 2 and Z 6,
    // which is point 3.
    const int c = ACol - 1, r = ARow - 2;
    if (!s || c < 0 || r < 0 || c >= int(xs_.size()) || r >= int(zs_.size()))
        return -1;
    TChartValueList *z = s->ValueListAt(2);
    // Exact comparison works because xs_ and zs_ hold copies of these very values. If several
    // points share X and Z, the first one is shown and edited, and the later ones stay out of
    // reach.
    for (int i = 0; i < s->PointCount(); ++i)
        if (s->XValues()->ValueAt(i) == xs_[std::size_t(c)] && z->ValueAt(i) == zs_[std::size_t(r)])
            return i;
    return -1;
}

void TCustomChartGrid::RecalcDimensions()
{
    if (xyz_) {
        RecalcMatrix();
        return;
    }
    const auto shown = ShownSeries();
    // Must be rebuilt before FitSeriesTitles below, which finds the columns through XFlag.
    xFlagged_.clear();
    int cols = 1 + (showLabels_ ? 1 : 0) + (showColors_ ? 1 : 0);
    int points = 0;
    for (TChartSeries *s : shown) {
        const bool x = showX_ == ZezIdadeGrid::cgsYes || (showX_ == ZezIdadeGrid::cgsAuto && s->HasNonSequentialX());
        if (x)
            xFlagged_.push_back(s);
        // The first value list is X and counts only when it is shown. With labels on, two series
        // of two lists each, the second with X, need 1 + 1 + 1 + 2 = 5 columns.
        cols += s->ValuesListCount() - 1 + (x ? 1 : 0);
        points = std::max(points, s->PointCount());
    }
    const int header = HeaderRowCount();
    // Without points or series there still remain one value column and one data row, so a first
    // value can be typed and a cell outside the fixed ones exists.
    SetColCount(std::max(cols, 2));
    SetRowCount(header + std::max(points, 1));
    SetColWidths(0, 30);
    if (showColors_ && ColCount() > 1)
        SetColWidths(1, 40);
    FitSeriesTitles();
    SetFixedRows(header);
    // Column 0 holds the point numbers and can't be current.
    if (Col() == 0)
        SetCol(1);
}

void TCustomChartGrid::Rebuild()
{
    if (IsDestroying())
        return;
    RecalcDimensions();
    // New data starts at its first cell, while the option setters call RecalcDimensions alone and
    // so don't reset the current cell.
    MoveColRow(std::min(ColCount() - 1, 1), HeaderRowCount(), true);
    Invalidate();
}

void TCustomChartGrid::SetShowColors(bool Value)
{
    if (showColors_ == Value)
        return;
    showColors_ = Value;
    RecalcDimensions();
    Invalidate();
}

void TCustomChartGrid::SetShowLabels(bool Value)
{
    if (showLabels_ == Value)
        return;
    showLabels_ = Value;
    RecalcDimensions();
    Invalidate();
}

void TCustomChartGrid::SetShowXValues(ZezIdadeGrid::TChartGridShow Value)
{
    showX_ = Value;
    RecalcDimensions();
    Invalidate();
}

void TCustomChartGrid::SetSeriesTitleRow(bool Value)
{
    if (titleRow_ == Value)
        return;
    titleRow_ = Value;
    RecalcDimensions();
    Invalidate();
    // The extra header row can cover the current row, which then moves down to the first data row.
    if (Row() < HeaderRowCount())
        MoveColRow(Col(), HeaderRowCount(), true);
}

void TCustomChartGrid::SetReadOnly(bool Value)
{
    TGridOptions o = Options();
    if (Value)
        o.Exclude(Grids::goEditing);
    else
        o.Include(Grids::goEditing);
    SetOptions(o);
}

void TCustomChartGrid::SetXYZMode(bool Value)
{
    xyz_ = Value;
    Rebuild();
}

bool TCustomChartGrid::ColumnSeries(int ACol, TChartSeries *&Series, TChartValueList *&List) const
{
    Series = nullptr;
    List = nullptr;
    // What is left is a position among value columns only. With labels on and colours off, column
    // 4 gives 2; a first series without X takes one, leaving 1, so a second series with X answers
    // with list 1, its Y. Column 3 leaves 0 and answers with its X.
    int c = ACol - 1 - (showLabels_ ? 1 : 0) - (showColors_ ? 1 : 0);
    if (ACol < 1 || c < 0)
        return false;
    for (TChartSeries *s : ShownSeries()) {
        const bool x = XFlag(s);
        const int n = s->ValuesListCount() - 1 + (x ? 1 : 0);
        if (c < n) {
            Series = s;
            // Without an X column the position skips list 0.
            List = x ? s->ValueListAt(c) : s->ValueListAt(c + 1);
            return List != nullptr;
        }
        c -= n;
    }
    // Column 0, the label and colour columns and the columns past the last series end with false
    // and null results.
    return false;
}

// ---------------------------------------------------------------- texts

std::string TCustomChartGrid::GetEditText(int ACol, int ARow)
{
    // In the matrix, column 0 gives Z values, row 1 gives X values and the other data cells the Y
    // found by MatrixPoint; a combination without a point is empty.
    if (xyz_) {
        TChartSeries *s = ZSeries();
        if (!s)
            return {};
        if (ACol == 0)
            return ARow >= 2 && ARow - 2 < int(zs_.size()) ? SysUtils::FormatFloat(s->ValueFormat(), zs_[std::size_t(ARow - 2)])
                                                           : (ARow == 1 ? "#" : "");
        if (ARow == 1)
            return ACol - 1 < int(xs_.size()) ? SysUtils::FormatFloat(s->ValueFormat(), xs_[std::size_t(ACol - 1)]) : "";
        const int i = MatrixPoint(ACol, ARow);
        return i < 0 ? std::string() : SysUtils::FormatFloat(s->ValueFormat(), s->YValues()->ValueAt(i));
    }
    const int header = HeaderRowCount();
    // The names stand in the lowest header row, just above the data, whether or not there is a
    // title row over them.
    const int nameRow = header - 1;
    if (ACol == 0)
        return ARow >= header ? SysUtils::IntToStr(PointIndex(ARow)) : (ARow == nameRow ? "#" : "");
    if (ARow < header) {
        if (ARow != nameRow)
            return {};
        if (ACol == LabelsColumn())
            return "Text";
        if (ACol == ColorColumn())
            return "Colors";
        TChartSeries *s;
        TChartValueList *l;
        if (titleRow_ && ColumnSeries(ACol, s, l))
            return l->Name();
        return {};
    }
    const int i = PointIndex(ARow);
    if (ACol == LabelsColumn()) {
        // The labels come from the first shown series whose label list reaches this point, though
        // SetEditText writes a label to each shown series.
        for (TChartSeries *s : ShownSeries())
            if (s->Labels().Count() > i)
                return s->PointLabel(i);
        return {};
    }
    if (ACol == ColorColumn())
        return {};
    TChartSeries *s;
    TChartValueList *l;
    // The grid has as many rows as the longest series, so a shorter one has empty cells at its
    // end.
    if (!ColumnSeries(ACol, s, l) || i >= l->Count())
        return {};
    // A date value below 1 has no whole day and shows as a time only: 0.5 gives 12:00:00.
    const double v = l->ValueAt(i);
    // A value beyond the calendar is no date: it shows as the number it is.
    if (l->DateTime() && SysUtils::IsValidDateTime(v))
        return v >= 1 ? SysUtils::FormatDateTime("c", v) : SysUtils::FormatDateTime("h:nn:ss", v);
    return SysUtils::FormatFloat(s->ValueFormat(), v);
}

// On success Value is set and Error left alone, on failure the reverse; nothing is written to the
// list, which only decides between date and number.
bool TCustomChartGrid::ConvertText(TChartValueList *List, const std::string &Text, double &Value,
                                   std::string &Error) const
{
    if (List->DateTime()) {
        SysUtils::TDateTime d{};
        if (SysUtils::TryStrToDateTime(Text, d)) {
            Value = d;
            return true;
        }
        Error = "'" + Text + "' is not a valid date and time";
        return false;
    }
    long double f = 0;
    // A number such as 1e400 may fit a long double but becomes infinite as a double, so the test
    // is made after the conversion.
    if (SysUtils::TryStrToFloat(Text, f) && std::isfinite(double(f))) {
        Value = double(f);
        return true;
    }
    Error = "'" + Text + "' is not a valid floating point value";
    return false;
}

void TCustomChartGrid::RepaintShown()
{
    if (series_)
        series_->RepaintChart();
    else if (chart_)
        chart_->Invalidate();
}

void TCustomChartGrid::SetEditText(int ACol, int ARow, const std::string &Value)
{
    TCustomGrid::SetEditText(ACol, ARow, Value);
    if (!chart_ && !series_)
        return;
    if (xyz_) {
        SetMatrixText(ACol, ARow, Value);
        return;
    }
    const int i = PointIndex(ARow);
    if (i < 0)
        return;
    if (ACol == ColorColumn())
        return;
    TChartSeries *s = nullptr;
    TChartValueList *l = nullptr;
    const bool labelColumn = ACol == LabelsColumn();
    // A column without a series is accepted only in an empty chart that may get new series; the
    // first text then creates one further down.
    if (!labelColumn && !ColumnSeries(ACol, s, l) && !(chart_ && chart_->SeriesCount() == 0 && AllowInsertSeries))
        return;
    // Values are converted before anything is stored: a text that is no number leaves
    // the series as it was. While the user types it may be half a number ("-", "1e"),
    // so it is refused only when the cell is left (HideEditor).
    double v = 0;
    const bool hasText = !SysUtils::Trim(Value).empty();
    if (!labelColumn && hasText) {
        TChartValueList *probe = l;
        std::string error;
        // With no series yet there is no list to decide the format, so the Y values of a temporary
        // series stand in for it.
        TChartSeries dummyOwner(nullptr);
        if (!probe)
            probe = dummyOwner.YValues();
        if (!ConvertText(probe, Value, v, error)) {
            // With the editor open the error only waits for HideEditor; without it, as when code
            // sets the text, the message appears at once. While refusing_ is set neither happens,
            // because the old text is just being put back.
            if (EditorMode() && !refusing_) {
                pendingInvalid_ = true;
                pendingError_ = error;
            } else if (!refusing_)
                Application().Dialogs().MessageBox(error, Application().Title(), TMsgButtons::mbOK,
                                                   TMsgDlgType::mtError);
            return;
        }
    }
    pendingInvalid_ = false;
    // Created only after the text was accepted, so an invalid entry doesn't leave an empty series
    // behind. The column is then looked up again to find the new series and list.
    if (chart_ && chart_->SeriesCount() == 0 && AllowInsertSeries) {
        chart_->AddSeriesOfClass<TBarSeries>();
        ColumnSeries(ACol, s, l);
    }
    // Editing one cell marks all shown series as holding their own data, not just the one in this
    // column.
    for (TChartSeries *shown : ShownSeries())
        shown->OwnData = true;
    if (labelColumn) {
        for (TChartSeries *t : ShownSeries()) {
            // Gaps are filled with null points up to the row: with 3 points and i = 5, points 3, 4
            // and 5 are added and the label goes to the last.
            while (t->PointCount() <= i)
                t->AddNullPoint();
            t->SetPointLabel(i, Value);
        }
    } else {
        if (!s || !l)
            return;
        while (s->PointCount() <= i)
            s->AddNullPoint();
        if (hasText) {
            l->SetValueAt(i, v);
            l->MarkModified();
            // A null point is marked by its colour, so a new value needs the default colour to
            // become visible.
            if (s->IsNullPoint(i)) {
                s->SetPointColor(i, clDefault);
                if (showColors_)
                    Invalidate();
            }
        } else if (!EditorMode()) {
            // An emptied cell turns its point into a null one by colour alone; the stored value
            // remains. While the editor is open an empty text does not do this, as it may be only
            // a moment in the typing.
            s->SetPointColor(i, clNone);
            Invalidate();
        }
        s->RepaintChart();
    }
    if (RowCount() < HeaderRowCount() + i + 1)
        RecalcDimensions();
    RepaintShown();
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

// A matrix cell holds the Y of an existing point; a cell without a point takes nothing.
void TCustomChartGrid::SetMatrixText(int ACol, int ARow, const std::string &Value)
{
    TChartSeries *s = ZSeries();
    const int i = MatrixPoint(ACol, ARow);
    // Empty text is ignored too, so a matrix point can't be turned into a null one from its cell.
    if (!s || i < 0 || SysUtils::Trim(Value).empty())
        return;
    double v = 0;
    std::string error;
    if (!ConvertText(s->YValues(), Value, v, error)) {
        if (EditorMode() && !refusing_) {
            pendingInvalid_ = true;
            pendingError_ = error;
        } else if (!refusing_)
            Application().Dialogs().MessageBox(error, Application().Title(), TMsgButtons::mbOK, TMsgDlgType::mtError);
        return;
    }
    pendingInvalid_ = false;
    s->OwnData = true;
    s->YValues()->SetValueAt(i, v);
    s->YValues()->MarkModified();
    // Entering a value makes a null point visible again, as in the flat layout.
    if (s->IsNullPoint(i))
        s->SetPointColor(i, clDefault);
    s->RepaintChart();
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

// ---------------------------------------------------------------- editing

bool TCustomChartGrid::SelectCell(int ACol, int ARow)
{
    // Headers and the first column can't become current, so the editing code can take the current
    // row for a data row.
    if (!TCustomGrid::SelectCell(ACol, ARow) || ACol <= 0 || ARow < HeaderRowCount())
        return false;
    // The navigator's buttons follow the row about to become current, however it is
    // reached; the editor is hidden next, before the row has moved.
    movingTo_ = ARow;
    if (navigator_ && !IsDestroying())
        navigator_->EnableButtonsAt(ARow);
    return true;
}

bool TCustomChartGrid::CanEditShow() const
{
    bool ok = TCustomGrid::CanEditShow();
    // The handler can change the answer either way, but the colour column refuses a text editor
    // whatever it says.
    if (OnEditingCell)
        OnEditingCell(const_cast<TCustomChartGrid *>(this), Col(), Row(), ok);
    if (Col() == ColorColumn())
        return false;
    return ok;
}

bool TCustomChartGrid::CanEditModify()
{
    const bool ok = TCustomGrid::CanEditModify();
    RefreshNavigator();
    return ok;
}

void TCustomChartGrid::ShowEditor(const std::string *FirstChar)
{
    const bool was = EditorMode();
    if (!was) {
        // Taken only when the editor is about to open. A repeated call during editing would
        // otherwise replace the old text with a half-typed one, and cancelling would restore that.
        oldText_ = GetEditText(Col(), Row());
        pendingInvalid_ = false;
    }
    TCustomGrid::ShowEditor(FirstChar);
    // The base class may have declined to open the editor, in which case the buttons need no
    // change.
    if (!was && EditorMode())
        RefreshNavigator();
}

// A text that is no value is refused here, as the user leaves the cell: the message
// says why and the cell gets back the value it had before the edit.
void TCustomChartGrid::HideEditor()
{
    if (EditorMode() && pendingInvalid_ && !refusing_) {
        // The message box can take the focus and cause another HideEditor; the guard keeps that
        // call from showing the message again and keeps SetEditText from reporting the restored
        // text.
        TFlagGuard refusing(refusing_);
        pendingInvalid_ = false;
        const std::string error = pendingError_;
        // The cell is noted before the message box, during which the current cell could change.
        const int c = Col(), r = Row();
        Application().Dialogs().MessageBox(error, Application().Title(), TMsgButtons::mbOK, TMsgDlgType::mtError);
        // A cell that was new and empty has no earlier value to write back.
        if (!newCell_ || !oldText_.empty())
            SetEditText(c, r, oldText_);
    }
    TCustomGrid::HideEditor();
    // The target row noted by SelectCell is used once and then reset. The grid is still on the old
    // row here, so a plain RefreshNavigator would set the buttons for the row being left.
    const int row = std::exchange(movingTo_, -1);
    if (row >= 0 && navigator_ && !IsDestroying())
        navigator_->EnableButtonsAt(row);
    else
        RefreshNavigator();
}

void TCustomChartGrid::StartEdit()
{
    if (ReadOnly() || EditorMode() || Col() <= 0)
        return;
    TChartSeries *s = nullptr;
    TChartValueList *l = nullptr;
    ColumnSeries(Col(), s, l);
    // A series fed by a data source gets its points from there, so typing into them is refused.
    if (s && s->DataSource())
        return;
    const int i = PointIndex(Row());
    if (xyz_)
        newCell_ = MatrixPoint(Col(), Row()) < 0;
    else
        newCell_ = !s || i >= s->PointCount() || s->IsNullPoint(i);
    ShowEditor();
    // A null point still stores a number; the editor starts empty instead of offering it. There
    // may be no editor at all if ShowEditor was refused.
    if (newCell_ && InplaceEditor())
        InplaceEditor()->SetText("");
    RefreshNavigator();
}

void TCustomChartGrid::EndEdit(bool Cancel)
{
    if (!EditorMode())
        return;
    if (Cancel) {
        pendingInvalid_ = false;
        const int c = Col(), r = Row();
        // Valid texts reach the series while they are typed, so cancelling means writing the old
        // one back. Calling the base HideEditor avoids the refusal message, and since the editor
        // is closed by then, an empty old text can make the point null again.
        const std::string old = oldText_;
        TCustomGrid::HideEditor();
        if (!newCell_ || !old.empty())
            SetEditText(c, r, old);
    } else
        HideEditor();
    RefreshNavigator();
}

// ---------------------------------------------------------------- rows

void TCustomChartGrid::AppendRow()
{
    if (ReadOnly() || !AllowInsertSeries || xyz_)
        return;
    // Only the series of the current column gets the point here, unlike InsertRow, which adds one
    // to each shown series.
    if (TChartSeries *s = RowSeries(Col()))
        s->AddNullPoint();
    SetRowCount(RowCount() + 1);
    MoveColRow(Col(), RowCount() - 1, true);
}

void TCustomChartGrid::InsertRow()
{
    // The matrix has no row of its own to add: its rows are the series' Z values.
    if (ReadOnly() || xyz_)
        return;
    bool had = false;
    for (TChartSeries *s : ShownSeries()) {
        had = had || s->PointCount() > 0;
        // The point goes to the end, not to the current row, with its index as X: a series of 5
        // points gets a null point at X 5.
        s->AddNullXY(s->PointCount(), 0);
    }
    // An empty grid already shows one blank data row, which the first point fills, so no row is
    // added for it.
    if (had)
        SetRowCount(RowCount() + 1);
    MoveColRow(Col(), RowCount() - 1, true);
    RefreshNavigator();
}

void TCustomChartGrid::DeleteRow()
{
    if (ReadOnly() || xyz_)
        return;
    const int i = PointIndex(Row());
    for (TChartSeries *s : ShownSeries())
        if (i >= 0 && i < s->PointCount()) {
            s->DeletePoint(i);
            // Removing a point leaves a gap in X. Where X isn't shown the values are numbered
            // again; otherwise the gap would count as non-sequential and bring up an X column at
            // the next RecalcDimensions in automatic mode.
            if (!XFlag(s))
                s->XValues()->FillSequence();
        }
    // The last data row stays, blank, so the grid never shrinks to its header.
    if (RowCount() > HeaderRowCount() + 1)
        SetRowCount(RowCount() - 1);
    else
        Invalidate();
    RefreshNavigator();
}

// ---------------------------------------------------------------- colours

// The colour column shows the point colours of the series of the first value column
// (the label column between them belongs to no series).
TChartSeries *TCustomChartGrid::ColorColumnSeries() const
{
    TChartSeries *s;
    TChartValueList *l;
    // This column is position 0 for ColumnSeries, hence the first shown series.
    return ColumnSeries(1 + (showLabels_ ? 1 : 0) + (showColors_ ? 1 : 0), s, l) ? s : nullptr;
}

TChartSeries *TCustomChartGrid::SeriesOfColorCell() const
{
    if (!showColors_ || Col() != ColorColumn() || Row() < HeaderRowCount())
        return nullptr;
    return ColorColumnSeries();
}

// The series a column's row operations act on: the colour column stands for the
// series of the first value column.
TChartSeries *TCustomChartGrid::RowSeries(int ACol) const
{
    if (showColors_ && ACol == ColorColumn())
        return ColorColumnSeries();
    TChartSeries *s;
    TChartValueList *l;
    return ColumnSeries(ACol, s, l) ? s : nullptr;
}

TChartSeries *TCustomChartGrid::CurrentColorSeries(TColor &Color)
{
    TChartSeries *s = SeriesOfColorCell();
    // A row past the last point gives clNone together with a valid series, so callers can tell "no
    // colour yet" from "no colour cell", where the result is null.
    Color = clNone;
    const int i = PointIndex(Row());
    if (s && i < s->PointCount())
        Color = s->PointColor(i);
    return s;
}

void TCustomChartGrid::SetCurrentColor(TColor Value)
{
    TColor old;
    TChartSeries *s = CurrentColorSeries(old);
    if (!s)
        return;
    const int i = PointIndex(Row());
    // A row without a point yet is filled up with null points before one can be coloured.
    while (s->PointCount() <= i)
        s->AddNullPoint();
    s->SetPointColor(i, Value);
    s->OwnData = true;
    s->RepaintChart();
    InvalidateCell(Col(), Row());
    if (OnChangeColor)
        OnChangeColor(this);
}

void TCustomChartGrid::ChooseColor()
{
    TColor c;
    TChartSeries *s = CurrentColorSeries(c);
    if (s) {
        if (TeCanvas::EditColorChanged(this, c))
            SetCurrentColor(c);
    } else if (AllowInsertSeries && chart_ && showColors_ && Col() == ColorColumn()) {
        c = clWhite;
        // With no series to colour, one is created only once the user has confirmed a colour;
        // cancelling leaves the chart as it was.
        if (TeCanvas::EditColorChanged(this, c)) {
            auto *b = chart_->AddSeriesOfClass<TBarSeries>();
            // The series is padded to the current row, so the colour lands where the user chose
            // it.
            const int i = PointIndex(Row());
            while (b->PointCount() <= i)
                b->AddNullPoint();
            b->SetPointColor(i, c);
            RecalcDimensions();
        }
    }
}

// ---------------------------------------------------------------- painting

namespace {

// A series' title as its header cell shows it: one line.
std::string GridTitleLine(const TChartSeries *Series)
{
    std::string title = Series->TitleOrName();
    // Line breaks and the character with code 6 each become a blank, so a title of several lines
    // still fits the one-line header and is measured as it is drawn.
    std::replace_if(title.begin(), title.end(), [](char ch) { return ch == '\r' || ch == '\n' || ch == 6; }, ' ');
    return title;
}

// The title is written this far into its cell, after the series' symbol.
constexpr int GridTitleIndent = 18;

} // namespace

void TCustomChartGrid::FitSeriesTitles()
{
    if (xyz_) {
        FitSeriesTitle(1, ZSeries());
        return;
    }
    if (series_ && !titleRow_)
        return; // the header shows the value lists' names, not titles
    // A column whose series differs from the one before it is that series' first, and only there
    // is the title drawn.
    TChartSeries *before = nullptr;
    for (int col = 1; col < ColCount(); ++col) {
        TChartSeries *s = nullptr;
        TChartValueList *l = nullptr;
        if (ColumnSeries(col, s, l) && s != before)
            FitSeriesTitle(col, s);
        before = s;
    }
}

// The title is written in the cell of the series' first column only: each cell after it is
// painted over what spilled into it, so that a series with X and Y columns showed
// "Isotherm" for "Isothermal". The column gets the title's width (never less than it has).
void TCustomChartGrid::FitSeriesTitle(int ACol, TChartSeries *Series)
{
    if (!Series || ACol < 1 || ACol >= ColCount())
        return;
    TCanvas &c = Canvas();
    // The canvas may still carry another font; measuring with it would give a wrong width.
    c.Font().Assign(Font());
    // A title 60 wide needs 18 + 60 + 4 = 82: a column of 64 grows to 82 and one of 100 stays.
    const int need = GridTitleIndent + c.TextWidth(GridTitleLine(Series)) + 4;
    if (ColWidths(ACol) < need)
        SetColWidths(ACol, need);
}

// The series' legend symbol and its title, one line, in a header cell.
void TCustomChartGrid::DrawSeriesTitle(TChartSeries *Series, const TRect &ARect)
{
    TCanvas &c = Canvas();
    // The symbol fills a square of 12 by 12 that starts 4 inside the cell. IsSymbolCell tests the
    // same bounds, so the two must change together.
    Chart::PaintSeriesLegendSymbol(Series, &c, Rect(ARect.Left + 4, ARect.Top + 4, ARect.Left + 16, ARect.Top + 16),
                                   nullptr);
    const std::string title = GridTitleLine(Series);
    c.Brush().SetStyle(Graphics::bsClear);
    // A pointer symbol sets the background mode behind the brush's back; left opaque,
    // this title and every cell drawn after it would be written on the symbol's colour.
    c.SetBkMode(GDI::TRANSPARENT);
    c.Pen().SetStyle(Graphics::psSolid);
    c.Font().SetColor(Font().Color());
    c.TextOut(ARect.Left + GridTitleIndent, ARect.Top + 4, title);
    c.Brush().SetStyle(Graphics::bsSolid);
}

void TCustomChartGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
    // The base class paints first, and the branches below paint over its result.
    TCustomGrid::DrawCell(ACol, ARow, ARect, AState);
    if (!chart_ && !series_)
        return;
    TCanvas &c = Canvas();
    const int header = HeaderRowCount();
    TChartSeries *s = nullptr;
    TChartValueList *l = nullptr;
    if (xyz_) {
        s = ZSeries();
        if (ARow == 0) {
            // The title belongs to column 1 alone; the other cells of row 0 get no text.
            if (ACol == 1 && s)
                DrawSeriesTitle(s, ARect);
            return;
        }
        if (ACol == 0 || ARow == 1) {
            c.Brush().SetStyle(Graphics::bsSolid);
            c.Brush().SetColor(FixedColor());
            c.FillRect(ARect);
        }
        const std::string text = GetEditText(ACol, ARow);
        c.Brush().SetStyle(Graphics::bsClear);
        c.Font().SetColor(Font().Color());
        // Numbers end 2 before the right edge: with the edge at 100 and a text 30 wide, writing
        // starts at 68.
        c.TextOut(ARect.Right - 2 - c.TextWidth(text), ARect.Top + 2, text);
        c.Brush().SetStyle(Graphics::bsSolid);
        return;
    }
    if (ARow == 0 && ACol > 0 && ColumnSeries(ACol, s, l)) {
        // A single bound series needs no title to tell it apart, so the header names its value
        // lists instead.
        if (series_ && !titleRow_) {
            c.Brush().SetStyle(Graphics::bsClear);
            c.TextOut(ARect.Left + 18, ARect.Top + 4, l->Name());
            return;
        }
        TChartSeries *before = nullptr;
        TChartValueList *bl = nullptr;
        // The lookup fails for a column before the first series, which also counts as the start of
        // a series.
        const bool first = !ColumnSeries(ACol - 1, before, bl) || before != s;
        if (first)
            DrawSeriesTitle(s, ARect);
        return;
    }
    if (ACol == 0 || (titleRow_ && ARow == header - 1)) {
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(FixedColor());
        c.FillRect(ARect);
    }
    if (ACol == ColorColumn() && ACol > 0) {
        if (ARow == header - 1) {
            c.Brush().SetStyle(Graphics::bsClear);
            c.TextOut(ARect.Left + 2, ARect.Top + 4, "Colors");
        } else if (ARow >= header) {
            // Null points and rows past the end keep the grid's own colour, so that clNone is
            // never used as a fill.
            TColor fill = Color();
            const int i = PointIndex(ARow);
            s = ColorColumnSeries();
            if (s && i < s->PointCount() && !s->IsNullPoint(i))
                fill = s->PointColor(i);
            c.Brush().SetStyle(Graphics::bsSolid);
            c.Brush().SetColor(fill);
            c.FillRect(ARect);
        }
        c.Brush().SetStyle(Graphics::bsSolid);
        return;
    }
    const std::string text = GetEditText(ACol, ARow);
    c.Brush().SetStyle(Graphics::bsClear);
    c.SetBkMode(GDI::TRANSPARENT);
    c.Font().SetColor(Font().Color());
    // Labels are aligned left and numbers right.
    if (ACol == LabelsColumn())
        c.TextOut(ARect.Left + 2, ARect.Top + 3, text);
    else
        c.TextOut(ARect.Right - 2 - c.TextWidth(text), (ACol == 0 && ARow == 0) ? ARect.Top + 4 : ARect.Top + 2,
                  text);
    c.Brush().SetStyle(Graphics::bsSolid);
}

// ---------------------------------------------------------------- keys and mouse

bool TCustomChartGrid::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    // Claims the keys that KeyDown handles itself, so that they reach the grid; VK::F1 + 1 is F2.
    return Key == VK::INSERT || Key == VK::F1 + 1 || Key == VK::ESCAPE || TCustomGrid::WantsKey(Key, Shift);
}

void TCustomChartGrid::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    if (Shift.Contains(Controls::ssCtrl)) {
        TCustomGrid::KeyDown(Key, Shift);
        return;
    }
    const bool onColors = showColors_ && Col() == ColorColumn();
    switch (Key) {
    case VK::RETURN:
    case VK::SPACE:
        if (onColors) {
            ChooseColor();
            // Setting Key to 0 marks it as handled, here and in the cases below.
            Key = 0;
            return;
        }
        break;
    case VK::ESCAPE:
        EndEdit(true);
        Key = 0;
        return;
    case VK::F1 + 1:
        if (onColors)
            ChooseColor();
        else
            StartEdit();
        Key = 0;
        return;
    case VK::INSERT:
        InsertRow();
        Key = 0;
        return;
    case VK::LEFT:
        if (AllowInsertSeries && chart_ && Col() == ColCount() - 1 && chart_->SeriesCount() > 0) {
            TChartSeries *last = chart_->SeriesAt(chart_->SeriesCount() - 1);
            // Takes back a series that the right arrow added, as long as nothing was entered in
            // it.
            if (last->PointCount() == 0) {
                const bool auto_ = chart_->AutoRepaint;
                // Automatic repainting is off during the deletion, so the chart isn't drawn with a
                // series half removed; it is redrawn once afterwards.
                chart_->AutoRepaint = false;
                delete last;
                chart_->AutoRepaint = auto_;
                chart_->Invalidate();
                Key = 0;
                return;
            }
        }
        break;
    case VK::RIGHT:
        if (AllowInsertSeries && chart_ && Col() == ColCount() - 1 && chart_->SeriesCount() > 0) {
            TChartSeries *last = chart_->SeriesAt(chart_->SeriesCount() - 1);
            // Moving right from the last column adds another series of the same class as the last
            // one, made by its registered name. A class that isn't registered or can't be created
            // adds nothing, and the key goes on to the base class as usual.
            if (const auto *e = Classes::GetClass(last->ClassType()->className()); e && e->Create) {
                TPersistent *made = e->Create(chart_->Owner());
                if (auto *added = dynamic_cast<TChartSeries *>(made))
                    chart_->AddSeries(added);
                else
                    delete made;
            }
        }
        break;
    case VK::UP:
        if (!xyz_ && Row() == RowCount() - 1 && Row() > HeaderRowCount() && !EditorMode()) {
            TChartSeries *s = RowSeries(Col());
            const int i = PointIndex(Row());
            // Leaving the last row upwards removes its point if that is still null and has no
            // label, which undoes the row added by the down arrow. The first data row is kept.
            if (s && i < s->PointCount() && s->IsNullPoint(i) &&
                s->PointLabel(i).empty()) {
                s->DeletePoint(i);
                SetRowCount(RowCount() - 1);
                RefreshNavigator();
                Key = 0;
                return;
            }
        }
        break;
    case VK::DOWN:
        // AppendRow decides whether a row may be added; the key is used up here either way.
        if (Row() == RowCount() - 1 && !EditorMode()) {
            AppendRow();
            Key = 0;
            return;
        }
        break;
    case VK::DELETE_:
        // Delete only opens the editor; the key itself then goes on to the base class.
        if (!EditorMode())
            ShowEditor();
        break;
    default: break;
    }
    TCustomGrid::KeyDown(Key, Shift);
    RefreshNavigator();
}

bool TCustomChartGrid::IsSymbolCell(int ACol, int ARow, int X, int Y) const
{
    TChartSeries *s, *before = nullptr;
    TChartValueList *l, *bl = nullptr;
    // The matrix and the header with list names draw no symbol that could be hit.
    if (ARow != 0 || xyz_ || !ColumnSeries(ACol, s, l) || (series_ && !titleRow_))
        return false;
    // Only a series' first column carries its symbol.
    if (ColumnSeries(ACol - 1, before, bl) && before == s)
        return false;
    const TRect r = CellRect(ACol, ARow);
    // The right and bottom edges are outside: a cell starting at 31 accepts X from 35 to 46.
    return X >= r.Left + 4 && X < r.Left + 16 && Y >= r.Top + 4 && Y < r.Top + 16;
}

void TCustomChartGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (doubleClicked_) {
        // Reset before anything else happens, so one double click is acted on once, even if the
        // colour dialog leads to further mouse events.
        doubleClicked_ = false;
        if (!SymbolDoubleClicked(X, Y))
            TCustomGrid::DblClick();
    }
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    int c = -1, r = -1;
    // A click on a column's header selects its values; a second one goes back to the
    // current row's cell. (The first scrolling column counts too: it holds values.)
    if (Button == Controls::mbLeft && MouseToCell(X, Y, c, r) && r < HeaderRowCount() && c >= FixedCols() &&
        c > 0 && !IsSymbolCell(c, r, X, Y)) {
        // Covers the data rows only. With one header row and five points, clicking column 2
        // selects rows 1 to 5 of it, and clicking again selects just its cell in the current row.
        const TGridRect column{c, HeaderRowCount(), c, RowCount() - 1};
        if (Selection() == column)
            SetSelection({c, Row(), c, Row()});
        else
            SetSelection(column);
    }
    RefreshNavigator();
}

void TCustomChartGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomGrid::MouseMove(Shift, X, Y);
    // A read-only grid offers no colour change, so the cursor is left alone.
    if (ReadOnly())
        return;
    int c = -1, r = -1;
    if (!MouseToCell(X, Y, c, r))
        return;
    bool hand = false;
    if (showColors_ && c == ColorColumn() && r >= HeaderRowCount()) {
        TChartSeries *s = ColorColumnSeries();
        // A colour cell shows the hand only where a point exists.
        hand = s && PointIndex(r) < s->PointCount();
    } else if (AllowSeriesColor && IsSymbolCell(c, r, X, Y))
        hand = true;
    SetCursor(hand ? crHandPoint : crDefault);
}

// The platform reports a double click before the press that carries its position, so
// what it does is decided in MouseDown, which follows at once.
void TCustomChartGrid::DblClick()
{
    // The colour cell is known from the current column and needs no mouse position, so it is
    // handled at once without setting the flag.
    if (showColors_ && Col() == ColorColumn() && !ReadOnly()) {
        ChooseColor();
        return;
    }
    doubleClicked_ = true;
}

bool TCustomChartGrid::SymbolDoubleClicked(int X, int Y)
{
    int c = -1, r = -1;
    TChartSeries *s = nullptr;
    TChartValueList *l = nullptr;
    if (!AllowSeriesColor || !MouseToCell(X, Y, c, r) || !IsSymbolCell(c, r, X, Y) || !ColumnSeries(c, s, l))
        return false;
    TColor color = s->SeriesColor();
    if (TeCanvas::EditColorChanged(this, color)) {
        s->SetSeriesColor(color);
        Invalidate();
    }
    // True even if the colour dialog was cancelled: the double click was used and must not go on
    // to the base class.
    return true;
}

// ---------------------------------------------------------------- navigator

void TCustomChartGrid::RefreshNavigator()
{
    // Skipped while the grid is being destroyed, because EnableButtons reads its rows and series.
    if (navigator_ && !IsDestroying())
        navigator_->EnableButtons();
}

TChartGridNavigator::TChartGridNavigator(TComponent *AOwner) : TCustomTeeNavigator(AOwner)
{
    // The loop relies on the button numbers from nbInsert to nbCancel following each other; the
    // size is adjusted once they are visible.
    for (int i = TeeNavigator::nbInsert; i <= TeeNavigator::nbCancel; ++i)
        Buttons(i)->SetVisible(true);
    AdjustSize();
}

// Clears the grid's pointer back to this navigator, which the grid would otherwise keep calling.
TChartGridNavigator::~TChartGridNavigator() { SetGrid(nullptr); }

void TChartGridNavigator::SetGrid(TCustomChartGrid *Value)
{
    if (grid_ == Value)
        return;
    // The link runs both ways, so the old grid has to forget this navigator before the new one
    // learns of it.
    if (grid_) {
        grid_->RemoveFreeNotification(this);
        grid_->navigator_ = nullptr;
    }
    grid_ = Value;
    if (grid_) {
        grid_->FreeNotification(this);
        grid_->navigator_ = this;
    }
    EnableButtons();
}

void TChartGridNavigator::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomTeeNavigator::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == grid_) {
        // Cleared before the buttons are updated, so that the grid being destroyed isn't read.
        grid_ = nullptr;
        EnableButtons();
    }
}

void TChartGridNavigator::EnableButtons()
{
    EnableButtonsAt(grid_ ? grid_->Row() : 0);
}

// The row is a parameter because SelectCell asks before the grid has moved, when Row() still gives
// the old one. Without a grid all buttons go off.
void TChartGridNavigator::EnableButtonsAt(int Row)
{
    if (IsDestroying())
        return;
    bool on[9] = {};
    if (grid_) {
        const int r = Row;
        const int header = grid_->HeaderRowCount();
        const auto shown = grid_->ShownSeries();
        const bool editing = grid_->EditorMode();
        // With one header row and six rows in all, row 1 turns off First and Prior, and row 5
        // turns off Next and Last.
        on[TeeNavigator::nbFirst] = on[TeeNavigator::nbPrior] = r > header;
        on[TeeNavigator::nbNext] = on[TeeNavigator::nbLast] = r < grid_->RowCount() - 1;
        on[TeeNavigator::nbInsert] = (!grid_->ReadOnly() && !editing && !shown.empty()) || grid_->Series();
        bool points = false;
        for (TChartSeries *s : shown)
            points = points || s->PointCount() > 0;
        // Delete needs a point in at least one shown series; the blank row of an empty grid is
        // nothing to delete.
        on[TeeNavigator::nbDelete] = grid_->RowCount() > 1 && on[TeeNavigator::nbInsert] && points;
        on[TeeNavigator::nbEdit] = on[TeeNavigator::nbInsert];
        on[TeeNavigator::nbPost] = on[TeeNavigator::nbCancel] = editing;
    }
    for (int i = 0; i < 9; ++i)
        Buttons(i)->SetEnabled(on[i]);
}

void TChartGridNavigator::BtnClick(int Index)
{
    if (grid_) {
        const int header = grid_->HeaderRowCount();
        switch (Index) {
        case TeeNavigator::nbFirst:
            // The bounds are tested again here, so a click never moves into the header or past the
            // last row.
            if (grid_->Row() > header)
                grid_->SetRow(header);
            break;
        case TeeNavigator::nbPrior:
            if (grid_->Row() > header)
                grid_->SetRow(grid_->Row() - 1);
            break;
        case TeeNavigator::nbNext:
            if (grid_->Row() < grid_->RowCount() - 1)
                grid_->SetRow(grid_->Row() + 1);
            break;
        case TeeNavigator::nbLast: grid_->SetRow(grid_->RowCount() - 1); break;
        case TeeNavigator::nbInsert: grid_->InsertRow(); break;
        case TeeNavigator::nbDelete: grid_->DeleteRow(); break;
        case TeeNavigator::nbEdit:
            // A click can leave the focus on the navigator; the grid takes it back before its
            // editor opens.
            if (grid_->CanFocus())
                grid_->SetFocus();
            grid_->StartEdit();
            break;
        // Posting goes through HideEditor and can still refuse an invalid text, while Cancel
        // restores the old one without a message.
        case TeeNavigator::nbPost: grid_->EndEdit(false); break;
        case TeeNavigator::nbCancel: grid_->EndEdit(true); break;
        default: break;
        }
    }
    // Called last, so that whatever the base class does finds the grid already changed.
    TCustomTeeNavigator::BtnClick(Index);
}

namespace {
// Runs during static initialisation, so both classes can be found by name before a form that
// contains them is read.
const bool registered = [] {
    Classes::RegisterClass<TChartGrid>();
    Classes::RegisterClass<TChartGridNavigator>();
    return true;
}();
} // namespace
