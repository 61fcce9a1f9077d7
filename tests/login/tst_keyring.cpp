// Saved passwords in a real system keyring: the private gnome-keyring that scripts/test starts
// on a throwaway keyring, and one of the test's own that has no keyring to write into; on Windows
// the Credential Manager of the Wine prefix that support/run-on-wine makes for the run. Skipped
// where scripts/test has not asked for the keyring run; with BRISKLORE_TEST_KEYRING set, a missing
// keyring fails the test.

#include "KeyringIsolation.h"

#include "login/CredentialStore.h"
#include "login/LoginRecords.h"
#include "login/SettingsStore.h"
#include "login/frmLogin.h"
#include "login/modFiles.h"

#include "support/ChildLog.h"
#include "support/LoginWindowHost.h"
#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Milliseconds, so 20 seconds. It bounds one waitForIdle call, not a whole test: a test that waits
// three times may take up to a minute before it fails.
constexpr int JobTimeoutMs = 20000;

// The nine menu options that modFiles::LoadSettings and SaveSettings need besides the logins. No
// test here looks at them, they just have to exist.
struct Options
{
    QAction a, b, c, d, e, f, g, h, i;
    // Hands out pointers to the members, so the Options object has to outlive each call that is
    // given the result.
    OptionActions actions() { return {&a, &b, &c, &d, &e, &f, &g, &h, &i}; }
};

// Opens the stored settings anew by application key and returns them as text, so a test can search
// for a password anywhere in them and not just under the entry it expects.
QString fileText(const SettingsStore &store)
{
    return StoredSettings(store.applicationKey()).text();
}

} // namespace

// Each test plays several program runs inside one process: a block with its own CredentialStore
// stands for a run, and leaving the block ends it. What a later block finds must therefore have
// come through the keyring or the settings, except where a test carries its LoginRecords over on
// purpose.
class tst_Keyring : public QObject
{
    Q_OBJECT

    int m_count = 0;
    // Used both as the CredentialStore's name and as the SettingsStore's application key, so one
    // fresh value separates a test from the others in both places.
    QString m_service;

    // A keyring entry owner and a settings store of their own for each test.
    void freshNames()
    {
        // With process id 4711 the first names are BriskloreTest-4711-1, then BriskloreTest-4711-2
        // and so on. The process id keeps the child of refusedWriteIsNotCountedAsSaved apart from
        // its parent, the counter keeps the tests of one process apart.
        m_service = u"BriskloreTest-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++m_count);
    }

    // What a new run finds in the keyring.
    QHash<QString, QString> keyringContents()
    {
        // A store made here has no memory of earlier saves, so its answer comes from the keyring
        // itself. The empty records keep the logins of the calling test out of the probe.
        CredentialStore store(m_service);
        LoginRecords records;
        store.probe(records);
        // QVERIFY cannot be used in a function that returns a value. The made-up entry matches
        // none of the expected maps, so the caller's QCOMPARE fails and its message shows the
        // timeout.
        if (!store.waitForIdle(JobTimeoutMs))
            return {{u"timeout"_s, u"timeout"_s}};
        return store.stored();
    }

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // the rows share no entries either.
    void init() { freshNames(); }

    void passwordsSurviveARestart();
    void olderStorePasswordMovesToTheKeyring();
    void forgottenPasswordsLeaveTheKeyring();
    void saveDuringTheFirstReadKeepsWhatTheKeyringHolds();
    void loginWindowShowsAPasswordThatArrivesLate();
    void logInsNeverPutAPasswordInTheSettings();
    void olderPasswordLeavesTheFileOnceTheKeyringHoldsIt_data();
    void olderPasswordLeavesTheFileOnceTheKeyringHoldsIt();
    void entriesOfTwoProgramsStayApart();
    void refusedWriteIsNotCountedAsSaved();
    // Helper of refusedWriteIsNotCountedAsSaved, run in a child process with a keyring of its own.
    void refusedWriteChild();
};

