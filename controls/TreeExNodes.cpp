/*
 * Keeps the node tree of a TCustomTreeEx under a hidden root node, mirrors insertions and native
 * deletions into the tree control when the owner has a native one, and saves and loads the whole
 * tree in a binary form. Every insertion goes through InternalAdd and every deletion through
 * Delete and FreeSubtree, and each drops the cached depth-first list that GetItem and GetCount
 * build on demand. BeginUpdate and EndUpdate must be paired; Clear and ReadData pair them
 * themselves, also when an exception leaves them. ReadData parses the whole stream into a list
 * before it clears and rebuilds the tree.
 */
#include "controls/TreeExNodes.h"

#include <cstring>
#include <utility>
#include <vector>

#include "controls/TreeEx.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/Format.h"

namespace {

// The smallest a node record can be in the stream: its length and the fixed part.
constexpr int64_t MinNodeBytes = 4 + TreeNodeRecordFixed;

// Writes Value little-endian into four bytes that must already exist at Offset; 0x01020304 becomes
// the bytes 04 03 02 01.
void Put32(std::string& Buffer, size_t Offset, uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Buffer[Offset + i] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// Raises EReadError with What placed into the tree-data message, so every damage report shares one
// text.
[[noreturn]] void DataError(const std::string& What)
{
    throw EReadError(Format(ResourceStrings::STreeDataError, {What}));
}

// The record of a node: its 4-byte length, then the record itself.
void WriteNodeRecord(TStream& Stream, const TTreeExNodeInfo& Info)
{
    // Texts are cut to 255 bytes and font names to 31, so each length fits its single length byte
    // and the font name stays within offsets 51 to 81, before the font colour at 83.
    const std::string text = Info.Text.substr(0, 255);
    const std::string name = Info.FontName.substr(0, 31);
    // Zero-filled, so bytes that no field writes, and the whole font block when ParentFont is set,
    // go out as zeros.
    std::string record(static_cast<size_t>(TreeNodeRecordFixed) + text.size(), '\0');
    Put32(record, 0, static_cast<uint32_t>(Info.ImageIndex));
    Put32(record, 4, static_cast<uint32_t>(Info.SelectedIndex));
    Put32(record, 8, static_cast<uint32_t>(Info.StateIndex));
    Put32(record, 12, static_cast<uint32_t>(Info.OverlayIndex));
    Put32(record, 16, static_cast<uint32_t>(Info.Integral));
    record[20] = static_cast<char>(Info.CheckState);
    record[21] = static_cast<char>(Info.CheckType);
    record[22] = Info.Enabled ? 1 : 0;
    record[23] = Info.Expanded ? 1 : 0;
    record[24] = Info.Selected ? 1 : 0;
    Put32(record, 25, static_cast<uint32_t>(Info.Data));
    Put32(record, 29, static_cast<uint32_t>(Info.Count));
    Put32(record, 33, static_cast<uint32_t>(Info.Color));
    record[37] = Info.ParentColor ? 1 : 0;
    record[38] = Info.ParentFont ? 1 : 0;
    if (!Info.ParentFont) {
        Put32(record, 43, static_cast<uint32_t>(Info.FontHeight));
        record[47] = static_cast<char>(Info.FontPitch);
        record[48] = static_cast<char>(Info.FontStyle);
        record[50] = static_cast<char>(name.size());
        std::memcpy(&record[51], name.data(), name.size());
        Put32(record, 83, static_cast<uint32_t>(Info.FontColor));
    }
    record[87] = static_cast<char>(text.size());
    std::memcpy(&record[88], text.data(), text.size());
    // The length counts the record only, not these four bytes; ReadNodeRecord checks it against
    // the text length.
    Stream.WriteInt32(static_cast<int32_t>(record.size()));
    Stream.WriteString(record);
}

TTreeExNodeInfo ReadNodeRecord(TStream& Stream)
{
    // The length is bounded before anything is read, so a damaged value can neither ask for a huge
    // buffer nor read past the end of the stream; running past the end raises the plain read
    // error.
    const int32_t length = Stream.ReadInt32();
    if (length < TreeNodeRecordFixed || length > TreeNodeRecordMax)
        DataError(Format("node record of %d bytes", {length}));
    if (length > Stream.Remaining())
        throw EReadError(ResourceStrings::SReadError);
    const std::string record = Stream.ReadString(length);
    TTreeExNodeInfo info;
    info.ImageIndex = static_cast<int32_t>(ReadLittleEndian32(record, 0));
    info.SelectedIndex = static_cast<int32_t>(ReadLittleEndian32(record, 4));
    info.StateIndex = static_cast<int32_t>(ReadLittleEndian32(record, 8));
    info.OverlayIndex = static_cast<int32_t>(ReadLittleEndian32(record, 12));
    info.Integral = static_cast<int32_t>(ReadLittleEndian32(record, 16));
    info.CheckState = static_cast<uint8_t>(record[20]);
    info.CheckType = static_cast<uint8_t>(record[21]);
    info.Enabled = record[22] != 0;
    info.Expanded = record[23] != 0;
    info.Selected = record[24] != 0;
    info.Data = static_cast<int32_t>(ReadLittleEndian32(record, 25));
    info.Count = static_cast<int32_t>(ReadLittleEndian32(record, 29));
    info.Color = static_cast<TColor>(ReadLittleEndian32(record, 33));
    info.ParentColor = record[37] != 0;
    info.ParentFont = record[38] != 0;
    if (!info.ParentFont) {
        // Font fields are read only when the record carries them; a name longer than 31 would run
        // into the font colour at offset 83, so it counts as damage.
        const auto nameLength = static_cast<uint8_t>(record[50]);
        if (nameLength > 31)
            DataError(Format("font name of %d characters", {static_cast<int32_t>(nameLength)}));
        info.FontHeight = static_cast<int32_t>(ReadLittleEndian32(record, 43));
        info.FontPitch = static_cast<uint8_t>(record[47]);
        info.FontStyle = static_cast<uint8_t>(record[48]);
        info.FontName = record.substr(51, nameLength);
        info.FontColor = static_cast<TColor>(ReadLittleEndian32(record, 83));
    }
    const auto textLength = static_cast<uint8_t>(record[87]);
    // The record must hold exactly the fixed part and the text: a text of 5 characters demands a
    // record of TreeNodeRecordFixed + 5 bytes.
    if (TreeNodeRecordFixed + textLength != length)
        DataError(Format("text of %d characters in a record of %d bytes",
                         {static_cast<int32_t>(textLength), length}));
    info.Text = record.substr(88, textLength);
    // Each child needs at least MinNodeBytes of the stream, so a child count that cannot fit in
    // what remains is rejected here, before ReadData expects that many records.
    if (info.Count < 0 || info.Count > Stream.Remaining() / MinNodeBytes)
        DataError(Format("%d children", {info.Count}));
    return info;
}

} // namespace

// The hidden root holds the top-level nodes and starts expanded so they show; it is left out of
// the flat list and is not written as a node record.
TTreeExNodes::TTreeExNodes(TCustomTreeEx* Owner) : FOwner(Owner)
{
    FRoot = std::make_unique<TTreeExNode>(this);
    FRoot->FExpanded = true;
}

TTreeExNodes::~TTreeExNodes()
{
    // Without telling anybody: the tree is going. The root itself goes with FRoot.
    const std::vector<TTreeExNode*> order = FRoot->BreadthFirst();
    // The root comes first in the breadth-first order, so walking it backwards frees deeper nodes
    // before their ancestors and stops one short of the root, which FRoot frees; nodes are neither
    // detached nor reported to the owner.
    for (auto it = order.rbegin(); it + 1 != order.rend(); ++it)
        delete *it;
}

TPersistent* TTreeExNodes::GetOwner()
{
    return FOwner;
}

uint8_t TTreeExNodes::CheckType() const
{
    return FRoot->FCheckType;
}

void TTreeExNodes::SetCheckType(uint8_t Value)
{
    FRoot->SetCheckType(Value);
}

TTreeExNode* TTreeExNodes::InternalAdd(TTreeExNode* Parent, const std::string& S, intptr_t Data, TPlace Place,
                                       TTreeExNode* Sibling)
{
    // The node stays owned by the unique_ptr until it is in the child list, so if the native
    // insertion throws it is freed rather than lost. An owner may make its own node class through
    // CreateNode.
    std::unique_ptr<TTreeExNode> owned = FOwner ? FOwner->CreateNode() : std::make_unique<TTreeExNode>(this);
    TTreeExNode* node = owned.get();
    node->FOwner = this;
    node->FData = Data;
    node->FText = S;
    node->FParent = Parent;
    // The default place is the end. Before with a Sibling that is not among Parent's children
    // gives IndexOf -1, which also becomes the end.
    int32_t index = Parent->FChildren.Count();
    if (Place == TPlace::First)
        index = 0;
    else if (Place == TPlace::Before && Sibling)
        index = Parent->FChildren.IndexOf(Sibling);
    if (index < 0)
        index = Parent->FChildren.Count();
    // With check support the state image starts as the parent's check type demands.
    if (FOwner && FOwner->Options().Contains(toCheckSupport) && Parent->FCheckType != ctNone)
        node->FStateIndex = CheckStateImage(Parent->FCheckType, csUnchecked, true);
    if (FOwner && FOwner->FNative) {
        // The node is not yet in the list, so the native item goes after the child now at index -
        // 1: with three children and an insertion before the second, index is 1 and the item
        // follows the first child's item.
        HTREEITEM after = TVI_LAST;
        if (index == 0)
            after = TVI_FIRST;
        else if (index < Parent->FChildren.Count())
            after = Parent->FChildren.Items(index - 1)->FItemId;
        FOwner->InsertNativeItem(node, after);
    }
    Parent->FChildren.Insert(index, owned.release());
    // A new node shifts depth-first positions, so the cached flat list is dropped.
    InvalidateFlatList();
    if (FOwner)
        FOwner->DelayedChange(node);
    return node;
}

TTreeExNode* TTreeExNodes::AddChild(TTreeExNode* Parent, const std::string& S)
{
    return AddChildObject(Parent, S, 0);
}

TTreeExNode* TTreeExNodes::AddChildObject(TTreeExNode* Parent, const std::string& S, intptr_t Data)
{
    // RealParent turns a null parent into the root.
    return InternalAdd(RealParent(Parent), S, Data, TPlace::Last, nullptr);
}

TTreeExNode* TTreeExNodes::AddChildFirst(TTreeExNode* Parent, const std::string& S)
{
    return AddChildObjectFirst(Parent, S, 0);
}

TTreeExNode* TTreeExNodes::AddChildObjectFirst(TTreeExNode* Parent, const std::string& S, intptr_t Data)
{
    return InternalAdd(RealParent(Parent), S, Data, TPlace::First, nullptr);
}

TTreeExNode* TTreeExNodes::Add(TTreeExNode* Sibling, const std::string& S)
{
    return AddObject(Sibling, S, 0);
}

TTreeExNode* TTreeExNodes::AddObject(TTreeExNode* Sibling, const std::string& S, intptr_t Data)
{
    // A null sibling means the top level.
    return InternalAdd(Sibling ? Sibling->FParent : FRoot.get(), S, Data, TPlace::Last, nullptr);
}

TTreeExNode* TTreeExNodes::AddFirst(TTreeExNode* Sibling, const std::string& S)
{
    return AddObjectFirst(Sibling, S, 0);
}

TTreeExNode* TTreeExNodes::AddObjectFirst(TTreeExNode* Sibling, const std::string& S, intptr_t Data)
{
    return InternalAdd(Sibling ? Sibling->FParent : FRoot.get(), S, Data, TPlace::First, nullptr);
}

TTreeExNode* TTreeExNodes::Insert(TTreeExNode* Sibling, const std::string& S)
{
    return InsertObject(Sibling, S, 0);
}

TTreeExNode* TTreeExNodes::InsertObject(TTreeExNode* Sibling, const std::string& S, intptr_t Data)
{
    if (!Sibling)
        return InternalAdd(FRoot.get(), S, Data, TPlace::Last, nullptr);
    // The node is placed just before Sibling among the children of Sibling's parent.
    return InternalAdd(Sibling->FParent, S, Data, TPlace::Before, Sibling);
}

TTreeNodeList& TTreeExNodes::FlatList()
{
    // Built on first use in depth-first order and kept until InvalidateFlatList; entry 0 of the
    // order is the root and is left out.
    if (!FFlat) {
        auto flat = std::make_unique<TTreeNodeList>();
        const std::vector<TTreeExNode*> order = FRoot->DepthFirst();
        for (size_t i = 1; i < order.size(); ++i)
            flat->Add(order[i]);
        FFlat = std::move(flat);
    }
    return *FFlat;
}

void TTreeExNodes::InvalidateFlatList()
{
    FFlat.reset();
}

TTreeExNode* TTreeExNodes::GetItem(int32_t Index)
{
    return FlatList().Items(Index);
}

int32_t TTreeExNodes::GetCount()
{
    return FlatList().Count();
}

TTreeExNode* TTreeExNodes::GetFirstNode() const
{
    return FRoot->GetFirstChild();
}

int32_t TTreeExNodes::TopCount() const
{
    return FRoot->GetCount();
}

TTreeExNode* TTreeExNodes::TopItem(int32_t Index) const
{
    return FRoot->GetItem(Index);
}

void TTreeExNodes::BeginUpdate()
{
    // Only the outermost BeginUpdate stops redrawing, and only while the window exists.
    if (FUpdateCount++ == 0 && FOwner && FOwner->HandleAllocated())
        FOwner->SendTree(WM_SETREDRAW, 0, 0);
}

void TTreeExNodes::EndUpdate()
{
    // An unmatched EndUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount == 0)
        return;
    // The last EndUpdate turns redrawing back on and repaints the whole control.
    if (--FUpdateCount == 0 && FOwner && FOwner->HandleAllocated()) {
        FOwner->SendTree(WM_SETREDRAW, 1, 0);
        FOwner->Invalidate();
    }
}

void TTreeExNodes::SelectionAdd(TTreeExNode* Node)
{
    // Duplicates are ignored; the first node to join sets the selection level, which later ones do
    // not change.
    if (FSelection.IndexOf(Node) >= 0)
        return;
    if (FSelection.Count() == 0)
        FSelectionLevel = Node->Level();
    FSelection.Add(Node);
}

void TTreeExNodes::SelectionRemove(TTreeExNode* Node)
{
    FSelection.Remove(Node);
    // An emptied selection has level -1 again.
    if (FSelection.Count() == 0)
        FSelectionLevel = -1;
}

void TTreeExNodes::FreeSubtree(TTreeExNode* Node)
{
    // The order is taken before Node leaves its parent, while the whole subtree is still reachable
    // from it.
    const std::vector<TTreeExNode*> order = Node->BreadthFirst();
    TTreeExNode* parent = Node->FParent;
    if (parent) {
        // From the end: a clear deletes the last child each time.
        int32_t index = parent->FChildren.Count() - 1;
        while (index >= 0 && parent->FChildren.Items(index) != Node)
            --index;
        if (index >= 0)
            parent->FChildren.Delete(index);
        // A parent left without children is marked collapsed, except the root, which stays
        // expanded.
        if (!parent->HasChildren() && parent != FRoot.get())
            parent->FExpanded = false;
    }
    InvalidateFlatList();
    // Backwards through the breadth-first order, so every node is freed after its children; each
    // leaves the selection and is reported to the owner before the delete, while the pointer is
    // still valid.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TTreeExNode* node = *it;
        SelectionRemove(node);
        if (FOwner)
            FOwner->NodeDeleted(node);
        delete node;
    }
}

