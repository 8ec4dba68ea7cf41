#include "controls/RzDBGrid.h"

#include "ControlTestKit.h"
#include "controls/RzDBNav.h"
#include "platform/db/DBClient.h"
#include "platform/graphics/Graphics.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/Classes.h"
#include "platform/rtl/Streams.h"

#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using ControlTestKit::PressKey;
using ControlTestKit::Type;
using DB::TDataSetState;

namespace {

// A wavelength table of 30 rows: WL = 1..30 µm, R = WL / 8 shown with three decimals.
struct GridFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    DB::TClientDataSet *cds = new DB::TClientDataSet(form.get());
    DB::TDataSource *ds = new DB::TDataSource(form.get());
    TRzDBGrid *grid = new TRzDBGrid(form.get());
    void SetUp() override
    {
        cds->FieldDefs().Add("WL", DB::TFieldType::ftFloat);
        cds->FieldDefs().Add("R", DB::TFieldType::ftFloat);
        cds->FieldDefs().Add("Note", DB::TFieldType::ftString, 20);
        cds->CreateDataSet();
        cds->FieldByName("R")->DisplayFormat = "0.000";
        for (int i = 1; i <= 30; ++i) {
            cds->Append();
            cds->FieldByName("WL")->SetAsFloat(i);
            cds->FieldByName("R")->SetAsFloat(i / 8.0);
            cds->FieldByName("Note")->SetAsString("n" + std::to_string(i));
            cds->Post();
        }
        cds->First();
        ds->SetDataSet(cds);
        form->SetBounds(0, 0, 400, 300);
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 300, 130);
        grid->AddColumn("WL", "Wavelength (µm)", 90);
        grid->AddColumn("R", "R_d", 70);
        grid->AddColumn("Note", "", 60);
        grid->SetDataSource(ds);
    }
    double WL() const { return cds->FieldByName("WL")->AsFloat(); }
    // What the grid writes into each shown cell of a column, row by row.
    std::vector<std::string> CellTexts(int col)
    {
        std::vector<std::string> texts;
        grid->SetDefaultDrawing(false);
        grid->OnDrawColumnCell = [&](TObject *, const TRect &, int dataCol, TColumn *c, TGridDrawState) {
            if (dataCol == col)
                texts.push_back(c->Field()->DisplayText());
        };
        grid->RenderImage();
        grid->OnDrawColumnCell = nullptr;
        grid->SetDefaultDrawing(true);
        return texts;
    }
};

} // namespace

TEST_F(GridFixture, TitlesAndDisplayFormatsOfTheShownRecords)
{
    EXPECT_EQ(grid->Columns(0)->TitleCaption(), "Wavelength (µm)");
    EXPECT_EQ(grid->Columns(2)->TitleCaption(), "Note"); // the field's name without a title
    const int rows = grid->VisibleRowCount();
    ASSERT_GE(rows, 3);
    std::vector<std::string> expected;
    for (int i = 1; i <= rows; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.3f", i / 8.0);
        expected.push_back(buf);
    }
    EXPECT_EQ(CellTexts(1), expected);
}

TEST_F(GridFixture, ScrollingMovesByRecords)
{
    const int rows = grid->VisibleRowCount();
    struct Step {
        TScrollCode code;
        int position;
        double wl;
    } steps[] = {
        {RzDBGrid::SB_LINEDOWN, 0, 2}, {RzDBGrid::SB_LINEDOWN, 0, 3}, {RzDBGrid::SB_LINEUP, 0, 2},
        {RzDBGrid::SB_PAGEDOWN, 0, 2.0 + rows}, {RzDBGrid::SB_PAGEUP, 0, 2},
        {RzDBGrid::SB_BOTTOM, 0, 30}, {RzDBGrid::SB_TOP, 0, 1}, {RzDBGrid::SB_THUMBPOSITION, 17, 17}, {RzDBGrid::SB_THUMBPOSITION, 99, 30},
        {RzDBGrid::SB_THUMBPOSITION, 1, 1}, {RzDBGrid::SB_LINEUP, 0, 1},
    };
    for (const auto &s : steps) {
        grid->Scroll(s.code, s.position);
        EXPECT_EQ(WL(), s.wl) << s.code;
        EXPECT_GE(grid->ActiveRow(), 0);
        EXPECT_LT(grid->ActiveRow(), rows);
    }
    // The window follows: at the last record the last row of the window is current.
    cds->Last();
    EXPECT_EQ(grid->ActiveRow(), rows - 1);
    const auto texts = CellTexts(0);
    EXPECT_EQ(texts.back(), "30");
    EXPECT_EQ(texts.front(), std::to_string(31 - rows));
}

