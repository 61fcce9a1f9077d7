#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Building the payloads the server sends. Nothing in the protocol escapes the delimiter bytes, so
// text that came from a player is cleaned before it is put into a field: a separator inside it
// would cut the receiver's fields or records at the wrong place.
namespace ServerText {

// The text with the bytes 0x00, 0x01 and 0x02 replaced by blanks.
QString clean(QStringView text);

// Fields joined with the field separator, records with the record separator.
QString fields(const QStringList &values);
QString records(const QStringList &values);

// The payload of a "[msg]" chat-pane line: kind, line, the flag False.
QString line(QStringView kind, const QString &text);

// The first characters of a text, for echoing something a player typed without repeating a
// whole oversized message back.
QString excerpt(QStringView text, qsizetype length = 24);

} // namespace ServerText
