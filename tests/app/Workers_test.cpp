/*
 * Tests how TfrmMain runs its catalog and orders jobs, using FakeJob objects that hold their run
 * until the test lets them go. A button, a menu action or a timer tick starts its job on a worker
 * thread named QuentaraIntegracao. During a run the buttons and top menu items are disabled and
 * the job's own timer stops. An orders tick during a catalog run makes orders start right after
 * it. Job errors show a non-modal box that holds the run until Ok, and closing or destroying the
 * window waits for the run. The last tests drive Worker directly.
 */
#include "VisibleErrorBox.h"
#include "app/IntervalTimer.h"
#include "app/Worker.h"
#include "app/uMain.h"
#include "data/LogFile.h"
#include "data/LogFileReporter.h"
#include "data/Reporter.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "widgets/AppTitle.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
QString str(const char *s)
{
    return QString::fromUtf8(s);
}

const QString busyText
    = str("Aguarde... Processando. Não feche o integrador e não desligue o computador.");

// Only there so that a broken run fails the test instead of hanging it.
constexpr int hangGuardMs = 10000;

bool eventually(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, hangGuardMs);
}

// A job that holds its worker until the test lets it finish, then throws what
// it was told to.
class FakeJob {
public:
    // The lambda captures this. The fixture declares catalog and orders before window, so the
    // window is destroyed first.
    TfrmMain::Job job()
    {
        return [this] {
            run();
        };
    }

    bool waitUntilStarted()
    {
        // tryAcquire takes one permit per run start, so each successful wait matches one run; it
        // gives up after the hang guard.
        return eventually([this] { return m_started.tryAcquire(); });
    }
    // Permits add up, so a release made before a run lets that run pass without stopping.
    void finish() { m_finish.release(); }

    int runs() const { return m_runs; }
    bool ended() const { return m_ended; }
    QString threadName() const
    {
        // The name is written on the worker and read on the window thread, so both sides lock.
        QMutexLocker lock(&m_mutex);
        return m_threadName;
    }
    bool ranOnWindowThread() const { return m_onWindowThread; }

    // Set before the run starts; called once the job is let go.
    std::function<void()> thenThrow;

private:
    void run()
    {
        ++m_runs;
        {
            QMutexLocker lock(&m_mutex);
            // Later compared with "QuentaraIntegracao", the name the window gives its worker
            // thread.
            m_threadName = QThread::currentThread()->objectName();
        }
        m_onWindowThread = QThread::currentThread() == qApp->thread();
        // Signals the start before it waits, so the test sees the run begin while the job is still
        // held.
        m_started.release();
        m_finish.acquire();
        // Set before throwing, so ended() is true even for runs that end in an error.
        m_ended = true;
        if (thenThrow)
            thenThrow();
    }

    QSemaphore m_started;
    QSemaphore m_finish;
    std::atomic<int> m_runs = 0;
    std::atomic<bool> m_ended = false;
    std::atomic<bool> m_onWindowThread = false;
    mutable QMutex m_mutex;
    QString m_threadName;
};