// The user works the grid's scroll bar with the mouse: an arrow moves the current record by
// one, the page area by the rows in view, the thumb to where it is let go; the grid takes
// the focus from the control that had it.
TEST_F(GridFixture, ScrollBarArrowsPageAreasAndThumbMoveTheCurrentRecord)
{
    auto *other = new TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(310, 10, 80, 21);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    other->SetFocus();
    QScrollBar *bar = UserInput::ShownScrollBar(*grid, Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    // Inside the frame, and the cells keep to its left.
    EXPECT_LE(bar->x() + bar->width(), grid->Width() - 1);
    EXPECT_LE(grid->DataCellRect(2, 0).Right, bar->x());
    EXPECT_EQ(UserInput::ShownScrollBar(*grid, Qt::Horizontal), nullptr);

    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(WL(), 2);
    EXPECT_EQ(UserInput::FocusControl(), grid);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(WL(), 3);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(WL(), 2);
    const auto shown = CellTexts(0);
    const int rows = static_cast<int>(shown.size());
    ASSERT_GE(rows, 3);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(WL(), 2 + rows);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(WL(), 2);
    // The thumb dragged to the bottom: the last record, shown in the last row.
    UserInput::DragThumb(*bar, QPoint(bar->width() / 2, bar->height() - 1));
    EXPECT_EQ(WL(), 30);
    EXPECT_EQ(CellTexts(0).back(), "30");
    EXPECT_EQ(bar->value(), bar->maximum());
    UserInput::DragThumb(*bar, QPoint(bar->width() / 2, 0));
    EXPECT_EQ(WL(), 1);
    // Keys still move the record, and the bar follows.
    UserInput::Key(Qt::Key_Down);
    UserInput::Key(Qt::Key_Down);
    EXPECT_EQ(WL(), 3);
    EXPECT_EQ(bar->value(), 3);
}

// The bar shows while the records do not all fit, and a horizontal one while the columns
// do not: the last column then scrolls into view beside the vertical bar.
TEST_F(GridFixture, ScrollBarsShowWhereRecordsOrColumnsDoNotFit)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    EXPECT_NE(UserInput::ShownScrollBar(*grid, Qt::Vertical), nullptr);
    cds->Last();
    while (cds->RecordCount() > 3)
        cds->Delete();
    EXPECT_EQ(UserInput::ShownScrollBar(*grid, Qt::Vertical), nullptr);
    for (int i = 4; i <= 30; ++i) {
        cds->Append();
        cds->FieldByName("WL")->SetAsFloat(i);
        cds->Post();
    }
    QScrollBar *down = UserInput::ShownScrollBar(*grid, Qt::Vertical);
    ASSERT_NE(down, nullptr);

    grid->SetWidth(160);
    QScrollBar *across = UserInput::ShownScrollBar(*grid, Qt::Horizontal);
    ASSERT_NE(across, nullptr);
    down = UserInput::ShownScrollBar(*grid, Qt::Vertical);
    ASSERT_NE(down, nullptr);
    EXPECT_LE(across->y() + across->height(), grid->Height() - 1);
    UserInput::ClickScrollBar(*across, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(grid->LeftCol(), 2);
    UserInput::DragThumb(*across, QPoint(across->width() - 1, across->height() / 2));
    const TRect note = grid->DataCellRect(2, 0);
    EXPECT_EQ(note.Width(), 60);
    EXPECT_LE(note.Right, down->x());
    // The rows stop above the horizontal bar.
    const int rows = grid->VisibleRowCount();
    EXPECT_LE(grid->DataCellRect(2, rows - 1).Bottom, across->y());
    // The record bar still moves the record.
    cds->First();
    UserInput::ClickScrollBar(*down, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(WL(), 2);
}

TEST_F(GridFixture, KeysAndWheelMoveThroughRecordsAndColumns)
{
    PressKey(*grid, Qt::Key_Down);
    PressKey(*grid, Qt::Key_Down);
    EXPECT_EQ(WL(), 3);
    PressKey(*grid, Qt::Key_Up);
    EXPECT_EQ(WL(), 2);
    PressKey(*grid, Qt::Key_End, QString(), Qt::ControlModifier);
    EXPECT_EQ(WL(), 30);
    PressKey(*grid, Qt::Key_Right);
    PressKey(*grid, Qt::Key_Right);
    PressKey(*grid, Qt::Key_Right); // stops at the last column
    EXPECT_EQ(grid->SelectedIndex(), 2);
    PressKey(*grid, Qt::Key_Home);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->Host(), &wheel);
    EXPECT_EQ(WL(), 29);
}

TEST_F(GridFixture, EditingInPlacePostsWhenMovingOn)
{
    grid->SetSelectedIndex(2);
    Type(*grid, "x");
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "x");
    Type(*grid->InplaceEditor(), "yz");
    PressKey(*grid->InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(WL(), 2);
    cds->First();
    EXPECT_EQ(cds->FieldByName("Note")->AsString(), "xyz");
}

TEST_F(GridFixture, EscapeRestoresThenCancels)
{
    grid->SetSelectedIndex(1);
    Type(*grid, "7");
    ASSERT_TRUE(grid->EditorMode());
    PressKey(*grid->InplaceEditor(), Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(grid->InplaceEditor()->Text(), "0.125"); // the field's edit text again
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    PressKey(*grid->InplaceEditor(), Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_DOUBLE_EQ(cds->FieldByName("R")->AsFloat(), 0.125);
}

TEST_F(GridFixture, EnterWritesTheFieldPostsAndABadNumberRaises)
{
    grid->SetSelectedIndex(1);
    Type(*grid, "2");
    Type(*grid->InplaceEditor(), ".5");
    PressKey(*grid->InplaceEditor(), Qt::Key_Return, "\r");
    EXPECT_DOUBLE_EQ(cds->FieldByName("R")->AsFloat(), 2.5);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    grid->SetEditorMode(true);
    Type(*grid->InplaceEditor(), "1"); // typing into the editor starts editing the record
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    grid->InplaceEditor()->SetText("2.5.1");
    EXPECT_THROW(grid->UpdateEditorData(), SysUtils::Exception);
    EXPECT_TRUE(grid->EditorMode()); // the text stays for the user to mend
}

TEST_F(GridFixture, ReadOnlyColumnsAndGridsRefuseEditing)
{
    grid->Columns(0)->ReadOnly = true;
    Type(*grid, "5");
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    grid->SetSelectedIndex(2);
    EXPECT_TRUE(grid->CanEditCell());
    grid->SetReadOnly(true);
    EXPECT_FALSE(grid->CanEditCell());
    grid->SetReadOnly(false);
    grid->SetOptions(grid->Options() - TDBGridOptions{RzDBGrid::dgEditing});
    EXPECT_FALSE(grid->CanEditCell());
}

TEST_F(GridFixture, InsertShowsTheNewRowAndCancelsWhenUntouched)
{
    PressKey(*grid, Qt::Key_Insert);
    EXPECT_EQ(cds->State(), TDataSetState::dsInsert);
    PressKey(*grid, Qt::Key_Down); // moving off an untouched new record drops it
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(cds->RecordCount(), 30);
}

TEST_F(GridFixture, DrawingSwitchDecidesWhoDrawsTheCells)
{
    int calls = 0;
    grid->OnDrawColumnCell = [&](TObject *, const TRect &, int, TColumn *, TGridDrawState) { ++calls; };
    grid->RenderImage();
    EXPECT_EQ(calls, 0); // own drawing on: the event never fires
    grid->SetDefaultDrawing(false);
    grid->RenderImage();
    EXPECT_EQ(calls, 3 * grid->VisibleRowCount());
}

TEST_F(GridFixture, ShadingAndQuickCompareColours)
{
    std::vector<TColor> brushes;
    grid->SetDefaultDrawing(false);
    grid->OnDrawColumnCell = [&](TObject *, const TRect &, int col, TColumn *, TGridDrawState) {
        if (col == 2)
            brushes.push_back(grid->Canvas().Brush().Color());
    };
    grid->SetAltRowShading(true);
    grid->RenderImage();
    ASSERT_GE(brushes.size(), 3u);
    EXPECT_EQ(brushes[0], grid->AltRowShadingColor());
    EXPECT_EQ(brushes[1], grid->Color());
    EXPECT_EQ(brushes[2], grid->AltRowShadingColor());
    // Quick compare: rows whose WL is at least 2 in its own colours, over the shading.
    grid->SetAltRowShading(false);
    grid->QuickCompare().SetFieldName("WL");
    grid->QuickCompare().SetFieldValue(2.0);
    grid->QuickCompare().SetOperation(RzDBGrid::qcoGreaterThanOrEqual);
    grid->QuickCompare().SetActive(true);
    brushes.clear();
    grid->RenderImage();
    EXPECT_EQ(brushes[0], grid->Color());
    EXPECT_EQ(brushes[1], TColor(0x996666));
    EXPECT_EQ(brushes[2], TColor(0x996666));
    // A name the data set does not have matches nothing, and painting goes on.
    grid->QuickCompare().SetFieldName("NoSuchField");
    brushes.clear();
    EXPECT_NO_THROW(grid->RenderImage());
    ASSERT_GE(brushes.size(), 3u);
    for (TColor b : brushes)
        EXPECT_EQ(b, grid->Color());
    grid->QuickCompare().SetFieldName(""); // an empty name switches it off
    brushes.clear();
    grid->RenderImage();
    EXPECT_EQ(brushes[1], grid->Color());
}

TEST(RzDBGridQuickCompare, OperationsTable)
{
    TRzDBGridQuickCompare q(nullptr);
    q.SetFieldValue(5LL);
    struct Case {
        TRzQuickCompareOperation op;
        DB::TFieldValue v;
        bool match;
    } cases[] = {
        {RzDBGrid::qcoEqual, 5.0, true}, {RzDBGrid::qcoEqual, 4LL, false}, {RzDBGrid::qcoLessThan, 4.5, true}, {RzDBGrid::qcoLessThanOrEqual, 5LL, true},
        {RzDBGrid::qcoGreaterThan, 5LL, false}, {RzDBGrid::qcoGreaterThanOrEqual, 6.0, true}, {RzDBGrid::qcoNotEqual, 5LL, false},
        {RzDBGrid::qcoNotEqual, DB::TFieldValue{}, false},
    };
    for (const auto &c : cases) {
        q.SetOperation(c.op);
        EXPECT_EQ(q.Matches(c.v), c.match) << c.op;
    }
}

TEST_F(GridFixture, StateColoursAndLineColours)
{
    grid->SetColor(clBtnFace);
    grid->SetLineColor(clBtnFace);
    EXPECT_EQ(grid->DataLineColor(), RzCommon::DarkerShade(clBtnFace, 50));
    grid->SetLineColor(clInactiveCaption);
    EXPECT_EQ(grid->DataLineColor(), clInactiveCaption);
    grid->SetFocusColor(clYellow);
    grid->CMEnter();
    EXPECT_EQ(grid->Color(), clYellow);
    grid->CMExit();
    EXPECT_EQ(grid->Color(), clBtnFace);
    grid->SetEnabled(false);
    EXPECT_EQ(grid->Color(), grid->DisabledColor());
    grid->SetEnabled(true);
    EXPECT_EQ(grid->Color(), clBtnFace);
}

TEST_F(GridFixture, RenderedScreenshot)
{
    grid->SetFrameHotTrack(true);
    grid->SetFrameColor(0xB99D7F);
    grid->SetFixedLineColor(0xB99D7F);
    grid->SetLineColor(clInactiveCaption);
    cds->Next();
    const QImage img = grid->RenderImage();
    ASSERT_EQ(img.width(), 300);
    ASSERT_EQ(img.height(), 130);
    auto rgb = [](TColor c) {
        c = Graphics::ColorToRGB(c);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    // The frame in its colour at the edge, the title row in the fixed colour.
    EXPECT_EQ(img.pixel(0, 60), rgb(0xB99D7F));
    const TRect title = grid->DataCellRect(0, -1);
    EXPECT_EQ(img.pixel(title.Right - 3, title.Top + 1), rgb(clBtnFace));
    // The line after the first data column in the data line colour, after the title in the fixed one.
    const TRect cell = grid->DataCellRect(0, 2);
    EXPECT_EQ(img.pixel(cell.Right, (cell.Top + cell.Bottom) / 2), rgb(clInactiveCaption));
    EXPECT_EQ(img.pixel(title.Right, (title.Top + title.Bottom) / 2), rgb(0xB99D7F));
    // The current record (the second) shows the indicator in the fixed column.
    const TRect ind = grid->DataCellRect(-1, 1);
    bool dark = false;
    for (int y = ind.Top; y < ind.Bottom; ++y)
        for (int x = ind.Left; x < ind.Right; ++x)
            dark = dark || img.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_TRUE(dark);
    EXPECT_TRUE(img.save("RzDBGrid-screenshot.png"));
}

TEST_F(GridFixture, HiddenColumnsKeepTheirIndexes)
{
    grid->Columns(1)->Visible = false;
    grid->LayoutChanged();
    // The collection still holds every column in its order.
    ASSERT_EQ(grid->ColumnCount(), 3);
    EXPECT_EQ(grid->Columns(0)->FieldName, "WL");
    EXPECT_EQ(grid->Columns(1)->FieldName, "R");
    EXPECT_EQ(grid->Columns(2)->FieldName, "Note");
    EXPECT_EQ(grid->ColumnIndex(grid->Columns(2)), 2);
    // Drawing skips the hidden one and names each drawn cell by its collection index.
    std::vector<std::pair<int, std::string>> drawn;
    grid->SetDefaultDrawing(false);
    grid->OnDrawColumnCell = [&](TObject *, const TRect &, int col, TColumn *c, TGridDrawState) {
        if (drawn.size() < 2)
            drawn.emplace_back(col, c->FieldName);
    };
    grid->RenderImage();
    const std::vector<std::pair<int, std::string>> expected{{0, "WL"}, {2, "Note"}};
    EXPECT_EQ(drawn, expected);
    // Navigation moves over shown columns only: End lands on the last shown one.
    grid->SetFocus();
    PressKey(*grid, Qt::Key_End);
    ASSERT_NE(grid->SelectedField(), nullptr);
    EXPECT_EQ(grid->SelectedField()->FieldName(), "Note");
    EXPECT_THROW(grid->Columns(3), std::exception);
}

// ---------------------------------------------------------------------------------
// The grid as a person uses it: a shown window, the mouse on the cells and the
// navigator, keys to whatever has the focus.

namespace {

// A spectral table whose wavelength and reflectance must both be given, on a window
// with the grid, its navigator and an edit to move the focus to.
struct GridByHand : ::testing::Test {
    TScriptedDialogs dialogs;
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    DB::TClientDataSet *cds = new DB::TClientDataSet(form.get());
    DB::TDataSource *ds = new DB::TDataSource(form.get());
    TDBNavigator *nav = new TDBNavigator(form.get());
    TRzDBGrid *grid = new TRzDBGrid(form.get());
    TEdit *other = new TEdit(form.get());
    int exits = 0;

    void SetUp() override
    {
        cds->FieldDefs().Add("WL", DB::TFieldType::ftFloat);
        cds->FieldDefs().Add("RD", DB::TFieldType::ftFloat);
        cds->CreateDataSet();
        cds->FieldByName("WL")->Required = true;
        cds->FieldByName("RD")->Required = true;
        for (int i = 1; i <= 3; ++i) {
            cds->Append();
            cds->FieldByName("WL")->SetAsFloat(i);
            cds->FieldByName("RD")->SetAsFloat(i / 10.0);
            cds->Post();
        }
        cds->First();
        ds->SetDataSet(cds);
        form->SetBounds(100, 100, 420, 300);
        nav->SetParent(form.get());
        nav->SetBounds(0, 0, 225, 25);
        nav->SetDataSource(ds);
        grid->SetParent(form.get());
        grid->SetBounds(0, 30, 300, 150);
        grid->AddColumn("WL", "Wavelength", 90);
        grid->AddColumn("RD", "R_d", 90);
        grid->SetDataSource(ds);
        other->SetParent(form.get());
        other->SetBounds(310, 30, 100, 21);
        // The materials window posts what is pending when the focus leaves its grid.
        grid->OnExit = [this](TObject *) {
            ++exits;
            if (cds->State() == TDataSetState::dsEdit || cds->State() == TDataSetState::dsInsert)
                cds->Post();
        };
        ASSERT_TRUE(UserInput::ShowActive(*form));
    }

    void ClickCell(int col, int row)
    {
        const TRect r = grid->DataCellRect(col, row);
        UserInput::Click(*grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void ClickInsert() { UserInput::Click(*nav->Button(RzDBNav::nbInsert)); }
    void ClearDataSetRows()
    {
        while (!cds->IsEmpty())
            cds->Delete();
    }
    double Value(const char *field) const { return cds->FieldByName(field)->AsFloat(); }
};

} // namespace

TEST_F(GridByHand, ClickOnACellAndTypingEditsItAndReturnPosts)
{
    ClickCell(1, 1);
    ASSERT_EQ(UserInput::FocusControl(), grid);
    EXPECT_EQ(Value("WL"), 2);
    UserInput::Type("0.75");
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(grid->InplaceEditor()->Text(), "0.75");
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(Value("RD"), 0.75);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(GridByHand, EditorOpenedByASecondClickEditsTheRecord)
{
    ClickCell(0, 0);
    ClickCell(0, 0); // a click on the current cell opens its editor
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_EQ(UserInput::FocusControl(), grid->InplaceEditor());
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("9");
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(Value("WL"), 9);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
}

TEST_F(GridByHand, NewRowFilledCellByCellWithTabPostsOnReturn)
{
    ClickCell(0, 0);
    ClickInsert();
    ASSERT_EQ(cds->State(), TDataSetState::dsInsert);
    // The navigator does not take the focus: the cell's editor keeps it.
    EXPECT_EQ(UserInput::FocusControl(), grid->InplaceEditor());
    UserInput::Type("5");
    UserInput::Key(Qt::Key_Tab); // to the next cell of the same row: no post yet
    EXPECT_EQ(cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    UserInput::Type("0.5");
    EXPECT_EQ(cds->State(), TDataSetState::dsInsert);
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(cds->RecordCount(), 4);
    EXPECT_EQ(Value("WL"), 5);
    EXPECT_EQ(Value("RD"), 0.5);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(dialogs.Log().empty()); // no required-field message on the way
}

TEST_F(GridByHand, InsertFromTheNavigatorThenClickAndTypeInTheNewRow)
{
    ClickInsert();
    ASSERT_EQ(cds->State(), TDataSetState::dsInsert);
    ClickCell(0, grid->ActiveRow());
    UserInput::Type("7");
    EXPECT_EQ(cds->State(), TDataSetState::dsInsert);
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.7");
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(cds->RecordCount(), 4);
    EXPECT_TRUE(cds->Locate("WL", {7.0}));
    EXPECT_EQ(Value("RD"), 0.7);
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(GridByHand, InsertWhileAnotherControlHasTheFocusMovesItToTheNewRow)
{
    other->SetFocus();
    ASSERT_EQ(UserInput::FocusControl(), other);
    ClickInsert();
    ASSERT_EQ(cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(UserInput::FocusControl(), grid);
    UserInput::Type("6");
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.6");
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(other->Text(), ""); // nothing typed went to the edit
    EXPECT_EQ(cds->RecordCount(), 4);
    EXPECT_TRUE(cds->Locate("WL", {6.0}));
    EXPECT_EQ(Value("RD"), 0.6);
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(GridByHand, SecondNewRowStartsAtTheFirstCell)
{
    ClickCell(0, 0);
    ClickInsert();
    UserInput::Type("5");
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.5");
    UserInput::Key(Qt::Key_Return); // posted with the second column selected
    ASSERT_EQ(grid->SelectedIndex(), 1);
    ClickInsert();
    EXPECT_EQ(grid->SelectedIndex(), 0);
    UserInput::Type("8");
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.8");
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(cds->RecordCount(), 5);
    EXPECT_TRUE(cds->Locate("WL", {8.0}));
    EXPECT_EQ(Value("RD"), 0.8);
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(GridByHand, HalfFilledRowGivesTheRequiredFieldMessageOnceWhenPosted)
{
    ClickCell(0, 0);
    ClickInsert();
    UserInput::Type("5");
    UserInput::Key(Qt::Key_Tab);
    EXPECT_TRUE(dialogs.Log().empty());
    dialogs.ExpectMessage("Field 'RD' must have a value");
    UserInput::Key(Qt::Key_Return);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(cds->State(), TDataSetState::dsInsert); // the row stays for the user to finish
    UserInput::Type("0.5");
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(cds->RecordCount(), 4);
}

TEST_F(GridByHand, LeavingTheRowPostsIt)
{
    ClickCell(1, 0);
    UserInput::Type("0.25");
    UserInput::Key(Qt::Key_Down);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Value("WL"), 2);
    cds->First();
    EXPECT_EQ(Value("RD"), 0.25);
}

TEST_F(GridByHand, FocusLeavingTheGridIsOneExit)
{
    ClickCell(1, 0);
    UserInput::Type("0.3");
    UserInput::Key(Qt::Key_Tab); // the last cell: Tab goes on to the first of the next row
    EXPECT_EQ(exits, 0);
    UserInput::Click(*other);
    EXPECT_EQ(UserInput::FocusControl(), other);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    cds->First();
    EXPECT_EQ(Value("RD"), 0.3);
}

// ---------------------------------------------------------------------------------
// The grid on the platform's grid: its rows and columns are the grid's.

TEST_F(GridFixture, GridColumnsAndRowsAreTheIndicatorTitlesColumnsAndWindow)
{
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->ColCount(), 1 + 3);
    EXPECT_EQ(grid->RowCount(), 1 + grid->VisibleRowCount());
    EXPECT_EQ(grid->ColWidths(0), grid->IndicatorWidth());
    EXPECT_EQ(grid->ColWidths(1), 90);
    EXPECT_EQ(grid->ColWidths(3), 60);
    // The current cell follows the selected column and the current record.
    cds->MoveBy(2);
    grid->SetSelectedIndex(1);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 1 + 2);
    EXPECT_EQ(grid->DataCellRect(1, 2), grid->CellRect(2, 3));
    int col = -1, row = -1;
    const TRect r = grid->DataCellRect(2, 1);
    ASSERT_TRUE(grid->MouseToCell(r.Left + 1, r.Top + 1, col, row));
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 2);
    // Without titles and indicator the data starts at the grid's first row and column.
    grid->SetOptions(grid->Options() - TDBGridOptions{RzDBGrid::dgTitles, RzDBGrid::dgIndicator});
    EXPECT_EQ(grid->FixedCols(), 0);
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->DataCellRect(0, 0).Left, 1);
    EXPECT_EQ(grid->DataCellRect(0, 0).Top, 1);
    EXPECT_TRUE(grid->DataCellRect(-1, -1).Width() <= 0);
}

namespace {

// The colour of a pixel of a picture as a TColor.
TColor PixelColor(const QImage &Img, int X, int Y)
{
    const QRgb p = Img.pixel(X, Y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

struct FrameCase {
    const char *Name;
    bool Visible;
    TFrameStyle Style;
    TSides Sides;
    bool Hot; // hot tracking on and the grid focused
    // Expected at the left edge, one pixel in, the right edge, one pixel in, the top and
    // bottom edges; clNone: not checked.
    TColor Left, LeftIn, Right, RightIn, Top, Bottom;
};

constexpr TColor FrameColour = 0xB99D7F;
constexpr TColor HotColour = 0x0000C0;

class GridFrame : public GridFixture, public ::testing::WithParamInterface<FrameCase> {};

} // namespace

// The frame paints over the border: two rings in the fixed colour (top, left) and the
// data colour (right, bottom), then the frame in its style from the outer edge.
TEST_P(GridFrame, EdgePixelsAtTheirPlaces)
{
    const FrameCase &c = GetParam();
    grid->SetFrameColor(FrameColour);
    grid->SetFrameHotColor(HotColour);
    grid->SetFrameStyle(c.Style);
    grid->SetFrameVisible(c.Visible);
    if (c.Visible)
        grid->SetFrameSides(c.Sides);
    if (c.Hot) {
        grid->SetFrameHotTrack(true);
        grid->SetFrameSides(c.Sides);
        grid->CMEnter();
    }
    const QImage img = grid->RenderImage();
    const int w = img.width(), h = img.height(), mx = w / 2 + 7, my = h / 2 + 3;
    auto rgb = [](TColor v) { return v == clNone ? v : Graphics::ColorToRGB(v); };
    auto probe = [&](TColor want, int x, int y, const char *where) {
        if (want != clNone) {
            EXPECT_EQ(PixelColor(img, x, y), rgb(want)) << where << " (" << x << ", " << y << ")";
        }
    };
    probe(c.Left, 0, my, "left edge");
    probe(c.LeftIn, 1, my, "inside the left edge");
    probe(c.Right, w - 1, my, "right edge");
    probe(c.RightIn, w - 2, my, "inside the right edge");
    probe(c.Top, mx, 0, "top edge");
    probe(c.Bottom, mx, h - 1, "bottom edge");
    // Corners belong to the first side drawn there: the left side's top, the top's right.
    if (c.Visible && c.Style == RzCommon::fsFlat && c.Sides.Contains(RzCommon::sdLeft) &&
        c.Sides.Contains(RzCommon::sdTop)) {
        probe(c.Hot ? HotColour : FrameColour, 0, 0, "top left corner");
        probe(c.Hot ? HotColour : FrameColour, w - 1, 0, "top right corner");
        probe(c.Hot ? HotColour : FrameColour, 0, h - 1, "bottom left corner");
    }
    // The cells start inside the border: two pixels for the frame, one for the plain border.
    EXPECT_EQ(grid->DataCellRect(-1, -1).Left, c.Visible || c.Hot ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, GridFrame,
    ::testing::Values(
        FrameCase{"FlatAllSides", true, RzCommon::fsFlat, AllSides, false, FrameColour, clBtnFace, FrameColour,
                  clWindow, FrameColour, FrameColour},
        FrameCase{"FlatLeftAndTop", true, RzCommon::fsFlat, TSides{RzCommon::sdLeft, RzCommon::sdTop}, false,
                  FrameColour, clBtnFace, clWindow, clWindow, FrameColour, clWindow},
        FrameCase{"FlatBold", true, RzCommon::fsFlatBold, AllSides, false, FrameColour, FrameColour, FrameColour,
                  FrameColour, FrameColour, FrameColour},
        FrameCase{"NoStyleLeavesTheRings", true, RzCommon::fsNone, AllSides, false, clBtnFace, clBtnFace, clWindow,
                  clWindow, clBtnFace, clWindow},
        FrameCase{"HotIsBoldInTheHotColour", false, RzCommon::fsFlat, AllSides, true, HotColour, HotColour,
                  HotColour, HotColour, HotColour, HotColour},
        FrameCase{"HiddenFrameShowsThePlainBorder", false, RzCommon::fsFlat, AllSides, false, clBtnShadow, clNone,
                  clBtnShadow, clNone, clBtnShadow, clBtnShadow}),
    [](const auto &named) { return std::string(named.param.Name); });

TEST_F(GridFixture, FrameControllerSetsTheFrameAndItsSettingsAreNotStored)
{
    auto *controller = new TRzFrameController(form.get());
    controller->SetFrameColor(clRed);
    controller->SetFrameVisible(true);
    controller->SetFocusColor(clYellow);
    grid->SetName("Grid");
    grid->SetFrameControllerNotifications(
        AllFrameControllerNotifications - TRzFrameControllerNotifications{RzCommon::fcpFocusColor});
    grid->SetFrameController(controller);
    EXPECT_EQ(grid->FrameColor(), clRed);
    EXPECT_TRUE(grid->FrameVisible());
    EXPECT_EQ(grid->FocusColor(), clWindow); // that connection is off
    controller->SetFrameStyle(RzCommon::fsGroove);
    EXPECT_EQ(grid->FrameStyle(), RzCommon::fsGroove);
    EXPECT_EQ(grid->PropStored("FrameColor"), std::optional<bool>(false));
    EXPECT_EQ(grid->PropStored("Color"), std::optional<bool>(false));
    // The controller going away leaves the grid with its settings and no reference.
    delete controller;
    EXPECT_EQ(grid->FrameController(), nullptr);
    EXPECT_EQ(grid->FrameColor(), clRed);
    EXPECT_NE(grid->PropStored("FrameColor"), std::optional<bool>(false));
    // A disabled grid shows its disabled colour, which is not its colour to store.
    grid->SetEnabled(false);
    EXPECT_EQ(grid->PropStored("Color"), std::optional<bool>(false));
}

namespace {

const char *const GridDescription = R"(object Window: TForm
  Caption = 'Grid'
  object Source: TDataSource
  end
  object Grid: TRzDBGrid
    Left = 4
    Top = 8
    Width = 300
    Height = 140
    Columns = <
      item
        FieldName = 'WL'
        Title.Caption = 'Wavelength'
        Width = 90
      end
      item
        FieldName = 'R'
        ReadOnly = True
        Visible = False
      end>
    DataSource = Source
    FixedColor = 15790320
    Options = [dgEditing, dgTitles, dgColLines, dgRowLines, dgTabs]
    FrameColor = 12164479
    FrameHotTrack = True
    FrameSides = [sdLeft, sdTop]
    FixedLineColor = 12164479
    LineColor = -16777213
    AltRowShading = True
    QuickCompare.Active = True
    QuickCompare.FieldName = 'WL'
    QuickCompare.Operation = qcoGreaterThan
    DefaultDrawing = True
  end
end
)";

} // namespace

TEST(RzDBGridStreaming, FormDescriptionRoundTripsThroughTextAndBinary)
{
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    DB::RegisterDBClasses();
    TForm first(nullptr);
    Classes::ReadComponentText(GridDescription, &first);
    auto *grid = dynamic_cast<TRzDBGrid *>(first.FindComponent("Grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->DataSource(), first.FindComponent("Source"));
    ASSERT_EQ(grid->ColumnCount(), 2);
    EXPECT_EQ(grid->Columns(0)->Title.Caption, "Wavelength");
    EXPECT_TRUE(grid->Columns(1)->ReadOnly);
    EXPECT_FALSE(grid->Columns(1)->Visible);
    EXPECT_EQ(grid->FixedColor(), TColor(15790320));
    EXPECT_FALSE(grid->Options().Contains(RzDBGrid::dgIndicator));
    EXPECT_EQ(grid->FixedCols(), 0);
    // Hot tracking shows the frame; the sides read after it are kept.
    EXPECT_TRUE(grid->FrameVisible());
    EXPECT_EQ(grid->FrameSides(), (TSides{RzCommon::sdLeft, RzCommon::sdTop}));
    EXPECT_EQ(grid->LineColor(), clInactiveCaption);
    EXPECT_TRUE(grid->QuickCompare().Active());
    EXPECT_EQ(grid->QuickCompare().Operation(), RzDBGrid::qcoGreaterThan);
    EXPECT_TRUE(grid->AltRowShading());

    const std::string text = Classes::ComponentToText(&first);
    EXPECT_NE(text.find("object Grid: TRzDBGrid"), std::string::npos) << text;
    EXPECT_NE(text.find("DefaultDrawing = True"), std::string::npos) << text; // always written
    EXPECT_EQ(text.find("ColCount"), std::string::npos) << text;           // the grid's own counts are not
    TForm second(nullptr);
    Classes::ReadComponentText(text, &second);
    EXPECT_EQ(Classes::ComponentToText(&second), text);
    // Binary and back gives the same text.
    TMemoryStream binary;
    Classes::WriteComponent(binary, &second);
    binary.SetPosition(0);
    TForm third(nullptr);
    Classes::ReadComponent(binary, &third);
    EXPECT_EQ(Classes::ComponentToText(&third), text);
}

// Keys on the shown window: the current record, the grid's current cell and the editor
// over the focused cell follow each key.
TEST_F(GridByHand, KeysMoveTheGridsCurrentCellAndTheEditorSitsOnIt)
{
    ClickCell(1, 1);
    ASSERT_EQ(UserInput::FocusControl(), grid);
    EXPECT_EQ(Value("WL"), 2);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    UserInput::Key(Qt::Key_Up);
    UserInput::Key(Qt::Key_Left);
    EXPECT_EQ(Value("WL"), 1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    UserInput::Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Value("WL"), 3);
    EXPECT_EQ(grid->Row(), 3);
    UserInput::Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Value("WL"), 1);
    EXPECT_EQ(grid->Row(), 1);
    UserInput::Key(Qt::Key_Tab); // along the row
    EXPECT_EQ(grid->Col(), 2);
    UserInput::Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->Col(), 1);
    UserInput::Key(Qt::Key_PageDown);
    EXPECT_EQ(Value("WL"), 3);
    UserInput::Key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    const TCustomEdit *editor = grid->InplaceEditor();
    const TRect cell = grid->CellRect(grid->Col(), grid->Row());
    EXPECT_EQ(editor->Left(), cell.Left);
    EXPECT_EQ(editor->Top(), cell.Top);
    EXPECT_EQ(editor->Width(), cell.Width());
    EXPECT_EQ(editor->Color(), grid->Color());
    UserInput::Key(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(UserInput::FocusControl(), grid);
}

// ---------------------------------------------------------------------------------
// Rows added from the keyboard: Insert puts the new row above the current one, which stays
// in view one row lower; moving on from the last row adds one after it.

namespace {

// The text each shown row of the grid has in a column, top to bottom ("" for the row being
// inserted, whose fields are still empty).
std::vector<std::string> ShownColumn(TRzDBGrid &grid, int col)
{
    std::vector<std::string> texts(static_cast<size_t>(grid.ShownRowCount()));
    grid.SetDefaultDrawing(false);
    int row = 0;
    grid.OnDrawColumnCell = [&](TObject *, const TRect &r, int dataCol, TColumn *c, TGridDrawState) {
        if (dataCol != col)
            return;
        for (row = 0; row < grid.ShownRowCount(); ++row)
            if (grid.DataCellRect(col, row).Top == r.Top)
                break;
        if (row < static_cast<int>(texts.size()))
            texts[static_cast<size_t>(row)] = c->Field()->DisplayText();
    };
    grid.RenderImage();
    grid.OnDrawColumnCell = nullptr;
    grid.SetDefaultDrawing(true);
    return texts;
}

// The WL column of the table in its own order.
std::vector<std::string> StoredWavelengths(DB::TClientDataSet &cds)
{
    std::vector<std::string> texts;
    DB::TField *f = cds.FieldByName("WL");
    cds.First();
    while (!cds.Eof()) {
        texts.push_back(f->DisplayText());
        cds.Next();
    }
    return texts;
}

using Texts = std::vector<std::string>;

} // namespace

TEST_F(GridByHand, InsertedRowGoesAboveTheCurrentRowWhichStaysInView)
{
    ClickCell(0, 1);
    UserInput::Key(Qt::Key_Insert);
    ASSERT_EQ(cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->ActiveRow(), 1);
    EXPECT_EQ(ShownColumn(*grid, 0), (Texts{"1", "", "2", "3"}));
    UserInput::Type("5");
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.5");
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ShownColumn(*grid, 0), (Texts{"1", "5", "2", "3"}));
    EXPECT_EQ(Value("WL"), 5);
    EXPECT_EQ(StoredWavelengths(*cds), (Texts{"1", "5", "2", "3"}));
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(GridByHand, NavigatorInsertAlsoKeepsTheCurrentRowInView)
{
    ClickCell(0, 2);
    ClickInsert();
    ASSERT_EQ(cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(ShownColumn(*grid, 0), (Texts{"1", "2", "", "3"}));
    // Escape drops the new row and the table is as it was.
    UserInput::Key(Qt::Key_Escape);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ShownColumn(*grid, 0), (Texts{"1", "2", "3"}));
    EXPECT_EQ(Value("WL"), 3);
}

TEST_F(GridByHand, DownOnTheLastRowAppendsAndRowsComeOutInTypingOrder)
{
    ClickCell(0, 2);
    UserInput::Key(Qt::Key_Down);
    ASSERT_EQ(cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->ActiveRow(), 3);
    EXPECT_EQ(ShownColumn(*grid, 0), (Texts{"1", "2", "3", ""}));
    // Down on a new row nobody typed into stays on it.
    UserInput::Key(Qt::Key_Down);
    EXPECT_EQ(cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(cds->RecordCount(), 3);
    for (const auto &row : {std::pair<const char *, const char *>{"7", "0.7"}, {"8", "0.8"}, {"9", "0.9"}}) {
        UserInput::Type(row.first);
        UserInput::Key(Qt::Key_Tab);
        UserInput::Type(row.second);
        UserInput::Key(Qt::Key_Down); // posts the row and opens the next one
        EXPECT_EQ(grid->SelectedIndex(), 1);
        UserInput::Key(Qt::Key_Home);
    }
    ASSERT_EQ(cds->State(), TDataSetState::dsInsert);
    // Up from the untouched last row drops it and lands on the row above.
    UserInput::Key(Qt::Key_Up);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Value("WL"), 9);
    EXPECT_EQ(StoredWavelengths(*cds), (Texts{"1", "2", "3", "7", "8", "9"}));
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(GridByHand, DownInAnEmptyTableStartsItsFirstRow)
{
    ClearDataSetRows();
    ClickCell(0, 0);
    UserInput::Key(Qt::Key_Down);
    ASSERT_EQ(cds->State(), TDataSetState::dsInsert);
    UserInput::Type("4");
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.4");
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(StoredWavelengths(*cds), (Texts{"4"}));
}

TEST_F(GridByHand, ReadOnlyGridDoesNotAppendOnDown)
{
    grid->SetReadOnly(true);
    ClickCell(0, 2);
    UserInput::Key(Qt::Key_Down);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Value("WL"), 3);
    EXPECT_EQ(ShownColumn(*grid, 0), (Texts{"1", "2", "3"}));
}

TEST_F(GridByHand, InsertAndTabWorkWhileTheCellEditorIsOpen)
{
    ClickCell(1, 2);
    ClickCell(1, 2); // the editor of the last row's last cell
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_EQ(UserInput::FocusControl(), grid->InplaceEditor());
    UserInput::Key(Qt::Key_Insert);
    ASSERT_EQ(cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(ShownColumn(*grid, 0), (Texts{"1", "2", "", "3"}));
    UserInput::Key(Qt::Key_Home);
    UserInput::Type("6");
    ASSERT_TRUE(grid->EditorMode());
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.6");
    ASSERT_TRUE(grid->EditorMode());
    // Tab in the last column with the editor open: the row is posted and the next begins.
    UserInput::Key(Qt::Key_Tab);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(Value("WL"), 3);
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.35");
    ASSERT_TRUE(grid->EditorMode());
    // On the last row it adds a new one after it.
    UserInput::Key(Qt::Key_Tab);
    EXPECT_EQ(cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(ShownColumn(*grid, 0), (Texts{"1", "2", "6", "3", ""}));
    UserInput::Key(Qt::Key_Escape);
    EXPECT_EQ(StoredWavelengths(*cds), (Texts{"1", "2", "6", "3"}));
    cds->Last();
    EXPECT_EQ(Value("RD"), 0.35);
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(GridByHand, CtrlTabAndCtrlShiftTabLeaveTheGrid)
{
    ClickCell(0, 1);
    ASSERT_EQ(UserInput::FocusControl(), grid);
    UserInput::Key(Qt::Key_Tab); // plain Tab stays in the grid
    EXPECT_EQ(UserInput::FocusControl(), grid);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    UserInput::Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(UserInput::FocusControl(), other);
    EXPECT_EQ(exits, 1);
    ClickCell(1, 0);
    ASSERT_EQ(UserInput::FocusControl(), grid);
    ASSERT_FALSE(grid->EditorMode());
    // From an open editor too, backwards with Shift, with what was typed kept.
    UserInput::Type("0.45");
    ASSERT_TRUE(grid->EditorMode());
    UserInput::Key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(UserInput::FocusControl(), grid);
    EXPECT_NE(UserInput::FocusControl(), grid->InplaceEditor());
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Value("RD"), 0.45);
}
