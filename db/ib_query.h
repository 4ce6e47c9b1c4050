#pragma once
// TIBQuery: a statement object. Its text is set line by line, its parameters by name; it is
// executed once (ExecSQL) or opened as a query (Open).

#include "ib_custom_dataset.h"
#include "parameter_markers.h"
#include "params.h"
#include "prepared_statement.h"
#include "sql_descriptor.h"
#include "strings.h"

#include <optional>
#include <string>
#include <vector>

namespace zavi::db {

class TIBDatabase;
class TIBTransaction;

class TIBQuery : public TIBCustomDataSet {
public:
    explicit TIBQuery(std::string name = {});
    ~TIBQuery() override;

    void SetParamCheck(bool check) noexcept { paramCheck_ = check; }
    void SetBufferChunks(int chunks) noexcept { bufferChunks_ = chunks; }

    // The text. Every change closes the statement, drops its preparation and derives the
    // parameter list afresh.
    TStrings& SQL() noexcept { return sql_; }
    TParams& Params();
    // Throws EDatabaseError "Name: Parameter 'X' not found".
    TParam& ParamByName(std::string_view name);

    void Prepare();
    bool Prepared() const noexcept { return statement_.has_value(); }
    void ExecSQL();
    void Open();
    void Close();
    bool Active() const noexcept { return open_; }
    bool IsEmpty() const noexcept { return open_ && !hasRow_; }
    bool Eof() const noexcept { return eof_; }
    void Next();

    // The text as the server received it at the last preparation.
    const std::string& ServerText() const noexcept { return serverText_; }

    const char* CurrentRowData() const noexcept override;
    void ReleaseServerResources() noexcept override;

private:
    void TextChanged();
    // The text with its markers found; parsed once per text, when first needed.
    const MarkedStatement& Marked();
    void Unprepare() noexcept;
    void CloseCursor(bool raise);
    void BindParameters();
    bool Fetch();
    bool paramCheck_ = true;
    int bufferChunks_ = 1000;

    TStrings sql_;
    std::optional<MarkedStatement> marked_;  // empty while the text changed since the last parse
    TParams params_;
    std::string serverText_;

    std::optional<PreparedStatement> statement_;
    std::vector<char> inputBuffer_;
    std::vector<char> row_;

    bool open_ = false;
    bool hasRow_ = false;
    bool eof_ = true;
};

}  // namespace zavi::db
