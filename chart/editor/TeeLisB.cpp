/*
 * Lists the series of a chart, or of one series group, in rows with icon, colour, active check and
 * title columns, and lets the user select, reorder, rename, recolour, add and delete them. The
 * items, the selection flags and the current row share one row numbering, and OtherItems, when
 * set, receives the rows as well. User actions change the series or the chart, then refresh the
 * rows and call the matching callbacks. Changes made elsewhere arrive through TeeEvent, which
 * patches one row or refills the list.
 */
#include "chart/editor/TeeLisB.h"
#include "chart/editor/TeeKindPictures.h"

#include "chart/editor/TeePenDlg.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/widgets/CustomForms.h"

#include <algorithm>

TChartListBox::TChartListBox(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 300, 120);
    RecordDefaults();
}

TChartListBox::~TChartListBox()
{
    // Set before anything else, so that TeeEvent and ClearItems return at once if they are reached
    // during destruction.
    destroying_ = true;
    if (chart_)
        chart_->RemoveListener(this);
}

// ---------------------------------------------------------------- columns

void TChartListBox::ShowColumn(TColumn Column, bool Visible)
{
    columns_[Column].Visible = Visible;
    Invalidate();
}

int TChartListBox::ColumnOffset(TColumn Column) const
{
    // Hidden columns take no room, so hiding one moves the columns after it to the left.
    int x = 0;
    for (int c = 0; c < Column; ++c)
        if (columns_[c].Visible)
            x += columns_[c].Width;
    return x;
}

TChartListBox::TColumn TChartListBox::ColumnAt(int X) const
{
    // A position outside the visible columns counts as the title, so the space to the right of the
    // last column behaves like the title column.
    for (int c = colIcon; c <= colTitle; ++c) {
        const auto column = static_cast<TColumn>(c);
        const int left = ColumnOffset(column);
        if (columns_[c].Visible && X >= left && X < left + columns_[c].Width)
            return column;
    }
    return colTitle;
}

// ---------------------------------------------------------------- rows

int TChartListBox::RowAt(int Y) const
{
    // Division truncates towards zero, so without this test a Y just above the list would hit the
    // top row.
    if (Y < 0)
        return -1;
    // With topIndex_ at 3, a Y within the second visible row gives 3 + 1 = 4. The space below the
    // last row gives -1.
    const int row = topIndex_ + Y / ItemHeight;
    return row < items_.Count() ? row : -1;
}

TChartSeries *TChartListBox::SeriesAt(int Row) const
{
    // Takes any row number, including the -1 that RowAt and ItemIndex use for no row, and answers
    // it with null.
    return Row >= 0 && Row < items_.Count() ? dynamic_cast<TChartSeries *>(items_.GetObject(Row)) : nullptr;
}

int TChartListBox::RowOf(const TChartSeries *Series) const
{
    // A series has one row. Looked for from the end, where the series freed first stand: a
    // chart of n series cleared while the list shows them costs n, not n squared.
    for (int row = items_.Count() - 1; row >= 0; --row)
        if (items_.GetObject(row) == Series)
            return row;
    return -1;
}

std::string TChartListBox::RowText(TChartSeries *Series) const
{
    return names_ ? Series->Name() : Series->TitleOrName();
}

bool TChartListBox::Selected(int Row) const
{
    // The flags may be fewer than the rows; a row without a flag is unselected.
    return Row >= 0 && Row < static_cast<int>(selected_.size()) && selected_[static_cast<size_t>(Row)];
}

void TChartListBox::SetSelected(int Row, bool Value)
{
    if (Row < 0 || Row >= items_.Count())
        return;
    // Growing the flags fills the new ones with false.
    selected_.resize(static_cast<size_t>(items_.Count()));
    selected_[static_cast<size_t>(Row)] = Value;
    Invalidate();
}

int TChartListBox::SelCount() const { return static_cast<int>(std::count(selected_.begin(), selected_.end(), true)); }

void TChartListBox::SetItemIndex(int Value)
{
    // A value outside the rows, and so any value for an empty list, becomes -1.
    itemIndex_ = Value >= 0 && Value < items_.Count() ? Value : -1;
    // With MultiSelect an existing selection stays and only the current row moves. Callers that
    // want the new row selected alone clear the flags first, as KeyDown does.
    if (!MultiSelect || SelCount() == 0) {
        selected_.assign(static_cast<size_t>(items_.Count()), false);
        if (itemIndex_ >= 0)
            selected_[static_cast<size_t>(itemIndex_)] = true;
    }
    ScrollIntoView(itemIndex_);
    Invalidate();
}

