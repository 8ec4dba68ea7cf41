// The magnify tool over a shown chart: the lens shows the chart under its centre
// enlarged (probed against the chart drawn without it), clipped to a circle on request,
// following the mouse, zooming with the wheel within its limits; stored and edited.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/tests/EditorTestKit.h"
#include "chart/tools/TeeMagnifyTool.h"
#include "platform/graphics/QtBridge.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <QWheelEvent>

#include <cmath>

using EditorTestKit::Click;
using EditorTestKit::ClickTab;
using EditorTestKit::PageHost;
using EditorTestKit::TypeOver;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Five red bars on a white chart: broad areas of one colour with edges between them.
TBarSeries *MakeBars(ShownChart &t)
{
    t.chart->SetColor(clWhite);
    auto *bars = t.ReplaceSeries<TBarSeries>("Bars");
    for (double v : {4, 10, 6, 8, 4})
        bars->AddValue(v, {}, clRed);
    t.Settle();
    return bars;
}

// A lens of Size pixels centred on (X, Y), without its border.
TMagnifyTool *AddLens(ShownChart &t, int X, int Y, int Size)
{
    auto *lens = t.Add<TMagnifyTool>("Lens");
    lens->SetLeft(X - Size / 2);
    lens->SetTop(Y - Size / 2);
    lens->SetWidth(Size);
    lens->SetHeight(Size);
    lens->Pen.SetVisible(false);
    t.Settle();
    return lens;
}

struct LensProbe {
    int checked = 0; // lens pixels whose source lies in an area of one colour
    int red = 0;     // of those, the ones that show a bar
    int wrong = 0;   // of those, the ones that do not show their source's colour
};

// A lens of w pixels over Lens cuts round(w × Percent / 200) from each side and stretches
// the rest to the full lens: lens pixel i shows source pixel Left + cut + i × (w − 2 cut) / w.
// Only sources whose 3 × 3 neighbourhood has one colour are probed, so that the
// stretching's rounding cannot matter.
LensProbe ProbeLens(const QImage &plain, const QImage &shown, const TRect &Lens, double Percent, bool OnlyInCircle = false)
{
    LensProbe p;
    const int w = Lens.Right - Lens.Left + 1, h = Lens.Bottom - Lens.Top + 1;
    const int cx = int(std::nearbyint(w * Percent * 0.005)), cy = int(std::nearbyint(h * Percent * 0.005));
    for (int j = 2; j < h - 2; ++j)
        for (int i = 2; i < w - 2; ++i) {
            if (OnlyInCircle) {
                const double u = (i + 0.5 - w / 2.0) / (w / 2.0), v = (j + 0.5 - h / 2.0) / (h / 2.0);
                if (u * u + v * v > 0.8)
                    continue;
            }
            const int sx = Lens.Left + cx + i * (w - 2 * cx) / w, sy = Lens.Top + cy + j * (h - 2 * cy) / h;
            const QRgb c = plain.pixel(sx, sy);
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    uniform = uniform && plain.pixel(sx + dx, sy + dy) == c;
            if (!uniform)
                continue;
            ++p.checked;
            p.red += c == Rgb(clRed);
            if (shown.pixel(Lens.Left + i, Lens.Top + j) != c)
                ++p.wrong;
        }
    return p;
}

// A chart of red bars with the picture it shows without a lens, and a point across the
// edge of its second bar, where a lens shows both the bar and the background.
class MagnifyLens : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeBars(t);
        plain = t.image;
        x = (t.XPixel(1) + t.XPixel(2)) / 2 - 10;
        y = t.YPixel(5);
    }
    ShownChart t;
    QImage plain;
    int x = 0, y = 0;
};

TEST_F(MagnifyLens, TheLensShowsTheCentreOfTheAreaUnderItDoubled)
{
    TMagnifyTool *lens = AddLens(t, x, y, 100);
    const TRect r = lens->LensRect();
    EXPECT_EQ(r, TRect(x - 50, y - 50, x + 49, y + 49));
    const LensProbe p = ProbeLens(plain, t.image, r, 50);
    EXPECT_GT(p.checked, 5000);
    EXPECT_GT(p.red, 500);
    EXPECT_GT(p.checked - p.red, 500);
    EXPECT_EQ(p.wrong, 0);
    // The edge of the bar moved away from the lens's centre: what lies just inside the
    // lens's border is no longer what the chart shows there.
    int changed = 0;
    for (int i = r.Left; i <= r.Right; ++i)
        changed += t.Pixel(i, y) != plain.pixel(i, y);
    EXPECT_GT(changed, 0);
    // Outside the lens the chart is untouched.
    EXPECT_EQ(t.Pixel(r.Left - 3, y), plain.pixel(r.Left - 3, y));
    EXPECT_EQ(t.Pixel(r.Right + 3, y), plain.pixel(r.Right + 3, y));
}

