/*
 * The constructor allocates and prepares the statement, describes its output and input positions,
 * reads its type and builds the layouts. After that, Execute, or OpenCursor, Fetch and
 * CloseCursor, run it using row buffers laid out by OutputLayout. Every status goes through
 * database_.Check, which raises on failure.
 */
#include "prepared_statement.h"

#include "ib_database.h"
#include "ib_transaction.h"

namespace zavi::db {

namespace {

// The answer holds the item byte, a 2-byte little-endian length read by isc_vax_integer, and then
// the value. The result is 0 if the call fails or the item is missing; the caller's Check then
// raises.
int StatementType(const ClientLibrary& lib, StatusVector& status, isc_stmt_handle* stmt) {
    const char items[] = {isc_info_sql_stmt_type};
    char answer[16] = {};
    lib.isc_dsql_sql_info(status, stmt, sizeof items, items, sizeof answer, answer);
    if (status.Failed() || answer[0] != isc_info_sql_stmt_type) return 0;
    const auto length = static_cast<short>(lib.isc_vax_integer(answer + 1, 2));
    return static_cast<int>(lib.isc_vax_integer(answer + 3, length));
}

}  // namespace

PreparedStatement::PreparedStatement(TIBDatabase& database, TIBTransaction& transaction, std::string_view text)
    : database_(database), transaction_(transaction), handle_(database.Library()), output_(32) {
    const ClientLibrary& lib = database_.Library();
    const std::string bytes = database_.Codec().Encode(text);
    StatusVector status;
    lib.isc_dsql_allocate_statement(status, database_.Handle(), handle_.Address());
    database_.Check(status);
    lib.isc_dsql_prepare(status, transaction_.Handle(), handle_.Address(), static_cast<unsigned short>(bytes.size()),
                         bytes.c_str(), static_cast<unsigned short>(database_.SQLDialect()), output_.get());
    database_.Check(status);
    // A result wider than the capacity is described again after resizing; for example, 40 columns
    // against capacity 32 resize to 40.
    if (output_.Count() > output_.Capacity()) {
        output_.Resize(output_.Count());
        lib.isc_dsql_describe(status, handle_.Address(), SQLDA_VERSION1, output_.get());
        database_.Check(status);
    }
    lib.isc_dsql_describe_bind(status, handle_.Address(), SQLDA_VERSION1, input_.get());
    database_.Check(status);
    // input_ starts with capacity 1, so a statement with two or more parameters is described a
    // second time.
    if (input_.Count() > input_.Capacity()) {
        input_.Resize(input_.Count());
        lib.isc_dsql_describe_bind(status, handle_.Address(), SQLDA_VERSION1, input_.get());
        database_.Check(status);
    }
    type_ = StatementType(lib, status, handle_.Address());
    database_.Check(status);
    declaredInputs_ = RowLayout::Describe(input_, database_.Codec()).Columns();
    outputLayout_ = RowLayout::Describe(output_, database_.Codec());
}

bool PreparedStatement::IsSelect() const noexcept {
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

void PreparedStatement::BindColumn(int index, const ColumnInfo& column, const char* row) noexcept {
    XSQLVAR& var = input_[index];
    // The "| 1" sets the nullable bit, so the indicator at nullOffset is read. sqldata and sqlind
    // are non-const pointers in XSQLVAR, hence the const_cast.
    var.sqltype = static_cast<ISC_SHORT>(column.type | 1);
    var.sqllen = column.length;
    var.sqlscale = column.scale;
    var.sqlsubtype = column.subtype;
    var.sqldata = const_cast<char*>(row + column.dataOffset);
    var.sqlind = reinterpret_cast<short*>(const_cast<char*>(row + column.nullOffset));
}

void PreparedStatement::Execute(char* outputRow) {
    const ClientLibrary& lib = database_.Library();
    StatusVector status;
    // execute2 is used only with a buffer and at least one output column; otherwise output is not
    // requested.
    if (outputRow && outputLayout_.Columns().size() > 0) {
        outputLayout_.Bind(output_, outputRow);
        lib.isc_dsql_execute2(status, transaction_.Handle(), handle_.Address(), SQLDA_VERSION1, InputOrNull(),
                              output_.get());
    } else {
        lib.isc_dsql_execute(status, transaction_.Handle(), handle_.Address(), SQLDA_VERSION1, InputOrNull());
    }
    database_.Check(status);
}

void PreparedStatement::OpenCursor() {
    Execute();
    cursorOpen_ = true;
}

bool PreparedStatement::Fetch(char* row) {
    outputLayout_.Bind(output_, row);
    StatusVector status;
    const ISC_STATUS rc =
        database_.Library().isc_dsql_fetch(status, handle_.Address(), SQLDA_VERSION1, output_.get());
    // 100 marks the end of the cursor; returning before Check keeps the end from being treated as
    // an error.
    if (rc == 100) return false;
    database_.Check(status);
    return true;
}

void PreparedStatement::CloseCursor(bool raise) {
    if (!cursorOpen_) return;
    // The flag is cleared before the library call, so a throwing Check still leaves the cursor
    // marked closed and a second call returns at once.
    cursorOpen_ = false;
    if (!database_.Connected()) return;
    StatusVector status;
    database_.Library().isc_dsql_free_statement(status, handle_.Address(), DSQL_close);
    if (raise) database_.Check(status);
}

}  // namespace zavi::db
