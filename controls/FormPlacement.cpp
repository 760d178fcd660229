/*
 * Saves a form's position and state to an INI file or the registry when the form closes or is
 * destroyed, and reads them back when it is shown; it can also limit how the form is sized.
 * TFormPlacement takes over the owning form's OnShow, OnCloseQuery and OnDestroy and calls the
 * form's own handlers from its replacements. A TExWindowHook on the form, switched on only when
 * size rules apply, answers WM_GETMINMAXINFO and WM_NCHITTEST after the window procedure. Storage
 * is opened per call through TOpenStorage, which lets nested calls share one open store. TIniLink
 * objects register with a placement to save and load their own values in the same pass.
 */
#include "controls/FormPlacement.h"

#include <algorithm>

#include "controls/ExWindowHook.h"
#include "controls/FormPlacementIni.h"
#include "controls/FormPlacementWindow.h"
#include "platform/base/Files.h"
#include "platform/base/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Registry.h"

namespace {

const char* const FormVersionKey = "FormVersion";
const char* const ActiveControlKey = "ActiveControl";
const char* const VisibleKey = "Visible";

// prCurrentUser, and any value not listed, map to HKEY_CURRENT_USER.
HKEY RootKeyOf(TPlacementRegRoot Root)
{
    switch (Root) {
    case prLocalMachine:
        return HKEY_LOCAL_MACHINE;
    case prCurrentConfig:
        return HKEY_CURRENT_CONFIG;
    case prClassesRoot:
        return HKEY_CLASSES_ROOT;
    case prUsers:
        return HKEY_USERS;
    case prDynData:
        return HKEY_DYN_DATA;
    default:
        return HKEY_CURRENT_USER;
    }
}

// A bare INI file name lives in the configuration folder, beside the program's own INI file.
std::string IniFilePath(const std::string& Name)
{
    // A name holding a slash is taken as a path and used unchanged.
    if (Name.find('/') != std::string::npos)
        return Name;
    const std::string folder = ExtractFilePath(DefaultIniFileName());
    // The folder of the default INI file is joined to Name as is; with no folder, Name is returned
    // alone.
    return folder.empty() ? Name : folder + Name;
}

// Runs an automatic save or restore; what goes wrong is shown and the form goes on.
template <class F> void Guarded(TObject* Sender, F Work)
{
    try {
        Work();
    } catch (...) {
        Application->HandleException(Sender);
    }
}

} // namespace

// ----- TWinMinMaxInfo -----

void TWinMinMaxInfo::SetValue(TIndex Index, int32_t Value)
{
    // The owner is told only of real changes, so setting the same value does not refresh the hook
    // or the placement.
    if (FValues[Index] == Value)
        return;
    FValues[Index] = Value;
    if (FOwner)
        FOwner->MinMaxInfoChanged();
}

bool TWinMinMaxInfo::DefaultMinMaxInfo() const
{
    // Zero means no limit: WndMessage copies only non-zero values, so all zeros need no hook.
    return std::all_of(std::begin(FValues), std::end(FValues), [](int32_t Value) { return Value == 0; });
}

void TWinMinMaxInfo::Assign(TPersistent* Source)
{
    // Any other source type goes to the base Assign.
    auto* source = dynamic_cast<TWinMinMaxInfo*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // All eight values are copied before the single owner notification.
    std::copy(std::begin(source->FValues), std::end(source->FValues), std::begin(FValues));
    if (FOwner)
        FOwner->MinMaxInfoChanged();
}

void TWinMinMaxInfo::DeclareProperties(TProperties<TWinMinMaxInfo>& P)
{
    const auto declare = [&P](const char* Name, TIndex Index) {
        // Each property captures its own index, so one getter and setter pattern serves all eight
        // limits.
        P.Integer(
             Name, [Index](TWinMinMaxInfo& Self) { return Self.Value(Index); },
             [Index](TWinMinMaxInfo& Self, int32_t Value) { Self.SetValue(Index, Value); })
            .Default(0);
    };
    declare("MaxPosLeft", MaxPosLeft);
    declare("MaxPosTop", MaxPosTop);
    declare("MaxSizeHeight", MaxSizeHeight);
    declare("MaxSizeWidth", MaxSizeWidth);
    declare("MaxTrackHeight", MaxTrackHeight);
    declare("MaxTrackWidth", MaxTrackWidth);
    declare("MinTrackHeight", MinTrackHeight);
    declare("MinTrackWidth", MinTrackWidth);
}

// ----- TIniLink -----

