/*
 * Moves pictures and components between DVF bodies and memory, as hex text or as a length-prefixed
 * binary block. Writers save into a stream and hex-encode it, or let WriteWithLength patch a
 * 32-bit length in front of the saved bytes. The component readers decode hex when needed and then
 * share DVFReadComponentBinary, which creates or receives the component and calls Adopt around the
 * read. That function keeps ownership of anything it made until the read has fully succeeded.
 */
#include "richtext/support/DVFObjects.h"

#include <memory>

#include "platform/base/Stream.h"
#include "platform/graphics/Graphic.h"
#include "platform/object/Component.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"
#include "richtext/support/HexCodec.h"

namespace {

// A 32-bit length placeholder, what Write puts after it, then the real length in the placeholder.
template <class F> void WriteWithLength(TStream& Stream, F&& Write)
{
    // The stream must seek back, since the length is known only after Write. A placeholder at 10
    // and an end at 110 give 96, with the four length bytes excluded.
    const int64_t lengthAt = Stream.Position();
    Stream.WriteInt32(0);
    Write();
    const int64_t end = Stream.Position();
    const int64_t length = end - lengthAt - 4;
    // A body beyond 32 bits cannot be described by the prefix, so writing fails rather than
    // storing a wrapped length.
    if (length > INT32_MAX)
        throw EWriteError(ResourceStrings::SWriteError);
    Stream.SetPosition(lengthAt);
    Stream.WriteInt32(static_cast<int32_t>(length));
    Stream.SetPosition(end);
}

} // namespace

std::string GraphicToHex(const TGraphic& Graphic)
{
    TMemoryStream stream;
    Graphic.SaveToStream(stream);
    return HexEncodeString(stream.Bytes());
}

bool LoadGraphicFromHex(std::string_view Hex, TGraphic& Graphic)
{
    TMemoryStream stream;
    if (!HexDecodeToStream(Hex, stream))
        return false;
    Graphic.LoadFromStream(stream);
    return true;
}

void LoadGraphicFromBytes(std::string_view Bytes, TGraphic& Graphic)
{
    TMemoryStream stream{std::string(Bytes)};
    Graphic.LoadFromStream(stream);
}

void WriteGraphicBinary(TStream& Stream, const TGraphic& Graphic)
{
    WriteWithLength(Stream, [&] { Graphic.SaveToStream(Stream); });
}

std::string DVFComponentToHex(TComponent* Component)
{
    TMemoryStream stream;
    WriteComponent(stream, Component);
    return HexEncodeString(stream.Bytes());
}

void DVFWriteComponentBinary(TStream& Stream, TComponent* Component)
{
    WriteWithLength(Stream, [&] { WriteComponent(Stream, Component); });
}

bool DVFReadComponentBinary(std::string_view Bytes, TComponent*& Component, std::string_view ClassName,
                            TComponent* Owner, const TClassAllowList& AllowedClasses,
                            const TDVAdoptComponentProc& Adopt)
{
    // What this call makes; freed again when the read fails.
    std::unique_ptr<TComponent> made;
    try {
        TMemoryStream stream{std::string(Bytes)};
        if (!ClassName.empty()) {
            // An unknown or disallowed name, or a class that yields no instance, fails with
            // Component null.
            TClass componentClass = FindAllowedClass(AllowedClasses, ClassName);
            TComponent* instance = componentClass ? componentClass->CreateComponent(Owner) : nullptr;
            if (!instance) {
                Component = nullptr;
                return false;
            }
            // Held by made until success, so an exception from the read deletes the new instance.
            made.reset(instance);
            Component = instance;
        }
        if (Component) {
            if (Adopt)
                Adopt(*Component);
            ReadComponent(stream, Component, AllowedClasses);
        } else {
            made = ReadNewComponent(stream, AllowedClasses);
            if (Owner)
                Owner->InsertComponent(made.get());
            Component = made.get();
        }
        if (Adopt)
            Adopt(*Component);
        // Ownership passes to the caller or Owner only here, after both Adopt calls and the read
        // succeeded.
        made.release();
        return true;
    } catch (const std::exception&) {
        // Only std::exception failures are caught; a component the caller passed in is not freed,
        // but Component is cleared.
        Component = nullptr;
        return false;
    }
}

bool DVFReadComponentHex(std::string_view Hex, TComponent*& Component, std::string_view ClassName,
                         TComponent* Owner, const TClassAllowList& AllowedClasses,
                         const TDVAdoptComponentProc& Adopt)
{
    std::string bytes;
    if (!HexDecodeString(Hex, bytes)) {
        Component = nullptr;
        return false;
    }
    return DVFReadComponentBinary(bytes, Component, ClassName, Owner, AllowedClasses, Adopt);
}
