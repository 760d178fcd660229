#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

// Fontconfig keeps some of its caches unreachable at exit; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

// Pictures become graphics, which want the application object; tests run without a display.
class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QGuiApplication::instance())
            return;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "richtext_rtf_reader_tests";
        static char* argv[] = {name, nullptr};
        Application = new QGuiApplication(argc, argv);
    }

    static inline QGuiApplication* Application = nullptr;
};

const auto* const GuiEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace
