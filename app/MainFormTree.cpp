#include "app/MainForm.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/ButtonGlyphs.h"
#include "app/DatabaseTables.h"
#include "app/InputDialog.h"
#include "app/MessageDialog.h"
#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/DBCtrls.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// The main window's tree of establishments and fire sections. Each node stands for one record:
// Tag says which table, Data holds the record's Pos. Pos values are the nodes' depth-first
// positions as of the last renumbering, so the tree can be rebuilt from the records alone.

namespace {

// Images of ImageList1, in the order of the "TREE_IMAGES" strip.
constexpr int32_t EstablishmentImage = 0;
constexpr int32_t SectionImage = 1;
constexpr int32_t UpImage = 2;
constexpr int32_t MainEstablishmentImage = 3;

constexpr int32_t NameFieldSize = 50;

const char* const NameNotUniqueText = "Název se musí lišit od předcházejících názvů"_cp1250;
const char* const EstablishmentPrompt = "Zapiš název provozovny"_cp1250;
const char* const SectionPrompt = "Zapiš název prostoru nebo požárního úseku"_cp1250;

// The name as the record keeps it: at most the field's size, without trailing blanks. The node
// carries the same text, so that node and record can always be matched exactly.
std::string StoredName(std::string Name)
{
    if (Name.size() > static_cast<size_t>(NameFieldSize))
        Name.resize(NameFieldSize);
    while (!Name.empty() && Name.back() == ' ')
        Name.pop_back();
    return Name;
}

const char* NameField(int32_t Kind)
{
    return Kind == TMainForm::EstablishmentKind ? "NazevProv" : "NazevPU";
}

// Holds the tree's selection changes away from the pages while it lives.
class TTreeBusy {
public:
    explicit TTreeBusy(int32_t& Count) : FCount(Count) { ++FCount; }
    ~TTreeBusy() { --FCount; }
    TTreeBusy(const TTreeBusy&) = delete;
    TTreeBusy& operator=(const TTreeBusy&) = delete;

private:
    int32_t& FCount;
};

// The records of one table, to find each node's own record without a search per node: by its
// name (letter case counts) and, among records of the same name, by its position.
class TRecordIndex {
public:
    TRecordIndex(TTable* Table, const char* NameField)
    {
        if (!Table->Active())
            return;
        for (Table->First(); !Table->Eof(); Table->Next()) {
            FByName[Table->FieldByName(NameField)->AsString()].push_back(
                {Table->RecNo(), Table->FieldByName("Pos")->AsInteger()});
        }
    }
    // The record number for a node, 0 when none is left; each record is handed out once.
    int32_t Take(const std::string& Name, int32_t Pos)
    {
        auto found = FByName.find(Name);
        if (found == FByName.end())
            return 0;
        TRecord* pick = nullptr;
        for (TRecord& record : found->second)
            if (!record.Used && (!pick || (record.Pos == Pos && pick->Pos != Pos)))
                pick = &record;
        if (!pick)
            return 0;
        pick->Used = true;
        return pick->RecNo;
    }

private:
    struct TRecord {
        int32_t RecNo;
        int32_t Pos;
        bool Used = false;
    };
    std::unordered_map<std::string, std::vector<TRecord>> FByName;
};

// Runs Step with the table's data controls held still, and tells them once afterwards: each record
// a walk passed would otherwise be shown, the protocol editor reading and laying out every protocol.
template <typename TStep> void WithControlsHeld(TTable* Table, TStep Step)
{
    Table->DisableControls();
    try {
        Step();
    } catch (...) {
        Table->EnableControls();
        throw;
    }
    Table->EnableControls();
}

// Runs Walk over the table's records with its controls held, and makes the record current before
// current again, so that the controls are told of the record they showed.
template <typename TWalk> void WalkRecords(TTable* Table, TWalk Walk)
{
    const int32_t current = Table->Active() ? Table->RecNo() : 0;
    WithControlsHeld(Table, [&] {
        Walk();
        if (current > 0 && Table->Active() && current <= Table->RecordCount() && Table->RecNo() != current)
            Table->SetRecNo(current);
    });
}

// Appends a record, fills it and posts it. A post that fails cancels the new record and the error
// goes on, so the caller adds its node only for a record that is there.
template <typename TFill> void PostNewRecord(TTable* Table, TFill Fill)
{
    PostPendingEdit(Table);
    Table->Append();
    try {
        Fill();
        Table->Post();
    } catch (...) {
        Table->Cancel();
        throw;
    }
}

} // namespace

