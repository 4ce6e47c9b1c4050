#pragma once
// The settings of the window's non-visual components, stored with the window's definition as
// a resource compiled into the program, and applied while the window is built. On Linux,
// ZAVI_DATABASE replaces the stored database name and ISC_PASSWORD supplies the password.

#include <QJsonObject>
#include <QString>

namespace zavi::shell {

class TForm1;

// The stored definition of the components, as one JSON object per component name.
QJsonObject StoredComponentSettings();

// Applies them to the window's components, connection first. A setting that
// cannot be applied raises EReadError "Error reading Component.Property: message".
void ApplyStoredSettings(TForm1& form, const QJsonObject& settings);

}  // namespace zavi::shell
