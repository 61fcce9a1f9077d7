#include "lobby/frmMain.h"

#include "board/GameClock.h"
#include "board/GameEntry.h"
#include "board/GameSounds.h"
#include "board/ResearchBoard.h"
#include "board/TopicTile.h"
#include "board/modLight.h"
#include "lobby/AttentionRequest.h"
#include "lobby/ChatPane.h"
#include "lobby/MenuShortcuts.h"
#include "lobby/OnlineList.h"
#include "lobby/PlayerActions.h"
#include "lobby/SendBox.h"
#include "lobby/SingleInstance.h"
#include "login/CredentialStore.h"
#include "login/SettingsStore.h"
#include "login/frmLogin.h"
#include "login/frmSplash.h"
#include "login/modFiles.h"
#include "session/Connection.h"
#include "session/Dispatcher.h"
#include "session/Protocol.h"
#include "session/Session.h"
#include "ui/Colours.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/Text.h"
#include "windows/frmNews.h"
#include "windows/frmStats.h"
#include "windows/frmTournament.h"

#include "BuildConfig.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

frmMain::frmMain(Session &session, QWidget *parent, LobbyControls lobby)
    : QMainWindow(parent)
    , m_session(session)
    , m_dispatcher(std::make_unique<Dispatcher>(session, *this))
{
    setObjectName(QStringLiteral("frmMain"));
    m_connection = new Connection(session, *this, *m_dispatcher, this);
    buildSurface();
    buildMenus();
    connectSideWindows();
    connectBoard();
    connectLoginAndLinks();
    m_attention = new AttentionRequest(this, this);
    if (lobby == LobbyControls::Now)
        buildLobby();
    else
        QMetaObject::invokeMethod(this, &frmMain::buildLobby, Qt::QueuedConnection);
}

void frmMain::showEvent(QShowEvent *event)
{
    // Opens with the client area at its design size, centred on the screen. The menu bar's
    // height is measured here, not while the window is built hidden: measuring loads its font.
    // A size or place given before the first show is kept.
    buildLobby();
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        if (!testAttribute(Qt::WA_Resized) && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
        const QScreen *screen = this->screen();
        if (screen && !testAttribute(Qt::WA_Moved))
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    QMainWindow::showEvent(event);
}

frmMain::~frmMain() = default;

void frmMain::buildSurface()
{
    // The client area: black wherever the window is enlarged, while the controls keep their
    // places; it never shrinks below the size the controls need.
    surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    surface->setMinimumSize(ClientWidth, ClientHeight);
    surface->setAutoFillBackground(true);
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, Qt::black);
    surface->setPalette(palette);
    setCentralWidget(surface);
}

void frmMain::buildLobby()
{
    if (rbMessages)
        return;
    rbMessages = new ChatPane(surface);
    rbMessages->setGeometry(8, 336, 441, 153);
    rbMessages->setFont(Fonts::font(QStringLiteral("Times New Roman"), 12));

    lstOnline = new OnlineList(surface);
    lstOnline->setGeometry(456, 336, 137, 150);
    lstOnline->setFont(Fonts::font(QStringLiteral("Times New Roman"), 9.75));

    cboSend = new QComboBox(surface);
    cboSend->setObjectName(QStringLiteral("cboSend"));
    cboSend->setEditable(true);
    cboSend->setInsertPolicy(QComboBox::NoInsert);
    cboSend->setGeometry(8, 496, 489, 23);
    cboSend->setFont(Fonts::font(QStringLiteral("Times New Roman"), 9.75));
    Colours::setTextColours(cboSend, Qt::black, Qt::white);

    btnSend = new QPushButton(QStringLiteral("Transmit"), surface);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setGeometry(504, 496, 89, 25);
    btnSend->setDefault(true);
    btnSend->setAutoDefault(false);
    // Below the board's controls, in this order, whenever they are built.
    for (QWidget *control : {static_cast<QWidget *>(btnSend), static_cast<QWidget *>(cboSend),
                             static_cast<QWidget *>(lstOnline), static_cast<QWidget *>(rbMessages)})
        control->lower();

    rbMessages->setScrollLockAction(mnuScrollLock);
    connectChatInput();
    arrangeKeyboardAndNames();
}

