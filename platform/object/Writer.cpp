/*
 * Serializes components and collections into the binary component format. WriteRootComponent
 * writes the signature and hands the root to WriteComponent, which marks the component csWriting
 * and lets its WriteState write the record; WriteData lays out that record as class name, name,
 * properties and children. WriteProperties walks the published properties through WriteProperty,
 * which chooses a tag for each property kind and leaves out defaults and unstored values, and then
 * calls DefineProperties for custom data. FPropPath carries the dotted prefix of nested-object
 * properties, and two nesting counters guarded by TDepthGuard stop runaway recursion.
 */
#include "platform/object/Writer.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/base/StringList.h"
#include "platform/object/Collection.h"
#include "platform/object/Component.h"

namespace {

// Keeps the nesting count balanced when an exception passes.
class TDepthGuard {
public:
    // Raises the shared counter. When it passes MaxFilerNesting, the constructor undoes its own
    // increment before throwing, because a destructor never runs for an object whose constructor
    // threw.
    explicit TDepthGuard(int32_t& Depth) : FDepth(Depth)
    {
        // Deeper data could not be read back; a cycle of nested objects would never end.
        if (++FDepth > MaxFilerNesting) {
            --FDepth;
            throw EWriteError(ResourceStrings::SNestingTooDeep);
        }
    }
    // Gives back one level on normal exit and during exception unwinding alike, so the counter
    // stays balanced.
    ~TDepthGuard() { --FDepth; }
    // A copy would decrement the same counter a second time.
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
    int32_t& FDepth;
};

} // namespace

// Writes the custom property only when the instance reports data and supplies a writer; ReadData
// plays no part here. The name takes the current FPropPath, so with FPropPath "Obj." and Name
// "Data" the stored name is "Obj.Data".
void TWriter::DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                             const TWriterProc& WriteData, bool HasData)
{
    if (HasData && WriteData) {
        WritePropName(FPropPath + Name);
        WriteData(*this);
    }
}

// Writes a binary property under the same two conditions; WriteBinary wraps whatever WriteData
// produces in a tagged, length-prefixed block.
void TWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                   const TStreamProc& WriteData, bool HasData)
{
    if (HasData && WriteData) {
        WritePropName(FPropPath + Name);
        WriteBinary(WriteData);
    }
}

void TWriter::WriteRootComponent(TComponent* Root)
{
    // FRoot is set before the record so that ComponentReference and GetChildren measure everything
    // against this root.
    FRoot = Root;
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component)
{
    TDepthGuard depth(FDepth);
    // When WriteComponent is called without a root, the first component written becomes the root.
    if (!FRoot)
        FRoot = Component;
    // The earlier csWriting state is restored on both the success path and the exception path, not
    // simply cleared, so a component already being written keeps the flag.
    bool wasWriting = Component->ComponentState().Contains(csWriting);
    Component->SetComponentStateItem(csWriting, true);
    try {
        Component->WriteState(*this);
    } catch (...) {
        Component->SetComponentStateItem(csWriting, wasWriting);
        throw;
    }
    Component->SetComponentStateItem(csWriting, wasWriting);
}

void TWriter::WriteData(TComponent* Instance)
{
    WriteStr(Instance->ClassName());
    WriteStr(Instance->Name());
    // Clears the path while the component's own properties are written, so they are not prefixed
    // with the path of whatever property led here; the path is restored before the children are
    // written.
    std::string oldPath = std::move(FPropPath);
    FPropPath.clear();
    WriteProperties(Instance);
    FPropPath = std::move(oldPath);
    WriteListEnd();
    // Each child becomes a full nested record, and FRoot is passed to GetChildren as the root.
    Instance->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, FRoot);
    WriteListEnd();
}

