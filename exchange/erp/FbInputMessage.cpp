/*
 * Builds the input message a prepared statement executes with, from values given in the order of
 * its "?" positions. For each value wireFor picks a wire type from the value's own type (or from
 * the column, for blobs), and describe writes that type into the same slot of a metadata builder
 * started from the statement's described input; a null value leaves the described slot as it was.
 * The builder's metadata then gives the message length and the offsets at which each null flag and
 * value is copied into a zeroed buffer. Blob values are written as new blobs in the given
 * transaction, and only their ids go into the buffer.
 */
#include "exchange/erp/FbInputMessage.h"

#include "exchange/Error.h"
#include "exchange/erp/DbValue.h"
#include "exchange/erp/FbApi.h"
#include "exchange/erp/Windows1252.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

namespace {

// How one parameter travels: its wire type and the bytes of its value.
struct Wire {
    unsigned type = SQL_VARYING;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    // When set, describe is skipped and only the -1 null flag is written, so the slot keeps the
    // type the statement described.
    bool null = false;
    QByteArray data;
};

// The parameter as the statement describes it (the column it meets).
struct Target {
    unsigned type;
    int subType;
    unsigned charset;
};

// Copies the value's bytes in host order; their count becomes the declared length, e.g. 8 for an
// ISC_INT64.
template <typename T> QByteArray bytesOf(T value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// The length is taken from the data itself, so the declared length of a fixed type always matches
// the bytes later copied into the buffer.
Wire fixed(unsigned type, QByteArray data, int scale = 0)
{
    Wire wire;
    wire.type = type;
    wire.length = unsigned(data.size());
    wire.scale = scale;
    wire.data = std::move(data);
    return wire;
}

Wire varying(QByteArray data, unsigned charset)
{
    // Longer text throws instead of being cut, e.g. 40000 bytes fails; this also keeps the size
    // within the 2-byte length prefix written in the constructor.
    constexpr qsizetype longest = 32765;
    if (data.size() > longest)
        throw Error(QStringLiteral("Texto longo demais para um parâmetro: %1 bytes (máximo %2).")
                        .arg(data.size())
                        .arg(longest));
    Wire wire;
    wire.type = SQL_VARYING;
    // An empty text still needs a declared length.
    wire.length = unsigned(qMax<qsizetype>(data.size(), 1));
    // Callers pass WIN1252 for encoded text and NONE for raw byte arrays.
    wire.charset = charset;
    wire.data = std::move(data);
    return wire;
}

ISC_TIME encodeTime(const QTime &time)
{
    // Firebird time fractions are tenths of a millisecond, so 250 ms travels as 2500.
    return fb::util()->encodeTime(unsigned(time.hour()), unsigned(time.minute()),
        unsigned(time.second()), unsigned(time.msec()) * 10);
}

ISC_DATE encodeDate(const QDate &date)
{
    return fb::util()->encodeDate(
        unsigned(date.year()), unsigned(date.month()), unsigned(date.day()));
}

bool isText(const Target &target)
{
    return target.type == SQL_TEXT || target.type == SQL_VARYING
        || (target.type == SQL_BLOB && target.subType == isc_blob_text);
}

// Byte arrays go as they are, Decimal as its text with a '.' separator, anything else as its
// string in Windows-1252.
QByteArray blobBytes(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toText(u'.').toLatin1();
    return encodeWindows1252(value.toString());
}

Wire wireFor(const QVariant &value, const Target &target)
{
    Wire wire;
    if (!value.isValid() || value.isNull()) {
        wire.null = true;
        return wire;
    }
    // A blob travels in the column's own subtype and charset; the slot holds only the blob id, so
    // its length is that of ISC_QUAD and the bytes are written later.
    if (target.type == SQL_BLOB) {
        wire.type = SQL_BLOB;
        wire.subType = target.subType;
        wire.charset = target.charset;
        wire.length = sizeof(ISC_QUAD);
        wire.data = blobBytes(value);
        return wire;
    }
    // The unscaled units travel as INT64 with the scale negated: units 12345 with scale 2 go as
    // 12345 at scale -2, which is 123.45.
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const auto decimal = value.value<Decimal>();
        return fixed(SQL_INT64, bytesOf(ISC_INT64(decimal.units)), -decimal.scale);
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return fixed(SQL_BOOLEAN, bytesOf(FB_BOOLEAN(value.toBool() ? FB_TRUE : FB_FALSE)));
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Every listed integer type widens to INT64 and the server narrows it to the column.
        return fixed(SQL_INT64, bytesOf(ISC_INT64(value.toLongLong())));
    case QMetaType::Float:
    case QMetaType::Double:
        return fixed(SQL_DOUBLE, bytesOf(value.toDouble()));
    case QMetaType::QDate:
        return fixed(SQL_TYPE_DATE, bytesOf(encodeDate(value.toDate())));
    case QMetaType::QTime:
        return fixed(SQL_TYPE_TIME, bytesOf(encodeTime(value.toTime())));
    case QMetaType::QDateTime: {
        // Firebird keeps no time zone: the local wall-clock time is stored.
        const QDateTime stamp = value.toDateTime();
        return fixed(SQL_TIMESTAMP,
            bytesOf(ISC_TIMESTAMP { encodeDate(stamp.date()), encodeTime(stamp.time()) }));
    }
    // Raw bytes go as varying text in charset NONE, without Windows-1252 encoding.
    case QMetaType::QByteArray:
        return varying(value.toByteArray(), fb::kCharsetNone);
    default:
        break;
    }
    // Every remaining type, QString among them, travels as Windows-1252 text for the server to
    // convert.
    const QString text = value.toString();
    // Empty text for a column that is not text is no value at all.
    if (text.isEmpty() && !isText(target)) {
        wire.null = true;
        return wire;
    }
    return varying(encodeWindows1252(text), fb::kCharsetWin1252);
}

void describe(
    fb::Status &status, Firebird::IMetadataBuilder *builder, unsigned index, const Wire &wire)
{
    builder->setType(&status, index, wire.type);
    builder->setSubType(&status, index, wire.subType);
    builder->setLength(&status, index, wire.length);
    builder->setScale(&status, index, wire.scale);
    builder->setCharSet(&status, index, wire.charset);
}

// Creates a blob in the transaction, writes it in 32768-byte segments (70000 bytes go as 32768,
// 32768 and 4464) and returns the id the message carries; empty data writes no segment but still
// yields an id.
ISC_QUAD writeBlob(
    Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, const QByteArray &data)
{
    fb::Status status;
    ISC_QUAD id {};
    fb::Ref<Firebird::IBlob> blob(attachment->createBlob(&status, transaction, &id, 0, nullptr));
    constexpr qsizetype segment = 32768;
    for (qsizetype at = 0; at < data.size(); at += segment) {
        const qsizetype size = qMin(segment, data.size() - at);
        blob->putSegment(&status, unsigned(size), data.constData() + at);
    }
    // take() hands the interface to close, so the Ref does not release it a second time.
    blob.take()->close(&status);
    return id;
}

} // namespace

