// Widgets need a QApplication for the whole test run; the tests themselves run
// on its thread, which is the user-interface thread.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
class QtApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "app_test";
        static char *argv[] = { name, nullptr };
        m_app = std::make_unique<QApplication>(argc, argv);
    }

    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment *const environment
    = testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
} // namespace
