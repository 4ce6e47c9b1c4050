/*
 * Runs one server transaction across a list of connections, with the registered clients that use
 * it. The transaction parameter block is built from text lines on first use and cached.
 * StartTransaction opens one transaction over every listed connection at once with
 * isc_start_multiple. Commit, rollback and the default-action end first ask every registered
 * client to release its server resources. Every failed call goes through RaiseFailure, which
 * always throws; on a lost connection it first passes the status to each connected database.
 * Connections must be listed and open before StartTransaction, and savepoints and immediate
 * statements need an active transaction.
 */
#include "ib_transaction.h"

#include "database_client.h"
#include "exceptions.h"
#include "ib_database.h"
#include "parameter_blocks.h"

#include <algorithm>

namespace zavi::db {

namespace {

// One entry of isc_start_multiple's vector: a connection and the parameter block for it.
struct TransactionExistenceBlock {
    // Fields are in the order isc_start_multiple reads each entry: the connection handle's
    // address, the parameter block length, then the parameter block bytes.
    isc_db_handle* database;
    long tpbLength;
    const char* tpb;
};

}  // namespace

TIBTransaction::TIBTransaction(std::string name) : name_(std::move(name)) {}

TIBTransaction::~TIBTransaction() {
    // The transaction ends while databases_ is still filled, because ending it takes the client
    // library from the first listed connection.
    if (Active()) EndByDefaultAction();
    // These loops run over copies of the lists, so a callback that changes databases_ or clients_
    // cannot invalidate the iteration.
    for (TIBDatabase* db : std::vector(databases_)) db->RemoveTransaction(this);
    for (DatabaseClient* c : std::vector(clients_)) c->TransactionDestroyed();
}

void TIBTransaction::SetParams(std::vector<std::string> lines) {
    params_ = std::move(lines);
    // Dropping the cached block makes ParameterBlock rebuild it on next use; a transaction that is
    // already active keeps the options it started with.
    tpb_.reset();
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* database) {
    defaultDatabase_ = database;
    if (database) {
        // The link is made in both directions: the transaction lists the database and the database
        // lists the transaction.
        AddDatabase(database);
        database->AddTransaction(this);
    }
}

void TIBTransaction::AddDatabase(TIBDatabase* database) {
    // Adding a database that is already listed does nothing, so each connection appears once in
    // the isc_start_multiple vector.
    if (std::find(databases_.begin(), databases_.end(), database) == databases_.end())
        databases_.push_back(database);
}

void TIBTransaction::RemoveDatabase(TIBDatabase* database) noexcept {
    // Removing a connection that is not listed is a no-op, so an active transaction is not ended
    // for a connection it does not span.
    if (std::find(databases_.begin(), databases_.end(), database) == databases_.end()) return;
    if (Active()) EndByDefaultAction();
    std::erase(databases_, database);
    if (defaultDatabase_ == database) defaultDatabase_ = nullptr;
}

const ClientLibrary& TIBTransaction::Library() {
    // The client library comes from the first listed connection.
    if (databases_.empty()) throw EIBClientError("No databases are listed in transaction component");
    return databases_.front()->Library();
}

const std::string& TIBTransaction::ParameterBlock() {
    // The block is built once and reused until SetParams clears it.
    if (!tpb_) tpb_ = BuildTransactionParameterBlock(params_);
    return *tpb_;
}

isc_tr_handle* TIBTransaction::Handle() {
    RequireActive();
    return handle_->Address();
}

void TIBTransaction::RequireActive() const {
    if (!Active()) throw EIBClientError("Transaction is not active");
}

void TIBTransaction::RaiseFailure(const StatusVector& status) {
    // A lost connection closes the connections this transaction spans; that also empties
    // this transaction's handle.
    if (status.IsLostConnection()) {
        // A copy is walked because handling the lost connection closes databases and may change
        // the list.
        for (TIBDatabase* db : std::vector(databases_)) {
            if (db->Connected()) db->RaiseFailure(status);
        }
    }
    status.Raise(Library());
}

void TIBTransaction::StartTransaction() {
    if (Active()) throw EIBClientError("Transaction is active");
    if (databases_.empty()) throw EIBClientError("No databases are listed in transaction component");
    // Every listed connection is checked before any server call, so a closed one fails early with
    // a plain client error.
    for (TIBDatabase* db : databases_)
        if (!db->Connected()) throw EIBClientError("Cannot perform operation -- DB is not open");

    const std::string& tpb = ParameterBlock();
    // Each connection gets one entry, and all entries share the same parameter block, so every
    // connection gets the same options.
    std::vector<TransactionExistenceBlock> vector;
    vector.reserve(databases_.size());
    for (TIBDatabase* db : databases_)
        vector.push_back({db->Handle(), static_cast<long>(tpb.size()), tpb.data()});

    const ClientLibrary& lib = Library();
    // The handle is built locally and moved into handle_ only after a successful start, so a
    // failed start leaves Active() false.
    TransactionHandle handle(lib);
    StatusVector status;
    lib.isc_start_multiple(status, handle.Address(), static_cast<short>(vector.size()), vector.data());
    if (status.Failed()) RaiseFailure(status);
    handle_.emplace(std::move(handle));
    startedOnDemand_ = false;
}

void TIBTransaction::StartOnDemand() {
    // An active transaction is left as it is, and the flag stays as its starter set it.
    if (Active()) return;
    StartTransaction();
    startedOnDemand_ = true;
}

void TIBTransaction::CommitRetaining() {
    RequireActive();
    StatusVector status;
    // The handle stays open, so the transaction remains active afterwards.
    Library().isc_commit_retaining(status, handle_->Address());
    if (status.Failed()) RaiseFailure(status);
}

void TIBTransaction::Commit() {
    RequireActive();
    // Clients release their resources while the handle is still valid. If the commit then fails,
    // RaiseFailure throws before handle_ is reset, so the transaction stays active.
    ReleaseClients();
    StatusVector status;
    Library().isc_commit_transaction(status, handle_->Address());
    if (status.Failed()) RaiseFailure(status);
    handle_.reset();
}

void TIBTransaction::Rollback() {
    RequireActive();
    ReleaseClients();
    StatusVector status;
    Library().isc_rollback_transaction(status, handle_->Address());
    if (status.Failed()) RaiseFailure(status);
    handle_.reset();
}

void TIBTransaction::ExecuteImmediate(const std::string& statement) {
    RequireActive();
    // Immediate statements run on the first listed connection, using that connection's SQL
    // dialect.
    TIBDatabase& db = *databases_.front();
    StatusVector status;
    Library().isc_dsql_execute_immediate(status, db.Handle(), handle_->Address(), 0, statement.c_str(),
                                         static_cast<unsigned short>(db.SQLDialect()), nullptr);
    if (status.Failed()) RaiseFailure(status);
}

namespace {

// Savepoint names are the program's own identifiers, never outside input.
const std::string& CheckedSavepointName(const std::string& name) {
    // Only upper-case letters, digits and underscores pass, because the name goes unquoted into
    // the statement text. For example, "SP_1" passes, while "sp1" or "SP 1" throws.
    const bool ok = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!ok) throw EIBClientError(Format("Invalid savepoint name %s", {name}));
    return name;
}

}  // namespace

