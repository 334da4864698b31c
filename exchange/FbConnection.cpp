// Placeholder until the Firebird layer lands.
#include "exchange/FbConnection.h"

#include "exchange/Error.h"

struct FbConnection::Impl
{
};

// The destructor is defaulted in this file, after Impl is complete, since unique_ptr needs the
// full type to delete it.
FbConnection::FbConnection() : d(std::make_unique<Impl>()) {}
FbConnection::~FbConnection() = default;
// open() always throws Error, so connected() stays false, and attachment() and
// explicitTransaction() answer nullptr; the transaction, savepoint and script calls do nothing.
void FbConnection::open() { throw Error(QStringLiteral("not implemented")); }
void FbConnection::close() {}
bool FbConnection::connected() const { return false; }
void FbConnection::startTransaction() {}
void FbConnection::commit() {}
void FbConnection::rollback() {}
bool FbConnection::inTransaction() const { return false; }
void FbConnection::savepoint(const QString &) {}
void FbConnection::releaseSavepoint(const QString &) {}
void FbConnection::rollbackToSavepoint(const QString &) {}
void FbConnection::executeScript(const QString &) {}
void FbConnection::createDatabase(const QString &, const QString &, const QString &, const QString &,
                                  const QString &, const QString &)
{
}
Firebird::IAttachment *FbConnection::attachment() const { return nullptr; }
Firebird::ITransaction *FbConnection::explicitTransaction() const { return nullptr; }
