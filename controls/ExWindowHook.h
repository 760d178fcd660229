#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/ui/WinControl.h"

class TExWindowHook;

// A hook's handler: sees Msg before or after the window procedure; setting Handled in "before"
// keeps the message from the procedure and from every "after" handler.
using THookMessageEvent = std::function<void(TObject* Sender, TMessage& Msg, bool& Handled)>;

// Posted to the hook list's utility window: free the control hook passed in LParam when it is still
// listed and nobody watches its control any more. Freeing it later keeps it alive while its own
// window procedure may still be running.
inline constexpr uint32_t CM_DESTROYHOOK = 45139;

// The one window hook of a control that every TExWindowHook watching it shares. It calls the
// attached hooks from the last attached to the first; a handler's exception is reported and the
// next handler runs. The window layer keeps the hook across a recreated window, so the hooks outlive
// a window that is destroyed and made again; a control that is freed takes its hooks with it.
class TControlHook : public TWindowProcHook {
public:
    explicit TControlHook(TWinControl* Control);
    ~TControlHook() override;
    TControlHook(const TControlHook&) = delete;
    TControlHook& operator=(const TControlHook&) = delete;

    TWinControl* Control() const { return FControl; }
    void SetControl(TWinControl* Value);
    void Attach(TExWindowHook* Hook);
    void Detach(TExWindowHook* Hook);
    bool HasHooks() const { return !FHooks.empty(); }
    bool Installed() const { return FInstalled; }

    void BeforeMessage(TMessage& Message, bool& Handled) override;
    void AfterMessage(TMessage& Message, bool& Handled) override;
    void ControlDestroying(TWinControl* Control) override;

private:
    void Install();
    void Uninstall();
    void NotifyHooks(TMessage& Message, bool& Handled, bool After);

    TWinControl* FControl = nullptr;
    std::vector<TExWindowHook*> FHooks;
    bool FInstalled = false;
    bool FDestroying = false;
};

// Every control hook of the process, and the utility window that frees them when they are left
// without hooks. Made on first use, freed at program end.
class THookList {
public:
    THookList();
    ~THookList();
    THookList(const THookList&) = delete;
    THookList& operator=(const THookList&) = delete;

    static THookList& Instance();
    // The control hook of Control, made when there is none.
    TControlHook* HookFor(TWinControl* Control);
    bool Contains(const TControlHook* Hook) const;
    int32_t Count() const { return static_cast<int32_t>(FHooks.size()); }
    // Frees Hook later, when it is still listed then and has no hooks.
    void ReleaseLater(TControlHook* Hook);

private:
    void WndProc(TMessage& Message);

    std::vector<std::unique_ptr<TControlHook>> FHooks;
    HWND FHandle = nullptr;
};

// Watches and answers the window messages of any window control without deriving from it: its
// handlers run before and after the control's window procedure. Several hooks may watch one
// control; the last attached sees a message first.
class TExWindowHook : public TComponent {
    QVX_CLASS(TExWindowHook, TComponent)
public:
    explicit TExWindowHook(TComponent* AOwner);
    ~TExWindowHook() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // The watched control (nullptr: none); becomes nullptr when that control is freed.
    TWinControl* WinControl() const;
    void SetWinControl(TWinControl* Value);
    void HookControl() { SetActive(true); }
    void UnhookControl() { SetActive(false); }

    THookMessageEvent BeforeMessage;
    THookMessageEvent AfterMessage;

    static void DeclareProperties(TProperties<TExWindowHook>& P);

protected:
    virtual void DoAfterMessage(TMessage& Msg, bool& Handled);
    virtual void DoBeforeMessage(TMessage& Msg, bool& Handled);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefineProperties(TFiler& Filer) override;

private:
    bool IsWinControlStored() const;
    void AttachToControl();
    void DetachFromControl();

    bool FActive = true;
    TWinControl* FWinControl = nullptr;
    TControlHook* FControlHook = nullptr;

    friend class TControlHook;
};
