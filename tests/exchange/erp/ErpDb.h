#pragma once

#include "exchange/erp/DbValue.h"
#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbQuery.h"
#include "support/TestDb.h"

// A fresh ERP test database with a connection open on it.
struct ErpDb {
    explicit ErpDb(const QString &charset = QStringLiteral("WIN1252"))
        : db(charset)
    {
        connection.params = db.params();
        connection.open();
    }

    // The first column of the first row of a query.
    DbValue scalar(const QString &sql)
    {
        FbQuery query(connection);
        query.setSql(sql);
        query.open();
        return query.value(0);
    }

    TestDb db;
    FbConnection connection;
};
