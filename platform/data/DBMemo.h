/*
 * Declares the memo that shows and edits one field; data source, field name and read-only forward
 * to its owned field link.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/data/DataLink.h"
#include "platform/data/DataSource.h"
#include "platform/ui/StdCtrls.h"

// A memo bound to a field, normally a memo field; the lines of the memo are the field's text.
class TDBMemo : public TCustomMemo {
    QVX_CLASS(TDBMemo, TCustomMemo)
public:
    explicit TDBMemo(TComponent* AOwner);

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value) { FDataLink->SetDataSource(Value); }
    const std::string& DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const std::string& Value) { FDataLink->SetFieldName(Value); }
    TField* Field() const { return FDataLink->Field(); }
    // The link's read-only setting, separate from the edit's own read-only state, which follows
    // the link's editing.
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

    // Created in the constructor and owned for the memo's whole life; the handlers it calls are
    // bound there.
    std::unique_ptr<TFieldDataLink> FDataLink;
    // True between CM_ENTER and CM_EXIT; DataChange uses it to choose between Text and
    // DisplayText.
    bool FFocused = false;
};
