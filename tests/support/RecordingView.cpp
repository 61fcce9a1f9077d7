/*
 * Turns the calls of the dispatcher into lines of text in the order they arrive, so that a test
 * can compare a whole sequence at once. Language filtering adds no line of its own: it wraps the
 * text it is given, and the wrapping shows up in whatever the caller does with the result.
 */
#include "support/RecordingView.h"

using namespace Qt::Literals::StringLiterals;

void RecordingView::AddChatLine(QStringView text, ChatLineKind kind)
{
    // The text is put in last, so a "%1" inside a chat line stays as it is.
    calls << u"chat %1 %2"_s.arg(int(kind)).arg(text);
}

void RecordingView::SetConnectionState(bool connected)
{
    calls << u"state %1"_s.arg(connected ? u"True" : u"False");
}

void RecordingView::SetConnectedCaption()
{
    calls << u"caption"_s;
}

void RecordingView::ShowOnlineList(const Protocol::OnlineList &list)
{
    // The line below holds just the number of players; the list is kept for describe() to show in
    // full.
    onlineList = list;
    calls << u"online %1"_s.arg(list.players.size());
}

QString RecordingView::FilterLanguage(QString text) const
{
    // "hi" becomes "filtered(hi)", which shows that the text passed through the filter, and how
    // often.
    return u"filtered(" + text + u')';
}

void RecordingView::LightBranch(qint16 branch, qint16 level)
{
    calls << u"light %1 %2"_s.arg(branch).arg(level);
}

void RecordingView::ResetLights()
{
    calls << u"reset"_s;
}

void RecordingView::StartGameClock(qint16 seconds)
{
    calls << u"clock %1"_s.arg(seconds);
}

void RecordingView::PlayGameSound(Rules::GameSound sound)
{
    calls << u"sound %1"_s.arg(int(sound));
}

void RecordingView::AutoJoin()
{
    calls << u"autojoin"_s;
}

void RecordingView::ShowResearchPoints(double points)
{
    // 17 significant digits tell any two different doubles apart; 0.1 is written as
    // 0.10000000000000001.
    calls << u"points %1"_s.arg(QString::number(points, 'g', 17));
}

void RecordingView::ShowStatistics(const Protocol::StatisticsReply &reply)
{
    calls << u"stats "_s + describe(reply);
}

void RecordingView::ShowNews(QString text)
{
    calls << u"news "_s + text;
}

void RecordingView::ShowTournamentInfo(const Protocol::TournamentInfo &info)
{
    calls << u"tif "_s + info.values.join(u'|');
}

void RecordingView::ShowTournamentTeams(const Protocol::TournamentTeams &teams)
{
    QStringList rows;
    // A row with index 2 and text "Red" becomes "S2=Red".
    for (const Protocol::TournamentTeams::Row &row : teams.rows)
        rows << u"S%1=%2"_s.arg(row.index).arg(row.text);
    calls << u"ttm "_s + rows.join(u'|');
}

void RecordingView::ShowTeamNames(const Protocol::TeamNames &names)
{
    calls << u"tdd "_s + names.names.join(u'|');
}

QStringList RecordingView::describe(const Protocol::OnlineList &list)
{
    QStringList out;
    for (const Protocol::OnlineList::Player &p : list.players) {
        out << u"O%1|%2|%3|%4|%5"_s.arg(p.index).arg(p.name).arg(p.colourCode).arg(p.level)
                   .arg(p.marked ? u"marked" : u"plain");
    }
    if (!list.complete)
        out << u"(cut)"_s;
    return out;
}

QString RecordingView::describe(const Protocol::StatisticsReply &reply)
{
    QStringList parts{reply.name};
    parts += reply.figures;
    // Awards that are present but empty give "awards " with nothing behind it, which differs from
    // "no awards".
    if (reply.awards) {
        QStringList codes;
        for (const int code : *reply.awards)
            codes << QString::number(code);
        parts << u"awards "_s + codes.join(u',');
    } else {
        parts << u"no awards"_s;
    }
    return parts.join(u'|');
}
