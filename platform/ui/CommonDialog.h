#pragma once

#include <cstdint>
#include <functional>

#include "platform/object/Component.h"

// The common dialogs: open and save file, print, font and colour. Execute shows the dialog and
// waits for the person; it returns true when the choice was confirmed and false when it was
// cancelled, and a cancelled dialog changes none of its properties.
class TCommonDialog : public TComponent {
    QVX_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner);
    ~TCommonDialog() override;

    virtual bool Execute() = 0;

    int32_t HelpContext() const { return FHelpContext; }
    void SetHelpContext(int32_t Value) { FHelpContext = Value; }

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    void DoShow();
    void DoClose();
    // True when a test hook answers dialogs; Answer then holds what it answered.
    bool AnsweredByHook(bool& Answer);

private:
    int32_t FHelpContext = 0;
};

// Tests (and anything else that must not wait for a person) answer every dialog through this hook:
// Execute calls it instead of showing a window. The hook stands for the person: it reads and sets
// the dialog's properties as the person would choose (FileName, Font, Color, ...) and returns true
// for OK, false for Cancel. The dialog then checks the choice as its window would (a file that must
// exist, the overwrite question through the application's message box). Returns the hook it
// replaced; an empty hook shows real dialogs again.
using TDialogHook = std::function<bool(TCommonDialog* Dialog)>;
TDialogHook SetDialogHook(TDialogHook Hook);
