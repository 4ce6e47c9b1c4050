/*
 * Builds crash settings from a JSON object, starting from the struct's defaults and overriding
 * each field whose key is present with a value of a matching type. The Read overloads pass the
 * current value as the fallback, so missing or mistyped keys keep their defaults.
 */
#include "crash_settings.h"

#include <QCoreApplication>

namespace zavi::shell::crash {

namespace {

void Read(const QJsonObject& o, const char* key, bool& v) { v = o.value(key).toBool(v); }
void Read(const QJsonObject& o, const char* key, int& v) { v = o.value(key).toInt(v); }
// JSON numbers arrive as doubles and the conversion back truncates any fraction, so 2.7 becomes 2.
void Read(const QJsonObject& o, const char* key, qint64& v) { v = static_cast<qint64>(o.value(key).toDouble(static_cast<double>(v))); }
void Read(const QJsonObject& o, const char* key, QString& v) { v = o.value(key).toString(v); }

}  // namespace

CrashSettings CrashSettings::FromJson(const QJsonObject& o) {
    CrashSettings s;
// The member name itself is the JSON key, so keys must match member names exactly.
#define ZAVI_READ(key) Read(o, #key, s.key)
    ZAVI_READ(Enabled);
    ZAVI_READ(CheckFileCrc);
    ZAVI_READ(CheckFreeze);
    ZAVI_READ(TitleBar);
    ZAVI_READ(ExceptMsg);
    ZAVI_READ(SendBtnVis);
    ZAVI_READ(ShowBtnVis);
    ZAVI_READ(ContinueBtnVis);
    ZAVI_READ(RestartBtnVis);
    ZAVI_READ(CloseBtnVis);
    ZAVI_READ(SaveBtnVis);
    ZAVI_READ(PrintBtnVis);
    ZAVI_READ(FocusedBtn);
    ZAVI_READ(AutoContinue);
    ZAVI_READ(AutoRestart);
    ZAVI_READ(AutoClose);
    ZAVI_READ(AutoSend);
    ZAVI_READ(AutoSave);
    ZAVI_READ(AutoSaveIfNotSent);
    ZAVI_READ(BugRepFile);
    ZAVI_READ(AppendBugReps);
    ZAVI_READ(BugRepFileSize);
    ZAVI_READ(NoDupExcepts);
    ZAVI_READ(DupExceptDef);
    ZAVI_READ(MailViaMapi);
    ZAVI_READ(MailViaMailto);
    ZAVI_READ(MailAddr);
    ZAVI_READ(MailSubj);
    ZAVI_READ(MailBody);
    ZAVI_READ(BugRepSendAs);
    ZAVI_READ(ScrShotSendAs);
    ZAVI_READ(F1ShowCfg);
    ZAVI_READ(GnShowCfg);
#undef ZAVI_READ
    // The class list is one string split on '|' with empty pieces dropped, so "A||B" gives A and
    // B; without the key the default list stays.
    if (o.contains("F1Classes")) s.F1Classes = o.value("F1Classes").toString().split('|', Qt::SkipEmptyParts);
    return s;
}

QString CrashSettings::Title() const {
    QString title = TitleBar;
    // Every occurrence of %appname% in the title bar text is replaced by the application name.
    return title.replace("%appname%", QCoreApplication::applicationName());
}

}  // namespace zavi::shell::crash
