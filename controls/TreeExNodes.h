#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/TreeExNode.h"
#include "controls/TreeNodeList.h"
#include "platform/base/Stream.h"
#include "platform/object/Filer.h"

class TCustomTreeEx;

namespace ResourceStrings {
inline constexpr const char* STreeDataError = "Invalid tree data: %s";
} // namespace ResourceStrings

// The nodes of one tree. They live without the tree's window and survive when it is made again.
class TTreeExNodes : public TPersistent {
    QVX_CLASS(TTreeExNodes, TPersistent)
public:
    explicit TTreeExNodes(TCustomTreeEx* Owner);
    ~TTreeExNodes() override;

    TCustomTreeEx* Owner() const { return FOwner; }

    // The new node is the last child of Parent (nullptr: the top level).
    TTreeExNode* AddChild(TTreeExNode* Parent, const std::string& S);
    TTreeExNode* AddChildObject(TTreeExNode* Parent, const std::string& S, intptr_t Data);
    TTreeExNode* AddChildFirst(TTreeExNode* Parent, const std::string& S);
    TTreeExNode* AddChildObjectFirst(TTreeExNode* Parent, const std::string& S, intptr_t Data);
    // The new node is the last (first) sibling of Sibling (nullptr: the top level).
    TTreeExNode* Add(TTreeExNode* Sibling, const std::string& S);
    TTreeExNode* AddObject(TTreeExNode* Sibling, const std::string& S, intptr_t Data);
    TTreeExNode* AddFirst(TTreeExNode* Sibling, const std::string& S);
    TTreeExNode* AddObjectFirst(TTreeExNode* Sibling, const std::string& S, intptr_t Data);
    // The new node goes just before Sibling (nullptr: last at the top level).
    TTreeExNode* Insert(TTreeExNode* Sibling, const std::string& S);
    TTreeExNode* InsertObject(TTreeExNode* Sibling, const std::string& S, intptr_t Data);

    // The Index-th node in depth-first order (a list index error past the end).
    TTreeExNode* GetItem(int32_t Index);
    TTreeExNode* Item(int32_t Index) { return GetItem(Index); }
    int32_t GetCount();
    int32_t Count() { return GetCount(); }
    TTreeExNode* GetFirstNode() const;
    // The top-level nodes.
    int32_t TopCount() const;
    TTreeExNode* TopItem(int32_t Index) const;

    // Redrawing stops at the first level and starts again when the last one ends.
    void BeginUpdate();
    void EndUpdate();
    int32_t UpdateCount() const { return FUpdateCount; }
    void Clear();
    void Delete(TTreeExNode* Node);
    bool Clearing() const { return FClearing; }

    // The check type of the top-level nodes.
    uint8_t CheckType() const;
    void SetCheckType(uint8_t Value);

    // The selection, in the order nodes joined it.
    int32_t SelectionCount() const { return FSelection.Count(); }
    TTreeExNode* Selections(int32_t Index) const { return FSelection.Items(Index); }
    // The level of the first node selected (-1: nothing selected).
    int32_t SelectionLevel() const { return FSelectionLevel; }

    // The whole tree in the "Data" form, and back. Reading checks every length and count and builds
    // the tree only when all of it is sound (EReadError otherwise, the store unchanged). With
    // WholeStream the stream holds the tree and nothing else: bytes after the last node are damage
    // too.
    void WriteData(TStream& Stream);
    void ReadData(TStream& Stream, bool WholeStream = false);

    void Assign(TPersistent* Source) override;
    // Drops the flat list after a change of the tree's shape.
    virtual void InvalidateFlatList();

    static void DeclareProperties(TProperties<TTreeExNodes>& P) {}

protected:
    void DefineProperties(TFiler& Filer) override;
    TPersistent* GetOwner() override;

private:
    enum class TPlace { First, Last, Before };
    TTreeExNode* InternalAdd(TTreeExNode* Parent, const std::string& S, intptr_t Data, TPlace Place,
                             TTreeExNode* Sibling);
    TTreeExNode* RealParent(TTreeExNode* Node) const { return Node ? Node : FRoot.get(); }
    TTreeNodeList& FlatList();
    // Frees Node and everything under it (children first), telling the tree about each.
    void FreeSubtree(TTreeExNode* Node);
    void SelectionAdd(TTreeExNode* Node);
    void SelectionRemove(TTreeExNode* Node);

    TCustomTreeEx* FOwner;
    int32_t FUpdateCount = 0;
    bool FClearing = false;
    std::unique_ptr<TTreeExNode> FRoot;
    std::unique_ptr<TTreeNodeList> FFlat;
    TTreeNodeList FSelection;
    int32_t FSelectionLevel = -1;

    friend class TTreeExNode;
    friend class TCustomTreeEx;
};
