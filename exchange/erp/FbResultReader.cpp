/*
 * Turns a statement's output metadata into DbField descriptions and decodes each fetched message
 * buffer into a row of DbValues. The constructor reads every column's type, subtype, charset,
 * length and offsets once and maps each to a DbType; read then decodes every column of a row by
 * those stored offsets. A blob column holds only an id in the message, so readBlob opens it
 * through the attachment and transaction given to the constructor, which must therefore stay open
 * for every read call.
 */
#include "exchange/erp/FbResultReader.h"

#include "exchange/Error.h"
#include "exchange/erp/FbApi.h"
#include "exchange/erp/Windows1252.h"

#include <cstring>

namespace {

// Copies rather than casting, so a value at any offset in the byte array needs no particular
// alignment.
template <typename T> T load(const char *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The metadata length is in bytes, so a VARCHAR(10) in charset 4 reports 40 and gives 10
// characters; every other charset counts one byte per character.
int bytesPerChar(unsigned charset)
{
    constexpr unsigned unicodeFss = 3;
    constexpr unsigned utf8 = 4;
    return charset == utf8 ? 4 : charset == unicodeFss ? 3 : 1;
}

DbType integerType(unsigned sqlType, int scale)
{
    // Any negative scale makes the column Numeric, whatever its width.
    if (scale < 0)
        return DbType::Numeric;
    return sqlType == SQL_SHORT ? DbType::SmallInt
        : sqlType == SQL_LONG   ? DbType::Integer
                                : DbType::BigInt;
}

DbType dbType(unsigned sqlType, int subType, int scale)
{
    switch (sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return integerType(sqlType, scale);
    case SQL_FLOAT:
        return DbType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return DbType::Double;
    case SQL_TYPE_DATE:
        return DbType::Date;
    case SQL_TYPE_TIME:
        return DbType::Time;
    case SQL_TIMESTAMP:
        return DbType::Timestamp;
    case SQL_TEXT:
        return DbType::Char;
    case SQL_VARYING:
    // An SQL_NULL column is always read as null.
    case SQL_NULL:
        return DbType::VarChar;
    case SQL_BLOB:
        return subType == isc_blob_text ? DbType::TextBlob : DbType::BinaryBlob;
    case SQL_BOOLEAN:
        return DbType::Boolean;
    default:
        // Throwing here makes the constructor fail, so no unsupported column is ever read.
        throw Error(QStringLiteral("Tipo de coluna não suportado: %1").arg(sqlType));
    }
}

// A fraction of 2500 becomes 250 ms.
QTime decodeTime(ISC_TIME time)
{
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    fb::util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    // Fractions are tenths of a millisecond.
    return QTime(int(hours), int(minutes), int(seconds), int(fractions / 10));
}

QDate decodeDate(ISC_DATE date)
{
    unsigned year = 0, month = 0, day = 0;
    fb::util()->decodeDate(date, &year, &month, &day);
    return QDate(int(year), int(month), int(day));
}

// Value 12345 at scale -2 becomes Decimal {12345, 2}; a scale of zero or more gives a plain 64-bit
// integer.
DbValue::Storage decodeInteger(qint64 value, int scale)
{
    if (scale < 0)
        return Decimal { value, -scale };
    return value;
}

DbValue::Storage decodeText(const char *data, unsigned size, unsigned charset)
{
    // Octets are binary data, not text in any code page.
    if (charset == fb::kCharsetOctets)
        return QByteArray(data, size);
    // Every other charset is decoded as Windows-1252.
    return decodeWindows1252(QByteArrayView(data, size));
}

} // namespace

FbResultReader::FbResultReader(Firebird::IAttachment *attachment,
    Firebird::ITransaction *transaction, Firebird::IMessageMetadata *metadata)
    : m_attachment(attachment)
    , m_transaction(transaction)
{
    fb::guarded([&] {
        fb::Status status;
        m_messageLength = metadata->getMessageLength(&status);
        const unsigned count = metadata->getCount(&status);
        for (unsigned i = 0; i < count; ++i) {
            const Column column { metadata->getType(&status, i), metadata->getSubType(&status, i),
                metadata->getCharSet(&status, i), metadata->getLength(&status, i),
                metadata->getOffset(&status, i), metadata->getNullOffset(&status, i) };
            const int scale = metadata->getScale(&status, i);
            DbField field;
            // The alias is used, so a column renamed with AS is found by that name in fieldIndex.
            field.name = decodeWindows1252(QByteArrayView(metadata->getAlias(&status, i)));
            field.type = dbType(column.type, column.subType, scale);
            // Only text columns get a length; other fields keep the DbField default.
            if (column.type == SQL_TEXT || column.type == SQL_VARYING)
                field.length = int(column.length) / bytesPerChar(column.charset);
            // Stored as a positive digit count; readColumn negates it back to the server's scale.
            field.scale = scale < 0 ? -scale : 0;
            m_fields << field;
            m_columns << column;
        }
    });
}

QVector<DbValue> FbResultReader::read(const QByteArray &message) const
{
    QVector<DbValue> row;
    row.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        row << readColumn(m_columns.at(i), i, message.constData());
    return row;
}

DbValue FbResultReader::readColumn(const Column &column, int index, const char *message) const
{
    const DbType type = m_fields.at(index).type;
    // An SQL_NULL column or a non-zero null flag gives a null of the column's type.
    if (column.type == SQL_NULL || load<qint16>(message + column.nullOffset) != 0)
        return DbValue(type, std::monostate());
    const char *data = message + column.offset;
    const int scale = -m_fields.at(index).scale;
    switch (column.type) {
    case SQL_SHORT:
        return DbValue(type, decodeInteger(load<qint16>(data), scale));
    case SQL_LONG:
        return DbValue(type, decodeInteger(load<qint32>(data), scale));
    case SQL_INT64:
        return DbValue(type, decodeInteger(load<qint64>(data), scale));
    case SQL_FLOAT:
        return DbValue(type, double(load<float>(data)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return DbValue(type, load<double>(data));
    case SQL_TYPE_DATE:
        return DbValue(type, decodeDate(load<ISC_DATE>(data)));
    case SQL_TYPE_TIME:
        return DbValue(type, decodeTime(load<ISC_TIME>(data)));
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(data);
        return DbValue(
            type, QDateTime(decodeDate(stamp.timestamp_date), decodeTime(stamp.timestamp_time)));
    }
    case SQL_TEXT:
        // CHAR passes all column.length bytes, so the server's padding stays in the text.
        return DbValue(type, decodeText(data, column.length, column.charset));
    case SQL_VARYING:
        // VARYING starts with a 2-byte length; the text follows it.
        return DbValue(type, decodeText(data + 2, load<quint16>(data), column.charset));
    case SQL_BOOLEAN:
        return DbValue(type, load<FB_BOOLEAN>(data) != FB_FALSE);
    // Only blobs reach here, since dbType threw for any other type in the constructor.
    default: {
        const QByteArray bytes = readBlob(data);
        if (type == DbType::TextBlob)
            return DbValue(type, decodeWindows1252(bytes));
        return DbValue(type, bytes);
    }
    }
}

QByteArray FbResultReader::readBlob(const char *data) const
{
    // A copy is needed because openBlob takes a non-const pointer to the id.
    auto id = load<ISC_QUAD>(data);
    return fb::guarded([&] {
        fb::Status status;
        fb::Ref<Firebird::IBlob> blob(
            m_attachment->openBlob(&status, m_transaction, &id, 0, nullptr));
        QByteArray bytes;
        char chunk[32768];
        unsigned length = 0;
        for (;;) {
            // RESULT_SEGMENT means only part of a segment fit in the chunk, so the loop goes on;
            // any other result except RESULT_OK ends it.
            const int result = blob->getSegment(&status, sizeof chunk, chunk, &length);
            if (result != Firebird::IStatus::RESULT_OK
                && result != Firebird::IStatus::RESULT_SEGMENT)
                break;
            bytes.append(chunk, length);
        }
        blob.take()->close(&status);
        return bytes;
    });
}