// A skip or failure in here keeps Qt Test from running any of the tests, so this is the single
// gate for the whole suite. It also runs in the child process that refusedWriteIsNotCountedAsSaved
// starts.
void tst_Keyring::initTestCase()
{
    // Has to come before the first CredentialStore: without the private keyring the call also
    // changes the process so that the user's own keyring is out of reach.
    if (!privateKeyringOrNone())
        QSKIP("needs the private keyring that scripts/test starts (BRISKLORE_TEST_KEYRING)");
    // Qt Test runs initTestCase before the first init(), so no name has been set yet.
    freshNames();
    CredentialStore store(m_service);
    LoginRecords records;
    store.probe(records);
    QVERIFY(store.waitForIdle(JobTimeoutMs));
    // The keyring run was asked for: a keyring that cannot be reached is a failure, not a skip.
    QVERIFY2(store.state() == CredentialStore::State::Available,
             "no Secret Service on the session bus, though BRISKLORE_TEST_KEYRING says the private keyring runs");
    // Nothing was ever saved under this new name. An entry here would mean that stores do not keep
    // to their own names, and the exact comparisons in the tests below would be worthless.
    QVERIFY(store.stored().isEmpty());
    QVERIFY(store.canSave());
}

void tst_Keyring::passwordsSurviveARestart()
{
    const QString key = m_service;
    Options options;
    {
        // A new LoginRecords already has an element at index 0, so the first login appended lands
        // at index 1. The tests below index and count accordingly.
        LoginRecords records;
        records.SavedLogins.append(SavedLogin{u"Ann1"_s, u"annpw1"_s});
        records.SavedLogins.append(SavedLogin{u"Bob2"_s, {}});
        records.SavedLogins.append(SavedLogin{u"Cy33"_s, u"cypw33"_s});
        CredentialStore credentials(m_service);
        SettingsStore store(key);
        // The spy has to exist before SaveSettings starts the keyring work, or an early signal
        // would be missed.
        QSignalSpy saved(&credentials, &CredentialStore::saved);
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        // One save of the list gives one signal, however many passwords it holds.
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toBool(), true);
        // Three users were saved, but Bob2 has no password and gets no place in the keyring.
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
    // The element at index 0 plus Ann1, Bob2 and Cy33. Bob2 is back although the keyring knows
    // nothing of him, because the names travel through the settings.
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
        // The older form of the list: for each user the scrambled name, a comma, the scrambled
        // password and a semicolon. It is written straight through SettingsStore because
        // SaveSettings leaves no such password behind once the keyring has it.
        old.save(u"Logins"_s, u"User/Password"_s,
                 modFiles::ScrambleText(u"Veteran"_s, true) + u',' + modFiles::ScrambleText(u"oldpw99"_s, true) + u';');
    }
    {
        SettingsStore store(key);
        CredentialStore credentials(m_service);
        LoginRecords records;
        modFiles::LoadSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        // The keyring has no entry under this fresh name, so the password can only have come from
        // the settings.
        QCOMPARE(records.SavedLogins.at(1).Password, u"oldpw99"_s);
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        // This wait matters for the checks below: the password leaves the settings after the
        // keyring has confirmed that it holds it, not during SaveSettings.
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        const QString text = fileText(store);
        QVERIFY(!text.contains(u"oldpw99"_s));
        QVERIFY(!text.contains(modFiles::ScrambleText(u"oldpw99"_s, true)));
        // The user stays in the list with an empty password field, so the name is still offered at
        // the next start.
        QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, {}), modFiles::ScrambleText(u"Veteran"_s, true) + u",;"_s);
    }
    QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Veteran"_s, u"oldpw99"_s}}));

    // The next start offers the moved password in the login window.
    SettingsStore store(key);
    CredentialStore credentials(m_service);
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records, credentials);
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    LoginWindowHost host;
    // Opened after the keyring has answered, so the window has the password from the beginning.
    // loginWindowShowsAPasswordThatArrivesLate covers the other order.
    auto *window = host.open(records, credentials);
    QCOMPARE(window->findChild<QComboBox *>(u"cboUsernames"_s)->currentText(), u"Veteran"_s);
    QCOMPARE(window->findChild<QLineEdit *>(u"txtPassword"_s)->text(), u"oldpw99"_s);
    QVERIFY(window->findChild<QCheckBox *>(u"chkSave"_s)->isChecked());
    QVERIFY(window->findChild<QCheckBox *>(u"chkSave"_s)->isEnabled());
}

