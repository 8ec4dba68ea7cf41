/*
 * Shows a window of dataset records as a grid, edits one cell in place, and adds a frame, row
 * shading and value-based colouring. Link events such as LinkActive, DataChanged and Scrolled
 * refresh the layout, the editor and the painting. Keys, mouse and scroll bars lead the other way,
 * to MoveRecord, MoveCol or the editor. Pending text must go through UpdateEditorData before the
 * current cell changes, because HideEditor discards it. editorModified_ marks such pending text,
 * showingEditor_ marks text the grid itself is loading, and updatingLayout_ keeps the layout from
 * re-entering itself.
 */
#include "controls/RzDBGrid.h"

#include "controls/RzDBCommon.h"

#include "controls/RzDBEdit.h"
#include "platform/db/DBFormat.h"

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
    // Not owned: the grid owns this link and drops its data source in the destructor, before the
    // link goes.
    TCustomDBGrid *grid_;
};

// ============================================================ in-place editor

class TDBGridInplaceEdit : public TCustomEdit {
public:
    explicit TDBGridInplaceEdit(TCustomDBGrid *g) : TCustomEdit(g), grid_(g)
    {
        // Starts hidden; ShowEditor makes it visible once LoadEditor has given it a place and a
        // text.
        SetVisible(false);
        SetParent(g);
    }

    // Splits the keys between grid and editor. Row movement, Return, Tab and F2 go to the grid and
    // are then zeroed, so the editor does not act on them too. Left, Right, Home and End fall
    // through to the edit, where they move the caret.
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override
    {
        switch (Key) {
        case VK::ESCAPE:
            // Left as it is when the grid had nothing to undo, for the window's buttons.
            grid_->KeyDown(Key, Shift);
            return;
        case VK::UP: case VK::DOWN: case VK::PRIOR: case VK::NEXT: case VK::RETURN: case VK::TAB:
        case VK::F1 + 1:
            grid_->KeyDown(Key, Shift);
            Key = 0;
            return;
        case VK::INSERT:
            // Insert alone is the grid's new row; Ctrl+Insert copies and Shift+Insert pastes
            // in the editor, the paste only into a record that may change.
            if (Shift.Empty()) {
                grid_->KeyDown(Key, Shift);
                Key = 0;
                return;
            }
            if (Shift.Contains(Controls::ssShift) && !grid_->CanEditModify()) {
                Key = 0;
                return;
            }
            break;
        case VK::DELETE_:
            // The record has to enter edit state before any text is deleted; if it cannot, the key
            // is swallowed.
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
        // Taken as unsigned so that characters above 127 also count as printable where char is
        // signed.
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
        // Text loaded by LoadEditor also arrives here, with showingEditor_ set, and must not count
        // as the user's change.
        if (!grid_->showingEditor_) {
            grid_->editorModified_ = true;
            // Text that came without a key (a paste from the menu) also edits the record.
            if (!grid_->CanEditModify()) {
                // The record refused editing, so the field's text is loaded over the pasted one,
                // which also clears editorModified_.
                grid_->LoadEditor();
                return;
            }
        }
        TCustomEdit::Change();
    }

private:
    TCustomDBGrid *grid_;
};

// ============================================================ TColumn

void TColumnTitle::Assign(TPersistent *Source)
{
    if (auto *t = dynamic_cast<TColumnTitle *>(Source)) {
        Caption = t->Caption;
        Alignment = t->Alignment;
        return;
    }
    TPersistent::Assign(Source);
}

TColumn::TColumn(TCollection *Collection) : TCollectionItem(Collection) { RecordDefaults(); }

TCustomDBGrid *TColumn::Grid() const
{
    // Null for a column without a collection, or one whose collection belongs to something other
    // than a grid.
    return Collection() ? dynamic_cast<TCustomDBGrid *>(Collection()->Owner()) : nullptr;
}

// Looked up by name on each call and never cached, so a column may exist before its dataset is
// open and holds no pointer to a field that may be destroyed. Callers must expect null while the
// dataset is closed or lacks the name.
DB::TField *TColumn::Field() const
{
    TCustomDBGrid *grid = Grid();
    DB::TDataSet *ds = grid ? grid->DataSet() : nullptr;
    return ds && ds->Active() ? ds->FindField(FieldName) : nullptr;
}

// The first non-empty text wins: the column's own caption, the field's label, the field's name.
// With the dataset closed there is no field, and the column's FieldName keeps the title readable.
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
    // HasAlignment is what separates a deliberate left alignment from none chosen; without it the
    // field decides.
    if (HasAlignment)
        return Alignment;
    if (DB::TField *f = Field())
        return ControlAlignmentOf(f->Alignment);
    return Controls::taLeftJustify;
}

std::string TColumn::DisplayName() const { return FieldName.empty() ? TCollectionItem::DisplayName() : FieldName; }

void TColumn::Assign(TPersistent *Source)
{
    if (auto *c = dynamic_cast<TColumn *>(Source)) {
        FieldName = c->FieldName;
        Title.Assign(&c->Title);
        Width = c->Width;
        ReadOnly = c->ReadOnly;
        Visible = c->Visible;
        Color = c->Color;
        HasAlignment = c->HasAlignment;
        Alignment = c->Alignment;
        // Reported once, after all properties are copied, so listeners do not see a half-copied
        // column.
        Changed(false);
        return;
    }
    TCollectionItem::Assign(Source);
}

// ============================================================ TCustomDBGrid

TCustomDBGrid::TCustomDBGrid(TComponent *AOwner)
    : TCustomGrid(AOwner), link_(std::make_unique<TGridDataLink>(this)),
      columns_(std::make_unique<TCollection>(this, CollectionItemClass<TColumn>())),
      defaultColumns_(std::make_unique<TCollection>(this, CollectionItemClass<TColumn>())),
      titleFont_(std::make_unique<TFont>())
{
    columns_->PropName = "Columns";
    // Every reported change of the explicit columns ends in a new layout. defaultColumns_ has no
    // such handler, because LayoutChanged itself rebuilds that collection and would be called
    // again from within.
    columns_->OnUpdate = [this](TCollection *, TCollectionItem *) { LayoutChanged(); };
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 325, 125);
    titleFont_->Assign(Font());
    UpdateLayout();
    RecordDefaults();
}

TCustomDBGrid::~TCustomDBGrid()
{
    // Done in the destructor body, while the column collections still exist, since losing the
    // source can lead to link events that use them.
    RzDBCommon::ReleaseLinkDataSource(*link_, this);
}

TCustomEdit *TCustomDBGrid::CreateEditor() { return new TDBGridInplaceEdit(this); }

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
    TCustomGrid::Notification(AComponent, Operation);
    // With the source gone, LinkActive clears the default columns and hides the editor, so nothing
    // on screen refers to the old dataset.
    if (RzDBCommon::ForgetFreedSource(*link_, AComponent, Operation)) {
        LinkActive();
    }
}

