#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Framing of the game protocol: tag, payload and a 0x00 terminator; 0x01 separates fields and
// 0x02 separates list records. Text crosses the wire in Windows-1252.
namespace Wire {

inline constexpr char Terminator = '\x00';
inline constexpr char16_t FieldSeparator = u'\x01';
inline constexpr char16_t RecordSeparator = u'\x02';
inline constexpr qsizetype TagLength = 5;

// Windows-1252 both ways. The delimiter bytes map to themselves; the five bytes that the code page
// leaves undefined map to the control characters of the same value, so every byte round-trips.
// Characters that the code page cannot hold are written as '?'.
QString decode(QByteArrayView bytes);
// The same into a string that is kept from one message to the next: once it has grown to the
// longest message, decoding allocates nothing.
void decode(QByteArrayView bytes, QString &out);
QByteArray encode(QStringView text);

// One whole message: tag, payload and terminator, encoded for the wire.
QByteArray buildMessage(QStringView tag, QStringView payload);

} // namespace Wire
