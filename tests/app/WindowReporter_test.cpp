/*
 * Checks how WindowReporter turns status, progress, log and error calls into changes on a label, a
 * plain-text log and a progress bar. Calls made on a worker thread reach the controls through
 * queued events, so each test runs the event loop (settle, onWorker) before it checks anything. An
 * error from a worker opens a non-modal box and holds that worker until Ok is clicked. Store text
 * is shown as plain text, both in the label and in the box.
 */
#include "app/WindowReporter.h"
#include "widgets/AppTitle.h"
#include "widgets/ErrorDisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {
// The three controls as the main window sets them up, and the reporter on them.
class WindowReporterTest : public testing::Test {
protected:
    // Gives the shared bar a 0..100 range at position 0, so checks start from a known state and
    // not from whatever progressStart would set.
    WindowReporterTest()
    {
        progress.setRange(0, 100);
        progress.setValue(0);
    }

    // Passes an empty display after each test, so a display that a test installs through
    // setErrorDisplay does not carry over into the tests after it.
    void TearDown() override { setErrorDisplay({}); }

    // Lets the queued reports reach the controls.
    static void settle() { QCoreApplication::processEvents(); }

    // Runs work on a worker thread and keeps the window's events going until it ends.
    static void onWorker(const std::function<void()> &work)
    {
        // Atomic because the worker writes it while the window thread polls it.
        std::atomic<bool> done = false;
        // Captures work and done by reference; both outlive the thread because this function waits
        // for it before returning.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            work();
            done = true;
        }));
        worker->start();
        // The loop keeps processing events while the worker runs, with at most 10 ms per pass. A
        // worker that reports an error is held until its box is closed, and that box needs these
        // events, so a plain wait here would deadlock.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Joins the thread so the QThread is not destroyed while it is still running.
        worker->wait();
        // done can turn true before the worker's last queued reports have been handled, so one
        // more pass delivers them.
        settle();
    }

    // Entry 0 is the log's starting text "Logs"; every later report adds one entry.
    QStringList logLines() const { return log.toPlainText().split(QLatin1Char('\n')); }

    QLabel label;
    QPlainTextEdit log { QStringLiteral("Logs") };
    QProgressBar progress;
    // Declared after the three controls, so they are built before the reporter and destroyed after
    // it.
    WindowReporter reporter { &label, &log, &progress };
};

QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// Same search as visibleErrorBox: the first visible QMessageBox among the top-level widgets.
QMessageBox *visibleMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}
} // namespace

