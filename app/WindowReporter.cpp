#include "app/WindowReporter.h"

#include "widgets/ErrorDisplay.h"

#include <QLabel>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSemaphore>
#include <QThread>

#include <algorithm>

namespace {
// Not modal, so that only the worker waits for it while the window stays in
// use; it goes once the user has closed it.
void openErrorBox(QWidget *owner, const QString &message, QSemaphore *closed)
{
    QMessageBox *box = newErrorBox(message, owner);
    box->setModal(false);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, [closed] { closed->release(); });
    box->show();
}
} // namespace

WindowReporter::WindowReporter(
    QLabel *statusLabel, QPlainTextEdit *logMemo, QProgressBar *progressBar)
    : m_status(statusLabel)
    , m_log(logMemo)
    , m_progress(progressBar)
    , m_maximum(progressBar->maximum())
{
    // Status lines carry store text (error messages, order ids): never markup.
    m_status->setTextFormat(Qt::PlainText);
}

void WindowReporter::status(const QString &s)
{
    push({ { Op::Status, s } });
}

void WindowReporter::progressStart(int max, const QString &s)
{
    push({ { Op::Start, {}, max }, { Op::Status, s } });
}

void WindowReporter::progressInc(const QString &s)
{
    if (s.isEmpty()) {
        push({ { Op::Step, {} } });
        return;
    }
    push({ { Op::Status, s }, { Op::Step, {} } });
}

void WindowReporter::progressFinish(const QString &s)
{
    push({ { Op::Status, s }, { Op::Reset, {} } });
}

void WindowReporter::log(const QString &line)
{
    push({ { Op::Log, line } });
}

void WindowReporter::error(const QString &message)
{
    if (onWindowThread()) {
        drain();
        showError(message);
        return;
    }
    QSemaphore closed;
    QMetaObject::invokeMethod(
        m_log,
        [this, message, &closed] {
            drain();
            openErrorBox(m_log->window(), message, &closed);
        },
        Qt::QueuedConnection);
    closed.acquire();
}

void WindowReporter::push(std::initializer_list<Op> ops)
{
    bool wasEmpty;
    {
        QMutexLocker lock(&m_mutex);
        wasEmpty = m_queue.empty();
        m_queue.insert(m_queue.end(), ops);
    }
    // One pending drain carries everything queued behind it.
    if (wasEmpty)
        QMetaObject::invokeMethod(
            m_log, [this] { drain(); }, Qt::QueuedConnection);
}

bool WindowReporter::onWindowThread() const
{
    return QThread::currentThread() == m_log->thread();
}

void WindowReporter::drain()
{
    std::vector<Op> ops;
    {
        QMutexLocker lock(&m_mutex);
        ops.swap(m_queue);
    }
    // Nothing repaints while the batch is applied, so the log lines can all go
    // in with one append: a long run's lines would otherwise each relayout the
    // memo and freeze the window.
    QStringList newLines;
    for (const Op &op : ops)
        apply(op, newLines);
    appendToLog(newLines);
}

void WindowReporter::apply(const Op &op, QStringList &newLines)
{
    switch (op.kind) {
    case Op::Status:
        m_status->setText(op.text);
        m_status->adjustSize();
        newLines << op.text;
        break;
    case Op::Log:
        newLines << op.text;
        break;
    case Op::Start:
        m_maximum = std::max(op.max, 0);
        m_progress->setValue(0);
        // A range of 0..0 would make the bar show "busy"; 0..1 at 0 shows empty.
        m_progress->setMaximum(std::max(m_maximum, 1));
        break;
    case Op::Step:
        m_progress->setValue(std::min(std::max(m_progress->value(), 0) + 1, m_maximum));
        break;
    case Op::Reset:
        m_progress->setValue(0);
        break;
    }
}

void WindowReporter::appendToLog(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    m_log->appendPlainText(lines.join(QLatin1Char('\n')));
    QScrollBar *bar = m_log->verticalScrollBar();
    bar->setValue(bar->maximum());
}
