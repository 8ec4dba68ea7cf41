/*
 * Checks the application object: the boundary that turns exceptions into message boxes, the dialog
 * service that prompts go through, and the forms and message loop. The fixture gives the shared
 * application a known title and puts the old one back. Many tests build a TScriptedDialogs,
 * announce the prompts to come and then act through Application(), so that the script answers and
 * logs them. Where the script itself has to fail a test, EXPECT_NONFATAL_FAILURE catches that
 * failure and compares its text.
 */
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <stdexcept>

namespace {

// The application object is shared by the whole process, so a title left changed here would show
// in the captions of later tests.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTitle_ = Application().Title();
        Application().SetTitle("VELMORA");
    }
    void TearDown() override { Application().SetTitle(savedTitle_); }

private:
    std::string savedTitle_;
};

// ---- the exception boundary --------------------------------------------------------

TEST_F(ApplicationTest, ExceptionOfAHandlerIsShownCaptionedWithTheTitle)
{
    TScriptedDialogs dialogs;
    // One box for each kind of throw: a library exception, a standard one, and an int, which
    // carries no text and is therefore shown under a fixed one.
    dialogs.ExpectMessage("Range check error")
        .ExpectMessage("plain failure")
        .ExpectMessage("Unknown exception");
    EXPECT_FALSE(Application().SafeCall([] { SysUtils::RangeError(); }));
    EXPECT_FALSE(Application().SafeCall([] { throw std::runtime_error("plain failure"); }));
    EXPECT_FALSE(Application().SafeCall([] { throw 42; }));
    // The result of SafeCall tells whether the call ended without an exception. This one does, so
    // four calls leave three entries in the log.
    EXPECT_TRUE(Application().SafeCall([] {}));
    ASSERT_EQ(dialogs.Log().size(), 3u);
    for (const auto &shown : dialogs.Log()) {
        EXPECT_EQ(shown.caption, "VELMORA");
        EXPECT_EQ(shown.type, TMsgDlgType::mtError);
    }
}

TEST_F(ApplicationTest, SilentAbortShowsNothing)
{
    TScriptedDialogs dialogs; // nothing announced: any box would fail the test
    // The result is still false, so a caller can tell that the work was cut short although the
    // user saw nothing.
    EXPECT_FALSE(Application().SafeCall([] { throw SysUtils::EAbort(); }));
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(ApplicationTest, NotifyEventRunsInsideTheBoundary)
{
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("Cannot assign a nil to a TStringList");
    TStringList list;
    TObject *seen = nullptr;
    const TNotifyEvent handler = [&](TObject *sender) {
        seen = sender;
        list.Assign(nullptr);
    };
    // There is no try around this call: an exception that got past SafeNotify would fail the test.
    // The handler sets seen before it throws, which proves that the sender was handed on.
    Application().SafeNotify(handler, &list);
    EXPECT_EQ(seen, &list);
}

// Throws from inside Qt's delivery of a User event, and leaves other events to QObject.
class Thrower : public QObject {
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw SysUtils::EConvertError("'abc' is not a valid integer value");
        return QObject::event(e);
    }
};

