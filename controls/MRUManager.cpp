/*
 * Keeps a capped list of recent names, each with an integer of user data, and mirrors it as items
 * under a menu item. Changes to the TRecentStrings list reach ListChanged, which fires OnChange
 * and, with AutoUpdate, rebuilds the menu. FItems and FItemEntries are kept in step: for each
 * added menu item they hold its list index, or -1 for a separator. Clicks go through MenuItemClick
 * and DoClick to OnClick. The TIniLink calls SaveToStorage and LoadFromStorage, which write and
 * read "Item_n"/"User_n" keys in the manager's own section.
 */
#include "controls/MRUManager.h"

#include "controls/ControlUtils.h"
#include "controls/FormPlacementIni.h"
#include "platform/base/Format.h"
#include "platform/base/IniFile.h"
#include "platform/base/UpdateScope.h"

namespace {

// The user data travels in the object slot of each string entry; UserData below turns it back into
// an integer.
TObjectPtr ToObject(int32_t UserData)
{
    return reinterpret_cast<TObjectPtr>(static_cast<intptr_t>(UserData));
}

} // namespace

// ----- TRecentStrings -----

TRecentStrings::TRecentStrings() = default;

void TRecentStrings::SetMaxSize(int32_t Value)
{
    // The smallest allowed size is 1, and shrinking drops the extra entries at once.
    Value = std::max(Value, 1);
    if (FMaxSize == Value)
        return;
    FMaxSize = Value;
    CutToSize();
}

void TRecentStrings::CutToSize()
{
    if (Count() <= FMaxSize)
        return;
    TUpdateScope update(*this);
    while (Count() > FMaxSize)
        Delete(FMode == rmInsert ? Count() - 1 : 0);
}

int32_t TRecentStrings::AddRecent(const std::string& Name, int32_t UserData)
{
    TUpdateScope update(*this);
    // A name that is already present moves instead of appearing twice: in insert mode, adding "a"
    // to [b, a] gives [a, b].
    const int32_t existing = IndexOf(Name);
    if (existing >= 0)
        Delete(existing);
    const int32_t index = FMode == rmInsert ? 0 : Count();
    InsertObject(index, Name, ToObject(UserData));
    CutToSize();
    // Trimming never removes the entry just added, so in append mode it is still the last one.
    return FMode == rmInsert ? 0 : Count() - 1;
}

void TRecentStrings::AddStrings(const TStrings& Strings)
{
    TUpdateScope update(*this);
    // Only the first MaxSize entries of Strings are taken; with insert mode and [x, y, z], z goes
    // in first and x last, which leaves x in front.
    const int32_t taken = std::min(Strings.Count(), FMaxSize);
    const auto add = [&](int32_t Index) {
        AddRecent(Strings.Get(Index),
                  static_cast<int32_t>(reinterpret_cast<intptr_t>(Strings.Objects(Index))));
    };
    // Each entry goes in front of the ones before it in insert mode: the last is added first.
    if (FMode == rmInsert)
        for (int32_t i = taken; i-- > 0;)
            add(i);
    else
        for (int32_t i = 0; i < taken; ++i)
            add(i);
}

int32_t TRecentStrings::UserData(int32_t Index) const
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(Objects(Index)));
}

// ----- TMRUManager -----

std::string RecentAccelPrefix(int32_t K)
{
    // Keys 1 to 9 give "&1" to "&9", and from 10 on letters follow: 10 gives "&A" and 35 gives
    // "&Z". Any key outside 1 to 100 gives a blank with no accelerator.
    if (K >= 1 && K <= 9)
        return std::string("&") + static_cast<char>('0' + K);
    if (K >= 10 && K <= 100)
        return std::string("&") + static_cast<char>('A' + K - 10);
    return " ";
}

TMRUManager::TMRUManager(TComponent* AOwner)
    : TComponent(AOwner), FList(std::make_unique<TRecentStrings>()), FIniLink(std::make_unique<TIniLink>())
{
    FList->OnChange = [this](TStrings*) { ListChanged(); };
    FIniLink->OnSave = [this](TObject* Sender) { SaveToStorage(Sender); };
    FIniLink->OnLoad = [this](TObject* Sender) { LoadFromStorage(Sender); };
}

