#pragma once

#include "app/WizardServices.h"

// The reference windows as the evaluation wizard reaches them: the fire-load table, the hazardous
// substances, the glossary and the law explanation.
class TReferenceWindows : public TWizardReferences {
public:
    double ChooseFireLoad(std::string& Description, bool HideValuePanels, const std::string& Caption,
                          int32_t Area) override;
    TModalResult ShowHazardousSubstances() override;
    void ShowGlossary(const std::string& Term) override;
    void CloseGlossary() override;
    bool PageHelpShown() override;
    void OpenPageHelp(int32_t PageTag) override;
    void ClosePageHelp() override;
    void ShowPageHelp(int32_t PageTag) override;
};

// The program's one set of reference windows (the program installs it with SetWizardReferences).
TReferenceWindows& ReferenceWindows();