void TChartListBox::ScrollIntoView(int Row)
{
    // At least one row counts as visible, even when the client area is lower than a row. With 5
    // visible rows from 0, asking for row 7 sets the top to 7 - 5 + 1 = 3.
    const int visible = std::max(1, ClientHeight() / ItemHeight);
    if (Row < 0)
        return;
    if (Row < topIndex_)
        topIndex_ = Row;
    else if (Row >= topIndex_ + visible)
        topIndex_ = Row - visible + 1;
}

void TChartListBox::SelectRow(int Row)
{
    // With MultiSelect the row joins the selection; otherwise it replaces it.
    if (MultiSelect) {
        SetSelected(Row, true);
        itemIndex_ = Row;
    } else
        SetItemIndex(Row);
}

bool TChartListBox::AnySelected()
{
    // More than a question: with MultiSelect and no flag set, the current row is selected, so that
    // the operations that follow have something to work on.
    if (!MultiSelect)
        return ItemIndex() >= 0;
    if (SelCount() > 0)
        return true;
    if (ItemIndex() >= 0) {
        SetSelected(ItemIndex(), true);
        return true;
    }
    return false;
}

void TChartListBox::SelectAll()
{
    if (!MultiSelect)
        return;
    selected_.assign(static_cast<size_t>(items_.Count()), true);
    Changed();
    Invalidate();
}

TChartSeries *TChartListBox::SelectedSeries() const { return SeriesAt(ItemIndex()); }

// ---------------------------------------------------------------- chart

void TChartListBox::SetChart(TCustomChart *Value)
{
    if (chart_ == Value)
        return;
    if (chart_) {
        // The old chart is let go first, so that its events and its destruction no longer reach
        // this list.
        chart_->RemoveListener(this);
        chart_->RemoveFreeNotification(this);
    }
    chart_ = Value;
    if (!chart_) {
        ClearItems();
        return;
    }
    // Two separate links: the listener list brings the series events, the free notification
    // reports the chart's destruction.
    TeeProcs::AddToListOnce(chart_->Listeners, this);
    chart_->FreeNotification(this);
    FillSeries(nullptr);
}

void TChartListBox::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The pointer is dropped before the rows are cleared, so nothing reaches back into the dying
    // chart.
    if (AComponent == chart_) {
        chart_ = nullptr;
        ClearItems();
    }
    if (AComponent == titleEditor_)
        titleEditor_ = nullptr;
    if (AComponent == ReferenceChart)
        ReferenceChart = nullptr;
}

void TChartListBox::SetNames(bool Value)
{
    if (names_ != Value) {
        names_ = Value;
        Refill();
    }
}

void TChartListBox::SetGroup(TSeriesGroup *Value)
{
    if (group_ != Value) {
        group_ = Value;
        Refill();
    }
}

void TChartListBox::ClearItems()
{
    if (destroying_)
        return;
    items_.Clear();
    selected_.clear();
    itemIndex_ = -1;
    topIndex_ = 0;
    if (OtherItems)
        OtherItems->Clear();
    Invalidate();
}

void TChartListBox::AddRow(const std::string &Text, TChartSeries *Series)
{
    // The row's object is the series pointer, by which RowOf and SeriesAt link rows and series.
    items_.AddObject(Text, Series);
    selected_.resize(static_cast<size_t>(items_.Count()));
    if (OtherItems)
        OtherItems->AddObject(Text, Series);
    Invalidate();
}

void TChartListBox::SetRowText(int Row, const std::string &Text)
{
    if (Row < 0 || Row >= items_.Count())
        return;
    items_.Put(Row, Text);
    if (OtherItems && Row < OtherItems->Count())
        OtherItems->Put(Row, Text);
    Invalidate();
}

