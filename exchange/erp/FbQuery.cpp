/*
 * Runs SQL with named parameters on an FbConnection and holds the whole result in memory. setSql
 * turns the text into positional form and Windows-1252 bytes, and setParam stores values by
 * upper-case name. open and exec both go through Impl::run, which orders the values by position,
 * opens a statement transaction, takes a prepared statement from the connection's cache, builds
 * the reader and the input message, fetches every row and commits. After open, first, next, eof
 * and value walk the stored rows without touching the server; close drops them.
 */
#include "exchange/erp/FbQuery.h"

#include "exchange/Error.h"
#include "exchange/erp/FbApi.h"
#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbInputMessage.h"
#include "exchange/erp/FbResultReader.h"
#include "exchange/erp/FbStatementCache.h"
#include "exchange/erp/SqlText.h"
#include "exchange/erp/Windows1252.h"

#include <QHash>

namespace {

// What one run hands back: the columns, every row read, and the affected count for exec.
struct Result {
    QVector<DbField> fields;
    QVector<QVector<DbValue>> rows;
    int affected = 0;
};

} // namespace

struct FbQuery::Impl {
    explicit Impl(FbConnection &c)
        : connection(c)
    {
    }

    FbConnection &connection;
    QString sql;
    PositionalSql positional;
    QByteArray text; // the positional text as the server reads it
    // Keys are upper-cased by setParam and checked against the positional names.
    QHash<QString, QVariant> params;

    bool open = false;
    QVector<DbField> fields;
    QVector<QVector<DbValue>> rows;
    QVector<DbValue> nullRow; // what the columns read when there is no current row
    // -1 when the result has no rows, so value() reads nullRow.
    int row = -1;
    bool eof = true;

    QVector<QVariant> boundValues() const;
    Result run(bool needsColumns) const;
    void fetchAll(Firebird::IStatement *statement, Firebird::ITransaction *transaction,
        FbInputMessage &input, Firebird::IMessageMetadata *output, const FbResultReader &reader,
        Result &result) const;
};

// One value per positional name, in order; a name listed more than once gets the same value each
// time, and a name without a value throws before any transaction begins.
QVector<QVariant> FbQuery::Impl::boundValues() const
{
    QVector<QVariant> values;
    for (const QString &name : positional.names) {
        const auto found = params.constFind(name);
        if (found == params.cend())
            throw Error(QStringLiteral("Parâmetro sem valor: %1").arg(name));
        values << *found;
    }
    return values;
}

// Binds and runs the statement (prepared once per text and attachment) in its
// transaction and reads every row it returns before that transaction ends.
Result FbQuery::Impl::run(bool needsColumns) const
{
    const QVector<QVariant> values = boundValues();
    Firebird::IAttachment *attachment = connection.attachment();
    fb::StatementTransaction transaction(attachment, connection.explicitTransaction());
    connection.countStatementRun();
    const FbPreparedStatement statement
        = connection.statements().prepare(attachment, transaction.get(), text);
    Result result = fb::guarded([&] {
        fb::Status status;
        fb::Ref<Firebird::IMessageMetadata> output(statement->getOutputMetadata(&status));
        const FbResultReader reader(attachment, transaction.get(), output.get());
        // For open, a statement without output columns throws here, before the input message is
        // built or the statement executed.
        if (needsColumns && reader.fields().isEmpty())
            throw Error(QStringLiteral("A instrução não retorna registros."));
        fb::Ref<Firebird::IMessageMetadata> described(statement->getInputMetadata(&status));
        // Built after the reader so blob parameters are written in the same transaction the
        // statement runs in.
        FbInputMessage input(attachment, transaction.get(), described.get(), values);
        Result r;
        r.fields = reader.fields();
        fetchAll(statement.get(), transaction.get(), input, output.get(), reader, r);
        // A query's count is never read, and asking for it costs a round trip.
        if (!needsColumns)
            r.affected = int(statement->getAffectedRecords(&status));
        return r;
    });
    // Reached only when the run succeeded; every row and blob has already been read, so the result
    // outlives the end of the transaction.
    transaction.commit();
    return result;
}

