/*
 * Checks that a lost server link raises EIBInterBaseError and leaves connection, transaction and
 * query all down, after which a fresh connect works. The link is lost either by breaking the
 * network under a TcpForwarder or by deleting the attachment from mon$attachments from another
 * attachment. Rows of the transaction that was lost do not survive.
 */
#include "fixture/tcp_forwarder.h"
#include "fixture/zavi_database.h"

#include "db/exceptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace zavi::db {
namespace {

using testing::SecondAttachment;
using testing::ZaviDatabaseTest;

class LostConnectionTest : public ZaviDatabaseTest {
protected:
    void InsertQuote(int number) {
        // The query is closed and its text cleared before the new text goes in, so the parameter
        // list is rebuilt with only CODIGO.
        Qry_Orcament.Close();
        Qry_Orcament.SQL().Clear();
        Qry_Orcament.SQL().Add("insert into ORCAMENT (CODIGO) values (:CODIGO)");
        Qry_Orcament.ParamByName("CODIGO").SetAsInteger(number);
        Qry_Orcament.ExecSQL();
    }

    // The connection is gone: the error came through, both objects are down and every later
    // use attaches anew.
    void ExpectClosedAfter(const std::function<void()>& act) {
        try {
            act();
            FAIL() << "no error after the connection was lost";
        } catch (const EIBInterBaseError& e) {
            EXPECT_FALSE(e.Message().empty());
        }
        EXPECT_FALSE(ConZAVI.Connected());
        EXPECT_FALSE(TransZAVI.Active());
        // The query is unprepared as well, so its next use prepares again on the new attachment.
        EXPECT_FALSE(Qry_Orcament.Prepared());
    }
};

TEST_F(LostConnectionTest, BrokenNetworkLinkClosesConnectionAndTransaction) {
    ZAVI_REQUIRE_SERVER(server);
    // The forwarder relays to the server's port, and the connection string points at the
    // forwarder's own port in host/port:path form.
    testing::TcpForwarder forwarder(server.host, std::stoi(server.port));
    const std::string viaForwarder = server.host + "/" + std::to_string(forwarder.Port()) + ":" + dbFile_.Path();
    UseConnectionString(viaForwarder, server.password);
    ConZAVI.SetConnected(true);
    TransZAVI.StartTransaction();
    InsertQuote(1);

    // Existing relayed connections are cut while the forwarder keeps accepting new ones.
    forwarder.BreakConnections();
    ExpectClosedAfter([&] { InsertQuote(2); });

    // The next use attaches again through the forwarder, which still accepts.
    ConZAVI.SetConnected(true);
    TransZAVI.StartTransaction();
    InsertQuote(3);
    TransZAVI.CommitRetaining();
    SecondAttachment second(server.ConnectionString(dbFile_.Path()));
    // Only 3 remains: 1 was in the transaction lost with the link, and 2 never reached the server.
    EXPECT_EQ(second.Rows("select CODIGO from ORCAMENT order by CODIGO"),
              (testing::Table{{"3"}}));
}

TEST_F(LostConnectionTest, BrokenLinkDuringCommitRetainingClosesToo) {
    ZAVI_REQUIRE_SERVER(server);
    testing::TcpForwarder forwarder(server.host, std::stoi(server.port));
    UseConnectionString(server.host + "/" + std::to_string(forwarder.Port()) + ":" + dbFile_.Path(), server.password);
    ConZAVI.SetConnected(true);
    TransZAVI.StartTransaction();
    InsertQuote(1);
    forwarder.BreakConnections();
    // The same clean-up happens when the link is lost during CommitRetaining.
    ExpectClosedAfter([&] { TransZAVI.CommitRetaining(); });
}

TEST_F(LostConnectionTest, AttachmentEndedThroughTheMonitoringTablesClosesConnection) {
    ConZAVI.SetConnected(true);
    TransZAVI.StartTransaction();
    InsertQuote(1);
    const std::string attachment = Scalar("select current_connection from rdb$database");

    {
        SecondAttachment admin(dbFile_.Path());
        // A first query makes the admin attachment actually attach before its own query runs.
        admin.Rows("select count(*) from rdb$database");
        TIBQuery kill("Kill");
        kill.SetDatabase(&admin.Database());
        kill.SetTransaction(&admin.Transaction());
        // Deleting the row of another attachment from mon$attachments ends that attachment at the
        // server.
        kill.SQL().Add("delete from mon$attachments where mon$attachment_id = " + attachment);
        kill.ExecSQL();
        // The deletion is committed before the admin attachment goes away at the end of the block.
        admin.Transaction().CommitRetaining();
    }

    ExpectClosedAfter([&] { InsertQuote(2); });
    ConZAVI.SetConnected(true);
    // A new attachment id shows a real reattach, and the count of 0 shows quote 1 was lost with
    // the old attachment.
    EXPECT_NE(Scalar("select current_connection from rdb$database"), attachment);
    EXPECT_EQ(Scalar("select count(*) from ORCAMENT"), "0");
}

}  // namespace
}  // namespace zavi::db
