/*
 * Reads the window's component settings from a JSON resource compiled into the program and applies
 * them one property at a time through Set. The connection is set first, then the transaction, the
 * table, the two queries and the data source, each linked to components set before it.
 * ZAVI_DATABASE and ISC_PASSWORD can override the stored name and password.
 */
#include "stored_settings.h"

#include "shell/data_source.h"
#include "shell/form1.h"

#include "db/exceptions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

namespace zavi::shell {

namespace {

// A missing or non-array value gives no lines, because toArray then returns an empty array.
// Entries that are not strings become empty lines.
std::vector<std::string> Lines(const QJsonValue& v) {
    std::vector<std::string> lines;
    for (const QJsonValue& line : v.toArray()) lines.push_back(line.toString().toStdString());
    return lines;
}

// Only these four exact, case-sensitive names are accepted. Anything else, including a missing
// DefaultAction, throws EDatabaseError naming the value.
db::TTransactionAction ParseAction(const QString& name) {
    if (name == "TARollback") return db::TTransactionAction::TARollback;
    if (name == "TACommit") return db::TTransactionAction::TACommit;
    if (name == "TARollbackRetaining") return db::TTransactionAction::TARollbackRetaining;
    if (name == "TACommitRetaining") return db::TTransactionAction::TACommitRetaining;
    throw db::EDatabaseError(db::Format("Invalid property value %s", {name.toStdString()}));
}

// The password setting has no built-in value: it comes from ISC_PASSWORD, into the
// "password=" line only.
std::vector<std::string> WithPassword(std::vector<std::string> params) {
    // Without ISC_PASSWORD the lines stay as stored. Names are compared in lower case, so
    // "Password=x" is rewritten too. A line with no '=' is never changed, because the eq != npos
    // test fails.
    const char* password = std::getenv("ISC_PASSWORD");
    for (std::string& line : params) {
        const auto eq = line.find('=');
        std::string name = line.substr(0, eq);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (eq != std::string::npos && (name == "password" || name == "isc_dpb_password") && password)
            line = line.substr(0, eq + 1) + password;
    }
    return params;
}

template <typename Apply>
void Set(const QString& component, const char* property, Apply&& apply) {
    db::ReadProperty(component.toStdString(), property, std::forward<Apply>(apply));
}

}  // namespace

QJsonObject StoredComponentSettings() {
    QFile file(":/form1.settings.json");
    // Content that is not a JSON object yields an empty object, not an error.
    if (!file.open(QIODevice::ReadOnly)) throw db::EReadError("Error reading Form1: the stored definition is missing");
    return QJsonDocument::fromJson(file.readAll()).object();
}

void ApplyStoredSettings(TForm1& form, const QJsonObject& settings) {
    const QString con = "ConZAVI", trans = "TransZAVI";
    const QJsonObject c = settings.value(con).toObject();
    const QJsonObject t = settings.value(trans).toObject();
    const QJsonObject table = settings.value("TBL_ACADPROD").toObject();
    const QJsonObject source = settings.value("DsProduto").toObject();

    // A ZAVI_DATABASE that is set but empty counts as unset, so the stored name is kept.
    const char* overrideName = std::getenv("ZAVI_DATABASE");
    Set(con, "DatabaseName", [&] {
        form.ConZAVI.SetDatabaseName(overrideName && *overrideName ? overrideName
                                                                    : c.value("DatabaseName").toString().toStdString());
    });
    Set(con, "Params", [&] { form.ConZAVI.SetParams(WithPassword(Lines(c.value("Params")))); });
    Set(con, "LoginPrompt", [&] { form.ConZAVI.SetLoginPrompt(c.value("LoginPrompt").toBool()); });
    // Loads the client library.
    Set(con, "ServerType", [&] { form.ConZAVI.SetServerType(c.value("ServerType").toString().toStdString()); });
    Set(con, "DefaultTransaction", [&] { form.ConZAVI.SetDefaultTransaction(&form.TransZAVI); });

    Set(trans, "Params", [&] { form.TransZAVI.SetParams(Lines(t.value("Params"))); });
    Set(trans, "DefaultAction", [&] { form.TransZAVI.SetDefaultAction(ParseAction(t.value("DefaultAction").toString())); });

    Set("TBL_ACADPROD", "Database", [&] { form.TBL_ACADPROD.SetDatabase(&form.ConZAVI); });
    Set("TBL_ACADPROD", "Transaction", [&] { form.TBL_ACADPROD.SetTransaction(&form.TransZAVI); });
    Set("TBL_ACADPROD", "TableName", [&] { form.TBL_ACADPROD.SetTableName(table.value("TableName").toString().toStdString()); });
    Set("TBL_ACADPROD", "BufferChunks", [&] { form.TBL_ACADPROD.SetBufferChunks(table.value("BufferChunks").toInt(1000)); });
    Set("TBL_ACADPROD", "ReadOnly", [&] { form.TBL_ACADPROD.SetReadOnly(table.value("ReadOnly").toBool()); });

    // Each query reads its own block of settings, looked up by its component name. A missing
    // ParamCheck defaults to true and a missing BufferChunks to 1000.
    for (db::TIBQuery* q : {&form.Qry_Orcament, &form.Qry_Orcaitem}) {
        const QString name = QString::fromStdString(q->Name());
        const QJsonObject s = settings.value(name).toObject();
        Set(name, "Database", [&] { q->SetDatabase(&form.ConZAVI); });
        Set(name, "Transaction", [&] { q->SetTransaction(&form.TransZAVI); });
        Set(name, "ParamCheck", [&] { q->SetParamCheck(s.value("ParamCheck").toBool(true)); });
        Set(name, "BufferChunks", [&] { q->SetBufferChunks(s.value("BufferChunks").toInt(1000)); });
    }

    // DsProduto must already be non-null here. Its data set is linked last, after the table is
    // fully set.
    Set("DsProduto", "AutoEdit", [&] { form.DsProduto->SetAutoEdit(source.value("AutoEdit").toBool(true)); });
    Set("DsProduto", "DataSet", [&] { form.DsProduto->SetDataSet(&form.TBL_ACADPROD); });
}

}  // namespace zavi::shell
