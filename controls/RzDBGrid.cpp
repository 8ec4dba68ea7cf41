#include "controls/RzDBGrid.h"

#include "controls/RzDBCommon.h"

#include "controls/RzDBEdit.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <variant>

// ============================================================ data link

class TCustomDBGrid::TGridDataLink : public DB::TDataLink {
public:
    explicit TGridDataLink(TCustomDBGrid *g) : grid_(g) {}

protected:
    void ActiveChanged() override { grid_->LinkActive(); }
    void EditingChanged() override { grid_->EditingChanged(); }
    void DataSetChanged() override { grid_->DataChanged(); }
    void DataSetScrolled(int distance) override { grid_->Scrolled(distance); }
    void LayoutChanged() override { grid_->LayoutChanged(); }
    void RecordChanged(DB::TField *field) override { grid_->RecordChanged(field); }
    void UpdateData() override { grid_->UpdateData(); }

private:
    TCustomDBGrid *grid_;
};

// ============================================================ in-place editor

class TDBGridInplaceEdit : public TCustomEdit {
public:
    explicit TDBGridInplaceEdit(TCustomDBGrid *g) : TCustomEdit(g), grid_(g)
    {
        SetVisible(false);
        SetParent(g);
    }

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override
    {
        switch (Key) {
        case VK::UP: case VK::DOWN: case VK::PRIOR: case VK::NEXT: case VK::ESCAPE: case VK::RETURN: case VK::TAB:
        case VK::F1 + 1:
            grid_->KeyDown(Key, Shift);
            Key = 0;
            return;
        case VK::INSERT:
            if (Shift.Contains(Controls::ssCtrl)) {
                grid_->KeyDown(Key, Shift);
                Key = 0;
                return;
            }
            break;
        case VK::DELETE_:
            if (!grid_->CanEditModify()) {
                Key = 0;
                return;
            }
            break;
        default: break;
        }
        TCustomEdit::KeyDown(Key, Shift);
    }

    void KeyPress(char &Key) override
    {
        TCustomEdit::KeyPress(Key);
        DB::TField *f = grid_->SelectedField();
        const unsigned char k = static_cast<unsigned char>(Key);
        if (Key != 0 && k >= 32 && f && !f->IsValidChar(Key))
            Key = 0;
        // A key that changes the text needs the record in edit state first; a record that
        // cannot be edited keeps its text.
        if ((k >= 32 || Key == '\b' || Key == 22 || Key == 24) && !grid_->CanEditModify())
            Key = 0;
    }

protected:
    void Change() override
    {
        if (!grid_->showingEditor_) {
            grid_->editorModified_ = true;
            // Text that came without a key (a paste from the menu) also edits the record.
            if (!grid_->CanEditModify()) {
                grid_->PlaceEditor();
                return;
            }
        }
        TCustomEdit::Change();
    }

private:
    TCustomDBGrid *grid_;
};

// ============================================================ TColumn

DB::TField *TColumn::Field() const
{
    DB::TDataSet *ds = grid_ ? grid_->DataSet() : nullptr;
    return ds && ds->Active() ? ds->FindField(FieldName) : nullptr;
}

std::string TColumn::TitleCaption() const
{
    if (!Title.Caption.empty())
        return Title.Caption;
    if (DB::TField *f = Field())
        return f->DisplayLabel.empty() ? f->FieldName() : f->DisplayLabel;
    return FieldName;
}

TAlignment TColumn::ShownAlignment() const
{
    if (HasAlignment)
        return Alignment;
    if (DB::TField *f = Field())
        return ControlAlignmentOf(f->Alignment);
    return Controls::taLeftJustify;
}

// ============================================================ TCustomDBGrid


TCustomDBGrid::TCustomDBGrid(TComponent *AOwner)
    : TCustomControl(AOwner), link_(std::make_unique<TGridDataLink>(this)), titleFont_(std::make_unique<TFont>())
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 325, 125);
    titleFont_->Assign(Font());
    editor_ = new TDBGridInplaceEdit(this);
}

TCustomDBGrid::~TCustomDBGrid()
{
    RzDBCommon::ReleaseLinkDataSource(*link_, this);
}

DB::TDataSource *TCustomDBGrid::DataSource() const { return link_->DataSource(); }

void TCustomDBGrid::SetDataSource(DB::TDataSource *Value)
{
    if (!RzDBCommon::SetLinkDataSource(*link_, this, Value))
        return;
    LinkActive();
}

DB::TDataSet *TCustomDBGrid::DataSet() const { return link_->DataSet(); }

void TCustomDBGrid::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (RzDBCommon::ForgetFreedSource(*link_, AComponent, Operation)) {
        LinkActive();
    }
}

std::vector<TColumn *> TCustomDBGrid::shownColumns() const
{
    std::vector<TColumn *> v;
    const auto &src = columns_.empty() ? defaultColumns_ : columns_;
    for (const auto &c : src)
        if (c->Visible)
            v.push_back(c.get());
    return v;
}

int TCustomDBGrid::ColumnCount() const
{
    return static_cast<int>((columns_.empty() ? defaultColumns_ : columns_).size());
}

TColumn *TCustomDBGrid::Columns(int Index) const
{
    const auto &src = columns_.empty() ? defaultColumns_ : columns_;
    SysUtils::CheckIndex(Index, 0, static_cast<long long>(src.size()) - 1);
    return src[static_cast<size_t>(Index)].get();
}

