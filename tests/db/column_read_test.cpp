/*
 * Selects single expressions from RDB$DATABASE through the probe query and converts each result
 * with AsInteger, AsFloat, AsString or AsDateTime, comparing it with a text form of the expected
 * value. The parameterised table covers integers, doubles, scaled numerics, text, blobs, booleans,
 * dates and NULL. A second fixture covers values that cannot be converted and blob parameters that
 * round-trip through an insert. Both fixtures use the probe_, Qry_Orcament and dbFile_ members of
 * ZaviDatabaseTest.
 */
#include "fixture/zavi_database.h"

#include "db/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zavi::db {
namespace {

using testing::ZaviDatabaseTest;

enum class Read { Integer, Float, String, DateTime };

struct ReadCase {
    const char* expression;  // selected from RDB$DATABASE
    Read read;
    const char* expected;  // for Float: a decimal that parses to the expected double
};

class ColumnReadTest : public ZaviDatabaseTest, public ::testing::WithParamInterface<ReadCase> {};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.expression; }

TEST_P(ColumnReadTest, ReturnsTheConvertedValue) {
    const ReadCase& c = GetParam();
    // Each case yields one row with one column named V, so FieldByName("V") reads it right after
    // Open.
    probe_.SQL().Add(std::string("select ") + c.expression + " as V from RDB$DATABASE");
    probe_.Open();
    const TField& field = probe_.FieldByName("V");
    switch (c.read) {
        case Read::Integer:
            // Integer results are compared through std::to_string, so every kind can keep its
            // expected value as a C string.
            EXPECT_EQ(std::to_string(field.AsInteger()), c.expected);
            break;
        case Read::Float:
            // The compare is an exact double equality, so "0.001" must parse to the very double
            // the column delivers.
            EXPECT_EQ(field.AsFloat(), std::stod(c.expected));
            break;
        case Read::String:
            EXPECT_EQ(field.AsString(), c.expected);
            break;
        case Read::DateTime:
            // ToString gives the "YYYY-MM-DD hh:mm:ss" form, so a DATE column reads with a
            // midnight time part.
            EXPECT_EQ(field.AsDateTime().ToString(), c.expected);
            break;
    }
}

// AsInteger rounds to nearest with halves to even, for doubles and scaled numerics alike. For
// example, 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, 7.5 as numeric(4,1) gives 8 and 0.5 as float
// gives 0. 2147483647 still fits in AsInteger even from a bigint. NULL reads as 0, 0.0, the empty
// string and the DateTime 1899-12-30 00:00:00. CHAR loses its trailing padding, while AsInteger
// accepts the leading blank of ' 57'.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ColumnReadTest,
    ::testing::Values(
        // integers
        ReadCase{"cast(42 as integer)", Read::Integer, "42"}, ReadCase{"cast(-7 as smallint)", Read::Integer, "-7"},
        ReadCase{"cast(42 as integer)", Read::Float, "42"}, ReadCase{"cast(42 as integer)", Read::String, "42"},
        ReadCase{"cast(9000000000 as bigint)", Read::String, "9000000000"},
        ReadCase{"cast(2147483647 as bigint)", Read::Integer, "2147483647"},
        // doubles: AsInteger rounds to nearest, halves to even
        ReadCase{"cast(2.5 as double precision)", Read::Integer, "2"},
        ReadCase{"cast(3.5 as double precision)", Read::Integer, "4"},
        ReadCase{"cast(-2.5 as double precision)", Read::Integer, "-2"},
        ReadCase{"cast(2.4999 as double precision)", Read::Integer, "2"},
        ReadCase{"cast(2.5001 as double precision)", Read::Integer, "3"},
        ReadCase{"cast(1000 as double precision)", Read::Integer, "1000"},
        ReadCase{"cast(0.001 as double precision)", Read::Float, "0.001"},
        ReadCase{"cast(3.2 as double precision)", Read::String, "3.2"},
        ReadCase{"cast(1.5 as float)", Read::Float, "1.5"}, ReadCase{"cast(0.5 as float)", Read::Integer, "0"},
        // scaled numerics
        ReadCase{"cast(12.345 as numeric(9,3))", Read::String, "12.345"},
        ReadCase{"cast(12.345 as numeric(9,3))", Read::Float, "12.345"},
        ReadCase{"cast(-0.05 as numeric(18,2))", Read::String, "-0.05"},
        ReadCase{"cast(-2.5 as numeric(9,1))", Read::Integer, "-2"},
        ReadCase{"cast(7.5 as numeric(4,1))", Read::Integer, "8"},
        // text: CHAR loses its padding, VARCHAR keeps trailing blanks
        ReadCase{"cast('UN' as char(6))", Read::String, "UN"},
        ReadCase{"cast('UN  ' as varchar(6))", Read::String, "UN  "},
        ReadCase{"cast(' 57' as varchar(6))", Read::Integer, "57"},
        ReadCase{"cast('2.5' as varchar(6))", Read::Float, "2.5"},
        ReadCase{"cast('texto longo' as blob sub_type 1)", Read::String, "texto longo"},
        ReadCase{"true", Read::String, "True"},
        // dates and times
        ReadCase{"date '2026-12-16'", Read::DateTime, "2026-12-16 00:00:00"},
        ReadCase{"date '2026-12-16'", Read::String, "2026-12-16"},
        ReadCase{"time '23:59:58'", Read::String, "23:59:58"},
        ReadCase{"timestamp '2026-02-28 13:45:07'", Read::DateTime, "2026-02-28 13:45:07"},
        // NULL reads as 0, 0.0 and the empty string
        ReadCase{"cast(null as integer)", Read::Integer, "0"},
        ReadCase{"cast(null as double precision)", Read::Float, "0"},
        ReadCase{"cast(null as double precision)", Read::Integer, "0"},
        ReadCase{"cast(null as varchar(6))", Read::String, ""}, ReadCase{"cast(null as char(6))", Read::String, ""},
        ReadCase{"cast(null as varchar(6))", Read::Integer, "0"},
        ReadCase{"cast(null as blob sub_type 1)", Read::String, ""},
        ReadCase{"cast(null as timestamp)", Read::DateTime, "1899-12-30 00:00:00"}));

