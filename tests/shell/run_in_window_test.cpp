/*
 * Runs quote generation from the window over 250 products and checks what the grid, status line,
 * message boxes and database show afterwards, including presses, key input and close requests made
 * while a run is going on. Actions during a run are queued with QTimer::singleShot(0) before
 * PressButton and fire from the event loop while the run is in progress. Attach faults are
 * injected by changing the connection's database name or params, then undone for a second press
 * that must succeed. The last tests check that closing the window commits what the grid posted,
 * and that a refused or lost commit is reported through errors_.
 */
#include "window_fixture.h"

#include "fixture/tcp_forwarder.h"

#include "shell/data_source.h"
#include "shell/db_grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace zavi::testing {
namespace {

class RunInWindowTest : public WindowTest {
protected:
    void SetUp() override {
        // 250 products from code 1, so one run for client 57 writes 250 items.
        dbFile_.Execute(InsertManyProducts(1, 250));
        OpenWindow();
    }
};

TEST_F(RunInWindowTest, PressRunsAndTheGridShowsTheTableAtItsLastRow) {
    // Before the first press: one empty column under an empty title, one empty row.
    shell::TDataSource& model = *form_->DsProduto;
    // Before the first press the model holds one blank column and one blank row.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "");

    // 57 is a valid client code; the only box is "Ok".
    const auto seen = PressButton("57");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Information");
    EXPECT_EQ(seen[0].text, "Ok");
    EXPECT_TRUE(errors_.empty());
    // After the run the model holds all 180 table columns, from CODIGO to CFOP_VENDA_FORA.
    EXPECT_EQ(model.columnCount(), 180);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "CODIGO");
    EXPECT_EQ(model.headerData(179, Qt::Horizontal, Qt::DisplayRole).toString(), "CFOP_VENDA_FORA");
    EXPECT_EQ(model.rowCount(), 250);
    // The current row is the last one, marked with a triangle in its row header.
    EXPECT_EQ(form_->DBGrid2()->currentIndex().row(), 249);
    EXPECT_EQ(model.headerData(249, Qt::Vertical, Qt::DisplayRole).toString(), QString::fromUtf8("\u25B6"));
    // Three quotes numbered 1001 to 1003 holding 250 items, as the status line reports.
    EXPECT_EQ(form_->StatusLine()->text(), QString::fromUtf8("3 ORÇAMENTOS GERADOS: 1001 A 1003, 250 ITENS"));
    EXPECT_EQ(Scalar("select count(*) from ORCAITEM"), "250");
}

TEST_F(RunInWindowTest, InvalidCodeStillFillsTheGrid) {
    const auto seen = PressButton("abc");
    ASSERT_EQ(seen.size(), 1u);
    // The validation message takes the place of "Ok"; the grid is still filled and no quote is
    // written.
    EXPECT_EQ(seen[0].text, QString::fromUtf8("CÓDIGO INVALIDO NO CAMPO CÓDIGO DO CLIENTE"));
    EXPECT_EQ(form_->DsProduto->columnCount(), 180);
    EXPECT_EQ(Scalar("select count(*) from ORCAMENT"), "0");
}

TEST_F(RunInWindowTest, SecondPressDuringTheRunIsIgnoredAndTheButtonStaysEnabled) {
    bool enabledDuringRun = false;
    // Fires during the run: the button is still enabled while RunInProgress holds, and the click
    // sent then must not start a second run.
    QTimer::singleShot(0, [&] {
        enabledDuringRun = form_->BitBtn1()->isEnabled() && form_->RunInProgress();
        QTest::mouseClick(form_->BitBtn1(), Qt::LeftButton);
    });
    const auto seen = PressButton("57");
    EXPECT_TRUE(enabledDuringRun);
    EXPECT_EQ(seen.size(), 1u);
    // Only one run took place: three quotes, and the ORC counter ends at 1003.
    EXPECT_EQ(Scalar("select count(*) from ORCAMENT"), "3");
    EXPECT_EQ(Scalar("select MST_PROX from ACADMEST where MST_CADS = 'ORC'"), "1003");
}

TEST_F(RunInWindowTest, GridTakesNoInputDuringTheRun) {
    std::string stateDuringRun;
    QTimer::singleShot(0, [&] {
        // An Insert key sent to the grid during the run must leave the table browsing.
        QTest::keyClick(form_->DBGrid2(), Qt::Key_Insert);
        stateDuringRun = form_->TBL_ACADPROD.State() == db::TDataSetState::dsInsert ? "insert" : "browse";
    });
    PressButton("57");
    EXPECT_EQ(stateDuringRun, "browse");
    EXPECT_EQ(Scalar("select count(*) from ORCAITEM"), "250");
}

