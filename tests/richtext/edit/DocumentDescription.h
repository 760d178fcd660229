#pragma once

// How the editor's tests write a document down to compare it.

#include <string>

#include "platform/base/Stream.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVFWriter.h"

// The items: "|" starts a paragraph, "/" a line, "^" separates items of a line, "#" marks a page
// break; non-text items show as [StyleNo].
inline std::string DescribeItems(TCustomDVData& Data)
{
    std::string S;
    for (int32_t i = 0; i < Data.ItemCount(); ++i) {
        const TCustomDVItemInfo* Item = Data.GetItem(i);
        if (i > 0)
            S += Item->IsParaStart() ? "|" : Item->LineBreakBefore() ? "/" : "^";
        if (Item->PageBreakBefore())
            S += "#";
        S += Item->StyleNo >= 0 ? Data.GetItemText(i) : "[" + std::to_string(Item->StyleNo) + "]";
    }
    return S;
}

// The document's DVF as its options save it.
inline std::string DVFBytes(TCustomDVData& Data)
{
    TMemoryStream Stream;
    SaveDVFToStream(Data, Stream);
    return Stream.Bytes();
}