void TChartListBox::FillSeries(TChartSeries *Current)
{
    // Called at each fill, so that kinds registered since the last one get their pictures.
    TeeKindPictures::Register();
    ClearItems();
    if (!chart_)
        return;
    // A group lists its own series, less those hidden from the editor; otherwise the chart's list
    // supplies the rows, as titles or as names.
    if (group_) {
        for (TChartSeries *s : group_->Series)
            if (s->ShowInEditor)
                items_.AddObject(RowText(s), s);
    } else
        chart_->SeriesList().ListInStrings(&items_, !names_);
    AdoptLegendCheckStyle();
    if (OtherItems)
        OtherItems->Assign(&items_);
    // Current is only compared as a pointer. When it is not listed the first row becomes current,
    // and an empty list ends with -1.
    const int row = Current ? RowOf(Current) : -1;
    SetItemIndex(row >= 0 ? row : 0);
    if (OnOtherItemsChange)
        OnOtherItemsChange(this);
    if (OnRefresh)
        OnRefresh(this);
}

void TChartListBox::Refill()
{
    // The current row is restored by its series and not by its number, so it survives a change of
    // order. Other selected rows lose their flags, because filling clears them.
    if (chart_)
        FillSeries(SelectedSeries());
}

void TChartListBox::AdoptLegendCheckStyle()
{
    // Without check boxes in the legend the present style stays.
    if (chart_ && chart_->Legend()->CheckBoxes())
        checkStyle_ = chart_->Legend()->CheckBoxesStyle();
}

void TChartListBox::SetCheckStyle(TCheckBoxesStyle Value)
{
    checkStyle_ = Value;
    // Only one series stays active among radio buttons: the first one.
    if (Value == Chart::cbsRadio && Showing() && chart_) {
        // Goes through the chart's series, not the rows, so series left out of the list count too.
        // With series 0, 2 and 3 active, 2 and 3 are switched off.
        bool first = true;
        for (int i = 0; i < chart_->SeriesCount(); ++i)
            if (TChartSeries *s = chart_->SeriesAt(i); s->Active()) {
                if (!first)
                    s->SetActive(false);
                first = false;
            }
    }
    Invalidate();
}

void TChartListBox::Changed()
{
    if (TChartSeries *s = SelectedSeries())
        s->NotifyDesigner();
}

void TChartListBox::TeeEvent(TTeeEvent &Event)
{
    if (destroying_)
        return;
    if (auto *e = dynamic_cast<TTeeSeriesEvent *>(&Event)) {
        // -1 when the event has no series or the series is not listed; the cases that change a row
        // then do nothing.
        const int row = e->Series ? RowOf(e->Series) : -1;
        switch (e->Event) {
        case TeEngine::seRemove:
            if (row >= 0) {
                // The flag is erased together with the row, or the flags of all later rows would
                // be off by one.
                items_.Delete(row);
                if (row < static_cast<int>(selected_.size()))
                    selected_.erase(selected_.begin() + row);
                if (OtherItems && row < OtherItems->Count())
                    OtherItems->Delete(row);
                // If the last of 5 rows was current, 4 rows remain and the index becomes 3; an
                // emptied list gives -1.
                if (itemIndex_ >= items_.Count())
                    itemIndex_ = items_.Count() - 1;
                Invalidate();
                if (OnRemovedSeries)
                    OnRemovedSeries(this, e->Series);
            }
            break;
        case TeEngine::seChangeTitle:
            if (row >= 0) {
                items_.Put(row, RowText(e->Series));
                Invalidate();
            }
            break;
        // Colours are read from the series while painting, so a repaint is enough.
        case TeEngine::seChangeColor: Invalidate(); break;
        case TeEngine::seChangeActive:
            AdoptLegendCheckStyle();
            Invalidate();
            break;
        // Events without a case of their own may change which series are listed or their order, so
        // the rows are rebuilt.
        default: Refill(); break;
        }
    } else if (dynamic_cast<TTeeView3DEvent *>(&Event))
        Invalidate();
}

// ---------------------------------------------------------------- painting

void TChartListBox::Paint()
{
    TCanvas &c = Canvas();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    // Starts at the first row scrolled into view and stops at the bottom edge, so the cost depends
    // on the height and not on the number of series.
    for (int row = topIndex_; row < items_.Count(); ++row) {
        const int top = (row - topIndex_) * ItemHeight;
        if (top >= ClientHeight())
            break;
        DrawRow(c, row, TRect(0, top, ClientWidth(), top + ItemHeight));
    }
}

