// The settings store: keys and their text forms, defaults, the order of reads and writes, the
// saved-user list and its encoding, and values of the wrong form.

#include "login/LoginRecords.h"
#include "login/SettingsStore.h"
#include "login/modFiles.h"

#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// A store that writes down every key it is asked for, in order.
class RecordingStore : public SettingsStore
{
public:
    using SettingsStore::SettingsStore;

    // Mutable because read() is const and still has to log. An entry has the form section|key, as
    // in LoadOrder and SaveOrder, so the lists compare directly.
    mutable QStringList reads;
    QStringList writes;

    // Logs first, then lets the base class answer, so a load through this store gets the values a
    // plain SettingsStore would give. The default is not logged: the order test checks keys alone.
    QString read(const QString &section, const QString &key, const QString &defaultValue) const override
    {
        reads << section + u'|' + key;
        return SettingsStore::read(section, key, defaultValue);
    }
    void save(const QString &section, const QString &key, const QString &value) override
    {
        writes << section + u'|' + key;
        SettingsStore::save(section, key, value);
    }
};

// The option items as the main window has them before the settings are read.
struct Options
{
    QAction scrollLock, filter, logins, sounds, autoChat, autoReady, notifications, reconnect, timestamps;
    // An action has to be checkable before it can hold a mark, so the loop runs before the filter
    // is set. The other eight items start unmarked, even those whose stored default is on, such as
    // Sounds.
    Options()
    {
        for (QAction *a : all())
            a->setCheckable(true);
        filter.setChecked(true);
    }
    // This order gives each position in a mark list its meaning: index 0 is scrollLock, index 3 is
    // sounds. Changing it means changing actions() and the mark lists in the tests as well.
    QList<QAction *> all() { return {&scrollLock, &filter, &logins, &sounds, &autoChat, &autoReady, &notifications, &reconnect, &timestamps}; }
    // Filled by position, so the order has to match all(); otherwise a loaded mark would be
    // compared with another item's. The pointers lead into this object, which must outlive their
    // use.
    OptionActions actions() { return {&scrollLock, &filter, &logins, &sounds, &autoChat, &autoReady, &notifications, &reconnect, &timestamps}; }
    // Marks in the order ScrollLock, LanguageFilter, IgnoreLogins, Sounds, Auto Chat, Auto Ready,
    // Notifications, Reconnect Automatically, Timestamps.
    QList<bool> marks()
    {
        QList<bool> m;
        for (QAction *a : all())
            m << a->isChecked();
        return m;
    }
    // The list needs one entry for each item of all(), nine in number, because at() does not allow
    // an index past the end.
    void setMarks(const QList<bool> &m)
    {
        const auto actions = all();
        for (qsizetype i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(m.at(i));
    }
};

// Gives the names from slot 1 on, since slot 0 stands for no saved user. A removed user's slot
// would appear as an empty name, so the result also shows whether a load left gaps.
QStringList userNames(const LoginRecords &records)
{
    QStringList names;
    for (qsizetype slot = 1; slot < records.SavedLogins.size(); ++slot)
        names << records.SavedLogins.at(slot).User;
    return names;
}

// Builds the text of one user in the saved list: scrambled name, comma, scrambled password,
// semicolon. Without a password nothing stands between comma and semicolon, because empty text
// scrambles to empty text.
QString encodedEntry(const QString &user, const QString &password = {})
{
    return modFiles::ScrambleText(user, true) + u',' + modFiles::ScrambleText(password, true) + u';';
}

// The exact sequence LoadSettings must ask for. The comparison is of whole lists, so a key read
// twice or an additional key fails as surely as a changed order.
const QStringList LoadOrder = {
    u"Menu|ScrollLock"_s, u"Menu|LanguageFilter"_s, u"Menu|IgnoreLogins"_s, u"Settings|Login"_s,
    u"Client Data|Time"_s, u"Menu|Sounds"_s, u"Logins|Last User"_s, u"Logins|User/Password"_s,
    u"Menu|Auto Chat"_s, u"Menu|Auto Ready"_s, u"Menu|Notifications"_s, u"Menu|Reconnect Automatically"_s,
    u"Menu|Timestamps"_s,
};
// The same thirteen keys as LoadOrder, with two in other places: Menu|Sounds comes before the
// time, and Settings|Login only after the user list. Sorted, it also serves as the full set of
// keys expected in the store.
const QStringList SaveOrder = {
    u"Menu|ScrollLock"_s, u"Menu|LanguageFilter"_s, u"Menu|IgnoreLogins"_s, u"Menu|Sounds"_s,
    u"Client Data|Time"_s, u"Logins|Last User"_s, u"Logins|User/Password"_s, u"Settings|Login"_s,
    u"Menu|Auto Chat"_s, u"Menu|Auto Ready"_s, u"Menu|Notifications"_s, u"Menu|Reconnect Automatically"_s,
    u"Menu|Timestamps"_s,
};

} // namespace