// Covers the two ways a password goes away, and does so with a new CredentialStore that has not
// read the keyring before it is told to save.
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
    // Marks the empty password as a decision. Without the mark an empty password can also mean
    // that the keyring has not answered yet, and the saved one would be kept, as for Ann1 in the
    // next test.
    records.settlePassword(u"Ann1"_s);
    // The removed user needs no mark: a name that is no longer in the list loses its entry. The
    // emptied element stays in place, so the list keeps its length.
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
    // Starts the read and returns without waiting. Until the event loop runs, records holds the
    // names from the settings with empty passwords.
    modFiles::LoadSettings(store, options.actions(), records, credentials);
    QCOMPARE(credentials.state(), CredentialStore::State::Unknown);
    // Bob2's password is empty here just as Ann1's is. The mark alone makes the save drop his
    // entry and keep hers.
    records.settlePassword(u"Bob2"_s);
    records.SavedLogins.append(SavedLogin{u"Cy33"_s, u"cypw33"_s});
    records.settlePassword(u"Cy33"_s);
    // Saves while the read is still open, so the new contents have to be worked out from both the
    // keyring's answer and the marks: Ann1 kept, Bob2 dropped, Cy33 added.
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
        // The window preselects the last user, which makes Late1 the one whose password has to
        // appear.
        records.LastUser = u"Late1"_s;
        records.SavedLogins.append(SavedLogin{u"Late1"_s, u"latepw1"_s});
        CredentialStore credentials(m_service);
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    }
    CredentialStore credentials(m_service);
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records, credentials);
    LoginWindowHost host;
    // No wait between LoadSettings and this line, or the password would be there from the start
    // and the late arrival would go untested.
    QPointer<frmLogin> window = host.open(records, credentials);
    auto *password = window->findChild<QLineEdit *>(u"txtPassword"_s);
    auto *save = window->findChild<QCheckBox *>(u"chkSave"_s);
    QCOMPARE(window->findChild<QComboBox *>(u"cboUsernames"_s)->currentText(), u"Late1"_s);
    QCOMPARE(password->text(), QString()); // the keyring has not answered yet
    // Waiting delivers the keyring's answer while the window is open. The window has to fill in
    // the password and tick the box by itself.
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
    // Bob2 goes from not saved to saved to not saved. In the second run Ann1 is typed as "ann1"
    // and must still update the existing user, whose first spelling stays. She does not log in
    // during the third run, which must leave her password alone.
    const QList<QList<Step>> runs = {
        {{u"Ann1"_s, u"firstpw1"_s, true}, {u"Bob2"_s, u"secondpw2"_s, false}},
        {{u"ann1"_s, u"changedpw3"_s, true}, {u"Bob2"_s, u"secondpw2"_s, true}},
        {{u"Bob2"_s, u"secondpw2"_s, false}},
    };
    // Grows over all runs, so the check after the third run also looks for passwords typed in the
    // first.
    QStringList passwords;
    for (const QList<Step> &run : runs) {
        CredentialStore credentials(m_service);
        LoginRecords records;
        modFiles::LoadSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        for (const Step &step : run) {
            QPointer<frmLogin> window = host.open(records, credentials);
            window->show();
            window->findChild<QComboBox *>(u"cboUsernames"_s)->setEditText(step.user);
            window->findChild<QLineEdit *>(u"txtPassword"_s)->setText(step.password);
            window->findChild<QCheckBox *>(u"chkSave"_s)->setChecked(step.save);
            window->findChild<QPushButton *>(u"btnLogin"_s)->click();
            // A login that goes through closes and deletes the window. QTRY_VERIFY runs the event
            // loop until the QPointer has turned null, and the next step then opens a new window
            // on the same records.
            QTRY_VERIFY(window.isNull());
            passwords << step.password;
        }
        modFiles::SaveSettings(store, options.actions(), records, credentials);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        const QString text = fileText(store);
        // Makes sure that the text really holds the login settings. An empty text would pass the
        // searches below without proving anything.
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
    QTest::newRow("a new run saves its list while the keyring is busy") << u"restarted"_s;
}

