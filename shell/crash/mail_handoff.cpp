/*
 * Hands a bug report to the desktop's mail program, trying two ways in order. With MailViaMapi
 * set, xdg-email is started if it is found, and it carries the report and screenshot as
 * attachments. Failing that, with MailViaMailto set, the desktop opens a mailto: link that carries
 * only recipient, subject and body.
 */
#include "mail_handoff.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace zavi::shell::crash {

QStringList MailCommand(const CrashSettings& s, const QString& reportPath, const QString& screenshotPath) {
    QStringList command = {"xdg-email", "--utf8", "--subject", s.MailSubj, "--body", s.MailBody, "--attach", reportPath};
    if (!screenshotPath.isEmpty()) command << "--attach" << screenshotPath;
    // The recipient is the last positional argument, left out when empty so the mail program asks
    // for one.
    if (!s.MailAddr.isEmpty()) command << s.MailAddr;
    return command;
}

QString MailtoLink(const CrashSettings& s) {
    QUrl url;
    url.setScheme("mailto");
    url.setPath(s.MailAddr);
    QUrlQuery query;
    query.addQueryItem("subject", s.MailSubj);
    query.addQueryItem("body", s.MailBody);
    url.setQuery(query);
    return url.toString();
}

bool HandToMailProgram(const CrashSettings& s, const QString& reportPath, const QString& screenshotPath) {
    if (s.MailViaMapi) {
        const QStringList command = MailCommand(s, reportPath, screenshotPath);
        // A program not found on the path falls through to the mailto: link.
        const QString program = QStandardPaths::findExecutable(command.first());
        // mid(1) drops the program name and passes the rest as arguments.
        if (!program.isEmpty() && QProcess::startDetached(program, command.mid(1))) return true;
    }
    if (s.MailViaMailto) return QDesktopServices::openUrl(QUrl(MailtoLink(s)));
    return false;
}

}  // namespace zavi::shell::crash
