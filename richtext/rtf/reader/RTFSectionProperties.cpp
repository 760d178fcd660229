/*
 * Reads and edits a section's default numbering by level, 1 to RTFSectionNumberingLevels, creating
 * the level array on first edit and copying it before a write while other section copies share it.
 */
#include "richtext/rtf/reader/RTFSectionProperties.h"

#include "richtext/rtf/reader/RTFOwnedList.h"

const TDVRTFMarkerProperties* TDVRTFSectionProperties::DefaultNumbering(int32_t Level) const
{
    if (Level < 1 || Level > RTFSectionNumberingLevels)
        RTFListIndexError(Level - 1);
    return FDefaultNumbering ? &(*FDefaultNumbering)[Level - 1] : nullptr;
}

void TDVRTFSectionProperties::CreateDefaultNumbering()
{
    if (!FDefaultNumbering)
        FDefaultNumbering = std::make_shared<TNumberingArray>();
}

TDVRTFMarkerProperties& TDVRTFSectionProperties::EditDefaultNumbering(int32_t Level)
{
    if (Level < 1 || Level > RTFSectionNumberingLevels)
        RTFListIndexError(Level - 1);
    CreateDefaultNumbering();
    // Copies of the section record share the array; this copy gets its own before the write.
    if (FDefaultNumbering.use_count() > 1)
        FDefaultNumbering = std::make_shared<TNumberingArray>(*FDefaultNumbering);
    return (*FDefaultNumbering)[Level - 1];
}
