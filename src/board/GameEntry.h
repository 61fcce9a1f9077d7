#pragma once

#include <QObject>

class Connection;
class QAction;

// Joining a game: "Enter Game" asks for the next game by hand, AutoJoin does so when the board
// is cleared and "Auto Ready" is checked. Both need the socket connected and send "[jon]".
class GameEntry : public QObject
{
    Q_OBJECT

public:
    GameEntry(Connection &connection, QAction *mnuCity, QAction *mAuto, QObject *parent = nullptr);

    void AutoJoin();

private:
    void mnuCity_Click();

    Connection &m_connection;
    QAction *m_auto;
};
