#pragma once

#include <QList>
#include <QString>

// Line kinds of the chat pane.
enum ChatLineKind : int {
    Chat = 0,
    Announcement = 1,
    Admin = 2,
    Black = 3,
    Tell = 4,
    Team = 5,
    Pln = 6,
};

// One record of the online list as the server sent it. Fields that a short record lacks stay
// empty; the colour code is the text of the record's second field.
struct OnlineEntry
{
    QString key;
    QString name;
    QString colourCode;
    QString level;
    bool marked = false;
};

// What the dispatcher and the connection do to the screen. The main window implements it by
// delegating to the objects that own the controls; tests use a recording implementation.
class ClientView
{
public:
    virtual ~ClientView() = default;

    // Lobby
    virtual void AddChatLine(const QString &text, int kind) = 0;
    virtual void SetConnectionState(bool connected) = 0;
    // The caption alone, as the connect event writes it; Connected and the menu stay as they are.
    virtual void SetConnectedCaption() = 0;
    virtual void ShowOnlineList(const QList<OnlineEntry> &entries) = 0;
    virtual QString FilterLanguage(const QString &text) const = 0;
    virtual bool IgnoreLoginsChecked() const = 0;
    virtual bool LanguageFilterChecked() const = 0;

    // Game board
    virtual void LightBranch(qint16 branch, qint16 level) = 0;
    virtual void ResetLights() = 0;
    virtual void StartGameClock(qint16 seconds) = 0;
    // Reads the payload only when "Sounds" is checked; a payload that is not a number then
    // throws ProtocolError.
    virtual void PlayGameSound(const QString &payload) = 0;
    virtual void AutoJoin() = 0;
    virtual void ShowResearchPoints(const QString &points) = 0;

    // Side windows
    virtual void ShowStatistics(const QString &payload) = 0;
    virtual void ShowNews(const QString &text) = 0;
    virtual void ShowTournamentInfo(const QString &payload) = 0;
    virtual void ShowTournamentTeams(const QString &payload) = 0;
    virtual void ShowTeamNames(const QString &payload) = 0;
};
