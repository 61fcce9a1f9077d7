#include "windows/SideWindow.h"

#include "ui/TextFit.h"

#include <QCloseEvent>

SideWindow::SideWindow(Session &session, Connection &connection, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_session(session)
    , m_connection(connection)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void SideWindow::open()
{
    // The first showing centres the window over its owner, as dialogs open.
    if (!m_placed) {
        m_placed = true;
        // Laid out for a smaller font than the desktop's, it grows until its texts are whole.
        TextFit::growToFit(this);
        if (const QWidget *owner = parentWidget())
            move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

QString SideWindow::literalCaption(const QString &text)
{
    QString caption = text;
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
}

void SideWindow::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void SideWindow::closeEvent(QCloseEvent *event)
{
    // Set while a QPointer to the window is still non-null, so that load creates a new window
    // instead of returning this one.
    m_unloaded = true;
    event->accept();
}
