/*
 * Presents one table as a scrollable, editable dataset over a lazily fetched select cursor. Open
 * reads the primary key, computed columns and defaulted columns, then selects every column plus
 * the row's database key, ordered by the primary key, and fetches only the first row. Fetched rows
 * live in fixed-size chunks of slots; order_ maps each row number to a slot, so inserts and
 * deletes renumber rows without moving bytes. Edits and inserts work on a separate edit row, and
 * Post writes them by database key, then re-reads the row.
 */
#include "ib_table.h"

#include "blob.h"
#include "exceptions.h"
#include "ib_database.h"
#include "ib_query.h"
#include "ib_transaction.h"
#include "params.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace zavi::db {

namespace {

// The alias the select gives the database key; Open finds the key column by it and keeps it out of
// the fields.
constexpr const char* kKeyAlias = "IBX_INTERNAL_DBKEY";

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    // {"A", "B"} joined with ", " gives "A, B"; an empty list gives an empty string.
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

TIBTable::TIBTable(std::string name) : TIBCustomDataSet(std::move(name)) {}

TIBTable::~TIBTable() { Drop(); }

void TIBTable::SetTableName(std::string tableName) {
    Close();
    tableName_ = std::move(tableName);
}

void TIBTable::SetBufferChunks(int rows) {
    if (Active()) throw EDatabaseError(Format("%s: Cannot perform this operation on an open dataset", {Name()}));
    bufferChunks_ = std::max(1, rows);
}

std::string TIBTable::QuoteName(const std::string& name) const {
    // Below dialect 3 names go unquoted in upper case; in dialect 3 they are quoted with inner
    // quotes doubled, so a"b becomes "a""b".
    if (RequireDatabase().SQLDialect() < 3) return UpperAscii(name);
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The primary key, the computed columns and the columns with a default, read in the
// connection's own metadata transaction, which is committed right after.
void TIBTable::ReadMetadata() {
    TIBDatabase& db = RequireDatabase();
    TIBTransaction& meta = db.InternalTransaction();
    // The name is matched as the system tables store it, in upper case below dialect 3.
    const std::string relation = db.SQLDialect() < 3 ? UpperAscii(tableName_) : tableName_;
    primaryKey_.clear();
    computed_.clear();
    withDefault_.clear();
    {
        // The query lives in this block, so its statement is freed before the commit below.
        TIBQuery q("Metadata");
        q.SetDatabase(&db);
        q.SetTransaction(&meta);
        q.SQL().Add("select i.RDB$INDEX_NAME, s.RDB$FIELD_NAME from RDB$INDICES i");
        q.SQL().Add("join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME");
        // Only indexes whose names start with RDB$PRIMARY count as primary-key indexes.
        q.SQL().Add("where i.RDB$RELATION_NAME = :RELATION and i.RDB$INDEX_NAME starting with 'RDB$PRIMARY'");
        q.SQL().Add("order by i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION");
        q.ParamByName("RELATION").SetAsString(relation);
        q.Open();
        std::string index;
        for (; !q.Eof(); q.Next()) {
            const std::string name = q.Fields(0).AsString();
            if (index.empty()) index = name;
            // Rows arrive grouped by index name, so the first change of name ends the first index.
            if (name != index) break;  // the first such index only
            primaryKey_.push_back(q.Fields(1).AsString());
        }
        q.Close();
        q.SQL().Clear();
        // Each iif turns a test into a 0 or 1 column: computed, and having a default on the column
        // or its domain.
        q.SQL().Add("select rf.RDB$FIELD_NAME, iif(f.RDB$COMPUTED_BLR is null, 0, 1),");
        q.SQL().Add("iif(rf.RDB$DEFAULT_SOURCE is null and f.RDB$DEFAULT_SOURCE is null, 0, 1)");
        q.SQL().Add("from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE");
        q.SQL().Add("where rf.RDB$RELATION_NAME = :RELATION");
        q.ParamByName("RELATION").SetAsString(relation);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            if (q.Fields(1).AsInteger()) computed_.push_back(q.Fields(0).AsString());
            if (q.Fields(2).AsInteger()) withDefault_.push_back(q.Fields(0).AsString());
        }
    }
    // Commits only if the metadata reads left the internal transaction active.
    if (meta.Active()) meta.Commit();
}

void TIBTable::Open() {
    if (Active()) return;
    if (tableName_.empty()) throw EIBClientError(Format("%s: Table name is missing", {Name()}));
    ConnectAndStart();
    try {
        ReadMetadata();
        const std::string table = QuoteName(tableName_);
        // For table Items in dialect 3 with key Id this gives: select "Items".*, RDB$DB_KEY as the
        // alias from "Items" order by "Id".
        selectText_ = "select " + table + ".*, RDB$DB_KEY as " + std::string(kKeyAlias) + " from " + table;
        if (!primaryKey_.empty()) {
            std::vector<std::string> quoted;
            for (const auto& c : primaryKey_) quoted.push_back(QuoteName(c));
            selectText_ += " order by " + Join(quoted, ", ");
        }
        cursor_.emplace(RequireDatabase(), RequireTransaction(), selectText_);
        layout_ = cursor_->OutputLayout();
        const auto& columns = layout_.Columns();
        // Searched from the last column, where the select places the key.
        const auto key = std::find_if(columns.rbegin(), columns.rend(),
                                      [](const ColumnInfo& c) { return c.name == kKeyAlias; });
        if (key == columns.rend()) throw EIBClientError(Format("%s: the database key is missing", {Name()}));
        keyColumn_ = *key;
        // The key column is left out of the fields, so it is never shown or edited.
        BuildFields(columns, kKeyAlias);
        for (int i = 0; i < FieldCount(); ++i) {
            TField& f = Fields(i);
            const bool computed = Contains(computed_, f.FieldName());
            f.SetReadOnly(computed);
            // A field is required only when its column is not nullable, not computed and has no
            // default.
            f.SetRequired(!f.Column().nullable && !computed && !Contains(withDefault_, f.FieldName()));
        }
        // Both buffers hold exactly one row in the cursor's layout.
        editRow_.assign(layout_.RowSize(), 0);
        spareRow_.assign(layout_.RowSize(), 0);
        cursor_->OpenCursor();
        state_ = TDataSetState::dsBrowse;
        quiet_ = true;  // observers hear of the open as a whole
        FetchOne();     // the first row, for the first display
        quiet_ = false;
    } catch (...) {
        quiet_ = false;
        Drop();
        throw;
    }
    // Position is set after the quiet fetch: row 0 if a row came, -1 if the table is empty.
    current_ = order_.empty() ? -1 : 0;
    eof_ = order_.empty();
    bof_ = true;
    // Observers hear of the open once, then of the current row.
    Tell([](DataSetObserver& o) { o.ActiveChanged(true); });
    Tell([this](DataSetObserver& o) { o.RecordMoved(current_); });
}

void TIBTable::Drop() noexcept {
    cursor_.reset();
    chunks_.clear();
    slotCount_ = 0;
    freeSlots_.clear();
    order_.clear();
    insertedKeys_.clear();
    editRowIndex_ = -1;
    changed_.clear();
    DropFields();
    state_ = TDataSetState::dsInactive;
    current_ = -1;
    eof_ = bof_ = true;
}

void TIBTable::Close() {
    if (!Active()) return;
    Drop();  // a pending change is dropped with the rest, not posted
    Tell([](DataSetObserver& o) { o.ActiveChanged(false); });
}

void TIBTable::ReleaseServerResources() noexcept { Close(); }

// Freed slots are reused first; a new chunk is added only when CacheFull says every slot is taken.
std::uint32_t TIBTable::AllocateSlot() {
    if (!freeSlots_.empty()) {
        const std::uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    if (CacheFull())
        chunks_.push_back(std::make_unique<char[]>(static_cast<std::size_t>(bufferChunks_) * layout_.RowSize()));
    return slotCount_++;
}

char* TIBTable::Slot(std::uint32_t slot) noexcept {
    const auto per = static_cast<std::uint32_t>(bufferChunks_);
    // With 1000 rows per chunk, slot 2500 is row 500 of chunk 2.
    return chunks_[slot / per].get() + static_cast<std::size_t>(slot % per) * layout_.RowSize();
}

const char* TIBTable::Slot(std::uint32_t slot) const noexcept { return const_cast<TIBTable*>(this)->Slot(slot); }

std::string TIBTable::DatabaseKey(const char* row) const {
    // The key's raw bytes, used as the lookup key in insertedKeys_.
    return std::string(row + keyColumn_.dataOffset, static_cast<std::size_t>(keyColumn_.length));
}

bool TIBTable::FetchOne() {
    while (!AllFetched()) {
        // With every chunk full, the row is fetched aside and a chunk added only once it has
        // come: the fetch that meets the end of the table adds none.
        const bool full = freeSlots_.empty() && CacheFull();
        // With no room, the row goes into spareRow_, and a slot is taken only once a row has
        // actually come.
        std::uint32_t slot = full ? 0 : AllocateSlot();
        char* into = full ? spareRow_.data() : Slot(slot);
        bool got = false;
        try {
            got = cursor_->Fetch(into);
        } catch (...) {
            // The slot is handed back so a failed fetch leaves no hole.
            if (!full) freeSlots_.push_back(slot);
            throw;
        }
        if (!got) {
            if (!full) freeSlots_.push_back(slot);
            // At the end of the table the slot is handed back and the cursor closed without
            // raising.
            cursor_->CloseCursor(false);
            return false;
        }
        if (full) {
            slot = AllocateSlot();
            std::memcpy(Slot(slot), into, layout_.RowSize());
        }
        // The cursor can meet a row this table inserted after it was opened; it is held already.
        if (!insertedKeys_.empty() && insertedKeys_.count(DatabaseKey(Slot(slot)))) {
            // The duplicate's slot is freed and the loop fetches the next row.
            freeSlots_.push_back(slot);
            continue;
        }
        order_.push_back(slot);
        // The new row always comes after every row already held.
        const int row = RecordCount() - 1;
        Tell([row](DataSetObserver& o) { o.RowsFetched(row, 1); });
        return true;
    }
    return false;
}

int TIBTable::FetchUpTo(int count) {
    // Stops early when the table runs out, so the result can be below count.
    while (RecordCount() < count && FetchOne()) {
    }
    return RecordCount();
}

std::size_t TIBTable::CacheBytes() const noexcept {
    // Counts whole chunks, used or not, plus the capacity of the row order.
    return chunks_.size() * static_cast<std::size_t>(bufferChunks_) * layout_.RowSize() +
           order_.capacity() * sizeof(std::uint32_t);
}

const char* TIBTable::RowData(int row) const noexcept {
    if (row < 0 || row >= RecordCount()) return nullptr;
    // While a row is being edited or inserted, its row number shows the edit buffer.
    if (row == editRowIndex_ && state_ != TDataSetState::dsBrowse) return editRow_.data();
    return Slot(order_[static_cast<std::size_t>(row)]);
}

const char* TIBTable::CurrentRowData() const noexcept {
    // In edit or insert state the current row is the edit buffer even when current_ is -1.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return editRow_.data();
    return RowData(current_);
}

void TIBTable::SetState(TDataSetState state) {
    state_ = state;
    Tell([state](DataSetObserver& o) { o.StateChanged(state); });
}

void TIBTable::SetCurrent(int row) {
    current_ = row;
    Tell([row](DataSetObserver& o) { o.RecordMoved(row); });
}

void TIBTable::AddObserver(DataSetObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void TIBTable::RemoveObserver(DataSetObserver* observer) noexcept { std::erase(observers_, observer); }

// ---- moves

void TIBTable::Settle() {
    // A move leaving an edited or inserted row posts it if any field changed and cancels it
    // otherwise.
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    if (Modified())
        Post();
    else
        Cancel();
}

static void RequireActive(const TIBTable& table) {
    if (!table.Active())
        throw EDatabaseError(Format("%s: Cannot perform this operation on a closed dataset", {table.Name()}));
}

void TIBTable::First() {
    RequireActive(*this);
    Settle();
    // With nothing held, one fetch decides whether the table has a first row.
    if (order_.empty()) FetchOne();
    eof_ = order_.empty();
    bof_ = true;
    SetCurrent(order_.empty() ? -1 : 0);
}

void TIBTable::Next() {
    RequireActive(*this);
    Settle();
    if (eof_) return;
    // Past the held rows one more is fetched on demand; with none left, the position stays and
    // eof_ is set.
    if (current_ + 1 < RecordCount() || FetchOne()) {
        bof_ = false;
        SetCurrent(current_ + 1);
    } else {
        eof_ = true;
    }
}

void TIBTable::Prior() {
    RequireActive(*this);
    Settle();
    if (current_ > 0) {
        eof_ = false;
        SetCurrent(current_ - 1);
    } else {
        // At the first row the position stays and only bof_ is set.
        bof_ = true;
    }
}

void TIBTable::Last() {
    RequireActive(*this);
    Settle();
    // Last fetches every remaining row; an empty table leaves current at -1.
    FetchUpTo(INT_MAX);
    eof_ = true;
    bof_ = order_.empty();
    SetCurrent(RecordCount() - 1);
}

bool TIBTable::MoveTo(int row) {
    RequireActive(*this);
    // Moving to the current row settles nothing.
    if (row == current_) return true;
    Settle();
    // With 3 rows in the table, MoveTo(5) gets 3 from FetchUpTo(6), returns false and keeps the
    // position.
    if (row < 0 || FetchUpTo(row + 1) <= row) return false;
    eof_ = false;
    bof_ = row == 0;
    SetCurrent(row);
    return true;
}

// ---- the change path

char* TIBTable::EditBuffer() {
    // Outside editing, the base class decides what an edit buffer request does.
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return TDataSet::EditBuffer();
    return editRow_.data();
}

void TIBTable::FieldChanged(int fieldIndex) {
    // changed_ is indexed by field and decides which columns Post sends.
    changed_[static_cast<std::size_t>(fieldIndex)] = true;
    const int row = editRowIndex_;
    Tell([row](DataSetObserver& o) { o.RowChanged(row); });
}

bool TIBTable::Modified() const noexcept {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return false;
    return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

void TIBTable::Edit() {
    RequireActive(*this);
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
    if (readOnly_) throw EDatabaseError(Format("%s: Cannot modify a read-only dataset", {Name()}));
    // On an empty table Edit starts an insert instead.
    if (order_.empty()) return Insert();
    // The edit row starts as a byte copy of the current row, including its database key.
    std::memcpy(editRow_.data(), RowData(current_), editRow_.size());
    changed_.assign(static_cast<std::size_t>(FieldCount()), false);
    editRowIndex_ = current_;
    SetState(TDataSetState::dsEdit);
}

void TIBTable::StartInsert(int at) {
    // A new row: every column NULL.
    std::fill(editRow_.begin(), editRow_.end(), 0);
    const short null = -1;
    // Every column's indicator is set to -1, so an unset field posts as NULL or is left to its
    // default.
    for (const auto& c : layout_.Columns()) std::memcpy(editRow_.data() + c.nullOffset, &null, sizeof null);
    changed_.assign(static_cast<std::size_t>(FieldCount()), false);
    // The row number holds the kEditedRow placeholder until PostInsert gives it a slot.
    order_.insert(order_.begin() + at, kEditedRow);
    editRowIndex_ = at;
    eof_ = bof_ = false;
    state_ = TDataSetState::dsInsert;
    // Observers hear of the new row, then the state, then the position.
    Tell([at](DataSetObserver& o) { o.RowInserted(at); });
    Tell([](DataSetObserver& o) { o.StateChanged(TDataSetState::dsInsert); });
    SetCurrent(at);
}

void TIBTable::Insert() {
    RequireActive(*this);
    if (readOnly_) throw EDatabaseError(Format("%s: Cannot modify a read-only dataset", {Name()}));
    Settle();
    // The new row goes before the current one, or at 0 on an empty table.
    StartInsert(current_ < 0 ? 0 : current_);
}

void TIBTable::Append() {
    RequireActive(*this);
    if (readOnly_) throw EDatabaseError(Format("%s: Cannot modify a read-only dataset", {Name()}));
    Settle();
    // Every row is fetched first, so the new row is last.
    FetchUpTo(INT_MAX);
    StartInsert(RecordCount());
}

void TIBTable::Cancel() {
    const int row = editRowIndex_;
    if (state_ == TDataSetState::dsEdit) {
        editRowIndex_ = -1;
        SetState(TDataSetState::dsBrowse);
        Tell([row](DataSetObserver& o) { o.RowChanged(row); });
    } else if (state_ == TDataSetState::dsInsert) {
        editRowIndex_ = -1;
        // The placeholder is removed, and the current row clamps to the last row left.
        order_.erase(order_.begin() + row);
        state_ = TDataSetState::dsBrowse;
        Tell([row](DataSetObserver& o) { o.RowRemoved(row); });
        Tell([](DataSetObserver& o) { o.StateChanged(TDataSetState::dsBrowse); });
        eof_ = order_.empty();
        SetCurrent(order_.empty() ? -1 : std::min(row, RecordCount() - 1));
    }
}

void TIBTable::CheckRequired() const {
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& f = Fields(i);
        // The check runs on the edit row, so changed and unchanged fields are both tested.
        if (f.Required() && f.IsNullIn(editRow_.data()))
            throw EDatabaseError(Format("Field '%s' must have a value", {f.FieldName()}));
    }
}

void TIBTable::Post() {
    if (state_ == TDataSetState::dsEdit)
        PostEdit();
    else if (state_ == TDataSetState::dsInsert)
        PostInsert();
    else
        TDataSet::EditBuffer();  // refuses: not editing
}

void TIBTable::PostEdit() {
    CheckRequired();
    std::vector<const TField*> changed;
    for (int i = 0; i < FieldCount(); ++i)
        if (changed_[static_cast<std::size_t>(i)] && !Fields(i).ReadOnly()) changed.push_back(&Fields(i));
    const int row = editRowIndex_;
    if (!changed.empty()) {
        std::vector<std::string> sets;
        sets.reserve(changed.size());
        for (const TField* f : changed) sets.push_back(QuoteName(f->FieldName()) + " = ?");
        PreparedStatement update(RequireDatabase(), RequireTransaction(),
                                 "update " + QuoteName(tableName_) + " set " + Join(sets, ", ") +
                                     " where RDB$DB_KEY = ?");
        int position = 0;
        for (const TField* f : changed) update.BindColumn(position++, f->Column(), editRow_.data());
        // The key binds to the last marker, after one marker per changed field.
        update.BindColumn(position, keyColumn_, editRow_.data());
        update.Execute();
        // The stored slot is re-read from the server so triggers and conversions show.
        RefreshRow(editRow_.data(), Slot(order_[static_cast<std::size_t>(row)]));
    }
    editRowIndex_ = -1;
    SetState(TDataSetState::dsBrowse);
    Tell([row](DataSetObserver& o) { o.RowChanged(row); });
}

void TIBTable::PostInsert() {
    CheckRequired();
    std::vector<const TField*> given;
    for (int i = 0; i < FieldCount(); ++i)
        if (changed_[static_cast<std::size_t>(i)] && !Fields(i).ReadOnly()) given.push_back(&Fields(i));
    std::string text = "insert into " + QuoteName(tableName_);
    if (given.empty()) {
        // With no given columns the server fills every column with its default or NULL.
        text += " default values";
    } else {
        std::vector<std::string> names, marks;
        for (const TField* f : given) {
            names.push_back(QuoteName(f->FieldName()));
            marks.push_back("?");
        }
        text += " (" + Join(names, ", ") + ") values (" + Join(marks, ", ") + ")";
    }
    // The server hands back the new row's database key in the same call.
    PreparedStatement insert(RequireDatabase(), RequireTransaction(), text + " returning RDB$DB_KEY");
    int position = 0;
    for (const TField* f : given) insert.BindColumn(position++, f->Column(), editRow_.data());
    std::vector<char> returned(insert.OutputLayout().RowSize());
    insert.Execute(returned.data());

    // The new row's key, then the row as the server stored it (defaults, triggers).
    const ColumnInfo& out = insert.OutputLayout().Columns().at(0);
    // The returned key goes into the edit row's key column, marked not null, so the refresh can
    // find the row.
    std::memcpy(editRow_.data() + keyColumn_.dataOffset, returned.data() + out.dataOffset,
                static_cast<std::size_t>(keyColumn_.length));
    const short notNull = 0;
    std::memcpy(editRow_.data() + keyColumn_.nullOffset, &notNull, sizeof notNull);
    const int row = editRowIndex_;
    const std::uint32_t slot = AllocateSlot();
    order_[static_cast<std::size_t>(row)] = slot;
    // Recorded so the still-open cursor skips this row when it reaches it.
    insertedKeys_.insert(DatabaseKey(editRow_.data()));
    editRowIndex_ = -1;
    state_ = TDataSetState::dsBrowse;
    // The slot gets the edit row first, in case the refresh cannot read the row back.
    std::memcpy(Slot(slot), editRow_.data(), editRow_.size());
    RefreshRow(editRow_.data(), Slot(slot));
    Tell([](DataSetObserver& o) { o.StateChanged(TDataSetState::dsBrowse); });
    Tell([row](DataSetObserver& o) { o.RowChanged(row); });
}

void TIBTable::RefreshRow(const char* rowWithKey, char* into) {
    PreparedStatement refresh(RequireDatabase(), RequireTransaction(),
                              "select " + QuoteName(tableName_) + ".*, RDB$DB_KEY as " + std::string(kKeyAlias) +
                                  " from " + QuoteName(tableName_) + " where RDB$DB_KEY = ?");
    refresh.BindColumn(0, keyColumn_, rowWithKey);
    // When the table's row no longer matches the cursor's layout, the local copy is kept.
    if (refresh.OutputLayout().RowSize() != layout_.RowSize()) {
        std::memcpy(into, rowWithKey, layout_.RowSize());
        return;
    }
    refresh.OpenCursor();
    std::vector<char> fresh(layout_.RowSize());
    if (refresh.Fetch(fresh.data()))
        std::memcpy(into, fresh.data(), fresh.size());
    else
        std::memcpy(into, rowWithKey, layout_.RowSize());
    refresh.CloseCursor(false);
}

void TIBTable::Delete() {
    RequireActive(*this);
    if (readOnly_) throw EDatabaseError(Format("%s: Cannot modify a read-only dataset", {Name()}));
    // An insert not yet posted is deleted by cancelling it; nothing reaches the server.
    if (state_ == TDataSetState::dsInsert) return Cancel();
    if (state_ == TDataSetState::dsEdit) Cancel();
    if (current_ < 0) throw EDatabaseError(Format("%s: Cannot perform this operation on an empty dataset", {Name()}));
    const std::uint32_t slot = order_[static_cast<std::size_t>(current_)];
    PreparedStatement remove(RequireDatabase(), RequireTransaction(),
                             "delete from " + QuoteName(tableName_) + " where RDB$DB_KEY = ?");
    remove.BindColumn(0, keyColumn_, Slot(slot));
    remove.Execute();
    // The slot is freed only after the server delete succeeds.
    freeSlots_.push_back(slot);
    order_.erase(order_.begin() + current_);
    const int row = current_;
    Tell([row](DataSetObserver& o) { o.RowRemoved(row); });
    // Deleting the last held row fetches one more, so a following row can become current.
    if (row >= RecordCount()) FetchOne();
    if (order_.empty()) {
        eof_ = bof_ = true;
        SetCurrent(-1);
    } else {
        SetCurrent(std::min(row, RecordCount() - 1));
    }
}

}  // namespace zavi::db
