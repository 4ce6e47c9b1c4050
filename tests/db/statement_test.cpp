/*
 * Runs TIBQuery statements against the fixture database. It covers how SQL lines become server
 * text with ? markers, parameter lookup and reuse, length checks before sending, Windows-1252
 * text, opening results, and the kinds of error raised by the server or the client. SetText closes
 * the query and replaces its lines, so each step starts from fresh text and a rebuilt parameter
 * list.
 */
#include "fixture/zavi_database.h"

#include "db/exceptions.h"

#include <gtest/gtest.h>

namespace zavi::db {
namespace {

using testing::ZaviDatabaseTest;
using testing::Table;

class StatementTest : public ZaviDatabaseTest {
protected:
    void SetText(TIBQuery& q, std::initializer_list<const char*> lines) {
        // Closing comes first so an open result does not stay tied to the old text.
        q.Close();
        q.SQL().Clear();
        for (const char* line : lines) q.SQL().Add(line);
    }
};

TEST_F(StatementTest, TextIsTheLinesEachEndedByCrLfWithMarkersReplaced) {
    SetText(Qry_Orcament, {"Update ACADMEST Set", "MST_PROX=:xCODIGO", "Where MST_CADS = 'ORC'"});
    // Every line is followed by CR LF, the last one included.
    EXPECT_EQ(Qry_Orcament.SQL().Text(), "Update ACADMEST Set\r\nMST_PROX=:xCODIGO\r\nWhere MST_CADS = 'ORC'\r\n");
    Qry_Orcament.ParamByName("xcodigo").SetAsInteger(5);
    Qry_Orcament.ExecSQL();  // connects and starts the transaction itself
    EXPECT_TRUE(ConZAVI.Connected());
    EXPECT_TRUE(TransZAVI.Active());
    // ServerText keeps the line breaks and swaps only the marker for ?.
    EXPECT_EQ(Qry_Orcament.ServerText(), "Update ACADMEST Set\r\nMST_PROX=?\r\nWhere MST_CADS = 'ORC'\r\n");
    EXPECT_EQ(Scalar("select MST_PROX from ACADMEST where MST_CADS = 'ORC'"), "5");
}

TEST_F(StatementTest, ParameterLookupIgnoresCaseAndNamesTheComponentWhenItFails) {
    SetText(Qry_Orcament, {"Update ACADMEST Set", "MST_PROX=:xCODIGO", "Where MST_CADS = 'ORC'"});
    EXPECT_EQ(Qry_Orcament.ParamByName("xcodigo").Name(), "xCODIGO");
    // Both spellings return the same parameter object.
    EXPECT_EQ(&Qry_Orcament.ParamByName("XCODIGO"), &Qry_Orcament.ParamByName("xCoDiGo"));
    try {
        Qry_Orcament.ParamByName("CODIGO");
        FAIL();
    } catch (const EDatabaseError& e) {
        // The message is prefixed with the component name.
        EXPECT_EQ(e.Message(), "Qry_Orcament: Parameter 'CODIGO' not found");
    }
}

TEST_F(StatementTest, ClearThenAddLeavesEveryParameterUnassignedAndSendsNull) {
    const auto insert = {"insert into ORCAMENT (CODIGO, CLIENTE, STATUS)", "values (:CODIGO, :CLIENTE, :STATUS)"};
    SetText(Qry_Orcament, insert);
    Qry_Orcament.ParamByName("CODIGO").SetAsInteger(1);
    Qry_Orcament.ParamByName("CLIENTE").SetAsInteger(57);
    Qry_Orcament.ParamByName("STATUS").SetAsString("N");
    Qry_Orcament.ExecSQL();

    // Clearing and re-adding the same text drops the earlier values, unlike adding a line to
    // existing text.
    SetText(Qry_Orcament, insert);
    for (int i = 0; i < Qry_Orcament.Params().Count(); ++i) {
        EXPECT_EQ(Qry_Orcament.Params()[i].DataType(), TParamType::Unassigned);
        EXPECT_TRUE(Qry_Orcament.Params()[i].IsNull());
    }
    Qry_Orcament.ParamByName("CODIGO").SetAsInteger(2);
    Qry_Orcament.ExecSQL();
    // CLIENTE and STATUS were left unassigned and arrive as NULL, and Rows renders the booleans as
    // True and False.
    EXPECT_EQ(Rows("select CODIGO, CLIENTE is null, STATUS is null from ORCAMENT order by CODIGO"),
              (Table{{"1", "False", "False"}, {"2", "True", "True"}}));
}

TEST_F(StatementTest, AddingALineKeepsTheValuesOfParametersOfTheSameName) {
    Qry_Orcament.SQL().Add("insert into ORCAMENT (CODIGO, CLIENTE) values (:CODIGO,");
    // The parameter list already exists after the first line, and the value 9 survives the rebuild
    // caused by the next Add.
    Qry_Orcament.ParamByName("codigo").SetAsInteger(9);
    Qry_Orcament.SQL().Add(":cliente)");
    Qry_Orcament.ParamByName("CLIENTE").SetAsInteger(3);
    Qry_Orcament.ExecSQL();
    EXPECT_EQ(Rows("select CODIGO, CLIENTE from ORCAMENT"), (Table{{"9", "3"}}));
}

TEST_F(StatementTest, StringLongerInBytesThanItsPositionIsRefusedBeforeAnythingIsSent) {
    SetText(Qry_Orcament, {"insert into ORCAMENT (CODIGO, STATUS, USUARIO) values (:CODIGO, :STATUS, :USUARIO)"});
    Qry_Orcament.ParamByName("CODIGO").SetAsInteger(1);
    Qry_Orcament.ParamByName("STATUS").SetAsString("NN");
    Qry_Orcament.ParamByName("USUARIO").SetAsString("MESTRE");
    try {
        Qry_Orcament.ExecSQL();
        FAIL();
    } catch (const EIBClientError& e) {
        // STATUS holds one character, so "NN" is refused on the client before the statement runs.
        EXPECT_EQ(e.Message(), "Trying to store a string of length 2 into a field that can only contain 1");
    }
    // The statement stays prepared, and no row reached the table.
    EXPECT_TRUE(Qry_Orcament.Prepared());
    EXPECT_EQ(Scalar("select count(*) from ORCAMENT"), "0");

    // Length counts bytes of Windows-1252: "Ç" is one byte, although two in UTF-8.
    SetText(Qry_Orcament, {"insert into ORCAMENT (CODIGO, STATUS) values (:CODIGO, :STATUS)"});
    Qry_Orcament.ParamByName("CODIGO").SetAsInteger(2);
    // Ç is one byte in Windows-1252, so it fits the one-character STATUS.
    Qry_Orcament.ParamByName("STATUS").SetAsString("Ç");
    Qry_Orcament.ExecSQL();
    EXPECT_EQ(Scalar("select STATUS from ORCAMENT"), "Ç");
}

TEST_F(StatementTest, EmptyStringIsStoredAsEmptyTextNotNull) {
    SetText(Qry_Orcament, {"insert into ORCAMENT (CODIGO, USUARIO) values (:CODIGO, :USUARIO)"});
    Qry_Orcament.ParamByName("CODIGO").SetAsInteger(1);
    Qry_Orcament.ParamByName("USUARIO").SetAsString("");
    Qry_Orcament.ExecSQL();
    EXPECT_EQ(Rows("select USUARIO is null, char_length(USUARIO) from ORCAMENT"), (Table{{"False", "0"}}));
}

TEST_F(StatementTest, TextIsExchangedInWindows1252) {
    const std::string text = "ORÇAMENTO AUTOMATICO PARA FAZER VENDA DO ESTOQUE";
    SetText(Qry_Orcament, {"insert into ORCAMENT (CODIGO, OBSERVACAO, USUARIO) values (1, :OBSERVACAO, :USUARIO)"});
    Qry_Orcament.ParamByName("OBSERVACAO").SetAsString(text);
    // € has a Windows-1252 byte, while ł becomes the ASCII question mark, 63.
    Qry_Orcament.ParamByName("USUARIO").SetAsString("€ł");  // ł is not in Windows-1252
    Qry_Orcament.ExecSQL();
    // The stored bytes, read by the server itself: 48 one-byte characters, "Ç" as 0xC7.
    EXPECT_EQ(Rows("select octet_length(OBSERVACAO), ascii_val(substring(OBSERVACAO from 3 for 1)), "
                   "ascii_val(substring(USUARIO from 1 for 1)), ascii_val(substring(USUARIO from 2 for 1)) "
                   "from ORCAMENT"),
              (Table{{"48", "199", "128", "63"}}));
    // Reading back converts the stored bytes to the same text as was written.
    EXPECT_EQ(Scalar("select OBSERVACAO from ORCAMENT"), text);
    // A literal in the statement text travels the same way.
    SetText(Qry_Orcament, {"update ORCAMENT set USUARIO = 'AÇÃO'"});
    Qry_Orcament.ExecSQL();
    // Ç inside the literal is also stored as the single byte 199.
    EXPECT_EQ(Scalar("select ascii_val(substring(USUARIO from 2 for 1)) from ORCAMENT"), "199");
    EXPECT_EQ(Scalar("select USUARIO from ORCAMENT"), "AÇÃO");
}

TEST_F(StatementTest, OpenTellsEmptyFromNonEmptyAndReadsTheFirstRow) {
    SetText(Qry_Orcament, {"select * from ACADMEST", "Where MST_CADS = 'XYZ'"});
    Qry_Orcament.Open();
    EXPECT_TRUE(Qry_Orcament.Active());
    EXPECT_TRUE(Qry_Orcament.IsEmpty());
    // On an empty result, fields still resolve, and an integer read gives 0.
    EXPECT_EQ(Qry_Orcament.FieldByName("MST_PROX").AsInteger(), 0);

    SetText(Qry_Orcament, {"select * from ACADMEST", "Where MST_PROX >= 0 order by MST_CADS desc"});
    Qry_Orcament.Open();
    EXPECT_FALSE(Qry_Orcament.IsEmpty());
    // Open already holds the first row, VEN in descending order, and field names match without
    // regard to case.
    EXPECT_EQ(Qry_Orcament.FieldByName("mst_cads").AsString(), "VEN");
    try {
        Qry_Orcament.FieldByName("MST_NADA");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Qry_Orcament: Field 'MST_NADA' not found");
    }
}

TEST_F(StatementTest, ServerErrorCarriesTheRenderedStatusAndItsCodes) {
    SetText(Qry_Orcament, {"selec MST_PROX from ACADMEST"});
    try {
        Qry_Orcament.Open();
        FAIL();
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.SQLCode(), -104);
        EXPECT_EQ(e.IBErrorCode(), 335544569);  // dynamic SQL error
        EXPECT_TRUE(e.Message().starts_with("Dynamic SQL Error\r\nSQL error code = -104\r\nToken unknown")) << e.Message();
        // The message starts with the status lines joined by CR LF, with no final period.
        EXPECT_NE(e.Message().back(), '.');
    }
    // A statement the server cannot prepare leaves the query unprepared, but the connection stays
    // up.
    EXPECT_FALSE(Qry_Orcament.Prepared());
    EXPECT_TRUE(ConZAVI.Connected());
}

TEST_F(StatementTest, KeyViolationKeepsTheStatementPreparedAndTheTransactionUsable) {
    SetText(Qry_Orcament, {"insert into ORCAMENT (CODIGO) values (:CODIGO)"});
    Qry_Orcament.ParamByName("CODIGO").SetAsInteger(1);
    Qry_Orcament.ExecSQL();
    try {
        Qry_Orcament.ExecSQL();
        FAIL();
    } catch (const EIBInterBaseError& e) {
        // The duplicate insert fails at execution with the key-violation code, and the message
        // carries the offending key.
        EXPECT_EQ(e.IBErrorCode(), 335544665);
        EXPECT_NE(e.Message().find("Problematic key value is (\"CODIGO\" = 1)"), std::string::npos) << e.Message();
    }
    // An execution error keeps the statement prepared and the transaction active, so a new value
    // can be sent at once.
    EXPECT_TRUE(Qry_Orcament.Prepared());
    EXPECT_TRUE(TransZAVI.Active());
    Qry_Orcament.ParamByName("CODIGO").SetAsInteger(2);
    Qry_Orcament.ExecSQL();
    EXPECT_EQ(Scalar("select count(*) from ORCAMENT"), "2");
}

TEST_F(StatementTest, MisuseOfExecSQLAndOpenIsAClientError) {
    SetText(Qry_Orcament, {"select * from ACADMEST"});
    // ExecSQL on a select, Open on an update and ExecSQL on empty text are each refused on the
    // client.
    EXPECT_THROW(Qry_Orcament.ExecSQL(), EIBClientError);
    SetText(Qry_Orcament, {"update ACADMEST set MST_PROX = 1 where 1 = 0"});
    EXPECT_THROW(Qry_Orcament.Open(), EIBClientError);
    SetText(Qry_Orcament, {});
    EXPECT_THROW(Qry_Orcament.ExecSQL(), EIBClientError);
}

TEST_F(StatementTest, MissingRightsGiveTheRoleError) {
    // A user with no rights attaches with an empty password, so reading ACADPROD fails with
    // SQLCODE -551 as EIBInterBaseRoleError.
    ConZAVI.SetParams({"user_name=ZAVI_NOBODY", "password="});
    SetText(Qry_Orcament, {"select * from ACADPROD"});
    try {
        Qry_Orcament.Open();
        FAIL();
    } catch (const EIBInterBaseRoleError& e) {
        EXPECT_EQ(e.SQLCode(), -551);
        EXPECT_NE(e.Message().find("ACADPROD"), std::string::npos) << e.Message();
    }
}

}  // namespace
}  // namespace zavi::db
