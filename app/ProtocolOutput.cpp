/*
 * Computes the printable rectangle of a protocol page and the proposed file name for a section's
 * protocol.
 */
#include "app/ProtocolOutput.h"

#include "platform/base/Files.h"

namespace {

constexpr int32_t MarginMm = 10;

} // namespace

TRect ProtocolPageRect(int32_t HorizontalPerMm, int32_t VerticalPerMm, int32_t PageWidth, int32_t PageHeight)
{
    // With 12 pixels per mm across and a page 2480 pixels wide, the left edge is 120 and the right
    // 2360.
    return Rect(MarginMm * HorizontalPerMm, MarginMm * VerticalPerMm, PageWidth - MarginMm * HorizontalPerMm,
                PageHeight - MarginMm * VerticalPerMm);
}

std::string ProtocolFileName(const std::string& SectionName)
{
    std::string name = SectionName;
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 and above are kept, so accented letters stay in the name.
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            c = '_';
    }
    return FileNameFromText(name);
}
