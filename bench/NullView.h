#pragma once

#include "session/ClientView.h"

// A screen that does nothing: what the dispatcher costs on its own.
class NullView : public ClientView
{
public:
    void AddChatLine(const QString &, ChatLineKind) override {}
    void SetConnectionState(bool) override {}
    void SetConnectedCaption() override {}
    void ShowOnlineList(const Protocol::OnlineList &) override {}
    QString FilterLanguage(const QString &text) const override { return text; }
    bool IgnoreLoginsChecked() const override { return false; }
    bool LanguageFilterChecked() const override { return false; }
    void LightBranch(qint16, qint16) override {}
    void ResetLights() override {}
    void StartGameClock(qint16) override {}
    void PlayGameSound(Rules::GameSound) override {}
    void AutoJoin() override {}
    void ShowResearchPoints(double) override {}
    void ShowStatistics(const Protocol::StatisticsReply &) override {}
    void ShowNews(const QString &) override {}
    void ShowTournamentInfo(const Protocol::TournamentInfo &) override {}
    void ShowTournamentTeams(const Protocol::TournamentTeams &) override {}
    void ShowTeamNames(const Protocol::TeamNames &) override {}
};
