#include <QApplication>

#include "app/Startup.h"
#include "platform/ui/Application.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int exitCode = RunApplication();
    // The forms go while Qt is still there.
    DoneApplication();
    return exitCode;
}
