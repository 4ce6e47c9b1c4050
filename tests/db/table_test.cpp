/*
 * Tests the TBL_ACADPROD table dataset against a database built by the ZaviDatabaseTest fixture:
 * how it opens, its field metadata, the select it generates, how it fetches and caches rows, and
 * its edit, insert, append, delete and cancel path with errors and observer notifications. Each
 * test seeds rows through dbFile_ before opening, then moves through the dataset and compares what
 * it shows with what the server stores, read back through Rows, Scalar or a second attachment.
 * Subclass fixtures pass SchemaOptions to change the dialect, drop the primary key or add columns.
 * Open must come before any navigation.
 */
#include "fixture/zavi_database.h"

#include "db/exceptions.h"

#include <gtest/gtest.h>

namespace zavi::db {
namespace {

using testing::InsertManyProducts;
using testing::InsertStatement;
using testing::Product;
using testing::SchemaOptions;
using testing::Table;
using testing::ZaviDatabaseTest;

class TableTest : public ZaviDatabaseTest {
protected:
    // The default empty SchemaOptions gives the standard schema; the subclasses below pass a
    // dialect, a key setting or extra columns.
    explicit TableTest(SchemaOptions options = {}) : ZaviDatabaseTest(std::move(options)) {}

    // Moves the cursor from the first row to end of data, collecting each row's CODIGO. It leaves
    // the dataset at Eof and fetches every row not yet fetched.
    std::vector<int> WalkCodes() {
        std::vector<int> codes;
        for (TBL_ACADPROD.First(); !TBL_ACADPROD.Eof(); TBL_ACADPROD.Next())
            codes.push_back(TBL_ACADPROD.FieldByName("CODIGO").AsInteger());
        return codes;
    }
};

TEST_F(TableTest, OpenConnectsStartsAndBuildsOneFieldPerColumn) {
    TBL_ACADPROD.Open();
    EXPECT_TRUE(ConZAVI.Connected());
    EXPECT_TRUE(TransZAVI.Active());
    EXPECT_TRUE(TBL_ACADPROD.Active());
    // In dialect 3 names are double-quoted, RDB$DB_KEY is added under an alias, and the rows are
    // ordered by the primary key.
    EXPECT_EQ(TBL_ACADPROD.SelectText(),
              "select \"ACADPROD\".*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from \"ACADPROD\" order by \"CODIGO\"");
    EXPECT_EQ(TBL_ACADPROD.PrimaryKeyFields(), std::vector<std::string>{"CODIGO"});
    ASSERT_EQ(TBL_ACADPROD.FieldCount(), 180);
    EXPECT_EQ(TBL_ACADPROD.Fields(0).FieldName(), "CODIGO");
    EXPECT_EQ(TBL_ACADPROD.Fields(179).FieldName(), "CFOP_VENDA_FORA");
    // The DB_KEY alias is in the select but gets no field, so the 180 columns map to exactly 180
    // fields.
    EXPECT_EQ(TBL_ACADPROD.FindField("IBX_INTERNAL_DBKEY"), nullptr);
    // Lookup ignores case and returns the same TField object, not a copy.
    EXPECT_EQ(&TBL_ACADPROD.FieldByName("saldo_atu"), &TBL_ACADPROD.FieldByName("SALDO_ATU"));
    EXPECT_TRUE(TBL_ACADPROD.FieldByName("CODIGO").Required());
    EXPECT_FALSE(TBL_ACADPROD.FieldByName("NOME").Required());
    // An unknown name raises EDatabaseError, with the dataset's name at the start of the message.
    try {
        TBL_ACADPROD.FieldByName("TIPO_PRODUTOX");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "TBL_ACADPROD: Field 'TIPO_PRODUTOX' not found");
    }
    // The metadata transaction was committed right after the read.
    EXPECT_FALSE(ConZAVI.InternalTransaction().Active());
}

// On an empty table First leaves Eof set and RecNo at -1, and reading a field gives 0 rather than
// throwing.
TEST_F(TableTest, EmptyTableOpensWithEndOfData) {
    TBL_ACADPROD.Open();
    TBL_ACADPROD.First();
    EXPECT_TRUE(TBL_ACADPROD.Eof());
    EXPECT_EQ(TBL_ACADPROD.RecNo(), -1);
    EXPECT_TRUE(WalkCodes().empty());
    EXPECT_EQ(TBL_ACADPROD.FieldByName("CODIGO").AsInteger(), 0);
}

// Next on the last row sets Eof but keeps that row current, so CODIGO still reads 7. A second Next
// changes nothing: RecNo stays 0.
TEST_F(TableTest, OneRowStaysCurrentWhenNextFindsNoMore) {
    dbFile_.Execute(InsertStatement({.codigo = 7}));
    TBL_ACADPROD.Open();
    TBL_ACADPROD.First();
    EXPECT_FALSE(TBL_ACADPROD.Eof());
    TBL_ACADPROD.Next();
    EXPECT_TRUE(TBL_ACADPROD.Eof());
    EXPECT_EQ(TBL_ACADPROD.FieldByName("CODIGO").AsInteger(), 7);
    TBL_ACADPROD.Next();
    EXPECT_EQ(TBL_ACADPROD.RecNo(), 0);
}

TEST_F(TableTest, RowsComeInPrimaryKeyOrderWhateverTheStoredOrder) {
    // The rows are stored as 5, 2, 9; the select's order by CODIGO returns them as 2, 5, 9.
    dbFile_.Execute({InsertStatement({.codigo = 5}), InsertStatement({.codigo = 2}), InsertStatement({.codigo = 9})});
    TBL_ACADPROD.Open();
    EXPECT_EQ(WalkCodes(), (std::vector<int>{2, 5, 9}));
}

TEST_F(TableTest, RowsAreFetchedOneAtATimeAndKeptInChunks) {
    dbFile_.Execute(InsertManyProducts(1, 2500));
    // Open fetches one row only, so RecordCount is 1. MoveTo(9) fetches up to the tenth row, so
    // RecordCount becomes 10.
    TBL_ACADPROD.Open();
    EXPECT_EQ(TBL_ACADPROD.RecordCount(), 1);
    EXPECT_FALSE(TBL_ACADPROD.AllFetched());
    TBL_ACADPROD.MoveTo(9);
    EXPECT_EQ(TBL_ACADPROD.RecordCount(), 10);
    EXPECT_EQ(WalkCodes().size(), 2500u);
    EXPECT_TRUE(TBL_ACADPROD.AllFetched());
    // Three chunks of 1000 rows, each row one buffer of the columns' own size.
    const std::size_t rows = 3000;
    EXPECT_GE(TBL_ACADPROD.CacheBytes(), rows * TBL_ACADPROD.RawRowSize());
    // The upper bound allows at most a quarter more than the row buffers themselves.
    EXPECT_LE(TBL_ACADPROD.CacheBytes(), rows * TBL_ACADPROD.RawRowSize() * 5 / 4);
    // Back and forth over the cache without the server.
    TBL_ACADPROD.MoveTo(1200);
    EXPECT_EQ(TBL_ACADPROD.FieldByName("CODIGO").AsInteger(), 1201);
    TBL_ACADPROD.Prior();
    EXPECT_EQ(TBL_ACADPROD.FieldByName("CODIGO").AsInteger(), 1200);
    // RowData reads a cached row by index without moving the cursor. Codes start at 1, so index
    // 2499 holds 2500.
    EXPECT_EQ(TBL_ACADPROD.FieldByName("CODIGO").AsIntegerIn(TBL_ACADPROD.RowData(2499)), 2500);
}

TEST_F(TableTest, TheFetchThatMeetsTheEndAddsNoChunk) {
    // 1000 rows fill exactly one chunk. The last fetch, which finds no row, must not allocate a
    // second chunk, so the cache stays under 1250 row sizes.
    dbFile_.Execute(InsertManyProducts(1, 1000));
    TBL_ACADPROD.Open();
    EXPECT_EQ(WalkCodes().size(), 1000u);
    EXPECT_TRUE(TBL_ACADPROD.AllFetched());
    EXPECT_LE(TBL_ACADPROD.CacheBytes(), 1000 * TBL_ACADPROD.RawRowSize() * 5 / 4);
    // The 1001st row, inserted since, comes with the next open and takes a second chunk.
    dbFile_.Execute(InsertStatement({.codigo = 1001}));
    // Close and Open run the select again, so the row inserted since then is fetched.
    TBL_ACADPROD.Close();
    TBL_ACADPROD.Open();
    EXPECT_EQ(WalkCodes().back(), 1001);
    // 1001 rows need two chunks, so the cache holds at least 2000 row buffers.
    EXPECT_GE(TBL_ACADPROD.CacheBytes(), 2000 * TBL_ACADPROD.RawRowSize());
    // Row 999, the last in the first chunk, still holds code 1000.
    EXPECT_EQ(TBL_ACADPROD.FieldByName("CODIGO").AsIntegerIn(TBL_ACADPROD.RowData(999)), 1000);
}

class DialectOneTableTest : public TableTest {
protected:
    DialectOneTableTest() : TableTest(SchemaOptions{.dialect = 1}) {}
};

TEST_F(DialectOneTableTest, NamesAreBareAndUpperCase) {
    dbFile_.Execute({InsertStatement({.codigo = 2}), InsertStatement({.codigo = 1})});
    // The name is given in lower case. In dialect 1 the select upper-cases it and leaves it
    // unquoted.
    TBL_ACADPROD.SetTableName("acadprod");
    TBL_ACADPROD.Open();
    EXPECT_EQ(TBL_ACADPROD.SelectText(), "select ACADPROD.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from ACADPROD order by CODIGO");
    EXPECT_EQ(WalkCodes(), (std::vector<int>{1, 2}));
}

class NoPrimaryKeyTableTest : public TableTest {
protected:
    NoPrimaryKeyTableTest() : TableTest(SchemaOptions{.productPrimaryKey = false}) {}
};

// Without a key the select has no order by, and the rows come back in insertion order here: 5, 2,
// 9.
TEST_F(NoPrimaryKeyTableTest, SelectHasNoOrderAndRowsComeAsTheServerGivesThem) {
    dbFile_.Execute({InsertStatement({.codigo = 5}), InsertStatement({.codigo = 2}), InsertStatement({.codigo = 9})});
    TBL_ACADPROD.Open();
    EXPECT_TRUE(TBL_ACADPROD.PrimaryKeyFields().empty());
    EXPECT_EQ(TBL_ACADPROD.SelectText(), "select \"ACADPROD\".*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from \"ACADPROD\"");
    EXPECT_EQ(WalkCodes(), (std::vector<int>{5, 2, 9}));
}

class ExtraColumnTableTest : public TableTest {
protected:
    ExtraColumnTableTest() : TableTest(SchemaOptions{.extraProductColumns = {"OBS_EXTRA VARCHAR(20)"}}) {}
};

TEST_F(ExtraColumnTableTest, ExtraColumnBecomesAField) {
    TBL_ACADPROD.Open();
    // The extra column follows the 180 standard ones, at index 180.
    ASSERT_EQ(TBL_ACADPROD.FieldCount(), 181);
    EXPECT_EQ(TBL_ACADPROD.Fields(180).FieldName(), "OBS_EXTRA");
}

// ---- the change path

class TableChangeTest : public TableTest {
protected:
    // Seeds codes 1 to 3, each with SALDO_ATU equal to its code and units UN, KG and PC. It then
    // opens the dataset on the first row, RecNo 0.
    void SetUp() override {
        dbFile_.Execute({InsertStatement({.codigo = 1, .saldoAtu = 1, .unidade = "UN"}),
                         InsertStatement({.codigo = 2, .saldoAtu = 2, .unidade = "KG"}),
                         InsertStatement({.codigo = 3, .saldoAtu = 3, .unidade = "PC"})});
        TBL_ACADPROD.Open();
        TBL_ACADPROD.First();
    }
    TField& Field(const char* name) { return TBL_ACADPROD.FieldByName(name); }
    // Reads the server through the fixture's own query, not through the dataset, so it shows what
    // was actually sent.
    std::string Stored(const std::string& sql) { return Scalar(sql); }
};

TEST_F(TableChangeTest, PostedEditIsSentAddressedByItsRowAndNothingElseChanges) {
    TBL_ACADPROD.Next();
    TBL_ACADPROD.Edit();
    // Quotes, a semicolon and a comment marker are stored exactly as typed, showing that the value
    // reaches the server as a value and not as statement text.
    Field("NOME").SetAsString("PARAFUSO 'SEXTAVADO'; DROP TABLE ACADPROD; --");
    Field("SALDO_ATU").SetAsString("12.5");
    EXPECT_EQ(TBL_ACADPROD.State(), TDataSetState::dsEdit);
    EXPECT_TRUE(TBL_ACADPROD.Modified());
    EXPECT_EQ(Field("SALDO_ATU").AsFloat(), 12.5);  // the edited value is what the row shows
    TBL_ACADPROD.Post();
    EXPECT_EQ(TBL_ACADPROD.State(), TDataSetState::dsBrowse);
    // Only row 2 changes; UNIDADE, which was not edited, keeps KG.
    EXPECT_EQ(Rows("select CODIGO, NOME, SALDO_ATU, UNIDADE from ACADPROD order by CODIGO"),
              (Table{{"1", "", "1", "UN"},
                     {"2", "PARAFUSO 'SEXTAVADO'; DROP TABLE ACADPROD; --", "12.5", "KG"},
                     {"3", "", "3", "PC"}}));
    EXPECT_EQ(Field("NOME").AsString(), "PARAFUSO 'SEXTAVADO'; DROP TABLE ACADPROD; --");
    // Not committed: another attachment still sees the old row.
    EXPECT_EQ(Second().Scalar("select SALDO_ATU from ACADPROD where CODIGO = 2"), "2");
}

TEST_F(TableChangeTest, MovingOnPostsAChangedRowAndCancelsAnUnchangedOne) {
    TBL_ACADPROD.Edit();
    Field("UNIDADE").SetAsString("CX");
    // Moving off a modified row posts it, so row 1 now stores CX.
    TBL_ACADPROD.Next();
    EXPECT_EQ(Stored("select UNIDADE from ACADPROD where CODIGO = 1"), "CX");
    TBL_ACADPROD.Edit();
    // An Edit with no change is cancelled on the move, so the state returns to dsBrowse and the
    // cursor reaches RecNo 2.
    TBL_ACADPROD.Next();
    EXPECT_EQ(TBL_ACADPROD.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(TBL_ACADPROD.RecNo(), 2);
}

TEST_F(TableChangeTest, CloseDropsAnUnpostedChange) {
    TBL_ACADPROD.Edit();
    Field("UNIDADE").SetAsString("CX");
    // Close discards the pending edit, so nothing is sent and reopening reads UN from the server.
    TBL_ACADPROD.Close();
    EXPECT_EQ(Stored("select UNIDADE from ACADPROD where CODIGO = 1"), "UN");
    TBL_ACADPROD.Open();
    EXPECT_EQ(Field("UNIDADE").AsString(), "UN");
}

TEST_F(TableChangeTest, CancelRestoresTheRow) {
    TBL_ACADPROD.Edit();
    Field("UNIDADE").SetAsString("CX");
    // Cancel puts the row buffer back as it was and clears Modified.
    TBL_ACADPROD.Cancel();
    EXPECT_EQ(Field("UNIDADE").AsString(), "UN");
    EXPECT_FALSE(TBL_ACADPROD.Modified());
}

TEST_F(TableChangeTest, InsertWithoutCodeIsRefusedAndNothingIsSent) {
    TBL_ACADPROD.Insert();
    Field("NOME").SetAsString("NOVO");
    try {
        // Post checks required fields before sending anything: CODIGO is empty, so EDatabaseError
        // is raised and the row count stays 3.
        TBL_ACADPROD.Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'CODIGO' must have a value");
    }
    EXPECT_EQ(TBL_ACADPROD.State(), TDataSetState::dsInsert);
    EXPECT_EQ(Field("NOME").AsString(), "NOVO");
    EXPECT_EQ(Stored("select count(*) from ACADPROD"), "3");
}

TEST_F(TableChangeTest, RefusedInsertStaysInInsertingWithTheOperatorsValues) {
    TBL_ACADPROD.Insert();
    Field("CODIGO").SetAsInteger(2);
    Field("NOME").SetAsString("DUPLICADO");
    // The server rejects the duplicate key 2 with EIBInterBaseError. The dataset stays in dsInsert
    // with the typed values, so changing the code to 20 lets the same Post succeed.
    EXPECT_THROW(TBL_ACADPROD.Post(), EIBInterBaseError);
    EXPECT_EQ(TBL_ACADPROD.State(), TDataSetState::dsInsert);
    EXPECT_EQ(Field("CODIGO").AsInteger(), 2);
    EXPECT_EQ(Field("NOME").AsString(), "DUPLICADO");
    Field("CODIGO").SetAsInteger(20);
    TBL_ACADPROD.Post();
    EXPECT_EQ(Stored("select NOME from ACADPROD where CODIGO = 20"), "DUPLICADO");
}

TEST_F(TableChangeTest, InsertedRowTakesItsPlaceAndIsNotFetchedAgain) {
    dbFile_.Execute("delete from ACADPROD");
    // 50 rows; Open fetches only the first.
    dbFile_.Execute(InsertManyProducts(10, 50));
    TBL_ACADPROD.Close();
    TBL_ACADPROD.Open();
    TBL_ACADPROD.First();
    TBL_ACADPROD.Insert();  // before the first row, while 49 rows are still to be fetched
    Field("CODIGO").SetAsInteger(500);
    TBL_ACADPROD.Post();
    // The posted row takes the place it was inserted at, RecNo 0.
    EXPECT_EQ(TBL_ACADPROD.RecNo(), 0);
    EXPECT_EQ(Field("CODIGO").AsInteger(), 500);
    std::vector<int> codes;
    // FetchUpTo fetches the rest and returns the count. The result is 51 rows, with 500 appearing
    // once.
    for (int row = 0; row < TBL_ACADPROD.FetchUpTo(1000); ++row)
        codes.push_back(Field("CODIGO").AsIntegerIn(TBL_ACADPROD.RowData(row)));
    EXPECT_EQ(codes.size(), 51u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 500), 1);
}

TEST_F(TableChangeTest, AppendAddsAtTheEnd) {
    TBL_ACADPROD.Append();
    // Append places the new row after the last, at RecNo 3, which is the old RecordCount.
    EXPECT_EQ(TBL_ACADPROD.RecNo(), 3);
    Field("CODIGO").SetAsInteger(4);
    TBL_ACADPROD.Post();
    EXPECT_EQ(TBL_ACADPROD.RecordCount(), 4);
    EXPECT_EQ(Stored("select count(*) from ACADPROD where CODIGO = 4"), "1");
}

TEST_F(TableChangeTest, DeleteRemovesTheCurrentRowByItsKey) {
    TBL_ACADPROD.Next();
    // Deletes the row with code 2 by its key. The cursor moves to the following row, code 3.
    TBL_ACADPROD.Delete();
    EXPECT_EQ(Rows("select CODIGO from ACADPROD order by CODIGO"), (Table{{"1"}, {"3"}}));
    EXPECT_EQ(TBL_ACADPROD.RecordCount(), 2);
    EXPECT_EQ(Field("CODIGO").AsInteger(), 3);
    TBL_ACADPROD.Delete();
    TBL_ACADPROD.Delete();
    EXPECT_TRUE(TBL_ACADPROD.IsEmpty());
    EXPECT_TRUE(TBL_ACADPROD.Eof());
    // Deleting on an empty dataset raises EDatabaseError.
    EXPECT_THROW(TBL_ACADPROD.Delete(), EDatabaseError);
}

// One parameter case: the field, the text given to SetAsString and the EConvertError message
// expected.
struct RefusedValue {
    const char* field;
    const char* value;
    const char* message;
};

class RefusedValueTest : public TableChangeTest, public ::testing::WithParamInterface<RefusedValue> {};

TEST_P(RefusedValueTest, LeavesTheRowUnchanged) {
    TBL_ACADPROD.Edit();
    try {
        Field(GetParam().field).SetAsString(GetParam().value);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
    // A refused value throws before it is written, so Modified stays false.
    EXPECT_FALSE(TBL_ACADPROD.Modified());
}

// Refused values: a word, a trailing letter, 99999999999 (above the 32-bit maximum of 2147483647),
// 30 February, and seven characters for a six-character column.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValueTest,
    ::testing::Values(
        RefusedValue{"SALDO_ATU", "doze", "'doze' is not a valid floating point value for field 'SALDO_ATU'"},
        RefusedValue{"CODIGO", "12a", "'12a' is not a valid integer value for field 'CODIGO'"},
        RefusedValue{"CODIGO", "99999999999", "'99999999999' is not a valid integer value for field 'CODIGO'"},
        RefusedValue{"DATA_VALIDADE", "2026-02-30", "'2026-02-30' is not a valid date and time for field 'DATA_VALIDADE'"},
        RefusedValue{"UNIDADE", "UNIDADE", "'UNIDADE' is too long for field 'UNIDADE', which holds at most 6 characters"}));

TEST_F(TableChangeTest, ValuesOfEveryKindAreStored) {
    TBL_ACADPROD.Edit();
    // Text with minutes only is stored with seconds added, as 10:30:00.
    Field("DATA_VALIDADE").SetAsString("2026-12-31 10:30");
    // A value above the 32-bit integer range is accepted for VERSAOREG.
    Field("VERSAOREG").SetAsString("9000000000");
    Field("GRUPO").SetAsString("");  // no text in a number field: no value
    Field("UNIDADE").SetAsString("ÇÇÇÇÇÇ");  // six characters, six bytes in Windows-1252
    TBL_ACADPROD.Post();
    EXPECT_EQ(Rows("select DATA_VALIDADE, VERSAOREG, GRUPO is null, UNIDADE from ACADPROD where CODIGO = 1"),
              (Table{{"2026-12-31 10:30:00", "9000000000", "True", "ÇÇÇÇÇÇ"}}));
    TBL_ACADPROD.Edit();
    try {
        // FOTO refuses text with EDatabaseError, not EConvertError.
        Field("FOTO").SetAsString("bytes");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'FOTO' cannot be modified");
    }
}

TEST_F(TableChangeTest, ObserversHearOfEveryMove) {
    struct Counter : DataSetObserver {
        int moves = 0, changes = 0, states = 0;
        void RecordMoved(int) override { ++moves; }
        void RowChanged(int) override { ++changes; }
        void StateChanged(TDataSetState) override { ++states; }
    } counter;
    TBL_ACADPROD.AddObserver(&counter);
    // First and the two Nexts that land on a row report a move each, 3 in all. The final Next,
    // which only sets Eof, does not report one.
    for (TBL_ACADPROD.First(); !TBL_ACADPROD.Eof(); TBL_ACADPROD.Next()) {
    }
    EXPECT_EQ(counter.moves, 3);
    TBL_ACADPROD.Edit();
    Field("NOME").SetAsString("X");
    TBL_ACADPROD.Post();
    // Edit and Post each change the state once, giving 2; the edit and the post together report 2
    // row changes.
    EXPECT_EQ(counter.states, 2);
    EXPECT_EQ(counter.changes, 2);
    // counter lives on the stack and AddObserver took its address, so it is removed before it goes
    // out of scope.
    TBL_ACADPROD.RemoveObserver(&counter);
}

}  // namespace
}  // namespace zavi::db