// The main window as start-up leaves it, shown, with fake jobs; started in an
// empty working directory so that no settings are loaded.
class WorkersTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workDir.isValid());
        previousDir = QDir::currentPath();
        // An empty temporary working folder, so start-up finds no settings file there.
        QDir::setCurrent(workDir.path());
        // Closing the window must not end the test program's event loop.
        QApplication::setQuitOnLastWindowClosed(false);
        dm = new Tdm;
        window = std::make_unique<TfrmMain>(workDir.path());
        window->setJobs(catalog.job(), orders.job());
        // Makes the window's reporter the one that dm reports to.
        dm->setReporter(&window->reporter());
        window->show();
    }

    void TearDown() override
    {
        // Lets any run still held end, so that the window can go.
        if (window)
            eventually([this] {
                catalog.finish();
                orders.finish();
                if (QMessageBox *box = visibleErrorBox())
                    box->button(QMessageBox::Ok)->click();
                return window->Button1->isEnabled();
            });
        // The window goes first, then dm, which it was reporting through.
        window.reset();
        delete dm;
        dm = nullptr;
        QApplication::setQuitOnLastWindowClosed(true);
        QDir::setCurrent(previousDir);
    }

    TfrmMain &w() { return *window; }

    QList<QAction *> topMenuItems() const { return window->mm->actions(); }

    // The catalog run uses Timer and the orders run uses timerOrders.
    IntervalTimer *timerOf(bool catalogRun) { return catalogRun ? w().Timer : w().timerOrders; }

    // Every command, whether its control is enabled or not, and a stray tick
    // of the running job's own timer.
    void requestEveryRun(bool catalogRuns)
    {
        w().Button1->click();
        w().Forarintegrao1->trigger();
        w().Button2->click();
        w().VerificarProdutos1->trigger();
        // Emitting timeout directly simulates a tick even while this timer is stopped.
        Q_EMIT timerOf(catalogRuns)->timeout();
    }

    // The running job's timer waits for the run's end; the other keeps counting.
    void expectBusy(bool catalogRuns = true)
    {
        EXPECT_EQ(w().lblStatus->text(), busyText);
        EXPECT_FALSE(w().Button1->isEnabled());
        EXPECT_FALSE(w().Button2->isEnabled());
        for (const QAction *item : topMenuItems())
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        EXPECT_FALSE(timerOf(catalogRuns)->isActive());
        EXPECT_TRUE(timerOf(!catalogRuns)->isActive());
    }

    bool isIdle() { return w().Button1->isEnabled() && w().Button2->isEnabled(); }

    void expectIdle()
    {
        EXPECT_EQ(w().lblStatus->text(), QString());
        EXPECT_EQ(w().Progress->value(), 0);
        EXPECT_TRUE(w().Button1->isEnabled());
        EXPECT_TRUE(w().Button2->isEnabled());
        for (const QAction *item : topMenuItems())
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        EXPECT_TRUE(w().Timer->isActive());
        EXPECT_TRUE(w().timerOrders->isActive());
        // After a run both timers are back at 360000 ms, that is six minutes.
        EXPECT_EQ(w().Timer->interval(), 360000u);
        EXPECT_EQ(w().timerOrders->interval(), 360000u);
    }

    QTemporaryDir workDir;
    QString previousDir;
    FakeJob catalog;
    FakeJob orders;
    std::unique_ptr<TfrmMain> window;
};
} // namespace

TEST_F(WorkersTest, EachCommandStartsItsOwnJobOnceAndNothingElseStartsDuringTheRun)
{
    const struct {
        const char *name;
        std::function<void(TfrmMain &)> request;
        bool catalogRun;
    } cases[] = {
        { "Button1", [](TfrmMain &w) { w.Button1->click(); }, true },
        { "Forarintegrao1", [](TfrmMain &w) { w.Forarintegrao1->trigger(); }, true },
        { "Timer", [](TfrmMain &w) { Q_EMIT w.Timer->timeout(); }, true },
        { "Button2", [](TfrmMain &w) { w.Button2->click(); }, false },
        { "VerificarProdutos1", [](TfrmMain &w) { w.VerificarProdutos1->trigger(); }, false },
        { "timerOrders", [](TfrmMain &w) { Q_EMIT w.timerOrders->timeout(); }, false },
    };
    // All on one window: each run follows the end of the one before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeJob &job = c.catalogRun ? catalog : orders;
        const FakeJob &other = c.catalogRun ? orders : catalog;
        const int runsBefore = job.runs();
        const int otherRunsBefore = other.runs();

        // Twice in quick succession: the second comes before the window is busy.
        c.request(w());
        c.request(w());
        ASSERT_TRUE(job.waitUntilStarted());
        EXPECT_EQ(job.threadName(), str("QuentaraIntegracao"));
        EXPECT_FALSE(job.ranOnWindowThread());
        expectBusy(c.catalogRun);

        requestEveryRun(c.catalogRun);
        // Progress reported from the window thread during the run: maximum 5 and one step, so the
        // bar shows 1.
        w().reporter().progressStart(5, str("Produto 1"));
        w().reporter().progressInc(str("Produto 2"));
        QCoreApplication::processEvents();
        EXPECT_EQ(w().Progress->value(), 1);

        job.finish();
        ASSERT_TRUE(eventually([this] { return isIdle(); }));
        EXPECT_TRUE(job.ended());
        expectIdle();
        EXPECT_EQ(job.runs(), runsBefore + 1);
        EXPECT_EQ(other.runs(), otherRunsBefore);
        // The busy text appears only in the status line, never in the log.
        EXPECT_FALSE(w().mmLog->toPlainText().contains(busyText));
    }
}