int32_t NextFreeNumberedName(TCustomTreeEx* Tree, const std::string& BaseName)
{
    TTreeExNodes* nodes = Tree->Items();
    const int32_t count = nodes->GetCount();
    if (count == 0)
        return 1;
    std::unordered_set<std::string> names;
    for (int32_t i = 0; i < count; ++i)
        names.insert(nodes->GetItem(i)->Text());
    for (int32_t i = 1; i < count; ++i)
        if (!names.contains(BaseName + std::to_string(i)))
            return i;
    return count;
}

void TMainForm::BuildTree()
{
    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    ImageList1->AddMasked(*LoadResourceBitmap("TREE_IMAGES"), clFuchsia);

    TreeEx1 = new TTreeEx(this);
    TreeEx1->SetName("TreeEx1");
    TreeEx1->SetParent(TabSheetStrom);
    TreeEx1->SetAlign(alClient);
    TreeEx1->SetImages(ImageList1);
    TreeEx1->SetIndent(19);
    TreeEx1->SetItemHeight(16);
    TreeEx1->SetOptions(TTreeOptions{toAutoExpand, toAutoScroll, toEvenHeight, toInfoTip, toReadOnly,
                                     toRightClickSelect, toToolTips, toShowButtons, toShowLines, toShowRoot,
                                     toWantReturn});
    TreeEx1->SetPopupMenu(PopupMenu1);
    TreeEx1->OnChange = [this](TObject* Sender, TTreeExNode* Node) { TreeEx1Change(Sender, Node); };
    TreeEx1->OnChanging = [this](TObject* Sender, TTreeExNode* Node, bool& AllowChange) {
        TreeEx1Changing(Sender, Node, AllowChange);
    };
    TreeEx1->OnGetPopupMenu = [this](TObject* Sender, TTreeExNode* Node, bool& AskParent, TPopupMenu*& Menu) {
        TreeEx1GetPopupMenu(Sender, Node, AskParent, Menu);
    };

    SPUListBox = new TListBox(this);
    SPUListBox->SetName("SPUListBox");
    SPUListBox->SetParent(TabSheetSeznam);
    SPUListBox->SetAlign(alClient);
    SPUListBox->SetStyle(lbOwnerDrawFixed);
    SPUListBox->SetItemHeight(16);
    SPUListBox->OnClick = [this](TObject* Sender) { SPUListBoxClick(Sender); };
    SPUListBox->OnDblClick = [this](TObject* Sender) { SPUListBoxDblClick(Sender); };
    SPUListBox->OnKeyPress = [this](TObject* Sender, char& Key) { SPUListBoxKeyPress(Sender, Key); };
    SPUListBox->OnDrawItem = [this](TWinControl* Control, int32_t Index, TRect Rect, TOwnerDrawState State) {
        SPUListBoxDrawItem(Control, Index, Rect, State);
    };

    InsertProvoz->OnClick = [this](TObject* S) { InsertProvozClick(S); };
    AddPU->OnClick = [this](TObject* S) { AddPUClick(S); };
    EditItem->OnClick = [this](TObject* S) { EditItemClick(S); };
    DeleteItem->OnClick = [this](TObject* S) { DeleteItemClick(S); };
    adrButton->OnClick = [this](TObject* S) { adrButtonClick(S); };
    treebutton->OnClick = [this](TObject* S) { treebuttonClick(S); };
    PridatProvozovnu1->OnClick = [this](TObject* S) { InsertProvozClick(S); };
    PridatPU1->OnClick = [this](TObject* S) { AddPUClick(S); };
    OdstranitProvozPU1->OnClick = [this](TObject* S) { DeleteItemClick(S); };

    BitBtn1 = new TBitBtn(this);
    BitBtn1->SetName("BitBtn1");
    BitBtn1->SetParent(TabSheetAdresa);
    BitBtn1->SetCaption("");
    BitBtn1->SetHint("Upravit název Provozovny"_cp1250);
    BitBtn1->SetShowHint(true);
    BitBtn1->SetBounds(305, 34, 25, 25);
    BitBtn1->SetGlyph(ButtonGlyph(TButtonPicture::Rename).get());
    BitBtn1->OnClick = [this](TObject* S) { BitBtn1Click(S); };

    CopyAddressButton = new TBitBtn(this);
    CopyAddressButton->SetName("CopyAddressButton");
    CopyAddressButton->SetParent(TabSheetAdresa);
    CopyAddressButton->SetCaption("Kopírovat předcházející adresu"_cp1250);
    CopyAddressButton->SetBounds(100, 176, 200, 25);
    CopyAddressButton->OnClick = [this](TObject* S) { CopyAddressButtonClick(S); };

    BitBtn2 = new TBitBtn(this);
    BitBtn2->SetName("BitBtn2");
    BitBtn2->SetParent(PUPanel);
    BitBtn2->SetCaption("");
    BitBtn2->SetShowHint(true);
    BitBtn2->SetBounds(305, 34, 25, 25);
    BitBtn2->SetGlyph(ButtonGlyph(TButtonPicture::Rename).get());
    BitBtn2->OnClick = [this](TObject* S) { BitBtn2Click(S); };

    PanelStavHodnoceni = new TPanel(this);
    PanelStavHodnoceni->SetName("PanelStavHodnoceni");
    PanelStavHodnoceni->SetParent(PUPanel);
    PanelStavHodnoceni->SetBounds(100, 64, 150, 21);
    PanelStavHodnoceni->SetCaption("");
}

