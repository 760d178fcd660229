#pragma once

#include "platform/base/Exception.h"

#include <memory>
#include <string>

class TBitmap;
class TIcon;

QVX_DECLARE_EXCEPTION(EResNotFound, Exception);

namespace ResourceStrings {
inline constexpr const char* SResNotFound = "Resource %s not found";
} // namespace ResourceStrings

// The program's own pictures, compiled in. Names ignore case, as the platform's resource names do.
// Bitmaps: "CHECK_LIGHT" (a strip of 16 x 16 check-box and radio states; palette entries 7 and 8 are
// the shadow and face colours), "TRUETYPE_FNT", "DEVICE_FNT", "EXSPINUP", "EXSPINDOWN",
// "DV_BAD_PICTURE". Cursors (32 x 32 with a hot spot): "DV_JUMP_CURSOR", "EX_HANDCUR", "EX_DRAGCUR",
// "DV_SELECTROW_CURSOR", "DV_SELECTCOL_CURSOR".
// A name that is not there raises EResNotFound "Resource %s not found".
std::unique_ptr<TBitmap> LoadResourceBitmap(const std::string& Name);
// A cursor: its image with alpha and its hot spot (TIcon::HotSpot).
std::unique_ptr<TIcon> LoadResourceCursor(const std::string& Name);
