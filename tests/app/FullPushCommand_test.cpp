// "Reenviar todos os produtos": the catalog run of the window's command, as a
// full push, against an ERP test database and the local store.
#include "app/RunSchedule.h"
#include "app/uMain.h"
#include "catalog/Integrate.h"
#include "data/Tdm.h"
#include "localstore/LocalStore.h"
#include "orders/Orders.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// Reads the literal as UTF-8, so accented text such as 'Guaraná' and "Resumo: " match what the
// program writes.
QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// batchesOfRunFrom counts PUT requests to this path, and that count is what each expectation
// measures.
const std::string batchPath = "/wp-json/wc/v3/products/batch";

class FullPushCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workDir.isValid());
        previousDir = QDir::currentPath();
        // The working directory is a fresh temporary folder; TearDown puts the previous one back.
        QDir::setCurrent(workDir.path());
        store.start();
        // One group and one product with prd_wordpress 'S' in the test database, so a full push
        // has exactly one product to send.
        db.run(str("insert into tb_prod_grupo (pgru_id, pgru_empresa, pgru_descricao) "
                   "values (3, 1, 'Bebidas');\n"
                   "insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_preco_venda, "
                   "prd_wordpress, prd_grupo) values (42, 1, 'Guaraná', 10.5, 'S', 3);\n"));
        dm = new Tdm;
        // The settings point at the test database and at the local store's URL and keys before the
        // window is created.
        pointSettingsAtTestServers();
        window = std::make_unique<TfrmMain>(workDir.path());
        window->setJobs(integrate, Orders);
        dm->setReporter(&window->reporter());
        window->show();
    }

    void TearDown() override
    {
        // Teardown is roughly SetUp in reverse: the window goes first, the store stops after it,
        // and the working directory comes back last.
        window.reset();
        dm->setReporter(nullptr);
        dm->cdsSettings.close();
        delete dm;
        dm = nullptr;
        store.stop();
        QDir::setCurrent(previousDir);
    }

    void pointSettingsAtTestServers()
    {
        pointSettingsAt(db.path(), QString::fromStdString(store.baseUrl()),
            QString::fromStdString(store.config().consumerKey),
            QString::fromStdString(store.config().consumerSecret));
    }

    // Each finished run adds a "Resumo: " line to the log, so a higher count marks a run's end.
    int summaries() const { return int(window->mmLog->toPlainText().count(str("Resumo: "))); }

    // Starts a catalog run and waits for its end; what the store was asked meanwhile.
    std::size_t batchesOfRunFrom(const std::function<void()> &command)
    {
        // Cleared first, so the journal holds only the requests made by this run.
        store.journal().clear();
        const int before = summaries();
        command();
        // A run counts as over only when a new summary has appeared and Button1 is enabled again,
        // with 15 s allowed.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return summaries() > before && window->Button1->isEnabled(); }, 15000));
        std::size_t batches = 0;
        for (const auto &entry : store.journal().entries())
            batches += entry.method == "PUT" && entry.path == batchPath;
        return batches;
    }

    void clickButton1() { window->Button1->click(); }
    void triggerFullPush() { window->Reenviartodos1->trigger(); }

    QTemporaryDir workDir;
    QString previousDir;
    TestDb db;
    localstore::LocalStore store;
    std::unique_ptr<TfrmMain> window;
};
} // namespace

TEST_F(FullPushCommandTest, SendsEverythingOnceAndARefusedCommandLeavesNoRequestBehind)
{
    // A first run sends the product in one batch; a later Button1 run sends no batch.
    ASSERT_EQ(batchesOfRunFrom([this] { clickButton1(); }), 1u); // the first full push
    EXPECT_EQ(batchesOfRunFrom([this] { clickButton1(); }), 0u);

    // The full push sends the product again, even though the run just before it sent nothing.
    EXPECT_EQ(batchesOfRunFrom([this] { triggerFullPush(); }), 1u);
    EXPECT_EQ(batchesOfRunFrom([this] { clickButton1(); }), 0u);

    // Asked for while a run is in progress: refused, and not kept for later.
    EXPECT_EQ(batchesOfRunFrom([this] {
        clickButton1();
        // The run started by the click must still be going, so the full push asked for right after
        // it finds the schedule busy.
        EXPECT_TRUE(window->schedule().isBusy());
        triggerFullPush();
    }),
        0u);
    // No batch here shows that the refused full push was not queued to run later.
    EXPECT_EQ(batchesOfRunFrom([this] { clickButton1(); }), 0u);
}
