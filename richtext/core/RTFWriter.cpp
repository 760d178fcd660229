#include "richtext/core/RTFWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/Random.h"
#include "platform/base/Stream.h"
#include "platform/graphics/ScreenMetrics.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/HTMLImages.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFText.h"
#include "richtext/support/RTFEscape.h"
#include "richtext/support/UnicodeText.h"

namespace {

using namespace std::string_view_literals;

const std::string CRLF = "\r\n";
// RTF lists have nine levels; deeper markers use the ninth.
constexpr int32_t RTFListLevels = 9;
constexpr int32_t MaxRTFLevelTextLength = 255;

std::string Hex2(int32_t Value)
{
    static constexpr char Digits[] = "0123456789abcdef";
    const auto Byte = static_cast<uint8_t>(std::clamp(Value, 0, 255));
    return {'\\', '\'', Digits[Byte >> 4], Digits[Byte & 0x0F]};
}

// A level's number format applied to nine arguments, placeholders beyond them empty.
std::string FormatLevelText(std::string_view Format, const std::array<std::string, RTFListLevels>& Args)
{
    constexpr size_t ArgumentCount = 256;
    std::array<std::string_view, ArgumentCount> All{};
    for (size_t i = 0; i < Args.size(); ++i)
        All[i] = Args[i];
    return [&]<size_t... I>(std::index_sequence<I...>)
    {
        return FormatDocumentString(Format, {All[I]...});
    }
    (std::make_index_sequence<ArgumentCount>{});
}

bool HasNonASCII(std::string_view Text)
{
    return std::any_of(Text.begin(), Text.end(), [](char Ch) { return static_cast<uint8_t>(Ch) > 127; });
}

// An item's whole text as its characters count it (an odd last byte of two-byte text is none).
std::string_view WholeText(std::string_view Text, TDVItemOptions Options)
{
    const auto Count = static_cast<size_t>(GetCharCount(Text, Options));
    return Text.substr(0, std::min(Text.size(), (Options & dvioUnicode) != 0 ? 2 * Count : Count));
}

// A numbered level's text with each level's number as the byte of its index.
std::string RawLevelText(const TDVListLevel& Level)
{
    std::array<std::string, RTFListLevels> Bytes;
    for (int32_t i = 0; i < RTFListLevels; ++i)
        Bytes[static_cast<size_t>(i)] = std::string(1, static_cast<char>(i));
    return FormatLevelText(Level.FormatString(), Bytes);
}

// A numbered level whose text shows no level's number is a level without numbers.
bool ShowsNoNumber(const TDVListLevel& Level)
{
    if (!Level.HasTextNumbering())
        return false;
    const std::string Raw = RawLevelText(Level);
    return std::none_of(Raw.begin(), Raw.end(),
                        [](char Ch) { return static_cast<uint8_t>(Ch) < RTFListLevels; });
}

// "{\leveltext...;}{\levelnumbers...;}" of a list level.
std::string LevelTextGroups(const TDVListLevel& Level, uint32_t CodePage)
{
    std::string Text, Numbers;
    switch (Level.ListType()) {
    case dvlstBullet: {
        const std::string Bullet = Level.FormatString().substr(0, MaxRTFLevelTextLength);
        Text = Hex2(static_cast<int32_t>(Bullet.size())) + RTFEscapeText(Bullet);
        break;
    }
    case dvlstUnicodeBullet: {
        const std::u16string Bullet = Level.FormatStringW().substr(0, MaxRTFLevelTextLength);
        Text = Hex2(static_cast<int32_t>(Bullet.size())) + RTFEscapeWideText(Bullet, CodePage, false, false);
        break;
    }
    case dvlstDecimal:
    case dvlstLowerAlpha:
    case dvlstUpperAlpha:
    case dvlstLowerRoman:
    case dvlstUpperRoman: {
        std::array<std::string, RTFListLevels> Placeholders;
        for (int32_t i = 0; i < RTFListLevels; ++i)
            Placeholders[static_cast<size_t>(i)] = "\\'0" + std::to_string(i);
        const std::string Raw = RawLevelText(Level);
        Text = Hex2(static_cast<int32_t>(Raw.size())) +
               FormatLevelText(RTFEscapeText(Level.FormatString()), Placeholders);
        for (size_t i = 0; i < Raw.size(); ++i)
            if (static_cast<uint8_t>(Raw[i]) < RTFListLevels)
                Numbers += Hex2(static_cast<int32_t>(i) + 1);
        break;
    }
    default:
        Text = "\\'00";
    }
    return "{\\leveltext" + Text + ";}{\\levelnumbers" + Numbers + ";}";
}

int32_t LevelNumberFormat(const TDVListLevel& Level)
{
    if (ShowsNoNumber(Level))
        return 255;
    switch (Level.ListType()) {
    case dvlstDecimal:
    case dvlstImageListCounter:
        return 0;
    case dvlstLowerAlpha:
        return 4;
    case dvlstUpperAlpha:
        return 3;
    case dvlstLowerRoman:
        return 2;
    case dvlstUpperRoman:
        return 1;
    default:
        return 23;
    }
}

// The character formatting that a run's property words set, where each of them can be changed on its
// own: font, size, bold, italic, underline, strike-out, colour and language. Runs at paragraph level
// after the first of a paragraph give only the words that change; \plain's defaults stand for what
// the words leave out.
class TRunLook {
public:
    // The look of Words written after \plain; none when they hold a word outside the set.
    static std::optional<TRunLook> Of(std::string_view Words, int32_t DefaultLanguage)
    {
        TRunLook Look;
        Look.FValues = {0, 24, 0, 0, 0, 0, 0, DefaultLanguage};
        for (size_t At = 0; At < Words.size();) {
            if (Words[At] != '\\')
                return std::nullopt;
            const size_t NameStart = ++At;
            while (At < Words.size() && std::isalpha(static_cast<unsigned char>(Words[At])))
                ++At;
            const std::string_view Name = Words.substr(NameStart, At - NameStart);
            const size_t ValueStart = At;
            if (At < Words.size() && Words[At] == '-')
                ++At;
            while (At < Words.size() && std::isdigit(static_cast<unsigned char>(Words[At])))
                ++At;
            const std::string_view Value = Words.substr(ValueStart, At - ValueStart);
            const TWord* Word = Find(Name);
            int32_t Number = 1;
            if (!Value.empty() && std::from_chars(Value.data(), Value.data() + Value.size(), Number).ptr !=
                                      Value.data() + Value.size())
                return std::nullopt;
            if (!Word || (Word->OffWord.empty() && Value.empty()))
                return std::nullopt;
            // A switch is on or off.
            Look.FValues[Word->Slot] = Word->OffWord.empty() ? Number : Number != 0;
        }
        return Look;
    }

