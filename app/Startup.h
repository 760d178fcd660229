#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TCanvas;
class TPageControl;

// The per-user application-data folder (the data folder of the base layer, which an environment
// variable overrides); empty when the user has none.
std::string GetAppDataFolder();
// The folder of the program file, with the trailing "/".
std::string GetProgramFolder();
// The FileVersion text of the file's version block. Only the program file carries one; for any
// other file Version keeps the value it had.
void GetFileVersionString(const std::string& FileName, std::string& Version);
// Hides the tab of every page; the pages are then switched by program only.
void HideAllTabs(TPageControl* PageControl);
// Pixels per millimetre of the device, by integer division; 0 for a device without a size.
void GetPrinterPixelsPerMm(TCanvas& Canvas, int32_t& Vertical, int32_t& Horizontal);
// True when a character of the text equals the letter, both compared after upper-casing.
bool ContainsLetter(char Letter, std::string_view Text);

// Sets DataFolder to the per-user data folder + "/QVX" (the folder is not created here). False
// when there is no per-user folder; the caller reports it and stops.
bool SettleDataFolder();

// The start-up sequence up to the message loop: application title and help file, the data folder,
// then the main window and the about box. False (after saying so) when the user has no data folder.
bool StartApplication();
// StartApplication, then the message loop until the main window closes. Returns the exit code.
int RunApplication();