void TIBTransaction::Savepoint(const std::string& name) { ExecuteImmediate("SAVEPOINT " + CheckedSavepointName(name)); }

void TIBTransaction::RollbackToSavepoint(const std::string& name) {
    ExecuteImmediate("ROLLBACK TO SAVEPOINT " + CheckedSavepointName(name));
}

void TIBTransaction::ReleaseSavepoint(const std::string& name) {
    ExecuteImmediate("RELEASE SAVEPOINT " + CheckedSavepointName(name) + " ONLY");
}

void TIBTransaction::EndHard(bool commit) noexcept {
    if (!Active()) return;
    ReleaseClients();
    // The library is taken directly from the first connection instead of through Library(), which
    // can throw, because this method is noexcept.
    const ClientLibrary& lib = databases_.front()->Library();
    StatusVector status;
    // The commit is tried only when asked. A rollback follows on failure or when no commit was
    // asked for. For example, with TACommit and a failing commit, the status is cleared and the
    // transaction is rolled back.
    if (commit) lib.isc_commit_transaction(status, handle_->Address());
    if (!commit || status.Failed()) {
        status.Clear();
        lib.isc_rollback_transaction(status, handle_->Address());
    }
    // The status of both calls is ignored here; the handle is given up and emptied whatever the
    // server returned.
    handle_->Abandon();
    handle_.reset();
}

void TIBTransaction::EndByDefaultAction() noexcept {
    // The retaining actions count as their plain forms: TACommitRetaining commits,
    // TARollbackRetaining rolls back, and both end the transaction here.
    const bool commit = defaultAction_ == TTransactionAction::TACommit ||
                        defaultAction_ == TTransactionAction::TACommitRetaining;
    EndHard(commit);
}

void TIBTransaction::ReleaseClients() noexcept {
    for (DatabaseClient* c : std::vector(clients_)) c->ReleaseServerResources();
}

void TIBTransaction::AddClient(DatabaseClient* client) {
    // Registering the same client twice does nothing, so each client is released once per end.
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TIBTransaction::RemoveClient(DatabaseClient* client) noexcept { std::erase(clients_, client); }

}  // namespace zavi::db
