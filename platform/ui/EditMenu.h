#pragma once

#include <array>
#include <memory>

#include "platform/ui/Messages.h"
#include "platform/ui/PopupMenu.h"

class TWinControl;

// What the edit menu acts on: the text of an edit or memo, or the edit part of a combo box.
class TEditMenuTarget {
public:
    virtual ~TEditMenuTarget() = default;
    virtual bool ReadOnly() = 0;
    virtual bool CanUndo() = 0;
    virtual bool HasSelection() = 0;
    virtual bool AllSelected() = 0;
    // A hidden text (a password) does not leave the field.
    virtual bool TextHidden() = 0;
    virtual void Undo() = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void DeleteSelection() = 0;
    virtual void SelectAll() = 0;
};

// The context menu of a text field that the program gives none: the field's commands, each enabled
// only when it would do something to the field as it is now.
class TEditMenu : public TPopupMenu {
    QVX_CLASS(TEditMenu, TPopupMenu)
public:
    explicit TEditMenu(std::unique_ptr<TEditMenuTarget> Target);
    ~TEditMenu() override;

    // Shows the menu for Control at ScreenPos, as a context-menu request carries it (-1, -1 when
    // asked from the keyboard: then at the control's top-left corner).
    void PopupFor(TWinControl* Control, LPARAM ScreenPos);

protected:
    void DoPopup(TObject* Sender) override;

private:
    enum TCommand { cmUndo, cmCut, cmCopy, cmPaste, cmDelete, cmSelectAll, cmCount };
    bool CanDo(TCommand Command);
    void Execute(TCommand Command);

    std::unique_ptr<TEditMenuTarget> FTarget;
    std::array<TMenuItem*, cmCount> FItems{};
};
