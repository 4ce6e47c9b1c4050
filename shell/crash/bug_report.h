#pragma once
// The bug report: what is known of an error and of the program at the moment it happened,
// and the file that keeps the reports that were not sent.

#include "shell/crash/crash_settings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <optional>

namespace zavi::shell::crash {

struct ErrorFacts {
    QString className;
    QString message;
    std::optional<int> sqlCode;    // errors of the database layer
    std::optional<int> errorCode;
    QStringList stack;             // where it was raised, innermost first
    std::uint64_t stackKey = 0;    // the same for the same crash stack
};

// Gathers the facts of an error; for errors that carry no stack, the handler's own is used.
ErrorFacts GatherFacts(std::exception_ptr error);

// The whole report. `programState` describes the connection and the transaction; the
// password, if one is set, never appears in it.
QString BuildReport(const ErrorFacts& facts, const QString& programState);

// The first line of every report in the file.
inline constexpr const char* kReportStart = "===== bug report =====";

class BugReportFile {
public:
    explicit BugReportFile(const CrashSettings& settings);
    // "bugreport.txt" in the working folder when that is writable, else in the user's data folder.
    const QString& Path() const noexcept { return path_; }
    // Adds the report at the end (or replaces the file when reports are not appended) and drops
    // the oldest whole reports until the file is within its size limit. False if it cannot write.
    bool Append(const QString& report);

private:
    QString path_;
    bool append_;
    qint64 limit_;
};

}  // namespace zavi::shell::crash
