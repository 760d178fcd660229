#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

namespace {

// Measuring and painting on canvases need the application object; tests run without a display.
class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QGuiApplication::instance())
            return;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "richtext_support_tests";
        static char* argv[] = {name, nullptr};
        // Kept to the end of the process: cached fonts must not outlive it.
        Application = new QGuiApplication(argc, argv);
    }

    static inline QGuiApplication* Application = nullptr;
};

const auto* const GuiEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace
