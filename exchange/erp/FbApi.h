#pragma once

#include "exchange/Error.h"

#include <QString>

#include <firebird/Interface.h>

#include <memory>
#include <utility>

// Glue to Firebird's client library (libfbclient, object interface).
namespace fb {

constexpr unsigned kDialect = 3;
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetWin1252 = 53;

Firebird::IMaster *master();
Firebird::IUtil *util();

// A status that throws Firebird::FbException on error; run the calls inside
// guarded() so the caller sees an Error instead.
class Status {
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }

private:
    Firebird::IStatus *m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

struct Disposer {
    template <typename T> void operator()(T *object) const { object->dispose(); }
};
using Xpb = std::unique_ptr<Firebird::IXpbBuilder, Disposer>;

// An empty parameter block of the given kind (IXpbBuilder::DPB, TPB, ...).
Xpb newXpb(Status &status, unsigned kind);

// The client's own message text, unchanged.
QString message(Firebird::IStatus *status);

// How long a transaction waits for a row that another one holds before its
// statement fails (isc_tpb_lock_timeout); 30 s unless changed.
int lockTimeoutSeconds();
void setLockTimeoutSeconds(int seconds);

// The Error for a failed call: the client's own message, or a Portuguese one
// when another transaction held or changed the row a statement wanted.
Error failure(Firebird::IStatus *status);

template <typename F> auto guarded(F &&call)
{
    try {
        return call();
    } catch (const Firebird::FbException &e) {
        throw failure(e.getStatus());
    }
}

// Read committed, waiting on locks up to the lock timeout: the connection's
// explicit transaction and the one each statement gets outside it.
Firebird::ITransaction *startTransaction(Firebird::IAttachment *attachment);

// Ends a transaction, ignoring failures: for clean-up after another error.
void rollbackQuietly(Firebird::ITransaction *transaction);

// A statement's transaction: the connection's explicit one, or a fresh one of
// its own that commit() commits and that is rolled back when not committed.
class StatementTransaction {
public:
    StatementTransaction(Firebird::IAttachment *attachment, Firebird::ITransaction *explicitOne);
    ~StatementTransaction();
    StatementTransaction(const StatementTransaction &) = delete;
    StatementTransaction &operator=(const StatementTransaction &) = delete;

    Firebird::ITransaction *get() const { return m_transaction; }
    void commit();

private:
    Firebird::ITransaction *m_transaction;
    bool m_own;
};

// Releases an interface when it goes out of scope.
template <typename T> class Ref {
public:
    explicit Ref(T *object = nullptr)
        : m_object(object)
    {
    }
    ~Ref()
    {
        if (m_object)
            m_object->release();
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;

    T *operator->() const { return m_object; }
    T *get() const { return m_object; }
    // For the calls that release the interface themselves (close, free).
    T *take() { return std::exchange(m_object, nullptr); }

private:
    T *m_object;
};

} // namespace fb
