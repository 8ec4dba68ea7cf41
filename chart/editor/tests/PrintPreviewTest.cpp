// The print preview as a user works it: the sheet's place for pages of either
// orientation, the chart drawn inside the typed or dragged margins, and printing into a
// PDF file with the chart where the margins put it.
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeePrevi.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzRadGrp.h"
#include "platform/graphics/Printers.h"
#include "platform/graphics/QtBridge.h"
#include "platform/tests/PdfFacts.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/SettingsHome.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace EditorTestKit;
namespace TP = TeePreviewPanel;
using TP::SheetRect;
using TP::HitTest;
using TP::DraggedRect;
using TP::PercentMargins;

namespace {

// ---------------------------------------------------------------- the sheet

struct SheetCase {
    const char *name;
    int w, h, pageW, pageH;
    TRect sheet;
};

class Sheet : public ::testing::TestWithParam<SheetCase> {};

TEST_P(Sheet, SitsCentredWithATenthLeftAround)
{
    const SheetCase &c = GetParam();
    EXPECT_EQ(SheetRect(c.w, c.h, c.pageW, c.pageH), c.sheet);
}

// Portrait A4 (210 x 297) in 500 x 400: 320 high from 40, 320 * 210 / 297 = 226.3 wide.
// Landscape: 400 wide from 50, 400 * 210 / 297 = 282.8 high, centred at (400 - 283) / 2.
// A page of no size leaves the control's own height rather than dividing by zero.
INSTANTIATE_TEST_SUITE_P(PreviewPanel, Sheet,
                         ::testing::Values(SheetCase{"Portrait", 500, 400, 210, 297, TRect(137, 40, 363, 360)},
                                           SheetCase{"Landscape", 500, 400, 297, 210, TRect(50, 58, 450, 341)},
                                           SheetCase{"HalfRoundsToEven", 25, 25, 1, 2, TRect(7, 2, 17, 22)},
                                           SheetCase{"NoPage", 500, 400, 0, 0, TRect(50, 0, 450, 400)},
                                           SheetCase{"NoPageHeight", 500, 400, 100, 0, TRect(50, 200, 450, 200)}),
                         [](const auto &c) { return std::string(c.param.name); });

struct HitCase {
    const char *name;
    int x, y;
    bool allowMove, allowResize;
    TP::TDragMode mode;
};

class Hit : public ::testing::TestWithParam<HitCase> {};

TEST_P(Hit, FindsWhatAPressDrags)
{
    const HitCase &c = GetParam();
    EXPECT_EQ(HitTest(TRect(100, 100, 200, 200), c.x, c.y, c.allowMove, c.allowResize), c.mode);
}

INSTANTIATE_TEST_SUITE_P(PreviewPanel, Hit,
                         ::testing::Values(HitCase{"TopLeft", 103, 96, true, true, TP::dmTopLeft},
                                           HitCase{"BottomRight", 204, 204, true, true, TP::dmBottomRight},
                                           HitCase{"Left", 96, 150, true, true, TP::dmLeft},
                                           HitCase{"FiveAwayIsOff", 95, 150, true, true, TP::dmNone},
                                           HitCase{"Bottom", 150, 203, true, true, TP::dmBottom},
                                           HitCase{"Inside", 150, 150, true, true, TP::dmMove},
                                           HitCase{"InsideWithoutMove", 150, 150, false, true, TP::dmNone},
                                           HitCase{"EdgeWithoutResize", 100, 150, true, false, TP::dmNone}),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(PreviewPanel, DragsStayOnTheSheetAndNeverCrossTheOppositeEdge)
{
    const TRect sheet(10, 10, 310, 410), m(60, 60, 260, 360);
    // past the right edge: refused
    EXPECT_EQ(DraggedRect(TP::dmLeft, sheet, m, {}, {}, 270, 100), m);
    EXPECT_EQ(DraggedRect(TP::dmLeft, sheet, m, {}, {}, 80, 100).Left, 80);
    EXPECT_EQ(DraggedRect(TP::dmBottomRight, sheet, m, {}, {}, 300, 400), TRect(60, 60, 300, 400));
    // a move keeps the size and stops at the sheet
    EXPECT_EQ(DraggedRect(TP::dmMove, sheet, m, TPoint(100, 100), m, 120, 90), TRect(80, 50, 280, 350));
    EXPECT_EQ(DraggedRect(TP::dmMove, sheet, m, TPoint(100, 100), m, 0, 100), TRect(10, 60, 210, 360));
    EXPECT_EQ(PercentMargins(TRect(0, 0, 0, 0), m), TRect(0, 0, 0, 0));
}

TEST(PreviewPanel, PanelIsForgottenWhenFreed)
{
    TTeePreviewPanel preview(nullptr);
    auto *chart = new TChart(nullptr);
    preview.SetPanel(chart);
    EXPECT_EQ(preview.Panel(), chart);
    delete chart;
    EXPECT_EQ(preview.Panel(), nullptr);
}

// The preview keeps its job title, margin pen and paper shadow with the form that
// holds it; what is left at its default is not written.
TEST(PreviewPanel, TitleMarginPenAndShadowAreStoredAndReadBack)
{
    Classes::RegisterClass<TTeePreviewPanel>();
    TTeePreviewPanel plain(nullptr);
    plain.SetName("Preview");
    const std::string untouched = Classes::ComponentToText(&plain);
    EXPECT_EQ(untouched.find("Title"), std::string::npos) << untouched;
    EXPECT_EQ(untouched.find("Margins."), std::string::npos);

    TTeePreviewPanel preview(nullptr);
    preview.SetName("Preview");
    preview.Title = "Quarterly";
    preview.Margins()->SetColor(clBlue);
    preview.PaperShadow()->SetHorizSize(7);
    const std::string text = Classes::ComponentToText(&preview);
    EXPECT_NE(text.find("Title = 'Quarterly'"), std::string::npos) << text;

    TTeePreviewPanel back(nullptr);
    Classes::ReadComponentText(text, &back);
    EXPECT_EQ(back.Title, "Quarterly");
    EXPECT_EQ(back.Margins()->Color(), clBlue);
    EXPECT_EQ(back.Margins()->Style(), Graphics::psDot);
    EXPECT_EQ(back.PaperShadow()->HorizSize(), 7);
}

// ---------------------------------------------------------------- the window

int Pc(int size, int percent) { return int(std::lround(size * percent / 100.0)); }

class PrintPreview : public SettingsHome {
protected:
    void SetUp() override
    {
        SettingsHome::SetUp();
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("chart.pdf").toStdString();
        printer.SetFileName(pdf);
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 400, 300);
        chart.SetColor(clRed);
        chart.SetView3D(false);
        form.Preview()->SetPreviewPrinter(&printer);
        form.SetTagObject(&chart);
        form.SetBounds(0, 0, 640, 420);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    }
    TControl *C(const char *name) { return form.Control(name); }
    std::string FieldText(const char *name) { return dynamic_cast<TEdit *>(C(name))->Text(); }
    void Orient(int index)
    {
        Click(form.Orientation()->Button(index));
        QApplication::processEvents();
    }
    // Where the sheet and the chart are, worked out from the printer's page and the margins.
    TRect ExpectedSheet()
    {
        const int W = form.Preview()->ClientWidth(), H = form.Preview()->ClientHeight();
        const double pw = printer.PageWidth(), ph = printer.PageHeight();
        if (pw * H < ph * W) {
            const int top = int(std::nearbyint(H / 10.0)), h = H - int(std::nearbyint(H / 5.0));
            const int w = int(std::lround(h * pw / ph)), left = (W - w) / 2;
            return TRect(left, top, left + w, top + h);
        }
        const int left = int(std::nearbyint(W / 10.0)), w = W - int(std::nearbyint(W / 5.0));
        const int h = int(std::lround(w * ph / pw)), top = (H - h) / 2;
        return TRect(left, top, left + w, top + h);
    }
    TRect ExpectedChart(const TRect &s, const TRect &m)
    {
        return TRect(s.Left + Pc(s.Width(), m.Left), s.Top + Pc(s.Height(), m.Top), s.Right - Pc(s.Width(), m.Right),
                     s.Bottom - Pc(s.Height(), m.Bottom));
    }
    void TypeMargins(int left, int top, int right, int bottom)
    {
        TypeOver(C("SELeftMa"), std::to_string(left));
        TypeOver(C("SETopMa"), std::to_string(top));
        TypeOver(C("SERightMa"), std::to_string(right));
        TypeOver(C("SEBotMa"), std::to_string(bottom));
        QApplication::processEvents();
    }
    // The chart shows red just inside its rectangle, the paper white just outside.
    void ExpectChartAt(const TRect &r, const std::string &shot)
    {
        const QImage img = Shot(*form.Preview(), shot);
        const QColor red(Qt::red), white(Qt::white);
        for (const QPoint p : {QPoint(r.Left + 3, r.Top + 3), QPoint(r.Right - 4, r.Bottom - 4)})
            EXPECT_EQ(img.pixelColor(p), red) << shot << " inside at " << p.x() << "," << p.y();
        for (const QPoint p : {QPoint(r.Left - 4, r.Top + 10), QPoint(r.Right + 3, r.Bottom - 10)})
            EXPECT_EQ(img.pixelColor(p), white) << shot << " outside at " << p.x() << "," << p.y();
    }

    QTemporaryDir dir;
    std::string pdf;
    TPrinter printer{true};
    TChart chart{nullptr};
    TScriptedDialogs dialogs;
    TChartPreview form{nullptr};
};

TEST_F(PrintPreview, TypedMarginsAndOrientationPlaceTheChartOnTheSheet)
{
    EXPECT_EQ(form.Orientation()->ItemIndex(), 1);
    EXPECT_EQ(printer.Orientation(), Printers::TPrinterOrientation::poLandscape);
    Click(C("CBProp"));
    EXPECT_FALSE(chart.PrintProportional());
    TypeMargins(10, 20, 30, 15);
    EXPECT_EQ(chart.PrintMargins, TRect(10, 20, 30, 15));
    EXPECT_TRUE(C("BReset")->Enabled());

    TRect sheet = ExpectedSheet();
    EXPECT_GT(sheet.Width(), sheet.Height());
    EXPECT_EQ(form.Preview()->PaperRect(), sheet);
    ExpectChartAt(ExpectedChart(sheet, chart.PrintMargins), "print-preview-landscape");

    Orient(0);
    EXPECT_EQ(printer.Orientation(), Printers::TPrinterOrientation::poPortrait);
    sheet = ExpectedSheet();
    EXPECT_LT(sheet.Width(), sheet.Height());
    EXPECT_EQ(form.Preview()->PaperRect(), sheet);
    ExpectChartAt(ExpectedChart(sheet, chart.PrintMargins), "print-preview-portrait");

    Click(C("BReset"));
    EXPECT_EQ(FieldText("SELeftMa"), std::to_string(chart.PrintMargins.Left));
    EXPECT_FALSE(C("BReset")->Enabled());
}

// The dark runs along a column of a picture, between two rows.
int DarkRuns(const QImage &Image, int X, int Top, int Bottom)
{
    int runs = 0;
    bool before = false;
    for (int y = Top; y < Bottom; ++y) {
        const QColor c = Image.pixelColor(X, y);
        const bool dark = c.red() < 200 && c.green() < 200 && c.blue() < 200;
        runs += dark && !before;
        before = dark;
    }
    return runs;
}

// The chart is drawn much smaller on the sheet than it is printed: its one-pixel grid lines
// still show there, each of them, as the chart drawn at its own size shows them.
TEST_F(PrintPreview, EveryGridLineShowsOnTheSheetInEitherOrientation)
{
    chart.SetColor(clWhite);
    chart.BackWall()->SetTransparent(true);
    auto *series = new TLineSeries(&chart);
    series->SetParentChart(&chart);
    // below the axis's range: the series is cut away and crosses no grid line
    series->AddPointXY(0, -50);
    series->AddPointXY(10, -50);
    TChartAxis *left = chart.LeftAxis();
    left->SetAutomatic(false);
    left->SetMinimum(0);
    left->SetMaximum(100);
    left->SetIncrement(10);
    left->Grid.SetStyle(Graphics::psSolid);
    left->Grid.SetColor(clBlack);
    chart.BottomAxis()->Grid.SetVisible(false);
    std::unique_ptr<TBitmap> own(chart.RenderToBitmap());
    const QImage ownImage = QtBridge::ToQImage(*own);
    // The panel's edges and the margin lines around it stay out of the count.
    const int expected = DarkRuns(ownImage, own->Width() / 2, 3, own->Height() - 3);
    ASSERT_GE(expected, 10);
    ASSERT_FALSE(form.Preview()->AsBitmap());
    Click(C("CBProp"));
    for (const int orientation : {0, 1}) {
        Orient(orientation);
        const TRect r = ExpectedChart(ExpectedSheet(), chart.PrintMargins);
        const QImage sheet = Shot(*form.Preview(), orientation ? "print-preview-grid-landscape" : "print-preview-grid-portrait");
        EXPECT_EQ(DarkRuns(sheet, (r.Left + r.Right) / 2, r.Top + 3, r.Bottom - 3), expected)
            << (orientation ? "landscape" : "portrait") << ", the chart " << r.Width() << " x " << r.Height()
            << " on the sheet";
    }
}

// A printer that fails while telling its page leaves the screen's proportions and its
// message on the sheet; nothing is raised out of the paint, whatever the failure is.
TEST_F(PrintPreview, APrinterThatCannotTellItsPageIsReportedOnTheSheet)
{
    const std::vector<std::pair<std::string, std::function<void(int &, int &)>>> failures = {
        {"printer-error", [](int &, int &) { throw EPrinter("Printer is offline"); }},
        {"other-error", [](int &, int &) { throw std::runtime_error("Driver went away"); }},
    };
    const TRect screenSheet = SheetRect(form.Preview()->ClientWidth(), form.Preview()->ClientHeight(),
                                        TeeProcs::ScreenWidth(), TeeProcs::ScreenHeight());
    for (const auto &[name, fail] : failures) {
        form.Preview()->PageReader = fail;
        form.Preview()->Invalidate();
        const QImage img = Shot(*form.Preview(), "print-preview-" + name);
        EXPECT_FALSE(form.Preview()->PageError().empty()) << name;
        EXPECT_EQ(form.Preview()->PaperRect(), screenSheet) << name;
        int red = 0;
        for (int y = screenSheet.Top + 4; y < screenSheet.Top + 18; ++y)
            for (int x = screenSheet.Left + 4; x < screenSheet.Left + 120; ++x)
                red += img.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
        EXPECT_GT(red, 10) << name;
    }
    EXPECT_EQ(form.Preview()->PageError(), "Driver went away");
    EXPECT_TRUE(dialogs.Log().empty());

    // A printer that answers again clears the report.
    form.Preview()->PageReader = [](int &w, int &h) { w = 210; h = 297; };
    form.Preview()->PaperRect();
    EXPECT_TRUE(form.Preview()->PageError().empty());
}

// As a picture, resampled or stretched, the chart fills its margins exactly.
TEST_F(PrintPreview, ChartAsAPictureFillsItsMargins)
{
    Click(C("CBProp"));
    TypeMargins(10, 20, 30, 15);
    for (const bool smooth : {true, false}) {
        form.Preview()->SetSmoothBitmap(smooth);
        if (!form.CheckBox("CBBitmap")->Checked()) {
            Click(C("CBBitmap"));
            QApplication::processEvents();
        }
        EXPECT_TRUE(form.Preview()->AsBitmap());
        const TRect sheet = ExpectedSheet();
        ExpectChartAt(ExpectedChart(sheet, chart.PrintMargins),
                      smooth ? "print-preview-bitmap-smooth" : "print-preview-bitmap-stretched");
    }
}

TEST_F(PrintPreview, AMarginThatLeavesNoRoomIsRefused)
{
    Click(C("CBProp"));
    TypeMargins(10, 20, 10, 40);
    TypeOver(C("SETopMa"), "60");
    QApplication::processEvents();
    EXPECT_LE(chart.PrintMargins.Top + chart.PrintMargins.Bottom, 99);
    EXPECT_EQ(chart.PrintMargins.Bottom, 40);
    EXPECT_EQ(FieldText("SETopMa"), std::to_string(chart.PrintMargins.Top));
    // pasted at once, the field goes back to what it held
    TypeOver(C("SETopMa"), "20");
    dynamic_cast<TEdit *>(C("SETopMa"))->SetText("60");
    QApplication::processEvents();
    EXPECT_EQ(chart.PrintMargins.Top, 20);
    EXPECT_EQ(FieldText("SETopMa"), "20");
}

TEST_F(PrintPreview, DraggingTheLeftMarginLineMovesTheMargin)
{
    Click(C("CBProp"));
    TypeMargins(10, 10, 10, 10);
    Click(C("CBProp"));
    EXPECT_TRUE(chart.PrintProportional());
    QApplication::processEvents();
    (void)Shot(*form.Preview(), "print-preview-before-drag");
    const TRect sheet = form.Preview()->PaperRect(), m = form.Preview()->MarginRect();
    QWidget *w = form.Preview()->Host();
    const int y = (m.Top + m.Bottom) / 2, x = m.Left + 30;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(m.Left, y));
    EXPECT_EQ(form.Preview()->DragMode(), TP::dmLeft);
    QTest::mouseMove(w, QPoint(x, y));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QApplication::processEvents();
    const int expected = int(std::lround(100.0 * (x - sheet.Left) / sheet.Width()));
    EXPECT_EQ(chart.PrintMargins.Left, expected);
    EXPECT_EQ(FieldText("SELeftMa"), std::to_string(expected));
    EXPECT_FALSE(chart.PrintProportional());
    EXPECT_FALSE(form.CheckBox("CBProp")->Checked());
    EXPECT_EQ(form.Preview()->MarginRect().Left, sheet.Left + Pc(sheet.Width(), expected));

