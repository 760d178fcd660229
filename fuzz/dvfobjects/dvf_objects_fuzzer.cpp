// Feeds the DVF object and field readers arbitrary bytes. The first byte chooses the reader:
//   0: the field readers over the rest as one line (integers, tokens, quoted texts, style numbers and
//      names, tags of both kinds), each value written back the way DVF writes it must read as itself;
//   1: a picture hex-encoded and as bytes, into each picture class;
//   2: a component hex-encoded and as bytes, made by class name, read into an instance, or named by
//      the stream; a failed read must leave nothing behind in the owner.
// A crash, a leak, an exception a reader does not promise, or a value that does not read back, is a
// finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/graphics/Graphic.h"
#include "platform/object/Component.h"
#include "richtext/support/DVFFields.h"
#include "richtext/support/DVFObjects.h"

namespace {

void Check(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

// Style names taken from the input's tokens.
class TFuzzStyleNames : public TDVStyleNames {
public:
    std::vector<std::string> Names;
    int32_t TextStyleCount() const override { return static_cast<int32_t>(Names.size()); }
    std::string TextStyleName(int32_t Index) const override { return Names[static_cast<size_t>(Index)]; }
    int32_t ParaStyleCount() const override { return TextStyleCount(); }
    std::string ParaStyleName(int32_t Index) const override { return TextStyleName(Index); }
};

// A style written by name reads back as the first style of that name.
void CheckStyleRoundTrip(const TFuzzStyleNames& Styles, int32_t Index)
{
    const std::string text = DVFTextStyleToString(&Styles, true, Index);
    std::string_view p = text;
    int32_t styleNo = -1;
    Check(ReadDVFStyleNo(p, &Styles, styleNo));
    Check(p.empty());
    Check(Styles.TextStyleName(styleNo) == Styles.TextStyleName(Index));
    Check(styleNo <= Index);
}

void CheckTagRoundTrip(const TDVTag& Tag, bool TagsArePChars)
{
    const std::string text = DVFTagToString(TagsArePChars, Tag);
    std::string_view p = text;
    TDVTag back;
    Check(ReadDVFTag(p, TagsArePChars, back));
    Check(p.empty());
    // An empty text is written as nil.
    const TDVTag expected = TagsArePChars && Tag.Text && Tag.Text->empty() ? TDVTag{} : Tag;
    Check(TagsEqual(back, expected, TagsArePChars));
}

void FuzzFields(std::string_view Line)
{
    TFuzzStyleNames styles;
    std::string_view p = Line;
    // Each round reads one field of some kind; a reader that fails consumes nothing, so a token is
    // skipped then.
    for (int round = 0; !p.empty() && round < 256; ++round) {
        const size_t before = p.size();
        int32_t integer = 0;
        std::string text;
        TDVTag tag;
        switch (round % 6) {
        case 0:
            if (ReadDVFInteger(p, integer))
                CheckTagRoundTrip(TDVTag::Integer(integer), false);
            break;
        case 1:
            if (ReadDVFQuoted(p, text))
                styles.Names.push_back(text);
            break;
        case 2:
            ReadDVFStyleNo(p, &styles, integer);
            break;
        case 3:
            ReadDVFParaNo(p, &styles, integer);
            break;
        case 4:
            if (ReadDVFTag(p, true, tag))
                CheckTagRoundTrip(tag, true);
            break;
        default:
            if (ReadDVFToken(p, text)) {
                styles.Names.push_back(text);
                CheckTagRoundTrip(TDVTag::String(text), true);
            }
            break;
        }
        Check(p.size() <= before);
        if (p.size() == before) {
            std::string skipped;
            if (!ReadDVFToken(p, skipped))
                p.remove_prefix(1);
        }
    }
    for (int32_t i = 0; i < styles.TextStyleCount() && i < 32; ++i)
        CheckStyleRoundTrip(styles, i);
}

void FuzzPictures(std::string_view Bytes)
{
    RegisterGraphicClasses();
    for (const char* className : {"TBitmap", "TJPEGImage", "TIcon", "TMetafile"}) {
        std::unique_ptr<TGraphic> graphic = CreateGraphic(className);
        // Bad data raises EInvalidGraphic, a picture past the size caps EOutOfResources.
        try {
            LoadGraphicFromHex(Bytes, *graphic);
        } catch (const EInvalidGraphic&) {
        } catch (const EOutOfResources&) {
        }
        try {
            LoadGraphicFromBytes(Bytes, *graphic);
        } catch (const EInvalidGraphic&) {
        } catch (const EOutOfResources&) {
        }
    }
}

class TFuzzPart : public TComponent {
    QVX_CLASS(TFuzzPart, TComponent)
public:
    explicit TFuzzPart(TComponent* AOwner) : TComponent(AOwner) {}
    int32_t Value = 0;
    std::string Caption;
    static void DeclareProperties(TProperties<TFuzzPart>& P)
    {
        P.Integer("Value", &TFuzzPart::Value);
        P.String("Caption", &TFuzzPart::Caption);
    }
};

void FuzzComponents(std::string_view Bytes)
{
    const TClassAllowList allowed{TFuzzPart::StaticClass()};
    using TReader = bool (*)(std::string_view, TComponent*&, std::string_view, TComponent*,
                             const TClassAllowList&, const TDVAdoptComponentProc&);
    for (TReader read : {&DVFReadComponentHex, &DVFReadComponentBinary}) {
        for (const char* className : {"TFuzzPart", "", "TComponent"}) {
            TComponent owner(nullptr);
            TComponent* component = nullptr;
            int adopted = 0;
            const bool ok =
                read(Bytes, component, className, &owner, allowed, [&](TComponent&) { ++adopted; });
            Check(ok == (component != nullptr));
            Check(ok || owner.ComponentCount() == 0);
        }
        TFuzzPart target(nullptr);
        TComponent* component = &target;
        read(Bytes, component, "", nullptr, allowed, {});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    switch (Data[0] % 3) {
    case 0:
        FuzzFields(rest);
        break;
    case 1:
        FuzzPictures(rest);
        break;
    default:
        FuzzComponents(rest);
        break;
    }
    return 0;
}