// Each test, and each data row, takes a new key from freshKey(), so nothing one of them stores can
// reach another and their order does not matter. Tests that reopen a store keep the key in a
// variable.
class tst_Settings : public QObject
{
    Q_OBJECT

    int m_stores = 0;
    // A store of its own for each test, in the temporary configuration folder.
    QString freshKey() { return u"SettingsTest%1"_s.arg(++m_stores); }

private Q_SLOTS:
    void firstRunGivesDefaults();
    void roundTripOfEveryKey_data();
    void roundTripOfEveryKey();
    void readAndWriteOrder();
    void usersKeepTheirOrder();
    void removedUsersAndSlotZeroAreNotWritten();
    void loginAndTimeWrittenBackAsRead_data();
    void loginAndTimeWrittenBackAsRead();
    void wrongFormValuesFallBack_data();
    void wrongFormValuesFallBack();
    void olderStorePasswordsStayAndNoneIsAdded();
    void lastUserNamingNobodyIsKept();
    void keysWithSlashRoundTrip();
    void scrambleTextEncodesEveryLetterAndDigit();
    void scrambleTextDecodesByRoundingHalfToEven();
};

// Marks and last user start out wrong on purpose: LoadSettings has to set the defaults itself, and
// a value it merely left alone would show.
void tst_Settings::firstRunGivesDefaults()
{
    SettingsStore store(freshKey());
    Options options;
    options.setMarks({true, false, true, false, false, true, false, false, true}); // the opposite of every default
    LoginRecords records;
    records.LastUser = u"Stale"_s;
    records.resetSavedLogins();

    modFiles::LoadSettings(store, options.actions(), records);

    QCOMPARE(options.marks(), (QList<bool>{false, true, false, true, true, false, true, true, false}));
    // The one remaining slot is slot 0, which holds no user.
    QCOMPARE(records.SavedLogins.size(), 1);
    QCOMPARE(records.LastUser, QString());
    QCOMPARE(records.LoginSetting, false);
    QCOMPARE(records.ClientTime, 1);
    // Reading never creates a key.
    store.flush();
    // Shows first that the helper looks where the store would write. Without this, the check that
    // nothing exists could pass just because it looked in the wrong place.
    QCOMPARE(store.location(), StoredSettings(store.applicationKey()).location());
    QVERIFY(!StoredSettings(store.applicationKey()).exists());
}

void tst_Settings::roundTripOfEveryKey_data()
{
    QTest::addColumn<QList<bool>>("marks");
    QTest::addColumn<bool>("loginSetting");
    QTest::addColumn<qint32>("clientTime");
    QTest::addColumn<QString>("lastUser");
    QTest::addColumn<QStringList>("users");

    QTest::newRow("every default flipped") << QList<bool>{true, false, true, false, false, true, false, false, true} << true << 7
                                           << u"Bob2"_s << QStringList{u"Ann1"_s, u"Bob2"_s, u"carl99"_s};
    QTest::newRow("defaults") << QList<bool>{false, true, false, true, true, false, true, true, false} << false << 1 << QString()
                              << QStringList{};
    // The smallest qint32 is -2147483648. Its magnitude does not fit a positive qint32, so a
    // reader that parsed the digits first and negated them afterwards would fail here.
    QTest::newRow("extreme time") << QList<bool>{true, true, true, true, true, true, true, true, true} << false
                                  << std::numeric_limits<qint32>::min() << u"Zed0"_s << QStringList{u"Zed0"_s};
    // The two names together take every letter and digit through the list's encoding, and the last
    // user is one that the list does not contain.
    QTest::newRow("largest time, all off") << QList<bool>{false, false, false, false, false, false, false, false, false} << true
                                           << std::numeric_limits<qint32>::max() << u"nobody"_s
                                           << QStringList{u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s, u"abcdefghijklmnopqrstuvwxyz0123456789"_s};
}

