// What the chart editor sets, a save keeps: for each page of the editor (the chart's own
// pages, the series page of the common kinds, every tool's editor) and each part a page
// edits (every title of the titles page, every axis of the axis page), every control a user
// can change on it is changed as a user changes it (a click on a check box or a radio
// button, a step through a list, a number typed, a colour, pen, pattern or gradient
// picked in its dialog). Each change must alter what the chart stores; after the changes
// made on each tab, the chart read back from the binary form must store exactly what the
// edited one stores; after all the changes of a page, so must the chart read back from
// the text form, and the XML form must hold every value the text form holds. A control
// that changes nothing stored fails, unless what it changes is a view of the editor, not
// a setting (the commented list below).
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/editor/tests/StreamFormValues.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/tests/SettingsHome.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace EditorTestKit;

namespace {

using StreamBytes = std::vector<std::uint8_t>;

void RegisterEverything()
{
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeLegendScrollBar::Register();
    TeeSeriesKinds::Register();
    TeeStore::RegisterChartClasses();
    TeeEditCha::Register();
}

// ---- what the pages hold that is no setting of the chart

// Controls that choose what the page shows, not what the chart stores: driving them
// would move the page to another object in the middle of the walk.
const std::set<std::string> kChoosers = {
    "TFormTeeTitle.CBTitles",   // which title the page edits
    "TFormTeeSeries.CBSeries",  // which series the page edits
    "TFibonacciEditor.ELevel",  // which level the page edits
};

// Controls whose change is deliberately not stored: a view of the editor or a state of
// the drawing, not a setting of the chart, a series or a tool.
const std::set<std::string> kViewOnly = {
    "TSeriesStatsEditor.MemoInfo",    // the statistics of the series, shown to be read and copied
    "TFibonacciEditor.ELevelValue",   // the chosen level's value, shown only
    "TVideoToolEditor.EFile",         // the file the next recording writes, not kept with the tool
    "TVideoPlayerEditor.RBOther",     // the picture that shows the video while it plays,
    "TVideoPlayerEditor.CBDisplay",   // chosen for the playing and not kept with the tool
};

// Pages of a page that are not walked: the data of a series and where it comes from,
// which are no settings.
const std::set<std::string> kSkippedSheets = {
    "TFormTeeSeries.TabDataSource",
};

// ---- the answers a user gives in the dialogs the controls open

// Colour dialogs are answered with another colour; every other prompt is recorded (a
// control should not need one) and cancelled.
class TAnswers : public TDialogService {
public:
    TAnswers() { previous_ = Application().InstallDialogs(this); }
    ~TAnswers() override { Application().InstallDialogs(previous_); }
    std::vector<std::string> Prompts;

    TModalResult MessageBox(const std::string &Text, const std::string &, TMsgButtons, TMsgDlgType) override
    {
        Prompts.push_back("message \"" + Text + "\"");
        return Dialogs::mrCancel;
    }
    bool InputQuery(const std::string &, const std::string &Prompt, std::string &) override
    {
        Prompts.push_back("input \"" + Prompt + "\"");
        return false;
    }
    std::string OpenFileName(const TFileDialogOptions &) override
    {
        Prompts.push_back("open file");
        return {};
    }
    std::string SaveFileName(const TFileDialogOptions &) override
    {
        Prompts.push_back("save file");
        return {};
    }
    bool ChooseColor(const std::string &, std::int32_t &Color) override
    {
        Color = Color == 0x123456 ? 0x654321 : 0x123456;
        return true;
    }
    bool ChooseColorCustom(const std::string &Title, std::int32_t &Color, std::vector<std::int32_t> &) override
    {
        return ChooseColor(Title, Color);
    }
    bool ChooseFont(const std::string &, TFontChoice &) override
    {
        Prompts.push_back("font");
        return false;
    }
    std::string ClipboardText() override { return {}; }
    void SetClipboardText(const std::string &) override {}
    void SetClipboardImage(const QImage &) override {}
    void SetBusy(bool Busy) override { previous_->SetBusy(Busy); }
    void ProcessMessages() override { previous_->ProcessMessages(); }
    SysUtils::TDateTime Now() override { return previous_->Now(); }

private:
    TDialogService *previous_ = nullptr;
};

// Runs Act on the modal T the next action opens; nothing when none opens.
template <typename T>
class TInDialog {
public:
    explicit TInDialog(std::function<void(T &)> Act) : live_(std::make_shared<bool>(true))
    {
        QTimer::singleShot(0, [live = live_, Act] {
            if (!*live)
                return;
            *live = false;
            T *d = Shown<T>();
            if (!d)
                return;
            Act(*d);
            if (d->Modal() && d->ModalResult() == Dialogs::mrNone)
                d->SetModalResult(Dialogs::mrCancel);
        });
    }
    ~TInDialog() { *live_ = false; }

private:
    std::shared_ptr<bool> live_;
};

// ---- the stream forms

StreamBytes Saved(TCustomChart &Chart, bool AsText)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(&Chart, s, true, AsText);
    return s.TakeBytes();
}

