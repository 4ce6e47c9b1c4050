#pragma once
// A main window on a fresh ZAVI database, with helpers to answer its modal dialogs and to
// catch the errors that reach the unhandled-error handling.

#include "fixture/zavi_database.h"
#include "shell/form1.h"
#include "shell/unhandled_error.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zavi::testing {

// What a modal dialog showed before it was answered.
struct SeenDialog {
    QString title;
    QString text;
    QStringList buttons;
};

// Answers every modal dialog that opens, in order, with the next action (the last action
// repeats); records what each showed.
class DialogAnswerer {
public:
    using Answer = std::function<void(QWidget* dialog)>;
    explicit DialogAnswerer(std::vector<Answer> answers);
    ~DialogAnswerer();
    const std::vector<SeenDialog>& Seen() const { return seen_; }

    static Answer Press(int key);
    static Answer Click(const QString& buttonText);
    static Answer CloseBox();

private:
    void Poll();
    std::vector<Answer> answers_;
    std::vector<SeenDialog> seen_;
    QObject context_;  // its timers die with it
};

class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(SchemaOptions options = {});
    ~WindowTest() override;

    void OpenWindow();
    // Types a customer code and presses the button; the "Ok" and other messages are answered.
    std::vector<SeenDialog> PressButton(const QString& customerCode);
    // Reads through the window's own connection and transaction.
    Table Rows(const std::string& sql);
    std::string Scalar(const std::string& sql);

    ZaviDatabaseFile dbFile_;
    std::unique_ptr<shell::TForm1> form_;
    std::vector<shell::ErrorDescription> errors_;  // what reached the unhandled-error handling
};

}  // namespace zavi::testing
