// RTF written by other programs read into documents. Each committed source under tests/data/rtf is
// turned into RTF by whichever of LibreOffice, AbiWord and pandoc is installed; reading it must
// succeed, and the document read (header, body and footer described by DocumentDescription.h) must
// equal the description committed beside the source for that program. What each program leaves out
// is named in tests/data/rtf/README.md. Set QVX_WRITE_EXPECTED=1 to write the descriptions instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"
#include "tests/richtext/rtf/bridge/BridgeTestSupport.h"
#include "tests/richtext/rtf/bridge/DocumentDescription.h"
#include "tests/richtext/rtf/bridge/InterchangeSupport.h"

namespace {

namespace fs = std::filesystem;

struct TSource {
    const char* File;
    // Turns the source in the current folder into out.rtf, by program.
    const char* SOfficeCommand;
    const char* AbiWordCommand;
    const char* PandocCommand;
    // What the other programs read, when it is not the source itself: made by LibreOffice first.
    const char* Intermediate;
};

const TSource Sources[] = {
    {"interchange.html",
     "--infilter='HTML (StarWriter)' --convert-to rtf interchange.html && mv interchange.rtf out.rtf",
     "HOME=. timeout 300 abiword --to=rtf --to-name=out.rtf interchange.html",
     "timeout 300 pandoc -f html -t rtf -s --resource-path=. -o out.rtf interchange.html", nullptr},
    // HTML has no page header or footer: this source is an OpenDocument text in flat XML, which
    // AbiWord and pandoc read as the packed file LibreOffice makes of it.
    {"interchange-tables.fodt",
     "--convert-to rtf interchange-tables.fodt && mv interchange-tables.rtf out.rtf",
     "HOME=. timeout 300 abiword --to=rtf --to-name=out.rtf interchange-tables.odt",
     "timeout 300 pandoc -f odt -t rtf -s -o out.rtf interchange-tables.odt",
     "--convert-to odt interchange-tables.fodt"},
};

class RTFBridgeInterchange : public testing::TestWithParam<const char*> {};

} // namespace

TEST_P(RTFBridgeInterchange, ReadsWhatEachProgramWroteAsDescribed)
{
    const std::string Program = GetParam();
    if (!Installed(Program))
        GTEST_SKIP() << Program << " is not installed; install it (LibreOffice: libreoffice-writer-nogui, "
                     << "AbiWord: abiword, pandoc: pandoc) to read what it writes";
    const bool WriteExpected = std::getenv("QVX_WRITE_EXPECTED") != nullptr;
    for (const TSource& Source : Sources) {
        SCOPED_TRACE(Source.File);
        if (Source.Intermediate && Program != "soffice" && !Installed("soffice")) {
            std::printf("[  SKIPPED ] %s: LibreOffice (soffice) makes what %s reads\n", Source.File,
                        Program.c_str());
            continue;
        }
        const fs::path Dir = fs::path(QVX_TEST_BINARY_DIR) / "bridge-interchange" / Program / Source.File;
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        fs::copy_file(fs::path(QVX_TEST_DATA_DIR) / "rtf" / Source.File, Dir / Source.File);
        TBitmap Bitmap(32, 24);
        TJPEGImage Jpeg;
        Jpeg.Assign(&Bitmap);
        std::ofstream(Dir / "interchange.jpg", std::ios::binary) << Jpeg.Data();
        std::string Command = Program == "soffice"   ? std::string(SOffice) + Source.SOfficeCommand
                              : Program == "abiword" ? Source.AbiWordCommand
                                                     : Source.PandocCommand;
        if (Source.Intermediate && Program != "soffice")
            Command = std::string(SOffice) + Source.Intermediate + " && " + Command;
        ASSERT_EQ(RunCommand("cd '" + Dir.string() + "' && (" + Command + ") > convert.log 2>&1"), 0)
            << ReadFile(Dir / "convert.log");

        const TRead Read = ReadAndDescribe(ReadFile(Dir / "out.rtf"));
        EXPECT_EQ(Read.Result, 0);
        const fs::path Expected = fs::path(QVX_TEST_DATA_DIR) / "rtf" /
                                  (fs::path(Source.File).stem().string() + "." + Program + ".expected");
        if (WriteExpected)
            std::ofstream(Expected, std::ios::binary) << Read.Description;
        else
            EXPECT_EQ(Read.Description, ReadFile(Expected)) << "RTF in " << (Dir / "out.rtf").string();
    }
}

// The RTF each program wrote here is committed beside the sources, so that reading it is checked
// also where none of the programs is installed.
TEST(RTFBridgeInterchangeFiles, CommittedRTFOfEachProgramReadsAsDescribed)
{
    int32_t Files = 0;
    for (const fs::directory_entry& Entry : fs::directory_iterator(fs::path(QVX_TEST_DATA_DIR) / "rtf")) {
        if (Entry.path().extension() != ".rtf")
            continue;
        ++Files;
        SCOPED_TRACE(Entry.path().filename().string());
        const TRead Read = ReadAndDescribe(ReadFile(Entry.path()));
        EXPECT_EQ(Read.Result, 0);
        fs::path Expected = Entry.path();
        Expected.replace_extension(".expected");
        if (std::getenv("QVX_WRITE_EXPECTED"))
            std::ofstream(Expected, std::ios::binary) << Read.Description;
        else
            EXPECT_EQ(Read.Description, ReadFile(Expected));
    }
    EXPECT_EQ(Files, 6);
}

INSTANTIATE_TEST_SUITE_P(Writers, RTFBridgeInterchange, testing::Values("soffice", "abiword", "pandoc"),
                         [](const testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });
