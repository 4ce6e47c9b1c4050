#pragma once
// TDataSource (DsProduto): the thin table model between the product table and the grid. It
// takes note of what the table tells it and tells the view at most every 16 ms (less often when
// the window finds its repaints slow), so that a walk over 100,000 products costs the view a
// bounded number of repaints, and always the last state.

#include "db/dataset_observer.h"
// moc need not read the data-access headers (its parser stops at the C++20 library).
#ifndef Q_MOC_RUN
#include "db/ib_table.h"
#endif

#include <QAbstractTableModel>
#include <QTimer>

namespace zavi::shell {

class TDataSource : public QAbstractTableModel, public db::DataSetObserver {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);
    ~TDataSource() override;

    void SetDataSet(db::TIBTable* table);
    db::TIBTable* DataSet() const noexcept { return table_; }
    void SetAutoEdit(bool autoEdit) noexcept { autoEdit_ = autoEdit; }
    bool AutoEdit() const noexcept { return autoEdit_; }
    // While locked (a run walks the table) the grid may not move the cursor or change rows.
    void SetLocked(bool locked);
    bool Locked() const noexcept { return locked_; }
    bool Active() const noexcept { return table_ && table_->Active(); }

    // Tells the view now what is pending.
    void Flush();
    // The least time between two tellings of the view (16 ms unless the window asks for more).
    void SetFlushInterval(int milliseconds) noexcept { flushInterval_ = milliseconds; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The table's current row, after a flush.
    void CurrentRowChanged(int row);

private:
    void ActiveChanged(bool active) override;
    void StateChanged(db::TDataSetState state) override;
    void RecordMoved(int row) override;
    void RowsFetched(int first, int count) override;
    void RowInserted(int row) override;
    void RowRemoved(int row) override;
    void RowChanged(int row) override;
    void Schedule();
    void AnnounceFetchedRows();

    db::TIBTable* table_ = nullptr;
    bool autoEdit_ = true;
    bool locked_ = false;
    int shownRows_ = 0;     // rows the view has been told of
    int shownCurrent_ = -1;  // the row whose indicator the view shows
    bool movePending_ = false;
    int flushInterval_;
    QTimer timer_;
};

}  // namespace zavi::shell
