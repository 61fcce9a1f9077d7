/*
 * Prepares text for chat lines, blanking out delimiter characters and shortening what is quoted
 * back.
 */
#include "devserver/ServerText.h"

#include "session/Protocol.h"

using namespace Qt::Literals::StringLiterals;

namespace ServerText {

QString clean(QStringView text)
{
    QString result = text.toString();
    for (QChar &c : result) {
        if (c.unicode() <= 2)
            c = u' ';
    }
    return result;
}

QByteArray line(ChatLineKind kind, QStringView text)
{
    return Protocol::ChatMessage{kind, clean(text), false}.build();
}

QString excerpt(QStringView text, qsizetype length)
{
    // A text of exactly length characters stays whole; a cut one ends up three characters longer.
    if (text.size() <= length)
        return text.toString();
    return text.first(length).toString() + u"..."_s;
}

} // namespace ServerText
