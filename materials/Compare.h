// The comparison of a new fitting solution with the one stored in the current record.
#pragma once

#include "platform/widgets/CustomForms.h"

#include <string>

class TFFittingMonitor;
class TRzBitBtn;
class TRzMemo;
class TRzStatusBar;

class TFCompare : public TForm {
public:
    TFCompare(TComponent *AOwner, TFFittingMonitor &Monitor);

    TRzMemo *mmOld = nullptr;
    TRzMemo *mmNew = nullptr;
    TRzStatusBar *sbStatus = nullptr;
    TRzBitBtn *btnDismiss = nullptr;
    TRzBitBtn *btnReplace = nullptr;
    TRzBitBtn *btnCreateNew = nullptr;

    // "No fitting improvement was obtained", "The better solution is found", "Solutions
    // were obtained for different metrics", or empty without a stored fit.
    static std::string StatusText(bool Stored, int StoredMetric, double StoredObjF, int NewMetric,
                                  long double NewObjF);
    std::string Status() const { return status_; }

    void btnDismissClick(TObject *Sender);
    void btnReplaceClick(TObject *Sender);
    void btnCreateNewClick(TObject *Sender);

private:
    TFFittingMonitor &monitor_;
    std::string status_;
};

extern TFCompare *FCompare;
