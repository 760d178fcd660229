#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An optional text kept behind one pointer: documents hold millions of items, nearly all without a
// string tag, so the absent case costs eight bytes, not the size of a string.
class TDVTagText {
public:
    TDVTagText() = default;
    TDVTagText(std::nullopt_t) {}
    TDVTagText(std::string Text) : FText(std::make_unique<std::string>(std::move(Text))) {}
    TDVTagText(const char* Text) : TDVTagText(std::string(Text)) {}
    TDVTagText(const std::optional<std::string>& Text)
    {
        if (Text)
            FText = std::make_unique<std::string>(*Text);
    }
    TDVTagText(const TDVTagText& Source)
        : FText(Source.FText ? std::make_unique<std::string>(*Source.FText) : nullptr)
    {
    }
    TDVTagText(TDVTagText&&) noexcept = default;
    TDVTagText& operator=(const TDVTagText& Source)
    {
        if (this != &Source)
            FText = Source.FText ? std::make_unique<std::string>(*Source.FText) : nullptr;
        return *this;
    }
    TDVTagText& operator=(TDVTagText&&) noexcept = default;

    bool has_value() const { return FText != nullptr; }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return *FText; }
    std::string& operator*() { return *FText; }
    const std::string* operator->() const { return FText.get(); }
    std::string* operator->() { return FText.get(); }
    std::optional<std::string> AsOptional() const
    {
        return FText ? std::optional<std::string>(*FText) : std::nullopt;
    }

    friend bool operator==(const TDVTagText& A, const TDVTagText& B)
    {
        return A.has_value() == B.has_value() && (!A.has_value() || *A == *B);
    }
    friend bool operator==(const TDVTagText& A, const std::optional<std::string>& B)
    {
        return A.has_value() == B.has_value() && (!A.has_value() || *A == *B);
    }

private:
    std::unique_ptr<std::string> FText;
};

// The tag of an item or a checkpoint. A control keeps either integer tags or, with string tags
// (dvoTagsArePChars), owned texts where "no text" is the nil tag; which of the two applies is the
// control's option, passed to the routines below as TagsArePChars.
struct TDVTag {
    TDVTagText Text;
    int32_t Value = 0;

    static TDVTag Integer(int32_t Value) { return {std::nullopt, Value}; }
    static TDVTag String(std::string Text) { return {std::move(Text), 0}; }
    bool IsNil() const { return !Text.has_value(); }
    // Neither a text nor a value: what an item without a tag holds.
    bool IsBlank() const { return IsNil() && Value == 0; }
};

// The tag as the control keeps it: its own copy of a string tag, or the integer.
TDVTag CopyTag(const TDVTag& Tag, bool TagsArePChars);
// Integer tags: equal values. String tags: both nil, or both texts with the same contents.
bool TagsEqual(const TDVTag& Tag1, const TDVTag& Tag2, bool TagsArePChars);