TMRUManager::~TMRUManager()
{
    // The callback is removed first so that tearing down the list does not call back into a
    // manager that is being destroyed; the storage is detached so no later save or load reaches
    // it.
    FList->OnChange = nullptr;
    FIniLink->SetStorage(nullptr);
    ClearRecentMenu();
    if (FRecentMenu)
        FRecentMenu->RemoveFreeNotification(this);
}

void TMRUManager::SetCapacity(int32_t Value)
{
    FList->SetMaxSize(Value);
}

void TMRUManager::SetRecentMenu(TMenuItem* Value)
{
    if (FRecentMenu == Value)
        return;
    // The items are taken off the old menu before the switch, and the new menu is built whether or
    // not AutoUpdate is set.
    ClearRecentMenu();
    ReferTo(this, FRecentMenu, Value);
    UpdateRecentMenu();
}

void TMRUManager::SetIniStorage(TFormPlacement* Value)
{
    FIniLink->SetStorage(Value);
}

void TMRUManager::SetAutoEnable(bool Value)
{
    if (FAutoEnable == Value)
        return;
    FAutoEnable = Value;
    // Turning AutoEnable on applies it at once, while turning it off leaves the menu's enabled
    // state as it is.
    if (FAutoEnable && FRecentMenu)
        FRecentMenu->SetEnabled(FRecentMenu->Count() > 0);
}

// Rebuilds only under AutoUpdate; otherwise the change shows up at the next rebuild.
template <class V> void TMRUManager::ChangeMenuSetting(V& Field, V Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (FAutoUpdate)
        UpdateRecentMenu();
}

void TMRUManager::SetSeparateSize(int32_t Value)
{
    ChangeMenuSetting(FSeparateSize, Value);
}

void TMRUManager::SetShowAccelChar(bool Value)
{
    ChangeMenuSetting(FShowAccelChar, Value);
}

void TMRUManager::SetStartAccel(int32_t Value)
{
    ChangeMenuSetting(FStartAccel, Value);
}

void TMRUManager::SetAccelDelimiter(TAccelDelimiter Value)
{
    ChangeMenuSetting(FAccelDelimiter, Value);
}

void TMRUManager::Add(const std::string& RecentName, int32_t UserData)
{
    FList->AddRecent(RecentName, UserData);
}

void TMRUManager::Remove(const std::string& RecentName)
{
    const int32_t index = FList->IndexOf(RecentName);
    if (index >= 0)
        FList->Delete(index);
}

void TMRUManager::Clear()
{
    FList->Clear();
}

void TMRUManager::ListChanged()
{
    Change();
    if (FAutoUpdate)
        UpdateRecentMenu();
}

void TMRUManager::Change()
{
    if (OnChange)
        OnChange(this);
}

void TMRUManager::ClearRecentMenu()
{
    std::vector<TMenuItem*> items;
    // Both vectors are emptied before anything is deleted, so that no notification that comes
    // during the deletion finds an entry to erase.
    items.swap(FItems);
    FItemEntries.clear();
    for (TMenuItem* item : items) {
        item->RemoveFreeNotification(this);
        delete item; // leaves the recent menu itself
    }
    // The menu stays enabled if it still holds items that this manager did not add.
    if (FRecentMenu && FAutoEnable)
        FRecentMenu->SetEnabled(FRecentMenu->Count() > 0);
}

TMenuItem* TMRUManager::AddMenuItem(const std::string& Caption)
{
    // The item has no owner and is freed by the menu or by ClearRecentMenu; the free notification
    // lets Notification remove it from FItems if it is freed elsewhere.
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(Caption);
    FRecentMenu->Add(item);
    item->FreeNotification(this);
    FItems.push_back(item);
    return item;
}

