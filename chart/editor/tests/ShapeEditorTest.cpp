// The text box editor: in its own page control, with its pages moved into a host's
// page control, and as a dialog; driven by clicks and keys on its controls.
#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "platform/tests/ScriptedDialogs.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace EditorTestKit;

namespace {

// Skips sheets whose tab is hidden, which PageCount still includes, and keeps the page order, so a
// caller can compare the result with the row of tabs a user sees.
std::vector<std::string> TabCaptions(TPageControl &pages)
{
    std::vector<std::string> captions;
    for (int i = 0; i < pages.PageCount(); ++i)
        if (pages.Pages(i)->TabVisible())
            captions.push_back(pages.Pages(i)->Caption());
    return captions;
}

// A shown form with a page control holding one page of its own.
struct Host {
    // The form owns the page control and the sheet, so the raw pointers need no delete. The
    // exposure check is an EXPECT because the ASSERT macros of GoogleTest return from the function
    // and can't be used in a constructor.
    Host()
    {
        form.SetBounds(0, 0, 380, 300);
        pages = new TPageControl(&form);
        pages->SetParent(&form);
        pages->SetAlign(Controls::alClient);
        own = new TTabSheet(&form);
        own->SetPageControl(pages);
        own->SetCaption("Style");
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    }
    TForm form{nullptr};
    TPageControl *pages = nullptr;
    TTabSheet *own = nullptr;
};

// The values 3, 12 and 20 and the ellipse are read back by the tests, to show that binding an
// editor fills its controls without changing the box.
class ShapeEditor : public testing::Test {
protected:
    void SetUp() override
    {
        shape.SetTransparent(false);
        shape.SetColor(0x00FFFF);
        // Without a bevel the width edit starts disabled and the bevel list starts at its first
        // item, which the key presses in the border test count from.
        shape.SetBevel(ExtCtrls::bvNone);
        shape.SetBevelWidth(3);
        shape.SetRoundSize(12);
        shape.SetTransparency(20);
        // An ellipse is neither of the two shapes the round box switches between, so a handler
        // that ran while the controls were being filled would give itself away by replacing it.
        shape.SetShapeStyle(TeeProcs::fosEllipse);
    }
    // A box that stores every setting the editor offers, its transparency included.
    TChartTitle shape;
    TScriptedDialogs dialogs;
};

} // namespace

TEST_F(ShapeEditor, PagesMovedIntoTheHostAreDrivenThroughItsPageControl)
{
    Host h;
    TFormTeeShape *e = TeeCustomShapeEditor::EmbedShapeEditorPages(*h.pages, &shape);
    // The moved pages now belong to the host's page control, whose change event the editor does
    // not receive by itself. Passing it on to PC1Change lets the editor react to each tab; the
    // nested editors checked below depend on it.
    h.pages->OnChange = [e](TObject *Sender) { e->PC1Change(Sender); };
    EXPECT_EQ(TabCaptions(*h.pages),
              (std::vector<std::string>{"Style", "Format", "Border", "Text", "Gradient", "Shadow", "Picture"}));
    // Moving six pages in leaves the host's own page in front.
    EXPECT_EQ(h.pages->ActivePage(), h.own);
    // Binding wrote nothing back.
    EXPECT_EQ(shape.ShapeStyle(), TeeProcs::fosEllipse);
    EXPECT_EQ(shape.BevelWidth(), 3);
    EXPECT_EQ(shape.RoundSize(), 12);

    ClickTab(h.pages, "Text");
    TTeeFontEditor *font = e->FontEditor();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Font(), shape.Font());
    // Leaving the Text tab and returning runs PC1Change for it a second time. The same pointer and
    // a single control on the sheet show that the font editor is made once and then reused.
    ClickTab(h.pages, "Format");
    ClickTab(h.pages, "Text");
    EXPECT_EQ(e->FontEditor(), font); // one font editor only
    EXPECT_EQ(e->Control<TTabSheet>("TabText")->ControlCount(), 1);
    Click(font->Control("CBBold"));
    // The font editor works on the shape's own font object, as the pointer check above shows, so
    // the style arrives without any step to apply it.
    EXPECT_TRUE(shape.Font()->Style().testFlag(Graphics::fsBold));

    ClickTab(h.pages, "Gradient");
    ASSERT_TRUE(e->GradientEditor());
    EXPECT_EQ(e->GradientEditor()->Gradient(), shape.Gradient());
    ClickTab(h.pages, "Shadow");
    ASSERT_TRUE(e->ShadowEditor());
    EXPECT_EQ(e->ShadowEditor()->Shadow(), shape.Shadow());
    ClickTab(h.pages, "Picture");
    ASSERT_TRUE(e->PictureEditor());
    EXPECT_EQ(e->PictureEditor()->Picture(), shape.Picture());
    EXPECT_TRUE(e->PictureEditor()->Control("GBPosition")->Visible()); // a shape's picture is placed

    // Binding another shape re-binds the editors made so far.
    TTeeShape other;
    // All four nested editors exist by now, since each of their tabs has been opened, so the new
    // shape has to reach every one of them.
    e->BindShape(&other);
    EXPECT_EQ(e->FontEditor()->Font(), other.Font());
    EXPECT_EQ(e->ShadowEditor()->Shadow(), other.Shadow());
    EXPECT_EQ(e->GradientEditor()->Gradient(), other.Gradient());
    EXPECT_EQ(e->PictureEditor()->Picture(), other.Picture());
}

