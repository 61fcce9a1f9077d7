#pragma once

#include "login/LoginRecords.h"
#include "login/OptionActions.h"

#include <QString>

class CredentialStore;
class SettingsStore;

// The settings kept between runs: read once at start-up, written once when the main window
// unloads. Saved passwords go to the system keyring, never to the settings store.
namespace modFiles {

// Reads the keys in their fixed order into the check marks and records, then the saved
// users. A value of the wrong form falls back to its default (a list piece without "," is
// skipped); reading never fails. records.SavedLogins must have been reset to slot 0.
void LoadSettings(const SettingsStore &store, const OptionActions &options, LoginRecords &records);
// LoadSettings, then the first keyring read, whose passwords are merged into records when it ends.
void LoadSettings(const SettingsStore &store, const OptionActions &options, LoginRecords &records,
                  CredentialStore &credentials);

// Writes the keys in their fixed order and flushes the store. "User/Password" holds the
// encoded names; a password part is filled only where an older client's password is still kept
// in the file (LoginRecords::filePassword). Returns false when the store reports that it could
// not write.
bool SaveSettings(SettingsStore &store, const OptionActions &options, const LoginRecords &records);
// SaveSettings, then the saved passwords to the keyring (asynchronously). Once the keyring holds
// a password for a user whose older password is still in the file, "User/Password" is written
// again without it, unless the file holds another list by then (written by a later run). store
// and records must last as long as credentials or until it is idle.
bool SaveSettings(SettingsStore &store, const OptionActions &options, LoginRecords &records,
                  CredentialStore &credentials);

// The "User/Password" text: for each slot with a User, in slot order, the encoded name, ",", the
// encoded password where the file keeps an older client's one (else nothing), ";".
QString EncodeLoginList(const LoginRecords &records);
// Appends the users of a "User/Password" text to records; the passwords of an older store are
// loaded and kept as the file's passwords.
void DecodeLoginList(const QString &text, LoginRecords &records);

// The reversible transform of saved names: each character code c becomes
// c * ScrambleMultiplier + ScrambleAddend and the text is reversed; decoding undoes both,
// rounding half to even. Every ASCII letter and digit encodes to a code from 103 to 251, so
// never to "," (44) or ";" (59), and decodes exactly.
inline constexpr int ScrambleMultiplier = 2;
inline constexpr int ScrambleAddend = 7;
QString ScrambleText(const QString &text, bool encode);

// The flag words of the store.
QString flagText(bool value);

} // namespace modFiles
