// dvconv --to FORMAT [--out FILE] FILE
// dvconv IN OUT
//
// Reads a DVF document (with its styles, when it carries them) or an RTF document (its formatting
// becoming styles added to the default ones) and writes it as FORMAT: "rtf", "html" (font tags),
// "htmlcss" (a page with its style sheet), "css" (the style sheet only), "text" (plain text in
// UTF-8) or "dvf". The second form takes the format from OUT's extension (.rtf, .html, .htm, .css,
// .txt, .dvf). Pictures of HTML pages are saved beside FILE given by --out, or in the working
// folder. Without --out the result goes to standard output. Exit status: 0 done, 1 the conversion
// failed, 2 a bad command line or input.
//
// RTF text the document has no place for is kept and named on standard error: a header's paragraphs
// go before the body, footnotes (their marks stay in the text as numbers) and a footer's paragraphs
// after it.
//
// The document's pictures are decoded within a memory budget (the environment variable
// DVCONV_PICTURE_BUDGET, in bytes, replaces it); pictures beyond it keep their bytes, are written back
// unchanged and are counted on standard error.

#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/graphics/PictureBudget.h"
#include "richtext/core/CSSWriter.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"

namespace {

// A document that is its own root, with a sheet the file's styles replace.
class TConvertedData : public TCustomDVData {
public:
    TConvertedData() : FStyle(nullptr) {}
    ~TConvertedData() override { Clear(); }

    TDVStyle* GetDVStyle() override { return &FStyle; }
    // Link targets read from RTF are kept as the items' tags (DVF keeps the tags it carries).
    bool StringTags = false;
    TDVOptions GetOptions() override { return StringTags ? TDVOptions{dvoTagsArePChars} : TDVOptions{}; }
    void DoURLNeeded(int32_t Id, std::string& URL) override
    {
        if (Id >= 0 && Id < static_cast<int32_t>(FTargets.size()))
            URL = FTargets[static_cast<size_t>(Id)];
    }
    // Numbers the links of the document and of its table cells for the writers, which ask for each
    // link's target by its number.
    void NumberLinks() { NumberLinksOf(*this); }
    // A DVF written here carries its styles, so that it reads back on its own.
    TDVFOptions GetDVFOptions() override
    {
        return {dvfoLoadBack, dvfoSavePicturesBody, dvfoSaveTextStyles, dvfoSaveParaStyles};
    }
    TDVRTFOptions GetRTFOptions() override
    {
        return {dvrtfDuplicateUnicode, dvrtfSaveEMFAsWMF, dvrtfSaveJpegAsJpeg};
    }
    TDVFReaderStyleMode GetDVFTextStylesReadMode() override { return dvf_sInsertMerge; }
    TDVFReaderStyleMode GetDVFParaStylesReadMode() override { return dvf_sInsertMerge; }

private:
    void NumberLinksOf(TCustomDVData& Data)
    {
        for (int32_t i = 0; i < Data.ItemCount(); ++i) {
            TCustomDVItemInfo* Item = Data.GetItem(i);
            // Text items (style 0 and above) hold no cells: most items need no look at their class.
            const auto* Table = Item->StyleNo < 0 ? dynamic_cast<const TDVTableItemInfo*>(Item) : nullptr;
            if (Table) {
                for (int32_t r = 0; r < Table->RowCount(); ++r)
                    for (int32_t c = 0; c < Table->ColCount(); ++c)
                        if (TDVTableCellData* Cell = Table->GetCell(r, c))
                            NumberLinksOf(*Cell);
            } else if (Item->ItemTag().Text && Item->GetBoolPropertyForStyle(dvbsJump, &FStyle)) {
                Item->JumpID = static_cast<int32_t>(FTargets.size());
                FTargets.push_back(*Item->ItemTag().Text);
            }
        }
    }

    TDVStyle FStyle;
    std::vector<std::string> FTargets;
};

// Text read beside the body (a header, a footer, footnotes), on the body's sheet.
class TSideData : public TCustomDVData {
public:
    explicit TSideData(TCustomDVData& Body) : FBody(Body) {}
    ~TSideData() override { Clear(); }
    TDVStyle* GetDVStyle() override { return FBody.GetDVStyle(); }
    TDVOptions GetOptions() override { return FBody.GetOptions(); }

private:
    TCustomDVData& FBody;
};

// Two-byte text written as UTF-8 as its pieces come, a block at a time: no whole copy of the text
// is held in either form. A lone byte or a first surrogate at a block's end waits for its partner.
class TUtf8BlockWriter {
public:
    explicit TUtf8BlockWriter(TStream& Out) : FOut(Out) { FPending.reserve(Block + Block / 4); }

