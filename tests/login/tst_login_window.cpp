// The login window through its real widgets: load, the user-name box, the checks of "Login",
// the start of the connection, "Remove User", "Clear" and "Cancel".

#include "KeyringIsolation.h"

#include "login/CredentialStore.h"
#include "login/LoginRecords.h"
#include "login/SettingsStore.h"
#include "login/frmLogin.h"
#include "login/modFiles.h"
#include "session/Session.h"

#include "support/MessageBoxAnswerer.h"
#include "support/LoginWindowHost.h"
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
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// One saved log-in as a test spells it. With both fields empty it stands for a removed user, whose
// slot stays in the list without a name.
struct SavedUser
{
    QString user;
    QString password;
};

// One run of the client as far as the login window sees it: the host (session, connection aimed
// at a scripted server, owner window) with the saved users.
struct Client : LoginWindowHost
{
    // Both the window and the test work on these records: the window changes them on "Login" and
    // "Remove User", and the test reads the outcome here. They outlive the window, so a second
    // open() sees what the first one left.
    LoginRecords records;
    // Never asked: "Save Password" is offered, and nothing here touches a keyring.
    CredentialStore credentials{u"LoginWindowTest"_s};
    // The window deletes itself when closed, which turns this pointer null; tests wait for that
    // with QTRY_VERIFY, since the deletion happens in the event loop. The control getters below go
    // through this pointer unchecked, so they may be called only between open() and the close.
    QPointer<frmLogin> window;

    explicit Client(const QList<SavedUser> &saved = {}, const QString &lastUser = {})
    {
        // The list already holds an entry before the first append, so the first saved user lands
        // in slot 1, not 0. With one user the size is 2.
        for (const SavedUser &s : saved)
            records.SavedLogins.append(SavedLogin{s.user, s.password});
        // Stored as given, with no look-up among the saved users, so a test can pass another
        // letter case, such as "bob2" for "Bob2".
        records.LastUser = lastUser;
    }

    frmLogin *open()
    {
        window = LoginWindowHost::open(records, credentials);
        window->show();
        return window;
    }

    // The trailing underscore keeps this getter from hiding the inherited "server", the scripted
    // server that tests ask for received messages.
    QComboBox *server_() const { return window->findChild<QComboBox *>(u"cboServer"_s); }
    QComboBox *users() const { return window->findChild<QComboBox *>(u"cboUsernames"_s); }
    QLineEdit *password() const { return window->findChild<QLineEdit *>(u"txtPassword"_s); }
    QCheckBox *save() const { return window->findChild<QCheckBox *>(u"chkSave"_s); }
    QPushButton *button(const QString &name) const { return window->findChild<QPushButton *>(name); }
    QToolButton *dispose() const { return window->findChild<QToolButton *>(u"imgDispose"_s); }

    // What the drop-down offers. Compare with savedNames(): a removed user is gone from here while
    // its slot remains there.
    QStringList entries() const
    {
        QStringList list;
        for (int i = 0; i < users()->count(); ++i)
            list << users()->itemText(i);
        return list;
    }
    // Names by slot, starting at 1 because slot 0 is no user. Emptied slots are kept as empty
    // strings, so the position in this list plus 1 is the slot number.
    QStringList savedNames() const
    {
        QStringList names;
        for (qsizetype slot = 1; slot < records.SavedLogins.size(); ++slot)
            names << records.SavedLogins.at(slot).User;
        return names;
    }
    // Sends real key events, so the window reacts after each letter and not just to the finished
    // name. The text goes in at the cursor and adds to what the box holds.
    void typeUser(const QString &text) { QTest::keyClicks(users()->lineEdit(), text); }
    // The password must come last: with saved users, changing the name replaces the password box's
    // text, by the saved password on a match and by nothing otherwise. Set earlier, the password
    // would be lost.
    void fill(const QString &address, const QString &user, const QString &pass)
    {
        server_()->setEditText(address);
        users()->setEditText(user);
        password()->setText(pass);
    }
    // The click is handled before this returns, including a message box it may raise. A test that
    // expects one must therefore arm its MessageBoxAnswerer beforehand, or the click would wait
    // for an answer.
    void clickLogin() { QTest::mouseClick(button(u"btnLogin"_s), Qt::LeftButton); }
};

} // namespace

