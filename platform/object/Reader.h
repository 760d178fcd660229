#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Filer.h"

// Reads components, collections and values of the binary component format. Only classes of the
// allow-list are created; event values, unknown properties (unless declared obsolete), lengths
// beyond the stream and nesting deeper than MaxFilerNesting raise EReadError. When a read fails,
// what it created is freed and the error leaves as EReadError.
class TReader : public TFiler {
public:
    TReader(TStream& Stream, TClassAllowList AllowedClasses = {});
    ~TReader() override;

    void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

    // The signature and a record. With a Root, the record is read into it (the stream's class name is
    // not used); without, the class must be on the allow-list and the caller owns the new component.
    TComponent* ReadRootComponent(TComponent* Root);
    // One record. A new component (Component nullptr) comes from the allow-list and belongs to
    // Owner(); its parent becomes Parent().
    TComponent* ReadComponent(TComponent* Component);
    // A component's properties and children (what its ReadState reads).
    void ReadData(TComponent* Instance);
    // The items of a collection value whose tag was read already; the old items go when it succeeds.
    void ReadCollection(TCollection* Collection);
    // One property (name and value) of Instance.
    void ReadProperty(TPersistent* Instance);

    void ReadSignature();
    TValueType ReadValue();
    TValueType NextValue();
    void CheckValue(TValueType Value);
    bool EndOfList() { return NextValue() == vaNull; }
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    int32_t ReadInteger();
    int64_t ReadInt64();
    bool ReadBoolean();
    char ReadChar();
    double ReadFloat();
    float ReadSingle();
    double ReadCurrency();
    double ReadDate();
    // Any string tag, as 8-bit text (wide and UTF-8 text converted to code page 1250).
    std::string ReadString();
    // Any string tag, as UTF-16.
    std::u16string ReadWideString();
    // The identifier tag, or "False", "True", "nil", "Null" for those tags.
    std::string ReadIdent();
    // A short string.
    std::string ReadStr();
    // Reads past one value of any kind.
    void SkipValue();

    TComponent* Owner() const { return FOwner; }
    void SetOwner(TComponent* Value) { FOwner = Value; }
    TComponent* Parent() const { return FParent; }
    void SetParent(TComponent* Value) { FParent = Value; }
    const TClassAllowList& AllowedClasses() const { return FAllowed; }

private:
    class TWatcher;
    struct TFixup;

    template <class F> auto Guarded(F&& Body);
    void FinishRead();
    void AbandonRead();
    void ResetRead();
    void Watch(TComponent* Component);
    void Forget(TComponent* Component);

    void ReadPropValue(TPersistent* Instance, const TPropInfo& Info);
    void ReadStringsValue(TStrings* Strings);
    void ReadSetValue(TPersistent* Instance, const TPropInfo& Info);
    int64_t ReadOrdinalValue(const TPropInfo& Info);
    double ReadFloatValue();
    int64_t ReadInt32Length();
    std::string ReadLengthPrefixed(int64_t Count);
    void SkipBytes(int64_t Count);
    void ResolveFixups();
    TComponent* FindReference(const std::string& Name) const;
    [[noreturn]] void PropValueError();

    TClassAllowList FAllowed;
    TComponent* FOwner = nullptr;
    TComponent* FParent = nullptr;
    int32_t FDepth = 0;
    int32_t FReadLevel = 0;
    std::string FPropName; // the name a DefineProperty call may claim
    bool FPropertyErrorWrapped = false;

    // Where the instance being read sits: an anchor and the property path from it ("[n]" for the
    // n-th item read into a collection). Component references are set at the end of the read by
    // walking these paths again, so nothing freed during the read is touched.
    TPersistent* FAnchor = nullptr;
    std::vector<std::string> FPath;

    std::unique_ptr<TWatcher> FWatcher;
    std::vector<TComponent*> FCreated;
    std::vector<TComponent*> FLoaded;
    std::vector<TFixup> FFixups;

    friend class TWatcher;
};

// The class library's stream methods. ReadComponent reads into Instance (which the caller made)
// and returns it; ReadNewComponent creates the root from the allow-list. ReadCollection expects the
// collection tag first.
TComponent* ReadComponent(TStream& Stream, TComponent* Instance, const TClassAllowList& AllowedClasses = {});
std::unique_ptr<TComponent> ReadNewComponent(TStream& Stream, const TClassAllowList& AllowedClasses);
void ReadCollection(TStream& Stream, TCollection* Collection);
