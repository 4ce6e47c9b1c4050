// The run through the loopback server when the server cannot be reached or the link breaks:
// nothing of a failed run is stored, the counter stays where it was, and the next run numbers
// its quotes from the stored counter.

#include "fixture/tcp_forwarder.h"
#include "fixture/zavi_database.h"
#include "run_test.h"

#include "db/exceptions.h"
#include "generation/generation_run.h"

#include <gtest/gtest.h>

namespace zavi::generation {
namespace {

using testing::InsertManyProducts;
using testing::SecondAttachment;
using testing::ServerSettings;
using testing::Table;
using testing::TcpForwarder;
using testing::RunTest;
using Messages = std::vector<std::string>;

class RunFaultsTest : public RunTest {
protected:
    void ConnectThrough(const ServerSettings& server, int port) {
        UseConnectionString(server.host + "/" + std::to_string(port) + ":" + dbFile_.Path(), server.password);
    }
    // What the server has stored: quote count, first and last number, items, counter.
    static std::string Stored(const ServerSettings& server, const std::string& path) {
        SecondAttachment other(server.ConnectionString(path), server.password);
        return other.Scalar(
            "select (select count(*) || ' ' || coalesce(min(CODIGO), 0) || '-' || coalesce(max(CODIGO), 0) "
            "from ORCAMENT) || ' items ' || (select count(*) from ORCAITEM) || ' counter ' || "
            "(select MST_PROX from ACADMEST where MST_CADS = 'ORC') from rdb$database");
    }
    std::string Stored(const ServerSettings& server) { return Stored(server, dbFile_.Path()); }

    // The run fails with a server error and leaves every component down or closed.
    std::string FailingRun(GenerationRun& run) {
        try {
            run.Execute();
        } catch (const db::EIBInterBaseError& e) {
            EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();
            EXPECT_FALSE(run.Running());
            return e.Message();
        }
        ADD_FAILURE() << "the run did not fail";
        return {};
    }
};

TEST_F(RunFaultsTest, ServerNotRunningAtTheFirstPressThenStarted) {
    ZAVI_REQUIRE_SERVER(server);
    dbFile_.Execute(InsertManyProducts(1, 150));
    int port = 0;
    {
        TcpForwarder reserved(server.host, std::stoi(server.port));
        port = reserved.Port();
    }  // nothing listens there now
    ConnectThrough(server, port);
    GenerationRun run(Components(), host_);

    const std::string message = FailingRun(run);
    EXPECT_NE(message.find("Unable to complete network request"), std::string::npos) << message;
    EXPECT_NE(message.find("\r\n"), std::string::npos) << "the client library's lines: " << message;
    EXPECT_FALSE(ConZAVI.Connected());
    EXPECT_FALSE(TransZAVI.Active());
    EXPECT_FALSE(TBL_ACADPROD.Active());
    EXPECT_EQ(Stored(server), "0 0-0 items 0 counter 1000");

    TcpForwarder started(server.host, std::stoi(server.port), port);
    run.Execute();
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    EXPECT_EQ(Stored(server), "2 1001-1002 items 150 counter 1002");
}

TEST_F(RunFaultsTest, LinkBrokenHalfWayLeavesNothingAndTheNextRunNumbersFromTheStoredCounter) {
    ZAVI_REQUIRE_SERVER(server);
    dbFile_.Execute(InsertManyProducts(1, 450));
    TcpForwarder link(server.host, std::stoi(server.port));
    ConnectThrough(server, link.Port());
    GenerationRun run(Components(), host_);
    host_.whileProcessing = [&](int products) {
        if (products == 250) link.BreakConnections();  // two quotes and half a third written
    };

    const std::string message = FailingRun(run);
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(ConZAVI.Connected());
    EXPECT_FALSE(TransZAVI.Active());
    EXPECT_FALSE(TBL_ACADPROD.Active());
    EXPECT_FALSE(Qry_Orcaitem.Prepared());
    EXPECT_EQ(Stored(server), "0 0-0 items 0 counter 1000");

    host_.whileProcessing = nullptr;
    run.Execute();  // attaches anew through the same link, which still accepts
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    EXPECT_EQ(Stored(server), "5 1001-1005 items 450 counter 1005");
}

// An attachment that a second attachment holds the counter row against, through the server:
// the write-back fails, nothing of the run stays, and a retry after the other side commits
// numbers after the value it committed.
TEST_F(RunFaultsTest, CounterLockedThroughTheServer) {
    ZAVI_REQUIRE_SERVER(server);
    dbFile_.Execute(InsertManyProducts(1, 120));
    UseConnectionString(server.ConnectionString(dbFile_.Path()), server.password);
    SecondAttachment other(server.ConnectionString(dbFile_.Path()), server.password);
    other.Execute("update ACADMEST set MST_PROX = 2000 where MST_CADS = 'ORC'");
    GenerationRun run(Components(), host_);

    const std::string message = FailingRun(run);
    EXPECT_NE(message.find("update conflicts with concurrent update"), std::string::npos) << message;
    EXPECT_TRUE(ConZAVI.Connected());
    EXPECT_TRUE(TransZAVI.Active());
    other.Commit();
    EXPECT_EQ(Stored(server), "0 0-0 items 0 counter 2000");

    run.Execute();
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    EXPECT_EQ(Stored(server), "2 2001-2002 items 120 counter 2002");
}

}  // namespace
}  // namespace zavi::generation