int TCustomDBGrid::ColumnIndex(const TColumn *Column) const
{
    const auto &src = columns_.empty() ? defaultColumns_ : columns_;
    for (size_t i = 0; i < src.size(); ++i)
        if (src[i].get() == Column)
            return static_cast<int>(i);
    return -1;
}

TColumn *TCustomDBGrid::AddColumn(const std::string &FieldName, const std::string &Title, int Width)
{
    auto c = std::make_unique<TColumn>(this);
    c->FieldName = FieldName;
    c->Title.Caption = Title;
    c->Width = Width;
    columns_.push_back(std::move(c));
    Invalidate();
    return columns_.back().get();
}

void TCustomDBGrid::ClearColumns()
{
    HideEditor();
    columns_.clear();
    selectedCol_ = 0;
    leftCol_ = 0;
    Invalidate();
}

void TCustomDBGrid::RebuildDefaultColumns()
{
    defaultColumns_.clear();
    DB::TDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        DB::TField *f = ds->Fields(i);
        if (!f->Visible || f->DataType() == DB::TFieldType::ftDataSet)
            continue;
        auto c = std::make_unique<TColumn>(this);
        c->FieldName = f->FieldName();
        defaultColumns_.push_back(std::move(c));
    }
}

void TCustomDBGrid::SetSelectedIndex(int Value) { MoveCol(Value); }

DB::TField *TCustomDBGrid::SelectedField() const
{
    const auto v = shownColumns();
    if (selectedCol_ < 0 || selectedCol_ >= static_cast<int>(v.size()))
        return nullptr;
    return v[static_cast<size_t>(selectedCol_)]->Field();
}

void TCustomDBGrid::SetOptions(TDBGridOptions Value)
{
    if (options_ == Value)
        return;
    options_ = Value;
    if (!options_.Contains(RzDBGrid::dgEditing))
        HideEditor();
    Invalidate();
}

void TCustomDBGrid::SetReadOnly(bool Value)
{
    readOnly_ = Value;
    if (Value)
        HideEditor();
}

void TCustomDBGrid::SetFixedColor(TColor Value)
{
    if (fixedColor_ == Value)
        return;
    fixedColor_ = Value;
    Invalidate();
}

void TCustomDBGrid::CMFontChanged()
{
    TCustomControl::CMFontChanged();
    titleFont_->Assign(Font());
    Resize();
}

int TCustomDBGrid::DefaultRowHeight() const
{
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(Font());
    return bmp.Canvas().TextHeight("Wg") + 4;
}

int TCustomDBGrid::TitleHeight() const { return options_.Contains(RzDBGrid::dgTitles) ? DefaultRowHeight() : 0; }
int TCustomDBGrid::IndicatorWidth() const { return options_.Contains(RzDBGrid::dgIndicator) ? 11 : 0; }

int TCustomDBGrid::VisibleRowCount() const
{
    const int b = BorderInset();
    const int top = b + (TitleHeight() > 0 ? TitleHeight() + 1 : 0);
    return std::max(1, (Height() - b - top) / (DefaultRowHeight() + 1));
}

int TCustomDBGrid::ShownRowCount() const
{
    int n = link_->RecordCount();
    DB::TDataSet *ds = DataSet();
    // A new record of an empty table still has its row.
    if (ds && ds->State() == DB::TDataSetState::dsInsert)
        n = std::max(n, link_->ActiveRecord() + 1);
    return n;
}

int TCustomDBGrid::Row() const { return link_->Active() ? link_->ActiveRecord() : -1; }

TRect TCustomDBGrid::CellRect(int Col, int Row) const
{
    const int b = BorderInset();
    const int rowH = DefaultRowHeight();
    const int titleH = TitleHeight();
    int top, bottom;
    if (Row < 0) {
        top = b;
        bottom = b + titleH;
    } else {
        top = b + (titleH > 0 ? titleH + 1 : 0) + Row * (rowH + 1);
        bottom = top + rowH;
    }
    const int indW = IndicatorWidth();
    if (Col < 0)
        return TRect(b, top, b + indW, bottom);
    int x = b + (indW > 0 ? indW + 1 : 0);
    const auto cols = shownColumns();
    for (int c = leftCol_; c < static_cast<int>(cols.size()); ++c) {
        const int w = cols[static_cast<size_t>(c)]->Width > 0 ? cols[static_cast<size_t>(c)]->Width : DefaultColWidth;
        if (c == Col)
            return TRect(x, top, x + w, bottom);
        x += w + 1;
    }
    return TRect();
}

bool TCustomDBGrid::MouseToCell(int X, int Y, int &Col, int &Row) const
{
    const int b = BorderInset();
    const int titleH = TitleHeight();
    if (Y < b)
        return false;
    if (titleH > 0 && Y < b + titleH + 1)
        Row = -1;
    else
        Row = (Y - b - (titleH > 0 ? titleH + 1 : 0)) / (DefaultRowHeight() + 1);
    const int indW = IndicatorWidth();
    if (indW > 0 && X < b + indW + 1) {
        Col = -1;
        return true;
    }
    const int n = shownCount();
    for (int c = leftCol_; c < n; ++c) {
        const TRect r = CellRect(c, 0);
        if (X >= r.Left && X <= r.Right) {
            Col = c;
            return true;
        }
    }
    return false;
}

// ---- data link events

void TCustomDBGrid::LinkActive()
{
    HideEditor();
    RebuildDefaultColumns();
    selectedCol_ = std::clamp(selectedCol_, 0, std::max(0, shownCount() - 1));
    leftCol_ = std::min(leftCol_, selectedCol_);
    link_->SetBufferCount(VisibleRowCount());
    Invalidate();
}