TEST_F(ApplicationTest, ExceptionNeverCrossesTheQtEventLoop)
{
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("'abc' is not a valid integer value").ExpectMessage("from a timer");
    Thrower target;
    QEvent direct(QEvent::User);
    // sendEvent delivers at once, so the first announced box has been answered before the timer
    // below is even set.
    QCoreApplication::sendEvent(&target, &direct);

    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        throw std::runtime_error("from a timer");
    });
    // A zero timer fires from the event loop. The limit of five rounds makes a timer that never
    // fires fail the test instead of hanging it.
    for (int i = 0; i < 5 && !ran; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    QCoreApplication::processEvents(); // the loop still works
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(ApplicationTest, OnExceptionTakesThePlaceOfTheMessageBox)
{
    TScriptedDialogs dialogs;
    std::string handled;
    Application().OnException = [&](std::exception_ptr e) { handled = ExceptionMessage(e); };
    Application().SafeCall([] { throw SysUtils::EInOutError("disk full"); });
    // The handler holds a reference to the local string, and the application outlives this test,
    // so it has to be taken off here.
    Application().OnException = nullptr;
    EXPECT_EQ(handled, "disk full");
    EXPECT_TRUE(dialogs.Log().empty());
}

// ---- the scripted dialogs ----------------------------------------------------------

TEST_F(ApplicationTest, ScriptAnswersAnnouncedPromptsInOrder)
{
    TScriptedDialogs dialogs;
    // Prompts have to arrive in the order of this chain. The false after "ignored" means that the
    // box is cancelled, so the caller's "old" must survive. An empty file name is the answer of a
    // cancelled file dialog.
    dialogs.ExpectYesNo("Delete all rows. Continue?", Dialogs::mrYes)
        .ExpectYesNoCancel("Save changes?", Dialogs::mrCancel)
        .ExpectInput("New Series Title:", "Series 2")
        .ExpectInput("Group name:", "ignored", false)
        .ExpectOpenFile("VELMORA: Load Wavelengths from Text File", "/tmp/wl.txt")
        .ExpectSaveFile("VELMORA: Save Report in Text File", "");
    EXPECT_EQ(Application().AskYesNo("Delete all rows. Continue?"), Dialogs::mrYes);
    EXPECT_EQ(Application().AskYesNoCancel("Save changes?"), Dialogs::mrCancel);
    std::string title = "Series 1";
    EXPECT_TRUE(Application().Dialogs().InputQuery("VELMORA", "New Series Title:", title));
    EXPECT_EQ(title, "Series 2");
    std::string group = "old";
    EXPECT_FALSE(Application().Dialogs().InputQuery("VELMORA", "Group name:", group));
    EXPECT_EQ(group, "old");
    TFileDialogOptions open;
    open.Title = "VELMORA: Load Wavelengths from Text File";
    EXPECT_EQ(Application().Dialogs().OpenFileName(open), "/tmp/wl.txt");
    TFileDialogOptions save;
    save.Title = "VELMORA: Save Report in Text File";
    EXPECT_EQ(Application().Dialogs().SaveFileName(save), "");
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(ApplicationTest, ScriptAnswersColourFontAndPrintSetUp)
{
    TScriptedDialogs dialogs;
    TFontChoice courier;
    courier.Name = "Courier New";
    courier.Size = 12;
    courier.Bold = true;
    TPrinterChoice landscape;
    landscape.Landscape = true;
    landscape.Copies = 2;
    dialogs.ExpectColor("Colour", 0x0000FF)
        .ExpectColor("Colour", 0x00FF00, false)
        .ExpectFont("Font", courier)
        .ExpectPrinterSetup("Print Setup", landscape)
        .ExpectPrinterSetup("Print Setup", TPrinterChoice{}, false);
    // Starts as a colour that is not announced, so the first answer shows up as a write and the
    // cancelled second one as no write.
    std::int32_t color = 0x123456;
    EXPECT_TRUE(Application().Dialogs().ChooseColor("Colour", color));
    EXPECT_EQ(color, 0x0000FF);
    EXPECT_FALSE(Application().Dialogs().ChooseColor("Colour", color)); // cancelled: unchanged
    EXPECT_EQ(color, 0x0000FF);
    TFontChoice font;
    EXPECT_TRUE(Application().Dialogs().ChooseFont("Font", font));
    EXPECT_EQ(font, courier);
    TPrinterChoice printer;
    EXPECT_TRUE(Application().Dialogs().PrinterSetup("Print Setup", printer));
    EXPECT_EQ(printer, landscape);
    EXPECT_FALSE(Application().Dialogs().PrinterSetup("Print Setup", printer));
    EXPECT_EQ(printer, landscape);
    EXPECT_TRUE(dialogs.Done());
    // Unannounced choice dialogs fail the test and count as cancelled.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogs strict;
            std::int32_t c = 5;
            EXPECT_FALSE(Application().Dialogs().ChooseColor("Colour", c));
            EXPECT_EQ(c, 5);
        },
        "unexpected colour dialog: Colour");
    // The macro accepts exactly one failure. The printer prompt comes where the font dialog was
    // announced and is reported; the font dialog is then asked for, so that the script has no
    // second complaint about a prompt never shown.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogs strict;
            strict.ExpectFont("Font", courier);
            TPrinterChoice p;
            EXPECT_FALSE(Application().Dialogs().PrinterSetup("Print Setup", p));
            TFontChoice f;
            Application().Dialogs().ChooseFont("Font", f);
        },
        "where font dialog \"Font\" was announced");
}

TEST_F(ApplicationTest, UnexpectedPromptFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogs dialogs;
            Application().ShowInformation("Done.");
        },
        "unexpected message box: Done.");
    // The question comes too early and does not use up the announcement, so the information box
    // after it still matches and one failure is left.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogs dialogs;
            dialogs.ExpectMessage("Done.");
            EXPECT_EQ(Application().AskYesNo("Continue?"), Dialogs::mrNo); // answered No, and reported
            Application().ShowInformation("Done.");
        },
        "where message box \"Done.\" was announced");
    // Nothing is shown in this block, so the failure arises when the script goes out of scope,
    // which is why its whole life lies inside the macro.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogs dialogs;
            dialogs.ExpectMessage("Failed.");
        },
        "announced prompt never shown: Failed.");
}

// Scripts nest like a stack: each puts back the service it found, so they have to go in the
// reverse of the order in which they came.
TEST_F(ApplicationTest, ScriptRestoresThePreviousService)
{
    TDialogService *before = &Application().Dialogs();
    {
        TScriptedDialogs outer;
        EXPECT_EQ(&Application().Dialogs(), &outer);
        {
            TScriptedDialogs inner;
            EXPECT_EQ(&Application().Dialogs(), &inner);
        }
        EXPECT_EQ(&Application().Dialogs(), &outer);
    }
    EXPECT_EQ(&Application().Dialogs(), before);
}