TEST_F(WorkersTest, AnOrdersTickDuringACatalogRunStartsOrdersRightAfterIt)
{
    // A 50 ms interval lets the orders timer fire several times during the catalog run.
    w().timerOrders->setInterval(50);
    QSignalSpy ordersTicks(w().timerOrders, &IntervalTimer::timeout);
    w().Button1->click();
    ASSERT_TRUE(catalog.waitUntilStarted());

    // The orders timer goes on counting during the catalog run; its tick waits.
    ASSERT_TRUE(eventually([&] { return ordersTicks.count() >= 2; }));
    // The ticks are held back while the catalog run is active.
    EXPECT_EQ(orders.runs(), 0);
    expectBusy(true);

    catalog.finish();
    ASSERT_TRUE(orders.waitUntilStarted());
    // Several ticks during the run lead to a single orders run.
    EXPECT_EQ(catalog.runs(), 1);
    // Only the catalog's timer starts anew; the orders' waits for its own run.
    EXPECT_TRUE(w().Timer->isActive());
    EXPECT_FALSE(w().timerOrders->isActive());
    // Restores the interval that expectIdle checks.
    w().timerOrders->setInterval(360000);

    orders.finish();
    ASSERT_TRUE(eventually([this] { return isIdle(); }));
    expectIdle();
    EXPECT_EQ(orders.runs(), 1);
    EXPECT_EQ(catalog.runs(), 1);
}

