// What an operator types into a grid cell, for every kind of column the product grid can
// show. A value is refused with EDBEditError and the row left as it was, or stored; a stored
// value shows as a text that, typed back, stores the same bytes (CHAR: shows the same text).

#include "fixture/row_buffer_dataset.h"

#include "shell/edit_error.h"
#include "shell/value_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using zavi::testing::BufferColumn;

[[noreturn]] void Fail(const char* what, const QString& text) {
    std::fprintf(stderr, "%s: '%s'\n", what, text.toUtf8().constData());
    std::abort();
}

const std::vector<BufferColumn>& Columns() {
    static const std::vector<BufferColumn> columns = {
        {SQL_SHORT, 2, 0, 0},       {SQL_LONG, 4, 0, 0},          {SQL_INT64, 8, 0, 0},
        {SQL_LONG, 4, -2, 0},       {SQL_INT64, 8, -4, 0},        {SQL_SHORT, 2, -1, 0},
        {SQL_DOUBLE, 8, 0, 0},      {SQL_FLOAT, 4, 0, 0},         {SQL_TYPE_DATE, 4, 0, 0},
        {SQL_TYPE_TIME, 4, 0, 0},   {SQL_TIMESTAMP, 8, 0, 0},     {SQL_BOOLEAN, 1, 0, 0},
        {SQL_VARYING, 10, 0, 0},    {SQL_TEXT, 6, 0, 0},          {SQL_VARYING, 12, 0, 4},
    };
    return columns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static zavi::testing::RowBufferDataSet set(Columns());
    std::memset(set.Row(), 0, set.RowSize());
    zavi::db::TField& field = set.Fields(data[0] % set.FieldCount());
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    const std::string before = set.RowBytes();
    try {
        zavi::shell::SetFromText(field, typed);
    } catch (const zavi::shell::EDBEditError&) {
        if (set.RowBytes() != before) Fail("refused, but the row changed", typed);
        return 0;
    }
    const QString shown = zavi::shell::DisplayText(field, set.Row());
    const QString edited = zavi::shell::EditText(field, set.Row());
    (void)shown;
    const std::string stored = set.RowBytes();
    const double storedNumber = field.DataType() == zavi::db::TFieldType::ftFloat ? field.AsFloat() : 0.0;
    try {
        zavi::shell::SetFromText(field, edited);
    } catch (const zavi::shell::EDBEditError&) {
        Fail("the grid's own text refused", edited);
    }
    if (field.Column().type == SQL_TEXT) {
        // CHAR reads lose every trailing character at or below U+0020, controls included:
        // what comes back is the text shown, not the bytes.
        if (zavi::shell::EditText(field, set.Row()) != edited) Fail("shows differently typed back", edited);
    } else if (field.DataType() == zavi::db::TFieldType::ftFloat) {
        if (field.AsFloat() != storedNumber) Fail("another number typed back", edited);  // -0 shows as 0
    } else if (set.RowBytes() != stored) {
        Fail("other bytes typed back", edited);
    }
    return 0;
}
