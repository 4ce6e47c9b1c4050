/*
 * Runs the product walk and quote generation directly on the client API, plus a set-based variant.
 * ReferenceRun prepares a select over ACADPROD and fetches each row straight into a chunked
 * RowCache slot through an output SQLDA laid out by Layout. For each product whose flag is not "S"
 * and whose balance is positive it inserts an ORCAITEM row, and it opens a new ORCAMENT header
 * every 100 such items. Statement owns one prepared handle, its input SQLDA and a value area that
 * Binder fills. Check turns any failing status vector into an exception. Metadata is read first in
 * a transaction of its own; the last quote number is then written back to ACADMEST and the
 * connection's transaction is committed retaining.
 */
#include "reference_run.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string_view>

namespace zavi::bench {

namespace {

// SQL dialect passed to every prepare and to the immediate savepoint, so all statement texts are
// parsed as dialect 3.
constexpr unsigned short kDialect = 3;

// An error vector has 1 in its first element and a nonzero code in its second; success and
// warning-only vectors return at once. Otherwise fb_interpret advances p line by line, each line
// is appended under the label, and the text is thrown.
void Check(const ISC_STATUS* status, const char* what) {
    if (status[0] != 1 || status[1] == 0) return;
    std::string message = what;
    char line[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(line, sizeof line, &p) > 0) message += std::string("\n") + line;
    throw std::runtime_error(message);
}

// Owns a zero-filled XSQLDA with room for capacity columns; sqln records that room. Copying is
// deleted because the destructor frees the buffer.
struct Sqlda {
    explicit Sqlda(int capacity) : bytes(static_cast<char*>(std::calloc(1, XSQLDA_LENGTH(capacity)))) {
        get()->version = SQLDA_VERSION1;
        get()->sqln = static_cast<ISC_SHORT>(capacity);
    }
    ~Sqlda() { std::free(bytes); }
    Sqlda(const Sqlda&) = delete;
    Sqlda& operator=(const Sqlda&) = delete;
    XSQLDA* get() noexcept { return reinterpret_cast<XSQLDA*>(bytes); }
    XSQLVAR& operator[](int i) noexcept { return get()->sqlvar[i]; }
    char* bytes;
};

// Bytes the server writes for one column: sqllen, plus a 2-byte length prefix when the type, with
// its nullable bit cleared, is VARYING. A VARCHAR with sqllen 20 takes 22.
std::size_t DataSize(const XSQLVAR& v) {
    return static_cast<std::size_t>(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
}

// Rounds up to a multiple of to: Align(18, 8) is 24, Align(16, 8) stays 16.
std::size_t Align(std::size_t offset, std::size_t to) { return (offset + to - 1) / to * to; }

// The columns of a prepared select laid out in one row buffer: data areas, then indicators.
struct Layout {
    // Parallel per-column offsets into the row: data areas and their 2-byte null indicators.
    std::vector<std::size_t> data, null;
    // rowSize is padded to 8 so consecutive rows in one buffer keep 8-byte alignment. rawSize sums
    // each column's data plus one indicator with no padding.
    std::size_t rowSize = 0, rawSize = 0;

    // Example: columns of 4, 10 and 8 bytes land at 0, 8 and 24, ending at 32. Indicators follow
    // at 32, 34 and 36, so rowSize is Align(38, 8) = 40 and rawSize is 4+10+8 plus 3×2 = 28.
    explicit Layout(Sqlda& out) {
        const int n = out.get()->sqld;
        std::size_t offset = 0;
        for (int i = 0; i < n; ++i) {
            const std::size_t size = DataSize(out[i]);
            // Each area aligns to its size class, capped at 8, so doubles and timestamps sit on
            // 8-byte boundaries.
            offset = Align(offset, size >= 8 ? 8 : size >= 4 ? 4 : size >= 2 ? 2 : 1);
            data.push_back(offset);
            offset += size;
            rawSize += size + sizeof(short);
        }
        offset = Align(offset, 2);
        for (int i = 0; i < n; ++i, offset += 2) null.push_back(offset);
        rowSize = Align(offset, 8);
    }
    // Setting the nullable bit makes the server fill sqlind for every column, which TextAt and
    // NumberAt rely on. Must be called again whenever rows go to a different buffer.
    void Bind(Sqlda& out, char* row) const {
        for (std::size_t i = 0; i < data.size(); ++i) {
            XSQLVAR& v = out[static_cast<int>(i)];
            v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
            v.sqldata = row + data[i];
            v.sqlind = reinterpret_cast<short*>(row + null[i]);
        }
    }
    // Matches the alias exactly, case included, over its stated length; throws when no column has
    // that name.
    int Index(Sqlda& out, std::string_view name) const {
        for (int i = 0; i < out.get()->sqld; ++i)
            if (std::string_view(out[i].aliasname, static_cast<std::size_t>(out[i].aliasname_length)) == name) return i;
        throw std::runtime_error("no column " + std::string(name));
    }
};

// The local date at midnight, encoded as a timestamp; localtime_r fills a local tm rather than a
// shared one.
ISC_TIMESTAMP Today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    ISC_TIMESTAMP ts;
    isc_encode_timestamp(&t, &ts);
    return ts;
}

// A statement used once: allocate, prepare, describe its positions; dropped on destruction.
class Statement {
public:
    // Allocates on the attachment, prepares in tr (filling out with the result columns when
    // given), then describes the input positions into in_, which has room for 24.
    Statement(RawConnection& c, isc_tr_handle* tr, const char* text, Sqlda* out) : c_(c), in_(24) {
        isc_dsql_allocate_statement(status_, c_.Database(), &handle_);
        Check(status_, "allocate");
        // The statement text doubles as the error label, so a failing prepare reports its SQL.
        isc_dsql_prepare(status_, tr, &handle_, 0, text, kDialect, out ? out->get() : nullptr);
        Check(status_, text);
        isc_dsql_describe_bind(status_, &handle_, SQLDA_VERSION1, in_.get());
        Check(status_, "describe bind");
    }
    // The drop's status is not checked, so destruction never throws.
    ~Statement() { isc_dsql_free_statement(status_, &handle_, DSQL_drop); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binder writes through these three; values and indicator live here so they stay valid until
    // Execute.
    Sqlda& In() noexcept { return in_; }
    char* Values() noexcept { return values_; }
    short* NotNull() noexcept { return &notNull_; }
    void Execute(isc_tr_handle* tr) {
        // An input SQLDA is passed only when the statement has positions.
        isc_dsql_execute(status_, tr, &handle_, SQLDA_VERSION1, in_.get()->sqld ? in_.get() : nullptr);
        Check(status_, "execute");
    }
    bool Fetch(Sqlda& out) {
        // 100 marks the end of the cursor and returns false before Check; any other error throws.
        const ISC_STATUS rc = isc_dsql_fetch(status_, &handle_, SQLDA_VERSION1, out.get());
        if (rc == 100) return false;
        Check(status_, "fetch");
        return true;
    }
    void CloseCursor() {
        // DSQL_close ends the cursor but keeps the statement prepared.
        isc_dsql_free_statement(status_, &handle_, DSQL_close);
        Check(status_, "close");
    }

private:
    RawConnection& c_;
    isc_stmt_handle handle_ = 0;
    // One status vector reused by every call on this statement; each call overwrites it.
    ISC_STATUS_ARRAY status_ = {};
    Sqlda in_;
    // One 8-byte slot per input position, as many as in_ holds; aligned for doubles and
    // timestamps.
    alignas(8) char values_[24 * 8] = {};
    // Stays 0: every bound value points its sqlind here, marking it not NULL.
    short notNull_ = 0;
};

// Binds values to a statement's positions; the values live in the statement.
class Binder {
public:
    explicit Binder(Statement& s);
    void Int(int i, std::int32_t v) { Set(i, SQL_LONG, 4, &v); }
    void Double(int i, double v) { Set(i, SQL_DOUBLE, 8, &v); }
    void Timestamp(int i, const ISC_TIMESTAMP& v) { Set(i, SQL_TIMESTAMP, 8, &v); }
    // The characters are not copied. They must outlive Execute: the callers pass literals,
    // kObservation, or views into cached rows.
    void Text(int i, std::string_view v) {
        XSQLVAR& var = in_[i];
        var.sqltype = SQL_TEXT | 1;
        var.sqllen = static_cast<ISC_SHORT>(v.size());
        var.sqlscale = 0;
        static char empty = 0;  // the empty text still needs an address
        var.sqldata = v.empty() ? &empty : const_cast<char*>(v.data());
        var.sqlind = notNull_;
    }

private:
    // Position i's value is copied into bytes 8i up to 8i+length, e.g. Double(4, …) fills bytes
    // 32–39. The nullable bit makes the server read the shared indicator.
    void Set(int i, short type, short length, const void* v) {
        XSQLVAR& var = in_[i];
        var.sqltype = static_cast<ISC_SHORT>(type | 1);
        var.sqllen = length;
        var.sqlscale = 0;
        std::memcpy(values_ + 8 * i, v, static_cast<std::size_t>(length));
        var.sqldata = values_ + 8 * i;
        var.sqlind = notNull_;
    }
    Sqlda& in_;
    char* values_;
    short* notNull_;
};

Binder::Binder(Statement& s) : in_(s.In()), values_(s.Values()), notNull_(s.NotNull()) {}

// A small select whose rows are all fetched and dropped.
void ReadAll(RawConnection& c, isc_tr_handle* tr, const char* text, const char* relation) {
    // Room for the two metadata selects, which return two and three columns.
    Sqlda out(8);
    Statement s(c, tr, text, &out);
    // One buffer reused by every fetch; the rows are read and dropped.
    std::vector<char> row(1024);
    Layout(out).Bind(out, row.data());
    Binder b(s);
    // The relation name goes to the select's single position.
    if (relation) b.Text(0, relation);
    s.Execute(tr);
    while (s.Fetch(out)) {
    }
    s.CloseCursor();
}

// What the product table reads before its select: the primary key and the columns' kinds, in
// a transaction of its own that is committed at once.
void ReadMetadata(RawConnection& c) {
    isc_tr_handle meta = 0;
    ISC_STATUS_ARRAY status = {};
    const char tpb[] = {isc_tpb_version3};
    isc_start_transaction(status, &meta, 1, c.Database(), static_cast<unsigned short>(sizeof tpb), tpb);
    Check(status, "start metadata transaction");
    // The primary key's index segments of the relation, in field order.
    ReadAll(c, &meta,
            "select i.RDB$INDEX_NAME, s.RDB$FIELD_NAME from RDB$INDICES i\r\n"
            "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME\r\n"
            "where i.RDB$RELATION_NAME = ? and i.RDB$INDEX_NAME starting with 'RDB$PRIMARY'\r\n"
            "order by i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION\r\n",
            "ACADPROD");
    // Each column of the relation, with flags telling whether it is computed and whether it has a
    // default.
    ReadAll(c, &meta,
            "select rf.RDB$FIELD_NAME, iif(f.RDB$COMPUTED_BLR is null, 0, 1),\r\n"
            "iif(rf.RDB$DEFAULT_SOURCE is null and f.RDB$DEFAULT_SOURCE is null, 0, 1)\r\n"
            "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE\r\n"
            "where rf.RDB$RELATION_NAME = ?\r\n",
            "ACADPROD");
    // Committed before the product select is prepared in the connection's own transaction.
    isc_commit_transaction(status, &meta);
    Check(status, "commit metadata transaction");
}

std::int32_t ReadCounter(RawConnection& c) {
    Sqlda out(8);
    Statement s(c, c.Transaction(), "select * from ACADMEST\r\nWhere MST_CADS = 'ORC'\r\n", &out);
    Layout layout(out);
    std::vector<char> row(layout.rowSize);
    layout.Bind(out, row.data());
    s.Execute(c.Transaction());
    // A missing 'ORC' row throws rather than returning 0.
    if (!s.Fetch(out)) throw std::runtime_error("no counter row");
    const int at = layout.Index(out, "MST_PROX");
    std::int32_t value = 0;
    // MST_PROX is read as 4 bytes from its data area; its indicator is not consulted.
    std::memcpy(&value, row.data() + layout.data[static_cast<std::size_t>(at)], 4);
    s.CloseCursor();
    return value;
}

void WriteCounter(RawConnection& c, std::int32_t value) {
    Statement s(c, c.Transaction(), "Update ACADMEST Set\r\nMST_PROX=?\r\nWhere MST_CADS = 'ORC'\r\n", nullptr);
    // The temporary binder writes the value into s, where it lives until Execute on the next line.
    Binder(s).Int(0, value);
    s.Execute(c.Transaction());
}

// Thirteen positions, bound by BindHeader in column order.
constexpr const char* kHeaderInsert =
    "INSERT INTO ORCAMENT (CODIGO,CLIENTE,DATA_ORCAMENTO,VENDEDOR,VLR_BRUTO,\r\n"
    "VLR_DESCONTO,OBSERVACAO,FUNILARIA,PINTURA,MONTAGEM,OUTROS_SERVICOS,\r\n"
    "STATUS,USUARIO)\r\n"
    "VALUES (?,?,?,?,?,\r\n"
    "?,?,?,?,?,?,\r\n"
    "?,?)\r\n";

// Nineteen positions, within the 24 that Statement describes and stores.
constexpr const char* kItemInsert =
    "INSERT INTO ORCAITEM (CODIGO_ORCAMENTO,SEQ_PRODUTO,COD_PRODUTO,\r\n"
    "UNIDADE,COD_CLIENTE,QUANTIDADE,VLR_UNITARIO,VLR_TOTAL,VLR_TOTPRODUTO,\r\n"
    "PERC_ICMS,VLR_ICMS,PERC_DESC,VLR_DESC,PERC_IPI,VLR_IPI,\r\n"
    "DT_NOTA,TIPO_PRODUTO,VENDEDOR,ESTOQUE_BAIXADO)\r\n"
    "VALUES (?,?,?,\r\n"
    "?,?,?,?,?,?,\r\n"
    "?,?,?,?,?,?,\r\n"
    "?,?,?,?)\r\n";

// "ORÇAMENTO AUTOMATICO PARA FAZER VENDA DO ESTOQUE" in Windows-1252.
constexpr std::string_view kObservation = "OR\xC7" "AMENTO AUTOMATICO PARA FAZER VENDA DO ESTOQUE";

// Positions follow kHeaderInsert's columns: quote number, customer, today, 1, gross 100.0,
// discount 0, the observation, four zeros, "N", "MESTRE".
void BindHeader(Statement& in, std::int32_t number, std::int32_t customer) {
    Binder b(in);
    b.Int(0, number);
    b.Int(1, customer);
    b.Timestamp(2, Today());
    b.Int(3, 1);
    b.Double(4, 100.0);
    b.Double(5, 0.0);
    b.Text(6, kObservation);
    for (int i = 7; i <= 10; ++i) b.Double(i, 0.0);
    b.Text(11, "N");
    b.Text(12, "MESTRE");
}

// A VARCHAR column of the row as the run reads it: NULL reads as the empty text.
std::string_view TextAt(const char* row, const Layout& l, int column) {
    const auto c = static_cast<std::size_t>(column);
    short ind;
    std::memcpy(&ind, row + l.null[c], 2);
    if (ind < 0) return {};
    unsigned short length;
    std::memcpy(&length, row + l.data[c], 2);
    return {row + l.data[c] + 2, length};
}

template <typename T>
T NumberAt(const char* row, const Layout& l, int column) {
    const auto c = static_cast<std::size_t>(column);
    short ind;
    std::memcpy(&ind, row + l.null[c], 2);
    T v{};
    if (ind >= 0) std::memcpy(&v, row + l.data[c], sizeof v);
    return v;
}

// columns follows ReferenceRun's order: flag, balance, code, unit, price, product type. A balance
// of 3 at price 12.5 binds 37.5 to both total positions.
void BindItem(Statement& in, std::int32_t number, std::int32_t position, const char* row, const Layout& l,
              const int* columns, std::int32_t customer) {
    const double balance = NumberAt<double>(row, l, columns[1]);
    const double price = NumberAt<double>(row, l, columns[4]);
    const double total = balance * price;
    Binder b(in);
    b.Int(0, number);
    b.Int(1, position);
    b.Int(2, NumberAt<std::int32_t>(row, l, columns[2]));
    b.Text(3, TextAt(row, l, columns[3]));
    b.Int(4, customer);
    b.Double(5, balance);
    b.Double(6, price);
    b.Double(7, total);
    b.Double(8, total);
    for (int i = 9; i <= 14; ++i) b.Double(i, 0.0);
    b.Timestamp(15, Today());
    b.Text(16, TextAt(row, l, columns[5]));
    b.Int(17, 1);
    b.Text(18, "N");
}

// The row cache: rows in fetch order, in chunks of 1000.
class RowCache {
public:
    // scratch_ takes a fetch that lands past the last chunk.
    explicit RowCache(std::size_t rowSize) : rowSize_(rowSize), scratch_(rowSize) {}
    // Where the next row is fetched to; a chunk is added only for a row that arrived.
    char* Next() { return count_ < chunks_.size() * kRows ? Slot(count_) : scratch_.data(); }
    // With 1000 rows kept and one chunk, Next gives scratch. If that fetch succeeds, chunk two is
    // added and the row is copied to its slot 0. An end-of-cursor fetch adds nothing.
    void Keep(char* fetched) {
        if (fetched == scratch_.data()) {
            chunks_.push_back(std::make_unique<char[]>(kRows * rowSize_));
            std::memcpy(Slot(count_), fetched, rowSize_);
        }
        ++count_;
    }
    // Row i is in chunk i/1000 at (i%1000)×rowSize; row 1234 is chunk 1, slot 234.
    const char* Row(std::size_t i) const { return chunks_[i / kRows].get() + (i % kRows) * rowSize_; }
    // Counts whole chunks, unused slots of the last one included.
    std::size_t Bytes() const { return chunks_.size() * kRows * rowSize_; }

private:
    static constexpr std::size_t kRows = 1000;
    char* Slot(std::size_t i) { return chunks_[i / kRows].get() + (i % kRows) * rowSize_; }
    std::size_t rowSize_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::vector<char> scratch_;
    std::size_t count_ = 0;
};

}  // namespace

// Each parameter block entry is item, one length byte, then the value, so values longer than 255
// bytes do not fit.
RawConnection::RawConnection(const std::string& connectionString, const std::string& password) {
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    const auto add = [&dpb](char item, const std::string& value) {
        dpb += item;
        dpb += static_cast<char>(value.size());
        dpb += value;
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_password, password);
    ISC_STATUS_ARRAY status = {};
    isc_attach_database(status, 0, connectionString.c_str(), &db_, static_cast<short>(dpb.size()), dpb.data());
    Check(status, "attach");
    // Read committed with record versions, failing at once on a lock conflict rather than waiting.
    const char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    isc_start_transaction(status, &tr_, 1, &db_, static_cast<unsigned short>(sizeof tpb), tpb);
    Check(status, "start");
}

RawConnection::~RawConnection() {
    ISC_STATUS_ARRAY status = {};
    // Commits, then detaches; neither status is checked, so destruction does not throw.
    if (tr_) isc_commit_transaction(status, &tr_);
    if (db_) isc_detach_database(status, &db_);
}

ReferenceCounts ReferenceRun(RawConnection& c, ReferenceKind kind, std::int32_t customer) {
    ReferenceCounts counts;
    isc_tr_handle* tr = c.Transaction();

    // The product table: metadata, then every column with the database key, in code order.
    ReadMetadata(c);
    // Room for 200 result columns; the prepare describes only that many.
    Sqlda out(200);
    Statement select(c, tr, "select \"ACADPROD\".*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from \"ACADPROD\" order by \"CODIGO\"",
                     &out);
    // sqld over sqln means some columns were left undescribed, so the layout would be wrong.
    if (out.get()->sqld > out.get()->sqln) throw std::runtime_error("more columns than expected");
    const Layout layout(out);
    counts.rawRowSize = layout.rawSize;
    const int columns[] = {layout.Index(out, "FLAG_OCULTAR"), layout.Index(out, "SALDO_ATU"),
                           layout.Index(out, "CODIGO"),       layout.Index(out, "UNIDADE"),
                           layout.Index(out, "PRECOVENDA_TELA"), layout.Index(out, "TIPO_PRODUTO")};
    RowCache cache(layout.rowSize);
    select.Execute(tr);
    // Each row is fetched directly into its cache slot, so the output is rebound before every
    // fetch. productsRead, incremented after each row is handled, equals the index of the row just
    // kept.
    const auto fetch = [&]() -> const char* {
        char* into = cache.Next();
        layout.Bind(out, into);
        if (!select.Fetch(out)) {
            select.CloseCursor();
            return nullptr;
        }
        cache.Keep(into);
        return cache.Row(static_cast<std::size_t>(counts.productsRead));
    };
    const char* row = fetch();  // the open fetches the first row

    // Returns before the counter read and the savepoint; nothing is written or committed.
    if (kind == ReferenceKind::WalkOnly) {
        for (; row; row = fetch()) ++counts.productsRead;
        counts.cacheBytes = cache.Bytes();
        return counts;
    }

    std::int32_t quote = ReadCounter(c);
    // Starting at 200 makes the first qualifying product open a quote: 201 > 100 resets position
    // to 1 and raises quote. Each quote thus gets 100 items, and the 101st starts the next.
    std::int32_t position = 200;
    ISC_STATUS_ARRAY status = {};
    // Set in the connection's transaction before any insert.
    isc_dsql_execute_immediate(status, c.Database(), tr, 0, "SAVEPOINT ZAVI_GERAR_ORCAMENTOS", kDialect, nullptr);
    Check(status, "savepoint");

    std::unique_ptr<Statement> header, item;  // kept only when prepared once
    for (; row; row = fetch()) {
        const std::string_view flag = TextAt(row, layout, columns[0]);
        // A NULL flag reads as "" and qualifies; a NULL balance reads as 0 and is skipped, as the
        // coalesces in SetBasedRun do.
        if (flag != "S" && NumberAt<double>(row, layout, columns[1]) > 0) {
            if (++position > 100) {
                position = 1;
                ++quote;
                // PerUse prepares anew for each header; PreparedOnce prepares on first need and
                // keeps it.
                if (kind == ReferenceKind::PerUse || !header) header = std::make_unique<Statement>(c, tr, kHeaderInsert, nullptr);
                BindHeader(*header, quote, customer);
                header->Execute(tr);
                if (kind == ReferenceKind::PerUse) header.reset();
                ++counts.quotesCreated;
            }
            if (kind == ReferenceKind::PerUse || !item) item = std::make_unique<Statement>(c, tr, kItemInsert, nullptr);
            BindItem(*item, quote, position, row, layout, columns, customer);
            item->Execute(tr);
            if (kind == ReferenceKind::PerUse) item.reset();
            ++counts.itemsWritten;
        }
        ++counts.productsRead;
    }
    // Both statements are dropped before the counter update and the commit.
    header.reset();
    item.reset();
    WriteCounter(c, quote);
    // Commit retaining keeps the connection's transaction handle usable afterwards.
    isc_commit_retaining(status, tr);
    Check(status, "commit retaining");
    counts.lastQuote = quote;
    counts.cacheBytes = cache.Bytes();
    return counts;
}

// counts stays at its defaults; the caller supplies the product count itself.
ReferenceCounts SetBasedRun(RawConnection& c, std::int32_t customer) {
    ReferenceCounts counts;
    isc_tr_handle* tr = c.Transaction();
    const std::int32_t counter = ReadCounter(c);
    {
        // Row numbers give the same split as the loop: RN 1–100 go to quote counter+1 with seq
        // 1–100, and RN 101 starts counter+2 at seq 1.
        Statement s(c, tr,
                    "insert into ORCAITEM (CODIGO_ORCAMENTO, SEQ_PRODUTO, COD_PRODUTO, UNIDADE, COD_CLIENTE, QUANTIDADE,\r\n"
                    "VLR_UNITARIO, VLR_TOTAL, VLR_TOTPRODUTO, PERC_ICMS, VLR_ICMS, PERC_DESC, VLR_DESC, PERC_IPI,\r\n"
                    "VLR_IPI, DT_NOTA, TIPO_PRODUTO, VENDEDOR, ESTOQUE_BAIXADO)\r\n"
                    "select ? + 1 + (RN - 1) / 100, mod(RN - 1, 100) + 1, CODIGO, coalesce(UNIDADE, ''), ?,\r\n"
                    "coalesce(SALDO_ATU, 0), coalesce(PRECOVENDA_TELA, 0), coalesce(SALDO_ATU, 0) * coalesce(PRECOVENDA_TELA, 0),\r\n"
                    "coalesce(SALDO_ATU, 0) * coalesce(PRECOVENDA_TELA, 0), 0, 0, 0, 0, 0, 0, cast(current_date as timestamp),\r\n"
                    "coalesce(TIPO_PRODUTO, ''), 1, 'N'\r\n"
                    "from (select row_number() over (order by p.CODIGO) RN, p.CODIGO, p.UNIDADE, p.SALDO_ATU,\r\n"
                    "      p.PRECOVENDA_TELA, p.TIPO_PRODUTO from ACADPROD p\r\n"
                    "      where coalesce(p.FLAG_OCULTAR, '') <> 'S' and p.SALDO_ATU > 0)\r\n",
                    nullptr);
        Binder b(s);
        b.Int(0, counter);
        b.Int(1, customer);
        s.Execute(tr);
    }
    {
        // One header per new quote, found by its first item; only quotes above the counter are
        // touched.
        Statement s(c, tr,
                    "insert into ORCAMENT (CODIGO, CLIENTE, DATA_ORCAMENTO, VENDEDOR, VLR_BRUTO, VLR_DESCONTO, OBSERVACAO,\r\n"
                    "FUNILARIA, PINTURA, MONTAGEM, OUTROS_SERVICOS, STATUS, USUARIO)\r\n"
                    "select CODIGO_ORCAMENTO, ?, cast(current_date as timestamp), 1, 100.0, 0, ?, 0, 0, 0, 0, 'N', 'MESTRE'\r\n"
                    "from ORCAITEM where SEQ_PRODUTO = 1 and CODIGO_ORCAMENTO > ?\r\n",
                    nullptr);
        Binder b(s);
        b.Int(0, customer);
        b.Text(1, kObservation);
        b.Int(2, counter);
        s.Execute(tr);
    }
    {
        // The counter becomes the highest new quote, or stays as it was when nothing was inserted.
        Statement s(c, tr,
                    "update ACADMEST set MST_PROX = (select coalesce(max(CODIGO_ORCAMENTO), ?) from ORCAITEM\r\n"
                    "where CODIGO_ORCAMENTO > ?) where MST_CADS = 'ORC'\r\n",
                    nullptr);
        Binder b(s);
        b.Int(0, counter);
        b.Int(1, counter);
        s.Execute(tr);
    }
    ISC_STATUS_ARRAY status = {};
    isc_commit_retaining(status, tr);
    Check(status, "commit retaining");
    return counts;
}

}  // namespace zavi::bench
