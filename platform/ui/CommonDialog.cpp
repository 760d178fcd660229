/*
 * Keeps the one process-wide dialog hook and raises the show and close events that all common
 * dialogs share.
 */
#include "platform/ui/CommonDialog.h"

#include <utility>

namespace {

TDialogHook& DialogHook()
{
    // A function-local static is built on first use, so the hook exists whichever initialiser sets
    // it first.
    static TDialogHook hook;
    return hook;
}

} // namespace

TDialogHook SetDialogHook(TDialogHook Hook)
{
    // The old hook is returned so a test can restore it when it finishes.
    return std::exchange(DialogHook(), std::move(Hook));
}

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
TCommonDialog::~TCommonDialog() = default;

void TCommonDialog::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCommonDialog::DoClose()
{
    if (OnClose)
        OnClose(this);
}

bool TCommonDialog::AnsweredByHook(bool& Answer)
{
    if (!DialogHook())
        return false;
    // Copied: the hook may replace itself while it answers.
    TDialogHook hook = DialogHook();
    Answer = hook(this);
    return true;
}