void TMRUManager::UpdateRecentMenu()
{
    ClearRecentMenu();
    if (!FRecentMenu)
        return;
    // A leading separator is added only when the menu already holds other items, to set the recent
    // entries apart from them.
    if (FList->Count() > 0 && FRecentMenu->Count() > 0) {
        AddMenuItem(cLineCaption);
        FItemEntries.push_back(-1);
    }
    for (int32_t i = 0; i < FList->Count(); ++i) {
        // With SeparateSize 3, separators go before entries 3, 6 and so on; each gets -1 in
        // FItemEntries, so clicking one does nothing.
        if (FSeparateSize > 0 && i > 0 && i % FSeparateSize == 0) {
            AddMenuItem(cLineCaption);
            FItemEntries.push_back(-1);
        }
        std::string caption = FList->Get(i);
        TShortCut shortCut = scNone;
        DoGetItemData(caption, shortCut, FList->UserData(i));
        std::string hint;
        // Text after the first "|" becomes the hint: "a.txt|full path" shows "a.txt" and hints
        // "full path".
        const size_t bar = caption.find('|');
        if (bar != std::string::npos) {
            hint = caption.substr(bar + 1);
            caption.erase(bar);
        }
        if (FShowAccelChar)
            caption = RecentAccelPrefix(i + FStartAccel) + (FAccelDelimiter == adTab ? "\t" : " ") + caption;
        TMenuItem* item = AddMenuItem(caption);
        item->SetHint(hint);
        item->SetShortCut(shortCut);
        item->OnClick = [this](TObject* Sender) { MenuItemClick(Sender); };
        FItemEntries.push_back(i);
    }
    if (FAutoEnable)
        FRecentMenu->SetEnabled(FRecentMenu->Count() > 0);
}

void TMRUManager::MenuItemClick(TObject* Sender)
{
    // A click is traced from the menu item, through its place in FItems, back to the list index
    // stored at the same place in FItemEntries.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == Sender) {
            DoClick(FItemEntries[i]);
            return;
        }
}

void TMRUManager::DoGetItemData(std::string& Caption, TShortCut& ShortCut, int32_t UserData)
{
    if (OnGetItemData)
        OnGetItemData(this, Caption, ShortCut, UserData);
}

void TMRUManager::DoClick(int32_t Index)
{
    if (Index < 0 || Index >= FList->Count())
        return;
    const std::string name = FList->Get(Index);
    std::string caption;
    // The caption passed on is the menu item's, with its accelerator prefix and any change made by
    // OnGetItemData.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItemEntries[i] == Index)
            caption = FItems[i]->Caption();
    const int32_t userData = FList->UserData(Index);
    // With RemoveOnSelect the entry goes also when the handler fails.
    try {
        if (OnClick)
            OnClick(this, name, caption, userData);
    } catch (...) {
        if (FRemoveOnSelect)
            Remove(name);
        throw;
    }
    // Removal goes by name, so it still finds the right entry if the handler has changed the list.
    if (FRemoveOnSelect)
        Remove(name);
}

