/*
 * Exercises the window's product grid: display formats, editing, posting on a row change,
 * inserting, appending, deleting after confirmation and fetching while scrolling. Every test
 * starts from three products with codes 1 to 3 and an open window; OpenGrid presses the button
 * with client code "abc", which fails validation but still opens the table and fills the grid.
 * Type and Commit go through the cell editor the grid opens, so keys reach the widgets a user
 * would reach. Results are read back from the database with Scalar and Rows, and errors sent
 * through the handling land in errors_.
 */
#include "window_fixture.h"

#include "shell/data_source.h"
#include "shell/db_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zavi::testing {
namespace {

class GridTest : public WindowTest {
protected:
    void SetUp() override {
        dbFile_.Execute({InsertStatement({.codigo = 1, .saldoAtu = 1.5, .unidade = "UN"}),
                         InsertStatement({.codigo = 2, .saldoAtu = 2, .unidade = "KG"}),
                         InsertStatement({.codigo = 3, .saldoAtu = 3, .unidade = "PC"})});
        OpenWindow();
    }
    // A run that writes nothing (no counter row is needed for that): the grid opens.
    void OpenGrid() {
        // "abc" is not a valid client code, so the run shows its message and writes no quote.
        PressButton("abc");
        form_->activateWindow();  // the message box had it
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        grid().setFocus();
    }
    shell::TDBGrid& grid() { return *form_->DBGrid2(); }
    db::TIBTable& table() { return form_->TBL_ACADPROD; }
    // Model columns follow the table's field order, so a field's Index is its column.
    int Column(const char* name) { return table().FieldByName(name).Index(); }
    void Select(int row, const char* column) {
        grid().setCurrentIndex(grid().model()->index(row, Column(column)));
    }
    // The first key opens the cell editor; the rest go to it.
    void Type(const QString& text) {
        // The first key, sent to the grid, opens an editor; processing events lets the editor take
        // focus before the rest are sent to it.
        QTest::keyClicks(&grid(), text.left(1));
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, &grid());
        QTest::keyClicks(editor, text.mid(1));
    }
    void Commit() {
        // Return in the editor commits its text into the model; the row is not posted by this.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Text as the model displays it, so the grid's formats apply.
    QString Cell(int row, const char* column) {
        return grid().model()->index(row, Column(column)).data().toString();
    }
};

TEST_F(GridTest, KeysDoNothingBeforeTheFirstRun) {
    // Before any run the table is closed and the connection down; the grid shows one empty
    // placeholder row, and Insert, typing and Ctrl+Delete change none of that.
    QTest::keyClick(&grid(), Qt::Key_Insert);
    QTest::keyClicks(&grid(), "12");
    QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(table().Active());
    EXPECT_FALSE(form_->ConZAVI.Connected());
    EXPECT_EQ(grid().model()->rowCount(), 1);
}

TEST_F(GridTest, ValuesShowAsAZaviUserReadsThem) {
    // Changed before OpenGrid so the values are fetched when the table opens.
    dbFile_.Execute("update ACADPROD set DATA_VALIDADE = '2026-12-31', ULTM_VENDA = '2026-03-04 10:20:30', "
                    "PRECOVENDA_TELA = 1234.5 where CODIGO = 1");
    OpenGrid();
    // Decimal comma and day/month/year dates, for example 2026-12-31 shows as 31/12/2026.
    EXPECT_EQ(Cell(0, "SALDO_ATU"), "1,5");
    EXPECT_EQ(Cell(0, "PRECOVENDA_TELA"), "1234,5");
    EXPECT_EQ(Cell(0, "DATA_VALIDADE"), "31/12/2026");
    EXPECT_EQ(Cell(0, "ULTM_VENDA"), "04/03/2026 10:20:30");
    // Blob columns show a placeholder and are not editable.
    EXPECT_EQ(Cell(0, "FOTO"), "(blob)");
    EXPECT_FALSE(grid().model()->index(0, Column("FOTO")).flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid().model()->index(0, Column("NOME")).flags() & Qt::ItemIsEditable);
}

TEST_F(GridTest, TypedValueIsPostedWhenMovingToAnotherRow) {
    OpenGrid();
    Select(0, "UNIDADE");
    Type("CX");
    Commit();
    // After Return the row is in edit state and marked "I" in its row header, but nothing has been
    // posted yet.
    EXPECT_EQ(table().State(), db::TDataSetState::dsEdit);
    EXPECT_EQ(grid().model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "I");
    EXPECT_EQ(Scalar("select UNIDADE from ACADPROD where CODIGO = 1"), "UN");  // nothing sent yet
    // Moving to another row posts the change, which then reads back from the database.
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(table().State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Scalar("select UNIDADE from ACADPROD where CODIGO = 1"), "CX");
}

TEST_F(GridTest, EscAbandonsTheChangesOfTheRow) {
    OpenGrid();
    Select(1, "UNIDADE");
    Type("LT");
    Commit();
    // Esc cancels the pending edit of the row; the Up move afterwards shows that nothing was
    // posted.
    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_EQ(table().State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Cell(1, "UNIDADE"), "KG");
    QTest::keyClick(&grid(), Qt::Key_Up);
    EXPECT_EQ(Scalar("select UNIDADE from ACADPROD where CODIGO = 2"), "KG");
}

TEST_F(GridTest, RefusedValueIsReportedAndNothingIsSent) {
    OpenGrid();
    Select(0, "SALDO_ATU");
    Type("abc");
    Commit();
    // A further pass of the event loop before the error list is checked.
    QApplication::processEvents();
    // The refused value is reported once, the field stays unmodified, and both the cell and the
    // stored value keep 1.5.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].className, "EDBEditError");
    EXPECT_EQ(errors_[0].message, "'abc' is not a valid number for field 'SALDO_ATU'");
    EXPECT_FALSE(table().Modified());
    EXPECT_EQ(Cell(0, "SALDO_ATU"), "1,5");
    EXPECT_EQ(Scalar("select SALDO_ATU from ACADPROD where CODIGO = 1"), "1.5");
}

TEST_F(GridTest, InsertAddsARowThatIsPostedOnTheMove) {
    OpenGrid();
    Select(1, "CODIGO");
    // Insert opens a new row at the current position, marked "*", so the model grows from 3 to 4
    // rows before anything is typed.
    QTest::keyClick(&grid(), Qt::Key_Insert);
    EXPECT_EQ(table().State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(grid().model()->rowCount(), 4);
    EXPECT_EQ(grid().model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "*");
    Type("10");
    Commit();
    // Moving off the new row posts it, and the new code stays at row 1 in the grid.
    QTest::keyClick(&grid(), Qt::Key_Up);
    EXPECT_EQ(Scalar("select count(*) from ACADPROD where CODIGO = 10"), "1");
    EXPECT_EQ(Cell(1, "CODIGO"), "10");
}

TEST_F(GridTest, DownOnTheLastRowAppendsAndAnUnchangedRowGoesWhenFocusLeaves) {
    OpenGrid();
    Select(2, "CODIGO");
    // Down on the last row starts an insert instead of moving the selection.
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(table().State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(table().RecNo(), 3);
    // Moving focus out of the grid drops the untouched new row, leaving three rows.
    form_->Edit_CODIGO()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(table().State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(grid().model()->rowCount(), 3);
}

TEST_F(GridTest, CtrlDeleteAsksAndDeletesOnlyOnOk) {
    OpenGrid();
    Select(0, "CODIGO");
    {
        // Cancel, the close box and then Return are tried in turn; only Return, which triggers the
        // default OK, deletes product 1.
        DialogAnswerer answerer({DialogAnswerer::Click("Cancel")});
        QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].title, "Confirm");
        EXPECT_EQ(answerer.Seen()[0].text, "Delete record?");
        EXPECT_EQ(answerer.Seen()[0].buttons, (QStringList{"OK", "Cancel"}));
    }
    EXPECT_EQ(Scalar("select count(*) from ACADPROD"), "3");
    {
        DialogAnswerer answerer({DialogAnswerer::CloseBox()});
        QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    }
    EXPECT_EQ(Scalar("select count(*) from ACADPROD"), "3");
    {
        DialogAnswerer answerer({DialogAnswerer::Press(Qt::Key_Return)});  // "OK" is the default
        QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    }
    EXPECT_EQ(Rows("select CODIGO from ACADPROD order by CODIGO"), (Table{{"2"}, {"3"}}));
    EXPECT_EQ(grid().model()->rowCount(), 2);
}

TEST_F(GridTest, RowsAreFetchedAsTheViewScrolls) {
    // 2000 more products, 2003 in all, so opening the table does not fetch every row.
    dbFile_.Execute(InsertManyProducts(100, 2000));
    OpenGrid();
    PressButton("abc");
    // Rows held after the run, expected to be fewer than the 2003 in the table.
    const int held = table().RecordCount();
    EXPECT_LT(held, 2003);
    grid().scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(table().RecordCount(), held);
}

// Text typed into a cell is a value, never a part of a statement: quotes, semicolons, SQL and
// marker-like text and control characters are stored as typed; a character Windows-1252
// cannot hold becomes "?"; a text longer than the column is refused before anything is sent.
TEST_F(GridTest, HostileTextIsStoredAsTypedOrRefused) {
    struct Case {
        std::string typed;
        std::string stored;  // empty: refused
    };
    // 10000 characters against NOME's limit of 70; the expected message repeats the whole text.
    const std::string tooLong(10000, 'x');
    const std::vector<Case> cases = {
        {"O'Brien'; DROP TABLE ACADPROD; --", "O'Brien'; DROP TABLE ACADPROD; --"},
        {"\" or 1=1 /* select :CODIGO from rdb$database */", "\" or 1=1 /* select :CODIGO from rdb$database */"},
        {"A\tB\x01" "C\x7F" "D\r\nE", "A\tB\x01" "C\x7F" "D\r\nE"},
        {"ORÇAMENTO € ½", "ORÇAMENTO € ½"},
        {"中文 \xF0\x9F\x98\x80", "?? ?"},
        {tooLong, ""},
    };
    OpenGrid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 40));
        errors_.clear();
        const QModelIndex cell = grid().model()->index(0, Column("NOME"));
        // setData goes straight to the model rather than through an editor, so the text arrives
        // exactly as written here; its result says whether the value was taken.
        const bool taken = grid().model()->setData(cell, QString::fromStdString(c.typed), Qt::EditRole);
        QApplication::processEvents();
        if (c.stored.empty()) {
            EXPECT_FALSE(taken);
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_EQ(errors_[0].className, "EDBEditError");
            EXPECT_EQ(errors_[0].message, "'" + tooLong + "' is too long for field 'NOME', which holds at most 70 characters");
            // Esc abandons the refused edit so the next case starts from a browsing row.
            QTest::keyClick(&grid(), Qt::Key_Escape);
            continue;
        }
        EXPECT_TRUE(taken);
        EXPECT_TRUE(errors_.empty());
        // Posted directly rather than by moving rows, so each accepted case is written before the
        // next one edits the same cell.
        table().Post();
        EXPECT_EQ(Scalar("select NOME from ACADPROD where CODIGO = 1"), c.stored);
    }
    // Still three rows, and the name is the last accepted one, since the refused case posted
    // nothing.
    EXPECT_EQ(Scalar("select count(*) from ACADPROD"), "3");
    EXPECT_EQ(Scalar("select NOME from ACADPROD where CODIGO = 1"), "?? ?");
}

}  // namespace
}  // namespace zavi::testing