void TCustomDBGrid::Loaded()
{
    TCustomGrid::Loaded();
    LinkActive();
}

// Explicit columns replace the default ones as a whole: a single item in columns_, even an
// invisible one, is enough. Positions in the result count visible columns only, and selectedCol_
// is such a position. With A, a hidden B, and C, position 1 is C here, while Columns(1) is B.
std::vector<TColumn *> TCustomDBGrid::shownColumns() const
{
    std::vector<TColumn *> v;
    const TCollection &src = columns_->Count() == 0 ? *defaultColumns_ : *columns_;
    for (int i = 0; i < src.Count(); ++i)
        if (auto *c = static_cast<TColumn *>(src.Items(i)); c->Visible)
            v.push_back(c);
    return v;
}

int TCustomDBGrid::ColumnCount() const
{
    return (columns_->Count() == 0 ? *defaultColumns_ : *columns_).Count();
}

TColumn *TCustomDBGrid::Columns(int Index) const
{
    const TCollection &src = columns_->Count() == 0 ? *defaultColumns_ : *columns_;
    // With no columns the upper bound is -1, so no index passes.
    SysUtils::CheckIndex(Index, 0, static_cast<long long>(src.Count()) - 1);
    return static_cast<TColumn *>(src.Items(Index));
}

// Gives the position among all columns, hidden ones included, which is the numbering Columns()
// takes. The answer is -1 for a column of another grid, or for a default column once explicit ones
// exist.
int TCustomDBGrid::ColumnIndex(const TColumn *Column) const
{
    const TCollection &src = columns_->Count() == 0 ? *defaultColumns_ : *columns_;
    for (int i = 0; i < src.Count(); ++i)
        if (src.Items(i) == Column)
            return i;
    return -1;
}

TColumn *TCustomDBGrid::AddColumn(const std::string &FieldName, const std::string &Title, int Width)
{
    // Held until all three properties are set, so that OnUpdate does not lay out a column that
    // still has no field name.
    columns_->BeginUpdate();
    auto *c = static_cast<TColumn *>(columns_->Add());
    c->FieldName = FieldName;
    c->Title.Caption = Title;
    c->Width = Width;
    columns_->EndUpdate();
    return c;
}

void TCustomDBGrid::ClearColumns()
{
    // The editor sits on a column about to be destroyed, so it goes first. Text still pending in
    // it is dropped.
    HideEditor();
    selectedCol_ = 0;
    columns_->Clear();
    SetLeftCol(0);
    LayoutChanged();
}

// Builds one column for each visible field, in field order. Nested dataset fields get none, and a
// closed dataset leaves the collection empty. Old TColumn pointers from this collection are
// invalid after each call.
void TCustomDBGrid::RebuildDefaultColumns()
{
    defaultColumns_->Clear();
    DB::TDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        DB::TField *f = ds->Fields(i);
        if (!f->Visible || f->DataType() == DB::TFieldType::ftDataSet)
            continue;
        static_cast<TColumn *>(defaultColumns_->Add())->FieldName = f->FieldName();
    }
}

void TCustomDBGrid::SetSelectedIndex(int Value) { MoveCol(Value); }

std::optional<bool> TCustomDBGrid::PropStored(std::string_view Name) const
{
    // Default columns are derived from the dataset again at run time, so only explicit ones are
    // worth storing.
    if (Classes::SameText(Name, "Columns"))
        return columns_->Count() > 0;
    // The titles are written in their own font only when it is not the grid's.
    if (Classes::SameText(Name, "TitleFont")) {
        const TFont &t = *titleFont_, &f = Font();
        return t.Name() != f.Name() || t.Height() != f.Height() || t.Color() != f.Color() || t.Style() != f.Style() ||
               t.Charset() != f.Charset() || t.Pitch() != f.Pitch() || t.Orientation() != f.Orientation();
    }
    return TCustomGrid::PropStored(Name);
}

DB::TField *TCustomDBGrid::SelectedField() const
{
    const auto v = shownColumns();
    // The check is needed even after clamping, because selectedCol_ stays 0 when no column is
    // visible.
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
    UpdateLayout();
    Invalidate();
}

void TCustomDBGrid::SetReadOnly(bool Value)
{
    readOnly_ = Value;
    if (Value)
        HideEditor();
}

void TCustomDBGrid::SetTitleFontObject(TFont *Value)
{
    if (Value)
        titleFont_->Assign(Value);
    Invalidate();
}

void TCustomDBGrid::CMFontChanged()
{
    TCustomGrid::CMFontChanged();
    // Overwrites a title font set earlier: whoever wants a different one has to set it after the
    // grid's font.
    titleFont_->Assign(Font());
    Resize();
}

int TCustomDBGrid::FontRowHeight() const
{
    // Measures on a bitmap of its own, so the height is known before the grid has anything to
    // paint on, and the grid's canvas keeps its font. Text 13 pixels high gives a row of 17.
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(Font());
    return bmp.Canvas().TextHeight("Wg") + 4;
}

int TCustomDBGrid::TitleHeight() const { return options_.Contains(RzDBGrid::dgTitles) ? FontRowHeight() : 0; }
int TCustomDBGrid::IndicatorWidth() const { return options_.Contains(RzDBGrid::dgIndicator) ? 11 : 0; }

int TCustomDBGrid::FittingRowCount() const { return FittingRowCountTo(CellArea().Bottom); }

// Counts whole rows only, and never fewer than one. With a bottom of 123, a border of 1, title and
// rows 17 high and lines of 1, the data starts at 19, and (123 - 19) / 18 gives 5 rows.
int TCustomDBGrid::FittingRowCountTo(int Bottom) const
{
    const int b = BorderInset();
    const int titleH = TitleHeight();
    const int top = b + (titleH > 0 ? titleH + GridLineWidth() : 0);
    return std::max(1, (Bottom - top) / (FontRowHeight() + GridLineWidth()));
}

// ---- scroll bars

TCustomGrid::TScrollInfo TCustomDBGrid::ScrollInfo(TScrollBarKind Kind) const
{
    DB::TDataSet *ds = DataSet();
    if (Kind != StdCtrls::sbVertical || !link_->Active() || !ds)
        return TCustomGrid::ScrollInfo(Kind);
    const int count = std::max(1, ds->WindowRowCount());
    // InsertRow counts from 0 and record numbers from 1, hence the added one. The clamp below
    // keeps the position in range for an empty dataset or one that reports no record number.
    const int at = ds->State() == DB::TDataSetState::dsInsert ? ds->InsertRow() + 1 : ds->RecNo();
    return {1, count, FittingRowCount(), std::clamp(at, 1, count)};
}

bool TCustomDBGrid::NeedsScrollBar(TScrollBarKind Kind, const TRect &Area) const
{
    if (Kind != StdCtrls::sbVertical)
        return TCustomGrid::NeedsScrollBar(Kind, Area);
    DB::TDataSet *ds = DataSet();
    // Measures against the area passed in, not the current one, so the question can be asked for a
    // layout that is not in effect yet.
    return link_->Active() && ds && ds->WindowRowCount() > FittingRowCountTo(Area.Bottom);
}

