/*
 * Builds the application object on top of Qt: one current instance, its message loop, exception
 * reporting, message boxes, minimizing of all forms and help dispatch. Initialize needs an
 * existing QApplication; it registers DoneApplication to run when Qt shuts down, loads the
 * toolkit's Czech texts and makes the hidden window whose WndProc sends system commands and close
 * requests to the main form. Run and HandleMessage drive Qt's event loop, and an exception caught
 * there goes through HandleException to OnException or to a message box. Message boxes and help
 * calls go through replaceable process-wide hooks, so tests can answer without a person.
 */
#include "platform/ui/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

#include <exception>
#include <utility>

#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

TApplication* CurrentApplication = nullptr;

// A function-local static exists on first use, whatever order the globals are built in.
TMessageBoxHook& MessageBoxHook()
{
    static TMessageBoxHook hook;
    return hook;
}

THelpHandler& HelpHandler()
{
    static THelpHandler handler;
    return handler;
}

QString ToQString(const std::string& Text)
{
    // Program text is 8-bit and is converted to UTF-8 before Qt sees it.
    return QString::fromStdString(Cp1250ToUtf8(Text));
}

// The toolkit's own texts (file and print dialogs, standard buttons) in Czech, as the program's are,
// whatever language the desktop speaks. Without the translations installed they stay English.
void LoadToolkitTranslations()
{
    // The translator's parent is the QCoreApplication, so the QPointer goes null when that ends,
    // and a later application loads the texts again.
    static QPointer<QTranslator> installed;
    if (installed)
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("The toolkit's Czech translations (qtbase_cs.qm) are missing; its dialogs stay English.");
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}

// The standard box, for a program that runs for a person.
int32_t StandardMessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags)
{
    // Without a QApplication no box can be shown, and the answer is IDCANCEL.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL;
    QMessageBox box;
    box.setText(ToQString(Text));
    box.setWindowTitle(ToQString(Caption.empty() ? std::string("Chyba"_cp1250) : Caption));
    // Only the icon bits count; any other value shows no icon.
    switch (Flags & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct TButton {
        QMessageBox::StandardButton Button;
        int32_t Id;
    };
    std::vector<TButton> buttons;
    switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons standard;
    for (const TButton& button : buttons)
        standard |= button.Button;
    box.setStandardButtons(standard);
    // The default-button bits give an index into the button list: MB_DEFBUTTON2 gives 1, the
    // second button. An index past the list, such as MB_DEFBUTTON3 with MB_YESNO, is ignored.
    const size_t defaultIndex = (Flags & MB_DEFMASK) >> 8;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].Button);
    // A result that matches none of the listed buttons answers IDCANCEL.
    const int clicked = box.exec();
    for (const TButton& button : buttons)
        if (button.Button == clicked)
            return button.Id;
    return IDCANCEL;
}

} // namespace

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook)
{
    return std::exchange(MessageBoxHook(), std::move(Hook));
}

THelpHandler SetHelpHandler(THelpHandler Handler)
{
    return std::exchange(HelpHandler(), std::move(Handler));
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    // Only the first application made becomes the current one that ApplicationInstance returns.
    if (!CurrentApplication)
        CurrentApplication = this;
}

TApplication::~TApplication()
{
    DestroyComponents();
    if (FHandle)
        DeallocateHWnd(FHandle);
    // Clearing the pointer lets a later ApplicationInstance make a new object.
    if (CurrentApplication == this)
        CurrentApplication = nullptr;
}

TApplication& ApplicationInstance()
{
    // Lives as long as the program; DoneApplication frees what it holds while Qt is still there.
    if (!CurrentApplication)
        new TApplication(nullptr);
    // The constructor registers the new object, so the result of new need not be kept.
    return *CurrentApplication;
}

TApplication* ApplicationIfCreated()
{
    return CurrentApplication;
}

