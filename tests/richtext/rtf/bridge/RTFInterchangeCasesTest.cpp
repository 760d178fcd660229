// The small interchange cases (tests/data/rtf/interchange-cases, -3 and -4, each showing one shape word
// processors write) go through dvconv: RTF read into a document and written as RTF again. Our own
// reading of what dvconv wrote must equal <case>.dvconv.expected. Where LibreOffice is installed it
// reads both the case and what dvconv wrote (OpenDocumentDescription.h describes what it read): its
// reading of ours must equal <case>.soffice.expected and, except where the document has no place for
// what the case holds or our RTF of it is known to differ (named in the table below), its reading of
// the case itself. Set QVX_WRITE_EXPECTED=1 to write the descriptions instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/richtext/rtf/bridge/InterchangeSupport.h"
#include "tests/richtext/rtf/bridge/OpenDocumentDescription.h"

namespace {

namespace fs = std::filesystem;

struct TKnownDifference {
    const char* Case;
    // What LibreOffice reads differently from our RTF, and why.
    const char* Why;
    // What dvconv says about it on standard error (empty: nothing).
    const char* Notice;
};

const TKnownDifference KnownDifferences[] = {
    {"m08-headfoot",
     "the document has no page header or footer: their paragraphs stand before and after the body",
     "no place for the page header"},
    {"m09-footnote",
     "the document has no footnotes: the mark stays in the text, the note's paragraph follows the body",
     "no place for footnotes"},
    {"m13-pagetab", "the document has no tab characters: each becomes blanks", ""},
    {"m20-up-dn",
     "raised and lowered text is written as superscript and subscript, at twice its size as this engine "
     "writes them; LibreOffice shows them at two thirds of that",
     ""},
    {"m21-spacing", "the document has no exact line spacing: that paragraph takes the normal spacing", ""},
    {"m31-notes-header",
     "the document has no page header, footer or footnotes: their paragraphs stand before and after the "
     "body",
     "no place for the page header"},
    {"m34-shape-frame",
     "the first frame (2268 twips) is held in whole pixels and comes back 1.57 in wide, not 1.58; the second "
     "picture takes its frame's size as in the case",
     ""},
    {"m37-list-per-level",
     "LibreOffice reads AbiWord's rows, whose cells end at different places, on a grid of five columns where "
     "ours has four; our list levels keep no indents of their own, the heading's spacing is held in pixels, "
     "the text ends with one more empty paragraph; "
     "LibreOffice reads the case's link target, UTF-8 bytes left unescaped, as code page 1252, where we read "
     "it as the UTF-8 it is and write it escaped, so that LibreOffice reads ours as \"měření\"",
     ""},
    {"m35-control-chars", "the document has no tab characters: the tab after the bullet becomes blanks", ""},
    {"m32-tabs-spacing",
     "the document has no tab characters nor exact line spacing: the tabs become blanks, that paragraph "
     "takes the normal spacing",
     ""},
};

const TKnownDifference* KnownDifference(const std::string& Case)
{
    for (const TKnownDifference& Known : KnownDifferences)
        if (Case == Known.Case)
            return &Known;
    return nullptr;
}

struct TCase {
    std::string Name;
    // The folder holding the case and its descriptions.
    fs::path Folder;
    // The cases from the third round on are also read by AbiWord.
    bool ReadByAbiWord = false;
};

// The first cases (tests/data/rtf/interchange-cases) and those of the third and fourth rounds
// (interchange-cases-3 and -4), in name order.
std::vector<TCase> Cases()
{
    std::vector<TCase> Found;
    for (const char* Folder : {"interchange-cases", "interchange-cases-3", "interchange-cases-4"}) {
        const fs::path Path = fs::path(QVX_TEST_DATA_DIR) / "rtf" / Folder;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Path))
            if (Entry.path().extension() == ".rtf")
                Found.push_back(
                    {Entry.path().stem().string(), Path, std::string(Folder) != "interchange-cases"});
    }
    std::sort(Found.begin(), Found.end(), [](const TCase& A, const TCase& B) { return A.Name < B.Name; });
    return Found;
}

// What dvconv said, without what the toolkit writes to standard error on its own.
std::string DvconvNotices(const fs::path& File)
{
    std::string Notices;
    std::istringstream Lines(ReadFile(File));
    for (std::string Line; std::getline(Lines, Line);)
        if (Line.rfind("dvconv:", 0) == 0)
            Notices += Line + "\n";
    return Notices;
}

// dvconv's RTF of Case, written to Dir/ours with what it said in Dir/<case>.notices; the case is
// copied to Dir. Answers dvconv's exit status.
int ConvertWithDvconv(const TCase& Source, const fs::path& Dir)
{
    const std::string& Case = Source.Name;
    fs::create_directories(Dir / "ours");
    fs::copy_file(Source.Folder / (Case + ".rtf"), Dir / (Case + ".rtf"),
                  fs::copy_options::overwrite_existing);
    return RunCommand(std::string(DVCONV_PATH) + " --to rtf --out '" +
                      (Dir / "ours" / (Case + ".rtf")).string() + "' '" + (Dir / (Case + ".rtf")).string() +
                      "' 2> '" + (Dir / (Case + ".notices")).string() + "'");
}

