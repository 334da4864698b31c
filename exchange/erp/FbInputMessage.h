#pragma once

#include <QVariant>
#include <QVector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IMessageMetadata;
} // namespace Firebird

// The input message of a prepared statement. Each parameter travels in the
// type of the value bound to it, so the server does the conversion to the
// column's type: text that is no number fails there instead of becoming 0.
class FbInputMessage {
public:
    // Blobs are written in the statement's transaction. Values are in the
    // order of the statement's "?" positions.
    FbInputMessage(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
        Firebird::IMessageMetadata *described, const QVector<QVariant> &values);
    ~FbInputMessage();
    FbInputMessage(const FbInputMessage &) = delete;
    FbInputMessage &operator=(const FbInputMessage &) = delete;

    // Both null for a statement without parameters.
    Firebird::IMessageMetadata *metadata() const { return m_metadata; }
    void *buffer() { return m_metadata ? m_buffer.data() : nullptr; }

private:
    Firebird::IMessageMetadata *m_metadata = nullptr;
    QByteArray m_buffer;
};
