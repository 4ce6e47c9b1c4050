/*
 * Drives whole quote-generation runs against a fixture database and checks, mostly from a second
 * attachment, what they commit. Each test fills ACADPROD, lets GenerationRun walk it through the
 * shared components and the RecordingHost, and then compares the quote headers in ORCAMENT, the
 * items in ORCAITEM and the ORC counter in ACADMEST. The counter starts at 1000 and ends at the
 * last quote number issued. Qualifying products go into quotes of at most one hundred items, and
 * each quote numbers its items from 1. The failure tests check that a run that throws leaves none
 * of its rows and no counter change, and that the next Execute numbers from the stored counter.
 */
#include "fixture/zavi_database.h"
#include "run_test.h"

#include "db/date_time.h"
#include "db/exceptions.h"
#include "generation/generation_run.h"

#include <gtest/gtest.h>

namespace zavi::generation {
namespace {

using testing::InsertManyProducts;
using testing::InsertStatement;
using testing::Product;
using testing::SchemaOptions;
using testing::SecondAttachment;
using testing::Table;
using testing::RunTest;
using Messages = std::vector<std::string>;

class GenerationRunTest : public RunTest {
protected:
    explicit GenerationRunTest(SchemaOptions options = {}) : RunTest(std::move(options)) {}

    // Builds a new GenerationRun on every call, so nothing a run object keeps between Execute
    // calls carries over; tests that check reuse build their own run object instead.
    void RunOnce() {
        GenerationRun run(Components(), host_);
        run.Execute();
    }
    // What another attachment sees: only committed work.
    Table Committed(const std::string& sql) { return Second().Rows(sql); }
    // Read through the second attachment, so a counter the run wrote but did not commit still
    // shows the old value here.
    std::string CommittedCounter() { return Second().Scalar("select MST_PROX from ACADMEST where MST_CADS = 'ORC'"); }
    // Quote numbers with their item counts, as committed.
    Table CommittedQuotes() {
        // The left join keeps a header without items as a row with count 0 and null min and max;
        // grouping by number gives one row per quote, ordered by number.
        return Committed(
            "select o.CODIGO, count(i.SEQ_PRODUTO), min(i.SEQ_PRODUTO), max(i.SEQ_PRODUTO) from ORCAMENT o "
            "left join ORCAITEM i on i.CODIGO_ORCAMENTO = o.CODIGO group by o.CODIGO order by o.CODIGO");
    }
    std::string WrittenRows() {
        // Adds headers and items into one scalar, so a single "0" means neither table holds a row.
        return Scalar("select (select count(*) from ORCAMENT) + (select count(*) from ORCAITEM) from rdb$database");
    }
};

TEST_F(GenerationRunTest, RoadOfOneRun) {
    // Product 1 is hidden with S and product 3 has no balance, so both are skipped; 2 and 4 become
    // items 1 and 2 of quote 1001.
    dbFile_.Execute({InsertStatement({.codigo = 1, .flagOcultar = "S", .saldoAtu = 8, .precoVendaTela = 1}),
                     InsertStatement({.codigo = 2, .flagOcultar = "N", .saldoAtu = 5, .precoVendaTela = 10.5,
                                      .unidade = "UN", .tipoProduto = "P"}),
                     InsertStatement({.codigo = 3, .saldoAtu = 0, .precoVendaTela = 4}),
                     InsertStatement({.codigo = 4, .saldoAtu = 3, .precoVendaTela = 2.25, .unidade = "KG",
                                      .tipoProduto = "S"})});
    RunOnce();
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    const std::string today = db::Today().ToString();
    // Apart from number, customer and date, the header values are fixed: 57 is the host's default
    // customer code, and VLR_BRUTO is 100 although the items add up to 59.25.
    EXPECT_EQ(Committed("select CODIGO, CLIENTE, DATA_ORCAMENTO, VENDEDOR, VLR_BRUTO, VLR_DESCONTO, OBSERVACAO, "
                        "FUNILARIA, PINTURA, MONTAGEM, OUTROS_SERVICOS, STATUS, USUARIO from ORCAMENT"),
              (Table{{"1001", "57", today, "1", "100", "0", "ORÇAMENTO AUTOMATICO PARA FAZER VENDA DO ESTOQUE", "0",
                      "0", "0", "0", "N", "MESTRE"}}));
    // Quantity is the product's balance and both totals are balance times price, 5 × 10.5 = 52.5
    // and 3 × 2.25 = 6.75; unit and type are copied from the product.
    EXPECT_EQ(Committed("select CODIGO_ORCAMENTO, SEQ_PRODUTO, COD_PRODUTO, UNIDADE, COD_CLIENTE, QUANTIDADE, "
                        "VLR_UNITARIO, VLR_TOTAL, VLR_TOTPRODUTO, PERC_ICMS, VLR_ICMS, PERC_DESC, VLR_DESC, PERC_IPI, "
                        "VLR_IPI, DT_NOTA, TIPO_PRODUTO, VENDEDOR, ESTOQUE_BAIXADO from ORCAITEM order by SEQ_PRODUTO"),
              (Table{{"1001", "1", "2", "UN", "57", "5", "10.5", "52.5", "52.5", "0", "0", "0", "0", "0", "0", today,
                      "P", "1", "N"},
                     {"1001", "2", "4", "KG", "57", "3", "2.25", "6.75", "6.75", "0", "0", "0", "0", "0", "0", today,
                      "S", "1", "N"}}));
    // One quote issued from a counter of 1000 leaves 1001 stored.
    EXPECT_EQ(CommittedCounter(), "1001");
    // Afterwards: connected, the transaction kept, the cursor at the end on the last product.
    EXPECT_TRUE(ConZAVI.Connected());
    EXPECT_TRUE(TransZAVI.Active());
    // Eof with CODIGO 4 shows that the run walked the table to its end and left the cursor on the
    // last row instead of closing the table.
    EXPECT_TRUE(TBL_ACADPROD.Eof());
    EXPECT_EQ(TBL_ACADPROD.FieldByName("CODIGO").AsInteger(), 4);
    EXPECT_EQ(host_.eventsProcessed, 4);  // after every product, skipped ones included
}

struct GroupingCase {
    const char* name;
    int qualifying;
    Table quotes;  // number, items, first and last position
    // Counter expected after the run: the last number issued, or 1000 when no quote was made.
    const char* counter;
};

class GroupingTest : public GenerationRunTest, public ::testing::WithParamInterface<GroupingCase> {};

TEST_P(GroupingTest, FillsQuotesOfAtMostOneHundredItems) {
    if (GetParam().qualifying > 0) dbFile_.Execute(InsertManyProducts(1, GetParam().qualifying));
    // Products that do not qualify change nothing.
    dbFile_.Execute({InsertStatement({.codigo = 100000, .flagOcultar = "S", .saldoAtu = 5}),
                     InsertStatement({.codigo = 100001, .saldoAtu = 0})});
    RunOnce();
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    EXPECT_EQ(CommittedQuotes(), GetParam().quotes);
    EXPECT_EQ(CommittedCounter(), GetParam().counter);
}

// 250 products split 100, 100 and 50 over quotes 1001 to 1003; exactly 100 fill one quote without
// opening another; 101 open a second quote for one item; with none, no header is written and the
// counter stays at 1000.
INSTANTIATE_TEST_SUITE_P(
    Counts, GroupingTest,
    ::testing::Values(
        GroupingCase{"TwoHundredFifty", 250,
                     {{"1001", "100", "1", "100"}, {"1002", "100", "1", "100"}, {"1003", "50", "1", "50"}}, "1003"},
        GroupingCase{"ExactlyOneHundred", 100, {{"1001", "100", "1", "100"}}, "1001"},
        GroupingCase{"OneHundredOne", 101, {{"1001", "100", "1", "100"}, {"1002", "1", "1", "1"}}, "1002"},
        GroupingCase{"NoneQualifies", 0, {}, "1000"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GenerationRunTest, HiddenFlagAndBalanceDecideWhatIsTaken) {
    struct Case {
        int codigo;
        std::optional<std::string> flag;
        std::optional<double> balance;
        bool taken;
    };
    // Only an uppercase S hides a product, while lowercase s, N, empty and null flags are taken.
    // The balance must be above zero: zero, negative and null balances are skipped, and 0.001 is
    // taken.
    const std::vector<Case> cases = {
        {1, "S", 5, false},       {2, "s", 5, true},     {3, "N", 5, true},       {4, "", 5, true},
        {5, std::nullopt, 5, true}, {7, "N", 0, false},      {8, "N", -2, false},
        {9, "N", std::nullopt, false}, {10, "N", 0.001, true},
    };
    std::vector<std::string> inserts;
    Table expected;
    for (const Case& c : cases) {
        inserts.push_back(InsertStatement({.codigo = c.codigo, .flagOcultar = c.flag, .saldoAtu = c.balance}));
        // The expected quantity is the balance, which is 5 for every taken product except code 10,
        // whose balance is 0.001.
        if (c.taken)
            expected.push_back({std::to_string(c.codigo), c.codigo == 10 ? "0.001" : "5"});
    }
    dbFile_.Execute(inserts);
    RunOnce();
    EXPECT_EQ(Committed("select COD_PRODUTO, QUANTIDADE from ORCAITEM order by SEQ_PRODUTO"), expected);
}

TEST_F(GenerationRunTest, InvalidCustomerCodesAreReportedAfterTheTableIsOpenAndWriteNothing) {
    dbFile_.Execute(InsertStatement({.codigo = 1, .saldoAtu = 5}));
    // Hostile texts too: the code is converted to a number before any statement sees it.
    const std::vector<std::string> codes = {"abc", "", " ", "57 ", "1.0", "1e3", "-", "$", "- 5", "2147483648",
                                            "1; drop table ACADPROD", "1' or '1'='1", "57\n", "\x01" "57",
                                            "\xEF\xBC\x95\xEF\xBC\x97" /* fullwidth 57 */, std::string(10000, '9')};
    // Each code gets a fresh run from the same host, and the messages are cleared first, so every
    // run must report exactly the one invalid-customer message.
    for (const std::string& code : codes) {
        host_.messages.clear();
        host_.customerCode = code;
        RunOnce();
        EXPECT_EQ(host_.messages, Messages{kMessageInvalidCustomer}) << "'" << code.substr(0, 40) << "'";
        EXPECT_TRUE(ConZAVI.Connected());
        EXPECT_TRUE(TransZAVI.Active());
        // The report comes after the product table is opened: the table is active on product 1,
        // and the connection and transaction stay up.
        EXPECT_TRUE(TBL_ACADPROD.Active());
        EXPECT_EQ(TBL_ACADPROD.FieldByName("CODIGO").AsInteger(), 1);
    }
    EXPECT_EQ(WrittenRows(), "0");
    // The refused runs used up no quote number.
    EXPECT_EQ(Scalar("select MST_PROX from ACADMEST where MST_CADS = 'ORC'"), "1000");
    host_.messages.clear();
    // A leading blank is accepted, unlike the trailing blank in "57 " above, and the header stores
    // 42.
    host_.customerCode = " 42";
    RunOnce();
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    EXPECT_EQ(Committed("select CLIENTE from ORCAMENT"), (Table{{"42"}}));
}

class MissingCounterRunTest : public GenerationRunTest {
protected:
    // counterRow false builds the schema without the ORC row in ACADMEST.
    MissingCounterRunTest() : GenerationRunTest(SchemaOptions{.counterRow = false}) {}
};

TEST_F(MissingCounterRunTest, IsReportedAndNothingIsWritten) {
    dbFile_.Execute(InsertStatement({.codigo = 1, .saldoAtu = 5}));
    RunOnce();
    // The missing row is reported as a message rather than thrown, and nothing is written.
    EXPECT_EQ(host_.messages, Messages{kMessageCounterMissing});
    EXPECT_EQ(WrittenRows(), "0");
}

TEST_F(GenerationRunTest, SecondRunNumbersAfterTheFirstOnTheSameAttachment) {
    dbFile_.Execute(InsertManyProducts(1, 150));
    // The same run object is used twice, and the second Execute reads the counter again, so its
    // quotes continue at 1003 instead of repeating 1001.
    GenerationRun run(Components(), host_);
    run.Execute();
    // The attachment id must be the same before and after the second run, which shows that the run
    // reuses the connection it left open.
    const std::string attachment = Scalar("select current_connection from rdb$database");
    run.Execute();
    EXPECT_EQ(host_.messages, (Messages{"Ok", "Ok"}));
    EXPECT_EQ(Scalar("select current_connection from rdb$database"), attachment);
    // 150 products give quotes of 100 and 50 items in each run, four quotes in all, and each quote
    // numbers its items from 1.
    EXPECT_EQ(CommittedQuotes(), (Table{{"1001", "100", "1", "100"},
                                        {"1002", "50", "1", "50"},
                                        {"1003", "100", "1", "100"},
                                        {"1004", "50", "1", "50"}}));
    EXPECT_EQ(CommittedCounter(), "1004");
}

TEST_F(GenerationRunTest, CustomerCodeIsReadAnewAtEveryInsert) {
    dbFile_.Execute(InsertManyProducts(1, 3));
    // ProcessMessages is called after each product, so at n == 1 the code changes after the first
    // item is written. Items 2 and 3 get 99, while the header, written before the first item,
    // keeps 57.
    host_.whileProcessing = [this](int n) {
        if (n == 1) host_.customerCode = "99";
    };
    RunOnce();
    EXPECT_EQ(Committed("select COD_CLIENTE from ORCAITEM order by SEQ_PRODUTO"), (Table{{"57"}, {"99"}, {"99"}}));
    EXPECT_EQ(Committed("select CLIENTE from ORCAMENT"), (Table{{"57"}}));
}

TEST_F(GenerationRunTest, CustomerCodeThatTurnsInvalidFailsTheRunWithNothingWritten) {
    dbFile_.Execute(InsertManyProducts(1, 3));
    // The code turns invalid after the second product, so converting it fails at the third item's
    // insert.
    host_.whileProcessing = [this](int n) {
        if (n == 2) host_.customerCode = "57'); delete from ORCAMENT; --";
    };
    GenerationRun run(Components(), host_);
    // Unlike an invalid code at the start of a run, this one is not shown as a message: the
    // conversion error leaves Execute and carries the typed text in quotes.
    try {
        run.Execute();
        FAIL();
    } catch (const db::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'57'); delete from ORCAMENT; --' is not a valid integer value");
    }
    EXPECT_TRUE(host_.messages.empty());
    // The header and the two items already inserted are gone, and Running is false again after the
    // throw.
    EXPECT_EQ(WrittenRows(), "0");
    EXPECT_FALSE(run.Running());
}

TEST_F(GenerationRunTest, StartDuringARunIsIgnored) {
    dbFile_.Execute(InsertManyProducts(1, 3));
    GenerationRun run(Components(), host_);
    std::vector<bool> nested;
    // Each nested Execute is called from ProcessMessages while the outer run is still going; it
    // returns false and starts nothing, while the outer call returns true.
    host_.whileProcessing = [&](int) {
        EXPECT_TRUE(run.Running());
        nested.push_back(run.Execute());
    };
    EXPECT_TRUE(run.Execute());
    EXPECT_EQ(nested, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    // Three products give one quote, so none of the nested calls added a quote.
    EXPECT_EQ(CommittedQuotes(), (Table{{"1001", "3", "1", "3"}}));
}

class MissingColumnRunTest : public GenerationRunTest {
protected:
    // The schema has no ACADPROD.TIPO_PRODUTO, which the item insert reads from the product table.
    MissingColumnRunTest() : GenerationRunTest(SchemaOptions{.missingProductColumns = {"TIPO_PRODUTO"}}) {}
};

TEST_F(MissingColumnRunTest, FailsAtTheFirstItemAndLeavesNothing) {
    dbFile_.Execute("insert into ACADPROD (CODIGO, SALDO_ATU) values (1, 5)");
    GenerationRun run(Components(), host_);
    try {
        run.Execute();
        FAIL();
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "TBL_ACADPROD: Field 'TIPO_PRODUTO' not found");
    }
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_EQ(WrittenRows(), "0");  // the header inserted before the item was taken back too
    // The counter is left at 1000, because the failure comes before the write-back.
    EXPECT_EQ(Scalar("select MST_PROX from ACADMEST where MST_CADS = 'ORC'"), "1000");
}

class ExtraColumnRunTest : public GenerationRunTest {
protected:
    ExtraColumnRunTest() : GenerationRunTest(SchemaOptions{.extraProductColumns = {"OBS_EXTRA VARCHAR(10)"}}) {}
};

TEST_F(ExtraColumnRunTest, RunsAsUsual) {
    dbFile_.Execute(InsertManyProducts(1, 2));
    RunOnce();
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    EXPECT_EQ(CommittedQuotes(), (Table{{"1001", "2", "1", "2"}}));
}

TEST_F(GenerationRunTest, GridChangePostedBeforeTheRunIsWalkedAndCommittedWithIt) {
    dbFile_.Execute(InsertStatement({.codigo = 1, .saldoAtu = 5}));
    TBL_ACADPROD.Open();
    TBL_ACADPROD.Edit();
    TBL_ACADPROD.FieldByName("SALDO_ATU").SetAsFloat(7);
    // Post writes the change in TransZAVI without committing it, so the second attachment still
    // reads 5.
    TBL_ACADPROD.Post();
    EXPECT_EQ(Second().Scalar("select SALDO_ATU from ACADPROD"), "5");
    RunOnce();
    // The run takes the posted 7, and its commit makes the grid's change visible to other
    // attachments as well.
    EXPECT_EQ(Committed("select QUANTIDADE from ORCAITEM"), (Table{{"7"}}));
    EXPECT_EQ(Second().Scalar("select SALDO_ATU from ACADPROD"), "7");
}

TEST_F(GenerationRunTest, UnpostedGridChangeIsDiscardedByTheRun) {
    dbFile_.Execute(InsertStatement({.codigo = 1, .saldoAtu = 5}));
    TBL_ACADPROD.Open();
    TBL_ACADPROD.Edit();
    // The edit is never posted, so the run works from the stored 5 and the pending change does not
    // reach the item.
    TBL_ACADPROD.FieldByName("SALDO_ATU").SetAsFloat(7);
    RunOnce();
    EXPECT_EQ(Committed("select QUANTIDADE from ORCAITEM"), (Table{{"5"}}));
}

// A run that fails half-way leaves nothing of itself, keeps what the grid posted before it,
// and the next run and the program end commit no stray row.
TEST_F(GenerationRunTest, KeyViolationHalfWayLeavesNothingOfTheRun) {
    // Quote 1002 already exists, so with 150 products the run writes quote 1001 and then fails on
    // the header of 1002.
    dbFile_.Execute({InsertManyProducts(1, 150), "insert into ORCAMENT (CODIGO) values (1002)"});
    TBL_ACADPROD.Open();
    TBL_ACADPROD.Edit();
    TBL_ACADPROD.FieldByName("NOME").SetAsString("ALTERADO NA GRADE");
    TBL_ACADPROD.Post();

    GenerationRun run(Components(), host_);
    try {
        run.Execute();
        FAIL();
    } catch (const db::EIBInterBaseError& e) {
        EXPECT_EQ(e.IBErrorCode(), 335544665);
        EXPECT_NE(e.Message().find("ORCAMENT"), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(host_.messages.empty());
    // The transaction stays active and nothing of the run remains: only the existing 1002 header
    // is left, and the grid change posted before the run is kept.
    EXPECT_TRUE(TransZAVI.Active());
    EXPECT_EQ(Scalar("select count(*) from ORCAITEM"), "0");
    EXPECT_EQ(Scalar("select count(*) from ORCAMENT"), "1");
    EXPECT_EQ(Scalar("select NOME from ACADPROD where CODIGO = 1"), "ALTERADO NA GRADE");

    {
        SecondAttachment other(dbFile_.Path());  // the blocking quote goes away
        other.Execute("delete from ORCAMENT where CODIGO = 1002");
        other.Commit();
    }
    // The retry uses the same run object and numbers from the stored 1000 again, because the
    // failed run wrote no counter.
    run.Execute();
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    const Table quotes = {{"1001", "100", "1", "100"}, {"1002", "50", "1", "50"}};
    EXPECT_EQ(CommittedQuotes(), quotes);
    EXPECT_EQ(CommittedCounter(), "1002");
    EXPECT_EQ(Committed("select NOME from ACADPROD where CODIGO = 1"), (Table{{"ALTERADO NA GRADE"}}));
    ConZAVI.Close();  // the program's normal end commits what is pending: nothing of the failed run
    EXPECT_EQ(CommittedQuotes(), quotes);
    // There are exactly 150 items, so the closing commit brought back none of the 100 items the
    // failed run wrote for 1001.
    EXPECT_EQ(Committed("select count(*) from ORCAITEM"), (Table{{"150"}}));
}

TEST_F(GenerationRunTest, LockedCounterFailsAtTheWriteBackAndARetrySucceeds) {
    dbFile_.Execute(InsertManyProducts(1, 120));
    SecondAttachment other(dbFile_.Path());
    // Holds the ORC counter row, so the run's counter update collides with it.
    other.Execute("update ACADMEST set MST_PROX = 2000 where MST_CADS = 'ORC'");  // not committed

    GenerationRun run(Components(), host_);
    try {
        // The test expects the failure at the counter update, after the quotes are inserted, and
        // it comes as an update conflict.
        run.Execute();
        FAIL();
    } catch (const db::EIBInterBaseError& e) {
        EXPECT_NE(e.Message().find("update conflicts with concurrent update"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(WrittenRows(), "0");
    // The quotes and items are gone, yet the transaction stays active for the retry.
    EXPECT_TRUE(TransZAVI.Active());

    other.Commit();
    run.Execute();
    EXPECT_EQ(host_.messages, Messages{"Ok"});
    // The retry reads the 2000 that the other side committed and issues 2001 and 2002, with 100
    // and 20 items.
    EXPECT_EQ(CommittedQuotes(), (Table{{"2001", "100", "1", "100"}, {"2002", "20", "1", "20"}}));
    EXPECT_EQ(CommittedCounter(), "2002");
}

}  // namespace
}  // namespace zavi::generation
