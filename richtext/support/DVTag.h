#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The tag of an item or a checkpoint. A control keeps either integer tags or, with string tags
// (dvoTagsArePChars), owned texts where "no text" is the nil tag; which of the two applies is the
// control's option, passed to the routines below as TagsArePChars.
struct TDVTag {
    int32_t Value = 0;
    std::optional<std::string> Text;

    static TDVTag Integer(int32_t Value) { return {Value, std::nullopt}; }
    static TDVTag String(std::string Text) { return {0, std::move(Text)}; }
    bool IsNil() const { return !Text.has_value(); }
};

// The tag as the control keeps it: its own copy of a string tag, or the integer.
TDVTag CopyTag(const TDVTag& Tag, bool TagsArePChars);
// Integer tags: equal values. String tags: both nil, or both texts with the same contents.
bool TagsEqual(const TDVTag& Tag1, const TDVTag& Tag2, bool TagsArePChars);