TIniLink::~TIniLink()
{
    // Unlinking here keeps the placement from calling a link that has been freed.
    SetStorage(nullptr);
}

void TIniLink::SetStorage(TFormPlacement* Value)
{
    // AddLink and RemoveLink set FStorage, so this method never assigns it directly.
    if (FStorage == Value)
        return;
    if (FStorage)
        FStorage->RemoveLink(this);
    if (Value)
        Value->AddLink(this);
}

std::string TIniLink::RootSection() const
{
    const std::string section = FStorage ? FStorage->IniSection() : std::string();
    // A backslash is appended so links can build subsections; with no storage or an empty section,
    // the root is empty.
    return section.empty() ? std::string() : section + "\\";
}

TCustomIniFile* TIniLink::IniObject() const
{
    // This is null when the link has no storage or the storage has nothing open.
    return FStorage ? FStorage->IniFileObject() : nullptr;
}

void TIniLink::SaveToIni()
{
    if (OnSave)
        OnSave(this);
}

void TIniLink::LoadFromIni()
{
    if (OnLoad)
        OnLoad(this);
}

// ----- TFormPlacement: storage -----

TFormPlacement::TOpenStorage::TOpenStorage(TFormPlacement& Placement, bool ForReading) : FPlacement(Placement)
{
    // Storage opens only when nothing is open, and only the guard that opened it closes it.
    // SaveFormPlacement's guard therefore keeps the store open while the inner guards of
    // WriteInteger and WriteString find it already set.
    if (!FPlacement.FIniFile) {
        FPlacement.FIniFile = FPlacement.OpenStorage(ForReading);
        FOpened = true;
    }
}

TFormPlacement::TOpenStorage::~TOpenStorage()
{
    if (FOpened)
        FPlacement.FIniFile.reset();
}

std::unique_ptr<TCustomIniFile> TFormPlacement::OpenStorage(bool ForReading) const
{
    // Reading asks for KEY_READ and writing asks for full access.
    if (FUseRegistry) {
        auto registry = std::make_unique<TRegIniFile>(IniFileName(), ForReading ? KEY_READ : KEY_ALL_ACCESS);
        registry->SetRootKey(RootKeyOf(FRegistryRoot));
        return registry;
    }
    const std::string fileName = IniFilePath(IniFileName());
    // An empty path gives no storage object.
    if (fileName.empty())
        return nullptr;
    return std::make_unique<TIniFile>(fileName);
}

std::string TFormPlacement::IniFileName() const
{
    // An explicit name wins; otherwise the default registry key or INI file for the chosen backing
    // is used.
    if (!FIniFileName.empty())
        return FIniFileName;
    return FUseRegistry ? DefaultRegistryKey() : DefaultIniFileName();
}

std::string TFormPlacement::IniSection() const
{
    // An explicit IniSection wins. Otherwise the cached default is used, and it is recomputed only
    // while it is empty or while the owner is not a form.
    if (!FIniSection.empty())
        return FIniSection;
    // A form's section is its class name, taken while the form is whole: a form being freed is no
    // longer of its own class.
    if (FDefaultSection.empty() || !Form())
        FDefaultSection = DefaultComponentSection(Owner());
    return FDefaultSection;
}

std::string TFormPlacement::DoReadString(const std::string& Section, const std::string& Ident,
                                         const std::string& Default)
{
    // Each read holds storage open for its own duration, unless a caller already holds it.
    TOpenStorage storage(*this, true);
    return IniReadString(FIniFile.get(), Section, Ident, Default);
}

void TFormPlacement::DoWriteString(const std::string& Section, const std::string& Ident,
                                   const std::string& Value)
{
    TOpenStorage storage(*this, false);
    IniWriteString(FIniFile.get(), Section, Ident, Value);
}

std::string TFormPlacement::ReadString(const std::string& Ident, const std::string& Default)
{
    return DoReadString(IniSection(), Ident, Default);
}

void TFormPlacement::WriteString(const std::string& Ident, const std::string& Value)
{
    DoWriteString(IniSection(), Ident, Value);
}

int32_t TFormPlacement::ReadInteger(const std::string& Ident, int32_t Default)
{
    TOpenStorage storage(*this, true);
    return IniReadInteger(FIniFile.get(), IniSection(), Ident, Default);
}

void TFormPlacement::WriteInteger(const std::string& Ident, int32_t Value)
{
    TOpenStorage storage(*this, false);
    IniWriteInteger(FIniFile.get(), IniSection(), Ident, Value);
}

