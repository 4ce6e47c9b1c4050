/*
 * Adapts the window to the generation run: through it the run reads the customer code, shows
 * messages and yields to the event loop. RunStarted and RunEnded lock and unlock the data source
 * around the run. The status line and the data source's flushes share one interval, which Pace
 * widens after a costly processEvents and narrows after a cheap one.
 */
#include "window_run_host.h"

#include "shell/data_source.h"
#include "shell/information_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace zavi::shell {

namespace {
constexpr qint64 kStatusMilliseconds = 16;  // the grid's rate
// A repaint that took t here (and about as long again in the X server) is followed by twenty
// times t of the run's own work, within these bounds.
constexpr qint64 kWorkPerRepaint = 20;
constexpr qint64 kSlowestMilliseconds = 250;
constexpr qint64 kDrawnNanoseconds = 1'000'000;  // a processing that took less drew nothing
}  // namespace

WindowRunHost::WindowRunHost(QWidget* window, QLineEdit* customerCode, QLabel* statusLine, TDataSource* source)
    : window_(window), customerCode_(customerCode), statusLine_(statusLine), source_(source),
      interval_(kStatusMilliseconds) {}

std::string WindowRunHost::CustomerCodeText() { return customerCode_->text().toStdString(); }

void WindowRunHost::ShowInformation(const std::string& text) {
    ShowStatus();
    // The status and the grid are brought up to date before the modal box holds the run.
    source_->Flush();  // the grid shows the final position under the message
    shell::ShowInformation(window_, QString::fromStdString(text));
}

void WindowRunHost::ProcessMessages() {
    // An invalid timer, as left by RunStarted, makes the first status show at once.
    if (!sinceShown_.isValid() || sinceShown_.elapsed() >= interval_) ShowStatus();
    QElapsedTimer took;
    took.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Pace(took.nsecsElapsed());
}

void WindowRunHost::Pace(qint64 nanoseconds) {
    if (nanoseconds < kDrawnNanoseconds) return;
    // Nanoseconds times twenty over a million gives milliseconds. A 3 ms processing gives 60 ms,
    // and a 20 ms one gives 400, capped at 250. A 0.5 ms one returned early above.
    const qint64 next = std::clamp(nanoseconds * kWorkPerRepaint / 1'000'000, kStatusMilliseconds, kSlowestMilliseconds);
    if (next != interval_) UseInterval(next);
}

void WindowRunHost::UseInterval(qint64 milliseconds) {
    interval_ = milliseconds;
    source_->SetFlushInterval(static_cast<int>(milliseconds));
}

void WindowRunHost::Progress(const generation::RunProgress& progress) { progress_ = progress; }

void WindowRunHost::RunStarted() {
    progress_ = {};
    UseInterval(kStatusMilliseconds);
    // The data source stays locked for the whole run, until RunEnded unlocks it.
    source_->SetLocked(true);
    statusLine_->setText(QStringLiteral("LENDO A TABELA ACADPROD..."));
    sinceShown_.invalidate();
}

void WindowRunHost::RunEnded(bool failed) {
    UseInterval(kStatusMilliseconds);  // the grid's own use after the run
    source_->SetLocked(false);
    source_->Flush();
    // A completed run shows its final counts. A run that ended without failure and without
    // completing keeps its last status text.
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
