#include "app/ButtonGlyphs.h"

#include "platform/base/Exception.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"

namespace {

// The transparent colour: the button takes the bottom-left pixel's colour as see-through.
constexpr TColor Transparent = clFuchsia;

TColor ArtColor(char Code)
{
    switch (Code) {
    case '.':
        return Transparent;
    case 'k':
        return clBlack;
    case 'g':
        return clGray;
    case 'w':
        return clWhite;
    case 'r':
        return clRed;
    case 'n':
        return clNavy;
    case 'b':
        return clBlue;
    case 'y':
        return clYellow;
    case 'o':
        return clOlive;
    case 'e':
        return clGreen;
    default:
        throw Exception(std::string("Unknown colour in button art: ") + Code);
    }
}

using TArt = std::vector<std::string>;

const TArt AddEstablishmentArt = {
    "................", ".......r........", "......rrr.......", ".....rrrrr......",
    "....rrrrrrr.....", "...rrrrrrrrr....", "....nwwwwwn.....", "....nwwnwwn.....",
    "....nwwnwwn..e..", "....nwwwwwn..e..", "....nnnnnnneeeee", ".............e..",
    ".............e..", "................", "................", "................"};
const TArt AddSectionArt = {"................", "................", "..kkkkkkkkk.....", "..kyyyykyyk.....",
                            "..kyyyykyyk.....", "..kkkkkkkkk.....", "..kyykyyyyk.....", "..kyykyyyyk..e..",
                            "..kyykyyyyk..e..", "..kkkkkkkkkeeeee", ".............e..", ".............e..",
                            "................", "................", "................", "................"};
const TArt RenameArt = {"................", "...........kk...", "..........kyyk..", ".........kyyyk..",
                        "........kyyyk...", ".......kyyyk....", "......kyyyk.....", ".....kyyyk......",
                        "....kyyyk.......", "...kwyyk........", "...kwwk.........", "...kkk..........",
                        "................", ".kkkkkkkkkkkkk..", "................", "................"};
const TArt DeleteArt = {"................", "................", "..rr.......rr...", "..rrr.....rrr...",
                        "...rrr...rrr....", "....rrr.rrr.....", ".....rrrrr......", "......rrr.......",
                        ".....rrrrr......", "....rrr.rrr.....", "...rrr...rrr....", "..rrr.....rrr...",
                        "..rr.......rr...", "................", "................", "................"};
const TArt ShowAsFoldersArt = {
    "................", "................", ".oooo...........", "oyyyyooooooo....",
    "oyyyyyyyyyyo....", "oyyyyyyyyyyo....", "oyyyyyyyyyyo....", "oooooooooooo....",
    "................", ".oooo...........", "oyyyyooooooo....", "oyyyyyyyyyyo....",
    "oyyyyyyyyyyo....", "oooooooooooo....", "................", "................"};
const TArt ShowAsTreeArt = {"................", ".nnn............", ".nnn............", "..k.............",
                            "..k.............", "..kkkk.eee......", "..k....eee......", "..k.............",
                            "..k.............", "..kkkk.eee......", "..k....eee......", "..k.............",
                            "..kkkk.eee......", ".......eee......", "................", "................"};

// Five lines of text, long and short by turns, set as the paragraph is aligned.
TArt AlignmentArt(int Alignment)
{
    TArt rows;
    for (int row = 0; row < 16; ++row) {
        std::string line(16, '.');
        if (row >= 3 && row <= 11 && row % 2 == 1) {
            const int width = (row / 2) % 2 == 1 ? 14 : 8;
            const int left = Alignment == 0 ? 1 : Alignment == 1 ? (16 - width) / 2 : 15 - width;
            for (int x = left; x < left + width; ++x)
                line[static_cast<size_t>(x)] = 'k';
        }
        rows.push_back(line);
    }
    return rows;
}

} // namespace

std::unique_ptr<TBitmap> GlyphFromArt(const std::vector<std::string>& Rows)
{
    const size_t width = Rows.empty() ? 0 : Rows.front().size();
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(static_cast<int32_t>(width), static_cast<int32_t>(Rows.size()));
    TCanvas& canvas = glyph->Canvas();
    for (size_t y = 0; y < Rows.size(); ++y) {
        if (Rows[y].size() != width)
            throw Exception("Button art rows differ in length");
        for (size_t x = 0; x < width; ++x)
            canvas.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), ArtColor(Rows[y][x]));
    }
    return glyph;
}

std::unique_ptr<TBitmap> ButtonGlyph(TButtonPicture Picture)
{
    switch (Picture) {
    case TButtonPicture::AddEstablishment:
        return GlyphFromArt(AddEstablishmentArt);
    case TButtonPicture::AddSection:
        return GlyphFromArt(AddSectionArt);
    case TButtonPicture::Rename:
        return GlyphFromArt(RenameArt);
    case TButtonPicture::Delete:
        return GlyphFromArt(DeleteArt);
    case TButtonPicture::ShowAsFolders:
        return GlyphFromArt(ShowAsFoldersArt);
    case TButtonPicture::ShowAsTree:
        return GlyphFromArt(ShowAsTreeArt);
    case TButtonPicture::AlignLeft:
        return GlyphFromArt(AlignmentArt(0));
    case TButtonPicture::AlignCenter:
        return GlyphFromArt(AlignmentArt(1));
    case TButtonPicture::AlignRight:
        return GlyphFromArt(AlignmentArt(2));
    }
    return nullptr;
}
