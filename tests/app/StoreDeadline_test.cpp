#include "VisibleErrorBox.h"
#include "app/uMain.h"
#include "catalog/Integrate.h"
#include "data/Tdm.h"
#include "localstore/LocalStore.h"
#include "orders/Orders.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {
QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// Only there so that a broken run fails the test instead of hanging it.
constexpr int hangGuardMs = 15000;

bool eventually(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, hangGuardMs);
}

// The program's window with its real jobs, its settings pointing at an ERP
// test database and at a local store whose every answer drips a byte at a
// time; calls may last one second.
class StoreDeadlineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workDir.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(workDir.path());
        QApplication::setQuitOnLastWindowClosed(false);
        store.faults().add("*", "/wp-json/.*", localstore::Fault::drip(200ms));
        store.start();

        dm = new Tdm;
        dm->restClient.transport().setDeadline(CallDeadline::Ordinary, 1s);
        dm->restClient.transport().setDeadline(CallDeadline::Long, 1s);
        dm->restClient.retries().setWait([](std::chrono::seconds) {}); // repeats go at once
        pointSettingsAtTestServers();
    }

    void TearDown() override
    {
        if (window)
            eventually([this] {
                if (QMessageBox *box = visibleErrorBox())
                    box->button(QMessageBox::Ok)->click();
                return window->Button1->isEnabled();
            });
        window.reset();
        dm->setReporter(nullptr);
        dm->conection.close();
        // Closing writes the settings back into the working folder: the test's own.
        dm->cdsSettings.close();
        delete dm;
        dm = nullptr;
        store.stop();
        QApplication::setQuitOnLastWindowClosed(true);
        QDir::setCurrent(previousDir);
    }

    // As start-up shows it: no settings file in the working folder, so the
    // settings stay as the test set them.
    void openWindow()
    {
        window = std::make_unique<TfrmMain>(workDir.path());
        window->setJobs(integrate, Orders);
        dm->setReporter(&window->reporter());
        window->show();
    }

    void pointSettingsAtTestServers()
    {
        pointSettingsAt(db.path(), QString::fromStdString(store.baseUrl()),
            QString::fromStdString(store.config().consumerKey),
            QString::fromStdString(store.config().consumerSecret));
    }

    QTemporaryDir workDir;
    QString previousDir;
    TestDb db;
    localstore::LocalStore store;
    std::unique_ptr<TfrmMain> window;
};
} // namespace

TEST_F(StoreDeadlineTest, ClosingDuringARunHeldByTheStoreEndsOnceTheCallHitsItsDeadline)
{
    const struct {
        const char *name;
        QPushButton *TfrmMain::*button;
    } cases[] = {
        { "catalog run", &TfrmMain::Button1 },
        { "order run", &TfrmMain::Button2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openWindow();
        store.journal().clear();
        ((*window).*c.button)->click();
        // The run is inside its first store call.
        ASSERT_TRUE(eventually([this] { return !store.journal().entries().empty(); }));

        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        QMessageBox *box = nullptr;
        ASSERT_TRUE(eventually([&box] { return (box = visibleErrorBox()) != nullptr; }));
        EXPECT_EQ(box->text(),
            str("A loja não terminou de responder em 1 s; a chamada foi interrompida."));
        box->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(eventually([this] { return !window->isVisible(); }));
    }
}