void TFormPlacement::EraseSections()
{
    EraseSection(IniSection());
}

void TFormPlacement::EraseSection(const std::string& Section)
{
    TOpenStorage storage(*this, false);
    IniEraseSection(FIniFile.get(), Section);
}

void TFormPlacement::DeleteKey(const std::string& Section, const std::string& Ident)
{
    TOpenStorage storage(*this, false);
    IniDeleteKey(FIniFile.get(), Section, Ident);
}

// ----- TFormPlacement: life -----

TFormPlacement::TFormPlacement(TComponent* AOwner)
    : TComponent(AOwner), FWinMinMaxInfo(std::make_unique<TWinMinMaxInfo>(this))
{
    // A form owner starts by saving state and position; any other owner keeps the member's initial
    // options.
    if (dynamic_cast<TCustomForm*>(AOwner))
        FOptions = {fpState, fpPosition};
    // The hook has no owner and lives in FWinHook. It starts inactive, and UpdateHook turns it on
    // only when size rules apply.
    FWinHook = std::make_unique<TExWindowHook>(nullptr);
    FWinHook->SetActive(false);
    FWinHook->AfterMessage = [this](TObject* Sender, TMessage& Msg, bool& Handled) {
        WndMessage(Sender, Msg, Handled);
    };
    // A form built in code has its components and handlers when it makes its placement.
    HookFormEvents();
}

TFormPlacement::~TFormPlacement()
{
    Destroying();
    // The form's own handlers are given back before the hook is freed.
    UnhookFormEvents();
    FWinHook.reset();
    // The links are walked on a copy because RemoveLink erases entries from FLinks.
    for (TIniLink* link : std::vector<TIniLink*>(FLinks))
        RemoveLink(link);
}

void TFormPlacement::Loaded()
{
    TComponent::Loaded();
    // This runs again after loading, because a form read from a stream gets its handlers only
    // then. FEventsHooked stops a second hook-up from storing these lambdas as the form's own
    // handlers.
    HookFormEvents();
    UpdateHook();
}

TCustomForm* TFormPlacement::Form() const
{
    return dynamic_cast<TCustomForm*>(Owner());
}

void TFormPlacement::HookFormEvents()
{
    TCustomForm* form = Form();
    if (!form || FEventsHooked || ComponentState().Contains(csDesigning))
        return;
    FEventsHooked = true;
    // The form's handlers are moved aside and called from the replacements, so both run.
    FSaveFormShow = std::move(form->OnShow);
    FSaveFormCloseQuery = std::move(form->OnCloseQuery);
    FSaveFormDestroy = std::move(form->OnDestroy);
    form->OnShow = [this](TObject* Sender) { FormShow(Sender); };
    form->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    form->OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
    // Remembers whether the form had a maximize icon, so UpdatePreventResize can give it back.
    FDefMaximize = form->BorderIcons().Contains(biMaximize);
    FWinHook->SetWinControl(form);
    // Called only for its side effect: it caches the default section while the form is whole.
    IniSection();
}

void TFormPlacement::UnhookFormEvents()
{
    TCustomForm* form = Form();
    if (!form || !FEventsHooked)
        return;
    FEventsHooked = false;
    form->OnShow = std::move(FSaveFormShow);
    form->OnCloseQuery = std::move(FSaveFormCloseQuery);
    form->OnDestroy = std::move(FSaveFormDestroy);
}

void TFormPlacement::FormShow(TObject* Sender)
{
    // The restore runs before the form's own OnShow, so that handler sees the restored placement.
    if (FActive)
        Guarded(this, [this] { RestoreFormPlacement(); });
    if (FSaveFormShow)
        FSaveFormShow(Sender);
}

void TFormPlacement::FormCloseQuery(TObject* Sender, bool& CanClose)
{
    // The form's handler runs first and may veto the close; saving happens only if the close goes
    // ahead and a window still exists.
    if (FSaveFormCloseQuery)
        FSaveFormCloseQuery(Sender, CanClose);
    if (CanClose && FActive && Form() && Form()->HandleAllocated())
        Guarded(this, [this] { SaveFormPlacement(); });
}

void TFormPlacement::FormDestroy(TObject* Sender)
{
    // Saving is skipped when the close query already saved. FDestroying is true only for this
    // save, which changes the Visible value written.
    if (FActive && !FSaved) {
        FDestroying = true;
        Guarded(this, [this] { SaveFormPlacement(); });
        FDestroying = false;
    }
    if (FSaveFormDestroy)
        FSaveFormDestroy(Sender);
}

