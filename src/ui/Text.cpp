#include "ui/Text.h"

namespace Text {

QString trimSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.sliced(start, end - start);
}

QString cutForDisplay(const QString &text)
{
    if (!needsCut(text))
        return text;
    QString shown;
    shown.reserve(DisplayLimit + CutMark.size());
    appendForDisplay(shown, text);
    return shown;
}

void appendForDisplay(QString &into, QStringView text)
{
    if (!needsCut(text)) {
        into.append(text);
        return;
    }
    qsizetype keep = DisplayLimit;
    if (text[keep - 1].isHighSurrogate() && text[keep].isLowSurrogate())
        --keep;
    into.append(text.first(keep));
    into.append(CutMark);
}

} // namespace Text
