#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/TreeNodeList.h"
#include "platform/base/Exception.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/ui/TreeViewMessages.h"

class TCustomTreeEx;
class TTreeExNodes;

QVX_DECLARE_EXCEPTION(ETreeExError, Exception);

// Where MoveTo puts a node: as the last or first sibling of the destination, as its last or first
// child, or just before it.
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

// What a node's children show: nothing, check boxes, tri-state check boxes or radio buttons.
inline constexpr uint8_t ctNone = 0;
inline constexpr uint8_t ctCheckBox = 1;
inline constexpr uint8_t ctTriStateCheckBox = 2;
inline constexpr uint8_t ctRadioButton = 3;
// Check states: 2 can be stored but the control never sets it.
inline constexpr uint8_t csUnchecked = 0;
inline constexpr uint8_t csChecked = 1;
inline constexpr uint8_t csPartlyChecked = 3;

// The state image of a child's check (images of the "CHECK_LIGHT" strip) under a parent of
// ParentType; -1 when the parent shows no checks.
int32_t CheckStateImage(uint8_t ParentType, uint8_t State, bool Enabled);

// The record of one node in the "Data" stream.
struct TTreeExNodeInfo {
    int32_t ImageIndex = -1;
    int32_t SelectedIndex = -1;
    int32_t StateIndex = -1;
    int32_t OverlayIndex = -1;
    int32_t Integral = 0;
    uint8_t CheckState = 0;
    uint8_t CheckType = 0;
    bool Enabled = true;
    bool Expanded = false;
    bool Selected = false;
    int32_t Data = 0;
    int32_t Count = 0;
    TColor Color = clWindow;
    bool ParentColor = true;
    bool ParentFont = true;
    int32_t FontHeight = 0;
    uint8_t FontPitch = 0;
    uint8_t FontStyle = 0;
    std::string FontName;
    TColor FontColor = 0;
    std::string Text;
};

// The largest node record: 88 bytes and a text of 255.
inline constexpr int32_t TreeNodeRecordFixed = 88;
inline constexpr int32_t TreeNodeRecordMax = TreeNodeRecordFixed + 255;

// One node. It keeps what the tree shows of it; the tree's window only mirrors it and asks for the
// text and the images when it needs them.
class TTreeExNode : public TPersistent {
    QVX_CLASS(TTreeExNode, TPersistent)
public:
    explicit TTreeExNode(TTreeExNodes* Owner);
    ~TTreeExNode() override;

    TTreeExNodes* Owner() const { return FOwner; }
    TCustomTreeEx* TreeView() const;
    HTREEITEM ItemId() const { return FItemId; }

