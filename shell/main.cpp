// zavi-gerar-orcamentos: the application, then the main window from its stored definition,
// then the message loop until the window is closed.

#include "shell/form1.h"
#include "shell/unhandled_error.h"
#include "shell/zavi_application.h"

#include <memory>

int main(int argc, char** argv) {
    zavi::shell::ZaviApplication app(argc, argv);
    std::unique_ptr<zavi::shell::TForm1> form;
    try {
        form = std::make_unique<zavi::shell::TForm1>();
    } catch (...) {
        // A window that cannot be built is reported, and the program ends without it.
        zavi::shell::ReportUnhandledError(std::current_exception());
        return 1;
    }
    form->show();
    const int code = app.exec();
    form.reset();  // the components end their work: commit, detach
    return code;
}