// Saves through one store and loads through another on the same key. The inner block ends the
// first store before the second opens, so the values must come from what was stored and not from
// the first object.
void tst_Settings::roundTripOfEveryKey()
{
    QFETCH(QList<bool>, marks);
    QFETCH(bool, loginSetting);
    QFETCH(qint32, clientTime);
    QFETCH(QString, lastUser);
    QFETCH(QStringList, users);

    const QString key = freshKey();
    {
        SettingsStore store(key);
        Options options;
        options.setMarks(marks);
        LoginRecords records;
        records.LoginSetting = loginSetting;
        records.ClientTime = clientTime;
        records.LastUser = lastUser;
        // The passwords are set, for example secretAnn1 for Ann1, so that the check for empty ones
        // at the end has something to catch.
        for (const QString &user : users)
            records.SavedLogins.append(SavedLogin{user, u"secret"_s + user});
        modFiles::SaveSettings(store, options.actions(), records);
    }

    SettingsStore store(key);
    Options options;
    // Every mark starts as the opposite of the expected one, so a key that LoadSettings skipped
    // would leave a visible difference.
    QList<bool> flipped;
    for (const bool mark : std::as_const(marks))
        flipped << !mark;
    options.setMarks(flipped);
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records);
    QCOMPARE(options.marks(), marks);
    QCOMPARE(records.LoginSetting, loginSetting);
    QCOMPARE(records.ClientTime, clientTime);
    QCOMPARE(records.LastUser, lastUser);
    QCOMPARE(userNames(records), users);
    // Passwords are not kept in the settings store.
    for (const SavedLogin &login : std::as_const(records.SavedLogins))
        QCOMPARE(login.Password, QString());
}

// Runs a load and then a save on an empty store. The load may only read and the save may only
// write, which is why the opposite log is compared with an empty list each time.
void tst_Settings::readAndWriteOrder()
{
    RecordingStore store(freshKey());
    Options options;
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records);
    QCOMPARE(store.reads, LoadOrder);
    QCOMPARE(store.writes, QStringList());

    // Drops the reads of the load, so that what is in the log after the save belongs to the save.
    store.reads.clear();
    modFiles::SaveSettings(store, options.actions(), records);
    QCOMPARE(store.writes, SaveOrder);
    QCOMPARE(store.reads, QStringList());

    // After the first exit every key holds an explicit value, so the next start finds them all,
    // in their sections by their names.
    const StoredSettings stored(store.applicationKey());
    QStringList sections = stored.sections();
    // The order in which the storage lists sections and keys is not under test, so both sides are
    // sorted before they are compared.
    sections.sort();
    QCOMPARE(sections, (QStringList{u"Client Data"_s, u"Logins"_s, u"Menu"_s, u"Settings"_s}));
    QStringList keys;
    for (const QString &section : std::as_const(sections)) {
        for (const QString &key : stored.keys(section))
            keys << section + u'|' + key;
    }
    keys.sort();
    QStringList written = SaveOrder;
    written.sort();
    QCOMPARE(keys, written);
}

