/*
 * A modal form that asks the operator for a name, an e-mail address and what they were doing, and
 * whether to attach a screenshot. The send button accepts the dialog and cancel rejects it. After
 * exec, the caller reads the fields through the getters and uses Complete to append them to the
 * report text. The getters read the live widgets, so they must be called before the dialog is
 * destroyed.
 */
#include "send_assistant.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zavi::shell::crash {

SendAssistant::SendAssistant(QWidget* parent) : QDialog(parent) {
    setObjectName("SendAssistant");
    setWindowTitle("send bug report");
    setModal(true);
    name_ = new QLineEdit;
    name_->setObjectName("ContactName");
    email_ = new QLineEdit;
    email_->setObjectName("ContactEmail");
    description_ = new QPlainTextEdit;
    description_->setObjectName("WhatWasDone");
    screenshot_ = new QCheckBox("attach a screenshot of the window");
    screenshot_->setObjectName("AttachScreenshot");
    // The screenshot goes with the report unless the operator unchecks it.
    screenshot_->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow("your name:", name_);
    form->addRow("your e-mail address:", email_);
    form->addRow("what were you doing when the error occurred?", description_);
    // A row with a single widget spans both columns of the form.
    form->addRow(screenshot_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("send", QDialogButtonBox::AcceptRole)->setObjectName("SendNow");
    buttons->addButton("cancel", QDialogButtonBox::RejectRole);
    // Only the send button makes exec return Accepted; cancel, Esc and the close box reject.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("The bug report will be handed to your mail program."));
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString SendAssistant::ContactName() const { return name_->text(); }
QString SendAssistant::ContactEmail() const { return email_->text(); }
QString SendAssistant::WhatWasDone() const { return description_->toPlainText(); }
bool SendAssistant::AttachScreenshot() const { return screenshot_->isChecked(); }

QString SendAssistant::Complete(const QString& report) const {
    // The lines are appended right after report, so the report should end with a newline. Empty
    // fields are still written, for example "contact name     : " with nothing after it. The
    // description, which may span several lines, starts on its own line under its label.
    return report + "contact name     : " + ContactName() + "\ncontact e-mail   : " + ContactEmail() +
           "\nwhat was done    :\n" + WhatWasDone() + "\n";
}

}  // namespace zavi::shell::crash