void DoneApplication()
{
    TApplication* application = CurrentApplication;
    if (!application)
        return;
    // The object itself stays; only its components go, and the main form is forgotten.
    application->DestroyComponents();
    application->FormDestroyed(nullptr);
}

void TApplication::Initialize()
{
    auto* qt = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!qt)
        throw EInvalidOperation("The application needs a QApplication");
    // The static keeps a second Initialize from registering the routine twice.
    static bool cleanupAdded = false;
    if (!cleanupAdded) {
        // The forms must go while Qt can still free their windows.
        qAddPostRoutine(DoneApplication);
        cleanupAdded = true;
    }
    // Closing the last window does not end Qt's loop; Run ends only through Terminate.
    QApplication::setQuitOnLastWindowClosed(false);
    LoadToolkitTranslations();
    // The default title is the program file's name without its last suffix: "/opt/app/editor.bin"
    // gives "editor".
    if (FTitle.empty())
        FTitle =
            Utf8ToCp1250(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        // A screen that reports no size leaves the stored size as it was.
        if (size.width() > 0 && size.height() > 0)
            SetScreenSize({size.width(), size.height()});
    }
    Handle();
}

HWND TApplication::Handle()
{
    if (!FHandle)
        FHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
    return FHandle;
}

void TApplication::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SYSCOMMAND:
        // The low four bits of a system command carry no command, so they are masked off.
        switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            break;
        case SC_RESTORE:
            Restore();
            break;
        case SC_CLOSE:
            if (FMainForm)
                FMainForm->Close();
            break;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        if (FMainForm)
            FMainForm->Close();
        break;
    default:
        break;
    }
}

void TApplication::FormCreated(TCustomForm* Form)
{
    if (!FMainForm)
        FMainForm = Form;
    // AfterConstruction runs once the caller's reference is set and the main form is chosen.
    Form->AfterConstruction();
}

