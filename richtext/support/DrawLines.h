#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/object/Object.h"

// One formatted piece of an item: a run of characters of a text item on one screen line, or a whole
// non-text item.
class TDVDrawLineInfo : public TObject {
    QVX_CLASS(TDVDrawLineInfo, TObject)
public:
    TDVDrawLineInfo() = default;
    TDVDrawLineInfo(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight, int32_t AItemNo,
                    bool AFromNewLine);

    virtual void SetData(int32_t ALeft, int32_t ATop, int32_t AItemNo, bool AFromNewLine);
    virtual void SetSize(int32_t AWidth, int32_t AHeight);
    // Splitting across pages; only pieces printed in parts (pictures, tables) answer.
    virtual bool InitSplit() { return false; }
    virtual bool CanSplitFirst(int32_t Y) { return false; }
    virtual bool SplitAt(int32_t Y) { return false; }

    int32_t ExtraWidth = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t ItemNo = 0;
    // 1-based offset of the first character in a text item.
    int32_t Offs = 0;
    // Characters.
    int32_t Length = 0;
    int32_t ExtraSpaceBelow = 0;
    bool FromNewLine = false;
};

// What the draw-line list reads of a document's items: their text and options byte. The document
// implements it.
class TDVItemTexts {
public:
    virtual ~TDVItemTexts() = default;
    // The item's text: 8-bit, or two-byte when its options have dvioUnicode.
    virtual std::string_view ItemText(int32_t ItemNo) const = 0;
    virtual uint8_t ItemOptions(int32_t ItemNo) const = 0;
};

// The pieces of one document in order; the list owns them. Formatting a changed range frees its
// pieces but keeps their entries (FreeRange), fills the freed entries first (InsertPiece) and removes
// the entries left over (CompactFreed). An empty list holds no storage: a document that was never laid
// out costs one pointer. Index errors raise EListError as a TList does.
class TDVDrawLines {
public:
    TDVDrawLines() = default;
    ~TDVDrawLines();
    TDVDrawLines(const TDVDrawLines&) = delete;
    TDVDrawLines& operator=(const TDVDrawLines&) = delete;

    int32_t Count() const { return FBlock ? FBlock->Count : 0; }
    int32_t Capacity() const { return FBlock ? FBlock->Capacity : 0; }
    int32_t Add(TDVDrawLineInfo* Piece);
    TDVDrawLineInfo* GetItem(int32_t Index) const
    {
        CheckIndex(Index);
        return Entries()[Index];
    }
    TDVDrawLineInfo* operator[](int32_t Index) const { return GetItem(Index); }

    // Frees every piece and empties the list.
    void Clear();
    // Frees the piece and removes its entry.
    void Delete(int32_t Index);

    // Frees the pieces First..Last and keeps their entries as the freed range.
    void FreeRange(int32_t First, int32_t Last);
    // A piece at Index takes the first freed entry when Index is that entry, or the entry at Index
    // inside the freed range (the freed entries after it are removed); anywhere else it is inserted.
    void InsertPiece(int32_t Index, TDVDrawLineInfo* Piece);
    // Removes the freed entries that were not filled.
    void CompactFreed();
    // The freed range (-1 and 0 when there is none).
    int32_t FirstFreedIndex() const { return FBlock ? FBlock->FirstFreedIndex : -1; }
    int32_t FreedCount() const { return FBlock ? FBlock->FreedCount : 0; }

    // The piece's characters of its item (two bytes each in a two-byte item).
    std::string GetDrawItemText(int32_t DrawItemNo, const TDVItemTexts& Items) const;
    // Count characters from From (1-based within the piece), at most to the piece's end.
    std::string GetSubText(int32_t DrawItemNo, const TDVItemTexts& Items, int32_t Count, int32_t From) const;

private:
    // One allocation: this header, then Capacity entries.
    struct TBlock {
        int32_t Count = 0;
        int32_t Capacity = 0;
        int32_t FirstFreedIndex = -1;
        int32_t FreedCount = 0;
    };
    static_assert(sizeof(TBlock) % alignof(TDVDrawLineInfo*) == 0);

    TDVDrawLineInfo** Entries() const { return reinterpret_cast<TDVDrawLineInfo**>(FBlock + 1); }
    void CheckIndex(int32_t Index) const
    {
        if (Index < 0 || Index >= Count())
            IndexError(Index);
    }
    [[noreturn]] static void IndexError(int32_t Index);
    // Makes room for one more entry.
    void Grow();
    // Removes Gap entries (already freed) from First on.
    void RemoveEntries(int32_t First, int32_t Gap);
    void ReleaseBlock();

    TBlock* FBlock = nullptr;
};
static_assert(sizeof(TDVDrawLines) == sizeof(void*));
