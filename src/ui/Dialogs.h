#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Modal message boxes of the client. Texts are always shown as plain text, since they may hold
// names typed by players.
namespace Dialogs {

// The application title, the product name.
QString applicationTitle();

// A message with one OK button; an empty title means the application title.
void message(QWidget *parent, const QString &text, const QString &title = {},
             QMessageBox::Icon icon = QMessageBox::NoIcon);

// A Yes/No question; true only for Yes. Yes is the default button.
bool question(QWidget *parent, const QString &text, const QString &title = {},
              QMessageBox::Icon icon = QMessageBox::NoIcon);

} // namespace Dialogs
