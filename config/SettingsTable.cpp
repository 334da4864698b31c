/*
 * Holds the settings records behind a QMutex and moves them between file and memory through the
 * packet reader and writer. Edits go to m_buffer between edit and post or cancel; m_state decides
 * whether reads see that buffer or the first posted record. m_changed marks posted edits, and
 * close writes settings.xml into the working directory when it is set or the file is absent. A
 * failed load's message is kept so that requireOpen can repeat it on the next use.
 */
#include "config/SettingsTable.h"

#include "config/SettingsPacketReader.h"
#include "config/SettingsPacketWriter.h"
#include "exchange/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <limits>

namespace {

const QString settingsFileName = QStringLiteral("settings.xml");
constexpr int textWidth = 255;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Tested separately so a missing file gets its own message, apart from an open failure.
    if (!file.exists())
        throw Error(QStringLiteral("O arquivo de configurações %1 não foi encontrado.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de configurações %1: %2.")
                        .arg(path, file.errorString()));
    return file.readAll();
}

// The file holds the database password and the store's secret in plain text:
// nobody but the owner may read it.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // && stops at the first failed step; without commit QSaveFile discards its temporary file,
    // leaving any existing file as it was.
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        throw Error(QStringLiteral("Não foi possível gravar o arquivo de configurações %1: %2.")
                        .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString()));
}

QVariant integerValue(const QString &field, const QVariant &value)
{
    const QString text = value.toString().trimmed();
    // Example: "  " gives null, "12a" and "3000000000" throw.
    if (value.isNull() || text.isEmpty())
        return {};
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<qint32>::max())
        throw Error(QStringLiteral("\"%1\" não é um número inteiro válido para %2.")
                        .arg(value.toString(), field));
    return qint32(number);
}

QVariant textValue(const QVariant &value)
{
    // Example: a 300-character text keeps its first 255 characters; an empty result is stored as
    // null.
    const QString text = value.toString().left(textWidth);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

const QStringList &SettingsTable::fieldNames()
{
    return settingsFieldNames();
}

bool SettingsTable::isIntegerField(const QString &name)
{
    return isIntegerSettingsField(settingsFieldIndex(name));
}

bool SettingsTable::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

SettingsTable::State SettingsTable::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

bool SettingsTable::hasRecord() const
{
    QMutexLocker lock(&m_mutex);
    return currentRecord() != nullptr;
}

void SettingsTable::loadFromFile(const QString &path)
{
    QVector<SettingsRecord> records;
    try {
        // Reading and parsing run before the lock is taken and before any member changes, so a
        // failure leaves the table as it was.
        records = readSettingsPacket(readFile(path), path);
    } catch (const Error &error) {
        // rememberLoadError takes the lock itself, which is why it is called while the lock is not
        // held.
        rememberLoadError(error.message());
        throw;
    }
    QMutexLocker lock(&m_mutex);
    m_records = records;
    m_buffer.clear();
    m_state = State::Browse;
    m_open = true;
    m_changed = false;
    m_loadError.clear();
    m_fileName = QFileInfo(path).absoluteFilePath();
}

void SettingsTable::saveToFile(const QString &fileName)
{
    QMutexLocker lock(&m_mutex);
    requireOpen();
    // The lock is held through the write, so posted records cannot change while they are written.
    writeFile(fileName, writeSettingsPacket(m_records));
    m_fileName = QFileInfo(fileName).absoluteFilePath();
}

QString SettingsTable::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_fileName;
}

void SettingsTable::edit()
{
    QMutexLocker lock(&m_mutex);
    requireOpen();
    // Returning in Edit or Insert keeps the buffer that is being typed into.
    if (m_state != State::Browse)
        return;
    if (m_records.isEmpty()) {
        m_buffer = defaultSettingsRecord();
        m_state = State::Insert;
    } else {
        m_buffer = m_records.first();
        m_state = State::Edit;
    }
}

