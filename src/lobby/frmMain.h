#pragma once

#include "filter/LanguageFilter.h"
#include "lobby/IgnoreList.h"
#include "login/LoginRecords.h"
#include "login/OptionActions.h"
#include "login/WebLinks.h"
#include "login/WindowSettings.h"
#include "session/ClientView.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class AboutBox;
class AttentionRequest;
class ChatPane;
class FindBar;
class GameClock;
class GameEntry;
class GameSounds;
class Notifier;
class ResearchBoard;
class PlayerActions;
class SendBox;
class frmLogin;
class frmNews;
class frmSplash;
class frmStats;
class frmTournament;
class Connection;
class CredentialStore;
class SettingsStore;
class Dispatcher;
class OnlineList;
class QAction;
class QComboBox;
class QLabel;
class QLockFile;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class Session;
namespace SingleInstance {
class Claim;
}

// The main window: the research board, the chat pane, the online list, the send box, the menus
// and the one connection. It builds the controls and hands each behaviour to the object that
// owns it.
class frmMain : public QMainWindow, public ClientView
{
    Q_OBJECT

public:
    // When the lobby's controls are built: the chat pane, the online list, the send box and
    // "Transmit", with the keyboard order and the names of the window's controls. They are the
    // window's only controls that lay out text (and so load fonts) when they are made. "Posted"
    // builds them on the event loop's next turn, for a window loaded hidden behind the splash:
    // Qt runs that turn as soon as the splash is on the screen. They are built at the latest
    // when the window is shown or anything is to be shown in them.
    enum class LobbyControls { Now, Posted };

    explicit frmMain(Session &session, QWidget *parent = nullptr, LobbyControls lobby = LobbyControls::Now);
    ~frmMain() override;

    // The window's load: the single-instance test, then InitClient. Returns false when another
    // instance runs; the message has then been shown and the program should end. The test is
    // claim's outcome where the program started it ahead, else it is made here.
    bool Form_Load(SingleInstance::Claim *claim = nullptr);
    void InitClient();

    Connection &connection() { return *m_connection; }

    // ClientView
    void beginBatch() override;
    void endBatch() override;
    void AddChatLine(QStringView text, ChatLineKind kind) override;
    void SetConnectionState(bool connected) override;
    void SetConnectedCaption() override;
    void ShowOnlineList(const Protocol::OnlineList &list) override;
    QString FilterLanguage(QString text) const override;
    bool IgnoreLoginsChecked() const override;
    bool LanguageFilterChecked() const override;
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

    // Side windows: the open one, or a new one created hidden (which runs its load step).
    frmStats *loadStats();
    frmNews *loadNews();
    frmTournament *loadTournament();
    // Loads the tournament window and shows it modeless.
    void OpenTournamentWindow();

    // Login, settings and web links
    // Shows the login window modeless, owned by this window; a fresh one unless one is open.
    void ShowLoginWindow();
    // The saved users and the values kept for the settings store, for the whole run.
    LoginRecords &logins() { return m_logins; }
    CredentialStore &credentials() { return *m_credentials; }
    // The Help items open the home page through this; tests stand in their own opener.
    WebLinks &webLinks() { return m_webLinks; }

    // Brings the window forward, as a second start asks: out of the task bar, raised and
    // activated, or the login window (or a dialog waiting for an answer) in front of it.
    void comeForward();

    // The splash window that loaded this one; the unload closes it when it is still open.
    void setSplash(frmSplash *window);

    // The first show gives the window its opening size and place.
    void setVisible(bool visible) override;

    // Where the window stands now, as the unload saves it: the client rectangle it has, or
    // returns to when it is maximised, and whether it is maximised.
    WindowSettings::Placement placement() const;
    // The height of a chat pane that shows its lines MinimumChatLines at a time.
    int chatMinimumHeight() const;