void TCustomDBGrid::LayoutChanged()
{
    RebuildDefaultColumns();
    Invalidate();
}

void TCustomDBGrid::DataChanged()
{
    if (EditorMode() && !editorModified_)
        PlaceEditor();
    else if (EditorMode()) {
        DB::TDataSet *ds = DataSet();
        if (!ds || ds->State() == DB::TDataSetState::dsBrowse)
            HideEditor();
    }
    Invalidate();
}

void TCustomDBGrid::RecordChanged(DB::TField *)
{
    if (EditorMode() && !editorModified_)
        PlaceEditor();
    Invalidate();
}

void TCustomDBGrid::EditingChanged()
{
    DB::TDataSet *ds = DataSet();
    if (EditorMode() && !options_.Contains(RzDBGrid::dgAlwaysShowEditor) && ds && ds->State() == DB::TDataSetState::dsBrowse)
        HideEditor();
    Invalidate();
}

void TCustomDBGrid::Scrolled(int)
{
    if (EditorMode())
        PlaceEditor();
    Invalidate();
}

void TCustomDBGrid::UpdateData() { UpdateEditorData(); }

void TCustomDBGrid::UpdateEditorData()
{
    if (!EditorMode() || !editorModified_)
        return;
    DB::TField *f = SelectedField();
    if (!f)
        return;
    f->SetText(editor_->Text());
    editorModified_ = false;
}

// ---- editor

bool TCustomDBGrid::EditorMode() const { return editor_ && editor_->Visible(); }
TCustomEdit *TCustomDBGrid::InplaceEditor() const { return editor_; }

bool TCustomDBGrid::CanEditModify()
{
    if (!CanEditCell())
        return false;
    DB::TDataSet *ds = DataSet();
    if (ds->State() == DB::TDataSetState::dsEdit || ds->State() == DB::TDataSetState::dsInsert)
        return true;
    // The editor keeps its text and selection while the record enters edit state.
    const bool modified = editorModified_;
    editorModified_ = true;
    const bool editing = link_->Edit();
    editorModified_ = modified;
    return editing;
}

void TCustomDBGrid::PostRow()
{
    DB::TDataSet *ds = DataSet();
    if (ds && (ds->State() == DB::TDataSetState::dsEdit || ds->State() == DB::TDataSetState::dsInsert))
        ds->Post();
}

bool TCustomDBGrid::CanEditCell() const
{
    if (readOnly_ || !options_.Contains(RzDBGrid::dgEditing) || options_.Contains(RzDBGrid::dgRowSelect))
        return false;
    DB::TDataSet *ds = DataSet();
    if (!ds || !ds->Active() || !ds->CanModify() || link_->ReadOnly())
        return false;
    const auto cols = shownColumns();
    if (selectedCol_ < 0 || selectedCol_ >= static_cast<int>(cols.size()))
        return false;
    TColumn *c = cols[static_cast<size_t>(selectedCol_)];
    DB::TField *f = c->Field();
    return !c->ReadOnly && f && f->CanModify();
}

void TCustomDBGrid::PlaceEditor()
{
    DB::TField *f = SelectedField();
    const TRect r = CellRect(selectedCol_, Row());
    showingEditor_ = true;
    editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    editor_->SetText(f ? f->Text() : std::string());
    showingEditor_ = false;
    editorModified_ = false;
}

void TCustomDBGrid::ShowEditor(const std::string *FirstChar)
{
    if (!CanEditCell())
        return;
    if (FirstChar) {
        // Typing starts editing the record.
        if (!link_->Edit())
            return;
    }
    PlaceEditor();
    editor_->SetVisible(true);
    // The editor takes the focus first: entering it selects its whole text, which the
    // typed first character must then replace.
    if (Focused() && editor_->CanFocus())
        editor_->SetFocus();
    if (FirstChar) {
        editor_->SetText(*FirstChar);
        editor_->SetSelStart(static_cast<int>(FirstChar->size()));
        editorModified_ = true;
    } else
        editor_->SelectAll();
}

void TCustomDBGrid::HideEditor()
{
    if (!editor_ || !editor_->Visible())
        return;
    // The grid takes the focus back before the editor goes, or the window would hand it
    // on to the next control and the grid would be left.
    if (editor_->Focused() && CanFocus())
        SetFocus();
    editor_->SetVisible(false);
    editorModified_ = false;
}

void TCustomDBGrid::SetEditorMode(bool Value)
{
    if (Value)
        ShowEditor();
    else {
        UpdateEditorData();
        HideEditor();
    }
}

// ---- navigation

bool TCustomDBGrid::MoveRecord(int Distance)
{
    DB::TDataSet *ds = DataSet();
    if (!ds || !ds->Active() || Distance == 0)
        return false;
    UpdateEditorData();
    const bool wasEditor = EditorMode();
    // An untouched new record goes away when the user moves off it.
    if (ds->State() == DB::TDataSetState::dsInsert && !ds->Modified())
        ds->Cancel();
    ds->MoveBy(Distance);
    if (wasEditor && options_.Contains(RzDBGrid::dgAlwaysShowEditor))
        ShowEditor();
    else
        HideEditor();
    return true;
}

