/*
 * Holds one attachment to a database through a loaded client library, with the settings it opens
 * with and the transactions and clients bound to it. Open builds the parameter block once per
 * parameter list, attaches, reads the dialect and tells each client. Close ends active
 * transactions by their default action, has clients release server resources, then detaches.
 * Transactions and clients are raw pointers in lists without duplicates, and they are walked over
 * copies. An owned internal transaction, rolled back by default, serves metadata reads.
 */
#include "ib_database.h"

#include "database_client.h"
#include "exceptions.h"
#include "ib_transaction.h"

#include <algorithm>

namespace zavi::db {

TIBDatabase::TIBDatabase(std::string name)
    : name_(std::move(name)), codec_(&Windows1252Codec()),
      internalTransaction_(std::make_unique<TIBTransaction>()) {
    // The internal transaction is bound to this connection alone and ends by rollback unless
    // committed.
    internalTransaction_->AddDatabase(this);
    internalTransaction_->SetDefaultAction(TTransactionAction::TARollback);
}

TIBDatabase::~TIBDatabase() {
    if (Connected()) {
        try {
            Close();
        } catch (...) {
            ForceClose();
        }
    }
    // Internal transaction goes first; it only knows this connection.
    internalTransaction_->RemoveDatabase(this);
    internalTransaction_.reset();
    // Each loop walks a copy, so a callback that removes itself from the list does not disturb the
    // iteration.
    for (TIBTransaction* t : std::vector(transactions_)) t->RemoveDatabase(this);
    for (DatabaseClient* c : std::vector(clients_)) c->DatabaseDestroyed();
}

void TIBDatabase::SetDatabaseName(std::string databaseName) { databaseName_ = std::move(databaseName); }

void TIBDatabase::SetParams(std::vector<std::string> lines) {
    params_ = std::move(lines);
    // A new parameter list drops the cached block; ParameterBlock rebuilds it on next use.
    dpb_.reset();
}

void TIBDatabase::SetServerType(std::string serverType) {
    // The library is loaded before the type is stored, so a load that throws leaves the previous
    // type in place.
    library_ = ClientLibrary::ForServerType(serverType);
    serverType_ = std::move(serverType);
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* transaction) {
    defaultTransaction_ = transaction;
    if (transaction) {
        AddTransaction(transaction);
        transaction->AddDatabase(this);
    }
}

void TIBDatabase::SetSQLDialect(int dialect) {
    if (dialect < 1 || dialect > 3) throw EIBClientError(Format("Invalid SQL dialect %d", {std::to_string(dialect)}));
    dialectAsked_ = dialect;
    // While connected, the dialect in use stays what ReadDialect settled; the new request takes
    // effect at the next Open.
    if (!Connected()) dialectInUse_ = dialect;
}

void TIBDatabase::SetConnected(bool connected) {
    if (connected)
        Open();
    else
        Close();
}

const ClientLibrary& TIBDatabase::Library() {
    // With no server type set, the "IBServer" library is loaded on first use and the type is
    // recorded.
    if (!library_) SetServerType(serverType_.empty() ? "IBServer" : serverType_);
    return *library_;
}

isc_db_handle* TIBDatabase::Handle() {
    if (!Connected()) throw EIBClientError("Cannot perform operation -- DB is not open");
    return handle_->Address();
}

const DatabaseParameterBlock& TIBDatabase::ParameterBlock() {
    if (!dpb_) dpb_ = BuildDatabaseParameterBlock(params_);
    return *dpb_;
}

void TIBDatabase::Open() {
    if (Connected()) return;
    if (databaseName_.empty()) throw EIBClientError("Database name is missing");
    const ClientLibrary& lib = Library();
    const DatabaseParameterBlock& dpb = ParameterBlock();
    // The codec is chosen from the block's character set before attaching, so text is encoded in
    // the connection's character set from the first statement.
    codec_ = &TextCodec::ForCharacterSet(dpb.characterSet);

    DatabaseHandle handle(lib);
    StatusVector status;
    lib.isc_attach_database(status, 0, databaseName_.c_str(), handle.Address(),
                            static_cast<short>(dpb.bytes.size()), dpb.bytes.data());
    // Raised directly instead of through RaiseFailure: there is no handle yet to force-close.
    if (status.Failed()) status.Raise(lib);  // nothing held yet: not a lost connection
    // The handle is kept only after a successful attach, so a failure leaves Connected false.
    handle_.emplace(std::move(handle));

    ReadDialect();
    for (DatabaseClient* c : std::vector(clients_)) c->ConnectionOpened();
}

void TIBDatabase::ReadDialect() {
    const ClientLibrary& lib = Library();
    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    char answer[64] = {};
    StatusVector status;
    lib.isc_database_info(status, handle_->Address(), sizeof items, items, sizeof answer, answer);
    Check(status);
    int dialect = 1;  // an answer without the item means dialect 1
    // The answer is a run of items, each one code byte, a two-byte little-endian length and the
    // value; the loop stops at the end marker, at a truncation or error item, or when fewer than
    // three bytes remain.
    for (std::size_t i = 0; i + 3 <= sizeof answer && answer[i] != isc_info_end;) {
        const auto item = static_cast<unsigned char>(answer[i]);
        const auto length = static_cast<short>(lib.isc_vax_integer(answer + i + 1, 2));
        if (item == isc_info_db_sql_dialect) {
            dialect = static_cast<int>(lib.isc_vax_integer(answer + i + 3, length));
            break;
        }
        if (item == isc_info_truncated || item == isc_info_error) break;
        i += 3 + static_cast<std::size_t>(length);
    }
    databaseDialect_ = dialect;
    // The connection uses the lower of the two; asking for 3 on a dialect-1 database gives 1.
    dialectInUse_ = std::min(dialectAsked_, dialect);
}

void TIBDatabase::EndTransactions() noexcept {
    for (TIBTransaction* t : std::vector(transactions_))
        if (t->Active()) t->EndByDefaultAction();
}

void TIBDatabase::ReleaseClients() noexcept {
    for (DatabaseClient* c : std::vector(clients_)) c->ReleaseServerResources();
}

void TIBDatabase::Close() {
    if (!Connected()) return;
    // Transactions end before clients release their statements and before the detach.
    EndTransactions();
    if (internalTransaction_->Active()) internalTransaction_->EndByDefaultAction();
    ReleaseClients();
    StatusVector status;
    if (!handle_->Release(status)) {
        // The detach failed: close by force and drop the failure.
        handle_->Abandon();
    }
    handle_.reset();
}

void TIBDatabase::ForceClose() noexcept {
    if (!Connected()) return;
    // Unlike Close, clients drop their server resources before the transactions end.
    ReleaseClients();
    for (TIBTransaction* t : std::vector(transactions_))
        if (t->Active()) t->EndByDefaultAction();  // a commit is tried, then a rollback
    internalTransaction_->EndByDefaultAction();
    StatusVector status;
    if (!handle_->Release(status)) handle_->Abandon();
    handle_.reset();
}

void TIBDatabase::RaiseFailure(const StatusVector& status) {
    const ClientLibrary& lib = Library();
    if (status.IsLostConnection()) {
        // Build the error while the status is intact, close, then raise.
        try {
            // Raise always throws; catching it closes the connection after the error object
            // exists, then rethrows that same error.
            status.Raise(lib);
        } catch (...) {
            ForceClose();
            throw;
        }
    }
    status.Raise(lib);
}

void TIBDatabase::AddTransaction(TIBTransaction* transaction) {
    if (std::find(transactions_.begin(), transactions_.end(), transaction) == transactions_.end())
        transactions_.push_back(transaction);
}

void TIBDatabase::RemoveTransaction(TIBTransaction* transaction) noexcept {
    std::erase(transactions_, transaction);
    // The default transaction is forgotten along with its registration.
    if (defaultTransaction_ == transaction) defaultTransaction_ = nullptr;
}

void TIBDatabase::AddClient(DatabaseClient* client) {
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TIBDatabase::RemoveClient(DatabaseClient* client) noexcept { std::erase(clients_, client); }

}  // namespace zavi::db
