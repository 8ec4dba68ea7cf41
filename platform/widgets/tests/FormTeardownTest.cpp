// A form hands its controls handlers that call back into it. When the form is freed, its
// own destructor has run before its controls go: nothing a control does while it is torn
// down (its items cleared, its pages freed, the focus leaving it) may reach such a handler.
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a handler saw: the names of the handlers called after the form's own part was gone.
struct TeardownLog {
    bool FormGone = false;
    std::vector<std::string> LateCalls;
};

// A form whose handlers note when they are called after its destructor ran. They reach
// the log through a shared pointer, never through the form, so the test itself stays sound.
class TTeardownForm : public TForm {
public:
    TTeardownForm(std::shared_ptr<TeardownLog> Log) : TForm(nullptr), log_(std::move(Log)) {}
    ~TTeardownForm() override { log_->FormGone = true; }

    TNotifyEvent Handler(const std::string &Name)
    {
        return [log = log_, Name](TObject *) {
            if (log->FormGone)
                log->LateCalls.push_back(Name);
        };
    }
    std::shared_ptr<TeardownLog> Log() const { return log_; }

private:
    std::shared_ptr<TeardownLog> log_;
};

struct TeardownCase {
    std::string Name;
    // Puts controls with handlers on the form, in the state a user leaves them in.
    std::function<void(TTeardownForm &)> Build;
};

void PrintTo(const TeardownCase &c, std::ostream *os) { *os << c.Name; }

class FormTeardown : public testing::TestWithParam<TeardownCase> {};

TEST_P(FormTeardown, NoHandlerOfTheFormRunsWhileItsControlsAreFreed)
{
    auto log = std::make_shared<TeardownLog>();
    {
        auto *form = new TTeardownForm(log);
        form->SetBounds(0, 0, 320, 240);
        GetParam().Build(*form);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Host()));
        QApplication::processEvents();
        delete form;
    }
    QApplication::processEvents();
    EXPECT_TRUE(log->FormGone);
    EXPECT_EQ(log->LateCalls, std::vector<std::string>{});
}

template <typename T>
T *Put(TTeardownForm &Form, TWinControl *Parent, int Top)
{
    auto *c = new T(&Form);
    c->SetParent(Parent ? Parent : &Form);
    c->SetBounds(8, Top, 150, 60);
    return c;
}