// One message buffer of the reader's length is reused for every row; read copies each row's values
// out before the next fetch overwrites it.
void FbQuery::Impl::fetchAll(Firebird::IStatement *statement, Firebird::ITransaction *transaction,
    FbInputMessage &input, Firebird::IMessageMetadata *output, const FbResultReader &reader,
    Result &result) const
{
    fb::Status status;
    QByteArray message(int(reader.messageLength()), '\0');
    if (!(statement->getFlags(&status) & Firebird::IStatement::FLAG_HAS_CURSOR)) {
        // Singleton results (RETURNING, EXECUTE PROCEDURE) come with the execute.
        statement->execute(
            &status, transaction, input.metadata(), input.buffer(), output, message.data());
        // A statement without output columns, such as a plain UPDATE, adds no row here.
        if (!result.fields.isEmpty())
            result.rows << reader.read(message);
        return;
    }
    fb::Ref<Firebird::IResultSet> cursor(
        statement->openCursor(&status, transaction, input.metadata(), input.buffer(), output, 0));
    // Any result other than RESULT_OK, such as the end of data, stops the loop.
    while (cursor->fetchNext(&status, message.data()) == Firebird::IStatus::RESULT_OK)
        result.rows << reader.read(message);
    cursor.take()->close(&status);
}

FbQuery::FbQuery(FbConnection &connection)
    : d(std::make_unique<Impl>(connection))
{
}

FbQuery::~FbQuery() = default;

// Closing first and clearing the values means nothing bound to the previous text is carried over
// to the new one.
void FbQuery::setSql(const QString &sql)
{
    close();
    d->sql = sql;
    d->positional = toPositionalSql(sql);
    d->text = encodeWindows1252(d->positional.text);
    d->params.clear();
}

const QString &FbQuery::sql() const
{
    return d->sql;
}

void FbQuery::setParam(const QString &name, const QVariant &value)
{
    // An unknown name throws here, so a misspelt parameter fails at binding and not when the
    // statement runs.
    const QString key = name.toUpper();
    if (!d->positional.names.contains(key))
        throw Error(QStringLiteral("Parâmetro não encontrado: %1").arg(name));
    d->params.insert(key, value);
}

void FbQuery::open()
{
    // Closing first leaves the query closed and empty if run throws.
    close();
    Result result = d->run(true);
    d->fields = std::move(result.fields);
    d->rows = std::move(result.rows);
    // One typed null per column, returned by value() when the result has no rows.
    d->nullRow.clear();
    for (const DbField &field : std::as_const(d->fields))
        d->nullRow << DbValue(field.type, std::monostate());
    d->open = true;
    first();
}

int FbQuery::exec()
{
    // Drops any open result first; the count comes from getAffectedRecords.
    close();
    return d->run(false).affected;
}

void FbQuery::close()
{
    d->open = false;
    d->fields.clear();
    d->rows.clear();
    d->nullRow.clear();
    d->row = -1;
    d->eof = true;
}

bool FbQuery::isOpen() const
{
    return d->open;
}

int FbQuery::recordCount() const
{
    return int(d->rows.size());
}

bool FbQuery::eof() const
{
    return d->eof;
}

void FbQuery::first()
{
    // An empty result gives row -1 and eof true.
    d->row = d->rows.isEmpty() ? -1 : 0;
    d->eof = d->rows.isEmpty();
}

// Past the last row the cursor stays on it and eof() turns true.
void FbQuery::next()
{
    if (d->row + 1 < d->rows.size())
        ++d->row;
    else
        d->eof = true;
}

const QVector<DbField> &FbQuery::fields() const
{
    return d->fields;
}

int FbQuery::fieldIndex(const QString &name) const
{
    for (int i = 0; i < d->fields.size(); ++i) {
        // Linear and case-insensitive; with duplicate names the first column wins.
        if (d->fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const DbValue &FbQuery::value(int column) const
{
    if (column < 0 || column >= d->fields.size())
        throw Error(QStringLiteral("Coluna inexistente: %1").arg(column));
    // A closed query has no fields, so it throws above before reaching this line.
    return d->row < 0 ? d->nullRow.at(column) : d->rows.at(d->row).at(column);
}

const DbValue &FbQuery::value(const QString &name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw Error(QStringLiteral("Campo não encontrado: %1").arg(name));
    return value(column);
}
