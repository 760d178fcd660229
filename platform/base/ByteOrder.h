#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Numbers as binary file formats store them in bytes. The readers leave checking that the bytes are
// there to their caller, who knows what the format promises.

inline uint16_t ReadLittleEndian16(std::string_view Data, size_t At)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(Data[At]) | (static_cast<uint8_t>(Data[At + 1]) << 8));
}

inline uint32_t ReadLittleEndian32(std::string_view Data, size_t At)
{
    return static_cast<uint32_t>(ReadLittleEndian16(Data, At)) |
           (static_cast<uint32_t>(ReadLittleEndian16(Data, At + 2)) << 16);
}

inline uint32_t ReadBigEndian32(std::string_view Data, size_t At)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(Data[At + i]);
    return value;
}

inline void AppendLittleEndian16(std::string& Out, uint16_t Value)
{
    Out.push_back(static_cast<char>(Value & 0xFF));
    Out.push_back(static_cast<char>(Value >> 8));
}

inline void AppendLittleEndian32(std::string& Out, uint32_t Value)
{
    AppendLittleEndian16(Out, static_cast<uint16_t>(Value & 0xFFFF));
    AppendLittleEndian16(Out, static_cast<uint16_t>(Value >> 16));
}
