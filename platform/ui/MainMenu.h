#pragma once

#include <cstdint>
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
    // Alt and a letter (Key, a virtual key): the bar's entry whose "&" mark it is (which Qt's bar
    // opens itself), else the entry it begins, is chosen as the letter typed into the selected bar
    // chooses it. False when no entry has that letter.
    bool SelectBarByLetter(uint16_t Key);
    // The items' shortcuts, F10, which selects the bar, and Alt with a letter of the bar.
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
