#pragma once

#include <cstdint>
#include <string>

#include "platform/object/Filer.h"

// Writes components, collections and values in the binary component format. Integers take the
// smallest tag that holds them; properties equal to their default, or not stored, are left out;
// events are never written.
class TWriter : public TFiler {
public:
    explicit TWriter(TStream& Stream) : TFiler(Stream) {}

    void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

    // The signature and Root's record.
    void WriteRootComponent(TComponent* Root);
    // One component record: class name, name, properties, 0, children, 0.
    void WriteComponent(TComponent* Component);
    // What a component's WriteState writes (everything of its record).
    void WriteData(TComponent* Instance);
    // The collection tag, each item as a list of its properties, then 0.
    void WriteCollection(TCollection* Value);
    // Instance's stored published properties, then its defined properties.
    void WriteProperties(TPersistent* Instance);

    void WriteSignature();
    void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteInteger(int64_t Value);
    void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
    void WriteChar(char Value) { WriteString(std::string(1, Value)); }
    void WriteFloat(double Value);
    void WriteSingle(float Value);
    void WriteCurrency(double Value);
    void WriteDate(double Value);
    // Short or long string tag by length (8-bit text).
    void WriteString(const std::string& Value);
    void WriteWideString(const std::u16string& Value);
    // The identifier tag, or the false, true, nil and null tags for those words.
    void WriteIdent(const std::string& Value);
    // A short string (length byte, bytes); longer than 255 bytes raises EWriteError.
    void WriteStr(const std::string& Value);
    // The binary tag with a 32-bit length around what WriteData writes.
    void WriteBinary(const TStreamProc& WriteData);

private:
    void WritePropName(const std::string& Name);
    void WriteProperty(TPersistent* Instance, const TPropInfo& Info);
    std::string ComponentReference(TComponent* Component);

    std::string FPropPath;
    int32_t FDepth = 0;       // components and collections
    int32_t FObjectDepth = 0; // nested objects (a cycle of them would never end)
};

// The class library's stream methods: Instance as a whole component stream (signature and record),
// and a collection as its tagged value.
void WriteComponent(TStream& Stream, TComponent* Instance);
void WriteCollection(TStream& Stream, TCollection* Collection);