void TCustomDBGrid::MoveCol(int Col)
{
    const int n = shownCount();
    if (n == 0)
        return;
    Col = std::clamp(Col, 0, n - 1);
    if (Col == selectedCol_)
        return;
    UpdateEditorData();
    const bool wasEditor = EditorMode();
    HideEditor();
    selectedCol_ = Col;
    if (selectedCol_ < leftCol_)
        leftCol_ = selectedCol_;
    // Scroll right until the selected column fits.
    while (leftCol_ < selectedCol_) {
        const TRect r = CellRect(selectedCol_, 0);
        if (r.Right <= Width() - BorderInset())
            break;
        ++leftCol_;
    }
    if (OnColEnter)
        OnColEnter(this);
    if (wasEditor || options_.Contains(RzDBGrid::dgAlwaysShowEditor))
        ShowEditor();
    Invalidate();
}

void TCustomDBGrid::Scroll(TScrollCode Code, int Position)
{
    DB::TDataSet *ds = DataSet();
    if (!link_->Active() || !ds)
        return;
    switch (Code) {
    case RzDBGrid::SB_LINEUP: MoveRecord(-1); break;
    case RzDBGrid::SB_LINEDOWN: MoveRecord(1); break;
    case RzDBGrid::SB_PAGEUP: MoveRecord(-VisibleRowCount()); break;
    case RzDBGrid::SB_PAGEDOWN: MoveRecord(VisibleRowCount()); break;
    case RzDBGrid::SB_THUMBPOSITION:
        UpdateEditorData();
        if (Position <= 1)
            ds->First();
        else if (Position >= ds->RecordCount())
            ds->Last();
        else
            ds->SetRecNo(Position);
        break;
    case RzDBGrid::SB_TOP: UpdateEditorData(); ds->First(); break;
    case RzDBGrid::SB_BOTTOM: UpdateEditorData(); ds->Last(); break;
    default: break;
    }
}

void TCustomDBGrid::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    DB::TDataSet *ds = DataSet();
    if (Key == 0 || !ds || !ds->Active())
        return;
    const bool ctrl = Shift.Contains(Controls::ssCtrl);
    switch (Key) {
    case VK::UP: MoveRecord(-1); break;
    case VK::DOWN: MoveRecord(1); break;
    case VK::PRIOR: MoveRecord(-VisibleRowCount()); break;
    case VK::NEXT: MoveRecord(VisibleRowCount()); break;
    case VK::HOME:
        if (EditorMode())
            return;
        if (ctrl) {
            UpdateEditorData();
            ds->First();
        } else
            MoveCol(0);
        break;
    case VK::END:
        if (EditorMode())
            return;
        if (ctrl) {
            UpdateEditorData();
            ds->Last();
        } else
            MoveCol(shownCount() - 1);
        break;
    case VK::LEFT:
        if (EditorMode())
            return;
        MoveCol(selectedCol_ - 1);
        break;
    case VK::RIGHT:
        if (EditorMode())
            return;
        MoveCol(selectedCol_ + 1);
        break;
    case VK::TAB:
        if (!options_.Contains(RzDBGrid::dgTabs))
            return;
        if (Shift.Contains(Controls::ssShift)) {
            if (selectedCol_ > 0)
                MoveCol(selectedCol_ - 1);
            else if (!ds->Bof() && MoveRecord(-1))
                MoveCol(shownCount() - 1);
        } else {
            if (selectedCol_ < shownCount() - 1)
                MoveCol(selectedCol_ + 1);
            else if (!ds->Eof() && ds->RecNo() < ds->RecordCount() && MoveRecord(1))
                MoveCol(0);
        }
        break;
    case VK::RETURN:
        // Return ends the row's editing: the cell's text goes into the field and the row
        // is posted, where the required fields are checked once.
        if (EditorMode()) {
            UpdateEditorData();
            if (!options_.Contains(RzDBGrid::dgAlwaysShowEditor))
                HideEditor();
            PostRow();
        } else if (ds->State() == DB::TDataSetState::dsEdit || ds->State() == DB::TDataSetState::dsInsert)
            PostRow();
        else
            ShowEditor();
        break;
    case VK::F1 + 1: // F2
        if (EditorMode()) {
            UpdateEditorData();
            if (!options_.Contains(RzDBGrid::dgAlwaysShowEditor))
                HideEditor();
        } else
            ShowEditor();
        break;
    case VK::ESCAPE:
        if (EditorMode() && editorModified_) {
            PlaceEditor(); // the field's text again
            editor_->SelectAll();
        } else {
            if (ds->State() == DB::TDataSetState::dsEdit || ds->State() == DB::TDataSetState::dsInsert)
                ds->Cancel();
            if (!options_.Contains(RzDBGrid::dgAlwaysShowEditor))
                HideEditor();
        }
        break;
    case VK::INSERT:
        if (!readOnly_ && options_.Contains(RzDBGrid::dgEditing) && ds->CanModify() && !ctrl) {
            UpdateEditorData();
            HideEditor();
            ds->Insert();
        }
        break;
    default:
        return;
    }
    Key = 0;
}

bool TCustomDBGrid::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    if (Key == VK::TAB)
        return options_.Contains(RzDBGrid::dgTabs) && !Shift.Contains(Controls::ssCtrl);
    return TCustomControl::WantsKey(Key, Shift);
}

void TCustomDBGrid::KeyPress(char &Key)
{
    TCustomControl::KeyPress(Key);
    if (Key == 0 || EditorMode())
        return;
    if (static_cast<unsigned char>(Key) >= 32) {
        DB::TField *f = SelectedField();
        if (CanEditCell() && f && f->IsValidChar(Key)) {
            const std::string first(1, Key);
            ShowEditor(&first);
        }
        Key = 0;
    }
}

