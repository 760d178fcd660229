/*
 * Builds and runs the modal fire-load table over the content store "hodnotyPN.Ini". Showing the
 * form opens the store and lists the areas that pass FireLoadArea in the combo box. Each combo
 * change rebuilds the tree of that area's activities from the keys "Oblast" + stem. Every node's
 * data points at a TItemNPZ owned by FireLoadItems, which the tree-change handler reads to show
 * the value, enable "Použít" and load the note. ChooseFireLoad sets the filter before ShowModal
 * and reads ShownValue and Memo1 afterwards, while Dispatch lets a test hook answer the window.
 */
#include "app/FormTNPZ.h"

#include <cmath>
#include <utility>

#include "app/ContentStore.h"
#include "app/MemIniCrypt.h"
#include "app/NamedControl.h"
#include "app/PlaceControl.h"
#include "controls/TreeEx.h"
#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalFormHook.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"

namespace {

const char* const FireLoadFileName = "hodnotyPN.Ini";
constexpr uint32_t CM_ANSWERBYHOOK = WM_APP + 0x3A3;
// The first sub-level is red; each deeper one takes the colour times 210 in its low 24 bits.
constexpr TColor FirstSubLevelColor = 255;

using TFormHook = TModalFormHook<TFormTNPZ>;

// Worked chain: 255 gives 53550, then 11245500, then 2361555000, which the mask cuts to 12744760;
// the 64-bit product keeps the multiplication from overflowing before the mask.
TColor NextLevelColor(TColor Color)
{
    return static_cast<TColor>((static_cast<int64_t>(Color) * 210) & 0xFFFFFF);
}

bool ProductionArea(int32_t Area)
{
    return Area == 2 || Area == 4;
}

// Whether an area of that name is listed for the filter (names compared with a to z caseless).
bool AreaListed(int32_t Filter, const std::string& Name)
{
    // Areas 2 and 4 keep only the production heading, 3 keeps three named headings, and any other
    // filter, 0 included, keeps every area.
    if (ProductionArea(Filter))
        return SameText(Name, "Výrobní provozy"_cp1250);
    if (Filter == 3)
        return SameText(Name, "Administrativa") || SameText(Name, "Školství"_cp1250) ||
               SameText(Name, "Zdravotnictví"_cp1250);
    return true;
}

void SetNodeLook(TTreeExNode* Node, TColor Color, TFontStyles Style)
{
    Node->Font()->SetColor(Color);
    Node->Font()->SetStyle(Style);
}

// The hourglass while an area fills the tree, whatever way the filling ends.
class TWaitCursor {
public:
    // The constructor saves the cursor in effect and the destructor puts back exactly that one, so
    // nested or early-returning fills restore correctly.
    TWaitCursor() : FSaved(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~TWaitCursor() { Screen->SetCursor(FSaved); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    TCursor FSaved;
};

} // namespace

int32_t FireLoadHundredths(double Value)
{
    // The bound keeps Value * 1e6 within 1e13 and the result within about 1e9, inside int32_t.
    // Non-finite input maps to the no-value marker.
    if (!std::isfinite(Value) || std::fabs(Value) > 1e7)
        return NoFireLoadValue;
    // Millionths first: the decimal text's value without the noise of its binary form.
    const double millionths = std::nearbyint(Value * 1e6);
    // Example: 12.345 read as 12.34499... becomes 12345000 millionths, then 1234.5, which llround
    // takes away from zero to 1235. The default -1.0 of a missing value gives -100, which is
    // NoFireLoadValue itself.
    return static_cast<int32_t>(std::llround(millionths / 1e4));
}

TFormTNPZ::TFormTNPZ(TComponent* AOwner) : TForm(AOwner)
{
    SetName("FormTNPZ");
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    BuildWindow();
}

TFormTNPZ::~TFormTNPZ()
{
    // Clearing OnChange keeps the handler, which reads items through node data and the store, from
    // running while the form comes apart.
    BeforeDestruction();
    // The nodes go with the tree; the items they point to go first.
    if (TreeEx1)
        TreeEx1->OnChange = nullptr;
    FireLoadItems.clear();
}

void TFormTNPZ::BuildWindow()
{
    SetCaption("Tabulka nahodilého požárního zatížení - 246/2001 Příloha 2"_cp1250);
    SetBounds(100, 80, 700, 500);
    SetPosition(poScreenCenter);

    // Creation order sets the layout: top and bottom panels first, then the right panel, and the
    // tree created last with alClient takes the space left in the middle.
    Panel1 = NewPlainPanel(this, this, "Panel1", alTop);
    Panel1->SetHeight(36);
    ComboBox1 = PlaceControl<TComboBox>(this, Panel1, "ComboBox1", 8, 6, 440, 24);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->SetShowHint(true);
    ComboBox1->OnChange = [this](TObject* Sender) { ComboBox1Change(Sender); };
    Label1 = PlaceControl<TLabel>(this, Panel1, "Label1", 460, 10, 220, 16);

    Panel3 = NewPlainPanel(this, this, "Panel3", alBottom);
    Panel3->SetHeight(40);
    CheckBox1 = PlaceControl<TCheckBox>(this, Panel3, "CheckBox1", 8, 10, 200, 20);
    CheckBox1->SetCaption("Automatické zbalování"_cp1250);
    CheckBox1->OnClick = [this](TObject* Sender) { CheckBox1Click(Sender); };
    // The buttons keep a margin from the right edge, which they follow.
    const int32_t buttonsRight = ClientWidth() - 8;
    OkButton = PlaceControl<TButton>(this, Panel3, "OkButton", buttonsRight - 186, 7, 90, 26);
    OkButton->SetCaption("Použít"_cp1250);
    OkButton->SetModalResult(mrOk);
    OkButton->SetEnabled(false);
    OkButton->SetAnchors({akRight, akTop});
    Button2 = PlaceControl<TButton>(this, Panel3, "Button2", buttonsRight - 90, 7, 90, 26);
    Button2->SetCaption("Zavřít"_cp1250);
    Button2->SetModalResult(mrCancel);
    Button2->SetCancel(true);
    Button2->SetAnchors({akRight, akTop});

    Panel2 = NewPlainPanel(this, this, "Panel2", alRight);
    Panel2->SetWidth(250);
    PanelHodnota = NewControl<TPanel>(this, Panel2, "PanelHodnota", alTop);
    PanelHodnota->SetCaption("    Hodnota");
    PanelHodnota->SetAlignment(taLeftJustify);
    PanelHodnota->SetHeight(40);
    Num1 = PlaceControl<TLabel>(this, PanelHodnota, "Num1", 110, 12, 120, 16);
    Num1->Font()->SetStyle(TFontStyles{fsBold});
    Num1->SetCaption("");
    Memo2 = NewReadOnlyMemo(this, Panel2, "Memo2", alBottom);
    Memo2->SetHeight(170);
    Memo1 = NewReadOnlyMemo(this, Panel2, "Memo1", alClient);

    TreeEx1 = NewControl<TTreeEx>(this, this, "TreeEx1", alClient);
    // toReadOnly stops in-place editing of node captions, which are built from the store text.
    TreeEx1->SetOptions(TreeEx1->Options() + toReadOnly);
    TreeEx1->OnChange = [this](TObject* Sender, TTreeExNode* Node) { TreeEx1Change(Sender, Node); };
}

void TFormTNPZ::HideValuePanels()
{
    PanelHodnota->SetVisible(false);
    Memo2->SetVisible(false);
}

double TFormTNPZ::ShownValue() const
{
    return FShownValue == NoFireLoadValue ? -1.0 : FShownValue / 100.0;
}

TItemNPZ* TFormTNPZ::ItemOf(TTreeExNode* Node) const
{
    return Node ? reinterpret_cast<TItemNPZ*>(Node->Data()) : nullptr;
}

void TFormTNPZ::FormShow(TObject* Sender)
{
    // The store is reopened on every show and replaces any earlier one. Its error is written into
    // Memo1 last, because TreeEx1Change returns before touching Memo1 when no node is selected, so
    // nothing overwrites it.
    TContentStore opened = OpenContentStore(FireLoadFileName);
    FStore = std::move(opened.Store);
    FStoreError = opened.Error;
    FillFireLoadAreas();
    if (ComboBox1->Items()->Count() > 0)
        ComboBox1->SetItemIndex(0);
    ComboBox1Change(ComboBox1);
    if (!FStoreError.empty())
        Memo1->SetText(FStoreError);
}

void TFormTNPZ::FillFireLoadAreas()
{
    TStrings* areas = ComboBox1->Items();
    areas->Clear();
    const int32_t count = ReadBoundedCount(*FStore, "Tabulka", "pocet");
    for (int32_t i = 1; i <= count; ++i) {
        // Sections are named "1" to count. A missing name falls back to "Nazev" + i, and that
        // fallback still goes through AreaListed.
        const std::string name = FStore->ReadString(IntToStr(i), "Nazev", "Nazev" + IntToStr(i));
        // For example, area 3 "Administrativa" is listed as "03. Administrativa". Its object holds
        // the number 3, which ComboBox1Change turns back into the section name "3".
        if (AreaListed(FireLoadArea, name))
            areas->AddObject(Format("%.2d. ", {i}) + name,
                             reinterpret_cast<TObjectPtr>(static_cast<intptr_t>(i)));
    }
}

void TFormTNPZ::ClearItems()
{
    TreeEx1->Items()->Clear();
    FireLoadItems.clear();
}

TItemNPZ* TFormTNPZ::AddItem(TTreeExNode* Parent, const std::string& Section, const std::string& Stem,
                             int32_t Number)
{
    auto item = std::make_unique<TItemNPZ>();
    item->Section = Section;
    item->NoteKey = "Poznamka" + Stem;
    // Stem "3_2" reads "Oblast3_2" and "hodnota3_2" and keeps "Poznamka3_2" as the note key. The
    // caption shows only Number, for example "2 - text".
    const std::string text = FStore->ReadString(Section, "Oblast" + Stem, "");
    const double value = StrToFloatDef(FStore->ReadString(Section, "hodnota" + Stem, "-1"), -1.0);
    item->Value = FireLoadHundredths(value);
    const std::string caption = IntToStr(Number) + " - " + text;
    item->Node =
        Parent ? TreeEx1->Items()->AddChildObject(Parent, caption, reinterpret_cast<intptr_t>(item.get()))
               : TreeEx1->Items()->AddObject(nullptr, caption, reinterpret_cast<intptr_t>(item.get()));
    // The node's data is the item's heap address. The unique_ptr keeps it fixed while the vector
    // reallocates, and the vector owns it until ClearItems or the destructor.
    FireLoadItems.push_back(std::move(item));
    return FireLoadItems.back().get();
}

void TFormTNPZ::ComboBox1Change(TObject* Sender)
{
    TWaitCursor wait;
    TreeEx1->Items()->BeginUpdate();
    ClearItems();
    const int32_t index = ComboBox1->ItemIndex();
    // With no selection (index -1) the tree stays empty and the count reads 0.
    if (index >= 0) {
        const std::string section =
            IntToStr(static_cast<int32_t>(reinterpret_cast<intptr_t>(ComboBox1->Items()->Objects(index))));
        // Activities are numbered from 1 and the scan stops at the first missing "Oblast" key, so
        // a gap hides everything after it.
        for (int32_t k = 1; FStore->ValueExists(section, "Oblast" + IntToStr(k)); ++k) {
            const std::string stem = IntToStr(k);
            // The skipped heading's sub-items are skipped too, and the numbers k of the later
            // headings keep their store numbering.
            if (FireLoadArea == 2 &&
                FStore->ReadString(section, "Oblast" + stem, "") == "Průmysl chemický:"_cp1250)
                continue;
            TItemNPZ* item = AddItem(nullptr, section, stem, k);
            if (item->Value != NoFireLoadValue)
                SetNodeLook(item->Node, clBlue, TFontStyles{fsBold});
            else
                SetNodeLook(item->Node, clBlack, TFontStyles{});
            if (FStore->ValueExists(section, "Oblast" + stem + "_1"))
                AddSubItems(item->Node, section, stem);
        }
    }
    TreeEx1->Items()->EndUpdate();
    // The count covers every item at every level, not only the headings.
    Label1->SetCaption("Počet položek - "_cp1250 + IntToStr(static_cast<int32_t>(FireLoadItems.size())));
    ComboBox1->SetHint(ComboBox1->Text());
    // This runs the selection handler for whatever is selected after the clear, which resets the
    // value, the note and the "Použít" button.
    TreeEx1Change(TreeEx1, TreeEx1->Selected());
}

void TFormTNPZ::AddSubItems(TTreeExNode* Parent, const std::string& Section, const std::string& Stem)
{
    // Level by level without recursion: the depth comes from the store.
    struct TLevel {
        TTreeExNode* Parent;
        std::string Stem;
        TColor Color;
    };
    // A stack of pending parents. Each pass adds all of one parent's children in order j = 1, 2,
    // ..., so sibling order is preserved whichever parent is filled first.
    std::vector<TLevel> pending{{Parent, Stem, FirstSubLevelColor}};
    // In areas 2 and 4 only one sub-level is read, and childless items without a value stay black
    // instead of green.
    const bool deeper = !ProductionArea(FireLoadArea);
    while (!pending.empty()) {
        const TLevel level = std::move(pending.back());
        pending.pop_back();
        for (int32_t j = 1; FStore->ValueExists(Section, "Oblast" + level.Stem + "_" + IntToStr(j)); ++j) {
            const std::string stem = level.Stem + "_" + IntToStr(j);
            TItemNPZ* item = AddItem(level.Parent, Section, stem, j);
            const bool hasSubItems = deeper && FStore->ValueExists(Section, "Oblast" + stem + "_1");
            // Items with a value take their level's colour. Childless items without a value are
            // marked green and underlined, and headings with children stay plain black.
            if (item->Value != NoFireLoadValue)
                SetNodeLook(item->Node, level.Color, TFontStyles{fsBold});
            else if (deeper && !hasSubItems)
                SetNodeLook(item->Node, clGreen, TFontStyles{fsBold, fsUnderline});
            else
                SetNodeLook(item->Node, clBlack, TFontStyles{});
            if (hasSubItems)
                pending.push_back({item->Node, stem, NextLevelColor(level.Color)});
        }
    }
}

void TFormTNPZ::TreeEx1Change(TObject* Sender, TTreeExNode* Node)
{
    Memo2->Lines()->Clear();
    const TItemNPZ* item = ItemOf(Node);
    // For example, a stored value of 1235 shows as 12.35 and enables "Použít"; the no-value marker
    // shows nothing and disables it.
    FShownValue = item ? item->Value : NoFireLoadValue;
    const bool hasValue = FShownValue != NoFireLoadValue;
    Num1->SetCaption(hasValue ? FloatToStr(FShownValue / 100.0) : std::string());
    OkButton->SetEnabled(hasValue);
    // Without a node, Memo1 keeps its earlier text, such as a store error.
    if (!item)
        return;
    // Memo1 holds the node's full caption, which ChooseFireLoad hands back as Description.
    Memo1->SetText(Node->Text());
    if (FStore->ValueExists(item->Section, item->NoteKey))
        Memo2->SetText(FStore->ReadString(item->Section, item->NoteKey, ""));
}

void TFormTNPZ::CheckBox1Click(TObject* Sender)
{
    TTreeOptions options = TreeEx1->Options();
    TreeEx1->SetOptions(CheckBox1->Checked() ? options + toSingleExpand : options - toSingleExpand);
}

void TFormTNPZ::Dispatch(TMessage& Message)
{
    if (!TFormHook::Instance().Answer(*this, Message, CM_ANSWERBYHOOK, FHookPosted))
        TForm::Dispatch(Message);
}

double ChooseFireLoad(std::string& Description, bool HideValuePanels, const std::string& Caption,
                      int32_t Area)
{
    auto form = std::make_unique<TFormTNPZ>(nullptr);
    if (HideValuePanels)
        form->HideValuePanels();
    // This must be set before ShowModal, because FormShow fills the area list from it.
    form->FireLoadArea = Area;
    form->SetCaption(Caption);
    // "Použít" is enabled only while a value is shown.
    if (form->ShowModal() != mrOk || form->ShownValue() == -1.0)
        return -1.0;
    Description = form->Memo1->Text();
    return form->ShownValue();
}

TFireLoadFormHook SetFireLoadFormHook(TFireLoadFormHook Hook)
{
    // Returns the hook that was in place, so a caller can restore it.
    return TFormHook::Instance().Exchange(std::move(Hook));
}
