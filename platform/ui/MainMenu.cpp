#include "platform/ui/MainMenu.h"

#include <QMenuBar>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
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
        FillRootWidget(FMenuBar);
    }
    return FMenuBar;
}

QWidget* TMainMenu::RootWidget()
{
    return MenuBar();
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
