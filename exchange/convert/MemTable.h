#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A text field of an in-memory table; longer texts are cut to its width.
struct MemField {
    QString name;
    int width = 255;
};

// An in-memory table: named text fields, rows and a cursor, as the store-side
// tables need them. An empty field and a null one are the same thing.
//
// The table keeps its declared fields: create() opens it with them, close()
// drops rows and field list until the next create(). Every operation but
// create(), close() and the structure getters fails on a closed table.
//
// Walking follows the usual data-set rules: next() on the last row sets eof()
// and stays there; first() on an empty table sets eof(). Moving while a row is
// being edited posts it first.
class MemTable {
public:
    MemTable(const QString &name, const QVector<MemField> &declaredFields);

    const QString &name() const { return m_name; }
    const QVector<MemField> &declaredFields() const { return m_declared; }

    void create();
    void close();
    bool isOpen() const { return m_open; }
    const QVector<MemField> &fields() const { return m_fields; } // empty while closed
    int fieldIndex(const QString &field) const; // -1 when absent

    void emptyTable();
    int recordCount() const;
    bool eof() const;
    void first();
    void next();
    // Moves to the first row whose field equals value exactly (whole value,
    // case-sensitive) and answers true; otherwise answers false and stays.
    bool locate(const QString &field, const QString &value);

    // The current row (the edit buffer while editing); "" without a row.
    QString text(const QString &field) const;
    // Errors when the text is not a whole number.
    qint64 integer(const QString &field) const;
    // Null for an empty field, else the text.
    QVariant value(const QString &field) const;

    // A new row after the last one, in edit until post() or cancel().
    void append();
    void edit();
    void setText(const QString &field, const QString &text);
    void post();
    void cancel();
    // A posted row from values in field order; the cursor stays.
    void appendRow(const QStringList &values);

private:
    // A row in one buffer: a flag byte, the end of each field, then the fields'
    // characters end to end, one byte each while the row is all Latin-1 (store
    // rows nearly always are), else two. A store's product index of 100 000
    // rows fits in a fraction of the memory of a string per field.
    struct Row {
        QByteArray data;
        QString field(int column, int columns) const;
    };
    enum class State { Browse, Append, Edit };

    void checkOpen() const;
    int column(const QString &field) const; // Error for an unknown name
    QString cut(int column, const QString &text) const;
    Row pack(const QStringList &values) const;
    void addToIndexes(int row);
    void reset();

    QString m_name;
    QVector<MemField> m_declared;
    QVector<MemField> m_fields;
    QHash<QString, int> m_columns;
    QVector<Row> m_rows;
    bool m_open = false;
    int m_current = -1; // row under the cursor, -1 when there are none
    bool m_eof = true;
    State m_state = State::Browse;
    QStringList m_buffer;
    // Per searched column, each value's first row; built on the first search
    // and dropped when rows change (appending keeps it up to date).
    QHash<int, QHash<QString, int>> m_indexes;
};
