#pragma once

#include "filter/LanguageFilter.h"
#include "session/ClientView.h"

// A screen that does nothing with what it is given: what the dispatcher costs on its own. Its
// options are the program's defaults, so chat lines go through the language filter with the
// built-in word list, as the main window filters them.
class NullView : public ClientView
{
public:
    void AddChatLine(QStringView, ChatLineKind) override {}
    void SetConnectionState(bool) override {}
    void SetConnectedCaption() override {}
    void ShowOnlineList(const Protocol::OnlineList &) override {}
    QString FilterLanguage(QString text) const override { return m_filter.apply(std::move(text)); }
    bool IgnoreLoginsChecked() const override { return false; }
    bool LanguageFilterChecked() const override { return true; }
    void LightBranch(qint16, qint16) override {}
    void ResetLights() override {}
    void StartGameClock(qint16) override {}
    void PlayGameSound(Rules::GameSound) override {}
    void AutoJoin() override {}
    void ShowResearchPoints(double) override {}
    void ShowStatistics(const Protocol::StatisticsReply &) override {}
    void ShowNews(QString) override {}
    void ShowTournamentInfo(const Protocol::TournamentInfo &) override {}
    void ShowTournamentTeams(const Protocol::TournamentTeams &) override {}
    void ShowTeamNames(const Protocol::TeamNames &) override {}

private:
    LanguageFilter m_filter{LanguageFilter::defaultWordList()};
};
