/*
 * Builds the default context menu of a text field and runs its commands against a TEditMenuTarget
 * that the menu owns. The constructor adds one item per command in a fixed order, with separators
 * before Cut and Select All, and stores each item in FItems under its command. DoPopup asks CanDo
 * for every command just before the menu shows, so each item is enabled only for the field's
 * current state. A chosen item calls Execute through its captured command, and Execute checks
 * CanDo again before it forwards to the target.
 */
#include "platform/ui/EditMenu.h"

#include <string>
#include <utility>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/WinControl.h"

TEditMenu::TEditMenu(std::unique_ptr<TEditMenuTarget> Target)
    : TPopupMenu(nullptr), FTarget(std::move(Target))
{
    struct TEntry {
        TCommand Command;
        const char* Caption;
        bool LineBefore;
    };
    // Every command below cmCount appears exactly once here, so each FItems slot is filled;
    // DoPopup dereferences all of them.
    const TEntry entries[] = {
        {cmUndo, "Zpět"_cp1250, false},        {cmCut, "Vyjmout"_cp1250, true},
        {cmCopy, "Kopírovat"_cp1250, false},   {cmPaste, "Vložit"_cp1250, false},
        {cmDelete, "Odstranit"_cp1250, false}, {cmSelectAll, "Vybrat vše"_cp1250, true},
    };
    for (const TEntry& entry : entries) {
        if (entry.LineBefore)
            Items()->Add(NewLine());
        const TCommand command = entry.Command;
        // The command is copied out of the entry so that the lambda holds its own value and not a
        // reference into the local array, which is gone once the constructor returns.
        FItems[command] = NewItem(
            entry.Caption, 0, false, true, [this, command](TObject*) { Execute(command); }, 0, "");
        Items()->Add(FItems[command]);
    }
}

void TEditMenu::DoPopup(TObject* Sender)
{
    for (int32_t command = 0; command < cmCount; ++command)
        FItems[command]->SetEnabled(CanDo(static_cast<TCommand>(command)));
    TPopupMenu::DoPopup(Sender);
}

TEditMenu::~TEditMenu() = default;

void TEditMenu::PopupFor(TWinControl* Control, LPARAM ScreenPos)
{
    TPoint at = LParamToPoint(ScreenPos);
    // A keyboard request carries (-1, -1); the menu then opens at the control's client origin,
    // turned into screen coordinates.
    if (at.X == -1 && at.Y == -1)
        at = Control->ClientToScreen({0, 0});
    SetPopupComponent(Control);
    Popup(at.X, at.Y);
}

bool TEditMenu::CanDo(TCommand Command)
{
    TEditMenuTarget& target = *FTarget;
    const bool writable = !target.ReadOnly();
    const bool selected = target.HasSelection();
    switch (Command) {
    case cmUndo:
        return writable && target.CanUndo();
    case cmCut:
        // A hidden text such as a password can be neither cut nor copied, so it never reaches the
        // clipboard.
        return writable && selected && !target.TextHidden();
    case cmCopy:
        return selected && !target.TextHidden();
    case cmPaste:
        return writable && Clipboard()->HasFormat(CF_TEXT);
    case cmDelete:
        return writable && selected;
    case cmSelectAll:
        // Select All stays enabled even in a read-only field, and also when nothing is selected,
        // as long as some text is still left out of the selection.
        return !target.AllSelected();
    default:
        return false;
    }
}

void TEditMenu::Execute(TCommand Command)
{
    // The choice runs later, from the event loop: the field may have changed since the menu showed.
    if (!CanDo(Command))
        return;
    TEditMenuTarget& target = *FTarget;
    switch (Command) {
    case cmUndo:
        target.Undo();
        break;
    case cmCut:
        target.Cut();
        break;
    case cmCopy:
        target.Copy();
        break;
    case cmPaste:
        target.Paste();
        break;
    case cmDelete:
        target.DeleteSelection();
        break;
    case cmSelectAll:
        target.SelectAll();
        break;
    default:
        break;
    }
}
