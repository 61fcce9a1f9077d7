#include "app/ClientProgram.h"

#include "lobby/frmMain.h"
#include "login/CredentialStore.h"
#include "login/LoginResources.h"
#include "login/frmSplash.h"
#include "session/Connection.h"
#include "session/Rules.h"
#include "ui/ClientStyle.h"
#include "ui/Fonts.h"

#include "BuildConfig.h"

#include <QApplication>

namespace {
// How long the program, its windows already gone, lets saved passwords reach the keyring.
constexpr int KeyringGraceMs = 10000;
}

ClientProgram::ClientProgram() = default;

ClientProgram::~ClientProgram()
{
    // The splash deletes itself when it goes; one still loaded goes with the program.
    delete m_splash.data();
}

frmSplash *ClientProgram::splash() const
{
    return m_splash.data();
}

void ClientProgram::setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Brisklore"));
    QApplication::setStyle(new ClientStyle);
    QApplication::setWindowIcon(LoginResources::windowIcon());
    // Desktops match the windows to the installed menu entry (<AppId>.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildConfig::AppId));
    Fonts::installSubstitutes();
}

bool ClientProgram::start(SingleInstance::Claim *claim)
{
    // The program starts with the splash; its load loads the main window hidden.
    m_splash = new frmSplash([this, claim] {
        // Its lobby controls follow once the splash is on the screen.
        m_main = std::make_unique<frmMain>(m_session, nullptr, frmMain::LobbyControls::Posted);
        if (!m_server.isEmpty())
            m_main->connection().setServer(m_server, Rules::GameServerPort);
        return m_main->Form_Load(claim);
    });
    if (!m_splash->Form_Load()) {
        delete m_splash.data();
        return false;
    }
    m_main->setSplash(m_splash);
    QObject::connect(m_splash, &frmSplash::finished, m_main.get(), [this] {
        m_main->show();
        m_main->ShowLoginWindow();
    });
    m_splash->show();
    return true;
}

void ClientProgram::finish()
{
    // The main window's unload has released the single-instance lock: a new start need not wait.
    if (m_main)
        m_main->credentials().waitForIdle(KeyringGraceMs);
}