TEST_F(ShapeEditor, BorderAndFormatControlsEditTheShapeAtOnce)
{
    Host h;
    TFormTeeShape *e = TeeCustomShapeEditor::EmbedShapeEditorPages(*h.pages, &shape);
    h.pages->OnChange = [e](TObject *Sender) { e->PC1Change(Sender); };

    ClickTab(h.pages, "Border");
    EXPECT_FALSE(e->Control<TCheckBox>("CBRound")->Checked()); // an ellipse is no round frame
    EXPECT_FALSE(e->Control("EBevWidth")->Enabled());
    auto *bevel = e->Control<TComboFlat>("CBBevel");
    bevel->SetFocus();
    // The list runs none, lowered, raised, so two presses go from index 0 through 1 to 2, which is
    // bvRaised.
    QTest::keyClick(bevel->Host(), Qt::Key_Down);
    QTest::keyClick(bevel->Host(), Qt::Key_Down);
    EXPECT_EQ(shape.Bevel(), ExtCtrls::bvRaised);
    EXPECT_TRUE(e->Control("EBevWidth")->Enabled());
    TypeOver(e->Control("EBevWidth"), "7");
    EXPECT_EQ(shape.BevelWidth(), 7);

    // The first click turns the ellipse into a round rectangle and the second gives a plain
    // rectangle. The ellipse is not restored, because the box only switches between those two
    // shapes. The round size can be edited only while the box is ticked.
    Click(e->Control("CBRound"));
    EXPECT_EQ(shape.ShapeStyle(), TeeProcs::fosRoundRectangle);
    EXPECT_TRUE(e->Control("ERoundSize")->Enabled());
    TypeOver(e->Control("ERoundSize"), "30");
    EXPECT_EQ(shape.RoundSize(), 30);
    Click(e->Control("CBRound"));
    EXPECT_EQ(shape.ShapeStyle(), TeeProcs::fosRectangle);
    EXPECT_FALSE(e->Control("ERoundSize")->Enabled());

    ClickTab(h.pages, "Format");
    Click(e->Control("CBTransparent"));
    EXPECT_TRUE(shape.Transparent());
    TypeOver(e->Control("EShadowTransp"), "55");
    EXPECT_EQ(shape.Transparency(), 55);

    const QImage img = Shot(h.form, "shape-editor-format");
    // The colour button's sample shows the box colour.
    auto &color = *e->Control<TButtonColor>("BBackColor");
    // The rectangle is in the button's own coordinates, which is why PixelOf is given both the
    // form and the button along with the image of the whole form. The middle of the symbol keeps
    // clear of its frame.
    const TRect r = color.SymbolRect();
    EXPECT_EQ(PixelOf(img, h.form, color, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), TColor(0x00FFFF));

    // A host's own Visible box hides the shape through the editor.
    auto *visible = new TCheckBox(&h.form);
    visible->SetParent(h.own);
    // Ticked before OnClick is assigned, so setting the starting state can't reach the editor, and
    // the click below is the first event it gets.
    visible->SetChecked(true);
    visible->OnClick = [e](TObject *Sender) { e->CBVisibleChecked(Sender); };
    // The box sits on the host's own page, which has to be in front before a click can reach it.
    ClickTab(h.pages, "Style");
    ClickAt(visible, 7, visible->Height() / 2); // its box

    EXPECT_FALSE(shape.Visible());
}

