/*
 * Shows a message in an application-modal information box with one OK button, centred on the main
 * window's screen. ShowInformation keeps the box on the stack and blocks in the box's own event
 * loop until it closes.
 */
#include "information_dialog.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace zavi::shell {

namespace {

class InformationBox : public QMessageBox {
public:
    InformationBox(QWidget* mainWindow, const QString& text)
        : QMessageBox(QMessageBox::Information, "Information", text, QMessageBox::NoButton, mainWindow),
          mainWindow_(mainWindow) {
        setObjectName("InformationDialog");
        QPushButton* ok = addButton("OK", QMessageBox::AcceptRole);
        setDefaultButton(ok);
        setEscapeButton(ok);
        setWindowModality(Qt::ApplicationModal);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // Centring runs after the base showEvent, when rect() already has the laid-out size.
        // Without a main window, the box's own screen is used.
        QScreen* screen = mainWindow_ ? mainWindow_->screen() : this->screen();
        if (screen) move(screen->availableGeometry().center() - rect().center());
    }

private:
    QWidget* mainWindow_;
};

}  // namespace

void ShowInformation(QWidget* mainWindow, const QString& text) {
    InformationBox box(mainWindow, text);
    box.exec();  // returns however the box was closed
}

}  // namespace zavi::shell
