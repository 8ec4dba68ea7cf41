// The separator lines and etched dividers of the main, materials, fitting and model-builder
// windows, each window opened as the program opens it (its font, its font fit, shown): each
// line stands between the two groups it parts, inside the window, over no control, and is
// drawn where it stands.
#include "app/Main.h"
#include "app/tests/FittedProgram.h"
#include "appkit/WindowParts.h"
#include "controls/RzBckgnd.h"
#include "controls/RzBorder.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "platform/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/LayoutScale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One row per line under test. Line, Before and After are component names that the test looks up
// with FindComponent, so renaming a component in a window means changing its row here.
struct TSeparatorCase {
    const char *Name;
    std::function<TCustomForm *(TApplication &)> Window; // as the program opens it
    bool Owned;                                         // the test frees the window
    const char *Line;                                   // the separator or divider
    const char *Before, *After;                         // above and below it, or left and right
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; a failing case then prints its name instead of the raw bytes of the struct.
void PrintTo(const TSeparatorCase &c, std::ostream *os) { *os << c.Name; }

// The first three openers hand out global windows and take the application only to fit the
// signature of the Window field.
TCustomForm *MainWindow(TApplication &) { return FMain; }
TCustomForm *MaterialsWindow(TApplication &) { return FMaterials; }
TCustomForm *FittingWindow(TApplication &) { return FFittingMain; }
TCustomForm *ModelBuilder(TApplication &a) { return new TFModelBuilder(&a); }

// Before must be the group above or left of the line and After the one below or right: swapping
// them fails the edge comparisons. Name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
const TSeparatorCase separatorCases[] = {
    {"MainBar", MainWindow, false, "sepMainBar", "btnCompute", "btnExit"},
    {"MainBarButtons", MainWindow, false, "dvMainBar", "btnAbout", "btnResults"},
    {"MainComments", MainWindow, false, "sepComments", "dbmRem", "btnLoadIds"},
    {"MaterialsSortAndFind", MaterialsWindow, false, "dvSortFind", "rgSortBy", "edFind"},
    {"MaterialsButtons", MaterialsWindow, false, "sepMaterialButtons", "gbModel", "btnSelect"},
    {"FittingBar", FittingWindow, false, "sepFitBar", "btnDHRIA", "btnClose"},
    {"FittingClose", FittingWindow, false, "sepFitClose", "btnClose", "btnNewFit"},
    {"FittingErase", FittingWindow, false, "sepFitErase", "btnDeleteMultipleRecords", "btnPlot2D"},
    {"BuilderDiffuse", ModelBuilder, true, "sepDiffuse", "edRD", "edKS"},
    {"BuilderQuasiSpecular", ModelBuilder, true, "sepQuasiSpecular", "edSigmaS", "edKG"},
    {"BuilderGlossy", ModelBuilder, true, "sepGlossy", "edSigmaG", "edAngRes"},
    {"BuilderBar", ModelBuilder, true, "sepBuilderBar", "pcMain", "btnPlot2D"},
    {"BuilderPlots", ModelBuilder, true, "dvBuilderPlots", "btnPlotDHRWL", "btnSave3C"},
    {"BuilderClose", ModelBuilder, true, "dvBuilderClose", "btnExport", "btnClose"},
};

// A control's rectangle in its window's client area.
QRect InWindow(const TControl *c, const TCustomForm &Window)
{
    // mapTo needs the window's widget to be an ancestor of the control's widget.
    return QRect(c->Host()->mapTo(Window.Host(), QPoint(0, 0)), c->Host()->size());
}

// A control counts as within itself, and a null control is within nothing.
bool Within(const TControl *c, const TControl *Ancestor)
{
    for (; c; c = c->Parent())
        if (c == Ancestor)
            return true;
    return false;
}

// Every shown control of the tree below Parent.
void ShownControls(const TWinControl &Parent, std::vector<const TControl *> &Into)
{
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        const TControl *c = Parent.Controls(i);
        // Skipping a hidden container skips its whole subtree, so controls on pages not shown
        // don't count as covered.
        if (!c->Host() || !c->Host()->isVisible())
            continue;
        Into.push_back(c);
        if (auto *w = dynamic_cast<const TWinControl *>(c))
            ShownControls(*w, Into);
    }
}

