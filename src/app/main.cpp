#include "lobby/frmMain.h"
#include "login/CredentialStore.h"
#include "login/LoginResources.h"
#include "login/frmSplash.h"
#include "session/Session.h"
#include "ui/Fonts.h"

#include <QApplication>

#include <memory>

namespace {
// How long the program, its windows already gone, lets saved passwords reach the keyring.
constexpr int KeyringGraceMs = 10000;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisklore"));
    QApplication::setWindowIcon(LoginResources::windowIcon());
    Fonts::installSubstitutes();

    Session session;
    std::unique_ptr<frmMain> main;

    // The program starts with the splash; its load loads the main window hidden.
    auto *splash = new frmSplash([&] {
        main = std::make_unique<frmMain>(session);
        return main->Form_Load();
    });
    if (!splash->Form_Load()) {
        delete splash;
        return 0;
    }
    main->splash = splash;
    QObject::connect(splash, &frmSplash::finished, main.get(), [&main] {
        main->show();
        main->ShowLoginWindow();
    });
    splash->show();

    const int code = app.exec();
    main->credentials().waitForIdle(KeyringGraceMs);
    return code;
}
