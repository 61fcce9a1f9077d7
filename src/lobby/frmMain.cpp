#include "lobby/frmMain.h"

#include "board/GameClock.h"
#include "board/GameEntry.h"
#include "board/GameSounds.h"
#include "board/ResearchBoard.h"
#include "board/TopicTile.h"
#include "board/modLight.h"
#include "lobby/AboutBox.h"
#include "lobby/AttentionRequest.h"
#include "lobby/ChatLineParts.h"
#include "lobby/ChatPane.h"
#include "lobby/ComeForward.h"
#include "lobby/FindBar.h"
#include "lobby/LobbyLayout.h"
#include "lobby/MenuShortcuts.h"
#include "lobby/Notifier.h"
#include "lobby/OnlineList.h"
#include "lobby/PlayerActions.h"
#include "lobby/SendBox.h"
#include "lobby/SingleInstance.h"
#include "lobby/WindowFit.h"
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

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <cmath>

#include <optional>

frmMain::frmMain(Session &session, QWidget *parent, LobbyControls lobby)
    : QMainWindow(parent)
    , m_session(session)
    , m_dispatcher(std::make_unique<Dispatcher>(session, *this))
    , m_chatMinimum(LobbyLayout::DesignChat.height())
{
    setObjectName(QStringLiteral("frmMain"));
    m_connection = new Connection(session, *this, *m_dispatcher, this);
    buildSurface();
    buildMenus();
    connectSideWindows();
    connectBoard();
    connectLoginAndLinks();
    m_attention = new AttentionRequest(this, this);
    m_notifier = new Notifier(this, mnuNotifications, this);
    if (lobby == LobbyControls::Now)
        buildLobby();
    else
        QMetaObject::invokeMethod(this, &frmMain::buildLobby, Qt::QueuedConnection);
}

void frmMain::setVisible(bool visible)
{
    // The opening size and place are settled before the window first reaches the screen, not
    // while it is built hidden: the menu bar's height is measured here, and measuring loads its
    // font. The native window is made first, for the frame that the window system knows of then.
    if (visible && !m_placed && !isVisible()) {
        m_placed = true;
        buildLobby();
        fitMinimumToScreen();
        winId();
        placeOnScreen();
    }
    QMainWindow::setVisible(visible);
}

void frmMain::showEvent(QShowEvent *event)
{
    buildLobby();
    QWindow *window = windowHandle();
    if (window && !m_followsScreen) {
        m_followsScreen = true;
        window->installEventFilter(this);
        const auto followScreen = [this](QScreen *screen) {
            fitMinimumToScreen();
            if (screen)
                connect(screen, &QScreen::availableGeometryChanged, this, &frmMain::fitMinimumToScreen, Qt::UniqueConnection);
        };
        connect(window, &QWindow::screenChanged, this, followScreen);
        followScreen(window->screen());
    }
    QMainWindow::showEvent(event);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == surface && event->type() == QEvent::Resize) {
        applyLobbyLayout();
    } else if (watched == windowHandle() && event->type() == QEvent::Expose && !m_frameChecked && windowHandle()->isExposed()) {
        // On X11 the window manager's frame is known only once it has taken the window: the
        // place chosen with a guessed frame is chosen again with the real one, before the
        // player can have moved the window.
        m_frameChecked = true;
        if (windowFrame() != m_openingFrame) {
            if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
                m_fitWhenRestored = true; // the place it returns to was chosen with the guess
            else
                placeOnScreen();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && m_fitWhenRestored
        && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        // The window manager tells the frame of the restored window after the state: the place
        // is fitted once that frame is known (or, with a frame that stays as it was, soon after).
        m_maximizedFrame = windowFrame();
        m_restoreChecks = 0;
        if (!m_restoreTimer) {
            m_restoreTimer = new QTimer(this);
            m_restoreTimer->setInterval(RestoreCheckMs);
            connect(m_restoreTimer, &QTimer::timeout, this, [this] {
                if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
                    m_restoreTimer->stop(); // maximised again: the next restore starts over
                    return;
                }
                if (windowFrame() == m_maximizedFrame && ++m_restoreChecks < RestoreChecks)
                    return;
                m_restoreTimer->stop();
                m_fitWhenRestored = false;
                placeOnScreen();
            });
        }
        m_restoreTimer->start();
    }
    QMainWindow::changeEvent(event);
}

