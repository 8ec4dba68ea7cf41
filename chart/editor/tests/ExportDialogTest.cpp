// The export dialog driven as a user drives it: a chart saved as a picture, as a native
// chart and as data through the save dialog, copied, and mailed; every file is read back
// by an independent reader.
#include "chart/editor/TeExport.h"
#include "chart/editor/TeeBmpOptions.h"
#include "chart/editor/TeeFormatting.h"
#include "platform/tests/PdfFacts.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/tests/ScriptedDialogs.h"

#include <QFile>
#include <QProcess>
#include <QListWidget>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace EditorTestKit;

namespace {

std::string ReadFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct ExportDialog : ::testing::Test {
    ExportDialog()
    {
        TeeStore::RegisterChartClasses();
        charttest::Prepare(chart, 600, 300);
        chart.SetName("Chart1");
        auto *s = chart.AddSeriesOfClass<TLineSeries>();
        s->SetName("Series1");
        s->AddPointXY(1, 10, "a");
        s->AddPointXY(2, 20, "b");
        s->AddPointXY(3, 15, "c");
        form = new TTeeExportForm(&host.form);
        TeePenDlg::EmbedFormWithTag(*form, *host.page, &chart);
    }
    std::string Path(const char *name) const { return (dir.path() + "/" + name).toStdString(); }
    PageHost host{420, 300};
    TChart chart{nullptr};
    TTeeExportForm *form = nullptr;
    QTemporaryDir dir;
};

// The 1-based position of the filter entry with this description.
int EntryOf(const std::string &Filter, const std::string &Description)
{
    const std::vector<Dialogs::TFilterEntry> entries = Dialogs::ParseFilter(Filter);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Description == Description)
            return int(i) + 1;
    ADD_FAILURE() << "no entry " << Description << " in " << Filter;
    return 0;
}

// Runs a program that reads the file; its exit status and what it said on error.
std::pair<int, std::string> ReadWith(const QString &Program, const QStringList &Arguments)
{
    QProcess p;
    p.start(Program, Arguments);
    if (!p.waitForFinished(60000))
        return {-1, Program.toStdString() + " did not finish"};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError().toStdString()};
}

// What kind of picture a file holds, as the program a user opens it with sees it: a
// metafile converted by emf2svg-conv or wmf2svg, an image by Qt's readers.
std::string PictureKindOf(const std::string &File, const std::string &Folder)
{
    const std::string bytes = ReadFile(File);
    const QString in = QString::fromStdString(File), svg = QString::fromStdString(Folder + "/read.svg");
    std::filesystem::remove(svg.toStdString());
    if (bytes.size() > 44 && bytes.compare(40, 4, " EMF") == 0) {
        const auto [status, error] = ReadWith("emf2svg-conv", {"-i", in, "-o", svg});
        return status == 0 && std::filesystem::exists(svg.toStdString()) ? "emf" : "emf unread: " + error;
    }
    if (bytes.size() > 4 && bytes.compare(0, 4, "\xD7\xCD\xC6\x9A") == 0) {
        const auto [status, error] = ReadWith("wmf2svg", {"-o", svg, in});
        return status == 0 && std::filesystem::exists(svg.toStdString()) ? "wmf" : "wmf unread: " + error;
    }
    return QImageReader(in).format().toStdString();
}

} // namespace

