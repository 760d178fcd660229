/*
 * Keeps a picture's raw bytes together with its class name and size. Loading replaces only the
 * bytes, saving writes them back unchanged, and assigning from another undecoded picture copies
 * all four fields.
 */
#include "platform/graphics/UndecodedPicture.h"

#include "platform/base/Stream.h"

TUndecodedPicture::TUndecodedPicture(std::string GraphicClass, std::string Bytes, int32_t Width,
                                     int32_t Height)
    : FGraphicClass(std::move(GraphicClass)), FBytes(std::move(Bytes)), FWidth(Width), FHeight(Height)
{
}

void TUndecodedPicture::Assign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TUndecodedPicture*>(Source)) {
        FGraphicClass = Other->FGraphicClass;
        FBytes = Other->FBytes;
        FWidth = Other->FWidth;
        FHeight = Other->FHeight;
        Changed();
        return;
    }
    // Any other kind of source goes to TGraphic's own assignment.
    TGraphic::Assign(Source);
}

void TUndecodedPicture::LoadFromStream(TStream& Stream)
{
    FBytes = ReadGraphicBytes(Stream, "Picture");
    Changed();
}

void TUndecodedPicture::SaveToStream(TStream& Stream) const
{
    Stream.WriteString(FBytes);
}