void frmMain::buildMenus()
{
    auto command = [](QMenu *menu, const QString &name, const QString &text, const QKeySequence &key = {}) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        if (!key.isEmpty())
            action->setShortcut(key);
        return action;
    };
    auto check = [&](QMenu *menu, const QString &name, const QString &text, const QKeySequence &key = {}) {
        QAction *action = command(menu, name, text, key);
        action->setCheckable(true);
        action->setChecked(false);
        return action;
    };
    auto separator = [](QMenu *menu, const QString &name) {
        menu->addSeparator()->setObjectName(name);
    };
    auto topMenu = [this](const QString &name, const QString &title) {
        QMenu *menu = menuBar()->addMenu(title);
        menu->setObjectName(name);
        return menu;
    };

    mnuFile = topMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    mnuDisCon = command(mnuFile, QStringLiteral("mnuDisCon"), QStringLiteral("Connect/Disconnect"), Qt::Key_F1);
    separator(mnuFile, QStringLiteral("mnuSplit1"));
    mnuExit = command(mnuFile, QStringLiteral("mnuExit"), QStringLiteral("Exit"), Qt::Key_F12);

    mnuView = topMenu(QStringLiteral("mnuView"), QStringLiteral("&Game"));
    mnuCity = command(mnuView, QStringLiteral("mnuCity"), QStringLiteral("Enter Game"), QKeySequence(Qt::CTRL | Qt::Key_E));
    mAuto = check(mnuView, QStringLiteral("mAuto"), QStringLiteral("Auto Ready"), QKeySequence(Qt::CTRL | Qt::Key_M));

    mnuGlobal = topMenu(QStringLiteral("mnuGlobal"), QStringLiteral("G&lobal"));
    mnuLookup = command(mnuGlobal, QStringLiteral("mnuLookup"), QStringLiteral("Statistics Lookup"), QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuTournament = command(mnuGlobal, QStringLiteral("mnuTournament"), QStringLiteral("Tournaments"), QKeySequence(Qt::CTRL | Qt::Key_T));

    mnuOptions = topMenu(QStringLiteral("mnuOptions"), QStringLiteral("&Options"));
    mnuAutoChat = check(mnuOptions, QStringLiteral("mnuAutoChat"), QStringLiteral("Auto Chat"));
    mSounds = check(mnuOptions, QStringLiteral("mSounds"), QStringLiteral("Sounds"));
    separator(mnuOptions, QStringLiteral("mnuSplit5"));
    mnuScrollLock = check(mnuOptions, QStringLiteral("mnuScrollLock"), QStringLiteral("Scroll Lock"), QKeySequence(Qt::CTRL | Qt::Key_K));
    mnuFilter = check(mnuOptions, QStringLiteral("mnuFilter"), QStringLiteral("Language Filter"), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuFilter->setChecked(true);
    mnuClear = command(mnuOptions, QStringLiteral("mnuClear"), QStringLiteral("Clear Window"), Qt::Key_F6);
    separator(mnuOptions, QStringLiteral("mnuSplit9"));
    mnuLogins = check(mnuOptions, QStringLiteral("mnuLogins"), QStringLiteral("Ignore Logins"));

    mnuHelp = topMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    mnuHelpSite = command(mnuHelp, QStringLiteral("mnuHelpSite"), QStringLiteral("Brisklore Help"), Qt::Key_F2);
    mnuNews = command(mnuHelp, QStringLiteral("mnuNews"), QStringLiteral("News"), Qt::Key_F3);
    separator(mnuHelp, QStringLiteral("mnuSplit3"));
    mnuHomepage = command(mnuHelp, QStringLiteral("mnuHomepage"), QStringLiteral("Homepage"), Qt::Key_F8);

    // The two pop-ups never stand on the menu bar.
    mPopMenu = new QMenu(QStringLiteral("PopMenu"), this);
    mPopMenu->setObjectName(QStringLiteral("mPopMenu"));
    mResearch = command(mPopMenu, QStringLiteral("mResearch"), QStringLiteral("Research This"));
    mnuInfo = command(mPopMenu, QStringLiteral("mnuInfo"), QStringLiteral("Information"));

    mnuWarMenu = new QMenu(QStringLiteral("WarMenu"), this);
    mnuWarMenu->setObjectName(QStringLiteral("mnuWarMenu"));
    mnuAttack = command(mnuWarMenu, QStringLiteral("mnuAttack"), QStringLiteral("Attack Player"));
    mInfo = command(mnuWarMenu, QStringLiteral("mInfo"), QStringLiteral("Statistics"));
    mAlliance = command(mnuWarMenu, QStringLiteral("mAlliance"), QStringLiteral("Form Alliance"));

    // The shortcuts work wherever the focus is in the window, also in the send box.
    new MenuShortcuts(this, menuBar());

    connect(mnuDisCon, &QAction::triggered, this, &frmMain::mnuDisCon_Click);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuClear, &QAction::triggered, this, &frmMain::mnuClear_Click);
}