void TTreeExNodes::Delete(TTreeExNode* Node)
{
    // Null, the root and nodes of another store are ignored.
    if (!Node || Node == FRoot.get() || Node->FOwner != this)
        return;
    if (FOwner && FOwner->FNative && Node->FItemId) {
        // FNativeDeleting stays raised while the native item is deleted and is lowered again even
        // if the message throws; the store's own nodes are freed only after that.
        ++FOwner->FNativeDeleting;
        try {
            FOwner->SendTree(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->FItemId));
        } catch (...) {
            --FOwner->FNativeDeleting;
            throw;
        }
        --FOwner->FNativeDeleting;
    }
    FreeSubtree(Node);
}

void TTreeExNodes::Clear()
{
    // Every node goes, whether the window exists or not.
    if (FRoot->GetCount() == 0)
        return;
    FClearing = true;
    BeginUpdate();
    try {
        // When the native control holds a caret, the caret is moved to no item first, with FQuiet
        // raised for the message.
        if (FOwner && FOwner->FNative && FOwner->FCaret) {
            ++FOwner->FQuiet;
            FOwner->SendTree(TVM_SELECTITEM, TVGN_CARET, 0);
            --FOwner->FQuiet;
        }
        // Always the last top-level node, so FreeSubtree finds it at the first place it looks.
        while (FRoot->GetCount() > 0)
            Delete(FRoot->FChildren.Last());
    } catch (...) {
        // If a deletion throws, the clearing flag and the update level are put back before
        // rethrowing; the nodes deleted so far stay deleted.
        FClearing = false;
        EndUpdate();
        throw;
    }
    FSelection.Clear();
    FSelectionLevel = -1;
    FClearing = false;
    EndUpdate();
}