void TChartListBox::DrawRow(TCanvas &C, int Row, const TRect &R)
{
    TChartSeries *series = SeriesAt(Row);
    const bool focused = Focused();
    // Without the focus the current row is still marked, even if its flag is off.
    const bool selected = Selected(Row) || (!focused && Row == ItemIndex());
    TColor back = Color();
    // The current row of an unfocused list gets the inactive colour; other marked rows keep the
    // normal highlight.
    if (selected)
        back = focused || Row != ItemIndex() ? clHighlight : clInactiveCaption;
    C.Brush().SetStyle(Graphics::bsSolid);
    C.Brush().SetColor(back);
    C.FillRect(R);
    // The area left of the title is painted over in the list's colour, so the highlight covers the
    // title column only.
    C.Brush().SetColor(Color());
    C.FillRect(TRect(R.Left, R.Top, ColumnOffset(colTitle) - 2, R.Bottom));
    if (!series)
        return;
    if (ShowSeriesIcon())
        TeEngine::DrawSeriesIcon(C, series, ColumnOffset(colIcon), R.Top);
    // A series that does not use a colour of its own gets no colour box.
    if (ShowSeriesColor() && series->UseSeriesColor) {
        const int x = ColumnOffset(colColor) - 2;
        TRect box(x + 4, R.Top + 4, x + columns_[colColor].Width - 4, R.Bottom - 4);
        Chart::PaintSeriesLegendSymbol(series, &C, box, ReferenceChart);
    }
    if (ShowActiveCheck()) {
        // The check mark is 13 pixels high and centred in the row.
        const int x = ColumnOffset(colCheck) + 2, y = R.Top + (ItemHeight - 13) / 2;
        C.Pen().SetStyle(Graphics::psSolid);
        C.Pen().SetWidth(1);
        C.Pen().SetColor(clGray);
        C.Brush().SetStyle(Graphics::bsSolid);
        C.Brush().SetColor(clWhite);
        if (checkStyle_ == Chart::cbsRadio) {
            C.Ellipse(x, y, x + 13, y + 13);
            if (series->Active()) {
                C.Brush().SetColor(clBlack);
                C.Pen().SetColor(clBlack);
                C.Ellipse(x + 4, y + 4, x + 9, y + 9);
            }
        } else {
            C.Rectangle(x, y, x + 13, y + 13);
            if (series->Active()) {
                C.Pen().SetColor(clBlack);
                // The tick needs a thicker pen; the width goes back to 1 so that later drawing is
                // not affected.
                C.Pen().SetWidth(2);
                C.MoveTo(x + 3, y + 6);
                C.LineTo(x + 5, y + 9);
                C.LineTo(x + 10, y + 3);
                C.Pen().SetWidth(1);
            }
        }
    }
    if (ShowSeriesTitle()) {
        C.Brush().SetStyle(Graphics::bsClear);
        // A pointer symbol sets the background mode behind the brush's back, so a brush
        // already clear would still leave the text on the symbol's colour.
        C.SetBkMode(GDI::TRANSPARENT);
        C.Font().Assign(Font());
        // The highlight's text colour takes precedence over the series colour, which might not be
        // readable on it.
        if (selected)
            C.Font().SetColor(clHighlightText);
        else if (FontSeriesColor)
            C.Font().SetColor(series->SeriesColor());
        C.TextOut(ColumnOffset(colTitle) + 1, R.Top + (ItemHeight - C.TextHeight("W")) / 2, items_.Get(Row));
    }
}

// ---------------------------------------------------------------- mouse and keys

void TChartListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (CanFocus())
        SetFocus();
    // Must come before the selection changes: closing the editor writes its text to the current
    // series, which would otherwise already be the clicked one.
    CloseTitleEditor(true);
    // Kept for DblClick, which receives no position.
    hit_ = TPoint(X, Y);
    const bool doubled = Shift.Contains(Controls::ssDouble);
    const int row = RowAt(Y);
    if (row >= 0 && !doubled) {
        const bool ctrl = Shift.Contains(Controls::ssCtrl), shift = Shift.Contains(Controls::ssShift);
        selected_.resize(static_cast<size_t>(items_.Count()));
        // Ctrl flips one row and leaves the anchor where it was.
        if (MultiSelect && ctrl)
            selected_[static_cast<size_t>(row)] = !selected_[static_cast<size_t>(row)];
        else if (MultiSelect && shift && anchor_ >= 0) {
            // Shift selects from the anchor to the clicked row in either direction: anchor 5 and a
            // click on 2 select rows 2 to 5. The anchor stays, so another Shift click starts from
            // the same row.
            std::fill(selected_.begin(), selected_.end(), false);
            for (int r = std::min(anchor_, row); r <= std::max(anchor_, row); ++r)
                selected_[static_cast<size_t>(r)] = true;
        } else {
            std::fill(selected_.begin(), selected_.end(), false);
            selected_[static_cast<size_t>(row)] = true;
            // A plain click, or a Shift click without an anchor yet, selects one row and sets the
            // anchor for later ranges.
            anchor_ = row;
        }
        itemIndex_ = row;
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
    TChartSeries *series = SeriesAt(row);
    if (series && ShowActiveCheck() && ColumnAt(X) == colCheck && Button == Controls::mbLeft && !doubled) {
        if (checkStyle_ == Chart::cbsRadio) {
            // Radio style switches the other listed series off before the clicked one goes on. A
            // click on the active one leaves it active.
            for (int i = 0; i < items_.Count(); ++i)
                if (TChartSeries *s = SeriesAt(i); s != series)
                    s->SetActive(false);
            series->SetActive(true);
        } else
            series->SetActive(!series->Active());
        // A series without a chart has none to pass its change on to this list, so the repaint is
        // asked for here.
        if (!series->ParentChart())
            Invalidate();
        if (OnChangeActive)
            OnChangeActive(this, series);
    } else if (series && Button == Controls::mbLeft && ColumnAt(X) == colTitle && !Shift.Contains(Controls::ssShift) &&
               !Shift.Contains(Controls::ssCtrl) && !doubled && !fromDoubleClick_ && EnableDragSeries)
        dragRow_ = row;
    // The flag holds off dragging for one press after a double click, then is cleared.
    fromDoubleClick_ = false;
    if (OnOtherItemsChange)
        OnOtherItemsChange(this);
}

void TChartListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // A row dragged out of the list is carried to whatever control takes series.
    if (dragRow_ >= 0 && (X < 0 || Y < 0 || X >= Width() || Y >= Height())) {
        // Cleared first, so that leaving the list starts one drag and the later MouseUp does not
        // also exchange rows.
        dragRow_ = -1;
        BeginDrag(true);
        return;
    }
    const TColumn column = ColumnAt(X);
    // The hand appears over the icon and colour columns, where a double click can change the kind
    // or the colour.
    const bool hand = RowAt(Y) >= 0 && ((column == colIcon && ShowSeriesIcon() && EnableChangeType) ||
                                        (column == colColor && ShowSeriesColor() && EnableChangeColor));
    SetCursor(hand ? crHandPoint : crDefault);
}

void TChartListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // The drag ends with any release, even one outside the rows, so the row is taken and reset
    // before the target is checked.
    const int from = dragRow_;
    dragRow_ = -1;
    const int to = RowAt(Y);
    // Dropping swaps the two rows and does not insert: row 1 dropped on row 4 exchanges 1 and 4,
    // while 2 and 3 stay. The dragged row must still be the current one.
    if (from >= 0 && to >= 0 && to != from && from == ItemIndex())
        Exchange(from, to);
}

void TChartListBox::DblClick()
{
    TCustomControl::DblClick();
    fromDoubleClick_ = true;
    dragRow_ = -1;
    const int row = RowAt(hit_.Y);
    TChartSeries *series = SeriesAt(row);
    // A row may have been unselected by the clicks, for instance with Ctrl held; it is then left
    // alone.
    if (!series || !Selected(row))
        return;
    switch (ColumnAt(hit_.X)) {
    case colIcon:
        if (EnableChangeType && ShowSeriesIcon())
            ChangeType();
        break;
    case colColor:
        if (EnableChangeColor && ShowSeriesColor() && series->UseSeriesColor) {
            TColor color = series->SeriesColor();
            if (TeCanvas::EditColorChanged(this, color)) {
                series->SetSeriesColor(color);
                // Separate point colours are turned off, since they would hide the colour just
                // chosen.
                series->SetColorEachPoint(false);
                if (OnChangeColor)
                    OnChangeColor(this, series);
            }
        }
        break;
    // The check and title columns, and the space to the right of them, pass the double click to
    // the owner.
    default:
        if (OnDblClickSeries)
            OnDblClickSeries(this, row);
        break;
    }
}

bool TChartListBox::DoMouseWheel(TShiftState, int WheelDelta, TPoint)
{
    const int visible = std::max(1, ClientHeight() / ItemHeight);
    // One wheel notch is 120, and a positive delta scrolls up: from 5 to 4. With 10 rows and 4
    // visible the top stops at 6, so the last page stays full; a list that fits stays at 0.
    topIndex_ = std::clamp(topIndex_ - WheelDelta / 120, 0, std::max(0, items_.Count() - visible));
    Invalidate();
    return true;
}

