// evaluate ANSWERS [--protocol OUT.rtf]
//
// Runs the evaluation wizard without showing it, as the main window's update command does, on the
// WizardAnswers text in the file ANSWERS, and prints in UTF-8 one result per line: "state=<n>",
// "category=<n>", "letters=<text>", "firefighters=<n>", "justification:", then the justification's
// lines. The catalogue is opened in a data folder of its own, removed at the end.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Classification.h"
#include "app/Globals.h"
#include "app/Wizard.h"
#include "app/WizardServices.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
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
        TClassification result;
        SetRunClassification([&](const TAnswers& Answers, TStrings& Justification) {
            result = ClassifyActivity(Answers);
            for (const std::string& line : result.Justification)
                Justification.Add(line);
        });
        TMemoryStream stream(bytes);
        WizardAnswersStream = &stream;
        int32_t state = 0;
        RunWizard(DataFolder + "/BackUp.bc", state, false);
        WizardAnswersStream = nullptr;
        std::printf("state=%d\n", state);
        std::printf("category=%d\n", result.Category);
        std::printf("letters=%s\n", Cp1250ToUtf8(result.Letters).c_str());
        std::printf("firefighters=%d\n", result.FirefighterHazard);
        std::printf("justification:\n");
        for (const std::string& line : result.Justification)
            std::printf("%s\n", Cp1250ToUtf8(line).c_str());
    } catch (const Exception& error) {
        std::fprintf(stderr, "evaluate: %s\n", error.what());
        exitCode = 1;
    }
    WizardAnswersStream = nullptr;
    SetRunClassification(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    DoneApplication();
    return exitCode;
}
