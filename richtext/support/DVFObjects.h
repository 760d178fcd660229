#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/object/Object.h"

class TComponent;
class TGraphic;
class TStream;

// Pictures and components inside DVF: hex-encoded in text bodies, or as a 32-bit little-endian
// length followed by the bytes in binary bodies.

// The graphic's stream, hex-encoded.
std::string GraphicToHex(const TGraphic& Graphic);
// Decodes Hex and loads the graphic from the bytes; false (the graphic untouched) when Hex does not
// decode. A graphic that refuses the bytes raises its own error.
bool LoadGraphicFromHex(std::string_view Hex, TGraphic& Graphic);
void LoadGraphicFromBytes(std::string_view Bytes, TGraphic& Graphic);
// The length of the graphic's stream, then the stream.
void WriteGraphicBinary(TStream& Stream, const TGraphic& Graphic);

// The component's stream, hex-encoded.
std::string DVFComponentToHex(TComponent* Component);
// The length of the component's stream, then the stream.
void DVFWriteComponentBinary(TStream& Stream, TComponent* Component);

// Called with the component before and after it is read; the document's layer makes a control
// a child of the document's control there.
using TDVAdoptComponentProc = std::function<void(TComponent& Component)>;

// Reads a component stream (hex-encoded, or the raw bytes) into Component. With a ClassName, a new
// instance of that class of AllowedClasses is made first (with Owner as its owner); without one,
// an existing Component is read into, or else the stream names the class, which must be on
// AllowedClasses. When the read fails (bad hex, a class not allowed, a stream the reader refuses),
// what was made here is freed, Component is null and the result false.
bool DVFReadComponentHex(std::string_view Hex, TComponent*& Component, std::string_view ClassName,
                         TComponent* Owner, const TClassAllowList& AllowedClasses,
                         const TDVAdoptComponentProc& Adopt = {});
bool DVFReadComponentBinary(std::string_view Bytes, TComponent*& Component, std::string_view ClassName,
                            TComponent* Owner, const TClassAllowList& AllowedClasses,
                            const TDVAdoptComponentProc& Adopt = {});
