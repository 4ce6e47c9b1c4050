#pragma once
// The send assistant: who is sending, what the operator was doing, and whether a screenshot
// of the window goes with the report.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace zavi::shell::crash {

class SendAssistant : public QDialog {
public:
    explicit SendAssistant(QWidget* parent);
    QString ContactName() const;
    QString ContactEmail() const;
    QString WhatWasDone() const;
    bool AttachScreenshot() const;
    // The report with the contact and the description added.
    QString Complete(const QString& report) const;

private:
    QLineEdit* name_;
    QLineEdit* email_;
    QPlainTextEdit* description_;
    QCheckBox* screenshot_;
};

}  // namespace zavi::shell::crash
