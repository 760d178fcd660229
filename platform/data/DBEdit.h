#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/data/DataLink.h"
#include "platform/data/DataSource.h"
#include "platform/ui/StdCtrls.h"

// An edit bound to a field. Esc takes back what was typed since the field was last shown.
class TDBEdit : public TCustomEdit {
    QVX_CLASS(TDBEdit, TCustomEdit)
public:
    explicit TDBEdit(TComponent* AOwner);

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value) { FDataLink->SetDataSource(Value); }
    const std::string& DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const std::string& Value) { FDataLink->SetFieldName(Value); }
    TField* Field() const { return FDataLink->Field(); }
    // The control never edits its field (the edit window's own read-only state follows editing).
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }

    void Dispatch(TMessage& Message) override;

protected:
    void Change() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;

private:
    void DataChange(TObject* Sender);
    void EditingChange(TObject* Sender);
    void UpdateData(TObject* Sender);
    void SetFocused(bool Value);

    std::unique_ptr<TFieldDataLink> FDataLink;
    bool FFocused = false;
};
