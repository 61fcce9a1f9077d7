/*
 * Sends the same join request from two triggers: the menu action, and AutoJoin(), which also needs
 * the checkable action to be on. Without a connected socket either one does nothing, and the
 * request is not kept for later.
 */
#include "board/GameEntry.h"

#include "session/Connection.h"
#include "session/Protocol.h"

#include <QAction>

GameEntry::GameEntry(Connection &connection, QAction *mnuCity, QAction *mAuto, QObject *parent)
    : QObject(parent), m_connection(connection), m_auto(mAuto)
{
    setObjectName(QStringLiteral("GameEntry"));
    connect(mnuCity, &QAction::triggered, this, &GameEntry::mnuCity_Click);
}

void GameEntry::AutoJoin()
{
    if (m_auto->isChecked() && m_connection.socketConnected())
        m_connection.SendServerMessage(Protocol::build(Protocol::PlainRequest::Join));
}

void GameEntry::mnuCity_Click()
{
    if (m_connection.socketConnected())
        m_connection.SendServerMessage(Protocol::build(Protocol::PlainRequest::Join));
}
