#pragma once
// The crash reporter: the handler of every error that no code of the system handles. It shows
// the error box, keeps the bug reports that were not sent, and ends or restarts the program
// when the operator asks.

#include "shell/crash/bug_report.h"
#include "shell/crash/crash_settings.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <set>

class QWidget;

namespace zavi::shell::crash {

class CrashReporter {
public:
    explicit CrashReporter(CrashSettings settings);

    // Becomes the unhandled-error handling of the process and catches the fatal signals.
    void Install();
    void Handle(std::exception_ptr error);

    // Describes the connection and the transaction for the reports (never the password).
    void SetStateProvider(std::function<QString()> provider) { state_ = std::move(provider); }
    // The window a screenshot is taken of and the box is centred on.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }
    // How the process ends at once, with its exit code (tests replace it).
    void SetProcessEnd(std::function<void(int)> end) { end_ = std::move(end); }
    // How the program is started anew (tests replace it).
    void SetRestart(std::function<bool()> restart) { restart_ = std::move(restart); }

    const CrashSettings& Settings() const noexcept { return settings_; }
    const BugReportFile& File() const noexcept { return file_; }

private:
    void PlainBox(const QString& text);
    bool Send(const QString& report);
    void ShowReport(const QString& report);

    CrashSettings settings_;
    BugReportFile file_;
    std::set<std::uint64_t> reported_;  // crash stacks reported in this process
    std::function<QString()> state_;
    QWidget* mainWindow_ = nullptr;
    std::function<void(int)> end_;
    std::function<bool()> restart_;
    bool handling_ = false;
};

// The program's own check of its file against the checksum embedded at build time.
bool ProgramFileIsIntact(const QString& path);

}  // namespace zavi::shell::crash