    // past the right line: the margin stays
    const TRect before = chart.PrintMargins;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QTest::mouseMove(w, QPoint(m.Right + 10, y));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(m.Right + 10, y));
    EXPECT_EQ(chart.PrintMargins, before);
}

TEST_F(PrintPreview, PrintWritesThePdfWithTheChartAtTheMargins)
{
    Click(C("CBProp"));
    TypeMargins(10, 20, 30, 15);
    TRect printed;
    chart.OnBeforePrint = [&](TCustomTeePanel *, TCanvas *, const TRect &r) {
        if (printer.Printing())
            printed = r;
    };
    Click(C("BPrint"));
    EXPECT_EQ(printer.Title, "Chart1");
    EXPECT_FALSE(printer.Printing());
    const int pw = printer.PageWidth(), ph = printer.PageHeight();
    EXPECT_GT(pw, ph); // landscape
    // the chart is drawn in the panel's own units, stretched over the page between the
    // margins: it is handed that part of the page in those units
    const TRect page(Pc(pw, 10), Pc(ph, 20), pw - Pc(pw, 30), ph - Pc(ph, 15));
    const int sw = chart.PanelRect().Width(), sh = chart.PanelRect().Height();
    EXPECT_EQ(printed, TRect(Graphics::MulDiv(page.Left, sw, page.Width()), Graphics::MulDiv(page.Top, sh, page.Height()),
                             Graphics::MulDiv(page.Right, sw, page.Width()),
                             Graphics::MulDiv(page.Bottom, sh, page.Height())));
    QFile f(QString::fromStdString(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/Type /Page"));
}

// A chart that fails while printing ends the job unfinished; the user is told, the
// printer is free for the next job and the preview's cursor is back.
TEST_F(PrintPreview, AFailureWhilePrintingAbortsTheJobAndIsReported)
{
    const TCursor cursor = form.Preview()->Cursor();
    chart.OnBeforePrint = [&](TCustomTeePanel *, TCanvas *, const TRect &) {
        if (printer.Printing())
            throw std::runtime_error("Out of paper");
    };
    // Print hands the failure on after ending the job...
    EXPECT_THROW(form.Preview()->Print(), std::runtime_error);
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.Aborted());
    EXPECT_EQ(form.Preview()->Cursor(), cursor);
    // ...and the program's event boundary shows it when the button is pressed (the
    // click goes through one here too, whichever of them catches it).
    dialogs.ExpectMessage("Out of paper");
    Application().SafeCall([&] { Click(C("BPrint")); });
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.Aborted());
    EXPECT_EQ(form.Preview()->Cursor(), cursor);

    // The next job prints.
    chart.OnBeforePrint = nullptr;
    Click(C("BPrint"));
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(printer.Aborted());
    QFile f(QString::fromStdString(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
}

TEST_F(PrintPreview, PrintingIntoANewPdfAsksForItsName)
{
    printer.SetFileName({});
    const std::string other = dir.filePath("asked.pdf").toStdString();
    form.Hide();
    form.Show();
    const int items = form.CBPrinters()->Items().Count();
    EXPECT_EQ(form.CBPrinters()->Items()[items - 1], TChartPreview::PdfFileItem);
    PickItem(form.CBPrinters(), items - 1);
    dialogs.ExpectSaveFile("Print to PDF", other);
    Click(C("BPrint"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(other)));
}

// With "PDF file" chosen and no file name yet, which needs no printer, the sheet is the PDF
// file's page: it turns with Portrait and Landscape, the proportional margins are worked
// out for it, and the file then printed has a page of the orientation the sheet showed.
TEST_F(PrintPreview, PdfFileWithoutANameYetTurnsTheSheet)
{
    printer.SetFileName({});
    form.Hide();
    form.Show();
    const int items = form.CBPrinters()->Items().Count();
    PickItem(form.CBPrinters(), items - 1);
    ASSERT_EQ(form.CBPrinters()->ItemIndex(), items - 1);
    ASSERT_TRUE(printer.PrintsToFile());
    ASSERT_TRUE(form.Orientation()->Enabled());
    ASSERT_TRUE(chart.PrintProportional());
    const struct {
        const char *Name;
        int Index;
        bool Tall;
    } cases[] = {{"portrait", 0, true}, {"landscape", 1, false}, {"portrait-again", 0, true}};
    const TRect stored = chart.PrintMargins;
    std::vector<TRect> margins;
    for (const auto &c : cases) {
        Orient(c.Index);
        const TRect sheet = ExpectedSheet();
        EXPECT_EQ(sheet.Height() > sheet.Width(), c.Tall) << c.Name;
        EXPECT_EQ(form.Preview()->PaperRect(), sheet) << c.Name;
        const TRect shown(std::stoi(FieldText("SELeftMa")), std::stoi(FieldText("SETopMa")),
                          std::stoi(FieldText("SERightMa")), std::stoi(FieldText("SEBotMa")));
        margins.push_back(shown);
        ExpectChartAt(ExpectedChart(sheet, shown), std::string("print-preview-pdf-") + c.Name);
    }
    // A wide chart on a tall page keeps its shape with more room above and below it; the
    // margins worked out for the page are shown, and the chart keeps its own.
    EXPECT_GT(margins[0].Top, margins[1].Top);
    EXPECT_EQ(margins[0], margins[2]);
    EXPECT_EQ(chart.PrintMargins, stored);

    const std::string other = dir.filePath("portrait.pdf").toStdString();
    dialogs.ExpectSaveFile("Print to PDF", other);
    Click(C("BPrint"));
    QFile f(QString::fromStdString(other));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const TPdfFacts facts = ReadPdfFacts(f.readAll().toStdString());
    ASSERT_EQ(facts.MediaBoxes.size(), 1u);
    EXPECT_LT(facts.MediaBoxes[0].Width, facts.MediaBoxes[0].Height);
}

// Without any printer the page is the screen's: the real one the program shows on.
TEST_F(PrintPreview, WithoutAPrinterThePageIsTheScreens)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(TeeProcs::ScreenWidth(), screen.width());
    EXPECT_EQ(TeeProcs::ScreenHeight(), screen.height());
    TPrinter none(true);
    int w = 0, h = 0;
    TP::PageSize(none, w, h, nullptr);
    if (Printers::PrinterNames().empty()) {
        EXPECT_EQ(TRect(0, 0, w, h), TRect(0, 0, screen.width(), screen.height()));
    }
    none.SetPrintsToFile(true);
    TP::PageSize(none, w, h, nullptr);
    EXPECT_EQ(TRect(0, 0, w, h), TRect(0, 0, none.PageWidth(), none.PageHeight()));
}

// Opened on its own, the preview window takes the room a readable sheet needs, within the
// screen, and shows every button of its top bar.
class PrintPreviewWindow : public SettingsHome {};

TEST_F(PrintPreviewWindow, OpensLargeEnoughToReadTheSheet)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 300, 200);
    bool seen = false;
    WhileShown<TChartPreview>([&](TChartPreview &form) {
        const QRect sheet = form.Preview()->Host()->rect();
        EXPECT_GE(sheet.height(), Screen().Height() / 3) << "the preview is " << sheet.height() << " high";
        EXPECT_GE(sheet.width(), Screen().Width() / 3) << "the preview is " << sheet.width() << " wide";
        EXPECT_LE(form.Width(), Screen().Width());
        EXPECT_LE(form.Height(), Screen().Height());
        QWidget *print = form.Control("BPrint")->Host();
        EXPECT_TRUE(form.Host()->rect().contains(QRect(print->mapTo(form.Host(), QPoint(0, 0)), print->size())));
        seen = true;
    });
    TeePrevi::ChartPreview(nullptr, &chart);
    EXPECT_TRUE(seen);
}

