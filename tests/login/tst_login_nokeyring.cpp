// A run without a keyring (no D-Bus session, or on Windows no Credential Manager): no new password
// can be saved, and a line under "Save Password" says so; a password that an older client left in
// the settings fills the box with "Save Password" checked, stays while it is used so, and is
// forgotten when the player logs in with the box unchecked or with another password. Logging in
// works as always.

#include "KeyringIsolation.h"

#include "login/CredentialStore.h"
#include "login/SettingsStore.h"
#include "login/frmLogin.h"
#include "login/modFiles.h"
#include "session/Connection.h"

#include "support/ClientFixture.h"
#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// One saved user as the "User/Password" value holds it.
QString entry(const QString &user, const QString &password = {})
{
    return modFiles::ScrambleText(user, true) + u',' + modFiles::ScrambleText(password, true) + u';';
}

// What an older client left: Legacy1 with its password, Plain22 without one, Legacy1 last.
void writeOlderSettings()
{
    SettingsStore old(SettingsStore::defaultApplicationKey());
    old.save(u"Logins"_s, u"Last User"_s, u"Legacy1"_s);
    old.save(u"Logins"_s, u"User/Password"_s, entry(u"Legacy1"_s, u"oldpw12"_s) + entry(u"Plain22"_s));
    old.flush();
}

QString savedList()
{
    return SettingsStore(SettingsStore::defaultApplicationKey()).read(u"Logins"_s, u"User/Password"_s, {});
}

// What the settings hold, read past the store (the file, or on Windows the registry).
QString settingsText()
{
    return StoredSettings(SettingsStore::defaultApplicationKey()).text();
}

// The login window's controls, by their object names.
struct LoginControls
{
    QPointer<frmLogin> window;
    QComboBox *server() const { return window->findChild<QComboBox *>(u"cboServer"_s); }
    QComboBox *users() const { return window->findChild<QComboBox *>(u"cboUsernames"_s); }
    QLineEdit *password() const { return window->findChild<QLineEdit *>(u"txtPassword"_s); }
    QCheckBox *save() const { return window->findChild<QCheckBox *>(u"chkSave"_s); }
    QLabel *note() const { return window->findChild<QLabel *>(u"lblKeyring"_s); }
    QPushButton *button(const QString &name) const { return window->findChild<QPushButton *>(name); }
};

// File "Connect" while not connected: the login window, owned by the main window.
LoginControls openLogin(ClientFixture &f)
{
    f.action(u"mnuDisCon"_s)->trigger();
    return LoginControls{f.window.findChild<frmLogin *>()};
}

} // namespace

class tst_LoginNoKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // No session bus at all, and no display through which one could be started; on Windows
        // a Credential Manager that cannot be opened.
        if (!KeyringIsolation::cutOff())
            QSKIP("the Credential Manager cannot be taken away on Windows itself; this runs under Wine");
    }

    void lineUnderSavePasswordSaysWhy();
    void olderPasswordKeptOrForgotten_data();
    void olderPasswordKeptOrForgotten();
};

void tst_LoginNoKeyring::lineUnderSavePasswordSaysWhy()
{
    writeOlderSettings();
    ClientFixture f;
    QVERIFY(f.loaded);
    // Opened before the keyring's absence is known: nothing is said yet.
    QCOMPARE(f.window.credentials().state(), CredentialStore::State::Unknown);
    LoginControls login = openLogin(f);
    QVERIFY(login.window && login.window->isVisible());
    QCOMPARE(login.window->parentWidget(), &f.window);
    QVERIFY(!login.note() || login.note()->isHidden());
    QCOMPARE(login.window->size(), QSize(264, 156));

    QTRY_COMPARE(f.window.credentials().state(), CredentialStore::State::Unavailable);
    QVERIFY(login.note());
    QVERIFY(login.note()->isVisible());
    QCOMPARE(login.note()->text(), u"Passwords cannot be saved: no system keyring could be reached."_s);
    QCOMPARE(login.note()->textFormat(), Qt::PlainText);
    QCOMPARE(login.save()->accessibleDescription(), login.note()->text());
    // Under the box, whole: as high as its wrapped text needs, above the buttons, inside the
    // frame, which the window holds whole; the window grew by the line, not wider.
    const QRect note = login.note()->geometry();
    QVERIFY(note.top() >= login.save()->geometry().bottom());
    QCOMPARE(note.left(), login.save()->x());
    QVERIFY(note.height() >= login.note()->heightForWidth(note.width()));
    QVERIFY(login.note()->heightForWidth(note.width()) > login.note()->fontMetrics().height());
    for (const QString &name : {u"btnCancel"_s, u"btnClear"_s, u"btnLogin"_s})
        QVERIFY2(login.button(name)->y() > note.bottom(), qPrintable(name));
    auto *frame = login.window->findChild<QGroupBox *>(u"frmValues"_s);
    QVERIFY(frame->contentsRect().contains(note));
    QVERIFY(frame->contentsRect().contains(login.button(u"btnLogin"_s)->geometry()));
    QVERIFY(login.window->rect().contains(frame->geometry()));
    QCOMPARE(login.window->width(), 264);
    QVERIFY(login.window->height() > 156 + login.note()->fontMetrics().height());

    // The older password fills the box, with "Save Password" checked: it can be unchecked.
    QCOMPARE(login.users()->currentText(), u"Legacy1"_s);
    QCOMPARE(login.password()->text(), u"oldpw12"_s);
    QVERIFY(login.save()->isEnabled());
    QVERIFY(login.save()->isChecked());
    // A user without one: nothing to keep, nothing can be saved.
    login.users()->setEditText(u"Plain22"_s);
    QCOMPARE(login.password()->text(), QString());
    QVERIFY(!login.save()->isEnabled());
    QVERIFY(!login.save()->isChecked());
    login.password()->setText(u"typed123"_s);
    QVERIFY(!login.save()->isEnabled());
    // Back to the older user; then the password edited: it is no longer the one the file keeps.
    login.users()->setEditText(u"legacy1"_s);
    QCOMPARE(login.users()->currentText(), u"Legacy1"_s);
    QCOMPARE(login.password()->text(), u"oldpw12"_s);
    QVERIFY(login.save()->isEnabled());
    QVERIFY(login.save()->isChecked());
    QTest::keyClick(login.password(), Qt::Key_Backspace);
    QVERIFY(!login.save()->isEnabled());
    QVERIFY(!login.save()->isChecked());
    QTest::keyClick(login.password(), Qt::Key_2);
    QVERIFY(login.save()->isEnabled());
    QVERIFY(!login.save()->isChecked()); // the player's to check again
    QTest::mouseClick(login.save(), Qt::LeftButton, {}, login.save()->rect().bottomLeft() + QPoint(6, -6));
    QVERIFY(login.save()->isChecked());

    // A window opened now says it at once.
    login.window->close();
    QTRY_VERIFY(login.window.isNull());
    login = openLogin(f);
    QVERIFY(login.note()->isVisible());
    QVERIFY(login.window->height() > 156);
    QVERIFY(login.save()->isChecked());
}

