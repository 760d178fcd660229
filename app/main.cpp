#include <QApplication>

#include "app/Startup.h"
#include "platform/ui/Application.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // RTF pasted or inserted into the editors becomes part of the document.
    RegisterRTFReaderBridge();
    const int exitCode = RunApplication();
    // The forms go while Qt is still there.
    DoneApplication();
    return exitCode;
}
