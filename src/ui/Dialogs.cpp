/*
 * Shows message boxes through one helper, run, which blocks in its own event loop until the box
 * closes and returns the button chosen.
 */
#include "ui/Dialogs.h"

namespace Dialogs {
namespace {

int run(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title.isEmpty() ? applicationTitle() : title, text, buttons, parent);
    // The default format would guess, and show text that looks like HTML as formatted.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace

QString applicationTitle()
{
    return QStringLiteral("Brisklore");
}

void message(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon)
{
    run(parent, text, title, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool question(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon)
{
    // Escape counts as No, so it gives false.
    return run(parent, text, title, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

} // namespace Dialogs
