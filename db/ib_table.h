#pragma once
// TIBTable: the product cursor over a whole table. Rows are fetched one at a time as the cursor
// passes the last one fetched and stay in a row cache until the table closes; the grid changes
// rows through it, each change addressed by the row's database key.

#include "ib_custom_dataset.h"
#include "dataset_observer.h"
#include "prepared_statement.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zavi::db {

class TIBDatabase;
class TIBTransaction;

class TIBTable : public TIBCustomDataSet {
public:
    explicit TIBTable(std::string name = {});
    ~TIBTable() override;

    // Settings.
    void SetTableName(std::string tableName);
    const std::string& TableName() const noexcept { return tableName_; }
    void SetBufferChunks(int rows);
    void SetReadOnly(bool readOnly) noexcept { readOnly_ = readOnly; }
    bool ReadOnly() const noexcept { return readOnly_; }

    // Open and close.
    void Open();
    void Close();
    bool Active() const noexcept { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const noexcept { return state_; }

    // Moves. First and Next settle a pending change first (post if changed, else cancel).
    void First();
    void Next();
    void Prior();
    void Last();
    // Makes row `row` current, fetching up to it if needed; false if there is no such row.
    bool MoveTo(int row);
    bool Eof() const noexcept { return eof_; }
    bool Bof() const noexcept { return bof_; }
    bool IsEmpty() const noexcept { return RecordCount() == 0; }
    // Index of the current row among the rows held, -1 when there is none.
    int RecNo() const noexcept { return current_; }
    // Rows held so far (fetched, inserted, less deleted).
    int RecordCount() const noexcept { return static_cast<int>(order_.size()); }
    bool AllFetched() const noexcept { return !cursor_ || !cursor_->CursorOpen(); }
    // Fetches until `count` rows are held or the table has no more; returns the rows held.
    int FetchUpTo(int count);
    // The bytes of a held row, for reading it with TField::AsStringIn and the like.
    const char* RowData(int row) const noexcept;

    // The change path.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const noexcept;

    void AddObserver(DataSetObserver* observer);
    void RemoveObserver(DataSetObserver* observer) noexcept;

    // What the last open learned and sent.
    const std::vector<std::string>& PrimaryKeyFields() const noexcept { return primaryKey_; }
    const std::string& SelectText() const noexcept { return selectText_; }
    // Bytes the row cache holds for the rows, and the bytes one row's columns need.
    std::size_t CacheBytes() const noexcept;
    std::size_t RawRowSize() const noexcept { return layout_.RawSize(); }

    // TDataSet
    const char* CurrentRowData() const noexcept override;
    char* EditBuffer() override;
    void FieldChanged(int fieldIndex) override;

    // DatabaseClient
    void ReleaseServerResources() noexcept override;

private:
    static constexpr std::uint32_t kEditedRow = 0xFFFFFFFFu;  // order_ entry of the row being inserted

    void ReadMetadata();
    std::string QuoteName(const std::string& name) const;
    bool FetchOne();
    std::uint32_t AllocateSlot();
    // Every slot of every chunk has been handed out once.
    bool CacheFull() const noexcept { return slotCount_ == chunks_.size() * static_cast<std::size_t>(bufferChunks_); }
    char* Slot(std::uint32_t slot) noexcept;
    const char* Slot(std::uint32_t slot) const noexcept;
    std::string DatabaseKey(const char* row) const;
    void Settle();
    void CheckRequired() const;
    void PostEdit();
    void PostInsert();
    void RefreshRow(const char* key, char* into);
    void StartInsert(int at);
    void SetState(TDataSetState state);
    void SetCurrent(int row);
    void Drop() noexcept;

    template <typename Call>
    void Tell(Call&& call) {
        if (quiet_) return;
        for (DataSetObserver* o : observers_) call(*o);
    }

    std::string tableName_;
    int bufferChunks_ = 1000;
    bool readOnly_ = false;

    TDataSetState state_ = TDataSetState::dsInactive;
    std::vector<std::string> primaryKey_;
    std::vector<std::string> computed_;
    std::vector<std::string> withDefault_;
    std::string selectText_;
    std::optional<PreparedStatement> cursor_;
    RowLayout layout_;
    ColumnInfo keyColumn_;

    // The row cache: chunks of `bufferChunks_` rows each; order_ lists the slots in row order.
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::uint32_t slotCount_ = 0;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> order_;
    std::set<std::string> insertedKeys_;  // rows this table inserted: the open cursor may meet them
    std::vector<char> spareRow_;           // a row fetched while every chunk is full

    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    // The row being edited or inserted: a copy of its bytes, and which fields changed.
    std::vector<char> editRow_;
    std::vector<bool> changed_;
    int editRowIndex_ = -1;

    std::vector<DataSetObserver*> observers_;
    bool quiet_ = false;
};

}  // namespace zavi::db