TEST_F(RunInWindowTest, CloseRequestDuringTheRunWaitsForItsLastMessage) {
    bool visibleAfterRequest = false;
    QTimer::singleShot(0, [&] {
        // A close request during the run does not hide the window at once.
        form_->close();
        visibleAfterRequest = form_->isVisible();
    });
    const auto seen = PressButton("57");
    EXPECT_TRUE(visibleAfterRequest);
    EXPECT_EQ(seen.size(), 1u);  // the run went on to its end and showed "Ok"
    EXPECT_EQ(Scalar("select count(*) from ORCAMENT"), "3");
    // QTRY_VERIFY keeps processing events until the window has closed after the run.
    QTRY_VERIFY(!form_->isVisible());  // then the window closes
}

TEST_F(RunInWindowTest, RunErrorReachesTheHandlingAndTheWindowStaysUsable) {
    // A quote with number 1002 already exists, so the run's second quote breaks the key; no item
    // is left afterwards.
    dbFile_.Execute("insert into ORCAMENT (CODIGO) values (1002)");
    const auto seen = PressButton("57");
    // No "Ok" box; the error goes only through the handling.
    EXPECT_TRUE(seen.empty());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].className, "EIBInterBaseError");
    EXPECT_NE(errors_[0].message.find("PRIMARY or UNIQUE KEY"), std::string::npos) << errors_[0].message;
    EXPECT_FALSE(form_->RunInProgress());
    EXPECT_TRUE(form_->BitBtn1()->isEnabled());
    EXPECT_EQ(Scalar("select count(*) from ORCAITEM"), "0");
    // The status line reports the interruption instead of the counts.
    EXPECT_TRUE(form_->StatusLine()->text().startsWith(QString::fromUtf8("GERAÇÃO INTERROMPIDA")));
}

// A database that cannot be attached: the error reaches the handling with the client library's
// text, the window keeps its state before the press, and the next press after the fault is
// mended runs as usual.
struct RefusedAttachCase {
    const char* name;
    // Cases that need a reachable test server are skipped when none is configured.
    bool needsServer;
    const char* expected;  // in the error's message
    // Puts the connection into a broken state before the press.
    void (*breakIt)(shell::TForm1& form, const ZaviDatabaseFile& file, const ServerSettings* server);
};

class RefusedAttachTest : public RunInWindowTest, public ::testing::WithParamInterface<RefusedAttachCase> {};

TEST_P(RefusedAttachTest, IsReportedAndLeavesTheWindowAsItWas) {
    const RefusedAttachCase& c = GetParam();
    // Empty when no test server is configured; only WrongPassword needs one.
    const auto server = TestServer();
    if (c.needsServer && !server) GTEST_SKIP() << "no test server";
    // Saved so the connection can be restored after the fault has been reported.
    const std::string name = form_->ConZAVI.DatabaseName();
    const std::vector<std::string> params = form_->ConZAVI.Params();
    c.breakIt(*form_, dbFile_, server ? &*server : nullptr);

    EXPECT_TRUE(PressButton("57").empty());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].className, "EIBInterBaseError");
    EXPECT_NE(errors_[0].message.find(c.expected), std::string::npos) << errors_[0].message;
    EXPECT_FALSE(form_->ConZAVI.Connected());
    EXPECT_FALSE(form_->TransZAVI.Active());
    EXPECT_FALSE(form_->RunInProgress());
    // The grid keeps the one-row, one-column empty state it had before the press.
    EXPECT_EQ(form_->DsProduto->rowCount(), 1);  // the grid's empty state
    EXPECT_EQ(form_->DsProduto->columnCount(), 1);
    EXPECT_EQ(form_->Edit_CODIGO()->text(), "57");
    EXPECT_TRUE(form_->BitBtn1()->isEnabled());

    // Restoring name and params mends the fault; the next press must succeed without a new error,
    // so errors_ still holds only the first one.
    form_->ConZAVI.SetDatabaseName(name);
    form_->ConZAVI.SetParams(params);
    const auto seen = PressButton("57");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Ok");
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(Scalar("select count(*) from ORCAMENT"), "3");
}