std::string TextOf(TCustomChart &Chart)
{
    const StreamBytes b = Saved(Chart, true);
    return std::string(b.begin(), b.end());
}

std::string XmlOf(TCustomChart &Chart)
{
    TMemoryStream s;
    TeeStore::WriteChartXML(&Chart, s, true, true);
    const StreamBytes b = s.TakeBytes();
    return std::string(b.begin(), b.end());
}

std::multiset<std::string> Lines(const std::string &Text)
{
    std::multiset<std::string> out;
    std::istringstream in(Text);
    for (std::string l; std::getline(in, l);)
        out.insert(l);
    return out;
}

// What A holds and B does not.
template <typename Set>
Set Minus(const Set &A, const Set &B)
{
    Set out;
    std::set_difference(A.begin(), A.end(), B.begin(), B.end(), std::inserter(out, out.end()));
    return out;
}

// ---- walking a page

std::string KeyOf(const TControl &C)
{
    const TComponent *owner = C.Owner();
    return std::string(owner ? owner->ClassName() : "?") + "." + C.Name();
}

void Collect(TWinControl &Root, std::vector<TControl *> &Own, std::vector<TPageControl *> &Pages)
{
    for (int i = 0; i < Root.ControlCount(); ++i) {
        TControl *c = Root.Controls(i);
        if (auto *pc = dynamic_cast<TPageControl *>(c)) {
            Pages.push_back(pc);
            continue;
        }
        Own.push_back(c);
        if (auto *w = dynamic_cast<TWinControl *>(c))
            Collect(*w, Own, Pages);
    }
}

TUpDown *UpDownOf(TControl &Edit)
{
    TWinControl *parent = Edit.Parent();
    for (int i = 0; parent && i < parent->ControlCount(); ++i)
        if (auto *ud = dynamic_cast<TUpDown *>(parent->Controls(i)); ud && ud->Associate() == &Edit)
            return ud;
    return nullptr;
}

