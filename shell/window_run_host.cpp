#include "window_run_host.h"

#include "shell/data_source.h"
#include "shell/information_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace zavi::shell {

namespace {
constexpr qint64 kStatusMilliseconds = 16;  // the grid's rate
}

WindowRunHost::WindowRunHost(QWidget* window, QLineEdit* customerCode, QLabel* statusLine, TDataSource* source)
    : window_(window), customerCode_(customerCode), statusLine_(statusLine), source_(source) {}

std::string WindowRunHost::CustomerCodeText() { return customerCode_->text().toStdString(); }

void WindowRunHost::ShowInformation(const std::string& text) {
    ShowStatus();
    source_->Flush();  // the grid shows the final position under the message
    shell::ShowInformation(window_, QString::fromStdString(text));
}

void WindowRunHost::ProcessMessages() {
    if (!sinceShown_.isValid() || sinceShown_.elapsed() >= kStatusMilliseconds) ShowStatus();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WindowRunHost::Progress(const generation::RunProgress& progress) { progress_ = progress; }

void WindowRunHost::RunStarted() {
    progress_ = {};
    source_->SetLocked(true);
    statusLine_->setText(QStringLiteral("LENDO A TABELA ACADPROD..."));
    sinceShown_.invalidate();
}

void WindowRunHost::RunEnded(bool failed) {
    source_->SetLocked(false);
    source_->Flush();
    if (failed)
        statusLine_->setText(QStringLiteral("GERAÇÃO INTERROMPIDA: NENHUM ORÇAMENTO DESTA EXECUÇÃO FOI GRAVADO"));
    else if (progress_.completed)
        ShowStatus();
}

void WindowRunHost::ShowStatus() {
    statusLine_->setText(StatusText(progress_));
    sinceShown_.restart();
}

QString WindowRunHost::StatusText(const generation::RunProgress& p) {
    if (p.completed) {
        if (p.quotesCreated == 0) return QStringLiteral("NENHUM ORÇAMENTO GERADO: NENHUM PRODUTO COM SALDO");
        if (p.quotesCreated == 1)
            return QStringLiteral("1 ORÇAMENTO GERADO: %1, %2 ITENS").arg(p.firstQuote).arg(p.itemsWritten);
        return QStringLiteral("%1 ORÇAMENTOS GERADOS: %2 A %3, %4 ITENS")
            .arg(p.quotesCreated)
            .arg(p.firstQuote)
            .arg(p.lastQuote)
            .arg(p.itemsWritten);
    }
    return QStringLiteral("GERANDO: %1 PRODUTOS LIDOS, %2 ITENS, %3 ORÇAMENTOS")
        .arg(p.productsRead)
        .arg(p.itemsWritten)
        .arg(p.quotesCreated);
}

}  // namespace zavi::shell