TEST_F(ExportDialog, ShowsThePanelsSizeFormatsAndSeries)
{
    EXPECT_EQ(form->Panel(), &chart);
    EXPECT_EQ(form->Control<TEdit>("EWidth")->Text(), "600");
    EXPECT_EQ(form->Control<TEdit>("EHeight")->Text(), "300");
    auto *formats = form->Control<TListBox>("LBFormat");
    EXPECT_GE(formats->Items().Count(), 4);
    EXPECT_GE(formats->Items().IndexOf("as Bitmap"), 0);
    auto *series = form->Control<TComboFlat>("CBSeries");
    EXPECT_EQ(series->Items().Get(0), "(all)");
    EXPECT_EQ(series->Items().Get(1), "Series1");
    EXPECT_EQ(form->Control<TComboFlat>("CBDelim")->ItemIndex(), 1); // Tab
    EXPECT_TRUE(form->Control("BCopy")->Enabled());
    const QImage img = Shot(host.form, "export-dialog");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST_F(ExportDialog, KeepsTheAspectRatioWhileTyping)
{
    TypeOver(form->Control("EWidth"), "400");
    EXPECT_EQ(form->Control<TEdit>("EHeight")->Text(), "200");
    TypeOver(form->Control("EHeight"), "150");
    EXPECT_EQ(form->Control<TEdit>("EWidth")->Text(), "300");
    Click(form->Control("CBAspect"));
    TypeOver(form->Control("EWidth"), "500");
    EXPECT_EQ(form->Control<TEdit>("EHeight")->Text(), "150");
}

TEST_F(ExportDialog, SavesThePictureAtTheTypedSize)
{
    TypeOver(form->Control("EWidth"), "300");
    auto *formats = form->Control<TListBox>("LBFormat");
    formats->SetItemIndex(formats->Items().IndexOf("as Bitmap"));
    Click(form->Control("CBPicSize"));
    EXPECT_NE(form->Control<TLabel>("LabelPicSize")->Caption(), "?");
    TScriptedDialogs dialogs;
    dialogs.ExpectSaveFile("", Path("plot.bmp"));
    Click(form->Control("BSave"));
    QImageReader reader(QString::fromStdString(Path("plot.bmp")));
    const QImage img = reader.read();
    ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(img.width(), 300);
    EXPECT_EQ(img.height(), 150);
    // the extension picks the format even when another one is selected
    dialogs.ExpectSaveFile("", Path("plot.jpg"));
    Click(form->Control("BSave"));
    EXPECT_EQ(QImageReader(QString::fromStdString(Path("plot.jpg"))).format(), "jpeg");
}

TEST_F(ExportDialog, EachFormatShowsItsOwnOptionsOrTheSize)
{
    auto *formats = form->Control<TListBox>("LBFormat");
    auto *pages = form->Control<TPageControl>("PageOptions");
    auto *options = form->Control<TTabSheet>("TabOptions");
    auto choose = [&](const char *Description) {
        const int row = formats->Items().IndexOf(Description);
        ASSERT_GE(row, 0) << Description;
        auto *list = qobject_cast<QListWidget *>(formats->Host());
        ASSERT_TRUE(list);
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
        QApplication::processEvents();
    };
    choose("as Bitmap");
    ASSERT_EQ(form->SelectedFormat()->PictureExtension(), "bmp");
    EXPECT_TRUE(options->TabVisible());
    EXPECT_EQ(pages->ActivePage(), options);
    auto *bmp = dynamic_cast<TBMPOptions *>(form->SelectedFormat()->OptionsForm(false));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->Parent(), options);
    EXPECT_TRUE(bmp->Showing());
    Shot(host.form, "export-dialog-bitmap-options");
    Click(bmp->CBMono());
    TScriptedDialogs dialogs;
    dialogs.ExpectSaveFile("", Path("mono.bmp"));
    Click(form->Control("BSave"));
    const QImage mono(QString::fromStdString(Path("mono.bmp")));
    ASSERT_FALSE(mono.isNull());
    EXPECT_EQ(mono.depth(), 1);

    choose("as Metafile");
    EXPECT_TRUE(options->TabVisible());
    EXPECT_FALSE(bmp->Visible()); // the previous format's options make room

    choose("as JPEG");
    EXPECT_FALSE(options->TabVisible());
    EXPECT_EQ(pages->ActivePage(), form->Control("TabSize"));
}

