#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/FieldType.h"
#include "platform/object/Component.h"

class TDataSet;
class TStream;
class TStrings;
struct TFieldLayout;

// One field of a data set's current record. The data set makes a field of the right kind for each
// field of its table when it opens and frees them when it closes. Values are read from and written
// to the data set's record buffer; writing needs the data set in edit or insert mode.
class TField : public TComponent {
    QVX_CLASS(TField, TComponent)
public:
    explicit TField(TComponent* AOwner);

    TDataSet* DataSet() const { return FDataSet; }
    const std::string& FieldName() const { return FFieldName; }
    // The field's position in the table, from 1.
    int32_t FieldNo() const { return FFieldNo; }
    TFieldType DataType() const { return FDataType; }
    int32_t Size() const { return FSize; }

    // The label shown for the field: DisplayLabel when set, else the field name.
    std::string DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const std::string& Value) { FDisplayLabel = Value; }
    std::string DisplayName() const { return DisplayLabel(); }
    // The value as a control shows it, and as it is edited.
    std::string DisplayText() const { return GetText(true); }
    std::string Text() const { return GetText(false); }
    void SetText(const std::string& Value) { SetAsString(Value); }

    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // Not read-only, and the data set can be modified.
    bool CanModify() const;
    virtual bool IsBlob() const { return false; }
    // Whether a control may let the user type the character into the field.
    virtual bool IsValidChar(char InputChar) const { return true; }

    virtual bool IsNull() const;
    virtual void Clear();

    virtual std::string AsString() const;
    virtual void SetAsString(const std::string& Value);
    virtual int32_t AsInteger() const;
    virtual void SetAsInteger(int32_t Value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double Value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool Value);

    // Ties the field to its data set and to the table field it shows (the data set does this).
    void Bind(TDataSet* DataSet, const TFieldLayout* Layout, int32_t FieldNo);

protected:
    virtual std::string GetText(bool DisplayText) const { return AsString(); }
    // The current record's bytes; nullptr when there is no record.
    const char* Record() const;
    // The record buffer for a change; raises unless the field may be changed now.
    char* BeginChange();
    // Tells the data set the value changed.
    void EndChange();
    [[noreturn]] void AccessError(const char* TypeName) const;
    [[noreturn]] void RangeError(const std::string& Value, const std::string& Min,
                                 const std::string& Max) const;

    TDataSet* FDataSet = nullptr;
    const TFieldLayout* FLayout = nullptr;
    std::string FFieldName;
    std::string FDisplayLabel;
    TFieldType FDataType = ftUnknown;
    int32_t FSize = 0;
    int32_t FFieldNo = 0;
    bool FRequired = false;
    bool FReadOnly = false;
};

// Text of at most Size characters; longer text is cut before it is stored.
class TStringField : public TField {
    QVX_CLASS(TStringField, TField)
public:
    explicit TStringField(TComponent* AOwner);
    std::string AsString() const override;
    void SetAsString(const std::string& Value) override;
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool Value) override;
};

// A whole number; empty reads as "" in text and 0 as a number.
class TIntegerField : public TField {
    QVX_CLASS(TIntegerField, TField)
public:
    explicit TIntegerField(TComponent* AOwner);
    std::string AsString() const override;
    void SetAsString(const std::string& Value) override;
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    bool IsValidChar(char InputChar) const override;
    // The allowed range; both 0 means whatever the field can hold.
    int32_t MinValue() const { return FMinValue; }
    void SetMinValue(int32_t Value) { FMinValue = Value; }
    int32_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(int32_t Value) { FMaxValue = Value; }

private:
    int32_t FMinValue = 0;
    int32_t FMaxValue = 0;
};

class TSmallintField : public TIntegerField {
    QVX_CLASS(TSmallintField, TIntegerField)
public:
    explicit TSmallintField(TComponent* AOwner);
};

// A floating-point number, shown with the decimal comma.
class TFloatField : public TField {
    QVX_CLASS(TFloatField, TField)
public:
    explicit TFloatField(TComponent* AOwner);
    std::string AsString() const override;
    void SetAsString(const std::string& Value) override;
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    bool IsValidChar(char InputChar) const override;
};

// True or false; shown as "True" and "False".
class TBooleanField : public TField {
    QVX_CLASS(TBooleanField, TField)
public:
    explicit TBooleanField(TComponent* AOwner);
    std::string AsString() const override;
    void SetAsString(const std::string& Value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool Value) override;
};

// Bytes of any length kept beside the record; shown as "(Blob)", "(BLOB)" when not empty.
class TBlobField : public TField {
    QVX_CLASS(TBlobField, TField)
public:
    explicit TBlobField(TComponent* AOwner);
    bool IsBlob() const override { return true; }
    bool IsNull() const override;
    void Clear() override;
    std::string AsString() const override;
    void SetAsString(const std::string& Value) override;
    int32_t BlobSize() const;

    // The whole stream, from its start.
    void LoadFromStream(TStream& Stream);
    // The value, written at the stream's position.
    void SaveToStream(TStream& Stream) const;
    // Refuses a file above MaxLoadFileSize (EReadError) and keeps the value.
    void LoadFromFile(const std::string& FileName);
    static constexpr int64_t MaxLoadFileSize = int64_t{256} << 20;
    // Written under a temporary name and renamed into place, so a failed save keeps the old file.
    void SaveToFile(const std::string& FileName) const;
    // The lines' text (each line ended by CR LF), and back.
    using TField::Assign;
    void Assign(const TStrings& Source);
    void AssignTo(TStrings& Dest) const;

protected:
    using TField::AssignTo;
    std::string GetText(bool DisplayText) const override;
};

// Text of any length kept beside the record; shown as "(Memo)", "(MEMO)" when not empty.
class TMemoField : public TBlobField {
    QVX_CLASS(TMemoField, TBlobField)
public:
    explicit TMemoField(TComponent* AOwner);
};

// The fields of a data set in table order; names are found without regard to case.
class TFields {
public:
    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    TField* Fields(int32_t Index) const;
    TField* operator[](int32_t Index) const { return Fields(Index); }
    TField* FindField(std::string_view FieldName) const;
    int32_t IndexOf(const TField* Field) const;

    void Add(TField* Field) { FList.push_back(Field); }
    void Clear() { FList.clear(); }

private:
    std::vector<TField*> FList;
};
