/*
 * Declares TFontDialog, a common dialog that owns a font and holds options, a device and size
 * limits for Execute. It also declares the option and device enumerations together with the name
 * tables that publish them as properties.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/EnumSet.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/Messages.h"

enum TFontDialogOption {
    fdAnsiOnly,
    fdTrueTypeOnly,
    fdEffects,
    fdFixedPitchOnly,
    fdForceFontExist,
    fdNoFaceSelChange,
    fdNoOEMFonts,
    fdNoSimulations,
    fdNoSizeSel,
    fdNoStyleSel,
    fdNoVectorFonts,
    fdShowHelp,
    fdWysiwyg,
    fdLimitSize,
    fdScalableOnly,
    fdApplyButton
};
using TFontDialogOptions = TEnumSet<TFontDialogOption>;
enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };
// The names follow the enumerators one to one and in the same order. Keep both lists in step when
// adding an option.
inline const TEnumNames<TFontDialogOption> FontDialogOptionNames{
    "TFontDialogOption",
    {"fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly", "fdForceFontExist", "fdNoFaceSelChange",
     "fdNoOEMFonts", "fdNoSimulations", "fdNoSizeSel", "fdNoStyleSel", "fdNoVectorFonts", "fdShowHelp",
     "fdWysiwyg", "fdLimitSize", "fdScalableOnly", "fdApplyButton"}};
inline const TEnumNames<TFontDialogDevice> FontDialogDeviceNames{"TFontDialogDevice",
                                                                 {"fdScreen", "fdPrinter", "fdBoth"}};

using TFDApplyEvent = std::function<void(TObject* Sender, HWND Wnd)>;

class TFontDialog : public TCommonDialog {
    QVX_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    bool Execute() override;

    TFont* Font() const { return FFont.get(); }
    // Assigns into the owned font instead of replacing it, so the pointer that Font returns stays
    // the same for the dialog's whole life.
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TFontDialogOptions Options() const { return FOptions; }
    void SetOptions(TFontDialogOptions Value) { FOptions = Value; }
    TFontDialogDevice Device() const { return FDevice; }
    void SetDevice(TFontDialogDevice Value) { FDevice = Value; }
    // Point sizes the dialog accepts with fdLimitSize (0: no limit).
    int32_t MinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(int32_t Value) { FMinFontSize = Value; }
    int32_t MaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(int32_t Value) { FMaxFontSize = Value; }

    TFDApplyEvent OnApply;

    static void DeclareProperties(TProperties<TFontDialog>& P);

private:
    bool SizeAllowed(int32_t Size) const;

    // Owned by the dialog and never null, since the constructor creates it.
    std::unique_ptr<TFont> FFont;
    // The starting values match the defaults that DeclareProperties registers.
    TFontDialogOptions FOptions{fdEffects};
    TFontDialogDevice FDevice = fdScreen;
    int32_t FMinFontSize = 0;
    int32_t FMaxFontSize = 0;
};