FbInputMessage::FbInputMessage(Firebird::IAttachment *attachment,
    Firebird::ITransaction *transaction, Firebird::IMessageMetadata *described,
    const QVector<QVariant> &values)
{
    // No values: metadata and buffer stay null, which is what a statement without parameters
    // executes with.
    if (values.isEmpty())
        return;
    fb::guarded([&] {
        fb::Status status;
        // The builder starts as a copy of the described input, so only the slots rewritten by
        // describe change type.
        fb::Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(&status));
        QVector<Wire> wires;
        // Slot i gets values[i]; the values must match the statement's parameters one to one and
        // in order.
        for (unsigned i = 0; i < unsigned(values.size()); ++i) {
            const Target target { described->getType(&status, i), described->getSubType(&status, i),
                described->getCharSet(&status, i) };
            wires << wireFor(values.at(int(i)), target);
            if (!wires.last().null)
                describe(status, builder.get(), i, wires.last());
        }
        // Built only after every slot is set, so offsets and message length follow the types
        // chosen above.
        m_metadata = builder->getMetadata(&status);
        m_buffer = QByteArray(int(m_metadata->getMessageLength(&status)), '\0');
        for (unsigned i = 0; i < unsigned(wires.size()); ++i) {
            const Wire &wire = wires.at(int(i));
            char *data = m_buffer.data() + m_metadata->getOffset(&status, i);
            // Every slot gets a flag, -1 for null and 0 otherwise, so no parameter is left with a
            // stale flag.
            const qint16 nullFlag = wire.null ? -1 : 0;
            std::memcpy(m_buffer.data() + m_metadata->getNullOffset(&status, i), &nullFlag,
                sizeof nullFlag);
            if (wire.null)
                continue;
            // The blob is created now, before execute, in the statement's own transaction.
            if (wire.type == SQL_BLOB) {
                const ISC_QUAD id = writeBlob(attachment, transaction, wire.data);
                std::memcpy(data, &id, sizeof id);
            } else if (wire.type == SQL_VARYING) {
                // Varying layout is a 2-byte length, then the bytes: "abc" is 3 followed by a, b,
                // c; empty text writes 0 though its declared length is 1.
                const auto length = quint16(wire.data.size());
                std::memcpy(data, &length, sizeof length);
                std::memcpy(data + sizeof length, wire.data.constData(), size_t(wire.data.size()));
            } else {
                std::memcpy(data, wire.data.constData(), size_t(wire.data.size()));
            }
        }
    });
}

// Only the metadata needs releasing; the buffer belongs to the QByteArray.
FbInputMessage::~FbInputMessage()
{
    if (m_metadata)
        m_metadata->release();
}
