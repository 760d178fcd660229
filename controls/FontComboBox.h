#pragma once

#include <memory>
#include <string>

#include "controls/OwnerDrawComboBox.h"
#include "platform/base/EnumSet.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Dialogs.h"

// Which fonts a font box lists.
enum TFontListOption {
    foAnsiOnly,
    foTrueTypeOnly,
    foFixedPitchOnly,
    foNoOEMFonts,
    foOEMFontsOnly,
    foScalableOnly,
    foNoSymbolFonts
};
using TFontListOptions = TEnumSet<TFontListOption>;
inline const TEnumNames<TFontListOption> FontListOptionNames{
    "TFontListOption",
    {"foAnsiOnly", "foTrueTypeOnly", "foFixedPitchOnly", "foNoOEMFonts", "foOEMFontsOnly", "foScalableOnly",
     "foNoSymbolFonts"}};

// The kind bits an item of a font box carries.
inline constexpr intptr_t DEVICE_FONTTYPE = 2;
inline constexpr intptr_t TRUETYPE_FONTTYPE = 4;
inline constexpr intptr_t NonSymbolFontFlag = 256;

// A sorted combo box of the installed font families, each with a glyph for its kind. Outline
// (scalable) fonts count as TrueType; there are no device-only fonts here, the printer draws with
// the screen's fonts.
class TFontComboBox : public TOwnerDrawComboBox {
    QVX_CLASS(TFontComboBox, TOwnerDrawComboBox)
public:
    explicit TFontComboBox(TComponent* AOwner);
    ~TFontComboBox() override;

    std::string FontName();
    void SetFontName(const std::string& Value);
    TFontDialogDevice Device() const { return FDevice; }
    void SetDevice(TFontDialogDevice Value);
    TFontListOptions Options() const { return FOptions; }
    void SetOptions(TFontListOptions Value);
    bool TrueTypeOnly() const { return FOptions.Contains(foTrueTypeOnly); }
    void SetTrueTypeOnly(bool Value);
    bool UseFonts() const { return FUseFonts; }
    void SetUseFonts(bool Value);

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TFontComboBox>& P);

protected:
    int32_t GetItemHeight() override;
    void PopulateList() override;
    void DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State) override;
    void Click() override;
    void Change() override;
    void Select() override;
    virtual void DoChange();
    void CreateWnd() override;

private:
    // Fills the list again, keeping FontName; the change event fires only when the name is lost.
    void Reset();
    void KeepFontName(const std::string& Name);
    void SelectFontName(const std::string& Name);

    TFontDialogDevice FDevice = fdScreen;
    TFontListOptions FOptions;
    bool FUseFonts = false;
    std::string FPendingName;
    std::unique_ptr<TBitmap> FTrueTypeGlyph;
    std::unique_ptr<TBitmap> FDeviceGlyph;
};