void TTreeExNodes::WriteData(TStream& Stream)
{
    // The layout: the root's check type, the top-level count, then every node in depth-first
    // preorder, each with its own child count so the reader can find its parent.
    Stream.WriteUInt8(FRoot->FCheckType);
    Stream.WriteInt32(FRoot->GetCount());
    const std::vector<TTreeExNode*> order = FRoot->DepthFirst();
    for (size_t i = 1; i < order.size(); ++i) {
        TTreeExNodeInfo info;
        order[i]->WriteData(info);
        info.Count = order[i]->GetCount();
        WriteNodeRecord(Stream, info);
    }
}

void TTreeExNodes::ReadData(TStream& Stream, bool WholeStream)
{
    // All of it is read and checked first: a damaged stream leaves the tree as it was.
    const uint8_t checkType = Stream.ReadUInt8();
    const int32_t topCount = Stream.ReadInt32();
    // The same cap as for child counts: each top-level node needs at least MinNodeBytes.
    if (topCount < 0 || topCount > Stream.Remaining() / MinNodeBytes)
        DataError(Format("%d top-level nodes", {topCount}));
    struct TParsed {
        TTreeExNodeInfo Info;
        int32_t Parent;
    };
    struct TFrame {
        int32_t Parent;
        int32_t Left;
    };
    std::vector<TParsed> parsed;
    // Each frame is a parent index into parsed (-1 for the root) and the children still to read
    // for it. With a top count of 2 and a first node A of one child B: A is read under -1 and
    // pushes {0, 1}, B is read under 0 and empties that frame, then the second top-level node is
    // read under -1.
    std::vector<TFrame> frames{{-1, topCount}};
    while (!frames.empty()) {
        if (frames.back().Left == 0) {
            frames.pop_back();
            continue;
        }
        --frames.back().Left;
        const int32_t parent = frames.back().Parent;
        TTreeExNodeInfo info = ReadNodeRecord(Stream);
        const int32_t count = info.Count;
        parsed.push_back({std::move(info), parent});
        if (count > 0)
            frames.push_back({static_cast<int32_t>(parsed.size()) - 1, count});
    }
    if (WholeStream && Stream.Remaining() != 0)
        DataError("bytes after the last node");

    // Only after the parse succeeded does the tree change.
    Clear();
    BeginUpdate();
    try {
        FRoot->FCheckType = checkType;
        std::vector<TTreeExNode*> built;
        built.reserve(parsed.size());
        for (const TParsed& item : parsed) {
            // A parent always precedes its children in parsed, so built already holds it.
            TTreeExNode* parent = item.Parent < 0 ? FRoot.get() : built[item.Parent];
            TTreeExNode* node = InternalAdd(parent, "", 0, TPlace::Last, nullptr);
            node->ReadData(item.Info);
            built.push_back(node);
        }
        // Each node is opened or closed after its children are there, the deepest first.
        if (!(FOwner && FOwner->Options().Contains(toSingleExpand)))
            for (size_t i = built.size(); i-- > 0;)
                built[i]->SetExpanded(parsed[i].Info.Expanded);
    } catch (...) {
        // The update level is ended on failure too; the nodes added so far remain.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTreeExNodes::Assign(TPersistent* Source)
{
    auto* nodes = dynamic_cast<TTreeExNodes*>(Source);
    if (!nodes) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning the store to itself does nothing.
    if (nodes == this)
        return;
    // The copy goes through the binary form: the source is written to memory and read back, which
    // replaces this tree.
    TMemoryStream stream;
    nodes->WriteData(stream);
    stream.SetPosition(0);
    ReadData(stream);
}

void TTreeExNodes::DefineProperties(TFiler& Filer)
{
    TPersistent::DefineProperties(Filer);
    // The binary property is stored only when there are nodes or a non-zero check type; loading
    // passes WholeStream, so trailing bytes count as damage.
    const bool hasData = FRoot->GetCount() > 0 || FRoot->FCheckType != 0;
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadData(Stream, true); },
        [this](TStream& Stream) { WriteData(Stream); }, hasData);
}
