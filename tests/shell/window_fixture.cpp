/*
 * Provides the helpers behind the window tests. DialogAnswerer polls the event loop every 10 ms
 * for the active modal widget, records its title, message-box text and button captions, and runs
 * the next Answer on it. WindowTest points ZAVI_DATABASE at a fresh database file and routes
 * unhandled errors into errors_. Its destructor deletes the window before removing that handler.
 * Rows and Scalar query through the window's own connection.
 */
#include "window_fixture.h"

#include "shell/data_source.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace zavi::testing {

// Polling begins 10 ms later and runs only while the test spins the event loop, through qWait or a
// dialog's own modal loop.
DialogAnswerer::DialogAnswerer(std::vector<Answer> answers) : answers_(std::move(answers)) {
    QTimer::singleShot(10, &context_, [this] { Poll(); });
}

DialogAnswerer::~DialogAnswerer() = default;

void DialogAnswerer::Poll() {
    QWidget* dialog = QApplication::activeModalWidget();
    // A dialog once answered is marked: the next one may well reuse its address.
    if (dialog && dialog->isVisible() && !dialog->property("zaviAnswered").toBool()) {
        dialog->setProperty("zaviAnswered", true);
        SeenDialog seen{dialog->windowTitle(), {}, {}};
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            seen.text = box->text();
            for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        }
        seen_.push_back(seen);
        // Dialogs beyond the answer list reuse the last answer: with two answers, the third dialog
        // seen gets answers_[1].
        const std::size_t i = std::min(seen_.size() - 1, answers_.size() - 1);
        answers_[i](dialog);
    }
    // Reschedules itself, so polling continues for the answerer's whole lifetime.
    QTimer::singleShot(10, &context_, [this] { Poll(); });
}

DialogAnswerer::Answer DialogAnswerer::Press(int key) {
    return [key](QWidget* dialog) {
        // Sends the key to the focused child if there is one, so Return reaches the default button
        // or active input.
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    };
}

DialogAnswerer::Answer DialogAnswerer::Click(const QString& buttonText) {
    return [buttonText](QWidget* dialog) {
        // Clicks the first button whose caption matches exactly; when none matches, the dialog
        // stays open.
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->text() == buttonText) return b->click();
    };
}

DialogAnswerer::Answer DialogAnswerer::CloseBox() {
    return [](QWidget* dialog) { dialog->close(); };
}

// Set before any window is built; the tests show the window takes its database name from this
// variable.
WindowTest::WindowTest(SchemaOptions options) : dbFile_(options) {
    ::setenv("ZAVI_DATABASE", dbFile_.Path().c_str(), 1);
    shell::SetUnhandledErrorHandler([this](std::exception_ptr e) { errors_.push_back(shell::Describe(e)); });
}

WindowTest::~WindowTest() {
    // The window goes first, so errors raised while it closes still reach the handler that
    // captures this fixture, before that handler is cleared.
    form_.reset();
    shell::SetUnhandledErrorHandler(nullptr);
    ::unsetenv("ZAVI_DATABASE");
}

void WindowTest::OpenWindow() {
    form_ = std::make_unique<shell::TForm1>();
    form_->show();
    form_->activateWindow();
    // Key and mouse events sent before activation could miss the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
}

std::vector<SeenDialog> WindowTest::PressButton(const QString& customerCode) {
    form_->Edit_CODIGO()->setText(customerCode);
    DialogAnswerer answerer({DialogAnswerer::Press(Qt::Key_Return)});
    QTest::mouseClick(form_->BitBtn1(), Qt::LeftButton);
    // Keeps the loop running so the answerer can reply to the messages the click raised.
    QTest::qWait(50);
    return answerer.Seen();
}

Table WindowTest::Rows(const std::string& sql) {
    db::TIBQuery probe("Probe");
    probe.SetDatabase(&form_->ConZAVI);
    probe.SetTransaction(&form_->TransZAVI);
    return QueryRows(probe, sql);
}

std::string WindowTest::Scalar(const std::string& sql) {
    const Table rows = Rows(sql);
    // A fixed marker stands in for an empty result or an empty first row, so a comparison fails
    // visibly.
    return rows.empty() || rows[0].empty() ? "<no row>" : rows[0][0];
}

}  // namespace zavi::testing
