#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The line cipher of the enciphered stores. Every line is enciphered on its own with a fresh key, so
// equal lines give equal cipher text and a damaged line spoils only itself.
namespace MemIniCipher {

using TCastKey = std::array<uint8_t, 16>;
using TCastBlock = std::array<uint8_t, 8>;

// One block enciphered with CAST-128 in ECB mode under a 128-bit key (16 rounds).
TCastBlock Cast128EncryptBlock(const TCastKey& Key, const TCastBlock& Block);

// The first 16 bytes of the SHA-1 digest of the passphrase's bytes.
TCastKey KeyFromPassphrase(std::string_view Passphrase);

// CFB-8 over CAST-128 from the vector E(FF FF FF FF FF FF FF FF), then Base64; "" stays "".
std::string EncryptLine(std::string_view Passphrase, std::string_view Line);
// The reverse; raises EConvertError "Base64: Incorrect string format" for text that is not Base64.
std::string DecryptLine(std::string_view Passphrase, std::string_view Line);

// Standard Base64 (RFC 4648 alphabet with "+" and "/", "=" padding, no line breaks).
std::string Base64Encode(std::string_view Bytes);
// Raises EConvertError "Base64: Incorrect string format" when the length is not a multiple of 4, a
// character lies outside the alphabet or "=" stands anywhere but in the last one or two places.
std::string Base64Decode(std::string_view Text);

} // namespace MemIniCipher