std::vector<TeardownCase> TeardownCases()
{
    return {
        {"TreeWithASelectedNode",
         [](TTeardownForm &f) {
             auto *tree = Put<TTreeView>(f, nullptr, 8);
             TTreeNode *a = tree->Items().Add(nullptr, "A");
             tree->Items().AddChild(a, "A1");
             tree->Items().Add(nullptr, "B");
             auto log = f.Log();
             tree->OnChange = [log](TObject *, TTreeNode *) {
                 if (log->FormGone)
                     log->LateCalls.push_back("tree OnChange");
             };
             tree->OnChanging = [log](TObject *, TTreeNode *, bool &) {
                 if (log->FormGone)
                     log->LateCalls.push_back("tree OnChanging");
             };
             tree->SetSelected(a->Item(0));
         }},
        {"TreeOwnedByTheFormInsideAPanel",
         [](TTeardownForm &f) {
             auto *panel = Put<TPanel>(f, nullptr, 8);
             panel->SetAlign(Controls::alClient);
             auto *tree = Put<TTreeView>(f, panel, 8);
             tree->Items().Add(nullptr, "A");
             auto log = f.Log();
             tree->OnChange = [log](TObject *, TTreeNode *) {
                 if (log->FormGone)
                     log->LateCalls.push_back("tree OnChange");
             };
             tree->SetSelected(tree->Items().GetFirstNode());
         }},
        {"PageControlOnItsSecondPage",
         [](TTeardownForm &f) {
             auto *pages = Put<TPageControl>(f, nullptr, 8);
             for (const char *caption : {"One", "Two", "Three"}) {
                 auto *sheet = new TTabSheet(&f);
                 sheet->SetPageControl(pages);
                 sheet->SetCaption(caption);
             }
             pages->SetActivePageIndex(1);
             pages->OnChange = f.Handler("pages OnChange");
             pages->OnChanging = [log = f.Log()](TObject *, bool &) {
                 if (log->FormGone)
                     log->LateCalls.push_back("pages OnChanging");
             };
         }},
        {"FocusedEditBesideAnotherEdit",
         [](TTeardownForm &f) {
             auto *first = Put<TEdit>(f, nullptr, 8);
             auto *second = Put<TEdit>(f, nullptr, 80);
             for (TEdit *e : {first, second}) {
                 e->OnExit = f.Handler("edit OnExit");
                 e->OnEnter = f.Handler("edit OnEnter");
                 e->OnChange = f.Handler("edit OnChange");
             }
             f.OnShow = [second](TObject *) { second->SetFocus(); };
         }},
        {"ListAndComboWithASelection",
         [](TTeardownForm &f) {
             auto *list = Put<TListBox>(f, nullptr, 8);
             list->Items().Add("a");
             list->Items().Add("b");
             list->SetItemIndex(1);
             list->OnClick = f.Handler("list OnClick");
             auto *combo = Put<TComboBox>(f, nullptr, 80);
             combo->Items().Add("a");
             combo->Items().Add("b");
             combo->SetItemIndex(1);
             combo->OnChange = f.Handler("combo OnChange");
             combo->OnSelect = f.Handler("combo OnSelect");
         }},
        {"ControlsThatResizeWithTheForm",
         [](TTeardownForm &f) {
             auto *top = Put<TPanel>(f, nullptr, 8);
             top->SetAlign(Controls::alTop);
             auto *rest = Put<TPanel>(f, nullptr, 80);
             rest->SetAlign(Controls::alClient);
             top->OnResize = f.Handler("top panel OnResize");
             rest->OnResize = f.Handler("client panel OnResize");
             f.OnResize = f.Handler("form OnResize");
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Controls, FormTeardown, testing::ValuesIn(TeardownCases()),
                         [](const testing::TestParamInfo<TeardownCase> &i) { return i.param.Name; });

// The colour of a pixel of the window on the screen, once pending events are handled: what
// the window last painted there.
TColor ScreenPixel(TCustomForm &Form, int X, int Y)
{
    QApplication::processEvents();
    QWidget *window = Form.Host()->window();
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    const QRgb p = shot.pixel(Form.Host()->mapTo(window, QPoint(X, Y)));
    return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

// A control freed while its window shows (a page's previews freed with the page) goes from
// the screen, the window showing what lay under it, whether or not the focus was in it; the
// focus is never left on a freed control and the other controls go on.
class ControlFreedWhileShown : public testing::TestWithParam<bool> {};

TEST_P(ControlFreedWhileShown, GoesFromTheScreenAndLeavesTheFocusSound)
{
    const bool focusInside = GetParam();
    TForm form(nullptr);
    form.SetBounds(0, 0, 320, 240);
    form.SetColor(clYellow);
    auto *keep = new TEdit(&form);
    keep->SetParent(&form);
    keep->SetBounds(200, 8, 100, 21);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(8, 8, 150, 100);
    panel->SetColor(clRed);
    auto *inner = new TEdit(&form);
    inner->SetParent(panel);
    inner->SetBounds(8, 60, 100, 21);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    (focusInside ? static_cast<TWinControl *>(inner) : keep)->SetFocus();
    ASSERT_EQ(ScreenPixel(form, 20, 20), clRed);
    const QPointer<QWidget> innerHost(inner->Host()), panelHost(panel->Host());
    delete panel;
    EXPECT_EQ(ScreenPixel(form, 20, 20), clYellow) << "the form's face shows where the panel was";
    EXPECT_EQ(ScreenPixel(form, 40, 75), clYellow) << "and where the edit in it was";
    EXPECT_TRUE(innerHost.isNull());
    EXPECT_TRUE(panelHost.isNull());
    if (!focusInside) {
        EXPECT_EQ(QApplication::focusWidget(), keep->Host());
    }
    EXPECT_EQ(form.ControlCount(), 1);
    keep->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), keep->Host());
}

INSTANTIATE_TEST_SUITE_P(Focus, ControlFreedWhileShown, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "FocusInTheFreedControl" : "FocusElsewhere");
                         });

} // namespace
