/*
 * Keeps an in-memory text table whose rows are each packed into one byte buffer, with a cursor, an
 * edit buffer and lazily built per-column indexes. pack() turns field texts into a Row, and
 * Row::field() decodes one field back, so every read decodes and every write repacks. append(),
 * edit() and setText() fill m_buffer, post() packs it into m_rows, and each move or write posts a
 * pending row first. Appends extend the indexes; posted edits drop them.
 */
#include "exchange/convert/MemTable.h"

#include "exchange/Error.h"

#include <cstring>

namespace {

// Flags of a row's first byte.
constexpr char wideText = 1; // characters in UTF-16, not Latin-1
constexpr char wideEnds = 2; // field ends in 32 bits: a row past 65 535 characters

int endSize(char flags)
{
    return (flags & wideEnds) ? 4 : 2;
}

int endAt(const char *ends, char flags, int column)
{
    const char *at = ends + column * endSize(flags);
    if (flags & wideEnds) {
        quint32 end;
        // memcpy reads the unaligned bytes in the machine's own byte order, as pack() wrote them.
        std::memcpy(&end, at, sizeof end);
        return int(end);
    }
    quint16 end;
    std::memcpy(&end, at, sizeof end);
    return end;
}

} // namespace

QString MemTable::Row::field(int column, int columns) const
{
    const char flags = data[0];
    const char *ends = data.constData() + 1;
    const int start = column == 0 ? 0 : endAt(ends, flags, column - 1);
    const int length = endAt(ends, flags, column) - start;
    // The text starts after one end per column, hence the column count argument: with 3 columns
    // and 16-bit ends it begins 6 bytes after the flag byte.
    const char *text = ends + columns * endSize(flags);
    if (!(flags & wideText))
        return QString::fromLatin1(text + start, length);
    QString wide(length, Qt::Uninitialized);
    // Wide text was copied from QString's UTF-16 units, so it is copied straight back; start and
    // length count characters, hence the factor 2.
    std::memcpy(wide.data(), text + 2 * qsizetype(start), 2 * size_t(length));
    return wide;
}

MemTable::MemTable(const QString &name, const QVector<MemField> &declaredFields)
    : m_name(name)
    , m_declared(declaredFields)
{
}

void MemTable::create()
{
    // reset() runs first, so create() on an open table also drops its rows, cursor and indexes.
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
    // With no rows m_current is -1 and 0 < 0 fails, so eof is set and the cursor stays at -1.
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
    auto index = m_indexes.find(col);
    if (index == m_indexes.end()) {
        index = m_indexes.insert(col, {});
        // Backwards, so that each value ends up with its first row.
        for (int row = int(m_rows.size()) - 1; row >= 0; --row)
            index->insert(m_rows[row].field(col, int(m_fields.size())), row);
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
    // While appending or editing, the unposted buffer is read, so setText() shows at once.
    if (m_state != State::Browse)
        return m_buffer[col];
    return m_current < 0 ? QString() : m_rows[m_current].field(col, int(m_fields.size()));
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
        m_buffer.append(m_rows[m_current].field(col, int(m_fields.size())));
}

void MemTable::setText(const QString &field, const QString &text)
{
    checkOpen();
    const int col = column(field);
    if (m_state == State::Browse)
        throw Error(QStringLiteral("%1: A tabela não está em modo de edição.").arg(m_name));
    // Cutting here as well as in pack() keeps text() in edit mode from showing more than post()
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
        // An edit may change a value an index maps, so every index goes and the next locate()
        // rebuilds its column.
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
    post();
    // The cursor is not moved, unlike a posted append; jsonToRows() calls first() after filling
    // the table.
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
    // left() counts UTF-16 units: cutting "ab" plus a surrogate pair to width 3 would keep a lone
    // high surrogate, so 2 characters are kept.
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1); // never half a character
    return kept;
}

MemTable::Row MemTable::pack(const QStringList &values) const
{
    QString text;
    QVector<int> ends;
    ends.reserve(m_fields.size());
    for (int col = 0; col < m_fields.size(); ++col) {
        text += cut(col, values.value(col));
        ends.append(int(text.size()));
    }
    char flags = 0;
    // A single character above U+00FF makes the whole row two bytes per character.
    if (!QtPrivate::isLatin1(text))
        flags |= wideText;
    // Ends count characters and the last one equals the text length, so 16 bits hold up to 65 535;
    // one more character switches every end to 32 bits.
    if (text.size() > 0xFFFF)
        flags |= wideEnds;

    const qsizetype header = 1 + qsizetype(ends.size()) * endSize(flags);
    Row row;
    // Example: fields "ab" and "c", all Latin-1, give 1 flag byte + 2×2 end bytes + 3 text bytes =
    // 8 bytes.
    row.data = QByteArray(header + text.size() * ((flags & wideText) ? 2 : 1), Qt::Uninitialized);
    char *out = row.data.data();
    *out++ = flags;
    for (const int end : ends) {
        if (flags & wideEnds) {
            const quint32 wide = quint32(end);
            std::memcpy(out, &wide, sizeof wide);
        } else {
            const quint16 narrow = quint16(end);
            std::memcpy(out, &narrow, sizeof narrow);
        }
        out += endSize(flags);
    }
    if (flags & wideText)
        std::memcpy(out, text.constData(), 2 * size_t(text.size()));
    else
        std::memcpy(out, text.toLatin1().constData(), size_t(text.size()));
    return row;
}

void MemTable::addToIndexes(int row)
{
    for (auto index = m_indexes.begin(); index != m_indexes.end(); ++index) {
        const QString value = m_rows[row].field(index.key(), int(m_fields.size()));
        // A value already present keeps its earlier row, so each value still maps to its first
        // row.
        if (!index->contains(value))
            index->insert(value, row);
    }
}
