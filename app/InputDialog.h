#pragma once

#include <functional>
#include <string>

#include "platform/ui/Form.h"

class TButton;
class TEdit;
class TLabel;
class TPanel;

// The one-line text entry of the application: a prompt with an engraved look, the edit field and the
// buttons "OK" and "Zrušit", in a borderless window that stays on top. Made for one InputText call.
class TDialogForm : public TForm {
    QVX_CLASS(TDialogForm, TForm)
public:
    explicit TDialogForm(TComponent* AOwner);
    ~TDialogForm() override;

    TPanel* Panel1 = nullptr; // the grey strip along the right edge
    TPanel* Panel2 = nullptr; // the raised panel that holds the rest
    TLabel* Label1 = nullptr; // the prompt three times: black, white and blue
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* Edit1 = nullptr;
    TButton* Button1 = nullptr; // OK
    TButton* Button2 = nullptr; // Zrušit

    // Sets the prompt into the three labels and sizes the window to it, and wide enough for the
    // edit to show its fifty characters whole.
    void SetPrompt(const std::string& Prompt);
    int32_t WidthForWholeText() const;
    // Esc anywhere in the window clicks "Zrušit".
    void FormKeyPress(TObject* Sender, char& Key);

    void Dispatch(TMessage& Message) override;

private:
    bool FHookPosted = false;
};

// The most characters InputText accepts.
inline constexpr int32_t InputTextMaxLength = 50;

// Asks for one line of text: Result is the text confirmed with OK (at most 50 characters), or empty
// when the person cancelled - an empty result means cancel.
void InputText(const std::string& Prompt, const std::string& Default, std::string& Result);

// Tests (and anything else that must not wait for a person) answer the input window through this
// hook: when the window is shown and its modal loop runs, the hook gets it and acts as the person
// would (types into Edit1, clicks Button1 or Button2). A window the hook left open is then closed as
// if cancelled. Returns the hook it replaced; an empty hook lets a person answer again.
using TInputDialogHook = std::function<void(TDialogForm& Dialog)>;
TInputDialogHook SetInputDialogHook(TInputDialogHook Hook);
