#pragma once

#include <cstdint>
#include <string>

class TMemoryStream;
class TWizardForm;

// The wizard window while a run is going on (the classification reads it); null otherwise.
extern TWizardForm* WizardForm;
// The answers of the fire section being evaluated, as WizardAnswers text: filled by the evaluation
// command before RunWizard, replaced by it with the new answers. Owned by the command that made it.
extern TMemoryStream* WizardAnswersStream;

// One run of the evaluation wizard over WizardAnswersStream: loads every page from it, shows the
// wizard modally when Show is set (State becomes 2 only when the user finishes on the last page) or
// classifies at once when not (State 2), and always writes every page's answers and the last active
// page back into the stream, also after an interrupted run (State 1). FileName is the scratch file
// the caller names; the answers never come from or go to it. The state is shown on the main window.
void RunWizard(const std::string& FileName, int32_t& State, bool Show);

// Clears the wizard's justification memo and runs the installed classification on the answers the
// wizard holds (hidden answers as their pages start).
void RunClassification();