    // The words that turn this look into Next, with the blank that ends them; nothing when they are
    // the same.
    void AppendChangesTo(std::string& Out, const TRunLook& Next) const
    {
        bool Changed = false;
        for (const TWord& Word : Words) {
            const int32_t Value = Next.FValues[Word.Slot];
            if (Value == FValues[Word.Slot])
                continue;
            Changed = true;
            Out += '\\';
            if (!Word.OffWord.empty()) {
                Out += Value ? Word.Name : Word.OffWord;
            } else {
                Out += Word.Name;
                char Digits[16];
                const char* End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
                Out.append(Digits, static_cast<size_t>(End - Digits));
            }
        }
        if (Changed)
            Out += ' ';
    }

private:
    struct TWord {
        std::string_view Name;
        size_t Slot;
        // The word that turns a switch off; empty for a word with a number.
        std::string_view OffWord;
    };
    static constexpr TWord Words[] = {{"f", 0, {}},   {"fs", 1, {}},       {"b", 2, "b0"},
                                      {"i", 3, "i0"}, {"ul", 4, "ulnone"}, {"strike", 5, "strike0"},
                                      {"cf", 6, {}},  {"lang", 7, {}}};

    static const TWord* Find(std::string_view Name)
    {
        for (const TWord& Word : Words)
            if (Name == Word.Name)
                return &Word;
        return nullptr;
    }

    std::array<int32_t, std::size(Words)> FValues{};
};

class TDVRTFWriter {
public:
    TDVRTFWriter(TCustomDVData& DVData, TStream& Out, TDVRTFWriteState& State)
        : FData(DVData), FOut(Out), FState(State)
    {
    }

