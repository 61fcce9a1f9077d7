#pragma once

#include "session/Protocol.h"
#include "session/Rules.h"
#include "windows/SideWindow.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;

// "Tournament Window": the current tournament, creating and joining a team, managing it and,
// for administrators, running the tournament. Every action sends one request; what it shows
// comes from the server's replies through the three fill operations.
class frmTournament : public SideWindow
{
    Q_OBJECT

public:
    frmTournament(Session &session, Connection &connection, QWidget *owner);

    // Entry fee, purse, teams and players: all four boxes are emptied, then those the reply
    // holds are filled, so that a short reply leaves no figure of an earlier one behind.
    void ShowTournamentInfo(const Protocol::TournamentInfo &info);
    // One row per team-list row, keyed "S" and the record's index. Every figure, row and name
    // too long to lay out quickly is shown cut (Text::cutForDisplay).
    void ShowTournamentTeams(const Protocol::TournamentTeams &teams);
    // The team names offered by cmbTeam.
    void ShowTeamNames(const Protocol::TeamNames &names);
    // Shows the Admin tab exactly while the user's level is AdminLevel or more; called at the load
    // and whenever a log-in may have changed the level. A page that goes with its tab gives way
    // to the Information page, without a request.
    void FollowUserLevel();

    // The players from this level on may run tournaments.
    static constexpr qint16 AdminLevel = Rules::AdministratorLevel;
    // The key of a row of lstTeams.
    static constexpr int KeyRole = Qt::UserRole;
    // The whole text of a row of lstTeams, and of a team name of cmbTeam that is shown cut; the
    // requests made from a row or a picked name carry it.
    static constexpr int FullTextRole = Qt::UserRole + 1;

    static constexpr int ClientWidth = 352;
    static constexpr int ClientHeight = 272;

private:
    // The controls, by their object names (the tests find them by those).
    QTabBar *TStrip = nullptr;
    QFrame *TStripPanel = nullptr;

    QGroupBox *fInfo = nullptr;
    QLineEdit *iEntryFee = nullptr;
    QLineEdit *txtPurse = nullptr;
    QLineEdit *iMaxTeams = nullptr;
    QLineEdit *iMaxPlayers = nullptr;
    QComboBox *cmbTeam = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *Command4 = nullptr;

    QGroupBox *fTeams = nullptr;
    QTreeWidget *lstTeams = nullptr;
    QPushButton *KickPlayer = nullptr;
    QPushButton *btnDisband = nullptr;

    QGroupBox *fAdmin = nullptr;
    QLineEdit *EntryFee = nullptr;
    QLineEdit *MaxTeams = nullptr;
    QLineEdit *MaxPlayers = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;

    enum Page { InfoPage, TeamsPage, AdminPage };

    void buildControls();
    void Form_Load();
    void TStrip_Click();
    void showPage(Page page);
    int adminTabIndex() const;
    void Command4_Click();
    void btnDisband_Click();
    void KickPlayer_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // Sends only while the socket is connected.
    void send(const QByteArray &message);
    // The whole text of the selected row of lstTeams.
    QString selectedTeamRow(bool *found) const;
    // The team name of a request: the whole name of the list's entry when shown is a cut one.
    QString fullTeamName(const QString &shown) const;
};
