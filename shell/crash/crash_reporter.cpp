/*
 * Installs the process's last line of error handling and runs it. Install makes Handle the
 * unhandled-error handler and sets a fatal-signal handler that writes a minimal report to the bug
 * report path, copied beforehand into a static buffer. Handle gathers the facts, shows filtered or
 * duplicate errors in a plain box, builds the report once, then reopens the error box until the
 * operator picks a choice that ends the dialog. Send hands the report to a mail program through
 * the send assistant and falls back to the report file; ending and restarting go through
 * replaceable functions.
 */
#include "crash_reporter.h"

#include "shell/crash/error_box.h"
#include "shell/crash/file_checksum.h"
#include "shell/crash/mail_handoff.h"
#include "shell/crash/send_assistant.h"
#include "shell/unhandled_error.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace zavi::shell::crash {

namespace {

// What the fatal-signal handler may use: prepared before, nothing allocated inside.
char g_reportPath[4096];

// write may take only part of the text, so the loop resumes after what was written; it stops at
// the first error or zero-byte write without retrying.
void WriteAll(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGABRT: return "SIGABRT (abort)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGBUS: return "SIGBUS (bus error)";
        default: return "fatal signal";
    }
}

void OnFatalSignal(int sig) {
    // Only open, write, backtrace and close are used here, because the heap may be corrupted when
    // a fatal signal arrives.
    const int fd = ::open(g_reportPath, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        WriteAll(fd, kReportStart);
        WriteAll(fd, "\nerror class      : ");
        WriteAll(fd, SignalName(sig));
        WriteAll(fd, "\ncall stack       :\n");
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        WriteAll(fd, "\n");
        ::close(fd);
    }
    WriteAll(2, "zavi-gerar-orcamentos: ");
    WriteAll(2, SignalName(sig));
    WriteAll(2, "\n");
    // The default action is restored and the signal raised again so the process ends with that
    // signal's usual outcome.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

// file_ is built from settings_, which works because settings_ is declared before file_ in the
// class.
CrashReporter::CrashReporter(CrashSettings settings)
    : settings_(std::move(settings)), file_(settings_),
      end_([](int code) { ::_exit(code); }),
      restart_([] {
          // The new instance gets the same arguments without the program name and the same working
          // folder, and runs detached from this process.
          return QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1),
                                         QDir::currentPath());
      }) {}

void CrashReporter::Install() {
    // When the reporter is disabled, neither the handler nor the signal actions are installed.
    if (!settings_.Enabled) return;
    SetUnhandledErrorHandler([this](std::exception_ptr e) { Handle(e); });
    const QByteArray path = QFile::encodeName(file_.Path());
    // Copying at most size − 1 bytes into the zero-initialised static buffer keeps it terminated;
    // a longer path is cut short.
    std::strncpy(g_reportPath, path.constData(), sizeof g_reportPath - 1);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS}) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND returns the signal to its default action on entry, so a second one inside
        // the handler ends the process.
        action.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &action, nullptr);
    }
}

void CrashReporter::PlainBox(const QString& text) {
    QMessageBox box(QMessageBox::Warning, settings_.Title(), text, QMessageBox::Ok, mainWindow_);
    box.setObjectName("PlainErrorBox");
    box.exec();
}

void CrashReporter::Handle(std::exception_ptr error) {
    // Done clears the flag on every way out of Handle, including an exception.
    if (handling_) return;  // an error while the box is open: the box already stands for it
    handling_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{handling_};

    const ErrorFacts facts = GatherFacts(error);
    // Rejected input shows its own text and nothing else.
    if (settings_.F1Classes.contains(facts.className)) return PlainBox(facts.message);
    // An error with a stack already reported: no second report; the operator still sees it.
    if (settings_.NoDupExcepts && reported_.count(facts.stackKey))
        return PlainBox(facts.className + ": " + facts.message);
    // The stack is recorded before the operator chooses, so the same stack is treated as a
    // duplicate even when this report was never sent or saved.
    reported_.insert(facts.stackKey);

    // The report is built once, so showing and sending use the same text.
    const QString report = BuildReport(facts, state_ ? state_() : QString("program state    : unknown"));
    bool sent = false;
    for (;;) {
        ErrorBox box(settings_, facts.className, facts.message, mainWindow_);
        // After a successful send, the Send button stays disabled for the rest of this error's
        // dialog.
        if (sent) box.Button(BoxChoice::Send)->setEnabled(false);
        const BoxChoice choice = box.Ask();
        if (choice == BoxChoice::Show) {
            ShowReport(report);
            continue;
        }
        if (choice == BoxChoice::Send) {
            // Once any send has succeeded, sent stays true even if a later one fails.
            sent = Send(report) || sent;
            continue;
        }
        // The report is saved only when it was not sent and both AutoSave and AutoSaveIfNotSent
        // are set.
        if (!sent && settings_.AutoSave && settings_.AutoSaveIfNotSent) file_.Append(report);
        if (choice == BoxChoice::Close) return end_(1);
        // Restart ends with exit code 2 whether or not the new instance could be started; Close
        // ends with 1.
        if (choice == BoxChoice::Restart) {
            restart_();
            return end_(2);
        }
        return;  // continue application
    }
}

void CrashReporter::ShowReport(const QString& report) {
    QDialog dialog(mainWindow_);
    dialog.setObjectName("BugReportView");
    dialog.setWindowTitle("bug report");
    // The widgets are created with new and handed to the layout on the dialog, which becomes their
    // parent and deletes them with the dialog.
    auto* text = new QPlainTextEdit(report);
    text->setReadOnly(true);
    text->setObjectName("BugReportText");
    auto* close = new QPushButton("close");
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(close);
    dialog.resize(700, 450);
    dialog.exec();
}

bool CrashReporter::Send(const QString& report) {
    SendAssistant assistant(mainWindow_);
    // A cancelled assistant writes nothing and counts as not sent.
    if (assistant.exec() != QDialog::Accepted) return false;
    const QString complete = assistant.Complete(report);
    QTemporaryDir folder;
    folder.setAutoRemove(false);  // the mail program reads the files after this returns
    const QString reportPath = folder.filePath(settings_.BugRepSendAs);
    QFile out(reportPath);
    if (out.open(QIODevice::WriteOnly)) out.write(complete.toUtf8());
    out.close();
    QString shotPath;
    // A screenshot is taken only when requested and a main window is set; a failed save clears the
    // path so no attachment is named.
    if (assistant.AttachScreenshot() && mainWindow_) {
        shotPath = folder.filePath(settings_.ScrShotSendAs);
        if (!mainWindow_->grab().save(shotPath, "PNG")) shotPath.clear();
    }
    // When no mail program takes the files, the completed report is saved to the report file and
    // the operator is told where, and Send stays enabled.
    if (HandToMailProgram(settings_, reportPath, shotPath)) return true;
    file_.Append(complete);
    PlainBox("No mail program could be started. The bug report was saved to " + file_.Path() + ".");
    return false;
}

bool ProgramFileIsIntact(const QString& path) {
    QFile file(path);
    // An unreadable file counts as not intact; the trailer check runs over the whole content.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray content = file.readAll();
    return HasValidTrailer(std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
}

}  // namespace zavi::shell::crash