    void WriteDocument(bool SelectionOnly)
    {
        int32_t StartNo = 0, StartOffs = 0, EndNo = -1, EndOffs = 0;
        FData.GetSelectionRange(SelectionOnly, StartNo, StartOffs, EndNo, EndOffs);
        if (StartNo < 0 || EndNo < StartNo)
            return;
        BuildRTFTables(FData, FState);
        WriteHeader();
        WriteFontTable();
        WriteColorTable();
        if (FState.Options.Contains(dvrtfSaveStyleSheet))
            WriteStyleSheet();
        WriteListTables();
        Write(FState.Options.Contains(dvrtfDuplicateUnicode) ? "\\uc1" : "\\uc0");
        if (SelectionOnly)
            WriteMarkerOfPartialParagraph(StartNo);
        WriteItems(StartNo, StartOffs, EndNo, EndOffs);
        if (FData.PendingCheckpoint)
            WriteBookmark(*FData.PendingCheckpoint);
        if (EndNo > StartNo && FData.GetItemStyle(EndNo) >= 0 && FData.GetItemText(EndNo).empty() &&
            FData.IsParaStart(EndNo))
            Write("\\par");
        Write("}");
        Flush();
    }

    void WriteBody(bool SelectionOnly)
    {
        int32_t StartNo = 0, StartOffs = 0, EndNo = -1, EndOffs = 0;
        FData.GetSelectionRange(SelectionOnly, StartNo, StartOffs, EndNo, EndOffs);
        if (StartNo < 0 || EndNo < StartNo)
            return;
        FState.FirstParagraph = true;
        WriteItems(StartNo, StartOffs, EndNo, EndOffs);
        Flush();
    }

private:
    void Write(std::string_view S) { FBuffer += S; }
    TDVStyle& Sheet() { return *FState.DVStyle; }
    bool StyleSheetMode() const { return FState.Options.Contains(dvrtfSaveStyleSheet); }

    // ----- Header and tables -----

    void WriteHeader()
    {
        const std::string Language = std::to_string(FState.DefaultLanguage());
        std::string Extra;
        FData.DoSaveRTFExtra(dvrtfsaAfterHeader, nullptr, -1, -1, false, Extra);
        Write("{\\rtf1\\ansi\\ansicpg" + std::to_string(FState.DefaultCodePage()) + "\\uc1\\deff0\\deflang" +
              Language + "\\deflangfe" + Language + Extra + CRLF);
    }

    void WriteFontTable()
    {
        std::string Out = "{\\fonttbl";
        for (int32_t i = 0; i < FState.FontTable.Count(); ++i) {
            const TDVRTFFontTable::TEntry& Font = FState.FontTable.Items(i);
            Out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + std::to_string(Font.Charset) + " " +
                   RTFSafeName(Font.FontName) + ";}";
        }
        Write(Out + "}" + CRLF);
    }

    void WriteColorTable()
    {
        std::string Out = "{\\colortbl;";
        for (int32_t i = 1; i < FState.ColorList.Count(); ++i) {
            const TColor RGB = ColorToRGB(FState.ColorList[i]);
            Out += "\\red" + std::to_string(GetRValue(RGB)) + "\\green" + std::to_string(GetGValue(RGB)) +
                   "\\blue" + std::to_string(GetBValue(RGB)) + ";";
        }
        Write(Out + "}" + CRLF);
    }

    void WriteStyleSheet()
    {
        std::string Out = "{\\stylesheet";
        const TParaInfos& ParaStyles = *Sheet().ParaStyles();
        for (int32_t i = 0; i < ParaStyles.Count(); ++i)
            Out += "{\\s" + std::to_string(i) + RTFParaProperties(FState, FData, i, nullptr, true) +
                   RTFSafeName(ParaStyles.Items(i)->StyleName()) + ";}";
        const TFontInfos& TextStyles = *Sheet().TextStyles();
        for (int32_t i = 0; i < TextStyles.Count(); ++i)
            Out += "{\\*\\cs" + std::to_string(i + ParaStyles.Count()) +
                   RTFTextStyleProperties(FState, FData, i, true) +
                   RTFSafeName(TextStyles.Items(i)->StyleName()) + ";}";
        Write(Out + "}" + CRLF);
    }

    // Identifiers drawn at random, the templates' never equal to a list's.
    int32_t DrawIdentifier(const std::set<int32_t>& Avoid, std::set<int32_t>& Used)
    {
        int32_t Id;
        do
            Id = Random(2147483647);
        while (Avoid.count(Id) || Used.count(Id));
        Used.insert(Id);
        return Id;
    }

