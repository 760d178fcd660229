/*
 * Shares one window-procedure hook per control among any number of TExWindowHook components. A
 * TExWindowHook asks THookList for the TControlHook of its control and attaches to it. The control
 * hook installs itself on the control when its first hook arrives and uninstalls when the last one
 * leaves. In between it calls each attached hook's handlers around every message, newest first. An
 * emptied control hook stays listed until the THookList utility window handles a posted
 * CM_DESTROYHOOK, so it is freed from the message queue rather than by the code that emptied it.
 * Each TExWindowHook and its TControlHook point at each other, and both sides clear that link when
 * they part.
 */
#include "controls/ExWindowHook.h"

#include <algorithm>

#include "controls/ControlUtils.h"
#include "platform/object/Filer.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

// ----- TControlHook -----

TControlHook::TControlHook(TWinControl* Control) : FControl(Control) {}

// FDestroying is set first so any message reaching NotifyHooks during Uninstall is ignored. The
// attached hooks then lose their back-pointer, so a later DetachFromControl on them does not reach
// this object.
TControlHook::~TControlHook()
{
    FDestroying = true;
    Uninstall();
    for (TExWindowHook* hook : FHooks)
        if (hook->FControlHook == this)
            hook->FControlHook = nullptr;
}

// The hook moves to the new control, but it is installed there only when some TExWindowHook is
// attached.
void TControlHook::SetControl(TWinControl* Value)
{
    if (Value == FControl)
        return;
    Uninstall();
    FControl = Value;
    if (!FHooks.empty())
        Install();
}

void TControlHook::Attach(TExWindowHook* Hook)
{
    // Attaching twice keeps one entry, so a hook is called at most once per message; Install
    // returns at once when already installed.
    if (std::find(FHooks.begin(), FHooks.end(), Hook) == FHooks.end())
        FHooks.push_back(Hook);
    Hook->FControlHook = this;
    Install();
}

void TControlHook::Detach(TExWindowHook* Hook)
{
    std::erase(FHooks, Hook);
    // Only a back-pointer to this object is cleared; one pointing at another control hook is left
    // alone.
    if (Hook->FControlHook == this)
        Hook->FControlHook = nullptr;
    // The last detach takes the hook off the control, but this object stays in THookList until
    // ReleaseLater frees it.
    if (FHooks.empty())
        Uninstall();
}

void TControlHook::Install()
{
    // Install needs a control and does nothing when already installed. A control in design or
    // being destroyed gets no hook, and the next Attach tries again.
    if (FInstalled || !FControl)
        return;
    const TComponentState state = FControl->ComponentState();
    if (state.Contains(csDesigning) || state.Contains(csDestroying))
        return;
    FControl->AttachWindowHook(this);
    FInstalled = true;
}

void TControlHook::Uninstall()
{
    if (!FInstalled)
        return;
    // FInstalled drops before DetachWindowHook, so a second Uninstall returns at once.
    FInstalled = false;
    if (FControl)
        FControl->DetachWindowHook(this);
}

void TControlHook::ControlDestroying(TWinControl* Control)
{
    // The control detached us already; it will not come back.
    if (Control == FControl) {
        // Clearing both makes later Install and Uninstall calls do nothing, and
        // TExWindowHook::WinControl falls back to its own field.
        FInstalled = false;
        FControl = nullptr;
    }
}

void TControlHook::NotifyHooks(TMessage& Message, bool& Handled, bool After)
{
    // Nothing is passed on while this object or its control is being destroyed.
    if (FHooks.empty() || !FControl || FDestroying || FControl->ComponentState().Contains(csDestroying))
        return;
    // A handler may detach hooks, its own included; those not attached any more are skipped.
    const std::vector<TExWindowHook*> hooks = FHooks;
    // Walking the copy backwards calls the most recently attached hook first: with A attached
    // before B, B sees each message before A.
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        if (std::find(FHooks.begin(), FHooks.end(), *it) == FHooks.end())
            continue;
        try {
            if (After)
                (*it)->DoAfterMessage(Message, Handled);
            else
                (*it)->DoBeforeMessage(Message, Handled);
        } catch (...) {
            // An exception from one handler is reported, and the loop goes on with the next
            // handler.
            Application->HandleException(FControl);
        }
        // A handler may have freed the control.
        if (Handled || !FControl)
            break;
    }
}

void TControlHook::BeforeMessage(TMessage& Message, bool& Handled)
{
    // Before and after calls differ only in which handler NotifyHooks invokes on each hook.
    NotifyHooks(Message, Handled, false);
}

void TControlHook::AfterMessage(TMessage& Message, bool& Handled)
{
    NotifyHooks(Message, Handled, true);
}

// ----- THookList -----

THookList::THookList()
{
    // The lambda captures this; the single instance lives until program end, where its destructor
    // frees this window.
    FHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
}

THookList::~THookList()
{
    DeallocateHWnd(FHandle);
    FHooks.clear();
}

THookList& THookList::Instance()
{
    // Function-local static: created on the first call and destroyed at program exit.
    static THookList list;
    return list;
}

