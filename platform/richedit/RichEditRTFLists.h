#pragma once

#include <QTextBlockFormat>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The lists of a text as RTF writes them for word processors: a list table ("\listtable",
// "\listoverridetable") with one list for each run of numbered paragraphs (so each run starts at its
// own first number) and one for each kind of bullet, and each paragraph's "\ls".
class TRTFListTable {
public:
    // Escapes a label for RTF (code page 1250, Unicode escapes for the rest).
    using TEscape = std::function<std::string(const QString&)>;
    explicit TRTFListTable(TEscape Escape) : FEscape(std::move(Escape)) {}

    // Paragraphs in text order; a paragraph without numbering ends a run of numbers.
    void AddParagraph(int32_t Index, const QTextBlockFormat& Format);
    bool Empty() const { return FLists.empty(); }
    // The list table and the override table.
    std::string Tables() const;
    // The words that put a paragraph in its list (with its label as text for readers without lists),
    // or "" for a paragraph in none.
    std::string ParagraphWords(int32_t Index) const;

private:
    struct TList {
        uint16_t Numbering = 0;
        QString Bullet;
        int32_t Start = 1;
        int32_t LeftIndent = 0;
        int32_t FirstIndent = 0;
        bool operator==(const TList&) const = default;
    };
    std::vector<TList> FLists;
    // The list of each numbered paragraph, and its number in it.
    std::map<int32_t, std::pair<size_t, int32_t>> FParagraphs;
    uint16_t FRunNumbering = 0;
    TEscape FEscape;
};
