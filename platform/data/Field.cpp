/*
 * Implements the field classes that read and write one value of a data set's current record. Reads
 * take the data set's active buffer and decode the value through FieldStorage using the bound
 * layout. Writes go through BeginChange (checks, then the edit buffer), a FieldStorage setter,
 * then EndChange, which sends deFieldChange to the data set. The base class turns every typed
 * access into an access error; each subclass overrides the conversions it supports. Blob and memo
 * values never touch the record here and are fetched and stored through the data set instead.
 */
#include "platform/data/Field.h"

#include <cmath>
#include <limits>

#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
#include "platform/data/DataSet.h"
#include "platform/data/TableFile.h"

// Looks the name up by the enum's numeric value; any value past the end of the table gives
// "Unknown" instead of reading out of bounds.
const char* FieldTypeName(TFieldType DataType)
{
    static const char* const names[] = {"Unknown", "String",   "SmallInt", "Integer", "Word", "Boolean",
                                        "Float",   "Currency", "BCD",      "Date",    "Time", "DateTime",
                                        "Bytes",   "VarBytes", "AutoInc",  "Blob",    "Memo"};
    const auto index = static_cast<size_t>(DataType);
    return index < std::size(names) ? names[index] : "Unknown";
}

// ----- TField -----

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// With a null Layout only the data set, layout pointer and number change; name, type, size and
// read-only flag keep their previous values, and Record() then returns nullptr.
void TField::Bind(TDataSet* DataSet, const TFieldLayout* Layout, int32_t FieldNo)
{
    FDataSet = DataSet;
    FLayout = Layout;
    FFieldNo = FieldNo;
    if (Layout) {
        FFieldName = Layout->Name;
        FDataType = Layout->DataType;
        FSize = Layout->Size;
        FReadOnly = Layout->ReadOnly;
    }
}

bool TField::CanModify() const
{
    // A field not yet bound to a data set depends on its own read-only flag alone.
    return !FReadOnly && (!FDataSet || FDataSet->CanModify());
}

const char* TField::Record() const
{
    // Both the data set and the layout are needed, since every reader dereferences FLayout once it
    // has a record; without either the field reads as empty or null.
    return FDataSet && FLayout ? FDataSet->ActiveBuffer() : nullptr;
}

char* TField::BeginChange()
{
    // The read-only check comes first, so a read-only field reports that even when its data set is
    // closed.
    if (FReadOnly)
        DatabaseError(Format(ResourceStrings::SFieldReadOnly, {DisplayName()}), this);
    if (!FDataSet || !FLayout)
        DatabaseError(ResourceStrings::SDataSetClosed, this);
    return FDataSet->EditBuffer(this);
}

void TField::EndChange()
{
    // Runs only after BeginChange has returned, so FDataSet is known to be set here.
    FDataSet->DataEvent(deFieldChange, this);
}

void TField::AccessError(const char* TypeName) const
{
    DatabaseError(Format(ResourceStrings::SFieldAccessError, {DisplayName(), TypeName}));
}

void TField::RangeError(const std::string& Value, const std::string& Min, const std::string& Max) const
{
    DatabaseError(Format(ResourceStrings::SFieldRangeError, {Value, DisplayName(), Min, Max}));
}

bool TField::IsNull() const
{
    const char* record = Record();
    // No current record counts as null.
    return !record || FieldStorage::IsNull(record, *FLayout);
}

void TField::Clear()
{
    char* record = BeginChange();
    FieldStorage::SetNull(record, *FLayout);
    EndChange();
}

std::string TField::AsString() const
{
    // AccessError never returns, so these defaults need no return value; each raises with the
    // field's display name and the requested type.
    AccessError("String");
}

void TField::SetAsString(const std::string&)
{
    AccessError("String");
}

int32_t TField::AsInteger() const
{
    AccessError("Integer");
}

void TField::SetAsInteger(int32_t)
{
    AccessError("Integer");
}

double TField::AsFloat() const
{
    AccessError("Float");
}

void TField::SetAsFloat(double)
{
    AccessError("Float");
}

bool TField::AsBoolean() const
{
    AccessError("Boolean");
}

void TField::SetAsBoolean(bool)
{
    AccessError("Boolean");
}

// ----- TStringField -----

TStringField::TStringField(TComponent* AOwner) : TField(AOwner)
{
    FDataType = ftString;
}

std::string TStringField::AsString() const
{
    const char* record = Record();
    return record ? FieldStorage::GetText(record, *FLayout) : std::string();
}

void TStringField::SetAsString(const std::string& Value)
{
    char* record = BeginChange();
    FieldStorage::SetText(record, *FLayout, Value);
    EndChange();
}

int32_t TStringField::AsInteger() const
{
    return StrToInt(AsString());
}

void TStringField::SetAsInteger(int32_t Value)
{
    SetAsString(IntToStr(Value));
}

double TStringField::AsFloat() const
{
    return StrToFloat(AsString());
}

void TStringField::SetAsFloat(double Value)
{
    SetAsString(FloatToStr(Value));
}

bool TStringField::AsBoolean() const
{
    const std::string text = AsString();
    // Only the first character counts: "yes" and "True" give true, while "No", "" and "1" give
    // false.
    return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
}

