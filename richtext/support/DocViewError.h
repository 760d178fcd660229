#pragma once

#include "platform/base/Exception.h"

// The rich-text engine's own exception; its messages are fixed English texts.
QVX_DECLARE_EXCEPTION(EDocViewError, Exception);

namespace ResourceStrings {
inline constexpr const char* SDVUnicodeOperation = "Can't perform Unicode operation";
} // namespace ResourceStrings
