/*
 * Exercises the connection and transaction objects of the fixture: connecting only when asked,
 * reuse of an attachment, dialect detection, client-side error texts, failures at attach, and
 * CommitRetaining. It also covers how a transaction started on demand ends when its connection
 * closes or the transaction object is destroyed. Tests that need a network server are guarded by
 * ZAVI_REQUIRE_SERVER, and the rest use the local file from dbFile_. Second() opens another
 * attachment, which sees only committed rows.
 */
#include "fixture/zavi_database.h"

#include "db/exceptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace zavi::db {
namespace {

using testing::SchemaOptions;
using testing::ZaviDatabaseTest;

class ConnectionTest : public ZaviDatabaseTest {};

TEST_F(ConnectionTest, NothingIsConnectedOrStartedUntilAsked) {
    EXPECT_FALSE(ConZAVI.Connected());
    EXPECT_FALSE(TransZAVI.Active());
    // Before any attach, SQLDialect already reports 3.
    EXPECT_EQ(ConZAVI.SQLDialect(), 3);
}

TEST_F(ConnectionTest, SecondConnectRequestReusesTheAttachment) {
    ConZAVI.SetConnected(true);
    TransZAVI.StartTransaction();
    const std::string attachment = Scalar("select current_connection from rdb$database");
    // A second connect request is a no-op: the transaction stays active and the server sees the
    // same attachment.
    ConZAVI.SetConnected(true);
    EXPECT_TRUE(TransZAVI.Active());
    EXPECT_EQ(Scalar("select current_connection from rdb$database"), attachment);
    // mon$system_flag = 0 leaves out the server's own attachments, so "1" means no second user
    // attachment was made.
    EXPECT_EQ(Scalar("select count(*) from mon$attachments where mon$system_flag = 0"), "1");
}

TEST_F(ConnectionTest, DialectThreeDatabaseKeepsDialectThree) {
    ConZAVI.SetConnected(true);
    // DBSQLDialect is read from the database at attach time.
    EXPECT_EQ(ConZAVI.DBSQLDialect(), 3);
    EXPECT_EQ(ConZAVI.SQLDialect(), 3);
}

struct ClientErrorCase {
    const char* name;
    // The action gets the fixture and both objects, so each case picks what it needs and may build
    // its own objects.
    std::function<void(ZaviDatabaseTest&, TIBDatabase&, TIBTransaction&)> act;
    const char* message;
};

class ClientErrorTest : public ZaviDatabaseTest, public ::testing::WithParamInterface<ClientErrorCase> {};

// Only EIBClientError is caught; any other exception type leaves the test as a failure.
TEST_P(ClientErrorTest, HasItsText) {
    try {
        GetParam().act(*this, ConZAVI, TransZAVI);
        FAIL() << "no error";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ClientErrorTest,
    ::testing::Values(
        ClientErrorCase{"EmptyDatabaseName",
                        [](auto&, TIBDatabase& db, auto&) {
                            // The empty name is refused on the client before any attach is tried.
                            db.SetDatabaseName("");
                            db.SetConnected(true);
                        },
                        "Database name is missing"},
        ClientErrorCase{"StartWhileActive",
                        [](auto&, TIBDatabase& db, TIBTransaction& tr) {
                            db.SetConnected(true);
                            tr.StartTransaction();
                            // The second start, while the first transaction is still running,
                            // raises the error.
                            tr.StartTransaction();
                        },
                        "Transaction is active"},
        ClientErrorCase{"StartWithoutConnection",
                        [](auto&, auto&, auto&) {
                            // A transaction with no database assigned raises a different error
                            // from one whose database is merely closed.
                            TIBTransaction lonely("Lonely");
                            lonely.StartTransaction();
                        },
                        "No databases are listed in transaction component"},
        ClientErrorCase{"StartWithConnectionDown", [](auto&, auto&, TIBTransaction& tr) { tr.StartTransaction(); },
                        "Cannot perform operation -- DB is not open"},
        ClientErrorCase{"CommitRetainingWhileInactive",
                        [](auto&, TIBDatabase& db, TIBTransaction& tr) {
                            db.SetConnected(true);
                            // CommitRetaining with the connection up but no transaction started.
                            tr.CommitRetaining();
                        },
                        "Transaction is not active"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConnectionTest, MissingDatabaseFileLeavesTheConnectionDownAndTheNextAttemptWorks) {
    const std::string real = ConZAVI.DatabaseName();
    // The folder exists but the file does not, so the attach itself fails at the server.
    ConZAVI.SetDatabaseName(dbFile_.Folder() + "/MISSING.ZAV");
    try {
        ConZAVI.SetConnected(true);
        FAIL();
    } catch (const EIBInterBaseError& e) {
        // The text holds the server's status lines joined by CR LF, with no final period added.
        EXPECT_NE(e.Message().find("I/O error"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("\r\n"), std::string::npos) << "status lines joined by CR LF";
        EXPECT_NE(e.Message().back(), '.');
        EXPECT_NE(e.IBErrorCode(), 0);
    }
    // A failed attach leaves both objects down, and restoring the name lets the next connect
    // succeed.
    EXPECT_FALSE(ConZAVI.Connected());
    EXPECT_FALSE(TransZAVI.Active());
    ConZAVI.SetDatabaseName(real);
    ConZAVI.SetConnected(true);
    EXPECT_TRUE(ConZAVI.Connected());
}

TEST_F(ConnectionTest, WrongPasswordAtTheServerIsRefusedAndTheRightOneWorks) {
    ZAVI_REQUIRE_SERVER(server);
    // UseConnectionString sets both the connection string and the password sent at attach.
    UseConnectionString(server.ConnectionString(dbFile_.Path()), "wrong-" + server.password);
    try {
        ConZAVI.SetConnected(true);
        FAIL();
    } catch (const EIBInterBaseError& e) {
        EXPECT_NE(e.Message().find("password"), std::string::npos) << e.Message();
        // The password that was sent must not appear in the error text.
        EXPECT_EQ(e.Message().find(server.password), std::string::npos);
    }
    EXPECT_FALSE(ConZAVI.Connected());
    UseConnectionString(server.ConnectionString(dbFile_.Path()), server.password);
    ConZAVI.SetConnected(true);
    EXPECT_TRUE(ConZAVI.Connected());
}

TEST_F(ConnectionTest, CommitRetainingKeepsTheOpenResultAndPublishesTheRows) {
    ConZAVI.SetConnected(true);
    TransZAVI.StartTransaction();
    probe_.SQL().Add("select MST_CADS from ACADMEST order by MST_CADS");
    probe_.Open();
    // The cursor is left partway through the result, so the CommitRetaining below must keep its
    // position and let it fetch the next row.
    probe_.Next();
    ASSERT_EQ(probe_.FieldByName("MST_CADS").AsString(), "ORC");

    Qry_Orcament.SQL().Add("insert into ORCAMENT (CODIGO) values (77)");
    Qry_Orcament.ExecSQL();
    auto second = Second();
    // The other attachment cannot see the uncommitted insert yet.
    EXPECT_EQ(second.Scalar("select count(*) from ORCAMENT"), "0");

    // After CommitRetaining, the transaction and the open cursor both survive and the insert
    // becomes visible to the second attachment.
    TransZAVI.CommitRetaining();
    EXPECT_TRUE(TransZAVI.Active());
    EXPECT_TRUE(probe_.Active());
    EXPECT_EQ(probe_.FieldByName("MST_CADS").AsString(), "ORC");
    probe_.Next();
    EXPECT_EQ(probe_.FieldByName("MST_CADS").AsString(), "VEN");
    EXPECT_EQ(second.Scalar("select count(*) from ORCAMENT"), "1");
}

struct EndCase {
    const char* name;
    TTransactionAction action;
    bool closeConnectionFirst;  // else the transaction object is destroyed first
    // Row count that a fresh attachment sees after the block, which shows whether the insert was
    // committed.
    const char* rowsAfter;
};

class HardEndTest : public ZaviDatabaseTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HardEndTest, EndsByTheDefaultAction) {
    {
        // All objects are local to this block. In reverse declaration order, q goes first, then
        // tr, then db, unless tr is reset earlier.
        TIBDatabase db("Db");
        db.SetDatabaseName(dbFile_.Path());
        db.SetParams({"user_name=SYSDBA"});
        auto tr = std::make_unique<TIBTransaction>("Tr");
        tr->SetParams({"read_committed", "rec_version", "nowait"});
        tr->SetDefaultAction(GetParam().action);
        db.SetDefaultTransaction(tr.get());
        TIBQuery q("Q");
        q.SetDatabase(&db);
        q.SQL().Add("insert into ORCAMENT (CODIGO) values (1)");
        q.ExecSQL();  // connects and starts the transaction on demand
        EXPECT_TRUE(tr->Active());
        // StartedOnDemand records that ExecSQL, not the test, started the transaction.
        EXPECT_TRUE(tr->StartedOnDemand());
        if (GetParam().closeConnectionFirst) {
            // Closing the database ends the transaction by its default action.
            db.Close();
            EXPECT_FALSE(tr->Active());
        } else {
            // Destroying the transaction object while the query and database still exist ends it
            // the same way.
            tr.reset();
        }
        // Either way the query is left unprepared.
        EXPECT_FALSE(q.Prepared());
    }
    // Counted after the block, so all three objects are gone and only committed rows remain.
    EXPECT_EQ(Second().Scalar("select count(*) from ORCAMENT"), std::string(GetParam().rowsAfter));
}

// CommitRetaining and Commit both leave the row in place, whether the end comes from destruction
// or detach, while Rollback leaves none.
INSTANTIATE_TEST_SUITE_P(
    Actions, HardEndTest,
    ::testing::Values(EndCase{"CommitRetainingCommitsOnDestruction", TTransactionAction::TACommitRetaining, false, "1"},
                      EndCase{"CommitRetainingCommitsOnDetach", TTransactionAction::TACommitRetaining, true, "1"},
                      EndCase{"CommitCommits", TTransactionAction::TACommit, false, "1"},
                      EndCase{"RollbackRollsBack", TTransactionAction::TARollback, true, "0"}),
    [](const auto& p) { return std::string(p.param.name); });

// A database never connected has nothing to detach, so Close raises nothing even with a missing
// file set as its name.
TEST_F(ConnectionTest, ClosingBeforeAnyConnectSendsNothing) {
    ConZAVI.SetDatabaseName(dbFile_.Folder() + "/MISSING.ZAV");
    EXPECT_NO_THROW(ConZAVI.Close());
    EXPECT_FALSE(ConZAVI.Connected());
}

class DialectOneTest : public ZaviDatabaseTest {
protected:
    // The fixture builds its database with dialect 1.
    DialectOneTest() : ZaviDatabaseTest(SchemaOptions{.dialect = 1}) {}
};

TEST_F(DialectOneTest, DialectInUseIsLoweredAndStatementsWork) {
    ConZAVI.SetConnected(true);
    EXPECT_EQ(ConZAVI.DBSQLDialect(), 1);
    // SQLDialect drops to the database's dialect once attached.
    EXPECT_EQ(ConZAVI.SQLDialect(), 1);
    TransZAVI.StartTransaction();
    Qry_Orcament.SQL().Add("Update ACADMEST Set");
    Qry_Orcament.SQL().Add("MST_PROX=:xCODIGO");
    Qry_Orcament.SQL().Add("Where MST_CADS = 'ORC'");
    // The lookup by "xcodigo" finds the marker written as :xCODIGO.
    Qry_Orcament.ParamByName("xcodigo").SetAsInteger(1234);
    Qry_Orcament.ExecSQL();
    EXPECT_EQ(Scalar("select MST_PROX from ACADMEST where MST_CADS = 'ORC'"), "1234");
}

}  // namespace
}  // namespace zavi::db