void TCustomDBGrid::ScrollBarStep(TScrollBarKind Kind, Grids::TScrollCode Code, int Position)
{
    if (Kind != StdCtrls::sbVertical) {
        TCustomGrid::ScrollBarStep(Kind, Code, Position);
        return;
    }
    // A step of the bar brings the focus to the grid; one the grid cannot take (another
    // control keeps it) is no step.
    auto hasFocus = [this] { return Focused() || (InplaceEditor() && InplaceEditor()->Focused()); };
    if (!hasFocus() && CanFocus()) {
        SetFocus();
        if (!hasFocus())
            return;
    }
    // Dragging the thumb does not move the record; only the position where it is released does.
    if (Code != Grids::SB_THUMBTRACK)
        Scroll(Code, Position);
}

void TCustomDBGrid::ScrollBarsShownChanged()
{
    // A bar that comes or goes changes how many rows fit, so the link's record window has to be
    // resized along with the layout.
    UpdateLayout();
    if (link_)
        link_->SetBufferCount(FittingRowCount());
}

// Turns the data grid's options, visible columns and fitting rows into the base grid's columns and
// rows. With an offset of 1 each for indicator and titles, 3 columns and 5 fitting rows become a
// grid of 4 by 6.
void TCustomDBGrid::UpdateLayout()
{
    // The setters below can lead back here; a nested call returns at once and leaves the work to
    // the outer one.
    if (updatingLayout_)
        return;
    // The bars follow the layout once it is whole.
    TScrollBarsLock bars(*this);
    // Declared after the scroll bar lock and so destroyed before it: the flag is already clear
    // when the bars are updated, and a bar that then appears can start a fresh layout through
    // ScrollBarsShownChanged.
    TOnExit done([this] { updatingLayout_ = false; });
    updatingLayout_ = true;
    // The lines of the data grid's options are the grid's line options.
    TGridOptions gridOptions;
    if (options_.Contains(RzDBGrid::dgColLines))
        gridOptions.Include(Grids::goFixedVertLine).Include(Grids::goVertLine);
    if (options_.Contains(RzDBGrid::dgRowLines))
        gridOptions.Include(Grids::goFixedHorzLine).Include(Grids::goHorzLine);
    if (options_.Contains(RzDBGrid::dgRowSelect))
        gridOptions.Include(Grids::goRowSelect);
    if (options_.Contains(RzDBGrid::dgTabs))
        gridOptions.Include(Grids::goTabs);
    if (gridOptions != TCustomGrid::Options())
        TCustomGrid::SetOptions(gridOptions);
    const auto cols = shownColumns();
    const int indOff = IndicatorOffset(), titleOff = TitleOffset();
    // At least one data column remains, so a grid without fields still has a cell to stand on.
    const int colCount = indOff + std::max(1, static_cast<int>(cols.size()));
    const int rowCount = titleOff + FittingRowCount();
    const int rowH = FontRowHeight();
    // The columns in view before the change: the indicator column may have come or gone.
    const int firstShown = std::max(0, LeftCol() - FixedCols());
    if (DefaultRowHeight() != rowH)
        SetDefaultRowHeight(rowH);
    SetColCount(colCount);
    SetRowCount(rowCount);
    if (FixedCols() != indOff)
        SetFixedCols(indOff);
    if (FixedRows() != titleOff)
        SetFixedRows(titleOff);
    // Every row of the window is in view; the first column in view stays the same one.
    SetTopRow(titleOff);
    // Keeps the same data column at the left edge. If LeftCol was 3 with one fixed column, data
    // column 2 was in view; once the indicator is switched off, LeftCol becomes 2. The minimum
    // covers a grid that now has fewer columns.
    SetLeftCol(indOff + std::min(firstShown, colCount - indOff - 1));
    auto width = [this](int Col, int W) {
        if (ColWidths(Col) != W)
            SetColWidths(Col, W);
    };
    if (indOff)
        width(0, IndicatorWidth());
    for (int c = 0; c < colCount - indOff; ++c)
        width(indOff + c, c < static_cast<int>(cols.size()) && cols[static_cast<size_t>(c)]->Width > 0
                              ? cols[static_cast<size_t>(c)]->Width
                              : DefaultColWidth());
    for (int r = 0; r < rowCount; ++r)
        if (RowHeights(r) != rowH)
            SetRowHeights(r, rowH);
    // Columns may have gone: a selection of 4 with three columns left becomes 2, and 0 when none
    // are left.
    selectedCol_ = std::clamp(selectedCol_, 0, std::max(0, static_cast<int>(cols.size()) - 1));
    FollowCurrent(false);
}

// Carries the selected column and the dataset's active row over to the base grid's current cell,
// which count the fixed column and row as well. A closed link has active row -1, which is raised
// to 0 so the current cell stays in the data area. Show decides whether the cell is scrolled into
// view.
void TCustomDBGrid::FollowCurrent(bool Show)
{
    MoveColRow(IndicatorOffset() + selectedCol_, TitleOffset() + std::max(0, ActiveRow()), Show);
}

bool TCustomDBGrid::SelectCell(int, int) { return true; }

// During an insert into an empty table the link reports no records while the active record is 0;
// the maximum then gives 1, and the new row is painted and can be clicked.
int TCustomDBGrid::ShownRowCount() const
{
    int n = link_->RecordCount();
    DB::TDataSet *ds = DataSet();
    // A new record of an empty table still has its row.
    if (ds && ds->State() == DB::TDataSetState::dsInsert)
        n = std::max(n, link_->ActiveRecord() + 1);
    return n;
}

int TCustomDBGrid::ActiveRow() const { return link_->Active() ? link_->ActiveRecord() : -1; }

// Takes data coordinates, where column -1 is the indicator and row -1 the title. When that part is
// switched off the result is an empty rectangle, and the paint loops use an empty rectangle as
// their sign to stop.
TRect TCustomDBGrid::DataCellRect(int DataCol, int DataRow) const
{
    const int col = DataCol < 0 ? (IndicatorOffset() ? 0 : -1) : IndicatorOffset() + DataCol;
    const int row = DataRow < 0 ? (TitleOffset() ? 0 : -1) : TitleOffset() + DataRow;
    if (col < 0 || row < 0)
        return TRect();
    return CellRect(col, row);
}

// ---- data link events

void TCustomDBGrid::LinkActive()
{
    // Whatever the editor held belonged to the previous state of the link, so it is hidden without
    // being written.
    HideEditor();
    // The order matters: the layout counts the columns, and the buffer size depends on the rows
    // that fit the finished layout.
    RebuildDefaultColumns();
    UpdateLayout();
    link_->SetBufferCount(FittingRowCount());
    FollowCurrent(true);
    UpdateScrollBars();
    Invalidate();
}