// Qt Test runs the slots in the order declared; a slot ending in _data supplies the rows for its
// namesake. Each test builds its own Client, so records and session do not carry over from one
// test to the next.
class tst_LoginWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, and so before a Client builds its CredentialStore.
    void initTestCase() { privateKeyringOrNone(); }

    void opensAsTheConnectionScreen();
    void focusOrder();
    void firstLoginAddsTheUserAndConnects_data();
    void firstLoginAddsTheUserAndConnects();
    void enterPressesLogin();
    void loadPreselectsTheLastUser();
    void typedCaseTakesTheStoredSpelling();
    void everyKeystrokeEmptiesThePassword();
    void choosingAUserWithoutPasswordUnchecksSave();
    void uncheckedSaveForgetsTheSavedPassword();
    void checksRunInOrder_data();
    void checksRunInOrder();
    void removeUser();
    void removeUserAnsweredNo();
    void removingTheLastUser();
    void removeUserWithNothingToRemove();
    void clearEmptiesTheTexts();
    void cancelCloses();
    void settingsNeverHoldAPassword_data();
    void settingsNeverHoldAPassword();
};

// The first start, with no saved users: pins the texts, size and layout, and the properties other
// tests lean on, such as deletion on close and "Login" being the default button.
void tst_LoginWindow::opensAsTheConnectionScreen()
{
    Client client;
    frmLogin *window = client.open();
    QCOMPARE(window->windowTitle(), u"Connection Screen"_s);
    QCOMPARE(window->size(), QSize(264, 156));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!window->isModal());
    QCOMPARE(window->parentWidget(), &client.owner);

    // The server name is preset as edit text alone; the drop-down has no entries, hence the count
    // of 0 beside it.
    QCOMPARE(client.server_()->currentText(), u"Brisklore Beta Server"_s);
    QCOMPARE(client.server_()->count(), 0);
    QCOMPARE(client.users()->currentText(), QString());
    QCOMPARE(client.users()->count(), 0);
    QCOMPARE(client.password()->text(), QString());
    QCOMPARE(client.password()->echoMode(), QLineEdit::Password);
    QVERIFY(client.save()->isEnabled());
    QVERIFY(client.button(u"btnLogin"_s)->isDefault());

    QCOMPARE(window->findChild<QGroupBox *>(u"frmValues"_s)->title(), u"Connection Values:"_s);
    QCOMPARE(window->findChild<QLabel *>(u"lblServer"_s)->text(), u"Server:"_s);
    QCOMPARE(window->findChild<QLabel *>(u"lblUsername"_s)->text(), u"Username:"_s);
    QCOMPARE(window->findChild<QLabel *>(u"lblPassword"_s)->text(), u"Password:"_s);
    QCOMPARE(client.save()->text(), u"Save Password"_s);
    QCOMPARE(client.button(u"btnCancel"_s)->text(), u"Cancel"_s);
    QCOMPARE(client.button(u"btnClear"_s)->text(), u"Clear"_s);
    QCOMPARE(client.button(u"btnLogin"_s)->text(), u"Login"_s);
    // Left to right along the bottom: Cancel, Clear, Login.
    QVERIFY(client.button(u"btnCancel"_s)->x() < client.button(u"btnClear"_s)->x());
    QVERIFY(client.button(u"btnClear"_s)->x() < client.button(u"btnLogin"_s)->x());
    // The remove icon stands right of the password box.
    QCOMPARE(client.dispose()->size(), QSize(32, 32));
    QVERIFY(client.dispose()->x() >= client.password()->geometry().right());
    // Covers the window's own children and those inside the frame. Looking at direct children only
    // leaves out the inner widgets that Qt puts into a combo box, whose fonts are not the window's
    // to set.
    for (QWidget *control : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
             + window->findChild<QGroupBox *>()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        QCOMPARE(control->font().family(), u"Comic Sans MS"_s);
}

