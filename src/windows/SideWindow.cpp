#include "windows/SideWindow.h"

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
    m_unloaded = true;
    event->accept();
}
