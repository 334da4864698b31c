/*
 * Holds an in-memory text table whose rows each keep their fields end to end in one string, plus
 * the offset where each field ends, alongside a cursor, an edit buffer and per-column lookup
 * indexes. text() serves the edit buffer while appending or editing, and the current row
 * otherwise. append(), edit() and setText() fill the buffer, and post() packs it into a row. Every
 * move and write posts a pending row first. locate() builds a column's index on first use; appends
 * keep it current and posted edits drop all indexes.
 */
#include "exchange/MemTable.h"

#include "exchange/Error.h"

QString MemTable::Row::field(int column) const
{
    // ends[i] is one past the last character of field i: fields "ab" and "cde" give data "abcde"
    // and ends {2,5}, so field 1 starts at 2 and has 3 characters.
    const int start = column == 0 ? 0 : ends[column - 1];
    return data.mid(start, ends[column] - start);
}

MemTable::MemTable(const QString &name, const QVector<MemField> &declaredFields)
    : m_name(name)
    , m_declared(declaredFields)
{
}

void MemTable::create()
{
    // reset() runs before the declared fields are copied, so create() on an open table also drops
    // its rows, cursor and indexes.
    reset();
    m_fields = m_declared;
    for (int i = 0; i < m_fields.size(); ++i)
        m_columns.insert(m_fields[i].name, i);
    m_open = true;
}

void MemTable::close()
{
    reset();
    m_open = false;
}

void MemTable::reset()
{
    m_fields.clear();
    m_columns.clear();
    m_rows.clear();
    m_indexes.clear();
    m_current = -1;
    m_eof = true;
    m_state = State::Browse;
    m_buffer.clear();
}

int MemTable::fieldIndex(const QString &field) const
{
    return m_columns.value(field, -1);
}

void MemTable::emptyTable()
{
    checkOpen();
    // cancel() rather than post(), so a pending append or edit is thrown away instead of being
    // stored in the emptied table.
    cancel();
    m_rows.clear();
    m_indexes.clear();
    m_current = -1;
    m_eof = true;
}

int MemTable::recordCount() const
{
    checkOpen();
    return int(m_rows.size());
}

bool MemTable::eof() const
{
    checkOpen();
    return m_eof;
}

void MemTable::first()
{
    post();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
}

void MemTable::next()
{
    post();
    // With no rows m_current is -1 and 0 < 0 fails, so only eof is set and the cursor stays where
    // it was.
    if (m_current + 1 < m_rows.size()) {
        ++m_current;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

bool MemTable::locate(const QString &field, const QString &value)
{
    post();
    const int col = column(field);
    // The index maps each value of the column to its first row; appends keep it current, and a
    // posted edit drops it.
    auto index = m_indexes.find(col);
    if (index == m_indexes.end()) {
        index = m_indexes.insert(col, {});
        // Backwards, so that each value ends up with its first row.
        for (int row = int(m_rows.size()) - 1; row >= 0; --row)
            index->insert(m_rows[row].field(col), row);
    }
    const auto found = index->constFind(value);
    if (found == index->cend())
        return false;
    m_current = *found;
    m_eof = false;
    return true;
}

QString MemTable::text(const QString &field) const
{
    checkOpen();
    const int col = column(field);
    // While appending or editing, the buffer is read, so setText() results show before post().
    if (m_state != State::Browse)
        return m_buffer[col];
    return m_current < 0 ? QString() : m_rows[m_current].field(col);
}

qint64 MemTable::integer(const QString &field) const
{
    const QString t = text(field);
    bool ok = false;
    const qint64 number = t.toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(t));
    return number;
}

QVariant MemTable::value(const QString &field) const
{
    const QString t = text(field);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

void MemTable::append()
{
    post();
    m_state = State::Append;
    m_buffer = QStringList(m_fields.size(), QString());
}

void MemTable::edit()
{
    post();
    if (m_current < 0) {
        append(); // as data sets do: editing an empty table adds a row
        return;
    }
    m_state = State::Edit;
    m_buffer.clear();
    for (int col = 0; col < m_fields.size(); ++col)
        m_buffer.append(m_rows[m_current].field(col));
}

void MemTable::setText(const QString &field, const QString &text)
{
    checkOpen();
    const int col = column(field);
    if (m_state == State::Browse)
        throw Error(QStringLiteral("%1: A tabela não está em modo de edição.").arg(m_name));
    // The field's width applies on entry too, so text() in edit mode never shows more than post()
    // will store.
    m_buffer[col] = cut(col, text);
}

void MemTable::post()
{
    checkOpen();
    if (m_state == State::Append) {
        m_rows.append(pack(m_buffer));
        m_current = int(m_rows.size()) - 1;
        addToIndexes(m_current);
    } else if (m_state == State::Edit) {
        m_rows[m_current] = pack(m_buffer);
        // An edit may change a value that an index points at, so every index is dropped and the
        // next locate() rebuilds its column.
        m_indexes.clear();
    } else {
        return;
    }
    m_eof = false;
    m_state = State::Browse;
    m_buffer.clear();
}

void MemTable::cancel()
{
    checkOpen();
    m_state = State::Browse;
    m_buffer.clear();
}

void MemTable::appendRow(const QStringList &values)
{
    // Posting first keeps a pending buffer from being lost; unlike a posted append, the cursor
    // does not move to the new row.
    post();
    m_rows.append(pack(values));
    addToIndexes(int(m_rows.size()) - 1);
}

void MemTable::checkOpen() const
{
    if (!m_open)
        throw Error(
            QStringLiteral("%1: Não é possível executar esta operação com a tabela fechada.")
                .arg(m_name));
}

int MemTable::column(const QString &field) const
{
    const int col = fieldIndex(field);
    if (col < 0)
        throw Error(QStringLiteral("%1: Campo '%2' não encontrado.").arg(m_name, field));
    return col;
}

QString MemTable::cut(int column, const QString &text) const
{
    const int width = m_fields[column].width;
    if (text.size() <= width)
        return text;
    QString kept = text.left(width);
    // left() counts UTF-16 units: cutting "ab" plus a surrogate pair to width 3 would end on the
    // high half, so only 2 characters are kept.
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1); // never half a character
    return kept;
}

MemTable::Row MemTable::pack(const QStringList &values) const
{
    Row row;
    row.ends.reserve(m_fields.size());
    for (int col = 0; col < m_fields.size(); ++col) {
        row.data += cut(col, values.value(col));
        row.ends.append(int(row.data.size()));
    }
    return row;
}

void MemTable::addToIndexes(int row)
{
    for (auto index = m_indexes.begin(); index != m_indexes.end(); ++index) {
        const QString value = m_rows[row].field(index.key());
        // A value already in the index keeps its earlier row, so each value still maps to its
        // first row.
        if (!index->contains(value))
            index->insert(value, row);
    }
}