void TFormPlacement::SetActive(bool Value)
{
    FActive = Value;
}

// ----- Saving and restoring -----

void TFormPlacement::SaveFormPlacement()
{
    // An active placement saves only after a restore, so a form that was never shown does not
    // overwrite stored values; an inactive one saves whenever it is called.
    if (FActive && !FRestored)
        return;
    // One store, open for writing, covers the version, the placement, the links and the event
    // handler.
    TOpenStorage storage(*this, false);
    WriteInteger(FormVersionKey, FVersion);
    SavePlacement();
    if (OnSavePlacement)
        OnSavePlacement(this);
    FSaved = true;
}

void TFormPlacement::RestoreFormPlacement()
{
    // Clearing FSaved lets the next destroy save again.
    FSaved = false;
    {
        TOpenStorage storage(*this, true);
        // A missing version reads as 0. With Version 2 and a stored 1, nothing is restored; with
        // Version 0 the check always passes.
        if (ReadInteger(FormVersionKey, 0) >= FVersion) {
            RestorePlacement();
            FRestored = true;
            if (OnRestorePlacement)
                OnRestorePlacement(this);
            if (FOptions.Contains(fpActiveControl) && Form()) {
                const std::string name = ReadString(ActiveControlKey, "");
                auto* control = dynamic_cast<TWinControl*>(Form()->FindComponent(name));
                if (control && control->CanFocus())
                    Form()->SetActiveControl(control);
            }
        }
        // FRestored is set even when the stored version is too old, so the next save replaces it
        // with current values.
        FRestored = true;
    }
    // This runs after the storage guard has closed the store.
    UpdatePlacement();
}

void TFormPlacement::SavePlacement()
{
    if (TCustomForm* form = Form()) {
        WriteFormPlacement(form, FIniFile.get(), IniSection());
        if (FOptions.Contains(fpActiveControl) && form->ActiveControl())
            WriteString(ActiveControlKey, form->ActiveControl()->Name());
        WriteString(VisibleKey, FDestroying ? "1" : "0");
    }
    // A copy is walked so that a link handler may unlink itself.
    for (TIniLink* link : std::vector<TIniLink*>(FLinks))
        link->SaveToIni();
}

void TFormPlacement::RestorePlacement()
{
    if (TCustomForm* form = Form())
        ReadFormPlacement(form, FIniFile.get(), IniSection(), FOptions.Contains(fpState),
                          FOptions.Contains(fpPosition));
    for (TIniLink* link : std::vector<TIniLink*>(FLinks))
        link->LoadFromIni();
}

// ----- Links -----

void TFormPlacement::AddLink(TIniLink* Link)
{
    FLinks.push_back(Link);
    Link->FStorage = this;
}

void TFormPlacement::RemoveLink(TIniLink* Link)
{
    std::erase(FLinks, Link);
    Link->FStorage = nullptr;
}

// ----- Size limits -----

void TFormPlacement::SetMinMaxInfo(TWinMinMaxInfo* Value)
{
    // The values are copied and the argument is not kept; Assign then calls MinMaxInfoChanged.
    FWinMinMaxInfo->Assign(Value);
}

void TFormPlacement::MinMaxInfoChanged()
{
    UpdateHook();
    UpdatePlacement();
}

void TFormPlacement::SetPreventResize(bool Value)
{
    if (FPreventResize == Value)
        return;
    FPreventResize = Value;
    UpdatePreventResize();
    UpdateHook();
}

void TFormPlacement::UpdatePreventResize()
{
    TCustomForm* form = Form();
    if (!form || ComponentState().Contains(csDesigning))
        return;
    TBorderIcons icons = form->BorderIcons();
    // Lifting the lock restores maximize only when the form had it at hook-up and is not a dialog.
    if (FPreventResize)
        icons = icons - biMaximize;
    else if (FDefMaximize && form->BorderStyle() != bsDialog)
        icons = icons + biMaximize;
    form->SetBorderIcons(icons);
}

void TFormPlacement::UpdateHook()
{
    // Setting MinTrackWidth to 300 turns the hook on, and setting it back to 0 with no other
    // limits and no lock turns it off.
    const bool needed = Form() && (FPreventResize || !FWinMinMaxInfo->DefaultMinMaxInfo());
    FWinHook->SetActive(needed);
}

