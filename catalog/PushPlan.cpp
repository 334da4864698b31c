#include "catalog/PushPlan.h"

#include "data/Clock.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString fileName = QStringLiteral("integrador-envios.sqlite");
constexpr qint64 fullPushEverySecs = 24 * 3600;

// Beside the settings file the record came from.
QString memoryPath()
{
    const QString settings = dm->cdsSettings.fileName();
    const QDir folder = settings.isEmpty() ? QDir::current() : QFileInfo(settings).absoluteDir();
    return folder.filePath(fileName);
}

// A time ahead of now (a clock set back) counts as old, so that it cannot put
// the next full push off.
bool olderThanADay(const std::optional<QDateTime> &when, const QDateTime &now)
{
    const qint64 age = when ? when->secsTo(now) : -1;
    return age < 0 || age >= fullPushEverySecs;
}

} // namespace

void PushPlan::begin(bool fullPushRequested)
{
    end();
    m_path = memoryPath();
    try {
        try {
            open(fullPushRequested);
        } catch (const SqliteDamaged &e) {
            // Kept for a look, and replaced: else every run would send everything.
            setAsideDamaged(e.message());
            open(fullPushRequested);
        }
    } catch (const Error &e) {
        m_memory.reset();
        logLine(QStringLiteral("Não foi possível abrir o registro de envios (%1): %2. Todos os "
                               "produtos serão enviados.")
                    .arg(QDir::toNativeSeparators(m_path), e.message()));
    }
}

void PushPlan::open(bool fullPushRequested)
{
    m_memory
        = std::make_unique<PushMemory>(m_path, dm->cdsSettings.text(QStringLiteral("woo_api_base")),
            dm->cdsSettings.integer(QStringLiteral("empresa_id")));
    choose(fullPushRequested);
}

// A new, empty record follows, so this run sends everything.
void PushPlan::setAsideDamaged(const QString &reason)
{
    m_memory.reset();
    const QString aside = m_path + QStringLiteral(".danificado");
    QFile::remove(aside);
    if (!QFile::rename(m_path, aside))
        throw Error(reason);
    // What SQLite kept beside it belongs to the damaged file.
    for (const char *suffix : { "-journal", "-wal", "-shm" })
        QFile::remove(m_path + QLatin1String(suffix));
    logLine(QStringLiteral("O registro de envios (%1) estava danificado (%2) e foi guardado como "
                           "%3; um novo registro começa nesta integração, que envia todos os "
                           "produtos.")
                .arg(QDir::toNativeSeparators(m_path), reason, QDir::toNativeSeparators(aside)));
}

void PushPlan::choose(bool fullPushRequested)
{
    const QDateTime now = Clock::currentDateTimeUtc();
    const PushMemory::FullPushes pushes = m_memory->fullPushes();
    m_fullPush = fullPushRequested || olderThanADay(pushes.completed, now);
    if (!m_fullPush)
        return;
    // A full push that a crash or an error cut short goes on, while it is recent.
    const bool unfinished
        = pushes.started && (!pushes.completed || *pushes.completed < *pushes.started);
    if (!fullPushRequested && unfinished && !olderThanADay(pushes.started, now))
        m_fullPushStart = *pushes.started;
    else
        startFullPush(now);
}

void PushPlan::startFullPush(const QDateTime &now)
{
    m_fullPushStart = now;
    m_memory->fullPushStarted(now);
}

void PushPlan::complete()
{
    if (m_fullPush)
        remembering([this] { m_memory->fullPushCompleted(m_fullPushStart); });
}

void PushPlan::end()
{
    m_memory.reset();
    m_fullPush = false;
    m_fullPushStart = QDateTime();
}

bool PushPlan::unchanged(Kind kind, const QString &key, const QString &digest)
{
    bool same = false;
    remembering([&] {
        const std::optional<PushMemory::Record> record = m_memory->record(kind, key);
        same = record && record->digest == digest && (!m_fullPush || acceptedSinceStart(*record));
    });
    return same;
}

// A record from ahead of now (a clock set back) tells nothing about this full push.
bool PushPlan::acceptedSinceStart(const PushMemory::Record &record) const
{
    return record.accepted >= m_fullPushStart && record.accepted <= Clock::currentDateTimeUtc();
}

void PushPlan::accepted(Kind kind, const QString &key, const QString &digest)
{
    remembering([&] { m_memory->accept(kind, key, digest, Clock::currentDateTimeUtc()); });
}

void PushPlan::refused(Kind kind, const QString &key)
{
    remembering([&] { m_memory->forget(kind, key); });
}

void PushPlan::beginBatch()
{
    remembering([this] { m_memory->beginTransaction(); });
}

void PushPlan::endBatch()
{
    remembering([this] { m_memory->commit(); });
}

// A memory that fails is dropped for the rest of the run, which then sends
// everything it has not decided yet.
template <typename Step> void PushPlan::remembering(Step step)
{
    if (!m_memory)
        return;
    try {
        step();
    } catch (const Error &e) {
        m_memory.reset();
        logLine(QStringLiteral("Não foi possível gravar no registro de envios (%1): %2. O "
                               "restante desta integração será enviado por inteiro.")
                    .arg(QDir::toNativeSeparators(m_path), e.message()));
    }
}

PushPlan &pushPlan()
{
    static PushPlan plan;
    return plan;
}

QString bodyDigest(const QString &body, const QString &storeId)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(storeId.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(body.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}
