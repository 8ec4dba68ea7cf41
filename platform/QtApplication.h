// The Qt application object of the program and of the GUI tests. It holds the
// exception boundary for the Qt event loop: an exception thrown by any event handler
// is handled by Application().HandleException and never unwinds through Qt.
#pragma once

#include <QApplication>

class TQtApplication : public QApplication {
public:
    TQtApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
    // The mouse press being handled moved the focus, and the control that had it refused to
    // let it go (it holds a value it refused and told the user about): the press only brings
    // the user back to that value, it clicks nothing, so the same refusal is not told again
    // by what the click would do.
    static bool PressRefusedByFocus();

private:
    int pressDepth_ = 0;
};
