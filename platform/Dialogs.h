// Every modal interaction of the program with its user goes through one service:
// message boxes, questions, the input box, file dialogs, the clipboard, the busy
// cursor, the message pump and the clock. The application holds the service
// (Application().Dialogs()); the program installs the Qt one and tests install a
// scripted double, so no test ever blocks on a window.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <string>
#include <vector>

class QImage;

namespace Dialogs {
enum TModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

enum class TMsgDlgType { mtInformation, mtWarning, mtError, mtConfirmation };

// Buttons of a message box.
enum class TMsgButtons { mbOK, mbYesNo, mbYesNoCancel, mbOKCancel };
} // namespace Dialogs
using Dialogs::TModalResult;
using Dialogs::TMsgDlgType;
using Dialogs::TMsgButtons;

struct TFileDialogOptions {
    std::string Title;
    // Pairs of description and patterns: "Text Files (*.txt)|*.txt|All Files (*.*)|*.*".
    std::string Filter;
    int FilterIndex = 1;          // 1-based, the entry selected first
    std::string DefaultExt;       // without the dot; added to a name typed without one
    std::string InitialDir;
    std::string FileName;         // proposed name
    bool OverwritePrompt = false; // save: ask before replacing a file
    bool FileMustExist = false;   // open: only existing files
};

// What the save dialog gives back: the chosen name (empty when cancelled) and the filter
// entry (1-based) the user left selected.
struct TFileChoice {
    std::string FileName;
    int FilterIndex = 1;
};

// What the font dialog edits; Color is a colour value ($00BBGGRR).
struct TFontChoice {
    std::string Name = "MS Sans Serif";
    int Size = 8;
    std::int32_t Color = 0;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool operator==(const TFontChoice &) const = default;
};

// What the print set-up dialog edits.
struct TPrinterChoice {
    std::string PrinterName; // empty: the default printer
    bool Landscape = false;
    int Copies = 1;
    int FromPage = 0, ToPage = 0; // 0, 0: all pages
    bool operator==(const TPrinterChoice &) const = default;
};

class TDialogService {
public:
    virtual ~TDialogService();

    // A message box with the given buttons; the result is the button pressed (mrOk for
    // a plain message, mrCancel when a Yes/No/Cancel box is closed otherwise).
    virtual TModalResult MessageBox(const std::string &Text, const std::string &Caption,
                                    TMsgButtons Buttons, TMsgDlgType Type) = 0;
    // The input box: true and the edited Value on OK, false and Value unchanged on Cancel.
    virtual bool InputQuery(const std::string &Caption, const std::string &Prompt, std::string &Value) = 0;
    // File dialogs: the chosen file name, or empty when cancelled.
    virtual std::string OpenFileName(const TFileDialogOptions &Options) = 0;
    virtual std::string SaveFileName(const TFileDialogOptions &Options) = 0;
    // The save dialog with the file type the user picked. A name typed without an
    // extension takes that of the chosen filter entry (DefaultExt when the entry names
    // none). A service that cannot tell the entry answers the one it was given.
    virtual TFileChoice SaveFileChoice(const TFileDialogOptions &Options);
    // The colour, font and print set-up dialogs: true and the edited value when the
    // user pressed OK, false and the value unchanged otherwise. A service that has no
    // such dialog answers as if it was cancelled.
    virtual bool ChooseColor(const std::string &Title, std::int32_t &Color);
    // The colour dialog with its row of custom colours: they come in as the dialog shows
    // them and go out as the user left them, also when cancelled. A service without
    // custom colours leaves them as they are and shows the plain colour dialog.
    virtual bool ChooseColorCustom(const std::string &Title, std::int32_t &Color,
                                   std::vector<std::int32_t> &CustomColors);
    virtual bool ChooseFont(const std::string &Title, TFontChoice &Font);
    virtual bool PrinterSetup(const std::string &Title, TPrinterChoice &Printer);

    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string &Text) = 0;
    virtual void SetClipboardImage(const QImage &Image) = 0;
    // The picture on the clipboard; a null image when it holds none. A service without
    // a clipboard of pictures holds none.
    virtual QImage ClipboardImage();
    // Data in a format of the program's own, by the format's name ("GIF Image"), with a
    // picture of it for programs that know only pictures (a null image for none);
    // putting it there replaces what the clipboard held. A service without such a
    // clipboard keeps nothing and holds no data of any named format.
    virtual void SetClipboardData(const std::string &Format, const std::vector<std::uint8_t> &Data,
                                  const QImage &Image);
    virtual bool ClipboardHasData(const std::string &Format);
    virtual std::vector<std::uint8_t> ClipboardData(const std::string &Format);

    // Opens an address (web page, document) with the desktop's program for it; false
    // when nothing could open it. A service without a desktop opens nothing.
    virtual bool ShellOpen(const std::string &Address);
    // The desktop's mail composer with one file attached: whether there is one, and
    // composing a message; SendMail starts the composer and returns at once, false when it
    // could not be started. The composer reads the attachment later, so the caller keeps
    // it. A service without a desktop has no composer.
    virtual bool MailAvailable();
    virtual bool SendMail(const std::string &Subject, const std::string &Attachment);

    // The system bell, for a key or an action the program refuses. A service without a
    // speaker stays silent.
    virtual void Beep();

    // Hourglass while Busy is true; calls nest.
    virtual void SetBusy(bool Busy) = 0;
    // Lets the user interface handle what is pending (repaints, a Stop button).
    virtual void ProcessMessages() = 0;
    virtual SysUtils::TDateTime Now() = 0;
};