void TCustomDBGrid::CMExit()
{
    // The editor taking the focus is no exit of the grid.
    if (editor_ && editor_->Focused()) {
        TCustomControl::CMExit();
        return;
    }
    UpdateEditorData();
    DB::TDataSet *ds = DataSet();
    if (options_.Contains(RzDBGrid::dgCancelOnExit) && ds && ds->State() == DB::TDataSetState::dsInsert && !ds->Modified())
        ds->Cancel();
    TCustomControl::CMExit();
}

void TCustomDBGrid::Resize()
{
    TCustomControl::Resize();
    if (link_)
        link_->SetBufferCount(VisibleRowCount());
    if (EditorMode())
        PlaceEditor();
}

void TCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (CanFocus() && !Focused())
        SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != Controls::mbLeft)
        return;
    int col, row;
    if (!MouseToCell(X, Y, col, row))
        return;
    if (row < 0) {
        if (col >= 0 && OnTitleClick)
            OnTitleClick(shownColumns()[static_cast<size_t>(col)]);
        return;
    }
    if (row >= ShownRowCount())
        return;
    const bool sameCell = row == Row() && col == selectedCol_;
    if (row != Row())
        MoveRecord(row - Row());
    if (col >= 0)
        MoveCol(col);
    if (sameCell && !EditorMode())
        ShowEditor();
}

void TCustomDBGrid::DblClick() { TCustomControl::DblClick(); }

bool TCustomDBGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    if (!TCustomControl::DoMouseWheelDown(Shift, MousePos))
        Scroll(RzDBGrid::SB_LINEDOWN);
    return true;
}

bool TCustomDBGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!TCustomControl::DoMouseWheelUp(Shift, MousePos))
        Scroll(RzDBGrid::SB_LINEUP);
    return true;
}

// ---- painting

void TCustomDBGrid::GridLineColors(bool FixedArea, TColor &Line, TColor &Background) const
{
    Line = FixedArea ? clBtnShadow : clSilver;
    Background = FixedArea ? fixedColor_ : Color();
}

void TCustomDBGrid::BeforeCellFill(TCanvas &, int, int, TGridDrawState) {}

void TCustomDBGrid::PaintBorder(TCanvas &C)
{
    const TRect r = ClientRect();
    C.Pen().SetColor(clBtnShadow);
    C.Brush().SetStyle(Graphics::bsClear);
    C.Rectangle(r);
    C.Brush().SetStyle(Graphics::bsSolid);
}

bool TCustomDBGrid::HighlightCell(int DataCol, int DataRow, TGridDrawState State) const
{
    if (!State.Contains(Grids::gdSelected))
        return false;
    (void)DataCol;
    (void)DataRow;
    return options_.Contains(RzDBGrid::dgRowSelect) || options_.Contains(RzDBGrid::dgAlwaysShowSelection) ||
           const_cast<TCustomDBGrid *>(this)->Focused() || (editor_ && editor_->Focused());
}

void TCustomDBGrid::PaintIndicator(TCanvas &C, int Row, const TRect &R)
{
    DB::TDataSet *ds = DataSet();
    if (!ds || Row != link_->ActiveRecord())
        return;
    const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    C.Pen().SetColor(clBlack);
    C.Brush().SetColor(clBlack);
    switch (ds->State()) {
    case DB::TDataSetState::dsEdit: {
        // An I-beam: editing this record.
        C.MoveTo(cx, cy - 4);
        C.LineTo(cx, cy + 5);
        C.MoveTo(cx - 2, cy - 4);
        C.LineTo(cx + 3, cy - 4);
        C.MoveTo(cx - 2, cy + 4);
        C.LineTo(cx + 3, cy + 4);
        break;
    }
    case DB::TDataSetState::dsInsert: {
        // An asterisk: a new record.
        C.MoveTo(cx - 3, cy);
        C.LineTo(cx + 4, cy);
        C.MoveTo(cx, cy - 3);
        C.LineTo(cx, cy + 4);
        C.MoveTo(cx - 2, cy - 2);
        C.LineTo(cx + 3, cy + 3);
        C.MoveTo(cx + 2, cy - 2);
        C.LineTo(cx - 3, cy + 3);
        break;
    }
    default: {
        const TPoint p[3] = {{cx - 2, cy - 4}, {cx - 2, cy + 4}, {cx + 2, cy}};
        C.Polygon(p, 3);
        break;
    }
    }
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect &Rect, int, TColumn *Column, TGridDrawState)
{
    TCanvas &c = Canvas();
    c.FillRect(Rect);
    DB::TField *f = Column ? Column->Field() : nullptr;
    const std::string text = f ? f->DisplayText() : std::string();
    const TAlignment a = Column ? Column->ShownAlignment() : Controls::taLeftJustify;
    TRect r(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom);
    c.Brush().SetStyle(Graphics::bsClear);
    const unsigned h = a == Controls::taRightJustify ? GDI::DT_RIGHT : a == Controls::taCenter ? GDI::DT_CENTER : GDI::DT_LEFT;
    c.DrawText(text, r, h | GDI::DT_SINGLELINE | GDI::DT_NOPREFIX);
    c.Brush().SetStyle(Graphics::bsSolid);
}

void TCustomDBGrid::DrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, Rect, DataCol, Column, State);
    else
        DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