// ----- Records and nodes -----

TTreeExNode* TMainForm::FindNode(int32_t Kind, const std::string& Text) const
{
    TTreeExNodes* nodes = TreeEx1->Items();
    const int32_t count = nodes->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        TTreeExNode* node = nodes->GetItem(i);
        if (node->Tag() == Kind && node->Text() == Text)
            return node;
    }
    return nullptr;
}

TTreeExNode* TMainForm::NodeOfCurrentRecord(int32_t Kind)
{
    TTable* table = KindTable(Kind);
    if (!table->Active() || table->RecNo() <= 0)
        return nullptr;
    const std::string name = table->FieldByName(NameField(Kind))->AsString();
    const int32_t position = table->FieldByName("Pos")->AsInteger();
    // Node handles are not stored in the records: a node is its record's when it carries the
    // record's position and name. The position alone still finds it after the name was edited.
    TTreeExNode* byName = nullptr;
    TTreeExNode* byPosition = nullptr;
    TTreeExNodes* nodes = TreeEx1->Items();
    for (int32_t i = 0, count = nodes->GetCount(); i < count; ++i) {
        TTreeExNode* node = nodes->GetItem(i);
        if (node->Tag() != Kind)
            continue;
        const bool samePosition = node->Data() == position;
        if (samePosition && node->Text() == name)
            return node;
        if (!byName && node->Text() == name)
            byName = node;
        if (!byPosition && samePosition)
            byPosition = node;
    }
    return byName ? byName : byPosition;
}

bool TMainForm::LocateNodeRecord(TTreeExNode* Node)
{
    if (!Node)
        return false;
    TTable* table = KindTable(Node->Tag());
    const char* field = NameField(Node->Tag());
    if (!table->Active())
        return false;
    table->CheckBrowseMode();
    // The record current already is not gone to again: its controls would read it once more.
    const auto isNodeRecord = [&] {
        return table->RecNo() > 0 && table->FieldByName("Pos")->AsInteger() == Node->Data() &&
               table->FieldByName(field)->AsString() == Node->Text();
    };
    if (isNodeRecord())
        return true;
    // Its own position first; the name decides, with letter case, as names are unique that way.
    // The controls are told of the record found, not of each one tried.
    bool found = false;
    WithControlsHeld(table, [&] {
        found = (table->Locate("Pos", std::to_string(Node->Data()), {}) && isNodeRecord()) ||
                table->Locate(field, Node->Text(), {});
    });
    return found;
}

void TMainForm::ClearTree()
{
    TTreeBusy busy(FTreeBusy);
    SPUListBox->Clear();
    TreeEx1->Items()->Clear();
    CopiedAnswersNode = nullptr;
    ClearLookupKeys();
}

