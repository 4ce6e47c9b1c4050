#pragma once
// PreparedStatement: one statement prepared on the server, with the descriptions of its
// parameter positions and result columns. TIBQuery and TIBTable are built on it.

#include "client_handle.h"
#include "sql_descriptor.h"

#include <string>
#include <string_view>
#include <vector>

namespace zavi::db {

class TIBDatabase;
class TIBTransaction;

class PreparedStatement {
public:
    // Prepares `text` (UTF-8, markers already replaced by "?") in the connection's dialect.
    PreparedStatement(TIBDatabase& database, TIBTransaction& transaction, std::string_view text);
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    bool IsSelect() const noexcept;
    int Type() const noexcept { return type_; }

    // The parameter positions as the server declared them, and their descriptor.
    const std::vector<ColumnInfo>& DeclaredInputs() const noexcept { return declaredInputs_; }
    SqlDescriptor& Input() noexcept { return input_; }
    const RowLayout& OutputLayout() const noexcept { return outputLayout_; }

    // Points input position `index` at bytes in the column's own format.
    void BindColumn(int index, const ColumnInfo& column, const char* row) noexcept;

    // Executes once; a statement with output (a procedure, RETURNING) fills `outputRow`.
    void Execute(char* outputRow = nullptr);
    // Executes a select and opens its cursor.
    void OpenCursor();
    // Fetches the next row into `row` (laid out by OutputLayout); false at the end.
    bool Fetch(char* row);
    bool CursorOpen() const noexcept { return cursorOpen_; }
    // Closes the cursor; with `raise` false a failure is ignored.
    void CloseCursor(bool raise);

private:
    XSQLDA* InputOrNull() noexcept { return declaredInputs_.empty() ? nullptr : input_.get(); }

    TIBDatabase& database_;
    TIBTransaction& transaction_;
    StatementHandle handle_;
    int type_ = 0;
    SqlDescriptor input_;
    std::vector<ColumnInfo> declaredInputs_;
    SqlDescriptor output_;
    RowLayout outputLayout_;
    bool cursorOpen_ = false;
};

}  // namespace zavi::db
