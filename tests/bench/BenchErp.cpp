/*
 * Builds the benchmark's ERP database, then alters it between runs, all through FbConnection.
 * fillBenchErp inserts groups, subgroups, and products with stock rows and generated pictures, and
 * writes every even product's picture into "imgs" under the current folder. changeBenchErp opens a
 * fresh connection, updates a sparse set of prices, pictures and category names, and returns how
 * many of each it touched. Both functions start a transaction before creating their RowWriters,
 * since each writer commits and restarts it every 1000 rows. Both end with a commit that catches
 * the rows since the last multiple.
 */
#include "BenchErp.h"

#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbQuery.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>

namespace {

constexpr int rowsPerCommit = 1000;

// JPEG-looking bytes the store accepts; random, so that Base64 and the digests
// work as hard as on real pictures.
QByteArray picture(int product, int size)
{
    // Seeding with the product number gives the same bytes on every call. changeBenchErp seeds
    // with products + p, beyond 1..products, so its new pictures match no original.
    std::mt19937 random { unsigned(product) };
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype at = 0; at < size; at += 4) {
        const std::uint32_t word = random();
        // The last word may be partial: with size 10, the step at 8 copies only 2 bytes.
        std::memcpy(bytes.data() + at, &word, std::size_t(std::min<qsizetype>(4, size - at)));
    }
    // The JPEG start-of-image and APP0 markers overwrite the first four random bytes.
    bytes[0] = char(0xFF);
    bytes[1] = char(0xD8);
    bytes[2] = char(0xFF);
    bytes[3] = char(0xE0);
    return bytes;
}

void keepCopy(int product, const QByteArray &bytes)
{
    // The path is relative to the current folder, and fillBenchErp creates "imgs" before the first
    // call. A failed open or a short write throws.
    QFile file(QStringLiteral("imgs/produto_imagem-produto-%1.jpg").arg(product));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

// Runs one statement per row, committing every so many rows.
class RowWriter {
public:
    RowWriter(FbConnection &connection, const QString &sql)
        : m_connection(connection)
        , m_query(connection)
    {
        m_query.setSql(sql);
    }

    void row(const QVariantList &values)
    {
        // Values are bound by position, so values[0] goes to P0.
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query.setParam(QStringLiteral("P%1").arg(i), values[i]);
        m_query.exec();
        // The count is per writer, but the commit covers the whole shared connection, so pending
        // rows of other writers are committed too.
        if (++m_rows % rowsPerCommit == 0) {
            m_connection.commit();
            m_connection.startTransaction();
        }
    }

private:
    FbConnection &m_connection;
    FbQuery m_query;
    int m_rows = 0;
};

} // namespace

void fillBenchErp(const QStringList &params, const BenchErpSetup &setup)
{
    FbConnection connection;
    connection.params = params;
    connection.open();
    connection.startTransaction();
    RowWriter group(connection,
        QStringLiteral("insert into tb_prod_grupo (pgru_id, pgru_empresa, pgru_descricao) "
                       "values (:p0, 1, :p1)"));
    RowWriter subgroup(connection,
        QStringLiteral("insert into tb_prod_sub_grupo (psgr_grupo, psgr_id, psgr_empresa, "
                       "psgr_descricao) values (:p0, :p1, 1, :p2)"));
    for (int g = 1; g <= setup.groups; ++g) {
        group.row({ g, QStringLiteral("Grupo %1").arg(g) });
        for (int s = 1; s <= setup.subgroups; ++s)
            subgroup.row({ g, s, QStringLiteral("Subgrupo %1-%2").arg(g).arg(s) });
    }

    QDir::current().mkpath(QStringLiteral("imgs"));
    RowWriter product(connection,
        QStringLiteral("insert into tb_produto (prd_id, prd_empresa, prd_descricao, "
                       "prd_preco_venda, prd_observacao, prd_obs_resumida, prd_peso_bruto, "
                       "prd_wordpress, prd_grupo, prd_subgrupo, prd_imagem) values (:p0, 1, :p1, "
                       "19.90, :p2, 'Resumo', 1.25, 'S', :p3, :p4, :p5)"));
    RowWriter stock(connection,
        QStringLiteral("insert into tb_produto_estoque (prde_produto, prde_empresa, prde_local, "
                       "prde_estoque, prde_estoque_nf) values (:p0, 1, 1, 12, 10)"));
    for (int p = 1; p <= setup.products; ++p) {
        const QByteArray bytes = picture(p, setup.pictureBytes);
        product.row({ p, QStringLiteral("Produto %1").arg(p),
            QStringLiteral("Descrição do produto %1, com detalhes.").arg(p),
            setup.groups > 0 ? QVariant(1 + p % setup.groups) : QVariant(),
            setup.subgroups > 0 ? QVariant(1 + p % setup.subgroups) : QVariant(), bytes });
        stock.row({ p });
        // Only even products get a kept copy, so about half the pictures look unchanged to the
        // run.
        if (p % 2 == 0)
            keepCopy(p, bytes);
    }
    connection.commit();
    connection.close();
}

BenchErpChanges changeBenchErp(const QStringList &params, const BenchErpSetup &setup)
{
    FbConnection connection;
    connection.params = params;
    connection.open();
    connection.startTransaction();
    BenchErpChanges changes;
    RowWriter price(connection,
        QStringLiteral("update tb_produto set prd_preco_venda = 21.90 where prd_id = :p0 and "
                       "prd_empresa = 1"));
    RowWriter newPicture(connection,
        QStringLiteral(
            "update tb_produto set prd_imagem = :p1 where prd_id = :p0 and prd_empresa = 1"));
    // With 1000 products this changes 10 prices and 2 pictures, for products 500 and 1000. Below
    // 100 products it changes nothing.
    for (int p = 100; p <= setup.products; p += 100) {
        price.row({ p });
        ++changes.products;
        if (p % 500 == 0) {
            newPicture.row({ p, picture(setup.products + p, setup.pictureBytes) });
            ++changes.pictures;
        }
    }
    if (setup.groups > 0) {
        RowWriter group(connection,
            QStringLiteral("update tb_prod_grupo set pgru_descricao = :p0 where pgru_id = 1 and "
                           "pgru_empresa = 1"));
        group.row({ QStringLiteral("Grupo 1 renomeado") });
        ++changes.categories;
    }
    // Subgroup 1-1 exists only when there are both groups and subgroups.
    if (setup.groups > 0 && setup.subgroups > 0) {
        RowWriter subgroup(connection,
            QStringLiteral("update tb_prod_sub_grupo set psgr_descricao = :p0 where psgr_grupo "
                           "= 1 and psgr_id = 1 and psgr_empresa = 1"));
        subgroup.row({ QStringLiteral("Subgrupo 1-1 renomeado") });
        ++changes.categories;
    }
    connection.commit();
    connection.close();
    return changes;
}