    void WriteListTables()
    {
        const TDVListInfos& Lists = *Sheet().ListStyles();
        FState.ListOverrides.assign(static_cast<size_t>(Lists.Count()), -1);
        FState.RestartOverrides.clear();
        if (Lists.Count() == 0) {
            Write(CRLF);
            return;
        }
        std::set<int32_t> TemplateIds, ListIds;
        std::vector<int32_t> ListIdOf(static_cast<size_t>(Lists.Count()), -1);
        std::string Out = "{\\*\\listtable";
        for (int32_t i = 0; i < Lists.Count(); ++i) {
            const TDVListLevelCollection& Levels = *Lists.Items(i)->Levels();
            if (Levels.Count() == 0)
                continue;
            Out += "{\\list\\listtemplateid" + std::to_string(DrawIdentifier(ListIds, TemplateIds));
            if (Levels.Count() == 1)
                Out += "\\listsimple1";
            Out += CRLF;
            const int32_t Written = Levels.Count() == 1 ? 1 : RTFListLevels;
            for (int32_t j = 0; j < Written; ++j)
                Out += ListLevel(*Levels.Items(std::min(j, Levels.Count() - 1)));
            ListIdOf[static_cast<size_t>(i)] = DrawIdentifier(TemplateIds, ListIds);
            Out += "\\listid" + std::to_string(ListIdOf[static_cast<size_t>(i)]) + "}" + CRLF;
        }
        Out += "}" + CRLF;
        Out += "{\\*\\listoverridetable" + CRLF;
        int32_t Next = 1;
        const TDVMarkerList* Markers = FData.GetMarkers(false);
        for (int32_t i = 0; i < Lists.Count(); ++i) {
            const int32_t ListId = ListIdOf[static_cast<size_t>(i)];
            if (ListId < 0)
                continue;
            FState.ListOverrides[static_cast<size_t>(i)] = Next;
            Out += "{\\listoverride\\listid" + std::to_string(ListId) + "\\listoverridecount0\\ls" +
                   std::to_string(Next++) + "}" + CRLF;
            if (!Markers || i >= FState.ListCounts.Count() || FState.ListCounts[i] <= 1)
                continue;
            for (int32_t m = 0; m < Markers->Count(); ++m) {
                const TDVMarkerItemInfo* Marker = Markers->Items(m);
                if (Marker->ListNo != i || !MarkerRestartsRTFList(*Marker, &Sheet()))
                    continue;
                const int32_t Level = std::min(Marker->GetLevelIndex(&Sheet()), RTFListLevels - 1);
                Out += "{\\listoverride\\listid" + std::to_string(ListId) + "\\listoverridecount" +
                       std::to_string(Level + 1);
                for (int32_t l = 0; l < Level; ++l)
                    Out += "{\\lfolevel}";
                Out += "{\\lfolevel\\listoverridestartat\\levelstartat" + std::to_string(Marker->StartFrom) +
                       "}\\ls" + std::to_string(Next) + "}" + CRLF;
                FState.RestartOverrides[Marker] = Next++;
            }
        }
        Write(Out + "}" + CRLF);
    }

    std::string ListLevel(const TDVListLevel& Level)
    {
        static constexpr int32_t Justification[] = {0, 2, 1};
        const int32_t Format = LevelNumberFormat(Level);
        std::string Out =
            "{\\listlevel\\levelnfc" + std::to_string(Format) + "\\leveljc" +
            std::to_string(Justification[std::clamp(static_cast<int>(Level.MarkerAlignment()), 0, 2)]) +
            "\\li" + std::to_string(FState.Twips(Level.LeftIndent())) + "\\fi" +
            std::to_string(FState.Twips(Level.MarkerIndent() - Level.LeftIndent())) + "\\jclisttab\\tx" +
            std::to_string(FState.Twips(Level.LeftIndent() + Level.FirstIndent()));
        if (Format != 23)
            Out += "\\levelstartat" + std::to_string(Level.StartFrom());
        if (Level.Options().Contains(dvloLegalStyleNumbering))
            Out += "\\levellegal1";
        if (!Level.Options().Contains(dvloLevelReset))
            Out += "\\levelnorestart1";
        Out += LevelTextGroups(Level, FState.DefaultCodePage());
        if (Level.HasTextMarker())
            Out += RTFMarkerFontProperties(FState, Level);
        return Out + "}" + CRLF;
    }

