#pragma once

#include "session/ClientView.h"

#include <QStringList>

// A ClientView that writes down every call as one line of text, for dispatcher tests. Typed
// values are written with their parts separated by "|" (a list by ","), so that a test compares
// whole parsed results.
class RecordingView : public ClientView
{
public:
    QStringList calls;
    Protocol::OnlineList onlineList;
    bool ignoreLogins = false;
    bool languageFilter = false;

    void AddChatLine(QStringView text, ChatLineKind kind) override;
    void SetConnectionState(bool connected) override;
    void SetConnectedCaption() override;
    void ShowOnlineList(const Protocol::OnlineList &list) override;
    QString FilterLanguage(QString text) const override;
    bool IgnoreLoginsChecked() const override { return ignoreLogins; }
    bool LanguageFilterChecked() const override { return languageFilter; }
    void LightBranch(qint16 branch, qint16 level) override;
    void ResetLights() override;
    void StartGameClock(qint16 seconds) override;
    void PlayGameSound(Rules::GameSound sound) override;
    void AutoJoin() override;
    void ShowResearchPoints(double points) override;
    void ShowStatistics(const Protocol::StatisticsReply &reply) override;
    void ShowNews(QString text) override;
    void ShowTournamentInfo(const Protocol::TournamentInfo &info) override;
    void ShowTournamentTeams(const Protocol::TournamentTeams &teams) override;
    void ShowTeamNames(const Protocol::TeamNames &names) override;

    // "O1|Ann|3|12|marked" for each player, and "(cut)" after the last one of a list that was not
    // complete.
    static QStringList describe(const Protocol::OnlineList &list);
    // "Ann|Red|17|...|awards 6,11" ("no awards" when the reply ended before them).
    static QString describe(const Protocol::StatisticsReply &reply);
};