void TCustomDBGrid::Paint()
{
    TCanvas &c = Canvas();
    const TRect client = ClientRect();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(client);

    const auto cols = shownColumns();
    const int nRows = ShownRowCount();
    const int titleH = TitleHeight();
    const int indW = IndicatorWidth();
    const int b = BorderInset();
    const int right = client.Right - b, bottom = client.Bottom - b;
    DB::TDataSet *ds = DataSet();
    const bool focused = Focused() || (editor_ && editor_->Focused());

    // Cells of the title row.
    if (titleH > 0) {
        if (indW > 0) {
            c.Brush().SetColor(fixedColor_);
            c.FillRect(CellRect(-1, -1));
        }
        for (int col = leftCol_; col < static_cast<int>(cols.size()); ++col) {
            TRect r = CellRect(col, -1);
            if (r.Left >= right)
                break;
            c.Brush().SetColor(fixedColor_);
            c.FillRect(r);
            c.Font().Assign(*titleFont_);
            if (!Enabled())
                c.Font().SetColor(clGrayText);
            const TAlignment a = cols[static_cast<size_t>(col)]->Title.Alignment;
            TRect tr(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom);
            c.Brush().SetStyle(Graphics::bsClear);
            const unsigned h = a == Controls::taRightJustify ? GDI::DT_RIGHT : a == Controls::taCenter ? GDI::DT_CENTER : GDI::DT_LEFT;
            c.DrawText(cols[static_cast<size_t>(col)]->TitleCaption(), tr, h | GDI::DT_SINGLELINE | GDI::DT_NOPREFIX);
            c.Brush().SetStyle(Graphics::bsSolid);
        }
    }

    // Indicator and data cells, record by record of the window.
    for (int row = 0; row < nRows; ++row) {
        const TRect ir = CellRect(-1, row);
        if (ir.Top >= bottom)
            break;
        if (indW > 0) {
            c.Brush().SetColor(fixedColor_);
            c.FillRect(ir);
            PaintIndicator(c, row, ir);
        }
        const bool inserting = ds && ds->State() == DB::TDataSetState::dsInsert && row == link_->ActiveRecord();
        link_->SetActiveRecord(inserting ? -1 : row);
        {
            TOnExit restored([&] { link_->SetActiveRecord(-1); });
            for (int col = leftCol_; col < static_cast<int>(cols.size()); ++col) {
                const TRect r = CellRect(col, row);
                if (r.Left >= right)
                    break;
                TGridDrawState state;
                const bool current = row == link_->ActiveRecord();
                if (current && (col == selectedCol_ || options_.Contains(RzDBGrid::dgRowSelect)))
                    state.Include(Grids::gdSelected);
                if (current && col == selectedCol_ && focused)
                    state.Include(Grids::gdFocused);
                if (state.Contains(Grids::gdFocused) && EditorMode())
                    continue;
                TColumn *column = cols[static_cast<size_t>(col)];
                c.Font().Assign(Font());
                c.Brush().SetColor(column->Color == clDefault ? Color() : column->Color);
                if (HighlightCell(col, row, state)) {
                    c.Brush().SetColor(clHighlight);
                    c.Font().SetColor(clHighlightText);
                }
                if (!Enabled())
                    c.Font().SetColor(clGrayText);
                BeforeCellFill(c, col, row, state);
                // Handlers get the column's own index, the one Columns() takes.
                DrawColumnCell(r, ColumnIndex(column), column, state);
                if (state.Contains(Grids::gdFocused) && !options_.Contains(RzDBGrid::dgRowSelect))
                    c.DrawFocusRect(r);
            }
        }
    }

    // Grid lines: fixed areas and data area, each in its own colour; a line whose option
    // is off is drawn in the background of its area.
    TColor fixedLine, fixedBack, dataLine, dataBack;
    GridLineColors(true, fixedLine, fixedBack);
    GridLineColors(false, dataLine, dataBack);
    const bool colLines = options_.Contains(RzDBGrid::dgColLines), rowLines = options_.Contains(RzDBGrid::dgRowLines);
    const int dataTop = b + (titleH > 0 ? titleH + 1 : 0);
    const int rowsBottom = std::min(bottom, dataTop + nRows * (DefaultRowHeight() + 1));
    auto vline = [&](int x, int y0, int y1, TColor col) {
        c.Pen().SetColor(col);
        c.MoveTo(x, y0);
        c.LineTo(x, y1);
    };
    auto hline = [&](int x0, int x1, int y, TColor col) {
        c.Pen().SetColor(col);
        c.MoveTo(x0, y);
        c.LineTo(x1, y);
    };
    int lastRight = b + (indW > 0 ? indW + 1 : 0);
    for (int col = leftCol_; col < static_cast<int>(cols.size()); ++col) {
        const TRect r = CellRect(col, 0);
        if (r.Left >= right)
            break;
        if (titleH > 0)
            vline(r.Right, b, b + titleH + 1, colLines ? fixedLine : fixedBack);
        vline(r.Right, dataTop, rowsBottom, colLines ? dataLine : dataBack);
        lastRight = std::min(right, r.Right + 1);
    }
    if (indW > 0) {
        vline(b + indW, b, rowsBottom, colLines ? fixedLine : fixedBack);
        for (int row = 0; row < nRows; ++row) {
            const TRect r = CellRect(-1, row);
            hline(b, b + indW + 1, r.Bottom, rowLines ? fixedLine : fixedBack);
        }
    }
    if (titleH > 0)
        hline(b, lastRight, b + titleH, rowLines ? fixedLine : fixedBack);
    for (int row = 0; row < nRows; ++row) {
        const TRect r = CellRect(leftCol_, row);
        if (r.Top >= bottom)
            break;
        hline(b + (indW > 0 ? indW + 1 : 0), lastRight, r.Bottom, rowLines ? dataLine : dataBack);
    }
    // Fixed cells are outlined flat in their own colour.
    c.Pen().SetColor(fixedColor_);
    c.Brush().SetStyle(Graphics::bsClear);
    if (titleH > 0)
        for (int col = leftCol_; col < static_cast<int>(cols.size()); ++col) {
            const TRect r = CellRect(col, -1);
            if (r.Left >= right)
                break;
            c.Rectangle(r);
        }
    c.Brush().SetStyle(Graphics::bsSolid);
    PaintBorder(c);
    TCustomControl::Paint();
}