void tst_LoginWindow::focusOrder()
{
    Client client({{u"Ann1"_s, {}}});
    frmLogin *window = client.open();
    // Without an active window QApplication::focusWidget() is null, and both the comparison and
    // the Tab presses below depend on it.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), client.server_());

    // The tab order differs from the layout: "Login" comes straight after the password, before
    // "Save Password". The remove icon is not in the chain. Ending on the server box checks that
    // the seventh Tab wraps round to the start.
    const QList<QWidget *> order = {client.users(), client.password(), client.button(u"btnLogin"_s), client.save(),
                                    client.button(u"btnClear"_s), client.button(u"btnCancel"_s), client.server_()};
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

void tst_LoginWindow::firstLoginAddsTheUserAndConnects_data()
{
    QTest::addColumn<bool>("savePassword");
    QTest::newRow("with Save Password") << true;
    QTest::newRow("without Save Password") << false;
}

// Follows a first log-in from the keystrokes to the message at the server. The checkbox decides
// just whether the saved slot gets the password; the session gets it in both rows, as the
// connection needs it.
void tst_LoginWindow::firstLoginAddsTheUserAndConnects()
{
    QFETCH(bool, savePassword);
    Client client;
    client.open();
    client.typeUser(u"Ann1"_s);
    QTest::keyClicks(client.password(), u"s3cret"_s);
    client.save()->setChecked(savePassword);
    client.clickLogin();

    QCOMPARE(client.savedNames(), QStringList{u"Ann1"_s});
    // Slot 1 is new: the list had no user before. Unchecked, the user is still added, with an
    // empty password.
    QCOMPARE(client.records.SavedLogins.at(1).Password, savePassword ? u"s3cret"_s : QString());
    QCOMPARE(client.records.LastUser, u"Ann1"_s);
    QCOMPARE(client.session.UserName, u"Ann1"_s);
    QCOMPARE(client.session.UserPassword, u"s3cret"_s);
    // Checked before QTRY_VERIFY below, which runs the event loop and so lets the timer fire and
    // the connection move on.
    QVERIFY(client.connection.tmrConnect()->isActive());
    QCOMPARE(client.view.calls.last(), u"chat 3 Connecting as Ann1..."_s);
    QTRY_VERIFY(client.window.isNull());

    QVERIFY(client.server.waitForTag(u"[con]"_s));
    QCOMPARE(client.server.received().first().fields(), (QStringList{u"1.6"_s, u"Ann1"_s, u"s3cret"_s}));
}

// Return in the password box has to reach the default button. Name and password pass the length
// and character checks, so no message box gets in the way, and the session's name shows that the
// log-in ran.
void tst_LoginWindow::enterPressesLogin()
{
    Client client;
    client.open();
    client.fill(u"Brisklore Beta Server"_s, u"Enter1"_s, u"pass1"_s);
    QTest::keyClick(client.password(), Qt::Key_Return);
    QCOMPARE(client.session.UserName, u"Enter1"_s);
    QTRY_VERIFY(client.window.isNull());
}

void tst_LoginWindow::loadPreselectsTheLastUser()
{
    // The second entry is a removed slot, so slot and drop-down position drift apart: Bob2 is
    // entry 1 but sits in slot 3. Taking the slot as entry plus 1 would give the empty slot 2 and
    // no password, which the check for "bobpw" catches.
    Client client({{u"Ann1"_s, {}}, {}, {u"Bob2"_s, u"bobpw"_s}, {u"Cy33"_s, {}}}, u"bob2"_s);
    client.open();
    // Entries in slot order, removed slots left out; the last user (any letter case) preselected.
    QCOMPARE(client.entries(), (QStringList{u"Ann1"_s, u"Bob2"_s, u"Cy33"_s}));
    QCOMPARE(client.users()->currentText(), u"Bob2"_s);
    QCOMPARE(client.password()->text(), u"bobpw"_s);
    QVERIFY(client.save()->isChecked());
    QCOMPARE(client.server_()->currentText(), u"Brisklore Beta Server"_s);
}

void tst_LoginWindow::typedCaseTakesTheStoredSpelling()
{
    // No last user is given, so nothing is preselected and "Save Password" starts unchecked; its
    // later check can then come only from the typed name.
    Client client({{u"Ann1"_s, {}}, {u"MixedCase"_s, u"pw1234"_s}});
    client.open();
    QVERIFY(!client.save()->isChecked());
    client.typeUser(u"mixedcase"_s);
    QCOMPARE(client.users()->currentText(), u"MixedCase"_s);
    QCOMPARE(client.password()->text(), u"pw1234"_s);
    QVERIFY(client.save()->isChecked());

    client.clickLogin();
    QVERIFY(client.server.waitForTag(u"[con]"_s));
    QCOMPARE(client.server.received().first().fields(), (QStringList{u"1.6"_s, u"MixedCase"_s, u"pw1234"_s}));
    // Still two names: a match in another letter case reuses the slot and does not add a
    // "mixedcase" beside it.
    QCOMPARE(client.savedNames(), (QStringList{u"Ann1"_s, u"MixedCase"_s}));
    QCOMPARE(client.records.LastUser, u"MixedCase"_s);
}

void tst_LoginWindow::everyKeystrokeEmptiesThePassword()
{
    Client client({{u"Ann1"_s, u"annpw"_s}});
    client.open();
    // Put in without touching the name, so that the next keystroke has something to empty. "A"
    // matches no saved user, so nothing takes its place.
    client.password()->setText(u"typed"_s);
    client.typeUser(u"A"_s);
    QCOMPARE(client.password()->text(), QString());

    // The name now reads Ann1 and matches. The "x" after it makes Ann1x, which does not, and
    // Backspace restores the match: the password follows the name in both directions.
    client.typeUser(u"nn1"_s);
    QCOMPARE(client.password()->text(), u"annpw"_s); // the saved password comes back on a match
    QVERIFY(client.save()->isChecked());
    client.typeUser(u"x"_s);
    QCOMPARE(client.password()->text(), QString());
    QTest::keyClick(client.users()->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(client.password()->text(), u"annpw"_s);

    // Without saved users a keystroke leaves the password alone.
    Client empty;
    empty.open();
    empty.password()->setText(u"typed"_s);
    empty.typeUser(u"Zed"_s);
    QCOMPARE(empty.password()->text(), u"typed"_s);
}

void tst_LoginWindow::choosingAUserWithoutPasswordUnchecksSave()
{
    Client client({{u"Ann1"_s, u"annpw"_s}, {u"Bob2"_s, {}}}, u"Ann1"_s);
    client.open();
    QVERIFY(client.save()->isChecked());
    QCOMPARE(client.password()->text(), u"annpw"_s);

    // The arrow key chooses the next entry of the drop-down, as a click on it would.
    client.users()->setFocus();
    QTest::keyClick(client.users(), Qt::Key_Down);
    QCOMPARE(client.users()->currentText(), u"Bob2"_s);
    QCOMPARE(client.password()->text(), QString());
    QVERIFY(!client.save()->isChecked());

    // Going back matters as much as going down: "Save Password" must be checked again for a user
    // with a password, not just stay unchecked after Bob2.
    QTest::keyClick(client.users(), Qt::Key_Up);
    QCOMPARE(client.users()->currentText(), u"Ann1"_s);
    QCOMPARE(client.password()->text(), u"annpw"_s);
    QVERIFY(client.save()->isChecked());
}

// Forgetting has two places to clear: the slot's password and the copy kept from the settings
// file. One left behind would bring the password back at a later start.
void tst_LoginWindow::uncheckedSaveForgetsTheSavedPassword()
{
    Client client({{u"Ann1"_s, u"annpw"_s}}, u"Ann1"_s);
    client.records.keepFilePassword(u"Ann1"_s, u"annpw"_s); // as an older client left it
    client.open();
    QVERIFY(client.save()->isChecked());
    client.save()->setChecked(false);
    client.clickLogin();
    QCOMPARE(client.records.SavedLogins.at(1).Password, QString());
    QCOMPARE(client.records.filePassword(u"Ann1"_s), QString());
    QCOMPARE(client.session.UserPassword, u"annpw"_s); // still used for this log-in
}

// The order is server, then length, then characters, and the first failure alone is reported. Rows
// with several faults prove it: "a b" has three characters and a space, and gets the length
// message. Exactly four characters pass the length check: "Ann1" with "abc!" gets as far as the
// character message.
void tst_LoginWindow::checksRunInOrder_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    const QString needServer = u"No server has been selected"_s;
    const QString length = u"Username & Password must contain 4 or more characters"_s;
    const QString chars = u"Username & Password must contain alpha-numeric characters ONLY"_s;
    QTest::newRow("everything wrong") << QString() << u"a b"_s << u"x"_s << needServer << u"Server Needed"_s;
    QTest::newRow("three-character password") << u"Brisklore Beta Server"_s << u"Ann1"_s << u"abc"_s << length
                                              << u"Invalid Character Length"_s;
    QTest::newRow("three-character name") << u"any"_s << u"Ann"_s << u"abcd"_s << length << u"Invalid Character Length"_s;
    QTest::newRow("short and with a space") << u"any"_s << u"a b"_s << u"abcd"_s << length << u"Invalid Character Length"_s;
    QTest::newRow("name with a space") << u"any"_s << u"Ann 1"_s << u"abcd"_s << chars << u"Invalid Characters"_s;
    QTest::newRow("accented name") << u"any"_s << u"Ånna"_s << u"abcd"_s << chars << u"Invalid Characters"_s;
    QTest::newRow("password with a symbol") << u"any"_s << u"Ann1"_s << u"abc!"_s << chars << u"Invalid Characters"_s;
}

void tst_LoginWindow::checksRunInOrder()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, title);

    // A saved user with a password is there beforehand, so that a refused log-in which had already
    // written something would show: as a second name, a changed password or another last user.
    Client client({{u"Saved1"_s, u"savedpw"_s}}, u"Saved1"_s);
    client.open();
    client.save()->setChecked(true);
    client.fill(server, user, password);
    // Armed before the click, because the message box opens inside it. The count of 1 also shows
    // that a second failing check raises no second box.
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    client.clickLogin();

    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.text(), message);
    QCOMPARE(answerer.title(), title);
    QCOMPARE(answerer.icon(), QMessageBox::Warning);
    QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    // Nothing changed: the window stays with its inputs, no user is added, nothing is sent.
    QVERIFY(client.window && client.window->isVisible());
    QCOMPARE(client.server_()->currentText(), server);
    QCOMPARE(client.users()->currentText(), user);
    QCOMPARE(client.password()->text(), password);
    QCOMPARE(client.savedNames(), QStringList{u"Saved1"_s});
    QCOMPARE(client.records.SavedLogins.at(1).Password, u"savedpw"_s);
    QCOMPARE(client.records.LastUser, u"Saved1"_s);
    QVERIFY(!client.connection.tmrConnect()->isActive());
    QVERIFY(client.view.calls.isEmpty());
}

