#pragma once
// What a data source (the grid's) is told by the product table. Every call is cheap: the
// table makes them for every row of a walk, and the observer only takes note.

namespace zavi::db {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    // Opened or closed: fields, rows and position are all new.
    virtual void ActiveChanged(bool /*active*/) {}
    // Browse, edit, insert.
    virtual void StateChanged(TDataSetState /*state*/) {}
    // The current row is now `row` (an index into the rows held so far).
    virtual void RecordMoved(int /*row*/) {}
    // Rows `first` .. `first + count - 1` were fetched and appended.
    virtual void RowsFetched(int /*first*/, int /*count*/) {}
    // A row was inserted at, or removed from, `row`.
    virtual void RowInserted(int /*row*/) {}
    virtual void RowRemoved(int /*row*/) {}
    // Values of `row` changed: a field was set while editing, a post or a cancel.
    virtual void RowChanged(int /*row*/) {}
};

}  // namespace zavi::db
