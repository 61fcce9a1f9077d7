// Saved passwords in a real system keyring: the private gnome-keyring that scripts/test starts
// on a throwaway keyring. Skipped where that keyring is not there.

#include "KeyringIsolation.h"

#include "login/CredentialStore.h"
#include "login/LoginRecords.h"
#include "login/SettingsStore.h"
#include "login/frmLogin.h"
#include "login/modFiles.h"
#include "session/Connection.h"
#include "session/Dispatcher.h"
#include "session/Session.h"

#include "support/RecordingView.h"
#include "support/ScriptedServer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int JobTimeoutMs = 20000;

struct Options
{
    QAction a, b, c, d, e, f;
    OptionActions actions() { return {&a, &b, &c, &d, &e, &f}; }
};

// What a login window needs around it: the session and a connection aimed at a scripted server.
struct LoginWindowHost
{
    Session session;
    RecordingView view;
    Dispatcher dispatcher{session, view};
    Connection connection{session, view, dispatcher};
    ScriptedServer server;
    QWidget owner;

    LoginWindowHost()
    {
        session.ClientVersion = QStringLiteral("1.6");
        connection.setServer(QStringLiteral("127.0.0.1"), server.port());
    }
};

QString fileText(const SettingsStore &store)
{
    QFile file(store.location());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

class tst_Keyring : public QObject
{
    Q_OBJECT

    int m_count = 0;
    QString m_service;

    // A keyring entry owner and a settings store of their own for each test.
    void freshNames()
    {
        m_service = u"BriskloreTest-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++m_count);
    }

    // What a new run finds in the keyring.
    QHash<QString, QString> keyringContents()
    {
        CredentialStore store(m_service);
        LoginRecords records;
        store.probe(records);
        if (!store.waitForIdle(JobTimeoutMs))
            return {{u"timeout"_s, u"timeout"_s}};
        return store.stored();
    }

private Q_SLOTS:
    void initTestCase();
    void init() { freshNames(); }

    void passwordsSurviveARestart();
    void olderStorePasswordMovesToTheKeyring();
    void forgottenPasswordsLeaveTheKeyring();
    void saveDuringTheFirstReadKeepsWhatTheKeyringHolds();
    void loginWindowShowsAPasswordThatArrivesLate();
    void logInsNeverPutAPasswordInTheSettings();
    void olderPasswordLeavesTheFileOnceTheKeyringHoldsIt_data();
    void olderPasswordLeavesTheFileOnceTheKeyringHoldsIt();
};

void tst_Keyring::initTestCase()
{
    if (!privateKeyringOrNone())
        QSKIP("needs the private keyring that scripts/test starts (BRISKLORE_TEST_KEYRING)");
    freshNames();
    CredentialStore store(m_service);
    LoginRecords records;
    store.probe(records);
    QVERIFY(store.waitForIdle(JobTimeoutMs));
    if (store.state() != CredentialStore::State::Available)
        QSKIP("no Secret Service on the session bus");
    QVERIFY(store.stored().isEmpty());
    QVERIFY(store.canSave());
}

void tst_Keyring::passwordsSurviveARestart()
{
    const QString key = m_service;
    Options options;
    {
        LoginRecords records;
        records.SavedLogins.append(SavedLogin{u"Ann1"_s, u"annpw1"_s});
        records.SavedLogins.append(SavedLogin{u"Bob2"_s, {}});
        records.SavedLogins.append(SavedLogin{u"Cy33"_s, u"cypw33"_s});
        CredentialStore credentials(m_service);
        SettingsStore store(key);
        QSignalSpy saved(&credentials, &CredentialStore::saved);
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toBool(), true);
        QCOMPARE(credentials.stored().size(), 2);
    }
    QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Ann1"_s, u"annpw1"_s}, {u"Cy33"_s, u"cypw33"_s}}));

    // The next start reads the names from the settings and the passwords from the keyring.
    SettingsStore store(key);
    CredentialStore credentials(m_service);
    LoginRecords records;
    QSignalSpy ready(&credentials, &CredentialStore::ready);
    modFiles::LoadSettings(store, options.actions(), records, credentials);
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    QCOMPARE(ready.size(), 1);
    QCOMPARE(records.SavedLogins.size(), 4);
    QCOMPARE(records.SavedLogins.at(1).Password, u"annpw1"_s);
    QCOMPARE(records.SavedLogins.at(2).Password, QString());
    QCOMPARE(records.SavedLogins.at(3).Password, u"cypw33"_s);
}

