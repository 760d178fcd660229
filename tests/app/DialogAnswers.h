#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/InputDialog.h"
#include "app/MessageDialog.h"
#include "controls/ExLabel.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/PersonInput.h"

// Answers the application's message box and input window as a person would, in the order queued,
// and keeps what they showed. A message box without a queued reply is answered with its "Ok" button
// when it has one, else closed (2); an input without a queued text is cancelled.
class TDialogAnswers {
public:
    TDialogAnswers()
    {
        FOldMessageHook = SetMessageDialogHook([this](TMessageDialog& Dialog) {
            Messages.push_back(Dialog.ExLabel1->Caption());
            Kinds.push_back(Dialog.Caption());
            int32_t reply = mrOk;
            if (!Replies.empty()) {
                reply = Replies.front();
                Replies.pop_front();
            }
            if (reply == PressEnter) {
                // The key goes to the button that has the focus, as a person's would.
                QApplication::setActiveWindow(Dialog.Widget());
                ProcessUntil([&] { return Dialog.ActiveControl() && Dialog.ActiveControl()->Focused(); });
                PressKey(Qt::Key_Return);
                return;
            }
            if (TBitBtn* button = Dialog.ButtonFor(reply)) {
                if (ClickWithMouse)
                    PersonClick(*button);
                else
                    button->Click();
            }
        });
        FOldInputHook = SetInputDialogHook([this](TDialogForm& Dialog) {
            Prompts.push_back(Dialog.Label1->Caption());
            Defaults.push_back(Dialog.Edit1->Text());
            if (Inputs.empty()) {
                Dialog.Button2->Click();
                return;
            }
            Dialog.Edit1->SetText(Inputs.front());
            Inputs.pop_front();
            Dialog.Button1->Click();
        });
    }
    ~TDialogAnswers()
    {
        SetMessageDialogHook(FOldMessageHook);
        SetInputDialogHook(FOldInputHook);
    }
    TDialogAnswers(const TDialogAnswers&) = delete;
    TDialogAnswers& operator=(const TDialogAnswers&) = delete;

    // A reply that presses Enter instead of clicking a button.
    static constexpr int32_t PressEnter = -1;
    std::deque<int32_t> Replies;    // modal results to click (or PressEnter), in order
    bool ClickWithMouse = false;    // the buttons are clicked with the mouse, as a person does
    std::deque<std::string> Inputs; // texts to type and confirm, in order
    std::vector<std::string> Messages;
    std::vector<std::string> Kinds; // the boxes' captions
    std::vector<std::string> Prompts;
    std::vector<std::string> Defaults;

private:
    TMessageDialogHook FOldMessageHook;
    TInputDialogHook FOldInputHook;
};
