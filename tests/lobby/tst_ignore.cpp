// Ignoring a player, through the online list's pop-up on the real window and lines from the
// scripted server: "Ignore Player" after the three items, the lines it hides and those it never
// hides, "Stop Ignoring", the player's own name, and the list kept in the settings between runs.

#include "lobby/IgnoreList.h"
#include "lobby/OnlineList.h"
#include "login/SettingsStore.h"
#include "session/Wire.h"
#include "support/ClientFixture.h"
#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

bool showList(ClientFixture &f, const QString &records)
{
    f.server.sendMessage(u"[onl]"_s, ClientFixture::wire(records));
    const QString first = records.section(u'|', 0, 0);
    return QTest::qWaitFor([&] {
        return f.onlineList()->topLevelItemCount() > 0 && f.onlineList()->topLevelItem(0)->text(0) == first;
    });
}

// Right-clicks the player in the list: the pop-up opens.
bool popUpOn(ClientFixture &f, const QString &name)
{
    OnlineList *list = f.onlineList();
    const QList<QTreeWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(items.first()).center());
    return f.menu(u"mnuWarMenu"_s)->isVisible();
}

void choose(ClientFixture &f, const QString &item)
{
    QMenu *menu = f.menu(u"mnuWarMenu"_s);
    QAction *action = f.action(item);
    QVERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

// Each line as a chat message of its kind ("kind|text"), then a marker; the lines the pane shows
// of them.
QStringList shownOf(ClientFixture &f, const QStringList &lines)
{
    static int markers = 0;
    const QString marker = u"ignore marker "_s + QString::number(++markers);
    const QChar sep(Wire::FieldSeparator);
    QByteArray read;
    for (const QString &line : lines)
        read += Wire::buildMessage(u"[msg]", QString(line.section(u'|', 0, 0) + sep + line.section(u'|', 1) + sep + u"False"_s));
    read += Wire::buildMessage(u"[msg]", QString(u"blk"_s + sep + marker + sep + u"False"_s));
    const qsizetype before = f.chatLines().size();
    f.server.sendRaw(read);
    if (!QTest::qWaitFor([&] { return f.chatLines().contains(marker); }))
        return {u"(no marker)"_s};
    QStringList shown = f.chatLines().mid(before);
    shown.removeLast();
    return shown;
}

const QStringList FromEveryone = {
    u"cht|Bob: hello"_s,
    u"cht|bob: in small letters"_s,
    u"tem|Bob: team line"_s,
    u"tel|Bob tells you: psst"_s,
    u"ann|Bob: an announcement"_s,
    u"blk|Bob has logged in."_s,
    u"pln|Bob: attacked you"_s,
    u"cht|Bobby: another player"_s,
    u"cht|Cy: Bob: is quoted"_s,
    u"tel|You tell Bob: hi"_s,
    u"cht|Ann: my own line"_s,
};

// The texts of lines given as "kind|text".
QStringList texts(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out << line.section(u'|', 1);
    return out;
}

} // namespace

class tst_Ignore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void ignoreAndStop();
    void ownNameCannotBeIgnored();
    void keptBetweenRuns();
    void listEncoding_data();
    void listEncoding();

private:
    static void clearStore()
    {
        SettingsStore store;
        store.save(QString::fromUtf16(IgnoreList::Section), QString::fromUtf16(IgnoreList::Key), QString());
        store.flush();
    }
};

void tst_Ignore::init()
{
    clearStore();
}

void tst_Ignore::ignoreAndStop()
{
    ClientFixture f;
    QVERIFY(f.logIn(u"Ann"_s));
    QVERIFY(showList(f, u"Ann|1|10|0#Bob|2|20|0#Cy|3|5|0"_s));
    QCOMPARE(shownOf(f, FromEveryone), texts(FromEveryone));

    QVERIFY(popUpOn(f, u"Bob"_s));
    QAction *item = f.action(u"mnuIgnore"_s);
    QCOMPARE(item->text(), u"Ignore Player"_s);
    QVERIFY(item->isEnabled());
    f.sent();
    choose(f, u"mnuIgnore"_s);
    // Nothing goes to the server.
    QCOMPARE(f.sentLines(), QStringList());

    // Bob's chat, team lines and tells are gone, in any case of his name; the rest stays.
    QCOMPARE(shownOf(f, FromEveryone),
             (QStringList{u"Bob: an announcement"_s, u"Bob has logged in."_s, u"Bob: attacked you"_s, u"Bobby: another player"_s,
                          u"Cy: Bob: is quoted"_s, u"You tell Bob: hi"_s, u"Ann: my own line"_s}));

    QVERIFY(popUpOn(f, u"Bob"_s));
    QCOMPARE(item->text(), u"Stop Ignoring"_s);
    QVERIFY(item->isEnabled());
    // The other players' items are as they were.
    f.menu(u"mnuWarMenu"_s)->close();
    QVERIFY(popUpOn(f, u"Cy"_s));
    QCOMPARE(item->text(), u"Ignore Player"_s);
    f.menu(u"mnuWarMenu"_s)->close();

    QVERIFY(popUpOn(f, u"Bob"_s));
    choose(f, u"mnuIgnore"_s);
    QCOMPARE(shownOf(f, {u"cht|Bob: back again"_s}), QStringList{u"Bob: back again"_s});
}

