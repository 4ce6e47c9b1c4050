/*
 * Drives the crash reporter and its dialogs with exceptions raised from known functions, then
 * checks the bug report file, the boxes shown and how the process is told to end or restart. The
 * fixture builds the reporter lazily from settings_, so a test can change settings before its
 * first Reporter() call, or reset reporter_ to get one built with new settings. The process end,
 * restart and state line are replaced by lambdas that only record into the fixture, so no test
 * ends the test process. DialogAnswerer scripts answer each modal box in turn. The last two tests
 * check the mail command and the program file trailer without a reporter.
 */
#include "window_fixture.h"

#include "db/exceptions.h"
#include "shell/crash/crash_reporter.h"
#include "shell/crash/error_box.h"
#include "shell/crash/file_checksum.h"
#include "shell/crash/mail_handoff.h"
#include "shell/edit_error.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace zavi::testing {
namespace {

using shell::crash::CrashReporter;
using shell::crash::CrashSettings;

// Each of these raises from its own place, so each has a crash stack of its own.
[[noreturn]] __attribute__((noinline)) void FailHere() { throw db::EIBClientError("first failure"); }
[[noreturn]] __attribute__((noinline)) void FailThere() { throw db::EIBClientError("second failure"); }

// Runs fail and returns the exception it threw as an exception_ptr, so the reporter sees an
// exception whose stack starts in the raising function; returns null only if fail returns
// normally.
std::exception_ptr Caught(void (*fail)()) {
    try {
        fail();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

class CrashReporterTest : public ::testing::Test {
protected:
    // Starts from the settings an empty JSON object gives and points the report file into the
    // temporary folder, so each test begins with no file and leaves none behind.
    CrashReporterTest() {
        settings_ = CrashSettings::FromJson({});
        settings_.BugRepFile = folder_.filePath("bugreport.txt");
    }
    // Built on first use rather than in the constructor, so changes to settings_ made before this
    // call take effect; after reporter_.reset() the next call builds a reporter with the current
    // settings. The restart hook records the call and returns true.
    CrashReporter& Reporter() {
        if (!reporter_) {
            reporter_.emplace(settings_);
            reporter_->SetProcessEnd([this](int code) { endedWith_ = code; });
            reporter_->SetRestart([this] { return restarted_ = true; });
            reporter_->SetStateProvider([] { return QString("connected        : yes"); });
        }
        return *reporter_;
    }
    // Empty string when the file does not exist, so Reports() is 0 before the first report is
    // written.
    QString File() {
        QFile f(settings_.BugRepFile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Counts reports by how often the start marker kReportStart occurs in the file.
    qsizetype Reports() { return File().count(shell::crash::kReportStart); }

    QTemporaryDir folder_;
    CrashSettings settings_;
    std::optional<CrashReporter> reporter_;
    // Empty until the reporter asks the process to end; then it holds the exit code passed.
    std::optional<int> endedWith_;
    bool restarted_ = false;
};

TEST_F(CrashReporterTest, BoxHasTheTitleTextAndButtonsOfTheSettings) {
    // The box is built directly from the settings with a class name and a message; the reporter is
    // not involved.
    shell::crash::ErrorBox box(settings_, "EIBInterBaseError", "lock conflict", nullptr);
    // Runs while the box is shown: Send must hold focus and be the default button, the details
    // pane must carry the message, and clicking Continue lets Ask return.
    DialogAnswerer answerer({[](QWidget* dialog) {
        QPushButton* send = dialog->findChild<QPushButton*>("SendButton");
        ASSERT_NE(send, nullptr);
        EXPECT_TRUE(send->hasFocus());
        EXPECT_TRUE(send->isDefault());
        EXPECT_NE(dialog->findChild<QPlainTextEdit*>("Details")->toPlainText().indexOf("lock conflict"), -1);
        dialog->findChild<QPushButton*>("ContinueButton")->click();
    }});
    EXPECT_EQ(box.Ask(), shell::crash::BoxChoice::Continue);
    EXPECT_EQ(box.windowTitle(), QApplication::applicationName());
    QStringList texts;
    // Collects the button texts in this order to compare them with the texts the empty settings
    // give.
    for (auto choice : {shell::crash::BoxChoice::Send, shell::crash::BoxChoice::Show, shell::crash::BoxChoice::Continue,
                        shell::crash::BoxChoice::Restart, shell::crash::BoxChoice::Close})
        texts << box.Button(choice)->text();
    EXPECT_EQ(texts, (QStringList{"send bug report", "show bug report", "continue application", "restart application",
                                  "close application"}));
    EXPECT_EQ(box.findChild<QLabel*>("ExceptMsg")->text(), "An error occurred in the application.");
}

TEST_F(CrashReporterTest, ContinueKeepsOneReportInTheFile) {
    DialogAnswerer answerer({DialogAnswerer::Click("continue application")});
    Reporter().Handle(Caught(FailHere));
    // Seen lists every box the answerer handled; here only the report box.
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(Reports(), 1);
    const QString report = File();
    EXPECT_NE(report.indexOf("error class      : EIBClientError"), -1) << report.toStdString();
    EXPECT_NE(report.indexOf("error message    : first failure"), -1);
    EXPECT_NE(report.indexOf("connected        : yes"), -1);
    // The report names the client library's file; the test only looks for that name in brackets.
    EXPECT_NE(report.indexOf("(libfbclient.so.2)"), -1) << "the client library's version";
    EXPECT_NE(report.indexOf("FailHere"), -1) << "the stack where it was raised";
    EXPECT_FALSE(endedWith_);
}

TEST_F(CrashReporterTest, SameCrashStackIsNotReportedTwice) {
    {
        // Two answers for two crashes: the first box is the full report box, the second a plain
        // message box dismissed with Return.
        DialogAnswerer answerer({DialogAnswerer::Click("continue application"), DialogAnswerer::Press(Qt::Key_Return)});
        // NoDupExcepts keeps its default here, and both throws come from the same function with
        // the same stack, so the second call only shows the error text.
        for (int i = 0; i < 2; ++i) Reporter().Handle(Caught(FailHere));  // one place, one stack
        ASSERT_EQ(answerer.Seen().size(), 2u);
        EXPECT_EQ(answerer.Seen()[1].text, "EIBClientError: first failure");  // a plain box, no second report
        EXPECT_EQ(Reports(), 1);
    }
    // FailThere throws from a different function, so its stack differs and a second report is
    // written.
    DialogAnswerer another({DialogAnswerer::Click("continue application")});
    Reporter().Handle(Caught(FailThere));
    EXPECT_EQ(Reports(), 2);
}

TEST_F(CrashReporterTest, RejectedInputGetsAPlainBoxAndNoReport) {
    DialogAnswerer answerer({DialogAnswerer::Press(Qt::Key_Return)});
    // An edit error, built without being thrown, stands for input a field rejected; it gets one
    // box with one button and nothing in the file.
    Reporter().Handle(std::make_exception_ptr(shell::EDBEditError("'abc' is not a valid number for field 'SALDO_ATU'")));
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "'abc' is not a valid number for field 'SALDO_ATU'");
    EXPECT_EQ(answerer.Seen()[0].buttons.size(), 1);
    EXPECT_EQ(Reports(), 0);
}

TEST_F(CrashReporterTest, FileStaysUnderItsLimitByDroppingTheOldestReports) {
    // A small limit with duplicates allowed, so twelve reports from two alternating places would
    // exceed 6000 bytes; the file must still begin at a report boundary and keep at least one
    // report but not all twelve.
    settings_.BugRepFileSize = 6000;
    settings_.NoDupExcepts = false;
    DialogAnswerer answerer({DialogAnswerer::Click("continue application")});
    for (int i = 0; i < 12; ++i) Reporter().Handle(Caught(i % 2 ? FailHere : FailThere));
    EXPECT_LE(File().toUtf8().size(), 6000);
    EXPECT_TRUE(File().startsWith(shell::crash::kReportStart));
    EXPECT_GE(Reports(), 1);
    EXPECT_LT(Reports(), 12);
}

TEST_F(CrashReporterTest, ThePasswordNeverAppearsInAReport) {
    ::setenv("ISC_PASSWORD", "Senha-Muito-Secreta-42", 1);
    DialogAnswerer answerer({DialogAnswerer::Click("continue application")});
    Reporter().Handle(std::make_exception_ptr(db::EIBClientError("login with Senha-Muito-Secreta-42 refused")));
    ::unsetenv("ISC_PASSWORD");
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(File().indexOf("Senha-Muito-Secreta-42"), -1);
}

TEST_F(CrashReporterTest, AutoSettingsDecideWithoutTheOperator) {
    settings_.AutoContinue = true;
    // With AutoContinue no box is shown and no answerer exists, yet the report is still written.
    Reporter().Handle(Caught(FailHere));  // no box: nobody answers here
    EXPECT_EQ(Reports(), 1);
    // Drops the reporter so the next Reporter() call uses the changed settings.
    reporter_.reset();
    settings_.AutoContinue = false;
    // No answerer is set up for this crash, so the end with code 1 comes from AutoClose without
    // any operator answer.
    settings_.AutoClose = 1;
    settings_.NoDupExcepts = false;
    Reporter().Handle(Caught(FailThere));
    EXPECT_EQ(endedWith_, 1);
}

TEST_F(CrashReporterTest, CloseEndsWithOneAndRestartStartsAnewAndEndsWithTwo) {
    {
        // The answerer is scoped to this block so it is gone before the second crash sets up its
        // own.
        DialogAnswerer answerer({DialogAnswerer::Click("close application")});
        Reporter().Handle(Caught(FailHere));
    }
    EXPECT_EQ(endedWith_, 1);
    EXPECT_EQ(Reports(), 1);  // the report was saved first
    // Cleared so the check after the restart sees only the code from the second end.
    endedWith_.reset();
    {
        DialogAnswerer answerer({DialogAnswerer::Click("restart application")});
        Reporter().Handle(Caught(FailThere));
    }
    EXPECT_TRUE(restarted_);
    EXPECT_EQ(endedWith_, 2);
}

TEST_F(CrashReporterTest, ShowBugReportDisplaysTheReportReadOnly) {
    QString shown;
    bool readOnly = false;
    // Three boxes in turn: the report box, told to show the report; the viewer, read and closed;
    // then the report box again, where Continue ends the handling.
    DialogAnswerer answerer({DialogAnswerer::Click("show bug report"),
                             [&](QWidget* view) {
                                 auto* text = view->findChild<QPlainTextEdit*>("BugReportText");
                                 shown = text->toPlainText();
                                 readOnly = text->isReadOnly();
                                 view->close();
                             },
                             DialogAnswerer::Click("continue application")});
    Reporter().Handle(Caught(FailHere));
    EXPECT_TRUE(shown.startsWith(shell::crash::kReportStart));
    EXPECT_TRUE(readOnly);
}

TEST_F(CrashReporterTest, ErrorLeavingAnEventHandlerReachesTheReporter) {
    // Install routes errors that escape event handling to this reporter; the handler is cleared at
    // the end so later tests do not inherit it.
    Reporter().Install();
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { FailThere(); });
    button.show();
    DialogAnswerer answerer({DialogAnswerer::Click("continue application")});
    QTest::mouseClick(&button, Qt::LeftButton);  // dispatched as an event, as a real click is
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(Reports(), 1);
    shell::SetUnhandledErrorHandler(nullptr);
}

TEST(MailHandOffTest, CommandCarriesSubjectBodyAndAttachmentsWithNoRecipient) {
    // Builds the xdg-email arguments from default settings with no recipient; an empty screenshot
    // path drops its two --attach arguments, leaving 8 of the 10.
    const CrashSettings s = CrashSettings::FromJson({});
    EXPECT_EQ(shell::crash::MailCommand(s, "/tmp/r/bugreport.txt", "/tmp/r/screenshot.png"),
              (QStringList{"xdg-email", "--utf8", "--subject", "bug report", "--body",
                           "please find the bug report attached", "--attach", "/tmp/r/bugreport.txt", "--attach",
                           "/tmp/r/screenshot.png"}));
    EXPECT_EQ(shell::crash::MailCommand(s, "/tmp/r/bugreport.txt", "").size(), 8);
    EXPECT_EQ(shell::crash::MailtoLink(s), "mailto:?subject=bug report&body=please find the bug report attached");
}

TEST(ProgramFileCheckTest, TrailerMatchesOnlyTheBytesItWasMadeFor) {
    // The trailer is computed over the bytes before it and appended; changing any one byte
    // afterwards, or having no trailer at all, must fail the check.
    std::string program = "\x7f" "ELF some program bytes";
    program += shell::crash::Trailer(program);
    EXPECT_TRUE(shell::crash::HasValidTrailer(program));
    std::string damaged = program;
    damaged[3] = 'X';
    EXPECT_FALSE(shell::crash::HasValidTrailer(damaged));
    EXPECT_FALSE(shell::crash::HasValidTrailer("no trailer at all, long enough"));
}

}  // namespace
}  // namespace zavi::testing
