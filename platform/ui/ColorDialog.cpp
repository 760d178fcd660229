/*
 * Runs Qt's colour dialog for the component. Its 16 custom colours are kept in a string list as
 * entries ColorA to ColorP, each holding six hex digits. They are loaded into QColorDialog's
 * process-wide custom slots before the dialog opens and read back if it is accepted. A cancelled
 * dialog, or a hook that answers false, puts both the colour and the list back as they were before
 * Execute.
 */
#include "platform/ui/ColorDialog.h"

#include <QApplication>
#include <QColorDialog>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/StdWidgets.h"

namespace {

std::string CustomColorName(int Index)
{
    // Index 0 gives "ColorA" and 15 gives "ColorP".
    return std::string("Color") + static_cast<char>('A' + Index);
}

} // namespace

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>())
{
}
TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute()
{
    const TColor savedColor = FColor;
    const std::string savedCustom = FCustomColors->Text();
    bool answer = false;
    DoShow();
    if (!AnsweredByHook(answer)) {
        // Only values that parse fully as hex and fit in 24 bits are loaded; missing or malformed
        // entries leave Qt's slot as it is.
        for (int i = 0; i < 16; ++i) {
            const std::string value = FCustomColors->Values(CustomColorName(i));
            char* end = nullptr;
            const unsigned long rgb = std::strtoul(value.c_str(), &end, 16);
            if (!value.empty() && end && *end == '\0' && rgb <= 0xFFFFFF)
                QColorDialog::setCustomColor(i, ToQColor(static_cast<TColor>(rgb)));
        }
        QColorDialog dialog(ToQColor(FColor), QApplication::activeWindow());
        // Forces Qt's own dialog, whose custom slots are the ones set above.
        dialog.setOption(QColorDialog::DontUseNativeDialog, true);
        answer = dialog.exec() == QDialog::Accepted;
        if (answer) {
            FColor = FromQColor(dialog.currentColor());
            for (int i = 0; i < 16; ++i) {
                char hex[8];
                // "%.6x" pads to six digits, e.g. 0xFF becomes "0000ff". The 8-byte buffer holds
                // six digits and the NUL.
                std::snprintf(hex, sizeof hex, "%.6x",
                              static_cast<unsigned>(FromQColor(QColorDialog::customColor(i))));
                FCustomColors->SetValue(CustomColorName(i), hex);
            }
        }
    }
    DoClose();
    // Restores the colour and the list, including any changes DoShow or DoClose made.
    if (!answer) {
        FColor = savedColor;
        FCustomColors->SetText(savedCustom);
    }
    return answer;
}

void TColorDialog::DeclareProperties(TProperties<TColorDialog>& P)
{
    P.Integer("Color", &TColorDialog::Color, &TColorDialog::SetColor).Type("TColor").Default(clBlack);
    P.Strings("CustomColors", &TColorDialog::CustomColors);
    P.Set("Options", &TColorDialog::Options, &TColorDialog::SetOptions, ColorDialogOptionNames)
        .Default(TColorDialogOptions{});
}