TEST_F(ExportDialog, SavesPngAndPdfThatReadersOpen)
{
    auto *formats = form->Control<TListBox>("LBFormat");
    formats->SetItemIndex(formats->Items().IndexOf("as PNG"));
    form->RGFormatClick(formats);
    TypeOver(form->Control("EWidth"), "300");
    TScriptedDialogs dialogs;
    dialogs.ExpectSaveFile("", Path("plot.png"));
    Click(form->Control("BSave"));
    QImageReader png(QString::fromStdString(Path("plot.png")));
    EXPECT_EQ(png.format(), "png");
    EXPECT_EQ(png.read().size(), QSize(300, 150));

    formats->SetItemIndex(formats->Items().IndexOf("as PDF"));
    form->RGFormatClick(formats);
    dialogs.ExpectSaveFile("", Path("plot.pdf"));
    Click(form->Control("BSave"));
    const TPdfFacts pdf = ReadPdfFacts(ReadFile(Path("plot.pdf")));
    EXPECT_TRUE(pdf.Header);
    EXPECT_TRUE(pdf.CrossReference);
    EXPECT_EQ(pdf.Pages, 1);
    ASSERT_EQ(pdf.MediaBoxes.size(), 1u);
    EXPECT_GT(pdf.MediaBoxes[0].Width, pdf.MediaBoxes[0].Height); // a wide chart on a landscape page
}

TEST_F(ExportDialog, DataFormatChoosesWhatCanBeSetAndTheFormatEditorFillsTheValueFormat)
{
    ClickTab(form->Control("PageControl1"), "Data");
    EXPECT_TRUE(form->Control("CBDelim")->Enabled());
    ClickAt(form->Control("RBDataXML"), 6, 8);
    EXPECT_EQ(form->DataFormat(), 1);
    EXPECT_FALSE(form->Control("CBDelim")->Enabled());
    EXPECT_FALSE(form->Control("ECustom")->Enabled());
    ClickAt(form->Control("RBDataText"), 6, 8);
    EXPECT_TRUE(form->Control("CBDelim")->Enabled());

    EXPECT_TRUE(form->Control("BFormat")->Enabled());
    TypeOver(form->Control("SeriesValueFormat"), "0.0%");
    WhileShown<TFormatEditor>([](TFormatEditor &e) {
        // the editor opens on the typed format; OK gives it back
        EXPECT_TRUE(e.Control<TCheckBox>("CBPercent")->Checked());
        Click(e.Control("Button1"));
    });
    Click(form->Control("BFormat"));
    EXPECT_EQ(form->Control<TComboBox>("SeriesValueFormat")->Text(), "0.0%");
    Click(form->Control("CBUseSeriesFormat"));
    EXPECT_FALSE(form->Control("BFormat")->Enabled());
    EXPECT_FALSE(form->Control("SeriesValueFormat")->Enabled());
}

TEST_F(ExportDialog, SavesTheNativeChartUnderItsFormsExtension)
{
    ClickTab(form->Control("PageControl1"), "Native");
    ClickAt(form->Control("RBText"), 6, 8); // on its round mark
    EXPECT_TRUE(form->Control("BViewNative")->Enabled());
    TScriptedDialogs dialogs;
    dialogs.ExpectSaveFile("", Path("result.dat"));
    Click(form->Control("BSave"));
    EXPECT_FALSE(std::filesystem::exists(Path("result.dat")));
    ASSERT_TRUE(std::filesystem::exists(Path("result.txt")));
    // the text form, which the chart reader takes back
    const std::string text = ReadFile(Path("result.txt"));
    EXPECT_EQ(text.rfind("object ", 0), 0u) << text.substr(0, 80);
    TChart loaded(nullptr);
    TeeStore::LoadChartFromFile(&loaded, Path("result.txt"));
    EXPECT_EQ(loaded.Width(), 600);
}

TEST_F(ExportDialog, SavesDataAsTextAndTheExtensionChoosesXML)
{
    ClickTab(form->Control("PageControl1"), "Data");
    PickItem(form->Control<TComboFlat>("CBDelim"), 2); // Comma
    TScriptedDialogs dialogs;
    dialogs.ExpectSaveFile("", Path("points.csv"));
    Click(form->Control("BSave"));
    std::istringstream lines(ReadFile(Path("points.csv")));
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);)
        if (!row.empty() && row != "\r")
            rows.push_back(row.substr(0, row.find('\r')));
    ASSERT_EQ(rows.size(), 4u); // header and three points
    EXPECT_NE(rows[2].find("b"), std::string::npos);
    EXPECT_NE(rows[2].find("20"), std::string::npos);
    EXPECT_NE(rows[2].find(","), std::string::npos);

    dialogs.ExpectSaveFile("", Path("points.xml"));
    Click(form->Control("BSave"));
    EXPECT_EQ(form->DataFormat(), 1);
    EXPECT_TRUE(form->Control<TRadioButton>("RBDataXML")->Checked());
    const QString xml = QString::fromStdString(ReadFile(Path("points.xml")));
    EXPECT_TRUE(xml.startsWith("<?xml"));
    EXPECT_TRUE(xml.contains("20"));
}