void TCustomDBGrid::LayoutChanged()
{
    RebuildDefaultColumns();
    UpdateLayout();
    UpdateScrollBars();
    Invalidate();
}

// An editor without pending text is simply reloaded. One with typed text is left alone so the
// typing survives, unless the dataset is gone or back in browse state; then there is no edited
// record to take the text, and the editor is hidden.
void TCustomDBGrid::DataChanged()
{
    FollowCurrent(false);
    if (EditorMode() && !editorModified_)
        LoadEditor();
    else if (EditorMode()) {
        DB::TDataSet *ds = DataSet();
        if (!ds || ds->State() == DB::TDataSetState::dsBrowse)
            HideEditor();
    }
    UpdateScrollBars();
    Invalidate();
}

void TCustomDBGrid::RecordChanged(DB::TField *)
{
    // Typed text not yet written wins over a field change coming from elsewhere.
    if (EditorMode() && !editorModified_)
        LoadEditor();
    Invalidate();
}

void TCustomDBGrid::EditingChanged()
{
    DB::TDataSet *ds = DataSet();
    if (EditorMode() && !options_.Contains(RzDBGrid::dgAlwaysShowEditor) && ds && ds->State() == DB::TDataSetState::dsBrowse)
        HideEditor();
    UpdateScrollBars();
    Invalidate();
}

void TCustomDBGrid::Scrolled(int)
{
    FollowCurrent(false);
    // Reloads whether or not text is pending, because the editor now stands on another record.
    // Code that moves the record therefore has to call UpdateEditorData beforehand, as MoveRecord
    // does.
    if (EditorMode())
        LoadEditor();
    UpdateScrollBars();
    Invalidate();
}

void TCustomDBGrid::UpdateData() { UpdateEditorData(); }

// The one place where editor text enters the field. Does nothing when the editor is closed or its
// text is unchanged, so it can be called freely before any move.
void TCustomDBGrid::UpdateEditorData()
{
    if (!EditorMode() || !editorModified_)
        return;
    DB::TField *f = SelectedField();
    if (!f)
        return;
    f->SetText(InplaceEditor()->Text());
    // Cleared only after the write. If SetText throws, the text still counts as pending, and a
    // RecordChanged during the write does not reload the editor.
    editorModified_ = false;
}

// ---- editor


bool TCustomDBGrid::CanEditModify()
{
    // Also guarantees that a dataset exists and is active, which the lines below rely on.
    if (!CanEditCell())
        return false;
    DB::TDataSet *ds = DataSet();
    if (ds->State() == DB::TDataSetState::dsEdit || ds->State() == DB::TDataSetState::dsInsert)
        return true;
    // The editor keeps its text and selection while the record enters edit state.
    const bool modified = editorModified_;
    // With the flag raised, the events caused by Edit skip LoadEditor. The earlier value returns
    // afterwards, since entering edit state is not itself a change of text.
    editorModified_ = true;
    const bool editing = link_->Edit();
    editorModified_ = modified;
    return editing;
}

void TCustomDBGrid::PostRow()
{
    // Does nothing unless a record is being edited or inserted. Editor text is not written here,
    // so callers do that first.
    DB::TDataSet *ds = DataSet();
    if (ds && (ds->State() == DB::TDataSetState::dsEdit || ds->State() == DB::TDataSetState::dsInsert))
        ds->Post();
}

// Every level can refuse: the grid, its options, the dataset, the link, the column and the field.
// Row selection excludes cell editing even with dgEditing set.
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

void TCustomDBGrid::LoadEditor()
{
    DB::TField *f = SelectedField();
    // The cell is scrolled into view first, because the rectangle of a cell out of view would not
    // give the editor a usable place.
    FollowCurrent(true);
    const TRect r = DataCellRect(selectedCol_, ActiveRow());
    TCustomEdit *editor = Editor();
    // Tells the editor's Change that this text comes from the field and must not start an edit.
    showingEditor_ = true;
    editor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    editor->SetText(f ? f->Text() : std::string());
    showingEditor_ = false;
    editorModified_ = false;
}

// Opens the editor on the selected cell. Without FirstChar it shows the field's text, all
// selected, and leaves the dataset's state alone. With FirstChar, the record must enter edit state
// first, and the typed text replaces the whole cell.
void TCustomDBGrid::ShowEditor(const std::string *FirstChar)
{
    if (!CanEditCell())
        return;
    if (FirstChar) {
        // Typing starts editing the record.
        if (!link_->Edit())
            return;
    }
    LoadEditor();
    TCustomEdit *editor = Editor();
    editor->SetVisible(true);
    // The editor takes the focus first: entering it selects its whole text, which the
    // typed first character must then replace.
    if (Focused() && editor->CanFocus())
        editor->SetFocus();
    if (FirstChar) {
        editor->SetText(*FirstChar);
        editor->SetSelStart(static_cast<int>(FirstChar->size()));
        // Marks the typed character as pending; otherwise UpdateEditorData would skip it and the
        // next move would lose it.
        editorModified_ = true;
    } else
        editor->SelectAll();
}

// Discards any text not yet written. Callers that want to keep it call UpdateEditorData first, as
// SetEditorMode does.
void TCustomDBGrid::HideEditor()
{
    // The grid's rows change under the editor while the layout follows the height: the
    // editor stays and moves with its cell.
    if (updatingLayout_)
        return;
    TCustomEdit *editor = InplaceEditor();
    if (!editor || !editor->Visible())
        return;
    // The grid takes the focus back before the editor goes, or the window would hand it
    // on to the next control and the grid would be left.
    if (editor->Focused() && CanFocus())
        SetFocus();
    editor->SetVisible(false);
    editorModified_ = false;
    Invalidate();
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
    // Comes before the check for an untouched new row, because writing the text can make that row
    // modified. If the field refuses the text by throwing, the record does not move.
    UpdateEditorData();
    const bool wasEditor = EditorMode();
    // An untouched new record goes away when the user moves off it. It sat as a row of its
    // own: the row it was inserted above is one step down from it, and one appended after
    // the last row has that last row one step up.
    if (ds->State() == DB::TDataSetState::dsInsert && !ds->Modified()) {
        // Has to be read before Cancel, which ends the insert that InsertRow describes.
        const bool appended = ds->InsertRow() >= ds->RecordCount();
        ds->Cancel();
        if (appended && ds->RecordCount() > 0) {
            ds->Last();
            // Going to the last record already used up one step upwards: -1 becomes 0 and a page
            // of -5 becomes -4. There is nothing below an appended row, so any downward move ends
            // on the last record.
            Distance = Distance < 0 ? Distance + 1 : 0;
        } else if (Distance > 0)
            --Distance;
    }
    if (Distance != 0)
        ds->MoveBy(Distance);
    // Moving to another record closes the editor unless the option keeps it open; then it is
    // loaded again for the new record.
    if (wasEditor && options_.Contains(RzDBGrid::dgAlwaysShowEditor))
        ShowEditor();
    else
        HideEditor();
    return true;
}

