#pragma once

#include <QApplication>

#include <cstdlib>

#include "platform/ui/Application.h"

// The application object a benchmark needs for windows, fonts and pictures: made once, offscreen
// unless the environment names another platform.
inline void EnsureBenchApplication(const char* Name)
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(Name), nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);
    Application->Initialize();
}