// The names are deliberately out of alphabetical order: sorting would put Adam first, while the
// test expects Mira, alpha7, Zoe1, Adam.
void tst_Settings::usersKeepTheirOrder()
{
    const QString key = freshKey();
    {
        SettingsStore store(key);
        store.save(u"Logins"_s, u"User/Password"_s, encodedEntry(u"Mira"_s) + encodedEntry(u"alpha7"_s));
    }
    SettingsStore store(key);
    Options options;
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records);
    QCOMPARE(userNames(records), (QStringList{u"Mira"_s, u"alpha7"_s}));

    // Two users added during the run go behind the loaded ones, in the order added.
    records.SavedLogins.append(SavedLogin{u"Zoe1"_s, {}});
    records.SavedLogins.append(SavedLogin{u"Adam"_s, {}});
    modFiles::SaveSettings(store, options.actions(), records);
    QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, {}),
             encodedEntry(u"Mira"_s) + encodedEntry(u"alpha7"_s) + encodedEntry(u"Zoe1"_s) + encodedEntry(u"Adam"_s));

    LoginRecords reloaded;
    // The temporary store lives until the call returns. Loading through it checks the stored list
    // with an object that has not written it.
    modFiles::LoadSettings(SettingsStore(key), options.actions(), reloaded);
    QCOMPARE(userNames(reloaded), (QStringList{u"Mira"_s, u"alpha7"_s, u"Zoe1"_s, u"Adam"_s}));
}

// A new LoginRecords already has slot 0, so First, Second and Third land in slots 1, 2 and 3, and
// index 2 below is Second.
void tst_Settings::removedUsersAndSlotZeroAreNotWritten()
{
    SettingsStore store(freshKey());
    Options options;
    LoginRecords records;
    records.SavedLogins.append(SavedLogin{u"First"_s, {}});
    records.SavedLogins.append(SavedLogin{u"Second"_s, u"pw12"_s});
    records.SavedLogins.append(SavedLogin{u"Third"_s, {}});
    // Removing empties both fields and keeps the slot.
    records.SavedLogins[2] = SavedLogin{};
    modFiles::SaveSettings(store, options.actions(), records);
    // Neither slot 0 nor the emptied slot 2 may leave a bare comma and semicolon in the list. The
    // default "absent" would show up if the key had not been written at all.
    QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, u"absent"_s), encodedEntry(u"First"_s) + encodedEntry(u"Third"_s));

    // Only removed users left: the empty text is written.
    records.SavedLogins[1] = SavedLogin{};
    records.SavedLogins[3] = SavedLogin{};
    modFiles::SaveSettings(store, options.actions(), records);
    // An empty result proves that the key exists with empty text; a missing key would give
    // "absent". Writing it matters, because otherwise the earlier list would remain and bring the
    // removed users back.
    QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, u"absent"_s), QString());

    LoginRecords reloaded;
    modFiles::LoadSettings(store, options.actions(), reloaded);
    QCOMPARE(reloaded.SavedLogins.size(), 1);
}

void tst_Settings::loginAndTimeWrittenBackAsRead_data()
{
    QTest::addColumn<QString>("storedLogin"); // empty: absent
    QTest::addColumn<QString>("storedTime");
    QTest::addColumn<QString>("writtenLogin");
    QTest::addColumn<QString>("writtenTime");

    // With nothing stored, the load supplies False and 1, and the save then writes these as
    // explicit values.
    QTest::newRow("first run") << QString() << QString() << u"False"_s << u"1"_s;
    QTest::newRow("stored values") << u"True"_s << u"42"_s << u"True"_s << u"42"_s;
    QTest::newRow("negative time") << u"False"_s << u"-17"_s << u"False"_s << u"-17"_s;
    QTest::newRow("largest time") << u"True"_s << u"2147483647"_s << u"True"_s << u"2147483647"_s;
}

void tst_Settings::loginAndTimeWrittenBackAsRead()
{
    QFETCH(QString, storedLogin);
    QFETCH(QString, storedTime);
    QFETCH(QString, writtenLogin);
    QFETCH(QString, writtenTime);

    SettingsStore store(freshKey());
    // An empty column means that the key is not saved at all, so the load meets a missing key and
    // not an empty value.
    if (!storedLogin.isEmpty())
        store.save(u"Settings"_s, u"Login"_s, storedLogin);
    if (!storedTime.isEmpty())
        store.save(u"Client Data"_s, u"Time"_s, storedTime);
    Options options;
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records);
    modFiles::SaveSettings(store, options.actions(), records);
    QCOMPARE(store.read(u"Settings"_s, u"Login"_s, {}), writtenLogin);
    QCOMPARE(store.read(u"Client Data"_s, u"Time"_s, {}), writtenTime);
}