TEST_F(WorkersTest, AJobErrorShowsABoxThatHoldsOnlyTheRunUntilOk)
{
    const struct {
        const char *name;
        std::function<void()> error;
        QString message;
    } cases[] = {
        { "the system's error", [] { throw Error(str("Configure o banco de dados.")); },
            str("Configure o banco de dados.") },
        { "a library's error", [] { throw std::runtime_error("Falha de conexão"); },
            str("Falha de conexão") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Used below to check that the error adds nothing to the log.
        const QString logBefore = w().mmLog->toPlainText();
        catalog.thenThrow = c.error;
        w().Button1->click();
        ASSERT_TRUE(catalog.waitUntilStarted());
        catalog.finish();

        QMessageBox *box = nullptr;
        ASSERT_TRUE(eventually([&] { return (box = visibleErrorBox()) != nullptr; }));
        EXPECT_EQ(box->text(), c.message);
        EXPECT_EQ(box->windowTitle(), appTitle());
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        // The window stays usable while the box is up.
        EXPECT_FALSE(box->isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // The run waits for the user, however long that takes.
        QTest::qWait(50);
        expectBusy();
        EXPECT_EQ(visibleErrorBox(), box);

        box->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(eventually([this] { return isIdle(); }));
        expectIdle();
        // The error shows only in the box; the window's log is unchanged.
        EXPECT_EQ(w().mmLog->toPlainText(), logBefore);
    }
}

TEST_F(WorkersTest, AJobErrorReachesTheLogFileThatWrapsTheWindow)
{
    // Wraps the window's reporter so that reports go to the log file as well.
    LogFileReporter fileLog(w().reporter());
    dm->setReporter(&fileLog);
    catalog.thenThrow = [] {
        throw Error(str("Configure o banco de dados."));
    };
    w().Button1->click();
    ASSERT_TRUE(catalog.waitUntilStarted());
    catalog.finish();

    QMessageBox *box = nullptr;
    ASSERT_TRUE(eventually([&] { return (box = visibleErrorBox()) != nullptr; }));
    box->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(eventually([this] { return isIdle(); }));
    // Restored before fileLog, a local, goes out of scope while dm is still alive.
    dm->setReporter(&w().reporter());

    // The file sits in logs/ under the working folder and is named after today's date.
    QFile file(QDir(workDir.path())
                   .filePath(QStringLiteral("logs/") + LogFile::fileName(QDate::currentDate())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith(" ERRO: Configure o banco de dados.\n"));
}

TEST_F(WorkersTest, AnErrorOutsideTheKnownKindsEndsTheRunSilently)
{
    orders.thenThrow = [] {
        // An int is neither Error nor std::exception; it ends the run without a box.
        throw 42;
    };
    w().Button2->click();
    ASSERT_TRUE(orders.waitUntilStarted());
    orders.finish();

    ASSERT_TRUE(eventually([this] { return isIdle(); }));
    expectIdle();
    EXPECT_EQ(visibleErrorBox(), nullptr);
}

TEST_F(WorkersTest, ClosingDuringARunWaitsForItsEndAndItsErrorBox)
{
    catalog.thenThrow = [] {
        throw Error(str("Erro ao gravar pedido"));
    };
    w().Button1->click();
    ASSERT_TRUE(catalog.waitUntilStarted());

    // close() is refused while the run is active; the status line says the program will close once
    // the run ends.
    EXPECT_FALSE(w().close());
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(w().lblStatus->text(),
        str("Finalizando a execução atual. O integrador será fechado ao terminar."));
    catalog.finish();
    QMessageBox *box = nullptr;
    ASSERT_TRUE(eventually([&] { return (box = visibleErrorBox()) != nullptr; }));
    EXPECT_TRUE(w().isVisible());

    box->button(QMessageBox::Ok)->click();
    // The window hides only after the error box is closed.
    ASSERT_TRUE(eventually([this] { return !w().isVisible(); }));
    EXPECT_EQ(catalog.runs(), 1);
    EXPECT_EQ(orders.runs(), 0);
}

TEST_F(WorkersTest, DestroyingTheWindowDuringARunWaitsForItsEnd)
{
    w().Button2->click();
    ASSERT_TRUE(orders.waitUntilStarted());
    // Lets the job go only once the window is being torn down.
    QTimer::singleShot(0, [this] { orders.finish(); });

    window.reset();
    // ended shows that destruction waited for the run to finish.
    EXPECT_TRUE(orders.ended());
}

namespace {
// What the worker's handlers saw, one entry per call: step and thread.
class StepLog {
public:
    void add(const QString &step)
    {
        const QThread *current = QThread::currentThread();
        // Steps on the main thread are marked "window"; other threads are marked with their object
        // name.
        const QString where = current == qApp->thread() ? str("window") : current->objectName();
        QMutexLocker lock(&m_mutex);
        m_steps << step + u'@' + where;
    }
    QStringList steps() const
    {
        QMutexLocker lock(&m_mutex);
        return m_steps;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_steps;
};
} // namespace

// The cases cover four paths. A throwing run step skips afterRun and afterExecute and goes to the
// exception handler. A handler that throws again ends the run without crashing the test. A Stop in
// the before step skips run and afterRun. In every case terminate comes last, on the window
// thread.
TEST(WorkerTest, StepsRunOnceInOrderAndTheEndArrivesOnTheOwnersThread)
{
    const QString onWorker = str("@QuentaraIntegracao");
    const struct {
        const char *name;
        std::function<void(Worker *)> beforeExecute, run, onException;
        std::vector<const char *> steps;
    } cases[] = {
        { "every step", {}, {}, {}, { "before", "run", "afterRun", "afterExecute" } },
        { "a step that throws", {}, [](Worker *) { throw std::runtime_error("x"); }, {},
            { "before", "run", "exception" } },
        { "an exception handler that throws too", {}, [](Worker *) { throw 1; },
            [](Worker *) { throw 2; }, { "before", "run", "exception" } },
        { "a stop before the run step", [](Worker *w) { w->Stop(); }, {}, {},
            { "before", "afterExecute" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StepLog log;
        const auto step = [&log](const char *name, const std::function<void(Worker *)> &then) {
            return [&log, name, then](Worker *sender) {
                log.add(str(name));
                if (then)
                    then(sender);
            };
        };
        Worker worker({
            .OnBeforeExecute = step("before", c.beforeExecute),
            .OnRun = step("run", c.run),
            .OnAfterRun = step("afterRun", {}),
            .OnAfterExecute = step("afterExecute", {}),
            .OnException
            = [&](Worker *sender, std::exception_ptr) { step("exception", c.onException)(sender); },
            .OnTerminate = step("terminate", {}),
        });

        worker.Start();
        // isRunning is already true when Start returns.
        EXPECT_TRUE(worker.isRunning());
        ASSERT_TRUE(eventually([&] { return !worker.isRunning(); }));

        QStringList expected;
        for (const char *name : c.steps)
            expected << str(name) + onWorker;
        // Expected: the worker's steps in order, then terminate on the window thread.
        expected << str("terminate@window");
        EXPECT_EQ(log.steps(), expected);
    }
}

TEST(WorkerTest, AStartDuringARunHasNoEffectAndTheNextStartRunsAgain)
{
    std::atomic<int> runs = 0;
    QSemaphore finish;
    Worker worker({ .OnRun = [&](Worker *) {
        ++runs;
        finish.acquire();
    } });

    worker.Start();
    // Comes while the first run is held in OnRun, so it does nothing.
    worker.Start();
    finish.release();
    ASSERT_TRUE(eventually([&] { return !worker.isRunning(); }));
    EXPECT_EQ(runs, 1);

    // A Start after the first run ends runs OnRun once more.
    worker.Start();
    finish.release();
    ASSERT_TRUE(eventually([&] { return !worker.isRunning(); }));
    EXPECT_EQ(runs, 2);
}
