#pragma once
// TIBTransaction: the one long transaction all work shares.

#include "client_handle.h"

#include <optional>
#include <string>
#include <vector>

namespace zavi::db {

class DatabaseClient;
class TIBDatabase;

enum class TTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };

class TIBTransaction {
public:
    explicit TIBTransaction(std::string name = {});
    // An active transaction ends by its default action. Never throws.
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction&) = delete;
    TIBTransaction& operator=(const TIBTransaction&) = delete;

    const std::string& Name() const noexcept { return name_; }

    void SetParams(std::vector<std::string> lines);
    const std::vector<std::string>& Params() const noexcept { return params_; }
    void SetDefaultAction(TTransactionAction action) noexcept { defaultAction_ = action; }
    TTransactionAction DefaultAction() const noexcept { return defaultAction_; }
    void SetDefaultDatabase(TIBDatabase* database);
    TIBDatabase* DefaultDatabase() const noexcept { return defaultDatabase_; }

    // The connections it spans.
    void AddDatabase(TIBDatabase* database);
    // An active transaction ends by its default action first.
    void RemoveDatabase(TIBDatabase* database) noexcept;
    const std::vector<TIBDatabase*>& Databases() const noexcept { return databases_; }

    bool Active() const noexcept { return handle_ && handle_->IsOpen(); }
    void StartTransaction();
    void CommitRetaining();
    void Commit();
    void Rollback();
    // Savepoints inside the active transaction. A commit-retaining discards them all.
    void Savepoint(const std::string& name);
    void RollbackToSavepoint(const std::string& name);
    void ReleaseSavepoint(const std::string& name);

    // A table or statement that needs the transaction starts it this way; it stays active
    // exactly like one started by StartTransaction.
    void StartOnDemand();
    bool StartedOnDemand() const noexcept { return startedOnDemand_; }

    // Ends an active transaction unasked, as the default action says (commit or rollback, the
    // other one if that fails); the handle is empty afterwards whatever happened.
    void EndByDefaultAction() noexcept;

    isc_tr_handle* Handle();
    const std::string& ParameterBlock();

    void AddClient(DatabaseClient* client);
    void RemoveClient(DatabaseClient* client) noexcept;

private:
    void RequireActive() const;
    void ReleaseClients() noexcept;
    void EndHard(bool commit) noexcept;
    [[noreturn]] void RaiseFailure(const StatusVector& status);
    void ExecuteImmediate(const std::string& statement);
    const ClientLibrary& Library();

    std::string name_;
    std::vector<std::string> params_;
    TTransactionAction defaultAction_ = TTransactionAction::TACommit;
    TIBDatabase* defaultDatabase_ = nullptr;
    std::vector<TIBDatabase*> databases_;
    std::vector<DatabaseClient*> clients_;
    std::optional<TransactionHandle> handle_;
    std::optional<std::string> tpb_;
    bool startedOnDemand_ = false;
};

}  // namespace zavi::db
