#pragma once

#include "config/SettingsFields.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// The settings record (cdsSettings): one table of 14 named fields kept in the
// XML data packet "settings.xml". Only the current record counts.
//
// Field values are QVariant: a null QVariant is a null field, text fields hold
// QString, integer fields qint32. Reading a null gives "" and 0.
//
// Workers read the record while the user interface edits it: every call takes
// the table's lock.
class SettingsTable {
public:
    enum class State { Browse, Edit, Insert };

    static const QStringList &fieldNames(); // the 14 fields, in file order
    static bool isIntegerField(const QString &name);

    bool isOpen() const;
    State state() const;
    bool hasRecord() const;

    // Replaces the rows by those of the packet in the file, any change log
    // applied so that each record shows its latest version, and opens the table
    // on the first record. On any failure throws Error naming the file and what
    // is wrong; the table is then left as it was.
    void loadFromFile(const QString &path);
    // Writes the posted records as an XML data packet, merged into one ROW each,
    // atomically (temporary file then rename) and readable by the owner only.
    // Throws Error on failure.
    void saveToFile(const QString &fileName);
    // The absolute path of the file last loaded or saved; empty before either.
    QString fileName() const;

    // Edit state on the current record; on a table with no record a new one
    // with the defaults is appended in insert state; nothing when already
    // editing. Throws Error when the table is closed.
    void edit();
    // Stores the edit buffer as the record's new version; nothing outside the
    // edit states. Throws Error when the table is closed.
    void post();
    // Drops the edit buffer; a record created by the edit step disappears.
    void cancel();

    // Current record (the edit buffer while editing); every field is null on a
    // closed table or one without a record. An unknown field name throws Error.
    QString text(const QString &field) const;
    qint32 integer(const QString &field) const;
    bool isNull(const QString &field) const;
    std::optional<qint32> optionalInteger(const QString &field) const;
    // Needs edit state. Empty text stores null; text is cut to 255 characters;
    // an integer field refuses what does not form a 32-bit integer.
    void setValue(const QString &field, const QVariant &value);

    // Whether posted data changed since loading.
    bool changedSinceLoad() const;

    // Closes an open table, dropping any edit; writes "settings.xml" into the
    // working directory first when its data changed since loading or no such
    // file exists there. Throws Error when that write fails; the table is
    // closed either way.
    void close();

private:
    static int indexOf(const QString &field);
    const SettingsRecord *currentRecord() const;
    QVariant valueOf(const QString &field) const;
    void requireOpen() const;
    void rememberLoadError(const QString &message);

    mutable QMutex m_mutex;
    bool m_open = false;
    State m_state = State::Browse;
    QVector<SettingsRecord> m_records; // posted records; the first is current
    SettingsRecord m_buffer; // edit buffer
    bool m_changed = false;
    QString m_loadError; // why the last load failed, told when the table is used
    QString m_fileName;
};
