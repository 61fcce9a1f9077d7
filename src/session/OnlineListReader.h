#pragma once

#include "session/Protocol.h"

#include <QString>
#include <QStringView>

#include <vector>

// Reads each online list against the one read before it. The server sends the whole list again
// on every change, and a change is mostly one player who came or left or whose level moved: the
// records before the first character that differs and after the last one are the players read
// last time (those after it at an index moved by the records that came or went), taken over
// whole; only the records between are read. A list whose records differ everywhere is read as
// a whole, its names and levels shared with the list before where they read the same.
class OnlineListReader
{
public:
    // The list the payload gives; it stays valid until the next read.
    const Protocol::OnlineList &read(QStringView payload);

private:
    using Player = Protocol::OnlineList::Player;

    Protocol::OnlineList m_lists[2];
    int m_last = 0;                     // the list read last
    bool m_read = false;                // a list has been read
    QString m_payload;                  // the payload of the list read last
    std::vector<qsizetype> m_starts;    // where each of its records starts in it
    std::vector<qsizetype> m_newStarts; // the same for the list being read
};