    // ----- Items -----

    void WriteMarkerOfPartialParagraph(int32_t StartNo)
    {
        const int32_t ParaStart = FData.GetParaStartItem(StartNo);
        if (ParaStart < StartNo && FData.GetItemStyle(ParaStart) == dvsListMarker) {
            Flush();
            FData.GetItem(ParaStart)->SaveRTF(FOut, FState, &FData, ParaStart);
            FState.FirstParagraph = false;
        }
    }

    // The start item when the range only touches its end, the end item when the range only touches
    // its start.
    bool IsSkippedEdge(int32_t ItemNo, int32_t StartNo, int32_t StartOffs, int32_t EndNo, int32_t EndOffs)
    {
        if (StartNo == EndNo || FData.GetItemStyle(ItemNo) < 0 || FData.GetItemText(ItemNo).empty())
            return false;
        return (ItemNo == StartNo && StartOffs >= FData.GetOffsAfterItem(ItemNo)) ||
               (ItemNo == EndNo && EndOffs <= FData.GetOffsBeforeItem(ItemNo));
    }

    void WriteItems(int32_t StartNo, int32_t StartOffs, int32_t EndNo, int32_t EndOffs)
    {
        bool ParaHasMarker = false;
        for (int32_t i = StartNo; i <= EndNo; ++i) {
            const bool Edge = i == StartNo || i == EndNo;
            if (Edge && IsSkippedEdge(i, StartNo, StartOffs, EndNo, EndOffs))
                continue;
            TCustomDVItemInfo* Item = FData.GetItem(i);
            if (!Item->ContinuesPara()) {
                WriteEndOfLink();
                Write(CRLF);
                if (!Item->IsParaStart()) {
                    Write(EndRuns() ? "\\plain\\line"sv : "\\line"sv);
                } else {
                    const bool Reset = EndRuns() || ParaHasMarker;
                    if (!FState.FirstParagraph)
                        Write(Reset ? "\\plain\\par"sv : "\\par"sv);
                    FState.FirstParagraph = false;
                    ParaHasMarker = Item->StyleNo == dvsListMarker;
                    // A table writes its rows' paragraph words itself: an empty paragraph start
                    // before its first row makes some readers give up on a merged first column.
                    if (Item->StyleNo != dvsTable)
                        WriteParagraphStart(i, Item);
                }
            }
            if (Item->Checkpoint())
                WriteBookmark(*Item->Checkpoint());
            const std::string Target = HypertextTarget(FData, *Item);
            if (Target != FLinkTarget) {
                WriteEndOfLink();
                if (!Target.empty()) {
                    WriteEndOfRuns();
                    Write("{\\field{\\*\\fldinst HYPERLINK \"");
                    WriteFieldTarget(Target);
                    Write("\"}{\\fldrslt"sv);
                    FLinkTarget = Target;
                }
            }
            if (Item->StyleNo < 0) {
                WriteEndOfRuns();
                Flush();
                Item->SaveRTF(FOut, FState, &FData, i);
            } else {
                std::string_view Text;
                if (Edge)
                    Text = FPart = EdgeText(i, StartNo, StartOffs, EndNo, EndOffs);
                else
                    Text = WholeText(FData.GetItemText(i), Item->ItemOptions);
                WriteText(*Item, Text, !Target.empty());
            }
            if (FBuffer.size() >= FlushSize)
                Flush();
        }
        WriteEndOfLink();
        WriteEndOfRuns();
    }

    // Adjacent items of a paragraph with one target are one link: its field stays open until the
    // target changes or the paragraph ends.
    void WriteEndOfLink()
    {
        if (FLinkTarget.empty())
            return;
        Write("}}"sv);
        FLinkTarget.clear();
    }

    // A HYPERLINK field's target: quotes and control characters percent-encoded, the rest escaped;
    // characters beyond ASCII as their Unicode form, which readers decode whatever font is in force.
    void WriteFieldTarget(std::string_view Target)
    {
        const std::string Encoded =
            PercentEncode(Target, [](uint8_t Byte) { return Byte == '"' || Byte < 0x20 || Byte == 0x7F; });
        if (HasNonASCII(Encoded))
            FState.CharForms.AppendTextAsUnicode(FBuffer, Encoded, FState.DefaultCodePage(),
                                                 FState.Options.Contains(dvrtfDuplicateUnicode));
        else
            FState.CharForms.AppendText(FBuffer, Encoded, false);
    }

