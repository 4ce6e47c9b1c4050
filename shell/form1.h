#pragma once
// TForm1 (Form1): the main window. It owns every component; its one handler, BitBtn1Click,
// is the generation run.

// moc need not read the data-access headers (its parser stops at the C++20 library).
#ifndef Q_MOC_RUN
#include "db/ib_database.h"
#include "db/ib_query.h"
#include "db/ib_table.h"
#include "db/ib_transaction.h"
#include "generation/generation_run.h"
#endif

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TForm1;
}

namespace zavi::shell {

class TDataSource;
class TDBGrid;
class WindowRunHost;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the window from its stored definition and applies the components' stored
    // settings, which loads the client library. Nothing is connected or opened.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The components, created with the window in this order and destroyed in the reverse.
    db::TIBDatabase ConZAVI{"ConZAVI"};
    db::TIBTransaction TransZAVI{"TransZAVI"};
    db::TIBTable TBL_ACADPROD{"TBL_ACADPROD"};
    db::TIBQuery Qry_Orcament{"Qry_Orcament"};
    db::TIBQuery Qry_Orcaitem{"Qry_Orcaitem"};
    TDataSource* DsProduto = nullptr;

    TDBGrid* DBGrid2() const;
    QPushButton* BitBtn1() const;
    QLineEdit* Edit_CODIGO() const;
    QLabel* Label1() const;
    QLabel* Label2() const;
    QLabel* StatusLine() const;

    // The click handler of BitBtn1: the generation run. Errors leave it.
    void BitBtn1Click();
    bool RunInProgress() const noexcept { return run_ && run_->Running(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Commits the pending changes when the transaction's default action is a commit; false
    // when that failed and they are still pending.
    bool CommitAtProgramEnd();

private:
    std::unique_ptr<Ui::TForm1> ui_;
    std::unique_ptr<WindowRunHost> host_;
    std::unique_ptr<generation::GenerationRun> run_;
    bool closeRequested_ = false;
};

}  // namespace zavi::shell