void WriteFile(const std::string& path, const std::string& content) {
    // Writes raw bytes; a failed open fails the test and returns from this function.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedAttachTest,
    ::testing::Values(
        RefusedAttachCase{"MissingFile", false, "I/O error",
                          [](shell::TForm1& form, const ZaviDatabaseFile& file, const ServerSettings*) {
                              form.ConZAVI.SetDatabaseName(file.Folder() + "/MISSING.ZAV");
                          }},
        RefusedAttachCase{"NotADatabase", false, "is not a valid database",
                          [](shell::TForm1& form, const ZaviDatabaseFile& file, const ServerSettings*) {
                              // 8192 bytes of text, which the client library refuses as a
                              // database.
                              WriteFile(file.Folder() + "/TEXT.ZAV", std::string(8192, 'x'));
                              form.ConZAVI.SetDatabaseName(file.Folder() + "/TEXT.ZAV");
                          }},
        RefusedAttachCase{"WrongPassword", true, "password",
                          [](shell::TForm1& form, const ZaviDatabaseFile& file, const ServerSettings* server) {
                              form.ConZAVI.SetDatabaseName(server->ConnectionString(file.Path()));
                              // The same user with an altered password, so the attach reaches the
                              // server and is refused there.
                              form.ConZAVI.SetParams({"user_name=SYSDBA", "password=wrong-" + server->password});
                          }}),
    [](const auto& p) { return std::string(p.param.name); });

// The program's end commits what the grid posted; a commit the server refuses is reported
// instead of the changes vanishing with the window.
class CommitAtCloseTest : public WindowTest {
protected:
    // Extra schema: a commit trigger raises RECUSADO whenever any product is named RECUSADO, so
    // only that name makes the commit fail; three products are inserted.
    CommitAtCloseTest()
        : WindowTest(SchemaOptions{.extraStatements = {
                         "create exception RECUSADO 'changes refused at commit'",
                         "create trigger REFUSE_AT_COMMIT on transaction commit as begin "
                         "if (exists(select 1 from ACADPROD where NOME = 'RECUSADO')) then exception RECUSADO; end",
                         InsertManyProducts(1, 3)}}) {}

    // Opens the grid without writing a quote, then changes the first product's name.
    void PostName(const QString& name) {
        // Only the first call presses the button; later calls find the table active and post into
        // the same pending transaction.
        if (!form_->TBL_ACADPROD.Active()) PressButton("abc");
        const QModelIndex cell = form_->DsProduto->index(0, form_->TBL_ACADPROD.FieldByName("NOME").Index());
        ASSERT_TRUE(form_->DsProduto->setData(cell, name, Qt::EditRole));
        form_->TBL_ACADPROD.Post();
    }
    std::string StoredName() {
        // Read through a second attachment, so only committed data is seen.
        return SecondAttachment(dbFile_.Path()).Scalar("select coalesce(NOME, '<null>') from ACADPROD where CODIGO = 1");
    }
};

TEST_F(CommitAtCloseTest, RefusedCommitIsReportedAndTheWindowStaysWithTheChangesPending) {
    OpenWindow();
    PostName("RECUSADO");
    // close returns false: the refused commit is reported once, and the window and its transaction
    // remain.
    EXPECT_FALSE(form_->close());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].className, "EIBInterBaseError");
    EXPECT_NE(errors_[0].message.find("changes refused at commit"), std::string::npos) << errors_[0].message;
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(form_->TransZAVI.Active());

    // Renaming the same row removes the trigger's condition, so this close commits and reports
    // nothing new.
    PostName("ACEITO");
    EXPECT_TRUE(form_->close());
    EXPECT_EQ(errors_.size(), 1u);
    // Destroying the form ends its attachment before the stored name is read.
    form_.reset();
    EXPECT_EQ(StoredName(), "ACEITO");
}

TEST_F(CommitAtCloseTest, LostConnectionAtCloseIsReportedAndTheWindowCloses) {
    ZAVI_REQUIRE_SERVER(server);
    // The connection goes through a local forwarder so the test can cut it in mid-session.
    TcpForwarder link(server.host, std::stoi(server.port));
    OpenWindow();
    form_->ConZAVI.SetDatabaseName(server.host + "/" + std::to_string(link.Port()) + ":" + dbFile_.Path());
    form_->ConZAVI.SetParams({"user_name=SYSDBA", "password=" + server.password});
    PostName("ALTERADO");
    // Cuts every connection through the forwarder after the post, so the commit at close cannot
    // reach the server.
    link.BreakConnections();
    // Unlike a refused commit, a lost connection lets the window close; the error is still
    // reported and the connection ends up closed.
    EXPECT_TRUE(form_->close());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].className, "EIBInterBaseError");
    EXPECT_FALSE(form_->ConZAVI.Connected());
    form_.reset();
    // Read directly from the server, NOME is still null: the posted name was never committed.
    EXPECT_EQ(SecondAttachment(server.ConnectionString(dbFile_.Path()), server.password)
                  .Scalar("select coalesce(NOME, '<null>') from ACADPROD where CODIGO = 1"),
              "<null>");
}

}  // namespace
}  // namespace zavi::testing
