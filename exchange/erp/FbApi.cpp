/*
 * Glue around the Firebird client: one master interface fetched once, a process-wide lock timeout,
 * and status helpers that turn client failures into Error. Calls made with a Status throw
 * FbException, which guarded rethrows as the Error from failure. StatementTransaction borrows the
 * connection's explicit transaction or starts its own, which only commit() ends successfully.
 */
#include "exchange/erp/FbApi.h"

#include "exchange/erp/Windows1252.h"

#include <array>
#include <atomic>

namespace fb {

namespace {

// Atomic because it is process-wide; each startTransaction reads it once, so a change affects only
// transactions started afterwards.
std::atomic<int> lockTimeout { 30 };

bool hasError(Firebird::IStatus *status, ISC_STATUS code)
{
    const ISC_STATUS *vector = status->getErrors();
    // Walks the status vector cluster by cluster until isc_arg_end; an isc_arg_gds cluster carries
    // the error code in its second slot.
    for (int i = 0; vector[i] != isc_arg_end;) {
        if (vector[i] == isc_arg_gds && vector[i + 1] == code)
            return true;
        // A counted string carries its length and its pointer.
        i += vector[i] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

} // namespace

int lockTimeoutSeconds()
{
    return lockTimeout;
}

void setLockTimeoutSeconds(int seconds)
{
    lockTimeout = seconds;
}

Error failure(Firebird::IStatus *status)
{
    // A row still held when the wait ends, or changed by the holder meanwhile.
    if (hasError(status, isc_lock_timeout) || hasError(status, isc_update_conflict))
        return Error(QStringLiteral("Outro programa (um caixa ou outra estação) estava alterando "
                                    "o mesmo registro do ERP e não o liberou a tempo (espera de "
                                    "até %1 s); tente de novo mais tarde.")
                         .arg(lockTimeoutSeconds()));
    return Error(message(status));
}

Firebird::IMaster *master()
{
    // A function-local static, so the interface is fetched on first use only, with thread-safe
    // initialisation.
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
        // Read committed with record versions reads the latest committed row without waiting on
        // writers; wait plus the lock timeout makes a conflicting update wait up to the timeout
        // before it fails.
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_wait);
        tpb->insertInt(&status, isc_tpb_lock_timeout, lockTimeoutSeconds());
        return attachment->startTransaction(
            &status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
    });
}

void rollbackQuietly(Firebird::ITransaction *transaction)
{
    Firebird::IStatus *status = master()->getStatus();
    Firebird::CheckStatusWrapper wrapper(status);
    transaction->rollback(&wrapper);
    // A successful rollback frees the interface itself; only after a failure must it be released
    // here.
    if (wrapper.getState() & Firebird::IStatus::STATE_ERRORS)
        transaction->release();
    status->dispose();
}

// If startTransaction throws, the object never exists and the destructor does not run; m_own is
// true only for a transaction started here.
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
    // Cleared only after a successful commit; if commit throws, the destructor still rolls the
    // transaction back.
    m_transaction = nullptr;
}

} // namespace fb