void TFormPlacement::UpdatePlacement()
{
    TCustomForm* form = Form();
    // Nothing is done before a window exists, while loading, or while any size rule applies.
    if (!form || !form->HandleAllocated() || ComponentState().Contains(csLoading) || FPreventResize ||
        !FWinMinMaxInfo->DefaultMinMaxInfo())
        return;
    // The minimized position and the flags are kept; only the maximized position is replaced.
    form->SetPlacementPositions(form->MinimizedPosition(), MaximizedFramePosition(form),
                                form->PlacementFlags());
}

void TFormPlacement::WndMessage(TObject* Sender, TMessage& Msg, bool& Handled)
{
    TCustomForm* form = Form();
    if (!form)
        return;
    // This handler runs after the window procedure, so for WM_NCHITTEST Msg.Result already holds
    // the procedure's answer and can be rewritten.
    if (Msg.Msg == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<TMinMaxInfo*>(Msg.LParam);
        if (!info)
            return;
        if (FPreventResize) {
            // The lock pins both track sizes to the current size, but only once the window is
            // visible; while it is hidden, the system's limits stand.
            if (form->HandleAllocated() && form->Visible()) {
                info->ptMinTrackSize = {form->Width(), form->Height()};
                info->ptMaxTrackSize = {form->Width(), form->Height()};
            }
        } else {
            const TWinMinMaxInfo& limits = *FWinMinMaxInfo;
            const auto copyLimit = [&limits](int32_t& Target, TWinMinMaxInfo::TIndex Index) {
                // Zero keeps the system's value: with only MinTrackWidth set to 300, just
                // ptMinTrackSize.X changes.
                if (limits.Value(Index) != 0)
                    Target = limits.Value(Index);
            };
            copyLimit(info->ptMaxSize.X, TWinMinMaxInfo::MaxSizeWidth);
            copyLimit(info->ptMaxSize.Y, TWinMinMaxInfo::MaxSizeHeight);
            copyLimit(info->ptMaxPosition.X, TWinMinMaxInfo::MaxPosLeft);
            copyLimit(info->ptMaxPosition.Y, TWinMinMaxInfo::MaxPosTop);
            copyLimit(info->ptMinTrackSize.X, TWinMinMaxInfo::MinTrackWidth);
            copyLimit(info->ptMinTrackSize.Y, TWinMinMaxInfo::MinTrackHeight);
            copyLimit(info->ptMaxTrackSize.X, TWinMinMaxInfo::MaxTrackWidth);
            copyLimit(info->ptMaxTrackSize.Y, TWinMinMaxInfo::MaxTrackHeight);
        }
        Msg.Result = 0;
        // Setting Handled stops any later hook on the form from seeing the message.
        Handled = true;
    } else if (Msg.Msg == WM_NCHITTEST && FPreventResize) {
        // The sizing borders answer as if they were not there.
        if (Msg.Result >= HTLEFT && Msg.Result <= HTBOTTOMRIGHT)
            Msg.Result = HTNOWHERE;
    }
}

void TFormPlacement::DeclareProperties(TProperties<TFormPlacement>& P)
{
    P.Boolean("Active", &TFormPlacement::Active, &TFormPlacement::SetActive).Default(true);
    // The getters read the raw fields, so a stream holds only names set explicitly and not the
    // computed defaults.
    P.String(
        "IniFileName", [](TFormPlacement& Self) { return Self.FIniFileName; },
        &TFormPlacement::SetIniFileName);
    P.String(
        "IniSection", [](TFormPlacement& Self) { return Self.FIniSection; }, &TFormPlacement::SetIniSection);
    P.Object("MinMaxInfo", &TFormPlacement::MinMaxInfo, &TFormPlacement::SetMinMaxInfo);
    P.Set("Options", &TFormPlacement::Options, &TFormPlacement::SetOptions, PlacementOptionNames)
        .Default(TPlacementOptions{fpState, fpPosition});
    P.Boolean("PreventResize", &TFormPlacement::PreventResize, &TFormPlacement::SetPreventResize)
        .Default(false);
    P.Enumeration("RegistryRoot", &TFormPlacement::RegistryRoot, &TFormPlacement::SetRegistryRoot,
                  PlacementRegRootNames)
        .Default(prCurrentUser);
    P.Boolean("UseRegistry", &TFormPlacement::UseRegistry, &TFormPlacement::SetUseRegistry).Default(false);
    P.Integer("Version", &TFormPlacement::Version, &TFormPlacement::SetVersion).Default(0);
    P.Event("OnRestorePlacement", &TFormPlacement::OnRestorePlacement);
    P.Event("OnSavePlacement", &TFormPlacement::OnSavePlacement);
}