TEST_F(WindowReporterTest, EachRoutineSetsLabelBarAndLogAsDescribed)
{
    const struct {
        const char *name;
        std::function<void(Reporter &)> calls;
        QString label;
        int position;
        // Lines expected after the starting "Logs" line, in the order they are added.
        QStringList newLines;
    } cases[] = {
        { "status", [](Reporter &r) { r.status(str("Lendo grupos")); }, str("Lendo grupos"), 0,
            { str("Lendo grupos") } },
        { "a step beyond the maximum keeps the bar full",
            [](Reporter &r) {
                // The bar's maximum is 5 and six steps follow. The expected result is value 5 with
                // label "6". The log gets an empty line for progressStart's empty caption, then 1
                // through 6.
                r.progressStart(5, {});
                for (int i = 1; i <= 6; ++i)
                    r.progressInc(QString::number(i));
            },
            str("6"), 5, { {}, str("1"), str("2"), str("3"), str("4"), str("5"), str("6") } },
        { "maximum 0",
            [](Reporter &r) {
                // With maximum 0 the bar must still stay at 0, and the check below still requires
                // minimum < maximum, so a 0..0 range would fail this case.
                r.progressStart(0, {});
                r.progressInc(str("x"));
            },
            str("x"), 0, { {}, str("x") } },
        { "finish",
            [](Reporter &r) {
                // After progressFinish with an empty caption the label is empty and the bar is
                // back at 0, while the log keeps a, b and one empty line.
                r.progressStart(3, str("a"));
                r.progressInc(str("b"));
                r.progressFinish({});
            },
            {}, 0, { str("a"), str("b"), {} } },
        { "log leaves the status line alone",
            [](Reporter &r) {
                r.status(str("s"));
                // Only the log gets this line; the label still reads "s".
                r.log(str("Bug Integração: "));
            },
            str("s"), 0, { str("s"), str("Bug Integração: ") } },
        { "line breaks show as several lines",
            [](Reporter &r) { r.log(str("Response: {\n\"code\": 1}\r\nfim")); }, {}, 0,
            { str("Response: {"), str("\"code\": 1}"), str("fim") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLabel label;
        QPlainTextEdit log(QStringLiteral("Logs"));
        QProgressBar progress;
        // Starts at 0 so the cases that never touch the bar can expect position 0.
        progress.setValue(0);
        WindowReporter reporter(&label, &log, &progress);

        // The calls run on the window thread, but settle still runs so any report they queued
        // reaches the controls before the checks.
        c.calls(reporter);
        settle();

        EXPECT_EQ(label.text(), c.label);
        EXPECT_EQ(progress.value(), c.position);
        // The bar never turns into a busy indicator (minimum = maximum).
        EXPECT_LT(progress.minimum(), progress.maximum());
        // Expected log text: "Logs" followed by each new line, joined with '\n'.
        EXPECT_EQ(log.toPlainText(), (QStringList { str("Logs") } + c.newLines).join(u'\n'));
    }
}

TEST_F(WindowReporterTest, ReportsFromAWorkerArriveInCallOrder)
{
    // Status, progress and log calls are interleaved on one worker, and the log must keep their
    // exact order across the thread switch.
    onWorker([this] {
        reporter.progressStart(5, {});
        for (int i = 1; i <= 6; ++i) {
            reporter.progressInc(QStringLiteral("Produto %1").arg(i));
            reporter.log(QStringLiteral("erro %1").arg(i));
        }
        reporter.status(str("Fim"));
    });

    QStringList expected { str("Logs"), {} };
    for (int i = 1; i <= 6; ++i)
        expected << QStringLiteral("Produto %1").arg(i) << QStringLiteral("erro %1").arg(i);
    expected << str("Fim");
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(label.text(), str("Fim"));
    // Six steps against a maximum of 5 leave the bar at its maximum.
    EXPECT_EQ(progress.maximum(), 5);
    EXPECT_EQ(progress.value(), 5);
}

TEST_F(WindowReporterTest, AHundredThousandLinesFromAWorkerAllArriveInOrder)
{
    // Checks that a large burst from another thread loses nothing and keeps its order. The ASSERT
    // inside the loop stops at the first wrong line instead of reporting thousands of them.
    constexpr int count = 100000;
    onWorker([this] {
        for (int i = 0; i < count; ++i)
            reporter.log(QString::number(i));
    });

    const QStringList lines = logLines();
    // One more than count, for the starting "Logs" line.
    ASSERT_EQ(lines.size(), count + 1);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(lines[i + 1], QString::number(i));
}

TEST_F(WindowReporterTest, TheLogFollowsItsLastLine)
{
    // Sized and shown so that 50 lines overflow the view and the scroll bar gets a real range.
    log.resize(300, 66);
    log.show();
    for (int i = 0; i < 50; ++i)
        reporter.log(QString::number(i));
    settle();

    const QScrollBar *bar = log.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(WindowReporterTest, ErrorFromAWorkerShowsAfterEarlierReportsAndHoldsTheWorkerUntilClosed)
{
    // The worker sets this right after error() returns; the timer reads it to tell whether the
    // worker was still held.
    std::atomic<bool> errorReturned = false;
    struct Seen {
        bool box = false;
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // modal and workerHeld default to the opposite of what is expected, so a field that is
        // never filled in fails its check.
        bool modal = true;
        QWidget *activeModal = nullptr;
        QStringList log;
        bool workerHeld = false;
    } seen;

    // Looks for the box from a timer, while the window's events go on.
    QTimer closer;
    // Runs on the window thread while onWorker's loop processes events. It keeps the last visible
    // box it finds.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QMessageBox *box = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QMessageBox *>(widget);
                candidate && candidate->isVisible())
                box = candidate;
        }
        if (!box)
            return;
        // Stops the timer first so that no later tick handles the box a second time.
        closer.stop();
        seen.box = true;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.modal = box->isModal();
        seen.activeModal = QApplication::activeModalWidget();
        // Log as it was when the box appeared. It should already hold the earlier reports and not
        // yet hold "depois".
        seen.log = logLines();
        // Give the worker a moment in which it would run on if it were not held.
        QThread::msleep(50);
        seen.workerHeld = !errorReturned;
        // Clicking Ok lets the worker go on to "depois".
        box->button(QMessageBox::Ok)->click();
    });
    closer.start(10);

    onWorker([&] {
        reporter.status(str("Enviando produtos"));
        reporter.log(str("antes"));
        reporter.error(str("Configure o banco de dados."));
        errorReturned = true;
        reporter.log(str("depois"));
    });

    ASSERT_TRUE(seen.box);
    EXPECT_EQ(seen.text, str("Configure o banco de dados."));
    EXPECT_EQ(seen.title, appTitle());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    // Only the worker waits: the window stays usable.
    EXPECT_FALSE(seen.modal);
    EXPECT_EQ(seen.activeModal, nullptr);
    EXPECT_EQ(seen.log, (QStringList { str("Logs"), str("Enviando produtos"), str("antes") }));
    EXPECT_TRUE(seen.workerHeld);
    // The error itself is not logged.
    EXPECT_EQ(logLines(),
        (QStringList { str("Logs"), str("Enviando produtos"), str("antes"), str("depois") }));
}

