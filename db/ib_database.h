#pragma once
// TIBDatabase: the one connection to a ZAVI database.

#include "client_handle.h"
#include "client_library.h"
#include "parameter_blocks.h"
#include "text_codec.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zavi::db {

class DatabaseClient;
class TIBTransaction;

class TIBDatabase {
public:
    explicit TIBDatabase(std::string name = {});
    // Ends its transactions by their default action and detaches; a failed detach closes the
    // connection by force. Never throws.
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase&) = delete;
    TIBDatabase& operator=(const TIBDatabase&) = delete;

    const std::string& Name() const noexcept { return name_; }

    // Stored settings.
    void SetDatabaseName(std::string databaseName);
    const std::string& DatabaseName() const noexcept { return databaseName_; }
    void SetParams(std::vector<std::string> lines);
    const std::vector<std::string>& Params() const noexcept { return params_; }
    void SetLoginPrompt(bool prompt) noexcept { loginPrompt_ = prompt; }
    bool LoginPrompt() const noexcept { return loginPrompt_; }
    // Loads the client library that the server type selects (EIBClientError if it cannot).
    void SetServerType(std::string serverType);
    const std::string& ServerType() const noexcept { return serverType_; }
    // Registers the transaction with the connection and the connection with the transaction.
    void SetDefaultTransaction(TIBTransaction* transaction);
    TIBTransaction* DefaultTransaction() const noexcept { return defaultTransaction_; }
    // The dialect asked for; the one in use after a connect may be lower.
    void SetSQLDialect(int dialect);
    int SQLDialect() const noexcept { return dialectInUse_; }
    int DBSQLDialect() const noexcept { return databaseDialect_; }

    // Connection state.
    bool Connected() const noexcept { return handle_ && handle_->IsOpen(); }
    void SetConnected(bool connected);
    void Open();
    void Close();
    // Closes without asking the server anything that could fail: used when the link is gone.
    void ForceClose() noexcept;

    // For bound transactions, tables and statements.
    const ClientLibrary& Library();
    isc_db_handle* Handle();
    const TextCodec& Codec() const noexcept { return *codec_; }
    const std::string& CharacterSet() const noexcept { return dpb_ ? dpb_->characterSet : none_; }
    TIBTransaction& InternalTransaction() { return *internalTransaction_; }
    // Raises the failure in `status`; a lost connection is closed first.
    [[noreturn]] void RaiseFailure(const StatusVector& status);
    // Same, if the status failed.
    void Check(const StatusVector& status) {
        if (status.Failed()) RaiseFailure(status);
    }

    // The raw parameter block, for tests of its bytes.
    const DatabaseParameterBlock& ParameterBlock();

    void AddTransaction(TIBTransaction* transaction);
    void RemoveTransaction(TIBTransaction* transaction) noexcept;
    const std::vector<TIBTransaction*>& Transactions() const noexcept { return transactions_; }
    void AddClient(DatabaseClient* client);
    void RemoveClient(DatabaseClient* client) noexcept;

private:
    void ReadDialect();
    void ReleaseClients() noexcept;
    void EndTransactions() noexcept;

    std::string name_;
    std::string databaseName_;
    std::vector<std::string> params_;
    bool loginPrompt_ = false;
    std::string serverType_;
    TIBTransaction* defaultTransaction_ = nullptr;
    int dialectAsked_ = 3;
    int dialectInUse_ = 3;
    int databaseDialect_ = 0;

    std::shared_ptr<const ClientLibrary> library_;
    std::optional<DatabaseHandle> handle_;
    std::optional<DatabaseParameterBlock> dpb_;
    const TextCodec* codec_;
    std::string none_ = "NONE";
    std::unique_ptr<TIBTransaction> internalTransaction_;
    std::vector<TIBTransaction*> transactions_;
    std::vector<DatabaseClient*> clients_;
};

}  // namespace zavi::db