void CheckDescription(const std::string& Description, const fs::path& Expected)
{
    if (std::getenv("QVX_WRITE_EXPECTED"))
        std::ofstream(Expected, std::ios::binary) << Description;
    else
        EXPECT_EQ(Description, ReadFile(Expected)) << Expected.string();
}

} // namespace

TEST(RTFInterchangeCases, EachCaseGoesThroughDvconvAndReadsAsItWas)
{
    const std::vector<TCase> All = Cases();
    // Every case has its descriptions, so a new case cannot pass unchecked.
    for (const TCase& Source : All)
        if (!std::getenv("QVX_WRITE_EXPECTED"))
            for (const char* Kind : {".dvconv.expected", ".soffice.expected"})
                EXPECT_TRUE(fs::exists(Source.Folder / (Source.Name + Kind))) << Source.Name << Kind;
    const fs::path Dir = fs::path(QVX_TEST_BINARY_DIR) / "interchange-cases";
    fs::remove_all(Dir);
    for (const TCase& Source : All) {
        const std::string& Case = Source.Name;
        SCOPED_TRACE(Case);
        const fs::path Ours = Dir / "ours" / (Case + ".rtf");
        const fs::path Notices = Dir / (Case + ".notices");
        ASSERT_EQ(ConvertWithDvconv(Source, Dir), 0) << ReadFile(Notices);
        const TKnownDifference* Known = KnownDifference(Case);
        if (Known && *Known->Notice)
            EXPECT_NE(DvconvNotices(Notices).find(Known->Notice), std::string::npos) << ReadFile(Notices);
        else
            EXPECT_EQ(DvconvNotices(Notices), "");
        const TRead Read = ReadAndDescribe(ReadFile(Ours));
        EXPECT_EQ(Read.Result, 0);
        CheckDescription(Read.Description, Source.Folder / (Case + ".dvconv.expected"));
    }

    if (!Installed("soffice")) {
        std::printf(
            "[  SKIPPED ] LibreOffice (soffice) is not installed; install libreoffice-writer-nogui to "
            "check how it reads what dvconv writes\n");
        return;
    }
    ASSERT_EQ(RunCommand("cd '" + Dir.string() + "' && (" + SOffice +
                         "--convert-to fodt --outdir read *.rtf && " + SOffice +
                         "--convert-to fodt --outdir ours/read ours/*.rtf) > convert.log 2>&1"),
              0)
        << ReadFile(Dir / "convert.log");
    for (const TCase& Source : All) {
        const std::string& Case = Source.Name;
        SCOPED_TRACE(Case);
        const std::string Original =
            TOpenDocumentDescription::Describe(ReadFile(Dir / "read" / (Case + ".fodt")));
        const std::string Ours =
            TOpenDocumentDescription::Describe(ReadFile(Dir / "ours" / "read" / (Case + ".fodt")));
        ASSERT_FALSE(Original.empty());
        CheckDescription(Ours, Source.Folder / (Case + ".soffice.expected"));
        if (const TKnownDifference* Known = KnownDifference(Case))
            EXPECT_NE(Ours, Original)
                << "LibreOffice now reads the case as it was; it is no longer true that " << Known->Why;
        else
            EXPECT_EQ(Ours, Original) << "LibreOffice reads dvconv's RTF of the case differently";
    }
}

// AbiWord must open dvconv's RTF of each case from the third round on and find the tables it finds
// in the case.
TEST(RTFInterchangeCases, AbiWordFindsTheTablesOfEachCaseInDvconvsRTF)
{
    if (!Installed("abiword"))
        GTEST_SKIP() << "AbiWord is not installed (scripts/install-deps installs it)";
    const fs::path Dir = fs::path(QVX_TEST_BINARY_DIR) / "interchange-cases-abiword";
    fs::remove_all(Dir);
    for (const TCase& Source : Cases()) {
        if (!Source.ReadByAbiWord)
            continue;
        const std::string& Case = Source.Name;
        SCOPED_TRACE(Case);
        ASSERT_EQ(ConvertWithDvconv(Source, Dir), 0) << ReadFile(Dir / (Case + ".notices"));
        const auto Tables = [&](const fs::path& Folder) {
            const int Status = RunCommand("cd '" + Folder.string() + "' && HOME='" + Dir.string() +
                                          "' timeout 120 abiword --to=html '" + Case + ".rtf' > '" + Case +
                                          ".abiword.log' 2>&1");
            EXPECT_EQ(Status, 0) << Folder.string() << ": AbiWord did not open " << Case;
            return TableStructure(ReadFile(Folder / (Case + ".html")));
        };
        const auto TablesOnly = [](const std::string& Structure) {
            std::string Out;
            for (char Ch : Structure)
                if (std::strchr("{}[]()", Ch))
                    Out += Ch;
            return Out;
        };
        // AbiWord's nested table in m37 is split where it ends a row inside a cell's paragraph.
        if (Case == "m37-list-per-level")
            EXPECT_NE(TablesOnly(Tables(Dir / "ours")), TablesOnly(Tables(Dir)))
                << "AbiWord now finds the tables of m37 as in the case";
        else
            EXPECT_EQ(TablesOnly(Tables(Dir / "ours")), TablesOnly(Tables(Dir)));
    }
}
