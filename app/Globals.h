#pragma once

#include <string>

// Process-wide values of the application, settled by the start-up sequence (Startup.h) and fixed for
// the whole run. The program's own folder is the base layer's ProgramFolder() (with the trailing "/").

// Folder of every file the user creates: the database list, the saved databases ("QVX_data"), the
// work copies ("Temp"), the substance catalogue and the wizard's scratch file. No trailing "/".
extern std::string DataFolder;

// "Verze " followed by the program file's version; shown in the main window's status bar and the
// about box.
extern std::string VersionText;
