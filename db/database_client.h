#pragma once
// What a table or statement bound to a connection and a transaction is told by them.

namespace zavi::db {

class DatabaseClient {
public:
    virtual ~DatabaseClient() = default;
    // The connection has just been made.
    virtual void ConnectionOpened() {}
    // The transaction is about to end hard, or the connection to close: close any open result
    // and release the prepared statements on the server. Must not throw.
    virtual void ReleaseServerResources() noexcept = 0;
    // The component is being destroyed; forget it.
    virtual void DatabaseDestroyed() noexcept {}
    virtual void TransactionDestroyed() noexcept {}
};

}  // namespace zavi::db
