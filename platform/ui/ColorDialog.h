/*
 * Holds the settings of a colour common dialog: the chosen colour, which starts as black, an owned
 * list of custom colours and a set of options. DeclareProperties registers them as published
 * properties.
 */
#pragma once

#include <memory>

#include "platform/base/EnumSet.h"
#include "platform/base/StringList.h"
#include "platform/graphics/Color.h"
#include "platform/ui/CommonDialog.h"

enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TEnumSet<TColorDialogOption>;
// Listed in the enum's order, so an option added to the enum needs its name at the same place
// here.
inline const TEnumNames<TColorDialogOption> ColorDialogOptionNames{
    "TColorDialogOption", {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor"}};

class TColorDialog : public TCommonDialog {
    QVX_CLASS(TColorDialog, TCommonDialog)
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    bool Execute() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // The sixteen custom colours as "ColorA=BBGGRR" .. "ColorP=BBGGRR" (hexadecimal).
    TStrings* CustomColors() const { return FCustomColors.get(); }
    TColorDialogOptions Options() const { return FOptions; }
    void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

    static void DeclareProperties(TProperties<TColorDialog>& P);

private:
    TColor FColor = clBlack;
    // Owned by the dialog; the pointer CustomColors hands out is only borrowed and goes away with
    // the dialog.
    std::unique_ptr<TStringList> FCustomColors;
    TColorDialogOptions FOptions;
};