QMargins frmMain::windowFrame() const
{
    const QWindow *window = windowHandle();
    const qreal ratio = window ? window->devicePixelRatio() : devicePixelRatioF();
    QMargins frame = window ? window->frameMargins() : QMargins();
    // Other window systems know the frame as soon as the window is made; an X11 window manager
    // frames a window when it is first mapped. Until then: a title bar and thin borders, which
    // window managers draw at the screen's own pixels, whatever the client's scale factor.
    if (frame.isNull() && !m_frameChecked && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const auto pixels = [ratio](int device) { return int(std::ceil(device / ratio)); };
        frame = QMargins(pixels(4), pixels(30), pixels(4), pixels(6));
    }
    // At a fractional scale factor the frame and the screen's area are rounded to whole pixels:
    // a pixel more on each side keeps the frame inside the area whichever way they were rounded.
    if (ratio != std::floor(ratio))
        frame += QMargins(1, 1, 1, 1);
    return frame;
}

int frmMain::menuBarHeight() const
{
    // The height the window's layout gives the menu bar at the design width: its height for that
    // width (on Windows a pixel more than its size hint).
    const QMenuBar *bar = menuBar();
    const int height = bar->heightForWidth(LobbyLayout::DesignSize.width());
    return height > 0 ? height : bar->sizeHint().height();
}

QSize frmMain::contentMinimum(const QSize &room) const
{
    QSize minimum = surface->minimumSize() + QSize(0, menuBarHeight());
    // Too low a screen: the client area scrolls, and the window is wider by the scroll bar, so
    // that the board's width still shows whole.
    if (minimum.height() > room.height())
        minimum.rwidth() += m_scroller->verticalScrollBar()->sizeHint().width();
    return minimum;
}

