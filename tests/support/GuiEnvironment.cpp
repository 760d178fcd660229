#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

namespace {

// Painting on images and loading fonts need the application object; tests run without a display.
class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QGuiApplication::instance())
            return;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "qvx_tests";
        static char* argv[] = {name, nullptr};
        // Kept to the end of the process: cached fonts must not outlive it.
        new QGuiApplication(argc, argv);
    }
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace
