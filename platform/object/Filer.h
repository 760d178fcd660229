#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Stream.h"
#include "platform/object/Object.h"

// The value tags of a component stream.
enum TValueType : uint8_t {
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String
};

// The four bytes a component stream starts with.
inline constexpr char FilerSignature[] = "TPF0";

// How deep components, collections and lists may nest in a stream.
inline constexpr int32_t MaxFilerNesting = 64;

using TReaderProc = std::function<void(TReader& Reader)>;
using TWriterProc = std::function<void(TWriter& Writer)>;
using TStreamProc = std::function<void(TStream& Stream)>;

// What reader and writer share: the stream, the root component and the defined properties that a
// class's DefineProperties announces.
class TFiler {
public:
    explicit TFiler(TStream& Stream) : FStream(Stream) {}
    virtual ~TFiler() = default;
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    // A value written by WriteData and read back by ReadData; HasData says whether there is one.
    virtual void DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                                const TWriterProc& WriteData, bool HasData) = 0;
    // A block of bytes (the binary tag with a 32-bit length). ReadData gets a stream holding just
    // those bytes.
    virtual void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;

    TComponent* Root() const { return FRoot; }
    TStream& Stream() { return FStream; }

protected:
    TStream& FStream;
    TComponent* FRoot = nullptr;
};

// The 10-byte extended float of the stream's float tag (64-bit mantissa with its integer bit).
void DoubleToExtended(double Value, uint8_t Bytes[10]);
double ExtendedToDouble(const uint8_t Bytes[10]);
