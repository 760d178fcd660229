#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/object/Object.h"

class TTreeExNode;

// Compare(Node1, Node2): < 0 when Node1 goes first, 0 when equal, > 0 when Node2 goes first.
using TTreeNodeCompare = std::function<int32_t(TTreeExNode* Node1, TTreeExNode* Node2)>;

// A growable array of node references: a node's children, the flat list of all nodes and the
// selection. It never owns the nodes. Index, capacity and count errors raise EListError with the
// class library's texts.
class TTreeNodeList : public TObject {
    QVX_CLASS(TTreeNodeList, TObject)
public:
    TTreeNodeList() = default;

    int32_t Add(TTreeExNode* Item);
    void Insert(int32_t Index, TTreeExNode* Item);
    void Delete(int32_t Index);
    // Deletes the first occurrence; returns its former index, -1 when absent.
    int32_t Remove(const TTreeExNode* Item);
    int32_t IndexOf(const TTreeExNode* Item) const;
    void Clear();
    void Exchange(int32_t Index1, int32_t Index2);
    void Move(int32_t CurIndex, int32_t NewIndex);
    // Quicksort: nodes that compare equal may change places.
    void Sort(const TTreeNodeCompare& Compare);

    TTreeExNode* Items(int32_t Index) const;
    TTreeExNode* operator[](int32_t Index) const { return Items(Index); }
    void SetItem(int32_t Index, TTreeExNode* Item);
    TTreeExNode* First() const { return Items(0); }
    TTreeExNode* Last() const { return Items(FCount - 1); }

    int32_t Count() const { return FCount; }
    // A larger count appends nil entries; a smaller one drops entries from the end.
    void SetCount(int32_t NewCount);
    int32_t Capacity() const { return FCapacity; }
    void SetCapacity(int32_t NewCapacity);

protected:
    // Makes room when the list is full: by a quarter above 64 entries, by 16 above 8, else by 4.
    virtual void Grow();

private:
    void CheckIndex(int32_t Index) const;

    std::vector<TTreeExNode*> FList;
    int32_t FCount = 0;
    int32_t FCapacity = 0;
};
