/*
 * Runs one SQL statement whose text is set line by line. Any change to the text closes the cursor
 * and unprepares; the marker parse and parameter list are rebuilt lazily by Marked, when Params,
 * ParamByName or Prepare next need them. Prepare connects, prepares the server text and checks
 * that the server's input positions match the markers. BindParameters converts every parameter
 * into one aligned buffer that the input descriptor points into. ExecSQL runs non-select
 * statements; Open runs select statements through a cursor whose rows are fetched into row_.
 */
#include "ib_query.h"

#include "blob.h"
#include "exceptions.h"
#include "ib_database.h"
#include "ib_transaction.h"

#include <cstring>

namespace zavi::db {

namespace {

template <typename T>
void Store(char* p, const T& v) noexcept {
    // Copies bytes rather than casting, so the value may land at any offset in a char buffer.
    std::memcpy(p, &v, sizeof v);
}

// What one parameter is sent as.
struct Outgoing {
    short type = 0;
    short length = 0;
    short scale = 0;
    // Null by default, so a parameter the conversion skips goes out as NULL with the declared
    // type.
    bool null = true;
    std::string bytes;  // the value, in the form the type asks for

    // Room in the buffer: the data area (never empty, so that it has an address) and, after it,
    // the indicator.
    std::size_t DataBytes() const noexcept { return std::max<std::size_t>(DataSize(type, length), 1); }
};

// Rounds up to a multiple of the alignment: AlignUp(13, 8) is 16, AlignUp(16, 8) stays 16.
std::size_t AlignUp(std::size_t offset, std::size_t alignment) noexcept {
    return (offset + alignment - 1) / alignment * alignment;
}

}  // namespace

TIBQuery::TIBQuery(std::string name) : TIBCustomDataSet(std::move(name)) {
    // Every change to the text list reaches TextChanged.
    sql_.OnChange([this] { TextChanged(); });
}

// Closes the cursor and frees the prepared statement before the members are destroyed.
TIBQuery::~TIBQuery() { TIBQuery::ReleaseServerResources(); }

TParams& TIBQuery::Params() {
    // Goes through Marked, so the list handed out matches the current text.
    Marked();
    return params_;
}

TParam& TIBQuery::ParamByName(std::string_view name) {
    if (TParam* p = Params().FindParam(name)) return *p;
    throw EDatabaseError(Format("%s: %s", {Name(), Format("Parameter '%s' not found", {std::string(name)})}));
}

// The parameter list follows the text. It is derived when next asked for rather than at every
// added line; the entries taken over are the same, since clearing the text empties the list.
void TIBQuery::TextChanged() {
    CloseCursor(false);
    Unprepare();
    marked_.reset();
    if (paramCheck_ && sql_.Count() == 0) params_.Clear();
}

const MarkedStatement& TIBQuery::Marked() {
    if (!marked_) {
        const std::string text = sql_.Text();
        // With checking off, the text reaches the server as written and the parameter list is left
        // untouched.
        marked_ = paramCheck_ ? ParseParameterMarkers(text) : MarkedStatement{text, {}};
        if (paramCheck_) params_.Rebuild(marked_->names);
    }
    return *marked_;
}

void TIBQuery::Prepare() {
    if (Prepared()) return;
    ConnectAndStart();
    const MarkedStatement& marked = Marked();
    // Text made only of blanks, tabs and line breaks is refused before the server sees it.
    if (marked.serverText.find_first_not_of(" \t\r\n") == std::string::npos)
        throw EIBClientError(Format("%s: Empty query", {Name()}));
    PreparedStatement& stmt = statement_.emplace(RequireDatabase(), RequireTransaction(), marked.serverText);
    // A mismatch resets the fresh preparation, so Prepared stays false; the count is read before
    // the reset because the statement goes with it.
    if (static_cast<int>(stmt.DeclaredInputs().size()) != params_.Count()) {
        const auto positions = stmt.DeclaredInputs().size();
        statement_.reset();
        throw EIBClientError(Format("%s: The statement has %d parameter positions but %d parameter markers",
                                    {Name(), std::to_string(positions), std::to_string(params_.Count())}));
    }
    // The row buffer is sized from the output layout, so each fetch writes a whole row into it.
    row_.assign(stmt.OutputLayout().RowSize(), 0);
    serverText_ = marked.serverText;
}

void TIBQuery::Unprepare() noexcept {
    open_ = false;
    hasRow_ = false;
    eof_ = true;
    DropFields();
    statement_.reset();  // frees the statement on the server
}

void TIBQuery::BindParameters() {
    TIBDatabase& db = RequireDatabase();
    const TextCodec& codec = db.Codec();
    // One entry per parameter, in the same order as the declared inputs.
    std::vector<Outgoing> out(static_cast<std::size_t>(params_.Count()));

    // First every value is converted and checked, so that a refused one sends nothing.
    const std::vector<ColumnInfo>& declaredInputs = statement_->DeclaredInputs();
    for (int i = 0; i < params_.Count(); ++i) {
        const TParam& p = params_[i];
        const ColumnInfo& declared = declaredInputs[static_cast<std::size_t>(i)];
        Outgoing& o = out[static_cast<std::size_t>(i)];
        // The declared type, length and scale are what a NULL goes out as.
        o.type = declared.type;
        o.length = declared.length;
        o.scale = declared.scale;
        o.null = p.IsNull();
        if (o.null) continue;
        const auto& v = p.GetValue();
        switch (p.DataType()) {
            case TParamType::Integer:
                // A non-null value replaces the declared description with its own type and length
                // in what is sent.
                o = {SQL_LONG, 4, 0, false, std::string(4, '\0')};
                Store(o.bytes.data(), std::get<std::int32_t>(v));
                break;
            case TParamType::LargeInt:
                o = {SQL_INT64, 8, 0, false, std::string(8, '\0')};
                Store(o.bytes.data(), std::get<std::int64_t>(v));
                break;
            case TParamType::Float:
                o = {SQL_DOUBLE, 8, 0, false, std::string(8, '\0')};
                Store(o.bytes.data(), std::get<double>(v));
                break;
            case TParamType::Boolean:
                o = {SQL_BOOLEAN, 1, 0, false, std::string(1, std::get<bool>(v) ? '\1' : '\0')};
                break;
            case TParamType::DateTime: {
                DateTime whole = std::get<DateTime>(v);
                whole.fraction = 0;  // sent to the whole second
                o = {SQL_TIMESTAMP, 8, 0, false, std::string(8, '\0')};
                Store(o.bytes.data(), EncodeTimestamp(whole));
                break;
            }
            case TParamType::String: {
                std::string bytes = codec.Encode(std::get<std::string>(v));
                // The limit is checked only when the declared column is text; 12 encoded bytes
                // into a 10-byte text column throws.
                if (declared.IsText() && bytes.size() > static_cast<std::size_t>(declared.length))
                    throw EIBClientError(
                        Format("Trying to store a string of length %d into a field that can only contain %d",
                               {std::to_string(bytes.size()), std::to_string(declared.length)}));
                if (declared.type == SQL_BLOB) {
                    // The bytes are the blob's content; the 8 bytes sent are the blob id written
                    // in the second pass.
                    o = {SQL_BLOB, 8, 0, false, std::move(bytes)};  // written as a blob below
                } else {
                    // Inline text has a short length, so more than 32767 bytes cannot be
                    // described.
                    if (bytes.size() > 32767)
                        throw EIBClientError(
                            Format("Trying to store a string of length %d into a field that can only contain %d",
                                   {std::to_string(bytes.size()), "32767"}));
                    o = {SQL_TEXT, static_cast<short>(bytes.size()), 0, false, std::move(bytes)};
                }
                break;
            }
            case TParamType::Unassigned:
                o.null = true;
                break;
        }
    }

    // Then the values are laid out in one buffer and the descriptor pointed at them.
    std::size_t size = 0;
    // Each parameter reserves its data, up to 7 bytes of padding to reach an 8-byte boundary, and
    // the indicator: an 8-byte value reserves 8 + 8 + 2 = 18.
    for (const auto& o : out) size += o.DataBytes() + 8 + sizeof(short);  // with room to align
    inputBuffer_.assign(size, 0);
    TIBTransaction& tr = RequireTransaction();
    std::size_t offset = 0;
    for (int i = 0; i < params_.Count(); ++i) {
        const Outgoing& o = out[static_cast<std::size_t>(i)];
        XSQLVAR& var = statement_->Input()[i];
        offset = AlignUp(offset, 8);
        char* data = inputBuffer_.data() + offset;
        // Setting the low bit marks the type nullable, so the server reads the indicator.
        var.sqltype = static_cast<ISC_SHORT>(o.type | 1);
        var.sqllen = o.length;
        var.sqlscale = o.scale;
        var.sqldata = data;
        if (!o.null) {
            if (o.type == SQL_BLOB)
                Store(data, WriteBlob(db, tr, o.bytes));
            else
                std::memcpy(data, o.bytes.data(), o.bytes.size());
        }
        // The indicator sits after the data at the next short boundary: 3 data bytes at offset 16
        // put it at 20.
        offset = AlignUp(offset + o.DataBytes(), alignof(short));
        var.sqlind = reinterpret_cast<short*>(inputBuffer_.data() + offset);
        *var.sqlind = o.null ? -1 : 0;
        offset += sizeof(short);
    }
}

void TIBQuery::ExecSQL() {
    // A cursor still open from an earlier Open is closed first, and any failure in closing it is
    // raised.
    Close();
    Prepare();
    if (statement_->IsSelect())
        throw EIBClientError(Format("%s: ExecSQL cannot run a select statement; use Open", {Name()}));
    BindParameters();
    statement_->Execute(row_.data());
}

void TIBQuery::Open() {
    if (open_) return;
    Prepare();
    if (!statement_->IsSelect()) throw EIBClientError(Format("%s: Open needs a select statement", {Name()}));
    BindParameters();
    statement_->OpenCursor();
    open_ = true;
    BuildFields(statement_->OutputLayout().Columns());
    eof_ = false;
    // The first row is fetched at once, so IsEmpty is known right after Open.
    hasRow_ = Fetch();
    eof_ = !hasRow_;
}

bool TIBQuery::Fetch() { return statement_->Fetch(row_.data()); }

void TIBQuery::Next() {
    if (!open_ || eof_) return;
    // Each fetch overwrites row_; on the end, the last row stays in the buffer and eof_ is set.
    if (!Fetch()) eof_ = true;
}

void TIBQuery::CloseCursor(bool raise) {
    if (!open_) return;
    open_ = false;
    hasRow_ = false;
    eof_ = true;
    DropFields();
    // Callers on the change and release paths pass false, since those paths must not throw.
    if (statement_) statement_->CloseCursor(raise);
}

void TIBQuery::Close() { CloseCursor(true); }

// Null when there is no open cursor or no row has been fetched.
const char* TIBQuery::CurrentRowData() const noexcept { return open_ && hasRow_ ? row_.data() : nullptr; }

void TIBQuery::ReleaseServerResources() noexcept {
    CloseCursor(false);
    Unprepare();
}

}  // namespace zavi::db
