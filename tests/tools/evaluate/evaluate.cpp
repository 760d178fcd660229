// evaluate ANSWERS [--protocol [--rtf]]
//
// Runs the evaluation wizard without showing it, as the main window's update command does, on the
// WizardAnswers text in the file ANSWERS, and prints in UTF-8 one result per line: "state=<n>",
// "category=<n>", "letters=<text>", "firefighters=<n>", "justification:", then the justification's
// lines. With --protocol it composes the protocol as the main window does (without an establishment
// or section: their texts are empty) and prints "protocol:" and its paragraphs, one a line; with
// --rtf as well, the protocol's RTF instead. The catalogue is opened in a data folder of its own,
// removed at the end.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Classification.h"
#include "app/Globals.h"
#include "app/ProtocolComposer.h"
#include "app/Wizard.h"
#include "app/WizardServices.h"
#include "controls/RichEdit.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace {

constexpr int64_t MaxAnswersSize = 16 * 1024 * 1024;

int Usage()
{
    std::fprintf(stderr, "usage: evaluate ANSWERS [--protocol [--rtf]]\n");
    return 2;
}

// The protocol of the result composed into a rich edit, printed as its paragraphs or its RTF.
void PrintProtocol(const TClassification& Result, bool Rtf)
{
    TForm host(nullptr);
    host.SetBounds(0, 0, 800, 600);
    auto* editor = new TExRichEdit(&host);
    editor->SetParent(&host);
    editor->SetBounds(0, 0, 780, 580);
    editor->Font()->SetName("Arial");
    WriteProtocol(*editor, ProtocolParagraphs(Result, TProtocolPlace{}, DateToStr(Date())));
    std::printf("protocol:\n");
    if (Rtf) {
        TMemoryStream stream;
        editor->Lines()->SaveAs(stream, true);
        std::fwrite(stream.Bytes().data(), 1, stream.Bytes().size(), stdout);
        std::printf("\n");
        return;
    }
    TStrings* lines = editor->Lines();
    for (int32_t i = 0; i < lines->Count(); ++i)
        std::printf("%s\n", Cp1250ToUtf8(lines->Get(i)).c_str());
}

} // namespace

int main(int argc, char* argv[])
{
    std::string answersFile;
    bool protocol = false;
    bool rtf = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--protocol")
            protocol = true;
        else if (arg == "--rtf")
            rtf = true;
        else if (answersFile.empty() && !arg.starts_with("--"))
            answersFile = arg;
        else
            return Usage();
    }
    if (answersFile.empty() || (rtf && !protocol))
        return Usage();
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
        if (protocol)
            PrintProtocol(result, rtf);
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