bool frmMain::Form_Load(SingleInstance::Claim *claim)
{
    // One client per user: a lock file in the user's runtime folder. A lock left by a crashed run
    // is detected as stale and taken over.
    SingleInstance::Outcome outcome = SingleInstance::Outcome::Unguarded;
    if (claim) {
        outcome = claim->wait(m_instanceLock);
    } else {
        m_instanceLock = SingleInstance::lockFile();
        outcome = SingleInstance::take(*m_instanceLock);
    }
    switch (outcome) {
    case SingleInstance::Outcome::Locked:
        break;
    case SingleInstance::Outcome::AnotherRuns:
        m_unloaded = true; // nothing is sent or saved for a second instance
        Dialogs::message(nullptr, QStringLiteral("A version of Brisklore is already running."));
        return false;
    case SingleInstance::Outcome::Unguarded:
        m_instanceLock.reset();
        break;
    }
    InitClient();
    return true;
}

void frmMain::InitClient()
{
    SetConnectionState(false);
    m_filterWordList = LanguageFilter::defaultWordList();
    m_languageFilter = LanguageFilter(m_filterWordList);
    m_session.ClientVersion = QString::number(BuildConfig::VersionMajor) + u'.' + QString::number(BuildConfig::VersionMinor);
    m_logins.resetSavedLogins();
    m_settings = std::make_unique<SettingsStore>();
    modFiles::LoadSettings(*m_settings, optionActions(), m_logins, *m_credentials);
}

QString frmMain::caption(bool connected) const
{
    return Dialogs::applicationTitle() + QStringLiteral(" - v") + QString::number(BuildConfig::VersionMajor) + u'.'
        + QString::number(BuildConfig::VersionMinor) + (connected ? QStringLiteral(" - Connected") : QStringLiteral(" - Disconnected"));
}

void frmMain::SetConnectionState(bool connected)
{
    flushChat();
    mnuDisCon->setText(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    m_session.Connected = connected;
    setWindowTitle(caption(connected));
    // Nobody is known to be online once the session has ended; the next session's first list
    // fills it again.
    if (!connected && lstOnline && lstOnline->topLevelItemCount() > 0)
        lstOnline->ShowOnlineList({});
    // A log-in brings the level of its user: an open tournament window follows it.
    if (tournamentWindow && !tournamentWindow->unloaded())
        tournamentWindow->FollowUserLevel();
}

void frmMain::SetConnectedCaption()
{
    flushChat();
    setWindowTitle(caption(true));
}

void frmMain::mnuDisCon_Click()
{
    if (m_connection->loggedIn()) {
        m_connection->SendDisconnect();
        return;
    }
    ShowLoginWindow();
}

void frmMain::mnuClear_Click()
{
    buildLobby();
    rbMessages->ClearWindow();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        if (m_connection->loggedIn()) {
            m_connection->SendServerMessage(Protocol::build(Protocol::PlainRequest::Disconnect));
            m_connection->flush();
        }
        // Settings are saved here, before the other windows close. A store that cannot be
        // written would lose this run's changes without a word: the player is told, once.
        if (m_settings && !modFiles::SaveSettings(*m_settings, optionActions(), m_logins, *m_credentials)) {
            Dialogs::message(this,
                             QStringLiteral("The settings could not be saved to %1.\n\nThe options and user names "
                                            "changed during this run are lost.")
                                 .arg(QDir::toNativeSeparators(m_settings->location())),
                             {}, QMessageBox::Warning);
        }
        for (QWidget *window : std::initializer_list<QWidget *>{loginWindow, newsWindow, splash, statsWindow, tournamentWindow}) {
            if (window)
                window->close();
        }
        // The run is over for the player, its settings written: a new start may go ahead while
        // the program still waits for the keyring to take the saved passwords.
        m_instanceLock.reset();
    }
    event->accept();
}

