#pragma once

#include "exchange/erp/DbValue.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class FbConnection;

// A statement on the ERP connection with named parameters (":name", a name may
// appear more than once). Values are always bound, never joined into the text.
// open() runs a query and fetches all its rows (blobs included); exec() runs
// any other statement.
class FbQuery {
public:
    explicit FbQuery(FbConnection &connection);
    ~FbQuery();
    FbQuery(const FbQuery &) = delete;
    FbQuery &operator=(const FbQuery &) = delete;

    void setSql(const QString &sql);
    const QString &sql() const;

    // Null QVariant binds NULL; QString binds text (converted by the server to
    // the column's type: a non-number for a numeric column is an error);
    // integers, double, Decimal, QDate, QDateTime, QByteArray (binary) and bool
    // bind with their own types. Names are case-insensitive.
    void setParam(const QString &name, const QVariant &value);

    void open();
    int exec(); // rows affected
    void close();

    bool isOpen() const;
    int recordCount() const;
    bool eof() const;
    void first();
    void next();

    const QVector<DbField> &fields() const;
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    const DbValue &value(int column) const;
    const DbValue &value(const QString &name) const; // Error for an unknown name

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
