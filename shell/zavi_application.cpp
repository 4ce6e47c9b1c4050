#include "zavi_application.h"

#include "shell/unhandled_error.h"

#include <QFont>
#include <QIcon>

// The resources live in a static library; they are registered explicitly.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace zavi::shell {

void InitShellResources() { InitResources(); }

ZaviApplication::ZaviApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InitResources();
    setApplicationVersion(ZAVI_VERSION);
    // The window's fonts are Windows fonts; where they are missing, the closest at hand.
    QFont::insertSubstitutions("MS Sans Serif", {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"});
    QFont::insertSubstitutions("Tahoma", {"DejaVu Sans", "Verdana", "Liberation Sans"});
    setWindowIcon(QIcon(":/MAINICON"));
}

bool ZaviApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUnhandledError(std::current_exception());
        return true;
    }
}

}  // namespace zavi::shell