// Linear search by control. A miss creates and keeps a new control hook, so repeated calls for one
// control return the same object while it stays listed.
TControlHook* THookList::HookFor(TWinControl* Control)
{
    for (const auto& hook : FHooks)
        if (hook->Control() == Control)
            return hook.get();
    FHooks.push_back(std::make_unique<TControlHook>(Control));
    return FHooks.back().get();
}

bool THookList::Contains(const TControlHook* Hook) const
{
    return std::any_of(FHooks.begin(), FHooks.end(), [Hook](const auto& Item) { return Item.get() == Hook; });
}

void THookList::ReleaseLater(TControlHook* Hook)
{
    // Only the pointer travels in LParam; the hook is freed later, when the utility window takes
    // the message from the queue.
    PostMessage(FHandle, CM_DESTROYHOOK, 0, reinterpret_cast<LPARAM>(Hook));
}

void THookList::WndProc(TMessage& Message)
{
    if (Message.Msg != CM_DESTROYHOOK)
        return;
    // The pointer is only compared until it is known to be listed.
    auto* hook = reinterpret_cast<TControlHook*>(Message.LParam);
    const auto it =
        std::find_if(FHooks.begin(), FHooks.end(), [hook](const auto& Item) { return Item.get() == hook; });
    // A hook that gained an attachment since the post is kept, as is one no longer listed; erasing
    // the unique_ptr frees the hook.
    if (it != FHooks.end() && !(*it)->HasHooks())
        FHooks.erase(it);
}

// ----- TExWindowHook -----

TExWindowHook::TExWindowHook(TComponent* AOwner) : TComponent(AOwner) {}

TExWindowHook::~TExWindowHook()
{
    // FActive is cleared before SetWinControl(nullptr), so the hook detaches without attaching
    // again and its emptied control hook is queued for release.
    Destroying();
    FActive = false;
    SetWinControl(nullptr);
}

TWinControl* TExWindowHook::WinControl() const
{
    // The control hook's control answers while it exists; once ControlDestroying has cleared it,
    // the stored field answers.
    if (FControlHook && FControlHook->Control())
        return FControlHook->Control();
    return FWinControl;
}

void TExWindowHook::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    if (Value)
        AttachToControl();
    else
        DetachFromControl();
}

void TExWindowHook::SetWinControl(TWinControl* Value)
{
    if (Value == FWinControl)
        return;
    // The old control hook is taken before DetachFromControl, because that call clears
    // FControlHook.
    TControlHook* old = FControlHook;
    DetachFromControl();
    ReferTo(this, FWinControl, Value);
    // A control hook nobody uses any more goes, but not while its window procedure may be running.
    if (old && !old->HasHooks())
        THookList::Instance().ReleaseLater(old);
    if (FActive)
        AttachToControl();
}

void TExWindowHook::AttachToControl()
{
    // A hook joins at most one control hook at a time; with no control nothing happens.
    if (!FWinControl || FControlHook)
        return;
    THookList::Instance().HookFor(FWinControl)->Attach(this);
}

void TExWindowHook::DetachFromControl()
{
    if (FControlHook)
        FControlHook->Detach(this);
}

void TExWindowHook::DoAfterMessage(TMessage& Msg, bool& Handled)
{
    if (AfterMessage)
        AfterMessage(this, Msg, Handled);
}

void TExWindowHook::DoBeforeMessage(TMessage& Msg, bool& Handled)
{
    if (BeforeMessage)
        BeforeMessage(this, Msg, Handled);
}

void TExWindowHook::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Freeing the watched control detaches this hook and drops the reference.
    if (Operation == opRemove && AComponent && AComponent == FWinControl)
        SetWinControl(nullptr);
}

bool TExWindowHook::IsWinControlStored() const
{
    // The owning form is left out here because DefineProperties writes it as the IsForm flag.
    return WinControl() && WinControl() != Owner();
}

void TExWindowHook::DefineProperties(TFiler& Filer)
{
    TComponent::DefineProperties(Filer);
    // The owning form is no reference a stream can hold; a flag stands for it.
    const bool isForm = WinControl() && WinControl() == Owner();
    Filer.DefineProperty(
        "IsForm",
        [this](TReader& Reader) {
            // On reading, a true flag makes the owner the watched control when the owner is a
            // window control; any other owner is ignored.
            if (Reader.ReadBoolean())
                if (auto* form = dynamic_cast<TWinControl*>(Owner()))
                    SetWinControl(form);
        },
        [isForm](TWriter& Writer) { Writer.WriteBoolean(isForm); }, isForm);
}

void TExWindowHook::DeclareProperties(TProperties<TExWindowHook>& P)
{
    // The default of true matches the initial value of FActive.
    P.Boolean("Active", &TExWindowHook::Active, &TExWindowHook::SetActive).Default(true);
    P.Object("WinControl", &TExWindowHook::WinControl, &TExWindowHook::SetWinControl)
        .Stored(&TExWindowHook::IsWinControlStored);
    P.Event("AfterMessage", &TExWindowHook::AfterMessage);
    P.Event("BeforeMessage", &TExWindowHook::BeforeMessage);
}
