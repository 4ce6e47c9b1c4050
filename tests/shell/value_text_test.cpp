/*
 * Checks that shell::SetFromText reads text into ACADPROD fields the way a ZAVI user types it:
 * comma decimals, dot thousands separators, day-first dates, and text columns kept as typed. Each
 * TypedCase goes through one parameterised test on a single product row opened for editing.
 * Accepted text must read back as the expected string. Refused text must throw EDBEditError naming
 * both the field and the typed text, and must leave the field as it was.
 */
#include "fixture/zavi_database.h"

#include "shell/edit_error.h"
#include "shell/value_text.h"

#include <gtest/gtest.h>

namespace zavi::testing {
namespace {

// One input: the field's name and the text typed into it.
struct TypedCase {
    const char* field;
    const char* typed;
    const char* stored;  // the field's value read back as a string; nullptr: refused
};

class TypedValueTest : public ZaviDatabaseTest, public ::testing::WithParamInterface<TypedCase> {
protected:
    // One single-precision column beside the doubles.
    TypedValueTest() : ZaviDatabaseTest(SchemaOptions{.productColumnTypes = {{"EST_MINIMO", "FLOAT"}}}) {}
    // Inserts the only product row before opening the table, so Open and Edit leave that row
    // current for FieldByName to act on.
    void SetUp() override {
        dbFile_.Execute(InsertStatement({.codigo = 1, .saldoAtu = 4, .unidade = "UN"}));
        TBL_ACADPROD.Open();
        TBL_ACADPROD.Edit();
    }
};

TEST_P(TypedValueTest, IsReadTheWayAZaviUserTypesIt) {
    db::TField& field = TBL_ACADPROD.FieldByName(GetParam().field);
    // Captured first so a refused input can be shown to leave the field's value untouched.
    const std::string before = field.AsString();
    if (GetParam().stored) {
        shell::SetFromText(field, QString::fromUtf8(GetParam().typed));
        EXPECT_EQ(field.AsString(), GetParam().stored);
    } else {
        try {
            shell::SetFromText(field, QString::fromUtf8(GetParam().typed));
            // Reached only when SetFromText returned without throwing.
            FAIL() << "accepted";
        } catch (const shell::EDBEditError& e) {
            EXPECT_NE(e.Message().find(GetParam().field), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(GetParam().typed), std::string::npos) << e.Message();
        }
        // The failed assignment must not have partly written the field.
        EXPECT_EQ(field.AsString(), before);
    }
}

// Dot and comma read by context: "1.234,56" stores 1234.56 with the dot as thousands separator,
// while "7.25" alone stores 7.25. Spaces are trimmed, empty text stores empty, a date without a
// time gets 00:00:00, and a nonexistent date like 30/02 is refused.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedValueTest,
    ::testing::Values(TypedCase{"SALDO_ATU", "12,5", "12.5"}, TypedCase{"SALDO_ATU", "1.234,56", "1234.56"},
                      TypedCase{"SALDO_ATU", "7.25", "7.25"}, TypedCase{"SALDO_ATU", " -3 ", "-3"},
                      TypedCase{"SALDO_ATU", "", ""}, TypedCase{"SALDO_ATU", "doze", nullptr},
                      TypedCase{"SALDO_ATU", "1,2,3", nullptr}, TypedCase{"GRUPO", "42", "42"},
                      TypedCase{"GRUPO", "4.2", nullptr}, TypedCase{"GRUPO", "99999999999", nullptr},
                      TypedCase{"DATA_VALIDADE", "31/12/2026", "2026-12-31 00:00:00"},
                      TypedCase{"DATA_VALIDADE", "1/2/2027 08:30", "2027-02-01 08:30:00"},
                      TypedCase{"DATA_VALIDADE", "30/02/2026", nullptr},
                      TypedCase{"DATA_VALIDADE", "amanhã", nullptr}, TypedCase{"UNIDADE", "CAIXA", "CAIXA"},
                      TypedCase{"UNIDADE", "CAIXAS!", nullptr}, TypedCase{"UNIDADE", "ÇÃO", "ÇÃO"},
                      TypedCase{"UNIDADE", "x'; --", "x'; --"}, TypedCase{"EST_MINIMO", "1.234,5", "1234.5"},
                      // beyond single precision: was stored as infinity (found by fuzzing the grid's parser)
                      TypedCase{"EST_MINIMO", "777777777777777777777777777777777777777777777777777777777", nullptr},
                      TypedCase{"EST_MINIMO", "-340282400000000000000000000000000000000", nullptr}));

}  // namespace
}  // namespace zavi::testing
