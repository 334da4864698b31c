#pragma once

#include <QHash>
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
class SettingsTable
{
public:
    enum class State { Browse, Edit, Insert };

    static const QStringList &fieldNames(); // the 14 fields, in file order
    static bool isIntegerField(const QString &name);

    bool isOpen() const;
    State state() const;
    bool hasRecord() const;

    // Replaces structure, rows and change log by the packet in the file. On any
    // failure throws Error naming the file and what is wrong; the table is then
    // left as it was.
    void loadFromFile(const QString &path);
    // Writes the whole table as an XML data packet, atomically (temporary file
    // then rename) and readable by the owner only. Throws Error on failure.
    void saveToFile(const QString &fileName);

    // Edit state on the current record; on a table with no record a new one
    // with the defaults is appended in insert state; nothing when already
    // editing. Throws Error when the table is closed.
    void edit();
    void post();
    void cancel();

    // Current record (the edit buffer while editing).
    QString text(const QString &field) const;
    qint32 integer(const QString &field) const;
    bool isNull(const QString &field) const;
    std::optional<qint32> optionalInteger(const QString &field) const;
    void setValue(const QString &field, const QVariant &value); // needs edit state

    // Whether posted data changed since loading.
    bool changedSinceLoad() const;

    // Closes an open table; writes "settings.xml" into the working directory
    // first when its data changed since loading or no such file exists there.
    void close();

private:
    struct Version
    {
        QVector<QVariant> values;
        int rowState = 0; // 0: merged data, else the change-log kind
    };

    int indexOf(const QString &field) const;
    const QVector<QVariant> &current() const;

    mutable QMutex m_mutex;
    bool m_open = false;
    State m_state = State::Browse;
    QVector<Version> m_versions;  // original versions and log, in file order
    QVector<int> m_changeLog;     // CHANGE_LOG numbers as read/kept
    QVector<QVariant> m_buffer;   // edit buffer
    bool m_changed = false;
};
