/*
 * A QTableView whose current cell and the TDataSource's table cursor drive each other. Table moves
 * arrive through CurrentRowChanged. Follow then moves the view with following_ set, so
 * currentChanged does not move the table back. Moves the operator makes go to the table's MoveTo,
 * and a refused move sends the view back to the table's row. Mouse, key and edit input is dropped
 * while the table is closed or the source is locked. Esc, Insert, Ctrl+Del and Down on the last
 * row map to Cancel, Insert, a confirmed Delete, and Next or Append. Leaving the grid abandons an
 * untouched inserted row.
 */
#include "db_grid.h"

#include "shell/data_source.h"
#include "shell/unhandled_error.h"

#include "db/ib_table.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace zavi::shell {

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts with the edit key, with typing, or with a double click.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(true);
    setShowGrid(true);
    horizontalHeader()->setSectionsClickable(true);  // title clicks are taken, with no action
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(90);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(12);
    // Rows are fixed at the font's height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setMouseTracking(true);
    // Watches the application-wide focus; the grid as context drops the connection when the grid
    // is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSource(TDataSource* source) {
    // Cuts every link from the old source, so its CurrentRowChanged no longer moves this grid.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    setModel(source);
    if (source_) connect(source_, &TDataSource::CurrentRowChanged, this, &TDBGrid::Follow);
}

// Null with no source or a closed table, so callers need only one check.
db::TIBTable* TDBGrid::Table() const noexcept { return source_ && source_->Active() ? source_->DataSet() : nullptr; }

bool TDBGrid::TakesInput() const noexcept { return Table() && !source_->Locked(); }

void TDBGrid::Follow(int row) {
    // Rows the view does not hold are ignored, such as -1 from a closed table or a row not yet
    // announced.
    if (row < 0 || row >= model()->rowCount()) return;
    // The column is kept, so only the row changes.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    following_ = true;
    setCurrentIndex(model()->index(row, column));
    scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
    following_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    db::TIBTable* table = Table();
    if (following_ || !table || !current.isValid() || current.row() == table->RecNo()) return;
    // While locked, the view snaps back to the table's row instead of moving the table.
    if (source_->Locked()) return Follow(table->RecNo());
    // Moving to another row posts the changes of the row left; if the server refuses them
    // the cursor stays on that row, still in editing.
    try {
        table->MoveTo(current.row());
    } catch (...) {
        const int stay = table->RecNo();
        // Queued, so the view returns to the table's row after this change has completed.
        QMetaObject::invokeMethod(this, [this, stay] { Follow(stay); }, Qt::QueuedConnection);
        ReportUnhandledErrorLater(std::current_exception());
    }
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!TakesInput()) return false;
    // The table is put into editing only once the view has opened an editor; a refused edit leaves
    // the state alone.
    if (!QTableView::edit(index, trigger, event)) return false;
    // Typing in a cell puts the row into editing (the data source edits automatically).
    db::TIBTable* table = Table();
    if (table->State() == db::TDataSetState::dsBrowse) table->Edit();
    return true;
}

void TDBGrid::mousePressEvent(QMouseEvent* event) {
    // Ignored events pass to the parent widget.
    if (!TakesInput()) return event->ignore();
    QTableView::mousePressEvent(event);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!TakesInput()) return event->ignore();
    QTableView::mouseDoubleClickEvent(event);
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    if (!TakesInput()) return event->ignore();  // closed, or a run walks the table
    db::TIBTable* table = Table();
    const bool editing = table->State() == db::TDataSetState::dsEdit || table->State() == db::TDataSetState::dsInsert;
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Escape:
            if (editing) table->Cancel();
            // Accepted even when not editing, so the view does not act on Esc.
            return event->accept();
        case Qt::Key_Insert:
            // Only a plain Insert inserts; other combinations go to the view.
            if (mods == Qt::NoModifier) {
                table->Insert();
                return event->accept();
            }
            break;
        case Qt::Key_Delete:
            if (mods == Qt::ControlModifier) {
                ConfirmDelete();
                return event->accept();
            }
            break;
        case Qt::Key_Down:
            // This is Down on the last row held; for example, with 50 rows, current row 49.
            if (mods == Qt::NoModifier && table->RecNo() == table->RecordCount() - 1) {
                // An untouched new row is not followed by another, so repeated Down adds no chain
                // of empty rows.
                if (table->State() == db::TDataSetState::dsInsert && !table->Modified()) return event->accept();
                table->Next();  // fetches the next row, if the table has one
                // Next fetches the following row; Eof means the table has none, so a new row is
                // appended.
                if (table->Eof()) table->Append();
                // Flushed now, so the new row and the current row show without waiting for the
                // timer.
                source_->Flush();
                return event->accept();
            }
            break;
        default:
            break;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::ConfirmDelete() {
    QMessageBox box(QMessageBox::Question, "Confirm", "Delete record?", QMessageBox::NoButton, this);
    QPushButton* ok = box.addButton("OK", QMessageBox::AcceptRole);
    box.addButton("Cancel", QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.exec();
    if (box.clickedButton() != ok) return;  // "Cancel", Esc or the close box
    // Table() is asked again because the table may have closed while the box was open.
    if (db::TIBTable* table = Table()) table->Delete();
}

void TDBGrid::FocusMoved(QWidget* now) {
    // An inserted row that was not changed is abandoned when the focus leaves the grid.
    db::TIBTable* table = Table();
    // Only an inserted row with no changes is cancelled; modified rows stay for the operator.
    if (!table || table->State() != db::TDataSetState::dsInsert || table->Modified()) return;
    // The focus moving within the grid, including into its cell editor, keeps the row.
    if (now && (now == this || isAncestorOf(now))) return;
    if (now && now->isWindow() && now->isModal()) return;  // a dialog of the grid's own
    table->Cancel();
}

}  // namespace zavi::shell
