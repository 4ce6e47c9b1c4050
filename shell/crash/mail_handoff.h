#pragma once
// Handing a bug report to the desktop's mail program, with no recipient preset unless the
// settings name one.

#include "shell/crash/crash_settings.h"

#include <QString>
#include <QStringList>

namespace zavi::shell::crash {

// The xdg-email command line: subject, body and the attachments.
QStringList MailCommand(const CrashSettings& settings, const QString& reportPath, const QString& screenshotPath);
// The mailto: link used when xdg-email cannot be started (no attachment can travel with it).
QString MailtoLink(const CrashSettings& settings);

// Starts the mail program; false when neither way could be started.
bool HandToMailProgram(const CrashSettings& settings, const QString& reportPath, const QString& screenshotPath);

}  // namespace zavi::shell::crash
