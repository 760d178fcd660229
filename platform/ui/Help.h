#pragma once

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Application.h"

#include <cstdint>
#include <string>

// The platform's help commands.
inline constexpr uint16_t HELP_CONTEXT = 0x0001;
inline constexpr uint16_t HELP_QUIT = 0x0002;
inline constexpr uint16_t HELP_INDEX = 0x0003;
inline constexpr uint16_t HELP_CONTENTS = 0x0003;
inline constexpr uint16_t HELP_HELPONHELP = 0x0004;
inline constexpr uint16_t HELP_SETINDEX = 0x0005;
inline constexpr uint16_t HELP_SETCONTENTS = 0x0005;
inline constexpr uint16_t HELP_CONTEXTPOPUP = 0x0008;
inline constexpr uint16_t HELP_FORCEFILE = 0x0009;
inline constexpr uint16_t HELP_CONTEXTMENU = 0x000A;
inline constexpr uint16_t HELP_FINDER = 0x000B;
inline constexpr uint16_t HELP_WM_HELP = 0x000C;
inline constexpr uint16_t HELP_SETPOPUP_POS = 0x000D;
inline constexpr uint16_t HELP_KEY = 0x0101;
inline constexpr uint16_t HELP_COMMAND = 0x0102;
inline constexpr uint16_t HELP_PARTIALKEY = 0x0105;
inline constexpr uint16_t HELP_MULTIKEY = 0x0201;
inline constexpr uint16_t HELP_SETWINPOS = 0x0203;

// What the stand-in shows.
inline constexpr const char* SHelpNotAvailable = "Nápovědu nelze na tomto systému zobrazit."_cp1250;

// The stand-in for the help viewer: the program's help files cannot be shown on this system. A
// command that would show help says so in the application's message box (through its hook, so it
// never waits in a test) and returns false; the commands that only set the viewer up or close it
// (quit, set contents, window and pop-up positions) do nothing and return true.
bool WinHelp(const std::string& HelpFile, uint16_t Command, intptr_t Data);

// Makes the stand-in the application's help handler; returns the handler it replaced.
THelpHandler InstallHelpStandIn();

// The help file's contents (the finder), through the application and its help file.
bool HelpContents();
