#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/EnumSet.h"
#include "platform/object/Component.h"
#include "platform/ui/Form.h"

class TCustomIniFile;
class TExWindowHook;
class TFormPlacement;

enum TPlacementOption { fpState, fpPosition, fpActiveControl };
using TPlacementOptions = TEnumSet<TPlacementOption>;
inline const TEnumNames<TPlacementOption> PlacementOptionNames{"TPlacementOption",
                                                               {"fpState", "fpPosition", "fpActiveControl"}};

// The root of the settings store. Only the current user's settings exist here; the others raise
// ERegistryException when the store is opened.
enum TPlacementRegRoot { prCurrentUser, prLocalMachine, prCurrentConfig, prClassesRoot, prUsers, prDynData };
inline const TEnumNames<TPlacementRegRoot> PlacementRegRootNames{
    "TPlacementRegRoot",
    {"prCurrentUser", "prLocalMachine", "prCurrentConfig", "prClassesRoot", "prUsers", "prDynData"}};

// The size limits of a form, 0 meaning no limit. A change makes the placement apply them.
class TWinMinMaxInfo : public TPersistent {
    QVX_CLASS(TWinMinMaxInfo, TPersistent)
public:
    explicit TWinMinMaxInfo(TFormPlacement* Owner = nullptr) : FOwner(Owner) {}

    enum TIndex {
        MaxPosLeft,
        MaxPosTop,
        MaxSizeHeight,
        MaxSizeWidth,
        MaxTrackHeight,
        MaxTrackWidth,
        MinTrackHeight,
        MinTrackWidth,
        Count
    };
    int32_t Value(TIndex Index) const { return FValues[Index]; }
    void SetValue(TIndex Index, int32_t Value);
    // No limit is set.
    bool DefaultMinMaxInfo() const;
    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TWinMinMaxInfo>& P);

private:
    TFormPlacement* FOwner;
    int32_t FValues[Count] = {};
};

// Lets another component keep its own values in a placement's storage (the recently used list of
// the main window does): the placement tells the link when it saves and when it restores.
class TIniLink : public TPersistent {
    QVX_CLASS(TIniLink, TPersistent)
public:
    TIniLink() = default;
    ~TIniLink() override;

    TFormPlacement* Storage() const { return FStorage; }
    void SetStorage(TFormPlacement* Value);
    // The storage's section followed by "\"; empty without storage or section.
    std::string RootSection() const;
    // The storage that is open while the placement saves or restores (nullptr otherwise).
    TCustomIniFile* IniObject() const;

    TNotifyEvent OnSave;
    TNotifyEvent OnLoad;

private:
    void SaveToIni();
    void LoadFromIni();

    TFormPlacement* FStorage = nullptr;

    friend class TFormPlacement;
};

// Remembers where its form was and how large, whether it was maximized or minimized, which
// control had the focus and whether it was open when the program ended. The values live in the
// settings store (under a key) or in an INI file, in one section per form.
//
// With Active, the placement restores when the form shows and saves when it closes or is freed. A
// form built in code makes its placement after it has set its own OnShow, OnCloseQuery and
// OnDestroy handlers: the placement calls them after (show) or before (close, destroy) its own work.
class TFormPlacement : public TComponent {
    QVX_CLASS(TFormPlacement, TComponent)
public:
    explicit TFormPlacement(TComponent* AOwner);
    ~TFormPlacement() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // The stored name; empty means the default registry key or INI file.
    std::string IniFileName() const;
    void SetIniFileName(const std::string& Value) { FIniFileName = Value; }
    // The stored section; empty means the owner's default section.
    std::string IniSection() const;
    void SetIniSection(const std::string& Value) { FIniSection = Value; }
    TWinMinMaxInfo* MinMaxInfo() const { return FWinMinMaxInfo.get(); }
    void SetMinMaxInfo(TWinMinMaxInfo* Value);
    TPlacementOptions Options() const { return FOptions; }
    void SetOptions(TPlacementOptions Value) { FOptions = Value; }
    bool PreventResize() const { return FPreventResize; }
    void SetPreventResize(bool Value);
    TPlacementRegRoot RegistryRoot() const { return FRegistryRoot; }
    void SetRegistryRoot(TPlacementRegRoot Value) { FRegistryRoot = Value; }
    bool UseRegistry() const { return FUseRegistry; }
    void SetUseRegistry(bool Value) { FUseRegistry = Value; }
    int32_t Version() const { return FVersion; }
    void SetVersion(int32_t Value) { FVersion = Value; }