    // The part of an edge item inside the range.
    std::string EdgeText(int32_t ItemNo, int32_t StartNo, int32_t StartOffs, int32_t EndNo, int32_t EndOffs)
    {
        const int32_t From = ItemNo == StartNo ? StartOffs : FData.GetOffsBeforeItem(ItemNo);
        const int32_t To = ItemNo == EndNo ? EndOffs : FData.GetOffsAfterItem(ItemNo);
        return CopyChars(FData.GetItemText(ItemNo), From, To - From, FData.GetItem(ItemNo)->ItemOptions);
    }

    void WriteParagraphStart(int32_t ItemNo, TCustomDVItemInfo* Item)
    {
        std::string Out = "\\pard";
        if (FData.GetPageBreakBefore(ItemNo))
            Out += "\\page";
        if (StyleSheetMode())
            Out += "\\s" + std::to_string(Item->ParaNo);
        const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(Item);
        Out += RTFParaProperties(FState, FData, Item->ParaNo, Marker, false, SharesBorder(ItemNo, *Item));
        Write(Out);
    }

    // Whether the paragraph starting at ItemNo has a border and a neighbouring paragraph of the same
    // paragraph style, so the same border.
    bool SharesBorder(int32_t ItemNo, const TCustomDVItemInfo& Item) const
    {
        TParaInfo* Style = Item.ParaNo >= 0 && Item.ParaNo < FState.DVStyle->ParaStyles()->Count()
                               ? FState.DVStyle->ParaStyles()->Items(Item.ParaNo)
                               : nullptr;
        if (!Style || Style->Border()->Style() == dvbNone)
            return false;
        const auto SameParagraphStyle = [&](int32_t No) {
            return FData.GetItemStyle(No) != dvsTable && FData.GetItem(No)->ParaNo == Item.ParaNo;
        };
        if (ItemNo > 0 && SameParagraphStyle(ItemNo - 1))
            return true;
        int32_t Next = ItemNo + 1;
        while (Next < FData.ItemCount() && !FData.IsParaStart(Next))
            ++Next;
        return Next < FData.ItemCount() && SameParagraphStyle(Next);
    }

    void WriteBookmark(const TDVCPInfo& CP)
    {
        const std::string Name = CP.CPName.empty()
                                     ? "DocViewCheckpoint" + std::to_string(FState.BookmarkCount)
                                     : RTFEscapeBookmarkName(CP.CPName);
        ++FState.BookmarkCount;
        Write("{\\*\\bkmkstart " + Name + "}{\\*\\bkmkend " + Name + "}");
    }

    // How a text style's runs are written, found once per style.
    struct TRunForm {
        bool Known = false;
        bool RTFCode = false;
        // Readers differ on which code page "\fcharset1" means; beyond ASCII the characters
        // themselves are unambiguous.
        bool AsUnicode = false;
        uint32_t CodePage = 0;
        // None when a run of the style is always written from \plain.
        std::optional<TRunLook> Look;
    };

    const TRunForm& RunForm(int32_t StyleNo)
    {
        if (FRunForms.size() <= static_cast<size_t>(StyleNo))
            FRunForms.resize(static_cast<size_t>(StyleNo) + 1);
        TRunForm& Form = FRunForms[static_cast<size_t>(StyleNo)];
        if (!Form.Known) {
            const TFontInfo& Style = *Sheet().TextStyles()->Items(StyleNo);
            Form.Known = true;
            Form.RTFCode = Style.Options().Contains(dvteoRTFCode);
            Form.AsUnicode = Style.Charset() == DEFAULT_CHARSET && !Form.RTFCode;
            Form.CodePage = FData.GetStyleCodePage(StyleNo);
            if (!StyleSheetMode())
                Form.Look = TRunLook::Of(RTFTextStyleWords(FState, StyleNo), FState.DefaultLanguage());
        }
        return Form;
    }