void tst_Keyring::olderStorePasswordMovesToTheKeyring()
{
    const QString key = m_service;
    Options options;
    {
        SettingsStore old(key);
        old.save(u"Logins"_s, u"Last User"_s, u"Veteran"_s);
        old.save(u"Logins"_s, u"User/Password"_s,
                 modFiles::ScrambleText(u"Veteran"_s, true) + u',' + modFiles::ScrambleText(u"oldpw99"_s, true) + u';');
    }
    {
        SettingsStore store(key);
        CredentialStore credentials(m_service);
        LoginRecords records;
        modFiles::LoadSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        QCOMPARE(records.SavedLogins.at(1).Password, u"oldpw99"_s);
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        const QString text = fileText(store);
        QVERIFY(!text.contains(u"oldpw99"_s));
        QVERIFY(!text.contains(modFiles::ScrambleText(u"oldpw99"_s, true)));
        QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, {}), modFiles::ScrambleText(u"Veteran"_s, true) + u",;"_s);
    }
    QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Veteran"_s, u"oldpw99"_s}}));

    // The next start offers the moved password in the login window.
    SettingsStore store(key);
    CredentialStore credentials(m_service);
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records, credentials);
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    Session session;
    RecordingView view;
    Dispatcher dispatcher(session, view);
    Connection connection(session, view, dispatcher);
    QWidget owner;
    auto *window = new frmLogin(session, connection, records, credentials, &owner);
    QCOMPARE(window->findChild<QComboBox *>(u"cboUsernames"_s)->currentText(), u"Veteran"_s);
    QCOMPARE(window->findChild<QLineEdit *>(u"txtPassword"_s)->text(), u"oldpw99"_s);
    QVERIFY(window->findChild<QCheckBox *>(u"chkSave"_s)->isChecked());
    QVERIFY(window->findChild<QCheckBox *>(u"chkSave"_s)->isEnabled());
}

void tst_Keyring::forgottenPasswordsLeaveTheKeyring()
{
    Options options;
    SettingsStore store(m_service);
    LoginRecords records;
    records.SavedLogins.append(SavedLogin{u"Ann1"_s, u"annpw1"_s});
    records.SavedLogins.append(SavedLogin{u"Bob2"_s, u"bobpw2"_s});
    {
        CredentialStore credentials(m_service);
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    }
    // One password forgotten, one user removed.
    records.SavedLogins[1].Password.clear();
    records.settlePassword(u"Ann1"_s);
    records.SavedLogins[2] = SavedLogin{};
    {
        CredentialStore credentials(m_service);
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        QCOMPARE(credentials.stored(), (QHash<QString, QString>{}));
    }
    QCOMPARE(keyringContents(), (QHash<QString, QString>{}));
}

void tst_Keyring::saveDuringTheFirstReadKeepsWhatTheKeyringHolds()
{
    Options options;
    SettingsStore store(m_service);
    {
        LoginRecords records;
        records.SavedLogins.append(SavedLogin{u"Ann1"_s, u"annpw1"_s});
        records.SavedLogins.append(SavedLogin{u"Bob2"_s, u"bobpw2"_s});
        CredentialStore credentials(m_service);
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    }
    // A run that ends before the first read has answered: the untouched user keeps the saved
    // password, the one that logged in without "Save Password" loses it, a new one is added.
    CredentialStore credentials(m_service);
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records, credentials);
    QCOMPARE(credentials.state(), CredentialStore::State::Unknown);
    records.settlePassword(u"Bob2"_s);
    records.SavedLogins.append(SavedLogin{u"Cy33"_s, u"cypw33"_s});
    records.settlePassword(u"Cy33"_s);
    modFiles::SaveSettings(store, options.actions(), records, credentials);
    QVERIFY(credentials.busy());
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Ann1"_s, u"annpw1"_s}, {u"Cy33"_s, u"cypw33"_s}}));
}

void tst_Keyring::loginWindowShowsAPasswordThatArrivesLate()
{
    Options options;
    SettingsStore store(m_service);
    {
        LoginRecords records;
        records.LastUser = u"Late1"_s;
        records.SavedLogins.append(SavedLogin{u"Late1"_s, u"latepw1"_s});
        CredentialStore credentials(m_service);
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    }
    CredentialStore credentials(m_service);
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records, credentials);
    Session session;
    RecordingView view;
    Dispatcher dispatcher(session, view);
    Connection connection(session, view, dispatcher);
    QWidget owner;
    QPointer<frmLogin> window = new frmLogin(session, connection, records, credentials, &owner);
    auto *password = window->findChild<QLineEdit *>(u"txtPassword"_s);
    auto *save = window->findChild<QCheckBox *>(u"chkSave"_s);
    QCOMPARE(window->findChild<QComboBox *>(u"cboUsernames"_s)->currentText(), u"Late1"_s);
    QCOMPARE(password->text(), QString()); // the keyring has not answered yet
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    QCOMPARE(password->text(), u"latepw1"_s);
    QVERIFY(save->isChecked());
}

