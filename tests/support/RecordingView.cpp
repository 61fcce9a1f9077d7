#include "support/RecordingView.h"

#include "session/Fields.h"

void RecordingView::AddChatLine(const QString &text, int kind)
{
    calls << QStringLiteral("chat %1 %2").arg(kind).arg(text);
}

void RecordingView::SetConnectionState(bool connected)
{
    calls << QStringLiteral("state %1").arg(connected ? u"True" : u"False");
}

void RecordingView::SetConnectedCaption()
{
    calls << QStringLiteral("caption");
}

void RecordingView::ShowOnlineList(const QList<OnlineEntry> &entries)
{
    onlineList = entries;
    calls << QStringLiteral("online %1").arg(entries.size());
}

QString RecordingView::FilterLanguage(const QString &text) const
{
    return u"filtered(" + text + u')';
}

void RecordingView::LightBranch(qint16 branch, qint16 level)
{
    calls << QStringLiteral("light %1 %2").arg(branch).arg(level);
}

void RecordingView::ResetLights()
{
    calls << QStringLiteral("reset");
}

void RecordingView::StartGameClock(qint16 seconds)
{
    calls << QStringLiteral("clock %1").arg(seconds);
}

void RecordingView::PlayGameSound(const QString &payload)
{
    if (!sounds)
        return;
    calls << QStringLiteral("sound %1").arg(Fields::number(payload));
}

void RecordingView::AutoJoin()
{
    calls << QStringLiteral("autojoin");
}

void RecordingView::ShowResearchPoints(const QString &points)
{
    calls << QStringLiteral("points %1").arg(points);
}

void RecordingView::ShowStatistics(const QString &payload)
{
    calls << QStringLiteral("stats %1").arg(payload);
}

void RecordingView::ShowNews(const QString &text)
{
    calls << QStringLiteral("news %1").arg(text);
}

void RecordingView::ShowTournamentInfo(const QString &payload)
{
    calls << QStringLiteral("tif %1").arg(payload);
}

void RecordingView::ShowTournamentTeams(const QString &payload)
{
    calls << QStringLiteral("ttm %1").arg(payload);
}

void RecordingView::ShowTeamNames(const QString &payload)
{
    calls << QStringLiteral("tdd %1").arg(payload);
}
