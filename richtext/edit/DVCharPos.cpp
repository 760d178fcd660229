/*
 * Copies a caret stop from another stop; any other source goes to the base Assign.
 */
#include "richtext/edit/DVCharPos.h"

void TDVCharPos::Assign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TDVCharPos*>(Source)) {
        X = Other->X;
        DrawItemNo = Other->DrawItemNo;
        Offset = Other->Offset;
        return;
    }
    TCollectionItem::Assign(Source);
}
