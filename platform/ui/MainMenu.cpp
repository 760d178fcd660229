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
    return FMenuBar->hasFocus();
}

bool TMainMenu::IsShortCut(const TMessage& Message)
{
    if (TMenu::IsShortCut(Message))
        return true;
    if (Message.WParam != VK_F10 || !KeyDataToShiftState(Message.LParam).Empty())
        return false;
    SelectBar();
    return true;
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
