/*
 * Keeps one process-wide factory for RTF-reading settings, and holds the checked setters and
 * copying for those settings. Factory() holds a function-local static, so the slot exists from its
 * first use. SetRTFReadingFactory swaps that slot, and CreateRTFReading calls it.
 */
#include "richtext/core/DVRTFReading.h"

#include "richtext/support/DocViewError.h"

namespace {

TDVRTFReadingFactory& Factory()
{
    // A single slot shared by the registering and the creating functions; it stays empty until a
    // reader registers.
    static TDVRTFReadingFactory Registered;
    return Registered;
}

} // namespace

TDVRTFReading::~TDVRTFReading() = default;

void TDVRTFReading::SetTextStyleNo(int32_t Value)
{
    // A negative style number is refused with an EDocViewError, and the old number stays.
    if (Value < 0)
        throw EDocViewError(ResourceStrings::SDVValueMustNotBeNegative);
    FTextStyleNo = Value;
}

void TDVRTFReading::SetParaStyleNo(int32_t Value)
{
    if (Value < 0)
        throw EDocViewError(ResourceStrings::SDVValueMustNotBeNegative);
    FParaStyleNo = Value;
}

void TDVRTFReading::Assign(TPersistent* Source)
{
    // A source of any other type goes to the base Assign.
    auto* Other = dynamic_cast<TDVRTFReading*>(Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    UnicodeMode = Other->UnicodeMode;
    TextStyleMode = Other->TextStyleMode;
    ParaStyleMode = Other->ParaStyleMode;
    IgnorePictures = Other->IgnorePictures;
    FParaStyleNo = Other->FParaStyleNo;
    FTextStyleNo = Other->FTextStyleNo;
    UseHypertextStyles = Other->UseHypertextStyles;
}

TDVRTFReadingFactory SetRTFReadingFactory(TDVRTFReadingFactory NewFactory)
{
    // The old factory is moved out before the new one goes in, so the caller can hand it back
    // later to restore it.
    TDVRTFReadingFactory Previous = std::move(Factory());
    Factory() = std::move(NewFactory);
    return Previous;
}

std::unique_ptr<TDVRTFReading> CreateRTFReading()
{
    // An empty std::function tests false, so nothing is called and null is answered while no
    // reader is registered.
    return Factory() ? Factory()() : nullptr;
}