// Removal has to reach the slot, the password copy from the settings file, the last user, the
// drop-down and the text boxes; each is checked, since a leftover in one could bring the user
// back.
void tst_LoginWindow::removeUser()
{
    Client client({{u"Ann1"_s, u"annpw"_s}, {u"Bob2"_s, u"bobpw"_s}}, u"Bob2"_s);
    client.records.keepFilePassword(u"Bob2"_s, u"bobpw"_s); // as an older client left it
    client.open();
    QCOMPARE(client.users()->currentText(), u"Bob2"_s);
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Yes);
    QTest::mouseClick(client.dispose(), Qt::LeftButton);

    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.text(), u"Remove User: Bob2?"_s);
    QCOMPARE(answerer.title(), u"Remove User"_s);
    QCOMPARE(answerer.icon(), QMessageBox::NoIcon);
    QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));

    // The slot stays, emptied; the last user is forgotten, so nobody is preselected.
    QCOMPARE(client.savedNames(), (QStringList{u"Ann1"_s, QString()}));
    QCOMPARE(client.records.SavedLogins.at(2).Password, QString());
    QCOMPARE(client.records.filePassword(u"Bob2"_s), QString());
    QCOMPARE(client.records.LastUser, QString());
    QCOMPARE(client.entries(), QStringList{u"Ann1"_s});
    QCOMPARE(client.users()->currentText(), QString());
    QCOMPARE(client.password()->text(), QString());
    // Removing a user empties the server box too, although the preset name stood there after load.
    QCOMPARE(client.server_()->currentText(), QString());

    // The server box is empty now, so "Login" asks for a server.
    client.users()->setEditText(u"Ann1"_s);
    answerer.arm(QMessageBox::Ok);
    client.clickLogin();
    QCOMPARE(answerer.text(), u"No server has been selected"_s);
}