void TMRUManager::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // FRecentMenu is cleared so nothing is added to, enabled on or deleted from a freed menu.
    if (AComponent == FRecentMenu) {
        // The menu frees the items under it.
        FRecentMenu = nullptr;
        FItems.clear();
        FItemEntries.clear();
        return;
    }
    // An item freed by other code is dropped from both vectors together, which keeps them in step.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == AComponent) {
            FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
            FItemEntries.erase(FItemEntries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// The storage's section of the form followed by the list's own: "TMainForm\TMainForm.MRUManager1".
// The list's own is taken while its form is whole (the list is read before it is written): a form
// being freed is no longer of its own class.
std::string TMRUManager::StorageSection()
{
    // The section is computed once per name, and a rename computes it again.
    if (FSection.empty() || FSectionOfName != Name()) {
        FSection = DefaultComponentSection(this);
        FSectionOfName = Name();
    }
    return FIniLink->RootSection() + FSection;
}

void TMRUManager::DoWriteItem(TCustomIniFile* IniFile, const std::string& Section, int32_t Index,
                              const std::string& RecentName, int32_t UserData)
{
    if (OnWriteItem) {
        OnWriteItem(this, IniFile, Section, Index, RecentName, UserData);
        return;
    }
    // A user data of 0 deletes its key, and DoReadItem's default of 0 then reads the same value
    // back.
    IniFile->WriteString(Section, Format("Item_%d", {Index}), RecentName);
    if (UserData == 0)
        IniFile->DeleteKey(Section, Format("User_%d", {Index}));
    else
        IniFile->WriteInteger(Section, Format("User_%d", {Index}), UserData);
}

void TMRUManager::DoReadItem(TCustomIniFile* IniFile, const std::string& Section, int32_t Index,
                             std::string& RecentName, int32_t& UserData)
{
    if (OnReadItem) {
        OnReadItem(this, IniFile, Section, Index, RecentName, UserData);
        return;
    }
    RecentName = IniFile->ReadString(Section, Format("Item_%d", {Index}), "");
    UserData = IniFile->ReadInteger(Section, Format("User_%d", {Index}), 0);
}

void TMRUManager::SaveToStorage(TObject*)
{
    // Nothing is saved or loaded for an unnamed manager or when there is no ini object.
    TCustomIniFile* ini = FIniLink->IniObject();
    if (!ini || Name().empty())
        return;
    const std::string section = StorageSection();
    // Erasing first removes keys left by a longer list saved earlier.
    ini->EraseSection(section);
    for (int32_t i = 0; i < FList->Count(); ++i)
        DoWriteItem(ini, section, i, FList->Get(i), FList->UserData(i));
}

void TMRUManager::LoadFromStorage(TObject*)
{
    TCustomIniFile* ini = FIniLink->IniObject();
    if (!ini || Name().empty())
        return;
    const std::string section = StorageSection();
    // Reading from the last entry back in insert mode reproduces the stored order.
    const TRecentMode mode = FList->Mode();
    // The restorer is declared after the update scope, so it sets the old mode back before the
    // scope ends, and also when a read throws.
    TUpdateScope update(*FList);
    struct TModeRestorer {
        TRecentStrings& List;
        TRecentMode Mode;
        ~TModeRestorer() { List.SetMode(Mode); }
    } restorer{*FList, mode};
    FList->Clear();
    FList->SetMode(rmInsert);
    // Only MaxSize indices are read, and blank names are skipped. Stored Item_0=a and Item_1=b are
    // read as b, then a, into the front, which gives [a, b].
    for (int32_t i = FList->MaxSize() - 1; i >= 0; --i) {
        std::string name;
        int32_t userData = 0;
        DoReadItem(ini, section, i, name, userData);
        if (!name.empty())
            FList->AddRecent(name, userData);
    }
}

void TMRUManager::DeclareProperties(TProperties<TMRUManager>& P)
{
    // The defaults given here are the values each property starts with when the manager is
    // created.
    P.Integer("Capacity", &TMRUManager::Capacity, &TMRUManager::SetCapacity).Default(10);
    P.Enumeration("Mode", &TMRUManager::Mode, &TMRUManager::SetMode, RecentModeNames).Default(rmInsert);
    P.Boolean("AutoUpdate", &TMRUManager::AutoUpdate, &TMRUManager::SetAutoUpdate).Default(true);
    P.Boolean("AutoEnable", &TMRUManager::AutoEnable, &TMRUManager::SetAutoEnable).Default(true);
    P.Boolean("RemoveOnSelect", &TMRUManager::RemoveOnSelect, &TMRUManager::SetRemoveOnSelect).Default(false);
    P.Integer("SeparateSize", &TMRUManager::SeparateSize, &TMRUManager::SetSeparateSize).Default(0);
    P.Boolean("ShowAccelChar", &TMRUManager::ShowAccelChar, &TMRUManager::SetShowAccelChar).Default(true);
    P.Integer("StartAccel", &TMRUManager::StartAccel, &TMRUManager::SetStartAccel).Default(1);
    P.Enumeration("AccelDelimiter", &TMRUManager::AccelDelimiter, &TMRUManager::SetAccelDelimiter,
                  AccelDelimiterNames)
        .Default(adTab);
    P.Event("OnChange", &TMRUManager::OnChange);
}
