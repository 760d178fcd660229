#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "platform/ui/Application.h"

// Fontconfig keeps some of its caches unreachable at exit; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

// One QApplication for the whole test program, offscreen. Nothing may wait for a person: the
// platform's message box answers by itself, and tests answer the application's own message box and
// input window through their hooks.
class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        FApplication = std::make_unique<QApplication>(argc, argv);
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

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

} // namespace
