/*
 * Runs each statement helper on its own inside one transaction opened by Begin. The helpers read
 * and write the ORC counter through Qry_Orcament, insert a quote header, and insert an item
 * through Qry_Orcaitem from the current row of a cursor over ACADPROD. Results are read back with
 * Rows and Scalar and compared as text, so null, blank and padding cases show exactly as stored.
 */
#include "fixture/zavi_database.h"

#include "db/date_time.h"
#include "db/exceptions.h"
#include "generation/quote_statements.h"

#include <gtest/gtest.h>

namespace zavi::generation {
namespace {

using testing::Product;
using testing::SchemaOptions;
using testing::ZaviDatabaseTest;
using testing::Table;

class QuoteStatementsTest : public ZaviDatabaseTest {
protected:
    explicit QuoteStatementsTest(SchemaOptions options = {}) : ZaviDatabaseTest(std::move(options)) {}

    // Every test calls this before a helper, so the helpers run with ConZAVI connected and
    // TransZAVI started.
    void Begin() {
        ConZAVI.SetConnected(true);
        TransZAVI.StartTransaction();
    }

    // The product row as the run sees it: the current row of a cursor over ACADPROD.
    db::TIBQuery& ProductRow(int codigo) {
        product_.SetDatabase(&ConZAVI);
        product_.SetTransaction(&TransZAVI);
        // Closing first lets the same query be reopened for another code in one test; the code is
        // an int, so the SQL text built here always ends in a plain number.
        product_.Close();
        product_.SQL().Clear();
        product_.SQL().Add("select * from ACADPROD where CODIGO = " + std::to_string(codigo));
        product_.Open();
        return product_;
    }

