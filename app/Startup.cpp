#include "app/Startup.h"

#include "app/AboutBox.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MessageDialog.h"
#include "app/RSVForm.h"
#include "controls/ControlUtils.h"
#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Help.h"
#include "platform/ui/Version.h"

std::string GetAppDataFolder()
{
    return UserDataFolder();
}

std::string GetProgramFolder()
{
    return ProgramFolder();
}

void GetFileVersionString(const std::string& FileName, std::string& Version)
{
    // The program's version block is the build's version; no other file here carries one.
    if (!FileName.empty() && ExpandFileName(FileName) == ExpandFileName(ProgramFileName()))
        Version = ProgramFileVersion();
}

void HideAllTabs(TPageControl* PageControl)
{
    for (int32_t i = 0; i < PageControl->PageCount(); ++i)
        PageControl->Pages(i)->SetTabVisible(false);
}

void GetPrinterPixelsPerMm(TCanvas& Canvas, int32_t& Vertical, int32_t& Horizontal)
{
    const int32_t height = Canvas.GetDeviceCaps(VERTSIZE);
    const int32_t width = Canvas.GetDeviceCaps(HORZSIZE);
    Vertical = height > 0 ? Canvas.GetDeviceCaps(VERTRES) / height : 0;
    Horizontal = width > 0 ? Canvas.GetDeviceCaps(HORZRES) / width : 0;
}

bool ContainsLetter(char Letter, std::string_view Text)
{
    const char upper = AnsiUpperChar(Letter);
    for (char c : Text)
        if (AnsiUpperChar(c) == upper)
            return true;
    return false;
}

bool SettleDataFolder()
{
    const std::string folder = GetAppDataFolder();
    if (folder.empty())
        return false;
    DataFolder = folder + "/QVX";
    return true;
}

bool StartApplication()
{
    Application->Initialize();
    // Every box the platform shows looks like the program's own.
    SetMessageBoxHook(MessageBoxAsDialog);
    // What the units of the program set up before any window exists: picture classes by name,
    // the controls' cursors, the help stand-in.
    RegisterGraphicClasses();
    InitControlUtils();
    InstallHelpStandIn();
    Application->SetTitle("QVX");
    Application->SetHelpFile("QVX.HLP");
    // The comma is the decimal separator of every number text already (the base layer's fixed rule).
    if (!SettleDataFolder()) {
        ShowMessageDialog("Nelze zjistit složku s daty uživatele (chybí domovská složka)."_cp1250, mkError,
                          TMsgDlgButtons{mbOK}, 400);
        return false;
    }
    Application->CreateForm(MainForm);
    Application->CreateForm(RSVForm);
    Application->CreateForm(AboutBox);
    return true;
}

int RunApplication()
{
    if (!StartApplication())
        return 1;
    Application->Run();
    return 0;
}