TEST_F(ApplicationTest, BusyCursorGuardNestsAndClipboardGoesThroughTheService)
{
    TScriptedDialogs dialogs;
    {
        // The service keeps a depth, not a flag: the inner guard takes it from 1 to 2, and it is 0
        // again after both have gone. With a flag, the end of the inner guard would end the outer
        // one's busy state.
        TBusyCursor outer;
        EXPECT_EQ(dialogs.busyDepth, 1);
        {
            TBusyCursor inner;
            EXPECT_EQ(dialogs.busyDepth, 2);
        }
    }
    EXPECT_EQ(dialogs.busyDepth, 0);
    Application().Dialogs().SetClipboardText("1.5\t2.5");
    EXPECT_EQ(dialogs.clipboardText, "1.5\t2.5");
    EXPECT_EQ(Application().Dialogs().Now(), 45000.5);
}

// ---- Qt service pieces that need no window -----------------------------------------

TEST(FileDialogFilters, SplitIntoEntriesAndQtForms)
{
    const auto entries = Dialogs::ParseFilter("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Description, "Text Files (*.txt)");
    EXPECT_EQ(entries[0].Patterns, std::vector<std::string>{"*.txt"});

    // Patterns move into brackets with blanks for semicolons, a description that already shows its
    // pattern does not get it twice, and *.* becomes *. A description without a pattern after it
    // gives no entry.
    const struct {
        const char *filter;
        std::vector<std::string> qt;
    } cases[] = {
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*", {"Text Files (*.txt)", "All Files (*)"}},
        {"Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf", {"Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)"}},
        {"Pictures|*.bmp;*.jpg", {"Pictures (*.bmp *.jpg)"}},
        {"", {}},
        {"Dangling", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Dialogs::QtNameFilters(c.filter), c.qt) << c.filter;
}

TEST(FileDialogFilters, DefaultExtensionOnlyWhenNoneTyped)
{
    // A dot counts as an extension when it stands in the last part of the path, so /data.v2/report
    // still gets .txt. An empty name stays empty, which keeps a cancelled dialog from turning into
    // a file called ".txt".
    const struct {
        const char *name, *ext, *result;
    } cases[] = {
        {"/data/report", "txt", "/data/report.txt"},
        {"/data/report.dat", "txt", "/data/report.dat"},
        {"/data.v2/report", "txt", "/data.v2/report.txt"},
        {"/data/report", "", "/data/report"},
        {"", "txt", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Dialogs::ApplyDefaultExt(c.name, c.ext), c.result) << c.name;
}

// ---- forms and the message loop ------------------------------------------------------

TEST_F(ApplicationTest, LoopRunsUntilTerminated)
{
    TApplication app; // a private application object, not the process-wide one
    // The first form created becomes the main form, and the second does not replace it.
    TComponent *main = app.CreateForm<TComponent>();
    TComponent *other = app.CreateForm<TComponent>();
    EXPECT_EQ(app.MainForm(), main);
    EXPECT_EQ(other->Owner(), &app);

    bool ran = false;
    // Queued before Run, the timer fires from inside the loop. Run blocks until Terminate reaches
    // it.
    QTimer::singleShot(0, [&] {
        ran = true;
        app.Terminate();
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(app.Run(), 0); // ends at once once terminated
}

TEST_F(ApplicationTest, DestroyingTheMainFormTerminates)
{
    TApplication app;
    TComponent *main = app.CreateForm<TComponent>();
    app.CreateForm<TComponent>();
    // The form is freed behind the application's back. The application has to drop its pointer and
    // end, although another form is still alive.
    delete main;
    EXPECT_EQ(app.MainForm(), nullptr);
    EXPECT_TRUE(app.Terminated());
}

// The input box of the Qt service opens as wide as its caption in the bold type of a title
// bar plus the room of its buttons, so the window manager shows "New Dataset Name" whole;
// what is typed comes back.
TEST_F(ApplicationTest, InputBoxIsWideEnoughForItsWholeCaption)
{
    TQtDialogService service;
    for (const std::string caption : {"New Dataset Name", "VELMORA: New Name of the Material Record Being Exported"}) {
        SCOPED_TRACE(caption);
        int width = 0, needed = 0;
        // InputQuery blocks while its box is open, so the inspection is queued first and runs
        // inside the box's own loop. The locals it writes to stay valid for as long as the call
        // lasts.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QFont title = box->font();
            title.setBold(true);
            needed = QFontMetrics(title).horizontalAdvance(QString::fromStdString(caption)) + 100;
            width = box->width();
            auto *edit = box->findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            // With the old text selected, the typed text replaces "Cavity A" instead of joining
            // it. Return then accepts the box and lets InputQuery come back.
            edit->selectAll();
            QTest::keyClicks(edit, "Cavity B");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        std::string value = "Cavity A";
        EXPECT_TRUE(service.InputQuery(caption, "Enter Dataset Name:", value));
        EXPECT_EQ(value, "Cavity B");
        EXPECT_GE(width, needed);
    }
}

} // namespace
