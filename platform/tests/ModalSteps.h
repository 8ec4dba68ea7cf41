// What a user does in a modal window, one step after another, each from the window's own
// loop: the first as soon as the window is active, each further one once the window waits
// in its loop again after the step before (a close that a question refused brings it back
// there only after the question). Steps left when the modal show has ended fail the test,
// and so does a window still open after the last step.
#pragma once

#include "platform/db/DB.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/CustomForms.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ModalSteps {

using TStep = std::function<void()>;

namespace Detail {

// One modal show and its steps. What is still queued for it when the show has ended (the
// loop was left before it came round) does nothing in a later show of the same window.
struct TShow {
    TCustomForm &Form;
    std::vector<TStep> Steps;
    bool ended = false;
};

// The window must have closed after the last step, or be closing: one still waiting in its
// loop would keep the test waiting for ever. It fails the test and is closed with what its
// tables hold pending cancelled, so that no question can keep it open.
inline void ExpectClosed(std::shared_ptr<TShow> Show)
{
    QTimer::singleShot(0, Show->Form.Host(), [Show] {
        TCustomForm &form = Show->Form;
        if (Show->ended)
            return;
        if (form.ModalResult() != Dialogs::mrNone) {
            ExpectClosed(Show); // closing: its questions come when the loop is left
            return;
        }
        ADD_FAILURE() << "the window is still open after the last step";
        for (int i = 0; i < form.ComponentCount(); ++i)
            if (auto *table = dynamic_cast<DB::TDataSet *>(form.Components(i)))
                table->Cancel();
        form.SetModalResult(Dialogs::mrAbort);
    });
}

inline void RunFrom(std::shared_ptr<TShow> Show, std::size_t Next)
{
    // Timers tied to the window's widget go with it and never reach a later test.
    QTimer::singleShot(0, Show->Form.Host(), [Show, Next] {
        TCustomForm &form = Show->Form;
        if (Show->ended) {
            ADD_FAILURE() << "the window's modal show ended before step " << Next + 1 << " of "
                          << Show->Steps.size();
            return;
        }
        if (form.ModalResult() != Dialogs::mrNone) {
            RunFrom(Show, Next); // a close is under way: the loop is about to be left
            return;
        }
        if (Next == 0) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(form.Host()));
        }
        Show->Steps[Next]();
        if (Next + 1 < Show->Steps.size())
            RunFrom(Show, Next + 1);
        else
            ExpectClosed(Show);
    });
}

} // namespace Detail

// Shows the window modally as an opener does and takes the steps in it; returns how the
// window was closed.
inline TModalResult ShowWith(TCustomForm &Form, std::vector<TStep> Steps)
{
    auto show = std::make_shared<Detail::TShow>(Detail::TShow{Form, std::move(Steps)});
    if (!show->Steps.empty())
        Detail::RunFrom(show, 0);
    const TOnExit ended([show] { show->ended = true; });
    return Form.ShowModal();
}

// A window closed on an edit that cannot be posted.
struct TRefusedEdit {
    TStep Type;                       // leaves the edit pending
    TStep Close;                      // closes the window as the user does
    std::string Question;             // what the close asks about the edit
    std::function<bool()> OnTheEdit;  // the window still holds the edit
    std::string Leaving;              // said first where the focus leaves a grid for a button
    TStep AlsoKept = [] {};           // what else the answer No must have kept
};

// The user types the edit and closes the window, answers its question No, which keeps the
// window open on the edit, then closes it again and answers Yes. The steps go to ShowWith
// for a modal window and are taken one after the other for one that is not.
inline std::vector<TStep> NoThenYes(TScriptedDialogs &Script, TCustomForm &Form, TRefusedEdit Edit)
{
    auto edit = std::make_shared<const TRefusedEdit>(std::move(Edit));
    return {
        [&Script, edit] {
            edit->Type();
            if (!edit->Leaving.empty())
                Script.ExpectMessage(edit->Leaving);
            Script.ExpectYesNo(edit->Question, Dialogs::mrNo);
            edit->Close();
        },
        [&Script, &Form, edit] {
            EXPECT_TRUE(Script.Done());
            EXPECT_TRUE(Form.Visible()) << "No keeps the window open";
            EXPECT_TRUE(edit->OnTheEdit()) << "on the edit";
            edit->AlsoKept();
            Script.ExpectYesNo(edit->Question, Dialogs::mrYes);
            edit->Close();
        },
    };
}

} // namespace ModalSteps