void TMainForm::BuildTreeFromTables()
{
    struct TBuilt {
        TTreeExNode* Node;
        int32_t ParentPos;
    };
    std::vector<TBuilt> built;
    TTreeBusy busy(FTreeBusy);
    TTreeExNodes* nodes = TreeEx1->Items();
    nodes->BeginUpdate();
    try {
        for (int32_t kind : {EstablishmentKind, SectionKind}) {
            TTable* table = KindTable(kind);
            if (!table->Active())
                continue;
            TField* name = table->FieldByName(NameField(kind));
            TField* pos = table->FieldByName("Pos");
            TField* parentPos = table->FieldByName("ParentPos");
            // A stored node handle means nothing in this run; the record is left as it is.
            WalkRecords(table, [&] {
                for (table->First(); !table->Eof(); table->Next()) {
                    TTreeExNode* node = nodes->AddChild(nullptr, name->AsString());
                    int32_t image = SectionImage;
                    if (kind == EstablishmentKind)
                        image = built.empty() ? MainEstablishmentImage : EstablishmentImage;
                    node->SetImageIndex(image);
                    node->SetSelectedIndex(image);
                    node->SetTag(kind);
                    node->SetData(pos->AsInteger());
                    built.push_back({node, parentPos->AsInteger()});
                }
            });
        }

        // The first node of each position 0..count-1; a missing position shortens the list.
        std::unordered_map<intptr_t, size_t> firstOfPos;
        for (size_t i = built.size(); i-- > 0;)
            firstOfPos[built[i].Node->Data()] = i;
        std::vector<size_t> order;
        for (size_t i = 0; i < built.size(); ++i) {
            auto found = firstOfPos.find(static_cast<intptr_t>(i));
            if (found != firstOfPos.end())
                order.push_back(found->second);
        }
        // In position order each node becomes the last child of its parent: siblings come back in
        // their saved order. A parent that is the node itself or below it leaves it where it is.
        for (size_t k : order) {
            TTreeExNode* node = built[k].Node;
            const int32_t p = built[k].ParentPos;
            if (p < 0 || static_cast<size_t>(p) >= order.size())
                continue;
            TTreeExNode* parent = built[order[static_cast<size_t>(p)]].Node;
            if (parent != node && !parent->HasAsParent(node))
                node->MoveTo(parent, naAddChild);
        }
    } catch (...) {
        nodes->EndUpdate();
        throw;
    }
    nodes->EndUpdate();
}

void TMainForm::AddEstablishment(const std::string& Name, TTreeExNode* Parent)
{
    // The index the node gets as the tree's last.
    const int32_t position = TreeEx1->Items()->GetCount();
    PostNewRecord(Table1, [&] {
        Table1->FieldByName("ParentPos")->SetAsInteger(Parent ? static_cast<int32_t>(Parent->Data()) : -1);
        Table1->FieldByName("Pos")->SetAsInteger(position);
        Table1->FieldByName("NazevProv")->SetAsString(Name);
        // Node handles live only in the tree; stored files never carry one.
        Table1->FieldByName("PointNode")->SetAsInteger(0);
    });
    TTreeExNode* node = TreeEx1->Items()->AddChild(Parent, Name);
    node->SetData(position);
    node->SetTag(EstablishmentKind);
    const int32_t image = Parent ? EstablishmentImage : MainEstablishmentImage;
    node->SetImageIndex(image);
    node->SetSelectedIndex(image);
    TreeEx1->SetSelected(node);
}

void TMainForm::AddFireSection(const std::string& Name)
{
    TTreeExNode* parent = TreeEx1->Selected();
    if (!parent)
        return;
    if (!IsEstablishmentKind(parent->Tag()))
        parent = parent->Parent();
    if (!parent)
        return;
    const int32_t position = TreeEx1->Items()->GetCount();
    PostNewRecord(Table2, [&] {
        Table2->FieldByName("ParentPos")->SetAsInteger(static_cast<int32_t>(parent->Data()));
        Table2->FieldByName("Pos")->SetAsInteger(position);
        Table2->FieldByName("NazevPU")->SetAsString(Name);
        Table2->FieldByName("PointNode")->SetAsInteger(0);
        Table2->FieldByName("ParentProv")->SetAsInteger(Table2->RecNo());
        Table2->FieldByName("Stav")->SetAsInteger(0);
    });
    TTreeExNode* node = TreeEx1->Items()->AddChild(parent, Name);
    node->SetData(position);
    node->SetTag(SectionKind);
    node->SetImageIndex(SectionImage);
    node->SetSelectedIndex(SectionImage);
    TreeEx1->SetSelected(node);
}