// The delimited text file types of the save dialog write their delimiter, whatever the
// "Data" tab's combo showed: a type picked gives its own; a typed ".csv" is comma
// delimited; a typed ".txt", which several types share, keeps the type picked. The
// file is read back split at the delimiter, and the combo then shows it.
struct TDelimitedCase {
    const char *Name, *Entry, *Typed, *Written;
    char Delimiter;
};

void PrintTo(const TDelimitedCase &c, std::ostream *os) { *os << c.Name; }

class ExportDelimited : public ExportDialog, public ::testing::WithParamInterface<TDelimitedCase> {};

TEST_P(ExportDelimited, FileTypePickedGivesTheDelimiter)
{
    const TDelimitedCase &c = GetParam();
    ClickTab(form->Control("PageControl1"), "Data");
    auto *combo = form->Control<TComboFlat>("CBDelim");
    for (int shown : {0, 1}) { // "Space", then "Tab" on the tab
        PickItem(combo, shown);
        TScriptedDialogs dialogs;
        dialogs.ExpectSaveFileAs("", EntryOf(form->DataFilter(), c.Entry), Path(c.Typed));
        Click(form->Control("BSave"));
        ASSERT_TRUE(dialogs.Done());
        ASSERT_TRUE(std::filesystem::exists(Path(c.Written))) << c.Written;
        EXPECT_EQ(form->DataFormat(), 0);
        // Every row is the same number of fields at the delimiter, the point "b" among them.
        std::istringstream lines(ReadFile(Path(c.Written)));
        std::vector<std::vector<std::string>> rows;
        for (std::string row; std::getline(lines, row);) {
            row = row.substr(0, row.find('\r'));
            if (row.empty())
                continue;
            std::vector<std::string> fields;
            std::istringstream cells(row);
            for (std::string cell; std::getline(cells, cell, c.Delimiter);)
                fields.push_back(cell);
            rows.push_back(fields);
        }
        ASSERT_EQ(rows.size(), 4u) << ReadFile(Path(c.Written)); // header and three points
        for (const auto &row : rows)
            EXPECT_EQ(row.size(), rows[0].size()) << ReadFile(Path(c.Written));
        EXPECT_GE(rows[2].size(), 2u) << ReadFile(Path(c.Written));
        EXPECT_NE(std::find(rows[2].begin(), rows[2].end(), "20"), rows[2].end()) << ReadFile(Path(c.Written));
        static const char delimiters[] = {' ', '\t', ',', ':'};
        ASSERT_GE(combo->ItemIndex(), 0);
        ASSERT_LT(combo->ItemIndex(), 4);
        EXPECT_EQ(delimiters[combo->ItemIndex()], c.Delimiter) << "the tab shows the delimiter written";
        std::filesystem::remove(Path(c.Written));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, ExportDelimited,
    ::testing::Values(TDelimitedCase{"CommaPicked", "Comma delimited text files (*.csv)", "picked", "picked.csv", ','},
                      TDelimitedCase{"CommaPickedTxtTyped", "Comma delimited text files (*.csv)", "typed.txt",
                                     "typed.txt", ','},
                      TDelimitedCase{"CsvTypedUnderColon", "Colon delimited text files (*.txt)", "typed.csv",
                                     "typed.csv", ','},
                      TDelimitedCase{"ColonPicked", "Colon delimited text files (*.txt)", "colon", "colon.txt", ':'},
                      TDelimitedCase{"TabPicked", "Tab delimited text files (*.txt)", "tabbed", "tabbed.txt", '\t'}),
    [](const auto &p) { return std::string(p.param.Name); });

TEST_F(ExportDialog, ExcelCanBeSavedButNotCopied)
{
    ClickTab(form->Control("PageControl1"), "Data");
    ClickAt(form->Control("RBDataExcel"), 6, 8); // on its round mark
    EXPECT_FALSE(form->Control("BCopy")->Enabled());
    EXPECT_TRUE(form->Control("BSave")->Enabled());
    ClickAt(form->Control("RBDataText"), 6, 8); // on its round mark
    EXPECT_TRUE(form->Control("BCopy")->Enabled());
    EXPECT_FALSE(form->Control<TRadioButton>("RBDataExcel")->Checked());
    TScriptedDialogs dialogs;
    Click(form->Control("BCopy"));
    EXPECT_NE(dialogs.clipboardText.find("15"), std::string::npos);
}

TEST_F(ExportDialog, MailGoesThroughAPrivateFileKeptUntilTheProgramEnds)
{
    TScriptedDialogs dialogs;
    dialogs.mailAvailable = true;
    ClickTab(form->Control("PageControl1"), "Data");
    ClickTab(form->Control("PageControl1"), "Native"); // buttons follow the mail service
    ClickTab(form->Control("PageControl1"), "Data");
    ASSERT_TRUE(form->Control("BSend")->Enabled());
    Click(form->Control("BSend"));
    ASSERT_EQ(dialogs.mails.size(), 1u);
    const auto mail = dialogs.mails[0];
    EXPECT_EQ(mail.subject, "ZezIdade");
    EXPECT_EQ(std::filesystem::path(mail.attachment).filename(), "ZezIdade.txt");
    const std::filesystem::path folder = std::filesystem::path(mail.attachment).parent_path();
    EXPECT_NE(folder, std::filesystem::temp_directory_path());
    EXPECT_NE(mail.contents.find("20"), std::string::npos);
    // The mail program was only started: it reads the attachment when the user sends the
    // message, long after the button returned, so the file is still there, in a folder
    // only this user may enter.
    ASSERT_TRUE(std::filesystem::exists(mail.attachment));
    EXPECT_EQ(std::filesystem::status(folder).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    const std::vector<std::string> kept = TeExport::MailFolders();
    EXPECT_NE(std::find(kept.begin(), kept.end(), folder.string()), kept.end());

    // a mail program that cannot be started is reported and its file removed at once
    dialogs.mailSucceeds = false;
    dialogs.ExpectMessage("Can not email ZezIdade", true);
    Click(form->Control("BSend"));
    ASSERT_EQ(dialogs.mails.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dialogs.mails[1].attachment));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dialogs.mails[1].attachment).parent_path()));
    EXPECT_TRUE(std::filesystem::exists(mail.attachment));

    // What the program does as it ends: the folders kept for mail go.
    TeExport::RemoveMailFolders();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(TeExport::MailFolders().empty());
}

