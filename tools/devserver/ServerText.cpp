#include "devserver/ServerText.h"

#include "session/Wire.h"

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

QString fields(const QStringList &values)
{
    return values.join(QChar(Wire::FieldSeparator));
}

QString records(const QStringList &values)
{
    return values.join(QChar(Wire::RecordSeparator));
}

QString line(QStringView kind, const QString &text)
{
    return fields({kind.toString(), clean(text), u"False"_s});
}

QString excerpt(QStringView text, qsizetype length)
{
    if (text.size() <= length)
        return text.toString();
    return text.first(length).toString() + u"..."_s;
}

} // namespace ServerText
