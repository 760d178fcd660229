#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Exception.h"
#include "platform/richedit/Ole.h"

// Routines the rich edit's object support shares: the error of a failed object call, the storage a
// new object gets, an object's names, icon and aspect, and the file part of a link's source.

QVX_DECLARE_EXCEPTION(EOleSysError, Exception);

namespace ResourceStrings {
inline constexpr const char* SOleError = "OLE error %.8x";
inline constexpr const char* SLinkProperties = "Link Properties";
inline constexpr const char* SInvalidLinkSource = "Cannot link to an invalid source.";
inline constexpr const char* SCannotBreakLink = "Break link operation is not supported.";
inline constexpr const char* SPropDlgCaption = "%s Properties";
} // namespace ResourceStrings

// Raises EOleSysError for a failed result.
void OleCheck(HRESULT Result);
// A new storage on memory, freed with its last release; raises EOleSysError when it cannot be made.
TComPtr<IStorage> CreateObjectStorage();
// The object's full or short user type name in the program's code page ("" when it has none).
std::string ObjectFullName(IOleObject* Object);
std::string ObjectShortName(IOleObject* Object);
// The picture the object is shown by in Aspect: for the icon aspect the icon its data gives, else
// (and when it gives none) its class's icon. Freed with FreeIconPicture.
HGLOBAL ObjectIconPicture(IOleObject* Object, uint32_t Aspect);
// Shows Object as an icon (with Picture, or its class's icon when none is given) or as content, and
// sets Aspect to the new aspect. Only the new aspect's cache entry stays; an object switched to
// content is updated. The result of the last cache or object call.
HRESULT ChangeObjectAspect(IOleObject* Object, bool Icon, HGLOBAL Picture, uint32_t& Aspect);
// The first element of a generic composite moniker, else the moniker itself (with a reference).
TComPtr<IMoniker> FirstMonikerPart(IMoniker* Moniker);
// The length of a file moniker's display name in wide characters, else 0.
int32_t FilePrefixLength(IMoniker* Moniker);
// The application's message box with Text, "Link Properties" and the error icon.
void ShowLinkError(const std::string& Text);
// Hands an exception raised by an object call to the application's handler.
void ShowOleException(const Exception& E);