void TWriter::WriteCollection(TCollection* Value)
{
    TDepthGuard depth(FDepth);
    // The tag and the closing 0 are written even for a null collection, which therefore reads back
    // as an empty collection.
    WriteValue(vaCollection);
    if (Value) {
        // Item properties are named from the item, whatever path led to the collection.
        std::string oldPath = std::move(FPropPath);
        // Each item is a list of its own properties; the path is cleared for every item so item
        // names never carry the collection's prefix.
        for (int32_t i = 0; i < Value->Count(); ++i) {
            FPropPath.clear();
            WriteListBegin();
            WriteProperties(Value->Items(i));
            WriteListEnd();
        }
        FPropPath = std::move(oldPath);
    }
    WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* Instance)
{
    // Published properties come first, in the order the class type lists them, and defined
    // properties follow.
    for (const TPropInfo* info : Instance->ClassType()->Properties())
        WriteProperty(Instance, *info);
    Instance->DefineProperties(*this);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo& Info)
{
    // Events and properties whose IsStored test fails are never written.
    if (Info.Kind == TPropKind::pkEvent || !Info.IsStored(*Instance))
        return;
    const std::string name = FPropPath + Info.Name;
    switch (Info.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64:
    case TPropKind::pkChar:
    case TPropKind::pkEnumeration:
    case TPropKind::pkSet: {
        // An ordinal property without a setter is left out.
        if (!Info.SetOrd)
            return;
        int64_t value = Info.GetOrd(*Instance);
        // A value equal to the declared default is omitted, so that property falls back to its
        // default when read.
        if (Info.HasDefault && value == Info.OrdDefault)
            return;
        if (Info.Kind == TPropKind::pkEnumeration) {
            // Enumerations are written by identifier. A value that has no name raises EWriteError
            // instead of producing an empty identifier.
            const std::string& ident = Info.EnumType->Name(value);
            if (ident.empty())
                throw EWriteError(ResourceStrings::SInvalidPropertyValue);
            WritePropName(name);
            WriteIdent(ident);
            return;
        }
        WritePropName(name);
        if (Info.Kind == TPropKind::pkInteger) {
            std::string ident;
            // When IntToIdent finds an identifier for the value under the property's type name,
            // that identifier is written in place of the number.
            if (!Info.TypeName.empty() && IntToIdent(Info.TypeName, static_cast<int32_t>(value), ident))
                WriteIdent(ident);
            else
                WriteInteger(static_cast<int32_t>(value));
        } else if (Info.Kind == TPropKind::pkInt64) {
            // 64-bit values still use the smallest integer tag that holds them.
            WriteInteger(value);
        } else if (Info.Kind == TPropKind::pkChar) {
            WriteChar(static_cast<char>(value));
        } else {
            // A set is vaSet followed by the name of each member whose bit is set, for at most the
            // first 64 members, and then an empty name. For example, the value 5 sets bits 0 and 2
            // and writes the names of members 0 and 2.
            WriteValue(vaSet);
            for (int32_t i = 0; i < Info.EnumType->Count() && i < 64; ++i)
                if (static_cast<uint64_t>(value) & (uint64_t{1} << i))
                    WriteStr(Info.EnumType->Name(i));
            WriteStr("");
        }
        return;
    }
    case TPropKind::pkFloat: {
        if (!Info.SetFloat)
            return;
        double value = Info.GetFloat(*Instance);
        // The default comparison is exact; a value that differs from the default by any amount is
        // written.
        if (Info.HasDefault && value == Info.FloatDefault)
            return;
        WritePropName(name);
        switch (Info.FloatType) {
        case ftSingle:
            WriteSingle(static_cast<float>(value));
            break;
        case ftCurr:
            WriteCurrency(value);
            break;
        case ftDateTime:
            WriteDate(value);
            break;
        default:
            WriteFloat(value);
        }
        return;
    }
    case TPropKind::pkString: {
        if (!Info.SetStr)
            return;
        std::string value = Info.GetStr(*Instance);
        if (Info.HasDefault && value == Info.StrDefault)
            return;
        WritePropName(name);
        WriteString(value);
        return;
    }
    case TPropKind::pkWideString: {
        if (!Info.SetWide)
            return;
        std::u16string value = Info.GetWide(*Instance);
        if (Info.HasDefault && value == Info.WideDefault)
            return;
        WritePropName(name);
        WriteWideString(value);
        return;
    }
    case TPropKind::pkObject: {
        // A nested object gets no name or tag of its own. Its properties are written inline with
        // the prefix "name.", and a null object writes nothing. FObjectDepth bounds the recursion,
        // so a cycle of objects ends in EWriteError.
        auto* value = dynamic_cast<TPersistent*>(Info.GetObject(*Instance));
        if (!value)
            return;
        TDepthGuard depth(FObjectDepth);
        std::string oldPath = FPropPath;
        FPropPath = name + ".";
        WriteProperties(value);
        FPropPath = std::move(oldPath);
        return;
    }
    case TPropKind::pkCollection: {
        auto* value = dynamic_cast<TCollection*>(Info.GetObject(*Instance));
        if (!value)
            return;
        WritePropName(name);
        WriteCollection(value);
        return;
    }
    case TPropKind::pkStrings: {
        TStrings* value = Info.GetStrings(*Instance);
        // An empty or missing string list is left out. Otherwise it is stored under name plus
        // ".Strings", for example "Lines.Strings", as a list of strings.
        if (!value || value->Count() == 0)
            return;
        WritePropName(name + ".Strings");
        WriteListBegin();
        for (int32_t i = 0; i < value->Count(); ++i)
            WriteString(value->Strings(i));
        WriteListEnd();
        return;
    }
    case TPropKind::pkComponent: {
        auto* value = dynamic_cast<TComponent*>(Info.GetObject(*Instance));
        // A component property is written as a reference identifier, and only when it can be set
        // back. References that resolve to an empty name are skipped.
        if (!value || !Info.SetObject)
            return;
        std::string reference = ComponentReference(value);
        if (reference.empty())
            return;
        WritePropName(name);
        WriteIdent(reference);
        return;
    }
    case TPropKind::pkEvent:
        return;
    }
}

