// Timers and child processes need an application object, not a display: the
// tests run on its thread, with no GUI platform at all.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
class CoreApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "core_app_test";
        static char *argv[] = { name, nullptr };
        m_app = std::make_unique<QCoreApplication>(argc, argv);
    }

    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};

[[maybe_unused]] testing::Environment *const environment
    = testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);
} // namespace
