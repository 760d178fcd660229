#include "platform/ui/EditMenu.h"

#include <string>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MenuItem.h"

TEditMenu::TEditMenu(TCustomEdit* Edit) : TPopupMenu(nullptr), FEdit(Edit)
{
    struct TEntry {
        TCommand Command;
        const char* Caption;
        bool LineBefore;
    };
    const TEntry entries[] = {
        {cmUndo, "Zpět"_cp1250, false},        {cmCut, "Vyjmout"_cp1250, true},
        {cmCopy, "Kopírovat"_cp1250, false},   {cmPaste, "Vložit"_cp1250, false},
        {cmDelete, "Odstranit"_cp1250, false}, {cmSelectAll, "Vybrat vše"_cp1250, true},
    };
    for (const TEntry& entry : entries) {
        if (entry.LineBefore)
            Items()->Add(NewLine());
        const TCommand command = entry.Command;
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

bool TEditMenu::CanDo(TCommand Command)
{
    const bool writable = !FEdit->ReadOnly();
    const bool selected = FEdit->SelLength() > 0;
    // A hidden text does not leave the edit.
    const bool readable = FEdit->PasswordChar() == '\0';
    switch (Command) {
    case cmUndo:
        return writable && FEdit->CanUndo();
    case cmCut:
        return writable && selected && readable;
    case cmCopy:
        return selected && readable;
    case cmPaste:
        return writable && Clipboard()->HasFormat(CF_TEXT);
    case cmDelete:
        return writable && selected;
    case cmSelectAll:
        return FEdit->SelLength() < static_cast<int32_t>(FEdit->Text().size());
    default:
        return false;
    }
}

void TEditMenu::Execute(TCommand Command)
{
    // The choice runs later, from the event loop: the edit may have changed since the menu showed.
    if (!CanDo(Command))
        return;
    switch (Command) {
    case cmUndo:
        FEdit->Undo();
        break;
    case cmCut:
        FEdit->CutToClipboard();
        break;
    case cmCopy:
        FEdit->CopyToClipboard();
        break;
    case cmPaste:
        FEdit->PasteFromClipboard();
        break;
    case cmDelete:
        FEdit->ClearSelection();
        break;
    case cmSelectAll:
        FEdit->SelectAll();
        break;
    default:
        break;
    }
}
