#pragma once

#include "session/ChatLineKind.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// Deterministic inputs shared by the benchmarks and their baselines.
namespace BenchData {

// The first count messages of a fixed mix that repeats every 100 messages: 69 chat lines of the
// seven kinds, one online list of 200 or 201 players and 30 game messages. Every prefix of a multiple
// of 100 messages holds the same mix. Each online list differs from the one before it by one
// player, who went or came back.
QByteArray inboundStream(int count);

// The payload of an online list (without its tag) of the given number of players, with every
// colour code and every ninth player marked; the player numbered `absent` is left out.
QString onlinePayload(int players, int absent = -1);

// One row of the online list as a bare tree fill shows it.
struct OnlineRow
{
    QString name;
    QString level;
    QColor colour;
    bool bold = false;
};
QList<OnlineRow> onlineRows(int players);

// The i-th line of the chat benchmark: a named kind, "name: text".
QString chatLine(int i);
// The same, every tenth line naming the player at its end.
QString chatLineNaming(int i, const QString &player);
ChatLineKind chatKind(int i);
QColor chatNameColour(ChatLineKind kind);
QColor chatRestColour(ChatLineKind kind);

} // namespace BenchData