// The root and components owned by the root are named bare. An unnamed component gives "". Any
// other component is qualified by a named owner, so Button1 owned by Form2, when Form2 is not the
// root, gives "Form2.Button1", and it is bare when the owner has no name.
std::string TWriter::ComponentReference(TComponent* Component)
{
    if (Component == FRoot || Component->Owner() == FRoot)
        return Component->Name();
    if (Component->Name().empty())
        return "";
    TComponent* owner = Component->Owner();
    if (owner && !owner->Name().empty())
        return owner->Name() + "." + Component->Name();
    return Component->Name();
}

void TWriter::WriteSignature()
{
    // The fixed 4-byte signature that begins every component stream.
    FStream.WriteBuffer(FilerSignature, 4);
}

void TWriter::WriteValue(TValueType Value)
{
    FStream.WriteUInt8(static_cast<uint8_t>(Value));
}

void TWriter::WriteInteger(int64_t Value)
{
    // Picks the smallest tag that holds the value: -5 goes as vaInt8 with 1 byte, 200 as vaInt16
    // with 2 bytes, and 100000 as vaInt32 with 4 bytes.
    if (Value >= -128 && Value <= 127) {
        WriteValue(vaInt8);
        FStream.WriteUInt8(static_cast<uint8_t>(static_cast<int8_t>(Value)));
    } else if (Value >= -32768 && Value <= 32767) {
        WriteValue(vaInt16);
        FStream.WriteInt16(static_cast<int16_t>(Value));
    } else if (Value >= std::numeric_limits<int32_t>::min() && Value <= std::numeric_limits<int32_t>::max()) {
        WriteValue(vaInt32);
        FStream.WriteInt32(static_cast<int32_t>(Value));
    } else {
        WriteValue(vaInt64);
        FStream.WriteInt64(Value);
    }
}

void TWriter::WriteFloat(double Value)
{
    // Floats are stored as 10 bytes produced by DoubleToExtended.
    uint8_t bytes[10];
    DoubleToExtended(Value, bytes);
    WriteValue(vaExtended);
    FStream.WriteBuffer(bytes, 10);
}