bool TMainForm::IsNameUnique(const std::string& Name)
{
    TTreeExNodes* nodes = TreeEx1->Items();
    const int32_t count = nodes->GetCount();
    for (int32_t i = 0; i < count; ++i)
        if (nodes->GetItem(i)->Text() == Name) {
            ShowMessageDialog(NameNotUniqueText, mkInformation, TMsgDlgButtons{mbOK}, 300);
            return false;
        }
    return true;
}

void TMainForm::TakeRecordNameIntoTree(int32_t Kind)
{
    try {
        if (TTreeExNode* node = NodeOfCurrentRecord(Kind))
            node->SetText(KindTable(Kind)->FieldByName(NameField(Kind))->AsString());
    } catch (const Exception&) {
        // Leaving the page is not the moment to complain; the tree keeps its text.
    }
}

void TMainForm::RenameItem(int32_t Kind)
{
    const int32_t nodeKind = Kind == 1 ? EstablishmentKind : SectionKind;
    TTable* table = KindTable(nodeKind);
    const char* field = NameField(nodeKind);
    if (!table->Active() || table->RecNo() <= 0)
        return;
    PostTypedText();
    const std::string current = table->FieldByName(field)->AsString();
    TTreeExNode* node = NodeOfCurrentRecord(nodeKind);
    if (!node)
        return;
    const char* prompt = Kind == 1 ? "Zapiš nový název provozovny"_cp1250
                                   : "Zapiš nový název prostoru nebo požárního úseku"_cp1250;
    const std::string name = AskForNewName(prompt, current, false);
    if (name.empty())
        return;
    DatabaseSaved = false;
    table->Edit();
    table->FieldByName(field)->SetAsString(name);
    table->Post();
    node->SetText(name);
    ShowCurrentRecordsInLookups();
}

std::string TMainForm::AskForNewName(const char* Prompt, const std::string& Proposal,
                                     bool EveryAnswerIsAChange)
{
    for (;;) {
        std::string name;
        InputText(Prompt, Proposal, name);
        name = StoredName(name);
        if (name.empty())
            return name;
        if (EveryAnswerIsAChange)
            DatabaseSaved = false;
        if (IsNameUnique(name))
            return name;
    }
}

void TMainForm::DeleteTreeItem(TTreeExNode* Node)
{
    if (!Node)
        return;
    {
        TTreeBusy busy(FTreeBusy);
        // The subtree in depth-first order; records go deepest first.
        std::vector<TTreeExNode*> subtree{Node};
        for (size_t i = 0; i < subtree.size(); ++i)
            for (int32_t c = 0, count = subtree[i]->Count(); c < count; ++c)
                subtree.push_back(subtree[i]->Item(c));
        WithControlsHeld(Table1, [&] {
            WithControlsHeld(Table2, [&] {
                for (size_t i = subtree.size(); i-- > 0;) {
                    TTreeExNode* node = subtree[i];
                    if (node == CopiedAnswersNode)
                        ForgetCopiedAnswers();
                    if (LocateNodeRecord(node))
                        KindTable(node->Tag())->Delete();
                }
            });
        });
        // The list may show the nodes that go.
        SPUListBox->Clear();
        Node->Delete();
    }
    RenumberTreePositions();
}

void TMainForm::RenumberTreePositions()
{
    if (!Table1->Active() || !Table2->Active())
        return;
    PostPendingEdit(Table1);
    PostPendingEdit(Table2);
    WalkRecords(Table1, [&] {
        WalkRecords(Table2, [&] {
            TTreeExNodes* nodes = TreeEx1->Items();
            const int32_t count = nodes->GetCount();

            // Each node's own record, found before the positions change.
            TRecordIndex establishments(Table1, "NazevProv");
            TRecordIndex sections(Table2, "NazevPU");
            std::vector<int32_t> records(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                TTreeExNode* node = nodes->GetItem(i);
                TRecordIndex& index = IsEstablishmentKind(node->Tag()) ? establishments : sections;
                records[static_cast<size_t>(i)] =
                    index.Take(node->Text(), static_cast<int32_t>(node->Data()));
            }
            for (int32_t i = 0; i < count; ++i)
                nodes->GetItem(i)->SetData(i);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t recNo = records[static_cast<size_t>(i)];
                if (recNo <= 0)
                    continue;
                TTreeExNode* node = nodes->GetItem(i);
                TTable* table = KindTable(node->Tag());
                const int32_t parentPos = node->Parent() ? static_cast<int32_t>(node->Parent()->Data()) : 0;
                table->SetRecNo(recNo);
                TField* parentField = table->FieldByName("ParentPos");
                TField* posField = table->FieldByName("Pos");
                if (!parentField->IsNull() && !posField->IsNull() && parentField->AsInteger() == parentPos &&
                    posField->AsInteger() == i)
                    continue;
                table->Edit();
                parentField->SetAsInteger(parentPos);
                posField->SetAsInteger(i);
                table->Post();
            }
        });
    });
}