bool TChartListBox::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    // Claims the row keys, which would otherwise serve to move between controls.
    return Key == VK::UP || Key == VK::DOWN || Key == VK::HOME || Key == VK::END ||
           TCustomControl::WantsKey(Key, Shift);
}

void TChartListBox::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    int row = ItemIndex();
    // The moves stop at both ends without wrapping. With no rows, Down and End give -1, which ends
    // the method below.
    switch (Key) {
    case VK::UP: row = std::max(0, row - 1); break;
    case VK::DOWN: row = std::min(items_.Count() - 1, row + 1); break;
    case VK::HOME: row = 0; break;
    case VK::END: row = items_.Count() - 1; break;
    default: return;
    }
    if (row < 0)
        return;
    // With the flags cleared, SetItemIndex selects the new row alone, with MultiSelect too.
    selected_.assign(static_cast<size_t>(items_.Count()), false);
    anchor_ = row;
    SetItemIndex(row);
    if (OnOtherItemsChange)
        OnOtherItemsChange(this);
}

void TChartListBox::KeyUp(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    // VK::F1 + 1 is the F2 key, which opens the title editor for the current row.
    if (Key == VK::INSERT && AllowAddSeries)
        AddSeries();
    else if (Key == VK::DELETE_ && AllowDeleteSeries)
        DeleteSelected();
    else if (Key == VK::F1 + 1 && SelectedSeries())
        EditTitleInPlace();
}

// ---------------------------------------------------------------- series operations

void TChartListBox::Exchange(int A, int B)
{
    // Both rows must hold a series; a row number out of range gives null and ends the exchange.
    TChartSeries *a = SeriesAt(A), *b = SeriesAt(B);
    if (!a || !b || !chart_)
        return;
    items_.Exchange(A, B);
    if (OtherItems && A < OtherItems->Count() && B < OtherItems->Count())
        OtherItems->Exchange(A, B);
    chart_->ExchangeSeries(a, b);
    if (OnChangeOrder)
        OnChangeOrder(this, a, b);
    if (CanFocus())
        SetFocus();
    // Leaves only row B selected, so the moved series stays current and a repeated MoveUp or
    // MoveDown carries the same one further.
    selected_.assign(static_cast<size_t>(items_.Count()), false);
    SetItemIndex(B);
    if (OnRefresh)
        OnRefresh(this);
    Changed();
}

void TChartListBox::MoveUp()
{
    if (ItemIndex() > 0)
        Exchange(ItemIndex(), ItemIndex() - 1);
}

void TChartListBox::MoveDown()
{
    if (ItemIndex() >= 0 && ItemIndex() < items_.Count() - 1)
        Exchange(ItemIndex(), ItemIndex() + 1);
}

bool TChartListBox::DeleteSelected()
{
    if (!AnySelected())
        return false;
    // The pointers are collected before anything is deleted, because each removal event takes out
    // a row and shifts the numbers after it.
    std::vector<TChartSeries *> doomed;
    for (int i = 0; i < items_.Count(); ++i)
        if (MultiSelect ? Selected(i) : i == ItemIndex())
            doomed.push_back(SeriesAt(i));
    if (AskDelete) {
        // A single series is asked about by its title or name, several by one common text.
        // AnySelected has made sure that there is at least one.
        const std::string name =
            MultiSelect && doomed.size() != 1 ? std::string("(Selected Series)") : doomed.front()->TitleOrName();
        if (!TeePenDlg::ConfirmDelete(name, this))
            return false;
    }
    for (TChartSeries *s : doomed)
        delete s;
    Refill();
    // Goes back to the first row, or to -1 when the last series is gone.
    SetItemIndex(0);
    if (OnRefresh)
        OnRefresh(this);
    return true;
}

void TChartListBox::CloneSelected()
{
    // Works on the current series alone, even when several rows are selected.
    if (TChartSeries *s = SelectedSeries()) {
        Chart::CloneSeries(s);
        Changed();
    }
}

