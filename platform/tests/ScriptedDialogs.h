// A dialog service for tests: every prompt the code under test shows must have been
// announced, in order, with the answer to give. An unannounced prompt, or one with
// other text, fails the running test and is answered with Cancel (or an empty file
// name); an announced prompt that never came fails the test when the script ends.
// The script installs itself into the application on construction and puts the
// previous service back when it goes.
#pragma once

#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

class TScriptedDialogs : public TDialogService {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Color, Font, PrinterSetup };

    struct Step {
        Kind kind = Kind::Message;
        std::string text;          // expected message text, prompt or dialog title
        bool partial = false;      // text need only be contained
        TMsgButtons buttons = TMsgButtons::mbOK;
        TModalResult answer = Dialogs::mrOk;
        std::string reply;         // input value or file name
        bool ok = true;            // input box and choice dialogs: OK pressed
        std::int32_t color = 0;    // colour dialog: the colour picked
        TFontChoice font;          // font dialog: the font picked
        TPrinterChoice printer;    // print set-up: the settings chosen
        bool setsCustomColors = false;             // colour dialog: the custom row is edited
        std::vector<std::int32_t> customColors;    // and left like this (also when cancelled)
        int filterIndex = 0;       // save dialog: the file type picked (0: the one offered)
    };

    struct Shown {
        Kind kind;
        std::string caption;
        std::string text;
        TMsgDlgType type = TMsgDlgType::mtInformation;
        TFileDialogOptions options;
    };

    TScriptedDialogs() { previous_ = Application().InstallDialogs(this); }
    ~TScriptedDialogs() override
    {
        Application().InstallDialogs(previous_);
        for (const Step &s : steps_)
            ADD_FAILURE() << "announced prompt never shown: " << s.text;
    }

    // A message box with OK.
    TScriptedDialogs &ExpectMessage(const std::string &text, bool partial = false)
    {
        return Add({Kind::Message, text, partial, TMsgButtons::mbOK, Dialogs::mrOk, {}, true, 0, {}, {}});
    }
    // A Yes/No question and the button pressed.
    TScriptedDialogs &ExpectYesNo(const std::string &text, TModalResult answer, bool partial = false)
    {
        return Add({Kind::Message, text, partial, TMsgButtons::mbYesNo, answer, {}, true, 0, {}, {}});
    }
    TScriptedDialogs &ExpectYesNoCancel(const std::string &text, TModalResult answer, bool partial = false)
    {
        return Add({Kind::Message, text, partial, TMsgButtons::mbYesNoCancel, answer, {}, true, 0, {}, {}});
    }
    // The input box; ok false presses Cancel.
    TScriptedDialogs &ExpectInput(const std::string &prompt, const std::string &value, bool ok = true)
    {
        return Add({Kind::Input, prompt, false, TMsgButtons::mbOKCancel, Dialogs::mrOk, value, ok, 0, {}, {}});
    }
    // File dialogs by title; an empty file name cancels.
    TScriptedDialogs &ExpectOpenFile(const std::string &title, const std::string &fileName)
    {
        return Add({Kind::OpenFile, title, false, TMsgButtons::mbOK, Dialogs::mrOk, fileName, true, 0, {}, {}});
    }
    TScriptedDialogs &ExpectSaveFile(const std::string &title, const std::string &fileName)
    {
        return Add({Kind::SaveFile, title, false, TMsgButtons::mbOK, Dialogs::mrOk, fileName, true, 0, {}, {}});
    }
    // The save dialog where the user picks the file type FilterIndex (1-based) and types
    // fileName: as the real dialog, a name without an extension takes the type's.
    TScriptedDialogs &ExpectSaveFileAs(const std::string &title, int filterIndex, const std::string &fileName)
    {
        Step s;
        s.kind = Kind::SaveFile;
        s.text = title;
        s.reply = fileName;
        s.filterIndex = filterIndex;
        return Add(std::move(s));
    }

    // The colour, font and print set-up dialogs by title, with what the user picks;
    // ok false cancels.
    TScriptedDialogs &ExpectColor(const std::string &title, std::int32_t color, bool ok = true)
    {
        Step s;
        s.kind = Kind::Color;
        s.text = title;
        s.color = color;
        s.ok = ok;
        return Add(std::move(s));
    }
    // The colour dialog where the user also leaves its custom row as given.
    TScriptedDialogs &ExpectColorAndCustom(const std::string &title, std::int32_t color,
                                           std::vector<std::int32_t> custom, bool ok = true)
    {
        Step s;
        s.kind = Kind::Color;
        s.text = title;
        s.color = color;
        s.ok = ok;
        s.setsCustomColors = true;
        s.customColors = std::move(custom);
        return Add(std::move(s));
    }
    TScriptedDialogs &ExpectFont(const std::string &title, const TFontChoice &font, bool ok = true)
    {
        Step s;
        s.kind = Kind::Font;
        s.text = title;
        s.font = font;
        s.ok = ok;
        return Add(std::move(s));
    }
    TScriptedDialogs &ExpectPrinterSetup(const std::string &title, const TPrinterChoice &printer, bool ok = true)
    {
        Step s;
        s.kind = Kind::PrinterSetup;
        s.text = title;
        s.printer = printer;
        s.ok = ok;
        return Add(std::move(s));
    }

    bool Done() const { return steps_.empty(); }
    const std::vector<Shown> &Log() const { return log_; }

    TModalResult MessageBox(const std::string &Text, const std::string &Caption, TMsgButtons Buttons,
                            TMsgDlgType Type) override
    {
        log_.push_back({Kind::Message, Caption, Text, Type, {}});
        const Step *s = Next(Kind::Message, Text);
        if (!s)
            return Buttons == TMsgButtons::mbOK ? Dialogs::mrOk : (Buttons == TMsgButtons::mbYesNo ? Dialogs::mrNo : Dialogs::mrCancel);
        if (s->buttons != Buttons)
            ADD_FAILURE() << "message \"" << Text << "\" shown with other buttons than announced";
        const TModalResult answer = s->answer;
        steps_.pop_front();
        return answer;
    }

    bool InputQuery(const std::string &Caption, const std::string &Prompt, std::string &Value) override
    {
        log_.push_back({Kind::Input, Caption, Prompt, TMsgDlgType::mtInformation, {}});
        const Step *s = Next(Kind::Input, Prompt);
        if (!s)
            return false;
        const bool ok = s->ok;
        if (ok)
            Value = s->reply;
        steps_.pop_front();
        return ok;
    }

    std::string OpenFileName(const TFileDialogOptions &Options) override { return File(Kind::OpenFile, Options); }
    std::string SaveFileName(const TFileDialogOptions &Options) override { return File(Kind::SaveFile, Options); }
    TFileChoice SaveFileChoice(const TFileDialogOptions &Options) override
    {
        const int picked = !steps_.empty() && steps_.front().kind == Kind::SaveFile ? steps_.front().filterIndex : 0;
        std::string name = File(Kind::SaveFile, Options);
        if (picked == 0)
            return {name, Options.FilterIndex};
        return {Dialogs::ApplyDefaultExt(name, Dialogs::ChosenExtension(Options.Filter, picked, Options.DefaultExt)), picked};
    }

    bool ChooseColor(const std::string &Title, std::int32_t &Color) override
    {
        log_.push_back({Kind::Color, Title, Title, TMsgDlgType::mtInformation, {}});
        return Choose(Kind::Color, Title, [&](const Step &s) { Color = s.color; });
    }
    bool ChooseColorCustom(const std::string &Title, std::int32_t &Color,
                           std::vector<std::int32_t> &CustomColors) override
    {
        customColorsShown = CustomColors;
        log_.push_back({Kind::Color, Title, Title, TMsgDlgType::mtInformation, {}});
        const Step *s = Next(Kind::Color, Title);
        if (!s)
            return false;
        if (s->setsCustomColors)
            CustomColors = s->customColors;
        const bool ok = s->ok;
        if (ok)
            Color = s->color;
        steps_.pop_front();
        return ok;
    }
    bool ChooseFont(const std::string &Title, TFontChoice &Font) override
    {
        log_.push_back({Kind::Font, Title, Title, TMsgDlgType::mtInformation, {}});
        return Choose(Kind::Font, Title, [&](const Step &s) { Font = s.font; });
    }
    bool PrinterSetup(const std::string &Title, TPrinterChoice &Printer) override
    {
        log_.push_back({Kind::PrinterSetup, Title, Title, TMsgDlgType::mtInformation, {}});
        return Choose(Kind::PrinterSetup, Title, [&](const Step &s) { Printer = s.printer; });
    }

    // The bell rings unannounced: tests count it.
    void Beep() override { ++beeps; }
    int beeps = 0;

    std::string ClipboardText() override { return clipboardText; }
    void SetClipboardText(const std::string &Text) override { clipboardText = Text; }
    void SetClipboardImage(const QImage &Image) override
    {
        clipboardImage = Image;
        clipboardData.clear();
    }
    QImage ClipboardImage() override { return clipboardImage; }
    void SetClipboardData(const std::string &Format, const std::vector<std::uint8_t> &Data,
                          const QImage &Image) override
    {
        clipboardData = {{Format, Data}};
        clipboardImage = Image;
    }
    bool ClipboardHasData(const std::string &Format) override { return clipboardData.count(Format) != 0; }
    std::vector<std::uint8_t> ClipboardData(const std::string &Format) override
    {
        const auto it = clipboardData.find(Format);
        return it == clipboardData.end() ? std::vector<std::uint8_t>() : it->second;
    }
    // Addresses the program asked the desktop to open; none is opened.
    bool ShellOpen(const std::string &Address) override
    {
        opened.push_back(Address);
        return true;
    }
    std::vector<std::string> opened;
    // The mail composer: absent unless a test gives one; a message sent records the
    // subject and the attachment's contents, read while the attachment exists.
    bool mailAvailable = false;
    bool mailSucceeds = true;
    struct Mail {
        std::string subject, attachment, contents;
    };
    std::vector<Mail> mails;
    bool MailAvailable() override { return mailAvailable; }
    bool SendMail(const std::string &Subject, const std::string &Attachment) override
    {
        if (!mailAvailable)
            ADD_FAILURE() << "mail sent without a composer";
        std::string contents;
        if (std::FILE *f = std::fopen(Attachment.c_str(), "rb")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                contents.append(buffer, n);
            std::fclose(f);
        }
        mails.push_back({Subject, Attachment, contents});
        return mailSucceeds;
    }
    void SetBusy(bool Busy) override
    {
        busyDepth += Busy ? 1 : -1;
        if (busyDepth < 0)
            ADD_FAILURE() << "busy cursor restored more often than set";
    }
    void ProcessMessages() override
    {
        ++pumped;
        if (OnProcessMessages)
            OnProcessMessages();
    }
    SysUtils::TDateTime Now() override { return now; }

    std::string clipboardText;
    // The custom colours the last colour dialog was shown with.
    std::vector<std::int32_t> customColorsShown;
    QImage clipboardImage;
    std::map<std::string, std::vector<std::uint8_t>> clipboardData;
    int busyDepth = 0;
    int pumped = 0;
    SysUtils::TDateTime now = 45000.5; // 15 March 2023, noon
    // Runs inside ProcessMessages, e.g. to press a Stop button during a computation.
    std::function<void()> OnProcessMessages;