bool TCustomDBGrid::CanAppendRow() const
{
    DB::TDataSet *ds = DataSet();
    return ds && ds->Active() && ds->CanModify() && !readOnly_ && options_.Contains(RzDBGrid::dgEditing);
}

void TCustomDBGrid::NextRow()
{
    DB::TDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    // Written before the test below, so that a new row with text still in the editor is not taken
    // for an untouched one.
    UpdateEditorData();
    // On an untouched new row after the last one there is nowhere further to go.
    if (ds->State() == DB::TDataSetState::dsInsert && !ds->Modified() && ds->InsertRow() >= ds->RecordCount())
        return;
    // From the last record this step runs into the end of the dataset, and Eof is what the check
    // below looks for.
    MoveRecord(1);
    // Moving on from the last row is how rows are added at the end, in the order typed.
    if (ds->Eof() && ds->State() == DB::TDataSetState::dsBrowse && CanAppendRow()) {
        HideEditor();
        ds->Append();
    }
}

void TCustomDBGrid::LeaveGrid(bool Forward)
{
    auto *top = dynamic_cast<TWinControl *>(TopLevel());
    if (!top)
        return;
    // Done before the focus moves, so text refused by the field stops the move and the user stays
    // in the cell.
    UpdateEditorData();
    HideEditor();
    top->SelectNext(this, Forward, true);
}

void TCustomDBGrid::MoveCol(int Col)
{
    const int n = shownCount();
    if (n == 0)
        return;
    // Callers may pass a neighbour without checking: Left in column 0 asks for -1 and stays put.
    // The early return below then leaves an open editor undisturbed.
    Col = std::clamp(Col, 0, n - 1);
    if (Col == selectedCol_)
        return;
    UpdateEditorData();
    // Remembered before HideEditor, so that editing carries on in the new column.
    const bool wasEditor = EditorMode();
    HideEditor();
    selectedCol_ = Col;
    FollowCurrent(true);
    if (OnColEnter)
        OnColEnter(this);
    if (wasEditor || options_.Contains(RzDBGrid::dgAlwaysShowEditor))
        ShowEditor();
    Invalidate();
}

