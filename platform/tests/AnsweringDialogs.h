// A dialog service for tests that do not check their prompts one by one: every message box
// is answered (with Answer when it is set, otherwise with the button that changes nothing:
// OK where it is the only one, else Cancel or No) and its text kept in Asked; input boxes
// and file dialogs are cancelled, the clipboard is kept here and the clock stands still.
// It installs itself into the application and puts the previous service back when it goes.
#pragma once

#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <QImage>

#include <optional>
#include <string>
#include <vector>

class TAnsweringDialogs : public TDialogService {
public:
    std::optional<TModalResult> Answer;
    std::vector<std::string> Asked;

    TAnsweringDialogs() { previous_ = Application().InstallDialogs(this); }
    ~TAnsweringDialogs() override { Application().InstallDialogs(previous_); }
    TAnsweringDialogs(const TAnsweringDialogs &) = delete;
    TAnsweringDialogs &operator=(const TAnsweringDialogs &) = delete;

    TModalResult MessageBox(const std::string &Text, const std::string &, TMsgButtons Buttons, TMsgDlgType) override
    {
        Asked.push_back(Text);
        if (Answer)
            return *Answer;
        return Buttons == TMsgButtons::mbOK         ? Dialogs::mrOk
               : Buttons == TMsgButtons::mbOKCancel ? Dialogs::mrCancel
                                                    : Dialogs::mrNo;
    }
    bool InputQuery(const std::string &, const std::string &, std::string &) override { return false; }
    std::string OpenFileName(const TFileDialogOptions &) override { return {}; }
    std::string SaveFileName(const TFileDialogOptions &) override { return {}; }
    std::string ClipboardText() override { return clipboard_; }
    void SetClipboardText(const std::string &Text) override { clipboard_ = Text; }
    void SetClipboardImage(const QImage &Image) override { image_ = Image; }
    QImage ClipboardImage() override { return image_; }
    void SetBusy(bool) override {}
    void ProcessMessages() override {}
    SysUtils::TDateTime Now() override { return 46000.5; }

private:
    TDialogService *previous_ = nullptr;
    std::string clipboard_;
    QImage image_;
};
