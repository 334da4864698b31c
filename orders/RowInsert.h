#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class DbValue;
class FbQuery;

// One new row: the columns in the order they are set, and one INSERT that
// carries exactly those columns, every value bound as a parameter. Columns left
// out take what the database gives them.
class RowInsert {
public:
    explicit RowInsert(const QString &table);

    void set(const QString &column, const QVariant &value);
    // A value as the database returned it (null stays null).
    void set(const QString &column, const DbValue &value);

    QString sql() const;
    void exec(FbQuery &query) const;

private:
    QString m_table;
    QStringList m_columns;
    QVector<QVariant> m_values;
};

// A column value as a statement parameter of its own type; null for null.
QVariant dbParam(const DbValue &value);