void frmMain::beginBatch()
{
    buildLobby();
    rbMessages->beginBatch();
}

void frmMain::endBatch()
{
    buildLobby();
    rbMessages->endBatch();
    flushChat();
}

void frmMain::flushChat()
{
    if (!rbMessages)
        return; // nothing can wait in a pane not yet built
    rbMessages->flush();
    if (m_attentionPending) {
        m_attentionPending = false;
        m_attention->request();
    }
}

void frmMain::AddChatLine(QStringView text, ChatLineKind kind)
{
    buildLobby();
    rbMessages->AddChatLine(text, kind);
    if (kind == ChatLineKind::Tell) {
        if (rbMessages->pendingLines() > 0)
            m_attentionPending = true;
        else
            m_attention->request();
    }
}

void frmMain::ShowOnlineList(const Protocol::OnlineList &list)
{
    flushChat();
    buildLobby();
    lstOnline->ShowOnlineList(list);
}

QString frmMain::FilterLanguage(QString text) const
{
    // Lines reach the view shortened to ClientView::LongTextKept characters, so one pass over the
    // whole line stays short.
    return m_languageFilter.apply(std::move(text));
}

bool frmMain::IgnoreLoginsChecked() const
{
    return mnuLogins->isChecked();
}

bool frmMain::LanguageFilterChecked() const
{
    return mnuFilter->isChecked();
}

void frmMain::ShowResearchPoints(double points)
{
    flushChat();
    Research->setText(ResearchBoard::pointsText(points));
}

// Game board

void frmMain::connectBoard()
{
    m_board = new ResearchBoard(surface, mPopMenu, mResearch, mnuInfo, *m_connection, this);
    Label6 = m_board->Label6();
    TickTime = m_board->TickTime();
    Research = m_board->Research();
    m_clock = new GameClock(TickTime, this);
    m_sounds = new GameSounds(this);
    m_gameEntry = new GameEntry(*m_connection, mnuCity, mAuto, this);
}

void frmMain::LightBranch(qint16 branch, qint16 level)
{
    flushChat();
    modLight::LightBranch(*m_board, branch, level);
}

void frmMain::ResetLights()
{
    flushChat();
    modLight::ResetLights(*m_board, *m_clock, Research);
}

void frmMain::StartGameClock(qint16 seconds)
{
    flushChat();
    // A game starts when its clock does; a new count for a running clock is no news.
    const bool starting = !m_clock->TickTimer()->isActive();
    m_clock->StartGameClock(seconds);
    if (starting)
        m_attention->request();
}

void frmMain::PlayGameSound(Rules::GameSound sound)
{
    flushChat();
    if (mSounds->isChecked())
        m_sounds->PlayGameSound(sound);
}

void frmMain::AutoJoin()
{
    flushChat();
    m_gameEntry->AutoJoin();
}

// Keyboard and screen readers

