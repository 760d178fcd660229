#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/EnumSet.h"
#include "platform/base/StringList.h"

class TExCustomRichEdit;
class TStream;

namespace ResourceStrings {
inline constexpr const char* SRichEditLoadFail = "Failed to Load Stream";
inline constexpr const char* SRichEditSaveFail = "Failed to Save Stream";
} // namespace ResourceStrings

// How the lines stream: by the control's plain-text mode, as RTF, or as plain text.
enum TRichStreamFormat { sfDefault, sfRichText, sfPlainText };
enum TRichStreamModeItem { smSelection, smPlainRtf, smNoObjects, smUnicode };
using TRichStreamModes = TEnumSet<TRichStreamModeItem>;

// The lines of a rich edit, one per paragraph, read from and written to its window. Streaming in
// and out follows the stream format and modes; files choose RTF or text by their extension ("rtf"
// and "txt"), else the lines' own format.
class TRichEditStrings : public TStrings {
public:
    explicit TRichEditStrings(TExCustomRichEdit* RichEdit) : FRichEdit(RichEdit) {}

    // The whole paragraph, without its mark.
    std::string Get(int32_t Index) const override;
    // The paragraphs, less an empty last one.
    int32_t GetCount() const override;
    void Put(int32_t Index, const std::string& S) override;
    // Before paragraph Index, or after the last one when it is not empty; the text takes the
    // format the insertion point has.
    void Insert(int32_t Index, const std::string& S) override;
    void Delete(int32_t Index) override;
    void Clear() override;
    void SetText(std::string_view Value) override;
    // No selection change is told while the strings are added.
    void AddStrings(const TStrings& Strings) override;

    // Reads the stream from its position in the chosen format; on failure once more in the other
    // one, except that a stream beginning as RTF is never read as text. Raises EOutOfResources
    // "Failed to Load Stream" when neither works. The caret goes to the start.
    void LoadFromStream(TStream& Stream) override;
    // Raises EOutOfResources "Failed to Save Stream" when the window refuses.
    void SaveToStream(TStream& Stream) const override;
    void LoadFromFile(const std::string& FileName);
    // Written under a temporary name and renamed into place.
    void SaveToFile(const std::string& FileName) const;

    // One attempt at streaming in, as RTF or text; false when the window could not read it.
    bool LoadAs(TStream& Stream, bool Rich);
    void SaveAs(TStream& Stream, bool Rich) const;

    TRichStreamFormat Format() const { return FFormat; }
    void SetFormat(TRichStreamFormat Value) { FFormat = Value; }
    TRichStreamModes Mode() const { return FMode; }
    void SetMode(TRichStreamModes Value) { FMode = Value; }

protected:
    void SetUpdateState(bool Updating) override;

private:
    bool IsRich(TRichStreamFormat Format) const;
    uint32_t StreamFlags(bool Rich) const;
    // Replaces Start .. End with Text without undo; the caret stays after the text.
    void Replace(int32_t Start, int32_t End, const std::string& Text) const;
    // The conversion a file's extension names: 1 RTF, 0 text, -1 none.
    static int RichByExtension(const std::string& FileName);

    TExCustomRichEdit* FRichEdit;
    TRichStreamFormat FFormat = sfDefault;
    TRichStreamModes FMode;
};