// ============================================================ TRzDBGridQuickCompare

void TRzDBGridQuickCompare::Changed()
{
    if (grid_)
        grid_->Invalidate();
}

void TRzDBGridQuickCompare::SetActive(bool Value)
{
    if (active_ != Value) {
        active_ = Value;
        Changed();
    }
}

void TRzDBGridQuickCompare::SetFieldName(const std::string &Value)
{
    if (fieldName_ != Value) {
        fieldName_ = Value;
        Changed();
    }
}

void TRzDBGridQuickCompare::SetFieldValue(const DB::TFieldValue &Value)
{
    fieldValue_ = Value;
    Changed();
}

void TRzDBGridQuickCompare::SetOperation(TRzQuickCompareOperation Value)
{
    if (operation_ != Value) {
        operation_ = Value;
        Changed();
    }
}

void TRzDBGridQuickCompare::SetColor(TColor Value)
{
    if (color_ != Value) {
        color_ = Value;
        Changed();
    }
}

void TRzDBGridQuickCompare::SetFontColor(TColor Value)
{
    if (fontColor_ != Value) {
        fontColor_ = Value;
        Changed();
    }
}

void TRzDBGridQuickCompare::Assign(TPersistent *Source)
{
    if (auto *q = dynamic_cast<TRzDBGridQuickCompare *>(Source)) {
        active_ = q->active_;
        fieldName_ = q->fieldName_;
        fieldValue_ = q->fieldValue_;
        operation_ = q->operation_;
        color_ = q->color_;
        fontColor_ = q->fontColor_;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

namespace {
// -1, 0, 1; numbers compare as numbers, everything else as text.
int CompareValues(const DB::TFieldValue &a, const DB::TFieldValue &b)
{
    auto number = [](const DB::TFieldValue &v, double &out) {
        if (const bool *x = std::get_if<bool>(&v))
            return out = *x ? -1.0 : 0.0, true;
        if (const long long *x = std::get_if<long long>(&v))
            return out = static_cast<double>(*x), true;
        if (const double *x = std::get_if<double>(&v))
            return out = *x, true;
        return false;
    };
    double x, y;
    if (number(a, x) && number(b, y))
        return x < y ? -1 : x > y ? 1 : 0;
    auto text = [](const DB::TFieldValue &v) -> std::string {
        if (const std::string *s = std::get_if<std::string>(&v))
            return *s;
        double d;
        if (const long long *i = std::get_if<long long>(&v))
            return std::to_string(*i);
        if (const double *p = std::get_if<double>(&v)) {
            d = *p;
            return SysUtils::FloatToStr(d);
        }
        return "";
    };
    const std::string s = text(a), t = text(b);
    return s < t ? -1 : s > t ? 1 : 0;
}
} // namespace

bool TRzDBGridQuickCompare::Matches(const DB::TFieldValue &V) const
{
    if (DB::IsNullValue(V) || DB::IsNullValue(fieldValue_))
        return false;
    const int c = CompareValues(V, fieldValue_);
    switch (operation_) {
    case RzDBGrid::qcoEqual: return c == 0;
    case RzDBGrid::qcoLessThan: return c < 0;
    case RzDBGrid::qcoLessThanOrEqual: return c <= 0;
    case RzDBGrid::qcoGreaterThan: return c > 0;
    case RzDBGrid::qcoGreaterThanOrEqual: return c >= 0;
    case RzDBGrid::qcoNotEqual: return c != 0;
    }
    return false;
}

// ============================================================ TRzDBGrid

TRzDBGrid::TRzDBGrid(TComponent *AOwner)
    : TRzFramed<TCustomDBGrid>(AOwner), quickCompare_(std::make_unique<TRzDBGridQuickCompare>(this))
{
    SetColor(clWindow);
}

TRzDBGrid::~TRzDBGrid() = default;

void TRzDBGrid::SetFixedLineColor(TColor Value)
{
    if (fixedLineColor_ != Value) {
        fixedLineColor_ = Value;
        Invalidate();
    }
}

void TRzDBGrid::SetLineColor(TColor Value)
{
    if (lineColor_ != Value) {
        lineColor_ = Value;
        Invalidate();
    }
}

void TRzDBGrid::SetAltRowShading(bool Value)
{
    if (altRowShading_ != Value) {
        altRowShading_ = Value;
        Invalidate();
    }
}

void TRzDBGrid::SetAltRowShadingColor(TColor Value)
{
    if (altRowShadingColor_ != Value) {
        altRowShadingColor_ = Value;
        Invalidate();
    }
}

void TRzDBGrid::SetAltRowShadingFixed(bool Value)
{
    if (altRowShadingFixed_ != Value) {
        altRowShadingFixed_ = Value;
        Invalidate();
    }
}

void TRzDBGrid::SetQuickCompare(TRzDBGridQuickCompare *Value)
{
    if (Value && Value != quickCompare_.get())
        quickCompare_->Assign(Value);
}

void TRzDBGrid::SetDefaultDrawing(bool Value)
{
    if (defaultDrawing_ != Value) {
        defaultDrawing_ = Value;
        Invalidate();
    }
}

TColor TRzDBGrid::DataLineColor() const
{
    if (Graphics::ColorToRGB(lineColor_) == Graphics::ColorToRGB(Color()))
        return RzCommon::DarkerShade(lineColor_, 50);
    return lineColor_;
}

void TRzDBGrid::GridLineColors(bool FixedArea, TColor &Line, TColor &Background) const
{
    if (FixedArea) {
        Line = fixedLineColor_;
        Background = FixedColor();
    } else {
        Line = DataLineColor();
        Background = Color();
    }
}

int TRzDBGrid::BorderInset() const { return FrameVisible() && !UsesThemedFrame() ? 2 : 1; }

void TRzDBGrid::PaintBorder(TCanvas &C)
{
    const TRect r = ClientRect();
    auto ring = [&](const TRect &q, TColor tl, TColor br, TSides sides) {
        C.Pen().SetColor(tl);
        if (sides.Contains(RzCommon::sdLeft)) {
            C.MoveTo(q.Left, q.Top);
            C.LineTo(q.Left, q.Bottom);
        }
        if (sides.Contains(RzCommon::sdTop)) {
            C.MoveTo(q.Left, q.Top);
            C.LineTo(q.Right, q.Top);
        }
        C.Pen().SetColor(br);
        if (sides.Contains(RzCommon::sdRight)) {
            C.MoveTo(q.Right - 1, q.Top);
            C.LineTo(q.Right - 1, q.Bottom);
        }
        if (sides.Contains(RzCommon::sdBottom)) {
            C.MoveTo(q.Left, q.Bottom - 1);
            C.LineTo(q.Right, q.Bottom - 1);
        }
    };
    if (FrameVisible() && !UsesThemedFrame()) {
        const bool hot = FrameHot();
        const TFrameStyle style = hot ? FrameHotStyle() : FrameStyle();
        const TColor colour = hot ? FrameHotColor() : FrameColor();
        // Two rings clear the border area: fixed colour top and left, data colour right and bottom.
        ring(r, FixedColor(), Color(), AllSides);
        ring(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), FixedColor(), Color(), AllSides);
        switch (style) {
        case RzCommon::fsNone: break;
        case RzCommon::fsFlat: ring(r, colour, colour, FrameSides()); break;
        case RzCommon::fsFlatBold:
            ring(r, colour, colour, FrameSides());
            ring(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), colour, colour, FrameSides());
            break;
        case RzCommon::fsLowered: case RzCommon::fsButtonDown: case RzCommon::fsStatus: case RzCommon::fsGroove:
            ring(r, clBtnShadow, clBtnHighlight, FrameSides());
            break;
        default:
            ring(r, clBtnHighlight, clBtnShadow, FrameSides());
            break;
        }
    } else if (RzCommon::ThemesEnabled())
        ring(r, RzCommon::ThemeElementColor(0), RzCommon::ThemeElementColor(0), AllSides);
    else
        TCustomDBGrid::PaintBorder(C);
}

