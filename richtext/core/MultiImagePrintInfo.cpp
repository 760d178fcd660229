/*
 * Splits a picture or control into page-sized parts for printing. InitSplit starts one part that
 * covers the whole image. CanSplitFirst tests a first break, and SplitAt cuts the last part in
 * two. Parts therefore stay in top-to-bottom order, with ImgTop counted from the image top. Break
 * positions arrive in device pixels and are converted to image pixels through the stored
 * resolutions.
 */
#include "richtext/core/MultiImagePrintInfo.h"

#include "platform/base/NumberText.h"
#include "richtext/core/CustomDVItemInfo.h"
#include "richtext/support/DocViewError.h"

int32_t ImagePrintPartTop(TDVDrawLineInfo* PrintInfo, int32_t PartIndex)
{
    // Gives 0 both for another kind of piece and for a PartIndex outside the parts.
    const auto* Multi = dynamic_cast<TDVMultiImagePrintInfo*>(PrintInfo);
    const TDVImagePrintPart* Part = Multi ? Multi->Part(PartIndex) : nullptr;
    return Part ? Part->ImgTop : 0;
}

TDVMultiImagePrintInfo::TDVMultiImagePrintInfo(TDVRectItemInfo* AItem, const TDVScreenAndDevice& Asad)
    : FItem(AItem), Fsad(Asad)
{
}

TDVImagePrintPart* TDVMultiImagePrintInfo::Part(int32_t Index) const
{
    if (Index < 0 || Index >= static_cast<int32_t>(PartsList.size()))
        return nullptr;
    return static_cast<TDVImagePrintPart*>(PartsList[static_cast<size_t>(Index)].get());
}

int32_t TDVMultiImagePrintInfo::ImageHeight() const
{
    return FItem->GetImageHeight(nullptr);
}

int32_t TDVMultiImagePrintInfo::ToScreenY(int32_t Y) const
{
    // Example: screen 96 and device 600 turn Y 600 into 96. A device resolution of zero or less
    // leaves Y unscaled.
    return Fsad.ppiyDevice > 0 ? MulDiv(Y, Fsad.ppiyScreen, Fsad.ppiyDevice) : Y;
}

int32_t TDVMultiImagePrintInfo::ToDeviceY(int32_t Y) const
{
    return ScaleToDeviceY(Y, Fsad);
}

bool TDVMultiImagePrintInfo::InitSplit()
{
    auto Whole = std::make_unique<TDVImagePrintPart>();
    Whole->ImgTop = 0;
    Whole->ImgHeight = ImageHeight();
    Whole->Height = ToDeviceY(Whole->ImgHeight);
    PartsList.clear();
    PartsList.push_back(std::move(Whole));
    return true;
}

bool TDVMultiImagePrintInfo::CanSplitFirst(int32_t Y)
{
    const int32_t First = ToScreenY(Y);
    const int32_t Min = FItem->MinHeightOnPage;
    const int32_t Whole = ImageHeight();
    // Example with Min 20 and image 100: First 90 leaves 10 and fails, while First 100 passes
    // because it holds the whole image.
    return First > 0 && FItem->GetBoolPropertyForStyle(dvbsPrintToBitmap, nullptr) && Min > 0 &&
           First >= Min && (Whole - First >= Min || First >= Whole);
}

bool TDVMultiImagePrintInfo::SplitAt(int32_t Y)
{
    if (PartsList.empty())
        throw EDocViewError(ResourceStrings::SDVInternalPrintingError);
    auto* Last = static_cast<TDVImagePrintPart*>(PartsList.back().get());
    const int32_t First = ToScreenY(Y);
    // First counts from the last part's own top. Example: a part at ImgTop 100 with height 150,
    // cut at 60, keeps 60, and the new part starts at 160 with height 90.
    const int32_t Rest = Last->ImgHeight - First;
    const int32_t Min = FItem->MinHeightOnPage;
    if (First < Min || Rest < Min || First <= 0 || Rest <= 0)
        return false;
    auto Next = std::make_unique<TDVImagePrintPart>();
    Next->ImgTop = Last->ImgTop + First;
    Next->ImgHeight = Rest;
    Next->Height = ToDeviceY(Rest);
    Last->ImgHeight = First;
    Last->Height = ToDeviceY(First);
    PartsList.push_back(std::move(Next));
    return true;
}
