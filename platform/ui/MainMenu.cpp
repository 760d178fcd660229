/*
 * Gives a form's main menu its bar widget and its keyboard entry. MenuBar builds the bar on first
 * use, prepares it for the keyboard and fills it through FillRootWidget; later calls return the
 * same bar. IsShortCut sends F10 to SelectBar and Alt with a letter or digit to SelectBarByLetter,
 * which drive the bar with synthetic Alt key events, so both do nothing until the bar exists and
 * is shown. The destructor removes the items and empties the root before it frees the bar.
 */
#include "platform/ui/MainMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/MenuKeyboard.h"
#include "platform/ui/StdWidgets.h"

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu()
{
    DestroyItems();
    FillRootWidget(nullptr);
    delete FMenuBar;
}

QMenuBar* TMainMenu::MenuBar()
{
    if (!FMenuBar) {
        FMenuBar = new QMenuBar();
        // The bar stays inside the form rather than going to a platform-wide menu bar.
        FMenuBar->setNativeMenuBar(false);
        PrepareMenuForKeyboard(FMenuBar);
        FillRootWidget(FMenuBar);
    }
    return FMenuBar;
}

QWidget* TMainMenu::RootWidget()
{
    return MenuBar();
}

bool TMainMenu::SelectBar()
{
    if (!FMenuBar || !FMenuBar->isVisible())
        return false;
    // Qt's bar enters its keyboard walk when Alt is pressed and released alone; F10 goes the same
    // way, so that both behave alike.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(FMenuBar, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(FMenuBar, &release);
    // Success means the synthetic Alt press and release gave the bar keyboard focus.
    return FMenuBar->hasFocus();
}

bool TMainMenu::SelectBarByLetter(uint16_t Key)
{
    // Virtual keys for letters are the upper-case ASCII codes, so only 'A'..'Z' and '0'..'9' get
    // through here.
    const bool letter = (Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9');
    if (!letter || !FMenuBar || !FMenuBar->isVisible())
        return false;
    // The virtual key is upper case, while the typed character is its lower-case form: 'F' becomes
    // 'f'.
    const QChar typed = QChar(Key).toLower();
    // Found before the bar is selected: from none of its entries, so the first of the letter wins.
    const TMenuLetterTarget target = FindMenuLetterTarget(*FMenuBar, typed);
    if (target.Index < 0)
        return false;
    SelectBar();
    // For an "&" mark, the letter is sent as a key press and the bar opens the entry; otherwise
    // the code moves to the entry itself.
    if (target.Accelerator) {
        // The bar opens the entry of its mark itself.
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, QString(typed));
        QCoreApplication::sendEvent(FMenuBar, &press);
    } else {
        GoToMenuBarEntry(*FMenuBar, target);
    }
    return true;
}

bool TMainMenu::IsShortCut(const TMessage& Message)
{
    if (TMenu::IsShortCut(Message))
        return true;
    const auto key = static_cast<uint16_t>(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(Message.LParam);
    if (key == VK_F10 && shift.Empty()) {
        SelectBar();
        return true;
    }
    // Only Alt on its own counts: Alt+Shift with a letter is not taken and returns false.
    return shift == TShiftState{ssAlt} && SelectBarByLetter(key);
}

void TMainMenu::DeclareProperties(TProperties<TMainMenu>& P)
{
    P.Boolean("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false);
    P.Object("Images", &TMainMenu::Images, &TMainMenu::SetImages);
}

TMainMenu* NewMenu(TComponent* Owner, const std::string& AName, const std::vector<TMenuItem*>& Items)
{
    auto* menu = new TMainMenu(Owner);
    menu->SetName(AName);
    menu->Items()->Add(Items);
    return menu;
}
