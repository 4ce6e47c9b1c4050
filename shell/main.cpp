// zavi-gerar-orcamentos: the crash reporter first, then the application, then the main window
// from its stored definition, then the message loop until the window is closed.

#include "shell/crash/crash_reporter.h"
#include "shell/form1.h"
#include "shell/stored_settings.h"
#include "shell/termination_signals.h"
#include "shell/unhandled_error.h"
#include "shell/zavi_application.h"

#include <QMessageBox>

#include <memory>

namespace {

QString ProgramState(const zavi::shell::TForm1& form) {
    const auto yes = [](bool b) { return b ? QString("yes") : QString("no"); };
    return QString("database         : %1\nconnected        : %2\ntransaction active: %3\nSQL dialect      : %4")
        .arg(QString::fromStdString(form.ConZAVI.DatabaseName()))
        .arg(yes(form.ConZAVI.Connected()))
        .arg(yes(form.TransZAVI.Active()))
        .arg(form.ConZAVI.SQLDialect());
}

}  // namespace

int main(int argc, char** argv) {
    zavi::shell::InitShellResources();
    zavi::shell::crash::CrashReporter reporter(
        zavi::shell::crash::CrashSettings::FromJson(zavi::shell::StoredComponentSettings().value("TMADEXCEPT").toObject()));
    reporter.Install();
    zavi::shell::InstallTerminationSignalHandlers();

    zavi::shell::ZaviApplication app(argc, argv);
    if (reporter.Settings().CheckFileCrc && !zavi::shell::crash::ProgramFileIsIntact("/proc/self/exe")) {
        QMessageBox::critical(nullptr, reporter.Settings().Title(),
                              "The program file is damaged and cannot be run. Please install the program again.");
        return 3;
    }

    std::unique_ptr<zavi::shell::TForm1> form;
    try {
        form = std::make_unique<zavi::shell::TForm1>();
    } catch (...) {
        // A window that cannot be built is reported, and the program ends without it.
        zavi::shell::ReportUnhandledError(std::current_exception());
        return 1;
    }
    reporter.SetMainWindow(form.get());
    reporter.SetStateProvider([&form] { return ProgramState(*form); });
    form->show();
    const int code = app.exec();
    reporter.SetStateProvider(nullptr);
    reporter.SetMainWindow(nullptr);
    form.reset();  // the components end their work: commit, detach
    return code;
}