void TApplication::FormDestroyed(TCustomForm* Form)
{
    // A null form means every form is going, so the main form is dropped whatever it is.
    if (!Form || FMainForm == Form)
        FMainForm = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::Run()
{
    if (FMainForm && ShowMainForm) {
        // A main form stored as minimized minimizes the whole application before it is shown.
        if (FMainForm->WindowState() == wsMinimized)
            Minimize();
        FMainForm->SetVisible(true);
    }
    // If Terminate was called before Run, the loop does not run at all.
    while (!FTerminated)
        HandleMessage();
    // The request is used up: a program (or a test) may run the loop again.
    FTerminated = false;
}

void TApplication::ProcessMessages()
{
    if (!QCoreApplication::instance())
        return;
    QEventLoop loop;
    // What was waiting is handled, and what that posted; a source that posts for ever is cut off.
    for (int round = 0; round < 100; ++round) {
        try {
            if (!loop.processEvents(QEventLoop::AllEvents))
                break;
        } catch (...) {
            HandleException(this);
        }
    }
}

void TApplication::HandleMessage()
{
    if (!QCoreApplication::instance()) {
        FTerminated = true;
        return;
    }
    try {
        QEventLoop loop;
        // Handling something returns at once, without an idle call.
        if (loop.processEvents(QEventLoop::AllEvents))
            return;
        // Done starts true; OnIdle may clear it to be called again instead of waiting.
        bool done = true;
        if (OnIdle)
            OnIdle(this, done);
        // A Terminate from inside OnIdle must not be followed by a wait.
        if (done && !FTerminated)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::Terminate()
{
    FTerminated = true;
    // A loop that waits for events must wake up to see it.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void TApplication::HandleException(TObject* Sender)
{
    // A message box runs its own loop, where another exception may come; a failing box must not
    // recurse without end.
    if (!std::current_exception() || FHandlingException >= 8)
        return;
    ++FHandlingException;
    const auto report = [&](const Exception& E) {
        try {
            if (OnException)
                OnException(Sender, E);
            else
                ShowException(E);
        } catch (...) {
            // The handler itself failed: nothing more can be shown safely.
        }
    };
    try {
        // Rethrowing lets the catch clauses sort the exception by type.
        throw;
    } catch (const EAbort&) {
        // The silent exception.
    } catch (const Exception& E) {
        report(E);
    } catch (const std::exception& E) {
        report(Exception(E.what()));
    } catch (...) {
        report(Exception("Unknown exception"));
    }
    --FHandlingException;
}

void TApplication::ShowException(const Exception& E)
{
    std::string message = E.Message();
    // Adds a period unless the last byte is at or below '.': "File not found" gains one, "Done!"
    // keeps its '!'. The unsigned cast makes 8-bit letters above 127 count as above '.'.
    if (!message.empty() && static_cast<uint8_t>(message.back()) > '.')
        message += '.';
    MessageBox(message, FTitle, MB_OK | MB_ICONSTOP);
}

int32_t TApplication::MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags)
{
    // A non-empty hook takes over the box entirely.
    if (MessageBoxHook())
        return MessageBoxHook()(Text, Caption, Flags);
    return StandardMessageBox(Text, Caption, Flags);
}

std::string TApplication::ExeName() const
{
    if (!QCoreApplication::instance())
        return {};
    return Utf8ToCp1250(QCoreApplication::applicationFilePath().toStdString());
}

void TApplication::SetHint(const std::string& Value)
{
    // OnHint fires only when the hint really changes.
    if (FHint == Value)
        return;
    FHint = Value;
    if (OnHint)
        OnHint(this);
}

bool TApplication::Active() const
{
    return FActive;
}

void TApplication::ActiveChanged(bool Value)
{
    // Exactly one of OnActivate or OnDeactivate fires, and only on a change.
    if (FActive == Value)
        return;
    FActive = Value;
    if (Value && OnActivate)
        OnActivate(this);
    if (!Value && OnDeactivate)
        OnDeactivate(this);
}

void TApplication::BringToFront()
{
    // The active form wins; the main form is the fallback.
    if (TCustomForm* form = Screen->ActiveForm() ? Screen->ActiveForm() : FMainForm)
        form->BringToFront();
}

void TApplication::Minimize()
{
    // The flag keeps repeated calls from firing OnMinimize again.
    if (FMinimized)
        return;
    FMinimized = true;
    for (int32_t i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->Showing() && form->Widget())
            form->Widget()->showMinimized();
    }
    if (OnMinimize)
        OnMinimize(this);
}

void TApplication::Restore()
{
    if (!FMinimized)
        return;
    FMinimized = false;
    for (int32_t i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        // A form whose own state is minimized stays minimized; the others come back maximized or
        // normal.
        if (form->Showing() && form->Widget() && form->WindowState() != wsMinimized) {
            if (form->WindowState() == wsMaximized)
                form->Widget()->showMaximized();
            else
                form->Widget()->showNormal();
        }
    }
    if (OnRestore)
        OnRestore(this);
}

bool TApplication::HelpCommand(uint16_t Command, intptr_t Data)
{
    // OnHelp may clear callHelp to keep its own result; otherwise the handler's result replaces
    // it, and with no handler the answer is false.
    bool callHelp = true;
    bool result = false;
    if (OnHelp)
        result = OnHelp(Command, Data, callHelp);
    if (callHelp)
        result = HelpHandler() ? HelpHandler()(FHelpFile, Command, Data) : false;
    return result;
}

bool TApplication::HelpContext(int32_t Context)
{
    constexpr uint16_t helpContext = 0x0001;
    return HelpCommand(helpContext, Context);
}

bool TApplication::HelpJump(const std::string& JumpID)
{
    constexpr uint16_t helpCommand = 0x0102;
    // With "Intro" the macro is JumpID("","Intro"); its pointer is valid only during the
    // HelpCommand call.
    const std::string macro = "JumpID(\"\",\"" + JumpID + "\")";
    return HelpCommand(helpCommand, reinterpret_cast<intptr_t>(macro.c_str()));
}
