#pragma once

#include "session/Protocol.h"

#include <QString>
#include <QStringView>

#include <vector>

// Reads each online list against the one read before it. The server sends the whole list again
// on every change, and a change is mostly one player who came or left or whose level moved: the
// records before the first character that differs and after the last one are the players read
// last time (those after it at an index moved by the records that came or went), kept as they
// are; only the records between are read, and put in the place of those they replace. A list
// whose records differ everywhere is read as a whole, its names and levels shared with the list
// before where they read the same.
class OnlineListReader
{
public:
    // The list the payload gives; it stays valid until the next read.
    const Protocol::OnlineList &read(QStringView payload);

private:
    using Player = Protocol::OnlineList::Player;

    // Reads the whole payload anew.
    void readWhole(QStringView payload);

    Protocol::OnlineList m_list;        // the list read last
    bool m_read = false;                // a list has been read
    QString m_payload;                  // its payload
    std::vector<qsizetype> m_starts;    // where each of its records starts in it
    // What the records read anew give, before it takes its place in the list.
    QList<Player> m_readPlayers;
    std::vector<qsizetype> m_readStarts;
};
