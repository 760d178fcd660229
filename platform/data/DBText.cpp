/*
 * Fills the label's caption from the field's display text on each data change, empty without a
 * field.
 */
#include "platform/data/DBText.h"

TDBText::TDBText(TComponent* AOwner) : TCustomLabel(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
    SetAutoSize(false);
    SetShowAccelChar(false);
    FDataLink->Bind(this, {&TDBText::DataChange});
}

void TDBText::DataChange(TObject* Sender)
{
    TField* field = FDataLink->Field();
    SetCaption(field ? field->DisplayText() : std::string());
}
