#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/EnumSet.h"
#include "platform/ui/Form.h"

class TBitBtn;
class TExLabel;
class TImage;
class TImageList;
class TPanel;
class TScrollBox;

// The buttons a message box can have.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
using TMsgDlgButtons = TEnumSet<TMsgDlgBtn>;

// The kinds of message: they choose the caption and the icon.
inline constexpr uint8_t mkWarning = 0;
inline constexpr uint8_t mkError = 1;
inline constexpr uint8_t mkInformation = 2;
inline constexpr uint8_t mkConfirmation = 3;

// The application's message box: the text in a shadowed label beside the icon of its kind, and a
// centred row of buttons. Made for one ShowMessageDialog call.
class TMessageDialog : public TForm {
    QVX_CLASS(TMessageDialog, TForm)
public:
    explicit TMessageDialog(TComponent* AOwner);
    ~TMessageDialog() override;

    TImageList* ImageList1 = nullptr; // the icons: information, question, warning, error
    TImageList* ImageList2 = nullptr; // the button glyphs: help, ignore, retry, cancel, OK and yes, no
    TImage* Image1 = nullptr;
    TExLabel* ExLabel1 = nullptr;
    TPanel* Panel1 = nullptr;
    TScrollBox* ScrollBox1 = nullptr; // holds the text when it is taller than the screen allows

    // Makes the box BoxHeight high, its text scrolling in the room above the buttons, TextMargin clear
    // of them.
    void ScrollText(int32_t BoxHeight, int32_t TextMargin);

    // One 75 x 25 button at (Left, 0) on Panel; GlyphIndex -1 gives none.
    TBitBtn* AddMessageButton(const std::string& Caption, int32_t Left, int32_t GlyphIndex, TPanel* Panel,
                              TModalResult Result);
    // The handler of every button: its modal result becomes the box's result.
    void MessageButtonClick(TObject* Sender);

    // The buttons in the order they were made: right to left.
    const std::vector<TBitBtn*>& Buttons() const { return FButtons; }
    // The button that answers Result (nullptr when the box has none).
    TBitBtn* ButtonFor(TModalResult Result) const;
    // The icon shown (0 information, 1 question, 2 warning, 3 error).
    int32_t IconIndex() const { return FIconIndex; }
    void SetIconIndex(int32_t Value);

    void Dispatch(TMessage& Message) override;

private:
    std::vector<TBitBtn*> FButtons;
    int32_t FIconIndex = 0;
    bool FHookPosted = false;
};

// Shows Text as a message of Kind (mkWarning, mkError, mkInformation, mkConfirmation) with the
// buttons; MaxWidth > 0 wraps a longer text at that width. Returns the modal result of the button
// chosen, 2 when the box was closed otherwise - and 2 at once, without showing anything, while
// another message box is open.
//
// The right-most button holds the focus, so Enter answers "Ne" to a question. Where "Ne" would
// throw away unsaved work the caller gives Focused = mbYes, so that Enter keeps it.
int32_t ShowMessageDialog(const std::string& Text, uint8_t Kind, TMsgDlgButtons Buttons, int32_t MaxWidth = 0,
                          std::optional<TMsgDlgBtn> Focused = std::nullopt);
// The platform's message box (Text, its caption, the MB_* flags) shown as the application's box, so
// that every box looks alike: the icon flag chooses the kind, the type flag the buttons. Returns the
// ID* of the button chosen. The program installs it with SetMessageBoxHook.
int32_t MessageBoxAsDialog(const std::string& Text, const std::string& Caption, uint32_t Flags);
// The result the last button click stored.
int32_t GetMessageResult();

// Tests (and anything else that must not wait for a person) answer the box through this hook:
// when the box is shown and its modal loop runs, the hook gets it and acts as the person would,
// for example Dialog.ButtonFor(mrYes)->Click(). A box the hook left open is then closed as by its
// system box. Returns the hook it replaced; an empty hook lets a person answer again.
using TMessageDialogHook = std::function<void(TMessageDialog& Dialog)>;
TMessageDialogHook SetMessageDialogHook(TMessageDialogHook Hook);
