#pragma once

#include <string>
#include <vector>

#include "platform/ui/Menu.h"

class QMenuBar;

class TMainMenu : public TMenu {
    QVX_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;

    // The menu bar widget (made on first use, without a parent); the form takes it in.
    QMenuBar* MenuBar();
    QWidget* RootWidget() override;
    // The keyboard reaches the bar as a lone Alt press does: its first menu is highlighted and the
    // arrows, Enter, Escape and letters walk it. A second call leaves it. False without a bar shown.
    bool SelectBar();
    // The items' shortcuts, and F10, which selects the bar.
    bool IsShortCut(const TMessage& Message) override;
    bool AutoMerge() const { return FAutoMerge; }
    void SetAutoMerge(bool Value) { FAutoMerge = Value; }

    static void DeclareProperties(TProperties<TMainMenu>& P);

private:
    QMenuBar* FMenuBar = nullptr;
    bool FAutoMerge = false;
};

// A main menu made in code.
TMainMenu* NewMenu(TComponent* Owner, const std::string& AName, const std::vector<TMenuItem*>& Items);