TEST_F(ExportDialog, WithoutAMailProgramSendIsDisabledWithAReason)
{
    TScriptedDialogs dialogs;
    form->UpdateButtons();
    EXPECT_FALSE(form->Control("BSend")->Enabled());
    dialogs.ExpectMessage("xdg-email", true);
    form->BSendClick(nullptr);
    EXPECT_TRUE(dialogs.mails.empty());
}

TEST_F(ExportDialog, FormatsAndFilterAreBuiltAnewAtEveryShow)
{
    const std::string first = form->PictureFilter();
    const int count = form->Control<TListBox>("LBFormat")->Items().Count();
    form->Hide();
    form->Show();
    EXPECT_EQ(form->PictureFilter(), first);
    EXPECT_EQ(form->Control<TListBox>("LBFormat")->Items().Count(), count);
    // the filter index of the selected format points at its own entry
    TTeeExportFormat *format = form->SelectedFormat();
    ASSERT_NE(format, nullptr);
    const auto entries = Dialogs::ParseFilter(first);
    ASSERT_GE(int(entries.size()), format->FilterIndex());
    EXPECT_NE(entries[std::size_t(format->FilterIndex() - 1)].Patterns.at(0).find(format->PictureExtension()),
              std::string::npos);
}


// The save dialog's file type and the extension typed decide what is written: a type
// picked with a bare name gives that type's extension and kind, a typed extension picks
// the format that writes it, and the metafile's two entries turn it to either kind (also
// back to the enhanced one after a plain one).
TEST_F(ExportDialog, PictureSavedAsTheFileTypePickedOrTheExtensionTyped)
{
    const struct {
        const char *Selected, *Entry, *Typed, *Written, *Kind;
    } cases[] = {
        {"as Metafile", "Metafiles (*.wmf)", "plotwl2", "plotwl2.wmf", "wmf"},
        {"as Metafile", "Enhanced Metafiles (*.emf)", "plotwl3.wmf", "plotwl3.wmf", "wmf"},
        {"as Metafile", "Enhanced Metafiles (*.emf)", "plotwl4", "plotwl4.emf", "emf"},
        {"as Metafile", "Metafiles (*.wmf)", "plotwl5.emf", "plotwl5.emf", "emf"},
        {"as Bitmap", "PNG files (*.png)", "picked", "picked.png", "png"},
        {"as Bitmap", "Bitmaps (*.bmp)", "typed.wmf", "typed.wmf", "wmf"},
        {"as JPEG", "Bitmaps (*.bmp)", "other", "other.bmp", "bmp"},
    };
    auto *formats = form->Control<TListBox>("LBFormat");
    TScriptedDialogs dialogs;
    for (const auto &c : cases) {
        formats->SetItemIndex(formats->Items().IndexOf(c.Selected));
        form->RGFormatClick(formats);
        dialogs.ExpectSaveFileAs("", EntryOf(form->PictureFilter(), c.Entry), Path(c.Typed));
        Click(form->Control("BSave"));
        ASSERT_TRUE(std::filesystem::exists(Path(c.Written))) << c.Entry << ", typed " << c.Typed;
        EXPECT_EQ(PictureKindOf(Path(c.Written), dir.path().toStdString()), c.Kind) << c.Entry << ", typed " << c.Typed;
    }
}