TEST_F(MagnifyLens, AQuarterCutGivesAThirdMoreAndTheBorderIsThePen)
{
    TMagnifyTool *lens = AddLens(t, x, y, 120);
    lens->SetPercent(25);
    lens->Pen.SetVisible(true);
    lens->Pen.SetColor(clBlue);
    t.Settle();
    const TRect r = lens->LensRect();
    const LensProbe p = ProbeLens(plain, t.image, r, 25);
    EXPECT_GT(p.red, 500);
    EXPECT_EQ(p.wrong, 0);
    EXPECT_EQ(t.Pixel(r.Left, y), Rgb(clBlue));
    EXPECT_EQ(t.Pixel(x, r.Top), Rgb(clBlue));
}

TEST_F(MagnifyLens, ACircledLensLeavesItsCornersToTheChart)
{
    TMagnifyTool *lens = AddLens(t, x, y, 100);
    lens->SetCircled(true);
    t.Settle();
    const TRect r = lens->LensRect();
    for (const auto &[cx, cy] : {std::pair{r.Left + 3, r.Top + 3}, {r.Right - 3, r.Top + 3}, {r.Left + 3, r.Bottom - 3},
                                 {r.Right - 3, r.Bottom - 3}})
        EXPECT_EQ(t.Pixel(cx, cy), plain.pixel(cx, cy)) << cx << "," << cy;
    const LensProbe p = ProbeLens(plain, t.image, r, 50, true);
    EXPECT_GT(p.red, 300);
    EXPECT_EQ(p.wrong, 0);
}

TEST_F(MagnifyLens, WithoutABufferTheChartUnderTheLensIsDrawnAgain)
{
    TMagnifyTool *lens = AddLens(t, x, y, 100);
    std::unique_ptr<TBitmap> drawn(t.chart->RenderToBitmap());
    const QImage unbuffered = QtBridge::ToQImage(*drawn).convertToFormat(QImage::Format_RGB32);
    const LensProbe p = ProbeLens(plain, unbuffered, lens->LensRect(), 50);
    EXPECT_GT(p.red, 500);
    EXPECT_EQ(p.wrong, 0);
    EXPECT_TRUE(lens->Active());
    // The chart on screen is as it was.
    t.Settle();
    EXPECT_EQ(ProbeLens(plain, t.image, lens->LensRect(), 50).wrong, 0);
}

TEST(MagnifyTool, APercentOfZeroOrAHundredOrMoreIsRefusedAndTheOldOneKept)
{
    TMagnifyTool lens(nullptr);
    EXPECT_DOUBLE_EQ(lens.Percent(), 50);
    for (double bad : {0.0, -5.0, 100.0, 150.0, std::nan("")}) {
        EXPECT_THROW(lens.SetPercent(bad), ChartException) << bad;
        EXPECT_DOUBLE_EQ(lens.Percent(), 50) << bad;
    }
    try {
        lens.SetPercent(100);
    } catch (const ChartException &e) {
        EXPECT_NE(std::string(e.what()).find("less than 100"), std::string::npos) << e.what();
    }
    lens.SetPercent(99.5);
    EXPECT_DOUBLE_EQ(lens.Percent(), 99.5);
    lens.SetPercent(0.001);
    EXPECT_DOUBLE_EQ(lens.Percent(), 0.001);
}