void tst_LoginNoKeyring::olderPasswordKeptOrForgotten_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");
    QTest::newRow("logged in with it, Save Password checked") << u"checked"_s << true;
    QTest::newRow("logged in with Save Password unchecked") << u"unchecked"_s << false;
    QTest::newRow("logged in with another password") << u"another password"_s << false;
    QTest::newRow("unchecked, then Cancel") << u"cancelled"_s << true;
}

void tst_LoginNoKeyring::olderPasswordKeptOrForgotten()
{
    QFETCH(QString, how);
    QFETCH(bool, kept);
    writeOlderSettings();
    {
        ClientFixture f;
        QVERIFY(f.loaded);
        QTRY_COMPARE(f.window.credentials().state(), CredentialStore::State::Unavailable);
        QVERIFY(!f.window.credentials().canSave());
        LoginControls login = openLogin(f);
        QVERIFY(login.window);
        f.action(u"mnuDisCon"_s)->trigger();
        QCOMPARE(f.window.findChildren<frmLogin *>().size(), 1);
        QCOMPARE(login.password()->text(), u"oldpw12"_s);
        QVERIFY(login.save()->isChecked());

        QString password = u"oldpw12"_s;
        if (how == u"unchecked"_s || how == u"cancelled"_s)
            login.save()->click();
        if (how == u"another password"_s) {
            password = u"changed34"_s;
            login.password()->setText(password);
            QVERIFY(!login.save()->isChecked());
        }
        if (how == u"cancelled"_s) {
            login.button(u"btnCancel"_s)->click();
        } else {
            login.button(u"btnLogin"_s)->click();
            QVERIFY(f.server.waitForTag(u"[con]"_s));
            QCOMPARE(f.server.received().first().fields(), (QStringList{u"1.6"_s, u"Legacy1"_s, password}));
        }
        QTRY_VERIFY(login.window.isNull());

        // A new user logs in the same way; its password cannot be saved.
        login = openLogin(f);
        QVERIFY(login.window && login.window->isVisible());
        QCOMPARE(login.users()->currentText(), u"Legacy1"_s);
        QCOMPARE(login.password()->text(), kept ? u"oldpw12"_s : QString());
        QCOMPARE(login.save()->isChecked(), kept);
        login.server()->setEditText(u"server"_s);
        login.users()->setEditText(u"Newbie7"_s);
        login.password()->setText(u"newpw777"_s);
        QVERIFY(!login.save()->isEnabled());
        f.server.clearReceived();
        login.button(u"btnLogin"_s)->click();
        QVERIFY(f.server.waitForTag(u"[con]"_s));
        QCOMPARE(f.server.received().last().fields(), (QStringList{u"1.6"_s, u"Newbie7"_s, u"newpw777"_s}));

        f.window.close();
        QVERIFY(!f.window.credentials().busy());
    }
    // The older password is in the file only while kept; the new one, or a changed one, never.
    QCOMPARE(savedList(), entry(u"Legacy1"_s, kept ? u"oldpw12"_s : QString()) + entry(u"Plain22"_s) + entry(u"Newbie7"_s));
    const QString text = settingsText();
    QVERIFY(text.contains(u"Newbie7"_s));
    for (const QString &secret : {u"newpw777"_s, u"changed34"_s}) {
        QVERIFY(!text.contains(secret));
        QVERIFY(!text.contains(modFiles::ScrambleText(secret, true)));
    }

    // The next start offers it only where it was kept.
    ClientFixture f;
    QVERIFY(f.loaded);
    QTRY_COMPARE(f.window.credentials().state(), CredentialStore::State::Unavailable);
    LoginControls login = openLogin(f);
    login.users()->setEditText(u"Legacy1"_s);
    QCOMPARE(login.password()->text(), kept ? u"oldpw12"_s : QString());
    QCOMPARE(login.save()->isChecked(), kept);
    QCOMPARE(login.save()->isEnabled(), kept);
    f.window.close();
}

BRISKLORE_TEST_MAIN(tst_LoginNoKeyring)
#include "tst_login_nokeyring.moc"
