/*
 * Trims and shortens text by position, so that no window has to lay out an overlong paragraph.
 */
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
    qsizetype keep = DisplayLimit;
    // needsCut has made sure that text[8192] exists. A pair at 8191 and 8192 is left out whole, so
    // 8191 characters stay before the mark.
    if (text[keep - 1].isHighSurrogate() && text[keep].isLowSurrogate())
        --keep;
    QString shown;
    shown.reserve(keep + CutMark.size());
    shown.append(QStringView(text).first(keep));
    shown.append(CutMark);
    return shown;
}

} // namespace Text