// A number one step away from the text, written as the text writes numbers; empty when
// the text is no number.
std::string NextNumber(const std::string &Text)
{
    std::string t = Text;
    std::replace(t.begin(), t.end(), ',', '.');
    char *end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (t.empty() || !end || *end)
        return {};
    std::string out = QString::number(v + 1, 'g', 15).toStdString();
    if (Text.find(',') != std::string::npos)
        std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

class TPageWalk {
public:
    TPageWalk(TChart &Chart, TAnswers &Answers) : chart_(Chart), answers_(Answers)
    {
        current_ = Saved(chart_, false);
        // What the chart read back cannot hold even before any change is no finding of a
        // control (the store's own tests cover it): it is noted once and left out.
        const std::string text = TextOf(chart_);
        for (bool asText : {false, true})
            for (const std::string &l : Minus(Lines(text), Lines(ReadBack(asText))))
                reported_.insert(l);
        for (const auto &v : Minus(StreamFormValues::TextValues(text), StreamFormValues::XmlValues(XmlOf(chart_))))
            reported_.insert("xml " + v.first);
    }

    std::vector<std::string> Failures;
    int Driven = 0;

    // The binary form is read back after the changes of each tab; the text form, read by
    // the same reader through its conversion, and the XML form once for the whole page.
    void Finish(const std::string &Where)
    {
        const std::string text = TextOf(chart_);
        refused_.clear();
        Report(Where + " (all changes)", "text", text, ReadBack(true));
        const StreamFormValues::TValues inXml = StreamFormValues::XmlValues(XmlOf(chart_));
        for (const auto &v : StreamFormValues::TextValues(text))
            if (inXml.count(v) == 0 && reported_.insert("xml " + v.first).second)
                Failures.push_back(Where + " (all changes): XML form without " + v.first + " = " + v.second);
    }

    void Walk(TWinControl &Root, const std::string &Where)
    {
        std::vector<TControl *> own;
        std::vector<TPageControl *> pages;
        Collect(Root, own, pages);
        // A control freed by a change (a page rebuilt) takes its window with it.
        std::map<TControl *, QPointer<QWidget>> alive;
        for (TControl *c : own)
            alive[c] = c->Host();
        for (TPageControl *pc : pages)
            alive[pc] = pc->Host();
        for (TControl *c : own)
            if (alive[c])
                Drive(*c, Where);
        ReadBackChanges(Where);
        for (TPageControl *pc : pages) {
            if (!alive[pc])
                continue;
            QPointer<QTabBar> bar = pc->Host()->findChild<QTabBar *>();
            for (int i = 0; bar && i < bar->count(); ++i) {
                if (!alive[pc] || !bar)
                    break;
                if (!bar->isTabVisible(i) || !bar->isTabEnabled(i))
                    continue;
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
                QApplication::processEvents();
                TTabSheet *sheet = pc->ActivePage();
                if (!sheet || kSkippedSheets.count(KeyOf(*sheet)) > 0)
                    continue;
                Walk(*sheet, Where + "/" + sheet->Caption());
            }
        }
    }

private:
    std::string ReadBack(bool AsText)
    {
        TChart loaded(nullptr);
        TMemoryStream in(Saved(chart_, AsText));
        TeeStore::ReadChartStream(&loaded, in, [&](TReader &, const std::string &m) {
            refused_.push_back(m);
            return true;
        });
        return TextOf(loaded);
    }

    void Drive(TControl &C, const std::string &Where)
    {
        if (!C.Showing() || !C.Host()->isEnabled() || kChoosers.count(KeyOf(C)) > 0)
            return;
        const std::string what = Where + "/" + C.Name() + " (" + KeyOf(C) + ")";
        const std::size_t prompts = answers_.Prompts.size();
        std::string acted;
        try {
            acted = Act(C);
        } catch (const std::exception &e) {
            Failures.push_back(what + ": raised " + e.what());
        }
        QApplication::processEvents();
        for (std::size_t i = prompts; i < answers_.Prompts.size(); ++i)
            Failures.push_back(what + ": " + acted + ", showed " + answers_.Prompts[i]);
        if (acted.empty())
            return;
        // A control that showed a value another control has since changed (two controls
        // of one setting) meets a stale view on the first change; a user changes it again.
        if (Saved(chart_, false) == current_) {
            try {
                Act(C);
            } catch (const std::exception &e) {
                Failures.push_back(what + ": raised " + e.what());
            }
            QApplication::processEvents();
        }
        Check(what + ", " + acted, KeyOf(C));
    }

    // What was done, empty when the control is not one to drive.
    std::string Act(TControl &C)
    {
        if (auto *b = dynamic_cast<TButtonColor *>(&C)) {
            Click(b);
            return "changed";
        }
        if (auto *b = dynamic_cast<TButtonPen *>(&C)) {
            TInDialog<TPenDialog> script([](TPenDialog &d) {
                auto *width = d.Control<TEdit>("SEWidth");
                auto *ud = d.Control<TUpDown>("UDWidth");
                if (width && ud && width->Showing() && width->Host()->isEnabled())
                    TypeOver(width, std::to_string(ud->Position() < ud->Max ? ud->Position() + 1 : ud->Position() - 1));
                else
                    Click(d.Control("CBVisible"));
                Click(d.Control("BOk"));
            });
            Click(b);
            return "changed";
        }
        if (auto *b = dynamic_cast<TButtonGradient *>(&C)) {
            TInDialog<TTeeGradientEditor> script([](TTeeGradientEditor &d) {
                auto *visible = d.Find<TCheckBox>("CBVisible");
                ClickAt(visible, 7, visible->Height() / 2);
                Click(d.Find<TButton>("BOk"));
            });
            Click(b);
            return "changed";
        }
        if (auto *b = dynamic_cast<TButton *>(&C)) {
            std::string caption = b->Caption();
            caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
            if (caption.rfind("Pattern", 0) != 0)
                return {}; // other buttons add, delete or open other windows
            TInDialog<TBrushDialog> script([](TBrushDialog &d) {
                auto *styles = d.Control<TListBox>("LStyle");
                styles->SetFocus();
                QTest::keyClick(styles->Host(), styles->ItemIndex() + 1 < styles->Items().Count() ? Qt::Key_Down : Qt::Key_Up);
                Click(d.Control("Button2"));
            });
            Click(b);
            return "changed";
        }
        if (auto *box = dynamic_cast<TCheckBox *>(&C)) {
            const bool was = box->Checked();
            const bool rightToLeft = box->Host()->layoutDirection() == Qt::RightToLeft;
            ClickAt(box, rightToLeft ? box->Width() - 7 : 7, box->Height() / 2);
            if (box->Checked() == was) {
                box->SetFocus();
                QTest::keyClick(box->Host(), Qt::Key_Space);
            }
            return "changed";
        }
        if (auto *radio = dynamic_cast<TRadioButton *>(&C)) {
            if (radio->Checked())
                return {};
            Click(radio);
            return "changed";
        }
        if (auto *combo = dynamic_cast<TComboBox *>(&C)) {
            const int n = combo->Items().Count();
            if (n < 2)
                return {};
            combo->SetFocus();
            QTest::keyClick(combo->Host(), combo->ItemIndex() + 1 < n ? Qt::Key_Down : Qt::Key_Up);
            return "changed";
        }
        if (auto *edit = dynamic_cast<TEdit *>(&C)) {
            const std::string was = edit->Text();
            std::string text;
            if (TUpDown *ud = UpDownOf(*edit)) {
                // one down where the range allows: the digits typed on the way (a "9" of
                // "99") then stay inside what the page accepts
                const int now = std::atoi(edit->Text().c_str());
                text = std::to_string(now > ud->Min ? now - 1 : now + 1);
            } else {
                text = NextNumber(edit->Text());
                if (text.empty())
                    text = edit->Text() + "x";
            }
            TypeOver(edit, text);
            return "typed " + text + " over " + was;
        }
        if (auto *memo = dynamic_cast<TMemo *>(&C)) {
            memo->SetFocus();
            QTest::keyClick(memo->Host(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(memo->Host(), "x");
            return "changed";
        }
        if (auto *bar = dynamic_cast<TTrackBar *>(&C)) {
            bar->SetFocus();
            QTest::keyClick(bar->Host(), bar->Position() < bar->Max() ? Qt::Key_Right : Qt::Key_Left);
            return "changed";
        }
        if (auto *bar = dynamic_cast<TScrollBar *>(&C)) {
            const int was = bar->Position();
            bar->SetFocus();
            for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
                QTest::keyClick(bar->Host(), k);
                if (bar->Position() != was)
                    break;
            }
            return "changed";
        }
        return {};
    }

    void Check(const std::string &What, const std::string &Key)
    {
        ++Driven;
        const StreamBytes after = Saved(chart_, false);
        if (after == current_) {
            if (kViewOnly.count(Key) == 0)
                Failures.push_back(What + ": the change is not stored");
            return;
        }
        current_ = after;
        unread_ = true;
    }

    // The chart read back from the binary form, after the changes made on one page of a
    // page (a read costs what several changes cost).
    void ReadBackChanges(const std::string &Where)
    {
        if (!unread_)
            return;
        unread_ = false;
        TChart loaded(nullptr);
        refused_.clear();
        {
            TMemoryStream in(current_);
            TeeStore::ReadChartStream(&loaded, in, [&](TReader &, const std::string &m) {
                refused_.push_back(m);
                return true;
            });
        }
        if (refused_.empty() && Saved(loaded, false) == current_)
            return;
        Report(Where, "binary", TextOf(chart_), TextOf(loaded));
    }

    // What the chart read back from a form lacks of what the chart holds, and what the
    // reader refused.
    void Report(const std::string &What, const char *Form, const std::string &Now, const std::string &Back)
    {
        for (const std::string &m : refused_)
            if (reported_.insert(m).second)
                Failures.push_back(What + ": " + Form + " form refused: " + m);
        for (const std::string &l : Minus(Lines(Now), Lines(Back)))
            if (reported_.insert(l).second)
                Failures.push_back(What + ": " + Form + " form read back without \"" + l + "\"");
    }

    TChart &chart_;
    TAnswers &answers_;
    StreamBytes current_;
    bool unread_ = false;
    std::vector<std::string> refused_;
    std::set<std::string> reported_;
};

// ---- the cases: the chart's pages, the series page of the common kinds, the tool editors

enum class TPageKind { Chart, Series, Tool };

struct PageCase {
    std::string Name;
    TPageKind Kind = TPageKind::Chart;
    TeeEdit::TChartEditorTab Tab = TeeEdit::cetGeneral;
    std::string ClassName; // the series kind or the tool class
    // The control that chooses which of several parts the page edits (the titles, the
    // axes): the page is walked for each of its parts in turn. Empty where it edits one.
    std::string Chooser = {};
};

void PrintTo(const PageCase &c, std::ostream *os) { *os << c.Name; }

const TTeeClassRef *SeriesKind(const std::string &Name)
{
    const TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        if (!t->FunctionClass && t->SeriesClass && t->SeriesClass.Name() == Name)
            return &t->SeriesClass;
    }
    return nullptr;
}

std::vector<PageCase> Cases()
{
    RegisterEverything();
    using namespace TeeEdit;
    std::vector<PageCase> out = {
        {"General", TPageKind::Chart, cetGeneral, {}}, {"Axis", TPageKind::Chart, cetAxis, {}, "LBAxes"},
        {"Titles", TPageKind::Chart, cetTitles, {}, "CBTitles"}, {"Legend", TPageKind::Chart, cetLegend, {}},
        {"Panel", TPageKind::Chart, cetPanel, {}},     {"Paging", TPageKind::Chart, cetPaging, {}},
        {"Walls", TPageKind::Chart, cetWalls, {}},     {"ThreeD", TPageKind::Chart, cet3D, {}},
    };
    for (const char *kind : {"TLineSeries", "TBarSeries", "THorizBarSeries", "TAreaSeries", "TPointSeries",
                             "TPieSeries", "TFastLineSeries", "THorizLineSeries", "TBubbleSeries"})
        out.push_back({kind, TPageKind::Series, cetSeriesGeneral, kind});
    const TTeeToolTypes &tools = Chart::ToolTypesList();
    std::set<std::string> seen;
    for (int i = 0; i < tools.Count(); ++i) {
        const TTeeClassRef tool = tools.GetToolClass(i);
        if (!seen.insert(tool.Name()).second)
            continue;
        std::unique_ptr<TTeeCustomTool> probe(dynamic_cast<TTeeCustomTool *>(tool.Create(nullptr)));
        if (probe && Classes::GetClass(probe->EditorClassName()))
            out.push_back({tool.Name(), TPageKind::Tool, cetTools, tool.Name()});
    }
    return out;
}

// How many parts the page's chooser offers; 0 without one.
int PartCount(TWinControl &Page, const std::string &Chooser)
{
    if (Chooser.empty())
        return 0;
    TComponent *c = Page.FindComponent(Chooser);
    if (auto *list = dynamic_cast<TListBox *>(c))
        return list->Items().Count();
    if (auto *combo = dynamic_cast<TComboBox *>(c))
        return combo->Items().Count();
    ADD_FAILURE() << "no chooser " << Chooser;
    return 0;
}

// Chooses the page's part at Index as a user does (a click on the list's row, the list's
// item picked by keys) and names it.
std::string ChoosePart(TWinControl &Page, const std::string &Chooser, int Index)
{
    TComponent *c = Page.FindComponent(Chooser);
    if (auto *list = dynamic_cast<TListBox *>(c)) {
        auto *rows = qobject_cast<QListWidget *>(list->Host());
        if (!rows || !rows->item(Index)) {
            ADD_FAILURE() << "no row " << Index << " in " << Chooser;
            return {};
        }
        rows->scrollToItem(rows->item(Index));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->item(Index)).center());
        QApplication::processEvents();
        EXPECT_EQ(list->ItemIndex(), Index) << Chooser;
        return list->Items()[Index];
    }
    auto *combo = dynamic_cast<TComboBox *>(c);
    if (!combo)
        return {};
    PickItem(combo, Index);
    QApplication::processEvents();
    EXPECT_EQ(combo->ItemIndex(), Index) << Chooser;
    return combo->Items()[Index];
}

