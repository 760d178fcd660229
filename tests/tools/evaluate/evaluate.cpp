// evaluate ANSWERS [--protocol OUT.rtf]
//
// Runs the evaluation wizard without showing it, as the main window's update command does, on the
// WizardAnswers text in the file ANSWERS, and prints in UTF-8 one result per line: "state=<n>", then
// what the classification gives. The catalogue is opened in a data folder of its own, removed at the
// end.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Globals.h"
#include "app/Wizard.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/ui/Application.h"

namespace {

constexpr int64_t MaxAnswersSize = 16 * 1024 * 1024;

int Usage()
{
    std::fprintf(stderr, "usage: evaluate ANSWERS [--protocol OUT.rtf]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    std::string answersFile;
    std::string protocolFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--protocol" && i + 1 < argc)
            protocolFile = argv[++i];
        else if (answersFile.empty() && !arg.starts_with("--"))
            answersFile = arg;
        else
            return Usage();
    }
    if (answersFile.empty())
        return Usage();
    if (!protocolFile.empty()) {
        std::fprintf(stderr, "evaluate: the protocol composer is not part of this program yet\n");
        return 1;
    }
    std::string bytes;
    if (ReadWholeFile(answersFile, MaxAnswersSize, bytes) != TFileReadResult::Loaded) {
        std::fprintf(stderr, "evaluate: cannot read %s\n", answersFile.c_str());
        return 1;
    }

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    Application->Initialize();
    std::string folder = (std::filesystem::temp_directory_path() / "qvx-evaluate-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "evaluate: cannot make a data folder\n");
        return 1;
    }
    DataFolder = folder;
    int exitCode = 0;
    try {
        TMemoryStream stream(bytes);
        WizardAnswersStream = &stream;
        int32_t state = 0;
        RunWizard(DataFolder + "/BackUp.bc", state, false);
        WizardAnswersStream = nullptr;
        std::printf("state=%d\n", state);
    } catch (const Exception& error) {
        std::fprintf(stderr, "evaluate: %s\n", error.what());
        exitCode = 1;
    }
    WizardAnswersStream = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    DoneApplication();
    return exitCode;
}
