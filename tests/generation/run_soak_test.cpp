// Long runs and many runs in one process, through the loopback server so that the process's
// heap holds only our own work: memory stays bounded by the product table's row cache, no
// statement or transaction is left behind on the server, and the numbering never skips or
// repeats.

#include "fixture/zavi_database.h"
#include "run_test.h"

#include "generation/generation_run.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; its header comes with clang, not with g++.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zavi::generation {
namespace {

using testing::InsertManyProducts;
using testing::SecondAttachment;
using testing::ServerSettings;
using testing::RunTest;

// Bytes of heap in use by the process.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

constexpr std::size_t kMiB = 1024 * 1024;

class RunSoakTest : public RunTest {
protected:
    void ThroughServer(const ServerSettings& server) {
        UseConnectionString(server.ConnectionString(dbFile_.Path()), server.password);
    }
    // Seen from another attachment, which gets a fresh snapshot of the monitoring tables.
    std::string ServerScalar(const ServerSettings& server, const std::string& sql) {
        return SecondAttachment(server.ConnectionString(dbFile_.Path()), server.password).Scalar(sql);
    }
};

TEST_F(RunSoakTest, HundredThousandProductsInMemoryBoundedByTheRowCache) {
    ZAVI_REQUIRE_SERVER(server);
    constexpr int kProducts = 100000;
    dbFile_.Execute(InsertManyProducts(1, kProducts));
    ThroughServer(server);
    GenerationRun run(Components(), host_);
    std::size_t peakOutsideCache = 0;
    const std::size_t before = HeapInUse();
    host_.whileProcessing = [&](int products) {
        if (products % 5000 != 0) return;
        const std::size_t now = HeapInUse();
        const std::size_t cache = TBL_ACADPROD.CacheBytes();
        if (now > before + cache) peakOutsideCache = std::max(peakOutsideCache, now - before - cache);
    };

    run.Execute();
    EXPECT_EQ(host_.messages, std::vector<std::string>{"Ok"});
    EXPECT_EQ(TBL_ACADPROD.RecordCount(), kProducts);
    const std::size_t cache = TBL_ACADPROD.CacheBytes();
    EXPECT_GE(cache, static_cast<std::size_t>(kProducts) * TBL_ACADPROD.RawRowSize());
    const std::size_t after = HeapInUse();
    // Everything but the cache: the fields, the statements, the client library's buffers.
    EXPECT_LT(after, before + cache + 8 * kMiB) << "heap grew by " << (after - before) / kMiB << " MiB for a cache of "
                                                << cache / kMiB << " MiB";
    EXPECT_LT(peakOutsideCache, 8 * kMiB) << "during the run";
    EXPECT_EQ(ServerScalar(server, "select count(*) || ' ' || max(CODIGO) from ORCAMENT"), "1000 2000");
}

TEST_F(RunSoakTest, TwentyRunsLeaveNoHandleBehindAndNumberWithoutGaps) {
    ZAVI_REQUIRE_SERVER(server);
    dbFile_.Execute(InsertManyProducts(1, 250));
    ThroughServer(server);
    GenerationRun run(Components(), host_);
    run.Execute();
    const std::string attachment = Scalar("select current_connection from rdb$database");
    const std::string handles =
        "select (select count(*) from MON$STATEMENTS where MON$ATTACHMENT_ID = " + attachment +
        ") || ' statements, ' || (select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID = " + attachment +
        ") || ' transactions' from rdb$database";
    const std::string handlesAfterFirst = ServerScalar(server, handles);
    const std::size_t heapAfterFirst = HeapInUse();

    for (int i = 2; i <= 20; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        run.Execute();
        EXPECT_EQ(ServerScalar(server, handles), handlesAfterFirst);
        const std::size_t heap = HeapInUse();
        // The cache is refilled with the same rows; a leak of even one statement's buffers per
        // run would show over twenty runs.
        EXPECT_LT(heap, heapAfterFirst + 256 * 1024) << "heap grew by " << (heap - heapAfterFirst) << " bytes";
    }
    EXPECT_EQ(host_.messages, std::vector<std::string>(20, "Ok"));
    EXPECT_EQ(ServerScalar(server, "select count(*) || ' ' || count(distinct CODIGO) || ' ' || min(CODIGO) || ' ' || "
                                   "max(CODIGO) from ORCAMENT"),
              "60 60 1001 1060");
    EXPECT_EQ(ServerScalar(server, "select count(*) from ORCAITEM"), "5000");
    EXPECT_EQ(ServerScalar(server, "select MST_PROX from ACADMEST where MST_CADS = 'ORC'"), "1060");
}

}  // namespace
}  // namespace zavi::generation
