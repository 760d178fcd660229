#pragma once

#include <string>

#include "platform/base/Stream.h"
#include "platform/object/Collection.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"

// A collection as the bytes of its component-stream value, and back.
inline std::string Written(TCollection& Collection)
{
    TMemoryStream stream;
    WriteCollection(stream, &Collection);
    return stream.Bytes();
}

inline void ReadInto(TCollection& Collection, const std::string& Bytes)
{
    TMemoryStream stream;
    stream.WriteString(Bytes);
    stream.SetPosition(0);
    ReadCollection(stream, &Collection);
}
