/*
 * A Google Test fixture that sets up, for each catalog test, a temporary working folder, a test
 * ERP database, a started local store and a Tdm whose settings point at both. SetUp loads the
 * settings from a file with no rows, fills in one row and saves it as "settings.xml" in the
 * temporary folder. TearDown takes these down roughly in reverse order. The helpers add ERP rows
 * through parameterised statements and read back what the store's journal recorded.
 */
#include "CatalogRun.h"

#include "data/Clock.h"
#include "exchange/erp/FbQuery.h"

#include <QDir>

localstore::StoreConfig CatalogRun::storeConfig()
{
    localstore::StoreConfig config;
    // Only whether the variable is set counts, not its value.
    if (qEnvironmentVariableIsSet("CATALOG_STORE_DECIMAL_COMMA"))
        config.decimalSeparator = ',';
    return config;
}

void CatalogRun::SetUp()
{
    // A failing ASSERT returns from SetUp at once, so the process's working directory is never
    // switched to a folder that does not exist.
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));

    db = std::make_unique<TestDb>();
    // The ERP connection takes its parameters from the new database, so db must exist before m_erp
    // is opened.
    m_erp.params = db->params();
    m_erp.open();
    // The store is started here, before the settings below read its base URL.
    store.start();

    m_dm = std::make_unique<Tdm>();
    dm = m_dm.get();
    dm->setReporter(&reporter);
    dm->restClient.retries().setWait([](std::chrono::seconds) {}); // repeats go at once
    SettingsTable &settings = dm->cdsSettings;
    settings.loadFromFile(QStringLiteral(INTEGRADOR_TEST_DATA "/settings/no-rows.xml"));
    settings.edit();
    // Each pair names a settings field and the value it is set to while the row is in edit.
    const std::pair<const char *, QVariant> values[] = {
        { "sgdb", QStringLiteral("FB") },
        { "db_user", QStringLiteral("SYSDBA") },
        { "db_password", QStringLiteral("masterkey") },
        { "db_database", db->path() },
        { "woo_api_base", QString::fromStdString(store.baseUrl()) },
        { "woo_consumer_key", QString::fromStdString(store.config().consumerKey) },
        { "woo_consumer_secret", QString::fromStdString(store.config().consumerSecret) },
        { "empresa_id", 1 },
        { "local_estoque_id", 1 },
        { "type_stock", QStringLiteral("invetariado") },
    };
    for (const auto &[field, value] : values)
        settings.setValue(QString::fromLatin1(field), value);
    settings.post();
    // The record of what the store accepted goes beside it, in the test's folder.
    settings.saveToFile(QStringLiteral("settings.xml"));
}

void CatalogRun::TearDown()
{
    Clock::setNow({});
    // The raw pointer is cleared before the Tdm it points to is destroyed.
    dm = nullptr;
    m_dm.reset();
    store.stop();
    // The ERP connection is closed before db is reset and its database goes away.
    m_erp.close();
    db.reset();
    // Leaves the temporary folder before m_dir removes it when the fixture is destroyed.
    QDir::setCurrent(m_previousDir);
}

void CatalogRun::setting(const QString &field, const QVariant &value)
{
    dm->cdsSettings.edit();
    dm->cdsSettings.setValue(field, value);
    dm->cdsSettings.post();
}

void CatalogRun::erp(const QString &statement, const QVariantList &params)
{
    FbQuery query(m_erp);
    query.setSql(statement);
    // The i-th value binds to the placeholder numbered i, so the values must come in the
    // statement's placeholder order.
    for (qsizetype i = 0; i < params.size(); ++i)
        query.setParam(QStringLiteral("P%1").arg(i), params[i]);
    query.exec();
}

void CatalogRun::addGroup(int id, const QString &name, int empresa)
{
    erp(QStringLiteral("insert into tb_prod_grupo (pgru_id, pgru_empresa, pgru_descricao) "
                       "values (:p0, :p1, :p2)"),
        { id, empresa, name });
}

void CatalogRun::addSubgroup(int grupo, int id, const QString &name, int empresa)
{
    erp(QStringLiteral("insert into tb_prod_sub_grupo (psgr_grupo, psgr_id, psgr_empresa, "
                       "psgr_descricao) values (:p0, :p1, :p2, :p3)"),
        { grupo, id, empresa, name });
}

void CatalogRun::addProduct(int id, const QString &name, int grupo, int subGrupo)
{
    // A 0 becomes an invalid QVariant, which leaves prd_grupo or prd_subgrupo null.
    const auto orNull = [](int value) {
        return value == 0 ? QVariant() : QVariant(value);
    };
    erp(QStringLiteral("insert into tb_produto (prd_id, prd_empresa, prd_descricao, "
                       "prd_preco_venda, prd_observacao, prd_obs_resumida, prd_peso_bruto, "
                       "prd_wordpress, prd_grupo, prd_subgrupo) "
                       "values (:p0, 1, :p1, 10.50, 'desc', '', 2.1, 'S', :p2, :p3)"),
        { id, name, orNull(grupo), orNull(subGrupo) });
}

void CatalogRun::setPicture(int id, const QVariant &bytes)
{
    erp(QStringLiteral("update tb_produto set prd_imagem = :p0 where prd_id = :p1"), { bytes, id });
}

std::vector<std::string> CatalogRun::calls()
{
    std::vector<std::string> result;
    for (const localstore::JournalEntry &entry : store.journal().entries()) {
        // Strips the "/wp-json/" prefix and adds the query when there is one. For example, GET
        // "/wp-json/wc/v3/products" with the query "page=1" becomes "GET wc/v3/products?page=1".
        std::string call = entry.method + ' ' + entry.path.substr(std::string("/wp-json/").size());
        if (!entry.query.empty())
            call += '?' + entry.query;
        result.push_back(call);
    }
    return result;
}

std::vector<localstore::JournalEntry> CatalogRun::requests(
    const std::string &method, const std::string &path)
{
    std::vector<localstore::JournalEntry> result;
    for (const localstore::JournalEntry &entry : store.journal().entries()) {
        if (entry.method == method && entry.path == path)
            result.push_back(entry);
    }
    return result;
}

std::vector<nlohmann::ordered_json> CatalogRun::batches()
{
    std::vector<nlohmann::ordered_json> bodies;
    for (const auto &entry : requests("PUT", "/wp-json/wc/v3/products/batch"))
        bodies.push_back(nlohmann::ordered_json::parse(entry.body));
    return bodies;
}

QByteArray CatalogRun::jpeg(char fill, int size)
{
    // The size includes the four leading bytes, so jpeg('a') is 64 bytes, 60 of them 'a'. A size
    // below 4 is not handled.
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(size - 4, fill);
}