void tst_Ignore::ownNameCannotBeIgnored()
{
    ClientFixture f;
    QVERIFY(f.logIn(u"Ann"_s));
    // The server's list spells the name in its own way.
    QVERIFY(showList(f, u"ANN|1|10|0#Bob|2|20|0"_s));
    QVERIFY(popUpOn(f, u"ANN"_s));
    QAction *item = f.action(u"mnuIgnore"_s);
    QCOMPARE(item->text(), u"Ignore Player"_s);
    QVERIFY(!item->isEnabled());
    item->trigger(); // a disabled item does nothing, however it is reached
    f.menu(u"mnuWarMenu"_s)->close();
    QVERIFY(f.window.ignoreList().isEmpty());

    // A list from a run logged in as someone else may hold the name: the player's lines still
    // show, and the name can be taken off the list.
    f.window.ignoreList().add(u"ann"_s);
    QCOMPARE(shownOf(f, {u"cht|Ann: still here"_s, u"tel|Ann tells you: to myself"_s}),
             (QStringList{u"Ann: still here"_s, u"Ann tells you: to myself"_s}));
    QVERIFY(popUpOn(f, u"ANN"_s));
    QCOMPARE(item->text(), u"Stop Ignoring"_s);
    QVERIFY(item->isEnabled());
    choose(f, u"mnuIgnore"_s);
    QVERIFY(f.window.ignoreList().isEmpty());
}

void tst_Ignore::keptBetweenRuns()
{
    {
        ClientFixture f;
        QVERIFY(f.logIn(u"Ann"_s));
        QVERIFY(showList(f, u"Ann|1|10|0#Bob|2|20|0#C;y%|3|5|0"_s));
        QVERIFY(popUpOn(f, u"Bob"_s));
        choose(f, u"mnuIgnore"_s);
        QVERIFY(popUpOn(f, u"C;y%"_s));
        choose(f, u"mnuIgnore"_s);
        f.window.close();
    }
    // Its own section, names in the order ignored, read past the store from the file or the
    // registry itself.
    const StoredSettings stored(SettingsStore().applicationKey());
    QCOMPARE(stored.keys(u"Ignore List"_s), QStringList{u"Players"_s});
    QCOMPARE(stored.value(u"Ignore List"_s, u"Players"_s), u"Bob;C%3By%25;"_s);

    {
        ClientFixture next;
        QVERIFY(next.logIn(u"Ann"_s));
        QCOMPARE(next.window.ignoreList().names(), (QStringList{u"Bob"_s, u"C;y%"_s}));
        QCOMPARE(shownOf(next, {u"cht|Bob: hi"_s, u"cht|C;y%: hi"_s, u"cht|Dee: hi"_s}), QStringList{u"Dee: hi"_s});
        // Both taken off the list again: the store is emptied too.
        QVERIFY(showList(next, u"Ann|1|10|0#Bob|2|20|0#C;y%|3|5|0"_s));
        QVERIFY(popUpOn(next, u"Bob"_s));
        choose(next, u"mnuIgnore"_s);
        QVERIFY(popUpOn(next, u"C;y%"_s));
        choose(next, u"mnuIgnore"_s);
        next.window.close();
    }
    QCOMPARE(StoredSettings(SettingsStore().applicationKey()).value(u"Ignore List"_s, u"Players"_s), QString());
    ClientFixture third;
    QVERIFY(third.window.ignoreList().isEmpty());
}

void tst_Ignore::listEncoding_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("names") << u"Bob;Cy;"_s << QStringList{u"Bob"_s, u"Cy"_s};
    QTest::newRow("escaped") << u"a%3Bb;%25;"_s << QStringList{u"a;b"_s, u"%"_s};
    QTest::newRow("edited by hand: no last separator, doubled, in other cases")
        << u"Bob;;cy;BOB;Dee"_s << QStringList{u"Bob"_s, u"cy"_s, u"Dee"_s};
    QTest::newRow("a percent that escapes nothing stays") << u"50%off;"_s << QStringList{u"50%off"_s};
}

void tst_Ignore::listEncoding()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, names);

    SettingsStore store(u"IgnoreEncoding"_s);
    store.save(u"Ignore List"_s, u"Players"_s, stored);
    const IgnoreList list = IgnoreList::read(store);
    QCOMPARE(list.names(), names);
    // Written again, it reads back the same.
    list.save(store);
    QCOMPARE(IgnoreList::read(store).names(), names);
}

BRISKLORE_TEST_MAIN(tst_Ignore)
#include "tst_ignore.moc"