// "No" must leave everything as it was, the server box included; "Yes" empties that box even when
// no user was removed.
void tst_LoginWindow::removeUserAnsweredNo()
{
    Client client({{u"Ann1"_s, u"annpw"_s}}, u"Ann1"_s);
    client.open();
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::No);
    QTest::mouseClick(client.dispose(), Qt::LeftButton);
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(client.savedNames(), QStringList{u"Ann1"_s});
    QCOMPARE(client.records.LastUser, u"Ann1"_s);
    QCOMPARE(client.users()->currentText(), u"Ann1"_s);
    QCOMPARE(client.password()->text(), u"annpw"_s);
    QCOMPARE(client.server_()->currentText(), u"Brisklore Beta Server"_s);
}

void tst_LoginWindow::removingTheLastUser()
{
    Client client({{u"Only1"_s, {}}}, u"Only1"_s);
    client.open();
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Yes);
    QTest::mouseClick(client.dispose(), Qt::LeftButton);
    QCOMPARE(client.entries(), QStringList());
    // Slot 0 and the emptied slot 1: the list does not shrink on removal.
    QCOMPARE(client.records.SavedLogins.size(), 2);
    QCOMPARE(client.records.LastUser, QString());

    // The emptied slot still counts: a keystroke empties the password, and the empty name
    // matches the emptied slot, which unchecks "Save Password".
    client.save()->setChecked(true);
    client.password()->setText(u"typed"_s);
    // "N" matches no slot, so the password goes but the checkbox stays. Backspace leaves an empty
    // name, which equals the emptied slot's name; that slot has no password, hence unchecked. With
    // no slots at all, the keystroke would not have touched the password.
    client.typeUser(u"N"_s);
    QCOMPARE(client.password()->text(), QString());
    QVERIFY(client.save()->isChecked());
    QTest::keyClick(client.users()->lineEdit(), Qt::Key_Backspace);
    QVERIFY(!client.save()->isChecked());

    // Nothing of the user reaches the store.
    SettingsStore store(u"RemovedLastUser"_s);
    QAction a, b, c, d, e, f, g, h, i;
    modFiles::SaveSettings(store, {&a, &b, &c, &d, &e, &f, &g, &h, &i}, client.records);
    // The default "absent" tells a missing value from an empty one: both values must have been
    // written, as empty, so that an earlier user list or last user would be overwritten.
    QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, u"absent"_s), QString());
    QCOMPARE(store.read(u"Logins"_s, u"Last User"_s, u"absent"_s), QString());
}