void TRzDBGrid::DrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)
{
    TCanvas &c = Canvas();
    DB::TDataSet *ds = DataSet();
    const int row = link_->ActiveRecord();
    (void)row;
    // 1. Alternate row shading.
    if (altRowShading_ && Column && Column->Field() && ds) {
        bool shaded;
        // The row being drawn: its place in the window is where the link reads from now.
        const int windowRow = (Rect.Top - (BorderInset() + (TitleHeight() > 0 ? TitleHeight() + 1 : 0))) /
                              (DefaultRowHeight() + 1);
        if (altRowShadingFixed_)
            shaded = windowRow % 2 == 0;
        else {
            const int recNo = ds->RecNo();
            shaded = recNo >= 0 && (link_->FirstRecord() + windowRow + 1) % 2 == 1;
        }
        if (shaded)
            c.Brush().SetColor(HighlightCell(DataCol, windowRow, State) ? clHighlight : altRowShadingColor_);
    }
    // 2. Quick compare colours every cell of a matching row. A name the data set does
    // not have matches nothing: raising here would fail every cell of every paint.
    if (quickCompare_->Active() && !quickCompare_->FieldName().empty() && ds) {
        DB::TField *f = ds->FindField(quickCompare_->FieldName());
        if (f && quickCompare_->Matches(f->Value())) {
            c.Brush().SetColor(quickCompare_->Color());
            c.Font().SetColor(quickCompare_->FontColor());
        }
    }
    // 3. Drawing.
    if (defaultDrawing_ || !OnDrawColumnCell)
        DefaultDrawColumnCell(Rect, DataCol, Column, State);
    else
        OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TRzDBGrid::Scroll(TScrollCode Code, int Position) { TCustomDBGrid::Scroll(Code, Position); }

void TRzDBGrid::Scrolled(int Distance)
{
    // Fixed shading stays on the same screen rows: repaint everything.
    TCustomDBGrid::Scrolled(Distance);
    Invalidate();
}
