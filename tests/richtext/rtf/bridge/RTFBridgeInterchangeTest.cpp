// RTF written by other programs read into documents: the committed HTML source of the reader's
// interchange test is turned into RTF by whichever of LibreOffice, AbiWord and pandoc is installed,
// and reading it must succeed and keep the text, the bold and italic runs, the colour and the link
// target. LibreOffice also keeps the lists and the picture; the others write lists as text (pandoc)
// or leave pictures out, so those are checked for LibreOffice only.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& Path)
{
    std::ifstream File(Path, std::ios::binary);
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

int RunCommand(const std::string& Command)
{
    const int Status = std::system(Command.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string Quoted(const fs::path& Path)
{
    return "'" + Path.string() + "'";
}

struct TConverter {
    const char* Program;
    // Turns dir/interchange.html into dir/out.rtf.
    const char* Command;
};

const TConverter Converters[] = {
    {"soffice",
     "HOME=. timeout 300 soffice -env:UserInstallation=file://$PWD/profile --headless "
     "--infilter='HTML (StarWriter)' --convert-to rtf interchange.html && mv interchange.rtf out.rtf"},
    {"abiword", "HOME=. timeout 300 abiword --to=rtf --to-name=out.rtf interchange.html"},
    {"pandoc", "timeout 300 pandoc -f html -t rtf -s --resource-path=. -o out.rtf interchange.html"},
};

std::string ItemText(TCustomDVData& Data, int32_t ItemNo)
{
    const std::string& Bytes = Data.GetItemText(ItemNo);
    return Data.GetItemOptions(ItemNo) & dvioUnicode
               ? Utf16ToUtf8(BytesToUtf16(Bytes))
               : Utf16ToUtf8(CodePageToUnicode(Bytes, Data.GetStyleCodePage(Data.GetItemStyle(ItemNo))));
}

// The document's text in UTF-8, items of one paragraph joined, paragraphs (and table cells) on lines
// of their own.
std::string TextOf(TCustomDVData& Data)
{
    std::string Text;
    for (int32_t i = 0; i < Data.ItemCount(); ++i) {
        if (i > 0 && Data.IsParaStart(i))
            Text += "\n";
        if (Data.GetItemStyle(i) >= 0)
            Text += ItemText(Data, i);
        if (const auto* Table = dynamic_cast<const TDVTableItemInfo*>(Data.GetItem(i)))
            for (int32_t r = 0; r < Table->RowCount(); ++r)
                for (int32_t c = 0; c < Table->ColCount(); ++c)
                    if (TDVTableCellData* Cell = Table->GetCell(r, c))
                        Text += TextOf(*Cell) + "\n";
    }
    return Text;
}

// The style of the text item where Word starts (writers split words into runs of 8-bit and Unicode
// text, which go into styles of their own).
const TFontInfo* StyleOfWord(TCustomDVData& Data, TDVStyle& Sheet, const std::string& Word)
{
    std::string Text;
    std::vector<int32_t> ItemAt;
    for (int32_t i = 0; i < Data.ItemCount(); ++i) {
        if (Data.GetItemStyle(i) < 0)
            continue;
        const std::string Part = ItemText(Data, i);
        Text += Part;
        ItemAt.insert(ItemAt.end(), Part.size(), i);
    }
    const size_t At = Text.find(Word);
    return At == std::string::npos ? nullptr : Sheet.TextStyles()->Items(Data.GetItemStyle(ItemAt[At]));
}

} // namespace

TEST(RTFBridgeInterchange, ReadsRTFWrittenByOtherPrograms)
{
    int Ran = 0;
    for (const TConverter& Converter : Converters) {
        if (RunCommand(std::string("command -v ") + Converter.Program + " > /dev/null 2>&1") != 0)
            continue;
        ++Ran;
        SCOPED_TRACE(Converter.Program);
        const fs::path Dir = fs::path(QVX_TEST_BINARY_DIR) / "bridge-interchange" / Converter.Program;
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        fs::copy_file(fs::path(QVX_TEST_DATA_DIR) / "rtf" / "interchange.html", Dir / "interchange.html");
        TBitmap Bitmap(32, 24);
        TJPEGImage Jpeg;
        Jpeg.Assign(&Bitmap);
        std::ofstream(Dir / "interchange.jpg", std::ios::binary) << Jpeg.Data();
        ASSERT_EQ(RunCommand("cd " + Quoted(Dir) + " && " + Converter.Command + " > convert.log 2>&1"), 0)
            << ReadFile(Dir / "convert.log");

        TDVStyle Sheet(nullptr);
        Sheet.LoadDefaultTextStyles();
        Sheet.LoadDefaultParaStyles();
        TDocView View(nullptr);
        View.SetStyle(&Sheet);
        std::string Link;
        View.OnReadHyperlink = [&](TCustomDocView*, const std::string& Target, const std::string&,
                                   TDVSaveFormat, int32_t&, TDVTag&, std::string&) { Link = Target; };
        TDVRTFReaderProperties Props;
        Props.UnicodeMode = dvruMixed;
        Props.TextStyleMode = dvrsAddIfNeeded;
        Props.ParaStyleMode = dvrsAddIfNeeded;
        Props.BasePath = Dir.string() + "/";
        TMemoryStream Stream(ReadFile(Dir / "out.rtf"));
        int32_t ItemNo = 0;
        TCustomDVData& Data = *View.DVData();
        ASSERT_EQ(Props.ReadRTFFromStream(Stream, &Data, ItemNo), 0);

        const std::string Text = TextOf(Data);
        for (const char* Expected :
             {"Protokol o požární bezpečnosti", "Žluťoučký", "úsek č. 3", "hořlavé kapaliny",
              "druhé opatření", "Sloučená buňka", "stránce o požárech"})
            EXPECT_NE(Text.find(Expected), std::string::npos) << Expected << "\n" << Text;
        const TFontInfo* Bold = StyleOfWord(Data, Sheet, "Žluťoučký");
        ASSERT_NE(Bold, nullptr);
        EXPECT_TRUE(Bold->Style().Contains(fsBold));
        const TFontInfo* Italic = StyleOfWord(Data, Sheet, "úsek");
        ASSERT_NE(Italic, nullptr);
        EXPECT_TRUE(Italic->Style().Contains(fsItalic));
        const TFontInfo* Red = StyleOfWord(Data, Sheet, "Zvýšené");
        ASSERT_NE(Red, nullptr);
        EXPECT_EQ(ColorToRGB(Red->Color()), 0x0000C0);
        EXPECT_EQ(Link, "https://example.org/pozar");

        if (std::string(Converter.Program) == "soffice") {
            bool Bullet = false, Number = false, Picture = false;
            for (int32_t i = 0; i < Data.ItemCount(); ++i) {
                if (Data.GetItemStyle(i) == dvsPicture)
                    Picture = true;
                if (Data.GetItemStyle(i) != dvsListMarker)
                    continue;
                const TDVListLevel* Level =
                    static_cast<TDVMarkerItemInfo*>(Data.GetItem(i))->GetLevelInfo(&Sheet);
                ASSERT_NE(Level, nullptr);
                Bullet |= Level->ListType() == dvlstBullet || Level->ListType() == dvlstUnicodeBullet;
                Number |= Level->ListType() == dvlstDecimal;
            }
            EXPECT_TRUE(Bullet);
            EXPECT_TRUE(Number);
            EXPECT_TRUE(Picture);
        }
        Data.Clear();
    }
    if (Ran == 0)
        GTEST_SKIP()
            << "no program to write RTF with is installed; install LibreOffice (libreoffice-writer-nogui), "
               "AbiWord (abiword) or pandoc (pandoc)";
}
