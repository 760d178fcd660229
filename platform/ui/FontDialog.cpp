#include "platform/ui/FontDialog.h"

#include <QApplication>
#include <QFontDialog>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/StdWidgets.h"

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

bool TFontDialog::SizeAllowed(int32_t Size) const
{
    if (!FOptions.Contains(fdLimitSize))
        return true;
    return (FMinFontSize <= 0 || Size >= FMinFontSize) && (FMaxFontSize <= 0 || Size <= FMaxFontSize);
}

bool TFontDialog::Execute()
{
    TFont saved;
    saved.Assign(FFont.get());
    bool answer = false;
    DoShow();
    if (AnsweredByHook(answer)) {
        // The dialog does not close with a size outside the limits.
        if (answer && !SizeAllowed(FFont->Size()))
            answer = false;
    } else {
        QFontDialog dialog(ToQFont(*FFont), QApplication::activeWindow());
        QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
        if (FOptions.Contains(fdScalableOnly) || FOptions.Contains(fdTrueTypeOnly))
            options |= QFontDialog::ScalableFonts;
        if (FOptions.Contains(fdFixedPitchOnly))
            options |= QFontDialog::MonospacedFonts;
        dialog.setOptions(options);
        answer = dialog.exec() == QDialog::Accepted;
        if (answer) {
            QFont chosen = dialog.selectedFont();
            if (FOptions.Contains(fdLimitSize) && chosen.pointSize() > 0) {
                int size = chosen.pointSize();
                if (FMinFontSize > 0)
                    size = std::max(size, FMinFontSize);
                if (FMaxFontSize > 0)
                    size = std::min(size, FMaxFontSize);
                chosen.setPointSize(size);
            }
            AssignQFont(*FFont, chosen);
        }
    }
    DoClose();
    if (!answer)
        FFont->Assign(&saved);
    return answer;
}

void TFontDialog::DeclareProperties(TProperties<TFontDialog>& P)
{
    P.Enumeration("Device", &TFontDialog::Device, &TFontDialog::SetDevice, FontDialogDeviceNames)
        .Default(fdScreen);
    P.Object("Font", &TFontDialog::Font, &TFontDialog::SetFont);
    P.Integer("MaxFontSize", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize).Default(0);
    P.Integer("MinFontSize", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize).Default(0);
    P.Set("Options", &TFontDialog::Options, &TFontDialog::SetOptions, FontDialogOptionNames)
        .Default(TFontDialogOptions{fdEffects});
    P.Event("OnApply", &TFontDialog::OnApply);
}
