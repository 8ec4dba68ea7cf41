// What assistive technology (and a script reading the accessibility bus) learns of our
// controls: the role each one plays, its caption as its name without the accelerator mark,
// and the place it has on the screen.
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct TAccessibleCase {
    const char *name;
    std::function<TControl *(TCustomForm &)> make;
    QAccessible::Role role;
    QString text;
};

template <typename T>
TControl *Placed(TCustomForm &Form, const std::string &Caption)
{
    auto *control = new T(&Form);
    control->SetParent(&Form);
    control->SetBounds(10, 10, 120, 60);
    control->SetCaption(Caption);
    return control;
}

const TAccessibleCase kCases[] = {
    {"Label", [](TCustomForm &f) { return Placed<TLabel>(f, "&Name:"); }, QAccessible::StaticText, "Name:"},
    {"Panel", [](TCustomForm &f) { return Placed<TPanel>(f, "Options"); }, QAccessible::Pane, "Options"},
    {"GroupBox", [](TCustomForm &f) { return Placed<TGroupBox>(f, "Fr&ame"); }, QAccessible::Grouping, "Frame"},
    // A control hosted by a Qt widget keeps what Qt says of that widget.
    {"Button", [](TCustomForm &f) { return Placed<TButton>(f, "&Close"); }, QAccessible::PushButton, "Close"},
    {"CheckBox", [](TCustomForm &f) { return Placed<TCheckBox>(f, "&Visible"); }, QAccessible::CheckBox, "Visible"},
};

class AccessibleControl : public testing::TestWithParam<TAccessibleCase> {};

TEST_P(AccessibleControl, TellsItsRoleItsCaptionAndItsPlace)
{
    const TAccessibleCase &c = GetParam();
    TCustomForm form(nullptr);
    form.SetCaption("Accessible controls");
    form.SetBounds(40, 30, 300, 200);
    TControl *control = c.make(form);
    form.Show();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control->Host());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), c.role);
    EXPECT_EQ(face->text(QAccessible::Name), c.text);
    // The place on the screen is where the form puts the control; Qt tells of a check box
    // only the part a click toggles, which lies inside it.
    const QRect placed(control->Host()->mapToGlobal(QPoint(0, 0)), QSize(control->Width(), control->Height()));
    if (c.role == QAccessible::CheckBox)
        EXPECT_TRUE(placed.contains(face->rect())) << "placed " << placed.x() << "," << placed.y() << " "
                                                   << placed.width() << "x" << placed.height();
    else
        EXPECT_EQ(face->rect(), placed);
    EXPECT_FALSE(face->state().invisible);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AccessibleControl, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TAccessibleCase> &c) { return std::string(c.param.name); });

// The name is read when asked: a caption changed after the first question is the one told.
TEST(Accessible, ACaptionChangedLaterIsTheNameTold)
{
    TCustomForm form(nullptr);
    TControl *panel = Placed<TPanel>(form, "Before");
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(panel->Host());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), "Before");
    panel->SetCaption("&After");
    EXPECT_EQ(face->text(QAccessible::Name), "After");
    // A hint is the description a screen reader reads after the name.
    panel->SetHint("Where the options go");
    EXPECT_EQ(face->text(QAccessible::Description), "Where the options go");
}

// A window is a window, named by its title; a page control's sheet is a pane named by its tab,
// so that the tab (which Qt's tab bar tells) is the only page tab on the bus.
TEST(Accessible, FormsAreWindowsAndSheetsArePages)
{
    TCustomForm form(nullptr);
    form.SetCaption("Chart editing");
    auto *pc = new TPageControl(&form);
    pc->SetParent(&form);
    pc->SetBounds(0, 0, 300, 200);
    auto *sheet = new TTabSheet(&form);
    sheet->SetCaption("Series");
    sheet->SetPageControl(pc);
    form.Show();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.Host());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Chart editing");
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(sheet->Host());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->role(), QAccessible::Pane);
    EXPECT_EQ(page->text(QAccessible::Name), "Series");
}

// A panel's caption covered by a child that fills it (the "empty" notice behind the pages that
// show once there is something) is not seen, and is not its name; uncovered, it is again. A
// child that covers part of the panel leaves the caption its name.
TEST(Accessible, ACaptionCoveredByAChildThatFillsThePanelIsNoName)
{
    TCustomForm form(nullptr);
    form.SetBounds(40, 30, 300, 200);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(Controls::alClient);
    panel->SetCaption("DATABASE IS EMPTY");
    auto *pages = new TPanel(&form);
    pages->SetParent(panel);
    pages->SetAlign(Controls::alClient);
    pages->SetCaption("");
    form.Show();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(panel->Host());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), "");
    pages->SetVisible(false);
    EXPECT_EQ(face->text(QAccessible::Name), "DATABASE IS EMPTY");
    pages->SetAlign(Controls::alTop);
    pages->SetHeight(40);
    pages->SetVisible(true);
    EXPECT_EQ(face->text(QAccessible::Name), "DATABASE IS EMPTY");
}

} // namespace
