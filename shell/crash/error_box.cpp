/*
 * Builds the crash reporter's modal box from CrashSettings: the settings' message beside a
 * critical icon, a read-only area with the error's class and message, and a row of five buttons
 * whose visibility the settings choose. Each button, and each AutoClose or AutoRestart timer,
 * stores its BoxChoice in choice_ and accepts the dialog. Ask returns that choice after exec. It
 * returns Continue without showing anything when AutoContinue is set. Esc or the close box leaves
 * choice_ at its default, Continue.
 */
#include "error_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace zavi::shell::crash {

ErrorBox::ErrorBox(const CrashSettings& settings, const QString& className, const QString& message, QWidget* parent)
    : QDialog(parent), autoContinue_(settings.AutoContinue) {
    setObjectName("CrashReporterBox");
    setWindowTitle(settings.Title());
    setModal(true);

    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto* text = new QLabel(settings.ExceptMsg);
    text->setObjectName("ExceptMsg");
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);

    auto* details = new QPlainTextEdit(className + ":\n" + message);
    details->setObjectName("Details");
    details->setReadOnly(true);
    details->setMinimumHeight(90);

    struct ButtonLine {
        BoxChoice choice;
        const char* text;
        const char* name;
        bool visible;
    };
    const ButtonLine lines[] = {
        {BoxChoice::Send, "send bug report", "SendButton", settings.SendBtnVis},
        {BoxChoice::Show, "show bug report", "ShowButton", settings.ShowBtnVis},
        {BoxChoice::Continue, "continue application", "ContinueButton", settings.ContinueBtnVis},
        {BoxChoice::Restart, "restart application", "RestartButton", settings.RestartBtnVis},
        {BoxChoice::Close, "close application", "CloseButton", settings.CloseBtnVis},
    };
    auto* row = new QHBoxLayout;
    for (const ButtonLine& s : lines) {
        auto* b = new QPushButton(s.text);
        b->setObjectName(s.name);
        // Without auto-default, a button that takes the focus does not become the Enter button;
        // only the FocusedBtn button is the default.
        b->setAutoDefault(false);
        b->setVisible(s.visible);
        // The choice is copied because the lambda outlives the constructor's local array that s
        // refers to.
        const BoxChoice choice = s.choice;
        connect(b, &QPushButton::clicked, this, [this, choice] {
            choice_ = choice;
            accept();
        });
        row->addWidget(b);
        // The rows follow the enum's order, Send 0 to Close 4, so every slot is filled and matches
        // the FocusedBtn numbering.
        buttons_[static_cast<int>(s.choice)] = b;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(details);
    layout->addLayout(row);

    // An out-of-range value falls back to 0; for example, 7 focuses the send button.
    const int focused = settings.FocusedBtn >= 0 && settings.FocusedBtn < 5 ? settings.FocusedBtn : 0;
    buttons_[focused]->setDefault(true);
    buttons_[focused]->setFocus();

    // The Auto* settings: a box that decides by itself after so many seconds (0: never).
    const auto after = [this](int seconds, BoxChoice choice) {
        if (seconds <= 0) return;
        // For example, 5 seconds gives a 5000 ms timer, parented to the box. The first timer or
        // click to accept ends exec.
        QTimer::singleShot(seconds * 1000, this, [this, choice] {
            choice_ = choice;
            accept();
        });
    };
    after(settings.AutoClose, BoxChoice::Close);
    after(settings.AutoRestart, BoxChoice::Restart);
}

QPushButton* ErrorBox::Button(BoxChoice choice) const { return buttons_[static_cast<int>(choice)]; }

BoxChoice ErrorBox::Ask() {
    // The box is never executed, so the Auto timers started in the constructor cannot decide.
    if (autoContinue_) return BoxChoice::Continue;
    exec();
    return choice_;
}

}  // namespace zavi::shell::crash
