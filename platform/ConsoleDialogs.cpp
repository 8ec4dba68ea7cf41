/*
 * Answers dialog requests at once with fixed replies, so the calling code continues as if a user
 * had declined. The overrides that ask something pass a text or title to Tell, which writes the
 * question and the answer as one line. Output parameters are left unnamed and so keep the caller's
 * values; the refusal is carried by the return value alone.
 */
#include "platform/ConsoleDialogs.h"

#include <cstdio>

namespace {

// One line on the standard error: what was asked and how it was answered.
void Tell(const char *What, const std::string &Text, const char *Answer)
{
    // Line breaks become spaces so that each question stays on one line of output; "a\r\nb" gives
    // two spaces between the letters.
    std::string line = Text;
    for (char &c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::fprintf(stderr, "%s: %s [%s]\n", What, line.c_str(), Answer);
    std::fflush(stderr);
}

const char *KindOf(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::mtInformation: return "information";
    case TMsgDlgType::mtWarning: return "warning";
    case TMsgDlgType::mtError: return "error";
    // Confirmation leaves the switch, so the return below also covers a value outside the
    // enumeration.
    case TMsgDlgType::mtConfirmation: break;
    }
    return "question";
}

} // namespace

TModalResult TConsoleDialogs::MessageBox(const std::string &Text, const std::string &, TMsgButtons Buttons,
                                         TMsgDlgType Type)
{
    switch (Buttons) {
    case TMsgButtons::mbOK: Tell(KindOf(Type), Text, "OK"); return Dialogs::mrOk;
    case TMsgButtons::mbYesNo: Tell(KindOf(Type), Text, "No"); return Dialogs::mrNo;
    // Both sets hold a Cancel button and share the answer after the switch.
    case TMsgButtons::mbYesNoCancel:
    case TMsgButtons::mbOKCancel: break;
    }
    Tell(KindOf(Type), Text, "Cancel");
    return Dialogs::mrCancel;
}

bool TConsoleDialogs::InputQuery(const std::string &, const std::string &Prompt, std::string &)
{
    Tell("input", Prompt, "Cancel");
    return false;
}

std::string TConsoleDialogs::OpenFileName(const TFileDialogOptions &Options)
{
    Tell("open file", Options.Title, "Cancel");
    // An empty name is how callers learn that no file was chosen.
    return {};
}

std::string TConsoleDialogs::SaveFileName(const TFileDialogOptions &Options)
{
    Tell("save file", Options.Title, "Cancel");
    return {};
}

TFileChoice TConsoleDialogs::SaveFileChoice(const TFileDialogOptions &Options)
{
    Tell("save file", Options.Title, "Cancel");
    // The filter index goes back as it came, so a caller that stores it keeps its earlier setting.
    return {std::string(), Options.FilterIndex};
}

bool TConsoleDialogs::ChooseColor(const std::string &Title, std::int32_t &)
{
    Tell("colour", Title, "Cancel");
    return false;
}

bool TConsoleDialogs::ChooseColorCustom(const std::string &Title, std::int32_t &, std::vector<std::int32_t> &)
{
    Tell("colour", Title, "Cancel");
    return false;
}

bool TConsoleDialogs::ChooseFont(const std::string &Title, TFontChoice &)
{
    Tell("font", Title, "Cancel");
    return false;
}

bool TConsoleDialogs::PrinterSetup(const std::string &Title, TPrinterChoice &)
{
    Tell("printer", Title, "Cancel");
    return false;
}

bool TConsoleDialogs::ShellOpen(const std::string &Address)
{
    Tell("open", Address, "not opened");
    return false;
}

// Nothing is written here, since this is a query and not a request to the user.
bool TConsoleDialogs::MailAvailable() { return false; }

bool TConsoleDialogs::SendMail(const std::string &Subject, const std::string &)
{
    Tell("mail", Subject, "not sent");
    return false;
}
