/*
 * Sends seeded random key presses and clicks to a form and to the modal windows that open from it,
 * then winds down whatever is still open. Run builds a runner whose steps are zero-delay timer
 * calls in an event loop of its own; each step queues its successor before acting, so the chain
 * goes on inside modal windows. The runner and the dialog answers draw from the same generator, so
 * an added, dropped or reordered draw changes what a seed replays. Once the event budget is spent,
 * the same steps close windows until only the base is left.
 */
#include "app/monkey/Monkey.h"

#include "appkit/Global.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace Monkey {

namespace {

namespace fs = std::filesystem;

// The files a file dialog offers: a sound spectral file, one that is text but no table,
// bytes that are no text, and a name that does not exist.
std::vector<std::string> OfferedFiles(const std::string &Folder)
{
    const fs::path in = fs::path(Folder) / "in";
    fs::create_directories(in);
    const auto write = [&](const char *name, const std::string &bytes) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(in / name, std::ios::binary | std::ios::trunc) << bytes;
        return (in / name).string();
    };
    std::string spectral = "WL RD RS RG\n";
    for (int i = 1; i <= 12; ++i)
        spectral += std::to_string(0.5 * i) + " 0.4 0.05 0.1\n";
    std::string binary;
    // 37 is odd, so the first 256 bytes take every value once, zero included: 11, 48, 85 and so
    // on.
    for (int i = 0; i < 600; ++i)
        binary += char((i * 37 + 11) & 0xFF);
    return {write("spectral.txt", spectral), write("words.txt", "not a table\n1 2\nx y z w\n"),
            write("bytes.txt", binary), (in / "missing.txt").string()};
}

// The keys a user presses in the program's windows.
struct TMonkeyKey {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

const std::vector<TMonkeyKey> &MonkeyKeys()
{
    // An entry listed twice is drawn twice as often: plain Insert comes up for 2 of the 34
    // entries. Changing the list changes what existing seeds do.
    static const std::vector<TMonkeyKey> keys = {
        {Qt::Key_Insert},   {Qt::Key_Insert},  {Qt::Key_Delete},    {Qt::Key_Delete, Qt::ControlModifier},
        {Qt::Key_Tab},      {Qt::Key_Tab},     {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Tab, Qt::ControlModifier},    {Qt::Key_Return},    {Qt::Key_Return},
        {Qt::Key_Escape},   {Qt::Key_Up},      {Qt::Key_Down},      {Qt::Key_Down},
        {Qt::Key_Left},     {Qt::Key_Right},   {Qt::Key_PageUp},    {Qt::Key_PageDown},
        {Qt::Key_Home},     {Qt::Key_End},     {Qt::Key_F2},        {Qt::Key_Backspace},
        {Qt::Key_Space},    {Qt::Key_Plus},    {Qt::Key_Minus},     {Qt::Key_Period},
        {Qt::Key_Comma},    {Qt::Key_E},       {Qt::Key_A},         {Qt::Key_Z},
        {Qt::Key_C, Qt::ControlModifier},      {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_A, Qt::AltModifier},          {Qt::Key_C, Qt::AltModifier},
    };
    return keys;
}

// How interesting a widget is to click: grids, navigators and buttons most.
int ClickWeight(QWidget *W)
{
    const std::string kind = W->metaObject()->className();
    TControl *c = TControl::FromHost(W);
    const std::string cls = c ? c->ClassName() : std::string();
    // The first match wins, so a class name holding both "Grid" and "Button" weighs 8. A widget
    // without a TControl has an empty name here and can only score through the Qt button cast.
    if (cls.find("Grid") != std::string::npos)
        return 8;
    if (cls.find("Navigator") != std::string::npos || cls.find("Nav") != std::string::npos)
        return 6;
    if (cls.find("Btn") != std::string::npos || cls.find("Button") != std::string::npos
        || qobject_cast<QAbstractButton *>(W))
        return 5;
    return 1;
}

// Lists parents before their children, in Qt's child order, which the weighted pick depends on. A
// hidden child or one that is a window of its own is left out with everything below it.
void CollectClickable(QWidget *W, std::vector<QWidget *> &Out)
{
    for (QObject *o : W->children())
        if (auto *child = qobject_cast<QWidget *>(o); child && child->isVisible() && !child->isWindow()) {
            if (child->isEnabled() && child->width() > 0 && child->height() > 0)
                Out.push_back(child);
            CollectClickable(child, Out);
        }
}

// The form whose host is the given top-level widget, nullptr for none of ours.
TCustomForm *FormOf(QWidget *W) { return W ? dynamic_cast<TCustomForm *>(TControl::FromHost(W)) : nullptr; }

class TRunner {
public:
    TRunner(TCustomForm &Base, std::uint32_t Seed, long Events, const std::string &Scratch)
        : random_(Seed), dialogs_(random_, Scratch), base_(&Base), budget_(Events)
    {
    }