// The service over Qt's dialogs, clipboard and event loop.
class TQtDialogService : public TDialogService {
public:
    // Width a title bar needs beside its caption: the icon and the window buttons.
    static constexpr int TitleBarRoom = 150;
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
    std::string ClipboardText() override;
    void SetClipboardText(const std::string &Text) override;
    void SetClipboardImage(const QImage &Image) override;
    QImage ClipboardImage() override;
    void SetClipboardData(const std::string &Format, const std::vector<std::uint8_t> &Data,
                          const QImage &Image) override;
    bool ClipboardHasData(const std::string &Format) override;
    std::vector<std::uint8_t> ClipboardData(const std::string &Format) override;
    bool ShellOpen(const std::string &Address) override;
    // Through xdg-email, when it is installed.
    bool MailAvailable() override;
    bool SendMail(const std::string &Subject, const std::string &Attachment) override;
    void Beep() override;
    void SetBusy(bool Busy) override;
    void ProcessMessages() override;
    SysUtils::TDateTime Now() override;
};

// Sets the busy cursor for the lifetime of the guard.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

namespace Dialogs {

struct TFilterEntry {
    std::string Description;
    std::vector<std::string> Patterns; // "*.txt"
};

// Splits "desc|pat;pat|desc|pat" into its entries; a trailing description without
// patterns is dropped.
std::vector<TFilterEntry> ParseFilter(const std::string &Filter);
// The entries as Qt name filters: "Text Files (*.txt)", "All Files (*)". A "*.*" pattern
// matches every file, also those without an extension.
std::vector<std::string> QtNameFilters(const std::string &Filter);
// The name with ".ext" appended when its last path component has no extension.
std::string ApplyDefaultExt(const std::string &FileName, const std::string &DefaultExt);
// The extension (without its dot) that a name typed without one gets when entry Index
// (1-based) of the filter is chosen: the one its first pattern names ("*.wmf" gives
// "wmf"), else DefaultExt.
std::string ChosenExtension(const std::string &Filter, int Index, const std::string &DefaultExt);
// The entry (1-based) a chosen file stands for: the chosen entry when one of its patterns
// names the file's extension, else the first entry that names it, else the chosen one.
// Patterns with wildcards in the extension ("*.*") name none.
int FilterIndexOfName(const std::string &Filter, const std::string &FileName, int Chosen);

} // namespace Dialogs