void TWriter::WriteSingle(float Value)
{
    uint32_t bits;
    // The float's bit pattern is written unchanged.
    std::memcpy(&bits, &Value, 4);
    WriteValue(vaSingle);
    FStream.WriteUInt32(bits);
}

void TWriter::WriteCurrency(double Value)
{
    // Currency is a 64-bit integer of ten-thousandths.
    double scaled = std::nearbyint(Value * 10000.0);
    // Keeps the cast to int64_t inside its range. The test is negated so that NaN, which fails
    // every comparison, is refused as well. For example, 1.5 is scaled to 15000.
    if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18))
        throw EWriteError(ResourceStrings::SInvalidPropertyValue);
    WriteValue(vaCurrency);
    FStream.WriteInt64(static_cast<int64_t>(scaled));
}

void TWriter::WriteDate(double Value)
{
    uint64_t bits;
    // Dates are stored as the double's raw bit pattern.
    std::memcpy(&bits, &Value, 8);
    WriteValue(vaDate);
    FStream.WriteInt64(static_cast<int64_t>(bits));
}

void TWriter::WriteString(const std::string& Value)
{
    // Up to 255 bytes takes the short form of tag, length byte and bytes. A 300-byte string takes
    // vaLString with a 32-bit length of 300.
    if (Value.size() <= 255) {
        WriteValue(vaString);
        WriteStr(Value);
        return;
    }
    if (Value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EWriteError(ResourceStrings::SWriteError);
    WriteValue(vaLString);
    FStream.WriteInt32(static_cast<int32_t>(Value.size()));
    FStream.WriteString(Value);
}

void TWriter::WriteWideString(const std::u16string& Value)
{
    // The count is in UTF-16 code units of 2 bytes each, so the limit keeps the byte size inside
    // the int32 range.
    if (Value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
        throw EWriteError(ResourceStrings::SWriteError);
    WriteValue(vaWString);
    FStream.WriteInt32(static_cast<int32_t>(Value.size()));
    for (char16_t c : Value)
        FStream.WriteUInt16(static_cast<uint16_t>(c));
}

void TWriter::WriteIdent(const std::string& Value)
{
    // The comparison ignores case, so "true" or "NIL" becomes the matching value tag and can never
    // come out as a vaIdent.
    if (SameText(Value, "False"))
        WriteValue(vaFalse);
    else if (SameText(Value, "True"))
        WriteValue(vaTrue);
    else if (SameText(Value, "Null"))
        WriteValue(vaNull);
    else if (SameText(Value, "nil"))
        WriteValue(vaNil);
    else {
        WriteValue(vaIdent);
        WriteStr(Value);
    }
}

void TWriter::WriteStr(const std::string& Value)
{
    // A longer name would come back cut short; refuse it rather than write a different one.
    if (Value.size() > 255)
        throw EWriteError(ResourceStrings::SWriteError);
    FStream.WriteUInt8(static_cast<uint8_t>(Value.size()));
    FStream.WriteString(Value);
}

void TWriter::WriteBinary(const TStreamProc& WriteData)
{
    // The data is gathered in memory first because its length has to be written before its bytes.
    TMemoryStream data;
    WriteData(data);
    if (data.Size() > std::numeric_limits<int32_t>::max())
        throw EWriteError(ResourceStrings::SWriteError);
    WriteValue(vaBinary);
    FStream.WriteInt32(static_cast<int32_t>(data.Size()));
    FStream.WriteString(data.Bytes());
}

void TWriter::WritePropName(const std::string& Name)
{
    WriteStr(Name);
}

void WriteComponent(TStream& Stream, TComponent* Instance)
{
    // A fresh writer per call, so the root and the depth counters start empty.
    TWriter writer(Stream);
    writer.WriteRootComponent(Instance);
}

void WriteCollection(TStream& Stream, TCollection* Collection)
{
    // Writes only the tagged collection value, with no signature in front.
    TWriter writer(Stream);
    writer.WriteCollection(Collection);
}
