/*
 * Copies a whole blob into a string, or a string into a new blob, inside the given transaction,
 * moving the data in segments through the connection's client library.
 */
#include "blob.h"

#include "client_handle.h"
#include "ib_database.h"
#include "ib_transaction.h"

#include <algorithm>

namespace zavi::db {

std::string ReadBlob(TIBDatabase& database, TIBTransaction& transaction, const ISC_QUAD& id) {
    const ClientLibrary& lib = database.Library();
    BlobHandle blob(lib);
    StatusVector status;
    // The open call takes a non-const pointer, so the caller's id is copied.
    ISC_QUAD blobId = id;
    lib.isc_open_blob2(status, database.Handle(), transaction.Handle(), blob.Address(), &blobId, 0, nullptr);
    database.Check(status);

    std::string content;
    char segment[16384];
    for (;;) {
        unsigned short got = 0;
        status.Clear();
        const ISC_STATUS rc = lib.isc_get_segment(status, blob.Address(), &got, sizeof segment, segment);
        // isc_segment means the segment was larger than the buffer, so the bytes got are kept and
        // the rest come on the next calls.
        if (rc != 0 && rc != isc_segment) {
            if (rc == isc_segstr_eof) break;
            database.Check(status);
        }
        content.append(segment, got);
    }
    status.Clear();
    lib.isc_close_blob(status, blob.Address());
    database.Check(status);
    blob.Abandon();  // closed by the call above
    return content;
}

ISC_QUAD WriteBlob(TIBDatabase& database, TIBTransaction& transaction, std::string_view content) {
    const ClientLibrary& lib = database.Library();
    // If a Check throws before the close, the handle's destructor cancels the blob, discarding
    // what was written.
    BlobHandle blob(lib);
    StatusVector status;
    ISC_QUAD id{};
    lib.isc_create_blob2(status, database.Handle(), transaction.Handle(), blob.Address(), &id, 0, nullptr);
    database.Check(status);
    for (std::size_t at = 0; at < content.size();) {
        // Segment lengths are unsigned short, so 70000 bytes go as 32768, 32768 and 4464; empty
        // content yields an empty blob.
        const auto piece = static_cast<unsigned short>(std::min<std::size_t>(content.size() - at, 32768));
        lib.isc_put_segment(status, blob.Address(), piece, content.data() + at);
        database.Check(status);
        at += piece;
    }
    lib.isc_close_blob(status, blob.Address());
    database.Check(status);
    blob.Abandon();  // closed by the call above
    return id;
}

}  // namespace zavi::db