void tst_LoginWindow::removeUserWithNothingToRemove()
{
    // No saved users: nothing is asked.
    Client none;
    none.open();
    none.typeUser(u"Ann1"_s);
    // One answerer serves all three cases and its count runs on: 0 after the first two shows that
    // no box appeared, and 1 after the third that exactly one did.
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Yes);
    QTest::mouseClick(none.dispose(), Qt::LeftButton);
    QCOMPARE(answerer.count(), 0);
    QCOMPARE(none.users()->currentText(), u"Ann1"_s);

    // An empty name: nothing is asked.
    Client empty({{u"Ann1"_s, {}}});
    empty.open();
    QTest::mouseClick(empty.dispose(), Qt::LeftButton);
    QCOMPARE(answerer.count(), 0);

    // A name that is not saved: asked, nothing removed, the inputs emptied.
    Client other({{u"Ann1"_s, {}}}, u"Ann1"_s);
    other.open();
    other.users()->setEditText(u"Stranger"_s);
    QTest::mouseClick(other.dispose(), Qt::LeftButton);
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.text(), u"Remove User: Stranger?"_s);
    QCOMPARE(other.savedNames(), QStringList{u"Ann1"_s});
    QCOMPARE(other.records.LastUser, u"Ann1"_s);
    // The list is filled again, which preselects the last user.
    QCOMPARE(other.users()->currentText(), u"Ann1"_s);
    // Confirming empties the server box even though no saved user had that name, just as after a
    // real removal.
    QCOMPARE(other.server_()->currentText(), QString());
    answerer.arm(QMessageBox::Ok); // disarm by answering nothing further
}

