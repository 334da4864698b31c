/*
 * Hands out keys from TB_SEQUENCIAL on the shared fdqSequencial query: GetSequencial reads the
 * table's counter row and either creates it at 1 or advances it with a guarded update that fails
 * if the row changed since it was read.
 */
#include "orders/Sequencial.h"

#include "data/Tdm.h"
#include "exchange/Error.h"
#include "orders/RowInsert.h"

namespace {

int createCounter(FbQuery &query, const QString &tabela)
{
    RowInsert row(QStringLiteral("TB_SEQUENCIAL"));
    row.set(QStringLiteral("SEQ_EMPRESA"), dm->cdsSettings.integer(QStringLiteral("empresa_id")));
    row.set(QStringLiteral("SEQ_SEQUENCIAL"), 1);
    row.set(QStringLiteral("SEQ_TABELA"), tabela);
    row.exec(query);
    // The new row already holds 1, so 1 is the key handed out and the next call yields 2.
    return 1;
}

// The row is found again by the values just read, so a counter that someone
// else advanced in between is not overwritten: the allocation fails instead.
int advanceCounter(FbQuery &query, const QString &tabela)
{
    // Both values are copied before the query is rewritten for the update.
    const DbValue current = query.value(QStringLiteral("SEQ_SEQUENCIAL"));
    if (current.isNull())
        throw Error(QStringLiteral("O contador de %1 em TB_SEQUENCIAL está vazio; "
                                   "informe o último código usado nessa tabela.")
                        .arg(tabela));
    const int key = int(current.toInt()) + 1;
    const DbValue empresa = query.value(QStringLiteral("SEQ_EMPRESA"));
    // Example: a counter read as 41 gives key 42 only if the row still holds 41; IS NOT DISTINCT
    // FROM lets a null company match as well.
    query.setSql(QStringLiteral("UPDATE TB_SEQUENCIAL SET SEQ_SEQUENCIAL = :novo "
                                "WHERE SEQ_TABELA = :tabela AND SEQ_SEQUENCIAL = :atual "
                                "AND SEQ_EMPRESA IS NOT DISTINCT FROM :empresa"));
    query.setParam(QStringLiteral("novo"), key);
    query.setParam(QStringLiteral("tabela"), tabela);
    query.setParam(QStringLiteral("empresa"), dbParam(empresa));
    query.setParam(QStringLiteral("atual"), dbParam(current));
    // Any count other than one row, none matched or several, is an error.
    if (query.exec() != 1)
        throw Error(QStringLiteral("O contador de %1 em TB_SEQUENCIAL mudou durante a leitura; "
                                   "tente de novo.")
                        .arg(tabela));
    return key;
}

} // namespace

int GetSequencial(const QString &tabela)
{
    FbQuery &query = dm->fdqSequencial;
    query.setSql(QStringLiteral("SELECT * FROM TB_SEQUENCIAL WHERE SEQ_TABELA = :tabela"));
    query.setParam(QStringLiteral("tabela"), tabela);
    query.open();
    if (query.eof())
        return createCounter(query, tabela);
    return advanceCounter(query, tabela);
}
