#include "data/LogFileReporter.h"

LogFileReporter::LogFileReporter(Reporter &shown, const QString &folder, LogFile::Clock clock)
    : m_shown(shown)
    , m_file(folder, std::move(clock))
{
}

void LogFileReporter::status(const QString &s)
{
    record(s);
    m_shown.status(s);
}

void LogFileReporter::progressStart(int max, const QString &s)
{
    record(s);
    m_shown.progressStart(max, s);
}

void LogFileReporter::progressInc(const QString &s)
{
    record(s);
    m_shown.progressInc(s);
}

void LogFileReporter::progressFinish(const QString &s)
{
    record(s);
    m_shown.progressFinish(s);
}

void LogFileReporter::log(const QString &line)
{
    record(line);
    m_shown.log(line);
}

void LogFileReporter::error(const QString &message)
{
    m_file.write(QStringLiteral("ERRO: ") + message);
    m_shown.error(message);
}

// The empty status that ends every run only clears the window; a timestamp
// with nothing after it would tell the reader nothing.
void LogFileReporter::record(const QString &text)
{
    if (!text.isEmpty())
        m_file.write(text);
}
