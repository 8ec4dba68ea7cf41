// The materials window driven through its own controls: typing a material and its
// spectral rows into the grids, loading rows with the Load button, sorting and finding,
// picking a material for the main window, erasing through the range-delete dialog, and a
// picture of the window with a material loaded.
#include "app/tests/FileTestSupport.h"
#include "materials/tests/MaterialsFixture.h"

#include "appkit/DeleteRecords.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalDB.h"
#include "appkit/SeparateGraph.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"
#include "materials/tests/ChartProbe.h"
#include "materials/tests/WindowCheck.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/UserInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

using namespace MaterialsTesting;
using ChartProbe::Points;
using ChartProbe::TPoints;

namespace {

// Sends one key press and release straight to the control's widget with sendEvent, so the handlers
// have run by the time it returns and the window need not be active. No modifier is set: a capital
// letter shows only in the text, not as Shift. Type, TypeCell and TypeRow all build on this.
void PressKey(TControl &c, int qtKey, const QString &text = QString())
{
    QWidget *target = c.Host();
    // A widget with a focus proxy leaves its keyboard input to that proxy, so the events have to
    // go there for the typing to arrive. One step is followed, not a chain of proxies.
    if (QWidget *fp = target->focusProxy())
        target = fp;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// Types a text as the user does: letters, digits and the full stop.
void Type(TControl &c, const std::string &text)
{
    // Qt's codes for digits and the full stop equal their ASCII codes, so those pass through
    // unchanged. Both cases of a letter share one code: 'g' and 'G' each give Key_A + 6, which is
    // Key_G, and the text sent along tells them apart. Each char becomes one QChar, so the text
    // has to be plain ASCII.
    for (char ch : text) {
        int key = static_cast<unsigned char>(ch);
        if (ch >= 'a' && ch <= 'z')
            key = Qt::Key_A + (ch - 'a');
        else if (ch >= 'A' && ch <= 'Z')
            key = Qt::Key_A + (ch - 'A');
        PressKey(c, key, QString(QChar(ch)));
    }
}

// Types into the focused cell of a grid: the first key opens the in-place editor, the
// others go to it.
void TypeCell(TRzDBGrid &grid, const std::string &text)
{
    // The text must not be empty, since its first character is what opens the editor. A single
    // character is enough: for "1" the rest is an empty string and the second call sends nothing.
    // ASSERT_TRUE leaves only this helper when it fails, not the calling test.
    Type(grid, text.substr(0, 1));
    ASSERT_TRUE(grid.EditorMode());
    Type(*grid.InplaceEditor(), text.substr(1));
}

// Types one cell after another into the grid's row, moving on with Tab.
void TypeRow(TRzDBGrid &grid, const std::vector<std::string> &cells)
{
    // Typing starts at the first column whichever one was selected before, so the cells have to
    // come in column order and be no more than the grid has columns. On return the last cell's
    // text is still in the open editor and the row is not yet posted.
    grid.SetSelectedIndex(0);
    for (size_t i = 0; i < cells.size(); ++i) {
        TypeCell(grid, cells[i]);
        // Tab past the last column would post the row and start the next one: the caller
        // posts instead.
        if (i + 1 < cells.size())
            PressKey(*grid.InplaceEditor(), Qt::Key_Tab, "\t");
    }
}

// Sends the four events Qt delivers for a real double click: press, release, double click,
// release. The coordinates are relative to the control's own widget, as DataCellRect gives them to
// the callers here. The events are handled at once, so a window that closes on the double click is
// already closed when this returns.
void DoubleClick(TControl &c, int x, int y)
{
    const QPointF p(x, y);
    const QPointF g = c.Host()->mapToGlobal(p);
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c.Host(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c.Host(), &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c.Host(), &dbl);
    QMouseEvent release2(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c.Host(), &release2);
}

// Adds to the fixture the reset of the program-wide state that these tests change, so that one
// test cannot leak a model, a bulk update or the selection mode into the next. This destructor
// runs before the base one destroys the application.
class MaterialsWindowTest : public MaterialsTest {
protected:
    ~MaterialsWindowTest() override
    {
        Global::BulkUpdate = false;
        Global::CurrentModel = MaterialRecord();
        Global::CurrentWavelengthIndex = 0;
        Materials::MaterialSelectMode = false;
    }
};

// Opens the window over a database that was just created and checks every part that has a special
// look without records: the hidden right-hand panel, the status text, the buttons, the column and
// axis titles and the empty series. The picture at the end proves that the caption is really
// painted and not only set.
TEST_F(MaterialsWindowTest, EmptyDatabaseUncoversItsCaptionAndTheLaunchersWait)
{
    OpenEmpty();
    form->Show();
    EXPECT_FALSE(form->pnlRight->Visible());
    EXPECT_EQ(form->pnlBase->Caption(), "Database is Empty");
    EXPECT_EQ(form->sbMaterials->SimpleCaption(), "No materials");
    EXPECT_FALSE(form->btnSelect->Enabled()) << "Select belongs to the selection mode";
    for (TRzBitBtn *b : {form->btnModelBuilder, form->btnPlotDHRIA, form->btnPlotDHRWL, form->btnPlot2D,
                         form->btnPlot3D})
        EXPECT_TRUE(b->Enabled()) << b->Caption();
    EXPECT_EQ(form->btnModelBuilder->Caption(), "BRDF Model Builder");

    ASSERT_EQ(form->dbgMaterials->ColumnCount(), 2);
    EXPECT_EQ(form->dbgMaterials->Columns(0)->TitleCaption(), "Material Name");
    EXPECT_EQ(form->dbgMaterials->Columns(1)->TitleCaption(), "Date and Time");
    EXPECT_TRUE(form->dbgMaterials->Columns(1)->ReadOnly);
    // The two escaped bytes are the UTF-8 form of the micro sign. The letter m after them is no
    // hexadecimal digit, so the escape ends there and the literal needs no split.
    const char *spectral[] = {"Wavelength (\xC2\xB5m)", "R_d", "R_qs", "R_g"};
    ASSERT_EQ(form->dbgSpectral->ColumnCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->dbgSpectral->Columns(i)->TitleCaption(), spectral[i]);

    using namespace ChartProbe;
    EXPECT_EQ(BottomAxisTitle(*form->chR), "Wavelength (\xC2\xB5m)");
    EXPECT_EQ(BottomAxisFormat(*form->chR), "###0.#####");
    EXPECT_EQ(LeftAxisTitle(*form->chR), "Partial Reflectances");
    EXPECT_EQ(LeftAxisFormat(*form->chR), "  0.000###");
    const struct {
        TLineSeries *series;
        const char *title;
        TColor color;
    } series[] = {{form->seRd, "R_d", clGreen}, {form->seRqs, "R_qs", clRed}, {form->seRg, "R_g", clBlue}};
    for (const auto &s : series) {
        EXPECT_EQ(Title(*s.series), s.title);
        EXPECT_EQ(Color(*s.series), int(s.color)) << s.title;
        EXPECT_TRUE(Points(*s.series).empty());
    }
    EXPECT_EQ(ChartTitle(*form->chR), "");

    // Finding and sorting in an empty table move nothing and ask nothing.
    Type(*form->edFind, "Gold");
    form->rgSortBy->SetItemIndex(0);
    EXPECT_EQ(M().RecordCount(), 0);
    const QImage image = form->RenderImage();
    EXPECT_TRUE(image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/materials-window-empty.png"))));
    // The caption in the middle of the uncovered panel, and nothing of it a few lines higher.
    const QRect base = WindowCheck::RectInWindow(form->pnlBase);
    // The rectangle has the size of the caption in the panel's own font, centred on the panel.
    // Moved up by three text heights, 48 pixels for a height of 16, it must hold no dark pixel;
    // without that second check a dark background would pass for a painted caption.
    const QFontMetrics metrics(form->pnlBase->Host()->font());
    QRect text(0, 0, metrics.horizontalAdvance("Database is Empty"), metrics.height());
    text.moveCenter(base.center());
    EXPECT_GT(WindowCheck::DarkPixels(image, text), 0);
    EXPECT_EQ(WindowCheck::DarkPixels(image, text.translated(0, -3 * text.height())), 0);
}

// Takes a material through its whole life by way of the controls: insert, name, weights, spectral
// rows, chart, close, and a second window that reads it back. The keys are sent directly to the
// controls, so this test does not depend on the window being active.
TEST_F(MaterialsWindowTest, MaterialTypedIntoTheGridsIsChartedAndPacked)
{
    OpenEmpty();
    form->Show();
    form->navMaterials->Button(RzDBNav::nbInsert)->Click();
    ASSERT_EQ(M().State(), DB::TDataSetState::dsInsert);
    form->dbgMaterials->SetSelectedIndex(0);
    TypeCell(*form->dbgMaterials, "Steel");
    form->navMaterials->Button(RzDBNav::nbPost)->Click();
    ASSERT_EQ(M().RecordCount(), 1);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Steel");
    EXPECT_TRUE(form->pnlRight->Visible());
    EXPECT_EQ(form->sbMaterials->SimpleCaption(), "Record 1 of 1");

    // Weights 1 (the default), 3 and 0: the chart's model has 1/4 and 3/4.
    form->dbeKS->SelectAll();
    // The whole text is selected, so the typed 3 replaces the weight shown instead of being joined
    // to it.
    Type(*form->dbeKS, "3");
    form->navMaterials->Button(RzDBNav::nbPost)->Click();
    EXPECT_EQ(M().FieldByName("KS")->AsFloat(), 3);

    // Rows typed out of order come back in ascending wavelength.
    const std::vector<std::vector<std::string>> rows = {
        {"2.5", "0.1", "0.2", "0.3"}, {"0.5", "0.4", "0.5", "0.6"}, {"1", "0.7", "0.8", "0.9"}};
    for (const auto &row : rows) {
        form->navSpectral->Button(RzDBNav::nbInsert)->Click();
        TypeRow(*form->dbgSpectral, row);
        form->navSpectral->Button(RzDBNav::nbPost)->Click();
    }
    // Posting spectral rows can leave the material's own record in an edit state, which the
    // fixture's Add allows for too. It is settled here before the order, the chart and the model
    // are compared.
    Global::PostIfEditing(M());
    EXPECT_EQ(Wavelengths(), (std::vector<double>{0.5, 1, 2.5}));
    EXPECT_EQ(Points(*form->seRd), (TPoints{{0.5, 0.4}, {1, 0.7}, {2.5, 0.1}}));
    EXPECT_EQ(Points(*form->seRqs), (TPoints{{0.5, 0.5}, {1, 0.8}, {2.5, 0.2}}));
    EXPECT_EQ(Points(*form->seRg), (TPoints{{0.5, 0.6}, {1, 0.9}, {2.5, 0.3}}));
    EXPECT_EQ(form->PartialsChartTitle(), "Steel; 03/15/2023 12:00:00");
    EXPECT_EQ(ChartProbe::ChartTitle(*form->chR), "Steel; 03/15/2023 12:00:00");
    // The weights add up to 1 + 3 + 0 = 4, so the shares are 1/4 and 3/4. Both are exact in
    // binary, which is why a plain comparison with long double values holds.
    EXPECT_EQ(Global::CurrentModel.Kd, 0.25L);
    EXPECT_EQ(Global::CurrentModel.Kqs, 0.75L);
    EXPECT_EQ(Global::CurrentModel.Count, 3);

    // The new material survives the window's closing.
    form->btnClose->Click();
    EXPECT_FALSE(form->Visible());
    // Open creates a new window and overwrites the form pointer, so the old window is deleted
    // first. The new one can know the material only from the database file, and as that file now
    // exists, no missing-file message is scripted.
    delete form;
    Open();
    MaterialRecord rec;
    std::string error;
    ASSERT_TRUE(form->LoadMaterialRecord("Steel", 45000.5, rec, error)) << error;
    EXPECT_EQ(rec.Count, 3);
    // Slot 0 is not a spectral row, so the three rows take slots 1 to 3 in ascending wavelength
    // and slot 3 is the row of 2.5. The expected value is the double 0.3 widened, because the
    // field holds a double; 0.3L can be a slightly different number.
    EXPECT_EQ(rec.Rg[3], (long double)0.3);
}

// The same material made with the mouse and the keyboard only, as a person does it: the
// navigators' "+", clicks on the cells, typing, Tab between the cells and Return.
TEST_F(MaterialsWindowTest, MaterialMadeByHandInTheShownWindow)
{
    OpenEmpty();
    form->SetBounds(0, 0, 1100, 720);
    // UserInput acts as a person at the screen, so the window has to be shown and active before
    // the first click or key.
    ASSERT_TRUE(UserInput::ShowActive(*form));
    // Clicks the middle of a cell in the grid's active row, which is where the navigator's insert
    // has put the new record.
    auto clickCell = [](TRzDBGrid &g, int col) {
        const TRect r = g.DataCellRect(col, g.ActiveRow());
        UserInput::Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };

    UserInput::Click(*form->navMaterials->Button(RzDBNav::nbInsert));
    ASSERT_EQ(M().State(), DB::TDataSetState::dsInsert);
    EXPECT_EQ(M().RecordCount(), 0) << "the new material waits for its name";
    clickCell(*form->dbgMaterials, 0);
    UserInput::Type("Steel");
    UserInput::Key(Qt::Key_Return);
    ASSERT_EQ(M().RecordCount(), 1);
    EXPECT_EQ(M().State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Steel");

    // A spectral row: "+" on its navigator, the four cells typed with Tab between them
    // (no post on the way, so no required-field message), Return posts it.
    UserInput::Click(*form->navSpectral->Button(RzDBNav::nbInsert));
    ASSERT_EQ(S().State(), DB::TDataSetState::dsInsert);
    clickCell(*form->dbgSpectral, 0);
    // Only the first three cells are followed by Tab. After the fourth, Tab would leave the last
    // column and post the row by itself, so that cell is typed after the loop and posted with
    // Return.
    for (const char *cell : {"0.5", "0.4", "0.5"}) {
        UserInput::Type(cell);
        UserInput::Key(Qt::Key_Tab);
        EXPECT_EQ(S().State(), DB::TDataSetState::dsInsert);
    }
    UserInput::Type("0.6");
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(S().State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(S().RecordCount(), 1);
    EXPECT_EQ(S().FieldByName("RG")->AsFloat(), 0.6);
    EXPECT_TRUE(dialogs.Done());
    // The log also keeps messages that were already answered, so a required-field message on the
    // way would make a second entry.
    EXPECT_EQ(dialogs.Log().size(), 1u) << "only the message of the missing database file";
}

TEST_F(MaterialsWindowTest, LoadButtonFillsTheChartAndEraseEmptiesIt)
{
    OpenEmpty();
    Add("Copper", "1", "0", "0");
    form->Show();
    EXPECT_TRUE(Points(*form->seRd).empty());
    const std::string file = temp.File("copper.txt");
    // The wavelength 0.9 comes twice and the first line wins: its 0.5 is charted and the later 0.1
    // is the one skipped line. The header is passed over without being counted, and the rows end
    // up sorted, 0.6 before 0.9.
    WriteBytes(file, "header\r\n0.9 0.5 0.25 0\r\n0.6 0.75 0.125 1\r\n0.9 0.1 0.1 0.1\r\n");
    dialogs.ExpectOpenFile("VELMORA: Load Spectral Partial Reflectances from Text File", file);
    dialogs.ExpectMessage("1 line with duplicated wavelengths were skipped");
    form->btnLoadSPR->Click();
    ASSERT_TRUE(dialogs.Done());
    EXPECT_EQ(Points(*form->seRd), (TPoints{{0.6, 0.75}, {0.9, 0.5}}));
    EXPECT_EQ(Points(*form->seRg), (TPoints{{0.6, 1}, {0.9, 0}}));
    EXPECT_EQ(form->sbSpectral->SimpleCaption(), "Record 1 of 2");
    EXPECT_FALSE(Global::BulkUpdate);

    // Erase of the spectral rows: the dialog's "All" with Yes.
    dialogs.ExpectYesNo("All spectral partial reflectances from # 1 to # 2 will be deleted\rContinue?", Dialogs::mrYes);
    // The erase dialog is modal, so the click on the button does not return until it is closed.
    // The timer is therefore set before the click and fires inside the dialog's own event loop,
    // where it makes the choice and presses OK.
    QTimer::singleShot(0, [] {
        ASSERT_NE(FDeleteRecords, nullptr);
        EXPECT_EQ(FDeleteRecords->Caption(), "Delete Multiple SPR Records");
        FDeleteRecords->rgRecords->SetItemIndex(DeleteRecords::rcAll);
        FDeleteRecords->btnOK->Click();
    });
    form->btnEraseSPR->Click();
    ASSERT_TRUE(dialogs.Done());
    EXPECT_EQ(S().RecordCount(), 0);
    EXPECT_EQ(M().RecordCount(), 1);
    EXPECT_TRUE(Points(*form->seRd).empty());
    EXPECT_EQ(form->sbSpectral->SimpleCaption(), "No spectral reflectances for this material");
    EXPECT_FALSE(Global::BulkUpdate);
}

// Each button reaches its own first prompt; cancelled there, nothing changes.
TEST_F(MaterialsWindowTest, ButtonsReachTheirPromptsAndCancelLeavesAllAsItWas)
{
    OpenEmpty();
    // Read before the material is added. Opening the window has already written the empty
    // database, while Add changes only the records in memory, so the file must still match this
    // text after all the cancelled prompts.
    const std::string emptyDatabase = MainTest::ReadText(DbFile());
    Add("Silver", "2", "1", "1", {{0.5, 0.9, 0.05, 0.05}, {1, 0.95, 0.02, 0.03}});
    form->Show();
    using K = TScriptedDialogs::Kind;
    const struct {
        TRzBitBtn *button;
        K kind;
        const char *prompt;
    } cases[] = {
        {form->btnClone, K::Input, "Enter Material Name:"},
        {form->btnLoad3C, K::OpenFile, "VELMORA: Load Material from 3C File"},
        {form->btnSave3C, K::SaveFile, "VELMORA: Save Material in 3C File"},
        {form->btnLoadSPR, K::OpenFile, "VELMORA: Load Spectral Partial Reflectances from Text File"},
        {form->btnSaveSPR, K::SaveFile, "VELMORA: Save Spectral Partial Reflectances in Text File"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prompt);
        // Cancelling is scripted as false for the name prompt and as an empty file name for the
        // two file dialogs.
        if (c.kind == K::Input)
            dialogs.ExpectInput(c.prompt, "", false);
        else if (c.kind == K::OpenFile)
            dialogs.ExpectOpenFile(c.prompt, "");
        else
            dialogs.ExpectSaveFile(c.prompt, "");
        c.button->Click();
        EXPECT_TRUE(dialogs.Done());
        EXPECT_EQ(M().RecordCount(), 1);
        EXPECT_EQ(S().RecordCount(), 2);
        EXPECT_EQ(Points(*form->seRd), (TPoints{{0.5, 0.9}, {1, 0.95}}));
    }
    EXPECT_EQ(MainTest::ReadText(DbFile()), emptyDatabase) << "nothing saved";

    // Clone through: the copy is current, charted with the same rows and its weights
    // normalised.
    dialogs.now += 1;
    dialogs.ExpectInput("Enter Material Name:", "Silver copy");
    form->btnClone->Click();
    ASSERT_EQ(M().RecordCount(), 2);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Silver copy");
    // The source has weights 2, 1 and 1, so the copy's first weight is 2/4 = 0.5. The copy is also
    // the newest material, which makes it record 1 of 2 in date order. Its time is a day and a
    // second after the source's: Add moved the clock by the second, the test by the day.
    EXPECT_EQ(M().FieldByName("KD")->AsFloat(), 0.5);
    EXPECT_EQ(form->sbMaterials->SimpleCaption(), "Record 1 of 2");
    EXPECT_EQ(Points(*form->seRd), (TPoints{{0.5, 0.9}, {1, 0.95}}));
    EXPECT_EQ(ChartProbe::ChartTitle(*form->chR), "Silver copy; 03/16/2023 12:00:01");
}

TEST_F(MaterialsWindowTest, ShowInSeparateWindowHandsOverACopyOfTheChart)
{
    OpenEmpty();
    Add("Gold", "1", "0", "0", {{0.5, 0.4, 0.3, 0.2}, {2, 0.9, 0.05, 0.05}});
    form->Show();
    EXPECT_TRUE(form->urlShowInSeparateWindow->Enabled());
    EXPECT_EQ(form->urlShowInSeparateWindow->Caption(), "Show in Separate Window");
    bool shown = false;
    // Runs while the separate window is open and looks for it among the components the form owns.
    // Closing it lets the click below return, so the local variable captured by reference is still
    // alive here.
    QTimer::singleShot(0, [&] {
        TFSeparateGraph *graph = nullptr;
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto *g = dynamic_cast<TFSeparateGraph *>(form->Components(i)))
                graph = g;
        ASSERT_NE(graph, nullptr);
        shown = graph->Visible();
        EXPECT_EQ(ChartProbe::SeriesPointsOf(*graph->ch, 0), (TPoints{{0.5, 0.4}, {2, 0.9}}));
        EXPECT_EQ(ChartProbe::SeriesPointsOf(*graph->ch, 2), (TPoints{{0.5, 0.2}, {2, 0.05}}));
        EXPECT_EQ(ChartProbe::ChartTitle(*graph->ch), "Gold; 03/15/2023 12:00:00");
        graph->Close();
    });
    form->urlShowInSeparateWindow->Click();
    // Stays false if the click returned without the separate window having been open, because the
    // timer would then not have run yet.
    EXPECT_TRUE(shown);
    for (int i = 0; i < form->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TFSeparateGraph *>(form->Components(i)), nullptr) << "freed after closing";
    EXPECT_EQ(Points(*form->seRd), (TPoints{{0.5, 0.4}, {2, 0.9}}));
}

TEST_F(MaterialsWindowTest, EraseOfMaterialsGoesThroughTheRangeDialog)
{
    OpenEmpty();
    Add("A", "1", "0", "0", {{1, 0.1, 0.1, 0.1}});
    Add("B", "1", "0", "0", {{1, 0.2, 0.2, 0.2}});
    Add("C", "1", "0", "0", {{1, 0.3, 0.3, 0.3}});
    form->Show();
    M().First(); // C, the newest
    M().Next();  // B

    // "From Current to Last" deletes B and A.
    dialogs.ExpectYesNo("All records from # 2 to # 3 will be deleted\rContinue?", Dialogs::mrYes);
    QTimer::singleShot(0, [] {
        ASSERT_NE(FDeleteRecords, nullptr);
        EXPECT_EQ(FDeleteRecords->Caption(), "Delete Multiple Materials");
        FDeleteRecords->rgRecords->SetItemIndex(DeleteRecords::rcCurrentToLast);
        FDeleteRecords->btnOK->Click();
    });
    form->btnErase->Click();
    ASSERT_TRUE(dialogs.Done());
    ASSERT_EQ(M().RecordCount(), 1);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "C");
    EXPECT_EQ(form->sbMaterials->SimpleCaption(), "Record 1 of 1");
    EXPECT_EQ(Points(*form->seRd), (TPoints{{1, 0.3}}));

    // Then the rest: the right-hand panel goes.
    dialogs.ExpectYesNo("All records from # 1 to # 1 will be deleted\rContinue?", Dialogs::mrYes);
    // The choice is left as the dialog opens with it. With a single record left, the range in the
    // question is # 1 to # 1.
    QTimer::singleShot(0, [] { FDeleteRecords->btnOK->Click(); });
    form->btnErase->Click();
    EXPECT_EQ(M().RecordCount(), 0);
    EXPECT_FALSE(form->pnlRight->Visible());
    EXPECT_FALSE(Global::BulkUpdate);
}

TEST_F(MaterialsWindowTest, SortByAndFindMoveThroughTheMaterials)
{
    // Each Add moves the clock on by a second, so the date order is Beta, Alpha, Gamma and the
    // name order Alpha, Beta, Gamma. The checks below tell the two indexes apart by these
    // positions.
    OpenEmpty();
    Add("Gamma", "1", "0", "0");
    Add("Alpha", "1", "0", "0");
    Add("Beta", "1", "0", "0");
    form->Show();
    EXPECT_EQ(M().IndexName(), "cdsMaterialsIndex0");
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Beta") << "newest first";

    // Typing into the find edit switches to name order by itself. There Gamma is the last of
    // three, although it is also last by date, so the index name is checked as well.
    Type(*form->edFind, "Ga");
    EXPECT_EQ(M().IndexName(), "cdsMaterialsIndex1");
    EXPECT_EQ(form->rgSortBy->ItemIndex(), 1);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Gamma");
    EXPECT_EQ(form->sbMaterials->SimpleCaption(), "Record 3 of 3");
    EXPECT_EQ(Global::CurrentModel.Name, "Gamma") << "the chart follows the scroll";

    // A name between two others finds the next one in name order.
    form->edFind->SetText("Az");
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Beta");

    form->rgSortBy->SetItemIndex(0);
    EXPECT_EQ(M().IndexName(), "cdsMaterialsIndex0");
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Beta");
    EXPECT_EQ(M().RecNo(), 1);

    // Coming into the find edit goes back to date order.
    form->rgSortBy->SetItemIndex(1);
    // The focus is first put on the grid so that going to the find edit is a real entry into it;
    // it is the entry that resets the order.
    form->dbgMaterials->SetFocus();
    form->edFind->SetFocus();
    EXPECT_EQ(form->rgSortBy->ItemIndex(), 0);
    EXPECT_EQ(M().IndexName(), "cdsMaterialsIndex0");
}

TEST_F(MaterialsWindowTest, SelectionModeHandsThePickToTheOpener)
{
    OpenEmpty();
    const double older = Add("Older", "1", "0", "0", {{1, 0.1, 0.1, 0.1}});
    Add("Newer", "1", "0", "0", {{1, 0.2, 0.2, 0.2}});

    // Double click on the second row of the grid, shown modally as the main window does.
    Materials::MaterialSelectMode = true;
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(form->btnSelect->Enabled());
        EXPECT_EQ(form->dbgMaterials->Hint(), "Double click to select material");
        // Rows count from 0 and the newest material comes first, so row 1 is "Older".
        const TRect cell = form->dbgMaterials->DataCellRect(0, 1);
        DoubleClick(*form->dbgMaterials, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        // If the double click did not close the window, this does, so that ShowModal returns and
        // the test fails on its checks instead of hanging.
        if (form->Visible())
            form->Close();
    });
    form->ShowModal();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(Materials::SelectedMaterialName, "Older");
    EXPECT_EQ(Materials::SelectedMaterialDateTime, older);

    // Close picks nothing.
    QTimer::singleShot(0, [this] { form->btnClose->Click(); });
    form->ShowModal();
    // The earlier pick, "Older", has to be gone: an opener that reads these variables after a
    // plain close must find no material.
    EXPECT_EQ(Materials::SelectedMaterialName, "");
    EXPECT_EQ(Materials::SelectedMaterialDateTime, 0);

    // Out of selection mode a double click picks nothing and Select waits.
    Materials::MaterialSelectMode = false;
    QTimer::singleShot(0, [this] {
        EXPECT_FALSE(form->btnSelect->Enabled());
        EXPECT_EQ(form->dbgMaterials->Hint(), "");
        const TRect cell = form->dbgMaterials->DataCellRect(0, 0);
        DoubleClick(*form->dbgMaterials, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        EXPECT_TRUE(form->Visible());
        form->Close();
    });
    form->ShowModal();
    EXPECT_EQ(Materials::SelectedMaterialName, "");
}

TEST_F(MaterialsWindowTest, WindowWithAMaterialLoaded)
{
    OpenEmpty();
    std::vector<TRow> rows;
    // Thirteen wavelengths from 0.4 to 2.8. The three curves have different slopes but stay
    // between 0 and 1.
    for (int i = 0; i <= 12; ++i) {
        const double wl = 0.4 + 0.2 * i;
        rows.push_back({wl, 0.05 + 0.02 * i, 0.6 - 0.03 * i, 0.2 + 0.01 * i});
    }
    // The degree sign's last byte is split from the C in the remark because C is a hexadecimal
    // digit and would otherwise be read as part of the escape.
    Add("Oxidised Inconel 600", "0.8", "0.15", "0.05", rows,
        "Measured at 20 \xC2\xB0""C\r\nSpectral partial reflectances from the model builder");
    form->Show();
    EXPECT_EQ(Points(*form->seRqs).size(), 13u);
    const QImage img = form->RenderImage();
    EXPECT_EQ(img.width(), form->Width());
    EXPECT_EQ(img.height(), form->Height());
    EXPECT_TRUE(img.save(QString::fromStdString(ScratchFiles::Kept("screenshots/materials-window.png"))));
    // Each partial reflectance in its colour at the seventh wavelength.
    const struct {
        int index;
        QColor colour;
    } drawn[] = {{0, QColor(0, 128, 0)}, {1, QColor(255, 0, 0)}, {2, QColor(0, 0, 255)}};
    // Index 6 is the wavelength 1.6, where the values are 0.17, 0.42 and 0.26. They lie far enough
    // apart for each series to be looked for at a place of its own.
    for (const auto &d : drawn)
        EXPECT_TRUE(WindowCheck::SeriesDrawnAt(img, ChartProbe::PointInWindow(*form->chR, d.index, 6), d.colour))
            << "series " << d.index;
}

} // namespace

// Shrunk by the user (the window system asks the window for a smaller size), the window stops
// at the size that shows its controls: every button whole inside it, its tables keeping a
// few rows; a larger size is taken as asked.
TEST_F(MaterialsWindowTest, ShrunkByTheUserItStopsWhereItsButtonsStillShow)
{
    OpenEmpty();
    Add("Inconel", "0.8", "0.15", "0.05", {{1.5, 0.1, 0.2, 0.3}});
    ASSERT_TRUE(UserInput::ShowActive(*form));
    for (const QSize asked : {QSize(400, 300), QSize(900, 500), QSize(100, 700)}) {
        // The size is set on the widget itself, as the window system would do it, and the pending
        // events are handled before anything is measured. The size reached may be larger than the
        // one asked for, so it is read back.
        form->Host()->resize(asked);
        QCoreApplication::processEvents();
        const QSize got = form->Host()->size();
        const QRect client(QPoint(0, 0), got);
        for (TControl *b : std::initializer_list<TControl *>{
                 form->btnSelect, form->btnLoad3C, form->btnSave3C, form->btnClone, form->btnErase, form->btnClose,
                 form->btnLoadSPR, form->btnSaveSPR, form->btnEraseSPR, form->btnModelBuilder, form->btnPlotDHRIA,
                 form->btnPlotDHRWL, form->btnPlot2D, form->btnPlot3D}) {
            // The buttons can sit inside panels, so their corner is mapped to the window before it
            // is compared; a position within the parent would say nothing about the window's edge.
            // The whole rectangle has to lie inside, not just a part of it.
            const QRect at(b->Host()->mapTo(form->Host(), QPoint(0, 0)), b->Host()->size());
            EXPECT_TRUE(client.contains(at)) << b->Name() << " asked " << asked.width() << "x" << asked.height()
                                             << ", got " << got.width() << "x" << got.height();
        }
        EXPECT_GE(form->dbgMaterials->Height(), 60) << "the list keeps a few rows";
    }
    form->Host()->resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Host()->size(), QSize(1200, 800));
    form->Close();
}