void frmMain::arrangeKeyboardAndNames()
{
    // Tab follows the reading order: the research tree (one stop, see TopicNavigator), the chat
    // pane, the online list, the send box and "Transmit". The send box has the focus first.
    QWidget *previous = nullptr;
    const auto chain = [&previous](QWidget *next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (TopicTile *tile : m_board->allTiles())
        chain(tile);
    chain(rbMessages);
    chain(lstOnline);
    chain(cboSend);
    chain(btnSend);
    cboSend->setFocus();

    surface->setAccessibleName(QStringLiteral("Research board and lobby"));
    rbMessages->setAccessibleName(QStringLiteral("Chat"));
    rbMessages->setAccessibleDescription(QStringLiteral("The lines of the lobby and the server"));
    for (QWidget *sendBox : {static_cast<QWidget *>(cboSend), static_cast<QWidget *>(cboSend->lineEdit())}) {
        sendBox->setAccessibleName(QStringLiteral("Message to send"));
        sendBox->setAccessibleDescription(QStringLiteral("Enter sends it, like Transmit"));
    }
    // The menus of the bar by their captions, without the access-key mark.
    for (QMenu *menu : {mnuFile, mnuView, mnuGlobal, mnuOptions, mnuHelp})
        menu->setAccessibleName(menu->menuAction()->iconText());
    mPopMenu->setAccessibleName(QStringLiteral("Research topic"));
    mnuWarMenu->setAccessibleName(QStringLiteral("Player"));
}

// Send box, player actions and side windows

void frmMain::connectChatInput()
{
    m_sendBox = new SendBox(cboSend, btnSend, mnuAutoChat, *m_connection, this);
    m_playerActions = new PlayerActions(lstOnline, mnuWarMenu, {mnuAttack, mInfo, mAlliance}, *m_connection,
                                        [this] { return loadStats(); }, this);
}

void frmMain::connectSideWindows()
{
    connect(mnuLookup, &QAction::triggered, this, [this] { loadStats()->open(); });
    connect(mnuNews, &QAction::triggered, this, [this] { loadNews()->open(); });
    connect(mnuTournament, &QAction::triggered, this, &frmMain::OpenTournamentWindow);
}

frmStats *frmMain::loadStats()
{
    return SideWindow::load<frmStats>(statsWindow, m_session, *m_connection, this);
}

frmNews *frmMain::loadNews()
{
    return SideWindow::load<frmNews>(newsWindow, m_session, *m_connection, this);
}

frmTournament *frmMain::loadTournament()
{
    return SideWindow::load<frmTournament>(tournamentWindow, m_session, *m_connection, this);
}

void frmMain::OpenTournamentWindow()
{
    loadTournament()->open();
}

void frmMain::ShowStatistics(const Protocol::StatisticsReply &reply)
{
    flushChat();
    loadStats()->ShowStatistics(reply);
}

void frmMain::ShowNews(QString text)
{
    flushChat();
    loadNews()->ShowNews(text);
}

void frmMain::ShowTournamentInfo(const Protocol::TournamentInfo &info)
{
    flushChat();
    loadTournament()->ShowTournamentInfo(info);
}

void frmMain::ShowTournamentTeams(const Protocol::TournamentTeams &teams)
{
    flushChat();
    loadTournament()->ShowTournamentTeams(teams);
}

void frmMain::ShowTeamNames(const Protocol::TeamNames &names)
{
    flushChat();
    loadTournament()->ShowTeamNames(names);
}

// Login, settings and web links

void frmMain::connectLoginAndLinks()
{
    // The keyring entry belongs to the same application key as the settings.
    m_credentials = std::make_unique<CredentialStore>(SettingsStore::defaultApplicationKey());
    const auto openHomepage = [this] { m_webLinks.OpenAddress(QString::fromUtf8(BuildConfig::HomepageAddress), this); };
    connect(mnuHelpSite, &QAction::triggered, this, openHomepage);
    connect(mnuHomepage, &QAction::triggered, this, openHomepage);
}

OptionActions frmMain::optionActions() const
{
    return OptionActions{mnuScrollLock, mnuFilter, mnuLogins, mSounds, mnuAutoChat, mAuto};
}

void frmMain::setSplash(frmSplash *window)
{
    splash = window;
}

void frmMain::ShowLoginWindow()
{
    // A window that is closing (hidden, deletion pending) counts as gone.
    if (!loginWindow || loginWindow->isHidden())
        loginWindow = new frmLogin(m_session, *m_connection, m_logins, *m_credentials, this);
    loginWindow->show();
    loginWindow->raise();
    loginWindow->activateWindow();
}
