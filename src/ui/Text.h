#pragma once

#include <QString>

namespace Text {

// The text without the spaces at its start and end. Only the space character is trimmed: tabs,
// line breaks and other blanks at either end stay part of the text.
QString trimSpaces(const QString &text);

} // namespace Text
