#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/FormPlacement.h"
#include "platform/base/StringList.h"
#include "platform/object/Component.h"
#include "platform/ui/Menus.h"

class TCustomIniFile;

// Where a reused or new entry goes: first (rmInsert) or last (rmAppend).
enum TRecentMode { rmInsert, rmAppend };
inline const TEnumNames<TRecentMode> RecentModeNames{"TRecentMode", {"rmInsert", "rmAppend"}};

// What follows the accelerator of a recent item's caption.
enum TAccelDelimiter { adTab, adSpace };
inline const TEnumNames<TAccelDelimiter> AccelDelimiterNames{"TAccelDelimiter", {"adTab", "adSpace"}};

// A list of recently used names, each with an integer of user data in its object slot, without
// duplicates (names compare without regard to case) and never longer than MaxSize. (The string list's
// own Capacity is its storage reserve; the most entries it keeps is MaxSize.)
class TRecentStrings : public TStringList {
public:
    TRecentStrings();

    int32_t MaxSize() const { return FMaxSize; }
    // At least 1; a lower size cuts the list as adding does.
    void SetMaxSize(int32_t Value);
    TRecentMode Mode() const { return FMode; }
    void SetMode(TRecentMode Value) { FMode = Value; }

    // Adds the name, or moves the entry of that name, to the front (rmInsert) or the end (rmAppend);
    // the user data goes with it and the text takes the new spelling. Returns the entry's index.
    int32_t AddRecent(const std::string& Name, int32_t UserData);
    // Adds the first MaxSize of the strings (at the front or the end, as Mode says), keeping their
    // order; Assign replaces the list with them in the same way.
    void AddStrings(const TStrings& Strings) override;
    int32_t UserData(int32_t Index) const;

private:
    void CutToSize();

    int32_t FMaxSize = 10;
    TRecentMode FMode = rmInsert;
};

using TOnRecentClick = std::function<void(TObject* Sender, const std::string& RecentName,
                                          const std::string& Caption, int32_t UserData)>;
using TGetItemDataEvent =
    std::function<void(TObject* Sender, std::string& Caption, TShortCut& ShortCut, int32_t UserData)>;
using TReadItemEvent =
    std::function<void(TObject* Sender, TCustomIniFile* IniFile, const std::string& Section, int32_t Index,
                       std::string& RecentName, int32_t& UserData)>;
using TWriteItemEvent =
    std::function<void(TObject* Sender, TCustomIniFile* IniFile, const std::string& Section, int32_t Index,
                       const std::string& RecentName, int32_t UserData)>;

// Keeps a short list of recently used names, shows them as numbered items under a menu item and keeps
// them in a form placement's storage between runs.
class TMRUManager : public TComponent {
    QVX_CLASS(TMRUManager, TComponent)
public:
    explicit TMRUManager(TComponent* AOwner);
    ~TMRUManager() override;

    TRecentStrings* Strings() const { return FList.get(); }
    int32_t Capacity() const { return FList->MaxSize(); }
    void SetCapacity(int32_t Value);
    TRecentMode Mode() const { return FList->Mode(); }
    void SetMode(TRecentMode Value) { FList->SetMode(Value); }
    TMenuItem* RecentMenu() const { return FRecentMenu; }
    void SetRecentMenu(TMenuItem* Value);
    TFormPlacement* IniStorage() const { return FIniLink->Storage(); }
    void SetIniStorage(TFormPlacement* Value);
    bool AutoUpdate() const { return FAutoUpdate; }
    void SetAutoUpdate(bool Value) { FAutoUpdate = Value; }
    bool AutoEnable() const { return FAutoEnable; }
    void SetAutoEnable(bool Value);
    bool RemoveOnSelect() const { return FRemoveOnSelect; }
    void SetRemoveOnSelect(bool Value) { FRemoveOnSelect = Value; }
    int32_t SeparateSize() const { return FSeparateSize; }
    void SetSeparateSize(int32_t Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    int32_t StartAccel() const { return FStartAccel; }
    void SetStartAccel(int32_t Value);
    TAccelDelimiter AccelDelimiter() const { return FAccelDelimiter; }
    void SetAccelDelimiter(TAccelDelimiter Value);

    void Add(const std::string& RecentName, int32_t UserData);
    void Remove(const std::string& RecentName);
    void Clear();
    void UpdateRecentMenu();
    // The items this manager put under the recent menu, in order (separators included).
    const std::vector<TMenuItem*>& MenuItems() const { return FItems; }

    TNotifyEvent OnChange;
    TOnRecentClick OnClick;
    TGetItemDataEvent OnGetItemData;
    TReadItemEvent OnReadItem;
    TWriteItemEvent OnWriteItem;

    static void DeclareProperties(TProperties<TMRUManager>& P);

protected:
    virtual void Change();
    virtual void DoReadItem(TCustomIniFile* IniFile, const std::string& Section, int32_t Index,
                            std::string& RecentName, int32_t& UserData);
    virtual void DoWriteItem(TCustomIniFile* IniFile, const std::string& Section, int32_t Index,
                             const std::string& RecentName, int32_t UserData);
    virtual void DoGetItemData(std::string& Caption, TShortCut& ShortCut, int32_t UserData);
    virtual void DoClick(int32_t Index);
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Stores a setting the menu shows and, with AutoUpdate, builds the menu again when it changed.
    template <class V> void ChangeMenuSetting(V& Field, V Value);
    void ListChanged();
    void ClearRecentMenu();
    TMenuItem* AddMenuItem(const std::string& Caption);
    void MenuItemClick(TObject* Sender);
    std::string StorageSection();
    void SaveToStorage(TObject* Sender);
    void LoadFromStorage(TObject* Sender);

    std::unique_ptr<TRecentStrings> FList;
    std::unique_ptr<TIniLink> FIniLink;
    TMenuItem* FRecentMenu = nullptr;
    std::vector<TMenuItem*> FItems;
    std::vector<int32_t> FItemEntries; // the entry each item stands for, -1 for a separator
    bool FAutoUpdate = true;
    bool FAutoEnable = true;
    bool FRemoveOnSelect = false;
    int32_t FSeparateSize = 0;
    bool FShowAccelChar = true;
    int32_t FStartAccel = 1;
    TAccelDelimiter FAccelDelimiter = adTab;
    std::string FSection;       // the list's own section, taken while its form is whole
    std::string FSectionOfName; // the name FSection was taken for
};

// The accelerator prefix of entry k (counted from 1): "&1".."&9", "&A" on for 10..100, a blank above.
std::string RecentAccelPrefix(int32_t K);
