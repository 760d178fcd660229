#pragma once

#include <QTextBlockFormat>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/richedit/RichEditFormat.h"

// The lists of a text as RTF writes them for word processors: a list table ("\listtable",
// "\listoverridetable") with one list for each list of the text (a run of numbered paragraphs without
// a list of their own is one), each level with its numbering, label form and first number, and each
// paragraph's "\ls" and "\ilvl" with its label.
class TRTFListTable {
public:
    // Escapes a label for RTF (code page 1250, Unicode escapes for the rest).
    using TEscape = std::function<std::string(const QString&)>;
    explicit TRTFListTable(TEscape Escape) : FEscape(std::move(Escape)) {}

    // Paragraphs in text order.
    void AddParagraph(int32_t Index, const QTextBlockFormat& Format);
    bool Empty() const { return FLists.empty(); }
    // The list table and the override table.
    std::string Tables() const;
    // The words that put a paragraph in its list (with its label as text for readers without lists),
    // or "" for a paragraph in none.
    std::string ParagraphWords(int32_t Index) const;

private:
    // A level as its first paragraph shows it.
    struct TLevel {
        bool Defined = false;
        uint16_t Numbering = 0;
        QString Bullet;
        QString Form;
        int32_t Start = 1;
        int32_t LeftIndent = 0;
        int32_t FirstIndent = 0;
    };
    struct TParagraph {
        size_t List = 0;
        int32_t Level = 0;
        QString Label;
    };
    std::string LevelWords(const TLevel& Level, int32_t Index) const;

    std::vector<std::vector<TLevel>> FLists;
    // The text's lists by their place among the lists written.
    std::map<int32_t, size_t> FListIndex;
    std::map<int32_t, TParagraph> FParagraphs;
    TParagraphNumbers FNumbers;
    TEscape FEscape;
};