void TStringField::SetAsBoolean(bool Value)
{
    SetAsString(Value ? "T" : "F");
}

// ----- TIntegerField -----

TIntegerField::TIntegerField(TComponent* AOwner) : TField(AOwner)
{
    FDataType = ftInteger;
}

std::string TIntegerField::AsString() const
{
    const char* record = Record();
    int64_t value = 0;
    if (!record || !FieldStorage::GetInteger(record, *FLayout, value))
        return {};
    return IntToStr(value);
}

void TIntegerField::SetAsString(const std::string& Value)
{
    // Only the exact empty string clears; unlike TFloatField, blanks are not trimmed first and go
    // to StrToInt.
    if (Value.empty())
        Clear();
    else
        SetAsInteger(StrToInt(Value));
}

int32_t TIntegerField::AsInteger() const
{
    const char* record = Record();
    int64_t value = 0;
    if (!record || !FieldStorage::GetInteger(record, *FLayout, value))
        return 0;
    // Storage holds 64-bit values; one outside the int32 range raises EConvertError instead of
    // being truncated.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw EConvertError(Format(ResourceStrings::SInvalidInteger, {IntToStr(value)}));
    return static_cast<int32_t>(value);
}

void TIntegerField::SetAsInteger(int32_t Value)
{
    // The allowed range starts as all of int32 and is narrowed by what the storage can hold and,
    // for a smallint, to -32768..32767. For example, storage allowing -99999..999999 gives a
    // smallint -32768..32767.
    int64_t min = std::numeric_limits<int32_t>::min();
    int64_t max = std::numeric_limits<int32_t>::max();
    if (FLayout) {
        int64_t storageMin = 0;
        int64_t storageMax = 0;
        FieldStorage::IntegerRange(*FLayout, storageMin, storageMax);
        min = std::max(min, storageMin);
        max = std::min(max, storageMax);
    }
    if (FDataType == ftSmallint) {
        min = std::max<int64_t>(min, -32768);
        max = std::min<int64_t>(max, 32767);
    }
    // A nonzero MinValue or MaxValue replaces the computed range entirely; it is not intersected
    // with the storage limits.
    if (FMinValue != 0 || FMaxValue != 0) {
        min = FMinValue;
        max = FMaxValue;
    }
    // The check runs before BeginChange, so a rejected value leaves the buffer untouched and sends
    // no change event.
    if (Value < min || Value > max)
        RangeError(IntToStr(Value), IntToStr(min), IntToStr(max));
    char* record = BeginChange();
    FieldStorage::SetInteger(record, *FLayout, Value);
    EndChange();
}

double TIntegerField::AsFloat() const
{
    return AsInteger();
}

void TIntegerField::SetAsFloat(double Value)
{
    // Rejects NaN, infinities and magnitudes beyond 2^31 before rounding; SetAsInteger then
    // applies the field's own range to the rounded value.
    if (!std::isfinite(Value) || std::fabs(Value) > 2147483648.0)
        RangeError(FloatToStr(Value), IntToStr(std::numeric_limits<int32_t>::min()),
                   IntToStr(std::numeric_limits<int32_t>::max()));
    SetAsInteger(static_cast<int32_t>(Round(Value)));
}

bool TIntegerField::IsValidChar(char InputChar) const
{
    return InputChar == '+' || InputChar == '-' || (InputChar >= '0' && InputChar <= '9');
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner)
{
    FDataType = ftSmallint;
}

// ----- TFloatField -----

TFloatField::TFloatField(TComponent* AOwner) : TField(AOwner)
{
    FDataType = ftFloat;
}

std::string TFloatField::AsString() const
{
    const char* record = Record();
    double value = 0;
    if (!record || !FieldStorage::GetFloat(record, *FLayout, value))
        return {};
    return FloatToStr(value);
}

void TFloatField::SetAsString(const std::string& Value)
{
    // Text that is empty after trimming clears the field.
    if (Trim(Value).empty())
        Clear();
    else
        SetAsFloat(StrToFloat(Value));
}

int32_t TFloatField::AsInteger() const
{
    const double value = AsFloat();
    // The bound is checked before rounding, so a value above the int32 range raises instead of
    // wrapping.
    if (std::fabs(value) > 2147483647.0)
        throw EConvertError(Format(ResourceStrings::SInvalidInteger, {FloatToStr(value)}));
    return static_cast<int32_t>(Round(value));
}

void TFloatField::SetAsInteger(int32_t Value)
{
    SetAsFloat(Value);
}

double TFloatField::AsFloat() const
{
    const char* record = Record();
    double value = 0;
    if (!record || !FieldStorage::GetFloat(record, *FLayout, value))
        return 0;
    return value;
}

void TFloatField::SetAsFloat(double Value)
{
    char* record = BeginChange();
    // The field's bytes are saved because SetFloat may leave them partly written when the value
    // does not fit.
    std::string saved(record + FLayout->Offset, static_cast<size_t>(FLayout->Length));
    if (!FieldStorage::SetFloat(record, *FLayout, Value)) {
        // Puts the old bytes back before raising, so a failed write leaves the previous value and
        // no change event is sent.
        saved.copy(record + FLayout->Offset, saved.size());
        int64_t min = 0;
        int64_t max = 0;
        FieldStorage::IntegerRange(*FLayout, min, max);
        RangeError(FloatToStr(Value), IntToStr(min), IntToStr(max));
    }
    EndChange();
}

