// The Qt application object of the program and of the GUI tests. It holds the
// exception boundary for the Qt event loop: an exception thrown by any event handler
// is handled by Application().HandleException and never unwinds through Qt.
#pragma once

#include <QApplication>

class TQtApplication : public QApplication {
public:
    TQtApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
