/*
 * Adapts a TIBTable to Qt's table model by observing the table. It keeps its own count of shown
 * rows and its own current row, and these lag the table's until a flush. Moves and fetches only
 * mark work and start the single-shot timer, so a burst of them becomes one Flush. Flush announces
 * the newly fetched rows, repaints the indicators of the old and new current rows, and emits
 * CurrentRowChanged. Inserts and removals are told at once, because the view's row indices must
 * match the table's. Activation and SetDataSet reset the model. While locked, fetching and editing
 * stop; unlocking flushes and relays out the view.
 */
#include "data_source.h"

#include "shell/unhandled_error.h"
#include "shell/value_text.h"

namespace zavi::shell {

namespace {
constexpr int kFlushMilliseconds = 16;  // about 60 updates a second at most
// For example, with 400 rows shown, fetchMore asks the table for up to 600.
constexpr int kFetchStep = 200;          // rows fetched when the view scrolls past the end
}  // namespace

TDataSource::TDataSource(QObject* parent) : QAbstractTableModel(parent), flushInterval_(kFlushMilliseconds) {
    // Single-shot, so Schedule starts it at most once per interval.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TDataSource::Flush);
}

TDataSource::~TDataSource() {
    // Stops a table that outlives the model from calling a destroyed observer.
    if (table_) table_->RemoveObserver(this);
}

void TDataSource::SetDataSet(db::TIBTable* table) {
    if (table_ == table) return;
    // The reset brackets the observer switch and recount. With no table or a closed one, there are
    // 0 rows and no current row (-1).
    beginResetModel();
    if (table_) table_->RemoveObserver(this);
    table_ = table;
    if (table_) table_->AddObserver(this);
    shownRows_ = Active() ? table_->RecordCount() : 0;
    shownCurrent_ = Active() ? table_->RecNo() : -1;
    endResetModel();
}

void TDataSource::SetLocked(bool locked) {
    if (locked_ == locked) return;
    locked_ = locked;
    if (!locked_) {
        // The view fetches what it needs to fill itself again when it lays out its rows.
        Flush();
        // The layout change makes the view ask rowCount and canFetchMore again; canFetchMore
        // refused while locked.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }
}

void TDataSource::Schedule() {
    // A timer that is already running covers this event too. The first event after a quiet spell
    // waits one interval, and later ones are batched into the same Flush.
    if (!timer_.isActive()) timer_.start(flushInterval_);
}

void TDataSource::AnnounceFetchedRows() {
    if (!Active()) return;
    const int held = table_->RecordCount();
    // Rows are only ever added here; for example, 200 shown and 350 held inserts rows 200 to 349.
    // Rows the table drops come through RowRemoved.
    if (held > shownRows_) {
        beginInsertRows({}, shownRows_, held - 1);
        shownRows_ = held;
        endInsertRows();
    }
}

void TDataSource::Flush() {
    // Stopped so that a direct Flush is not followed by a redundant timed one.
    timer_.stop();
    AnnounceFetchedRows();
    if (movePending_ && Active()) {
        movePending_ = false;
        const int previous = shownCurrent_;
        shownCurrent_ = table_->RecNo();
        // The old indicator row is repainted only if it is still among the shown rows.
        if (previous >= 0 && previous < shownRows_) emit headerDataChanged(Qt::Vertical, previous, previous);
        if (shownCurrent_ >= 0 && shownCurrent_ < shownRows_)
            emit headerDataChanged(Qt::Vertical, shownCurrent_, shownCurrent_);
        // Emitted whenever a move was pending, even if the row is unchanged. TDBGrid::Follow
        // ignores rows out of range.
        emit CurrentRowChanged(shownCurrent_);
    }
}

// ---- what the table tells

void TDataSource::ActiveChanged(bool) {
    // A pending flush is dropped because the reset recounts everything.
    timer_.stop();
    beginResetModel();
    shownRows_ = Active() ? table_->RecordCount() : 0;
    shownCurrent_ = Active() ? table_->RecNo() : -1;
    movePending_ = false;
    endResetModel();
    if (Active()) emit CurrentRowChanged(shownCurrent_);
}

void TDataSource::StateChanged(db::TDataSetState) {
    if (shownCurrent_ >= 0 && shownCurrent_ < shownRows_)
        emit headerDataChanged(Qt::Vertical, shownCurrent_, shownCurrent_);
}

// The row argument is not used; Flush reads RecNo when it runs.
void TDataSource::RecordMoved(int) {
    movePending_ = true;
    Schedule();
}

void TDataSource::RowsFetched(int, int) { Schedule(); }

void TDataSource::RowInserted(int row) {
    // A row equal to shownRows_ is appended to the known rows and told now. For example, with 200
    // shown, an insert at 200 is told at once, while one at 250 waits for AnnounceFetchedRows.
    if (row > shownRows_) return;  // beyond what the view knows: announced with the next flush
    beginInsertRows({}, row, row);
    ++shownRows_;
    // The current row shifts when the insert is at or above it; for example, current 5 with an
    // insert at 5 gives 6.
    if (shownCurrent_ >= row) ++shownCurrent_;
    endInsertRows();
    movePending_ = true;
    // The flush runs now, so the current row and indicator follow the table at once.
    Flush();
}

void TDataSource::RowRemoved(int row) {
    // A row the view was never told of needs no removal.
    if (row >= shownRows_) return;
    beginRemoveRows({}, row, row);
    --shownRows_;
    // A current row after the removed one moves up; a current row equal to the removed one keeps
    // its index.
    if (shownCurrent_ > row) --shownCurrent_;
    endRemoveRows();
    movePending_ = true;
    Flush();
}

void TDataSource::RowChanged(int row) {
    if (row < 0 || row >= shownRows_) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// ---- the model

int TDataSource::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // A closed table shows one empty row and one empty column; data returns nothing for it.
    return Active() ? shownRows_ : 1;  // closed: one empty row
}

int TDataSource::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return Active() ? table_->FieldCount() : 1;  // closed: one empty column
}

QVariant TDataSource::data(const QModelIndex& index, int role) const {
    // The table may hold more rows than the view was told of; those stay empty until announced.
    if (!Active() || !index.isValid() || index.row() >= shownRows_) return {};
    const db::TField& field = table_->Fields(index.column());
    const char* row = table_->RowData(index.row());
    if (!row) return {};
    try {
        switch (role) {
            case Qt::DisplayRole:
                return DisplayText(field, row);
            case Qt::EditRole:
                return EditText(field, row);
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(
                    (IsNumeric(field) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            default:
                return {};
        }
    } catch (...) {
        return QStringLiteral("?");  // a value that cannot be shown (a blob read failing) is no reason to stop painting
    }
}

QVariant TDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (!Active() || section >= table_->FieldCount()) return QString();
        return QString::fromStdString(table_->Fields(section).FieldName());
    }
    // Only the current row's vertical header shows a mark.
    if (!Active() || section != shownCurrent_) return QString();
    switch (table_->State()) {
        case db::TDataSetState::dsEdit:
            return QStringLiteral("I");
        case db::TDataSetState::dsInsert:
            return QStringLiteral("*");
        default:
            return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags TDataSource::flags(const QModelIndex& index) const {
    if (!Active() || !index.isValid()) return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only when the source is unlocked, AutoEdit is on, and neither the table
    // nor the field is read-only.
    if (!locked_ && autoEdit_ && !table_->ReadOnly() && !table_->Fields(index.column()).ReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSource::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !Active() || locked_ || !(flags(index) & Qt::ItemIsEditable)) return false;
    // Called while the view commits its editor: errors are reported from the event loop.
    try {
        // The cursor moves to the edited row first; if the move fails, nothing is stored. Edit is
        // called only from browsing, so a row already in editing or insertion keeps its state.
        if (!table_->MoveTo(index.row())) return false;
        if (table_->State() == db::TDataSetState::dsBrowse) table_->Edit();
        SetFromText(table_->Fields(index.column()), value.toString());
        return true;
    } catch (...) {
        ReportUnhandledErrorLater(std::current_exception());
        return false;
    }
}

bool TDataSource::canFetchMore(const QModelIndex& parent) const {
    if (parent.isValid() || !Active() || locked_) return false;
    // There is more to fetch when the table holds rows the view was not told of, or has not
    // fetched all rows.
    return shownRows_ < table_->RecordCount() || !table_->AllFetched();
}

void TDataSource::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    try {
        table_->FetchUpTo(shownRows_ + kFetchStep);
    } catch (...) {
        ReportUnhandledErrorLater(std::current_exception());
    }
    // Runs even after a failed fetch, so rows fetched before the failure are still shown.
    AnnounceFetchedRows();
}

}  // namespace zavi::shell
