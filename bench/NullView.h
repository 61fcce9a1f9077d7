#pragma once

#include "session/ClientView.h"

// A screen that does nothing: what the dispatcher costs on its own.
class NullView : public ClientView
{
public:
    void AddChatLine(const QString &, int) override {}
    void SetConnectionState(bool) override {}
    void SetConnectedCaption() override {}
    void ShowOnlineList(const QList<OnlineEntry> &) override {}
    QString FilterLanguage(const QString &text) const override { return text; }
    bool IgnoreLoginsChecked() const override { return false; }
    bool LanguageFilterChecked() const override { return false; }
    void LightBranch(qint16, qint16) override {}
    void ResetLights() override {}
    void StartGameClock(qint16) override {}
    void PlayGameSound(const QString &) override {}
    void AutoJoin() override {}
    void ShowResearchPoints(const QString &) override {}
    void ShowStatistics(const QString &) override {}
    void ShowNews(const QString &) override {}
    void ShowTournamentInfo(const QString &) override {}
    void ShowTournamentTeams(const QString &) override {}
    void ShowTeamNames(const QString &) override {}
};