// ---------------------------------------------------------------- in the editor

class EditorPrintPage : public SettingsHome {};

TEST_F(EditorPrintPage, ThePrintTabEmbedsThePreviewOfTheChart)
{
    TChart chart(nullptr);
    chart.SetName("Chart1");
    chart.SetBounds(0, 0, 300, 200);
    TChartEditor ce(nullptr);
    ce.SetChart(&chart);
    ce.DefaultTab = TeeEdit::cetPrintPreview;
    bool seen = false;
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        ASSERT_TRUE(f.Tab("TabPrint")->TabVisible());
        ASSERT_EQ(f.MainPage()->ActivePage(), f.Tab("TabPrint"));
        auto *page = dynamic_cast<TChartPreview *>(f.PageForm(f.Tab("TabPrint")));
        ASSERT_TRUE(page);
        QApplication::processEvents();
        EXPECT_FALSE(page->Control("PanelClose")->Visible());
        EXPECT_EQ(page->Preview()->Panel(), &chart);
        // the dialog grew so that the top bar's last button and the column's last box show
        const QRect shown = page->Host()->rect();
        for (const char *name : {"BPrint", "CBBitmap"}) {
            QWidget *w = page->Control(name)->Host();
            const QRect r(w->mapTo(page->Host(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(shown.contains(r)) << name << " lies outside the page";
        }
        // The sheet is drawn large enough to read: the preview takes at least a third of
        // the screen each way (the dialog grew, within the screen).
        const QRect sheet = page->Preview()->Host()->rect();
        EXPECT_GE(sheet.height(), Screen().Height() / 3) << "the preview is " << sheet.height() << " high";
        EXPECT_GE(sheet.width(), Screen().Width() / 3) << "the preview is " << sheet.width() << " wide";
        EXPECT_LE(f.Width(), Screen().Width());
        EXPECT_LE(f.Height(), Screen().Height());
        const bool asBitmap = page->Preview()->AsBitmap();
        Click(page->Control("CBBitmap"));
        EXPECT_NE(page->Preview()->AsBitmap(), asBitmap);
        (void)Shot(f, "print-preview-in-editor");
        seen = true;
    });
    ce.Execute();
    EXPECT_TRUE(seen);
}

} // namespace