TChartSeries *TChartListBox::AddSeries()
{
    // The gallery dialog is reached through a hook; until one is installed, adding does nothing.
    if (!TeeLisB::AddSeriesHook || !chart_)
        return nullptr;
    TChartSeries *added = TeeLisB::AddSeriesHook(Owner(), chart_, SelectedSeries());
    if (!added)
        return nullptr;
    Refill();
    // The selection is cleared so that the new series ends up as the only selected row.
    selected_.assign(static_cast<size_t>(items_.Count()), false);
    SetItemIndex(RowOf(added));
    if (OnRefresh)
        OnRefresh(this);
    Changed();
    return added;
}

void TChartListBox::ChangeType()
{
    if (!AnySelected() || !chart_ || !TeeLisB::ChangeSeriesTypeHook)
        return;
    std::vector<TChartSeries *> chosen;
    for (int i = 0; i < items_.Count(); ++i)
        if (MultiSelect ? Selected(i) : i == ItemIndex())
            chosen.push_back(SeriesAt(i));
    // The user is asked once, with the first chosen series as the starting point, and the answer
    // applies to all of them. An empty class means cancelled.
    const TTeeClassRef newClass = TeeLisB::ChangeSeriesTypeHook(Owner(), chosen.front());
    if (!newClass)
        return;
    // Taken by reference, since changing the class replaces the series object; the updated
    // pointers are needed below to find the new rows.
    for (TChartSeries *&s : chosen)
        Chart::ChangeSeriesClass(s, newClass);
    Refill();
    selected_.assign(static_cast<size_t>(items_.Count()), false);
    for (TChartSeries *s : chosen)
        SetSelected(RowOf(s), true);
    // Set directly, because SetItemIndex would also scroll the list.
    if (!chosen.empty())
        itemIndex_ = RowOf(chosen.front());
    if (OnRefresh)
        OnRefresh(this);
    Changed();
}

bool TChartListBox::RenameSeries()
{
    TChartSeries *series = SelectedSeries();
    if (!series)
        return false;
    const int row = ItemIndex();
    const std::string before = items_.Get(row);
    std::string text = names_ ? series->Name() : series->TitleOrName();
    // Cancelling and an empty text both leave the series as it was.
    if (!Application().Dialogs().InputQuery("Change Series Title", "New Series Title:", text) || text.empty())
        return false;
    // In names mode the component's name changes and the row is updated by hand. Otherwise the
    // title is set and the row follows through the title event; a title equal to the name is
    // stored as empty, so that the name stands in for it.
    if (names_) {
        series->SetName(text);
        items_.Put(row, text);
        series->RepaintChart();
    } else
        series->SetTitle(text == series->Name() ? std::string() : text);
    SelectRow(row);
    // True only when the row's text really differs, so confirming the old text counts as no
    // change.
    return items_.Get(row) != before;
}

void TChartListBox::EditTitleInPlace()
{
    TChartSeries *series = SelectedSeries();
    if (!series || !ShowSeriesTitle())
        return;
    // One editor is created on first use, owned by the list and reused; the free notification
    // clears the pointer if it is destroyed earlier.
    if (!titleEditor_) {
        titleEditor_ = new TEdit(this);
        titleEditor_->FreeNotification(this);
        titleEditor_->OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
            // Escape drops the text, the other keys here keep it. Key is set to 0 only after it
            // has been compared, so that the keystroke goes no further.
            if (Key == VK::RETURN || Key == VK::ESCAPE || Key == VK::UP || Key == VK::DOWN || Key == VK::F1 + 1) {
                const bool keep = Key != VK::ESCAPE;
                Key = 0;
                CloseTitleEditor(keep);
            }
        };
    }
    // Measured from the first visible row: current row 6 with topIndex_ 4 puts the editor two row
    // heights down.
    const int top = (ItemIndex() - topIndex_) * ItemHeight;
    titleEditor_->SetParent(this);
    titleEditor_->SetBounds(ColumnOffset(colTitle) - 2, top, columns_[colTitle].Width, ItemHeight + 1);
    // The title is edited even while the rows show names.
    titleEditor_->SetText(series->Title());
    titleEditor_->Show();
    titleEditor_->SetFocus();
}

void TChartListBox::CloseTitleEditor(bool Keep)
{
    // Does nothing without an open editor, so MouseDown can call it on each press.
    if (!titleEditor_ || !titleEditor_->Visible())
        return;
    titleEditor_->Hide();
    if (Keep)
        if (TChartSeries *series = SelectedSeries())
            series->SetTitle(titleEditor_->Text());
    if (CanFocus())
        SetFocus();
    Invalidate();
}
