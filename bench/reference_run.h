#pragma once
// The generation run written straight on the client API, with nothing of db/ or generation/:
// the same statements, the same order of calls, one fetch per product row, and every insert
// allocated, prepared, bound, executed and dropped on its own. It is the floor against which
// the run is measured. Variants for comparison keep the statements prepared, or let the server
// do all the inserts in one INSERT ... SELECT.

#include <ibase.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zavi::bench {

// One attachment with the window's transaction (read_committed, rec_version, nowait) started.
class RawConnection {
public:
    RawConnection(const std::string& connectionString, const std::string& password);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    isc_db_handle* Database() noexcept { return &db_; }
    isc_tr_handle* Transaction() noexcept { return &tr_; }

private:
    isc_db_handle db_ = 0;
    isc_tr_handle tr_ = 0;
};

struct ReferenceCounts {
    int productsRead = 0;
    int itemsWritten = 0;
    int quotesCreated = 0;
    std::int32_t lastQuote = 0;
    std::size_t cacheBytes = 0;  // bytes the fetched rows occupy
    std::size_t rawRowSize = 0;  // column buffers and indicators of one row
};

enum class ReferenceKind {
    PerUse,       // every statement prepared at each use, as the run does
    PreparedOnce, // header and item inserts prepared once, executed per product
    WalkOnly,     // the product select and its fetches, nothing written
};

// The run on an attached connection: reads the table, writes the quotes, commits retaining.
ReferenceCounts ReferenceRun(RawConnection& connection, ReferenceKind kind, std::int32_t customer = 57);

// Headers, items and the counter written by three statements on the server.
ReferenceCounts SetBasedRun(RawConnection& connection, std::int32_t customer = 57);

}  // namespace zavi::bench