    void Write(std::string_view Bytes)
    {
        FPending += Bytes;
        if (FPending.size() >= Block)
            Flush(false);
    }

    void Finish() { Flush(true); }

private:
    static constexpr size_t Block = size_t{1} << 16;

    void Flush(bool Last)
    {
        size_t End = FPending.size() & ~size_t{1};
        const auto Unit = [&](size_t I) {
            return static_cast<uint16_t>(static_cast<uint8_t>(FPending[I]) |
                                         (static_cast<uint8_t>(FPending[I + 1]) << 8));
        };
        if (!Last && End >= 2 && Unit(End - 2) >= 0xD800 && Unit(End - 2) < 0xDC00)
            End -= 2;
        FOut.WriteString(Utf16ToUtf8(BytesToUtf16(std::string_view(FPending).substr(0, End))));
        FPending.erase(0, End);
    }

    TStream& FOut;
    std::string FPending;
};

int Usage()
{
    std::fputs("usage: dvconv --to rtf|html|htmlcss|css|text|dvf [--out FILE] FILE\n"
               "       dvconv IN OUT.rtf|.html|.htm|.css|.txt|.dvf\n",
               stderr);
    return 2;
}

int Fail(const std::string& Message, int Status)
{
    std::fprintf(stderr, "dvconv: %s\n", Message.c_str());
    return Status;
}

bool Convert(TConvertedData& Data, std::string_view Format, TStream& Out, const std::string& Folder,
             const std::string& Title, TColor Color)
{
    if (Format == "rtf")
        return WriteRTFBody(Data, Out, Color, false);
    if (Format == "dvf")
        return SaveDVFToStream(Data, Out);
    if (Format == "css") {
        WriteCSSToStream(*Data.GetDVStyle(), Out, 0);
        return true;
    }
    if (Format == "text") {
        TUtf8BlockWriter Writer(Out);
        Data.ProducePlainText([&Writer](std::string_view Piece) { Writer.Write(Piece); }, Folder, 80, false,
                              false, true, true);
        Writer.Finish();
        return true;
    }
    TDVHTMLPage Page;
    Page.Path = Folder;
    Page.Title = Title;
    Page.ImagesPrefix = Title + "_img";
    Page.Color = Color;
    return Format == "html" ? WriteHTMLToStream(Data, Out, Page) : WriteHTMLToStreamCSS(Data, Out, Page);
}

// The format an output file's extension names; empty for an unknown one.
std::string FormatOfFile(const std::string& File)
{
    const std::string Ext = LowerCase(ExtractFileExt(File));
    if (Ext == ".rtf" || Ext == ".css" || Ext == ".dvf" || Ext == ".html")
        return Ext.substr(1);
    if (Ext == ".htm")
        return "html";
    if (Ext == ".txt")
        return "text";
    return {};
}

// Moves Side's paragraphs before or after the body's and says so; nothing for empty text.
void PlaceSideText(TConvertedData& Data, TSideData& Side, bool Before, const char* What)
{
    if (Side.ItemCount() == 0)
        return;
    std::fprintf(stderr, "dvconv: the document has no place for %s: %s\n", What,
                 Before ? "its text is put as paragraphs before the body"
                        : "its text is put as paragraphs after the body");
    if (!Before) {
        Data.AppendFrom(&Side);
        return;
    }
    TSideData Body(Data);
    Body.AppendFrom(&Data);
    Data.AppendFrom(&Side);
    Data.AppendFrom(&Body);
}

// The budget of the document's decoded pictures: DVCONV_PICTURE_BUDGET bytes when set to a number.
int64_t PictureBudgetLimit()
{
    bool Number = false;
    const qint64 Limit = qEnvironmentVariable("DVCONV_PICTURE_BUDGET").toLongLong(&Number);
    return Number && Limit >= 0 ? Limit : MaxDocumentPictureBytes;
}

void ReportKeptPictures(const TPictureBudget& Budget, int64_t Limit)
{
    if (Budget.Refused() == 0)
        return;
    std::fprintf(stderr,
                 "dvconv: %d picture(s) beyond the memory budget of %lld MB for decoded pictures were kept "
                 "undecoded: they are written back unchanged and shown as empty frames\n",
                 static_cast<int>(Budget.Refused()), static_cast<long long>(Limit >> 20));
}

// RTF from elsewhere keeps its look: every distinct formatting becomes a style.
bool ReadRTF(TConvertedData& Data, TStream& In, TPictureBudget& Budget)
{
    Data.GetDVStyle()->LoadDefaultTextStyles();
    Data.GetDVStyle()->LoadDefaultParaStyles();
    TSideData Header(Data), Footer(Data), Footnotes(Data);
    Data.StringTags = true;
    TDVRTFReaderProperties Reading;
    Reading.UnicodeMode = dvruMixed;
    Reading.TextStyleMode = dvrsAddIfNeeded;
    Reading.ParaStyleMode = dvrsAddIfNeeded;
    Reading.HeaderData = &Header;
    Reading.FooterData = &Footer;
    Reading.FootnoteData = &Footnotes;
    Reading.PictureBudget = &Budget;
    int32_t ItemNo = 0;
    if (Reading.ReadRTFFromStream(In, &Data, ItemNo) != 0)
        return false;
    PlaceSideText(Data, Header, true, "the page header");
    PlaceSideText(Data, Footnotes, false, "footnotes (their marks stay in the text as numbers)");
    PlaceSideText(Data, Footer, false, "the page footer");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string Format, OutFile, InFile;
    for (int i = 1; i < argc; ++i) {
        const std::string_view Arg = argv[i];
        if (Arg == "--to" && i + 1 < argc)
            Format = argv[++i];
        else if (Arg == "--out" && i + 1 < argc)
            OutFile = argv[++i];
        else if (!Arg.empty() && Arg[0] != '-' && InFile.empty())
            InFile = std::string(Arg);
        else if (!Arg.empty() && Arg[0] != '-' && OutFile.empty() && Format.empty())
            Format = FormatOfFile(OutFile = std::string(Arg));
        else
            return Usage();
    }
    if (InFile.empty() || (Format != "rtf" && Format != "html" && Format != "htmlcss" && Format != "css" &&
                           Format != "text" && Format != "dvf"))
        return Usage();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int AppArgc = 1;
    char* AppArgv[] = {argv[0], nullptr};
    QGuiApplication Application(AppArgc, AppArgv);

    TConvertedData Data;
    TColor Color = clNone;
    bool IsRTF = false;
    int64_t InputSize = 0;
    const int64_t BudgetLimit = PictureBudgetLimit();
    TPictureBudget Budget(BudgetLimit);
    try {
        // RTF is read as the file is: the reader takes it in pieces, so that only the document is
        // held. DVF is read from memory, whose bytes are let go as soon as the document holds them.
        TFileStream File(InFile, fmOpenRead | fmShareDenyWrite);
        InputSize = File.Size();
        char Start[5] = {};
        IsRTF =
            File.Read(Start, sizeof Start) == sizeof Start && std::memcmp(Start, "{\\rtf", sizeof Start) == 0;
        File.SetPosition(0);
        bool Read = false;
        if (IsRTF) {
            Read = ReadRTF(Data, File, Budget);
        } else {
            std::string Bytes;
            if (ReadWholeFile(InFile, int64_t{1} << 31, Bytes) != TFileReadResult::Loaded)
                return Fail("cannot read \"" + InFile + "\"", 2);
            TMemoryStream In(std::move(Bytes));
            Read = LoadDVF(Data, In, Color, nullptr, nullptr, &Budget);
        }
        if (!Read)
            return Fail(
                "\"" + InFile + "\" is not " + (IsRTF ? "RTF" : "a DVF document") + " that can be read", 2);
    } catch (const EFOpenError&) {
        return Fail("cannot read \"" + InFile + "\"", 2);
    } catch (const std::exception& Error) {
        return Fail("\"" + InFile + "\" could not be read: " + Error.what(), 1);
    }

    ReportKeptPictures(Budget, BudgetLimit);
    const std::string Folder = OutFile.empty() ? std::string() : ExtractFilePath(OutFile);
    const std::string Title = ChangeFileExt(ExtractFileName(InFile), "");
    Data.NumberLinks();
    // DVF keeps integer tags, so that it reads back in any program: link targets read from RTF reach
    // RTF and HTML only.
    if (Format == "dvf")
        Data.StringTags = false;
    TMemoryStream Out;
    // Written formats are about as large as what was read: room for that saves copying as it grows.
    Out.Reserve(static_cast<size_t>(InputSize));
    if (!Convert(Data, Format, Out, Folder, Title, Color))
        return Fail("the " + Format + " of \"" + InFile + "\" could not be written", 1);
    if (OutFile.empty()) {
        std::fwrite(Out.Bytes().data(), 1, Out.Bytes().size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return AtomicWriteFile(OutFile, Out.Bytes()) ? 0 : Fail("cannot write \"" + OutFile + "\"", 1);
}
