#include "platform/richedit/RichEditRTFLists.h"

#include "platform/richedit/RichEditFormat.h"

namespace {

// The list-level number formats of the window's numberings.
int32_t LevelFormat(uint16_t Numbering)
{
    switch (Numbering) {
    case PFN_BULLET:
        return 23;
    case PFN_LCLETTER:
        return 4;
    case PFN_UCLETTER:
        return 3;
    case PFN_LCROMAN:
        return 2;
    case PFN_UCROMAN:
        return 1;
    default:
        return 0;
    }
}

QString BulletOf(const QTextBlockFormat& Format)
{
    const QString own = Format.stringProperty(RichEditProperty::BulletText);
    return own.isEmpty() ? QString(QChar(0x2022)) : own;
}

} // namespace

void TRTFListTable::AddParagraph(int32_t Index, const QTextBlockFormat& Format)
{
    const TParaFormat2 para = ParaFormatOf(Format);
    if (para.wNumbering == 0) {
        FRunNumbering = 0;
        return;
    }
    TList list{para.wNumbering, para.wNumbering == PFN_BULLET ? BulletOf(Format) : QString(),
               FirstNumber(Format), para.dxStartIndent + para.dxOffset, -para.dxOffset};
    // A run goes on in its list while its paragraphs look alike.
    const bool sameRun = FRunNumbering != 0 && !FLists.empty() && FLists.back() == list;
    FRunNumbering = para.wNumbering;
    if (sameRun) {
        const auto last = FParagraphs.rbegin();
        FParagraphs[Index] = {last->second.first, last->second.second + 1};
        return;
    }
    FLists.push_back(list);
    FParagraphs[Index] = {FLists.size() - 1, list.Start};
}

std::string TRTFListTable::Tables() const
{
    if (FLists.empty())
        return {};
    std::string lists = "{\\*\\listtable";
    std::string overrides = "{\\*\\listoverridetable";
    for (size_t i = 0; i < FLists.size(); ++i) {
        const TList& list = FLists[i];
        const std::string id = std::to_string(i + 1);
        const std::string format = std::to_string(LevelFormat(list.Numbering));
        // A bullet is the level's whole text; a number is the level's number and a period.
        const std::string text = list.Numbering == PFN_BULLET
                                     ? "{\\leveltext\\'" + std::string(list.Bullet.size() < 16 ? "0" : "") +
                                           QString::number(list.Bullet.size(), 16).toStdString() +
                                           FEscape(list.Bullet) + ";}{\\levelnumbers;}"
                                     : "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}";
        lists += "{\\list\\listtemplateid" + id + "\\listsimple{\\listlevel\\levelnfc" + format +
                 "\\levelnfcn" + format + "\\leveljc0\\levelfollow0\\levelstartat" +
                 std::to_string(list.Start) + text + "\\fi" + std::to_string(list.FirstIndent) + "\\li" +
                 std::to_string(list.LeftIndent) + "}\\listid" + id + "}";
        overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    return lists + "}\r\n" + overrides + "}\r\n";
}

std::string TRTFListTable::ParagraphWords(int32_t Index) const
{
    const auto found = FParagraphs.find(Index);
    if (found == FParagraphs.end())
        return {};
    const auto [list, number] = found->second;
    const TList& entry = FLists[list];
    QTextBlockFormat numbering;
    numbering.setProperty(RichEditProperty::Numbering, entry.Numbering);
    const QString label = entry.Numbering == PFN_BULLET ? entry.Bullet : MarkerText(numbering, number);
    return "{\\listtext " + FEscape(label) + "\\tab}\\ls" + std::to_string(list + 1) + "\\ilvl0";
}