QSize frmMain::screenRoom() const
{
    const QScreen *screen = this->screen();
    return screen ? WindowFit::roomIn(screen->availableGeometry(), windowFrame()) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void frmMain::fitMinimumToScreen()
{
    const QSize room = screenRoom();
    setMinimumSize(contentMinimum(room).boundedTo(room));
}

void frmMain::placeOnScreen()
{
    // A state asked for before the first show is kept; so is a size or place given, fitted to the
    // screen like the saved one.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    fitMinimumToScreen(); // for the frame it has now
    WindowFit::Request request;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        request.areas.append(screen->availableGeometry());
    request.preferred = std::max<qsizetype>(0, screens.indexOf(screen()));
    request.frame = windowFrame();
    request.minimum = contentMinimum(screenRoom());
    const bool opening = !m_frameChecked;
    if (opening) {
        m_openingFrame = request.frame;
        if (testAttribute(Qt::WA_Resized) || testAttribute(Qt::WA_Moved)) {
            m_openingWanted = geometry();
            m_openingHasPosition = testAttribute(Qt::WA_Moved);
        } else if (m_savedPlacement) {
            m_openingWanted = m_savedPlacement->geometry;
            m_openingHasPosition = true;
        } else {
            m_openingWanted = QRect(QPoint(), LobbyLayout::DesignSize + QSize(0, menuBarHeight()));
            m_openingHasPosition = false;
        }
    }
    request.wanted = m_openingWanted;
    request.hasPosition = m_openingHasPosition;
    const QRect rect = WindowFit::place(request);
    m_normalGeometry = rect;
    if (rect != geometry())
        setGeometry(rect);
    if (opening && m_savedPlacement && m_savedPlacement->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

WindowSettings::Placement frmMain::placement() const
{
    const bool away = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
    return {away && m_normalGeometry.isValid() ? m_normalGeometry : geometry(), bool(windowState() & Qt::WindowMaximized)};
}

void frmMain::moveEvent(QMoveEvent *event)
{
    noteNormalGeometry();
    QMainWindow::moveEvent(event);
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    noteNormalGeometry();
    QMainWindow::resizeEvent(event);
}

void frmMain::noteNormalGeometry()
{
    // The rectangle a maximised window returns to is the last one it had in the normal state.
    // A window manager that maximises a window moves and resizes it first and tells the new
    // state after: what the window is given is taken once the events that came with it have
    // been handled, and only while it is still in the normal state.
    if (m_normalPending || !isVisible())
        return;
    m_normalPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_normalPending = false;
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            m_normalGeometry = geometry();
    }, Qt::QueuedConnection);
}

int frmMain::chatMinimumHeight() const
{
    return m_chatMinimum;
}

void frmMain::applyLobbyLayout()
{
    if (!rbMessages)
        return;
    const LobbyLayout::Rects rects = LobbyLayout::place(surface->size(), m_chatMinimum, findBarHeight());
    rbMessages->setGeometry(rects.chat);
    lstOnline->setGeometry(rects.online);
    cboSend->setGeometry(rects.send);
    btnSend->setGeometry(rects.transmit);
    if (!rects.find.isNull())
        m_findBar->setGeometry(rects.find);
}

int frmMain::findBarHeight() const
{
    return m_findBar && !m_findBar->isHidden() ? m_findBar->sizeHint().height() : 0;
}

void frmMain::findBarShownChanged()
{
    // An open bar needs its room below a chat pane of the smallest height: a window at its
    // smallest grows by it, within the screen.
    surface->setMinimumSize(LobbyLayout::minimumSize(m_chatMinimum, findBarHeight()));
    fitMinimumToScreen();
    applyLobbyLayout();
}

// Defined here and not in the header: the unique_ptr members point to types that the header only
// declares, and deleting them needs the full definitions included above.
frmMain::~frmMain() = default;

void frmMain::buildSurface()
{
    // The client area: black wherever the window is enlarged. It scrolls only on a screen too
    // small for its smallest size; elsewhere the window never becomes smaller than that.
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("surfaceScroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    surface = new QWidget;
    surface->setObjectName(QStringLiteral("surface"));
    surface->setMinimumSize(LobbyLayout::DesignSize);
    surface->setAutoFillBackground(true);
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, Qt::black);
    surface->setPalette(palette);
    m_scroller->setPalette(palette);
    m_scroller->setWidget(surface);
    surface->installEventFilter(this);
    setCentralWidget(m_scroller);
}

void frmMain::buildLobby()
{
    if (rbMessages)
        return;
    rbMessages = new ChatPane(surface);
    rbMessages->setGeometry(LobbyLayout::DesignChat);
    rbMessages->setFont(Fonts::font(QStringLiteral("Times New Roman"), 12));

    lstOnline = new OnlineList(surface);
    lstOnline->setGeometry(LobbyLayout::DesignOnline);
    lstOnline->setFont(Fonts::font(QStringLiteral("Times New Roman"), 9.75));

    cboSend = new QComboBox(surface);
    cboSend->setObjectName(QStringLiteral("cboSend"));
    cboSend->setEditable(true);
    cboSend->setInsertPolicy(QComboBox::NoInsert);
    cboSend->setGeometry(LobbyLayout::DesignSend);
    cboSend->setFont(Fonts::font(QStringLiteral("Times New Roman"), 9.75));
    Colours::setTextColours(cboSend, Qt::black, Qt::white);

    btnSend = new QPushButton(tr("Transmit"), surface);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setGeometry(LobbyLayout::DesignTransmit);
    btnSend->setDefault(true);
    btnSend->setAutoDefault(false);
    // Below the board's controls, in this order, whenever they are built.
    for (QWidget *control : {static_cast<QWidget *>(btnSend), static_cast<QWidget *>(cboSend),
                             static_cast<QWidget *>(lstOnline), static_cast<QWidget *>(rbMessages)})
        control->lower();

    rbMessages->setScrollLockAction(mnuScrollLock);
    rbMessages->setTimestampAction(mnuTimestamps);
    rbMessages->setPlayerName(m_session.UserName);
    connect(rbMessages, &ChatPane::linkActivated, this, [this](const QString &address) { m_webLinks.OpenAddress(address, this); });
    m_findBar = new FindBar(rbMessages, surface);
    m_findBar->setFocusFallback(cboSend);
    connect(m_findBar, &FindBar::shownChanged, this, &frmMain::findBarShownChanged);
    connectChatInput();
    arrangeKeyboardAndNames();

    // The window may become lower than its design size, down to a chat pane of a few lines.
    const QFontMetricsF metrics(rbMessages->font());
    m_chatMinimum = int(std::ceil(LobbyLayout::MinimumChatLines * metrics.lineSpacing()
                                  + 2 * rbMessages->document()->documentMargin()))
        + 2 * rbMessages->frameWidth();
    surface->setMinimumSize(LobbyLayout::minimumSize(m_chatMinimum));
    applyLobbyLayout();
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

    mnuFile = topMenu(QStringLiteral("mnuFile"), tr("&File"));
    mnuDisCon = command(mnuFile, QStringLiteral("mnuDisCon"), tr("Connect/Disconnect"), Qt::Key_F1);
    separator(mnuFile, QStringLiteral("mnuSplit1"));
    mnuExit = command(mnuFile, QStringLiteral("mnuExit"), tr("Exit"), Qt::Key_F12);

    mnuView = topMenu(QStringLiteral("mnuView"), tr("&Game"));
    mnuCity = command(mnuView, QStringLiteral("mnuCity"), tr("Enter Game"), QKeySequence(Qt::CTRL | Qt::Key_E));
    mAuto = check(mnuView, QStringLiteral("mAuto"), tr("Auto Ready"), QKeySequence(Qt::CTRL | Qt::Key_M));

    mnuGlobal = topMenu(QStringLiteral("mnuGlobal"), tr("G&lobal"));
    mnuLookup = command(mnuGlobal, QStringLiteral("mnuLookup"), tr("Statistics Lookup"), QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuTournament = command(mnuGlobal, QStringLiteral("mnuTournament"), tr("Tournaments"), QKeySequence(Qt::CTRL | Qt::Key_T));

    mnuOptions = topMenu(QStringLiteral("mnuOptions"), tr("&Options"));
    mnuAutoChat = check(mnuOptions, QStringLiteral("mnuAutoChat"), tr("Auto Chat"));
    mSounds = check(mnuOptions, QStringLiteral("mSounds"), tr("Sounds"));
    separator(mnuOptions, QStringLiteral("mnuSplit5"));
    mnuScrollLock = check(mnuOptions, QStringLiteral("mnuScrollLock"), tr("Scroll Lock"), QKeySequence(Qt::CTRL | Qt::Key_K));
    mnuFilter = check(mnuOptions, QStringLiteral("mnuFilter"), tr("Language Filter"), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuFilter->setChecked(true);
    mnuClear = command(mnuOptions, QStringLiteral("mnuClear"), tr("Clear Window"), Qt::Key_F6);
    separator(mnuOptions, QStringLiteral("mnuSplit9"));
    mnuLogins = check(mnuOptions, QStringLiteral("mnuLogins"), tr("Ignore Logins"));
    // The client's own options, on unless the settings say otherwise (LoadSettings).
    separator(mnuOptions, QStringLiteral("mnuSplit10"));
    mnuNotifications = check(mnuOptions, QStringLiteral("mnuNotifications"), tr("Notifications"));
    mnuReconnect = check(mnuOptions, QStringLiteral("mnuReconnect"), tr("Reconnect Automatically"));
    mnuTimestamps = check(mnuOptions, QStringLiteral("mnuTimestamps"), tr("Timestamps"));
    separator(mnuOptions, QStringLiteral("mnuSplit11"));
    // Ctrl+F stays "Language Filter".
    mnuFind = command(mnuOptions, QStringLiteral("mnuFind"), tr("Find in Chat..."),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));

    mnuHelp = topMenu(QStringLiteral("mnuHelp"), tr("&Help"));
    mnuHelpSite = command(mnuHelp, QStringLiteral("mnuHelpSite"), tr("Brisklore Help"), Qt::Key_F2);
    mnuNews = command(mnuHelp, QStringLiteral("mnuNews"), tr("News"), Qt::Key_F3);
    separator(mnuHelp, QStringLiteral("mnuSplit3"));
    mnuHomepage = command(mnuHelp, QStringLiteral("mnuHomepage"), tr("Homepage"), Qt::Key_F8);
    separator(mnuHelp, QStringLiteral("mnuSplitAbout"));
    mnuAbout = command(mnuHelp, QStringLiteral("mnuAbout"), AboutBox::tr(AboutBox::Title));

    // The two pop-ups never stand on the menu bar.
    mPopMenu = new QMenu(QStringLiteral("PopMenu"), this);
    mPopMenu->setObjectName(QStringLiteral("mPopMenu"));
    mResearch = command(mPopMenu, QStringLiteral("mResearch"), tr("Research This"));
    mnuInfo = command(mPopMenu, QStringLiteral("mnuInfo"), tr("Information"));

    mnuWarMenu = new QMenu(QStringLiteral("WarMenu"), this);
    mnuWarMenu->setObjectName(QStringLiteral("mnuWarMenu"));
    mnuAttack = command(mnuWarMenu, QStringLiteral("mnuAttack"), tr("Attack Player"));
    mInfo = command(mnuWarMenu, QStringLiteral("mInfo"), tr("Statistics"));
    mAlliance = command(mnuWarMenu, QStringLiteral("mAlliance"), tr("Form Alliance"));
    // The client's own item, after the three.
    separator(mnuWarMenu, QStringLiteral("mnuSplitIgnore"));
    mnuIgnore = command(mnuWarMenu, QStringLiteral("mnuIgnore"), PlayerActions::tr(PlayerActions::IgnoreCaption));

    // The shortcuts work wherever the focus is in the window, also in the send box.
    new MenuShortcuts(this, menuBar());

    connect(mnuDisCon, &QAction::triggered, this, &frmMain::mnuDisCon_Click);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuClear, &QAction::triggered, this, &frmMain::mnuClear_Click);
    connect(mnuFind, &QAction::triggered, this, &frmMain::mnuFind_Click);
    m_connection->setAutoReconnect(mnuReconnect->isChecked());
    connect(mnuReconnect, &QAction::toggled, m_connection, &Connection::setAutoReconnect);
    connect(m_connection, &Connection::reconnectingChanged, this, &frmMain::showDisConCaption);
    connect(mnuAbout, &QAction::triggered, this, &frmMain::mnuAbout_Click);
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
        // A second start asks this one to come forward. The socket is opened once the splash is
        // on the screen, off the way to the first window.
        QTimer::singleShot(0, this, [this] {
            if (m_instanceLock && !m_unloaded)
                m_comeForward = ComeForward::listen(*m_instanceLock, this, [this] { comeForward(); });
        });
        break;
    case SingleInstance::Outcome::AnotherRuns:
        m_unloaded = true; // nothing is sent or saved for a second instance
        Dialogs::message(nullptr, tr("A version of Brisklore is already running."));
        // Once the player has read it, the running one comes forward.
        ComeForward::ask(*m_instanceLock);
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
    m_savedPlacement = WindowSettings::read(*m_settings);
    m_ignoreList = IgnoreList::read(*m_settings);
}

QString frmMain::caption(bool connected) const
{
    return (connected ? tr("%1 - v%2.%3 - Connected") : tr("%1 - v%2.%3 - Disconnected"))
        .arg(Dialogs::applicationTitle(), QString::number(BuildConfig::VersionMajor), QString::number(BuildConfig::VersionMinor));
}

void frmMain::SetConnectionState(bool connected)
{
    flushChat();
    m_session.Connected = connected;
    // The name the server knows the player by marks the lines that name them.
    if (connected && rbMessages)
        rbMessages->setPlayerName(m_session.UserName);
    showDisConCaption();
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
    // In contrast to SetConnectionState(), this changes the title alone: the menu text and the
    // session's Connected flag stay as they are.
    flushChat();
    setWindowTitle(caption(true));
}

void frmMain::showDisConCaption()
{
    const bool disconnect = m_session.Connected || m_connection->reconnecting();
    mnuDisCon->setText(disconnect ? tr("Disconnect") : tr("Connect"));
}

void frmMain::mnuDisCon_Click()
{
    if (m_connection->loggedIn()) {
        m_connection->SendDisconnect();
        return;
    }
    if (m_connection->reconnecting()) {
        m_connection->StopReconnecting();
        return;
    }
    ShowLoginWindow();
}

void frmMain::mnuAbout_Click()
{
    if (!aboutWindow || aboutWindow->isHidden())
        aboutWindow = new AboutBox(QString::fromUtf8(BuildConfig::HomepageAddress), m_webLinks, this);
    aboutWindow->show();
    aboutWindow->raise();
    aboutWindow->activateWindow();
}

void frmMain::mnuClear_Click()
{
    buildLobby();
    rbMessages->ClearWindow();
}

void frmMain::mnuFind_Click()
{
    buildLobby();
    m_findBar->open();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        // The session ends with the program: it is not logged in again.
        m_connection->forgetSession();
        if (m_connection->loggedIn()) {
            m_connection->SendServerMessage(Protocol::build(Protocol::PlainRequest::Disconnect));
            m_connection->flush();
        }
        // Settings are saved here, before the other windows close. A store that cannot be
        // written would lose this run's changes without a word: the player is told, once. The
        // window's place goes ahead of the other settings, so that one write takes them all; a
        // window never shown leaves the place saved last.
        if (m_settings && m_placed)
            WindowSettings::save(*m_settings, placement());
        if (m_settings)
            m_ignoreList.save(*m_settings);
        if (m_settings && !modFiles::SaveSettings(*m_settings, optionActions(), m_logins, *m_credentials)) {
            Dialogs::message(this,
                             tr("The settings could not be saved to %1.\n\nThe options and user names "
                                "changed during this run are lost.")
                                 .arg(QDir::toNativeSeparators(m_settings->location())),
                             {}, QMessageBox::Warning);
        }
        for (QWidget *window : std::initializer_list<QWidget *>{loginWindow, newsWindow, splash, statsWindow, tournamentWindow, aboutWindow}) {
            if (window)
                window->close();
        }
        // The run is over for the player, its settings written: a new start may go ahead while
        // the program still waits for the keyring to take the saved passwords.
        delete m_comeForward.data();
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
    // An ignored player's lines are not shown: the message was read all the same.
    if (m_ignoreList.hides(text, kind, m_session.UserName))
        return;
    const bool namesPlayer = rbMessages->AddChatLine(text, kind);
    if (kind != ChatLineKind::Tell && !namesPlayer)
        return;
    if (rbMessages->pendingLines() > 0)
        m_attentionPending = true;
    else
        m_attention->request();
    if (kind == ChatLineKind::Tell) {
        if (const std::optional<QStringView> sender = ChatLineParts::tellSender(text))
            m_notifier->notify(*sender, text);
    } else {
        m_notifier->notify(ChatLineParts::namePart(text).value_or(QStringView()), text);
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
    // The board comes first because it owns the labels fetched below: the clock is built on
    // TickTime, and ShowResearchPoints() writes to Research.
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
    if (starting) {
        m_attention->request();
        m_notifier->notify({}, tr("A game has started."));
    }
}

void frmMain::PlayGameSound(Rules::GameSound sound)
{
    flushChat();
    // The option is read for each sound, so switching it takes effect at the next one. Waiting
    // chat lines are shown even when sounds are off.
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
    for (QWidget *control : m_findBar->tabOrder())
        chain(control);
    chain(lstOnline);
    chain(cboSend);
    chain(btnSend);
    cboSend->setFocus();

    surface->setAccessibleName(tr("Research board and lobby"));
    m_scroller->setAccessibleName(surface->accessibleName());
    m_scroller->setAccessibleDescription(tr("Scrolls where the screen is too small for the whole window"));
    rbMessages->setAccessibleName(tr("Chat"));
    rbMessages->setAccessibleDescription(tr("The lines of the lobby and the server"));
    for (QWidget *sendBox : {static_cast<QWidget *>(cboSend), static_cast<QWidget *>(cboSend->lineEdit())}) {
        sendBox->setAccessibleName(tr("Message to send"));
        sendBox->setAccessibleDescription(tr("Enter sends it, like Transmit"));
    }
    // The menus of the bar by their captions, without the access-key mark.
    for (QMenu *menu : {mnuFile, mnuView, mnuGlobal, mnuOptions, mnuHelp})
        menu->setAccessibleName(menu->menuAction()->iconText());
    mPopMenu->setAccessibleName(tr("Research topic"));
    mnuWarMenu->setAccessibleName(tr("Player"));
}

// Send box, player actions and side windows

void frmMain::connectChatInput()
{
    m_sendBox = new SendBox(cboSend, btnSend, mnuAutoChat, *m_connection, this);
    m_playerActions = new PlayerActions(lstOnline, mnuWarMenu, {mnuAttack, mInfo, mAlliance, mnuIgnore}, *m_connection,
                                        [this] { return loadStats(); }, this);
    m_playerActions->setIgnoreList(&m_ignoreList, [this] { return m_session.UserName; });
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
    // Going through loadStats() ensures there is a window to take the reply, even if the player
    // closed the earlier one while the request was under way. The news and tournament replies
    // below work the same way.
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
    return OptionActions{mnuScrollLock, mnuFilter, mnuLogins, mSounds, mnuAutoChat, mAuto, mnuNotifications, mnuReconnect, mnuTimestamps};
}

void frmMain::setSplash(frmSplash *window)
{
    splash = window;
}

void frmMain::comeForward()
{
    if (m_unloaded)
        return;
    // The window in front of the others: a dialog that waits for an answer, else the login
    // window, else this one; the splash while it is the only one.
    QWidget *target = nullptr;
    if (isVisible()) {
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        target = this;
        if (loginWindow && loginWindow->isVisible())
            target = loginWindow;
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
            target = modal;
    } else if (splash && splash->isVisible()) {
        target = splash;
    }
    if (!target)
        return;
    if (target->isMinimized())
        target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    target->raise();
    target->activateWindow();
}

void frmMain::ShowLoginWindow()
{
    // A window that is closing (hidden, deletion pending) counts as gone.
    if (!loginWindow || loginWindow->isHidden())
        loginWindow = new frmLogin(m_session, *m_connection, m_logins, *m_credentials, this);
    // show() alone does not bring a window that is already open to the front; raise() and
    // activateWindow() do that when the item is chosen again.
    loginWindow->show();
    loginWindow->raise();
    loginWindow->activateWindow();
}
