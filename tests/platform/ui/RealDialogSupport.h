#pragma once

// The toolkit's own dialogs shown for real (no test hook): a person's hand in the open window, and the
// user's documents folder where they start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/CommonDialog.h"

// Runs Show (an Execute, or a command that calls one) while Person waits for the modal dialog window
// to show; Person gets it and must close it (a window left open is a failure, and is cancelled).
inline void WithShownDialog(const std::function<void()>& Show, const std::function<void(QDialog&)>& Person)
{
    const TDialogHook hook = SetDialogHook(nullptr);
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        watch.stop();
        Person(*window);
        if (window->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            window->reject();
        }
    });
    watch.start();
    Show();
    SetDialogHook(hook);
}

// Folder/Dokumenty as the desktop's documents folder (XDG user folders) while it lives.
class TDocumentsFolder {
public:
    explicit TDocumentsFolder(const std::string& Folder) : Path(Folder + "/Dokumenty")
    {
        std::filesystem::create_directories(Path);
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            FOldConfig = old;
        setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
        std::ofstream(Folder + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << Path << "\"\n";
    }
    ~TDocumentsFolder()
    {
        if (FOldConfig)
            setenv("XDG_CONFIG_HOME", FOldConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    TDocumentsFolder(const TDocumentsFolder&) = delete;
    TDocumentsFolder& operator=(const TDocumentsFolder&) = delete;

    const std::string Path;

private:
    std::optional<std::string> FOldConfig;
};
