#pragma once
// The crash reporter's settings, stored with the window's definition under their own keys.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zavi::shell::crash {

struct CrashSettings {
    bool Enabled = true;
    bool CheckFileCrc = true;
    bool CheckFreeze = false;
    QString TitleBar = "%appname%";
    QString ExceptMsg = "An error occurred in the application.";
    bool SendBtnVis = true, ShowBtnVis = true, ContinueBtnVis = true, RestartBtnVis = true, CloseBtnVis = true;
    bool SaveBtnVis = false, PrintBtnVis = false;
    int FocusedBtn = 0;  // 0 send, 1 show, 2 continue, 3 restart, 4 close
    bool AutoContinue = false;
    int AutoRestart = 0;
    int AutoClose = 0;
    bool AutoSend = false;
    bool AutoSave = true;
    bool AutoSaveIfNotSent = true;
    QString BugRepFile = "bugreport.txt";
    bool AppendBugReps = true;
    qint64 BugRepFileSize = 100000;
    bool NoDupExcepts = true;
    int DupExceptDef = 1;
    bool MailViaMapi = true, MailViaMailto = true;
    QString MailAddr;
    QString MailSubj = "bug report";
    QString MailBody = "please find the bug report attached";
    QString BugRepSendAs = "bugreport.txt";
    QString ScrShotSendAs = "screenshot.png";
    QStringList F1Classes = {"EDBEditError"};
    int F1ShowCfg = 3;
    int GnShowCfg = 0;

    // The stored values; a key that is missing keeps its default.
    static CrashSettings FromJson(const QJsonObject& stored);
    // The error box's title: "%appname%" stands for the application's name.
    QString Title() const;
};

}  // namespace zavi::shell::crash