    intptr_t Data() const { return FData; }
    void SetData(intptr_t Value);
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value);
    int32_t SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int32_t Value);
    // The overlay is drawn over the image; the window's overlay mask is the index + 1.
    int32_t OverlayIndex() const { return FOverlayIndex; }
    void SetOverlayIndex(int32_t Value);
    int32_t StateIndex() const { return FStateIndex; }
    void SetStateIndex(int32_t Value);
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Value) { FTag = Value; }

    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    void Expand(bool Recurse);
    void Collapse(bool Recurse);

    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TColor Color() const { return FColor; }
    // Setting a colour gives the node its own.
    void SetColor(TColor Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    // The node's own font, made on first access as a copy of the tree's; changing it gives the node
    // its own font.
    TFont* GetFont();
    TFont* Font() { return GetFont(); }
    void SetFont(TFont* Value);
    bool HasOwnFont() const { return FFont != nullptr && !FParentFont; }

    uint8_t CheckState() const { return FCheckState; }
    void SetCheckState(uint8_t Value);
    uint8_t CheckType() const { return FCheckType; }
    void SetCheckType(uint8_t Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Cycles the check as a click on the state image does.
    void ToggleCheck();

    // The parent; nullptr for a top-level node.
    TTreeExNode* GetParent() const;
    TTreeExNode* Parent() const { return GetParent(); }
    int32_t GetCount() const { return FChildren.Count(); }
    int32_t Count() const { return GetCount(); }
    // The Index-th child; ETreeExError "List index out of bounds (%d)" past the end.
    TTreeExNode* GetItem(int32_t Index) const;
    TTreeExNode* Item(int32_t Index) const { return GetItem(Index); }
    bool HasChildren() const { return FChildren.Count() > 0; }
    int32_t IndexOf(const TTreeExNode* Child) const { return FChildren.IndexOf(Child); }
    // The position among the siblings.
    int32_t Index() const;
    // The position in the depth-first order of all nodes.
    int32_t GetAbsoluteIndex() const;
    int32_t AbsoluteIndex() const { return GetAbsoluteIndex(); }
    int32_t Level() const;
    bool HasAsParent(const TTreeExNode* Node) const;
    bool IsFirstNode() const;

    TTreeExNode* GetFirstChild() const;
    TTreeExNode* GetLastChild() const;
    TTreeExNode* GetNextSibling() const;
    TTreeExNode* GetPrevSibling() const;
    // Depth first.
    TTreeExNode* GetNext() const;
    TTreeExNode* GetPrev() const;
    // Among the nodes whose parents are all expanded.
    TTreeExNode* GetNextVisible() const;
    TTreeExNode* GetPrevVisible() const;
    bool IsVisible() const;

    // In the selection.
    bool GetSelected() const;
    bool Selected() const { return GetSelected(); }
    void SetSelected(bool Value);
    bool Focused() const;
    bool DropTarget() const;

    void MoveTo(TTreeExNode* Destination, TNodeAttachMode Mode);
    void Delete();
    void DeleteChildren();
    void MakeVisible();
    bool EditText();
    void EndEdit(bool Cancel);
    // The node's row (or with TextOnly its label) in the tree's client area; empty when not shown.
    TRect DisplayRect(bool TextOnly) const;
    bool AlphaSort();
    bool CustomSort(const TTreeNodeCompare& Compare);

    // Copies the node's own values (not its children).
    void Assign(TPersistent* Source) override;

    // The node's values from a record of the "Data" stream, and into one.
    virtual void ReadData(const TTreeExNodeInfo& Info);
    virtual void WriteData(TTreeExNodeInfo& Info) const;

private:
    // The node and everything under it, each parent before its children: level by level, or branch
    // by branch in the order the tree shows them. Without recursion: a deep tree must not exhaust
    // the stack.
    std::vector<TTreeExNode*> BreadthFirst();
    std::vector<TTreeExNode*> DepthFirst();
    // The tree while it shows this node in its window, else nullptr.
    TCustomTreeEx* ShowingTree() const;
    void ChangeItem(uint32_t Mask, uint32_t State = 0, uint32_t StateMask = 0);
    void SetStateImage(int32_t Index);
    void FontChanged(TObject* Sender);
    void Repaint() const;
    uint8_t ParentCheckType() const;
    void ApplyCheckState(uint8_t Value, std::vector<TTreeExNode*>& Changed);
    void ResortSiblings();

    TTreeExNodes* FOwner;
    intptr_t FData = 0;
    HTREEITEM FItemId = nullptr;
    std::unique_ptr<TFont> FFont;
    TTreeExNode* FParent = nullptr;
    bool FExpanded = false;
    bool FParentColor = true;
    bool FParentFont = true;
    int32_t FImageIndex = -1;
    int32_t FSelectedIndex = -1;
    int32_t FOverlayIndex = -1;
    int32_t FStateIndex = -1;
    TColor FColor = clWindow;
    TTreeNodeList FChildren;
    uint8_t FCheckState = 0;
    uint8_t FCheckType = 0;
    bool FEnabled = true;
    int32_t FTag = 0;
    std::string FText;

    friend class TTreeExNodes;
    friend class TCustomTreeEx;
};
