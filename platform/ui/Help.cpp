/*
 * WinHelp returns true for the set-up and quit commands; every other command shows the
 * application's information box and returns false. InstallHelpStandIn makes WinHelp the help
 * handler.
 */
#include "platform/ui/Help.h"

bool WinHelp(const std::string& HelpFile, uint16_t Command, intptr_t Data)
{
    switch (Command) {
    case HELP_QUIT:
    case HELP_SETCONTENTS:
    case HELP_SETWINPOS:
    case HELP_SETPOPUP_POS:
        return true;
    default:
        // Nothing was shown, so the call did not succeed.
        Application->MessageBox(SHelpNotAvailable, Application->Title(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
}

THelpHandler InstallHelpStandIn()
{
    return SetHelpHandler(&WinHelp);
}

bool HelpContents()
{
    return Application->HelpCommand(HELP_FINDER, 0);
}
