#pragma once
// RAII owners of the client library's handles. Each frees its handle in its destructor and
// never throws; callers that must know whether freeing worked call Release() first.

#include "client_library.h"
#include "status_vector.h"

#include <utility>

namespace zavi::db {

template <typename Traits>
class ClientHandle {
public:
    using Raw = typename Traits::Raw;

    explicit ClientHandle(const ClientLibrary& lib) noexcept : lib_(&lib) {}
    ~ClientHandle() { Reset(); }

    ClientHandle(ClientHandle&& other) noexcept
        : lib_(other.lib_), raw_(std::exchange(other.raw_, Raw{})) {}
    ClientHandle& operator=(ClientHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            lib_ = other.lib_;
            raw_ = std::exchange(other.raw_, Raw{});
        }
        return *this;
    }
    ClientHandle(const ClientHandle&) = delete;
    ClientHandle& operator=(const ClientHandle&) = delete;

    // For the calls that fill the handle in and the calls that take its address.
    Raw* Address() noexcept { return &raw_; }
    bool IsOpen() const noexcept { return raw_ != Raw{}; }

    // Frees the handle on the server; on failure the handle stays held and the status says why.
    bool Release(StatusVector& status) noexcept {
        if (!IsOpen()) return true;
        status.Clear();
        Traits::Free(*lib_, status, &raw_);
        if (status.Failed()) return false;
        raw_ = Raw{};
        return true;
    }

    // Frees the handle if it is held, ignoring failure; the handle is empty afterwards.
    void Reset() noexcept {
        StatusVector status;
        Release(status);
        raw_ = Raw{};
    }

    // Forgets the handle without a call (the connection behind it is gone).
    void Abandon() noexcept { raw_ = Raw{}; }

private:
    const ClientLibrary* lib_;
    Raw raw_{};
};

struct DatabaseHandleTraits {
    using Raw = isc_db_handle;
    static void Free(const ClientLibrary& lib, StatusVector& s, Raw* h) { lib.isc_detach_database(s, h); }
};

// A transaction nobody ended is rolled back; its owner ends it by its default action first.
struct TransactionHandleTraits {
    using Raw = isc_tr_handle;
    static void Free(const ClientLibrary& lib, StatusVector& s, Raw* h) { lib.isc_rollback_transaction(s, h); }
};

struct StatementHandleTraits {
    using Raw = isc_stmt_handle;
    static void Free(const ClientLibrary& lib, StatusVector& s, Raw* h) {
        lib.isc_dsql_free_statement(s, h, DSQL_drop);
    }
};

// A blob left open is cancelled: a blob being written is discarded, one being read closed.
struct BlobHandleTraits {
    using Raw = isc_blob_handle;
    static void Free(const ClientLibrary& lib, StatusVector& s, Raw* h) { lib.isc_cancel_blob(s, h); }
};

using DatabaseHandle = ClientHandle<DatabaseHandleTraits>;
using TransactionHandle = ClientHandle<TransactionHandleTraits>;
using StatementHandle = ClientHandle<StatementHandleTraits>;
using BlobHandle = ClientHandle<BlobHandleTraits>;

}  // namespace zavi::db
