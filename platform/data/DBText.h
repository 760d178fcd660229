/*
 * Declares a label bound to one field; data source and field name forward to an owned link.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/data/DataLink.h"
#include "platform/data/DataSource.h"
#include "platform/ui/StdCtrls.h"

// A label that shows a field's display text.
class TDBText : public TCustomLabel {
    QVX_CLASS(TDBText, TCustomLabel)
public:
    explicit TDBText(TComponent* AOwner);

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value) { FDataLink->SetDataSource(Value); }
    const std::string& DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const std::string& Value) { FDataLink->SetFieldName(Value); }
    TField* Field() const { return FDataLink->Field(); }

private:
    void DataChange(TObject* Sender);

    // Its only bound handler is DataChange, so the label never edits or writes back.
    std::unique_ptr<TFieldDataLink> FDataLink;
};