// System colours are resolved to real ones first, since the channels can't be read from a symbolic
// colour value.
QRgb Rgb(TColor Color)
{
    const TColor c = Graphics::ColorToRGB(Color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class WindowSeparators : public ::testing::TestWithParam<TSeparatorCase> {
protected:
    // Declared before the program so that it is constructed first and destroyed last, and covers
    // the program's whole life.
    TAnsweringDialogs dialogs;
    TFittedProgram program{"separators"};
};

TEST_P(WindowSeparators, LineStandsBetweenItsGroupsOverNoControlAndIsDrawn)
{
    const TSeparatorCase &c = GetParam();
    TCustomForm *window = c.Window(program.App());
    ASSERT_TRUE(window);
    // Frees a window made for the case even when an ASSERT returns early, and before the fixture's
    // program goes; for the global windows it stays null.
    std::unique_ptr<TCustomForm> owned(c.Owned ? window : nullptr);
    window->Show();
    // Pending events are handled before positions are read.
    QApplication::processEvents();
    ASSERT_TRUE(LayoutScale::LayoutFitted(*window));

    auto *line = dynamic_cast<TControl *>(window->FindComponent(c.Line));
    ASSERT_TRUE(line) << c.Line;
    auto *separator = dynamic_cast<TRzSeparator *>(line);
    auto *divider = dynamic_cast<TRzBorder *>(line);
    ASSERT_TRUE(separator || divider) << c.Line << " is a " << line->ClassName();
    ASSERT_TRUE(line->Showing());
    // A divider has no orientation to ask for here and is taken as vertical.
    const bool vertical = divider || separator->Orientation() == RzCommon::orVertical;
    auto *before = dynamic_cast<TControl *>(window->FindComponent(c.Before));
    auto *after = dynamic_cast<TControl *>(window->FindComponent(c.After));
    ASSERT_TRUE(before && after);

    const QRect r = InWindow(line, *window);
    const QRect a = InWindow(before, *window), b = InWindow(after, *window);
    const QRect client(QPoint(0, 0), window->Host()->size());
    EXPECT_TRUE(client.contains(r)) << c.Line << " lies outside its window";
    if (vertical) {
        // QRect's right() is the last column inside, left + width - 1. A control at 10 with width
        // 80 ends at 89, so a line at 90 may touch it and one at 89 fails.
        EXPECT_LE(a.right(), r.left() - 1) << c.Before << " reaches over " << c.Line;
        EXPECT_LE(r.right(), b.left() - 1) << c.Line << " reaches over " << c.After;
        // The two vertical ranges must share at least one row; otherwise the line would be beside
        // the group only in its x position.
        EXPECT_TRUE(r.top() <= a.bottom() && a.top() <= r.bottom()) << c.Line << " stands beside " << c.Before;
        EXPECT_TRUE(r.top() <= b.bottom() && b.top() <= r.bottom()) << c.Line << " stands beside " << c.After;
    } else {
        EXPECT_LE(a.bottom(), r.top() - 1) << c.Before << " reaches over " << c.Line;
        EXPECT_LE(r.bottom(), b.top() - 1) << c.Line << " reaches over " << c.After;
        EXPECT_TRUE(r.left() <= a.right() && a.left() <= r.right()) << c.Line << " runs along " << c.Before;
        EXPECT_TRUE(r.left() <= b.right() && b.left() <= r.right()) << c.Line << " runs along " << c.After;
    }
    std::vector<const TControl *> shown;
    ShownControls(*window, shown);
    for (const TControl *other : shown) {
        // The line's own containers necessarily intersect it, so they are left out; the neighbours
        // named in the case are checked like the rest.
        if (other != line && !Within(line, other)) {
            EXPECT_FALSE(InWindow(other, *window).intersects(r))
                << c.Line << " lies over " << (other->Name().empty() ? other->ClassName() : other->Name());
        }
    }

    // Drawn: the separator's middle shows its highlight, the divider's outer edges their
    // etching, not the colour of what it stands on.
    const QImage image = window->Host()->grab().toImage();
    const QRgb ground = Rgb(line->Parent()->Color());
    // Positions are used directly as image pixels, which holds at a device pixel ratio of 1.
    const QPoint probe = divider ? QPoint(r.left(), r.center().y()) : r.center();
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_NE(image.pixel(probe) & 0xFFFFFF, ground & 0xFFFFFF) << c.Line << " is not drawn";
    if (divider) {
        EXPECT_NE(image.pixel(r.right(), r.center().y()) & 0xFFFFFF, ground & 0xFFFFFF) << c.Line;
    } else {
        // Its ends fade into what it stands on: the colour probed against is the one shown.
        auto from = [ground](QRgb p) {
            return std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground))
                   + std::abs(qBlue(p) - qBlue(ground));
        };
        const QRgb end = image.pixel(vertical ? QPoint(r.center().x(), r.top()) : QPoint(r.left(), r.center().y()));
        // The end must be less than half as far from the ground as the middle: with the middle 60
        // away, 29 passes and 30 fails. A line in one flat colour fails too.
        EXPECT_LT(2 * from(end), from(image.pixel(probe))) << c.Line;
    }
    window->Hide();
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowSeparators, ::testing::ValuesIn(separatorCases),
                         [](const auto &p) { return std::string(p.param.Name); });

} // namespace