    // A run at paragraph level is written without a group of its own: the first one after anything
    // else from \plain, the next ones by the words that change (\plain and a group look the same to a
    // reader, but one after another they make much longer text). A run whose words cannot change one
    // by one (raised and lowered text among them, which some readers mistake at paragraph level), a
    // run with the application's extra text, text that is RTF code already (whose words must reach no
    // other run) and a link's text keep a group with \plain.
    void WriteText(const TCustomDVItemInfo& Item, std::string_view Text, bool InField)
    {
        const TRunForm& Form = RunForm(Item.StyleNo);
        const std::string Extra = RTFTextStyleExtra(FState, FData, Item.StyleNo, false);
        const bool Grouped = InField || !Form.Look || Form.RTFCode || !Extra.empty();
        if (!Grouped && FLook) {
            FLook->AppendChangesTo(FBuffer, *Form.Look);
        } else {
            Write(Grouped ? "{\\plain "sv : "\\plain "sv);
            if (StyleSheetMode())
                Write("\\cs" + std::to_string(Sheet().ParaStyles()->Count() + Item.StyleNo));
            Write(RTFTextStyleWords(FState, Item.StyleNo));
            Write(Extra);
            Write(" "sv);
        }
        if (!Grouped) {
            FLook = Form.Look;
            FRunsInForce = true;
        }
        const bool Duplicate = FState.Options.Contains(dvrtfDuplicateUnicode);
        TDVRTFCharForms& Forms = FState.CharForms;
        if ((Item.ItemOptions & dvioUnicode) != 0)
            Forms.AppendWideText(FBuffer, Text, Form.CodePage, Form.RTFCode, Duplicate);
        else if (Form.AsUnicode && HasNonASCII(Text))
            Forms.AppendTextAsUnicode(FBuffer, Text, Form.CodePage, Duplicate);
        else
            Forms.AppendText(FBuffer, Text, Form.RTFCode);
        if (Grouped)
            FBuffer += '}';
    }

    // Ends the formatting of the runs written without a group, so that what follows (a paragraph or
    // line mark, an item, a link, a table cell's end) has the formatting it would have after runs in
    // groups. True when there was such formatting: the caller writes \plain before its mark.
    bool EndRuns()
    {
        const bool InForce = FRunsInForce;
        FRunsInForce = false;
        FLook.reset();
        return InForce;
    }
    void WriteEndOfRuns()
    {
        if (EndRuns())
            Write("\\plain"sv);
    }

    // What has been made so far goes to the stream: before an item writes itself there, at the end,
    // and whenever enough has gathered.
    void Flush()
    {
        FOut.WriteBuffer(FBuffer.data(), static_cast<int32_t>(FBuffer.size()));
        FBuffer.clear();
    }

    static constexpr size_t FlushSize = 1 << 16;

    TCustomDVData& FData;
    TStream& FOut;
    TDVRTFWriteState& FState;
    std::string FBuffer;
    std::vector<TRunForm> FRunForms;
    // The formatting in force after the last run written without a group, when the next run may give
    // only what changes.
    std::optional<TRunLook> FLook;
    bool FRunsInForce = false;
    // The text of an edge item's part.
    std::string FPart;
    // The target of the link whose field is open (empty: none).
    std::string FLinkTarget;
};

} // namespace

bool WriteRTFBody(TCustomDVData& DVData, TStream& Stream, TColor BackgroundColor, bool SelectionOnly)
{
    TDVStyle* Sheet = DVData.GetDVStyle();
    if (!Sheet)
        return false;
    const TJumpsWhileSavingScope Jumps(DVData);
    return WriteAllOrNothing(Stream, 2 * TextSizeOf(DVData), [&](TStream& Out) {
        TDVRTFWriteState State;
        State.DVStyle = Sheet;
        State.Options = DVData.GetRTFOptions();
        State.TwipsPerPixel = 1440.0 / ScreenPixelsPerInch();
        State.BackgroundColor = BackgroundColor;
        TDVRTFWriter(DVData, Out, State).WriteDocument(SelectionOnly);
    });
}

bool WriteRTFBody(TCustomDVData& DVData, TStream& Stream, TDVRTFWriteState& State, bool SelectionOnly)
{
    return WriteAllOrNothing(Stream, 2 * TextSizeOf(DVData), [&](TStream& Out) {
        TDVRTFWriter(DVData, Out, State).WriteBody(SelectionOnly);
    });
}