// The rule behind the four rows: the older password may leave the settings once the keyring holds
// it or the player has given it up, and not before, since a crash in between would lose the only
// copy.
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
            // True although the keyring has not answered: the result does not stand for a password
            // that has reached the keyring.
            QVERIFY(modFiles::SaveSettings(store, options.actions(), records, *credentials));
            QVERIFY(credentials->busy());
        } // the wait at exit ran out: the store goes with the keyring still busy
        // The keyring got nothing, so the settings still hold the only copy and the next start can
        // try the move again.
        QCOMPARE(fileList(), older);
        QCOMPARE(keyringContents(), (QHash<QString, QString>{}));
        return;
    }

    CredentialStore credentials(m_service);
    modFiles::LoadSettings(store, options.actions(), records, credentials);
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    if (run == u"forgotten"_s) {
        LoginWindowHost host;
        QPointer<frmLogin> window = host.open(records, credentials);
        // The password shown is the one from the settings, as the keyring is still empty. Logging
        // in with the box unticked then gives it up.
        QCOMPARE(window->findChild<QLineEdit *>(u"txtPassword"_s)->text(), u"oldpw99"_s);
        window->findChild<QCheckBox *>(u"chkSave"_s)->setChecked(false);
        window->findChild<QPushButton *>(u"btnLogin"_s)->click();
        QTRY_VERIFY(window.isNull());
        // Forgotten at once: nothing has to reach the keyring first.
        QVERIFY(modFiles::SaveSettings(store, options.actions(), records, credentials));
        // Checked before the wait on purpose: a password given up needs no confirmation from the
        // keyring, so its field is emptied during SaveSettings.
        QCOMPARE(fileList(), stripped);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        QCOMPARE(keyringContents(), (QHash<QString, QString>{}));
        return;
    }

    QVERIFY(modFiles::SaveSettings(store, options.actions(), records, credentials));
    QVERIFY(credentials.busy());
    QCOMPARE(fileList(), older); // the keyring has not confirmed yet
    if (run == u"restarted"_s) {
        // The exiting run waits for the keyring; a new one has started and exited meanwhile.
        const QString newer = older + modFiles::ScrambleText(u"Newbie7"_s, true) + u",;"_s;
        {
            SettingsStore later(key);
            // The list now reads Veteran with his password, then Newbie7 without one, which is no
            // longer the text that the waiting run saved.
            later.save(u"Logins"_s, u"User/Password"_s, newer);
            QVERIFY(later.flush());
        }
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        // When the confirmation comes, the waiting run must not write its own list over the
        // changed one, or Newbie7 would be lost. The older password therefore stays in the
        // settings for now, next to its copy in the keyring.
        QCOMPARE(fileList(), newer);
        QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Veteran"_s, u"oldpw99"_s}}));
        return;
    }
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    QCOMPARE(fileList(), stripped);
    QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Veteran"_s, u"oldpw99"_s}}));
}

void tst_Keyring::entriesOfTwoProgramsStayApart()
{
    // Two programs (application keys) that both keep an entry of saved logins.
    const QString first = m_service;
    // Moves the counter on, so that the second program gets a name of its own and
    // keyringContents() reads from that one.
    freshNames();
    const QString second = m_service;
    LoginRecords records;
    records.SavedLogins.append(SavedLogin{u"Ann1"_s, u"annpw1"_s});
    {
        CredentialStore credentials(first);
        credentials.save(records);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
        QCOMPARE(credentials.stored().size(), 1);
    }
    QCOMPARE(keyringContents(), (QHash<QString, QString>{})); // the second's: nothing yet
    // Index 1 held Ann1. The second program saves a list without her, which must not remove her
    // from the first program's entry.
    records.SavedLogins[1] = SavedLogin{u"Bob2"_s, u"bobpw2"_s};
    {
        CredentialStore credentials(second);
        credentials.save(records);
        QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    }
    QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Bob2"_s, u"bobpw2"_s}}));
    // Points keyringContents() back at the first program.
    m_service = first;
    QCOMPARE(keyringContents(), (QHash<QString, QString>{{u"Ann1"_s, u"annpw1"_s}}));
}

