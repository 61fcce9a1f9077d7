/*
 * Builds protocol messages, online-list rows and chat lines by plain arithmetic on an index, with
 * no clock, random source or state kept between calls, so equal arguments give equal data. The
 * stream generator takes its online lists from the payload builder and frames every message
 * through Wire. Payload and rows share the same modulo rules, so player i has the same name, level
 * and mark in both. The chat helpers stand apart from the stream and are combined by the caller
 * through a common line index.
 */
#include "BenchData.h"

#include "session/ClientView.h"
#include "session/Wire.h"

namespace BenchData {
namespace {

constexpr QChar F = QChar(u'\x01');
constexpr QChar R = QChar(u'\x02');

const char16_t *const ChatKinds[] = {u"cht", u"ann", u"adm", u"blk", u"tel", u"tem", u"pln"};

// The colour codes as the server writes them: the eight award colours and one that is none.
QString colourCode(int player)
{
    // Cycles with period 9, in step with the colour table of onlineRows: player 10 gets "2" here
    // and the table's second entry there.
    return QString::number(player % 9 + 1);
}

} // namespace

QByteArray inboundStream(int count)
{
    QByteArray stream;
    stream.reserve(qsizetype(count) * 80);
    for (int i = 0; i < count; ++i) {
        const int slot = i % 100;
        QString message;
        if (slot == 50) {
            // The whole list again, as the server sends it on every change: of 201 players, one
            // goes, and in the next list comes back (a different one each time).
            const int list = i / 100;
            // Odd lists leave a player out, even ones pass -1 and are complete: list 1 drops
            // player 37, list 2 is whole, list 3 drops 111. As 37 and 201 share no factor, 201 odd
            // lists in a row drop 201 different players.
            stream += Wire::buildMessage(u"[onl]", onlinePayload(201, list % 2 ? (list * 37) % 201 : -1));
            continue;
        }
        if (slot % 10 < 7) {
            message = QStringLiteral("[msg]") + QString::fromUtf16(ChatKinds[slot % 7]) + F + QStringLiteral("Player")
                + QString::number(i % 500) + QStringLiteral(": this is chat line ") + QString::number(i % 1000) + F
                + (i % 2 ? QStringLiteral("False") : QStringLiteral("True"));
        } else {
            // Only slots ending in 7, 8 or 9 get here, so the cases are not equally frequent:
            // slots 7, 8 and 9 give 1, 2 and 3, slots 17, 18 and 19 give 5, 0 and 1.
            switch (slot % 6) {
            case 0: message = QStringLiteral("[tim]") + QString::number(i % 300); break;
            case 1: message = QStringLiteral("[upg]") + QString::number(i % 4 + 1) + F + QString::number(i % 4 + 1) + F; break;
            case 2: message = QStringLiteral("[att]") + QString::number(i % 4 + 1) + F + QString::number(i % 3 + 1); break;
            case 3: message = QStringLiteral("[poi]") + QString::number(i % 10000); break;
            case 4: message = QStringLiteral("[sou]") + QString::number(i % 6 + 1); break;
            default: message = QStringLiteral("[log]Player") + QString::number(i % 500) + QStringLiteral(" has logged in."); break;
            }
        }
        // Relies on every tag above being exactly five characters, brackets included.
        stream += Wire::buildMessage(message.first(5), message.sliced(5));
    }
    return stream;
}

QString onlinePayload(int players, int absent)
{
    QString payload;
    payload.reserve(players * 24);
    for (int i = 0; i < players; ++i) {
        if (i == absent)
            continue;
        // Tests the payload, not the index, so leaving out player 0 makes no leading separator.
        if (!payload.isEmpty())
            payload += R;
        payload += QStringLiteral("Player") + QString::number(i) + F + colourCode(i) + F + QString::number(i % 60 + 1) + F
            + (i % 9 == 0 ? u'1' : u'0');
    }
    return payload;
}

QList<OnlineRow> onlineRows(int players)
{
    static const QColor Colours[] = {
        QColor(192, 192, 0), QColor(128, 128, 128), QColor(192, 0, 192), QColor(0, 192, 0), QColor(0, 0, 192),
        QColor(0, 192, 192), QColor(192, 0, 0), QColor(192, 64, 0), QColor(0, 0, 0),
    };
    QList<OnlineRow> rows;
    rows.reserve(players);
    for (int i = 0; i < players; ++i)
        rows.append({QStringLiteral("Player") + QString::number(i), QString::number(i % 60 + 1), Colours[i % 9], i % 9 == 0});
    return rows;
}

QString chatLine(int i)
{
    return QStringLiteral("Player") + QString::number(i % 500) + QStringLiteral(": chat line number ") + QString::number(i)
        + QStringLiteral(" with a few more words in it");
}

QString chatLineNaming(int i, const QString &player)
{
    return i % 10 == 0 ? chatLine(i) + u' ' + player : chatLine(i);
}

ChatLineKind chatKind(int i)
{
    static constexpr ChatLineKind Named[] = {ChatLineKind::Chat, ChatLineKind::Announcement, ChatLineKind::Admin,
                                            ChatLineKind::Tell, ChatLineKind::Team, ChatLineKind::Pln};
    return Named[i % 6];
}

QColor chatNameColour(ChatLineKind kind)
{
    switch (kind) {
    case ChatLineKind::Chat: return QColor(0, 0, 128);
    case ChatLineKind::Announcement: return QColor(0, 128, 128);
    case ChatLineKind::Admin: return QColor(128, 0, 255);
    case ChatLineKind::Tell: return QColor(176, 0, 0);
    case ChatLineKind::Team: return QColor(0, 140, 0);
    // Takes Pln and also any kind not listed, so a new kind gets this colour silently.
    default: return QColor(64, 128, 128);
    }
}

QColor chatRestColour(ChatLineKind kind)
{
    switch (kind) {
    case ChatLineKind::Chat: return QColor(64, 64, 192);
    case ChatLineKind::Announcement: return QColor(0, 164, 164);
    case ChatLineKind::Admin: return QColor(168, 81, 255);
    case ChatLineKind::Tell: return QColor(215, 0, 0);
    case ChatLineKind::Team: return QColor(0, 183, 0);
    default: return QColor(78, 156, 156);
    }
}

} // namespace BenchData