// On the window thread the error goes straight to the installed display. The display must see the
// reports made before it already in the log.
TEST_F(WindowReporterTest, ErrorOnTheWindowThreadShowsAfterEarlierReports)
{
    QStringList logWhenShown;
    QStringList messages;
    setErrorDisplay([&](const QString &message) {
        messages << message;
        logWhenShown = logLines();
    });

    reporter.log(str("antes"));
    // An empty message still reaches the display, once, as a null QString.
    reporter.error({});

    EXPECT_EQ(messages, QStringList { QString() });
    EXPECT_EQ(logWhenShown, (QStringList { str("Logs"), str("antes") }));
}

TEST_F(WindowReporterTest, StoreTextShowsVerbatimInTheStatusLineAndInEveryErrorBox)
{
    // Link and bold markup that must not be rendered.
    const QString markup = str("<a href='http://x'>clique</a><b>x</b>");
    reporter.status(markup);
    settle();
    EXPECT_EQ(label.text(), markup);
    // Plain-text format keeps the markup as literal characters in the label.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);

    const struct {
        const char *name;
        std::function<void()> show;
    } cases[] = {
        { "a worker's box",
            [&] {
                onWorker([&] { reporter.error(markup); });
            } },
        { "the default display",
            [&] {
                showError(markup);
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QLabel *shown = nullptr;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QMessageBox *box = visibleMessageBox();
            if (!box)
                return;
            closer.stop();
            // qt_msgbox_label is the object name Qt gives a message box's text label; ASSERT_NE
            // below catches a box that has none.
            shown = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (shown) {
                text = shown->text();
                format = shown->textFormat();
            }
            box->button(QMessageBox::Ok)->click();
        });
        closer.start(10);

        // The checks after this rely on each show returning only after closer has clicked Ok.
        c.show();

        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(text, markup);
        EXPECT_EQ(format, Qt::PlainText);
    }
}
