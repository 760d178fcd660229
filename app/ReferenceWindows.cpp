/*
 * Implements the wizard's reference interface by passing most calls on to the free functions of
 * the form units. Page help is answered from the HelpForm global.
 */
#include "app/ReferenceWindows.h"

#include "app/DefiniceForm.h"
#include "app/FormNebLatky.h"
#include "app/FormTNPZ.h"
#include "app/HelpForm.h"

double TReferenceWindows::ChooseFireLoad(std::string& Description, bool HideValuePanels,
                                         const std::string& Caption, int32_t Area)
{
    return ::ChooseFireLoad(Description, HideValuePanels, Caption, Area);
}

TModalResult TReferenceWindows::ShowHazardousSubstances()
{
    return ::ShowHazardousSubstances();
}

void TReferenceWindows::ShowGlossary(const std::string& Term)
{
    ::ShowGlossary(Term);
}

void TReferenceWindows::CloseGlossary()
{
    ::CloseGlossary();
}

bool TReferenceWindows::PageHelpShown()
{
    // Page help counts as shown while the HelpForm global is non-null, whether or not that form is
    // visible.
    return HelpForm != nullptr;
}

void TReferenceWindows::OpenPageHelp(int32_t PageTag)
{
    OpenHelpForm(PageTag);
}

void TReferenceWindows::ClosePageHelp()
{
    CloseHelpForm();
}

void TReferenceWindows::ShowPageHelp(int32_t PageTag)
{
    ::ShowPageHelp(PageTag);
}

TReferenceWindows& ReferenceWindows()
{
    // A function-local static, built on the first call; every later call returns the same object.
    static TReferenceWindows windows;
    return windows;
}
