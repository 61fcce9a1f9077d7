/*
 * Carries the menu marks, the client's values and the saved users between the SettingsStore and
 * the running program. Users are kept as one text of "name,password;" entries, both parts
 * scrambled, which loading decodes into LoginRecords. The overloads with a CredentialStore wrap
 * the plain ones: loading then probes the keyring, and saving hands it the passwords after the
 * file is written. Each key and its default text form appear once on the load side and once on the
 * save side, and the two must agree.
 */
#include "login/modFiles.h"

#include "login/CredentialStore.h"
#include "login/SettingsStore.h"
#include "session/Rules.h"

#include <QAction>
#include <QStringList>

#include <algorithm>

namespace modFiles {
namespace {

const QString Menu = QStringLiteral("Menu");
const QString SettingsSection = QStringLiteral("Settings");
const QString ClientData = QStringLiteral("Client Data");
const QString Logins = QStringLiteral("Logins");

bool readFlag(const SettingsStore &store, const QString &section, const QString &key, bool defaultValue)
{
    const QString text = store.read(section, key, flagText(defaultValue));
    if (text == QLatin1String("True"))
        return true;
    if (text == QLatin1String("False"))
        return false;
    // Only the two exact spellings count: "true" or "1" gives the default, not false.
    return defaultValue;
}

void readMark(const SettingsStore &store, const QString &key, bool defaultValue, QAction *action)
{
    // QAction emits toggled() when the mark changes, so whatever is connected by then runs during
    // the load.
    action->setChecked(readFlag(store, Menu, key, defaultValue));
}

void writeMark(SettingsStore &store, const QString &key, const QAction *action)
{
    store.save(Menu, key, flagText(action->isChecked()));
}

bool isNameText(const QString &text)
{
    return Rules::hasOnlyLettersAndDigits(text);
}

// (code - addend) / multiplier, rounded to the nearest whole number, halves to the even one.
int unscramble(int code)
{
    const int difference = code - ScrambleAddend;
    int quotient = difference / ScrambleMultiplier;
    int remainder = difference % ScrambleMultiplier;
    // C++ division rounds toward zero, so a negative difference leaves a negative remainder. This
    // moves it into 0 to multiplier - 1: were the multiplier 4, a difference of -3 would go from
    // quotient 0, remainder -3 to -1 and 1.
    if (remainder < 0) {
        remainder += ScrambleMultiplier;
        --quotient;
    }
    // Were the multiplier 4, a difference of 6 (1.5) would give 1 remainder 2, a tie with an odd
    // quotient, so 2; a difference of 10 (2.5) would stay at the even 2.
    if (2 * remainder > ScrambleMultiplier || (2 * remainder == ScrambleMultiplier && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

} // namespace

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Maps each character and mirrors the text, so decoding mirrors it back into order. If the
// constants change, no letter or digit may map to ',' or ';', or DecodeLoginList() would split the
// entry there.
QString ScrambleText(const QString &text, bool encode)
{
    const qsizetype n = text.size();
    QString result(n, QChar());
    for (qsizetype i = 0; i < n; ++i) {
        const int code = text.at(i).unicode();
        const int mapped = encode ? code * ScrambleMultiplier + ScrambleAddend : unscramble(code);
        // Only 16 bits are kept: a mapped value of 65541 is stored as 5, and such a character does
        // not decode to itself.
        result[n - 1 - i] = QChar(char16_t(mapped & 0xFFFF));
    }
    return result;
}

QString EncodeLoginList(const LoginRecords &records)
{
    QString list;
    for (const SavedLogin &login : records.SavedLogins) {
        if (login.User.isEmpty())
            continue;
        // The password comes from filePassword(), not from login.Password, so one meant for the
        // keyring is not written to the file. A user without a file password becomes the scrambled
        // name followed by ",;".
        list += ScrambleText(login.User, true) + u',' + ScrambleText(records.filePassword(login.User), true) + u';';
    }
    return list;
}

void DecodeLoginList(const QString &text, LoginRecords &records)
{
    const QStringList pieces = text.split(u';');
    for (const QString &piece : pieces) {
        // The list ends with ';', so split() yields an empty last piece. A usable piece has at
        // least one character of name and the comma.
        if (piece.size() < 2)
            continue;
        const qsizetype comma = piece.indexOf(u',');
        if (comma < 0)
            continue; // not a saved user; the rest of the list still loads
        const QString user = ScrambleText(piece.left(comma), false);
        const qsizetype end = piece.indexOf(u',', comma + 1);
        // Text after a second comma is ignored: in "x,y,z" the commas are at 1 and 3, so one
        // character, "y", is taken. Without a second comma, -1 takes the rest.
        QString password = ScrambleText(piece.mid(comma + 1, end < 0 ? -1 : end - comma - 1), false);
        // isNameText() accepts empty text, hence the separate test; an empty password, by
        // contrast, is valid and means none is saved.
        if (user.isEmpty() || !isNameText(user))
            continue;
        // A password of an older store that does not decode to a possible password is dropped.
        if (!isNameText(password))
            password.clear();
        // Entries are appended to what the records already hold, so loading twice into the same
        // records would give each user two slots.
        records.SavedLogins.append(SavedLogin{user, password});
        records.keepFilePassword(user, password);
    }
}

void LoadSettings(const SettingsStore &store, const OptionActions &options, LoginRecords &records)
{
    readMark(store, QStringLiteral("ScrollLock"), false, options.mnuScrollLock);
    readMark(store, QStringLiteral("LanguageFilter"), true, options.mnuFilter);
    readMark(store, QStringLiteral("IgnoreLogins"), false, options.mnuLogins);
    records.LoginSetting = readFlag(store, SettingsSection, QStringLiteral("Login"), false);
    bool isNumber = false;
    const qint32 time = store.read(ClientData, QStringLiteral("Time"), QStringLiteral("1")).toInt(&isNumber);
    // An absent value arrives as the default "1"; text that is no number, or is too large for an
    // int, also ends as 1.
    records.ClientTime = isNumber ? time : 1;
    readMark(store, QStringLiteral("Sounds"), true, options.mSounds);
    records.LastUser = store.read(Logins, QStringLiteral("Last User"), QString());
    const QString list = store.read(Logins, QStringLiteral("User/Password"), QString());
    readMark(store, QStringLiteral("Auto Chat"), true, options.mnuAutoChat);
    readMark(store, QStringLiteral("Auto Ready"), false, options.mAuto);
    readMark(store, QStringLiteral("Notifications"), true, options.mnuNotifications);
    readMark(store, QStringLiteral("Reconnect Automatically"), true, options.mnuReconnect);
    readMark(store, QStringLiteral("Timestamps"), false, options.mnuTimestamps);
    DecodeLoginList(list, records);
}

void LoadSettings(const SettingsStore &store, const OptionActions &options, LoginRecords &records,
                  CredentialStore &credentials)
{
    LoadSettings(store, options, records);
    // The probe is given the records, so they must be loaded by then.
    credentials.probe(records);
}

bool SaveSettings(SettingsStore &store, const OptionActions &options, const LoginRecords &records)
{
    const QString list = EncodeLoginList(records);
    writeMark(store, QStringLiteral("ScrollLock"), options.mnuScrollLock);
    writeMark(store, QStringLiteral("LanguageFilter"), options.mnuFilter);
    writeMark(store, QStringLiteral("IgnoreLogins"), options.mnuLogins);
    writeMark(store, QStringLiteral("Sounds"), options.mSounds);
    store.save(ClientData, QStringLiteral("Time"), QString::number(records.ClientTime));
    store.save(Logins, QStringLiteral("Last User"), records.LastUser);
    store.save(Logins, QStringLiteral("User/Password"), list);
    store.save(SettingsSection, QStringLiteral("Login"), flagText(records.LoginSetting));
    writeMark(store, QStringLiteral("Auto Chat"), options.mnuAutoChat);
    writeMark(store, QStringLiteral("Auto Ready"), options.mAuto);
    writeMark(store, QStringLiteral("Notifications"), options.mnuNotifications);
    writeMark(store, QStringLiteral("Reconnect Automatically"), options.mnuReconnect);
    writeMark(store, QStringLiteral("Timestamps"), options.mnuTimestamps);
    // The single save() calls report nothing here; success is what flush() returns.
    return store.flush();
}

bool SaveSettings(SettingsStore &store, const OptionActions &options, LoginRecords &records,
                  CredentialStore &credentials)
{
    const bool written = SaveSettings(store, options, records);
    if (!records.hasFilePasswords()) {
        credentials.save(records);
        return written;
    }
    // An older client's password leaves the file only once the keyring holds the user's password:
    // if the keyring fails, or the program ends first, the file still has it.
    const QString list = EncodeLoginList(records);
    // The callback can run after this function has returned, so store, records and credentials
    // must outlive it. Only list is captured by value, as a local would be gone.
    credentials.save(records, [&store, &records, &credentials, list](bool ok) {
        if (!ok || !records.forgetFilePasswordsHeldIn(credentials.stored()))
            return;
        // The program may be waiting for the keyring at its exit, after a new run has started and
        // saved its own list (the single-instance lock is gone by then): that list stays.
        store.flush();
        // The records did not change between the two encodings, so list equals the text written
        // above; any difference means that someone else has saved since.
        if (store.read(Logins, QStringLiteral("User/Password"), QString()) != list)
            return;
        // Encoded again now that the passwords are forgotten: an entry "name,password;" shrinks to
        // "name,;".
        store.save(Logins, QStringLiteral("User/Password"), EncodeLoginList(records));
        store.flush();
    });
    // Tells only how the first write went; the outcome of the later rewrite is not reported.
    return written;
}

} // namespace modFiles