// On the "Data" tab the file type picked sets the format (and the radio group), a typed
// extension wins over it; an XML file is read by xmllint, an HTML table by Qt's reader.
TEST_F(ExportDialog, DataSavedAsTheFileTypePickedOrTheExtensionTyped)
{
    ClickTab(form->Control("PageControl1"), "Data");
    const struct {
        const char *Entry, *Typed, *Written;
        int Format;
    } cases[] = {
        {"XML files (*.xml)", "dataout", "dataout.xml", 1},
        {"HTML files (*.htm)", "table", "table.htm", 2},
        {"Comma delimited text files (*.csv)", "typed.xml", "typed.xml", 1},
        {"XML files (*.xml)", "back.txt", "back.txt", 0},
        {"Microsoft Excel files (*.xls)", "sheet", "sheet.xls", 3},
    };
    TScriptedDialogs dialogs;
    for (const auto &c : cases) {
        dialogs.ExpectSaveFileAs("", EntryOf(form->DataFilter(), c.Entry), Path(c.Typed));
        Click(form->Control("BSave"));
        ASSERT_TRUE(std::filesystem::exists(Path(c.Written))) << c.Entry << ", typed " << c.Typed;
        EXPECT_EQ(form->DataFormat(), c.Format) << c.Entry << ", typed " << c.Typed;
        const std::string text = ReadFile(Path(c.Written));
        const auto [status, error] =
            ReadWith("xmllint", {"--noout", QString::fromStdString(Path(c.Written))});
        EXPECT_EQ(status == 0, c.Format == 1) << c.Written << ": " << error;
        if (c.Format == 0) {
            EXPECT_NE(text.find("\t20"), std::string::npos) << text; // tab delimited, as chosen
        }
        if (c.Format == 2) {
            EXPECT_NE(text.find("<table"), std::string::npos) << text.substr(0, 200);
        }
    }
    EXPECT_TRUE(form->Control<TRadioButton>("RBDataExcel")->Checked());
}