// ----- What the window shows -----

void TMainForm::SetEvaluationState(TPanel* Panel, int32_t State)
{
    switch (State) {
    case 0:
        Panel->SetCaption("Nehodnocen");
        Panel->SetColor(clBtnFace);
        break;
    case 1:
        Panel->SetCaption("Rozpracované"_cp1250);
        Panel->SetColor(clYellow);
        break;
    case 2:
        Panel->SetCaption("Hodnocen");
        Panel->SetColor(clLime);
        break;
    default:
        break;
    }
}

void TMainForm::ShowItemPage(int32_t Kind)
{
    if (Kind == EstablishmentKind || Kind == SectionKind)
        PageControl1->SetActivePageIndex(0);
}

void TMainForm::ListNodeChildren(TStrings* Strings, TTreeExNode* Node)
{
    Strings->Clear();
    if (!Node)
        return;
    TTreeExNode* establishment = IsEstablishmentKind(Node->Tag()) ? Node : Node->Parent();
    if (!establishment)
        return;
    if (TTreeExNode* up = establishment->Parent())
        Strings->AddObject("..", up);
    for (int32_t i = 0, count = establishment->Count(); i < count; ++i) {
        TTreeExNode* child = establishment->Item(i);
        Strings->AddObject(child->Text(), child);
    }
}

void TMainForm::TreeEx1Change(TObject* Sender, TTreeExNode* Node)
{
    if (FTreeBusy > 0)
        return;
    KeptPicturesTold = false;
    // The fields leave their records below: what was typed into them is stored first.
    PostTypedText();
    // Protocol edits are posted while the editor is still bound to their record.
    if (CheckBoxUprav->Checked())
        CheckBoxUprav->SetChecked(false);
    // The data controls must not follow the records while they are looked up.
    ClearLookupKeys();
    DataSource1->SetDataSet(nullptr);
    DataSource2->SetDataSet(nullptr);
    DBLookupComboBox1->SetListField("NazevProv");
    DeleteItem->SetEnabled(false);
    OdstranitProvozPU1->SetEnabled(false);
    TTreeExNode* selected = TreeEx1->Selected();
    if (selected) {
        const bool establishment = IsEstablishmentKind(selected->Tag());
        InsertProvoz->SetEnabled(establishment);
        AddPU->SetEnabled(true);
        PridatPU1->SetEnabled(true);
        ShowItemPage(selected->Tag());
        if (establishment) {
            LocateNodeRecord(selected);
            PUPanel->SetVisible(false);
            for (TMenuItem* item :
                 {ProvestHodnoceni1, TiskProtokol1, Ulozitprokol, Aktualizovat1, Aktualizovat2})
                item->SetEnabled(false);
            EditItem->SetHint("Upravit název Provozovny"_cp1250);
            DeleteItem->SetHint("Odstranit Provozovnu");
            CopyAddressButton->SetEnabled(selected->Parent() != nullptr);
        } else {
            PUPanel->SetEnabled(true);
            LocateNodeRecord(selected->Parent());
            if (LocateNodeRecord(selected))
                SetEvaluationState(PanelStavHodnoceni, Table2->FieldByName("Stav")->AsInteger());
            for (TMenuItem* item :
                 {Aktualizovat1, Aktualizovat2, ProvestHodnoceni1, TiskProtokol1, Ulozitprokol})
                item->SetEnabled(true);
            PUPanel->SetVisible(true);
            CopyAddressButton->SetEnabled(false);
            EditItem->SetHint("Upravit název Prostoru nebo  Požárního úseku"_cp1250);
            DeleteItem->SetHint("Odstranit Prostor nebo  Požární úsek"_cp1250);
        }
        DeleteItem->SetEnabled(true);
        OdstranitProvozPU1->SetEnabled(true);
        ListNodeChildren(SPUListBox->Items(), selected);
        TStrings* items = SPUListBox->Items();
        if (items->Count() > 0) {
            int32_t index = 0;
            if (!establishment)
                for (int32_t i = 0; i < items->Count(); ++i)
                    if (items->Objects(i) == selected)
                        index = i;
            SPUListBox->SetItemIndex(index);
        }
    }
    DataSource1->SetDataSet(Table1);
    DataSource2->SetDataSet(Table2);
    ShowCurrentRecordsInLookups();
}