// Fixture for reads that fail to convert and for blob columns written through parameters.
class ColumnReadErrorTest : public ZaviDatabaseTest {};

TEST_F(ColumnReadErrorTest, ValuesThatDoNotFitAreConversionErrors) {
    probe_.SQL().Add("select cast(9000000000 as bigint) as BIG, cast('abc' as varchar(3)) as TXT from RDB$DATABASE");
    probe_.Open();
    // 9000000000 is outside the 32-bit range, so AsInteger throws EConvertError while AsLargeInt
    // returns the whole value.
    EXPECT_THROW(probe_.FieldByName("BIG").AsInteger(), EConvertError);
    EXPECT_EQ(probe_.FieldByName("BIG").AsLargeInt(), 9000000000LL);
    // 'abc' is refused by both numeric reads rather than read as zero.
    EXPECT_THROW(probe_.FieldByName("TXT").AsInteger(), EConvertError);
    EXPECT_THROW(probe_.FieldByName("TXT").AsFloat(), EConvertError);
}

TEST_F(ColumnReadErrorTest, BlobsRoundTripThroughParameters) {
    // The table is created through dbFile_ directly, outside the connection and transaction under
    // test.
    dbFile_.Execute("create table NOTES (ID integer, MEMO blob sub_type 1, BIN blob sub_type 0)");
    Qry_Orcament.SQL().Add("insert into NOTES (ID, MEMO, BIN) values (1, :MEMO, :BIN)");
    const std::string longText(100000, 'x');
    Qry_Orcament.ParamByName("MEMO").SetAsString("ORÇAMENTO " + longText);
    Qry_Orcament.ParamByName("BIN").SetAsString("abc");
    Qry_Orcament.ExecSQL();
    probe_.SQL().Add("select MEMO, BIN, octet_length(MEMO) as LEN from NOTES");
    probe_.Open();
    EXPECT_EQ(probe_.FieldByName("MEMO").AsString(), "ORÇAMENTO " + longText);
    // octet_length counts stored bytes: "ORÇAMENTO " is 10 characters and, with Ç as one byte, 10
    // bytes, so 10 + 100000.
    EXPECT_EQ(probe_.FieldByName("LEN").AsInteger(), 10 + 100000);
    EXPECT_EQ(probe_.FieldByName("BIN").AsBytes(), "abc");
    // Text blobs (sub_type 1) report ftMemo and binary blobs (sub_type 0) report ftBlob.
    EXPECT_EQ(probe_.FieldByName("MEMO").DataType(), TFieldType::ftMemo);
    EXPECT_EQ(probe_.FieldByName("BIN").DataType(), TFieldType::ftBlob);
}

}  // namespace
}  // namespace zavi::db