void tst_Settings::wrongFormValuesFallBack_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Each flag is paired with a wrong value that a lenient reader would turn against the default:
    // Sounds is on by default, so taking "false" as off would show. ScrollLock, off by default,
    // gets "yes" for the same reason.
    QTest::newRow("flag in lower case") << u"Menu"_s << u"Sounds"_s << u"false"_s;
    QTest::newRow("flag as a number") << u"Menu"_s << u"LanguageFilter"_s << u"0"_s;
    QTest::newRow("empty flag") << u"Menu"_s << u"Auto Chat"_s << QString();
    QTest::newRow("flag as a word") << u"Menu"_s << u"ScrollLock"_s << u"yes"_s;
    QTest::newRow("login flag") << u"Settings"_s << u"Login"_s << u"maybe"_s;
    QTest::newRow("time not a number") << u"Client Data"_s << u"Time"_s << u"soon"_s;
    // Reading only the leading digits would give 12 here, and 2 for the fraction below.
    // 99999999999 is above the qint32 limit of 2147483647 and must not be cut down to fit. In each
    // case the time falls back to 1.
    QTest::newRow("time with letters") << u"Client Data"_s << u"Time"_s << u"12ab"_s;
    QTest::newRow("time beyond 32 bits") << u"Client Data"_s << u"Time"_s << u"99999999999"_s;
    QTest::newRow("time with a fraction") << u"Client Data"_s << u"Time"_s << u"2.5"_s;
}

void tst_Settings::wrongFormValuesFallBack()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    SettingsStore store(freshKey());
    store.save(section, key, value);
    // A list whose pieces are partly of the wrong form: only the good ones load.
    store.save(u"Logins"_s, u"User/Password"_s,
               encodedEntry(u"Good1"_s) + u"nocomma;"_s + u"x;"_s + modFiles::ScrambleText(u"a b"_s, true) + u",;"_s
                   + encodedEntry(u"Good2"_s) + u"tail-without-separator"_s);
    Options options;
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records);

    QCOMPARE(options.marks(), (QList<bool>{false, true, false, true, true, false, true, true, false}));
    QCOMPARE(records.LoginSetting, false);
    QCOMPARE(records.ClientTime, 1);
    // The list has six pieces between semicolons. "nocomma", "x" and the tail have no comma, and
    // the fourth decodes to a name with a space; only the first and fifth give users. The rejected
    // pieces take no slot, or an empty name would appear here.
    QCOMPARE(userNames(records), (QStringList{u"Good1"_s, u"Good2"_s}));

    // The next save writes the values in their proper form.
    modFiles::SaveSettings(store, options.actions(), records);
    LoginRecords reloaded;
    modFiles::LoadSettings(store, options.actions(), reloaded);
    // The expected text is the default of the row's key: 1 for the time, True for the three flags
    // named here, False for the rest. Notifications and Reconnect Automatically are also on by
    // default, so a row for either needs its name added here.
    QCOMPARE(store.read(section, key, {}), section == u"Client Data"_s ? u"1"_s
                                           : (key == u"LanguageFilter"_s || key == u"Sounds"_s || key == u"Auto Chat"_s)
                                               ? u"True"_s
                                               : u"False"_s);
}

