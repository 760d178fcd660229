#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Form.h"

struct TAnswers;
class TStrings;

// What the evaluation wizard reaches outside itself: the windows with reference content and the
// classification with its protocol. The program installs them; without them the wizard still runs
// (its table buttons and help buttons do nothing, and a finished run only stores its answers).

// The reference windows the wizard opens.
class TWizardReferences {
public:
    virtual ~TWizardReferences() = default;
    // The fire-load table with the caller's caption, limited to an area (2 and 4 production, 3
    // administration, schools and health care, anything else all): the chosen value in kg/m2 and the
    // chosen activity's text in Description, or -1.0 when the user closed it without a choice.
    virtual double ChooseFireLoad(std::string& Description, bool HideValuePanels, const std::string& Caption,
                                  int32_t Area) = 0;
    // The selected hazardous substances: mrOk for "the substance is in the list", anything else for not.
    virtual TModalResult ShowHazardousSubstances() = 0;
    // The glossary, at the term when it is not empty.
    virtual void ShowGlossary(const std::string& Term) = 0;
    virtual void CloseGlossary() = 0;
    // The law-explanation window: open or not, opened (not modal) with the help of a page tag, closed,
    // and showing the help of a page tag while it is open.
    virtual bool PageHelpShown() = 0;
    virtual void OpenPageHelp(int32_t PageTag) = 0;
    virtual void ClosePageHelp() = 0;
    virtual void ShowPageHelp(int32_t PageTag) = 0;
};

// The windows in use (not owned; nullptr: none). Returns the previous ones.
TWizardReferences* SetWizardReferences(TWizardReferences* References);
TWizardReferences* WizardReferences();

// The classification and the protocol composer: called when an evaluation is finished, with the
// answers as they count (hidden answers at their pages' start values) and the wizard's justification
// memo (BMemo, cleared before) to write the justification into. Returns the previous one.
using TRunClassification = std::function<void(const TAnswers& Answers, TStrings& Justification)>;
TRunClassification SetRunClassification(TRunClassification Handler);
const TRunClassification& RunClassificationHandler();