// A wheel step at chart pixel (X, Y): forward (away from the user) for a positive Delta.
void Wheel(ShownChart &t, int X, int Y, int Delta)
{
    const QPointF at(X, Y);
    QWheelEvent e(at, t.Host()->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(t.Host(), &e);
}

TEST(MagnifyTool, TheWheelZoomsInsideTheLensUpToJustBelowAHundredAndDownToAThousandth)
{
    ShownChart t;
    TMagnifyTool *lens = AddLens(t, 200, 150, 100);
    lens->SetPercent(93);
    Wheel(t, 200, 150, 120);
    EXPECT_DOUBLE_EQ(lens->Percent(), 98);
    Wheel(t, 249, 199, 120); // the lens's last pixel still counts
    EXPECT_DOUBLE_EQ(lens->Percent(), TMagnifyTool::MaxPercent);
    Wheel(t, 200, 150, 120);
    EXPECT_DOUBLE_EQ(lens->Percent(), TMagnifyTool::MaxPercent);
    lens->SetPercent(3);
    Wheel(t, 200, 150, -120);
    EXPECT_DOUBLE_EQ(lens->Percent(), 0.001);
    lens->SetWheelZoom(-20); // the step's size counts, not its sign
    lens->SetPercent(50);
    Wheel(t, 200, 150, 120);
    EXPECT_DOUBLE_EQ(lens->Percent(), 70);
    lens->SetWheelZoom(0);
    Wheel(t, 200, 150, 120);
    EXPECT_DOUBLE_EQ(lens->Percent(), 70);
}

TEST(MagnifyTool, AWheelOutsideTheLensChangesNothingAndTakesNoFocus)
{
    ShownChart t;
    auto *other = new TEdit(t.form.get());
    other->SetParent(t.form.get());
    other->SetBounds(0, 300, 100, 20);
    other->SetFocus();
    QApplication::processEvents();
    TMagnifyTool *lens = AddLens(t, 200, 150, 100);
    ASSERT_FALSE(t.chart->Focused());
    Wheel(t, 251, 150, 120);
    EXPECT_DOUBLE_EQ(lens->Percent(), 50);
    EXPECT_FALSE(t.chart->Focused());
    Wheel(t, 200, 150, 120);
    EXPECT_DOUBLE_EQ(lens->Percent(), 55);
    EXPECT_TRUE(t.chart->Focused());
}

TEST(MagnifyTool, FollowingTheMouseCentresTheLensAndLeavesPressesToDragging)
{
    ShownChart t;
    TMagnifyTool *lens = AddLens(t, 100, 100, 60);
    lens->SetFollowMouse(true);
    t.Move(201, 151);
    EXPECT_EQ(lens->Left(), 201 - 30);
    EXPECT_EQ(lens->Top(), 151 - 30);
    // A press inside still starts a drag, but the moves only centre the lens.
    t.Press(201, 151);
    t.Move(250, 150);
    t.Release(250, 150);
    EXPECT_EQ(lens->Left(), 250 - 30);
    lens->SetFollowMouse(false);
    EXPECT_EQ(lens->Top(), 150 - 30);
    t.Drag(250, 150, 270, 160); // dragged by its middle, 20 across and 10 down
    EXPECT_EQ(lens->Left(), 220 + 20);
    EXPECT_EQ(lens->Top(), 120 + 10);
}

TEST_F(MagnifyLens, IsNotDrawnIntoAMetafile)
{
    AddLens(t, x, y, 100);
    auto *lens = dynamic_cast<TMagnifyTool *>(t.chart->Tools().ToolAt(0));
    std::unique_ptr<TMetafile> mf(t.chart->ExportMetafile(true, t.chart->PanelRect()));
    ASSERT_NE(mf, nullptr);
    TBitmap picture(400, 300, Graphics::pf24bit);
    picture.Canvas().Brush().SetColor(clWhite);
    picture.Canvas().FillRect(TRect(0, 0, 400, 300));
    picture.Canvas().StretchDraw(TRect(0, 0, 400, 300), mf.get());
    const QImage played = QtBridge::ToQImage(picture).convertToFormat(QImage::Format_RGB32);
    lens->SetActive(false);
    t.Settle();
    // The bar's edge, which the lens moves, is where the chart has it.
    const TRect r = lens->LensRect();
    int same = 0, all = 0;
    for (int i = r.Left + 2; i < r.Right - 2; ++i, ++all)
        same += played.pixel(i, y) == t.Pixel(i, y);
    EXPECT_GT(same, all * 9 / 10);
}

TEST(MagnifyTool, StoresItsSettingsAndNotItsDefaults)
{
    ShownChart t;
    auto *lens = t.Add<TMagnifyTool>("Lens");
    const std::string all = Classes::ComponentToText(t.form.get());
    const std::string plain = all.substr(all.find("object Lens: TMagnifyTool"));
    for (const char *none : {"Percent", "Circled", "WheelZoom", "Transparency", "FollowMouse"})
        EXPECT_EQ(plain.find(none), std::string::npos) << none << "\n" << plain;
    lens->SetPercent(25.5);
    lens->SetCircled(true);
    lens->SetSmooth(true);
    lens->SetFollowMouse(true);
    lens->SetWheelZoom(-10);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TMagnifyTool", "Percent = 25.5", "Circled = True", "Smooth = True", "FollowMouse = True",
                             "WheelZoom = -10"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);

    TMagnifyTool copy(nullptr);
    copy.Assign(lens);
    EXPECT_DOUBLE_EQ(copy.Percent(), 25.5);
    EXPECT_TRUE(copy.Circled() && copy.Smooth() && copy.FollowMouse());
    EXPECT_EQ(copy.WheelZoom(), -10);
}

