/*
 * Adds style entries whose Next starts out pointing at the entry itself.
 */
#include "richtext/rtf/reader/RTFStyleSheet.h"

TDVRTFStyleSheetEntry& TDVRTFStyleSheet::Add()
{
    TDVRTFStyleSheetEntry& entry = AppendNumbered();
    entry.Next = Count() - 1;
    return entry;
}
