#pragma once

// The picture tests' way to a graphic's file bytes and back.

#include <string>

#include "platform/base/Stream.h"
#include "platform/graphics/Graphic.h"

inline std::string Save(const TGraphic& Graphic)
{
    TMemoryStream stream;
    Graphic.SaveToStream(stream);
    return stream.Bytes();
}

inline void LoadInto(TGraphic& Graphic, const std::string& Bytes)
{
    TMemoryStream stream(Bytes);
    Graphic.LoadFromStream(stream);
}
