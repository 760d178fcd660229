/*
 * Keeps the installed reference windows (not owned) and classification handler in file-scope
 * slots; each setter swaps in the new value and returns the previous one, so a caller can restore
 * it.
 */
#include "app/WizardServices.h"

#include <utility>

namespace {

TWizardReferences* References = nullptr;
TRunClassification Classification;

} // namespace

TWizardReferences* SetWizardReferences(TWizardReferences* NewReferences)
{
    return std::exchange(References, NewReferences);
}

TWizardReferences* WizardReferences()
{
    return References;
}

TRunClassification SetRunClassification(TRunClassification Handler)
{
    return std::exchange(Classification, std::move(Handler));
}

const TRunClassification& RunClassificationHandler()
{
    return Classification;
}
