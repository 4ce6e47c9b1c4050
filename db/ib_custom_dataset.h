#pragma once
// TIBCustomDataSet: what tables and statements share about their connection and transaction:
// the binding, connecting and starting on demand, being told of hard ends, text and blobs.

#include "database_client.h"
#include "dataset.h"

#include <string>

namespace zavi::db {

class TIBDatabase;
class TIBTransaction;

class TIBCustomDataSet : public TDataSet, public DatabaseClient {
public:
    explicit TIBCustomDataSet(std::string name) : TDataSet(std::move(name)) {}
    ~TIBCustomDataSet() override;

    void SetDatabase(TIBDatabase* database);
    TIBDatabase* Database() const noexcept { return database_; }
    void SetTransaction(TIBTransaction* transaction);
    // The transaction set, or else the connection's default transaction.
    TIBTransaction* Transaction() const noexcept;

    std::string ReadBlob(const ISC_QUAD& id) override;
    const TextCodec& Codec() const noexcept override;

    void DatabaseDestroyed() noexcept override;
    void TransactionDestroyed() noexcept override;

protected:
    TIBDatabase& RequireDatabase() const;
    TIBTransaction& RequireTransaction() const;
    // Connects and starts the transaction if needed (a transaction started so stays active).
    void ConnectAndStart();
    // Each subclass lets go of whatever it holds on the server; must not throw.
    void ReleaseServerResources() noexcept override = 0;

private:
    void ListenTo(TIBTransaction* transaction);

    TIBDatabase* database_ = nullptr;
    TIBTransaction* transaction_ = nullptr;
    TIBTransaction* listened_ = nullptr;  // the transaction this object is registered with
};

}  // namespace zavi::db