class EditorSettingsKept : public SettingsHome, public testing::WithParamInterface<PageCase> {};

TEST_P(EditorSettingsKept, EveryControlsChangeIsStoredAndReadBack)
{
    RegisterEverything();
    const PageCase &c = GetParam();
    TChart chart(nullptr);
    chart.SetName("Chart1");
    chart.SetBounds(0, 0, 400, 300);
    const TTeeClassRef *kind = SeriesKind(c.Kind == TPageKind::Series ? c.ClassName : "TLineSeries");
    ASSERT_TRUE(kind) << c.ClassName;
    TChartSeries *series = Chart::CreateNewSeries(&chart, &chart, *kind);
    series->SetName("Series1");
    series->FillSampleValues(8);
    if (c.Kind == TPageKind::Tool) {
        const TTeeToolTypes &tools = Chart::ToolTypesList();
        for (int i = 0; i < tools.Count(); ++i)
            if (tools.GetToolClass(i).Name() == c.ClassName) {
                auto *t = dynamic_cast<TTeeCustomTool *>(tools.GetToolClass(i).Create(&chart));
                t->SetName("Tool1");
                t->SetParentChart(&chart);
                if (auto *withSeries = dynamic_cast<TTeeCustomToolSeries *>(t))
                    withSeries->SetSeries(series);
                if (auto *withAxis = dynamic_cast<TTeeCustomToolAxis *>(t))
                    withAxis->SetAxis(chart.LeftAxis());
                break;
            }
        ASSERT_EQ(chart.Tools().Count(), 1);
    }

    TAnswers answers;
    TChartEditor ce(nullptr);
    ce.SetChart(&chart);
    ce.DefaultTab = c.Tab;
    if (c.Kind == TPageKind::Series)
        ce.SetSeries(series);
    std::vector<std::string> failures;
    int driven = 0;
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        TWinControl *root = nullptr;
        switch (c.Kind) {
        case TPageKind::Chart: root = f.PageForm(f.SheetOf(c.Tab)); break;
        case TPageKind::Series: root = f.SeriesPage(); break;
        case TPageKind::Tool: {
            TTabSheet *sheet = f.Tab("TabTools");
            auto *page = sheet && sheet->ControlCount() > 0 ? dynamic_cast<TFormTeeTools *>(sheet->Controls(0)) : nullptr;
            ASSERT_TRUE(page);
            if (!page->ToolEditor()) {
                page->LBTools()->SetItemIndex(0);
                page->LBToolsClick(page->LBTools());
            }
            ASSERT_TRUE(page->ToolEditor()) << "no editor for " << c.ClassName;
            root = page;
            break;
        }
        }
        ASSERT_TRUE(root);
        TPageWalk walk(chart, answers);
        const int parts = PartCount(*root, c.Chooser);
        for (int part = 0; part < std::max(parts, 1); ++part)
            walk.Walk(*root, parts > 0 ? c.Name + "/" + ChoosePart(*root, c.Chooser, part) : c.Name);
        walk.Finish(c.Name);
        failures = walk.Failures;
        driven = walk.Driven;
    });
    ce.Execute();

    EXPECT_GT(driven, 0);
    std::string report;
    for (const std::string &f : failures)
        report += "\n  " + f;
    EXPECT_TRUE(failures.empty()) << failures.size() << " controls' changes are lost:" << report;
}

INSTANTIATE_TEST_SUITE_P(Pages, EditorSettingsKept, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PageCase> &i) { return i.param.Name; });

} // namespace