TEST(MagnifyToolEditor, EachControlWritesItsSettingAtOnce)
{
    ShownChart t;
    auto *lens = t.Add<TMagnifyTool>("Lens");
    PageHost host(320, 260);
    auto *e = EmbeddedEditor<TMagnifyToolEditor>(host, lens);
    ASSERT_NE(e, nullptr);
    auto *factor = e->Control<TTrackBar>("TBFactor");
    EXPECT_EQ(factor->Position(), 50);
    EXPECT_EQ(e->Control<TEdit>("EWheel")->Text(), "5");
    EXPECT_TRUE(e->Control<TCheckBox>("CBDrag")->Checked());
    EXPECT_DOUBLE_EQ(lens->Percent(), 50); // filling wrote nothing back

    factor->SetFocus();
    QTest::keyClick(factor->Host(), Qt::Key_End);
    EXPECT_DOUBLE_EQ(lens->Percent(), 99);
    QTest::keyClick(factor->Host(), Qt::Key_Home);
    EXPECT_DOUBLE_EQ(lens->Percent(), 1);
    EditorTestKit::ClickAt(e->Control("CBCircled"), 7, 8);
    EXPECT_TRUE(e->Control<TCheckBox>("CBCircled")->Checked());
    EXPECT_TRUE(lens->Circled());
    EditorTestKit::ClickAt(e->Control("CBFollow"), 7, 8);
    EXPECT_TRUE(lens->FollowMouse());
    EditorTestKit::ClickAt(e->Control("CBResize"), 7, 8);
    EXPECT_FALSE(lens->AllowResize());
    TypeOver(e->Control("EWheel"), "-15");
    EXPECT_EQ(lens->WheelZoom(), -15);
    EXPECT_EQ(e->Control<TButtonPen>("BBorder")->Pen(), static_cast<TPen *>(&lens->Pen));
    EditorTestKit::PickItem(e->Control<TComboBox>("CBCursor"), 2);
    EXPECT_EQ(TeePenDlg::CursorFromShortName(0, e->Control<TComboBox>("CBCursor")->Text()), lens->Cursor());
}

TEST(MagnifyToolEditor, ThePlaceAndSizeAreTheAnnotationEditorsPagesWithoutAutomaticSize)
{
    ShownChart t;
    auto *lens = t.Add<TMagnifyTool>("Lens");
    PageHost host(360, 300);
    auto *e = EmbeddedEditor<TMagnifyToolEditor>(host, lens);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->AnnotationEditor(), nullptr);
    auto *pages = e->Control<TPageControl>("PageControl1");
    ASSERT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->Pages(1)->Caption(), "Position");
    EXPECT_EQ(pages->Pages(2)->Caption(), "Size");
    EXPECT_FALSE(e->AnnotationEditor()->FindComponent("CBAutoSize") &&
                 dynamic_cast<TControl *>(e->AnnotationEditor()->FindComponent("CBAutoSize"))->Visible());
    ClickTab(pages, "Position");
    TypeOver(dynamic_cast<TControl *>(e->AnnotationEditor()->FindComponent("ELeft")), "120");
    EXPECT_EQ(lens->Left(), 120);
    ClickTab(pages, "Size");
    TypeOver(dynamic_cast<TControl *>(e->AnnotationEditor()->FindComponent("EWidth")), "80");
    EXPECT_EQ(lens->Width(), 80);
    t.Settle();
    EXPECT_EQ(lens->LensRect().Left, 120);
    EXPECT_EQ(lens->LensRect().Right, 120 + 80 - 1);
}

} // namespace