    TRunFigures Go()
    {
        Schedule();
        loop_.exec();
        figures_.Prompts = dialogs_.Prompts();
        return figures_;
    }

private:
    void Schedule()
    {
        // The loop is the context object, so a step still queued when the runner is destroyed is
        // dropped instead of reaching a dead runner.
        QTimer::singleShot(0, &loop_, [this] { Step(); });
    }

    // One event. The next step is scheduled first, so that a step that opens a modal window
    // (or starts a computation that lets the window answer) goes on inside it.
    void Step()
    {
        if (finished_)
            return;
        // Inside a step still under way: a modal window it opened, a menu, or a
        // computation letting the window answer.
        const bool nested = depth_ > 0;
        QWidget *top = QApplication::activeModalWidget();
        // Windows are told apart by address only, so the same object shown again is not counted a
        // second time.
        if (top && !seen_.count(top)) {
            seen_.insert(top);
            ++figures_.Windows;
        }
        // The loop may end only from a step with no modal window, menu or unfinished event around
        // it; otherwise their calls would still be on the stack. Until then each step closes a
        // little more.
        if (figures_.Events >= budget_) {
            if (!top && !nested && !QApplication::activePopupWidget()) {
                finished_ = true;
                loop_.quit();
                return;
            }
            // Queued before the closing starts, because a close or a click can run an event loop
            // of its own that needs further steps.
            Schedule();
            WindDown(top ? top : base_->Host());
            return;
        }
        Schedule();
        if (!top) {
            if (!base_->Visible())
                base_->Show();
            top = base_->Host();
        }
        if (!top->isActiveWindow())
            top->activateWindow();
        // Counted before the event is sent, so steps nested inside it see it as spent: with a
        // budget of 250, a window opened by event 250 is wound down at once.
        ++figures_.Events;
        ++depth_;
        // Lowers the depth on every way out of the step, the early return for a menu included.
        struct TDepth {
            int &depth;
            ~TDepth() { --depth; }
        } leave{depth_};
        if (QWidget *menu = QApplication::activePopupWidget()) {
            // A menu that dropped down: chosen from with the keys, or closed.
            static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Escape};
            QTest::keyClick(menu, keys[random_.Below(4)]);
            return;
        }
        if (random_.Chance(55))
            PressKey(top);
        else
            ClickSomewhere(top);
    }

    void PressKey(QWidget *Top)
    {
        QWidget *target = QApplication::focusWidget();
        // The focus may lie in another window or nowhere; the key then goes to the top window
        // itself.
        if (!target || target->window() != Top)
            target = Top;
        if (random_.Chance(30)) {
            // Digits and letters of numbers and names.
            static const std::string chars = "0123456789012345678901234567890.-eEabxyz ";
            // 31 of the 41 characters are digits, so mostly numbers are typed.
            QTest::keyClick(target, chars[std::size_t(random_.Below(int(chars.size())))]);
            return;
        }
        const TMonkeyKey &k = random_.Pick(MonkeyKeys());
        QTest::keyClick(target, k.Key, k.Modifiers);
    }

    void ClickSomewhere(QWidget *Top)
    {
        std::vector<QWidget *> all;
        CollectClickable(Top, all);
        // With no usable child the click lands on the window itself; Below gives 0 for a zero
        // width or height.
        if (all.empty()) {
            QTest::mouseClick(Top, Qt::LeftButton, Qt::NoModifier,
                              QPoint(random_.Below(Top->width()), random_.Below(Top->height())));
            return;
        }
        int total = 0;
        for (QWidget *w : all)
            total += ClickWeight(w);
        // Weighted draw: with weights 8, 5 and 1 the total is 14, and a pick of 9 becomes 1 after
        // the first and -4 after the second, which is chosen.
        int pick = random_.Below(total);
        QWidget *target = all.back();
        for (QWidget *w : all) {
            pick -= ClickWeight(w);
            if (pick < 0) {
                target = w;
                break;
            }
        }
        const QPoint p(random_.Below(target->width()), random_.Below(target->height()));
        // The second chance is drawn only when the first fails: 12% double clicks, 5% of the other
        // 88% (4.4%) right clicks, and left clicks for the rest.
        if (random_.Chance(12))
            QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, p);
        else if (random_.Chance(5))
            QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, p);
        else
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, p);
    }

    // Closes the top window as a user who is done: a menu first, Stop when a run is under
    // way, then Escape, then the window's own Close.
    void WindDown(QWidget *Top)
    {
        Global::StopRun = true;
        ++windDown_;
        // The count covers the whole run, not one window. Aborting ends a run that would otherwise
        // keep stepping forever.
        if (windDown_ > 3000) {
            std::fprintf(stderr, "monkey: the window \"%s\" does not close\n",
                         Top->windowTitle().toLocal8Bit().constData());
            std::abort();
        }
        if (QWidget *menu = QApplication::activePopupWidget()) {
            menu->close();
            return;
        }
        std::vector<QWidget *> all;
        CollectClickable(Top, all);
        // Only visible, enabled widgets are listed, so a disabled Stop is passed over and the
        // window is closed by the steps below.
        for (QWidget *w : all)
            if (TControl *c = TControl::FromHost(w); c && StripAccelerator(c->Caption()) == "Stop") {
                QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
                return;
            }
        if (Top == base_->Host())
            return; // the base window stays: a run under way inside it is being stopped
        // Of every three steps one sends Escape and two call Close: steps 1 and 4 press the key,
        // steps 2 and 3 close.
        if (windDown_ % 3 == 1) {
            QTest::keyClick(Top, Qt::Key_Escape);
            return;
        }
        if (TCustomForm *form = FormOf(Top))
            form->Close();
        else
            Top->close();
    }

    // Must stay declared before dialogs_, which is built with a reference to it.
    TRandom random_;
    TRandomDialogs dialogs_;
    // Not owned; the caller keeps the form alive for the whole run.
    TCustomForm *base_;
    long budget_;
    TRunFigures figures_;
    QEventLoop loop_;
    std::set<QWidget *> seen_;
    bool finished_ = false;
    int depth_ = 0;
    long windDown_ = 0;
};

} // namespace

