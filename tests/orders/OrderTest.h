#pragma once

#include "data/Tdm.h"
#include "exchange/erp/FbConnection.h"
#include "localstore/LocalStore.h"
#include "support/RecordingReporter.h"
#include "support/TestDb.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A row read back from the ERP: column name (upper case) to its text, "null"
// for a null. Decimals read in the ERP's notation ("3,33"); trailing zeros
// are dropped ("15" for 15.0000).
using ErpRow = QMap<QString, QString>;

// A row written out: {{"PES_ID", "1"}, ...} (UTF-8 texts).
ErpRow erpRow(std::initializer_list<std::pair<const char *, const char *>> columns);

// What every order test needs: a fresh ERP test database, a local store, and
// in place of the program's data holder one whose settings point at both
// (company 7) and whose reporter records the log. Each test runs in a
// temporary working folder, where the settings check creates "imgs".
class OrderTest : public ::testing::Test {
protected:
    static constexpr int empresa = 7;

    OrderTest();
    // With the database behind the test server, for other processes to share.
    explicit OrderTest(TestDb::Engine engine);
    ~OrderTest() override;

    // The settings record's fields as they are now, "name=value" each.
    QStringList settingsFields() const;

    // Opens dm's connection as a run's settings check does.
    void connect();

    // Statements run and committed through a connection of their own.
    void erp(const QString &script) const;
    // Committed data, read through a connection of its own.
    QVector<ErpRow> rows(const QString &sql) const;
    ErpRow row(const QString &sql) const; // the first row; empty when none
    QString value(const QString &sql) const; // first column of the first row
    int count(const QString &table) const;

    // The ERP's products 1 to 3 (units UN, CX with 12 per box for product 1,
    // weights on 1 and 2, none on 3), the sales configuration (nature 5,
    // final consumer 99) and nature 5, which creates no receivables.
    void seedCatalog() const;

    // A store order with Maria's billing; fields given replace the defaults.
    int addOrder(const localstore::Json &fields);
    std::string storeStatus(int order) const;
    // The order-status changes the store received, in order: "13 {...}".
    QStringList statusChanges();
    int fetches();

    // Runs Orders(); the message of the error that ended it, or "".
    QString runOrders();

    QStringList log() const { return reporter.logLines(); }
    // Log lines that start with the prefix.
    QStringList logStarting(const QString &prefix) const;

    TestDb db;
    localstore::LocalStore store;
    RecordingReporter reporter;

private:
    FbConnection &reader() const;

    mutable std::unique_ptr<FbConnection> m_reader;
    QTemporaryDir m_workDir;
    QString m_previousDir;
    Tdm m_holder;
    Tdm *m_previousHolder;
};
