/*
 * Turns an unhandled error into report text and keeps reports on disk. GatherFacts rethrows the
 * exception to learn its class, message, database codes and raise stack, and derives a key from
 * the stack addresses. BuildReport adds the time, program, system, Qt and client-library details,
 * lays the facts out in aligned columns and masks the password. BugReportFile chooses where
 * reports are kept, and Append rewrites that file, using kReportStart at the start of a line to
 * find report boundaries when trimming it to size.
 */
#include "bug_report.h"

#include "db/client_library.h"
#include "db/exceptions.h"
#include "shell/unhandled_error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <boost/stacktrace.hpp>

#include <cstdlib>
#include <functional>

namespace zavi::shell::crash {

namespace {

// The symbol name is used when it is known, else the hexadecimal address; file and line are added
// only when debug information yields a source file.
QString FrameText(const boost::stacktrace::frame& f) {
    QString line = QString::fromStdString(f.name());
    if (line.isEmpty()) line = QString("0x%1").arg(reinterpret_cast<quintptr>(f.address()), 0, 16);
    const std::string file = f.source_file();
    if (!file.empty()) line += QString(" at %1:%2").arg(QString::fromStdString(file)).arg(f.source_line());
    return line;
}

// The key depends on every address and on their order, so the same frames in the same order give
// the same key in one process; the crash reporter uses it to skip duplicate reports.
std::uint64_t KeyOf(const std::vector<const void*>& addresses) {
    std::uint64_t key = 1469598103934665603ull;  // FNV-1a over the addresses
    for (const void* a : addresses) {
        key ^= reinterpret_cast<std::uintptr_t>(a);
        key *= 1099511628211ull;
    }
    return key;
}

QString ClientLibraryVersion() {
    // Any std::exception thrown while loading or querying the client library gives "not loaded",
    // so building a report does not fail on it.
    try {
        const auto lib = db::ClientLibrary::ForServerType("IBServer");
        char version[128] = {};
        lib->isc_get_client_version(version);
        return QString::fromLatin1(version) + " (" + QString::fromStdString(lib->fileName) + ")";
    } catch (const std::exception&) {
        return "not loaded";
    }
}

QString WithoutPassword(QString text) {
    const char* password = std::getenv("ISC_PASSWORD");
    // Every occurrence of the ISC_PASSWORD value is masked; nothing is replaced when the variable
    // is unset or empty.
    if (password && *password) text.replace(QString::fromLocal8Bit(password), "********");
    return text;
}

}  // namespace

ErrorFacts GatherFacts(std::exception_ptr error) {
    ErrorFacts facts;
    const ErrorDescription d = shell::Describe(error);
    facts.className = QString::fromStdString(d.className);
    facts.message = QString::fromStdString(d.message);
    std::vector<const void*> addresses;
    try {
        // Rethrowing is the only way to find the dynamic type inside the pointer; a null pointer
        // throws nothing and leaves the codes empty.
        if (error) std::rethrow_exception(error);
    } catch (const db::EIBError& e) {
        facts.sqlCode = e.SQLCode();
        facts.errorCode = e.IBErrorCode();
        for (void* a : e.RaisedAt()) addresses.push_back(a);
    } catch (const db::Exception& e) {
        for (void* a : e.RaisedAt()) addresses.push_back(a);
    } catch (...) {
    }
    // Errors that carry no stored stack take the stack at this point, which is the handler's own,
    // so their key reflects where they were handled rather than where they were raised.
    if (addresses.empty()) {
        const boost::stacktrace::stacktrace own;
        for (const auto& f : own) addresses.push_back(f.address());
    }
    for (const void* a : addresses) facts.stack << FrameText(boost::stacktrace::frame(a));
    facts.stackKey = KeyOf(addresses);
    return facts;
}

QString BuildReport(const ErrorFacts& facts, const QString& programState) {
    QStringList lines;
    lines << kReportStart;
    lines << "date/time        : " + QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    lines << "program          : " + QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion();
    lines << "operating system : " + QSysInfo::prettyProductName() + ", kernel " + QSysInfo::kernelVersion();
    lines << "Qt version       : " + QString(qVersion());
    lines << "client library   : " + ClientLibraryVersion();
    lines << "error class      : " + facts.className;
    // The continuation lines of a multi-line message are indented by 19 spaces to sit under the
    // value column; for example "a\r\nb" becomes "a", a newline, 19 spaces and "b".
    lines << "error message    : " + QString(facts.message).replace("\r\n", "\n").replace("\n", "\n                   ");
    if (facts.sqlCode) lines << "SQL code         : " + QString::number(*facts.sqlCode);
    if (facts.errorCode) lines << "error code       : " + QString::number(*facts.errorCode);
    lines << programState;
    lines << "call stack       :";
    for (int i = 0; i < facts.stack.size(); ++i) lines << QString("  #%1 %2").arg(i).arg(facts.stack[i]);
    lines << "";
    // Masking is applied to the joined text, so it also covers programState.
    return WithoutPassword(lines.join("\n") + "\n");
}

BugReportFile::BugReportFile(const CrashSettings& settings)
    : append_(settings.AppendBugReps), limit_(settings.BugRepFileSize) {
    const QString name = settings.BugRepFile;
    // An absolute name is used as it is; a relative one goes into the working folder when that is
    // writable, else into the application data folder, which is created first.
    if (QFileInfo(name).isAbsolute()) {
        path_ = name;
        return;
    }
    const QFileInfo here(QDir::current().absolutePath());
    if (here.isWritable()) {
        path_ = QDir::current().absoluteFilePath(name);
    } else {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        path_ = QDir(data).absoluteFilePath(name);
    }
}

bool BugReportFile::Append(const QString& report) {
    QByteArray content;
    // Old content is read only when reports are appended; otherwise the file ends up holding just
    // this report.
    if (append_) {
        QFile old(path_);
        if (old.open(QIODevice::ReadOnly)) content = old.readAll();
    }
    content += report.toUtf8();
    // Drop the oldest whole reports until the file fits; a single report too large is cut.
    const QByteArray start = QByteArray(kReportStart) + "\n";
    // A limit of zero or less means no limit.
    while (limit_ > 0 && content.size() > limit_) {
        // The search starts at offset 1 so the report at the very start is not found again;
        // removing up to next + 1 keeps the newline before the next start marker out of the
        // result. For example, with a limit of 1000 and reports at offsets 0, 600 and 1100 in 1500
        // bytes, the first 600 bytes go and 900 remain.
        const qsizetype next = content.indexOf("\n" + start, 1);
        if (next < 0) {
            // Only one report is left and it alone is too long, so its first limit_ bytes are
            // kept.
            content = content.left(limit_);
            break;
        }
        content.remove(0, next + 1);
    }
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The whole file is rewritten, and a short write counts as failure.
    return file.write(content) == content.size();
}

}  // namespace zavi::shell::crash