private:
    TScriptedDialogs &Add(Step s)
    {
        steps_.push_back(std::move(s));
        return *this;
    }

    static const char *Name(Kind k)
    {
        switch (k) {
        case Kind::Message:
            return "message box";
        case Kind::Input:
            return "input box";
        case Kind::OpenFile:
            return "open dialog";
        case Kind::SaveFile:
            return "save dialog";
        case Kind::Color:
            return "colour dialog";
        case Kind::Font:
            return "font dialog";
        case Kind::PrinterSetup:
            return "print set-up dialog";
        }
        return "prompt";
    }

    const Step *Next(Kind kind, const std::string &text)
    {
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected " << Name(kind) << ": " << text;
            return nullptr;
        }
        const Step &s = steps_.front();
        const bool matches = s.kind == kind && (s.partial ? text.find(s.text) != std::string::npos : text == s.text);
        if (!matches) {
            ADD_FAILURE() << "unexpected " << Name(kind) << ": \"" << text << "\" where " << Name(s.kind)
                          << " \"" << s.text << "\" was announced";
            return nullptr;
        }
        return &s;
    }

    std::string File(Kind kind, const TFileDialogOptions &Options)
    {
        log_.push_back({kind, Options.Title, Options.Title, TMsgDlgType::mtInformation, Options});
        const Step *s = Next(kind, Options.Title);
        if (!s)
            return std::string();
        const std::string reply = s->reply;
        steps_.pop_front();
        return reply;
    }

    template <typename Apply>
    bool Choose(Kind kind, const std::string &title, Apply apply)
    {
        const Step *s = Next(kind, title);
        if (!s)
            return false;
        const bool ok = s->ok;
        if (ok)
            apply(*s);
        steps_.pop_front();
        return ok;
    }

    std::deque<Step> steps_;
    std::vector<Shown> log_;
    TDialogService *previous_ = nullptr;
};
