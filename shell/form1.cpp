#include "form1.h"

#include "shell/data_source.h"
#include "shell/db_grid.h"
#include "shell/stored_settings.h"
#include "shell/unhandled_error.h"
#include "shell/window_run_host.h"
#include "ui_form1.h"

#include <QCloseEvent>
#include <QTimer>

namespace zavi::shell {

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
    ui_->setupUi(this);
    // The system's button-face colour.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    Label1()->adjustSize();
    Label2()->adjustSize();

    DsProduto = new TDataSource(this);
    DsProduto->setObjectName("DsProduto");
    DBGrid2()->SetDataSource(DsProduto);
    ApplyStoredSettings(*this, StoredComponentSettings());

    host_ = std::make_unique<WindowRunHost>(this, Edit_CODIGO(), StatusLine(), DsProduto);
    run_ = std::make_unique<generation::GenerationRun>(
        generation::RunComponents{ConZAVI, TransZAVI, TBL_ACADPROD, Qry_Orcament, Qry_Orcaitem}, *host_);
    connect(BitBtn1(), &QPushButton::clicked, this, &TForm1::BitBtn1Click);
}

TForm1::~TForm1() {
    // The grid and its data source go before the components they show.
    DBGrid2()->SetDataSource(nullptr);
    DsProduto->SetDataSet(nullptr);
}

TDBGrid* TForm1::DBGrid2() const { return ui_->DBGrid2; }
QPushButton* TForm1::BitBtn1() const { return ui_->BitBtn1; }
QLineEdit* TForm1::Edit_CODIGO() const { return ui_->Edit_CODIGO; }
QLabel* TForm1::Label1() const { return ui_->Label1; }
QLabel* TForm1::Label2() const { return ui_->Label2; }
QLabel* TForm1::StatusLine() const { return ui_->StatusLine; }

void TForm1::BitBtn1Click() {
    if (RunInProgress()) return;  // a second press during a run
    // A close requested during the run takes effect once it has returned, error or not.
    struct AfterRun {
        TForm1& form;
        bool failed = true;
        ~AfterRun() {
            form.host_->RunEnded(failed);
            if (form.closeRequested_) QTimer::singleShot(0, &form, &QWidget::close);
        }
    } after{*this};
    host_->RunStarted();
    run_->Execute();
    after.failed = false;
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid is aligned to the top: as wide as the client area, 200 high.
    DBGrid2()->setGeometry(0, 0, width(), 200);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (RunInProgress()) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    closeRequested_ = false;
    if (!CommitAtProgramEnd()) {
        event->ignore();  // the changes are still pending: the operator may try again
        return;
    }
    event->accept();
}

bool TForm1::CommitAtProgramEnd() {
    // The program's end commits what the grid posted. Done here rather than when the
    // components are destroyed, so that a commit the server refuses is reported instead of
    // the changes vanishing with the window.
    const auto action = TransZAVI.DefaultAction();
    if (!TransZAVI.Active() ||
        (action != db::TTransactionAction::TACommit && action != db::TTransactionAction::TACommitRetaining))
        return true;
    try {
        TransZAVI.Commit();
        return true;
    } catch (...) {
        ReportUnhandledError(std::current_exception());
        // A lost connection has ended the transaction: nothing is left to keep the window for.
        return !TransZAVI.Active();
    }
}

}  // namespace zavi::shell
