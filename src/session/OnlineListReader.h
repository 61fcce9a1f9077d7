#pragma once

#include "session/Protocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// Reads each online list against the one read before it. The server sends the whole list again
// on every change, and a change is mostly one player who came or left or whose level moved: the
// records before the first character that differs and after the last one are the players read
// last time (those after it at an index moved by the records that came or went), kept as they
// are; only the records between are read, and put in the place of those they replace. A list
// whose records differ everywhere is read as a whole, its names and levels shared with the list
// before where they read the same.
//
// Lists are compared as they came off the wire, before they are decoded: every byte is one
// character and the separators are bytes of their own, so a position in the bytes is the same
// position in the text. Only the records that are read are decoded.
class OnlineListReader
{
public:
    // The list the payload's bytes give; it stays valid until the next read.
    const Protocol::OnlineList &read(QByteArrayView payload);

private:
    using Player = Protocol::OnlineList::Player;

    // A list is kept to be compared with the next one while it holds no more records than four
    // times its players and this many more.
    static constexpr std::size_t KeptRecordsOver = 4096;

    // Reads the whole payload anew, noting where its records start when it is to be kept.
    void readWhole(QByteArrayView payload, bool keepStarts = true);
    // Drops the list read last: the next one is read whole.
    void forget();
    // Reads the records of the payload from the one that starts at `from` (its index `index`) up to
    // the one that starts at `to`, or to the end, into m_readPlayers and m_readStarts, sharing
    // names and levels with the players of the list before from `match` to `matchEnd`; returns
    // the index after the last record read.
    qsizetype readRecords(QByteArrayView payload, qsizetype from, qsizetype to, qsizetype index, bool &complete,
                          qsizetype match, qsizetype matchEnd, bool keepStarts = true);

    Protocol::OnlineList m_list;        // the list read last
    bool m_read = false;                // a list has been read
    QByteArray m_payload;               // its payload, as it came
    QString m_text;                     // the records being read, decoded
    std::vector<qsizetype> m_starts;    // where each of its records starts in it
    // What the records read anew give, before it takes its place in the list.
    QList<Player> m_readPlayers;
    std::vector<qsizetype> m_readStarts;
};
