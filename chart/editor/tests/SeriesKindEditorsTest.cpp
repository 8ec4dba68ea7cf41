// The arrow and Gantt series editors embedded as the series page embeds them, driven by
// keys and clicks, with pictures of each.
#include "chart/editor/TeeArrowEdi.h"
#include "chart/editor/BubbleCh.h"
#include "chart/editor/TeeBubbleEdit.h"
#include "chart/editor/TeeGanttEdi.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/widgets/ExtCtrls.h"

#include <QFontMetrics>

using namespace EditorTestKit;

namespace {

struct Page : PageHost {
    Page() : PageHost(320, 180)
    {
        TeeStore::RegisterChartClasses();
    }
    // The editor the series names, made by its class name and embedded with the series.
    template <typename E>
    E *EditorFor(TChartSeries *s)
    {
        return OpenKindEditor<E>(s, form, *page);
    }
    TChart chart{nullptr};
};


} // namespace

TEST(SeriesKindEditors, ArrowEditorEditsHeadBodyAndColours)
{
    Page p;
    auto *a = p.chart.AddSeriesOfClass<TArrowSeries>();
    a->AddArrow(1, 1, 5, 5);
    a->SetArrowWidth(6);
    auto *e = p.EditorFor<TArrowSeriesEditor>(a);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Arrow(), a);
    EXPECT_EQ(e->Control<TEdit>("SEArrowWidth")->Text(), "6");
    EXPECT_EQ(e->Control<TLabel>("LPercent")->Caption(), "50%");
    EXPECT_EQ(a->ArrowPercent(), 50); // showing changes nothing

    TypeOver(e->Control("SEArrowHeight"), "9");
    EXPECT_EQ(a->ArrowHeight(), 9);
    e->Control<TScrollBar>("SBPercent")->SetPosition(75);
    EXPECT_EQ(a->ArrowPercent(), 75);
    EXPECT_EQ(e->Control<TLabel>("LPercent")->Caption(), "75%");

    EXPECT_TRUE(e->Control("BArrowColor")->Enabled());
    a->Pointer()->ChangeFillColor(clRed);
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(a->ColorEachPoint());
    EXPECT_FALSE(e->Control("BArrowColor")->Enabled());
    EXPECT_EQ(a->Pointer()->FillColor(), clDefault);
    const QImage img = Shot(p.form, "arrow-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST(SeriesKindEditors, GanttEditorEditsBarHeightAndColours)
{
    Page p;
    auto *g = p.chart.AddSeriesOfClass<TGanttSeries>();
    g->AddGantt(1, 3, 0);
    g->Pointer()->SetVertSize(5);
    auto *e = p.EditorFor<TGanttSeriesEditor>(g);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TEdit>("SEPointVertSize")->Text(), "5");
    EXPECT_TRUE(e->Control<TCheckBox>("CBColorEach")->Checked());
    EXPECT_FALSE(e->Control("BColor")->Enabled());

    TypeOver(e->Control("SEPointVertSize"), "12");
    EXPECT_EQ(g->Pointer()->VertSize(), 12);
    TypeOver(e->Control("Edit1"), "40");
    EXPECT_EQ(g->Transparency(), 40);
    Click(e->Control("CBColorEach"));
    EXPECT_FALSE(g->ColorEachPoint());
    EXPECT_TRUE(e->Control("BColor")->Enabled());
    const QImage img = Shot(p.form, "gantt-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST(SeriesKindEditors, WithoutASeriesNothingHappens)
{
    Page p;
    auto *e = new TArrowSeriesEditor(&p.form);
    TeePenDlg::EmbedFormWithTag(*e, *p.page, nullptr);
    EXPECT_EQ(e->Arrow(), nullptr);
    TypeOver(e->Control("SEArrowWidth"), "9"); // no series to write to
}

TEST(SeriesKindEditors, GanttEditorAddsOnePointerPageWithoutSizes)
{
    Page p;
    auto *g = p.chart.AddSeriesOfClass<TGanttSeries>();
    auto *e = p.EditorFor<TGanttSeriesEditor>(g);
    ASSERT_NE(e, nullptr);
    auto *page = dynamic_cast<TSeriesPointerEditor *>(e->PointerPage());
    ASSERT_NE(page, nullptr);
    e->Hide();
    e->Show();
    EXPECT_EQ(e->PointerPage(), page); // shown again, still the one page
    TeePenDlg::EmbedFormWithTag(*page, *p.page, g->Pointer());
    EXPECT_EQ(page->Pointer(), g->Pointer());
    EXPECT_FALSE(page->Control("SEPointHorizSize")->Visible());
    EXPECT_FALSE(page->Control("LHeight")->Visible());
}

TEST(SeriesKindEditors, PointerEditorFollowsVisibilityAndDefaultColours)
{
    Page p;
    p.chart.SetView3D(true);
    auto *s = p.chart.AddSeriesOfClass<TPointSeries>();
    s->Pointer()->Pen()->SetColor(clDefault);
    s->Pointer()->ChangeFillColor(clDefault);
    auto *e = new TSeriesPointerEditor(&p.form);
    TeePenDlg::EmbedFormWithTag(*e, *p.page, s);
    EXPECT_EQ(e->Series(), s);
    EXPECT_TRUE(e->Control("CBColorEach")->Visible());
    EXPECT_TRUE(e->Control<TCheckBox>("CBDefBrushColor")->Checked());
    EXPECT_TRUE(e->Control("CB3dPoint")->Enabled()); // a square in a 3D chart

    // "Star" has no 3D look
    auto *style = e->Control<TComboFlat>("CBStyle");
    style->SetFocus();
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(style->Host(), Qt::Key_Down);
    EXPECT_EQ(s->Pointer()->Style(), Series::psStar);
    EXPECT_FALSE(e->Control("CB3dPoint")->Enabled());

    // unchecking the automatic colours gives a black border
    Click(e->Control("CBDefBrushColor"));
    EXPECT_EQ(s->Pointer()->Pen()->Color(), clBlack);

    TypeOver(e->Control("SEPointHorizSize"), "9");
    EXPECT_EQ(s->Pointer()->HorizSize(), 9);

    // a hidden pointer leaves only visibility and shadow usable
    Click(e->Control("CBDrawPoint"));
    EXPECT_FALSE(s->Pointer()->Visible());
    EXPECT_FALSE(e->Control("CBStyle")->Enabled());
    EXPECT_FALSE(e->Control("SEPointHorizSize")->Enabled());
    EXPECT_TRUE(e->Control("CBDrawPoint")->Enabled());
    EXPECT_TRUE(e->Control("Button2")->Enabled());
    const QImage img = Shot(p.form, "pointer-editor");
    EXPECT_GT(DistinctColours(img), 3);

    // a bare pointer has no series settings
    std::unique_ptr<TSeriesPointerEditor> bare(new TSeriesPointerEditor(nullptr));
    TeePenDlg::EmbedFormWithTag(*bare, *p.page, s->Pointer());
    EXPECT_FALSE(bare->Control("CBColorEach")->Visible());
    EXPECT_FALSE(bare->Control("CBIgnoreNulls")->Visible());
}

// Each row of the style list shows its figure in the pointer's colours; the figures
// made of lines alone still show when the pointer has no border.
TEST(SeriesKindEditors, PointerStyleListDrawsEachFigureInThePointersColour)
{
    Page p;
    auto *s = p.chart.AddSeriesOfClass<TPointSeries>();
    s->SetSeriesColor(clGreen);
    s->Pointer()->ChangeFillColor(clDefault);
    s->Pointer()->Pen()->SetVisible(false);
    auto *e = new TSeriesPointerEditor(&p.form);
    TeePenDlg::EmbedFormWithTag(*e, *p.page, s);
    auto *style = e->Control<TComboFlat>("CBStyle");
    ASSERT_TRUE(style->OwnerDraws());

    auto figureOps = [&](int index) {
        TRecordingCanvas rec;
        rec.Brush().SetColor(clWhite);
        style->PaintItem(rec, index, TRect(0, 0, 120, 16), {});
        std::vector<TRecordingCanvas::TRecord> out;
        bool named = false;
        for (const auto &r : rec.Records()) {
            if (r.Op == "TextOut")
                named = named || r.Call() == "TextOut(14,2,'" + style->Items().Get(index) + "')";
            else if (r.Op != "FillRect")
                out.push_back(r);
        }
        EXPECT_TRUE(named) << index;
        return out;
    };
    const auto dot = figureOps(Series::psSmallDot);
    ASSERT_FALSE(dot.empty());
    for (const auto &r : dot) {
        EXPECT_EQ(r.PenStyle, Graphics::psSolid) << r.Call();
        EXPECT_EQ(r.PenColor, clGreen) << r.Call();
    }
    bool filled = false;
    for (const auto &r : figureOps(Series::psRectangle))
        filled = filled || (r.BrushColor == clGreen && r.BrushStyle == Graphics::bsSolid);
    EXPECT_TRUE(filled);

    // The combo's face shows the chosen figure: a square centred 6 in and 8 down.
    const TRect face = style->FaceItemRect();
    const QImage img = Shot(p.form, "pointer-style-list");
    EXPECT_EQ(PixelOf(img, p.form, *style, face.Left + 6, face.Top + 8), clGreen);
}

// The style list's rows show their figure in the series colour and their name in the
// list's own colours: the figure's colour must not become the name's background, where
// "Square" written on a red box was hard to read.
namespace {

bool StyleNameReddish(TColor c)
{
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return r > 150 && g < 110 && b < 110;
}

bool StyleNameDark(TColor c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 110; }

struct TStyleNameSpot {
    int reddish = 0, dark = 0, others = 0;
};

// What the pixels of the name's box hold, the box measured with the combo's font.
template <typename PixelAt>
TStyleNameSpot LookAtStyleName(TComboFlat &Style, const std::string &Name, int Left, int Top, TColor Back,
                               PixelAt Pixel)
{
    const QFontMetrics fm(Style.Host()->font());
    TStyleNameSpot spot;
    for (int y = Top; y < Top + fm.height(); ++y)
        for (int x = Left; x < Left + fm.horizontalAdvance(QString::fromStdString(Name)); ++x) {
            const TColor c = Pixel(x, y);
            if (StyleNameReddish(c))
                ++spot.reddish;
            else if (StyleNameDark(c))
                ++spot.dark;
            else if (c != Back)
                ++spot.others;
        }
    return spot;
}

} // namespace

TEST(SeriesKindEditors, PointerStyleListWritesItsNamesInTheListsColours)
{
    Page p;
    auto *s = p.chart.AddSeriesOfClass<TPointSeries>();
    s->SetSeriesColor(clRed);
    s->Pointer()->ChangeFillColor(clDefault);
    s->Pointer()->SetStyle(Series::psRectangle);
    auto *e = new TSeriesPointerEditor(&p.form);
    TeePenDlg::EmbedFormWithTag(*e, *p.page, s);
    auto *style = e->Control<TComboFlat>("CBStyle");
    ASSERT_EQ(style->ItemIndex(), int(Series::psRectangle));
    const std::string name = style->Items().Get(style->ItemIndex());

    // The face, as the window shows it: the figure red, the name dark on the box's white.
    const TRect face = style->FaceItemRect();
    const QImage img = Shot(p.form, "pointer-style-name");
    EXPECT_EQ(PixelOf(img, p.form, *style, face.Left + 6, face.Top + 8), clRed);
    const TColor white = Graphics::ColorToRGB(style->Color());
    const TStyleNameSpot shown = LookAtStyleName(*style, name, face.Left + 14, face.Top + 2, white, [&](int x, int y) {
        return PixelOf(img, p.form, *style, x, y);
    });
    EXPECT_EQ(shown.reddish, 0) << name << " written on the figure's colour";
    EXPECT_GT(shown.dark, 10) << name << " not written";

    // A row of the open list, chosen: the name in the highlight's text colour on the highlight.
    for (const bool chosen : {false, true}) {
        TBitmap row(120, 18, Graphics::pf32bit);
        TOwnerDrawState state;
        if (chosen)
            state.Include(StdCtrls::odSelected);
        style->PaintItem(row.Canvas(), int(Series::psRectangle), TRect(0, 0, 120, 18), state);
        const TColor back = Graphics::ColorToRGB(chosen ? clHighlight : style->Color());
        EXPECT_EQ(row.Canvas().Pixels(6, 8), clRed) << "chosen " << chosen;
        EXPECT_EQ(row.Canvas().Pixels(119, 17), back) << "chosen " << chosen;
        const TStyleNameSpot listed =
            LookAtStyleName(*style, name, 14, 2, back, [&](int x, int y) { return row.Canvas().Pixels(x, y); });
        EXPECT_EQ(listed.reddish, 0) << "chosen " << chosen;
        EXPECT_GT(chosen ? listed.others : listed.dark, 10) << "chosen " << chosen;
    }
}

TEST(SeriesKindEditors, BubbleEditorHidesVisibilityAndSizes)
{
    Page p;
    auto *b = p.chart.AddSeriesOfClass<TBubbleSeries>();
    b->AddBubble(1, 2, 3);
    auto *e = p.EditorFor<TBubbleSeriesEditor>(b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Pointer(), b->Pointer());
    EXPECT_FALSE(e->Control("CBDrawPoint")->Visible());
    EXPECT_FALSE(e->Control("SEPointVertSize")->Visible());
    EXPECT_TRUE(e->Control("CBColorEach")->Visible());
    Click(e->Control("CBIgnoreNulls"));
    EXPECT_EQ(b->TreatNulls(), Series::tnIgnore);
    const QImage img = Shot(p.form, "bubble-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}