    // The players whose lines are not shown (the online list's pop-up adds and removes them).
    IgnoreList &ignoreList() { return m_ignoreList; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildSurface();
    // Builds the lobby's controls, unless they are built already.
    void buildLobby();
    void buildMenus();
    void connectChatInput();
    void connectSideWindows();
    void connectBoard();
    void connectLoginAndLinks();
    void arrangeKeyboardAndNames();
    // The lobby's controls where the client area's size puts them (LobbyLayout).
    void applyLobbyLayout();
    // The find bar's height while it is open, else 0.
    int findBarHeight() const;
    // The find bar opened or closed: the surface's smallest size and the layout follow.
    void findBarShownChanged();
    // The opening size and place: the saved placement, or the design size centred, fitted into
    // the available area of a screen (WindowFit). Run on the first show, and once more when the
    // window manager's frame is first known.
    void placeOnScreen();
    // The window's smallest size: the contents', or the screen's room where that is smaller (the
    // client area then scrolls).
    void fitMinimumToScreen();
    // The smallest size of the contents, for a window on a screen with the given room inside
    // the frame.
    int menuBarHeight() const;
    QSize contentMinimum(const QSize &room) const;
    // The room inside the frame on the window's screen.
    QSize screenRoom() const;
    // The window manager's frame around the client area: as the window system reports it, or a
    // guess while the window has none yet.
    QMargins windowFrame() const;
    void noteNormalGeometry();
    void mnuAbout_Click();
    QString caption(bool connected) const;
    // The option check items that the settings store keeps.
    OptionActions optionActions() const;
    // File's first item: "Disconnect" while logged in or reconnecting, else "Connect".
    void showDisConCaption();

    // Shows the chat lines that wait for the end of a batch (and the attention a tell among them
    // asks for) before anything else the dispatcher asks for, so that the window follows the
    // order of the messages.
    void flushChat();

    void mnuDisCon_Click();
    void mnuClear_Click();
    void mnuFind_Click();

    Session &m_session;
    std::unique_ptr<Dispatcher> m_dispatcher;
    Connection *m_connection = nullptr;
    std::unique_ptr<QLockFile> m_instanceLock;
    // Listens for a second start's request while this run holds the lock.
    QPointer<QObject> m_comeForward;
    QString m_filterWordList;
    LanguageFilter m_languageFilter; // built from m_filterWordList whenever it is set
    bool m_unloaded = false;
    bool m_placed = false; // given its opening size and place (on its first show)
    bool m_frameChecked = false; // placed again once the window manager's frame was known
    // The opening place: what was wanted, and the frame it was fitted with.
    QRect m_openingWanted;
    bool m_openingHasPosition = false;
    QMargins m_openingFrame;
    bool m_followsScreen = false;
    // Opened maximised before the frame was known: the place it returns to is fitted again
    // once the window manager has framed the restored window.
    bool m_fitWhenRestored = false;
    QMargins m_maximizedFrame;
    QTimer *m_restoreTimer = nullptr;
    // The client rectangle of the normal state, which a maximised window returns to.
    QRect m_normalGeometry;
    bool m_normalPending = false;
    int m_restoreChecks = 0;
    static constexpr int RestoreCheckMs = 50;
    static constexpr int RestoreChecks = 20;
    // Where the last run left the window, read with the other settings.
    std::optional<WindowSettings::Placement> m_savedPlacement;
    // The chat pane's height at MinimumChatLines lines; the design height until the pane is built.
    int m_chatMinimum;
    SendBox *m_sendBox = nullptr;
    PlayerActions *m_playerActions = nullptr;
    // The game board: found by tests through their object names.
    ResearchBoard *m_board = nullptr;
    GameClock *m_clock = nullptr;
    GameSounds *m_sounds = nullptr;
    GameEntry *m_gameEntry = nullptr;
    // Login and settings: the records outlive the keyring store, which merges into them.
    LoginRecords m_logins;
    std::unique_ptr<CredentialStore> m_credentials;
    // Created by InitClient, so that a second instance never reads or writes the store.
    std::unique_ptr<SettingsStore> m_settings;
    WebLinks m_webLinks;
    // Tells for the player and the start of a game ask for attention while the window is away.
    AttentionRequest *m_attention = nullptr;
    // A tell waits in the chat pane's batch: its attention request follows when it is shown.
    bool m_attentionPending = false;
    // Desktop notifications of tells, lines naming the player and game starts while the window
    // is away.
    Notifier *m_notifier = nullptr;
    // Read with the other settings, saved with them at the unload.
    IgnoreList m_ignoreList;

    // Controls and menu items, by the names the rest of the client knows them by; each is also
    // its object name. The client area below the menu bar (the surface, 602 x 530 at the design
    // size) scrolls only where a screen is too small for its smallest size.
    QScrollArea *m_scroller = nullptr;
    QWidget *surface = nullptr;
    ChatPane *rbMessages = nullptr;
    FindBar *m_findBar = nullptr;
    OnlineList *lstOnline = nullptr;
    QComboBox *cboSend = nullptr;
    QPushButton *btnSend = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *TickTime = nullptr;
    QLabel *Research = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuDisCon = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuView = nullptr;
    QAction *mnuCity = nullptr;
    QAction *mAuto = nullptr;
    QMenu *mnuGlobal = nullptr;
    QAction *mnuLookup = nullptr;
    QAction *mnuTournament = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuAutoChat = nullptr;
    QAction *mSounds = nullptr;
    QAction *mnuScrollLock = nullptr;
    QAction *mnuFilter = nullptr;
    QAction *mnuClear = nullptr;
    QAction *mnuLogins = nullptr;
    QAction *mnuNotifications = nullptr;
    QAction *mnuReconnect = nullptr;
    QAction *mnuTimestamps = nullptr;
    QAction *mnuFind = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpSite = nullptr;
    QAction *mnuNews = nullptr;
    QAction *mnuHomepage = nullptr;
    QAction *mnuAbout = nullptr;
    QMenu *mPopMenu = nullptr;
    QAction *mResearch = nullptr;
    QAction *mnuInfo = nullptr;
    QMenu *mnuWarMenu = nullptr;
    QAction *mnuAttack = nullptr;
    QAction *mInfo = nullptr;
    QAction *mAlliance = nullptr;
    QAction *mnuIgnore = nullptr;

    // The other windows, each open at most once; the unload closes those that are open.
    QPointer<frmLogin> loginWindow;
    QPointer<frmNews> newsWindow;
    QPointer<frmSplash> splash;
    QPointer<frmStats> statsWindow;
    QPointer<frmTournament> tournamentWindow;
    QPointer<AboutBox> aboutWindow;
};
