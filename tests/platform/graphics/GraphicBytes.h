#pragma once

// The picture tests' way to a graphic's file bytes and back.

#include <string>

#include "platform/base/ByteOrder.h"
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

// Windows metafile bits: header, SetWindowExt(200 x 100), end record.
inline std::string SmallWmfBits()
{
    std::string records;
    AppendLittleEndian32(records, 5);
    AppendLittleEndian16(records, 0x020C);
    AppendLittleEndian16(records, 100); // y
    AppendLittleEndian16(records, 200); // x
    AppendLittleEndian32(records, 3);
    AppendLittleEndian16(records, 0);
    std::string wmf;
    AppendLittleEndian16(wmf, 1);
    AppendLittleEndian16(wmf, 9);
    AppendLittleEndian16(wmf, 0x0300);
    AppendLittleEndian32(wmf, static_cast<uint32_t>((18 + records.size()) / 2));
    AppendLittleEndian16(wmf, 0);
    AppendLittleEndian32(wmf, 5);
    AppendLittleEndian16(wmf, 0);
    return wmf + records;
}

// A device-independent bitmap whose header claims 60000 x 60000 pixels of 24 bits but that holds
// only 600 bytes of them: it cannot be decoded.
inline std::string DibClaimingMoreThanItHolds()
{
    TMemoryStream Header;
    for (const uint32_t Field : {40u, 60000u, 60000u})
        Header.WriteUInt32(Field);
    Header.WriteUInt16(1);  // planes
    Header.WriteUInt16(24); // bits per pixel
    return Header.Bytes() + std::string(24, '\0') + std::string(600, '\x5a');
}