void TMainForm::TreeEx1Changing(TObject* Sender, TTreeExNode* Node, bool& AllowChange)
{
    if (FTreeBusy > 0)
        return;
    try {
        PostTypedText();
    } catch (const Exception& E) {
        AllowChange = false;
        // A click on the tree takes the focus next: the field says why as it is left, and keeps the
        // focus. From elsewhere the error is told here.
        if (!dynamic_cast<TCustomEdit*>(ActiveControl()))
            Application->ShowException(E);
    }
}

bool TMainForm::TreeIsEmpty() const
{
    return TreeEx1->Items()->GetCount() == 0;
}

bool TMainForm::TreeHasSelection() const
{
    return TreeEx1->Selected() != nullptr;
}

void TMainForm::RefreshSelectedNode()
{
    if (TreeEx1->Selected())
        TreeEx1Change(TreeEx1, TreeEx1->Selected());
}

// ----- Commands -----

void TMainForm::InsertProvozClick(TObject* Sender)
{
    if (!DatabaseOpen || !Table1->Active())
        return;
    PostTypedText();
    const bool empty = TreeIsEmpty();
    TTreeExNode* selected = TreeEx1->Selected();
    // An establishment goes below an establishment only, or starts an empty tree.
    if (!empty && (!selected || !IsEstablishmentKind(selected->Tag())))
        return;
    const std::string proposal =
        empty ? CurrentDatabaseName
              : "Provozovna" + std::to_string(NextFreeNumberedName(TreeEx1, "Provozovna"));
    const std::string name = AskForNewName(EstablishmentPrompt, proposal, true);
    if (!name.empty())
        AddEstablishment(name, empty ? nullptr : selected);
}

void TMainForm::AddPUClick(TObject* Sender)
{
    // With nothing selected a section has nowhere to go: nothing is asked or changed.
    if (!DatabaseOpen || !Table2->Active() || !TreeEx1->Selected())
        return;
    PostTypedText();
    const std::string proposal = "PU" + std::to_string(NextFreeNumberedName(TreeEx1, "PU"));
    const std::string name = AskForNewName(SectionPrompt, proposal, true);
    if (!name.empty())
        AddFireSection(name);
}

void TMainForm::EditItemClick(TObject* Sender)
{
    TTreeExNode* selected = TreeEx1->Selected();
    if (!selected)
        return;
    // The selected node's record is the current one of its table.
    LocateNodeRecord(selected);
    RenameItem(IsEstablishmentKind(selected->Tag()) ? 1 : 2);
    TreeEx1Change(TreeEx1, TreeEx1->Selected());
}

void TMainForm::BitBtn1Click(TObject* Sender)
{
    RenameItem(1);
}

void TMainForm::BitBtn2Click(TObject* Sender)
{
    RenameItem(2);
    RefreshSelectedNode();
}

void TMainForm::DeleteItemClick(TObject* Sender)
{
    TTreeExNode* node = TreeEx1->Selected();
    if (!node)
        return;
    PostTypedText();
    TTreeExNode* parent = node->Parent();
    if (!parent) {
        ShowMessageDialog(
            "Hlaví provozovnu nemůžete ostranit, chcete-li zrušit celou databázi proveďte to ve spravci "
            "databázi (Otevřít existující)"_cp1250,
            mkWarning, TMsgDlgButtons{mbOK}, 500);
        return;
    }
    std::string question;
    if (IsEstablishmentKind(node->Tag()))
        question = "Přejete si opravdu odstranit provozovnu \""_cp1250 + node->Text() +
                   "\" a vše co je sní spojené?"_cp1250;
    else
        question = "Přejete si opravdu odstranit Požární prostor / úsek \""_cp1250 + node->Text() + "\" ?";
    if (ShowMessageDialog(question, mkWarning, TMsgDlgButtons{mbYes, mbNo}, 300) != mrYes)
        return;
    DeleteTreeItem(node);
    DatabaseSaved = false;
    TreeEx1->SetSelected(parent);
    TreeEx1Change(TreeEx1, parent);
}