// "Clear" touches the three texts and nothing else: the drop-down and the saved password stay.
void tst_LoginWindow::clearEmptiesTheTexts()
{
    Client client({{u"Ann1"_s, u"annpw"_s}}, u"Ann1"_s);
    client.open();
    QTest::mouseClick(client.button(u"btnClear"_s), Qt::LeftButton);
    QCOMPARE(client.server_()->currentText(), QString());
    QCOMPARE(client.users()->currentText(), QString());
    QCOMPARE(client.password()->text(), QString());
    QCOMPARE(client.entries(), QStringList{u"Ann1"_s});
    QCOMPARE(client.records.SavedLogins.at(1).Password, u"annpw"_s);

    // Setting the name brings back the saved password, so the only thing wanting is a server. That
    // is why the second click below goes through without a password being typed; any text, here
    // "x", will do as server.
    client.users()->setEditText(u"Ann1"_s);
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    client.clickLogin();
    QCOMPARE(answerer.text(), u"No server has been selected"_s);
    client.server_()->setEditText(u"x"_s);
    client.clickLogin();
    QCOMPARE(client.session.UserName, u"Ann1"_s);
}

void tst_LoginWindow::cancelCloses()
{
    Client client({{u"Ann1"_s, u"annpw"_s}}, u"Ann1"_s);
    client.open();
    // Leaves an edited name in the box, so the checks below show that "Cancel" drops the edit and
    // neither saves the name nor makes it the last user.
    client.typeUser(u"2"_s);
    QTest::mouseClick(client.button(u"btnCancel"_s), Qt::LeftButton);
    QTRY_VERIFY(client.window.isNull());
    QCOMPARE(client.savedNames(), QStringList{u"Ann1"_s});
    QCOMPARE(client.records.LastUser, u"Ann1"_s);
    QVERIFY(client.view.calls.isEmpty());
    QVERIFY(!client.connection.tmrConnect()->isActive());
}

// The rows differ in the order of saving and forgetting, since a password could slip through on a
// change as well as on a first save. In the last row "ann1" matches the saved Ann1, so its
// password is replaced in the same slot.
void tst_LoginWindow::settingsNeverHoldAPassword_data()
{
    QTest::addColumn<QStringList>("steps"); // "name password save|nosave", one log-in each

    QTest::newRow("save once") << QStringList{u"Ann1 firstpw1 save"_s};
    QTest::newRow("save then forget") << QStringList{u"Ann1 firstpw1 save"_s, u"Ann1 firstpw1 nosave"_s};
    QTest::newRow("forget then save another") << QStringList{u"Ann1 firstpw1 nosave"_s, u"Bob2 secondpw2 save"_s};
    QTest::newRow("change a saved password") << QStringList{u"Ann1 firstpw1 save"_s, u"ann1 otherpw3 save"_s,
                                                            u"Bob2 secondpw2 save"_s};
}

void tst_LoginWindow::settingsNeverHoldAPassword()
{
    QFETCH(QStringList, steps);
    // One Client for all steps: the records build up from log-in to log-in, while the window is
    // opened anew for each.
    Client client;
    QStringList passwords;
    for (const QString &step : steps) {
        const QStringList parts = step.split(u' ');
        client.open();
        client.server_()->setEditText(u"server"_s);
        client.users()->setEditText(parts[0]);
        client.password()->setText(parts[1]);
        // Set after the name, because a change of user sets this box by itself, according to
        // whether that user has a saved password.
        client.save()->setChecked(parts[2] == u"save"_s);
        client.clickLogin();
        // The old window has to be gone before the next step opens another and "window" points to
        // that one.
        QTRY_VERIFY(client.window.isNull());
        passwords << parts[1];
    }
    // A store for each row, named after its tag without spaces: "save once" gives
    // "NoPasswordssaveonce". Text left by another row can then neither hide nor cause a failure.
    SettingsStore store(u"NoPasswords%1"_s.arg(QString::fromLatin1(QTest::currentDataTag())).remove(u' '));
    QAction a, b, c, d, e, f, g, h, i;
    modFiles::SaveSettings(store, {&a, &b, &c, &d, &e, &f, &g, &h, &i}, client.records);
    const QString text = StoredSettings(store.applicationKey()).text();
    // Guards the checks below: they would also pass on an empty text, had nothing been written.
    QVERIFY(text.contains(u"Logins"_s));
    for (const QString &password : std::as_const(passwords)) {
        QVERIFY2(!text.contains(password), qPrintable(password));
        // The user list is stored scrambled, so a search for the plain password alone would miss
        // one saved there.
        QVERIFY(!text.contains(modFiles::ScrambleText(password, true)));
    }
}

BRISKLORE_TEST_MAIN(tst_LoginWindow)
#include "tst_login_window.moc"
