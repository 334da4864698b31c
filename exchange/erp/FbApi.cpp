#include "exchange/erp/FbApi.h"

#include "exchange/erp/Windows1252.h"

#include <array>

namespace fb {

Firebird::IMaster *master()
{
    static Firebird::IMaster *const instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil *util()
{
    return master()->getUtilInterface();
}

Status::Status()
    : m_status(master()->getStatus())
    , m_wrapper(m_status)
{
}

Status::~Status()
{
    m_status->dispose();
}

Xpb newXpb(Status &status, unsigned kind)
{
    return Xpb(util()->getXpbBuilder(&status, kind, nullptr, 0));
}

QString message(Firebird::IStatus *status)
{
    std::array<char, 4096> buffer {};
    const unsigned length = util()->formatStatus(buffer.data(), buffer.size(), status);
    // Strings inside the message (values, names) come in the connection's code page.
    return decodeWindows1252(QByteArrayView(buffer.data(), length)).trimmed();
}

Firebird::ITransaction *startTransaction(Firebird::IAttachment *attachment)
{
    return guarded([attachment] {
        Status status;
        const Xpb tpb = newXpb(status, Firebird::IXpbBuilder::TPB);
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_wait);
        return attachment->startTransaction(
            &status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
    });
}

void rollbackQuietly(Firebird::ITransaction *transaction)
{
    Firebird::IStatus *status = master()->getStatus();
    Firebird::CheckStatusWrapper wrapper(status);
    transaction->rollback(&wrapper);
    if (wrapper.getState() & Firebird::IStatus::STATE_ERRORS)
        transaction->release();
    status->dispose();
}

StatementTransaction::StatementTransaction(
    Firebird::IAttachment *attachment, Firebird::ITransaction *explicitOne)
    : m_transaction(explicitOne ? explicitOne : startTransaction(attachment))
    , m_own(explicitOne == nullptr)
{
}

StatementTransaction::~StatementTransaction()
{
    if (m_own && m_transaction)
        rollbackQuietly(m_transaction);
}

void StatementTransaction::commit()
{
    if (!m_own)
        return;
    guarded([this] {
        Status status;
        m_transaction->commit(&status);
    });
    m_transaction = nullptr;
}

} // namespace fb
