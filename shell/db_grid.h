#pragma once
// TDBGrid (DBGrid2): the data-aware grid over a TDataSource. It follows the table's current
// row, and moves, edits, inserts, appends and deletes rows through the table.

#include <QTableView>

namespace zavi::db {
class TIBTable;
}

namespace zavi::shell {

class TDataSource;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const noexcept { return source_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    db::TIBTable* Table() const noexcept;
    bool TakesInput() const noexcept;
    void Follow(int row);
    void ConfirmDelete();
    void FocusMoved(QWidget* now);

    TDataSource* source_ = nullptr;
    bool following_ = false;  // the view moves because the table moved
};

}  // namespace zavi::shell
