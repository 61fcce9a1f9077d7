// A run without any D-Bus session, so without a keyring: "Save Password" is disabled and says
// why, logging in works as always, and a password that an older client left in the settings file
// stays there while no new one is written.

#include "login/CredentialStore.h"
#include "login/SettingsStore.h"
#include "login/frmLogin.h"
#include "login/modFiles.h"
#include "session/Connection.h"

#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class tst_LoginNoKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // No session bus at all, and no display through which one could be started.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY");
    }

    void savePasswordDisabledAndLoginWorks();
};

void tst_LoginNoKeyring::savePasswordDisabledAndLoginWorks()
{
    // A user with a password saved by an older client.
    {
        SettingsStore old(SettingsStore::defaultApplicationKey());
        old.save(u"Logins"_s, u"Last User"_s, u"Legacy1"_s);
        old.save(u"Logins"_s, u"User/Password"_s,
                 modFiles::ScrambleText(u"Legacy1"_s, true) + u',' + modFiles::ScrambleText(u"oldpw12"_s, true) + u';');
    }

    ClientFixture f;
    QVERIFY(f.loaded);
    frmMain &main = f.window;
    ScriptedServer &server = f.server;
    QTRY_COMPARE(main.credentials().state(), CredentialStore::State::Unavailable);
    QVERIFY(!main.credentials().canSave());

    // File "Connect" while not connected opens the login window, owned by the main window, once.
    f.action(u"mnuDisCon"_s)->trigger();
    QPointer<frmLogin> login = main.findChild<frmLogin *>();
    QVERIFY(login);
    QVERIFY(login->isVisible());
    QCOMPARE(login->parentWidget(), &main);
    f.action(u"mnuDisCon"_s)->trigger();
    QCOMPARE(main.findChildren<frmLogin *>().size(), 1);

    auto *save = login->findChild<QCheckBox *>(u"chkSave"_s);
    QVERIFY(!save->isEnabled());
    QVERIFY(!save->isChecked());
    QVERIFY(save->toolTip().contains(u"keyring"_s));

    // The older password is offered for this run, but cannot be kept.
    QCOMPARE(login->findChild<QComboBox *>(u"cboUsernames"_s)->currentText(), u"Legacy1"_s);
    QCOMPARE(login->findChild<QLineEdit *>(u"txtPassword"_s)->text(), u"oldpw12"_s);
    login->findChild<QPushButton *>(u"btnLogin"_s)->click();
    QVERIFY(server.waitForTag(u"[con]"_s));
    QCOMPARE(server.received().first().fields(), (QStringList{u"1.6"_s, u"Legacy1"_s, u"oldpw12"_s}));
    QTRY_VERIFY(login.isNull());

    // A new user logs in the same way; the older password is still offered.
    f.action(u"mnuDisCon"_s)->trigger();
    login = main.findChild<frmLogin *>();
    QVERIFY(login && login->isVisible());
    QVERIFY(!login->findChild<QCheckBox *>(u"chkSave"_s)->isEnabled());
    QCOMPARE(login->findChild<QComboBox *>(u"cboUsernames"_s)->currentText(), u"Legacy1"_s);
    QCOMPARE(login->findChild<QLineEdit *>(u"txtPassword"_s)->text(), u"oldpw12"_s);
    login->findChild<QComboBox *>(u"cboServer"_s)->setEditText(u"server"_s);
    login->findChild<QComboBox *>(u"cboUsernames"_s)->setEditText(u"Newbie7"_s);
    login->findChild<QLineEdit *>(u"txtPassword"_s)->setText(u"newpw777"_s);
    server.clearReceived();
    login->findChild<QPushButton *>(u"btnLogin"_s)->click();
    QVERIFY(server.waitForTag(u"[con]"_s));
    QCOMPARE(server.received().last().fields(), (QStringList{u"1.6"_s, u"Newbie7"_s, u"newpw777"_s}));

    main.close();
    QVERIFY(!main.credentials().busy());
    SettingsStore store(SettingsStore::defaultApplicationKey());
    // The older password stays in the file for the next run; the new one is written nowhere.
    QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, {}),
             modFiles::ScrambleText(u"Legacy1"_s, true) + u',' + modFiles::ScrambleText(u"oldpw12"_s, true) + u';'
                 + modFiles::ScrambleText(u"Newbie7"_s, true) + u",;"_s);
    QCOMPARE(store.read(u"Logins"_s, u"Last User"_s, {}), u"Newbie7"_s);
    QFile file(store.location());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(!text.contains(u"newpw777"_s));
    QVERIFY(!text.contains(modFiles::ScrambleText(u"newpw777"_s, true)));
}

BRISKLORE_TEST_MAIN(tst_LoginNoKeyring)
#include "tst_login_nokeyring.moc"
