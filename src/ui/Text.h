#pragma once

#include <QString>
#include <QStringView>

namespace Text {

// The text without the spaces at its start and end. Only the space character is trimmed: tabs,
// line breaks and other blanks at either end stay part of the text.
QString trimSpaces(const QString &text);

// The longest line or field a window shows whole. Laying out one paragraph costs more than linear
// time in its length, so a longer one is shown cut (see cutForDisplay).
inline constexpr qsizetype DisplayLimit = 8192;
// What stands in for the part of a text that is not shown.
inline constexpr QStringView CutMark = u" [...]";

// The text as a window shows it: whole up to DisplayLimit characters, otherwise its first
// DisplayLimit characters followed by CutMark. A cut never splits a surrogate pair.
QString cutForDisplay(const QString &text);
// Appends the text as cutForDisplay would show it.
void appendForDisplay(QString &into, QStringView text);
// True when cutForDisplay would cut the text.
inline bool needsCut(QStringView text) { return text.size() > DisplayLimit; }

} // namespace Text