// The files are made from scratch_, not from the parameter, which has been moved from by then;
// scratch_ must therefore stay declared before files_.
TRandomDialogs::TRandomDialogs(TRandom &Random, std::string ScratchFolder)
    : random_(Random), scratch_(std::move(ScratchFolder)), files_(OfferedFiles(scratch_))
{
    // The destructor puts the former service back, so services installed one over another must be
    // destroyed in reverse order.
    previous_ = Application().InstallDialogs(this);
}

TRandomDialogs::~TRandomDialogs() { Application().InstallDialogs(previous_); }

TModalResult TRandomDialogs::MessageBox(const std::string &, const std::string &, TMsgButtons Buttons, TMsgDlgType)
{
    ++prompts_;
    switch (Buttons) {
    case TMsgButtons::mbOK: return Dialogs::mrOk;
    case TMsgButtons::mbYesNo: return random_.Chance(50) ? Dialogs::mrYes : Dialogs::mrNo;
    case TMsgButtons::mbYesNoCancel: {
        // Drawn once and kept, so that each of the three answers has an equal chance.
        const int r = random_.Below(3);
        return r == 0 ? Dialogs::mrYes : r == 1 ? Dialogs::mrNo : Dialogs::mrCancel;
    }
    case TMsgButtons::mbOKCancel: return random_.Chance(50) ? Dialogs::mrOk : Dialogs::mrCancel;
    }
    return Dialogs::mrCancel;
}

bool TRandomDialogs::InputQuery(const std::string &, const std::string &, std::string &Value)
{
    ++prompts_;
    // A cancelled box leaves Value as it was, but still counts as a prompt.
    if (random_.Chance(30))
        return false;
    static const std::vector<std::string> answers = {"", "1", "0.5", "Paint", "-3", "1e9", "µm °", "x"};
    const std::string &a = random_.Pick(answers);
    // Three times in ten the answer is added to the text already there: "12" and "0.5" give
    // "120.5".
    Value = random_.Chance(30) ? Value + a : a;
    return true;
}

std::string TRandomDialogs::OpenFileName(const TFileDialogOptions &)
{
    ++prompts_;
    // An empty name stands for a cancelled dialog.
    if (random_.Chance(25))
        return {};
    return random_.Pick(files_);
}

std::string TRandomDialogs::SaveFileName(const TFileDialogOptions &Options)
{
    ++prompts_;
    if (random_.Chance(25))
        return {};
    const fs::path out = fs::path(scratch_) / "out";
    fs::create_directories(out);
    // Now and then over the file saved last, as a user saving twice does.
    if (saved_ > 0 && random_.Chance(20))
        --saved_;
    // The number rises after use: once saved-0 and saved-1 exist it is 2, and a step back to 1
    // names saved-1 again, the same file if the extension is the same.
    return (out / ("saved-" + std::to_string(saved_++) + "." + (Options.DefaultExt.empty() ? "txt" : Options.DefaultExt)))
        .string();
}

// The runner's queued step fires from here, nested in the event that started the computation, with
// the depth above zero.
void TRandomDialogs::ProcessMessages() { QApplication::processEvents(); }

SysUtils::TDateTime TRandomDialogs::Now()
{
    TQtDialogService qt;
    return qt.Now();
}

TRunFigures Run(TCustomForm &Base, std::uint32_t Seed, long Events, const std::string &ScratchFolder)
{
    TRunner runner(Base, Seed, Events, ScratchFolder);
    const TRunFigures figures = runner.Go();
    // Winding down leaves the flag set, so it is cleared before the caller goes on.
    Global::StopRun = false;
    return figures;
}

} // namespace Monkey
