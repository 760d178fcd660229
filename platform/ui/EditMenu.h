#pragma once

#include <array>

#include "platform/ui/PopupMenu.h"

class TCustomEdit;

// The context menu of an edit that the program gives none: the edit's commands, each enabled only
// when it would do something to the edit as it is now.
class TEditMenu : public TPopupMenu {
    QVX_CLASS(TEditMenu, TPopupMenu)
public:
    explicit TEditMenu(TCustomEdit* Edit);

protected:
    void DoPopup(TObject* Sender) override;

private:
    enum TCommand { cmUndo, cmCut, cmCopy, cmPaste, cmDelete, cmSelectAll, cmCount };
    bool CanDo(TCommand Command);
    void Execute(TCommand Command);

    TCustomEdit* FEdit;
    std::array<TMenuItem*, cmCount> FItems{};
};
