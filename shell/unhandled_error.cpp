/*
 * Keeps one replaceable handler for errors nobody caught, a plain box by default. Every report
 * goes through ReportUnhandledError, which turns a failing handler into one stderr line. Describe
 * gives the class name and message for these reports.
 */
#include "unhandled_error.h"

#include "db/exceptions.h"
#include "shell/edit_error.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <typeinfo>

namespace zavi::shell {

namespace {

// Until a crash reporter is installed: a plain box with the class and message.
void PlainBox(std::exception_ptr error) {
    const ErrorDescription d = Describe(error);
    std::fprintf(stderr, "%s: %s\n", d.className.c_str(), d.message.c_str());
    QWidget* parent = QApplication::activeWindow();
    if (d.className == "EDBEditError") {
        QMessageBox::warning(parent, QApplication::applicationName(), QString::fromStdString(d.message));
    } else {
        QMessageBox::critical(parent, QApplication::applicationName(),
                              QString::fromStdString(d.className + ": " + d.message));
    }
}

UnhandledErrorHandler& Handler() {
    static UnhandledErrorHandler handler = PlainBox;
    return handler;
}

}  // namespace

// An empty handler restores the plain box, so Handler() never holds an empty function.
void SetUnhandledErrorHandler(UnhandledErrorHandler handler) { Handler() = handler ? std::move(handler) : PlainBox; }

void ReportUnhandledError(std::exception_ptr error) noexcept {
    try {
        Handler()(error);
    } catch (...) {
        std::fputs("error while reporting an error\n", stderr);
    }
}

void ReportUnhandledErrorLater(std::exception_ptr error) {
    // The pointer is copied into a zero-delay timer on the application object, so the report runs
    // once control is back in the event loop.
    QTimer::singleShot(0, qApp, [error] { ReportUnhandledError(error); });
}

ErrorDescription Describe(std::exception_ptr error) {
    try {
        // A null pointer is not rethrown and gives an empty class name and an empty message.
        if (error) std::rethrow_exception(error);
    } catch (const db::Exception& e) {
        return {e.ClassName(), e.Message()};
    } catch (const std::exception& e) {
        return {typeid(e).name(), e.what()};
    } catch (...) {
        return {"unknown", "an error of unknown kind"};
    }
    return {"", ""};
}

}  // namespace zavi::shell