void TMainForm::TreeEx1GetPopupMenu(TObject* Sender, TTreeExNode* Node, bool& AskParent,
                                    TPopupMenu*& PopupMenu)
{
    if (!Node || Node != TreeEx1->Selected())
        return;
    const bool section = Node->Tag() == SectionKind;
    CopyWizard1->SetEnabled(section);
    ApplyWizard1->SetEnabled(section && AnswersCopied);
}

// ----- The flat list -----

void TMainForm::SPUListBoxClick(TObject* Sender)
{
    const int32_t index = SPUListBox->ItemIndex();
    if (index < 0)
        return;
    auto* node = static_cast<TTreeExNode*>(SPUListBox->Items()->Objects(index));
    // Establishments and ".." open with a double click.
    if (node && !IsEstablishmentKind(node->Tag()))
        TreeEx1->SetSelected(node);
}

void TMainForm::SPUListBoxDblClick(TObject* Sender)
{
    const int32_t index = SPUListBox->ItemIndex();
    if (index < 0)
        return;
    auto* node = static_cast<TTreeExNode*>(SPUListBox->Items()->Objects(index));
    if (!node || !IsEstablishmentKind(node->Tag()))
        return;
    // Coming up a level, the establishment we came from stays marked.
    TTreeExNode* previous = TreeEx1->Selected();
    if (previous && !IsEstablishmentKind(previous->Tag()))
        previous = previous->Parent();
    TreeEx1->SetSelected(node);
    TStrings* items = SPUListBox->Items();
    int32_t found = 0;
    for (int32_t i = 0; i < items->Count(); ++i)
        if (items->Objects(i) == previous) {
            found = i;
            break;
        }
    if (items->Count() > 0)
        SPUListBox->SetItemIndex(found);
}

void TMainForm::SPUListBoxKeyPress(TObject* Sender, char& Key)
{
    if (Key == '\r')
        SPUListBoxDblClick(Sender);
}

void TMainForm::SPUListBoxDrawItem(TWinControl* Control, int32_t Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas* canvas = SPUListBox->Canvas();
    canvas->FillRect(Rect);
    auto* node = static_cast<TTreeExNode*>(SPUListBox->Items()->Objects(Index));
    int32_t image = SectionImage;
    TTreeExNode* selected = TreeEx1->Selected();
    // The ".." entry is the only one above the selected node.
    if (node && selected && selected->HasAsParent(node) && Index == 0)
        image = UpImage;
    else if (node && IsEstablishmentKind(node->Tag()))
        image = EstablishmentImage;
    ImageList1->Draw(*canvas, Rect.Left, Rect.Top, image);
    canvas->TextOut(Rect.Left + ImageList1->Width() + 2, Rect.Top + 1, SPUListBox->Items()->Strings(Index));
}

void TMainForm::adrButtonClick(TObject* Sender)
{
    PageControl2->SetActivePage(TabSheetSeznam);
    adrButton->SetVisible(false);
    treebutton->SetVisible(true);
}

void TMainForm::treebuttonClick(TObject* Sender)
{
    PageControl2->SetActivePage(TabSheetStrom);
    treebutton->SetVisible(false);
    adrButton->SetVisible(true);
}

void TMainForm::CopyAddressButtonClick(TObject* Sender)
{
    TTreeExNode* selected = TreeEx1->Selected();
    if (!selected || !IsEstablishmentKind(selected->Tag()) || !selected->Parent())
        return;
    PostTypedText();
    if (!LocateNodeRecord(selected->Parent()))
        return;
    struct TValue {
        const char* Field;
        bool Null;
        std::string Text;
    };
    std::vector<TValue> values;
    for (const char* field : {"Ulice", "Mesto", "CP", "PSC"}) {
        TField* source = Table1->FieldByName(field);
        values.push_back({field, source->IsNull(), source->AsString()});
    }
    if (!LocateNodeRecord(selected))
        return;
    Table1->Edit();
    for (const TValue& value : values) {
        TField* target = Table1->FieldByName(value.Field);
        if (value.Null)
            target->Clear();
        else
            target->SetAsString(value.Text);
    }
    Table1->Post();
    DatabaseSaved = false;
}
