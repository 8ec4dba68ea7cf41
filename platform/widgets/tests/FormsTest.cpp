// Windows: the modal cycle of a form opened and freed by its opener, the main form
// ending the application's loop, border styles, minimum size and centring, and the
// published properties through which form descriptions configure the controls.
#include "platform/Forms.h"
#include "platform/widgets/CustomForms.h"
#include "platform/TypInfo.h"
#include "platform/widgets/StdCtrls.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// A small dialog as the program's windows build them: an edit, OK and Cancel.
struct RunDialog {
    TForm *form;
    TEdit *edit;
    TButton *ok;
    TButton *cancel;

    explicit RunDialog(TComponent *opener)
    {
        form = new TForm(opener);
        form->SetCaption("VELMORA: Monte Carlo Modeling");
        form->SetBorderStyle(Forms::bsDialog);
        form->SetPosition(Forms::poScreenCenter);
        form->SetBounds(0, 0, 360, 200);
        auto *first = new TEdit(form);
        first->SetParent(form);
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetTop(30);
        ok = new TButton(form);
        ok->SetParent(form);
        ok->SetBounds(100, 150, 75, 25);
        ok->SetCaption("Run");
        ok->SetDefault(true);
        ok->SetModalResult(Dialogs::mrOk);
        cancel = new TButton(form);
        cancel->SetParent(form);
        cancel->SetBounds(200, 150, 75, 25);
        cancel->SetCaption("Close");
        cancel->SetCancel(true);
        cancel->SetModalResult(Dialogs::mrCancel);
        form->SetActiveControl(edit);
    }
};

struct ModalCase {
    const char *name;
    std::function<void(RunDialog &)> act;
    TModalResult expected;
};

void PrintTo(const ModalCase &c, std::ostream *os) { *os << c.name; }

class ModalCycle : public ::testing::TestWithParam<ModalCase> {};

TEST_P(ModalCycle, EndsWithTheResultAndTheOpenerFreesTheWindow)
{
    TForm opener(nullptr);
    RunDialog d(&opener);
    bool focusedAtStart = false;
    QTimer::singleShot(0, [&] {
        focusedAtStart = d.edit->Focused() || d.form->ActiveControl() == d.edit;
        GetParam().act(d);
        // Whatever the action left undone must not leave the test waiting.
        QTimer::singleShot(0, d.form->Host(), [&] {
            if (d.form->Modal() && d.form->ModalResult() == Dialogs::mrNone) {
                ADD_FAILURE() << "the window is still modal";
                d.form->SetModalResult(Dialogs::mrAbort);
            }
        });
    });
    const TModalResult result = d.form->ShowModal();
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_EQ(d.form->ModalResult(), GetParam().expected);
    EXPECT_FALSE(d.form->Visible());
    EXPECT_TRUE(focusedAtStart);
    ASSERT_EQ(opener.ComponentCount(), 1);
    delete d.form; // freed right after it closed
    EXPECT_EQ(opener.ComponentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ModalCycle,
    ::testing::Values(
        ModalCase{"OkButtonClicked", [](RunDialog &d) { QTest::mouseClick(d.ok->Host(), Qt::LeftButton); }, Dialogs::mrOk},
        ModalCase{"EnterPressesTheDefaultButton",
                  [](RunDialog &d) { QTest::keyClick(d.edit->Host(), Qt::Key_Return); }, Dialogs::mrOk},
        ModalCase{"EscapePressesTheCancelButton",
                  [](RunDialog &d) { QTest::keyClick(d.edit->Host(), Qt::Key_Escape); }, Dialogs::mrCancel},
        ModalCase{"CloseGivesCancel", [](RunDialog &d) { d.form->Close(); }, Dialogs::mrCancel},
        ModalCase{"ResultSetByCode", [](RunDialog &d) { d.form->SetModalResult(Dialogs::mrRetry); }, Dialogs::mrRetry},
        ModalCase{"WindowCloseBox", [](RunDialog &d) { d.form->Host()->close(); }, Dialogs::mrCancel}),
    [](const ::testing::TestParamInfo<ModalCase> &c) { return std::string(c.param.name); });

// A handler of the modal window that fails (a record that cannot be posted when the window
// shows it, a close question or a close handler that raises): the failure reaches the
// opener, and the window is left hidden and no longer modal, so that the windows below it
// answer again and it opens and closes as before once its handler succeeds.
struct FailingModalCase {
    const char *name;
    void (*arm)(TForm &form, const bool &fail);
};

void PrintTo(const FailingModalCase &c, std::ostream *os) { *os << c.name; }

class FailingModalHandler : public ::testing::TestWithParam<FailingModalCase> {};

TEST_P(FailingModalHandler, LeavesTheWindowHiddenAndNotModal)
{
    TForm opener(nullptr);
    auto *form = new TForm(&opener);
    form->SetCaption("VELMORA: FITTING Database");
    form->SetBounds(0, 0, 320, 200);
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    bool fail = true;
    GetParam().arm(*form, fail);
    // The window is closed as soon as its loop runs; what one show left pending goes with
    // its context and never reaches the next show.
    auto closeFromLoop = [form](QObject *context) {
        QTimer::singleShot(0, context, [form, context] {
            form->Close();
            // A close that did not end the loop must not leave the test waiting.
            QTimer::singleShot(0, context, [form] {
                if (form->Modal() && form->ModalResult() == Dialogs::mrNone) {
                    ADD_FAILURE() << "the window does not close";
                    form->OnCloseQuery = nullptr;
                    form->OnClose = nullptr;
                    form->SetModalResult(Dialogs::mrAbort);
                }
            });
        });
    };
    auto first = std::make_unique<QObject>();
    closeFromLoop(first.get());
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
    first.reset();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Host()->isVisible());
    EXPECT_FALSE(form->Modal());
    EXPECT_EQ(form->Host()->windowModality(), Qt::NonModal);
    // What the windowing system holds for the top modal window: nothing is left blocking.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Shown again with the handler sound, it opens and closes the ordinary way.
    fail = false;
    QObject second;
    closeFromLoop(&second);
    EXPECT_EQ(form->ShowModal(), Dialogs::mrCancel);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Modal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FailingModalHandler,
    ::testing::Values(
        FailingModalCase{"OnShowRaises",
                         [](TForm &form, const bool &fail) {
                             form.OnShow = [&fail](TObject *) {
                                 if (fail)
                                     throw EInvalidOperation("Field 'SDHR' must have a value");
                             };
                         }},
        FailingModalCase{"OnCloseQueryRaises",
                         [](TForm &form, const bool &fail) {
                             form.OnCloseQuery = [&fail](TObject *, bool &) {
                                 if (fail)
                                     throw EInvalidOperation("'-' is not a valid floating point value");
                             };
                         }},
        FailingModalCase{"OnCloseRaises",
                         [](TForm &form, const bool &fail) {
                             form.OnClose = [&fail](TObject *, TCloseAction &) {
                                 if (fail)
                                     throw EInvalidOperation("Key violation");
                             };
                         }}),
    [](const ::testing::TestParamInfo<FailingModalCase> &c) { return std::string(c.param.name); });