TEST_F(ShapeEditor, DialogWithoutTextAndShadowPagesAndItsOwnPageControl)
{
    // Here the editor uses its own page control PC1 and needs no forwarding. The steps are set up
    // first because EditShape returns only after BOK has closed the dialog.
    WhileShown<TFormTeeShape>([](TFormTeeShape &e) {
        auto *pages = e.Control<TPageControl>("PC1");
        EXPECT_EQ(TabCaptions(*pages), (std::vector<std::string>{"Format", "Border", "Gradient", "Picture"}));
        EXPECT_EQ(pages->ActivePage(), e.Control<TTabSheet>("TabFormat"));
        ClickTab(pages, "Gradient");
        ASSERT_TRUE(e.GradientEditor());
        Shot(e, "shape-editor-gradient");
        EXPECT_TRUE(e.GradientEditor()->Showing());
        ClickTab(pages, "Border");
        Click(e.Control("CBRound"));
        EXPECT_EQ(e.Shape()->ShapeStyle(), TeeProcs::fosRoundRectangle);
        Click(e.Control("BOK"));
    });
    // The last argument, true, leaves out the Text and Shadow pages, which is why four captions
    // are expected above instead of six.
    TeeCustomShapeEditor::EditShape(nullptr, &shape, true);
    EXPECT_EQ(shape.ShapeStyle(), TeeProcs::fosRoundRectangle);
}

TEST_F(ShapeEditor, InATabSheetItIsShownAndBound)
{
    // With a bevel set before the editor is made, the width edit has to be enabled from the
    // binding alone, without any change to the list.
    shape.SetBevel(ExtCtrls::bvLowered);
    Host h;
    TFormTeeShape *e = TeeCustomShapeEditor::CreateShapeEditor(&h.form, &shape, h.own);
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(e->Control<TComboFlat>("CBBevel")->ItemIndex(), 1);
    EXPECT_EQ(e->Control<TUpDown>("UDBevW")->Position(), 3);
    EXPECT_TRUE(e->Control("EBevWidth")->Enabled());
    EXPECT_EQ(e->Control<TUpDown>("UDShadowTransp")->Position(), 20);
    // Putting 3 into the up-down while binding must not come back to the shape as an edit.
    EXPECT_EQ(shape.BevelWidth(), 3);
}

// ---- the transparency a box offers is the one its class stores

namespace {

// The box is given as a function of a chart and not as a pointer, because the same lookup is
// needed twice: on the chart being edited and on the one loaded from the saved bytes.
struct BoxCase {
    const char *name;
    std::function<TTeeCustomShape *(TChart &)> box;
    // The line the text form gains, nullptr where the box offers no transparency.
    const char *stored;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages in
// place of the raw bytes of the struct.
void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.name; }

// The legend's title is the one case with nullptr, so its edit must be hidden. The other lines
// carry the path the text form writes: an axis title is named through its axis, while the marks
// start at Marks because they are written inside their series.
const BoxCase kBoxes[] = {
    {"Legend", [](TChart &c) -> TTeeCustomShape * { return c.Legend(); }, "Legend.Transparency = 40"},
    {"LegendTitle", [](TChart &c) -> TTeeCustomShape * { return c.Legend()->Title(); }, nullptr},
    {"LeftAxisTitle", [](TChart &c) -> TTeeCustomShape * { return &c.LeftAxis()->Title; },
     "LeftAxis.Title.Transparency = 40"},
    {"BottomAxisTitle", [](TChart &c) -> TTeeCustomShape * { return &c.BottomAxis()->Title; },
     "BottomAxis.Title.Transparency = 40"},
    {"Title", [](TChart &c) -> TTeeCustomShape * { return c.Title(); }, "Title.Transparency = 40"},
    {"Foot", [](TChart &c) -> TTeeCustomShape * { return c.Foot(); }, "Foot.Transparency = 40"},
    {"SubTitle", [](TChart &c) -> TTeeCustomShape * { return c.SubTitle(); }, "SubTitle.Transparency = 40"},
    {"SubFoot", [](TChart &c) -> TTeeCustomShape * { return c.SubFoot(); }, "SubFoot.Transparency = 40"},
    {"SeriesMarks", [](TChart &c) -> TTeeCustomShape * { return &c.SeriesAt(0)->Marks; }, "Marks.Transparency = 40"},
};

std::vector<std::uint8_t> Saved(TChart &Chart, bool AsText)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(&Chart, s, true, AsText);
    return s.TakeBytes();
}