void SettingsTable::post()
{
    QMutexLocker lock(&m_mutex);
    requireOpen();
    if (m_state == State::Browse)
        return;
    // Insert appends the buffer as a new record; Edit replaces the first record, the one edit
    // copied.
    if (m_state == State::Insert)
        m_records.append(m_buffer);
    else
        m_records.first() = m_buffer;
    m_buffer.clear();
    m_state = State::Browse;
    m_changed = true;
}

void SettingsTable::cancel()
{
    QMutexLocker lock(&m_mutex);
    // No requireOpen here, so cancel also works on a closed table.
    m_buffer.clear();
    m_state = State::Browse;
}

QString SettingsTable::text(const QString &field) const
{
    QMutexLocker lock(&m_mutex);
    return valueOf(field).toString();
}

qint32 SettingsTable::integer(const QString &field) const
{
    QMutexLocker lock(&m_mutex);
    return valueOf(field).toInt();
}

bool SettingsTable::isNull(const QString &field) const
{
    QMutexLocker lock(&m_mutex);
    return valueOf(field).isNull();
}

std::optional<qint32> SettingsTable::optionalInteger(const QString &field) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = valueOf(field);
    bool ok = false;
    const qint32 number = value.toInt(&ok);
    if (value.isNull() || !ok)
        return std::nullopt;
    return number;
}

void SettingsTable::setValue(const QString &field, const QVariant &value)
{
    // The field name and value are checked before the lock is taken; an unknown name or bad
    // integer throws without touching the buffer.
    const int index = indexOf(field);
    const QVariant stored
        = isIntegerSettingsField(index) ? integerValue(field, value) : textValue(value);
    QMutexLocker lock(&m_mutex);
    requireOpen();
    if (m_state == State::Browse)
        throw Error(QStringLiteral("As configurações não estão em edição."));
    m_buffer[index] = stored;
}

bool SettingsTable::changedSinceLoad() const
{
    QMutexLocker lock(&m_mutex);
    return m_changed;
}

void SettingsTable::close()
{
    QMutexLocker lock(&m_mutex);
    if (!m_open)
        return;
    // The decision and a copy of the records are taken before clearing, and the write runs after
    // the table is marked closed, so a failed write still leaves it closed.
    const bool write = m_changed || !QFile::exists(settingsFileName);
    const QVector<SettingsRecord> records = m_records;
    m_open = false;
    m_state = State::Browse;
    m_records.clear();
    m_buffer.clear();
    m_changed = false;
    if (write)
        writeFile(settingsFileName, writeSettingsPacket(records));
}

int SettingsTable::indexOf(const QString &field)
{
    const int index = settingsFieldIndex(field);
    if (index < 0)
        throw Error(QStringLiteral("Campo de configuração desconhecido: %1.").arg(field));
    return index;
}

const SettingsRecord *SettingsTable::currentRecord() const
{
    // In Edit and Insert reads see the buffer, not the posted record.
    if (m_state != State::Browse)
        return &m_buffer;
    if (m_open && !m_records.isEmpty())
        return &m_records.first();
    return nullptr;
}

QVariant SettingsTable::valueOf(const QString &field) const
{
    const int index = indexOf(field);
    const SettingsRecord *record = currentRecord();
    return record ? record->value(index) : QVariant();
}

void SettingsTable::requireOpen() const
{
    if (m_open)
        return;
    // A remembered load failure is repeated; without one the table was never loaded, which is
    // reported as a missing settings.xml.
    if (!m_loadError.isEmpty())
        throw Error(QStringLiteral("As configurações não foram carregadas. ") + m_loadError);
    throw Error(QStringLiteral("As configurações não foram carregadas: o arquivo settings.xml não "
                               "foi encontrado na pasta do integrador."));
}

void SettingsTable::rememberLoadError(const QString &message)
{
    QMutexLocker lock(&m_mutex);
    m_loadError = message;
}
