#include "windows/frmNews.h"

#include "session/Connection.h"
#include "session/Protocol.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

frmNews::frmNews(Session &session, Connection &connection, QWidget *owner)
    : SideWindow(session, connection, owner)
{
    setObjectName(QStringLiteral("frmNews"));
    setWindowTitle(QStringLiteral("News"));
    setClientSize(ClientWidth, ClientHeight);

    frmBorder = new QGroupBox(this);
    frmBorder->setObjectName(QStringLiteral("frmBorder"));
    frmBorder->setGeometry(8, 0, 297, 265);
    frmBorder->setAccessibleName(QStringLiteral("News"));

    rbNews = new QPlainTextEdit(frmBorder);
    rbNews->setObjectName(QStringLiteral("rbNews"));
    rbNews->setGeometry(8, 16, 281, 209);
    rbNews->setAccessibleName(QStringLiteral("News text"));
    rbNews->setReadOnly(true);
    rbNews->setUndoRedoEnabled(false);

    btnClose = new QPushButton(QStringLiteral("Close"), frmBorder);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(224, 232, 65, 25);
    connect(btnClose, &QPushButton::clicked, this, &frmNews::btnClose_Click);

    Form_Load();
}

void frmNews::Form_Load()
{
    if (m_connection.loggedIn())
        m_connection.SendServerMessage(Protocol::build(Protocol::PlainRequest::News));
}

void frmNews::ShowNews(const QString &text)
{
    rbNews->setPlainText(text);
}

void frmNews::btnClose_Click()
{
    close();
}