    // Has the same name as the run's product table component.
    db::TIBQuery product_{"TBL_ACADPROD"};
};

TEST_F(QuoteStatementsTest, CounterReadGivesTheLastNumberIssued) {
    Begin();
    // Gives 1000, the fixture's stored MST_PROX, and leaves the select text in the query with CRLF
    // line ends.
    EXPECT_EQ(ReadQuoteCounter(Qry_Orcament), 1000);
    EXPECT_EQ(Qry_Orcament.ServerText(), "select * from ACADMEST\r\nWhere MST_CADS = 'ORC'\r\n");
}

class MissingCounterTest : public QuoteStatementsTest {
protected:
    MissingCounterTest() : QuoteStatementsTest(SchemaOptions{.counterRow = false}) {}
};

TEST_F(MissingCounterTest, CounterReadFindsNothing) {
    Begin();
    // Without the ORC row, the read gives an empty optional instead of throwing.
    EXPECT_EQ(ReadQuoteCounter(Qry_Orcament), std::nullopt);
}

TEST_F(QuoteStatementsTest, HeaderCarriesTheFixedValues) {
    Begin();
    const db::DateTime today = db::Today();
    // The leading blank of " 57" is accepted and CLIENTE stores 57; VLR_LIQUIDO, which the run
    // test does not check, is 0.
    InsertQuoteHeader(Qry_Orcament, 1001, " 57");
    EXPECT_EQ(Rows("select CODIGO, CLIENTE, DATA_ORCAMENTO, VENDEDOR, VLR_BRUTO, VLR_DESCONTO, OBSERVACAO, "
                   "FUNILARIA, PINTURA, MONTAGEM, OUTROS_SERVICOS, STATUS, USUARIO, VLR_LIQUIDO from ORCAMENT"),
              (Table{{"1001", "57", today.ToString(), "1", "100", "0", "ORÇAMENTO AUTOMATICO PARA FAZER VENDA DO ESTOQUE",
                     "0", "0", "0", "0", "N", "MESTRE", "0"}}));
}

TEST_F(QuoteStatementsTest, CustomerCodeIsConvertedAtTheInsertAndAnInvalidOneWritesNothing) {
    Begin();
    // A trailing blank is refused with EConvertError at the header, and a non-number is refused at
    // the item; the count shows that neither insert left a row.
    EXPECT_THROW(InsertQuoteHeader(Qry_Orcament, 1001, "57 "), db::EConvertError);
    dbFile_.Execute(testing::InsertStatement({.codigo = 1, .saldoAtu = 1}));
    EXPECT_THROW(InsertQuoteItem(Qry_Orcaitem, 1001, 1, ProductRow(1), "abc"), db::EConvertError);
    EXPECT_EQ(Scalar("select (select count(*) from ORCAMENT) + (select count(*) from ORCAITEM) from rdb$database"), "0");
}

struct ItemCase {
    const char* name;
    Product product;
    Table expected;  // CODIGO_ORCAMENTO .. ESTOQUE_BAIXADO as read back
};

class QuoteItemTest : public QuoteStatementsTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(QuoteItemTest, CarriesTheProductValues) {
    dbFile_.Execute(testing::InsertStatement(GetParam().product));
    Begin();
    // Quote 1003, position 42 and customer 57, so each value can be found in the row read back.
    InsertQuoteItem(Qry_Orcaitem, 1003, 42, ProductRow(GetParam().product.codigo), "57");
    const std::string today = db::Today().ToString();
    Table expected = GetParam().expected;
    for (auto& row : expected)
        for (auto& v : row)
            if (v == "<today>") v = today;
    EXPECT_EQ(Rows("select CODIGO_ORCAMENTO, SEQ_PRODUTO, COD_PRODUTO, UNIDADE, UNIDADE is null, COD_CLIENTE, "
                   "QUANTIDADE, VLR_UNITARIO, VLR_TOTAL, VLR_TOTPRODUTO, PERC_ICMS, VLR_ICMS, PERC_DESC, VLR_DESC, "
                   "PERC_IPI, VLR_IPI, DT_NOTA, TIPO_PRODUTO, TIPO_PRODUTO is null, VENDEDOR, ESTOQUE_BAIXADO "
                   "from ORCAITEM"),
              expected);
}

// Null unit and type arrive as empty text, not null; a null price gives zero amounts; a VARCHAR
// unit keeps its trailing blanks; totals are quantity times price, 3 × 2 = 6 and 0.001 × 1 =
// 0.001.
INSTANTIATE_TEST_SUITE_P(
    Products, QuoteItemTest,
    ::testing::Values(
        ItemCase{"Plain",
                 {.codigo = 7, .flagOcultar = "N", .saldoAtu = 5, .precoVendaTela = 10.5, .unidade = "UN", .tipoProduto = "P"},
                 {{"1003", "42", "7", "UN", "False", "57", "5", "10.5", "52.5", "52.5", "0", "0", "0", "0", "0", "0",
                   "<today>", "P", "False", "1", "N"}}},
        ItemCase{"NullUnitAndTypeAreEmptyText",
                 {.codigo = 8, .saldoAtu = 3, .precoVendaTela = 2},
                 {{"1003", "42", "8", "", "False", "57", "3", "2", "6", "6", "0", "0", "0", "0", "0", "0", "<today>",
                   "", "False", "1", "N"}}},
        ItemCase{"NullPriceGivesZeroAmounts",
                 {.codigo = 9, .saldoAtu = 4, .unidade = "KG", .tipoProduto = "S"},
                 {{"1003", "42", "9", "KG", "False", "57", "4", "0", "0", "0", "0", "0", "0", "0", "0", "0", "<today>",
                   "S", "False", "1", "N"}}},
        ItemCase{"UnitKeepsItsBlanks",
                 {.codigo = 10, .saldoAtu = 0.001, .precoVendaTela = 1, .unidade = "PC  "},
                 {{"1003", "42", "10", "PC  ", "False", "57", "0.001", "1", "0.001", "0.001", "0", "0", "0", "0", "0",
                   "0", "<today>", "", "False", "1", "N"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(QuoteStatementsTest, AmountsAreTheUnroundedDoubleProduct) {
    dbFile_.Execute(testing::InsertStatement({.codigo = 1, .saldoAtu = 2.5, .precoVendaTela = 3.2}));
    Begin();
    InsertQuoteItem(Qry_Orcaitem, 1, 1, ProductRow(1), "57");
    probe_.SQL().Add("select QUANTIDADE, VLR_UNITARIO, VLR_TOTAL, VLR_TOTPRODUTO from ORCAITEM");
    probe_.Open();
    // The stored totals must equal the double 2.5 * 3.2 exactly, which shows that the insert does
    // no rounding of its own.
    const double product = 2.5 * 3.2;
    EXPECT_EQ(probe_.FieldByName("QUANTIDADE").AsFloat(), 2.5);
    EXPECT_EQ(probe_.FieldByName("VLR_UNITARIO").AsFloat(), 3.2);
    EXPECT_EQ(probe_.FieldByName("VLR_TOTAL").AsFloat(), product);
    EXPECT_EQ(probe_.FieldByName("VLR_TOTPRODUTO").AsFloat(), product);
}

class FixedWidthUnitTest : public QuoteStatementsTest {
protected:
    // UNIDADE is CHAR(6), so the unit is stored padded with blanks up to six characters.
    FixedWidthUnitTest() : QuoteStatementsTest(SchemaOptions{.productColumnTypes = {{"UNIDADE", "CHAR(6)"}}}) {}
};

TEST_F(FixedWidthUnitTest, CharUnitArrivesWithoutItsPadding) {
    dbFile_.Execute(testing::InsertStatement({.codigo = 1, .saldoAtu = 1, .unidade = "UN"}));
    Begin();
    InsertQuoteItem(Qry_Orcaitem, 1, 1, ProductRow(1), "57");
    // The brackets show that no padding reached ORCAITEM: "UN" arrives without the blanks CHAR(6)
    // adds.
    EXPECT_EQ(Scalar("select '[' || UNIDADE || ']' from ORCAITEM"), "[UN]");
}

TEST_F(QuoteStatementsTest, WriteBackStoresTheLastNumber) {
    Begin();
    WriteQuoteCounter(Qry_Orcament, 1003);
    // The number goes in as a parameter, and the other counter rows, NFE and VEN, keep 0.
    EXPECT_EQ(Qry_Orcament.ServerText(), "Update ACADMEST Set\r\nMST_PROX=?\r\nWhere MST_CADS = 'ORC'\r\n");
    EXPECT_EQ(Rows("select MST_CADS, MST_PROX from ACADMEST order by MST_CADS"),
              (Table{{"NFE", "0"}, {"ORC", "1003"}, {"VEN", "0"}}));
}

}  // namespace
}  // namespace zavi::generation
