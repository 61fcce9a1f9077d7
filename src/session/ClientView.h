#pragma once

#include "session/ChatLineKind.h"
#include "session/Protocol.h"
#include "session/Rules.h"

#include <QString>

// What the dispatcher and the connection do to the screen. Every value is typed and already
// parsed: no implementation reads a field of the wire. The main window implements it by
// delegating to the objects that own the controls; tests use a recording implementation.
class ClientView
{
public:
    virtual ~ClientView() = default;

    // What one read of the connection brings is handled between these two calls. The view may
    // hold back chat lines until the end and show them together, as long as everything it shows
    // keeps the order of the messages: any other effect it is asked for in between comes after
    // the lines before it. Batches may nest (a box opened by a handler runs the event loop); each
    // end shows what is held. Views that show each line at once need not implement them.
    virtual void beginBatch() {}
    virtual void endBatch() {}

    // Opens a batch for the lifetime of the guard.
    class Batch
    {
    public:
        explicit Batch(ClientView &view) : m_view(view) { m_view.beginBatch(); }
        ~Batch() { m_view.endBatch(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        ClientView &m_view;
    };

    // How much of a long chat line or login notice reaches the view. A window shows no more than
    // its first few thousand characters (the rest stands cut); a line longer than this is handed on
    // as its first LongTextKept characters followed, when its first ':' lies beyond them, by that
    // ':' (it decides the colours of what is shown), so a huge line is neither decoded nor copied
    // whole. The view must need nothing of a line beyond this to show it as it would show it whole.
    static constexpr qsizetype LongTextKept = 64 * 1024;

    // Text handed over as a view is read during the call only: a view that keeps it keeps a copy.
    // Text handed over as a value is the callee's own.

    // Lobby
    virtual void AddChatLine(QStringView text, ChatLineKind kind) = 0;
    virtual void SetConnectionState(bool connected) = 0;
    // The caption alone, as the connect event writes it; Connected and the menu stay as they are.
    virtual void SetConnectedCaption() = 0;
    // Replaces the list; a list that is not complete is shown with the players it holds.
    virtual void ShowOnlineList(const Protocol::OnlineList &list) = 0;
    // The line with the listed words masked; the text is the callee's own (what comes back may be
    // the same string).
    virtual QString FilterLanguage(QString text) const = 0;
    virtual bool IgnoreLoginsChecked() const = 0;
    virtual bool LanguageFilterChecked() const = 0;

    // Game board
    virtual void LightBranch(qint16 branch, qint16 level) = 0;
    virtual void ResetLights() = 0;
    virtual void StartGameClock(qint16 seconds) = 0;
    // Plays only while "Sounds" is checked.
    virtual void PlayGameSound(Rules::GameSound sound) = 0;
    virtual void AutoJoin() = 0;
    virtual void ShowResearchPoints(double points) = 0;

    // Side windows; a reply that is not complete fills what it holds.
    virtual void ShowStatistics(const Protocol::StatisticsReply &reply) = 0;
    virtual void ShowNews(QString text) = 0;
    virtual void ShowTournamentInfo(const Protocol::TournamentInfo &info) = 0;
    virtual void ShowTournamentTeams(const Protocol::TournamentTeams &teams) = 0;
    virtual void ShowTeamNames(const Protocol::TeamNames &names) = 0;
};
