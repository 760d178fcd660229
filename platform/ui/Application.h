#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Exception.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/object/Component.h"
#include "platform/ui/Messages.h"

class TCustomForm;

// ----- Message boxes -----
inline constexpr uint32_t MB_OK = 0x00000000;
inline constexpr uint32_t MB_OKCANCEL = 0x00000001;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr uint32_t MB_YESNOCANCEL = 0x00000003;
inline constexpr uint32_t MB_YESNO = 0x00000004;
inline constexpr uint32_t MB_RETRYCANCEL = 0x00000005;
inline constexpr uint32_t MB_TYPEMASK = 0x0000000F;
inline constexpr uint32_t MB_ICONHAND = 0x00000010;
inline constexpr uint32_t MB_ICONSTOP = MB_ICONHAND;
inline constexpr uint32_t MB_ICONERROR = MB_ICONHAND;
inline constexpr uint32_t MB_ICONQUESTION = 0x00000020;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x00000030;
inline constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr uint32_t MB_ICONASTERISK = 0x00000040;
inline constexpr uint32_t MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr uint32_t MB_ICONMASK = 0x000000F0;
inline constexpr uint32_t MB_DEFBUTTON1 = 0x00000000;
inline constexpr uint32_t MB_DEFBUTTON2 = 0x00000100;
inline constexpr uint32_t MB_DEFBUTTON3 = 0x00000200;
inline constexpr uint32_t MB_DEFMASK = 0x00000F00;
inline constexpr uint32_t MB_APPLMODAL = 0x00000000;
inline constexpr uint32_t MB_SYSTEMMODAL = 0x00001000;
inline constexpr uint32_t MB_TASKMODAL = 0x00002000;
inline constexpr uint32_t MB_HELP = 0x00004000;
inline constexpr uint32_t MB_SETFOREGROUND = 0x00010000;
inline constexpr uint32_t MB_TOPMOST = 0x00040000;

// What a message box answers.
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDABORT = 3;
inline constexpr int32_t IDRETRY = 4;
inline constexpr int32_t IDIGNORE = 5;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;
inline constexpr int32_t IDCLOSE = 8;
inline constexpr int32_t IDHELP = 9;

// The application's message box: Text and Caption are 8-bit text, Flags the MB_* values; returns
// the ID* of the button chosen. Tests (and anything else that must not wait for a person) replace
// it; SetMessageBoxHook returns the hook it replaced, and an empty hook brings back the standard box.
using TMessageBoxHook =
    std::function<int32_t(const std::string& Text, const std::string& Caption, uint32_t Flags)>;
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook);

// Where the help calls go (Command is the help command, Data its argument: a context number, or
// for a keyword search a pointer to the 8-bit keyword). The help stand-in installs itself here;
// SetHelpHandler returns the handler it replaced. Returns whether the call was served.
using THelpHandler = std::function<bool(const std::string& HelpFile, uint16_t Command, intptr_t Data)>;
THelpHandler SetHelpHandler(THelpHandler Handler);

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using THelpEvent = std::function<bool(uint16_t Command, intptr_t Data, bool& CallHelp)>;

// The application: its forms, its message loop and its exception handling. An exception that
// reaches the loop (from any message handler, timer or posted message) is shown in the message box
// and the loop goes on.
class TApplication : public TComponent {
    QVX_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Needs a QApplication; makes the application's own window and takes the screen's size.
    void Initialize();

    // Makes a form owned by the application; the first one becomes the main form.
    template <class T> void CreateForm(T*& Reference)
    {
        T* form = new T(this);
        Reference = form;
        FormCreated(form);
    }
    TCustomForm* MainForm() const { return FMainForm; }
    bool ShowMainForm = true;

    // Shows the main form and handles messages until the application terminates (the main form
    // closes or Terminate is called, also before Run). Returns with Terminated cleared again.
    void Run();
    // Handles the messages that are waiting, then returns.
    void ProcessMessages();
    // Handles the waiting messages, or waits for one (calling OnIdle first when none is waiting).
    void HandleMessage();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // To be called from a catch block: the exception is shown (or given to OnException); EAbort
    // is silent. Never throws.
    void HandleException(TObject* Sender);
    void ShowException(const Exception& E);
    int32_t MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags = MB_OK);

    // The application's window (a target for posted messages).
    HWND Handle();
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    const std::string& HelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string& Value) { FHelpFile = Value; }
    // The program file's full path (8-bit text).
    std::string ExeName() const;
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value);
    int32_t HintPause = 500;
    int32_t HintHidePause = 2500;
    int32_t HintShortPause = 50;
    bool ShowHint = true;
    void CancelHint() {}
    bool Active() const;
    void BringToFront();
    void Minimize();
    void Restore();
    bool IsMinimized() const { return FMinimized; }

    bool HelpCommand(uint16_t Command, intptr_t Data);
    bool HelpContext(int32_t Context);
    bool HelpJump(const std::string& JumpID);

    TExceptionEvent OnException;
    TIdleEvent OnIdle;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    TNotifyEvent OnHint;
    THelpEvent OnHelp;

    // The forms were freed or are going: forget the main form.
    void FormDestroyed(TCustomForm* Form);
    void ActiveChanged(bool Active);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void FormCreated(TCustomForm* Form);
    void WndProc(TMessage& Message);
    void Idle();

    TCustomForm* FMainForm = nullptr;
    HWND FHandle = nullptr;
    bool FTerminated = false;
    bool FMinimized = false;
    bool FActive = false;
    int32_t FHandlingException = 0;
    std::string FTitle;
    std::string FHelpFile;
    std::string FHint;
};

// The one application object (made on first use; it needs a QApplication before its windows do).
TApplication& ApplicationInstance();
struct TApplicationAccess {
    TApplication* operator->() const { return &ApplicationInstance(); }
    TApplication& operator*() const { return ApplicationInstance(); }
    operator TApplication*() const { return &ApplicationInstance(); }
};
inline constexpr TApplicationAccess Application{};

// The application object if it was made, without making it.
TApplication* ApplicationIfCreated();

// Frees the application's forms and windows while Qt is still there. Runs by itself when the
// QApplication ends; a program may call it earlier.
void DoneApplication();