// The lines of the text form, without their indentation.
std::multiset<std::string> TextLines(TChart &Chart)
{
    const std::vector<std::uint8_t> b = Saved(Chart, true);
    std::istringstream in(std::string(b.begin(), b.end()));
    // A multiset, because different objects can write the same line, and dropping the repeats
    // would hide a line that was gained or lost.
    std::multiset<std::string> out;
    // For a line of blanks only, find_first_not_of gives npos, and substr would throw on it. The
    // min turns that into the line's length, so three blanks become an empty string, while four
    // blanks before "end" are cut at index 4.
    for (std::string l; std::getline(in, l);)
        out.insert(l.substr(std::min(l.size(), l.find_first_not_of(' '))));
    return out;
}

// The values of the XML form's Transparency elements.
std::vector<std::string> XmlTransparencies(TChart &Chart)
{
    TMemoryStream s;
    TeeStore::WriteChartXML(&Chart, s, true, true);
    const std::vector<std::uint8_t> b = s.TakeBytes();
    QXmlStreamReader r(QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())));
    std::vector<std::string> out;
    // Collects the elements at any depth, so one list covers every object of the chart that stores
    // a transparency.
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Transparency"))
            out.push_back(r.attributes().value("value").toString().toStdString());
    // The reader also reports its end after a parse error, so without this check malformed XML
    // would pass for a short list.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

class BoxTransparency : public testing::TestWithParam<BoxCase> {};

} // namespace

// The Format tab offers a transparency only on a box that stores it; there, the value
// typed is in the binary, text and XML forms and comes back, and the default is not stored.
TEST_P(BoxTransparency, OfferedOnlyWhereASaveKeepsIt)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    // The marks case asks for series 0, both here and in the loaded chart, so a series has to
    // exist and be saved with the chart.
    auto *series = new TLineSeries(&chart);
    series->SetParentChart(&chart);
    series->AddPointXY(1, 2);
    TTeeCustomShape *box = GetParam().box(chart);
    // Taken before the editor exists, so anything that merely binding the box changed would appear
    // in the comparison below.
    const std::multiset<std::string> fresh = TextLines(chart);

    Host h;
    TFormTeeShape *e = TeeCustomShapeEditor::EmbedShapeEditorPages(*h.pages, box);
    h.pages->OnChange = [e](TObject *Sender) { e->PC1Change(Sender); };
    ClickTab(h.pages, "Format");
    TControl *edit = e->Control("EShadowTransp");
    ASSERT_TRUE(edit);
    // The edit and its label must agree with the case table. For a box that stores nothing the
    // test ends here, since there is no value to type.
    EXPECT_EQ(edit->Visible(), GetParam().stored != nullptr);
    EXPECT_EQ(e->Control("LTransp")->Visible(), edit->Visible());
    if (!edit->Visible())
        return;
    TypeOver(edit, "40");
    // Stops the test if the value did not arrive, because every comparison below is about how this
    // 40 is saved.
    ASSERT_EQ(box->Transparency(), 40);
    Shot(h.form, std::string("box-transparency-") + GetParam().name);
    // one line more in the text form, and none other changed: the default was not stored
    std::vector<std::string> added, gone;
    const std::multiset<std::string> now = TextLines(chart);
    // Both ranges must be sorted, which a multiset guarantees. Repeats are counted: a line found
    // twice now and once before is added once. A line whose value changed would be in both
    // results, its new text in added and its old text in gone, so an empty gone rules that out.
    std::set_difference(now.begin(), now.end(), fresh.begin(), fresh.end(), std::back_inserter(added));
    std::set_difference(fresh.begin(), fresh.end(), now.begin(), now.end(), std::back_inserter(gone));
    EXPECT_EQ(added, std::vector<std::string>{GetParam().stored});
    EXPECT_EQ(gone, std::vector<std::string>{});

    // Each form is read into a new chart that never had the value, so the 40 can only come from
    // the stream.
    for (bool asText : {false, true}) {
        SCOPED_TRACE(asText ? "text form" : "binary form");
        TChart loaded(nullptr);
        TMemoryStream in(Saved(chart, asText));
        TeeStore::ReadChartStream(&loaded, in);
        EXPECT_EQ(GetParam().box(loaded)->Transparency(), 40);
    }
    const std::vector<std::string> inXml = XmlTransparencies(chart);
    // Other boxes may write transparencies of their own, so only the entries equal to 40 are
    // counted, and exactly one box was given that value.
    EXPECT_EQ(std::count(inXml.begin(), inXml.end(), "40"), 1);
}

// The names in the table become part of the test names, so they have to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Boxes, BoxTransparency, testing::ValuesIn(kBoxes),
                         [](const testing::TestParamInfo<BoxCase> &i) { return std::string(i.param.name); });

