#pragma once
// The application object. Qt does not let exceptions cross its event loop, so every error
// that leaves an event handler is caught where the event is dispatched and goes to the
// unhandled-error handling; the loop then carries on.

#include <QApplication>

namespace zavi::shell {

// Registers the window's stored definition and icon; may run before the application exists.
void InitShellResources();

class ZaviApplication : public QApplication {
public:
    ZaviApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zavi::shell