// The records keep two things apart: the password in use, and the one the file already held. Only
// the second is written back, and only until it is forgotten.
void tst_Settings::olderStorePasswordsStayAndNoneIsAdded()
{
    SettingsStore store(freshKey());
    store.save(u"Logins"_s, u"User/Password"_s,
               encodedEntry(u"Old1"_s, u"hunter42"_s) + encodedEntry(u"Old2"_s) + encodedEntry(u"Old3"_s, u"pa55word"_s));
    Options options;
    LoginRecords records;
    modFiles::LoadSettings(store, options.actions(), records);
    QCOMPARE(records.SavedLogins.at(1).Password, u"hunter42"_s);
    QCOMPARE(records.SavedLogins.at(2).Password, QString());
    QCOMPARE(records.SavedLogins.at(3).Password, u"pa55word"_s);
    // The lookup ignores case: OLD1 finds the entry stored as Old1.
    QCOMPARE(records.filePassword(u"OLD1"_s), u"hunter42"_s);

    // Passwords set during the run never reach the file; the older ones stay there until the
    // keyring holds them (which no keyring does here).
    records.SavedLogins[1].Password = u"changed1"_s;
    records.SavedLogins[2].Password = u"newpw22"_s;
    records.SavedLogins.append(SavedLogin{u"New4"_s, u"fresh44"_s});
    QVERIFY(modFiles::SaveSettings(store, options.actions(), records));
    // Old1 keeps hunter42 from the file although changed1 is now in use. Old2 had no password in
    // the file and gets none, and New4 is added by name alone.
    QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, {}),
             encodedEntry(u"Old1"_s, u"hunter42"_s) + encodedEntry(u"Old2"_s) + encodedEntry(u"Old3"_s, u"pa55word"_s)
                 + encodedEntry(u"New4"_s));
    const QString text = StoredSettings(store.applicationKey()).text();
    // Makes sure the helper really returned the stored text; with an empty text the checks below
    // would pass without proving anything.
    QVERIFY(text.contains(u"Logins"_s));
    for (const QString &password : {u"changed1"_s, u"newpw22"_s, u"fresh44"_s}) {
        QVERIFY(!text.contains(password));
        QVERIFY(!text.contains(modFiles::ScrambleText(password, true)));
    }

    // A password the user forgets, or the keyring holds, leaves the file; so does a removed user.
    records.forgetFilePassword(u"old1"_s);
    // Returns true because Old3 is held with the same password the file has, so that one is
    // dropped. Nobody matches no saved user and changes nothing.
    QVERIFY(records.forgetFilePasswordsHeldIn({{u"Old3"_s, u"pa55word"_s}, {u"Nobody"_s, u"x1234"_s}}));
    // The same call again finds nothing left to drop and returns false, so the result tells
    // whether the file's passwords changed.
    QVERIFY(!records.forgetFilePasswordsHeldIn({{u"Old3"_s, u"pa55word"_s}}));
    records.SavedLogins[2] = SavedLogin{};
    QVERIFY(modFiles::SaveSettings(store, options.actions(), records));
    // Old1 and Old3 stay in the list with empty passwords, while Old2 is gone because its slot was
    // emptied.
    QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, {}),
             encodedEntry(u"Old1"_s) + encodedEntry(u"Old3"_s) + encodedEntry(u"New4"_s));
}

// The last user is plain text of its own: neither save nor load checks it against the list, so
// Ghost comes back although only Real is saved.
void tst_Settings::lastUserNamingNobodyIsKept()
{
    const QString key = freshKey();
    Options options;
    LoginRecords records;
    records.LastUser = u"Ghost"_s;
    records.SavedLogins.append(SavedLogin{u"Real"_s, {}});
    SettingsStore store(key);
    modFiles::SaveSettings(store, options.actions(), records);

    LoginRecords reloaded;
    // The store that saved is still open here, so its values must be visible to a second store on
    // the same key without the first being destroyed.
    modFiles::LoadSettings(SettingsStore(key), options.actions(), reloaded);
    QCOMPARE(reloaded.LastUser, u"Ghost"_s);
    QCOMPARE(userNames(reloaded), QStringList{u"Real"_s});
}

