// Column reads of row buffers as the client library hands them over, including contents a
// well-behaved server does not send. Cases come from the column-decoding fuzz target.

#include "fixture/row_buffer_dataset.h"

#include "db/exceptions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zavi::testing {
namespace {

struct BufferCase {
    const char* name;
    BufferColumn column;
    std::string data;  // the column's data area as filled, from its first byte
    const char* asString;
};

std::ostream& operator<<(std::ostream& out, const BufferCase& c) { return out << c.name; }

class ColumnBufferTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(ColumnBufferTest, ReadsOnlyTheColumnsOwnArea) {
    const BufferCase& c = GetParam();
    // The column last in the data, so that a read past its area leaves the row.
    RowBufferDataSet set({c.column});
    ASSERT_LE(c.data.size(), db::DataSize(c.column.type, c.column.length));
    std::memcpy(set.DataOf(0), c.data.data(), c.data.size());
    set.SetIndicator(0, 0);
    EXPECT_EQ(set.Fields(0).AsString(), c.asString);
    EXPECT_LE(set.Fields(0).AsBytes().size(), static_cast<std::size_t>(c.column.length));
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, ColumnBufferTest,
    ::testing::Values(
        BufferCase{"VarcharAsSent", {SQL_VARYING, 4}, std::string("\x02\x00UN\x00\x00", 6), "UN"},
        BufferCase{"VarcharFull", {SQL_VARYING, 4}, std::string("\x04\x00UN  ", 6), "UN  "},
        // a length word beyond the declared length (fuzz input Dg4ODgEDAJ4AAABVTiAgICAAAAcAAAAAAP//)
        BufferCase{"VarcharLengthWordTooLong", {SQL_VARYING, 3}, std::string("\x00\x55N  ", 5), "N  "},
        BufferCase{"VarcharLengthWordAllOnes", {SQL_VARYING, 2}, std::string("\xFF\xFFOK", 4), "OK"},
        BufferCase{"EmptyVarchar", {SQL_VARYING, 0}, std::string("\x07\x00", 2), ""}));

}  // namespace
}  // namespace zavi::testing
