#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <memory>

#include "platform/ui/Application.h"

namespace {

// One QApplication for the whole test program, offscreen. Nothing may wait for a person: the
// platform's message box answers by itself, and tests that care install their own answer.
class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "qvx_tests";
        static char* argv[] = {name, nullptr};
        FApplication = std::make_unique<QApplication>(argc, argv);
        // No desktop icon theme: every picture is the program's own, the same on every machine.
        QIcon::setThemeSearchPaths({});
        SetMessageBoxHook([](const std::string&, const std::string&, uint32_t) { return IDOK; });
        Application->Initialize();
    }
    void TearDown() override
    {
        DoneApplication();
        FApplication.reset();
    }

private:
    std::unique_ptr<QApplication> FApplication;
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

} // namespace