// QSettings takes a slash in a key as a step into a section, so a name like User/Password has to
// be stored in another form and given back unchanged.
void tst_Settings::keysWithSlashRoundTrip()
{
    const QString key = freshKey();
    {
        SettingsStore store(key);
        store.save(u"Logins"_s, u"User/Password"_s, u"list"_s);
        store.save(u"Logins"_s, u"User"_s, u"plain"_s);
        // This name holds the percent form of a slash as plain text. If slashes were escaped that
        // way without escaping the percent sign too, it would fall together with User/Password and
        // one value would overwrite the other.
        store.save(u"Logins"_s, u"User%2FPassword"_s, u"escaped-looking"_s);
        store.save(u"A/B"_s, u"C\\D"_s, u"both"_s);
        store.flush();
    }
    SettingsStore store(key);
    QCOMPARE(store.read(u"Logins"_s, u"User/Password"_s, {}), u"list"_s);
    QCOMPARE(store.read(u"Logins"_s, u"User"_s, {}), u"plain"_s);
    QCOMPARE(store.read(u"Logins"_s, u"User%2FPassword"_s, {}), u"escaped-looking"_s);
    QCOMPARE(store.read(u"A/B"_s, u"C\\D"_s, {}), u"both"_s);
    // Joined with slashes, section A with key B/C\D spells the same path as section A/B with key
    // C\D. The lookup must still miss, which shows that the boundary between section and key is
    // kept.
    QCOMPARE(store.read(u"A"_s, u"B/C\\D"_s, u"absent"_s), u"absent"_s);

    // Each key is one value of its section, under its own name: no section was made of "User".
    const StoredSettings stored(key);
    QCOMPARE(stored.sectionsBelow(u"Logins"_s), QStringList());
    QStringList names = stored.keys(u"Logins"_s);
    names.sort();
    QCOMPARE(names, (QStringList{u"User"_s, u"User%2FPassword"_s, u"User/Password"_s}));
    QCOMPARE(stored.keys(u"A/B"_s), QStringList{u"C\\D"_s});
}

// Checks the letters and digits one by one, then as one text, since the list format depends on
// both: each character becomes exactly one code, and the order is turned round.
void tst_Settings::scrambleTextEncodesEveryLetterAndDigit()
{
    const QString all = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;
    QCOMPARE(all.size(), 62);
    for (const QChar c : all) {
        const QString encoded = modFiles::ScrambleText(QString(c), true);
        QCOMPARE(encoded.size(), 1);
        const char16_t code = encoded.at(0).unicode();
        QVERIFY2(code <= 0xFF, qPrintable(u"%1 leaves the single-byte range"_s.arg(c)));
        // Comma and semicolon separate the fields and users of the saved list. A character encoded
        // as either would split its entry in the wrong place on the next load.
        QVERIFY(code != u',' && code != u';');
        QCOMPARE(modFiles::ScrambleText(encoded, false), QString(c));
    }
    const QString encoded = modFiles::ScrambleText(all, true);
    QCOMPARE(encoded.size(), all.size());
    // The encoded text is reversed.
    QCOMPARE(encoded.front(), modFiles::ScrambleText(u"9"_s, true).front());
    // A comes first in the input and so last in the encoding, with the same code it gets when
    // encoded alone.
    QCOMPARE(encoded.back(), modFiles::ScrambleText(u"A"_s, true).front());
    QCOMPARE(modFiles::ScrambleText(encoded, false), all);
    QCOMPARE(modFiles::ScrambleText(QString(), true), QString());
    QCOMPARE(modFiles::ScrambleText(QString(), false), QString());
}

// An encoded character is its code times the multiplier plus the addend. Decoding undoes this and
// has to round when the division leaves a remainder.
void tst_Settings::scrambleTextDecodesByRoundingHalfToEven()
{
    // Codes between two encodings decode to the nearest whole number, halves to the even one.
    const auto decode = [](int code) { return int(modFiles::ScrambleText(QString(QChar(code)), false).at(0).unicode()); };
    const int m = modFiles::ScrambleMultiplier;
    const int a = modFiles::ScrambleAddend;
    QCOMPARE(decode(65 * m + a), 65);
    // Adding one to a code lands exactly on a half only with a multiplier of 2. Both cases are
    // needed: 64.5 must go down to 64 and 65.5 up to 66, whereas rounding halves up would give 65
    // for the first and cutting off would give 65 for the second.
    if (m == 2) {
        QCOMPARE(decode(64 * m + a + 1), 64); // 64.5
        QCOMPARE(decode(65 * m + a + 1), 66); // 65.5
    }
}

BRISKLORE_TEST_MAIN(tst_Settings)
#include "tst_settings.moc"