    TNotifyEvent OnSavePlacement;
    TNotifyEvent OnRestorePlacement;

    // Save does nothing while the placement is Active and has not restored yet.
    void SaveFormPlacement();
    void RestoreFormPlacement();
    bool Restored() const { return FRestored; }

    // Values of the placement's own section, and sections and keys for links.
    std::string ReadString(const std::string& Ident, const std::string& Default);
    void WriteString(const std::string& Ident, const std::string& Value);
    int32_t ReadInteger(const std::string& Ident, int32_t Default);
    void WriteInteger(const std::string& Ident, int32_t Value);
    void EraseSections();
    void EraseSection(const std::string& Section);
    void DeleteKey(const std::string& Section, const std::string& Ident);
    // The storage open during one save or restore (nullptr otherwise).
    TCustomIniFile* IniFileObject() const { return FIniFile.get(); }

    static void DeclareProperties(TProperties<TFormPlacement>& P);

protected:
    virtual void SavePlacement();
    virtual void RestorePlacement();
    virtual std::string DoReadString(const std::string& Section, const std::string& Ident,
                                     const std::string& Default);
    virtual void DoWriteString(const std::string& Section, const std::string& Ident,
                               const std::string& Value);
    void Loaded() override;
    // The owning form (nullptr when the owner is none).
    TCustomForm* Form() const;
    void MarkRestored() { FRestored = true; }
    // Opens the storage for one operation; nested calls share the open one.
    class TOpenStorage {
    public:
        TOpenStorage(TFormPlacement& Placement, bool ForReading);
        ~TOpenStorage();
        TOpenStorage(const TOpenStorage&) = delete;
        TOpenStorage& operator=(const TOpenStorage&) = delete;

    private:
        TFormPlacement& FPlacement;
        bool FOpened = false;
    };

private:
    std::unique_ptr<TCustomIniFile> OpenStorage(bool ForReading) const;
    void HookFormEvents();
    void UnhookFormEvents();
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDestroy(TObject* Sender);
    void AddLink(TIniLink* Link);
    void RemoveLink(TIniLink* Link);
    void WndMessage(TObject* Sender, TMessage& Msg, bool& Handled);
    void UpdateHook();
    void UpdatePlacement();
    void UpdatePreventResize();
    void MinMaxInfoChanged();

    bool FActive = true;
    std::string FIniFileName;
    std::string FIniSection;
    mutable std::string FDefaultSection;
    std::unique_ptr<TWinMinMaxInfo> FWinMinMaxInfo;
    TPlacementOptions FOptions;
    bool FPreventResize = false;
    TPlacementRegRoot FRegistryRoot = prCurrentUser;
    bool FUseRegistry = false;
    int32_t FVersion = 0;

    std::unique_ptr<TExWindowHook> FWinHook;
    std::vector<TIniLink*> FLinks;
    std::unique_ptr<TCustomIniFile> FIniFile;
    TNotifyEvent FSaveFormShow;
    TCloseQueryEvent FSaveFormCloseQuery;
    TNotifyEvent FSaveFormDestroy;
    bool FEventsHooked = false;
    bool FDefMaximize = false;
    bool FRestored = false;
    bool FSaved = false;
    bool FDestroying = false;

    friend class TWinMinMaxInfo;
    friend class TIniLink;
};
