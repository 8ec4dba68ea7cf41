// The monkey: long random sequences of real key presses and mouse clicks on whatever window
// is on top (the base window, or the modal window one of its buttons opened), each run from
// a seed of its own so that a run that crashes can be replayed event for event. Prompts are
// answered at random through the dialog service; files offered to open are a sound spectral
// file, a broken one and one that does not exist; files saved go to a scratch folder.
#pragma once

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/widgets/CustomForms.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

class QWidget;

namespace Monkey {

// A random generator of the run: every choice of the monkey and of the dialogs comes
// from it, so one seed gives one sequence.
class TRandom {
public:
    explicit TRandom(std::uint32_t Seed) : engine_(Seed) {}
    // 0 <= result < N (0 when N is 0).
    int Below(int N) { return N <= 0 ? 0 : int(engine_() % std::uint32_t(N)); }
    bool Chance(int Percent) { return Below(100) < Percent; }
    template <typename T>
    const T &Pick(const std::vector<T> &Items) { return Items[std::size_t(Below(int(Items.size())))]; }

private:
    std::mt19937 engine_;
};

// Answers every prompt at random: message boxes with one of their buttons, input boxes
// with OK and a short typed text or Cancel, file dialogs with one of the offered files or
// nothing; colour, font and printer dialogs are cancelled; the clipboard is kept here.
class TRandomDialogs : public TDialogService {
public:
    TRandomDialogs(TRandom &Random, std::string ScratchFolder);
    ~TRandomDialogs() override;

    TModalResult MessageBox(const std::string &Text, const std::string &Caption, TMsgButtons Buttons,
                            TMsgDlgType Type) override;
    bool InputQuery(const std::string &Caption, const std::string &Prompt, std::string &Value) override;
    std::string OpenFileName(const TFileDialogOptions &Options) override;
    std::string SaveFileName(const TFileDialogOptions &Options) override;
    std::string ClipboardText() override { return clipboard_; }
    void SetClipboardText(const std::string &Text) override { clipboard_ = Text; }
    void SetClipboardImage(const QImage &Image) override { image_ = Image; }
    QImage ClipboardImage() override { return image_; }
    void SetBusy(bool) override {}
    // Runs what is pending: the monkey's next events too, as a user goes on clicking
    // while a long computation lets the window answer.
    void ProcessMessages() override;
    SysUtils::TDateTime Now() override;

    int Prompts() const { return prompts_; }

private:
    TRandom &random_;
    std::string scratch_;
    std::vector<std::string> files_;
    std::string clipboard_;
    QImage image_;
    int prompts_ = 0;
    int saved_ = 0;
    TDialogService *previous_ = nullptr;
};

// What one run did.
struct TRunFigures {
    long Events = 0;   // key presses and clicks sent
    long Windows = 0;  // modal windows seen opening
    int Prompts = 0;   // prompts answered
};

// Runs Events random events on Base and the windows it opens, then closes what is still
// open (a running computation is stopped first) and returns. Base is shown (again, when
// the monkey closed it) as the user would reopen it.
TRunFigures Run(TCustomForm &Base, std::uint32_t Seed, long Events, const std::string &ScratchFolder);

} // namespace Monkey
