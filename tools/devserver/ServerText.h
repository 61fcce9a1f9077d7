#pragma once

#include "session/ChatLineKind.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// Texts the server writes. Every message is built by session/Protocol.h, which takes the
// delimiter bytes out of every field; text that came from a player or a file has them replaced by
// blanks first, so that the words around them stay apart.
namespace ServerText {

// The text with the bytes 0x00, 0x01 and 0x02 replaced by blanks.
QString clean(QStringView text);

// A whole "[msg]" line of the kind, its text cleaned.
QByteArray line(ChatLineKind kind, QStringView text);

// The first characters of a text, for echoing something a player typed without repeating a
// whole oversized message back.
QString excerpt(QStringView text, qsizetype length = 24);

} // namespace ServerText
