#pragma once
// The crash reporter's error box: the settings' title and text, the error's class and message
// in a details area, and the buttons the settings show.

#include "shell/crash/crash_settings.h"

#include <QDialog>

class QPushButton;

namespace zavi::shell::crash {

enum class BoxChoice { Send, Show, Continue, Restart, Close };

class ErrorBox : public QDialog {
public:
    ErrorBox(const CrashSettings& settings, const QString& className, const QString& message, QWidget* parent);
    // Shows the box and returns the operator's choice; Esc and the close box continue. With
    // AutoContinue the box is not shown; AutoClose and AutoRestart decide after their seconds.
    BoxChoice Ask();
    QPushButton* Button(BoxChoice choice) const;

private:
    QPushButton* buttons_[5] = {};
    BoxChoice choice_ = BoxChoice::Continue;
    bool autoContinue_;
};

}  // namespace zavi::shell::crash
