/*
 * Appends timestamped report lines to a log file per day. The constructor fixes the absolute
 * folder and today's day. Under the mutex, write switches day when the clock's date changes, opens
 * the file on first need, and writes all lines of one call in a single flushed write. A day switch
 * closes the file and removes files older than keepDays. A failure is reported once until a write
 * succeeds again.
 */
#include "data/LogFile.h"

#include <QDir>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QtDebug>

namespace {
const QString namePrefix = QStringLiteral("integrador-");
const QString nameSuffix = QStringLiteral(".log");
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// Returns an invalid date for any name lacking the prefix, the suffix or a yyyy-MM-dd middle, so
// removeOldFiles keeps such files.
QDate dayOfFile(const QString &name)
{
    if (!name.startsWith(namePrefix) || !name.endsWith(nameSuffix))
        return {};
    const QString day
        = name.mid(namePrefix.size(), name.size() - namePrefix.size() - nameSuffix.size());
    return QDate::fromString(day, dateFormat);
}
} // namespace

LogFile::LogFile(const QString &folder, Clock clock)
    : m_folder(QDir::current().absoluteFilePath(folder))
    , m_clock(std::move(clock))
{
    // No file is opened here; the first write opens it.
    switchTo(now().date());
}

QString LogFile::fileName(QDate day)
{
    return namePrefix + day.toString(dateFormat) + nameSuffix;
}

void LogFile::write(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QMutexLocker lock(&m_mutex);
    const QDateTime time = now();
    // Dates are compared, not times, so the first write after midnight starts a new file.
    if (time.date() != m_day)
        switchTo(time.date());
    if (!ensureOpen())
        return;

    const QString stamp = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss "));
    QByteArray bytes;
    // Every line of one text gets the same stamp; CR, LF and CRLF each split a line.
    for (const QString &line : text.split(lineBreak))
        bytes += QString(stamp + line).toUtf8().append('\n');
    // Flushed line by line: a process that is killed loses nothing it reported.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        sayFailure(m_file.errorString());
        m_file.close();
        return;
    }
    // A good write re-arms sayFailure, so a later failure is reported again.
    m_failureSaid = false;
}

QDateTime LogFile::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void LogFile::switchTo(QDate day)
{
    m_file.close();
    m_day = day;
    removeOldFiles(day);
}

bool LogFile::ensureOpen()
{
    if (m_file.isOpen())
        return true;
    if (!QDir().mkpath(m_folder)) {
        sayFailure(QStringLiteral("não foi possível criar a pasta"));
        return false;
    }
    m_file.setFileName(QDir(m_folder).filePath(fileName(m_day)));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        sayFailure(m_file.errorString());
        return false;
    }
    return true;
}

void LogFile::removeOldFiles(QDate today)
{
    // With keepDays at 30, a file dated 31 days before today is removed, while one dated 30 days
    // before is kept.
    const QDate oldestKept = today.addDays(-keepDays);
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList({ namePrefix + u'*' + nameSuffix }, QDir::Files)) {
        const QDate day = dayOfFile(name);
        if (day.isValid() && day < oldestKept)
            QFile::remove(dir.filePath(name));
    }
}

void LogFile::sayFailure(const QString &reason)
{
    if (m_failureSaid)
        return;
    m_failureSaid = true;
    qWarning().noquote() << QStringLiteral("Não foi possível gravar o log em %1 (%2); a integração "
                                           "continua, sem gravar o log, até que a pasta volte a "
                                           "aceitar gravação.")
                                .arg(QDir::toNativeSeparators(m_folder), reason);
}