TEST(Forms, ClosingTheMainFormEndsTheLoopAndOtherWindowsDoNot)
{
    TApplication app; // a private application object
    TForm *main = app.CreateForm<TForm>();
    TForm *other = app.CreateForm<TForm>();
    EXPECT_EQ(app.MainForm(), main);
    other->Show();
    other->Close();
    EXPECT_FALSE(app.Terminated());
    // A refused close keeps the program running.
    bool allow = false;
    main->OnCloseQuery = [&](TObject *, bool &can) { can = allow; };
    main->Show();
    main->Close();
    EXPECT_FALSE(app.Terminated());
    EXPECT_TRUE(main->Visible());
    allow = true;
    QTimer::singleShot(0, [&] { main->Close(); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(main->Visible());
}

TEST(Forms, BorderStylesMinimumSizeAndCentring)
{
    struct Case {
        TFormBorderStyle style;
        bool frameless;
        bool fixed;
    };
    const Case cases[] = {{Forms::bsSizeable, false, false}, {Forms::bsDialog, false, true}, {Forms::bsNone, true, true}};
    for (const Case &c : cases) {
        TForm form(nullptr);
        form.Constraints().MinWidth = 400;
        form.Constraints().MinHeight = 300;
        form.SetBounds(10, 10, 200, 100); // below the minimum: raised to it
        EXPECT_EQ(form.Width(), 400);
        EXPECT_EQ(form.Height(), 300);
        form.SetBorderStyle(c.style);
        form.SetPosition(Forms::poScreenCenter);
        form.Show();
        const QWidget *w = form.Host();
        EXPECT_EQ(bool(w->windowFlags() & Qt::FramelessWindowHint), c.frameless) << c.style;
        EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.fixed) << c.style;
        if (!c.fixed) {
            EXPECT_EQ(w->minimumWidth(), 400);
            EXPECT_EQ(w->minimumHeight(), 300);
        }
        const TRect s = TCustomForm::ScreenRect();
        EXPECT_EQ(form.Left(), s.Left + (s.Width() - 400) / 2);
        EXPECT_EQ(form.Top(), s.Top + (s.Height() - 300) / 2);
        form.Close();
    }
}

TEST(Forms, ActiveControlMustBelongToTheWindow)
{
    TForm form(nullptr);
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    TForm other(nullptr);
    auto *stranger = new TEdit(&other);
    stranger->SetParent(&other);
    form.SetActiveControl(edit);
    EXPECT_EQ(form.ActiveControl(), edit);
    EXPECT_THROW(form.SetActiveControl(stranger), EInvalidOperation);
    EXPECT_EQ(form.ActiveControl(), edit);
}

// ---- published properties ----------------------------------------------------------

TEST(PublishedControls, FormDescriptionPropertiesByName)
{
    TForm form(nullptr);
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    using namespace TypInfo;
    struct Case {
        const char *prop;
        const char *text;
    };
    const Case cases[] = {{"Left", "12"},
                          {"Top", "34"},
                          {"Width", "150"},
                          {"Height", "21"},
                          {"Align", "alBottom"},
                          {"Anchors", "[akLeft,akTop,akRight]"},
                          {"Text", "VELMORA"},
                          {"Color", "255"},
                          {"Visible", "False"},
                          {"Enabled", "False"},
                          {"Hint", "Number of rays to be traced"},
                          {"ShowHint", "True"},
                          {"TabOrder", "0"},
                          {"TabStop", "True"},
                          {"ReadOnly", "True"},
                          {"MaxLength", "10"}};
    for (const Case &c : cases) {
        SetPropText(edit, c.prop, c.text);
        EXPECT_EQ(GetPropText(edit, c.prop), c.text) << c.prop;
    }
    // The typed accessors see the same values.
    EXPECT_EQ(edit->Align(), Controls::alBottom);
    EXPECT_EQ(edit->Anchors(), (TAnchors{Controls::akLeft, Controls::akTop, Controls::akRight}));
    EXPECT_EQ(edit->Text(), "VELMORA");
    EXPECT_EQ(edit->Color(), 255);
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(edit->Hint(), "Number of rays to be traced");
    EXPECT_TRUE(edit->ReadOnly());
    // Sub-objects: the font and the size limits.
    EXPECT_EQ(GetObjectProp(edit, "Font"), &edit->Font());
    SetPropText(GetObjectProp(&form, "Constraints"), "MinWidth", "640");
    EXPECT_EQ(form.Constraints().MinWidth, 640);
    SetPropText(&form, "BorderStyle", "bsDialog");
    SetPropText(&form, "Position", "poScreenCenter");
    SetPropText(&form, "Caption", "VELMORA: RESULTS Database");
    EXPECT_EQ(form.BorderStyle(), Forms::bsDialog);
    EXPECT_EQ(form.Position(), Forms::poScreenCenter);
    EXPECT_EQ(form.Caption(), "VELMORA: RESULTS Database");
    EXPECT_THROW(SetPropText(edit, "Align", "alMiddle"), EPropertyError);
}

TEST(PublishedControls, OnlyWhatDiffersFromThePlatformDefaultsIsStored)
{
    using TypInfo::IsStoredProp;
    TForm form(nullptr);
    auto *edit = new TEdit(&form);
    auto *button = new TButton(&form);
    // Bounds are always written; fresh values are not.
    EXPECT_TRUE(IsStoredProp(edit, "Left"));
    EXPECT_TRUE(IsStoredProp(button, "Width"));
    EXPECT_FALSE(IsStoredProp(edit, "Align"));
    EXPECT_FALSE(IsStoredProp(edit, "Anchors"));
    EXPECT_FALSE(IsStoredProp(edit, "Visible"));
    EXPECT_FALSE(IsStoredProp(button, "ModalResult"));
    edit->SetAlign(Controls::alClient);
    button->SetModalResult(Dialogs::mrOk);
    button->SetVisible(false);
    EXPECT_TRUE(IsStoredProp(edit, "Align"));
    EXPECT_TRUE(IsStoredProp(button, "ModalResult"));
    EXPECT_TRUE(IsStoredProp(button, "Visible"));
    // An edit writes its Text, a button its Caption.
    edit->SetText("abc");
    button->SetCaption("Run");
    EXPECT_TRUE(IsStoredProp(edit, "Text"));
    EXPECT_FALSE(IsStoredProp(edit, "Caption"));
    EXPECT_TRUE(IsStoredProp(button, "Caption"));
    EXPECT_FALSE(IsStoredProp(button, "Text"));
    // The font and colour only when they are not the parent's.
    EXPECT_FALSE(IsStoredProp(edit, "Font"));
    edit->SetParentFont(false);
    EXPECT_TRUE(IsStoredProp(edit, "Font"));
    auto *label = new TLabel(&form);
    label->SetColor(clRed);
    label->SetParentColor(true);
    EXPECT_FALSE(IsStoredProp(label, "Color"));
    // The client size follows from the bounds.
    EXPECT_FALSE(IsStoredProp(&form, "ClientWidth"));
}

TEST(PublishedControls, ControlsAreCreatedByClassName)
{
    TForm form(nullptr); // registers the library's classes
    const char *names[] = {"TForm", "TEdit", "TMemo", "TComboBox", "TListBox", "TCheckBox", "TRadioButton",
                           "TButton", "TLabel", "TGroupBox", "TScrollBar", "TTimer"};
    for (const char *name : names) {
        TPersistent *made = Classes::CreateObject(name, &form);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->ClassName(), name);
        EXPECT_EQ(static_cast<TComponent *>(made)->Owner(), &form) << name;
        EXPECT_TRUE(made->InheritsFrom("TComponent")) << name;
    }
    EXPECT_TRUE(Classes::CreateObject("TButton", &form)->InheritsFrom("TWinControl"));
    EXPECT_FALSE(Classes::CreateObject("TLabel", &form)->InheritsFrom("TWinControl"));
}

} // namespace
