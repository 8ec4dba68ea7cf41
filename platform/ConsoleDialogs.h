// The dialog service of a command that has no window (the benchmark and file-check
// commands): no window is ever shown and nothing waits for a person. Every message box is
// written on the standard error with the answer given, the button that changes nothing
// (OK where it is the only one, else Cancel, or No where there is no Cancel); input boxes
// and file, colour, font and printer dialogs are answered as cancelled. The clipboard, the
// busy cursor, the message pump and the clock are Qt's.
#pragma once

#include "platform/Dialogs.h"

#include <cstdint>
#include <string>
#include <vector>

class TConsoleDialogs : public TQtDialogService {
public:
    TModalResult MessageBox(const std::string &Text, const std::string &Caption, TMsgButtons Buttons,
                            TMsgDlgType Type) override;
    bool InputQuery(const std::string &Caption, const std::string &Prompt, std::string &Value) override;
    std::string OpenFileName(const TFileDialogOptions &Options) override;
    std::string SaveFileName(const TFileDialogOptions &Options) override;
    TFileChoice SaveFileChoice(const TFileDialogOptions &Options) override;
    bool ChooseColor(const std::string &Title, std::int32_t &Color) override;
    bool ChooseColorCustom(const std::string &Title, std::int32_t &Color,
                           std::vector<std::int32_t> &CustomColors) override;
    bool ChooseFont(const std::string &Title, TFontChoice &Font) override;
    bool PrinterSetup(const std::string &Title, TPrinterChoice &Printer) override;
    bool ShellOpen(const std::string &Address) override;
    bool MailAvailable() override;
    bool SendMail(const std::string &Subject, const std::string &Attachment) override;
};
