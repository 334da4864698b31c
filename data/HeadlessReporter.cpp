/*
 * Prints every report as one UTF-8 line on the given stream, ignoring the progress maximum. All
 * calls go through print, which drops empty text and writes under a mutex.
 */
#include "data/HeadlessReporter.h"

#include <QMutexLocker>

HeadlessReporter::HeadlessReporter(std::FILE *out)
    : m_out(out)
{
}

void HeadlessReporter::status(const QString &s)
{
    print(s);
}

void HeadlessReporter::progressStart(int, const QString &s)
{
    print(s);
}

void HeadlessReporter::progressInc(const QString &s)
{
    print(s);
}

void HeadlessReporter::progressFinish(const QString &s)
{
    print(s);
}

void HeadlessReporter::log(const QString &line)
{
    print(line);
}

void HeadlessReporter::error(const QString &message)
{
    print(QStringLiteral("Erro: ") + message);
}

void HeadlessReporter::print(const QString &line)
{
    if (line.isEmpty())
        return;
    // The line is built before locking, so the mutex is held only for the write and the flush.
    const QByteArray text = line.toUtf8() + '\n';
    QMutexLocker lock(&m_mutex);
    std::fwrite(text.constData(), 1, std::size_t(text.size()), m_out);
    // A service's output goes to a pipe or file: each line is there at once.
    std::fflush(m_out);
}