// One entry for scroll bar and mouse wheel. The steps go through MoveRecord, which looks after
// pending text and untouched new rows; the direct jumps bypass it and therefore write the editor
// text themselves.
void TCustomDBGrid::Scroll(TScrollCode Code, int Position)
{
    DB::TDataSet *ds = DataSet();
    if (!link_->Active() || !ds)
        return;
    switch (Code) {
    case RzDBGrid::SB_LINEUP: MoveRecord(-1); break;
    case RzDBGrid::SB_LINEDOWN: MoveRecord(1); break;
    case RzDBGrid::SB_PAGEUP: MoveRecord(-FittingRowCount()); break;
    case RzDBGrid::SB_PAGEDOWN: MoveRecord(FittingRowCount()); break;
    case RzDBGrid::SB_THUMBPOSITION:
        UpdateEditorData();
        // Position is a record number counted from 1. Values at or beyond either end go to the
        // first or last record, and SetRecNo gets only numbers in between.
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

// A case that ends in break has used the key, and it is zeroed at the bottom. A case that returns
// leaves the key for whoever handles it next, so the choice between the two matters in each
// branch.
void TCustomDBGrid::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    const bool ctrl = Shift.Contains(Controls::ssCtrl);
    // Ctrl+Tab leaves the grid, which keeps plain Tab for its cells (and a page control
    // around it would otherwise take Ctrl+Tab to change pages).
    if (Key == VK::TAB && ctrl) {
        LeaveGrid(!Shift.Contains(Controls::ssShift));
        Key = 0;
        return;
    }
    DB::TDataSet *ds = DataSet();
    // Key 0 means the inherited handling already used it.
    if (Key == 0 || !ds || !ds->Active())
        return;
    switch (Key) {
    case VK::UP: MoveRecord(-1); break;
    case VK::DOWN: NextRow(); break;
    case VK::PRIOR: MoveRecord(-FittingRowCount()); break;
    case VK::NEXT: MoveRecord(FittingRowCount()); break;
    case VK::HOME:
        // While a cell is being edited, Home, End and the sideways arrows belong to the text, not
        // to the grid.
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
        // Going back from the first column leads to the last column of the previous row: with
        // three columns, column 0 of the second record goes to column 2 of the first. On the very
        // first record nothing moves.
        if (Shift.Contains(Controls::ssShift)) {
            if (selectedCol_ > 0)
                MoveCol(selectedCol_ - 1);
            else if (ds->State() == DB::TDataSetState::dsInsert || ds->CurrentIndex() > 0) {
                MoveRecord(-1);
                MoveCol(shownCount() - 1);
            }
        } else {
            if (selectedCol_ < shownCount() - 1)
                MoveCol(selectedCol_ + 1);
            else {
                // Past the last column: the first cell of the next row, a new one after
                // the last row.
                const bool lastUntouched = ds->State() == DB::TDataSetState::dsInsert && !ds->Modified()
                                           && ds->InsertRow() >= ds->RecordCount();
                // Moves on only if there is somewhere to go: a following record, permission to
                // append one, or a new row with content. Otherwise the cell stays as it is, but
                // Tab is still used up.
                if (!lastUntouched && (ds->CurrentIndex() < ds->RecordCount() - 1 || CanAppendRow()
                                       || ds->State() == DB::TDataSetState::dsInsert)) {
                    NextRow();
                    MoveCol(0);
                }
            }
        }
        break;
    case VK::RETURN:
        // Return ends the row's editing: the cell's text goes into the field and the row
        // is posted, where the required fields are checked once.
        if (EditorMode()) {
            // The order is fixed: hiding first would discard the text, and posting first would
            // store the record without it.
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
        // F2 opens and closes the editor. Closing writes the text into the field but, unlike
        // Return, leaves the record unposted.
        if (EditorMode()) {
            UpdateEditorData();
            if (!options_.Contains(RzDBGrid::dgAlwaysShowEditor))
                HideEditor();
        } else
            ShowEditor();
        break;
    case VK::ESCAPE:
        // Each Escape undoes one level: first the typed text, then the whole record's changes,
        // then the open editor. Only when none of these applies is the key passed on.
        if (EditorMode() && editorModified_) {
            LoadEditor(); // the field's text again
            InplaceEditor()->SelectAll();
        } else if (ds->State() == DB::TDataSetState::dsEdit || ds->State() == DB::TDataSetState::dsInsert) {
            ds->Cancel();
            if (!options_.Contains(RzDBGrid::dgAlwaysShowEditor))
                HideEditor();
        } else if (EditorMode() && !options_.Contains(RzDBGrid::dgAlwaysShowEditor))
            HideEditor();
        else
            return; // nothing to undo: Escape is the window's, for its Cancel or Close button
        break;
    case VK::INSERT:
        if (!readOnly_ && options_.Contains(RzDBGrid::dgEditing) && ds->CanModify() && !ctrl) {
            // The open cell's text belongs to the old record and has to reach it before Insert
            // makes a new one current.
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
    // Without dgTabs, plain Tab is left to move the focus between controls.
    if (Key == VK::TAB)
        return options_.Contains(RzDBGrid::dgTabs) && !Shift.Contains(Controls::ssCtrl);
    return TCustomControl::WantsKey(Key, Shift);
}

void TCustomDBGrid::KeyPress(char &Key)
{
    TCustomControl::KeyPress(Key);
    // An open editor receives its own characters; here only typing onto a closed cell is handled.
    if (Key == 0 || EditorMode())
        return;
    // Printable characters are used up even when the cell cannot be edited, while control
    // characters pass through.
    if (static_cast<unsigned char>(Key) >= 32) {
        DB::TField *f = SelectedField();
        if (CanEditCell() && f && f->IsValidChar(Key)) {
            const std::string first = Controls::TypedText(Key);
            ShowEditor(&first);
        }
        Key = 0;
    }
}

void TCustomDBGrid::CMExit()
{
    // The editor taking the focus is no exit of the grid.
    if (InplaceEditor() && InplaceEditor()->Focused()) {
        TCustomControl::CMExit();
        return;
    }
    // Written before the check, or a new row whose only text is still in the editor could be
    // cancelled as untouched.
    UpdateEditorData();
    DB::TDataSet *ds = DataSet();
    if (options_.Contains(RzDBGrid::dgCancelOnExit) && ds && ds->State() == DB::TDataSetState::dsInsert && !ds->Modified())
        ds->Cancel();
    TCustomControl::CMExit();
}

void TCustomDBGrid::Resize()
{
    TCustomControl::Resize();
    // The bars come first because they limit the area the layout fills with rows, and the record
    // window is sized last from the result.
    UpdateScrollBars();
    UpdateLayout();
    if (link_)
        link_->SetBufferCount(FittingRowCount());
    if (EditorMode())
        LoadEditor();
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
    // From here on the numbers are data coordinates: column -1 is the indicator and row -1 the
    // title.
    col -= IndicatorOffset();
    row -= TitleOffset();
    if (col >= shownCount())
        return;
    if (row < 0) {
        if (col >= 0 && OnTitleClick)
            OnTitleClick(shownColumns()[static_cast<size_t>(col)]);
        return;
    }
    // A click on the empty area below the last record selects nothing.
    if (row >= ShownRowCount())
        return;
    // Compared before anything moves, so the first click only selects a cell and a further click
    // on the same cell opens the editor.
    const bool sameCell = row == ActiveRow() && col == selectedCol_;
    if (row != ActiveRow())
        MoveRecord(row - ActiveRow());
    // A click on the indicator changes the record but keeps the selected column.
    if (col >= 0)
        MoveCol(col);
    if (sameCell && !EditorMode())
        ShowEditor();
}

void TCustomDBGrid::DblClick() { TCustomControl::DblClick(); }

bool TCustomDBGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // A handler that deals with the wheel prevents the default step of one record. The result is
    // true either way, so the wheel is not passed on to a surrounding control.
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
    Background = FixedArea ? FixedColor() : Color();
}

// Paint calls this for each cell after choosing brush and font, so a descendant can still change
// them; here they stay as chosen.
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
    // A plain cell selection is highlighted only while the grid or its editor has the focus. Row
    // selection and dgAlwaysShowSelection keep it visible without the focus.
    return options_.Contains(RzDBGrid::dgRowSelect) || options_.Contains(RzDBGrid::dgAlwaysShowSelection) ||
           const_cast<TCustomDBGrid *>(this)->Focused() || (InplaceEditor() && InplaceEditor()->Focused());
}

void TCustomDBGrid::PaintIndicator(TCanvas &C, int Row, const TRect &R)
{
    DB::TDataSet *ds = DataSet();
    // Only the active record carries a mark; its shape tells the dataset's state.
    if (!ds || Row != link_->ActiveRecord())
        return;
    const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    C.Pen().SetColor(clBlack);
    C.Brush().SetColor(clBlack);
    switch (ds->State()) {
    case DB::TDataSetState::dsEdit: {
        // An I-beam: editing this record.
        C.MoveTo(cx, cy - 4);
        // A line stops short of its end point, so running from cy - 4 to cy + 5 covers the nine
        // pixels up to cy + 4 and the shape stays symmetrical.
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
        // A filled triangle pointing at the row: the current record, neither edited nor new.
        const TPoint p[3] = {{cx - 2, cy - 4}, {cx - 2, cy + 4}, {cx + 2, cy}};
        C.Polygon(p, 3);
        break;
    }
    }
}

namespace {

// A number is never shown cut: one too wide for its cell is shown rounded to fewer
// significant digits until it fits, and as "#" signs when not even one digit fits (as a
// spreadsheet does). Other text is shown as it is.
std::string FitCellText(TCanvas &C, const DB::TField &Field, int Width)
{
    const std::string text = Field.DisplayText();
    // Measured with the font now set on the canvas, so the caller has to choose the cell's font
    // beforehand.
    if (Field.IsNull() || C.TextWidth(text) <= Width)
        return text;
    const DB::TFieldType type = Field.DataType();
    if (type == DB::TFieldType::ftFloat) {
        const double v = Field.AsFloat();
        // Gives up the field's own display format and drops one digit at a time: at six
        // significant digits 1234.5678 becomes 1234.57, at five 1234.6. The first text that fits
        // is the most exact one the cell can hold.
        for (int digits = 14; digits >= 1; --digits) {
            const std::string t = DBFormat::FloatToStrPrec(v, digits);
            if (C.TextWidth(t) <= Width)
                return t;
        }
    } else if (type != DB::TFieldType::ftSmallint && type != DB::TFieldType::ftInteger
               && type != DB::TFieldType::ftLargeint && type != DB::TFieldType::ftAutoInc) {
        return text;
    }
    std::string hashes;
    // Integers come straight here, as rounding them would show a different number. In a cell too
    // narrow for a single sign the result is empty.
    while (C.TextWidth(hashes + "#") <= Width)
        hashes += "#";
    return hashes;
}

} // namespace

std::string TCustomDBGrid::ShownText(TColumn *Column, int CellWidth)
{
    DB::TField *f = Column ? Column->Field() : nullptr;
    if (!f)
        return {};
    TCanvas &c = Canvas();
    c.Font().Assign(Font());
    // The 4 is the margin of 2 pixels on each side that DefaultDrawColumnCell leaves, so both
    // agree on what fits.
    return FitCellText(c, *f, CellWidth - 4);
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect &Rect, int, TColumn *Column, TGridDrawState)
{
    TCanvas &c = Canvas();
    // Fills with the brush the caller has set; that is how highlight, shading and compare colours
    // reach the cell.
    c.FillRect(Rect);
    DB::TField *f = Column ? Column->Field() : nullptr;
    const std::string text = f ? FitCellText(c, *f, Rect.Right - Rect.Left - 4) : std::string();
    const TAlignment a = Column ? Column->ShownAlignment() : Controls::taLeftJustify;
    TRect r(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom);
    // Text is drawn with a clear brush so it does not paint its own background. The solid style is
    // restored afterwards because the next cell's fill depends on it.
    c.Brush().SetStyle(Graphics::bsClear);
    const unsigned h = a == Controls::taRightJustify ? GDI::DT_RIGHT : a == Controls::taCenter ? GDI::DT_CENTER : GDI::DT_LEFT;
    // The no-prefix flag makes an ampersand in the data appear as itself and not as an underline.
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

// Paints in layers: background, title cells, records, grid lines, outlines of the fixed cells, and
// the border last so nothing covers it. Field values are read by pointing the link at each row in
// turn, without moving the dataset.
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
    // The cells stop at the scroll bars.
    const TRect area = CellArea();
    const int right = area.Right, bottom = area.Bottom;
    DB::TDataSet *ds = DataSet();
    // The editor is part of the grid, so its focus counts as the grid's.
    const bool focused = Focused() || (InplaceEditor() && InplaceEditor()->Focused());

    // Cells of the title row.
    if (titleH > 0) {
        if (indW > 0) {
            c.Brush().SetColor(FixedColor());
            c.FillRect(DataCellRect(-1, -1));
        }
        for (int col = FirstShownColumn(); col < static_cast<int>(cols.size()); ++col) {
            TRect r = DataCellRect(col, -1);
            // Columns past the visible area have empty rectangles, and so do all that follow them.
            if (r.Right <= r.Left)
                break;
            c.Brush().SetColor(FixedColor());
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
        // Both rectangles are needed for the test, since either can be empty on its own: the
        // indicator may be off, or no data column may be in view.
        const TRect ir = DataCellRect(-1, row), first = DataCellRect(FirstShownColumn(), row);
        if (std::max(ir.Bottom, first.Bottom) <= std::max(ir.Top, first.Top))
            break;
        if (indW > 0) {
            c.Brush().SetColor(FixedColor());
            c.FillRect(ir);
            PaintIndicator(c, row, ir);
        }
        const bool inserting = ds && ds->State() == DB::TDataSetState::dsInsert && row == link_->ActiveRecord();
        // From here the fields deliver the values of the row being painted. A record still being
        // inserted is read with -1, the same value that ends the redirection below.
        link_->SetActiveRecord(inserting ? -1 : row);
        {
            // Lets the cell drawing of descendants know which window row is in progress; the
            // alternate shading depends on it.
            paintRow_ = row;
            // Runs even if a drawing handler throws. Otherwise the fields would go on delivering
            // values of a painted row in place of the current record.
            TOnExit restored([&] {
                link_->SetActiveRecord(-1);
                paintRow_ = -1;
            });
            for (int col = FirstShownColumn(); col < static_cast<int>(cols.size()); ++col) {
                const TRect r = DataCellRect(col, row);
                if (r.Right <= r.Left)
                    break;
                TGridDrawState state;
                const bool current = row == link_->ActiveRecord();
                if (current && (col == selectedCol_ || options_.Contains(RzDBGrid::dgRowSelect)))
                    state.Include(Grids::gdSelected);
                if (current && col == selectedCol_ && focused)
                    state.Include(Grids::gdFocused);
                // The open editor covers this cell, so painting it would be wasted.
                if (state.Contains(Grids::gdFocused) && EditorMode())
                    continue;
                TColumn *column = cols[static_cast<size_t>(col)];
                c.Font().Assign(Font());
                c.Brush().SetColor(column->Color == clDefault ? Color() : column->Color);
                // The highlight replaces the column's own colour.
                if (HighlightCell(col, row, state)) {
                    c.Brush().SetColor(clHighlight);
                    c.Font().SetColor(clHighlightText);
                }
                // Comes after the highlight, so a disabled grid shows grey text even in the
                // selected cell.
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
    // The vertical lines end below the last record, not at the bottom of the grid: with data from
    // 19 and three rows of 17 plus 1, they stop at 73, or earlier if the area ends first.
    const int rowsBottom = std::min(bottom, dataTop + nRows * (FontRowHeight() + GridLineWidth()));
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
    // Grows with each visible column and is capped at the cell area, so the horizontal lines end
    // where the last column does.
    int lastRight = b + (indW > 0 ? indW + 1 : 0);
    for (int col = FirstShownColumn(); col < static_cast<int>(cols.size()); ++col) {
        const TRect r = DataCellRect(col, 0);
        if (r.Right <= r.Left)
            break;
        if (titleH > 0)
            vline(r.Right, b, b + titleH + 1, colLines ? fixedLine : fixedBack);
        vline(r.Right, dataTop, rowsBottom, colLines ? dataLine : dataBack);
        lastRight = std::min(right, r.Right + 1);
    }
    if (indW > 0) {
        vline(b + indW, b, rowsBottom, colLines ? fixedLine : fixedBack);
        for (int row = 0; row < nRows; ++row) {
            const TRect r = DataCellRect(-1, row);
            hline(b, b + indW + 1, r.Bottom, rowLines ? fixedLine : fixedBack);
        }
    }
    if (titleH > 0)
        hline(b, lastRight, b + titleH, rowLines ? fixedLine : fixedBack);
    for (int row = 0; row < nRows; ++row) {
        const TRect r = DataCellRect(FirstShownColumn(), row);
        if (r.Bottom <= r.Top)
            break;
        hline(b + (indW > 0 ? indW + 1 : 0), lastRight, r.Bottom, rowLines ? dataLine : dataBack);
    }
    // Fixed cells are outlined flat in their own colour.
    c.Pen().SetColor(FixedColor());
    c.Brush().SetStyle(Graphics::bsClear);
    if (titleH > 0)
        for (int col = FirstShownColumn(); col < static_cast<int>(cols.size()); ++col) {
            const TRect r = DataCellRect(col, -1);
            if (r.Right <= r.Left)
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
    // A compare object without a grid can be changed too; there is just nothing to repaint.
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
        // Copies the members directly and not through the setters, so the grid is repainted once
        // and not for each property.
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
    // True counts as -1 and false as 0, so true equals a numeric -1 and sorts before false.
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
    // Both sides must be numeric for this. The number 10 against the text "9" is compared as text,
    // where "10" comes first because '1' sorts before '9'.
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
    // Plain byte order, so upper and lower case differ: "B" comes before "a".
    const std::string s = text(a), t = text(b);
    return s < t ? -1 : s > t ? 1 : 0;
}
} // namespace

bool TRzDBGridQuickCompare::Matches(const DB::TFieldValue &V) const
{
    // A null on either side matches nothing, not even with qcoNotEqual, so empty fields are never
    // coloured.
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
    RecordDefaults();
}

// Leaves the frame controller while the grid is still whole.
TRzDBGrid::~TRzDBGrid() { frameLink_.Set(nullptr); }

TCustomEdit *TRzDBGrid::CreateEditor()
{
    TCustomEdit *editor = TCustomDBGrid::CreateEditor();
    // Gives a new editor the grid's present colour; later changes reach it through CMColorChanged.
    editor->SetColor(Color());
    return editor;
}

void TRzDBGrid::CMColorChanged()
{
    // There may be no editor yet, in which case CreateEditor picks up the colour later.
    if (TCustomEdit *editor = InplaceEditor())
        editor->SetColor(Color());
    TRzFramed<TCustomDBGrid>::CMColorChanged();
}

void TRzDBGrid::SetFrameController(TRzFrameController *Value) { frameLink_.Set(Value); }

void TRzDBGrid::InvalidateFrame()
{
    // Showing or hiding the frame changes BorderInset, and with it where cells start and how many
    // rows fit. The row count is then read back from the finished layout to size the link's
    // window.
    UpdateLayout();
    if (link_)
        link_->SetBufferCount(RowCount() - TitleOffset());
    Invalidate();
}

void TRzDBGrid::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzFramed<TCustomDBGrid>::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove)
        frameLink_.Removed(AComponent);
}

bool TRzDBGrid::Controlled(RzCommon::TRzFrameControllerProperty P) const
{
    // Needs both an attached controller and this property among those the grid follows; with
    // either missing the grid's own value counts.
    return frameLink_.Get() && FrameControllerNotifications.Contains(P);
}

std::optional<bool> TRzDBGrid::PropStored(std::string_view Name) const
{
    using namespace RzCommon;
    struct Rule {
        const char *Name;
        TRzFrameControllerProperty P;
    };
    static constexpr Rule controlled[] = {
        {"DisabledColor", fcpDisabledColor}, {"FrameColor", fcpFrameColor}, {"FrameHotColor", fcpFrameHotColor},
        {"FrameHotTrack", fcpFrameHotTrack}, {"FrameHotStyle", fcpFrameHotStyle}, {"FrameSides", fcpFrameSides},
        {"FrameStyle", fcpFrameStyle}, {"FrameVisible", fcpFrameVisible},
        {"FramingPreference", fcpFramingPreference}};
    // A property governed by the controller is not stored with the grid, since the controller
    // supplies it.
    for (const Rule &r : controlled)
        if (Classes::SameText(Name, r.Name) && Controlled(r.P))
            return false;
    if (Classes::SameText(Name, "Color") && (Controlled(fcpColor) || !Enabled()))
        return false;
    if (Classes::SameText(Name, "FocusColor")) {
        if (Controlled(fcpFocusColor))
            return false;
        // Compared as RGB, so a system colour and a fixed colour that look the same count as equal
        // and FocusColor is not stored.
        return Graphics::ColorToRGB(FocusColor()) != Graphics::ColorToRGB(NormalColor());
    }
    // The grid's own drawing switch is written whatever its value.
    if (Classes::SameText(Name, "DefaultDrawing"))
        return true;
    return TRzFramed<TCustomDBGrid>::PropStored(Name);
}

void TRzDBGrid::CMMouseEnter()
{
    // While the editor has the focus the mouse state stays as it is.
    if (TCustomEdit *editor = InplaceEditor(); editor && editor->Focused()) {
        TCustomDBGrid::CMMouseEnter();
        return;
    }
    TRzFramed<TCustomDBGrid>::CMMouseEnter();
}

void TRzDBGrid::CMMouseLeave()
{
    if (TCustomEdit *editor = InplaceEditor(); editor && editor->Focused()) {
        TCustomDBGrid::CMMouseLeave();
        return;
    }
    TRzFramed<TCustomDBGrid>::CMMouseLeave();
}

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
    // Copies the settings and keeps the grid's own object, so the caller still owns Value. Null
    // and self-assignment change nothing.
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
    // Lines in the colour of the cells would vanish, so a darker shade is used for them. Comparing
    // RGB values also catches a system colour that happens to look the same.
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

// The grid's own frame is two pixels wide and any other border one. Row fitting and painting both
// start from this value, so it has to agree with the width PaintFrame draws.
int TRzDBGrid::BorderInset() const { return FrameVisible() && !UsesThemedFrame() ? 2 : 1; }

void TRzDBGrid::PaintFrame(TCanvas &C)
{
    const TRect r(0, 0, Width(), Height());
    if (FrameVisible() && !UsesThemedFrame()) {
        const bool hot = FrameHot();
        const TFrameStyle style = hot ? FrameHotStyle() : FrameStyle();
        const TColor colour = hot ? FrameHotColor() : FrameColor();
        // Two rings clear the border area: the fixed colour at the top and left, the data
        // colour at the right and bottom; the frame is drawn from the outer edge again.
        RzCommon::PaintBevel(C, r, FixedColor(), Color(), AllSides, 2);
        switch (style) {
        case RzCommon::fsFlat: RzCommon::PaintSides(C, r, colour, colour, FrameSides()); break;
        case RzCommon::fsFlatBold: RzCommon::PaintBevel(C, r, colour, colour, FrameSides(), 2); break;
        default: RzCommon::PaintFrameStyle(C, r, style, FrameSides()); break;
        }
    } else if (RzCommon::ThemesEnabled()) {
        const TColor edge = RzCommon::ThemeElementColor(0);
        RzCommon::PaintSides(C, r, edge, edge, AllSides);
    }
}

void TRzDBGrid::PaintBorder(TCanvas &C)
{
    if ((FrameVisible() && !UsesThemedFrame()) || RzCommon::ThemesEnabled())
        PaintFrame(C);
    else
        TCustomDBGrid::PaintBorder(C);
}

// Adjusts brush and font in steps, where each later step overrides the earlier: shading first,
// then quick compare, whose colours also replace the highlight of a selected cell. The actual
// drawing comes last and uses the result. With default drawing on, the OnDrawColumnCell handler is
// not called.
void TRzDBGrid::DrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)
{
    TCanvas &c = Canvas();
    DB::TDataSet *ds = DataSet();
    // 1. Alternate row shading.
    if (altRowShading_ && Column && Column->Field() && ds) {
        // Set only while Paint goes through the rows, so this method relies on being called from
        // there.
        const int windowRow = PaintingRow();
        bool shaded;
        // Fixed shading belongs to the screen: window rows 0, 2 and 4 are shaded whichever records
        // they show.
        if (altRowShadingFixed_)
            shaded = windowRow % 2 == 0;
        else {
            // A data set that keeps no record numbers never shades.
            const int recNo = ds->RecNo();
            // Otherwise the shading belongs to the record and scrolls with it. With FirstRecord at
            // 3, window row 0 gives 4 and stays plain, and row 1 gives 5 and is shaded.
            shaded = recNo >= 0 && (link_->FirstRecord() + windowRow + 1) % 2 == 1;
        }
        // A highlighted cell in a shaded row keeps the highlight colour, or the selection would
        // disappear in it.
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
