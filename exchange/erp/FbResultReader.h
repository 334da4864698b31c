#pragma once

#include "exchange/erp/DbValue.h"

#include <QVector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IMessageMetadata;
} // namespace Firebird

// The columns of a statement's result and the decoding of its rows, each
// value in its column's own type (blobs read whole, text from Windows-1252).
class FbResultReader {
public:
    // Fails for a column type the system does not read (arrays).
    FbResultReader(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
        Firebird::IMessageMetadata *metadata);

    const QVector<DbField> &fields() const { return m_fields; }
    unsigned messageLength() const { return m_messageLength; }
    QVector<DbValue> read(const QByteArray &message) const;

private:
    struct Column {
        unsigned type;
        int subType;
        unsigned charset;
        unsigned length;
        unsigned offset;
        unsigned nullOffset;
    };

    DbValue readColumn(const Column &column, int index, const char *data) const;
    QByteArray readBlob(const char *data) const;

    Firebird::IAttachment *m_attachment;
    Firebird::ITransaction *m_transaction;
    QVector<DbField> m_fields;
    QVector<Column> m_columns;
    unsigned m_messageLength = 0;
};
