#pragma once

#include "data/Tdm.h"
#include "exchange/erp/FbConnection.h"
#include "localstore/LocalStore.h"
#include "support/RecordingReporter.h"
#include "support/TestDb.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// One catalog run's world: a working folder of its own (for "imgs"), an ERP
// database of company 1, a local store on loopback and a data holder whose
// settings point at both and which reports to `reporter`.
class CatalogRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings field takes this value (null for an invalid QVariant).
    void setting(const QString &field, const QVariant &value);

    // ERP rows. A group or product of company 1 unless told otherwise.
    void erp(const QString &statement, const QVariantList &params = {});
    void addGroup(int id, const QString &name, int empresa = 1);
    void addSubgroup(int grupo, int id, const QString &name, int empresa = 1);
    // A web product priced 10.50, weighing 2.1, with the description "desc";
    // grupo and subGrupo 0 leave them null.
    void addProduct(int id, const QString &name, int grupo = 0, int subGrupo = 0);
    void setPicture(int id, const QVariant &bytes);
    // Lets another process open the ERP database: the embedded engine gives a
    // file to one process at a time.
    void closeErp() { m_erp.close(); }

    // What the store was asked since the last clearCalls(): "GET
    // wc/v3/products?per_page=100&page=1" and so on, in order.
    std::vector<std::string> calls();
    // The requests on one method and path ("/wp-json/wc/v3/products/batch").
    std::vector<localstore::JournalEntry> requests(
        const std::string &method, const std::string &path);
    void clearCalls() { store.journal().clear(); }

    // The bodies of the batch calls, parsed.
    std::vector<nlohmann::ordered_json> batches();

    // Bytes that the store takes for a JPEG picture.
    static QByteArray jpeg(char fill, int size = 64);

    // A store with WooCommerce's default decimal point, or with the comma when
    // CATALOG_STORE_DECIMAL_COMMA is set: the suite runs against both.
    localstore::LocalStore store { storeConfig() };
    RecordingReporter reporter;
    std::unique_ptr<TestDb> db;

private:
    static localstore::StoreConfig storeConfig();

    QTemporaryDir m_dir;
    QString m_previousDir = QDir::currentPath();
    std::unique_ptr<Tdm> m_dm;
    FbConnection m_erp;
};
