#pragma once
// The window as the generation run's host: the customer-code text, the information dialog,
// the processing of pending events, and the status line kept up to date at a bounded rate. The
// grid and the status line are repainted at most every 16 ms, and no more often than keeps
// their repaints to about a tenth of the run's time.

#include "generation/run_host.h"

#include <QElapsedTimer>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace zavi::shell {

class TDataSource;

class WindowRunHost : public generation::RunHost {
public:
    WindowRunHost(QWidget* window, QLineEdit* customerCode, QLabel* statusLine, TDataSource* source);

    std::string CustomerCodeText() override;
    void ShowInformation(const std::string& text) override;
    void ProcessMessages() override;
    void Progress(const generation::RunProgress& progress) override;

    // The run is starting, or has ended (its last message closed, or an error).
    void RunStarted();
    void RunEnded(bool failed);

    // The status line's text for a state of the run.
    static QString StatusText(const generation::RunProgress& progress);

private:
    void ShowStatus();
    // Spaces the repaints by what the last one cost.
    void Pace(qint64 nanoseconds);
    // The grid's and the status line's least time between two repaints.
    void UseInterval(qint64 milliseconds);

    QWidget* window_;
    QLineEdit* customerCode_;
    QLabel* statusLine_;
    TDataSource* source_;
    generation::RunProgress progress_;
    QElapsedTimer sinceShown_;
    qint64 interval_;  // milliseconds between two repaints of the grid and the status line
};

}  // namespace zavi::shell
