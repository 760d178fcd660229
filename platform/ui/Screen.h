#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/StringList.h"
#include "platform/object/Component.h"
#include "platform/ui/Control.h"

class TCustomForm;
class TWinControl;

// A cursor shape. Null is no cursor.
struct HCURSOR__;
using HCURSOR = HCURSOR__*;

// A cursor of the program's own resources ("EX_HANDCUR"); nullptr when there is none of that name.
HCURSOR LoadCursor(const std::string& ResourceName);
// Frees a cursor made by LoadCursor; the standard cursors stay. False for no cursor.
bool DestroyCursor(HCURSOR Cursor);

// The screen: its size and resolution, the forms, the active form and control, the cursor table and
// a cursor that overrides every control's (Screen->SetCursor(crHourGlass) while busy).
class TScreen : public TComponent {
    QVX_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    int32_t Width() const;
    int32_t Height() const;
    int32_t PixelsPerInch() const;
    TRect DesktopRect() const { return Rect(0, 0, Width(), Height()); }
    TRect WorkAreaRect() const { return DesktopRect(); }

    int32_t FormCount() const { return static_cast<int32_t>(FForms.size()); }
    // The forms, the most recently activated first.
    TCustomForm* Forms(int32_t Index) const;
    int32_t CustomFormCount() const { return FormCount(); }
    TCustomForm* CustomForms(int32_t Index) const { return Forms(Index); }
    // Data modules (components that are no forms) register here to be found by name.
    int32_t DataModuleCount() const { return static_cast<int32_t>(FDataModules.size()); }
    TComponent* DataModules(int32_t Index) const;
    void AddDataModule(TComponent* DataModule);
    void RemoveDataModule(TComponent* DataModule);

    TCustomForm* ActiveForm() const { return FActiveForm; }
    TCustomForm* ActiveCustomForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    TCustomForm* FocusedForm() const { return FFocusedForm; }

    // The cursor shown over every control (crDefault: each control's own).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The cursor table: the standard cursors (negative numbers) and registered ones. An unknown
    // number gives the default cursor. Setting a number replaces (and frees) its cursor; setting
    // nullptr removes it.
    HCURSOR Cursors(int32_t Index) const;
    void SetCursors(int32_t Index, HCURSOR Handle);

    // The installed font families, in name order.
    TStrings* Fonts();

    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

    // Kept up to date by the forms.
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void MoveFormToFront(TCustomForm* Form);
    void SetFocusedForm(TCustomForm* Form) { FFocusedForm = Form; }
    void SetActive(TCustomForm* Form, TWinControl* Control);
    void ControlDestroyed(TControl* Control);
    // The screen object if it was made (nullptr before and after).
    static TScreen* Current();

private:
    std::vector<TCustomForm*> FForms;
    std::vector<TComponent*> FDataModules;
    TCustomForm* FActiveForm = nullptr;
    TCustomForm* FFocusedForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCursor FCursor = crDefault;
    bool FOverriding = false;
    std::vector<std::pair<int32_t, HCURSOR>> FCursors;
    std::unique_ptr<TStringList> FFonts;
};

TScreen& ScreenInstance();
struct TScreenAccess {
    TScreen* operator->() const { return &ScreenInstance(); }
    TScreen& operator*() const { return ScreenInstance(); }
    operator TScreen*() const { return &ScreenInstance(); }
};
inline constexpr TScreenAccess Screen{};
