#pragma once
// The information dialog of the run's messages: title "Information", the information icon,
// the text and one default "OK"; modal, centred on the monitor of the main window. OK (click,
// Enter, Space), Esc and the close box all close it.

#include <QString>

class QWidget;

namespace zavi::shell {

void ShowInformation(QWidget* mainWindow, const QString& text);

}  // namespace zavi::shell