// The refusing keyring is set up for a child process, so that the other tests keep the working
// one. This side starts the child and judges its result, the actual checks are in
// refusedWriteChild.
void tst_Keyring::refusedWriteIsNotCountedAsSaved()
{
    const ChildLog log;
#ifdef Q_OS_WIN
    // A Credential Manager that answers the first read, and whose entry for the child cannot be
    // written.
    QProcess child;
    // A copy of this process's environment, so BRISKLORE_TEST_KEYRING goes along and the child's
    // initTestCase does not skip.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"BRISKLORE_KEYRING_REFUSES"_s, u"1"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList{u"refusedWriteChild"_s} + log.arguments());
    QVERIFY(child.waitForStarted());
#else
    // A D-Bus session of its own whose gnome-keyring has no keyring yet and no way to ask the user
    // for the password of a new one (no display): it answers the first read, and refuses to store
    // anything.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these gone the child cannot find this run's session bus or a display on which to ask
    // for a password. dbus-run-session sets a new bus address for what it starts.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    environment.insert(u"BRISKLORE_KEYRING_REFUSES"_s, u"1"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The word after the script becomes the shell's $0, and the rest, the test program and its
    // arguments, becomes "$@". The exec puts the test program in the shell's place, so its exit
    // code is passed on. Exit code 3 means that the keyring daemon did not start.
    child.start(u"dbus-run-session"_s,
                QStringList{u"--"_s, u"sh"_s, u"-c"_s,
                            u"gnome-keyring-daemon --daemonize --components=secrets </dev/null >/dev/null || exit 3; exec \"$@\""_s,
                            u"own-keyring"_s, QCoreApplication::applicationFilePath(), u"refusedWriteChild"_s}
                    + log.arguments());
    QVERIFY2(child.waitForStarted(), "dbus-run-session is needed for the keyring run");
#endif
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll() + log.read();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    // Exit code 0 is not enough, because a skipped test gives it too. The PASS line shows that the
    // checks really ran.
    QVERIFY2(output.contains("PASS   : tst_Keyring::refusedWriteChild()"), output.constData());
}

void tst_Keyring::refusedWriteChild()
{
    if (!qEnvironmentVariableIsSet("BRISKLORE_KEYRING_REFUSES"))
        QSKIP("runs only as the child process of refusedWriteIsNotCountedAsSaved");
    // The name contains the child's own process id, so the parent cannot know it beforehand. That
    // is why the entry is closed to writing in here.
    CredentialStore credentials(m_service);
#ifdef Q_OS_WIN
    QVERIFY2(KeyringIsolation::refuseEntry(credentials.entryKey()), "needs Wine's Credential Manager");
#endif
    LoginRecords records;
    credentials.probe(records);
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    // Reading works, so the store still takes the keyring for usable. The refusal shows at the
    // first write.
    QCOMPARE(credentials.state(), CredentialStore::State::Available);

    records.SavedLogins.append(SavedLogin{u"Ann1"_s, u"annpw1"_s});
    QSignalSpy saved(&credentials, &CredentialStore::saved);
    credentials.save(records);
    QVERIFY(credentials.waitForIdle(JobTimeoutMs));
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().first().toBool(), false);
    // Nothing counts as saved, and saving is not offered again during the run.
    QCOMPARE(credentials.stored(), (QHash<QString, QString>{}));
    QCOMPARE(credentials.state(), CredentialStore::State::Unavailable);
    QCOMPARE(credentials.unavailableReason(), u"Passwords cannot be saved: the system keyring did not accept them."_s);

    // The window is opened after the failed save, so it has to take the state from the store and
    // not from a signal. Ann1's password is still in records, yet the box must be neither ticked
    // nor enabled.
    LoginWindowHost host;
    auto *window = host.open(records, credentials);
    auto *save = window->findChild<QCheckBox *>(u"chkSave"_s);
    QVERIFY(!save->isEnabled());
    QVERIFY(!save->isChecked());
    // The reason is on the line under the box.
    auto *note = window->findChild<QLabel *>(u"lblKeyring"_s);
    // isHidden() asks for the label's own flag, so the check holds whether or not the window
    // itself is on screen.
    QVERIFY(note && !note->isHidden());
    QCOMPARE(note->text(), credentials.unavailableReason());

    // The keyring holds nothing for the next run.
    QCOMPARE(keyringContents(), (QHash<QString, QString>{}));
}

// The include of the moc output below is needed because the Q_OBJECT class is declared in this
// source file and not in a header.
BRISKLORE_TEST_MAIN(tst_Keyring)
#include "tst_keyring.moc"
