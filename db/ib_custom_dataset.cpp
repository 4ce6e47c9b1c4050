/*
 * Binds a dataset to one connection and one transaction and keeps its registrations with them in
 * step. Changing either binding first makes the subclass release what it holds on the server, so
 * nothing prepared under the old pairing lingers. The transaction used is the one set or else the
 * connection's default. The dataset is a client of the database and of the transaction it last
 * listened to, so their destruction reaches DatabaseDestroyed and TransactionDestroyed. Subclasses
 * call ConnectAndStart before preparing anything.
 */
#include "ib_custom_dataset.h"

#include "blob.h"
#include "exceptions.h"
#include "ib_database.h"
#include "ib_transaction.h"

namespace zavi::db {

// Unregisters from both, so neither calls back into an object that is gone.
TIBCustomDataSet::~TIBCustomDataSet() {
    if (database_) database_->RemoveClient(this);
    if (listened_) listened_->RemoveClient(this);
}

void TIBCustomDataSet::SetDatabase(TIBDatabase* database) {
    if (database_ == database) return;
    ReleaseServerResources();
    if (database_) database_->RemoveClient(this);
    database_ = database;
    if (database_) database_->AddClient(this);
}

void TIBCustomDataSet::SetTransaction(TIBTransaction* transaction) {
    if (transaction_ == transaction) return;
    ReleaseServerResources();
    transaction_ = transaction;
    // Listening follows the explicit binding; with null it stops until ConnectAndStart picks up
    // whichever transaction is then in use.
    ListenTo(transaction_);
}

void TIBCustomDataSet::ListenTo(TIBTransaction* transaction) {
    if (listened_ == transaction) return;
    if (listened_) listened_->RemoveClient(this);
    listened_ = transaction;
    if (listened_) listened_->AddClient(this);
}

TIBTransaction* TIBCustomDataSet::Transaction() const noexcept {
    if (transaction_) return transaction_;
    return database_ ? database_->DefaultTransaction() : nullptr;
}

TIBDatabase& TIBCustomDataSet::RequireDatabase() const {
    if (!database_) throw EIBClientError(Format("%s: Database not assigned", {Name()}));
    return *database_;
}

TIBTransaction& TIBCustomDataSet::RequireTransaction() const {
    TIBTransaction* t = Transaction();
    if (!t) throw EIBClientError(Format("%s: Transaction not assigned", {Name()}));
    return *t;
}

void TIBCustomDataSet::ConnectAndStart() {
    TIBDatabase& db = RequireDatabase();
    TIBTransaction& tr = RequireTransaction();
    if (!db.Connected()) db.Open();
    if (!tr.Active()) tr.StartOnDemand();
    // The transaction in use tells this object when it ends hard.
    ListenTo(&tr);
}

const TextCodec& TIBCustomDataSet::Codec() const noexcept {
    return database_ ? database_->Codec() : Windows1252Codec();
}

std::string TIBCustomDataSet::ReadBlob(const ISC_QUAD& id) {
    return db::ReadBlob(RequireDatabase(), RequireTransaction(), id);
}

void TIBCustomDataSet::DatabaseDestroyed() noexcept {
    ReleaseServerResources();
    database_ = nullptr;
}

void TIBCustomDataSet::TransactionDestroyed() noexcept {
    ReleaseServerResources();
    // An explicit binding to some other transaction is kept; only the binding to the one going
    // away is cleared.
    if (transaction_ == listened_) transaction_ = nullptr;
    listened_ = nullptr;
}

}  // namespace zavi::db
