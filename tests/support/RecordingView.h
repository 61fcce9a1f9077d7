#pragma once

#include "session/ClientView.h"

#include <QStringList>

// A ClientView that writes down every call as one line of text, for dispatcher tests.
class RecordingView : public ClientView
{
public:
    QStringList calls;
    QList<OnlineEntry> onlineList;
    bool ignoreLogins = false;
    bool languageFilter = false;
    bool sounds = true;

    void AddChatLine(const QString &text, int kind) override;
    void SetConnectionState(bool connected) override;
    void SetConnectedCaption() override;
    void ShowOnlineList(const QList<OnlineEntry> &entries) override;
    QString FilterLanguage(const QString &text) const override;
    bool IgnoreLoginsChecked() const override { return ignoreLogins; }
    bool LanguageFilterChecked() const override { return languageFilter; }
    void LightBranch(qint16 branch, qint16 level) override;
    void ResetLights() override;
    void StartGameClock(qint16 seconds) override;
    void PlayGameSound(const QString &payload) override;
    void AutoJoin() override;
    void ShowResearchPoints(const QString &points) override;
    void ShowStatistics(const QString &payload) override;
    void ShowNews(const QString &text) override;
    void ShowTournamentInfo(const QString &payload) override;
    void ShowTournamentTeams(const QString &payload) override;
    void ShowTeamNames(const QString &payload) override;
};