bool TFloatField::IsValidChar(char InputChar) const
{
    return InputChar == '+' || InputChar == '-' || (InputChar >= '0' && InputChar <= '9') ||
           InputChar == ',' || InputChar == 'E' || InputChar == 'e';
}

// ----- TBooleanField -----

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner)
{
    FDataType = ftBoolean;
}

std::string TBooleanField::AsString() const
{
    const char* record = Record();
    bool value = false;
    if (!record || !FieldStorage::GetBoolean(record, *FLayout, value))
        return {};
    return value ? "True" : "False";
}

void TBooleanField::SetAsString(const std::string& Value)
{
    // Empty text clears the field; any other text must match the rule below or it raises
    // SNotBoolean. For example, "f" and "FAL" give false, "t" gives true, and "x" raises.
    if (Value.empty()) {
        Clear();
        return;
    }
    // A leading part of "True" or "False", letter case ignored.
    if (Value.size() <= 5 && AnsiSameText(Value, std::string_view("False").substr(0, Value.size())))
        SetAsBoolean(false);
    else if (Value.size() <= 4 && AnsiSameText(Value, std::string_view("True").substr(0, Value.size())))
        SetAsBoolean(true);
    else
        DatabaseError(Format(ResourceStrings::SNotBoolean, {Value}), this);
}

bool TBooleanField::AsBoolean() const
{
    const char* record = Record();
    bool value = false;
    // A stored null reads as false.
    return record && FieldStorage::GetBoolean(record, *FLayout, value) && value;
}

void TBooleanField::SetAsBoolean(bool Value)
{
    char* record = BeginChange();
    FieldStorage::SetBoolean(record, *FLayout, Value);
    EndChange();
}

// ----- TBlobField -----

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner)
{
    FDataType = ftBlob;
}

bool TBlobField::IsNull() const
{
    // Null means the data set holds no bytes for this field; an empty blob and a missing one are
    // not told apart.
    return !Record() || FDataSet->GetBlobData(this).empty();
}

void TBlobField::Clear()
{
    // Clearing stores empty data, so it passes the same read-only and open checks as any write.
    SetAsString(std::string());
}

std::string TBlobField::AsString() const
{
    if (!Record())
        return {};
    return FDataSet->GetBlobData(this);
}

void TBlobField::SetAsString(const std::string& Value)
{
    // The buffer is not used here; the call is made for its checks and for getting the record into
    // edit, and the data set stores the bytes.
    BeginChange();
    FDataSet->SetBlobData(this, Value);
    EndChange();
}

int32_t TBlobField::BlobSize() const
{
    return Record() ? static_cast<int32_t>(FDataSet->GetBlobData(this).size()) : 0;
}

void TBlobField::LoadFromStream(TStream& Stream)
{
    // Rewinds first, so the whole stream is loaded whatever its position was.
    Stream.SetPosition(0);
    SetAsString(Stream.ReadString(Stream.Size()));
}

void TBlobField::SaveToStream(TStream& Stream) const
{
    Stream.WriteString(AsString());
}

void TBlobField::LoadFromFile(const std::string& FileName)
{
    // The size limit is passed to LoadFileBytes, so the value is replaced only after the whole
    // file has been read.
    SetAsString(LoadFileBytes(FileName, MaxLoadFileSize));
}

void TBlobField::SaveToFile(const std::string& FileName) const
{
    TMemoryStream(AsString()).SaveToFile(FileName);
}

void TBlobField::Assign(const TStrings& Source)
{
    SetAsString(Source.Text());
}

void TBlobField::AssignTo(TStrings& Dest) const
{
    Dest.SetText(AsString());
}

std::string TBlobField::GetText(bool) const
{
    // The DisplayText flag is ignored. An empty value shows the type name in parentheses, such as
    // "(Memo)", and a value with data shows it upper-cased, such as "(MEMO)".
    std::string text = std::string("(") + FieldTypeName(FDataType) + ")";
    return IsNull() ? text : AnsiUpperCase(text);
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner)
{
    FDataType = ftMemo;
}

// ----- TFields -----

TField* TFields::Fields(int32_t Index) const
{
    // Both negative and too-large indexes raise EListError, not undefined access.
    if (Index < 0 || Index >= Count())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    return FList[static_cast<size_t>(Index)];
}

TField* TFields::FindField(std::string_view FieldName) const
{
    // Returns the first field whose name matches without regard to case, or nullptr when there is
    // none.
    for (TField* field : FList)
        if (AnsiSameText(field->FieldName(), FieldName))
            return field;
    return nullptr;
}

int32_t TFields::IndexOf(const TField* Field) const
{
    // Compares pointers, not names, and returns -1 for a field not in the list.
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i] == Field)
            return static_cast<int32_t>(i);
    return -1;
}