void tst_Keyring::logInsNeverPutAPasswordInTheSettings()
{
    Options options;
    SettingsStore store(m_service);
    LoginWindowHost host;

    struct Step
    {
        QString user, password;
        bool save;
    };
    const QList<QList<Step>> runs = {
        {{u"Ann1"_s, u"firstpw1"_s, true}, {u"Bob2"_s, u"secondpw2"_s, false}},
        {{u"ann1"_s, u"changedpw3"_s, true}, {u"Bob2"_s, u"secondpw2"_s, true}},
        {{u"Bob2"_s, u"secondpw2"_s, false}},
    };
    QStringList passwords;
    for (const QList<Step> &run : runs) {
        CredentialStore credentials(m_service);
        LoginRecords records;
        modFiles::LoadSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        for (const Step &step : run) {
            QPointer<frmLogin> window = new frmLogin(host.session, host.connection, records, credentials, &host.owner);
            window->show();
            window->findChild<QComboBox *>(u"cboUsernames"_s)->setEditText(step.user);
            window->findChild<QLineEdit *>(u"txtPassword"_s)->setText(step.password);
            window->findChild<QCheckBox *>(u"chkSave"_s)->setChecked(step.save);
            window->findChild<QPushButton *>(u"btnLogin"_s)->click();
            QTRY_VERIFY(window.isNull());
            passwords << step.password;
        }
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        const QString text = fileText(store);
        QVERIFY(text.contains(u"Logins"_s));
        for (const QString &password : std::as_const(passwords)) {
            QVERIFY2(!text.contains(password), qPrintable(password));
            QVERIFY(!text.contains(modFiles::ScrambleText(password, true)));
        }
    }
    // What the keyring keeps after the three runs: Ann1's changed password; Bob2's was forgotten.
    QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Ann1"_s, u"changedpw3"_s}}));
}

void tst_Keyring::olderPasswordLeavesTheFileOnceTheKeyringHoldsIt_data()
{
    QTest::addColumn<QString>("run");
    QTest::newRow("the keyring takes it") << u"moved"_s;
    QTest::newRow("the run ends before the keyring answers") << u"cut short"_s;
    QTest::newRow("the player logs in without Save Password") << u"forgotten"_s;
}

void tst_Keyring::olderPasswordLeavesTheFileOnceTheKeyringHoldsIt()
{
    QFETCH(QString, run);
    const QString key = m_service;
    const QString older = modFiles::ScrambleText(u"Veteran"_s, true) + u',' + modFiles::ScrambleText(u"oldpw99"_s, true) + u';';
    const QString stripped = modFiles::ScrambleText(u"Veteran"_s, true) + u",;"_s;
    {
        SettingsStore old(key);
        old.save(u"Logins"_s, u"Last User"_s, u"Veteran"_s);
        old.save(u"Logins"_s, u"User/Password"_s, older);
    }
    // What the file holds as another program would find it now.
    auto fileList = [&key] { return SettingsStore(key).read(u"Logins"_s, u"User/Password"_s, {}); };
    Options options;
    SettingsStore store(key);
    LoginRecords records;

    if (run == u"cut short"_s) {
        {
            auto credentials = std::make_unique<CredentialStore>(m_service);
            modFiles::LoadSettings(store, options.actions(), records, *credentials);
            QVERIFY(modFiles::SaveSettings(store, options.actions(), records, *credentials));
            QVERIFY(credentials->busy());
        } // the wait at exit ran out: the store goes with the keyring still busy
        QCOMPARE(fileList(), older);
        QCOMPARE(keyringContents(), (QHash<QString, QString>{}));
        return;
    }

    CredentialStore credentials(m_service);
    modFiles::LoadSettings(store, options.actions(), records, credentials);
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    if (run == u"forgotten"_s) {
        LoginWindowHost host;
        QPointer<frmLogin> window = new frmLogin(host.session, host.connection, records, credentials, &host.owner);
        QCOMPARE(window->findChild<QLineEdit *>(u"txtPassword"_s)->text(), u"oldpw99"_s);
        window->findChild<QCheckBox *>(u"chkSave"_s)->setChecked(false);
        window->findChild<QPushButton *>(u"btnLogin"_s)->click();
        QTRY_VERIFY(window.isNull());
        // Forgotten at once: nothing has to reach the keyring first.
        QVERIFY(modFiles::SaveSettings(store, options.actions(), records, credentials));
        QCOMPARE(fileList(), stripped);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        QCOMPARE(keyringContents(), (QHash<QString, QString>{}));
        return;
    }

    QVERIFY(modFiles::SaveSettings(store, options.actions(), records, credentials));
    QVERIFY(credentials.busy());
    QCOMPARE(fileList(), older); // the keyring has not confirmed yet
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    QCOMPARE(fileList(), stripped);
    QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Veteran"_s, u"oldpw99"_s}}));
}

BRISKLORE_TEST_MAIN(tst_Keyring)
#include "tst_keyring.moc"
